// The exports that reach the program's criteria compiler (compiling,
// printing and releasing criteria), the field-reference routine the
// compiler calls back, searches of compiled code for fields, the event
// export and the range-to-text export.
#include <cstdio>
#include <cstring>

#include "dcl.h"

namespace {

// Modes of the field-reference routine.
enum : uint16_t {
  // The values are the mode numbers that DclFieldRefCallback switches on. kRefModes is the
  // exclusive bound it checks first, so a new mode must be numbered below it or its calls are
  // answered 0 without effect.
  kRefFieldText = 0,
  kRefFindField = 1,
  kRefOutputCell = 2,
  kRefCollectValue = 3,
  kRefSampleValue = 4,
  kRefFieldOfTable = 5,
  kRefFieldHidden = 6,
  kRefTempName = 7,
  kRefFieldStored = 8,
  kRefModes = 9,
};
// The callback is handed no buffer size, so this is the room fieldText takes for granted behind
// the caller's pointer when it writes a name in the stored form.
constexpr size_t kStoredNameText = 688;
constexpr size_t kTempNameText = 16;
// Table kinds whose fields are kept by their plain reference text.
bool plainKind(uint16_t kind) { return kind == 4 || kind == 6 || kind == 8; }

// The search under way (DclExprSearch): the program hands each field
// operand to the routine, which asks the caller's test.
struct Search {
  DclQueryRec* query;
  DclFieldMatch match;
  const void* context;
  bool used;
};
// Set only while DclExprSearch runs. The callback's context already carries the engine, so this is
// how it finds the test to ask; null means no search is under way.
Search* g_search = nullptr;

// The count decides, not the pointer: with no queries open, whatever e->current holds is ignored.
DclQueryRec* currentOf(DclEngine* e) { return e->queryCount > 0 ? e->current : nullptr; }

// Copies the whole text or nothing. With size 4, "abc" fits with its terminator, while "abcd"
// leaves an empty string and answers kBufferSmall.
uint16_t copyOut(const char* text, char* out, size_t size) {
  if (out == nullptr || size == 0) return dclcode::kBufferSmall;
  const size_t n = strnlen(text, size);
  if (n >= size) {
    out[0] = '\0';
    return dclcode::kBufferSmall;
  }
  std::memcpy(out, text, n + 1);
  return 0;
}

// A field by its name alone, as the field-handle export looks one up: the
// field, or null; *needsTable when the name belongs to a qualified field.
DclFieldRec* byName(DclQueryRec* q, const DclTableRec* table, const char* name, bool* needsTable) {
  *needsTable = false;
  // The key is compared first as a quick filter; DclSameName still decides, so two names that
  // share a key are not confused.
  const uint32_t key = DclNameKey(name);
  for (DclFieldRec* f = q->fieldList; f != nullptr; f = f->next) {
    if (table != nullptr && f->table != table) continue;
    if (f->nameKey != key || f->name == nullptr || !DclSameName(f->name, name)) continue;
    // The first field of that name settles the answer when no table is given. If its form is not
    // kFormName the walk stops here, and findField goes on to try the name as a qualified one.
    if (table == nullptr && f->form != kFormName) {
      *needsTable = true;
      return nullptr;
    }
    return f;
  }
  return nullptr;
}

// Splits "file>>table.field" at the last ">>" and the first "." after
// it, character by character so that no byte of a multi-byte character is
// taken for either.
void splitName(const char* name, size_t* tableAt, size_t* fieldAt) {
  *tableAt = 0;
  *fieldAt = 0;
  // For "a.x>>T.F" the first dot sets fieldAt to 2, the ">>" then sets tableAt to 5 and clears
  // fieldAt, and the second dot sets fieldAt to 7. The table is the one byte from 5 to the dot,
  // the field starts at 7.
  const char* cursor = name;
  uint32_t previous = 0;
  // The byte count is only an upper bound, since a multi-byte character moves the cursor by more
  // than one; the break below ends the walk at the terminator or when the cursor stands still.
  for (size_t left = std::strlen(name); left > 0; --left) {
    const char* before = cursor;
    const auto code = static_cast<uint32_t>(DclHost<kHsCharReadNext>(&cursor));
    if (code == 0 || cursor == before) break;
    if (code == '>' && previous == '>') {
      *tableAt = static_cast<size_t>(cursor - name);
      *fieldAt = 0;
    } else if (code == '.' && *fieldAt == 0) {
      *fieldAt = static_cast<size_t>(cursor - name);
    }
    previous = code;
  }
}

uint16_t findField(DclEngine* e, DclQueryRec* q, const char* name, uint32_t* handle) {
  bool needsTable = false;
  // The name is tried whole before it is split, so a field whose own name contains a dot can still
  // be found.
  DclFieldRec* f = byName(q, nullptr, name, &needsTable);
  if (f == nullptr) {
    size_t tableAt = 0, fieldAt = 0;
    splitName(name, &tableAt, &fieldAt);
    if (fieldAt == 0) return dclcode::kNoSuchField;
    auto* work = static_cast<char*>(DclAlloc(kDclFileNameText));
    if (work == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    // fieldAt lies just past a dot that follows tableAt, so the subtraction cannot go below zero;
    // "T.F" gives 2 - 1 - 0 = 1.
    const size_t tableLength = fieldAt - 1 - tableAt;
    const size_t n = tableLength < kDclFileNameText - 1 ? tableLength : kDclFileNameText - 1;
    std::memcpy(work, name + tableAt, n);
    work[n] = '\0';
    const DclTableRec* table = nullptr;
    for (const DclTableRec* t = q->firstTable; t != nullptr && table == nullptr; t = t->next) {
      // The record's arrays may be filled to the last byte with no terminator, so each is compared
      // through a zeroed copy one byte longer.
      char correlation[sizeof t->correlation + 1] = {};
      std::memcpy(correlation, t->correlation, sizeof t->correlation);
      char text[sizeof t->tableText + 1] = {};
      std::memcpy(text, t->tableText, sizeof t->tableText);
      // An empty correlation is skipped so that a name with an empty table part, such as ".F",
      // does not match every table that has none.
      if ((correlation[0] != '\0' && DclSameName(correlation, work)) || DclSameName(text, work)) table = t;
    }
    DclFree(work);
    if (table == nullptr) return dclcode::kNoSuchTable;
    f = byName(q, table, name + fieldAt, &needsTable);
    if (f == nullptr) return dclcode::kNoSuchField;
  }
  // A computed field can be found by name but gets no handle; *handle is left as it was on this
  // and every other failure.
  if ((f->status & kFieldComputed) != 0) return dclcode::kComputedNotAField;
  *handle = DclFieldToken(f);
  return 0;
}

// Computed fields answer with their own name. Others go through DclFieldRefText, where the stored
// mode changes the form unless the table is of a plain kind.
uint16_t fieldText(DclQueryRec* q, uint32_t token, char* out, uint16_t* answer, bool stored) {
  DclFieldRec* f = DclFieldOfToken(q, token);
  if (f == nullptr || out == nullptr) return dclcode::kNoSuchField;
  uint16_t r = 0;
  if ((f->status & kFieldComputed) != 0) {
    r = copyOut(f->name != nullptr ? f->name : "", out, stored ? kStoredNameText : kDclRefText);
  } else if (stored && (f->table == nullptr || !plainKind(f->table->rangeKind))) {
    // Forms 1 and 2 are both written as kFormTableName when stored; other forms pass through
    // unchanged.
    const uint16_t form = f->form == 1 || f->form == 2 ? uint16_t{kFormTableName} : f->form;
    r = DclFieldRefText(f, form, out, kStoredNameText);
  } else {
    r = DclFieldRefText(f, f->form, out, kDclRefText);
  }
  // Written even when the text did not fit, so the caller must look at the result and not at this
  // word to know whether the text is good.
  if (answer != nullptr) *answer = f->word42;
  return r;
}

}  // namespace

uint32_t DclFieldToken(const DclFieldRec* f) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f)); }

