// The one routine that produces pages: sets up the output for the mode,
// walks copies, column strips, ranges, sheets and pages in a fixed order and
// tears everything down again on every way out, putting back the print
// settings and the print-range list it changed.
#include <algorithm>
#include <cstring>
#include <new>

#include <win/dos.h>

#include "devops.h"
#include "displayer.h"
#include "error.h"
#include "drawobj.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "panelmenu.h"
#include "pathobj.h"
#include "printer.h"
#include "printjob_internal.h"
#include "printjob_seams.h"
#include "postscript.h"
#include "preview.h"
#include "prompt.h"
#include "recalc.h"
#include "ritext.h"

namespace {

constexpr uint16_t kMsgNoMemory = 4356, kMsgNoPreviewWindow = 4358, kMsgNothingToPrint = 4361,
                   kMsgFileCannotOpen = 4405, kMsgNoPrinter = 9615, kMsgMargins = 9620,
                   kMsgStartRefused = 9622;
constexpr uint16_t kHelpPrintJob = 7962;
// The print-to-file prompt and the replace item have texts of their own: the
// numbers they would otherwise share hold a macro key name ("PGDN") and a
// file extension ("CSV"), which would show as the prompt and the item.
constexpr uint16_t kPromptFileName = 4402, kTextCancel = 3404, kTextReplace = 4401;
// Zero is used beside these: a finished picture returns it, and so does a preview without a
// window, which also shows a message.
constexpr int kResultPrinted = 3, kResultToFile = 2, kResultNoOutput = -2, kResultFailed = -3;
constexpr int16_t kPictureExtent = 32766;

// RunPrintJob sets the printing bit for the length of a job and puts the whole former byte back at
// its end.
uint8_t g_printState = 0;
int16_t g_pageStatus = 0;
// The step to be made to fail; Count stands for none. The end of each job sets it back to Count,
// so one request affects one job.
JobStep g_inject = JobStep::Count;

// ------------------------------------------------------------ the default printer seam
// The display's device selection, saved while the printer is the output
// context and put back with the display (PrintDisplayRestore).
DeviceSaveRec g_displaySave;
// Tells whether g_displaySave holds a selection that is still to be put back.
bool g_displaySaved = false;

// The flag is cleared first, so a second call without a new save changes nothing. Both a failed
// install and the normal removal come through here.
void PrintDisplayRestore() {
  if (!g_displaySaved) return;
  g_displaySaved = false;
  DeviceSelectionRestore(&g_displaySave);
}

// The display's selection has to be saved before OutputContextSet makes the printer current.
// Returns 1 on failure, with the display already back, so deviceRemove is not needed then.
int defaultDeviceInstall(HDC dc) {
  DeviceSelectionSave(&g_displaySave);
  g_displaySaved = true;
  if (OutputContextSet(dc, kModePrinter)) {
    PrintDisplayRestore();
    return 1;
  }
  DeviceOpsInstall(false, true);
  DeviceOps& ops = Ops();
  // These replace entries of the table just installed, so they must follow DeviceOpsInstall.
  // Beginning and ending the document is left to the startDoc and endDoc seams, which is why
  // documentEnd does nothing here.
  ops.pageBegin = [](const char*, const uint8_t*, int16_t, int16_t) { return 0; };
  ops.pageEnd = [] { return PrintPageEnd(); };
  ops.documentEnd = [] { return 0; };
  // Plain gray fills and thin rules go to the printer's own pattern
  // rectangles where it has them.
  DeviceFillHooksSet({PrintFillRectHook, PrintLineHook});
  PrintJobDCSet(dc);
  return 0;
}
// The fill hooks, drawing operations and printer DC go first; the display's selection comes back
// last.
void defaultDeviceRemove() {
  DeviceFillHooksSet({nullptr, nullptr});
  DeviceOpsRestore();
  PrintJobDCSet(0);
  PrintDisplayRestore();
}
// A file that cannot be opened counts as absent, whatever the reason.
int defaultFileExists(const char* name) {
  WORD h = 0;
  if (DosOpenFile(name, 0, &h)) return 0;
  DosCloseFile(h);
  return 1;
}
// Opens an existing file for reading and writing and closes it at once, which shows whether it can
// be replaced without touching its contents.
int defaultFileTestOpen(const char* name) {
  WORD h = 0;
  if (DosOpenFile(name, 2, &h)) return 0;
  DosCloseFile(h);
  return 1;
}
void defaultFileDiscard(const char* name) { DosDeleteFile(name); }

const PrintJobSeams kDefaultSeams = {
    PrinterDCCreate, PrinterDCDelete, PrinterInfoContext, PageMetricsFromDevice, PrinterMakesCopies,
    PrintAbortDialogOpen, PrintJobStartDoc, PrintJobEndDoc, PrintJobClose, PrintAbortedFlag,
    defaultDeviceInstall, defaultDeviceRemove, defaultFileExists, defaultFileTestOpen, defaultFileDiscard,
    [](uint16_t message, uint16_t topic) {
      if (topic) ShowErrorWithHelp(message, nullptr, 0, topic);
      else ShowErrorWithText(message, nullptr, 0);
    },
    [](char* buffer, int size) -> char* {
      const char* prompt = TextById(kPromptFileName);
      return PromptText(prompt ? prompt : "", buffer, int(size), "");
    },
    PanelMenuRun,
    [] {
      DeviceOpsInstall(true, true);
      return 0;
    },
    DeviceOpsRestore};
const PrintJobSeams* g_seams = &kDefaultSeams;

// ------------------------------------------------------------ saved settings
RangeDesc g_graphicRange{};

// What PrintSettingsSave set aside for PrintSettingsRestore. The range comes from the format set,
// while the page and numbering are the working copies; valid keeps one save from covering another.
struct SavedSettings {
  RangeBounds storedRange;
  void* firstEntry;
  PageNumbering numbering;
  PageSettings page;
  PageBreak* rowBreaks;
  PageBreak* columnBreaks;
  int sheet;
  bool valid;
} g_saved{};

// The eight fonts of the format set defined on the output device.
void fontsDefine() {
  const FormatSet* set = CurrentFormatSet;
  if (!set || !set->fontTable) return;
  for (int n = 0; n < kFileFontCount && n < set->fontCount; ++n) {
    const FontDescription* d = set->fontTable[n].desc;
    // The index is also the device's font number, so a missing description leaves its number
    // undefined and does not move the later fonts down.
    if (!d) continue;
    // A face read from a file may fill its field without an end.
    char face[kFontFaceSize];
    std::memcpy(face, d->face, sizeof face);
    face[sizeof face - 1] = 0;
    Ops().fontDefine(int16_t(n), int16_t(d->size), int16_t(d->secondSize), int16_t(d->faceClass), face);
  }
}

// The page's background: none for colour 95 on a printer, nor for a colour
// a printer of fewer than 3 colours (not PostScript) would print white.
constexpr int kBackgroundNone = 255, kBackgroundAsNone = 95, kLanguagePostScript = 3;
// Only a printer changes the colour; preview and picture get the format set's own value. Without a
// format set the answer is no background.
int16_t backgroundColourOf(HDC dc, bool printer) {
  const int16_t c = CurrentFormatSet ? int16_t(CurrentFormatSet->backgroundColour) : int16_t(kBackgroundNone);
  if (!printer) return c;
  if (c == kBackgroundAsNone) return kBackgroundNone;
  if (dc && GetDeviceCaps(dc, NUMCOLORS) < 3 && PrinterLanguageGet(dc) != kLanguagePostScript &&
      GetNearestColor(dc, PaletteColorGet(c)) == RGB(255, 255, 255))
    return kBackgroundNone;
  return c;
}

// Loops over the list stop at the first nullptr, so an empty slot ends the list, and an empty slot
// 0 means there is nothing to print.
const RangeDesc* listRange(int i) {
  if (!CurrentFormatSet || !CurrentFormatSet->printRanges || i < 0 || i >= kPrintRangesMax) return nullptr;
  return static_cast<const RangeDesc*>(PrintRangeSlot(CurrentFormatSet->printRanges, i));
}

// Margins may exceed the page by up to 100: a width of 8500 accepts left and right margins of 4300
// each, 8600 together, but not 8601. The sums are made in 32 bits because two 16-bit margins can
// overflow.
bool marginsFit(const PageSettings& p) {
  return int32_t(p.width) + 100 >= int32_t(p.left) + p.right && int32_t(p.height) + 100 >= int32_t(p.top) + p.bottom;
}

// The pages of the job: page rows x page columns, less those before the
// first page and after the last.
int32_t pageCountOf(const PrintPageState& ps) {
  const FormatSet* set = CurrentFormatSet;
  // Six row pages with a column count of 0 still make 6 pages, as the column count is taken as at
  // least 1. Without a format set the count is 0.
  int32_t count = int32_t(set ? set->rowPageCount : 0) * int32_t(set ? std::max<uint16_t>(+set->columnPageCount, 1) : 0);
  const int16_t start = ps.numbering.startNumber;
  const int16_t firstNumber = std::max<int16_t>(start, +ps.numbering.firstPage);
  // With 6 pages, start 1, first page 3 and last page 5, the count drops to 4 and is then limited
  // to 5 - 3 + 1 = 3. The result can be zero or negative, so callers test for less than 1.
  if (firstNumber != start) count -= firstNumber - start;
  count = std::min<int32_t>(count, int32_t(ps.numbering.lastPage) - firstNumber + 1);
  return count;
}

// The state of one run. Its flags record how far the job got, and the teardown in RunPrintJob
// undoes only the steps they mark.
struct Job {
  int16_t mode;
  uint16_t options;
  int target;
  int fit = 0;
  // The print-range list entries a graphic's range stands in for.
  bool entriesReplaced = false;
  void* firstEntry = nullptr;
  void* secondEntry = nullptr;
  bool recorder = false;
  bool saved = false;
  bool blocks = false;
  HDC dc = 0;
  bool deviceInstalled = false;
  bool docStarted = false;
  char fileName[kPathTextMax + 1] = "";
  // Set once the DC for the file exists. Together with outputComplete it decides whether the
  // teardown deletes the file.
  bool fileOutput = false;
  bool outputComplete = false;
  bool previewStarted = false;
  // Steps only store the number here; it is shown once, after the teardown. Zero shows nothing.
  uint16_t message = 0;
  uint16_t topic = 0;
  // How often the job itself repeats the page sequence, which is 1 when the printer makes the
  // copies.
  int copies = 1;
};

// The pointers are cleared after the delete, so calling it again does no harm. The second line
// state may be null.
void blocksFree() {
  PrintPageState& ps = PageState();
  for (LineStateBlock*& b : ps.lineStates) {
    delete b;
    b = nullptr;
  }
  delete[] ps.headerBuffer;
  ps.headerBuffer = nullptr;
}

// The second line state is asked for only when the page has title columns; a picture does without
// it.
bool blocksAlloc(bool twoLineStates) {
  PrintPageState& ps = PageState();
  if (g_inject == JobStep::WorkBlocks) return false;
  ps.lineStates[0] = new (std::nothrow) LineStateBlock{};
  if (twoLineStates) ps.lineStates[1] = new (std::nothrow) LineStateBlock{};
  ps.headerBuffer = new (std::nothrow) char[kHeaderBufferSize]{};
  return ps.lineStates[0] && (!twoLineStates || ps.lineStates[1]) && ps.headerBuffer;
}

// The print-to-file name: asked for until it is usable, a new name or an
// existing one the user chose to replace. false: cancelled or unusable
// (message set).
bool fileNameAsk(Job& job) {
  for (;;) {
    char answer[kPathTextMax + 1] = "";
    // Leaves without a message, so RunPrintJob answers no output instead of failure.
    if (!g_seams->promptFileName(answer, sizeof answer)) return false;
    PathObj path{};
    if (PathSetParts(&path, answer, nullptr, "ENC") || !path.text[0]) {
      job.message = kMsgFileCannotOpen;
      return false;
    }
    WysStrCopy(job.fileName, path.text, sizeof job.fileName);
    // A new name is accepted at once; only an existing file goes through the menu and the test of
    // opening.
    if (!g_seams->fileExists(job.fileName)) return true;
    static const PanelMenuItem menu[] = {{nullptr, nullptr, nullptr, 1}, {nullptr, nullptr, nullptr, 2},
                                         {nullptr, nullptr, nullptr, 0}};
    // The items are filled in a copy, since their texts are looked up each time the menu is shown.
    PanelMenuItem items[3];
    std::memcpy(items, menu, sizeof items);
    items[0].name = TextById(kTextCancel) ? TextById(kTextCancel) : "";
    items[1].name = TextById(kTextReplace) ? TextById(kTextReplace) : "";
    const int choice = g_seams->menu(items);
    // Escape goes back to the name prompt, while the cancel item gives up the job without a
    // message. Only choice 2 goes on to replace the file.
    if (choice == kMenuEscape) continue;
    if (choice != 2) return false;
    if (!g_seams->fileTestOpen(job.fileName)) {
      job.message = kMsgFileCannotOpen;
      return false;
    }
    return true;
  }
}

// One page sequence from the start number: every strip, range, sheet and
// page. false when the printer reported an error or the job was cancelled.
bool pageSequence(Job& job) {
  // Called once per copy, or by the preview, so it sets the page status and counter again itself
  // and every copy has the same page numbers.
  PrintPageState& ps = PageState();
  const PrintSheetOps& sh = PrintSheet();
  g_pageStatus = 0;
  ps.pageCounter = int16_t(ps.numbering.startNumber - 1);
  // Objects without the automatic area end after the start page; otherwise the numbering's last
  // page is the limit.
  ps.lastOutputPage = (job.options & kJobObjects) && !(job.options & kJobAutoArea) ? ps.numbering.startNumber
                                                                                   : ps.numbering.lastPage;
  const bool printer = job.mode == kJobPrint || job.mode == kJobToFile;
  int more = 1;
  // Every sheet's ColumnStripFind adds to more, so another strip follows as long as one sheet
  // still has columns left, even if the others have run out.
  for (int strip = 0; more > 0; ++strip) {
    if (printer && g_seams->aborted()) return false;
    // -1 means that no page is open. Any other value comes from PageBegin or PageBodyPrint and is
    // handed on to the next body or to PageEnd.
    int16_t status = -1;
    more = 0;
    ps.offsetX = 0;
    if ((ps.job.centring & kPageCentreAcross) && job.target == kTargetRanges) {
      int widest = 0;
      if (StripWidestWidth(strip, &widest)) {
        job.message = kMsgNoMemory;
        return false;
      }
      // Half the space left beside the strip's widest part: 640 printable units and a scaled width
      // of 400 give an offset of 120.
      ps.offsetX = int16_t((ps.printableWidth - PrintScaleUnits(int16_t(widest))) >> 1);
    }
    bool stop = false;
    const int savedSheet = PrintWorkSheet();
    for (int i = 0; !stop && listRange(i); ++i) {
      const RangeDesc* r = listRange(i);
      ps.rangeIndex = i;
      // Holds the index of the range being walked; RunPrintJob puts kNoRangeFilter back when the
      // job ends.
      PageBreakFilter() = int16_t(i);
      ps.rangeFirstColumn = int(CellAddrColumn(r->start));
      const int r0 = int(CellAddrRow(r->start)), r1 = std::min<int>(int(CellAddrRow(r->end)), kRowCount - 1);
      for (int s = int(CellAddrSheet(r->start)); !stop && s <= int(CellAddrSheet(r->end)); ++s) {
        // Stops the loops and does not return, so that the working sheet is still put back and an
        // open page closed below.
        if (sh.select(s)) {
          job.message = kMsgNoMemory;
          stop = true;
          break;
        }
        PrintWorkSheetSet(s);
        if (PrintSheetSkipped(s)) continue;
        int first = 0, end = 0, width = 0;
        more |= ColumnStripFind(strip, &first, &end, &width);
        // A sheet that has no columns in this strip is passed over, but only after its answer has
        // gone into more.
        if (first >= end) continue;
        ps.zeroText = sh.zeroText(s);
        for (int row = r0; row <= r1;) {
          // The first row of a range is exempt and status lives on across ranges and sheets, so a
          // new range continues on the page that is still open.
          if (row != r0 && status != -1 && (RowBreakKindAt(ps.rangeFirstColumn, row) & 3)) {
            if (PageEnd(status, ps.offsetX) != -1) {
              stop = true;
              break;
            }
            status = -1;
          }
          if (status == -1) {
            status = PageBegin(-1, s, row, ps.offsetX);
            // Going past the last page or a page status of -4 ends the walk. No message is set, so
            // this counts as a normal end.
            if (ps.pageCounter > ps.lastOutputPage || g_pageStatus == -4) {
              stop = true;
              break;
            }
          }
          // Finds the rows up to the next break, to print them in one call. For rows 0 to 49 with
          // a break at 20, next stops at 20 and the body gets 0 to 19.
          int next = row + 1;
          while (next <= r1 && !(RowBreakKindAt(ps.rangeFirstColumn, next) & 3)) ++next;
          if (job.target == kTargetGraphic) {
            // The save and restore confine GraphicPlace's shifts and scales to this body; without
            // them they would add up from page to page.
            Ops().graphicsSave();
            GraphicPlace(job.fit, job.options, job.mode);
          }
          status = PageBodyPrint(first, row, end, next - 1, status, job.target, job.options);
          if (job.target == kTargetGraphic) Ops().graphicsRestore();
          row = next;
        }
      }
    }
    // The loops left the last sheet selected; both the working number and the selection go back
    // before the page is closed.
    PrintWorkSheetSet(savedSheet);
    sh.select(savedSheet);
    Ops().axisDefault(2);
    // A page never carries over into the next strip. An answer of 1 from PageEnd ends the sequence
    // as failed, and with it the remaining copies.
    if (status != -1 && PageEnd(status, ps.offsetX) == 1) return false;
    // Stopping at the page limit is a success and lets the next copy run; a stored message makes
    // it a failure.
    if (stop) return job.message == 0;
  }
  return true;
}

}  // namespace

