// The host environment record, the host-service table and the service gate.
#include "hostgate.h"

#include <cstdio>
#include <cstring>

#include <win/kernel.h>

#include "addinhost.h"
#include "addinmgr.h"
#include "command.h"
#include "error.h"
#include "hostmodule.h"
#include "macro.h"
#include "msgnum.h"
#include "shell.h"

#include "hs_command.h"
#include "addinentry.h"
#include "addinprop.h"
#include "argref.h"
#include "cellwrite.h"
#include "rangedesc.h"
#include "sheetname.h"
#include "nameitem.h"
#include "openfile.h"
#include "view.h"
#include "hs_addin.h"
#include "hs_engine.h"
#include "hs_formula.h"
#include "hs_refs.h"
#include "hs_file.h"
#include "hs_interface.h"
#include "hs_core.h"
#include "hs_mbcs.h"
#include "hs_view.h"
#include "hs_mem.h"
#include "hs_shell.h"
#include "mbcs.h"
#include "ritext.h"
#include "slots.h"
#include "undo.h"
#include "valstack.h"
#include "viewkeys.h"

namespace {

// Slots that stay null, and the indirect services.
struct Range {
  // Both ends belong to the range, so a single slot is written with the same number twice, as in
  // {469, 469}.
  uint16_t first, last;
};
// Numbers here are refused by HostServiceRegister, through HostSlotIsNull. With {599, 601} in the
// table, 600 is refused while 598 and 602 are not. HostSlotSet does not consult this table.
constexpr Range kNullSlots[] = {{0, 0},     {469, 469}, {565, 565},   {599, 601},   {704, 706}, {826, 826},
                                {849, 851}, {918, 918}, {1129, 1150}, {1158, 1175}};
// For these numbers g_slots holds the address of an element of g_variables rather than a routine.
// The gaps matter: 395 and 397 are indirect, but 396 is an ordinary slot.
constexpr Range kIndirectSlots[] = {{21, 21}, {101, 101}, {104, 109}, {340, 341}, {391, 395}, {397, 404}};

// N is deduced from the argument, so one function serves both tables though their lengths differ.
template <size_t N>
bool inRanges(const Range (&ranges)[N], uint16_t n) {
  for (const Range& r : ranges)
    if (n >= r.first && n <= r.last) return true;
  return false;
}

// The host's service variables: an indirect slot holds the address of one.
HostServiceRoutine g_variables[kHostServiceSlots];
// A slot holds null for no service, the address of a routine, or the address of an element of
// g_variables. dispatch tells the last two apart with isVariable, and the environment record gives
// out the address of this array, so it has to stay in one place.
const void* g_slots[kHostServiceSlots];
bool g_filled = false;

// The gate's own segment words, set at hand-out.
uint16_t g_dataSeg = 0;
// Zero means that no hand-out has taken place yet; HostServiceGate then treats every caller as
// being on the program's own stack.
uint16_t g_stackSeg = 0;

// Tells by address alone whether a slot's value points into g_variables. The value may just as
// well be a routine's address, so nothing may be read through it before this test has passed.
bool isVariable(const void* p) {
  auto* v = static_cast<const HostServiceRoutine*>(p);
  return v >= g_variables && v < g_variables + kHostServiceSlots;
}

// Declared ahead because dispatch fills the table on first use, while the body needs the service
// wrappers defined further down.
void fill();

// The one environment record of the program. HostEnvHandOut gives its address away, and a later
// hand-out writes its driver into this same record.
HostEnvRecord g_env;
bool g_envBuilt = false;

void failCall() { SetError(static_cast<int16_t>(msg::kLibraryMissing)); }

// Finds the routine for a service number and runs it on the packed argument words. Negative
// numbers go to the special entry, 0 and numbers past the table have no service, and the rest are
// looked up in g_slots. A number without a routine sets the library-missing error and answers 0,
// so the answer alone does not tell failure from a service that returned 0.
HostResult dispatch(int16_t n, uint16_t count, const uint16_t* words) {
  fill();
  const void* slot;
  if (n < 0) {
    // This entry holds the address of the special entry, not its routine, hence the second read
    // below. A routine put in by HostSlotSet with a negative number is therefore seen at the next
    // call.
    auto* at = static_cast<const void* const*>(HostEnv()->entry[kEnvSpecialEntryAt]);
    slot = at != nullptr ? *at : nullptr;
  } else if (n == 0 || n >= kHostServiceSlots) {
    slot = nullptr;
  } else {
    slot = g_slots[n];
  }
  // An indirect slot is followed one step further, at the time of the call, so a changed variable
  // takes effect at once. A variable that was not set yields null and ends in the failure below.
  if (slot != nullptr && isVariable(slot)) slot = reinterpret_cast<const void*>(*static_cast<const HostServiceRoutine*>(slot));
  if (slot == nullptr) {
    failCall();
    return 0;
  }
  // The argument order turns round here: the gate takes count before words, a routine takes words
  // before count.
  return reinterpret_cast<HostServiceRoutine>(const_cast<void*>(slot))(words, count);
}

// The frame a service takes while its caller's module runs on a stack of
// its own; left in every case, also when the call unwinds.
struct ServiceFrame {
  // Create this only after CallGateFramePush has succeeded, since its destructor pops a frame
  // unconditionally. It also puts back the stack top noted on entry, because calls back into the
  // module during the service may have moved it.
  AddinModuleRecord* module;
  uint16_t top;
  ~ServiceFrame() {
    module->stackTop = top;
    CallGateFramePop();
  }
};

// Carries the macro's result from HostRunMacroComplete to HostRunMacroWait, which reads it once
// the main loop has returned.
uint32_t g_completion = 0;
uint16_t g_waitCount = 0;

int dllBindAsNamed(DllOps* ops, const char* name) { return DllBindAsNamed(ops, name); }

// A library with more ordinals than an operations record holds (the
// compatibility library's 373) is bound into a table of its own form, told
// apart by its count.
bool isLargeTable(const void* table) {
  // Both table forms have to begin with a 16-bit count, as it is read before the form is known.
  // The caller must have set it before binding, and it must still be the same at unbinding, or the
  // table would be handled in the wrong form.
  uint16_t count = 0;
  std::memcpy(&count, table, sizeof count);
  return count > kDllOpsMax;
}
// Binds all or nothing: either the entries up to the count hold routines and the module is
// recorded, or the library is released again and the entries are null.
int bindLarge(CompatLibraryTable* table, const char* name) {
  // Only a bare module name is taken. A path is refused because the name is appended to the
  // program directory below, and the length limit keeps the result within the buffer.
  if (name == nullptr || std::strchr(name, '\\') != nullptr || std::strchr(name, '/') != nullptr ||
      std::strlen(name) > kModuleNameMax)
    return msg::kLibraryMissing;
  char path[kDirText + 16];
  // No separator is put between the two parts, so ProgramDirText must end in its own backslash:
  // "C:\APP\" and "TOOLS" give "C:\APP\TOOLS.DLL".
  std::snprintf(path, sizeof path, "%s%s.DLL", ProgramDirText, name);
  const HINSTANCE module = LoadLibrary(path);
  // LoadLibrary reports failure by a value below 32, not only by zero; such a value is an error
  // code and must not be passed to FreeLibrary.
  if (module < 32) return msg::kLibraryMissing;
  // The count comes from the caller's table, so it is capped at the number of entries the record
  // really has.
  const int count = table->count < kCompatTableEntries ? table->count : kCompatTableEntries;
  for (int i = 0; i < count; ++i) {
    // Export ordinals start at 1 and the entries at 0, so entries[0] receives ordinal 1 and
    // entries[372] ordinal 373.
    table->entries[i] = reinterpret_cast<const void*>(GetProcAddress(module, MAKEINTRESOURCE(i + 1)));
    if (table->entries[i] == nullptr) {
      FreeLibrary(module);
      // The entries bound before the missing one point into the library just released, so the
      // whole array is cleared.
      for (const void*& e : table->entries) e = nullptr;
      return msg::kLibraryMissing;
    }
  }
  // Recorded last, so that a failed bind leaves no handle here for dllUnbind to free a second
  // time.
  table->module = module;
  return 0;
}
int dllBindByName(void* table, const char* name, uint16_t, uint16_t) {
  // This test has to come first, because isLargeTable reads the count through the pointer.
  if (table == nullptr) return msg::kLibraryMissing;
  if (isLargeTable(table)) return bindLarge(static_cast<CompatLibraryTable*>(table), name);
  return DllBindByName(static_cast<DllOps*>(table), name);
}
// Undoes dllBindByName for either form of table. No table counts as success, and a large table may
// be unbound twice: the first call zeroes the module, so the second frees nothing.
int dllUnbind(void* table) {
  if (table == nullptr) return 0;
  if (!isLargeTable(table)) return DllUnbind(static_cast<DllOps*>(table));
  auto* t = static_cast<CompatLibraryTable*>(table);
  if (t->module >= 32) FreeLibrary(t->module);
  t->module = 0;
  for (const void*& e : t->entries) e = nullptr;
  return 0;
}
// The tag is accepted because callers pass it, but the allocation depends on the size alone.
// memFreeOk ignores it likewise.
void* memAlloc(uint16_t tag, uint16_t size) {
  (void)tag;
  return MemAlloc(size);
}
int memFreeOk(void* p, uint16_t tag, uint16_t size) {
  (void)tag;
  return MemFreeOk(p, size);
}

// Handle slots for callers that hand blocks on by slot number (the data
// retriever makes each of its items current in slot 3 before it reads it;
// the interface library keeps slot 1 across an @function's run). Blocks do
// not move here, so a slot holds the block's own address.
void* slotAlloc(uint16_t flags, uint16_t size, uint16_t slot) {
  return SlotAlloc(static_cast<uint8_t>(flags), size, slot);
}
void* slotPtrSet(void* p, uint16_t slot) {
  // A slot number outside the table answers null and stores nothing, so a null answer for a
  // non-null block means that the block was not kept.
  if (slot >= kSlotCount) return nullptr;
  SlotTableAddress()[slot] = p;
  return p;
}
void* slotPtrRead(uint16_t slot) { return slot < kSlotCount ? SlotTableAddress()[slot] : nullptr; }

// The services the add-in interface library calls, in the forms it calls them.
uint16_t textFileLoad(const char* name, void** out) {
  TextTable* table = nullptr;
  const int r = TextFileLoadSeparate(name, &table);
  // On failure the caller gets null, which textByIdIn and textFileFree accept, so it may go on to
  // them without a test of its own.
  if (out != nullptr) *out = r == 0 ? table : nullptr;
  return static_cast<uint16_t>(r);
}
const char* textByIdIn(const void* table, uint16_t n) {
  return table != nullptr ? TextByIdIn(static_cast<const TextTable*>(table), n) : nullptr;
}
void textFileFree(void* table) {
  if (table != nullptr) TextFileFree(static_cast<TextTable*>(table));
}
int16_t messageText(int16_t n, char* buffer, uint16_t size) {
  if (buffer == nullptr || size == 0) return 0;
  return static_cast<int16_t>(MessageText(n, buffer, size));
}
int16_t strCompareNoCase(const char* a, const char* b) {
  // A missing text compares as an empty one.
  return static_cast<int16_t>(StrCompareNoCase(a != nullptr ? a : "", b != nullptr ? b : ""));
}
char* strCaseMap(char* text, uint16_t mode) { return text != nullptr ? StrCaseMap(text, mode) : text; }
// The list record of a list is its head, with its tail beside it.
int16_t listInsert(ListNode* node, ListNode** list, int16_t position) {
  // list points at two adjacent pointers: list[0] is the head and list[1] the tail, and both are
  // handed on so that an insertion at either end can update them.
  return static_cast<int16_t>(list != nullptr ? ListInsert(node, position, &list[0], &list[1]) : 0);
}
// Success is a 1 in both 16-bit halves of the answer (0x10001); 0 means that there was no list or
// nothing was unlinked.
uint32_t listUnlink(ListNode* node, ListNode** list) {
  if (list == nullptr || ListUnlink(node, &list[0], &list[1]) == 0) return 0;
  return 0x10001;
}
int memFree(void* p, uint16_t size) { return MemFree(p, size); }
// The value stack as the interface library's runs use it: a registered
// routine's arguments lie on it and its result is left there.
uint16_t vsDepth() { return static_cast<uint16_t>(VsDepth()); }
// Asked for more than there is, it empties the stack: with a depth of 3, a request for 5 drops 3.
void vsDropMany(uint16_t n) { VsDropMany(n <= VsDepth() ? n : VsDepth()); }
void vsDropOne() {
  if (VsDepth() > 0) VsDropOne();
}
void vsPushErr() { VsPushErr(); }
void vsPushNa() { VsPushNa(); }
void vsPushFloat10(const long double* v) {
  // A missing number still pushes one value, an ERR, so the stack depth the caller counts on stays
  // right. vsPushStringRef does the same.
  if (v != nullptr) VsPushFloat10(v);
  else VsPushErr();
}
void vsPushStringRef(const char* s) {
  if (s != nullptr) VsPushStringRef(s);
  else VsPushErr();
}
// An add-in's argument getters copy an argument to the top and pop it.
void vsDupNthKeepOrigin(uint16_t n) {
  // n counts from 0: with three values on the stack, 0 to 2 are valid and 3 pushes nothing. A
  // caller that pops afterwards has to have checked the depth itself.
  if (n < VsDepth()) VsDupNthKeepOrigin(n);
}
uint16_t vsTopType() { return VsDepth() > 0 ? VsTopType() : 0; }
void vsPopFloat10(long double* out) {
  // The value is popped into a local first, so a null out still takes it off the stack, and an
  // empty stack gives the caller 0 rather than leaving out unwritten.
  long double v = 0;
  if (VsDepth() > 0) VsPopFloat10(&v);
  if (out != nullptr) *out = v;
}
uint32_t vsPopLong() { return VsDepth() > 0 ? static_cast<uint32_t>(VsPopLong()) : 0; }
uint16_t vsPopShort() { return VsDepth() > 0 ? static_cast<uint16_t>(VsPopShort()) : 0; }
char* vsPopString() { return VsDepth() > 0 ? VsPopString() : nullptr; }
// Range arguments: popped, asked whether they can serve as a range,
// converted and released; a cell read by value gives its origin.
void* vsPopRange() { return VsDepth() > 0 && (VsTopType() & kVsRange) != 0 ? VsPopRange() : nullptr; }
// Turns any non-zero answer into exactly 1, and a missing record into 0.
uint16_t refIsUsable(const void* record) { return record != nullptr && RefIsUsable(record) != 0 ? 1 : 0; }
uint16_t valueTag(const void* record) { return ValueTag(record); }
uint16_t argRangeDescFlags(const void* record, RangeDesc* out, uint16_t flags) {
  if (record == nullptr || out == nullptr) return kMsgNotRange;
  return static_cast<uint16_t>(ArgRangeDescFlags(record, out, flags));
}
// (flag, reference): 1 adds a use, 0 drops one.
void refRetain(uint16_t flag, void* record) { RefRetain(record, flag); }
RangeDesc* makeRangeDesc(RangeDesc* d, CellAddr start, CellAddr end) {
  return d != nullptr ? MakeRangeDesc(d, start, end) : nullptr;
}
// The name that covers exactly start..end in the file of the start sheet;
// its item is a reference value of its own.
NameItemData* rangeNameForRange(CellAddr start, CellAddr end) { return RangeNameForRange(0, start, end); }
// What range handles of the interface library need: names made for plain
// ranges and found again, values followed, files told by their sheets.
const void* refDeref(const void* record) { return record != nullptr ? RefDeref(record) : nullptr; }
const char* refNameText(const void* record) { return record != nullptr ? RefNameText(record) : nullptr; }
// All bits set stands for no address, since 0 could be taken for a real one. argRangeEnd answers
// the same way.
CellAddr argRangeStart(const void* record) { return record != nullptr ? ArgRangeStart(record) : 0xFFFFFFFFu; }
CellAddr argRangeEnd(const void* record) { return record != nullptr ? ArgRangeEnd(record) : 0xFFFFFFFFu; }
int16_t fileBySheet(uint16_t sheet) { return FileBySheet(sheet); }
int16_t currentFile() { return CurrentFile(); }
int16_t fileNameText(int16_t id, uint16_t part, uint16_t brackets, char* out, uint16_t size) {
  return out != nullptr ? static_cast<int16_t>(FileNameText(id, part, brackets, out, size)) : 0;
}
void tempNameMake(char* out) {
  if (out != nullptr) TempNameMake(out);
}
// (file, out reference, end, start, name): the name stands for the box.
uint16_t rangeRefMakeAddrsIn(int16_t file, NameItemData** out, CellAddr end, CellAddr start, const char* name) {
  if (out == nullptr || name == nullptr) return msg::kOutOfMemory;
  RangeDesc d{};
  // The service receives the end before the start, while MakeRangeDesc takes the start first; the
  // swap happens here.
  MakeRangeDesc(&d, start, end);
  return static_cast<uint16_t>(RangeRefMake(out, &d, file, name));
}
uint16_t rangeNameFind(const char* name, int16_t file, NameItemData** out) {
  // Cleared before the search, so a name that is not found leaves no old pointer with the caller.
  if (out != nullptr) *out = nullptr;
  return name != nullptr && out != nullptr && RangeNameFind(name, file, out) != 0 ? 1 : 0;
}
// (value, text, flags, reference): the whole text read as a reference on
// the current sheet.
uint16_t addinTextToValue(RangeDesc* value, const char* text, uint16_t flags, void** reference) {
  // The caller's reference is set to null before anything can fail, so an early return for a
  // missing argument leaves no old pointer there.
  if (reference != nullptr) *reference = nullptr;
  if (value == nullptr || text == nullptr || reference == nullptr) return kMsgNotRange;
  const char* cursor = text;
  const int r = TextToValue(value, &cursor, CurrentSheet(), reference, flags);
  if (r != 0) return static_cast<uint16_t>(r);
  // TextToValue moves the cursor past what it understood. Anything left over means that the text
  // is more than a reference, so the use taken by the reading is dropped and the pointer cleared
  // before the refusal.
  if (*cursor != '\0') {
    if (*reference != nullptr) RefRetain(*reference, 0);
    *reference = nullptr;
    return kMsgNotRange;
  }
  return 0;
}
}  // namespace

