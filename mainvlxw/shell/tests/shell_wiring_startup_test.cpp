// The program's start-up with every built subsystem wired in: it reaches
// stage 120 with their routines installed and tears down cleanly.
#include <gtest/gtest.h>

#include <win/resource.h>
#include <win/user.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>

#include "addinmgr.h"
#include "changemap.h"
#include "chartset.h"
#include "chartsvc.h"
#include "error.h"
#include "filehandle.h"
#include "openfile.h"
#include "printset.h"
#include "sheetname.h"
#include "filedlg.h"
#include "pool.h"
#include "ritext.h"
#include "settings.h"
#include "undo.h"
#include "wincontext.h"
#include "shell_fixture.h"
void WiringInstall();
// The file layer's working directory (its header cannot be included beside
// the shell's, which names other things alike).
void DirGetWorking(char* out);

namespace {

// Slot n's routine, read by copy: the scheduler's table is packed.
TaskRoutine RoutineOf(int n) {
  TaskRoutine r;
  std::memcpy(&r, reinterpret_cast<const char*>(&TaskTable) + offsetof(TaskTableState, routines) + n * sizeof r,
              sizeof r);
  return r;
}

// Starts the program's start-up with the wiring; stage 120 or a failure.
void StartWired() {
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_EQ(StartupStage, kStageComplete);
}

TEST(shell_wiring, StartsToStage120WithTheSubsystemsAndShutsDownCleanly) {
  StartWired();
  // The empty routine the shell leaves in the slots of missing subsystems.
  const TaskRoutine empty = RoutineOf(kTaskAutoSave);
  ASSERT_NE(empty, nullptr);
#if VLX_WIRED_VLX_QUERY
  EXPECT_NE(RoutineOf(kTaskDbRefresh), empty);
#endif
#if VLX_WIRED_VLX_EXCHANGE
  EXPECT_NE(RoutineOf(kTaskLinks), empty);
#endif
  EXPECT_NE(RoutineOf(kTaskTidyNow), empty);
  EXPECT_NE(RoutineOf(kTaskTidySliced), empty);
  EXPECT_NE(RoutineOf(kTaskTidyNow), RoutineOf(kTaskTidySliced));
#if VLX_WIRED_VLX_REFS
  EXPECT_NE(RoutineOf(kTaskNames), empty);
#endif
#if VLX_WIRED_VLX_CALC
  for (uint16_t n : {kTaskRecalcEntry, kTaskRecalcOrder, kTaskRecalcSlice}) EXPECT_NE(RoutineOf(n), empty) << n;
#endif
  // Idle tasks keep their idle bit; the routines run on the started program.
  for (uint16_t n : {kTaskTidyNow, kTaskTidySliced, kTaskNames, kTaskRecalcEntry, kTaskRecalcOrder, kTaskRecalcSlice})
    RunTask(n);
  EXPECT_EQ(TaskTable.flags[kTaskNames] & ~kTaskPending, kTaskIdle);

  // The error display is installed with the frame as the application window.
  const ErrorUi* ui = ErrorUiSet(nullptr);
  ASSERT_NE(ui, nullptr);
  EXPECT_NE(ui->show, nullptr);
  ErrorUiSet(ui);
  EXPECT_EQ(ErrorRecord()->appWindow, g_frameHandles.frame);

#if VLX_WIRED_VLX_FILE
  // The file layer's working directory is the start-up directory.
  char dir[160];
  DirGetWorking(dir);
  std::string start = StartupDirText;
  if (start.size() > 3 && start.back() == '\\') start.pop_back();
  EXPECT_EQ(std::string(dir), start);
#endif

  // The start-up tool, the data query assistant, is found in the program
  // directory and attached: no box.
  EXPECT_TRUE(ShellBoxes().empty()) << ShellBoxes()[0].caption;
  EXPECT_GT(ToolByName("DQA")->state, 0);
  EXPECT_NE(ToolByName("DQA")->hostModule, nullptr);
  ShutdownByStage();
  EXPECT_EQ(ShutdownStepsRun(), ShellExpectedSteps(kStageComplete));
  EXPECT_EQ(PoolCount(), 0);
  EXPECT_EQ(g_frameHandles.frame, 0);
  EXPECT_EQ(g_frameHandles.resources, 0);
}

// The started program's resource module holds every file dialog's
// template and a filter whose pairs fit the dialog's type list (the Open
// dialog's running on into a second string).
TEST(shell_wiring, FileDialogsFindTheirTemplatesAndFilters) {
  StartWired();
  struct Kind {
    uint16_t kind;
    const char* templateName;
    int pairs;
  } kinds[] = {{kDlgOpen, "FileOpenDialog", 9},   {3, "TarsoFileDialog", 2}, {4, "TarsoFileDialog", 1},
               {5, "BrowseDialog", 1},           {6, "FileSaveAsDialog", 9}, {7, "FileSaveAsDialog", 9},
               {8, "TarsoFileDialog", 2},        {9, "FileSaveAsDialog", 9}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kind);
    EXPECT_NE(FindResource(ResourceModule(), k.templateName, RT_DIALOG), HRSRC(0));
    FileDialogRequest q;
    char name[kDlgNameBytes], nameOnly[kDlgNameBytes], directory[kDlgNameBytes];
    FileDialogSetup(&q, k.kind, name, nameOnly, directory, k.kind == 9 ? "C:\\REPORT.VW4" : nullptr);
    int texts = 0;
    for (const char* p = q.filter; *p; p += std::strlen(p) + 1) ++texts;
    EXPECT_EQ(texts, 2 * k.pairs);
    EXPECT_NE(q.title[0], 0);
  }
  ShutdownByStage();
}

