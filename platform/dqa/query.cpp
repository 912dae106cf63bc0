// The assistant's current query. Each ordinal changes the query and passes
// what the retriever must know on to it at once, so that the retriever's
// query is always the one the window shows.
#include <dqa/dqaquery.h>
#include <hostenv.h>
#include <hs_query.h>
#include <win/kernel.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <vector>

// Keeps the one current query in g_query and works it through the retriever's entries in g_dcl and
// the session in g_session. DqaTableSelect comes first: through DqaQueryNew and session() it binds
// the library, opens the session and empties the query, and then it connects the table. Fields,
// sort keys, criteria and the output are added to that query, and DqaQueryRun, DqaExtract or
// DqaFind has the retriever act on it. Retriever answers pass through dcl(), which turns a bare
// failure into its reason. hasTable, hasOutput, the record limit and the sort keys are recorded
// only after the retriever has answered 0.
const char* const kDclEntryNames[17] = {
    "DCLSTART",          "DCLFINISH",           "DCLQUERYNEW",        "DCLCONNECTTABLE",
    "DCLSETFIRSTSELECTEDINPUTTABLE", "DCLSETSELECTEDOUTPUTTABLE", "DCLGETFIELDHANDLE", "DCLINSERTPREVIEWFIELD",
    "DCLDELETEPREVIEWFIELD", "DCLSETFIELDSORTINFO", "DCLSETMAXOUTPUTROWS", "DCLSETCRITERIA",
    "DCLREFRESHPREVIEW", "DCLDOEXTRACT",        "DCLDOFIND",          "DCLGETLASTERROR",
    "DCLREORDERTWOFIELDS",
};

namespace {

// A field's number is the assistant's own handle for it (what the program
// is given); the retriever's handle is its record's address.
struct Field {
  std::string name;
  // Numbers start at 1, so 0 matches no field and can stand for "none" in the sort keys and in
  // entry 0 of the field table.
  uint32_t handle = 0;
  // What getFieldHandle answered for the name; it goes back to the retriever in its calls and is
  // never given to the program.
  DclHandle dcl = nullptr;
  // Whether the field is in the retriever's output. DqaFieldRemove clears this but keeps the
  // record, so a removed field still has its number and can return by DqaFieldToOutput.
  bool shown = false;
};

// The initial values below describe an empty query: DqaQueryNew and DqaReset forget everything by
// assigning a fresh Query, so a new member is reset too unless DqaQueryNew carries it over by
// hand.
struct Query {
  bool hasTable = false;
  DclTableRec table{};
  DclTableRec output{};
  bool hasOutput = false;
  std::vector<Field> fields;
  uint32_t recordCriterion = 0;
  uint32_t groupCriterion = 0;
  uint16_t options = 0;
  // 0 when no limit has been set; DqaQueryKept then gives an empty text, while DqaItemGet gives
  // "0".
  uint16_t recordLimit = 0;
  // Field numbers by sort level, level 1 at index 0; 0 marks a free level. Numbers rather than
  // positions are kept, so reordering the fields leaves the keys on the right ones.
  uint32_t sortField[kDqaSortLevels] = {};
  char sortDirection[kDqaSortLevels] = {};
  // Raised when a field is added, removed, dropped or moved, and lowered by DqaFieldsCheck when it
  // reports the change.
  bool fieldsChanged = false;
  // Slot 0 holds the query text and slot 1 the field value text; the record limit is a number of
  // its own and is turned into text on request.
  std::string items[3];
  unsigned refNames = 0;
  // The last field number given out. DqaQueryNew carries it over, so a number the program still
  // holds from an earlier query cannot match a field of the new one.
  uint32_t fieldNumbers = 0;
  // Storage behind the pointer DqaFieldTable hands out; it is rebuilt at each call there.
  std::vector<uint32_t> fieldTable;
  std::string name;
  // What the query was before a change, kept to be put back.
  bool kept = false;
  uint32_t keptCriterion = 0;
  uint16_t keptOptions = 0;
  char keptLimit[kDqaLimitTextSize] = {};
};

Query g_query;
// Handed to the retriever when the session starts, and read by gate() at each criterion value
// call.
HostEnvRecord* g_env = nullptr;
DclEntries g_dcl{};
bool g_bound = false;
// The lists the assistant made itself (ordinal 25): releasing one frees its
// block too; a caller's block only loses its texts.
std::set<char**> g_ownLists;
// Stays 0 when the entries came through DqaRetrieverUse, so that a release then frees no library.
HINSTANCE g_library = 0;
DclSession* g_session = nullptr;

// Compares without regard to case. The loop ends at the shorter text's end, and the last test is
// true only if both ended together, so "Name" and "Names" differ. The casts keep characters above
// 127 from reaching toupper as negative values.
bool sameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// Copies a text that must fit whole; a longer one is refused, not cut.
bool copyFitting(char* to, size_t size, const char* from) {
  if (from == nullptr) return false;
  // The search for the terminator stops at the size, so no more than that is read. With a size of
  // 5, "9999" fits with its zero, while "10000" gives 5 and is refused, leaving the target
  // untouched.
  const size_t n = strnlen(from, size);
  if (n >= size) return false;
  std::memcpy(to, from, n);
  to[n] = '\0';
  return true;
}

// The retriever answers 1 for a failure and keeps the reason in the
// session's last-error record: the reason is the answer passed on.
uint16_t dcl(uint16_t r) {
  if (r != kDclFailed || g_dcl.getLastError == nullptr || g_session == nullptr) return r;
  const DclErrorRecord* e = nullptr;
  if (g_dcl.getLastError(g_session, &e) != 0 || e == nullptr || e->code == 0 || e->code > 0xFFFF) return r;
  return static_cast<uint16_t>(e->code);
}

// The session, started on first use.
uint16_t session() {
  if (!g_bound) {
    const uint16_t r = DqaRetrieverBind("Z5WDCL");
    if (r != 0) return r;
  }
  if (g_session != nullptr) return 0;
  uint8_t settings[kDclSettingsSize] = {};
  return g_dcl.start(&g_session, g_env, settings, 0);
}

Field* fieldOf(uint32_t handle) {
  for (Field& f : g_query.fields)
    if (f.handle == handle) return &f;
  return nullptr;
}

Field* fieldNamed(const char* name) {
  for (Field& f : g_query.fields)
    if (sameName(f.name.c_str(), name)) return &f;
  return nullptr;
}

// The record is cleared before the text is copied, so nothing of an earlier table remains. False
// means the text was null or too long for the record.
bool fillTable(DclTableRec* t, const char* text) {
  *t = DclTableRec{};
  t->fileId = -1;
  return copyFitting(t->tableText, sizeof t->tableText, text);
}

}  // namespace

