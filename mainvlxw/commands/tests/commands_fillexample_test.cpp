// Fill by example in the started program: what example strips continue
// into (numbers, dates, month and day names, letters, quarters, text with
// numbers, user lists), what is copied instead, the protection refusal,
// the macro command and the fill handle's strips.
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/dos.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "attrstore.h"
#include "datacmd_fixture.h"
#include "dateserial.h"
#include "fillexample.h"
#include "numfmt.h"
#include "recalc.h"

using namespace datacmd;

// The file layer's directories (its header clashes with the shell's names).
void WorkDirStartup(const char* startupDir, const char* programDir, const char* personalDir);
void DirGetText(char* out, int slot);

namespace {

class FillByExample : public DataCommandTest {};

// Reads the startup directory from slot 2 and the program directory from slot 4 and passes both on
// with a closing backslash, so a test can change the personal directory alone.
void WorkDirStartupAgain(const char* personal) {
  char startup[160] = "", program[160] = "";
  DirGetText(startup, 2);
  DirGetText(program, 4);
  WorkDirStartup((std::string(startup) + "\\").c_str(), (std::string(program) + "\\").c_str(), personal);
}

// Both rows count from 0 and both belong to the range: 0 and 6 fill A1:A7. The command's own
// result comes back, so a caller can check for success or for a particular refusal.
int FillColumn(unsigned col, unsigned r0, unsigned r1) {
  RangeDesc r{};
  MakeRangeDesc(&r, At(col, r0), At(col, r1));
  return FillByExampleCommand(&r);
}

// A case may give fewer than seven examples; the cells below them are empty when the fill starts.
// The results are compared as text, so a number must also read back in the expected form.
struct StripCase {
  const char* what;
  std::vector<std::string> examples;   // the first cells of A1:A7
  std::vector<std::string> column;     // A1:A7 after the fill
};

TEST_F(FillByExample, StripsContinueByTheirKind) {
  // Names step by their place in the list, modulo its length: Mon to Wed is 2, so Sun goes on to
  // Tue, and Qtr 4 to Qtr 1 is -3, which modulo 4 is 1. Numbers within text lose their sign
  // instead: Week 10 and Week 7 step by -3 through 4 and 1 to -2, written as 2, then 5 and 8.
  const StripCase cases[] = {
      {"two numbers give the step", {"5", "8"}, {"5", "8", "11", "14", "17", "20", "23"}},
      {"one number steps by 1", {"-2"}, {"-2", "-1", "0", "1", "2", "3", "4"}},
      {"a fractional step adds up", {"1", "1.5"}, {"1", "1.5", "2", "2.5", "3", "3.5", "4"}},
      {"a month name wraps after the twelfth", {"Oct"}, {"Oct", "Nov", "Dec", "Jan", "Feb", "Mar", "Apr"}},
      {"day names by the found step", {"Mon", "Wed"}, {"Mon", "Wed", "Fri", "Sun", "Tue", "Thu", "Sat"}},
      {"upper case stays upper", {"MONDAY"}, {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY",
                                             "SUNDAY"}},
      {"lower case stays lower", {"jan"}, {"jan", "feb", "mar", "apr", "may", "jun", "jul"}},
      {"quarter names", {"Third"}, {"Third", "Fourth", "First", "Second", "Third", "Fourth", "First"}},
      {"a quarter 4 then 1 steps by 1 and wraps", {"Qtr 4", "Qtr 1"},
       {"Qtr 4", "Qtr 1", "Qtr 2", "Qtr 3", "Qtr 4", "Qtr 1", "Qtr 2"}},
      {"a letter", {"x"}, {"x", "y", "z", "a", "b", "c", "d"}},
      {"text with a number at its end", {"Item 9"}, {"Item 9", "Item 10", "Item 11", "Item 12", "Item 13", "Item 14",
                                                    "Item 15"}},
      {"a number at the start", {"1 Main St"}, {"1 Main St", "2 Main St", "3 Main St", "4 Main St", "5 Main St",
                                                "6 Main St", "7 Main St"}},
      {"a falling number turns back up at 0", {"Week 10", "Week 7"},
       {"Week 10", "Week 7", "Week 4", "Week 1", "Week 2", "Week 5", "Week 8"}},
      {"six digits are plain text, copied", {"Code123456"},
       {"Code123456", "Code123456", "Code123456", "Code123456", "Code123456", "Code123456", "Code123456"}},
      {"a plain label is copied", {"total"}, {"total", "total", "total", "total", "total", "total", "total"}},
      {"another list in the second cell leaves the step 1", {"Jan", "Wed"},
       {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul"}},
      {"a label after a number leaves the step 1", {"3", "x"}, {"3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const StripCase& c : cases) {
    // The case before has filled all seven cells. Without the erasing, its second cell would count
    // as a second example and give a step where a lone example must step by 1.
    for (unsigned r = 0; r < 7; ++r) CellErase(At(0, r));
    // Labels as typed, even those that begin with a digit.
    for (size_t k = 0; k < c.examples.size(); ++k) {
      const std::string& v = c.examples[k];
      // Only an example with a leading digit and a space, such as "1 Main St", is stored directly
      // as a label. Plain numbers such as "1.5" have no space and go through Put, so they become
      // values.
      if (v.find(' ') != std::string::npos && v[0] >= '0' && v[0] <= '9') ASSERT_EQ(CellPutLabel(At(0, unsigned(k)), v.c_str(), '\''), 0);
      else Put(At(0, unsigned(k)), v);
    }
    EXPECT_EQ(FillColumn(0, 0, 6), 0) << c.what;
    EXPECT_EQ(Column(0, 0, 6), c.column) << c.what;
  }
}

// With a single row the strip runs sideways. Jan to Apr is a step of 3 months, so C1 gets Jul and
// D1 gets Oct.
TEST_F(FillByExample, ARangeOfOneRowStepsAcrossItsColumns) {
  Put(At(0, 0), "Jan");
  Put(At(1, 0), "Apr");
  RangeDesc r{};
  MakeRangeDesc(&r, At(0, 0), At(3, 0));
  ASSERT_EQ(FillByExampleCommand(&r), 0);
  EXPECT_EQ(Get(At(2, 0)), "Jul");
  EXPECT_EQ(Get(At(3, 0)), "Oct");
}

// The date record counts its years from 1900, so 1996 goes in as 96; months and days count from 1.
long double Serial(int year, int month, int day) {
  return DateRecordSerial(DateRecord{int16_t(year - 1900), int16_t(month), int16_t(day)});
}

// Types the serial as a whole number and then gives the cell a date format. The format is what
// tells a date from a number: January 31 and February 28 as bare numbers would only step by 28.
void PutDate(CellAddr a, int year, int month, int day) {
  Put(a, std::to_string(int(Serial(year, month, day))));
  RangeDesc r{};
  MakeRangeDesc(&r, a, a);
  ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, kNumFmtDateDMY), 0);
}

// Each triple is year, month, day. The two examples go to A1 and A2.
struct DateCase {
  const char* what;
  int first[3], second[3];
  int want[3][3];   // A3:A5
};

TEST_F(FillByExample, DatesStepByMonthsYearsOrDays) {
  // The day comes from the examples, not from the cell before: after November 30 and December 30,
  // February is cut to 28 but March is 30 again. Two month ends give month ends throughout.
  // February 28 two years apart steps by years and keeps the 28th, even in the leap year 1996.
  const DateCase cases[] = {
      {"month ends stay month ends", {1995, 1, 31}, {1995, 2, 28}, {{1995, 3, 31}, {1995, 4, 30}, {1995, 5, 31}}},
      {"a day of month kept, cut to short months", {1996, 11, 30}, {1996, 12, 30},
       {{1997, 1, 30}, {1997, 2, 28}, {1997, 3, 30}}},
      {"leap years give February 29", {1995, 12, 31}, {1996, 1, 31}, {{1996, 2, 29}, {1996, 3, 31}, {1996, 4, 30}}},
      {"the same day a year on steps by years", {1990, 2, 28}, {1992, 2, 28},
       {{1994, 2, 28}, {1996, 2, 28}, {1998, 2, 28}}},
      {"quarters back", {1996, 5, 15}, {1996, 2, 15}, {{1995, 11, 15}, {1995, 8, 15}, {1995, 5, 15}}},
      {"other days step by the difference", {1996, 1, 1}, {1996, 1, 8}, {{1996, 1, 15}, {1996, 1, 22}, {1996, 1, 29}}},
  };
  for (const DateCase& c : cases) {
    for (unsigned r = 0; r < 5; ++r) CellErase(At(0, r));
    PutDate(At(0, 0), c.first[0], c.first[1], c.first[2]);
    PutDate(At(0, 1), c.second[0], c.second[1], c.second[2]);
    ASSERT_EQ(FillColumn(0, 0, 4), 0) << c.what;
    // Row 2 + k is the k-th cell after the examples. Serials are compared, so the display format
    // plays no part in the result.
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(Value(At(0, unsigned(2 + k))), Serial(c.want[k][0], c.want[k][1], c.want[k][2])) << c.what << " " << k;
  }
}

TEST_F(FillByExample, TheFirstCellsFormatGoesOverTheRange) {
  PutDate(At(0, 0), 1996, 3, 1);
  ASSERT_EQ(FillColumn(0, 0, 3), 0);
  EXPECT_EQ(Value(At(0, 3)), Serial(1996, 3, 4)) << "a date alone steps by days";
  // A4 never had a format of its own, so the date format found there came with the fill. The mask
  // is needed because the word also holds other attributes, such as protection.
  uint32_t word = 0;
  CellAttrWordsRead(At(0, 3), 1, &word);
  EXPECT_EQ(word & kAttrFormatMask, uint32_t(kNumFmtDateDMY));
}

TEST_F(FillByExample, AFormulaExampleIsKeptAndItsValueContinued) {
  Put(At(1, 0), "10");
  Put(At(0, 0), "+B1*2");
  // The fill continues from the formula's value, so B1*2 must have been worked out to 20 first;
  // the next cells are then 21 and 22.
  RecalcNow(1);
  RangeDesc r{};
  MakeRangeDesc(&r, At(0, 0), At(0, 0));
  ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, kNumFmtDateDMY), 0);
  ASSERT_EQ(FillColumn(0, 0, 2), 0);
  EXPECT_EQ(Column(0, 0, 2), (std::vector<std::string>{"+B1*2", "21", "22"})) << "the example itself is not written";
  EXPECT_EQ(Get(At(0, 2)), "22");
}

TEST_F(FillByExample, OneCellOrAProtectedRangeFillsNothing) {
  Put(At(0, 0), "5");
  // A range of one cell has nothing after its example, which counts as success and not as an
  // error.
  EXPECT_EQ(FillColumn(0, 0, 0), 0);
  EXPECT_EQ(Get(At(0, 1)), "");
  // No cell attribute is touched here: switching on the sheet's protection is enough to make the
  // fill refuse.
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(FillColumn(0, 0, 3), kMsgCellProtected);
  EXPECT_EQ(Get(At(0, 1)), "") << "nothing is written";
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

// A user list of the lists file, found in the personal directory.
TEST_F(FillByExample, UserListsComeFromTheListsFile) {
  // The process number keeps runs at the same time apart, and the modulo leaves at most seven
  // digits, so with the L the name fits the eight characters of a DOS name.
  const std::string name = "L" + std::to_string(getpid() % 10000000);
  const std::string dos = "C:\\" + name + "\\";
  const std::string host = DosPathToHostString("C:\\") + "/" + name;
  ASSERT_EQ(std::system(("rm -rf '" + host + "' && mkdir -p '" + host + "'").c_str()), 0);
  {
    // The inner block closes the stream, so the whole file is on disk before the directories are
    // set up again.
    std::ofstream f(host + "/FILLLIST.INI");
    // The apostrophe before South is not part of the entry, since "south" finds it. The second
    // list differs by its Case line, which decides how the filled cells are spelled.
    f << "[List1]\r\nCharSet1=North\r\nCharSet2=East\r\nCharSet3='South\r\nCharSet4=West\r\n"
      << "[List2]\r\nCharSet1=red\r\nCharSet2=Green\r\nCharSet3=blue\r\nCase=keep\r\n";
  }
  WorkDirStartupAgain(dos.c_str());
  PutColumn(0, 0, {"south"});
  PutColumn(1, 0, {"GREEN"});
  ASSERT_EQ(FillColumn(0, 0, 4), 0);
  ASSERT_EQ(FillColumn(1, 0, 4), 0);
  // The example is matched without regard to case and the list wraps: South, West, North, East,
  // South. The first list takes over the example's lower case, while the second writes its entries
  // as they stand in the file, so GREEN is followed by "blue" and later by "Green".
  EXPECT_EQ(Column(0, 0, 4), (std::vector<std::string>{"south", "west", "north", "east", "south"}));
  EXPECT_EQ(Column(1, 0, 4), (std::vector<std::string>{"GREEN", "blue", "red", "Green", "blue"}))
      << "a list that keeps its case";
  WorkDirStartupAgain("");
  std::system(("rm -rf '" + host + "'").c_str());
}

TEST_F(FillByExample, TheFillHandleContinuesEachStripOrRepeatsTheBlock) {
  // A1:B2 dragged down to row 6: column A is a series, column B repeats.
  PutColumn(0, 0, {"Jan", "Feb"});
  // These labels belong to no series. The fill command would copy the first one down; the handle
  // repeats the whole block of two.
  PutColumn(1, 0, {"ab", "cd"});
  RangeDesc source{}, target{};
  MakeRangeDesc(&source, At(0, 0), At(1, 1));
  // The target includes the source and starts at the same cell, so rows 3 to 6 are the ones to
  // fill.
  MakeRangeDesc(&target, At(0, 0), At(1, 5));
  ASSERT_EQ(FillHandleDrag(&source, &target), 0);
  EXPECT_EQ(Column(0, 0, 5), (std::vector<std::string>{"Jan", "Feb", "Mar", "Apr", "May", "Jun"}));
  EXPECT_EQ(Column(1, 0, 5), (std::vector<std::string>{"ab", "cd", "ab", "cd", "ab", "cd"}));
  // Three examples that do not go on by one step are repeated.
  PutColumn(2, 0, {"1", "2", "4"});
  // The differences are 1 and 2, so there is no common step, and the three cells repeat: row 7 is
  // the first of the third round and gets 1.
  MakeRangeDesc(&source, At(2, 0), At(2, 2));
  MakeRangeDesc(&target, At(2, 0), At(2, 6));
  ASSERT_EQ(FillHandleDrag(&source, &target), 0);
  EXPECT_EQ(Column(2, 0, 6), (std::vector<std::string>{"1", "2", "4", "1", "2", "4", "1"}));
  // Dragged back, the cells given up are cleared.
  MakeRangeDesc(&source, At(2, 0), At(2, 6));
  // A target smaller than its source takes cells away: C1:C2 stay and the rest of C1:C7 is
  // emptied.
  MakeRangeDesc(&target, At(2, 0), At(2, 1));
  ASSERT_EQ(FillHandleDrag(&source, &target), 0);
  EXPECT_EQ(Column(2, 0, 3), (std::vector<std::string>{"1", "2", "", ""}));
}

// Each row is a strip of its own. Over the four new columns Qtr 1 runs through 2, 3 and 4 and
// wraps to 1, while 7 counts up to 11.
TEST_F(FillByExample, TheHandleStepsAcrossARow) {
  Put(At(0, 0), "Qtr 1");
  Put(At(0, 1), "7");
  RangeDesc source{}, target{};
  MakeRangeDesc(&source, At(0, 0), At(0, 1));
  MakeRangeDesc(&target, At(0, 0), At(4, 1));
  ASSERT_EQ(FillHandleDrag(&source, &target), 0);
  EXPECT_EQ(Get(At(4, 0)), "Qtr 1");
  EXPECT_EQ(Get(At(4, 1)), "11");
}

// In a sealed file a label is copied without its formats, and the
// example's protection is as it was after the copy.
TEST_F(FillByExample, ASealedFileCopiesContentsOnly) {
  Put(At(0, 0), "total");
  RangeDesc first{};
  MakeRangeDesc(&first, At(0, 0), At(0, 0));
  // The format must be set before the file is sealed, so that there is one the copy could have
  // carried along.
  ASSERT_EQ(RangeChangeAttrs(&first, kAttrFormatMask, kNumFmtDateDMY), 0);
  ASSERT_EQ(FileSetSealed(kFile, 1, "pw", 0), 0);
  EXPECT_EQ(FillColumn(0, 0, 2), 0);
  ASSERT_EQ(FileSetSealed(kFile, 0, "pw", 0), 0);
  EXPECT_EQ(Column(0, 0, 2), (std::vector<std::string>{"total", "total", "total"}));
  uint32_t word = 0;
  CellAttrWordsRead(At(0, 2), 1, &word);
  EXPECT_NE(word & kAttrFormatMask, uint32_t(kNumFmtDateDMY)) << "no formats in a sealed file";
  CellAttrWordsRead(At(0, 0), 1, &word);
  EXPECT_NE(word & kAttrProtected, 0u) << "the example's protection is put back";
}

}  // namespace
