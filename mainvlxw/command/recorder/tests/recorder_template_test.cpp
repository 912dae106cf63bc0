// Macro-text templates against the states of a dialog's controls: the codes,
// the change-only modes, the withdrawn texts and a short memory.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "dlgmgr.h"
#include "recorder.h"
#include "recorder_fixture.h"

// The dialog heap's test switch: the next n blocks are had, then none.
void DlgHeapFailAfter(int n);

namespace {

// The encoded number is the id less 3584: 3900 gives 0x13C, written as 0x01 then 0x3C, and 3840
// gives 0x100, whose high byte 1 is written as 0x41.
constexpr uint16_t kKw = 3900;        // encoded as ESC 0x01 0x3C
constexpr uint16_t kKwZeroLow = 3840; // number 0x100: ESC 0x41, the zero low byte left out
constexpr uint16_t kOffText = 6982, kOnText = 7172;
constexpr int kFakeClass = 70;
constexpr int kComboClass = 17;

// What a fake control answers.
struct Fake {
  // The defaults describe a control with nothing chosen: -1 for an index, 0 for a check, no text
  // and no items. A case sets only what its template reads.
  int selection = -1;   // 1033
  int select31 = -1;    // 1031
  int check = 0;        // 1024
  int position = -1;    // 2068
  int indexBy = -1;     // 2149 (the digit added)
  std::string text;     // 2041 and 2170
  std::vector<std::string> items;   // 2095, 1036
  std::vector<int> selected;        // 1034
};
// Keyed by the control's address, because that is what FakeProc is handed to find its answers by.
std::map<const DlgControl*, Fake> g_fakes;

// A control without an entry answers 0 to every message. For 1033 that is a selection at index 0,
// not "none", so a test must create the entry through F before it expands a template.
int32_t FakeProc(DlgControl* c, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  auto it = g_fakes.find(c);
  if (it == g_fakes.end()) return 0;
  Fake& f = it->second;
  switch (message) {
    case 1024: return f.check;
    case 1031: return f.select31;
    case 1033: return f.selection;
    case 2068: return f.position;
    case 2149: return f.indexBy < 0 ? -1 : f.indexBy + wParam;
    case 2170: return static_cast<int32_t>(f.text.size());
    case 2041:
      // The zero byte is copied too, while the length returned here and for 2170 leaves it out.
      std::memcpy(reinterpret_cast<char*>(lParam), f.text.c_str(), f.text.size() + 1);
      return static_cast<int32_t>(f.text.size());
    case 2095:
      // An index past the items leaves the caller's buffer as it was.
      if (wParam < f.items.size()) std::strcpy(reinterpret_cast<char*>(lParam), f.items[wParam].c_str());
      return 0;
    case 1036: return static_cast<int32_t>(f.items.size());
    case 1034: return wParam < f.selected.size() ? f.selected[wParam] : 0;
    default: return 0;
  }
}

// Puts FakeProc behind two control classes for the length of one test, so that templates are
// expanded against states the test sets, with no dialog open.
class TemplateTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    // The class procedures outlast the test, so the earlier ones are kept here and put back in
    // TearDown.
    previousFake_ = DlgClassProcSet(kFakeClass, &FakeProc);
    previousCombo_ = DlgClassProcSet(kComboClass, &FakeProc);
    std::memset(controls_, 0, sizeof controls_);
    for (int i = 0; i < 4; ++i) controls_[i].classNumber = kFakeClass;
  }
  void TearDown() override {
    DlgClassProcSet(kFakeClass, previousFake_);
    DlgClassProcSet(kComboClass, previousCombo_);
    g_fakes.clear();
    RecorderTest::TearDown();
  }

 public:
  // Public, as is Changed, because the case setups reach them through a plain TemplateTest
  // pointer, which the class TEST_F derives could not use for protected members. The first use for
  // a control creates its entry with the defaults.
  Fake& F(int i) { return g_fakes[&controls_[i]]; }
  // Bit 0 of the flags marks a control as changed. Modes -2 and -4 depend on it.
  void Changed(int i) { controls_[i].flags |= 1; }
  // The expansion's result and the text it appended (lines joined by "|").
  int16_t Expand(const std::string& tmpl, int16_t mode, int count, std::string* text) {
    // The list holds all four controls whatever the case; count tells the expansion how many of
    // them it may use.
    DlgControl* list[4] = {&controls_[0], &controls_[1], &controls_[2], &controls_[3]};
    char* out = nullptr;
    uint16_t length = 0, capacity = 0;
    const int16_t r = MacroTemplateExpand(tmpl.c_str(), mode, list, count, &out, &length, &capacity);
    text->clear();
    if (out != nullptr) {
      // Lines are ended by a zero byte and the list by one more. Zeros within the length therefore
      // separate lines, and {X} and {Y} on two lines read as {X}|{Y}.
      for (uint16_t k = 0; k < length; ++k) *text += out[k] == 0 ? '|' : out[k];
      EXPECT_EQ(out[length], 0);
      EXPECT_EQ(out[length + 1], 0) << "the list stays ended";
    }
    // The block belongs to the caller, whatever the result was.
    DlgBlockFree(out);
    return r;
  }
 protected:
  // Low byte first: 6982 is 0x1B46 and gives 0x46 0x1B. Neither id used here has a zero byte,
  // which would end the template early when it is passed as a C string.
  static std::string Id(uint16_t id) { return std::string(1, char(id & 0xFF)) + char(id >> 8); }

  DlgControl controls_[4];
  DlgClassProc previousFake_ = nullptr, previousCombo_ = nullptr;
};

}  // namespace