// A range text of the commands read into its range; the reference the
// reading took is given up again.
int AddinTextToValue(const char* text, int sheet, RangeDesc* out) {
  // The arguments are checked before any reading. In contrast to addinTextToValue, the sheet is
  // given by the caller and no reference is handed back.
  if (text == nullptr || out == nullptr) return kMsgNotRangeOrName;
  RangeDesc d{};
  void* reference = nullptr;
  const char* cursor = text;
  int r = TextToValue(&d, &cursor, sheet, &reference, 0);
  if (r == 0 && *cursor != '\0') r = kMsgNotRangeOrName;
  // The reading may point reference at d itself, which is a local and holds no use to drop. Any
  // other reference is turned into a range if all went well so far, and released whether or not
  // that worked.
  if (reference != nullptr && reference != &d) {
    if (r == 0 && ArgToRange(reference, &d, kArgLoadNames) != 0) r = kMsgNotRangeOrName;
    RefRetain(reference, 0);
  }
  // Written only on success, so after a failure the caller's range is as it was.
  if (r == 0) *out = d;
  return r;
}

namespace {

uint16_t zeroTwoWords(uint16_t, uint16_t) { return 0; }
uint16_t zeroNone() { return 0; }

// Fills the service table once, on first use. The functions that change slots call this before
// they write; otherwise a later first fill would overwrite what they stored.
void fill() {
  if (g_filled) return;
  g_filled = true;
  // Starts at 1, so slot 0 stays null. The indirect slots get the addresses of their variables
  // here, while the variables themselves remain null until HostServiceRegister or a holder of
  // HostServiceVariable sets them.
  for (uint16_t n = 1; n < kHostServiceSlots; ++n)
    if (HostSlotIsIndirect(n)) g_slots[n] = &g_variables[n];
  const HostServiceRow services[] = {
      {hs::kDllUnbind, HostService<&dllUnbind>},
      {hs::kDllBindAsNamed, HostService<&dllBindAsNamed>},
      {255, HostService<&HostDataSegGet>},
      {256, HostService<&HostStackSegGet>},
      {320, HostService<&HostStackLimitGet>},
      {hs::kEventInfoWord, HostService<&EventInfoWord>},
      {hs::kHookDispatcherSet, HostService<&HookDispatcherSet>},
      {hs::kHookBitsOr, HostService<&HookBitsOr>},
      {hs::kHookBitsSet, HostService<&HookBitsSet>},
      {hs::kHookBitsClear, HostService<&HookBitsClear>},
      {hs::kUndoTypeHandlerSet, HostService<&UndoTypeHandlerSet>},
      {kHsMemAlloc, HostService<&memAlloc>},
      {kHsMemFreeOk, HostService<&memFreeOk>},
      {kHsMemFree, HostService<&memFree>},
      {kHsSlotAlloc, HostService<&slotAlloc>},
      {kHsSlotPtrSet, HostService<&slotPtrSet>},
      {kHsSlotPtrRead, HostService<&slotPtrRead>},
      {kHsSlotPtrGet, HostService<&slotPtrRead>},
      {hs::kDllBindByName, HostService<&dllBindByName>},
      {hs::kTextByIdIn, HostService<&textByIdIn>},
      {hs::kTextFileLoadSeparate, HostService<&textFileLoad>},
      {hs::kTextFileFree, HostService<&textFileFree>},
      {hs::kMessageText, HostService<&messageText>},
      {hs::kShowErrorCode, HostService<&ShowErrorCode>},
      {hs::kShowErrorWithText, HostService<&ShowErrorWithText>},
      {kHsStrCaseMap, HostService<&strCaseMap>},
      {kHsStrCompareNoCase, HostService<&strCompareNoCase>},
      {kHsListUnlink, HostService<&listUnlink>},
      {kHsListInsert, HostService<&listInsert>},
      {hs::kModeIndicatorSet, HostService<&ModeIndicatorSet>},
      {hs::kAddinReturnToReady, HostService<&AddinReturnToReady>},
      {hs::kVsDepth, HostService<&vsDepth>},
      {hs::kVsDropMany, HostService<&vsDropMany>},
      {hs::kVsDropOne, HostService<&vsDropOne>},
      {hs::kVsPushErr, HostService<&vsPushErr>},
      {hs::kVsPushNa, HostService<&vsPushNa>},
      {hs::kVsPushFloat10, HostService<&vsPushFloat10>},
      {hs::kVsPushStringRef, HostService<&vsPushStringRef>},
      {hs::kVsDupNthKeepOrigin, HostService<&vsDupNthKeepOrigin>},
      {hs::kVsTopType, HostService<&vsTopType>},
      {hs::kVsPopFloat10, HostService<&vsPopFloat10>},
      {hs::kVsPopLong, HostService<&vsPopLong>},
      {hs::kVsPopShort, HostService<&vsPopShort>},
      {hs::kVsPopString, HostService<&vsPopString>},
      {hs::kVsPopRange, HostService<&vsPopRange>},
      {hs::kVsTopOrigin, HostService<&VsTopOrigin>},
      {hs::kRefIsUsable, HostService<&refIsUsable>},
      {hs::kValueTag, HostService<&valueTag>},
      {hs::kArgRangeDescFlags, HostService<&argRangeDescFlags>},
      {hs::kRefRetain, HostService<&refRetain>},
      {hs::kMakeRangeDesc, HostService<&makeRangeDesc>},
      {hs::kRangeNameForRange, HostService<&rangeNameForRange>},
      {hs::kRefDeref, HostService<&refDeref>},
      {hs::kRefNameText, HostService<&refNameText>},
      {hs::kArgRangeStart, HostService<&argRangeStart>},
      {hs::kArgRangeEnd, HostService<&argRangeEnd>},
      {hs::kFileBySheet, HostService<&fileBySheet>},
      {hs::kCurrentFile, HostService<&currentFile>},
      {hs::kFileNameText, HostService<&fileNameText>},
      {hs::kTempNameMake, HostService<&tempNameMake>},
      {hs::kRangeRefMakeAddrsIn, HostService<&rangeRefMakeAddrsIn>},
      {hs::kRangeNameFind, HostService<&rangeNameFind>},
      {hs::kAddinTextToValue, HostService<&addinTextToValue>},
      // The add-in manager's services.
      {173, HostService<&zeroTwoWords>},
      {174, HostService<&zeroTwoWords>},
      {177, HostService<&AddinRunFlag8>},
      {179, HostService<&zeroNone>},
      {214, HostService<&AddinAttachByName>},
      {277, HostService<&AddinRecordDropById>},
      {370, HostService<&AddinDirGet>},
      {371, HostService<&AddinDirSet>},
      {468, HostService<&AddinFindByName>},
      {1051, HostService<&zeroNone>},
      {1084, HostService<&ToolInvokeByName>},
      {1085, HostService<&AddinUnregister>},
      {1199, HostService<&AddinLoadByName>},
      {hs::kAddinEntryRegister, HostService<&AddinEntryRegister>},
      {hs::kAddinEntryUnregister, HostService<&AddinEntryUnregister>},
      {hs::kAddinEntryComplete, HostService<&AddinEntryComplete>},
      {hs::kAddinRegisterCommand, HostService<&AddinRegisterCommand>},
      {hs::kPropertyDispatch, HostService<&PropertyService>},
      {1200, HostService<&AddinRunInit>},
  };
  // Rows are written straight into the slots. A row must therefore not carry an indirect number:
  // it would replace the variable's address, and later registrations under that number would have
  // no effect.
  for (const HostServiceRow& s : services) g_slots[s.number] = reinterpret_cast<const void*>(s.routine);
}

void buildEnv() {
  if (g_envBuilt) return;
  g_envBuilt = true;
  // The entries are untyped addresses, so whoever calls one must know its signature; nothing
  // checks it.
  auto at = [](int k, auto f) { g_env.entry[k] = reinterpret_cast<const void*>(f); };
  at(kEnvRunMacroWait, &HostRunMacroWait);
  at(kEnvCallFarEntry, &CallFarEntry);
  at(kEnvHookRemove, &HostHookRemove);
  at(kEnvYield, &HostYield);
  at(kEnvExitToCaller, &HostExitToCaller);
  at(kEnvModuleEnd, &HostModuleEnd);
  at(kEnvModuleListHead, &HostModuleListHead);
  at(kEnvModuleFind, &HostModuleFind);
  at(kEnvVersionText, &HostVersionText);
  at(kEnvHookAdd, &HostHookAdd);
  at(kEnvModuleEntryRegister, &HostModuleEntryRegister);
  at(kEnvModuleUndoRecord, &HostModuleUndoRecord);
  at(kEnvHooksDrop, &HostHooksDrop);
  at(kEnvServiceDirect, &HostServiceDirect);
  at(kEnvServiceGate, &HostServiceGate);
  at(kEnvErrorTextSet, &HostErrorTextSet);
  at(kEnvModuleAppend, &HostModuleAppend);
  at(kEnvModuleRemove, &HostModuleRemove);
  at(kEnvHookDispatch, &AddinHookDispatch);
  at(kEnvFrameDepth, &HostFrameDepth);
  at(kEnvFrameCurrent, &HostFrameCurrent);
  at(kEnvModuleNotify, &HostModuleNotify);
  at(kEnvStackEnter, &HostStackEnter);
  at(kEnvStackLeave, &HostStackLeave);
  at(kEnvSlotSet, &HostSlotSet);
  at(kEnvSlotGet, &HostSlotGet);
  using RaiseFn = int (*)(uint16_t, const void*);
  using RaiseAfterFn = int (*)(uint16_t, int, const void*);
  // The cast names one exact signature, because the lambda's generic parameter could not choose
  // between overloads of the same name.
  at(kEnvRaiseEvent, static_cast<RaiseFn>(&RaiseEvent));
  at(kEnvRaiseEventAfter, static_cast<RaiseAfterFn>(&RaiseEventAfter));
  // Points into the record itself, which is why g_env must not be copied: in a copy this entry
  // would still lead to the original's special entry.
  g_env.entry[kEnvSpecialEntryAt] = &g_env.entry[kEnvSpecialEntry];
  g_env.entry[kEnvServiceTable] = g_slots;
}

}  // namespace

