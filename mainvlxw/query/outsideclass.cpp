// Tables of outside databases as tables of the query engine: a cursor is a
// select of the driver over the fields the query reads, with the criteria
// the driver takes handed to it as a filter and the others tested here on
// every row; rows are inserted, replaced and deleted through the driver.
// Values pass between the engine's field values and the drivers' values,
// with the worksheet's day 60 (a 29th of February 1900 the drivers do not
// have) between the two day numberings.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "argref.h"
#include "mbcs.h"
#include "nameitem.h"
#include "outside_query.h"
#include "query_work.h"
#include "refrecord.h"
#include "slots.h"
#include "valstack.h"

namespace {

// Plugs outside tables into the query engine through two tables of functions at the end, one for
// tables and one for cursors. Opening a cursor describes the tables and fields, adds a filter when
// no local test is given, then prepares the driver's select and binds its row buffers. Fetching
// copies a row into the engine's field values and repeats until the local test passes. Writing
// goes the other way, through value arrays made at the first insert or update. A cursor without a
// driver select gives no rows but can still insert or delete by filter. Destroying releases the
// driver's side before the record.
constexpr uint16_t kQmErrWritten = 9328;
constexpr uint16_t kQmNumberUnstorable = 9495;
// A criteria node of this kind carries a whole SQL statement in its code instead of a condition
// tree.
constexpr uint8_t kNodeSqlText = 5;
// The program's texts are in the Windows character set; a driver that
// states another has its texts converted.
constexpr uint16_t kProgramDriverCharset = kDriverCharsetWindows;

// The attribute words of fetched values (the number format in the low
// seven bits) and the bit that marks a value read from a driver.
constexpr uint32_t kAttrFetchedNumber = 0x71;
constexpr uint32_t kAttrFetchedText = 0x7D;
constexpr uint32_t kAttrFetchedDate = 0x79;
constexpr uint32_t kAttrFetchedDateTime = 0x7B;
constexpr uint32_t kAttrFetchedMark = 0x80;

// Table capability bits fed by the capabilities block.
constexpr uint16_t kCapOuterJoin = 0x0040;
constexpr uint16_t kCapTransactionsReported = 0x0100;

OutsideCursorRec* O(QueryCursor* c) { return static_cast<OutsideCursorRec*>(c); }

// Needs a database with a live object; OutsideCursorOpen refuses to make a cursor without one.
DriverObject* Db(const OutsideCursorRec* c) { return c->database->object; }

// Takes a raw driver code, and once only, because mapping may also show the driver's error text.
int Map(const OutsideCursorRec* c, int r) {
  return DriverResultMessage(r, OutsideDatabaseDriver(c->database), c->database);
}

uint16_t CapWord(const DatabaseConnectionRec* db, int offset) {
  return db && db->capabilities ? CapabilityWordGet(db->capabilities, offset) : 0;
}

// Tests the low seven bits of an attribute word. A fetched date has 0x79, which is 121, and a
// fetched date with time 0x7B, which is 123, so both are written back as dates; fetched numbers
// (113) and texts (125) are not.
bool IsDateForm(uint32_t format) { return (format >= 114 && format <= 116) || (format >= 119 && format <= 124); }

// A character set of 0 means that the driver states none, and its texts pass as they are.
bool ConvertsTexts(const DatabaseConnectionRec* db) {
  const DriverConnectionRec* d = db ? OutsideDatabaseDriver(db) : nullptr;
  return d && d->charset != 0 && d->charset != kProgramDriverCharset;
}

// The pointer lies in the raw value bytes, so it is copied out rather than read through a cast,
// which would depend on alignment.
const char* TextPointer(const FieldValue* v) {
  const char* s = nullptr;
  std::memcpy(&s, v->value, sizeof s);
  return s;
}

void TextPointerSet(FieldValue* v, const char* s) {
  std::memset(v->value, 0, sizeof v->value);
  std::memcpy(v->value, &s, sizeof s);
}

// --- table operations --------------------------------------------------------------

int OutsideFieldFind(uint32_t id, const char* name, QueryTable* table, QueryField** out) {
  OutsideTableRec* t = OutsideTableOf(table);
  if (!t || !name) return kQmFieldNotFound;
  if (int e = OutsideColumnsLoad(t)) return e;
  for (int i = 0; i < OutsideColumnCount(t); ++i) {
    const char* column = OutsideColumnName(t, i);
    if (StrCompareNoCase(column, name) != 0) continue;
    // The field gets the spelling of the column list, not the one asked for, and the column's
    // position. The first match wins when names differ only in case.
    return QueryFieldNew(table, id, column, uint16_t(i), 0, out) ? kQmNoMemory : 0;
  }
  return kQmFieldNotFound;
}

int OutsideFieldNameAt(QueryTable* table, int index, const char** out) {
  OutsideTableRec* t = OutsideTableOf(table);
  if (!t) return kQmFieldNotFound;
  if (int e = OutsideColumnsLoad(t)) return e;
  if (index < 0 || index >= OutsideColumnCount(t)) return kQmFieldNotFound;
  *out = OutsideColumnName(t, index);
  return 0;
}

QueryField* OwnFieldById(QueryTable* t, uint32_t id) {
  for (QueryField* f = t->fields; f; f = f->next)
    if (f->id == id) return f;
  return nullptr;
}

// Walks the table's columns, looks each one up by name in `match` and appends a value for this
// table's own field. When the field found belongs to another table, the own field with the same id
// is used, and boundField keeps the link to the one found.
int OutsideFieldsAddAll(QueryTable* table, QueryTable* match, FieldValueList* out) {
  OutsideTableRec* t = OutsideTableOf(table);
  if (!t) return kQmFieldNotFound;
  if (int e = OutsideColumnsLoad(t)) return e;
  table->foreignColumns = 0;
  for (int i = 0; i < OutsideColumnCount(t); ++i) {
    QueryField* found = nullptr;
    int e = QueryFieldFind(OutsideColumnName(t, i), match, &found, table);
    if (e == kQmFieldNotFound) continue;
    if (e) return e;
    QueryField* own = found->table == table ? found : OwnFieldById(table, found->id);
    // Marking the field as bound also keeps it from being added twice, should two columns lead to
    // the same field.
    if (!own || (own->flags & kFieldBound)) continue;
    own->flags |= kFieldBound;
    own->column = uint16_t(i);
    FieldValue* v = FieldValueAppend(out, own);
    if (!v) return kQmNoMemory;
    v->boundField = PoolFarOf(found);
  }
  return 0;
}

int OutsideTableOpNothing(QueryCursor*) { return 0; }

// --- freeing --------------------------------------------------------------------------

int OutsideCursorFree(OutsideCursorRec* c, int failure) {
  int r = 0;
  delete c->rows;
  c->rows = nullptr;
  for (char* t : c->filterTexts) std::free(t);
  c->filterTexts.clear();
  delete c->desc;
  c->desc = nullptr;
  delete[] c->writeValues;
  delete[] c->writeFields;
  delete[] c->writeIndex;
  if (c->database && c->database->object) {
    DriverObject* db = Db(c);
    if (c->driverCursor) r = DriverMethodAt<DbCursorFn>(db, kDbDropCursor)(db, c->driverCursor);
    // The cursor is dropped before the statement it came from, and the statement is freed only if
    // that went well.
    if (r == 0 && c->statement)
      r = DriverMethodAt<DbFreeStatementFn>(db, kDbFreeStatement)(db, c->statement, 0, 0, 0, 0);
  }
  // Mapping reads the cursor's database, so it has to come before the delete.
  int mapped = failure ? failure : (r ? Map(c, r) : 0);
  delete c;
  return mapped;
}

// --- open -----------------------------------------------------------------------------

bool PreparesSelect(const OutsideCursorRec* c, QueryTable* tables, const CriteriaNode* tree) {
  const uint16_t kind = g_query.kind;
  if (!c->output) {
    if (kind == kQueryModifyInsert || kind == 15) return false;
    if ((kind == kQueryDelete || kind == kQueryDeleteRecord) && (CapWord(c->database, kCapTableOps) & 0x4000) &&
        !c->test && OutsideCriteriaPushable(tables, tree))
      return false;
    return true;
  }
  switch (kind) {
    case kQueryExtract: case kQueryUnique: case kQueryModifyExtract: case kQueryExtractRecord:
    case kQueryUniqueRecord: case kQueryModifyExtractRecord: case kQueryDeliverValues: case kQueryDeliverFirst:
      return false;
    default:
      return true;
  }
}

// The select description: the tables, one field entry per plain field
// value of the list that belongs to them, the index list.
int DescriptionBuild(OutsideCursorRec* c, QueryTable* tables, FieldValueList* fields) {
  c->desc = new (std::nothrow) OutsideSelectDesc{};
  if (!c->desc) return kQmNoMemory;
  for (QueryTable* t = tables; t; t = t->next) {
    OutsideTableId id;
    OutsideTableIdCopy(&id, OutsideTableOf(t));
    c->tableIds.push_back(id);
  }
  if (fields) {
    for (FieldValueNode* n = fields->first; n; n = n->next) {
      // OutsideCursorFetch skips by the same test for SQL text; the two must agree on what a plain
      // value is.
      if (n->v.flags > 3) continue;
      const QueryField* f = OutsideCursorField(c, &n->v);
      if (!f) continue;
      uint16_t table = OutsideSelectTableIndex(c, OutsideTableOf(f->table));
      c->fieldEntries.push_back(DriverFieldEntry{int16_t(table), 1, f->name});
      c->entryFields.push_back(f);
      c->read.push_back(n);
    }
  }
  const auto count = uint16_t(c->fieldEntries.size());
  // The count comes first, then the positions: three fields give 3, 0, 1, 2.
  c->indexList.push_back(count);
  for (uint16_t i = 0; i < count; ++i) c->indexList.push_back(i);
  OutsideSelectDesc* d = c->desc;
  // These pointers are taken after the last push, since a growing vector may move its data. Code
  // that appends to these vectors later has to set them again.
  d->tables = c->tableIds.data();
  d->tableCount = uint16_t(c->tableIds.size());
  d->fields = c->fieldEntries.empty() ? nullptr : c->fieldEntries.data();
  d->fieldCount = count;
  d->indexList = c->indexList.data();
  d->distinct = c->collapses ? 1 : 0;
  return 0;
}

// Opens the driver's result and binds row buffers to it. It returns 0, a mapped error, or -1 for
// an SQL statement that gives no rows. On failure it leaves what it opened in the cursor, where
// OutsideCursorFree finds it.
int Prepare(OutsideCursorRec* c) {
  DriverObject* db = Db(c);
  int r = 0;
  if (c->sqlText) {
    uint16_t hasRows = 0;
    r = DriverMethodAt<DbPrepareSqlFn>(db, kDbPrepareSql)(db, c->sqlText, &c->statement, 0, 0, &hasRows, 0, 0);
    if (r) return Map(c, r);
    // No result is opened and no buffers are made; the caller runs the statement itself.
    if (!hasRows) return -1;
    r = DriverMethodAt<DbOpenResultFn>(db, kDbOpenResult)(db, c->statement, &c->driverCursor);
    if (r) return Map(c, r);
  } else {
    const uint16_t kind = g_query.kind;
    const bool changes = kind == kQueryDelete || kind == kQueryModifyReplace || kind == kQueryDeleteRecord ||
                         kind == kQueryModifyReplaceRecord;
    // The index list is passed only when the query changes or deletes rows and the driver has the
    // bit for it; otherwise the driver gets null.
    const uint16_t* list = (CapWord(c->database, kCapCatalog) & 0x0200) && changes ? c->indexList.data() : nullptr;
    r = DriverMethodAt<DbPrepareSelectFn>(db, kDbPrepareSelect)(db, c->desc, 0, 0, list, &c->driverCursor, 0, 0, 0,
                                                                0);
    if (r) return Map(c, r);
  }
  c->rows = new (std::nothrow) DriverRowBuffers{};
  // The driver is handed a private copy of the type list, which is freed as soon as the call
  // returns.
  auto* types = new (std::nothrow) uint8_t[sizeof DriverTypeList];
  if (!c->rows || !types) {
    delete[] types;
    return kQmNoMemory;
  }
  std::memcpy(types, DriverTypeList, sizeof DriverTypeList);
  const bool text = c->sqlText != nullptr;
  // For SQL text no description exists, so fields, indexes and tables are null and the columns are
  // later matched by order alone.
  r = DriverMethodAt<DbBindColumnsFn>(db, kDbBindColumns)(db, c->driverCursor, text ? nullptr : c->desc->fields,
                                                          text ? nullptr : c->indexList.data(), c->rows,
                                                          text ? nullptr : c->desc->tables, types);
  delete[] types;
  return r ? Map(c, r) : 0;
}

int OutsideCursorOpen(QueryTable* tables, FieldValueList* fields, CriteriaNode* tree, uint32_t options, void* unique,
                      void* group, CriteriaTestFn test, QueryCursor** out) {
  *out = nullptr;
  OutsideTableRec* first = OutsideTableOf(tables);
  if (!first) return kQmUnsupported;
  DatabaseConnectionRec* database = OutsideTableDatabase(first);
  // One select runs on one database, so a list that mixes databases or holds another kind of table
  // is refused before anything is allocated.
  for (QueryTable* t = tables; t; t = t->next) {
    OutsideTableRec* r = OutsideTableOf(t);
    if (!r || OutsideTableDatabase(r) != database) return kQmUnsupported;
  }
  if (!database || !database->object) return kOdNoDatabase;
  // The braces set the plain members to zero, and OutsideCursorFree depends on those nulls.
  auto* c = new (std::nothrow) OutsideCursorRec{};
  if (!c) return kQmNoMemory;
  QueryCursorBaseInit(c, tables, fields, tree, unique, group, test, &kOutsideCursorOps);
  c->collapses = (options & 1) ? 1 : 0;
  c->output = g_query.outputOpening;
  c->database = database;
  int r = 0;
  // Filling the vectors can throw; the engine expects a code, so running out of memory becomes
  // kQmNoMemory and takes the ordinary way out.
  try {
    if (tree && tree->kind == kNodeSqlText) {
      // Points into the criteria node without a copy. After Prepare the pointer is only tested for
      // null, as the mark of an SQL cursor.
      c->sqlText = reinterpret_cast<const char*>(tree->code);
    } else {
      r = DescriptionBuild(c, tables, fields);
      // With a local test the criteria stay on this side and no filter is built.
      if (r == 0 && tree && !test) r = OutsideFilterBuild(c);
    }
    if (r == 0 && (c->sqlText || PreparesSelect(c, tables, tree))) r = Prepare(c);
  } catch (const std::bad_alloc&) {
    r = kQmNoMemory;
  }
  if (r == -1) {
    // A statement that returns no rows runs at once; its changes stay in
    // the transaction that the query's end closes.
    DriverObject* db = Db(c);
    r = DriverMethodAt<DbExecuteFn>(db, kDbExecute)(db, c->statement, 0, 0, 0);
    // Set even if the statement failed, so that the end of the query closes whatever it began. The
    // caller gets a null cursor here, along with 0 on success.
    database->transactionOpen = 1;
    return OutsideCursorFree(c, r ? Map(c, r) : 0);
  }
  if (r) return OutsideCursorFree(c, r);
  database->transactionOpen = 1;
  *out = c;
  return 0;
}

// --- reading ----------------------------------------------------------------------------

long double Rounded(double d) {
  long double x = d;
  VsPushFloat10(&x);
  VsRoundSignificant(14);
  VsPopFloat10(&x);
  return x;
}

void NumberSet(FieldValue* v, long double x) {
  std::memset(v->value, 0, sizeof v->value);
  // The engine keeps numbers as ten-byte extended values, so only these bytes are copied;
  // OutsideRowValuesBuild reads back the same ten.
  std::memcpy(v->value, &x, 10);
  v->type = kVsNumber;
}

int TextFetched(OutsideCursorRec* c, FieldValue* v, const char* text) {
  v->attr = kAttrFetchedText;
  v->type = kVsStringRef;
  if (!text) text = "";
  if (!ConvertsTexts(c->database)) {
    // Without conversion the value points straight into the driver's row buffer and does not own
    // the text, so it should be used before the next fetch.
    TextPointerSet(v, text);
    return 0;
  }
  size_t n = std::strlen(text);
  size_t room = n * 3 + 1;
  // Allows three bytes for each source byte, within a 16-bit size. A text of 21839 bytes needs
  // 65518 and passes; 21840 needs 65521, more than 0xFFF0, and gives kQmNoMemory.
  if (room > 0xFFF0) return kQmNoMemory;
  std::vector<char> buffer(room);
  CharsetToMbcs(OutsideDatabaseDriver(c->database)->charset, nullptr, text, buffer.data(), uint16_t(room));
  buffer[room - 1] = 0;
  size_t m = std::strlen(buffer.data());
  auto* copy = static_cast<char*>(MemAlloc(uint16_t(m + 1)));
  if (!copy) {
    TextPointerSet(v, nullptr);
    v->type = kVsBlank;
    return kQmNoMemory;
  }
  std::memcpy(copy, buffer.data(), m + 1);
  TextPointerSet(v, copy);
  // Marks the copy as the value's own, for FieldValueTextFree to release when the next row comes
  // or the cursor goes.
  v->ownedText = 1;
  return 0;
}

int ColumnToValue(OutsideCursorRec* c, const DriverColumnBuffer& b, FieldValue* v) {
  // Must come before the new value is stored, which would overwrite the pointer to an owned text.
  FieldValueTextFree(v);
  v->attr = kAttrFetchedNumber;
  int r = 0;
  // Tested before the sign of the status, so a null column becomes blank whatever sign its code
  // has. Other negative states become N/A and positive ones an error value.
  if (b.status == kColumnNull) {
    v->type = kVsBlank;
  } else if (b.status < 0) {
    v->type = kVsNa;
  } else if (b.status > 0) {
    v->type = kVsErr;
  } else {
    switch (b.dataType) {
      case kTypeLogical:
        NumberSet(v, b.data.integer != 0 ? 1 : 0);
        break;
      case kTypeDouble:
        NumberSet(v, Rounded(b.data.number));
        break;
      case kTypeText:
        r = TextFetched(c, v, b.data.text);
        break;
      case kTypeRawText:
        v->attr = kAttrFetchedText;
        v->type = 0;
        TextPointerSet(v, b.data.text);
        break;
      case kTypeDate:
      case kTypeTime:
      case kTypeDateTime: {
        v->attr = b.dataType == kTypeDateTime ? kAttrFetchedDateTime : kAttrFetchedDate;
        long double x = Rounded(b.data.number);
        // A time of day without a day part has no day to move.
        if (x >= 1 && x < kDateSixtyDay + 1) x -= 1;
        NumberSet(v, x);
        break;
      }
      default:
        break;
    }
  }
  v->attr |= kAttrFetchedMark;
  return r;
}

// A cursor opened without a select ends at once. Otherwise rows are read until one passes the
// local test, which sees the row's values already stored in the field values.
int OutsideCursorFetch(QueryCursor* qc) {
  OutsideCursorRec* c = O(qc);
  if (!c->driverCursor || !c->rows) return kQmEndOfRecords;
  DriverObject* db = Db(c);
  for (;;) {
    int r = DriverMethodAt<DbFetchFn>(db, kDbFetch)(db, c->driverCursor, c->rows, 1, 0, 1, 1);
    if (r == kDrvEnd) return kQmEndOfRecords;
    if (r) return Map(c, r);
    size_t n = c->read.size();
    if (c->sqlText && c->fields) {
      // A statement's columns fill the plain field values in order.
      n = 0;
      // Stops at the shorter of the two lists; field values beyond the statement's last column
      // keep what they held.
      for (FieldValueNode* p = c->fields->first; p && n < c->rows->count; p = p->next) {
        if (p->v.flags > 3) continue;
        if (int e = ColumnToValue(c, c->rows->columns[n++], &p->v)) return e;
      }
    } else {
      for (size_t k = 0; k < n && k < c->rows->count; ++k)
        if (int e = ColumnToValue(c, c->rows->columns[k], &c->read[k]->v)) return e;
    }
    if (c->test && !c->test(c)) continue;
    return 0;
  }
}

// --- writing ----------------------------------------------------------------------------

int OutsideWriteBuffersAlloc(OutsideCursorRec* c) {
  if (c->writeValues) return 0;
  for (FieldValueNode* n : c->read)
    if (n->v.flags & kFieldBound) c->written.push_back(n);
  const size_t count = c->written.size();
  if (count == 0) return kQmNoFields;
  c->writeIndex = new (std::nothrow) uint16_t[count + 1];
  c->writeFields = new (std::nothrow) DriverFieldEntry[count];
  c->writeValues = new (std::nothrow) DriverValue[count];
  if (!c->writeIndex || !c->writeFields || !c->writeValues) return kQmNoMemory;
  c->writeIndex[0] = uint16_t(count);
  size_t at = 0;
  for (size_t k = 0; k < c->read.size(); ++k) {
    // The same test in the same order as above, so that writeFields[i] describes the value of
    // written[i]. Two bound fields give the index list 2, 0, 1.
    if (!(c->read[k]->v.flags & kFieldBound)) continue;
    c->writeIndex[at + 1] = uint16_t(at);
    c->writeFields[at] = c->fieldEntries[k];
    ++at;
  }
  return 0;
}

// Fills writeValues for one row, taking a node's source value when it has one and its own value
// otherwise. Converted texts are put in the caller's list, since the driver values point into them
// until the row has been written.
int OutsideRowValuesBuild(OutsideCursorRec* c, std::vector<char*>* converted) {
  const bool convert = ConvertsTexts(c->database);
  for (size_t k = 0; k < c->written.size(); ++k) {
    FieldValueNode* n = c->written[k];
    const FieldValue* v = n->source ? n->source : &n->v;
    DriverValue& d = c->writeValues[k];
    // Starts each value clean, so that no pointer or null mark of the previous row is left.
    d = DriverValue{};
    d.cls = kValueClassValue;
    switch (v->type) {
      case kVsErr:
        // An error value stops the whole row before the driver is called.
        return kQmErrWritten;
      case kVsBlank:
      case kVsNa:
        d.dataType = kTypeDouble;
        d.isNull = 1;
        break;
      case kVsNumber: {
        long double x = 0;
        std::memcpy(&x, v->value, 10);
        d.dataType = kTypeDouble;
        if (v->attr != kAttrNotRead && IsDateForm(v->attr & 0x7F)) {
          d.dataType = kTypeDate;
          long double day = std::floor(x);
          // Worksheet day 60 does not exist for the driver, so it is written as null, with or
          // without a time of day.
          if (day == kDateSixtyDay) {
            d.isNull = 1;
            break;
          }
          // A time of day without a day part has no day to move.
          if (day >= 1 && day < kDateSixtyDay) x += 1;
        }
        double y = double(x);
        // Tested after narrowing to double, because an extended value such as 1e400 is finite
        // until then.
        if (!std::isfinite(y)) return kQmNumberUnstorable;
        d.data.number = y;
        break;
      }
      case kVsLabel:
      case kVsStringRef:
      case kVsOwnedString:
      case 0: {
        const char* s = TextPointer(v);
        if (!s) {
          d.dataType = v->type == 0 ? kTypeRawText : kTypeText;
          d.isNull = 1;
          break;
        }
        d.dataType = v->type == 0 ? kTypeRawText : kTypeText;
        // Raw text, type 0, is passed byte for byte and never converted.
        if (convert && v->type != 0) {
          size_t room = std::strlen(s) * 3 + 1;
          if (room > 0xFFF0) return kQmNoMemory;
          auto* out = static_cast<char*>(std::malloc(room));
          if (!out) return kQmNoMemory;
          converted->push_back(out);
          TextConvertCharset(uint8_t(OutsideDatabaseDriver(c->database)->charset), nullptr, s, out, uint16_t(room));
          out[room - 1] = 0;
          s = out;
        }
        size_t len = std::strlen(s);
        // Leaves room for length plus one in 16 bits: 65534 gives 65535, and one byte more would
        // wrap to 0.
        if (len > 0xFFFE) return kQmNoMemory;
        d.data.t.length = uint16_t(len);
        d.data.t.lengthPlus1 = uint16_t(len + 1);
        d.data.t.text = s;
        break;
      }
      default:
        // Nothing the driver can take: the column keeps its default.
        d.isNull = 1;
        d.dataType = kTypeDouble;
        break;
    }
  }
  return 0;
}

// Inserts need no driver cursor, but an update does, as it changes the row last fetched. An SQL
// cursor has no values in `read`, so it leaves with kQmNoFields before the first table id is used.
int OutsideRowWrite(OutsideCursorRec* c, int update) {
  if (int e = OutsideWriteBuffersAlloc(c)) return e;
  if (update && !c->driverCursor) return kQmNoCurrentRecord;
  std::vector<char*> converted;
  int r = OutsideRowValuesBuild(c, &converted);
  if (r == 0) {
    DriverObject* db = Db(c);
    const OutsideTableId* id = &c->tableIds[0];
    int d = update ? DriverMethodAt<DbUpdateCurrentFn>(db, kDbUpdateCurrent)(db, id, c->driverCursor, c->writeFields,
                                                                            c->writeIndex, c->writeValues, 0, 0)
                   : DriverMethodAt<DbInsertRowFn>(db, kDbInsertRow)(db, id, c->writeFields, c->writeIndex,
                                                                     c->writeValues, 0, 0, 0, 0, 0, 0);
    r = d ? Map(c, d) : 0;
  }
  // Only now, because the driver values point into these buffers during the call.
  for (char* p : converted) std::free(p);
  return r;
}

int OutsideRowInsert(QueryCursor* qc) {
  // The engine calls this through a function pointer and expects a code, so an exception from the
  // vectors must not pass beyond it.
  try {
    return OutsideRowWrite(O(qc), 0);
  } catch (const std::bad_alloc&) {
    return kQmNoMemory;
  }
}

int OutsideRowUpdate(QueryCursor* qc) {
  try {
    return OutsideRowWrite(O(qc), 1);
  } catch (const std::bad_alloc&) {
    return kQmNoMemory;
  }
}

// --- the other cursor operations ----------------------------------------------------

int OutsideCursorCloseResult(QueryCursor* qc) {
  OutsideCursorRec* c = O(qc);
  // Put back to 1 if the driver refuses, so the flag agrees with the result still being open. The
  // driver cursor itself is kept and can be run again by OutsideCursorReexecute.
  c->begun = 0;
  if (!c->driverCursor) return 0;
  DriverObject* db = Db(c);
  int r = DriverMethodAt<DbCursorFn>(db, kDbCloseResult)(db, c->driverCursor);
  if (r) {
    c->begun = 1;
    return Map(c, r);
  }
  return 0;
}

int OutsideDeleteCurrent(QueryCursor* qc) {
  OutsideCursorRec* c = O(qc);
  // Without a select there is no current row to delete.
  if (!c->driverCursor) return kQmNoCurrentRecord;
  DriverObject* db = Db(c);
  int r = DriverMethodAt<DbDeleteCurrentFn>(db, kDbDeleteCurrent)(db, &c->tableIds[0], c->driverCursor, 0);
  return r ? Map(c, r) : 0;
}

// With a select open, fetches and deletes row by row, so a local test is respected. Without one,
// the driver deletes by the filter in a single call. An error midway ends the loop, with the
// earlier deletions still in the open transaction.
int OutsideDeleteMatching(QueryCursor* qc) {
  OutsideCursorRec* c = O(qc);
  if (c->driverCursor) {
    // The criteria stay here: the matching rows go one by one, never the
    // rows the driver would match without them.
    for (;;) {
      int e = OutsideCursorFetch(qc);
      if (e == kQmEndOfRecords) return 0;
      if (e) return e;
      if ((e = OutsideDeleteCurrent(qc))) return e;
    }
  }
  // A local test cannot run without rows to look at, and a direct delete would ignore it, so the
  // request is refused.
  if (c->test && c->tree) return kQmCannotDelete;
  DriverObject* db = Db(c);
  const OutsideSelectDesc* d = c->desc;
  // A null filter puts no condition on the rows, which is right only because local criteria were
  // turned away above.
  int r = DriverMethodAt<DbDeleteMatchingFn>(db, kDbDeleteMatching)(db, &c->tableIds[0], d ? d->filter : nullptr,
                                                                    d ? d->fields : nullptr, 0, 0, 0);
  return r ? Map(c, r) : 0;
}

int OutsideCursorReexecute(QueryCursor* qc) {
  OutsideCursorRec* c = O(qc);
  // Set before the driver is called and cleared again on failure, the mirror of
  // OutsideCursorCloseResult.
  c->begun = 1;
  if (!c->driverCursor) return 0;
  DriverObject* db = Db(c);
  int r = DriverMethodAt<DbReexecuteFn>(db, kDbReexecute)(db, c->driverCursor, 0, 0, 0);
  if (r) {
    c->begun = 0;
    return Map(c, r);
  }
  return 0;
}

int OutsideCursorRefused(QueryCursor*, int32_t) { return kQmUnsupported; }

// Phase 0 begins the bracket and another value ends it. A driver without the capability bit is not
// called, and the result is 0.
int OutsideTableLockPair(QueryCursor* qc, int phase) {
  OutsideCursorRec* c = O(qc);
  if (!(CapWord(c->database, kCapTableOps) & 0x0200)) return 0;
  DriverObject* db = Db(c);
  int r = DriverMethodAt<DbTablePairFn>(db, phase == 0 ? kDbTablePairBegin : kDbTablePairEnd)(db, &c->tableIds[0]);
  return r ? Map(c, r) : 0;
}

int OutsideCursorDestroy(QueryCursor* qc) {
  OutsideCursorRec* c = O(qc);
  QueryCursorUnlink(qc);
  // Converted texts belong to these values, and the list that finds them goes with the cursor.
  for (FieldValueNode* n : c->read) FieldValueTextFree(&n->v);
  if (c->driverCursor && c->database && c->database->object) {
    DriverObject* db = Db(c);
    // The driver gets the row buffers back here, so this must come before OutsideCursorFree
    // deletes them and drops the cursor. Its result is not passed on.
    DriverMethodAt<DbFreeCursorFn>(db, kDbFreeCursor)(db, c->driverCursor, c->rows);
  }
  return OutsideCursorFree(c, 0);
}

}  // namespace

