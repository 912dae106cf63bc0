// Worksheet ranges as tables: the first row holds the field names, every
// row below it is a record. Cursors read matching rows through read maps,
// write records into an output range, and delete matching records by
// compacting the range in one pass.
#include <cstring>
#include <new>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "celladdr.h"
#include "commands.h"
#include "events.h"
#include "fcode.h"
#include "formula.h"
#include "mbcs.h"
#include "query_internal.h"
#include "query_work.h"
#include "rangecopy.h"
#include "recalc.h"
#include "valstack.h"

namespace {

// Presents a worksheet range as a query table whose rows are counted from the header row: offset 0
// holds the names and record n lies at offset n. The table operations match header cells to query
// fields and note each field's column. PrepareOutput turns a cursor's field list into read maps;
// ReadRow runs a map for one row and fills the list's records, and WriteRecord goes the other way.
// Begin must run before reading or writing, because it takes the range's position and size from
// the source. The query kind in g_query decides what Begin and Close do to the records.
constexpr int kLastRow = kRowCount - 1;
constexpr uint32_t kAttrCopyMask = 0x1178F;
constexpr uint16_t kEventAttrWritten = 464;
constexpr uint16_t kChangeModeSave = 1;
constexpr uint16_t kChangeModeErase = 5;

enum MapKind : uint16_t { kMapRead = 0, kMapIndexed = 1, kMapReadAttr = 2, kMapTest = 3, kMapEnd = 4 };

struct MapEntry {
  uint16_t kind;
  FieldValue* out;
  uint16_t column;   // of the field in this table
  uint16_t row;
};

// The base has to stay the first member, because W turns a pointer to it into one to the whole
// cursor by a cast alone. After Begin, an input cursor keeps lastRow equal to rowsUsed between
// calls, while on an output cursor rowsUsed may lag behind lastRow.
struct WksCursor {
  QueryCursor base;
  uint16_t output;       // the cursor writes
  QueryTable* table;
  void* ref;
  int32_t current;       // from the field-name row; -1 before the first record
  int32_t lastRow;       // last offset that may hold a record
  int32_t rowsUsed;      // last offset holding a record
  CellAddr start;
  uint16_t columns;
  MapEntry* maps[2];
  uint16_t mapCount[2];
  bool changeOpen;
};

WksCursor* W(QueryCursor* c) { return reinterpret_cast<WksCursor*>(c); }

// The text of a label cell (after its prefix); null for any other cell.
const char* LabelText(CellAddr a) {
  CellSlot s = CellFind(a);
  uint8_t t = CellSlotType(s);
  if (t != kCellLabel && t != kCellLabelAlt) return nullptr;
  return static_cast<const char*>(CellSlotBody(s)) + 1;
}

bool IsFormula(CellAddr a) { return CellSlotType(CellFind(a)) == kCellFormula; }

CellAddr Offset(CellAddr start, unsigned column, unsigned row) {
  return MakeCellAddr(CellAddrColumn(start) + column, CellAddrSheet(start), CellAddrRow(start) + row);
}

// --- table operations --------------------------------------------------------------

int FindField(uint32_t id, const char* name, QueryTable* table, QueryField** out) {
  if (id) return QueryFieldNew(table, id, name, 0, 0, out);
  RangeDesc r = QueryTableRange(table);
  unsigned columns = CellAddrColumn(r.end) - CellAddrColumn(r.start) + 1;
  for (unsigned c = 0; c < columns; ++c) {
    const char* text = LabelText(Offset(r.start, c, 0));
    if (!text) continue;
    bool hit = StrCompareNoCase(text, name) == 0;
    if (!hit) {
      // A qualified header also answers to the name after its qualifier.
      const char* sep = std::strchr(text, '.');
      // The comma is tried if there is no dot. A header ORDERS.CITY answers to city, while A.B.C
      // answers to B.C, since the first separator is the one used.
      if (!sep) sep = std::strchr(text, ',');
      hit = sep && StrCompareNoCase(sep + 1, name) == 0;
    }
    if (hit) return QueryFieldNew(table, 0, text, uint16_t(c), 0, out);
  }
  return kQmFieldNotFound;
}

int FieldName(QueryTable* table, int index, const char** out) {
  RangeDesc r = QueryTableRange(table);
  int columns = int(CellAddrColumn(r.end) - CellAddrColumn(r.start)) + 1;
  if (index < 0 || index >= columns) return kQmFieldNotFound;
  const char* text = LabelText(Offset(r.start, unsigned(index), 0));
  if (!text) return kQmFieldNotFound;
  *out = text;
  return 0;
}

uint16_t Capabilities(QueryTable*) { return kCapWorksheet; }

QueryField* OwnFieldById(QueryTable* t, uint32_t id) {
  for (QueryField* f = t->fields; f; f = f->next)
    if (f->id == id) return f;
  return nullptr;
}

// Works in two passes, so label columns come before computed columns in the list whatever their
// order on the sheet. foreignColumns becomes 1 when a header is neither label nor formula, names
// no known field or repeats a bound one; Begin reads it to pick the change mode.
int BuildFieldList(QueryTable* table, QueryTable* match, FieldValueList* out) {
  RangeDesc r = QueryTableRange(table);
  unsigned columns = CellAddrColumn(r.end) - CellAddrColumn(r.start) + 1;
  table->foreignColumns = 0;
  for (unsigned c = 0; c < columns; ++c) {
    CellAddr a = Offset(r.start, c, 0);
    const char* text = LabelText(a);
    if (!text) {
      if (!IsFormula(a)) table->foreignColumns = 1;
      continue;
    }
    QueryField* found = nullptr;
    int e = QueryFieldFind(text, match, &found, table);
    if (e == kQmFieldNotFound) {
      table->foreignColumns = 1;
      continue;
    }
    if (e) return e;
    // The name may resolve to a field of another table. This table then needs its own field with
    // the same id to hold the column, while boundField keeps the link to the one found.
    QueryField* own = found->table == table ? found : OwnFieldById(table, found->id);
    if (!own) return kQmFieldNotFound;
    // A second header with the same name finds its field bound already: the first column keeps the
    // field and this one counts as foreign.
    if (own->flags & kFieldBound) {
      table->foreignColumns = 1;
      continue;
    }
    own->flags |= kFieldBound;
    own->column = uint16_t(c);
    FieldValue* v = FieldValueAppend(out, own);
    if (!v) return kQmNoMemory;
    v->boundField = PoolFarOf(found);
  }
  // Formula headers are computed columns.
  static uint16_t running = 0;
  for (unsigned c = 0; c < columns; ++c) {
    CellAddr a = Offset(r.start, c, 0);
    if (!IsFormula(a)) continue;
    if (QueryModifyExtractIsLast()) return kQmComputedInModify;
    const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(CellFind(a)));
    uint16_t length = 0;
    uint8_t flags = 0;
    const uint8_t* code = nullptr;
    try {
      code = CriteriaColumnTranslate(FormulaCode(h), match, table->arena, &length, &flags);
    } catch (const QueryError& err) {
      return err.code;
    }
    // The made-up name is character 25 followed by one from '0' to 'o'. The counter is static, so
    // it runs on across calls and the names repeat after 64.
    char name[3] = {25, char('0' + (running++ % 64)), 0};
    QueryField* f = nullptr;
    if (int e = QueryFieldNew(table, 0, name, uint16_t(c), 0, &f)) return e;
    f->flags = flags;
    f->formula = code;
    FieldValue* v = FieldValueAppend(out, f);
    if (!v) return kQmNoMemory;
    v->flags = flags;
    // For a computed column the value bytes hold the address of its translated code, which
    // WriteRecord takes out again to evaluate it for a record.
    std::memcpy(v->value, &code, sizeof code);
  }
  if (out->count == 0) return kQmNoFields;
  return 0;
}