// Numbers past the table count as null too, so callers can use this as their upper bound check.
bool HostSlotIsNull(uint16_t n) { return n >= kHostServiceSlots || inRanges(kNullSlots, n); }
bool HostSlotIsIndirect(uint16_t n) { return n < kHostServiceSlots && inRanges(kIndirectSlots, n); }

HostEnvRecord* HostEnv() {
  buildEnv();
  // Refreshed at each call, because the list's first module can change. Code that holds on to the
  // record sees the head as it was at the latest call of HostEnv.
  g_env.moduleListHead = HostModuleListHead();
  return &g_env;
}

// Puts the environment record and the driver's record in touch with each other and publishes the
// segment words. Its calls through the gate also fill the service table, so the driver receives it
// ready for use.
void HostEnvHandOut(AddinDriverRecord* driver) {
  HostEnvRecord* env = HostEnv();
  if (driver != nullptr) driver->environment = env;
  env->entry[kEnvDriverRecord] = driver;
  env->driverRecord = driver;
  // Before the segment words are set the gate takes the plain path.
  const auto data = static_cast<uint16_t>(HostServiceGate(255, 0, nullptr));
  const auto stack = static_cast<uint16_t>(HostServiceGate(256, 0, nullptr));
  // The data segment goes into the low word and the stack segment into the high one: 0x1234 and
  // 0x5678 become 0x56781234.
  env->entry[kEnvSegments] = reinterpret_cast<const void*>(uintptr_t{data} | uintptr_t{stack} << 16);
  // Stored only after both words have been fetched, since a non-zero g_stackSeg is what lets the
  // gate treat a module's stack as foreign.
  g_dataSeg = data;
  g_stackSeg = stack;
  env->stackLimit = static_cast<uint16_t>(HostServiceGate(320, 0, nullptr));
}

