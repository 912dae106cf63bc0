// The session, its two meta-handlers, the error classes, memory, and the
// stream and label handlers over the current file and the memory image.
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "filebento_fixture.h"
#include "fileerr.h"

using namespace bentotest;

namespace {

// Brings handlers of differing signatures to one pointer type, so that they fit a table and
// compare with a meta-handler's answer.
CMHandlerAddr h(auto f) { return reinterpret_cast<CMHandlerAddr>(f); }

class Session : public BentoTest {};

TEST_F(Session, StartRegistersTheStreamHandlersAndEndForgetsTheSession) {
  ASSERT_NE(BentoSessionHandle, nullptr);
  // Names are matched with their case: VW3 finds the handler, vw3 does not.
  EXPECT_EQ(CMGETMETAHANDLER(BentoSessionHandle, "VW3"), &BentoStreamMetaHandler);
  EXPECT_EQ(CMGETMETAHANDLER(BentoSessionHandle, "vw3"), nullptr);
  // A container open at the end is dropped unwritten and forgotten.
  OpenCurrent(path("OPEN.VW4"), true);
  ASSERT_EQ(BentoSaveContainerOpen(), 0);
  // Written straight to the file, past the library. These four bytes are all the file holds
  // afterwards, which shows that ending the session added no table of contents or label.
  ASSERT_EQ(FileWrite(FileHandleValue(&CurrentFileHandle), "data", 4, nullptr), 0);
  BentoSessionEnd();
  EXPECT_EQ(BentoSessionHandle, nullptr);
  EXPECT_EQ(CurrentContainer, nullptr);
  EXPECT_EQ(CurrentValue, nullptr);
  EXPECT_EQ(CurrentValueObject, nullptr);
  // The file handle outlives the session, so it is closed here before the file is read back.
  CloseCurrent();
  EXPECT_EQ(readFile("OPEN.VW4"), "data");
  // Ending again, and opening a container without a session, reach no
  // freed session.
  BentoSessionEnd();
  EXPECT_EQ(BentoSaveContainerOpen(), kMsgBentoWrite);
  EXPECT_EQ(CurrentContainer, nullptr);
  EXPECT_EQ(BentoReadContainerOpen(&CurrentFileHandle), kMsgBentoRead);
  ASSERT_EQ(BentoSessionStart(), 1);
  EXPECT_NE(BentoSessionHandle, nullptr);
}

// No name is answered by both handlers: errors and memory belong to the session, positions,
// transfers, labels and data conversion to the stream. A null answer means that the operation has
// no handler. The last rows differ from a real name by case, a trailing space or a missing letter,
// or are empty or null, and get null too.
TEST_F(Session, MetaHandlersAnswerByExactName) {
  struct Case {
    const char* name;
    CMHandlerAddr session, stream;
  } cases[] = {
      {CMReportErrorOpType, h(&BentoErrorReport), nullptr},
      {CMAllocMemoryOpType, h(&BentoMemAlloc), nullptr},
      {CMFreeMemoryOpType, h(&BentoMemFree), nullptr},
      {CMOpenOpType, nullptr, h(&BentoStreamOpen)},
      {CMCloseOpType, nullptr, h(&BentoStreamClose)},
      {CMFlushOpType, nullptr, nullptr},
      {CMSeekOpType, nullptr, h(&BentoStreamSetPos)},
      {CMTellOpType, nullptr, h(&BentoStreamGetPos)},
      {CMReadOpType, nullptr, h(&BentoStreamRead)},
      {CMWriteOpType, nullptr, h(&BentoStreamWrite)},
      {CMEofOpType, nullptr, nullptr},
      {CMTruncOpType, nullptr, nullptr},
      {CMSizeOpType, nullptr, h(&BentoStreamSize)},
      {CMReadLblOpType, nullptr, h(&BentoLabelRead)},
      {CMWriteLblOpType, nullptr, h(&BentoLabelWrite)},
      {CMParentOpType, nullptr, nullptr},
      {CMContainerNameOpType, nullptr, nullptr},
      {CMTargetTypeOpType, nullptr, nullptr},
      {CMExtractDataOpType, nullptr, h(&BentoDataExtract)},
      {CMFormatDataOpType, nullptr, h(&BentoDataFormat)},
      {"apple:OpenStream", nullptr, nullptr},
      {"Apple:OpenStream ", nullptr, nullptr},
      {"Apple:ReportErro", nullptr, nullptr},
      {"", nullptr, nullptr},
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BentoSessionMetaHandler(c.name), c.session) << (c.name ? c.name : "(null)");
    EXPECT_EQ(BentoStreamMetaHandler(c.name), c.stream) << (c.name ? c.name : "(null)");
  }
}

