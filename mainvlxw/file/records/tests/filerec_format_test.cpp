// Attribute-row records and the type-27 sub-records of this layer, over the
// attribute store.
#include <cstring>
#include <string>
#include <vector>

#include "filerec_fixture.h"
#include "filerec_neighbours.h"
#include "attrstore.h"
#include "sheetname.h"
#include "wksformat.h"
#include "wkssave.h"

using namespace filerectest;


namespace {

std::string g_out;
int capture(uint16_t type, FileHandleRec*, uint16_t n, const void* data, const void* held) {
  const void* d = data ? data : held;
  g_out += char(type & 0xFF);
  g_out += char(type >> 8);
  g_out += char(n & 0xFF);
  g_out += char(n >> 8);
  g_out.append(static_cast<const char*>(d ? d : ""), d ? n : 0);
  return 0;
}

// A row of the store: `word` over the first `count` columns, the header given.
AttrRow* storeRow(uint32_t word, unsigned count, uint16_t height = 0xFFFF, uint16_t second = 0xFFFF,
                  uint8_t flags = kAttrRowAutoHeight) {
  uint32_t w[256];
  for (unsigned i = 0; i < 256; ++i) w[i] = i < count ? word : kAttrUnformatted;
  AttrScratch() = {height, second, flags, 0};
  return AttrRowFindOrCreate(w, 256, 0);
}

class Formats : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    AttrStoreReset();
    g_out.clear();
  }
  void TearDown() override {
    AttrStoreReset();
    g_wksContainerFlag = 0;
    RecordTest::TearDown();
  }
  // Sheet 0: default word 0x21; rows 10, 11 and 20 five columns of 0x1234;
  // row 30 no formats but a height of its own.
  void fill() {
    ASSERT_EQ(SheetDefaultAttrSet(0, 0x21), 0);
    row_ = storeRow(0x1234, 5);
    for (unsigned r : {10u, 11u, 20u}) ASSERT_EQ(AttrRowReplace(0, r, row_), 0);
    ASSERT_EQ(AttrRowReplace(0, 30, storeRow(0xFF, 0, 12)), 0);
  }
  int write(uint16_t kind) {
    WksSaveStateForFile(file_, kind);
    g_wksSave.first = MakeCellAddr(0, 0, 0);
    g_wksSave.last = MakeCellAddr(255, 0, 8191);
    return AttrRowsWrite(kRecAttrRow, nullptr, capture, kWksRecordDataMax, g_wksSave.first, g_wksSave.last);
  }
  AttrRow* row_ = nullptr;
};

}  // namespace

TEST_F(Formats, NoStoreNoRecords) {
  ASSERT_EQ(write(kWksKindContainer), 0);
  EXPECT_EQ(g_out, "");
}

TEST_F(Formats, OnlyDefaultsWriteTheSheetRecord) {
  ASSERT_EQ(SheetDefaultAttrSet(0, 0x21), 0);
  ASSERT_EQ(SheetSetDefaultLabelPrefix(0, '"'), 0);
  ASSERT_EQ(SheetSetDefaultText(0, 1, "nil"), 0);
  ASSERT_EQ(write(kWksKindContainer), 0);
  auto rs = SplitRecords(g_out);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].type, kRecAttrRow);
  std::vector<uint8_t> expect = {0, 1, 0, 0, 0x21, 0, 0, 0, '"', 0, 1, 0, 'n', 'i', 'l', 0};
  EXPECT_EQ(rs[0].data, expect);
}

TEST_F(Formats, RunsCopiesAndTheSheetDefault) {
  fill();
  ASSERT_EQ(write(kWksKindContainer), 0);
  ExpectGolden("attr_rows_4098", g_out);
  auto rs = SplitRecords(g_out);
  ASSERT_EQ(rs.size(), 5u);
  // Row 10: five columns of 0x1234; the unformatted rest is not stored.
  std::vector<uint8_t> row10 = {0, 0, 10, 0, 0x34, 0x12, 0, 0x80, 4};
  EXPECT_EQ(rs[0].data, row10);
  // Row 11 repeats row 10; row 20 names its nearest earlier twin, row 11.
  EXPECT_EQ(rs[1].data, (std::vector<uint8_t>{0, 2, 11, 0, 0, 0, 10, 0}));
  EXPECT_EQ(rs[2].data, (std::vector<uint8_t>{0, 2, 20, 0, 0, 0, 11, 0}));
  // Row 30 has no runs: only its height is told.
  EXPECT_EQ(rs[3].type, kRecSub);
  EXPECT_EQ(rs[4].data[1], kAttrRowDefault);
  // The written marks are cleared after the sheet.
  EXPECT_EQ(row_->refs & kAttrRowSaved, 0u);
}

