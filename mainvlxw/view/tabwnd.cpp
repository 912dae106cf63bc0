// The worksheet tabs: one tab per sheet of the window's file in a strip
// along the top of the cell area (a second strip for the second pane of a
// split), the fixed tab that inserts a sheet and the tab-scroll button at
// the strip's right end. Every change of sheets anywhere is told to the
// strips, which measure and paint again only what changed.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "command.h"
#include "menus.h"
#include "wincontext.h"
#include "devops.h"
#include "dispwork.h"
#include "tasks.h"
#include "msgnum.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "ritext.h"
#include "rowtext.h"
#include "selection.h"
#include "sheetname.h"
#include "slots.h"
#include "structcmds.h"
#include "tabstrip.h"
#include "undo.h"
#include "view.h"

namespace {

// Entry i of a strip's list lies in block i / 8 at slot i % 8. A file of seven sheets has nine
// entries with the two fixed tabs, so it takes two blocks, the second holding one entry.
constexpr int kTabsPerBlock = 8;
// The pool hands blocks out on two-byte boundaries and the strip record is
// packed: the links are read and written bytewise.
#pragma pack(push, 1)
struct TabBlock {
  uint8_t next[sizeof(void*)];
  TabEntry entries[kTabsPerBlock];
};
#pragma pack(pop)

TabBlock* Next(const TabBlock* b) {
  TabBlock* n = nullptr;
  std::memcpy(&n, b->next, sizeof n);
  return n;
}
void NextSet(TabBlock* b, TabBlock* n) { std::memcpy(b->next, &n, sizeof n); }
TabBlock* FirstBlock(const TabStripRec* strip) {
  TabBlock* b = nullptr;
  std::memcpy(&b, reinterpret_cast<const uint8_t*>(strip) + offsetof(TabStripRec, firstBlock), sizeof b);
  return b;
}
void FirstBlockSet(TabStripRec* strip, TabBlock* b) {
  std::memcpy(reinterpret_cast<uint8_t*>(strip) + offsetof(TabStripRec, firstBlock), &b, sizeof b);
}

constexpr uint16_t kTextInsertTab = 50;
constexpr uint16_t kMsgSealed = 9361;
// Tab colours past this number are dark: their names are written in white.
constexpr int kDarkTabColours = 96;
constexpr uint16_t kKeywordSelect = 3797, kKeywordSelectReplace = 3800, kKeywordSelectGoto = 3802;
constexpr uint16_t kKeywordInsertSheet = 3981, kTextAfter = 7175;
constexpr int kLastColumn = 255, kLastRow = 8191;
constexpr COLORREF kGrey = RGB(128, 128, 128), kLightGrey = RGB(192, 192, 192), kWhite = RGB(255, 255, 255),
                   kBlack = RGB(0, 0, 0);

// The tab metrics, from the tab font at the first strip made.
struct Metrics {
  // Set last by MetricsCompute and cleared by TabMetricsEnd, so the measures live as long as the
  // tab font they were taken from.
  int computed;
  int H, M;
  int stripHeight, slope, gap, minText;
  int insertWidth, button, buttonTab, reserve;
  char insertText[33];
} g_m;

HFONT g_tabFont = 0;
// Kept apart from the handle so that a font that could not be created is not asked for again at
// each use; the callers then select the system font.
bool g_tabFontTried = false;

// The insert tab held down by a double click until the button comes up.
struct Pressed {
  HWND strip;
  // A copy of the tab's frame, because the release has to invert the same pixels that the press
  // inverted.
  RECT frame;
  bool on;
} g_pressed;

// An OLE drag over the tabs: the flag, the steps counted, the tab that
// took the drag last.
struct OleTabs {
  int over;
  int steps;
  HWND strip;
  // Sheet 0 is a real sheet, so -1 stands for no tab.
  int sheet;
} g_ole{0, 0, 0, -1};

// Where the strip lies: its window record and index.
struct Strip {
  WindowRec* r;
  WorksheetViewRecord* v;
  WindowViewRec* view;
  TabStripRec* rec;
  HWND hwnd;
  int index;
};

// The current window is answered with g_currentView and the others with the view inside their own
// record. TabMouse compares with that address to learn whether its window is the current one.
WindowViewRec* ViewOf(WindowRec* r) {
  if (r == CurrentWorksheetWindow()) return &g_currentView;
  WorksheetViewRecord* v = WindowSheetView(r);
  return v != nullptr ? &v->view : nullptr;
}

// Goes from a strip's handle to its parent's record and looks for the handle among the two strips
// there. False means that the fields of out must not be used, even though they may have been
// filled when the view alone is missing.
bool StripOf(HWND h, Strip* out) {
  WindowRec* r = WindowRecOf(GetParent(h));
  if (r == nullptr || r->children == nullptr) return false;
  WorksheetViewRecord* v = WindowSheetView(r);
  if (v == nullptr) return false;
  for (int t = 0; t < 2; ++t)
    if (r->children->tab[t] == h) {
      *out = Strip{r, v, ViewOf(r), &v->tabs[t], h, t};
      return out->view != nullptr;
    }
  return false;
}

// The way opposite to StripOf: from a window and a strip index, which must be 0 or 1. A null
// window, or a strip that has no window yet, gives false.
bool StripOfWindow(WindowRec* r, int t, Strip* out) {
  WorksheetViewRecord* v = r != nullptr ? WindowSheetView(r) : nullptr;
  if (v == nullptr || r->children == nullptr || r->children->tab[t] == 0) return false;
  *out = Strip{r, v, ViewOf(r), &v->tabs[t], r->children->tab[t], t};
  return out->view != nullptr;
}

// The pane whose sheet the strip shows as current: the second pane for the
// second strip; under pane zoom the second when it is current.
int StripPane(const Strip& s) {
  const WindowViewRec* v = s.view;
  if (v->paneCount < 2) return 0;
  if (s.index == 1) return 1;
  if ((v->flags[0] & kView1PaneZoom) && ViewCurrentPaneIndex(v) == 1) return 1;
  return 0;
}
int StripSheet(const Strip& s) { return s.view->panes[StripPane(s)].sheet; }

// A handle of 0 gives the screen's DC, which lets MetricsCompute measure before there is a strip.
// Each call needs its StripDcRelease.
HDC StripDc(HWND h) {
  HDC dc = GetDC(h);
  SelectObject(dc, TabFontGet() ? static_cast<HGDIOBJ>(TabFontGet()) : GetStockObject(SYSTEM_FONT));
  return dc;
}
void StripDcRelease(HWND h, HDC dc) {
  // The tab font must be out of the DC before the DC goes back: TabMetricsEnd deletes the font,
  // and a font still selected somewhere can't be deleted properly.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  ReleaseDC(h, dc);
}

// Measures in whatever font the DC holds, so the tab font has to be selected first. A failed
// measurement leaves the width at 0.
int TextWidth(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

// Derives the strip's measures from the font's height and widest character, once. A height of 16
// gives a strip height of 30, slope 7, gap 5, button 21 and button tab 25.
void MetricsCompute() {
  if (g_m.computed) return;
  HDC dc = StripDc(0);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  g_m.H = tm.tmHeight > 0 ? tm.tmHeight : 16;
  g_m.M = tm.tmMaxCharWidth > 0 ? tm.tmMaxCharWidth : 8;
  g_m.stripHeight = 2 * g_m.H - 2;
  g_m.slope = g_m.H / 2 - 1;
  g_m.gap = g_m.H / 4 + 1;
  // Rounded up to an even number: 13 gives 14, 12 stays 12. TabsScroll halves this value for its
  // step.
  g_m.minText = (g_m.M + 1) & ~1;
  const char* text = TextById(kTextInsertTab);
  std::strncpy(g_m.insertText, text != nullptr ? text : "", 32);
  // strncpy writes no ending zero when the text has 32 characters or more, so the last byte is
  // closed here.
  g_m.insertText[32] = 0;
  g_m.insertWidth = TextWidth(dc, g_m.insertText) + 2 * g_m.slope;
  g_m.button = g_m.stripHeight - g_m.slope - 2;
  g_m.buttonTab = g_m.button + 4;
  // Equal to buttonTab + insertWidth, the room of the two fixed tabs. TabStripDraw, TabInSight and
  // TabsScroll all end the sheet tabs this far from the right edge, so the three sums must stay in
  // step.
  g_m.reserve = g_m.button + g_m.insertWidth + 4;
  StripDcRelease(0, dc);
  g_m.computed = 1;
}

// ------------------------------------------------------------ the tab list

template <typename F>
TabEntry* ForEachTab(TabStripRec* strip, F f) {
  // Entries are filled from the front without holes, so the first kTabNone ends the list even when
  // more blocks follow. The callback returns true to stop, and the entry it stopped at is the
  // result; that pointer is good until the list is built again or freed.
  for (TabBlock* b = FirstBlock(strip); b != nullptr; b = Next(b))
    for (TabEntry& e : b->entries) {
      if (e.kind == kTabNone) return nullptr;
      if (f(e)) return &e;
    }
  return nullptr;
}

void SheetTabWidth(HDC dc, TabEntry& e) {
  if (SheetHiddenTest(e.sheet)) {
    // A hidden sheet keeps its entry with no width. It then takes no room in the row, and drawing
    // gives it an empty frame that no click can hit.
    e.width = 0;
    return;
  }
  char name[kSheetNameMax + 4];
  SheetNameGet(e.sheet, name);
  // Short names are widened to the least text width before the two slopes are added. With a least
  // width of 14 and a slope of 7, a name 8 wide gives a tab of 28.
  e.width = static_cast<int16_t>(std::max(TextWidth(dc, name), g_m.minText) + 2 * g_m.slope);
}

int FileOfStrip(const Strip& s, int* first, int* last) {
  *first = FileFirstSheet(s.view->fileId);
  *last = FileLastSheet(s.view->fileId);
  return *first >= 0 && *last >= *first;
}

// Sheet tabs only, in order; the callback gets the tab's x in the tab row.
template <typename F>
TabEntry* ForEachSheetTab(TabStripRec* strip, F f) {
  // x is counted from the start of the tab row without regard to scrolling; callers subtract
  // scrollOffset to get the place in the window. It grows after the callback, which therefore sees
  // the tab's left edge.
  int x = 0;
  return ForEachTab(strip, [&](TabEntry& e) {
    if (e.kind != kTabSheet) return false;
    const bool stop = f(e, x);
    x += e.width;
    return stop;
  });
}

void Outline(HDC dc, const POINT* p, int n, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, p[0].x, p[0].y);
  for (int i = 1; i < n; ++i) LineTo(dc, p[i].x, p[i].y);
  // The pen has to leave the DC before it is deleted. LineTo leaves out its end point, so the last
  // point of an outline is not painted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  const POINT p[2] = {{static_cast<int16_t>(x0), static_cast<int16_t>(y0)}, {static_cast<int16_t>(x1), static_cast<int16_t>(y1)}};
  Outline(dc, p, 2, colour);
}

POINT Pt(int x, int y) { return POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

void CentredText(HDC dc, const char* text, int centre, int top, COLORREF colour) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  TextOut(dc, centre - TextWidth(dc, text) / 2, top, text, static_cast<int>(std::strlen(text)));
}

// A sheet tab: a six-point outline over the base line, filled with the
// sheet's tab colour (light grey without one), black on the left and top
// and grey on the right; the current tab stands raised, joined to the sheet
// below it.
void SheetTabDraw(HDC dc, const TabStripRec* strip, const TabEntry& e, int x, bool current) {
  // With H 16, slope 7, gap 5 and a bottom of 30, the tab's foot y0 is 24, its top yt is 3 and its
  // name starts at 6.
  const int s = g_m.slope, w = e.width;
  const int y0 = strip->bottom - s + 1;
  const int yt = y0 - g_m.gap - g_m.H;
  const POINT p[6] = {Pt(x, y0),         Pt(x + s - 3, yt + 1), Pt(x + s, yt),
                      Pt(x + w - s, yt), Pt(x + w - s + 3, yt + 1), Pt(x + w, y0)};
  const int colour = SheetTabColour(e.sheet);
  const COLORREF face = colour >= 0 ? PaletteColorGet(colour) : kLightGrey;
  HBRUSH fill = CreateSolidBrush(face);
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  // Without a pen Polygon fills the shape and draws no edge, which leaves the edge to the two
  // outlines below in their different colours.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, p, 6);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(fill);
  Outline(dc, p, 4, kBlack);
  // Starts at the fourth point, where the black outline ended, and runs down the right slope.
  Outline(dc, p + 3, 3, kGrey);
  if (current) {
    // The base line under it gives way, and its inner band takes its colour.
    const int base = strip->bottom - s;
    Line(dc, x + 1, base, x + w, base, kLightGrey);
    Line(dc, x + 1, base - 1, x + w - 1, base - 1, face);
    Line(dc, x + s, yt + 1, x + w - s, yt + 1, kWhite);
  }
  char name[kSheetNameMax + 4];
  SheetNameGet(e.sheet, name);
  // A sheet without a colour has -1 here and so falls among the black names.
  CentredText(dc, name, x + w / 2, strip->bottom - s - g_m.H - 1, colour > kDarkTabColours ? kWhite : kBlack);
}

// White on the left and top and grey on the right and bottom make the tab look raised. Its left
// and right must have been set by the first pass of TabStripDraw.
void InsertTabDraw(HDC dc, const TabStripRec* strip, const TabEntry& e) {
  const int base = strip->bottom - g_m.slope;
  const int top = base - g_m.gap - g_m.H;
  const POINT light[3] = {Pt(e.left, base - 1), Pt(e.left, top), Pt(e.right - 1, top)};
  const POINT dark[3] = {Pt(e.right - 1, top + 1), Pt(e.right - 1, base - 1), Pt(e.left, base - 1)};
  Outline(dc, light, 3, kWhite);
  Outline(dc, dark, 3, kGrey);
  CentredText(dc, g_m.insertText, (e.left + e.right) / 2, strip->bottom - g_m.slope - g_m.H - 1, kBlack);
}

// The tab-scroll button sits in the button tab, clear of the base line.
void ButtonPlace(TabStripRec* strip, const TabEntry& e) {
  // The button tab is 4 wider than the button, so this leaves 2 on either side.
  const int16_t x = static_cast<int16_t>(e.left + 2);
  const int16_t y = static_cast<int16_t>(std::max(1, (strip->bottom - g_m.slope - g_m.button) / 2));
  const int16_t side = static_cast<int16_t>(g_m.button);
  if (strip->button == 0) return;
  // This runs at each paint of the strip. Moving the button only when its place has changed keeps
  // a paint from asking for the button's repaint each time.
  if (strip->buttonX != x || strip->buttonY != y || strip->buttonW != side || strip->buttonH != side) {
    strip->buttonX = x;
    strip->buttonY = y;
    strip->buttonW = strip->buttonH = side;
    MoveWindow(strip->button, x, y, side, side, TRUE);
  }
}

// Does more than paint: it writes the frames that TabAt tests and TabInvalidate uses, and works
// out the overflow that TabsScroll goes by. Until a strip has been drawn, clicks find no tab in
// it.
void TabStripDraw(const Strip& s, HDC dc) {
  TabStripRec* strip = s.rec;
  const RECT all{strip->left, strip->top, strip->right, strip->bottom};
  HBRUSH grey = CreateSolidBrush(kLightGrey);
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  const int H = g_m.H, sl = g_m.slope, g = g_m.gap;
  const int tabTop = strip->bottom - g - sl - H + 1, tabBottom = strip->bottom - sl + 1;
  // The fixed tabs from the right edge leftwards.
  int right = strip->right;
  int limit = strip->right;
  // The list starts with the insert tab, which thus takes the right edge, and the button tab comes
  // to its left. With a right edge of 400 and widths 60 and 25 they lie at 340 to 400 and 315 to
  // 340, and the sheet tabs end at 315.
  ForEachTab(strip, [&](TabEntry& e) {
    if (e.kind == kTabInsert || e.kind == kTabButton) {
      e.right = static_cast<int16_t>(right);
      e.left = static_cast<int16_t>(right - e.width);
      e.top = static_cast<int16_t>(tabTop);
      e.bottom = static_cast<int16_t>(tabBottom);
      right = e.left;
      if (e.kind == kTabButton) limit = strip->right - g_m.reserve;
    }
    return false;
  });
  // The sheet tabs from the scroll offset rightwards, the current last.
  const int current = StripSheet(s);
  int sum = 0;
  const TabEntry* raised = nullptr;
  int raisedX = 0;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, strip->left, strip->top, limit, strip->bottom);
  ForEachSheetTab(strip, [&](TabEntry& e, int at) {
    sum += e.width;
    const int x = at - strip->scrollOffset;
    if (e.width == 0 || x + e.width <= 0 || x >= limit) {
      // An empty frame takes the tab out of hit testing and invalidation; the frame of an earlier
      // paint would otherwise still answer clicks there.
      e.left = e.right = 0;
      return false;
    }
    // The frame is cut to the visible part, while the drawing below gets the uncut x and leaves
    // the cutting to the clip region.
    e.left = static_cast<int16_t>(std::max(x, 0));
    e.right = static_cast<int16_t>(std::min(x + e.width + 1, limit));
    e.top = static_cast<int16_t>(tabTop);
    e.bottom = static_cast<int16_t>(tabBottom);
    if (e.sheet == current) {
      // Held back until the base line and frame are down, so that the current tab can paint over
      // them and look joined to the sheet.
      raised = &e;
      raisedX = x;
    } else {
      SheetTabDraw(dc, strip, e, x, false);
    }
    return false;
  });
  // The base line: white along the strip, grey round the tab area.
  const int base = strip->bottom - sl;
  // The clip region is still in force, so the line ends at the limit although it is drawn towards
  // the strip's right edge.
  Line(dc, strip->left, base, strip->right, base, kWhite);
  const POINT frame[3] = {Pt(limit, strip->top), Pt(limit, base - 1), Pt(strip->left, base - 1)};
  // The frame's upright stands at x = limit, just outside the clip region, so the region has to go
  // first.
  RestoreDC(dc, saved);
  Outline(dc, frame, 3, kGrey);
  if (raised != nullptr) {
    const int again = SaveDC(dc);
    IntersectClipRect(dc, strip->left, strip->top, limit, strip->bottom);
    SheetTabDraw(dc, strip, *raised, raisedX, true);
    RestoreDC(dc, again);
  }
  ForEachTab(strip, [&](TabEntry& e) {
    if (e.kind == kTabInsert) InsertTabDraw(dc, strip, e);
    if (e.kind == kTabButton) {
      Line(dc, e.left, e.top, e.left, base, kGrey);
      ButtonPlace(strip, e);
    }
    return false;
  });
  // The pixels of sheet tabs still hidden on the right. With left 0, tabs summing to 500, reserve
  // 85, offset 50 and right edge 400 it is 135; a negative result means that all fits and is
  // stored as 0.
  const int overflow = strip->left + sum + g_m.reserve - strip->scrollOffset - strip->right;
  strip->overflow = static_cast<int16_t>(std::max(overflow, 0));
  // The button is of use while tabs are hidden on either side: scrolled off on the left or
  // overflowing on the right.
  const bool enable = strip->scrollOffset != 0 || strip->overflow != 0;
  strip->buttonDisabled = enable ? 0 : 1;
  if (strip->button != 0 && (IsWindowEnabled(strip->button) != 0) != enable) EnableWindow(strip->button, enable);
}

