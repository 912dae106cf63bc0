/*
 * Answers the host's numbered services from one global TestHost record, which tests fill
 * beforehand and inspect afterwards. A call enters through direct or gate, which differ only in
 * the flag they log; serve logs it, lets a test's own routine answer first, and otherwise hands
 * the argument words through HostService to one of the small functions here. Cells are packed into
 * 32 bits: column in the top byte, sheet in the next, row in the low word, counted from 0.
 * HostReset must run before a session starts, since it fills the two service entries.
 */
#include "dcl_host.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

TestHost g_host;
CritFaults g_faults;

// Stops at the first pair that differs after upper-casing, or where either string ends. When one
// string is the beginning of the other, the longer one sorts higher: "AB" against "abc" gives -1.
int16_t compareNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const int x = std::toupper(static_cast<unsigned char>(*a));
    const int y = std::toupper(static_cast<unsigned char>(*b));
    if (x != y) return x < y ? -1 : 1;
  }
  return *a == *b ? 0 : (*a ? 1 : -1);
}
uint32_t readNext(const char** cursor) {
  const auto c = static_cast<unsigned char>(**cursor);
  // The cursor stays on the terminator, so further reads at the end keep giving 0.
  if (c == 0) return 0;
  ++*cursor;
  return c;
}
// Changes a code only for mode 1 and only below 128; other codes and modes come back as they were.
uint32_t caseMap(uint32_t code, uint16_t mode) {
  if (mode == 1 && code < 128) return static_cast<uint32_t>(std::toupper(static_cast<int>(code)));
  return code;
}
int16_t currentFile() { return g_host.currentFile; }
void setChanged(uint16_t flag, int16_t file) { g_host.changed.emplace_back(flag, file); }
uint16_t fileNameText(int16_t file, uint16_t, uint16_t, char* buffer, uint16_t size) {
  // An id without a name gets an empty one here, so the answer is then empty text.
  const std::string& name = g_host.fileNames[file];
  if (size == 0) return 0;
  // A long name is cut to fit: with size 7, "BUDGET.WK4" becomes "BUDGET" and the terminator.
  std::strncpy(buffer, name.c_str(), size - 1);
  buffer[size - 1] = '\0';
  return 0;
}
uint16_t undoReplaying() { return g_host.replaying; }
// A reference registered by TestHost::ref answers with its own start; for other pointers the test
// chooses the answer through g_host.rangeStart.
uint32_t rangeStart(const void* r) {
  auto it = g_host.ranges.find(r);
  return it != g_host.ranges.end() ? it->second.first : g_host.rangeStart;
}
uint32_t rangeEnd(const void* r) {
  auto it = g_host.ranges.find(r);
  return it != g_host.ranges.end() ? it->second.second : 0xFFFFFFFFu;
}
#pragma pack(push, 1)
// Packed to ten bytes with start at offset 2. The functions here copy it as raw bytes, so ordinary
// alignment, with padding before start, would shift both addresses.
struct Desc {
  uint8_t type, flags;
  uint32_t start, end;
};
#pragma pack(pop)
// Writes ten bytes into the caller's block and gives that block back. Kind 15 is also what
// textToValue uses for a reference made from an address.
void* makeRangeDesc(void* d, uint32_t start, uint32_t end) {
  const Desc desc{15, 255, start, end};
  std::memcpy(d, &desc, sizeof desc);
  return d;
}
// Compares addresses without reading through the pointer, so null or a descriptor from elsewhere
// simply gives null.
TestRef* known(const void* r) {
  for (TestRef& t : g_host.refs)
    if (&t == r) return &t;
  return nullptr;
}
// Compares sheet, column and row separately, because the packed numbers do not order as a box. For
// A:A1..A:B2 (0 to 0x01000001), cell A:A5 is 4 and lies between them as a number, yet its row is
// outside. The start must not exceed the end in any of the three parts.
bool inBox(uint32_t a, uint32_t s, uint32_t e) {
  return (a >> 16 & 0xFF) >= (s >> 16 & 0xFF) && (a >> 16 & 0xFF) <= (e >> 16 & 0xFF) && (a >> 24) >= (s >> 24) &&
         (a >> 24) <= (e >> 24) && (a & 0xFFFF) >= (s & 0xFFFF) && (a & 0xFFFF) <= (e & 0xFFFF);
}
uint16_t rangeProtected(const void* r) {
  // An answer set by the test wins over the cell check; without it, a range that is not a TestRef
  // counts as unprotected.
  if (g_host.protectedAnswer != 0) return g_host.protectedAnswer;
  if (const TestRef* t = known(r))
    for (uint32_t a : g_host.protectedCells)
      if (inBox(a, t->start, t->end)) return 9284;
  return 0;
}
uint16_t columnCount(const void* r) {
  // Both ends count: columns B to D are 3 - 1 + 1 = 3.
  if (const TestRef* t = known(r)) return static_cast<uint16_t>((t->end >> 24) - (t->start >> 24) + 1);
  return g_host.columns;
}
uint16_t sheetCount(const void* r) {
  if (const TestRef* t = known(r)) return static_cast<uint16_t>((t->end >> 16 & 0xFF) - (t->start >> 16 & 0xFF) + 1);
  return 1;
}
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// Ignores case because TestHost::ref stores its keys through the same upper. A record of kind 10
// is returned too, so callers that refuse those must check the kind themselves.
TestRef* nameIn(int16_t file, const std::string& name) {
  auto it = g_host.names.find({file, upper(name)});
  return it != g_host.names.end() ? it->second : nullptr;
}
// There is no zero digit in column letters, so one is taken off before each division. Column 25
// gives "Z"; column 26 becomes 27, which yields "A", then 1, which yields another, making "AA".
std::string columnText(uint32_t c) {
  std::string s;
  ++c;
  while (c > 0) {
    s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    c = (c - 1) / 26;
  }
  return s;
}
// Rows are shown from 1: column 1, row 2 on sheet 0 reads "A:B3".
std::string cellText(uint32_t a) {
  return std::string(1, static_cast<char>('A' + (a >> 16 & 0xFF))) + ":" + columnText(a >> 24) +
         std::to_string((a & 0xFFFF) + 1);
}
// Reads the form cellText writes and leaves the cursor on the first character after it, so the
// caller can look for ".." or the end. After a failure the cursor may already have moved. "A:AB12"
// gives sheet 0, column 1 * 26 + 2 - 1 = 27 and row 11.
bool parseCell(const char*& p, uint32_t* a) {
  // The second character is read only once the first has proved to be a letter, so empty text is
  // not read past its terminator.
  if (!std::isalpha(static_cast<unsigned char>(p[0])) || p[1] != ':') return false;
  const uint32_t sheet = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(p[0])) - 'A');
  p += 2;
  uint32_t column = 0;
  if (!std::isalpha(static_cast<unsigned char>(*p))) return false;
  while (std::isalpha(static_cast<unsigned char>(*p)))
    column = column * 26 + static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(*p++)) - 'A' + 1);
  uint32_t row = 0;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  while (std::isdigit(static_cast<unsigned char>(*p))) row = row * 10 + static_cast<uint32_t>(*p++ - '0');
  *a = TestHost::at(static_cast<uint16_t>(column - 1), static_cast<uint16_t>(row - 1), static_cast<uint16_t>(sheet));
  return true;
}
// Ignores case; if two files share a name, the lowest id wins because the map is ordered by id.
int16_t fileNamed(const std::string& name) {
  for (auto& [id, text] : g_host.fileNames)
    if (upper(text) == upper(name)) return id;
  return -3;
}
// Takes an optional file name in angle brackets, then a range name or an address.
// "<<BUDGET.WK4>>A:A1..A:B3" gives start 0 and end 0x01000002 in that file. The value descriptor
// is filled only for an address, not for a name. Null text is treated as empty.
uint16_t textToValue(void* value, const char* text, uint16_t, void** reference) {
  *reference = nullptr;
  std::string t = text != nullptr ? text : "";
  int16_t file = g_host.currentFile;
  if (t.rfind("<<", 0) == 0) {
    const size_t close = t.find(">>");
    if (close == std::string::npos) return 9313;
    // For "<<X>>A:A1" the closing mark is at 3, so the name is one character from 2 and the rest
    // starts at 5.
    file = fileNamed(t.substr(2, close - 2));
    t = t.substr(close + 2);
  }
  // Names are tried before addresses, so a name spelled like a cell address wins.
  if (TestRef* n = nameIn(file, t)) {
    if (n->kind == 10) return 9248;   // a name no longer defined
    *reference = n;
    return 0;
  }
  const char* p = t.c_str();
  uint32_t a = 0, b = 0;
  if (!parseCell(p, &a)) return 9313;
  // A single cell is a range whose end equals its start.
  b = a;
  if (p[0] == '.' && p[1] == '.') {
    p += 2;
    if (!parseCell(p, &b)) return 9313;
  }
  if (*p != '\0') return 9313;
  // Each address parsed adds a new record, so the same text read twice gives two different
  // references.
  TestRef* r = g_host.ref(15, a, b, file);
  if (value != nullptr) makeRangeDesc(value, a, b);
  *reference = r;
  return 0;
}
// Searches the open files in their listed order and takes the first match. Unlike textToValue, it
// also accepts a name of kind 10.
uint16_t refTextParse(const char* name, uint16_t, void** out) {
  *out = nullptr;
  for (int16_t f : g_host.files)
    if (TestRef* n = nameIn(f, name != nullptr ? name : "")) {
      *out = n;
      return 0;
    }
  return 9248;
}
// The text belongs to the reference record and is valid only as long as that record is.
const char* refNameText(const void* r) {
  const TestRef* t = known(r);
  return t != nullptr && !t->name.empty() ? t->name.c_str() : nullptr;
}
int16_t fileBySheet(uint16_t sheet) {
  // A sheet number is used directly as a position in the list of open files.
  return sheet < g_host.files.size() ? g_host.files[sheet] : static_cast<int16_t>(-1);
}
int16_t fileNextId(int16_t id) {
  // Adding 1 to the index, rather than taking 1 from the size, keeps an empty list from wrapping
  // around. The last file and an unknown id both give -1.
  for (size_t i = 0; i + 1 < g_host.files.size(); ++i)
    if (g_host.files[i] == id) return g_host.files[i + 1];
  return -1;
}
uint16_t fileCount() { return static_cast<uint16_t>(g_host.files.size()); }
// The end comes before the start in this service's arguments and is swapped back for
// TestHost::ref.
uint16_t makeNamed(int16_t file, void** out, uint32_t end, uint32_t start, const char* name) {
  *out = nullptr;
  // Counts down the refusals: with 2, the first two calls fail and the third makes the name.
  if (g_host.makeFails > 0) {
    --g_host.makeFails;
    return 9218;
  }
  TestRef* r = g_host.ref(6, start, end, file, name);
  *out = r;
  return 0;
}
// For a name of kind 10 the record is still handed out while the answer is 0, so the two results
// must be told apart.
uint16_t nameFind(const char* name, int16_t file, void** out) {
  TestRef* n = nameIn(file, name != nullptr ? name : "");
  *out = n;
  return n != nullptr && n->kind != 10 ? 1 : 0;
}
// A label hides a number in the same cell, which is what makes an entry stored over a number read
// as text.
uint16_t contentClass(uint32_t a) {
  if (g_host.labels.count(a) != 0) return 1;
  return g_host.numbers.count(a) != 0 ? 2 : 0;
}
// Pushes type 2 with the text for a label, type 1 for a number and 0x20 for a cell with neither;
// the last two carry empty text.
void pushValueAt(uint32_t a) {
  auto it = g_host.labels.find(a);
  if (it != g_host.labels.end()) g_host.stack.emplace_back(2, it->second);
  else g_host.stack.emplace_back(g_host.numbers.count(a) != 0 ? 1 : 0x20, "");
}
void extPushValue(const void*, uint32_t a) { pushValueAt(a); }
uint16_t topType() { return g_host.stack.empty() ? 0 : g_host.stack.back().first; }
// Shows the top item whatever slot is asked for. The pointer leads into the stack's own string, so
// use it before the next push or drop.
const char* peekSlot(uint16_t) { return g_host.stack.empty() ? nullptr : g_host.stack.back().second.c_str(); }
void dropOne() {
  if (!g_host.stack.empty()) g_host.stack.pop_back();
}
// Writes the text at the cursor and leaves the cursor on the terminator, so more can be appended.
// The caller's buffer must have room for it, as no length is checked. Flag 2 puts the file name in
// front, in the form textToValue reads back.
uint16_t rangeDescToText(const void* d, uint16_t, char** cursor, uint16_t flags) {
  Desc desc{};
  std::memcpy(&desc, d, sizeof desc);
  std::string t;
  if ((flags & 2) != 0) t = "<<" + g_host.fileNames[fileBySheet(static_cast<uint16_t>(desc.start >> 16 & 0xFF))] + ">>";
  t += cellText(desc.start);
  if (desc.end != desc.start) t += ".." + cellText(desc.end);
  std::memcpy(*cursor, t.c_str(), t.size() + 1);
  *cursor += t.size();
  return 0;
}
// Counts kinds 3 and 11 only, whereas nameEnum offers every name of the file, so the routine may
// be called more often than this count.
uint16_t nameCount(int16_t file) {
  uint16_t n = 0;
  for (auto& [key, r] : g_host.names)
    if (key.first == file && (r->kind == 3 || r->kind == 11)) ++n;
  return n;
}
uint16_t nameEnum(int16_t file, const void* routine, uint32_t context) {
  // The routine arrives as a plain pointer and must have exactly this signature. Its answer is
  // ignored, so it cannot end the enumeration early.
  auto offer = reinterpret_cast<uint16_t (*)(const void*, uint32_t)>(routine);
  for (auto& [key, r] : g_host.names)
    if (key.first == file) offer(r, context);
  return 0;
}
// A protected cell refuses the entry and nothing is logged. Otherwise the text also becomes the
// cell's label, so later reads of the cell see it.
int16_t entryStore(uint32_t a, const char* text) {
  if (g_host.protectedCells.count(a) != 0) return -1;
  g_host.entries.emplace_back(a, text);
  g_host.labels[a] = text;
  return 0;
}
uint16_t cellProtected(uint32_t a) { return g_host.protectedCells.count(a) != 0 ? 9284 : 0; }
void rangeErase(const void* r) {
  g_host.erased.push_back(r);
  // Only labels inside a known reference are removed; numbers stay, and other pointers are just
  // logged. Erasing gives the next position, which keeps the loop valid.
  if (const TestRef* t = known(r))
    for (auto it = g_host.labels.begin(); it != g_host.labels.end();)
      it = inBox(it->first, t->start, t->end) ? g_host.labels.erase(it) : std::next(it);
}
void nameUndefine(const void* r) { g_host.undefined.push_back(r); }
// Copies the input pointers up to the closing null, so a test can inspect them after the caller's
// list has gone. A null list counts as no inputs.
void keepState(const DclQueryState* state) {
  g_host.lastInputs.clear();
  for (const void** i = state->inputs; i != nullptr && *i != nullptr; ++i) g_host.lastInputs.push_back(*i);
  g_host.lastOutput = state->output;
}
// The inputs are recorded before the prepared results are written into the caller's state.
uint16_t queryDispatch(uint16_t kind, uint16_t argument, DclQueryState* state) {
  g_host.dispatches.emplace_back(kind, argument);
  keepState(state);
  state->written = g_host.written;
  state->found = g_host.found;
  return g_host.queryResult;
}
uint16_t stateRun(DclQueryState* state) {
  keepState(state);
  // Only the pointer is kept, so the state record must outlive the later stateAction calls that
  // read its mode.
  g_host.heldState = state;
  state->written = g_host.written;
  return g_host.queryResult;
}
// Reads the mode at the moment of the call, so changes made to the state since the run show up in
// heldModes.
uint16_t stateAction() {
  if (g_host.heldState != nullptr) g_host.heldModes.push_back(static_cast<DclQueryState*>(g_host.heldState)->mode);
  return g_host.queryResult;
}
// Answers by call number: with two prepared answers, the third call and those after it give 9225.
uint16_t cursorMove(void*, uint16_t action) {
  const size_t n = g_host.cursorActions.size();
  g_host.cursorActions.push_back(action);
  return n < g_host.cursorAnswers.size() ? g_host.cursorAnswers[n] : 9225;
}
uint16_t selectionAdd(const void*) {
  ++g_host.selectionAdds;
  return 0;
}
void pointerGoTo(uint32_t a) { g_host.pointerMoves.push_back(a); }
const char* textById(uint16_t n) { return n == 1603 ? "A" : n == 1604 ? "D" : nullptr; }
uint16_t sortDataGet(const void** out) {
  *out = g_host.sortData;
  return 0;
}
uint16_t sortKeyGet(uint16_t n, uint32_t* order, const void** range) {
  *order = 'A';
  *range = n >= 1 && n <= g_host.userKeys.size() ? g_host.userKeys[n - 1] : nullptr;
  return 0;
}
uint16_t sortKeySet(const void*, uint32_t order, uint16_t n) {
  g_host.keysSet.emplace_back(n, order);
  return 0;
}
uint16_t sortDataSet(const void* range, uint16_t run) {
  g_host.dataSet.emplace_back(range, run);
  return 0;
}
// Gives one less than the number of user keys, so three keys give 2. The size is tested first
// because taking 1 from an empty list's size would wrap.
uint16_t sortKeyLimit() { return static_cast<uint16_t>(g_host.userKeys.size() > 1 ? g_host.userKeys.size() - 1 : 0); }
void fileGoTo(int16_t id) { g_host.fileGoTos.push_back(id); }
int cellStyleAndFont(uint32_t a, int, uint32_t* word, const void** style, const void** font, uint16_t*) {
  auto it = g_host.attrs.find(a);
  *word = it != g_host.attrs.end() ? it->second : 0;
  *style = nullptr;
  *font = nullptr;
  return 0;
}
// Only logs the change. The attrs map is left alone, so cellStyleAndFont goes on giving the word
// the test set.
int changeAttrs(const void* d, uint32_t mask, uint32_t value) {
  Desc desc{};
  std::memcpy(&desc, d, sizeof desc);
  g_host.attrChanges.push_back({desc.start, desc.end, mask, value});
  return 0;
}
// Pool items do not move: a slot holds the item's own address.
void* poolAlloc(uint16_t, uint16_t size, uint16_t) {
  // The item starts zeroed.
  void* p = std::calloc(1, size);
  if (p != nullptr) ++g_host.poolItems;
  return p;
}
// Null is not counted here, just as a failed allocation is not counted in poolAlloc, so poolItems
// returns to 0 when every item has been freed.
int16_t poolFree(void* p, uint16_t) {
  if (p != nullptr) --g_host.poolItems;
  std::free(p);
  return 0;
}
// The mask keeps the index within the four slots, so slot 5 is the same as slot 1.
void* slotSet(void* p, uint16_t slot) { return g_host.slots[slot & 3] = p; }
void* slotRead(uint16_t slot) { return g_host.slots[slot & 3]; }
uint16_t rangeMove(const void* from, const void* to) {
  Desc a{}, b{};
  std::memcpy(&a, from, sizeof a);
  std::memcpy(&b, to, sizeof b);
  // The unary plus makes a plain value of each packed field, since emplace_back takes references
  // and those may not bind to packed fields.
  g_host.moves.emplace_back(+a.start, +b.start);
  return g_host.moveAnswer;
}
void itemUpdate(uint16_t id, const void*, uint16_t, uint16_t) { g_host.itemUpdates.push_back(id); }
void refRetain(uint16_t flag, const void* ref) {
  // Only calls with flag 0 leave a trace.
  if (flag == 0) g_host.released.push_back(ref);
}

