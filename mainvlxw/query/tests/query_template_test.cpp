// The range templates in the started program: how a range is cut into its
// nine regions, the records each kind builds, the look every cell of a
// dressed range gets, bands, currencies and frames, undo, the refusals, and
// the macro command end to end.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <win/user.h>

#include "attrstore.h"
#include "currency.h"
#include "error.h"
#include "fonttable.h"
#include "macro.h"
#include "command.h"
#include "pointermove.h"
#include "query_fixture.h"
#include "rangeframe.h"
#include "rangelayout.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "sheetedit.h"
#include "shell.h"
#include "undo.h"
#include "view.h"

namespace {

using Bytes = std::vector<int>;

Bytes BytesOf(const StyleRecord& r) { return Bytes(r.b, r.b + sizeof r.b); }

// The regions present, as a list of their numbers.
std::vector<int> Present(const TemplateRegionSet& set) {
  std::vector<int> out;
  for (int r = 0; r < kTemplateRegions; ++r)
    if (set.regions[r].present) out.push_back(r);
  return out;
}

std::string CornersOf(const TemplateRegionEntry& e) {
  const CellAddr s = e.range.start, t = e.range.end;
  return std::to_string(CellAddrColumn(s)) + "," + std::to_string(CellAddrRow(s)) + "," +
         std::to_string(CellAddrSheet(s)) + ".." + std::to_string(CellAddrColumn(t)) + "," +
         std::to_string(CellAddrRow(t)) + "," + std::to_string(CellAddrSheet(t));
}


// What a cell of a range dressed in a kind looks like, worked out from the
// tables by the cell's place: its row and column class pick the region, the
// middle rows of kinds 1 and 2 take their bands, and the currency kinds put
// the currency on the totals row and on the first middle row.
struct Look {
  StyleRecord style;
  const uint8_t* font;
  uint32_t format;
};

Look Expected(int kind, const RangeBounds& b, unsigned row, unsigned column, uint32_t plainFormat) {
  const int rowClass = row == b.startRow ? 0 : row == b.endRow ? 2 : 1;
  const int columnClass = column == b.startColumn ? 0 : column == b.endColumn ? 2 : 1;
  const int region = rowClass * 3 + columnClass;
  Look look{TemplateStyleFromEntry(TemplateStyleTable[kind][region], columnClass == 0),
            TemplateFontTable[kind][region], plainFormat};
  const uint8_t currency = uint8_t(CurrencyDefaultIndex());
  const bool currencyKind = kind == 5 || kind == 10 || kind == 12 || kind == 13;
  if (currencyKind && (region == 7 || region == 8)) {
    look.format = 32;
    look.style.b[12] = currency;
  }
  if (rowClass == 1) {
    const unsigned k = row - (b.startRow + 1u);
    if ((kind == 1 && k % 2 == 1) || (kind == 2 && k % 4 >= 2))
      look.style = TemplateStyleFromEntry(TemplateBandTable[kind - 1][columnClass], columnClass == 0);
    if ((kind == 10 || kind == 12 || kind == 13) && k == 0 && columnClass != 0) {
      look.format = 32;
      look.style.b[12] = currency;
    }
  }
  return look;
}

uint32_t FormatOf(CellAddr a) { return CellAttrWordResolved(a) & 0x7F; }

// Every cell of the range against its expected look.
void CheckDressed(int kind, const RangeDesc& range, uint32_t plainFormat) {
  const RangeBounds b = RangeBoundsOrdered(range);
  for (unsigned s = b.startSheet; s <= b.endSheet; ++s)
    for (unsigned row = b.startRow; row <= b.endRow; ++row)
      for (unsigned column = b.startColumn; column <= b.endColumn; ++column) {
        SCOPED_TRACE("sheet " + std::to_string(s) + " row " + std::to_string(row) + " column " +
                     std::to_string(column));
        const CellAddr a = MakeCellAddr(column, s, row);
        const Look want = Expected(kind, b, row, column, plainFormat);
        const StyleRecord* style = nullptr;
        const FontDescription* font = nullptr;
        uint32_t word = 0;
        CellStyleAndFont(a, 1, &word, &style, &font, nullptr);
        ASSERT_NE(style, nullptr);
        ASSERT_NE(font, nullptr);
        Bytes got = BytesOf(*style), wantBytes = BytesOf(want.style);
        // The font id is the font step's; the rest of the first word is the
        // template's.
        got[0] = 0;
        got[1] &= 0xF0;
        EXPECT_EQ(got, wantBytes);
        EXPECT_EQ(int(font->size), want.font[0] | (want.font[1] << 8));
        EXPECT_EQ(int(font->pitchFamily), int(want.font[2]));
        EXPECT_EQ(int(font->style & (kFontBold | kFontItalic)), int(want.font[3]));
        EXPECT_EQ(int(font->underlineStyle), int(want.font[4])) << "the text colour";
        EXPECT_EQ(int(font->underline & 1), 1) << "the description carries its colour";
        EXPECT_EQ(std::string(font->face), TemplateFaceName(want.font[2]));
        EXPECT_EQ(FormatOf(a), want.format);
      }
}

class Templates : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    SelectionListClear();
    plainFormat_ = FormatOf(Cell(30, 60));
  }
  // A frame request over a range of sheet 0.
  static RangeFrameObjectRequest FrameOf(const RangeDesc& r) {
    RangeFrameObjectRequest q{};
    q.start = r.start;
    q.end = r.end;
    return q;
  }
  uint32_t plainFormat_ = 0;
};