// The 16-bit word at an offset of a resource block (0 past its end).
uint16_t WordAt(const uint8_t* block, size_t size, size_t offset) {
  uint16_t w = 0;
  if (offset + 2 <= size) std::memcpy(&w, block + offset, 2);
  return w;
}

// The File and Window menu items run their commands: the contexts' command
// table names a definition whose command step gives the worksheet context
// the internal command, and whose next element goes back to the worksheet
// context's own definition.
TEST(shell_wiring, MenuItemsNameTheCommandsTheyRun) {
  StartWired();
  auto block = [](uint16_t id, size_t* size) -> const uint8_t* {
    HRSRC r = FindResource(ResourceModule(), MAKEINTRESOURCE(id), RT_RCDATA);
    if (r == 0) return nullptr;
    *size = SizeofResource(ResourceModule(), r);
    return static_cast<const uint8_t*>(LockResource(LoadResource(ResourceModule(), r)));
  };
  size_t tableSize = 0, defsSize = 0;
  const uint8_t* table = block(1310, &tableSize);
  ASSERT_NE(table, nullptr);
  const uint16_t defsId = WordAt(table, tableSize, 26);
  const uint8_t* defs = block(defsId, &defsSize);
  ASSERT_NE(defs, nullptr);
  struct Item {
    uint16_t menuId;
    uint16_t command;
  };
  const Item items[] = {{1024, 1811}, {1025, 1693}, {1026, 1812}, {1027, 1813},
                        {1028, 1694}, {1029, 1821}, {1030, 1822}, {1031, 1814},
                        {1130, 1503}, {1131, 1504}, {1132, 1840}, {1133, 1841},
                        {1134, 1842}, {1135, 1843}, {1136, 1844}, {1137, 1845},
                        {1032, 1693}, {1140, 1501}, {1142, 1501}};
  for (const Item& item : items) {
    SCOPED_TRACE(item.menuId);
    const size_t page = 28 + 4 * (item.menuId / 256);
    const uint16_t first = WordAt(table, tableSize, page), array = WordAt(table, tableSize, page + 2);
    ASSERT_GE(item.menuId, first);
    const uint16_t at = WordAt(table, tableSize, array + 2 * (item.menuId - first));
    ASSERT_NE(at, 0);
    ASSERT_LT(at + 10u, defsSize);
    EXPECT_EQ(defs[at + 1], 2);                          // a command step
    EXPECT_EQ(WordAt(defs, defsSize, at + 8), item.command);
    EXPECT_EQ(WordAt(defs, defsSize, at + 6), 0);        // no macro template
    const uint16_t next = WordAt(defs, defsSize, at + 2);
    ASSERT_LT(next + 6u, defsSize);
    EXPECT_EQ(defs[next + 1], 0);                        // a definition jump
    EXPECT_EQ(WordAt(defs, defsSize, next + 2), 401);
    EXPECT_EQ(WordAt(defs, defsSize, next + 4), 0xFFFF);
  }
  ShutdownByStage();
}

