// The CGM interpreter: metafiles written element by element in the binary
// encoding, played into a 101 x 51 box through a device that logs its
// calls. Each element kind, the numbers of each precision, the colour
// codes, and damaged files, which end quietly where they stop being sound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cgm_internal.h"
#include "../../job/tests/picture_log.h"

namespace {

using picturetest::Calls;
using picturetest::Log;
using picturetest::LoggingDevice;
using Strings = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// Parameter bytes, big-endian.
struct P {
  Bytes v;
  // Each appender keeps the low eight bits and returns the object, so that calls chain and bytes
  // are stored in the order written.
  P& u8(int x) {
    v.push_back(uint8_t(x));
    return *this;
  }
  // The high byte goes first: 258 becomes 01 02, and -4 becomes FF FC. The callers can therefore
  // pass signed and unsigned 16-bit values alike.
  P& i16(int x) { return u8(x >> 8).u8(x); }
  // 100000 is 0x186A0 and is written as the halves 1 and 0x86A0. The second turns negative as
  // int16_t, but its bytes stay 86 A0.
  P& i32(int32_t x) { return i16(int16_t(x >> 16)).i16(int16_t(x)); }
  P& pt(int x, int y) { return i16(x).i16(y); }
  // A fixed-point real of the default precision: whole part, fraction.
  P& fixed(int whole, int fraction) { return i16(whole).i16(fraction); }
  P& raw(std::initializer_list<int> bytes) {
    for (int b : bytes) u8(b);
    return *this;
  }
  P& str(const std::string& s) {
    // One count byte serves up to 254 characters. From 255 on, the byte 255 announces a 16-bit
    // count, so 500 characters begin with FF 01 F4.
    if (s.size() < 255) {
      u8(int(s.size()));
    } else {
      u8(255).i16(int(s.size()));
    }
    for (unsigned char c : s) u8(c);
    return *this;
  }
};

struct Cgm {
  Bytes b;
  void word(int w) {
    b.push_back(uint8_t(w >> 8));
    b.push_back(uint8_t(w));
  }
  // The class sits in the top four bits, the element id in the next seven, and the low five are
  // left for the length: Head(4, 1) is 0x4020.
  static int Head(int cls, int id) { return (cls << 12) | (id << 5); }
  Cgm& el(int cls, int id, const P& p = P()) {
    const size_t n = p.v.size();
    // A length field of 31 marks the long form, whose real length follows in a word of its own; so
    // 30 bytes are the most the short form can hold.
    if (n < 31) {
      word(Head(cls, id) | int(n));
    } else {
      word(Head(cls, id) | 31);
      word(int(n));
    }
    b.insert(b.end(), p.v.begin(), p.v.end());
    // Elements start at even offsets. The filler byte is not counted in the length, so a reader
    // must skip it by itself.
    if (n & 1) b.push_back(0);
    return *this;
  }
  // The long form in partitions, each padded to an even length.
  Cgm& parts(int cls, int id, const std::vector<P>& partitions) {
    word(Head(cls, id) | 31);
    for (size_t i = 0; i < partitions.size(); ++i) {
      const Bytes& v = partitions[i].v;
      // The top bit says that another partition follows, and the last one goes without it. Two
      // partitions of 6 bytes get the words 0x8006 and 0x0006.
      word(int(v.size()) | (i + 1 < partitions.size() ? 0x8000 : 0));
      b.insert(b.end(), v.begin(), v.end());
      if (v.size() & 1) b.push_back(0);
    }
    return *this;
  }
  Cgm& begin() { return el(0, 1, P().str("T")); }
  Cgm& picture() { return el(0, 3, P().str("P")).el(0, 4); }
  Cgm& extent(int x1, int y1, int x2, int y2) { return el(2, 6, P().pt(x1, y1).pt(x2, y2)); }
  // Closes the picture, not the metafile. Many tests leave even this out, so the play also has to
  // stop where the bytes end.
  Cgm& end() { return el(0, 5); }
  Cgm& polyline(std::initializer_list<std::pair<int, int>> points) {
    P p;
    for (auto [x, y] : points) p.pt(x, y);
    return el(4, 1, p);
  }
};

// Box 101 x 51; colour code c comes out as the device colour 100 + c.
class CgmPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The offset of 100 tells a colour that went through the table from one passed to the device
    // raw. The text alignment is reset because it outlasts a play and would leak from one test
    // into the next.
    for (int i = 0; i < 16; ++i) PicColourTable[i] = int16_t(100 + i);
    CgmAlignmentReset();
  }
  void TearDown() override {
    // The table is shared by the whole test program, so each code is mapped back to itself for
    // whatever runs next.
    for (int i = 0; i < 16; ++i) PicColourTable[i] = int16_t(i);
    CgmAlignmentReset();
  }
  Strings Play(const Cgm& cgm, int* result = nullptr) {
    const std::string path = picturetest::WriteFile("cgm", "PLAY.CGM", cgm.b);
    // The device has to exist before the play for its calls to be logged. The log can still be
    // read once the device is gone, which is why tests use Calls after Play has returned.
    LoggingDevice device;
    const int r = CgmFilePlay(path.c_str(), 101, 51);
    if (result != nullptr) *result = r;
    // Checked in each play, including those of files that draw nothing, so an early return that
    // keeps the buffer shows up.
    EXPECT_EQ(CgmReaderState().buffer, nullptr) << "the buffer is freed";
    return Log();
  }
};

