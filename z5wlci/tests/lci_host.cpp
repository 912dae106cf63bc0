/*
 * Plays the program that the driver runs in. HostReset builds one TestHost with the environment
 * entries, callback slots and texts; the driver then calls back through those entries, and
 * HostGate turns a service number into one of the small routines here. The routines keep their
 * state in the current TestHost, and many add a line to its log, which tests read with HostLogOf.
 * Counters for tables, blocks, registrations and stack entries go up on acquiring and down on
 * releasing, so a test can check that they balance.
 */
#include "lci_host.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Owned here and replaced as a whole by HostReset, so a reference or pointer taken from Host()
// before a reset must not be used after it.
TestHost* g_host = nullptr;

std::string text(const char* s) { return s != nullptr ? s : "(null)"; }

// Changes the text in place and logs it first, so the log shows the text as it was before the
// mapping. Null is logged as "(null)" and returned.
char* caseMap(char* s, uint16_t mode) {
  Host().log.push_back("28 " + text(s) + " " + std::to_string(mode));
  for (char* p = s; p != nullptr && *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return s;
}
int16_t compareNoCase(const char* a, const char* b) {
  const int c = strcasecmp(a != nullptr ? a : "", b != nullptr ? b : "");
  return static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0);
}
uint16_t modeIndicator(uint16_t n) {
  Host().log.push_back("mode " + std::to_string(n));
  return 0;
}
void returnToReady() { Host().log.push_back("ready"); }
// The table is the map that textFileLoad handed out. The text returned belongs to the map and
// lasts until its entry or the host goes; an unknown number gives null.
const char* textByIdIn(const void* table, uint16_t n) {
  auto* texts = static_cast<const std::map<uint16_t, std::string>*>(table);
  if (texts == nullptr) return nullptr;
  auto it = texts->find(n);
  return it != texts->end() ? it->second.c_str() : nullptr;
}
// Knows a single file name, compared without regard to case; any other name, null or the
// textsMissing switch answers 2 and leaves *out untouched. Only a successful load is counted, so a
// caller must not free after a failure.
uint16_t textFileLoad(const char* name, void** out) {
  Host().log.push_back("489 " + text(name));
  if (Host().textsMissing || name == nullptr || strcasecmp(name, "ZKVADDIN.RI") != 0) return 2;
  *out = &Host().texts;
  ++Host().textTables;
  return 0;
}
void textFileFree(void*) { --Host().textTables; }
int16_t showErrorCode(int16_t code, const char* t, uint16_t length) {
  Host().log.push_back("656 " + std::to_string(code) + " " + text(t) + " " + std::to_string(length));
  return 0;
}
int16_t showErrorWithText(uint16_t message, const char* t, uint16_t length) {
  Host().log.push_back("659 " + std::to_string(message) + " " + text(t) + " " + std::to_string(length));
  return 0;
}
// Cuts to the buffer and always terminates: "Out of memory" with size 8 gives "Out of " and
// answers 7. Size 0 is turned away first, since size - 1 would wrap to a huge length. The cast
// lets numbers above 32767, which arrive as negative, find their text.
int16_t messageText(int16_t n, char* buffer, uint16_t size) {
  auto it = Host().messages.find(static_cast<uint16_t>(n));
  if (it == Host().messages.end() || size == 0) return 0;
  const size_t len = std::min<size_t>(it->second.size(), size - 1u);
  std::memcpy(buffer, it->second.data(), len);
  buffer[len] = '\0';
  return static_cast<int16_t>(len);
}
// Laid over the list ends the caller passes by address, so the caller must keep its head and tail
// pointers next to each other in this order.
struct ListRecord {
  AddinRecord* head;
  AddinRecord* tail;
};
// Repairs both neighbours, or the list's end where there is no neighbour, and then clears the
// node's links so that it can be inserted again. The node itself is not freed; that stays with the
// caller.
uint32_t listUnlink(AddinRecord* node, ListRecord* list) {
  if (node == nullptr) return 0;
  if (node->previous != nullptr) node->previous->next = node->next;
  else list->head = node->next;
  if (node->next != nullptr) node->next->previous = node->previous;
  else list->tail = node->previous;
  node->next = node->previous = nullptr;
  return 0x10001;
}
// Supports position 0 only, which puts the node at the head; any other position changes nothing
// and answers 0. The add-in inserted last is therefore the first one met when walking the list.
int16_t listInsert(AddinRecord* node, ListRecord* list, int16_t position) {
  if (node == nullptr || position != 0) return 0;
  node->previous = nullptr;
  node->next = list->head;
  if (list->head != nullptr) list->head->previous = node;
  else list->tail = node;
  list->head = node;
  return 1;
}
int unregisterAddin(AddinRecord* record) {
  Host().log.push_back("unregister " + text(record != nullptr ? record->fileName : nullptr));
  return 0;
}
void compatEntry() {}
uint16_t dllBindByName(CompatLibraryTable* table, const char* name, uint16_t, uint16_t) {
  Host().log.push_back("bind " + text(name) + " " + std::to_string(table->count));
  if (!Host().compatPresent) return 9222;
  // Each entry gets a different address, so a test can tell which entry was used. They serve as
  // marks to compare: only entry 0 is the start of a function. The loop stops at the smaller of
  // the requested count and the table's size.
  for (int i = 0; i < table->count && i < kCompatTableEntries; ++i)
    table->entries[i] = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(&compatEntry) + i);
  table->module = 77;
  return 0;
}
int16_t dllUnbind(CompatLibraryTable* table) {
  Host().log.push_back("unbind " + std::to_string(table->module));
  return 0;
}
// The value stack.
uint16_t vsDepth() { return static_cast<uint16_t>(Host().values.size()); }
// Takes at most what is there: dropping 5 from a stack of 3 leaves it empty instead of wrapping
// the size.
void vsDropMany(uint16_t n) {
  auto& v = Host().values;
  v.resize(v.size() - std::min<size_t>(n, v.size()));
}
void vsDropOne() { vsDropMany(1); }
void vsPushErr() { Host().values.push_back("ERR"); }
void vsPushNa() { Host().values.push_back("NA"); }
// Numbers are kept as text with six significant digits, so 1234567 becomes 1.23457e+06 and is
// popped as 1234570. Tests should use values that survive this.
void vsPushFloat10(const long double* v) {
  char text[64];
  std::snprintf(text, sizeof text, "%Lg", *v);
  Host().values.push_back(text);
}
void vsPushStringRef(const char* s) { Host().values.push_back("\"" + text(s) + "\""); }
// Values are kept as their texts: numbers, texts in quotes, ERR, NA,
// BLANK, RANGE (a usable range) and XRANGE (one that cannot be used).
uint16_t typeOf(const std::string& v) {
  // Texts are stored with their quotes, so a pushed text ERR is kept as "ERR" with quotes and is
  // not taken for the error value. Whatever matches none of the marks counts as a number.
  if (v == "ERR") return 0x40;
  if (v == "NA") return 0x80;
  if (v == "BLANK") return 0x20;
  if (v == "RANGE" || v == "XRANGE" || v == "RREF" || v == "NREF") return 0x08;
  if (!v.empty() && v[0] == '"') return 0x06;
  return 0x01;
}
// An empty stack gives an empty text instead of failing, which the numeric pops then read as 0.
std::string popTop() {
  auto& v = Host().values;
  if (v.empty()) return "";
  std::string top = v.back();
  v.pop_back();
  return top;
}
uint16_t vsTopType() { return Host().values.empty() ? 0 : typeOf(Host().values.back()); }
// Counts from the top: n = 0 copies the top value, n = 1 the one below it. An n at or beyond the
// depth does nothing. Pushing an element of the same vector is allowed even when the vector has to
// grow.
void vsDupNth(uint16_t n) {
  auto& v = Host().values;
  if (n < v.size()) v.push_back(v[v.size() - 1 - n]);
}
void vsPopFloat10(long double* out) { *out = std::strtold(popTop().c_str(), nullptr); }
// Reads only the leading whole number, so 12.7 is popped as 12.
uint32_t vsPopLong() { return static_cast<uint32_t>(std::strtol(popTop().c_str(), nullptr, 10)); }
uint16_t vsPopShort() { return static_cast<uint16_t>(std::strtol(popTop().c_str(), nullptr, 10)); }
// Takes off the surrounding quotes and returns a new block that the caller owns. It is counted in
// blocks and must be given back through memFree or memFreeOk, which use the matching free and
// lower the count.
char* vsPopString() {
  const std::string top = popTop();
  const std::string body = top.size() >= 2 ? top.substr(1, top.size() - 2) : "";
  ++Host().blocks;
  return strdup(body.c_str());
}
// The range values: RANGE a usable plain range, XRANGE a name of a file
// that is not open, RREF a range reference that only converts, NREF a
// range name (its uses are counted).
struct FakeRef {
  const char* value;
  uint8_t kind;
  bool usable;
  bool converts;
};
// Declared ahead of its definition because valueTag and refRetain compare against its address.
extern FakeRef g_hidden;
FakeRef g_refs[] = {{"RANGE", 2, true, true}, {"XRANGE", 8, false, false}, {"RREF", 5, false, true},
                    {"NREF", 3, true, true}, {"NAME@ORIGIN", 3, true, true}};
