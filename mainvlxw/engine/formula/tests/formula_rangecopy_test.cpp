// The range copy and move engine: copied formulas follow their place,
// single positions repeat over the destination, the checks come before any
// change, values-only copies and moves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "../../refs/refs_standin.h"
#include "argref.h"
#include "fcode.h"
#include "linkedfile.h"
#include "namedict.h"
#include "nameitem.h"
#include "formula_fixture.h"
#include "openfile.h"
#include "rangecopy.h"
#include "rangedesc.h"
#include "recalc.h"
#include "structedit.h"
#include "undo.h"
#include "valstack.h"

// The linked-file layer as a test sets it: what ArgLinkedFile answers for a
// record of a file that is not open.
void* g_testLinkedFile = nullptr;
void* ArgLinkedFile(const void* record) { return RefIsExternal(record) ? g_testLinkedFile : nullptr; }

namespace {


// The record of the first range operand of a formula.
const void* FirstRecord(CellAddr a) {
  const uint8_t* code = CellFormulaCode(a);
  for (const uint8_t* p = code; p && *p != kFcEnd; p += CodeElementSize(p))
    if (*p == kFcRange) return CodeRecord(p);
  return nullptr;
}

class RangeCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    FormulaTestStart(0);
    CellWritersInit();
    ASSERT_EQ(NameDictInit(), 0);
    ASSERT_EQ(UndoInit(), 0);
    ASSERT_EQ(FileListReset(0), 0);   // file 0, whose attributes the copies carry
    StructEditUndoInit();
    ASSERT_EQ(UndoEnable(), 0);
    UndoBeginCommand();
    UndoMarkCommandStart();
  }
  void TearDown() override {
    g_testLinkedFile = nullptr;
    StandInReset();
    FileCloseAll(0);
    UndoShutdown();
    FormulaTestStoreClear();
  }
};

TEST_F(RangeCopy, CopiedFormulasFollowTheirPlaceAndAbsoluteRangesShareARecord) {
  PutFormula(At("A1"), "+B1+$B$1+@SUM($C$1..$C$2)");
  const RangeDesc src = Box("A1"), dst = Box("A2", "A5");
  ASSERT_EQ(RangeCopyMove(&src, &dst, kCopyContents), 0);
  const char* expected[] = {"+B2+$B$1+@SUM($C$1..$C$2)", "+B3+$B$1+@SUM($C$1..$C$2)", "+B4+$B$1+@SUM($C$1..$C$2)",
                            "+B5+$B$1+@SUM($C$1..$C$2)"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(MakeCellAddr(0, 0, unsigned(i + 1))), expected[i]);
  const void* shared = FirstRecord(At("A1"));
  ASSERT_NE(shared, nullptr);
  for (const char* c : {"A2", "A3", "A4", "A5"}) EXPECT_EQ(FirstRecord(At(c)), shared) << c;
}

TEST_F(RangeCopy, ASinglePositionRepeatsOverTheDestination) {
  PutNumber(At("A1"), 4);
  const RangeDesc src = Box("A1"), dst = Box("C3", "E5");
  ASSERT_EQ(RangeCopyMove(&src, &dst, kCopyContents), 0);
  int filled = 0;
  for (unsigned c = 2; c <= 4; ++c)
    for (unsigned r = 2; r <= 4; ++r) filled += CellContentClass(MakeCellAddr(c, 0, r)) == 2;
  EXPECT_EQ(filled, 9);
  EXPECT_EQ(CellContentClass(At("F6")), 0);
  // A row of two repeats down a taller destination, keeping its width.
  PutNumber(At("H1"), 1);
  PutNumber(At("I1"), 2);
  const RangeDesc row = Box("H1", "I1"), col = Box("H3", "H6");
  ASSERT_EQ(RangeCopyMove(&row, &col, kCopyContents), 0);
  for (const char* c : {"H3", "I3", "H6", "I6"}) EXPECT_EQ(CellContentClass(At(c)), 2) << c;
  EXPECT_EQ(CellContentClass(At("J3")), 0);
}

