// The attribute records of worksheet files: the dispatch by sub-kind, the
// attribute rows, shared groups, style pages, named styles, kept records,
// and records that do not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attrs_fixture.h"
#include "attrstore.h"
#include "settings.h"
#include "wksformat.h"

namespace {

// Builds a record's bytes in order, low byte first. Each call returns the object itself, so a
// whole record can be written as one chain.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& w(uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    return *this;
  }
  Bytes& d(uint32_t v) { return w(uint16_t(v)).w(uint16_t(v >> 16)); }
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Without a field width the text gets one terminating zero, so "Arial" takes 6 bytes. With a
  // width it is padded to that width and gets no extra terminator: "Courier" in a field of 7 ends
  // without one.
  Bytes& text(const char* s, size_t field = 0) {
    const size_t n = std::strlen(s);
    b.insert(b.end(), s, s + n);
    for (size_t i = n; i < (field ? field : n + 1); ++i) b.push_back(0);
    return *this;
  }
  uint16_t size() const { return uint16_t(b.size()); }
};

std::string g_written;
// Stands in for the file writer: each record goes to g_written as a four-byte head, type then
// length, followed by its data. The answer 0 tells the caller that the write succeeded.
int capture(uint16_t type, FileHandleRec*, uint16_t n, const void* data, const void*) {
  g_written += char(type & 0xFF);
  g_written += char(type >> 8);
  g_written += char(n & 0xFF);
  g_written += char(n >> 8);
  g_written.append(static_cast<const char*>(data), n);
  return 0;
}
// Walks the captured records by their lengths. The sub-kind is the first word of the data, at
// offset 4, and the next record begins 4 + n bytes on.
std::vector<uint16_t> writtenKinds() {
  std::vector<uint16_t> kinds;
  for (size_t p = 0; p + 6 <= g_written.size();) {
    const uint16_t n = uint16_t(uint8_t(g_written[p + 2]) | (uint8_t(g_written[p + 3]) << 8));
    kinds.push_back(uint16_t(uint8_t(g_written[p + 4]) | (uint8_t(g_written[p + 5]) << 8)));
    p += 4 + n;
  }
  return kinds;
}

class FileRecords : public AttrFileTest {
 protected:
  // The captured output and the format record flags outlive a single test, so both are cleared
  // before each one.
  void SetUp() override {
    AttrFileTest::SetUp();
    FormatRecordFlagsClear();
    g_written.clear();
  }
  void TearDown() override {
    // The setting is global and would otherwise carry over into later tests.
    setAutoFormat(0);
    AttrFileTest::TearDown();
  }
  // The context describes a file of one sheet, so records naming sheet 1 or beyond must be turned
  // down.
  FormatReadContext ctx(uint8_t version = 0) const { return FormatReadContext{file0_, 0, 1, version}; }
  // Mode 0 reads as when a file is opened, mode 1 as for a combine.
  int sub(const Bytes& b, uint16_t mode = 0) { return FormatRecordRead(mode, b.b.data(), b.size(), ctx()); }
  int row(const Bytes& b) { return AttrRowRecordRead(b.size(), ctx(), b.b.data()); }
  static void setAutoFormat(int v) {
    const int i = ConfigKeyIndex("AUTO_FORMAT");
    ASSERT_GE(i, 0);
    ConfigAccessor a = ConfigAccessorSet(i, nullptr);
    a(1, v);
  }
  static Bytes defaultRecord(uint32_t word) {
    Bytes b;
    b.u8(0).u8(kAttrRowDefault).w(0).d(word).w('^').w(1).text("zero");
    return b;
  }
};

