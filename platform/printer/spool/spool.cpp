// Print queues of the host through the CUPS client programs.
#include "spool.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Lists print queues and submits jobs by running lpstat and lp as child processes. Run does the
// process work for the other calls: it feeds the child from a descriptor, optionally collects its
// standard output, and waits for it to exit. QueueNames and DefaultQueue parse that output, while
// Submit looks at the exit status alone. No state is kept between calls.
extern char** environ;

namespace spool {
namespace {

// The job goes to the child as a file of its own in memory: no pipe that a
// child which stops reading early could leave us blocked on or signalled by.
int inputFile(const void* bytes, size_t size) {
  // With no input the child reads end of file at once instead of sharing our standard input.
  if (!bytes || size == 0) return open("/dev/null", O_RDONLY | O_CLOEXEC);
  int fd = memfd_create("vlx-print-job", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const char* p = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    ssize_t w = write(fd, p + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      close(fd);
      return -1;
    }
    done += size_t(w);
  }
  // The child's copy shares this file offset; without the rewind it would start at the end and
  // read nothing.
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The unsigned char matters: bytes above 127 pass, where a signed char would compare below the
// space.
bool validName(const std::string& n) {
  if (n.empty() || n.size() > 127) return false;
  for (unsigned char c : n)
    if (c <= ' ' || c == 127 || c == '/' || c == '#') return false;
  return true;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.pop_back();
    size_t lead = 0;
    while (lead < l.size() && (l[lead] == ' ' || l[lead] == '\t')) ++lead;
    out.push_back(l.substr(lead));
    at = end + 1;
  }
  return out;
}

}  // namespace

// Gives the child's exit code, or -1 when it could not be started or did not exit normally. Output
// beyond outLimit is cut off without an error.
int Run(const std::vector<std::string>& argv, const void* input, size_t inputSize, std::string* out,
        size_t outLimit) {
  if (argv.empty()) return -1;
  int in = inputFile(input, inputSize);
  if (in < 0) return -1;
  int pipeFd[2] = {-1, -1};
  // Close-on-exec keeps the original descriptors out of the child; the copies made by dup2 at 0
  // and 1 stay open.
  if (out && pipe2(pipeFd, O_CLOEXEC) != 0) {
    close(in);
    return -1;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in, 0);
  if (out) posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
  else posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(in);
  // While we hold the write end, the read loop below would never see end of file.
  if (out) close(pipeFd[1]);
  if (started != 0) {
    if (out) close(pipeFd[0]);
    return -1;
  }
  if (out) {
    out->clear();
    char buf[4096];
    for (;;) {
      ssize_t n = read(pipeFd[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Past the limit the rest is read and dropped, so the child can end.
      if (out->size() < outLimit) out->append(buf, std::min(size_t(n), outLimit - out->size()));
    }
    close(pipeFd[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child killed by a signal has no exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> QueueNames() {
  std::string text;
  std::vector<std::string> names;
  if (Run({"lpstat", "-e"}, nullptr, 0, &text) != 0) return names;
  for (std::string& l : lines(text))
    if (validName(l)) names.push_back(l);
  return names;
}

std::string DefaultQueue() {
  std::string text;
  if (Run({"lpstat", "-d"}, nullptr, 0, &text) != 0) return "";
  // "system default destination: NAME"; anything else names none.
  static const char kLead[] = "system default destination: ";
  for (std::string& l : lines(text))
    if (l.rfind(kLead, 0) == 0) {
      // sizeof counts the terminating NUL, hence the minus one.
      std::string n = l.substr(sizeof kLead - 1);
      return validName(n) ? n : "";
    }
  return "";
}

// Ignores case but returns the spelling from names; empty when nothing matches.
std::string QueueFind(const std::string& name, const std::vector<std::string>& names) {
  for (const std::string& n : names)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return n;
  return "";
}

int Submit(const std::string& queue, const void* bytes, size_t size, bool raw) {
  if (!validName(queue)) return -1;
  std::vector<std::string> argv{"lp", "-d", queue};
  if (raw) argv.insert(argv.end(), {"-o", "raw"});
  // Every nonzero exit code becomes -1.
  return Run(argv, bytes, size, nullptr) == 0 ? 0 : -1;
}

}  // namespace spool
