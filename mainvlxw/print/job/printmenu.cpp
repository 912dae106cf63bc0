// The print settings sheet and the print menu. Every setter loads the
// working copy first and commits only an accepted change, so a cancelled
// prompt leaves the stored settings as they were and each change can be
// undone through the format journal.
#include "printmenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "celladdr.h"
#include "celltext.h"
#include "classicpanel.h"
#include "dispsvc.h"
#include "displayer.h"
#include "dispprint.h"
#include "viewkeys.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "layoutlib.h"
#include "panelprint.h"
#include "preview.h"
#include "printer.h"
#include "printjob.h"
#include "redisplay.h"
#include "sheetdisp.h"
#include "drawobj.h"
#include "shell.h"
#include "view.h"
#include "viewstate.h"

namespace {

// Formatting texts of the sheet.
constexpr uint16_t kTextBy = 3627, kTextInches = 3628, kTextMillimetres = 3629;
constexpr uint16_t kTextNoCompression = 3150, kTextFitted = 3154;
// The paper names follow from here in steps of two, in the order of the sizes in PaperSizeName;
// kPaperMenu uses the same ids.
constexpr uint16_t kTextPaperFirst = 3090;
// These are the item names of kGridMenu, kFrameMenu, kBit3Menu, kOrientationMenu and kChoiceMenu,
// so the sheet words a setting as its menu does. Change an id in both places.
constexpr uint16_t kTextGridOff = 2898, kTextGridOn = 2900, kTextFrameOff = 2893, kTextFrameOn = 2895,
                   kTextBit3Off = 2903, kTextBit3On = 2905, kTextPortrait = 2913, kTextLandscape = 2915,
                   kTextChoice0 = 2908, kTextChoice1 = 2910;
constexpr uint16_t kHelpMain = 7962, kHelpOptions = 7963, kHelpPages = 7964;
// Longest header or footer the prompt takes, without the terminating zero; HeaderFooterEdit's
// buffer is one character larger.
constexpr int kHeaderFooterLimit = 241;
// Positions in PrintSheetTable, here and in the two lines below. The menus pass the same positions
// as plain numbers, so a row inserted into the table shifts all of them.
constexpr int kEntryCompressionPercent = 8, kEntryHeaderText = 10, kEntryFooterText = 11;
constexpr int kEntryWidth = 5, kEntryHeight = 4, kEntryCopies = 24;
constexpr int kEntryLeft = 13, kEntryRight = 14, kEntryTop = 15, kEntryBottom = 16;
constexpr uint16_t kRangeOptionPrint = 0xFFFF, kRangeOptionTitles = 0xFF00;
constexpr uint8_t kDisplayShowsBreaks = 0x02;

// Follows the toggle, not the redraw hook: the hook is also taken off for a prompt, a library run
// or on leaving the print menu, and this flag keeps its value through those.
uint8_t g_sheetShownFlag = 0; // the user has the sheet shown
// Points to the byte that allows one drawing of the sheet. It is null until the first markPanel,
// and PrintSettingsSheetDraw zeroes the byte, so each further drawing needs a new mark.
uint8_t* g_mark = nullptr;
char g_cartridges[2][kCartridgeNameMax + 1] = {"", ""};

PageSettings* work() { return CurrentPageSettings(); }
PageNumbering* numbering() { return CurrentPageNumbering(); }

// Gives an empty string for an unknown id, so the result can go to the panel writers without a
// null test.
const char* text(uint16_t n) {
  const char* t = FormatTextById(n);
  return t ? t : "";
}

void markPanel() { g_mark = ScratchByteMark(); }
// Whether the display layer's panel redraw hook is the sheet's drawer, and
// setting it (false: the default painter).
bool sheetHook() { return PanelRedrawHookDrawer() == PrintSettingsSheetDraw; }
void sheetHookSet(bool on) { PanelRedrawHookSet(on ? PrintSettingsSheetDraw : nullptr); }

// The working fields the entries name.
void* fPrintRange() { return work() ? &work()->printRange : nullptr; }
// The table stores these functions rather than addresses, because the working copy is looked up on
// each call and may be absent; the answer is then null, which callers must test before copying.
void* fPaper() { return work() ? &work()->paperNumber : nullptr; }
void* fHeight() { return work() ? &work()->height : nullptr; }
void* fWidth() { return work() ? &work()->width : nullptr; }
void* fTitleColumns() { return work() ? &work()->titleColumns : nullptr; }
void* fTitleRows() { return work() ? &work()->titleRows : nullptr; }
void* fCompression() { return work() ? &work()->compression : nullptr; }
void* fLeft() { return work() ? &work()->left : nullptr; }
void* fRight() { return work() ? &work()->right : nullptr; }
void* fTop() { return work() ? &work()->top : nullptr; }
void* fBottom() { return work() ? &work()->bottom : nullptr; }
void* fFirst() { return numbering() ? &numbering()->firstPage : nullptr; }
void* fLast() { return numbering() ? &numbering()->lastPage : nullptr; }
void* fCopies() { return numbering() ? &numbering()->copies : nullptr; }
void* fStart() { return numbering() ? &numbering()->startNumber : nullptr; }

// Reads the first two bytes of the field as a signed number, so it suits the int16_t fields and
// not the ranges. A missing getter or working copy reads as 0.
int16_t valueOf(const PrintSheetEntry& e) {
  void* v = e.value ? e.value() : nullptr;
  int16_t out = 0;
  if (v) std::memcpy(&out, v, sizeof out);
  return out;
}

// The panel's %^ conversion calls this. It takes one argument from the cursor, the measure, which
// is why every format using %^ passes the routine and then the number. With the right flag the
// cursor first steps back by the text's length: from column 20, a text of 5 characters starts at
// 15.
void measureWrite(int, int, uint16_t flags, PanelArgCursor* args, const char**) {
  char buffer[24];
  MeasureToText(int16_t(args->take().value), buffer, sizeof buffer, false);
  if (flags & kPanelFlagRight) {
    int line = 0, column = 0;
    PanelCursorGet(&line, &column);
    PanelCursorMove(line, column - TextCharCount(buffer));
  }
  PanelTextWrite(buffer);
}
const PanelRoutine MeasurePanelWrite = measureWrite;

// Draws entries 13 to 16 together around a small page box, each label and value at its own place
// on the panel. It reads the working copy without a test, relying on PrintSettingsSheetDraw having
// returned already when there is none.
void marginsBlock() {
  const int unit = MeasureUnitGet();
  PanelPrintf("%a(%*.2$)", {unit, kTextInches, kTextMillimetres});
  PanelBox(53, 8, 11, 4, kPanelBoxGraphic, 2);
  const PageSettings* p = work();
  PanelPrintf("%58.6@%-s %2a%^%a", {int(PrintSheetTable[kEntryTop].label), MeasurePanelWrite, int(p->top)});
  PanelPrintf("%58.13@%-s %2a%^%a", {int(PrintSheetTable[kEntryBottom].label), MeasurePanelWrite, int(p->bottom)});
  PanelPrintf("%51.9@%-s%2a%51.10@%-^%a", {int(PrintSheetTable[kEntryLeft].label), MeasurePanelWrite, int(p->left)});
  PanelPrintf("%66.9@%s%2a%66.10@%^%a", {int(PrintSheetTable[kEntryRight].label), MeasurePanelWrite, int(p->right)});
}

// Writes one value after its label, chosen by the entry's kind. The working copy must exist, as
// its options are read before the kind is looked at; the drawing loop checks that once for all
// entries.
void valueWrite(int index, const PrintSheetEntry& e) {
  const PageSettings* p = work();
  const uint8_t options = p->options;
  switch (e.kind) {
    case kEntryText:
      PanelPrintf("%25~fs", {e.value ? static_cast<const char*>(e.value()) : ""});
      break;
    case kEntryNumber: PanelPrintf("%d", {int(valueOf(e))}); break;
    case kEntryRange: {
      RangeBounds b{};
      if (e.value) std::memcpy(&b, e.value(), sizeof b);
      PanelPrintf("%1.1r", {static_cast<const void*>(&b)});
      const FormatSet* set = CurrentFormatSet;
      // The working copy holds just one print range, the first. The dots tell the user that the
      // format set's list has a second slot filled, which the sheet does not spell out.
      if (index == 1 && set && set->printRanges && PrintRangeSlot(set->printRanges, 0) && PrintRangeSlot(set->printRanges, 1)) PanelTextWrite("; ...");
      break;
    }
    case kEntryPaper: PanelTextWrite(PaperSizeName()); break;
    case kEntrySize: {
      int w = p->width, h = p->height;
      // With the landscape bit set the two measures change places, as in PaperSizeName, so size
      // and name agree: a page stored 11000 wide and 8500 high is shown as 8500 by 11000.
      if (options & kPageLandscape) std::swap(w, h);
      PanelPrintf("%^ %s %^ %*.2$", {MeasurePanelWrite, w, kTextBy, MeasurePanelWrite, h, int(MeasureUnitGet()),
                                     kTextInches, kTextMillimetres});
      break;
    }
    case kEntryMeasure: PanelPrintf("%^", {MeasurePanelWrite, int(valueOf(e))}); break;
    case kEntrySettingsText1: PanelPrintf("%25~fs", {SettingsTextGet(1)}); break;
    case kEntrySettingsText0: PanelPrintf("%25~fs", {SettingsTextGet(0)}); break;
    case kEntryCartridges: PanelPrintf("%fs  %fs", {g_cartridges[0], g_cartridges[1]}); break;
    case kEntryBit3: PanelTextWrite(text((options & kPageFurther) ? kTextBit3On : kTextBit3Off)); break;
    case kEntryGrid: PanelTextWrite(text((options & kPageGrid) ? kTextGridOn : kTextGridOff)); break;
    case kEntryFrame: PanelTextWrite(text((options & kPageFrame) ? kTextFrameOn : kTextFrameOff)); break;
    case kEntryCompression:
      // The fitting bits are tested before the percentage, because a fitting mode may leave any
      // percentage in the field, kCompressionNone included. The percentage then appears in
      // brackets after the fitted text.
      if (options & kPageCompressionMask) PanelPrintf("%fs (%d %%)", {text(kTextFitted), int(p->compression)});
      else if (p->compression == kCompressionNone) PanelTextWrite(text(kTextNoCompression));
      else PanelPrintf("%d %%", {int(p->compression)});
      break;
    case kEntryOrientation:
      PanelTextWrite(text((options & kPageLandscape) ? kTextLandscape : kTextPortrait));
      break;
    case kEntryChoice: {
      // A choice other than 0 or 1 leaves the value blank.
      const PageNumbering* n = numbering();
      if (n && n->pageChoice == 0) PanelTextWrite(text(kTextChoice0));
      else if (n && n->pageChoice == 1) PanelTextWrite(text(kTextChoice1));
      break;
    }
    case kEntryHeader:
      if (CurrentFormatSet) PanelPrintf("%25~fs", {static_cast<const char*>(CurrentFormatSet->header)});
      break;
    case kEntryFooter:
      if (CurrentFormatSet) PanelPrintf("%25~fs", {static_cast<const char*>(CurrentFormatSet->footer)});
      break;
    default: break;
  }
}

// ------------------------------------------------------------ menus
struct MenuDef {
  // Text ids instead of pointers keep the menu tables constant; menuRun looks the texts up each
  // time a menu opens.
  uint16_t name, description;
  int (*routine)(uint32_t);
  uint32_t argument;
};

// A menu built from its definition with the names of the formatting texts;
// the end item carries the key handler and the help topic.
template <size_t N>
int menuRun(const MenuDef (&def)[N], uint16_t help) {
  // The items point into numbers for texts that are missing, so both arrays must live until
  // PanelMenuRun returns. The extra item is the end marker.
  PanelMenuItem items[N + 1];
  char numbers[N][8];
  for (size_t i = 0; i < N; ++i) {
    const char* name = FormatTextById(def[i].name);
    if (!name || !name[0]) {
      // A missing or empty name is replaced by its id, for example "2913", so the item can still
      // be seen and chosen. An id has at most five digits and fits the eight bytes.
      snprintf(numbers[i], sizeof numbers[i], "%u", unsigned(def[i].name));
      name = numbers[i];
    }
    items[i] = PanelMenuItem{name, FormatTextById(def[i].description), def[i].routine, def[i].argument};
  }
  items[N] = PanelMenuItem{nullptr, nullptr, [](uint32_t key) { return PrintMenuKeyHandler(key); }, help};
  return PanelMenuRun(items);
}

// A submenu: Escape goes back to the menu that opened it.
template <size_t N>
int submenu(const MenuDef (&def)[N], uint16_t help = 0) {
  // Other answers pass through unchanged to the menu above, so an item deep in the tree can still
  // close the menus over it.
  const int r = menuRun(def, help);
  return r == kMenuEscape ? kMenuAgain : r;
}

// Menu arguments are unsigned, so a negative mode travels as its 32-bit pattern and is turned back
// here: the main menu's uint32_t(-1) arrives as mode -1.
int goPrint(uint32_t mode) { return PrintCommandGo(int16_t(int32_t(mode))); }
// The sign survives the same way: uint32_t(-16) becomes -16, which PrintOptionBitSet reads as
// "clear bit 16".
int optionBits(uint32_t v) { return PrintOptionBitSet(int(int32_t(v))); }
int clearFlags(uint32_t v) { return PrintSettingsClear(uint16_t(v)); }
int entryEdit(uint32_t e) { return SettingsEntryEdit(int(e)); }
int rangeEdit(uint32_t e) { return PrintRangeEntryEdit(int(e)); }
int headerEdit(uint32_t e) { return HeaderFooterEdit(int(e)); }
int compression(uint32_t c) { return CompressionChoose(int(c)); }
int choiceSet(uint32_t v) { return PageChoiceSet(int(v)); }
// The low byte is the operation and the rest selects the library: 0x102 gives operation 2 on the
// named library, 0x001 operation 1 on the default one.
int libraryRun(uint32_t v) { return SettingsLibraryRun(int(v & 0xFF), int(v >> 8)); }
int toggle(uint32_t) { return SettingsSheetToggle(); }
int cartridges(uint32_t) { return CartridgesClear(); }
int valueRequest(uint32_t) {
  ValuePromptRequest(1);
  markPanel();
  return kMenuAgain;
}
int paperChosen(uint32_t) { return kMenuClose; }
// Code 7 asks for the width and then the height, and its answer tells the paper menu whether both
// were accepted.
int customSize(uint32_t) { return PrintSheetRequest(7, 0); }

// A negative argument clears the bit and a positive one sets it: portrait passes -16, landscape
// 16. The further, grid and frame menus below work the same way with 8, 2 and 4.
const MenuDef kOrientationMenu[] = {{2913, 2914, optionBits, uint32_t(-16)}, {2915, 2916, optionBits, 16}};
const MenuDef kChoiceMenu[] = {{2908, 2137, choiceSet, 0}, {2910, 2137, choiceSet, 1}};
const MenuDef kFiveChoiceMenu[] = {
    {2863, 2137, nullptr, 0}, {2865, 2137, nullptr, 1}, {2867, 2137, nullptr, 2}, {2869, 2137, nullptr, 3},
    {2871, 2137, nullptr, 4}};
const MenuDef kBit3Menu[] = {{2903, 2137, optionBits, uint32_t(-8)}, {2905, 2137, optionBits, 8}};
const MenuDef kGridMenu[] = {{2898, 2899, optionBits, uint32_t(-2)}, {2900, 2901, optionBits, 2}};
const MenuDef kFrameMenu[] = {{2893, 2894, optionBits, uint32_t(-4)}, {2895, 2896, optionBits, 4}};
const MenuDef kPaperMenu[] = {
    {3090, 2137, paperChosen, 0}, {3092, 2137, paperChosen, 1}, {3094, 2137, paperChosen, 2},
    {3096, 2137, paperChosen, 3}, {3098, 2137, paperChosen, 4}, {3100, 2137, paperChosen, 5},
    {3102, 2137, paperChosen, 6}, {3104, 2137, customSize, 0}};
// The arguments are table positions, 13 left to 16 bottom, in the order of the kEntryLeft group.
const MenuDef kMarginsMenu[] = {{3107, 3108, entryEdit, 13}, {3109, 3110, entryEdit, 14}, {3111, 3112, entryEdit, 15},
                                {3113, 3114, entryEdit, 16}, {3115, 3116, nullptr, uint32_t(-2)}};
// Clear flags add up: 96 is 32 + 64, so the last item does the work of the two before it in a
// single PrintSettingsClear.
const MenuDef kHeaderClearMenu[] = {{3127, 3128, clearFlags, 32}, {3129, 3130, clearFlags, 64}, {3131, 3132, clearFlags, 96}};
const MenuDef kTitlesClearMenu[] = {{3143, 3144, clearFlags, 4}, {3145, 3146, clearFlags, 8}, {3147, 3148, clearFlags, 28}};
// The arguments are the cases of CompressionChoose's switch.
const MenuDef kCompressionMenu[] = {{3150, 3151, compression, 0}, {3152, 3153, compression, 1},
                                    {3154, 3155, compression, 2}, {3156, 3157, compression, 3},
                                    {3158, 3159, compression, 4}};
const MenuDef kDefaultLibraryMenu[] = {{3161, 3162, libraryRun, 0x000}, {3163, 3164, libraryRun, 0x001}};
const MenuDef kNamedLibraryMenu[] = {{3166, 3167, libraryRun, 0x100}, {3168, 3169, libraryRun, 0x101},
                                     {3170, 3171, libraryRun, 0x102}};
// 257 is entry 1 in the low byte plus 256, a bit above the byte that PrintRangeEntryEdit takes as
// the entry.
const MenuDef kRangeMenu[] = {{2841, 2842, rangeEdit, 257}, {2843, 2844, clearFlags, 2}};

// Declared ahead because the menus below name it as their routine while its body needs those
// menus.
int sub(uint32_t which);
enum SubMenu : uint32_t {
  kSubRange, kSubOptions, kSubPages, kSubLayout, kSubOrientation, kSubChoice, kSubFiveChoice, kSubBit3, kSubGrid,
  kSubFrame, kSubPaper, kSubMargins, kSubHeader, kSubHeaderClear, kSubTitles, kSubTitlesClear, kSubCompression,
  kSubDefaultLibrary, kSubNamedLibrary
};

const MenuDef kOptionsMenu[] = {
    {2846, 2847, cartridges, 0},          {2848, 2849, valueRequest, 0},    {2850, 2137, nullptr, 0},
    {2852, 2137, nullptr, 1},             {2854, 2855, sub, kSubOrientation}, {2856, 2857, sub, kSubChoice},
    {2858, 2859, sub, kSubFiveChoice},    {2860, 2861, nullptr, uint32_t(-2)}};
// The entry numbers are table positions: 22 first page, 23 last page, 29 start number. They are
// not in sequence, because the start number's row was placed near the table's end.
const MenuDef kPagesMenu[] = {
    {2874, 2875, entryEdit, 22}, {2876, 2877, entryEdit, 23},      {2878, 2879, entryEdit, 29},
    {2880, 2137, entryEdit, uint32_t(kEntryCopies)},               {2882, 2883, sub, kSubBit3},
    {2884, 2885, sub, kSubGrid}, {2886, 2887, sub, kSubFrame},     {2888, 2889, clearFlags, 129},
    {2890, 2891, nullptr, uint32_t(-2)}};
const MenuDef kHeaderMenu[] = {{3118, 3119, headerEdit, 10}, {3120, 3121, headerEdit, 11},
                               {3122, 3123, sub, kSubHeaderClear}, {3124, 3125, nullptr, uint32_t(-2)}};
// Position 7 is the title rows and 6 the title columns, so the arguments run against the table's
// order.
const MenuDef kTitlesMenu[] = {{3134, 3135, rangeEdit, 7}, {3136, 3137, rangeEdit, 6},
                               {3138, 3139, sub, kSubTitlesClear}, {3140, 3141, nullptr, uint32_t(-2)}};
const MenuDef kLayoutMenu[] = {
    {3073, 3074, sub, kSubPaper},          {3075, 3076, sub, kSubMargins},     {3077, 3078, sub, kSubHeader},
    {3079, 3080, sub, kSubTitles},         {3081, 3082, sub, kSubCompression}, {3083, 3084, sub, kSubDefaultLibrary},
    {3085, 3086, sub, kSubNamedLibrary},   {3087, 3088, nullptr, uint32_t(-2)}};
const MenuDef kMainMenu[] = {
    {2817, 2818, goPrint, 0},           {2819, 2820, goPrint, 1},      {2821, 2822, sub, kSubRange},
    {2823, 2824, sub, kSubOptions},     {2825, 2826, sub, kSubPages},  {2827, 2828, sub, kSubLayout},
    {2829, 2830, goPrint, uint32_t(-1)}, {2831, 2832, toggle, 0},      {2833, 2834, nullptr, uint32_t(-3)}};

int sub(uint32_t which) {
  switch (which) {
    case kSubRange: return submenu(kRangeMenu);
    case kSubOptions: return submenu(kOptionsMenu, kHelpOptions);
    case kSubPages: return submenu(kPagesMenu, kHelpPages);
    case kSubLayout: return submenu(kLayoutMenu);
    case kSubOrientation: return submenu(kOrientationMenu);
    case kSubChoice: return submenu(kChoiceMenu);
    case kSubFiveChoice: {
      // A choice changes nothing: every one goes back to the menu.
      submenu(kFiveChoiceMenu);
      return kMenuAgain;
    }
    case kSubBit3: return submenu(kBit3Menu);
    case kSubGrid: return submenu(kGridMenu);
    case kSubFrame: return submenu(kFrameMenu);
    case kSubPaper: return submenu(kPaperMenu);
    case kSubMargins: return submenu(kMarginsMenu);
    case kSubHeader: return submenu(kHeaderMenu);
    case kSubHeaderClear: return submenu(kHeaderClearMenu);
    case kSubTitles: return submenu(kTitlesMenu);
    case kSubTitlesClear: return submenu(kTitlesClearMenu);
    case kSubCompression: return submenu(kCompressionMenu);
    case kSubDefaultLibrary: return submenu(kDefaultLibraryMenu);
    case kSubNamedLibrary: return submenu(kNamedLibraryMenu);
    default: return kMenuAgain;
  }
}

// A start row of 0xFFFF is the mark of an empty range. A range filled with zeros is therefore not
// empty; it starts at the first cell.
bool rangeEmpty(const RangeBounds& b) { return b.startRow == 0xFFFF; }

// Makes the slot table on first use. It is zeroed before it is linked in, so unused slots read as
// null, and both the block and the pointer to it go through the journal. Null means no memory, and
// the set then still has no table.
void** printRangeTable(FormatSet* set) {
  if (!set->printRanges) {
    void* table = FmtAllocJournaled(uint16_t(sizeof(void*) * kPrintRangeSlots));
    if (!table) return nullptr;
    std::memset(table, 0, sizeof(void*) * kPrintRangeSlots);
    FmtSetPtrJournaled(reinterpret_cast<void**>(&set->printRanges), table);
  }
  return set->printRanges;
}

// The range becomes the only print range (journaled); when its block cannot
// be had the list stays empty.
void printRangeOnly(FormatSet* set, CellAddr start, CellAddr end) {
  // The old ranges go first, whatever happens next; an existing table is kept and its first slot
  // refilled below.
  if (set->printRanges) FmtSlotsRelease(set->printRanges);
  void** table = printRangeTable(set);
  if (!table) return;
  auto* d = static_cast<RangeDesc*>(FmtAllocJournaled(uint16_t(sizeof(RangeDesc))));
  if (!d) return;
  d->type = kRangeDescType;
  d->flags = 0;
  d->start = start;
  d->end = end;
  // The descriptor is linked in last, when all its fields are set, so the list never shows a
  // half-filled range.
  FmtSetPtrJournaled(&table[0], d);
}

// The used area of the cell pointer's sheet, from A1 to the corner of its
// last cells; false when the sheet holds nothing.
bool usedArea(CellAddr* start, CellAddr* end) {
  const unsigned sheet = CellAddrSheet(CellPointerAddress());
  const CellAddr corner = CellHomeEndCorner(MakeCellAddr(0, sheet, 0), 0, 0);
  // A negative last column or row means that the sheet has no used cells. The caller's start and
  // end are left untouched in that case.
  if (g_usedLastColumn < 0 || g_usedLastRow < 0) return false;
  *start = MakeCellAddr(0, sheet, 0);
  *end = corner;
  return true;
}

}  // namespace

