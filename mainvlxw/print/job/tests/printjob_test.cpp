/*
 * Runs whole print jobs, previews, file output and picture recording with a fake sheet, a scripted
 * printer and a recording device, and compares results, messages and recorded calls. The fixture
 * puts the sheet and the printer's seams in place; the device is installed when the job selects
 * its printer context and removed when the job lets go of it. Later cases test parts on their own:
 * saved settings, object extents, clip regions, a block's output hooks and the message texts. View
 * flags, page state and device hooks are global, so a case that changes them puts them back.
 */
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/gdi.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "devops.h"
#include "drawobj.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "intl.h"
#include "pagesettings.h"
#include "panelmenu.h"
#include "printer.h"
#include "printmenu.h"
#include "ritext.h"
#include "selection.h"
#include "sheetdisp.h"
#include "view.h"
#include "printjob_internal.h"
#include "printjob_seams.h"
#include "printjob_support.h"

namespace {

// A pseudo printer: contexts always there, documents counted, and the
// answers of the file prompt and the replace menu scripted.
struct PseudoPrinter {
  // Decides who makes the copies: when false the engine has to repeat the pages, when true it
  // sends them once.
  bool makesCopies = false;
  bool startRefused = false;
  // startDocs counts the attempts, including refused ones, because the seam adds to it before it
  // answers.
  int startDocs = 0, endDocs = 0, closes = 0;
  int recorderSelects = 0, recorderRemoves = 0;
  std::vector<std::pair<uint16_t, uint16_t>> messages;
  std::deque<std::string> names;        // answers of the file prompt; "" cancels
  std::deque<int> menuAnswers;          // answers of the replace menu
  std::set<std::string> existing;
  std::vector<std::string> discarded;
  std::vector<std::string> outputs;     // the ports of the contexts made
  // Not owned: it is the fixture's device, which the seams install and remove in the course of a
  // job.
  LogDevice* device = nullptr;
  static PseudoPrinter* current;
};
// The seams are lambdas without captures, so they reach the running case's printer through this
// pointer, which SetUp points at the fixture's member.
PseudoPrinter* PseudoPrinter::current = nullptr;
PseudoPrinter& pp() { return *PseudoPrinter::current; }

// The entries are matched by position with the members of PrintJobSeams. The handles 7 and 8 are
// bare numbers, not contexts: the seams that receive them ignore them, and drawing goes to the
// recording device.
const PrintJobSeams kPseudo = {
    [](PageSettings*, const char* port) -> HDC {
      // A null port is kept as an empty string, so outputs has one entry for each context made.
      pp().outputs.push_back(port ? port : "");
      return 7;
    },
    [](HDC) { return 1; },
    [](PageSettings*) -> HDC { return 8; },
    [](HDC, PageSettings*) { return 0; },
    [] { return pp().makesCopies ? 1 : 0; },
    [](HDC) { return 1; },
    [](HDC) {
      ++pp().startDocs;
      // -1 stands for a refused start of document; the job has to turn it into result -3 and
      // message 9622.
      return pp().startRefused ? -1 : 1;
    },
    [](HDC) {
      ++pp().endDocs;
      return 1;
    },
    [](HDC) {
      ++pp().closes;
      return 1;
    },
    [] { return 0; },
    [](HDC) {
      pp().device->install();
      return 0;
    },
    [] { pp().device->remove(); },
    [](const char* name) { return pp().existing.count(name) ? 1 : 0; },
    [](const char*) { return 1; },
    [](const char* name) { pp().discarded.push_back(name); },
    [](uint16_t m, uint16_t t) { pp().messages.push_back({m, t}); },
    [](char* buffer, int size) -> char* {
      // An exhausted list cancels just like an empty name, so a job that asks more often than the
      // case foresaw ends instead of looping.
      if (pp().names.empty()) return nullptr;
      std::string n = pp().names.front();
      pp().names.pop_front();
      if (n.empty()) return nullptr;
      std::snprintf(buffer, size_t(size), "%s", n.c_str());
      return buffer;
    },
    [](const PanelMenuItem*) {
      // With no answer scripted the menu gives 1, the Cancel item, so an unexpected question
      // cannot replace a file.
      if (pp().menuAnswers.empty()) return 1;
      const int a = pp().menuAnswers.front();
      pp().menuAnswers.pop_front();
      return a;
    },
    [] {
      ++pp().recorderSelects;
      return 0;
    },
    [] { ++pp().recorderRemoves; }};

struct PrintJob : ::testing::Test {
  FakeSheet sheet;
  PrintFixtureSet fixture;
  LogDevice device;
  PseudoPrinter printer;
  // Only the sheet and the seams are installed here. The device waits for the job, or for a case
  // that installs it by hand.
  void SetUp() override {
    sheet.install();
    PrintWorkSheetSet(0);
    printer.device = &device;
    PseudoPrinter::current = &printer;
    PrintJobSeamsSet(&kPseudo);
  }
  // Both tables lead to members of this fixture through static pointers, so they are withdrawn
  // before those members are destroyed.
  void TearDown() override {
    PrintJobSeamsSet(nullptr);
    PrintSheetOpsSet(nullptr);
  }
  PageSettings& page() { return *CurrentPageSettings(); }
  PageNumbering& numbering() { return *CurrentPageNumbering(); }
  // Keeps only the first number of each recorded pair, the message's own; a case that cares about
  // the second reads printer.messages directly.
  std::vector<uint16_t> messageNumbers() const {
    std::vector<uint16_t> out;
    for (auto& m : printer.messages) out.push_back(m.first);
    return out;
  }
};

// Three pages in three copies give nine page ends inside one document, while the page is begun
// only once. The result 3 counts neither pages nor copies: jobs of a single page return it as
// well.
TEST_F(PrintJob, CopiesOnANonCopyingDriverRepeatTheSequenceInOneDocument) {
  fixture.addRange(0, 0, 0, 3, 0, 120);  // three pages down
  numbering().copies = 3;
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), 3);
  EXPECT_EQ(printer.startDocs, 1);
  EXPECT_EQ(printer.endDocs, 1);
  EXPECT_EQ(device.pageBegins, 1);
  EXPECT_EQ(device.pageEnds, 9);
  EXPECT_EQ(device.documentEnds, 1);
  EXPECT_TRUE(printer.messages.empty());
  EXPECT_EQ(PrintStateByte() & kPrintStatePrinting, 0);
}

