// Reading the format side files back, in the started program: what a side
// file holds comes back into another file's format set and sheets (and is
// written again byte for byte), a saved worksheet shows its formats again
// when it is opened, and damaged side files end with an error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/dos.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "allfile.h"
#include "attrstore.h"
#include "chartframe.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "fileopen.h"
#include "fmtedit.h"
#include "filesave.h"
#include "fmtfont.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "frameedit.h"
#include "drawtool.h"
#include "namedobj.h"
#include "objplace.h"
#include "objpaint.h"
#include "openfile.h"
#include "pagesettings.h"
#include "pathobj.h"
#include "pointermove.h"
#include "printfmt_fixture.h"
#include "program_start.h"
#include "sheetdisp.h"
#include "sheetedit.h"
#include "sidefile.h"
#include "view.h"
#include "wkssave.h"

namespace {

// The bounds of a range that is not set. Used both to clear a title range and as the expected
// result where a range read from a file is emptied.
const RangeBounds kNone{255, 255, 0xFFFF, 255, 255, 0xFFFF};

// The program is started anew for each test. Most tests fill file 0, write it, read the result
// into a second file and compare the two. Host and DOS names refer to one scratch folder, and both
// name helpers record what they are given, so files made by the program are cleaned up like those
// made by the test.
class SideRead : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    dir_ = fmttest::ScratchFolder("FMR", host_, sizeof host_);
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(WorkSheetSelect(0), 0);
    ASSERT_NE(CurrentFormatSet, nullptr);
  }
  void TearDown() override {
    for (const std::string& n : made_) unlink((std::string(host_) + "/" + n).c_str());
    rmdir(host_);
    ShutdownByStage();
  }
  std::string dos(const std::string& name) {
    made_.push_back(name);
    return dir_ + name;
  }
  std::string hostOf(const std::string& name) {
    made_.push_back(name);
    return std::string(host_) + "/" + name;
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(hostOf(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(hostOf(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The font of slot i, or null when there is no set, no table or no such slot above the last.
  // Callers assert on the result before using it. The pointer is copied bytewise, so the field's
  // alignment does not matter.
  static FontDescription* font(FormatSet* set, int i) {
    FontDescription* d = nullptr;
    if (set && set->fontTable && i < set->fontCount) std::memcpy(&d, &set->fontTable[i].desc, sizeof d);
    return d;
  }
  // The side file of the file's sheets written under the name.
  int writeSide(int16_t file, const std::string& name) {
    // The file's own first sheet is selected before writing; if that fails the answer is -1 and
    // nothing is written. The result is kept in r so that the range file returns to -1 after a
    // failed write as well.
    if (WorkSheetSelect(FileFirstSheet(file)) != 0) return -1;
    FmtRangeFileSet(file);
    const int r = SideFileWrite(dos(name).c_str(), kSideVersionFm3, kSideFirstType, kSideEndType);
    FmtRangeFileSet(-1);
    return r;
  }
  int importInto(int16_t file, const std::string& name, int flags = -1) {
    // The import goes onto a span of sheets, here all of the target file's. Flags of -1 have every
    // bit set and so ask for all groups of records.
    FmtImportSpanSet(FileFirstSheet(file), FileLastSheet(file));
    return FmtFileImport(dos(name).c_str(), flags);
  }
  // A second file of `sheets` sheets after the first; its id.
  int16_t secondFile(int sheets) {
    EXPECT_EQ(FileNewAfter("OTHER"), 0);
    const int16_t id = FileBySheet(FileLastSheet(FileBySheet(0)) + 1);
    if (sheets > 1) {
      EXPECT_EQ(WorkSheetSelect(FileFirstSheet(id)), 0);
      EXPECT_EQ(SheetsInsert(FileFirstSheet(id), sheets - 1, 1), 0);
    }
    return id;
  }

  char host_[512] = {};
  std::string dir_;
  std::vector<std::string> made_;
};

// A file's formats in every record kind the writer makes.
void giveFormats(int16_t file) {
  const int first = FileFirstSheet(file);
  ASSERT_EQ(WorkSheetSelect(first), 0);
  FormatSet* set = CurrentFormatSet;
  ASSERT_NE(set, nullptr);
  for (int i = 0; i < kFileFontCount; ++i) {
    FontDescription* d = nullptr;
    if (set->fontTable && i < set->fontCount) std::memcpy(&d, &set->fontTable[i].desc, sizeof d);
    ASSERT_NE(d, nullptr) << i;
    // The values depend on the slot, so fonts that change places are noticed. Slot 5 becomes Face
    // 5, size 13, second size 25, class 2; even slots have no second size.
    std::snprintf(d->face, sizeof d->face, "Face %d", i);
    d->size = uint16_t(8 + i);
    d->secondSize = uint16_t(i & 1 ? 20 + i : 0);
    d->faceClass = uint8_t(i % 3);
  }
  std::strcpy(set->header, "Sales |@| page #");
  std::strcpy(set->footer, "Confidential");
  std::strcpy(set->styleNames[2], "3:Totl");
  std::strcpy(set->styleDescriptions[2], "Totals in bold");
  // B3 to E31 on the file's second sheet. The set holds the sheet as a number in the whole
  // program, while the side file must hold it relative to the file's first sheet.
  set->page.printRange = RangeBounds{1, uint8_t(first + 1), 2, 4, uint8_t(first + 1), 30};
  set->page.titleRows = RangeBounds{0, uint8_t(first), 0, 255, uint8_t(first), 1};
  set->page.titleColumns = kNone;
  set->page.left = 500;
  set->page.top = 750;
  set->page.options = kPageGrid | kPageLandscape;
  set->page.compression = 80;
  // A sheet without a display block simply gets no breaks. The first and the last of the 32 bytes
  // are marked, so a copy that stops short or starts late is seen.
  if (SheetDisplayBlock* b = SheetDisplayBlockOf(first + 1)) {
    std::memset(b->format, 0, sizeof b->format);
    b->format[0] = 0x21;
    b->format[31] = 0x80;
  }
  // Named style 4 underlined in colour 2, on B3:C3 of the second sheet, and
  // that row 40 points high.
  if (!SheetFormatTable(first)) {
    ASSERT_EQ(StyleTableAttach(file), 0);
  }
  StyleRecord style{}, keep{};
  // Bit 5 is the underline and the value from bit 8 the colour. The mask of all ones takes over
  // every field of the packed word.
  ASSERT_EQ(CellStyleFromPacked((1u << 5) | (2u << 8), 0xFFFFFFFFu, &style, &keep), 0);
  ASSERT_EQ(StyleWrite(SheetFormatTable(first), 4, style), 0);
  const uint32_t named = kAttrStyleSet | (4u << kAttrStyleShift) | kAttrSheetDefaultCode;
  const uint32_t words[2] = {named, named};
  // Column 1, row 2 counted from zero is B3, and two words reach to C3. The cells carry only the
  // style's number; its look was stored in the file's style table just above.
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(1, unsigned(first + 1), 2), 2, words, kAttrStripRow), 0);
  // The height word has its top bit set and the 40 points in the lower bits. A comparison later on
  // must include that bit.
  ASSERT_EQ(RowHeightSet(MakeCellAddr(0, unsigned(first + 1), 2), uint16_t(0x8000 | 40)), 0);
}

// Graphs of a file: a picture file over B3:D7 and a blank frame over G1:H2
// of its first sheet, and a picture file beside the side file `dir` that
// is not placed.
void giveGraphs(int16_t file, const std::string& dir) {
  const int first = FileFirstSheet(file);
  ASSERT_EQ(WorkSheetSelect(first), 0);
  ChartObjectRequest picture{};
  MakeRangeDesc(&picture.range, MakeCellAddr(1, unsigned(first), 2), MakeCellAddr(3, unsigned(first), 6));
  picture.hasRange = true;
  picture.kind = kGraphPictureFile;
  picture.source = "C:\\PICS\\LOGO.PIC";
  ASSERT_EQ(ChartObjectCreateNamed(&picture), 0);
  // No name was given in the request. The object goes by the last part of its source path.
  NamedDisplayObject* logo = NamedObjectFind("LOGO.PIC");
  ASSERT_NE(logo, nullptr);
  // Two values unlikely to arise by themselves, so the later checks show that these fields really
  // travelled through the file.
  logo->defaults[0] = 0x5A;
  logo->word15 = 14;
  ChartObjectRequest frame{};
  MakeRangeDesc(&frame.range, MakeCellAddr(6, unsigned(first), 0), MakeCellAddr(7, unsigned(first), 1));
  frame.hasRange = true;
  frame.kind = kGraphBlank;
  frame.source = "FRAME";
  ASSERT_EQ(ChartObjectCreateNamed(&frame), 0);
  // A red arrow and a text drawn into the frame, after its chart picture.
  NamedDisplayObject* blank = NamedObjectFind("FRAME");
  ASSERT_NE(blank, nullptr);
  // Three points as x and y in turn: (100, 200), (1500, 1800), (3000, 900).
  const int16_t points[6] = {100, 200, 1500, 1800, 3000, 900};
  GraphElement* line = GraphLineElementMake(3, points, 2);
  ASSERT_NE(line, nullptr);
  line->lineColour = 4;
  line->attrBits = kElementLineGiven;
  GraphLineOf(line)->colour = 9;
  const int16_t box[4] = {400, 500, 2400, 1100};
  GraphElement* text = GraphTextElementMake(box, "Totals by region", 3);
  ASSERT_NE(text, nullptr);
  text->fillColour = 7;
  line->next = text;
  // The new elements are hung on at the end of the list. Setting the head instead would lose the
  // chart picture that the frame already has, which expectGraphs wants to find first.
  GraphElement* last = blank->elements;
  ASSERT_NE(last, nullptr);
  while (last->next) last = last->next;
  last->next = line;
  // Created directly and not through a request with a range, so no drawn object shows it and
  // shownBy stays null.
  NamedDisplayObject* cross = NamedObjectCreate("CROSS.PIC", kNamedObjectRing);
  ASSERT_NE(cross, nullptr);
  cross->graphType = kGraphPictureFile;
  std::snprintf(cross->source, sizeof cross->source, "%sCROSS.PIC", dir.c_str());
}

// The graphs of giveGraphs, in the file whose first sheet is `first`.
void expectGraphs(int first, const std::string& dir) {
  ASSERT_EQ(WorkSheetSelect(first), 0);
  NamedDisplayObject* logo = NamedObjectFind("LOGO.PIC");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(int(logo->graphType), int(kGraphPictureFile));
  EXPECT_STREQ(logo->source, "C:\\PICS\\LOGO.PIC");
  EXPECT_EQ(int(logo->defaults[0]), 0x5A);
  EXPECT_EQ(int(logo->word15), 14);
  EXPECT_EQ(int(logo->ownerFile), int(FileBySheet(first)));
  // A graph that came back without its placement stops here, before the placement is read through
  // the pointer.
  ASSERT_TRUE(logo->shownBy != nullptr);
  const RangeBounds cells = PlacementCells(logo->shownBy->placement);
  EXPECT_EQ(int(cells.startSheet), first);
  EXPECT_EQ(int(cells.startColumn), 1);
  EXPECT_EQ(int(cells.startRow), 2);
  EXPECT_EQ(int(cells.endColumn), 3);
  EXPECT_EQ(int(cells.endRow), 6);
  NamedDisplayObject* frame = NamedObjectFind("FRAME");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(int(frame->graphType), int(kGraphBlank));
  ASSERT_TRUE(frame->shownBy != nullptr);
  EXPECT_EQ(int(frame->shownBy->placement.startColumn), 6);
  // The list is walked in the order it was built: chart picture, line, text, end. Each link is
  // asserted before it is followed.
  GraphElement* e = frame->elements;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(int(e->kind), int(kGraphElementKind)) << "the chart picture first";
  GraphElement* line = e->next;
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(int(line->kind), int(kElementLine));
  EXPECT_EQ(int(line->lineColour), 4);
  EXPECT_EQ(int(line->attrBits), int(kElementLineGiven));
  EXPECT_EQ(int(GraphLineOf(line)->pointCount), 3);
  EXPECT_EQ(int(GraphLineOf(line)->colour), 9);
  EXPECT_EQ(int(GraphLineOf(line)->ends), 2);
  // The points are copied into an array of the test's own, so they are read without assuming how
  // they are aligned behind the element.
  int16_t points[6];
  std::memcpy(points, GraphLinePoints(line), sizeof points);
  EXPECT_EQ(points[2], 1500);
  EXPECT_EQ(points[5], 900);
  GraphElement* text = line->next;
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(int(text->kind), int(kElementText));
  EXPECT_EQ(int(text->fillColour), 7);
  EXPECT_EQ(int(GraphTextOf(text)->font), 3);
  EXPECT_EQ(int(GraphTextOf(text)->textBox[2]), 2400);
  const char* words = nullptr;
  std::memcpy(&words, &GraphTextOf(text)->text, sizeof words);
  ASSERT_NE(words, nullptr);
  EXPECT_STREQ(words, "Totals by region");
  // Nothing follows the text, so no element was read twice.
  EXPECT_TRUE(text->next == nullptr);
  NamedDisplayObject* cross = NamedObjectFind("CROSS.PIC");
  ASSERT_NE(cross, nullptr);
  EXPECT_TRUE(cross->shownBy == nullptr);
  EXPECT_EQ(std::string(cross->source), dir + "CROSS.PIC") << "beside the side file it is read from";
}

}  // namespace

// What one file's side file holds comes back into another file of as many
// sheets, and written from there it is the same file byte for byte.
TEST_F(SideRead, ASideFileReadBackIsWrittenAgainTheSame) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_NO_FATAL_FAILURE(giveFormats(0));
  ASSERT_NO_FATAL_FAILURE(giveGraphs(0, dir_));
  ASSERT_EQ(writeSide(0, "A.FM3"), 0);
  // The target has as many sheets as the source, because a side file with more sheets than the
  // span is refused. Its sheets are 3 to 5.
  const int16_t other = secondFile(3);
  ASSERT_GT(other, 0);
  ASSERT_EQ(importInto(other, "A.FM3"), 0);
  ASSERT_EQ(writeSide(other, "B.FM3"), 0);
  const std::string a = read("A.FM3"), b = read("B.FM3");
  ASSERT_GT(a.size(), 100u);
  // The strongest check of the test: the two files lie on different sheets, so equal bytes are
  // possible only if the sheet numbers are stored relative and nothing the writer puts out was
  // lost in reading.
  EXPECT_EQ(a, b);
  // The picture's record: its fields, the cells relative to the first sheet,
  // its source; the one beside the side file is named without the folder.
  std::string logo(104, '\0');
  // The expected record is built by offset: the name from 0, single fields from 16, the cells from
  // 30, the source from 38. What is not set stays zero, so stray bytes in the unused tails would
  // show.
  std::memcpy(logo.data(), "LOGO.PIC", 8);
  logo[16] = 1;
  logo[17] = char(kGraphPictureFile);
  logo[19] = 0x02;
  // Start column, start row, end column, end row as words: 1, 2, 3, 6, which is B3:D7. There is no
  // sheet number among them.
  std::memcpy(logo.data() + 30, "\x01\x00\x02\x00\x03\x00\x06\x00", 8);
  std::memcpy(logo.data() + 38, "C:\\PICS\\LOGO.PIC", 16);
  // Type 0xB7 is 183 and 0x68 is a length of 104. Searching for head and name together avoids a
  // chance match of the name alone, which also ends the source path.
  const std::string head = std::string("\xb7\x00\x68\x00", 4);
  const size_t at = a.find(head + "LOGO.PIC");
  ASSERT_NE(at, std::string::npos);
  // This byte is copied from the file itself and so takes no part in the comparison.
  logo[20] = a[at + 4 + 20];   // the state the drawing layer keeps
  EXPECT_EQ(a.substr(at + 4, 104), logo);
  // The graph's head and data take 4 + 104 = 108 bytes. The next record is type 0xC2 (194) with 34
  // bytes, whose first data byte lies at 112.
  EXPECT_EQ(a.substr(at + 108, 4), std::string("\xc2\x00\x22\x00", 4)) << "its defaults after it";
  EXPECT_EQ(uint8_t(a[at + 112]), 0x5A);
  EXPECT_NE(a.find(head + "CROSS.PIC"), std::string::npos);
  EXPECT_EQ(a.find(dir_ + "CROSS.PIC"), std::string::npos);

  const int first = FileFirstSheet(other);
  ASSERT_NO_FATAL_FAILURE(expectGraphs(first, dir_));
  ASSERT_EQ(WorkSheetSelect(first), 0);
  FormatSet* set = CurrentFormatSet;
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->header, "Sales |@| page #");
  EXPECT_STREQ(set->footer, "Confidential");
  EXPECT_STREQ(set->styleNames[2], "3:Totl");
  EXPECT_STREQ(set->styleDescriptions[2], "Totals in bold");
  FontDescription* f5 = font(set, 5);
  ASSERT_NE(f5, nullptr);
  EXPECT_STREQ(f5->face, "Face 5");
  EXPECT_EQ(int(f5->size), 13);
  EXPECT_EQ(int(f5->secondSize), 25);
  EXPECT_EQ(int(f5->faceClass), 2);
  const RangeBounds pr = set->page.printRange;
  EXPECT_EQ(int(pr.startSheet), first + 1) << "the print range on the target's own second sheet";
  EXPECT_EQ(int(pr.endRow), 30);
  EXPECT_EQ(int(set->page.left), 500);
  EXPECT_EQ(int(set->page.compression), 80);
  EXPECT_EQ(set->page.options, kPageGrid | kPageLandscape);
  SheetDisplayBlock* block = SheetDisplayBlockOf(first + 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->format[0], 0x21) << "the column breaks";
  EXPECT_EQ(block->format[31], 0x80);
  uint32_t w[4];
  // Four cells are read from column A, so index 1 and 2 are B3 and C3, and index 3 shows that the
  // run did not spill over to D3.
  ASSERT_EQ(AttrStripRead(MakeCellAddr(0, unsigned(first + 1), 2), 4, w, kAttrStripRow), 0);
  EXPECT_EQ(w[1], kAttrStyleSet | (4u << kAttrStyleShift) | kAttrSheetDefaultCode);
  EXPECT_EQ(w[2], w[1]);
  EXPECT_EQ(w[3], kAttrUnformatted);
  EXPECT_EQ(RowHeightGet(first + 1, 2), uint16_t(0x8000 | 40));
  const StyleRecord* named = StyleRecordById(SheetFormatTable(first), 4);
  ASSERT_NE(named, nullptr);
  // The mask 0x760 compares bits 5, 6 and 8 to 10, where the underline and the colour lie. The
  // other bits of the style are left out.
  EXPECT_EQ(CellAttrPack(*named) & 0x760u, (1u << 5) | (2u << 8)) << "named style 4's definition";
}

