// The formatting module's menu commands: page breaks, row heights and
// column widths, the zoom, grid lines and page-break display, the format
// import and export, and the layout libraries.
#include "fmtmenu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "allfile.h"
#include "attrstore.h"
#include "dispprint.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "displayer.h"
#include "drawobj.h"
#include "error.h"
#include "fmtedit.h"
#include "fmtfont.h"
#include "fmtmenutable.h"
#include "fmtrange.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "fmtutil.h"
#include "linksvc.h"
#include "openfile.h"
#include "panelmenu.h"
#include "panelprint.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "sidefile.h"
#include "view.h"
#include "wkssave.h"

namespace {

using fmtmenu::MenuDef;

constexpr uint16_t kTextRowsPrompt = 3678, kTextHeightPrompt = 3679, kTextExportPrompt = 3682,
                   kTextImportPrompt = 3683, kTextZoomPrompt = 3684;
constexpr uint16_t kMsgSealed = 9361;
constexpr uint16_t kHelpFormatFiles = 7990;
// Bit 14 of the row's word; the height itself is in the low byte, and bit 15 marks a height set by
// the user.
constexpr uint16_t kRowBreak = 0x4000;
constexpr int kHeightLeast = 1, kHeightMost = 255;
constexpr int kZoomLeast = 25, kZoomMost = 400;
constexpr uint16_t kZoomProperty = 620, kGridProperty = 1161, kBreaksProperty = 1162;
constexpr int kNameMax = kSideFileNameMax;
const char* const kSidePattern = "FM?";

void showMessage(uint16_t message) {
  SetError(int16_t(message));
  ReportError();
}

// Gives an empty string for an unknown text, so the prompts never get a null pointer.
const char* text(uint16_t n) {
  const char* t = FormatTextById(n);
  return t ? t : "";
}

// The sheets a page-break command works on: those of the selection, or the
// whole file's in group mode.
void commandSheets(int* first, int* last) {
  // Gives an ordered span within the working sheet's file, whatever the selection holds.
  const int sheet = WorkSheetNumber();
  const int16_t file = FileBySheet(sheet);
  CellAddr start = 0, end = 0;
  SelectionPackedGet(&start, &end);
  // Without a selected range the cell pointer's sheet is the selection's.
  constexpr CellAddr kNoRange = 0xFFFFFFFFu;
  if (start == kNoRange || end == kNoRange) start = end = MakeCellAddr(0, unsigned(sheet), 0);
  *first = int(CellAddrSheet(start));
  *last = int(CellAddrSheet(end));
  if (*first > *last) std::swap(*first, *last);
  // A selection that reaches into another file also falls back to all sheets of the working file.
  if (FileGetGroupFlag(file) || FileBySheet(*first) != file || FileBySheet(*last) != file) {
    *first = FileFirstSheet(file);
    *last = FileLastSheet(file);
  }
  // Outside group mode the working sheet must belong to the span: with sheets 2 to 4 selected and
  // the cell pointer on 6, the command works on 6 alone.
  if (FileGetGroupFlag(file) == 0 && (sheet < *first || sheet > *last)) *first = *last = sheet;
}

// A page-break command may go on: the sheet has its display record and
// its file is not sealed.
bool breaksAllowed() {
  // Shows the reason itself, so a caller that gets false just leaves.
  const int sheet = WorkSheetNumber();
  if (sheet < 0 || !SheetDisplayRecord(sheet)) {
    showMessage(kMsgNoDisplayRecord);
    return false;
  }
  if (SheetFileLockState(sheet)) {
    showMessage(kMsgSealed);
    return false;
  }
  return true;
}

// The break bit of the row's height word on one sheet; taking a break away
// fits the row again where it follows its texts.
int rowBreakSet(int sheet, unsigned row, bool on) {
  // A sheet that can't be selected is passed over with 0, so that breaksCommand goes on to the
  // next. A result of -1 means a failure already shown, and a positive one is a message number
  // still to be shown.
  if (WorkSheetSelect(sheet) != 0) return 0;
  if (RowSetAttrBits(uint16_t(row), on ? kRowBreak : 0, on ? 0 : kRowBreak) != 0) return -1;
  if (on) return 0;
  RangeDesc d{};
  MakeRangeDesc(&d, MakeCellAddr(0, unsigned(sheet), row), MakeCellAddr(kFmtColumnLast, unsigned(sheet), row));
  return RangeFitRowHeightsEx(&d, 0, 1);
}

void columnBreakSet(int sheet, unsigned column, bool on) {
  SheetDisplayBlock* b = SheetDisplayBlockOf(sheet);
  if (!b) return;
  // The bit is changed in a copy and the whole array written back through the journal; setting it
  // in place would leave undo without the old bits. A bit that already has the wanted value makes
  // no entry.
  uint8_t bits[kDisplayFormatBytes];
  std::memcpy(bits, b->format, sizeof bits);
  BitSet(int(column), on ? 1 : 0, bits);
  FmtSetBytesJournaled(b->format, bits, sizeof bits);
}

enum class Breaks { kRow, kColumn, kDelete };
// The three break commands share this route: check, find the sheets, change each one, then repaint
// and paginate. The breaks go at the cell pointer's row and column, on every sheet of the span.
// Once past the check it returns 0, even after an error.
int breaksCommand(Breaks what) {
  if (!breaksAllowed()) return kFmtMenuLeave;
  const CellAddr at = CellPointerAddress();
  const unsigned row = CellAddrRow(at), column = CellAddrColumn(at);
  int first = 0, last = 0;
  commandSheets(&first, &last);
  int e = 0;
  const int working = WorkSheetNumber();
  // Stops at the first sheet that fails; sheets already done keep their change.
  for (int s = first; s <= last && e == 0; ++s) {
    switch (what) {
      case Breaks::kRow: e = rowBreakSet(s, row, true); break;
      case Breaks::kColumn: columnBreakSet(s, column, true); break;
      // Takes away the row's break and the column's break together; the column is handled even if
      // the row failed.
      case Breaks::kDelete:
        e = rowBreakSet(s, row, false);
        columnBreakSet(s, column, false);
        break;
    }
  }
  // rowBreakSet selects each sheet it works on, so the working sheet has to be selected again
  // before the repaint.
  WorkSheetSelect(working);
  // RowSetAttrBits showed its own failure.
  if (e > 0) showMessage(uint16_t(e));
  DisplayRefreshRequest();
  PaginateAll();
  return 0;
}

// For options of one byte; ZoomSet calls DisplayOptionSet itself because its value has two.
int displayOption(uint16_t property, uint8_t value) { return DisplayOptionSet(&value, 0, property); }

// The name a side-file command asks for; false when it was cancelled.
bool askName(uint16_t prompt, char* name) {
  // name must have room for kNameMax characters.
  if (!PromptText(text(prompt), name, kNameMax, kSidePattern)) return false;
  SideFileNameFix(name);
  return true;
}

int workingFileLocked() { return SheetFileLockState(WorkSheetNumber()); }

}  // namespace

