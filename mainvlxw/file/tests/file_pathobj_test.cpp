// Path objects: parsing, parts, comparison and the file-system routines.
#include <cstring>
#include <string>

#include "file_fixture.h"
#include "fileerr.h"
#include "pathobj.h"
#include "workdir.h"

using filetest::FileTest;

namespace {

// These tests pin how a path text is split into drive, directory, name and extension, and how the
// resulting object is merged, compared, edited and looked up on disk. Most parsing cases go
// through a helper that fills a fresh object and copies each part out by its offset and length, so
// a test can compare plain strings. Cases that touch the disk create files and directories through
// the fixture and expect texts built from its directory. The mode for over-long names outlives a
// single test, so it is put back to cutting after each one.
std::string part(const PathObj& p, uint16_t off, uint16_t len) { return std::string(p.text + off, len); }

struct Parsed {
  int result;
  std::string drive, dir, name, ext;
};

// The parts are copied into strings, so the result does not depend on the local path object. The
// null second argument means that no keyword flag is asked for.
Parsed parse(int mode, const char* defExt, const char* defDir, const char* src) {
  PathObj p;
  int r = PathParse(mode, nullptr, defExt, defDir, src, &p);
  return {r, part(p, p.driveOff, p.driveLen), part(p, p.dirOff, p.dirLen), part(p, p.nameOff, p.nameLen),
          part(p, p.extOff, p.extLen)};
}

}  // namespace

class PathParseTest : public FileTest {
 protected:
  void TearDown() override {
    FileNameModeSet(kNameModeCut);
    FileTest::TearDown();
  }
};

// Defaults fill only what the source lacks, and a source drive shuts out the default directory:
// "REPORT" takes drive, directory and extension from the defaults, "D:REPORT" takes just the
// extension, and "\X\R.WK" takes just the drive. A name of nine characters fails with 9333, while
// a long extension is cut, so ".ABCDE" becomes ".ABC".
TEST_F(PathParseTest, TableOfSources) {
  struct Case {
    const char* defExt;
    const char* defDir;
    const char* src;
    int result;
    const char *drive, *dir, *name, *ext;
  } cases[] = {
      {"VW3", "C:\\DATA", "REPORT", 0, "C:", "\\DATA\\", "REPORT", ".VW3"},
      {"VW3", "C:\\DATA", "D:REPORT", 0, "D:", "", "REPORT", ".VW3"},
      {"VW3", "C:\\DATA", "\\X\\R.WK", 0, "C:", "\\X\\", "R", ".WK"},
      {nullptr, nullptr, "ABCDEFGHI", 9333, "", "", "", ""},
      {nullptr, nullptr, "ABCDEFGH.ABCDE", 0, "", "", "ABCDEFGH", ".ABC"},
      {"VW3", nullptr, "C:\\DIR\\", 0, "C:", "\\DIR\\", "", ".VW3"},
      {nullptr, nullptr, "A.B.C", 0, "", "", "A.B", ".C"},
      {nullptr, nullptr, "DIR.X\\NAME", 0, "", "DIR.X\\", "NAME", ""},
      {nullptr, nullptr, "C:/UNIX/STYLE.TXT", 0, "C:", "/UNIX/", "STYLE", ".TXT"},
      {nullptr, nullptr, "", 0, "", "", "", ""},
      {nullptr, nullptr, "~:\\OBJ\\LINK.X", 0, "~:", "\\OBJ\\", "LINK", ".X"},
      {nullptr, nullptr, "~:THING", 0, "~:", "\\", "THING", ""},
  };
  for (const Case& c : cases) {
    Parsed p = parse(0, c.defExt, c.defDir, c.src);
    EXPECT_EQ(p.result, c.result) << c.src;
    // After an error only the code is checked; the expected parts of such a row are empty
    // placeholders.
    if (p.result != 0) continue;
    EXPECT_EQ(p.drive, c.drive) << c.src;
    EXPECT_EQ(p.dir, c.dir) << c.src;
    EXPECT_EQ(p.name, c.name) << c.src;
    EXPECT_EQ(p.ext, c.ext) << c.src;
  }
  PathObj p;
  ASSERT_EQ(PathSetParts(&p, "REPORT", "C:\\DATA", "VW3"), 0);
  EXPECT_STREQ(p.text, "C:\\DATA\\REPORT.VW3");
  EXPECT_EQ(p.dirLen, 6);
  // The extension ends the text, so its offset plus its length gives the whole length.
  EXPECT_EQ(p.extOff + p.extLen, std::strlen(p.text));
  // The size counts 16 bytes ahead of the text, the text itself and its terminator: for the 18
  // characters of "C:\DATA\REPORT.VW3" that makes 35.
  EXPECT_EQ(PathByteSize(&p), 16 + std::strlen(p.text) + 1);
}