// A group mask takes only its records: fonts alone leave the page alone.
TEST_F(SideRead, AGroupMaskTakesOnlyItsRecords) {
  ASSERT_NO_FATAL_FAILURE(giveFormats(0));
  ASSERT_EQ(writeSide(0, "M.FM3"), 0);
  const int16_t other = secondFile(1);
  ASSERT_EQ(WorkSheetSelect(FileFirstSheet(other)), 0);
  FormatSet* set = CurrentFormatSet;
  // Header and margin are taken as copies before the import, since the set itself is what the
  // import could change. The target never had the source's values, so a leak of the page group
  // would be seen.
  const std::string header = set->header;
  const int16_t left = set->page.left;
  ASSERT_EQ(importInto(other, "M.FM3", kSideGroupFonts), 0);
  ASSERT_EQ(WorkSheetSelect(FileFirstSheet(other)), 0);
  EXPECT_EQ(std::string(CurrentFormatSet->header), header);
  EXPECT_EQ(CurrentFormatSet->page.left, left);
  FontDescription* f2 = font(CurrentFormatSet, 2);
  ASSERT_NE(f2, nullptr);
  EXPECT_STREQ(f2->face, "Face 2");
}

// A saved worksheet file shows its formats again when it is opened: the
// container's FM3 value is read into the file's format set.
TEST_F(SideRead, ASavedFileOpensWithItsFormats) {
  ASSERT_NO_FATAL_FAILURE(giveFormats(0));
  ASSERT_NO_FATAL_FAILURE(giveGraphs(0, dir_));
  // A closed shape drawn on the sheet.
  ASSERT_EQ(WorkSheetSelect(0), 0);
  SheetDisplayRec* display = SheetDisplayRecord(0);
  ASSERT_NE(display, nullptr);
  // The shape maker is not told a sheet, so the display record is made current first. The shape is
  // later looked for in the list of that same sheet.
  CurrentDisplayRecordSet(display);
  const POINT corners[4] = {{60, 50}, {180, 50}, {180, 120}, {60, 120}};
  DrawObject* shape = LineShapeMake(corners, 4, kLineClosed, 0, 6);
  ASSERT_NE(shape, nullptr);
  // The comparison runs from the kind member to the end of the record. Whatever lies in front of
  // kind is left out.
  const size_t kindAt = offsetof(DrawObject, kind);
  // Bytes and placement are copied now, before the file is saved and opened again; the old shape
  // is not touched after that.
  const std::string shapeBytes(reinterpret_cast<const char*>(shape) + kindAt, shape->recordSize - kindAt);
  const std::string placed(reinterpret_cast<const char*>(&shape->placement), kDrawPlacementBytes);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  const std::string name = dos("BOOK.VW4");
  PathObj path;
  ASSERT_EQ(PathFromText(&path, name.c_str()), 0);
  ASSERT_EQ(WksSaveToPath(0, &path, kWksKindContainer), 0);
  // The calls go in this order: open by name, retrieve into the program, close the file that was
  // opened. Only after the close is the sheet selected and its set fetched again.
  ASSERT_EQ(FileOpenByName(name.c_str()), 0);
  ASSERT_EQ(FileRetrieve(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  ASSERT_EQ(WorkSheetSelect(0), 0);
  FormatSet* set = CurrentFormatSet;
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->header, "Sales |@| page #");
  EXPECT_STREQ(set->footer, "Confidential");
  EXPECT_EQ(int(set->page.top), 750);
  FontDescription* f3 = font(set, 3);
  ASSERT_NE(f3, nullptr);
  EXPECT_STREQ(f3->face, "Face 3");
  EXPECT_EQ(int(f3->size), 11);
  ASSERT_NO_FATAL_FAILURE(expectGraphs(0, dir_));
  DrawObject* back = nullptr;
  // Goes through the whole list and does not stop at the first hit, so a shape that came back
  // twice is reported.
  for (DrawObject* o = SheetDisplayRecord(0)->objects; o; o = o->next)
    if (o->kind == kDrawLineShape) {
      EXPECT_TRUE(back == nullptr) << "one shape";
      back = o;
    }
  ASSERT_TRUE(back != nullptr);
  std::string got(reinterpret_cast<const char*>(back) + kindAt, back->recordSize - kindAt);
  std::string want = shapeBytes;
  const size_t flagsAt = offsetof(DrawObject, flags) - kindAt;
  // Whether the shape is selected is a state of the moment, not part of the drawing. The bit is
  // cleared on both sides, and flags is found relative to kind because the copies begin there.
  want[flagsAt] = char(want[flagsAt] & ~kDrawSelected);
  got[flagsAt] = char(got[flagsAt] & ~kDrawSelected);
  EXPECT_EQ(got, want) << "the shape's points, attributes and transform";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&back->placement), kDrawPlacementBytes), placed);
  EXPECT_EQ(int(back->placement.sheet), 0);
}