// Gives the preview something to show when no print range is stored: the selection if there is
// one, otherwise the sheet's used area. The range is committed, so it remains the print range
// after the preview. With an existing range, or an empty sheet and no selection, the settings stay
// as they are and the command simply goes on.
int PrintPreviewCommand() {
  FormatDefaultsCopy();
  FormatSet* set = CurrentFormatSet;
  if (set != nullptr && work() != nullptr && !(set->printRanges && PrintRangeSlot(set->printRanges, 0))) {
    CellAddr start = 0, end = 0;
    bool found = false;
    if (!rangeEmpty(SelectionBoundsGet())) {
      SelectionPackedGet(&start, &end);
      found = true;
    } else {
      found = usedArea(&start, &end);
    }
    if (found) {
      printRangeOnly(set, start, end);
      // Taken from the slot rather than from start and end, so the working copy matches the list
      // even when printRangeOnly could not get its block.
      RangeBoundsFromRange(&work()->printRange, set->printRanges ? PrintRangeSlot(set->printRanges, 0) : nullptr);
      PageSettingsCommit();
    }
  }
  return PrintCommandGo(kJobPreview);
}

// Each row holds prompt id, label id, column, line, dots, kind, getter, minimum and maximum. A
// row's position is its identity for the menus and the kEntry constants, so new rows belong at the
// end. Height and width (4 and 5) have no label: they are prompted for one by one but drawn
// together by the size row. The limits count for number prompts; the first page, for example,
// takes 1 to 9999.
const PrintSheetEntry PrintSheetTable[kPrintSheetEntries] = {
    {0, 3633, 1, 2, 0, kEntryHeading, nullptr, 0, 0},
    {3634, 3635, 1, 0, 18, kEntryRange, fPrintRange, 0, 0},
    {0, 3636, 3, 3, 13, kEntryPaper, fPaper, 0, 0},
    {0, 3637, 3, 4, 13, kEntrySize, nullptr, 0, 0},
    {3638, 0, 0, 0, 0, kEntryMeasure, fHeight, 1417, 32000},
    {3639, 0, 0, 0, 0, kEntryMeasure, fWidth, 1417, 32000},
    {3640, 3641, 3, 9, 13, kEntryRange, fTitleColumns, 0, 0},
    {3642, 3643, 3, 8, 13, kEntryRange, fTitleRows, 0, 0},
    {3644, 3645, 3, 10, 13, kEntryCompression, fCompression, 15, 1000},
    {0, 3646, 3, 16, 13, kEntryOrientation, nullptr, 0, 0},
    {3647, 3648, 5, 6, 11, kEntryHeader, nullptr, 0, 0},
    {3649, 3650, 5, 7, 11, kEntryFooter, nullptr, 0, 0},
    {0, 3651, 47, 0, 0, kEntryMargins, nullptr, 0, 0},
    {3652, 3653, 0, 0, 0, kEntryMeasure, fLeft, 0, 32000},
    {3654, 3655, 0, 0, 0, kEntryMeasure, fRight, 0, 32000},
    {3656, 3657, 0, 0, 0, kEntryMeasure, fTop, 0, 32000},
    {3658, 3659, 0, 0, 0, kEntryMeasure, fBottom, 0, 32000},
    {0, 3660, 1, 12, 0, kEntryHeading, nullptr, 0, 0},
    {0, 3661, 3, 13, 13, kEntrySettingsText0, nullptr, 0, 0},
    {0, 3662, 3, 14, 13, kEntrySettingsText1, nullptr, 0, 0},
    {0, 3663, 3, 15, 13, kEntryCartridges, nullptr, 0, 0},
    {0, 3664, 51, 11, 0, kEntryHeading, nullptr, 0, 0},
    {3665, 3666, 53, 12, 14, kEntryNumber, fFirst, 1, 9999},
    {3667, 3668, 53, 13, 14, kEntryNumber, fLast, 0, 9999},
    {3669, 3670, 53, 15, 14, kEntryNumber, fCopies, 1, 99},
    {0, 3671, 53, 16, 14, kEntryBit3, nullptr, 0, 0},
    {0, 3672, 53, 17, 14, kEntryGrid, nullptr, 0, 0},
    {0, 3673, 53, 18, 14, kEntryFrame, nullptr, 0, 0},
    {0, 3674, 3, 18, 13, kEntryBlank, nullptr, 0, 0},
    {3675, 3676, 53, 14, 14, kEntryNumber, fStart, 0, 9999},
    {0, 3677, 3, 17, 13, kEntryChoice, nullptr, 0, 0},
    {0, 3687, 3, 5, 0, kEntryHeading, nullptr, 0, 0},
};

