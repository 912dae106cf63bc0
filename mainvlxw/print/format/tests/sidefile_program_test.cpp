// The format side files and their stream, in the started program: names,
// the format table of the FMT kind, the stream's buffer, and what a side
// file and a saved container hold.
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

#include "dispsvc.h"
#include "dispwork.h"
#include "error.h"
#include "filehandle.h"
#include "filesave.h"
#include "attrstore.h"
#include "fmtfont.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "openfile.h"
#include "pagesettings.h"
#include "pathobj.h"
#include "printfmt_fixture.h"
#include "program_start.h"
#include "sheetedit.h"
#include "sidefile.h"
#include "wkssave.h"

namespace {

using fmttest::g_shown;
using fmttest::kRecordingUi;

// Offsets used on data count from the byte after the record's four-byte head. The length word is
// not kept; data.size() stands in for it and is smaller when the file ends inside the record.
struct Record {
  uint16_t type;
  std::string data;
};

// Each test runs in a freshly started program with a scratch folder known by two names: dir_ is
// the DOS path handed to the code under test, host_ the same folder for the test's own file calls.
// set_ is taken once in SetUp and does not follow later selections, so tests that insert sheets or
// add a file fetch CurrentFormatSet again.
class SideFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT inside a helper returns from that helper alone. The wrapper makes SetUp stop
    // as well, so no folder or format set is asked of a program that did not start.
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    dir_ = fmttest::ScratchFolder("FMS", host_, sizeof host_);
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(WorkSheetSelect(0), 0);
    set_ = CurrentFormatSet;
    ASSERT_NE(set_, nullptr);
  }
  void TearDown() override {
    // Names may stand in made_ several times, or name files that were never made; unlink then just
    // fails. The files go before rmdir, which removes an empty folder only.
    for (const std::string& n : made_) unlink((std::string(host_) + "/" + n).c_str());
    rmdir(host_);
    ShutdownByStage();
  }
  // Joins without a separator, so dir_ has to end with one. The name is not recorded for cleanup
  // here: a file written by the program is removed in TearDown if the test also names it through
  // hostOf, read or exists.
  std::string dos(const std::string& name) { return dir_ + name; }
  std::string hostOf(const std::string& name) {
    made_.push_back(name);
    return std::string(host_) + "/" + name;
  }
  void write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next line opens it. Binary mode keeps them unchanged.
    std::ofstream(hostOf(name), std::ios::binary) << bytes;
  }
  bool exists(const std::string& name) {
    struct stat st;
    return stat(hostOf(name).c_str(), &st) == 0;
  }
  // A file that cannot be opened gives an empty string, not a failure, so tests check the size or
  // the record count before they look into the bytes.
  std::string read(const std::string& name) {
    std::ifstream in(hostOf(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Splits a side file into records of a type word, a length word and that many bytes. BB 00 06 00
  // gives type 187 and 6 data bytes, and the next record starts 10 bytes on. Fewer than four bytes
  // left over at the end are ignored.
  static std::vector<Record> records(const std::string& b) {
    std::vector<Record> out;
    for (size_t at = 0; at + 4 <= b.size();) {
      // The cast to uint8_t comes first because a char may be signed: the byte 0x80 would
      // otherwise widen with all upper bits set and spoil the word.
      const uint16_t type = uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
      const uint16_t n = uint16_t(uint8_t(b[at + 2]) | uint8_t(b[at + 3]) << 8);
      // A length reaching past the end is cut by substr, and the step below then carries the
      // offset past the end, which stops the loop.
      out.push_back(Record{type, b.substr(at + 4, n)});
      at += 4 + n;
    }
    return out;
  }
  // Reads a little-endian word, so 07 80 is 0x8007. The offset is not checked: d must hold at
  // least at + 2 bytes.
  static uint16_t word(const std::string& d, size_t at) { return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8); }

  char host_[512] = {};
  std::string dir_;
  std::vector<std::string> made_;
  FormatSet* set_ = nullptr;
};

}  // namespace

