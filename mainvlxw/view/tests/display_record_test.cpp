// The recording device table: one record per entry, the attribute cache,
// text records, and the drawing state kept as a real device keeps it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devops.h"
#include "drawxform.h"
#include "display_support.h"

using namespace viewtest;

namespace {

using Bytes = std::vector<uint8_t>;

// Installs the recording table over a selected memory device and leaves g_stream empty, so that a
// test sees only the records of its own calls. The attribute cache is reset as well, since a value
// remembered from an earlier test would suppress a record. TearDown puts the former table back for
// the tests that follow.
class Recording : public ::testing::Test {
 protected:
  MemoryTarget target{200, 100, 24};
  void SetUp() override {
    SelectDrawing(target.dc, kModeMetafile, 200, 100);
    DeviceOpsInstall(true, true);
    RecordCacheReset();
    Ops().pageBegin(nullptr, nullptr, 200, 100);
    // Drops whatever the page begin has written.
    g_stream.clear();
  }
  void TearDown() override { DeviceOpsRestore(); }
};

}  // namespace

TEST_F(Recording, EveryEntryWritesOneRecord) {
  // Static storage lets the lambdas without a capture use the text.
  static char text[] = "Sales";
  // Each 32-bit value is recorded with its high word first and each word with its low byte first:
  // 0x10000 becomes 1, 0, 0, 0 and 0x00030004 becomes 3, 0, 4, 0.
  const int32_t matrix[6] = {0x10000, 0, 0, 0x20000, 0x00030004, -1};
  struct Case {
    const char* name;
    std::function<void()> call;
    // A record is a code byte, a byte count and then 16-bit values, low byte first: translate(-2,
    // 300) gives 0x6A, 4, 0xFE, 0xFF, 0x2C, 0x01. A text may need two records, 0x89 for the
    // attributes and 0x79 for position and string. The count of 12 for "Sales" is 6 bytes of
    // values, 5 letters and the terminator.
    Bytes want;
  } cases[] = {
      {"window begin", [] { Ops().windowBegin(); }, {0x64, 0}},
      {"reset", [] { Ops().graphicsReset(1); }, {0x65, 2, 1, 0}},
      {"save", [] { Ops().graphicsSave(); }, {0x66, 0}},
      {"restore", [] { Ops().graphicsRestore(); }, {0x67, 0}},
      {"rect map", [] { Ops().rectMap(1, 2, 3, 4, -1); }, {0x68, 10, 1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0xFF}},
      {"kind", [] { Ops().kindChoose(); }, {0x69, 0}},
      {"translate", [] { Ops().translate(-2, 300); }, {0x6A, 4, 0xFE, 0xFF, 0x2C, 0x01}},
      {"scale", [] { Ops().scale(1, 2, 3, 4); }, {0x6B, 8, 1, 0, 2, 0, 3, 0, 4, 0}},
      {"concat", [&] { Ops().concat(matrix); },
       {0x6C, 24, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"clip restore", [] { Ops().clipRestore(); }, {0x6D, 0}},
      {"clip set", [] { Ops().clipSet(5, 6, 50, 60); }, {0x6E, 8, 5, 0, 6, 0, 50, 0, 60, 0}},
      {"chart", [] { Ops().chartOp(1, 2, 3, 4, 5); }, {0x72, 10, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}},
      {"rectangle", [] { Ops().rectangle(1, 2, 3, 4, 5); }, {0x71, 10, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}},
      {"arrow", [] { Ops().arrowhead(9, 1, 2, 3, 4); }, {0x73, 10, 9, 0, 1, 0, 2, 0, 3, 0, 4, 0}},
      {"point", [] { Ops().point(7, 8); }, {0x74, 4, 7, 0, 8, 0}},
      {"curve", [] { Ops().curveTo(1, 2, 3, 4, 5, 6); }, {0x75, 12, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}},
      {"unit size", [] { Ops().unitSize(80, 72); }, {0x76, 4, 80, 0, 72, 0}},
      {"line unit", [] { Ops().lineUnit(); }, {0x77, 0}},
      {"marker", [] { Ops().marker(20, 1, 2, 1); }, {0x78, 8, 20, 0, 1, 0, 2, 0, 1, 0}},
      {"text", [] { Ops().text(3, 10, 20, 255, 1, 0, 99, 0, 0, text); },
       {0x89, 12, 3, 0, 255, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x79, 12, 10, 0, 20, 0, 99, 0, 'S', 'a', 'l', 'e', 's', 0}},
      {"page end", [] { Ops().pageEnd(); }, {0x7B, 0}},
      {"document end", [] { Ops().documentEnd(); }, {0x7C, 0}},
      {"path new", [] { Ops().pathNew(); }, {0x7D, 0}},
      {"path paint", [] { Ops().pathPaint(4); }, {0x7E, 2, 4, 0}},
      {"path close", [] { Ops().pathClose(); }, {0x7F, 0}},
      {"move to", [] { Ops().moveTo(1, 2); }, {0x80, 4, 1, 0, 2, 0}},
      {"line to", [] { Ops().lineTo(3, 4); }, {0x81, 4, 3, 0, 4, 0}},
      {"background", [] { Ops().setBackground(15); }, {0x83, 2, 15, 0}},
      {"fill", [] { Ops().setFill(129); }, {0x84, 2, 129, 0}},
      {"pattern", [] { Ops().setPattern(9); }, {0x85, 2, 9, 0}},
      {"line", [] { Ops().setLine(168); }, {0x86, 2, 168, 0}},
      {"line style", [] { Ops().setLineStyle(3); }, {0x87, 2, 3, 0}},
      {"line width", [] { Ops().setLineWidth(2); }, {0x88, 2, 2, 0}},
      {"axis set", [] { Ops().axisSet(1, 2, 3, 4, 5); }, {0x62, 10, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}},
      {"axis default", [] { Ops().axisDefault(0); }, {0x63, 2, 0, 0}},
      {"draw", [] { Ops().drawOp(1, 2, 3, 4, 5, 6); }, {0x8B, 12, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}},
      {"kind select (not recorded)", [] { Ops().kindSelect(2); }, {}},
      {"font definition (not recorded)", [] { Ops().fontDefine(0, 10, 0, 0, "Arial MT"); }, {}},
  };
  for (const Case& c : cases) {
    g_stream.clear();
    RecordCacheReset();
    Ops().pageEnd();  // invalidates text and line attributes
    // The page end has written a record of its own, which must not count towards the case.
    g_stream.clear();
    c.call();
    EXPECT_EQ(g_stream, c.want) << c.name;
  }
}

TEST_F(Recording, StateEntriesAlsoKeepTheDrawingState) {
  Ops().translate(10, 20);
  // The translation is kept in 16.16 fixed point, so the whole units are in the upper half.
  EXPECT_EQ(Graphics().tx >> 16, 10);
  Ops().setLine(129);
  EXPECT_EQ(DeviceAttrs().line, 129);
  EXPECT_EQ(DeviceAttrs().lineStyle, 1);
  Ops().rectangle(0, 0, 50, 50, 0);  // record only: nothing drawn
  // The rectangle covers this pixel, which stays white because the recorder does not paint.
  EXPECT_EQ(target.at(5, 5), 0xFFFFFFu);
}

TEST_F(Recording, AttributeCache) {
  Ops().setLine(168);
  // The same colour again writes nothing, so the stream holds a single record.
  Ops().setLine(168);
  EXPECT_EQ(g_stream, (Bytes{0x86, 2, 168, 0}));
  g_stream.clear();
  Ops().graphicsRestore();
  Ops().setLine(168);
  EXPECT_EQ(g_stream, (Bytes{0x67, 0, 0x86, 2, 168, 0})) << "a restore invalidates the line attributes";
  // A style change makes the next line colour record necessary again.
  g_stream.clear();
  Ops().setLineStyle(3);
  Ops().setLine(168);
  EXPECT_EQ(g_stream, (Bytes{0x87, 2, 3, 0, 0x86, 2, 168, 0}));

  g_stream.clear();
  Ops().setFill(129);
  Ops().pageEnd();
  // Unlike line and text attributes, the fill stays in the cache, so this call adds no record
  // after 0x7B.
  Ops().setFill(129);
  EXPECT_EQ(g_stream, (Bytes{0x84, 2, 129, 0, 0x7B, 0})) << "the fill survives a page end";
  g_stream.clear();
  static char t[] = "x";
  Ops().text(0, 0, 0, 255, 0, 0, 0, 0, 0, t);
  g_stream.clear();
  Ops().setFill(129);
  EXPECT_EQ(g_stream, (Bytes{0x84, 2, 129, 0})) << "a text forces it again";
  // The gradient flag puts the top bit on a recorded pattern.
  g_stream.clear();
  Device().gradient = 1;
  Ops().setPattern(60);
  Device().gradient = 0;
  // 60 with the top bit is 0x803C, written as 0x3C (60) and then 0x80.
  EXPECT_EQ(g_stream, (Bytes{0x85, 2, 60, 0x80}));
}

TEST_F(Recording, TextAttributesAndLongTexts) {
  static char a[] = "one", b[] = "two";
  Ops().text(2, 0, 0, 255, 1, 0, 10, 0, 0, a);
  // Only the position and the string differ from the first text, so the attribute record is not
  // repeated.
  Ops().text(2, 0, 12, 255, 1, 0, 10, 0, 0, b);
  int attrs = 0, texts = 0;
  // A step is two header bytes plus the count in the second. This works for records with a
  // one-byte count only; a picture record has a four-byte count and could not be walked this way.
  for (size_t i = 0; i < g_stream.size(); i += 2 + g_stream[i + 1]) {
    if (g_stream[i] == 0x89) ++attrs;
    if (g_stream[i] == 0x79) ++texts;
  }
  EXPECT_EQ(attrs, 1);
  EXPECT_EQ(texts, 2);
  // A page begin drops the remembered text attributes too: the next text has the same ones as
  // before and still writes its 0x89.
  Ops().pageBegin(nullptr, nullptr, 200, 100);
  g_stream.clear();
  Ops().text(2, 0, 0, 255, 1, 0, 10, 0, 0, a);
  Ops().pageEnd();
  Ops().text(2, 0, 12, 255, 1, 0, 10, 0, 0, b);
  attrs = 0;
  for (size_t i = 0; i < g_stream.size(); i += 2 + g_stream[i + 1])
    if (g_stream[i] == 0x89) ++attrs;
  EXPECT_EQ(attrs, 2) << "a page end between them";

  std::string longText(300, 'w');
  // The entry shortens the text in the caller's buffer, so it needs a writable copy with its own
  // terminator.
  std::vector<char> buf(longText.begin(), longText.end());
  buf.push_back(0);
  g_stream.clear();
  Ops().text(2, 0, 0, 255, 1, 0, 10, 0, 0, buf.data());
  EXPECT_EQ(std::strlen(buf.data()), 240u) << "cut in place";
  // The attributes match those of the last text, so the stream starts directly with the text
  // record.
  ASSERT_EQ(g_stream[0], 0x79);
  // 6 bytes of values, 240 characters and the terminator make 247, which still fits the one-byte
  // count.
  EXPECT_EQ(g_stream[1], 247);
  EXPECT_EQ(g_stream.size(), 2u + 247u);
}

TEST_F(Recording, PicturesAreRecordedAsDeviceIndependentBitmaps) {
  // One 24-bit pixel takes 3 bytes, and bitmap rows are padded to a multiple of 4.
  uint8_t dib[sizeof(BITMAPINFOHEADER) + 4] = {};
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 1;
  h.biHeight = 1;
  h.biPlanes = 1;
  h.biBitCount = 24;
  std::memcpy(dib, &h, sizeof h);
  Ops().picture(6, dib, sizeof dib);
  // Guards the indexing below: 5 bytes of code and count plus 6 bytes ahead of the bitmap.
  ASSERT_GE(g_stream.size(), 11u);
  EXPECT_EQ(g_stream[0], 0x8A);
  // Pictures have a 32-bit count, low byte first. It covers the 6 bytes before the bitmap as well:
  // 40 + 4 + 6 = 50 here, 55 with the header.
  uint32_t count = g_stream[1] | g_stream[2] << 8 | g_stream[3] << 16 | uint32_t(g_stream[4]) << 24;
  EXPECT_EQ(count, sizeof dib + 6);
  EXPECT_EQ(g_stream[5], 6) << "kind, 16-bit";
  EXPECT_EQ(g_stream[6], 0);
  EXPECT_EQ(g_stream.size(), 5u + 6u + sizeof dib);
  // No picture data gives the error value -3.
  EXPECT_EQ(Ops().picture(6, nullptr, 0), -3);
}

TEST(DeviceTables, InstallKeepAndRestore) {
  DeviceOpsInstall(false, false);
  EXPECT_EQ(Ops().rectangle, GdiDevice.rectangle);
  DeviceOpsInstall(true, true);
  EXPECT_EQ(Ops().rectangle, RecorderDevice.rectangle);
  DeviceOpsRestore();
  EXPECT_EQ(Ops().rectangle, GdiDevice.rectangle);
  // Every entry of both tables is filled.
  const void* const* direct = reinterpret_cast<const void* const*>(&GdiDevice);
  const void* const* rec = reinterpret_cast<const void* const*>(&RecorderDevice);
  for (int i = 0; i < kDeviceOpsEntries; ++i) {
    EXPECT_NE(direct[i], nullptr) << i;
    EXPECT_NE(rec[i], nullptr) << i;
  }
  DeviceLineHookSet();
  EXPECT_NE(LineHooks().line, nullptr);
  EXPECT_NE(LineHooks().fill, nullptr);
  EXPECT_NE(LineHooks().copy, nullptr);
}
