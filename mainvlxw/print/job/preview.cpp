// The print preview: every pass of the job lays the pages out and draws one
// of them (or one cell of a multi-page view) into the preview window; the
// end-of-page hook then waits for the user's key and answers the page status
// that tells the job what to produce next.
#include "preview.h"

#include <win/dialogs.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "devops.h"
#include "displayer.h"
#include "error.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "dispsvc.h"
#include "keyboard.h"
#include "panelmenu.h"
#include "panelprint.h"
#include "printdev.h"
#include "printjob_internal.h"
#include "printmenu.h"
#include "shell.h"
#include "viewstate.h"

namespace {

// Runs an interactive page preview on top of the print job's device table. PreviewJobStart selects
// the window's device context and puts the page hooks into that table, PreviewJobOutput runs
// passes until the answer is neither -2 nor -3, and PreviewJobFinish undoes the start. In a pass,
// PreviewPageStart computes the layout and draws the empty sheet, and PreviewPageEnd reads keys
// that PreviewKeyApply turns into an answer. Window messages do not draw pages: they change the
// shared g_state and leave a code in g_pending, which the key reader takes as the next key.
constexpr uint16_t kMsgNoMemory = 4356;
constexpr uint16_t kTextPreviewTitle = 3454;
constexpr int kCursorZoomed = 53, kCursorPage = 52;
constexpr int16_t kColourWhite = 15, kColourBlack = 255;
constexpr int16_t kPatternSolidFill = 2, kPatternBackdrop = 27;
constexpr int16_t kLineDotted = 7;

PreviewState g_state{};
PreviewRecord* g_record = nullptr;
HWND g_window = 0;
bool g_windowSet = false;
uint32_t (*g_keys)() = nullptr;
// One slot, where zero means empty; a later message overwrites a code that has not been read yet.
uint32_t g_pending = 0;
// Set by PreviewRangesResume and read by PreviewJobStart, so the two must run in that order.
bool g_resumed = false;

// What the running job has borrowed or changed. The flags record how far PreviewJobStart came, so
// PreviewJobFinish can undo a start that stopped halfway.
struct Output {
  HDC dc = 0;
  HWND window = 0;
  DeviceSaveRec saved{};
  bool deviceSaved = false;
  bool frameShown = false;
  bool sheetWasShown = false;
  PageSettings page{};
  int16_t printableWidth = 0, printableHeight = 0;
  int fontResolution = 0;
} g_out;

// The print-range list a preview left for the sheet.
struct KeptRanges {
  RangeDesc ranges[kPrintRangesMax];
  int count = 0;
  bool valid = false;
  // The slot pointers as they were before the kept ranges went in; PreviewRangesEnd writes them
  // back.
  void* snapshot[kPrintRangesMax];
  bool installed = false;
} g_kept;

// The sign of the zoom picks the view: negative is a grid of pages, zero one whole page, positive
// an enlarged page whose size doubles with each step.
bool multi() { return g_state.zoom < 0; }
bool zoomed() { return g_state.zoom > 0; }

// The two page numbers must move together, because firstOutputPage is how the choice reaches the
// job's page state.
void currentPageSet(int16_t page) {
  g_state.currentPage = page;
  PageState().firstOutputPage = page;
}

// Sizes are at least 1, even without a window, since callers divide by them.
void windowSize(int16_t* w, int16_t* h) {
  RECT r{};
  if (g_out.window) GetClientRect(g_out.window, &r);
  else if (PreviewWindow()) GetClientRect(PreviewWindow(), &r);
  *w = std::max<int16_t>(int16_t(r.right - r.left), 1);
  *h = std::max<int16_t>(int16_t(r.bottom - r.top), 1);
}

// The window's extent measured in unzoomed pixels: 800 at zoom 1 gives 400. Grid views, with their
// negative zoom, are not shifted.
int16_t visible(int16_t size) { return int16_t(size >> std::max<int16_t>(g_state.zoom, 0)); }

uint32_t pendingTake() {
  const uint32_t k = g_pending;
  g_pending = 0;
  return k;
}

// The next key code; while the keyboard has none, the window's scroll bars
// and clicks are handled, and what they ask for counts as the key.
uint32_t keyRead() {
  // A message may have left a code before this call, and it goes ahead of the keyboard.
  if (g_pending) return pendingTake();
  if (g_keys) return PreviewKeyCode(g_keys());
  for (;;) {
    if (const uint32_t k = PanelKeyRead()) return PreviewKeyCode(k);
    // Zero tells PreviewPageEnd that no more keys will come.
    if (!KeyInputWait()) return 0;
    // The wait can run window messages, and those may have filled the slot.
    if (g_pending) return pendingTake();
  }
}

void engineEscapeQueue() {
  if (!PointingDialogGet()) KeyQueueAppend(uint16_t(previewkey::kEngineEscape));
}

void fillRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t colour) {
  Ops().setBackground(colour);
  Ops().setFill(colour);
  Ops().setPattern(kPatternSolidFill);
  RectFill(x0, y0, x1, y1);
}

// The fallback size also keeps PreviewPageGeometry from dividing by zero when the settings are
// empty.
int16_t pageWidthOf(const PageSettings& p) { return p.width > 0 ? p.width : int16_t(8500); }
int16_t pageHeightOf(const PageSettings& p) { return p.height > 0 ? p.height : int16_t(11000); }

