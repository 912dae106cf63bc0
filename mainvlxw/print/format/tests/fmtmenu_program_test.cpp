// The formatting module's menu commands in the started program: manual page
// breaks over the sheets they reach, the zoom and the sheet's grid lines and
// page-break display, and the import and export of formats.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/dos.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "allfile.h"
#include "attrstore.h"
#include "error.h"
#include "fmtfont.h"
#include "fmtmenu.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "openfile.h"
#include "pointermove.h"
#include "printfmt_fixture.h"
#include "program_start.h"
#include "sheetdisp.h"
#include "sheetedit.h"
#include "sidefile.h"
#include "view.h"
#include "viewcmds.h"

namespace {

using fmttest::g_shown;
using fmttest::kRecordingUi;

class FmtMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    dir_ = fmttest::ScratchFolder("FMM", host_, sizeof host_);
    ASSERT_FALSE(dir_.empty());
    kept_ = ErrorUiSet(&kRecordingUi);
    g_shown.clear();
  }
  void TearDown() override {
    ErrorUiSet(kept_);
    for (const std::string& n : made_) unlink((std::string(host_) + "/" + n).c_str());
    rmdir(host_);
    ShutdownByStage();
  }
  std::string dos(const std::string& name) {
    made_.push_back(name);
    return dir_ + name;
  }
  std::string read(const std::string& name) {
    std::ifstream in(std::string(host_) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool columnBreak(int sheet, int column) {
    const SheetDisplayBlock* b = SheetDisplayBlockOf(sheet);
    return b && (b->format[column / 8] >> (column % 8) & 1) != 0;
  }
  char host_[512] = {};
  std::string dir_;
  std::vector<std::string> made_;
  const ErrorUi* kept_ = nullptr;
};

}  // namespace

TEST_F(FmtMenu, ExportNamesAreMadeUpperCaseWithTheKindFilledIn) {
  struct Case {
    const char* typed;
    const char* fixed;
  };
  const Case cases[] = {
      {"sales.fm?", "SALES.FM3"}, {"C:\\Data\\Plan.Fmt", "C:\\DATA\\PLAN.FMT"}, {"a?b.all", "A3B.ALL"}, {"", ""}};
  for (const Case& c : cases) {
    char name[64];
    std::strcpy(name, c.typed);
    SideFileNameFix(name);
    EXPECT_STREQ(name, c.fixed) << c.typed;
  }
}

// A row break on a group of three sheets marks the row on all three; a
// column break marks the column; deleting takes both away again.
TEST_F(FmtMenu, PageBreaksReachEverySheetOfAGroup) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  ASSERT_EQ(FileGroupModeEnable(), 0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(3, 0, 9)), 0);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  ASSERT_EQ(RowBreakInsert(0), 0);
  ASSERT_EQ(ColumnBreakInsert(0), 0);
  for (int s = 0; s < 3; ++s) {
    EXPECT_NE(RowHeightGet(s, 9) & 0x4000, 0) << s;
    EXPECT_EQ(RowHeightGet(s, 8) & 0x4000, 0) << s;
    EXPECT_TRUE(columnBreak(s, 3)) << s;
    EXPECT_FALSE(columnBreak(s, 2)) << s;
  }
  ASSERT_EQ(WorkSheetSelect(0), 0);
  ASSERT_EQ(PageBreaksDelete(0), 0);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(RowHeightGet(s, 9) & 0x4000, 0) << s;
    EXPECT_FALSE(columnBreak(s, 3)) << s;
  }
  EXPECT_TRUE(g_shown.empty());
}

// Outside group mode only the selection's sheets get the break.
TEST_F(FmtMenu, APageBreakWithoutGroupModeStaysOnTheSheet) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(1, 1, 4)), 0);
  ASSERT_EQ(WorkSheetSelect(1), 0);
  ASSERT_EQ(RowBreakInsert(0), 0);
  EXPECT_NE(RowHeightGet(1, 4) & 0x4000, 0);
  EXPECT_EQ(RowHeightGet(0, 4) & 0x4000, 0);
  EXPECT_EQ(RowHeightGet(2, 4) & 0x4000, 0);
}