TEST_F(SideFiles, NamesAndKinds) {
  struct Case {
    const char* worksheet;
    const char* side;
    int kind;
  };
  // The worksheet's extension picks the side file's, and FMS, FM3 and FMB all count as the FM3
  // kind. In the last case the dot belongs to the folder; a search for the last dot of the whole
  // path would cut the name inside DATA.X.
  const Case cases[] = {
      {"C:\\DATA\\SALES.VW1", "C:\\DATA\\SALES.FMT", kSideFileFmt},
      {"C:\\DATA\\SALES.VR1", "C:\\DATA\\SALES.FMS", kSideFileFm3},
      {"C:\\DATA\\SALES.VW3", "C:\\DATA\\SALES.FM3", kSideFileFm3},
      {"C:\\DATA\\SALES.BAK", "C:\\DATA\\SALES.FMB", kSideFileFm3},
      {"C:\\DATA.X\\SALES", "C:\\DATA.X\\SALES.FM3", kSideFileFm3},
  };
  for (const Case& c : cases) {
    char out[kSideFileNameMax];
    ASSERT_EQ(SideFileName(c.worksheet, nullptr, out, sizeof out), 0) << c.worksheet;
    EXPECT_STREQ(out, c.side) << c.worksheet;
    EXPECT_EQ(SideFileKind(out), c.kind) << c.worksheet;
  }
  char out[kSideFileNameMax];
  ASSERT_EQ(SideFileName("C:\\A.VW1", "C:\\B.ALL", out, sizeof out), 0);
  EXPECT_STREQ(out, "C:\\B.ALL") << "a name given is used unchanged";
  EXPECT_EQ(SideFileKind(out), kSideFileAll);
  // The derived name C:\LONGNAME.FMT needs 16 bytes with its terminator. With room for 8 the call
  // answers 1 and does not pass off a cut name as a good one.
  char small[8];
  EXPECT_EQ(SideFileName("C:\\LONGNAME.VW1", nullptr, small, sizeof small), 1);
}

TEST_F(SideFiles, TheFormatTableHashesFromSlot16AndFillsUp) {
  FormatTable t;
  FormatTableClear(&t);
  // 0x00010002 and 0x00020001 are the same halves swapped and prefer the same slot, 19. That gives
  // the test a sure collision: the set added second has to move on to 20, and a later find must
  // follow it there.
  EXPECT_EQ(FormatTablePreferred(0x00010002u), 16 + 3);
  EXPECT_EQ(FormatTableAdd(&t, 0x00010002u), 19);
  // Another set with the same preferred slot goes to the next free one.
  EXPECT_EQ(FormatTablePreferred(0x00020001u), 19);
  EXPECT_EQ(FormatTableAdd(&t, 0x00020001u), 20);
  EXPECT_EQ(FormatTableAdd(&t, 0x00010002u), 19) << "a set stored once";
  EXPECT_EQ(FormatTableFind(&t, 0x00020001u), 20);
  EXPECT_EQ(FormatTableCheck(&t), 1);
  // The values -8 to -1 stand for the named styles 1 to 8 and are found in slots 1 to 8, though
  // the test never added them: -8 + 9 is 1, -1 + 9 is 8.
  for (int v = -8; v <= -1; ++v) EXPECT_EQ(FormatTableFind(&t, uint32_t(v)), v + 9) << v;
  EXPECT_EQ(FormatTableFind(&t, 0x12345u), kFormatTableNone);
  // 239 slots from 16: the 240th distinct set cannot be stored.
  FormatTableClear(&t);
  // Bit 0 is cleared first, so finding it set at the end can be put down to the add that failed.
  // The table reports being full through the format set as well as through its own field.
  set_->flags = 0;
  // Shifting by 16 keeps the 239 values distinct, so none is answered with an earlier slot. They
  // fill slots 16 to 254. Taking the last free slot leaves full at 0; it is the next add, which
  // finds no room, that sets it.
  for (uint32_t v = 1; v <= 239; ++v) ASSERT_NE(FormatTableAdd(&t, v << 16), kFormatTableNone) << v;
  EXPECT_EQ(t.full, 0);
  EXPECT_EQ(FormatTableAdd(&t, 240u << 16), kFormatTableNone);
  EXPECT_EQ(t.full, 1);
  EXPECT_EQ(set_->flags & 1, 1) << "the format set's table-full flag";
}

