// The function-library list: DLLs that macros made @functions of. Their
// add-in records stand in the driver's list as modules of their own (so that
// formulas find the @functions by name), with ids above those the host
// modules take, and are never called as modules.
#include <win/kernel.h>

#include <cstring>
#include <new>

#include "addinentry.h"
#include "addinmgr.h"
#include "msgnum.h"

struct OwnedText {
  OwnedText* next;
  char* text;
};

namespace {

constexpr uint16_t kLibraryIdFirst = 0x7000, kLibraryIdLast = 0x7FFF;

FunctionLibraryRec* g_libraries = nullptr;
uint16_t g_nextId = kLibraryIdFirst;

// A free id of the range: the host modules' ids stay far below it.
uint16_t FreeId() {
  for (int tries = 0; tries <= kLibraryIdLast - kLibraryIdFirst; ++tries) {
    const uint16_t id = g_nextId;
    g_nextId = g_nextId == kLibraryIdLast ? kLibraryIdFirst : static_cast<uint16_t>(g_nextId + 1);
    if (AddinFindById(id) == nullptr) return id;
  }
  return 0;
}

}  // namespace

FunctionLibraryRec* FunctionLibraryFirst() { return g_libraries; }

FunctionLibraryRec* FunctionLibraryById(uint16_t id) {
  for (FunctionLibraryRec* l = g_libraries; l != nullptr; l = l->next)
    if (l->id == id) return l;
  return nullptr;
}

int AddinRecordCreate(const char* path, uint16_t* id, int) {
  const uint16_t free = FreeId();
  if (free == 0) return msg::kOutOfMemory;
  // Registered but not invocable: nothing is ever started through it.
  AddinRecord* r = AddinRecordNewHostModule(path, free, 0);
  if (r == nullptr) return msg::kOutOfMemory;
  if (id != nullptr) *id = free;
  return 0;
}

FunctionLibraryRec* FunctionLibraryAdd(const char*, uint16_t id, int) {
  if (AddinFindById(id) == nullptr) return nullptr;
  auto* l = new (std::nothrow) FunctionLibraryRec{};
  if (l == nullptr) return nullptr;
  l->id = id;
  l->next = g_libraries;
  g_libraries = l;
  return l;
}

const char* FunctionLibraryTextKeep(FunctionLibraryRec* library, const char* text) {
  if (library == nullptr || text == nullptr) return nullptr;
  const size_t n = std::strlen(text) + 1;
  auto* owned = new (std::nothrow) OwnedText{};
  char* copy = new (std::nothrow) char[n];
  if (owned == nullptr || copy == nullptr) {
    delete owned;
    delete[] copy;
    return nullptr;
  }
  std::memcpy(copy, text, n);
  owned->text = copy;
  owned->next = library->texts;
  library->texts = owned;
  return copy;
}

void FunctionLibraryTextDrop(FunctionLibraryRec* library, const void* text) {
  if (library == nullptr) return;
  for (OwnedText** at = &library->texts; *at != nullptr; at = &(*at)->next)
    if ((*at)->text == text) {
      OwnedText* gone = *at;
      *at = gone->next;
      delete[] gone->text;
      delete gone;
      return;
    }
}

void AddinUnload(uint16_t id, int) {
  FunctionLibraryRec** at = &g_libraries;
  while (*at != nullptr && (*at)->id != id) at = &(*at)->next;
  FunctionLibraryRec* l = *at;
  if (AddinRecord* r = AddinFindById(id)) AddinRecordFree(r);
  if (l == nullptr) return;
  *at = l->next;
  if (l->module >= 32) FreeLibrary(l->module);
  while (l->texts != nullptr) FunctionLibraryTextDrop(l, l->texts->text);
  delete l;
}
