// The style attribute commands in the started program: what each keyword
// leaves in the cells' style records and fonts, over the target ranges,
// and what an argument out of range leaves (nothing).
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "attrstore.h"
#include "drawobj.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "command.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange_fixture.h"
#include "macro_cells.h"
#include "fmtfont.h"
#include "macro.h"
#include "pointermove.h"
#include "stylecmds.h"
#include "view.h"

namespace {

// Returns a copy, so a record read before a macro can be compared with one read after it. A failed
// lookup or a cell without a style gives a zeroed record, so a check for 0 bits also passes in
// those cases.
StyleRecord StyleOf(CellAddr a) {
  uint32_t word = 0;
  const StyleRecord* style = nullptr;
  const FontDescription* font = nullptr;
  uint16_t sizes[2] = {};
  StyleRecord out{};
  if (CellStyleAndFont(a, 1, &word, &style, &font, sizes) == 0 && style != nullptr) out = *style;
  return out;
}

// The font counterpart of StyleOf, with the same copy and the same zeroed result when there is no
// font.
FontDescription FontOf(CellAddr a) {
  uint32_t word = 0;
  const StyleRecord* style = nullptr;
  const FontDescription* font = nullptr;
  uint16_t sizes[2] = {};
  FontDescription out{};
  if (CellStyleAndFont(a, 1, &word, &style, &font, sizes) == 0 && font != nullptr) out = *font;
  return out;
}

// Joins two bytes with the low one first, for fields that cross a byte boundary. For example,
// bytes 0x00 and 0x60 give 0x6000, whose top three bits are 3. The byte after at must exist.
unsigned Word(const StyleRecord& s, int at) { return unsigned(s.b[at] | (s.b[at + 1] << 8)); }

using StyleCommands = ExchangeProgram;

TEST_F(StyleCommands, UnderliningCellsChangesTheirStyleNotTheirFont) {
  // Read from A1, while the later font is read from B2, so the comparison relies on both cells
  // starting with the same font.
  const FontDescription before = FontOf(Cell(0, 0));
  RunMacro("{STYLE-FONT-ATTRIBUTE 2;1;A1..B2;2}");
  // The underline sits in bits 13 to 15 of the first word. Storing the argument plus 1 keeps style
  // 0 distinct from the 0 that means no underline, as the last check of this test shows.
  EXPECT_EQ((Word(StyleOf(Cell(1, 1)), 0) >> 13) & 7, 3u) << "style argument 2, plus 1";
  const FontDescription after = FontOf(Cell(1, 1));
  EXPECT_EQ(after.style, before.style);
  EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
  RunMacro("{STYLE-FONT-ATTRIBUTE 2;0;A1..B2}");
  EXPECT_EQ((Word(StyleOf(Cell(1, 1)), 0) >> 13) & 7, 0u);
}

// The steps build on one another in C3: the font attributes and angles set by one macro are still
// there when the next one runs.
TEST_F(StyleCommands, FontSizeBoldAndOrientation) {
  RunMacro("{STYLE-FONT-SIZE 14;C3}");
  EXPECT_EQ(FontOf(Cell(2, 2)).size, 14);
  RunMacro("{STYLE-FONT-ATTRIBUTE 0;1;C3}");
  EXPECT_TRUE(FontOf(Cell(2, 2)).style & kFontBold);
  RunMacro("{STYLE-ORIENTATION 4;;C3}");
  // Font angles are in tenths of a degree, so 45 degrees is 450 and the 30 given further down is
  // 300.
  EXPECT_EQ(FontOf(Cell(2, 2)).escapement, 450) << "45 degrees without an angle";
  EXPECT_EQ(FontOf(Cell(2, 2)).orientation, 450);
  RunMacro("{STYLE-ORIENTATION 4;30;C3}");
  EXPECT_EQ(FontOf(Cell(2, 2)).escapement, 300);
  RunMacro("{STYLE-ORIENTATION 1;;C3}");
  EXPECT_EQ(FontOf(Cell(2, 2)).escapement, 0);
  RunMacro("{STYLE-ORIENTATION 2;;C3}");
  EXPECT_EQ(FontOf(Cell(2, 2)).escapement, 900);
  // Flag B of the horizontal alignment ends the rotation.
  RunMacro("{STYLE-ALIGN-HORIZONTAL 2;C3;;1}");
  // The cell stood at 900 from the step before, so 0 here comes from the alignment command.
  EXPECT_EQ(FontOf(Cell(2, 2)).escapement, 0);
  const StyleRecord s = StyleOf(Cell(2, 2));
  EXPECT_EQ((Word(s, 4) >> 10) & 7, 3u) << "7213 gives 3";
  EXPECT_TRUE(s.b[6] & 1);
}

TEST_F(StyleCommands, EdgeLinesAndOutlines) {
  // Line style and colour are left out, so the defaults apply: style 0, and colour 0 stored as 1.
  RunMacro("{STYLE-LINES 6;1;A1..B2}");
  for (CellAddr a : {Cell(0, 0), Cell(1, 1)}) {
    const StyleRecord s = StyleOf(a);
    EXPECT_EQ((Word(s, 6) >> 5) & 0x1F, 0u) << "bottom style 0";
    EXPECT_EQ((Word(s, 8) >> 10) & 0xF, 1u) << "bottom colour field 1";
    EXPECT_EQ(s.b[10] & 0xF, 1u) << "top colour";
    EXPECT_EQ(s.b[10] >> 4, 1u) << "right colour";
    EXPECT_EQ(s.b[11] & 0xF, 1u) << "left colour";
  }
  RunMacro("{STYLE-LINES 6;0;A1..B2}");
  const StyleRecord cleared = StyleOf(Cell(0, 0));
  // This byte holds the top colour in its low half and the right colour in its high half, so one
  // comparison covers both. Colours are stored plus 1, which leaves 0 free to mean no line.
  EXPECT_EQ(cleared.b[10], 0u);
  EXPECT_EQ(cleared.b[11] & 0xF, 0u);
  RunMacro("{STYLE-LINES 2;1;D4;3;5}");
  const StyleRecord right = StyleOf(Cell(3, 3));
  // The right edge's style takes bits 0 to 4 of this word and the left edge's takes bits 5 to 9.
  EXPECT_EQ(Word(right, 8) & 0x1F, 3u);
  EXPECT_EQ(right.b[10] >> 4, 6u) << "colour 5 plus 1";
  // The outline: only the outer sides of the range.
  RunMacro("{STYLE-LINES 0;1;F1..H3;2;0}");
  EXPECT_EQ((Word(StyleOf(Cell(5, 1)), 8) >> 5) & 0x1F, 2u) << "left edge of the first column";
  EXPECT_EQ(Word(StyleOf(Cell(7, 1)), 8) & 0x1F, 2u) << "right edge of the last column";
  EXPECT_EQ((Word(StyleOf(Cell(6, 0)), 6) >> 10) & 0x1F, 2u) << "top edge of the first row";
  EXPECT_EQ((Word(StyleOf(Cell(6, 2)), 6) >> 5) & 0x1F, 2u) << "bottom edge of the last row";
  // The mask 0x3FF spans both five-bit side styles, right and left, in one test.
  EXPECT_EQ(Word(StyleOf(Cell(6, 1)), 8) & 0x3FF, 0u) << "the middle cell has no side lines";
}

TEST_F(StyleCommands, ColoursPatternsAndAnArgumentOutOfRange) {
  RunMacro("{STYLE-BACKGROUND-COLOR 12;B2}");
  RunMacro("{STYLE-PATTERN 9;B2}");
  StyleRecord s = StyleOf(Cell(1, 1));
  EXPECT_EQ(s.b[2], 12u);
  EXPECT_TRUE(s.b[4] & 2);
  // The pattern has the upper six bits of a byte whose low two bits serve other uses, which limits
  // it to 0 to 63.
  EXPECT_EQ(s.b[4] >> 2, 9u);
  // The earlier 9 has to survive. In six bits 64 would wrap to 0, so storing it unchecked would
  // wipe the pattern.
  RunMacro("{STYLE-PATTERN 64;B2}");
  EXPECT_EQ(StyleOf(Cell(1, 1)).b[4] >> 2, 9u) << "a pattern above 63 changes nothing";
  // The four values differ, so an argument landing in the wrong field would be noticed. The fourth
  // goes to the font, the other three to the style record.
  RunMacro("{STYLE-COLORS 3;5;7;9;;B2}");
  s = StyleOf(Cell(1, 1));
  EXPECT_EQ(s.b[3], 3u);
  EXPECT_EQ(s.b[4] >> 2, 5u);
  EXPECT_EQ(s.b[2], 7u);
  EXPECT_EQ(FontOf(Cell(1, 1)).underlineStyle, 9u) << "the text colour's place";
  // The first four arguments are empty and the fifth sets the flag, which is read from the cell's
  // attribute word and not from its style.
  RunMacro("{STYLE-COLORS ;;;;1;B2}");
  EXPECT_TRUE(CellAttrWordResolved(Cell(1, 1)) & 0x100u) << "the attribute flag";
  RunMacro("{STYLE-FONT-SIZE 1000;B2}");
  EXPECT_NE(FontOf(Cell(1, 1)).size, 1000);
}

TEST_F(StyleCommands, FacesAndTheirDefaults) {
  RunMacro("{STYLE-FONT-ALL \"Nowhere Sans\";;;;;E5}");
  const FontDescription f = FontOf(Cell(4, 4));
  EXPECT_STREQ(f.face, "Nowhere Sans");
  EXPECT_EQ(f.charSet, 1u) << "a face the list lacks";
  EXPECT_EQ(f.pitchFamily, 0u);
  EXPECT_EQ(f.faceClass, 255u);
  RunMacro("{STYLE-FONT-FACE \"Roman Face\";E5;\"ROMAN\";\"ANSI\"}");
  EXPECT_EQ(FontOf(Cell(4, 4)).pitchFamily, 0x10u);
  EXPECT_EQ(FontOf(Cell(4, 4)).faceClass, 1u);
  EXPECT_EQ(FontOf(Cell(4, 4)).charSet, 0u);
  RunMacro("{STYLE-FONT-FACE \"\";E5}");
  EXPECT_STREQ(FontOf(Cell(4, 4)).face, "Roman Face") << "an empty face changes nothing";
  // Returns 0 for a face that is not installed; the two output pointers may be null when the
  // caller wants just that answer.
  EXPECT_EQ(FontFaceLookup("Nowhere Sans", nullptr, nullptr), 0);
  // An installed face brings its own character set and family.
  struct First {
    LOGFONT lf;
    bool got;
  } first{};
  HDC dc = GetDC(0);
  ASSERT_NE(dc, HDC(0));
  // With no face name, EnumFonts goes through the available typefaces. The callback copies the
  // first one, as the pointer is valid only during the call, and returns 0 to stop there.
  EnumFonts(dc, nullptr, [](const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) {
    auto* f = reinterpret_cast<First*>(data);
    f->lf = *lf;
    f->got = true;
    return 0;
  }, LPARAM(&first));
  // Released before the skip below, which leaves the test early.
  ReleaseDC(0, dc);
  if (!first.got) GTEST_SKIP() << "no installed font";
  uint8_t charSet = 0, family = 0;
  ASSERT_EQ(FontFaceLookup(first.lf.lfFaceName, &charSet, &family), 1);
  EXPECT_EQ(charSet, first.lf.lfCharSet);
  const std::string macro = std::string("{STYLE-FONT-ALL \"") + first.lf.lfFaceName + "\";;;;;E6}";
  RunMacro(macro.c_str());
  const FontDescription g = FontOf(Cell(4, 5));
  EXPECT_EQ(g.charSet, first.lf.lfCharSet);
  // Windows packs the pitch into the low bits and the family into the high four; the font
  // description keeps just the family.
  EXPECT_EQ(g.pitchFamily, uint8_t(first.lf.lfPitchAndFamily & 0xF0));
}

TEST_F(StyleCommands, ADrawnSelectionTakesTheChangeUnlessARangeIsNamed) {
  // The pointer's move leaves the objects: it goes first.
  ASSERT_EQ(CellPointerGoTo(Cell(0, 0)), 0);
  // The drawn selection is a precondition. Without it the first macro would colour A1, and the
  // test would fail for a reason that has nothing to do with the choice of target.
  ASSERT_NE(SelectedObject(), nullptr);
  ASSERT_EQ(DrawSelectionKind(0), 2);
  RunMacro("{STYLE-BACKGROUND-COLOR 12}");
  EXPECT_NE(StyleOf(Cell(0, 0)).b[2], 12u) << "the objects take it, not the cells";
  RunMacro("{STYLE-BACKGROUND-COLOR 12;A1}");
  EXPECT_EQ(StyleOf(Cell(0, 0)).b[2], 12u) << "a named range is formatted";
  CurrentDisplayRecordSet(nullptr);
}

TEST_F(StyleCommands, EveryRangeOfTheSelectionInTurn) {
  RangeDesc a = Range(Cell(0, 0), Cell(0, 0)), b = Range(Cell(2, 2), Cell(2, 3)), c = Range(Cell(4, 0), Cell(4, 0));
  // Three separate ranges: A1, C3..C4 and E1. The loop below reads C4, the second cell of its
  // range, and B2 serves as a cell outside them all.
  for (RangeDesc* r : {&a, &b, &c}) ASSERT_TRUE(SelectionRangeAdd(r));
  RunMacro("{STYLE-ALIGN-VERTICAL 0}");
  for (CellAddr at : {Cell(0, 0), Cell(2, 3), Cell(4, 0)}) EXPECT_EQ((Word(StyleOf(at), 4) >> 8) & 3, 2u);
  EXPECT_EQ((Word(StyleOf(Cell(1, 1)), 4) >> 8) & 3, 0u);
  SelectionListClear();
}

}  // namespace
