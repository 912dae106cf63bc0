// File handles: opening modes, sharing between processes, the whole-file
// lock and its retries, reading lines, the memory image and the final
// stamp (the diversion into a container value is tested with the container
// layer, which it needs).
#include <win/dos.h>
#include <win/kernel.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "file_fixture.h"
#include "file_neighbours.h"
#include "fileerr.h"
#include "filehandle.h"
#include "fscall.h"


using filetest::FileTest;

namespace {

// Drives FileHandleRec records through opening, locking, reading, writing and closing, on real
// files, against a second process and on a memory block. The lock wait calls the two key-break
// hooks below, and these globals let a test count the failed attempts, free the lock at a chosen
// one or cancel the wait. The fixture resets them and installs the hooks before each test,
// together with a clock that advances when read, so waiting takes no real time.
int g_pendingCalls = 0;
// The call count starts at 1 in the first call, so -1 never matches and nothing is released.
int g_releaseAt = -1;
bool g_cancel = false;
int g_consumed = 0;
FileHandleRec* g_holder = nullptr;

// Called once after each failed lock attempt. It counts first, so g_releaseAt = 38 frees the
// holder's lock during the 38th call, inside the other record's wait. A result of 1 makes the
// waiting side give up.
int pending() {
  ++g_pendingCalls;
  if (g_pendingCalls == g_releaseAt && g_holder) FileReservationLock(0, g_holder, nullptr);
  return g_cancel ? 1 : 0;
}
void consume() { ++g_consumed; }

// Reads one byte from the pipe within the time limit; false on time-out.
bool waitByte(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // Time-out (0) and error (-1) both count as no byte. If the other end has closed the pipe, poll
  // still reports the descriptor, and the read that returns 0 gives false.
  if (poll(&p, 1, ms) != 1) return false;
  char c;
  return read(fd, &c, 1) == 1;
}

}  // namespace

class Handles : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    g_pendingCalls = 0;
    g_releaseAt = -1;
    g_cancel = false;
    g_consumed = 0;
    g_holder = nullptr;
    KeyBreakHooksSet(pending, consume);
    // Each clock read moves one tick, so that the 500 ms waits pass at once.
    WinLayerDateTime start{1994, 6, 1, 3, 9, 0, 0, 0};
    WinLayerTestSetLocalTime(&start, 55);
  }
  void TearDown() override {
    // The hooks point at functions of this file and must not stay installed for tests of other
    // fixtures.
    KeyBreakHooksSet(nullptr, nullptr);
    WinLayerTestRealClock();
    FileTest::TearDown();
  }
};

TEST_F(Handles, OpenModesAndClosedRecords) {
  PathObj p = path("A.DAT");
  FileHandleRec r;
  FileHandleSetClosed(&r);
  EXPECT_EQ(FileHandleValue(&r), kHandleClosedValue);
  EXPECT_EQ(FileOpenRead(&p, &r, 0), fc::kNotFound);
  EXPECT_TRUE(FileHandleIsClosed(&r));
  EXPECT_EQ(FileOpenExistingExclusive(&p, &r), fc::kNotFound);
  // This open creates the missing file, while the two opens before it fail on it and leave the
  // record closed.
  ASSERT_EQ(FileOpenExclusive(&p, &r, 0), 0);
  // DOS keeps handles 0 to 4 for the standard devices, so a file gets 5 or more.
  EXPECT_GE(r.handle, 5);
  uint16_t put = 0;
  EXPECT_EQ(FileWrite(FileHandleValue(&r), "abcd", 4, &put), 0);
  EXPECT_EQ(put, 4);
  EXPECT_EQ(FileHandleClose(&r), 0);
  EXPECT_TRUE(FileHandleIsClosed(&r));
  ASSERT_EQ(FileCreateExclusive(&p, &r), 0);
  EXPECT_EQ(FileHandleClose(&r), 0);
  EXPECT_EQ(readFile("A.DAT"), "") << "create replaces";
  PathObj bad;
  PathFromText(&bad, "C:\\NO\\DIR\\X.DAT");
  EXPECT_EQ(FileOpenExclusive(&bad, &r, 0), fc::kDirIsFile) << "path not found";
  EXPECT_TRUE(FileHandleIsClosed(&r));
}

