// The table layer: a table record names its table by texts (file, range
// name, range text); before a query runs, and whenever worksheets change,
// the texts are turned into the program's references again, the ranges are
// checked, and the query's fields follow the columns of its tables.
#include <cstdio>
#include <cstring>

#include "dcl.h"

namespace {

constexpr uint16_t kContentLabel = 1;
constexpr uint16_t kTypeString = 2;
constexpr uint16_t kTypeStringRef = 4;
// Range text with the file part.
constexpr uint16_t kTextWithFile = 3;
// Also given to the host as the room in a table record's fileName, so that field must hold at
// least this many bytes.
constexpr size_t kFileNameRoom = 161;
constexpr uint16_t kFileNamePart = 1;

void release(const void* ref) {
  if (ref != nullptr) DclHost<hs::kRefRetain>(static_cast<uint16_t>(0), ref);
}

bool isTableOf(const DclTableRec* t, const DclQueryRec* q) {
  for (const DclTableRec* i = q->firstTable; i != nullptr; i = i->next)
    if (i == t) return true;
  return false;
}

// The file part ("<<" name ">>") and the range part of a table record.
bool referenceText(const DclTableRec* t, char* out, size_t size) {
  // The name wins over the range text. Callers that want the table found by its range text
  // therefore clear correlation first.
  const char* range = t->correlation[0] != '\0' ? t->correlation : t->tableText;
  int n = 0;
  if (t->fileName[0] != '\0')
    n = std::snprintf(out, size, "<<%.*s>>%.*s", static_cast<int>(sizeof t->fileName), t->fileName,
                      static_cast<int>(sizeof t->tableText), range);
  else
    n = std::snprintf(out, size, "%.*s", static_cast<int>(sizeof t->tableText), range);
  // A text that was cut off, or an empty one, counts as failure. File SALES with name ORDERS gives
  // <<SALES>>ORDERS.
  return n > 0 && static_cast<size_t>(n) < size;
}

// The outside table behind a reference of kind 11 is the query engine's;
// the retriever has no service that reaches its driver's record.
uint16_t outsideTexts(DclEngine* e, DclTableRec*, const void*) { return DclFail(e, dclcode::kNotRenewed); }

void copyText(char* to, size_t size, const char* from) {
  std::memset(to, 0, size);
  if (from == nullptr) return;
  // A longer text is cut to size - 1 bytes, so the last byte stays zero from the memset; a null
  // source leaves the field empty. size must be at least 1.
  const size_t n = std::strlen(from);
  std::memcpy(to, from, n < size ? n : size - 1);
}

}  // namespace

uint16_t DclRefKind(const void* ref) {
  if (ref == nullptr) return kRefKindMissing;
  uint8_t first = 0;
  std::memcpy(&first, ref, 1);
  // The kind sits in the low four bits of the reference's first byte: 0x4B gives 11. The high bits
  // are ignored.
  return first & 0x0F;
}

// Turns the record's texts into a reference through the host's parser. Plain ranges come back
// under a hidden name, named ranges are parsed again from their name, and other kinds are handed
// on as parsed. *out stays null on failure, and the record itself is not changed; the callers
// store the reference.
uint16_t DclTableReference(DclEngine* e, DclQueryRec* q, DclTableRec* t, const void** out) {
  *out = nullptr;
  // The 8 spare bytes cover the two pairs of brackets and the terminating zero.
  char text[kDclFileNameText + sizeof t->tableText + 8];
  if (!referenceText(t, text, sizeof text)) return DclFail(e, dclcode::kNoSuchField);
  RangeDesc value{};
  void* ref = nullptr;
  const auto parsed = static_cast<uint16_t>(
      DclHost<hs::kAddinTextToValue>(static_cast<void*>(&value), static_cast<const char*>(text), uint16_t{0}, &ref));
  if (parsed != 0 || ref == nullptr) return DclFail(e, dclcode::kNoSuchField, parsed);
  const uint16_t kind = DclRefKind(ref);
  if (kind == kRefKindInline || kind == kRefKindItem) {
    // A plain range gets a hidden name of the query in its file, so that it
    // follows the worksheet's changes.
    const uint32_t start = DclRefStart(ref), end = DclRefEnd(ref);
    const auto file = static_cast<int16_t>(DclHost<hs::kFileBySheet>(DclAddrSheet(start)));
    char name[16];
    DclTempRangeName(e, q, name, sizeof name);
    void* named = nullptr;
    const auto made = static_cast<uint16_t>(
        DclHost<hs::kRangeRefMakeAddrsIn>(file, &named, end, start, static_cast<const char*>(name)));
    // Comes before the test of made, so the parsed reference is let go whether or not the named
    // one was made. An inline one is not released.
    if (kind != kRefKindInline) release(ref);
    if (made != 0 || named == nullptr) return DclFail(e, dclcode::kNoSuchField, made);
    *out = named;
    return 0;
  }
  if (kind == kRefKindName) {
    const auto* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(DclHost<hs::kRefNameText>(ref)));
    void* again = nullptr;
    // The name text was obtained from ref, so the parse has to come before the release. A missing
    // name is reported like a failed parse.
    const auto r = static_cast<uint16_t>(
        name != nullptr ? DclHost<hs::kRefTextParse>(name, static_cast<uint16_t>(DclHost<hs::kCurrentSheet>()), &again)
                        : dclcode::kRangeNoName);
    release(ref);
    if (r != 0 || again == nullptr) return DclFail(e, dclcode::kNoSuchField, r);
    *out = again;
    return 0;
  }
  *out = ref;
  return 0;
}

