/*
 * Checks the translation between DOS paths and host paths in both directions: matching without
 * case, aliases for long names, drive roots and the errors for paths that cannot be mapped. ToHost
 * and FromHost wrap the two calls and pass the error back through a pointer. The last test makes
 * sure cached folder listings do not hide later changes.
 */
#include "testutil.h"

#include <cstring>

using dostest::TestDir;

namespace {
std::string ToHost(const std::string& dos, WORD* err) { return DosPathToHostString(dos.c_str(), err); }
std::string FromHost(const std::string& host, WORD* err) {
  char buf[DOS_MAX_PATH];
  *err = DosPathFromHost(host.c_str(), buf, sizeof buf);
  // An empty string stands for failure; the reason is in *err.
  return *err ? std::string() : std::string(buf);
}
std::string AsciiUpper(std::string s) {
  for (auto& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
}  // namespace

TEST(DosPaths, NamesMatchWithoutCaseAndAliasesOpenLongNames) {
  TestDir t;
  t.Write("report.wk4", "r");
  t.Write("Quarterly Report 1994.wk4", "q1");
  t.Write("Quarterly Summary.wk4", "q2");
  t.Write(".profile", "p");
  t.Write("a+b.txt", "ab");
  t.Write("archive.tar.gz", "tgz");
  t.Write("A.TXT", "upper");
  t.Write("a.txt", "lower");
  t.Write("caf\xC3\xA9.txt", "cafe");
  t.Write("\xE4\xB8\xAD.txt", "cjk");
  t.MkDir("Sub Folder");
  t.Write("Sub Folder/x.dat", "x");
  // An alias takes up to six usable characters of the name, upper-cased, then ~ and a number given
  // in sorted order, so the Report file gets ~1 and the Summary file ~2. Characters DOS does not
  // allow, like + and the space, drop out; one that Windows-1252 lacks becomes _. The text after
  // the last dot is the extension, hence ARCHIV~1.GZ.
  struct Case { const char* dos; const char* host; } cases[] = {
      {"REPORT.WK4", "report.wk4"},
      {"Report.Wk4", "report.wk4"},
      {"QUARTE~1.WK4", "Quarterly Report 1994.wk4"},
      {"quarte~2.wk4", "Quarterly Summary.wk4"},
      {"PROFIL~1", ".profile"},
      {"AB~1.TXT", "a+b.txt"},
      {"ARCHIV~1.GZ", "archive.tar.gz"},
      {"A.TXT", "A.TXT"},           // the first of two names equal without case keeps it
      {"A~1.TXT", "a.txt"},
      {"CAF\xC9.TXT", "caf\xC3\xA9.txt"},  // Windows-1252 E acute, upper-cased
      {"_~1.TXT", "\xE4\xB8\xAD.txt"},
      {"SUBFOL~1\\X.DAT", "Sub Folder/x.dat"},
  };
  for (const auto& c : cases) {
    WORD err = 99;
    EXPECT_EQ(ToHost(t.Dos(c.dos), &err), t.Host(c.host)) << c.dos;
    EXPECT_EQ(err, 0) << c.dos;
  }
  // And back: a host name gives its DOS name or alias.
  for (const auto& c : cases) {
    WORD err = 99;
    // The DOS side is upper-cased because the way back yields upper case, even for names written
    // in mixed case.
    EXPECT_EQ(FromHost(t.Host(c.host), &err), AsciiUpper(t.Dos(c.dos))) << c.host;
  }
}

TEST(DosPaths, DotDotStaysInsideTheDrive) {
  TestDir t;
  t.MkDir("SUB");
  t.Write("SUB/F.TXT", "f");
  // Climbing above a drive's root is error 3, never a way to the host folder above it. The test
  // folder lies directly under C:, so in SUB\..\..\..\X the second .. reaches the root and the
  // third one fails.
  struct Case { std::string dos; WORD err; std::string host; } cases[] = {
      {t.Dos("SUB\\..\\SUB\\F.TXT"), 0, t.Host("SUB/F.TXT")},
      {t.Dos("SUB\\.\\F.TXT"), 0, t.Host("SUB/F.TXT")},
      {"C:\\..", 3, ""},
      {"C:\\..\\..\\etc\\passwd", 3, ""},
      {t.Dos("SUB\\..\\..\\..\\X"), 3, ""},
      {"C:..\\X", 3, ""},
      {"Z:\\..\\etc", 3, ""},
      {"Q:\\X", 15, ""},
      {"1:\\X", 15, ""},
      {t.Dos("NOPE\\F.TXT"), 3, ""},       // a missing folder on the way
      {t.Dos("SUB\\F.TXT\\G"), 3, ""},     // a file used as a folder
      {t.Dos("BAD|NAME"), 3, ""},
      {t.Dos("A.B.C"), 3, ""},
      {t.Dos("WILD*.TXT"), 3, ""},
  };
  for (const auto& c : cases) {
    WORD err = 99;
    std::string h = ToHost(c.dos, &err);
    EXPECT_EQ(err, c.err) << c.dos;
    if (!c.err) {
      EXPECT_EQ(h, c.host) << c.dos;
    }
  }
  WORD err = 99;
  EXPECT_EQ(ToHost("C:\\", &err), dostest::Home());
  EXPECT_EQ(ToHost("Z:\\etc\\..\\tmp", &err), "/tmp");
}

TEST(DosPaths, MissingLastNameIsKeptAsWrittenAndCutTo83) {
  TestDir t;
  WORD err = 99;
  EXPECT_EQ(ToHost(t.Dos("NewFile.Txt"), &err), t.Host("NewFile.Txt"));
  // Cut to eight and three characters: LongerName123 becomes LongerNa and text becomes tex. The
  // case is kept, so a file created this way gets the name as typed.
  EXPECT_EQ(ToHost(t.Dos("LongerName123.text"), &err), t.Host("LongerNa.tex"));
  EXPECT_EQ(ToHost(t.Dos("TRAIL."), &err), t.Host("TRAIL"));
  EXPECT_EQ(err, 0);
  // No folder named sub exists here; as .. takes it out again, that is no error.
  EXPECT_EQ(ToHost(t.dos + "/sub/../New.Txt", &err), t.Host("New.Txt"));  // '/' works as '\'
  EXPECT_EQ(err, 0);
}

TEST(DosPaths, FromHostPicksTheLongestDriveAndFallsBackToZ) {
  TestDir t;
  WORD err = 99;
  EXPECT_EQ(FromHost(dostest::Home(), &err), "C:\\");
  EXPECT_EQ(FromHost(t.host + "/./x/../Brand New Document.txt", &err), "");
  EXPECT_EQ(err, 3);  // a space is no DOS character: a missing name that cannot become one
  EXPECT_EQ(FromHost(t.host + "/new.wk4", &err), AsciiUpper(t.dos) + "\\NEW.WK4");
  EXPECT_EQ(FromHost("/usr", &err), "Z:\\USR");
  EXPECT_EQ(FromHost("/", &err), "Z:\\");
  // This folder lies under both C: (the home folder) and W:; the longer root wins, giving the
  // shorter DOS path.
  EXPECT_EQ(FromHost(dostest::Home() + "/.config/vlxw/WIN.INI", &err), "W:\\WIN.INI");
  // A missing last name can be translated, as new.wk4 shows, but a missing folder before it
  // cannot.
  EXPECT_EQ(FromHost(t.host + "/missing/deeper.txt", &err), "");
  EXPECT_EQ(err, 3);
}

TEST(DosPaths, WindowsDirectoryIsTheConfigFolder) {
  char buf[DOS_MAX_PATH];
  EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "W:\\");
  EXPECT_EQ(GetSystemDirectory(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "W:\\");
  // The answer 3 leaves out the terminating zero, so a buffer of 3 is one byte short and the call
  // reports 4.
  EXPECT_EQ(GetWindowsDirectory(buf, 3), 4u);  // too small: the size needed
  char host[4096];
  ASSERT_GT(DosWindowsDirectoryHost(host, sizeof host), 0u);
  EXPECT_EQ(std::string(host), dostest::Home() + "/.config/vlxw");
  struct stat st{};
  EXPECT_EQ(stat(host, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  WORD err = 99;
  EXPECT_EQ(ToHost("W:\\VEVO5.INI", &err), std::string(host) + "/VEVO5.INI");
  EXPECT_EQ(ToHost("w:\\..", &err), "");
  EXPECT_EQ(err, 3);
  // Drives count from A = 1 in this call, so 23 is W:.
  EXPECT_EQ(DosDriveRootHost(23, host, sizeof host), 0);
  EXPECT_EQ(DosDriveRootHost(1, host, sizeof host), 15);  // A: is not mapped
}

TEST(DosPaths, ListingsOfSettledFoldersFollowChanges) {
  // Folder listings are cached once a folder has been quiet for a while;
  // every later change must still be seen.
  TestDir t;
  t.Write("OLD.TXT", "o");
  t.Write("long name one.txt", "1");
  // Gives the folder time to count as quiet, so that the two lookups below can be cached before
  // the changes are made.
  sleep(3);
  WORD err = 99;
  EXPECT_EQ(ToHost(t.Dos("OLD.TXT"), &err), t.Host("OLD.TXT"));
  EXPECT_EQ(ToHost(t.Dos("LONGNA~1.TXT"), &err), t.Host("long name one.txt"));
  t.Write("NEW.TXT", "n");
  t.Write("long name first.txt", "0");  // sorts first: takes ~1
  EXPECT_EQ(rename(t.Host("OLD.TXT").c_str(), t.Host("MOVED.TXT").c_str()), 0);
  EXPECT_EQ(ToHost(t.Dos("NEW.TXT"), &err), t.Host("NEW.TXT"));
  EXPECT_EQ(ToHost(t.Dos("LONGNA~1.TXT"), &err), t.Host("long name first.txt"));
  // Aliases follow the sorted order and not the file: long name one.txt had ~1 until the new file
  // pushed it to ~2.
  EXPECT_EQ(ToHost(t.Dos("LONGNA~2.TXT"), &err), t.Host("long name one.txt"));
  WORD h = 0;
  EXPECT_EQ(DosOpenFile(t.Dos("OLD.TXT").c_str(), DOS_ACCESS_READ, &h), 2);
  EXPECT_EQ(DosOpenFile(t.Dos("MOVED.TXT").c_str(), DOS_ACCESS_READ, &h), 0);
  DosCloseFile(h);
}