// Tokens are compared against the query's own fields and never turned back into pointers, because
// the cast keeps just 32 bits. A token of a released field or of another query therefore gives
// null unless its value happens to match.
DclFieldRec* DclFieldOfToken(const DclQueryRec* q, uint32_t token) {
  if (q == nullptr || token == 0) return nullptr;
  for (uint16_t i = 0; i < q->fieldCount; ++i)
    if (DclFieldToken(q->fieldArray[i]) == token) return q->fieldArray[i];
  return nullptr;
}

uint16_t DclTempRangeName(DclEngine*, DclQueryRec* q, char* text, size_t size) {
  static uint16_t counter = 0;
  // Runs from 1 to 65535 and then back to 1 (65535 % 65535 + 1), never 0. All queries share it, so
  // a name can come round again after 65535 calls.
  counter = static_cast<uint16_t>(counter % 65535 + 1);
  char name[kTempNameText] = {};
  // Query 3 with counter 1 gives the byte 0x19 followed by "QD0000300001", 13 characters and a
  // terminator.
  std::snprintf(name, sizeof name, "\x19QD%05u%05u", q != nullptr ? unsigned{q->number} : 0u, unsigned{counter});
  return copyOut(name, text, size);
}

// The meaning of a, b and c depends on the mode: each may be a field token, a size or a pointer,
// and the casts in each case are the only record of which.
uint16_t DclFieldRefCallback(void* context, uint16_t stop, uint16_t mode, uintptr_t a, uintptr_t b, uintptr_t c) {
  if (stop != 0 || mode >= kRefModes || context == nullptr) return 0;
  auto* e = static_cast<DclEngine*>(context);
  DclQueryRec* q = currentOf(e);
  if (q == nullptr) return dclcode::kNoQuery;
  switch (mode) {
    case kRefFieldText:
      return fieldText(q, static_cast<uint32_t>(a), reinterpret_cast<char*>(b), reinterpret_cast<uint16_t*>(c),
                       false);
    case kRefFieldStored:
      return fieldText(q, static_cast<uint32_t>(a), reinterpret_cast<char*>(b), reinterpret_cast<uint16_t*>(c),
                       true);
    case kRefFindField: {
      const auto* name = reinterpret_cast<const char*>(a);
      auto* handle = reinterpret_cast<uint32_t*>(b);
      if (name == nullptr || handle == nullptr) return dclcode::kNoSuchField;
      return findField(e, q, name, handle);
    }
    case kRefOutputCell: {
      auto* place = reinterpret_cast<uint32_t*>(a);
      if (place != nullptr) *place = DclOutputBase(e, q);
      return 0;
    }
    case kRefFieldOfTable:
    case kRefFieldHidden: {
      auto* answer = reinterpret_cast<uint16_t*>(c);
      const DclFieldRec* f = DclFieldOfToken(q, static_cast<uint32_t>(a));
      // An unknown token is not an error here; the answer word keeps the value the caller gave it,
      // as it does when the test fails.
      if (f == nullptr) return 0;
      bool hit = false;
      // A running search takes over both modes with its own test. Without one, kRefFieldHidden
      // looks at the field's status and kRefFieldOfTable never reports a hit.
      if (g_search != nullptr) hit = g_search->match(f, g_search->context);
      else if (mode == kRefFieldHidden) hit = (f->status & kFieldHidden) != 0;
      if (hit) {
        if (g_search != nullptr) g_search->used = true;
        if (answer != nullptr) *answer = 1;
      }
      return 0;
    }
    case kRefTempName:
      return DclTempRangeName(e, q, reinterpret_cast<char*>(a), static_cast<size_t>(b));
    case kRefCollectValue:
      return DclCollectedAdd(e, q, reinterpret_cast<const char*>(a), reinterpret_cast<int16_t*>(c));
    case kRefSampleValue:
      return DclSampleSet(e, q, reinterpret_cast<const char*>(a), reinterpret_cast<int16_t*>(c));
    default:
      return 0;
  }
}

