// Working directories and default extensions.
#include <cstring>
#include <string>

#include "file_fixture.h"
#include "fileerr.h"
#include "pathobj.h"
#include "settings.h"
#include "undo.h"
#include "workdir.h"

using filetest::FileTest;

// These tests check that directory changes, extension settings, file patterns and
// program-directory searches give the right texts and leave the process's own current directory
// where it was. Each test runs with a settings file inside the fixture's directory, so extension
// changes are really written and can be read back. The undo test must start the undo system and
// register the handlers before it makes changes. Directory texts appear in two forms: the working
// text ends in a backslash, while the getters return it without one.
class WorkDirs : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // The base set-up comes first because the settings path is built from the fixture's directory.
    SettingsFilePathSet(dos("VEVO5.INI").c_str());
  }
  void TearDown() override {
    UndoShutdown();
    // No settings file, as the process began: the next test's start would
    // otherwise read the extensions this one wrote.
    SettingsFilePathSet("");
    FileTest::TearDown();
  }
  std::string cwd() {
    PathObj p;
    EXPECT_EQ(PathFromCurrentDir(&p), 0);
    return p.text;
  }
};

TEST_F(WorkDirs, RelativeTextsResolveByMode) {
  makeDir("BASE");
  makeDir("BASE\\SUB");
  makeDir("SUB");
  // Mode 'M' moves both the default and the working directory, which is why both are checked
  // below.
  ASSERT_EQ(DirSet(dos("BASE").c_str(), 'M'), 0);
  EXPECT_EQ(std::string(WorkingDirText()), dos("BASE\\"));
  char out[kDirSlotBytes];
  DirGetDefault(out);
  EXPECT_EQ(std::string(out), dos("BASE"));
  EXPECT_EQ(cwd(), dir_) << "the process's directory is put back";
  // 'M' starts from D0, 'N' from the process's current directory.
  ASSERT_EQ(DirSet("SUB", 'M'), 0);
  EXPECT_EQ(std::string(WorkingDirText()), dos("BASE\\SUB\\"));
  ASSERT_EQ(DirSet("SUB", 'N'), 0);
  EXPECT_EQ(std::string(WorkingDirText()), dos("SUB\\"));
  DirGetDefault(out);
  EXPECT_EQ(std::string(out), dos("BASE\\SUB")) << "mode N leaves D0";
  DirGetWorking(out);
  EXPECT_EQ(std::string(out), dos("SUB"));
}

TEST_F(WorkDirs, MissingDirectoryChangesNothing) {
  std::string d0 = WorkingDirText();
  EXPECT_EQ(DirSet(dos("NOSUCH").c_str(), 'M'), 9252);
  EXPECT_EQ(DirSet(dos("NOSUCH").c_str(), 'N'), 9252);
  EXPECT_EQ(std::string(WorkingDirText()), d0);
  EXPECT_EQ(cwd(), dir_);
  writeFile("PLAIN", "x");
  EXPECT_EQ(DirSet(dos("PLAIN").c_str(), 'N'), 9252) << "a plain file is no directory";
  EXPECT_EQ(DirExists(dos("NOSUCH").c_str()), 9252);
  // An empty text counts as existing, without a look at the disk.
  EXPECT_EQ(DirExists(""), 0);
  makeDir("REAL");
  EXPECT_EQ(DirExists(dos("REAL").c_str()), 0);
  // The name is relative, so it is looked up from the default directory, here still the fixture's
  // own.
  EXPECT_EQ(DirCheckFromDefault("REAL"), 0);
  EXPECT_EQ(cwd(), dir_);
}