// An input table needs a heading row and at least one row below it, with a label in each cell of
// the first row: a range of one row fails, one of two rows passes if its headings are labels.
// Other modes test only that the range stays on one sheet. Outside references are passed without a
// look.
uint16_t DclCheckTableRange(DclEngine* e, const void* ref, uint16_t mode) {
  const uint16_t kind = DclRefKind(ref);
  if (kind == kRefKindOutside) return 0;
  if (mode == kCheckInput) {
    const uint32_t start = DclRefStart(ref), end = DclRefEnd(ref);
    if (start == kDclNoAddr || end == kDclNoAddr) return DclFail(e, dclcode::kNoSuchField);
    if (DclAddrRow(end) <= DclAddrRow(start)) return DclFail(e, dclcode::kNotATable);
    for (uint16_t c = DclAddrColumn(start); c <= DclAddrColumn(end); ++c) {
      const uint32_t cell = DclAddr(c, DclAddrSheet(start), DclAddrRow(start));
      bool label = false;
      if (kind == kRefKindFileName || kind == kRefKindTempItem) {
        DclHost<hs::kExtCellPushValue>(ref, cell);
        const auto type = static_cast<uint16_t>(DclHost<hs::kVsTopType>());
        label = type == kTypeString || type == kTypeStringRef;
        // The pushed value is dropped before label is tested, so the early return leaves nothing
        // on the host's value stack.
        DclHost<hs::kVsDropOne>();
      } else {
        label = static_cast<uint16_t>(DclHost<hs::kCellContentClass>(cell)) == kContentLabel;
      }
      if (!label) return DclFail(e, dclcode::kNotATable);
    }
  }
  if (static_cast<uint16_t>(DclHost<hs::kArgSheetCount>(ref)) > 1) return DclFail(e, dclcode::kSeveralSheets);
  return 0;
}

