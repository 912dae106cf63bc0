// Input-range runs and the classic macro letters, in the started program:
// a macro starts a run, keys queued as the keyboard queues them reach the
// run's key handler while the program runs its loop, and the cells, the
// pointer and the macro's place show what the run made of them.
#include <gtest/gtest.h>
#include <win/dos.h>

#include <functional>
#include <initializer_list>
#include <vector>
#include <string>

#include "cell_typed.h"
#include "cellwrite.h"
#include "command.h"
#include "commands.h"
#include "inputrange.h"
#include "interactcmds.h"
#include "keyboard.h"
#include "panelmenu.h"
#include "macro.h"
#include "macro_cells.h"
#include "refrecord.h"
#include "ritext.h"
#include "shell.h"
#include "structcmds.h"
#include "tasks.h"
#include "view.h"

namespace {

constexpr uint32_t kEnter = 6162, kEsc = 6161, kRight = 6151, kLeft = 6150, kDown = 6149, kUp = 6148,
                   kHome = 6145, kEnd = 6147, kTab = 6156;
constexpr CellAddr kAt = MakeCellAddr(20, 0, 100);   // where the tests' macros start

// The program runs until it rests (bounded, so that a program that never
// rests fails the test instead of hanging it).
void Pump() {
  for (int i = 0; i < 200 && YieldLoop(0, 1) != 0; ++i) {
  }
  YieldLoop(0, 1);
}

// A key as the keyboard queues it; its message wakes the engine.
void Key(uint32_t k) {
  KeyQueuePut(k, 1, 0);
  RequestTask4();
  Pump();
}

void Chars(const char* text) {
  for (const char* p = text; *p; ++p) Key(static_cast<unsigned char>(*p));
}

bool Waiting() { return MacroKeyHandlerGet() == InputRangeKeyHandler; }

bool Marked(CellAddr a) { return CellContentClass(a) != 0; }

class InputRangeRuns : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    // A1, C1 and B2 of A1..C2 may be entered; the rest stays protected.
    ASSERT_EQ(RunMacro("{RANGE-UNPROTECT A1}{RANGE-UNPROTECT C1}{RANGE-UNPROTECT B2}"), 0);
    ASSERT_EQ(RunMacro("{RANGE-UNPROTECT A5..B5}"), 0);
  }
  void TearDown() override {
    if (MacroRunning()) MacroEnd(kEndCancel);
    KeyFlush();
    ExchangeProgram::TearDown();
  }
  // Starts the macro and lets the program run until the run waits.
  void Start(const char* text) {
    PutLabel(kAt, text);
    SetError(0);
    ASSERT_EQ(MacroStartAt(kAt), 0);
    RequestTask4();
    Pump();
  }
};

TEST_F(InputRangeRuns, ARunRefusesARangeWithoutUnprotectedCellsAndABreakWithoutARun) {
  struct Case {
    const char* macro;
    int want;
  };
  for (const Case c : {Case{"{FORM D1..E4}", 9274}, Case{"{FORMBREAK}", 9543}}) {
    const int e = RunMacro(c.macro);
    EXPECT_EQ(e != 0 ? e : MacroRunState().commandError, c.want) << c.macro;
    EXPECT_FALSE(Waiting()) << c.macro;
    EXPECT_EQ(g_macroErrors.stateWord & kMacDispRunActive, 0) << c.macro;
  }
}