// Lets keys scroll by the same path as the bars. The closing SB_ENDSCROLL is what turns a move
// into a pending redraw, so the key itself can answer "keep waiting" and the redraw arrives with
// the next read.
void scrollMessage(UINT message, WPARAM code) {
  if (!g_out.window && !PreviewWindow()) return;
  HWND w = g_out.window ? g_out.window : PreviewWindow();
  PreviewWindowMessage(w, message, code, 0);
  PreviewWindowMessage(w, message, SB_ENDSCROLL, 0);
}

void zoomTo(int16_t zoom) {
  const int16_t old = g_state.zoom;
  int16_t w = 0, h = 0;
  windowSize(&w, &h);
  if (zoom <= 1) {
    g_state.scrollX = g_state.scrollY = 0;
  } else if (old == 1 && zoom == 2) {
    // Shifts the view by an eighth of the window so that it does not stay at the old corner: 800
    // pixels wide adds 400 / 4 = 100.
    g_state.scrollX = int16_t(g_state.scrollX + (w >> 1) / 4);
    g_state.scrollY = int16_t(g_state.scrollY + (h >> 1) / 4);
  }
  if (old == 2 && zoom == 1) {
    g_state.scrollX = int16_t(std::max(0, g_state.scrollX - (w >> 2) / 2));
    g_state.scrollY = int16_t(std::max(0, g_state.scrollY - (h >> 2) / 2));
  }
  // Leaving a grid, the page shown must not lie before the grid's first page.
  if (old < 0 && zoom >= 0) currentPageSet(std::max(g_state.currentPage, g_state.firstShown));
  g_state.zoom = zoom;
  // The cell number belongs to the old grid and has no meaning in the new view.
  g_state.cellIndex = 0;
  if (g_record) PreviewCursorSet();
}

}  // namespace

// ------------------------------------------------------------ state
uint32_t PreviewKeyCode(uint32_t key) {
  // Codes without a mapping pass through unchanged; PreviewKeyApply ignores those it does not
  // know.
  switch (key) {
    case key::kLeft: return previewkey::kLeft;
    case key::kRight: return previewkey::kRight;
    case key::kEnter: return previewkey::kNext;
    case key::kBackspace: return previewkey::kNextAlt;
    case key::kEsc: return previewkey::kCloseEsc;
    case key::kBreak: return previewkey::kClose;
    default: return key;
  }
}

const PreviewState& PreviewStateGet() { return g_state; }
void PreviewStateReset() {
  g_state = PreviewState{};
  g_state.firstShown = g_state.firstPage = g_state.lastPage = g_state.currentPage = 1;
  g_pending = 0;
}
// Keeps firstPage <= lastPage, and the shown and current pages inside them. A last page below the
// first is raised to it, so 3 to 1 becomes 3 to 3; std::clamp needs that order, which is why
// lastPage is set before the current page.
void PreviewPagesSet(int16_t first, int16_t last, int16_t current) {
  g_state.firstPage = first;
  g_state.lastPage = std::max(first, last);
  if (g_state.firstShown < first || g_state.firstShown > g_state.lastPage) g_state.firstShown = first;
  currentPageSet(std::clamp(current, first, g_state.lastPage));
}
// Zero goes back to the frame's client window.
void PreviewWindowSet(HWND window) {
  g_window = window;
  g_windowSet = window != 0;
}
HWND PreviewWindow() { return g_windowSet ? g_window : g_frameHandles.client; }
void PreviewKeysSet(uint32_t (*next)()) { g_keys = next; }
PreviewRecord* PreviewRecordGet() { return g_record; }
int PreviewWindowAvailable() { return PreviewWindow() && IsWindow(PreviewWindow()) ? 1 : 0; }
// Status -4 counts as active too: the record is gone by then, but the preview is to be resumed
// from the settings sheet.
int PreviewActiveTest() { return g_record || PageStatus() == -4 ? 1 : 0; }

void PreviewFontCacheClear() {
  if (g_record) std::memset(g_record->fontCaches, 255, sizeof g_record->fontCaches);
}

// ------------------------------------------------------------ multi-page arithmetic
int PreviewGridColumns(int16_t zoom) {
  switch (zoom) {
    case kZoomTwoPages: return 2;
    case kZoomFourPages: return 2;
    case kZoomNinePages: return 3;
    case kZoomSixteenPages: return 4;
    default: return 1;
  }
}
int PreviewGridRowsOf(int16_t zoom) {
  switch (zoom) {
    case kZoomTwoPages: return 1;
    case kZoomFourPages: return 2;
    case kZoomNinePages: return 3;
    case kZoomSixteenPages: return 4;
    default: return 1;
  }
}
// The number of rows that can be scrolled past, not the rows there are. Ten pages in a two by two
// view make 5 rows, of which 2 show, so the result is 3; it is 0 when everything fits.
int PreviewGridRows() {
  const int c = PreviewGridColumns(g_state.zoom), r = PreviewGridRowsOf(g_state.zoom);
  const int pages = g_state.lastPage - g_state.firstPage + 1;
  const int rows = (pages + c - 1) / c;
  return std::max(0, rows - r);
}
int PreviewGridRow() { return (g_state.firstShown - g_state.firstPage) / PreviewGridColumns(g_state.zoom); }
int16_t PreviewGridRowFirstPage(int row) {
  const int c = PreviewGridColumns(g_state.zoom);
  const int offset = (g_state.firstShown - g_state.firstPage) % c;
  return int16_t(row * c + g_state.firstPage - offset);
}
// Moves firstShown by whole views until the current page falls inside: with four cells starting at
// page 1, current page 6 gives 5. Stepping back can pass the start, as from 3 to -1 for page 2, so
// the result is then limited to the job's pages.
void PreviewGridRealign() {
  const int p = PreviewGridColumns(g_state.zoom) * PreviewGridRowsOf(g_state.zoom);
  int16_t first = g_state.firstShown;
  while (g_state.currentPage >= first + p) first = int16_t(first + p);
  while (g_state.currentPage < first) first = int16_t(first - p);
  first = std::max(first, g_state.firstPage);
  first = std::min(first, g_state.lastPage);
  g_state.firstShown = first;
}

