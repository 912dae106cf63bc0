// INFO and the cell-attribute functions: keywords matched whole and without
// regard to case, their answers, and the keywords nobody knows.
#include <string>

#include "atfunc_lookup.h"
#include "cellwrite.h"
#include "lib1_fixture.h"
#include "recalc.h"
#include "refrecord.h"
#include "refs_standin.h"
#include "ritext.h"
#include "valstack.h"
#include "view.h"

namespace {

class InfoTest : public Lib1TextsTest {
 protected:
  void SetUp() override {
    Lib1TextsTest::SetUp();
    saved_ = g_recalcSettings;
  }
  void TearDown() override {
    g_recalcSettings = saved_;
    StandInFilesSet(nullptr, 0);
    Lib1TextsTest::TearDown();
  }
  static std::string Text(int n) {
    char t[64];
    MessageText(n, t, sizeof t);
    return t;
  }
  RecalcSettings saved_{};
};

TEST_F(InfoTest, InfoKeywords) {
  EXPECT_TEXT(Call(INFO, {Text(6920).c_str()}), "5.01.00");
  g_recalcSettings.automatic = 1;
  EXPECT_TEXT(Call(INFO, {"RECALC"}), "Automatic");
  g_recalcSettings.automatic = 0;
  EXPECT_TEXT(Call(INFO, {"recalc"}), "Manual");
  g_recalcSettings.order = 1;
  EXPECT_TEXT(Call(INFO, {"calcorder"}), "Columnwise");
  g_recalcSettings.order = 2;
  EXPECT_TEXT(Call(INFO, {"CalcOrder"}), "Rowwise");
  EXPECT_NUM(Call(INFO, {"numfile"}), 1);
  EXPECT_TEXT(Call(INFO, {"origin"}), "$A:$A$1");
  EXPECT_TEXT(Call(INFO, {"system"}), "Windows");
  EXPECT_ERR(Call(INFO, {"directory"}));
  EXPECT_NUM(Call(INFO, {"dbreturncode"}), 0);
  EXPECT_TEXT(Call(INFO, {"entrytext"}), "");
  Result free = Call(INFO, {"memavail"});
  ASSERT_EQ(free.type, kVsNumber);
  EXPECT_GT(double(free.number), 0);
  Result gdi = Call(INFO, {"gdiresources"});
  ASSERT_EQ(gdi.type, kVsNumber);
  EXPECT_GE(double(gdi.number), 0);
  EXPECT_LE(double(gdi.number), 100);
}

TEST_F(InfoTest, InfoRefusesWhatNoTableKnows) {
  // A keyword with more characters after it is no keyword.
  EXPECT_ERR(Call(INFO, {"recalcs"}));
  EXPECT_ERR(Call(INFO, {"rec"}));
  EXPECT_ERR(Call(INFO, {""}));
  EXPECT_ERR(Call(INFO, {5}));
  EXPECT_NA(Call(INFO, {Arg::Na()}));
}

TEST_F(InfoTest, CellAttributesOfTheFirstCell) {
  PutLabel(0, 0, "abc");
  PutNumber(1, 1, 5);
  PutErr(2, 2);
  RangeDesc* a1 = Range(0, 0, 0, 0);
  RangeDesc* b2 = Range(1, 1, 3, 4);   // several cells: the first one counts
  RangeDesc* c3 = Range(2, 2, 2, 2);
  RangeDesc* empty = Range(5, 9, 5, 9);
  EXPECT_TEXT(Call(AtFnCellAttr, {"prefix", a1}), "'");
  EXPECT_TEXT(Call(AtFnCellAttr, {"prefix", b2}), "");
  EXPECT_TEXT(Call(AtFnCellAttr, {"contents", a1}), "abc");
  EXPECT_NUM(Call(AtFnCellAttr, {"CONTENTS", b2}), 5);
  EXPECT_TEXT(Call(AtFnCellAttr, {"type", a1}), "l");
  EXPECT_TEXT(Call(AtFnCellAttr, {"type", b2}), "v");
  EXPECT_TEXT(Call(AtFnCellAttr, {"type", empty}), "b");
  EXPECT_TEXT(Call(AtFnCellAttr, {"valuetype", c3}), "e");
  EXPECT_TEXT(Call(AtFnCellAttr, {"formulatype", empty}), "b");
  EXPECT_TEXT(Call(AtFnCellAttr, {"address", b2}), "$B$2");
  EXPECT_TEXT(Call(AtFnCellAttr, {"coord", b2}), "$A:$B$2");
  EXPECT_NUM(Call(AtFnCellAttr, {"column", b2}), 2);
  EXPECT_NUM(Call(AtFnCellAttr, {"Row", empty}), 10);
  EXPECT_NUM(Call(AtFnCellAttr, {"sheet", b2}), 1);
  EXPECT_NUM(Call(AtFnCellAttr, {"width", b2}), 9);
  // A cell never formatted is protected, as the sheet default is.
  EXPECT_NUM(Call(AtFnCellAttr, {"protect", b2}), 1);
  EXPECT_TEXT(Call(AtFnCellAttr, {"filename", b2}), "FILE0001.VW5");
  EXPECT_NUM(Call(AtFnCellAttr, {"filedate", b2}), 0);
  Result format = Call(AtFnCellAttr, {"format", b2});
  EXPECT_TRUE(format.type & kVsMaskText);
  EXPECT_ERR(Call(AtFnCellAttr, {"nonsense", b2}));
  EXPECT_ERR(Call(AtFnCellAttr, {5, b2}));
  EXPECT_ERR(Call(AtFnCellAttr, {"row", 5}));
  EXPECT_NA(Call(AtFnCellAttr, {Arg::Na(), b2}));
}

TEST_F(InfoTest, CellAttributesOfAnotherFileAreRefused) {
  const StandInFile files[] = {{0, 0, 255, "FILE0001.VW5", -1}, {-3, 0, 2, "AWAY.VW4", -1}};
  StandInFilesSet(files, 2);
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0));
  void* record = RangeRecordGet(&d, -3, 0, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_ERR(Call(AtFnCellAttr, {"row", static_cast<RangeDesc*>(record)}));
}

TEST_F(InfoTest, CellPointerAttributes) {
  const CellAddr p = CellPointerAddress();
  EXPECT_NUM(Call(AtFnCellPointerAttr, {"row"}), CellAddrRow(p) + 1);
  EXPECT_NUM(Call(AtFnCellPointerAttr, {"column"}), CellAddrColumn(p) + 1);
  EXPECT_ERR(Call(AtFnCellPointerAttr, {"nonsense"}));
  EXPECT_ERR(Call(AtFnCellPointerAttr, {1}));
}

}  // namespace