// Rewrites the record's texts, kind and file from the reference, but not rangeValue. The old name
// is erased first, so it must not be needed afterwards. kRangeNoName is a mild result: the rest of
// the record is still filled, and callers accept it and clear the engine's error.
uint16_t DclFillTableRecord(DclEngine* e, DclTableRec* t, const void* ref) {
  std::memset(t->correlation, 0, sizeof t->correlation);
  const uint16_t kind = DclRefKind(ref);
  uint16_t r = 0;
  if (kind == kRefKindName || kind == kRefKindFileRange || kind == kRefKindFileName || kind == kRefKindOutside) {
    const auto* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(DclHost<hs::kRefNameText>(ref)));
    if (name == nullptr) r = DclFail(e, dclcode::kRangeNoName);
    else copyText(t->correlation, sizeof t->correlation, name);
  }
  if (kind == kRefKindOutside && t->texts[0] == nullptr) {
    const uint16_t x = outsideTexts(e, t, ref);
    if (x != 0) return x;
  }
  t->rangeKind = kind;
  const uint32_t start = DclRefStart(ref), end = DclRefEnd(ref);
  std::memset(t->tableText, 0, sizeof t->tableText);
  // A reference without an address leaves the range text and file name empty and the file id at
  // -1.
  if (start != kDclNoAddr) {
    RangeDesc d{};
    DclHost<hs::kMakeRangeDesc>(static_cast<void*>(&d), start, end);
    char text[kDclRefText] = {};
    char* cursor = text;
    DclHost<hs::kRangeDescToText>(static_cast<const void*>(&d), static_cast<uint16_t>(DclHost<hs::kCurrentSheet>()),
                                  &cursor, kTextWithFile);
    text[sizeof text - 1] = '\0';
    // The file part of the text is kept apart, in the file name field.
    const char* range = text;
    // <<SALES>>A:A1..A:C9 is stored as A:A1..A:C9, and referenceText joins the two parts again. If
    // the closing brackets are missing, the text is kept whole.
    if (std::strncmp(text, "<<", 2) == 0)
      if (const char* close = std::strstr(text, ">>")) range = close + 2;
    copyText(t->tableText, sizeof t->tableText, range);
  }
  const auto file = static_cast<int16_t>(start != kDclNoAddr ? DclHost<hs::kFileBySheet>(DclAddrSheet(start)) : -1);
  t->fileId = start != kDclNoAddr ? file : static_cast<int16_t>(-1);
  std::memset(t->fileName, 0, sizeof t->fileName);
  if (t->fileId != -1)
    DclHost<hs::kFileNameText>(t->fileId, kFileNamePart, kFileNamePart, static_cast<char*>(t->fileName),
                               static_cast<uint16_t>(kFileNameRoom));
  t->fileName[sizeof t->fileName - 1] = '\0';
  return r;
}

uint16_t DclResolveOutputTable(DclEngine* e, DclQueryRec* q, DclTableRec* t) {
  const void* ref = nullptr;
  uint16_t r = DclTableReference(e, q, t, &ref);
  if (r != 0) return r;
  const uint16_t kind = DclRefKind(ref);
  // These kinds cannot take output, so they are refused before the record is changed.
  if (kind == kRefKindFileName || kind == kRefKindTempItem || kind == kRefKindOutside)
    return DclFail(e, dclcode::kMoveFailed);
  if ((r = DclCheckTableRange(e, ref, kCheckOutput)) != 0) return r;
  r = DclFillTableRecord(e, t, ref);
  if (r != 0 && r != dclcode::kRangeNoName) return r;
  DclEngineSetError(e, 0);
  t->rangeValue = ref;
  t->fileId = static_cast<int16_t>(DclHost<hs::kFileBySheet>(DclAddrSheet(DclRefStart(ref))));
  // Keeps DclResolveTables from resolving the output again until DclRenewOutputBinding or
  // DclRemoveTable clears the option.
  q->options |= kQueryOptOutputResolved;
  return 0;
}

// Gets a fresh reference from the record's texts, checks it as an input, refreshes the texts from
// it and stores it. For a range that is not outside, rangeValue is replaced only at the end, so a
// failure leaves the earlier reference in the record.
uint16_t DclResolveTable(DclEngine* e, DclQueryRec* q, DclTableRec* t) {
  const void* ref = nullptr;
  uint16_t r = DclTableReference(e, q, t, &ref);
  if (r != 0) return r;
  const uint16_t kind = DclRefKind(ref);
  if (kind == kRefKindOutside) {
    if (t->rangeValue != nullptr && t->rangeValue != ref) release(t->rangeValue);
    t->rangeValue = nullptr;
    if (t->texts[0] == nullptr && (r = outsideTexts(e, t, ref)) != 0) return r;
    t->rangeKind = kRefKindOutside;
  } else if ((r = DclCheckTableRange(e, ref, kCheckInput)) != 0) {
    // The kind is recorded even though the check failed, so a later resolveInput with
    // kResolveKeepOtherNames passes over this table.
    if (kind == kRefKindFileName) t->rangeKind = kRefKindFileName;
    if (kind == kRefKindFileName || kind == kRefKindFileRange) release(ref);
    return r;
  }
  r = DclFillTableRecord(e, t, ref);
  if (r != 0 && r != dclcode::kRangeNoName) return r;
  DclEngineSetError(e, 0);
  q->options |= kQueryOptTableAdded;
  t->rangeValue = ref;
  return 0;
}