TEST_F(FileRecords, AutoFormatSettingConvertsTheSheetDefault) {
  struct Case {
    int setting;
    uint32_t stored, read;
  } cases[] = {{0, 0x7E, 0x71}, {0, 0x71, 0x71}, {1, 0x71, 0x7E}, {1, 0x7E, 0x7E}, {0, 0x85, 0x85}};
  // Codes 0x71 and 0x7E are exchanged to suit the setting: off turns 0x7E into 0x71, on turns 0x71
  // into 0x7E. Another code, such as 0x85, is left as stored.
  for (const Case& c : cases) {
    setAutoFormat(c.setting);
    ASSERT_EQ(row(defaultRecord(c.stored)), 0);
    EXPECT_EQ(SheetDefaultAttrGet(0), c.read) << c.setting << " " << c.stored;
  }
  EXPECT_EQ(SheetLabelPrefixGet(0), '^');
  const char* zero = nullptr;
  ASSERT_EQ(SheetZeroTextGet(0, &zero), 1);
  EXPECT_STREQ(zero, "zero");
}

TEST_F(FileRecords, RunWordsRepeatByTheirCount) {
  Bytes b;
  // The top bit of a run word says that a byte follows with the number of further columns.
  // 0x80000045 with 9 fills columns 0 to 9, 0x12 fills column 10, and 0x80000031 with 0 fills just
  // column 11.
  b.u8(0).u8(kAttrRowRuns).w(7).d(0x80000045u).u8(9).d(0x12).d(0x80000031u).u8(0);
  ASSERT_EQ(row(b), 0);
  for (unsigned c = 0; c < 10; ++c) EXPECT_EQ(storedWord(MakeCellAddr(c, 0, 7)), 0x45u) << c;
  EXPECT_EQ(storedWord(MakeCellAddr(10, 0, 7)), 0x12u);
  EXPECT_EQ(storedWord(MakeCellAddr(11, 0, 7)), 0x31u);
  EXPECT_EQ(storedWord(MakeCellAddr(12, 0, 7)), 0xFFu);
  // A row that holds the row of another.
  Bytes copy;
  copy.u8(0).u8(kAttrRowCopy).w(20).w(0).w(7);
  ASSERT_EQ(row(copy), 0);
  // The addresses are compared, not the words: the copied row is the same block as row 7 rather
  // than a duplicate.
  EXPECT_EQ(SheetAttrRowAt(0, 20), SheetAttrRowAt(0, 7));
  // Without style data a word keeps only its format bits.
  Bytes styledRun;
  styledRun.u8(0).u8(kAttrRowRuns).w(8).d(0x40014012u);
  ASSERT_EQ(row(styledRun), 0);
  EXPECT_EQ(storedWord(MakeCellAddr(0, 0, 8)), 0x12u);
}

TEST_F(FileRecords, SharedGroupsPointIntoOneBlockAfterTheRead) {
  Bytes r;
  // Row 130 is row 2 of group 2, as a group holds 64 rows: 2 * 64 + 2.
  r.u8(0).u8(kAttrRowRuns).w(130).d(0x80000011u).u8(3);
  ASSERT_EQ(row(r), 0);
  Bytes shared;
  shared.w(kSubSharedGroups).u8(0).u8(3).u8(3).u8(0).u8(2);   // groups 3-5 share group 2
  ASSERT_EQ(sub(shared), 0);
  // The sharing is checked after this call, which has to follow the last record of the file.
  ASSERT_EQ(FileAttrsFinish(file0_), 0);
  SheetAttrRecord* rec = SheetAttrRecordGet(0);
  AttrGroup* block = rec->groups[2];
  ASSERT_NE(block, AttrDefaultGroup());
  for (unsigned g = 3; g <= 5; ++g) EXPECT_EQ(rec->groups[g], block) << g;
  // Group 2 itself and groups 3, 4 and 5 each hold one reference.
  EXPECT_EQ(block->refs, 4);
  EXPECT_EQ(storedWord(MakeCellAddr(2, 0, 4 * 64 + 2)), 0x11u);
  // A shared row is not rebuilt by the row records of the groups that share it.
  EXPECT_EQ(SheetAttrRowAt(0, 5 * 64 + 2), SheetAttrRowAt(0, 130));
}