// The slots in the engine's order for every class: close, delete current,
// delete all matching, next (first walk), append, begin, replace, position
// and move (both refused), next (second walk), the begin/end bracket,
// destroy.
const QueryCursorOps kOutsideCursorOps = {
    OutsideCursorCloseResult, OutsideDeleteCurrent, OutsideDeleteMatching, OutsideCursorFetch,
    OutsideRowInsert, OutsideCursorReexecute, OutsideRowUpdate, OutsideCursorRefused,
    OutsideCursorRefused, OutsideCursorFetch, OutsideTableLockPair, OutsideCursorDestroy};
// Filled by position, so the order must follow the members of QueryTableOps.
const QueryTableOps OutsideTableClass = {OutsideCursorOpen, OutsideFieldFind,    OutsideFieldNameAt,
                                         OutsideTableCaps,  OutsideFieldsAddAll, OutsideTableOpNothing};

// The kind is tested first because the source pointer alone does not tell what it points at.
OutsideTableRec* OutsideTableOf(const QueryTable* table) {
  return table && table->kind == kTableOutside ? static_cast<OutsideTableRec*>(table->source) : nullptr;
}

// The own field is preferred; the bound field is what links a value to another table's field, as
// set by OutsideFieldsAddAll.
const QueryField* OutsideCursorField(const OutsideCursorRec* c, const FieldValue* v) {
  auto mine = [&](const QueryField* f) {
    if (!f) return false;
    for (QueryTable* t = c->tables; t; t = t->next)
      if (f->table == t) return true;
    return false;
  };
  const QueryField* f = FieldValueField(v);
  if (mine(f)) return f;
  const auto* b = static_cast<const QueryField*>(PoolNear(v->boundField));
  return mine(b) ? b : nullptr;
}