TEST_F(Templates, StyleRecordsTakeTheEntryWordsAtTheirBits) {
  struct Case {
    int kind, region;
    Bytes want;
  } cases[] = {
      // Colours, both marked set, with the left column's alignment; the
      // line fields from E1 to E3.
      {0, 0, {0x00, 0x00, 0xff, 0x5f, 0x0b, 0x04, 0x00, 0x04, 0x20, 0x00, 0x03, 0x03, 0, 0}},
      {7, 0, {0x00, 0x00, 0xff, 0x0f, 0x0b, 0x04, 0x80, 0x31, 0x00, 0x0c, 0x01, 0x00, 0, 0}},
      // E1 bits 6-8 into the first word's top bits; a right-hand region.
      {13, 7, {0x00, 0x40, 0xff, 0x0f, 0x0b, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, 1, {0x00, 0x20, 0xff, 0x0f, 0x0b, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " region " + std::to_string(c.region));
    EXPECT_EQ(BytesOf(TemplateStyleFromEntry(TemplateStyleTable[c.kind][c.region], c.region % 3 == 0)), c.want);
  }
}

TEST_F(Templates, RecordsCarryTheFontsFormatsAndBands) {
  StyleRecord styles[kTemplateRegions];
  FontDescription fonts[kTemplateRegions];
  uint32_t formats[kTemplateRegions];
  const int currency = CurrencyDefaultIndex();
  ASSERT_GE(currency, 1);
  // Kind 10: sans serif faces, the title 18 points bold, the totals row in
  // the currency.
  TemplateRecordsBuild(10, 1, kTemplateRegions, styles, fonts, formats);
  EXPECT_EQ(int(fonts[0].size), 18);
  EXPECT_EQ(int(fonts[0].secondSize), 18);
  EXPECT_EQ(int(fonts[0].style), 1);
  EXPECT_EQ(int(fonts[3].style), 2);
  EXPECT_EQ(int(fonts[4].style), 0);
  EXPECT_EQ(int(fonts[0].pitchFamily), 0x20);
  EXPECT_EQ(int(fonts[0].charSet), 1);
  EXPECT_EQ(int(fonts[0].faceClass), 0);
  const char* sans = TextById(FontTechnology() % 2 ? 3444 : 3447);
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(std::string(fonts[0].face), sans);
  for (int r = 0; r < kTemplateRegions; ++r) {
    SCOPED_TRACE(r);
    const bool totals = r == 7 || r == 8;
    EXPECT_EQ(formats[r], totals ? 32u : 0u);
    EXPECT_EQ(int(styles[r].b[12]), totals ? currency : 0);
  }
  // Kind 0: serif faces, no formats.
  TemplateRecordsBuild(0, 1, kTemplateRegions, styles, fonts, formats);
  EXPECT_EQ(int(fonts[4].faceClass), 1);
  const char* serif = TextById(FontTechnology() % 2 ? 3445 : 3448);
  ASSERT_NE(serif, nullptr);
  EXPECT_EQ(std::string(fonts[4].face), serif);
  for (uint32_t f : formats) EXPECT_EQ(f, 0u);
  // Bands: kind 1's own, every other kind kind 2's; left, interior, right.
  StyleRecord bands[kTemplateBands];
  TemplateRecordsBuild(1, 0, kTemplateBands, bands, nullptr, nullptr);
  EXPECT_EQ(BytesOf(bands[0]), BytesOf(TemplateStyleFromEntry(TemplateBandTable[0][0], true)));
  EXPECT_EQ(int(bands[1].b[5]), 8);
  TemplateRecordsBuild(7, 0, kTemplateBands, bands, nullptr, nullptr);
  EXPECT_EQ(BytesOf(bands[2]), BytesOf(TemplateStyleFromEntry(TemplateBandTable[1][2], false)));
}

TEST_F(Templates, RangesSplitIntoTheirRegions) {
  struct Case {
    const char* what;
    RangeDesc range;
    std::vector<int> present;
  } cases[] = {
      {"one cell", Range(1, 1, 1, 1), {0}},
      {"one row of two", Range(1, 1, 2, 1), {0, 2}},
      {"one row of five", Range(1, 1, 5, 1), {0, 1, 2}},
      {"one column of two", Range(1, 1, 1, 2), {0, 6}},
      {"one column of four", Range(1, 1, 1, 4), {0, 3, 6}},
      {"two by two", Range(1, 1, 2, 2), {0, 2, 6, 8}},
      {"two columns, three rows", Range(1, 1, 2, 3), {0, 2, 3, 5, 6, 8}},
      {"two rows, four columns", Range(1, 1, 4, 2), {0, 1, 2, 6, 7, 8}},
      {"large", Range(1, 1, 7, 9), {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"corners given the other way round", Range(7, 9, 1, 1), {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateRegionSet set;
    TemplateRegionsSplit(&c.range, &set);
    EXPECT_EQ(Present(set), c.present);
  }
  TemplateRegionSet set;
  const RangeDesc large = Range(7, 9, 1, 1);
  TemplateRegionsSplit(&large, &set);
  EXPECT_EQ(CornersOf(set.regions[0]), "1,1,0..1,1,0");
  EXPECT_EQ(CornersOf(set.regions[1]), "2,1,0..6,1,0");
  EXPECT_EQ(CornersOf(set.regions[4]), "2,2,0..6,8,0");
  EXPECT_EQ(CornersOf(set.regions[5]), "7,2,0..7,8,0");
  EXPECT_EQ(CornersOf(set.regions[8]), "7,9,0..7,9,0");
  // Over three sheets every region spans all of them.
  RangeDesc deep;
  MakeRangeDesc(&deep, Cell(1, 1, 0), Cell(3, 3, 2));
  TemplateRegionsSplit(&deep, &set);
  EXPECT_EQ(CornersOf(set.regions[0]), "1,1,0..1,1,2");
  EXPECT_EQ(CornersOf(set.regions[4]), "2,2,0..2,2,2");
  EXPECT_EQ(CornersOf(set.regions[7]), "2,3,0..2,3,2");
}

TEST_F(Templates, EveryKindDressesEveryShape) {
  const RangeDesc shapes[] = {
      Range(1, 1, 1, 1),   // one cell
      Range(1, 1, 4, 1),   // one row
      Range(1, 1, 1, 4),   // one column
      Range(1, 1, 2, 2),   // two by two
      Range(1, 1, 6, 9),   // large: nine rows, six columns
  };
  // Each on cells of its own: a template leaves the number formats of the
  // cells outside its currency regions as they were.
  unsigned rowBase = 0;
  for (int kind = 0; kind < kTemplateKinds; ++kind)
    for (const RangeDesc& shape : shapes) {
      const RangeDesc at = Range(CellAddrColumn(shape.start), CellAddrRow(shape.start) + rowBase,
                                 CellAddrColumn(shape.end), CellAddrRow(shape.end) + rowBase);
      rowBase += 12;
      SCOPED_TRACE("kind " + std::to_string(kind) + " " + CornersOf({1, at}));
      ASSERT_EQ(RangeTemplateApplyOne(&at, 11), 0);   // another look first, then the kind over it
      ASSERT_EQ(RangeTemplateApplyOne(&at, kind), 0);
      ASSERT_NO_FATAL_FAILURE(CheckDressed(kind, at, plainFormat_));
    }
}

TEST_F(Templates, BandsFallOnTheRowsOfTheirKind) {
  // The rows (of the range, from 1) that carry the band look in the left
  // column.
  struct Case {
    int kind;
    unsigned rows;
    std::vector<unsigned> banded;
  } cases[] = {
      {1, 6, {3, 5}}, {1, 5, {3}}, {2, 8, {4, 5}}, {2, 9, {4, 5, 8}}, {1, 2, {}}, {2, 4, {}}, {2, 5, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.rows) + " rows");
    const RangeDesc r = Range(2, 0, 4, c.rows - 1);
    ASSERT_EQ(RangeTemplateApplyOne(&r, c.kind), 0);
    const Bytes band = BytesOf(TemplateStyleFromEntry(TemplateBandTable[c.kind - 1][0], true));
    std::vector<unsigned> got;
    for (unsigned row = 1; row + 1 < c.rows; ++row) {
      StyleRecord s;
      CellStyleRecordGet(0, row, 2, &s);
      Bytes b = BytesOf(s);
      b[0] = 0;
      b[1] &= 0xF0;
      if (b == band) got.push_back(row + 1);
    }
    EXPECT_EQ(got, c.banded);
  }
}

TEST_F(Templates, ThreeDimensionalRangesGetTheLayoutOnEverySheet) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  RangeDesc deep;
  MakeRangeDesc(&deep, Cell(1, 1, 0), Cell(4, 5, 2));
  ASSERT_EQ(RangeTemplateApplyOne(&deep, 12), 0);
  ASSERT_NO_FATAL_FAILURE(CheckDressed(12, deep, plainFormat_));
}

TEST_F(Templates, FramedKindsFrameTheRangeAndOthersTakeTheFrameAway) {
  const RangeDesc r = Range(1, 1, 4, 6);
  struct Case {
    int kind;
    int colour, style, count;
  } cases[] = {
      {3, 95, 13, 1}, {4, 174, 14, 1}, {5, 118, 12, 1}, {6, 18, 4, 1}, {9, 255, 1, 1}, {0, 255, 0, 0},
      {4, 174, 14, 1}, {10, 255, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    ASSERT_EQ(RangeTemplateApplyOne(&r, c.kind), 0);
    RangeFrameObjectRequest q = FrameOf(r);
    EXPECT_EQ(RangeFrameObjectGet(&q, kFrameAttrStyle), 0);
    EXPECT_EQ(int(q.colour), c.colour);
    EXPECT_EQ(int(q.style), c.style);
    EXPECT_EQ(int(q.count), c.count) << "one frame, replaced by the next framed kind";
    int frames = 0;
    for (DrawObject* o = SheetDisplayRecord(0)->objects; o != nullptr; o = o->next) frames += o->kind == kDrawRangeFrame;
    EXPECT_EQ(frames, c.count);
  }
  // A frame inside the range goes too; one around it stays.
  const RangeDesc inner = Range(2, 2, 3, 3), outer = Range(0, 0, 6, 8);
  RangeFrameObjectRequest q = FrameOf(inner);
  q.colour = 5;
  q.style = 2;
  ASSERT_EQ(RangeFrameObjectSet(&q), 0);
  q = FrameOf(outer);
  q.colour = 5;
  q.style = 2;
  ASSERT_EQ(RangeFrameObjectSet(&q), 0);
  ASSERT_EQ(RangeTemplateApplyOne(&r, 7), 0);
  q = FrameOf(inner);
  RangeFrameObjectGet(&q, kFrameAttrStyle);
  EXPECT_EQ(int(q.count), 0);
  q = FrameOf(outer);
  RangeFrameObjectGet(&q, kFrameAttrStyle);
  EXPECT_EQ(int(q.count), 1);
}

TEST_F(Templates, OneUndoPutsTheRangeBack) {
  const RangeDesc r = Range(1, 1, 5, 7);
  // The range wears another kind and some numbers before.
  ASSERT_EQ(RangeTemplateApplyOne(&r, 7), 0);
  PutNumber(Cell(2, 3), 1234);
  std::vector<uint32_t> words;
  std::vector<Bytes> styles;
  auto snapshot = [&](std::vector<uint32_t>* w, std::vector<Bytes>* s) {
    for (unsigned row = 1; row <= 7; ++row)
      for (unsigned column = 1; column <= 5; ++column) {
        StyleRecord rec;
        CellStyleRecordGet(0, row, column, &rec);
        s->push_back(BytesOf(rec));
        w->push_back(CellAttrWordResolved(Cell(column, row)) & 0x7F);
      }
  };
  snapshot(&words, &styles);
  UndoBeginCommand();
  ASSERT_EQ(RangeTemplateApplyOne(&r, 5), 0);
  RangeFrameObjectRequest q = FrameOf(r);
  RangeFrameObjectGet(&q, kFrameAttrStyle);
  ASSERT_EQ(int(q.count), 1);
  ASSERT_NE(FormatOf(Cell(3, 7)), words.back()) << "the totals row took the currency";
  EXPECT_EQ(UndoPerform(), 0);
  std::vector<uint32_t> wordsAfter;
  std::vector<Bytes> stylesAfter;
  snapshot(&wordsAfter, &stylesAfter);
  EXPECT_EQ(stylesAfter, styles);
  EXPECT_EQ(wordsAfter, words);
}

TEST_F(Templates, WithoutARangeTheSelectionOrTheCellPointerIsDressed) {
  const RangeDesc a = Range(1, 1, 3, 3), b = Range(6, 2, 8, 5);
  ASSERT_EQ(SelectionRangeAdd(&a), 1);
  ASSERT_EQ(SelectionRangeAdd(&b), 1);
  uint16_t cursor = 0;
  RangeDesc seen;
  int ranges = 0;
  for (int start = 1; SelectionRangeNext(start, &cursor, &seen); start = 0) ++ranges;
  ASSERT_EQ(ranges, 2);
  ASSERT_EQ(RangeTemplateApply(nullptr, 8), 0);
  ASSERT_NO_FATAL_FAILURE(CheckDressed(8, a, plainFormat_));
  ASSERT_NO_FATAL_FAILURE(CheckDressed(8, b, plainFormat_));
  SelectionListClear();
  ASSERT_EQ(CellPointerGoTo(Cell(10, 12)), 0);
  ASSERT_EQ(RangeTemplateApply(nullptr, 2), 0);
  ASSERT_NO_FATAL_FAILURE(CheckDressed(2, Range(10, 12, 10, 12), plainFormat_));
}

TEST_F(Templates, TheMacroCommandDressesItsRangeAndRefusesBadKinds) {
  ASSERT_EQ(RunMacro("{RANGE-TEMPLATE 13;B2..E7}"), 0);
  ASSERT_NO_FATAL_FAILURE(CheckDressed(13, Range(1, 1, 4, 6), plainFormat_));
  // Refused before anything changes.
  const RangeDesc r = Range(7, 1, 9, 4);
  for (const char* text : {"{RANGE-TEMPLATE 14;H2..J5}", "{RANGE-TEMPLATE -1;H2..J5}"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(RunMacro(text), kMsgTemplateKind);
    StyleRecord s;
    CellStyleRecordGet(0, 1, 7, &s);
    EXPECT_EQ(BytesOf(s), BytesOf(StyleRecord{}));
  }
  // Direct calls with a kind or range that is no such thing.
  EXPECT_EQ(RangeTemplateApply(&r, 14), kMsgTemplateKind);
  EXPECT_EQ(RangeTemplateApply(&r, -1), kMsgTemplateKind);
  RangeDesc none{};
  none.start = none.end = 0xFFFFFFFFu;
  EXPECT_EQ(RangeTemplateApply(&none, 3), kMsgRangeExpected);
  // Without a range the cell pointer's cell.
  ASSERT_EQ(CellPointerGoTo(Cell(12, 20)), 0);
  ASSERT_EQ(RunMacro("{RANGE-TEMPLATE 4}"), 0);
  ASSERT_NO_FATAL_FAILURE(CheckDressed(4, Range(12, 20, 12, 20), plainFormat_));
}

TEST_F(Templates, ADressedRangeIsDrawn) {
  const char* rows[] = {"Region", "North", "South", "East", "West", "Total"};
  for (unsigned r = 0; r < 6; ++r) {
    PutLabel(Cell(1, 1 + r), rows[r]);
    for (unsigned c = 0; c < 3; ++c) {
      if (r == 0) {
        PutLabel(Cell(2 + c, 1), ("Q" + std::to_string(c + 1)).c_str());
      } else {
        PutNumber(Cell(2 + c, 1 + r), 100 * (r + c));
      }
    }
  }
  ASSERT_EQ(RunMacro("{RANGE-TEMPLATE 9;B2..E7}"), 0);
  ASSERT_EQ(RunMacro("{RANGE-TEMPLATE 10;B10..E15}"), 0);
  UserFlushPaint();
  const std::string picture = std::string(VLX_TEST_TMP) + "/templates_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, picture.c_str())) << picture;
  if (std::getenv("TEMPLATE_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

}  // namespace
