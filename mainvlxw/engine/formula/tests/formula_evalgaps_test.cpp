// The evaluator's release list, criteria operands and the evaluation in the
// sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "arith.h"
#include "argref.h"
#include "cellwrite.h"
#include "fcode.h"
#include "feval_neighbours.h"
#include "formula.h"
#include "formula_fixture.h"
#include "pool.h"
#include "refrecord.h"
#include "slots.h"
#include "valstack.h"

extern uint8_t DbNestingCount;

// The display layer's cell pointer, as the tests place it.
static CellAddr g_pointer = 0;
CellAddr CellPointerAddress() { return g_pointer; }

namespace {

void PushNum(long double v) { VsPushFloat10(&v); }

long double PopNumber() {
  long double v = -1;
  EXPECT_EQ(VsTopType(), kVsNumber);
  VsPopFloat10(&v);
  return v;
}

class EvalGaps : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart(0);
    CellWritersInit();
    DbCurrentRecordRow = 0;
  }
  void TearDown() override {
    while (VsDepth() > 0) VsDropOne();
    for (void* p : blocks_) MemFree(p, 16);
  }
  // A record in the general pool, referred to from code by its far pointer.
  void* PoolRecord(const void* bytes, size_t n) {
    void* p = MemAlloc(16);
    std::memset(p, 0, 16);
    std::memcpy(p, bytes, n);
    blocks_.push_back(p);
    return p;
  }
  // Code of one criteria operand (215 or 216) and the end code.
  void OperandCode(uint8_t op, void* record, uint8_t* code) {
    code[0] = op;
    CodePutLong(code + 1, record ? PoolFarOf(record) : 0);
    code[5] = kFcEnd;
  }
  std::vector<void*> blocks_;
};

uint16_t UsesOf(void* rec) { return static_cast<SharedRangeRecord*>(rec)->uses; }

void* SharedRecord(CellAddr s, CellAddr e) {
  RangeDesc d{};
  d.type = kRangeDescType;
  d.flags = kRdOrdered;
  d.start = s;
  d.end = e;
  return RangeRecordGet(&d, 0, 0, 1);
}

TEST_F(EvalGaps, KeptReferencesLoseTheirUseAtTheOutermostEnd) {
  void* rec = SharedRecord(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 3));
  ASSERT_NE(rec, nullptr);
  RefRetain(rec, 1);
  uint16_t before = UsesOf(rec);
  RefRetain(rec, 1);  // the use the evaluation keeps
  ASSERT_EQ(EvalKeepRef(rec), 0);
  ASSERT_NE(g_vsReleaseList, nullptr);

  uint8_t code[64];
  uint16_t length = 0;
  ASSERT_EQ(CompileText("2+3", code, &length), 0);
  // A nested evaluation (another entry below) leaves the list alone.
  PushNum(9);
  FormulaEval(code);
  EXPECT_EQ(VsDepth(), 2);
  EXPECT_EQ(UsesOf(rec), before + 1);
  EXPECT_NE(g_vsReleaseList, nullptr);
  VsDropOne();
  VsDropOne();
  // The outermost one drops the use and empties the list.
  FormulaEval(code);
  EXPECT_EQ(PopNumber(), 5);
  EXPECT_EQ(UsesOf(rec), before);
  EXPECT_EQ(g_vsReleaseList, nullptr);
  EXPECT_EQ(g_vsEvalStorageUsed, 0);
  RefRetain(rec, 0);
}

TEST_F(EvalGaps, KeepWithoutArenaRoomIsRefused) {
  void* rec = SharedRecord(MakeCellAddr(2, 0, 0), MakeCellAddr(2, 0, 1));
  uint16_t arena = g_vsEvalArena;
  g_vsEvalArena = kArenaNone;
  EXPECT_EQ(EvalKeepRef(rec), 9218);
  EXPECT_EQ(g_vsReleaseList, nullptr);
  g_vsEvalArena = arena;
}

#pragma pack(push, 1)
struct CritRange {
  RangeDesc range;
  int16_t file;
};
#pragma pack(pop)

