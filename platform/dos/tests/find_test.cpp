/*
 * Checks wildcard searches through DosFindFirst and DosFindNext. Both work on the area set by
 * DosSetDta, which must be in place before a search starts and holds the search state as well as
 * the current match. The tests compare names and their order, the error that ends a search, the
 * exact bytes of the area, and two searches running side by side.
 */
#include "testutil.h"

#include <algorithm>
#include <cstring>
#include <vector>

using dostest::TestDir;

namespace {

// All names a search returns, in order; the error that ended it in *end.
std::vector<std::string> FindAll(const std::string& pattern, WORD mask, WORD* first) {
  std::vector<std::string> names;
  DosFindArea area{};
  DosSetDta(&area);
  *first = DosFindFirst(pattern.c_str(), mask);
  if (*first == 0) {
    // DosFindFirst has already stored the first match, so the name is taken before DosFindNext
    // overwrites it.
    do names.emplace_back(area.name);
    while (DosFindNext() == 0);
  }
  // area ends with this function; leaving it set would let a later search write to dead stack
  // memory.
  DosSetDta(nullptr);
  return names;
}

// A folder with one entry for each thing a mask can hide: a hidden file, a system file and a
// subfolder, plus a long name that is found as LONGNA~1.TXT.
struct Folder : TestDir {
  Folder() {
    Write("DATA.WK4", "d");
    Write("README.TXT", "r");
    Write("NOEXT", "n");
    Write("Long name file.txt", "l");
    Write("HIDDEN.TXT", "h");
    Write("SYS.TXT", "s");
    MkDir("SUBDIR");
    DosSetFileAttributes(Dos("HIDDEN.TXT").c_str(), DOS_ATTR_HIDDEN);
    DosSetFileAttributes(Dos("SYS.TXT").c_str(), DOS_ATTR_SYSTEM | DOS_ATTR_READONLY);
  }
};

}  // namespace