TEST_F(InputRangeRuns, ThePointerVisitsOnlyTheUnprotectedCellsAndEnterEndsTheRun) {
  Start("{FORM A1..C2}{LOOK E1}");
  ASSERT_TRUE(Waiting());
  EXPECT_NE(g_macroErrors.stateWord & kMacDispRunActive, 0);
  EXPECT_EQ(CellPointerAddress(), Cell(0, 0));
  struct Move {
    uint32_t key;
    CellAddr want;
  };
  // Right wraps from a row's end to the next row and from the range's end to
  // its start; Left and Up go back the same way; Down goes down a column and
  // on to the next column; Home and End find the first and last entry cells.
  const Move moves[] = {{kRight, Cell(2, 0)}, {kRight, Cell(1, 1)}, {kRight, Cell(0, 0)}, {kLeft, Cell(1, 1)},
                        {kUp, Cell(0, 0)},    {kDown, Cell(1, 1)},  {kDown, Cell(2, 0)},  {kEnd, Cell(1, 1)},
                        {kHome, Cell(0, 0)}};
  for (const Move& m : moves) {
    Key(m.key);
    EXPECT_EQ(CellPointerAddress(), m.want) << m.key;
  }
  // Typing enters the cell; a move stores the entry first.
  Chars("7");
  Key(kRight);
  EXPECT_EQ(CellTyped(Cell(0, 0)), "7");
  EXPECT_EQ(CellPointerAddress(), Cell(2, 0));
  Chars("x");
  Key(kEnter);
  EXPECT_EQ(CellTyped(Cell(2, 0)), "x");
  EXPECT_TRUE(Waiting());
  // Keys that would leave the range are refused.
  Key(6152);
  EXPECT_EQ(CellPointerAddress(), Cell(2, 0));
  EXPECT_FALSE(Marked(Cell(4, 0)));
  // Enter with no entry under way ends the run; the macro goes on.
  Key(kEnter);
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(Marked(Cell(4, 0)));
  EXPECT_EQ(g_macroErrors.stateWord & (kMacDispRunActive | kMacDispWaitsUser), 0);
  EXPECT_EQ(CellAddr(InputRangeStateGet().input.start), kNoAddress);
}

TEST_F(InputRangeRuns, ACallTableKeyRunsTheMacroBesideItAndTheRunResumes) {
  // Only the call table's first column holds keys: z in its third column
  // is typed, not run.
  PutLabel(Cell(6, 0), "q");
  PutLabel(Cell(7, 0), "{LOOK E2}");
  PutLabel(Cell(6, 1), "{UP}");
  PutLabel(Cell(7, 1), "{FORMBREAK}");
  PutLabel(Cell(8, 0), "z");
  PutLabel(Cell(9, 0), "{LOOK E3}");
  Start("{FORM A1..C2;G1..I2}{LOOK E1}");
  ASSERT_TRUE(Waiting());
  Key(kRight);
  ASSERT_EQ(CellPointerAddress(), Cell(2, 0));
  Key('q');
  EXPECT_TRUE(Marked(Cell(4, 1)));
  EXPECT_FALSE(Marked(Cell(4, 0)));
  EXPECT_TRUE(Waiting());
  EXPECT_EQ(MacroRunState().frames, 0);
  // The pointer is back where the key found it.
  EXPECT_EQ(CellPointerAddress(), Cell(2, 0));
  Key('z');
  Key(kEsc);
  EXPECT_FALSE(Marked(Cell(4, 2)));
  EXPECT_TRUE(Waiting());
  // The call-table macro breaks the run off: the macro goes on after it.
  Key(kUp);
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(Marked(Cell(4, 0)));
  EXPECT_EQ(g_macroErrors.stateWord & kMacDispRunActive, 0);
  EXPECT_FALSE(MacroRunning());
}

TEST_F(InputRangeRuns, ANestedRunResumesTheOuterOneWhenItEnds) {
  PutLabel(Cell(6, 0), "n");
  PutLabel(Cell(7, 0), "{FORM A5..B5}{LOOK E2}");
  Start("{FORM A1..C2;G1}{LOOK E1}");
  ASSERT_TRUE(Waiting());
  Key('n');
  ASSERT_TRUE(Waiting());
  EXPECT_EQ(CellPointerAddress(), Cell(0, 4));
  EXPECT_EQ(CellAddr(InputRangeStateGet().input.start), Cell(0, 4));
  EXPECT_EQ(MacroRunState().frames, 2);
  Chars("5");
  Key(kEnter);
  EXPECT_EQ(CellTyped(Cell(0, 4)), "5");
  // The inner run ends: its macro goes on, then the outer run waits again.
  Key(kEsc);
  EXPECT_TRUE(Marked(Cell(4, 1)));
  EXPECT_FALSE(Marked(Cell(4, 0)));
  ASSERT_TRUE(Waiting());
  EXPECT_EQ(CellAddr(InputRangeStateGet().input.start), Cell(0, 0));
  EXPECT_EQ(MacroRunState().frames, 0);
  Key(kEsc);
  EXPECT_TRUE(Marked(Cell(4, 0)));
  EXPECT_FALSE(MacroRunning());
}

