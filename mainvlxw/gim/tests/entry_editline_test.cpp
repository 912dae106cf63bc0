// The edit line in the started program: keys typed at ready begin a label,
// value or edit entry, the key steps edit it, Esc and Backspace abandon it,
// F5 goes to the engine on an empty entry, and the finished text reaches the
// cell through the worksheet context's message 7 (a closing parenthesis
// tried once); a protected cell refuses the entry.
#include <win/dialogs.h>
#include <win/user.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "cellentry.h"
#include "cellwrite.h"
#include "command.h"
#include "editline.h"
#include "error.h"
#include "helpscan.h"
#include "keyboard.h"
#include "kwtable.h"
#include "panel.h"
#include "runloop.h"
#include "shell.h"
#include "view_fixture.h"
#include "wincontext.h"

namespace {

// These globals outlive a single test, so the fixture clears them in SetUp. SheetProc fills the
// first two and RecordShown the third.
int g_entries = 0;
std::vector<std::string> g_offered;
std::vector<uint16_t> g_shown;   // messages the error service showed

// Stands in for the display of an error: the message number is noted for the test to check, and 0
// is returned.
int RecordShown(const ErrorShowRequest* request) {
  g_shown.push_back(request->message);
  return 0;
}
const ErrorUi g_recordingUi = {RecordShown, nullptr, nullptr, nullptr, nullptr};

// The worksheet context's entry: the text into the cell under the pointer,
// the place of a formula's error answered in the block.
int32_t SheetProc(ZCO_TOOLINST*, uint16_t message, uint32_t, LPARAM lParam) {
  // Messages other than the entry are answered with 0 and leave the counters alone.
  if (message != kContextMsgEntry) return 0;
  auto* block = reinterpret_cast<EditLineEntryBlock*>(lParam);
  ++g_entries;
  g_offered.push_back(block->text);
  uint16_t offset = 0;
  // The offset goes back through the block whether or not the store succeeds. A nonzero return is
  // what the edit line takes as a refusal; an error left behind by a successful store counts as
  // one too.
  const int rc = CellEntryStoreWithOffset(block->text, CellPointerAddress(), &offset);
  block->result = static_cast<int16_t>(offset);
  return rc != 0 ? rc : CellEntryTakeError();
}

// Gives each test a started program whose edit line is the control under test, plus a worksheet
// context of its own with SheetProc behind it. Tests queue keys with Type or Text, open the entry
// with Begin, which uses the first key, and let Steps work through the rest.
class Entry : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    // A fatal failure in the base class returns from that function only, so it has to be asked
    // about here before going on.
    if (HasFatalFailure()) return;
    ViewTestFile();
    ViewLog().macros.clear();
    g_entries = 0;
    g_offered.clear();
    g_shown.clear();
    // The earlier error service is remembered and put back in TearDown, so that the recorder does
    // not outlive the test.
    savedUi = ErrorUiSet(&g_recordingUi);
    KeyboardTestReset();
    ASSERT_NE(EditLineControl(), nullptr) << "the panel made the edit line";
    line = EditLineControl();
    ASSERT_EQ(FrameRecordInit(g_frameHandles.frame, g_frameHandles.mdiClient), 0);
    // The context's id carries the resource handle in its high 16 bits and the kind of context in
    // the low 16.
    context = ContextCreate((static_cast<uint32_t>(g_frameHandles.resources) << 16) | kContextWorksheet, SheetProc);
    ASSERT_NE(context, nullptr);
    instance = ContextInstanceCreate(context);
    ContextInstanceActivateNow(instance);
    // Starts with no control current, so that a test can tell an open entry (the line is current)
    // from a closed one (null).
    context->currentElement = nullptr;
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped early, in which case there may be no context to
    // destroy.
    if (context != nullptr) ContextDestroy(context);
    ErrorUiSet(savedUi);
    ViewProgram::TearDown();
  }
  EditLineState* S() { return EditLineStateOf(line); }
  // A null text pointer reads as an empty string, so tests can compare without checking first.
  std::string Shown() { return S()->data.shown != nullptr ? S()->data.shown : ""; }
  // Queues the keys without handling them; nothing happens until Begin or Steps runs.
  void Type(std::initializer_list<uint32_t> keys) {
    for (uint32_t k : keys) KeyQueuePut(k, 1, 0);
  }
  void Text(const char* text) {
    // The cast to an unsigned byte keeps characters above 127 from turning into huge key codes
    // through sign extension.
    for (const char* p = text; *p; ++p) KeyQueuePut(static_cast<uint8_t>(*p), 1, 0);
  }
  // The entry begins with the next key, as the sheet's key dispatcher hands
  // it on.
  int32_t Begin() { return EditLineBegin(static_cast<uint32_t>(1) << 16, 0); }
  // Run steps of the current control while keys wait.
  void Steps() {
    // A key counts as waiting while it is in the queue or held as the pending key. The bound of
    // 600 rounds ends the loop if a key is never consumed.
    for (int i = 0; i < 600 && KeySourceCount() + (PendingKey() != 0 ? 1 : 0) > 0; ++i) {
      // Background tasks get up to 20 turns before each key, so a task that keeps renewing itself
      // cannot stall the loop.
      for (int t = 0; t < 20 && TasksPending(); ++t) {
        UrgentTaskRun();
        IdleTaskRun();
      }
      // Once the entry closes, the line is no longer current and the remaining keys are not its
      // own. This is how a key handed to the engine is still found in PendingKey() afterwards.
      if (context->currentElement != line) break;
      DlgSend(line, 0, kDlgRunStep, 0, 0, 0);
    }
  }
  std::string Cell(CellAddr a) {
    char buffer[600] = {};
    CellContentsText(buffer, a);
    return buffer;
  }
  bool Open() { return EditLineWord() != 0; }

  DlgControl* line = nullptr;
  WindowContext* context = nullptr;
  ZCO_TOOLINST* instance = nullptr;
  const ErrorUi* savedUi = nullptr;
};

}  // namespace