// The range and copies are those of the case before, yet only three pages end, since the driver
// multiplies them itself.
TEST_F(PrintJob, ADriverThatMakesCopiesGetsOneSequence) {
  fixture.addRange(0, 0, 0, 3, 0, 120);
  numbering().copies = 3;
  printer.makesCopies = true;
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), 3);
  EXPECT_EQ(device.pageEnds, 3);
}

// The page is 8,500 thousandths wide. Margins of 4,300 and 4,300 add up to 8,600, exactly a
// hundred over, and still print; one more on the left gives 8,601, and the job ends with -2 and
// message 9620.
TEST_F(PrintJob, MarginsMayExceedThePageByAHundredThousandths) {
  struct Case {
    int16_t left, right;
    int result;
    std::vector<uint16_t> messages;
  } cases[] = {{4300, 4300, 3, {}}, {4301, 4300, -2, {9620}}};
  for (const Case& c : cases) {
    // A set of its own for each pass. Its destructor leaves CurrentFormatSet null, so a job added
    // after this loop would need a new set first.
    PrintFixtureSet f;
    f.addRange(0, 0, 0, 1, 0, 3);
    printer.messages.clear();
    page().left = c.left;
    page().right = c.right;
    EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), c.result) << c.left;
    EXPECT_EQ(messageNumbers(), c.messages) << c.left;
  }
  ASSERT_FALSE(printer.messages.empty());
  EXPECT_EQ(printer.messages.back().second, 7962);
}

// The first page is numbered 5 and the last allowed is 4, so no page qualifies. A print job
// answers -3 and a preview -2, in both cases before a document is started.
TEST_F(PrintJob, ALastPageBelowTheStartEndsAtOnceWithoutAMessage) {
  struct Case {
    int16_t mode;
    int result;
  } cases[] = {{kJobPrint, -3}, {kJobPreview, -2}};
  for (const Case& c : cases) {
    // Ranges add up: the second pass runs with two of them, which makes no difference to a job
    // that ends before printing.
    fixture.addRange(0, 0, 0, 1, 0, 3);
    numbering().startNumber = 5;
    numbering().lastPage = 4;
    EXPECT_EQ(RunPrintJob(c.mode, 127, kTargetRanges, 0, 0), c.result);
    EXPECT_TRUE(printer.messages.empty());
    EXPECT_EQ(printer.startDocs, 0);
  }
}

// The strip is the outer step: the left strip of all six sheets prints, over both ranges, before
// the right strip of the first sheet. Column 0 falls in the left strip and column 8 in the right
// one, so the labels' last letters, a and b, tell the strips apart.
TEST_F(PrintJob, TwoRangesOfThreeSheetsPrintInOrderPerStrip) {
  sheet.sheets = 6;
  fixture.addRange(0, 0, 0, 12, 2, 0);  // two strips across, three sheets
  fixture.addRange(0, 3, 0, 12, 5, 0);
  for (int s = 0; s < 6; ++s) {
    // Sheets 0 to 2 belong to range 1 and sheets 3 to 5 to range 2, so sheet 4 gets "r2s4a".
    sheet.label(s, 0, 0, '\'', "r" + std::to_string(s / 3 + 1) + "s" + std::to_string(s) + "a");
    sheet.label(s, 8, 0, '\'', "r" + std::to_string(s / 3 + 1) + "s" + std::to_string(s) + "b");
  }
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), 3);
  std::string order;
  for (const std::string& c : device.calls) {
    auto q = c.find('\'');
    // Five characters after the quote are a whole label, such as "r1s0a"; the position, colour and
    // font in front of it are left out of the comparison.
    if (c.rfind("text", 0) == 0 && q != std::string::npos) order += c.substr(q + 1, 5) + " ";
  }
  EXPECT_EQ(order, "r1s0a r1s1a r1s2a r2s3a r2s4a r2s5a r1s0b r1s1b r1s2b r2s3b r2s4b r2s5b ");
}