TEST_F(FileRecords, RecordsThatDoNotFitStopTheRead) {
  // Each record breaks one limit. A run of 3 groups from 126 would reach 128, source 4 lies inside
  // the run 3 to 5, and 255 columns followed by 3 more pass the 256 a row has. The flag chooses
  // which of the two readers gets the record.
  struct Case {
    const char* name;
    Bytes record;
    bool sub;
  } cases[] = {
      {"shared run past group 127", Bytes{}.w(kSubSharedGroups).u8(0).u8(126).u8(3).u8(0).u8(2), true},
      {"shared source past group 127", Bytes{}.w(kSubSharedGroups).u8(0).u8(3).u8(1).u8(0).u8(200), true},
      {"shared source inside its run", Bytes{}.w(kSubSharedGroups).u8(0).u8(3).u8(3).u8(0).u8(4), true},
      {"shared groups of a sheet past the file", Bytes{}.w(kSubSharedGroups).u8(0).u8(3).u8(1).u8(9).u8(2), true},
      {"row headers past row 8191", Bytes{}.w(kSubRowHeights).w(0).w(9000).w(64).w(32).u8(0).u8(0), true},
      {"row headers of a cut entry", Bytes{}.w(kSubRowHeights).w(0).w(1).w(64), true},
      {"row headers of a sheet past the file", Bytes{}.w(kSubRowHeights).w(4).w(1).w(64).w(32).u8(0).u8(0), true},
      {"style page of another record size", Bytes{}.w(kSubStylePage).w(16).w(256).w(16).w(12).w(0), true},
      {"style page 16", Bytes{}.w(kSubStylePage).w(16).w(256).w(16).w(14).w(16), true},
      {"named style 17", Bytes{}.w(kSubNamedStyle).w(17).d(1).text("", 16).text(""), true},
      {"runs past column 255", Bytes{}.u8(0).u8(kAttrRowRuns).w(1).d(0x80000021u).u8(254).d(0x80000021u).u8(2), false},
      {"a run word cut short", Bytes{}.u8(0).u8(kAttrRowRuns).w(1).w(0x21), false},
      {"a row past 8191", Bytes{}.u8(0).u8(kAttrRowRuns).w(8192).d(0x21), false},
      {"a sheet past the file", Bytes{}.u8(1).u8(kAttrRowRuns).w(1).d(0x21), false},
      {"a copy from a row past 8191", Bytes{}.u8(0).u8(kAttrRowCopy).w(1).w(0).w(9000), false},
      {"an unknown row kind", Bytes{}.u8(0).u8(7).w(1), false},
  };
  for (const Case& c : cases) {
    const int e = c.sub ? sub(c.record) : row(c.record);
    EXPECT_EQ(e, kMsgFormatRecordBad) << c.name;
    // A refused record must also leave nothing behind, so the sheet still has no last row.
    EXPECT_EQ(AttrLastRow(0, 255), -1) << c.name;
  }
  // Shared-group records of another length are passed over.
  EXPECT_EQ(sub(Bytes{}.w(kSubSharedGroups).u8(0).u8(126).u8(3).u8(0).u8(2).u8(0)), 0);
}

TEST_F(FileRecords, RowHeadersInThirtySecondsAndTheirFlag) {
  Bytes b;
  b.w(kSubRowHeights).w(0).w(3).w(20 * 32).w(5 * 32).u8(0x00).u8(0).w(4).w(0xFFFF).w(0xFFFF).u8(0x12).u8(0);
  ASSERT_EQ(sub(b), 0);
  // The height 20 * 32 is read back as 20 with bit 0x8000 set. The second value is the first less
  // the stored one, 20 - 5 = 15.
  EXPECT_EQ(RowHeightGet(0, 3), 0x8000 | 20);
  EXPECT_EQ(RowHeightSecondValue(), 15);
  EXPECT_EQ(RowHeightGet(0, 4) & 0x4000, 0x4000);
  // With this flag the second value is taken as stored, so 16 * 32 gives 16. Read as a difference
  // it would have given 20 - 16 = 4.
  AttrFileFlagsSet(0x08, 1);
  Bytes direct;
  direct.w(kSubRowHeights).w(0).w(6).w(20 * 32).w(16 * 32).u8(0).u8(0);
  ASSERT_EQ(sub(direct), 0);
  RowHeightGet(0, 6);
  EXPECT_EQ(RowHeightSecondValue(), 16);
}