HostResult serve(int16_t n, uint16_t count, const uint16_t* words, bool gate) {
  // Logged before anything is answered, so calls taken by a test's own routine are counted as
  // well.
  g_host.calls.push_back({static_cast<uint16_t>(n), gate});
  if (auto own = g_host.services.find(static_cast<uint16_t>(n)); own != g_host.services.end())
    return own->second(words, count);
  // The parameter list of each function decides how its argument words are read, so it must match
  // what the callers of that service pass.
  switch (n) {
    case kHsStrCompareNoCase: return HostService<&compareNoCase>(words, count);
    case kHsCharReadNext: return HostService<&readNext>(words, count);
    case kHsCharCaseMap: return HostService<&caseMap>(words, count);
    case hs::kCurrentFile: return HostService<&currentFile>(words, count);
    case hs::kFileSetChanged: return HostService<&setChanged>(words, count);
    case hs::kFileNameText: return HostService<&fileNameText>(words, count);
    case hs::kUndoReplaying: return HostService<&undoReplaying>(words, count);
    case hs::kArgRangeStart: return HostService<&rangeStart>(words, count);
    case hs::kArgRangeEnd: return HostService<&rangeEnd>(words, count);
    case hs::kMakeRangeDesc: return HostService<&makeRangeDesc>(words, count);
    case hs::kRangeCheckProtected: return HostService<&rangeProtected>(words, count);
    case hs::kRangeMove: return HostService<&rangeMove>(words, count);
    case hs::kArgColumnCount: return HostService<&columnCount>(words, count);
    case hs::kServerItemUpdate: return HostService<&itemUpdate>(words, count);
    case hs::kRefRetain: return HostService<&refRetain>(words, count);
    case hs::kArgSheetCount: return HostService<&sheetCount>(words, count);
    case hs::kAddinTextToValue: return HostService<&textToValue>(words, count);
    case hs::kRefTextParse: return HostService<&refTextParse>(words, count);
    case hs::kRefNameText: return HostService<&refNameText>(words, count);
    case hs::kFileBySheet: return HostService<&fileBySheet>(words, count);
    case hs::kFileNextId: return HostService<&fileNextId>(words, count);
    case hs::kFileCount: return HostService<&fileCount>(words, count);
    case hs::kRangeRefMakeAddrsIn: return HostService<&makeNamed>(words, count);
    case hs::kRangeNameFind: return HostService<&nameFind>(words, count);
    case hs::kCellContentClass: return HostService<&contentClass>(words, count);
    case hs::kCellPushValueAt: return HostService<&pushValueAt>(words, count);
    case hs::kExtCellPushValue: return HostService<&extPushValue>(words, count);
    case hs::kVsTopType: return HostService<&topType>(words, count);
    case hs::kVsPeekSlot: return HostService<&peekSlot>(words, count);
    case hs::kVsDropOne: return HostService<&dropOne>(words, count);
    case hs::kRangeDescToText: return HostService<&rangeDescToText>(words, count);
    case hs::kAddinRangeNameCount: return HostService<&nameCount>(words, count);
    case hs::kAddinRangeNameEnum: return HostService<&nameEnum>(words, count);
    case hs::kCellEntryStore: return HostService<&entryStore>(words, count);
    case hs::kCellCheckProtected: return HostService<&cellProtected>(words, count);
    case hs::kRangeErase: return HostService<&rangeErase>(words, count);
    case hs::kNameItemUndefine: return HostService<&nameUndefine>(words, count);
    case hs::kQueryDispatch: return HostService<&queryDispatch>(words, count);
    case hs::kQueryStateRun: return HostService<&stateRun>(words, count);
    case hs::kQueryStateActionA: return HostService<&stateAction>(words, count);
    case hs::kQueryStateActionB: return HostService<&stateAction>(words, count);
    case hs::kDbCursorMove: return HostService<&cursorMove>(words, count);
    case hs::kSelectionRangeAdd: return HostService<&selectionAdd>(words, count);
    case hs::kCellPointerGoTo: return HostService<&pointerGoTo>(words, count);
    case kHsSlotAlloc: return HostService<&poolAlloc>(words, count);
    case hs::kTextById: return HostService<&textById>(words, count);
    case hs::kCellStyleAndFont: return HostService<&cellStyleAndFont>(words, count);
    case hs::kRangeChangeAttrs: return HostService<&changeAttrs>(words, count);
    case hs::kSortDataRangeGet: return HostService<&sortDataGet>(words, count);
    case hs::kSortKeyGet: return HostService<&sortKeyGet>(words, count);
    case hs::kSortKeySet: return HostService<&sortKeySet>(words, count);
    case hs::kSortDataRangeSet: return HostService<&sortDataSet>(words, count);
    case hs::kSortNextExtraKeyGet: return HostService<&sortKeyLimit>(words, count);
    case hs::kFileGoTo: return HostService<&fileGoTo>(words, count);
    case kHsMemFree: return HostService<&poolFree>(words, count);
    case kHsSlotPtrSet: return HostService<&slotSet>(words, count);
    case kHsSlotPtrRead: return HostService<&slotRead>(words, count);
    // A service with no case here answers 0 and is still found in the call log.
    default: return 0;
  }
}
HostResult direct(int16_t n, uint16_t count, const uint16_t* words) { return serve(n, count, words, false); }
HostResult gate(int16_t n, uint16_t count, const uint16_t* words) { return serve(n, count, words, true); }

