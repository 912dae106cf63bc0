// The file dialogs run through the headless common dialogs with the
// program's templates: a typed name comes back in the result record with
// the run's defaults, a cancel answers 100, the Save As dialog for a given
// path starts there with its name filled in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <win/win.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "chain.h"
#include "error.h"
#include "filedlg.h"
#include "pathobj.h"
#include "settings.h"
#include "slots.h"
#include "fileopen.h"
#include "ritext.h"
#include "fileread_fixture.h"

// Document information field 1 of the template files: ONE.VWT has a title
// of its own, every other file none.
void DocInfoPeek(const PathObj* path, int field, char* buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return;
  buffer[0] = 0;
  if (field == 1 && path != nullptr && std::strstr(path->text, "one.vwt") != nullptr)
    std::snprintf(buffer, size_t(bufferSize), "%s", "Budget 1995");
}

// The tones the dialogs sound.
static int g_tones = 0;
extern "C" void MessageBeep(UINT) { ++g_tones; }

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}
void Type(const char* s) {
  for (; *s; ++s) UserInjectChar(static_cast<BYTE>(*s));
}

class FileDialogRuns : public readtest::ReadTest {
 protected:
  void SetUp() override {
    ReadTest::SetUp();
    std::string d = dir_.substr(0, dir_.size() - 1);
    std::memcpy(FileDialogDirText, d.c_str(), d.size() + 1);
    std::memset(&result_, 0, sizeof result_);
  }
  FileDialogResult result_;
};

}  // namespace

TEST_F(FileDialogRuns, OpenTakesTheTypedName) {
  // The hook lets only a name that is there leave an open dialog.
  writeFile("REPORT.VW4", "x");
  Type("report.vw4");
  Press(VK_RETURN);
  ASSERT_EQ(FileDialogRun(&result_, kDlgOpen, 0), 0);
  EXPECT_EQ(std::string(result_.name), dos("REPORT.VW4"));
  EXPECT_EQ(+result_.selectionCount, 1);
  EXPECT_EQ(+result_.openVariant, 1);
  EXPECT_EQ(+result_.importType, 9);
  EXPECT_EQ(+result_.charSet, -16);
  EXPECT_EQ(+result_.fileType, kTypeWorksheet);
  EXPECT_TRUE(+result_.next == nullptr);
  EXPECT_EQ(g_fileDialogCurrent, nullptr);
  EXPECT_EQ(std::string(FileDialogDirText) + "\\", dir_);
}

TEST_F(FileDialogRuns, CancelAnswersOneHundred) {
  Press(VK_ESCAPE);
  EXPECT_EQ(FileDialogRun(&result_, kDlgOpen, 0), kDlgCancelled);
  EXPECT_EQ(+result_.selectionCount, 0);
  EXPECT_EQ(g_fileDialogCurrent, nullptr);
}

TEST_F(FileDialogRuns, AFailingCommonDialogIs9410AndACancelIsOneHundred) {
  // A record the common dialog refuses: its extended error is a failure.
  char file[32] = "";
  OPENFILENAME bad{};
  bad.lStructSize = 10;
  bad.lpstrFile = file;
  bad.nMaxFile = sizeof file;
  ASSERT_FALSE(GetOpenFileName(&bad));
  ASSERT_NE(CommDlgExtendedError(), 0u);
  EXPECT_EQ(FileDialogError(), kMsgDialogFailed);
  // A cancel leaves no extended error.
  Press(VK_ESCAPE);
  ASSERT_EQ(FileDialogRun(&result_, kDlgOpen, 0), kDlgCancelled);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(FileDialogError(), kDlgCancelled);
}

TEST_F(FileDialogRuns, SaveAsForAGivenPathStartsThere) {
  makeDir("SUB");
  const std::string given = dos("SUB\\GIVEN.VW4");
  std::memcpy(result_.name, given.c_str(), given.size() + 1);
  Press(VK_RETURN);
  ASSERT_EQ(FileDialogRun(&result_, kDlgSaveAsPath, 0), 0);
  EXPECT_EQ(std::string(result_.name), given);
  // No file of the name is there: nothing to replace or keep.
  EXPECT_EQ(+result_.saveChoice, 2);
  EXPECT_EQ(std::string(FileDialogDirText), dos("SUB"));
}

