// The classic character screen in the started program's classic window:
// text written in runs by the cells' backgrounds, blocks filled, cleared,
// recoloured and scrolled with their attribute bytes, the caret kept over a
// rewritten cell, a two-colour display's colours, the information record
// and the order of the operations table. What is checked is what the
// window's pixels show.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "charscreen.h"
#include "shell.h"
#include "view.h"
#include "view_fixture.h"
#include "viewkeys.h"

namespace {

// Pixel masks what it reads to 24 bits, so these values compare directly with it. The background
// numbers used below show as white for 0, cyan for 1, blue for 2 and red for 3 on a colour
// display.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 255),
                   kCyan = RGB(0, 255, 255), kRed = RGB(255, 0, 0), kOrange = RGB(255, 128, 0);

// Each test starts from a shown window whose grid is blank on background 0. The tests set a
// position with ScreenCursorSet, call a drawing function that works from there, then compare the
// attribute bytes, the characters and the pixels of the same cells. An attribute byte holds the
// foreground in its high four bits and the background in its low four: 0x12 is foreground 1 on
// background 2.
class CharScreen : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    s_ = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
    ASSERT_NE(s_, nullptr);
    ASSERT_NE(s_->window, 0);
    // Showing the window and flushing its paint come before the checks on the device context, the
    // buffers and the grid size, which the rest of the fixture reads without further tests.
    ClassicWindowShow(1);
    UserFlushPaint();
    ASSERT_NE(s_->dc, 0);
    ASSERT_NE(s_->attrs, nullptr) << "the window was laid out";
    // The tests use fixed cells, up to column 12 and row 2, so a smaller grid would put them
    // outside the buffers.
    ASSERT_GE(s_->columns, 20);
    ASSERT_GE(s_->lines, 3);
    cw_ = s_->cellWidth;
    ch_ = s_->cellHeight;
    ScreenOpen();
    ScreenCursorSet(0, 0);
    // White cells with background 0 are the starting state that later checks for white pixels and
    // blank characters rely on.
    ScreenFill(s_->columns, s_->lines, 0);
  }
  void TearDown() override {
    CaretHide();
    ClassicWindowShow(0);
    ViewProgram::TearDown();
  }
  // The device context is read from the record at every call, so a test that swaps it also
  // redirects this reading. Coordinates must lie inside the drawing surface: GetPixel gives
  // CLR_INVALID outside it, which the mask turns into the same value as white.
  COLORREF Pixel(int x, int y) const { return GetPixel(s_->dc, x, y) & 0xFFFFFF; }
  // Whether any pixel of a cell shows the colour.
  bool Shows(int column, int row, COLORREF colour) const {
    for (int y = row * ch_; y < (row + 1) * ch_; ++y)
      for (int x = column * cw_; x < (column + 1) * cw_; ++x)
        if (Pixel(x, y) == colour) return true;
    return false;
  }
  // Cells are stored row by row: with 80 columns, column 10 of row 1 is index 90. The index is not
  // range checked.
  int Attr(int column, int row) const { return s_->attrs[row * s_->columns + column]; }
  char Char(int column, int row) const { return s_->cells[row * s_->columns + column]; }
  void Capture(const char* name) const {
    UserCaptureWindowPng(s_->window, (std::string(VLX_TEST_TMP) + "/" + name).c_str());
  }
  ClassicScreenRec* s_ = nullptr;
  int cw_ = 8, ch_ = 16;
};

TEST_F(CharScreen, AColourDisplayTakesTheColourTables) {
  EXPECT_EQ(ScreenMonochrome(), 0);
  struct Case {
    int background, foreground;
    COLORREF colour;
  };
  // The same foreground number gives a different colour on each background: 0 is black on
  // background 0 but white on 2.
  const Case cases[] = {{0, 0, kBlack}, {0, 3, kOrange}, {1, 1, RGB(0, 255, 0)}, {2, 0, kWhite},
                        {2, 1, kCyan},  {3, 4, RGB(128, 128, 128)},              {3, 6, kWhite},
                        {3, 7, RGB(255, 255, 0)}};
  for (const Case& c : cases)
    EXPECT_EQ(ScreenForegroundColour(c.background, c.foreground) & 0xFFFFFF, c.colour)
        << c.background << "/" << c.foreground;
  EXPECT_EQ(ScreenBackgroundColour(1) & 0xFFFFFF, kCyan);
  EXPECT_EQ(ScreenBackgroundColour(3) & 0xFFFFFF, kRed);
}

