// The sheet, range, seal, currency and template dialogs' commands in the
// started program, over dialog controls that keep what the commands send
// them: a range typed is tested and redrawn, the targets locked and
// unlocked, a unit prefix split off and put back, the file sealed and
// unsealed, the sheet's display word set, the number-format list's shown
// flags read and stored, a currency's places and symbol shown and set, and
// the template list's items read back to paths, selected and used.
#include <gtest/gtest.h>

#include <win/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addinprop.h"
#include "attrstore.h"
#include "command.h"
#include "commands.h"
#include "currency.h"
#include "datacmd_fixture.h"
#include "dialog_fakes.h"
#include "dlgmgr.h"
#include "error.h"
#include "filedlg.h"
#include "nflist.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "recorder.h"
#include "settings.h"
#include "sheetname.h"
#include "view.h"
#include "wincontext.h"
#include "wkssave.h"

using namespace datacmd;

// The working directory (workdir.h, which the shell fixture's header
// cannot sit beside).
const char* WorkingDirText();

namespace {

// A control of the test class: its text (2041, 12), value (2081, 2080),
// check state (1024, 1025), list selection (1031, 1033) and items (1034),
// and the texts a list was asked to find (1037).
struct FakeControl {
  std::string text, value;
  int check = 0;
  int selection = -1;
  std::vector<std::string> items;
  std::vector<std::string> found;
  std::vector<int> selects;   // 1031 with a position
  int setChecks = 0;
};
constexpr int kControls = 14;
FakeControl g_fake[kControls];
constexpr int kFakeClass = 77;

int32_t FakeClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  if (control == nullptr || control->id >= kControls) return 0;
  FakeControl& f = g_fake[control->id];
  auto* block = reinterpret_cast<DlgValueBlock*>(lParam);
  switch (message) {
    case kDlgGetText: std::snprintf(reinterpret_cast<char*>(lParam), wParam, "%s", f.text.c_str()); return 0;
    case 12: f.text = reinterpret_cast<const char*>(lParam); return 0;
    case 2081: std::snprintf(block->buffer, block->length, "%s", f.value.c_str()); return 0;
    case 2080: f.value = block->buffer; return 0;
    case 1024: return f.check;
    case 1025: f.check = wParam, ++f.setChecks; return 0;
    case 1031:
      if (lParam == 0 && wParam != 0) {
        f.selects.push_back(int16_t(wParam));
        f.selection = int16_t(wParam);
        return 0;
      }
      return f.selection;
    case 1033: return f.selection;
    case 1034:
      if (wParam >= f.items.size()) return -1;
      std::snprintf(reinterpret_cast<char*>(lParam), 384, "%s", f.items[wParam].c_str());
      return 0;
    case 1037: {
      const std::string wanted = reinterpret_cast<const char*>(lParam);
      f.found.push_back(wanted);
      for (size_t i = 0; i < f.items.size(); ++i)
        if (f.items[i] == wanted) return f.selection = int(i);
      return -1;
    }
  }
  return 0;
}

class SheetDialogs : public DataCommandTest {
 protected:
  void SetUp() override {
    DataCommandTest::SetUp();
    previous_ = DlgClassProcSet(kFakeClass, FakeClassProc);
    savedUi_ = dialogtest::KeepShown();
    for (FakeControl& f : g_fake) f = FakeControl{};
    dialogtest::MakeControls(controls_, kControls, kFakeClass);
  }
  void TearDown() override {
    ErrorUiSet(savedUi_);
    DlgClassProcSet(kFakeClass, previous_);
    DataCommandTest::TearDown();
  }
  // The first n controls in the order of their elements; entry k holds a
  // literal instead when one is given.
  DlgCommandArgs Args(int n, int literalAt = -1, int literal = 0) {
    for (int i = 0; i < n; ++i) entries_[i] = &controls_[i];
    if (literalAt >= 0) entries_[literalAt] = reinterpret_cast<DlgControl*>(static_cast<uintptr_t>(literal));
    return DlgCommandArgs{nullptr, static_cast<uint16_t>(n), entries_};
  }
  DlgClassProc previous_ = nullptr;
  const ErrorUi* savedUi_ = nullptr;
  DlgControl controls_[kControls];
  DlgControl* entries_[kControls];
};