uint16_t heapCreate(uint16_t a, uint16_t b, uint16_t* heap) {
  // The fault answers before the library is reached, so no heap is made and the caller's handle is
  // left untouched.
  if (g_faults.heapCreate) return kCritOutOfMemory;
  return CritHeapCreate(a, b, heap);
}
uint16_t critStart(HostEnvRecord* env) { return g_faults.start ? kCritOutOfMemory : CritStart(env); }
// allocsLeft is the number of requests still passed on: with 2, two go to the library and the
// third and later ones fail. A negative value is not counted down and so sets no limit.
uint16_t heapAlloc(uint16_t heap, uint16_t size, void** block) {
  if (g_faults.allocsLeft == 0) {
    *block = nullptr;
    return kCritOutOfMemory;
  }
  if (g_faults.allocsLeft > 0) --g_faults.allocsLeft;
  return CritHeapAlloc(heap, size, block);
}

// Static, because TestCritEntries hands out its address.
DclCritEntries g_entries;

}  // namespace

// Counts calls through both entries, direct and gate, together.
size_t TestHost::count(uint16_t number) const {
  size_t n = 0;
  for (const Call& c : calls) n += c.number == number ? 1 : 0;
  return n;
}

// Column 1, row 2 on sheet 0 gives 0x01000002. Column and sheet must each stay below 256: a larger
// sheet would run into the column bits.
uint32_t TestHost::at(uint16_t column, uint16_t row, uint16_t sheet) {
  return (static_cast<uint32_t>(column) << 24) | (static_cast<uint32_t>(sheet) << 16) | row;
}