// Fails the job at five different steps of its set-up and checks that each way out undoes what the
// earlier steps changed. The settings are given unusual values first, so that a reset to defaults
// would be noticed as well.
TEST_F(PrintJob, InjectedSetUpFailuresLeaveSettingsAndRangesAsTheyWere) {
  fixture.addRange(1, 0, 2, 3, 0, 40);
  page().left = 777;
  numbering().startNumber = 2;
  std::strcpy(fixture.set.header, "H");
  PageSettingsCommit();
  // Two copies of the page settings are watched, the current ones and those stored in the format
  // set, because a job could disturb either.
  PageSettings pageBefore = page(), storedBefore = fixture.set.page;
  PageNumbering numberingBefore = numbering();
  const RangeDesc rangeBefore = fixture.ranges[0];
  void* entryBefore = fixture.list[0];
  struct Case {
    JobStep step;
    int result;
    uint16_t message;
  } cases[] = {{JobStep::SettingsSave, -3, 4356},
               {JobStep::Context, -3, 0},
               {JobStep::WorkBlocks, -3, 4356},
               {JobStep::StartDoc, -3, 9622},
               {JobStep::ObjectExtents, -3, 4356}};
  for (const Case& c : cases) {
    printer.messages.clear();
    // The failure is armed again on each pass, just before the job that is to meet it.
    PrintJobFailInject(c.step);
    EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 15, 0), c.result);
    // A failed context ends the job without a message of its own; the other steps show exactly
    // one.
    if (c.message) EXPECT_EQ(messageNumbers(), std::vector<uint16_t>{c.message});
    else EXPECT_TRUE(printer.messages.empty());
    EXPECT_EQ(std::memcmp(&page(), &pageBefore, sizeof pageBefore), 0);
    EXPECT_EQ(std::memcmp(&fixture.set.page, &storedBefore, sizeof storedBefore), 0);
    EXPECT_EQ(std::memcmp(&numbering(), &numberingBefore, sizeof numberingBefore), 0);
    // The entry must be the same pointer and the descriptor must hold the same bytes. An equal
    // copy in the list would not do, since the owner of the old one still counts on it.
    EXPECT_EQ(fixture.list[0], entryBefore);
    EXPECT_EQ(std::memcmp(&fixture.ranges[0], &rangeBefore, sizeof rangeBefore), 0);
    EXPECT_EQ(PrintStateByte() & kPrintStatePrinting, 0);
  }
}

// Here the refusal comes from the printer's own answer of -1, not from an injected failure; result
// and message are the same, and no page ends.
TEST_F(PrintJob, ARefusedStartOfDocumentIsAFailure) {
  fixture.addRange(0, 0, 0, 1, 0, 3);
  printer.startRefused = true;
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), -3);
  EXPECT_EQ(messageNumbers(), std::vector<uint16_t>{9622});
  EXPECT_EQ(device.pageEnds, 0);
}

// The fixture's list starts with its null entry, so a job over the ranges finds none and stops
// with -2 and message 4361.
TEST_F(PrintJob, NothingToPrint) {
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), -2);
  EXPECT_EQ(messageNumbers(), std::vector<uint16_t>{4361});
}

// File > Print Preview of a file without a print range previews the
// selected range, which becomes the print range, and says there is nothing
// to print only when nothing is selected and the sheet is empty.
TEST_F(PrintJob, APreviewWithoutAPrintRangeTakesTheSelection) {
  ASSERT_EQ(fixture.list[0], nullptr);
  EXPECT_EQ(PrintPreviewCommand(), -2);
  EXPECT_EQ(messageNumbers(), std::vector<uint16_t>{4361}) << "no selection, nothing in the sheet";
  EXPECT_EQ(fixture.list[0], nullptr);

  printer.messages.clear();
  // Columns B to D, rows 3 to 8 of the first sheet: the addresses count from zero.
  RangeDesc selected{kRangeDescType, 0, MakeCellAddr(1, 0, 2), MakeCellAddr(3, 0, 7)};
  ASSERT_NE(SelectionRangeAdd(&selected), 0);
  PrintPreviewCommand();
  const std::vector<uint16_t> shown = messageNumbers();
  // Only message 4361 is ruled out. The preview's result and other messages are left open here.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 4361), 0) << "the selection is previewed";
  ASSERT_NE(fixture.list[0], nullptr);
  const RangeDesc* d = static_cast<const RangeDesc*>(fixture.list[0]);
  // The unary plus makes a temporary copy, so the comparison binds no reference to the member
  // itself.
  EXPECT_EQ(+d->start, MakeCellAddr(1, 0, 2));
  EXPECT_EQ(+d->end, MakeCellAddr(3, 0, 7));
  // The range has to reach the page settings as well as the print list, so both are checked.
  EXPECT_EQ(page().printRange.startColumn, 1);
  EXPECT_EQ(+page().printRange.endRow, 7);

  // A print range that is set is kept, whatever is selected.
  RangeDesc other{kRangeDescType, 0, MakeCellAddr(5, 0, 5), MakeCellAddr(6, 0, 6)};
  ASSERT_NE(SelectionRangeAdd(&other), 0);
  PrintPreviewCommand();
  // Comparing pointers shows that the entry was neither replaced nor rebuilt from the second
  // selection.
  EXPECT_EQ(fixture.list[0], d);
  // Cleared twice because the case added two selections.
  SelectionActiveClear();
  SelectionActiveClear();
  // This entry was made by the preview and does not point into fixture.ranges, so the case
  // releases it itself.
  FmtSlotsRelease(fixture.list);
}

TEST_F(PrintJob, PrintToAnExistingFileAsksCancelOrReplace) {
  fixture.addRange(0, 0, 0, 1, 0, 3);
  printer.existing = {"old.ENC"};
  // Escape on the menu asks for the name again; replace goes on.
  printer.names = {"old", "old"};
  // The first "old" becomes "old.ENC", which exists, and Escape leads back to the prompt; the
  // second "old" meets the menu again and 2 replaces. The job therefore uses up both names, and
  // its result to a file is 2, not 3.
  printer.menuAnswers = {kMenuEscape, 2};
  EXPECT_EQ(RunPrintJob(kJobToFile, 127, kTargetRanges, 0, 0), 2);
  EXPECT_TRUE(printer.names.empty());
  ASSERT_FALSE(printer.outputs.empty());
  EXPECT_EQ(printer.outputs.back(), "old.ENC");
  EXPECT_TRUE(printer.discarded.empty());
  // Cancel on the menu, or on the prompt: no output.
  printer.names = {"old"};
  // 1 is Cancel: the job ends with -2 after a single question.
  printer.menuAnswers = {1};
  EXPECT_EQ(RunPrintJob(kJobToFile, 127, kTargetRanges, 0, 0), -2);
  printer.names = {""};
  EXPECT_EQ(RunPrintJob(kJobToFile, 127, kTargetRanges, 0, 0), -2);
}