// Works in place and keeps the length: "plan.fm?" becomes "PLAN.FM3". The cast to uint8_t is
// needed because toupper is not defined for negative char values.
void SideFileNameFix(char* name) {
  if (!name) return;
  for (char* p = name; *p; ++p) *p = *p == '?' ? '3' : char(std::toupper(uint8_t(*p)));
}

int RowBreakInsert(uint32_t) { return breaksCommand(Breaks::kRow); }
int ColumnBreakInsert(uint32_t) { return breaksCommand(Breaks::kColumn); }
int PageBreaksDelete(uint32_t) { return breaksCommand(Breaks::kDelete); }

// Mode 1 asks for a height and sets it; any other mode has the heights of the chosen rows worked
// out by RangeRowHeightsRefresh. Cancelling the range prompt goes back to the menu with nothing
// changed.
int RowHeightCommand(uint32_t mode) {
  RangeBounds b{};
  b.startRow = b.endRow = 0xFFFF;
  b.startColumn = b.endColumn = b.startSheet = b.endSheet = 0xFF;
  if (PromptRange(0, 0, text(kTextRowsPrompt), &b) != 0) return kFmtMenuAgain;
  RangeDesc range{};
  RangeBoundsToDesc(&range, &b);
  int e = 0;
  if (mode == 1) {
    // The first row of the range supplies the proposed height. Only the low byte counts, and the
    // clamp raises a 0 to 1, the least the prompt allows.
    const uint16_t now = RowHeightGet(b.startSheet, b.startRow);
    const uint32_t answer =
        PanelWidthPrompt(text(kTextHeightPrompt), int16_t(std::clamp<int>(now & 0xFF, kHeightLeast, kHeightMost)),
                         kHeightLeast, kHeightMost);
    // The low word of the answer is the outcome and the high word the number entered. 0xFFFF
    // returns to the menu, 1 ends without setting a height, and otherwise the number is used: 20
    // is stored as 0x8014.
    if ((answer & 0xFFFF) == 0xFFFF) return kFmtMenuAgain;
    if ((answer & 0xFFFF) == 1) {
      PaginateAll();
      return 0;
    }
    // A height the user sets is kept as set (bit 15).
    e = RangeRowHeightSet(&range, uint16_t(0x8000 | ((answer >> 16) & 0xFF)));
  } else {
    e = RangeRowHeightsRefresh(&range);
  }
  if (e) PaneRepaintRequest(uint16_t(e));
  DisplayRefreshRequest();
  PaginateAll();
  return 0;
}