const QueryField* SourceField(const FieldValue* v) {
  auto* b = static_cast<const QueryField*>(PoolNear(v->boundField));
  return b ? b : FieldValueField(v);
}

int PrepareOutput(QueryCursor* qc) {
  WksCursor* c = W(qc);
  FieldValueList* list = qc->fields;
  uint16_t n = list ? list->count : 0;
  for (int m = 0; m < 2; ++m) {
    delete[] c->maps[m];
    // Room for every field plus the test and end steps, so three fields need at most five entries.
    // The old map is freed first, which lets the routine run again for the same cursor.
    c->maps[m] = new (std::nothrow) MapEntry[n + 2];
    if (!c->maps[m]) return kQmNoMemory;
    c->mapCount[m] = 0;
  }
  auto add = [&](int m, uint16_t kind, FieldValue* v) {
    MapEntry& e = c->maps[m][c->mapCount[m]++];
    e.kind = kind;
    e.out = v;
    const QueryField* f = v ? SourceField(v) : nullptr;
    e.column = f ? f->column : 0;
    e.row = f ? f->row : 0;
  };
  // The source field's table decides, so a value bound to another table's field is left out. Flag
  // bits in 0xFC mark computed values, which are not read from cells.
  auto mine = [&](FieldValue* v) {
    const QueryField* f = SourceField(v);
    return f && f->table == c->table && (v->flags & 0xFC) == 0;
  };
  // In map 0 the fields ahead of the test are read for each row tried, without attributes; those
  // behind it cost nothing when the test rejects the row. Map 1 has no test and reads all of this
  // table's plain fields with attributes.
  if (list) {
    // The fields that the criteria use come first, then the test.
    for (FieldValueNode* p = list->first; p; p = p->next)
      if (mine(&p->v) && (p->v.flags & kFieldInCriteria)) add(0, kMapRead, &p->v);
    add(0, kMapTest, nullptr);
    for (FieldValueNode* p = list->first; p; p = p->next)
      if (mine(&p->v) && !(p->v.flags & kFieldInCriteria)) add(0, kMapReadAttr, &p->v);
    for (FieldValueNode* p = list->first; p; p = p->next)
      if (mine(&p->v)) add(1, kMapReadAttr, &p->v);
  } else {
    add(0, kMapTest, nullptr);
  }
  add(0, kMapEnd, nullptr);
  add(1, kMapEnd, nullptr);
  return 0;
}