// Compares addresses and never reads through the pointer, so any pointer may be passed. g_hidden
// is not in the table and gives null here, which is why callers test for it separately.
const FakeRef* refOf(const void* value) {
  for (const FakeRef& r : g_refs)
    if (value == &r) return &r;
  return nullptr;
}
// Returns a static entry and not a block, so nothing has to be freed; a value that is no range is
// popped all the same and gives null.
void* vsPopRange() {
  const std::string top = popTop();
  for (FakeRef& r : g_refs)
    if (top == r.value) return &r;
  return nullptr;
}
uint16_t refIsUsable(const void* value) {
  const FakeRef* r = refOf(value);
  return r != nullptr && r->usable ? 1 : 0;
}
// The hidden name is answered without a log line. A pointer to neither a table entry nor the
// hidden name is read as a record whose first byte holds the kind in its low four bits: a record
// from makeRangeDesc starts with 15 and answers 15.
uint16_t valueTag(const void* value) {
  const FakeRef* r = refOf(value);
  if (value == &g_hidden) return g_hidden.kind;
  Host().log.push_back(std::string("726 ") + (r != nullptr ? r->value : "?"));
  // Anything else is a record of the program's form: its kind first.
  return r != nullptr ? r->kind : value != nullptr ? (*static_cast<const uint8_t*>(value) & 0x0F) : 0;
}
// Answers only whether the conversion would succeed; *out is not filled, so a caller must not rely
// on its content. XRANGE, an unknown value or a null out gives 9305.
uint16_t argRangeDescFlags(const void* value, void* out, uint16_t flags) {
  const FakeRef* r = refOf(value);
  Host().log.push_back(std::string("814 ") + (r != nullptr ? r->value : "?") + " " + std::to_string(flags));
  if (r == nullptr || !r->converts || out == nullptr) return 9305;
  return 0;
}
// Flag 0 on the hidden name gives up one use, and the count stops at 0. For other values the call
// is only logged.
void refRetain(uint16_t flag, void* value) {
  const FakeRef* r = refOf(value);
  if (value == &g_hidden && flag == 0 && Host().hiddenNames > 0) --Host().hiddenNames;
  Host().log.push_back("804 " + std::to_string(flag) + " " +
                       (r != nullptr ? r->value : value == &g_hidden ? "HIDDEN" : "?"));
}
// Writes ten bytes: the kind 15, then 255, the start at offset 2 and the end at offset 6. The
// offsets are not aligned for 32-bit values, hence memcpy. The caller's buffer must hold all ten.
void* makeRangeDesc(void* d, uint32_t start, uint32_t end) {
  Host().log.push_back("722 " + std::to_string(start) + " " + std::to_string(end));
  uint8_t* b = static_cast<uint8_t*>(d);
  b[0] = 15;
  b[1] = 255;
  std::memcpy(b + 2, &start, 4);
  std::memcpy(b + 6, &end, 4);
  return d;
}
// Entry 4 is NAME@ORIGIN, given for any range while nameAtOrigin is set; the addresses matter only
// for the log.
void* rangeNameForRange(uint32_t start, uint32_t end) {
  Host().log.push_back("810 " + std::to_string(start) + " " + std::to_string(end));
  return Host().nameAtOrigin ? &g_refs[4] : nullptr;
}
uint32_t vsTopOrigin() { return Host().origin; }
// Range handles: plain ranges get the hidden names the test program makes,
// which are found again by name; named values answer their names.
FakeRef g_hidden = {"HIDDEN", 6, true, true};
const void* refDeref(const void* value) { return value; }
// Each range has the same two corners, whatever value is passed. When they are handed on to a
// service that logs them, they appear in decimal: 16777216 for the start and 33554435 for the end.
uint32_t argRangeStart(const void*) { return 0x01000000u; }
uint32_t argRangeEnd(const void*) { return 0x02000003u; }
int16_t fileBySheet(uint16_t) { return 0; }
// The answer is the length after cutting to size, taken from the buffer itself, because snprintf
// would report the uncut length.
int16_t fileNameText(int16_t, uint16_t, uint16_t, char* out, uint16_t size) {
  std::snprintf(out, size, "%s", Host().fileName.c_str());
  return static_cast<int16_t>(std::strlen(out));
}
// Three characters and a terminator, so the buffer needs four bytes. The first is an unprintable
// mark, which the routines that log such names skip with name + 1; they therefore need a name that
// is neither null nor empty.
void tempNameMake(char* out) { std::strcpy(out, "\x19T1"); }
// The end address comes before the start in the parameters but after it in the log line. All
// hidden names share the one g_hidden object and only their number is counted.
uint16_t rangeRefMakeAddrsIn(int16_t, void** out, uint32_t end, uint32_t start, const char* name) {
  Host().log.push_back("527 " + std::to_string(start) + " " + std::to_string(end) + " " + text(name + 1));
  *out = &g_hidden;
  ++Host().hiddenNames;
  return 0;
}
const char* refNameText(const void* value) {
  const FakeRef* r = value == &g_hidden ? &g_hidden : refOf(value);
  return r != nullptr && r->kind != 5 ? r->value : r != nullptr ? "RREF" : nullptr;
}
// Finds by count alone: as long as one hidden name is in use, any name succeeds, and with none
// *out stays unset.
uint16_t rangeNameFind(const char* name, int16_t, void** out) {
  Host().log.push_back("805 " + text(name + 1));
  if (Host().hiddenNames == 0) return 0;
  *out = &g_hidden;
  return 1;
}
uint16_t addinTextToValue(void*, const char* t, uint16_t, void** value) {
  Host().log.push_back("720 " + text(t));
  *value = &g_refs[3];
  return 0;
}
void* memAlloc(uint16_t, uint16_t size) {
  Host().log.push_back("service 921");
  ++Host().blocks;
  return std::malloc(size);
}
// Null is turned away before the count is lowered; otherwise a harmless free of nothing would
// unbalance blocks.
void memFree(void* p, uint16_t) {
  if (p == nullptr) return;
  --Host().blocks;
  std::free(p);
}
// Answers 1 for a null pointer too, since memFree takes it without complaint.
uint32_t memFreeOk(void* p, uint16_t tag, uint16_t) {
  Host().log.push_back("service 922");
  memFree(p, tag);
  return 1;
}
// An empty std::function would throw when called, so without a routine from the test the service
// answers 0.
uint32_t testService(uint32_t value) { return Host().testService ? Host().testService(value) : 0; }

