// Attribute-row records and the type-27 sub-records of this layer, over the
// stand-in attribute store.
#include <cstring>
#include <string>
#include <vector>

#include "filerec_fixture.h"
#include "filerec_neighbours.h"
#include "neighbours_attrs.h"
#include "wksformat.h"
#include "wkssave.h"

using namespace filerectest;

extern const char* g_standInSheetNames[256];
extern uint16_t g_standInSheetNameNumbers[256];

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

void runs6(AttrRow* r, uint8_t count, uint32_t word) {
  uint8_t* p = r->runs + r->length;
  p[0] = 0;
  p[1] = count;
  for (int i = 0; i < 4; ++i) p[2 + i] = uint8_t(word >> (8 * i));
  r->length = uint16_t(r->length + 6);
}
void runs2(AttrRow* r, uint8_t count, uint8_t small) {
  r->runs[r->length] = count;
  r->runs[r->length + 1] = small;
  r->length = uint16_t(r->length + 2);
}

class Formats : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    AttrStandInClearAll();
    std::memset(&sheet_, 0, sizeof sheet_);
    std::memset(&row_, 0, sizeof row_);
    std::memset(&plain_, 0, sizeof plain_);
    sheet_.defaultWord = 0x21;
    sheet_.prefixWord = '\'';
    group_ = AttrGroup{};
    group_.rows[10] = group_.rows[11] = group_.rows[20] = &row_;
    group_.rows[30] = &plain_;
    sheet_.groups[0] = &group_;
    runs6(&row_, 5, 0x1234);
    runs2(&row_, 251, 255);
    runs2(&plain_, 255, 255);
    runs2(&plain_, 1, 255);
    g_out.clear();
  }
  void TearDown() override {
    AttrStandInClearAll();
    WksContainerFlag = 0;
    RecordTest::TearDown();
  }
  int write(uint16_t kind) {
    WksSaveStateForFile(file_, kind);
    WksSave.first = MakeCellAddr(0, 0, 0);
    WksSave.last = MakeCellAddr(255, 0, 8191);
    return AttrRowsWrite(kRecAttrRow, nullptr, capture, kWksRecordDataMax, WksSave.first, WksSave.last);
  }
  SheetAttrRecord sheet_;
  AttrGroup group_;
  AttrRow row_, plain_;
};

}  // namespace

TEST_F(Formats, NoStoreNoRecords) {
  ASSERT_EQ(write(kWksKindContainer), 0);
  EXPECT_EQ(g_out, "");
}

TEST_F(Formats, OnlyDefaultsWriteTheSheetRecord) {
  SheetAttrRecord empty{};
  empty.defaultWord = 0x21;
  empty.prefixWord = '"';
  empty.zeroText = "nil";
  AttrStandInInstall(0, &empty);
  ASSERT_EQ(write(kWksKindContainer), 0);
  auto rs = SplitRecords(g_out);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].type, kRecAttrRow);
  std::vector<uint8_t> expect = {0, 1, 0, 0, 0x21, 0, 0, 0, '"', 0, 1, 0, 'n', 'i', 'l', 0};
  EXPECT_EQ(rs[0].data, expect);
}

TEST_F(Formats, RunsCopiesAndTheSheetDefault) {
  AttrStandInInstall(0, &sheet_);
  ASSERT_EQ(write(kWksKindContainer), 0);
  ExpectGolden("attr_rows_4098", g_out);
  auto rs = SplitRecords(g_out);
  ASSERT_EQ(rs.size(), 5u);
  // Row 10: five columns of 0x1234 (5 bytes), then 251 columns of 255.
  std::vector<uint8_t> row10 = {0, 0, 10, 0, 0x34, 0x12, 0, 0x80, 4, 255, 0, 0, 0x80, 250};
  EXPECT_EQ(rs[0].data, row10);
  // Row 11 repeats row 10; row 20 names its nearest earlier twin, row 11.
  EXPECT_EQ(rs[1].data, (std::vector<uint8_t>{0, 2, 11, 0, 0, 0, 10, 0}));
  EXPECT_EQ(rs[2].data, (std::vector<uint8_t>{0, 2, 20, 0, 0, 0, 11, 0}));
  EXPECT_EQ(rs[3].data.size(), 13u);   // row 30: all default, kept in the container kind (255 + 1 columns)
  EXPECT_EQ(rs[4].data[1], kAttrRowDefault);
  // The written marks are cleared after the sheet.
  EXPECT_EQ(row_.flags & kAttrRowWritten, 0);
}

TEST_F(Formats, SideFileFormSkipsDefaultRowsAndHeights) {
  std::vector<uint8_t> heights(8192 * 6);
  for (int r = 0; r < 8192; ++r) {
    heights[6 * r] = heights[6 * r + 1] = 0xFF;
    heights[6 * r + 4] = 2;
  }
  heights[60] = 12;   // row 10: first height word 12, second 0xFFFF
  heights[61] = 0;
  heights[62] = heights[63] = 0xFF;
  sheet_.heights = heights.data();
  AttrStandInInstall(0, &sheet_);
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
  sheet_.groups[1] = &group_;
  sheet_.groups[2] = &group_;
  AttrStandInInstall(0, &sheet_);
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
  g_standInSheetNames[0] = "Budget";
  g_standInSheetNameNumbers[0] = 3;
  WksSaveStateForFile(file_, kWksKindContainer);
  PathObj p = path("N.WK4");
  FileHandleRec h{};
  FileHandleSetClosed(&h);
  ASSERT_EQ(FileCreateExclusive(&p, &h), 0);
  ASSERT_EQ(FileWriteBuffered(&h, SheetNamesWrite), 0);
  FileHandleClose(&h);
  g_standInSheetNames[0] = nullptr;
  g_standInSheetNameNumbers[0] = 0;
  std::string bytes = readFile("N.WK4");
  ExpectGolden("sheet_names", bytes);
  auto rs = SplitRecords(bytes);
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_EQ(rs[0].data, (std::vector<uint8_t>{0xB0, 0x36, 0, 0, 'B', 'u', 'd', 'g', 'e', 't', 0}));
  EXPECT_EQ(rs[1].data, (std::vector<uint8_t>{0xB1, 0x36, 0, 0, 2, 0, 0, 0}));
}
