// Runs the persistence tests' peer program (prst_peer.cpp) as a second
// process on a shared file.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

// The peer's exit code; -1 when it could not start, -2 when it did not exit.
inline int RunPrstPeer(std::vector<std::string> args) {
  std::string program = VLX_TEST_PEER;
  std::vector<char*> argv{program.data()};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}