// Damaged, cut-off or foreign side files end the read with an error and
// leave the program whole; what came before the damage stays read.
TEST_F(SideRead, DamagedSideFilesEndWithAnError) {
  auto w16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  // Builds a sound record: type, length, data. Damage is made by writing the head by hand with a
  // length that does not fit, or by giving a sound record data of the wrong size.
  auto rec = [&](uint16_t type, const std::string& data) { return w16(type) + w16(uint16_t(data.size())) + data; };
  // Version 0x8007 and 24 zero bytes make the 26 bytes of a header. Byte 9, the last sheet, is 0,
  // so it describes a file of one sheet.
  const std::string head = rec(0, w16(0x8007) + std::string(24, '\0'));
  const std::string end = rec(1, "");
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  std::string manySheets = w16(0x8007) + std::string(24, '\0');
  // A last sheet of 5 means six sheets, while the target has one. This has a message of its own
  // and not the general error 1.
  manySheets[9] = 5;
  // Block head 4, row data 32, then sixteen counts of one each. The record ends where 32 bytes of
  // pairs should begin.
  std::string badBlock = w16(0) + w16(0) + std::string(32, '\0') + std::string(16, '\1');   // 16 pairs promised, none
  // Two rules are covered. A broken frame, a wrong header or a bad cell record ends the read with
  // 1. A record of sound length that cannot be used, such as an unknown type or a graph of 37 or
  // 105 bytes where 38 to 104 are taken, is passed over with 0 and the reading goes on to the end
  // record.
  const Case cases[] = {
      {"an empty file", "", 1},
      {"a first record of another type", rec(4, "xx") + end, 1},
      {"a header of a length not known", rec(0, std::string(5, '\0')) + end, 1},
      {"a version not read", rec(0, w16(0x9001)) + end, 1},
      {"the header of version 0x8005 alone", rec(0, w16(0x8005)), 0},
      {"more sheets than the target", rec(0, manySheets) + end, kMsgSideTooManySheets},
      {"a record cut short", head + w16(186) + w16(40) + "only ten b", 1},
      {"no end record", head + rec(186, std::string("Head", 5)), 1},
      {"a length of 0xFFFF", head + w16(186) + w16(0xFFFF), 1},
      {"a row record too short", head + rec(197, "ab") + end, 1},
      {"a row past the last", head + rec(197, w16(9000) + w16(0) + std::string(5, '\0')) + end, 1},
      {"a sheet past the target", head + rec(195, w16(7)) + end, 1},
      {"a format table of a broken length", head + rec(178, "abc") + end, 1},
      {"a row block whose pairs are missing", head + rec(181, badBlock) + end, 1},
      {"records of no kind read are passed over", head + rec(150, "x") + rec(210, "yy") + rec(3, "") + end, 0},
      {"a face record too long is passed over", head + rec(174, std::string(40, 'F')) + end, 0},
      {"a font slot past the eighth is passed over", head + rec(174, std::string("\x09" "Face", 6)) + end, 0},
      {"a graph record too short is passed over", head + rec(183, std::string(37, 'G')) + end, 0},
      {"a graph record too long is passed over", head + rec(183, std::string(105, 'G')) + end, 0},
      {"a graph without a name is passed over", head + rec(183, std::string(104, '\0')) + end, 0},
      {"defaults without a graph are passed over", head + rec(194, std::string(34, '\0')) + end, 0},
      {"an element without a graph is passed over", head + rec(191, std::string(50, '\0')) + end, 0},
      {"an element whose points are not all there is passed over",
       head + rec(183, std::string("G", 1) + std::string(103, '\0')) + rec(191, w16(2) + std::string(35, '\0') + w16(3) + std::string(4, '\0') + std::string(8, '\0')) + end, 0},
      {"a text without its end is passed over",
       head + rec(183, std::string("G", 1) + std::string(103, '\0')) + rec(191, w16(7) + std::string(35, '\0') + std::string(10, '\0') + "abc") + end, 0},
      {"an element of another kind is passed over",
       head + rec(183, std::string("G", 1) + std::string(103, '\0')) + rec(191, w16(5) + std::string(60, '\0')) + end, 0},
      {"drawn objects without their sheet are passed over", head + rec(202, std::string("\x02", 1) + std::string(60, '\0')) + rec(204, std::string(19, '\0')) + end, 0},
      {"a sheet of drawn objects past the target", head + rec(201, std::string("\x09", 1)) + rec(202, std::string("\x02", 1) + std::string(60, '\0')) + end, 0},
      {"a shape whose points do not fit it is passed over",
       head + rec(201, std::string(1, '\0')) + rec(202, std::string("\x02", 1) + std::string(42, '\0') + w16(500) + std::string(20, '\0')) + rec(204, std::string(19, '\0')) + end, 0},
      {"a placement of another length is passed over", head + rec(201, std::string(1, '\0')) + rec(204, std::string(20, '\0')) + end, 0},
      {"a graph whose name and source have no end", head + rec(183, std::string(104, 'G')) + rec(194, std::string(33, '\0')) + end, 0},
  };
  // All cases go into the same running program one after another, so each also shows that the
  // import before it left things fit for the next one.
  for (const Case& c : cases) {
    write("BAD.FM3", c.bytes);
    EXPECT_EQ(importInto(0, "BAD.FM3"), c.result) << c.what;
  }
  // What came before the damage stays read.
  write("CUT.FM3", head + rec(186, std::string("Kept", 5)) + w16(187) + w16(30) + "short");
  EXPECT_EQ(importInto(0, "CUT.FM3"), 1);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  EXPECT_STREQ(CurrentFormatSet->header, "Kept");
}