TEST_F(InputRangeRuns, AKeyInTheLastColumnIsUsedAndDoesNothing) {
  PutLabel(MakeCellAddr(255, 0, 0), "w");
  Start("{FORM A1..C2;IV1}{LOOK E1}");
  ASSERT_TRUE(Waiting());
  Key('w');
  EXPECT_TRUE(Waiting());
  EXPECT_EQ(MacroRunState().frames, 0);
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 0);
  Key(kEsc);
  EXPECT_TRUE(Marked(Cell(4, 0)));
}

TEST_F(InputRangeRuns, IncludeAndExcludeListsDecideWhichKeysReachTheCells) {
  struct Case {
    const char* macro;
    const char* typed;   // typed into A1, then Enter
    const char* want;    // A1 afterwards
  };
  PutLabel(Cell(10, 0), "ab~{ESC}");   // K1: the include list
  PutLabel(Cell(11, 0), "ax");         // L1: the exclude list
  const Case cases[] = {
      {"{FORM A1..C2;;K1}", "abc", "ab"},      // only the included keys
      {"{FORM A1..C2;;;L1}", "abxy", "by"},    // the excluded keys are refused
      {"{FORM A1..C2;;K1;L1}", "abxy", "ab"},  // with both, the include list counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macro);
    MacroCellSetBlank(Cell(0, 0));
    MacroCellSetBlank(Cell(4, 0));
    Start((std::string(c.macro) + "{LOOK E1}").c_str());
    ASSERT_TRUE(Waiting()) << MacroRunState().commandError << " " << ErrorNewest();
    Chars(c.typed);
    Key(kEnter);
    EXPECT_EQ(CellTyped(Cell(0, 0)), c.want);
    Key(kEsc);
    if (Waiting()) Key(kEnter);
    EXPECT_FALSE(Waiting());
    EXPECT_TRUE(Marked(Cell(4, 0)));
    if (MacroRunning()) MacroEnd(kEndCancel);
    Pump();
  }
}

TEST_F(InputRangeRuns, TheKeySearchReadsKeysAsMacroTextWrites) {
  PutLabel(Cell(10, 0), "x~");
  PutLabel(Cell(10, 1), "{DOWN}");
  PutLabel(Cell(10, 2), "{ESC 2}");
  PutLabel(Cell(10, 3), "{NOSUCH}");
  const RangeDesc list = Range(Cell(10, 0), Cell(10, 2));
  struct Case {
    uint32_t key;
    bool hit;
    CellAddr where;
  };
  for (const Case c : {Case{kEnter, true, Cell(10, 0)}, Case{'x', true, Cell(10, 0)}, Case{kDown, true, Cell(10, 1)},
                       Case{kEsc, true, Cell(10, 2)}, Case{'y', false, kNoAddress}}) {
    CellAddr found = 0;
    bool message = true;
    EXPECT_EQ(RangeKeyFind(c.key, list, &found, &message), c.hit) << c.key;
    EXPECT_EQ(found, c.where) << c.key;
    EXPECT_FALSE(message) << c.key;
  }
  // Tab is searched as the key one below it.
  CellAddr found = 0;
  bool message = false;
  RangeKeyFind(kTab, list, &found, &message);
  EXPECT_EQ(InputRangeStateGet().wantedKey, 6155u);
  EXPECT_EQ(g_macroErrors.stateWord & kMacDispKeySearch, 0);
  // A name that is no key shows 9292 and ends the search.
  EXPECT_FALSE(RangeKeyFind('y', Range(Cell(10, 3), Cell(10, 3)), &found, &message));
  EXPECT_TRUE(message);
  EXPECT_EQ(g_macroErrors.lastMessage, 9292);
}