TEST_F(RangeCopy, ChecksComeBeforeAnyChange) {
  PutNumber(At("A1"), 1);
  PutNumber(At("A10"), 2);
  struct Case {
    RangeDesc src, dst;
    uint16_t flags;
    int result;
  } cases[] = {
      {Box("A1", "A10"), {kRangeDescType, 0, MakeCellAddr(0, 0, 8185), MakeCellAddr(0, 0, 8185)}, kCopyContents, 9478},
      {Box("A1", "A10"), {kRangeDescType, 0, MakeCellAddr(0, 0, 8185), MakeCellAddr(0, 0, 8185)},
       kCopyContents | kCopyMove, 9249},
      {Box("A1", "B1"), {kRangeDescType, 0, MakeCellAddr(255, 0, 0), MakeCellAddr(255, 0, 0)}, kCopyContents, 9478},
      {Box("A1"), {0, 0, At("B1"), At("B1")}, kCopyContents, 9305},   // no range of any kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(RangeCopyMove(&c.src, &c.dst, c.flags), c.result);
    EXPECT_EQ(CellContentClass(At("A1")), 2);
    EXPECT_EQ(CellContentClass(At("A10")), 2);
    EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 8185)), 0);
    EXPECT_EQ(CellContentClass(MakeCellAddr(255, 0, 0)), 0);
  }
}

TEST_F(RangeCopy, AValuesOnlyCopyOfAStringFormulaStoresALabel) {
  PutFormula(At("A1"), "\"ab\"&\"c\"");
  PutNumber(At("B1"), 3);
  PutFormula(At("C1"), "B1*2");
  ASSERT_EQ(RecalcNow(1), 0);
  const RangeDesc src = Box("A1", "C1"), dst = Box("A3");
  ASSERT_EQ(RangeCopyValues(&src, &dst), 0);
  ASSERT_EQ(CellContentClass(At("A3")), 1);
  EXPECT_EQ(std::string(CellLabelBody(At("A3"))), "'abc");
  EXPECT_EQ(CellContentClass(At("C3")), 2);
}

TEST_F(RangeCopy, MovesCarryTheirReferencesAndAZeroMoveDoesNothing) {
  PutNumber(At("A1"), 5);
  PutFormula(At("A2"), "A1*2");
  PutFormula(At("D1"), "A1+A2");
  UndoBeginCommand();   // the move is the command undone below
  UndoMarkCommandStart();
  const RangeDesc same = Box("A1", "A2");
  EXPECT_EQ(RangeMoveEx(&same, &same, kFlagsMove), 0);
  EXPECT_EQ(Text(At("D1")), "+A1+A2");
  const RangeDesc dst = Box("C5");
  ASSERT_EQ(RangeMove(&same, &dst), 0);
  EXPECT_EQ(CellContentClass(At("A1")), 0);
  EXPECT_EQ(CellContentClass(At("C5")), 2);
  EXPECT_EQ(Text(At("C6")), "+C5*2");
  EXPECT_EQ(Text(At("D1")), "+C5+C6");
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(CellContentClass(At("A1")), 2);
  EXPECT_EQ(Text(At("A2")), "+A1*2");
  EXPECT_EQ(Text(At("D1")), "+A1+A2");
}

