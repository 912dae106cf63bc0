// The recorded drawing stream: the record writers over the memory and file
// sinks, the recording table's attribute cache as it reaches a sink, the
// file head and end, and the replay's checks.
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "devops.h"
#include "drawstream.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "stream_support.h"

using namespace streamtest;
using Bytes = std::vector<uint8_t>;

namespace {

// Steps from record to record instead of searching the bytes, since an argument byte may equal the
// opcode. Pictures are stepped over by their four-byte count and are themselves never counted.
int countOf(const Bytes& s, uint8_t op) {
  int n = 0;
  for (size_t i = 0; i + 1 < s.size();) {
    if (s[i] == 0x8A) {
      uint32_t len = (uint32_t(s[i + 1] | s[i + 2] << 8) << 16) | uint32_t(s[i + 3] | s[i + 4] << 8);
      i += 5 + len;
      continue;
    }
    if (s[i] == op) ++n;
    i += 2 + s[i + 1];
  }
  return n;
}

// A file in a folder of this test run, named as DOS keeps it (upper case,
// 8.3), so that the host path and the DOS path name the same file.
std::string tempPath(const char* name) {
  // The process number in the folder's name keeps test runs that overlap from writing each other's
  // files.
  auto dir = std::filesystem::temp_directory_path() / ("ds" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

Bytes fileBytes(const std::string& host) {
  // Binary mode, so that no byte is translated. A file that cannot be opened gives an empty
  // result.
  std::ifstream in(host, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(DrawStreamSink, MemoryRecordsAndGrowthSteps) {
  MemorySink sink;
  const uint8_t fill[2] = {129, 0};
  EXPECT_EQ(EmitOutputRecord(0x84, 2, fill), 0);
  EXPECT_EQ(sink.bytes(), (Bytes{0x84, 2, 129, 0}));
  EXPECT_EQ(sink.rec.capacity, 1024u) << "the first record reaches capacity 0: one 1,024-byte step";

  // The next capacity: capacity + the multiple of 1,024 next above the
  // shortfall, taken whenever used + count reaches the capacity.
  struct Case {
    // 1020 + 4 reaches 1,024 and grows by a full step, while 1019 + 4 stops one byte short and
    // does not. 1000 + 2000 lacks 1,976 bytes, which makes a step of 2,048 and a capacity of
    // 3,072.
    uint32_t used, count, want;
  } cases[] = {{1020, 4, 2048}, {1019, 4, 1024}, {1000, 2000, 3072}, {0, 1024, 2048}};
  for (const Case& c : cases) {
    sink.rec.used = c.used;
    // Set back for each case, because the case before may have grown it.
    sink.rec.capacity = 1024;
    std::vector<uint8_t> data(c.count, 7);
    EXPECT_EQ(ExchangeBlockAppend(data.data(), c.count), 0);
    EXPECT_EQ(sink.rec.capacity, c.want) << c.used << "+" << c.count;
    EXPECT_EQ(sink.rec.used, c.used + c.count);
  }
}

TEST(DrawStreamSink, BlockThatCannotGrowFailsAtARecordBoundary) {
  MemorySink sink;
  // The first growth to 1,024 is allowed. The sixth record would need 1,212 bytes and so a
  // capacity of 2,048, which this limit refuses.
  g_growLimit = 1024;
  Bytes text(200, 'x');
  int failedAt = -1;
  for (int i = 0; i < 10 && failedAt < 0; ++i) {
    if (EmitRecordHead(0x79, 200) || EmitRecordBytes(200, text.data())) failedAt = i;
  }
  // Lifted before the ASSERT, so that a failure cannot leave the limit in force for other tests.
  // It also shows that the refusals below come from the failed state and not from lack of room.
  g_growLimit = 1u << 24;
  ASSERT_EQ(failedAt, 5) << "five records of 202 bytes fit 1,024";
  EXPECT_EQ(DrawStreamStateGet(), kDrawStreamFailed);
  // Room for head and arguments is reserved together, so the refused record leaves nothing behind
  // its five predecessors.
  EXPECT_EQ(sink.rec.used, 5u * 202u) << "no head of the refused record";
  EXPECT_EQ(EmitRecordHead(0x66, 0), 1);
  EXPECT_EQ(EmitRecordBytes(2, "ab"), 1);
  EXPECT_EQ(ExchangeBlockAppend("a", 1), 1);
  EXPECT_EQ(sink.rec.used, 5u * 202u);
}

TEST(DrawStreamSink, ReadBackChecksWhatIsLeft) {
  MemorySink sink;
  EXPECT_EQ(ExchangeBlockAppend("abcdef", 6), 0);
  sink.rec.used = 0;
  // The block itself is larger than the text. Cutting the capacity to 6 makes the read stop at the
  // end of what was written.
  sink.rec.capacity = 6;
  char out[4] = {};
  EXPECT_EQ(ExchangeBlockRead(out, 4), 0);
  EXPECT_EQ(std::string(out, 4), "abcd");
  EXPECT_EQ(ExchangeBlockRead(nullptr, 3), 1) << "only two bytes remain";
  // Succeeds because the refused read of three bytes did not move the position from 4.
  EXPECT_EQ(ExchangeBlockRead(nullptr, 2), 0);
}

// The sink is declared ahead of the target, so it is set up first and destroyed last.
class Recording : public ::testing::Test {
 protected:
  MemorySink sink;
  Target target{true};
  void SetUp() override {
    Ops().pageBegin(nullptr, nullptr, 64, 64);
    // Starts each test from an empty stream, whatever the page begin may have recorded.
    sink.rec.used = 0;
  }
};

TEST_F(Recording, LongTextIsCutInTheCallersText) {
  // A writable array, because the recording table puts the terminating NUL into the caller's own
  // text.
  char text[301];
  std::memset(text, 'a', 300);
  text[300] = 0;
  Ops().text(1, 2, 3, 255, 0, 0, 50, 0, 0, text);
  EXPECT_EQ(std::strlen(text), 240u);
  Bytes s = sink.bytes();
  // 14 bytes are the attribute record, a head of 2 and six words. The text record then has its
  // head of 2 and 247 bytes: three words, 240 characters and the NUL.
  ASSERT_EQ(s.size(), 14u + 2u + 247u);
  EXPECT_EQ(s[14], 0x79);
  EXPECT_EQ(s[15], 247);
  EXPECT_EQ(s.back(), 0);
  EXPECT_EQ(s[s.size() - 2], 'a');
}

TEST_F(Recording, TextAttributesAndTheAttributeCache) {
  // Arrays rather than literals, since the text operation takes a pointer to writable characters.
  static char one[] = "one", two[] = "two";
  Ops().text(2, 0, 0, 255, 1, 0, 10, 0, 0, one);
  Ops().text(2, 0, 12, 255, 1, 0, 10, 0, 0, two);
  // The second text differs only in position and wording, which travel in its own record, so the
  // attributes are not repeated.
  EXPECT_EQ(countOf(sink.bytes(), 0x89), 1);
  EXPECT_EQ(countOf(sink.bytes(), 0x79), 2);

  Ops().pageBegin(nullptr, nullptr, 64, 64);
  sink.rec.used = 0;
  Ops().text(2, 0, 0, 255, 1, 0, 10, 0, 0, one);
  Ops().pageEnd();
  Ops().text(2, 0, 12, 255, 1, 0, 10, 0, 0, two);
  // The page end makes the table forget the text attributes, although the second text uses the
  // same ones.
  EXPECT_EQ(countOf(sink.bytes(), 0x89), 2) << "a page end between them";

  sink.rec.used = 0;
  Ops().setLine(168);
  Ops().setLine(168);
  Ops().graphicsRestore();
  Ops().setLine(168);
  // The repeated setLine is left out. After graphicsRestore the same value is recorded again, as
  // the restore may have changed the line on the device.
  EXPECT_EQ(sink.bytes(), (Bytes{0x86, 2, 168, 0, 0x67, 0, 0x86, 2, 168, 0}));

  sink.rec.used = 0;
  Ops().setFill(129);
  Ops().pageEnd();
  Ops().setFill(129);
  EXPECT_EQ(sink.bytes(), (Bytes{0x84, 2, 129, 0, 0x7B, 0})) << "the fill survives a page end";
  Ops().text(2, 0, 0, 255, 1, 0, 10, 0, 0, one);
  sink.rec.used = 0;
  Ops().setFill(129);
  // The same fill was set just before the text, so without the text between them this call would
  // record nothing.
  EXPECT_EQ(sink.bytes(), (Bytes{0x84, 2, 129, 0})) << "a text forces it again";
}

TEST_F(Recording, MemoryRecordingHasNoFileHead) {
  // In a memory recording RecordFileBegin returns before it looks at the name, so no file is
  // created and no head written.
  Ops().pageBegin("IGNORED.STR", nullptr, 64, 64);
  EXPECT_TRUE(sink.bytes().empty());
  Ops().documentEnd();
  EXPECT_EQ(sink.bytes(), (Bytes{0x7C, 0}));
}

TEST(DrawStreamFile, HeadRecordsAndEnd) {
  Target target{true};
  std::string host = tempPath("HEAD.STR");
  char dos[260] = "";
  ASSERT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0);
  uint8_t settings[kPageSettingsSize];
  // Rising values, so that settings copied from or to a shifted position would not compare equal.
  for (int i = 0; i < kPageSettingsSize; ++i) settings[i] = uint8_t(i);
  // Sizes whose two bytes differ show the byte order: 0x0280 must appear as 80 02 and 0x0300 as 00
  // 03.
  EXPECT_EQ(Ops().pageBegin(dos, settings, 0x0280, 0x0300), 0);
  Ops().setLine(168);
  EXPECT_EQ(Ops().documentEnd(), 0);
  // Read only after documentEnd, which flushes the buffer and closes the file. Before that,
  // records may still be waiting in memory.
  Bytes s = fileBytes(host);
  // The magic, the page record's head and its 83 bytes, then setLine's four bytes and the document
  // end's two: 93 in all.
  ASSERT_EQ(s.size(), 2u + 2u + 83u + 4u + 2u);
  EXPECT_EQ(Bytes(s.begin(), s.begin() + 8), (Bytes{0xD2, 0x07, 0x7A, 0x53, 0x80, 0x02, 0x00, 0x03}));
  EXPECT_EQ(std::memcmp(s.data() + 8, settings, kPageSettingsSize), 0);
  EXPECT_EQ(Bytes(s.end() - 6, s.end()), (Bytes{0x86, 2, 168, 0, 0x7C, 0}));
  std::filesystem::remove(host);
}

TEST(DrawStreamFile, BufferedPastOneBlockAndAShortWriteSetsTheFlag) {
  std::string host = tempPath("BIG.STR");
  char dos[260] = "";
  ASSERT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0);
  ASSERT_NE(StreamFileCreate(dos), 0);
  Bytes data(10000);
  // Multiplying by 7 gives a run that repeats only after 256 bytes, so a lost or doubled stretch
  // of another length shows in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  EXPECT_EQ(StreamFileWrite(data.data(), 3000), 0);
  // Two writes of different size, so the second one starts with the buffer's fill wherever the
  // first left it.
  EXPECT_EQ(StreamFileWrite(data.data() + 3000, 7000), 0);
  EXPECT_EQ(StreamFileClose(), 0);
  EXPECT_EQ(fileBytes(host), data);

  uint16_t h = StreamFileCreate(dos);
  ASSERT_NE(h, 0);
  DosCloseFile(h);  // the file goes away under the stream: its writes fail
  // 5,000 bytes are enough to fill the buffer, so the flush happens inside this call and meets the
  // closed handle.
  EXPECT_EQ(StreamFileWrite(data.data(), 5000), kStreamFileFailed);
  // A single byte would merely be buffered. It fails because the error of the earlier write is
  // kept, and the close below reports it once more.
  EXPECT_EQ(StreamFileWrite(data.data(), 1), kStreamFileFailed);
  EXPECT_EQ(StreamFileClose(), kStreamFileFailed);
  std::filesystem::remove(host);
}

TEST(DrawStreamFile, PictureOver16BitsIsRefusedWhole) {
  Target target{true};
  std::string host = tempPath("PIC.STR");
  char dos[260] = "";
  ASSERT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0);
  Ops().pageBegin(dos, nullptr, 64, 64);
  Bytes big(70000, 1);
  // With its kind and size words the record would count 70,006 bytes, more than the 65,535 a file
  // sink accepts. Its arguments are dropped along with the head.
  EXPECT_NE(Ops().picture(6, big.data(), uint32_t(big.size())), 0);
  Bytes small(10, 2);
  EXPECT_EQ(Ops().picture(6, small.data(), uint32_t(small.size())), 0);
  Ops().documentEnd();
  Bytes s = fileBytes(host);
  // The small picture whole (its ten bytes of 2), then the document end.
  const Bytes want{0x8A, 0, 0, 16, 0, 6, 0, 0, 0, 10, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0x7C, 0};
  // The file's head takes 87 bytes, and the small picture follows it directly, so nothing of the
  // refused one reached the file. Its count is 16: six bytes of kind and size, then ten of data.
  ASSERT_EQ(s.size(), 87u + want.size());
  EXPECT_EQ(Bytes(s.begin() + 87, s.end()), want);
  std::filesystem::remove(host);
}

// Replay through the recording table records the same stream again, so a
// replayed stream can be compared byte for byte.
TEST(DrawStreamReplayTest, ReplayRecordsTheSameRecordsAndSkipsTheUnused) {
  // The recording table is chosen first and the memory sink after it, so the replayed records land
  // in `out`.
  Target target{true};
  const Bytes stream{0x83, 2, 15, 0, 0x84, 2, 129, 0, 0x82, 3, 9, 9, 9, 0x6A, 4, 5, 0, 6, 0,
                     0x89, 12, 2, 0, 255, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x79, 9, 1, 0, 2, 0, 30, 0, 'h', 'i', 0,
                     0x8C, 0, 0x6F, 1, 0, 0x86, 2, 168, 0};
  MemorySink out;
  // 255 is the largest length one byte can state, so with this buffer no ordinary record is
  // refused for its size.
  EXPECT_EQ(DrawStreamPlay(stream.data(), uint32_t(stream.size()), 255), 0);
  Bytes want{0x83, 2, 15, 0, 0x84, 2, 129, 0, 0x6A, 4, 5, 0, 6, 0, 0x89, 12, 2, 0, 255, 0, 1, 0, 0, 0, 0, 0, 0,
             0, 0x79, 9, 1, 0, 2, 0, 30, 0, 'h', 'i', 0, 0x86, 2, 168, 0};
  // The records 0x82, 0x8C and 0x6F are gone, arguments included, and the others come back in
  // their old order.
  EXPECT_EQ(out.bytes(), want);
}

TEST(DrawStreamReplayTest, DamagedStreams) {
  Target target{false};
  struct Case {
    const char* name;
    Bytes stream;
    uint32_t buffer;
    // 0 also stands for streams that merely end early, as at the foreign opcode 0x50. The 0x8C
    // case fails on its length, 8 against a buffer of 4, even though that record would have been
    // skipped.
    int want;
  } cases[] = {
      {"empty", {}, 255, 0},
      {"opcode outside the range ends it", {0x66, 0, 0x50, 200}, 255, 0},
      {"document end ends it", {0x7C, 0, 0x99, 9}, 255, 0},
      {"length past the end", {0x6A, 4, 1, 0}, 255, kStreamPictureFailed},
      {"no length byte", {0x6A}, 255, kStreamPictureFailed},
      {"longer than the buffer", {0x8C, 8, 0, 0, 0, 0, 0, 0, 0, 0}, 4, kStreamPictureFailed},
      {"record too short for its arguments", {0x6A, 2, 1, 0}, 255, kStreamPictureFailed},
      {"text without its end", {0x79, 8, 0, 0, 0, 0, 0, 0, 'a', 'b'}, 255, kStreamPictureFailed},
      {"picture count cut", {0x8A, 0, 0}, 255, kStreamPictureFailed},
      {"picture count past the end", {0x8A, 0, 0, 100, 0, 6, 0}, 255, kStreamPictureFailed},
      {"picture size disagrees", {0x8A, 0, 0, 6, 0, 6, 0, 0, 0, 9, 0}, 255, kStreamPictureFailed},
      {"picture past the buffer", {0x8A, 0, 0, 7, 1, 6, 0, 0, 0, 1, 1}, 255, kStreamPictureFailed},
      {"font entry without its end", {0x61, 9, 0, 0, 10, 0, 0, 0, 1, 0, 'H'}, 255, kStreamPictureFailed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DrawStreamPlay(c.stream.data(), uint32_t(c.stream.size()), c.buffer), c.want) << c.name;
}

TEST(DrawStreamReplayTest, FontEntriesTakeTheNewFaceNames) {
  FontDescription descs[4] = {};
  FontTableEntry entries[4] = {};
  for (int i = 0; i < 4; ++i) entries[i].desc = &descs[i];
  FormatSet set{};
  set.fontTable = entries;
  // Matches the array, so entry 4 is the first one past the table and its call must change
  // nothing.
  set.fontCount = 4;
  FormatSet* old = CurrentFormatSet;
  CurrentFormatSet = &set;
  struct Case {
    const char* face;
    const char* want;
  } cases[] = {{"HLV", "SWISS"}, {"TMS", "DUTCH"}, {"SYMB", "XSYM"}, {"Courier", "Courier"}};
  for (int i = 0; i < 4; ++i) FontEntryFromStream(i, uint16_t(10 + i), 0, 3, cases[i].face);
  FontEntryFromStream(4, 1, 1, 1, "HLV");  // past the table: nothing
  // Put back before the checks, as `set` and its table are local and end with this test.
  CurrentFormatSet = old;
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(descs[i].face, cases[i].want);
    // The unary plus passes a promoted copy to EXPECT_EQ, which would otherwise bind a reference
    // to the member.
    EXPECT_EQ(+descs[i].size, 10 + i);
    EXPECT_EQ(descs[i].faceClass, 3);
  }
}
