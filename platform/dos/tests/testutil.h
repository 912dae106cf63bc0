// Helpers of the DOS tests: a private host folder per test under the test
// home, reachable as C:\<name>.
#pragma once

#include <win/dos.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace dostest {

// The test home is meant to come from the environment CTest sets; set it here
// as well, before the layer reads it, so a run by hand stays in the build tree.
inline const bool kHomeSet = [] {
  setenv("WINLAYER_HOME", VLX_TEST_TMP, 0);
  return true;
}();

inline std::string Home() {
  const char* h = getenv("WINLAYER_HOME");
  return h ? h : VLX_TEST_TMP;
}

// A fresh folder for the running test, named from its test name and the pid
// so parallel runs never share it; its DOS name is an 8.3 name ("T<hex>").
struct TestDir {
  std::string host;  // host path
  std::string dos;   // "C:\T1A2B3C"
  TestDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string key = std::string(info->test_suite_name()) + "." + info->name() + std::to_string(getpid());
    unsigned h = 2166136261u;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char name[16];
    snprintf(name, sizeof name, "T%07X", h & 0xFFFFFFF);
    host = Home() + "/" + name;
    std::string cmd = "rm -rf '" + host + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    mkdir(host.c_str(), 0755);
    dos = std::string("C:\\") + name;
  }
  std::string Dos(const std::string& rel) const { return dos + "\\" + rel; }
  std::string Host(const std::string& rel) const { return host + "/" + rel; }
  void Write(const std::string& rel, const std::string& content) const {
    std::ofstream(Host(rel), std::ios::binary) << content;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void MkDir(const std::string& rel) const { mkdir(Host(rel).c_str(), 0755); }
  bool Exists(const std::string& rel) const {
    struct stat st{};
    return stat(Host(rel).c_str(), &st) == 0;
  }
};

}  // namespace dostest
