// The fonts of a worksheet file in the started program: a font added for a
// style and a changed font of the file's own eight come back when the saved
// file is opened again, at the numbers its styles use; a style copied into
// another file takes its added font along.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "celladdr.h"
#include "cellwrite.h"
#include "fileopen.h"
#include "filesave.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "hostgate.h"
#include "hs_engine.h"
#include "openfile.h"
#include "pathobj.h"
#include "rangedesc.h"
#include "view_fixture.h"

namespace {

class FileFonts : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
  }
  // A new file under the name, its id.
  static int16_t newFile(const char* name) {
    std::vector<int16_t> before;
    for (OpenFileRec* f = OpenFileList; f; f = f->next) before.push_back(f->id);
    if (FileNewAfter(name) != 0) return -1;
    for (OpenFileRec* f = OpenFileList; f; f = f->next)
      if (std::find(before.begin(), before.end(), f->id) == before.end()) return f->id;
    return -1;
  }
  static void closeFile(int16_t id) {
    const unsigned first = unsigned(FileFirstSheet(id));
    RangeDesc r{kRangeDescType, 0, MakeCellAddr(0, first, 0), MakeCellAddr(0, first, 0)};
    EXPECT_EQ(FileCloseRange(&r), 0);
  }
  static StyleTable* tableOf(int16_t id) {
    if (!FileGetFormatTable(id)) StyleTableAttach(id);
    return static_cast<StyleTable*>(FileGetFormatTable(id));
  }
  // The word of a cell styled with font n.
  static uint32_t styledWith(int16_t id, unsigned font) {
    StyleRecord r{};
    r.b[0] = uint8_t(font);
    r.b[1] = uint8_t(font >> 8);
    uint16_t style = 0;
    EXPECT_EQ(StyleFindOrAdd(tableOf(id), r, &style), 0);
    return 0x71u | (uint32_t(style) << kAttrStyleShift) | kAttrStyleSet;
  }
  static unsigned fontOfCell(int16_t id, CellAddr a) {
    const unsigned style = (CellAttrWordResolved(a) & kAttrStyleField) >> kAttrStyleShift;
    return StyleFontId(*StyleRecordById(tableOf(id), style));
  }
  static FontDescription face(const char* name, uint16_t size) {
    FontDescription r{};
    r.size = r.secondSize = size;
    r.style = kFontBold;
    r.underlineStyle = 255;
    std::strncpy(r.face, name, sizeof r.face - 1);
    return r;
  }
};

TEST_F(FileFonts, AnOpenedFileHasTheFontsItWasSavedWith) {
  // Names of eight characters at most, one per test process.
  const std::string stem = "FN" + std::to_string(getpid() % 100000);
  const std::string name = "C:\\" + stem + ".VW4";
  const std::string written = std::string(std::getenv("WINLAYER_HOME")) + "/" + stem + ".VW4";
  std::remove(written.c_str());
  const int16_t id = newFile(name.c_str());
  ASSERT_GE(id, 0);
  FormatSet* set = FileFormatSet(id);
  ASSERT_NE(set, nullptr);
  // Two added fonts; only the second one styles a cell.
  const FontDescription unused = face("Symbol", 9), added = face("Courier", 18);
  ASSERT_GE(FontFindOrAddIn(set, &unused, false), kFontFirstFree);
  const int n = FontFindOrAddIn(set, &added, false);
  ASSERT_GT(n, kFontFirstFree);
  FontDescription own = *FontRecordIn(set, 2);
  own.size = own.secondSize = 20;
  ASSERT_EQ(FontSetAt(set, 2, &own), 0);
  const unsigned sheet = unsigned(FileFirstSheet(id));
  const CellAddr a1 = MakeCellAddr(0, sheet, 0);
  ASSERT_EQ(CellPutLabel(a1, "big", '\''), 0);
  ASSERT_EQ(CellAttrSet(a1, styledWith(id, unsigned(n))), 0);
  ASSERT_EQ(FileSaveOne(id), 0);
  closeFile(id);

  ASSERT_EQ(FileProbeByName(name.c_str()), 0);
  ASSERT_EQ(FileOpenAfter(name.c_str(), ""), 0);
  FileOpenCurrentClose();
  PathObj opened{};
  ASSERT_EQ(PathFromText(&opened, name.c_str()), 0);
  int16_t back = -1;
  ASSERT_EQ(FileOpenIdByPath(&opened, &back), 1);
  FormatSet* reopened = FileFormatSet(back);
  ASSERT_NE(reopened, nullptr);
  const CellAddr first = MakeCellAddr(0, unsigned(FileFirstSheet(back)), 0);
  const unsigned font = fontOfCell(back, first);
  ASSERT_EQ(font, unsigned(n)) << "the cell's style keeps its font number";
  const FontDescription* got = FontRecordIn(reopened, int(font));
  ASSERT_NE(got, nullptr) << "the opened file's font table holds the added font";
  EXPECT_EQ(std::memcmp(got, &added, sizeof added), 0);
  ASSERT_NE(FontRecordIn(reopened, 2), nullptr);
  EXPECT_EQ(FontRecordIn(reopened, 2)->size, 20) << "the file's own font as it was changed";
  EXPECT_EQ(FontRecordIn(reopened, 2 + kFontBoldBit)->size, 20) << "with its variants";
  closeFile(back);
  std::remove(written.c_str());
}

