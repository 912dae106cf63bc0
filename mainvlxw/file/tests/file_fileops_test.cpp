// File operations and the safe replacement of a file by a save.
#include <win/dos.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "file_fixture.h"
#include "fs_fault_shim.h"
#include "fileerr.h"
#include "fileops.h"
#include "fscall.h"
#include "openfile.h"
#include "workdir.h"

extern int g_standInFormatBackups;

using filetest::FileTest;

class FileOps : public FileTest {};

TEST_F(FileOps, NumberedTemporaryNames) {
  for (int n = 0; n < 5; ++n) writeFile(std::to_string(n) + ".VW3", "x");
  FileHandleRec r;
  FileHandleSetClosed(&r);
  PathObj out;
  ASSERT_EQ(FileTempCreate(1, &r, &out), 0);
  EXPECT_EQ(std::string(out.text), dos("5.VW3"));
  EXPECT_EQ(r.flags, kHandleReserve);
  FileHandleCloseReserve(&r);
  EXPECT_TRUE(fileExists("5.VW3"));
  ASSERT_EQ(FileTempCreate(0, &r, &out), 0);
  EXPECT_NE(std::string(out.text).find("DBF"), std::string::npos);
  FileHandleClose(&r);
  EXPECT_EQ(FileDelete(&out), 0);
  EXPECT_EQ(FileDelete(&out), fc::kNotFound);
}

TEST_F(FileOps, BackupCopiesTheFileItsDateAndSideFile) {
  std::string content(3000, 'q');
  writeFile("BOOK.VW3", content);
  PathObj p = path("BOOK.VW3");
  FileHandleRec src;
  FileHandleSetClosed(&src);
  ASSERT_EQ(FileOpenRead(&p, &src, 0), 0);
  // An odd date, to see it carried over.
  ASSERT_EQ(DosSetFileTime(uint16_t(src.handle), uint16_t(3 << 11), uint16_t((10 << 9) | (2 << 5) | 3)), 0);
  ASSERT_EQ(FileSeek(FileHandleValue(&src), 17, 0), 0);
  g_standInFormatBackups = 0;
  ASSERT_EQ(FileBackup(&src, &p), 0);
  EXPECT_EQ(readFile("BOOK.BAK"), content);
  EXPECT_EQ(g_standInFormatBackups, 1) << "the FM3 side file of a VW3 file";
  uint32_t pos = 0;
  FileTell(FileHandleValue(&src), &pos);
  EXPECT_EQ(pos, 17u) << "the source position is kept";
  FileStatRec st;
  PathObj bak = path("BOOK.BAK");
  ASSERT_EQ(PathStatInfo(&st, &bak), 0);
  EXPECT_EQ(st.year, 90);
  EXPECT_EQ(st.month, 2);
  EXPECT_EQ(st.day, 3);
  FileHandleClose(&src);

  writeFile("PLAIN.TXT", "abc");
  PathObj t = path("PLAIN.TXT");
  ASSERT_EQ(FileOpenRead(&t, &src, 0), 0);
  g_standInFormatBackups = 0;
  ASSERT_EQ(FileBackup(&src, &t), 0);
  EXPECT_EQ(readFile("PLAIN.BAK"), "abc");
  EXPECT_EQ(g_standInFormatBackups, 0);
  // The backup name is an open file: nothing is copied.
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  FileHandleSetClosed(&d.reserveHandle);
  d.path = path("PLAIN.BAK");
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  writeFile("PLAIN.TXT", "changed");
  EXPECT_EQ(FileBackup(&src, &t), 9268);
  EXPECT_EQ(readFile("PLAIN.BAK"), "abc");
  FileHandleClose(&src);
}