uint16_t DqaRetrieverBind(const char* library) {
  // The previous library and session go first, so a failed bind leaves the assistant with no
  // retriever rather than with the old one.
  DqaRetrieverRelease();
  HINSTANCE m = LoadLibrary(library);
  // LoadLibrary follows the 16-bit convention here: a value under 32 is an error code, not a
  // module handle.
  if (m < 32) return kDqaRetrieverMissing;
  // Entries are gathered in a local table and taken over only when every one was found, so g_dcl
  // is never half filled.
  DclEntries e{};
  static_assert(sizeof(FARPROC) == sizeof(void*));
  for (size_t i = 0; i < sizeof kDclEntryNames / sizeof kDclEntryNames[0]; ++i) {
    const FARPROC p = GetProcAddress(m, kDclEntryNames[i]);
    if (p == nullptr) {
      FreeLibrary(m);
      return kDqaRetrieverMissing;
    }
    // Name number i fills pointer number i of the structure. The names must therefore stand in the
    // order of the fields; the size check in the header catches a different count but not a
    // swapped pair.
    std::memcpy(reinterpret_cast<char*>(&e) + i * sizeof p, &p, sizeof p);
  }
  g_dcl = e;
  g_library = m;
  g_bound = true;
  return 0;
}

// With null this only releases, and the next call of session() binds the library by name again.
void DqaRetrieverUse(const DclEntries* entries) {
  DqaRetrieverRelease();
  if (entries == nullptr) return;
  g_dcl = *entries;
  g_bound = true;
}

void DqaRetrieverRelease() {
  // The session has to be finished while the library is still loaded, because finish is code
  // inside it; only afterwards are the entries cleared and the library freed.
  if (g_bound && g_session != nullptr) g_dcl.finish(&g_session);
  g_session = nullptr;
  g_bound = false;
  g_dcl = DclEntries{};
  if (g_library != 0) FreeLibrary(g_library);
  g_library = 0;
}

// An open session is not given the new record; it is passed on only at the next start, while
// gate() uses it from the next call.
void DqaHostEnvSet(HostEnvRecord* env) { g_env = env; }

// Frees texts up to the first null slot, so the list must end with one and its texts must come
// from the C heap, as the strdup texts of DqaFieldList and DqaItemList do. Emptied slots are set
// to null, so releasing a caller's block again finds nothing to free.
uint16_t DqaListRelease(char** list) {
  if (list == nullptr) return 0;
  for (char** p = list; *p != nullptr; ++p) {
    std::free(*p);
    *p = nullptr;
  }
  if (g_ownLists.erase(list) != 0) std::free(list);
  return 0;
}

uint16_t DqaQueryNameSet(int16_t query, const char* name) {
  // There is one query only, so its index 0 and the "current" mark -1 mean the same; any other
  // index is refused.
  if (query != kDqaCurrentQuery && query != 0) return kDqaBadArgument;
  if (name == nullptr) return kDqaBadArgument;
  const size_t n = strnlen(name, kDqaQueryNameSize);
  // The terminator counts towards the 16 bytes, so a name has 1 to 15 characters.
  if (n == 0 || n >= kDqaQueryNameSize) return kDqaBadArgument;
  if (!g_query.hasTable) return kDqaNoTable;
  g_query.name.assign(name, n);
  DqaWindowRefresh();
  return 0;
}