// A number other than 0 or 1 reads as an empty name, and CartridgeNameSet ignores it.
const char* CartridgeName(int n) { return n == 0 || n == 1 ? g_cartridges[n] : ""; }
void CartridgeNameSet(int n, const char* name) {
  if (n == 0 || n == 1) WysStrCopy(g_cartridges[n], name ? name : "", sizeof g_cartridges[n]);
}

// Asks the hook and not g_sheetShownFlag, so a sheet put away for a prompt counts as not shown.
int PrintSettingsSheetShown() { return sheetHook() ? 1 : 0; }

void PrintSettingsSheetDraw() {
  // Without a fresh mark nothing is drawn, so repeated calls from the redraw hook cost little. A
  // drawing turned down for the other reasons leaves the mark standing, and a later call can still
  // use it.
  if (!RedisplayAllowed() || !g_mark || !*g_mark || PointingDialogGet() || PreviewActiveTest()) return;
  *g_mark = 0;
  DisplayRebuildIfDirty();
  PanelBox(1, 4, PanelWidth() - 2, 19, kPanelBoxGraphic, 2);
  PageMetricsRefresh();
  FormatDefaultsCopy();
  if (!work()) return;
  // A kind of zero would end the table early; otherwise the loop runs over all entries.
  for (int i = 0; i < kPrintSheetEntries && PrintSheetTable[i].kind; ++i) {
    const PrintSheetEntry& e = PrintSheetTable[i];
    // Height and width have no label and are skipped here, as the size entry shows them.
    if (!e.label) continue;
    PanelPrintf("%*.*@%*_s%2a ", {int(e.column) + 1, int(e.line) + 4, int(e.dots), int(e.label)});
    if (e.kind == kEntryMargins) {
      marginsBlock();
      PanelAttributeSet(0);
      // Skips the four margins that marginsBlock has just drawn: from 12 this gives 16, and the
      // loop's own step goes on to 17. The four must stay directly behind the margins entry.
      i += 4;
      continue;
    }
    valueWrite(i, e);
    PanelAttributeSet(0);
  }
}