// Opening a worksheet whose side file is damaged tells the user so; the
// worksheet itself is open.
TEST_F(SideRead, OpeningBesideADamagedSideFileReportsIt) {
  const std::string name = dos("PLAIN.VW3");
  PathObj path;
  ASSERT_EQ(PathFromText(&path, name.c_str()), 0);
  ASSERT_EQ(WksSaveToPath(0, &path, kWksKindPlain), 0);
  // The side file the save wrote beside it is replaced by a broken one.
  write("PLAIN.FM3", std::string("\x00\x00\x1A\x00\x07\x80", 6));
  ASSERT_EQ(FileOpenByName(name.c_str()), 0);
  // The damage comes back as the result of the retrieve, though the worksheet has been read; a
  // caller must not take this value to mean that nothing was opened. The opened file still has to
  // be closed.
  EXPECT_EQ(FileRetrieve(name.c_str(), nullptr), kMsgSideDamaged);
  FileOpenCurrentClose();
  EXPECT_GE(FileBySheet(0), 0) << "the worksheet is open";
  // Without a side file there is nothing to report.
  unlink(hostOf("PLAIN.FM3").c_str());
  // The same worksheet without its side file. The message above came from the damaged file, not
  // from the worksheet.
  ASSERT_EQ(FileOpenByName(name.c_str()), 0);
  EXPECT_EQ(FileRetrieve(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
}

// ---------------------------------------------------------------- ".ALL"

TEST_F(SideRead, TheLayoutFormatsCodesAndWords) {
  // Page sizes are in thousandths of an inch: 8500 by 11000 is 8.5 by 11 inches, 8268 by 11693 is
  // A4. A size with no code of its own gets kPaperCodeOther.
  EXPECT_EQ(PaperSizeCode(8500, 11000), 0) << "a letter page";
  EXPECT_EQ(PaperSizeCode(8268, 11693), 3);
  EXPECT_EQ(PaperSizeCode(8500, 14000), 1);
  EXPECT_EQ(PaperSizeCode(8000, 11000), kPaperCodeOther);
  struct Case {
    uint32_t packed;
    uint16_t word;
  };
  // Each case moves one field to its place in the shorter word. Font 5 with the underline goes
  // from 0x25 to 0x15, as the underline moves from bit 5 to bit 4. The two top bits land in bits
  // 11 and 12, and the field from bit 19 in the one from bit 14.
  const Case cases[] = {
      {0, 0},
      {1u << 15, 7u << 5},              // bit 15: bits 5-7 all set
      {0x5u | (1u << 5), 0x5 | 0x10},    // font 5, underlined
      {4u << 8, 1u << 5},               // colour 4 is the word's 1
      {1u << 24, 1u << 8},
      {3u << 30, (1u << 11) | (1u << 12)},
      {1u << 30, 1u << 11},
      {2u << 19, 2u << 14},
  };
  for (const Case& c : cases) EXPECT_EQ(PackedToAllAttr(c.packed), c.word) << std::hex << c.packed;
  // The two values 10 apart sit on either side of the step from 9 to 10 characters. A very narrow
  // column comes out as 0.
  EXPECT_EQ(AllWidthChars(0x8000 + 950), 10);
  EXPECT_EQ(AllWidthChars(0x8000 + 940), 9);
  EXPECT_EQ(AllWidthChars(0x8000 + 40), 0) << "the reader makes it 1";
}

// An ".ALL" file of a one-sheet worksheet read into another file and written
// from there is the same file byte for byte.
TEST_F(SideRead, AnAllFileReadBackIsWrittenAgainTheSame) {
  ASSERT_EQ(WorkSheetSelect(0), 0);
  FormatSet* set = CurrentFormatSet;
  for (int i = 0; i < kFileFontCount; ++i) {
    FontDescription* d = font(set, i);
    ASSERT_NE(d, nullptr);
    // 72 points are more than the format can hold and are written as 63. The two files still
    // agree, because 63 read back is written as 63 again.
    d->size = uint16_t(i == 7 ? 72 : 10 + i);
    d->secondSize = 0;
    // The two lowest bits of the slot number serve as style bits, so the fonts go through all four
    // combinations and slot 3 is both bold and italic.
    d->style = uint8_t(i & 3);
  }
  set->page.width = 8500;
  set->page.height = 14000;
  set->page.left = 500;
  set->page.right = 400;
  set->page.top = 300;
  set->page.bottom = 200;
  set->page.options = 0;
  set->page.titleRows = RangeBounds{0, 0, 0, 255, 0, 1};
  set->page.titleColumns = kNone;
  std::strcpy(set->header, "Quarter |report");
  std::strcpy(set->footer, "Page #");
  SheetDisplayBlock* block = SheetDisplayBlockOf(0);
  ASSERT_NE(block, nullptr);
  std::memset(block->format, 0, sizeof block->format);
  // A bit in the second byte, away from the start of the array, shows that the breaks are not
  // shifted on the way.
  block->format[1] = 0x04;   // a break at a column of the second byte
  RangeDesc c{};
  // Columns 3 and 4 of the sheet get a width of 15. Both are read back one by one below, so a
  // width given to the first alone would fail.
  MakeRangeDesc(&c, MakeCellAddr(3, 0, 0), MakeCellAddr(4, 0, 0));
  ASSERT_EQ(RangeColWidthSet(&c, 15), 0);
  if (!SheetFormatTable(0)) {
    ASSERT_EQ(StyleTableAttach(FileBySheet(0)), 0);
  }
  StyleTable* table = SheetFormatTable(0);
  ASSERT_NE(table, nullptr);
  // Underlined, in colour 2 (which both directions of the format keep).
  StyleRecord styled{}, keep{};
  ASSERT_EQ(CellStyleFromPacked((1u << 5) | (2u << 8), 0xFFFFFFFFu, &styled, &keep), 0);
  // Checked before anything is written, so a style that was never set up properly is not mistaken
  // for a loss in the file.
  ASSERT_EQ(CellAttrPack(styled) & 0x760u, (1u << 5) | (2u << 8));
  uint16_t id = 0;
  ASSERT_EQ(StyleFindOrAdd(table, styled, &id), 0);
  const uint32_t own = kAttrStyleSet | (uint32_t(id) << kAttrStyleShift) | kAttrSheetDefaultCode;
  const uint32_t words[2] = {own, own};
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(2, 0, 6), 2, words, kAttrStripRow), 0);
  ASSERT_EQ(RowHeightSet(MakeCellAddr(0, 0, 6), uint16_t(0x8000 | 30)), 0);
  ASSERT_EQ(AllFileWrite(dos("A.ALL").c_str()), 0);

  const int16_t other = secondFile(1);
  const int first = FileFirstSheet(other);
  // The span is one sheet here, and it is put back to -1 after the import so that later imports do
  // not keep it.
  FmtImportSpanSet(first, first);
  ASSERT_EQ(FmtFileImport(dos("A.ALL").c_str(), -1), 0);
  FmtImportSpanSet(-1, -1);
  // AllFileWrite is given a name and no sheet, so the target's sheet is selected before the second
  // file is written. Otherwise the source might be written twice and the comparison would prove
  // nothing.
  ASSERT_EQ(WorkSheetSelect(first), 0);
  ASSERT_EQ(AllFileWrite(dos("B.ALL").c_str()), 0);
  const std::string a = read("A.ALL"), b = read("B.ALL");
  ASSERT_GT(a.size(), 600u);
  EXPECT_EQ(a, b);

  ASSERT_EQ(WorkSheetSelect(first), 0);
  FormatSet* back = CurrentFormatSet;
  EXPECT_EQ(int(back->page.left), 500);
  EXPECT_EQ(int(back->page.bottom), 200);
  EXPECT_EQ(int(back->page.height), 14000) << "paper code 1";
  EXPECT_STREQ(back->header, "Quarter |report");
  EXPECT_STREQ(back->footer, "Page #");
  // The title rows were on sheet 0 in the source and must now name the target's own sheet.
  EXPECT_EQ(int(back->page.titleRows.startSheet), first);
  EXPECT_EQ(int(back->page.titleRows.endRow), 1);
  FontDescription* f7 = font(back, 7);
  ASSERT_NE(f7, nullptr);
  EXPECT_EQ(int(f7->size), 63) << "a font of 72 points is written as 63";
  FontDescription* f3 = font(back, 3);
  ASSERT_NE(f3, nullptr);
  EXPECT_EQ(int(f3->style), int(kFontBold | kFontItalic));
  SheetDisplayBlock* breaks = SheetDisplayBlockOf(first);
  ASSERT_NE(breaks, nullptr);
  EXPECT_EQ(breaks->format[1], 0x04);
  EXPECT_EQ(SheetColumnWidthSum(first, 3, 1), 15);
  EXPECT_EQ(SheetColumnWidthSum(first, 4, 1), 15);
  EXPECT_EQ(RowHeightGet(first, 6), uint16_t(0x8000 | 30));
  uint32_t w[4];
  // Reading starts one column before the formatted cells, so index 1 and 2 are columns 2 and 3,
  // the two that were written.
  ASSERT_EQ(AttrStripRead(MakeCellAddr(1, unsigned(first), 6), 4, w, kAttrStripRow), 0);
  ASSERT_EQ(w[1] & kAttrStyleSet, kAttrStyleSet);
  const StyleRecord* got = StyleRecordById(SheetFormatTable(first), (w[1] & kAttrStyleField) >> kAttrStyleShift);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(CellAttrPack(*got), CellAttrPack(styled));
  EXPECT_EQ(w[2], w[1]);
}

