// The label-alignment command: labels take the pending prefix, other cells
// are left alone, and the events of the three alignments go around it.
#include <gtest/gtest.h>

#include <vector>

#include "arith.h"
#include "attrs_fixture.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "fmtstate.h"
#include "changemap.h"
#include "rangedesc.h"
#include "valstack.h"

extern std::vector<RangeDesc> g_attrTestWindowRanges;
extern std::vector<RangeDesc> g_attrTestSelection;

namespace {

std::vector<uint32_t> g_seen;   // event << 8 | phase
int g_answerBefore = 0;
int dispatcher(EventRecord* r) {
  g_seen.push_back(uint32_t(r->block->event) << 8 | r->block->phase);
  return r->block->phase == 0 ? g_answerBefore : r->block->value;
}

class Labels : public AttrFileTest {
 protected:
  void SetUp() override {
    AttrFileTest::SetUp();
    static bool once = false;
    if (!once) {
      ASSERT_EQ(ArithModeSelect(0), 0);
      ASSERT_EQ(ValueStackInit(), 0);
      CellWritersInit();
      once = true;
    }
    CellStoreClearAll();
    CellStoreInit();
    g_seen.clear();
    g_answerBefore = 0;
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "left", '\''), 0);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 1), "right", '"'), 0);
    long double v = 4;
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 2)), 0);
  }
  void TearDown() override {
    HookDispatcherSet(nullptr);
    CellStoreClearAll();
    AttrFileTest::TearDown();
  }
  RangeDesc column() const { return RangeDesc{kRangeDescType, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 9)}; }
};

TEST_F(Labels, EveryLabelTakesThePendingPrefix) {
  struct Case {
    void (*step)();
    char prefix;
    uint16_t event;
  } cases[] = {{LabelPrefixStepCentre, '^', 83}, {LabelPrefixStepRight, '"', 82}, {LabelPrefixStepLeft, '\'', 81}};
  HookDispatcherSet(dispatcher);
  for (const Case& c : cases) {
    HookBitsOr(c.event, 3);
    g_seen.clear();
    c.step();
    RangeDesc r = column();
    ASSERT_EQ(RangeSetLabelAlignment(&r), 0);
    EXPECT_EQ(CellLabelBody(MakeCellAddr(0, 0, 0))[0], c.prefix);
    EXPECT_EQ(CellLabelBody(MakeCellAddr(0, 0, 1))[0], c.prefix);
    EXPECT_EQ(CellContentClass(MakeCellAddr(0, 0, 2)), 2);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{uint32_t(c.event) << 8, uint32_t(c.event) << 8 | 1}));
  }
}

TEST_F(Labels, ABeforeHookDecides) {
  HookDispatcherSet(dispatcher);
  HookBitsOr(83, 2);
  LabelPrefixStepCentre();
  RangeDesc r = column();
  g_answerBefore = 1;   // done by the hook
  EXPECT_EQ(RangeSetLabelAlignment(&r), 0);
  EXPECT_EQ(CellLabelBody(MakeCellAddr(0, 0, 0))[0], '\'');
  g_answerBefore = 9313;
  EXPECT_EQ(RangeSetLabelAlignment(&r), 9313);
  EXPECT_EQ(CellLabelBody(MakeCellAddr(0, 0, 0))[0], '\'');
}

TEST_F(Labels, SheetPrefixSealedFilesAndBadRanges) {
  ASSERT_EQ(SheetSetDefaultLabelPrefix(0, '^'), 0);
  RangeDesc r = column();
  ASSERT_EQ(RangeAlignToSheetPrefix(&r), 0);
  EXPECT_EQ(CellLabelBody(MakeCellAddr(0, 0, 1))[0], '^');
  RangeDesc bad = r;
  bad.type = 1;
  EXPECT_EQ(RangeSetLabelAlignment(&bad), kMsgRangeExpected);
  ASSERT_EQ(FileSetSealed(file0_, 1, "pw", 0), 0);
  LabelPrefixStepLeft();
  EXPECT_EQ(RangeSetLabelAlignment(&r), kMsgFileSealed);
  EXPECT_EQ(CellLabelBody(MakeCellAddr(0, 0, 1))[0], '^');
  ASSERT_EQ(FileSetSealed(file0_, 0, "pw", 0), 0);
}

