// Control objects: lazy class start, sending and broadcasting, focus moves
// and the keyboard's way between the controls of dialog 2500.
#include "error.h"
#include "gim_fixture.h"

namespace {

// The pointers lead into the loaded dialog block itself, so a test that writes flags, styles or
// links through them changes what the next library call reads.
class Controls : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    dialog = Block(2500);
    // A fatal assertion in SetUp makes gtest skip the test body, which is why the tests use these
    // pointers without checking them again.
    ASSERT_NE(dialog, nullptr);
    header = DlgHeaderOf(reinterpret_cast<DlgControl*>(DefinitionRoot(dialog)));
    ASSERT_NE(header, nullptr);
    r1 = Control(dialog, 11);
    r2 = Control(dialog, 12);
    r3 = Control(dialog, 13);
    edit = Control(dialog, 14);
    ok = Control(dialog, 1);
    cancel = Control(dialog, 2);
    ASSERT_TRUE(r1 && r2 && r3 && edit && ok && cancel);
  }
  // Tests that care only about where a key leads leave act out; the key table passes it to learn
  // whether the target is to be activated as well.
  DlgControl* Target(DlgControl* from, uint16_t key, bool* act = nullptr) { return DlgKeyTarget(from, key, act); }
  uint8_t* dialog = nullptr;
  DlgHeader* header = nullptr;
  DlgControl *r1 = nullptr, *r2 = nullptr, *r3 = nullptr, *edit = nullptr, *ok = nullptr, *cancel = nullptr;
};

// ------------------------------------------------------------ classes

int g_inits[kDlgClassCount];
// Number of initialisations still to be refused. Counting takes one off per refusal, so a value of
// 1 gives one failure followed by a success.
int g_failInits = 0;
std::vector<uint16_t> g_messages;

// Stands in for several classes at once. Initialisations are totalled in slot 0 of g_inits
// whatever the class, and stay out of g_messages, so the log holds just the messages that were
// really delivered.
int32_t Counting(DlgControl*, HWND, uint16_t m, uint16_t, uint16_t, LPARAM) {
  if (m == kDlgClassInit || m == kDlgInitOnly) {
    if (g_failInits > 0) {
      --g_failInits;
      return -46;
    }
    ++g_inits[0];
    return 0;
  }
  g_messages.push_back(m);
  return 0;
}

TEST_F(Controls, StartUpBroadcastInitialisesClass46Only) {
  // The counters and the log are globals that outlive a test, so they are reset before the
  // procedures are installed.
  std::fill(std::begin(g_inits), std::end(g_inits), 0);
  g_messages.clear();
  // Three ways to go: 46 is started by the broadcast, 7 by its first message, and 50 gets neither
  // and stays unstarted.
  for (int n : {7, 46, 50}) DlgClassProcSet(n, Counting);
  EXPECT_EQ(DlgClassBroadcast(0, kDlgClassInit, 0, 1, 0), 0);
  EXPECT_EQ(DlgClassStarted(46), 1);
  EXPECT_EQ(DlgClassStarted(7), 0);
  EXPECT_EQ(DlgClassStarted(50), 0);
  EXPECT_EQ(g_inits[0], 1);
  EXPECT_TRUE(g_messages.empty());   // 2092 was taken as the initialisation
  // The first real message starts class 7 and is then delivered.
  EXPECT_EQ(DlgClassCall(7, nullptr, 0, kDlgUpdate, 0, 0, 0), 0);
  EXPECT_EQ(DlgClassStarted(7), 1);
  // The shared counter now reads 2: one initialisation for class 46 from the broadcast and one for
  // class 7 from the call above.
  EXPECT_EQ(g_inits[0], 2);
  EXPECT_EQ(g_messages, std::vector<uint16_t>{kDlgUpdate});
  // At shutdown only started classes see 2062 (class 50 never does).
  g_messages.clear();
  DlgClassBroadcast(0, kDlgClassExit, 0, 1, 0);
  // Two entries, one for class 46 and one for class 7. The order cannot be told from the log,
  // since both write the same number.
  EXPECT_EQ(g_messages, (std::vector<uint16_t>{kDlgClassExit, kDlgClassExit}));
}

