// The version manager's binder: libraries loaded once, entries looked up
// once by ordinal, every missing piece reported as a message number.
#include "vmbind.h"

#include <win/kernel.h>

// Loads libraries and looks up their entries on demand. Require stops at the first import that
// fails, while Proc hands out the pointer itself. Both go through Resolve, which remembers
// failures as well as successes, so a missing library is not tried again.
VmBinder::VmBinder(const char* const* files) : files_(files) {}

DWORD VmBinder::Resolve(VmImport import, FARPROC* proc) {
  *proc = nullptr;
  if (import.library >= kVmLibraries) return kVmErrLoadLibrary;
  Library& lib = libraries_[import.library];
  if (!lib.tried) {
    lib.tried = true;
    HINSTANCE h = LoadLibrary(files_[import.library]);
    // LoadLibrary reports failure as a value below 32, so an answer of 2 is stored as 0.
    lib.module = h >= 32 ? h : 0;
  }
  if (!lib.module) {
    failed_ = files_[import.library];
    return kVmErrLoadLibrary;
  }
  auto it = lib.entries.find(import.ordinal);
  if (it == lib.entries.end())
    it = lib.entries.emplace(import.ordinal, GetProcAddress(lib.module, MAKEINTRESOURCE(import.ordinal))).first;
  *proc = it->second;
  return *proc ? 0 : kVmErrProcAddress;
}

DWORD VmBinder::Require(std::initializer_list<VmImport> imports) {
  for (const VmImport& i : imports) {
    FARPROC p;
    if (DWORD e = Resolve(i, &p)) return e;
  }
  return 0;
}

FARPROC VmBinder::Proc(VmImport import) {
  FARPROC p;
  Resolve(import, &p);
  return p;
}