// The strip's window is shown (the second only under a split).
bool StripShown(const Strip& s) { return s.hwnd != 0 && IsWindowVisible(s.hwnd) && s.rec->right > s.rec->left; }

// Whether a's tab lies wholly in the visible part; else the scroll offset
// that brings it there.
bool TabInSight(const Strip& s, int sheet, int* offset) {
  // With a right edge of 400 and a reserve of 85 the limit is 315. A tab at 300 that is 40 wide
  // ends at 340, so the offset wanted from 0 is 25. A sheet without a tab here counts as in sight,
  // so nothing scrolls for it.
  const TabStripRec* strip = s.rec;
  const int limit = strip->right - g_m.reserve;
  bool found = false, inside = true;
  ForEachSheetTab(s.rec, [&](TabEntry& e, int at) {
    if (e.sheet != sheet) return false;
    found = true;
    const int x = at - strip->scrollOffset;
    if (x < 0) {
      *offset = at;
      inside = false;
    } else if (x + e.width > limit) {
      *offset = std::max(0, at + e.width - limit);
      inside = false;
    }
    return true;
  });
  return !found || inside;
}

void TabInvalidate(HWND h, const TabEntry* e) {
  // Takes null, so the result of SheetTab can be passed on unchecked, and skips tabs whose last
  // drawing gave them an empty frame.
  if (e == nullptr || e->right <= e->left) return;
  RECT r{static_cast<int16_t>(e->left - g_m.slope), static_cast<int16_t>(e->top - 2),
         static_cast<int16_t>(e->right + g_m.slope), e->bottom};
  InvalidateRect(h, &r, FALSE);
}

