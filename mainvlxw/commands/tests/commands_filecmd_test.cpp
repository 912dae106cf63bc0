// The file commands: a multiple Open whose middle file fails, a Save of an
// untitled file that exists, the recorded macro texts of open, save,
// extract and close (a quote in a name doubled), and the untitled names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <win/dialogs.h>
#include <win/dos.h>

#include "filehandle.h"
#include "recalc.h"
#include "arith.h"
#include "bento.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartui.h"
#include "commands.h"
#include "commands_fakes.h"
#include "dlgmgr.h"
#include "error.h"
#include "events.h"
#include "filedlg.h"
#include "filesave.h"
#include "fscall.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "queryui.h"
#include "slots.h"
#include "ritext.h"
#include "valstack.h"
#include "workdir.h"
#include "wkscipher.h"
#include "wksread.h"

// The shell's message box seam (its header clashes with the file layer's
// directory texts here).
using ShellMessageBoxFn = int (*)(HWND owner, const char* text, const char* caption, UINT type);
ShellMessageBoxFn ShellMessageBoxSet(ShellMessageBoxFn fn);

// The query layer's table attachment and the drawing layer's picture
// import, as the tests script them: what they were asked, and their answer
// (by default what their absence answers).
struct Attached {
  std::string name;
  uint16_t kind;
  int intoSheet;
};
std::vector<Attached> g_tables, g_pictures;
int g_tableAnswer = 9222, g_pictureAnswer = 9236;
int QueryTableOpen(const char* name, uint16_t kind, int intoSheet, const char*) {
  g_tables.push_back({name, kind, intoSheet});
  return g_tableAnswer;
}
int DrawPictureImport(const char* name, const void* range, uint16_t kind, uint16_t flag) {
  g_pictures.push_back({name, kind, range == nullptr && flag == 1 ? 1 : 0});
  return g_pictureAnswer;
}

namespace {

// A scripted file dialog: the records it answers with and what it was asked.
struct Script {
  std::vector<std::string> names;
  int answer = 0;
  uint16_t fileType = kTypeWorksheet;
  uint16_t reservation = 0;
  std::vector<uint16_t> kinds;
} g_script;

int ScriptedDialog(FileDialogResult* result, uint16_t kind, HWND) {
  g_script.kinds.push_back(kind);
  if (g_script.answer != 0) return g_script.answer;
  // One name is the head; several are the chain after it, in the file
  // layer's blocks.
  auto fill = [](FileDialogResult* record, const std::string& name) {
    std::strncpy(record->name, name.c_str(), sizeof record->name - 1);
    record->fileType = g_script.fileType;
    record->openVariant = 1;
    record->importType = 9;
    record->saveChoice = 9;
    record->reservationChoice = g_script.reservation;
  };
  if (g_script.names.size() == 1) fill(result, g_script.names[0]);
  // The link is a packed field: set by value, never through its address.
  FileDialogResult* last = result;
  for (size_t i = 0; g_script.names.size() > 1 && i < g_script.names.size(); ++i) {
    auto* record = static_cast<FileDialogResult*>(MemAllocZero(sizeof(FileDialogResult)));
    fill(record, g_script.names[i]);
    last->next = record;
    last = record;
  }
  result->selectionCount = static_cast<uint16_t>(g_script.names.size());
  return 0;
}

std::vector<std::string> g_loaded;
int Probe(const char*) { return 0; }
int Load(const char* name, const char*) {
  g_loaded.push_back(name);
  return std::strstr(name, "BAD") != nullptr ? 9238 : 0;
}

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    FakesReset();
    TextsLoad();
    static bool once = false;
    if (!once) {
      ASSERT_EQ(ArithModeSelect(0), 0);
      ASSERT_EQ(ValueStackInit(), 0);
      ASSERT_EQ(NameDictInit(), 0);
      NameItemUndoInit();
      CellWritersInit();
      once = true;
    }
    // The described saves write their container through the session.
    if (!BentoSessionHandle) {
      ASSERT_EQ(BentoSessionStart(), 1);
    }
    CellStoreClearAll();
    CellStoreInit();
    const std::string name = "C" + std::to_string(getpid() % 10000000);
    dir_ = "C:\\" + name + "\\";
    host_ = DosPathToHostString("C:\\") + "/" + name;
    ASSERT_EQ(std::system(("rm -rf '" + host_ + "'").c_str()), 0);
    ASSERT_EQ(mkdir(host_.c_str(), 0755), 0);
    ASSERT_EQ(OsSelectDrive(3), 0);
    ASSERT_EQ(OsChangeDir(dir_.substr(0, dir_.size() - 1).c_str(), 0), 0);
    WorkDirStartup(dir_.c_str(), dir_.c_str(), "");
    ListExtensionSet("VW?");
    ASSERT_EQ(FileListReset(0), 0);
    g_script = Script{};
    g_loaded.clear();
    saved_ = g_fileCommandDialog;
    g_fileCommandDialog = ScriptedDialog;
    for (int i = 0; i < 3; ++i) {
      pairs_[i] = g_fileOpenPairs[i];
      g_fileOpenPairs[i] = {Probe, Load};
    }
  }
  void TearDown() override {
    g_fileCommandDialog = saved_;
    for (int i = 0; i < 3; ++i) g_fileOpenPairs[i] = pairs_[i];
    OsChangeDir("C:\\", 0);
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(host_ + "/" + name, std::ios::binary) << bytes;
  }
  void NameCurrent(const std::string& name) {
    PathObj p;
    ASSERT_EQ(PathFromText(&p, (dir_ + name).c_str()), 0);
    ASSERT_EQ(FileSetPath(CurrentFile(), &p), 0);
  }
  std::string dir_, host_;
  FileDialogRunner saved_ = nullptr;
  FileOpenPair pairs_[3];
};