// The name is accepted before the document start is refused, so the job must discard "new.ENC" on
// its way out; the name is given without an extension and discarded with it.
TEST_F(PrintJob, AFileJobThatFailsLeavesNoFile) {
  fixture.addRange(0, 0, 0, 1, 0, 3);
  printer.names = {"new"};
  printer.startRefused = true;
  EXPECT_EQ(RunPrintJob(kJobToFile, 127, kTargetRanges, 0, 0), -3);
  EXPECT_EQ(printer.discarded, std::vector<std::string>{"new.ENC"});
}

// The same arguments lead to different jobs by output kind: printing ends with 3, while the PIC
// and CGM outputs end with -3 here, where there is a print range but no drawn object.
TEST_F(PrintJob, TheDispatcherChoosesTheJobsArguments) {
  fixture.addRange(0, 0, 0, 1, 0, 3);
  OutputArgs args{};
  args.mode = kJobPrint;
  EXPECT_EQ(OutputDispatch(kOutputPrint, &args), 3);
  EXPECT_EQ(PrintCommandGo(kJobPrint), 3);
  args.file = "PICTURE.PIC";
  EXPECT_EQ(OutputDispatch(kOutputPic, &args), -3);
  EXPECT_EQ(OutputDispatch(kOutputCgm, &args), -3);
}


TEST_F(PrintJob, EachSequenceDefinesTheFilesFontsAndThePageBackground) {
  fixture.addRange(0, 0, 0, 1, 0, 3);
  ASSERT_EQ(FontTableCreate(&fixture.set), 1);
  // Colour 95 is no background on a printer.
  fixture.set.backgroundColour = 95;
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), 3);
  const std::string calls = device.joined();
  const size_t begin = calls.find("pagebegin");
  ASSERT_NE(begin, std::string::npos);
  // Looks only at what follows the start of the page, as fonts defined before it would not show
  // that the page's sequence defines them.
  const std::string after = calls.substr(begin);
  for (int n = 0; n < 8; ++n) {
    const FontDescription* d = FontRecordById(n);
    ASSERT_NE(d, nullptr);
    const std::string want = "font " + std::to_string(n) + " " + std::to_string(d->size) + " " +
                             std::to_string(d->secondSize) + " " + std::to_string(d->faceClass) + " '" + d->face + "'";
    EXPECT_NE(after.find(want), std::string::npos) << want;
  }
  // The combined length of all font lines must equal the distance from the first font line to the
  // first background line. That holds when the fonts stand in one unbroken run that ends right at
  // the background, with none defined elsewhere.
  EXPECT_EQ(device.joined("font").size(), after.substr(0, after.find("bg")).size() - after.find("font"))
      << "the fonts come before the background";
  // The file's colour 95 is replaced by 255 for the printer.
  EXPECT_NE(after.find("bg 255"), std::string::npos);
  EXPECT_EQ(PrintNewPageFlag(), 0) << "the flag ends with the job";
  FontTableFree(&fixture.set);
}

TEST_F(PrintJob, HiddenSheetsPrintOnlyWhileTheViewShowsThem) {
  sheet.sheets = 2;
  fixture.addRange(0, 0, 0, 1, 1, 0);
  sheet.label(0, 0, 0, '\'', "shown");
  sheet.label(1, 0, 0, '\'', "hidden");
  sheet.hidden = {1};
  // The view's flags are global, so they are kept here and put back after the loop.
  const uint8_t flags = g_currentView.flags[1];
  for (const bool showHidden : {false, true}) {
    // Changes the one bit kView2MapView and leaves the others as they were, so the two passes
    // differ in nothing else.
    g_currentView.flags[1] = uint8_t(showHidden ? flags | kView2MapView : flags & ~kView2MapView);
    device.calls.clear();
    EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), 3);
    const std::string text = device.joined("text");
    EXPECT_NE(text.find("'shown'"), std::string::npos);
    EXPECT_EQ(text.find("'hidden'") != std::string::npos, showHidden) << text;
  }
  g_currentView.flags[1] = flags;
}

TEST_F(PrintJob, APictureIsRecordedAtTheScreensScale) {
  fixture.addRange(0, 0, 0, 1, 0, 3);
  sheet.label(0, 0, 0, '\'', "In the picture");
  // No printer: the drawing goes to the device in place.
  device.install();
  EXPECT_EQ(RunPrintJob(kJobPicture, 127, kTargetRanges, 15, 0), 0);
  EXPECT_EQ(printer.recorderSelects, 1);
  EXPECT_EQ(printer.recorderRemoves, 1);
  EXPECT_EQ(printer.startDocs, 0);
  const std::string calls = device.joined();
  // The transformation reset, the clip to the picture (32,766 thousandths at
  // the screen's resolution) and page units scaled to its pixels.
  const DeviceState& d = Device();
  // A resolution that is not positive counts as 96 dots per inch, so the expected clip can be
  // worked out without a screen.
  const int dpiX = d.screenDpiX > 0 ? d.screenDpiX : 96, dpiY = d.screenDpiY > 0 ? d.screenDpiY : 96;
  const std::string clip = "rectmap 0 0 " + std::to_string(ScaleRound(3276, int16_t(dpiX), 1000)) + " " +
                           std::to_string(ScaleRound(3276, int16_t(dpiY), 1000)) + " 0";
  // One search string with line breaks makes the order strict: the reset, the clip and the scale
  // must follow each other directly.
  EXPECT_NE(calls.find("reset 0\n" + clip + "\nscale "), std::string::npos) << calls;
  EXPECT_NE(calls.find("'In the picture'"), std::string::npos);
  EXPECT_NE(calls.find("lineunit"), std::string::npos);
  // A recorder that cannot be selected ends the job without output.
  printer.recorderSelects = 0;
  // A copy of the usual table with one entry changed, so that only the selection of the recorder
  // fails. It is a local, so it must stay in scope while the job below runs.
  PrintJobSeams refusing = kPseudo;
  refusing.recorderSelect = [] { return 1; };
  PrintJobSeamsSet(&refusing);
  EXPECT_EQ(RunPrintJob(kJobPicture, 127, kTargetRanges, 15, 0), -2);
  // The device was installed by hand, and the recorder's seams only count, so the case has to
  // restore the hooks itself.
  device.remove();
}