namespace {

// Looks the name up in the file given by fileId, so that id must be current. A record without a
// name is never found.
bool nameFound(const DclTableRec* t, const void** item) {
  *item = nullptr;
  if (t->correlation[0] == '\0') return false;
  void* found = nullptr;
  const bool is = DclHost<hs::kRangeNameFind>(static_cast<const char*>(t->correlation), t->fileId, &found) != 0;
  *item = found;
  return is && found != nullptr;
}

// The table's file among the open files, by its name: with its directory
// when the table's name holds one.
bool fileOpen(const DclTableRec* t) {
  const bool withDir = std::strchr(t->fileName, '\\') != nullptr || std::strchr(t->fileName, ':') != nullptr;
  const uint16_t part = withDir ? 0 : kFileNamePart;
  // Starts at the file of sheet 0 and follows the host's chain of file ids until -1.
  for (auto id = static_cast<int16_t>(DclHost<hs::kFileBySheet>(uint16_t{0})); id != -1;
       id = static_cast<int16_t>(DclHost<hs::kFileNextId>(id))) {
    char name[kFileNameRoom] = {};
    DclHost<hs::kFileNameText>(id, part, part, static_cast<char*>(name), static_cast<uint16_t>(sizeof name));
    name[sizeof name - 1] = '\0';
    if (DclSameName(name, t->fileName)) return true;
  }
  return false;
}

// Weighs two kinds against each other: the one recorded in the table and the one read from its
// live reference, which may have changed since. The steps before the switch bring both to a pair
// that the switch can act on, so their order matters.
uint16_t resolveInput(DclEngine* e, DclQueryRec* q, DclTableRec* t, uint16_t flags) {
  if (t->rangeKind == kRefKindFileRange) {
    const void* item = nullptr;
    if (!nameFound(t, &item)) {
      // Without reference and name the kind below becomes missing, and the table is resolved from
      // its range text.
      t->rangeValue = nullptr;
      std::memset(t->correlation, 0, sizeof t->correlation);
    }
  }
  // Once the file is open, the kinds for a file that was not reached directly turn into their
  // ordinary ones and the reference is dropped, so it is made anew. This must come before the
  // kResolveKeepOtherNames test, which would otherwise return for these tables.
  if ((flags & kResolveFindFiles) != 0 && t->fileName[0] != '\0' && fileOpen(t)) {
    t->rangeValue = nullptr;
    if (t->rangeKind == kRefKindName || t->rangeKind == kRefKindFileName) t->rangeKind = kRefKindName;
    else if (t->rangeKind == kRefKindItem || t->rangeKind == kRefKindTempItem) t->rangeKind = kRefKindItem;
  }
  if ((flags & kResolveKeepOtherNames) != 0 &&
      (t->rangeKind == kRefKindFileName || t->rangeKind == kRefKindTempItem))
    return 0;
  uint16_t kind = DclRefKind(t->rangeValue);
  const void* item = nullptr;
  const bool found = nameFound(t, &item);
  // An undefined reference of an outside table is treated as missing, which sends it to
  // DclResolveTable instead of the named-range case.
  if (kind == kRefKindUndefined && t->rangeKind == kRefKindOutside) {
    if (t->rangeValue != nullptr && found) release(t->rangeValue);
    t->rangeValue = nullptr;
    kind = kRefKindMissing;
  }
  // A table with outside texts is refused when its name now leads to a reference that is not an
  // outside one.
  if (found && DclRefKind(item) != kRefKindOutside && t->texts[0] != nullptr) return DclFail(e, dclcode::kOutsideRefused);
  // A named reference whose name is gone joins the file-range case. With a recorded kind of
  // kRefKindName it is then resolved from its texts.
  if (kind == kRefKindName && !found) kind = kRefKindFileRange;
  if (kind == kRefKindUndefined) {
    // Setting the recorded kind to a name makes the file-range case resolve the table instead of
    // leaving the switch.
    t->rangeKind = kRefKindName;
    kind = kRefKindFileRange;
  }
  switch (kind) {
    case kRefKindFileRange: {
      if (t->rangeKind != kRefKindName) break;
      uint16_t r = DclResolveTable(e, q, t);
      if (r == 0) return 0;
      // With a single table the range text gets a second try after the name has failed; with
      // several tables the failure is final.
      if (q->tableCount > 1) return DclFail(e, dclcode::kCannotRenewName);
      std::memset(t->correlation, 0, sizeof t->correlation);
      return DclResolveTable(e, q, t);
    }
    case kRefKindName:
    case kRefKindItem: {
      // The live reference is the authority here: the texts are refreshed from it, so they follow
      // a range that has moved. Only then is the range checked as an input.
      uint16_t r = DclFillTableRecord(e, t, t->rangeValue);
      if (r != 0 && r != dclcode::kRangeNoName) return r;
      DclEngineSetError(e, 0);
      if ((r = DclCheckTableRange(e, t->rangeValue, kCheckInput)) != 0) return r;
      if (kind == kRefKindName) t->rangeKind = kRefKindName;
      return 0;
    }
    case kRefKindFileName:
    case kRefKindTempItem: t->rangeKind = kind; return 0;
    case kRefKindAlias: {
      const uint16_t r = DclFillTableRecord(e, t, t->rangeValue);
      if (r != 0 && r != dclcode::kRangeNoName) return r;
      return DclResolveTable(e, q, t);
    }
    case kRefKindMissing: {
      const uint16_t r = DclResolveTable(e, q, t);
      if (r != 0 && t->rangeKind == kRefKindOutside) return DclFail(e, dclcode::kNotRenewed);
      return r;
    }
    // Kinds with no case of their own, the outside one among them, are left as they are.
    default: return 0;
  }
  // A range of another file that is no defined-name table goes on as a
  // defined name.
  uint16_t r = DclFillTableRecord(e, t, t->rangeValue);
  if (r != 0 && r != dclcode::kRangeNoName) return r;
  DclEngineSetError(e, 0);
  return DclCheckTableRange(e, t->rangeValue, kCheckInput);
}

}  // namespace

