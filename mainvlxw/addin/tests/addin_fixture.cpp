#include <gtest/gtest.h>

#include "addin_fixture.h"

#include <win/dos.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "addinmgr.h"
#include "shell.h"
#include "shell_fixture.h"

void WiringInstall();

namespace {

std::vector<SuppliedLibrary>* g_libraries = nullptr;
HookNode* g_loadHook = nullptr;
HookNode* g_unloadHook = nullptr;
AddinModuleRecord g_frame = [] {
  AddinModuleRecord r{};
  r.callable = -1;
  return r;
}();

SuppliedLibrary* find(const char* name) {
  if (g_libraries == nullptr || name == nullptr) return nullptr;
  for (SuppliedLibrary& l : *g_libraries)
    if (std::string(name).find(l.match) != std::string::npos) return &l;
  return nullptr;
}

// The supplier answers 1 (done) both when asked and when told to do it.
uint32_t onLoad(const void* a, uint16_t) {
  HookCallArgs args;
  std::memcpy(&args, a, sizeof args);
  const auto* bind = static_cast<const DllBindEventArgs*>(args.args);
  SuppliedLibrary* l = find(bind->name);
  if (l == nullptr) return 0;
  if (l->refuse != 0) return static_cast<uint32_t>(l->refuse);
  if (args.decide == -1) {
    l->names.push_back(bind->name);
    for (size_t i = 0; i < l->entries.size() && i < kDllOpsMax; ++i) bind->ops->entry[i] = l->entries[i];
    bind->ops->module = 0;
  }
  return 1;
}

uint32_t onUnload(const void* a, uint16_t) {
  HookCallArgs args;
  std::memcpy(&args, a, sizeof args);
  const auto* unbind = static_cast<const DllUnbindEventArgs*>(args.args);
  if (g_libraries == nullptr || unbind->ops->module != 0) return 0;
  if (args.decide == -1 && !g_libraries->empty()) ++g_libraries->front().unbinds;
  return 1;
}

constexpr uint16_t beforeBit(uint16_t event) { return static_cast<uint16_t>(1u << (2 * (event & 7) + 1)); }

}  // namespace

void AddinProgram::Start(const std::string& ini) {
  WiringInstall();
  ShellTestPrepare("[config]\r\nUNDO=1\r\n" + ini);
  ASSERT_EQ(ShellTestStart("-q"), -1);
  ASSERT_EQ(StartupStage, kStageComplete);
  started_ = true;
}

void AddinProgram::TearDown() {
  SupplyLibrariesEnd();
  if (started_) ShutdownByStage();
}

// Each test's own folder: the tests of one program run side by side, and
// some write add-in files of the same names.
std::string HostTestDir() {
  std::string d = VLX_TEST_TMP;
  if (const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info()) {
    std::string n = std::string(t->test_suite_name()) + "." + t->name();
    for (char& ch : n)
      if (ch == '/') ch = '_';
    d += "/" + n;
  }
  std::filesystem::create_directories(d);
  return d;
}

std::string TestDir() {
  const std::string host = HostTestDir();
  char dos[260];
  DosPathFromHost(host.c_str(), dos, sizeof dos);
  std::string d = dos;
  if (d.empty() || d.back() != '\\') d += '\\';
  return d;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(HostTestDir() + "/" + name, std::ios::binary) << bytes;
  return TestDir() + name;
}

AddinModuleRecord* TestFrame() { return &g_frame; }

std::string CopyTestAddin(const std::string& name, const std::string& as) {
  std::filesystem::copy_file(std::string(TEST_ADDIN_DIR) + "/" + name + ".DLL", HostTestDir() + "/" + as,
                             std::filesystem::copy_options::overwrite_existing);
  return TestDir() + as;
}

void SupplyLibraries(std::vector<SuppliedLibrary>* libraries) {
  g_libraries = libraries;
  if (g_loadHook == nullptr)
    g_loadHook = HostHookAdd(kEventLibraryLoad / 8, beforeBit(kEventLibraryLoad), 1, onLoad, nullptr, &g_frame, nullptr);
  if (g_unloadHook == nullptr)
    g_unloadHook =
        HostHookAdd(kEventLibraryUnload / 8, beforeBit(kEventLibraryUnload), 1, onUnload, nullptr, &g_frame, nullptr);
  ASSERT_NE(g_loadHook, nullptr);
  ASSERT_NE(g_unloadHook, nullptr);
}

void SupplyLibrariesEnd() {
  if (g_loadHook != nullptr) HostHookRemove(0, g_loadHook);
  if (g_unloadHook != nullptr) HostHookRemove(0, g_unloadHook);
  g_loadHook = g_unloadHook = nullptr;
  g_libraries = nullptr;
}