// Only prepares the window. The caller also has to set the hook and mark the panel before the
// sheet can appear; SettingsSheetHide likewise leaves the hook to its caller.
int SettingsSheetShow() {
  ClassicWindowResize(0, 24);
  PanelClearFrom(3, 21);
  return 0;
}

int SettingsSheetHide() {
  ClassicWindowResize(1, 0);
  return 0;
}

// The hook decides the direction. To show, the order matters: the window is made ready, the hook
// set, the panel marked and then drawn, since an unmarked panel would not be drawn. Answering
// kMenuAgain keeps the menu open under the changed sheet.
int SettingsSheetToggle() {
  if (sheetHook()) {
    SettingsSheetHide();
    g_sheetShownFlag = 0;
    sheetHookSet(false);
    ViewRedrawMark();
  } else {
    SettingsSheetShow();
    g_sheetShownFlag = 1;
    // Without a format set the hook stays off, so the next toggle shows the sheet again instead of
    // hiding it.
    if (CurrentFormatSet) sheetHookSet(true);
    markPanel();
    PrintSettingsSheetDraw();
  }
  return kMenuAgain;
}

// The common end of the setters. The mark must precede the drawing, or the sheet would keep the
// old value. The fixed answer kMenuClose lets a setter return this call directly to say that its
// change was accepted.
int SettingsSheetRefresh() {
  DisplayChangedMark();
  markPanel();
  DisplayRefreshRequest();
  if (sheetHook()) PrintSettingsSheetDraw();
  return kMenuClose;
}

