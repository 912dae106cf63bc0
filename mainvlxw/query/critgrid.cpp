// The criteria library's grids and the program's criteria trees: a caller's
// criterion record read cell by cell into a tree, and a tree written into
// a new grid of the library for the query assistant.
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "entryparse.h"
#include "fcode.h"
#include "formula.h"
#include "query_internal.h"
#include "valstack.h"
#include "view.h"

namespace {

// The library's cell record (18 bytes where far pointers take 4; the two
// operand slots hold native pointers here, as the library keeps them).
#pragma pack(push, 1)
union GridOperand {
  uint32_t field;
  const void* data;
};
struct GridCell {
  uint8_t firstKind;
  uint16_t firstWord;
  GridOperand first;     // the column's field handle
  char op[4];            // the value cell's operator
  uint8_t kind;          // 1 field with field, 2 formula, 3 value
  uint16_t length;
  GridOperand second;    // field handle, compiled criterion or text
};
struct GridCellStored {
  GridCell cell;
  const void* stored;
};
#pragma pack(pop)
static_assert(offsetof(GridCell, first) == 3 && offsetof(GridCell, kind) == 7 + sizeof(void*) &&
                  offsetof(GridCell, second) == 10 + sizeof(void*),
              "the library's cell record");

constexpr uint8_t kGridFields = 1, kGridFormula = 2, kGridValue = 3;
constexpr uint16_t kPresentWord = 18;
constexpr uint16_t kTextRoom = 511;

enum : int {
  kOrdGridCreate = 1,
  kOrdGridDestroy = 2,
  kOrdGridAddColumn = 3,
  kOrdGridAddRow = 5,
  kOrdGridSize = 7,
  kOrdCellStore = 11,
  kOrdCellPresent = 12,
  kOrdCellRead = 13,
  kOrdCellReadStored = 15,
};

}  // namespace

namespace {
CriteriaLibraryResolver g_resolver = nullptr;
}

void CriteriaLibraryResolverSet(CriteriaLibraryResolver resolver) { g_resolver = resolver; }

void* CriteriaLibraryEntry(int library, int ordinal) {
  if (g_resolver) return g_resolver(library, ordinal);
  static HINSTANCE modules[2] = {};
  static const char* const names[2] = {"Z5WDCRIT", "Z5WDQA"};
  if (library < 0 || library > 1) return nullptr;
  if (!modules[library]) {
    HINSTANCE h = GetModuleHandle(names[library]);
    if (!h) h = LoadLibrary(names[library]);
    if (h < HINSTANCE(32)) return nullptr;
    modules[library] = h;
  }
  return reinterpret_cast<void*>(GetProcAddress(modules[library], MAKEINTRESOURCE(ordinal)));
}