TEST_F(FileRecords, StylePagesOfBothLayouts) {
  StyleRecord r{};
  r.b[0] = 9;
  r.b[12] = 4;
  Bytes page;
  // The head ends with the page number, and each entry is a slot byte followed by 14 record bytes.
  // Page 1 and slot 20, or 0x14, make id 0x114.
  page.w(kSubStylePage).w(16).w(256).w(16).w(14).w(1).u8(20);
  page.b.insert(page.b.end(), r.b, r.b + 14);
  ASSERT_EQ(FormatRecordRead(0, page.b.data(), page.size(), ctx()), 0);
  EXPECT_EQ(std::memcmp(StyleRecordById(table(file0_), 0x114), &r, sizeof r), 0);
  EXPECT_EQ(AttrFileFlagsSet(0, 1) & 0x04, 0x04);
  r.b[0] = 10;
  Bytes older;
  // The older layout has one word less before the page number and is chosen by version 0x85. Page
  // 2 and slot 30, or 0x1E, make id 0x21E.
  older.w(kSubStylePage).w(16).w(256).w(14).w(2).u8(30);
  older.b.insert(older.b.end(), r.b, r.b + 14);
  ASSERT_EQ(FormatRecordRead(0, older.b.data(), older.size(), ctx(0x85)), 0);
  EXPECT_EQ(std::memcmp(StyleRecordById(table(file0_), 0x21E), &r, sizeof r), 0);
  // With style data a word keeps its style; a currency word keeps its own.
  Bytes run;
  // Format code 0x22 takes its currency from the style, so the word must keep id 0x114 for b[12]
  // to come back as 4.
  run.u8(0).u8(kAttrRowRuns).w(2).d(0x40000022u | (0x114u << kAttrStyleShift));
  ASSERT_EQ(row(run), 0);
  StyleRecord got;
  CellStyleRecordGet(0, 2, 0, &got);
  EXPECT_EQ(got.b[12], 4);
}

TEST_F(FileRecords, ACombineLeavesTheTargetsTablesAndTheDefaultRecordStaysZero) {
  StyleRecord r{};
  r.b[0] = 9;
  Bytes page;
  // One page carries the same nonzero record for slot 0 and for slot 18, so the test can tell the
  // refused slot from the accepted one.
  page.w(kSubStylePage).w(16).w(256).w(16).w(14).w(0).u8(0);
  page.b.insert(page.b.end(), r.b, r.b + 14);
  page.u8(18);
  page.b.insert(page.b.end(), r.b, r.b + 14);
  ASSERT_EQ(sub(page, 1), 0);
  ASSERT_EQ(sub(Bytes{}.w(kSubSharedGroups).u8(0).u8(3).u8(3).u8(0).u8(2), 1), 0);
  // Check byte 0 means that slot 18 is still free: the read in combine mode stored nothing in the
  // target's table.
  EXPECT_EQ(StyleCheckByte(table(file0_), 18), 0);
  EXPECT_EQ(SheetAttrRecordGet(0), AttrDefaultRecord());
  ASSERT_EQ(sub(page), 0);
  const StyleRecord zero{};
  EXPECT_EQ(std::memcmp(StyleRecordById(table(file0_), 0), &zero, sizeof r), 0);
  EXPECT_EQ(std::memcmp(StyleRecordById(table(file0_), 18), &r, sizeof r), 0);
}