// A drawn object on sheet 0's display record, over B2:D6.
struct ObjectOnSheet {
  DrawObject object{};
  SheetDisplayRec* record = nullptr;
  ObjectOnSheet() {
    EXPECT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
    record = SheetDisplayRecord(0);
    object.kind = kDrawChart;
    object.number = 3;
    // Columns and rows count from zero, so 1 to 3 and 1 to 5 are B to D and rows 2 to 6.
    object.placement.startColumn = 1;
    object.placement.startRow = 1;
    object.placement.endColumn = 3;
    object.placement.endRow = 5;
    // 160 by 72 page units from (20, 30).
    object.box[0] = 20;
    object.box[1] = 30;
    object.box[2] = 179;
    object.box[3] = 101;
    if (record) record->objects = &object;
  }
  ~ObjectOnSheet() {
    // The object is a member of this struct, so it is unlinked before the sheet's display blocks
    // are dropped.
    if (record) record->objects = nullptr;
    SheetDisplayBlocksDrop(0, 1);
  }
};

// Checks the three fits by their transformations, and that the chart's temporary range never
// displaces the stored ones. In each, the last step moves by -20, -30, which brings the box's
// corner to the origin.
TEST_F(PrintJob, ASelectedChartPrintsPlacedByTheFit) {
  ObjectOnSheet on;
  ASSERT_NE(on.record, nullptr);
  fixture.addRange(0, 0, 0, 9, 0, 40);
  fixture.addRange(0, 0, 50, 9, 0, 60);
  void* const first = fixture.list[0];
  void* const second = fixture.list[1];
  const RangeBounds storedBefore = fixture.set.page.printRange;
  // Nothing selected: 4424, and the print ranges are as they were.
  EXPECT_EQ(RunPrintJob(kJobPrint, 95, kTargetGraphic, 15, 5), -3);
  EXPECT_EQ(messageNumbers(), std::vector<uint16_t>{4424});
  EXPECT_EQ(fixture.list[0], first);
  EXPECT_EQ(fixture.list[1], second);
  // Selected: one page of the chart's range, the saved settings' page
  // without margins: 8,500 - 4 thousandths across hold 2,000 of content,
  // 11,000 down hold 1,000.
  on.object.flags |= kDrawSelected;
  // Across, 160 units are 2,000 thousandths; down, 72 are 1,000. Centring leaves (8,496 - 2,000) /
  // 2 = 3,248, or 260 units, and (11,000 - 1,000) / 2 = 5,000, or 360. Fit 6 stretches each
  // direction alone. Fit 7 takes the smaller factor, 8,496 / 2,000 = 4.248, for both; the content
  // is then 4,248 high, and half of the remaining 6,752 is 243 units.
  struct Case {
    int fit;
    std::string place;
  } cases[] = {
      {5, "translate 260 360\ntranslate -20 -30\n"},  // centred at actual size
      {6, "scale 8496 11000 2000 1000\ntranslate -20 -30\n"},
      {7, "translate 0 243\nscale 8496 8496 2000 2000\ntranslate -20 -30\n"},
  };
  for (const Case& c : cases) {
    printer.messages.clear();
    device.calls.clear();
    EXPECT_EQ(RunPrintJob(kJobPrint, 95, kTargetGraphic, 15, c.fit), 3) << c.fit;
    EXPECT_TRUE(printer.messages.empty());
    std::string placed;
    bool saved = false;
    for (const std::string& call : device.calls) {
      // Movements before the first "save" belong to the page's own set-up and are left out; those
      // after it place the chart.
      saved = saved || call == "save";
      if (saved && (call.rfind("translate", 0) == 0 || call.rfind("scale", 0) == 0)) placed += call + "\n";
    }
    EXPECT_EQ(placed, c.place) << c.fit;
    EXPECT_NE(device.joined().find("save\n"), std::string::npos);
    // The job prints the chart's range, yet afterwards the list must hold the same two entries in
    // the same order.
    EXPECT_EQ(fixture.list[0], first);
    EXPECT_EQ(fixture.list[1], second);
    EXPECT_EQ(std::memcmp(&fixture.set.page.printRange, &storedBefore, sizeof storedBefore), 0);
  }
  // The dispatcher prints the one selected object, fitted by the option
  // byte's bit 6 (stretch).
  fixture.set.printOptions = 0x40;
  // Cleared so that the scale found below comes from the dispatcher's job and not from the loop's
  // last pass.
  device.calls.clear();
  OutputArgs args{};
  args.mode = kJobPrint;
  EXPECT_EQ(OutputDispatch(kOutputPrint, &args), 3);
  EXPECT_NE(device.joined("scale").find("scale 8496 11000 2000 1000"), std::string::npos) << device.joined();
}