// The alignment query: labels must carry the prefix of their style's
// alignment, else the answer is mixed.
TEST_F(Labels, TheAlignmentQueryWantsLabelsToAgree) {
  StyleRecord right{};
  right.b[5] = 2 << 2;
  const uint32_t word = styled(file0_, right);
  const RangeDesc both{kRangeDescType, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 1)};
  ASSERT_EQ(RangeChangeAttrs(&both, 0xFFFFFFFFu, word), 0);
  const uint32_t query = 856u << 16 | 0xA00;
  int16_t out = 0;
  // A1 is "'left" under a right alignment: mixed.
  ASSERT_EQ(AttrQueryRanges(query, &out, &both, 1, table(file0_)), 0);
  EXPECT_EQ(out, -1);
  // A2 alone, '"' under right: it agrees (right answers 3).
  const RangeDesc a2{kRangeDescType, 0, MakeCellAddr(0, 0, 1), MakeCellAddr(0, 0, 1)};
  ASSERT_EQ(AttrQueryRanges(query, &out, &a2, 1, table(file0_)), 0);
  EXPECT_EQ(out, 3);
  // A "|" second character goes with any alignment.
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "|x", '\''), 0);
  ASSERT_EQ(AttrQueryRanges(query, &out, &both, 1, table(file0_)), 0);
  EXPECT_EQ(out, 3);
}

// After sheets come or go, the text-format cells that a window shows are
// marked changed; other cells, and text cells no window shows, are not.
TEST_F(Labels, TextFormatCellsShownByAWindowAreMarkedChanged) {
  // A1 and A3 hold cells; only A3 is of the text format, and a text-format
  // cell far down (A500) lies outside what the window shows.
  const RangeDesc a3{kRangeDescType, 0, MakeCellAddr(0, 0, 2), MakeCellAddr(0, 0, 2)};
  ASSERT_EQ(RangeChangeAttrs(&a3, kAttrFormatMask, 0x75), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 499), "far", '\''), 0);
  const RangeDesc a500{kRangeDescType, 0, MakeCellAddr(0, 0, 499), MakeCellAddr(0, 0, 499)};
  ASSERT_EQ(RangeChangeAttrs(&a500, kAttrFormatMask, 0x75), 0);
  g_attrTestWindowRanges = {RangeDesc{kRangeDescType, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(9, 0, 99)}};
  ChangeMapsReset();
  FormulaTextCellsMark();
  g_attrTestWindowRanges.clear();
  uint16_t rect[4] = {};
  ASSERT_EQ(ChangeRectGet(0, rect), 1);
  EXPECT_EQ(rect[0], 0);
  EXPECT_EQ(rect[1], 2);
  EXPECT_EQ(rect[2], 0);
  EXPECT_EQ(rect[3], 2);
  // No window: nothing is marked.
  ChangeMapsReset();
  FormulaTextCellsMark();
  EXPECT_EQ(ChangeRectGet(0, rect), 0);
}

// The alignment answer needs every label's prefix to agree with its
// cell's alignment: the apostrophe of A1 goes with no right alignment.
TEST_F(Labels, AlignmentAnswersWithTheLabelPrefixes) {
  StyleRecord right{};
  right.b[5] = 2 << 2;
  const uint32_t word = styled(file0_, right);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), word), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 1), word), 0);
  FormatSet* const kept = CurrentFormatSet;
  FormatSet set{};
  FontTableEntry entry{};
  set.fontTable = &entry;
  CurrentFormatSet = &set;
  const RangeDesc a1{kRangeDescType, 0, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0)};
  const RangeDesc a2{kRangeDescType, 0, MakeCellAddr(0, 0, 1), MakeCellAddr(0, 0, 1)};
  const RangeDesc a3{kRangeDescType, 0, MakeCellAddr(0, 0, 2), MakeCellAddr(0, 0, 2)};
  const StyleRecord* own = StyleRecordById(table(file0_), (word & kAttrStyleField) >> kAttrStyleShift);
  const struct {
    std::vector<RangeDesc> selection;
    int16_t answer;
    const StyleRecord* style;
  } cases[] = {
      {{a2}, 3, own},            // the double quote: right
      {{a2, a1}, -1, nullptr},   // the apostrophe under a right alignment
      {{a2, a3}, -1, nullptr},   // A3 (a number) is aligned otherwise
  };
  for (const auto& c : cases) {
    g_attrTestSelection = c.selection;
    int16_t out = 99;
    ASSERT_EQ(AttrQueryById(856u << 16 | 0xA00, &out, 0), 0);
    EXPECT_EQ(out, c.answer) << c.selection.size();
    EXPECT_EQ(SelectionAlignQuery(), c.style) << c.selection.size();
  }
  g_attrTestSelection.clear();
  CurrentFormatSet = kept;
}

}  // namespace
