// Sheet rows as text in the started program: labels spill over empty
// neighbours and stop at the next cell, a walk begun inside a label shows
// the rest of it, values stand at the right of their column, the map view
// lays every column out two wide with the content symbols, the routines of
// a walk can be replaced and end it, and the classic screen's column
// letters are centred in their widths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cellwrite.h"
#include "rowtext.h"
#include "view_fixture.h"

namespace {

class RowText : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    sheet_ = CurrentSheet();
  }
  void TearDown() override {
    g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~(kView2MapView | kView2Point));
    ViewProgram::TearDown();
  }
  CellAddr at(int column, int row = 0) const {
    return MakeCellAddr(static_cast<unsigned>(column), static_cast<unsigned>(sheet_), static_cast<unsigned>(row));
  }
  std::string row(int column, int count, int r = 0) const {
    char line[600];
    RowTextBuild(column, sheet_, r, count, line, sizeof line);
    return line;
  }
  int sheet_ = 0;
};

TEST_F(RowText, ALabelSpillsOverEmptyNeighboursAndStopsAtTheNextCell) {
  const std::string label = "abcdefghijklmnopqrstuvwxy";   // 25 characters
  ASSERT_EQ(CellPutLabel(at(0), label.c_str(), '\''), 0);
  ASSERT_EQ(CellPutNumber(at(3), 5), 0);
  EXPECT_EQ(row(0, 5), label + std::string(2, ' ') + std::string(8, ' ') + "5" + std::string(9, ' '));

  ASSERT_EQ(CellPutLabel(at(0, 1), label.c_str(), '\''), 0);
  ASSERT_EQ(CellPutLabel(at(2, 1), "x", '\''), 0);
  EXPECT_EQ(row(0, 3, 1), label.substr(0, 18) + "x" + std::string(8, ' ')) << "C2 stops the spill after B2";

  // A walk that starts inside the label shows the rest of it.
  EXPECT_EQ(row(1, 2), label.substr(9) + std::string(2, ' '));
}

TEST_F(RowText, LabelsKeepTheirAlignmentInTheirOwnColumn) {
  struct Case {
    char prefix;
    const char* text;
    std::string want;
  } cases[] = {
      {'\'', "ab", "ab       "},
      {'"', "ab", "       ab"},
      {'^', "ab", "   ab    "},
      {'\\', "-=", "-=-=-=-=-"},
  };
  int r = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(CellPutLabel(at(0, r), c.text, c.prefix), 0);
    EXPECT_EQ(row(0, 1, r), c.want) << "prefix " << c.prefix;
    ++r;
  }
}

TEST_F(RowText, TheMapViewLaysColumnsOutTwoWideWithTheirSymbols) {
  ASSERT_EQ(CellPutLabel(at(0), "a long label that would spill", '\''), 0);
  ASSERT_EQ(CellPutNumber(at(2), 12345), 0);
  uint16_t error = 0;
  ASSERT_EQ(CellPutFormulaText(at(3), "+C1*2", &error), 0);
  EXPECT_EQ(ViewFlag20Get(), 0);
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2MapView);
  EXPECT_EQ(ViewFlag20Get(), 1) << "host service 119 tells the map view";
  EXPECT_EQ(row(0, 5), "'   # +   ");
  char text[8] = "x";
  EXPECT_STREQ(LabelPrefixAppend(text, at(2)), "x#");
  EXPECT_STREQ(LabelPrefixAppend(text, at(4)), "x# ") << "an empty cell has a blank";
}

// The walk's routines can be replaced; a non-zero answer ends the walk.
std::vector<CellSpan> g_spans;
int Record(RowWalk*, const CellSpan* span) {
  g_spans.push_back(*span);
  return g_spans.size() == 2 ? 7 : 0;
}

TEST_F(RowText, ARoutinesAnswerEndsTheWalk) {
  ASSERT_EQ(CellPutLabel(at(1), "a label of twenty chars", '\''), 0);
  ASSERT_EQ(CellPutNumber(at(5), 1), 0);
  ASSERT_EQ(CellPutNumber(at(6), 2), 0);
  g_spans.clear();
  EXPECT_EQ(SheetCellsWalk(0, sheet_, 0, 8, nullptr, Record, nullptr), 7);
  ASSERT_EQ(g_spans.size(), 2u);
  EXPECT_EQ(g_spans[0].firstColumn, 1);
  EXPECT_EQ(g_spans[0].lastColumn, 3) << "23 characters reach into D";
  EXPECT_EQ(g_spans[0].position, 9);
  EXPECT_EQ(g_spans[0].width, 27);
  EXPECT_EQ(g_spans[0].overflow, 2);
  EXPECT_EQ(g_spans[1].firstColumn, 5);
  EXPECT_EQ(g_spans[1].position, 45);

  // Without spilling every cell covers its own column.
  g_spans.clear();
  auto own = [](RowWalk* w, int column, CellSpan* span) {
    w->spill = 0;
    return NextCellDefault(w, column, span);
  };
  EXPECT_EQ(SheetCellsWalk(0, sheet_, 0, 8, own, Record, nullptr), 7);
  ASSERT_EQ(g_spans.size(), 2u);
  EXPECT_EQ(g_spans[0].lastColumn, 1);
  EXPECT_EQ(g_spans[0].width, 9);
}

TEST_F(RowText, ColumnLettersAreCentredInTheirWidths) {
  char letters[4];
  struct Case {
    int column;
    const char* want;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {255, "IV"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnLettersText(c.column, letters), static_cast<int>(std::strlen(c.want)));
    EXPECT_STREQ(letters, c.want);
  }
  char line[64];
  ColumnLettersLine(sheet_, 0, 3, 27, line);
  EXPECT_STREQ(line, "    A        B        C    ");
  SheetViewPos* p = SheetPositionSelect(sheet_, 0);
  p->savedWidths[1] = p->widths[1];
  p->widths[1] = 0;
  ++p->hiddenCount;
  ColumnLettersLine(sheet_, 0, 3, 20, line);
  EXPECT_STREQ(line, "    A        C      ") << "a hidden column takes no room";
  // Pointing with hidden columns shown marks them.
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2Point);
  ColumnLettersLine(sheet_, 0, 3, 27, line);
  EXPECT_STREQ(line, "    A        *        C    ");
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2Point);
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2MapView);
  ColumnLettersLine(sheet_, 0, 3, 6, line);
  EXPECT_STREQ(line, "A B C ");
  EXPECT_EQ(TextFitCount("abcdef", 4), 4);
  EXPECT_EQ(TextFitCount("ab", 4), 2);
}

}  // namespace
