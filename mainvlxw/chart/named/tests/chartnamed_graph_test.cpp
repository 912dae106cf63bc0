/*
 * Drives the chart command steps and checks what they leave in the current chart's settings and in
 * the pending registers. A step takes no arguments: its choice and selector are placed in the
 * registers first, and its results are read from the chart image or from the same registers.
 * Further tests follow chart texts that refer to cells, and the check of a picture file's name
 * against a real folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "chartcurrent.h"
#include "chartgraph.h"
#include "chartjournal.h"
#include "chartnamed.h"
#include "chartops.h"
#include "chartranges.h"
#include "chartset.h"
#include "named_fixture.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "workdir.h"
#include "filehandle.h"
#include "fileops.h"
#include "win/dos.h"

using charttest::NamedFixture;

namespace {

class Graph : public NamedFixture {
 protected:
  // The registers must be filled before the call, as the step reads its input from there. They are
  // shared, so values from an earlier step remain until overwritten.
  int Run(int (*step)(), int choice, int selector = 0) {
    ChartPending& p = ChartPendingRegisters();
    p.item = uint16_t(choice);
    p.selector = uint16_t(selector);
    return step();
  }
};

TEST_F(Graph, ChoiceStepsSetTheirSettings) {
  // For the axis steps the selector is added to the first axis's setting: selector 2 turns setting
  // 28 into 30. All rows work on one chart in order, and the type rows must end with 5, which the
  // check after the loop expects to find again.
  const struct {
    int (*step)();
    int choice, selector, setting, value;
  } cases[] = {
      {ChartTypeChoiceSet, 6, 0, 27, 7},     {ChartTypeChoiceSet, 5, 0, 27, 5},
      {ChartSetByte26, 5, 0, 26, 2},          {ChartSetByte26, 1, 0, 26, 1},
      {ChartGridChoiceSet, 2, 0, 25, 3},      {ChartGridChoiceSet, 3, 0, 25, 0},
      {ChartGridAxisChoiceSet, 2, 0, 61, 2},  {ChartAxisScaleModeSet, 1, 2, 30, 255},
      {ChartAxisChoice34Set, 2, 1, 35, 255},  {ChartAxisSwitch37Set, 4, 0, 37, 1},
      {ChartAxisSwitch31Set, 1, 1, 32, 255},  {ChartAxisSwitch40Set, 0, 2, 42, 0},
      {ChartSetByte62, 1, 0, 62, 1},          {ChartSetByte65, 1, 0, 65, 1},
  };
  for (const auto& k : cases) {
    ASSERT_EQ(Run(k.step, k.choice, k.selector), 0) << k.setting;
    EXPECT_EQ(chart->image[k.setting], k.value) << k.setting << " choice " << k.choice;
  }
  // There is no choice for type 6, and a choice past the table changes nothing.
  ASSERT_EQ(Run(ChartTypeChoiceSet, 7), 0);
  EXPECT_EQ(chart->image[27], 5);
  // The grid choice "none" switches every grid line off.
  for (int a = 0; a < 3; ++a) EXPECT_EQ(chart->image[75 + a] & 0xC0, 0) << a;
}

TEST_F(Graph, SelectionStepsFillTheRegisters) {
  ChartPending& p = ChartPendingRegisters();
  ASSERT_EQ(Run(ChartSelectRangeSlot, 1), 0);
  EXPECT_EQ(p.slot, kGraphSlotX);
  ASSERT_EQ(Run(ChartSelectRangeSlot, 4), 0);
  EXPECT_EQ(p.slot, 27);
  ASSERT_EQ(Run(ChartSelectSeries, 0), 0);
  EXPECT_EQ(p.selector, 6);
  ASSERT_EQ(Run(ChartSelectSeriesHatch, 2), 0);
  EXPECT_EQ(p.slot, 12);
  // Word 7 gets 3 in its low byte, which the axis limit step for choice 7 has to bring into the
  // word register.
  chart->image[kChartSetWords + 2 * 7] = 3;
  ASSERT_EQ(Run(ChartSelectAxisLimit, 7, 1), 0);
  EXPECT_EQ(p.slot, 7);
  EXPECT_EQ(p.word, 3);
  ASSERT_EQ(Run(ChartSetAssignMode, 1), 0);
  EXPECT_EQ(GraphOrientationSetting(), 1);
  ASSERT_EQ(Run(ChartSetAssignMode, 0), 0);
  EXPECT_EQ(GraphOrientationSetting(), 0);
}

TEST_F(Graph, TextsReferToCellsWithABackslashCutToFortyCharacters) {
  ChartPendingRegisters().slot = 12;
  // Fifty characters are ten over the limit. The backslash is not counted, so the text shown has
  // 41 characters.
  const std::string name(50, 'N');
  ASSERT_EQ(ChartTextEntry(("\\" + name).c_str(), CurrentChartRangeName(kGraphSlotText + 12), 12), 0);
  // A reference is kept as a range name and not as a text, so the text itself stays null.
  EXPECT_EQ(ChartTextGet(chart, 12), nullptr);
  char shown[kChartTextDefaultBuffer];
  ASSERT_EQ(ChartTextDefault(12, shown, sizeof shown), 0);
  EXPECT_EQ(std::string(shown), "\\" + std::string(40, 'N'));

  ASSERT_EQ(ChartTextEntry("\\B2", CurrentChartRangeName(kGraphSlotText + 12), 12), 0);
  ASSERT_EQ(ChartTextDefault(12, shown, sizeof shown), 0);
  EXPECT_EQ(shown[0], '\\');
  EXPECT_NE(std::string(shown).find("B2"), std::string::npos) << shown;
  // A plain text takes the reference's place.
  ASSERT_EQ(ChartTextEntry("Plain", CurrentChartRangeName(kGraphSlotText + 12), 12), 0);
  ASSERT_EQ(ChartTextDefault(12, shown, sizeof shown), 0);
  EXPECT_STREQ(shown, "Plain");
  // The plain text must also remove the range name, or the old reference would remain beside it.
  EXPECT_EQ(ChartRangeLookup(kGraphSlotText + 12), nullptr);
}

TEST_F(Graph, APictureFileCheckLeavesNoFileBehind) {
  // A folder of the test's own drive C:.
  const std::string host = DosPathToHostString("C:\\") + "/PICTS";
  // The folder has to exist, so that only the file itself is missing when the check runs.
  std::filesystem::create_directories(host);
  const std::string name = "C:\\PICTS\\CHKPIC";
  PathObj path;
  PathClear(&path);
  ASSERT_EQ(PathSetParts(&path, name.c_str(), WorkingDirText(), "PIC"), 0);
  // A non-zero result means the file is not there. The same test after the check shows that
  // nothing was left behind.
  ASSERT_NE(PathExists(&path), 0) << path.text;
  EXPECT_EQ(ChartPictureFileCheck(name.c_str(), "PIC"), 0) << path.text << " " << host;
  EXPECT_NE(PathExists(&path), 0);
  // A file that is there is the caller's to replace.
  FileHandleRec h;
  FileHandleSetClosed(&h);
  // Creating the file makes the second check find it and return kPictureFileExists. It is deleted
  // at the end, so a later run starts without it.
  ASSERT_EQ(FileCreateExclusive(&path, &h), 0);
  FileHandleCloseAny(&h);
  EXPECT_EQ(ChartPictureFileCheck(name.c_str(), "PIC"), kPictureFileExists);
  FileDelete(&path);
}

}  // namespace
