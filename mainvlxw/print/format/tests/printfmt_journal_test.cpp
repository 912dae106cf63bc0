// The format journal: saved pieces, unchanged data, rollback, blocks, a
// failing recording, and the module's start.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/kernel.h>

#include "addinhost.h"
#include "error.h"
#include "fmtstate.h"
#include "printfmt_fixture.h"
#include "slots.h"
#include "undo.h"

namespace {

// Checks that format changes are recorded, replayed and rolled back, and that the module starts
// and ends in step with its host and display. The journal tests run inside one open undo command
// and either let the real handler restore the data or put spy in its place to look at the raw
// entries. Messages go to g_shown instead of the screen. The module tests use no fixture: they
// supply host and display routines that note their calls in globals, which each test sets before
// relying on them.
struct Seen {
  uint8_t kind;
  std::vector<uint8_t> data;
};
std::vector<Seen> g_seen;

// Copies the whole entry, kind byte included, and restores nothing, so the saved area stays as it
// was for comparison.
int spy(void* data, uint16_t size) {
  auto* p = static_cast<uint8_t*>(data);
  g_seen.push_back({p[0], std::vector<uint8_t>(p, p + size)});
  return 0;
}

std::vector<uint16_t> g_shown;
int show(const ErrorShowRequest* r) {
  g_shown.push_back(r->message);
  return 0;
}
const ErrorUi kUi = {show, nullptr, nullptr, nullptr, nullptr};

class FormatJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UndoInit(), 0);
    FormatJournalRegister();
    FormatJournalSwitch(1);
    ASSERT_EQ(UndoEnable(), 0);
    // Opens the command that the changes of the test join, which is why one UndoPerform takes them
    // all back.
    UndoBeginCommand();
    g_seen.clear();
    g_shown.clear();
    ErrorUiSet(&kUi);
  }
  void TearDown() override {
    // Comes first because a fatal assertion can leave a test while allocations are still refused,
    // and the calls below should not run in that state.
    KernelTestFailAllocAfter(-1);
    ErrorUiSet(nullptr);
    FormatJournalSwitch(0);
    UndoShutdown();
  }
};

TEST_F(FormatJournal, LongAreasAreSavedInPiecesOf1995Bytes) {
  std::vector<uint8_t> area(5000);
  // The pattern repeats every 256 bytes and 1995 is no multiple of that, so a piece saved from the
  // wrong offset would not compare equal.
  for (size_t i = 0; i < area.size(); ++i) area[i] = uint8_t(i * 7);
  ASSERT_EQ(FmtJournalSaveBytes(area.data(), area.size()), 0);
  // 5000 bytes make two full pieces of 1995 and a rest of 1010.
  EXPECT_EQ(UndoEntryCount(), 3);
  UndoTypeHandlerSet(kUndoKindFormat, spy);
  ASSERT_EQ(UndoPerform(), 0);
  ASSERT_EQ(g_seen.size(), 3u);
  // Newest first: the last piece first.
  const size_t want[3] = {1010, 1995, 1995};
  const size_t offset[3] = {3990, 1995, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_seen[i].kind, kFjBytes);
    // An entry is the kind byte, the address of the area and then the bytes; with 8-byte pointers
    // the last piece takes 1 + 8 + 1010 = 1019.
    ASSERT_EQ(g_seen[i].data.size(), 1 + sizeof(void*) + want[i]);
    uint8_t* at;
    // The address starts at offset 1 and so may be unaligned; it is copied out rather than read
    // through a cast pointer.
    std::memcpy(&at, g_seen[i].data.data() + 1, sizeof at);
    EXPECT_EQ(at, area.data() + offset[i]);
    EXPECT_EQ(std::memcmp(g_seen[i].data.data() + 1 + sizeof at, area.data() + offset[i], want[i]), 0);
  }
}

TEST_F(FormatJournal, UnchangedValuesRecordNothing) {
  char text[16] = "Arial MT";
  uint8_t bytes[4] = {1, 2, 3, 4};
  uint32_t word = 77;
  void* ptr = &word;
  EXPECT_EQ(FmtSetTextJournaled(text, sizeof text, "Arial MT"), 0);
  EXPECT_EQ(FmtSetBytesJournaled(bytes, "\x01\x02\x03\x04", 4), 0);
  EXPECT_EQ(FmtSetDwordJournaled(&word, 77), 77u);
  FmtSetPtrJournaled(&ptr, &word);
  EXPECT_EQ(UndoEntryCount(), 0);
  // A real change adds one entry, which shows that the journal was recording and that the zero
  // above came from the equal values.
  FmtSetDwordJournaled(&word, 78);
  EXPECT_EQ(UndoEntryCount(), 1);
}