TEST_F(FileRecords, SubKindsZeroToThreeMarkAFileWithoutStyles) {
  ASSERT_EQ(sub(Bytes{}.w(2).w(0)), 0);
  // Setting no bits is the way to read the flags. The call below clears bit 0x01 and answers with
  // what remains.
  EXPECT_EQ(AttrFileFlagsSet(0, 1) & 0x01, 0x01);
  EXPECT_EQ(AttrFileFlagsSet(0x01, 0), 0);
}

TEST_F(FileRecords, NamedStylesReadAndWrittenWhole) {
  Bytes b;
  b.w(kSubNamedStyle).w(3).d(0x05 | (40u << kAttrStyleShift) | kAttrStyleSet).text("Heading", 16).text("Big bold headings");
  ASSERT_EQ(sub(b), 0);
  uint32_t w = 0;
  char name[kNamedStyleName], description[kNamedStyleDescription];
  ASSERT_TRUE(NamedStyleGet(file0_, 3, &w, name, description));
  EXPECT_EQ(w & 0x7F, 0x05u);
  EXPECT_STREQ(name, "Heading");
  EXPECT_STREQ(description, "Big bold headings");
  ASSERT_EQ(NamedStylesWrite(file0_, nullptr, capture), 0);
  const std::vector<uint16_t> kinds = writtenKinds();
  // One named style was read, yet all sixteen are written as soon as one of their words is not 0.
  ASSERT_EQ(kinds.size(), 16u);
  for (uint16_t k : kinds) EXPECT_EQ(k, kSubNamedStyle);
  // The third one, byte for byte.
  size_t p = 0;
  // Skips the first two records by their own lengths, because descriptions make the records differ
  // in size. The comparison then starts 4 bytes on, past the third record's head.
  for (int i = 0; i < 2; ++i) p += 4 + size_t(uint8_t(g_written[p + 2]) | (uint8_t(g_written[p + 3]) << 8));
  EXPECT_EQ(g_written.substr(p + 4, b.size()), std::string(b.b.begin(), b.b.end()));
  // Nothing is written while every word is 0.
  for (unsigned n = 1; n <= 16; ++n) NamedStyleSet(file0_, n, 0, "", "");
  g_written.clear();
  ASSERT_EQ(NamedStylesWrite(file0_, nullptr, capture), 0);
  EXPECT_EQ(g_written, "");
}