// The output goes first, and only if it is not already resolved. Inputs follow in chain order; the
// first failure ends the walk, and tables before it keep their renewed references.
uint16_t DclResolveTables(DclEngine* e, DclQueryRec* q, uint16_t flags) {
  if ((flags & kResolveOutput) != 0 && (q->options & kQueryOptOutputResolved) == 0 && q->outputTable != nullptr) {
    const uint16_t r = DclResolveOutputTable(e, q, q->outputTable);
    if (r != 0) return r;
    q->outputRange = q->outputTable->rangeValue;
  }
  if ((flags & kResolveInputs) != 0)
    for (DclTableRec* t = q->firstTable; t != nullptr; t = t->next) {
      const uint16_t r = resolveInput(e, q, t, flags);
      if (r != 0) return r;
    }
  return 0;
}

uint16_t DclRenewOutputBinding(DclEngine* e, DclQueryRec* q, bool* renewed) {
  if (renewed != nullptr) *renewed = false;
  DclTableRec* t = q->outputTable;
  if (t == nullptr || q->outputRange == nullptr) return 0;
  const void* item = nullptr;
  // If the name still exists, the table takes the reference found and its texts are refreshed;
  // renewed stays false.
  if (nameFound(t, &item)) {
    t->rangeValue = item;
    const uint16_t r = DclFillTableRecord(e, t, item);
    if (r != 0 && r != dclcode::kRangeNoName) return r;
    DclEngineSetError(e, 0);
    return 0;
  }
  // Erasing the name makes referenceText use the range text, and clearing the option is needed
  // because DclResolveTables would otherwise skip the output. renewed then becomes true even if
  // resolving fails.
  std::memset(t->correlation, 0, sizeof t->correlation);
  q->options &= static_cast<uint8_t>(~kQueryOptOutputResolved);
  const uint16_t r = DclResolveTables(e, q, kResolveOutput);
  if (renewed != nullptr) *renewed = true;
  return r;
}

uint16_t DclOutputRebind(DclEngine* e, DclQueryRec* q) { return DclRenewOutputBinding(e, q, nullptr); }

// ---------------------------------------------------------------------------
// The columns of a table and the fields they become.

uint16_t DclTableColumnCount(DclEngine* e, DclTableRec* t, uint16_t* count) {
  *count = 0;
  // The count is read from rangeValue, so the table must have been resolved before.
  if (t->rangeKind == kTableKindOutside) return DclFail(e, dclcode::kOutsideRefused);
  *count = static_cast<uint16_t>(DclHost<hs::kArgColumnCount>(t->rangeValue));
  return 0;
}