// Numbers outside the two lists fall into class 35, zero included. The whole number is compared,
// not its low 16 bits: 0x10004 would otherwise pass for 4 and give 7, and 0x1000B for 11 and give
// 8.
TEST_F(Session, ErrorNumbersBecomeClasses) {
  struct Case {
    CMErrorNbr number;
    uint16_t cls;
  } cases[] = {
      {4, 7},   {24, 7},  {26, 7},  {50, 7},  {51, 7},  {52, 7},   {61, 7},        {62, 7},
      {103, 7}, {115, 7}, {116, 7}, {11, 8},  {14, 8},  {63, 8},   {71, 8},        {102, 8},
      {0, 35},  {1, 35},  {5, 35},  {200, 35}, {209, 35}, {0x10004, 35}, {0x1000B, 35}, {0xFFFF0000u, 35},
  };
  for (const Case& c : cases) {
    // Cleared each time, so that a class left by the previous case cannot satisfy this one.
    BentoErrorClassSet(0);
    BentoErrorReport(c.number, "insert", "another");
    EXPECT_EQ(BentoErrorClassGet(), c.cls) << c.number;
  }
  // Reported through the library, an error reaches the same routine.
  BentoErrorClassSet(0);
  _CMERROR(BentoSessionHandle, CM_err_TocRead, "x");
  EXPECT_EQ(BentoErrorClass, 8);
  BentoErrorClassSet(0);
}

// The lock count decides when the block goes. Allocation leaves it at 1 and the extra GlobalLock
// makes it 2; the first BentoMemFree brings it back to 1 with the contents intact, and the second
// reaches 0 and frees the block.
TEST_F(Session, MemoryIsLockedGlobalMemoryFreedAtTheLastUnlock) {
  auto* p = static_cast<uint8_t*>(BentoMemAlloc(100));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, 100);
  HGLOBAL block = GlobalHandle(p);
  ASSERT_NE(block, HGLOBAL(0));
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
  // A second lock keeps the block through one free.
  ASSERT_EQ(GlobalLock(block), p);
  BentoMemFree(p);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(p[99], 0xAB);
  BentoMemFree(p + 50);   // any address inside the block
  EXPECT_EQ(GlobalHandle(p), HGLOBAL(0));
  int local = 0;
  BentoMemFree(&local);   // no block: ignored
  BentoMemFree(nullptr);
  // A request of nearly 2 GB fails with null.
  EXPECT_EQ(BentoMemAlloc(0x7FFFFFFF), nullptr);
}

class Stream : public BentoTest {
 protected:
  void SetUp() override {
    BentoTest::SetUp();
    // Each of the 16 bytes is the hex digit of its own offset, so the text read shows where the
    // reading started.
    writeFile("S.DAT", "0123456789ABCDEF");
    OpenCurrent(path("S.DAT"), false);
  }
  // The stream reference is null here and in most calls below: the handlers find their file
  // through the current file handle, not through this argument.
  uint32_t pos() { return BentoStreamGetPos(nullptr); }
};