TEST_F(Entry, TheFirstKeyDecidesTheMode) {
  struct Case {
    uint32_t key;
    uint8_t mode;
    uint16_t indicator;
  } cases[] = {{'a', kEntryLabel, kIndicatorLabel}, {'+', kEntryValue, kIndicatorValue},
               {'1', kEntryValue, kIndicatorValue}, {'"', kEntryLabel, kIndicatorLabel},
               {'^', kEntryLabel, kIndicatorLabel}};
  for (const Case& c : cases) {
    Type({c.key});
    ASSERT_GE(Begin(), 0);
    ASSERT_TRUE(Open()) << c.key;
    // The low three bits hold the entry mode. Other flags, such as kEntryPointing, share the byte
    // and are masked off.
    EXPECT_EQ(S()->data.mode & 7, c.mode) << static_cast<char>(c.key);
    EXPECT_EQ(EditLineIndicator(S()), c.indicator) << static_cast<char>(c.key);
    EXPECT_EQ(Shown(), std::string(1, static_cast<char>(c.key)));
    EXPECT_EQ(context->currentElement, line);
    // A single Esc abandons a label or value entry at once. An entry in edit mode needs two, as
    // the F2 test shows.
    Type({key::kEsc});
    Steps();
    EXPECT_FALSE(Open());
    EXPECT_EQ(context->currentElement, nullptr);
  }
}

TEST_F(Entry, F2EditsTheCellWithTheCaretAtTheEnd) {
  ASSERT_EQ(CellPutLabel(CellPointerAddress(), "hello", '\''), 0);
  Type({key::kF2});
  ASSERT_GE(Begin(), 0);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown(), "'hello");
  // The label prefix counts as a character: one apostrophe and five letters put the end at 6.
  EXPECT_EQ(S()->data.caret, 6);
  EXPECT_EQ(EditLineIndicator(S()), kIndicatorEdit);
  // Esc with text clears it; the next Esc abandons the entry.
  Type({key::kEsc});
  Steps();
  EXPECT_TRUE(Open());
  EXPECT_EQ(Shown(), "");
  Type({key::kEsc});
  Steps();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Cell(CellPointerAddress()), "'hello");
}

