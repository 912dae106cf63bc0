// The print engine over the engine's own cells, in the started program: the
// sheet table the job reads by default, the text room routine of the
// display and the file layer's name for the header code '^'.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cellmetrics.h"
#include "celltypes.h"
#include "cellwrite.h"
#include "dispsvc.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "printjob_internal.h"
#include "printjob_support.h"
#include "ritext.h"
#include "valstack.h"
#include "view.h"
#include "view_fixture.h"

namespace {

CellAddr At(int column, int row) { return MakeCellAddr(unsigned(column), 0, unsigned(row)); }

class PrintEngineCells : public ViewProgram {
 protected:
  LogDevice device;
  LineStateBlock block{};
  // The test's own set over the file's, with print ranges it can add.
  std::unique_ptr<PrintFixtureSet> fixture;
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    fixture = std::make_unique<PrintFixtureSet>();
    PrintSheetOpsSet(nullptr);
    ASSERT_EQ(WorkSheetSelect(0), 0);
    PrintWorkSheetSet(0);
    PrintPageState& ps = PageState();
    ps.job = *CurrentPageSettings();
    ps.printScale = ScaleRound(5120, kDefaultCharWidth, kDefaultCharHeight);
    ps.firstOutputPage = 1;
    ps.lastOutputPage = 9999;
    ps.pageCounter = 0;
    ps.recordingPicture = ps.recordingMemory = false;
    ps.rangeFirstColumn = 0;
    ps.lineStates[0] = &block;
    ps.lineStates[1] = nullptr;
    device.install();
  }
  void TearDown() override {
    device.remove();
    PageState().lineStates[0] = nullptr;
    fixture.reset();
    ViewProgram::TearDown();
  }
  std::string texts() const { return device.joined("text"); }
  // A page body of page 1, in the job's output window.
  void body(int firstColumn, int endColumn, int firstRow, int lastRow) {
    PageState().pageCounter = 1;
    PageBodyPrint(firstColumn, firstRow, endColumn, lastRow, 0, kTargetRanges, 0);
  }
};

TEST_F(PrintEngineCells, LabelsAndValuesPrintFromTheEnginesCells) {
  ASSERT_EQ(CellPutLabel(At(0, 0), "A label over B", '\''), 0);
  double v = 42;
  VsPushFloat8(&v);
  ASSERT_EQ(CellPutStackNumber(At(2, 0)), 0);
  body(0, 3, 0, 0);
  const std::string t = texts();
  // The label's room runs over the empty B and stops at C's value.
  const int16_t room = int16_t(PrintScaleUnits(int16_t(ColumnWidthChars(0))) + PrintScaleUnits(int16_t(ColumnWidthChars(1))));
  EXPECT_NE(t.find(" w" + std::to_string(room) + " a0 'A label over B'"), std::string::npos) << t;
  EXPECT_NE(t.find(" j9 v2 w72 a0 '42'"), std::string::npos) << t;
}

TEST_F(PrintEngineCells, AGeneralNumberTooWideIsFormattedIntoItsColumn) {
  double v = 123456789012345.0;
  VsPushFloat8(&v);
  ASSERT_EQ(CellPutStackNumber(At(0, 0)), 0);
  body(0, 1, 0, 0);
  const std::string t = texts();
  const size_t q = t.find('\'');
  ASSERT_NE(q, std::string::npos) << t;
  const std::string shown = t.substr(q + 1, t.find('\'', q + 1) - q - 1);
  // The fifteen digits do not fit the nine-character column in the untitled
  // file's default font: the general format goes scientific, with as many
  // digits as the room takes.
  EXPECT_EQ(shown, "1.23E+14");
}

TEST_F(PrintEngineCells, TheHeaderNamesTheFileOrSaysItHasNone) {
  std::strcpy(CurrentFormatSet->header, "^");
  PageState().printableWidth = 600;
  PageBegin(-1, 0, 0, 0);
  // An untitled file has no name: the message text stands in.
  const char* none = TextById(3387);
  const std::string want = none && *none ? std::string(none) : std::string();
  EXPECT_EQ(texts(), want.empty() ? std::string() : "text f0 0,11 c255 j0 v2 w0 a0 '" + want + "'\n");
  CurrentFormatSet->header[0] = 0;
}

TEST_F(PrintEngineCells, TheEnginesWorkingSheetIsTheOnePrinted) {
  PrintWorkSheetSet(7);
  PaginateAll();
  EXPECT_EQ(PrintWorkSheet(), WorkSheetNumber());
  EXPECT_EQ(PrintWorkSheet(), 0);
}

}  // namespace