TEST_F(SideFiles, TheStreamBuffersAndReadsLittleEndian) {
  const std::string name = dos("S.BIN");
  ASSERT_EQ(FormatFileOpen(name.c_str(), kFmtOpenCreate), 0);
  // Byte i holds the low eight bits of i, so a stretch lost or written twice shows up as a wrong
  // value further on: offset 1499 must hold 219. A slip of exactly 256 bytes would not show there,
  // but the size check catches it.
  for (int i = 0; i < 1500; ++i) FmtFileWriteByte(i & 0xFF);
  EXPECT_EQ(FormatFileClose(0), 0);
  const std::string b = read("S.BIN");
  ASSERT_EQ(b.size(), 1500u);
  EXPECT_EQ(uint8_t(b[1024]), 1024 & 0xFF);
  EXPECT_EQ(uint8_t(b[1499]), 1499 & 0xFF);
  ASSERT_EQ(FormatFileOpen(name.c_str(), kFmtOpenRead), 0);
  // The first two bytes are 00 01 and the low byte comes first, hence 0x0100. Skipping 1496 more
  // puts the position at 1498, so one byte is left after the next read.
  EXPECT_EQ(FmtFileReadWord(), 0x0100);
  FmtFileSkip(1496);
  EXPECT_EQ(FmtFileReadByte(), 1498 & 0xFF);
  EXPECT_EQ(FmtFileReadWord(), -1) << "one byte left";
  // The word read that failed has used up the last byte; the position is not set back for a
  // shorter read.
  EXPECT_EQ(FmtFileReadByte(), -1);
  FormatFileClose(0);
  EXPECT_EQ(FormatFileOpen(dos("NONE\\X.BIN").c_str(), kFmtOpenRead), 1);
}

TEST_F(SideFiles, DeletingAWorksheetsSideFilesTakesOnlyItsOwn) {
  // VWS takes the FMT and ALL files of its base name and leaves the FM3; VW3 takes the FM3; WK4
  // takes neither. The file with another base name must outlive all three calls.
  for (const char* n : {"BUDGET.FMT", "BUDGET.ALL", "BUDGET.FM3", "OTHER.FMT"}) write(n, "x");
  SideFilesDelete(dos("BUDGET.VWS").c_str());
  EXPECT_FALSE(exists("BUDGET.FMT"));
  EXPECT_FALSE(exists("BUDGET.ALL"));
  EXPECT_TRUE(exists("BUDGET.FM3"));
  EXPECT_TRUE(exists("OTHER.FMT"));
  SideFilesDelete(dos("BUDGET.VW3").c_str());
  EXPECT_FALSE(exists("BUDGET.FM3"));
  SideFilesDelete(dos("OTHER.WK4").c_str());
  EXPECT_TRUE(exists("OTHER.FMT"));
  // The probe looks at the worksheet the side file belongs to.
  EXPECT_EQ(FormatFileProbe(dos("SALES.FMT").c_str(), 0), 0) << "no SALES.VW1";
  write("SALES.VW1", "w");
  EXPECT_EQ(FormatFileProbe(dos("SALES.FMT").c_str(), 0), 0) << "it can be written";
  EXPECT_EQ(FormatFileProbeError(dos("SALES.FMT").c_str()), 0);
  chmod(hostOf("SALES.VW1").c_str(), 0444);
  // A privileged user can write to the file whatever its mode says. The locked result is therefore
  // checked only where access confirms that writing is refused.
  if (access(hostOf("SALES.VW1").c_str(), W_OK) != 0) {
    EXPECT_EQ(FormatFileProbe(dos("SALES.FMT").c_str(), 0), 1);
    EXPECT_EQ(FormatFileProbeError(dos("SALES.FMT").c_str()), kMsgFormatWorksheetLocked);
  }
  chmod(hostOf("SALES.VW1").c_str(), 0644);
}