TEST_F(FileFonts, AStyleCopiedIntoAnotherFileTakesItsAddedFontAlong) {
  const std::string name = "C:\\CF" + std::to_string(getpid() % 100000) + ".VW4";
  const int16_t from = 0;
  ASSERT_NE(FileFormatSet(from), nullptr);
  const FontDescription added = face("Courier", 22);
  const int n = FontFindOrAddIn(FileFormatSet(from), &added, false);
  ASSERT_GE(n, kFontFirstFree);
  const CellAddr source = MakeCellAddr(0, unsigned(FileFirstSheet(from)), 3);
  ASSERT_EQ(CellAttrSet(source, styledWith(from, unsigned(n))), 0);
  const int16_t to = newFile(name.c_str());
  ASSERT_GE(to, 0);
  ASSERT_NE(FileFormatSet(to), nullptr);
  // The target already has fonts of its own past 32.
  const FontDescription other = face("Symbol", 8);
  for (int i = 0; i < 3; ++i) {
    FontDescription o = other;
    o.size = uint16_t(o.size + i);
    ASSERT_GE(FontFindOrAddIn(FileFormatSet(to), &o, false), kFontFirstFree);
  }
  const CellAddr target = MakeCellAddr(1, unsigned(FileFirstSheet(to)), 1);
  ASSERT_EQ(CellAttrCopy(target, source, 1), 0);
  const unsigned font = fontOfCell(to, target);
  ASSERT_GE(font, unsigned(kFontFirstFree));
  const FontDescription* got = FontRecordIn(FileFormatSet(to), int(font));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::memcmp(got, &added, sizeof added), 0) << "font " << font << " of the target is the source's";
  closeFile(to);
}

