// The display layer's services: its prompts against a scripted prompt
// service, the key queue and its filters, blocks and range bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "displayer.h"
#include "dispwork.h"
#include "error.h"
#include "filehandle.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "openfile.h"
#include "prompt.h"
#include "view.h"
#include "viewrec.h"
#include "redisplay.h"
#include "valstack.h"
#include "viewkeys.h"

namespace {

// The scripted prompt service: the next answer, and the requests it saw.
DisplayPromptAnswer g_answer{};
// When false, DisplayPromptRun hands back a null pointer instead of g_answer, the second way
// besides the cancelled mark in which a test can end a prompt.
bool g_answers = true;
std::vector<DisplayPromptRecord> g_requests;
std::string g_default;  // the default text as it was offered
// The message numbers given to the error display, oldest first. SetUp empties the list, and a test
// that counts messages in several stages clears it again between them.
std::vector<uint16_t> g_shown;

int recordShown(const ErrorShowRequest* r) {
  g_shown.push_back(r->message);
  return 0;
}
const ErrorUi kUi = {recordShown, nullptr, nullptr, nullptr, nullptr};

// Starts from a blank answer, so that a cancelled mark, key or range set earlier in the same test
// cannot reach the next prompt.
void answerText(const char* text) {
  g_answer = DisplayPromptAnswer{};
  g_answer.text = text;
  g_answers = true;
}

// Takes column, sheet, row for both corners, while DisplayPromptRange is filled row, sheet,
// column. So answerRange(1, 1, 2, 3, 1, 4) means column 1, row 2 to column 3, row 4, both on sheet
// 1. Sheets and columns are cut to 8 bits, rows to 16.
void answerRange(int c0, int s0, int r0, int c1, int s1, int r1) {
  g_answer = DisplayPromptAnswer{};
  g_answer.range = DisplayPromptRange{uint16_t(r0), uint8_t(s0), uint8_t(c0), uint16_t(r1), uint8_t(s1), uint8_t(c1)};
  g_answers = true;
}

// The reserve handle is marked closed after the memset, which would otherwise wipe the mark. A
// failing ASSERT leaves this helper and not the test that called it, so the caller checks
// FileFirstSheet before it relies on the file.
void openFile() {
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  FileHandleSetClosed(&d.reserveHandle);
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
}

// Resets the scripted prompt, the recorded messages and the key queue. Open files, sheet
// protection, hooks, modes and options are not reset here, so a test that changes them has to put
// them back itself or cope with what it finds.
class Layer : public ::testing::Test {
 protected:
  const ErrorUi* savedUi = nullptr;
  void SetUp() override {
    g_requests.clear();
    g_shown.clear();
    g_answers = true;
    g_answer = DisplayPromptAnswer{};
    // ErrorUiSet gives back the display that was in force, and TearDown installs that one again.
    savedUi = ErrorUiSet(&kUi);
    KeyQueueClear();
  }
  void TearDown() override { ErrorUiSet(savedUi); }
};

// Only a dot in the last part of the name counts as an extension. Dots before a slash, a backslash
// or \">>\" are ignored, a colon also ends the drive part, a trailing dot is enough to stop the
// addition, and a dot straight after the byte 1 does not count. The extension may be given with or
// without its own dot.
TEST_F(Layer, PromptTextAppendsTheExtensionOnlyToADotlessFileName) {
  const struct {
    const char* answer;
    const char* ext;
    const char* want;
  } cases[] = {
      {"C:/A.B/REPORT", "VW3", "C:/A.B/REPORT.VW3"},
      {"REPORT.TXT", "VW3", "REPORT.TXT"},
      {"REPORT", ".VW3", "REPORT.VW3"},
      {"C:\\DIR.X\\NAME", "FMT", "C:\\DIR.X\\NAME.FMT"},
      {"A:NAME", "VW3", "A:NAME.VW3"},
      {"X.Y>>NAME", "VW3", "X.Y>>NAME.VW3"},
      {"NAME.", "VW3", "NAME."},
      {"\x01.AB", "VW3", "\x01.AB.VW3"},
  };
  for (const auto& c : cases) {
    answerText(c.answer);
    char buffer[64] = "";
    // Success is shown by returning the caller's own buffer, so the pointer is compared and not
    // just tested for null.
    ASSERT_EQ(PromptText("Name:", buffer, sizeof buffer, c.ext), buffer) << c.answer;
    EXPECT_STREQ(buffer, c.want);
  }
  EXPECT_EQ(g_requests.back().kind, kPromptKindFile);
  EXPECT_STREQ(g_requests.back().extension, "VW3");
}

TEST_F(Layer, PromptsAnswerNullOnCancelAndWhenTheAnswerDoesNotFit) {
  char buffer[8] = "keep";
  answerText("ABCD");
  EXPECT_EQ(PromptText("x", buffer, sizeof buffer, "VW3"), nullptr) << "ABCD.VW3 needs 9 bytes";
  EXPECT_STREQ(buffer, "keep") << "the buffer is left alone";
  answerText("ABC");
  // ABC.VW3 is 7 characters and the terminator, which fills the 8 bytes exactly. One character
  // more is refused as a whole; nothing is cut short.
  EXPECT_EQ(PromptText("x", buffer, sizeof buffer, "VW3"), buffer);
  EXPECT_STREQ(buffer, "ABC.VW3");
  // The text is still ABC, which has just been accepted, so the null that follows comes from the
  // cancelled mark alone.
  g_answer.cancelled = 1;
  EXPECT_EQ(PromptText("x", buffer, sizeof buffer, "VW3"), nullptr);
  g_answers = false;
  EXPECT_EQ(PromptText("x", buffer, sizeof buffer, "VW3"), nullptr) << "no answer reads as a cancel";
  EXPECT_EQ(PromptChoice(0, 20, "x", buffer, sizeof buffer), nullptr);
  EXPECT_EQ(PromptRange(0, 0, "x", nullptr), -1);
  RangeBounds b;
  RangeBoundsClear(&b);
  EXPECT_EQ(PromptRange(0, 0, "x", &b), -1);
  EXPECT_EQ(PromptKey(), 0u);
  EXPECT_TRUE(g_shown.empty()) << "a cancel shows no message";
}

TEST_F(Layer, AnsweredPromptsResetThePanelsPendingLevel) {
  char buffer[16];
  RangeBounds b{};
  // Level 3 asks for prompt lines to be drawn; an answered prompt leaves the
  // panel to draw its cell line again (a drawn cell line stays drawn).
  for (int kind = 0; kind < 3; ++kind) {
    // Set again in every pass, because the prompt answered in the pass before has already lowered
    // the level.
    RedisplayLevelSet(3);
    answerText("A");
    if (kind == 0) PromptText("x", buffer, sizeof buffer, "");
    if (kind == 1) PromptChoice(0, 5, "x", buffer, sizeof buffer);
    if (kind == 2) {
      // Replaces the text answer, which holds no range of its own. Cell (0,0) on sheet 0 is a
      // single cell.
      answerRange(0, 0, 0, 0, 0, 0);
      PromptRange(0, kRangeUnprotected, "x", &b);
    }
    EXPECT_EQ(RedisplayLevelGet(), kLevelCellLine) << kind;
  }
  RedisplayLevelSet(kLevelCellLineDrawn);
  answerText("A");
  PromptText("x", buffer, sizeof buffer, "");
  EXPECT_EQ(RedisplayLevelGet(), kLevelCellLineDrawn);
}

// The first argument decides whether the buffer's present text is offered as the default: 1 offers
// \"old\", 0 offers an empty text. The length limit is the smaller of the one asked for and the
// room in the buffer: with 40 asked and 6 bytes there, 5 characters remain beside the terminator,
// so the 7 of \"toolong\" give null.
TEST_F(Layer, PromptChoiceOffersTheBufferAndTakesItsSize) {
  char buffer[6] = "old";
  answerText("new");
  ASSERT_EQ(PromptChoice(1, 40, "x", buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "new");
  EXPECT_EQ(g_requests.back().kind, kPromptKindText);
  EXPECT_EQ(g_requests.back().maxLength, 5) << "the buffer's size bounds the length";
  EXPECT_EQ(g_default, "old");
  answerText("toolong");
  EXPECT_EQ(PromptChoice(0, 40, "x", buffer, sizeof buffer), nullptr);
  // An empty default was passed, not a null one, which DisplayPromptRun would have recorded as
  // \"(none)\".
  EXPECT_EQ(g_default, "");
}

TEST_F(Layer, ARangeListPromptOffersThePointersCellAndGivesTheRangesUpToItsRoom) {
  // Written row, sheet, column for both corners: the second entry is the single cell at row 4,
  // column 2. The answer holds a pointer to this array, so the array has to live as long as the
  // prompts that read it.
  const DisplayPromptRange typed[3] = {{0, 0, 0, 1, 0, 1}, {4, 0, 2, 4, 0, 2}, {9, 0, 3, 12, 0, 5}};
  g_answer = DisplayPromptAnswer{};
  g_answer.ranges = typed;
  g_answer.rangeCount = 3;
  g_answers = true;
  g_requests.clear();
  RangeBounds list[2]{};
  EXPECT_EQ(PromptRangeList("Ranges:", list, 2), 2) << "no more than the list holds";
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_EQ(g_requests[0].kind, kPromptKindRangeList);
  EXPECT_NE(g_requests[0].options & kRangeOptDefault, 0);
  const CellAddr p = CellPointerAddress();
  // The test macros take their arguments by reference; the unary plus gives them a temporary copy
  // of the field instead.
  EXPECT_EQ(+g_requests[0].defaultRange.startRow, +uint16_t(CellAddrRow(p)));
  EXPECT_EQ(+list[1].startRow, 4);
  EXPECT_EQ(+list[1].startColumn, 2);
  EXPECT_EQ(+list[0].endRow, 1);
  // An answer with no ranges gives 0, which a caller can tell from the -1 of a cancel.
  g_answer.rangeCount = 0;
  EXPECT_EQ(PromptRangeList("Ranges:", list, 2), 0) << "an empty list";
  g_answer.cancelled = 1;
  EXPECT_EQ(PromptRangeList("Ranges:", list, 2), -1);
  g_answers = false;
  EXPECT_EQ(PromptRangeList("Ranges:", list, 2), -1);
  EXPECT_EQ(PromptRangeList("Ranges:", nullptr, 2), -1);
}

// The checks run from empty, through another file's sheet and a locked file, to a protected range.
// Each stage clears away the cause of the one before, so that the message seen belongs to the
// check under test.
TEST_F(Layer, PromptRangeRefusesInOrder) {
  // File records outlive a test, so files 0 and 1 are opened only if they are not there yet. The
  // ranges below rely on sheet 0 being the first of file 0 and sheet 1 the first of file 1.
  if (!FileIdExists(0)) openFile();
  if (!FileIdExists(1)) openFile();
  ASSERT_EQ(FileFirstSheet(0), 0);
  ASSERT_EQ(FileFirstSheet(1), 1);
  RangeBounds b{};
  // Empty answers 9323.
  answerRange(0, 0, 0xFFFF, 0, 0, 0xFFFF);
  // Columns and sheets are 0 in this answer, so the row 0xFFFF is what marks the range as empty.
  EXPECT_EQ(PromptRange(0, 0, "x", &b), -1);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown.back(), kMsgRangeEmpty);
  // Another file's sheet: 9323 unless flag 2.
  answerRange(1, 1, 2, 3, 1, 4);
  EXPECT_EQ(PromptRange(0, 0, "x", &b), -1);
  EXPECT_EQ(g_shown.back(), kMsgRangeEmpty);
  // The same range as before: only the flag changes the outcome.
  answerRange(1, 1, 2, 3, 1, 4);
  EXPECT_EQ(PromptRange(0, kRangeAnyFile, "x", &b), 0);
  EXPECT_EQ(b.startColumn, 1);
  EXPECT_EQ(b.startRow, 2);
  EXPECT_EQ(b.endColumn, 3);
  EXPECT_EQ(b.endRow, 4);
  EXPECT_EQ(g_requests.back().kind, kPromptKindRange);
  // A locked file: 9361 unless flag 8.
  ASSERT_EQ(FileSetSealed(0, 1, "pw", 0), 0);
  // Makes sure that the seal took hold, since without it the refusal below would be tested on an
  // open file.
  ASSERT_NE(SheetFileLockState(0), 0);
  g_shown.clear();
  answerRange(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(PromptRange(0, 0, "x", &b), -1);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown.back(), kMsgFileLocked);
  answerRange(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(PromptRange(0, kRangeLocked, "x", &b), 0);
  // The lock is lifted before the sheet is protected; a file still locked would be refused for
  // that reason and the protection check would not be reached.
  ASSERT_EQ(FileSetSealed(0, 0, "pw", 0), 0);
  EXPECT_EQ(SheetFileLockState(0), 0);
  // A protected range with two different corners: 9274 unless flag 4; one
  // cell is not refused here.
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  ASSERT_NE(AttrBlockCheckProtected(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1)), 0);
  g_shown.clear();
  answerRange(0, 0, 0, 1, 0, 1);
  EXPECT_EQ(PromptRange(0, 0, "x", &b), -1);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown.back(), kMsgRangeProtected);
  answerRange(0, 0, 0, 1, 0, 1);
  EXPECT_EQ(PromptRange(0, kRangeUnprotected, "x", &b), 0);
  // The sheet is still protected, but both corners are the same cell, so the range is accepted
  // without the flag.
  answerRange(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(PromptRange(0, 0, "x", &b), 0);
  // Protection stays with the sheet after the test, so it is taken off for the tests that follow.
  SheetSetProtection(0, 0);
}

TEST_F(Layer, PromptRangeDefaultAndOptions) {
  RangeBounds b;
  RangeBoundsClear(&b);
  answerRange(0, 0, 0, 0, 0, 0);
  PromptRange(1, kRangeAnyFile | kRangeLocked, "x", &b);
  EXPECT_EQ(g_requests.back().options & kRangeOptDefault, 0) << "no default for an empty range";
  // The bounds run column, sheet, row for both corners: column 2, row 3 to column 4, row 5 on
  // sheet 0.
  b = RangeBounds{2, 0, 3, 4, 0, 5};
  answerRange(0, 0, 0, 0, 0, 0);
  PromptRange(0x100, kRangeAnyFile | kRangeLocked, "x", &b);
  // Read from the recorded request and not from b, which the answered prompt overwrites with the
  // cell (0,0).
  EXPECT_EQ(g_requests.back().defaultRange.startColumn, 2) << "the mode's high byte offers bounds itself";
  EXPECT_EQ(g_requests.back().defaultRange.endRow, 5);
  EXPECT_NE(g_requests.back().options & kRangeOptDefault, 0);
  // The depth counts prompts under way, so it has to be back at 0 once both calls have returned.
  EXPECT_EQ(PromptRangeDepth(), 0);
}

TEST_F(Layer, PromptKeyModes) {
  g_answer = DisplayPromptAnswer{};
  g_answer.key = 0x12345678;
  // For a key prompt -2 is not a cancel: the key is still returned, and PromptKeyWasSecond reports
  // 1 until the next prompt sets it anew.
  g_answer.cancelled = -2;
  EXPECT_EQ(PromptKey(), 0x12345678u);
  EXPECT_EQ(g_requests.back().kind, kPromptKindKey);
  EXPECT_EQ(g_requests.back().prompt, nullptr);
  EXPECT_EQ(g_requests.back().keyMode, kKeyPromptMode);
  EXPECT_EQ(PromptKeyWasSecond(), 1);
  LayerOptionsSet(0x10);
  g_answer.cancelled = 0;
  PromptKey();
  EXPECT_EQ(g_requests.back().keyMode, kKeyPromptModeAlt);
  EXPECT_EQ(PromptKeyWasSecond(), 0);
  // Taking the bits also clears them, which is why the second call gives 0. It also puts option
  // 0x10 back for later tests.
  EXPECT_EQ(ViewFlagTakeBits(0x10), 1);
  EXPECT_EQ(ViewFlagTakeBits(0x10), 0);
}

// Empties the queue while it reads it, so each check of a drained list also leaves a clean start
// for the next step. The 0 passed to KeyQueuePop removes the key; 1 would only look at it.
std::vector<uint16_t> drain() {
  std::vector<uint16_t> out;
  uint16_t k;
  while (KeyQueuePop(&k, 0)) out.push_back(k);
  return out;
}

// A counted move takes two queue entries, both based on 0x1B00 (6912): first the low byte of the
// key's code, then the count. Key 4 has the code 6151, low byte 7, so five of them become 6919 and
// 6917. A count of 1 is queued as the plain code.
TEST_F(Layer, KeyTranslationAndCountedMoves) {
  const struct {
    uint16_t internal, code;
  } table[] = {{0, 6144}, {1, 6148}, {2, 6149}, {3, 6150}, {4, 6151}, {11, 6162}, {26, 6163},
               {27, 47},  {28, 6262}, {31, 6265}, {32, 32}, {255, 255}, {256, 6276}, {300, 300}};
  for (const auto& t : table) EXPECT_EQ(KeyTranslate(t.internal), t.code) << t.internal;
  KeyQueueAppendRepeat(4, 5);
  EXPECT_EQ(drain(), (std::vector<uint16_t>{6919, 6917}));
  ArrowKeysQueue(1, 0);
  EXPECT_EQ(drain(), (std::vector<uint16_t>{6151}));
  // The sign picks the key and the size gives the count: -3 in the first argument is key 3 three
  // times, 2 in the second is key 2 twice. A distance of 0, as in the call before, queues nothing.
  ArrowKeysQueue(-3, 2);
  EXPECT_EQ(drain(), (std::vector<uint16_t>{0x1B00 + (6150 & 0xFF), 6915, 0x1B00 + (6149 & 0xFF), 6914}));
  KeyQueueAppendRepeat(11, 3);
  EXPECT_EQ(drain(), (std::vector<uint16_t>{6162})) << "other keys go once";
}

// A full queue refuses new keys at either end, and the keys already waiting keep their places and
// order.
TEST_F(Layer, FullQueueDropsKeys) {
  for (int i = 0; i < kKeyQueueSize; ++i) KeyQueueAppend(uint16_t(100 + i));
  EXPECT_EQ(KeyQueueCount(), kKeyQueueSize);
  EXPECT_EQ(KeyInputPending(), 1);
  KeyQueueAppend(7);
  KeyQueuePushFront(8);
  KeyQueueAppendRepeat(4, 2);
  EXPECT_EQ(KeyQueueCount(), kKeyQueueSize) << "dropped silently";
  uint16_t k = 0;
  ASSERT_EQ(KeyQueuePop(&k, 1), 1);
  EXPECT_EQ(k, 100);
  EXPECT_EQ(KeyQueueCount(), kKeyQueueSize) << "a peek leaves the key";
  std::vector<uint16_t> all = drain();
  EXPECT_EQ(all.size(), size_t(kKeyQueueSize));
  EXPECT_EQ(all.back(), 100 + kKeyQueueSize - 1);
  EXPECT_EQ(KeyInputPending(), 0) << "taking the last key clears the mark";
  // With one place left a counted move goes as the plain key.
  for (int i = 0; i < kKeyQueueSize - 1; ++i) KeyQueueAppend(50);
  // The counted form needs two entries and one is free, so the plain code 6151 goes in and the
  // count of 9 is lost. Half a pair would make the next key read as a count.
  KeyQueueAppendRepeat(4, 9);
  std::vector<uint16_t> rest = drain();
  EXPECT_EQ(rest.back(), 6151);
  KeyQueueAppend(1);
  // Keys put in front are stored as given, while KeyQueueAppend translates: the 2 stays 2, but the
  // 1 becomes 6148.
  KeyQueuePushFront(2);
  EXPECT_EQ(drain(), (std::vector<uint16_t>{2, 6148}));
}

TEST_F(Layer, PendingKeyAndTheEnginesIntake) {
  uint16_t k = 0;
  EXPECT_EQ(KeyPendingTake(&k, 0), 0);
  // The pending key is a single place apart from the queue and is translated too, 27 to 47. The 1
  // in the next call looks at it without taking it.
  KeyPendingSet(27);
  EXPECT_EQ(KeyPendingTake(&k, 1), 1);
  EXPECT_EQ(k, 47);
  EXPECT_EQ(KeyPendingTake(&k, 0), 1);
  EXPECT_EQ(KeyPendingTake(&k, 0), 0);
  KeyQueueAppend(4);
  KeyPendingSet(1);
  uint32_t slot = 0;
  // The intake empties the queue before it turns to the pending key, although both are filled
  // here. With both empty it answers 0.
  ASSERT_EQ(ViewKeyFilter(&slot, 0), 1);
  EXPECT_EQ(slot, 6151u) << "the queue first";
  ASSERT_EQ(ViewKeyFilter(&slot, 0), 1);
  EXPECT_EQ(slot, 6148u);
  EXPECT_EQ(ViewKeyFilter(&slot, 0), 0);
}

TEST_F(Layer, PanelKeyFilter) {
  EXPECT_EQ(KeyFilterPanel(6166, 0), 6166);
  // The first argument says that a menu is up and the second whether keys may still pass; 6166 is
  // swallowed only with the pair (1, 0).
  LayerMenuUpSet(1, 0);
  EXPECT_EQ(KeyFilterPanel(6166, 0), 0) << "a beep and no key";
  LayerMenuUpSet(1, 1);
  EXPECT_EQ(KeyFilterPanel(6166, 0), 6166);
  LayerMenuUpSet(0, 0);
  EXPECT_EQ(KeyFilterPanel(257, 0), 257);
  EXPECT_EQ(KeyFilterPanel(257, 1), 286);
  EXPECT_EQ(KeyFilterPanel(270, 1), 287);
  EXPECT_EQ(KeyFilterPanel(261, 1), 286);
  // Drained after three filtered keys, yet a single 48 is found: two of the three were replaced
  // without queueing anything.
  EXPECT_EQ(drain(), (std::vector<uint16_t>{48}));
  // Outside pointing keys pass the second filter unchanged.
  EXPECT_EQ(KeyFilterPointing(65), 65);
  EXPECT_EQ(KeyFilterPointing(6250), 6250) << "not accepted by the pointing code";
  EXPECT_EQ(PointingKeyPending(), 0);
}

TEST_F(Layer, PointingFilterInPointMode) {
  LayerSuppressedModeSet(5);
  ASSERT_EQ(ModeCodeGet(), 5);
  EXPECT_EQ(LayerSuppressed(), 0) << "painting suppressed only meanwhile";
  EXPECT_EQ(KeyFilterPointing(47), 47) << "without the pointing option";
  PointingOptionSet(1);
  // 6912 (0x1B00) and 7423 (0x1CFF) are the ends of a range that includes the counted moves; 7424
  // is the first code past it and goes through unchanged below.
  const uint16_t keys[] = {47, 58, 6167, 6276, 6912, 7423};
  for (uint16_t k : keys) {
    EXPECT_EQ(KeyFilterPointing(k), kKeyEnter) << k;
    EXPECT_EQ(drain(), (std::vector<uint16_t>{k})) << "queued behind the Enter";
  }
  EXPECT_EQ(KeyFilterPointing(7424), 7424);
  EXPECT_EQ(KeyFilterPointing(65), 65);
  // The option and the mode are shared by the whole layer, so both go back to the values that
  // other tests expect.
  PointingOptionSet(0);
  LayerSuppressedModeSet(1);
  EXPECT_EQ(ModeCodeGet(), 1);
}

TEST_F(Layer, KeysFromTheKeyboardPassBothFiltersOnce) {
  LayerMenuUpSet(1, 0);
  EXPECT_EQ(ViewKeyAdjust(6166), 0u) << "taken: a beep and no key";
  LayerMenuUpSet(0, 0);
  EXPECT_EQ(ViewKeyAdjust(6166), 6166u);
  EXPECT_EQ(ViewKeyAdjust(0), 0u);
  // A key the second filter queues behind an Enter comes back through the
  // intake as it is, not through the filter again (which would queue it
  // again for ever).
  LayerSuppressedModeSet(5);
  PointingOptionSet(1);
  // The filter answers with Enter and leaves 47 in the queue, so the caller receives the two keys
  // in turn, the Enter first.
  EXPECT_EQ(ViewKeyAdjust(47), kKeyEnter);
  uint32_t slot = 0;
  ASSERT_EQ(ViewKeyFilter(&slot, 0), 1);
  EXPECT_EQ(slot, 47u);
  EXPECT_EQ(ViewKeyFilter(&slot, 0), 0) << "queued once";
  PointingOptionSet(0);
  LayerSuppressedModeSet(1);
}

TEST_F(Layer, BlocksResizeAndKeepTheOldOneOnFailure) {
  auto* b = static_cast<uint8_t*>(DispBlockAlloc(4));
  ASSERT_NE(b, nullptr);
  // 4 bytes asked for and 2 for the prefix make 6.
  EXPECT_EQ(DispBlockSize(b), 6) << "the size prefix counts itself";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i], 0) << "zero-filled";
  std::memcpy(b, "abcd", 4);
  // After a successful resize the new pointer takes the place of the old one, which must not be
  // used again. Growing from 4 to 8 keeps the four letters and fills the rest with zeros.
  auto* c = static_cast<uint8_t*>(DispBlockResize(b, 8));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::memcmp(c, "abcd\0\0\0\0", 8), 0);
  auto* d = static_cast<uint8_t*>(DispBlockResize(c, 2));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::memcmp(d, "ab", 2), 0);
  // 0x20000 is 131072 bytes, more than a two-byte size can hold. After the null the caller still
  // owns d and has to free it, as is done below.
  EXPECT_EQ(DispBlockResize(d, 0x20000), nullptr);
  EXPECT_EQ(std::memcmp(d, "ab", 2), 0) << "the old block stays as it was";
  EXPECT_EQ(DispBlockResize(nullptr, 4), nullptr);
  EXPECT_EQ(DispBlockAlloc(0), nullptr);
  DispBlockFree(d);
  DispBlockFree(nullptr);
}