TEST_F(SideFiles, AnFm3SideFileHoldsTheSetsPageTextsAndRanges) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  // The set is fetched again after the insert and the selection, so the edits below go to the set
  // in force now.
  set_ = CurrentFormatSet;
  std::strcpy(set_->header, "Sales @");
  std::strcpy(set_->footer, std::string(300, 'f').c_str());
  // The fields run column, sheet, row for the start and then for the end: A1 of sheet 1 to D10 of
  // sheet 2. Bounds of 255 and 0xFFFF, as in the title ranges below, make an empty range.
  set_->page.printRange = RangeBounds{0, 1, 0, 3, 2, 9};
  set_->page.titleRows = RangeBounds{255, 255, 0xFFFF, 255, 255, 0xFFFF};
  set_->page.titleColumns = RangeBounds{255, 255, 0xFFFF, 255, 255, 0xFFFF};
  const std::string side = dos("SALES.FM3");
  // Which file's sheets are written is state outside the fixture. It is set to file 0 for this one
  // write and put back to -1 straight after, so later calls do not inherit it.
  FmtRangeFileSet(0);
  ASSERT_EQ(SideFileWrite(side.c_str(), kSideVersionFm3, kSideFirstType, kSideEndType), 0);
  FmtRangeFileSet(-1);
  const auto rs = records(read("SALES.FM3"));
  ASSERT_GE(rs.size(), 3u);
  ASSERT_EQ(rs.front().type, 0);
  ASSERT_EQ(rs.front().data.size(), 26u);
  EXPECT_EQ(word(rs.front().data, 0), 0x8007);
  EXPECT_EQ(word(rs.front().data, 2), 1) << "a file, not a container value";
  // From byte 8 the header holds the last cell: column 255, sheet 2, row 8191. The sheet is an
  // index, so three sheets are stored as 2.
  EXPECT_EQ(uint8_t(rs.front().data[8]), 255);
  EXPECT_EQ(uint8_t(rs.front().data[9]), 2) << "three sheets";
  EXPECT_EQ(word(rs.front().data, 10), 8191);
  EXPECT_EQ(uint8_t(rs.front().data[16]), 1);
  EXPECT_EQ(rs.back().type, kSideRecordEnd);
  EXPECT_TRUE(rs.back().data.empty());
  uint16_t last = 0;
  const Record* page = nullptr;
  const Record* header = nullptr;
  const Record* footer = nullptr;
  for (size_t i = 1; i + 1 < rs.size(); ++i) {
    // Records of type 198 may stand between the others. They are left out of the order check and
    // do not move the last type seen.
    if (rs[i].type != 198) {
      EXPECT_GE(rs[i].type, last) << "ascending types";
      last = rs[i].type;
    }
    if (rs[i].type == 185) page = &rs[i];
    if (rs[i].type == 186) header = &rs[i];
    if (rs[i].type == 187) footer = &rs[i];
  }
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->data.size(), 79u);
  // The page record opens with the print range in the field order used above, so byte 1 is the
  // start sheet and byte 5 the end sheet.
  EXPECT_EQ(uint8_t(page->data[1]), 1) << "the print range's sheets stay relative to the file's first";
  EXPECT_EQ(uint8_t(page->data[5]), 2);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->data, std::string("Sales @", 8));
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->data.size(), size_t(kSideHeaderTextMax)) << "cut to 100 bytes with the terminator";
  // A side file that cannot be made reports it.
  EXPECT_EQ(SideFileWrite(dos("NONE\\X.FM3").c_str(), kSideVersionFm3, kSideFirstType, kSideEndType), 1);
}

