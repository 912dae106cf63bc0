// The macro commands that make a procedure of any DLL a worksheet
// @function and take it away again. The DLL becomes a function library of
// the add-in manager; the @function is a library routine whose result and
// argument types are letters of its type string, so formulas call it as
// they call any add-in @function.
#include <win/kernel.h>

#include <cstring>

#include "addinentry.h"
#include "addinmgr.h"
#include "interactcmds.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "pathobj.h"
#include "workdir.h"

namespace {

constexpr uint16_t kMsgNoMemory = 9218, kMsgNumberNeeded = 9324, kMsgNoLibrary = 9630, kMsgNoProcedure = 9631,
                   kMsgTypeCount = 9632, kMsgRegistered = 9633, kMsgNotRegistered = 9634;
constexpr uint16_t kTypeLibraryRoutine = 4;
constexpr uint32_t kRegisteredFlags = 1;
constexpr int kLoadFailedBelow = 32;
constexpr uint16_t kCaseUpper = 1;

const char* ArgText(int n) {
  const char* t = MacroArgPresent(n) ? MacroArgString(n) : nullptr;
  return t != nullptr ? t : "";
}

// The texts and the load of one registration, released on every way out.
struct Registration {
  char* path = nullptr;
  char* procedure = nullptr;
  char* name = nullptr;
  char* description = nullptr;
  char* types = nullptr;
  HINSTANCE load = 0;
  ~Registration() {
    if (load >= kLoadFailedBelow) FreeLibrary(load);
    for (char* t : {path, procedure, name, description, types}) MacroTextSlotFree(t);
  }
};

FunctionLibraryRec* LibraryOfModule(HINSTANCE module) {
  for (FunctionLibraryRec* l = FunctionLibraryFirst(); l != nullptr; l = l->next)
    if (l->module == module) return l;
  return nullptr;
}

int Register() {
  Registration r;
  if (*ArgText(0) == 0) return kMsgNumberNeeded;
  r.path = MacroTextSlotNew(ArgText(0));
  if (r.path == nullptr) return kMsgNoMemory;
  PathObj file{};
  if (PathFromText(&file, r.path) != 0 || !PathFindFile(&file)) return kMsgNoLibrary;
  r.load = LoadLibrary(file.text);
  if (r.load < kLoadFailedBelow) return kMsgNoLibrary;
  // The library the DLL already is; its use count rises only with a
  // registration that is made, so that the last unregistration unloads it.
  FunctionLibraryRec* library = LibraryOfModule(r.load);
  const bool known = library != nullptr;

  if (*ArgText(1) == 0) return kMsgNumberNeeded;
  r.procedure = MacroTextSlotNew(ArgText(1));
  if (r.procedure == nullptr) return kMsgNoMemory;
  const FARPROC procedure = GetProcAddress(r.load, r.procedure);
  if (procedure == nullptr) return kMsgNoProcedure;

  if (*ArgText(2) == 0) return kMsgNumberNeeded;
  r.name = MacroTextSlotCopy(ArgText(2));
  if (r.name == nullptr) return kMsgNoMemory;
  StrCaseMap(r.name, kCaseUpper);
  char key[kEntryKeySize];
  AddinEntryKey(r.name, key);
  char owner[sizeof file.text];
  std::memcpy(owner, file.text, sizeof owner);
  uint32_t kind = 0;
  if (AddinEntryFind(AddinEntryDictionary(kDictFunctions), owner, sizeof owner, key, &kind) != nullptr)
    return kMsgRegistered;

  if (library == nullptr) {
    uint16_t id = 0;
    if (AddinRecordCreate(file.text, &id, 1) > 2) return kMsgNumberNeeded;
    library = FunctionLibraryAdd(file.text, id, 1);
    if (library == nullptr) {
      AddinUnload(id, 0);
      return kMsgNoMemory;
    }
    // The library keeps the DLL loaded from now on.
    library->module = LoadLibrary(file.text);
  }

  const int count = MacroArgPresent(4) ? MacroArgInteger(4) : 0;
  r.types = MacroTextSlotNew(ArgText(5));
  r.description = MacroTextSlotNew(ArgText(3));
  if (r.types == nullptr || r.description == nullptr) return kMsgNoMemory;
  if (count < 0 || static_cast<int>(std::strlen(r.types)) != count) return kMsgTypeCount;

  // The type string: the result's letter (argument 3) and one letter per
  // argument.
  char typeString[2 * 256 + 1];
  const size_t d = std::strlen(r.description), t = std::strlen(r.types);
  if (d + t >= sizeof typeString) return kMsgNoMemory;
  std::memcpy(typeString, r.description, d);
  std::memcpy(typeString + d, r.types, t + 1);
  const char* kept = FunctionLibraryTextKeep(library, typeString);
  if (kept == nullptr) return kMsgNoMemory;
  AddinEntryHead* entry = nullptr;
  if (!AddinEntryRegister(r.name, reinterpret_cast<const void*>(procedure), static_cast<uint16_t>(count), nullptr,
                          library->id, kept, kTypeLibraryRoutine, kRegisteredFlags, &entry)) {
    FunctionLibraryTextDrop(library, kept);
    return kMsgNumberNeeded;
  }
  if (known) ++library->useCount;
  return 0;
}

int Unregister() {
  NameDict* functions = AddinEntryDictionary(kDictFunctions);
  if (functions == nullptr || *ArgText(0) == 0) return kMsgNumberNeeded;
  char name[kEntryKeySize * 2];
  std::strncpy(name, ArgText(0), sizeof name - 1);
  name[sizeof name - 1] = 0;
  StrCaseMap(name, kCaseUpper);
  char key[kEntryKeySize];
  AddinEntryKey(name, key);
  char anyOwner[kAddinPathSize] = "";
  uint32_t kind = 0;
  AddinEntryHead* entry = AddinEntryFind(functions, anyOwner, sizeof anyOwner, key, &kind);
  if (entry == nullptr || entry->type != kTypeLibraryRoutine) return kMsgNotRegistered;
  FunctionLibraryRec* library = nullptr;
  for (FunctionLibraryRec* l = FunctionLibraryFirst(); l != nullptr; l = l->next) {
    const AddinRecord* owner = AddinFindById(l->id);
    if (owner != nullptr && owner->sequence == entry->owner) library = l;
  }
  if (library == nullptr) return kMsgNotRegistered;
  const void* typeString = entry->context;
  if (library->useCount > 0) {
    --library->useCount;
    AddinEntryUnregister(entry, kTypeLibraryRoutine);
    FunctionLibraryTextDrop(library, typeString);
  } else {
    // The last @function of the library: the add-in goes, its entries with it.
    AddinUnload(library->id, 0);
  }
  return 0;
}

}  // namespace

int FunctionRegisterCommand() { return Register(); }
int FunctionUnregisterCommand() { return Unregister(); }

int MacroKwFunctionRegister() { return FunctionRegisterCommand(); }
int MacroKwFunctionUnregister() { return FunctionUnregisterCommand(); }
