// The header read of an older memory image (its range) and the position a
// read leaves for a caller that reads on after the records, from a file
// and from a memory image.
#include <gtest/gtest.h>

#include <win/kernel.h>

#include <cstring>
#include <string>

#include "fileread_fixture.h"
#include "filehandle.h"
#include "read_neighbours.h"
#include "wksread.h"

using namespace readtest;

namespace {

const std::string kTrailer = "TRAILER-DATA";

class Header : public ReadTest {
 protected:
  void TearDown() override {
    endImage();
    g_exchangeFlags = 0;
    ReadTest::TearDown();
  }
  void beginImage(const std::string& content) {
    block_ = GlobalAlloc(GMEM_MOVEABLE, content.size() + kMemImageHeader);
    ASSERT_NE(block_, HGLOBAL(0));
    auto* p = static_cast<uint8_t*>(GlobalLock(block_));
    std::memcpy(p + kMemImageHeader, content.data(), content.size());
    GlobalUnlock(block_);
    MemImageBegin(block_, uint32_t(content.size()));
  }
  void endImage() {
    if (!block_) return;
    MemImageEnd();
    GlobalFree(block_);
    block_ = 0;
  }
  void resetRead() {
    FileIoStateReset();
    g_wksRead.targetFile = file_;
    g_wksRead.sheetCount = 1;
  }
  HGLOBAL block_ = 0;
};

// A worksheet of cells whose end record has `endData` bytes, then data of
// the caller. Labels of `labelBytes` make the end fall past the first
// block of input.
std::string withTrailer(int labels, size_t labelBytes, uint16_t endData) {
  WksBuilder w;
  w.header(4096, 0);
  for (int i = 0; i < labels; ++i) {
    Bytes b;
    b.d(MakeCellAddr(0, 0, unsigned(i))).text("'" + std::string(labelBytes, 'x'));
    w.record(22, b);
  }
  Bytes end;
  for (uint16_t i = 0; i < endData; ++i) end.u8(0xEE);
  w.record(1, end);
  return w.str() + kTrailer;
}

// With transfer flag bit 3 the next byte after the read is the first byte
// after the end record, whether that record has data or not and wherever
// the block's read-ahead stopped; without it the read-ahead is lost.
TEST_F(Header, ReadOnAfterTheRecords) {
  struct Case { const char* what; int labels; size_t labelBytes; uint16_t endData; } cases[] = {
      {"small file, empty end record", 2, 10, 0},
      {"small file, end record with data", 2, 10, 3},
      {"end past the first block", 30, 100, 0},
      {"end past the first block, with data", 30, 100, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string content = withTrailer(c.labels, c.labelBytes, c.endData);
    writeFile("ON.WK4", content);
    for (uint16_t flags : {uint16_t(0), kTransferReadsOn}) {
      g_exchangeFlags = flags;
      PathObj p = path("ON.WK4");
      FileHandleRec h;
      FileHandleSetClosed(&h);
      ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
      resetRead();
      WksHeaderInfo info{};
      ASSERT_EQ(FileReadHeader(&h, 1, &info), 0);
      ASSERT_EQ(WksReadRecords(&h, kReadOpen, 0), 0);
      char after[32] = {};
      uint16_t got = 0;
      FileRead(FileHandleValue(&h), after, sizeof after, &got);
      if (flags) {
        EXPECT_EQ(std::string(after, got), kTrailer);
      } else {
        EXPECT_LT(got, kTrailer.size());
      }
      FileHandleClose(&h);
    }
  }
}

TEST_F(Header, ReadOnInTheMemoryImage) {
  for (uint16_t endData : {uint16_t(0), uint16_t(4)}) {
    for (int labels : {2, 30}) {
      std::string content = withTrailer(labels, 100, endData);
      g_exchangeFlags = kTransferReadsOn;
      beginImage(content);
      FileHandleRec h;
      FileHandleSetClosed(&h);
      resetRead();
      WksHeaderInfo info{};
      ASSERT_EQ(FileReadHeader(&h, 1, &info), 0);
      EXPECT_EQ(FileMemImage.position, 0u);
      ASSERT_EQ(WksReadRecords(&h, kReadOpen, 0), 0);
      EXPECT_EQ(FileMemImage.position, content.size() - kTrailer.size()) << labels << " " << endData;
      endImage();
    }
  }
}

// The memory image of an older kind-1030 file names the range it holds in
// its first type-6 record; a start column or row of 255 means none. Out of
// the image, or before a type-6 record, the header's whole-sheet extent
// stays.
TEST_F(Header, OlderImageRange) {
  const CellAddr kNone = 0xFFFFFFFFu;
  const CellAddr kWhole = MakeCellAddr(255, 0, 8191);
  struct Case {
    const char* what;
    bool image, before, range;
    uint16_t c0, r0, c1, r1;
    int want;
    CellAddr first, extent;
  } cases[] = {
      {"range", true, false, true, 2, 3, 5, 90, 0, MakeCellAddr(2, 0, 3), MakeCellAddr(5, 0, 90)},
      {"range after other records", true, true, true, 1, 0, 7, 7, 0, MakeCellAddr(1, 0, 0), MakeCellAddr(7, 0, 7)},
      {"start column 255", true, false, true, 255, 3, 5, 9, 0, kNone, kNone},
      {"start row 255", true, false, true, 2, 255, 5, 9, 0, kNone, kNone},
      {"end column off the sheet", true, false, true, 2, 3, 256, 9, 9236, 0, 0},
      {"end row off the sheet", true, false, true, 2, 3, 5, 8192, 9236, 0, 0},
      {"no range record", true, true, false, 0, 0, 0, 0, 0, 0, kWhole},
      {"not an image", false, false, true, 2, 3, 5, 90, 0, 0, kWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WksBuilder w;
    w.record(0, Bytes{}.w(1030));
    if (c.before) w.record(11, Bytes{}.w(1)).record(13, Bytes{}.w(2));
    if (c.range) w.record(6, Bytes{}.w(c.c0).w(c.r0).w(c.c1).w(c.r1));
    w.record(22, Bytes{}.u8(0xFF).w(0).w(0).text("'a")).end();
    FileHandleRec h;
    FileHandleSetClosed(&h);
    if (c.image) {
      beginImage(w.str());
    } else {
      writeFile("OLD.WK1", w.str());
      PathObj p = path("OLD.WK1");
      ASSERT_EQ(FileOpenRead(&p, &h, 0), 0);
    }
    resetRead();
    WksHeaderInfo info{};
    ASSERT_EQ(FileReadHeader(&h, 1, &info), c.want);
    if (c.want == 0) {
      uint16_t kind = info.kind;
      CellAddr first = info.first, extent = info.extent;
      EXPECT_EQ(kind, 1030);
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(extent, c.extent);
      if (c.image) {
        EXPECT_EQ(FileMemImage.position, 0u);
      }
    }
    if (c.image) endImage(); else FileHandleClose(&h);
  }
}

// A short type-6 record in the image is a damaged file.
TEST_F(Header, OlderImageShortRange) {
  WksBuilder w;
  w.record(0, Bytes{}.w(1030)).record(6, Bytes{}.w(1).w(2).w(3)).end();
  beginImage(w.str());
  FileHandleRec h;
  FileHandleSetClosed(&h);
  resetRead();
  WksHeaderInfo info{};
  EXPECT_EQ(FileReadHeader(&h, 1, &info), 9236);
}

}  // namespace