// The arcs' curve pieces as the word "curve".
Strings Shape(const Strings& calls) {
  Strings out;
  // The control points of a curve are results of rounding. Replacing them by one word lets the
  // tests compare the number of pieces and their place among the other calls.
  for (const std::string& c : calls) out.push_back(c.rfind("curve", 0) == 0 ? "curve" : c);
  return out;
}

TEST_F(CgmPlay, APolylineInAPictureMappedOntoTheBox) {
  Cgm cgm;
  cgm.begin().picture().extent(0, 0, 1000, 500).polyline({{0, 0}, {500, 250}, {1000, 500}}).end();
  int result = -1;
  // The box of 101 x 51 gives spans of 100 and 50. The y scale is negative because metafile
  // coordinates grow upwards, and the shift by -500 brings the top edge to 0. The extent undoes
  // the picture's first save and makes a new one, so that mappings do not pile up.
  EXPECT_EQ(Play(cgm, &result),
            (Strings{"lineColour 0", "save", "restore", "save", "scale 100 50 1000 -500", "translate 0 -500",
                     "lineColour 100", "lineStyle 1", "lineWidth 0", "move 0 0", "line 500 250", "line 1000 500",
                     "restore"}));
  EXPECT_EQ(result, 0);
}

TEST_F(CgmPlay, FilesThatAreNoMetafilesDrawNothing) {
  Cgm first;
  // Without a leading Begin Metafile element the polyline is not drawn, yet the result is 0. Only
  // the missing file and the null path below give kPicNotPicture.
  first.polyline({{0, 0}, {10, 10}});
  int result = -1;
  EXPECT_TRUE(Play(first, &result).empty());
  EXPECT_EQ(result, 0);
  LoggingDevice device;
  EXPECT_EQ(CgmFilePlay(picturetest::TempPath("cgm", "MISSING.CGM").c_str(), 10, 10), kPicNotPicture);
  EXPECT_EQ(CgmFilePlay(nullptr, 10, 10), kPicNotPicture);
}

TEST_F(CgmPlay, LongFormPartitionsCarryTheParameters) {
  // Three points over partitions of 6 and 6 bytes, then of 5 and 7 (the
  // odd one padded): the partition words are no coordinates.
  Cgm cgm;
  cgm.begin().picture();
  // The cut falls inside the second point: its x of 3 ends one partition and its y of 4 begins the
  // next.
  cgm.parts(4, 1, {P().pt(1, 2).i16(3), P().i16(4).pt(5, 6)});
  // Here the cut falls inside one number: the bytes 0 and 9 on either side join to 9. The filler
  // after the five-byte partition must not slip in between them.
  cgm.parts(4, 1, {P().pt(7, 8).u8(0), P().u8(9).i16(10).i16(11).i16(12)});
  // Comes out right only if the reader stands exactly on the next element head after both long
  // forms.
  cgm.polyline({{13, 14}, {15, 16}});
  Play(cgm);
  EXPECT_EQ(Calls({"move", "line"}),
            (Strings{"move 1 2", "line 3 4", "line 5 6", "move 7 8", "line 9 10", "line 11 12", "move 13 14",
                     "line 15 16"}));
}

