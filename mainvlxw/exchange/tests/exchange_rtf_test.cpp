// The RTF clipboard format in the started program: the document a range
// becomes, its tables of fonts, colours and styles, its cells' texts and
// formatting, its growth and its failures, and Edit > Copy.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "attrstore.h"
#include "cellwrite.h"
#include "devops.h"
#include "exchange_fixture.h"
#include "fmtrange.h"
#include "fonttable.h"
#include "mbcs.h"
#include "pointermove.h"
#include "rtfwriter.h"
#include "sheetedit.h"
#include "shell.h"
#include "styledefine.h"
#include "valstack.h"
#include "view.h"

namespace {

// Adds nothing to ExchangeProgram; it gives the tests below a group name of their own. Most of
// them render a range through RtfRender directly and search the resulting text, and one sends the
// menu command and compares the clipboard with such a rendering.
class Rtf : public ExchangeProgram {};

// Whether every group of the document is closed, and none early.
bool GroupsBalanced(const std::string& doc) {
  int depth = 0;
  for (size_t i = 0; i < doc.size(); ++i) {
    // Skipping a single character is enough: the remaining letters of a word such as \trowd and
    // the hex digits of \'e9 are never braces. So {a\}} goes to depth 1, passes over the escaped
    // brace and ends at 0.
    if (doc[i] == '\\') ++i;  // an escaped character or a control word's first letter
    else if (doc[i] == '{') ++depth;
    else if (doc[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// The document of a range; the answer in *result.
std::string Rendered(const RangeDesc& range, int* result = nullptr) {
  MemoryOps ops;
  MemoryOpsPlain(&ops);
  RenderContext c{&range, &ops, nullptr, 0, 0};
  const int e = RtfRender(&c, 0);
  // A caller that passes result judges the answer itself; without one, any answer but 0 fails the
  // test here.
  if (result) {
    *result = e;
  } else {
    EXPECT_EQ(e, 0);
  }
  std::string out;
  if (c.produced) {
    const char* p = static_cast<const char*>(GlobalLock(c.produced));
    // The copy stops at the first NUL, so the size comparison below fails for a NUL inside the
    // text as well as for spare bytes after it.
    out = p;
    // The block holds the text and its NUL, no more.
    EXPECT_EQ(GlobalSize(c.produced), out.size() + 1);
    GlobalUnlock(c.produced);
    GlobalFree(c.produced);
  }
  // The finished block was handed over in produced and has been freed above, so the memory
  // operations must no longer hold one; otherwise it would have two owners.
  EXPECT_EQ(ops.handle, 0);
  EXPECT_TRUE(out.empty() || GroupsBalanced(out)) << out;
  return out;
}

// What follows the document's head: the sheets' tables (or the one cell).
std::string Body(const std::string& doc) {
  // The font, colour and style tables stand before this mark, so a search in the body cannot be
  // satisfied by them. The closing brace of the document stays in the answer. Without the mark the
  // answer is empty, and the searches made in it fail.
  const std::string mark = "\\widowctrl\\ftnbj ";
  const size_t at = doc.find(mark);
  return at == std::string::npos ? std::string() : doc.substr(at + mark.size());
}

// Counts matches that do not overlap, as the search goes on behind each one. The text sought must
// not be empty: it would be found at the same place forever.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A failed ASSERT returns from this helper only; the calling test is marked as failed but runs on.
void PutNumber(CellAddr a, long double v) { ASSERT_EQ(CellPutNumber(a, v), 0); }

// The colour table's index of a palette colour in the document.
int ColourIndex(const std::string& doc, int palette) {
  const size_t from = doc.find("{\\colortbl");
  const size_t to = doc.find('}', from);
  const COLORREF c = PaletteColorGet(palette);
  const std::string entry = "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) +
                            "\\blue" + std::to_string(GetBValue(c)) + ";";
  // The 10 skipped characters are {\colortbl itself, so the table starts with its first entry.
  const std::string table = doc.substr(from + 10, to - from - 10);
  const size_t at = table.find(entry);
  if (at == std::string::npos) return -1;
  // Each entry ends in a semicolon, so those in front of the match give its index: red in
  // \red0\green0\blue0;\red255\green255\blue255;\red255\green0\blue0; has two before it and is 2.
  // Of two palette colours with equal components, both get the first entry's index.
  return int(Count(table.substr(0, at), ";"));
}

StyleRecord NoStyle() { return StyleRecord{}; }

void ApplyStyle(const RangeDesc& r, const StyleRecord& set) {
  StyleRecord keep;
  std::memset(keep.b, 0, sizeof keep.b);
  ASSERT_EQ(RangeApplyStyleEx(&r, keep, set, 0), 0);
}

TEST_F(Rtf, TheDocumentOfASmallRangeByteForByte) {
  PutLabel(Cell(0, 0), "a");
  PutNumber(Cell(1, 0), 12);
  const std::string doc = Rendered(Range(Cell(0, 0), Cell(1, 0)));
  // The other tests mostly look for fragments; this comparison fixes the line ends, the spaces and
  // the order of all parts. Column edges add up from the left: 9 characters at 144 twips give
  // 1296, the second column ends at 2592. The label is aligned left, the number right.
  EXPECT_EQ(doc,
            "{\\rtf1\\ansi \\deff0{\\fonttbl{\\f0\\fnil Arial;}}\r\n"
            "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;}\r\n"
            "{\\stylesheet}\r\n"
            "\\widowctrl\\ftnbj \\sectd \\linex0\\endnhere "
            "\\trowd \\trgaph30\\trleft-30\\trrh294 \\cellx1296\\cellx2592"
            "\\pard \\intbl \\f0\\fs24\r\n"
            "\\ql \\cf0 a\\cell \r\n"
            "\\qr \\cf0 12\\cell \r\n"
            "\\pard \\intbl \\row \r\n"
            "\r\n"
            "}");
}

TEST_F(Rtf, CellTextsAreEscapedAndNumbersShownInTheirFormats) {
  struct Case {
    const char* what;
    void (*put)(CellAddr a);
    const char* text;
  } cases[] = {
      {"the control characters of RTF", [](CellAddr a) { PutLabel(a, "a{b}\\c"); }, "a\\{b\\}\\\\c"},
      {"Windows characters above 127", [](CellAddr a) {
         char own[32];
         // A cell keeps its text in the program's own character set, so the Windows bytes are
         // converted before they are stored. The expected \'e9 and \'80 show that rendering turns
         // them back into Windows codes.
         ASSERT_EQ(TextAnsiToMbcs("caf\xe9 \x80", own, sizeof own), 1);
         PutLabel(a, own);
       }, "caf\\'e9 \\'80"},
      {"a right-aligned label", [](CellAddr a) { ASSERT_EQ(CellPutLabel(a, "x", '"'), 0); }, "\\qr \\cf0 x"},
      {"a centred label", [](CellAddr a) { ASSERT_EQ(CellPutLabel(a, "x", '^'), 0); }, "\\qc \\cf0 x"},
      {"fixed with two places", [](CellAddr a) {
         PutNumber(a, 1234.5);
         const RangeDesc r = Range(a, a);
         // The mask 0x7F confines the change to the number format; 0x02 is fixed with two places,
         // so 1234.5 is shown as 1234.50.
         ASSERT_EQ(RangeChangeAttrsEx(&r, 0x7F, 0x02, 0), 0);
       }, "\\qr \\cf0 1234.50"},
      {"percent", [](CellAddr a) {
         PutNumber(a, 0.25);
         const RangeDesc r = Range(a, a);
         // 0x31 is percent with one place: 0.25 becomes 25.0%.
         ASSERT_EQ(RangeChangeAttrsEx(&r, 0x7F, 0x31, 0), 0);
       }, "25.0%"},
      {"a coloured negative in its own group", [](CellAddr a) {
         PutNumber(a, -3);
         const RangeDesc r = Range(a, a);
         // The mask also takes in bit 0x100, which colours negatives. Only the text is looked for
         // here; the group and its colour are checked in
         // ANegativeNumberInItsColourGetsItsOwnGroup.
         ASSERT_EQ(RangeChangeAttrsEx(&r, 0x17F, 0x100, 0), 0);
       }, "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CellAddr a = Cell(2, 3);
    // The cases share one cell, so its contents and then its attributes are reset before each put;
    // the percent format would otherwise still apply to the -3 of the case after it.
    ASSERT_EQ(CellErase(a), 0);
    const RangeDesc all = Range(a, a);
    ASSERT_EQ(RangeChangeAttrsEx(&all, 0xFFFFFFFFu, kAttrUnformatted, 0), 0);
    c.put(a);
    const std::string doc = Rendered(Range(a, a));
    EXPECT_NE(Body(doc).find(c.text), std::string::npos) << Body(doc);
  }
}

}  // namespace

namespace {

TEST_F(Rtf, SheetsRowsAndColumnsMakeTheTables) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  PutLabel(Cell(0, 0, 2), "last");
  // Three sheets: three tables, one page break between two.
  std::string doc = Rendered(Range(Cell(0, 0, 0), Cell(1, 1, 2)));
  EXPECT_EQ(Count(doc, "\\pard  \\page "), 2u);
  // Three sheets of two rows each: every row opens with its own \trowd and closes with its own
  // \row, which makes six of both.
  EXPECT_EQ(Count(doc, "\\trowd "), 6u);
  EXPECT_EQ(Count(doc, "\\pard \\intbl \\row "), 6u);
  EXPECT_NE(doc.find("last\\cell "), std::string::npos);
  // An empty range: every cell an empty right-aligned one.
  doc = Rendered(Range(Cell(4, 4), Cell(5, 5)));
  EXPECT_EQ(Count(doc, "\\qr \\cf0 \\cell "), 4u);
  EXPECT_EQ(Count(doc, "\\trowd "), 2u);
  // Ten columns of width 9 share the table at 144 twips a character, forty
  // at 31680 / 360 = 88.
  ASSERT_EQ(DefaultColWidthGet(), 9);
  doc = Rendered(Range(Cell(0, 0), Cell(9, 0)));
  EXPECT_NE(doc.find("\\cellx1296\\cellx2592\\cellx3888"), std::string::npos);
  EXPECT_NE(doc.find("\\cellx12960\\pard "), std::string::npos);
  // Forty columns of 9 are 360 characters; at 144 twips they would need 51840, more than the 31680
  // to be shared out. At 88 a character a column is 792 wide, and the second edge lies at 1584.
  doc = Rendered(Range(Cell(0, 0), Cell(39, 0)));
  EXPECT_NE(doc.find("\\cellx792\\cellx1584"), std::string::npos);
  // A hidden column has no edge and no cell.
  ASSERT_EQ(ColumnHide(1), 0);
  doc = Rendered(Range(Cell(0, 0), Cell(2, 0)));
  EXPECT_EQ(Count(doc, "\\cellx"), 2u);
  EXPECT_EQ(Count(doc, "\\cell "), 2u);
  // The hidden column adds no width either: the third column takes the edge at 2592 that the
  // second would have had.
  EXPECT_NE(doc.find("\\cellx1296\\cellx2592"), std::string::npos);
}

TEST_F(Rtf, TheOneCellDocumentHoldsOnlyTheCellsText) {
  PutLabel(Cell(0, 0), "only");
  const std::string doc = Rendered(Range(Cell(0, 0), Cell(0, 0)));
  EXPECT_EQ(doc.find("\\trowd"), std::string::npos);
  EXPECT_EQ(doc.find("\\cell"), std::string::npos);
  // The text follows the head directly, without the section words that a table has in front of it.
  EXPECT_EQ(Body(doc), "\\ql \\cf0 only}");
}

TEST_F(Rtf, ACellsFontColoursBordersShadingAndAlignment) {
  struct Case {
    const char* what;
    // In b[4] the pattern number starts at bit 2. The two bits below it are 1 in the cases that
    // give a background in b[3], and 2 in the one that gives a pattern colour in b[2]. Where a
    // pattern comes without a background of its own, the expected one is palette colour 15.
    void (*style)(StyleRecord* s);
    // The palette colours whose indexes the expected text names as %0, %1.
    int colours[2];
    // The indexes cannot be written out here, because a colour's place depends on the table of the
    // rendered document; the loop fills them in afterwards.
    const char* expect;
  } cases[] = {
      {"centred", [](StyleRecord* s) { s->b[5] = 3 << 2; }, {-1, -1}, "\\qc{\\f0 \\fs24 \\cf0 x\\cell }"},
      {"a bold built-in font", [](StyleRecord* s) { s->b[0] = 8; }, {-1, -1}, "{\\f8 \\fs24 \\b\\cf0 x\\cell }"},
      {"underlined", [](StyleRecord* s) { s->b[1] = 0x20; }, {-1, -1}, "{\\f0 \\fs24 \\ul\\cf0 x\\cell }"},
      {"double underlined", [](StyleRecord* s) { s->b[1] = 0x40; }, {-1, -1}, "\\uldb\\cf0 x"},
      {"a background colour", [](StyleRecord* s) { s->b[4] = 1, s->b[3] = 68; }, {68, -1},
       "\\clcbpat%0\\clshdng0\\cellx"},
      {"light horizontal lines", [](StyleRecord* s) { s->b[4] = 1 | (15 << 2), s->b[3] = 68; }, {68, -1},
       "\\clcbpat%0\\clbghoriz\\cellx"},
      {"dark horizontal lines", [](StyleRecord* s) { s->b[4] = 49 << 2; }, {15, -1}, "\\clcbpat%0\\clbgdkhor\\cellx"},
      {"dark crosses over a pattern colour", [](StyleRecord* s) { s->b[4] = 2 | (21 << 2), s->b[2] = 50; }, {50, 15},
       "\\clcfpat%0\\clcbpat%1\\clbgdkcross\\cellx"},
      {"a shading", [](StyleRecord* s) { s->b[4] = 25 << 2; }, {15, -1}, "\\clcbpat%0\\clshdng8750\\cellx"},
      {"a double left line", [](StyleRecord* s) { s->b[11] = 2; }, {-1, -1}, "\\clbrdrl\\brdrdb\\brdrw15 \\cellx"},
      {"a red top line", [](StyleRecord* s) { s->b[10] = 1, s->b[7] = 2 << 2; }, {129, -1},
       "\\clbrdrt\\brdrs\\brdrw15\\brdrcf%0 \\cellx"},
      {"a dotted bottom line", [](StyleRecord* s) { s->b[9] = 5 << 2; }, {-1, -1}, "\\clbrdrb\\brdrdot\\brdrw15 \\cellx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CellAddr a = Cell(3, 3);
    PutLabel(a, "x");
    StyleRecord s = NoStyle();
    c.style(&s);
    ApplyStyle(Range(a, a), s);
    // The range takes in a second column because a single cell is rendered without a table, and
    // the \cellx and border words would be missing.
    const std::string doc = Rendered(Range(a, Cell(4, 3)));
    std::string expect = c.expect;
    for (int k = 0; k < 2; ++k) {
      const std::string mark = "%" + std::to_string(k);
      if (c.colours[k] < 0) continue;
      const size_t at = expect.find(mark);
      ASSERT_NE(at, std::string::npos);
      // A colour absent from the table yields -1, which goes into the expected text and makes the
      // search below fail.
      expect.replace(at, mark.size(), std::to_string(ColourIndex(doc, c.colours[k])));
    }
    EXPECT_NE(Body(doc).find(expect), std::string::npos) << expect << "\n" << Body(doc);
    const RangeDesc r = Range(a, a);
    // The next case styles the same cell, so this one's formatting has to go first.
    ASSERT_EQ(RangeChangeAttrsEx(&r, 0xFFFFFFFFu, kAttrUnformatted, 0), 0);
  }
}

TEST_F(Rtf, AFontOfTheTableWithItsOwnColourAndATextRange) {
  FontDescription f = *FontRecordById(0);
  f.style = kFontItalic;
  f.underline |= 1;
  f.underlineStyle = 124;
  const int id = FontFindOrAdd(&f, false);
  ASSERT_GE(id, 32);
  StyleRecord s = NoStyle();
  s.b[0] = uint8_t(id);
  // The font id is split over two bytes, low byte first. The high byte shares b[1] with the
  // underline bits 0x20 and 0x40, so it has to stay below them.
  s.b[1] = uint8_t(id >> 8);
  s.b[6] = 8;
  PutLabel(Cell(0, 0), "spread");
  ApplyStyle(Range(Cell(0, 0), Cell(1, 0)), s);
  const std::string doc = Rendered(Range(Cell(0, 0), Cell(2, 0)));
  const std::string face = FontRecordById(0)->face;
  EXPECT_NE(doc.find("{\\f" + std::to_string(id) + "\\fnil " + face + ";}"), std::string::npos) << doc;
  // The first cell of the text range opens the merge and the second continues it, each keeping its
  // own edge; the third column lies outside and has only an edge.
  EXPECT_NE(doc.find("\\clmgf\\cellx1296\\clmrg\\cellx2592\\cellx3888"), std::string::npos) << doc;
  EXPECT_NE(doc.find("{\\f" + std::to_string(id) + " \\fs24 \\i\\cf" + std::to_string(ColourIndex(doc, 124)) +
                     " spread\\cell }"),
            std::string::npos)
      << doc;
}

TEST_F(Rtf, ACellOfANamedStyleAndTheStylesheet) {
  StyleRecord s = NoStyle();
  s.b[0] = 8;
  PutLabel(Cell(0, 0), "a");
  ApplyStyle(Range(Cell(0, 0), Cell(0, 0)), s);
  // The definition also puts the cell it is taken from into the style: \s2 is expected for this
  // cell below, though only its neighbour is given the style number through the attribute word.
  ASSERT_EQ(NamedStyleDefine("Head", "The heading", 2, Cell(0, 0), 0), 0);
  char name[32];
  EXPECT_EQ(NamedStyleNameGet(2, name, sizeof name), 4);
  EXPECT_STREQ(name, "Head");
  EXPECT_EQ(NamedStyleNameGet(1, name, sizeof name), 0);
  PutLabel(Cell(1, 0), "b");
  const RangeDesc b1 = Range(Cell(1, 0), Cell(1, 0));
  ASSERT_EQ(RangeChangeAttrsEx(&b1, 0xFFFFFFFFu, (2u << kAttrStyleShift) | kAttrStyleSet | kAttrUnformatted, 0), 0);
  const std::string doc = Rendered(Range(Cell(0, 0), Cell(2, 0)));
  EXPECT_NE(doc.find("{\\stylesheet{\\s2 \\f8 \\fs24 \\b\\cf0 Head;}}\r\n"), std::string::npos) << doc;
  // The first named cell opens its paragraph in the style, the next one
  // keeps it (its text apart from the alignment's word); the empty cell
  // after them goes back to plain text.
  EXPECT_NE(Body(doc).find("\\pard\\plain \\s2 \\ql\\intbl \\f8 \\fs24 \\b\\cf0 a\\cell \r\n"
                           "\\ql b\\cell \r\n"
                           "\\pard\\plain\\f1 \\fs20 \\qr\\intbl  \\cf0 \\cell \r\n"),
            std::string::npos)
      << Body(doc);
}

// The stylesheet names the styles as the property service serves them, from
// the current format set, whatever the file's style block still keeps.
TEST_F(Rtf, TheStylesheetTakesItsNamesFromThePropertyService) {
  PutLabel(Cell(0, 0), "a");
  ASSERT_EQ(NamedStyleDefine("Head", "The heading", 2, Cell(0, 0), 0), 0);
  ASSERT_EQ(NamedStyleDefine("Sum", "Totals", 10, Cell(0, 0), 0), 0);
  char name[32];
  EXPECT_EQ(NamedStyleNameGet(10, name, sizeof name), 3);
  EXPECT_STREQ(name, "Sum") << "the ninth to sixteenth names are served too, not the descriptions";
  // The second argument counts styles from 0: 1 renames style 2, and the 9 used further down
  // empties the name of style 10.
  ASSERT_EQ(DisplayOptionSet("Title", 1, 136), 0);
  EXPECT_EQ(NamedStyleNameGet(2, name, sizeof name), 5);
  EXPECT_STREQ(name, "Title");
  // Style numbers run from 1 to 16; the numbers just outside answer 0, like a style without a
  // name.
  EXPECT_EQ(NamedStyleNameGet(0, name, sizeof name), 0);
  EXPECT_EQ(NamedStyleNameGet(17, name, sizeof name), 0);
  std::string doc = Rendered(Range(Cell(0, 0), Cell(1, 0)));
  const size_t sheet = doc.find("{\\stylesheet");
  ASSERT_NE(sheet, std::string::npos) << doc;
  // Cut at the double brace that closes the last style and the stylesheet together, so that text
  // elsewhere in the document cannot match.
  const std::string styles = doc.substr(sheet, doc.find("}}", sheet) + 2 - sheet);
  EXPECT_NE(styles.find(" Title;}"), std::string::npos) << styles;
  EXPECT_NE(styles.find("{\\s10 "), std::string::npos) << styles;
  EXPECT_NE(styles.find(" Sum;}"), std::string::npos) << styles;
  EXPECT_EQ(styles.find("Head"), std::string::npos) << "the file's block is not asked: " << styles;
  EXPECT_EQ(styles.find("heading"), std::string::npos) << styles;
  // Without a name in the format set a style is left out.
  ASSERT_EQ(DisplayOptionSet("", 9, 80), 0);
  doc = Rendered(Range(Cell(0, 0), Cell(1, 0)));
  EXPECT_NE(doc.find("{\\stylesheet{\\s2 "), std::string::npos) << doc;
  EXPECT_EQ(doc.find(" Sum;}"), std::string::npos) << doc;
}

TEST_F(Rtf, ASheetBackgroundShadesEveryCell) {
  SheetAttrRecord* r = SheetAttrRecordGet(0);
  const uint16_t saved = r->metrics[1];
  r->metrics[1] = 0x100 | 68;
  PutLabel(Cell(0, 0), "a");
  const std::string doc = Rendered(Range(Cell(0, 0), Cell(1, 0)));
  // The record belongs to the running program, so the old value is put back right after the
  // rendering, before any check on the text.
  r->metrics[1] = saved;
  const std::string back = std::to_string(ColourIndex(doc, 68));
  // Two matches for two cells: the empty one is shaded as well.
  EXPECT_EQ(Count(doc, "\\clcbpat" + back + "\\clshdng0\\cellx"), 2u) << doc;
  EXPECT_NE(Body(doc).find("\\ql{\\f0 \\fs24 \\cf0\\cb" + back + " a\\cell }"), std::string::npos) << doc;
}

TEST_F(Rtf, TheFontAndColourListsHoldTwoHundredAndFiftySixPlaces) {
  uint16_t list[256] = {};
  EXPECT_EQ(RtfTableIndex(list, 0), 0);
  // The list keeps each value plus one, so that 0 can mark a free place and the value 0 can still
  // be entered.
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(RtfTableIndex(list, 7), 1);
  EXPECT_EQ(RtfTableIndex(list, 0), 0);
  // Places 0 and 1 are taken by the values 0 and 7. The 254 values from 100 to 353 fill the rest:
  // 100 gets place 2, 353 gets 255.
  for (uint16_t v = 100; v < 354; ++v) EXPECT_EQ(RtfTableIndex(list, v), v - 98);
  // A full list refuses a new value with -1 but still finds those it holds, as the 7 below shows.
  EXPECT_EQ(RtfTableIndex(list, 999), -1);
  EXPECT_EQ(RtfTableIndex(list, 7), 1);
}

TEST_F(Rtf, TheOutputGrowsPastItsFirstBlock) {
  for (unsigned row = 0; row < 40; ++row)
    for (unsigned col = 0; col < 10; ++col) PutLabel(Cell(col, row), "cell");
  const std::string doc = Rendered(Range(Cell(0, 0), Cell(9, 39)));
  EXPECT_GT(doc.size(), 3u * 4096u);
  EXPECT_EQ(Count(doc, "\\pard \\intbl \\row "), 40u);
  // Each of the 400 texts directly followed by its cell end means that nothing was lost or doubled
  // where the block grew.
  EXPECT_EQ(Count(doc, "cell\\cell "), 400u);
  EXPECT_EQ(doc.back(), '}');
}

void* refusingAlloc(MemoryOps*, uint32_t) { return nullptr; }
void* refusingRealloc(MemoryOps* ops, uint32_t) {
  // As the plain operations do: a failed reallocation frees the block.
  ops->free(ops);
  return nullptr;
}

TEST_F(Rtf, MemoryThatRunsOutGivesItsAnswer) {
  PutLabel(Cell(0, 0), "a");
  // Forty texts of 40 characters, besides the words of their rows, make the output outgrow its
  // first block; a shorter range would never call the refusing reallocation.
  for (unsigned row = 0; row < 40; ++row) PutLabel(Cell(1, row), "a longer text that fills the first block");
  const RangeDesc range = Range(Cell(0, 0), Cell(1, 39));
  struct Case {
    const char* what;
    void* (*alloc)(MemoryOps*, uint32_t);
    void* (*realloc)(MemoryOps*, uint32_t);
    int expect;
  } cases[] = {
      {"no first block", refusingAlloc, nullptr, 9218},
      {"no growth", nullptr, refusingRealloc, 9546},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryOps ops;
    MemoryOpsPlain(&ops);
    // A null entry leaves the plain operation in place, so each case refuses just one kind of
    // request.
    if (c.alloc) ops.alloc = c.alloc;
    if (c.realloc) ops.realloc = c.realloc;
    RenderContext context{&range, &ops, nullptr, 0, 0};
    EXPECT_EQ(RtfRender(&context, 0), c.expect);
    // After a failure neither the context nor the memory operations may still hold a block: the
    // caller gets nothing to free and nothing leaks.
    EXPECT_EQ(context.produced, 0);
    EXPECT_EQ(ops.handle, 0);
  }
}

TEST_F(Rtf, EditCopyPutsTheDocumentOnTheClipboard) {
  PutLabel(Cell(0, 0), "left");
  PutLabel(Cell(1, 0), "right");
  const RangeDesc r = Range(Cell(0, 0), Cell(1, 0));
  SelectionListClear();
  ASSERT_TRUE(SelectionRangeAdd(&r));
  SendMessage(g_frameHandles.frame, WM_COMMAND, 1042, 0);
  RunJobs();
  // Windows gives the same number to every registration of this name, so the test reaches the
  // program's format without sharing a constant with it.
  const unsigned format = RegisterClipboardFormat("Rich Text Format");
  const std::string data = ClipData(format);
  ASSERT_FALSE(data.empty());
  const std::string doc = data.c_str();
  // c_str() ends the copy at the first NUL, so equal sizes mean that the clipboard block holds the
  // text and exactly one NUL.
  EXPECT_EQ(data.size(), doc.size() + 1);
  EXPECT_EQ(doc, Rendered(r));
  EXPECT_NE(doc.find("left\\cell "), std::string::npos);
  EXPECT_NE(doc.find("right\\cell "), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Rtf, ANegativeNumberInItsColourGetsItsOwnGroup) {
  PutNumber(Cell(0, 0), -3);
  PutNumber(Cell(1, 0), -4);
  const RangeDesc a1 = Range(Cell(0, 0), Cell(0, 0));
  // Only the first cell gets the colour bit. Its group ends with the cell, so the -4 beside it is
  // back at \cf0 without a group.
  ASSERT_EQ(RangeChangeAttrsEx(&a1, 0x17F, 0x100, 0), 0);
  const std::string doc = Rendered(Range(Cell(0, 0), Cell(1, 0)));
  const std::string red = std::to_string(ColourIndex(doc, 129));
  EXPECT_NE(Body(doc).find("\\qr{\\f0 \\fs24 \\cf" + red + " -3\\cell }\r\n\\qr \\cf0 -4\\cell \r\n"),
            std::string::npos)
      << Body(doc);
}

TEST_F(Rtf, EscapingStopsAt513CharactersAndNeverCutsAnEscape) {
  char out[600];
  const std::string braces(300, '{');
  // Each brace takes two characters, so 256 of the 300 fit into 512. The 513th place would hold
  // only half of the next escape and stays unused. The buffer of 600 is larger than the limit, so
  // it is the limit that stops the text.
  EXPECT_EQ(RtfEscapeText(braces.c_str(), out, sizeof out), 512);
  EXPECT_EQ(std::string(out).substr(508), "\\{\\{");
  const std::string high = std::string(510, 'a') + "\xe9";
  // The escape \'e9 needs four characters, and 510 + 4 would exceed 513, so it is left out whole.
  EXPECT_EQ(RtfEscapeText(high.c_str(), out, sizeof out), 510);
  // The parts are 1 + 2 + 1 + 2 + 2 + 1 + 4 = 13 characters, without the NUL.
  EXPECT_EQ(RtfEscapeText("a{b}\\c\xe9", out, sizeof out), 13);
  EXPECT_STREQ(out, "a\\{b\\}\\\\c\\'e9");
}

}  // namespace