TEST_F(CharScreen, TextAcrossTwoBackgroundsIsDrawnInARunForEach) {
  ScreenCursorSet(10, 1);
  ScreenFill(5, 1, 2);   // blue from column 10
  EXPECT_EQ(Attr(10, 1), 0x02);
  ScreenCursorSet(8, 1);
  // The four letters cover columns 8 to 11. A and B fall on white, C and D on the blue that starts
  // at column 10, so the one call has to change colours halfway.
  ScreenWrite("ABCD", 1);
  int column = 0, row = 0;
  ScreenCursorGet(&column, &row);
  EXPECT_EQ(column, 12) << "the position moves past the text";
  // Foreground 1 is blue on white and cyan on blue; each run's box is
  // filled with its own background.
  EXPECT_TRUE(Shows(8, 1, kBlue));
  EXPECT_TRUE(Shows(8, 1, kWhite));
  EXPECT_FALSE(Shows(8, 1, kCyan));
  EXPECT_TRUE(Shows(10, 1, kCyan));
  EXPECT_TRUE(Shows(10, 1, kBlue));
  EXPECT_FALSE(Shows(10, 1, kWhite));
  EXPECT_EQ(Attr(8, 1), 0x10);
  EXPECT_EQ(Attr(9, 1), 0x10);
  EXPECT_EQ(Attr(10, 1), 0x12);
  EXPECT_EQ(Attr(11, 1), 0x12);
  EXPECT_EQ(Attr(12, 1), 0x02) << "the cell after the text is left";
  EXPECT_EQ(std::string(&s_->cells[s_->columns + 8], 4), "ABCD");
  Capture("charscreen_runs.png");
}

TEST_F(CharScreen, WritingIsCutAtTheGridsEdgeAndAnOffsetSkipsCharacters) {
  ScreenCursorSet(s_->columns - 2, 0);
  // The last argument, 2, skips "xx", so W comes first. Two columns are left on the line, which
  // take W and X; Y and Z are dropped.
  ScreenWriteEx("xxWXYZ", 4, 0, 2);
  EXPECT_EQ(Char(s_->columns - 2, 0), 'W');
  EXPECT_EQ(Char(s_->columns - 1, 0), 'X');
  EXPECT_EQ(Char(0, 1), ' ') << "nothing wraps to the next line";
}

TEST_F(CharScreen, RecolouringKeepsTheTextAndTakesTheNewBackground) {
  ScreenCursorSet(2, 2);
  ScreenWrite("HELLO", 0);
  ASSERT_TRUE(Shows(2, 2, kBlack));
  ScreenCursorSet(2, 2);
  ScreenSetColours(5, 1, 3);
  for (int c = 2; c < 7; ++c) EXPECT_EQ(Attr(c, 2), 0x03) << c;
  EXPECT_TRUE(Shows(2, 2, kRed));
  EXPECT_TRUE(Shows(2, 2, kBlack)) << "foreground 0 on red is black";
  EXPECT_FALSE(Shows(2, 2, kWhite));
  EXPECT_EQ(std::string(&s_->cells[2 * s_->columns + 2], 5), "HELLO");
  // On blue, foreground 0 turns white.
  ScreenCursorSet(2, 2);
  ScreenSetColours(1, 1, 2);
  EXPECT_TRUE(Shows(2, 2, kBlue));
  EXPECT_TRUE(Shows(2, 2, kWhite));
  EXPECT_FALSE(Shows(2, 2, kBlack));
  EXPECT_TRUE(Shows(3, 2, kRed)) << "the cell beside it stays";
}

TEST_F(CharScreen, ClearingTakesTheFirstCellsBackgroundAndFillAllTheWholeArea) {
  ScreenCursorSet(0, 1);
  ScreenFill(1, 1, 1);
  ScreenCursorSet(1, 1);
  ScreenWrite("abc", 5);
  ScreenCursorSet(0, 1);
  // Cell 0 is cyan and the three after it hold text on white. All four must end as 0x01, which
  // shows that the background comes from the cell at the position and that foreground 5 is reset
  // to 0.
  ScreenClear(4, 1);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Attr(c, 1), 0x01) << c;
    EXPECT_EQ(Char(c, 1), ' ');
    EXPECT_TRUE(Shows(c, 1, kCyan));
    EXPECT_FALSE(Shows(c, 1, kWhite));
  }
  ScreenFillAll(3);
  // Starting from -1 shows that both values are really written.
  int column = -1, row = -1;
  ScreenCursorGet(&column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, s_->area->firstRow);
  EXPECT_EQ(Attr(0, 0), 0x03);
  EXPECT_EQ(Attr(s_->columns - 1, s_->lines - 1), 0x03);
  EXPECT_TRUE(Shows(s_->columns - 1, s_->lines - 1, kRed));
}