TEST_F(SideFiles, TheOlderKindsRefuseSeveralSheetsAndWriteTheirHeader) {
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  const std::string many = dos("TWO.FMT");
  g_shown.clear();
  // Errors are recorded in g_shown while this interface is set. The earlier one is put back before
  // the result is judged.
  const ErrorUi* kept = ErrorUiSet(&kRecordingUi);
  EXPECT_EQ(FormatSideFileSave(many.c_str()), -1);
  ErrorUiSet(kept);
  EXPECT_EQ(g_shown, (std::vector<uint16_t>{kMsgSideFileOneSheet}));
  EXPECT_FALSE(exists("TWO.FMT"));
  // One sheet: the FMT header.
  const std::string one = dos("ONE.FMT");
  ASSERT_EQ(FileNewAfter("SINGLE"), 0);
  // The first file holds sheets 0 and 1 after the insert, so the new file's only sheet is sheet 2.
  // Its id must be above 0, the id of the first file.
  const int16_t single = FileBySheet(2);
  ASSERT_GT(single, 0);
  ASSERT_EQ(WorkSheetSelect(2), 0);
  FormatSet* set = CurrentFormatSet;
  ASSERT_NE(set, nullptr);
  std::strcpy(set->footer, "Total");
  // A face equal to the serif fallback face goes as "TMS".
  FontSetup* setup = FontSetupGet();
  ASSERT_NE(setup, nullptr);
  const FontSetup keptSetup = *setup;
  setup->nameMode = kNameModeTtToPs;
  std::strcpy(setup->fallbackFaces[2 * kFaceSerif], "Serif Face");
  FontDescription* font0 = nullptr;
  // The pointer is copied out with memcpy, which asks nothing of the alignment or declared type of
  // the desc field.
  if (set->fontTable && set->fontCount > 0) std::memcpy(&font0, &set->fontTable[0].desc, sizeof font0);
  ASSERT_NE(font0, nullptr) << "the new file has its eight fonts";
  std::strcpy(font0->face, "Serif Face");
  std::strcpy(set->styleNames[0], "1:Sales");
  std::strcpy(set->styleDescriptions[0], "Monthly");
  // The save is given just a name; the id set here tells it to write the one-sheet file. It
  // returns to -1 afterwards, as no save is under way.
  g_wksSave.fileId = single;
  EXPECT_EQ(FormatSideFileSave(one.c_str()), 0);
  g_wksSave.fileId = -1;
  const auto rs = records(read("ONE.FMT"));
  int styles = 0;
  for (const Record& r : rs) {
    if (r.type == 187) {
      EXPECT_EQ(r.data, std::string("Total", 6));
    }
    if (r.type != 182) continue;
    ++styles;
    EXPECT_EQ(word(r.data, 0), 0);
    // The literal is split because a hex escape runs on through any hex digit and would swallow
    // the 1. Its 16 bytes are the style number (2), the name cut to six bytes and Monthly with its
    // terminator (8).
    EXPECT_EQ(r.data, std::string("\x00\x00" "1:Sale" "Monthly\0", 16)) << "number, six name bytes, description";
  }
  EXPECT_EQ(styles, 1) << "only the style that differs from the default";
  *setup = keptSetup;
  if (font0) {
    bool found = false;
    for (const Record& r : rs)
      if (r.type == 174 && r.data[0] == 0) {
        found = true;
        EXPECT_EQ(r.data, std::string("\x00TMS", 5));
      }
    EXPECT_TRUE(found);
  }
  // Nine records are looked at by index below: the header, the type 2 record and the seven types
  // from 131 to 137. The size is asserted first so that the indexing stays inside the vector.
  ASSERT_GE(rs.size(), 9u);
  EXPECT_EQ(rs[0].type, 0);
  EXPECT_EQ(word(rs[0].data, 0), 0x8006);
  EXPECT_EQ(rs[1].type, 2);
  EXPECT_EQ(word(rs[1].data, 0), 0x0310);
  const uint16_t types[] = {131, 132, 133, 134, 135, 136, 137};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(rs[2 + i].type, types[i]) << i;
  for (const Record& r : rs) EXPECT_NE(r.type, 198) << "no print range records in the FMT kind";
  EXPECT_EQ(rs.back().type, kSideRecordEnd);
}

TEST_F(SideFiles, ABackupCopiesTheSideFile) {
  std::string bytes;
  // Multiplying by 7 makes neighbouring bytes differ, and 3000 bytes make the copy more than a
  // token one. A source that does not exist counts as success and must leave no backup behind.
  for (int i = 0; i < 3000; ++i) bytes += char(i * 7);
  write("PLAN.FMT", bytes);
  EXPECT_EQ(SideFileBackup(dos("PLAN.FMT").c_str()), 0);
  EXPECT_EQ(read("PLAN.FMB"), bytes);
  EXPECT_EQ(SideFileBackup(dos("MISSING.FMT").c_str()), 0) << "nothing to copy";
  EXPECT_FALSE(exists("MISSING.FMB"));
}

TEST_F(SideFiles, ASavedContainerCarriesTheFormatValue) {
  std::strcpy(set_->header, "In the container");
  const std::string name = dos("BOOK.VW4");
  PathObj path;
  ASSERT_EQ(PathFromText(&path, name.c_str()), 0);
  ASSERT_EQ(WksSaveToPath(0, &path, kWksKindContainer), 0);
  const std::string b = read("BOOK.VW4");
  EXPECT_NE(b.find("FM3 Property"), std::string::npos);
  // Type 0, length 0x1A (26), version 0x8007, then the word 4 where a side file has 1. The
  // container's own layout is not parsed; the bytes only have to occur somewhere in it.
  const std::string head("\x00\x00\x1A\x00\x07\x80\x04\x00", 8);
  EXPECT_NE(b.find(head), std::string::npos) << "the FM3 header, written into a container value";
  EXPECT_NE(b.find(std::string("In the container", 17)), std::string::npos);
}