TabEntry* SheetTab(TabStripRec* strip, int sheet) {
  return ForEachTab(strip, [&](TabEntry& e) { return e.kind == kTabSheet && e.sheet == sheet; });
}

// The strip brought to a's tab: scrolled when it lies out of sight, else
// a's and b's tabs and the base line painted again.
void StripShowTab(const Strip& s, int a, int b) {
  TabStripRec* strip = s.rec;
  int offset = strip->scrollOffset;
  if (!TabInSight(s, a, &offset)) {
    strip->scrollOffset = static_cast<int16_t>(offset);
    // Only marks the strip; the invalidation follows in TabStripsPaint, which WorksheetTabsNotify
    // calls after this.
    strip->flags |= kTabRepaintAll;
    return;
  }
  TabInvalidate(s.hwnd, SheetTab(strip, a));
  TabInvalidate(s.hwnd, SheetTab(strip, b));
  RECT line{strip->left, static_cast<int16_t>(strip->bottom - g_m.slope - 2), strip->right, strip->bottom};
  InvalidateRect(s.hwnd, &line, FALSE);
}

}  // namespace

// ---------------------------------------------------------------- services

HFONT TabFontGet() {
  if (!g_tabFontTried) {
    g_tabFontTried = true;
    HDC dc = GetDC(0);
    // Eight points in pixels, rounded by adding half of 72: at 96 dots per inch it is -804 / 72,
    // which is -11. The minus sign asks for the height of the characters, not of the whole cell.
    const int height = -(8 * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72;
    ReleaseDC(0, dc);
    g_tabFont = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
  }
  return g_tabFont;
}

int OleDragOverTabs() { return g_ole.over; }

int SheetTabColour(int sheet) {
  int present = 0;
  const uint16_t word = SheetDisplayWord(sheet, &present);
  // The stored word is the colour plus one, which leaves 0 free to mean no colour: 1 reads as
  // colour 0 and 256 as 255.
  return present && word != 0 ? (word - 1) & 0xFF : -1;
}

int SheetTabColourSet(int sheet, int colour) {
  if (int e = SheetDisplayWordSet(sheet, static_cast<uint16_t>((colour & 0xFF) + 1))) return e;
  // The notice for a hidden sheet serves here because it measures the tab again and paints the
  // whole strip. When the word could not be stored, the function has returned before telling
  // anyone.
  WorksheetTabsNotify(kTabsHidden, sheet, sheet);
  return 0;
}

// Puts font, metrics and the pressed and drag states back to their start, so the next call that
// needs the font or metrics makes them anew.
void TabMetricsEnd() {
  g_ole = OleTabs{0, 0, 0, -1};
  if (g_tabFont != 0) DeleteObject(g_tabFont);
  g_tabFont = 0;
  g_tabFontTried = false;
  g_m = Metrics{};
  g_pressed = Pressed{};
}

int TabStripHeight() {
  MetricsCompute();
  return g_m.stripHeight;
}

int TabButtonSide() {
  MetricsCompute();
  return g_m.button;
}

TabMetricsView TabMetricsRead() {
  MetricsCompute();
  return TabMetricsView{g_m.H, g_m.M, g_m.slope, g_m.gap, g_m.reserve};
}

// The buffer needs kSheetNameMax + 1 bytes. Returns 1 for a name given to the sheet and 0 for
// letters made from its place in the file: sheet 5 of a file that starts at sheet 3 is written
// from index 2.
int SheetNameGet(int sheet, char* buffer) {
  if (const char* name = SheetNameOf(sheet); name != nullptr && *name) {
    std::strncpy(buffer, name, kSheetNameMax);
    buffer[kSheetNameMax] = 0;
    return 1;
  }
  const int first = FileFirstSheetOfSheet(sheet);
  ColumnLettersText(std::max(0, sheet - (first >= 0 ? first : 0)), buffer);
  return 0;
}

void TabStripBlocksFree(TabStripRec* strip) {
  if (strip == nullptr) return;
  TabBlock* b = FirstBlock(strip);
  while (b != nullptr) {
    // The link has to be read before the block that holds it is freed.
    TabBlock* next = Next(b);
    MemFreeSized(b, sizeof(TabBlock));
    b = next;
  }
  // With the first link empty the strip has no tabs, and WM_PAINT leaves out its drawing until a
  // list has been built.
  FirstBlockSet(strip, nullptr);
}

int TabListBuild(WindowRec* r, int index, HDC dc) {
  Strip s{};
  if (!StripOfWindow(r, index, &s)) return 0;
  MetricsCompute();
  TabStripRec* strip = s.rec;
  // Blocks are kept and used again, and those past the new end stay linked for later growth.
  // Clearing them all matters: a shorter list ends at the first cleared entry, which relies on
  // zero reading as kTabNone.
  for (TabBlock* b = FirstBlock(strip); b != nullptr; b = Next(b)) std::memset(b->entries, 0, sizeof b->entries);
  int first = 0, last = -1;
  FileOfStrip(s, &first, &last);
  const int count = 2 + (last >= first ? last - first + 1 : 0);
  TabBlock* block = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % kTabsPerBlock == 0) {
      TabBlock* next = block != nullptr ? Next(block) : FirstBlock(strip);
      if (next == nullptr) {
        next = static_cast<TabBlock*>(MemAllocZero(sizeof(TabBlock)));
        // The blocks filled so far stay linked, so the list is cut short but can still be walked
        // and freed.
        if (next == nullptr) return kMsgOutOfMemory;
        if (block != nullptr) NextSet(block, next);
        else FirstBlockSet(strip, next);
      }
      block = next;
    }
    TabEntry& e = block->entries[i % kTabsPerBlock];
    if (i == 0) {
      e.kind = kTabInsert;
      e.width = static_cast<int16_t>(g_m.insertWidth);
    } else if (i == 1) {
      e.kind = kTabButton;
      e.width = static_cast<int16_t>(g_m.buttonTab);
    } else {
      e.kind = kTabSheet;
      // The two fixed tabs come first, so i = 2 is the file's first sheet.
      e.sheet = static_cast<uint8_t>(first + i - 2);
      SheetTabWidth(dc, e);
    }
  }
  return 0;
}

