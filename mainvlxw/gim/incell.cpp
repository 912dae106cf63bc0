// The in-cell edit window: while an entry is open its text shows in a
// "panel_edit" window inside a "GIMPanelICEFrame" frame laid over the cell
// being edited (view 1 of the edit line). It takes the cell's font, text
// colour, shading and vertical alignment, starts at the cell's width, widens
// over the next cells as the text grows (to the left for right-aligned
// cells), and once it reaches the right edge of the cell area wraps and grows
// downward by lines, with a border. It never shrinks while the entry is open.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "attrstore.h"
#include "cellmetrics.h"
#include "cellpaint.h"
#include "changemap.h"
#include "devops.h"
#include "editline.h"
#include "error.h"
#include "fonttable.h"
#include "mbcs.h"
#include "numfmt.h"
#include "runloop.h"
#include "sheetdisp.h"
#include "shell.h"
#include "view.h"
#include "viewrec.h"
#include "viewstate.h"
#include "wincontext.h"
#include "gim_internal.h"

namespace {

constexpr uint16_t kFrameId = 3, kEditId = 1;
constexpr uint16_t kFrameOptions = 34;
constexpr int32_t kTextMetricsFailed = -4;
// Attribute properties read for the window (merged over the cell pointer's
// cell): alignment, text colour, shading colours and pattern, vertical
// alignment.
constexpr uint32_t kMergeFirst = 0x0A00;
constexpr uint16_t kPropAlignment = 856, kPropTextColour = 807, kPropShadeBack = 872, kPropShadeFore = 871,
                   kPropShadePattern = 873, kPropVertical = 858;
// Alignment values of property 856 that TextSpanRange spreads differently.
constexpr int kAlignRight = 2, kAlignCentre = 3;
// The text is kept clear of the window's edges by this much.
constexpr int kTextPad = 4;
constexpr uint32_t kFrameStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
// ES_AUTOHSCROLL keeps a multiline edit control on one line for as long as the window can widen;
// WrapAtEdge takes it off to start wrapping.
constexpr uint32_t kEditStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_MULTILINE;

// Geometry of the one in-cell window, filled by InCellEditOpen from the cell and then read by
// Spread, FrameMove and the frame's window procedure. Positions are in the cell-area window's
// client coordinates, except textTop, which counts from the cell's top.
struct Globals {
  bool creating = false;   // the frame's sizes are ignored while it is made
  int16_t top = 0;         // the cell's top in the cell-area window
  int16_t left = 0;        // the cell's left edge
  int16_t cellWidth = 0, rowHeight = 0;
  int16_t textTop = 0;     // the text's offset inside the cell
  RangeDesc span{};        // the cells the window covers
} g;

// The property number goes into the high word of the query and the merge selector into the low
// word: 856 is 0x0358, so alignment is asked for as 0x03580A00. A failed query gives the fallback,
// whatever was written to v.
int16_t Query(uint16_t property, int16_t fallback) {
  int16_t v = fallback;
  if (AttrQueryById(static_cast<uint32_t>(property) << 16 | kMergeFirst, &v, 0) != 0) return fallback;
  return v;
}

// The font number of the cell's style (0 the default font).
int16_t CellFontNumber(CellAddr cell) {
  const uint32_t word = CellAttrWordResolved(cell);
  const unsigned id = (word & kAttrStyleField) >> kAttrStyleShift;
  const StyleTable* table = SheetFormatTable(static_cast<int>(CellAddrSheet(cell)));
  const StyleRecord* style = table != nullptr && id != 0 ? StyleRecordById(table, id) : nullptr;
  return static_cast<int16_t>(style != nullptr ? StyleFontNumber(*style) : 0);
}

HWND AreaWindow() {
  WindowRec* w = CurrentWorksheetWindow();
  return w != nullptr && w->children != nullptr ? w->children->area : 0;
}

// Returns 0 for no window, no text or no device context. GetTextExtent packs the width into the
// low word and the height into the high word. The old font is selected back before the release, so
// that the cell's font can be deleted later.
int Extent(HWND window, HFONT font, const char* text, int length) {
  if (window == 0 || length <= 0) return 0;
  HDC dc = GetDC(window);
  if (dc == 0) return 0;
  const HGDIOBJ old = SelectObject(dc, font != 0 ? font : GetStockObject(SYSTEM_FONT));
  const DWORD e = GetTextExtent(dc, text, length);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return LOWORD(e);
}

// The width the shown text needs, caret room and edges included.
int TextWidth(const EditLineState* s, const EditLineView* v) {
  const int n = s->data.shown != nullptr ? s->data.shownLength : 0;
  return Extent(v->window, v->font, s->data.shown, n) + 2 * kTextPad;
}

// The frame's left edge and width for a needed width, by the alignment; the
// width is cut at the right edge of the cell area (the flag then set).
void Spread(EditLineView* v, int need, int* left, int* width) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  int x = g.left;
  const int alignment = v->word;
  // Right alignment holds the cell's right edge still: left 100, cell width 60 and need 90 give x
  // = 70, and the window still ends at 160. Centring splits the extra 30, giving x = 85.
  if (need > g.cellWidth && alignment == kAlignRight) x = g.left + g.cellWidth - need;
  else if (need > g.cellWidth && alignment == kAlignCentre) x = g.left - (need - g.cellWidth) / 2;
  // The window may not start left of the cell area. The width is not reduced for this, so whatever
  // does not fit at the left is gained at the right.
  x = std::max<int>(x, m.xc);
  int w = need;
  // With the area's edge at 200, x = 150 and a need of 60, the width becomes 50. Just touching the
  // edge counts too. The flag stays set until the window is closed or opened anew, and stops
  // further widening in InCellEditPlace.
  if (m.x1 > x && x + w >= m.x1) {
    w = m.x1 - x;
    v->flags = static_cast<uint8_t>(v->flags | kViewRightEdge);
  }
  *left = x;
  *width = std::max(w, 1);
}

