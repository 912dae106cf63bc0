// One setter for the display and format-state options that dialogs, macro
// commands and add-ins change by property number: the old value is saved for
// undo before anything changes, and the change asks for as much redisplay as
// it needs. An option that is refused keeps its old value.
#include <win/user.h>

#include <cstdio>
#include <cstring>

#include "attrstore.h"
#include "commands.h"
#include "macronames.h"
#include "cellpaint.h"
#include "dispdefaults.h"
#include "displayer.h"
#include "dispprint.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "error.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "shell.h"
#include "undo.h"
#include "tabstrip.h"
#include "view.h"
#include "viewrec.h"
#include "msgnum.h"
#include "pagesettings.h"
#include "printer.h"
#include "redisplay.h"

namespace {

constexpr uint16_t kPropertyMask = 0x0FFF;
constexpr uint16_t kMsgTooLarge = 9250, kMsgTooSmall = 9251, kMsgNotInFile = 9323;
// The view undo entry of the display options: the sub-kind, then the
// options as they were (the part after the window's regions).
constexpr uint16_t kSubKindDisplayOptions = kViewSubDisplayOptions;
constexpr size_t kOptionsKept = sizeof(WindowDisplayOptions) - offsetof(WindowDisplayOptions, frameKind);
constexpr int kSplitStacked = 1, kSplitSideBySide = 2;
constexpr int kMinimumColumns = 5;
constexpr uint16_t kZoomLeast = 25, kZoomMost = 400;
// Columns between two panes side by side (the frame of the right pane).
constexpr int kSideGap = 4;
constexpr size_t kStyleNameChars = 8, kStyleDescriptionChars = 37, kPageTextChars = 240;
constexpr uint8_t kDisplayFlagsKept = 0x02;   // rows have heights of their own
constexpr uint16_t kOptionSheetBackground = 623, kOptionSheetText = 624;
constexpr uint16_t kRowHeightByUser = 0x8000;  // in the row word: the user set the height
constexpr unsigned kLastRow = 8191;
constexpr uint16_t kMsgBadMeasure = 9324;
constexpr int16_t kMeasureUnknown = -1, kMeasureTooLarge = 0x7FFF;
// The zoom setting's fitting modes, and the value that asks for a
// percentage.
constexpr uint16_t kZoomFitFirst = 1, kZoomFitSecond = 2, kZoomAsk = 3;
// The print sizes of 900 and 908.
constexpr uint16_t kSizeFitAll = 1, kSizeFitWidth = 2, kSizeFitHeight = 3, kSizeNoFit = 4;
constexpr int kDefaultFont = 0;
constexpr int kFontSizeMost = 255;
// Print qualities given by number: the four named ones, and the widest
// resolution a 16-bit word holds.
constexpr int16_t kQualityNamedCount = 4, kQualityNamedLast = 3;
constexpr long double kQualityNumberLeast = -4, kQualityNumberMost = 32767;
// The driver's paper and bin names, as its lists hold them.
constexpr size_t kPaperNameBytes = 64, kBinNameBytes = 24;

uint8_t Byte(const void* value) { return value != nullptr ? *static_cast<const uint8_t*>(value) : 0; }

uint16_t Word(const void* value) {
  uint16_t w = 0;
  if (value != nullptr) std::memcpy(&w, value, sizeof w);
  return w;
}

WindowDisplayOptions* CurrentOptions() {
  WorksheetViewRecord* v = WindowSheetView(CurrentWorksheetWindow());
  return v != nullptr ? &v->options : nullptr;
}

// The options as they were go into the view's undo before they change.
int SaveOptions(const WindowDisplayOptions* o) {
#pragma pack(push, 1)
  struct {
    uint16_t subKind;
    uint8_t kept[kOptionsKept];
  } entry{};
#pragma pack(pop)
  static_assert(sizeof entry == 2 + 16);
  entry.subKind = kSubKindDisplayOptions;
  std::memcpy(entry.kept, &o->frameKind, kOptionsKept);
  const int u = UndoSaveBlock(kUndoKindView, &entry, sizeof entry);
  return u == msg::kUndoOff ? 0 : u;
}

// A view option is saved, set by `change`, and then the window is laid out
// again and repainted (the full refresh asks the whole window again).
template <typename Change>
int ViewOption(bool full, Change change) {
  WindowDisplayOptions* o = CurrentOptions();
  if (o == nullptr) return 0;
  if (const int u = SaveOptions(o); u != 0) return u;
  change(*o);
  CurrentWindowRelayout(1);
  WindowRec* w = CurrentWorksheetWindow();
  if (full && w != nullptr && w->window != 0) InvalidateRect(w->window, nullptr, TRUE);
  DisplayRefreshRequest();
  return 0;
}

int FrameKindSet(uint8_t kind) {
  return ViewOption(true, [kind](WindowDisplayOptions& o) { o.frameKind = kind; });
}

int GridBitSet(uint8_t bit, bool on) {
  return ViewOption(true, [bit, on](WindowDisplayOptions& o) {
    o.gridFlags = static_cast<uint8_t>(on ? o.gridFlags | bit : o.gridFlags & ~bit);
  });
}

int RulerUnitsSet(uint8_t units) {
  if (units > kRulerPoints) return 0;
  return ViewOption(false, [units](WindowDisplayOptions& o) {
    o.frameType = units;
    o.frameKind = units == 0 ? kFrameStandard : kFrameRuler;
    uint16_t pair[2];
    RulerDivisions(units, pair);
    std::memcpy(o.frameSize, pair, sizeof pair);
  });
}

struct SplitMetrics {
  int width, height;          // the window's client area in pixels
  int charWidth, rowHeight;
  int tabs, caption;          // the tab strip and the column letters
};

SplitMetrics Metrics() {
  SplitMetrics m{0, 0, 8, 16, 0, 0};
  WindowRec* w = CurrentWorksheetWindow();
  if (w == nullptr) return m;
  if (w->window != 0) {
    RECT rc;
    GetClientRect(w->window, &rc);
    m.width = rc.right - rc.left;
    m.height = rc.bottom - rc.top;
  }
  if (const SheetWindowChildren* c = w->children; c != nullptr) {
    if (c->charWidth > 0) m.charWidth = c->charWidth;
    if (c->lineHeight > 0) m.rowHeight = c->lineHeight;
  }
  const WindowDisplayOptions* o = CurrentOptions();
  if (o != nullptr && o->tabsShown) m.tabs = TabStripHeight();
  if (o != nullptr && o->frameKind != kFrameNone) m.caption = m.rowHeight;
  return m;
}

// The split of two panes one above the other moved to a height in pixels.
int SplitHeightSet(uint16_t height) {
  if (PaneLayoutKind() != kSplitStacked) return 0;
  const SplitMetrics m = Metrics();
  const int h = static_cast<int16_t>(height);
  if (h > m.height - GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CYBORDER)) return kMsgTooLarge;
  if (h < m.tabs + m.caption + m.rowHeight) return kMsgTooSmall;
  const int rows = (h - m.tabs - m.caption) / m.rowHeight;
  WindowViewRec& v = g_currentView;
  const int top = v.panes[0].frameTop;
  const int end = v.panes[1].frameTop + v.panes[1].frameHeight;
  if (top + rows + 1 >= end) return kMsgTooLarge;
  PaneRowsSet(0, top, rows);
  PaneRowsSet(1, top + rows + 1, end - (top + rows + 1));
  CurrentWindowRelayout(1);
  DisplayRefreshRequest();
  return 0;
}