TEST_F(FileCommands, AMultipleOpenNamesTheFailingFileAndGoesOn) {
  g_script.names = {dir_ + "ONE.VW3", dir_ + "BAD.VW3", dir_ + "THREE.VW3"};
  FileOpenDialogCommand(nullptr, 1);
  ASSERT_EQ(g_loaded.size(), 3u);
  EXPECT_EQ(g_loaded[2], dir_ + "THREE.VW3");
  ASSERT_EQ(Fakes.shown.size(), 1u);
  char message[512];
  MessageText(9238, message, sizeof message);
  EXPECT_NE(Fakes.shown[0].find(std::string(message) + " - BAD.VW3"), std::string::npos) << Fakes.shown[0];
  // The two that opened are recorded; the one that failed is not.
  ASSERT_EQ(Fakes.recorded.size(), 2u);
  EXPECT_NE(Fakes.recorded[0].find("ONE.VW3"), std::string::npos);
  EXPECT_NE(Fakes.recorded[1].find("THREE.VW3"), std::string::npos);
  EXPECT_EQ(FileMultiOpenFlag, 0);
}

TEST_F(FileCommands, OneFailingFileAloneIsShownWithoutItsName) {
  g_script.names = {dir_ + "BAD.VW3"};
  FileOpenDialogCommand(nullptr, 1);
  ASSERT_EQ(Fakes.shown.size(), 1u);
  EXPECT_EQ(Fakes.shown[0].find(" - BAD.VW3"), std::string::npos) << Fakes.shown[0];
}

TEST_F(FileCommands, RecordedOpenDoublesAQuoteInTheName) {
  const std::string name = dir_ + "A\"B.VW3";
  EXPECT_EQ(FileOpenCommand(name.c_str(), nullptr, 1, 0, 9, 7, kFileCmdAfterDialog), 0);
  ASSERT_EQ(Fakes.recorded.size(), 1u);
  EXPECT_EQ(Fakes.recorded[0], "{<3891> \"" + dir_ + "A\"\"B.VW3\";;\"#7169\";\"#7174\"}");
}

TEST_F(FileCommands, WarningsAreRecordedAndQuietFailuresReturned) {
  g_fileOpenPairs[2].load = [](const char*, const char*) { return 9270; };
  const std::string name = dir_ + "WARN.VW3";
  EXPECT_EQ(FileOpenCommand(name.c_str(), nullptr, 0, 1, 9, 4, kFileCmdReturn), 0);   // kind 4: the warning is 0
  EXPECT_EQ(Fakes.recorded.size(), 1u);
  EXPECT_EQ(FileOpenCommand(name.c_str(), nullptr, 0, 1, 9, 7, kFileCmdReturn), 9270);
  EXPECT_EQ(Fakes.recorded.size(), 2u);
  g_fileOpenPairs[2].load = [](const char*, const char*) { return 9418; };
  EXPECT_EQ(FileOpenCommand(name.c_str(), nullptr, 0, 1, 9, 7, kFileCmdQuiet), 9418);
  EXPECT_EQ(Fakes.recorded.size(), 2u);
  EXPECT_TRUE(Fakes.shown.empty());
}