// A picture file placed over cells goes into an ".ALL" file as its record
// and comes back placed over the same cells of the file read into.
TEST_F(SideRead, APlacedPictureFileGoesIntoTheLayoutFormatAndBack) {
  ASSERT_EQ(WorkSheetSelect(0), 0);
  ChartObjectRequest request{};
  MakeRangeDesc(&request.range, MakeCellAddr(1, 0, 2), MakeCellAddr(3, 0, 6));
  request.hasRange = true;
  request.kind = kGraphPictureFile;
  request.source = "C:\\PICS\\LOGO.PIC";
  ASSERT_EQ(ChartObjectCreateNamed(&request), 0);
  ASSERT_NE(request.result, nullptr);
  // A blank frame is not a picture file: the format has no record of it.
  ChartObjectRequest blank = request;
  MakeRangeDesc(&blank.range, MakeCellAddr(6, 0, 0), MakeCellAddr(7, 0, 1));
  blank.kind = kGraphBlank;
  blank.source = "FRAME";
  ASSERT_EQ(ChartObjectCreateNamed(&blank), 0);
  ASSERT_EQ(AllFileWrite(dos("P.ALL").c_str()), 0);
  const std::string a = read("P.ALL");
  // Code 9 in one byte and the length 0x006E, 110, in a word. The head of this format is three
  // bytes long, so the whole record is 113.
  std::string expected = std::string("\x09\x6e\x00", 3);
  std::string name(65, '\0');
  std::memcpy(name.data(), "C:\\PICS\\LOGO.PIC", 16);
  expected += name;
  // The range as column and row words, 1, 2 to 3, 6. This format stores no sheet with it.
  expected += std::string("\x01\x00\x02\x00\x03\x00\x06\x00", 8);
  expected += std::string("BLOCK1\0\0\0BLOCK1\0\0\0", 18);
  expected += std::string("\x64\x00\x64\x00\0\0\0\0\0\0\0\0", 12);
  expected += std::string("\x00\x01\x02\x03\x04\x05\x06", 7);
  ASSERT_EQ(expected.size(), 113u);
  const size_t at = a.find(std::string("\x09\x6e\x00", 3));
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(a.substr(at, expected.size()), expected);
  // The search starts again one byte after the record. A second hit would mean that the blank
  // frame had been written too.
  EXPECT_EQ(a.find(std::string("\x09\x6e\x00", 3), at + 1), std::string::npos) << "one picture record";

  const int16_t other = secondFile(1);
  const int first = FileFirstSheet(other);
  // Taking only the fonts leaves the pictures out.
  FmtImportSpanSet(first, first);
  ASSERT_EQ(FmtFileImport(dos("P.ALL").c_str(), 2), 0);
  ASSERT_EQ(WorkSheetSelect(first), 0);
  EXPECT_EQ(NamedObjectFind("LOGO.PIC"), nullptr);
  // The span is set anew for the second import, so the test does not rely on the first one having
  // left it in place. The picture was absent until now, so what is found next was made by this
  // import.
  FmtImportSpanSet(first, first);
  ASSERT_EQ(FmtFileImport(dos("P.ALL").c_str(), -1), 0);
  FmtImportSpanSet(-1, -1);
  ASSERT_EQ(WorkSheetSelect(first), 0);
  NamedDisplayObject* back = NamedObjectFind("LOGO.PIC");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(int(back->graphType), int(kGraphPictureFile));
  EXPECT_STREQ(back->source, "C:\\PICS\\LOGO.PIC");
  ASSERT_TRUE(back->shownBy != nullptr);
  EXPECT_EQ(int(back->shownBy->placement.sheet), first);
  EXPECT_EQ(int(back->shownBy->placement.startColumn), 1);
  EXPECT_EQ(int(back->shownBy->placement.startRow), 2);
  ASSERT_EQ(AllFileWrite(dos("Q.ALL").c_str()), 0);
  // Written from the second file the bytes are the same, so neither the sheet number nor the first
  // file's other objects leak into the record.
  EXPECT_EQ(read("Q.ALL"), a);
}