// Bit 1 is always set and bit 0 tells the modes apart: mode 1 requests 2, mode 2 requests 3.
int ColumnWidthCommand(uint32_t mode) {
  const int r = ValuePromptRequest(uint16_t((mode > 1 ? 1 : 0) | 2));
  PaginateAll();
  return r;
}

// Any value but 0 turns the option on, so the 2 in the break display menu is stored as 1.
int GridLinesSet(uint32_t on) { return displayOption(kGridProperty, on ? 1 : 0); }
int PageBreakDisplaySet(uint32_t value) { return displayOption(kBreaksProperty, value ? 1 : 0); }

// Values 1 to 3 are codes, which can't clash with percentages as those start at 25. 3 asks the
// user for a number; a preset such as 87 is the percentage itself.
int ZoomSet(uint32_t n) {
  if (n == 1 || n == 2) return 0;
  uint16_t percent = uint16_t(n);
  if (n == 3) {
    // Starts at 100, so the prompt has a sensible proposal if no value is delivered.
    int16_t now = 100;
    DisplayOptionGet(&now, uint32_t(kZoomProperty) << 16, 0);
    const uint32_t answer =
        PanelWidthPrompt(text(kTextZoomPrompt), int16_t(std::clamp<int>(now, kZoomLeast, kZoomMost)), kZoomLeast,
                         kZoomMost);
    if ((answer & 0xFFFF) == 0xFFFF) return kFmtMenuAgain;
    percent = uint16_t(answer >> 16);
  }
  // A percentage outside 25 to 400 is ignored and reported as 0, with the display untouched.
  if (percent < kZoomLeast || percent > kZoomMost) return 0;
  const int r = DisplayOptionSet(&percent, 0, kZoomProperty);
  // The new zoom is stored first, then the font cache, drawn objects, screen and links are brought
  // in line with it.
  FontCacheReset();
  DrawObjectsRelayout();
  DisplayRefreshRequest();
  LinksRangeChanged(kLinkChangeAll, 0);
  return r;
}

int FormatExportTo(const char* name) {
  const int sheet = WorkSheetNumber();
  if (!name || sheet < 0) return kMsgSideFileWrite;
  // The save takes its file from g_wksSave.fileId, which is lent to the working sheet's file for
  // this one call and put back whatever the result.
  const int16_t kept = g_wksSave.fileId;
  g_wksSave.fileId = FileBySheet(sheet);
  const int r = FormatSideFileSave(name);
  g_wksSave.fileId = kept;
  WorkSheetSelect(sheet);
  if (r > 0) showMessage(uint16_t(r));
  // A negative result is returned as 0 and shows nothing; a positive one has been shown by now and
  // is passed on.
  return r < 0 ? 0 : r;
}

int FormatImportFrom(const char* name, int mask) {
  const int sheet = WorkSheetNumber();
  if (!name || sheet < 0) return kMsgSideDamaged;
  const int16_t file = FileBySheet(sheet);
  // Limits the import to the sheets of the working file. The span is global to the import, so it
  // must be reset to -1, -1 after success and failure alike; don't return between the two calls.
  FmtImportSpanSet(FileFirstSheet(file), FileLastSheet(file));
  const int r = FmtFileImport(name, mask);
  FmtImportSpanSet(-1, -1);
  WorkSheetSelect(sheet);
  if (r) {
    // A side file that could not be read is shown as damaged: nothing was
    // to be written.
    const uint16_t shown = r == kMsgSideTooManySheets ? kMsgSideMoreSheets : kMsgSideDamaged;
    ShowErrorWithHelp(shown, nullptr, 0, kHelpFormatFiles);
    return shown;
  }
  // Reached only after a good import: cached fonts may belong to the replaced formats, so they are
  // dropped before the repaint is requested.
  FontCacheReset();
  DisplayChangedMark();
  DisplayRefreshRequest();
  return 0;
}