TEST_F(PathParseTest, LengthLimits) {
  std::string dir65 = "\\" + std::string(63, 'D') + "\\";   // 65 characters
  EXPECT_EQ(parse(0, nullptr, nullptr, (dir65 + "N").c_str()).result, 9506);
  // The directory limit counts both backslashes: 1 + 62 + 1 = 64 characters pass, and one more
  // gives 9506.
  std::string dir64 = "\\" + std::string(62, 'D') + "\\";
  EXPECT_EQ(parse(0, nullptr, nullptr, (dir64 + "N").c_str()).result, 0);
  // 150 letters and the 9 characters of "\NAME.EXT" make 159, which is refused as a whole with
  // 9333.
  std::string longText = std::string(150, 'A') + "\\NAME.EXT";
  EXPECT_EQ(parse(0, nullptr, nullptr, longText.c_str()).result, 9333);
  EXPECT_EQ(parse(0, nullptr, nullptr, ("~:" + std::string(160, 'x')).c_str()).result, 9333);
}

TEST_F(PathParseTest, RefusingModeRejectsLongExtensions) {
  FileNameModeSet(kNameModeRefuse);
  EXPECT_EQ(parse(0, nullptr, nullptr, "NAME.ABCDE").result, 9507);
  EXPECT_EQ(parse(0, nullptr, nullptr, "NAME.ABC").result, 0);
  // Behind "~:" the ten-letter name is refused with 9505 in this mode. In cutting mode it is
  // shortened to its first eight letters, unlike a name without that prefix, which gives 9333 when
  // it is too long.
  EXPECT_EQ(parse(0, nullptr, nullptr, "~:\\LONGERNAME").result, 9505);
  FileNameModeSet(kNameModeCut);
  Parsed p = parse(0, nullptr, nullptr, "~:\\LONGERNAME.XY");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.name, "LONGERNA");
  EXPECT_EQ(p.ext, ".XY");
}

