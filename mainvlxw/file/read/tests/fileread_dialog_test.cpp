// The file dialogs run through the headless common dialogs with the
// program's templates: a typed name comes back in the result record with
// the run's defaults, a cancel answers 100, the Save As dialog for a given
// path starts there with its name filled in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <win/win.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "chain.h"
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
  EXPECT_EQ(+result_.saveChoice, 9);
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
