#include "testutil.h"

#include <cstring>

using dostest::TestDir;

namespace {
std::string Cwd(BYTE drive = 0) {
  char buf[DOS_MAX_CURDIR];
  memset(buf, 'x', sizeof buf);
  WORD e = DosGetCurrentDirectory(drive, buf);
  return e ? "error " + std::to_string(e) : std::string(buf);
}
}  // namespace

TEST(DosDirs, CurrentDriveAndDirectory) {
  TestDir t;
  t.MkDir("SUB");
  t.Write("SUB/IN.TXT", "in");
  EXPECT_EQ(DosGetCurrentDrive(), 2);  // C:
  EXPECT_EQ(Cwd(), "");                // at the root: empty text
  ASSERT_EQ(DosChangeDirectory(t.Dos("sub").c_str()), 0);
  std::string name = t.dos.substr(3);
  EXPECT_EQ(Cwd(), name + "\\SUB");
  EXPECT_EQ(Cwd(3), name + "\\SUB");
  WORD h = 0;
  ASSERT_EQ(DosOpenFile("IN.TXT", DOS_ACCESS_READ, &h), 0);  // relative to it
  DosCloseFile(h);
  ASSERT_EQ(DosOpenFile("..\\SUB\\IN.TXT", DOS_ACCESS_READ, &h), 0);
  DosCloseFile(h);
  ASSERT_EQ(DosOpenFile("c:in.txt", DOS_ACCESS_READ, &h), 0);  // drive with a relative path
  DosCloseFile(h);
  ASSERT_EQ(DosChangeDirectory(".."), 0);
  EXPECT_EQ(Cwd(), name);
  EXPECT_EQ(DosChangeDirectory("NOPE"), 3);
  EXPECT_EQ(DosChangeDirectory(t.Dos("SUB\\IN.TXT").c_str()), 3);
  EXPECT_EQ(DosChangeDirectory("Q:\\"), 15);
  EXPECT_EQ(DosChangeDirectory("..\\.."), 3);
  // A chdir on another drive changes that drive's directory only.
  ASSERT_EQ(DosChangeDirectory("Z:\\tmp"), 0);
  EXPECT_EQ(DosGetCurrentDrive(), 2);
  EXPECT_EQ(Cwd(26), "TMP");
  EXPECT_EQ(Cwd(17), "error 15");
  EXPECT_EQ(DosSetCurrentDrive(25), 26);
  EXPECT_EQ(DosGetCurrentDrive(), 25);
  EXPECT_EQ(Cwd(), "TMP");
  EXPECT_EQ(DosSetCurrentDrive(16), 26);  // Q: is not mapped: nothing changes
  EXPECT_EQ(DosGetCurrentDrive(), 25);
  DosSetCurrentDrive(2);
  ASSERT_EQ(DosChangeDirectory("C:\\"), 0);
  EXPECT_EQ(Cwd(), "");
}

TEST(DosDirs, CurrentDirectoryStaysWithin64Bytes) {
  TestDir t;
  std::string rel;
  std::string dos = t.dos;
  // Folders of 8 letters: the directory text passes 63 characters on the 7th.
  for (int i = 0; i < 7; ++i) {
    rel += (rel.empty() ? "" : "/") + std::string("ABCDEFG") + char('0' + i);
    t.MkDir(rel);
  }
  std::string deep = t.dos;
  for (int i = 0; i < 6; ++i) deep += "\\ABCDEFG" + std::string(1, char('0' + i));
  ASSERT_EQ(DosChangeDirectory(deep.c_str()), 0);
  EXPECT_EQ(Cwd().size(), 62u);
  EXPECT_EQ(DosChangeDirectory("ABCDEFG6"), 3);
  DosChangeDirectory("C:\\");
}

TEST(DosDirs, MakeAndRemoveDirectories) {
  TestDir t;
  t.Write("FILE.TXT", "f");
  struct Case { int op; std::string path; WORD err; } cases[] = {
      // op 0 mkdir, 1 rmdir
      {0, t.Dos("NEW"), 0},
      {0, t.Dos("NEW"), 5},
      {0, t.Dos("FILE.TXT"), 5},
      {0, t.Dos("NODIR\\X"), 3},
      {0, "Q:\\X", 15},
      {0, t.Dos("NEW\\INNER"), 0},
      {1, t.Dos("NEW"), 5},        // not empty
      {1, t.Dos("NEW\\INNER"), 0},
      {1, t.Dos("NEW\\INNER"), 3},
      {1, t.Dos("FILE.TXT"), 3},
      {1, "C:\\", 5},
  };
  for (const auto& c : cases) {
    WORD e = c.op == 0 ? DosMakeDirectory(c.path.c_str()) : DosRemoveDirectory(c.path.c_str());
    EXPECT_EQ(e, c.err) << c.op << " " << c.path;
  }
  ASSERT_EQ(DosChangeDirectory(t.Dos("NEW").c_str()), 0);
  EXPECT_EQ(DosRemoveDirectory(t.Dos("NEW").c_str()), 16);
  DosChangeDirectory("C:\\");
  EXPECT_EQ(DosRemoveDirectory(t.Dos("NEW").c_str()), 0);
}