// A worksheet saved with an ".ALL" name writes that format, and the font
// set file keeps and gives back the eight fonts.
TEST_F(SideRead, TheSaveAndTheFontSetFileWriteTheLayoutFormat) {
  ASSERT_EQ(WorkSheetSelect(0), 0);
  // The same save call that writes FMT files is used here; the name's extension makes it write the
  // layout format.
  ASSERT_EQ(FormatSideFileSave(dos("S.ALL").c_str()), 0);
  const std::string s = read("S.ALL");
  ASSERT_GE(s.size(), 4u);
  // Code 1, length 1, and the one data byte 1.
  EXPECT_EQ(std::string(s, 0, 4), std::string("\x01\x01\x00\x01", 4)) << "the version record first";
  EXPECT_EQ(uint8_t(s.back()), 0) << "the end record: code 0, length 0";
  FontDescription* f1 = font(CurrentFormatSet, 1);
  ASSERT_NE(f1, nullptr);
  f1->size = 18;
  ASSERT_EQ(FontFileTransfer(dos("F.AFS").c_str(), kFontFileWrite), 0);
  // The size is changed between writing and reading. Without this step a read that did nothing
  // would pass.
  f1->size = 9;
  ASSERT_EQ(FontFileTransfer(dos("F.AFS").c_str(), kFontFileRead), 0);
  EXPECT_EQ(int(f1->size), 18);
  EXPECT_EQ(FontFileTransfer(dos("NONE\\F.AFS").c_str(), kFontFileRead), kFontFileCannotOpen);
}

