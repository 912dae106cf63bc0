/*
 * Puts numbers, labels and limits into cells and a chart record, runs the engine over that record
 * and turns the elements it wrote back into plain records. A test fills the cells and names their
 * ranges, calls Draw, and then goes from ElementRecords through Only to single checks, or through
 * Stream to a golden text. The readers look at the engine's current element slots, so they belong
 * after Draw and before TearDown, which frees the picture. The record and the request are shared
 * with the base fixture, while the output area is a member here that the request points to.
 */
#include "layout_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "celladdr.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartaxis.h"
#include "chartset.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "rangedesc.h"
#include "slots.h"
#include "undo.h"
#include "valstack.h"

namespace laytest {

namespace {

// Low byte first, and read byte by byte because a record's data may start at an odd address.
uint16_t W16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// rows must be at least 1, since rows - 1 is unsigned and would wrap at 0. A failed ASSERT leaves
// just this helper; its caller runs on.
void RangeName(ChartSettings* rec, int slot, unsigned col, unsigned rows) {
  RangeDesc r;
  MakeRangeDesc(&r, MakeCellAddr(col, 0, 0), MakeCellAddr(col, 0, rows - 1));
  ASSERT_TRUE(NameItemCreateRange(kRefRangeName, GraphRangeNameMake(slot, rec), 0, &r) != nullptr);
}

}  // namespace

std::vector<Rec> ElementRecords(int slot) {
  std::vector<Rec> out;
  const uint8_t* d = ChartElementData(slot);
  if (d == nullptr) return out;
  uint32_t left = ChartBlockReadable(d);
  // A record takes at least two bytes, its opcode and its parameter.
  while (left >= 2) {
    const uint8_t op = d[0];
    // Zero bytes between records are filling and are passed one at a time.
    if (op == 0) {
      ++d;
      --left;
      continue;
    }
    if (op == kPicOpLink) break;
    uint32_t n = 0;
    const uint8_t* data = d + 2;
    // An opcode without the 0x80 bit has no data and is two bytes long in all.
    if (op & 0x80) {
      n = d[1] & 0x1F;
      // A length of 0 in the five bits means that a word with the length follows. The 2 added is
      // that word itself, which therefore also becomes the first entry of words.
      if (n == 0) {
        n = W16(d + 2) + 2u;
      }
    }
    // A record that claims more bytes than are left ends the walk, and what was read before it is
    // still returned.
    if (n + 2 > left) break;
    Rec r{op, d[1], {}, {}};
    for (uint32_t i = 0; i + 1 < n; i += 2) r.words.push_back(W16(data + i));
    // The pair loop leaves out the last byte of an odd length; it becomes a word of its own.
    if (n % 2) r.words.push_back(data[n - 1]);
    // A text's words are x, y, length and the two halves of its block reference, low half first.
    // The block has no end mark, so the length word says how much to copy.
    if (op == kPicOpText && r.words.size() >= 5) {
      const uint8_t* t = ChartPicRefTarget(uint32_t(r.words[3]) | (uint32_t(r.words[4]) << 16));
      if (t != nullptr) r.text.assign(reinterpret_cast<const char*>(t), r.words[2]);
    }
    out.push_back(r);
    d += 2 + n;
    left -= 2 + n;
  }
  return out;
}

std::string Stream(const std::vector<Rec>& records) {
  std::ostringstream o;
  for (const Rec& r : records) {
    // Both are bytes and would print as characters without the conversion.
    o << int(r.op) << ' ' << int(r.param);
    for (size_t i = 0; i < r.words.size(); ++i) {
      // A text's block reference changes from run to run.
      if (r.op == kPicOpText && i >= 3) break;
      o << ' ' << r.words[i];
    }
    if (r.op == kPicOpText) o << " \"" << r.text << '"';
    o << '\n';
  }
  return o.str();
}

std::vector<Rec> Only(const std::vector<Rec>& records, uint8_t op) {
  std::vector<Rec> out;
  for (const Rec& r : records)
    if (r.op == op) out.push_back(r);
  return out;
}

::testing::AssertionResult MatchesGoldenStream(const std::string& text, const char* name) {
  const std::string path = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".txt";
  const char* update = std::getenv("VLX_UPDATE_GOLDEN");
  if (update != nullptr && update[0] == '1') {
    std::ofstream(path) << text;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path);
  std::stringstream want;
  want << in.rdbuf();
  // The stream is tested as well as the text, so that a missing golden file cannot match an empty
  // stream.
  if (in && want.str() == text) return ::testing::AssertionSuccess();
  std::ofstream(std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".actual.txt") << text;
  return ::testing::AssertionFailure() << "stream differs from " << path;
}

void ChartFixture::SetUp() {
  ChartRecordTest::SetUp();
  output_ = ChartOutputArea{0, 639, 0, 479, nullptr, 1, 0, 0};
  request_.output = &output_;
}

void ChartFixture::TearDown() {
  ChartPictureFree(request_.picture);
  request_.picture = nullptr;
  for (int n = 0; n < kChartTextCount; ++n) {
    char* t = ChartTextGet(&rec_, n);
    // The size must be the one Text allocated, which includes the terminating zero.
    if (t != nullptr) MemFree(t, uint16_t(std::strlen(t) + 1));
    ChartTextStore(&rec_, n, nullptr);
  }
  ChartRecordTest::TearDown();
  // Checked last, after the picture and the base fixture's stores are gone, so a block that is
  // still live is a leak.
  EXPECT_EQ(ChartBlocksLive(), 0u);
}

void ChartFixture::Series(int s, const std::vector<double>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (std::isnan(values[i])) continue;
    long double v = values[i];
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(unsigned(s + 1), 0, unsigned(i))), 0);
  }
  // The range spans all rows given, blanks included, so a blank at the end still counts as a
  // point.
  RangeName(&rec_, ChartItemSlot(s, kGraphSubData), unsigned(s + 1), unsigned(values.size()));
}