// The offset is counted from the strip's visible start and is negative for a tab scrolled off to
// the left. It may be null, and is left alone when the sheet has no tab.
TabEntry* TabFind(TabStripRec* strip, int sheet, int* offset) {
  return ForEachSheetTab(strip, [&](TabEntry& e, int at) {
    if (e.sheet != sheet) return false;
    if (offset != nullptr) *offset = at - strip->scrollOffset;
    return true;
  });
}

int TabStripsPaint(WindowRec* r) {
  int result = 0;
  for (int t = 0; t < 2; ++t) {
    Strip s{};
    // Strips without flags are skipped, so a change has to set one to be painted from here.
    if (!StripOfWindow(r, t, &s) || s.rec->flags == 0) continue;
    // A second strip that is not shown keeps its flags, and so catches up once it appears.
    if (t == 1 && !StripShown(s)) continue;
    if (s.rec->flags & kTabRebuild) {
      HDC dc = StripDc(s.hwnd);
      const int e = TabListBuild(r, t, dc);
      StripDcRelease(s.hwnd, dc);
      if (e != 0) {
        // kTabRebuild stays set, so the list is tried again at the next pass; the other strip
        // still gets its turn.
        result = e;
        continue;
      }
      s.rec->flags = static_cast<uint16_t>((s.rec->flags & ~kTabRebuild) | kTabRepaintAll);
    }
    if (s.rec->flags & kTabRepaintAll) InvalidateRect(s.hwnd, nullptr, FALSE);
    // The file's replay paints once it is over.
    if (!UndoReplaying() && StripShown(s)) UpdateWindow(s.hwnd);
  }
  return result;
}