// ------------------------------------------------------------ geometry
PreviewFrameLayout PreviewPageGeometry(const PageSettings& page, int16_t windowWidth, int16_t windowHeight) {
  // Besides returning the layout this writes fit, and when zoomed rangeX and rangeY, into g_state;
  // the scroll bar functions depend on those values, so it has to run before them in a zoomed
  // view.
  PreviewFrameLayout f{};
  const int c = multi() ? PreviewGridColumns(g_state.zoom) : 1, r = multi() ? PreviewGridRowsOf(g_state.zoom) : 1;
  const int cw = windowWidth / c, ch = windowHeight / r;
  // One sixteenth of the cell stays free for the space around the page and its shadow.
  const int uw = cw - cw / 16, uh = ch - ch / 16;
  const int32_t pw = pageWidthOf(page), ph = pageHeightOf(page);
  int32_t ax = 96, ay = 96;
  if (g_out.dc) {
    ax = std::max(1, GetDeviceCaps(g_out.dc, LOGPIXELSX));
    ay = std::max(1, GetDeviceCaps(g_out.dc, LOGPIXELSY));
  }
  int32_t dw, dh;
  g_state.fit = 0;
  // The tighter direction decides the scale. In an 800 by 600 window, 750 by 563 is usable; for a
  // page of 8500 by 11000 that gives 563000 / 11000 = 51 against 750000 / 8500 = 88, so the height
  // binds and, with equal resolutions, the width becomes 563 * 8500 / 11000 = 435.
  if (int32_t(uh) * 1000 / ph < int32_t(uw) * 1000 / pw) {
    dh = uh;
    dw = dh * ax / ay * pw / ph;
    g_state.fit |= kFitHeightBound;
  } else {
    dw = uw;
    dh = dw * ay / ax * ph / pw;
    g_state.fit |= kFitWidthBound;
  }
  const int z = std::max<int16_t>(g_state.zoom, 0);
  dw <<= z;
  dh <<= z;
  // The cap keeps an enlarged page within the 16-bit layout fields.
  f.width = int16_t(std::min<int32_t>(dw, 32000));
  f.height = int16_t(std::min<int32_t>(dh, 32000));
  const int index = multi() ? g_state.cellIndex : 0;
  // Cells fill row by row: index 5 in a three-column grid is column 2, row 1.
  const int cellX = (index % c) * cw, cellY = (index / c) * ch;
  if (zoomed()) {
    const int marginX = windowWidth / 32, marginY = windowHeight / 32;
    if (f.width > windowWidth) {
      g_state.fit |= kFitBarHorizontal;
      // The range lets the far edge come into view with the same margin as the near one. A page
      // 1740 wide in an 800 window has margins of 25 and a range of 990; scrolled fully, its left
      // is -965 and its right 775, 25 short of the window's edge.
      g_state.rangeX = int16_t(f.width + 2 * marginX - windowWidth);
      f.left = int16_t(marginX - std::clamp<int16_t>(g_state.scrollX, 0, g_state.rangeX));
    } else {
      // A page that fits is centred, and the zero range makes PreviewPageStart drop any old scroll
      // position.
      g_state.rangeX = 0;
      f.left = int16_t((windowWidth - f.width) / 2);
    }
    if (f.height > windowHeight) {
      g_state.fit |= kFitBarVertical;
      g_state.rangeY = int16_t(f.height + 2 * marginY - windowHeight);
      f.top = int16_t(marginY - std::clamp<int16_t>(g_state.scrollY, 0, g_state.rangeY));
    } else {
      g_state.rangeY = 0;
      f.top = int16_t((windowHeight - f.height) / 2);
    }
  } else {
    f.left = int16_t(cellX + (cw - f.width) / 2);
    f.top = int16_t(cellY + (ch - f.height) / 2);
  }
  f.right = int16_t(f.left + f.width);
  f.bottom = int16_t(f.top + f.height);
  f.shadowRight = int16_t(f.right + std::max(1, cw / 64));
  f.shadowBottom = int16_t(f.bottom + std::max(1, ch / 64));
  // Page units become pixels by the ratio of drawn to real size: a left margin of 500 on a page
  // 8500 wide, drawn 435 wide, is 25 pixels.
  f.printLeft = int16_t(f.left + int32_t(std::max<int16_t>(page.left, 0)) * f.width / pw);
  f.printTop = int16_t(f.top + int32_t(std::max<int16_t>(page.top, 0)) * f.height / ph);
  f.printWidth = int16_t(std::max<int32_t>(pw - page.left - page.right, 0) * f.width / pw);
  f.printHeight = int16_t(std::max<int32_t>(ph - page.top - page.bottom, 0) * f.height / ph);
  return f;
}

