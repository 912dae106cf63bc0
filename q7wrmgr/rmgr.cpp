// Q7WRMGR's resource services: start and stop, resources loaded by kind
// into handle records that go with the caller's scope or stay, and strings.
#include "rmgr_internal.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstring>
#include <new>
#include <set>

namespace rmgr {

VmBinder g_bind;
WORD g_heap = 0;
HINSTANCE g_module = 0;
char g_text[kRmTextSize];

namespace {

constexpr const char* kHeapName = "Resource Mgr";
constexpr const char* kModuleFile = "Q7WRMGR.DLL";

// The records handed out and not yet freed: a record freed by its owner
// and then again by its scope's clean-up is released once.
// A plain static: the library is unloaded and loaded again, and its memory
// must go with it.
std::set<RESOURCEHANDLE*>& Live() {
  static std::set<RESOURCEHANDLE*> live;
  return live;
}

DWORD NeedSam() {
  return g_bind.Require({kVmSamAlloc, kVmSamFree, kVmSamRaise, kVmSamAddCleanup, kVmSamCreateHeap,
                         kVmSamDestroyHeap});
}

bool IsDataKind(WORD kind) {
  return kind == kRmDialog || kind == kRmFontDir || kind == kRmFont || kind == kRmData;
}

// Loads the resource into the record; raises 289 or 290 as the caller's
// trap expects. The record is freed first, so a raise loses nothing.
void Load(RESOURCEHANDLE* r, WORD id) {
  LPCSTR name = MAKEINTRESOURCE(id);
  std::uintptr_t value = 0;
  DWORD error = 0;
  switch (r->kind) {
    case kRmCursor: value = LoadCursor(g_module, name); break;
    case kRmBitmap: value = LoadBitmap(g_module, name); break;
    case kRmIcon: value = LoadIcon(g_module, name); break;
    case kRmMenu: value = LoadMenu(g_module, name); break;
    case kRmAccelerators: value = LoadAccelerators(g_module, name); break;
    case kRmString: {
      char text[kRmTextSize];
      int n = LoadString(g_module, id, text, sizeof text);
      if (n <= 0) break;
      char* copy = static_cast<char*>(g_bind.Get(kVmSamAlloc)(g_heap, n + 1, kSamKept));
      if (!copy) {
        error = kRmErrOutOfMemory;
        break;
      }
      std::memcpy(copy, text, n + 1);
      value = reinterpret_cast<std::uintptr_t>(copy);
      break;
    }
    default: {  // dialogs, font directories, fonts and RCDATA: the locked data
      HRSRC res = FindResource(g_module, name, MAKEINTRESOURCE(r->kind + 1));
      HGLOBAL mem = res ? LoadResource(g_module, res) : 0;
      if (!mem) break;
      void* data = LockResource(mem);
      if (!data) {
        FreeResource(mem);
        error = kRmErrLock;
        break;
      }
      value = reinterpret_cast<std::uintptr_t>(data);
      break;
    }
  }
  if (!value && !error) error = kRmErrLoad;
  if (error) {
    Live().erase(r);
    g_bind.Get(kVmSamFree)(r);
    g_bind.Get(kVmSamRaise)(error);
  }
  r->value = value;
}

// The clean-up Q7WSAM calls at the end of the caller's scope.
void FreeAtScopeEnd(void* record) { RmFreeResource(static_cast<RESOURCEHANDLE*>(record)); }

}  // namespace

WORD Wep(WORD) { return 1; }

DWORD RmInit() {
  if (DWORD e = NeedSam()) return e;
  if (g_heap) return kRmErrInitialized;
  g_heap = g_bind.Get(kVmSamCreateHeap)(0, 0, kHeapName);
  if (!g_heap) return kRmErrOutOfMemory;
  g_module = GetModuleHandle(kModuleFile);
  return 0;
}

DWORD RmTerminate() {
  g_module = 0;
  if (g_heap && !NeedSam()) {
    // The heap takes every record and string copy still out with it.
    g_bind.Get(kVmSamDestroyHeap)(g_heap);
    Live().clear();
  }
  g_heap = 0;
  return 0;
}

HINSTANCE RmGetModuleHandle() { return g_module; }

DWORD RmGetResource(WORD kind, WORD id, WORD lifetime, RESOURCEHANDLE** out) {
  if (out) *out = nullptr;
  if (kind >= kRmKinds) return kRmErrBadKind;
  if (DWORD e = NeedSam()) return e;
  auto* r = static_cast<RESOURCEHANDLE*>(g_bind.Get(kVmSamAlloc)(g_heap, sizeof(RESOURCEHANDLE), kSamKept));
  if (!r) g_bind.Get(kVmSamRaise)(kRmErrOutOfMemory);
  r->kind = kind;
  r->value = 0;
  try {
    Live().insert(r);
  } catch (const std::bad_alloc&) {
    g_bind.Get(kVmSamFree)(r);
    g_bind.Get(kVmSamRaise)(kRmErrOutOfMemory);
  }
  Load(r, id);
  g_bind.Get(kVmSamAddCleanup)(r, &FreeAtScopeEnd, lifetime);
  if (out) *out = r;
  return r->value ? 0 : kRmErrLoad;
}

DWORD RmFreeResource(RESOURCEHANDLE* r) {
  if (!r || !Live().erase(r)) return kRmErrNoSuchResource;
  DWORD result = 0;
  switch (r->kind) {
    case kRmCursor:
      if (!DestroyCursor(static_cast<HCURSOR>(r->value))) result = kRmErrFree;
      break;
    case kRmIcon:
      if (!DestroyIcon(static_cast<HICON>(r->value))) result = kRmErrFree;
      break;
    case kRmBitmap:
      if (!DeleteObject(static_cast<HGDIOBJ>(r->value))) result = kRmErrFree;
      break;
    case kRmMenu:
      if (!DestroyMenu(static_cast<HMENU>(r->value))) result = kRmErrFree;
      break;
    case kRmString:
      if (!NeedSam()) g_bind.Get(kVmSamFree)(reinterpret_cast<void*>(r->value));
      break;
    default:
      if (IsDataKind(r->kind)) {
        HGLOBAL mem = GlobalHandle(reinterpret_cast<void*>(r->value));
        if (!mem) {
          result = kRmErrNoSuchResource;
          break;
        }
        UnlockResource(mem);
        if (FreeResource(mem)) result = kRmErrFree;
      }
      break;  // accelerators and unknown kinds need nothing
  }
  if (!NeedSam()) g_bind.Get(kVmSamFree)(r);
  return result;
}

WORD RmLoadString(WORD id, char* buffer, WORD size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (NeedSam()) return 0;
  // Outside a start there is no module of ours to read from.
  int n = g_module ? LoadString(g_module, id, buffer, size) : 0;
  if (n <= 0) g_bind.Get(kVmSamRaise)(kRmErrLoad);
  return static_cast<WORD>(n);
}

}  // namespace rmgr