// Wrapping starts when the window can widen no more.
void WrapAtEdge(EditLineView* v) {
  if (!(v->flags & kViewRightEdge) || v->window == 0) return;
  const uint32_t style = static_cast<uint32_t>(GetWindowLong(v->window, GWL_STYLE));
  // Testing the window's present style makes repeated calls harmless: once the bit is gone nothing
  // is written.
  if (style & ES_AUTOHSCROLL) {
    v->style = style & ~static_cast<uint32_t>(ES_AUTOHSCROLL);
    SetWindowLong(v->window, GWL_STYLE, static_cast<LONG>(v->style));
  }
}

// The formatting rectangle: the window's client area, with room for the
// caret at the left, as many lines high as the window shows.
void FormatRectSet(EditLineView* v) {
  if (v->window == 0 || !IsWindow(v->window)) return;
  RECT client{};
  GetClientRect(v->window, &client);
  // The lower limit of 3 keeps the rectangle at least one unit wide, since left is normally 2: a
  // client width of 1 would otherwise put the right edge at -1.
  const RECT r{static_cast<int16_t>(client.left + 2), client.top, static_cast<int16_t>(std::max<int>(client.right - 2, 3)),
               client.bottom};
  v->formatRect[0] = r.left;
  v->formatRect[1] = r.top;
  v->formatRect[2] = r.right;
  v->formatRect[3] = r.bottom;
  SendMessage(v->window, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

// Applies v->rect and v->width to both windows, so callers set those first. The rectangle is
// inclusive, hence the + 1. The frame covers at least the row: row height 20, textTop 4 and text
// height 32 give a frame 36 high. The edit window is a child of the frame, so it is placed at 0,
// g.textTop.
void FrameMove(EditLineView* v) {
  if (v->frame == 0 || !IsWindow(v->frame)) return;
  const int height = v->rect[3] - v->rect[1] + 1;
  const int frameHeight = std::max<int>(g.rowHeight, g.textTop + height);
  MoveWindow(v->frame, v->rect[0], g.top, v->width, frameHeight, TRUE);
  MoveWindow(v->window, 0, g.textTop, v->width, height, TRUE);
  FormatRectSet(v);
}

void SpanFrame(EditLineState* s, EditLineView* v, int width) {
  RangeDesc covered{};
  TextSpanRange(s->entryCell, width, v->word, &covered);
  // Kept in g because v->rangeBounds points at it after this function has returned; the address of
  // the local would not last.
  g.span = covered;
  if (v->rangeFrame != 0) RangeFrameRemove(v->rangeFrame);
  RangeFrameRequest request{};
  request.range = covered;
  v->rangeFrame = static_cast<uint16_t>(RangeFrameCreate(&request));
  v->rangeBounds = &g.span;
}

}  // namespace

LRESULT CALLBACK InCellFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = EditLineControl();
  EditLineState* s = EditLineStateOf(c);
  EditLineView* v = s != nullptr ? &s->views[1] : nullptr;
  // Messages for a frame that is not the recorded one must not touch the view. That includes those
  // sent during CreateWindow, before InCellEditOpen has stored the handle.
  if (v != nullptr && v->frame != window) v = nullptr;
  switch (message) {
    case WM_SIZE:
      if (g.creating || v == nullptr) break;
      {
        const int width = LOWORD(static_cast<DWORD>(lParam));
        const HWND parent = GetParent(window);
        RECT pr{};
        if (parent != 0) GetClientRect(parent, &pr);
        // The same edge test as in Spread, made against the parent's client area: a left edge of
        // 100 and width 101 end at 200, which reaches the edge when pr.right is 201.
        if (!(v->flags & kViewRightEdge) && width + v->rect[0] - 1 >= pr.right - 1)
          v->flags = static_cast<uint8_t>(v->flags | kViewRightEdge);
        v->width = static_cast<int16_t>(width);
        v->rect[2] = static_cast<int16_t>(v->rect[0] + width - 1);
        if (v->window != 0 && IsWindow(v->window)) {
          MoveWindow(v->window, 0, g.textTop, width, v->rect[3] - v->rect[1] + 1, TRUE);
          FormatRectSet(v);
        }
      }
      return 0;
    case WM_SETFOCUS:
      // Focus is handed on to the control's own window. The comparison with this window prevents
      // it from giving the focus to itself again and again.
      if (c != nullptr && c->window != 0 && static_cast<HWND>(c->window) != window &&
          IsWindow(static_cast<HWND>(c->window))) {
        SetFocus(static_cast<HWND>(c->window));
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // Reports the background as erased, because WM_PAINT fills the whole client area with the
      // cell's brush; erasing first would flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even without a brush: they validate the update region, and
      // without them Windows would keep sending WM_PAINT.
      HDC dc = BeginPaint(window, &ps);
      if (v != nullptr && v->brush != 0) {
        RECT r{};
        GetClientRect(window, &r);
        SetBkMode(dc, TRANSPARENT);
        FillRect(dc, &r, v->brush);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_CTLCOLOR:
      return EditLineCtlColor(s, static_cast<HWND>(LOWORD(static_cast<DWORD>(lParam))), static_cast<HDC>(wParam));
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Makes both windows one unit large and works out the cell's geometry; the first InCellEditPlace
// gives them their real size. s->entryCell must be set before. A return of 0 also covers missing
// arguments or no cell area, so kViewUsable, set at the very end, is what tells that the view is
// ready.
int32_t InCellEditOpen(DlgControl* control, EditLineState* s) {
  if (control == nullptr || s == nullptr) return 0;
  EditLineView* v = &s->views[1];
  if (v->frame != 0 && IsWindow(v->frame)) InCellEditClose(control, s);
  v->flags = 0;
  const HWND area = AreaWindow();
  if (area == 0 || !IsWindow(area)) return 0;
  const PaneMetrics& m = g_paneLayoutMetrics;
  // CreateWindow sends WM_SIZE before it returns; the mark makes the frame's procedure ignore that
  // one-unit size.
  g.creating = true;
  const HWND frame = CreateWindow("GIMPanelICEFrame", "", kFrameStyle, std::max<int>(m.xc, 0),
                                  std::max<int>(m.yc, 0), 1, 1, area, kFrameId, KernelProgramInstance(), nullptr);
  g.creating = false;
  if (frame == 0) return kMsgPanelWindow;
  SetWindowLong(frame, 0, static_cast<LONG>(FarRefOf(control)));
  v->frame = frame;
  // word holds the alignment from here on: Spread and SpanFrame read it. The fallback 0 is neither
  // right nor centre, so the text then grows to the right.
  v->word = static_cast<uint16_t>(Query(kPropAlignment, 0));
  const HINSTANCE module = ResourceModule() != 0 ? ResourceModule() : g_frameHandles.resources;
  const HWND edit = CreateWindow("panel_edit", "", kEditStyle, 0, 0, 1, 1, frame, kEditId, module, nullptr);
  if (edit == 0) {
    DestroyWindow(frame);
    v->frame = 0;
    return kMsgPanelWindow;
  }
  SetWindowLong(edit, 0, static_cast<LONG>(FarRefOf(control)));
  v->window = edit;
  v->style = static_cast<uint32_t>(GetWindowLong(edit, GWL_STYLE));
  v->options = kFrameOptions;
  v->rangeFrame = 0;
  v->rangeBounds = nullptr;
  v->lineCount = 1;

  // The cell's font, colour and shading.
  const CellAddr cell = s->entryCell;
  int stock = 1;
  // Remembered so that InCellEditClose can put it back before it deletes the cell's font.
  v->previousFont = static_cast<HFONT>(SendMessage(edit, WM_GETFONT, 0, 0));
  v->font = CellEditFont(CellFontNumber(cell), &stock);
  // Despite its name, 1 here means the font is not to be deleted: InCellEditClose calls
  // DeleteObject only when ownFont is 0.
  v->ownFont = static_cast<uint16_t>(stock != 0 ? 1 : 0);
  SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(v->font), 0);
  v->textColour = PaletteColorGet(Query(kPropTextColour, 255));
  v->brush = PatternBrushCreate(Query(kPropShadePattern, 2), PaletteColorGet(Query(kPropShadeFore, 255)),
                                PaletteColorGet(Query(kPropShadeBack, 0)));

  HDC dc = GetDC(area);
  TEXTMETRIC tm{};
  bool metrics = false;
  if (dc != 0) {
    const HGDIOBJ old = SelectObject(dc, v->font);
    metrics = GetTextMetrics(dc, &tm) != 0;
    SelectObject(dc, old);
    ReleaseDC(area, dc);
  }
  // From here on a failure leaves the windows, font and brush recorded in the view, where
  // InCellEditClose can release them.
  if (!metrics) return kTextMetricsFailed;
  v->lineHeight = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
  v->height = v->lineHeight;
  v->hBorder = static_cast<int16_t>(GetSystemMetrics(SM_CXBORDER));
  v->vBorder = static_cast<int16_t>(GetSystemMetrics(SM_CYBORDER));

  const int column = static_cast<int>(CellAddrColumn(cell)), row = static_cast<int>(CellAddrRow(cell));
  g.left = static_cast<int16_t>(ColumnLeftX(column));
  g.top = static_cast<int16_t>(RowTopY(row));
  g.cellWidth = static_cast<int16_t>(std::max(ColumnWidthUnits(column), 1));
  g.rowHeight = static_cast<int16_t>(std::max<int>(WorkRowHeightUnits(row), 1));
  // The cell as it shows now: a long label already covers its neighbours.
  char shownText[kFormatBufferMax] = {};
  const int n = CellShownText(cell, shownText, kFormatBufferMax - 1);
  char converted[kFormatBufferMax] = {};
  if (n > 0 && !TextMbcsToAnsi(shownText, converted, sizeof converted)) return kEditLineConvertFailed;
  const int textExtent = n > 0 ? Extent(edit, v->font, converted, static_cast<int>(std::strlen(converted))) : 0;
  // The floor for all later widths: a cell 64 wide whose label runs to 120 opens at 120, so the
  // label's overhang stays covered even when the entry is short.
  v->minWidth = static_cast<int16_t>(std::max<int>(g.cellWidth, textExtent));
  v->width = v->minWidth;
  const int vertical = Query(kPropVertical, 0);
  g.textTop = static_cast<int16_t>(std::max(0, BaselineOffset(vertical, g.rowHeight, g.rowHeight - tm.tmDescent,
                                                              v->lineHeight, tm.tmAscent)));
  if (g.textTop + v->lineHeight > g.rowHeight) g.textTop = static_cast<int16_t>(std::max(0, g.rowHeight - v->lineHeight));
  v->rect[0] = g.left;
  v->rect[1] = static_cast<int16_t>(g.top + g.textTop);
  v->rect[2] = static_cast<int16_t>(g.left + v->minWidth - 1);
  v->rect[3] = static_cast<int16_t>(v->rect[1] + v->lineHeight - 1);
  v->flags = kViewUsable;
  return 0;
}

// Places the window on the first call, widens it on later ones, or closes it. Returns 1 if the
// window was moved or closed, 0 if it stayed as it was.
int InCellEditPlace(DlgControl* control, EditLineState* s, EditLineView* v, int closing) {
  if (s == nullptr || v == nullptr || v->window == 0 || !IsWindow(v->window)) return 0;
  v->flags = static_cast<uint8_t>(v->flags & ~kViewWrite);
  int need = 0;
  // After the right edge is reached the need is pinned to the present width, so the test below
  // returns early and further growth is left to InCellEditGrow.
  if (!closing) need = (v->flags & kViewRightEdge) ? v->width : std::max<int>(v->minWidth, TextWidth(s, v));
  if (!closing && !(v->flags & kViewPlaced)) {
    int left = 0, width = 0;
    Spread(v, need, &left, &width);
    v->rect[0] = static_cast<int16_t>(left);
    v->width = static_cast<int16_t>(width);
    v->rect[2] = static_cast<int16_t>(left + width - 1);
    SpanFrame(s, v, width);
    WrapAtEdge(v);
    v->flags = static_cast<uint8_t>(v->flags | kViewPlaced);
    v->style |= WS_VISIBLE;
    FrameMove(v);
    return 1;
  }
  if (closing) {
    if (v->rangeFrame != 0) RangeFrameRemove(v->rangeFrame);
    v->rangeFrame = 0;
    v->rangeBounds = nullptr;
    v->flags = static_cast<uint8_t>(v->flags & ~kViewGrown);
    InCellEditClose(control, s);
    return 1;
  }
  if (need <= v->width) return 0;
  int left = 0, width = 0;
  Spread(v, need, &left, &width);
  // Spread may cut the larger need back to what the window already has. Then nothing moves, but
  // Spread has set the edge flag, so wrapping must still start.
  if (width <= v->width && left == v->rect[0]) {
    WrapAtEdge(v);
    return 0;
  }
  v->rect[0] = static_cast<int16_t>(left);
  v->width = static_cast<int16_t>(width);
  v->rect[2] = static_cast<int16_t>(left + width - 1);
  SpanFrame(s, v, width);
  WrapAtEdge(v);
  FrameMove(v);
  return 1;
}

// Fits the window's height to the edit control's line count and returns 1 if it changed. Text that
// still fits leaves the window alone; only reset brings a grown window back to one line.
int InCellEditGrow(DlgControl* control, EditLineState* s, EditLineView* v, int reset) {
  (void)control;
  if (s == nullptr || v == nullptr || v->window == 0 || !IsWindow(v->window)) return 0;
  v->flags = static_cast<uint8_t>(v->flags & ~kViewWrite);
  if (s->data.shownLength == 0 || reset) v->lineCount = 1;
  else v->lineCount = static_cast<int16_t>(std::max<LRESULT>(1, SendMessage(v->window, EM_GETLINECOUNT, 0, 0)));
  const int need = std::max<int>(v->lineCount * v->lineHeight, v->lineHeight);
  const int height = v->rect[3] - v->rect[1] + 1;
  // The border's share is added to the rectangle below and so taken off here. With lines of 16 and
  // vBorder 1, two lines give a height of 32 + 3 = 35, and the next call finds 35 - 3 = 32,
  // enough.
  const int border = (v->style & WS_BORDER) ? 2 * v->vBorder + 1 : 0;
  if (height - border >= need && !(reset && (v->flags & kViewGrown))) return 0;
  v->height = static_cast<int16_t>(need);
  if (!(v->flags & kViewGrown) || v->lineCount == 1) {
    if (v->lineCount == 1) {
      v->style &= ~static_cast<uint32_t>(WS_BORDER);
      v->flags = static_cast<uint8_t>(v->flags & ~kViewGrown);
    } else {
      v->style |= WS_BORDER;
      v->flags = static_cast<uint8_t>(v->flags | kViewGrown);
    }
    SetWindowLong(v->window, GWL_STYLE, static_cast<LONG>(v->style));
    // Windows works out the client area again only on SWP_FRAMECHANGED; the style change alone
    // would not make room for the border.
    SetWindowPos(v->window, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  int bottom = v->rect[1] + need - 1;
  if (v->style & WS_BORDER) bottom += 2 * v->vBorder + 1;
  v->rect[3] = static_cast<int16_t>(bottom);
  SendMessage(v->window, WM_SETREDRAW, 1, 0);
  // View 1 sits inside its own frame and both must move together; another view's window is placed
  // directly by its rectangle.
  if (v->index == 1) FrameMove(v);
  else MoveWindow(v->window, v->rect[0], v->rect[1], v->rect[2] - v->rect[0] + 1, bottom - v->rect[1] + 1, TRUE);
  return 1;
}

// Takes down whatever part of the view exists, so it also serves a half-finished InCellEditOpen.
// Handles are zeroed as their objects go, so a second call deletes nothing twice.
void InCellEditClose(DlgControl* control, EditLineState* s) {
  (void)control;
  if (s == nullptr) return;
  EditLineView* v = &s->views[1];
  v->flags = static_cast<uint8_t>(v->flags & ~kViewPlaced);
  v->style &= ~static_cast<uint32_t>(WS_VISIBLE);
  if (v->rangeFrame != 0) RangeFrameRemove(v->rangeFrame);
  v->rangeFrame = 0;
  v->rangeBounds = nullptr;
  RECT former{};
  HWND parent = 0;
  if (v->frame != 0 && IsWindow(v->frame)) {
    parent = GetParent(v->frame);
    GetWindowRect(v->frame, &former);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child and InvalidateRect want
    // the parent's. The converted rectangle is kept for the repaint after the frame is gone.
    if (parent != 0) {
      POINT a{former.left, former.top}, b{former.right, former.bottom};
      ScreenToClient(parent, &a);
      ScreenToClient(parent, &b);
      former = RECT{a.x, a.y, b.x, b.y};
    }
    if (v->window != 0 && IsWindow(v->window)) {
      HideCaret(v->window);
      SetWindowText(v->window, "");
      // The cell's font leaves the window before it is deleted.
      SendMessage(v->window, WM_SETFONT, static_cast<WPARAM>(v->previousFont), 0);
    }
    MoveWindow(v->frame, former.left, former.top, 0, 0, FALSE);
  }
  if (!v->ownFont && v->font != 0) DeleteObject(v->font);
  v->font = 0;
  v->ownFont = 1;
  v->textColour = 0;
  v->word = 0;
  if (v->brush != 0) DeleteObject(v->brush);
  v->brush = 0;
  // Destroying the frame destroys the edit window inside it, so that handle only needs clearing.
  if (v->frame != 0 && IsWindow(v->frame)) DestroyWindow(v->frame);
  v->frame = 0;
  v->window = 0;
  // The cells under the window are painted again.
  if (parent != 0 && IsWindow(parent)) InvalidateRect(parent, &former, TRUE);
  // The all-ones address stands for no entry cell, and then there is nothing to mark.
  if (s->entryCell != 0xFFFFFFFFu) CellMarkChanged(s->entryCell);
  v->flags = static_cast<uint8_t>(v->flags & ~(kViewUsable | kViewRightEdge | kViewGrown));
}