// Environment entries.
uint16_t addinGoing(uint16_t id) {
  Host().log.push_back("going " + std::to_string(id));
  return 0;
}
// Hooks of the program's events: logged, the routine kept; the node is
// the test host's own word.
uint16_t g_hookNode = 0;
// Keeps the routine so that a test can raise the event itself. There is room for one; a second
// hook replaces the first.
void* hookAdd(uint16_t group, uint16_t bits, uint16_t exclusive, uint32_t (*routine)(const void*, uint16_t), void*,
              void*, void*) {
  Host().log.push_back("hookAdd " + std::to_string(group) + " " + std::to_string(bits) + " " +
                       std::to_string(exclusive));
  Host().hookRoutine = routine;
  return &g_hookNode;
}
void* hookRemove(uint16_t bits, void* hook) {
  Host().log.push_back(std::string("hookRemove ") + std::to_string(bits) + (hook == &g_hookNode ? " node" : " other"));
  return nullptr;
}

// Numbers keep rising and are not reused after a release, so a stale number cannot match a newer
// block. The caller's block is filled in and returned, not copied.
AddinEmData* emRegister(const void*, AddinEmData* block) {
  block->environmentId = ++Host().nextEnvId;
  block->kind = 0;
  ++Host().registered;
  return block;
}
void emRelease(uint16_t id) {
  Host().log.push_back("release " + std::to_string(id));
  --Host().registered;
}
// Counts entries and remembers the deepest point. stackLeave lowers the current depth alone, so
// maxStackDepth still shows after the calls how far they nested.
void stackEnter(void** previous, void*) {
  if (previous != nullptr) *previous = nullptr;
  Host().maxStackDepth = std::max(Host().maxStackDepth, ++Host().stackDepth);
}
void stackLeave(void*, void*, uint16_t) { --Host().stackDepth; }
// Only a negative number stores the routine, and HostGate calls it for any negative service
// number. Other numbers just give the routine back.
const void* slotSet(int16_t n, const void* routine) {
  if (n < 0) Host().special = routine;
  return routine;
}
void returnToHost(uint32_t value) { Host().log.push_back("return " + std::to_string(value)); }