TEST(DosFind, WildcardsAndAttributeMasks) {
  Folder t;
  using V = std::vector<std::string>;
  struct Case { std::string pattern; WORD mask; WORD err; V names; } cases[] = {
      {"*.*", 0, 0, {"DATA.WK4", "LONGNA~1.TXT", "NOEXT", "README.TXT"}},
      {"*.*", 6, 0, {"DATA.WK4", "HIDDEN.TXT", "LONGNA~1.TXT", "NOEXT", "README.TXT", "SYS.TXT"}},
      {"*.*", 2, 0, {"DATA.WK4", "HIDDEN.TXT", "LONGNA~1.TXT", "NOEXT", "README.TXT"}},
      {"*.*", 16, 0, {".", "..", "DATA.WK4", "LONGNA~1.TXT", "NOEXT", "README.TXT", "SUBDIR"}},
      {"*.*", 22, 0, {".", "..", "DATA.WK4", "HIDDEN.TXT", "LONGNA~1.TXT", "NOEXT", "README.TXT", "SUBDIR", "SYS.TXT"}},
      {"*", 16, 0, {".", "..", "NOEXT", "SUBDIR"}},     // "*" is "*." : no extension
      {"*.TXT", 0, 0, {"LONGNA~1.TXT", "README.TXT"}},
      {"*.txt", 1, 0, {"LONGNA~1.TXT", "README.TXT"}},  // read-only and archive bits never hide
      {"????.WK4", 0, 0, {"DATA.WK4"}},
      {"?????.WK?", 0, 0, {"DATA.WK4"}},                // '?' also matches nothing at the end
      {"???.WK4", 0, 18, {}},
      {"D*.*", 0, 0, {"DATA.WK4"}},
      {"D*XYZ.WK4", 0, 0, {"DATA.WK4"}},                // '*' ends the name part
      {"*.W*", 0, 0, {"DATA.WK4"}},
      {"LONGNA~1.TXT", 0, 0, {"LONGNA~1.TXT"}},
      {"readme.txt", 0, 0, {"README.TXT"}},
      {"HIDDEN.TXT", 0, 2, {}},                         // exists, but the mask hides it
      {"SUBDIR", 0, 2, {}},
      {"SUBDIR", 16, 0, {"SUBDIR"}},
      {"NONE.TXT", 0, 2, {}},
      {"*.XYZ", 0, 18, {}},
      {"NODIR\\*.*", 0, 3, {}},
      {"SUBDIR\\*.*", 16, 0, {".", ".."}},
      {"SUBDIR\\*.*", 0, 18, {}},
  };
  for (const auto& c : cases) {
    WORD err = 99;
    V got = FindAll(t.Dos(c.pattern), c.mask, &err);
    EXPECT_EQ(err, c.err) << c.pattern << " mask " << c.mask;
    EXPECT_EQ(got, c.names) << c.pattern << " mask " << c.mask;
  }
  WORD err = 0;
  V root = FindAll("C:\\*.*", 16, &err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(std::find(root.begin(), root.end(), ".") == root.end());  // a root has no "." or ".."
  EXPECT_EQ(FindAll("Q:\\*.*", 0, &err).size(), 0u);
  EXPECT_EQ(err, 15);
}

TEST(DosFind, ExactFindAreaBytes) {
  TestDir t;
  t.Write("EXACT.DAT", std::string(1234, 'e'));
  WORD h = 0;
  ASSERT_EQ(DosOpenFile(t.Dos("EXACT.DAT").c_str(), DOS_ACCESS_READWRITE, &h), 0);
  const WORD date = (14 << 9) | (6 << 5) | 30, time = (14 << 11) | (25 << 5) | 18;
  ASSERT_EQ(DosSetFileTime(h, time, date), 0);
  DosCloseFile(h);
  unsigned char buf[48];
  // The filler makes it visible if the search writes beyond its 43 bytes.
  memset(buf, 0xCC, sizeof buf);
  DosSetDta(buf);
  EXPECT_EQ(DosGetDta(), buf);
  ASSERT_EQ(DosFindFirst(t.Dos("exact.*").c_str(), 0), 0);
  // The 22 bytes cover offsets 21 to 42: 1 for the attribute, 2 each for time and date, 4 for the
  // size and 13 for the name. Numbers are stored low byte first, so 1234, or 0x04D2, begins with
  // 0xD2.
  const unsigned char want[22] = {
      0x20,                                                    // 21: attribute (archive)
      static_cast<unsigned char>(time & 0xFF), static_cast<unsigned char>(time >> 8),   // 22: time
      static_cast<unsigned char>(date & 0xFF), static_cast<unsigned char>(date >> 8),   // 24: date
      0xD2, 0x04, 0x00, 0x00,                                  // 26: size 1234
      'E', 'X', 'A', 'C', 'T', '.', 'D', 'A', 'T', 0, 0, 0, 0, // 30: name, zero-filled
  };
  EXPECT_EQ(memcmp(buf + 21, want, sizeof want), 0);
  EXPECT_EQ(buf[0], 3);                                        // drive C: (1 = A)
  // The pattern is stored upper-cased without its dot: EXACT padded to 8, then * spread to three
  // question marks.
  EXPECT_EQ(memcmp(buf + 1, "EXACT   ???", 11), 0);            // the padded pattern
  EXPECT_EQ(buf[43], 0xCC);                                    // nothing past 43 bytes
  EXPECT_EQ(DosFindNext(), 18);
  EXPECT_EQ(DosFindNext(), 18);
  memset(buf, 0, sizeof buf);                                  // an area no search filled
  EXPECT_EQ(DosFindNext(), 18);
  DosSetDta(nullptr);
}

TEST(DosFind, TwoAreasSearchIndependently) {
  Folder t;
  DosFindArea a{}, b{};
  DosSetDta(&a);
  ASSERT_EQ(DosFindFirst(t.Dos("*.TXT").c_str(), 0), 0);
  DosSetDta(&b);
  ASSERT_EQ(DosFindFirst(t.Dos("*.WK4").c_str(), 0), 0);
  // Going back to the first area resumes its search at the second match, README.TXT, untouched by
  // the search started in b.
  DosSetDta(&a);
  ASSERT_EQ(DosFindNext(), 0);
  EXPECT_STREQ(a.name, "README.TXT");
  DosSetDta(&b);
  EXPECT_EQ(DosFindNext(), 18);
  // A search that has ended leaves the last match in the area.
  EXPECT_STREQ(b.name, "DATA.WK4");
  DosSetDta(nullptr);
}