int TabsScroll(WindowRec* r, HWND hwnd, int index, int direction, int steps, int whole) {
  Strip s{};
  if (!StripOfWindow(r, index, &s) || s.hwnd != hwnd) return 1;
  TabStripRec* strip = s.rec;
  // Zero until the metrics have been computed, which the test below catches before the divisions.
  const int step = g_m.minText / 2 + g_m.slope;
  if (step <= 0) return 1;
  int moved = 0;
  if (direction == kTabsBack) {
    if (strip->scrollOffset <= 0) return 1;
    if (whole) steps = strip->scrollOffset / step + 1;
    moved = -std::min(steps * step, static_cast<int>(strip->scrollOffset));
  } else {
    if (strip->overflow <= 0) return 1;
    // One step more than fits whole, then cut to what is left: an overflow of 135 with a step of
    // 14 gives 10 steps, 140, cut to 135.
    if (whole) steps = strip->overflow / step + 1;
    moved = std::min(steps * step, static_cast<int>(strip->overflow));
  }
  strip->scrollOffset = static_cast<int16_t>(strip->scrollOffset + moved);
  strip->overflow = static_cast<int16_t>(std::max(0, strip->overflow - moved));
  const RECT area{strip->left, strip->top, static_cast<int16_t>(strip->right - g_m.reserve), strip->bottom};
  // Moves the pixels already painted, within the sheet tabs' area so that the fixed tabs stay put.
  // The paint that follows sets the frames and overflow again for the new offset.
  ScrollWindow(hwnd, -moved, 0, &area, &area);
  strip->flags |= kTabValidate | kTabRepaintAll;
  TabStripsPaint(r);
  return 1;
}