TEST_F(SideFiles, CellFormatsGoAsRowRunsPerSheet) {
  ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  // Named style 3 on C21:E21 and C22:E22 of sheet 1; nothing else formatted.
  const uint32_t named = kAttrStyleSet | (3u << kAttrStyleShift) | kAttrSheetDefaultCode;
  const uint32_t words[3] = {named, named, named};
  for (unsigned row : {20u, 21u}) ASSERT_EQ(AttrStripWrite(MakeCellAddr(2, 1, row), 3, words, kAttrStripRow), 0);
  const std::string side = dos("CELLS.FM3");
  FmtRangeFileSet(0);
  ASSERT_EQ(SideFileWrite(side.c_str(), kSideVersionFm3, kSideFirstType, kSideEndType), 0);
  FmtRangeFileSet(-1);
  std::vector<Record> cells;
  // The types 195 to 197 are the cell records: a sheet, a block marker and a row. Sheets 0 and 2
  // have no cell formats and still get their sheet record, which is why 195 occurs three times.
  for (const Record& r : records(read("CELLS.FM3")))
    if (r.type >= 195 && r.type <= 197) cells.push_back(r);
  std::vector<uint16_t> types;
  for (const Record& r : cells) types.push_back(r.type);
  EXPECT_EQ(types, (std::vector<uint16_t>{195, 195, 196, 197, 197, 195})) << "a marker before the block's rows";
  ASSERT_EQ(types.size(), 6u);
  EXPECT_EQ(word(cells[0].data, 0), 0);
  // Two bytes of sheet number and 32 bytes of breaks, one bit for each of the 256 columns.
  EXPECT_EQ(cells[0].data.size(), 34u) << "the sheet's column breaks";
  EXPECT_EQ(word(cells[1].data, 0), 1);
  EXPECT_EQ(word(cells[5].data, 0), 2);
  // A block is 16 rows, so rows 16 to 31 form block 1 and both formatted rows fall into it under a
  // single marker.
  EXPECT_EQ(word(cells[2].data, 0), 1) << "rows 20-21 are in block 1";
  EXPECT_EQ(word(cells[2].data, 2), 92);
  const std::string& row = cells[3].data;
  EXPECT_EQ(word(row, 0), 20);
  ASSERT_EQ(row.size(), 4u + 3 * 5) << "three runs: before, the style, after";
  // Takes run k apart: four little-endian bytes of packed format, then the number of further
  // columns with that format. A run covers more + 1 columns, here 2 + 3 + 251, which is the full
  // 256.
  auto runAt = [&](int k, int32_t* packed, int* more) {
    const size_t at = 4 + size_t(k) * 5;
    *packed = int32_t(uint32_t(uint8_t(row[at])) | uint32_t(uint8_t(row[at + 1])) << 8 |
                      uint32_t(uint8_t(row[at + 2])) << 16 | uint32_t(uint8_t(row[at + 3])) << 24);
    *more = uint8_t(row[at + 4]);
  };
  int32_t packed = 0;
  int more = 0;
  runAt(0, &packed, &more);
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(more, 1);
  runAt(1, &packed, &more);
  // A named style n is packed as n - 9, so style 3 gives -6.
  EXPECT_EQ(packed, -6) << "named style 3";
  EXPECT_EQ(more, 2);
  runAt(2, &packed, &more);
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(more, 255 - 5);
  EXPECT_EQ(word(cells[4].data, 0), 21);
}