TEST_F(WorkDirs, UndoOfDirectoriesAndExtensions) {
  ASSERT_EQ(UndoInit(), 0);
  FileUndoInit();
  ASSERT_EQ(UndoEnable(), 0);
  makeDir("NEXT");
  std::string before = WorkingDirText();
  char oldExt[kExtensionBytes];
  SaveExtensionGet(oldExt);
  // All three changes belong to one command, so a single undo takes them back together.
  UndoBeginCommand();
  ASSERT_EQ(SaveExtensionSet("VW2"), 0);
  ASSERT_EQ(ListExtensionSet("V*"), 0);
  ASSERT_EQ(DirSet(dos("NEXT").c_str(), 'N'), 0);
  char ext[kExtensionBytes];
  SaveExtensionGet(ext);
  EXPECT_STREQ(ext, "VW2");
  EXPECT_EQ(UndoPerform(), 0);
  SaveExtensionGet(ext);
  EXPECT_STREQ(ext, oldExt);
  ListExtensionGet(ext);
  EXPECT_STREQ(ext, "VW4");
  EXPECT_EQ(std::string(WorkingDirText()), before);
  char ini[16];
  IniGetString("config", "write_extension", "", ini, sizeof ini);
  EXPECT_STREQ(ini, "VW2") << "the settings file keeps the new one";
}

TEST_F(WorkDirs, ExtensionsAndPatterns) {
  EXPECT_EQ(ExtensionValidate("VW3"), 0);
  // A dot, a wildcard and a semicolon are each refused with 9537. The setters do not apply this
  // check, so "V*" can still be stored as a list extension.
  EXPECT_EQ(ExtensionValidate("V.3"), 9537);
  EXPECT_EQ(ExtensionValidate("V*"), 9537);
  EXPECT_EQ(ExtensionValidate("A;B"), 9537);
  char out[200];
  FilePatternList(out);
  EXPECT_EQ(std::string(out), dir_ + "*.VW4");
  FilePatternImport(out);
  EXPECT_EQ(std::string(out), dir_ + "*.TXT");
  FilePatternAll(out);
  EXPECT_EQ(std::string(out), dir_ + "*.*");
  FilePatternFormat(out);
  EXPECT_EQ(std::string(out), dir_ + "*.WK*") << "text 3340 without the older format files";
  EXPECT_EQ(std::string(ListExtensionAddress()), "VW4");
}

TEST_F(WorkDirs, ProgramDirectoriesAndOther) {
  makeDir("PROG");
  makeDir("MINE");
  writeFile("PROG\\A.INI", "p");
  writeFile("PROG\\B.INI", "p");
  writeFile("MINE\\B.INI", "m");
  WorkDirStartup(dir_.c_str(), dos("PROG").c_str(), dos("MINE").c_str());
  EXPECT_EQ(std::string(ProgramDirText()), dos("PROG\\"));
  PathObj p;
  PathFromText(&p, "A.INI");
  EXPECT_EQ(PathFindInProgramDirs(&p), 1);
  EXPECT_EQ(std::string(p.text), dos("PROG\\A.INI"));
  // B.INI lies in both directories, so the result shows the search order, not just that a file was
  // found.
  PathFromText(&p, "B.INI");
  EXPECT_EQ(PathFindFile(&p), 1);
  EXPECT_EQ(std::string(p.text), dos("MINE\\B.INI")) << "the personal directory first";
  // C.INI is in neither directory: the result is 0, yet the path has been rewritten to point into
  // the startup directory.
  PathFromText(&p, "C.INI");
  EXPECT_EQ(PathFindOrStartup(&p), 0);
  EXPECT_EQ(std::string(p.text), dos("C.INI"));
  ASSERT_EQ(DirSetOther(dos("PROG").c_str()), 0);
  char out[kDirSlotBytes];
  DirGetOther(out);
  EXPECT_EQ(std::string(out), dos("PROG"));
  // The relative text starts from the other directory: PROG\..\MINE leads to MINE.
  EXPECT_EQ(DirCheckFromOther("..\\MINE"), 0);
  // A failed change must leave the stored directory as it was, which the next two lines confirm.
  EXPECT_EQ(DirSetOther(dos("NONE").c_str()), 9252);
  DirGetOther(out);
  EXPECT_EQ(std::string(out), dos("PROG"));
}