// The split of two panes side by side moved to a width in pixels.
int SplitWidthSet(uint16_t width) {
  if (PaneLayoutKind() != kSplitSideBySide) return 0;
  const SplitMetrics m = Metrics();
  const int w = static_cast<int16_t>(width);
  const int border = GetSystemMetrics(SM_CXBORDER);
  if (w > m.width - GetSystemMetrics(SM_CXVSCROLL) - border) return kMsgTooLarge;
  if (w < kMinimumColumns * m.charWidth + border) return kMsgTooSmall;
  const int columns = (w - border) / m.charWidth;
  WindowViewRec& v = g_currentView;
  const int left = v.panes[0].frameLeft;
  const int end = v.panes[1].frameLeft + v.panes[1].frameWidth;
  if (left + columns + kSideGap >= end) return kMsgTooLarge;
  PaneColumnsSet(0, left, columns);
  PaneColumnsSet(1, left + columns + kSideGap, end - (left + columns + kSideGap));
  CurrentWindowRelayout(1);
  DisplayRefreshRequest();
  return 0;
}

// Format-state settings are journaled before they change (a set that is
// not loaded has nothing to change).
template <typename T>
int FormatWord(T* field, T value, bool journal) {
  if (field == nullptr) return 0;
  if (journal) FmtSetBytesJournaled(field, &value, sizeof value);
  else std::memcpy(field, &value, sizeof value);
  DisplayRefreshRequest();
  return 0;
}