// The add-ins' style services through the service gate: a word made for a
// style and a font, laid on a cell, and read back with its font.
TEST_F(FileFonts, TheStyleServicesMakeAWordAndReadItBackWithItsFont) {
  const int16_t file = 0;
  const unsigned sheet = unsigned(FileFirstSheet(file));
  const CellAddr b2 = MakeCellAddr(1, sheet, 1);
  RangeDesc range{kRangeDescType, 0, b2, b2};
  const FontDescription font = face("Courier", 26);
  StyleRecord style{};
  style.b[5] = 2 << 2;   // right-aligned
  uint32_t word = 0x05;
  ASSERT_EQ(HostCall(&HostServiceDirect, hs::kAttrMakeForStyle, &range, &word, &style, &font, uint16_t(0)), 0u);
  const unsigned n = StyleFontId(style);
  ASSERT_GE(n, unsigned(kFontFirstFree)) << "the font's number in the file's table";
  ASSERT_NE(word & kAttrStyleField, 0u);
  EXPECT_EQ(CellAttrWordResolved(b2) & kAttrStyleField, 0u) << "flag 0 only makes the word";
  ASSERT_EQ(HostCall(&HostServiceDirect, hs::kAttrMakeForStyle, &range, &word, &style, &font, uint16_t(3)), 0u);
  uint32_t got = 0;
  const StyleRecord* record = nullptr;
  const FontDescription* record2 = nullptr;
  uint16_t sizes[2] = {};
  ASSERT_EQ(HostCall(&HostServiceDirect, hs::kCellStyleAndFont, b2, 1, &got, &record, &record2, sizes), 0u);
  EXPECT_EQ(got & 0x7F, 0x05u);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->b[5], 2 << 2);
  ASSERT_NE(record2, nullptr);
  EXPECT_EQ(std::memcmp(record2, &font, sizeof font), 0);
  EXPECT_EQ(sizes[0], 14);
  EXPECT_EQ(sizes[1], 49);
  EXPECT_EQ(HostCall(&HostServiceDirect, hs::kAttrFontGet, int16_t(sheet), got), n);
  EXPECT_EQ(HostCall(&HostServiceDirect, hs::kAttrFontGet, int16_t(sheet), uint32_t(0x05)), 0u) << "no style";
}

// The queries of a selection's font read the fonts of the file's table:
// the face name when every cell shares it, bold and italic of an added font
// from its own flags, its height.
TEST_F(FileFonts, FontQueriesReadTheFileFonts) {
  const int16_t file = 0;
  FormatSet* set = FileFormatSet(file);
  ASSERT_NE(set, nullptr);
  FontDescription regular = face("Courier", 14);
  regular.style = 0;
  const FontDescription bold = face("Courier", 14);
  const int nBold = FontFindOrAddIn(set, &bold, false), nRegular = FontFindOrAddIn(set, &regular, false);
  ASSERT_GE(nBold, kFontFirstFree);
  ASSERT_GE(nRegular, kFontFirstFree);
  const unsigned sheet = unsigned(FileFirstSheet(file));
  const CellAddr a1 = MakeCellAddr(0, sheet, 0), a2 = MakeCellAddr(0, sheet, 1);
  ASSERT_EQ(CellAttrSet(a1, styledWith(file, unsigned(nBold))), 0);
  ASSERT_EQ(CellAttrSet(a2, styledWith(file, unsigned(nRegular))), 0);
  const StyleTable* t = tableOf(file);
  auto ask = [&](unsigned property, CellAddr last) {
    RangeDesc r{kRangeDescType, 0, a1, last};
    int16_t out = 99;
    EXPECT_EQ(AttrQueryRanges(uint32_t(property) << 16 | 0xA00, &out, &r, 1, t), 0);
    return out;
  };
  EXPECT_EQ(ask(801, a1), 1) << "the added font's own bold flag";
  EXPECT_EQ(ask(801, a2), 2) << "A1 bold, A2 not";
  EXPECT_EQ(ask(802, a2), 0);
  EXPECT_EQ(ask(529, a2), 14) << "one height";
  EXPECT_EQ(ask(806, a2), 2);
  char name[40] = "untouched";
  RangeDesc both{kRangeDescType, 0, a1, a2};
  ASSERT_EQ(AttrQueryRanges(65u << 16 | 0xA00, reinterpret_cast<int16_t*>(name), &both, 1, t), 0);
  EXPECT_STREQ(name, "Courier") << "the cells share one face though one is bold";
  const FontDescription other = face("Symbol", 14);
  ASSERT_EQ(CellAttrSet(a2, styledWith(file, unsigned(FontFindOrAddIn(set, &other, false)))), 0);
  std::strcpy(name, "untouched");
  ASSERT_EQ(AttrQueryRanges(65u << 16 | 0xA00, reinterpret_cast<int16_t*>(name), &both, 1, t), 0);
  EXPECT_STREQ(name, "untouched") << "two faces: nothing written";
}

}  // namespace