uint16_t DclExprSearch(DclEngine* e, DclQueryRec* q, const uint8_t* code, uint16_t mode, DclFieldMatch match,
                       const void* context, bool* used) {
  *used = false;
  if (code == nullptr) return 0;
  Search search{q, match, context, false};
  // Kept so that a search started from within a match test hands the outer search back when it
  // ends.
  Search* outer = g_search;
  g_search = &search;
  // The callback resolves tokens against the engine's current query, so q has to be current during
  // the enumeration or its fields would not be found.
  DclQueryRec* was = e->current;
  e->current = q;
  uint16_t stopWord = 0;
  const uint32_t type = mode == 2 ? 2 : 1;
  const DclFieldRefRoutine routine = &DclFieldRefCallback;
  const auto r = static_cast<uint16_t>(
      DclHost<hs::kCriterionFieldsEnum>(static_cast<void*>(e), code, type, uint32_t{0}, &stopWord, routine));
  e->current = was;
  // Must happen before returning, whatever the result: g_search points at a local of this
  // function.
  g_search = outer;
  *used = search.used;
  return r;
}

// ---------------------------------------------------------------------------
// Compiling, printing and releasing criteria.

uint16_t DCLCOMPILE(DclSession* s, uint8_t* code, uint16_t* length, const char* text, uint16_t mode) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  // The output is rebound before DclOutputBase is read for the compile, since that place is taken
  // from the query's output table.
  if (r == 0) r = DclOutputRebind(e, q);
  if (r != 0) return DclFinishExport(s, DclFail(e, r));
  if (code == nullptr || length == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kSearchFailed));
  const DclFieldRefRoutine routine = &DclFieldRefCallback;
  const auto answer = static_cast<int16_t>(DclHost<hs::kCriterionCompile>(
      static_cast<void*>(e), code, length, text != nullptr ? text : "", mode, DclOutputBase(e, q), routine));
  if (answer == 0) return kDclOk;
  // An answer of -1 is recorded with detail 0; any other nonzero answer is passed on as the
  // detail.
  return DclFinishExport(
      s, DclFail(e, dclcode::kSearchFailed, answer == -1 ? uint16_t{0} : static_cast<uint16_t>(answer)));
}