// ------------------------------------------------------------ scroll bars
void PreviewScrollBarShow(int bar, bool show) {
  bool& shown = bar == SB_HORZ ? g_state.barH : g_state.barV;
  if (shown == show) return;
  shown = show;
  // Marked before ShowScrollBar, which changes the client area, so that an event raised during
  // that call is already recognised by PreviewFrameEvent as the preview's own.
  g_state.barsChanged = true;
  if (g_out.window) ShowScrollBar(g_out.window, bar, show);
}

void PreviewScrollPosSet() {
  if (!g_out.window) return;
  if (g_state.barH) SetScrollPos(g_out.window, SB_HORZ, g_state.scrollX, TRUE);
  if (g_state.barV) {
    // The vertical bar counts pixels when zoomed, pages from the first in the whole-page view and
    // rows in a grid. PreviewScrollBarsSet must use the same unit for its range.
    int pos = g_state.scrollY;
    if (g_state.zoom == 0) pos = g_state.currentPage - g_state.firstPage;
    else if (multi()) pos = PreviewGridRow();
    SetScrollPos(g_out.window, SB_VERT, pos, TRUE);
  }
}

void PreviewScrollBarsSet() {
  if (zoomed()) {
    // These fit flags come from the last PreviewPageGeometry call.
    PreviewScrollBarShow(SB_HORZ, g_state.fit & kFitBarHorizontal);
    PreviewScrollBarShow(SB_VERT, g_state.fit & kFitBarVertical);
  } else {
    PreviewScrollBarShow(SB_HORZ, false);
    PreviewScrollBarShow(SB_VERT, multi() ? PreviewGridRows() > 0 : g_state.lastPage > g_state.firstPage);
  }
  if (!g_out.window) return;
  // Ranges are set without repainting and before the positions, which are then valid in the new
  // range and repaint the bar once.
  if (g_state.barH) SetScrollRange(g_out.window, SB_HORZ, 0, g_state.rangeX, FALSE);
  if (g_state.barV) {
    int range = g_state.rangeY;
    if (g_state.zoom == 0) range = g_state.lastPage - g_state.firstPage;
    else if (multi()) range = PreviewGridRows();
    SetScrollRange(g_out.window, SB_VERT, 0, range, FALSE);
  }
  PreviewScrollPosSet();
}

void PreviewCursorSet() {
  HCURSOR c = 0;
  // The page cursors belong to the window that shows the pages; anywhere
  // else (its bars' parent, another window) the pointer keeps the arrow.
  POINT at{};
  GetCursorPos(&at);
  const HWND pages = g_out.window ? g_out.window : PreviewWindow();
  const bool over = pages != 0 && WindowFromPoint(at) == pages;
  if (over && g_frameHandles.resources)
    c = LoadCursor(g_frameHandles.resources, MAKEINTRESOURCE(g_state.zoom == kZoomFour ? kCursorZoomed : kCursorPage));
  SetCursor(c ? c : LoadCursor(0, IDC_ARROW));
}

// Nonzero flag gives a plain white window, zero the patterned backdrop that surrounds the pages.
void PreviewBackgroundClear(int flag) {
  int16_t w = 0, h = 0;
  windowSize(&w, &h);
  Ops().graphicsInit(w, h, 0);
  Ops().setFill(kColourWhite);
  if (flag) {
    Ops().setBackground(kColourWhite);
    Ops().setPattern(kPatternSolidFill);
  } else {
    Ops().setBackground(kColourBlack);
    Ops().setPattern(kPatternBackdrop);
  }
  RectFill(0, 0, w, h);
}

// While PreviewPageEnd waits for a key the event changes nothing. An event after a bar was shown
// or hidden is swallowed once, otherwise the preview's own change would ask for another redraw.
// The remaining events request a new backdrop and queue the redraw key.
int PreviewFrameEvent() {
  if (g_state.waiting) return 0;
  if (g_state.barsChanged) {
    g_state.barsChanged = false;
    return 0;
  }
  g_state.redraw = true;
  g_pending = previewkey::kRedraw;
  return 0;
}

