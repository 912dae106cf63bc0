// Tables of outside databases made, described, listed and dropped from the
// worksheet: a creation is prepared against the database current at the
// time, its definition comes from a range of six cells a column (or from
// another table or a worksheet database range, kept in a list of its own),
// and the driver makes the table; the definition of a table, the tables of
// a database and a command text for the database go the other way.
//
// Names and texts reach the driver only as the fields of its records (the
// table's identification, the column records); the driver quotes them.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellwrite.h"
#include "cmdstack.h"
#include "command.h"
#include "commands.h"
#include "hostgate.h"
#include "intl.h"
#include "mbcs.h"
#include "slots.h"
#include "nameitem.h"
#include "openfile.h"
#include "outside.h"
#include "outside_internal.h"
#include "outsidetable.h"
#include "pointermove.h"
#include "querywin.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "valstack.h"

namespace {

// The keyword number under which CreateTableFrom records a creation. CommandKeepsLogins lists it
// among the commands whose logins are kept.
constexpr uint16_t kKeywordCreateRecorded = 3868;
// In order: column name, type name, width, and three optional texts. The reading and the writing
// side both count on this order.
constexpr int kDefinitionCells = 6;
// Table name, owner and remarks.
constexpr int kTableListCells = 3;
constexpr size_t kCreationTextRoom = 512;
// Rows and columns count from 0, so the sheet has 8192 rows and 256 columns. The cell in the last
// row and last column serves as a marker, see IsListMarker.
constexpr uint16_t kLastSheetRow = 8191;
constexpr uint16_t kLastColumn = 255;
// Capabilities: word 6 bit 15 creates tables, bit 13 drops them; word 4
// bit 14 drops views.
constexpr uint16_t kCapCreateBit = 0x8000;
constexpr uint16_t kCapDropTableBit = 0x2000;
constexpr uint16_t kCapDropViewBit = 0x4000;
// Worksheet number formats that stand for dates and times.
constexpr uint8_t kTypeTextAlt = 18;
// The range of numeric type codes that TypeOfFormat tries in ascending order.
constexpr uint8_t kTypeFirstNumber = 2, kTypeLastNumber = 7;

struct Definition {
  // The three texts are numbered by the cell they come from in a definition row, counted from 1.
  std::string name, text6, text4, text5;
  uint16_t width = 0;
  uint16_t decimals = 0;
  // 0 means that no type was found; a definition with it is not passed on to the driver.
  uint8_t type = 0;
};

// CreateTablePrepare fills this, TableDefinitionFillTo may add a list of columns, and
// CreateTableFrom uses it up. It survives between commands, so what it points to can change in the
// meantime.
struct PendingCreation {
  bool prepared = false;
  // Not owned. The database may be closed after the preparation, so DatabaseLive is asked before
  // the pointer is followed.
  DatabaseConnectionRec* database = nullptr;
  std::string rangeName, creationText;
  ConnectionParts parts;
  // What the columns were taken from, as text, for the recorded command.
  std::string sourceText;
  bool fromList = false;
  std::vector<Definition> list;
};
PendingCreation g_pending;

bool DatabaseLive(const DatabaseConnectionRec* db) {
  if (db == nullptr) return false;
  const OutsideNodeHeader* root = OutsideRootGet();
  // Walks drivers and their databases and compares addresses. db itself is not followed, so a
  // pointer to a record that is gone may be passed in.
  for (int i = 0; i < OutsideChildCount(root); ++i) {
    OutsideNodeHeader* d = OutsideChildAt(root, i);
    for (int j = 0; d != nullptr && j < OutsideChildCount(d); ++j)
      if (OutsideChildAt(d, j) == db) return true;
  }
  return false;
}

int Mapped(int code, DatabaseConnectionRec* db) {
  // Zero has to stay zero here, as callers test the translated code for success.
  return DriverResultMessage(code, db != nullptr ? OutsideDatabaseDriver(db) : nullptr, db);
}

uint16_t Capability(const DatabaseConnectionRec* db, int word) {
  // No database or no capabilities reads as 0, so every bit test on the result says "cannot".
  return db != nullptr && db->capabilities != nullptr ? CapabilityWordGet(db->capabilities, word) : 0;
}

// A catalog handle of a database, closed with the object.
class Catalog {
 public:
  explicit Catalog(DatabaseConnectionRec* db) : rec_(db), db_(db != nullptr ? db->object : nullptr) {}
  ~Catalog() {
    if (handle_ != nullptr) DriverMethodAt<CatalogCloseFn>(db_, kCatalogClose)(db_, handle_);
  }
  // A copy would close the same handle a second time.
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;
  int Open() {
    if (db_ == nullptr) return kOdNoDatabase;
    // Open gives a translated message code, while the methods below give the driver's raw code.
    // Callers pass those through Mapped themselves, after they have looked for kDrvEnd.
    return Mapped(DriverMethodAt<CatalogOpenFn>(db_, kCatalogOpen)(db_, &handle_), rec_);
  }
  // The driver's own answer: 14 past the last table or column.
  int NextTable(const OutsideTableId* id) {
    // With an identification it goes to that table; with null it steps on to the next one, as
    // TableListToRange does.
    return DriverMethodAt<CatalogNextTableFn>(db_, kCatalogNextTable)(db_, handle_, id);
  }
  int NextColumn() { return DriverMethodAt<CatalogNextColumnFn>(db_, kCatalogNextColumn)(db_, handle_, 0); }
  int Attribute(uint16_t attribute, DriverValue* v) {
    *v = DriverValue{};
    return DriverMethodAt<CatalogAttributeFn>(db_, kCatalogAttribute)(db_, handle_, attribute, v);
  }
  // A text attribute, null when absent or null.
  const char* Text(uint16_t attribute, int* r) {
    DriverValue v{};
    *r = Attribute(attribute, &v);
    return *r == 0 && !v.isNull ? v.data.t.text : nullptr;
  }
  DatabaseConnectionRec* Record() const { return rec_; }