// Empty on purpose, one for each callback slot: tests compare their addresses to see whether a
// slot still holds the program's routine.
void hostRoutine0() {}
void hostRoutine1() {}
void hostRoutine2() {}
void hostRoutine3() {}
void hostRoutine4() {}
void hostRoutine5() {}
void hostRoutine6() {}
void hostRoutine7() {}
void hostRoutine8() {}
const void* const kHostRoutines[kDriverCallbackSlots] = {
    reinterpret_cast<const void*>(&hostRoutine0), reinterpret_cast<const void*>(&hostRoutine1),
    reinterpret_cast<const void*>(&hostRoutine2), reinterpret_cast<const void*>(&hostRoutine3),
    reinterpret_cast<const void*>(&hostRoutine4), reinterpret_cast<const void*>(&hostRoutine5),
    reinterpret_cast<const void*>(&hostRoutine6), reinterpret_cast<const void*>(&hostRoutine7),
    reinterpret_cast<const void*>(&hostRoutine8)};

// There are four slots; an index of 4 or more answers null and stores nothing, so a caller can
// tell from the answer that its pointer was not kept.
void* slotPtrSet(void* p, uint16_t slot) {
  if (slot >= 4) return nullptr;
  Host().slots[slot] = p;
  return p;
}
void* slotPtrGet(uint16_t slot) { return slot < 4 ? Host().slots[slot] : nullptr; }

}  // namespace

