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
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "allfile.h"
#include "dispdefaults.h"
#include "attrstore.h"
#include "error.h"
#include "fmtfont.h"
#include "fmtmenu.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "openfile.h"
#include "panelmenu.h"
#include "panelprint.h"
#include "pointermove.h"
#include "printfmt_fixture.h"
#include "printjob.h"
#include "program_start.h"
#include "sheetdisp.h"
#include "sheetedit.h"
#include "sidefile.h"
#include "undo.h"
#include "view.h"
#include "viewcmds.h"
#include "keyboard.h"
#include "viewkeys.h"

namespace {

// The display options are packed: a field is read by value, never bound to a reference.
template <typename T>
T Copy(T v) {
  return v;
}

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

// ------------------------------------------------------------ the display branch

namespace {

// Scripted keys: the menus read engine key codes, the prompts panel codes
// (a printable key opens the line editor, which answers the next text).
std::deque<uint32_t> g_menuKeys, g_promptKeys;
std::deque<const char*> g_typed;
int g_beeps = 0;
uint32_t nextOf(std::deque<uint32_t>& q) {
  if (q.empty()) return 0;
  const uint32_t k = q.front();
  q.pop_front();
  return k;
}
const PanelPromptSeams kScripted = {
    [] { return nextOf(g_promptKeys); },
    [](const char*, char* buffer, int size, int) -> char* {
      if (g_typed.empty()) return nullptr;
      const char* t = g_typed.front();
      g_typed.pop_front();
      if (!t) return nullptr;
      std::snprintf(buffer, size_t(size), "%s", t);
      return buffer;
    },
    [] { ++g_beeps; },
    nullptr,
    []() -> uint16_t { return 0; },
    [](int) {}};
// The n-th item of a menu (from 0) by its number key.
constexpr uint32_t item(int n) { return 6913u + uint32_t(n); }

class FmtDisplay : public FmtMenu {
 protected:
  void SetUp() override {
    FmtMenu::SetUp();
    g_menuKeys.clear();
    g_promptKeys.clear();
    g_typed.clear();
    g_beeps = 0;
    PanelMenuKeysSet([] { return nextOf(g_menuKeys); });
    PanelPromptSeamsSet(&kScripted);
    kept = FmtDisplayStateGet();
  }
  void TearDown() override {
    FmtDisplayStateGet() = kept;
    PanelPromptSeamsSet(nullptr);
    PanelMenuKeysSet(nullptr);
    FmtMenu::TearDown();
  }
  static const WindowDisplayOptions& options() {
    const WindowDisplayOptions* o = DisplayOptionsCurrent();
    EXPECT_NE(o, nullptr);
    static WindowDisplayOptions none{};
    return o ? *o : none;
  }
  FmtDisplayState kept{};
};

}  // namespace

// The frame: modes 1 and 2 and the mode in force change nothing, the ruler
// styles take their divisions, and an undo brings the frame back.
TEST_F(FmtDisplay, TheFrameFollowsTheModeAndTheRulerStyles) {
  ASSERT_EQ(UndoEnable(), 0);
  ASSERT_EQ(DisplayModeChoose(kFrameStandard), 0);
  EXPECT_EQ(DisplayModeChoose(1), 0);
  EXPECT_EQ(DisplayModeChoose(2), 0);
  EXPECT_EQ(Copy(options().frameKind), kFrameStandard);
  EXPECT_EQ(DisplayModeChoose(kFrameNone), 0);
  EXPECT_EQ(Copy(options().frameKind), kFrameNone);
  struct Case {
    uint32_t style;
    uint16_t type;
  };
  for (const Case c : {Case{3, kRulerCentimetres}, Case{2, kRulerInches}, Case{1, kRulerCharacters}, Case{4, kRulerPoints}}) {
    EXPECT_EQ(FrameStyleSet(c.style), 0) << c.style;
    uint16_t pair[2];
    RulerDivisions(c.type, pair);
    EXPECT_EQ(Copy(options().frameKind), kFrameRuler) << c.style;
    EXPECT_EQ(Copy(options().frameType), c.type) << c.style;
    EXPECT_EQ(Copy(options().frameSize[0]), pair[0]) << c.style;
    EXPECT_EQ(Copy(options().frameSize[1]), pair[1]) << c.style;
  }
  EXPECT_EQ(FrameStyleSet(9), 0) << "no such style";
  EXPECT_EQ(Copy(options().frameType), kRulerPoints);
  EXPECT_EQ(FrameStyleSet(0), 0);
  EXPECT_EQ(Copy(options().frameKind), 2);
  UndoBeginCommand();
  ASSERT_EQ(DisplayModeSet(kFrameNone), 0);
  EXPECT_EQ(Copy(options().frameKind), kFrameNone);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Copy(options().frameKind), 2);
}