// A null range is turned into bounds of all ones, the form taken as empty. The bounds start with
// other values so that a field left unwritten would show.
TEST_F(Layer, RangeBoundsAndShorts) {
  static_assert(sizeof(RangeBounds) == 8);
  RangeBounds b{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(RangeBoundsFromRange(&b, nullptr), &b);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&b);
  for (size_t i = 0; i < sizeof b; ++i) EXPECT_EQ(bytes[i], 0xFF) << "all ones";
  RangeDesc r{};
  r.type = 15;
  r.start = MakeCellAddr(2, 1, 10);
  r.end = MakeCellAddr(5, 1, 20);
  RangeBoundsFromRange(&b, &r);
  EXPECT_EQ(b.startColumn, 2);
  EXPECT_EQ(b.startSheet, 1);
  EXPECT_EQ(b.startRow, 10);
  EXPECT_EQ(b.endColumn, 5);
  EXPECT_EQ(b.endSheet, 1);
  EXPECT_EQ(b.endRow, 20);
  EXPECT_EQ(ShortMax(-3, 2), 2);
  EXPECT_EQ(ShortMin(-3, 2), -3);
  // The two ends of the 16-bit range: their difference, 65535, does not fit in a short, so a
  // comparison by 16-bit subtraction would pick the wrong one.
  EXPECT_EQ(ShortMax(-32768, 32767), 32767);
}

