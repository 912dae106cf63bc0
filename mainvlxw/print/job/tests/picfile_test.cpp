// The PIC graph file reader: heads, the mapping onto the box, each command
// of the nibble stream as the device calls it makes, reading across the
// buffer's end, and damaged files, which draw as far as they are sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picfile.h"
#include "picture_log.h"

namespace {

using picturetest::Calls;
using picturetest::Log;
using picturetest::LoggingDevice;
using Strings = std::vector<std::string>;

// A PIC file: the two heads, the extents, then the command nibbles.
struct Pic {
  std::vector<uint8_t> nibbles;
  int16_t width = 1000, height = 800;

  Pic& n(int v) {
    nibbles.push_back(uint8_t(v & 15));
    return *this;
  }
  Pic& b(int v) { return n(v >> 4).n(v); }
  Pic& w(int v) { return b(v >> 8).b(v); }
  Pic& move(int x, int y) { return n(0).w(x).w(y); }
  Pic& line(int x, int y) { return n(2).w(x).w(y); }
  Pic& colour(int c) { return n(11).n(c); }
  // A text command: the mode byte starts on a byte, so a nibble is skipped
  // when the command nibble leaves the stream at an odd nibble.
  Pic& text(int direction, int placement, const std::string& s, bool terminated = true) {
    n(8);
    if (nibbles.size() & 1) n(0);
    b((direction << 4) | placement);
    for (unsigned char c : s) b(c);
    if (terminated) b(0);
    return *this;
  }
  Pic& end() { return n(6); }

  std::vector<uint8_t> head() const {
    return {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x44, 0x00, 0x00, 0x00, 0x00,
            uint8_t(width >> 8), uint8_t(width), uint8_t(height >> 8), uint8_t(height)};
  }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out = head();
    for (size_t i = 0; i < nibbles.size(); i += 2) {
      const uint8_t low = i + 1 < nibbles.size() ? nibbles[i + 1] : 6;
      out.push_back(uint8_t((nibbles[i] << 4) | low));
    }
    return out;
  }
};

std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
  return picturetest::WriteFile("pic", name, bytes);
}

// Plays the bytes into a 101 x 51 box; the calls after the mapping.
Strings Play(const std::vector<uint8_t>& bytes, int* result = nullptr, const char* name = "PLAY.PIC") {
  const std::string path = Write(name, bytes);
  LoggingDevice device;
  const int r = PicFilePlay(path.c_str(), 101, 51);
  if (result != nullptr) *result = r;
  Strings calls = Log();
  if (calls.size() >= 2 && calls[0].rfind("scale", 0) == 0) calls.erase(calls.begin(), calls.begin() + 2);
  return calls;
}

TEST(PicFile, TheHeadsAndTheMappingOntoTheBox) {
  Pic pic;
  pic.move(10, 20).end();
  const std::string path = Write("HEAD.PIC", pic.bytes());
  LoggingDevice device;
  EXPECT_EQ(PicFilePlay(path.c_str(), 101, 51), 0);
  // y upward: the picture's height lands on the box's top.
  EXPECT_EQ(Calls({"scale", "translate", "move"}), (Strings{"scale 100 -50 1000 800", "translate 0 -800", "move 10 20"}));
  EXPECT_EQ(PicReaderState().buffer, nullptr) << "the buffer is freed";
  EXPECT_EQ(PicReaderState().handle, -1) << "the file is closed";
}

TEST(PicFile, FilesThatAreNoPicturesAreRefused) {
  const std::vector<uint8_t> good = Pic().move(1, 2).end().bytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"first head cut", {0x01, 0x00, 0x00}},
      {"first head wrong", {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00}},
      {"no offset count", {0x01, 0x00, 0x00, 0x00}},
      {"an offset count of 0", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"offsets cut", {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x08, 0x00}},
      {"the first offset past the end", {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0x44, 0, 0, 0, 0, 0, 1, 0, 1}},
  };
  std::vector<uint8_t> second = good;
  second[8] = 0x45;
  cases.push_back({"second head wrong", second});
  cases.push_back({"extents cut", std::vector<uint8_t>(good.begin(), good.begin() + 15)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int result = 0;
    const Strings calls = Play(c.bytes, &result, "BAD.PIC");
    EXPECT_EQ(result, kPicNotPicture);
    EXPECT_TRUE(Log().empty()) << "nothing is drawn";
    EXPECT_EQ(PicReaderState().buffer, nullptr);
  }
  LoggingDevice device;
  EXPECT_EQ(PicFilePlay(picturetest::TempPath("pic", "MISSING.PIC").c_str(), 10, 10), kPicNotPicture);
  EXPECT_EQ(PicFilePlay(nullptr, 10, 10), kPicNotPicture);
}

