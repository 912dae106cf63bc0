/*
 * Drives the handle-based DOS file calls and checks their error numbers, data and side effects.
 * The open, read, write, seek and lock calls return 0 or a DOS error number and pass handles,
 * counts and positions back through pointers. Files are prepared and inspected from the host side
 * through TestDir, while t.Dos gives the same files their DOS paths. Where sharing or locking
 * between programs matters, a test forks; the child answers through its exit code and the
 * expectations stay in the parent. Case tables run top to bottom in one folder, so a row can
 * depend on what earlier rows created, renamed or deleted.
 */
#include "testutil.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <cstring>

using dostest::TestDir;

namespace {

// The mode byte joins an access value and a share value; the result is the DOS error number, so it
// can be compared directly in an expectation.
WORD Open(const std::string& p, BYTE mode, WORD* h) { return DosOpenFile(p.c_str(), mode, h); }

// Runs `body` in a child process (another instance of the program, as far as
// sharing goes) and answers its exit code.
template <class F>
int InChild(F body) {
  // fork copies the parent's memory, so body can use locals captured by reference, such as the
  // path, without passing them across.
  pid_t pid = fork();
  // _exit keeps the child from running the destructor of the copied TestDir or returning into the
  // test runner. An exit code holds 8 bits, so body must answer 0 to 255.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal answers 255, which is none of the codes the callers expect, so a
  // crash cannot pass for a DOS error.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace

TEST(DosFiles, OpenAndCreateErrors) {
  TestDir t;
  t.Write("HERE.TXT", "abc");
  t.Write("A long report name.wk4", "long");
  t.MkDir("SUB");
  // Row order matters: HERE.TXT must still exist for create-new to answer 80, and op 1 empties it
  // later. A missing last name gives 2, a missing folder on the way 3, an unmapped drive 15, and a
  // folder or root in place of a file 5. ALONGR~1.WK4 is the alias of the long name; with a single
  // such file there is no ~2.
  struct Case { std::string path; int op; WORD err; } cases[] = {
      // op: 0 open read, 1 create, 2 create new, 3 open with bad mode
      {t.Dos("HERE.TXT"), 0, 0},
      {t.Dos("here.txt"), 0, 0},
      {t.Dos("ALONGR~1.WK4"), 0, 0},
      {t.Dos("alongr~1.wk4"), 0, 0},
      {t.Dos("ALONGR~2.WK4"), 0, 2},
      {t.Dos("MISSING.TXT"), 0, 2},
      {t.Dos("NODIR\\X.TXT"), 0, 3},
      {t.Dos("NODIR\\X.TXT"), 1, 3},
      {t.Dos("SUB"), 0, 5},
      {t.Dos("SUB"), 1, 5},
      {"C:\\", 0, 5},
      {"Q:\\X.TXT", 0, 15},
      {t.Dos("HERE.TXT"), 2, 80},
      {t.Dos("NEW.TXT"), 2, 0},
      {t.Dos("HERE.TXT"), 1, 0},
      {t.Dos("HERE.TXT"), 3, 12},
  };
  for (const auto& c : cases) {
    WORD h = 0;
    WORD e = c.op == 0 ? Open(c.path, DOS_ACCESS_READ, &h)
             : c.op == 1 ? DosCreateFile(c.path.c_str(), 0, &h)
             : c.op == 2 ? DosCreateNewFile(c.path.c_str(), 0, &h)
                         : Open(c.path, 0x03, &h);
    EXPECT_EQ(e, c.err) << c.path << " op " << c.op;
    if (e == 0) {
      // Handles 0 to 4 belong to the standard devices, so a file cannot get a number below 5.
      EXPECT_GE(h, 5);
      EXPECT_EQ(DosCloseFile(h), 0);
    } else {
      // The extended error is both returned and stored in the struct; the two must agree with the
      // error the call itself gave.
      DosExtendedError x{};
      EXPECT_EQ(DosGetExtendedError(&x), c.err);
      EXPECT_EQ(x.error, c.err);
    }
  }
  EXPECT_EQ(t.Read("HERE.TXT"), "");  // created over: truncated
  EXPECT_TRUE(t.Exists("NEW.TXT"));
}

TEST(DosFiles, ExtendedErrorClasses) {
  TestDir t;
  WORD h = 0;
  ASSERT_EQ(Open(t.Dos("NONE"), DOS_ACCESS_READ, &h), 2);
  DosExtendedError x{};
  DosGetExtendedError(&x);
  EXPECT_EQ(x.error, 2); EXPECT_EQ(x.errClass, 8); EXPECT_EQ(x.action, 3); EXPECT_EQ(x.locus, 2);
  // Handle 3 is below the first file handle, so the close is refused with 6, and that replaces the
  // 2 recorded before.
  EXPECT_EQ(DosCloseFile(3), 6);
  DosGetExtendedError(&x);
  EXPECT_EQ(x.error, 6); EXPECT_EQ(x.errClass, 7);
  t.Write("X.TXT", "x");
  WORD a = 0, b = 0;
  ASSERT_EQ(Open(t.Dos("X.TXT"), DOS_ACCESS_READ | DOS_SHARE_DENY_ALL, &a), 0);
  // The second open asks just to read and denies nothing; it is the first handle's deny-all that
  // refuses it.
  EXPECT_EQ(Open(t.Dos("X.TXT"), DOS_ACCESS_READ | DOS_SHARE_DENY_NONE, &b), 32);
  DosGetExtendedError(&x);
  EXPECT_EQ(x.error, 32); EXPECT_EQ(x.errClass, 10); EXPECT_EQ(x.action, 2); EXPECT_EQ(x.locus, 2);
  DosCloseFile(a);
  // A call that succeeds leaves the last failure in place.
  EXPECT_EQ(DosGetCurrentDrive(), 2);
  // Still the 32 of the refused open, although a close and a drive query (2 is C:, counted from A
  // = 0) have succeeded since.
  EXPECT_EQ(DosGetExtendedError(&x), 32);
}

TEST(DosFiles, ReadWriteSeekAndZeroByteWrite) {
  TestDir t;
  WORD h = 0;
  ASSERT_EQ(DosCreateFile(t.Dos("DATA.BIN").c_str(), 0, &h), 0);
  DWORD n = 0;
  ASSERT_EQ(DosWriteFile(h, "0123456789", 10, &n), 0);
  EXPECT_EQ(n, 10u);
  // Rows chain, each starting where the one before ended. Origin 0 counts from the start, 1 from
  // the current position, 2 from the end. With 10 bytes, -3 from the end gives 7 and +5 gives 15,
  // since seeking past the end is allowed. From 15, a move of -20 would reach -5, and -11 from the
  // end -1; both fail with 131 and leave 15. Origin 3 fails with 1.
  struct Seek { LONG dist; BYTE origin; WORD err; DWORD pos; } seeks[] = {
      {0, 0, 0, 0}, {4, 0, 0, 4}, {2, 1, 0, 6}, {-1, 1, 0, 5}, {0, 2, 0, 10}, {-3, 2, 0, 7},
      {5, 2, 0, 15}, {-20, 1, 131, 15}, {-11, 2, 131, 15}, {0, 3, 1, 15},
  };
  for (const auto& s : seeks) {
    DWORD pos = 0xDEAD;
    EXPECT_EQ(DosSeekFile(h, s.dist, s.origin, &pos), s.err) << s.dist << "/" << int(s.origin);
    DWORD now = 0;
    // A zero move from the current position reads the real position back, so a failed seek that
    // had moved the file would show up here.
    DosSeekFile(h, 0, 1, &now);
    EXPECT_EQ(now, s.pos);
  }
  char buf[16] = {};
  DosSeekFile(h, 3, 0, nullptr);
  ASSERT_EQ(DosReadFile(h, buf, 4, &n), 0);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::string(buf, 4), "3456");
  // The read before moved from 3 to 7, so 3 of the 10 bytes are left; fewer bytes than asked for
  // is a success, not an error.
  ASSERT_EQ(DosReadFile(h, buf, 16, &n), 0);  // short read at the end
  EXPECT_EQ(n, 3u);
  // A zero-byte write cuts the file at the position...
  DosSeekFile(h, 4, 0, nullptr);
  ASSERT_EQ(DosWriteFile(h, nullptr, 0, &n), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(t.Read("DATA.BIN"), "0123");
  // ...or extends it with zeros.
  DosSeekFile(h, 6, 0, nullptr);
  ASSERT_EQ(DosWriteFile(h, nullptr, 0, &n), 0);
  // The length 6 is passed explicitly because a plain C string would end at the first of the two
  // zero bytes that fill offsets 4 and 5.
  EXPECT_EQ(t.Read("DATA.BIN"), std::string("0123\0\0", 6));
  DWORD pos = 0;
  DosSeekFile(h, 0, 1, &pos);
  // Extending the file leaves the position where the seek put it.
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(DosCommitFile(h), 0);
  EXPECT_EQ(DosCloseFile(h), 0);
  // A closed handle number is dead at once: closing it again and reading through it both give 6.
  EXPECT_EQ(DosCloseFile(h), 6);
  EXPECT_EQ(DosReadFile(h, buf, 1, &n), 6);
}

TEST(DosFiles, AccessModesAreEnforced) {
  TestDir t;
  t.Write("F.TXT", "hello");
  WORD r = 0, w = 0;
  DWORD n = 0;
  char buf[8];
  // Both handles deny nothing, so they can be open together and the errors below come from the
  // access mode, not from sharing.
  ASSERT_EQ(Open(t.Dos("F.TXT"), DOS_ACCESS_READ | DOS_SHARE_DENY_NONE, &r), 0);
  EXPECT_EQ(DosWriteFile(r, "x", 1, &n), 5);
  ASSERT_EQ(Open(t.Dos("F.TXT"), DOS_ACCESS_WRITE | DOS_SHARE_DENY_NONE, &w), 0);
  EXPECT_EQ(DosReadFile(w, buf, 1, &n), 5);
  // Each handle has its own position. The refused read left w at 0, so J replaces the h, and r,
  // also still at 0, sees the new byte at once.
  EXPECT_EQ(DosWriteFile(w, "J", 1, &n), 0);
  EXPECT_EQ(DosReadFile(r, buf, 5, &n), 0);
  EXPECT_EQ(std::string(buf, n), "Jello");
  DosCloseFile(r);
  DosCloseFile(w);
}

TEST(DosFiles, ShareModesBetweenHandles) {
  TestDir t;
  t.Write("S.TXT", "s");
  const BYTE R = DOS_ACCESS_READ, W = DOS_ACCESS_WRITE, RW = DOS_ACCESS_READWRITE;
  const BYTE DA = DOS_SHARE_DENY_ALL, DW = DOS_SHARE_DENY_WRITE, DR = DOS_SHARE_DENY_READ,
             DN = DOS_SHARE_DENY_NONE, CO = DOS_SHARE_COMPAT;
  // The check runs both ways: the second open's access must not be denied by the first, and the
  // second's deny mode must not cover access the first already has. With R|DN then RW|DA, the
  // first denies nothing, but the second denies the reading the first is doing, so the answer is
  // 32.
  struct Case { BYTE first, second; WORD err; } cases[] = {
      {BYTE(RW | DW), BYTE(RW | DN), 32},  // the reservation open refuses a writer
      {BYTE(RW | DW), BYTE(R | DN), 0},    // ...but lets readers in
      {BYTE(RW | DW), BYTE(R | DW), 32},   // a second deny-write open meets the first's write access
      {BYTE(R | DW), BYTE(R | DW), 0},
      {BYTE(RW | DA), BYTE(R | DN), 32},
      {BYTE(R | DN), BYTE(RW | DA), 32},
      {BYTE(R | DN), BYTE(RW | DN), 0},
      {BYTE(R | DR), BYTE(W | DN), 0},
      {BYTE(R | DR), BYTE(R | DN), 32},
      {BYTE(W | DN), BYTE(R | DW), 32},
      {BYTE(R | CO), BYTE(RW | CO), 0},    // compatibility opens of one process share
      {BYTE(RW | CO), BYTE(RW | CO), 0},
      {BYTE(RW | CO), BYTE(R | DN), 32},   // mixing them with share modes does not
      {BYTE(R | DN), BYTE(R | CO), 32},
  };
  for (const auto& c : cases) {
    WORD a = 0, b = 0;
    ASSERT_EQ(Open(t.Dos("S.TXT"), c.first, &a), 0) << int(c.first);
    EXPECT_EQ(Open(t.Dos("S.TXT"), c.second, &b), c.err) << std::hex << int(c.first) << " then " << int(c.second);
    // In the refused rows there is no second handle to close.
    if (c.err == 0) DosCloseFile(b);
    DosCloseFile(a);
    // Closing released everything: an exclusive open works again.
    ASSERT_EQ(Open(t.Dos("S.TXT"), RW | DA, &a), 0);
    // Needed before the next row, whose first open would otherwise meet this deny-all handle.
    DosCloseFile(a);
  }
}

TEST(DosFiles, ShareModesBetweenProcesses) {
  TestDir t;
  t.Write("P.TXT", "p");
  std::string path = t.Dos("P.TXT");
  WORD h = 0;
  // Held open by the parent while the children try their own modes against it.
  ASSERT_EQ(Open(path, DOS_ACCESS_READWRITE | DOS_SHARE_DENY_WRITE, &h), 0);
  auto tryOpen = [&](BYTE mode) {
    return InChild([&] {
      // The child never closes c; its exit gives up the claim on the file, as the later opens
      // depend on.
      WORD c = 0;
      WORD e = DosOpenFile(path.c_str(), mode, &c);
      return static_cast<int>(e);
    });
  };
  EXPECT_EQ(tryOpen(DOS_ACCESS_READWRITE | DOS_SHARE_DENY_NONE), 32);
  EXPECT_EQ(tryOpen(DOS_ACCESS_READ | DOS_SHARE_DENY_NONE), 0);
  EXPECT_EQ(tryOpen(DOS_ACCESS_READWRITE | DOS_SHARE_COMPAT), 32);  // compat writer is exclusive to others
  // Deleting a file that another process has open answers 5, not the sharing error 32.
  EXPECT_EQ(InChild([&] { return static_cast<int>(DosDeleteFile(path.c_str())); }), 5);
  DosCloseFile(h);
  // The same request got 32 above, so the refusal came from the parent's open handle and ended
  // with it.
  EXPECT_EQ(tryOpen(DOS_ACCESS_READWRITE | DOS_SHARE_DENY_NONE), 0);
  // Two compatibility readers in two processes coexist; a compat writer does not.
  ASSERT_EQ(Open(path, DOS_ACCESS_READ | DOS_SHARE_COMPAT, &h), 0);
  EXPECT_EQ(tryOpen(DOS_ACCESS_READ | DOS_SHARE_COMPAT), 0);
  EXPECT_EQ(tryOpen(DOS_ACCESS_WRITE | DOS_SHARE_COMPAT), 32);
  DosCloseFile(h);
}

TEST(DosFiles, RegionLocksBetweenHandlesAndProcesses) {
  TestDir t;
  t.Write("L.DAT", std::string(100, 'x'));
  std::string path = t.Dos("L.DAT");
  WORD a = 0, b = 0;
  ASSERT_EQ(Open(path, DOS_ACCESS_READWRITE | DOS_SHARE_DENY_NONE, &a), 0);
  ASSERT_EQ(Open(path, DOS_ACCESS_READWRITE | DOS_SHARE_DENY_NONE, &b), 0);
  // Arguments are offset and length, so a holds bytes 10..29. A lock at 25 for 10 bytes would
  // cover 25..34 and overlap on 25..29; byte 29 is the last one held and 30 the first one free.
  ASSERT_EQ(DosLockRegion(a, 10, 20), 0);
  EXPECT_EQ(DosLockRegion(a, 25, 10), 33);  // own regions do not overlap either
  EXPECT_EQ(DosLockRegion(b, 29, 1), 33);
  EXPECT_EQ(DosLockRegion(b, 30, 5), 0);    // next to it is free
  char buf[8];
  DWORD n = 0;
  DosSeekFile(b, 5, 0, nullptr);
  EXPECT_EQ(DosReadFile(b, buf, 8, &n), 33);  // 5..12 meets 10..29
  DosSeekFile(b, 0, 0, nullptr);
  // Bytes 0..7 end before the region at 10, so this read passes although the file has locks.
  EXPECT_EQ(DosReadFile(b, buf, 8, &n), 0);
  DosSeekFile(b, 12, 0, nullptr);
  EXPECT_EQ(DosWriteFile(b, "y", 1, &n), 33);
  DosSeekFile(a, 12, 0, nullptr);
  EXPECT_EQ(DosWriteFile(a, "y", 1, &n), 0);  // the holder may
  // The child's range covers the whole file and so meets the parent's regions. 100 marks a failed
  // open, keeping it apart from the lock error 33 that is expected.
  EXPECT_EQ(InChild([&] {
              WORD c = 0;
              if (DosOpenFile(path.c_str(), DOS_ACCESS_READ | DOS_SHARE_DENY_NONE, &c)) return 100;
              return static_cast<int>(DosLockRegion(c, 0, 0xFFFFFFFF));
            }),
            33);
  EXPECT_EQ(DosUnlockRegion(a, 10, 19), 33);  // must match exactly
  EXPECT_EQ(DosUnlockRegion(b, 10, 20), 33);  // and be this handle's
  EXPECT_EQ(DosUnlockRegion(a, 10, 20), 0);
  // The region is gone after the first unlock, so a second one finds nothing to match.
  EXPECT_EQ(DosUnlockRegion(a, 10, 20), 33);
  DosSeekFile(b, 12, 0, nullptr);
  EXPECT_EQ(DosWriteFile(b, "z", 1, &n), 0);
  // The whole-file lock of the file layer: offset 0, length 0xFFFFFFFF.
  DosUnlockRegion(b, 30, 5);
  // Possible because b's region 30..34 has just been released; another handle's lock inside the
  // range would refuse it.
  EXPECT_EQ(DosLockRegion(a, 0, 0xFFFFFFFF), 0);
  EXPECT_EQ(DosLockRegion(b, 0, 0xFFFFFFFF), 33);
  DosCloseFile(a);  // closing drops its locks
  EXPECT_EQ(DosLockRegion(b, 0, 0xFFFFFFFF), 0);
  DosCloseFile(b);
}

TEST(DosFiles, DuplicateSharesPositionAndOpenFile) {
  TestDir t;
  t.Write("D.TXT", "abcdef");
  WORD h = 0, d = 0;
  ASSERT_EQ(Open(t.Dos("D.TXT"), DOS_ACCESS_READ | DOS_SHARE_DENY_WRITE, &h), 0);
  ASSERT_EQ(DosDuplicateHandle(h, &d), 0);
  EXPECT_NE(d, h);
  char c;
  DWORD n = 0;
  DosReadFile(h, &c, 1, &n);
  // h read the a and moved the common position to 1, so the duplicate continues with b.
  DosReadFile(d, &c, 1, &n);
  EXPECT_EQ(c, 'b');
  DosCloseFile(h);
  WORD w = 0;
  EXPECT_EQ(Open(t.Dos("D.TXT"), DOS_ACCESS_WRITE | DOS_SHARE_DENY_NONE, &w), 32);  // the duplicate keeps it open
  DosCloseFile(d);
  EXPECT_EQ(Open(t.Dos("D.TXT"), DOS_ACCESS_WRITE | DOS_SHARE_DENY_NONE, &w), 0);
  DosCloseFile(w);
  // Handle 0 is a standard device and cannot be duplicated here.
  EXPECT_EQ(DosDuplicateHandle(0, &d), 6);
}

TEST(DosFiles, HandleLimitAndHandleCount) {
  TestDir t;
  t.Write("H.TXT", "h");
  std::vector<WORD> open;
  WORD h = 0, e = 0;
  while ((e = Open(t.Dos("H.TXT"), DOS_ACCESS_READ | DOS_SHARE_DENY_NONE, &h)) == 0) open.push_back(h);
  EXPECT_EQ(e, 4);
  EXPECT_EQ(open.size(), 15u);  // 20 handles, 5 of them the standard devices
  EXPECT_EQ(open.front(), 5);
  // The answer is the limit now in force: 30 raises it, 10 and 0 leave it at 30, and 1000 is held
  // to 255.
  EXPECT_EQ(DosSetHandleCount(30), 30);
  EXPECT_EQ(DosSetHandleCount(10), 30);  // never shrinks
  EXPECT_EQ(DosSetHandleCount(0), 30);
  // The open that failed with 4 a moment ago now finds room.
  EXPECT_EQ(Open(t.Dos("H.TXT"), DOS_ACCESS_READ | DOS_SHARE_DENY_NONE, &h), 0);
  open.push_back(h);
  EXPECT_EQ(DosSetHandleCount(1000), 255);
  // The handle table belongs to the process, so handles left open would use up room for tests that
  // run after this one.
  for (WORD x : open) DosCloseFile(x);
}

TEST(DosFiles, RenameAndDeleteErrors) {
  TestDir t;
  t.Write("A.TXT", "a");
  t.Write("B.TXT", "b");
  t.MkDir("SUB");
  t.MkDir("SUB2");
  // The rows build on each other: A.TXT goes into SUB as MOVED.TXT, returns as C.TXT, and SUB then
  // becomes SUBX, the name used from there on. An existing target gives 5 and a target on another
  // drive 17.
  struct Case { std::string from, to; WORD err; } renames[] = {
      {t.Dos("NONE.TXT"), t.Dos("X.TXT"), 2},
      {t.Dos("A.TXT"), t.Dos("B.TXT"), 5},
      {t.Dos("A.TXT"), t.Dos("NODIR\\A.TXT"), 3},
      {t.Dos("A.TXT"), "Z:\\tmp\\A.TXT", 17},
      {t.Dos("A.TXT"), t.Dos("SUB\\MOVED.TXT"), 0},   // across folders of one drive
      {t.Dos("SUB\\MOVED.TXT"), t.Dos("C.TXT"), 0},
      {t.Dos("SUB"), t.Dos("SUBX"), 0},               // folders are renamed in place
      {t.Dos("SUB2"), t.Dos("SUBX\\SUB2"), 5},        // but not moved
  };
  for (const auto& c : renames)
    EXPECT_EQ(DosRenameFile(c.from.c_str(), c.to.c_str()), c.err) << c.from << " -> " << c.to;
  EXPECT_EQ(t.Read("C.TXT"), "a");
  WORD h = 0;
  ASSERT_EQ(Open(t.Dos("B.TXT"), DOS_ACCESS_READ | DOS_SHARE_DENY_NONE, &h), 0);
  EXPECT_EQ(DosRenameFile(t.Dos("B.TXT").c_str(), t.Dos("D.TXT").c_str()), 5);  // open
  // C.TXT appears twice: the first delete succeeds, the second finds nothing and gives 2. B.TXT is
  // refused because h is still open, SUBX because it is a folder.
  struct Del { std::string path; WORD err; } deletes[] = {
      {t.Dos("NONE.TXT"), 2}, {t.Dos("NODIR\\X"), 3}, {t.Dos("SUBX"), 5}, {t.Dos("B.TXT"), 5},
      {"Q:\\X", 15}, {t.Dos("C.TXT"), 0}, {t.Dos("C.TXT"), 2},
  };
  for (const auto& d : deletes) EXPECT_EQ(DosDeleteFile(d.path.c_str()), d.err) << d.path;
  DosCloseFile(h);
  EXPECT_EQ(DosDeleteFile(t.Dos("B.TXT").c_str()), 0);
}

TEST(DosFiles, AttributesAndReadOnly) {
  TestDir t;
  t.Write("F.TXT", "f");
  t.MkDir("DIR");
  WORD a = 0;
  ASSERT_EQ(DosGetFileAttributes(t.Dos("F.TXT").c_str(), &a), 0);
  // The file was written from the host side, with no attributes set through DOS, and reads as
  // archive.
  EXPECT_EQ(a, DOS_ATTR_ARCHIVE);
  ASSERT_EQ(DosGetFileAttributes(t.Dos("DIR").c_str(), &a), 0);
  EXPECT_EQ(a, DOS_ATTR_DIRECTORY);
  EXPECT_EQ(DosGetFileAttributes(t.Dos("NONE").c_str(), &a), 2);
  ASSERT_EQ(DosSetFileAttributes(t.Dos("F.TXT").c_str(), DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM), 0);
  ASSERT_EQ(DosGetFileAttributes(t.Dos("F.TXT").c_str(), &a), 0);
  // Setting replaces the whole attribute set: the archive bit was not among those given and is
  // gone.
  EXPECT_EQ(a, DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
  EXPECT_EQ(DosSetFileAttributes(t.Dos("F.TXT").c_str(), DOS_ATTR_DIRECTORY), 5);
  WORD h = 0;
  // Read-only refuses opening for writing, creating over the file and deleting it, each with 5;
  // opening for reading still works.
  EXPECT_EQ(Open(t.Dos("F.TXT"), DOS_ACCESS_READWRITE, &h), 5);
  EXPECT_EQ(DosCreateFile(t.Dos("F.TXT").c_str(), 0, &h), 5);
  EXPECT_EQ(DosDeleteFile(t.Dos("F.TXT").c_str()), 5);
  ASSERT_EQ(Open(t.Dos("F.TXT"), DOS_ACCESS_READ, &h), 0);
  DosCloseFile(h);
  ASSERT_EQ(DosSetFileAttributes(t.Dos("F.TXT").c_str(), 0), 0);
  ASSERT_EQ(DosGetFileAttributes(t.Dos("F.TXT").c_str(), &a), 0);
  // An attribute set of 0 is remembered as such and does not turn back into the archive default.
  EXPECT_EQ(a, 0);
  // Writing sets the archive bit again.
  ASSERT_EQ(Open(t.Dos("F.TXT"), DOS_ACCESS_WRITE, &h), 0);
  DWORD n = 0;
  DosWriteFile(h, "g", 1, &n);
  DosCloseFile(h);
  ASSERT_EQ(DosGetFileAttributes(t.Dos("F.TXT").c_str(), &a), 0);
  EXPECT_EQ(a, DOS_ATTR_ARCHIVE);
  // Created with attributes.
  ASSERT_EQ(DosCreateFile(t.Dos("RO.TXT").c_str(), DOS_ATTR_READONLY | DOS_ATTR_HIDDEN, &h), 0);
  EXPECT_EQ(DosWriteFile(h, "ok", 2, &n), 0);  // the creating handle may still write
  DosCloseFile(h);
  ASSERT_EQ(DosGetFileAttributes(t.Dos("RO.TXT").c_str(), &a), 0);
  // The archive bit joins the two attributes given at creation.
  EXPECT_EQ(a, DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE);
}

TEST(DosFiles, FileTimesPackedAndFromTheTestClock) {
  TestDir t;
  WinLayerDateTime when{1994, 6, 30, 0, 14, 25, 37, 50};
  // Pins the clock so the file's stamp can be predicted; WinLayerTestRealClock below has to undo
  // it, or later tests in this process would run on the pinned time.
  WinLayerTestSetLocalTime(&when, 0);
  WORD h = 0;
  ASSERT_EQ(DosCreateFile(t.Dos("T.TXT").c_str(), 0, &h), 0);
  DWORD n = 0;
  DosWriteFile(h, "t", 1, &n);
  DosCloseFile(h);
  // The date holds years since 1980 from bit 9 up, the month from bit 5 and the day below: 1994 is
  // stored as 14.
  const WORD packedDate = (14 << 9) | (6 << 5) | 30;
  // Seconds are stored in units of two, so 37 becomes 18 and reads back as 36.
  const WORD packedTime = (14 << 11) | (25 << 5) | (37 / 2);
  EXPECT_EQ(DosPackDate(&when), packedDate);
  EXPECT_EQ(DosPackTime(&when), packedTime);
  ASSERT_EQ(DosOpenFile(t.Dos("T.TXT").c_str(), DOS_ACCESS_READWRITE, &h), 0);
  WORD tm = 0, dt = 0;
  ASSERT_EQ(DosGetFileTime(h, &tm, &dt), 0);
  EXPECT_EQ(dt, packedDate);
  EXPECT_EQ(tm, packedTime);
  // A time set through 57h survives a later write and the close.
  const WORD setDate = (10 << 9) | (1 << 5) | 2, setTime = (8 << 11) | (30 << 5);
  // The file is written before its time is set and closed afterwards, so closing a written file
  // must not put a new stamp over the one that was set.
  DosWriteFile(h, "u", 1, &n);
  ASSERT_EQ(DosSetFileTime(h, setTime, setDate), 0);
  DosCloseFile(h);
  ASSERT_EQ(DosOpenFile(t.Dos("T.TXT").c_str(), DOS_ACCESS_READ, &h), 0);
  DosGetFileTime(h, &tm, &dt);
  EXPECT_EQ(dt, setDate);
  EXPECT_EQ(tm, setTime);
  DosCloseFile(h);
  WinLayerDateTime old{1975, 1, 1, 0, 0, 0, 0, 0};
  // The packed date cannot express years before 1980; 1975 gives year field 0, January 1, which is
  // 33.
  EXPECT_EQ(DosPackDate(&old), (1 << 5) | 1);
  WinLayerTestRealClock();
  EXPECT_EQ(DosGetFileTime(1, &tm, &dt), 6);
}

TEST(DosFiles, HostDevicesAreNotOpened) {
  WORD h = 0;
  // The host device exists under Z:, the host's root, so the answer is 5 for refused and not 2 for
  // missing.
  EXPECT_EQ(DosOpenFile("Z:\\DEV\\NULL", DOS_ACCESS_READ, &h), 5);
}

TEST(DosFiles, DenyAllHoldsUnderRacingProcesses) {
  // Processes racing to open one file deny-all: never two holders at once.
  // Each holder proves it is alone by creating a host marker file exclusively.
  TestDir t;
  t.Write("RACE.DAT", "r");
  std::string path = t.Dos("RACE.DAT");
  std::string marker = t.Host("holder");
  std::vector<pid_t> kids;
  for (int k = 0; k < 4; ++k) {
    pid_t pid = fork();
    if (pid == 0) {
      int held = 0;
      for (int i = 0; i < 300; ++i) {
        WORD h = 0;
        // Losing the race is normal; the child just goes on to its next try.
        if (DosOpenFile(path.c_str(), DOS_ACCESS_READWRITE | DOS_SHARE_DENY_ALL, &h) != 0) continue;
        // O_EXCL makes the host create the marker or fail in one step, so two holders at the same
        // time cannot both succeed.
        int fd = open(marker.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0) _exit(1);  // somebody else holds it too
        close(fd);
        ++held;
        // The marker must go before the file is released. In the other order the next holder could
        // still find it and report an overlap that never happened.
        unlink(marker.c_str());
        DosCloseFile(h);
      }
      // 2 means this child never got the file. The parent does not count that as an overlap.
      _exit(held > 0 ? 0 : 2);
    }
    // The children are all started before the first wait, so that they compete with each other.
    kids.push_back(pid);
  }
  int overlaps = 0;
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit code 1 is a marker collision; a child that did not exit normally counts as a failure
    // too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 1) ++overlaps;
  }
  EXPECT_EQ(overlaps, 0);
}