TEST_F(Formats, SideFileFormSkipsDefaultRowsAndHeights) {
  fill();
  // Row 10: height 12, second height the default.
  ASSERT_EQ(AttrRowReplace(0, 10, storeRow(0x1234, 5, 12)), 0);
  ASSERT_EQ(AttrRowReplace(0, 30, AttrDefaultRow()), 0);
  ASSERT_EQ(write(kWksKindPlain), 0);
  for (auto& r : SplitRecords(g_out)) {
    EXPECT_NE(r.type, kRecSub);
    if (r.type == kRecAttrRow && r.data[1] == kAttrRowRuns) {
      EXPECT_NE(r.data[2], 30);
    }
  }
  g_out.clear();
  ASSERT_EQ(write(kWksKindContainer), 0);
  bool found = false;
  for (auto& r : SplitRecords(g_out)) {
    if (r.type != kRecSub) continue;
    found = true;
    std::vector<uint8_t> expect = {0xD7, 0x07, 0, 0, 10, 0, 0x80, 1, 0xFF, 0xFF, 2, 0};
    EXPECT_EQ(r.data, expect);
  }
  EXPECT_TRUE(found);
}

TEST_F(Formats, SharedGroupsAreToldOnce) {
  fill();
  SheetAttrRecord* rec = SheetAttrRecordGet(0);
  AttrGroup* group0 = rec->groups[0];
  rec->groups[1] = rec->groups[2] = group0;
  group0->refs = 3;
  ASSERT_EQ(write(kWksKindContainer), 0);
  auto rs = SplitRecords(g_out);
  ASSERT_FALSE(rs.empty());
  EXPECT_EQ(rs[0].type, kRecSub);
  EXPECT_EQ(rs[0].data, (std::vector<uint8_t>{0x7A, 0x17, 0, 1, 2, 0, 0}));
  // Rows of groups 1 and 2 are not written again.
  for (auto& r : rs)
    if (r.type == kRecAttrRow && r.data[1] != kAttrRowDefault) {
      EXPECT_LT(r.data[2] | (r.data[3] << 8), 64);
    }
}

TEST_F(Formats, SheetNamesAndNumbers) {
  ASSERT_EQ(SheetSetName(0, "Budget"), 0);
  ASSERT_EQ(SheetDisplayWordSet(0, 3), 0);
  WksSaveStateForFile(file_, kWksKindContainer);
  PathObj p = path("N.WK4");
  FileHandleRec h{};
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileCreateExclusive(&p, &h), 0);
  ASSERT_EQ(FileWriteBuffered(&h, SheetNamesWrite), 0);
  FileHandleClose(&h);
  SheetNameRemove(0);
  std::string bytes = readFile("N.WK4");
  ExpectGolden("sheet_names", bytes);
  auto rs = SplitRecords(bytes);
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0].data, (std::vector<uint8_t>{0xB0, 0x36, 0, 0, 'B', 'u', 'd', 'g', 'e', 't', 0}));
  EXPECT_EQ(rs[1].data, (std::vector<uint8_t>{0xB1, 0x36, 0, 0, 2, 0, 0, 0}));
  // Read back, the records give the sheet its name and word again.
  ASSERT_EQ(SheetDisplayWordSet(0, 0), 0);
  for (const auto& r : rs) ASSERT_EQ(FormatDataSheetRecordRead(r.data.data(), uint16_t(r.data.size()), 0), 0);
  ASSERT_NE(SheetNameOf(0), nullptr);
  EXPECT_STREQ(SheetNameOf(0), "Budget");
  int present = 0;
  EXPECT_EQ(SheetDisplayWord(0, &present), 3);
  SheetNameRemove(0);
}

// Sheet records that do not fit are passed over: a name without its end
// within a sheet name's length, a sheet outside the file, a record too
// short for its fields.
TEST_F(Formats, SheetRecordsThatDoNotFitArePassedOver) {
  const std::vector<std::vector<uint8_t>> bad = {
      {0xB0, 0x36, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'},
      {0xB0, 0x36, 200, 0, 'F', 'a', 'r', 0},
      {0xB0, 0x36, 0},
      {0xB1, 0x36, 0, 0},
  };
  for (const auto& r : bad) EXPECT_EQ(FormatDataSheetRecordRead(r.data(), uint16_t(r.size()), 0), 0);
  EXPECT_EQ(SheetNameOf(0), nullptr);
  // A name cut by the record's end is still a name.
  const std::vector<uint8_t> cut = {0xB0, 0x36, 0, 0, 'S', 'a', 'l', 'e', 's'};
  ASSERT_EQ(FormatDataSheetRecordRead(cut.data(), uint16_t(cut.size()), 0), 0);
  ASSERT_NE(SheetNameOf(0), nullptr);
  EXPECT_STREQ(SheetNameOf(0), "Sales");
  SheetNameRemove(0);
}