// Names, range records and indirect records stand for their ranges, on
// either side of the copy.
TEST_F(RangeCopy, ArgumentRecordsAreTakenAsTheirRanges) {
  PutNumber(At("A1"), 1);
  PutNumber(At("A2"), 2);
  RangeDesc r = Box("A1", "A2");
  NameItemData* sales = NameItemCreateRange(kRefRangeName, "SALES", 0, &r);
  ASSERT_NE(sales, nullptr);
  RangeDesc t = Box("F1");
  NameItemData* target = NameItemCreateRange(kRefRangeName, "TARGET", 0, &t);
  ASSERT_NE(target, nullptr);
  void* indirect = NameRefRecordGet(sales, 0, 0, 0);
  ASSERT_NE(indirect, nullptr);
  RangeDesc rr = Box("A1", "A2");
  void* record = RangeRecordGet(&rr, 0, 0, 0);
  ASSERT_NE(record, nullptr);
  struct Case {
    const void* src;
    const void* dst;
    const char* first;
  } cases[] = {{sales, target, "F1"}, {indirect, &t, "F1"}, {record, target, "F1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    CellErase(At("F1"));
    CellErase(At("F2"));
    ASSERT_EQ(RangeCopyMove(c.src, c.dst, kCopyContents), 0);
    EXPECT_EQ(CellContentClass(At("F1")), 2);
    EXPECT_EQ(CellContentClass(At("F2")), 2);
  }
  // The plain copy takes a name for its destination but no indirect record.
  const RangeDesc g = Box("G1");
  ASSERT_EQ(RangeCopyCells(sales, target), 0);
  EXPECT_EQ(RangeCopyCells(&g, indirect), kMsgNotPlainRange);
  NameItemData* rate = NameValueItemCreate("RATE", 5, 0);
  EXPECT_EQ(RangeCopyMove(rate, &g, kCopyContents), kMsgValueName);
  EXPECT_EQ(CellContentClass(At("G1")), 0);
  // A move by names moves the cells.
  const RangeDesc h = Box("H1");
  NameItemData* there = NameItemCreateRange(kRefRangeName, "THERE", 0, &h);
  ASSERT_EQ(RangeMove(sales, there), 0);
  EXPECT_EQ(CellContentClass(At("A1")), 0);
  EXPECT_EQ(CellContentClass(At("H2")), 2);
}

// A source in a file that is not open: read through its linked-file record
// or refused before anything changes.
TEST_F(RangeCopy, ASourceInAFileThatIsNotOpen) {
  const StandInFile files[] = {{0, 0, 255, "FILE0001.VW5", -1}, {-3, 0, 2, "ELSEWHR.VW5", -1}};
  StandInFilesSet(files, 2);
  const int16_t ext = -3;
  RangeDesc r = Box("A1", "A2");
  void* other = RangeRecordGet(&r, ext, 0, 0);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(RefIsExternal(other), 1);
  const RangeDesc dst = Box("D1");
  LinkedFileRecord linked{};
  struct Case {
    void* linked;
    uint16_t flags;
    const void* src;
    const void* dst;
    int result;
  } cases[] = {
      {nullptr, kCopyContents, other, &dst, kMsgNotRange},                              // no record
      {kLinkedFileUnreadable, kCopyContents, other, &dst, kMsgLinkedFileUnreadable},   // cannot be read
      {&linked, kCopyContents | kCopyMove, other, &dst, kMsgNotPlainRange},            // no move out of it
      {&linked, kCopyContents, &dst, other, kMsgNotPlainRange},                        // nothing into it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    g_testLinkedFile = c.linked;
    EXPECT_EQ(RangeCopyMove(c.src, c.dst, c.flags), c.result);
    EXPECT_EQ(CellContentClass(At("D1")), 0);
  }
  // The linked file's private cells hold a number in A1 and a label in A2;
  // the copy takes their values, and an empty source cell empties its
  // destination.
  static SheetCellTableEntry privateCells[3];
  linked.sheets = privateCells;
  linked.highestSheet = 2;
  linked.file = ext;
  SheetCellTableEntry* saved = CellStoreSwitch(privateCells);
  PutNumber(At("A1"), 42);
  ASSERT_EQ(CellPutLabel(At("A2"), "'away", 0), 0);
  CellStoreSwitchBack(saved);
  PutNumber(At("D3"), 9);
  RangeDesc three = Box("A1", "A3");
  void* other3 = RangeRecordGet(&three, ext, 0, 0);
  g_testLinkedFile = &linked;
  ASSERT_EQ(RangeCopyMove(other3, &dst, kCopyContents), 0);
  EXPECT_EQ(CellContentClass(At("D1")), 2);
  EXPECT_EQ(CellContentClass(At("D2")), 1);
  EXPECT_EQ(std::string(CellLabelBody(At("D2"))), "'away");
  EXPECT_EQ(CellContentClass(At("D3")), 0);
  saved = CellStoreSwitch(privateCells);
  CellErase(At("A1"));
  CellErase(At("A2"));
  CellStoreSwitchBack(saved);
}

}  // namespace