TEST_F(FormatJournal, UndoPutsBackTextsBytesAndWords) {
  char text[16] = "Courier";
  uint8_t bytes[3] = {9, 9, 9};
  uint32_t word = 5;
  ASSERT_EQ(FmtSetTextJournaled(text, sizeof text, "TimesNewRomanPS"), 0);
  ASSERT_EQ(FmtSetBytesJournaled(bytes, "\x01\x02\x03", 3), 0);
  FmtSetDwordJournaled(&word, 6);
  EXPECT_STREQ(text, "TimesNewRomanPS");
  // A text longer than its field is cut within it.
  char small[4] = "abc";
  // The field holds 4 bytes, so three letters and the closing null remain.
  ASSERT_EQ(FmtSetTextJournaled(small, sizeof small, "wxyz"), 0);
  EXPECT_STREQ(small, "wxy");
  int before = UndoEntryCount();
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_STREQ(text, "Courier");
  EXPECT_EQ(std::memcmp(bytes, "\x09\x09\x09", 3), 0);
  EXPECT_EQ(word, 5u);
  EXPECT_STREQ(small, "abc");
  EXPECT_LE(UndoEntryCount(), before);
}

TEST_F(FormatJournal, BadOrShortEntriesChangeNothing) {
  uint8_t area[4] = {1, 2, 3, 4};
  const uint8_t unknown[] = {99, 1, 2, 3};
  EXPECT_EQ(FormatJournalReplay(const_cast<uint8_t*>(unknown), sizeof unknown), 0);
  uint8_t shortBytes[1 + sizeof(void*)];
  shortBytes[0] = kFjBytes;
  uint8_t* at = area;
  std::memcpy(shortBytes + 1, &at, sizeof at);
  EXPECT_EQ(FormatJournalReplay(shortBytes, sizeof shortBytes), 0);   // an address and no bytes
  const uint8_t font[] = {kFjFontEntry, 0, 9, 0};                      // too short for a font entry
  EXPECT_EQ(FormatJournalReplay(const_cast<uint8_t*>(font), sizeof font), 0);
  EXPECT_EQ(std::memcmp(area, "\x01\x02\x03\x04", 4), 0);
  // The mark for a rollback in progress must be down again even after entries that were refused.
  EXPECT_EQ(FormatJournalRollingBack(), 0);
}

TEST_F(FormatJournal, BlocksAllocatedAreFreedByTheRollback) {
  // Taken before the allocation, so the rollback covers both the new block and the release; block
  // must not be used after it.
  void* mark = UndoJournalHead();
  void* block = FmtAllocJournaled(40);
  ASSERT_NE(block, nullptr);
  // The size reported is two more than the 40 bytes asked for.
  EXPECT_EQ(DispBlockSize(block), 42);
  EXPECT_EQ(UndoEntryCount(), 1);
  // A release inside the command goes to the journal, not to the pool.
  void* other = DispBlockAlloc(10);
  ASSERT_EQ(FmtBlockFreeData(other), 0);
  int entries = UndoEntryCount();
  UndoRollbackTo(mark);
  EXPECT_LE(UndoEntryCount(), entries);
  // Requests of zero bytes and of 70000, which is more than sixteen bits can count, both give
  // null.
  EXPECT_EQ(DispBlockAlloc(0), nullptr);
  EXPECT_EQ(DispBlockAlloc(70000), nullptr);
}

TEST_F(FormatJournal, WithUndoOffNothingIsRecordedAndReleasesFreeAtOnce) {
  UndoClear(kUndoOff);
  EXPECT_EQ(FormatJournalActive(), 0);
  void* block = FmtAllocJournaled(16);
  ASSERT_NE(block, nullptr);
  uint32_t word = 1;
  FmtSetDwordJournaled(&word, 2);
  EXPECT_EQ(word, 2u);
  // With no journal to hold it the block is gone at once, so nothing may touch it after this call.
  EXPECT_EQ(FmtBlockFreeData(block), 0);
  EXPECT_EQ(UndoEntryCount(), 0);
}