// The first of the two words passed on is the printing mode the program
// reads from the buffer's first word; the size word is the buffer's room.
uint16_t DCLDECOMPILE(DclSession* s, char* text, const uint8_t* code, uint16_t size, uint16_t a, uint16_t) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0) r = DclOutputRebind(e, q);
  if (r != 0) return DclFinishExport(s, DclFail(e, r));
  // Three bytes are the least that hold the two-byte mode word and a terminator.
  if (text == nullptr || code == nullptr || size < 3) return DclFinishExport(s, DclFail(e, dclcode::kSearchFailed));
  std::memcpy(text, &a, sizeof a);
  uint16_t room = size;
  const DclFieldRefRoutine routine = &DclFieldRefCallback;
  const auto answer = static_cast<uint16_t>(
      DclHost<hs::kCriterionToText>(static_cast<void*>(e), text, &room, code, DclOutputBase(e, q), routine));
  text[size - 1] = '\0';
  if (answer == 0) return kDclOk;
  // The buffer began with the mode word, so it is emptied on failure to keep that from being read
  // as text.
  text[0] = '\0';
  return DclFinishExport(s, DclFail(e, dclcode::kSearchFailed, answer));
}

uint16_t DCLCLEANUPCOMPILE(DclSession* s, uint8_t* code) {
  DCL_ENGINE(s);
  // May be null when no query is open; the output place is then 0 and the code is still handed on
  // for release.
  DclQueryRec* q = currentOf(e);
  return DclFinishExport(s, DclCleanupWorker(e, q, code));
}

// ---------------------------------------------------------------------------
// Events and range texts.

uint16_t DCLEVENTHANDLER(DclSession* s, const void* event, uint32_t a, uint32_t b) {
  DCL_ENGINE(s);
  if (event == nullptr) return kDclOk;
  uint16_t number = 0;
  std::memcpy(&number, event, sizeof number);
  // The second and third groups return their handler's result through DclFinishExport; the first
  // and fourth report success regardless, as do unlisted numbers.
  switch (number) {
    case 0:
    case 7:
    case 224:
      DclEventReactFirst(e, event, a, b);
      return kDclOk;
    case 9:
    case 25:
    case 28:
    case 29:
    case 368:
    case 384:
      return DclFinishExport(s, DclEventReactSecond(e, event, a, b));
    case 144:
    case 145:
    case 146:
    case 147:
    case 148:
    case 160:
    case 496:
      return DclFinishExport(s, DclEventReactThird(e, event, a, b));
    case 665:
      DclEventReactFourth(e, event, a, b);
      return kDclOk;
    default:
      return kDclOk;
  }
}

uint16_t DCLRANGETOCOORDSTRING(DclSession* s, const void* range, char* text) {
  DCL_ENGINE(s);
  if (text == nullptr) return kDclOk;
  text[0] = '\0';
  if (range == nullptr) return kDclOk;
  uint8_t desc[10];
  std::memcpy(desc, range, sizeof desc);
  const auto pointer = static_cast<uint32_t>(DclHost<hs::kCellPointerAddress>());
  // Bits 16 to 23 of the cell pointer's address are the sheet: 0x00020105 gives 2.
  const auto sheet = static_cast<uint16_t>((pointer >> 16) & 0xFF);
  char* cursor = text;
  DclHost<hs::kRangeDescToText>(static_cast<void*>(desc), sheet, &cursor, uint16_t{3});
  // The conversion moves the cursor past what it wrote, and the terminator goes there. The
  // caller's buffer must have room for it, as no size is passed.
  if (cursor != nullptr && cursor >= text) *cursor = '\0';
  return kDclOk;
}