TEST_F(InputRangeRuns, RangesFollowAStructuralEditOrLoseACorner) {
  RangeDesc unset{};
  MakeRangeDesc(&unset, kNoAddress, kNoAddress);
  EXPECT_EQ(RangeDescAdjust(&unset), 0);
  EXPECT_EQ(CellAddr(unset.start), kNoAddress);
  RangeDesc r = Range(Cell(2, 3), Cell(0, 1));
  EXPECT_EQ(RangeDescAdjust(&r), 0);   // no edit in force: the corners put in order
  EXPECT_EQ(CellAddr(r.start), Cell(0, 1));
  EXPECT_EQ(CellAddr(r.end), Cell(2, 3));
}

TEST_F(InputRangeRuns, TheRunsRangesMoveWithInsertedRows) {
  PutLabel(Cell(6, 0), "q");
  PutLabel(Cell(7, 0), "{LOOK E3}");
  Start("{FORM A1..C2;G1}{LOOK E1}");
  ASSERT_TRUE(Waiting());
  RangeDesc above = Range(Cell(0, 0), Cell(0, 0));
  ASSERT_EQ(RowsInsert(&above, 0), 0);
  EXPECT_EQ(CellAddr(InputRangeStateGet().input.start), Cell(0, 1));
  EXPECT_EQ(CellAddr(InputRangeStateGet().input.end), Cell(2, 2));
  EXPECT_EQ(CellAddr(InputRangeStateGet().callTable.start), Cell(6, 1));
  // The moved call table still runs the macro beside its key.
  Key('q');
  EXPECT_TRUE(Marked(Cell(4, 2)));
  EXPECT_TRUE(Waiting());
  EXPECT_EQ(CellPointerAddress(), Cell(0, 1));
  Key(kEsc);
  EXPECT_FALSE(Waiting());
  EXPECT_EQ(CellAddr(InputRangeStateGet().input.start), kNoAddress);
}

// ---- The classic macro letters.

class MacroLetters : public ExchangeProgram {
 protected:
  void TearDown() override {
    if (MacroRunning()) MacroEnd(kEndCancel);
    ExchangeProgram::TearDown();
  }
  // A macro of two cells that mark E1 and E2, started but not yet read.
  void Begin() {
    PutLabel(kAt, "{LOOK E1}");
    PutLabel(kAt + 1, "{LOOK E2}");
    SetError(0);
    ASSERT_EQ(MacroStartAt(kAt), 0);
  }
  void Finish() {
    for (int n = 0; n < 400 && MacroRunning(); ++n) MacroKeyFetch(0);
    EXPECT_FALSE(MacroRunning());
  }
};

TEST_F(MacroLetters, TheReferenceCheckTakesRangesOnly) {
  RangeDesc desc = Range(Cell(0, 0), Cell(1, 1));
  const uint8_t other[16] = {kRefRange};
  EXPECT_EQ(MacroRefCheck(&desc), 0);
  EXPECT_EQ(MacroRefCheck(other), 9313);
  EXPECT_EQ(MacroRefCheck(nullptr), 9313);
  EXPECT_EQ(MacroLetterBranch(other), 9313);
  EXPECT_EQ(MacroLetterCall(nullptr), 9313);
  EXPECT_EQ(MacroLetterMenu(other), 9313);
  EXPECT_EQ(MacroLetterNumberPrompt(other, "How many?"), 9313);
  EXPECT_EQ(MacroLetterLabelPrompt(other, "Name?"), 9313);
}