// OpenCurrent has already opened the file. BentoStreamOpen gives back its first argument, null
// included, and the position is still 0 after the open and close calls.
TEST_F(Stream, OpenAndCloseKeepTheReference) {
  int attributes = 0;
  EXPECT_EQ(BentoStreamOpen(&attributes, "rb"), &attributes);
  EXPECT_EQ(BentoStreamOpen(nullptr, "wb"), nullptr);
  BentoStreamClose(nullptr);
  EXPECT_EQ(pos(), 0u);
}

// Only the low byte of the mode counts: 0 is from the start, 2 from the end, and the other values
// tried, 1 and 5, from the current position. So 0x305 acts as 5 and moves from 5 by -1 to 4, while
// 0x202 acts as 2 and gives 16 - 2 = 14. The answer is 0 for success and 1 for failure.
TEST_F(Stream, SetPosByOrigin) {
  struct Case {
    uint32_t from;
    int32_t offset;
    int mode;
    uint32_t want;
  } cases[] = {
      {5, 3, 0, 3},   {5, -4, 2, 12}, {5, 0, 2, 16},   {5, 2, 1, 7},
      {5, 2, 5, 7},   {5, -1, 0x305, 4}, {5, 1, 0x100, 1}, {5, -2, 0x202, 14},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(BentoStreamSetPos(nullptr, int32_t(c.from), 0), 0u);
    EXPECT_EQ(BentoStreamSetPos(nullptr, c.offset, c.mode), 0u) << c.mode;
    EXPECT_EQ(pos(), c.want) << c.offset << " mode " << c.mode;
  }
  // Before the start of the file: refused.
  EXPECT_EQ(BentoStreamSetPos(nullptr, -100, 2), 1u);
}

// The seek still answers 0, so a caller cannot tell that the position stayed where it was.
TEST_F(Stream, SetPosDoesNothingWhileAValueIsWritten) {
  ASSERT_EQ(BentoStreamSetPos(nullptr, 3, 0), 0u);
  ContainerWriteBusy = 1;
  EXPECT_EQ(BentoStreamSetPos(nullptr, 10, 0), 0u);
  EXPECT_EQ(pos(), 3u);
  // The flag is a global: left set, it would turn later seeks into no-ops, in other tests as well.
  ContainerWriteBusy = 0;
  EXPECT_EQ(BentoStreamSetPos(nullptr, 10, 0), 0u);
  EXPECT_EQ(pos(), 10u);
}