TEST_F(Layer, ValueSignOrOneLeavesTheStack) {
  ValueStackInit();
  EXPECT_EQ(ValueSignOrOne(), 1) << "an empty stack";
  const struct {
    int16_t v;
    int sign;
  } cases[] = {{-5, -1}, {0, 0}, {7, 1}};
  for (const auto& c : cases) {
    VsPushShort(c.v);
    int depth = VsDepth();
    EXPECT_EQ(ValueSignOrOne(), c.sign) << c.v;
    // The value is looked at and left in place; dropping it remains the caller's task, done here
    // on the next line.
    EXPECT_EQ(VsDepth(), depth);
    CellValueDrop();
  }
  VsPushStringCopy("text");
  EXPECT_EQ(ValueSignOrOne(), 1);
  CellValueDrop();
  CellValueDrop();  // nothing left: nothing dropped
  EXPECT_EQ(VsDepth(), 0);
}

int tenEach(int) { return 10; }
int growing(int i) { return i; }

// The result is the index reached, not the number of items. From 5 with ten each and room for 5,
// item 5 counts although it does not fit, so the walk ends at 6. Going back, it starts with the
// item before the start. The last two arguments, 0 and 255, limit the index.
TEST_F(Layer, SpanWalkCountsWhatFits) {
  const struct {
    int start, direction, available;
    int (*extent)(int);
    int want;
  } cases[] = {
      {0, 1, 35, tenEach, 3},      // three of ten fit in 35
      {5, 1, 5, tenEach, 6},       // the first always counts
      {5, -1, 30, tenEach, 2},     // from the one before: 4, 3, 2
      {250, 1, 1000, tenEach, 255},  // kept within the limits
      {1, -1, 1000, tenEach, 0},
      {0, 1, 3, growing, 3},       // 0 + 1 + 2 = 3 fits, 3 more does not
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpanWalk(c.start, c.direction, c.available, c.extent, 0, 255), c.want)
        << c.start << " " << c.direction << " " << c.available;
  int out = -1;
  EXPECT_EQ(PageColumnsStep(&out, 1, 1), 0) << "asking only";
  EXPECT_EQ(out, -1);
}