// Runs the service without the stack comparison and the extra frame of HostServiceGate.
HostResult HostServiceDirect(int16_t n, uint16_t count, const uint16_t* words) { return dispatch(n, count, words); }

HostResult HostServiceGate(int16_t n, uint16_t count, const uint16_t* words) {
  AddinModuleRecord* current = CallGateCurrentModule();
  // All four conditions are needed: the program's segment is known, a module is current, it has a
  // stack segment of its own recorded, and that differs from the program's. A module sharing the
  // program's stack takes the plain path.
  const bool foreign = g_stackSeg != 0 && current != nullptr && current->stackSeg != 0 && current->stackSeg != g_stackSeg;
  if (!foreign) return dispatch(n, count, words);
  // The service runs on the program's side of the frame stack; a call back
  // into the same module meanwhile continues below the suspended frame.
  if (CallGateFramePush() != 0) {
    // The service is not run in this case. The message number is both set as the error and
    // returned.
    SetError(static_cast<int16_t>(msg::kCallsTooDeep));
    return msg::kCallsTooDeep;
  }
  ServiceFrame frame{current, current->stackTop};
  return dispatch(n, count, words);
}

// Replaces what a slot holds without regard to the null or indirect ranges. On an indirect slot
// this overwrites the variable's address, not the variable; HostServiceRegister is the way to
// change the variable.
const void* HostSlotSet(int16_t n, const void* routine) {
  fill();
  if (n < 0) {
    HostEnv()->entry[kEnvSpecialEntry] = routine;
    return routine;
  }
  if (n == 0 || n >= kHostServiceSlots) return nullptr;
  g_slots[n] = routine;
  return routine;
}