// --- cursor operations ----------------------------------------------------------------

// Reads one cell's value into the field value record.
void ReadValue(FieldValue* v, CellAddr a, bool attr) {
  // The value passes through the value stack, and each branch below pops or drops that one entry,
  // so the stack ends at its old level.
  CellPushValueAt(a);
  uint8_t t = VsTopType();
  std::memset(v->value, 0, sizeof v->value);
  switch (t) {
    case kVsNumber: {
      long double x = 0;
      VsPopFloat10(&x);
      std::memcpy(v->value, &x, 10);
      break;
    }
    case kVsLabel:
    case kVsStringRef:
    case kVsOwnedString: {
      void* p = VsPeekSlot(0);
      if (t == kVsOwnedString) {
        // An owned text dies with its entry: the record keeps a copy in the
        // query's arena (none: the value reads as blank).
        const char* s = static_cast<const char*>(p);
        size_t n = s ? std::strlen(s) : 0;
        char* copy = n <= kLabelBodyMax ? static_cast<char*>(QueryAlloc(g_query.arena, uint32_t(n + 1))) : nullptr;
        if (copy) std::memcpy(copy, s ? s : "", n + 1);
        p = copy;
        t = copy ? kVsStringRef : kVsBlank;
      }
      std::memcpy(v->value, &p, sizeof p);
      VsDropOne();
      break;
    }
    default:
      if (t != kVsBlank && t != kVsErr && t != kVsNa) t = kVsBlank;
      VsDropOne();
      break;
  }
  v->type = t;
  v->cell = a;
  v->attr = attr ? CellAttrWordResolved(a) : kAttrNotRead;
}