uint16_t OutsideSelectTableIndex(const OutsideCursorRec* c, const OutsideTableRec* table) {
  const auto count = uint16_t(c->tableIds.size());
  if (!table || !table->id) return count;
  auto same = [](const char* a, const char* b) {
    // A missing owner matches only another missing owner, not an empty text. The third text of an
    // id is not compared.
    if (!a || !b) return a == b;
    return StrCompareNoCase(a, b) == 0;
  };
  for (uint16_t i = 0; i < count; ++i)
    if (same(c->tableIds[i].owner, table->id->owner) && same(c->tableIds[i].table, table->id->table)) return i;
  return count;
}

const uint8_t* OutsideTableCapsBlock(const QueryTable* table) {
  OutsideTableRec* t = OutsideTableOf(table);
  DatabaseConnectionRec* db = t ? OutsideTableDatabase(t) : nullptr;
  return db ? db->capabilities : nullptr;
}

uint32_t OutsideTableConnection(const QueryTable* table) {
  OutsideTableRec* t = OutsideTableOf(table);
  const DatabaseConnectionRec* db = t ? OutsideTableDatabase(t) : nullptr;
  if (!db) return 0;
  // Built from the record's address, so it holds as long as the record does. The top bit keeps it
  // from being 0: a record at 0x00A01230 gives 0x80140246. The result 0 is left for a table
  // without a database.
  auto id = uint32_t(reinterpret_cast<uintptr_t>(db) >> 3) | 0x80000000u;
  return id == kWorksheetConnection ? id ^ 1u : id;
}

