/*
 * Checks reading and writing of INI files through the profile calls, comparing both what the calls
 * return and the exact bytes on disk. Home gives the process a private folder and points the layer
 * at it, WinDirFile turns a bare file name into its host path, and Slurp and Spit go around the
 * profile calls to see or prepare the raw file. The fixture gives each test a file name of its
 * own, so no test sees another's entries.
 */
#include <win/dos.h>
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Each test process gets its own home, drive C: and Windows directory.
const std::string& Home() {
  // Kept alive to the end: the exit handler still needs it.
  static const std::string* home = [] {
    auto* h = new std::string("/tmp/kernel_profile_test." + std::to_string(getpid()));
    mkdir(h->c_str(), 0700);
    setenv("WINLAYER_HOME", h->c_str(), 1);
    // The handler takes no argument, so it calls Home again for the path. By the time of exit the
    // static is set, and the call only returns it.
    std::atexit([] { std::system(("rm -rf '" + Home() + "'").c_str()); });
    return h;
  }();
  return *home;
}

// The host path of a file in the Windows directory, found through the layer.
std::string WinDirFile(const char* name) {
  char dos[144];
  UINT n = GetWindowsDirectory(dos, sizeof dos);
  std::string path(dos, n);
  // The directory comes back without a final backslash unless it is a drive root, so one is added
  // only where it is missing.
  if (path.back() != '\\') path += '\\';
  path += name;
  return DosPathToHostString(path.c_str());
}