// Reads a row with a map; true when the row matches.
bool ReadRow(WksCursor* c, int m, int32_t row) {
  // Set before the steps run, so it names the row under test. When the test fails, the fields
  // ahead of it already hold the rejected row's values, so the list is good only after a true
  // result.
  DbCurrentRecordRow = uint16_t(row);
  for (uint16_t i = 0; i < c->mapCount[m]; ++i) {
    const MapEntry& e = c->maps[m][i];
    switch (e.kind) {
      case kMapEnd:
        return true;
      case kMapTest:
        if (c->base.test && !c->base.test(&c->base)) return false;
        break;
      default: {
        int32_t r = int32_t(CellAddrRow(c->start)) + e.row + row;
        if (r > kLastRow) return false;
        ReadValue(e.out, Offset(c->start, e.column, unsigned(e.row + row)), e.kind == kMapReadAttr);
        break;
      }
    }
  }
  return true;
}

int NextWith(QueryCursor* qc, int m) {
  WksCursor* c = W(qc);
  if (!c->maps[0] && PrepareOutput(qc)) return kQmNoMemory;
  // Both -1 and 0 start at offset 1, so the names are not read as a record; from 5 the search goes
  // on at 6.
  for (int32_t row = c->current < 0 ? 1 : c->current + 1; row <= c->rowsUsed; ++row) {
    if (ReadRow(c, m, row)) {
      c->current = row;
      return 0;
    }
  }
  c->current = c->rowsUsed;
  return kQmEndOfRecords;
}

int Next(QueryCursor* qc) { return NextWith(qc, 0); }
// Uses the map without a test, so it returns the next row whether or not it meets the criteria.
int NextSecond(QueryCursor* qc) { return NextWith(qc, 1); }

// Kinds that write over records already in the range. On output, Begin counts the whole range as
// used for them and Close returns without erasing.
bool WriteBackKind() {
  return g_query.kind == kQueryModifyReplace || g_query.kind == kQueryModifyInsert ||
         g_query.kind == kQueryModifyReplaceRecord;
}
bool KeepsUnusedRows(uint16_t kind) {
  return kind == kQueryExtractRecord || kind == kQueryUniqueRecord || kind == kQueryModifyExtractRecord ||
         kind == kQueryDeliverValues || kind == kQueryDeliverFirst;
}

int Begin(QueryCursor* qc) {
  WksCursor* c = W(qc);
  RangeDesc r = QueryTableRange(c->table);
  c->start = r.start;
  c->columns = uint16_t(CellAddrColumn(r.end) - CellAddrColumn(r.start) + 1);
  int32_t rows = int32_t(CellAddrRow(r.end)) - int32_t(CellAddrRow(r.start)) + 1;
  c->current = 0;
  qc->begun = 1;
  if (c->output) {
    if (rows == 1) {
      // A range of the header row alone has no lower end, so records may run to the bottom of the
      // sheet: with the header at zero-based row 9, the last offset is kLastRow - 9.
      c->lastRow = kLastRow - int32_t(CellAddrRow(r.start));
      g_query.outputUnbounded = 1;
    } else {
      c->lastRow = rows - 1;
    }
    if (WriteBackKind()) {
      if (rows == 1 && g_query.kind == kQueryModifyInsert) return kQmInsertUnbounded;
      c->rowsUsed = c->lastRow;
    } else {
      c->rowsUsed = 0;
    }
    if (!WriteBackKind() && !g_query.countOnly && c->lastRow > 0) {
      RangeDesc records;
      MakeRangeDesc(&records, Offset(r.start, 0, 1),
                    Offset(r.start, c->columns - 1u, unsigned(c->lastRow)));
      uint16_t mode = (!KeepsUnusedRows(g_query.kind) && c->table->foreignColumns) ? kChangeModeErase
                                                                                     : kChangeModeSave;
      if (int e = RangeChangeBegin(&records, mode)) return e;
      c->changeOpen = true;
    }
  } else {
    c->lastRow = c->rowsUsed = rows - 1;
    if (WriteBackKind() && rows > 1) {
      RangeDesc records;
      MakeRangeDesc(&records, Offset(r.start, 0, 1), Offset(r.start, c->columns - 1u, unsigned(c->lastRow)));
      if (int e = RangeChangeBegin(&records, kChangeModeSave)) return e;
      c->changeOpen = true;
    }
  }
  return 0;
}