// ------------------------------------------------------------ page hooks
int PreviewPageStart(const char*, const uint8_t* settings, int16_t w, int16_t h) {
  PageSettings page{};
  if (settings) std::memcpy(&page, settings, sizeof page);
  if (multi() && g_state.cellIndex == 0 && g_state.currentPage < g_state.firstShown) {
    g_state.cellIndex = int16_t(g_state.firstShown - g_state.currentPage);
    currentPageSet(g_state.firstShown);
  }
  // Whole-page and multi-page views show their bars by the job's pages
  // alone: shown before the layout, every cell of a view is laid out in
  // the same window, so that all its pages come out of one size.
  if (!zoomed()) PreviewScrollBarsSet();
  int16_t ww = 0, wh = 0;
  windowSize(&ww, &wh);
  PreviewFrameLayout f = PreviewPageGeometry(page, ww, wh);
  if (zoomed()) {
    // A bar takes room from the window: lay out again with the bars shown.
    PreviewScrollBarsSet();
    windowSize(&ww, &wh);
    f = PreviewPageGeometry(page, ww, wh);
    // The ranges are final only after the second layout. PreviewPageGeometry limits the scroll for
    // its own result but leaves the stored values alone, so they are corrected here, before the
    // bars are given their positions.
    g_state.scrollX = std::clamp<int16_t>(g_state.scrollX, 0, g_state.rangeX);
    g_state.scrollY = std::clamp<int16_t>(g_state.scrollY, 0, g_state.rangeY);
  }
  g_state.frame = f;
  // The page's fonts at the drawn page's own resolution, as the printer
  // would have them at its.
  const int resolution = int(int32_t(f.height) * 1000 / pageHeightOf(page));
  // Rebuilding the fonts is skipped while the page keeps its size. A height of 563 for a page of
  // 11000 gives 563000 / 11000 = 51. At least 1 is passed on, because PreviewJobFinish uses 0 to
  // end the override.
  if (resolution != g_out.fontResolution) {
    g_out.fontResolution = resolution;
    FontResolutionSet(std::max(resolution, 1));
    FontCacheReset();
  }
  DeviceReset();
  Ops().graphicsInit(ww, wh, 0);
  Ops().rectMap(0, 0, ww, wh, 0);
  // In a grid just the first cell clears the window; a later one would wipe the pages already
  // drawn. The redraw flag is dropped right after for the same reason.
  if (g_state.redraw || (multi() && g_state.cellIndex == 0)) PreviewBackgroundClear(0);
  g_state.redraw = false;
  PreviewScrollBarsSet();
  if (!zoomed()) {
    // The two shadow strips start one shadow depth down and one to the right, which makes the
    // sheet look raised.
    fillRect(f.right, int16_t(f.top + (f.shadowBottom - f.bottom)), f.shadowRight, f.shadowBottom, kColourBlack);
    fillRect(int16_t(f.left + (f.shadowRight - f.right)), f.bottom, f.shadowRight, f.shadowBottom, kColourBlack);
  }
  fillRect(f.left, f.top, f.right, f.bottom, kColourWhite);
  Ops().setLine(kColourBlack);
  Ops().setLineStyle(kLineDotted);
  const int16_t l = f.printLeft, t = f.printTop, r = int16_t(f.printLeft + f.printWidth),
                b = int16_t(f.printTop + f.printHeight);
  LineDraw(l, t, r, t);
  LineDraw(r, t, r, b);
  LineDraw(r, b, l, b);
  LineDraw(l, b, l, t);
  Ops().setLineStyle(0);
  // From here on the job's own drawing is mapped into the printable area, so the sheet and its
  // dotted margin lines, which use window pixels, must be drawn first.
  Ops().rectMap(l, t, r, b, 0);
  Ops().axisDefault(3);
  // Two extra units in the scale and the shift by one leave a unit free on each side of the
  // printable area.
  Ops().scale(f.printWidth, f.printHeight, int16_t(w + 2), int16_t(h + 2));
  Ops().translate(1, 1);
  return 0;
}

// Applies the key to g_state first and then answers: kPreviewKeepWaiting when nothing is to be
// produced yet, otherwise a value that PreviewPageEnd hands to the job. Limits such as the last
// page are checked before the state changes, so a refused key leaves it untouched.
int PreviewKeyApply(uint32_t key) {
  using namespace previewkey;
  const int16_t last = g_state.lastPage, first = g_state.firstPage;
  switch (key) {
    case kIgnored: return kPreviewKeepWaiting;
    case kLeft:
    case kRight:
      if (!g_state.barH) return kPreviewKeepWaiting;
      scrollMessage(WM_HSCROLL, key == kLeft ? SB_LINELEFT : SB_LINERIGHT);
      return kPreviewKeepWaiting;
    case kUp:
    case kDown:
    case kPageUp:
    case kPageDown: {
      // What the bar's codes move depends on the view: pixels when zoomed, pages in the whole-page
      // view, rows in a grid.
      if (!g_state.barV) return kPreviewKeepWaiting;
      const WPARAM code = key == kUp ? SB_LINEUP : key == kDown ? SB_LINEDOWN : key == kPageUp ? SB_PAGEUP : SB_PAGEDOWN;
      scrollMessage(WM_VSCROLL, code);
      return kPreviewKeepWaiting;
    }
    case kNext:
    case kNextAlt:
      if (multi()) {
        const int c = PreviewGridColumns(g_state.zoom);
        // A grid advances by one row, not by a full view: three columns starting at page 1 go to
        // page 4. It stops when the next row would start past the last page.
        if (g_state.firstShown + c > last) return kPreviewKeepWaiting;
        g_state.firstShown = int16_t(g_state.firstShown + c);
        currentPageSet(g_state.firstShown);
        return -2;
      }
      if (g_state.currentPage >= last) return kPreviewKeepWaiting;
      currentPageSet(int16_t(g_state.currentPage + 1));
      if (zoomed()) return int(key);
      return -2;
    case kPrevious:
      if (multi()) {
        const int c = PreviewGridColumns(g_state.zoom);
        if (g_state.firstShown - c < first) return kPreviewKeepWaiting;
        g_state.firstShown = int16_t(g_state.firstShown - c);
        currentPageSet(g_state.firstShown);
        return -2;
      }
      if (g_state.currentPage <= first) return kPreviewKeepWaiting;
      currentPageSet(int16_t(g_state.currentPage - 1));
      // PreviewJobOutput turns 21 into status -3, which starts another pass without calling
      // pageBegin ahead of it.
      return zoomed() ? 21 : -2;
    case kPlus: {
      if (g_state.zoom >= kZoomFour) return kPreviewKeepWaiting;
      // Zoom values below kZoomNinePages go to that view first; from there each press adds one up
      // to kZoomFour. Minus walks back and stops at kZoomNinePages.
      zoomTo(g_state.zoom < kZoomNinePages ? kZoomNinePages : int16_t(g_state.zoom + 1));
      return -2;
    }
    case kMinus:
      if (g_state.zoom <= kZoomNinePages) return kPreviewKeepWaiting;
      zoomTo(int16_t(g_state.zoom - 1));
      return -2;
    // Lays out again even when the whole page is already shown, unlike kWholeIcon.
    case kWhole:
      zoomTo(kZoomWhole);
      currentPageSet(std::max(g_state.currentPage, first));
      return -2;
    case kWholeIcon:
      if (g_state.zoom == kZoomWhole) return kPreviewKeepWaiting;
      zoomTo(kZoomWhole);
      currentPageSet(std::max(g_state.currentPage, first));
      return -2;
    case kTwoPages:
      if (g_state.zoom == kZoomTwoPages) return kPreviewKeepWaiting;
      zoomTo(kZoomTwoPages);
      return -2;
    case kFourNine:
      zoomTo(g_state.zoom == kZoomFourPages ? kZoomNinePages : kZoomFourPages);
      return -2;
    case kRedraw: return -2;
    case kToSheet:
      g_state.waiting = true;
      engineEscapeQueue();
      // Status -4 outlives the job. It makes PreviewRangesEnd keep the ranges and lets the next
      // PreviewJobStart keep page, zoom and scroll.
      return -4;
    case kCloseIcon:
      engineEscapeQueue();
      return 12;
    case kClose:
    case kCloseEsc: return int(key);
    default: return kPreviewKeepWaiting;
  }
}

