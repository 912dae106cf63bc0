// The started program is never without a file: the untitled one is there
// from start-up on, with its format set and its sheet's display records.
#include <gtest/gtest.h>

#include <string>

#include "displayer.h"
#include "drawobj.h"
#include "fmtside.h"
#include "filesave.h"
#include "hostgate.h"
#include "hs_file.h"
#include "rowheight.h"
#include "fmtstate.h"
#include "openfile.h"
#include "pool.h"
#include "shell_fixture.h"
void WiringInstall();

namespace {

TEST(shell_wiring_untitled, TheStartedProgramHasItsUntitledFileWithItsFormatSet) {
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_EQ(StartupStage, kStageComplete);

  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(FileNamedCount(), 0);
  EXPECT_EQ(CurrentFile(), 0);
  EXPECT_EQ(FileFirstSheet(0), 0);
  EXPECT_EQ(FileSheetCount(0), 1);
  EXPECT_EQ(LastSheetOfAll(), 0);

  // The display's start-up pass ran over it: the layer is ready, the file
  // has a format set of its own and its one sheet has a display record.
  EXPECT_EQ(DisplayLayerReady(), 1);
  ASSERT_NE(FileFormatSet(0), nullptr);
  EXPECT_EQ(CurrentFormatSet, FileFormatSet(0));
  SheetDisplayRec* rec = SheetDisplayRecord(0);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(+rec->sheet, 0);
  EXPECT_EQ(SheetDisplayRecord(1), nullptr);
  // The sheet's mouse events have their handler, and the rows that have no
  // height of their own take the default font's.
  EXPECT_EQ(LayerMouseHandler(), &SheetMouseEvent);
  EXPECT_GT(RowHeightGet(0, 0) & kRowHeightMask, 0);

  ShutdownByStage();
  EXPECT_EQ(FileCount(), 0);
  EXPECT_EQ(PoolCount(), 0);
}

// The reset drops every sheet's display before the files go; the untitled
// file it leaves gets a fresh format set and its sheet's records again, not
// the closed file's set under the same id, nor none.
TEST(shell_wiring_untitled, TheSessionResetGivesTheNewUntitledFileItsFormatSetAndRecords) {
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_NE(FileFormatSet(0), nullptr);
  // The closed file's header must not come back with the untitled file.
  ASSERT_EQ(FileFormatSet(0)->header[0], 0);
  FileFormatSet(0)->header[0] = 'X';

  ASSERT_EQ(SessionReset(), 0);
  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(CurrentFile(), 0);
  FormatSet* set = FileFormatSet(0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(CurrentFormatSet, set);
  EXPECT_EQ(set->header[0], 0);
  ASSERT_NE(SheetDisplayRecord(0), nullptr);
  EXPECT_EQ(+SheetDisplayRecord(0)->sheet, 0);

  ShutdownByStage();
  EXPECT_EQ(PoolCount(), 0);
}

// Add-ins reach the file services through the gate: a numbered name, the
// password state of the file-I/O state, a new file after the current one.
TEST(shell_wiring_untitled, TheFileServicesAnswerThroughTheGate) {
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  char name[kPathTextMax + 1] = "";
  EXPECT_EQ(HostCall(&HostServiceGate, hs::kFileNameNumbered, static_cast<char*>(name),
                     static_cast<const char*>("VW4")),
            0u);
  EXPECT_NE(std::string(name).find("FILE0001.VW4"), std::string::npos) << name;
  EXPECT_EQ(HostCall(&HostServiceGate, hs::kFilePasswordAbsentCode), 2u);
  ASSERT_EQ(HostCall(&HostServiceGate, hs::kFileNewAfter, static_cast<const char*>(name)), 0u);
  EXPECT_EQ(FileCount(), 2);
  ASSERT_EQ(HostCall(&HostServiceGate, hs::kSessionReset), 0u);
  EXPECT_EQ(FileCount(), 1);
  ShutdownByStage();
}

}  // namespace
