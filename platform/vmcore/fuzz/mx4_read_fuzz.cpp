// The persistence module's reader of a shared file: whatever the file
// holds, opening and reading it answers 0 or one of the shared-file
// messages, and never reads outside what the file holds.
#include <vmcore/q7wobjs.h>
#include <vmcore/q7wprst.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HINSTANCE objs = LoadLibrary("Q7WOBJS");
  static HINSTANCE prst = LoadLibrary(kPrstModule);
  if (objs < 32 || prst < 32) __builtin_trap();
  static PrstInterface table{};
  static PrstInterface* psm = nullptr;
  if (!psm) {
    auto init = reinterpret_cast<PrstInitFn>(GetProcAddress(prst, kPrstInitName));
    if (!init || init(&psm, &table)) __builtin_trap();
  }
  static auto create = reinterpret_cast<ObjsCreateFileFn>(GetProcAddress(objs, MAKEINTRESOURCE(kObjsOrdCreateFile)));
  constexpr const char* kPath = "C:\\FUZZ.MX4";
  WORD h = 0;
  if (DosCreateFile(kPath, 0, &h)) __builtin_trap();
  DWORD done = 0;
  DosWriteFile(h, data, static_cast<DWORD>(size), &done);
  DosCloseFile(h);
  ObjsFile* f = nullptr;
  if (create("C:\\FUZZ.WK4", &f, kObjsFileShared)) __builtin_trap();
  DWORD handle = 0;
  DWORD e = psm->open(kPath, kPrstOpenByName, 1, 0, 0, f, &handle);
  if (e == 0) {
    e = psm->read(&handle, 0, f, 0, 0, 0);
    WORD waiting = 0;
    psm->waiting(handle, &waiting);
    psm->close(handle);
  }
  if (e != 0 && (e < kPrstInvalidRange || e > kPrstSaveFailed)) __builtin_trap();
  return 0;
}