TEST_F(CharScreen, ScrollingMovesThePixelsTheAttributesAndTheCharacters) {
  ScreenCursorSet(0, 1);
  ScreenFill(6, 1, 2);
  ScreenCursorSet(0, 1);
  ScreenWrite("SCROLL", 0);
  std::vector<COLORREF> before;
  for (int y = ch_; y < 2 * ch_; ++y)
    for (int x = 0; x < 6 * cw_; ++x) before.push_back(Pixel(x, y));
  ScreenCursorSet(0, 1);
  // The block's source is the current position, here row 1, and the last two arguments are the
  // target column and row. Both pixel loops run in the same order, so equal vectors mean an exact
  // copy.
  ScreenScroll(6, 1, 0, 0);
  std::vector<COLORREF> after;
  for (int y = 0; y < ch_; ++y)
    for (int x = 0; x < 6 * cw_; ++x) after.push_back(Pixel(x, y));
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::string(s_->cells, 6), "SCROLL");
  EXPECT_EQ(Attr(0, 0), 0x02);
  EXPECT_EQ(Attr(5, 0), 0x02);
  // Down again, over the line it came from: copied from the bottom up.
  ScreenCursorSet(0, 0);
  // Rows 0 and 1 move to rows 1 and 2. Row 1 is both source and target, so copying from the top
  // would overwrite it before it was read.
  ScreenScroll(6, 2, 0, 1);
  EXPECT_EQ(std::string(&s_->cells[s_->columns], 6), "SCROLL");
  EXPECT_EQ(Attr(0, 1), 0x02);
  EXPECT_TRUE(Shows(0, 1, kBlue));
}

TEST_F(CharScreen, TheCaretStaysVisibleOverACellThatIsRewritten) {
  // With cells of 8 by 16 pixels this is y 47, and x is 33, just inside column 4.
  const int bottom = 3 * ch_ - 1;   // the last pixel line of row 2
  const int x = 4 * cw_ + 1;
  ASSERT_EQ(Pixel(x, bottom), kWhite);
  ScreenCursorSet(4, 2);
  CaretShow();
  EXPECT_EQ(CaretShown(), 1);
  EXPECT_EQ(Pixel(x, bottom), kBlack) << "the underline inverts the white";
  EXPECT_EQ(Pixel(x, 2 * ch_), kWhite) << "an underline, not the whole cell";
  ScreenCursorSet(4, 2);
  // The write draws over the inverted pixels and moves the position on to column 5, yet the caret
  // must still show in column 4. Hiding it later must invert it back to white, so drawing and
  // caret state have to stay in step.
  ScreenWrite("W", 0);
  EXPECT_EQ(Pixel(x, bottom), kBlack) << "still shown after the rewrite";
  EXPECT_EQ(Char(4, 2), 'W');
  // The block shape covers the whole cell; hiding gives the cell back.
  CaretShape(kCaretBlock);
  EXPECT_EQ(Pixel(x, 2 * ch_), kBlack);
  CaretHide();
  EXPECT_EQ(CaretShown(), 0);
  EXPECT_EQ(Pixel(x, bottom), kWhite);
  EXPECT_EQ(Pixel(x, 2 * ch_), kWhite);
}