int PreviewPageEnd() {
  if (!g_record) return int(keyRead());
  // The user has left for the sheet: the pages still laid out in this pass
  // are not waited on.
  if (PageStatus() == -4) return -4;
  if (multi()) {
    const int p = PreviewGridColumns(g_state.zoom) * PreviewGridRowsOf(g_state.zoom);
    // Answer -5 goes on to the next cell without waiting for a key. In a four-page view cells 0 to
    // 2 answer this way and cell 3 waits; the last page, or atEnd when the pass ran out of pages,
    // ends the view sooner.
    if (g_state.cellIndex + 1 < p && !g_state.atEnd && g_state.currentPage < g_state.lastPage) {
      ++g_state.cellIndex;
      currentPageSet(int16_t(g_state.currentPage + 1));
      return -5;
    }
  }
  PreviewScrollPosSet();
  g_state.waiting = true;
  if (!zoomed()) {
    // Keys act on the view's first page, so the steps made by the cells are taken back: page 8 in
    // cell 3 becomes page 5.
    currentPageSet(int16_t(g_state.currentPage - g_state.cellIndex));
    g_state.cellIndex = 0;
  }
  for (;;) {
    const uint32_t key = keyRead();
    // No key reader left: the preview closes rather than waiting forever.
    const int answer = key == 0 ? int(previewkey::kClose) : PreviewKeyApply(key);
    if (answer == kPreviewKeepWaiting) continue;
    g_state.waiting = false;
    // For the answers 12 and 7 the window is left as it is; for the others it is blanked ahead of
    // what comes next.
    if (answer != 12 && answer != 7) PreviewBackgroundClear(1);
    return answer;
  }
}

// Reads the global page status, so PreviewJobOutput must store it before calling this hook.
// Anything but -2, -3 and -4 becomes 0 and ends the loop.
int PreviewJobEnd() {
  const int16_t s = PageStatus();
  return s == -2 || s == -3 || s == -4 ? s : 0;
}