int PrintMenuKeyHandler(uint32_t key) {
  if (PanelKeyCode(key) == kPanelKeyToggle) return SettingsSheetToggle();
  BeepAlways();
  return kMenuAgain;
}

// A positive value sets its bits and a negative one clears those of its magnitude: with options
// 0x1A, -16 gives 0x1A & ~0x10 = 0x0A. Zero changes no bit but still commits and refreshes.
int PrintOptionBitSet(int v) {
  FormatDefaultsCopy();
  if (PageSettings* p = work()) {
    if (v > 0) p->options = uint8_t(p->options | v);
    else if (v < 0) p->options = uint8_t(p->options & ~(-v));
    PageSettingsCommit();
  }
  return SettingsSheetRefresh();
}

// The flags can be combined, and one commit at the end covers every change to the working copy.
// Header and footer are not part of that copy: their texts are written straight to the format set
// through the journal.
int PrintSettingsClear(uint16_t flags) {
  FormatDefaultsCopy();
  PageSettings* p = work();
  PageNumbering* n = numbering();
  if (p && n && (flags & kClearOptions)) {
    p->options = uint8_t(p->options & ~(kPageGrid | kPageFrame | kPageFurther));
    n->firstPage = 1;
    n->lastPage = 9999;
    n->startNumber = 1;
    n->copies = 1;
  }
  if (FormatSet* set = CurrentFormatSet) {
    if (flags & kClearRange) {
      // The print range lives in two places, the working copy and the set's slots, and both have
      // to be emptied, or the sheet and the stored list would disagree.
      RangeRecClear(&p->printRange);
      if (set->printRanges) FmtSlotsRelease(set->printRanges);
    }
    if (flags & kClearTitleRows) RangeRecClear(&p->titleRows);
    if (flags & kClearTitleColumns) RangeRecClear(&p->titleColumns);
    if (flags & kClearHeader) FmtSetTextJournaled(set->header, sizeof set->header, "");
    if (flags & kClearFooter) FmtSetTextJournaled(set->footer, sizeof set->footer, "");
    PageSettingsCommit();
  }
  SettingsSheetRefresh();
  return (flags & kClearStay) ? kMenuAgain : kMenuClose;
}