// Takes one notice per call, since the flags are compared whole. It visits the open windows, marks
// or scrolls their strips and has each window painted before going on; the answer is 0 or the
// message number of a failed paint.
uint32_t WorksheetTabsNotify(uint16_t flags, int a, int b) {
  uint32_t answer = 0;
  WindowRec* current = CurrentWorksheetWindow();
  const int seen = [&] {
    int n = 0;
    for (int i = 0; i < kOpenWindowSlots && n < g_viewFixed.windowCount; ++i) {
      const OpenWindowSlot& slot = OpenWindowTable[i];
      if (slot.fileId == 0xFFFF || slot.window == nullptr) continue;
      ++n;
      WindowRec* r = slot.window;
      Strip s0{};
      if (!StripOfWindow(r, 0, &s0)) continue;
      int first = 0, last = -1;
      FileOfStrip(s0, &first, &last);
      bool stop = false;
      switch (flags) {
        case kTabsRebuildFlag:
        case kTabsRedrawAll:
        case kTabsPending:
        case kTabsFlag1024:
          // These notices carry strip flags themselves and are set in both strips as they stand.
          for (int t = 0; t < 2; ++t) WindowSheetView(r)->tabs[t].flags |= flags;
          break;
        case kTabsCurrent: {
          // The strip of the current pane; none for the third pane.
          const WindowViewRec* v = s0.view;
          const int pane = ViewCurrentPaneIndex(v);
          if (pane == 2) break;
          // Under pane zoom the first strip serves both panes, so the second is chosen only for an
          // unzoomed split with its second pane current.
          const int t = v->paneCount == 2 && pane == 1 && !(v->flags[0] & kView1PaneZoom) ? 1 : 0;
          Strip s{};
          if (!StripOfWindow(r, t, &s)) break;
          if (SheetTab(s.rec, a) == nullptr) {
            if (a >= first && a <= last) return n;   // the list is not built yet
            break;
          }
          // The walk ends after the first window whose strip has a tab for sheet a.
          stop = true;
          // When the sheet left behind belongs to another file, this strip has no old tab to paint
          // alone, so the whole strip is painted.
          if (b < first || b > last || s.rec->right <= s.rec->left) {
            s.rec->flags |= kTabRepaintAll;
            break;
          }
          s.rec->flags |= kTabsCurrent;
          StripShowTab(s, a, b);
          break;
        }
        case kTabsRedraw:
        case kTabsRebuild:
        case kTabsRebuildAll:
          // A file that ends before sheet a keeps its numbers and its list: for a = 5, a file of
          // sheets 0 to 3 is passed over and one of sheets 4 to 7 is rebuilt. A file with no
          // sheets is rebuilt too.
          if (a <= last || last < first)
            for (int t = 0; t < 2; ++t) {
              TabStripRec& strip = WindowSheetView(r)->tabs[t];
              strip.flags |= kTabRebuild | flags;
              if (flags == kTabsRebuildAll) strip.flags |= kTabRepaintAll;
            }
          break;
        case kTabsRenamed:
        case kTabsHidden:
          for (int t = 0; t < 2; ++t) {
            Strip s{};
            if (!StripOfWindow(r, t, &s)) continue;
            TabEntry* e = SheetTab(s.rec, a);
            if (e == nullptr) continue;
            s.rec->flags |= kTabValidate;
            if (flags == kTabsHidden || flags == kTabsRenamed) {
              HDC dc = StripDc(s.hwnd);
              // The new width has to be in place before StripShowTab, which judges by the widths
              // whether the tab is in sight.
              SheetTabWidth(dc, *e);
              StripDcRelease(s.hwnd, dc);
              // The tabs after it move: the rest of the strip is painted.
              s.rec->flags |= kTabRepaintAll;
            }
            StripShowTab(s, a, a);
          }
          break;
        case kTabsMoved:
          for (int t = 0; t < 2; ++t) {
            Strip s{};
            if (StripOfWindow(r, t, &s) && SheetTab(s.rec, a) != nullptr) StripShowTab(s, a, b);
          }
          break;
        default:
          break;
      }
      const int painted = TabStripsPaint(r);
      if (painted != 0) {
        answer = static_cast<uint32_t>(painted);
        // A failed paint ends the walk; windows further on are not told of the change.
        return n;
      }
      if (stop) return n;
    }
    return n;
  }();
  (void)seen;
  (void)current;
  return answer;
}

// ------------------------------------------------------------ the mouse