// Answers the raw content, which for an indirect slot is the address of its variable. Because of
// that, a value read here can be put back unchanged with HostSlotSet.
const void* HostSlotGet(int16_t n) {
  fill();
  if (n < 0) return HostEnv()->entry[kEnvSpecialEntry];
  if (n >= kHostServiceSlots) return nullptr;
  return g_slots[n];
}

HostServiceRoutine* HostServiceVariable(uint16_t n) { return HostSlotIsIndirect(n) ? &g_variables[n] : nullptr; }

// Answers 0 when the routine was stored and 1 when the number is refused. Number 105 is indirect,
// so the routine goes into its variable and the slot stays as it is; 600 is a null slot and is
// refused.
int HostServiceRegister(uint16_t number, HostServiceRoutine routine) {
  fill();
  if (number == 0 || HostSlotIsNull(number)) return 1;
  if (HostSlotIsIndirect(number)) {
    g_variables[number] = routine;
  } else {
    g_slots[number] = reinterpret_cast<const void*>(routine);
  }
  return 0;
}

// The caller must keep the module returned through previous and pass it to HostStackLeave, which
// makes it current again.
void HostStackEnter(AddinModuleRecord** previous, AddinModuleRecord* record) {
  AddinModuleRecord* was = CallGateCurrentSet(record);
  if (previous != nullptr) *previous = was;
  if (CallGateFramePush() != 0) SetError(static_cast<int16_t>(msg::kCallsTooDeep));
}