// Damaged layout files are refused whole; none is read past its end.
TEST_F(SideRead, DamagedLayoutFilesAreRefused) {
  auto w16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  // Records here have a one-byte code in front of the length word, unlike the FM3 records with
  // their type word.
  auto rec = [&](uint8_t code, const std::string& data) {
    return std::string(1, char(code)) + w16(uint16_t(data.size())) + data;
  };
  const std::string version = rec(1, std::string(1, '\1'));
  const std::string end = rec(0, "");
  // The smallest complete page layout: 39 bytes of fixed fields, then header and footer, each with
  // its terminator.
  std::string layout = std::string(39, '\0') + std::string("H\0F\0", 4);
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  // Stricter than the FM3 reader: a record of a wrong size ends the import with 1. Passed over
  // with 0 are a picture without a name or range and the codes 7 and 3. The single byte 0xFF also
  // ends a file, without a length word after it.
  const Case cases[] = {
      {"an empty file", "", 1},
      {"a first record of row formats", rec(4, w16(0x8001) + "\x0a\x00") + end, 1},
      {"column widths of 510 bytes", version + rec(5, std::string(510, '\0')) + end, 1},
      {"a font record of 7 bytes", version + rec(2, std::string(7, '\0')) + end, 1},
      {"font sizes of 5 bytes", version + rec(28, std::string(5, '\0')) + end, 1},
      {"a page layout too short", version + rec(10, std::string(20, '\0')) + end, 1},
      {"a page layout whose footer has no end", version + rec(10, std::string(39, '\0') + "H" + std::string(1, '\0') + "FF") + end, 1},
      {"a row format before any row", version + rec(4, w16(3) + w16(0)) + end, 1},
      {"a row past the last", version + rec(4, w16(0x8000 | 8500) + "\x0a\x00") + end, 1},
      {"a run column past the last", version + rec(4, w16(0x8001) + "\x0a\x00" + w16(300) + w16(0)) + end, 1},
      {"a print range of 7 bytes", version + rec(6, std::string(7, '\0')) + end, 1},
      {"a picture record cut before its range", version + rec(9, std::string("P.PIC\0", 6) + std::string(60, '\0')) + end, 1},
      {"a picture name without its end", version + rec(9, std::string(73, 'P')) + end, 1},
      {"a picture without a name", version + rec(9, std::string(110, '\0')) + end, 0},
      {"a picture without a range", version + rec(9, std::string("P.PIC", 5) + std::string(60, '\0') + w16(0xFFFF) + w16(0xFFFF) + w16(0) + w16(0)) + end, 0},
      {"no end record", version + rec(10, layout), 1},
      {"a record cut short", version + std::string("\x0a\x40\x00", 3) + "short", 1},
      {"the file's end code", version + rec(10, layout) + std::string(1, '\xff'), 0},
      {"a whole file", version + rec(10, layout) + rec(7, "x") + rec(3, "") + end, 0},
  };
  for (const Case& c : cases) {
    write("BAD.ALL", c.bytes);
    // Set and cleared around every case, so one that fails does not change the span of the next.
    FmtImportSpanSet(0, 0);
    EXPECT_EQ(FmtFileImport(dos("BAD.ALL").c_str(), -1), c.result) << c.what;
    FmtImportSpanSet(-1, -1);
  }
}