int PrintRangeSet(const void* value) {
  if (CurrentFormatSet == nullptr || value == nullptr) return 0;
  RangeBounds r;
  std::memcpy(&r, value, sizeof r);
  if (!RangeBoundsInFile(&r)) return kMsgNotInFile;
  // The new range replaces every range chosen before (the print menu's
  // list among them); left in the list they would still be printed.
  if (CurrentFormatSet->printRanges) FmtSlotsRelease(CurrentFormatSet->printRanges);
  FmtSetBytesJournaled(&CurrentFormatSet->page.printRange, &r, sizeof r);
  DisplayChangedMark();
  DisplayRefreshRequest();
  return 0;
}

int MarginSet(uint16_t property, uint16_t value) {
  if (CurrentFormatSet == nullptr) return 0;
  PageSettings& p = CurrentFormatSet->page;
  int16_t* fields[] = {&p.left, &p.right, &p.top, &p.bottom};
  return FormatWord(fields[property - 325], static_cast<int16_t>(value), true);
}

int OrientationSet(uint16_t value) {
  if (CurrentFormatSet == nullptr) return 0;
  PageSettings p = CurrentFormatSet->page;
  const bool landscape = value == 1;
  if (((p.options & kPageLandscape) != 0) == landscape) return 0;
  p.options = static_cast<uint8_t>(landscape ? p.options | kPageLandscape : p.options & ~kPageLandscape);
  const int16_t w = p.width;
  p.width = p.height;
  p.height = w;
  FmtSetBytesJournaled(&CurrentFormatSet->page, &p, sizeof p);
  if (g_frameHandles.frame != 0) PostMessage(g_frameHandles.frame, WM_FONTCHANGE, 0, 0);
  DisplayRefreshRequest();
  return 0;
}

// A text of the current set, cut to its field (the value comes from macros
// and add-ins); saved in the format journal first.
int FormatTextSet(char* field, size_t fieldBytes, size_t chars, const void* value, bool repaint) {
  if (field == nullptr || value == nullptr) return 0;
  char text[kPageTextSize] = {};
  const size_t keep = chars < fieldBytes ? chars : fieldBytes - 1;
  const char* from = static_cast<const char*>(value);
  size_t n = 0;
  while (n < keep && from[n] != 0) ++n;
  std::memcpy(text, from, n);
  if (const int e = FmtSetBytesJournaled(field, text, n + 1); e != 0) return e;
  if (repaint) DisplayRefreshRequest();
  return 0;
}

int StyleNameSet(uint16_t style, const void* value, bool description) {
  FormatSet* set = CurrentFormatSet;
  if (set == nullptr || style >= kNamedStyleCount) return 0;
  if (description)
    return FormatTextSet(set->styleDescriptions[style], kNamedStyleDescriptionBytes, kStyleDescriptionChars, value, false);
  return FormatTextSet(set->styleNames[style], kNamedStyleNameBytes, kStyleNameChars, value, false);
}

int FitAllSet(uint16_t value) {
  if (CurrentFormatSet == nullptr) return 0;
  PageSettings p = CurrentFormatSet->page;
  p.options = static_cast<uint8_t>(p.options & ~kPageCompressionMask);
  if (value == 1) p.options = static_cast<uint8_t>(p.options | kPageFitAll);
  else p.compression = kCompressionNone;
  FmtSetBytesJournaled(&CurrentFormatSet->page, &p, sizeof p);
  DisplayRefreshRequest();
  return 0;
}

// The sheet's background and text colour: the display colours every window
// paints its cells with. The text is kept apart from the background, the
// fonts are realised again in the new colours and every window is painted
// again.
int SheetColourSet(uint16_t property, uint8_t value) {
  DisplayColours& c = DisplayColoursGet();
  if (property == kOptionSheetBackground) c.sheetBackground = value;
  else c.defaultText = value;
  ColourDefaultsFix();
  FontCacheReset();
  for (WindowRec* w = WindowServiceNext(nullptr); w != nullptr; w = WindowServiceNext(w))
    if (w->kind == kWindowWorksheet && w->window != 0) InvalidateRect(w->window, nullptr, TRUE);
  DisplayRefreshRequest();
  return 0;
}

