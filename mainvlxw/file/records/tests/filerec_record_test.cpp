// Record framing: the output block, the raw write's hooks, the input block
// and its failures, the memory image's filter.
#include <win/kernel.h>

#include <cstring>

#include "events.h"
#include "filehandle.h"
#include "filerec_fixture.h"
#include "filerec_neighbours.h"
#include "wkscipher.h"
#include "fileops.h"
#include "wksrecord.h"

using namespace filerectest;

namespace {

int g_writes = 0;
int g_answer = 0;
int countingDispatcher(EventRecord* r) {
  if (r->block->event == kEventRecordWrite && r->block->phase == 0) {
    ++g_writes;
    return g_answer;
  }
  return r->block->phase ? r->block->value : 0;
}

class Records : public RecordTest {
 protected:
  FileHandleRec create(const std::string& name) {
    PathObj p = path(name);
    FileHandleRec h{};
    FileHandleSetClosed(&h);
    EXPECT_EQ(FileCreateExclusive(&p, &h), 0);
    return h;
  }
  FileHandleRec open(const std::string& name) {
    PathObj p = path(name);
    FileHandleRec h{};
    FileHandleSetClosed(&h);
    EXPECT_EQ(FileOpenRead(&p, &h, 0), 0);
    return h;
  }
  void watchWrites(int answer) {
    g_writes = 0;
    g_answer = answer;
    HookDispatcherSet(countingDispatcher);
    HookBitsOr(kEventRecordWrite, 3);
  }
};

std::string rec(uint16_t type, const std::string& data) {
  std::string s;
  s += char(type & 0xFF);
  s += char(type >> 8);
  s += char(data.size() & 0xFF);
  s += char(data.size() >> 8);
  return s + data;
}

int g_bufferedCase = 0;
int writeTwoRecords(FileHandleRec* h) {
  static uint8_t big[2048];
  std::memset(big, 0xAB, sizeof big);
  if (g_bufferedCase == 0) {
    // 4 + 2,048 bytes fill the block exactly: no flush before the second.
    if (int e = FileWriteRecord(22, h, 2048, big, nullptr)) return e;
    return FileWriteRecord(1, h, 0, nullptr, nullptr);
  }
  if (int e = FileWriteRecord(22, h, 2044, big, nullptr)) return e;
  return FileWriteRecord(23, h, 1, big, nullptr);
}

}  // namespace

TEST_F(Records, FullBlockIsAppendedWithoutFlushAndTheNextRecordFlushesFirst) {
  for (int c = 0; c < 2; ++c) {
    FileHandleRec h = create(c ? "B.WK" : "A.WK");
    g_bufferedCase = c;
    watchWrites(0);
    ASSERT_EQ(FileWriteBuffered(&h, writeTwoRecords), 0);
    FileHandleClose(&h);
    // Case 0: the exact fill is kept, the end record flushes it, the last
    // 4 bytes go out at the end: two raw writes. Case 1: 2,048 + 4 = 2,052
    // exactly after the first record, so the second flushes: two writes.
    EXPECT_EQ(g_writes, 2) << c;
    std::string bytes = readFile(c ? "B.WK" : "A.WK");
    if (c == 0) {
      EXPECT_EQ(bytes, rec(22, std::string(2048, char(0xAB))) + rec(1, ""));
    } else {
      EXPECT_EQ(bytes, rec(22, std::string(2044, char(0xAB))) + rec(23, std::string(1, char(0xAB))));
    }
  }
}

TEST_F(Records, HookThatAnswersOneWritesInsteadOfTheFile) {
  FileHandleRec h = create("H.WK");
  watchWrites(1);
  uint8_t d[3] = {1, 2, 3};
  ASSERT_EQ(FileWriteRecord(33, &h, 3, d, nullptr), 0);   // unbuffered: three raw writes
  FileHandleClose(&h);
  EXPECT_EQ(g_writes, 3);
  EXPECT_EQ(readFile("H.WK"), "");
}