TEST_F(FileOps, DirectoryListing) {
  makeDir("ONE");
  makeDir("TWO");
  writeFile("A.VW3", "1");
  writeFile("B.TXT", "22");
  ChainList* list = ChainCreate(sizeof(FileStatRec), 4, 16, 0);
  ASSERT_NE(list, nullptr);
  PathObj p;
  PathFromText(&p, dir_.c_str());
  ASSERT_EQ(DirectoryList(&p, list, 0, 1), 0);
  ASSERT_EQ(ChainCount(list, 0), 2);
  ChainIter it;
  ChainIterInit(0, &it, list);
  std::string names;
  while (auto* item = static_cast<FileStatRec*>(ChainNext(&it))) names += std::string(item->name) + " ";
  EXPECT_EQ(names, "ONE\\ TWO\\ ");
  PathFromText(&p, (dir_ + "*").c_str());
  ASSERT_EQ(DirectoryList(&p, list, 0, 0), 0);
  EXPECT_EQ(ChainCount(list, 0), 4) << "appended after the directories";
  PathFromText(&p, (dir_ + "*.NON").c_str());
  EXPECT_EQ(DirectoryList(&p, list, 0, 0), 0) << "no match is the end of the entries";
  EXPECT_EQ(ChainCount(list, 0), 4);
  PathFromText(&p, (dir_ + "NONE.XYZ").c_str());
  EXPECT_EQ(DirectoryList(&p, list, 0, 0), fc::kNotFound);
  ChainDestroy(list, 0);
}

TEST_F(FileOps, KindsSearchAndSpace) {
  writeFile("K.VW3", "x");
  writeFile("K.TXT", "x");
  PathObj p = path("K.VW3");
  EXPECT_EQ(FileKindExists(&p, 0), 1);
  p = path("K.VW3");
  EXPECT_EQ(FileKindExists(&p, 6), 1);
  EXPECT_EQ(std::string(p.text), dos("K.TXT"));
  p = path("K.VW3");
  EXPECT_EQ(FileKindExists(&p, 7), 0);
  p = path("K.VW3");
  EXPECT_EQ(FileKindOpenTest(&p, 0), 0);
  ListExtensionSet("VW*");
  p = path("K");
  EXPECT_EQ(FileKindExists(&p, 1), 1);
  EXPECT_EQ(std::string(p.text), dos("K.VW3"));

  makeDir("BIN");
  writeFile("BIN\\TOOL.EXE", "x");
  // The process's own search path comes back after: later tests run tools.
  const char* was = std::getenv("PATH");
  const std::string savedPath = was ? was : "";
  setenv("PATH", (std::string("/usr/bin:") + dos("BIN")).c_str(), 1);
  setenv("PATH", dos("BIN").c_str(), 1);
  PathObj tool;
  PathFromText(&tool, "TOOL.EXE");
  EXPECT_EQ(FileSearchAlongPath(&tool), 0);
  EXPECT_EQ(std::string(tool.text), dos("BIN\\TOOL.EXE"));
  PathFromText(&tool, "NONE.EXE");
  EXPECT_EQ(FileSearchAlongPath(&tool), fc::kNotFound);
  if (was) setenv("PATH", savedPath.c_str(), 1); else unsetenv("PATH");
  EXPECT_GT(FreeDiskSpace(), 0u);
  PathObj a = path("K.TXT"), b = path("L.TXT");
  EXPECT_EQ(FileRename(&a, &b), 0);
  EXPECT_TRUE(fileExists("L.TXT"));
}