// The user-height bit of a row: the selection's first row, or the cell
// pointer's row without a selection. The attribute store journals the row
// word itself; its refusal is the error of the change.
int RowUserHeightSet(uint16_t value) {
  RangeBounds selected{};
  CellAddr at = CellPointerAddress();
  if (SelectionActiveRange(&selected) && !RangeBoundsIsEmpty(&selected))
    at = MakeCellAddr(selected.startColumn, selected.startSheet, selected.startRow);
  const unsigned row = CellAddrRow(at);
  if (row > kLastRow) return 0;
  const int sheet = static_cast<int>(CellAddrSheet(at));
  const uint16_t word = RowHeightGet(sheet, static_cast<int>(row));
  const uint16_t next = static_cast<uint16_t>((word & ~kRowHeightByUser) | (value & kRowHeightByUser));
  if (next == word) return 0;
  if (const int e = RowHeightSet(at, next); e != 0) {
    SetError(static_cast<int16_t>(e));
    return e;
  }
  ViewRedrawMark();
  DisplayRefreshRequest();
  return 0;
}


// A margin of the print layout from a measurement text (the current unit,
// or the one the text names). A text that is no measurement is refused.
int MarginTextSet(int margin, const char* text) {
  if (CurrentFormatSet == nullptr || text == nullptr) return 0;
  const int16_t length = MeasureFromText(text);
  if (length == kMeasureUnknown || length == kMeasureTooLarge || length < 0) return kMsgBadMeasure;
  PageSettings& p = CurrentFormatSet->page;
  int16_t* fields[] = {&p.left, &p.right, &p.top, &p.bottom};
  return FormatWord(fields[margin], length, true);
}

// A margin given as a number: written as a text in the current unit and
// read back as a measurement, so that it means what a typed margin means.
int MarginNumberSet(int margin, const void* value) {
  if (value == nullptr) return 0;
  long double number = 0;
  std::memcpy(&number, value, sizeof number);
  char text[40];
  std::snprintf(text, sizeof text, "%.3Lf", number);
  if (MeasureTextCheck(static_cast<uint16_t>(321 + margin), text) != 0) return kMsgBadMeasure;
  return MarginTextSet(margin, text);
}

// The two ranges of the print layout: the rows and the columns repeated on
// every page.
int TitleRangeSet(bool columns, const void* value) {
  if (CurrentFormatSet == nullptr || value == nullptr) return 0;
  RangeBounds r;
  std::memcpy(&r, value, sizeof r);
  RangeBounds* field = columns ? &CurrentFormatSet->page.titleColumns : &CurrentFormatSet->page.titleRows;
  FmtSetBytesJournaled(field, &r, sizeof r);
  DisplayRefreshRequest();
  return 0;
}

// The zoom setting: the word new views of the window start from and the
// zoom command returns to.
int ZoomSettingSet(uint16_t value) {
  // 3 would ask for the percentage; the prompt's text is not among the
  // program's texts, so the setting stays as it is. A zoom the prompt would
  // refuse (macros and add-ins pass the value) is none either.
  const bool fitting = value == kZoomFitFirst || value == kZoomFitSecond;
  if (value == kZoomAsk || (!fitting && (value < kZoomLeast || value > kZoomMost))) return 0;
  return ViewOption(true, [value, fitting](WindowDisplayOptions& v) {
    v.zoomCopy = value;
    if (!fitting) {
      v.zoom = value;
      FontCacheReset();
    }
  });
}

// The print size of the layout: fit all, fit one way or the other, no
// fitting, or the full size with manual compression.
int PrintSizeSet(uint16_t value) {
  if (CurrentFormatSet == nullptr) return 0;
  PageSettings p = CurrentFormatSet->page;
  p.options = static_cast<uint8_t>(p.options & ~kPageCompressionMask);
  switch (value) {
    case kSizeFitAll: p.options = static_cast<uint8_t>(p.options | kPageFitAll); break;
    case kSizeFitWidth: p.options = static_cast<uint8_t>(p.options | kPageFitWidth); break;
    case kSizeFitHeight: p.options = static_cast<uint8_t>(p.options | kPageFitHeight); break;
    case kSizeNoFit: break;   // no fitting: the compression stays as set
    default: p.compression = kCompressionNone; break;
  }
  FmtSetBytesJournaled(&CurrentFormatSet->page, &p, sizeof p);
  DisplayRefreshRequest();
  return 0;
}

