// The file open step: its answers for files already open, protected and
// reserved files, too many sheets; the current file read again in its
// place; the probes of the file dialogs; the check of a name for opening.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fileopen.h"
#include "fileread_fixture.h"
#include "read_neighbours.h"
#include "openfile.h"
#include "cellwrite.h"
#include "wksread.h"
#include "wkssave.h"
#include "filesave.h"
#include "slots.h"
#include "events.h"
#include "addinhost.h"
#include "exchange.h"
#include "filehandle.h"
#include "viewkeys.h"

using readtest::Bytes;
using readtest::WksBuilder;

namespace {

constexpr uint8_t kFlagReserve = 2;

class OpenStep : public readtest::OpenTest {
 protected:
  // A worksheet of kind 4096 with `sheets` sheets; header flags and a
  // password record as asked.
  void put(const std::string& name, int sheets = 1, uint8_t flags = 8, bool password = false) {
    WksBuilder b;
    b.header(4096, uint8_t(sheets - 1), flags);
    if (password) {
      Bytes p;
      for (int i = 0; i < 16; ++i) p.u8(uint8_t(0x30 + i));
      b.record(2, p);
    }
    b.end();
    writeFile(name, b.str());
  }
  std::string dosName(const std::string& name) { return dos(name); }
  // Gives the open file the path of the name (as a file opened from it).
  void nameOpenFile(int16_t id, const std::string& name) {
    PathObj p = path(name);
    ASSERT_EQ(FileSetPath(id, &p), 0);
  }
};

TEST_F(OpenStep, PlainFileIsLeftOpenWithItsHeaderRead) {
  put("PLAIN.WK3", 3);
  ASSERT_EQ(FileOpenStep(0, dosName("PLAIN.WK3").c_str()), 0);
  EXPECT_FALSE(FileHandleIsClosed(&CurrentFileHandle));
  EXPECT_EQ(g_fileOpen.sheetCount, 3);
  EXPECT_EQ(g_fileOpen.reserveObtained, 1);
  EXPECT_EQ(g_wksRead.fileKind, 4096);
  EXPECT_EQ(FileOpenCurrentClose(), 0);
  EXPECT_TRUE(FileHandleIsClosed(&CurrentFileHandle));
}

TEST_F(OpenStep, AnswersAndWhatIsLeftOpen) {
  struct Case {
    const char* what;
    int sheets;
    uint8_t flags;
    bool password, otherCopyHolds;
    int answer;
    bool leftOpen;
  } cases[] = {
      // The read lets go; the reservation stays for the open after the password.
      {"password", 1, 8, true, false, kOpenStepHeld, true},
      {"reserved by another copy", 1, 8 | kFlagReserve, false, true, kOpenStepHeld, false},
      {"reservation asked and had", 1, 8 | kFlagReserve, false, false, 0, true},
      {"another copy, no reservation asked", 1, 8, false, true, 0, true},
      {"more sheets than are free", 256, 8, false, false, kMsgTooManySheets, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("CASE.WK3", c.sheets, c.flags, c.password);
    FileHandleRec other;
    FileHandleSetClosed(&other);
    PathObj p = path("CASE.WK3");
    if (c.otherCopyHolds) {
      ASSERT_EQ(FileOpenReserve(&p, &other, 0), 0);
    }
    EXPECT_EQ(FileOpenStep(0, dosName("CASE.WK3").c_str()), c.answer);
    EXPECT_EQ(!FileHandleIsClosed(&CurrentFileHandle), c.leftOpen);
    FileHandleCloseAny(&CurrentFileHandle);
    FileHandleSetClosed(&CurrentFileHandle);
    FileHandleCloseAny(&other);
    EXPECT_EQ(g_fileReopenFlag, 0);
  }
}

TEST_F(OpenStep, FileOpenAsAnotherRecordIsRefusedAndTheStateKept) {
  put("A.WK3");
  put("B.WK3", 2);
  FileOpenDesc desc{};
  ASSERT_EQ(FileRecordCreate(&desc, 1), 0);
  const int16_t other = FileNextId(file_);
  ASSERT_GE(other, 0);
  ASSERT_NE(other, file_);
  nameOpenFile(other, "A.WK3");
  g_wksRead.targetFile = file_;
  ASSERT_EQ(FileOpenStep(0, dosName("B.WK3").c_str()), 0);
  const FileHandleRec handle = CurrentFileHandle;
  const FileOpenState before = g_fileOpen;
  PathObj pathBefore;
  PathCopy(&pathBefore, &CurrentFilePath);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(FileOpenStep(mode, dosName("A.WK3").c_str()), kMsgFileAlreadyOpen);
    EXPECT_EQ(std::memcmp(&CurrentFileHandle, &handle, sizeof handle), 0);
    EXPECT_EQ(std::memcmp(&g_fileOpen, &before, sizeof before), 0);
    EXPECT_TRUE(PathEqual(&CurrentFilePath, &pathBefore));
  }
}

TEST_F(OpenStep, CurrentFileReadAgainInModeOneKeepsItsReservation) {
  put("SELF.WK3");
  nameOpenFile(file_, "SELF.WK3");
  PathObj p = path("SELF.WK3");
  FileHandleRec reserve;
  FileHandleSetClosed(&reserve);
  ASSERT_EQ(FileOpenReserve(&p, &reserve, 0), 0);
  uint32_t value;
  std::memcpy(&value, &reserve, sizeof value);
  ASSERT_EQ(FileSetReserveHandleValue(file_, value), 0);
  FileLookup(file_)->reserveHeld = 1;
  g_wksRead.targetFile = file_;
  EXPECT_EQ(FileOpenStep(0, dosName("SELF.WK3").c_str()), kMsgFileAlreadyOpen) << "mode 0 never replaces it";
  ASSERT_EQ(FileOpenStep(1, dosName("SELF.WK3").c_str()), 0);
  EXPECT_EQ(g_fileReopenFlag, 1);
  EXPECT_EQ(CurrentFileHandle.handle, reserve.handle);
  EXPECT_EQ(FileOpenCurrentClose(), 0);
  EXPECT_EQ(g_fileReopenFlag, 0);
  EXPECT_EQ(FileGetReserveHandleValue(file_), value) << "the record keeps its reservation";
  FileHandleCloseAny(&reserve);
}

TEST_F(OpenStep, ProbesTellPasswordAndReservation) {
  put("PW.WK3", 1, 8, true);
  put("FREE.WK3", 1, 8 | kFlagReserve);
  put("HELD.WK3", 1, 8 | kFlagReserve);
  PathObj pw = path("PW.WK3"), free = path("FREE.WK3"), held = path("HELD.WK3");
  EXPECT_EQ(FilePasswordProbe(&pw, 0), 1);
  EXPECT_EQ(FilePasswordProbe(&free, 0), 0);
  FileHandleRec other;
  FileHandleSetClosed(&other);
  ASSERT_EQ(FileOpenReserve(&held, &other, 0), 0);
  EXPECT_EQ(FileReserveProbe(&held, 0), 0);
  EXPECT_EQ(FileReserveProbe(&free, 0), 1);
  FileHandleCloseAny(&other);
  EXPECT_EQ(FileReserveProbe(&held, 0), 1);
  EXPECT_TRUE(FileHandleIsClosed(&CurrentFileHandle)) << "a probe leaves nothing open";
  EXPECT_EQ(g_fileOpen.passwordProbe, 0);
  EXPECT_EQ(g_fileOpen.reserveProbe, 0);
}

TEST_F(OpenStep, NameCheckForOpen) {
  put("ONDISK.WK3");
  EXPECT_EQ(FileCheckNameForOpen(dosName("ONDISK.WK3").c_str()), kOpenStepHeld);
  EXPECT_EQ(FileCheckNameForOpen(dosName("NOTHERE.WK3").c_str()), 0);
  EXPECT_EQ(FileOpenStep(0, dosName("NOTHERE.WK3").c_str()), 9238);
}

}  // namespace