uint16_t DqaStateGet(uint16_t property, uint16_t* state) {
  if (state == nullptr) return kDqaBadArgument;
  *state = 0;
  if (property != kDqaStateQueryDefined) return kDqaBadArgument;
  *state = g_query.hasTable ? 1 : 0;
  return 0;
}

uint16_t DqaOptionsGet(uint16_t* word) {
  if (word == nullptr) return kDqaBadArgument;
  *word = g_query.options;
  return 0;
}

uint16_t DqaOptionsSet(uint16_t value, uint16_t mask) {
  // Only bits set in the mask change. With options 0x0005, value 0x0002 and mask 0x0003, bit
  // 0x0004 is kept and the result is 0x0006.
  g_query.options = static_cast<uint16_t>((g_query.options & ~mask) | (value & mask));
  return 0;
}

uint16_t DqaItemSet(uint16_t item, const char* text, uint16_t) {
  if (text == nullptr || strnlen(text, kDqaTextSize) >= kDqaTextSize) return kDqaBadArgument;
  if (item == kDqaItemRecordLimit) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // Refuses a text without digits, anything after the digits, and numbers outside 16 bits:
    // "65535" is taken, "65536" and "12x" are not. A number too large for strtol comes back as the
    // largest long and fails the same range test.
    if (end == text || *end != '\0' || n < 0 || n > 0xFFFF) return kDqaBadArgument;
    const uint16_t r = session();
    if (r != 0) return r;
    // The retriever is told first, so a limit it refuses leaves the old one in the query.
    const uint16_t w = dcl(g_dcl.setMaxOutputRows(g_session, static_cast<uint16_t>(n)));
    if (w != 0) return w;
    g_query.recordLimit = static_cast<uint16_t>(n);
    return 0;
  }
  if (item == kDqaItemQueryText || item == kDqaItemFieldValue) {
    try {
      g_query.items[item == kDqaItemQueryText ? 0 : 1] = text;
    } catch (const std::bad_alloc&) {
      return kDqaOutOfMemory;
    }
    return 0;
  }
  return kDqaBadArgument;
}

// Passes the grid's handle to the retriever and records it only if accepted. The group criterion,
// by contrast, is only kept here and not passed on.
uint16_t DqaRecordCriterionSet(uint32_t grid) {
  const uint16_t r = session();
  if (r != 0) return r;
  const uint16_t s = dcl(g_dcl.setCriteria(g_session, grid));
  if (s != 0) return s;
  g_query.recordCriterion = grid;
  return 0;
}

uint16_t DqaRecordCriterionGet(uint32_t* grid) {
  if (grid == nullptr) return kDqaBadArgument;
  *grid = g_query.recordCriterion;
  return 0;
}

uint16_t DqaGroupCriterionGet(uint32_t* grid) {
  if (grid == nullptr) return kDqaBadArgument;
  *grid = g_query.groupCriterion;
  return 0;
}

uint16_t DqaGroupCriterionSet(uint32_t grid) {
  g_query.groupCriterion = grid;
  return 0;
}

uint16_t DqaFieldList(uint16_t, uint16_t shown, char*** list) {
  if (list == nullptr) return kDqaBadArgument;
  *list = nullptr;
  // One slot more than there are fields, all zero: the list is null-terminated at every moment,
  // which lets DqaListRelease clean up after a failed copy halfway through.
  auto** block = static_cast<char**>(std::calloc(g_query.fields.size() + 1, sizeof(char*)));
  if (block == nullptr) return kDqaOutOfMemory;
  size_t n = 0;
  for (const Field& f : g_query.fields) {
    if (shown != 0 && !f.shown) continue;
    block[n] = strdup(f.name.c_str());
    if (block[n] == nullptr) {
      DqaListRelease(block);
      // The block is not yet in g_ownLists, so DqaListRelease freed only its texts and the block
      // must be freed here.
      std::free(block);
      return kDqaOutOfMemory;
    }
    ++n;
  }
  try {
    g_ownLists.insert(block);
  } catch (const std::bad_alloc&) {
    DqaListRelease(block);
    std::free(block);
    return kDqaOutOfMemory;
  }
  *list = block;
  return 0;
}

uint16_t DqaQueryNew() {
  const uint16_t r = session();
  if (r != 0) return r;
  // The retriever starts its new query before anything is forgotten, so a failure leaves the
  // current query as it was.
  const uint16_t q = dcl(g_dcl.queryNew(g_session));
  if (q != 0) return q;
  // The options and the record limit are the assistant's, not the query's;
  // field numbers are never given twice.
  const uint16_t options = g_query.options, limit = g_query.recordLimit;
  const unsigned refNames = g_query.refNames;
  const uint32_t numbers = g_query.fieldNumbers;
  g_query = Query{};
  g_query.options = options;
  g_query.recordLimit = limit;
  g_query.refNames = refNames;
  g_query.fieldNumbers = numbers;
  return 0;
}

