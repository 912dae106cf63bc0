// FindResource and its family over the module blobs of resourceblob.cpp.
#include <win/kernel.h>
#include <win/resource.h>

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "resourceblob.h"

namespace {

// One found resource. The blob address tells a module that was unloaded
// (and perhaps another loaded under the same handle) from the one found.
struct Found {
  HINSTANCE module;
  const uint8_t* blob;
  int index;
  HGLOBAL mem;     // the loaded copy, 0 when not loaded
  int useCount;
};

struct Handler {
  HINSTANCE module;
  const uint8_t* blob;
  winres::Query type;
  RSRCHDLRPROC proc;
};

// HRSRC n is found_[n - 1].
std::vector<Found> found_;
std::map<std::tuple<HINSTANCE, int>, HRSRC> byEntry_;
std::vector<Handler> handlers_;

constexpr size_t kMaxHandles = 0xFFFF;

// The record of a handle whose module still holds the same blob, or null.
Found* Lookup(HINSTANCE module, HRSRC res, winres::Blob* blobOut) {
  if (res == 0 || res > found_.size()) return nullptr;
  Found& f = found_[res - 1];
  if (f.module != winres::RealModule(module)) return nullptr;
  winres::Blob blob = winres::ModuleBlob(f.module);
  if (!blob.Ok() || blob.Base() != f.blob || !blob.Data(f.index).data) return nullptr;
  if (blobOut) *blobOut = blob;
  return &f;
}

HGLOBAL DefaultHandler(HGLOBAL mem, HINSTANCE module, HRSRC res) {
  winres::Blob blob;
  if (!Lookup(module, res, &blob)) return 0;
  const winres::Span span = blob.Data(found_[res - 1].index);
  // A block of 0 bytes would be a discarded one; an empty resource still
  // gets one byte so that it can be locked.
  const DWORD bytes = span.size ? span.size : 1;
  HGLOBAL h = mem;
  if (h == 0 || GlobalSize(h) < bytes) {
    h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (h == 0) return 0;
  }
  void* p = GlobalLock(h);
  if (!p) {
    if (h != mem) GlobalFree(h);
    return 0;
  }
  if (span.size) std::memcpy(p, span.data, span.size);
  GlobalUnlock(h);
  return h;
}

Found* ByMemory(HGLOBAL mem) {
  if (mem == 0) return nullptr;
  for (auto& f : found_)
    if (f.mem == mem && f.useCount > 0) return &f;
  return nullptr;
}

}  // namespace

namespace winres {

HINSTANCE RealModule(HINSTANCE module) { return module ? module : KernelProgramInstance(); }

Blob ModuleBlob(HINSTANCE module) {
  module = RealModule(module);
  const auto* data = static_cast<const uint8_t*>(KernelModuleSymbol(module, "winlayer_resources"));
  const auto* size = static_cast<const unsigned int*>(KernelModuleSymbol(module, "winlayer_resources_size"));
  if (!data || !size) return {};
  return Blob(data, *size);
}

}  // namespace winres

HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  module = winres::RealModule(module);
  const winres::Blob blob = winres::ModuleBlob(module);
  const int index = blob.Find(winres::MakeQuery(type), winres::MakeQuery(name));
  if (index < 0) return 0;
  auto it = byEntry_.find({module, index});
  if (it != byEntry_.end()) {
    Found& f = found_[it->second - 1];
    // The module was loaded again: the same entry, a new image. A copy
    // loaded from the old image stays the caller's until freed.
    if (f.blob != blob.Base()) {
      f.blob = blob.Base();
      if (f.useCount == 0) f.mem = 0;
    }
    return it->second;
  }
  if (found_.size() >= kMaxHandles) return 0;
  found_.push_back(Found{module, blob.Base(), index, 0, 0});
  const auto h = static_cast<HRSRC>(found_.size());
  byEntry_[{module, index}] = h;
  return h;
}

HGLOBAL LoadResource(HINSTANCE module, HRSRC res) {
  winres::Blob blob;
  Found* f = Lookup(module, res, &blob);
  if (!f) return 0;
  if (f->useCount > 0 && f->mem != 0 && GlobalSize(f->mem) != 0) {
    ++f->useCount;
    return f->mem;
  }
  RSRCHDLRPROC proc = DefaultHandler;
  for (const auto& h : handlers_)
    if (h.module == f->module && h.blob == f->blob && blob.TypeIs(f->index, h.type)) proc = h.proc;
  const HINSTANCE m = f->module;
  const HGLOBAL mem = proc(0, m, res);
  // The handler may have called back into this family; find the record anew.
  Found& again = found_[res - 1];
  if (mem == 0) return 0;
  again.mem = mem;
  again.useCount = 1;
  return mem;
}

void* LockResource(HGLOBAL mem) { return mem ? GlobalLock(mem) : nullptr; }

BOOL UnlockResource(HGLOBAL mem) { return mem ? GlobalUnlock(mem) : FALSE; }

BOOL FreeResource(HGLOBAL mem) {
  Found* f = ByMemory(mem);
  if (!f) return TRUE;
  if (--f->useCount == 0) {
    GlobalFree(f->mem);
    f->mem = 0;
  }
  return FALSE;
}

DWORD SizeofResource(HINSTANCE module, HRSRC res) {
  winres::Blob blob;
  Found* f = Lookup(module, res, &blob);
  return f ? blob.Data(f->index).size : 0;
}

RSRCHDLRPROC SetResourceHandler(HINSTANCE module, LPCSTR type, RSRCHDLRPROC proc) {
  module = winres::RealModule(module);
  const winres::Blob blob = winres::ModuleBlob(module);
  const winres::Query q = winres::MakeQuery(type);
  if (!blob.Ok() || !q.valid) return nullptr;
  RSRCHDLRPROC previous = DefaultHandler;
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    const bool same = it->module == module && it->type.id == q.id && std::strcmp(it->type.name, q.name) == 0;
    // Handlers of an image that is gone are dropped on the way.
    if (same && it->blob == blob.Base()) previous = it->proc;
    if (same || (it->module == module && it->blob != blob.Base())) it = handlers_.erase(it);
    else ++it;
  }
  if (proc && proc != DefaultHandler) handlers_.push_back(Handler{module, blob.Base(), q, proc});
  return previous;
}

BOOL ResourceBytes(HINSTANCE module, LPCSTR type, LPCSTR name, const BYTE** data, DWORD* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  const winres::Blob blob = winres::ModuleBlob(module);
  const int index = blob.Find(winres::MakeQuery(type), winres::MakeQuery(name));
  if (index < 0) return FALSE;
  const winres::Span span = blob.Data(index);
  if (data) *data = span.data;
  if (size) *size = span.size;
  return TRUE;
}

BOOL ResourceHandleBytes(HINSTANCE module, HRSRC res, const BYTE** data, DWORD* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  winres::Blob blob;
  Found* f = Lookup(module, res, &blob);
  if (!f) return FALSE;
  const winres::Span span = blob.Data(f->index);
  if (data) *data = span.data;
  if (size) *size = span.size;
  return TRUE;
}

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const BYTE* data;
  DWORD bytes;
  if (!ResourceBytes(module, RT_STRING, MAKEINTRESOURCE(static_cast<WORD>(id / 16 + 1)), &data, &bytes))
    return 0;
  winres::Span text;
  if (!winres::BlockString(winres::Span{data, bytes}, id % 16, &text)) return 0;
  DWORD length = text.size;
  if (length > static_cast<DWORD>(size - 1)) length = static_cast<DWORD>(size - 1);
  std::memcpy(buffer, text.data, length);
  buffer[length] = 0;
  return static_cast<int>(length);
}