// A file that does not exist reads as an empty string, so an empty result does not prove that the
// file is there.
std::string Slurp(const std::string& host) {
  std::ifstream f(host, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Spit(const std::string& host, const std::string& text) {
  // Binary mode keeps line ends as given. Tests use this to feed in bare \n and see whether the
  // layer writes \r\n.
  std::ofstream f(host, std::ios::binary);
  f << text;
}

std::string Get(const char* section, const char* key, const char* file, const char* def = "<none>") {
  char buf[256];
  int n = GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
  return std::string(buf, n);
}

class Profile : public testing::Test {
 protected:
  void SetUp() override {
    // Home must run first: it sets WINLAYER_HOME, and WinDirFile already asks the layer for a
    // path.
    Home();
    file_ = std::string("T") + std::to_string(counter_++) + ".INI";
    host_ = WinDirFile(file_.c_str());
    ASSERT_FALSE(host_.empty());
  }
  const char* file() const { return file_.c_str(); }
  std::string file_, host_;
  // Static because the test framework builds a new fixture object for each test. A plain member
  // would give every test T0.INI.
  static inline int counter_ = 0;
};

TEST_F(Profile, RoundTripWritesCrlfAtOnce) {
  EXPECT_TRUE(WritePrivateProfileString("Main", "Key", "Value", file()));
  EXPECT_TRUE(WritePrivateProfileString("Main", "Other", "2", file()));
  EXPECT_TRUE(WritePrivateProfileString("Second", "A", "b c", file()));
  // The file is read right after the writes, so nothing may wait in a cache. A blank line goes in
  // before a new section, but not before the first.
  EXPECT_EQ(Slurp(host_), "[Main]\r\nKey=Value\r\nOther=2\r\n\r\n[Second]\r\nA=b c\r\n");
  EXPECT_EQ(Get("main", "KEY", file()), "Value");
  EXPECT_EQ(GetPrivateProfileInt("MAIN", "other", 9, file()), 2);
  EXPECT_TRUE(WritePrivateProfileString("MAIN", "key", "New", file()));
  // A replaced value keeps its place and the key's first spelling, although the call used "key".
  EXPECT_EQ(Slurp(host_), "[Main]\r\nKey=New\r\nOther=2\r\n\r\n[Second]\r\nA=b c\r\n");
}

// Outer blanks go first, then one matching pair of quotes, whose inner blanks stay. A quote
// without its partner is part of the value. Lines that start with a semicolon or have no equals
// sign give no key.
TEST_F(Profile, ReadingRules) {
  Spit(host_,
       "; comment\n"
       "[Sec]\n"
       "  Spaced  =   padded value   \n"
       "Quoted=\"  in quotes  \"\n"
       "Single='x'\n"
       "Half=\"open\n"
       ";Hidden=1\n"
       "NoEquals\n"
       "Num= 42abc\n"
       "Neg=-5\n"
       "Word=abc\n"
       "Empty=\n"
       "[ Other ]\r\n"
       "k=v\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"sec", "spaced", "padded value"}, {"SEC", "Quoted", "  in quotes  "}, {"Sec", "single", "x"},
      {"Sec", "Half", "\"open"},         {"Sec", "Hidden", "<none>"},        {"Sec", ";Hidden", "<none>"},
      {"Sec", "NoEquals", "<none>"},     {"other", "K", "v"},                {"Sec", "Empty", ""},
      {"Missing", "k", "<none>"},        {"Sec", "k", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, file()), c.want) << c.section << "/" << c.key;
  // Reading stops at the first character that is no digit, so " 42abc" gives 42.
  EXPECT_EQ(GetPrivateProfileInt("Sec", "Num", 7, file()), 42);
  EXPECT_EQ(GetPrivateProfileInt("Sec", "Neg", 7, file()), static_cast<UINT>(-5));
  // The default is only for a missing key. A value without digits counts as 0, not 7.
  EXPECT_EQ(GetPrivateProfileInt("Sec", "Word", 7, file()), 0);
  EXPECT_EQ(GetPrivateProfileInt("Sec", "Nothing", 7, file()), 7);
  EXPECT_EQ(Get("Sec", "Nothing", file(), "dflt   "), "dflt");  // trailing blanks of the default go
  EXPECT_EQ(Get("Sec", "Nothing", file(), nullptr), "");
}

TEST_F(Profile, ListsSectionsAndKeys) {
  Spit(host_, "[One]\na=1\nB=2\n[Two]\nc=3\n[one]\nd=4\n");
  char buf[64];
  int n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, file());
  // The length counts the NUL after each name but not the closing one: "One" and "Two" with their
  // NULs make 8, so n + 1 covers all 9 bytes. The second [one] is not listed again.
  EXPECT_EQ(std::string(buf, n + 1), std::string("One\0Two\0\0", 9));
  n = GetPrivateProfileString("ONE", nullptr, "", buf, sizeof buf, file());
  // Only the first of two sections with the same name is read, so key d is absent.
  EXPECT_EQ(std::string(buf, n + 1), std::string("a\0B\0\0", 5));
  n = GetPrivateProfileString("None", nullptr, "x", buf, sizeof buf, file());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(buf[0], 0);
  // A list that does not fit is cut and ends with two NULs.
  n = GetPrivateProfileString(nullptr, nullptr, "", buf, 7, file());
  // Of 7 bytes, 2 go to the closing NULs. That leaves 5 for "One", its NUL and the T of "Two".
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::string(buf, 7), std::string("One\0T\0\0", 7));
}

TEST_F(Profile, NulEndsALineAndArgumentsLoseOuterBlanks) {
  // The length 22 is given because the text holds NULs, and a plain literal would end at the first
  // one. Each of the two lines is 11 bytes long.
  Spit(host_, std::string("[Sec\0junk]\nk=v\0hidden\n", 22));
  EXPECT_EQ(Get("Sec", "k", file()), "v");
  EXPECT_EQ(Get("  sec ", " K ", file()), "v");
  EXPECT_TRUE(WritePrivateProfileString(" New ", " key ", "1", file()));
  EXPECT_EQ(Get("new", "KEY", file()), "1");
}

TEST_F(Profile, CutValue) {
  WritePrivateProfileString("S", "k", "abcdef", file());
  char buf[4];
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, sizeof buf, file()), 3);
  EXPECT_STREQ(buf, "abc");
}