// Creates the host on first use. HostReset must work on g_host directly and not through this
// function, or the two would call each other without end.
TestHost& Host() {
  if (g_host == nullptr) HostReset();
  return *g_host;
}

const void* HostCallback(int slot) { return kHostRoutines[slot]; }

// Each service arrives as a count of 16-bit words, and HostService unpacks them by the signature
// of the routine named. A changed signature in this file therefore changes how the words are read.
HostResult HostGate(int16_t n, uint16_t count, const uint16_t* words) {
  if (n < 0) {
    auto routine = reinterpret_cast<HostServiceRoutine>(const_cast<void*>(Host().special));
    return routine != nullptr ? routine(words, count) : 0;
  }
  switch (n) {
    case 6: return HostService<&dllUnbind>(words, count);
    case 28: return HostService<&caseMap>(words, count);
    case 34: return HostService<&compareNoCase>(words, count);
    case 212: return HostService<&dllBindByName>(words, count);
    case 234: return HostService<&modeIndicator>(words, count);
    case 365: return HostService<&returnToReady>(words, count);
    case 488: return HostService<&textByIdIn>(words, count);
    case 489: return HostService<&textFileLoad>(words, count);
    case 490: return HostService<&textFileFree>(words, count);
    case 656: return HostService<&showErrorCode>(words, count);
    case 659: return HostService<&showErrorWithText>(words, count);
    case 944: return HostService<&messageText>(words, count);
    case 945: return HostService<&listUnlink>(words, count);
    case 946: return HostService<&listInsert>(words, count);
    case 1085: return HostService<&unregisterAddin>(words, count);
    case 329: return HostService<&vsDepth>(words, count);
    case 42: return HostService<&vsDropMany>(words, count);
    case 41: return HostService<&vsDropOne>(words, count);
    case 48: return HostService<&vsPushErr>(words, count);
    case 49: return HostService<&vsPushNa>(words, count);
    case 909: return HostService<&vsPushFloat10>(words, count);
    case 937: return HostService<&vsPushStringRef>(words, count);
    case 908: return HostService<&vsTopType>(words, count);
    case 917: return HostService<&vsDupNth>(words, count);
    case 45: return HostService<&vsPopFloat10>(words, count);
    case 44: return HostService<&vsPopLong>(words, count);
    case 43: return HostService<&vsPopShort>(words, count);
    case 936: return HostService<&vsPopString>(words, count);
    case 708: return HostService<&vsPopRange>(words, count);
    case 808: return HostService<&refIsUsable>(words, count);
    case 905: return HostService<&vsTopOrigin>(words, count);
    case 726: return HostService<&valueTag>(words, count);
    case 814: return HostService<&argRangeDescFlags>(words, count);
    case 804: return HostService<&refRetain>(words, count);
    case 722: return HostService<&makeRangeDesc>(words, count);
    case 810: return HostService<&rangeNameForRange>(words, count);
    case 822: return HostService<&refDeref>(words, count);
    case 723: return HostService<&argRangeStart>(words, count);
    case 724: return HostService<&argRangeEnd>(words, count);
    case 502: return HostService<&fileBySheet>(words, count);
    case 503: return HostService<&fileBySheet>(words, count);
    case 501: return HostService<&fileNameText>(words, count);
    case 138: return HostService<&tempNameMake>(words, count);
    case 527: return HostService<&rangeRefMakeAddrsIn>(words, count);
    case 725: return HostService<&refNameText>(words, count);
    case 805: return HostService<&rangeNameFind>(words, count);
    case 720: return HostService<&addinTextToValue>(words, count);
    case 920: return HostService<&memFree>(words, count);
    case 921: return HostService<&memAlloc>(words, count);
    case 922: return HostService<&memFreeOk>(words, count);
    case 923: return HostService<&slotPtrSet>(words, count);
    case 925: return HostService<&slotPtrGet>(words, count);
    case kTestService: return HostService<&testService>(words, count);
    // A number without a routine is logged and answered with 0, so a test can see that it was
    // called, as with service 13.
    default:
      Host().log.push_back("service " + std::to_string(n));
      return 0;
  }
}