TEST(DosDirs, DiskFreeSpaceAndIoctl) {
  DosDiskFree f{};
  WORD spc = DosGetDiskFreeSpace(3, &f);
  EXPECT_EQ(spc, f.sectorsPerCluster);
  EXPECT_GE(spc, 1);
  EXPECT_LE(spc, 64);
  EXPECT_EQ(spc & (spc - 1), 0);
  EXPECT_EQ(f.bytesPerSector, 512);
  EXPECT_GT(f.totalClusters, 0);
  EXPECT_LE(f.freeClusters, f.totalClusters);
  EXPECT_EQ(DosGetDiskFreeSpace(0, &f), spc);  // the current drive is C:
  EXPECT_EQ(DosGetDiskFreeSpace(17, &f), 0xFFFF);
  EXPECT_EQ(f.sectorsPerCluster, 0xFFFF);
  EXPECT_EQ(DosGetDiskFreeSpace(1, &f), 0xFFFF);  // A: is unmapped
  WORD fixed = 9;
  EXPECT_EQ(DosIoctlIsRemovable(3, &fixed), 0);
  EXPECT_EQ(fixed, 1);
  EXPECT_EQ(DosIoctlIsRemovable(0, &fixed), 0);
  EXPECT_EQ(DosIoctlIsRemovable(1, &fixed), 15);
  BYTE letter = 9;
  EXPECT_EQ(DosIoctlGetLogicalDriveMap(3, &letter), 0);
  EXPECT_EQ(letter, 0);
  EXPECT_EQ(DosIoctlGetLogicalDriveMap(2, &letter), 15);
  DosDiskReset();
  EXPECT_EQ(BiosGetEquipmentList() & 0xC1, 0);  // no diskette drives
}

TEST(DosDirs, DateTimeAndVersion) {
  WinLayerDateTime when{1994, 12, 31, 0, 23, 59, 58, 40};
  WinLayerTestSetLocalTime(&when, 2000);
  WORD y; BYTE mo, d, wd, h, mi, s, hs;
  DosGetDate(&y, &mo, &d, &wd);
  EXPECT_EQ(y, 1994); EXPECT_EQ(mo, 12); EXPECT_EQ(d, 31); EXPECT_EQ(wd, 6);  // a Saturday
  DosGetTime(&h, &mi, &s, &hs);  // stepped by 2 s: into the new year
  EXPECT_EQ(h, 0); EXPECT_EQ(mi, 0); EXPECT_EQ(s, 0);
  EXPECT_EQ(hs, 38);  // 0.40 s falls in timer tick 7, which starts at 0.3845 s
  WinLayerTestRealClock();
}

TEST(DosDirs, TimeMovesInTimerTicks) {
  // A clock stepping 10 ms: the hundredths change only every 5 or 6 reads.
  WinLayerDateTime when{1994, 1, 3, 1, 10, 0, 0, 0};
  WinLayerTestSetLocalTime(&when, 10);
  BYTE h, mi, s, hs, last = 255;
  int changes = 0;
  for (int i = 0; i < 110; ++i) {  // 1.1 s
    DosGetTime(&h, &mi, &s, &hs);
    if (hs != last) ++changes;
    last = hs;
  }
  EXPECT_EQ(changes, 21);  // ticks 0..20 of the 18.2 per second
  // A stepping clock of 55 ms changes the hundredths on every read.
  WinLayerTestSetLocalTime(&when, 55);
  last = 255;
  changes = 0;
  for (int i = 0; i < 50; ++i) {
    DosGetTime(&h, &mi, &s, &hs);
    if (hs != last) ++changes;
    last = hs;
  }
  EXPECT_EQ(changes, 50);
  WinLayerTestRealClock();
  EXPECT_EQ(DosGetVersion() & 0xFF, 6);
  EXPECT_EQ(DosGetVersion() >> 8, 20);
}

// A replacement puts the new file under the old name in one step and keeps
// DOS's refusals; a second name is the same file until one is replaced.
TEST(DosDirs, ReplaceAndSecondNames) {
  TestDir t;
  t.Write("OLD.TXT", "old");
  t.Write("NEW.TXT", "new");
  t.MkDir("SUB");
  struct Case {
    const char* from;
    const char* to;
    WORD want;
  } const refused[] = {
      {"NONE.TXT", "OLD.TXT", 2}, {"NEW.TXT", "SUB", 5}, {"SUB", "OLD.TXT", 5},
  };
  for (const Case& c : refused)
    EXPECT_EQ(DosReplaceFile(t.Dos(c.from).c_str(), t.Dos(c.to).c_str()), c.want) << c.from << " -> " << c.to;
  // An open target is refused, like a delete of it.
  WORD h = 0;
  ASSERT_EQ(DosOpenFile(t.Dos("OLD.TXT").c_str(), DOS_ACCESS_READ, &h), 0);
  EXPECT_EQ(DosReplaceFile(t.Dos("NEW.TXT").c_str(), t.Dos("OLD.TXT").c_str()), 5);
  DosCloseFile(h);
  ASSERT_EQ(DosLinkFile(t.Dos("OLD.TXT").c_str(), t.Dos("KEPT.TXT").c_str()), 0);
  EXPECT_EQ(DosLinkFile(t.Dos("OLD.TXT").c_str(), t.Dos("KEPT.TXT").c_str()), 5) << "the name is taken";
  EXPECT_EQ(DosLinkFile(t.Dos("NONE.TXT").c_str(), t.Dos("K2.TXT").c_str()), 2);
  ASSERT_EQ(DosReplaceFile(t.Dos("NEW.TXT").c_str(), t.Dos("old.txt").c_str()), 0);
  EXPECT_EQ(t.Read("OLD.TXT"), "new");
  EXPECT_EQ(t.Read("KEPT.TXT"), "old");
  EXPECT_FALSE(t.Exists("NEW.TXT"));
  // Onto a missing name it is a plain rename.
  ASSERT_EQ(DosReplaceFile(t.Dos("KEPT.TXT").c_str(), t.Dos("FRESH.TXT").c_str()), 0);
  EXPECT_EQ(t.Read("FRESH.TXT"), "old");
}
