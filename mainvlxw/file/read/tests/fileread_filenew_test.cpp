// New files, closing, the session reset, the reservation and seal services
// and erasing files on disk; the numbered untitled names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <string>
#include <vector>

#include "events.h"
#include "fileopen.h"
#include "fileops.h"
#include "fileread_fixture.h"
#include "filesave.h"
#include "openfile.h"
#include "wksread.h"
#include "workdir.h"

namespace {

std::vector<std::pair<uint16_t, uint16_t>> g_events;   // event, phase
int g_answer = 0;                                         // before-events' answer
uint16_t g_answerEvent = 0;
int Dispatch(EventRecord* r) {
  g_events.push_back({r->block->event, r->block->phase});
  if (r->block->phase == 0) return r->block->event == g_answerEvent ? g_answer : 0;
  return r->block->value;
}

class FileServices : public readtest::ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    // One untitled file, as a session starts.
    ASSERT_EQ(FileListReset(0), 0);
    file_ = CurrentFile();
    g_events.clear();
    g_answer = 0;
    g_answerEvent = 0;
    FileEraseKind = 0;
    HookDispatcherSet(Dispatch);
    for (uint16_t e : {kEventFileNew, kEventFileNewAfter, kEventSessionReset, kEventFileClose, kEventFileErase})
      HookBitsOr(e, 3);
    FileIoStateReset();
  }
  void TearDown() override {
    HookDispatcherSet(nullptr);
    ReadTest::TearDown();
  }
  bool saw(uint16_t event, uint16_t phase) const {
    for (auto& e : g_events)
      if (e.first == event && e.second == phase) return true;
    return false;
  }
  // The current file named and reserved, as a file opened from disk.
  void openNamed(const std::string& name) {
    writeFile(name, "contents");
    PathObj p = path(name);
    ASSERT_EQ(FileSetPath(file_, &p), 0);
    FileStatRec st;
    ASSERT_EQ(PathStatInfo(&st, &p), 0);
    OpenFileRec* r = FileLookup(file_);
    r->diskDate[0] = st.year, r->diskDate[1] = st.month, r->diskDate[2] = st.day;
    r->diskTime[0] = st.hour, r->diskTime[1] = st.minute, r->diskTime[2] = st.second;
    FileIoStateReset();
  }
};

}  // namespace

TEST_F(FileServices, NumberedNamesTakeTheFirstFreeOne) {
  char out[kPathTextMax + 1] = "";
  ASSERT_EQ(FileNameNumbered(out, "VW4"), 0);
  EXPECT_EQ(std::string(out), dos("FILE0001.VW4"));
  writeFile("FILE0001.VW4", "x");
  writeFile("FILE0002.VW4", "x");
  ASSERT_EQ(FileNameNumbered(out, "VW4"), 0);
  EXPECT_EQ(std::string(out), dos("FILE0003.VW4"));
  // Another extension has its own numbers.
  ASSERT_EQ(FileNameNumbered(out, "VW3"), 0);
  EXPECT_EQ(std::string(out), dos("FILE0001.VW3"));
}

TEST_F(FileServices, NewFileBesideTheCurrentOne) {
  ASSERT_EQ(FileCount(), 1);
  ASSERT_EQ(FileNewAfter("FRESH"), 0);
  EXPECT_EQ(FileCount(), 2);
  EXPECT_TRUE(saw(kEventFileNewAfter, 0));
  EXPECT_TRUE(saw(kEventFileNewAfter, 1));
  // Made on disk, empty and reserved by this copy.
  char ext[16];
  SaveExtensionGet(ext);
  const std::string made = std::string("FRESH.") + ext;
  EXPECT_TRUE(fileExists(made));
  PathObj p = path(made);
  int16_t id = -1;
  ASSERT_EQ(FileOpenIdByPath(&p, &id), 1);
  EXPECT_EQ(FileGetReserveFlag(id), 1);
  EXPECT_EQ(FileFirstSheet(id), 1);
}

TEST_F(FileServices, NewFileThatExistsCreatesNothingAndHasNoAfterEvent) {
  char ext[16];
  SaveExtensionGet(ext);
  writeFile(std::string("THERE.") + ext, "old");
  EXPECT_EQ(FileNew("THERE"), kMsgFileExists);
  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(readFile(std::string("THERE.") + ext), "old");
  EXPECT_TRUE(saw(kEventFileNew, 0));
  EXPECT_FALSE(saw(kEventFileNew, 1));
  // A hook answering 1 does the work itself.
  g_answerEvent = kEventFileNew;
  g_answer = 1;
  EXPECT_EQ(FileNew("OTHER"), 0);
  EXPECT_EQ(FileCount(), 1);
  EXPECT_FALSE(fileExists(std::string("OTHER.") + ext));
}