TEST_F(CgmPlay, VdcExtentsOfEachKind) {
  struct Case {
    const char* what;
    Cgm cgm;
    Strings mapping;
    std::vector<int16_t> corners;
    Strings points;
  };
  Cgm wide;
  // The precision element has to precede the extent, which is already read as 32-bit numbers.
  // Shifted right by 2, 100000 becomes 25000 and 50000 becomes 12500; the point (-4, 7) becomes
  // (-1, 1).
  wide.begin().picture().el(3, 1, P().i16(32)).el(2, 6, P().i32(0).i32(0).i32(100000).i32(50000));
  wide.el(4, 1, P().i32(100000).i32(50000).i32(-4).i32(7));
  Cgm full;
  // This span is 65535, more than a signed 16-bit number holds, so the expected corners are moved
  // to 0 and halved to 32767.
  full.begin().picture().extent(-32768, -32768, 32767, 32767);
  Cgm real;
  real.begin().el(1, 3, P().i16(1)).picture();
  // With reals as coordinates, 1.0 becomes 16384 and 0.5 becomes 8192. Zero lies in the middle of
  // the extent, which is why the expected scale has half the box, 50 and 25.
  real.el(2, 6, P().fixed(-1, 0).fixed(-1, 0).fixed(1, 0).fixed(1, 0));
  real.el(4, 1, P().fixed(0, 0x8000).fixed(-1, 0x8000).fixed(1, 0).fixed(0, 0));
  Cgm small;
  small.begin().el(1, 3, P().i16(1)).picture();
  // 0x0100 is 256 / 65536. The raw 256 times 32 is 8192, and 0x0180 gives 12288 in the same way,
  // so tiny extents are spread over the 16-bit range and keep their detail.
  small.el(2, 6, P().fixed(0, 0x0100).fixed(0, 0x0100).fixed(0, 0x0200).fixed(0, 0x0200));
  small.el(4, 1, P().fixed(0, 0x0180).fixed(0, 0x0100));
  std::vector<Case> cases = {
      {"small reals without a zero: S = -5", small, {"scale 100 50 8192 -8192", "translate -8192 -16384"},
       {8192, 8192, 16384, 16384}, {"move 12288 8192"}},
      {"32-bit integers: the shift 2", wide, {"scale 100 50 25000 -12500", "translate 0 -12500"},
       {0, 0, 25000, 12500}, {"move 25000 12500", "line -1 1"}},
      {"the whole 16-bit plane starts at 0", full, {"scale 100 50 32767 -32767", "translate 0 -32767"},
       {0, 0, 32767, 32767}, {}},
      {"reals keep their negative corner", real, {"scale 50 25 16384 -16384", "translate 16384 -16384"},
       {-16384, -16384, 16384, 16384}, {"move 8192 -8192", "line 16384 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(c.cgm);
    EXPECT_EQ(Calls({"scale", "translate"}), c.mapping);
    // The picture's state can still be read after the file has been played, which this test and
    // others rely on.
    const int16_t* e = CgmPicture().vdcExtent;
    EXPECT_EQ((std::vector<int16_t>{e[0], e[1], e[2], e[3]}), c.corners);
    EXPECT_EQ(Calls({"move", "line"}), c.points);
  }
}

TEST_F(CgmPlay, RealsOfEachPrecisionAsShortReals) {
  struct Case {
    const char* what;
    P precision;   // REAL PRECISION, empty for the default 16.16 fixed point
    P value;
    int16_t want;
  };
  // The wanted values count in 1/128: 1.5 * 128 is 192. 300 would be 38400 and is held at 32767,
  // with -32767 as its mirror. 200.7 would be about 25690, but eight significant bits leave 200 *
  // 128 = 25600. The last two rows expect 0 for precisions that cannot be read.
  const Case cases[] = {
      {"1.5", P(), P().fixed(1, 0x8000), 192},
      {"300.0", P(), P().fixed(300, 0), 32767},
      {"-300.0", P(), P().fixed(-300, 0), -32767},
      {"0.01", P(), P().fixed(0, 655), 0},
      {"-1.25 as -2 and 0.75", P(), P().fixed(-2, 0xC000), -160},
      {"200.7 keeps 8 significant bits", P(), P().fixed(200, 0xB333), 25600},
      {"single 1.5", P().i16(0).i16(9).i16(23), P().raw({0x3F, 0xC0, 0, 0}), 192},
      {"single 300.0", P().i16(0).i16(9).i16(23), P().raw({0x43, 0x96, 0, 0}), 32767},
      {"single 0.01", P().i16(0).i16(9).i16(23), P().raw({0x3C, 0x23, 0xD7, 0x0A}), 0},
      {"single, all-ones exponent", P().i16(0).i16(9).i16(23), P().raw({0xFF, 0x80, 0, 0}), -32767},
      {"double 1.5", P().i16(0).i16(12).i16(52), P().raw({0x3F, 0xF8, 0, 0, 0, 0, 0, 0}), 192},
      {"double -0.75", P().i16(0).i16(12).i16(52), P().raw({0xBF, 0xE8, 0, 0, 0, 0, 0, 0}), -96},
      {"an unsupported precision", P().i16(0).i16(10).i16(10), P().raw({0x3F, 0xC0, 0, 0}), 0},
      {"fixed widths beyond 32 bits", P().i16(1).i16(200).i16(200), P().fixed(1, 0x8000), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cgm cgm;
    cgm.begin();
    // The default rows write no precision element at all, so they test what holds in a file that
    // never names one.
    if (!c.precision.v.empty()) cgm.el(1, 5, c.precision);
    // Character expansion serves as the probe: it takes a single real, and the converted value can
    // be read from the picture's state without drawing.
    cgm.picture().el(5, 12, c.value);
    Play(cgm);
    EXPECT_EQ(CgmPicture().charExpansion, c.want);
  }
}

TEST_F(CgmPlay, DirectColoursBecomeColourCodes) {
  struct Case {
    const char* what;
    bool byteExtent;
    int r, g, b, code;
  };
  // Without a declared extent 100 is full strength, so (100, 100, 100) is white. With the 0-255
  // extent, red at 255 gives the same code as red at 87 does without it.
  const Case cases[] = {
      {"dark red", false, 87, 0, 0, 4},   {"green, dark", false, 0, 63, 0, 10},
      {"grey", false, 50, 50, 50, 7},     {"white", false, 100, 100, 100, 15},
      {"black", false, 10, 5, 15, 0},     {"a 0-255 extent", true, 255, 0, 0, 4},
      {"bright magenta", false, 100, 0, 100, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cgm cgm;
    cgm.begin();
    if (c.byteExtent) cgm.el(1, 10, P().raw({0, 0, 0, 255, 255, 255}));
    // Mode 1 selects direct colour, so the line colour that follows is read as three components
    // and not as one index.
    cgm.picture().el(2, 2, P().i16(1)).el(5, 4, P().raw({c.r, c.g, c.b})).polyline({{0, 0}, {1, 1}});
    Play(cgm);
    // Only the last call is compared, because a play first sets the device colour 0, before any
    // colour of the file.
    EXPECT_EQ(Calls({"lineColour"}).back(), "lineColour " + std::to_string(100 + c.code));
  }
}

TEST_F(CgmPlay, TheDefaultColourTableGivesItsCodes) {
  Cgm cgm;
  cgm.begin().picture();
  for (int i = 0; i < 16; ++i) cgm.el(5, 4, P().u8(i)).polyline({{0, 0}, {1, 1}});
  Play(cgm);
  const int codes[16] = {0, 0, 1, 10, 4, 6, 4, 13, 3, 6, 5, 0, 1, 1, 13, 15};
  // The play's opening call carries no offset of 100, since it does not pass through the colour
  // table. Several indexes share a code, such as 0 and 1, which both come out as 0.
  Strings want = {"lineColour 0"};
  for (int c : codes) want.push_back("lineColour " + std::to_string(100 + c));
  EXPECT_EQ(Calls({"lineColour"}), want);
}

TEST_F(CgmPlay, ColourTablesAndTheirExtent) {
  struct Case {
    int largest;
    int32_t maximum;
  };
  // The file declares 0-255 both times, yet the expected maximum follows the largest entry: 100
  // stays 100, while 200 needs 255.
  for (const Case c : {Case{100, 100}, Case{200, 255}}) {
    SCOPED_TRACE(c.largest);
    Cgm cgm;
    cgm.begin().el(1, 10, P().raw({0, 0, 0, 255, 255, 255})).picture();
    // Three entries from index 14 would reach 16, one past the table's end. The third must be
    // dropped without disturbing the first two.
    cgm.el(5, 34, P().u8(14).raw({c.largest, 0, 0}).raw({1, 2, 3}).raw({4, 5, 6}));
    Play(cgm);
    const CgmMetafileState& m = CgmMetafile();
    EXPECT_EQ(m.tableExtent[3], c.maximum);
    EXPECT_EQ(m.tableExtent[5], c.maximum);
    EXPECT_EQ(m.colourTable[14][0], c.largest);
    EXPECT_EQ(m.colourTable[15][2], 3) << "index 15 is the last stored";
    EXPECT_EQ(m.tableFirstIndex, 14);
  }
  // A table whose entry 1 has colour turns every colour field to index 0.
  Cgm cgm;
  cgm.begin().picture().el(5, 34, P().u8(1).raw({0, 0, 90})).polyline({{0, 0}, {1, 1}});
  Play(cgm);
  EXPECT_EQ(CgmPicture().lineColour.index, 0);
  EXPECT_EQ(Calls({"lineColour"}).back(), "lineColour 100");
}

TEST_F(CgmPlay, ABlackBackgroundExchangesBlackAndGrey) {
  Cgm cgm;
  // The background is given as three direct components although the line colours in the same file
  // are indexes. It is painted at once, over the whole 32767 plane.
  cgm.begin().picture().el(2, 7, P().raw({0, 0, 0}));
  cgm.el(5, 4, P().u8(0)).polyline({{0, 0}, {1, 1}});
  cgm.el(5, 4, P().u8(1)).polyline({{0, 0}, {1, 1}});
  // Index 6 keeps code 4, as in the default table, which shows that the exchange leaves the other
  // colours alone.
  cgm.el(5, 4, P().u8(6)).polyline({{0, 0}, {1, 1}});
  Play(cgm);
  EXPECT_EQ(Calls({"fill", "rect"}), (Strings{"fill 100", "rect 0 0 32767 32767 1"}));
  EXPECT_EQ(Calls({"lineColour"}), (Strings{"lineColour 0", "lineColour 107", "lineColour 115", "lineColour 104"}))
      << "entry 0 black drawn grey, entry 1 now white";
  EXPECT_EQ(CgmMetafile().exchange, 1);
}

TEST_F(CgmPlay, MarkersByTypeAndFromTheirBundle) {
  Cgm mapped;
  mapped.begin().picture().el(5, 6, P().i16(14)).el(4, 3, P().pt(10, 20).pt(30, 40));
  Play(mapped);
  EXPECT_EQ(Calls({"marker", "fill"}), (Strings{"fill 100", "marker 10 20 0 0 7", "marker 30 40 0 0 7"}))
      << "type 14 is 14 modulo 13: symbol 7";
  Cgm bundled;
  // The pair 3, 1 tells the player to take the marker type from the bundle. The type 14 set
  // afterwards is therefore stored but not used.
  bundled.begin().picture().el(5, 35, P().i16(3).i16(1)).el(5, 6, P().i16(14)).el(4, 3, P().pt(1, 2));
  Play(bundled);
  EXPECT_EQ(Calls({"marker"}), Strings{"marker 1 2 0 0 2"}) << "bundle 1's symbol, without the map";
  Cgm sized;
  sized.begin().picture().extent(0, 0, 2000, 2311).el(2, 4, P().i16(0)).el(5, 7, P().i16(924));
  sized.el(4, 3, P().pt(5, 5));
  Play(sized);
  // Absolute 924 over the height 2311 on a box 50 high: 20 device units,
  // 94 after the 448 / 95 step, and 16 / 240 of it by the VDC height.
  EXPECT_EQ(Calls({"marker"}), Strings{"marker 5 5 0 6 16"}) << "the default type 3 is symbol 16";
  EXPECT_EQ(Calls({"scale"}), Strings{"scale 100 50 2000 -2311"});
}

TEST_F(CgmPlay, TextsAppendedAndCut) {
  Cgm cgm;
  cgm.begin().picture().el(5, 18, P().i16(2).i16(3));
  // The 0 after the position marks a piece that more text will follow; the 1 in the appended
  // element marks the last. Only then is the joined text drawn, at the position of the first
  // piece.
  cgm.el(4, 4, P().pt(100, 200).i16(0).str("Hello "));
  cgm.el(4, 6, P().i16(1).str("World"));
  Play(cgm);
  // The concat shift is in 16.16 fixed point: 100 * 65536 is 6553600 and 200 * 65536 is 13107200.
  // The first piece already sets up this transformation, but no text call follows it.
  EXPECT_EQ(Calls({"text", "save", "restore", "concat", "textAngle"}),
            (Strings{"save", "save", "concat 0 0 0 0 6553600 13107200", "textAngle 0", "restore", "save",
                     "concat 0 0 0 0 6553600 13107200", "textAngle 0", "text 0 0 0 100 1 134 0 'Hello World'",
                     "restore"}))
      << "the first piece is not drawn; the joined text once, centred";
  Cgm restricted;
  // The first pair is the extent of the restricted text and the second its position, so the check
  // of textX for 1 shows that the two were not mixed up. At 500 characters both the string and the
  // element need their long forms.
  restricted.begin().picture().el(4, 5, P().pt(9, 9).pt(1, 2).i16(1).str(std::string(500, 'k')));
  Play(restricted);
  EXPECT_EQ(Calls({"text"}), Strings{"text 0 0 0 100 1 134 0 '" + std::string(384, 'k') + "'"})
      << "the extent is not used; 384 characters are kept; the alignment outlives the file";
  EXPECT_EQ(CgmMetafile().textX, 1);
}

TEST_F(CgmPlay, ThreePointArcsPieAndChord) {
  // Type 0 closes through the centre and type 1 straight across. The half circle takes two curve
  // pieces, and only the pie has the extra line to 0 0.
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    Cgm cgm;
    cgm.begin().picture().el(4, 14, P().pt(100, 0).pt(0, 100).pt(-100, 0).i16(type));
    Play(cgm);
    Strings want = {"move 100 0", "curve", "curve"};
    if (type == 0) want.push_back("line 0 0");
    want.push_back("close");
    EXPECT_EQ(Shape(Calls({"move", "line", "curve", "close", "path", "paint"})), want);
  }
  // Walked from P3 to P1 when that passes P2 counter-clockwise.
  Cgm back;
  // From the first point to the last this arc runs clockwise over the top. Drawn counter-clockwise
  // it has to begin at the last point, 100 0.
  back.begin().picture().el(4, 13, P().pt(-100, 0).pt(0, 100).pt(100, 0));
  Play(back);
  EXPECT_EQ(Calls({"move"}), Strings{"move 100 0"});
  const struct {
    const char* what;
    P points;
  } degenerate[] = {
      {"the first two points on one level", P().pt(0, 0).pt(10, 0).pt(5, 5)},
      {"three points on one line", P().pt(0, 0).pt(10, 10).pt(20, 20)},
      {"a centre outside the plane", P().pt(-30000, 0).pt(0, 1).pt(30000, 0)},
  };
  for (const auto& d : degenerate) {
    SCOPED_TRACE(d.what);
    Cgm cgm;
    cgm.begin().picture().el(4, 13, d.points);
    Play(cgm);
    EXPECT_TRUE(Calls({"move", "curve", "line"}).empty());
  }
}

TEST_F(CgmPlay, CentreArcsAndEllipticalArcs) {
  Cgm pie;
  // The two vectors give directions only. The start lies at 100 0 because the radius is 100,
  // although the vector is just 10 long.
  pie.begin().picture().el(4, 16, P().pt(0, 0).pt(10, 0).pt(0, 10).i16(100).i16(2));
  Play(pie);
  EXPECT_EQ(Shape(Calls({"move", "line", "curve", "close"})), (Strings{"move 100 0", "curve", "line 0 0", "close"}))
      << "every close type but 1 is a pie";
  for (const P& p : {P().pt(0, 0).pt(10, 0).pt(10, 0).i16(5), P().pt(0, 0).pt(10, 0).pt(0, 10).i16(0),
                     P().pt(0, 0).pt(0, 0).pt(0, 10).i16(5)}) {
    Cgm cgm;
    cgm.begin().picture().el(4, 15, p);
    Play(cgm);
    EXPECT_TRUE(Calls({"move", "curve"}).empty()) << "equal vectors, radius 0, a zero start vector";
  }
  Cgm ellipse;
  // Centre, two diameter ends and two direction vectors: the radii are 50 and 30, and the half
  // turn from right to left takes two curve pieces.
  ellipse.begin().picture().el(4, 18, P().pt(100, 100).pt(150, 100).pt(100, 130).pt(10, 0).pt(-10, 0));
  Play(ellipse);
  EXPECT_EQ(Shape(Calls({"move", "line", "curve", "close"})), (Strings{"move 150 100", "curve", "curve"}));
  Cgm flat;
  // Both diameter ends lie at the height of the centre, so the ellipse has no height.
  flat.begin().picture().el(4, 18, P().pt(100, 100).pt(150, 100).pt(170, 100).pt(10, 0).pt(-10, 0));
  Play(flat);
  EXPECT_TRUE(Calls({"move", "curve"}).empty()) << "ry 0 draws nothing";
  Cgm closed;
  closed.begin().picture().el(5, 22, P().i16(1));
  // The arc starts at the top, 0 20, and turns a quarter to the left, hence a single curve piece
  // before the line to the centre.
  closed.el(4, 19, P().pt(0, 0).pt(40, 0).pt(0, 20).pt(0, 5).pt(-5, 0).i16(0));
  Play(closed);
  EXPECT_EQ(Shape(Calls({"path", "move", "line", "curve", "close", "paint"})),
            (Strings{"path", "move 0 20", "curve", "line 0 0", "close", "paint 1"}));
}

TEST_F(CgmPlay, FilledPrimitives) {
  Cgm polygon;
  polygon.begin().picture().el(5, 22, P().i16(1)).el(5, 23, P().u8(4)).el(5, 29, P().u8(3));
  polygon.el(4, 7, P().pt(0, 0).pt(10, 0).pt(10, 10));
  Play(polygon);
  // Fill index 4 becomes 104 and edge index 3 becomes 110 by the default colour table. The log
  // ends without a restore because the file never ends its picture.
  EXPECT_EQ(Log(), (Strings{"lineColour 0", "save", "lineColour 110", "lineStyle 1", "lineWidth 0", "path",
                            "move 0 0", "line 10 0", "line 10 10", "close", "fill 15", "background 104", "pattern 1",
                            "lineColour 110", "paint 1"}));
  Cgm set;
  set.begin().picture().el(5, 22, P().i16(3)).el(5, 24, P().i16(5)).el(5, 30, P().i16(1));
  // A flag follows each point: 0 and 1 go on with the polygon, 2 and 3 close it, and odd values
  // make the edge visible. Both polygons share one path, so they are painted by one call.
  set.el(4, 8, P().pt(0, 0).i16(1).pt(10, 0).i16(1).pt(10, 10).i16(2).pt(20, 20).i16(1).pt(30, 30).i16(3));
  Play(set);
  EXPECT_EQ(Calls({"path", "move", "line", "close", "pattern", "paint"}),
            (Strings{"path", "move 0 0", "line 10 0", "line 10 10", "close", "move 20 20", "line 30 30", "close",
                     "pattern 21", "paint 5"}))
      << "hatch 5 is pattern 21; a visible edge is drawn with the fill";
  Cgm hollow;
  // No interior style is set, so the default hollow one applies and no fill is prepared.
  hollow.begin().picture().el(5, 30, P().i16(1)).el(4, 11, P().pt(10, 10).pt(50, 40));
  Play(hollow);
  EXPECT_EQ(Calls({"rect", "fill", "path"}), Strings{"rect 10 10 50 40 7"}) << "only the outline";
  Cgm solid;
  solid.begin().picture().el(5, 22, P().i16(1)).el(4, 11, P().pt(10, 10).pt(50, 40));
  Play(solid);
  // With no outline drawn, the far corner moves out by one, from 50 40 to 51 41.
  EXPECT_EQ(Calls({"rect", "fill", "background", "pattern"}),
            (Strings{"fill 15", "background 100", "pattern 1", "rect 10 10 51 41 1"}))
      << "an invisible edge: only the fill";
  Cgm circle;
  // A full circle starts at the right, 50 + 20 = 70, and takes four curve pieces, one for each
  // quarter. The ellipse below starts at its first diameter end.
  circle.begin().picture().el(4, 12, P().pt(50, 50).i16(20));
  circle.el(4, 17, P().pt(100, 100).pt(150, 100).pt(100, 130));
  Play(circle);
  EXPECT_EQ(Shape(Calls({"move", "curve"})),
            (Strings{"move 70 50", "curve", "curve", "curve", "curve", "move 150 100", "curve", "curve", "curve",
                     "curve"}));
}

TEST_F(CgmPlay, LineAttributesFromTheFileAndFromTheBundle) {
  Cgm cgm;
  cgm.begin().picture().extent(0, 0, 1000, 1000).el(2, 3, P().i16(0));
  cgm.el(5, 2, P().i16(3)).el(5, 3, P().i16(400)).polyline({{0, 0}, {1, 1}});
  cgm.el(5, 2, P().i16(-4)).polyline({{0, 0}, {1, 1}});
  cgm.el(5, 2, P().i16(40)).polyline({{0, 0}, {1, 1}});
  // The pairs 0, 1 and 1, 1 hand line type and line width over to the bundle. That is why the
  // width falls from 4 to 0 here, while it stayed in force through the lines before.
  cgm.el(5, 35, P().i16(0).i16(1).i16(1).i16(1)).el(5, 1, P().i16(8)).polyline({{0, 0}, {1, 1}});
  Play(cgm);
  EXPECT_EQ(Calls({"lineStyle", "lineWidth"}),
            (Strings{"lineStyle 6", "lineWidth 4", "lineStyle 3", "lineWidth 4", "lineStyle 1", "lineWidth 4",
                     "lineStyle 4", "lineWidth 0"}))
      << "type 3 is style 6; a negative type is 2, one above 6 is 0; bundle 8 modulo 5 gives type 4";
}

TEST_F(CgmPlay, DamagedFilesEndQuietly) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  auto bytes = [](const Cgm& c) { return c.b; };
  Cgm start;
  start.begin().picture();
  std::vector<Case> cases;
  cases.push_back({"one byte", {0x00}});
  // The head 0x0034 is Begin Metafile with a length of 20, but only two bytes come after it.
  cases.push_back({"a head claiming more than the file", {0x00, 0x34, 0x01, 0x54}});
  cases.push_back({"a long form without its length", {0x00, 0x3F}});
  {
    Cgm c = start;
    c.word(Cgm::Head(4, 1) | 31);
    // 0x8004 is a partition of four bytes with the sign that another follows; the file ends after
    // those four.
    c.word(0x8004);
    c.b.insert(c.b.end(), {0, 1, 0, 2});
    cases.push_back({"a partition flag with no partition after it", bytes(c)});
  }
  {
    Cgm c = start;
    c.word(Cgm::Head(4, 1) | 31);
    // Each of these partitions holds nothing and promises another. The reader has to advance by
    // the two bytes of the length word each time, or it would never reach the end.
    for (int i = 0; i < 200; ++i) c.word(0x8000);
    cases.push_back({"empty partitions up to the file's end", bytes(c)});
  }
  {
    Cgm c = start;
    c.word(Cgm::Head(5, 34) | 31);
    // The element claims 30000 bytes while only the first index and one colour are there.
    c.word(30000);
    c.b.insert(c.b.end(), {0, 10, 20, 30});
    cases.push_back({"a colour table longer than the file", bytes(c)});
  }
  {
    Cgm c = start;
    c.el(3, 1, P().i16(4000)).polyline({{1, 2}, {3, 4}}).polyline({{5, 6}});
    cases.push_back({"a precision of 4000 bits", bytes(c)});
  }
  {
    Cgm c = start;
    c.el(1, 4, P().i16(0)).el(5, 1, P().i16(7)).el(1, 6, P().i16(-8)).el(5, 2, P().i16(5));
    c.polyline({{1, 2}, {3, 4}});
    cases.push_back({"precisions of 0 and below", bytes(c)});
  }
  {
    Cgm c = start;
    // Line, marker, fill and edge attributes are switched to their bundles first, so that the bad
    // bundle indexes below are really used for lookups. Flag 99 is itself outside the list.
    c.el(5, 35, P().i16(0).i16(1).i16(3).i16(1).i16(11).i16(1).i16(13).i16(1).i16(15).i16(1).i16(99).i16(1));
    c.el(5, 1, P().i16(-7)).el(5, 5, P().i16(-3)).el(5, 6, P().i16(-5)).el(5, 21, P().i16(-2));
    c.el(5, 24, P().i16(-3)).el(5, 26, P().i16(-9)).el(5, 27, P().i16(99)).el(5, 9, P().i16(-1));
    // One primitive of each kind follows, since a bad index does harm only when something is drawn
    // with it.
    c.polyline({{0, 0}, {1, 1}}).el(4, 3, P().pt(1, 1)).el(4, 7, P().pt(0, 0).pt(5, 5).pt(0, 5));
    c.el(4, 4, P().pt(0, 0).i16(1).str("x"));
    cases.push_back({"indexes outside every table", bytes(c)});
  }
  {
    Cgm c = start;
    // The long string form claims 65535 characters, and two are present.
    c.el(4, 4, P().pt(0, 0).i16(1).u8(255).i16(65535).raw({'a', 'b'}));
    cases.push_back({"a string longer than its element", bytes(c)});
  }
  {
    Cgm c = start;
    c.el(1, 5, P().i16(0).i16(-32768).i16(-32768)).el(5, 12, P().raw({0x3F, 0xC0}));
    c.el(1, 3, P().i16(1)).el(2, 6, P().raw({0x7F, 0xFF, 0xFF, 0xFF}));
    cases.push_back({"reals of impossible precisions and a huge extent", bytes(c)});
  }
  {
    Cgm c = start;
    // Each primitive stops in the middle of its data: a point without y, a polygon set point
    // without its flag, and a polyline with a lone x.
    c.el(4, 2, P().pt(1, 1).pt(2, 2).i16(3));
    c.el(4, 8, P().pt(0, 0));
    c.el(4, 1, P().i16(9));
    cases.push_back({"primitives with points cut short", bytes(c)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = picturetest::WriteFile("cgm", "BAD.CGM", c.bytes);
    LoggingDevice device;
    // A file that starts as a metafile counts as played however it ends, so the result is 0 each
    // time. What was drawn up to the damage is not compared.
    EXPECT_EQ(CgmFilePlay(path.c_str(), 101, 51), 0);
    EXPECT_EQ(CgmReaderState().buffer, nullptr);
  }
}

TEST_F(CgmPlay, UnknownElementsAreSkippedByTheirLength) {
  Cgm cgm;
  cgm.begin().picture();
  // An unknown class with five parameter bytes: the odd length also tests that the filler is
  // skipped along with the element.
  cgm.el(9, 3, P().i16(1).i16(2).u8(3));
  cgm.el(4, 100, P().pt(7, 7));
  cgm.el(4, 9, P().pt(8, 8).pt(9, 9));
  // Two bytes, a count and 40 characters make 43, so this one is skipped in the long form, again
  // with a filler byte.
  cgm.el(6, 1, P().i16(1).str(std::string(40, 'e')));
  cgm.el(4, 1, P().pt(1, 2).pt(3, 4).pt(5, 6));
  cgm.polyline({{11, 12}, {13, 14}});
  Play(cgm);
  EXPECT_EQ(Calls({"move", "line"}), (Strings{"move 1 2", "line 3 4", "line 5 6", "move 11 12", "line 13 14"}));
}

}  // namespace