TEST_F(Controls, AFailingClassKeepsItsStubAndRetries) {
  std::fill(std::begin(g_inits), std::end(g_inits), 0);
  g_messages.clear();
  DlgClassProcSet(7, Counting);
  // The first call uses up this one refusal and returns -46. The second finds the counter at 0, so
  // the same class starts and gets its message.
  g_failInits = 1;
  EXPECT_EQ(DlgClassCall(7, nullptr, 0, kDlgUpdate, 0, 0, 0), -46);
  EXPECT_EQ(DlgClassStarted(7), 0);
  EXPECT_TRUE(g_messages.empty());   // not delivered
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(DlgClassCall(7, nullptr, 0, kDlgUpdate, 0, 0, 0), 0);
  EXPECT_EQ(DlgClassStarted(7), 1);
  EXPECT_EQ(g_messages, std::vector<uint16_t>{kDlgUpdate});
}

// ------------------------------------------------------------ broadcasts

int32_t g_answerOf12 = 0;
// Logs the ids of controls that receive kDlgUpdate and lets control 12 choose its answer.
// Everything else, including calls without a control, goes to the default handling, so classes can
// still start.
int32_t Answering(DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t w, LPARAM l) {
  if (c != nullptr && m == kDlgUpdate) {
    g_seen.push_back(std::to_string(c->id));
    return c->id == 12 ? g_answerOf12 : 0;
  }
  return DlgDefaultProc(c, o, m, e, w, l);
}

TEST_F(Controls, BroadcastWalksChildrenFirstAndStopsAtAnAnswer) {
  for (int n : {kClsTest, kClsRadio, kClsBox}) DlgClassProcSet(n, Answering);
  int count = 0;
  DlgControl* top = DlgTopElements(header, &count);
  // The four are 10, 14, 1 and 2. The radios 11 to 13 hang below 10, which is why they come before
  // it in the expected order of the broadcast.
  ASSERT_EQ(count, 4);
  struct Case {
    int32_t answer;
    std::vector<std::string> order;
    int errors;
  } cases[] = {
      {0, {"11", "12", "13", "10", "14", "1", "2"}, 0},
      {kDlgHandled, {"11", "12"}, 0},   // stops silently
      {-46, {"11", "12"}, 1},           // stops, reported once
  };
  // Both the log and the error count are emptied per case, so each expectation covers one
  // broadcast. With -46 from control 12, controls 13, 10, 14, 1 and 2 are not asked, and one error
  // is counted.
  for (const Case& k : cases) {
    g_seen.clear();
    ClearError();
    g_answerOf12 = k.answer;
    EXPECT_EQ(DlgBroadcast(top, count, 0, kDlgUpdate, 0, 0, 0), k.answer);
    EXPECT_EQ(g_seen, k.order) << k.answer;
    EXPECT_EQ(ErrorCount(), k.errors) << k.answer;
  }
  g_seen.clear();
  g_answerOf12 = kDlgHandled;
  // Control 12 would still answer kDlgHandled here, yet the result is 0, because sending along the
  // array stays on the top level and does not reach it.
  EXPECT_EQ(DlgArraySend(top, count, 0, kDlgUpdate, 0, 0, 0), 0);   // no children
  EXPECT_EQ(g_seen, (std::vector<std::string>{"10", "14", "1", "2"}));
}