// The preset stores its percentage, a typed 20 is refused by the prompt,
// and undoing a zoom change brings the old zoom back.
TEST_F(FmtDisplay, ZoomPresetsAndTheTypedZoomAreUndone) {
  ASSERT_EQ(UndoEnable(), 0);
  ASSERT_EQ(ZoomSet(100), 0);
  UndoBeginCommand();
  g_menuKeys = {item(1)};
  EXPECT_EQ(SpecialMenuDispatch(4), 0);
  EXPECT_EQ(Copy(options().zoom), 87);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Copy(options().zoom), 100);
  // Manual: 20 is refused with the tone and 130 taken.
  g_menuKeys = {item(5)};
  g_promptKeys = {'2'};
  g_typed = {"20", "130"};
  EXPECT_EQ(SpecialMenuDispatch(4), 0);
  EXPECT_EQ(g_beeps, 1);
  EXPECT_EQ(Copy(options().zoom), 130);
  // Cancelling the prompt keeps the zoom and shows the menu again.
  g_menuKeys = {item(5), key::kEsc};
  g_promptKeys = {12, 12};
  EXPECT_EQ(SpecialMenuDispatch(4), kFmtMenuAgain);
  EXPECT_EQ(Copy(options().zoom), 130);
}

// The colour targets: the sheet's display colour and the module's two
// bytes are stored (15 and 255 exchanged while reversed), the others store
// nothing; a colour chosen from the menu; undo puts the bytes back.
TEST_F(FmtDisplay, ColoursReachTheirTargetsReversedWhereAsked) {
  ASSERT_EQ(UndoEnable(), 0);
  FmtDisplayState& s = FmtDisplayStateGet();
  s.reverseColours = 0;
  EXPECT_EQ(DisplayColourSet((68u << 8) | 129), 0);
  EXPECT_EQ(s.colour68, 129);
  EXPECT_EQ(DisplayColourSet((0u << 8) | 0), kFmtMenuAgain) << "the colour menu was left";
  s.reverseColours = 1;
  EXPECT_EQ(DisplayColourSet((168u << 8) | 15), 0);
  EXPECT_EQ(s.colour168, 255);
  EXPECT_EQ(ColourSwap(70), 70);
  const FmtDisplayState before = s;
  EXPECT_EQ(DisplayColourSet((70u << 8) | 50), 0);
  EXPECT_EQ(DisplayColourSet((98u << 8) | 50), 0);
  EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0) << "targets 70 and 98 store nothing";
  // The sheet's colour from the colour menu: White, reversed to 255.
  g_menuKeys = {item(1)};
  EXPECT_EQ(DisplayColourSet(0), 0);
  EXPECT_EQ(Copy(options().gridColour), 255);
  s.reverseColours = 0;
  UndoBeginCommand();
  g_menuKeys = {item(2)};
  EXPECT_EQ(DisplayMenuDispatch(5 | (68u << 16)), 0);
  EXPECT_EQ(s.colour68, 129);
  UndoBeginCommand();
  EXPECT_EQ(DisplayMenuDispatch(5 | (uint32_t((68 << 8) | 50) << 16)), 0);
  EXPECT_EQ(s.colour68, 50);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(s.colour68, 129);
  // While a picture is recorded the command keeps its menu.
  PaginationRecordingSet(1);
  EXPECT_EQ(DisplayColourSet((68u << 8) | 15), kFmtMenuAgain);
  PaginationRecordingSet(0);
  EXPECT_EQ(s.colour68, 15);
}