TEST_F(FileRecords, UnknownSubKindsAreKeptAndWrittenBack) {
  Bytes a, b, layout;
  a.w(5000).text("kept as it was");
  b.w(7000).w(33).w(12).w(0).w(0).w(0).u8(1).text("Arial", 0);
  // A print layout sub-kind past the chart's has no reader: it is kept too.
  layout.w(10809).w(1).w(2).text("layout");
  ASSERT_EQ(sub(a), 0);
  ASSERT_EQ(sub(b), 0);
  ASSERT_EQ(sub(layout), 0);
  // A font record is the file's font table's, never kept as it came.
  ASSERT_EQ(sub(Bytes{}.w(kSubFont).w(33).w(12).w(12).w(0).w(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(255)
                    .text("Arial")),
            0);
  ASSERT_EQ(sub(Bytes{}.w(6000).w(1), 1), 0);   // a combine keeps nothing
  ASSERT_EQ(FormatKeptRecordsWrite(file0_, nullptr, capture), 0);
  std::string want;
  // The kept records come back in the order in which they were read, each under type 27 with its
  // own length and unchanged bytes.
  for (const Bytes* x : {&a, &b, &layout}) {
    want += char(27);
    want += char(0);
    want += char(x->size() & 0xFF);
    want += char(x->size() >> 8);
    want.append(x->b.begin(), x->b.end());
  }
  EXPECT_EQ(g_written, want);
}

TEST_F(FileRecords, FontRecordsThatDoNotFitStopTheRead) {
  // The first record ends one byte before the place where the face starts in a full record. The
  // second has a face but a font number of 4096.
  struct Case {
    const char* what;
    Bytes record;
  };
  const Case cases[] = {
      {"no room for the face", Bytes{}.w(kSubFont).w(33).w(12).w(12).w(0).w(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0)},
      {"a number past the table", Bytes{}.w(kSubFont).w(4096).w(12).w(12).w(0).w(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0)
                                      .u8(0).u8(0).u8(0).text("Arial")},
  };
  for (const Case& c : cases) EXPECT_EQ(sub(c.record), kMsgFormatRecordBad) << c.what;
  // A face without its terminator at the record's end is still read.
  EXPECT_EQ(sub(Bytes{}.w(kSubFont).w(40).w(12).w(12).w(0).w(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0)
                    .text("Courier", 7)),
            0);
  // The font record just above was accepted, so what it left waiting for this file is dropped
  // here.
  FileFontsPendingDrop(file0_);
}

// A combine keeps the incoming rows and style pages aside and lays them
// over the cells they land on, the styles moved into the target's table.
class Combining : public FileRecords {
 protected:
  void SetUp() override {
    FileRecords::SetUp();
    // The base set-up has to run first, as it provides the file that the combine is begun for.
    ASSERT_EQ(CombineBegin(file0_), 0);
  }
  void TearDown() override {
    // One of the tests ends the combine itself, so this call also has to work when the combine is
    // already over.
    CombineEnd();
    FileRecords::TearDown();
  }
  // The incoming file's style page 0 with one record at slot 20.
  static Bytes page(const StyleRecord& r) {
    Bytes b;
    b.w(kSubStylePage).w(16).w(256).w(16).w(14).w(0).u8(20);
    b.b.insert(b.b.end(), r.b, r.b + 14);
    return b;
  }
  // Gives the resolved word, while raw gives the stored one. The tests use raw where a cell must
  // still be unformatted, since resolving could hide that.
  uint32_t word(unsigned column, unsigned row) { return CellAttrWordResolved(MakeCellAddr(column, 0, row)); }
  static uint32_t raw(CellAddr a) {
    uint32_t w = 0;
    CellAttrWordsRead(a, 1, &w);
    return w;
  }
  StyleRecord recordOf(unsigned column, unsigned row) {
    StyleRecord r;
    CellStyleRecordGet(0, row, column, &r);
    return r;
  }
};

TEST_F(Combining, RowsLandOnTheTargetWithTheirStylesInTheTargetsTable) {
  StyleRecord incoming{};
  incoming.b[0] = 9;
  incoming.b[5] = 3 << 2;   // centred
  ASSERT_EQ(sub(page(incoming), 1), 0);
  // The target's table holds other records already: the incoming id 20
  // means nothing there.
  StyleRecord other{};
  other.b[3] = 7;
  // Puts a record of the target's own into its table before anything lands, so incoming ids cannot
  // simply be carried over.
  ASSERT_EQ(CellAttrSet(MakeCellAddr(9, 0, 0), styled(file0_, other)), 0);
  // Id 20 refers to the slot of the incoming page, not to one of the target's table.
  const uint32_t styledWord = 0x02 | (20u << kAttrStyleShift) | kAttrStyleSet;
  // Row 5: the styled word, then 0x45 over two columns; row 6 holds row 5's.
  ASSERT_EQ(row(Bytes{}.u8(0).u8(kAttrRowRuns).w(5).d(styledWord).d(0x80000045u).u8(1)), 0);
  ASSERT_EQ(row(Bytes{}.u8(0).u8(kAttrRowCopy).w(6).w(0).w(5)), 0);
  EXPECT_EQ(raw(MakeCellAddr(0, 0, 5)), kAttrUnformatted) << "nothing applied while reading";
  // Source columns 0-2 of rows 5-7 land on C11:E13.
  ASSERT_EQ(CombineRangeAttrs(MakeCellAddr(2, 0, 10), MakeCellAddr(0, 0, 5), MakeCellAddr(2, 0, 7)), 0);
  // Source rows 5 and 6 land on rows 10 and 11. The records are compared rather than the ids,
  // because the style gets a new id in the target's table.
  for (unsigned r : {10u, 11u}) {
    EXPECT_EQ(word(2, r) & 0x7F, 0x02u) << "row " << r;
    EXPECT_EQ(std::memcmp(recordOf(2, r).b, incoming.b, 14), 0) << "row " << r;
    EXPECT_EQ(word(3, r) & 0x7F, 0x45u);
    EXPECT_EQ(word(4, r) & 0x7F, 0x45u);
  }
  EXPECT_EQ(raw(MakeCellAddr(2, 0, 12)), kAttrUnformatted) << "a source row without attributes";
  EXPECT_EQ(std::memcmp(recordOf(9, 0).b, other.b, 14), 0) << "the target's own styles stay";
  EXPECT_EQ(raw(MakeCellAddr(5, 0, 10)), kAttrUnformatted) << "nothing past the box";
}

TEST_F(Combining, ARowNamingARowTheFileDidNotBringStopsTheCombine) {
  // The read itself answers 0, because the row is just kept aside. That row 40 was never brought
  // shows when row 6 is laid onto the cells.
  ASSERT_EQ(row(Bytes{}.u8(0).u8(kAttrRowCopy).w(6).w(0).w(40)), 0);
  EXPECT_EQ(CombineRangeAttrs(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 6), MakeCellAddr(0, 0, 6)),
            kMsgFormatRecordBad);
  // Run data past the row's last column.
  ASSERT_EQ(row(Bytes{}.u8(0).u8(kAttrRowRuns).w(7).d(0x80000045u).u8(255).d(0x05)), 0);
  EXPECT_EQ(CombineRangeAttrs(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 7), MakeCellAddr(0, 0, 7)),
            kMsgFormatRecordBad);
}