TEST_F(Controls, FindByIdAnswersZeroForAnUnknownId) {
  int count = 0;
  DlgControl* top = DlgTopElements(header, &count);
  DlgControl* found = nullptr;
  // The result comes back through the pointer in the last argument, not the return value. A miss
  // therefore shows as found still being null, and is not counted as an error.
  EXPECT_EQ(DlgBroadcast(top, count, 0, kDlgFindById, 0, 999, reinterpret_cast<LPARAM>(&found)), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(DlgControlById(header, 13), r3);
}

// ------------------------------------------------------------ keys

TEST_F(Controls, ArrowsFollowTheGroupAndSkipDisabledMembers) {
  struct Case {
    const char* name;
    uint16_t disabled;   // bits: 1 r1, 2 r2, 4 r3
    int from;
    uint16_t key;
    int want;            // 1..3 radios, 0 no target
  } cases[] = {
      {"down", 0, 1, kKeyDown, 2},
      {"right wraps", 0, 3, kKeyRight, 1},
      {"up", 0, 1, kKeyUp, 3},
      {"down skips", 2, 1, kKeyDown, 3},
      {"up skips", 4, 1, kKeyUp, 2},
      {"all others off", 6, 1, kKeyUp, 1},   // back to the start: no move
      {"hidden too", 6, 1, kKeyDown, 1},
  };
  // The empty slot 0 lets from and want be used directly as indexes, with a want of 0 comparing
  // against no target.
  DlgControl* radio[] = {nullptr, r1, r2, r3};
  for (const Case& k : cases) {
    // The flags of all three radios are rewritten for every case, so nothing carries over. Mask 6
    // is 2 + 4 and switches off r2 and r3; in the last case r3 is hidden instead of disabled.
    for (int i = 1; i <= 3; ++i)
      radio[i]->flags = (k.disabled & (1 << (i - 1))) ? (i == 3 && std::string(k.name) == "hidden too" ? kDlgFlagHidden : kDlgFlagDisabled) : 0;
    DlgControl* t = Target(radio[k.from], k.key);
    EXPECT_EQ(t, radio[k.want]) << k.name;
  }
}

TEST_F(Controls, AZeroLinkMeansNoMove) {
  // With nowhere to go, an arrow answers the starting control, not null. Null is the answer for a
  // letter that finds no control, so callers have to tell the two apart.
  EXPECT_EQ(Target(edit, kKeyDown), edit);
  EXPECT_EQ(Target(edit, kKeyUp), edit);
  EXPECT_EQ(DlgFocusByKey(edit, 0, kKeyDown), 0);
}

TEST_F(Controls, LeftOutOfArrowsIsSkipped) {
  // The link from r1 still leads to r2. The style bit makes the walk go on to r3, so the chain
  // itself need not be changed.
  r2->styleA |= kDlgStyleANoArrows;
  EXPECT_EQ(Target(r1, kKeyDown), r3);
}

TEST_F(Controls, MnemonicsTabsEnterAndEscape) {
  bool act = false;
  // The starting control matters for plain letters: 'c' on the edit gives no target, while Alt
  // with the same letter leads to cancel and activates it.
  struct Case {
    const char* name;
    DlgControl* from;
    uint16_t key;
    DlgControl* want;
    bool activate;
  } cases[] = {
      {"letter without Alt", r1, 'o', ok, false},
      {"capital maps to lower", r1, 'O', ok, false},
      {"Alt+letter", r1, static_cast<uint16_t>(kKeyMnemonicAlt + 'C'), cancel, true},
      {"Alt+letter on an edit", edit, static_cast<uint16_t>(kKeyMnemonicAlt + 'C'), cancel, true},
      {"letter on an edit is typed", edit, 'c', nullptr, false},
      {"Escape", r1, kKeyEscape, cancel, true},
      {"Alt+F4 is Escape", edit, kKeyAltF4, cancel, true},
      {"Enter goes to the default button", edit, kKeyEnter, ok, true},
      {"Tab to the next group", edit, kKeyTab, r1, false},
      {"Shift+Tab", ok, kKeyShiftTab, r1, false},
      {"Tab from the radios", r2, kKeyTab, ok, false},
      {"unknown letter", r1, 'z', nullptr, false},
  };
  for (const Case& k : cases) {
    // Starting from the opposite of the expected value makes a call that leaves act unwritten
    // fail. Where no target is expected, act is not compared.
    act = !k.activate;
    EXPECT_EQ(Target(k.from, k.key, &act), k.want) << k.name;
    if (k.want != nullptr) {
      EXPECT_EQ(act, k.activate) << k.name;
    }
  }
  // The radio group answers with its checked button.
  r2->classBytes38[0] = 1;
  // The same key from the same control gave r1 in the table, when no radio was marked as checked.
  EXPECT_EQ(Target(edit, kKeyTab), r2);
  // A disabled target is none.
  cancel->flags |= kDlgFlagDisabled;
  EXPECT_EQ(Target(r1, kKeyEscape), nullptr);
}

// ------------------------------------------------------------ focus

struct Moves : Controls {
  void SetUp() override {
    Controls::SetUp();
    ASSERT_EQ(FrameRecordInit(0, 0), 0);
    // The module handle fills the upper 16 bits and 401 the lower 16. Narrowing to uint16_t before
    // widening keeps sign bits out of the shifted value.
    context = ContextCreate((static_cast<uint32_t>(static_cast<uint16_t>(Module())) << 16) | 401, nullptr);
    ASSERT_NE(context, nullptr);
    header->context = FarRefOf(context);
    // Focus is recorded in the context and in the control's own flag, so both are set for r1 to
    // give the move a consistent start.
    context->currentElement = r1;
    r1->flags |= kDlgFlagFocus;
    g_seen.clear();
  }
  void TearDown() override {
    // The context goes before the base fixture is taken down, the reverse of the order in SetUp.
    ContextDestroy(context);
    Controls::TearDown();
  }
  WindowContext* context = nullptr;
};

TEST_F(Moves, FocusMoveSendsOutInAndMovedInOrder) {
  EXPECT_EQ(DlgFocusMove(context, r1, r2), 0);
  EXPECT_EQ(context->currentElement, r2);
  EXPECT_EQ(header->focused, DlgOffsetOf(r2));
  // Entries read "id:message". The old control 11 is told first and again at the very end, after
  // 12 has received both of its messages.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"11:2034", "12:2040", "12:2033", "11:2043"}));
  EXPECT_EQ(r1->flags & kDlgFlagFocus, 0);
  EXPECT_NE(r2->flags & kDlgFlagFocus, 0);
}

TEST_F(Moves, EnterOnAControlThatTargetsItselfActivatesIt) {
  context->currentElement = ok;
  header->focused = DlgOffsetOf(ok);
  // Source and target are the same, so no focus messages are sent. The last argument alone decides
  // between one 2046 and nothing at all.
  EXPECT_EQ(DlgFocusMove(context, ok, ok, true), 0);
  EXPECT_EQ(g_seen, std::vector<std::string>{"1:2046"});
  EXPECT_EQ(context->currentElement, ok);
  g_seen.clear();
  EXPECT_EQ(DlgFocusMove(context, ok, ok, false), 0);
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(Moves, AFailingFocusOutStopsTheMove) {
  DlgClassProcSet(kClsRadio, [](DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t w, LPARAM l) -> int32_t {
    if (m == kDlgFocusOut) return -46;
    return DlgDefaultProc(c, o, m, e, w, l);
  });
  DlgSend(r1, 0, kDlgAsk3, 0, 0, 0);   // the class starts (its first answer would be reported there)
  // The refusal comes back unchanged as the result, and r1 remains current: the move is abandoned
  // before the new control takes over.
  EXPECT_EQ(DlgFocusMove(context, r1, ok), -46);
  EXPECT_EQ(context->currentElement, r1);
  EXPECT_EQ(ErrorCount(), 1);
}

// ------------------------------------------------------------ default handling

TEST_F(Controls, HiddenBeforeTheWindowStaysHiddenAfterPrepare) {
  ok->flags = 0;
  cancel->flags = kDlgFlagInitHidden | kDlgFlagInitDisabled;
  EXPECT_EQ(DlgSend(ok, 0, kDlgShow, 0, 0, 0), 0);      // hide
  EXPECT_EQ(DlgSend(cancel, 0, kDlgShow, 0, 1, 0), 0);  // show
  // Preparing must respect what was changed at run time. ok began without flags and was hidden by
  // message, so it stays hidden; cancel began hidden and disabled, was shown by message, and so
  // loses just the hidden state.
  for (DlgControl* c : {ok, cancel}) DlgSend(c, 0, kDlgPrepare, 0, 0, 0);
  EXPECT_NE(ok->flags & kDlgFlagHidden, 0);
  EXPECT_EQ(cancel->flags & kDlgFlagHidden, 0);
  EXPECT_NE(cancel->flags & kDlgFlagDisabled, 0);     // enabling untouched: initial state
  EXPECT_EQ(DlgSend(cancel, 0, kDlgHiddenDisabled, 0, 0, 0), kDlgFlagDisabled);
  // Without a run-time change 2028 takes the initial state.
  edit->flags = kDlgFlagInitHidden | kDlgFlagTakesChars;
  DlgSend(edit, 0, kDlgPrepare, 0, 0, 0);
  EXPECT_EQ(edit->flags & (kDlgFlagHidden | kDlgFlagUpdate), kDlgFlagHidden | kDlgFlagUpdate);
}

TEST_F(Controls, DefaultAnswers) {
  EXPECT_EQ(DlgSend(ok, 0, kDlgAsk3, 0, 0, 0), 3);
  EXPECT_EQ(DlgSend(ok, 0, kDlgHelp, 0, 0, 0), 2500);
  EXPECT_EQ(DlgSend(ok, 0, 3030, 0, 0, 0), 0);
  DlgSend(ok, 0, kDlgSetPage, 0, 0x0123, 0);
  EXPECT_EQ(ok->page, 0x0123);
  // The page number with the top bit added: 0x0123 | 0x8000 = 0x8123.
  EXPECT_EQ(ok->enter, 0x8123);
  DlgSend(ok, 0, kDlgMarkData, 0, 0, 0);
  ok->privateData = FarRefOf(DlgBlockAlloc(10));
  // Counted after the allocation, so the drop by one below can come only from kDlgFreeData
  // releasing the control's block.
  const int live = DlgBlockLive();
  DlgSend(ok, 0, kDlgFreeData, 0, 0, 0);
  const FarRef data = ok->privateData;
  EXPECT_EQ(data, 0u);
  EXPECT_EQ(ok->flags & kDlgFlagFreeData, 0);
  EXPECT_EQ(DlgBlockLive(), live - 1);
  DlgSend(ok, 0, kDlgSetClass, 0, 26, 0);
  EXPECT_EQ(ok->classNumber, 26);
  EXPECT_EQ(DlgSend(ok, 0, kDlgAsk3, 0, 0, 0), 3);   // the inert class with full default handling
}

TEST_F(Controls, DamagedLinksStayInsideTheBlock) {
  // The damage adds up in one block through the test. Each bad offset must act like an absent
  // link: arrows and Tab stay where they are, and a letter finds nothing.
  r1->next = 0x7FF0;                     // beyond the block
  EXPECT_EQ(Target(r1, kKeyDown), r1);   // no move
  header->mnemonicKeys = 0xFFF0;
  EXPECT_EQ(Target(r1, 'o'), nullptr);
  header->tabGroups = 0xFFF0;
  EXPECT_EQ(Target(edit, kKeyTab), edit);
  edit->children = 0x7000;
  int count = 0;
  DlgControl* top = DlgTopElements(header, &count);
  EXPECT_EQ(DlgBroadcast(top, 200, 0, kDlgUpdate, 0, 0, 0), 0);   // a count past the block stops at its end
}

}  // namespace