// ------------------------------------------------------------ window messages
int PreviewWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  int16_t w = 0, h = 0;
  windowSize(&w, &h);
  const WORD code = WORD(wParam);
  // The vertical bar comes here just when zoomed; in the other views it moves pages or rows and is
  // handled further down.
  if (message == WM_HSCROLL || (message == WM_VSCROLL && zoomed())) {
    if (!zoomed()) return 1;
    const bool horizontal = message == WM_HSCROLL;
    int16_t& pos = horizontal ? g_state.scrollX : g_state.scrollY;
    const int16_t range = horizontal ? g_state.rangeX : g_state.rangeY;
    const int16_t seen = visible(horizontal ? w : h);
    // A line is an eighth of the visible part and a page leaves one line of overlap: 800 pixels at
    // zoom 1 show 400, so the steps are 50 and 350.
    const int step = std::max(1, seen / 8);
    int next = pos;
    switch (code) {
      case SB_LINEUP: next -= step; break;
      case SB_LINEDOWN: next += step; break;
      case SB_PAGEUP: next -= seen - step; break;
      case SB_PAGEDOWN: next += seen - step; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: next = int16_t(LOWORD(LPARAM32(lParam))); break;
      case SB_ENDSCROLL:
        // The redraw waits for the end of the scrolling, so dragging the thumb costs one new pass
        // instead of one per message.
        if (g_state.moved) {
          g_state.moved = false;
          g_pending = previewkey::kRedraw;
        }
        return 1;
      default: return 1;
    }
    next = std::clamp(next, 0, int(range));
    if (next != pos) {
      pos = int16_t(next);
      g_state.moved = true;
      if (g_out.window) SetScrollPos(g_out.window, horizontal ? SB_HORZ : SB_VERT, pos, TRUE);
    }
    return 1;
  }
  if (message == WM_VSCROLL) {
    if (code == SB_ENDSCROLL) {
      if (g_state.moved) {
        g_state.moved = false;
        // Scrolling moved firstShown alone. If the current page stayed behind, PreviewGridRealign
        // could pull the view back to it.
        if (multi()) currentPageSet(int16_t(g_state.firstShown + g_state.cellIndex));
        g_pending = previewkey::kRedraw;
      }
      return 1;
    }
    if (multi()) {
      const int rows = PreviewGridRowsOf(g_state.zoom);
      int row = PreviewGridRow();
      const int old = row;
      switch (code) {
        case SB_LINEUP: --row; break;
        case SB_LINEDOWN: ++row; break;
        case SB_PAGEUP: row -= rows; break;
        case SB_PAGEDOWN: row += rows; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: row = int16_t(LOWORD(LPARAM32(lParam))); break;
        default: return 1;
      }
      row = std::clamp(row, 0, PreviewGridRows());
      if (row != old) {
        g_state.firstShown = PreviewGridRowFirstPage(row);
        g_state.moved = true;
      }
      return 1;
    }
    int page = g_state.currentPage;
    switch (code) {
      // With one page in view, a line and a page step are the same.
      case SB_LINEUP:
      case SB_PAGEUP: --page; break;
      case SB_LINEDOWN:
      case SB_PAGEDOWN: ++page; break;
      case SB_THUMBPOSITION:
      // The bar counts from zero, so the first page number is added back.
      case SB_THUMBTRACK: page = g_state.firstPage + int16_t(LOWORD(LPARAM32(lParam))); break;
      default: return 1;
    }
    page = std::clamp(page, int(g_state.firstPage), int(g_state.lastPage));
    if (page != g_state.currentPage) {
      currentPageSet(int16_t(page));
      g_state.moved = true;
    }
    return 1;
  }
  if (message == WM_SETCURSOR) {
    // Over the pages (the client area) the zoom's cursor, over the bars
    // and borders the arrow.
    if (LOWORD(LPARAM32(lParam)) == HTCLIENT) PreviewCursorSet();
    else SetCursor(LoadCursor(0, IDC_ARROW));
    return 1;
  }
  if (message == WM_LBUTTONDOWN) {
    const int x = int16_t(LOWORD(LPARAM32(lParam))), y = int16_t(HIWORD(LPARAM32(lParam)));
    if (multi()) {
      const int c = PreviewGridColumns(g_state.zoom), r = PreviewGridRowsOf(g_state.zoom);
      // Scales the click to a cell. In a 900 by 600 window with three columns and rows, (650, 300)
      // is column 2, row 1, which is page 6 when page 1 is shown first. Clicks on cells behind the
      // last page are ignored.
      const int column = x * c / w, row = y * r / h;
      const int page = g_state.firstShown + column + c * row;
      if (page > g_state.lastPage || column >= c || row >= r) return 1;
      zoomTo(kZoomWhole);
      // Must follow zoomTo, which sets a current page of its own when it leaves a grid.
      currentPageSet(int16_t(page));
    } else if (g_state.zoom == kZoomFour) {
      zoomTo(kZoomWhole);
    } else {
      const int z = g_state.zoom;
      // Adds the click's offset less a quarter of the visible part: x = 600 in an 800 window at
      // zoom 0 adds 600 - 200 = 400. The upper limit is applied by PreviewPageStart, once the
      // range for the new zoom is known.
      g_state.scrollX = int16_t(std::max(0, g_state.scrollX + (x >> z) - (w >> (z + 2))));
      g_state.scrollY = int16_t(std::max(0, g_state.scrollY + (y >> z) - (h >> (z + 2))));
      // Set directly because zoomTo(1) would reset the scroll position just computed.
      g_state.zoom = int16_t(z + 1);
    }
    g_pending = previewkey::kRedraw;
    return 1;
  }
  return 1;
}

// ------------------------------------------------------------ the job's preview steps
void PreviewRangesResume() {
  g_resumed = PageStatus() == -4;
  FormatSet* set = CurrentFormatSet;
  // The installed flag prevents a second snapshot, which would record the kept ranges as if they
  // were the set's own.
  if (PageStatus() != -4 || !g_kept.valid || !set || !set->printRanges || g_kept.installed) return;
  std::memcpy(g_kept.snapshot, set->printRanges, sizeof g_kept.snapshot);
  // Slots beyond the count are emptied, so the kept list replaces the old one completely.
  for (int i = 0; i < kPrintRangesMax; ++i) PrintRangeSlotSet(set->printRanges, i, i < g_kept.count ? &g_kept.ranges[i] : nullptr);
  g_kept.installed = true;
}

void PreviewRangesEnd() {
  FormatSet* set = CurrentFormatSet;
  if (PageStatus() == -4 && set && set->printRanges) {
    // Goes through a local array so that a slot may point into g_kept.ranges itself. Copying ends
    // at the first empty slot and has to happen before the snapshot overwrites the table below.
    RangeDesc copy[kPrintRangesMax];
    int n = 0;
    for (; n < kPrintRangesMax && PrintRangeSlot(set->printRanges, n); ++n) std::memcpy(&copy[n], PrintRangeSlot(set->printRanges, n), sizeof copy[n]);
    std::memcpy(g_kept.ranges, copy, sizeof(RangeDesc) * size_t(n));
    g_kept.count = n;
    g_kept.valid = true;
  } else if (PageStatus() != -4) {
    g_kept.valid = false;
  }
  if (g_kept.installed && set && set->printRanges) std::memcpy(set->printRanges, g_kept.snapshot, sizeof g_kept.snapshot);
  g_kept.installed = false;
}