TEST_F(MacroLetters, IfGoesOnInTheCellOrSkipsItsRest) {
  struct Case {
    const char* condition;
    bool goesOn;
  };
  for (const Case c : {Case{"1", true}, Case{"0", false}, Case{"2>1", true}, Case{"\"yes\"", false},
                       Case{"@ERR", false}}) {
    MacroCellSetBlank(Cell(4, 0));
    MacroCellSetBlank(Cell(4, 1));
    Begin();
    EXPECT_EQ(MacroLetterIf(c.condition), 0) << c.condition;
    Finish();
    EXPECT_EQ(Marked(Cell(4, 0)), c.goesOn) << c.condition;
    EXPECT_TRUE(Marked(Cell(4, 1))) << c.condition;
  }
}

TEST_F(MacroLetters, BranchCallQuitAndReturnMoveTheMacro) {
  PutLabel(Cell(30, 0), "{LOOK E3}");
  RangeDesc there = Range(Cell(30, 0), Cell(30, 0));
  struct Case {
    const char* name;
    std::function<int()> letter;
    bool e1, e2, e3;
  };
  const Case cases[] = {
      {"branch", [&] { return MacroLetterBranch(&there); }, false, false, true},
      {"call", [&] { return MacroLetterCall(&there); }, true, true, true},
      {"quit", [] { return MacroLetterQuit(); }, false, false, false},
      {"return without a frame", [] { return MacroLetterReturn(); }, false, false, false},
  };
  for (const Case& c : cases) {
    for (unsigned row : {0u, 1u, 2u}) MacroCellSetBlank(Cell(4, row));
    Begin();
    EXPECT_EQ(c.letter(), 0) << c.name;
    Finish();
    EXPECT_EQ(Marked(Cell(4, 0)), c.e1) << c.name;
    EXPECT_EQ(Marked(Cell(4, 1)), c.e2) << c.name;
    EXPECT_EQ(Marked(Cell(4, 2)), c.e3) << c.name;
  }
}

TEST_F(MacroLetters, TheLettersMarkThemselvesWhileTheyWork) {
  MacroStateFlagSet(kMacDispLetterPrompt);
  EXPECT_NE(g_macroErrors.stateWord & kMacDispLetterPrompt, 0);
  MacroLetterUnmark();
  EXPECT_EQ(g_macroErrors.stateWord & kMacDispLetterPrompt, 0);
  CmdCall call{};
  call.count = 1;
  EXPECT_EQ(MacroCommandKeyI(call), 0);   // no text: a blank condition skips
  EXPECT_EQ(g_macroErrors.stateWord & kMacDispLetterPrompt, 0);
  EXPECT_EQ(MacroCommandKeyDefault(call), -1);
}

TEST_F(MacroLetters, TheRunningMessageShowsOnlyWhileAMacroRuns) {
  g_macroErrors.lastMessage = 0;
  MacroRunningMessage();
  EXPECT_EQ(g_macroErrors.lastMessage, 0);
  Begin();
  MacroRunningMessage();
  EXPECT_EQ(g_macroErrors.lastMessage, 9475);
  char text[100] = "";
  ASSERT_GT(MessageText(9475, text, sizeof text), 0);
  ASSERT_GT(MessageText(9543, text, sizeof text), 0);
}

// ---- The letters' menu from cells and their prompts.

// A menu of the row from A1: names in row 1, descriptions in row 2 and
// each item's macro in row 3, marking a cell of column F.
void MenuCells(std::initializer_list<const char*> names) {
  int c = 0;
  for (const char* name : names) {
    PutLabel(Cell(unsigned(c), 0), name);
    PutLabel(Cell(unsigned(c), 1), (std::string("about ") + name).c_str());
    PutLabel(Cell(unsigned(c), 2), (std::string("{LOOK F") + std::to_string(c + 1) + "}").c_str());
    ++c;
  }
}

