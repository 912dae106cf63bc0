// The undo worker over records as the sheet's undo hands them back:
// whatever the bytes, it undoes nothing it cannot find and never reads
// outside the record or through a pointer the store does not hold.
#include <q7wrmgr.h>
#include <win/kernel.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "workers.h"

namespace {

template <typename F>
F Entry(HINSTANCE module, WORD ordinal) {
  return reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
}

struct World {
  EmNewBlockFn newBlock = nullptr;
  EmReleaseBlockFn release = nullptr;
  World() {
    HINSTANCE rm = LoadLibrary("Q7WRMGR");
    HINSTANCE em = LoadLibrary("Q7WEMGR");
    HINSTANCE objs = LoadLibrary("Q7WOBJS");
    if (rm < 32 || em < 32 || objs < 32) __builtin_trap();
    Entry<RmInitFn>(rm, kRmOrdInit)();
    newBlock = Entry<EmNewBlockFn>(em, kEmOrdNewBlock);
    release = Entry<EmReleaseBlockFn>(em, kEmOrdReleaseBlock);
    if (!newBlock || !release) __builtin_trap();
    // Something for the records to name.
    ObjsFile* f = nullptr;
    Entry<ObjsCreateFileFn>(objs, kObjsOrdCreateFile)("C:\\FUZZ.WK4", &f, kObjsFileMake);
    ObjsVersion* v = nullptr;
    Entry<ObjsCreateRangeVersionFn>(objs, kObjsOrdCreateRangeVersion)(f, "R", "V", 0, &v, "");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size > 0xFFFF) return 0;
  std::vector<BYTE> record(data, data + size);
  CommandControlBlock* b = world.newBlock(0x0A0C);
  if (!b) __builtin_trap();
  b->slots[0].data = record.data();
  b->slots[0].value = static_cast<WORD>(size);
  b->flags = kCcbPerform | kCcbOwnerKeeps;
  CommandControlBlock* ref = b;
  q7wcmd::CmdDispatch(&ref, q7wcmd::CmdWorkers());
  if (ref != b) __builtin_trap();
  b->slots[0].data = nullptr;
  world.release(b);
  return 0;
}