namespace {

// Opening after (and before) the current file: the file gets a record and
// sheets of its own, its cells are read into them and it keeps the
// reservation the step took; a file that cannot be read leaves no record.
class OpenPlaced : public OpenStep {
 protected:
  // A worksheet of two sheets written by the program's own writer, then
  // the current file emptied again.
  void saved(const std::string& name) {
    ASSERT_EQ(SheetRunInsert(0, 1), 0);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "first", '\''), 0);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 1, 2), "second", '\''), 0);
    PathObj p = path(name);
    ASSERT_EQ(WksSaveToPath(file_, &p, 4096), 0);
    readtest::ClearCells();
    ASSERT_EQ(SheetRunRemove(1, 1), 0);
  }
  std::string text(CellAddr a) {
    const auto cells = readtest::CellSnapshot(3);
    const auto at = cells.find(a);
    return at != cells.end() ? at->second : std::string();
  }
};

TEST_F(OpenPlaced, AfterAndBeforeReadTheFileIntoSheetsOfItsOwn) {
  saved("TWO.WK4");
  struct Case {
    int (*open)(const char*, const char*);
    int first;        // the opened file's first sheet
    int currentFirst; // the current file's first sheet afterwards
  };
  const Case cases[] = {{FileOpenAfter, 1, 0}, {FileOpenBefore, 0, 2}};
  const int files = FileCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string name = dosName("TWO.WK4");
    ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
    ASSERT_EQ(c.open(name.c_str(), nullptr), 0);
    FileOpenCurrentClose();
    PathObj p = path("TWO.WK4");
    int16_t id = -1;
    ASSERT_EQ(FileFindByPath(&p, &id), 1);
    EXPECT_EQ(FileCount(), files + 1);
    EXPECT_EQ(FileFirstSheet(id), c.first);
    EXPECT_EQ(FileSheetCount(id), 2);
    EXPECT_EQ(FileFirstSheet(file_), c.currentFirst);
    EXPECT_NE(text(MakeCellAddr(0, unsigned(c.first), 0)).find("first"), std::string::npos);
    EXPECT_NE(text(MakeCellAddr(1, unsigned(c.first + 1), 2)).find("second"), std::string::npos);
    EXPECT_EQ(FileGetReserveFlag(id), 1) << "the reservation of the open step stays with the file";
    // Closed again for the next case.
    ASSERT_EQ(FileRecordRemove(id, 0), 0);
    readtest::ClearCells();
  }
}