TEST(shell_wiring, UndoReplaysTheSettingsKindThroughItsNeighbours) {
  StartWired();   // the settings file turns undo on
  ASSERT_TRUE(UndoIsEnabled());
  ASSERT_EQ(AutoexecFlagGet(), 0);   // automatic macros ship switched off
  UndoBeginCommand();
  EXPECT_EQ(AutoexecFlagSet(), 0);
  EXPECT_EQ(AutoexecFlagGet(), 1);
  // The replay runs the recalculation neighbour first, then kind 71.
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(AutoexecFlagGet(), 0);
  // A failed command's roll-back retouches the formulas through the other.
  UndoBeginCommand();
  UndoMarkCommandStart();
  EXPECT_EQ(AutoexecFlagSet(), 0);
  EXPECT_EQ(UndoRestoreView(), 0);
  EXPECT_EQ(AutoexecFlagGet(), 0);
  ShutdownByStage();
  EXPECT_EQ(PoolCount(), 0);
}

// The program started again in the same process: nothing of the first run
// is current any more once its pools are gone, and the second run makes and
// uses records of its own.
void StartWithAFile() {
  StartWired();
  // The untitled file the start-up makes.
  ASSERT_TRUE(FileIdExists(0));
  ASSERT_EQ(FileCount(), 1);
}

TEST(shell_wiring, ASecondStartMakesItsOwnChartAndPrintRecords) {
  StartWithAFile();
  ASSERT_NE(CurrentPrintSettings(), nullptr);
  ASSERT_NE(CurrentChartRecord, nullptr);
  EXPECT_EQ(StrFieldSet(&PrintDefaultsAddress()->setup, "\\027"), 0);
  PrintDefaultsAddress()->pageLength = 40;
  EXPECT_EQ(SheetSetName(0, "SALES"), 0);
  SheetMarkChanged(3);
  ShutdownByStage();
  ASSERT_EQ(PoolCount(), 0);
  EXPECT_EQ(CurrentPrintSettings(), nullptr);
  EXPECT_EQ(CurrentChartRecord, nullptr);
  EXPECT_EQ(CurrentSettingsFile(), -1);
  EXPECT_EQ(ChartWindowRecordCurrent(), nullptr);
  EXPECT_EQ(PrintDefaultsAddress()->setup, 0u);
  EXPECT_EQ(PrintDefaultsAddress()->pageLength, 66);
  EXPECT_EQ(SheetBlocksHighest(), -1);
  for (int i = 0; i < kChangedSheetBitmapBytes; ++i) EXPECT_EQ(ChangedSheetBitmap()[i], 0) << i;

  ShellFlags = 0;   // the shutdown flag belongs to the first run
  StartWithAFile();
  PrintSettings* p = CurrentPrintSettings();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, FileGetPrintSettings(0));
  EXPECT_EQ(+p->pageLength, 66);
  EXPECT_EQ(PrintTextOf(p, kPrintTextSetup), nullptr);
  EXPECT_EQ(CurrentChartRecord, FileGetChartList(0));
  EXPECT_EQ(CurrentSettingsFile(), 0);
  EXPECT_EQ(SheetNameOf(0), nullptr);
  ShutdownByStage();
  EXPECT_EQ(PoolCount(), 0);
}

// A failure in a step after wired ones: the teardown runs exactly the chain
// of the stage reached, with the wired subsystems up, and frees every pool.
class WiredFailure : public ::testing::TestWithParam<int> {};

TEST_P(WiredFailure, TearsDownWhatWasReached) {
  const int id = GetParam();
  uint16_t reached = 0;
  for (int i = 0; i < id; ++i)
    if (StartupStepAt(i)->stageAfter) reached = StartupStepAt(i)->stageAfter;
  WiringInstall();
  ShellTestPrepare();
  StartupStepSet(id, [] { return 9218; });
  EXPECT_EQ(ShellTestStart("-q"), 1);
  EXPECT_EQ(StartupStage, reached);
  EXPECT_EQ(ShutdownStepsRun(), ShellExpectedSteps(reached));
  EXPECT_EQ(PoolCount(), 0);
  EXPECT_EQ(g_frameHandles.frame, 0);
  const std::vector<ShellBox> boxes = ShellBoxesBeyondStartupTools();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Memory full");
}

INSTANTIATE_TEST_SUITE_P(shell_wiring, WiredFailure,
                         ::testing::Values(kStepCountryDriver, kStepDisplay, kStepCellStore, kStepViews,
                                           kStepFinishTasks, kStepPostInstall),
                         [](const ::testing::TestParamInfo<int>& i) {
                           std::string n = StartupStepAt(i.param)->name;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