uint16_t DqaTableSelect(const char* table, uint16_t) {
  DclTableRec rec;
  // The name is checked before DqaQueryNew, so one that does not fit costs the caller nothing.
  // After that point the old query is gone, and a failure below leaves an empty query without a
  // table.
  if (!fillTable(&rec, table)) return kDqaBadArgument;
  uint16_t r = DqaQueryNew();
  if (r != 0) return r;
  g_query.table = rec;
  // The retriever is given the address of the query's own record, not of the local one, which ends
  // with this call.
  if ((r = dcl(g_dcl.connectTable(g_session, &g_query.table))) != 0) return r;
  DclTableRec* made = nullptr;
  if ((r = dcl(g_dcl.setFirstInputTable(g_session, &g_query.table, &made))) != 0) return r;
  g_query.hasTable = true;
  return 0;
}

// Only the table is forgotten; the fields, criteria and session stay until DqaQueryNew replaces
// the query.
uint16_t DqaTableClose(uint16_t) {
  g_query.hasTable = false;
  g_query.table = DclTableRec{};
  return 0;
}

uint16_t DqaTargetSet(const char* table, const char* output) {
  DclTableRec out;
  if (!fillTable(&out, output)) return kDqaBadArgument;
  // A table other than the current one is selected first, which starts a new query and drops its
  // fields. The comparison is exact, so a name that differs only in case counts as another table;
  // a null table keeps the current one.
  if (table != nullptr && (!g_query.hasTable || std::strcmp(table, g_query.table.tableText) != 0)) {
    const uint16_t r = DqaTableSelect(table, 1);
    if (r != 0) return r;
  }
  if (!g_query.hasTable) return kDqaNoTable;
  g_query.output = out;
  const uint16_t r = dcl(g_dcl.setOutputTable(g_session, &g_query.output, 0));
  if (r != 0) return r;
  g_query.hasOutput = true;
  return 0;
}

uint16_t DqaViewRefresh(uint16_t mark) {
  // A marked refresh brings the query's view up (the data query context's
  // F7 starts the assistant so); the view follows the query either way.
  if (mark != 0 && DqaWindowShow() == 0) return kDqaOutOfMemory;
  DqaWindowRefresh();
  return 0;
}

uint16_t DqaOutputShow(uint16_t) { return 0; }

uint16_t DqaAfterFailure() { return 0; }

uint16_t DqaFieldListState(uint16_t, uint16_t, uint16_t, uint16_t) { return g_query.hasTable ? 0 : kDqaNoTable; }

// Finds fields by name whether they are shown or not, without regard to case; the number is 0 when
// there is none.
uint16_t DqaFieldFind(const char* name, uint32_t* field) {
  if (name == nullptr || field == nullptr) return kDqaBadArgument;
  *field = 0;
  if (const Field* f = fieldNamed(name)) {
    *field = f->handle;
    return 0;
  }
  return kDqaNoSuchField;
}

uint16_t DqaFieldAdd(const char* name) {
  if (name == nullptr || strnlen(name, kDqaNameSize) >= kDqaNameSize || name[0] == '\0') return kDqaBadArgument;
  if (!g_query.hasTable) return kDqaNoTable;
  // A field taken out by DqaFieldRemove still counts here, because its record remains;
  // DqaFieldToOutput is the way to show it again.
  if (fieldNamed(name) != nullptr) return kDqaAlreadyShown;
  DclHandle handle = nullptr;
  uint16_t r = dcl(g_dcl.getFieldHandle(g_session, nullptr, name, &handle));
  if (r != 0) return r;
  if ((r = dcl(g_dcl.insertPreviewField(g_session, handle, nullptr))) != 0) return r;
  try {
    g_query.fields.push_back({name, ++g_query.fieldNumbers, handle, true});
  } catch (const std::bad_alloc&) {
    return kDqaOutOfMemory;
  }
  g_query.fieldsChanged = true;
  return 0;
}

// Brings back a field that is in the query but not in the output, using the retriever handle kept
// from when it was added.
uint16_t DqaFieldToOutput(uint32_t handle) {
  Field* f = fieldOf(handle);
  if (f == nullptr) return kDqaNoSuchField;
  if (f->shown) return kDqaAlreadyShown;
  const uint16_t r = dcl(g_dcl.insertPreviewField(g_session, f->dcl, nullptr));
  if (r != 0) return r;
  f->shown = true;
  return 0;
}

uint16_t DqaFieldListUse(char** list) {
  // Only a list this module handed out is taken back: a caller may pass a
  // field's handle here, which is no list.
  if (list != nullptr && g_ownLists.count(list) != 0) DqaListRelease(list);
  return 0;
}