// The default font of the current file: its face and size, or the size
// alone. The journal keeps the old description; every window is painted
// again in the new font.
int DefaultFontSet(const char* face, int size) {
  FormatSet* set = CurrentFormatSet;
  if (set == nullptr) return 0;
  FontDescription* current = FontRecordIn(set, kDefaultFont);
  FontDescription r = current != nullptr ? *current : FontDescription{};
  if (face != nullptr) {
    std::memset(r.face, 0, sizeof r.face);
    std::memcpy(r.face, face, std::strlen(face));
    FontCharsetPitch(&r);
    FontDefaultFaceKeep();
  }
  if (size > 0) r.size = r.secondSize = static_cast<uint16_t>(size);
  if (current != nullptr) {
    if (const int e = FmtSetBytesJournaled(current, &r, sizeof r); e != 0) return e;
    FontChecksumRefresh(set, kDefaultFont);
    FontCacheInvalidate(set, kDefaultFont);
  } else if (const int e = FontSetAt(set, kDefaultFont, &r); e != 0) {
    return e;
  }
  FontSlotsRefreshAll();
  FontCacheReset();
  for (WindowRec* w = WindowServiceNext(nullptr); w != nullptr; w = WindowServiceNext(w))
    if (w->kind == kWindowWorksheet && w->window != 0) InvalidateRect(w->window, nullptr, TRUE);
  DisplayRefreshRequest();
  return 0;
}

// "face size": the size is the last word when it is all digits; the face
// is cut to its field.
int DefaultFontTextSet(const void* value) {
  if (value == nullptr) return 0;
  char text[kFontFaceSize + 8] = {};
  std::strncpy(text, static_cast<const char*>(value), sizeof text - 1);
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
  size_t digits = n;
  while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
  int size = 0;
  if (digits < n && (digits == 0 || text[digits - 1] == ' ')) {
    for (size_t i = digits; i < n && size <= kFontSizeMost; ++i) size = size * 10 + (text[i] - '0');
    if (size > kFontSizeMost) size = 0;
    text[digits] = 0;
    n = digits;
    while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
  }
  text[kFontFaceSize - 1] = 0;
  return DefaultFontSet(text[0] != 0 ? text : nullptr, size);
}

// The print layout changed: the sheet's page breaks and pages are laid out
// again on the next redisplay.
void PrintLayoutChanged() {
  DisplayChangedMark();
  DisplayRefreshRequest();
}

// A setting of the printer's driver is made on the print engine's working
// copy of the page; what it changed of the page then goes back into the
// format set through the format journal, so that undo brings it back. A
// setting the driver refuses (or no printer to make it on) leaves the page
// as it was.
template <typename Change>
int PrinterSetting(Change change) {
  FormatSet* set = CurrentFormatSet;
  if (set == nullptr) return 0;
  FormatDefaultsCopy();
  PageSettings* working = CurrentPageSettings();
  if (working == nullptr) return 0;
  if (change() <= 0) return 0;
  if (std::memcmp(working, &set->page, sizeof set->page) != 0)
    if (const int e = FmtSetBytesJournaled(&set->page, working, sizeof set->page); e != 0) return e;
  PrintLayoutChanged();
  return 0;
}

// A name from the caller (macros and add-ins), cut to the given size.
template <size_t N>
void NameCopy(char (&out)[N], const void* value) {
  std::memset(out, 0, N);
  if (value != nullptr) std::strncpy(out, static_cast<const char*>(value), N - 1);
}

int PaperByNameSet(const void* value) {
  if (value == nullptr) return 0;
  char name[kPaperNameBytes];
  NameCopy(name, value);
  return PrinterSetting([&name] { return PaperSelectByName(name); });
}

int BinByNameSet(const void* value) {
  if (value == nullptr) return 0;
  char name[kBinNameBytes];
  NameCopy(name, value);
  return PrinterSetting([&name] { return BinSelectByName(name); });
}

// The page length given alone: the paper keeps its number and its width.
int PageHeightSet(uint16_t height) {
  return PrinterSetting([height] { return PaperSizeSet(-1, -1, static_cast<int16_t>(height)); });
}

