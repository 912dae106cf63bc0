// The persistence module through "PSMInit": shared files written and read
// back, by a second process too, new versions seen and brought in, failures
// that leave the shared file as it was, damaged and foreign files.
#include <vmcore/q7wprst.h>
#include <win/dos.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "objs_fixture.h"
#include "prst_peer.h"

namespace {

// The lock test opens "C:\\BUDGET.MXL", the lock file beside this one with the same base name, so
// a new name here has to be carried over there.
constexpr const char* kShared = "C:\\BUDGET.MX4";

// Gives each test a loaded persistence module, its call table and an in-memory file holding range
// SALES with version Q1. The handles and pointers start null so that TearDown can tell how far
// SetUp came.
struct Prst : objstest::Store {
  HINSTANCE prst = 0;
  PrstInterface table{};
  PrstInterface* psm = nullptr;
  PrstTestFailFn fail = nullptr;
  ObjsFile* file = nullptr;

  void SetUp() override {
    Store::SetUp();
    prst = LoadLibrary(kPrstModule);
    // LoadLibrary reports failure by a value below 32, so a test against null would let an error
    // code through.
    ASSERT_GE(prst, 32);
    auto init = reinterpret_cast<PrstInitFn>(GetProcAddress(prst, kPrstInitName));
    fail = reinterpret_cast<PrstTestFailFn>(GetProcAddress(prst, "PrstTestFail"));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(fail, nullptr);
    ASSERT_EQ(init(&psm, &table), 0u);
    // The module fills the caller's table and hands back its address. The table must therefore
    // live as long as psm is used.
    ASSERT_EQ(psm, &table);
    file = SalesFile();
    ObjsVersion* v = nullptr;
    ASSERT_EQ(createRangeVersion(file, "SALES", "Q1", kObjsRetainStyles, &v, "first"), 0u);
  }
  void TearDown() override {
    // The failure switch lives in the module, so an armed failure is cleared while the library is
    // still loaded. This runs even when a test ended early on an assertion.
    if (fail) fail(0, 0, 0);
    if (prst >= 32) FreeLibrary(prst);
    Store::TearDown();
  }
  // Creates the shared file from `file`; its handle.
  DWORD MakeShared() {
    DWORD h = 0;
    // ASSERT cannot be used in a function that returns a value. After a failed create the test
    // goes on with whatever handle it got, 0 if none was set.
    EXPECT_EQ(psm->create(kShared, kPrstKindShared, 1, 0, 0, file, &h), 0u);
    return h;
  }
  // Reads through the host's file system, past the module and the DOS calls. A file that cannot be
  // opened gives an empty string, the same as an empty file.
  std::string HostBytes(const char* dos) {
    std::ifstream in(DosPathToHostString(dos), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void PutHostBytes(const char* dos, const std::string& bytes) {
    // The stream is a temporary, so the bytes are flushed and the file closed when this statement
    // ends, before the module opens it. Earlier contents are replaced.
    std::ofstream(DosPathToHostString(dos), std::ios::binary) << bytes;
  }
};

TEST_F(Prst, ASharedFileReadsBackEqualInThisProcessAndAnother) {
  DWORD h = MakeShared();
  ASSERT_NE(h, 0u);
  ObjsFile* other = nullptr;
  // Reading into a second, empty file makes the comparison mean something: reading back into
  // `file` would find the objects already there.
  ASSERT_EQ(createFile("C:\\OTHER.WK4", &other, kObjsFileShared), 0u);
  DWORD h2 = 0;
  ASSERT_EQ(psm->open(kShared, kPrstOpenByName, 1, 0, 0, other, &h2), 0u);
  ASSERT_EQ(psm->read(&h2, 0, other, 0, 0, 0), 0u);
  EXPECT_EQ(compareFiles(file, other), 0u);

  // The peer runs while both handles are open, so holding the shared file open must not keep
  // another process from reading it.
  ASSERT_EQ(RunPrstPeer({"read", kShared, "C:\\PEER.BIN"}), 0);
  std::string mine;
  ASSERT_EQ(saveFile(file, &mine), 0u);
  EXPECT_EQ(HostBytes("C:\\PEER.BIN"), mine) << "the second process read the same objects";
  EXPECT_EQ(psm->close(h2), 0u);
  EXPECT_EQ(psm->close(h), 0u);
}

TEST_F(Prst, AnotherProcessesCommitWaitsUntilARefreshBringsItIn) {
  DWORD h = MakeShared();
  // 9 is neither answer the call can give here, so a call that succeeds without setting the word
  // fails the next check.
  WORD waiting = 9;
  ASSERT_EQ(psm->waiting(h, &waiting), 0u);
  EXPECT_EQ(waiting, 0) << "nothing new since our own write";
  ASSERT_EQ(RunPrstPeer({"commit", kShared}), 0);
  ASSERT_EQ(psm->waiting(h, &waiting), 0u);
  EXPECT_EQ(waiting, 1);
  ObjsVersion* v = nullptr;
  EXPECT_EQ(findVersionByName(file->name.c_str(), "SALES", "Peer", 0, &v), kObjsNoVersion) << "not before the refresh";
  ASSERT_EQ(psm->refresh(h, file, 0, 0, 0), 0u);
  ASSERT_EQ(findVersionByName(file->name.c_str(), "SALES", "Peer", 0, &v), 0u);
  EXPECT_STREQ(userName(v->creator, file), "PEER");
  EXPECT_TRUE(v->unread) << "another user's version comes in unread";
  EXPECT_EQ(v->comment, "from the peer");
  ObjsVersion* mine = nullptr;
  ASSERT_EQ(findVersionByName(file->name.c_str(), "SALES", "Q1", 0, &mine), 0u);
  EXPECT_FALSE(mine->unread);
  // The refresh uses up the notice: the same commit must not be reported twice.
  ASSERT_EQ(psm->waiting(h, &waiting), 0u);
  EXPECT_EQ(waiting, 0);
}

TEST_F(Prst, InjectedFailuresGiveTheirCodesAndLeaveTheFileAsItWas) {
  DWORD h = MakeShared();
  std::string before = HostBytes(kShared);
  ObjsVersion* v = nullptr;
  ObjsRange* g = nullptr;
  ASSERT_EQ(findRange(file, "SALES", &g), 0u);
  // Q2 exists in memory and not yet on disk. A failed write that got through would change the
  // bytes, and a failed refresh that replaced the objects would lose Q2.
  ASSERT_EQ(createVersion(g, "Q2", 0, &v, nullptr), 0u);
  // One failure to inject: the step that fails, the DOS error it fails with and the code expected
  // back. The code can depend on both: a commit failing with a write fault gives kPrstSaveFailed,
  // with access denied kPrstAccessDenied.
  struct Case {
    WORD op;
    WORD dos;
    DWORD want;
    bool onRead;
  } cases[] = {
      {kPrstFailOpen, DOSERR_FILE_NOT_FOUND, kPrstNoFile, true},
      {kPrstFailOpen, DOSERR_ACCESS_DENIED, kPrstAccessDenied, true},
      {kPrstFailOpen, DOSERR_SHARING_VIOLATION, kPrstInUse, true},
      {kPrstFailRead, DOSERR_READ_FAULT, kPrstCannotRead, true},
      {kPrstFailWrite, DOSERR_WRITE_FAULT, kPrstSaveFailed, false},
      {kPrstFailFull, 1, kPrstDiskFull, false},
      {kPrstFailCommit, DOSERR_WRITE_FAULT, kPrstSaveFailed, false},
      {kPrstFailCommit, DOSERR_ACCESS_DENIED, kPrstAccessDenied, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " dos " << c.dos);
    fail(c.op, c.dos, 1);
    if (c.onRead) {
      EXPECT_EQ(psm->refresh(h, file, 0, 0, 0), c.want);
      EXPECT_EQ(findVersion(g, "Q2", 0, &v), 0u) << "a failed read keeps the objects";
    } else {
      EXPECT_EQ(psm->write(h, 0, 0, 0, file, 0, 0, 0), c.want);
    }
    // Disarmed before the next case, so that an unused failure cannot strike there.
    fail(0, 0, 0);
    EXPECT_EQ(HostBytes(kShared), before) << "the shared file is as it was";
  }
  // Nothing left behind in the directory but the shared file and its lock.
  WORD attrs = 0;
  EXPECT_EQ(DosFindFirst("C:\\$MX*.TMP", 0), DOSERR_NO_MORE_FILES);
  EXPECT_EQ(DosGetFileAttributes(kShared, &attrs), 0);
  // The same handle must still work after eight failures. Q2 goes out with this write, which is
  // why the bytes then differ.
  ASSERT_EQ(psm->write(h, 0, 0, 0, file, 0, 0, 0), 0u) << "and the next write goes through";
  EXPECT_NE(HostBytes(kShared), before);
}

TEST_F(Prst, DamagedOrForeignFilesAnswerTheirCodes) {
  MakeShared();
  std::string good = HostBytes(kShared);
  Mx4Header hd{};
  std::memcpy(&hd, good.data(), sizeof hd);
  // Puts a changed header before a body and recomputes the check, so that the checksum agrees and
  // the answer comes from the fault under test. The header is taken by value, leaving the caller's
  // as it was.
  auto withHeader = [&](Mx4Header h, std::string body) {
    h.check = Mx4Check(body.data(), body.size());
    return std::string(reinterpret_cast<const char*>(&h), sizeof h) + body;
  };
  std::string flipped = good;
  // The header keeps the old check, which no longer fits the body. XOR with a nonzero value is
  // sure to change the byte.
  flipped.back() ^= 0x55;
  Mx4Header newer = hd;
  newer.format = 2;
  Mx4Header garbage = hd;
  // Five bytes and no attachment match the body "12345" exactly, so sizes and check agree and just
  // the content is wrong.
  garbage.dataBytes = 5;
  garbage.attachmentBytes = 0;
  struct Case {
    const char* what;
    std::string bytes;
    DWORD want;
  } cases[] = {
      {"foreign", "a worksheet, not a shared file", kPrstNotShared},
      {"empty", "", kPrstCorrupted},
      {"another format", withHeader(newer, good.substr(sizeof hd)), kPrstWrongFormat},
      {"cut", good.substr(0, good.size() - 3), kPrstNoAttachment},
      {"a byte changed", flipped, kPrstCorrupted},
      {"data that is not the store's", withHeader(garbage, "12345"), kPrstDamaged},
  };
  for (const Case& c : cases) {
    PutHostBytes(kShared, c.bytes);
    ObjsFile* other = nullptr;
    ASSERT_EQ(createFile("C:\\OTHER.WK4", &other, kObjsFileShared), 0u);
    DWORD h = 0;
    DWORD e = psm->open(kShared, kPrstOpenByName, 1, 0, 0, other, &h);
    // Some faults may show at open and others at read. The table gives the first error of the two,
    // and read is tried when open went through.
    if (e == 0) e = psm->read(&h, 0, other, 0, 0, 0);
    EXPECT_EQ(e, c.want) << c.what;
    // A refused file must not leave half its ranges behind.
    EXPECT_TRUE(other->ranges.empty()) << c.what;
    destroyFile(other);
  }
}

TEST_F(Prst, ACommittedLocalCopyComesBackAsTheLocalCopyOfTheNextOpen) {
  DWORD h = MakeShared();
  char local[kPrstLocalNameBytes] = {};
  EXPECT_EQ(psm->localName(h, file, local), kPrstNoAttachment) << "no worksheet committed yet";
  PutHostBytes("C:\\SAVED.SU4", "worksheet bytes");
  EXPECT_EQ(psm->commit(h, file, "C:\\MISSING.SU4"), kPrstNoAttachment);
  ASSERT_EQ(psm->commit(h, file, "C:\\SAVED.SU4"), 0u);
  ASSERT_EQ(psm->localName(h, file, local), 0u);
  EXPECT_EQ(HostBytes(local), "worksheet bytes");
  // The name must be that of a separate copy, not of the worksheet that was committed. The test
  // deletes that copy itself.
  EXPECT_STRNE(local, "C:\\SAVED.SU4");
  DosDeleteFile(local);
}

TEST_F(Prst, AFileLockedByAnotherHandleIsInUse) {
  DWORD h = MakeShared();
  WORD lock = 0;
  // Opened with deny-none sharing, so the module can still open the lock file and is stopped by
  // the locked byte, not by the open.
  ASSERT_EQ(DosOpenFile("C:\\BUDGET.MXL", DOS_ACCESS_READWRITE | DOS_SHARE_DENY_NONE, &lock), 0);
  WORD e = DosLockRegion(lock, 0, 1);
  // Error 1 means that the call is not supported. Without locks there is nothing to test, so this
  // is a skip and not a failure.
  if (e == 1) GTEST_SKIP() << "the file system keeps no locks";
  ASSERT_EQ(e, 0);
  EXPECT_EQ(psm->write(h, 0, 0, 0, file, 0, 0, 0), kPrstInUse);
  WORD waiting = 0;
  EXPECT_EQ(psm->waiting(h, &waiting), kPrstInUse);
  DosUnlockRegion(lock, 0, 1);
  DosCloseFile(lock);
  // Once the byte is free the same handle writes again: being in use is a passing state, not one
  // that spoils the handle.
  EXPECT_EQ(psm->write(h, 0, 0, 0, file, 0, 0, 0), 0u);
}

TEST_F(Prst, WithoutTheSpreadsheetSideAWorksheetHoldsNoData) {
  DWORD h = 0;
  EXPECT_EQ(psm->open("C:\\BUDGET.WK4", kPrstKindWorksheet, 1, 0, 0, file, &h), kPrstNoData);
  EXPECT_EQ(psm->open(nullptr, kPrstOpenByName, 1, 0, 0, file, &h), kPrstBadPath);
  EXPECT_EQ(psm->open("C:\\NONE.MX4", kPrstOpenByName, 1, 0, 0, file, &h), kPrstNoFile);
  char text[kPrstErrorTextBytes];
  // The text shows the low word of the code: 0x10005 gives 5.
  EXPECT_EQ(psm->errorText(0, 0x10005, text, sizeof text), 0u);
  EXPECT_STREQ(text, "Shared file error 5");
}

}  // namespace

namespace {

// The fuzz corpus' seed is a whole shared file, so that the fuzzer starts
// from bytes that read.
TEST_F(Prst, TheCorpusSeedReads) {
  std::ifstream in(VLX_TEST_DATA "/fuzz/mx4_corpus/shared_one_range", std::ios::binary);
  // If the seed cannot be found this writes an empty file, and the open or read below fails.
  PutHostBytes("C:\\SEED.MX4", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  ObjsFile* f = nullptr;
  ASSERT_EQ(createFile("C:\\SEED.WK4", &f, kObjsFileShared), 0u);
  DWORD h = 0;
  ASSERT_EQ(psm->open("C:\\SEED.MX4", kPrstOpenByName, 1, 0, 0, f, &h), 0u);
  ASSERT_EQ(psm->read(&h, 0, f, 0, 0, 0), 0u);
  EXPECT_EQ(f->ranges.size(), 1u);
}

}  // namespace