TEST_F(Handles, ReadShortAndReadLineTable) {
  writeFile("S.DAT", "123456");
  PathObj p = path("S.DAT");
  FileHandleRec r;
  FileHandleSetClosed(&r);
  ASSERT_EQ(FileOpenRead(&p, &r, 0), 0);
  char buf[16];
  uint16_t got = 0;
  EXPECT_EQ(FileRead(FileHandleValue(&r), buf, 2, &got), 0);
  // Two of the six bytes are already read, so a request for 10 gets the 4 left and reports a short
  // read. Asking for 0 bytes at the end of the file is no short read.
  EXPECT_EQ(FileRead(FileHandleValue(&r), buf, 10, &got), fc::kShortRead);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(FileRead(FileHandleValue(&r), buf, 0, &got), 0);
  FileHandleClose(&r);

  // Result 1 means that the data ended with this line, 0 that a line end or the maximum stopped
  // it. In the first row the tab fills "ab" up to column 8 and "cd" reaches the maximum of 10.
  // With a maximum of 8 the tab alone fills the line, and its trailing blanks are dropped. CR and
  // CR LF end a line, while a zero byte and a lone LF are skipped. 0x1A gives result 1, yet the
  // next call reads on behind it.
  struct Case {
    const char* content;
    size_t size;
    uint16_t max;
    const char* lines[3];   // the lines read in turn, with their results
    int results[3];
  } cases[] = {
      {"ab\tcdefghij", 11, 10, {"ab      cd", "efghij", ""}, {0, 1, 1}},
      {"ab\tcdefghij", 11, 8, {"ab", "cdefghij", ""}, {0, 0, 1}},
      {"ab\rcd\r\nef", 9, 20, {"ab", "cd", "ef"}, {0, 0, 1}},
      {"a\0b\nc\rd", 7, 20, {"abc", "d", ""}, {0, 1, 1}},
      {"abc\x1A" "def", 7, 20, {"abc", "def", ""}, {1, 1, 1}},
      {"\r\r", 2, 20, {"", "", ""}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    // The size comes from the table because one content holds a zero byte, at which a plain C
    // string would end.
    writeFile("L.TXT", std::string(c.content, c.size));
    PathObj lp = path("L.TXT");
    FileHandleRec lr;
    FileHandleSetClosed(&lr);
    ASSERT_EQ(FileOpenRead(&lp, &lr, 0), 0);
    for (int i = 0; i < 3; ++i) {
      char line[64];
      uint16_t len = 99;
      int res = FileReadLine(FileHandleValue(&lr), c.max, line, &len);
      EXPECT_EQ(res, c.results[i]) << c.content << " line " << i;
      EXPECT_STREQ(line, c.lines[i]) << c.content << " line " << i;
      EXPECT_EQ(len, std::strlen(c.lines[i]));
    }
    FileHandleClose(&lr);
  }
}

TEST_F(Handles, ReservationHandleIsLockedNotReopened) {
  writeFile("R.DAT", "data");
  PathObj p = path("R.DAT");
  FileHandleRec r;
  FileHandleSetClosed(&r);
  ASSERT_EQ(FileOpenReserve(&p, &r, 0), 0);
  int16_t h = r.handle;
  EXPECT_EQ(r.flags, kHandleReserve);
  // A record that already holds a reservation gets only the lock on its open handle. The ordinary
  // close takes back just that lock; FileHandleCloseReserve is needed to close the handle.
  ASSERT_EQ(FileOpenRead(&p, &r, 1), 0);
  EXPECT_EQ(r.handle, h) << "no second handle";
  EXPECT_EQ(r.flags, kHandleReserve | kHandleLocked);
  EXPECT_EQ(FileHandleClose(&r), 0);
  EXPECT_EQ(r.handle, h) << "a reservation handle stays open";
  EXPECT_EQ(r.flags, kHandleReserve);
  EXPECT_EQ(FileHandleCloseReserve(&r), 0);
  EXPECT_TRUE(FileHandleIsClosed(&r));
  // All four bytes 0xFF: never closed by FileHandleCloseAny.
  FileHandleRec ff;
  std::memset(&ff, 0xFF, 4);
  EXPECT_EQ(FileHandleCloseAny(&ff), 0);
}

TEST_F(Handles, LockGrantedOnLateRetryAndRefusedAfterTheLast) {
  writeFile("L.DAT", "data");
  PathObj p = path("L.DAT");
  FileHandleRec a, b;
  FileHandleSetClosed(&a);
  FileHandleSetClosed(&b);
  ASSERT_EQ(FileOpenRead(&p, &a, 1), 0);
  EXPECT_TRUE(a.flags & kHandleLocked);
  // Opening without a lock succeeds even while the other record holds the lock.
  ASSERT_EQ(FileOpenRead(&p, &b, 0), 0);

  // Released after the 38th failed attempt: the 39th gets it.
  g_holder = &a;
  g_releaseAt = 38;
  EXPECT_EQ(FileReservationLock(1, &b, &p), 0);
  // The hook runs after failures only, so a success at attempt 39 leaves the count at 38.
  EXPECT_EQ(g_pendingCalls, 38);
  EXPECT_TRUE(b.flags & kHandleLocked);
  // The lock won on a retry is released like the first one.
  EXPECT_EQ(FileReservationLock(0, &b, &p), 0);
  // Record a lost its lock inside the hook. Getting it again shows that b's release really freed
  // the file.
  EXPECT_EQ(FileReservationLock(1, &a, &p), 0);

  // 39 failures give 33; an open with lock then closes its record again.
  g_pendingCalls = 0;
  g_releaseAt = -1;
  EXPECT_EQ(FileReservationLock(1, &b, &p), fc::kLockFailed);
  // The hook runs after the last failed attempt too, so its count equals the number of attempts.
  EXPECT_EQ(g_pendingCalls, kLockAttempts);
  EXPECT_FALSE(b.flags & kHandleLocked);
  FileHandleClose(&b);
  EXPECT_EQ(FileOpenRead(&p, &b, 1), fc::kLockFailed);
  EXPECT_TRUE(FileHandleIsClosed(&b));
  EXPECT_EQ(OsErrorToMessage(fc::kLockFailed), 9272);

  // The cancel key ends the wait after the first attempt.
  ASSERT_EQ(FileOpenRead(&p, &b, 0), 0);
  g_cancel = true;
  g_pendingCalls = 0;
  EXPECT_EQ(FileReservationLock(1, &b, &p), fc::kCancelled);
  EXPECT_EQ(g_consumed, 1);
  FileHandleClose(&b);
  FileHandleClose(&a);
}

TEST_F(Handles, DenyWriteHoldsBetweenProcesses) {
  writeFile("SHARED.DAT", "shared");
  PathObj p = path("SHARED.DAT");
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  // The child holds the reservation while the parent tries its opens. Pipe "up" carries the
  // child's report and "down" the parent's permission to let go, so the order does not depend on
  // timing.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileHandleRec r;
    FileHandleSetClosed(&r);
    char ok = FileOpenReserve(&p, &r, 0) == 0 ? 'y' : 'n';
    // _exit ends the child without the fixture's TearDown or the exit handlers, which belong to
    // the parent.
    if (write(up[1], &ok, 1) != 1) _exit(2);
    waitByte(down[0], 10000);   // until the parent has tried
    FileHandleCloseReserve(&r);
    _exit(0);
  }
  ASSERT_TRUE(waitByte(up[0], 10000)) << "the other process did not report";
  FileHandleRec r;
  FileHandleSetClosed(&r);
  // Writing is denied to others: a writer, or a second reservation, fails.
  EXPECT_EQ(FileOpenExclusive(&p, &r, 0), 24);
  EXPECT_EQ(FileOpenReserve(&p, &r, 0), 24);
  EXPECT_EQ(OsErrorToMessage(24), 9266);
  // Reading is allowed.
  ASSERT_EQ(FileOpenRead(&p, &r, 0), 0);
  char buf[8];
  uint16_t got = 0;
  EXPECT_EQ(FileRead(FileHandleValue(&r), buf, 6, &got), 0);
  EXPECT_EQ(std::string(buf, got), "shared");
  FileHandleClose(&r);
  char go = 'g';
  ASSERT_EQ(write(down[1], &go, 1), 1);
  int status = 0;
  // The child must have ended before the reservation is tried again, otherwise it could still be
  // held.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Once the other copy let go, the reservation is ours.
  EXPECT_EQ(FileOpenReserve(&p, &r, 0), 0);
  FileHandleCloseReserve(&r);
  for (int fd : {up[0], up[1], down[0], down[1]}) close(fd);
}