namespace {

template <typename F>
F Crit(int ordinal) {
  return reinterpret_cast<F>(CriteriaLibraryEntry(kLibraryCriteria, ordinal));
}

struct Reader {
  uint32_t grid;
  const CriterionRecordRec* record;
  QueryTable* tables;
  uint16_t arena;
  CriteriaLevel work{false};    // the cell's compiled criterion
  bool usesDatabase = false;    // the condition's formula has database @functions
};

std::string FieldName(const Reader& r, uint32_t handle, uint16_t* isText) {
  char name[kTextRoom + 1] = {0};
  uint16_t flag = 0;
  if (!r.record->routine ||
      r.record->routine(r.record->context, 0, kCritOpFullName, handle, reinterpret_cast<uintptr_t>(name),
                        reinterpret_cast<uintptr_t>(&flag)) != 0)
    QueryRaise(kQmCriteriaShape);
  name[kTextRoom] = 0;
  if (isText) *isText = flag;
  return name;
}

bool Quoted(const std::string& s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }

bool ReadsAsNumber(const std::string& s) {
  if (s.empty()) return false;
  uint32_t format = 0;
  // Read wholly: every byte used (the value it pushed is not needed).
  int used = TextToNumberFmt(s.c_str(), int(s.size()), &format);
  if (used > 0) VsDropOne();
  return used == int(s.size());
}

// The condition of one cell as formula text.
std::string CellCondition(Reader& r, uint16_t column, uint16_t row) {
  GridCellStored cell{};
  auto read = Crit<uint16_t (*)(uint32_t, uint16_t, uint16_t, GridCell*)>(kOrdCellRead);
  auto readStored = Crit<uint16_t (*)(uint32_t, uint16_t, uint16_t, GridCellStored*)>(kOrdCellReadStored);
  if (!read || !readStored || read(r.grid, column, row, &cell.cell)) QueryRaise(kQmCriteriaShape);
  if (cell.cell.kind == kGridFormula || cell.cell.kind == kGridValue) {
    std::memset(r.work.buffer(), 0, kCriteriaBufferBytes);
    cell.cell.second.data = r.work.buffer();
  }
  if (readStored(r.grid, column, row, &cell)) QueryRaise(kQmCriteriaShape);
  uint16_t isText = 0;
  const std::string field = FieldName(r, cell.cell.first.field, &isText);
  char op[sizeof cell.cell.op + 1] = {0};
  std::memcpy(op, cell.cell.op, sizeof cell.cell.op);
  std::string oper = op[0] ? op : "=";
  switch (cell.cell.kind) {
    case kGridFields:
      return field + oper + FieldName(r, cell.cell.second.field, nullptr);
    case kGridValue: {
      const char* text = reinterpret_cast<const char*>(r.work.buffer());
      std::string value(text, strnlen(text, kCriteriaBufferBytes - 1));
      if (isText) {
        if (value.empty()) value = "\"\"";
        else if (!Quoted(value)) value = "\"" + value + "\"";
      } else if (!ReadsAsNumber(value) && !Quoted(value)) {
        value = "\"" + value + "\"";
      }
      return field + oper + value;
    }
    case kGridFormula: {
      const uint8_t* code = r.work.buffer();
      int db = 0, elements = 0, operands = 0;
      uint8_t lastError = 0;
      CriterionStatistics(code, &db, &elements, &operands, &lastError);
      // A formula that is only an error value compares the field with it.
      if (elements == 1 && lastError) return field + "=" + (lastError == 32 ? "@ERR" : "@NA");
      CellAddr at = CellPointerAddress();
      if (r.record->routine) {
        uint32_t place = 0;
        if (r.record->routine(r.record->context, 0, kCritOpEvalCell, reinterpret_cast<uintptr_t>(&place), 0, 0) == 0 &&
            place)
          at = place;
      }
      char text[kCriteriaBufferBytes + 2] = {4, 0};
      uint16_t size = sizeof text - 1;
      if (CriterionToText(r.record->context, text, &size, code, at, r.record->routine)) QueryRaise(kQmCriteriaShape);
      if (db) r.usesDatabase = true;
      return text;
    }
    default:
      QueryRaise(kQmCriteriaShape);
  }
}

CriteriaNode* Compile(Reader& r, const std::string& text) {
  uint8_t code[kFormulaCodeMax];
  uint16_t read = 0, length = 0;
  const CellAddr at = CellPointerAddress();
  int e = FormulaCompile(text.c_str(), at, code, &read, &length, 0);
  if (e) QueryRaise(kQmCriteriaShape);
  struct Free {
    uint8_t* code;
    CellAddr at;
    ~Free() { FormulaFreeOperands(int(CellAddrSheet(at)), code); }
  } release{code, at};
  // A database @function of the condition finds its arguments in this code.
  struct Flag {
    ~Flag() { g_query.dbFunctionCode = nullptr; }
  } flag;
  if (r.usesDatabase) g_query.dbFunctionCode = code;
  r.usesDatabase = false;
  return CriteriaFormulaCompile(code, r.tables, r.arena);
}

CriteriaNode* GridTree(Reader& r) {
  uint16_t cells = 0, columns = 0, rows = 0, w4 = 0, w5 = 0;
  auto size = Crit<uint16_t (*)(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*)>(kOrdGridSize);
  auto present = Crit<uint16_t (*)(uint32_t, uint16_t, uint16_t, uint16_t*, uint16_t*)>(kOrdCellPresent);
  if (!size || !present || size(r.grid, &cells, &columns, &rows, &w4, &w5)) QueryRaise(kQmCriteriaShape);
  auto has = [&](uint16_t c, uint16_t row) {
    uint16_t word = 0, yes = 0;
    if (present(r.grid, c, row, &word, &yes)) QueryRaise(kQmCriteriaShape);
    return word == kPresentWord && yes;
  };
  CriteriaNode* tree = nullptr;
  for (uint16_t row = 1; row <= rows; ++row) {
    CriteriaNode* rowTree = nullptr;
    bool own = false;
    for (uint16_t c = 1; c <= columns; ++c) {
      uint16_t from = 0;
      if (has(c, row)) {
        from = row;
        own = true;
      } else if (!own && !(c == columns && row == rows)) {
        // An empty cell takes its column's condition from the nearest row
        // above that has one, until the row has one of its own.
        for (uint16_t up = row; up > 1 && !from;)
          if (has(c, --up)) from = up;
      }
      if (!from) continue;
      CriteriaNode* cond = Compile(r, CellCondition(r, c, from));
      rowTree = rowTree ? CriteriaNodeJoin(rowTree, cond, kNodeAnd, r.arena) : cond;
    }
    if (rowTree) tree = tree ? CriteriaNodeJoin(tree, rowTree, kNodeOr, r.arena) : rowTree;
  }
  return tree;
}

}  // namespace