TEST_F(Records, BrokenPointerRuleWritesNothing) {
  FileHandleRec h = create("P.WK");
  uint8_t d[2] = {1, 2};
  EXPECT_EQ(FileWriteRecord(33, &h, 2, d, d), kMsgRecordPointers);
  EXPECT_EQ(FileWriteRecord(33, &h, 2, nullptr, nullptr), kMsgRecordPointers);
  EXPECT_EQ(FileWriteRecord(33, &h, 2049, d, nullptr), kMsgRecordPointers);
  EXPECT_EQ(FileWriteRecord(33, &h, 2, nullptr, d), 0);   // held data alone is fine
  EXPECT_EQ(g_engineScratchPointer, d);
  FileHandleClose(&h);
  EXPECT_EQ(readFile("P.WK"), rec(33, std::string("\x01\x02", 2)));
}

TEST_F(Records, CallerBytesStayInClearWhenTheCipherIsOn) {
  FileHandleRec h = create("C.WK");
  PasswordSet("secret");
  uint8_t d[4] = {'a', 'b', 'c', 'd'};
  ASSERT_EQ(FileWriteRecord(22, &h, 4, d, nullptr), 0);
  EXPECT_EQ(std::memcmp(d, "abcd", 4), 0);
  FileHandleClose(&h);
  std::string bytes = readFile("C.WK");
  ASSERT_EQ(bytes.size(), 8u);
  EXPECT_NE(bytes.substr(4), "abcd");
}

struct ReadCase {
  const char* what;
  std::string bytes;
  int firstResult;
};

TEST_F(Records, ReadingTable) {
  std::string big2048 = rec(22, std::string(2048, 'x'));
  std::string over = rec(22, std::string(2049, 'x'));
  std::string foreign = rec(151, "ab");
  std::string cut = rec(22, "abcdef").substr(0, 7);
  const ReadCase cases[] = {
      {"empty file", "", kMsgRecordEnd},
      {"three bytes", "\x16\x00\x01", kMsgRecordEnd},
      {"2,048 bytes of data", big2048, 0},
      {"2,049 bytes of data", over, kMsgRecordForeign},
      {"type above 150", foreign, kMsgRecordForeign},
      {"data cut short", cut, kMsgRecordEnd},
  };
  for (const ReadCase& c : cases) {
    writeFile("R.WK", c.bytes);
    FileHandleRec h = open("R.WK");
    WksInputBlock* b = WksInputBlockNew();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(FileReadRecord(&h, b), c.firstResult) << c.what;
    if (c.firstResult == 0) {
      EXPECT_EQ(b->size, 4 + 2048) << c.what;
    }
    WksInputBlockFree(b);
    EXPECT_EQ(FileCloseAfterRead(0, &h), 0);
  }
}

TEST_F(Records, HeaderSplitAcrossTheBlockEndIsCompleted) {
  // 2,050 bytes of the first record leave 2 of the next header in the block.
  std::string first = rec(22, std::string(2046, 'y'));
  std::string second = rec(23, "0123456789");
  writeFile("S.WK", first + second + rec(1, ""));
  FileHandleRec h = open("S.WK");
  WksInputBlock* b = WksInputBlockNew();
  ASSERT_EQ(FileReadRecord(&h, b), 0);
  ASSERT_EQ(FileReadRecord(&h, b), 0);
  EXPECT_EQ(b->data[b->position], 23);
  EXPECT_EQ(std::memcmp(b->data + b->position + 4, "0123456789", 10), 0);
  ASSERT_EQ(FileReadRecord(&h, b), 0);
  EXPECT_EQ(b->data[b->position], 1);
  EXPECT_EQ(FileReadRecord(&h, b), kMsgRecordEnd);
  EXPECT_EQ(g_wksReadStopFlag, 1);
  WksInputBlockFree(b);
  FileCloseAfterRead(0, &h);
}