// Asks for one number and stores it. kMenuAgain means nothing was stored (an unknown entry, no
// field or a cancelled prompt) and kMenuClose that the value was committed; code 7 of
// PrintSheetCommand depends on this difference.
int SettingsEntryPrompt(int entry) {
  if (entry < 0 || entry >= kPrintSheetEntries) return kMenuAgain;
  FormatDefaultsCopy();
  const PrintSheetEntry& e = PrintSheetTable[entry];
  void* field = e.value ? e.value() : nullptr;
  if (!field) return kMenuAgain;
  int16_t v = 0;
  // The prompt works on a local number, so a cancelled prompt cannot leave a half-typed value in
  // the working copy.
  std::memcpy(&v, field, sizeof v);
  const int r = PanelNumberPrompt(text(uint16_t(e.prompt)), &v, e.minimum, e.maximum, e.kind == kEntryMeasure);
  if (r < 0) return kMenuAgain;
  std::memcpy(field, &v, sizeof v);
  // A typed percentage replaces any fitting mode.
  if (entry == kEntryCompressionPercent && r == 0)
    work()->options = uint8_t(work()->options & ~kPageCompressionMask);
  PageSettingsCommit();
  return SettingsSheetRefresh();
}

// Drops the prompt's outcome, so the menu stays open for the next entry whether the number was
// accepted or not.
int SettingsEntryEdit(int entry) {
  SettingsEntryPrompt(entry);
  return kMenuAgain;
}