// Matches from the start of a line, so a short prefix gathers more: "hook" finds both the hookAdd
// and the hookRemove lines. The result is a copy in log order and survives a reset.
std::vector<std::string> HostLogOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& s : Host().log)
    if (s.compare(0, prefix.size(), prefix) == 0) out.push_back(s);
  return out;
}

// The driver's record, environment, callback table and log all live in the one object deleted
// here, so an open driver must be closed before a reset.
void HostReset() {
  delete g_host;
  g_host = new TestHost;
  TestHost& h = *g_host;
  auto at = [&](int k, auto f) { h.env.entry[k] = reinterpret_cast<const void*>(f); };
  at(2, &hookRemove);
  at(4, &returnToHost);
  at(9, &hookAdd);
  at(13, &addinGoing);
  // Entries 14 and 15 both lead to the same gate, so a service behaves alike whichever of them the
  // driver uses.
  at(14, &HostGate);
  at(15, &HostGate);
  at(18, &emRegister);
  at(19, &emRelease);
  at(28, &stackEnter);
  at(29, &stackLeave);
  at(30, &slotSet);
  h.callbacks.size = kDriverCallbackSize;
  h.callbacks.version = kDriverCallbackVersion;
  // The slots start with the program's own routines; an open replaces them, and a close or a
  // failed open has to bring these back.
  for (int i = 0; i < kDriverCallbackSlots; ++i) h.callbacks.routines[i] = kHostRoutines[i];
  h.rec.callbacks = &h.callbacks;
  h.rec.environment = &h.env;
  h.rec.messageBlock = h.messageBlock;
  // -1 means that no call is running, so the first call gets level 0. A start at 0 would look like
  // a call in progress.
  h.rec.level = -1;
  // The driver's texts: the template file, the markers and the templates.
  h.texts[256] = "%1 %2 %3";
  h.texts[257] = "Add-in error 257";
  h.texts[258] = "Add-in error 258";
  h.texts[259] = "Add-in error 259";
  h.texts[267] = "The add-in failed: %1 (%2) %3";
  h.texts[274] = "Add-in error 274 %1";
  h.texts[513] = "ZKVADDIN.RI";
  // Together with 513 this fills the fourteen numbers up to 526 without a gap. The open needs
  // them: a test removes 520 and expects it to fail.
  for (uint16_t t = 514; t <= 526; ++t) h.texts[t] = "driver text " + std::to_string(t);
  // Longer than the 26 bytes the driver keeps, so that the cut and its terminator are put to use
  // on each open.
  h.texts[769] = "Add-in text 769 that is longer than twenty-six";
  h.texts[771] = "text 771";
  h.texts[772] = "text 772";
  h.texts[1026] = "The add-in is waiting";
  h.texts[1029] = "The add-in library cannot be loaded";
  h.messages[9218] = "Out of memory";
  h.messages[9349] = "Too many add-in calls";
  h.messages[9740] = "Add-in interface error";
  h.messages[4500] = "Message 4500";
}