namespace {
uint32_t WordAt(const char* name) {
  const CellAddr a = At(name);
  CellAttrRowSelect(int(CellAddrSheet(a)), CellAddrRow(a));
  return AttrRowWordAt(CellAddrColumn(a));
}
}  // namespace

// The commands' flag sets: the attribute bits ask for the formats and 0x40
// for the contents (the plain copy and the fill's copy take both, a sealed
// file's fill the contents alone, the fill after a series the formats
// alone), and the plain move takes the formats along.
TEST_F(RangeCopy, TheAttributeBitsCopyTheFormats) {
  struct Case {
    const char* to;
    uint16_t flags;
    bool contents, formats;
  } cases[] = {
      {"B1", kFlagsCopyCells, true, true},
      {"C1", 66, true, false},
      {"D1", 4226, false, true},
      {"E1", kFlagsCopyValues, true, true},
  };
  ASSERT_EQ(CellAttrSet(At("A1"), 0x25u), 0);
  PutNumber(At("A1"), 7);
  const RangeDesc a1 = Box("A1");
  for (const Case& c : cases) {
    const RangeDesc to = Box(c.to);
    ASSERT_EQ(RangeCopyEx(&a1, &to, c.flags), 0) << c.to;
    EXPECT_EQ(CellContentClass(At(c.to)), c.contents ? 2 : 0) << c.to;
    EXPECT_EQ(WordAt(c.to), c.formats ? 0x25u : kAttrUnformatted) << c.to;
  }
  const RangeDesc b1 = Box("B1"), f5 = Box("F5"), g1 = Box("G1");
  ASSERT_EQ(RangeCopyCells(&a1, &f5), 0);
  EXPECT_EQ(WordAt("F5"), 0x25u) << "the quick copy's form";
  ASSERT_EQ(RangeMove(&b1, &g1), 0);
  EXPECT_EQ(CellContentClass(At("G1")), 2);
  EXPECT_EQ(WordAt("G1"), 0x25u);
}

// The copy that leaves the source without its style (flags 0x1002, no
// contents): the target takes the source's attributes and keeps its own
// contents; with clear the source then loses its style and keeps its format.
TEST_F(RangeCopy, ACopyThatClearsTheSourcesStyle) {
  StyleRecord bold{};
  bold.b[4] = 1;
  uint16_t id = 0;
  ASSERT_EQ(StyleTableAttach(0), 0);
  ASSERT_EQ(StyleFindOrAdd(static_cast<StyleTable*>(FileGetFormatTable(0)), bold, &id), 0);
  const uint32_t word = 0x22u | (uint32_t(id) << kAttrStyleShift) | kAttrStyleSet;
  ASSERT_EQ(CellAttrSet(At("A1"), word), 0);
  PutNumber(At("A1"), 7);
  ASSERT_NE(CellFind(At("A1")), 0u);
  const RangeDesc a1 = Box("A1"), b1 = Box("B1"), c1 = Box("C1");
  ASSERT_EQ(CellAttrSet(At("C1"), 0x25u), 0);
  PutNumber(At("C1"), 3);
  ASSERT_EQ(RangeCopyAndClearStyle(&a1, &b1, 0), 0);
  EXPECT_EQ(WordAt("B1"), word);
  EXPECT_EQ(CellContentClass(At("B1")), 0) << "no contents are copied";
  EXPECT_EQ(WordAt("A1"), word);
  ASSERT_EQ(RangeCopyAndClearStyle(&a1, &c1, 1), 0);
  EXPECT_EQ(WordAt("C1"), word);
  EXPECT_EQ(CellContentClass(At("C1")), 2) << "the target keeps its contents";
  EXPECT_EQ(WordAt("A1") & 0xFFu, 0x22u);
  EXPECT_EQ((WordAt("A1") >> kAttrStyleShift) & 0xFFFFu, 0u);
  // A copy that is refused clears nothing.
  RangeDesc far = Box("A1");
  far.end = MakeCellAddr(255, 0, 0);
  const RangeDesc wide = Box("B2", "C2");
  ASSERT_EQ(CellAttrSet(At("A1"), word), 0);
  EXPECT_NE(RangeCopyAndClearStyle(&far, &wide, 1), 0);
  EXPECT_EQ(WordAt("A1"), word);
}