void ChartFixture::SubRange(int s, int sub, unsigned column, const std::vector<double>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    long double v = values[i];
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(column, 0, unsigned(i))), 0);
  }
  RangeName(&rec_, ChartItemSlot(s, sub), column, unsigned(values.size()));
}

// Puts texts only and names no range; Series must have named it for the same s.
void ChartFixture::SeriesLabels(int s, const std::vector<const char*>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == nullptr) continue;
    ASSERT_EQ(CellPutLabel(MakeCellAddr(unsigned(s + 1), 0, unsigned(i)), texts[i], '\''), 0);
  }
}

void ChartFixture::XRange(const std::vector<const char*>& labels) {
  for (size_t i = 0; i < labels.size(); ++i)
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, unsigned(i)), labels[i], '\''), 0);
  // XValues names the same slot over the same column, so a test uses one of the two.
  RangeName(&rec_, ChartItemSlot(kGraphSeriesX, kGraphSubData), 0, unsigned(labels.size()));
}

void ChartFixture::XValues(const std::vector<double>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    long double v = values[i];
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, unsigned(i))), 0);
  }
  RangeName(&rec_, ChartItemSlot(kGraphSeriesX, kGraphSubData), 0, unsigned(values.size()));
}

void ChartFixture::Text(int n, const char* text) {
  const size_t len = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemAlloc(uint16_t(len)));
  ASSERT_NE(copy, nullptr);
  std::memcpy(copy, text, len);
  // The record keeps this pointer, and TearDown frees it.
  ChartTextStore(&rec_, n, copy);
}

bool ChartFixture::Draw() {
  // A run forgets the output area of a request that is not the view's.
  request_.output = &output_;
  ChartDrawRequestPost(&request_);
  ChartWindowUpdate();
  // Set after the run, so that what a test calls next finds this request as the current one.
  ChartCurrentRequestSet(&request_);
  return request_.picture != nullptr;
}

void ChartFixture::UserLimits(int axis, double minimum, double maximum) {
  // The flags mark the two limits as the user's; the reals below hold their values, in groups of
  // three axes.
  rec_.image[kChartSetAxisFlags + axis] |= kAxisUserMin | kAxisUserMax;
  ChartSettingRealStore(&rec_, 3 * 0 + axis, minimum);
  ChartSettingRealStore(&rec_, 3 * 1 + axis, maximum);
}

}  // namespace laytest

namespace laytest {
std::string SlotsInUse() {
  std::string s;
  for (int slot = 0; slot < kChartSlotCount; ++slot)
    if (ChartElementData(slot) != nullptr) s += std::to_string(slot) + " ";
  const ChartEngineState& e = ChartEngine();
  s += "| plot " + std::to_string(e.plotLeft) + " " + std::to_string(e.plotBottom) + " " + std::to_string(e.plotRight) +
       " " + std::to_string(e.plotTop) + " bands " + std::to_string(e.bandHorizontal) + " " + std::to_string(e.bandVertical);
  return s;
}

void LinePointsPut(DrawObject* o, const std::vector<std::pair<int16_t, int16_t>>& points, uint8_t ends,
                   uint8_t smoothing) {
  const int16_t count = int16_t(points.size());
  std::memcpy(&o->objectBox[0], &count, 2);
  // Ends fill the low byte and smoothing the high one: ends 1 with smoothing 2 gives 0x0201.
  const uint16_t details = uint16_t(ends | (smoothing << 8));
  std::memcpy(&o->objectBox[1], &details, 2);
  uint8_t* at = reinterpret_cast<uint8_t*>(&o->objectBox[2]);
  for (const auto& p : points) {
    std::memcpy(at, &p.first, 2);
    std::memcpy(at + 2, &p.second, 2);
    at += 4;
  }
}
}  // namespace laytest