TEST_F(Entry, BackspaceOverTheOnlyCharacterAbandonsTheEntry) {
  // Begin takes the x and Steps the Backspace, so the key finds exactly one character to delete.
  Type({'x', key::kBackspace});
  ASSERT_GE(Begin(), 0);
  Steps();
  EXPECT_FALSE(Open());
  EXPECT_EQ(CellContentClass(CellPointerAddress()), 0);
  // With more text Backspace only deletes.
  Type({'x', 'y', key::kBackspace});
  ASSERT_GE(Begin(), 0);
  Steps();
  EXPECT_TRUE(Open());
  EXPECT_EQ(Shown(), "x");
}

TEST_F(Entry, F5GoesToTheEngineOnlyFromAnEmptyEntry) {
  // The cell is empty, so F2 opens an entry without text. F5 then closes it and stays pending for
  // the engine.
  Type({key::kF2, key::kF5});
  ASSERT_GE(Begin(), 0);
  Steps();
  EXPECT_FALSE(Open());
  EXPECT_EQ(PendingKey(), key::kF5);
  // Drops the F5 still pending, which would otherwise get in the way of the next entry.
  KeyboardTestReset();
  Type({'a', key::kF5});
  ASSERT_GE(Begin(), 0);
  Steps();
  EXPECT_TRUE(Open());
  EXPECT_EQ(Shown(), "a");
}

TEST_F(Entry, AMissingParenthesisIsAddedOnceAndTheCellTakesTheFormula) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(0, 0, 1), "x", '\''), 0);
  Type({'+'});
  Text("(A1*2");
  Type({key::kEnter});
  ASSERT_GE(Begin(), 0);
  Steps();
  EXPECT_FALSE(Open());
  // SheetProc refuses "+(A1*2", the line appends one parenthesis and offers the text again, and
  // the second call stores it.
  EXPECT_EQ(g_entries, 2) << "refused once, then offered with ')'";
  ASSERT_EQ(g_offered.size(), 2u);
  EXPECT_EQ(g_offered[0], "+(A1*2");
  EXPECT_EQ(g_offered[1], "+(A1*2)");
  EXPECT_EQ(CellContentClass(CellPointerAddress()), 3);
  // The text read back from the stored formula has no leading plus sign.
  EXPECT_EQ(Cell(CellPointerAddress()), "(A1*2)");
}

TEST_F(Entry, ARefusedEntryStaysOpenInEditModeWithTheCaretAtTheError) {
  Type({'+'});
  // Two parentheses are open, so the single one that is tried cannot complete the formula: two
  // offers, both refused.
  Text("((A1*2");
  Type({key::kEnter});
  ASSERT_GE(Begin(), 0);
  Steps();
  ASSERT_TRUE(Open());
  EXPECT_EQ(g_entries, 2);
  EXPECT_EQ(Shown(), "+((A1*2") << "the ')' tried is taken away again";
  EXPECT_EQ(S()->data.mode & 7, kEntryEdit);
  // The text shown is 7 characters long, but the last one offered had 8. An error offset beyond
  // the shown text is therefore cut back to 7.
  EXPECT_EQ(S()->data.caret, g_formulaErrorOffset > 7 ? 7 : g_formulaErrorOffset);
  // Anchor and caret coincide, so nothing is selected at the error.
  EXPECT_EQ(S()->data.anchor, S()->data.caret);
  EXPECT_EQ(CellContentClass(CellPointerAddress()), 0);
}

TEST_F(Entry, AProtectedCellRefusesTheEntry) {
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  // Makes sure the protection is in force, so that the refusal below has this cause.
  ASSERT_EQ(CellCheckProtected(CellPointerAddress()), kMsgEntryProtected);
  Type({'a'});
  Begin();
  EXPECT_FALSE(Open());
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0], kMsgEntryProtected);
  EXPECT_EQ(context->currentElement, nullptr);
  // Protection is lifted again so that it does not stay on the sheet after the test.
  SheetSetProtection(0, 0);
}