// Takes the field out of the output only; its record, number and sort key remain. DqaFieldDrop is
// the call that erases it.
uint16_t DqaFieldRemove(uint32_t handle) {
  Field* f = fieldOf(handle);
  if (f == nullptr) return kDqaNoSuchField;
  if (f->shown) {
    const uint16_t r = dcl(g_dcl.deletePreviewField(g_session, f->dcl));
    if (r != 0) return r;
  }
  f->shown = false;
  g_query.fieldsChanged = true;
  return 0;
}

uint16_t DqaFieldsReorder(uint32_t upper, uint32_t lower) {
  Field* a = fieldOf(upper);
  Field* b = fieldOf(lower);
  if (a == nullptr || b == nullptr) return kDqaNoSuchField;
  if (a == b) return 0;
  // The retriever knows only the order of shown fields, so it is left alone when either one is
  // hidden.
  if (a->shown && b->shown) {
    const uint16_t r = dcl(g_dcl.reorderTwoFields(g_session, a->dcl, b->dcl));
    if (r != 0) return r;
  }
  // Whole records change places, numbers and retriever handles included: a field keeps its number,
  // but its position in DqaFieldTable, and so its number for DqaFieldDrop, changes.
  std::swap(*a, *b);
  g_query.fieldsChanged = true;
  return 0;
}

uint16_t DqaQueryKeep(uint32_t criterion, uint16_t options, const char* limit) {
  // The limit is checked in a local buffer first, so one that is too long leaves what was kept
  // before untouched. A null limit is kept as an empty text.
  char text[kDqaLimitTextSize] = {};
  if (limit != nullptr && !copyFitting(text, sizeof text, limit)) return kDqaBadArgument;
  g_query.kept = true;
  g_query.keptCriterion = criterion;
  g_query.keptOptions = options;
  std::memcpy(g_query.keptLimit, text, sizeof text);
  return 0;
}

uint16_t DqaQueryKept(uint32_t* criterion, uint16_t* options, char* limit) {
  if (criterion == nullptr || options == nullptr || limit == nullptr) return kDqaBadArgument;
  if (g_query.kept) {
    *criterion = g_query.keptCriterion;
    *options = g_query.keptOptions;
    std::memcpy(limit, g_query.keptLimit, kDqaLimitTextSize);
    return 0;
  }
  *criterion = g_query.recordCriterion;
  *options = g_query.options;
  const std::string n = std::to_string(g_query.recordLimit);
  limit[0] = '\0';
  // The block holds four digits and the zero: a limit of 9999 is given back, 10000 answers
  // kDqaBadArgument with the criterion and options already written.
  if (g_query.recordLimit != 0 && !copyFitting(limit, kDqaLimitTextSize, n.c_str())) return kDqaBadArgument;
  return 0;
}

uint16_t DqaExtract() {
  if (!g_query.hasTable) return kDqaNoTable;
  if (!g_query.hasOutput) return kDqaBadArgument;
  return dcl(g_dcl.doExtract(g_session, 0));
}

uint16_t DqaRecover() { return 0; }

uint16_t DqaFind() {
  if (!g_query.hasTable) return kDqaNoTable;
  return dcl(g_dcl.doFind(g_session, 0));
}

// Reports a change once: the first call after it answers kDqaRebuildFields and lowers the flag,
// the next answers 0 unless the fields have changed again.
uint16_t DqaFieldsCheck() {
  if (!g_query.fieldsChanged) return 0;
  g_query.fieldsChanged = false;
  return kDqaRebuildFields;
}

uint16_t DqaQueryRun() {
  if (!g_query.hasTable) return kDqaNoTable;
  return dcl(g_dcl.refreshPreview(g_session));
}

uint16_t DqaSortKeySet(uint32_t field, const char* direction, uint16_t level) {
  if (level < 1 || level > kDqaSortLevels || direction == nullptr) return kDqaBadArgument;
  const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(direction[0])));
  // Exactly one letter is taken, A or D in either case. An empty text fails on its first
  // character, before the second is read.
  if ((d != 'A' && d != 'D') || direction[1] != '\0') return kDqaBadArgument;
  const Field* f = fieldOf(field);
  if (f == nullptr) return kDqaNoSuchField;
  // The letter travels in the high byte of the word: 'A' is 0x41 and goes as 0x4100, 'D' as
  // 0x4400. The level is passed as 1 to 3, while the arrays below count from 0.
  const uint16_t r =
      dcl(g_dcl.setFieldSortInfo(g_session, f->dcl, static_cast<uint16_t>(static_cast<unsigned char>(d) << 8), level));
  if (r != 0) return r;
  g_query.sortField[level - 1] = field;
  g_query.sortDirection[level - 1] = d;
  return 0;
}