bool WritesField(WksCursor* c, const FieldValue* v) {
  const QueryField* f = FieldValueField(v);
  if (!f || f->table != c->table) return false;
  return (v->flags & 0xFC) != 0 || (v->flags & kFieldBound);
}

// Writes field by field and stops at the first error. Cells already written keep their new values,
// but Append does not count the row.
int WriteRecord(WksCursor* c, int32_t row) {
  FieldValueList* list = c->base.fields;
  if (!list) return 0;
  for (FieldValueNode* p = list->first; p; p = p->next) {
    FieldValue* v = &p->v;
    if (!WritesField(c, v)) continue;
    const QueryField* f = FieldValueField(v);
    int32_t r = int32_t(CellAddrRow(c->start)) + f->row + row;
    if (r > kLastRow) return kQmPastLastRow;
    CellAddr a = Offset(c->start, f->column, unsigned(f->row + row));
    if ((v->flags & 0xFC) != 0) {
      if (FieldIsAggregate(v)) {
        QueryAggregateFinalPush(v);
      } else {
        const uint8_t* code = nullptr;
        std::memcpy(&code, v->value, sizeof code);
        FormulaEval(code);
      }
      if (int e = CellPutStackValue(a)) return e;
      continue;
    }
    // A separate source record, if the node has one, supplies both value and attributes. Type 0 is
    // an error here and is not written as a blank.
    const FieldValue* src = p->source ? p->source : v;
    if (src->type == 0) return kQmFieldNoValue;
    VsPushTyped(src->type, src->value);
    if (int e = CellPutStackValue(a)) return e;
    if (src->attr != kAttrNotRead) {
      uint32_t word = 0;
      AttrStripRead(a, 1, &word, 0);
      // Swaps in just the masked bits: a cell word 0x2000F with source attributes 0x10070 gives
      // 0x20000 | 0x10000 = 0x30000.
      word = (word & ~kAttrCopyMask) | (src->attr & kAttrCopyMask);
      AttrStripWrite(a, 1, &word, 0);
      RaiseEvent(kEventAttrWritten, nullptr);
      CellBitmapSetRange(a, a);
    }
  }
  return 0;
}

int Append(QueryCursor* qc) {
  WksCursor* c = W(qc);
  // An output range has a fixed end and reports full. An input table first grows its reference by
  // one row; its lastRow equals rowsUsed, so this happens on each append and the undo below always
  // matches a growth.
  if (c->rowsUsed >= c->lastRow) {
    if (c->output) return kQmOutputFull;
    if (int e = RangeRefResize(c->ref, 1, 0)) return e;
    ++c->lastRow;
  }
  int32_t row = c->rowsUsed + 1;
  int e = WriteRecord(c, row);
  if (e) {
    if (!c->output) {
      RangeRefResize(c->ref, -1, 0);
      --c->lastRow;
    }
    return e;
  }
  c->rowsUsed = row;
  return 0;
}

int Replace(QueryCursor* qc) {
  WksCursor* c = W(qc);
  if (c->current < 0) return kQmNoCurrentRecord;
  if (ArgIsNotPlainRange(c->ref)) return kQmNotPlain;
  return WriteRecord(c, c->current);
}