TEST_F(Entry, TheEntryIsRecordedWithItsQuotesDoubled) {
  CommandStateWords* w = CommandEngineState();
  w->ready = 0;
  w->commandFlags = 0;
  w->recorderFlags = 0;
  Text("'say \"hi\"");
  Type({key::kEnter});
  ASSERT_GE(Begin(), 0);
  Steps();
  EXPECT_FALSE(Open());
  const std::vector<std::string>& recorded = ViewLog().macros;
  ASSERT_EQ(recorded.size(), 1u);
  // Every quote typed is doubled, so the text's closing quote and the argument's own delimiter
  // make three in a row. The wrapping takes 9 characters in front and 2 behind, which gives the
  // substr bounds used below.
  EXPECT_EQ(recorded[0], "{<3793> \"'say \"\"hi\"\"\"}");
  // Read back as the macro language reads a quoted argument, the text is
  // the one typed.
  const std::string arg = recorded[0].substr(9, recorded[0].size() - 11);
  std::string back;
  for (size_t i = 0; i < arg.size(); ++i) {
    back += arg[i];
    // Skips the second quote of each doubled pair, so that two in the recording become one.
    if (arg[i] == '"') ++i;
  }
  EXPECT_EQ(back, "'say \"hi\"");
  EXPECT_EQ(Cell(CellPointerAddress()), "'say \"hi\"");
}

TEST(EntryText, LabelStartsAndPointingKeys) {
  for (char c : std::string("'\"^\\|aZ")) EXPECT_EQ(EntryStartsLabel(static_cast<uint8_t>(c)), 1) << c;
  for (char c : std::string("+-0123456789.@(")) EXPECT_EQ(EntryStartsLabel(static_cast<uint8_t>(c)), 0) << c;
  // A key that starts pointing is returned unchanged; for other keys the answer is 0.
  EXPECT_EQ(PointTriggerKey(6151), 6151);
  EXPECT_EQ(PointTriggerKey(6266), 6266);
  EXPECT_EQ(PointTriggerKey(6162), 0);
  char out[16];
  EntryMacroText("a\"\"b\"c\"d", out, sizeof out);
  EXPECT_STREQ(out, "a\"\"\"\"b\"\"c\"\"d");
  // Six bytes leave room for five characters and the terminator. Two doubled quotes take four, and
  // a third pair would not fit, so the output stops at four instead of five.
  EntryMacroText("\"\"\"\"\"\"\"\"", out, 6);
  EXPECT_STREQ(out, "\"\"\"\"") << "a quote is never cut in half";
}

TEST_F(Entry, RandomKeysNeverBreakTheEntryAndCtrlBreakClosesIt) {
  static constexpr uint32_t kKeys[] = {'a', '+', '1', '(', ')', '"', '*', 'A', ' ', '.', key::kLeft, key::kRight,
                                       key::kHome, key::kEnd, key::kBackspace, key::kDel, key::kIns, key::kF2,
                                       key::kF4, key::kF3, key::kF9, key::kEsc, key::kCtrlLeft, key::kCtrlRight,
                                       6287, 6213, 6154, 6290, key::kTab};
  // A fixed seed gives the same key sequence on every run, so a failing round can be repeated. The
  // unsigned arithmetic wraps by definition, and the index comes from the high half because the
  // low bits of such a generator repeat quickly.
  uint32_t seed = 12345;
  for (int round = 0; round < 40; ++round) {
    KeyboardTestReset();
    Type({'x'});
    ASSERT_GE(Begin(), 0);
    for (int i = 0; i < 30; ++i) {
      seed = seed * 1103515245u + 12345u;
      Type({kKeys[(seed >> 16) % (sizeof kKeys / sizeof kKeys[0])]});
    }
    Steps();
    // The random keys may already have closed the entry, for example with Esc. If it is still
    // open, caret, anchor and length must be within bounds, and one Ctrl+Break must close it
    // whatever state it is in.
    if (Open()) {
      EXPECT_LE(S()->data.caret, S()->data.shownLength);
      EXPECT_LE(S()->data.anchor, S()->data.shownLength);
      EXPECT_LE(S()->data.shownLength, kEditLineLimit);
      Type({key::kBreak});
      Steps();
    }
    EXPECT_FALSE(Open()) << "round " << round;
    EXPECT_EQ(context->currentElement, nullptr);
  }
}