TEST_F(Combining, AFileWithoutAttributeRowsLeavesTheTargetAsItWas) {
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), 0x05), 0);
  // No row record was read before this call, so there is nothing to lay over the box and the
  // target's 0x05 has to survive.
  ASSERT_EQ(CombineRangeAttrs(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0), MakeCellAddr(3, 0, 3)), 0);
  EXPECT_EQ(raw(MakeCellAddr(0, 0, 0)) & 0x7F, 0x05u);
  // Once the combine has ended, records read in its mode are passed over.
  CombineEnd();
  // The combine has ended, so this row goes straight to the sheet and replaces 0x05 without a call
  // to CombineRangeAttrs.
  ASSERT_EQ(row(Bytes{}.u8(0).u8(kAttrRowRuns).w(0).d(0x03)), 0);
  EXPECT_EQ(raw(MakeCellAddr(0, 0, 0)) & 0x7F, 0x03u) << "an open applies it at once";
}

TEST_F(FileRecords, FormatDataInItsOrder) {
  StyleRecord r{};
  r.b[0] = 9;
  ASSERT_EQ(CellAttrSet(MakeCellAddr(0, 0, 0), styled(file0_, r)), 0);
  NamedStyleSet(file0_, 1, 0x22, "Money", "");
  ASSERT_EQ(sub(Bytes{}.w(5000).w(1)), 0);
  // Old marks are cleared before the styles in use are marked; a mark left over from earlier would
  // bring an unused style into the page record.
  FormatUseMarksClear(file0_);
  SaveFormatsMark(file0_, nullptr);
  ASSERT_EQ(FormatDataWrite(file0_, nullptr, capture), 0);
  const std::vector<uint16_t> kinds = writtenKinds();
  // One style page, the sixteen named styles and the one kept record, in that order.
  ASSERT_EQ(kinds.size(), 1u + 16u + 1u);
  EXPECT_EQ(kinds.front(), kSubStylePage);
  EXPECT_EQ(kinds[1], kSubNamedStyle);
  EXPECT_EQ(kinds.back(), 5000);
  // The style page holds the styles in use: named style 1's record and the
  // cell's.
  EXPECT_EQ(uint16_t(uint8_t(g_written[2]) | (uint8_t(g_written[3]) << 8)), 12 + 2 * 15);
  // The page record's data is a 12-byte head and 15 bytes for each style, a slot byte and 14
  // record bytes, so two styles make 42. The captured head adds 4, which puts the first slot byte
  // at 4 + 12.
  EXPECT_EQ(uint8_t(g_written[4 + 12]), 1);
  EXPECT_EQ(uint8_t(g_written[4 + 12 + 15]), kStyleFirstOrdinary);
}