// Each quadrant with an object over it gets a clip of its own. The object covers rows 2 to 6, so
// it lies partly over the three title rows and partly over the body, which makes two.
TEST_F(PrintJob, DrawnObjectsArePaintedOverTheQuadrantsTheyLieOver) {
  ObjectOnSheet on;  // over B2:D6
  ASSERT_NE(on.record, nullptr);
  fixture.addRange(0, 0, 0, 4, 0, 20);
  page().titleRows = RangeBounds{0, 0, 0, 4, 0, 2};
  struct Case {
    uint16_t options;
    size_t clips;
  } cases[] = {{127, 2}, {15, 0}};  // the title rows and the body; none unless asked
  for (const Case& c : cases) {
    device.calls.clear();
    EXPECT_EQ(RunPrintJob(kJobPrint, c.options, kTargetRanges, 0, 0), 3);
    // The clips after the page began (the printable frame's comes first).
    std::vector<std::string> clips;
    bool begun = false;
    for (const std::string& call : device.calls) {
      begun = begun || call.rfind("pagebegin", 0) == 0;
      if (begun && call.rfind("rectmap", 0) == 0) clips.push_back(call);
    }
    EXPECT_EQ(clips.size(), c.clips) << c.options;
    // Five columns of nine characters are 360 units wide, from 1 to 361, and three title rows of
    // 14 end at 42, where the body's clip begins. The body's lower edge is left open.
    if (clips.size() == 2) {
      // Beside the frame-less page's left edge, from the title band's top
      // to its bottom, then the body's.
      EXPECT_EQ(clips[0], "rectmap 1 0 361 42 0");
      EXPECT_EQ(clips[1].rfind("rectmap 1 42 361 ", 0), 0u) << clips[1];
    }
  }
}

// The range ends at column E, but the chart reaches column M. With 0x20 among the options the
// printed area grows to take it in and needs two pages; 0x5F is 127 without that bit, and one page
// is enough.
TEST_F(PrintJob, TheAutomaticPrintAreaGrowsOverDrawnObjects) {
  ObjectOnSheet on;
  ASSERT_NE(on.record, nullptr);
  on.object.placement.endColumn = 12;  // past the range's last column
  fixture.addRange(0, 0, 0, 4, 0, 20);
  void* const first = fixture.list[0];
  struct Case {
    uint16_t options;
    int pages;
  } cases[] = {{127, 2}, {0x5F, 1}};  // with 0x20 a second strip for columns beyond H
  for (const Case& c : cases) {
    // Only this counter is reset, as the device goes on counting from one job to the next.
    device.pageEnds = 0;
    EXPECT_EQ(RunPrintJob(kJobPrint, c.options, kTargetRanges, 0, 0), 3);
    EXPECT_EQ(device.pageEnds, c.pages) << c.options;
    EXPECT_EQ(fixture.list[0], first) << "the range is put back";
  }
}

TEST_F(PrintJob, SavedSettingsKeepTheBreakListsWhenNoRangeComesBack) {
  // Without print ranges the saved breaks themselves come back.
  RowBreakAdd(kBreakManual, 0, 5, 0);
  PageBreak* rows = RowBreakList();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(PrintSettingsSave(kJobPrint), 0);
  EXPECT_EQ(RowBreakList(), nullptr) << "saving empties the lists";
  EXPECT_EQ(PrintSettingsRestore(), 0);
  // The same pointer shows that the list itself was set aside and returned, not copied.
  EXPECT_EQ(RowBreakList(), rows);
  // A restore uses up what was saved, so a second one answers 1.
  EXPECT_EQ(PrintSettingsRestore(), 1) << "nothing saved";
}

// The drawing layer's painter, as the job sees it: the device's fill and
// line hooks in force while each object is painted.
std::vector<DeviceFillHooks> g_paintHooks;

}  // namespace

// Stands in for the drawing layer's function of this name and paints nothing. It is defined
// between the unnamed namespaces because it needs external linkage for the job's call to reach it.
void DrawObjectPaint(int, DrawObject*) { g_paintHooks.push_back(DeviceFillHooksGet()); }

namespace {

// While an object is painted the painter's own fill and line must be in force; afterwards the
// printer's hooks must be back. The fake painter takes a snapshot at each call, because a check
// after the job would see only the restored hooks.
TEST_F(PrintJob, DrawnObjectsArePaintedWithThePaintersOwnFillsOnAPrinter) {
  ObjectOnSheet on;  // over B2:D6
  ASSERT_NE(on.record, nullptr);
  fixture.addRange(0, 0, 0, 4, 0, 20);
  // The printer's hooks, as the job's device installs them.
  DeviceFillHooksSet({PrintFillRectHook, PrintLineHook});
  g_paintHooks.clear();
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), 3);
  // Without this check the loop would pass on an empty list, even if no object had been painted.
  ASSERT_FALSE(g_paintHooks.empty());
  for (const DeviceFillHooks& h : g_paintHooks) {
    EXPECT_EQ(h.fill, &PainterRectFill);
    EXPECT_EQ(h.line, &PainterLine);
  }
  EXPECT_EQ(DeviceFillHooksGet().fill, &PrintFillRectHook) << "the printer's are put back";
  EXPECT_EQ(DeviceFillHooksGet().line, &PrintLineHook);
  DeviceFillHooksSet({nullptr, nullptr});
}

// Whether the job's clip region was selected at each row height asked.
PrintSheetOps g_baseOps;
// One entry for each time a row height is asked: 1 when the clip region was selected at that
// moment. The probe is a lambda without captures, so its record and the original table live
// outside the case.
std::vector<int> g_clipAtRow;