void HostStackLeave(AddinModuleRecord* previous, AddinModuleRecord* record, uint16_t offset) {
  if (record != nullptr) record->stackTop = offset;
  if (CallGateCurrentModule() != nullptr) CallGateCurrentSet(previous);
  CallGateFramePop();
}

// The outermost frame is not counted: with three frames on the gate the answer is 2.
uint16_t HostFrameDepth() { return static_cast<uint16_t>(CallGateDepth() - 1); }

AddinModuleRecord* HostFrameCurrent() {
  // Makes sure that there is a frame before the current module is asked for.
  if (CallGateDepth() == 0) CallGateFramePush();
  return CallGateCurrentModule();
}

uint16_t HostYield() {
  AddinModuleRecord* current = CallGateCurrentModule();
  // A module whose reason is set gets 1 at once, without a turn of the loop.
  if (current != nullptr && current->reason != 0) return 1;
  uint16_t top = 0;
  if (current != nullptr) {
    // Saved because other code runs inside YieldLoop and may call into this module, moving its
    // stack top.
    top = current->stackTop;
    // Any value but 0xFFFF marks the module suspended.
    current->callable = static_cast<int16_t>(CallGateDepth());
  }
  YieldLoop(0, 1);
  if (current != nullptr) {
    // -1 is 0xFFFF in 16 bits, the mark of a module that is not suspended.
    current->callable = -1;
    current->stackTop = top;
  }
  return 0;
}