TEST_F(FileOps, SafeSaveReplacesKeepsBackupAndAborts) {
  writeFile("SAVE.VW3", "old contents");
  PathObj target = path("SAVE.VW3");
  FileSafeSave s;
  ASSERT_EQ(FileSafeBegin(&target, &s), 0);
  ASSERT_EQ(FileWrite(FileHandleValue(&s.handle), "new", 3, nullptr), 0);
  EXPECT_EQ(readFile("SAVE.VW3"), "old contents") << "never written in place";
  ASSERT_EQ(FileSafeCommit(&s, "BAK"), 0);
  EXPECT_EQ(readFile("SAVE.VW3"), "new");
  EXPECT_EQ(readFile("SAVE.BAK"), "old contents");
  EXPECT_FALSE(fileExists("SAVE.$NW"));
  EXPECT_FALSE(fileExists("SAVE.$RD"));
  ASSERT_EQ(FileSafeBegin(&target, &s), 0);
  ASSERT_EQ(FileWrite(FileHandleValue(&s.handle), "newer", 5, nullptr), 0);
  ASSERT_EQ(FileSafeCommit(&s, nullptr), 0);
  EXPECT_EQ(readFile("SAVE.VW3"), "newer");
  EXPECT_FALSE(fileExists("SAVE.$OL"));
  ASSERT_EQ(FileSafeBegin(&target, &s), 0);
  ASSERT_EQ(FileWrite(FileHandleValue(&s.handle), "lost", 4, nullptr), 0);
  FileSafeAbort(&s);
  EXPECT_EQ(readFile("SAVE.VW3"), "newer");
  EXPECT_FALSE(fileExists("SAVE.$NW"));
  // A new file.
  PathObj fresh = path("FRESH.VW3");
  ASSERT_EQ(FileSafeBegin(&fresh, &s), 0);
  ASSERT_EQ(FileWrite(FileHandleValue(&s.handle), "f", 1, nullptr), 0);
  ASSERT_EQ(FileSafeCommit(&s, "BAK"), 0);
  EXPECT_EQ(readFile("FRESH.VW3"), "f");
  // The old file held open by another handle cannot step aside: the save
  // fails and the old file stays whole.
  FileHandleRec holder;
  FileHandleSetClosed(&holder);
  ASSERT_EQ(FileOpenReserve(&target, &holder, 0), 0);
  ASSERT_EQ(FileSafeBegin(&target, &s), 0);
  ASSERT_EQ(FileWrite(FileHandleValue(&s.handle), "blocked", 7, nullptr), 0);
  EXPECT_NE(FileSafeCommit(&s, nullptr), 0);
  EXPECT_EQ(readFile("SAVE.VW3"), "newer");
  EXPECT_FALSE(fileExists("SAVE.$NW"));
  EXPECT_FALSE(fileExists("SAVE.$RD"));
  // Handed over, this copy's reservation steps aside for the swap and holds
  // the new file afterwards.
  ASSERT_EQ(FileSafeBegin(&target, &s), 0);
  ASSERT_EQ(FileWrite(FileHandleValue(&s.handle), "reserved", 8, nullptr), 0);
  ASSERT_EQ(FileSafeCommit(&s, nullptr, &holder), 0);
  EXPECT_EQ(readFile("SAVE.VW3"), "reserved");
  EXPECT_EQ(holder.flags, kHandleReserve);
  FileHandleRec other;
  FileHandleSetClosed(&other);
  EXPECT_EQ(FileOpenExclusive(&target, &other, 0), 24) << "writing is denied to others again";
  FileHandleCloseReserve(&holder);
}

namespace {

struct CrashCase {
  const char* backup;
  fsfault::Mode mode;
};

}  // namespace

