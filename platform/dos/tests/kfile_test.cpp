/*
 * Covers the Windows file functions on top of the DOS layer: OpenFile with its styles, the _l and
 * _h read and write routines, temporary names and drive types. These functions report failure by
 * HFILE_ERROR, and OpenFile puts the DOS error number into the OFSTRUCT. Files made through one
 * layer are checked through the other or on the host.
 */
#include "testutil.h"

#include <climits>
#include <cstring>

using dostest::TestDir;

namespace {
std::string Upper(std::string s) {
  for (auto& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
}  // namespace

TEST(DosKernelFiles, OpenFileExistAndParse) {
  TestDir t;
  t.Write("Here.txt", "here");
  // The ret value 5 just means some handle; the loop compares exactly for 0 alone. OF_PARSE
  // answers 0 without needing the file and still yields the full path, with sub\.. folded away and
  // longfilename.text cut to LONGFILE.TEX.
  struct Case { std::string name; UINT style; HFILE ret; WORD err; std::string path; } cases[] = {
      {t.Dos("here.txt"), OF_EXIST, 5, 0, Upper(t.Dos("HERE.TXT"))},
      {t.Dos("none.txt"), OF_EXIST, HFILE_ERROR, 2, ""},
      {t.Dos("NODIR\\X.TXT"), OF_EXIST, HFILE_ERROR, 3, ""},
      {"Q:\\X.TXT", OF_EXIST, HFILE_ERROR, 15, ""},
      {t.Dos("none.txt"), OF_PARSE, 0, 0, Upper(t.Dos("NONE.TXT"))},
      {t.Dos("sub\\..\\longfilename.text"), OF_PARSE, 0, 0, Upper(t.Dos("LONGFILE.TEX"))},
  };
  for (const auto& c : cases) {
    OFSTRUCT of;
    // Filled with 0xEE so that a field OpenFile leaves unset cannot look right by chance; size,
    // disk flag and error are expected on failure too.
    memset(&of, 0xEE, sizeof of);
    HFILE h = OpenFile(c.name.c_str(), &of, c.style);
    EXPECT_EQ(h == HFILE_ERROR, c.ret == HFILE_ERROR) << c.name;
    if (c.ret == 0) {
      EXPECT_EQ(h, 0) << c.name;
    }
    EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
    EXPECT_EQ(of.fFixedDisk, 1);
    EXPECT_EQ(of.nErrCode, c.err) << c.name;
    if (!c.path.empty()) {
      EXPECT_STREQ(of.szPathName, c.path.c_str()) << c.name;
    }
  }
  // OF_EXIST closed the file again: an exclusive open works.
  WORD h = 0;
  ASSERT_EQ(DosOpenFile(t.Dos("HERE.TXT").c_str(), DOS_ACCESS_READWRITE | DOS_SHARE_DENY_ALL, &h), 0);
  // With the file held exclusively, OF_EXIST reports the sharing violation.
  OFSTRUCT of{};
  EXPECT_EQ(OpenFile(t.Dos("HERE.TXT").c_str(), &of, OF_EXIST | OF_SHARE_DENY_NONE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 32);
  DosCloseFile(h);
}

TEST(DosKernelFiles, OpenFileCreateReadReopenDelete) {
  TestDir t;
  OFSTRUCT of{};
  HFILE h = OpenFile(t.Dos("new.dat").c_str(), &of, OF_CREATE | OF_WRITE | OF_SHARE_DENY_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "12345", 5), 5u);
  char buf[8];
  // _lread returns an unsigned count, so its failure value is HFILE_ERROR converted to UINT.
  EXPECT_EQ(_lread(h, buf, 1), static_cast<UINT>(HFILE_ERROR));  // opened for writing only
  OFSTRUCT other{};
  // The creating handle is still open and denies writing, so this read-write open gets 32.
  EXPECT_EQ(OpenFile(t.Dos("NEW.DAT").c_str(), &other, OF_READWRITE | OF_SHARE_DENY_NONE), HFILE_ERROR);
  EXPECT_EQ(other.nErrCode, 32);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(_lclose(h), HFILE_ERROR);
  // No name is passed: OF_REOPEN takes the path that the creating call stored in of, so the same
  // struct must be used.
  HFILE r = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
  ASSERT_NE(r, HFILE_ERROR);
  EXPECT_EQ(_lread(r, buf, sizeof buf), 5u);
  EXPECT_EQ(_lclose(r), 0);
  // Deleting gives 1 for success, since there is no open handle to return.
  EXPECT_EQ(OpenFile(t.Dos("NEW.DAT").c_str(), &of, OF_DELETE), 1);
  EXPECT_FALSE(t.Exists("new.dat"));
  EXPECT_EQ(OpenFile(t.Dos("NEW.DAT").c_str(), &of, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2);
  EXPECT_EQ(OpenFile(t.Dos("NEW.DAT").c_str(), &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2);
}

// The same name is placed in the current folder, then the Windows folder, then the program's
// folder, and each new copy must win over those before it. That proves the search order from its
// last place to its first: program, Windows, current.
TEST(DosKernelFiles, OpenFileSearchOrder) {
  TestDir t;
  char win[4096];
  ASSERT_GT(DosWindowsDirectoryHost(win, sizeof win), 0u);
  char prog[PATH_MAX];
  // readlink adds no terminating zero, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", prog, sizeof prog - 1);
  ASSERT_GT(n, 0);
  prog[n] = 0;
  std::string progDir(prog);
  progDir.resize(progDir.rfind('/'));
  // A non-empty WINLAYER_PROGRAM_DIR replaces the executable's own folder here, so the test puts
  // its file where the variable points.
  if (const char* p = getenv("WINLAYER_PROGRAM_DIR"); p && *p) progDir = p;
  char name[16];
  // S and seven hex digits of the process id fill the 8 characters of a DOS name, and the id keeps
  // two simultaneous runs from using the same files outside the test folder.
  snprintf(name, sizeof name, "S%07X.INI", static_cast<unsigned>(getpid()) & 0xFFFFFFF);
  std::string inWin = std::string(win) + "/" + name;
  std::string inProg = progDir + "/" + name;
  ASSERT_EQ(DosChangeDirectory(t.dos.c_str()), 0);
  t.Write(name, "cur");
  OFSTRUCT of{};
  ASSERT_NE(OpenFile(name, &of, OF_EXIST | OF_SEARCH), HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, (Upper(t.dos) + "\\" + name).c_str());  // only in the current folder
  std::ofstream(inWin) << "win";
  ASSERT_NE(OpenFile(name, &of, OF_EXIST | OF_SEARCH), HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, (std::string("W:\\") + name).c_str());
  std::ofstream(inProg) << "prog";
  ASSERT_NE(OpenFile(name, &of, OF_EXIST | OF_SEARCH), HFILE_ERROR);
  char progDos[DOS_MAX_PATH];
  ASSERT_EQ(DosPathFromHost(inProg.c_str(), progDos, sizeof progDos), 0);
  EXPECT_STREQ(of.szPathName, progDos);
  // Without OF_SEARCH the bare name is the current folder's.
  ASSERT_NE(OpenFile(name, &of, OF_EXIST), HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, (Upper(t.dos) + "\\" + name).c_str());
  // These two copies lie outside the TestDir, so the test removes them itself.
  unlink(inWin.c_str());
  unlink(inProg.c_str());
  EXPECT_EQ(OpenFile("NOSUCH.INI", &of, OF_EXIST | OF_SEARCH), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2);
  // The current folder belongs to the whole process; later tests should not start inside this
  // test's folder.
  DosChangeDirectory("C:\\");
}

TEST(DosKernelFiles, LowLevelRoutines) {
  TestDir t;
  HFILE h = _lcreat(t.Dos("L.BIN").c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "abcdefgh", 8), 8u);
  EXPECT_EQ(_llseek(h, 0, 1), 8);
  EXPECT_EQ(_llseek(h, -2, 2), 6);
  EXPECT_EQ(_llseek(h, 3, 0), 3);
  EXPECT_EQ(_lwrite(h, "", 0), 0u);  // truncates at 3
  EXPECT_EQ(_llseek(h, 0, 2), 3);
  // From 3, a move of -4 would land at -1, so it fails; the position stays at 3 for the large
  // write below.
  EXPECT_EQ(_llseek(h, -4, 1), HFILE_ERROR);
  EXPECT_EQ(_llseek(h, 0, 7), HFILE_ERROR);
  std::string big(100000, 'z');
  // 100000 bytes are more than a 16-bit count can hold. Written at 3, they make the file 100003
  // bytes long.
  EXPECT_EQ(_hwrite(h, big.data(), static_cast<LONG>(big.size())), 100000);
  EXPECT_EQ(_lclose(h), 0);
  h = _lopen(t.Dos("l.bin").c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  std::string back(100003, '\0');
  // More is asked for than the file holds; the read stops at its end, which is exactly what the
  // buffer has room for.
  EXPECT_EQ(_hread(h, back.data(), 200000), 100003);
  EXPECT_EQ(back.substr(0, 3), "abc");
  EXPECT_EQ(_lread(h, back.data(), 10), 0u);
  EXPECT_EQ(_hread(h, back.data(), -1), -1);
  EXPECT_EQ(_lwrite(h, "x", 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(_lopen(t.Dos("none").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lread(-5, back.data(), 1), static_cast<UINT>(HFILE_ERROR));
  // 70000 does not fit in a 16-bit handle; cut down it would be 4464, so it must be refused as it
  // stands.
  EXPECT_EQ(_lclose(70000), HFILE_ERROR);
  h = _lcreat(t.Dos("RO.TXT").c_str(), 1);
  ASSERT_NE(h, HFILE_ERROR);
  _lclose(h);
  EXPECT_EQ(_lopen(t.Dos("RO.TXT").c_str(), OF_WRITE), HFILE_ERROR);
  // _lcreat takes a choice from 0 to 3, not DOS attribute bits: 3 means system, not read-only plus
  // hidden.
  struct Attr { int given; WORD dos; } attrs[] = {
      {0, DOS_ATTR_ARCHIVE}, {1, DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE},
      {2, DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE}, {3, DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE}};
  for (const auto& a : attrs) {
    std::string p = t.Dos("ATTR" + std::to_string(a.given) + ".TXT");
    h = _lcreat(p.c_str(), a.given);
    ASSERT_NE(h, HFILE_ERROR);
    _lclose(h);
    WORD got = 0;
    ASSERT_EQ(DosGetFileAttributes(p.c_str(), &got), 0);
    EXPECT_EQ(got, a.dos) << a.given;
  }
}

TEST(DosKernelFiles, TempFilesAndDrives) {
  char a[144], b[144];
  // Number 0 asks for a free one and creates the file to reserve it, so the second call with the
  // same prefix, whatever its case, must get another number.
  UINT na = GetTempFileName(0, "dbf", 0, a);
  UINT nb = GetTempFileName(0, "DBF", 0, b);
  ASSERT_NE(na, 0u);
  ASSERT_NE(nb, 0u);
  EXPECT_NE(na, nb);
  char want[32];
  snprintf(want, sizeof want, "W:\\TEMP\\~DBF%04X.TMP", na);
  EXPECT_STREQ(a, want);
  EXPECT_STRNE(a, b);
  char host[4096];
  DosWindowsDirectoryHost(host, sizeof host);
  struct stat st{};
  std::string ha = std::string(host) + "/TEMP/" + (a + 8);
  ASSERT_EQ(stat(ha.c_str(), &st), 0);  // created, empty
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(DosDeleteFile(a), 0);
  EXPECT_EQ(DosDeleteFile(b), 0);
  EXPECT_EQ(GetTempFileName(0, "tls", 0x1A2B, a), 0x1A2Bu);
  EXPECT_STREQ(a, "W:\\TEMP\\~TLS1A2B.TMP");
  WORD attr = 0;
  EXPECT_EQ(DosGetFileAttributes(a, &attr), 2);  // a given number creates nothing
  // TF_FORCEDRIVE with a drive letter puts the name in that drive's root instead of W:\TEMP; a
  // one-letter prefix gives a shorter name.
  EXPECT_EQ(GetTempFileName(TF_FORCEDRIVE | 'C', "A", 0xBEEF, a), 0xBEEFu);
  EXPECT_STREQ(a, "C:\\~ABEEF.TMP");
  EXPECT_EQ(GetTempDrive(0), 'W');
  // Drives count from A = 0 here: 2 is C:, 22 is W: and 25 is Z:. A: is not mapped and 26 lies
  // past Z:, so both give 0.
  EXPECT_EQ(GetDriveType(2), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType(22), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType(25), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType(0), 0u);
  EXPECT_EQ(GetDriveType(26), 0u);
}