CriteriaNode* CriteriaGridToTree(const void* record, QueryTable* tables, uint16_t arena) {
  if (!record) QueryRaise(kQmCriteriaShape);
  // The caller's record sits in a pool block (2-byte aligned): read by copy.
  CriterionRecordRec rec;
  std::memcpy(&rec, record, sizeof rec);
  CriteriaNode* tree = nullptr;
  for (uint32_t grid : {rec.recordCriterion, rec.groupCriterion}) {
    if (!grid) continue;
    Reader r{grid, &rec, tables, arena};
    CriteriaNode* t = GridTree(r);
    if (t) tree = tree ? CriteriaNodeJoin(tree, t, kNodeAnd, arena) : t;
  }
  return tree;
}

// A field is used by a grid when a cell compares it, compares with it, or
// names it in its formula.
int CriteriaFieldUse(uint32_t criterion, uint32_t field) {
  if (!criterion) return 0;
  uint16_t cells = 0, columns = 0, rows = 0, w4 = 0, w5 = 0;
  auto size = Crit<uint16_t (*)(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*)>(kOrdGridSize);
  auto present = Crit<uint16_t (*)(uint32_t, uint16_t, uint16_t, uint16_t*, uint16_t*)>(kOrdCellPresent);
  auto read = Crit<uint16_t (*)(uint32_t, uint16_t, uint16_t, GridCell*)>(kOrdCellRead);
  auto readStored = Crit<uint16_t (*)(uint32_t, uint16_t, uint16_t, GridCellStored*)>(kOrdCellReadStored);
  if (!size || !present || !read || !readStored || size(criterion, &cells, &columns, &rows, &w4, &w5)) return 0;
  std::vector<uint8_t> code(kCriteriaBufferBytes + 1, 0);
  for (uint16_t row = 1; row <= rows; ++row) {
    for (uint16_t c = 1; c <= columns; ++c) {
      uint16_t word = 0, yes = 0;
      if (present(criterion, c, row, &word, &yes) || word != kPresentWord || !yes) continue;
      GridCellStored cell{};
      if (read(criterion, c, row, &cell.cell)) continue;
      if (cell.cell.first.field == field) return 1;
      if (cell.cell.kind == kGridFields && cell.cell.second.field == field) return 1;
      if (cell.cell.kind != kGridFormula) continue;
      std::fill(code.begin(), code.end(), 0);
      cell.cell.second.data = code.data();
      if (readStored(criterion, c, row, &cell)) continue;
      uint16_t stop = 0;
      CriterionFieldsEnum(nullptr, code.data(), 0, field, &stop, nullptr);
      if (stop) return 1;
    }
  }
  return 0;
}