TEST_F(Entry, TypingPastTheLimitIsRefused) {
  Type({'a'});
  ASSERT_GE(Begin(), 0);
  // With the first letter this makes six characters more than the limit; the surplus is dropped
  // and the text already entered stays.
  std::string more(kEditLineLimit + 5, 'b');
  Text(more.c_str());
  Steps();
  ASSERT_TRUE(Open());
  EXPECT_EQ(S()->data.shownLength, kEditLineLimit);
  EXPECT_EQ(Shown(), "a" + std::string(kEditLineLimit - 1, 'b'));
}

TEST_F(Entry, F9CalculatesTheTypedFormula) {
  struct Case {
    const char* text;
    const char* shown;
    // Numbers replace the formula as they are, while a string result gets a label prefix:
    // "+\"12\"" becomes '12 with the caret at 3. "+(" cannot be calculated, so it stays as typed.
    uint16_t caret;
  } cases[] = {{"+2*3", "6", 1}, {"2+3", "5", 1}, {"+\"12\"", "'12", 3}, {"+(", "+(", 2}};
  for (const Case& c : cases) {
    KeyboardTestReset();
    Text(c.text);
    Type({key::kF9});
    ASSERT_GE(Begin(), 0);
    Steps();
    ASSERT_TRUE(Open()) << c.text;
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(S()->data.mode & 7, kEntryEdit) << "edit mode either way";
    EXPECT_EQ(S()->data.caret, c.caret);
    Type({key::kBreak});
    Steps();
  }
  // An empty entry hands F9 to the engine.
  KeyboardTestReset();
  // F2 on the empty cell opens an entry without text, the state in which F9 is passed on.
  Type({key::kF2, key::kF9});
  ASSERT_GE(Begin(), 0);
  Steps();
  EXPECT_FALSE(Open());
  EXPECT_EQ(PendingKey(), key::kF9);
}

TEST_F(Entry, F3AndF4ActOnWhatTheEngineFinds) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"+", "+"},             // nothing found: the tone
      {"+a1", "+$A$1"},       // a reference made absolute
      {"+a1*", "+$A$1*"},     // just after an operator too
      {"+$A$1", "+A$1"},
      {"+SALES", "+SALES"},   // a name: nothing to put in its place
      {"+2", "+2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KeyboardTestReset();
    Text(c.text);
    Type({key::kF4});
    ASSERT_GE(Begin(), 0);
    Steps();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(DlgSend(line, 0, kDlgCommandId, 0, 0, 0), 0) << "F4 leaves no command to run";
    Type({key::kBreak});
    Steps();
  }
  // The query form (2167) only acts on a macro keyword: it is selected and
  // becomes the topic; the text stays as it was.
  KeyboardTestReset();
  Text("{DOWN}");
  ASSERT_GE(Begin(), 0);
  Steps();
  ASSERT_TRUE(Open());
  // Puts the caret inside the word, between D and O, with nothing selected.
  S()->data.anchor = S()->data.caret = 2;
  EXPECT_EQ(DlgSend(line, 0, kEditLineRefQuery, 0, 0, 0), 3);
  EXPECT_EQ(Shown(), "{DOWN}");
  // The selection from 1 to 5 covers DOWN without its braces.
  EXPECT_EQ(S()->data.anchor, 1);
  EXPECT_EQ(S()->data.caret, 5);
  EXPECT_EQ(DlgSend(line, 0, kDlgCommandId, 0, 0, 0), 814) << "the keyword list's command";
  // A label without a keyword: nothing is found, nothing moves.
  Type({key::kBreak});
  Steps();
  KeyboardTestReset();
  Text("down");
  ASSERT_GE(Begin(), 0);
  Steps();
  // The same caret position as before, but in plain label text without braces.
  S()->data.anchor = S()->data.caret = 2;
  EXPECT_EQ(DlgSend(line, 0, kEditLineRefQuery, 0, 0, 0), 0);
  EXPECT_EQ(S()->data.anchor, 2);
  EXPECT_EQ(S()->data.caret, 2);
  EXPECT_EQ(DlgSend(line, 0, kDlgCommandId, 0, 0, 0), 0);
}