// Keeps asking for a name until one can be written or the user gives up. The lock is tested first,
// so no name is asked for in vain.
int FormatExportCommand(uint32_t) {
  if (workingFileLocked()) {
    showMessage(kMsgFormatFileLocked);
    return kFmtMenuLeave;
  }
  char name[kNameMax];
  for (;;) {
    if (!askName(kTextExportPrompt, name)) return kFmtMenuAgain;
    const int replace = FileReplaceConfirm(name);
    if (replace == kFmtMenuLeave) return kFmtMenuLeave;
    // Only 0 allows the write; kFmtMenuLeave ends the command and any other answer asks for
    // another name.
    if (replace != 0) continue;
    // Pending display changes are worked in before the formats are saved.
    DisplayRebuildIfDirty();
    if (FormatFileProbe(name, 0) == 1) {
      showMessage(kMsgFormatWorksheetBusy);
      continue;
    }
    // The result can be dropped because FormatExportTo shows its own errors.
    FormatExportTo(name);
    return 0;
  }
}

int FormatImportCommand(uint32_t mask) {
  if (workingFileLocked()) {
    showMessage(kMsgFormatFileLocked);
    return kFmtMenuLeave;
  }
  if (SheetDefaultProtection(WorkSheetNumber())) {
    showMessage(kMsgFormatSheetProtected);
    return kFmtMenuLeave;
  }
  char name[kNameMax];
  if (!askName(kTextImportPrompt, name)) return kFmtMenuAgain;
  // The cast brings the menu's uint32_t(-1) back to -1, while a single group's value passes
  // unchanged.
  FormatImportFrom(name, int(int32_t(mask)));
  return 0;
}

int SpecialMenuDispatch(uint32_t item) {
  static const MenuDef kColumn[] = {{520, ColumnWidthCommand, 1}, {522, ColumnWidthCommand, 2}};
  static const MenuDef kRow[] = {{525, RowHeightCommand, 1}, {527, RowHeightCommand, 2}};
  static const MenuDef kPage[] = {
      {530, RowBreakInsert, 0}, {532, ColumnBreakInsert, 0}, {534, PageBreaksDelete, 0}, {536, nullptr, 0}};
  // The lambdas give the submenus the signature MenuDef asks for, so that one table can open
  // another.
  static const MenuDef kWorksheet[] = {{513, [](uint32_t) { return fmtmenu::Run(kColumn); }, 0},
                                       {515, [](uint32_t) { return fmtmenu::Run(kRow); }, 0},
                                       {517, [](uint32_t) { return fmtmenu::Run(kPage); }, 0}};
  static const MenuDef kZoom[] = {{2070, ZoomSet, 2}, {2072, ZoomSet, 1}};
  // The last entry carries the code 3, which makes ZoomSet ask for a percentage.
  static const MenuDef kZoomPresets[] = {{2075, ZoomSet, 63},  {2077, ZoomSet, 87},  {2079, ZoomSet, 100},
                                         {2081, ZoomSet, 125}, {2083, ZoomSet, 150}, {2085, ZoomSet, 3}};
  static const MenuDef kBreakDisplay[] = {{2126, PageBreakDisplaySet, 2}, {2128, PageBreakDisplaySet, 0}};
  static const MenuDef kImport[] = {{2570, FormatImportCommand, uint32_t(-1)},
                                    {2572, FormatImportCommand, uint32_t(kSideGroupStyles)},
                                    {2574, FormatImportCommand, uint32_t(kSideGroupFonts)},
                                    {2576, FormatImportCommand, uint32_t(kSideGroupNamedObjects)}};
  // Items 2 to 7 open a table, while 8 to 10 run a command directly, the last two with the same
  // argument as the first entry of their menus. Other numbers return to the menu.
  switch (item) {
    case 2: return fmtmenu::Run(kWorksheet);
    case 3: return fmtmenu::Run(kZoom);
    case 4: return fmtmenu::Run(kZoomPresets);
    case 6: return fmtmenu::Run(kBreakDisplay);
    case 7: return fmtmenu::Run(kImport);
    case 8: return FormatExportCommand(0);
    case 9: return ColumnWidthCommand(1);
    case 10: return RowHeightCommand(1);
    default: return kFmtMenuAgain;
  }
}