// The ranges of a layout library file keep their sheets, relative to the
// first sheet loaded: a range starting past the loaded sheets is emptied, a
// range ending past them is cut; an ".ALL" file's ranges carry no sheets and
// land on the first loaded sheet.
TEST_F(SideRead, RangesLandOnTheLoadedSheets) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);   // sheets 0-2
  ASSERT_EQ(WorkSheetSelect(0), 0);
  FormatSet* set = CurrentFormatSet;
  ASSERT_NE(set, nullptr);
  auto w16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  auto rec = [&](uint8_t code, const std::string& data) {
    return std::string(1, char(code)) + w16(uint16_t(data.size())) + data;
  };
  // One range takes 8 bytes: column, sheet and row word for the start, and the same for the end.
  auto range = [&](uint8_t c0, uint8_t s0, uint16_t r0, uint8_t c1, uint8_t s1, uint16_t r1) {
    return std::string{char(c0), char(s0)} + w16(r0) + std::string{char(c1), char(s1)} + w16(r1);
  };
  // The title rows start at 15, the title columns at 23; eight more bytes bring the texts to
  // offset 39.
  auto layout = [&](const std::string& titleRows, const std::string& titleColumns) {
    return rec(10, std::string(15, '\0') + titleRows + titleColumns + std::string(8, '\0') +
                       std::string("Head\0Foot\0", 10));
  };
  const std::string version = rec(1, std::string(1, '\1')), end = rec(0, "");
  struct Case {
    const char* what;
    int groups;
    std::string rows, columns;
    RangeBounds wantRows, wantColumns;
  };
  // With sheets 0 to 2 loaded, an end on sheet 5 is cut to 2 and a start on sheet 3 empties the
  // range. An end before its start, as in (1, 0, 4) to (0, 0, 2), is raised to the start and
  // leaves one cell. For an ALL file the sheets 2 and 7 are dropped for 0, and a start at row 9000
  // empties the range.
  const Case cases[] = {
      {"a library file: sheets kept, the end cut, a start past the load emptied", 16,
       range(0, 1, 0, 255, 5, 2), range(2, 3, 0, 3, 3, 8191), RangeBounds{0, 1, 0, 255, 2, 2}, kNone},
      {"a library file: an empty range stays empty", 16, range(255, 255, 0xFFFF, 0, 0, 0),
       range(1, 0, 4, 0, 0, 2), kNone, RangeBounds{1, 0, 4, 1, 0, 4}},
      {"an all file: no sheets, the first loaded", kSideGroupPage | 2, range(0, 2, 3, 4, 2, 9),
       range(0, 7, 9000, 1, 7, 9001), RangeBounds{0, 0, 3, 4, 0, 9}, kNone},
  };
  for (const Case& c : cases) {
    write("L.ALL", version + layout(c.rows, c.columns) + end);
    ASSERT_EQ(FormatFileOpen(dos("L.ALL").c_str(), kFmtOpenRead), 0) << c.what;
    // The reader is called directly on the open file, so the groups can be chosen as for a library
    // file. Opening and closing are left to the caller.
    EXPECT_EQ(FormatSideFileRead(c.groups), 0) << c.what;
    FormatFileClose(0);
    // Every case writes both title ranges of the same set, so what the case before left in them
    // cannot pass as a result unless the reader skipped the record.
    const RangeBounds got[2] = {set->page.titleRows, set->page.titleColumns};
    const RangeBounds want[2] = {c.wantRows, c.wantColumns};
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof got[i]), 0)
          << c.what << " range " << i << ": " << int(got[i].startColumn) << "," << int(got[i].startSheet) << ","
          << got[i].startRow << " " << int(got[i].endColumn) << "," << int(got[i].endSheet) << "," << got[i].endRow;
    EXPECT_STREQ(set->header, "Head") << c.what;
    EXPECT_STREQ(set->footer, "Foot") << c.what;
  }
}

// A text of the side file: kept to its limit, taking its bytes with the
// NUL; without a NUL inside the record none is taken.
TEST(SideText, TextsReadToTheirEndOrAreRefused) {
  // The taken count is how far the caller must move on, not how much was kept. Header with a limit
  // of 4 keeps three letters and a terminator but still takes all 7 bytes. A count of 0 means
  // refused, as an empty text already takes 1.
  const struct {
    std::string data;
    uint16_t limit;
    uint16_t taken;
    const char* kept;
  } cases[] = {
      {std::string("Head\0Foot\0", 10), 241, 5, "Head"},
      {std::string("Header\0", 7), 4, 7, "Hea"},
      {std::string("\0x", 2), 10, 1, ""},
      {std::string("NoEnd", 5), 10, 0, ""},
  };
  for (const auto& c : cases) {
    char buffer[256];
    // The buffer is filled with a letter first, so a terminator that was not written shows up in
    // the comparison, also in the refused case, where an empty text is expected.
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(FormatTextRead(buffer, reinterpret_cast<const uint8_t*>(c.data.data()), uint16_t(c.data.size()), c.limit),
              c.taken)
        << c.data;
    EXPECT_STREQ(buffer, c.kept) << c.data;
  }
}

// Every cut of a whole side file, and every byte of it turned to 0xFF,
// reads without reaching past what the file holds: a cut one ends with an
// error, a changed one with whatever its records say.
TEST_F(SideRead, CutAndChangedSideFilesNeverReadPastTheirEnd) {
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  ASSERT_NO_FATAL_FAILURE(giveFormats(0));
  ASSERT_NO_FATAL_FAILURE(giveGraphs(0, dir_));
  ASSERT_EQ(writeSide(0, "W.FM3"), 0);
  // The FM3 writer leaves its own selection behind it; the first sheet is chosen again for the
  // layout file.
  ASSERT_EQ(WorkSheetSelect(0), 0);
  ASSERT_EQ(AllFileWrite(dos("W.ALL").c_str()), 0);
  const std::string fm3 = read("W.FM3"), all = read("W.ALL");
  ASSERT_GT(fm3.size(), 100u);
  ASSERT_GT(all.size(), 100u);
  const int16_t other = secondFile(2);
  // The extension in the name decides which reader the import uses, so one loop serves both
  // formats. Both go into the same two-sheet file throughout.
  for (const auto& [name, whole] : {std::pair<std::string, std::string>{"X.FM3", fm3}, {"X.ALL", all}}) {
    // Lengths go up in steps of three and stay below the full size, so none of the files is whole.
    // Each must be refused, the empty one included.
    for (size_t n = 0; n < whole.size(); n += 3) {
      write(name, whole.substr(0, n));
      EXPECT_NE(importInto(other, name), 0) << name << " cut at " << n;
    }
    for (size_t i = 0; i < whole.size(); i += 5) {
      // The change starts from the intact bytes each time, so a single byte is wrong in any one
      // run. It may hit a type, a length or plain data.
      std::string changed = whole;
      changed[i] = '\xff';
      write(name, changed);
      const int r = importInto(other, name);
      // A changed byte can still leave a readable file, so success is allowed. What counts is that
      // the import returns with one of its known results.
      EXPECT_TRUE(r == 0 || r == 1 || r == kMsgSideTooManySheets || r == kMsgSideNoMemory) << name << " at " << i;
    }
  }
  // After all these imports the target can still be selected and has a format set.
  ASSERT_EQ(WorkSheetSelect(FileFirstSheet(other)), 0);
  EXPECT_NE(CurrentFormatSet, nullptr);
}