// Edits a copy of the text and writes it back only when the prompt is accepted. The texts belong
// to the format set, so the journaled write is enough and no page settings commit follows.
int HeaderFooterEdit(int entry) {
  FormatSet* set = CurrentFormatSet;
  if (!set || (entry != kEntryHeaderText && entry != kEntryFooterText)) return kMenuAgain;
  char* target = entry == kEntryHeaderText ? set->header : set->footer;
  char buffer[kHeaderFooterLimit + 1];
  WysStrCopy(buffer, target, sizeof buffer);
  if (PromptChoice(1, kHeaderFooterLimit, text(uint16_t(PrintSheetTable[entry].prompt)), buffer, sizeof buffer)) {
    FmtSetTextJournaled(target, kPageTextSize, buffer);
    ViewRedrawMark();
    SettingsSheetRefresh();
  }
  return kMenuAgain;
}

// The low byte of e is the table entry, 1 for the print range or 6 and 7 for the titles; the bits
// above it choose the answer after success. A cancelled prompt answers kMenuAgain in either case.
int PrintRangeEntryEdit(int e) {
  int answer = (e & kRangeEntryLeaving) ? kMenuClose : kMenuAgain;
  const int entry = e & 0xFF;
  const uint16_t option = entry == 1 ? kRangeOptionPrint : kRangeOptionTitles;
  const bool sheetWasShown = sheetHook();
  // The sheet is put away while a range is asked for. Every return from here on has to call back()
  // first, or a sheet that was shown would stay hidden.
  if (sheetWasShown) {
    SettingsSheetHide();
    sheetHookSet(false);
    markPanel();
  }
  auto back = [&] {
    if (sheetWasShown) {
      SettingsSheetShow();
      sheetHookSet(true);
    }
  };
  FormatDefaultsCopy();
  FormatSet* set = CurrentFormatSet;
  if (!set || !work()) {
    BeepAlways();
    back();
    return kMenuClose;
  }
  const char* prompt = text(uint16_t(PrintSheetTable[entry].prompt));
  if (entry == 1) {
    const RangeBounds selected = SelectionBoundsGet();
    // A selection made beforehand is taken as the print range without asking. The list prompt
    // appears when nothing is selected or a pointing dialog is open.
    if (PointingDialogGet() || rangeEmpty(selected)) {
      void** list = RangeListPrompt(option, prompt, set->printRanges);
      if (!list) {
        back();
        return kMenuAgain;
      }
      RangeListKeep(list);
    } else {
      CellAddr start = 0, end = 0;
      SelectionPackedGet(&start, &end);
      printRangeOnly(set, start, end);
    }
    // Copies the first slot into the working copy, which the sheet displays, so this must come
    // after the list has changed.
    RangeBoundsFromRange(&work()->printRange, set->printRanges ? PrintRangeSlot(set->printRanges, 0) : nullptr);
  } else if (entry == 6 || entry == 7) {
    RangeBounds* field = static_cast<RangeBounds*>(PrintSheetTable[entry].value());
    RangeBounds b;
    std::memcpy(&b, field, sizeof b);
    // The prompt changes the local copy, so on -1 the field keeps its range; the commit below then
    // stores the same titles again.
    if (PromptRange(option, 0, prompt, &b) == -1) answer = kMenuAgain;
    else std::memcpy(field, &b, sizeof b);
  }
  // Comes before the refresh because SettingsSheetRefresh draws the sheet only with its hook in
  // place.
  back();
  PageSettingsCommit();
  SettingsSheetRefresh();
  return answer;
}

int CompressionChoose(int c) {
  FormatDefaultsCopy();
  PageSettings* p = work();
  if (!p) return kMenuClose;
  // Clearing the fitting bits first makes the modes exclude each other; the cases below set at
  // most one of them.
  p->options = uint8_t(p->options & ~kPageCompressionMask);
  switch (c) {
    case 0: p->compression = kCompressionNone; break;
    // Returns without a commit here. SettingsEntryPrompt loads the working copy anew and drops the
    // fitting bits itself once a number is accepted, so cancelling keeps the stored fitting mode.
    case 1: return SettingsEntryPrompt(kEntryCompressionPercent);
    // Unlike the two fits below, this one leaves the percentage field as it was.
    case 2: p->options = uint8_t(p->options | kPageFitAll); break;
    case 3:
      p->options = uint8_t(p->options | kPageFitWidth);
      p->compression = kCompressionNone;
      break;
    case 4:
      p->options = uint8_t(p->options | kPageFitHeight);
      p->compression = kCompressionNone;
      break;
    default: break;
  }
  PageSettingsCommit();
  return SettingsSheetRefresh();
}

int PageChoiceSet(int v) {
  FormatDefaultsCopy();
  if (PageNumbering* n = numbering()) {
    n->pageChoice = uint8_t(v);
    PageSettingsCommit();
  }
  return SettingsSheetRefresh();
}