int Position(QueryCursor* qc, int32_t record) {
  WksCursor* c = W(qc);
  if (record == -1) {
    c->current = c->rowsUsed + 1;
    return 0;
  }
  if (record > c->rowsUsed) return kQmEndOfRecords;
  c->current = record;
  return 0;
}

int MoveBy(QueryCursor* qc, int32_t n) {
  WksCursor* c = W(qc);
  if (n == 0) return 0;
  if (c->current < 0) return kQmNoCurrentRecord;
  int32_t found = -1;
  int32_t passed = 0;
  // Only matching rows count. With matches at 2, 3, 6 and 9 and the cursor on 4, a move by 2 ends
  // on 9. A move by -3 finds just two, returns kQmEndOfRecords and leaves current at 4, though the
  // list then holds another row's values.
  if (n > 0) {
    for (int32_t row = c->current + 1; row <= c->rowsUsed && passed < n; ++row)
      if (ReadRow(c, 0, row)) { found = row; ++passed; }
  } else {
    for (int32_t row = c->current - 1; row >= 1 && passed < -n; --row)
      if (ReadRow(c, 0, row)) { found = row; ++passed; }
  }
  if (passed < (n > 0 ? n : -n)) return kQmEndOfRecords;
  c->current = found;
  return 0;
}

int Bracket(QueryCursor*, int) { return 0; }
int DeleteCurrent(QueryCursor*) { return kQmUnsupported; }

int Close(QueryCursor* qc) {
  WksCursor* c = W(qc);
  int result = 0;
  if (c->output) {
    if (WriteBackKind() || g_query.countOnly) return 0;
    if (c->changeOpen) {
      RangeChangeEnd();
      c->changeOpen = false;
    }
    uint16_t kind = g_query.kind;
    if (kind == kQueryDeliverValues || kind == kQueryDeliverFirst) return 0;
    // With 20 record rows and 12 written, offsets 13 to 20 are erased; under a lone header row
    // this reaches the bottom of the sheet. The protection check comes first, so a refused block
    // is not erased.
    if (!KeepsUnusedRows(kind) && c->rowsUsed < c->lastRow) {
      CellAddr first = Offset(c->start, 0, unsigned(c->rowsUsed + 1));
      CellAddr last = Offset(c->start, c->columns - 1u, unsigned(c->lastRow));
      result = AttrBlockCheckProtected(first, last);
      if (!result) result = RangeEraseBox(first, last);
    }
    return result;
  }
  if (c->changeOpen) {
    RangeChangeEnd();
    c->changeOpen = false;
  }
  return 0;
}