// The save is killed, or sees a failure, at every write, flush, rename,
// second name and deletion it makes, the Windows layer's own included. The
// program then opens the file by its name as it would any other time: it
// holds the old contents or the new ones, whole; a save reported done
// holds the new ones and the backup the old ones; and the next save leaves
// nothing beside the file.
TEST_F(FileOps, CrashAtEveryStepLeavesOldOrNewWhole) {
  const std::string oldContent(2500, 'o');
  std::string newContent;
  for (int i = 0; i < 10; ++i) newContent += std::string(400, char('a' + i));
  PathObj target = path("CRASH.VW3");
  const CrashCase cases[] = {
      {nullptr, fsfault::Mode::kKill},
      {"BAK", fsfault::Mode::kKill},
      {nullptr, fsfault::Mode::kFail},
      {"BAK", fsfault::Mode::kFail},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(std::string(c.backup ? c.backup : "no backup") +
                 (c.mode == fsfault::Mode::kKill ? ", killed" : ", failed"));
    bool sawOld = false, sawNew = false, ended = false;
    int k = 1;
    for (; k < 200 && !ended; ++k) {
      for (const char* ext : {"$NW", "$RD", "$OL", "BAK"}) std::remove(host(std::string("CRASH.") + ext).c_str());
      writeFile("CRASH.VW3", oldContent);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        fsfault::Arm(k, c.mode);
        FileSafeSave s;
        int r = FileSafeBegin(&target, &s);
        for (int i = 0; r == 0 && i < 10; ++i) r = FileWrite(FileHandleValue(&s.handle), newContent.data() + i * 400, 400, nullptr);
        if (r == 0) r = FileSafeCommit(&s, c.backup);
        else FileSafeAbort(&s);
        bool hit = fsfault::Seen() >= k;
        fsfault::Disarm();
        _exit(r == 0 ? (hit ? 1 : 0) : 2);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const bool killed = WIFSIGNALED(status);
      ASSERT_TRUE(killed || WIFEXITED(status)) << "at " << k;
      ASSERT_EQ(killed, c.mode == fsfault::Mode::kKill && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << "at " << k;
      const int code = killed ? -1 : WEXITSTATUS(status);
      std::string now = openAndRead("CRASH.VW3");
      ASSERT_TRUE(now == oldContent || now == newContent)
          << "mixed or missing file after a fault at step " << k << " (" << now.size() << " bytes)";
      sawOld |= now == oldContent;
      sawNew |= now == newContent;
      if (code == 0 || code == 1) {
        EXPECT_EQ(now, newContent) << "a save reported done at " << k;
        if (c.backup) {
          EXPECT_EQ(readFile("CRASH.BAK"), oldContent) << "at " << k;
        }
      }
      ended = code == 0;
      // The next save of the file clears what the broken one left.
      FileSafeSave s;
      ASSERT_EQ(FileSafeBegin(&target, &s), 0) << "at " << k;
      ASSERT_EQ(FileWrite(FileHandleValue(&s.handle), "next", 4, nullptr), 0);
      ASSERT_EQ(FileSafeCommit(&s, nullptr), 0) << "at " << k;
      EXPECT_EQ(openAndRead("CRASH.VW3"), "next");
      for (const char* ext : {"$NW", "$RD", "$OL"})
        EXPECT_FALSE(fileExists(std::string("CRASH.") + ext)) << ext << " after a fault at step " << k;
    }
    EXPECT_TRUE(ended) << "the save never ran to its end";
    EXPECT_GT(k, 12) << "the save made its writes, flushes and renames";
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
  }
}

// A swap an older save left half done (the old file renamed away) is
// finished when the file is opened by its name or saved.
TEST_F(FileOps, HalfDoneSwapIsFinishedOnOpenAndSave) {
  struct Leftover {
    const char* ready;   // contents of the "$RD" file, null for none
    const char* aside;   // of the "$OL" file
    const char* opened;  // what the open then reads
  };
  const Leftover cases[] = {
      {"new", "old", "new"},
      {nullptr, "old", "old"},
      {"new", nullptr, "new"},
  };
  for (const Leftover& c : cases) {
    std::remove(host("HALF.VW3").c_str());
    writeFile("HALF.$NW", "partial");
    if (c.ready) writeFile("HALF.$RD", c.ready);
    if (c.aside) writeFile("HALF.$OL", c.aside);
    EXPECT_EQ(openAndRead("HALF.VW3"), c.opened);
    for (const char* ext : {"$NW", "$RD", "$OL"}) EXPECT_FALSE(fileExists(std::string("HALF.") + ext)) << ext;
  }
  // Beside a file that is in place, a save removes them.
  writeFile("HALF.VW3", "whole");
  writeFile("HALF.$NW", std::string(70000, 'x'));
  writeFile("HALF.$RD", "ready");
  writeFile("HALF.$OL", "aside");
  EXPECT_EQ(openAndRead("HALF.VW3"), "whole") << "an open of a file in place changes nothing";
  EXPECT_TRUE(fileExists("HALF.$RD"));
  PathObj target = path("HALF.VW3");
  FileSafeSave s;
  ASSERT_EQ(FileSafeBegin(&target, &s), 0);
  EXPECT_FALSE(fileExists("HALF.$RD"));
  EXPECT_FALSE(fileExists("HALF.$OL"));
  FileSafeAbort(&s);
  EXPECT_FALSE(fileExists("HALF.$NW"));
  EXPECT_EQ(openAndRead("HALF.VW3"), "whole");
}
