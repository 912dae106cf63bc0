// Add-in entries: registration in the driver record's two name
// dictionaries, look-up by name, the written form, and calls.
#include "addinentry.h"

#include <cstring>
#include <vector>

#include "addinhost.h"
#include "addinmgr.h"
#include "celladdr.h"
#include "hostmodule.h"
#include "mbcs.h"
#include "msgnum.h"
#include "namedict.h"
#include "ritext.h"
#include "shell.h"
#include "slots.h"
#include "valstack.h"

namespace {

// The dictionary's two counters: entries registered, entries to drop when an
// add-in goes away.
struct Counters {
  // Pointers into the driver record, so that a change made through them is a change of the record
  // itself.
  uint16_t* registered;
  uint16_t* toDrop;
};
// Anything that is not kDictCommands counts as the function dictionary, here and in
// dictionarySlot, so the two stay in step.
Counters countersOf(int dictionary) {
  AddinDriverRecord* d = AddinDriver();
  if (dictionary == kDictCommands) return {&d->commandCount, &d->hostCommandCount};
  return {&d->functionCount, &d->hostFunctionCount};
}

// A reference, because both insertion and release have to replace the pointer in the driver
// record.
void*& dictionarySlot(int dictionary) {
  AddinDriverRecord* d = AddinDriver();
  return dictionary == kDictCommands ? d->commandDictionary : d->functionDictionary;
}

const char* nameOf(const char* name) {
  // A name may be given as a text number in place of a pointer, as Windows does with resource
  // names. Values below 65536 are taken as numbers: 5614 is looked up as text 5614, and 0 means no
  // name.
  if (reinterpret_cast<uintptr_t>(name) < 65536) {
    const uint16_t id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    return id != 0 ? TextById(id) : nullptr;
  }
  return name;
}

// Changes the letters a to z only, independent of the locale, so keys compare equal whatever the
// language settings are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Copies at most `max` bytes of whole characters of the text, upper-cased.
size_t copyUpper(char* out, const char* text, size_t length, size_t max) {
  size_t n = 0;
  while (n < length && text[n] != '\0') {
    // A lead byte counts as a pair only when its second byte really follows within the length; a
    // lone one at the end is copied as a single byte.
    const size_t w = IsLeadByte(static_cast<uint8_t>(text[n])) && n + 1 < length && text[n + 1] != '\0' ? 2 : 1;
    // Stops before a character that would not fit whole: with max 15 and 14 bytes written, a
    // double-byte character is left out and the result is 14 bytes long.
    if (n + w > max) break;
    if (w == 1) {
      out[n] = upper(text[n]);
    } else {
      // Both bytes are copied unchanged, because the second one can have the value of a small
      // letter, and upper-casing it would make another character.
      out[n] = text[n];
      out[n + 1] = text[n + 1];
    }
    n += w;
  }
  out[n] = '\0';
  return n;
}

// The name part of a path without directory and extension, upper-cased.
void modulePart(const char* path, char* out, size_t size) {
  if (size == 0) return;
  const char* start = path != nullptr ? path : "";
  for (const char* p = start; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
  // The first dot after the last separator ends the name, so C:\TOOLS\solve.dll gives SOLVE and
  // a.b.c gives A. A null path gives an empty name.
  const char* dot = std::strchr(start, '.');
  const size_t length = dot != nullptr ? size_t(dot - start) : std::strlen(start);
  copyUpper(out, start, length, size - 1);
}

// Add-ins with neither flag are passed over by a search without a module name; they can be reached
// only by naming them.
bool searchable(const AddinRecord* r) { return (r->flags & (kAddinInterface | kAddinHostModule)) != 0; }

// Reads n bytes of both texts without looking for a terminator, so the caller has to check the
// lengths first.
bool noCaseEqual(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// A new item of the dictionary with the key; null when it is there already
// or memory ran out.
AddinEntryHead* insertItem(int dictionary, const char* key, uint16_t sequence) {
  NameDict* d = static_cast<NameDict*>(dictionarySlot(dictionary));
  void* data = nullptr;
  const int made = NameInsert(&d, key, static_cast<int16_t>(sequence), sizeof(AddinEntryHead), &data);
  // The insertion gets the address of the pointer and may change it, so the driver record is
  // updated before the result is tested, even if no item was made.
  dictionarySlot(dictionary) = d;
  if (made != 1 || data == nullptr) return nullptr;
  auto* e = static_cast<AddinEntryHead*>(data);
  // Zeroed so that fields the registration does not fill are null. The call functions rely on it:
  // a null routine tells them that the tool must be attached first.
  std::memset(static_cast<void*>(e), 0, sizeof *e);
  Counters c = countersOf(dictionary);
  ++*c.registered;
  ++*c.toDrop;
  return e;
}

uint32_t classFlags(uint16_t type, uint32_t flags) {
  // Commands keep their flags as given. For functions the kind bits are replaced by a class: kind
  // 1 becomes kEntryClassKind1, kind 2 sets no class bit, and any other kind becomes
  // kEntryClassOther. The remaining bits pass through.
  if (type == kEntryModuleCommand || type == kEntryInterfaceCommand) return flags;
  const uint32_t kind = flags & kEntryKindMask;
  const uint32_t cls = kind == 1 ? kEntryClassKind1 : kind == 2 ? 0 : kEntryClassOther;
  return cls | (flags & ~kEntryKindMask);
}

const uint16_t* copyKinds(const uint16_t* kinds, uint16_t count) {
  if (kinds == nullptr || count == 0) return nullptr;
  // The entry gets its own copy, two bytes for each argument, so the add-in's array need not
  // outlive the registration. AddinEntryDrop frees it with the size worked out from argumentCount.
  // Null also stands for failed memory.
  auto* block = static_cast<uint16_t*>(MemAlloc(static_cast<uint16_t>(count * 2)));
  if (block != nullptr) std::memcpy(block, kinds, size_t(count) * 2);
  return block;
}

// Fills a new entry's fields from the registration.
void fillEntry(AddinEntryHead* e, const char* key, uint16_t count, const uint16_t* kinds, uint16_t type,
               uint32_t flags, const AddinRecord* owner) {
  e->type = type;
  e->classFlags = classFlags(type, flags);
  if (owner != nullptr && (owner->flags & kAddinHidden)) e->classFlags |= kEntryHiddenOwner;
  e->argumentCount = static_cast<uint8_t>(count);
  // argumentCount is the least a call must bring. With kEntryVariable the upper bound is
  // kEntryVariableMax; otherwise both are equal, so a count of 2 means exactly 2.
  e->maximumArguments = (flags & kEntryVariable) ? kEntryVariableMax : static_cast<uint8_t>(count);
  e->argumentKinds = copyKinds(kinds, count);
  e->owner = owner != nullptr ? owner->sequence : 0;
  // Copies the full key size, so `key` has to be a buffer of kEntryKeySize bytes and not just a
  // short string.
  std::memcpy(e->name, key, kEntryKeySize);
}

bool anyEntries(int dictionary) { return dictionarySlot(dictionary) != nullptr && *countersOf(dictionary).registered > 0; }

// The entry the parse names (module restricts the search).
AddinEntryHead* findNamed(int dictionary, char* module, size_t size, const char* name) {
  uint32_t kind = 0;
  return AddinEntryFind(AddinEntryDictionary(dictionary), module, size, name, &kind);
}

// After a routine ran: its arguments gone and one value left.
void balance(int before, int count) {
  // Example: depth 5 before the call and 2 arguments give an expected depth of 4. If the routine
  // leaves 6 values, the two below the top go and its result stays on top; if it leaves 3, one ERR
  // is pushed in place of the missing result.
  const int expected = before - count + 1;
  if (VsDepth() > expected) VsDropBelowTop(VsDepth() - expected);
  while (VsDepth() < expected) VsPushErr();
}

// The entry of a built-in tool registered under the name text.
AddinEntryHead* toolEntry(int dictionary, uint16_t nameText) {
  const char* name = TextById(nameText);
  if (name == nullptr) return nullptr;
  char key[kEntryKeySize];
  AddinEntryKey(name, key);
  // The empty module name makes the search cover all searchable add-ins; the owner's name that
  // comes back in it is not used.
  char file[kAddinPathSize] = "";
  return findNamed(dictionary, file, sizeof file, key);
}

void functionThunk(uint16_t nameText, int count) {
  AddinEntryHead* e = toolEntry(kDictFunctions, nameText);
  // A result other than 0 means that no routine was run, so the arguments have not been consumed
  // and are replaced here by one ERR value.
  if (e == nullptr || AddinFunctionCall(e, count) != 0) VsDropManyPushErr(count);
}

int commandThunk(uint16_t nameText, int count) {
  AddinEntryHead* e = toolEntry(kDictCommands, nameText);
  if (e == nullptr) {
    VsDropMany(count);
    return AddinStatusMessage(kAddinToolMissing);
  }
  return AddinCommandCall(count, e);
}

// The interface library's run entry, null while the library is not loaded.
RatdRunFn driverRun(int ordinal) {
  DllOps* ops = AddinDriverTable();
  // Ordinals count from 1 while the table counts from 0: ordinal 1 is entry[0], and ordinal
  // `count` is the last valid one.
  if (ops == nullptr || ops->module == 0 || ordinal < 1 || ordinal > ops->count) return nullptr;
  return reinterpret_cast<RatdRunFn>(ops->entry[ordinal - 1]);
}

}  // namespace

NameDict* AddinEntryDictionary(int dictionary) { return static_cast<NameDict*>(dictionarySlot(dictionary)); }

void AddinEntriesRelease() {
  for (int dictionary : {kDictFunctions, kDictCommands}) {
    if (auto* d = static_cast<NameDict*>(dictionarySlot(dictionary))) NameDictRelease(d);
    // The slot and both counters are cleared together with the dictionary, because anyEntries
    // reads the pointer and the counter to decide whether a search is worthwhile.
    dictionarySlot(dictionary) = nullptr;
    Counters c = countersOf(dictionary);
    *c.registered = 0;
    *c.toDrop = 0;
  }
}

int AddinEntryDictionaryOf(uint16_t type) {
  // Every type except the two command types belongs to the function dictionary. Registration,
  // completion and dropping all choose by this rule, so an entry's type must not cross from one
  // group to the other.
  return type == kEntryModuleCommand || type == kEntryInterfaceCommand ? kDictCommands : kDictFunctions;
}

void AddinEntryKey(const char* name, char out[kEntryKeySize]) {
  // Names are cut to kEntryKeySize - 1 bytes, so two names that differ only beyond that point have
  // the same key. A null name gives an empty key.
  copyUpper(out, name != nullptr ? name : "", kEntryKeySize, kEntryKeySize - 1);
}

// Looks the key up under each add-in's sequence number, in the order of the driver's list.
// `fileName` works both ways: a module name in it restricts the search, and an empty buffer
// receives the module name of the add-in that owns the entry found.
AddinEntryHead* AddinEntryFind(NameDict* dictionary, char* fileName, size_t size, const char* key, uint32_t* kind) {
  if (dictionary == nullptr || key == nullptr) return nullptr;
  AddinEntryHead* found = nullptr;
  const bool named = fileName != nullptr && fileName[0] != '\0';
  for (AddinRecord* r = AddinDriver()->head; r != nullptr && found == nullptr; r = r->next) {
    if (named) {
      char have[kAddinPathSize];
      // Both sides are reduced to the bare upper-cased name, so directory, extension and case make
      // no difference to the match.
      modulePart(r->fileName, have, sizeof have);
      char want[kAddinPathSize];
      modulePart(fileName, want, sizeof want);
      if (std::strcmp(have, want) != 0) continue;
      if (kind != nullptr) *kind = r->flags & (kAddinInterface | kAddinHostModule);
    } else if (!searchable(r)) {
      continue;
    }
    found = static_cast<AddinEntryHead*>(NameLookup(dictionary, key, static_cast<int16_t>(r->sequence)));
    // The first add-in with the wanted name settles the search, even if it has no such entry; a
    // later one of the same name is not tried.
    if (named) break;
    if (found != nullptr && fileName != nullptr && size > 0) modulePart(r->fileName, fileName, size);
  }
  // A search without a module name does not set `kind`, so a caller that started it at 0 learns of
  // a hit as 1. The caller has to set it to 0 beforehand.
  if (found != nullptr && kind != nullptr && *kind == 0) *kind = 1;
  return found;
}

namespace {

// A new entry of the type's dictionary under the name's key; null for a
// missing name or owner, a name another add-in holds, or no memory.
AddinEntryHead* entryNew(const char* text, AddinRecord* owner, uint16_t count, const uint16_t* kinds, uint16_t type,
                         uint32_t flags) {
  if (text == nullptr || *text == '\0' || owner == nullptr) return nullptr;
  const int dictionary = AddinEntryDictionaryOf(type);
  char key[kEntryKeySize];
  AddinEntryKey(text, key);
  // Searched without a module, so the name has to be free among all searchable add-ins and not
  // merely within the owner.
  if (findNamed(dictionary, nullptr, 0, key) != nullptr) return nullptr;
  AddinEntryHead* e = insertItem(dictionary, key, owner->sequence);
  if (e != nullptr) fillEntry(e, key, count, kinds, type, flags, owner);
  return e;
}

}  // namespace

int AddinRegisterCommand(const char* name, uint16_t count, ToolDescriptor* tool, const uint16_t* kinds,
                         uint16_t type, uint32_t flags, void** slot) {
  if (slot == nullptr) return 0;
  // The slot serves both ways: it brings the owner's record and takes the new entry back. It has
  // to be read before it is cleared, and a failed registration leaves it null.
  AddinRecord* owner = static_cast<AddinRecord*>(*slot);
  *slot = nullptr;
  AddinEntryHead* e = entryNew(nameOf(name), owner, count, kinds, type, flags);
  if (e == nullptr) return 0;
  // Only the tool is noted and the routine stays null, so the tool is attached when the command is
  // first called.
  e->tool = tool;
  *slot = e;
  return 1;
}

int AddinEntryRegister(const char* name, const void* routine, uint16_t count, const uint16_t* kinds,
                       uint16_t owner, const void* context, uint16_t type, uint32_t flags, AddinEntryHead** out) {
  if (out != nullptr) *out = nullptr;
  // An unknown owner comes out of the look-up as null, which entryNew refuses, so no separate test
  // is needed.
  AddinEntryHead* e = entryNew(nameOf(name), AddinFindById(owner), count, kinds, type, flags);
  if (e == nullptr) return 0;
  e->routine = routine;
  e->context = context;
  if (out != nullptr) *out = e;
  return 1;
}

// Gives an entry that is already registered its routine, context and owner. Argument count and
// kinds stay as they were registered. Answers 0 without a change when the owner, the name or the
// entry is not found.
int AddinEntryComplete(const char* name, const void* routine, uint16_t owner, const void* context, uint16_t type,
                       AddinEntryHead** out) {
  if (out != nullptr) *out = nullptr;
  AddinRecord* record = AddinFindById(owner);
  const char* text = nameOf(name);
  if (record == nullptr || text == nullptr || *text == '\0') return 0;
  char key[kEntryKeySize];
  AddinEntryKey(text, key);
  AddinEntryHead* e = findNamed(AddinEntryDictionaryOf(type), nullptr, 0, key);
  if (e == nullptr) return 0;
  // The entry was found in the dictionary that belongs to this type, so the new type cannot move
  // it to the other group, and AddinEntryDrop will still look in the right dictionary.
  e->type = type;
  e->routine = routine;
  e->context = context;
  e->owner = record->sequence;
  // The hidden mark is worked out afresh from the present owner, while the other class flags are
  // kept.
  e->classFlags = (e->classFlags & ~kEntryHiddenOwner) | ((record->flags & kAddinHidden) ? kEntryHiddenOwner : 0);
  std::memcpy(e->name, key, kEntryKeySize);
  if (out != nullptr) *out = e;
  return 1;
}

int AddinEntryUnregister(AddinEntryHead* entry, uint16_t type) {
  if (entry == nullptr) return 0;
  NameDict* d = AddinEntryDictionary(AddinEntryDictionaryOf(type));
  if (d == nullptr) return 0;
  // Only an item of the dictionary is dropped, never a stray address.
  for (void* data = NameFirstItem(d, entry->name, 0); data != nullptr; data = NameItemNext(data)) {
    // Compared by address, because entries of different add-ins can stand under the same key.
    if (data == entry) {
      AddinEntryDrop(entry);
      return 1;
    }
  }
  return 0;
}

int AddinEntryDrop(AddinEntryHead* entry) {
  if (entry == nullptr) return 0;
  const int dictionary = AddinEntryDictionaryOf(entry->type);
  // The kinds block is freed first: the entry is the dictionary item's own memory and must not be
  // read once the item is removed.
  if (entry->argumentKinds != nullptr) {
    MemFree(const_cast<uint16_t*>(entry->argumentKinds), static_cast<uint16_t>(entry->argumentCount * 2));
    entry->argumentKinds = nullptr;
  }
  NameItemRemove(AddinEntryDictionary(dictionary), entry);
  Counters c = countersOf(dictionary);
  // The counters are unsigned, so the test keeps them from wrapping from 0 to 65535.
  if (*c.registered > 0) --*c.registered;
  if (*c.toDrop > 0) --*c.toDrop;
  return 0;
}

void AddinEntriesDropOwner(int dictionary, uint16_t sequence) {
  NameDict* d = AddinEntryDictionary(dictionary);
  if (d == nullptr) return;
  // The callback is a plain function pointer and its lambda can capture nothing, so it finds the
  // list through this static pointer.
  static std::vector<AddinEntryHead*>* found;
  // The entries are collected first and dropped afterwards, since dropping them during the
  // enumeration would take items away from under the walk.
  std::vector<AddinEntryHead*> items;
  found = &items;
  NameEnumerate(d, static_cast<int16_t>(sequence), [](void* data) -> int {
    found->push_back(static_cast<AddinEntryHead*>(data));
    return 0;
  });
  // The vector ends with this call, so the static pointer must not keep its address.
  found = nullptr;
  for (AddinEntryHead* e : items) AddinEntryDrop(e);
}

// Reads an optional module name between the two qualifier texts and then the name itself. The
// cursor moves only on success; on failure the caller's position is unchanged, though `module` and
// `name` may have been overwritten.
int AddinFunctionNameParse(const char** cursor, int allowMinus, char module[kEntryKeySize],
                           char name[kEntryKeySize]) {
  if (cursor == nullptr || *cursor == nullptr) return 0;
  const char* p = *cursor;
  module[0] = '\0';
  name[0] = '\0';
  const char* open = TextById(kMsgQualifierOpen);
  const char* close = TextById(kMsgQualifierClose);
  const size_t openLength = open != nullptr ? std::strlen(open) : 0;
  // The length test has to come first, as noCaseEqual would otherwise read past the end of a short
  // text.
  if (openLength > 0 && std::strlen(p) >= openLength && noCaseEqual(p, open, openLength)) {
    p += openLength;
    const char* end = close != nullptr && *close ? std::strstr(p, close) : nullptr;
    if (end == nullptr) return 0;
    const size_t n = size_t(end - p);
    // An empty or overlong module name is refused rather than cut, so that it cannot match another
    // add-in by accident. The name below is held to the same rule.
    if (n == 0 || n > kEntryNameMax) return 0;
    copyUpper(module, p, n, kEntryNameMax);
    p = end + std::strlen(close);
  }
  const char* start = p;
  for (;;) {
    const uint8_t c = static_cast<uint8_t>(*p);
    if (c == 0 || c == ' ') break;
    // For a minus sign allowMinus alone decides. From A-B a function name is read as A, leaving
    // the minus to the formula, while a command name is read as A-B.
    if (c == '-' ? !allowMinus : IsNameDelimiter(c) != 0) break;
    // Double-byte characters are stepped over whole, so their second byte is not taken for a
    // delimiter.
    p += IsLeadByte(c) && p[1] != '\0' ? 2 : 1;
  }
  const size_t n = size_t(p - start);
  if (n == 0 || n > kEntryNameMax) return 0;
  copyUpper(name, start, n, kEntryNameMax);
  *cursor = p;
  return 1;
}

// Writes a function's name in its full form into a new block. The result is the block's exact
// length and there is no terminating zero, so the caller, who now owns the block, must keep that
// number. SUMX with arguments and no module gives 6 bytes: @SUMX(.
int AddinFunctionNameText(const char** cursor, uint8_t* flags, uint16_t* count, char** text) {
  if (text != nullptr) *text = nullptr;
  if (!anyEntries(kDictFunctions) || cursor == nullptr || text == nullptr) return 0;
  const char* p = *cursor;
  char module[kAddinPathSize];
  char name[kEntryKeySize];
  if (!AddinFunctionNameParse(&p, 0, module, name)) return 0;
  // If the text named no module, the search fills in the owner's, so the written form is qualified
  // even when the typed one was not.
  AddinEntryHead* e = findNamed(kDictFunctions, module, sizeof module, name);
  if (e == nullptr) return 0;
  if (flags != nullptr) *flags = static_cast<uint8_t>(*flags | (e->classFlags & kEntryCompileBits));
  if (count != nullptr) *count = e->argumentCount;
  const char* open = TextById(kMsgQualifierOpen);
  const char* close = TextById(kMsgQualifierClose);
  const bool qualified = !(e->classFlags & kEntryHiddenOwner) && module[0] != '\0';
  // The parenthesis is written when the function can take arguments or the text has one at this
  // point. The cursor stops in front of the typed one and does not consume it.
  const bool paren = e->maximumArguments > 0 || *p == '(';
  size_t length = 1 + std::strlen(name) + (paren ? 1 : 0);
  if (qualified) length += std::strlen(open != nullptr ? open : "") + std::strlen(module) +
                           std::strlen(close != nullptr ? close : "");
  char* block = static_cast<char*>(MemAlloc(static_cast<uint16_t>(length)));
  if (block == nullptr) return 0;
  size_t at = 0;
  auto put = [&](const char* s) {
    const size_t n = s != nullptr ? std::strlen(s) : 0;
    std::memcpy(block + at, s, n);
    at += n;
  };
  put("@");
  if (qualified) {
    put(open);
    put(module);
    put(close);
  }
  put(name);
  if (paren) put("(");
  *text = block;
  *cursor = p;
  return static_cast<int>(length);
}

void AddinFunctionEvalByName(const char* cursor, int count) {
  const char* p = cursor;
  char module[kAddinPathSize];
  char name[kEntryKeySize];
  AddinEntryHead* e = nullptr;
  if (anyEntries(kDictFunctions) && AddinFunctionNameParse(&p, 0, module, name))
    e = findNamed(kDictFunctions, module, sizeof module, name);
  // An unreadable name, an unknown function and a call that could not be made all end alike: the
  // arguments go and one ERR value takes their place.
  if (e == nullptr || AddinFunctionCall(e, count) != 0) VsDropManyPushErr(count);
}

AddinEntryHead* AddinCommandFind(const char* name) {
  if (name == nullptr || !anyEntries(kDictCommands)) return nullptr;
  const char* p = name;
  char module[kAddinPathSize];
  char key[kEntryKeySize];
  // Minus signs are allowed here because a command name is not part of a formula.
  if (!AddinFunctionNameParse(&p, 1, module, key)) return nullptr;
  return findNamed(kDictCommands, module, sizeof module, key);
}

// Answers 0 when the routine was run and 1 when nothing was run; in the second case the caller has
// to replace the arguments itself.
int AddinFunctionCall(AddinEntryHead* entry, int count) {
  // Fewer arguments than registered are refused, and so is a count larger than the stack, which
  // would make the routine use values that are not there.
  if (entry == nullptr || count < entry->argumentCount || count > VsDepth()) return 1;
  if (entry->routine == nullptr) {
    // Attaching is expected to fill in the routine of this same entry, which is why the field is
    // tested again right after it.
    AddinAttach(static_cast<ToolDescriptor*>(entry->tool), ProgramDirText);
    if (entry->routine == nullptr) return 1;
  }
  // Taken after the attaching, so that balance measures the routine's own effect on the stack and
  // nothing else.
  const int before = VsDepth();
  switch (entry->type) {
    case kEntryModuleFunction:
      HostModuleCall(reinterpret_cast<AddinEntry>(const_cast<void*>(entry->routine)), static_cast<uint16_t>(count),
                     static_cast<HostModuleRec*>(const_cast<void*>(entry->context)));
      break;
    case kEntryLibraryRoutine:
      AddinTypedCall(entry, count);
      // Returns without passing through balance, which serves the module functions alone.
      return 0;
    case kEntryInterfaceFunction: {
      auto run = driverRun(kRatdAtFunctionRun);
      if (run == nullptr) return 1;
      // The library settles the value stack itself and leaves the result.
      run(entry->routine, static_cast<uint16_t>(count), const_cast<void*>(entry->context), AddinDriver());
      return 0;
    }
    default:
      return 1;
  }
  balance(before, count);
  return 0;
}

int AddinCommandCall(int count, AddinEntryHead* entry) {
  // Unlike AddinFunctionCall, this one removes the arguments itself when it cannot run the
  // command, so its callers must not drop them again.
  if (entry == nullptr) {
    VsDropMany(count);
    return AddinStatusMessage(kAddinToolMissing);
  }
  if (entry->routine == nullptr) {
    auto* tool = static_cast<ToolDescriptor*>(entry->tool);
    // A tool that failed earlier is given another try when a command asks for it; a function call
    // does not reset that state.
    if (tool != nullptr && tool->state == kToolFailed) tool->state = kToolNeverTried;
    const int r = tool != nullptr ? AddinAttach(tool, ProgramDirText) : kAddinToolMissing;
    // Attach results up to 2 are not errors in themselves, but without a routine the command still
    // cannot run and is reported as a missing tool.
    if (r > 2 || entry->routine == nullptr) {
      VsDropMany(count);
      return AddinStatusMessage(r > 2 ? r : kAddinToolMissing);
    }
  }
  int answer = 0;
  if (entry->type == kEntryModuleCommand) {
    // With 6 values before the call and 2 arguments, 4 must remain. If the module leaves 5, one is
    // dropped; if it has already gone down to 4, nothing is done.
    const int before = VsDepth();
    answer = HostModuleCall(reinterpret_cast<AddinEntry>(const_cast<void*>(entry->routine)),
                            static_cast<uint16_t>(count), static_cast<HostModuleRec*>(const_cast<void*>(entry->context)));
    // A command leaves nothing of its arguments.
    if (VsDepth() > before - count) VsDropMany(VsDepth() - (before - count));
  } else {
    auto run = driverRun(kRatdMacRun);
    if (run == nullptr) {
      VsDropMany(count);
      answer = msg::kLibraryMissing;
    } else {
      answer = run(entry->routine, static_cast<uint16_t>(count), const_cast<void*>(entry->context), AddinDriver());
    }
  }
  // The answer of either kind of command passes through the status message, and so does a missing
  // library.
  return AddinStatusMessage(answer);
}

void AddinSolverFunction(int count) { functionThunk(12288, count); }

void AddinVersionFunction(int index, int count) {
  // Text numbers of the function names, by index. The gap after 5614 is the place of the second
  // slot, which AddinSolverFunction serves with text 12288.
  static const uint16_t kTexts[6] = {5614, 5616, 5617, 5618, 5619, 5620};
  if (index < 0 || index > 5) {
    VsDropManyPushErr(count);
    return;
  }
  functionThunk(kTexts[index], count);
}

int AddinVersionCommand(uint16_t keyword, int count) {
  // The keyword itself is the number of the text that holds the command's name, so it is passed on
  // unchanged. Outside 3904 to 3918 the arguments are dropped and 0 is returned without a message.
  if (keyword < 3904 || keyword > 3918) {
    VsDropMany(count);
    return 0;
  }
  return commandThunk(keyword, count);
}

int AddinRoutingCommand(uint16_t keyword, int count) {
  // The same scheme as for the version commands, with the two keywords 3948 and 3949.
  if (keyword != 3948 && keyword != 3949) {
    VsDropMany(count);
    return 0;
  }
  return commandThunk(keyword, count);
}

// The fixed slots follow the names of their codes (texts 5614 to 5620):
// the Version Manager registers every one of them but the second, which is
// the Solver's.
void AddinSlotFunction1(int n) { AddinVersionFunction(0, n); }
void AddinSlotFunction2(int n) { AddinSolverFunction(n); }
// From here on the index is the slot number less 2, because slot 2 takes no index: slot 3 uses
// index 1, text 5616, and slot 7 uses index 5, text 5620.
void AddinSlotFunction3(int n) { AddinVersionFunction(1, n); }
void AddinSlotFunction4(int n) { AddinVersionFunction(2, n); }
void AddinSlotFunction5(int n) { AddinVersionFunction(3, n); }
void AddinSlotFunction6(int n) { AddinVersionFunction(4, n); }
void AddinSlotFunction7(int n) { AddinVersionFunction(5, n); }

// Extended code 279 is the evaluator's one slot that no tool fills: it
// answers NA, whatever it is given.
void AddinCallForward(int count) {
  // The arguments go first, so exactly one value is left in their place, as after any other
  // function.
  VsDropMany(count);
  VsPushNa();
}