TEST(PicFile, LinesColoursAndSkippedCommands) {
  for (int i = 0; i < 16; ++i) PicColourTable[i] = int16_t(100 + i);
  Pic pic;
  pic.move(1, 2).n(1).w(7).w(8).line(3, 4).n(4).w(9).n(5).n(9).n(10).colour(3).line(5, 6).end().move(7, 7);
  int result = -1;
  const Strings calls = Play(pic.bytes(), &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(calls, (Strings{"lineColour 115", "fill 115", "move 1 2", "line 3 4", "lineColour 103", "fill 103",
                            "line 5 6"}))
      << "colour 15 to begin with; commands 1, 4, 5, 9 and 10 draw nothing; 6 ends";
  for (int i = 0; i < 16; ++i) PicColourTable[i] = int16_t(i);
}

TEST(PicFile, FiguresArePathsOfMovesAndLines) {
  Pic pic;
  // Two figures: a triangle (count 2: two further points) and a figure of
  // count 0, which is only a move.
  pic.n(3).n(1).b(2).w(0).w(0).w(10).w(0).w(10).w(10).b(0).w(50).w(50).end();
  EXPECT_EQ(Play(pic.bytes()), (Strings{"lineColour 15", "fill 15", "path", "move 0 0", "line 10 0", "line 10 10",
                                        "close", "move 50 50", "close", "paint 1"}));
  Pic alt;
  alt.n(13).n(0).b(1).w(1).w(1).w(2).w(2).line(9, 9).end();
  EXPECT_EQ(Play(alt.bytes()),
            (Strings{"lineColour 15", "fill 15", "path", "move 1 1", "line 2 2", "close", "paint 1", "line 9 9"}))
      << "the line after the figure starts from its last point";
}

TEST(PicFile, TextsWithDirectionPlacementStyleAndSize) {
  Pic pic;
  pic.move(30, 40).n(5);   // 10 nibbles: the text's mode byte would start on an odd nibble
  pic.text(0, 1, "Sales");
  pic.n(7).b(0x02);        // style byte 2: bit 0 inverted gives font 3
  pic.text(1, 9, "Up");
  pic.n(12).w(0).b(0x00).b(0x0C);   // a size of 0 from the two bytes: 12 x 7 / 6
  pic.text(3, 14, std::string("a\x01" "b"));
  pic.end();
  const Strings calls = Play(pic.bytes());
  EXPECT_EQ(Calls({"textTransform", "text"}),
            (Strings{"textTransform 256 0 0 -256 0", "text 1 30 40 15 4 134 0 'Sales'",
                     "textTransform 0 256 256 0 0", "text 3 30 40 15 1 2 0 'Up'",
                     "textTransform 0 -256 -256 0 0", "text 3 30 40 15 1 134 0 'a b'"}))
      << "placement 14 is outside the table and is drawn as placement 0; a control byte becomes a blank";
  EXPECT_EQ(PicReaderState().textSize, 14);
  EXPECT_EQ(int(PicReaderState().textStyle), 3);
}

TEST(PicFile, TextsEndAtTheirLimitAndAtTheFilesEnd) {
  Pic pic;
  // After 509 characters the rest is read as commands: 'f' is 6, the end.
  pic.text(0, 0, std::string(509, 'x') + "ffff");
  Play(pic.bytes());
  EXPECT_EQ(Calls({"text"}), Strings{"text 1 0 0 15 1 134 0 '" + std::string(509, 'x') + "'"});
  Pic cut;
  cut.text(2, 3, "open", false);
  EXPECT_EQ(Play(cut.bytes()), (Strings{"lineColour 15", "fill 15", "textTransform -256 0 0 256 0", "text 1 0 0 15 5 134 0 'open'"}))
      << "no terminator before the file's end";
}

TEST(PicFile, ErrorCommandsEndTheDrawing) {
  for (int command : {14, 15}) {
    SCOPED_TRACE(command);
    Pic pic;
    pic.move(1, 1).n(command).line(2, 2).end();
    int result = -1;
    EXPECT_EQ(Play(pic.bytes(), &result), (Strings{"lineColour 15", "fill 15", "move 1 1"}));
    EXPECT_EQ(result, 0);
  }
}

TEST(PicFile, APictureLargerThanTheBufferLosesNoByte) {
  // Lines of 9 nibbles each: over 4,100 bytes, one of their words has a
  // byte whose nibbles lie on both sides of the buffer's end.
  Pic pic;
  Strings want = {"lineColour 15", "fill 15"};
  for (int i = 0; i < 920; ++i) {
    pic.line(i, 2 * i + 1);
    want.push_back("line " + std::to_string(i) + " " + std::to_string(2 * i + 1));
  }
  pic.end();
  const std::vector<uint8_t> bytes = pic.bytes();
  ASSERT_GT(bytes.size(), 4100u);
  EXPECT_EQ(Play(bytes), want);
}

TEST(PicFile, DamagedStreamsDrawWhatIsSound) {
  struct Case {
    const char* what;
    Pic pic;
    Strings want;
  };
  Pic cutLine;
  cutLine.move(1, 1).n(2).w(5);
  Pic hugeFigure;
  hugeFigure.n(3).n(15).b(255).w(1).w(1).w(2).w(2);
  Pic cutColour;
  cutColour.move(3, 3).n(11);
  Pic cutSize;
  cutSize.n(12).w(4);
  std::vector<Case> cases = {
      {"a line cut in its y", cutLine, {"lineColour 15", "fill 15", "move 1 1"}},
      {"a figure claiming more points and figures than the file holds", hugeFigure,
       {"lineColour 15", "fill 15", "path", "move 1 1", "line 2 2", "close", "paint 1"}},
      {"a colour command without its nibble", cutColour, {"lineColour 15", "fill 15", "move 3 3"}},
      {"a size command cut", cutSize, {"lineColour 15", "fill 15"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file ends right after the stream: no end command, no padding
    // beyond the last byte's second nibble.
    std::vector<uint8_t> bytes = c.pic.bytes();
    int result = -1;
    EXPECT_EQ(Play(bytes, &result), c.want);
    EXPECT_EQ(result, 0);
  }
}

}  // namespace