TEST_F(MacroLetters, TheMenuFromCellsRunsTheChosenItemsMacroAsABranch) {
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;
    int item;   // -1: Escape, the macro goes on where it was
  };
  const Case cases[] = {
      {"Enter takes the first", {kEnter}, 0},
      {"Right moves on", {kRight, kEnter}, 1},
      {"Left wraps to the last", {kLeft, kEnter}, 2},
      {"the first letter chooses", {'t'}, 2},
      {"an item's number key", {6914}, 1},
      {"Escape", {kRight, kEsc}, -1},
  };
  MenuCells({"one", "second", "third"});
  RangeDesc menu = Range(Cell(0, 0), Cell(0, 0));
  for (const Case& c : cases) {
    for (unsigned row : {0u, 1u, 2u}) {
      MacroCellSetBlank(Cell(4, row));
      MacroCellSetBlank(Cell(5, row));
    }
    Begin();
    ASSERT_EQ(MacroLetterMenu(&menu), 0) << c.name;
    EXPECT_EQ(MacroKeyHandlerGet(), CellMenuKeyHandler) << c.name;
    EXPECT_STREQ(CellMenuText(0), "One") << "the first letter in capitals";
    EXPECT_STREQ(CellMenuText(kCellMenuItemsMost + 1), "about second");
    EXPECT_EQ(PanelMenuShownCount(), 3);
    for (int n = 0; n < 20; ++n) MacroKeyFetch(0);
    EXPECT_TRUE(MacroRunning()) << c.name << ": the menu waits";
    for (uint32_t k : c.keys) KeyQueuePut(k, 1, 0);
    Finish();
    EXPECT_EQ(MacroKeyHandlerGet(), nullptr) << c.name;
    EXPECT_EQ(CellMenuText(0), nullptr) << c.name << ": the texts are freed";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Marked(Cell(5, unsigned(i))), i == c.item) << c.name << " item " << i;
    EXPECT_EQ(Marked(Cell(4, 0)), c.item < 0) << c.name;
    EXPECT_EQ(Marked(Cell(4, 1)), c.item < 0) << c.name;
  }
}

TEST_F(MacroLetters, AMenuOfOneCellShowsOneItemAndAnEmptyCellNone) {
  MenuCells({"alone"});
  RangeDesc menu = Range(Cell(0, 0), Cell(0, 0));
  Begin();
  ASSERT_EQ(MacroLetterMenu(&menu), 0);
  EXPECT_EQ(PanelMenuShownCount(), 1);
  EXPECT_EQ(CellMenuText(1), nullptr);
  KeyQueuePut(kEsc, 1, 0);
  Finish();
  EXPECT_TRUE(Marked(Cell(4, 0))) << "Escape: the macro goes on where it was";
  EXPECT_FALSE(Marked(Cell(5, 0)));
  // A number names an item in general format; an empty first cell makes no
  // menu.
  CellPutNumber(Cell(0, 0), 12.5L);
  Begin();
  ASSERT_EQ(MacroLetterMenu(&menu), 0);
  EXPECT_STREQ(CellMenuText(0), "12.5");
  KeyQueuePut(kEsc, 1, 0);
  Finish();
  RangeDesc empty = Range(Cell(9, 9), Cell(9, 9));
  Begin();
  EXPECT_EQ(MacroLetterMenu(&empty), 9354);
  EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
}

TEST_F(MacroLetters, ThePromptsStoreTheTypedAnswerAndTheMacroGoesOn) {
  struct Case {
    bool number;
    const char* typed;
    const char* want;
  };
  const Case cases[] = {
      {true, "12", "12"}, {true, "2+3", "5"}, {true, "3/4/95", "34762"}, {false, "hello", "hello"},
      {false, "12", "12"},
  };
  RangeDesc target = Range(Cell(0, 5), Cell(0, 5));
  for (const Case& c : cases) {
    CellErase(Cell(0, 5));
    for (unsigned row : {0u, 1u}) MacroCellSetBlank(Cell(4, row));
    Begin();
    const int r = c.number ? MacroLetterNumberPrompt(&target, "How many?") : MacroLetterLabelPrompt(&target, "Name?");
    ASSERT_EQ(r, 0) << c.typed;
    EXPECT_EQ(PromptActive(), 1);
    for (const char* p = c.typed; *p; ++p) KeyQueuePut(static_cast<unsigned char>(*p), 1, 0);
    for (int n = 0; n < 40; ++n) MacroKeyFetch(0);
    EXPECT_TRUE(MacroRunning()) << c.typed << ": waits for Enter";
    KeyQueuePut(kEnter, 1, 0);
    Finish();
    EXPECT_EQ(PromptActive(), 0) << c.typed;
    EXPECT_EQ(CellTyped(Cell(0, 5)), c.want) << c.typed;
    EXPECT_EQ(CellContentClass(Cell(0, 5)), c.number ? 2 : 1) << c.typed;
    EXPECT_TRUE(Marked(Cell(4, 0))) << c.typed;
  }
}