namespace {

// Goes by the frames of the last drawing and by rectangles, not slopes. The edges themselves do
// not count, so where two tabs meet the shared pixel goes to the left one.
TabEntry* TabAt(TabStripRec* strip, int x, int y) {
  return ForEachTab(strip, [&](TabEntry& e) {
    return e.right > e.left && e.left < x && x < e.right && e.top < y && y < e.bottom;
  });
}

// Takes a message number from a mouse action and leaves it for a task to deal with, outside the
// window procedure; 0 means there is nothing to report.
void Defer(int e) {
  if (e == 0) return;
  RedisplayRequestSet(static_cast<uint16_t>(e));
  RequestTask(0);
}

bool Ready() { return ModeIndicatorGet() == kModeReady; }

// A press on a sheet tab: to the sheet's kept cell, or with Shift the
// selection reaches through the sheets to it.
int SheetTabPress(const Strip& s, const TabEntry& e, uint16_t keys) {
  const int sheet = e.sheet;
  if (keys & MK_SHIFT) {
    RangeDesc range{};
    // Without a selection the cell pointer's cell serves as a range of one cell.
    if (!SelectionActiveGet(&range, 1)) {
      const CellAddr at = CellPointerAddress();
      MakeRangeDesc(&range, at, at);
    }
    const CellAddr a = range.start, z = range.end;
    // The range grows to the pressed sheet and does not shrink: from sheets 2 to 3, a press on 5
    // gives 2 to 5, a press on 0 gives 0 to 3, and a press on 3 changes nothing.
    const unsigned s0 = std::min<unsigned>(CellAddrSheet(a), unsigned(sheet));
    const unsigned s1 = std::max<unsigned>(CellAddrSheet(z), unsigned(sheet));
    RangeDesc extended{};
    MakeRangeDesc(&extended, MakeCellAddr(CellAddrColumn(a), s0, CellAddrRow(a)),
                  MakeCellAddr(CellAddrColumn(z), s1, CellAddrRow(z)));
    SelectionActiveReplace(&extended);
    if (Ready()) RecordMacro("{%m %r}", 0, kKeywordSelect, &extended);
    const CellAddr to = MakeCellAddr(CellAddrColumn(CellPointerAddress()), unsigned(sheet),
                                     CellAddrRow(CellPointerAddress()));
    return CellPointerGoTo(to);
  }
  // Ctrl keeps the selection that a plain press would clear.
  if (!(keys & MK_CONTROL)) SelectionClearEntry();
  const CellAddr target = SheetPanePosition(sheet, s.view->paneCount == 2 && StripPane(s) == 1 ? 1 : 0, 0);
  if (Ready()) {
    RangeDesc one{};
    MakeRangeDesc(&one, target, target);
    RecordMacro("{%m %r}", 0, kKeywordSelectGoto, &one);
  }
  return CellPointerGoTo(target);
}

// A right press: the whole sheet is the selection, and the quick menu opens.
int SheetTabRightPress(const TabEntry& e, HWND h, int x, int y) {
  if (!Ready()) return 0;
  const unsigned sheet = e.sheet;
  // The pointer goes first: when it can't reach the sheet, the selection stays as it was and no
  // menu opens.
  if (int r = CellPointerGoTo(SheetPanePosition(int(sheet), 0, 0))) return r;
  RangeDesc whole{};
  MakeRangeDesc(&whole, MakeCellAddr(0, sheet, 0), MakeCellAddr(kLastColumn, sheet, kLastRow));
  SelectionActiveReplace(&whole);
  POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  ClientToScreen(h, &p);
  QuickMenuShow(static_cast<uint32_t>(MAKELONG(p.x, p.y)));
  return 0;
}

// Inverting twice restores the pixels, so the same call draws the frame and takes it off. The
// frame in g_pressed must not change in between.
void PressedFrame(HWND h) {
  HDC dc = GetDC(h);
  const RECT& f = g_pressed.frame;
  const RECT bands[4] = {{f.left, f.top, f.right, static_cast<int16_t>(f.top + 2)},
                         {f.left, static_cast<int16_t>(f.bottom - 2), f.right, f.bottom},
                         {f.left, f.top, static_cast<int16_t>(f.left + 2), f.bottom},
                         {static_cast<int16_t>(f.right - 2), f.top, f.right, f.bottom}};
  for (const RECT& band : bands) InvertRect(dc, &band);
  ReleaseDC(h, dc);
}

int InsertTabDoubleClick(HWND h, const TabEntry& e) {
  if (int r = SheetInsertRunStart(1)) return r;
  SheetInsertRunShow();
  if (!OleDragOverTabs()) EngineResetToReady();
  RecordMacro("{%m \"%i\";%d}", 0, kKeywordInsertSheet, kTextAfter, 1);
  if (!OleDragOverTabs()) {
    // With the capture the button's release reaches this strip even when the pointer has left it;
    // otherwise the frame would stay inverted.
    SetCapture(h);
    g_pressed = Pressed{h, RECT{e.left, e.top, e.right, e.bottom}, true};
    PressedFrame(h);
  }
  return 0;
}

int TabMouse(const Strip& s, UINT m, uint16_t keys, int x, int y) {
  // A press in the strip of the pane that is not current makes it current.
  const bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_LBUTTONDBLCLK;
  WindowViewRec* v = s.view;
  if (press && v == &g_currentView && v->paneCount == 2 && !(v->flags[0] & kView1PaneZoom) &&
      ViewCurrentPaneIndex(v) != s.index)
    PaneNext();
  // Handled before the hit test, because the pointer may be off the tabs by the time the button
  // comes up.
  if (m == WM_LBUTTONUP && g_pressed.on && g_pressed.strip == s.hwnd) {
    PressedFrame(s.hwnd);
    g_pressed.on = false;
    ReleaseCapture();
    return 1;
  }
  TabEntry* e = TabAt(s.rec, x, y);
  if (e == nullptr) return 1;
  int r = 0;
  if (m == WM_LBUTTONDOWN && e->kind == kTabSheet) {
    r = SheetTabPress(s, *e, keys);
  } else if (m == WM_RBUTTONDOWN && e->kind == kTabSheet) {
    r = SheetTabRightPress(*e, s.hwnd, x, y);
  } else if (m == WM_LBUTTONDBLCLK && Ready()) {
    if (FileSealTest(v->fileId)) {
      r = kMsgSealed;
    } else if (e->kind == kTabSheet) {
      r = TabRenameStart(s.hwnd, e->sheet);
    } else if (e->kind == kTabInsert) {
      r = InsertTabDoubleClick(s.hwnd, *e);
    }
  }
  Defer(r);
  return 1;
}

// The button tells which half was pressed: the left one scrolls towards the
// first tabs.
int ButtonDirection(HWND button) {
  // The position is asked for because the click arrives as WM_COMMAND, which carries none. In a
  // button 21 wide, 0 to 9 scroll back and 10 onwards forward.
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(button, &p);
  RECT c{};
  GetClientRect(button, &c);
  return p.x < (c.right - c.left) / 2 ? kTabsBack : kTabsForward;
}

}  // namespace