// An extract writes the styles of its own cells: a style used only
// outside the saved range is left unmarked, one used inside is marked.
TEST_F(FileRecords, AnExtractMarksOnlyTheStylesOfItsRange) {
  StyleRecord inside{}, outside{};
  inside.b[2] = 7;
  outside.b[3] = 9;
  // The two looks differ in one byte, so they get separate ids and their marks can be told apart.
  const uint32_t wIn = styled(file0_, inside), wOut = styled(file0_, outside);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(1, 0, 1), wIn), 0);
  ASSERT_EQ(CellAttrSet(MakeCellAddr(5, 0, 20), wOut), 0);
  auto* t = static_cast<StyleTable*>(FileGetFormatTable(file0_));
  const unsigned idIn = (wIn & kAttrStyleField) >> kAttrStyleShift, idOut = (wOut & kAttrStyleField) >> kAttrStyleShift;
  RangeDesc saved;
  // The range covers columns 0 to 3 and rows 0 to 3: the cell in column 1, row 1 lies inside, the
  // one in column 5, row 20 outside.
  MakeRangeDesc(&saved, MakeCellAddr(0, 0, 0), MakeCellAddr(3, 0, 3));
  FormatUseMarksClear(file0_);
  SaveFormatsMark(file0_, &saved);
  EXPECT_TRUE(StyleCheckByte(t, idIn) & kStyleUsedMark);
  EXPECT_FALSE(StyleCheckByte(t, idOut) & kStyleUsedMark);
  // The whole file marks both.
  FormatUseMarksClear(file0_);
  // A null range stands for the whole file.
  SaveFormatsMark(file0_, nullptr);
  EXPECT_TRUE(StyleCheckByte(t, idIn) & kStyleUsedMark);
  EXPECT_TRUE(StyleCheckByte(t, idOut) & kStyleUsedMark);
}

}  // namespace

#include "pool.h"

// The records a file keeps unread go when the file's record is released.
TEST_F(FileRecords, KeptRecordsGoWithTheirFile) {
  openSecondFile();
  DWORD total = 0, before = 0, kept = 0, after = 0;
  PoolStats(&total, &before);
  std::vector<uint8_t> record(400, 0x5A);
  // Three records of 400 bytes each make the 1200 bytes that both pool comparisons count on.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(FormatKeptRecordAppend(file1_, record.data(), uint16_t(record.size())), 0);
  PoolStats(&total, &kept);
  // Making sure the pool really grew gives the later comparison its meaning; otherwise a release
  // that freed nothing could go unnoticed.
  ASSERT_GE(kept, before + 1200);
  ASSERT_EQ(FileRecordRelease(FileLookup(file1_)), 0);
  EXPECT_EQ(FileGetAddinRecords(file1_), nullptr);
  PoolStats(&total, &after);
  // At least the 1200 bytes must have come back. The release may free more than the kept records,
  // so the test asks for a minimum and not an exact figure.
  EXPECT_LE(after + 1200, kept);
}
