// System queries and settings of the KERNEL: clock, versions, flags, error
// mode, environment, MulDiv, Catch/Throw, debug output and fatal exits.
#include <win/kernel.h>

#include "kdos.h"

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

extern char** environ;

namespace {

constexpr size_t kMaxEnvironment = 32 * 1024;  // a DOS environment segment
constexpr UINT kFreeResourcesPercent = 90;

std::atomic<UINT> gErrorMode{0};
// -1: not decided yet (the environment decides); 0/1 set by a test.
std::atomic<int> gCoprocessor{-1};
// The Windows version word GetVersion reports (0: 3.10).
std::atomic<WORD> gWindowsVersion{0};

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

WINLAYER_API DWORD GetTickCount(void) { return kdos::TickCount(); }
WINLAYER_API DWORD GetCurrentTime(void) { return kdos::TickCount(); }

WINLAYER_API DWORD GetVersion(void) {
  constexpr DWORD kWindows310 = 0x0A03;  // minor 10 in the high byte, major 3 in the low
  const WORD set = gWindowsVersion.load();
  return (set ? set : kWindows310) | (static_cast<DWORD>(kdos::DosVersion()) << 16);
}

WINLAYER_API void KernelTestSetWindowsVersion(BYTE major, BYTE minor) {
  gWindowsVersion.store(major ? static_cast<WORD>(major | (minor << 8)) : 0);
}

WINLAYER_API DWORD GetWinFlags(void) {
  DWORD flags = WF_PMODE | WF_ENHANCED | WF_CPU486;
  int copro = gCoprocessor.load();
  if (copro < 0) copro = envSet("WINLAYER_NO_COPROCESSOR") ? 0 : 1;
  if (copro) flags |= WF_80x87;
  return flags;
}

WINLAYER_API void KernelTestSetCoprocessor(BOOL present) { gCoprocessor = present ? 1 : 0; }

// The DOS half owns the handle table, so the count is its to grant.
WINLAYER_API UINT SetHandleCount(UINT count) { return kdos::HandleCount(count); }

WINLAYER_API UINT SetErrorMode(UINT mode) { return gErrorMode.exchange(mode); }

WINLAYER_API UINT GetFreeSystemResources(UINT) { return kFreeResourcesPercent; }

namespace {
std::atomic<LPCSTR> gTestEnvironment{nullptr};
}  // namespace

WINLAYER_API void KernelTestSetDOSEnvironment(LPCSTR block) { gTestEnvironment = block; }

WINLAYER_API LPSTR GetDOSEnvironment(void) {
  if (LPCSTR test = gTestEnvironment.load()) return const_cast<LPSTR>(test);
  static std::once_flag once;
  static std::string* block = nullptr;  // kept for the whole run
  std::call_once(once, [] {
    auto* b = new std::string;
    bool comspec = false;
    for (char** e = environ; e && *e; ++e) {
      std::string entry = kdos::Utf8ToAnsi(*e);
      if (entry.empty() || entry.find('=') == std::string::npos) continue;
      if (entry.compare(0, 8, "COMSPEC=") == 0) comspec = true;
      // Room is kept for COMSPEC and the final NUL.
      if (b->size() + entry.size() + 1 + 32 > kMaxEnvironment) continue;
      b->append(entry);
      b->push_back('\0');
    }
    if (!comspec) {
      b->append("COMSPEC=C:\\COMMAND.COM");
      b->push_back('\0');
    }
    b->push_back('\0');
    block = b;
  });
  return block->data();
}

// Rounds the exact quotient half away from zero, as Windows does:
// |a*b| / |c| rounded, then given the sign of a*b/c.
WINLAYER_API int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t num = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  const uint64_t den = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
  const uint64_t q = (num + den / 2) / den;
  if (negative ? q > 0x80000000ull : q > 0x7FFFFFFFull) return -1;
  return negative ? static_cast<int>(0 - static_cast<int64_t>(q)) : static_cast<int>(q);
}

WINLAYER_API void Yield(void) { sched_yield(); }

WINLAYER_API HTASK GetCurrentTask(void) {
  // One task per program: a number from the process id, never 0.
  const unsigned pid = static_cast<unsigned>(getpid());
  return static_cast<HTASK>(0x0100 + pid % 0xFE00);
}

WINLAYER_API void OutputDebugString(LPCSTR text) {
  if (!text || !envSet("WINLAYER_DEBUG")) return;
  const std::string utf8 = kdos::AnsiToUtf8(text);
  std::fputs(utf8.c_str(), stderr);
  std::fflush(stderr);
}

WINLAYER_API void FatalExit(int code) {
  std::fprintf(stderr, "FatalExit: code %d\n", code);
  std::fflush(nullptr);
  std::_Exit((code & 0xFF) != 0 ? (code & 0xFF) : 1);
}

WINLAYER_API void FatalAppExit(UINT, LPCSTR message) {
  const std::string utf8 = kdos::AnsiToUtf8(message ? message : "");
  std::fprintf(stderr, "FatalAppExit: %s\n", utf8.c_str());
  std::fflush(nullptr);
  std::_Exit(1);
}

WINLAYER_API void Throw(LPCATCHBUF buf, int value) { std::longjmp(buf, value); }