TEST_F(FormatJournal, AFailedRecordingDiscardsTheJournalAndTheChangeIsMade) {
  // The journal's arena grows from global memory; once that is refused a
  // recording fails.
  std::vector<uint8_t> area(1995, 0);
  KernelTestFailAllocAfter(0);
  int r = 0;
  uint32_t word = 0;
  // Space the arena already has may still take many entries, so the loop records until one fails;
  // the limit of 2000 rounds, nearly 4 million bytes, keeps it from running on.
  for (int i = 0; i < 2000 && r == 0; ++i) {
    area[0] = uint8_t(i + 1);
    r = FmtJournalSaveBytes(area.data(), area.size());
    word = uint32_t(i + 1);
  }
  ASSERT_NE(r, 0);
  KernelTestFailAllocAfter(-1);
  // The entries that had been recorded successfully go too, not just the one that failed.
  EXPECT_EQ(UndoEntryCount(), 0);
  ASSERT_FALSE(g_shown.empty());
  EXPECT_EQ(g_shown.back(), kMsgFormatJournalLost);
  // The caller goes on with its change.
  uint32_t value = 5;
  FmtSetDwordJournaled(&value, 6);
  EXPECT_EQ(value, 6u);
  EXPECT_GT(word, 0u);
}

// The add-in host as a test gives it.
int g_registered = 0;
std::string g_errorText;

}  // namespace

// Defined outside the unnamed namespace so that the module's calls link to it. The sequence 12
// written into the record is what the module must pass on to the display and give back on ending.
int AddinHostRegister(HostEnvRecord*, AddinModuleDesc* record) {
  ++g_registered;
  record->sequence = 12;
  return 0;
}
int AddinHostUnregister(HostEnvRecord*, uint16_t sequence) {
  // Counts down only for the number handed out, so a zero at the end proves that the module
  // returned the right one.
  g_registered -= sequence == 12;
  return 0;
}
int AddinHostErrorText(HostEnvRecord*, const char* text) {
  g_errorText = text;
  // FormatModuleStart returns this 3 to its caller, which lets the tests tell a reported failure
  // from other results.
  return 3;
}

namespace {

const char* g_displayFailure = nullptr;
uint16_t g_startSequence = 0;
int g_ended = 0;
// Null means success; a text is the reason for failure, which the module passes to the host.
const char* displayStart(HostEnvRecord*, DisplayStartRecord* r) {
  g_startSequence = r->sequence;
  return g_displayFailure;
}
void displayEnd() { ++g_ended; }
const DisplayLayerRoutines kDisplay = {nullptr, displayStart, displayEnd, nullptr};

TEST(FormatModule, StartsWithItsTextsAndEnds) {
  ASSERT_EQ(fmttest::LoadFormatTexts(), 1) << "VWFORMAT.RI beside the program";
  EXPECT_STREQ(FormatTextById(3447), "Arial MT");
  EXPECT_NE(FormatTextById(4387), nullptr);
  EXPECT_NE(std::string(FormatDisplayLibraryPath()).find("VWFORMAT.DLW"), std::string::npos);
  FormatDisplayRoutinesSet(&kDisplay);
  g_registered = 0;
  g_displayFailure = nullptr;
  EXPECT_EQ(FormatModuleStart(nullptr), 0);
  EXPECT_EQ(FormatModuleStarted(), 1);
  EXPECT_EQ(g_registered, 1);
  // Getting 12 here shows that the module registers with the host before it starts the display.
  EXPECT_EQ(g_startSequence, 12);
  EXPECT_STREQ(reinterpret_cast<AddinModuleDesc*>(FormatModuleRecord())->name, "vwformat");
  FormatModuleEnd();
  EXPECT_EQ(FormatModuleStarted(), 0);
  EXPECT_EQ(g_registered, 0);
  // Ending the module also frees its texts, so the next test has to load them again.
  EXPECT_EQ(FormatTextsLoaded(), 0);
  FormatDisplayRoutinesSet(nullptr);
}

TEST(FormatModule, AFailingDisplayStartIsReportedAndEndsTheModule) {
  ASSERT_EQ(fmttest::LoadFormatTexts(), 1);
  FormatDisplayRoutinesSet(&kDisplay);
  g_displayFailure = "No display";
  g_ended = 0;
  EXPECT_EQ(FormatModuleStart(nullptr), 3);
  EXPECT_EQ(FormatModuleStarted(), 0);
  EXPECT_EQ(g_errorText, "No display");
  // The display is ended once even though its start failed.
  EXPECT_EQ(g_ended, 1);
  // Without the texts the module reports what it could not load.
  FormatTextsFree();
  // The display is still set to fail, yet the missing texts are what gets reported.
  EXPECT_EQ(FormatModuleStart(nullptr), 3);
  EXPECT_EQ(g_errorText, "Cannot load VWFORMAT.RI");
  FormatDisplayRoutinesSet(nullptr);
}

}  // namespace