uint16_t DqaSortKeysClear() {
  for (uint16_t i = 0; i < kDqaSortLevels; ++i) {
    if (g_query.sortField[i] == 0) continue;
    // A key whose field is no longer in the query is simply cleared. If the retriever refuses one,
    // the levels before it are already clear and this one and the rest remain, so a repeated call
    // goes on from there.
    if (const Field* f = fieldOf(g_query.sortField[i])) {
      const uint16_t r = dcl(g_dcl.setFieldSortInfo(g_session, f->dcl, 0, 0));
      if (r != 0) return r;
    }
    g_query.sortField[i] = 0;
    g_query.sortDirection[i] = 0;
  }
  return 0;
}

// The answer is a yes or no, 1 or 0, not a message number as with the other ordinals.
uint16_t DqaGroupingPossible() { return g_query.fields.empty() ? 0 : 1; }

uint16_t DqaAllFields() { return g_query.hasTable ? 0 : kDqaNoTable; }

uint16_t DqaUndoClears() { return 0; }

// Serves the host while it compiles or prints criterion values. What a, b and c hold depends on
// the operation: a number, a size or a pointer to the caller's room, so each case casts them
// itself. A context other than DqaCallerContext() is refused.
uint16_t DqaCallerRoutine(void* context, uint16_t, uint16_t operation, uintptr_t a, uintptr_t b, uintptr_t c) {
  if (context != &g_query) return kDqaBadArgument;
  switch (operation) {
    case kRoutinePrintField: {
      const Field* f = fieldOf(static_cast<uint32_t>(a));
      auto* out = reinterpret_cast<char*>(b);
      if (f == nullptr || out == nullptr) return kDqaNoSuchField;
      std::memcpy(out, f->name.c_str(), f->name.size() + 1);   // names are shorter than 64
      return 0;
    }
    case kRoutineFindField: {
      const auto* name = reinterpret_cast<const char*>(a);
      auto* handle = reinterpret_cast<uint32_t*>(b);
      if (name == nullptr || handle == nullptr) return kDqaBadArgument;
      const Field* f = fieldNamed(name);
      if (f == nullptr) return kDqaNotAField;
      *handle = f->handle;
      return 0;
    }
    case kRoutineEvalCell: {
      auto* result = reinterpret_cast<uint32_t*>(a);
      if (result == nullptr) return kDqaBadArgument;
      *result = 0;
      return 0;
    }
    case kRoutineEnumType1:
    case kRoutineEnumType2: {
      auto* stop = reinterpret_cast<uint16_t*>(c);
      // Only the first kind of enumeration can stop, when the low 32 bits of both values agree;
      // otherwise the caller's word is left as it was.
      if (stop != nullptr && operation == kRoutineEnumType1 && static_cast<uint32_t>(a) == static_cast<uint32_t>(b))
        *stop = 1;
      return 0;
    }
    case kRoutineRefName: {
      auto* out = reinterpret_cast<char*>(a);
      const size_t size = b < kDqaRefNameSize ? static_cast<size_t>(b) : kDqaRefNameSize;
      if (out == nullptr || size == 0) return kDqaBadArgument;
      // The counter outlives DqaQueryNew, so the names go on as DQAREF1, DQAREF2 and so forth from
      // one query to the next.
      std::snprintf(out, size, "DQAREF%u", ++g_query.refNames);
      return 0;
    }
    case kRoutineFullName: {
      const Field* f = fieldOf(static_cast<uint32_t>(a));
      auto* out = reinterpret_cast<char*>(b);
      if (f == nullptr || out == nullptr) return kDqaNoSuchField;
      std::snprintf(out, kDqaFullNameSize, "%s", f->name.c_str());
      if (auto* flag = reinterpret_cast<uint16_t*>(c)) *flag = 0;
      return 0;
    }
    default:
      return kDqaBadArgument;
  }
}

// The address stays the same for the life of the module, since a new query is assigned into the
// same object.
void* DqaCallerContext() { return &g_query; }

uint16_t DqaItemList(uint16_t item, char** block, uint16_t size) {
  // The size is in bytes. With 8-byte pointers, 16 bytes give the two slots that the table and the
  // closing null need; with one slot the caller gets an empty list and the answer 0. The block
  // stays the caller's, and DqaListRelease frees the text in it.
  const size_t room = size / sizeof(char*);
  if (block == nullptr || room == 0) return kDqaBadArgument;
  block[0] = nullptr;
  if (item != kDqaListTables) return kDqaBadArgument;
  if (!g_query.hasTable || room < 2) return 0;
  block[0] = strdup(g_query.table.tableText);
  if (block[0] == nullptr) return kDqaOutOfMemory;
  block[1] = nullptr;
  return 0;
}

uint16_t DqaFieldTable(const uint32_t** table, uint16_t* count) {
  if (table == nullptr || count == nullptr) return kDqaBadArgument;
  *table = nullptr;
  *count = 0;
  try {
    // With fields numbered 4 and 7 the table is 0, 4, 7 and the count 3, so the index of an entry
    // is the number DqaFieldDrop takes.
    g_query.fieldTable.assign(1, 0);
    for (const Field& f : g_query.fields) g_query.fieldTable.push_back(f.handle);
  } catch (const std::bad_alloc&) {
    return kDqaOutOfMemory;
  }
  *table = g_query.fieldTable.data();
  *count = static_cast<uint16_t>(std::min<size_t>(g_query.fieldTable.size(), 0xFFFF));
  return 0;
}