uint16_t OutsideTableCaps(QueryTable* table) {
  const uint8_t* caps = OutsideTableCapsBlock(table);
  uint16_t w = kCapSheetOrOutside;
  // Without a capabilities block only the common bit is reported, so the engine is offered nothing
  // that depends on the driver.
  if (!caps) return w;
  const uint16_t w18 = CapabilityWordGet(caps, kCapTableOps), w26 = CapabilityWordGet(caps, kCapCatalog);
  if (w26 & 0x8000) w |= kCapOuterJoin;
  if (w26 & 0x0400) w |= kCapOrdered;
  if (w26 & 0x2000) w |= kCapDriverCriteria;
  if (w26 & 0x4000) w |= kCapJoinCriteria;
  if (CapabilityWordGet(caps, kCapDistinctWord) & 0x0020) w |= kCapDistinct;
  // Both bits are required, the same condition under which DatabaseTransactionEnd calls the
  // driver.
  if ((CapabilityWordGet(caps, kCapTransactions) & 0xC000) == 0xC000) w |= kCapTransactionsReported;
  if (w18 & 0x8000) w |= kCapDeleteCurrent;
  if (w18 & 0x4000) w |= kCapDeleteAll;
  if (w18 & 0x2000) w |= kCapReplace;
  if (w18 & 0x0800) w |= kCapInsert;
  return w;
}

int OutsideTableObjectCreate(const void* ref, uint16_t arena, QueryTable** out) {
  *out = nullptr;
  const auto* item = static_cast<const NameItemData*>(ref);
  OutsideTableRec* rec = item && item->record ? OutsideTableOfReference(item->record->start) : nullptr;
  // A removed table keeps its record but has no name, so an old reference that still leads to it
  // is refused here.
  if (!rec || !rec->name) return kOdNotOutsideTable;
  auto* t = static_cast<QueryTable*>(QueryAlloc(arena, sizeof(QueryTable)));
  if (!t) return kQmNoMemory;
  t->kind = kTableOutside;
  t->arena = arena;
  // The table object only points at the record and does not own it; the record has to outlive the
  // query.
  t->source = rec;
  *out = t;
  return 0;
}