int CartridgesClear() {
  // An answer of -2 keeps the cartridge names; any other clears both.
  if (ValuePromptRequest(0) != -2) {
    CartridgeNameSet(0, "");
    CartridgeNameSet(1, "");
  }
  markPanel();
  return kMenuAgain;
}

// Runs with the sheet's hook off and puts back the state found on entry, so the library's own
// panels are not drawn over. Operation 0 goes to the font library directly, 1 and 2 as a
// three-word request; any other does nothing but refresh.
int SettingsLibraryRun(int operation, int named) {
  const bool hook = sheetHook();
  if (named == 1) SettingsSheetHide();
  sheetHookSet(false);
  RedisplayHooksDefault();
  if (operation == 0) {
    FontSetLibrary(named, 0);
  } else if (operation == 1 || operation == 2) {
    const uint16_t request[3] = {0, uint16_t(named), uint16_t(operation)};
    OutputRequestDispatch(3, request);
  }
  sheetHookSet(hook);
  // The named library hid the sheet unconditionally, so the user's flag decides whether it comes
  // back.
  if (named == 1 && g_sheetShownFlag) SettingsSheetShow();
  return SettingsSheetRefresh();
}

// Finds the name by exact size, turned upright first when landscape is set. The first match wins,
// so 8500 by 11000 gives the first name although the third pair is equal. For 8268 by 11693 the
// index is 1 and the text 3092. A size not in the list has an empty name.
const char* PaperSizeName() {
  static const int16_t kPairs[7][2] = {{8500, 11000}, {8268, 11693}, {8500, 11000}, {14000, 11000},
                                       {8500, 12000}, {8500, 14000}, {6929, 9843}};
  const PageSettings* p = work();
  if (!p) return "";
  int16_t w = p->width, h = p->height;
  if (p->options & kPageLandscape) std::swap(w, h);
  for (int i = 0; i < 7; ++i) {
    if (kPairs[i][0] != w || kPairs[i][1] != h) continue;
    const char* name = FormatTextById(uint16_t(kTextPaperFirst + 2 * i));
    if (!name) return "";
    // Drops the first two characters of the menu text, stopping at its end if it is shorter.
    for (int k = 0; k < 2 && *name; ++k) ++name;
    return name;
  }
  return "";
}

void PrintSettingsChanged() {
  DisplayChangedMark();
  const SheetDisplayBlock* block = SheetDisplayBlockOf(PrintWorkSheet());
  // A redraw is asked for only when the sheet's display record has this flag; otherwise marking
  // the display as changed is enough.
  if (block && block->record && (block->record->flags & kDisplayShowsBreaks)) {
    DisplayRefreshRequest();
    ScheduleTask(0);
  }
}

int PrintMenuRun() {
  for (;;) {
    const int r = menuRun(kMainMenu, kHelpMain);
    // Answers not listed here open the main menu again, so a finished setting returns the user to
    // it. Of those listed, 2, 3 and -2 go on to the caller, while quitting gives 0.
    if (r == 2 || r == 3 || r == -2 || r == -3 || r == kMenuEscape) {
      if (sheetHook()) {
        SettingsSheetHide();
        sheetHookSet(false);
      }
      // Escape leaves the print command like its quit item.
      return r == -3 || r == kMenuEscape ? 0 : r;
    }
  }
}

namespace {
// The print menus run inside the command that asked for them: unless a
// reader was given, their keys are waited for.
struct MenuKeysWait {
  // Decided once, at construction. A nested command, such as the custom paper size asked for from
  // within the menu, finds the outer reader in place and leaves both setting and removing it to
  // the outer object.
  bool set = !PanelMenuKeys();
  MenuKeysWait() {
    if (set) PanelMenuKeysSet(PanelKeyWait);
  }
  ~MenuKeysWait() {
    if (set) PanelMenuKeysSet(nullptr);
  }
};
}  // namespace

// Runs one command by its code; a null pointer or an unknown code answers 0. The key reader set up
// below stays for the whole call, through every return.
int PrintSheetCommand(const PrintSheetCode* code) {
  if (!code) return 0;
  const MenuKeysWait keys;
  switch (code->code) {
    case 1: {
      // The sheet and the menu live in the character window. Reached from
      // the File menu the window is not up: it is shown for the command's
      // time and hidden again after.
      const bool shown = ClassicWindowState() != 0;
      // The window must be up before the sheet is toggled, as the sheet resizes and clears it.
      if (!shown) ClassicWindowShow(1);
      SettingsSheetToggle();
      const int r = PrintMenuRun();
      if (!shown) ClassicWindowShow(0);
      return r;
    }
    case 2: return PrintRangeEntryEdit(257);
    case 3: {
      // The sheet is toggled before and after the layout menu, so a sheet that was hidden is
      // visible just while the menu runs.
      SettingsSheetToggle();
      const int r = sub(kSubLayout);
      SettingsSheetToggle();
      return r;
    }
    case 4: return PrintSettingsClear(uint16_t(code->argument & 0xFF));
    case 5: HeaderFooterEdit(10); return kMenuAgain;
    case 6: HeaderFooterEdit(11); return kMenuAgain;
    case 7:
      for (;;) {
        // Cancelling the width leaves the command, while cancelling the height goes back to the
        // width. An accepted width is already committed by then and is offered again as the
        // current value.
        if (SettingsEntryPrompt(kEntryWidth) == kMenuAgain) return kMenuAgain;
        if (SettingsEntryPrompt(kEntryHeight) != kMenuAgain) return kMenuClose;
      }
    case 8: return sub(kSubOrientation);
    case 9: SettingsLibraryRun(code->argument, 0); return kMenuClose;
    case 10: SettingsLibraryRun(code->argument, 1); return kMenuClose;
    case 11: PrintSettingsSheetDraw(); return 0;
    default: return 0;
  }
}

int PrintSheetRequest(uint16_t code, uint16_t argument) {
  const PrintSheetCode c{code, argument};
  return PrintSheetCommand(&c);
}