uint16_t DqaFieldDrop(uint16_t, uint16_t, uint16_t number) {
  if (number == 0 || number > g_query.fields.size()) return kDqaNoSuchField;
  // Numbers count from 1, entry 0 of the field table being the query's table.
  Field& f = g_query.fields[number - 1];
  if (f.shown) {
    const uint16_t r = dcl(g_dcl.deletePreviewField(g_session, f.dcl));
    if (r != 0) return r;
  }
  // Sort levels that use the field are freed before the erase, while f still refers to it;
  // afterwards the reference names another field or none.
  for (uint16_t i = 0; i < kDqaSortLevels; ++i) {
    if (g_query.sortField[i] != f.handle) continue;
    g_query.sortField[i] = 0;
    g_query.sortDirection[i] = 0;
  }
  g_query.fields.erase(g_query.fields.begin() + (number - 1));
  g_query.fieldsChanged = true;
  return 0;
}

uint16_t DqaNameSplit(const char* text, char* first, char* second, uint16_t size) {
  if (text == nullptr || first == nullptr || second == nullptr || size == 0) return kDqaBadArgument;
  first[0] = second[0] = '\0';
  // Splits at the last dot, so "A.B.C" gives "A.B" and "C". Without a dot the first part is empty
  // and the whole text is the second. Both lengths are checked before copying, so a refusal leaves
  // two empty texts.
  const char* dot = std::strrchr(text, '.');
  const size_t head = dot ? static_cast<size_t>(dot - text) : 0;
  const char* tail = dot ? dot + 1 : text;
  if (head >= size || std::strlen(tail) >= size) return kDqaBadArgument;
  std::memcpy(first, text, head);
  first[head] = '\0';
  std::memcpy(second, tail, std::strlen(tail) + 1);
  return 0;
}

// A computed field is found by its name without the mark; a plain field
// by a name qualified with the query's own table.
uint16_t DqaQueryFieldFind(const char* qualifier, const char* name, uint32_t* field) {
  if (name == nullptr || field == nullptr || name[0] == '\0') return kDqaBadArgument;
  *field = 0;
  const std::string computed = std::string(1, kDqaComputedMark) + name;
  // The marked name is tried first and wins whatever the qualifier says: "Total" finds "+Total". A
  // plain field is found only if the qualifier is the query's table, so without one the answer is
  // kDqaNoSuchField.
  const Field* f = fieldNamed(computed.c_str());
  if (f == nullptr && qualifier != nullptr && qualifier[0] != '\0' && g_query.hasTable &&
      sameName(qualifier, g_query.table.tableText))
    f = fieldNamed(name);
  if (f == nullptr) return kDqaNoSuchField;
  *field = f->handle;
  return 0;
}

uint16_t DqaItemGet(uint16_t item, int16_t, char* text, uint16_t size) {
  if (text == nullptr || size == 0) return kDqaBadArgument;
  std::string value;
  if (item == kDqaItemQueryText || item == kDqaItemFieldValue) {
    value = g_query.items[item == kDqaItemQueryText ? 0 : 1];
  } else if (item == kDqaItemRecordLimit) {
    value = std::to_string(g_query.recordLimit);
  } else {
    return kDqaBadArgument;
  }
  // A text that would not fit with its terminator is refused rather than cut, and the caller's
  // room is left unchanged.
  if (value.size() >= size) return kDqaBadArgument;
  std::memcpy(text, value.c_str(), value.size() + 1);
  return 0;
}

uint16_t DqaFieldCount(uint16_t* count) {
  if (count == nullptr) return kDqaBadArgument;
  *count = static_cast<uint16_t>(std::min<size_t>(g_query.fields.size(), 0xFFFF));
  return 0;
}

// A query without fields answers 1, since none of its fields is hidden.
uint16_t DqaAllFieldsShown(uint8_t* all) {
  if (all == nullptr) return kDqaBadArgument;
  *all = 1;
  for (const Field& f : g_query.fields)
    if (!f.shown) *all = 0;
  return 0;
}

uint16_t DqaFieldUsed(uint32_t field, const char* side, uint16_t* used) {
  if (used == nullptr) return kDqaBadArgument;
  *used = 0;
  const Field* f = fieldOf(field);
  if (f == nullptr) return kDqaNoSuchField;
  if (side == nullptr) return 0;
  // The part before the last dot is dropped only when it names the query's table. Otherwise the
  // whole side is compared, so "Other.Name" does not use the field "Name", while a field whose own
  // name contains a dot can still match.
  const char* dot = std::strrchr(side, '.');
  const char* name = side;
  if (dot != nullptr && g_query.hasTable &&
      std::string(side, dot).size() == std::strlen(g_query.table.tableText) &&
      sameName(std::string(side, dot).c_str(), g_query.table.tableText))
    name = dot + 1;
  *used = sameName(name, f->name.c_str()) ? 1 : 0;
  return 0;
}