// Leaves by an exception, so the frames in between are unwound and a ServiceFrame among them
// restores its module. With no frame there is nothing to leave and it returns normally, so callers
// need a valid path after it.
void HostExitToCaller(uint32_t value) {
  if (CallGateDepth() == 0) return;
  throw CallGateExit{value};
}

uint16_t HostModuleEnd() {
  // Ends the module only from the outermost frame. Deeper down nothing is unloaded, and the
  // non-zero answer is the number of frames above the first.
  if (CallGateDepth() != 1) return static_cast<uint16_t>(CallGateDepth() - 1);
  AddinModuleRecord* current = CallGateCurrentModule();
  for (HostModuleRec* m = HostModuleListHead(); m != nullptr; m = m->next) {
    // The current module is recognised by the address of the frame record embedded in its list
    // entry.
    if (&m->frame != current) continue;
    // The id is copied first because m is not to be touched after the unload; the break keeps the
    // loop from reading m->next for the same reason.
    const uint16_t id = m->id;
    HostModuleUnload(id, 1);
    AddinRecordDropById(id);
    break;
  }
  HostExitToCaller(0);
  return 0;
}

uint16_t HostErrorTextSet(const char* text) {
  char* buffer = HostModuleErrorText();
  // A null text clears the message instead of leaving the previous one.
  if (text == nullptr) text = "";
  const size_t n = strnlen(text, kHookMessageBuffer);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return kModuleOwnText;
}

uint32_t HostRunMacroWait(HostMacroWaitRequest* request) {
  if (request == nullptr || request->macroRequest == nullptr) return 0;
  uint32_t result = 0;
  for (;;) {
    const int a = MacroRequestStart(request->macroRequest, &HostRunMacroComplete);
    if (a > 0 || (a < 0 && g_waitCount == 0)) return 0;
    ++g_waitCount;
    RequestTask4();
    MainLoop();
    --g_waitCount;
    if (g_waitCount == 0) {
      result = g_completion;
      break;
    }
    --g_waitCount;
  }
  return result;
}

uint16_t HostRunMacroComplete(uint32_t value) {
  // Asks the main loop in which HostRunMacroWait is waiting to end; the value stored next is what
  // the wait then returns.
  LoopExitRequest();
  g_completion = value;
  return 0;
}

const char* HostVersionText() { return "5.01.00"; }

uint16_t HostDataSegGet() { return kHostDataSeg; }
uint16_t HostStackSegGet() { return kHostStackSeg; }
uint16_t HostStackLimitGet() { return kHostStackLimit; }