// The table is kept by pointer, so it must outlive the jobs that use it. Null brings back the
// default one.
void PrintJobSeamsSet(const PrintJobSeams* seams) { g_seams = seams ? seams : &kDefaultSeams; }
void PrintJobFailInject(JobStep step) { g_inject = step; }
int16_t& PageStatus() { return g_pageStatus; }
uint8_t PrintStateByte() { return g_printState; }

// Sets the present settings aside and leaves defaults for a single page with no margins. Returns
// 1, changing nothing, if a part is absent or an earlier save has not been restored.
int PrintSettingsSave(int16_t mode) {
  FormatSet* set = CurrentFormatSet;
  PageSettings* page = CurrentPageSettings();
  PageNumbering* numbering = CurrentPageNumbering();
  if (!set || !page || !numbering || g_saved.valid) return 1;
  g_saved.storedRange = set->page.printRange;
  g_saved.firstEntry = set->printRanges ? PrintRangeSlot(set->printRanges, 0) : nullptr;
  g_saved.numbering = *numbering;
  g_saved.page = *page;
  g_saved.sheet = PrintWorkSheet();
  // The break lists are taken over here and handed back by PrintSettingsRestore, so the job's own
  // pagination works without them.
  PageBreakListsTake(&g_saved.rowBreaks, &g_saved.columnBreaks);
  g_saved.valid = true;
  PageSettingsDefault(page);
  // A picture has no real page: its size is set near the 16-bit limit, and centring is switched
  // off because it would shift the contents across that large area.
  if (mode == kJobPicture) {
    page->width = page->height = kPictureExtent;
    page->centring = uint8_t(page->centring & ~(kPageCentreAcross | kPageCentreDown));
  }
  numbering->firstPage = numbering->startNumber = numbering->copies = 1;
  numbering->lastPage = mode == kJobPicture ? 10 : 1;
  page->left = page->right = page->top = page->bottom = 0;
  return 0;
}