TestRef* TestHost::ref(uint8_t kind, uint32_t start, uint32_t end, int16_t file, const char* name) {
  // Adding at the end of a deque does not move the records already there, so the pointers kept in
  // names and ranges stay valid. A vector could move them.
  refs.push_back(TestRef{kind, 0, start, end, file, name != nullptr ? name : ""});
  TestRef* r = &refs.back();
  ranges[r] = {start, end};
  // Using a name again in the same file points it at the new record; the old record remains but is
  // no longer found by name.
  if (name != nullptr) names[{file, upper(name)}] = r;
  return r;
}

// The rows given are those below the headings. Three headings and 5 rows from A:A1 put labels in
// A:A1, A:B1 and A:C1 and end at 0x02000005, which is A:C6. At least one heading is needed, since
// the last column comes from the count less one.
TestRef* TestHost::table(const char* name, uint32_t start, const std::vector<std::string>& headings, uint16_t rows,
                         int16_t file) {
  for (size_t i = 0; i < headings.size(); ++i) labels[start + (static_cast<uint32_t>(i) << 24)] = headings[i];
  const uint32_t end = start + (static_cast<uint32_t>(headings.size() - 1) << 24) + rows;
  return ref(3, start, end, file, name);
}

TestHost& Host() { return g_host; }

void HostReset() {
  // Destroys the old references, so TestRef pointers from before the reset must not be used again.
  // The environment is cleared as well, which is why its entries are filled afterwards. The faults
  // are kept apart and are not reset here.
  g_host = TestHost{};
  g_host.env.entry[kEnvServiceDirect] = reinterpret_cast<const void*>(&direct);
  g_host.env.entry[kEnvServiceGate] = reinterpret_cast<const void*>(&gate);
}

CritFaults& Faults() { return g_faults; }

// Rebuilds the shared table on each call, in the field order of DclCritEntries. missingOrdinal is
// read only here, so it must be set before the call, while the other faults are read whenever
// their routine runs and take effect at once.
const DclCritEntries* TestCritEntries() {
  g_entries = DclCritEntries{CritGridCreate, CritGridDestroy, CritGridAddColumn, CritGridAddRow, CritGridSize,
                             CritCellStore,  CritCellPresent, CritCellRead,      CritCellReadSized,
                             CritCellReadStored, critStart,   CritEnd,           heapCreate,
                             CritHeapClose,  heapAlloc,       CritHeapFree};
  if (g_faults.missingOrdinal) g_entries.cellReadStored = nullptr;
  return &g_entries;
}