TEST_F(Handles, MemoryImage) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 1024 + kMemImageHeader);
  ASSERT_NE(block, 0);
  MemImageBegin(block, 1024);
  // Ten bytes from 1020 end at 1030, beyond the 1024 allotted, so the image grows by another 1024
  // to a limit of 2048. While the image is active, the calls with handle value 0 work on it.
  FileMemImage.position = 1020;
  uint32_t put = 0;
  EXPECT_EQ(StreamWrite("0123456789", 10, &put), 0);
  EXPECT_EQ(put, 10u);
  EXPECT_EQ(FileMemImage.limit, 2048u);
  EXPECT_EQ(FileMemImage.end, 1030u);
  EXPECT_EQ(FileSeek(0, 0, 2), 0);
  uint32_t pos = 0;
  EXPECT_EQ(FileTell(0, &pos), 0);
  EXPECT_EQ(pos, 1030u) << "the end, not the limit";
  EXPECT_EQ(FileSeek(0, -10, 1), 0);
  // Reading stops at the limit.
  FileMemImage.limit = 1030;
  char buf[20];
  uint16_t got = 0;
  EXPECT_EQ(FileRead(0, buf, 20, &got), fc::kShortRead);
  EXPECT_EQ(got, 10);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  // The block is taken from the image again, since growing a global block can change its handle,
  // and before MemImageEnd closes the image.
  block = FileMemImage.block;
  MemImageEnd();
  GlobalFree(block);
}