TEST_F(EvalGaps, CriteriaRangeFollowsTheRecordRow) {
  PushNum(7);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(1, 0, 4)), 0);  // B5
  struct Case {
    CellAddr start, end;
    int16_t file;
    uint16_t row;
    bool err;
    long double value;
  } cases[] = {
      {MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 0), 0, 5, false, 7},   // B1 on record row 5: B5
      {MakeCellAddr(1, 0, 1), MakeCellAddr(1, 0, 1), 0, 4, false, 7},   // B2 on record row 4: B5
      {MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 0), 0, 1, false, 0},   // B1 itself: blank
      {MakeCellAddr(1, 0, 8191), MakeCellAddr(1, 0, 8191), 0, 2, true, 0},  // below the last row
      {MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 0), -7, 5, true, 0},   // an unknown other file
      {MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 3), 0, 1, true, 0},    // more than one cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " file " << c.file);
    CritRange r{};
    r.range.type = kRangeDescType;
    r.range.start = c.start;
    r.range.end = c.end;
    r.file = c.file;
    uint8_t code[8];
    OperandCode(kFcCritRange, PoolRecord(&r, sizeof r), code);
    DbCurrentRecordRow = c.row;
    FormulaEval(code);
    ASSERT_EQ(VsDepth(), 1);
    if (c.err) {
      EXPECT_EQ(VsTopType(), kVsErr);
      VsDropOne();
    } else if (c.value == 0) {
      EXPECT_TRUE(VsTopType() == kVsBlank || VsTopType() == kVsNumber);
      VsDropOne();
    } else {
      EXPECT_EQ(PopNumber(), c.value);
    }
  }
}

TEST_F(EvalGaps, CriteriaRangeCornersAreOrdered) {
  // B3..A1 read backwards, on record row 1: the single column A1..B3 is
  // passed whole to @SUM.
  for (unsigned row = 0; row < 3; ++row) {
    PushNum(row + 1);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, row)), 0);
  }
  CritRange r{};
  r.range.type = kRangeDescType;
  r.range.start = MakeCellAddr(0, 0, 2);
  r.range.end = MakeCellAddr(0, 0, 0);
  void* rec = PoolRecord(&r, sizeof r);
  uint8_t code[64];
  uint16_t length = 0;
  ASSERT_EQ(CompileText("@SUM(A1)", code, &length), 0);
  // The cell operand is replaced by the criteria range operand; the
  // @function and the end code follow it.
  uint16_t first = CodeElementSize(code);
  uint8_t full[64];
  OperandCode(kFcCritRange, rec, full);
  std::memcpy(full + 5, code + first, size_t(length - first));
  DbCurrentRecordRow = 1;
  FormulaEval(full);
  EXPECT_EQ(PopNumber(), 6);
  // On record row 2 the range is A2..A4: 2 + 3.
  DbCurrentRecordRow = 2;
  FormulaEval(full);
  EXPECT_EQ(PopNumber(), 5);
}

TEST_F(EvalGaps, CriteriaFieldReadsTheCurrentRecord) {
  // A worksheet-range table at B3..D9; the field is its third column, row 0.
  void* range = SharedRecord(MakeCellAddr(1, 0, 2), MakeCellAddr(3, 0, 8));
  ASSERT_NE(range, nullptr);
  DbTableObject table{kDbTableMark, 16, nullptr, nullptr, range};
  DbFieldRecord field{&table, nullptr, 1, 0, 2, 0, nullptr};
  DbCriteriaField crit{nullptr, &field};
  uint8_t code[8];
  OperandCode(kFcCritField, PoolRecord(&crit, sizeof crit), code);
  PushNum(41);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(3, 0, 6)), 0);  // D7
  DbCurrentRecordRow = 4;  // B3 + 4 rows: the record on row 7
  FormulaEval(code);
  EXPECT_EQ(PopNumber(), 41);
  // A field row inside the criteria range adds to the record row.
  field.row = 1;
  DbCurrentRecordRow = 3;
  FormulaEval(code);
  EXPECT_EQ(PopNumber(), 41);
  // Below the last row of the worksheet.
  DbCurrentRecordRow = 9000;
  FormulaEval(code);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
  // A table that is not a worksheet range, and no field at all.
  table.operations = 1234;
  DbCurrentRecordRow = 4;
  FormulaEval(code);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
  DbCriteriaField none{nullptr, nullptr};
  OperandCode(kFcCritField, PoolRecord(&none, sizeof none), code);
  FormulaEval(code);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
  EXPECT_EQ(VsDepth(), 0);
}