// A palette entry takes a value from 0 to 255; an undo brings it back.
TEST_F(FmtDisplay, PaletteEntriesAreAskedAndUndone) {
  ASSERT_EQ(UndoEnable(), 0);
  FmtDisplayState& s = FmtDisplayStateGet();
  const uint8_t red = s.palette[2];
  UndoBeginCommand();
  g_menuKeys = {item(2)};
  g_promptKeys = {'3'};
  g_typed = {"300", "33"};
  EXPECT_EQ(DisplayMenuDispatch(7), 0);
  EXPECT_EQ(g_beeps, 1) << "300 is out of range";
  EXPECT_EQ(s.palette[2], 33);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(s.palette[2], red);
  EXPECT_EQ(PaletteEntryAsk(99), 0) << "no such colour";
  g_promptKeys = {12, 12};
  EXPECT_EQ(PaletteEntryAsk(15), kFmtMenuAgain);
}

// A font is kept and its sizes asked, one or two from 3 to 128; the rows
// count from 16 to 60.
TEST_F(FmtDisplay, FontSizesAndTheRowsCountAreAsked) {
  FmtDisplayState& s = FmtDisplayStateGet();
  g_menuKeys = {item(4)};
  g_promptKeys = {'1'};
  g_typed = {"2;12", "10;14"};
  EXPECT_EQ(FontChoose(3), 0);
  EXPECT_EQ(s.font, 3);
  EXPECT_EQ(s.sizeKind, 4);
  EXPECT_EQ(g_beeps, 1) << "2 is too small";
  EXPECT_EQ(s.sizes[0], 10);
  EXPECT_EQ(s.sizes[1], 14);
  g_promptKeys = {'6'};
  g_typed = {"61", "12", "40"};
  EXPECT_EQ(RowsCountAsk(0), 0);
  EXPECT_EQ(s.rows, 40);
  g_promptKeys = {12, 12};
  EXPECT_EQ(RowsCountAsk(0), kFmtMenuAgain);
  EXPECT_EQ(s.rows, 40);
}

// While the display keys are filtered only four keys pass, unless the
// palette is locked.
TEST_F(FmtDisplay, TheDisplayKeyFilterLetsFourKeysPass) {
  FmtDisplayState& s = FmtDisplayStateGet();
  s.flags = 0;
  EXPECT_EQ(DisplayKeyFilter('x'), 1);
  s.flags = kFmtDisplayKeysFiltered;
  for (uint32_t k : {1u, 2u, 43u, 45u}) EXPECT_EQ(DisplayKeyFilter(k), 1) << k;
  EXPECT_EQ(DisplayKeyFilter('x'), 0);
  s.paletteLock = 1;
  EXPECT_EQ(DisplayKeyFilter('x'), 1);
}

// The menus lead to their commands and stay open for the next setting:
// Options Grid No hides the grid lines and shows the display menu again,
// Options Frame Ruler Inches gives the ruler, and Escape from the options
// leaves the command; a zoom preset ends it.
TEST_F(FmtDisplay, TheDisplayMenuLeadsToItsCommands) {
  ASSERT_EQ(GridLinesSet(1), 0);
  g_menuKeys = {'O', 'G', 'N', key::kEsc};
  EXPECT_EQ(DisplayMenuDispatch(1), kFmtMenuAgain) << "the display menu again, then Escape";
  EXPECT_EQ(Copy(options().gridFlags) & kGridLines, 0);
  g_menuKeys = {'O', 'F', 'R', 'I', key::kEsc};
  EXPECT_EQ(DisplayMenuDispatch(1), kFmtMenuLeave);
  EXPECT_EQ(Copy(options().frameKind), kFrameRuler);
  EXPECT_EQ(Copy(options().frameType), kRulerInches);
  EXPECT_TRUE(g_menuKeys.empty());
  g_menuKeys = {'Z', item(4)};
  EXPECT_EQ(DisplayMenuDispatch(1), 0);
  EXPECT_EQ(Copy(options().zoom), 150);
  EXPECT_EQ(DisplayMenuDispatch(8), kFmtMenuAgain);
}
