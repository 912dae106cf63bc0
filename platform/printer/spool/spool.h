// The host's print queues: the names the CUPS client lists and the hand-over
// of a finished job to one of them. Every program is started with an
// argument vector found on PATH, never through a shell, so no text of a
// document or a profile can become part of a command.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace spool {

// The queues `lpstat -e` lists, in its order. Names that CUPS could not
// have made (blanks, '/', '#', control bytes, longer than 127 bytes) are
// left out. Empty when the client is missing or the scheduler is not
// running.
std::vector<std::string> QueueNames();
// The default destination `lpstat -d` names, or empty.
std::string DefaultQueue();
// The listed queue of that name (CUPS names are case blind), spelt as the
// list spells it; empty when no queue of that name is listed.
std::string QueueFind(const std::string& name, const std::vector<std::string>& names);

// Hands `bytes` to `lp -d queue` (with "-o raw" when `raw`) on its standard
// input. 0 when lp took the job, else -1 (not started, or it failed).
int Submit(const std::string& queue, const void* bytes, size_t size, bool raw);

// Runs `argv[0]` from PATH with `argv` and the bytes as its standard input;
// its standard output is kept in `out` (at most `outLimit` bytes) when given.
// The program's exit status, or -1 when it could not be started or ended by
// a signal.
int Run(const std::vector<std::string>& argv, const void* input, size_t inputSize, std::string* out,
        size_t outLimit = 1 << 20);

}  // namespace spool
