// Starting other programs. A command line from a program (a macro, another
// program's DDE execute) must not be able to run whatever it names: no
// shell ever sees the line, and only the product's own programs and those
// the user listed start without asking.
#include <win/kernel.h>

#include "kdos.h"

#include <spawn.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

// Runs a program from a command line with no shell. WinExec cuts the line into words, maps the
// first to an executable host file and resolves its links. The folder and list checks judge that
// resolved path, and the consent callback is asked only when both say no. The child is then
// spawned with the remaining words as its arguments.
extern char** environ;

namespace {

// Callers tell success from failure by range: a result of 32 or more means started, so failure
// codes stay below that.
constexpr UINT kExecNotFound = 2;
constexpr UINT kExecRefused = 5;
constexpr UINT kExecFailed = 8;
constexpr UINT kExecStarted = 33;

std::atomic<ExecConsentProc> gConsent{nullptr};
std::atomic<UINT> gStarts{0};

// The terminating null counts as a separator, so the last word is stored before the loop ends;
// runs of blanks give no empty words. Quotes are ordinary characters.
std::vector<std::string> splitWords(const char* line) {
  std::vector<std::string> words;
  std::string w;
  for (const char* p = line;; ++p) {
    if (*p == ' ' || *p == '\t' || *p == 0) {
      if (!w.empty()) words.push_back(w);
      w.clear();
      if (!*p) break;
    } else {
      w += *p;
    }
  }
  return words;
}

// The canonical host path, or empty when the file does not exist.
std::string canonical(const std::string& host) {
  char buffer[PATH_MAX];
  if (!realpath(host.c_str(), buffer)) return {};
  return buffer;
}

std::string hostOf(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string host;
  return kdos::HostFromDos(path, host) ? host : std::string();
}

// Accepts direct children only. With folder /opt/app, /opt/app/x passes, while /opt/app/sub/x has
// a further slash and /opt/application/x fails on the added one.
bool inFolder(const std::string& file, const std::string& folder) {
  if (folder.empty()) return false;
  std::string dir = folder.back() == '/' ? folder : folder + "/";
  return file.size() > dir.size() && file.compare(0, dir.size(), dir) == 0 &&
         file.find('/', dir.size()) == std::string::npos;
}

// Expects `program` in canonical form, since each entry is made canonical before the comparison.
// Entries that are empty or name no existing file match nothing.
bool listed(const std::string& program) {
  const char* list = std::getenv("WINLAYER_EXEC_ALLOW");
  if (!list) return false;
  std::string entry;
  for (const char* p = list;; ++p) {
    if (*p == ';' || *p == 0) {
      if (!entry.empty()) {
        std::string host = canonical(hostOf(entry));
        if (!host.empty() && host == program) return true;
      }
      entry.clear();
      if (!*p) break;
    } else {
      entry += *p;
    }
  }
  return false;
}

}  // namespace

WINLAYER_API void KernelSetExecConsent(ExecConsentProc proc) { gConsent = proc; }
WINLAYER_API ExecConsentProc KernelExecConsent(void) { return gConsent.load(); }
WINLAYER_API UINT KernelTestExecStarts(void) { return gStarts.load(); }

WINLAYER_API UINT WinExec(LPCSTR cmdLine, UINT) {
  if (!cmdLine) return kExecNotFound;
  std::vector<std::string> words = splitWords(cmdLine);
  if (words.empty()) return kExecNotFound;
  std::string host = hostOf(words[0]);
  if (host.empty() || access(host.c_str(), X_OK) != 0) return kExecNotFound;
  std::string program = canonical(host);
  if (program.empty()) return kExecNotFound;
  // Both sides are canonical, so a link inside the program folder is judged by its target's
  // folder.
  if (!inFolder(program, canonical(kdos::ProgramDirHost())) && !listed(program)) {
    ExecConsentProc ask = gConsent.load();
    if (!ask || !ask(cmdLine)) return kExecRefused;
  }
  std::vector<std::string> args{program};
  for (size_t i = 1; i < words.size(); ++i) args.push_back(kdos::AnsiToUtf8(words[i]));
  // These pointers reach into the strings of `args`, which must therefore be complete before this
  // loop and outlive the spawn call.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return kExecFailed;
  ++gStarts;
  return kExecStarted;
}