TEST_F(CharScreen, ATwoColourDisplayShowsWhiteTextOnBlack) {
  // The screen opened on a display of two colours.
  HDC colour = s_->dc;
  HDC mono = CreateCompatibleDC(colour);
  // A new memory device context holds a bitmap of one pixel, so one for the whole grid is
  // selected. Its contents start undefined, hence the fills before any pixel is read.
  HBITMAP bits = CreateBitmap(s_->columns * cw_, s_->lines * ch_, 1, 1, nullptr);
  HGDIOBJ kept = SelectObject(mono, bits);
  SelectObject(mono, GetStockObject(SYSTEM_FIXED_FONT));
  s_->dc = mono;
  // Opening again after the swap makes the screen functions take up the two-colour display.
  ScreenOpen();
  EXPECT_EQ(ScreenMonochrome(), 1);
  for (int b = 1; b < 4; ++b) {
    EXPECT_EQ(ScreenBackgroundColour(b) & 0xFFFFFF, kBlack) << b;
    EXPECT_EQ(ScreenForegroundColour(b, 3) & 0xFFFFFF, kWhite) << b;
  }
  EXPECT_EQ(ScreenForegroundColour(0, 5) & 0xFFFFFF, kBlack);
  ScreenCursorSet(0, 0);
  ScreenFill(6, 1, 0);
  ScreenCursorSet(3, 0);
  ScreenFill(3, 1, 2);
  ScreenCursorSet(0, 0);
  ScreenWrite("ABCDEF", 3);
  EXPECT_TRUE(Shows(0, 0, kWhite));
  EXPECT_TRUE(Shows(0, 0, kBlack)) << "black text on white";
  EXPECT_TRUE(Shows(3, 0, kBlack));
  EXPECT_TRUE(Shows(3, 0, kWhite)) << "white text on black";
  // Recoloured to background 1 the white cells turn black, their text white.
  ScreenCursorSet(0, 0);
  // The attributes of cells 0 to 2 go from 0x30 to 0x31, and foreground 3 turns from black to
  // white with the background.
  ScreenSetColours(3, 1, 1);
  int white = 0, black = 0;
  for (int y = 0; y < ch_; ++y)
    for (int x = 0; x < cw_; ++x) (Pixel(x, y) == kWhite ? white : black)++;
  EXPECT_GT(black, white) << "mostly the black background";
  EXPECT_GT(white, 0) << "the text in white";
  // The record gets its own device context back before the memory one is deleted, and the bitmap
  // is deselected before its deletion, since GDI does not delete a selected bitmap. The last
  // ScreenOpen returns to the colour tables.
  s_->dc = colour;
  SelectObject(mono, kept);
  DeleteObject(bits);
  DeleteDC(mono);
  ScreenOpen();
}

TEST_F(CharScreen, WithoutAnAttributeBufferNothingIsWritten) {
  uint8_t* attrs = s_->attrs;
  s_->attrs = nullptr;
  ScreenCursorSet(0, 0);
  ScreenWrite("Z", 0);
  ScreenFill(3, 1, 3);
  int column = -1;
  ScreenCursorGet(&column, nullptr);
  // The buffer is put back before the checks, so the record is whole again for teardown. The
  // position stayed at 0, so the write did not even advance it.
  s_->attrs = attrs;
  EXPECT_EQ(column, 0);
  EXPECT_EQ(Char(0, 0), ' ');
  EXPECT_FALSE(Shows(0, 0, kRed));
}

TEST_F(CharScreen, TheInformationRecordAndTheOperationsTable) {
  ScreenInfoRecord whole{};
  // The columns field is also an input: 1 asks for the whole screen's width, while the zeroed
  // record further down gets the area's.
  whole.columns = 1;
  EXPECT_EQ(ScreenInfo(&whole), 24);
  EXPECT_EQ(int(whole.columns), int(s_->columns));
  EXPECT_EQ(int(whole.rows), s_->lines + s_->area->firstRow);
  EXPECT_EQ(int(whole.one1), 1);
  EXPECT_EQ(int(whole.zero1), 0);
  EXPECT_EQ(int(whole.one2), 1);
  EXPECT_EQ(int(whole.pixelsPerInchX), 96);
  EXPECT_EQ(int(whole.kind), 37);
  EXPECT_EQ(int(whole.one3), 1);
  EXPECT_EQ(int(whole.zero2), 0);
  ScreenInfoRecord area{};
  ScreenInfo(&area);
  EXPECT_EQ(int(area.columns), int(s_->area->columns));

  const ScreenOperations* t = ScreenOperationsTable();
  EXPECT_EQ(t->open, &ScreenOpen);
  EXPECT_EQ(t->cursorSet, &ScreenCursorSet);
  EXPECT_EQ(t->cursorSetAgain, &ScreenCursorSet);
  EXPECT_EQ(t->write, &ScreenWrite);
  EXPECT_EQ(t->scroll, &ScreenScroll);
  EXPECT_EQ(t->fillAll, &ScreenFillAll);
  EXPECT_EQ(t->none4(), 1);
  EXPECT_EQ(t->none5(), 1);
  EXPECT_EQ(t->none22(), 0);
  EXPECT_EQ(t->identity(1234), 1234);
  int16_t least = 0;
  t->min(7, 3, &least);
  EXPECT_EQ(least, 3);
  // The smaller value is second in the first call and first in this one, so returning a fixed
  // argument would fail one of them.
  t->min(7, 30, &least);
  EXPECT_EQ(least, 7);
}

}  // namespace
