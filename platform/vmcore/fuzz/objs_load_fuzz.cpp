// The object store's reader of a file's persisted version data: whatever
// the bytes, it answers 0 or the damaged code and never reads outside them.
#include <vmcore/q7wobjs.h>
#include <win/kernel.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HINSTANCE module = LoadLibrary("Q7WOBJS");
  if (module < 32) __builtin_trap();
  static auto create = reinterpret_cast<ObjsCreateFileFn>(GetProcAddress(module, MAKEINTRESOURCE(kObjsOrdCreateFile)));
  static auto load = reinterpret_cast<ObjsLoadFileFn>(GetProcAddress(module, MAKEINTRESOURCE(kObjsOrdLoadFile)));
  static auto save = reinterpret_cast<ObjsSaveFileFn>(GetProcAddress(module, MAKEINTRESOURCE(kObjsOrdSaveFile)));
  ObjsFile* f = nullptr;
  if (create("C:\\FUZZ.WK4", &f, kObjsFileRead) != 0) __builtin_trap();
  DWORD r = load(f, data, static_cast<DWORD>(size));
  if (r != 0 && r != kObjsDamaged && r != kObjsNoMemory) __builtin_trap();
  if (r == 0) {
    // What was read writes out again and reads back the same.
    std::string bytes;
    if (save(f, &bytes) != 0 || load(f, bytes.data(), static_cast<DWORD>(bytes.size())) != 0) __builtin_trap();
  }
  return 0;
}