// Returns 1 when nothing was saved. Each part is put back only if its target still exists.
int PrintSettingsRestore() {
  if (!g_saved.valid) return 1;
  FormatSet* set = CurrentFormatSet;
  if (set) {
    set->page.printRange = g_saved.storedRange;
    // Slot 0 must be back before listRange(0) is asked below, since that answer decides whether
    // the pages are counted again.
    if (set->printRanges) PrintRangeSlotSet(set->printRanges, 0, g_saved.firstEntry);
  }
  if (PageNumbering* n = CurrentPageNumbering()) *n = g_saved.numbering;
  if (PageSettings* p = CurrentPageSettings()) *p = g_saved.page;
  PrintWorkSheetSet(g_saved.sheet);
  PrintSheet().select(g_saved.sheet);
  g_saved.valid = false;
  // With print ranges back the breaks are made again; else the saved ones
  // come back.
  if (listRange(0)) {
    PageBreakListsPut(g_saved.rowBreaks, g_saved.columnBreaks);
    PaginateAll();
  } else {
    PageBreakListsPut(g_saved.rowBreaks, g_saved.columnBreaks);
  }
  g_saved.rowBreaks = g_saved.columnBreaks = nullptr;
  return 0;
}

// Copies the working settings into the format set through the journal. Each part is compared
// first, so unchanged settings are not written.
void PageSettingsCommit() {
  FormatSet* set = CurrentFormatSet;
  PageSettings* page = CurrentPageSettings();
  PageNumbering* numbering = CurrentPageNumbering();
  if (!set || !page || !numbering) return;
  if (std::memcmp(&set->page, page, sizeof *page)) FmtSetBytesJournaled(&set->page, page, sizeof *page);
  if (std::memcmp(&set->numbering, numbering, sizeof *numbering))
    FmtSetBytesJournaled(&set->numbering, numbering, sizeof *numbering);
}