TEST_F(SideFiles, AnFmtFileKeepsItsFormatTableAndRowBlocks) {
  ASSERT_EQ(FileNewAfter("SINGLE"), 0);
  const int16_t single = FileBySheet(1);
  ASSERT_GT(single, 0);
  const int sheet = FileFirstSheet(single);
  // A second attach is avoided: the table is created only where the sheet has none yet.
  if (!SheetFormatTable(sheet)) {
    ASSERT_EQ(StyleTableAttach(single), 0);
  }
  StyleTable* table = SheetFormatTable(sheet);
  ASSERT_NE(table, nullptr);
  StyleRecord bold{};
  bold.b[0] = 2;   // font 2
  uint16_t id = 0;
  ASSERT_EQ(StyleFindOrAdd(table, bold, &id), 0);
  // An id above 16 keeps this style apart from named style 2, which stands in the same row.
  ASSERT_GT(id, 16u);
  // Row 5: A-B named style 2, D-E the style of font 2.
  const uint32_t named = kAttrStyleSet | (2u << kAttrStyleShift) | kAttrSheetDefaultCode;
  const uint32_t styled = kAttrStyleSet | (uint32_t(id) << kAttrStyleShift) | kAttrSheetDefaultCode;
  const uint32_t a[2] = {named, named}, d[2] = {styled, styled};
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(0, unsigned(sheet), 5), 2, a, kAttrStripRow), 0);
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(3, unsigned(sheet), 5), 2, d, kAttrStripRow), 0);
  g_wksSave.fileId = single;
  ASSERT_EQ(FormatSideFileSave(dos("ONE.FMT").c_str()), 0);
  g_wksSave.fileId = -1;
  const Record* formats = nullptr;
  const Record* block = nullptr;
  const auto rs = records(read("ONE.FMT"));
  for (const Record& r : rs) {
    if (r.type == 178) formats = &r;
    if (r.type == 181) {
      // The pointer must still be null when a block record turns up, so a second block would fail
      // here and not silently replace the first.
      EXPECT_EQ(block, nullptr) << "one block of rows has formats";
      block = &r;
    }
  }
  ASSERT_NE(formats, nullptr);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(formats->data.size() % 4, 0u);
  const int slots = int(formats->data.size() / 4);
  ASSERT_GT(slots, 16);
  // The font style is the one format set outside the named styles, so the table as written ends
  // with its slot. With nothing to collide with it, that is also the slot it prefers.
  const int styleSlot = slots - 1;
  auto slotValue = [&](int k) {
    return uint32_t(uint8_t(formats->data[4 * k])) | uint32_t(uint8_t(formats->data[4 * k + 1])) << 8 |
           uint32_t(uint8_t(formats->data[4 * k + 2])) << 16 | uint32_t(uint8_t(formats->data[4 * k + 3])) << 24;
  };
  EXPECT_EQ(slotValue(2), uint32_t(-7)) << "slots 1-8 are the named styles";
  EXPECT_NE(slotValue(styleSlot), 0u);
  EXPECT_EQ(FormatTablePreferred(slotValue(styleSlot)), styleSlot);
  const std::string& b = block->data;
  EXPECT_EQ(word(b, 0), 0);
  EXPECT_EQ(word(b, 2), 0);
  // The block record is 4 bytes of head, 32 bytes stepped over here, 16 pair counts (one per row)
  // and then the pairs: counts start at 36, pairs at 52.
  const size_t counts = 4 + 32, pairs = counts + 16;
  for (int r = 0; r < 16; ++r) EXPECT_EQ(uint8_t(b[counts + size_t(r)]), r == 5 ? 4 : 1) << r;
  // Fifteen rows of one pair and one row of four give 19 pairs, so the record is 52 + 38 = 90
  // bytes long.
  ASSERT_EQ(b.size(), pairs + 2 * (15 + 4));
  // Rows 0-4 are one pair each; then row 5's four.
  EXPECT_EQ(uint8_t(b[pairs]), 255);
  EXPECT_EQ(uint8_t(b[pairs + 1]), 0);
  const size_t r5 = pairs + 2 * 5;
  // A pair is the number of further columns and the table slot: A-B in slot 2, C in slot 0, D-E in
  // the font style's slot, F to the last column in slot 0. The columns add up to 2 + 1 + 2 + 251 =
  // 256.
  const std::vector<int> want = {1, 2, 0, 0, 1, styleSlot, 250, 0};
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(uint8_t(b[r5 + k]), want[k]) << k;
}