// Used for its address, which the tests compare with the hook in force.
uint32_t replacement(uint32_t) { return 0; }

TEST_F(Layer, PanelDisplayOffAndOnAndTheHookReplacedOnce) {
  DisplayHooksInstallDefault();
  ASSERT_EQ(DisplayHookGet(kHookPanel), PanelHookDefault);
  EXPECT_EQ(HookEmptyTest(1), 0);
  PanelDisplayOff(1);
  EXPECT_EQ(PanelDisplayOffGet(), 1);
  EXPECT_EQ(DisplayHookGet(kHookPanel), nullptr);
  EXPECT_EQ(DisplayHookGet(kHookStatus), nullptr);
  EXPECT_EQ(HookEmptyTest(1), 1);
  EXPECT_EQ(HookEmptyTest(4), 1);
  EXPECT_EQ(HookEmptyTest(2), 0);
  EXPECT_EQ(HookEmptyTest(3), 0);
  EXPECT_EQ(PanelPromptState(), 255);
  EXPECT_NE(PanelFlags() & kPanelPromptCleared, 0);
  // If this second call kept the hooks once more, it would store the nulls now in place, and
  // PanelDisplayOn would bring back nulls instead of the default routines.
  PanelDisplayOff(0);  // already off: nothing more is kept
  PanelDisplayOn();
  EXPECT_EQ(PanelDisplayOffGet(), 0);
  EXPECT_EQ(DisplayHookGet(kHookPanel), PanelHookDefault);
  EXPECT_EQ(DisplayHookGet(kHookStatus), StatusHookDefault);
  EXPECT_EQ(PanelFlags() & kPanelPromptCleared, 0);
  // Off only while the panel hooks are the default ones.
  RedisplayHookSet(kHookPanel, replacement);
  PanelDisplayOff(0);
  EXPECT_EQ(PanelDisplayOffGet(), 0);
  RedisplayHookRestore(kHookPanel);

  // Kept for comparison, as both HookReplaceEnd and ScreenResetHook have to bring this routine
  // back.
  DisplayHook sheet = DisplayHookGet(kHookSheet);
  EXPECT_EQ(HookReplaceOnce(kHookSheet, replacement), 0);
  EXPECT_EQ(DisplayHookGet(kHookSheet), replacement);
  EXPECT_EQ(HookReplaceOnce(kHookSheet, replacement), kMsgHookInForce);
  // One replacement is allowed at a time for all hooks together: the panel hook is refused
  // although the sheet hook is the one replaced.
  EXPECT_EQ(HookReplaceOnce(kHookPanel, replacement), kMsgHookInForce);
  HookReplaceEnd();
  EXPECT_EQ(DisplayHookGet(kHookSheet), sheet);
  EXPECT_EQ(HookReplaceOnce(kHookSheet, replacement), 0) << "once more after the end";
  HookReplaceEnd();
  EXPECT_EQ(FullScreenRoutineSet(replacement), 0);
  EXPECT_EQ(DisplayHookGet(kHookSheet), replacement);
  EXPECT_EQ(HookEmptyTest(1), 1);
  EXPECT_EQ(HookEmptyTest(7), 0);
  // Ends the full-screen routine by putting back the sheet and the panel hook together.
  ScreenResetHook(kHookAll);
  EXPECT_EQ(DisplayHookGet(kHookSheet), sheet);
  EXPECT_EQ(DisplayHookGet(kHookPanel), PanelHookDefault);
}