// Codes take the controls in list order: in the first case %A reads control 0 and %E control 1.
// Result 1 means a text was made, 0 that it was withdrawn and nothing was appended.
TEST_F(TemplateTest, CodesReadTheControlsStates) {
  struct Case {
    const char* name;
    std::string tmpl;
    int16_t mode;
    int count;
    void (*setup)(TemplateTest*);
    int16_t result;
    std::string want;
  };
  const std::string kw = "\x1b\x01\x3c";
  // Literals are split after \xff where a letter such as "a" follows, since a hex escape would
  // take that letter in as another digit.
  const Case cases[] = {
      {"keyword, list index and quoted edit text in braces", "{" + kw + " %A;%E}", -3, 2,
       [](TemplateTest* t) {
         t->F(0).selection = 2;
         t->F(1).text = "a\"b";
       },
       1, "{" + T(kKw) + " 2;\"a\"\"b\"}"},
      {"the keyword stays encoded in mode -1", "{" + kw + " %a}", -1, 1,
       [](TemplateTest* t) { t->F(0).selection = 0; }, 1, "{" + kw + " 1}"},
      {"a zero low byte is left out", "{\x1b\x41}", -3, 0, nullptr, 1, "{" + T(kKwZeroLow) + "}"},
      {"an empty edit withdraws the text", "{X %E}", -1, 1, nullptr, 0, ""},
      {"no selection withdraws the text", "{X %A}", -1, 1, nullptr, 0, ""},
      {"%C and %I", "%C,%I0,%I3", -1, 3,
       [](TemplateTest* t) {
         t->F(0).select31 = 4;
         t->F(1).indexBy = 5;
         t->F(2).indexBy = 5;
       },
       1, "4,4,8"},
      {"%e escapes braces and tildes", "{X %e}", -1, 1, [](TemplateTest* t) { t->F(0).text = "a{b}~"; }, 1,
       "{X a{{}b{}}{~}}"},
      {"%X writes the on text", "{X %X" + Id(kOffText) + Id(kOnText) + "?)}", -1, 1,
       [](TemplateTest* t) { t->F(0).check = 1; }, 1, "{X \"" + T(kOnText) + "\"}"},
      {"%X writes the off text", "{X %X" + Id(kOffText) + Id(kOnText) + "?)}", -1, 1, nullptr, 1,
       "{X \"" + T(kOffText) + "\"}"},
      {"%X of a third state writes its own text", "{X %X" + Id(kOffText) + Id(kOnText) + "mixed)}", -1, 1,
       [](TemplateTest* t) { t->F(0).check = 2; }, 1, "{X mixed}"},
      {"%x inside braces is one byte", "{X %xny)}", -1, 1, [](TemplateTest* t) { t->F(0).check = 1; }, 1,
       "{X y}"},
      {"%x outside braces is a classic key", "%xny)", -1, 1, nullptr, 1, "\x1bn"},
      {"%R the button that is on", "{X %R" + Id(kOffText) + Id(kOnText) + ")}", -1, 2,
       [](TemplateTest* t) { t->F(1).check = 1; }, 1, "{X \"" + T(kOnText) + "\"}"},
      {"%L the text at the position", "{X %L" + Id(kOffText) + Id(kOnText) + ")}", -1, 1,
       [](TemplateTest* t) { t->F(0).position = 0; }, 1, "{X \"" + T(kOffText) + "\"}"},
      {"%l a star writes nothing", "{X %lab*)}", -1, 1, [](TemplateTest* t) { t->F(0).position = 2; }, 1,
       "{X }"},
      {"%r the button's character", "{X %rab)}", -1, 2, [](TemplateTest* t) { t->F(1).check = 1; }, 1, "{X b}"},
      {"%t ends the text at a box that is off", "{X a}%t{Y}", -1, 1, nullptr, 1, "{X a}"},
      {"%t goes on at a box that is on", "{X a}%t{Y}", -1, 1, [](TemplateTest* t) { t->F(0).check = 1; }, 1,
       "{X a}{Y}"},
      {"%f fails at a box that is off", "{X}%f", -1, 1, nullptr, 0, ""},
      {"%n holds for a text", "{X}%n", -1, 1, [](TemplateTest* t) { t->F(0).text = "t"; }, 1, "{X}"},
      {"%i( n ) compares the selection", "{X}%i(3)", -1, 1, [](TemplateTest* t) { t->F(0).selection = 3; }, 1,
       "{X}"},
      {"%c( n ) the control's text for n", "{X %c(1)}", -1, 1,
       [](TemplateTest* t) { t->F(0).items = {"zero", "one"}; }, 1, "{X one}"},
      {"%M prefix, item, suffix for each selected item", "{X %M<%>]}", -1, 1,
       [](TemplateTest* t) {
         // The part up to % goes before each selected item and the part up to ] after it. Items 0
         // and 2 are selected, which gives <a> and <c>, while b is passed over.
         t->F(0).items = {"a", "b", "c"};
         t->F(0).selected = {1, 0, 1};
       },
       1, "{X <a><c>}"},
      {"trailing semicolons before the final brace go", "{X %A;;;}", -1, 1,
       [](TemplateTest* t) { t->F(0).selection = 1; }, 1, "{X 1}"},
      {"%z ends a line", "{X}%z{Y}", -1, 0, nullptr, 1, "{X}|{Y}"},
      {"%z only counts in mode -3", "{X}%z{Y}", -3, 0, nullptr, 1, "{X}{Y}"},
      {"an 0xFF run writes classic keys", "\xff" "ab\xff" "c", -1, 0, nullptr, 1, "\x1b" "a\x1b" "bc"},
      {"an unknown code writes its letter", "100%%", -3, 0, nullptr, 1, "100%"},
      {"mode -2 without a changed control makes nothing", "{X %A}", -2, 1,
       [](TemplateTest* t) { t->F(0).selection = 1; }, 0, ""},
      {"mode -2 with a changed control", "{X %A}", -2, 1,
       [](TemplateTest* t) {
         // The same selection as in the case before; the changed mark alone turns result 0 into 1.
         t->F(0).selection = 1;
         t->Changed(0);
       },
       1, "{X 1}"},
      {"mode -4: an unchanged code writes its own text", "{X %A;%X" + Id(kOffText) + Id(kOnText) + "same)}", -4,
       2,
       [](TemplateTest* t) {
         // Only control 0 is marked, so %A writes its selection. Control 1 is on, but being
         // unchanged it gets the third text, "same", and not the on text.
         t->F(0).selection = 1;
         t->Changed(0);
         t->F(1).check = 1;
       },
       1, "{X 1;same}"},
      {"%q counts only a changed control", "{X%qE}", -1, 1, nullptr, 1, "{X}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fakes and changed marks would otherwise carry over from the case before.
    g_fakes.clear();
    for (DlgControl& k : controls_) k.flags = 0;
    // Creates an entry for each control, so that those a case leaves alone answer with the
    // defaults and not with 0 throughout.
    for (int i = 0; i < 4; ++i) F(i);
    if (c.setup != nullptr) c.setup(this);
    std::string text;
    EXPECT_EQ(Expand(c.tmpl, c.mode, c.count, &text), c.result);
    EXPECT_EQ(text, c.want);
  }
}

TEST_F(TemplateTest, AWithdrawnTextCutsTheBufferBackToItsOldLength) {
  DlgControl* list[1] = {&controls_[0]};
  F(0).selection = 2;
  char* out = nullptr;
  uint16_t length = 0, capacity = 0;
  ASSERT_EQ(MacroTemplateExpand("{A %A}", -1, list, 1, &out, &length, &capacity), 1);
  const uint16_t first = length;
  // The same block, length and capacity are passed on, so this text would be appended to the
  // first. Its %E finds an empty edit, and the "{B " already written has to go as well.
  ASSERT_EQ(MacroTemplateExpand("{B %E}", -1, list, 1, &out, &length, &capacity), 0);
  EXPECT_EQ(length, first);
  EXPECT_EQ(std::string(out, length), "{A 2}");
  // The second zero, which ends the list, must be back in place behind the shortened text.
  EXPECT_EQ(out[length + 1], 0);
  DlgBlockFree(out);
}

TEST_F(TemplateTest, ShortMemoryIsAnErrorAndLeavesNoText) {
  F(0).text = std::string(3000, 'x');
  DlgControl* list[1] = {&controls_[0]};
  char* out = nullptr;
  uint16_t length = 0, capacity = 0;
  // The output is had, the edit text's buffer is not.
  DlgHeapFailAfter(1);
  const int16_t r = MacroTemplateExpand("{X %E}", -1, list, 1, &out, &length, &capacity);
  // Lifted before anything is checked or freed, since the switch acts on the whole dialog heap and
  // not just on this call.
  DlgHeapFailAfter(-1);
  // -1 sets a lack of memory apart from 0, the result of a withdrawn text.
  EXPECT_EQ(r, -1);
  EXPECT_EQ(length, 0);
  DlgBlockFree(out);
}

TEST_F(TemplateTest, ACommandTemplateBecomesANewText) {
  char* text = nullptr;
  uint16_t length = 0, capacity = 0;
  // No control list is given, so the template can hold only fixed text and encoded keywords. The
  // two semicolons before the final brace are dropped.
  ASSERT_EQ(CommandTemplateExpand("{\x1b\x01\x3c 1;;}", -3, nullptr, &text, &length, &capacity), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, ("{" + T(kKw) + " 1}").c_str());
  EXPECT_EQ(length, std::strlen(text));
  DlgBlockFree(text);
  // The pointer still holds the freed block's address here. The call must replace it with null,
  // not append to it as MacroTemplateExpand would.
  EXPECT_EQ(CommandTemplateExpand("", -3, nullptr, &text, &length, &capacity), 0);
  EXPECT_EQ(text, nullptr);
}