TEST_F(FileCommands, UntitledNamesRecordNothingInModesZeroAndTwo) {
  const std::string name = dir_ + "UNTITLED.VW3";
  EXPECT_EQ(FileOpenCommand(name.c_str(), nullptr, 0, 1, 9, 7, kFileCmdQuiet), 0);
  EXPECT_TRUE(Fakes.recorded.empty());
  EXPECT_EQ(FileOpenCommand(name.c_str(), nullptr, 0, 1, 9, 7, kFileCmdAfterDialog), 0);
  EXPECT_EQ(Fakes.recorded.size(), 1u);
  struct Case {
    const char* name;
    int untitled;
  };
  const Case cases[] = {{"C:\\X\\untitled.vw3", 1}, {"UNTI", 1}, {"C:\\UNT", 0}, {"C:\\UNTITLED\\A.VW3", 0},
                        {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(FileNameIsUntitled(c.name), c.untitled) << c.name;
}

TEST_F(FileCommands, ASaveOfAnUntitledFileThatExistsAsksForAName) {
  WriteFile("UNTITLED.VW3", "on disk");
  NameCurrent("UNTITLED.VW3");
  g_script.answer = 100;   // the user cancels
  EXPECT_EQ(FileSaveAsCommand(nullptr, 1, nullptr, 0, 0, kFileCmdReturn, nullptr), 0);
  ASSERT_EQ(g_script.kinds.size(), 1u);
  EXPECT_EQ(g_script.kinds[0], kDlgSaveAs);
  EXPECT_TRUE(Fakes.recorded.empty());
  // A dialog that fails is said so.
  g_script.answer = 9410;
  EXPECT_EQ(FileSaveAsCommand(nullptr, 1, nullptr, 0, 0, kFileCmdReturn, nullptr), 9410);
}

TEST_F(FileCommands, ASaveOfANamedFileThatExistsAsksNothing) {
  WriteFile("REPORT.VW3", "on disk");
  NameCurrent("REPORT.VW3");
  FileSaveAsCommand(nullptr, 1, nullptr, 0, 0, kFileCmdReturn, nullptr);
  EXPECT_TRUE(g_script.kinds.empty());
}

TEST_F(FileCommands, RecordedSaveExtractAndClose) {
  const std::string name = dir_ + "SAVED.VW3";
  NameCurrent("SAVED.VW3");
  EXPECT_EQ(FileSaveAsCommand(name.c_str(), 1, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  ASSERT_EQ(Fakes.recorded.size(), 1u);
  EXPECT_EQ(Fakes.recorded[0], "{<3892> \"" + name + "\";\"#7406\";;\"#7396\"}");

  Fakes.recorded.clear();
  const std::string part = dir_ + "PART.VW3";
  EXPECT_EQ(FileExtractCommand(part.c_str(), 0, nullptr, 1, nullptr, 2, 9, kFileCmdAfterDialog), 0);
  ASSERT_EQ(Fakes.recorded.size(), 1u);
  EXPECT_EQ(Fakes.recorded[0], "{<3894> \"" + part + "\";\"#7401\";;\"#7397\";\"R(00000000:00000000)\";\"#7540\"}");

  // The close path saves under the file's own name (no extension: a
  // trailing dot) and records the close.
  Fakes.recorded.clear();
  NameCurrent("REPORT.VW3");
  const std::string bare = dir_ + "PLAIN";
  EXPECT_EQ(FileSaveForClose(bare.c_str(), CurrentFile(), nullptr, 1), 1);
  ASSERT_GE(Fakes.recorded.size(), 2u);
  EXPECT_EQ(Fakes.recorded[0], "{<3892> \"" + bare + ".\";\"#7406\";;\"#7396\"}");
  EXPECT_EQ(Fakes.recorded[1], "{<4012>}");
}

// The File menu's internal commands of the worksheet context run the file
// commands: Save writes the current file under its own name, Close closes
// it (the only file: the session starts again untitled), New makes the next
// numbered file current; a failure is set as the error for the run loop to
// show.
TEST_F(FileCommands, TheFileMenusCommandsRunTheFileCommands) {
  // Named as the Save As dialog names it.
  const std::string name = dir_ + "REPORT.VW3";
  ASSERT_EQ(FileSaveAsCommand(name.c_str(), kTypeWorksheet, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "'kept", 0), 0);
  ASSERT_NE(FileIsChanged(CurrentFile()), 0);
  EXPECT_EQ(SheetContextHandler(nullptr, 1, 1813, 0), 0) << ErrorRecord()->message;
  EXPECT_TRUE(g_script.kinds.empty()) << "a named file is saved without the dialog";
  EXPECT_EQ(FileIsChanged(CurrentFile()), 0);

  auto currentName = [] {
    PathObj p;
    return FileGetNameText(CurrentFile(), &p) != 0 ? std::string(p.text) : std::string();
  };
  EXPECT_EQ(SheetContextHandler(nullptr, 1, 1812, 0), 0);
  EXPECT_EQ(FileCount(), 1);
  EXPECT_NE(currentName(), name);

  // A new file comes in a window of its own (the started program's test of
  // the File menu shows it). Here there is no frame to make it in: the New
  // fails with the window layer's message set as the error, and nothing of
  // the file is left, on disk or in the session.
  const int before = FileCount();
  EXPECT_EQ(SheetContextHandler(nullptr, 1, 1811, 0), kErrorInRecord);
  EXPECT_EQ(ErrorRecord()->message, 9498);
  ClearError();
  EXPECT_EQ(FileCount(), before);
  EXPECT_EQ(currentName().find("FILE0001"), std::string::npos) << currentName();
  EXPECT_EQ(std::system(("ls '" + host_ + "' | grep -q '^FILE0001'").c_str()) == 0, false)
      << "the new file's name was left on disk";

  // Save of an untitled file asks for a name; a dialog that fails is set as
  // the error, not lost.
  g_script.answer = 9410;
  NameCurrent("UNTITLED.VW3");
  EXPECT_EQ(SheetContextHandler(nullptr, 1, 1813, 0), kErrorInRecord);
  EXPECT_EQ(ErrorRecord()->message, 9410);
  ClearError();
}

namespace {

// The question box, scripted: what it was asked and the button it answers.
struct Asked {
  std::vector<std::string> texts;
  std::vector<UINT> types;
  int answer = IDCANCEL;
} g_asked;

int ScriptedBox(HWND, const char* text, const char*, UINT type) {
  g_asked.texts.push_back(text != nullptr ? text : "");
  g_asked.types.push_back(type);
  return g_asked.answer;
}

std::string HostBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// File > Close of a changed file that has a name asks first whether to save
// the changes: Yes saves and closes, No closes without writing, Cancel keeps
// the file open; the file on disk is not touched before the answer, and an
// unchanged file is closed without a question.
TEST_F(FileCommands, CloseOfAChangedFileAsksWhetherToSaveBeforeAnythingIsWritten) {
  struct Case {
    int answer;
    bool closed, written;
  } const cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
  const ShellMessageBoxFn kept = ShellMessageBoxSet(ScriptedBox);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string file = "ASK" + std::to_string(n++) + ".VW3", name = dir_ + file;
    ASSERT_EQ(FileSaveAsCommand(name.c_str(), kTypeWorksheet, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
    const std::string before = HostBytes(host_ + "/" + file);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 0), "'changed", 0), 0);
    ASSERT_NE(FileIsChanged(CurrentFile()), 0);
    g_asked = Asked{};
    g_asked.answer = c.answer;
    EXPECT_EQ(SheetContextHandler(nullptr, 1, 1812, 0), 0);
    ASSERT_EQ(g_asked.texts.size(), 1u);
    EXPECT_NE(g_asked.texts[0].find(file), std::string::npos) << g_asked.texts[0];
    EXPECT_EQ(g_asked.types[0] & 0x0F, UINT(MB_YESNOCANCEL));
    EXPECT_TRUE(g_script.kinds.empty()) << "a named file needs no Save As dialog";
    PathObj p;
    const std::string current = FileGetNameText(CurrentFile(), &p) != 0 ? std::string(p.text) : std::string();
    EXPECT_EQ(current != name, c.closed) << current;
    if (!c.closed) {
      EXPECT_NE(FileIsChanged(CurrentFile()), 0) << "the changes are kept";
      ASSERT_EQ(FileClose(CurrentFile(), nullptr), 0);
    }
    EXPECT_EQ(HostBytes(host_ + "/" + file) != before, c.written);
  }
  // Unchanged: closed at once.
  g_asked = Asked{};
  const std::string name = dir_ + "PLAIN.VW3";
  ASSERT_EQ(FileSaveAsCommand(name.c_str(), kTypeWorksheet, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  EXPECT_EQ(SheetContextHandler(nullptr, 1, 1812, 0), 0);
  EXPECT_TRUE(g_asked.texts.empty());
  ShellMessageBoxSet(kept);
}

namespace {

// A watcher that takes the described open (704) and the save (384) over
// and leaves a failure of the reading behind, as a read whose close failed
// once its file was in does.
int LeavesAReadFailure(EventRecord* r) {
  if (r->block->phase != 0) return r->block->value;
  if (r->block->event != 704 && r->block->event != kEventFileSave) return 0;
  g_wksRead.pendingFailure = 9349;
  return 1;
}

struct HookGuard {
  HookGuard() {
    HookDispatcherSet(LeavesAReadFailure);
    HookBitsOr(704, 2);
    HookBitsOr(kEventFileSave, 2);
  }
  ~HookGuard() { HookDispatcherSet(nullptr); }
};

}  // namespace

TEST_F(FileCommands, AFailureTheReadingLeftBehindEndsTheCommandUnrecorded) {
  WriteFile("DOC.VW4", "on disk");
  const std::string doc = dir_ + "DOC.VW4";
  HookGuard hook;
  // The described open (kind 1, as a dialog hands it on): shown, and not
  // recorded.
  EXPECT_EQ(FileOpenCommand(doc.c_str(), nullptr, 0, 1, 9, 1, kFileCmdAfterDialog), 0);
  ASSERT_EQ(Fakes.shown.size(), 1u);
  char message[512];
  MessageText(9349, message, sizeof message);
  EXPECT_NE(Fakes.shown[0].find(message), std::string::npos) << Fakes.shown[0];
  EXPECT_TRUE(Fakes.recorded.empty());
  // The worksheet save over the file itself: the save's internal error
  // where failures are shown, nothing recorded.
  NameCurrent("OUT.VW3");
  const std::string out = dir_ + "OUT.VW3";
  EXPECT_EQ(FileSaveAsCommand(out.c_str(), 1, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), -28);
  EXPECT_EQ(ErrorNewest(), -28);
  ClearError();
  EXPECT_TRUE(Fakes.recorded.empty());
  // Without it the same save is recorded.
  HookDispatcherSet(nullptr);
  EXPECT_EQ(FileSaveAsCommand(out.c_str(), 1, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  EXPECT_EQ(Fakes.recorded.size(), 1u) << (Fakes.shown.size() > 1 ? Fakes.shown[1] : "");
}

TEST_F(FileCommands, ASaveThatFailedIsShownAndNotRecorded) {
  // An untitled file saved as a described copy has no name of its own to
  // keep the copy's reservation under: the failure is shown (which answers
  // 0) and no save is recorded.
  const std::string out = dir_ + "COPY.VW3";
  EXPECT_EQ(FileSaveAsCommand(out.c_str(), 1, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  EXPECT_EQ(Fakes.shown.size(), 1u);
  EXPECT_TRUE(Fakes.recorded.empty());
}

TEST_F(FileCommands, ExtractOntoAnExistingFileWithChoiceTwoFails) {
  WriteFile("PART.VW3", "on disk");
  const std::string part = dir_ + "PART.VW3";
  EXPECT_EQ(FileExtractCommand(part.c_str(), 0, nullptr, 0, nullptr, 2, 9, kFileCmdReturn), 9533);
  EXPECT_TRUE(Fakes.recorded.empty());
}

TEST_F(FileCommands, TheGroupwareListIsReadAsOutsideBytes) {
  struct Case {
    std::string list;
    const char* name;
    int found;
  };
  const Case cases[] = {
      {std::string("~A.VW3\0~B.VW3\0", 14), "~b.vw3", 1},
      {std::string("~A.VW3\0~B.VW3", 13), "~B.VW3", 1},   // no final terminator
      {std::string("~A.VW3\0~B.VW3", 13), "~B.VW", 0},
      {std::string("\0\0\0", 3), "~A", 0},
      {std::string(""), "~A", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GroupwareListHas(c.list.data(), static_cast<int>(c.list.size()), c.name), c.found) << c.name;
  EXPECT_EQ(GroupwareTempFileTest("C:\\PLAIN.VW3"), 0);
}

// Dialog controls that keep what the browse commands send them: the text
// set (2080), the check (1025); the path control answers its value (2081).
struct ControlLog {
  std::vector<std::string> texts;
  std::vector<int> checks;
  std::string value;
};
ControlLog g_controlLog[2];
constexpr int kLogClass = 77;
int32_t LogClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  if (control == nullptr || control->id > 1) return 0;
  ControlLog& log = g_controlLog[control->id];
  auto* value = reinterpret_cast<DlgValueBlock*>(lParam);
  switch (message) {
    case 2080: log.texts.emplace_back(value->buffer); return 0;
    case 2081: std::snprintf(value->buffer, value->length, "%s", log.value.c_str()); return 0;
    case 1025: log.checks.push_back(wParam); return 0;
  }
  return 0;
}

class BrowseCommands : public FileCommands {
 protected:
  void SetUp() override {
    FileCommands::SetUp();
    previous_ = DlgClassProcSet(kLogClass, LogClassProc);
    for (int i = 0; i < 2; ++i) {
      g_controlLog[i] = ControlLog{};
      std::memset(&controls_[i], 0, sizeof controls_[i]);
      controls_[i].classNumber = kLogClass;
      controls_[i].id = static_cast<uint16_t>(i);
      list_[i] = &controls_[i];
    }
  }
  void TearDown() override {
    DlgClassProcSet(kLogClass, previous_);
    FileCommands::TearDown();
  }
  DlgCommandArgs args(uint16_t count) { return DlgCommandArgs{nullptr, count, list_}; }
  DlgClassProc previous_ = nullptr;
  DlgControl controls_[2];
  DlgControl* list_[2];
};

// A browse button fills its name box from the dialog's choice and ticks the
// reservation box when the reservation was asked for; a cancel leaves both.
TEST_F(BrowseCommands, BrowseFillsTheNameAndTheReservationBox) {
  struct Case {
    int answer;
    uint16_t reservation;
    int result;
    std::vector<std::string> texts;
    std::vector<int> checks;
  };
  const std::string name = dir_ + "BUDGET.VW4";
  const Case cases[] = {
      {0, 1, 0, {name}, {1}},
      {0, 0, 0, {name}, {}},
      {100, 1, 100, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << "/" << c.reservation);
    g_controlLog[0] = g_controlLog[1] = ControlLog{};
    g_script = Script{};
    g_script.names = {name};
    g_script.answer = c.answer;
    g_script.reservation = c.reservation;
    DlgCommandArgs block = args(2);
    EXPECT_EQ(FileBrowseFill(kDlgOpen, &block), c.result);
    EXPECT_EQ(g_script.kinds, std::vector<uint16_t>{kDlgOpen});
    EXPECT_EQ(g_controlLog[0].texts, c.texts);
    EXPECT_EQ(g_controlLog[1].checks, c.checks);
  }
  // A block of one control has no reservation box to tick.
  g_script = Script{};
  g_script.names = {name};
  g_script.reservation = 1;
  g_controlLog[0] = g_controlLog[1] = ControlLog{};
  DlgCommandArgs one = args(1);
  EXPECT_EQ(FileBrowseFill(kDlgOpen, &one), 0);
  EXPECT_EQ(g_controlLog[0].texts, std::vector<std::string>{name});
  EXPECT_TRUE(g_controlLog[1].checks.empty());
}

// The name box takes the name and extension of the path in the other box.
TEST_F(BrowseCommands, TheNameFieldTakesTheLastPartOfThePath) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {{"C:\\DATA\\BUDGET.VW4", "BUDGET.VW4"}, {"PLAIN.VW3", "PLAIN.VW3"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    g_controlLog[0] = g_controlLog[1] = ControlLog{};
    g_controlLog[0].value = c.path;
    DlgCommandArgs block = args(2);
    EXPECT_EQ(FileNameFieldFill(&block), 0);
    EXPECT_EQ(g_controlLog[1].texts, std::vector<std::string>{c.name});
  }
  DlgCommandArgs one = args(1);
  g_controlLog[1] = ControlLog{};
  EXPECT_EQ(FileNameFieldFill(&one), 0);
  EXPECT_TRUE(g_controlLog[1].texts.empty()) << "no second box, nothing written";
}

// The Save As browse button saves under the chosen name and shows it in its
// box; a cancel saves nothing.
TEST_F(BrowseCommands, BrowseSaveAsSavesUnderTheChosenName) {
  const std::string name = dir_ + "BROWSED.VW4";
  g_script.names = {name};
  DlgCommandArgs block = args(1);
  EXPECT_EQ(FileBrowseSaveAs(kDlgSaveAs, &block), 0);
  EXPECT_EQ(g_script.kinds, std::vector<uint16_t>{kDlgSaveAs});
  EXPECT_EQ(g_controlLog[0].texts, std::vector<std::string>{name});
  struct stat st{};
  EXPECT_EQ(stat((host_ + "/BROWSED.VW4").c_str(), &st), 0) << "the file is saved under the chosen name";
  PathObj path;
  EXPECT_NE(FileGetNameText(CurrentFile(), &path), 0);
  EXPECT_EQ(std::string(path.text), name);

  g_script = Script{};
  g_script.names = {dir_ + "NEVER.VW4"};
  g_script.answer = 100;
  g_controlLog[0] = ControlLog{};
  EXPECT_EQ(FileBrowseSaveAs(kDlgSaveAs, &block), 0);
  EXPECT_TRUE(g_controlLog[0].texts.empty());
  EXPECT_NE(stat((host_ + "/NEVER.VW4").c_str(), &st), 0);
}

// A database table attached at the cell pointer and a picture imported
// into the current file: the name upper-cased for the table, the picture's
// object kind by its kind, keyword 3893 recorded only on success; a
// failure is the caller's to show in modes 0 and 2.
TEST_F(FileCommands, TablesAndPicturesComeIntoTheCurrentFileAndAreRecordedOnSuccess) {
  struct Case {
    bool picture;
    const char* name;
    uint16_t kind;
    int answer;
    int result;
    const char* asked;
    uint16_t askedKind;
    const char* recorded;
  };
  const Case cases[] = {
      {false, "c:\\data\\sales.dbf", 20, 0, 0, "C:\\DATA\\SALES.DBF", 20, "{<3893> ;\"C:\\DATA\\SALES.DBF\";\"#0\"}"},
      {false, "c:\\data\\a\"b.db", 19, 0, 0, "C:\\DATA\\A\"B.DB", 19, "{<3893> ;\"C:\\DATA\\A\"\"B.DB\";\"#0\"}"},
      {false, "c:\\data\\gone.dbf", 20, 9222, 9222, "C:\\DATA\\GONE.DBF", 20, nullptr},
      {true, "C:\\ART\\LOGO.FM3", 6, 0, 0, "C:\\ART\\LOGO.FM3", 2, "{<3893> ;\"C:\\ART\\LOGO.FM3\";\"#0\"}"},
      {true, "C:\\ART\\LOGO.FMT", 5, 0, 0, "C:\\ART\\LOGO.FMT", 4, "{<3893> ;\"C:\\ART\\LOGO.FMT\";\"#0\"}"},
      {true, "C:\\ART\\BAD.FMT", 5, 1, 9236, "C:\\ART\\BAD.FMT", 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakesReset();
    g_tables.clear();
    g_pictures.clear();
    g_tableAnswer = g_pictureAnswer = c.answer;
    const int r = c.picture ? FilePictureImport(c.name, c.kind, kFileCmdReturn)
                            : FileOpenDatabaseTable(c.name, c.kind, 1, kFileCmdReturn);
    EXPECT_EQ(r, c.result);
    const std::vector<Attached>& asked = c.picture ? g_pictures : g_tables;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, c.asked);
    EXPECT_EQ(asked[0].kind, c.askedKind);
    EXPECT_EQ(asked[0].intoSheet, 1) << (c.picture ? "no target range, flag 1" : "at the cell pointer");
    if (c.recorded == nullptr) {
      EXPECT_TRUE(Fakes.recorded.empty());
    } else {
      EXPECT_EQ(Fakes.recorded, std::vector<std::string>{c.recorded});
    }
  }
  g_tableAnswer = 9222;
  g_pictureAnswer = 9236;
}

}  // namespace

namespace {

// A password given with Save As protects the file written: its header asks
// for the password, and the right one opens it; the file keeps it.
TEST_F(FileCommands, SaveAsWithAPasswordWritesAProtectedFile) {
  long double five = 5;
  VsPushFloat10(&five);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 0)), 0);
  struct Case {
    const char* name;
    const char* password;
    uint16_t flag;
    int header;
  } cases[] = {{"OPEN.VW4", nullptr, 0, 0},
               {"EMPTY.VW4", "", 1, 0},
               {"SECRET.VW4", "Sesame", 1, kMsgReadPassword},
               // The file keeps its password when saved again without one.
               {"KEPT.VW4", nullptr, 0, kMsgReadPassword}};
  auto header = [&](const std::string& name, const char* tried, int* verified) {
    PathObj p;
    EXPECT_EQ(PathFromText(&p, name.c_str()), 0);
    FileHandleRec h;
    FileHandleSetClosed(&h);
    EXPECT_EQ(FileOpenRead(&p, &h, 0), 0) << name;
    CurrentFileHandle = h;
    PathCopy(&CurrentFilePath, &p);
    WksHeaderInfo info{};
    const int r = FileReadHeader(&h, 1, &info);
    if (verified != nullptr) *verified = PasswordVerify(tried);
    FileHandleClose(&h);
    FileHandleSetClosed(&CurrentFileHandle);
    return r;
  };
  for (const Case& c : cases) {
    const std::string name = dir_ + c.name;
    ASSERT_EQ(FileSaveAsCommand(name.c_str(), kTypeWorksheet, c.password, 0, c.flag, kFileCmdAfterDialog, nullptr), 0)
        << c.name;
    EXPECT_EQ(header(name, "", nullptr), c.header) << c.name;
    if (c.header == kMsgReadPassword) {
      int verified = -1;
      header(name, "Sesame", &verified);
      EXPECT_EQ(verified, 0) << "the password opens it";
      header(name, "sesame", &verified);
      EXPECT_NE(verified, 0) << "another does not";
    }
  }
}

// A file saved and closed is read back, as its formulas need it, by a
// formula of another file; the formula's text names the file.
TEST_F(FileCommands, AFormulaReadsTheCellsOfAFileSavedAndClosed) {
  const std::string name = dir_ + "LNK1.VW4";
  long double five = 5;
  VsPushFloat10(&five);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 0)), 0);
  ASSERT_EQ(FileSaveAsCommand(name.c_str(), kTypeWorksheet, nullptr, 0, 0, kFileCmdAfterDialog, nullptr), 0);
  ASSERT_EQ(SheetContextHandler(nullptr, 1, 1812, 0), 0);
  ASSERT_EQ(CellContentClass(MakeCellAddr(0, 0, 0)), 0) << "the file is closed";
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 0), "+<<LNK1.VW4>>A1*2", &pos), 0);
  RecalcNow(1);
  CellPushValueAt(MakeCellAddr(0, 0, 0));
  ASSERT_EQ(VsTopType() & 0x0F, 1) << "a number";
  long double v = 0;
  VsPopFloat10(&v);
  EXPECT_EQ(v, 10);
  char buf[200] = {};
  ASSERT_NE(CellFormulaText(MakeCellAddr(0, 0, 0), buf, sizeof buf), nullptr);
  EXPECT_NE(std::strstr(buf, "LNK1.VW4>>"), nullptr) << buf;
  EXPECT_EQ(std::strncmp(buf, "+<<", 3), 0) << buf;
  EXPECT_TRUE(FileHandleIsClosed(&CurrentFileHandle)) << "the linked file was closed after the read";
}

}  // namespace