TEST_F(Layer, ViewFlagsAndTheFrozenBit) {
  g_currentView.flags[0] = 0;
  ViewFlagsSetA();
  // The first call sets both frame bits; the second clears the highlight and leaves the frame
  // marked as drawn.
  EXPECT_EQ(g_currentView.flags[0], kView1FrameDrawn | kView1FrameHighlight);
  ViewFlagsSetB();
  EXPECT_EQ(g_currentView.flags[0], kView1FrameDrawn);
  g_currentView.flags[2] |= kView3Frozen;
  EXPECT_EQ(DisplayFrozenGet(), 1);
  g_currentView.flags[2] &= uint8_t(~kView3Frozen);
  EXPECT_EQ(DisplayFrozenGet(), 0);
}

// The format layer's range format, recorded.
RangeDesc g_formatted{};
// RangeFormatApply returns g_formatAnswer and counts its calls. SetUp resets neither, so the test
// sets both before use.
int g_formatAnswer = 0, g_formatCalls = 0;

TEST_F(Layer, ARangeArgumentTakesTheCurrentFormatThroughTheFormatLayer) {
  RangeDesc r{};
  r.type = 15;
  r.start = MakeCellAddr(2, 1, 10);
  r.end = MakeCellAddr(5, 1, 20);
  g_formatCalls = 0;
  g_formatAnswer = 0;
  EXPECT_EQ(RangeArgFormatApply(&r), 0);
  ASSERT_EQ(g_formatCalls, 1);
  EXPECT_EQ(+g_formatted.start, +r.start);
  EXPECT_EQ(+g_formatted.end, +r.end);
  g_formatAnswer = 9999;
  // The format layer's own 9999 is not passed on; its failure is reported as 9218. A null argument
  // gives 9313 before the format layer is called, so the count stays at 2.
  EXPECT_EQ(RangeArgFormatApply(&r), 9218) << "a failure of the format layer";
  EXPECT_EQ(RangeArgFormatApply(nullptr), 9313);
  EXPECT_EQ(g_formatCalls, 2) << "nothing is applied to what is not a range";
}

}  // namespace

// The prompt service, scripted.
const DisplayPromptAnswer* DisplayPromptRun(DisplayPromptRecord* request) {
  // The copy holds the request's pointers, not the texts behind them. The default text is
  // therefore saved as a string at once, since it may lie in the buffer that the answer
  // overwrites, as when \"old\" becomes \"new\".
  g_requests.push_back(*request);
  g_default = request->defaultText ? request->defaultText : "(none)";
  return g_answers ? &g_answer : nullptr;
}

int RangeFormatApply(uint32_t, const RangeDesc* range) {
  ++g_formatCalls;
  g_formatted = *range;
  return g_formatAnswer;
}

// A painter that failed gives way to the default one, and its message is
// shown at once.
TEST_F(Layer, APainterResetPutsTheDefaultPainterBackAndShowsTheMessage) {
  // A painter other than the default one has to be in force first, or the reset would have nothing
  // to change and the check after it would prove nothing.
  LayerPainterSet([](uint32_t) -> uint32_t { return 7; });
  ASSERT_NE(LayerPainter(), &SheetPainterPass);
  PainterResetError(9218);
  EXPECT_EQ(LayerPainter(), &SheetPainterPass);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0], 9218);
}
