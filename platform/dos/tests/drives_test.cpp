// DRIVES.INI is read once per process, so this executable holds one test.
#include "testutil.h"

TEST(DosDrives, SettingsFileMapsAndRemapsDrives) {
  std::string home = dostest::Home();
  std::string cfg = home + "/.config/vlxw";
  mkdir((home + "/.config").c_str(), 0755);
  mkdir(cfg.c_str(), 0755);
  mkdir((home + "/dataD").c_str(), 0755);
  std::ofstream(cfg + "/drives.ini") << "; test mappings\n[Other]\nE=/etc\n[Drives]\nD=~/dataD\n"
                                     << "z=\nW=/tmp\nQ:=/usr\nR=relative/path\n";
  std::ofstream(home + "/dataD/FILE.TXT") << "d";
  WORD err = 99;
  EXPECT_EQ(DosPathToHostString("D:\\FILE.TXT", &err), home + "/dataD/FILE.TXT");
  EXPECT_EQ(DosPathToHostString("Q:\\BIN", &err), "/usr/bin");
  EXPECT_EQ(DosPathToHostString("Z:\\ETC", &err), "");   // Z: unmapped by the file
  EXPECT_EQ(err, 15);
  EXPECT_EQ(DosPathToHostString("E:\\", &err), "");      // outside [Drives]
  EXPECT_EQ(err, 15);
  EXPECT_EQ(DosPathToHostString("R:\\", &err), "");      // relative roots are refused
  EXPECT_EQ(err, 15);
  EXPECT_EQ(DosPathToHostString("W:\\WIN.INI", &err), cfg + "/WIN.INI");  // W: cannot move
  char dos[DOS_MAX_PATH];
  EXPECT_EQ(DosPathFromHost("/var", dos, sizeof dos), 3);  // no Z: to fall back on
  EXPECT_EQ(DosPathFromHost((home + "/dataD/FILE.TXT").c_str(), dos, sizeof dos), 0);
  EXPECT_STREQ(dos, "D:\\FILE.TXT");
}