TEST_F(Records, CompoundDocumentOnTheFirstRecordGivesTheMarker) {
  writeFile("X.WK", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  FileHandleRec h = open("X.WK");
  WksInputBlock* b = WksInputBlockNew();
  g_wksFirstRecordFlag = 1;
  EXPECT_EQ(FileReadRecord(&h, b), 0);
  g_wksFirstRecordFlag = 0;
  EXPECT_EQ(b->data[0] | (b->data[1] << 8), kWksMarkerType);
  EXPECT_EQ(b->data[2], 6);
  EXPECT_EQ(b->data[4] | (b->data[5] << 8), 0);
  EXPECT_EQ(b->size, 10);
  WksInputBlockFree(b);
  FileCloseAfterRead(0, &h);
}

TEST_F(Records, EncipheredRecordsReadBackInClear) {
  FileHandleRec h = create("E.WK");
  PasswordSet("Tiger");
  std::string texts[3] = {"first record", "x", std::string(300, 'q')};
  for (auto& t : texts) ASSERT_EQ(FileWriteRecord(22, &h, uint16_t(t.size()), t.data(), nullptr), 0);
  FileHandleClose(&h);
  PasswordSet("Tiger");
  h = open("E.WK");
  WksInputBlock* b = WksInputBlockNew();
  for (auto& t : texts) {
    ASSERT_EQ(FileReadRecord(&h, b), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->data + b->position + 4), t.size()), t);
  }
  WksInputBlockFree(b);
  FileCloseAfterRead(0, &h);
}

TEST_F(Records, SelectedObjectsImageDropsUnselectedRecords) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 64 + kMemImageHeader);
  ASSERT_NE(g, HGLOBAL(0));
  MemImageBegin(g, 64);
  g_exchangeImageAllocMode = kExchangeModeSelected;
  ExchangeKeyNode k5{5, nullptr};
  g_exchangeSelectedKeys = &k5;
  FileHandleRec h{};
  uint8_t name10[6] = {0, 0, 0, 5, 70, 0};   // byte 4 is not 71: dropped
  uint8_t sub27[4] = {0xF0, 0x0F, 9, 9};      // code 4080: passes
  uint8_t chart18[3] = {5, 1, 2};             // key 5 selected: passes
  uint8_t chart18b[3] = {6, 1, 2};            // key 6 not: dropped
  ASSERT_EQ(FileWriteRecord(10, &h, 6, name10, nullptr), 0);
  EXPECT_EQ(FileMemImage.position, 0u);
  ASSERT_EQ(FileWriteRecord(27, &h, 4, sub27, nullptr), 0);
  ASSERT_EQ(FileWriteRecord(18, &h, 3, chart18, nullptr), 0);
  ASSERT_EQ(FileWriteRecord(18, &h, 3, chart18b, nullptr), 0);
  ASSERT_EQ(FileWriteRecord(33, &h, 1, chart18, nullptr), 0);   // other kinds are dropped
  ASSERT_EQ(FileWriteRecord(1, &h, 0, nullptr, nullptr), 0);     // no data: kept
  std::string image(reinterpret_cast<char*>(FileMemImage.base), FileMemImage.position);
  EXPECT_EQ(image, rec(27, std::string("\xF0\x0F\x09\x09", 4)) + rec(18, "\x05\x01\x02") + rec(1, ""));
  g_exchangeImageAllocMode = 0;
  g_exchangeSelectedKeys = nullptr;
  HGLOBAL block = FileMemImage.block;
  MemImageEnd();
  GlobalFree(block);
}

TEST_F(Records, ImageGrowsInSteps) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 16 + kMemImageHeader);
  MemImageBegin(g, 16);
  FileHandleRec h{};
  std::string d(1500, 'z');
  ASSERT_EQ(FileWriteRecord(22, &h, uint16_t(d.size()), d.data(), nullptr), 0);
  EXPECT_EQ(FileMemImage.position, 1504u);
  EXPECT_EQ(FileMemImage.limit, 16u + 2048u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(FileMemImage.base) + 4, 1500), d);
  HGLOBAL block = FileMemImage.block;
  MemImageEnd();
  GlobalFree(block);
}