uint16_t DqaTableByName(const char* name, int16_t, const void** reference) {
  if (reference != nullptr) *reference = nullptr;
  if (name == nullptr || reference == nullptr) return kDqaBadArgument;
  return kDqaNoTable;
}

uint16_t DqaGroupingPrepare() { return g_query.hasTable ? 0 : kDqaNoTable; }

namespace {

// The program compiles, releases and prints criterion values: its host
// services, reached through the gate of the environment record the module
// was given.
HostGateEntry gate() {
  return g_env == nullptr ? nullptr : hostenv::Entry<HostGateEntry>(g_env, kEnvServiceGate);
}
using Routine = uint16_t (*)(void*, uint16_t, uint16_t, uintptr_t, uintptr_t, uintptr_t);
// The cell at which values are compiled and printed: the query's own
// values name no cell of their own.
constexpr uint32_t kValueCell = 0;

}  // namespace

uint16_t DqaValueCompile(uint8_t* code, uint16_t* length, const char* text, uint16_t) {
  // The length must hold the room on entry, and anything under kDqaCodeMax is refused before the
  // host is called.
  if (code == nullptr || length == nullptr || text == nullptr || *length < kDqaCodeMax) return kDqaBadArgument;
  const HostGateEntry g = gate();
  if (g == nullptr) return kDqaRetrieverMissing;
  void* context = DqaCallerContext();
  const Routine routine = &DqaCallerRoutine;
  const uint16_t ignored = 0;
  return static_cast<uint16_t>(HostCall(g, hs::kCriterionCompile, context, code, length, text, ignored, kValueCell,
                                        routine));
}

// Null is nothing to release and counts as success, even without a gate.
uint16_t DqaValueRelease(const uint8_t* code) {
  if (code == nullptr) return 0;
  const HostGateEntry g = gate();
  if (g == nullptr) return kDqaRetrieverMissing;
  const uint32_t option = 0;
  return static_cast<uint16_t>(HostCall(g, hs::kCriterionRelocate, code, option));
}

uint16_t DqaValueText(char* text, uint16_t* length, uint16_t mode, const uint8_t* code) {
  // The room must be at least 2 bytes because the mode word is written into the text before the
  // host prints there; whatever the caller had in it is lost.
  if (text == nullptr || length == nullptr || *length < 2 || code == nullptr) return kDqaBadArgument;
  const HostGateEntry g = gate();
  if (g == nullptr) return kDqaRetrieverMissing;
  // The printing mode goes in the text's first word.
  std::memcpy(text, &mode, sizeof mode);
  void* context = DqaCallerContext();
  const Routine routine = &DqaCallerRoutine;
  return static_cast<uint16_t>(HostCall(g, hs::kCriterionToText, context, text, length, code, kValueCell, routine));
}

// The texts are pointers into g_query, not copies: they hold only until the query changes. The
// table and output are null when not set, while the name is then an empty text.
DqaQueryView DqaQueryNow() {
  DqaQueryView v{};
  v.table = g_query.hasTable ? g_query.table.tableText : nullptr;
  v.name = g_query.name.c_str();
  v.output = g_query.hasOutput ? g_query.output.tableText : nullptr;
  v.fields = g_query.fields.size();
  v.recordCriterion = g_query.recordCriterion;
  v.groupCriterion = g_query.groupCriterion;
  v.options = g_query.options;
  v.recordLimit = g_query.recordLimit;
  for (uint16_t i = 0; i < kDqaSortLevels; ++i) {
    v.sortField[i] = g_query.sortField[i];
    v.sortDirection[i] = g_query.sortDirection[i];
  }
  return v;
}

void DqaReset() {
  // Releases the retriever while the query still stands, then empties the query, which also
  // restarts the field numbers and reference names. The environment record is kept.
  DqaRetrieverRelease();
  g_query = Query{};
  DqaWindowRefresh();
}

std::vector<std::string> DqaFieldNames(bool shown) {
  std::vector<std::string> names;
  for (const Field& f : g_query.fields)
    if (!shown || f.shown) names.push_back(f.name);
  return names;
}

std::string DqaFieldName(uint32_t field) {
  const Field* f = fieldOf(field);
  return f ? f->name : std::string();
}

uint16_t DqaFieldNameGet(uint32_t field, char* text, uint16_t size, uint16_t) {
  if (text == nullptr || size == 0) return kDqaBadArgument;
  // The text is emptied first, so a caller that overlooks an unknown field or a name too long for
  // the room finds an empty name.
  text[0] = '\0';
  const Field* f = fieldOf(field);
  if (f == nullptr) return kDqaNoSuchField;
  if (f->name.size() >= size) return kDqaBadArgument;
  std::memcpy(text, f->name.c_str(), f->name.size() + 1);
  return 0;
}