// Code of `operands` packed 1s followed by `adds` additions.
std::vector<uint8_t> AddChain(int operands, int adds) {
  std::vector<uint8_t> code;
  uint16_t one = EncodePackedNumber(1);
  for (int i = 0; i < operands; ++i) code.insert(code.end(), {kFcPacked, uint8_t(one), uint8_t(one >> 8)});
  for (int i = 0; i < adds; ++i) code.push_back(kFcAdd);
  code.push_back(kFcEnd);
  return code;
}

// Code without branches or @functions runs straight from the code; it
// keeps the limits of the node build (100 pending operands, 512 nodes) and
// gives what a branch around the same expression gives.
TEST_F(EvalGaps, StraightCodeKeepsTheNodeBuildsLimitsAndResults) {
  struct Case {
    int operands, adds;
    bool err;
    long double value;
  } cases[] = {
      {100, 99, false, 100},   // the deepest pending list the build takes
      {101, 100, true, 0},     // one deeper: ERR
      {2, 2, true, 0},         // an operator short of operands
      {3, 1, true, 0},         // two values left
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> code = AddChain(c.operands, c.adds);
    int depth = VsDepth();
    FormulaEval(code.data());
    ASSERT_EQ(VsDepth(), depth + 1) << c.operands;
    if (c.err) {
      EXPECT_EQ(VsTopType(), kVsErr) << c.operands;
      VsDropOne();
    } else {
      EXPECT_EQ(PopNumber(), c.value) << c.operands;
    }
  }
  // The same texts straight and under @IF (the node walk): the same bits.
  PushNum(0);
  const char* texts[] = {"1/3*7-2", "-(2^0.5)", "#NOT#0+\"a\"&\"b\"=\"ab\"", "1/0", "2.5e3<=2500"};
  for (const char* t : texts) {
    uint8_t a[256], b[256];
    uint16_t la = 0, lb = 0;
    ASSERT_EQ(CompileText(t, a, &la), 0) << t;
    ASSERT_EQ(CompileText((std::string("@IF(1,") + t + ",0)").c_str(), b, &lb), 0) << t;
    FormulaEval(a);
    FormulaEval(b);
    uint8_t ta = VsEntry(1).type, tb = VsEntry(0).type;
    EXPECT_EQ(ta, tb) << t;
    if (ta == kVsNumber && tb == kVsNumber) {
      long double y = 0, x = 0;
      VsPopFloat10(&y);
      VsPopFloat10(&x);
      EXPECT_EQ(std::memcmp(&x, &y, 10), 0) << t;
    } else {
      VsDropOne();
      VsDropOne();
    }
  }
  VsDropOne();
}

TEST_F(EvalGaps, ErrAndNaFunctionsGiveTheirValues) {
  const struct {
    const char* text;
    uint8_t type;
  } cases[] = {{"@ERR", kVsErr}, {"@NA", kVsNa}, {"@ERR+1", kVsErr}, {"@IF(1,@ERR,2)", kVsErr}};
  for (const auto& c : cases) {
    uint8_t code[256];
    uint16_t length = 0;
    ASSERT_EQ(CompileText(c.text, code, &length), 0) << c.text;
    FormulaEval(code);
    EXPECT_EQ(VsTopType(), c.type) << c.text;
    VsDropOne();
  }
}

TEST_F(EvalGaps, InSheetTakesTheCellPointerAsHome) {
  g_pointer = MakeCellAddr(2, 1, 4);
  g_evalHome = 0;
  DbNestingCount = 3;
  uint8_t code[64];
  uint16_t length = 0;
  ASSERT_EQ(CompileText("1+1", code, &length), 0);
  FormulaEvalInSheet(code);
  EXPECT_EQ(PopNumber(), 2);
  EXPECT_EQ(EvalCellAddress(), g_pointer);
  EXPECT_EQ(DbNestingCount, 0);
  g_pointer = 0;
}

}  // namespace