TEST_F(PathParseTest, KeywordsAfterTheName) {
  PathObj p;
  // The flag starts at 9, a value none of the keywords yields, so an untouched flag can be told
  // from a written one. It is set again before each parse.
  uint16_t flag = 9;
  // The text ends at the first space: the keyword sets the flag to 2, and neither it nor the word
  // after it reaches the path.
  ASSERT_EQ(PathParse(0, &flag, nullptr, nullptr, "BUDGET.VW3 [RESERVE] more", &p), 0);
  EXPECT_EQ(flag, 2);
  EXPECT_STREQ(p.text, "BUDGET.VW3");
  flag = 9;
  ASSERT_EQ(PathParse(0, &flag, nullptr, nullptr, "BUDGET.VW3 [PASSWORD]", &p), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_STREQ(p.text, "BUDGET.VW3");
  flag = 9;
  ASSERT_EQ(PathParse(0, &flag, nullptr, nullptr, "BUDGET.VW3", &p), 0);
  EXPECT_EQ(flag, 9) << "written only when a space was seen";
}

TEST_F(PathParseTest, MakingAbsolute) {
  makeDir("SUB");
  PathObj p;
  ASSERT_EQ(PathMergeParts(&p, "SUB\\X.DAT", nullptr, nullptr), 0);
  EXPECT_EQ(std::string(p.text), dos("SUB\\X.DAT"));
  ASSERT_EQ(PathMergeParts(&p, "SUB\\..\\Y.DAT", nullptr, nullptr), 0);
  EXPECT_EQ(std::string(p.text), dos("Y.DAT"));
  ASSERT_EQ(PathMergeParts(&p, "sub\\z.dat", nullptr, nullptr), 0);
  EXPECT_EQ(std::string(p.text), dos("SUB\\z.dat")) << "the directory as the file system spells it";
  // Merging needs the directory to exist, since its spelling is taken from the file system; the
  // file itself need not exist, as the calls above show.
  EXPECT_EQ(PathMergeParts(&p, "NOSUCH\\X.DAT", nullptr, nullptr), 9252);
  PathObj cur;
  ASSERT_EQ(PathFromCurrentDir(&cur), 0);
  EXPECT_EQ(std::string(cur.text), dir_) << "the current directory is kept";
  uint16_t kind = 9;
  ASSERT_EQ(PathParsePattern(&p, "*.DAT", nullptr, &kind), 0);
  EXPECT_EQ(kind, 3);
  ASSERT_EQ(PathParsePattern(&p, "A.DAT", nullptr, &kind), 0);
  EXPECT_EQ(kind, 0);
  // A directory followed by a lone dot reports the same kind as a wildcard, 3, where a plain file
  // name reports 0.
  ASSERT_EQ(PathParsePattern(&p, "SUB\\.", nullptr, &kind), 0);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(p.extLen, 0) << "a bare dot is dropped";
}

TEST_F(PathParseTest, DirectoryAndParts) {
  PathObj p;
  ASSERT_EQ(PathFromText(&p, "C:\\A\\B\\NAME.EXT"), 0);
  char buf[160];
  PathGetPart(buf, &p, kPartWhole);
  EXPECT_STREQ(buf, "C:\\A\\B\\NAME.EXT");
  PathGetPart(buf, &p, kPartNameExt);
  EXPECT_STREQ(buf, "NAME.EXT");
  PathGetPart(buf, &p, kPartName);
  EXPECT_STREQ(buf, "NAME");
  // The extension is handed out without its dot, though the object's own extension part includes
  // it.
  PathGetPart(buf, &p, kPartExt);
  EXPECT_STREQ(buf, "EXT");
  // An unknown part number yields an empty text, and a null buffer returns 0.
  PathGetPart(buf, &p, 7);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(PathGetPart(nullptr, &p, 0), 0);
  PathGetDirText(buf, &p, 0);
  EXPECT_STREQ(buf, "C:\\A\\B");
  PathGetDirText(buf, &p, 1);
  EXPECT_STREQ(buf, "C:\\A\\B\\");
  PathObj root;
  ASSERT_EQ(PathFromText(&root, "C:\\X"), 0);
  PathGetDirText(buf, &root, 0);
  EXPECT_STREQ(buf, "C:\\") << "a root keeps its backslash";

  // Each step drops the last directory level and keeps the name: "\A\B\" becomes "\A\", then "\".
  // At the root there is nothing left to drop, so the result is 0.
  EXPECT_EQ(PathToParentDir(&p), 1);
  EXPECT_STREQ(p.text, "C:\\A\\NAME.EXT");
  EXPECT_EQ(PathToParentDir(&p), 1);
  EXPECT_STREQ(p.text, "C:\\NAME.EXT");
  EXPECT_EQ(PathToParentDir(&p), 0);

  ASSERT_EQ(PathSetAsDirectory(&p, "C:\\A\\B"), 1);
  EXPECT_STREQ(p.text, "C:\\A\\B\\");
  EXPECT_EQ(p.nameLen + p.extLen, 0);
  ASSERT_EQ(PathFromText(&p, "C:\\A\\NAME.EXT"), 0);
  ASSERT_EQ(PathSetDirectoryFrom("D:\\OTHER\\", &p), 0);
  EXPECT_STREQ(p.text, "D:\\OTHER\\NAME.EXT");
  PathSetComponents(&p, "NEW", "X", 0);
  EXPECT_STREQ(p.text, "D:\\OTHER\\NAME.EXT") << "without replace an existing part stays";
  PathSetComponents(&p, "NEW", "X", 1);
  EXPECT_STREQ(p.text, "D:\\OTHER\\NEW.X");
  // With replace on, a null part is left alone while an empty one is removed, so "NEW.X" loses its
  // extension and keeps its name.
  PathSetComponents(&p, nullptr, "", 1);
  EXPECT_STREQ(p.text, "D:\\OTHER\\NEW");
  PathClear(&p);
  EXPECT_EQ(PathIsEmpty(&p), 1);
}

TEST_F(PathParseTest, EqualityAndDefaultNames) {
  auto mk = [](const char* t) {
    PathObj p;
    EXPECT_EQ(PathFromText(&p, t), 0) << t;
    return p;
  };
  PathObj full = mk("C:\\DATA\\BUDGET.VW3"), bare = mk("BUDGET.VW3"), noext = mk("C:\\DATA\\BUDGET"),
          other = mk("C:\\X\\BUDGET.VW3"), dirOnly = mk("C:\\DATA\\");
  // A missing drive and directory match any, but a missing extension does not, and a directory
  // without a name differs from a file inside it.
  EXPECT_EQ(PathEqual(&full, &bare), 1);
  EXPECT_EQ(PathEqual(&full, &noext), 0);
  EXPECT_EQ(PathEqual(&full, &other), 0);
  EXPECT_EQ(PathEqual(&full, &dirOnly), 0);
  EXPECT_EQ(PathEqual(&dirOnly, &dirOnly), 1);
  // A default name is upper-case "FILE", exactly four digits and an extension; a directory in
  // front does not matter.
  struct {
    const char* text;
    int result;
  } names[] = {{"FILE0001.VW3", 1}, {"file0001.vw3", 0}, {"FILE001A.VW3", 0}, {"FILE0001", 0},
               {"C:\\D\\FILE9999.WK1", 1}, {"FILE00012.VW3", 0}};
  for (auto& n : names) {
    PathObj p;
    PathFromText(&p, n.text);
    EXPECT_EQ(PathIsDefaultName(&p), n.result) << n.text;
  }
}

TEST_F(PathParseTest, ExistsAndStat) {
  writeFile("DATA.VW3", "1234567");
  makeDir("SUB");
  PathObj p = path("DATA.VW3");
  EXPECT_EQ(PathExists(&p), 0);
  p = path("SUB");
  EXPECT_EQ(PathExists(&p), fc::kNotFound) << "only normal files count";
  p = path("NONE.VW3");
  EXPECT_EQ(PathExists(&p), fc::kNotFound);
  // A "~:" path counts as existing although no such file was made.
  PathFromText(&p, "~:SPECIAL");
  EXPECT_EQ(PathExists(&p), 0);
  FileStatRec st;
  p = path("DATA.VW3");
  ASSERT_EQ(PathStatInfo(&st, &p), 0);
  EXPECT_STREQ(st.name, "DATA.VW3");
  EXPECT_EQ(st.size, 7u);
  EXPECT_GE(st.year, 80);
  EXPECT_GE(st.month, 1);
  EXPECT_LE(st.month, 12);
  // DOS file times hold seconds in steps of two, so an odd value cannot occur.
  EXPECT_EQ(st.second % 2, 0);
  // A DOS date packs the day in the low five bits, the month in the next four and the years since
  // 1980 above them. A month outside 1 to 12 becomes 1: with month 0, 7171 turns into 7203; month
  // 13 gives the same result, and day and year stay.
  EXPECT_EQ(FindDateRepair(uint16_t((14 << 9) | (0 << 5) | 3)), uint16_t((14 << 9) | (1 << 5) | 3));
  EXPECT_EQ(FindDateRepair(uint16_t((14 << 9) | (13 << 5) | 3)), uint16_t((14 << 9) | (1 << 5) | 3));
}

TEST_F(PathParseTest, ApplyExtensionTriesTheKinds) {
  ASSERT_EQ(ListExtensionSet("VW*"), 0);
  writeFile("A.VW2", "x");
  PathObj p;
  EXPECT_EQ(PathApplyExtension("A", &p, nullptr, 0), 0);
  EXPECT_EQ(std::string(p.text), dos("A.VW2"));
  EXPECT_EQ(PathApplyExtension("B", &p, nullptr, 0), 9238);
  writeFile("B.VW4", "x");
  writeFile("B.VW1", "x");
  EXPECT_EQ(PathApplyExtension("B", &p, nullptr, 0), 0);
  EXPECT_EQ(std::string(p.text), dos("B.VW4")) << "3331 is tried first";
  // With the list extension narrowed to one kind, "A" is no longer found, as only A.VW2 exists;
  // the explicit extension in the next call finds it regardless.
  ASSERT_EQ(ListExtensionSet("VW1"), 0);
  EXPECT_EQ(PathApplyExtension("A", &p, nullptr, 0), 9238);
  EXPECT_EQ(PathApplyExtension("A", &p, "VW2", 1), 0);
  EXPECT_EQ(std::string(p.text), dos("A.VW2"));
}

TEST_F(PathParseTest, NativeText) {
  char out[kPathNativeMax + 1];
  EXPECT_EQ(PathToNativeText(out, "C:\\PLAIN.TXT"), 1);
  EXPECT_STREQ(out, "C:\\PLAIN.TXT");
  // Normalizing works in place, so it needs a writable buffer and not a literal.
  char t[40] = "C:\\A.TXT";
  EXPECT_EQ(PathTextNormalize(t), 1);
  EXPECT_STREQ(t, "C:\\A.TXT");
}