TEST_F(Profile, DeleteKeyAndSection) {
  Spit(host_, "[A]\nx=1\ny=2\n\n[B]\nz=3\n");
  EXPECT_TRUE(WritePrivateProfileString("a", "X", nullptr, file()));
  EXPECT_EQ(Get("A", "x", file()), "<none>");
  EXPECT_EQ(Get("A", "y", file()), "2");
  EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, file()));
  EXPECT_EQ(Get("B", "z", file()), "<none>");
  // The blank line that stood before [B] stays behind, and the rewrite turns every line end into
  // \r\n.
  EXPECT_EQ(Slurp(host_), "[A]\r\ny=2\r\n\r\n");
  // Deleting what is not there counts as success, for a section as well as a key.
  EXPECT_TRUE(WritePrivateProfileString("Nope", nullptr, nullptr, file()));
  EXPECT_TRUE(WritePrivateProfileString("A", "nope", nullptr, file()));
}

// The new key goes above the blank line that parts the sections, so the end of a section is its
// last entry and not the next header.
TEST_F(Profile, NewKeyGoesAtTheEndOfItsSection) {
  Spit(host_, "[A]\nx=1\n\n[B]\nz=3\n");
  EXPECT_TRUE(WritePrivateProfileString("A", "w", "0", file()));
  EXPECT_EQ(Slurp(host_), "[A]\r\nx=1\r\nw=0\r\n\r\n[B]\r\nz=3\r\n");
}

// Each text would read back as something else: a line break in a value could start a new section,
// an equals sign would split the key early, a bracket would end the header, and a leading
// semicolon or bracket would make the key a comment or a header. Blanks are trimmed before the
// check, so " [k" is caught and "  " counts as empty.
TEST_F(Profile, RefusesTextThatWouldBreakTheFile) {
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "a\r\n[boot]\r\nshell=x", file()));
  EXPECT_FALSE(WritePrivateProfileString("S", "k=v", "1", file()));
  EXPECT_FALSE(WritePrivateProfileString("S\n", "k", "1", file()));
  EXPECT_FALSE(WritePrivateProfileString("S]x", "k", "1", file()));
  EXPECT_FALSE(WritePrivateProfileString("S", ";k", "1", file()));
  EXPECT_FALSE(WritePrivateProfileString("S", " [k", "1", file()));
  EXPECT_FALSE(WritePrivateProfileString("S", "  ", "1", file()));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "1", file()));
  EXPECT_EQ(Slurp(host_), "");
}

TEST_F(Profile, PathsThroughDrives) {
  // The test's home folder is drive C:, so this folder is C:\SUB, found whatever the case.
  const std::string dir = Home() + "/Sub";
  mkdir(dir.c_str(), 0700);
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", "C:\\SUB\\PATH.INI"));
  EXPECT_EQ(Get("S", "k", "c:\\sub\\path.ini"), "v");
  EXPECT_EQ(Slurp(dir + "/PATH.INI"), "[S]\r\nk=v\r\n");
  // A write creates a missing file but not a missing folder, and a read there falls back to the
  // default.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "C:\\NO\\SUCH\\DIR.INI"));
  EXPECT_EQ(Get("S", "k", "C:\\NO\\SUCH\\DIR.INI"), "<none>");
}

TEST_F(Profile, WinIniInTheWindowsDirectory) {
  EXPECT_TRUE(WriteProfileString("intl", "iCountry", "44"));
  EXPECT_EQ(GetProfileInt("Intl", "ICOUNTRY", 1), 44);
  char buf[16];
  EXPECT_EQ(GetProfileString("INTL", "iCountry", "", buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "44");
  EXPECT_NE(Slurp(WinDirFile("WIN.INI")).find("iCountry=44\r\n"), std::string::npos);
  // WIN.INI is shared by the whole process, unlike the numbered files, so the section is removed
  // again.
  EXPECT_TRUE(WriteProfileString("intl", nullptr, nullptr));
}

TEST_F(Profile, NoTemporaryFileLeftBehind) {
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", file()));
  const std::string dir = host_.substr(0, host_.rfind('/'));
  std::string cmd = "ls -a '" + dir + "' | grep -c '~' > /dev/null";
  // grep ends with 0 when a name with a tilde turns up, so any other status means that none was
  // found.
  EXPECT_NE(std::system(cmd.c_str()), 0);
}

}  // namespace