TEST_F(PrintJob, RowsUnderDrawnObjectsPrintInsideTheQuadrantsClipRegion) {
  ObjectOnSheet on;
  ASSERT_NE(on.record, nullptr);
  fixture.addRange(0, 0, 0, 4, 0, 20);
  page().titleRows = RangeBounds{0, 0, 0, 4, 0, 2};
  g_baseOps = PrintSheet();
  PrintSheetOps ops = g_baseOps;
  // The height is passed through unchanged, so the layout stays as it was and only the moment of
  // the question is observed.
  ops.rowHeight = [](int s, int r) {
    g_clipAtRow.push_back(PrintClipRegionSelected());
    return g_baseOps.rowHeight(s, r);
  };
  // Static because the engine goes on using the table after the case's locals are gone, until
  // TearDown withdraws it.
  static PrintSheetOps installed;
  installed = ops;
  PrintSheetOpsSet(&installed);
  struct Case {
    uint16_t options;
    bool clipped;
  } cases[] = {{127, true}, {15, false}};  // only while drawn objects print
  for (const Case& c : cases) {
    g_clipAtRow.clear();
    EXPECT_EQ(RunPrintJob(kJobPrint, c.options, kTargetRanges, 0, 0), 3);
    // The title rows are 0 to 2 and the body rows 3 to 20, which makes 3 + 18. The test asks for
    // at least that many, since a height may be asked more than once.
    const auto selected = std::count(g_clipAtRow.begin(), g_clipAtRow.end(), 1);
    if (c.clipped)
      EXPECT_GE(selected, 3 + 18) << "the title rows and the body rows";
    else
      EXPECT_EQ(selected, 0);
    EXPECT_EQ(PrintClipRegionSelected(), 0);
    EXPECT_EQ(Device().extraClip, HRGN(0));
  }
}

// The table keeps one span of columns and one of rows for all objects of a sheet. The first covers
// columns 1 to 3 and the second 4 to 7, so together they give 1 to 7; the rows start at 1 and are
// cut at the sheet's last row.
TEST_F(PrintJob, TheObjectExtentTablesHoldTheCellsUnderEachSheetsObjects) {
  ObjectOnSheet on;  // sheet 0, B2:D6
  ASSERT_NE(on.record, nullptr);
  DrawObject second{};
  second.placement.startColumn = 7;  // anchors given from their far corner
  second.placement.endColumn = 4;
  second.placement.startRow = 9000;  // past the sheet's last row
  second.placement.endRow = 3;
  on.object.next = &second;
  struct Case {
    uint16_t options;
    bool held;
  } cases[] = {{0x0F, false}, {0x10, true}, {0x20, true}, {0x40, true}};
  // Each of the bits 0x10, 0x20 and 0x40 is enough by itself to have the extents collected; the
  // four lower bits together are not.
  for (const Case& c : cases) {
    EXPECT_EQ(ObjectExtentsCollect(c.options), 0);
    ObjectExtent columns{}, rows{};
    ASSERT_EQ(ObjectExtentsOf(0, &columns, &rows), c.held) << c.options;
    if (c.held) {
      EXPECT_EQ(columns.first, 1);
      EXPECT_EQ(columns.last, 7);
      EXPECT_EQ(rows.first, 1);
      EXPECT_EQ(rows.last, kRowCount - 1);
    }
    EXPECT_FALSE(ObjectExtentsOf(1, &columns, &rows)) << "a sheet without objects";
    // A sheet number one past the last is answered with false, like a sheet without objects.
    EXPECT_FALSE(ObjectExtentsOf(kSheetCount, &columns, &rows));
  }
  ObjectExtentsRelease();
  ObjectExtent columns{}, rows{};
  EXPECT_FALSE(ObjectExtentsOf(0, &columns, &rows));
  // A job collects them and frees them on its way out.
  fixture.addRange(0, 0, 0, 4, 0, 20);
  EXPECT_EQ(RunPrintJob(kJobPrint, 127, kTargetRanges, 0, 0), 3);
  EXPECT_FALSE(ObjectExtentsOf(0, &columns, &rows));
  // The second object is a local that is destroyed before the first, so the link to it is cut
  // here.
  on.object.next = nullptr;
}