TEST_F(FileDialogRuns, ANameTypedWithoutItsExtensionFindsTheFile) {
  writeFile("LEDGER.VW4", "x");
  Type("ledger");
  Press(VK_RETURN);
  ASSERT_EQ(FileDialogRun(&result_, kDlgOpen, 0), 0);
  EXPECT_EQ(std::string(result_.name), dos("LEDGER.VW4"));
}

// The extract options over a Save As dialog: formulas are kept unless the
// box is cleared; a cancel leaves the request's word as it was.
TEST_F(FileDialogRuns, TheExtractOptionsSayWhetherFormulasAreKept) {
  FileDialogRequest save{};
  char name[kDlgNameBytes] = "", nameOnly[kDlgNameBytes] = "", directory[kDlgNameBytes] = "";
  FileDialogSetup(&save, kDlgSaveAs, name, nameOnly, directory, nullptr);
  struct Case {
    const char* keys;   // ' ' clears the box, '\r' is OK, 'x' is Escape
    int answer;
    uint16_t values;
  } cases[] = {{"\r", 0, 0}, {" \r", 0, 1}, {"x", kDlgOptionsCancelled, 9}, {" x", kDlgOptionsCancelled, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    save.extractValues = 9;
    for (const char* k = c.keys; *k; ++k) Press(*k == ' ' ? VK_SPACE : *k == '\r' ? VK_RETURN : VK_ESCAPE);
    EXPECT_EQ(ExtractOptionsAsk(&save), c.answer);
    EXPECT_EQ(+save.extractValues, c.values);
  }
}

// A worksheet range typed into Save As is extracted once the options are
// given, and the file dialog ends; a cancel of the options extracts nothing.
TEST_F(FileDialogRuns, ARangeIsExtractedOnlyAfterItsOptions) {
  FileDialogRequest save{};
  char name[kDlgNameBytes] = "", nameOnly[kDlgNameBytes] = "", directory[kDlgNameBytes] = "";
  FileDialogSetup(&save, kDlgSaveAs, name, nameOnly, directory, nullptr);
  g_fileDialogCurrent = &save;
  save.fileType = kTypeWorksheet;
  save.rangeWanted = 1;
  std::strcpy(save.rangeText, "A1..B2");
  const std::string target = dos("PART.VW4");
  Press(VK_ESCAPE);
  EXPECT_EQ(FileDialogValidate(target.c_str()), 1);
  EXPECT_EQ(+save.closedByCommand, 0);
  Press(VK_RETURN);
  EXPECT_EQ(FileDialogValidate(target.c_str()), 1);
  EXPECT_EQ(+save.closedByCommand, 1);
  EXPECT_EQ(+save.extractValues, 0);
  g_fileDialogCurrent = nullptr;
}

namespace {

// The session's text options as at the program's start.
void OptionsFresh() { TextImportOptions = TextImportOptionsRec{}; }

HWND OpenTextOptions() { return CreateDialogParam(0, "FileTextOptionsDlg", 0, TextOptionsDlgProc, 0); }

// Whether a control of the (hidden) dialog is shown.
bool Shown(HWND d, int id) { return (GetWindowLong(GetDlgItem(d, id), GWL_STYLE) & WS_VISIBLE) != 0; }

void Command(HWND d, int id, WORD code) {
  SendMessage(d, WM_COMMAND, WPARAM(id), MAKELPARAM(WORD(uintptr_t(GetDlgItem(d, id))), code));
}

std::string Text(HWND d, int id) {
  char t[64] = "";
  GetDlgItemText(d, id, t, sizeof t);
  return t;
}

}  // namespace

TEST_F(FileDialogRuns, TheTextOptionsStartFromTheSessionsAndTakeTheChoice) {
  OptionsFresh();
  HWND d = OpenTextOptions();
  ASSERT_NE(d, HWND(0));
  // Automatic shows as separated by tabs; the user's separator is hidden.
  EXPECT_EQ(IsDlgButtonChecked(d, 110), 1u);
  EXPECT_EQ(SendDlgItemMessage(d, 113, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(Shown(d, 115));
  // Columns: OK keeps the options for the session.
  CheckRadioButton(d, 110, 112, 111);
  Command(d, IDOK, BN_CLICKED);
  EXPECT_EQ(+TextImportOptions.importType, kTextImportColumns);
  EXPECT_EQ(+TextImportOptions.kept, 1);
  DestroyWindow(d);
  // Kept: a cancel changes nothing any more.
  d = OpenTextOptions();
  ASSERT_NE(d, HWND(0));
  EXPECT_EQ(IsDlgButtonChecked(d, 111), 1u);
  Command(d, IDCANCEL, BN_CLICKED);
  EXPECT_EQ(+TextImportOptions.importType, kTextImportColumns);
  DestroyWindow(d);
}

TEST_F(FileDialogRuns, TheUsersSeparatorHoldsThreeCharactersAndIsNeverEmpty) {
  OptionsFresh();
  HWND d = OpenTextOptions();
  ASSERT_NE(d, HWND(0));
  SendDlgItemMessage(d, 113, CB_SETCURSEL, 4, 0);
  Command(d, 113, CBN_SELCHANGE);
  EXPECT_TRUE(Shown(d, 115));
  // Nothing typed: OK sounds, keeps the dialog and takes nothing.
  g_tones = 0;
  Command(d, IDOK, BN_CLICKED);
  EXPECT_EQ(g_tones, 1);
  EXPECT_TRUE(IsWindow(d));
  EXPECT_EQ(+TextImportOptions.kept, 0);
  SetDlgItemText(d, 115, "ab;");
  Command(d, 115, EN_UPDATE);
  SetDlgItemText(d, 115, "ab;x");
  Command(d, 115, EN_UPDATE);
  EXPECT_EQ(Text(d, 115), "ab;") << "a fourth character is taken back";
  Command(d, IDOK, BN_CLICKED);
  const char* separator = nullptr;
  EXPECT_EQ(TextImportTypeAndSeparator(&separator), kTextImportUser);
  ASSERT_NE(separator, nullptr);
  EXPECT_STREQ(separator, "ab;");
  DestroyWindow(d);
  // Reopened it shows the user's own separator again.
  d = OpenTextOptions();
  ASSERT_NE(d, HWND(0));
  EXPECT_TRUE(Shown(d, 115));
  EXPECT_EQ(Text(d, 115), "ab;");
  DestroyWindow(d);
}

TEST_F(FileDialogRuns, ASpaceBeforeTheOptionsAreKeptShowsAsColumnsAndACancelGoesBackToAutomatic) {
  OptionsFresh();
  TextImportTypeSet(nullptr, kTextImportSpace, 0);
  HWND d = OpenTextOptions();
  ASSERT_NE(d, HWND(0));
  EXPECT_EQ(IsDlgButtonChecked(d, 111), 1u);
  Command(d, IDCANCEL, BN_CLICKED);
  EXPECT_EQ(+TextImportOptions.importType, kTextImportAuto);
  DestroyWindow(d);
}

TEST_F(FileDialogRuns, TextImportOptionsSeparatorsSetsAndKeywords) {
  OptionsFresh();
  struct Case {
    uint16_t type;
    const char* separator;   // null: none
  } cases[] = {{kTextImportTab, "\t"}, {kTextImportComma, ","}, {kTextImportSemicolon, ";"},
               {kTextImportSpace, " "}, {kTextImportLines, nullptr}, {kTextImportAuto, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TextImportTypeSet(nullptr, c.type, 0);
    const char* s = nullptr;
    EXPECT_EQ(TextImportTypeAndSeparator(&s), c.type);
    if (c.separator) {
      ASSERT_NE(s, nullptr);
      EXPECT_STREQ(s, c.separator);
    } else {
      EXPECT_EQ(s, nullptr);
    }
  }
  // Any other type is the user's separator, the word given.
  EXPECT_EQ(TextImportTypeSet("|", 12, 0), kTextImportUser);
  const char* s = nullptr;
  TextImportTypeAndSeparator(&s);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "|");
  // The sets and their keyword texts, both ways.
  EXPECT_EQ(TextImportCharSetSet(26), 26);
  EXPECT_EQ(TextImportCharSetTextId(), 7650);
  TextImportCharSetSet(55);
  EXPECT_EQ(TextImportCharSetTextId(), 7629) << "a set not listed has the default's text";
  char keyword[32] = "";
  MessageText(7650, keyword, sizeof keyword);
  EXPECT_EQ(TextImportCharSetCode(keyword), 26);
  EXPECT_EQ(TextImportCharSetCode("NO SUCH SET"), kCharSetDefault);
  // A text file's request takes the options along.
  FileDialogRequest q{};
  q.fileType = kTypeText;
  TextImportTypeSet(nullptr, kTextImportComma, 0);
  EXPECT_EQ(FileRequestTextOptions(&q), 0);
  EXPECT_EQ(+q.importType, kTextImportComma);
  EXPECT_EQ(+q.charSet, 55);
}

namespace {

std::vector<std::string> ListItems(ChainList* list) {
  std::vector<std::string> items;
  ChainIter it;
  ChainIterInit(kSlotScratch2, &it, list);
  for (void* item = ChainNext(&it); item != nullptr; item = ChainNext(&it)) items.emplace_back(static_cast<char*>(item));
  std::sort(items.begin(), items.end());
  return items;
}

void TemplateListSwitch(int off) {
  const std::string ini = std::string("[config]\r\nSKIP_GLINTMASTERS=") + (off ? "1" : "0") + "\r\n";
  ASSERT_EQ(IniCacheFromBytes(ini.data(), uint32_t(ini.size())), 1);
  ConfigLoadSave(1);
}

}  // namespace

// The template list: one item per template file of the template directory
// (no other file, no directory), its title or the default title, exactly
// 100 blanks and its lower-cased name; cut to the list's item size; nothing
// while the list is switched off.
TEST_F(FileDialogRuns, TheTemplateListHoldsEachTemplatesTitleAndName) {
  writeFile("ONE.VWT", "x");
  writeFile("TWO.VWT", "x");
  writeFile("THREE.VW4", "x");
  makeDir("SUB.VWT");
  const std::string d = dir_.substr(0, dir_.size() - 1);
  std::memcpy(TemplateDirText, d.c_str(), d.size() + 1);
  const std::string gap(100, ' ');
  {
    ChainList* list = ChainCreate(400, 4, 16, kSlotScratch2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TemplateListFill(list), 0);
    EXPECT_EQ(ListItems(list), (std::vector<std::string>{"Budget 1995" + gap + "one.vwt", "Untitled template" + gap + "two.vwt"}));
    ChainDestroy(list, kSlotScratch2);
  }
  {
    SCOPED_TRACE("an item is cut to the list's item size");
    ChainList* list = ChainCreate(20, 4, 16, kSlotScratch2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TemplateListFill(list), 0);
    EXPECT_EQ(ListItems(list), (std::vector<std::string>{"Budget 1995        ", "Untitled template  "}));
    ChainDestroy(list, kSlotScratch2);
  }
  {
    SCOPED_TRACE("switched off, the list fills nothing");
    TemplateListSwitch(1);
    ASSERT_EQ(TemplateListOff(), 1);
    ChainList* list = ChainCreate(400, 4, 16, kSlotScratch2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TemplateListFill(list), 0);
    EXPECT_EQ(ChainCount(list, kSlotScratch2), 0);
    ChainDestroy(list, kSlotScratch2);
    TemplateListSwitch(0);
    EXPECT_EQ(TemplateListOff(), 0);
    IniCacheFree();
  }
  TemplateDirText[0] = 0;
}

// The file dialogs' control colours: white for message, edit and list
// boxes, the light grey on a grey background for everything else.
TEST_F(FileDialogRuns, ControlColoursAreWhiteForBoxesAndGreyElsewhere) {
  HDC dc = GetDC(0);
  ASSERT_NE(dc, HDC(0));
  for (int kind = 0; kind <= 2; ++kind) {
    SCOPED_TRACE(kind);
    SetBkColor(dc, RGB(1, 2, 3));
    EXPECT_EQ(DialogColour(dc, 0, kind), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3)) << "a box keeps its own background";
  }
  for (int kind : {3, 4, 6}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(DialogColour(dc, 0, kind), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    EXPECT_EQ(GetBkColor(dc), RGB(192, 192, 192));
  }
  ReleaseDC(0, dc);
}

// ---------------------------------------------------------------------------
// The file option dialogs
// ---------------------------------------------------------------------------

namespace {

// What the timer does inside an option dialog's modal loop: once the
// dialog with the control is up, its caption and a text are read, a
// picture is kept, and the keys are typed ('\r' Return, '\x1b' Escape,
// '\t' Tab, 'R' and 'B' the save options' buttons; anything else typed).
struct OptionRun {
  int control = 0, textControl = 0;
  std::string keys, picture;
  bool seen = false;
  std::string caption, text;
  bool backupEnabled = true;
  std::string secondLabel;
} g_option;

void KeysOf(HWND w, const std::string& keys) {
  for (char k : keys) {
    if (k == '\r') Press(VK_RETURN);
    else if (k == '\x1b') Press(VK_ESCAPE);
    else if (k == '\t') Press(VK_TAB);
    else if (k == 'R') PostMessage(w, WM_COMMAND, 140, 0);
    else if (k == 'P') PostMessage(w, WM_COMMAND, 152, 0);
    else if (k == 'B') PostMessage(w, WM_COMMAND, 141, 0);
    else UserInjectChar(static_cast<BYTE>(k));
  }
}

void CALLBACK AnswerOption(HWND, UINT, UINT, DWORD) {
  HWND w = GetActiveWindow();
  if (g_option.seen || w == 0 || GetDlgItem(w, g_option.control) == 0) return;
  g_option.seen = true;
  char text[200] = "";
  GetWindowText(w, text, sizeof text);
  g_option.caption = text;
  text[0] = 0;
  if (g_option.textControl) GetDlgItemText(w, g_option.textControl, text, sizeof text);
  g_option.text = text;
  if (HWND b = GetDlgItem(w, 141)) g_option.backupEnabled = IsWindowEnabled(b) != 0;
  GetDlgItemText(w, IDCANCEL, text, sizeof text);
  g_option.secondLabel = text;
  if (!g_option.picture.empty()) {
    std::filesystem::create_directories(VLX_TEST_TMP);
    UpdateWindow(w);
    UserCaptureWindowPng(w, (std::string(VLX_TEST_TMP) + "/" + g_option.picture + ".png").c_str());
  }
  KeysOf(w, g_option.keys);
}

template <typename Run>
int Answered(int control, int textControl, const std::string& keys, Run run, const std::string& picture = "") {
  g_option = OptionRun{};
  g_option.control = control;
  g_option.textControl = textControl;
  g_option.keys = keys;
  g_option.picture = picture;
  WinLayerTestSetTicks(1000, 5);
  const UINT timer = SetTimer(0, 0, 10, AnswerOption);
  const int r = run();
  KillTimer(0, timer);
  return r;
}

// The messages the dialogs showed.
std::vector<uint16_t> g_shownMessages;
int RecordShown(const ErrorShowRequest* request) {
  g_shownMessages.push_back(request->message);
  return 1;
}
const ErrorUi kShownRecorder{RecordShown, nullptr, nullptr, nullptr, nullptr};

class OptionDialogs : public FileDialogRuns {
 protected:
  void SetUp() override {
    FileDialogRuns::SetUp();
    g_shownMessages.clear();
    savedUi_ = ErrorUiSet(&kShownRecorder);
    record_ = FileDialogRequest{};
  }
  void TearDown() override {
    ErrorUiSet(savedUi_);
    FileDialogRuns::TearDown();
  }
  // A worksheet file of the current kind, with a password record when
  // asked (flag 2 of the header: the file is reserved on opening).
  void sheet(const std::string& name, bool password, uint8_t flags = 8) {
    readtest::WksBuilder b;
    b.header(4096, 0, flags);
    if (password) {
      readtest::Bytes p;
      for (int i = 0; i < 16; ++i) p.u8(uint8_t(0x30 + i));
      b.record(2, p);
    }
    b.end();
    writeFile(name, b.str());
  }
  const ErrorUi* savedUi_ = nullptr;
  FileDialogRequest record_;
};

}  // namespace

TEST_F(OptionDialogs, TheOpenPasswordIsTheTypedTextOfAtMostFifteenCharacters) {
  const std::string name = dos("LOCKED.VW4");
  struct Case {
    const char* keys;
    int answer;
    const char* password;
    uint16_t given;
  } cases[] = {
      {"Sesame\r", 0, "Sesame", 1},
      // An empty password is a password given.
      {"\r", 0, "", 1},
      {"abcdefghijklmnopqrst\r", 0, "abcdefghijklmno", 1},
      {"secret\x1b", kDlgOptionsCancelled, "", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::memset(&record_, 0, sizeof record_);
    record_.openPasswordGiven = 7;
    const int r = Answered(148, 150, c.keys, [&] { return FilePasswordDialog(name.c_str(), 1, 0, &record_); },
                           c.keys[0] == 'S' ? "password" : "");
    ASSERT_TRUE(g_option.seen);
    EXPECT_EQ(r, c.answer);
    EXPECT_STREQ(record_.password, c.password);
    EXPECT_EQ(+record_.openPasswordGiven, c.given);
    EXPECT_EQ(g_option.caption, "Password");
    EXPECT_EQ(g_option.text, "LOCKED.VW4:");
  }
  EXPECT_EQ(g_fileDialogCurrent, nullptr) << "the caller's record is the running request only for the run";
}

TEST_F(OptionDialogs, WithTheCheckAFileThatWantsNoPasswordIsNotAsked) {
  sheet("PLAIN.VW4", false);
  sheet("SECRET.VW4", true);
  for (const char* file : {"PLAIN.VW4", "MISSING.VW4"}) {
    SCOPED_TRACE(file);
    std::strcpy(record_.password, "stale");
    record_.openPasswordGiven = 1;
    const std::string name = dos(file);
    EXPECT_EQ(Answered(148, 0, "\x1b", [&] { return FilePasswordDialog(name.c_str(), 1, 1, &record_); }), 0);
    EXPECT_FALSE(g_option.seen);
    EXPECT_EQ(+record_.openPasswordGiven, 0);
    EXPECT_STREQ(record_.password, "") << "the record's password is emptied first";
  }
  const std::string secret = dos("SECRET.VW4");
  EXPECT_EQ(Answered(148, 0, "pw\r", [&] { return FilePasswordDialog(secret.c_str(), 1, 1, &record_); }), 0);
  EXPECT_TRUE(g_option.seen);
  EXPECT_STREQ(record_.password, "pw");
  EXPECT_EQ(+record_.openPasswordGiven, 1);
}

TEST_F(OptionDialogs, ANewPasswordMustBeTypedTwiceAlikeCaseCounting) {
  struct Case {
    const char* keys;
    int answer;
    const char* password;
    uint16_t given;
    bool differed;
  } cases[] = {
      {"Sesame\tSesame\r", 0, "Sesame", 1, false},
      // One letter's case: two different passwords; the dialog stays open
      // with the message until it is cancelled.
      {"Sesame\tsesame\r\x1b", kDlgOptionsCancelled, "", 7, true},
      {"abcdefghijklmnopqrst\tabcdefghijklmnoXYZ\r", 0, "abcdefghijklmno", 1, false},
      {"\x1b", kDlgOptionsCancelled, "", 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    g_shownMessages.clear();
    std::memset(&record_, 0, sizeof record_);
    std::strcpy(record_.password, "old");
    record_.savePasswordGiven = 7;
    record_.fileType = kTypeWorksheet;
    const int r = Answered(144, 0, c.keys, [&] { return FileSetPasswordDialog(1, &record_); },
                           c.given == 1 && c.keys[0] == 'S' ? "setpassword" : "");
    ASSERT_TRUE(g_option.seen);
    EXPECT_EQ(r, c.answer);
    EXPECT_STREQ(record_.password, c.password);
    EXPECT_EQ(+record_.savePasswordGiven, c.given);
    EXPECT_EQ(g_option.caption, "Set Password");
    EXPECT_EQ(g_shownMessages, c.differed ? std::vector<uint16_t>{9527} : std::vector<uint16_t>{});
  }
  // A shared store file's dialog has its own title.
  record_.fileType = kTypeSharedStore;
  Answered(144, 0, "\x1b", [&] { return FileSetPasswordDialog(1, &record_); });
  EXPECT_EQ(g_option.caption, "Shared Store Password");
}

TEST_F(OptionDialogs, InSaveAsTheNewPasswordIsAskedOnlyWithThePasswordBox) {
  FileDialogRequest save{};
  char name[kDlgNameBytes] = "", nameOnly[kDlgNameBytes] = "", directory[kDlgNameBytes] = "";
  FileDialogSetup(&save, kDlgSaveAs, name, nameOnly, directory, nullptr);
  // The Save As dialog's password box.
  HWND fileDialog = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  HWND box = CreateWindow("BUTTON", "", BS_AUTOCHECKBOX | WS_CHILD, 0, 0, 10, 10, fileDialog, HMENU(118), 0, nullptr);
  ASSERT_NE(box, HWND(0));
  save.dialogWindow = uint16_t(fileDialog);
  g_fileDialogCurrent = &save;
  save.fileType = kTypeWorksheet;
  std::strcpy(save.password, "old");
  save.savePasswordGiven = 1;
  EXPECT_EQ(Answered(144, 0, "x\tx\r", [] { return FileSetPasswordDialog(0, nullptr); }), 0);
  EXPECT_FALSE(g_option.seen);
  EXPECT_EQ(+save.savePasswordGiven, 0);
  EXPECT_STREQ(save.password, "");
  // A shared store file is always asked.
  save.fileType = kTypeSharedStore;
  EXPECT_EQ(Answered(144, 0, "x\tx\r", [] { return FileSetPasswordDialog(0, nullptr); }), 0);
  EXPECT_TRUE(g_option.seen);
  EXPECT_STREQ(save.password, "x");
  save.fileType = kTypeWorksheet;
  CheckDlgButton(fileDialog, 118, 1);
  EXPECT_EQ(Answered(144, 0, "y\ty\r", [] { return FileSetPasswordDialog(0, nullptr); }), 0);
  EXPECT_TRUE(g_option.seen);
  EXPECT_STREQ(save.password, "y");
  EXPECT_EQ(+save.savePasswordGiven, 1);
  g_fileDialogCurrent = nullptr;
  DestroyWindow(fileDialog);
}

TEST_F(OptionDialogs, TheSaveOptionsSayWhatBecomesOfTheFileThere) {
  writeFile("THERE.VW4", "x");
  const std::string there = dos("THERE.VW4"), none = dos("NONE.VW4");
  record_.saveChoice = 9;
  EXPECT_EQ(Answered(140, 0, "R", [&] { return FileSaveOptionsDialog(none.c_str(), 1, &record_); }), 0);
  EXPECT_FALSE(g_option.seen);
  EXPECT_EQ(+record_.saveChoice, 2);
  struct Case {
    const char* keys;
    uint16_t type;
    int answer;
    uint16_t choice;
    bool backup;
  } cases[] = {
      {"R", kTypeWorksheet, 0, 1, true},
      {"B", kTypeWorksheet, 0, 0, true},
      {"\x1b", kTypeWorksheet, kDlgOptionsCancelled, 8, true},
      // Enter takes the default button, which keeps the file as it is.
      {"\r", kTypeWorksheet, kDlgOptionsCancelled, 8, true},
      // A text file offers no backup.
      {"R", kTypeText, 0, 1, false},
      {"R", kTypeDatabase, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    record_.saveChoice = 9;
    record_.fileType = c.type;
    EXPECT_EQ(Answered(140, 0, c.keys, [&] { return FileSaveOptionsDialog(there.c_str(), 1, &record_); },
                       c.choice == 1 && c.backup ? "saveoptions" : ""),
              c.answer);
    EXPECT_TRUE(g_option.seen);
    EXPECT_EQ(+record_.saveChoice, c.choice);
    EXPECT_EQ(g_option.backupEnabled, c.backup);
    EXPECT_EQ(g_option.caption, "File Exists");
  }
  // The print layout's save dialog asks with its own.
  FileDialogRequest page{};
  page.kind = kDlgBrowseToo;
  page.saveChoice = 9;
  g_fileDialogCurrent = &page;
  EXPECT_EQ(Answered(152, 0, "P", [&] { return FileSaveOptionsDialog(there.c_str(), 0, nullptr); }), 0);
  EXPECT_TRUE(g_option.seen);
  EXPECT_EQ(+page.saveChoice, 1);
  EXPECT_EQ(Answered(152, 0, "\x1b", [&] { return FileSaveOptionsDialog(there.c_str(), 0, nullptr); }),
            kDlgOptionsCancelled);
  EXPECT_EQ(+page.saveChoice, 8);
  g_fileDialogCurrent = nullptr;
}

TEST_F(OptionDialogs, AReservationHeldByAnotherIsAskedForAndAFreeFileIsNot) {
  sheet("FREE.VW4", false, 8 | 2);
  sheet("HELD.VW4", false, 8 | 2);
  const std::string free = dos("FREE.VW4"), held = dos("HELD.VW4");
  record_.reservationChoice = 9;
  EXPECT_EQ(Answered(101, 0, "\r", [&] { return FileReserveDialog(free.c_str(), 1, 1, &record_); }), 0);
  EXPECT_FALSE(g_option.seen);
  EXPECT_EQ(+record_.reservationChoice, 0) << "nobody holds it";
  record_.reservationChoice = 9;
  EXPECT_EQ(Answered(101, 0, "\r", [&] { return FileReserveDialog(free.c_str(), 1, 0, &record_); }), 0);
  EXPECT_FALSE(g_option.seen);
  EXPECT_EQ(+record_.reservationChoice, 1) << "its reservation can be had";
  PathObj p = path("HELD.VW4");
  FileHandleRec other;
  FileHandleSetClosed(&other);
  ASSERT_EQ(FileOpenReserve(&p, &other, 0), 0);
  for (const char* keys : {"\r", "\x1b"}) {
    SCOPED_TRACE(keys[0] == '\r' ? "OK" : "Cancel");
    record_.reservationChoice = 9;
    const int r = Answered(101, 101, keys, [&] { return FileReserveDialog(held.c_str(), 1, 1, &record_); },
                           keys[0] == '\r' ? "reserve" : "");
    EXPECT_TRUE(g_option.seen);
    EXPECT_EQ(r, keys[0] == '\r' ? 0 : kDlgOptionsCancelled);
    EXPECT_EQ(+record_.reservationChoice, keys[0] == '\r' ? 1 : 8);
    EXPECT_EQ(g_option.caption, "File Reservation");
    EXPECT_EQ(g_option.text, "HELD.VW4 is in use: another user holds its reservation. Open it anyway?");
  }
  FileHandleCloseAny(&other);
}

TEST_F(OptionDialogs, TheQuestionBoxLabelsItsButtonsAndAnswersTheFirst) {
  struct Case {
    uint16_t buttons;
    const char* keys;
    int answer;
    const char* second;
  } cases[] = {{902, "\r", 1, "&Keep"}, {902, "\x1b", 0, "&Keep"}, {903, "\r", 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const int r = Answered(2010, 2010, c.keys, [&] { return QuestionDialog(716, 900, 901, c.buttons, 77, 0, 0); });
    EXPECT_TRUE(g_option.seen);
    EXPECT_EQ(r, c.answer);
    EXPECT_EQ(g_option.caption, "Update Links");
    EXPECT_EQ(g_option.text, "The file refers to other files. Update the references?");
    EXPECT_EQ(g_option.secondLabel, c.second) << "a label without a bar leaves the second button empty";
  }
}