uint32_t Word(CellAddr a) { return CellAttrWordResolved(a); }

}  // namespace

TEST_F(SheetDialogs, ATypedRangeIsParsedRedrawnAndFitted) {
  DlgCommandArgs a = Args(1);
  const struct {
    uint16_t id;
    const char* text;
    bool parses;
  } cases[] = {{1696, "A1..B3", true}, {1696, "B2", true}, {1696, "@@", false}, {1696, "no such name", false},
               {1695, "A1..C3", true}, {1695, "@@", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    g_fake[0].value = c.text;
    const int answer = RangeDialogApply(&a, c.id);
    EXPECT_EQ(answer == 0, c.parses) << answer;
  }
  // The fit runs over the targets whether or not the text parsed: a long
  // label at the cell pointer widens its column.
  ASSERT_EQ(CellPointerGoTo(At(3, 0)), 0);
  Put(At(3, 0), "'a label far wider than any column is at first");
  const int before = SheetColumnWidthSum(CurrentSheet(), 3, 1);
  g_fake[0].value = "@@";
  EXPECT_NE(RangeDialogApply(&a, 1695), 0);
  EXPECT_GT(SheetColumnWidthSum(CurrentSheet(), 3, 1), before);
}

TEST_F(SheetDialogs, TheRangeTestAnswersOnlyWhileACommandRuns) {
  DlgCommandArgs a = Args(3);
  g_fake[0].value = "A1";
  ASSERT_EQ(CommandRunTarget(), 0);
  EXPECT_EQ(RangeSelectionTest(&a), 0);
  EXPECT_EQ(g_fake[1].setChecks + g_fake[2].setChecks, 0) << "no command runs: nothing is checked";

  CommandStateWords& state = *CommandEngineState();
  const CommandStateWords kept = state;
  state.runFlags = static_cast<uint16_t>(state.runFlags | kRunRunning);
  state.runTarget = 3903;
  const struct {
    const char* text;
    int answer;
    int checked;   // the control checked, 0 none
  } cases[] = {{"A1", 1, 1}, {"C4..C4", 1, 1}, {"A1..B2", 0, 2}, {"@@", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    g_fake[1] = g_fake[2] = FakeControl{};
    g_fake[0].value = c.text;
    EXPECT_EQ(RangeSelectionTest(&a), c.answer);
    EXPECT_EQ(g_fake[1].check, c.checked == 1 ? 1 : 0);
    EXPECT_EQ(g_fake[2].check, c.checked == 2 ? 1 : 0);
  }
  state.runFlags = kept.runFlags;
  state.runTarget = kept.runTarget;
}

TEST_F(SheetDialogs, ProtectionLocksAndUnlocksTheTargets) {
  ASSERT_EQ(CellPointerGoTo(At(2, 4)), 0);
  DlgCommandArgs a = Args(0);
  ASSERT_EQ(ProtectRangeApply(&a, 1734), 0);
  EXPECT_EQ(Word(At(2, 4)) & kAttrProtected, 0u);
  ASSERT_EQ(ProtectRangeApply(&a, 1733), 0);
  EXPECT_NE(Word(At(2, 4)) & kAttrProtected, 0u);
  EXPECT_EQ(Word(At(2, 5)) & kAttrProtected, Word(At(0, 9)) & kAttrProtected) << "only the target changes";
  ASSERT_EQ(ProtectRangeApply(&a, 1734), 0);
  EXPECT_EQ(Word(At(2, 4)) & kAttrProtected, 0u);
}

TEST_F(SheetDialogs, APrefixIsSplitOffIntoItsBoxAndPutBack) {
  const struct {
    const char* typed;
    int box;          // the box checked, 0 none
    const char* left; // the field's text after the split
  } cases[] = {{"3days", 2, "days"}, {"9 weeks", 8, " weeks"}, {"10days", 0, "10days"},
               {"days", 0, "days"}, {"", 0, ""}, {"2", 1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    for (FakeControl& f : g_fake) f = FakeControl{};
    g_fake[1].text = c.typed;
    DlgCommandArgs a = Args(12);
    EXPECT_EQ(UnitPrefixSplit(&a), 0);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(g_fake[i].check, i == c.box ? 1 : 0) << "box " << i;
    EXPECT_EQ(g_fake[1].text, c.left);
  }
  // Another count of controls is not the split's dialog.
  for (FakeControl& f : g_fake) f = FakeControl{};
  g_fake[1].text = "3days";
  DlgCommandArgs eleven = Args(11);
  EXPECT_EQ(UnitPrefixSplit(&eleven), 0);
  EXPECT_EQ(g_fake[1].text, "3days");
  EXPECT_EQ(g_fake[2].check, 0);

  // The join: the first checked box after control 0 gives the prefix; the
  // first box has none.
  const struct {
    std::vector<int> checked;
    const char* joined;
  } joins[] = {{{}, "days"}, {{1}, "days"}, {{2}, "2days"}, {{4, 7}, "4days"}, {{10}, "10days"}};
  for (const auto& j : joins) {
    SCOPED_TRACE(j.joined);
    for (FakeControl& f : g_fake) f = FakeControl{};
    g_fake[0].text = "days";
    for (int box : j.checked) g_fake[box].check = 1;
    DlgCommandArgs a = Args(10);
    EXPECT_EQ(UnitPrefixJoin(&a), 0);
    EXPECT_EQ(g_fake[0].text, j.joined);
  }
}

TEST_F(SheetDialogs, TheFileIsSealedAndUnsealedWithItsPassword) {
  const int16_t file = CurrentFile();
  auto sheetProtected = [&] { return (SheetDefaultAttrGet(FileFirstSheet(file)) & 0x80u) != 0; };
  DlgCommandArgs a = Args(2);
  g_fake[0].text = "a password too long";
  EXPECT_EQ(FileSealApply(&a, 1754), 0);
  EXPECT_EQ(dialogtest::shown, std::vector<uint16_t>{9333});
  EXPECT_EQ(FileGetSealFlag(file), 0);

  const struct {
    uint16_t id;
    const char* password;
    uint16_t shown;   // 0: done
    bool sealed;
  } steps[] = {
      {1755, "secret", 9389, false},   // not sealed
      {1754, "secret", 0, true},
      {1754, "secret", 9362, true},    // sealed already
      {1755, "wrong", 9351, true},
      {1755, "secret", 0, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.id) + " " + s.password);
    dialogtest::shown.clear();
    g_fake[0].text = s.password;
    EXPECT_EQ(FileSealApply(&a, s.id), 0);
    EXPECT_EQ(dialogtest::shown, s.shown ? std::vector<uint16_t>{s.shown} : std::vector<uint16_t>{});
    EXPECT_EQ(FileGetSealFlag(file) != 0, s.sealed);
    EXPECT_EQ(sheetProtected(), s.sealed) << "the sheets' protection follows the seal";
  }
  // The reservation box sets the file's reservation type on either way.
  g_fake[0].text = "x";
  g_fake[1].check = 1;
  ASSERT_EQ(FileSealApply(&a, 1754), 0);
  EXPECT_EQ(FileGetReserveType(file), 1);
  g_fake[1].check = 0;
  ASSERT_EQ(FileSealApply(&a, 1755), 0);
  EXPECT_EQ(FileGetReserveType(file), 0);
}

TEST_F(SheetDialogs, TheSheetsDisplayWordComesFromTheList) {
  DlgCommandArgs a = Args(1);
  g_fake[0].selection = 2;
  ASSERT_EQ(SheetNameApply(&a), 0);
  int present = 0;
  EXPECT_EQ(SheetDisplayWord(CurrentSheet(), &present), 3);
  EXPECT_TRUE(present);
  DlgCommandArgs none = Args(0);
  g_fake[0].selection = 5;
  ASSERT_EQ(SheetNameApply(&none), 0);
  EXPECT_EQ(SheetDisplayWord(CurrentSheet(), &present), 3) << "a command without controls changes nothing";
}

TEST_F(SheetDialogs, TheShownFlagOfTheChosenEntryIsReadAndStored) {
  ASSERT_EQ(NumFormatListLoad(), 0);
  const struct {
    int literal, selection, entry;   // entry -1: none
  } cases[] = {{0, 4, 4}, {1, 0, 13}, {1, 5, 18}, {2, 1, 58}, {3, 0, 62}, {0, -1, -1}, {1, -1, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.literal) + "/" + std::to_string(c.selection));
    g_fake[0].selection = c.selection;
    DlgCommandArgs a = Args(3, 2, c.literal);
    EXPECT_EQ(FormatFlagField(&a, 1785), 0);
    EXPECT_EQ(g_fake[1].check, c.entry < 0 ? 2 : NumFormatIsListed(c.entry));
    if (c.entry < 0) continue;
    const int was = NumFormatIsListed(c.entry);
    g_fake[1].check = was ? 0 : 1;
    EXPECT_EQ(FormatFlagField(&a, 1786), 0);
    EXPECT_EQ(NumFormatIsListed(c.entry), was ? 0 : 1);
    NumFormatSetListed(c.entry, was);
  }
}

TEST_F(SheetDialogs, ACurrencysPlacesAndSymbolAreShownAndSet) {
  for (int selection : {0, 3, 10}) {
    SCOPED_TRACE(selection);
    g_fake[0].selection = selection;
    DlgCommandArgs a = Args(3, 2, 1);
    ASSERT_EQ(CurrencyDigitsShow(&a), 0);
    EXPECT_EQ(g_fake[1].value, std::to_string(CurrencyPlaces(NumFormatListLookup(1, selection))));
  }
  // The currency list's choice is kept as the list's current entry, and the
  // symbol goes to that currency.
  g_fake[0].selection = 3;
  DlgCommandArgs choose = Args(2, 1, 1);
  ASSERT_EQ(CurrencyListPropertySet(&choose), 0);
  char kept[kPropertyTextMax] = "";
  ASSERT_EQ(PropertyGet(591, 0x5000, kept, sizeof kept), 0);
  EXPECT_STREQ(kept, "3");
  const int currency = NumFormatListLookup(1, 3);
  DlgCommandArgs a = Args(2);
  g_fake[0].value = "Qz";
  g_fake[1].check = 1;
  EXPECT_EQ(CurrencySymbolApply(&a), 0);
  EXPECT_STREQ(CurrencySymbol(currency), "Qz");
  EXPECT_EQ(CurrencyPlacement(currency), 0) << "checked: the symbol follows the amount";
  EXPECT_TRUE(dialogtest::shown.empty());
  g_fake[0].value = "a symbol of more than fifteen";
  EXPECT_EQ(CurrencySymbolApply(&a), 1);
  EXPECT_EQ(dialogtest::shown, std::vector<uint16_t>{9355});
  EXPECT_STREQ(CurrencySymbol(currency), "Qz");
  g_fake[0].value = "";
  EXPECT_EQ(CurrencySymbolApply(&a), 0) << "an empty symbol restores the currency's own";
  CurrencyReset();
}

namespace {

std::string Item(const std::string& title, int blanks, const std::string& name) {
  return title + std::string(size_t(blanks), ' ') + name;
}

}  // namespace

TEST_F(SheetDialogs, AListItemGivesItsTemplatesPath) {
  const std::string dir = TemplateDirText[0] ? TemplateDirText : WorkingDirText();
  const std::string sep = !dir.empty() && dir.back() == '\\' ? "" : "\\";
  const struct {
    std::string item;
    int selection;
    std::string path;
  } cases[] = {
      {Item("Budget plan", 100, "plan.vwt"), 0, dir + sep + "plan.vwt"},
      {Item("Budget plan", 130, "plan.vwt"), 0, dir + sep + "plan.vwt"},   // further blanks skipped
      {Item("A title of many words", 40, "cut.vwt"), 0, dir + sep + "cut.vwt"},
      {Item("Nothing after", 100, ""), 0, ""},
      {"plain", 0, ""},
      {Item("Budget plan", 100, "plan.vwt"), -1, ""},   // no selection
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    g_fake[0].value = "left over";
    g_fake[1].items = {c.item};
    g_fake[1].selection = c.selection;
    DlgCommandArgs a = Args(2);
    EXPECT_EQ(TemplatePick(&a), 0);
    EXPECT_EQ(g_fake[0].value, c.path);
  }
}

TEST_F(SheetDialogs, TheDefaultTemplateIsSelectedInTheList) {
  // No default template: the no-template box is checked, the list left.
  ASSERT_EQ(IniPutString("config", "masterset_file", ""), 1);
  DlgCommandArgs a = Args(2);
  EXPECT_EQ(TemplateListShow(&a, 1793), 0);
  EXPECT_EQ(g_fake[1].check, 1);
  EXPECT_TRUE(g_fake[0].found.empty());
  EXPECT_TRUE(g_fake[0].selects.empty());

  // A template without a title goes by the default title; its item is
  // searched for from the start and selected.
  char title[64] = "";
  LoadString(ResourceModule(), 182, title, sizeof title);
  ASSERT_STRNE(title, "");
  const std::string item = Item(title, 100, "plan.vwt");
  g_fake[0].items = {Item("Other", 100, "other.vwt"), item};
  ASSERT_EQ(IniPutString("config", "masterset_file", "C:\\TEMPLATES\\plan.vwt"), 1);
  g_fake[1].check = 0;
  EXPECT_EQ(TemplateListShow(&a, 1793), 0);
  EXPECT_EQ(g_fake[1].check, 0);
  EXPECT_EQ(g_fake[0].found, std::vector<std::string>{item});
  EXPECT_EQ(g_fake[0].selection, 1);

  // 1794 takes the path from control 1; one that no item names removes the
  // selection, an empty one too.
  for (const char* path : {"C:\\TEMPLATES\\gone.vwt", ""}) {
    SCOPED_TRACE(path);
    g_fake[0].selection = 1;
    g_fake[0].selects.clear();
    g_fake[1].text = path;
    EXPECT_EQ(TemplateListShow(&a, 1794), 0);
    EXPECT_EQ(g_fake[0].selects, std::vector<int>{-1});
  }
  IniPutString("config", "masterset_file", "");
}

TEST_F(SheetDialogs, UsingATemplateMakesItTheDefault) {
  ASSERT_EQ(IniPutString("config", "masterset_file", "C:\\KEPT\\old.vwt"), 1);
  ASSERT_EQ(IniPutString("config", "template_directory", "C:\\KEPT"), 1);
  auto setting = [](const char* key) {
    char buffer[160] = "";
    IniGetString("config", key, "", buffer, sizeof buffer);
    return std::string(buffer);
  };
  DlgCommandArgs a = Args(1);
  g_fake[0].value = "";
  EXPECT_EQ(TemplateUse(&a), 0) << "no path";
  const int files = FileCount();
  g_fake[0].value = "C:\\NOWHERE\\none.vwt";
  EXPECT_EQ(TemplateUse(&a), 0) << "a template that cannot be read";
  EXPECT_EQ(FileCount(), files);
  EXPECT_EQ(setting("masterset_file"), "C:\\KEPT\\old.vwt") << "a failure changes neither setting";
  EXPECT_EQ(setting("template_directory"), "C:\\KEPT");
  EXPECT_NE(std::string(TranscriptText()).find(";\"Before\";\"C:\\NOWHERE\\none.vwt\"}"), std::string::npos)
      << TranscriptText();

  // A template on disk: a new file after the current one, and the
  // template and its directory kept as the defaults.
  Put(At(0, 0), "'from the template");
  PathObj p;
  ASSERT_EQ(PathSetParts(&p, "PLAN.VWT", WorkingDirText(), nullptr), 0);
  ASSERT_EQ(WksSaveToPath(CurrentFile(), &p, 4096), 0);
  g_fake[0].value = p.text;
  EXPECT_EQ(TemplateUse(&a), 1);
  EXPECT_EQ(FileCount(), files + 1);
  EXPECT_EQ(setting("masterset_file"), p.text);
  std::string directory = p.text;
  directory.erase(directory.rfind('\\'));
  EXPECT_EQ(setting("template_directory"), directory);
  IniPutString("config", "masterset_file", "");
  IniPutString("config", "template_directory", "");
}