TEST_F(FileServices, ClosingTheOnlyFileIsTheSessionReset) {
  RangeDesc r{};
  r.type = kRangeDescType;
  r.start = r.end = MakeCellAddr(0, 0, 0);
  ASSERT_EQ(FileCloseRange(&r), 0);
  EXPECT_TRUE(saw(kEventSessionReset, 0));
  EXPECT_TRUE(saw(kEventSessionReset, 1));
  EXPECT_FALSE(saw(kEventFileClose, 0));
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(FileServices, ClosingOneOfTwoFiles) {
  ASSERT_EQ(FileNewAfter("SECOND"), 0);
  ASSERT_EQ(FileCount(), 2);
  RangeDesc r{};
  r.type = kRangeDescType;
  r.start = r.end = MakeCellAddr(0, 1, 0);
  ASSERT_EQ(FileCloseRange(&r), 0);
  EXPECT_TRUE(saw(kEventFileClose, 0));
  EXPECT_TRUE(saw(kEventFileClose, 1));
  EXPECT_FALSE(saw(kEventSessionReset, 0));
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(FileServices, CloseNameResolve) {
  ASSERT_EQ(FileNewAfter("NAMED"), 0);
  PathObj p;
  char ext[16];
  SaveExtensionGet(ext);
  p = path(std::string("NAMED.") + ext);
  int16_t id = -1;
  ASSERT_EQ(FileOpenIdByPath(&p, &id), 1);
  FileToClose = -1;
  EXPECT_EQ(FileCloseNameResolve(dos("NAMED").c_str()), 0);
  EXPECT_EQ(FileToClose, id);
  FileToClose = -1;
  EXPECT_EQ(FileCloseNameResolve(dos(std::string("NAMED.") + ext).c_str()), 0);
  EXPECT_EQ(FileToClose, id);
  // The untitled file by its text.
  EXPECT_EQ(FileCloseNameResolve("(Untitled)"), 0);
  EXPECT_EQ(FileToClose, file_);
  EXPECT_EQ(FileCloseNameResolve(dos("NOSUCH").c_str()), kMsgNoSuchFile);
  EXPECT_EQ(FileCloseNameResolve(""), kMsgNoSuchFile);
  EXPECT_EQ(FileCloseNameResolve(std::string(300, 'A').c_str()), 9333);
}

TEST_F(FileServices, ReservationTakenTwiceAndAfterAnotherCopyWrote) {
  openNamed("SHARED.VW4");
  EXPECT_EQ(FileReservationGet(), 0);
  EXPECT_EQ(FileGetReserveFlag(file_), 1);
  EXPECT_EQ(FileReservationGet(), kMsgReservationHeld);
  EXPECT_EQ(FileReservationRelease(), 0);
  EXPECT_EQ(FileReservationRelease(), kMsgNotReservedHere);
  // Another copy rewrote the file since this copy read it (an hour later
  // by its stamp).
  writeFile("SHARED.VW4", "their contents");
  struct stat st {};
  ASSERT_EQ(stat(host("SHARED.VW4").c_str(), &st), 0);
  struct utimbuf later {st.st_atime + 3600, st.st_mtime + 3600};
  ASSERT_EQ(utime(host("SHARED.VW4").c_str(), &later), 0);
  EXPECT_EQ(FileReservationGet(), kMsgChangedOnDisk);
  EXPECT_EQ(FileGetReserveFlag(file_), 0);
}

TEST_F(FileServices, ReservationOfAnUntitledFile) {
  EXPECT_EQ(FileReservationGet(), kMsgNoNameToReserve);
}

TEST_F(FileServices, SealFreezesTheReservationType) {
  EXPECT_EQ(FileReserveTypeSet(), 0);
  EXPECT_EQ(FileGetReserveType(file_), 1);
  EXPECT_EQ(FileSealWithPassword("secret"), 0);
  EXPECT_EQ(FileReserveTypeSet(), kMsgSealed);
  EXPECT_EQ(FileUnsealWithPassword("wrong"), kMsgWrongPassword);
  EXPECT_EQ(FileGetSealFlag(file_), 1);
  EXPECT_EQ(FileUnsealWithPassword("secret"), 0);
  EXPECT_EQ(FileGetSealFlag(file_), 0);
  EXPECT_EQ(FileReserveTypeClear(), 0);
  // Only 16 bytes of a longer password are kept.
  EXPECT_EQ(FileSealWithPassword("0123456789abcdefXYZ"), 0);
  EXPECT_EQ(FileUnsealWithPassword("0123456789abcdef"), 0);
}

TEST_F(FileServices, EraseByKind) {
  struct Case {
    uint16_t kind;
    const char* typed;
    const char* onDisk;
  } cases[] = {{0, "GONE", "GONE.VW4"}, {1, "GONE", "GONE.TXT"}, {2, "GONE", "GONE"}, {2, "GONE.VW4", "GONE.VW4"}};
  for (const Case& c : cases) {
    writeFile(c.onDisk, "x");
    FileEraseKind = c.kind;
    EXPECT_EQ(FileEraseOnDisk(dos(c.typed).c_str()), 0) << c.typed << " kind " << c.kind;
    EXPECT_FALSE(fileExists(c.onDisk)) << c.onDisk;
  }
  FileEraseKind = 0;
  EXPECT_EQ(FileEraseOnDisk(dos("NOSUCH").c_str()), kMsgNoSuchFile);
  EXPECT_TRUE(saw(kEventFileErase, 0));
}

TEST_F(FileServices, EraseOfOpenFiles) {
  openNamed("OPEN.VW4");
  // Without its reservation an open file may be erased; the file stays open.
  EXPECT_EQ(FileEraseOnDisk(dos("OPEN.VW4").c_str()), 0);
  EXPECT_FALSE(fileExists("OPEN.VW4"));
  EXPECT_EQ(FileCount(), 1);
  // Holding it, never.
  openNamed("HELD.VW4");
  ASSERT_EQ(FileReservationGet(), 0);
  EXPECT_EQ(FileEraseOnDisk(dos("HELD.VW4").c_str()), kMsgEraseRefused);
  EXPECT_TRUE(fileExists("HELD.VW4"));
  FileReservationRelease();
  // A hook taking the erase over leaves the file.
  writeFile("KEPT.VW4", "x");
  g_answerEvent = kEventFileErase;
  g_answer = 1;
  EXPECT_EQ(FileEraseOnDisk(dos("KEPT.VW4").c_str()), 0);
  EXPECT_TRUE(fileExists("KEPT.VW4"));
}