// What an FM3 file says of the cells comes back through the row reader onto
// a sheet whose formats were cleared; bad records end the reading.
TEST_F(SideFiles, RowRunsReadBackOntoTheSheet) {
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  if (!SheetFormatTable(1)) {
    ASSERT_EQ(StyleTableAttach(0), 0);
  }
  StyleTable* table = SheetFormatTable(1);
  ASSERT_NE(table, nullptr);
  StyleRecord styled{};
  styled.b[0] = 3;
  uint16_t id = 0;
  ASSERT_EQ(StyleFindOrAdd(table, styled, &id), 0);
  const uint32_t named = kAttrStyleSet | (5u << kAttrStyleShift) | kAttrSheetDefaultCode;
  const uint32_t own = kAttrStyleSet | (uint32_t(id) << kAttrStyleShift) | kAttrSheetDefaultCode;
  const uint32_t row[4] = {named, named, own, own};
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(10, 1, 40), 4, row, kAttrStripRow), 0);
  ASSERT_EQ(WorkSheetSelect(0), 0);
  uint32_t before[kAttrColumns];
  ASSERT_EQ(AttrStripRead(MakeCellAddr(0, 1, 40), kAttrColumns, before, kAttrStripRow), 0);
  const std::string side = dos("BACK.FM3");
  FmtRangeFileSet(0);
  ASSERT_EQ(SideFileWrite(side.c_str(), kSideVersionFm3, kSideFirstType, kSideEndType), 0);
  FmtRangeFileSet(-1);
  // The formats go, then come back from the file.
  uint32_t none[kAttrColumns];
  // The whole row is cleared before the file is read, so any format found afterwards has come from
  // the file and not from the first write.
  for (uint32_t& w : none) w = kAttrUnformatted;
  ASSERT_EQ(AttrStripWrite(MakeCellAddr(0, 1, 40), kAttrColumns, none, kAttrStripRow), 0);
  ASSERT_EQ(FormatFileOpen(side.c_str(), kFmtOpenRead), 0);
  int rows = 0;
  // A small reader for the cell records. Every branch has to use up exactly the record's length,
  // or the next type word would be read from the middle of a record. A word of -1 at the end of
  // the file stops the loop too.
  for (;;) {
    const int type = FmtFileReadWord();
    const int length = FmtFileReadWord();
    if (type < 0 || length < 0 || type == kSideRecordEnd) break;
    if (type == 195) {
      const int relative = FmtFileReadWord();
      // Two of the record's bytes went into the sheet number. The selection that follows decides
      // which sheet the next row records land on.
      RecordSkip(uint16_t(length - 2));
      ASSERT_EQ(WorkSheetSelect(relative), 0);
    } else if (type == 196) {
      EXPECT_EQ(RowBlockMarkerRead(uint16_t(length), uint16_t(type)), 0);
    } else if (type == 197) {
      EXPECT_EQ(RowFormatsRecords(uint16_t(length), uint16_t(type)), 0);
      ++rows;
    } else {
      RecordSkip(uint16_t(length));
    }
  }
  FormatFileClose(0);
  EXPECT_EQ(rows, 1);
  uint32_t after[kAttrColumns];
  ASSERT_EQ(AttrStripRead(MakeCellAddr(0, 1, 40), kAttrColumns, after, kAttrStripRow), 0);
  EXPECT_EQ(after[10], named) << "named style 5";
  EXPECT_EQ(after[11], named);
  EXPECT_EQ(after[12] & kAttrStyleSet, kAttrStyleSet);
  // The style is looked up through the id in the cell word and compared by its packed set, so the
  // test does not depend on the id being the one it had before.
  const StyleRecord* back = StyleRecordById(table, (after[12] & kAttrStyleField) >> kAttrStyleShift);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CellAttrPack(*back), CellAttrPack(styled)) << "the same packed set";
  EXPECT_EQ(after[13], after[12]);
  EXPECT_EQ(after[9], kAttrUnformatted);
  EXPECT_EQ(after[14], kAttrUnformatted);
  // A record too short or too long is passed over and ends the read.
  write("BAD.FM3", std::string("\x02\x00\x00\x00\x01\x00", 6));
  ASSERT_EQ(FormatFileOpen(dos("BAD.FM3").c_str(), kFmtOpenRead), 0);
  // The record claims 2 bytes, less than a row's four-byte head. Those two, 02 00, are skipped and
  // the next words are 0 and 1.
  EXPECT_EQ(RowFormatsRecords(2, 197), 1);
  EXPECT_EQ(FmtFileReadWord(), 0) << "the record's two bytes were skipped";
  EXPECT_EQ(FmtFileReadWord(), 1);
  FormatFileClose(0);
  // The longest row has 256 runs of one column, 4 + 256 * 5 = 1284 bytes; this length is one more.
  EXPECT_EQ(RowFormatsRecords(1285, 197), 1);
}