TEST_F(OpenPlaced, AFileThatCannotBeReadLeavesNoRecord) {
  saved("CUT.WK4");
  // The records cut short: the last ones run past the end of the file.
  const std::string whole = readFile("CUT.WK4");
  ASSERT_GT(whole.size(), 40u);
  writeFile("CUT.WK4", whole.substr(0, whole.size() - 6));
  const int files = FileCount();
  const std::string name = dosName("CUT.WK4");
  ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
  EXPECT_NE(FileOpenAfter(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  EXPECT_EQ(FileCount(), files);
  PathObj p = path("CUT.WK4");
  int16_t id = -1;
  EXPECT_EQ(FileFindByPath(&p, &id), 0);
}

TEST_F(OpenPlaced, RetrieveReplacesTheCurrentFileInItsPlace) {
  saved("TWO.WK4");
  const int files = FileCount();
  const int16_t old = file_;
  const std::string name = dosName("TWO.WK4");
  ASSERT_EQ(FileOpenByName(name.c_str()), 0);
  ASSERT_EQ(FileRetrieve(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  PathObj p = path("TWO.WK4");
  int16_t id = -1;
  ASSERT_EQ(FileFindByPath(&p, &id), 1);
  EXPECT_EQ(FileCount(), files) << "the file takes the current file's place";
  EXPECT_EQ(FileLookup(old), nullptr);
  EXPECT_EQ(FileFirstSheet(id), 0);
  EXPECT_EQ(FileSheetCount(id), 2);
  EXPECT_EQ(g_fileOpenNewId, id);
  EXPECT_NE(text(MakeCellAddr(0, 0, 0)).find("first"), std::string::npos);
  EXPECT_NE(text(MakeCellAddr(1, 1, 2)).find("second"), std::string::npos);
}

TEST_F(OpenPlaced, DescribedOpenKeepsACopyOfTheDescription) {
  saved("DESC.WK4");
  const std::string name = dosName("DESC.WK4");
  // A caller's block may be no more than the path text.
  ASSERT_EQ(FileOpenDescribedAfter(name.c_str(), nullptr), 0);
  PathObj p = path("DESC.WK4");
  int16_t id = -1;
  ASSERT_EQ(FileFindByPath(&p, &id), 1);
  const char* kept = FileGetOpenParam(id);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, name.c_str());
  EXPECT_STREQ(kept, name.c_str());
  EXPECT_EQ(g_currentOpenDescription, nullptr);
  EXPECT_EQ(FileFirstSheet(id), 1);
  // The description's owner keeps the file: this copy holds no reservation
  // of it, and another can take it.
  EXPECT_EQ(FileGetReserveFlag(id), 0);
  EXPECT_TRUE(FileHandleIsClosed(&CurrentFileHandle));
  FileHandleRec other;
  FileHandleSetClosed(&other);
  EXPECT_EQ(FileOpenReserve(&p, &other, 0), 0);
  FileHandleCloseAny(&other);
  // The same description again: the file is open.
  EXPECT_EQ(FileOpenDescribedBefore(name.c_str(), nullptr), kMsgFileAlreadyOpen);
  EXPECT_EQ(FileRetrieveDescribed(name.c_str(), nullptr), kMsgFileAlreadyOpen);
  EXPECT_EQ(FileOpenDescribedAfter(nullptr, nullptr), kMsgNoSuchFile);
  ASSERT_EQ(FileRecordRemove(id, 0), 0);
}

// A file whose header the program cannot read may be another product's
// spreadsheet: the step calls for the translator's tool (when it is
// installed) before it answers with the file's own message.
std::vector<std::string> g_toolsAttached;

}  // namespace

int ToolAttachInstalled(const char* name) {
  g_toolsAttached.emplace_back(name ? name : "");
  return 3;
}

namespace {

TEST_F(OpenStep, AFileThatIsNoWorksheetCallsForTheTranslator) {
  writeFile("FOREIGN.XYZ", std::string(64, 'x'));
  g_toolsAttached.clear();
  const int files = FileCount();
  const int r = FileOpenStep(0, dosName("FOREIGN.XYZ").c_str());
  EXPECT_NE(r, 0);
  EXPECT_NE(r, kOpenStepHeld);
  EXPECT_EQ(g_toolsAttached, std::vector<std::string>{"Foreign Sheet Translator"});
  EXPECT_TRUE(FileHandleIsClosed(&CurrentFileHandle)) << "nothing is left open";
  EXPECT_EQ(FileCount(), files);
  // A worksheet needs no translator, and neither does the current file
  // read again in its place.
  g_toolsAttached.clear();
  put("PLAIN.WK3");
  ASSERT_EQ(FileOpenStep(0, dosName("PLAIN.WK3").c_str()), 0);
  FileOpenCurrentClose();
  writeFile("SELF.XYZ", std::string(64, 'x'));
  nameOpenFile(file_, "SELF.XYZ");
  g_wksRead.targetFile = file_;
  EXPECT_NE(FileOpenStep(1, dosName("SELF.XYZ").c_str()), 0);
  EXPECT_TRUE(g_toolsAttached.empty());
  EXPECT_EQ(g_fileReopenFlag, 0);
}

// The retrieve command's side of the engine, as each case sets it.
std::string g_pendingName;
int g_refusedAnswer = 0, g_refusedCalls = 0, g_promptResets = 0;

}  // namespace

int FilePromptPendingName(char* out, size_t size) {
  std::snprintf(out, size, "%s", g_pendingName.c_str());
  return g_pendingName.empty() ? 0 : 1;
}
int FilePromptRefused() {
  ++g_refusedCalls;
  return g_refusedAnswer;
}
void FilePromptReset() { ++g_promptResets; }

namespace {

// The retrieve command opens the name the engine holds, or the default
// file with the list extensions (none of which is there: that is the
// answer); a protected or locked file is the engine's to refuse while it
// prompts with its name, and a named file that is not there ends the
// command quietly.
TEST_F(OpenStep, TheRetrieveCommandOpensThePendingNameOrTheDefaultFile) {
  struct Case {
    const char* what;
    const char* pending;     // "" none
    const char* file;        // written before (null: none)
    bool password, otherCopyHolds;
    int refusedAnswer;
    int result, refused, resets;
    const char* opened;      // the file left open (null: none)
  };
  const Case cases[] = {
      {"default file", "", "AUTO.VW4", false, false, 0, 0, 0, 0, "AUTO.VW4"},
      {"no default file", "", nullptr, false, false, 0, kMsgNoSuchFile, 0, 0, nullptr},
      {"pending name", "BOOK.WK3", "BOOK.WK3", false, false, 0, 0, 0, 0, "BOOK.WK3"},
      {"pending name not there", "GONE.WK3", nullptr, false, false, 0, 0, 0, 1, nullptr},
      {"protected, the engine drops its name", "PW.WK3", "PW.WK3", true, false, 1, 0, 1, 0, nullptr},
      {"locked, the engine drops its name", "HELD.WK3", "HELD.WK3", false, true, 1, 0, 1, 0, nullptr},
      {"protected, the engine is not prompting", "PW2.WK3", "PW2.WK3", true, false, 0, kOpenStepHeld, 1, 0, nullptr},
      {"protected default file", "", "AUTO.VW4", true, false, 1, kOpenStepHeld, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file) put(c.file, 1, 8, c.password);
    else std::remove(host("AUTO.VW4").c_str());
    FileHandleRec other;
    FileHandleSetClosed(&other);
    if (c.otherCopyHolds) {
      PathObj p = path(c.file);
      ASSERT_EQ(FileOpenReserve(&p, &other, 0), 0);
    }
    g_pendingName = c.pending[0] ? dosName(c.pending) : "";
    g_refusedAnswer = c.refusedAnswer;
    g_refusedCalls = g_promptResets = 0;
    EXPECT_EQ(FileOpenDefault(), c.result);
    EXPECT_EQ(g_refusedCalls, c.refused);
    EXPECT_EQ(g_promptResets, c.resets);
    // A protected file is no longer open for reading, but its reservation
    // stays for the open that follows the password.
    EXPECT_EQ(!FileHandleIsClosed(&CurrentFileHandle), c.opened != nullptr || c.result == kOpenStepHeld);
    if (c.opened) {
      const PathObj want = path(c.opened);
      EXPECT_TRUE(PathEqual(&CurrentFilePath, &want)) << CurrentFilePath.text;
    }
    FileOpenCurrentClose();
    FileHandleSetClosed(&CurrentFileHandle);
    FileHandleCloseAny(&other);
  }
  g_pendingName.clear();
  g_refusedAnswer = 0;
}

// A file that the property library helped to read came in under the save
// extension: while the library takes part, the name opened again is sought
// under that extension among the open files.
TEST_F(OpenStep, WhileThePropertyLibraryReadsTheOpenFileIsSoughtUnderTheSaveExtension) {
  put("OLD.VW3");
  nameOpenFile(file_, "OLD.VW4");
  struct Case {
    uint16_t propertyFlag;
    int result;
  };
  for (const Case& c : {Case{1, kMsgFileAlreadyOpen}, Case{0, 0}}) {
    SCOPED_TRACE(c.propertyFlag);
    g_wksRead.propertyFlag = c.propertyFlag;
    EXPECT_EQ(FileOpenStep(0, dosName("OLD.VW3").c_str()), c.result);
    FileOpenCurrentClose();
    g_wksRead.propertyFlag = 0;
  }
}

// A description is read no further than its path text, which must end
// within the description's 519 bytes and fit a path: a path cut to fit
// could name another file.
TEST_F(OpenPlaced, ADescriptionWhosePathDoesNotEndInTimeOpensNothing) {
  saved("LONGDESC.WK4");
  const int files = FileCount();
  std::vector<char> unended(kOpenDescriptionBytes, 'A');
  // A path that goes on past what a path holds, beginning with the name of
  // the file on disk.
  std::string name = dosName("LONGDESC.WK4");
  std::string longer = name + std::string(kPathTextMax, 'X');
  longer.resize(kOpenDescriptionBytes - 1);
  for (const char* description : {static_cast<const char*>(unended.data()), longer.c_str()}) {
    EXPECT_EQ(FileOpenDescribedAfter(description, nullptr), 9333);
    EXPECT_EQ(FileRetrieveDescribed(description, nullptr), 9333);
    EXPECT_EQ(FileCount(), files);
    EXPECT_EQ(g_currentOpenDescription, nullptr);
  }
}

TEST_F(OpenStep, PendingMessageComesOnce) {
  struct Case {
    uint16_t flag;
    int first, second;
  };
  const Case cases[] = {{0, 0, 0}, {1, 9545, 0}};
  for (const Case& c : cases) {
    g_fileOpenPendingFlag = c.flag;
    EXPECT_EQ(FileOpenPendingMessage(), c.first);
    EXPECT_EQ(FileOpenPendingMessage(), c.second);
  }
}

TEST_F(OpenStep, SheetViewBlockSitsInItsSlot) {
  void* block = nullptr;
  ASSERT_EQ(FileSheetViewAlloc(&block), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(SlotTableAddress()[27], block);
  EXPECT_EQ(static_cast<uint8_t*>(block)[kSheetViewBytes - 1], 0);
  FileSheetViewFree(block);
  EXPECT_EQ(SlotTableAddress()[27], nullptr);
  FileSheetViewFree(nullptr);
}

TEST_F(OpenStep, PathPartsPointIntoTheText) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {{"C:\\DIR\\BUDGET.WK4", "BUDGET.WK4"}, {"C:\\A.WK3", "A.WK3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PathObj p;
    PathClear(&p);
    ASSERT_EQ(PathFromText(&p, c.text), 0);
    EXPECT_STREQ(PathNamePart(&p), c.name);
    EXPECT_STREQ(PathWholeText(&p), c.text);
    EXPECT_GE(PathNamePart(&p), p.text);
  }
}

TEST_F(OpenStep, ForgetStampOnlyAfterALoad) {
  OpenFileRec* rec = FileLookup(file_);
  ASSERT_NE(rec, nullptr);
  const uint16_t date[3] = {126, 12, 27};
  std::memcpy(rec->diskDate, date, sizeof date);
  rec->reserveHeld = 1;
  g_fileOpenNewId = file_;
  g_fileOpenLoadedFlag = 0;
  EXPECT_EQ(FileLoadedForgetStamp(), 0);
  EXPECT_EQ(rec->reserveHeld, 1) << "no load: nothing forgotten";
  g_fileOpenLoadedFlag = 1;
  EXPECT_EQ(FileLoadedForgetStamp(), 0);
  EXPECT_EQ(rec->reserveHeld, 0);
  uint16_t got[3];
  std::memcpy(got, rec->diskDate, sizeof got);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 1);
  EXPECT_EQ(got[2], 1);
  g_fileOpenLoadedFlag = 0;
  g_fileOpenNewId = -1;
}

}  // namespace

namespace {

// A file read from one of the program's older extensions takes the save
// extension; the current family under the save extension keeps its name.
TEST_F(OpenPlaced, FileFromAnotherExtensionTakesTheSaveExtension) {
  struct Case {
    const char* name;
    bool savedOnDisk;       // a file of the new name is there already
    int result;
    const char* after;      // the record's name afterwards
    uint16_t reserved;
  };
  const Case cases[] = {
      {"KEEP.VW4", false, 0, "KEEP.VW4", 1},
      {"OLD.VW2", false, 9270, "OLD.VW4", 1},
      {"TAKEN.VW2", true, 9533, "TAKEN.VW4", 0},
      {"NEWER.VW3", false, 0, "NEWER.VW3", 1},
      {"OTHER.WK4", false, 0, "OTHER.WK4", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saved(c.name);
    std::string stem = c.after;
    if (c.savedOnDisk) writeFile(stem, "someone else's");
    const std::string name = dosName(c.name);
    ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
    EXPECT_EQ(FileOpenAfter(name.c_str(), nullptr), c.result);
    FileOpenCurrentClose();
    PathObj p = path(c.after);
    int16_t id = -1;
    ASSERT_EQ(FileFindByPath(&p, &id), 1);
    EXPECT_EQ(FileGetReserveFlag(id), c.reserved);
    if (c.savedOnDisk) {
      EXPECT_EQ(readFile(stem), "someone else's") << "the other file is left alone";
    }
    ASSERT_EQ(FileRecordRemove(id, 0), 0);
    readtest::ClearCells();
  }
}

// A file of the older kind read without a translator: under the older
// kind's own extension it keeps its name; under the save extension (or the
// later kind's) it keeps its name too, and the open says that it will be
// saved as a file of this program; under another of the program's
// extensions it takes the save extension.
TEST_F(OpenPlaced, AnOlderKindFileKeepsItsNameOrIsToldItWillBeSavedInTheProgramsKind) {
  struct Case {
    const char* name;
    int result;
    const char* after;
  };
  const Case cases[] = {
      {"KIND2.VW2", 0, "KIND2.VW2"},
      {"SAVEEXT.VW4", 9270, "SAVEEXT.VW4"},
      {"KIND3.VW3", 9270, "KIND3.VW3"},
      {"KIND1.VW1", 9270, "KIND1.VW4"},
      {"OTHER.WK1", 0, "OTHER.WK1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WksBuilder b;
    b.record(0, Bytes{}.w(1030));
    b.end();
    writeFile(c.name, b.str());
    const std::string name = dosName(c.name);
    ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
    EXPECT_EQ(FileOpenAfter(name.c_str(), nullptr), c.result);
    FileOpenCurrentClose();
    EXPECT_EQ(g_wksRead.readerState, kReaderOlder);
    PathObj p = path(c.after);
    int16_t id = -1;
    ASSERT_EQ(FileFindByPath(&p, &id), 1);
    EXPECT_EQ(FileGetReserveFlag(id), 1);
    ASSERT_EQ(FileRecordRemove(id, 0), 0);
    readtest::ClearCells();
  }
}

}  // namespace

// The window layer's count of open worksheet windows, as the test sets it.
int g_windows = 0;
namespace {
std::vector<int> g_released;
std::vector<std::pair<int, uint16_t>> g_indicators;
}  // namespace
void ExchangeReleaseFile(int file) { g_released.push_back(file); }
void IndicatorFlagsChange(int set, uint16_t bits) { g_indicators.emplace_back(set, bits); }
namespace {
std::vector<std::pair<uint16_t, int>> g_tabNotices;
int g_tabAnswer = 0;
}  // namespace
int WorksheetWindowsNotify(uint16_t code, int sheet) {
  g_tabNotices.emplace_back(code, sheet);
  return code == 64 ? 0 : g_tabAnswer;
}
int WorksheetWindowCount() { return g_windows; }
// The window layer's limit below Windows 3.10.
int WorksheetWindowLimit() { return 16; }

namespace {

uint16_t g_hookEvent = 0;
int g_hookBefore = 0, g_hookAfter = 0;
int g_afterSeen = 0, g_afterValue = 0;
int OpenHook(EventRecord* r) {
  if (r->block->event != g_hookEvent) return r->block->phase ? r->block->value : 0;
  if (r->block->phase == 0) return g_hookBefore;
  ++g_afterSeen;
  g_afterValue = r->block->value;
  return g_hookAfter ? g_hookAfter : r->block->value;
}

// The events around the opens (a hook's 1 does the open itself: nothing
// is opened, and the open answers 0), the window limit that the opens
// before and after keep and the retrieve does not, and the 255 sheets.
TEST_F(OpenPlaced, EventsAndLimitsOfThePlacements) {
  saved("LIM.WK4");
  struct Case {
    int (*open)(const char*, const char*);
    uint16_t event;
    int windows;
    int before, after;   // the hook's answers (-1: no hook)
    int result;
    bool opened;
  };
  const Case cases[] = {
      {FileOpenBefore, 29, 0, 1, 0, 0, false},
      {FileOpenAfter, 28, 0, 9291, 0, 9291, false},
      {FileOpenAfter, 28, 0, 0, 1, 0, true},
      {FileOpenAfter, 28, 15, -1, -1, 0, true},
      {FileOpenAfter, 28, 16, -1, -1, 9498, false},
      {FileOpenBefore, 29, 16, -1, -1, 9498, false},
      {FileRetrieve, 25, 16, -1, -1, 0, true},
      {FileRetrieve, 25, 0, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.event << " windows " << c.windows << " hook " << c.before);
    g_windows = c.windows;
    g_afterSeen = 0;
    if (c.before >= 0) {
      g_hookEvent = c.event;
      g_hookBefore = c.before;
      g_hookAfter = c.after;
      HookDispatcherSet(OpenHook);
      HookBitsOr(c.event, 3);
    }
    const std::string name = dosName("LIM.WK4");
    ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
    EXPECT_EQ(c.open(name.c_str(), nullptr), c.result);
    FileOpenCurrentClose();
    HookDispatcherSet(nullptr);
    PathObj p = path("LIM.WK4");
    int16_t id = -1;
    EXPECT_EQ(FileFindByPath(&p, &id), c.opened ? 1 : 0);
    if (c.before >= 0 && c.opened) {
      EXPECT_EQ(g_afterSeen, 1);
    }
    if (c.opened) {
      if (c.open == FileRetrieve) {
        // The retrieved file is the only one: a fresh untitled file again.
        ASSERT_EQ(FileListReset(0), 0);
        file_ = CurrentFile();
      } else {
        ASSERT_EQ(FileRecordRemove(id, 0), 0);
      }
    }
    readtest::ClearCells();
  }
  g_windows = 0;
}

// A read that fails after the before-event is still told to the hooks of
// the event after, with its failure, and the open answers that failure.
TEST_F(OpenPlaced, AFailureAfterTheBeforeEventReachesTheAfterHooks) {
  saved("BROKEN.WK4");
  const std::string whole = readFile("BROKEN.WK4");
  writeFile("BROKEN.WK4", whole.substr(0, whole.size() - 6));
  struct Case {
    int (*open)(const char*, const char*);
    uint16_t event;
  };
  for (const Case& c : {Case{FileOpenAfter, 28}, Case{FileOpenBefore, 29}}) {
    SCOPED_TRACE(c.event);
    g_hookEvent = c.event;
    g_hookBefore = 0;
    g_hookAfter = 0;
    g_afterSeen = 0;
    g_afterValue = 0;
    HookDispatcherSet(OpenHook);
    HookBitsOr(c.event, 3);
    const std::string name = dosName("BROKEN.WK4");
    ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
    const int r = c.open(name.c_str(), nullptr);
    FileOpenCurrentClose();
    HookDispatcherSet(nullptr);
    EXPECT_NE(r, 0);
    EXPECT_EQ(g_afterSeen, 1);
    EXPECT_EQ(g_afterValue, r);
    PathObj p = path("BROKEN.WK4");
    int16_t id = -1;
    EXPECT_EQ(FileFindByPath(&p, &id), 0) << "nothing is left open";
  }
}

// What the hooks of the plain opens are told, and what a retrieve lets go
// of: the hooks of event 28 get the path and the kind before and after the
// read, the file a template copy came from, and the status line shows
// whether this copy holds the opened file; a retrieve releases the
// exchange state of the file it replaces, and the opens beside it do not.
struct SeenOpen {
  int phase;
  std::string path;
  uint16_t kind;
  uint16_t sourceSet;
  std::string source;
};
std::vector<SeenOpen> g_seenOpens;
int SeeOpenHook(EventRecord* r) {
  struct Args {
    const char* path;
    uint16_t kind, zero, sourceSet;
    const char* sourcePath;
  };
  const auto* a = static_cast<const Args*>(r->args);
  if (r->block->event == 28 && a != nullptr)
    g_seenOpens.push_back({r->block->phase, a->path ? a->path : "", a->kind, a->sourceSet,
                           a->sourcePath ? a->sourcePath : ""});
  return r->block->phase ? r->block->value : 0;
}

TEST_F(OpenPlaced, HooksAreToldTheKindAndTheSourceAndARetrieveReleasesWhatItReplaces) {
  saved("SEEN.WK4");
  const std::string name = dosName("SEEN.WK4");
  g_seenOpens.clear();
  g_released.clear();
  g_indicators.clear();
  HookDispatcherSet(SeeOpenHook);
  HookBitsOr(28, 3);
  ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
  PathFromText(&g_fileOpen.sourcePath, dosName("ORIGIN.WK4").c_str());
  ASSERT_EQ(FileOpenAfter(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  HookDispatcherSet(nullptr);
  ASSERT_EQ(g_seenOpens.size(), 2u);
  for (const SeenOpen& seen : g_seenOpens) {
    SCOPED_TRACE(seen.phase);
    EXPECT_NE(seen.path.find("SEEN.WK4"), std::string::npos) << seen.path;
    EXPECT_EQ(seen.kind, 4096);
    EXPECT_EQ(seen.sourceSet, 1);
    EXPECT_NE(seen.source.find("ORIGIN.WK4"), std::string::npos) << seen.source;
  }
  EXPECT_TRUE(g_released.empty()) << "an open beside the current file releases nothing";
  ASSERT_FALSE(g_indicators.empty());
  EXPECT_EQ(g_indicators.back(), std::make_pair(1, uint16_t(128))) << "the opened file is held by this copy";
  PathObj p = path("SEEN.WK4");
  int16_t id = -1;
  ASSERT_EQ(FileFindByPath(&p, &id), 1);
  ASSERT_EQ(FileRecordRemove(id, 0), 0);
  readtest::ClearCells();

  const int16_t replaced = CurrentFile();
  ASSERT_EQ(FileOpenByName(name.c_str()), 0);
  ASSERT_EQ(FileRetrieve(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  EXPECT_EQ(g_released, std::vector<int>{replaced});
}

// After the read the worksheet windows redraw their tabs: 128 for the new
// sheets of an open beside the current file, 144 when a retrieve replaced
// the current window's, then 64 for the sheet now shown; their first
// non-zero answer is the open's result (1 counts as 0).
TEST_F(OpenPlaced, TheWindowsRedrawTheirTabsAndTheirAnswerIsTheResult) {
  saved("TABS.WK4");
  const std::string name = dosName("TABS.WK4");
  struct Case {
    int (*open)(const char*, const char*);
    int answer;
    int result;
    std::vector<uint16_t> codes;
  };
  const Case cases[] = {
      {FileOpenAfter, 0, 0, {128, 64}},
      {FileOpenAfter, 1, 0, {128}},
      {FileOpenAfter, 9218, 9218, {128}},
      {FileRetrieve, 0, 0, {144, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << (c.open == FileRetrieve ? " retrieve" : " after"));
    g_tabNotices.clear();
    g_tabAnswer = c.answer;
    if (c.open == FileRetrieve) {
      ASSERT_EQ(FileOpenByName(name.c_str()), 0);
    } else {
      ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
    }
    EXPECT_EQ(c.open(name.c_str(), nullptr), c.result);
    FileOpenCurrentClose();
    std::vector<uint16_t> codes;
    for (const auto& n : g_tabNotices) codes.push_back(n.first);
    EXPECT_EQ(codes, c.codes);
    PathObj p = path("TABS.WK4");
    int16_t id = -1;
    ASSERT_EQ(FileFindByPath(&p, &id), 1) << "the file is read in whatever the windows answer";
    for (const auto& n : g_tabNotices) EXPECT_EQ(n.second, FileFirstSheet(id));
    if (c.open == FileRetrieve) {
      ASSERT_EQ(FileListReset(0), 0);
      file_ = CurrentFile();
    } else {
      ASSERT_EQ(FileRecordRemove(id, 0), 0);
    }
    readtest::ClearCells();
  }
  g_tabAnswer = 0;
}

// A retrieve closes the query that ran on the file it replaces; an open
// beside the current file leaves it.
int g_queriesClosed = 0;

}  // namespace

int QueryClose() {
  ++g_queriesClosed;
  return 0;
}

namespace {

TEST_F(OpenPlaced, ARetrieveClosesTheCurrentQuery) {
  saved("QUERY.WK4");
  const std::string name = dosName("QUERY.WK4");
  g_queriesClosed = 0;
  ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
  ASSERT_EQ(FileOpenAfter(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  EXPECT_EQ(g_queriesClosed, 0);
  PathObj p = path("QUERY.WK4");
  int16_t id = -1;
  ASSERT_EQ(FileFindByPath(&p, &id), 1);
  ASSERT_EQ(FileRecordRemove(id, 0), 0);
  readtest::ClearCells();
  ASSERT_EQ(FileOpenByName(name.c_str()), 0);
  ASSERT_EQ(FileRetrieve(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  EXPECT_EQ(g_queriesClosed, 1);
}

// An opened file becomes a document of the OLE server, unless it was read
// into the server's memory image; a file that did not come in does not.
std::vector<int16_t> g_oleDocuments;

}  // namespace

void OleDocRegister(int16_t file) { g_oleDocuments.push_back(file); }

namespace {

TEST_F(OpenPlaced, AnOpenedFileBecomesADocumentOfTheOleServer) {
  saved("OLE.WK4");
  const std::string name = dosName("OLE.WK4");
  PathObj p = path("OLE.WK4");
  for (uint16_t modeBits : {uint16_t(0), kSaveModeIntoMemory}) {
    SCOPED_TRACE(modeBits);
    g_oleDocuments.clear();
    g_fileSaveModeBits = modeBits;
    ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
    const int r = FileOpenAfter(name.c_str(), nullptr);
    FileOpenCurrentClose();
    g_fileSaveModeBits = 0;
    ASSERT_EQ(r, 0);
    int16_t id = -1;
    ASSERT_EQ(FileFindByPath(&p, &id), 1);
    if (modeBits == 0) {
      EXPECT_EQ(g_oleDocuments, std::vector<int16_t>{id});
    } else {
      EXPECT_TRUE(g_oleDocuments.empty());
    }
    ASSERT_EQ(FileRecordRemove(id, 0), 0);
    readtest::ClearCells();
  }
  // A file that cannot be read is nobody's document.
  const std::string whole = readFile("OLE.WK4");
  writeFile("OLE.WK4", whole.substr(0, whole.size() - 6));
  g_oleDocuments.clear();
  ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
  EXPECT_NE(FileOpenAfter(name.c_str(), nullptr), 0);
  FileOpenCurrentClose();
  EXPECT_TRUE(g_oleDocuments.empty());
}

TEST_F(OpenPlaced, NoSheetLeftBeyond255) {
  saved("FULL.WK4");
  const std::string name = dosName("FULL.WK4");
  ASSERT_EQ(FileOpenStep(0, name.c_str()), 0);
  // The sheets run out between the step and the load.
  ASSERT_EQ(SheetRunInsert(FileLastSheet(file_) + 1, 255 - LastSheetOfAll()), 0);
  ASSERT_EQ(LastSheetOfAll(), 255);
  const int files = FileCount();
  EXPECT_EQ(FileOpenAfter(name.c_str(), nullptr), 9499);
  EXPECT_EQ(FileCount(), files);
  FileOpenCurrentClose();
}

}  // namespace