// The steps run in a do block that runs once and is left with break, so success and failure both
// reach the teardown below. The result counts as failed until a step sets another.
int RunPrintJob(int16_t mode, uint16_t options, int target, uint16_t saveNibble, int fit) {
  PrintWorkSheetSync();
  PrintPageState& ps = PageState();
  Job job{mode, options, target};
  job.fit = fit;
  GraphicPlaceReset();
  const uint8_t oldState = g_printState;
  g_printState |= kPrintStatePrinting;
  const int savedSheet = PrintWorkSheet();
  int result = kResultFailed;
  ps.mode = mode;
  ps.target = target;
  ps.options = options;
  ps.recordingMemory = mode == kJobPicture;
  ps.recordingPicture = mode == kJobPicture;
  auto finish = [&](int r) {
    result = r;
  };
  if (mode == kJobPreview) PreviewRangesResume();
  do {
    // Only the low four bits ask for the settings to be saved; other bits have no effect here.
    if (saveNibble & 0x0F) {
      if (g_inject == JobStep::SettingsSave || PrintSettingsSave(mode)) {
        job.message = kMsgNoMemory;
        finish(kResultFailed);
        break;
      }
      job.saved = true;
    }
    if (target == kTargetGraphic && CurrentFormatSet && CurrentFormatSet->printRanges) {
      FormatSet* set = CurrentFormatSet;
      job.entriesReplaced = true;
      job.firstEntry = PrintRangeSlot(set->printRanges, 0);
      job.secondEntry = PrintRangeSlot(set->printRanges, 1);
      // With the automatic area the stored print range is used as it is; otherwise the selected
      // object's range replaces it first. The 0 accepts an object of any kind.
      if (!(options & kJobAutoArea)) {
        PrintRangeSlotSet(set->printRanges, 1, nullptr);
        if (const int e = SelectedGraphicRange(0)) {
          job.message = uint16_t(e);
          finish(kResultFailed);
          break;
        }
      }
      // The stored print range on the working sheet is the only entry.
      const RangeBounds& b = set->page.printRange;
      PrintRangeSlotSet(set->printRanges, 0, nullptr);
      PrintRangeSlotSet(set->printRanges, 1, nullptr);
      // A start row of 0xFFFF marks an unset range. The list then stays empty, and the check
      // further down ends the job with nothing to print.
      if (b.startRow != 0xFFFF) {
        const unsigned sheet = unsigned(PrintWorkSheet());
        g_graphicRange = {kRangeDescType, kRdBuilt, MakeCellAddr(b.startColumn, sheet, std::min<unsigned>(b.startRow, kRowCount - 1)),
                          MakeCellAddr(b.endColumn, sheet, std::min<unsigned>(b.endRow, kRowCount - 1))};
        PrintRangeSlotSet(set->printRanges, 0, &g_graphicRange);
      }
    } else if (mode != kJobPicture || target != kTargetRanges) {
      if (const uint16_t e = g_inject == JobStep::ObjectExtents ? kMsgNoMemory : ObjectExtentsCollect(options)) {
        job.message = e;
        finish(kResultFailed);
        break;
      }
    }
    job.topic = kHelpPrintJob;
    if (!CurrentFormatSet || !listRange(0)) {
      job.message = kMsgNothingToPrint;
      finish(kResultNoOutput);
      break;
    }
    PageNumbering* numbering = CurrentPageNumbering();
    CurrentFormatSet->numbering.copies = numbering->copies;
    ps.job = *CurrentPageSettings();
    ps.numbering = *numbering;
    // A count of zero or less still prints once, and a preview shows one copy whatever the count.
    job.copies = mode == kJobPreview ? 1 : std::max<int16_t>(+ps.numbering.copies, 1);
    g_pageStatus = 0;
    if (!ps.recordingMemory) {
      if (g_inject == JobStep::Context) job.dc = 0;
      else job.dc = mode == kJobPreview ? g_seams->infoContext(&ps.job) : g_seams->dcCreate(&ps.job, nullptr);
      // When the printer repeats the pages itself, 3 copies need one pass; running three as well
      // would give 9.
      if (mode != kJobPreview && g_seams->makesCopies()) job.copies = 1;
      if (!job.dc) {
        if (mode == kJobPreview) job.message = kMsgNoPrinter;
        finish(kResultFailed);
        break;
      }
      PageSettings measured = ps.job;
      g_seams->pageMetrics(job.dc, &measured);
      // Settings the device changed go into the working copy, the job's copy and the format set,
      // so all three describe the page that is really used.
      if (std::memcmp(&measured, &ps.job, sizeof measured)) {
        *CurrentPageSettings() = measured;
        ps.job = measured;
        PageSettingsCommit();
      }
      // Here too a start row of 0xFFFF means not set, and then one line state is enough.
      const bool titleColumns = ps.job.titleColumns.startRow != 0xFFFF;
      if (!blocksAlloc(titleColumns)) {
        job.message = kMsgNoMemory;
        finish(kResultFailed);
        break;
      }
      job.blocks = true;
    } else {
      if (!blocksAlloc(false)) {
        job.message = kMsgNoMemory;
        finish(kResultFailed);
        break;
      }
      job.blocks = true;
    }
    // Checked after the device has been asked, because its page size or margins may differ from
    // the stored ones.
    if (!marginsFit(ps.job)) {
      job.message = kMsgMargins;
      finish(kResultNoOutput);
      break;
    }
    if (mode == kJobToFile) {
      g_seams->dcDelete(job.dc);
      // The first DC served for measuring only. It is cleared as well as deleted, so that a
      // cancelled prompt does not make the teardown close it again.
      job.dc = 0;
      if (!fileNameAsk(job)) {
        finish(job.message ? kResultFailed : kResultNoOutput);
        break;
      }
      job.dc = g_seams->dcCreate(&ps.job, job.fileName);
      if (!job.dc) {
        finish(kResultFailed);
        break;
      }
      // Set only now: after a cancelled prompt or a failed DC the teardown must not delete an
      // existing file of that name.
      job.fileOutput = true;
    }
    // Pending recalculation is finished before the pages are laid out.
    RecalcNow(0);
    if (target == kTargetGraphic) ps.job.compression = kCompressionNone;
    PaginateAll();
    ps.pageCounter = int16_t(ps.numbering.startNumber - 1);
    ps.firstOutputPage = std::max<int16_t>(+ps.numbering.startNumber, +ps.numbering.firstPage);
    ps.printScale = ScaleRound(5120, kDefaultCharWidth, kDefaultCharHeight);
    const PrintableSize size = PrintableSizeOf(ps.job);
    ps.printableWidth = size.width;
    ps.printableHeight = size.height;
    ps.frameWidth = (ps.job.options & kPageFrame) ? PrintScaleUnits(5) : 0;
    // An empty page interval, such as pages 5 to 3, or one beyond the last page ends the job
    // before a document is started.
    if (ps.numbering.lastPage < ps.numbering.firstPage || ps.numbering.lastPage < ps.numbering.startNumber ||
        pageCountOf(ps) < 1) {
      finish(mode == kJobPreview ? kResultNoOutput : kResultFailed);
      break;
    }
    if (mode == kJobPrint || mode == kJobToFile) {
      if (g_seams->deviceInstall(job.dc)) {
        job.message = kMsgNoMemory;
        finish(kResultFailed);
        break;
      }
      job.deviceInstalled = true;
      PrintNewPageFlagSet(1);
      // A refused start of the document produced nothing: the job failed,
      // whatever a printed job would answer.
      if (g_inject == JobStep::StartDoc || !g_seams->abortOpen(job.dc) || g_seams->startDoc(job.dc) <= 0) {
        job.message = kMsgStartRefused;
        finish(kResultFailed);
        break;
      }
      // From here the teardown ends the document, unless the output pass has already done so and
      // cleared the flag.
      job.docStarted = true;
      PsJobBegin(job.dc);
      PrintPageFrameSet(job.dc, &ps.job, ps.printableWidth, ps.printableHeight);
    } else if (mode == kJobPicture) {
      // The recording's device: no transformation, clipped to the picture's
      // size at the screen's resolution, page units scaled to screen pixels.
      const DeviceState& d = Device();
      // A resolution or zoom that is not known falls back to 96 dots per inch and 100 percent.
      const int16_t dpiX = d.screenDpiX > 0 ? d.screenDpiX : 96, dpiY = d.screenDpiY > 0 ? d.screenDpiY : 96;
      const int zoom = FontSetupGet()->zoom > 0 ? FontSetupGet()->zoom : 100;
      Ops().graphicsReset(0);
      // A width of 32766 gives 3276 after the division, and at 96 dots per inch a clip of 314
      // pixels.
      Ops().rectMap(0, 0, ScaleRound(int16_t(ps.job.width / 10), dpiX, 1000),
                    ScaleRound(int16_t(ps.job.height / 10), dpiY, 1000), 0);
      // At 96 dots per inch and a zoom of 150 the scale across is 144 to 80. The limit keeps a
      // high zoom within 16 bits.
      Ops().scale(int16_t(std::min(dpiX * zoom / 100, 32767)), int16_t(std::min(dpiY * zoom / 100, 32767)), 80, 72);
      if (g_seams->recorderSelect()) {
        finish(kResultNoOutput);
        break;
      }
      job.recorder = true;
    } else if (mode == kJobPreview) {
      if (!PreviewWindowAvailable()) {
        job.message = kMsgNoPreviewWindow;
        finish(0);
        break;
      }
      // Set before the start is tried, so PreviewJobFinish also runs after a start that failed.
      job.previewStarted = true;
      if (const int m = PreviewJobStart(job.dc, int16_t(std::min<int32_t>(pageCountOf(ps), 9999)))) {
        job.message = uint16_t(m);
        finish(kResultFailed);
        break;
      }
      // The preview drives the page sequence through these callbacks and skips the output pass
      // below. They receive the address of the local job, which is valid only until this routine
      // returns.
      PreviewJobOutput([](void* j) { return pageSequence(*static_cast<Job*>(j)); },
                       [](void* j) {
                         fontsDefine();
                         PageState().backgroundColour = backgroundColourOf(static_cast<Job*>(j)->dc, false);
                         Ops().setBackground(PageState().backgroundColour);
                       },
                       &job);
      finish(kResultNoOutput);
      break;
    }
    // The drawn objects laid out again for the page, and the automatic print
    // area grown over them: pages counted again.
    if (mode != kJobPicture) DrawObjectsRelayout();
    // A graphic keeps its own range and a picture collected no extents, so neither is grown. For
    // the others, a null answer means the first pagination still holds.
    if (target != kTargetGraphic && mode != kJobPicture && PrintAreaAutoExtend(options)) {
      PaginateAll();
      // The page total has changed, so the earlier check is repeated, and a printer's page frame
      // is set again after it.
      if (pageCountOf(ps) < 1) {
        finish(mode == kJobPreview ? kResultNoOutput : kResultFailed);
        break;
      }
      if (job.dc && (mode == kJobPrint || mode == kJobToFile))
        PrintPageFrameSet(job.dc, &ps.job, ps.printableWidth, ps.printableHeight);
    }
    // The output pass.
    Ops().pageBegin(job.fileName, reinterpret_cast<const uint8_t*>(&ps.job), ps.printableWidth, ps.printableHeight);
    fontsDefine();
    ps.backgroundColour = backgroundColourOf(job.dc, mode == kJobPrint || mode == kJobToFile);
    ps.postScript = job.dc && PrinterLanguageGet(job.dc) == kLanguagePostScript;
    Ops().setBackground(ps.backgroundColour);
    bool ok = true;
    // A sequence that fails or is cancelled also drops the copies still to come.
    for (int copy = 0; ok && copy < job.copies; ++copy) ok = pageSequence(job);
    if (mode == kJobPrint || mode == kJobToFile) {
      Ops().documentEnd();
      g_seams->endDoc(job.dc);
      // The document has been ended here; clearing the flag keeps the teardown from ending it a
      // second time.
      job.docStarted = false;
      // The result does not depend on this. It decides whether the file is kept, so a job
      // cancelled in its last page still loses its file.
      job.outputComplete = ok && !g_seams->aborted();
      finish(mode == kJobPrint ? kResultPrinted : kResultToFile);
    } else if (mode == kJobPreview) {
      Ops().documentEnd();
      finish(kResultNoOutput);
    } else {
      Ops().lineUnit();
      finish(0);
    }
  } while (false);

  // Teardown, on every way out.
  if (job.recorder) g_seams->recorderRemove();
  // The document ends while the printer is still the output device; the device is removed next,
  // and the DC goes last because both steps work with it.
  if (job.docStarted) g_seams->endDoc(job.dc);
  if (job.deviceInstalled) g_seams->deviceRemove();
  if (job.dc) {
    if (mode == kJobPrint || mode == kJobToFile) g_seams->close(job.dc);
    else if (mode != kJobPreview) g_seams->dcDelete(job.dc);
  }
  // A file is written whole or not at all.
  if (job.fileOutput && !job.outputComplete) g_seams->fileDiscard(job.fileName);
  if (job.previewStarted) PreviewJobFinish();
  if (mode != kJobPicture) DrawObjectsRelayout();
  // The user's own area returns before PrintSettingsRestore may paginate from the list.
  PrintAreaAutoRestore();
  ObjectExtentsRelease();
  // PrintSettingsRestore puts back slot 0 only, so slot 1 depends on this step.
  if (job.entriesReplaced && CurrentFormatSet && CurrentFormatSet->printRanges) {
    PrintRangeSlotSet(CurrentFormatSet->printRanges, 0, job.firstEntry);
    PrintRangeSlotSet(CurrentFormatSet->printRanges, 1, job.secondEntry);
  }
  if (job.saved) PrintSettingsRestore();
  if (mode == kJobPreview) PreviewRangesEnd();
  if (job.blocks) blocksFree();
  // Comes after PrintSettingsRestore, which selects the sheet it saved itself, so the sheet
  // current at the call has the last word.
  PrintWorkSheetSet(savedSheet);
  PrintSheet().select(savedSheet);
  g_printState = oldState;
  PrintNewPageFlagSet(0);
  PageBreakFilter() = kNoRangeFilter;
  g_inject = JobStep::Count;
  // Shown last, when the display, settings and sheet are back in place. Only three of the messages
  // carry the help topic; the others pass 0 and appear without help.
  if (job.message) {
    const bool withHelp = job.message == kMsgNoPrinter || job.message == kMsgMargins || job.message == kMsgStartRefused;
    g_seams->message(job.message, withHelp ? job.topic : 0);
  }
  return result;
}

// Goes through OutputDispatch and not straight to RunPrintJob; apart from the mode, every argument
// is zero.
int PrintCommandGo(int16_t mode) {
  OutputArgs args{};
  args.mode = mode;
  return OutputDispatch(kOutputPrint, &args);
}