TEST_F(Stream, ReadAndWriteAnswerTheWholeCountOrNothing) {
  char buf[16] = {};
  ASSERT_EQ(BentoStreamSetPos(nullptr, 2, 0), 0u);
  EXPECT_EQ(BentoStreamRead(nullptr, buf, 1, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "2345");
  // Three bytes are read, not 7 * 3 = 21.
  EXPECT_EQ(BentoStreamRead(nullptr, buf, 7, 3), 3u);   // the element size is not used
  // 10 asked, 6 left: nothing is counted.
  ASSERT_EQ(BentoStreamSetPos(nullptr, 10, 0), 0u);
  EXPECT_EQ(BentoStreamRead(nullptr, buf, 1, 10), 0u);
  // The six bytes that were there have reached the buffer even though the answer is 0.
  EXPECT_EQ(std::string(buf, 6), "ABCDEF");
  ASSERT_EQ(BentoStreamSetPos(nullptr, 4, 0), 0u);
  EXPECT_EQ(BentoStreamWrite(nullptr, "xyz", 1, 3), 3u);
  EXPECT_EQ(pos(), 7u);
  EXPECT_EQ(BentoStreamSize(nullptr), 16u);
  // The size leaves the position at the end.
  EXPECT_EQ(pos(), 16u);
  // Lands at offset 16 only because BentoStreamSize moved there; a caller that needs its old
  // position must set it again.
  EXPECT_EQ(BentoStreamWrite(nullptr, "!", 1, 1), 1u);
  EXPECT_EQ(BentoStreamSize(nullptr), 17u);
  CloseCurrent();
  EXPECT_EQ(readFile("S.DAT"), "0123xyz789ABCDEF!");
}

// More than 64 KB in one call moves all of it.
TEST_F(Stream, LongTransfersAreNotCutTo16Bits) {
  std::string big(70000, '\0');
  // The 26-letter cycle does not divide 65,536, so offset 65,536 holds q and not a. Data wrapped
  // at 64 KB would therefore differ, and a count cut to 16 bits would be 4,464.
  for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
  ASSERT_EQ(BentoStreamSetPos(nullptr, 0, 0), 0u);
  EXPECT_EQ(BentoStreamWrite(nullptr, big.data(), 1, CMCount(big.size())), big.size());
  std::string back(big.size(), '\0');
  ASSERT_EQ(BentoStreamSetPos(nullptr, 0, 0), 0u);
  EXPECT_EQ(BentoStreamRead(nullptr, back.data(), 1, CMCount(back.size())), back.size());
  EXPECT_EQ(back, big);
  char buf[70000];
  BentoDataExtract(nullptr, big.data(), CMSize(big.size()), buf);
  EXPECT_EQ(std::memcmp(buf, big.data(), big.size()), 0);
}

// Setting the position reports failure as 1, the others as 0. A position or size of 0 therefore
// does not tell a closed file from the start of a file or an empty one.
TEST_F(Stream, FailuresOfAClosedFile) {
  CloseCurrent();
  char buf[4];
  EXPECT_EQ(BentoStreamSetPos(nullptr, 0, 0), 1u);
  EXPECT_EQ(BentoStreamGetPos(nullptr), 0u);
  EXPECT_EQ(BentoStreamRead(nullptr, buf, 1, 4), 0u);
  EXPECT_EQ(BentoStreamWrite(nullptr, "abcd", 1, 4), 0u);
  EXPECT_EQ(BentoStreamSize(nullptr), 0u);
}

// Gathers the separate outputs of BentoLabelRead. The fields fill 8 + 8 + 8 bytes without padding,
// so two of these can be compared whole with memcmp.
struct LabelOut {
  uint8_t magic[8];
  uint16_t flags, bufferSize, major, minor;
  uint32_t tocOffset, tocSize;
};
void readLabel(LabelOut* o) {
  BentoLabelRead(nullptr, o->magic, &o->flags, &o->bufferSize, &o->major, &o->minor, &o->tocOffset, &o->tocSize);
}

TEST_F(Stream, LabelIsAppendedAndReadFromTheLast24Bytes) {
  const uint8_t magic[8] = {0xA4, 0x43, 0x4D, 0xA5, 0x48, 0x64, 0x72, 0xD7};
  // A position inside the file shows that the label goes to the end regardless: 16 bytes and 24 of
  // label put the position at 40.
  ASSERT_EQ(BentoStreamSetPos(nullptr, 3, 0), 0u);
  BentoLabelWrite(nullptr, magic, 0x0102, 0x0304, 1, 0, 0x05060708, 0x090A0B0C);
  EXPECT_EQ(pos(), 40u);
  LabelOut o{};
  readLabel(&o);
  EXPECT_EQ(std::memcmp(o.magic, magic, 8), 0);
  EXPECT_EQ(o.flags, 0x0102);
  EXPECT_EQ(o.bufferSize, 0x0304);
  EXPECT_EQ(o.major, 1);
  EXPECT_EQ(o.minor, 0);
  EXPECT_EQ(o.tocOffset, 0x05060708u);
  EXPECT_EQ(o.tocSize, 0x090A0B0Cu);
  CloseCurrent();
  const std::string b = readFile("S.DAT");
  ASSERT_EQ(b.size(), 40u);
  // The numbers are stored low byte first, 0x0102 as 02 01. The length is given because the label
  // contains zero bytes, at which a plain C string would stop.
  const std::string want("0123456789ABCDEF"
                         "\xA4\x43\x4D\xA5\x48\x64\x72\xD7"
                         "\x02\x01\x04\x03\x01\x00\x00\x00"
                         "\x08\x07\x06\x05\x0C\x0B\x0A\x09",
                         40);
  EXPECT_EQ(b, want);
}

TEST_F(Stream, ShortFileLeavesTheLabelOutputsUntouched) {
  CloseCurrent();
  // 23 is one byte short of a label.
  for (size_t length : {size_t(0), size_t(1), size_t(23)}) {
    writeFile("T.DAT", std::string(length, 'q'));
    OpenCurrent(path("T.DAT"), false);
    LabelOut o;
    // A non-zero pattern, so that outputs cleared to zero would show up as well as outputs filled
    // in.
    std::memset(&o, 0x5A, sizeof o);
    LabelOut before = o;
    readLabel(&o);
    EXPECT_EQ(std::memcmp(&o, &before, sizeof o), 0) << length;
    CloseCurrent();
  }
}

// The same handlers over the memory image of an embedded save or load.
TEST_F(Stream, MemoryImage) {
  // With the file closed, what the handlers answer can only come from the image.
  CloseCurrent();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kMemImageHeader + 1024);
  ASSERT_NE(block, HGLOBAL(0));
  MemImageBegin(block, 1024);
  const std::string data(1020, 'm');
  EXPECT_EQ(BentoStreamWrite(nullptr, data.data(), 1, CMCount(data.size())), data.size());
  // 10 more at 1,020 of 1,024 grow the block to 2,048.
  EXPECT_EQ(BentoStreamWrite(nullptr, "0123456789", 1, 10), 10u);
  EXPECT_EQ(FileMemImage.limit, 2048u);
  EXPECT_EQ(FileMemImage.end, 1030u);
  // The end is the highest position written, not the block's capacity.
  EXPECT_EQ(BentoStreamSize(nullptr), 1030u);
  // The digits begin at 1,020, so 1,025 holds 5 and the five bytes from there run exactly to the
  // end at 1,030.
  EXPECT_EQ(BentoStreamSetPos(nullptr, 1025, 0), 0u);
  char buf[8] = {};
  FileMemImage.limit = FileMemImage.end;   // read back what was written
  EXPECT_EQ(BentoStreamRead(nullptr, buf, 1, 5), 5u);
  EXPECT_EQ(std::string(buf, 5), "56789");
  EXPECT_EQ(BentoStreamRead(nullptr, buf, 1, 1), 0u);
  const uint8_t magic[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The real capacity again, so the label fits without growth: 1,030 + 24 = 1,054.
  FileMemImage.limit = 2048;
  BentoLabelWrite(nullptr, magic, 9, 10, 11, 12, 13, 14);
  EXPECT_EQ(FileMemImage.end, 1054u);
  FileMemImage.limit = FileMemImage.end;
  LabelOut o{};
  readLabel(&o);
  EXPECT_EQ(std::memcmp(o.magic, magic, 8), 0);
  EXPECT_EQ(o.tocSize, 14u);
  // Growing may have replaced the handle, so the one to free is taken from the image and not from
  // block, and before MemImageEnd.
  HGLOBAL now = FileMemImage.block;
  MemImageEnd();
  GlobalFree(now);
}

TEST_F(Stream, DataConversionCopiesAsIs) {
  // The zero and the 0xFF show that the bytes are copied by count, not as text.
  const char stored[6] = {'a', 0, 'b', '\xFF', 'c', 'd'};
  char data[6] = {};
  BentoDataExtract(nullptr, stored, 5, data);
  EXPECT_EQ(std::memcmp(data, stored, 5), 0);
  EXPECT_EQ(data[5], 0);
  char buffer[6] = {};
  // The argument order is the reverse of BentoDataExtract: destination first, source last.
  BentoDataFormat(nullptr, buffer, 6, stored);
  EXPECT_EQ(std::memcmp(buffer, stored, 6), 0);
  // With a size of 0 a null source is accepted.
  BentoDataFormat(nullptr, buffer, 0, nullptr);
}

}  // namespace