// Returns 0 or the number of an error message. On failure the steps already taken stay in place,
// recorded in g_out, for PreviewJobFinish to undo.
int PreviewJobStart(HDC infoContext, int16_t pageCount) {
  PrintPageState& ps = PageState();
  const bool resumed = g_resumed;
  g_record = new (std::nothrow) PreviewRecord{};
  if (!g_record) return kMsgNoMemory;
  g_record->infoContext = uint16_t(uintptr_t(infoContext));
  if (infoContext) {
    g_record->printerPpiX = int16_t(GetDeviceCaps(infoContext, LOGPIXELSX));
    g_record->printerPpiY = int16_t(GetDeviceCaps(infoContext, LOGPIXELSY));
    g_record->language = uint8_t(PrinterLanguageOf(infoContext));
  }
  PreviewFontCacheClear();
  g_out = Output{};
  g_out.window = PreviewWindow();
  g_out.page = ps.job;
  g_out.printableWidth = ps.printableWidth;
  g_out.printableHeight = ps.printableHeight;
  DeviceSelectionSave(&g_out.saved);
  g_out.deviceSaved = true;
  g_out.dc = GetDC(g_out.window);
  if (!g_out.dc || DeviceSelect(g_out.dc, kModeWindowA)) return kMsgNoMemory;
  // Comes before the hook assignments, which replace entries of the table installed here.
  DeviceOpsInstall(false, true);
  DeviceOps& ops = Ops();
  ops.pageBegin = PreviewPageStart;
  ops.pageEnd = PreviewPageEnd;
  ops.documentEnd = PreviewJobEnd;
  ops.unitSize(72, 80);
  // The job's pages: from the first page number as many as pagination found.
  const int16_t first = std::max<int16_t>(+ps.numbering.startNumber, +ps.numbering.firstPage);
  if (!resumed) {
    PreviewStateReset();
    g_state.firstPage = g_state.firstShown = first;
  }
  // Five pages from page 3 give 3 to 7, and a count below one is treated as one page. A resumed
  // preview keeps its current page if the new pagination still has it, otherwise the nearest one.
  PreviewPagesSet(first, int16_t(first + std::max<int16_t>(pageCount, 1) - 1), g_state.currentPage);
  HelpTopicSet(kHelpTopicWord, 0xFFFFFFFFu);
  g_out.sheetWasShown = PrintSettingsSheetShown();
  if (g_out.sheetWasShown) SettingsSheetHide();
  FullScreenRequest request{};
  request.title = PointingDialogGet() ? nullptr : FormatTextById(kTextPreviewTitle);
  request.routines[0] = [] { return 0; };
  request.routines[1] = PreviewFrameEvent;
  request.routines[2] = [] { return 0; };
  request.flags[1] = request.flags[2] = request.flags[3] = 1;
  UiService(5, 0, &request);
  FullScreenMessagesSet(PreviewWindowMessage);
  g_out.frameShown = true;
  PreviewCursorSet();
  // Makes the first PreviewPageStart paint the backdrop, which a single-page view does not do by
  // itself.
  g_state.redraw = true;
  return 0;
}

// Each round runs the sequence once and decides by the status it leaves; the sequence's return
// value is not used. Status -2 starts again with the page layout, -3 repeats just the sequence,
// and other values end the job.
void PreviewJobOutput(bool (*sequence)(void*), void (*pageSetUp)(void*), void* context) {
  PrintPageState& ps = PageState();
  bool pointA = true;
  for (;;) {
    if (pointA) {
      if (multi() && g_state.cellIndex == 0) {
        PreviewGridRealign();
        currentPageSet(g_state.firstShown);
      }
      g_state.atEnd = false;
      PreviewFontCacheClear();
      Ops().pageBegin("", reinterpret_cast<const uint8_t*>(&ps.job), ps.printableWidth, ps.printableHeight);
      if (pageSetUp) pageSetUp(context);
    }
    // Both copies are cleared so that an answer from the previous pass cannot be taken for this
    // one's.
    ps.status = 0;
    PageStatus() = 0;
    sequence(context);
    int16_t status = ps.status;
    if (status == 0) {
      // The page to show was not reached: the user still decides.
      g_state.atEnd = true;
      const int answer = Ops().pageEnd();
      switch (answer) {
        // The next cell needs a pass of its own, so -5 becomes an ordinary new layout.
        case -5: status = -2; break;
        case 21:
          status = -3;
          break;
        case -4:
        case -3:
        case -2:
        case -1:
        case 7:
        case 12: status = int16_t(answer); break;
        // Unlisted answers leave the status at 0, which ends the loop.
        default: break;
      }
    }
    PageStatus() = status;
    const int next = Ops().documentEnd();
    if (next == -3) {
      pointA = false;
      continue;
    }
    if (next == -2) {
      pointA = true;
      continue;
    }
    break;
  }
}

// Undoes PreviewJobStart by its recorded flags. The device selection is restored before the
// window's context is released, and g_out is emptied last because the steps above read it.
void PreviewJobFinish() {
  if (g_out.fontResolution) {
    FontResolutionSet(0);
    FontCacheReset();
  }
  if (g_out.frameShown) UiService(6, 0, nullptr);
  if (g_out.deviceSaved) {
    DeviceOpsRestore();
    DeviceSelectionRestore(&g_out.saved);
  }
  if (g_out.dc) ReleaseDC(g_out.window, g_out.dc);
  // Status -4 has to survive, as PreviewRangesResume recognises the return from the sheet by it.
  if (PageStatus() != -4) PageStatus() = 0;
  delete g_record;
  g_record = nullptr;
  if (g_out.sheetWasShown) SettingsSheetShow();
  if (g_out.frameShown) SetCursor(LoadCursor(0, IDC_ARROW));
  g_resumed = false;
  g_out = Output{};
}