TEST_F(FmtMenu, TheZoomGridLinesAndPageBreakLinesAreTheWindowsOwn) {
  int16_t zoom = 0;
  EXPECT_EQ(ZoomSet(87), 0);
  DisplayOptionGet(&zoom, uint32_t(620) << 16, 0);
  EXPECT_EQ(zoom, 87) << "the preset stores its percentage";
  EXPECT_EQ(ZoomSet(1), 0);
  EXPECT_EQ(ZoomSet(2), 0);
  EXPECT_EQ(ZoomSet(20), 0) << "below 25 changes nothing";
  DisplayOptionGet(&zoom, uint32_t(620) << 16, 0);
  EXPECT_EQ(zoom, 87);
  int16_t on = -1;
  EXPECT_EQ(GridLinesSet(0), 0);
  DisplayOptionGet(&on, uint32_t(1161) << 16, 0);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(GridLinesSet(1), 0);
  DisplayOptionGet(&on, uint32_t(1161) << 16, 0);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(PageBreakDisplaySet(2), 0);
  DisplayOptionGet(&on, uint32_t(1162) << 16, 0);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(PageBreakDisplaySet(0), 0);
  DisplayOptionGet(&on, uint32_t(1162) << 16, 0);
  EXPECT_EQ(on, 0);
}

// Formats exported from one file come into another by the import, by the
// groups asked for; a file that is not a side file is reported.
TEST_F(FmtMenu, FormatsExportedComeBackByTheirGroups) {
  ASSERT_EQ(WorkSheetSelect(0), 0);
  FormatSet* set = CurrentFormatSet;
  std::strcpy(set->header, "Exported");
  FontDescription* f0 = nullptr;
  std::memcpy(&f0, &set->fontTable[0].desc, sizeof f0);
  ASSERT_NE(f0, nullptr);
  std::strcpy(f0->face, "Exported Face");
  ASSERT_EQ(FormatExportTo(dos("OUT.FM3").c_str()), 0);
  EXPECT_GT(read("OUT.FM3").size(), 50u);
  std::strcpy(set->header, "Changed");
  std::strcpy(f0->face, "Changed Face");
  ASSERT_EQ(FormatImportFrom(dos("OUT.FM3").c_str(), kSideGroupFonts), 0);
  EXPECT_STREQ(f0->face, "Exported Face");
  EXPECT_STREQ(CurrentFormatSet->header, "Changed") << "fonts only";
  ASSERT_EQ(FormatImportFrom(dos("OUT.FM3").c_str(), -1), 0);
  EXPECT_STREQ(CurrentFormatSet->header, "Exported");
  EXPECT_TRUE(g_shown.empty());
  std::ofstream(std::string(host_) + "/JUNK.FM3", std::ios::binary) << "not a format file";
  made_.push_back("JUNK.FM3");
  EXPECT_EQ(FormatImportFrom(dos("JUNK.FM3").c_str(), -1), kMsgSideDamaged);
  EXPECT_EQ(FormatImportFrom(dos("MISSING.FM3").c_str(), -1), kMsgSideDamaged);
  EXPECT_EQ(g_shown, (std::vector<uint16_t>{kMsgSideDamaged, kMsgSideDamaged}));
}

// A layout library keeps the page layout of one file for another.
TEST_F(FmtMenu, ALayoutLibraryCarriesThePageLayout) {
  ASSERT_EQ(WorkSheetSelect(0), 0);
  FormatSet* set = CurrentFormatSet;
  set->page.left = 1200;
  set->page.compression = 75;
  set->page.options = uint8_t(set->page.options | kPageLandscape);
  std::strcpy(set->footer, "Library footer");
  ASSERT_EQ(LayoutFileWrite(dos("LIB.ALS").c_str(), kLayoutLayout), 0);
  set->page.left = 0;
  set->page.compression = 100;
  set->page.options = uint8_t(set->page.options & ~kPageLandscape);
  set->footer[0] = 0;
  ASSERT_EQ(FormatFileOpen(dos("LIB.ALS").c_str(), kFmtOpenRead), 0);
  EXPECT_EQ(FormatSideFileRead(kSideGroupPage), 0);
  FormatFileClose(0);
  EXPECT_EQ(int(set->page.left), 1200);
  EXPECT_EQ(int(set->page.compression), 75);
  EXPECT_NE(set->page.options & kPageLandscape, 0) << "the options taken whole";
  EXPECT_STREQ(set->footer, "Library footer");
}