TEST_F(Handles, FinishWriteCutsStampsAndCommits) {
  PathObj p = path("F.DAT");
  FileHandleRec r;
  FileHandleSetClosed(&r);
  ASSERT_EQ(FileCreateExclusive(&p, &r), 0);
  uint32_t rv = FileHandleValue(&r);
  ASSERT_EQ(FileWrite(rv, "0123456789", 10, nullptr), 0);
  // The position decides the final length: finishing at 4 cuts the ten bytes to "0123".
  ASSERT_EQ(FileSeek(rv, 4, 0), 0);
  // The memory case comes first, while the file still has its ten bytes, so a cut would show.
  g_fileSaveModeBits = kSaveModeIntoMemory;
  EXPECT_EQ(FileFinishWrite(&r), 0);
  g_fileSaveModeBits = 0;
  EXPECT_EQ(readFile("F.DAT").size(), 10u) << "a save into memory leaves the file alone";
  EXPECT_EQ(FileFinishWrite(&r), 0);
  OsFileStatus st{};
  ASSERT_EQ(OsFileInfo(uint16_t(r.handle), 1, &st, sizeof st), 0);
  EXPECT_EQ(st.size, 4u);
  // A DOS date counts years from 1980, which makes 1994 the 14 in the upper bits. The hour, 9, is
  // in the top five bits of the time. Both come from the test clock set in SetUp.
  EXPECT_EQ(st.writeDate, uint16_t((14 << 9) | (6 << 5) | 1)) << "1 June 1994";
  EXPECT_EQ(st.writeTime >> 11, 9);
  FileHandleClose(&r);
  EXPECT_EQ(readFile("F.DAT"), "0123");
  EXPECT_EQ(FileHandlesEnsure(), 0);
  EXPECT_EQ(DriveIsFixed(3), 1);
}