 private:
  DatabaseConnectionRec* rec_;
  DriverObject* db_;
  void* handle_ = nullptr;
};

// The data type codes a database offers (its type list), and its names.
std::string TypeList(DatabaseConnectionRec* db, int* r) {
  const char* types = nullptr;
  *r = Mapped(DriverMethodAt<DbTypeListFn>(db->object, kDbTypeList)(db->object, &types), db);
  return *r == 0 && types != nullptr ? std::string(types) : std::string();
}
const char* TypeName(DatabaseConnectionRec* db, uint8_t code) {
  const char* name = nullptr;
  // A type without a name gives null, which PutTextOrNa turns into NA in the cell.
  if (DriverMethodAt<DbTypeNameFn>(db->object, kDbTypeName)(db->object, code, &name) != kDrvOk) return nullptr;
  return name;
}
// Code 0 means "no type" throughout and is never counted as offered.
bool Offers(const std::string& types, uint8_t code) { return code != 0 && types.find(char(code)) != std::string::npos; }
uint8_t FirstOffered(const std::string& types, std::initializer_list<uint8_t> codes) {
  // The order of the codes is the order of preference; 0 when the database has none of them.
  for (uint8_t c : codes)
    if (Offers(types, c)) return c;
  return 0;
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

struct CellValue {
  enum Kind { kEmpty, kText, kNumber, kNa, kOther } kind = kEmpty;
  std::string text;
  long double number = 0;
};

CellValue CellRead(CellAddr a) {
  CellValue v;
  switch (CellContentClass(a)) {
    // Three content classes are settled without evaluating the cell. The others go over the value
    // stack.
    case 0: return v;
    case 4: v.kind = CellValue::kOther; return v;
    case 5: v.kind = CellValue::kNa; return v;
    default: break;
  }
  // Puts one value on the stack. Each branch below takes exactly one off, or later commands would
  // find a stray value there.
  CellPushValueAt(a);
  const uint8_t type = VsTopType();
  if (type & kVsMaskText) {
    char* s = VsPopString();
    v.kind = CellValue::kText;
    if (s != nullptr) {
      v.text = s;
      // The popped string is this function's to free, and the size given back includes the
      // terminator.
      MemFree(s, uint16_t(std::strlen(s) + 1));
    }
  } else if (type == kVsNumber) {
    VsAnyValue any{};
    VsPopAny(&any);
    v.kind = CellValue::kNumber;
    v.number = any.number;
  } else {
    VsDropOne();
    v.kind = (type & kVsBlank) ? CellValue::kEmpty : CellValue::kOther;
  }
  return v;
}

int PutText(CellAddr a, const std::string& text) { return CellPutLabel(a, text.c_str(), '\''); }
int PutNa(CellAddr a) {
  // NA goes by way of the value stack, from where CellPutStackValue stores it.
  VsPushNa();
  return CellPutStackValue(a);
}
int PutTextOrNa(CellAddr a, const char* text) { return text != nullptr ? PutText(a, text) : PutNa(a); }

// An output range written row by row from its top left corner: a single
// cell runs down to the sheet's last row, a larger range ends with its own
// last row.
class RangeOut {
 public:
  int Open(const void* reference, int cells) {
    reference_ = reference;
    if (reference == nullptr || ArgToRange(reference, &range_, 0) != 0) return kMsgRangeOpen;
    b_ = RangeBoundsOrdered(range_);
    // The row must fit to the right of the start: with six cells, start column 250 ends at 255 and
    // is taken, 251 is refused. The width of the given range does not matter.
    if (int(b_.startColumn) + cells - 1 > kLastColumn) return kMsgRangeOpen;
    cells_ = cells;
    last_ = b_.startRow == b_.endRow && b_.startColumn == b_.endColumn ? kLastSheetRow : b_.endRow;
    // False for a single cell above the sheet's last row. ClearRest then leaves the sheet below
    // the list alone, since no end of the old contents is known.
    bounded_ = last_ == b_.endRow;
    return 0;
  }
  // The cell `column` of the next row; 9330 when the range is full.
  int RowStart() { return int(b_.startRow) + rows_ > int(last_) ? kMsgRangeOpen : 0; }
  CellAddr At(int column) const {
    return PackCellAddress(uint16_t(b_.startColumn + column), uint16_t(b_.startRow + rows_), b_.startSheet);
  }
  // Counted only when the row is complete. Until then At and RowStart keep working on the same
  // row.
  void RowDone() { ++rows_; }
  int Rows() const { return rows_; }
  // The rows of the range below those written are emptied.
  int ClearRest() {
    if (!bounded_) return 0;
    // Clears the full width of the range, also columns beyond the cells written, so that a shorter
    // list leaves no rows of an earlier one.
    for (int row = b_.startRow + rows_; row <= b_.endRow; ++row)
      for (int c = b_.startColumn; c <= b_.endColumn; ++c)
        if (int r = CellErase(PackCellAddress(uint16_t(c), uint16_t(row), b_.startSheet))) return r;
    return 0;
  }
  // The range reference made as large as what was written.
  void Fit() {
    if (rows_ == 0 || reference_ == nullptr) return;
    // The resize takes differences: a range of 10 rows with 4 written gives -6, and a single cell
    // with 4 rows of six cells grows by 3 rows and 5 columns.
    const int rows = int(b_.endRow) - int(b_.startRow) + 1, columns = int(b_.endColumn) - int(b_.startColumn) + 1;
    // A range name is resized through its record.
    void* target = const_cast<void*>(reference_);
    const auto* item = static_cast<const NameItemData*>(reference_);
    // The record is followed only when the kind shows a range name; otherwise the reference itself
    // is resized.
    if ((item->kind & kRefKindMask) == kRefRangeName && item->record != nullptr) target = item->record;
    RangeRefResize(target, rows_ - rows, cells_ - columns);
  }

 private:
  const void* reference_ = nullptr;
  RangeDesc range_{};
  RangeBounds b_{};
  int cells_ = 0;
  uint16_t last_ = 0;
  bool bounded_ = false;
  int rows_ = 0;
};

bool IsListMarker(const void* reference) {
  RangeDesc d{};
  if (reference == nullptr || ArgToRange(reference, &d, 0) != 0) return false;
  // The bottom right cell of the sheet, alone, means "no output range": the definition is kept in
  // g_pending.list and not written to cells.
  return d.start == d.end && CellAddrRow(d.start) == kLastSheetRow && CellAddrColumn(d.start) == kLastColumn;
}

// The outside table a reference stands for, or null.
OutsideTableRec* OutsideOfReference(const void* reference) {
  if (reference == nullptr) return nullptr;
  const auto* item = static_cast<const NameItemData*>(reference);
  if ((item->kind & kRefKindMask) != kRefValueName || item->record == nullptr) return nullptr;
  // The value of the name is the table's reference number. An ordinary value name leads to no
  // table and gives null.
  return OutsideTableOfReference(item->record->start);
}

std::string WidthText(uint16_t width, uint16_t decimals) {
  // Width 8 with 2 decimals becomes "8,2" where the argument separator is a comma. WidthRead takes
  // it apart with the same separator.
  return std::to_string(width) + char(IntlArgSeparator()) + std::to_string(decimals);
}

// ---------------------------------------------------------------------------
// Definition rows from a catalog
// ---------------------------------------------------------------------------

// One column of the table the catalog stands on, as a definition for the
// destination database: into the list, or as a row of the range (with the
// sixth cell when asked).
int ColumnDefinitionRow(Catalog& c, DatabaseConnectionRec* destination, RangeOut* out, bool sixth,
                        std::vector<Definition>* list) {
  DatabaseConnectionRec* source = c.Record();
  Definition def;
  int r = 0;
  const char* name = c.Text(kAttrColumnName, &r);
  if (r != 0) return Mapped(r, source);
  // A column without a name is passed over: no row, no error.
  if (name == nullptr) return 0;
  def.name = name;
  DriverValue v{};
  if ((r = c.Attribute(kAttrDataType, &v)) != 0) return Mapped(r, source);
  def.type = v.data.typeByte;
  // Some type codes hold only inside their own database. For another destination the source is
  // asked for a code that can be carried over; within the same database the code stays.
  if ((def.type & kTypeAsksMapping) && source != destination) {
    uint8_t mapped = 0;
    r = DriverMethodAt<DbMapTypeFn>(source->object, kDbMapType)(source->object, def.type, &mapped);
    if (r != 0) return Mapped(r, source);
    def.type = mapped;
  }
  if ((r = c.Attribute(kAttrWidth, &v)) != 0) return Mapped(r, source);
  def.width = uint16_t(std::lround(v.data.number));
  // Decimals are asked for with the fixed type alone and stay 0 for the others.
  if (def.type == kTypeFixed) {
    if ((r = c.Attribute(kAttrDecimals, &v)) != 0) return Mapped(r, source);
    def.decimals = uint16_t(std::lround(v.data.number));
  }
  const char* t10 = c.Text(kAttrColumnText10, &r);
  if (r != 0) return Mapped(r, source);
  // Kept beside the text because an absent text and an empty one look alike in the definition, but
  // in the cells the first becomes NA and the second an empty label.
  const bool has10 = t10 != nullptr;
  if (has10) def.text4 = t10;
  const char* t9 = c.Text(kAttrColumnText9, &r);
  if (r != 0) return Mapped(r, source);
  const bool has9 = t9 != nullptr;
  if (has9) def.text5 = t9;
  // In list mode the function ends here. The output range may then never have been opened and must
  // not be touched.
  if (list != nullptr) {
    list->push_back(def);
    return 0;
  }
  if ((r = out->RowStart()) != 0) return r;
  if ((r = PutText(out->At(0), def.name)) != 0) return r;
  // The name is the one the destination uses, since DefinitionsOfRange will look it up there when
  // the table is created.
  if ((r = PutTextOrNa(out->At(1), TypeName(destination, def.type))) != 0) return r;
  if (def.type == kTypeFixed) r = PutText(out->At(2), WidthText(def.width, def.decimals));
  else r = CellPutNumber(out->At(2), def.width);
  if (r != 0) return r;
  if ((r = PutTextOrNa(out->At(3), has10 ? def.text4.c_str() : nullptr)) != 0) return r;
  if ((r = PutTextOrNa(out->At(4), has9 ? def.text5.c_str() : nullptr)) != 0) return r;
  if (sixth && (r = PutNa(out->At(5))) != 0) return r;
  // If a cell above fails, the row is left partly written and not counted, so Fit does not include
  // it.
  out->RowDone();
  return 0;
}

int FillFromTable(OutsideTableRec* table, RangeOut* out, std::vector<Definition>* list) {
  DatabaseConnectionRec* source = OutsideTableDatabase(table);
  Catalog c(source);
  if (int r = c.Open()) return r;
  OutsideTableId id;
  OutsideTableIdCopy(&id, table);
  // The catalog must stand on the table before its columns can be stepped through.
  if (int r = c.NextTable(&id)) return Mapped(r, source);
  for (;;) {
    int n = c.NextColumn();
    if (n == kDrvEnd) return 0;
    if (n != 0) return Mapped(n, source);
    // The sixth cell is not written for a table's definition; OptionalText accepts it blank.
    if (int r = ColumnDefinitionRow(c, g_pending.database, out, false, list)) return r;
  }
}

// ---------------------------------------------------------------------------
// Definitions from a worksheet database range
// ---------------------------------------------------------------------------

uint8_t TypeOfFormat(uint8_t format, const std::string& types) {
  switch (format) {
    // Formats of dates and times get a matching type if the database has one. The two groups
    // differ in the second choice, and 0 comes back if neither is offered.
    case 0x72: case 0x73: case 0x74: case 0x79: case 0x7A: return FirstOffered(types, {kTypeDate, kTypeTime});
    case 0x77: case 0x78: case 0x7B: case 0x7C: return FirstOffered(types, {kTypeDate, kTypeDateTime});
    default: break;
  }
  // Other formats take the numeric type with the lowest code that the database offers.
  for (uint8_t c = kTypeFirstNumber; c <= kTypeLastNumber; ++c)
    if (Offers(types, c)) return c;
  return 0;
}

int FillFromRange(const RangeDesc& range, RangeOut* out, std::vector<Definition>* list) {
  const RangeBounds b = RangeBoundsOrdered(range);
  // There must be a row of names and at least one row below it, all on one sheet, because the
  // first data row decides the types.
  if (b.endRow == b.startRow || b.startSheet != b.endSheet) return kMsgBadSource;
  DatabaseConnectionRec* db = g_pending.database;
  int r = 0;
  const std::string types = TypeList(db, &r);
  if (r != 0) return r;
  auto at = [&](int column, int row) { return PackCellAddress(uint16_t(column), uint16_t(row), b.startSheet); };
  for (int column = b.startColumn; column <= b.endColumn; ++column) {
    const CellValue name = CellRead(at(column, b.startRow));
    // A column whose top cell is not a text has no name and is left out of the definition.
    if (name.kind != CellValue::kText) continue;
    const CellValue first = CellRead(at(column, b.startRow + 1));
    int width = SheetColumnWidthSum(b.startSheet, column, 1);
    uint8_t type = 0;
    if (first.kind == CellValue::kText) {
      type = FirstOffered(types, {kTypeText, kTypeTextAlt});
      for (int row = b.startRow + 1; row <= b.endRow; ++row) {
        const CellValue v = CellRead(at(column, row));
        // A text column is as wide as the sheet column or its longest text, whichever is more:
        // column width 9 and a text of 14 bytes give 14.
        if (v.kind == CellValue::kText) width = std::max(width, int(v.text.size()));
      }
    } else {
      type = TypeOfFormat(uint8_t(CellAttrWordResolved(at(column, b.startRow + 1)) & kAttrFormatMask), types);
      // Numbers and dates carry no width. 0 is stored in the list and a blank cell is written to a
      // range, which WidthRead takes as no width.
      width = 0;
    }
    if (type == 0) return kMsgNoDataType;
    const char* typeName = TypeName(db, type);
    if (list != nullptr) {
      Definition def;
      def.name = name.text;
      def.type = type;
      // Capped, since the field has 16 bits and would otherwise wrap round.
      def.width = uint16_t(std::min(width, 0xFFFF));
      list->push_back(def);
      continue;
    }
    if ((r = out->RowStart()) != 0) return r;
    if ((r = PutText(out->At(0), name.text)) != 0) return r;
    if ((r = PutTextOrNa(out->At(1), typeName)) != 0) return r;
    r = width != 0 ? CellPutNumber(out->At(2), width) : CellErase(out->At(2));
    if (r != 0) return r;
    // The optional texts are written as NA, which OptionalText reads back as "none".
    for (int cell = 3; cell < kDefinitionCells; ++cell)
      if ((r = PutNa(out->At(cell))) != 0) return r;
    out->RowDone();
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Definitions read from a range for the creation
// ---------------------------------------------------------------------------

// The width cell: a number, or for the fixed type a text of the width, the
// argument separator and the decimal places. A blank cell (as the
// definition of a worksheet range writes for numbers) is no width.
bool WidthRead(const CellValue& v, uint8_t type, Definition* def) {
  if (v.kind == CellValue::kEmpty) return true;
  if (v.kind == CellValue::kNumber) {
    // Tested before the conversion, because a value outside 16 bits cannot be converted to the
    // field. A fraction is cut off: 12.7 becomes 12.
    if (v.number < 0 || v.number > 65535) return false;
    def->width = uint16_t(v.number);
    return true;
  }
  // A text is a valid width for the fixed type only, so the type has to be known before this is
  // called.
  if (v.kind != CellValue::kText || type != kTypeFixed) return false;
  const char separator = char(IntlArgSeparator());
  const size_t at = v.text.find(separator);
  if (at == std::string::npos) return false;
  auto number = [](const std::string& s, uint16_t* out) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return false;
    unsigned long n = 0;
    // The value is held at 65536 as soon as it passes the limit, so a long row of digits cannot
    // overflow and the test below still refuses it: 70000 stops at 65536.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = std::min(n * 10 + unsigned(s[i] - '0'), 65536ul);
    while (i < s.size() && s[i] == ' ') ++i;
    if (i != s.size() || n > 65535) return false;
    *out = uint16_t(n);
    return true;
  };
  // "8,2" gives width 8 and 2 decimals, with blanks allowed around each number. If the second part
  // is bad the width has been set already; the caller then gives up the whole row.
  return number(v.text.substr(0, at), &def->width) && number(v.text.substr(at + 1), &def->decimals);
}

// Cells 4 to 6: a text, a blank, or NA (the lists write NA where a table
// has no text).
bool OptionalText(const CellValue& v, std::string* out) {
  if (v.kind == CellValue::kText) *out = v.text;
  // A blank or NA leaves the text empty. A number or another kind of content makes the row
  // invalid.
  return v.kind == CellValue::kText || v.kind == CellValue::kEmpty || v.kind == CellValue::kNa;
}

int DefinitionsOfRange(const RangeDesc& range, DatabaseConnectionRec* db, std::vector<Definition>* out) {
  int r = 0;
  const std::string types = TypeList(db, &r);
  if (r != 0) return r;
  const RangeBounds b = RangeBoundsOrdered(range);
  for (int row = b.startRow; row <= b.endRow; ++row) {
    auto at = [&](int cell) { return PackCellAddress(uint16_t(b.startColumn + cell), uint16_t(row), b.startSheet); };
    Definition def;
    const CellValue name = CellRead(at(0));
    // One bad row refuses the whole range, and a blank row counts as bad, so the range must end
    // with its last column definition.
    if (name.kind != CellValue::kText || name.text.empty()) return kMsgBadDefinitionRow;
    def.name = name.text;
    const CellValue type = CellRead(at(1));
    if (type.kind != CellValue::kText) return kMsgBadDefinitionRow;
    // The cell holds a type name. It is compared, ignoring case, with the name the database gives
    // for each code it offers, and the first match is taken.
    for (char code : types) {
      const char* n = TypeName(db, uint8_t(code));
      if (n != nullptr && StrCompareNoCase(n, type.text.c_str()) == 0) {
        def.type = uint8_t(code);
        break;
      }
    }
    if (def.type == 0) return kMsgBadDefinitionRow;
    if (!WidthRead(CellRead(at(2)), def.type, &def)) return kMsgBadDefinitionRow;
    if (!OptionalText(CellRead(at(3)), &def.text4) || !OptionalText(CellRead(at(4)), &def.text5) ||
        !OptionalText(CellRead(at(5)), &def.text6))
      return kMsgBadDefinitionRow;
    // Cells to the right of the sixth are not looked at.
    out->push_back(std::move(def));
  }
  return 0;
}

// The texts of a recorded create command: in the Windows character set,
// within the room each has.
std::string Recorded(const std::string& text, size_t room) {
  // Three bytes for each byte of the text leave room for the conversion; where it gives nothing
  // the text is used unchanged.
  std::string ansi(text.size() * 3 + 1, '\0');
  if (TextMbcsToAnsi(text.c_str(), ansi.data(), uint16_t(ansi.size())) <= 0) ansi = text;
  ansi.resize(std::strlen(ansi.c_str()));
  if (ansi.size() >= room) ansi.resize(room - 1);
  return ansi;
}

const void* CommandArgument() { return CmdArgRef(EngineCurrentNode()); }

}  // namespace

// ---------------------------------------------------------------------------
// The pending creation
// ---------------------------------------------------------------------------

int CreateTablePrepare(const char* rangeName, const char* creationText) {
  // The old creation is dropped before any check, so a preparation that fails leaves none behind
  // and the later steps answer kMsgNoCreation.
  CreateTableReset();
  if (creationText != nullptr && std::strlen(creationText) > kCreationTextRoom) return kOdTooLong;
  ConnectionParts parts;
  if (int r = ConnectionTextSplit(ConnectionText(), &parts)) return r;
  g_pending.parts = std::move(parts);
  g_pending.rangeName = rangeName != nullptr ? rangeName : "";
  g_pending.creationText = creationText != nullptr ? creationText : "";
  // The database current now is kept, so the table is made there even if another one becomes
  // current before the creation. It may be null; DatabaseLive then stops the later steps.
  g_pending.database = OutsideCurrentDatabase();
  g_pending.prepared = true;
  return 0;
}

int CreateTableReset() {
  // Also drops a list of columns kept from an earlier definition.
  g_pending = PendingCreation{};
  return 0;
}

int TableDefinitionFillTo(const void* source, const void* output) {
  if (!g_pending.prepared) return kMsgNoCreation;
  if (!DatabaseLive(g_pending.database)) return kOdNoDatabase;
  // Decided before the range is opened, because the marker cell itself has no room for six columns
  // and would be refused.
  const bool listMode = IsListMarker(output);
  RangeOut out;
  if (!listMode)
    if (int r = out.Open(output, kDefinitionCells)) return r;
  std::vector<Definition> list;
  int r = 0;
  // A name standing for an outside table is tried first; whatever else comes in has to be a plain
  // worksheet range.
  if (OutsideTableRec* table = OutsideOfReference(source)) {
    // The name the table stands under, as a replayed command names it.
    g_pending.sourceText = table->name != nullptr ? table->name : "";
    r = FillFromTable(table, &out, listMode ? &list : nullptr);
  } else {
    RangeDesc range{};
    if (source == nullptr || ArgIsNotPlainRange(source) || ArgToRange(source, &range, 0) != 0) return kMsgBadSource;
    char text[512] = "";
    char* cursor = text;
    // The end passed leaves one byte free for the terminator set below. If the range cannot be
    // written as text, sourceText stays as it was and the definition goes on.
    if (RefOperandToText(&range, 0, &cursor, text + sizeof text - 1, kRefWriteSheet) == 0) {
      *cursor = 0;
      g_pending.sourceText = text;
    }
    r = FillFromRange(range, &out, listMode ? &list : nullptr);
  }
  if (listMode) {
    if (r == 0) {
      // The list is built aside and taken over only when complete. After a failure the kept list
      // is emptied, so a creation cannot use an older one by mistake.
      g_pending.list = std::move(list);
      g_pending.fromList = true;
    } else {
      g_pending.list.clear();
    }
  } else if (out.Rows() > 0) {
    // Done after an error too, so that the reference covers the rows that were completed.
    out.Fit();
  }
  return r;
}

int TableDefinitionFill(const void* source) { return TableDefinitionFillTo(source, CommandArgument()); }

int CreateTableFrom(const void* definition) {
  if (!g_pending.prepared) return kMsgNoCreation;
  DatabaseConnectionRec* db = g_pending.database;
  if (!DatabaseLive(db)) return kOdNoDatabase;
  if (!(Capability(db, kCapTableDdl) & kCapCreateBit)) return kMsgCannotCreate;
  // The prepared database is made current again, because UseTable below binds the name under the
  // current one.
  g_outside.database = db;
  g_outside.driver = OutsideDatabaseDriver(db);
  if (definition == nullptr) return kMsgNoDefinition;
  RangeDesc range{};
  if (ArgToRange(definition, &range, 0) != 0) return kMsgDefinitionShape;
  const RangeBounds b = RangeBoundsOrdered(range);
  std::vector<Definition> defs;
  bool fromList = false;
  // Any single cell as definition means the kept list, not just the marker cell. A range has to be
  // at least six columns wide and on one sheet.
  if (b.startColumn == b.endColumn && b.startRow == b.endRow && b.startSheet == b.endSheet) {
    defs = g_pending.list;
    fromList = true;
    if (defs.empty()) return kMsgNoDefinition;
  } else if (int(b.endColumn) - int(b.startColumn) + 1 >= kDefinitionCells && b.startSheet == b.endSheet) {
    if (int r = DefinitionsOfRange(range, db, &defs)) return r;
  } else {
    return kMsgDefinitionShape;
  }
  std::vector<ColumnDefinition> columns(defs.size());
  for (size_t i = 0; i < defs.size(); ++i) {
    const Definition& d = defs[i];
    // The column records point into the strings of defs, so defs must not be changed or released
    // before the driver has returned.
    columns[i] = ColumnDefinition{d.name.c_str(), d.text6.c_str(), d.text4.c_str(), d.text5.c_str(),
                                  d.width,        d.decimals,      d.type,          0};
  }
  OutsideTableId id{};
  id.owner = g_pending.parts.owner.empty() ? nullptr : g_pending.parts.owner.c_str();
  id.table = g_pending.parts.table.c_str();
  int r = DriverMethodAt<DbCreateTableFn>(db->object, kDbCreateTable)(
      db->object, &id, columns.data(), uint16_t(columns.size()), g_pending.creationText.c_str());
  // The result goes through DatabaseChangeDone for success and failure alike, and its answer is
  // the one that counts from here on.
  r = DatabaseChangeDone(db, Mapped(r, db));
  if (r != 0) return r;
  if (!g_pending.rangeName.empty()) {
    const ConnectionParts& p = g_pending.parts;
    std::string text = p.driver + " " + p.database + " " + (p.owner.empty() ? "" : p.owner + " ") + p.table;
    // UseTable takes the table from the current connection text and not from g_pending, so the
    // text is set back to the prepared parts first.
    if ((r = ConnectionTextSet(text.c_str())) != 0) return r;
    const uint16_t busy = AssistantBusyFlag;
    // Keeps UseTable from recording a command of its own, as the creation is recorded as a whole
    // below. The flag is put back before the result is tested, so a failure does not lose it.
    AssistantBusyFlag = 0;
    r = UseTable(g_pending.rangeName.c_str());
    AssistantBusyFlag = busy;
    if (r != 0) return r;
  }
  // Only a creation from the kept list is recorded here. Its source text, the table's name or the
  // range, goes in as the last argument.
  if (AssistantBusyFlag && fromList) {
    const ConnectionParts& p = g_pending.parts;
    RecordMacro("{%m \"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";%s}", 0,
                kKeywordCreateRecorded, Recorded(p.driver, 81).c_str(), "", "", Recorded(p.database, 249).c_str(),
                "", "", Recorded(p.owner, 31).c_str(), Recorded(p.table, 31).c_str(),
                Recorded(g_pending.rangeName, 209).c_str(), Recorded(g_pending.creationText, 513).c_str(),
                g_pending.sourceText.c_str());
    AssistantBusyFlag = 0;
  }
  // Reached on success alone. After an earlier return the creation stays prepared, so it can be
  // tried again with another definition.
  CreateTableReset();
  return 0;
}

int CreateTable() { return CreateTableFrom(CommandArgument()); }

// ---------------------------------------------------------------------------
// Drop, lists, commands
// ---------------------------------------------------------------------------

int DropTable() {
  ConnectionParts parts;
  if (int r = ConnectionTextSplit(ConnectionText(), &parts)) return r;
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  if (db == nullptr) return kOdNoDatabase;
  OutsideTableId id{};
  id.owner = parts.owner.empty() ? nullptr : parts.owner.c_str();
  id.table = parts.table.c_str();
  int kind = 0;
  {
    // The catalog serves only to learn whether the name is a table or a view. The block closes it
    // before the drop is sent.
    Catalog c(db);
    if (int r = c.Open()) return r;
    if (int r = c.NextTable(&id)) return Mapped(r, db);
    DriverValue v{};
    if (int r = c.Attribute(kAttrTableKind, &v)) return Mapped(r, db);
    kind = int(std::lround(v.data.number));
  }
  int r = 0;
  // Tables and views have separate capability bits and separate calls. Another kind, or a missing
  // capability, is answered as unsupported without asking the driver.
  if (kind == kTableKindTable && (Capability(db, kCapTableDdl) & kCapDropTableBit))
    r = DriverMethodAt<DbDropFn>(db->object, kDbDropTable)(db->object, &id);
  else if (kind == kTableKindView && (Capability(db, kCapDropView) & kCapDropViewBit))
    r = DriverMethodAt<DbDropFn>(db->object, kDbDropView)(db->object, &id);
  else
    return kOdUnsupported;
  // If the drop fails, the range names are left as they are.
  if ((r = DatabaseChangeDone(db, Mapped(r, db))) != 0) return r;
  // Every name that stood for the dropped table goes; each removal may
  // release records, so the tables are found again by their values.
  std::vector<uint32_t> gone;
  for (int i = 0; i < OutsideChildCount(db); ++i) {
    auto* t = static_cast<OutsideTableRec*>(OutsideChildAt(db, i));
    if (t != nullptr && t->id != nullptr && t->id->table != nullptr && StrCompareNoCase(t->id->table, id.table) == 0)
      gone.push_back(t->reference);
  }
  for (uint32_t value : gone) {
    // Looked up anew by its number: undefining an earlier name may have removed this record, and
    // then null comes back.
    OutsideTableRec* t = OutsideTableOfReference(value);
    if (NameItemData* item = OutsideTableNameItem(t)) NameItemUndefine(item);
    // Undefining the name may have released the table already through ValueNameRelease. Only one
    // that is still there is detached, and after the last table that may close the database, so db
    // is not used below.
    if ((t = OutsideTableOfReference(value)) != nullptr) OutsideTableDetach(t);
  }
  return 0;
}

int TableListToRange(const void* range) {
  RangeOut out;
  if (int r = out.Open(range, kTableListCells)) return r;
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  if (db == nullptr) return kOdNoDatabase;
  Catalog c(db);
  if (int r = c.Open()) return r;
  for (;;) {
    int n = c.NextTable(nullptr);
    if (n == kDrvEnd) break;
    if (n != 0) {
      n = Mapped(n, db);
      // The end of the list can also show up only after translation, so both forms end the loop
      // normally.
      if (n == kOdEndOfRows) break;
      return n;
    }
    // A table too many for the range ends the listing with an error; the rows already written
    // stay.
    if (int r = out.RowStart()) return r;
    const uint16_t attributes[kTableListCells] = {kAttrTableName, kAttrOwner, kAttrRemarks};
    for (int cell = 0; cell < kTableListCells; ++cell) {
      int r = 0;
      const char* text = c.Text(attributes[cell], &r);
      if (r != 0) return Mapped(r, db);
      if ((r = PutTextOrNa(out.At(cell), text)) != 0) return r;
    }
    out.RowDone();
  }
  return out.ClearRest();
}

int ColumnListToRange(const void* range) {
  RangeOut out;
  if (int r = out.Open(range, kDefinitionCells)) return r;
  // The table is held by its number and looked up at each use, so one released in the meantime
  // gives null and not a stale pointer.
  OutsideTableRec* table = OutsideTableOfReference(RememberedTable());
  if (table == nullptr) return kOdNotOutsideTable;
  DatabaseConnectionRec* db = OutsideTableDatabase(table);
  // The cached columns go before the catalog is read, so after a failure no old names remain that
  // disagree with the database.
  OutsideColumnsFree(table);
  int r = 0;
  {
    Catalog c(db);
    if ((r = c.Open()) != 0) return r;
    OutsideTableId id;
    OutsideTableIdCopy(&id, table);
    if ((r = c.NextTable(&id)) != 0) return Mapped(r, db);
    for (;;) {
      int n = c.NextColumn();
      if (n == kDrvEnd) break;
      if (n != 0) {
        r = Mapped(n, db);
        break;
      }
      // Source and destination are the same database, so type codes are not mapped. The sixth cell
      // is written as NA.
      if ((r = ColumnDefinitionRow(c, db, &out, true, nullptr)) != 0) break;
    }
  }
  // The cached column names are made anew from the catalog just read.
  if (r == 0) r = OutsideColumnsLoad(table);
  // The old rows below the list are cleared only after the whole list and the cache have
  // succeeded.
  if (r == 0) r = out.ClearRest();
  if (r != 0) OutsideColumnsFree(table);
  return r;
}

int DatabaseCommandSend(const char* text) {
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  if (db == nullptr) return kOdNoDatabase;
  // The text goes to the database as it stands; null is sent as an empty command.
  const int r = DriverMethodAt<DbCommandFn>(db->object, kDbCommand)(db->object, text != nullptr ? text : "");
  // What the text changed is committed, or kept open under a macro, as
  // every other change of the database is.
  return DatabaseChangeDone(db, Mapped(r, db));
}

void OutsideTableServicesRegister() {
  // The rows pair service numbers with functions. For filling and creating, the forms registered
  // are those that take their range from the current command; the forms with an explicit reference
  // are for direct callers.
  static const HostServiceRow services[] = {
      {250, HostService<&CreateTableReset>},     {767, HostService<&TableDefinitionFill>},
      {1016, HostService<&CreateTable>},         {1017, HostService<&CreateTablePrepare>},
      {1018, HostService<&DropTable>},           {1019, HostService<&ColumnListToRange>},
      {1022, HostService<&TableListToRange>},    {1025, HostService<&DatabaseCommandSend>},
  };
  HostServicesRegister(services);
}