// The print quality as a number: 0 to 3 name the driver's four qualities
// from the lowest (-4) to the highest (-1), the way the option reader gives
// them; other values are resolutions in dots per inch.
int PrintQualityNumberSet(const void* value) {
  if (value == nullptr) return 0;
  long double number = 0;
  std::memcpy(&number, value, sizeof number);
  if (!(number >= kQualityNumberLeast && number <= kQualityNumberMost)) return 0;
  int16_t quality = static_cast<int16_t>(number);
  if (quality >= 0 && quality <= kQualityNamedLast) quality = static_cast<int16_t>(quality - kQualityNamedCount);
  return PrinterSetting([quality] { return PrintQualitySet(quality); });
}

// The print quality by its name: the name's place among the quality names
// (word group 87) is the number the quality is given by otherwise.
constexpr uint16_t kGroupQualityNames = 87;
int PrintQualityNameSet(const void* value) {
  if (value == nullptr) return 0;
  char name[kPrinterSpecSize];
  NameCopy(name, value);
  const int place = TextGroupFind(name, kGroupQualityNames);
  if (place < 0) return kMsgBadMeasure;
  const long double number = place;
  return PrintQualityNumberSet(&number);
}

// The printer by its printer text ("device on port"): only a printer of the
// list is chosen, so that a misspelt name does not fall back to another.
int PrinterByNameSet(const void* value) {
  if (value == nullptr) return 0;
  char name[kPrinterSpecSize];
  NameCopy(name, value);
  if (PrinterListPrepare() <= 0 || PrinterListIndexOf(name) == 0) return kMsgPrinterDriver;
  if (PrinterSelect(name) <= 0) return kMsgPrinterNone;
  return PrinterSetting([] {
    PageSettings* working = CurrentPageSettings();
    if (working == nullptr) return 0;
    PageFromDevMode(working);
    return 1;
  });
}

// The title columns are emptied when the value is set, the title rows when
// it is not.
int TitlesClear(uint8_t columns) {
  if (CurrentFormatSet == nullptr) return 0;
  RangeBounds none;
  RangeRecClear(&none);
  RangeBounds* field = columns != 0 ? &CurrentFormatSet->page.titleColumns : &CurrentFormatSet->page.titleRows;
  if (const int e = FmtSetBytesJournaled(field, &none, sizeof none); e != 0) return e;
  PrintLayoutChanged();
  return 0;
}
}  // namespace