// The quadrants' clip on a printer's device: a memory bitmap that the
// device takes for a printer.
struct ClipTarget {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 100);
  // The bitmap selected before is kept, because the new one has to be selected out again before it
  // can be deleted.
  HGDIOBJ old = SelectObject(dc, bitmap);
  ClipTarget() {
    DeviceSelect(dc, kModePrinter);
    DeviceOpsInstall(false, true);
    Ops().graphicsInit(200, 100, 0);
  }
  ~ClipTarget() {
    // Undone in the reverse order of the set-up: the hooks and the device let go of the context
    // before it is taken apart.
    DeviceOpsRestore();
    DeviceSelect(0, 0);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Fills the whole bitmap black through the painter, inside the clip.
  void fillBlack() {
    DeviceAttrs().pattern = 1;
    DeviceAttrs().fill = 255;
    DeviceAttrs().background = 255;
    // Marks the cached brush as stale, so the fill uses the attributes just set.
    Device().brushValid = false;
    PainterRectFill(0, 0, 200, 100);
  }
  void clearWhite() {
    // This fill goes straight to the context and would be limited by a selected clip region, so it
    // has to run before the region is set.
    RECT r{0, 0, 200, 100};
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  bool black(int x, int y) const { return GetPixel(dc, x, y) == RGB(0, 0, 0); }
};

// Paints the whole bitmap black through the clip and then looks at single points: a black one was
// inside the region, a white one outside. The page state is global, so it is copied first and put
// back at the end.
TEST(TitleClip, CellsAreClippedToTheQuadrantsAndTheirRowNumbers) {
  ClipTarget t;
  ASSERT_NE(t.dc, 0);
  PrintPageState& ps = PageState();
  const PrintPageState keep = ps;
  ps.frameWidth = 10;
  ps.printableWidth = 200;
  ps.printableHeight = 100;
  ps.bodyTop = 20;
  // The title rows over the strip (quadrant 1) and their corner (2).
  const ObjectQuadrant band[2] = {{40, 30, 99, 49, 2, 5, 0, 1}, {11, 30, 39, 49, 0, 1, 0, 1}};
  struct Case {
    uint8_t frame;
    bool rowNumbers;  // (5, 40) printed
  } cases[] = {{kPageFrame, true}, {0, false}};
  for (const Case& c : cases) {
    // Only with the frame printed does the region also take in the row numbers beside the band, so
    // (5, 40) changes between the two passes while the other points do not.
    ps.job.options = c.frame;
    t.clearWhite();
    ASSERT_TRUE(TitleClipRegions(kQuadrantTitleRows | kQuadrantCorner, band));
    EXPECT_EQ(PrintClipRegionSelected(), 1);
    t.fillBlack();
    EXPECT_TRUE(t.black(60, 40)) << "the title rows";
    EXPECT_TRUE(t.black(20, 40)) << "the corner";
    EXPECT_EQ(t.black(5, 40), c.rowNumbers) << "the frame's row numbers";
    EXPECT_FALSE(t.black(60, 10)) << "above the band";
    EXPECT_FALSE(t.black(150, 40)) << "right of the strip";
    EXPECT_FALSE(t.black(60, 70)) << "below the band";
    EXPECT_FALSE(t.black(5, 70)) << "the frame beside other rows";
    TitleClipRelease();
    EXPECT_EQ(PrintClipRegionSelected(), 0);
    EXPECT_EQ(Device().extraClip, HRGN(0));
    // The same fill once more without the region: points that stayed white before must turn black,
    // which shows that the release took effect.
    t.fillBlack();
    EXPECT_TRUE(t.black(150, 40)) << "the plain page again";
    EXPECT_TRUE(t.black(60, 70));
  }
  // Nothing asked, or only empty quadrants: no region.
  EXPECT_FALSE(TitleClipRegions(0, band));
  // Right is less than left and bottom less than top, so the quadrant holds no point, and asking
  // for it selects no region.
  const ObjectQuadrant empty[1] = {{40, 30, 39, 29, 0, 0, 0, 0}};
  EXPECT_FALSE(TitleClipRegions(kQuadrantBody, empty));
  EXPECT_EQ(PrintClipRegionSelected(), 0);
  ps = keep;
}

}  // namespace

namespace {

std::vector<std::string> g_hookCalls;

// The order matters here: the state is saved before the clip is set, and the clip is lifted before
// the state is restored, so nothing of the block's clip remains for the page.
TEST(PrintHooks, ABlocksObjectsAreClippedToTheBlockAndTheStateKept) {
  const DeviceOps kept = Ops();
  // push_back returns nothing, so the comma and the 0 supply the hook's answer.
  Ops().graphicsSave = [] { return g_hookCalls.push_back("save"), 0; };
  Ops().graphicsRestore = [] { return g_hookCalls.push_back("restore"), 0; };
  Ops().clipRestore = [] { return g_hookCalls.push_back("clip restore"), 0; };
  Ops().rectMap = [](int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t flags) {
    g_hookCalls.push_back("clip " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                          std::to_string(y1) + " " + std::to_string(flags));
    return 0;
  };
  PrintOutputHooks& h = PrintOutputHooksGet();
  h.begin();
  // The clip starts at the block's own origin, so only the differences remain: 200 - 72 is 128
  // across and 60 - 24 is 36 down.
  h.origin(72, 24, 200, 60);   // the block's corners from the sheet's first cell
  h.end();
  // The real hooks go back before the comparison, so a mismatch cannot leave the recording ones in
  // place for later cases.
  Ops() = kept;
  const std::vector<std::string> want = {"save", "clip 0 0 128 36 0", "clip restore", "restore"};
  EXPECT_EQ(g_hookCalls, want);
}

}  // namespace

namespace {

// Every message a job shows has its text in the program's text file: a box
// with no words tells the user nothing (a preview with no print range
// showed one).
TEST(PrintJobTexts, EveryMessageTheJobShowsHasItsText) {
  char dos[260];
  ASSERT_EQ(DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos), 0);
  TextFileProgramDirSet(dos);
  ASSERT_EQ(LoadMainTextFile("Z5WTXT1.RI"), kRiLoaded);
  // The list is kept by hand: a message newly shown by the job has to be added here to be covered.
  for (const uint16_t n : {4356, 4358, 4361, 4405, 4424, 9615, 9620, 9622}) {
    // Cleared for each number, so a lookup that writes nothing leaves an empty text and fails the
    // check.
    char text[256] = {};
    MessageText(n, text, sizeof text);
    EXPECT_GT(std::strlen(text), 0u) << "message " << n;
  }
  // The print-to-file prompt and the items of its replace menu.
  const struct {
    uint16_t number;
    const char* text;
  } own[] = {{4402, "Print to file:"}, {3404, "Cancel"}, {4401, "Replace"}};
  for (const auto& o : own) {
    char text[256] = {};
    MessageText(o.number, text, sizeof text);
    EXPECT_STREQ(text, o.text) << "message " << o.number;
  }
  // The loaded text file is shared by the whole program, so it is given up at the end of the case.
  TextFileFreeCurrent();
}

}  // namespace