int DeleteAll(QueryCursor* qc) {
  WksCursor* c = W(qc);
  if (c->rowsUsed < 1) return 0;
  CellAddr firstRecord = Offset(c->start, 0, 1);
  CellAddr lastCell = Offset(c->start, c->columns - 1u, unsigned(c->rowsUsed));
  // The whole record area is checked before the first move, because a refusal midway would leave
  // the rows half compacted.
  if (int e = AttrBlockCheckProtected(firstRecord, lastCell)) return e;
  int32_t freeRow = -1;   // the first row of the free area
  int32_t previous = -1;  // the previous match
  int32_t deleted = 0;
  auto moveBlock = [&](int32_t from, int32_t to) -> int {
    // Rows from..to (the kept rows between two matches) move up to the
    // free area, which moves down by their count.
    if (to < from) return 0;
    RangeDesc src, dst;
    MakeRangeDesc(&src, Offset(c->start, 0, unsigned(from)), Offset(c->start, c->columns - 1u, unsigned(to)));
    MakeRangeDesc(&dst, Offset(c->start, 0, unsigned(freeRow)),
                  Offset(c->start, c->columns - 1u, unsigned(freeRow + (to - from))));
    if (int e = RangeCopyCells(&src, &dst)) return e;
    freeRow += to - from + 1;
    return 0;
  };
  // With eight records and matches at 2, 5 and 6: row 2 opens the free area, row 5 sends rows 3
  // and 4 to 2 and 3, row 6 follows a match and moves nothing, and the tail 7 and 8 goes to 4 and
  // 5. Rows 6 to 8 are then erased. Moves land above the row being tested, so the rows still to be
  // tested are not overwritten.
  for (int32_t row = 1; row <= c->rowsUsed; ++row) {
    if (!ReadRow(c, 0, row)) continue;
    ++deleted;
    if (freeRow < 0) {
      freeRow = row;
    } else if (row != previous + 1) {
      if (int e = moveBlock(previous + 1, row - 1)) return e;
    }
    previous = row;
  }
  if (deleted == 0) return 0;
  if (int e = moveBlock(previous + 1, c->rowsUsed)) return e;
  CellAddr eraseFirst = Offset(c->start, 0, unsigned(freeRow));
  if (int e = AttrBlockCheckProtected(eraseFirst, lastCell)) return e;
  if (int e = RangeEraseBox(eraseFirst, lastCell)) return e;
  RangeDesc freed;
  MakeRangeDesc(&freed, eraseFirst, lastCell);
  RangeChangeAttrs(&freed, 0xFFFFFFFFu, kAttrUnformatted);
  // The reference shrinks by the number of matches, so a later QueryTableRange no longer covers
  // the erased rows.
  if (int e = RangeRefResize(c->ref, -deleted, 0)) return e;
  c->rowsUsed -= deleted;
  c->lastRow = c->rowsUsed;
  c->current = -1;
  return 0;
}

int Destroy(QueryCursor* qc) {
  WksCursor* c = W(qc);
  // Unlinked before it is deleted, so the query's cursor chain is not left with a dead entry. A
  // change that Close did not end is ended here.
  QueryCursorUnlink(qc);
  if (c->changeOpen) RangeChangeEnd();
  delete[] c->maps[0];
  delete[] c->maps[1];
  delete c;
  return 0;
}

int OpenCursor(QueryTable* tables, FieldValueList* fields, CriteriaNode* tree, uint32_t, void* unique, void* group,
               CriteriaTestFn test, QueryCursor** out) {
  auto* c = new (std::nothrow) WksCursor{};
  if (!c) return kQmNoMemory;
  QueryCursorBaseInit(&c->base, tables, fields, tree, unique, group, test, &kWorksheetCursorOps);
  // Taken from g_query at this moment, so outputOpening must be set before an output cursor is
  // opened.
  c->output = g_query.outputOpening;
  c->table = tables;
  c->ref = tables->source;
  c->current = -1;
  *out = &c->base;
  return 0;
}

}  // namespace

// The order has to match the members of QueryCursorOps. Several of these functions share one
// signature, so a swapped pair would still compile.
const QueryCursorOps kWorksheetCursorOps = {Close, DeleteCurrent, DeleteAll, Next, Append, Begin,
                                           Replace, Position, MoveBy, NextSecond, Bracket, Destroy};
const QueryTableOps kWorksheetTableOps = {OpenCursor, FindField, FieldName, Capabilities, BuildFieldList,
                                          PrepareOutput};

// Computed afresh from the source on each call, so it follows a resized reference. Normalizing
// puts start before end, which keeps the widths reckoned from the two from wrapping below zero.
RangeDesc QueryTableRange(const QueryTable* table) {
  RangeDesc d{};
  ArgRangeDesc(&d, table->source);
  RangeDescNormalize(&d);
  return d;
}

int32_t QueryCursorCurrentRecord(QueryCursor* qc) {
  // The operations table identifies the kind of cursor. Another kind has no WksCursor around its
  // base, so W must not be used on it.
  if (!qc || qc->ops != &kWorksheetCursorOps) return -1;
  return W(qc)->current;
}