TEST_F(MacroLetters, ANumberPromptAsksAgainForTextThatIsNoNumber) {
  RangeDesc target = Range(Cell(0, 5), Cell(0, 5));
  CellErase(Cell(0, 5));
  MacroCellSetBlank(Cell(4, 0));
  Begin();
  ASSERT_EQ(MacroLetterNumberPrompt(&target, "How many?"), 0);
  for (uint32_t k : {uint32_t('a'), uint32_t('b'), kEnter}) KeyQueuePut(k, 1, 0);
  for (int n = 0; n < 60; ++n) MacroKeyFetch(0);
  // The refusal waits on the message line; Escape acknowledges it and the
  // prompt asks again.
  EXPECT_EQ(g_macroErrors.lastMessage, 9324);
  EXPECT_EQ(MacroKeyHandlerGet(), &MessageAcknowledgeKey);
  KeyQueuePut(kEsc, 1, 0);
  for (int n = 0; n < 60; ++n) MacroKeyFetch(0);
  EXPECT_EQ(g_macroErrors.lastMessage, 0);
  EXPECT_NE(MacroKeyHandlerGet(), &MessageAcknowledgeKey);
  EXPECT_EQ(PromptActive(), 1) << "neither Enter on a non-number nor Escape ends it";
  EXPECT_EQ(CellContentClass(Cell(0, 5)), 0);
  // Ctrl+Break stops the macro and the prompt with it, once its message
  // is answered.
  KeyQueuePut(6160, 1, 0);
  for (int n = 0; n < 60 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_EQ(MacroMessageAnswer().number, 9317);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(PromptActive(), 0);
  EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
  EXPECT_FALSE(Marked(Cell(4, 0)));
  KeyFlush();
}

TEST_F(MacroLetters, WaitHoldsTheMacroUntilTheClockPassesTheTime) {
  WinLayerDateTime start{};
  start.year = 1995;
  start.month = 3;
  start.day = 4;
  start.hour = 10;
  WinLayerTestSetLocalTime(&start, 0);
  // 10:00:05 on 4 March 1995.
  PutLabel(kAt, "{WAIT @DATE(95;3;4)+@TIME(10;0;5)}{LOOK E1}");
  MacroCellSetBlank(Cell(4, 0));
  ASSERT_EQ(MacroStartAt(kAt), 0);
  for (int n = 0; n < 40; ++n) MacroKeyFetch(0);
  EXPECT_TRUE(MacroRunning());
  EXPECT_EQ(MacroKeyHandlerGet(), WaitTimeHandler);
  EXPECT_FALSE(Marked(Cell(4, 0)));
  start.second = 4;
  WinLayerTestSetLocalTime(&start, 0);
  for (int n = 0; n < 40; ++n) MacroKeyFetch(0);
  EXPECT_TRUE(MacroRunning()) << "not before the time has passed";
  start.second = 10;
  WinLayerTestSetLocalTime(&start, 0);
  for (int n = 0; n < 40 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_FALSE(MacroRunning());
  EXPECT_TRUE(Marked(Cell(4, 0)));
  EXPECT_EQ(MacroKeyHandlerGet(), nullptr);
  WinLayerTestRealClock();
}

}  // namespace
