/*
 * Plays the host for the tests: one replaceable TestHost record holds the routine table, the
 * request log and the switches that HostCallback answers from. The fixture clears the settings
 * files, loads TTOOL and zeroes its control block before a test opens a session. Settings,
 * registry keys and control values are then written through the helpers. HostReset empties the
 * routine table, so HostGiveMemoryRoutines has to follow it and precede the request that asks for
 * those ids.
 */
#include "tls_fixture.h"

#include <win/dos.h>
#include <win/shellapi.h>

#include <cstdlib>
#include <cstring>

namespace {

TestHost* gHost = new TestHost;

ObtkHandle HostAlloc(void*, uint32_t size) {
  ++gHost->hostAllocs;
  // Eight bytes go in front of the data, with the size in the first four; HostLock skips both
  // words, so a locked pointer is the handle plus 8.
  auto* p = static_cast<uint32_t*>(std::calloc(1, size + 8));
  if (p == nullptr) return 0;
  p[0] = size;
  return reinterpret_cast<ObtkHandle>(p);
}
ObtkHandle HostRealloc(void*, ObtkHandle h, uint32_t size) {
  auto* p = static_cast<uint32_t*>(std::realloc(reinterpret_cast<void*>(h), size + 8));
  if (p == nullptr) return 0;
  p[0] = size;
  return reinterpret_cast<ObtkHandle>(p);
}
void* HostLock(void*, ObtkHandle h) { return h != 0 ? reinterpret_cast<uint32_t*>(h) + 2 : nullptr; }
uint16_t HostUnlock(void*, ObtkHandle, uint16_t) { return 1; }
uint32_t HostSize(void*, ObtkHandle h) { return h != 0 ? reinterpret_cast<uint32_t*>(h)[0] : 0; }
uint16_t HostFree(void*, ObtkHandle h) {
  std::free(reinterpret_cast<void*>(h));
  return 1;
}

}  // namespace

void HostMarker() {}

TestHost& Host() { return *gHost; }

// A reference kept from Host() dangles after this.
void HostReset() {
  delete gHost;
  gHost = new TestHost;
}

void HostGiveMemoryRoutines() {
  gHost->routines[7] = reinterpret_cast<void*>(&HostAlloc);
  gHost->routines[8] = reinterpret_cast<void*>(&HostRealloc);
  gHost->routines[9] = reinterpret_cast<void*>(&HostLock);
  gHost->routines[10] = reinterpret_cast<void*>(&HostUnlock);
  gHost->routines[11] = reinterpret_cast<void*>(&HostSize);
  gHost->routines[12] = reinterpret_cast<void*>(&HostFree);
}

int32_t HostCallback(void* context, int16_t request, intptr_t a, intptr_t b) {
  gHost->requests.push_back(request);
  if (request == kObtkRequestRoutines) {
    if (gHost->refuseRoutines) return 0;
    auto* ids = reinterpret_cast<const uint16_t*>(a);
    auto* out = reinterpret_cast<void**>(b);
    // The ids end with 0, which takes no slot in the answer: {7, 99, 0} fills out[0] from
    // routines[7], null if not given, and out[1] with HostMarker.
    for (size_t k = 0; ids[k] != 0; ++k) out[k] = ids[k] < 64 ? gHost->routines[ids[k]] : reinterpret_cast<void*>(&HostMarker);
    return 1;
  }
  if (gHost->onRequest) return gHost->onRequest(context, request, a, b);
  return 0;
}

void ToolsTest::SetUp() {
  HostReset();
  OFSTRUCT of{};
  OpenFile("W:\\REG.DAT", &of, OF_DELETE);
  OpenFile("W:\\zkvtools.ini", &of, OF_DELETE);
  ttool_ = LoadLibrary("TTOOL");
  // LoadLibrary reports failure as a value below 32, not only as 0.
  ASSERT_GE(ttool_, 32) << "the test tool library is in the program directory";
  auto fn = reinterpret_cast<TToolControlFn>(GetProcAddress(ttool_, "TTOOLCONTROL"));
  ASSERT_NE(fn, nullptr);
  control_ = fn();
  std::memset(control_, 0, sizeof *control_);
  std::strcpy(control_->initial, "fresh object");
  control_->version = 1;
}

void ToolsTest::TearDown() {
  OBTKREALDESTROYSESSION(session_);
  session_ = nullptr;
  // TearDown runs even when SetUp stopped at a failed assertion, so the handle may be an error
  // value.
  if (ttool_ >= 32) FreeLibrary(ttool_);
}

OBTKSESSION ToolsTest::Open(uint16_t flags, const char* application) {
  session_ = OBTKREALCREATESESSION(&HostCallback, application, "vlxw.tbl", flags);
  EXPECT_NE(session_, nullptr);
  return session_;
}

void ToolsTest::Setting(const char* section, const char* key, const char* value) {
  ASSERT_TRUE(WritePrivateProfileString(section, key, value, "zkvtools.ini"));
}

void ToolsTest::Registry(const char* key, const char* value) {
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, value, static_cast<DWORD>(std::strlen(value))), ERROR_SUCCESS);
}

OBTKSESSION ToolsTest::OpenWithTool() {
  Setting("Servers", "Tool", "TTOOL.DLL,Test tool,.tt1");
  return Open(kObtkReadSettings);
}

OBTKINSTANCE ToolsTest::NewTool() {
  OBTKCLASS cls = OBTKGETCLASSWITHNAME(session_, "Tool");
  // EXPECT is used because ASSERT cannot return from a function with a result.
  EXPECT_NE(cls, nullptr);
  OBTKINSTANCE i = OBTKCREATENEW(session_, cls);
  EXPECT_NE(i, nullptr);
  return i;
}

std::string ToolsTest::TempFile(const std::string& name, const std::string& content) {
  std::string path = "W:\\" + name;
  HFILE f = _lcreat(path.c_str(), 0);
  EXPECT_NE(f, HFILE_ERROR);
  _lwrite(f, content.data(), static_cast<UINT>(content.size()));
  _lclose(f);
  return path;
}