// The engine's help-context scanner answers F1 (F3 and F4 ask the engine's
// own reference keys).
TEST_F(Entry, F1AsksTheTopicOfTheKeywordAtTheSelection) {
  Text("@SUM(");
  ASSERT_GE(Begin(), 0);
  Steps();
  ASSERT_TRUE(Open());
  // The anchor lies after the caret, so this is a backward selection of the @ sign. Its start is
  // the smaller of the two positions, 0.
  S()->data.anchor = 1;
  S()->data.caret = 0;
  // The index counts from zero, with a negative value for an unknown name, while the topic is
  // asked for with the index plus one.
  const int sum = FunctionNameIndex("SUM");
  ASSERT_GE(sum, 0);
  EXPECT_EQ(DlgSend(line, 0, kDlgHelp, 0, 0, 0), HelpFunctionTopic(sum + 1))
      << "the topic of the @function at the selection's start";
  EXPECT_EQ(DlgSend(line, 0, kDlgCommandId, 0, 0, 0), 0) << "answered once";
  S()->data.anchor = S()->data.caret = 5;
  EXPECT_EQ(DlgSend(line, 0, kDlgHelp, 0, 0, 0), kHelpTopicLabel) << "nothing typed after the selection";
}

TEST_F(Entry, AClickInTheContentsLineEditsTheCellWhereItWasClicked) {
  ASSERT_EQ(CellPutLabel(CellPointerAddress(), "hello", '\''), 0);
  const HWND contents = PanelContentsWindow();
  SetWindowText(contents, "'hello");
  // The low and high words of lParam are the start and end of the selection; equal values place a
  // bare caret, here after "'he".
  SendMessage(contents, EM_SETSEL, 0, MAKELPARAM(3, 3));
  DlgSend(line, 0, kDlgNotify, 0, 11, 0);
  EXPECT_NE(S()->state & kLineClicked, 0);
  EXPECT_EQ(KeySourceCount(), 1) << "the click asks for an edit entry";
  // No key is typed by the test: Begin uses the one that the click put in the queue.
  ASSERT_GE(Begin(), 0);
  ASSERT_TRUE(Open());
  EXPECT_EQ(S()->data.mode & 7, kEntryEdit);
  EXPECT_EQ(Shown(), "'hello");
  EXPECT_EQ(S()->data.caret, 3) << "the caret stays where the click put it";
  EXPECT_EQ(S()->state & kLineClicked, 0);
  // A double click selects the word at the caret.
  Text(" you");
  Steps();
  EXPECT_EQ(Shown(), "'he youllo");
  // In "'he youllo" position 5 is inside the second word, which runs from 4 to the end at 10.
  S()->data.anchor = S()->data.caret = 5;
  DlgSend(line, 0, kDlgNotify, 0, 2, 0);
  EXPECT_EQ(S()->data.anchor, 4);
  EXPECT_EQ(S()->data.caret, 10);
  Type({key::kBreak});
  Steps();
  EXPECT_FALSE(Open());
}

TEST_F(Entry, TheInCellWindowHoldsTheFocusWhileTheEntryIsOpen) {
  const HWND sheet = static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0));
  // The instance is told its window so that the focus has somewhere to return to when the entry
  // closes.
  instance->window = sheet;
  SetFocus(sheet);
  Type({'a'});
  ASSERT_GE(Begin(), 0);
  ASSERT_TRUE(Open());
  const HWND inCell = S()->views[1].window;
  ASSERT_NE(inCell, 0) << "the entry has its window over the cell";
  EXPECT_EQ(S()->currentView, &S()->views[1]);
  EXPECT_EQ(GetFocus(), inCell);
  // The contents line, not current, keeps the panel's grey; the in-cell
  // window has the cell's own background.
  HDC dc = GetDC(PanelContentsWindow());
  // The reply to WM_CTLCOLOR is the background brush for the control, so comparing brushes checks
  // the colour without reading pixels.
  EXPECT_EQ(SendMessage(PanelContentsWindow(), WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                        MAKELPARAM(PanelContentsWindow(), CTLCOLOR_EDIT)),
            static_cast<LRESULT>(PanelBrush()));
  ReleaseDC(PanelContentsWindow(), dc);
  dc = GetDC(inCell);
  EXPECT_EQ(SendMessage(GetParent(inCell), WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc), MAKELPARAM(inCell, CTLCOLOR_EDIT)),
            static_cast<LRESULT>(S()->views[1].brush));
  ReleaseDC(inCell, dc);
  Type({key::kEsc});
  Steps();
  EXPECT_FALSE(Open());
  EXPECT_EQ(GetFocus(), sheet) << "the keys go back to the context's window";
}