// Columns count from 1: for a range starting at column 2, heading 3 is read from column 2 + 3 - 1
// = 4 of the first row. On failure before the cell is read, text is left empty.
uint16_t DclTableColumnHeading(DclEngine* e, DclTableRec* t, uint16_t column, bool, bool, char* text, size_t size) {
  if (size > 0) text[0] = '\0';
  if (t->rangeKind == kTableKindOutside) return DclFail(e, dclcode::kOutsideRefused);
  const uint32_t start = DclRefStart(t->rangeValue);
  if (start == kDclNoAddr || column == 0) return DclFail(e, dclcode::kNoSuchField);
  const uint32_t cell = DclAddr(static_cast<uint16_t>(DclAddrColumn(start) + column - 1), DclAddrSheet(start),
                                DclAddrRow(start));
  if (t->rangeKind == kRefKindFileName || t->rangeKind == kRefKindTempItem) {
    DclHost<hs::kExtCellPushValue>(t->rangeValue, cell);
    const auto type = static_cast<uint16_t>(DclHost<hs::kVsTopType>());
    const auto* s = reinterpret_cast<const char*>(static_cast<uintptr_t>(DclHost<hs::kVsPeekSlot>(uint16_t{0})));
    const bool isText = (type == kTypeString || type == kTypeStringRef) && s != nullptr;
    const bool fits = !isText || std::strlen(s) < size;
    // The text is copied before the value is dropped, since s points to what the stack slot holds.
    // A value that is no text gives an empty heading and success; a text too long for the buffer
    // fails and copies nothing.
    if (isText && fits) std::strcpy(text, s);
    DclHost<hs::kVsDropOne>();
    return fits ? 0 : DclFail(e, dclcode::kBufferSmall);
  }
  return DclCellGetText(e, cell, text, size);
}

namespace {

// Sets the form of each field in the array to kFormName; no position changes. It reads fieldArray,
// so the array must be up to date.
void fieldsRenumber(DclQueryRec* q) {
  for (uint16_t i = 0; i < q->fieldCount; ++i) q->fieldArray[i]->form = kFormName;
}

void chainAppend(DclQueryRec* q, DclTableRec* t) {
  // The record was copied whole from its source, links included, so both are cleared before it
  // enters the chain.
  t->next = nullptr;
  t->previous = nullptr;
  q->firstTable = static_cast<DclTableRec*>(DclListAppend(q->firstTable, t));
}

}  // namespace