namespace {

// A font change through service 424: the size of every cell's font becomes
// 20, so the cells get a font of their own in the file's table, and their
// look keeps the rest of the font; bold alone on a built-in face keeps the
// face and turns its bold bit on.
TEST_F(FileFonts, AFontChangeGivesTheCellsTheChangedFont) {
  const int16_t file = 0;
  FormatSet* set = FileFormatSet(file);
  ASSERT_NE(set, nullptr);
  const unsigned sheet = unsigned(FileFirstSheet(file));
  const CellAddr a1 = MakeCellAddr(0, sheet, 0), b1 = MakeCellAddr(1, sheet, 0);
  ASSERT_EQ(CellAttrSet(a1, styledWith(file, 1)), 0);
  ASSERT_EQ(CellAttrSet(b1, styledWith(file, 1)), 0);
  RangeDesc range{kRangeDescType, 0, a1, b1};

  FontDescription keep, put{};
  std::memset(&keep, 0xFF, sizeof keep);
  keep.style = uint8_t(~kFontBold);
  put.style = kFontBold;
  ASSERT_EQ(HostCall(&HostServiceDirect, hs::kRangeApplyFontChange, &range, &keep, &put), 0u);
  const StyleTable* t = tableOf(file);
  EXPECT_EQ(StyleFontId(*StyleRecordById(t, (CellAttrWordResolved(a1) & kAttrStyleField) >> kAttrStyleShift)),
            1u | 0x08u) << "bold on a built-in face keeps the face";

  std::memset(&keep, 0xFF, sizeof keep);
  keep.size = keep.secondSize = 0;
  put = FontDescription{};
  put.size = put.secondSize = 20;
  ASSERT_EQ(HostCall(&HostServiceDirect, hs::kRangeApplyFontChange, &range, &keep, &put), 0u);
  const uint32_t wa = CellAttrWordResolved(a1), wb = CellAttrWordResolved(b1);
  EXPECT_EQ(wa, wb) << "the same font, the same record";
  const unsigned n = StyleFontId(*StyleRecordById(t, (wa & kAttrStyleField) >> kAttrStyleShift));
  ASSERT_GE(n, unsigned(kFontFirstFree));
  const FontDescription* got = FontRecordIn(set, int(n));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->size, 20);
  EXPECT_NE(got->style & kFontBold, 0) << "the rest of the font is kept";
  EXPECT_EQ(std::memcmp(got->face, FontRecordIn(set, 1)->face, sizeof got->face), 0);
}

// Service 411 reads raw words with the add-ins' kinds: one cell, along the
// row, down the column.
TEST_F(FileFonts, TheStripServiceReadsWithTheAddinsKinds) {
  const unsigned sheet = unsigned(FileFirstSheet(0));
  const CellAddr a1 = MakeCellAddr(0, sheet, 0);
  ASSERT_EQ(CellAttrSet(a1, 0x01), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, sheet, 0), 0x02), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, sheet, 1), 0x03), 0);
  const struct {
    int16_t kind;
    uint32_t first, second;
  } cases[] = {{0, 0x01, 0xEE}, {1, 0x01, 0x02}, {2, 0x01, 0x03}};
  for (const auto& c : cases) {
    uint32_t out[2] = {0xEE, 0xEE};
    ASSERT_EQ(HostCall(&HostServiceDirect, hs::kAttrStripRead, a1, uint16_t(2), out, c.kind), 0u) << c.kind;
    EXPECT_EQ(out[0], c.first) << c.kind;
    EXPECT_EQ(out[1], c.second) << c.kind;
  }
  uint32_t out = 0xEE;
  EXPECT_EQ(HostCall(&HostServiceDirect, hs::kAttrStripRead, a1, uint16_t(1), &out, int16_t(5)), 9313u);
  EXPECT_EQ(out, 0xEEu);
}

}  // namespace