int DisplayOptionSet(const void* value, uint16_t objectIndex, uint16_t property) {
  property = static_cast<uint16_t>(property & kPropertyMask);
  FormatSet* set = CurrentFormatSet;
  switch (property) {
    // The view of the current worksheet window.
    case 616: {
      const uint8_t kind = Byte(value);
      if (kind == 1 || kind == 2) return 0;
      return FrameKindSet(kind);
    }
    case 617:
    case 625: {
      const uint8_t colour = Byte(value);
      return ViewOption(true, [colour](WindowDisplayOptions& o) { o.gridColour = colour; });
    }
    case 618: {
      const uint8_t grid = Byte(value);
      return ViewOption(true, [grid](WindowDisplayOptions& o) { o.gridFlags = grid; });
    }
    case 619: {
      // The value comes from macros and add-ins: a zoom outside the
      // percentages the zoom prompt accepts would scale the view to nothing
      // or wrap the 16-bit units.
      const uint16_t zoom = Word(value);
      if (zoom < kZoomLeast || zoom > kZoomMost) return 0;
      // The cell fonts were realised at the old zoom.
      return ViewOption(false, [zoom](WindowDisplayOptions& o) {
        o.zoom = zoom;
        FontCacheReset();
      });
    }
    case 627: return SplitHeightSet(Word(value));
    case 628: return SplitWidthSet(Word(value));
    case 906: return RulerUnitsSet(Byte(value));
    case 1159: {
      const int old = ScrollBarsShowSet(Byte(value));
      return old < 0 || old > 1 ? old : 0;
    }
    case 1160: SheetTabStateSet(Byte(value)); return 0;
    case 634: return SheetTabColourSet(CurrentSheet(), Byte(value));
    case 1161: return GridBitSet(kGridLines, Byte(value) != 0);
    case 1162: return GridBitSet(kGridPageBreaks, Byte(value) != 0);
    case 1163: {
      const uint8_t shown = Byte(value) != 0 ? 1 : 0;
      return ViewOption(false, [shown](WindowDisplayOptions& o) { o.objectsShown = shown; });
    }
    case 1164: {
      const WindowDisplayOptions* o = CurrentOptions();
      if (o == nullptr) return 0;
      if (Byte(value) == 0) return FrameKindSet(kFrameNone);
      return o->frameKind == kFrameNone ? FrameKindSet(kFrameStandard) : 0;
    }
    case 1169: StyleDefaultsColoursUse(Byte(value)); return 0;
    case 897: case 898: case 899: return DisplayLineColourSet(property, Byte(value));
    case kOptionSheetBackground:
    case kOptionSheetText: return SheetColourSet(property, Byte(value));
    case 614: return RowUserHeightSet(Word(value));
    case 621: DisplayFlagsSet(static_cast<uint8_t>(Byte(value) | kDisplayFlagsKept)); return 0;
    // The print layout of the current file's format set.
    case 325: case 326: case 327: case 328: return MarginSet(property, Word(value));
    case 609:
    case 632: return FormatWord(set ? &set->numbering.copies : nullptr, static_cast<int16_t>(Word(value)), false);
    case 610: return FormatWord(set ? &set->numbering.firstPage : nullptr, static_cast<int16_t>(Word(value)), false);
    case 611: return FormatWord(set ? &set->numbering.lastPage : nullptr, static_cast<int16_t>(Word(value)), false);
    case 612: return FormatWord(set ? &set->numbering.startNumber : nullptr, static_cast<int16_t>(Word(value)), true);
    case 613: return FormatWord(set ? &set->page.compression : nullptr, static_cast<int16_t>(Word(value)), true);
    case 901: return OrientationSet(Word(value));
    case 1166: return FitAllSet(Word(value));
    case 1601: return PrintRangeSet(value);
    case 1170: return TitlesClear(Byte(value));
    // The printer and its driver's settings.
    case 162: return PaperByNameSet(value);
    case 163: return BinByNameSet(value);
    case 164: return PrinterByNameSet(value);
    case 334: return PageHeightSet(Word(value));
    case 333: return PrintQualityNameSet(value);
    case 633: return PrintQualityNumberSet(value);
    case 321: case 322: case 323: case 324: return MarginNumberSet(property - 321, value);
    case 329: case 330: case 331: case 332:
      return MarginTextSet(property - 329, static_cast<const char*>(value));
    case 449: return TitleRangeSet(false, value);
    case 450: return TitleRangeSet(true, value);
    case 900: case 908: return PrintSizeSet(Byte(value));
    case 620: case 622: return ZoomSettingSet(Word(value));
    case 161: return DefaultFontTextSet(value);
    case 626: return DefaultFontSet(nullptr, Byte(value));
    case 129: return FormatTextSet(set ? set->header : nullptr, kPageTextSize, kPageTextChars, value, true);
    case 130: return FormatTextSet(set ? set->footer : nullptr, kPageTextSize, kPageTextChars, value, true);
    default:
      // The named styles, chosen by the object index.
      if ((property >= 80 && property <= 87) || (property >= 135 && property <= 142))
        return StyleNameSet(objectIndex, value, false);
      if ((property >= 88 && property <= 103) || (property >= 143 && property <= 158))
        return StyleNameSet(objectIndex, value, true);
      return 0;
  }
}

const WindowDisplayOptions* DisplayOptionsCurrent() { return CurrentOptions(); }

int DisplayOptionsReplay(const void* data, uint16_t size) {
  WindowDisplayOptions* o = CurrentOptions();
  if (o == nullptr || data == nullptr || size < sizeof(uint16_t) + kOptionsKept) return 0;
  std::memcpy(&o->frameKind, static_cast<const uint8_t*>(data) + sizeof(uint16_t), kOptionsKept);
  // The zoom may be another: the cell fonts are realised again.
  FontCacheReset();
  CurrentWindowRelayout(1);
  WindowRec* w = CurrentWorksheetWindow();
  if (w != nullptr && w->window != 0) InvalidateRect(w->window, nullptr, TRUE);
  DisplayRefreshRequest();
  return 0;
}

int DisplayOptionsStore(const WindowDisplayOptions& next) {
  return ViewOption(true, [&next](WindowDisplayOptions& o) { std::memcpy(&o.frameKind, &next.frameKind, kOptionsKept); });
}