// Copies the source record, chains the copy and makes one shown field for each column, named by
// its heading. If a column fails, the table and the fields made so far are taken out again and
// *made stays null.
uint16_t DclAddTable(DclEngine* e, DclQueryRec* q, const DclTableRec* source, DclTableRec** made) {
  if (made != nullptr) *made = nullptr;
  auto* t = static_cast<DclTableRec*>(DclAlloc(sizeof(DclTableRec)));
  if (t == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  // The copy is shallow: texts and rangeValue are the source's pointers. A failed column count
  // therefore frees only the record, not the texts.
  std::memcpy(t, source, sizeof *t);
  t->rangeKind = DclRefKind(t->rangeValue);
  uint16_t columns = 0;
  uint16_t r = DclTableColumnCount(e, t, &columns);
  if (r != 0) {
    DclFree(t);
    return r;
  }
  chainAppend(q, t);
  // Taken before the loop because shownCount grows with each field. With 3 fields shown already, a
  // table of two columns gets preview positions 4 and 5.
  const uint16_t shown = q->shownCount;
  for (uint16_t i = 0; i < columns && r == 0; ++i) {
    char name[kDclRefText] = {};
    r = DclTableColumnHeading(e, t, static_cast<uint16_t>(i + 1), i == 0, i + 1 == columns, name, sizeof name);
    DclFieldRec* f = nullptr;
    if (r == 0) r = DclFieldAdd(e, q, t, name, kFormName, &f);
    if (r == 0 && (f->work = static_cast<uint8_t*>(DclAlloc(8))) == nullptr)
      r = DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    if (r != 0) break;
    f->column = i;
    // Its first position, in the word the query definitions keep it in.
    const uint16_t first = f->index;
    std::memcpy(f->reserved48, &first, sizeof first);
    f->sortPosition = 0;
    f->previewPosition = static_cast<uint16_t>(i + shown + 1);
    // Counts from 0, as tableCount is raised only after the loop, while DclRemoveTable takes
    // positions from 1.
    f->tablePosition = q->tableCount;
    f->status |= kFieldShown;
    q->shownCount = static_cast<uint16_t>(q->shownCount + 1);
  }
  // Raised even after a failure: DclRemoveTable refuses a position above tableCount, and the new
  // table is the last in the chain.
  q->tableCount = static_cast<uint16_t>(q->tableCount + 1);
  if (r != 0) {
    DclRemoveTable(e, q, q->tableCount);
    // The removal may clear the engine's error, so the first one is set again.
    DclEngineSetError(e, r, 0, e->errorSecond);
    return r;
  }
  fieldsRenumber(q);
  if (made != nullptr) *made = t;
  return 0;
}

// Only tests whether the replacement could stand in for the old table; the query is not changed.
// Its column count must equal the old table's fields that are not computed, and each heading must
// name one of those fields. Order does not matter: headings B, A pass for fields A, B, while A, C
// fail.
uint16_t DclReplaceTable(DclEngine* e, DclQueryRec* q, const DclTableRec* replacement, const DclTableRec* old) {
  DclTableRec probe;
  std::memcpy(&probe, replacement, sizeof probe);
  uint16_t columns = 0;
  uint16_t r = DclTableColumnCount(e, &probe, &columns);
  if (r != 0) return r;
  uint16_t plain = 0;
  for (uint16_t i = 0; i < q->fieldCount; ++i) {
    const DclFieldRec* f = q->fieldArray[i];
    if (f->table == old && (f->status & kFieldComputed) == 0) ++plain;
  }
  if (plain != columns) return DclFail(e, dclcode::kColumnsDiffer);
  for (uint16_t c = 0; c < columns; ++c) {
    char name[kDclRefText] = {};
    if ((r = DclTableColumnHeading(e, &probe, static_cast<uint16_t>(c + 1), c == 0, c + 1 == columns, name,
                                   sizeof name)) != 0)
      return r;
    const uint32_t key = DclNameKey(name);
    bool matched = false;
    for (uint16_t i = 0; i < q->fieldCount && !matched; ++i) {
      const DclFieldRec* f = q->fieldArray[i];
      // The key rules out most fields cheaply; DclSameName decides, since different names could
      // share a key.
      matched = f->table == old && (f->status & kFieldComputed) == 0 && f->nameKey == key &&
                DclSameName(f->name, name);
    }
    if (!matched) return DclFail(e, dclcode::kColumnsDiffer);
  }
  return 0;
}

void DclTableTextsFree(DclTableRec* t) {
  for (size_t i = 0; i < sizeof t->texts / sizeof t->texts[0]; ++i) {
    DclStrFree(const_cast<char*>(t->texts[i]));
    // Set to null so that a second call does not free the same text again.
    t->texts[i] = nullptr;
  }
}

uint16_t DclRemoveTable(DclEngine* e, DclQueryRec* q, uint16_t position) {
  if (position == 0 || position > q->tableCount) return DclFail(e, dclcode::kNoSuchField);
  DclTableRec* t = q->firstTable;
  for (uint16_t i = 1; i < position && t != nullptr; ++i) t = t->next;
  if (t == nullptr) return DclFail(e, dclcode::kNoSuchField);
  if (q->outputTable != nullptr) {
    // The result is ignored and the error cleared, so an output that cannot be resolved does not
    // stop the removal. The option is cleared as well, which makes the next DclResolveTables
    // resolve the output anew.
    DclResolveOutputTable(e, q, q->outputTable);
    DclEngineSetError(e, 0);
    q->options &= static_cast<uint8_t>(~kQueryOptOutputResolved);
  }
  const bool several = q->tableCount > 1;
  for (DclFieldRec* f = q->fieldList; f != nullptr;) {
    DclFieldRec* next = f->next;
    if (f->table == t) {
      if (several && f->previewPosition != 0) {
        // Closes the gap in the preview order: with positions 1 to 4, taking out the field at 2
        // moves 3 and 4 down to 2 and 3.
        for (uint16_t i = 0; i < q->fieldCount; ++i) {
          DclFieldRec* g = q->fieldArray[i];
          if (g->previewPosition > f->previewPosition) g->previewPosition = static_cast<uint16_t>(g->previewPosition - 1);
        }
      }
      // Hidden fields and those marked for deletion are not taken off the count, and the test for
      // zero keeps the unsigned count from wrapping.
      if ((f->status & kFieldShown) != 0 && (f->status & (kFieldHidden | kFieldDeleteLater)) == 0 && q->shownCount > 0)
        q->shownCount = static_cast<uint16_t>(q->shownCount - 1);
      DclFieldFree(f);
      q->fieldList = static_cast<DclFieldRec*>(DclListRemove(q->fieldList, f));
    }
    f = next;
  }
  // The array is rebuilt from the shortened list before fieldsRenumber walks it.
  DclFieldArrayRebuild(q);
  fieldsRenumber(q);
  DclTableTextsFree(t);
  q->firstTable = static_cast<DclTableRec*>(DclListRemove(q->firstTable, t));
  q->tableCount = static_cast<uint16_t>(q->tableCount - 1);
  return 0;
}

uint16_t DclTableRemove(DclEngine* e, DclQueryRec* q, DclTableRec* t) {
  uint16_t position = 1;
  for (DclTableRec* i = q->firstTable; i != nullptr && i != t; i = i->next) ++position;
  // For a table that is not in the chain the count above runs past the end, so membership is
  // tested before position is used.
  if (!isTableOf(t, q)) return DclFail(e, dclcode::kNoSuchField);
  return DclRemoveTable(e, q, position);
}

// ---------------------------------------------------------------------------
// Collected values of a field.

void DclCollectedFree(DclQueryRec* q) {
  DclListFreeAll(q->collected);
  q->collected = nullptr;
}

namespace {
// The most values a field's collection keeps.
constexpr uint16_t kCollectedMax = 766;
}  // namespace

// Compares the text only with the last one kept, so equal values are dropped only when they arrive
// next to each other: A, A, B, A is kept as A, B, A. A null text is ignored with success.
uint16_t DclCollectedAdd(DclEngine* e, DclQueryRec* q, const char* text, int16_t* more) {
  if (text == nullptr) return 0;
  uint16_t count = 0;
  DclCollected* last = nullptr;
  for (DclCollected* c = q->collected; c != nullptr; c = c->next) {
    last = c;
    ++count;
  }
  const size_t n = std::strlen(text);
  if (last == nullptr || last->length != n || std::memcmp(last->text, text, n) != 0) {
    // The length is stored in 16 bits, and the whole record is held to 65535 bytes.
    if (n > 0xFFFFu - sizeof(DclCollected)) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    auto* c = static_cast<DclCollected*>(DclAlloc(sizeof(DclCollected) + n));
    if (c == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    c->length = static_cast<uint16_t>(n);
    std::memcpy(c->text, text, n + 1);
    q->collected = static_cast<DclCollected*>(DclListAppend(q->collected, c));
    ++count;
  }
  // Tested after the value is added: the 767th value is still kept and sets more to 0.
  if (count > kCollectedMax && more != nullptr) *more = 0;
  return 0;
}

uint16_t DclSampleSet(DclEngine* e, DclQueryRec* q, const char* text, int16_t* more) {
  // One text is enough for a sample, so more is set to 0 at once, even if the copy fails.
  if (more != nullptr) *more = 0;
  // Copied before the old text is freed, so a failed allocation keeps the old sample.
  char* copy = DclStrDup(text != nullptr ? text : "");
  if (copy == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  DclStrFree(q->sampleText);
  q->sampleText = copy;
  return 0;
}

uint16_t DclCollectValues(DclEngine* e, DclQueryRec* q, DclFieldRec* f) {
  uint16_t r = DclResolveTables(e, q, kResolveInputs);
  if (r != 0) return r;
  // Comes after resolving, so a table that cannot be resolved leaves the earlier collection in
  // place.
  DclCollectedFree(q);
  if (f->table == nullptr || f->table->rangeValue == nullptr) return DclFail(e, dclcode::kNoSuchField);
  // One input range, with a null to end the list.
  const void* inputs[2] = {f->table->rangeValue, nullptr};
  return DclRunQuery(e, q, inputs, f->name, 0, 0, kActCollect);
}

// Hands out the first value and removes it from the list. 1 means that nothing is left after this
// call: with A and B collected, the calls give A with 0, B with 1, then an empty text with 1. A
// long value is cut to size - 1 bytes; with size 0 it is removed without being copied.
uint16_t DclNextCollectedValue(DclEngine*, DclQueryRec* q, char* buffer, size_t size) {
  if (size > 0) buffer[0] = '\0';
  DclCollected* first = q->collected;
  if (first == nullptr) return 1;
  if (size > 0) {
    const size_t n = first->length < size ? first->length : size - 1;
    std::memcpy(buffer, first->text, n);
    buffer[n] = '\0';
  }
  q->collected = static_cast<DclCollected*>(DclListRemove(q->collected, first));
  return q->collected == nullptr ? 1 : 0;
}