LRESULT TabWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Strip s{};
  // False for a window that is not entered in its parent's record, so each case tests it before it
  // uses s.
  const bool known = StripOf(h, &s);
  if (known && OleDragOverTabs()) s.rec->flags |= kTabRepaintAll;
  switch (m) {
    case WM_CREATE:
      MetricsCompute();
      return 0;
    case WM_MOVE:
    case WM_SIZE:
      InvalidateRect(h, nullptr, FALSE);
      if (known) s.rec->flags |= kTabRepaintAll;
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(h, &ps);
      if (known && (s.rec->flags & kTabRebuild)) {
        // The list is measured in this DC, so the tab font has to be in it before the build.
        SelectObject(dc, TabFontGet() ? static_cast<HGDIOBJ>(TabFontGet()) : GetStockObject(SYSTEM_FONT));
        if (TabListBuild(s.r, s.index, dc) == 0) s.rec->flags = static_cast<uint16_t>(s.rec->flags & ~kTabRebuild);
      }
      if (known && s.v->options.tabsShown && FirstBlock(s.rec) != nullptr) {
        SelectObject(dc, TabFontGet() ? static_cast<HGDIOBJ>(TabFontGet()) : GetStockObject(SYSTEM_FONT));
        TabStripDraw(s, dc);
        // Cleared only after drawing: while the tabs are switched off or there is no list, the
        // flags stay for a later paint.
        s.rec->flags = 0;
      }
      SelectObject(dc, GetStockObject(SYSTEM_FONT));
      EndPaint(h, &ps);
      if (known && s.rec->button != 0 && !s.rec->buttonDisabled) InvalidateRect(s.rec->button, nullptr, FALSE);
      return 1;
    }
    case WM_ERASEBKGND:
      // TabStripDraw fills the whole strip itself, so erasing first would only make it flicker.
      return 1;
    case WM_COMMAND:
      // The tab-scroll button's click, reflected by the system button.
      if (known && s.rec->button != 0 && static_cast<HWND>(LOWORD(LPARAM32(l))) == s.rec->button)
        return TabsScroll(s.r, h, s.index, ButtonDirection(s.rec->button), 1, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      break;
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
      // The drawing is passed on to the control it concerns. The test against h keeps the strip
      // from sending the message to itself without end.
      if (di != nullptr && di->hwndItem != 0 && di->hwndItem != h) return SendMessage(di->hwndItem, WM_DRAWITEM, w, l);
      break;
    }
    case WM_NCHITTEST:
      return MessageFilterCheck(static_cast<int>(DefWindowProc(h, m, w, l)), h, w, l);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      if (!known) break;
      // The coordinates are widened with their sign, since under capture the pointer can lie left
      // of or above the strip.
      return TabMouse(s, m, static_cast<uint16_t>(w), static_cast<int16_t>(LOWORD(LPARAM32(l))),
                      static_cast<int16_t>(HIWORD(LPARAM32(l))));
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return 1;
    case kTabScrollMessage:
      if (!known) break;
      return TabsScroll(s.r, h, s.index, w == kTabsBack ? kTabsBack : kTabsForward, 1, (LPARAM32(l) & 0x04) != 0);
    default:
      break;
  }
  return DefWindowProc(h, m, w, l);
}

// ------------------------------------------------------------ OLE drag over the tabs

// The drag layer calls these by name while a drag is over a strip (or its
// tab-scroll button). A tab under the point is clicked for the user, so
// that the drop lands on its sheet.
extern "C" __attribute__((visibility("default"))) void OLETABFORWARD(HWND strip, int16_t x, int16_t y, void* out) {
  Strip s{};
  // Does nothing unless OLE2INITIALIZETABSCROLL has switched the drag on.
  if (!g_ole.over || !StripOf(strip, &s)) return;
  const TabEntry* e = TabAt(s.rec, x, y);
  if (e == nullptr || e->kind != kTabSheet) {
    if (out != nullptr) std::memset(out, 0, sizeof(uint32_t));
    // Forgets the last tab, so that coming back to it clicks it again.
    g_ole.strip = 0;
    g_ole.sheet = -1;
    return;
  }
  // The drag reports the same place repeatedly; a tab is clicked once for each time it is entered.
  if (g_ole.strip == strip && g_ole.sheet == e->sheet) return;
  g_ole.strip = strip;
  g_ole.sheet = e->sheet;
  const int before = CurrentSheet();
  // Sent with no keys, so the press counts as a plain one whatever keys the drag is held with.
  SendMessage(strip, WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
  if (CurrentSheet() != before && s.r->children != nullptr && s.r->children->area != 0) {
    InvalidateRect(s.r->children->area, nullptr, FALSE);
    UpdateWindow(s.r->children->area);
  }
}

extern "C" __attribute__((visibility("default"))) void OLE2INITIALIZETABSCROLL(HWND strip, int on, void* document) {
  (void)document;
  g_ole.over = on ? 1 : 0;
  if (!on) {
    g_ole.strip = 0;
    g_ole.sheet = -1;
    return;
  }
  ++g_ole.steps;
  HWND tabs = strip;
  Strip s{};
  if (!StripOf(tabs, &s)) {
    // The handle may be the tab-scroll button's, whose parent is the strip.
    tabs = GetParent(strip);
    if (!StripOf(tabs, &s)) return;
  }
  // The window under the pointer becomes the active one.
  if (s.r != CurrentWorksheetWindow() && s.r->window != 0)
    SendMessage(GetParent(s.r->window), WM_MDIACTIVATE, static_cast<WPARAM>(s.r->window), 0);
}

extern "C" __attribute__((visibility("default"))) void OLE2TABSCROLL(HWND window, int16_t x, int16_t y) {
  (void)y;
  // The tab-scroll button's halves: the left one towards the first tabs.
  Strip s{};
  HWND strip = window;
  if (!StripOf(strip, &s)) {
    strip = GetParent(window);
    if (!StripOf(strip, &s)) return;
  }
  RECT c{};
  // Measured on the window that was passed in, not on the strip, since x is compared with that
  // window's middle.
  GetClientRect(window, &c);
  const WPARAM direction = x < (c.right - c.left) / 2 ? kTabsBack : kTabsForward;
  const int was = g_ole.over;
  g_ole.over = 1;
  SendMessage(strip, kTabScrollMessage, direction, 0);
  // SendMessage returns after the scroll is done, so the flag can go straight back to what it was.
  g_ole.over = was;
}
