/*
 * Checks print settings as a file's own record and as named copies: text and word steps, resets
 * and their undo, export to the older format, and the save records read back. Steps take their
 * argument from the shared working values, where pending has to be set before each call. Export
 * and save records are gathered into shared vectors, which are emptied before each use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chartnamed.h"
#include "named_fixture.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "printnamed.h"
#include "printset.h"
#include "undo.h"
#include "wksrecord.h"
#include "wkssave.h"
#include "olderkind.h"

using charttest::CapturedRecords;
using charttest::CaptureRecord;
using charttest::NamedFixture;
using charttest::Record;

namespace {
// Filled in the order of OlderExport's type list, so header is 2 and margins 5. Types with no
// captured record are left out, so these positions hold only when the earlier ones are present.
std::vector<Record> g_older;

// The export as the file layer's older writer gathers it, the records in
// the print layer's order.
int OlderExport() {
  OlderPrintCaptureBegin();
  const int r = PrintOlderExport();
  OlderPrintCaptureEnd();
  g_older.clear();
  for (uint16_t type : {kOlderPrintRange, kOlderUnformatted, kOlderHeader, kOlderFooter, kOlderSetup, kOlderMargins,
                        kOlderTitles}) {
    const uint8_t* data = nullptr;
    uint16_t length = 0;
    if (OlderPrintCaptured(type, &data, &length)) g_older.push_back({type, std::vector<uint8_t>(data, data + length)});
  }
  return r;
}
}  // namespace

namespace {

class Print : public NamedFixture {
 protected:
  void SetUp() override {
    NamedFixture::SetUp();
    p = CurrentPrintSettings();
    ASSERT_NE(p, nullptr);
    g_wksSave.fileId = first;
    g_older.clear();
  }
  // Takes the whole record as raw bytes, so a comparison after an undo also notices changes in
  // fields that no test names.
  std::vector<uint8_t> Bytes() const {
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + sizeof *p);
  }
  static const char* Text(const PrintSettings* s, int n) { return PrintTextOf(s, n); }
  // The pending value picks the text that is set: 0 for the header, 1 for the footer and 2 for the
  // setup string.
  int Step(int pending, const char* text) {
    PrintWorkingValues().pending = uint16_t(pending);
    return PrintTextStep(text);
  }
  PrintSettings* p = nullptr;
};

TEST_F(Print, ANewFilesSettingsHaveTheirDefaults) {
  const uint16_t words[6] = {4, 76, 2, 2, 66, 76};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(p->pageWords[n], words[n]) << n;
  EXPECT_EQ(p->pageLength, 66);
  EXPECT_EQ(p->options[1], 1);
  EXPECT_EQ(p->options[10], 1);
  // A file's own settings have index 1. Named ones are numbered from 2.
  EXPECT_EQ(p->made, 1);
}

TEST_F(Print, SetupStringsNeedThreeDigitsAfterEachBackslash) {
  EXPECT_EQ(Step(2, "\\027"), 0);
  EXPECT_STREQ(Text(p, kPrintTextSetup), "\\027");
  // The E stands where the third digit should be. The refused string must leave the earlier one in
  // place.
  EXPECT_EQ(Step(2, "\\02E"), kMsgSetupStringBad);
  EXPECT_STREQ(Text(p, kPrintTextSetup), "\\027");
  EXPECT_EQ(Step(0, "Header"), 0);
  EXPECT_STREQ(Text(p, 0), "Header");
}

TEST_F(Print, SlotNamesForOwnAndNamedSettings) {
  const struct {
    int slot;
    uint8_t index;
    // For own settings, slot 254 puts 255 in the second byte, and from slot 256 the form with R is
    // used. For named settings each letter covers 63 slots, counted from 32: 130 is 2 * 63 + 4,
    // giving the third letter S with 36, and 253 is 4 * 63 + 1, giving R with 33.
    std::vector<uint8_t> name;
  } cases[] = {
      {0, 1, {25, 1, 'P', '3'}},      {254, 1, {25, 255, 'P', '3'}}, {256, 1, {25, 1, 'R', 76, 'P'}},
      {259, 1, {25, 1, 'R', 79, 'P'}}, {0, 2, {25, 2, 'P', 32, 'P'}}, {63, 2, {25, 2, 'Q', 32, 'P'}},
      {130, 3, {25, 3, 'S', 36, 'P'}}, {200, 3, {25, 3, 'T', 43, 'P'}}, {253, 4, {25, 4, 'R', 33, 'P'}},
  };
  for (const auto& k : cases) {
    const char* n = PrintRangeName(k.slot, k.index);
    EXPECT_EQ(std::vector<uint8_t>(n, n + std::strlen(n)), k.name) << k.slot << " " << int(k.index);
  }
}

TEST_F(Print, AHeaderTooLongForTheOlderFormatIsCutWithAWarning) {
  const std::string header(300, 'h');
  ASSERT_EQ(Step(0, header.c_str()), 0);
  EXPECT_EQ(OlderExport(), kMsgOlderFormatLost);
  ASSERT_GE(g_older.size(), 4u);
  const Record& h = g_older[2];
  ASSERT_EQ(h.data.size(), 242u);
  // Of the 300 characters 240 are kept, at 0 to 239, with the terminator at 240.
  EXPECT_EQ(h.data[239], 'h');
  EXPECT_EQ(h.data[240], 0);
  // Settings the older format keeps whole give no warning.
  ASSERT_EQ(Step(0, "short"), 0);
  EXPECT_EQ(OlderExport(), 0);
  EXPECT_EQ(g_older.size(), 7u);
  // The margins: 0, 1, page word, 2, 3.
  const Record& m = g_older[5];
  ASSERT_EQ(m.data.size(), 10u);
  EXPECT_EQ(m.data[0], 4);
  EXPECT_EQ(m.data[2], 76);
  // Margins are words, low byte first. The third is page word 4, here 66, and the remaining two
  // move up behind it.
  EXPECT_EQ(m.data[4], 66);
}

TEST_F(Print, RecordsFifteenAndSixteenReadBackIntoOwnAndNamedSettings) {
  ASSERT_EQ(Step(0, "Top"), 0);
  ASSERT_EQ(Step(2, "\\027"), 0);
  ASSERT_EQ(NamedPrintSave("WIDE"), 0);
  PrintSettings* wide = nullptr;
  ASSERT_EQ(NamedPrintFind("WIDE", &wide), 0);
  EXPECT_EQ(wide->made, 2);
  EXPECT_STREQ(Text(wide, 0), "Top");
  CapturedRecords().clear();
  ASSERT_EQ(PrintRecordsWrite(nullptr, CaptureRecord), 0);
  // A copy, because the capture list is cleared for the second write and the two are compared at
  // the end.
  const std::vector<Record> saved = CapturedRecords();
  // Three records for each settings, one of type 15 and one for each of the two texts. WIDE
  // therefore starts at 3, with its index in byte 0 and its name from byte 1.
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(saved[0].type, kRecNamedChartA);
  EXPECT_EQ(saved[0].data.size(), size_t(kPrintRecord15Bytes));
  EXPECT_EQ(saved[3].data[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved[3].data.data()) + 1), "WIDE");

  ASSERT_EQ(FilePrintDiscard(first), 0);
  EXPECT_EQ(NamedPrintCount(first), 0);
  ASSERT_EQ(PrintRecordCreate(first), 0);
  // The discard gave up the record p pointed to, so it must be fetched again before use.
  p = CurrentPrintSettings();
  for (const Record& r : saved) {
    const int answer = r.type == kRecNamedChartA ? PrintRecord15Read(r.data.data(), uint16_t(r.data.size()))
                                                 : PrintRecord16Read(r.data.data(), uint16_t(r.data.size()));
    ASSERT_EQ(answer, 0);
  }
  const uint8_t ignored[] = {1, 4, 'x', 0};
  EXPECT_EQ(PrintRecord16Read(ignored, sizeof ignored), 0);
  // Reading answers 0 for this damaged setup string but does not store it. The check below still
  // finds the string from the good record.
  const uint8_t badSetup[] = {1, 2, '\\', '0', 'E', 0};
  EXPECT_EQ(PrintRecord16Read(badSetup, sizeof badSetup), 0);
  EXPECT_STREQ(Text(p, 0), "Top");
  EXPECT_STREQ(Text(p, kPrintTextSetup), "\\027");
  PrintWorkFile = first;
  ASSERT_EQ(NamedPrintFind("WIDE", &wide), 0);
  EXPECT_STREQ(Text(wide, 0), "Top");
  CapturedRecords().clear();
  ASSERT_EQ(PrintRecordsWrite(nullptr, CaptureRecord), 0);
  ASSERT_EQ(CapturedRecords().size(), saved.size());
  // Equal bytes also show that the two odd records above left no trace in the settings.
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(CapturedRecords()[i].data, saved[i].data) << i;
  uint8_t shortRecord[kPrintRecord15Bytes - 1] = {1};
  EXPECT_EQ(PrintRecord15Read(shortRecord, sizeof shortRecord), kMsgChartFileDamaged);
}

TEST_F(Print, NamedSettingsAreUsedDeletedAndMissingOnesRefused) {
  ASSERT_EQ(Step(1, "Foot"), 0);
  ASSERT_EQ(NamedPrintSave("F"), 0);
  // Changes the footer after the save, so the Foot seen later must come from the named settings.
  ASSERT_EQ(Step(1, "Other"), 0);
  ASSERT_EQ(NamedPrintUse("F"), 0);
  EXPECT_STREQ(Text(p, 1), "Foot");
  EXPECT_EQ(NamedPrintUse("NONE"), kMsgNoSuchPrintSettings);
  EXPECT_EQ(NamedPrintDelete("NONE"), kMsgNoSuchPrintSettings);
  ASSERT_EQ(NamedPrintDelete("F"), 0);
  EXPECT_EQ(NamedPrintCount(first), 0);
  EXPECT_EQ(NamedPrintDictionary(), nullptr);
}

TEST_F(Print, EachResetUndoesExactly) {
  ASSERT_EQ(Step(0, "Head"), 0);
  // Gives the resets something to change besides the header. It is set before BeginCommand, so
  // undo has to return to it.
  p->options[16] = 2;
  for (int what = 0; what <= 4; ++what) {
    BeginCommand();
    const std::vector<uint8_t> before = Bytes();
    ASSERT_EQ(PrintReset(what), 0) << what;
    // A reset that found nothing to change leaves nothing to undo.
    const int undo = UndoPerform();
    EXPECT_TRUE(undo == 0 || undo == 9491) << what << " " << undo;
    EXPECT_EQ(Bytes(), before) << what;
    EXPECT_STREQ(Text(p, 0), "Head") << what;
  }
}

TEST_F(Print, AWordStepAndItsCompanionUndoTogether) {
  BeginCommand();
  const std::vector<uint8_t> before = Bytes();
  PrintWorking& w = PrintWorkingValues();
  w.pending = 1;
  ASSERT_EQ(PrintChoice15Select(), 0);
  ASSERT_EQ(PrintSelectWord(4), 0);
  // The working values are shared: pending was 1 for the choice and must become 80 before the word
  // is applied. One BeginCommand covers both steps, so a single undo takes back both.
  w.pending = 80;
  ASSERT_EQ(PrintWordApply(), 0);
  EXPECT_EQ(p->pageWords[4], 80);
  EXPECT_EQ(p->options[15], 1);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Bytes(), before);
}

}  // namespace

namespace {

TEST_F(Print, AGlobalDefaultReachesEveryOpenFile) {
  const int16_t other = OpenFile("B");
  ASSERT_GE(other, 0);
  PrintWorkingValues().pending = 70;
  ASSERT_EQ(PrintGlobalDefaultSet(1, nullptr), 0);
  EXPECT_EQ(PrintDefaultsAddress()->pageLength, 70);
  EXPECT_EQ(static_cast<PrintSettings*>(FileGetPrintSettings(first))->pageLength, 70);
  EXPECT_EQ(static_cast<PrintSettings*>(FileGetPrintSettings(other))->pageLength, 70);
  EXPECT_EQ(CurrentPrintSettings(), p);
  EXPECT_EQ(PrintGlobalDefaultSet(0, "\\1x"), kMsgSetupStringBad);
  // The defaults outlive the test, so the page length is put back to the 66 that a new file is
  // expected to have.
  PrintDefaultsAddress()->pageLength = 66;
}

TEST_F(Print, NamedSettingsTakeIndicesTwoTo255Only) {
  // P0 takes index 2 and P253 takes 255. Unlike charts, print settings have no shared index 0 to
  // go on with, so the next save is refused.
  for (int i = 0; i < 254; ++i) ASSERT_EQ(NamedPrintSave(("P" + std::to_string(i)).c_str()), 0) << i;
  EXPECT_EQ(NamedPrintSave("ONEMORE"), kMsgPrintNoIndex);
  PrintSettings* last = nullptr;
  ASSERT_EQ(NamedPrintFind("P253", &last), 0);
  EXPECT_EQ(last->made, 255);
  // No index is free at this point, yet the answer is about the name, so its length is checked
  // first.
  EXPECT_EQ(NamedPrintSave("ABCDEFGHIJKLMNOP"), kMsgChartNameLong);
}

}  // namespace