TEST_F(Entry, APointingBeginOpensAnEntryThatPoints) {
  // 2078 asks for a point-mode entry: it opens, and the engine points for
  // it (the keys are the engine's while it does).
  DlgSend(line, 0, kDlgEditBegin8, 0, 0x0004, 0);
  ASSERT_TRUE(Open());
  EXPECT_NE(S()->state & kLinePointBegun, 0);
  EXPECT_NE(S()->data.mode & kEntryPointing, 0);
  EXPECT_EQ(EditLineIndicator(S()), kIndicatorPoint);
  // While the engine is pointing, a run step answers that the loop should be left instead of
  // handling a key. The entry is therefore ended by message below and not through Steps.
  EXPECT_EQ(DlgSend(line, 0, kDlgRunStep, 0, 0, 0), kRunLeave);
  DlgSend(line, 0, kDlgEditEnd, 0, 0, 0);
  EXPECT_FALSE(Open());
}

TEST_F(Entry, TheEditWindowsAreNotWrittenWhileTheEngineReadsTheKeyboard) {
  CommandStateWords* w = CommandEngineState();
  w->ready = 0;
  w->commandFlags = 0;
  Type({'a'});
  ASSERT_GE(Begin(), 0);
  ASSERT_TRUE(Open());
  char shown[16] = {};
  GetWindowText(PanelContentsWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "a");
  // Ready at the keyboard: the text changes, the window is left alone.
  w->ready = 1;
  DlgSend(line, 0, kEditLineText, 0, 0, reinterpret_cast<LPARAM>("bc"));
  EXPECT_EQ(Shown(), "abc");
  GetWindowText(PanelContentsWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "a");
  // Has to come before the refresh, which then brings the window up to date.
  w->ready = 0;
  DlgSend(line, 0, kEditLineRefresh, 0, 0, 0);
  GetWindowText(PanelContentsWindow(), shown, sizeof shown);
  EXPECT_STREQ(shown, "abc");
  Type({key::kBreak});
  Steps();
  EXPECT_FALSE(Open());
}

TEST_F(Entry, APressAndReleaseInTheContentsLineBeginAnEditEntryThere) {
  ASSERT_EQ(CellPutLabel(CellPointerAddress(), "hello", '\''), 0);
  const HWND contents = PanelContentsWindow();
  SetWindowText(contents, "'hello");
  // The caret is first put at the end, so that the 0 checked below can only come from the press
  // near the left edge.
  SendMessage(contents, EM_SETSEL, 0, MAKELPARAM(6, 6));
  DlgMouseLatch(1);
  SendMessage(contents, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 4));
  SendMessage(contents, WM_LBUTTONUP, 0, MAKELPARAM(1, 4));
  EXPECT_NE(S()->state & kLineClicked, 0) << "the click waits for the entry it asked for";
  EXPECT_EQ(KeySourceCount(), 1);
  ASSERT_GE(Begin(), 0);
  ASSERT_TRUE(Open());
  EXPECT_EQ(S()->data.mode & 7, kEntryEdit);
  EXPECT_EQ(S()->data.caret, 0) << "where the press put the caret, not at the end";
  // A press while the entry is open only places the caret.
  DlgMouseLatch(1);
  // An x of 200 lies beyond the text, so the caret goes to its end, position 6. No click is left
  // waiting and no further key is queued, since the entry is already open.
  SendMessage(contents, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 4));
  SendMessage(contents, WM_LBUTTONUP, 0, MAKELPARAM(200, 4));
  EXPECT_EQ(S()->data.caret, 6);
  EXPECT_EQ(S()->state & kLineClicked, 0);
  EXPECT_EQ(KeySourceCount(), 0);
  Type({key::kBreak});
  Steps();
  EXPECT_FALSE(Open());
}
