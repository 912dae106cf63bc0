// Painting control objects. A button shows as a push button over its box,
// cut to the pane, with its label where the whole button puts it; a text
// block is laid out by the layer's multi-line edit window (so that its lines
// break where the edit control breaks them) and drawn in its box; a window
// object's live child window is kept over its box, inside the pane.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ctlobject.h"
#include "devops.h"
#include "fmtfont.h"
#include "fonttable.h"
#include "layerwin.h"
#include "mbcs.h"
#include "objpaint.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr int kAttrLineWidth = 2, kAttrFill = 4;
constexpr int kLineBytesMax = 511;   // the scratch buffer a line is drawn from
constexpr int kSoftBreakBytes = 3;   // what formatting adds to a wrapped line
HWND g_edit = 0;                     // the layer's edit window
int g_editing = 0;                   // a text block is being typed into

int16_t Word(const int16_t* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The object's box in device pixels, ordered.
RECT DeviceBox(DrawObject* o) {
  ObjectTransformSetup(0, o);
  const int16_t b[4] = {Word(&o->objectBox[0]), Word(&o->objectBox[1]), Word(&o->objectBox[2]), Word(&o->objectBox[3])};
  int32_t x0, y0, x1, y1;
  ObjectPointMap(b[0], b[1], &x0, &y0);
  ObjectPointMap(b[2], b[3], &x1, &y1);
  return RECT{int16_t(std::min(x0, x1)), int16_t(std::min(y0, y1)), int16_t(std::max(x0, x1)),
              int16_t(std::max(y0, y1))};
}

// The pane's cells, where objects show.
RECT PaneCells() {
  const PaneMetrics& m = g_paneLayoutMetrics;
  return RECT{m.xc, m.yc, m.x1, m.y1};
}

}  // namespace

// The program's text in the Windows set: its line breaks (group byte 1
// before CR or LF) become plain CR and LF.
std::vector<char> ControlTextToAnsi(const char* text) {
  std::string plain;
  for (const char* p = text; p != nullptr && *p != 0; ++p) {
    if (p[0] == kMbcsGroup && (p[1] == kMbcsCr || p[1] == kMbcsLf)) continue;
    plain.push_back(*p);
  }
  std::vector<char> out(plain.size() + 1, 0);
  if (!plain.empty()) TextMbcsToAnsi(plain.c_str(), out.data(), uint16_t(std::min<size_t>(out.size(), 0xFFF0)));
  return out;
}

// Windows text in the program's set, its CR and LF in the program's form.
std::string ControlTextFromAnsi(const char* text) {
  const size_t n = std::strlen(text);
  std::vector<char> converted(n * 3 + 1, 0);
  TextAnsiToMbcs(text, converted.data(), uint16_t(std::min<size_t>(converted.size(), 0xFFF0)));
  std::string out;
  for (const char* p = converted.data(); *p != 0; ++p) {
    if ((*p == kMbcsCr || *p == kMbcsLf) && (out.empty() || out.back() != kMbcsGroup)) out.push_back(kMbcsGroup);
    out.push_back(*p);
  }
  return out;
}

namespace {

// The fonts made for control objects, kept while their description stays
// the same: the painter, the layout and the edit window each ask for the
// object's font many times a second.
struct MadeFont {
  FontDescription desc;
  int16_t unit;
  HFONT font;
};
constexpr int kMadeFonts = 8;
MadeFont g_made[kMadeFonts] = {};
int g_madeNext = 0;

HFONT StockControlFont() { return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)); }

}  // namespace

// One font lays a control object's text out, paints it and edits it in
// place, so that its lines break alike everywhere: the object's own font
// from the file's font table at its size in points (the box is laid out
// unzoomed), the system font for font number 0 or one the table lacks.
HFONT ControlObjectFont(const DrawObject* o) {
  const int n = DrawTextBlockFont(o);
  if (n <= 0) return StockControlFont();
  const FontDescription* r = FontRecordById(n < kFontFirstFree ? (n & ~(kFontBoldBit | kFontItalicBit)) : n);
  if (r == nullptr) return StockControlFont();
  FontDescription desc;
  std::memcpy(&desc, r, sizeof desc);
  if (n < kFontFirstFree) {
    desc.style = uint8_t(desc.style & ~(kFontBold | kFontItalic));
    if (n & kFontBoldBit) desc.style |= kFontBold;
    if (n & kFontItalicBit) desc.style |= kFontItalic;
  }
  desc.escapement = desc.orientation = 0;
  HDC screen = GetDC(0);
  const int16_t unit = int16_t(MulDiv(100, GetDeviceCaps(screen, LOGPIXELSY), 72));
  for (const MadeFont& m : g_made)
    if (m.font != 0 && m.unit == unit && std::memcmp(&m.desc, &desc, sizeof desc) == 0) {
      ReleaseDC(0, screen);
      return m.font;
    }
  int failed = 0;
  HFONT f = FontCreateZoomed(&desc, screen, unit, &failed);
  ReleaseDC(0, screen);
  if (f == 0 || failed) {
    if (f != 0) DeleteObject(f);
    return StockControlFont();
  }
  // The font an edit window holds at the moment (an open text block's or
  // label's) is not the one given up.
  const HWND edit = LayerHosts().edit;
  const HFONT held = edit != 0 ? HFONT(uintptr_t(SendMessage(edit, WM_GETFONT, 0, 0))) : HFONT(0);
  if (held != 0 && g_made[g_madeNext].font == held) g_madeNext = (g_madeNext + 1) % kMadeFonts;
  MadeFont& slot = g_made[g_madeNext];
  g_madeNext = (g_madeNext + 1) % kMadeFonts;
  if (slot.font != 0) DeleteObject(slot.font);
  slot = MadeFont{desc, unit, f};
  return f;
}

int ControlObjectAlignment(const DrawObject* o) {
  const int n = DrawTextBlockFont(o);
  if (n <= 0) return 0;
  const FontDescription* r = FontRecordById(n < kFontFirstFree ? (n & ~(kFontBoldBit | kFontItalicBit)) : n);
  return r != nullptr ? (r->flags & kFontAlignmentBits) >> 2 : 0;
}

namespace {

// The layer's edit window: a hidden multi-line edit control, made once.
HWND EditWindow() {
  if (g_edit != 0 && IsWindow(g_edit)) return g_edit;
  g_edit = CreateWindow("EDIT", "", WS_POPUP | ES_MULTILINE | ES_LEFT, 0, 0, 10, 10, 0, 0, 0, nullptr);
  return g_edit;
}

// The lines of a text (the program's CR and LF), each with the space that
// goes before it: every line feed after the first of a run adds a line.
// A line that the layout wrapped (its break begins with two carriage
// returns, as the edit window writes a soft break) is soft.
struct Line {
  std::string text;
  int extra;
  bool soft;
};
std::vector<Line> Lines(const char* text) {
  std::vector<Line> out;
  std::string line;
  int extra = 0;
  const char* p = text;
  auto cr = [](const char* q) { return q[0] == kMbcsGroup && q[1] == kMbcsCr; };
  while (p != nullptr && *p != 0) {
    if (p[0] == kMbcsGroup && (p[1] == kMbcsCr || p[1] == kMbcsLf)) {
      const bool soft = cr(p) && cr(p + 2);
      out.push_back({line, extra, soft});
      line.clear();
      extra = 0;
      int feeds = 0;
      while (p[0] == kMbcsGroup && (p[1] == kMbcsCr || p[1] == kMbcsLf)) {
        if (p[1] == kMbcsLf && ++feeds > 1) ++extra;
        p += 2;
      }
      continue;
    }
    line.push_back(*p++);
  }
  if (!line.empty() || out.empty()) out.push_back({line, extra, false});
  return out;
}

}  // namespace

// The current window's zoom in percent, as its view keeps it (its units,
// zoom x dpi / 1000 in 16 bits, are too coarse to give it back).
int ZoomPercent() {
  constexpr int kZoomDefault = 100;
  if (WindowRec* w = CurrentWorksheetWindow())
    if (const WorksheetViewRecord* v = WindowSheetView(w); v != nullptr && v->options.zoom != 0) return v->options.zoom;
  return kZoomDefault;
}

int ServiceUnitsToLayer(int value) { return value * ZoomPercent() / 87; }

void ObjectScreenRect(DrawObject* o, int* left, int* top, int* right, int* bottom) {
  RECT r = DeviceBox(o);
  const int zoom = ZoomPercent();
  if (zoom > 0 && zoom != 100) {
    // The unzoomed size about the same centre.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int w = (r.right - r.left) * 100 / zoom, h = (r.bottom - r.top) * 100 / zoom;
    r = RECT{int16_t(cx - w / 2), int16_t(cy - h / 2), int16_t(cx - w / 2 + w), int16_t(cy - h / 2 + h)};
  }
  *left = r.left, *top = r.top, *right = r.right, *bottom = r.bottom;
}

void ButtonObjectPaint(DrawObject* o) {
  if (o == nullptr || !DeviceIsScreen() || Device().dc == 0) return;
  const RECT box = DeviceBox(o);
  const RECT pane = PaneCells();
  // The visible part: the box cut to the pane, less one pixel.
  RECT shown{std::max(box.left, pane.left), std::max(box.top, pane.top),
             int16_t(std::min<int>(box.right, pane.right - 1)), int16_t(std::min<int>(box.bottom, pane.bottom - 1))};
  if (shown.right <= shown.left || shown.bottom <= shown.top) return;
  HDC dc = Device().dc;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, shown.left, shown.top, shown.right + 1, shown.bottom + 1);
  // The whole button is drawn; the clip leaves its visible part.
  RECT face{int16_t(box.left + 1), int16_t(box.top + 1), box.right, box.bottom};
  HBRUSH faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &face, faceBrush);
  DeleteObject(faceBrush);
  HPEN light = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ pen = SelectObject(dc, light);
  MoveToEx(dc, box.left + 1, box.bottom - 2, nullptr);
  LineTo(dc, box.left + 1, box.top + 1);
  LineTo(dc, box.right - 1, box.top + 1);
  SelectObject(dc, dark);
  MoveToEx(dc, box.left + 2, box.bottom - 2, nullptr);
  LineTo(dc, box.right - 2, box.bottom - 2);
  LineTo(dc, box.right - 2, box.top + 1);
  SelectObject(dc, pen);
  DeleteObject(dark);
  const std::vector<char> label = ControlTextToAnsi(ControlTailOf(o)->text);
  HGDIOBJ font = SelectObject(dc, ControlObjectFont(o));
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT text = face;
  DrawText(dc, label.data(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
  SelectObject(dc, font);
  // A one-pixel outline around the box.
  HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HGDIOBJ black = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, box.left, box.top, box.right + 1, box.bottom + 1);
  SelectObject(dc, black);
  SelectObject(dc, brush);
  RestoreDC(dc, saved);
}

void TextBlockLayout(DrawObject* o) {
  if (o == nullptr || o->kind != kDrawControl || o->subKind != kSubTextBlock) return;
  ControlTail* t = ControlTailOf(o);
  if (t->text == nullptr) return;
  HWND edit = EditWindow();
  if (edit == 0) return;
  int left, top, right, bottom;
  ObjectScreenRect(o, &left, &top, &right, &bottom);
  HFONT font = ControlObjectFont(o);
  SendMessage(edit, WM_SETFONT, WPARAM(uintptr_t(font)), 0);
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  const int width = std::max(1, right - left), height = std::max(1, bottom - top);
  const int lineWidth = std::max(1, int(o->attrs[kAttrLineWidth] == 255 ? 0 : o->attrs[kAttrLineWidth]));
  const int margin = lineWidth / 2 + tm.tmHeight / 3;
  MoveWindow(edit, 0, 0, width, height, FALSE);
  RECT format{int16_t(margin), int16_t(margin), int16_t(width - margin), int16_t(height + tm.tmHeight + 10)};
  SendMessage(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  // The text without its old soft breaks, laid out again.
  std::vector<char> plain(std::strlen(t->text) + 1);
  std::memcpy(plain.data(), t->text, plain.size());
  TextSoftBreaksStrip(plain.data());
  const std::vector<char> ansi = ControlTextToAnsi(plain.data());
  SendMessage(edit, EM_FMTLINES, 0, 0);
  SetWindowText(edit, ansi.data());
  SendMessage(edit, EM_FMTLINES, 1, 0);
  const int length = GetWindowTextLength(edit);
  // Every wrapped line adds its soft break: room for one on each character.
  std::vector<char> formatted((size_t(length) + 1) * (1 + kSoftBreakBytes), 0);
  GetWindowText(edit, formatted.data(), int(formatted.size()));
  ControlObjectTextSet(o, ControlTextFromAnsi(formatted.data()).c_str());
  SendMessage(edit, WM_SETFONT, 0, 0);
}

void TextBlockPaint(DrawObject* o, int mode) {
  (void)mode;
  if (o == nullptr) return;
  ControlTail* t = ControlTailOf(o);
  if (t->reformat != 0 && g_editing == 0 && DeviceIsScreen()) {
    TextBlockLayout(o);
    t->reformat = 0;
  }
  // The box, filled and outlined as the object's attributes say.
  Ops().rectangle(Word(&o->objectBox[0]), Word(&o->objectBox[1]), Word(&o->objectBox[2]), Word(&o->objectBox[3]), 0);
  if (t->text == nullptr || Device().dc == 0) return;
  HDC dc = Device().dc;
  const RECT box = DeviceBox(o);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  HGDIOBJ font = SelectObject(dc, ControlObjectFont(o));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int lineWidth = o->attrs[kAttrLineWidth] == 255 ? 0 : o->attrs[kAttrLineWidth];
  const int margin = lineWidth / 2 + tm.tmHeight / 3;
  const int bk = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, RGB(0, 0, 0));
  const int alignment = ControlObjectAlignment(o);
  const int room = std::max(0, int(box.right - box.left) - 2 * margin);
  int y = box.top + margin;
  const std::vector<Line> lines = Lines(t->text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    y += l.extra * tm.tmHeight;
    if (y + tm.tmHeight > box.bottom) break;
    std::string s = l.text.substr(0, kLineBytesMax);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const std::vector<char> ansi = ControlTextToAnsi(s.c_str());
    const int length = int(std::strlen(ansi.data()));
    SIZE extent{};
    GetTextExtentPoint(dc, ansi.data(), length, &extent);
    int x = box.left + margin;
    if (alignment == kAlignCentred) x += (room - extent.cx) / 2;
    else if (alignment == kAlignRight) x += room - extent.cx;
    // A justified line spreads its blanks over the room, except the last
    // line of its paragraph (before a hard break or the end).
    const bool paragraphEnd = i + 1 == lines.size() || !l.soft;
    const int blanks = int(std::count(ansi.begin(), ansi.begin() + length, ' '));
    if (alignment == kAlignJustified && !paragraphEnd && blanks > 0 && extent.cx < room)
      SetTextJustification(dc, room - extent.cx, blanks);
    TextOut(dc, x, y, ansi.data(), length);
    SetTextJustification(dc, 0, 0);
    y += tm.tmHeight;
  }
  SetTextColor(dc, colour);
  SetBkMode(dc, bk);
  SelectObject(dc, font);
  RestoreDC(dc, saved);
  (void)kAttrFill;
}

void WindowObjectPosition(DrawObject* o) {
  if (o == nullptr || !DeviceIsScreen()) return;
  ControlTail* t = ControlTailOf(o);
  const HWND w = HWND(t->window);
  if (w == 0 || !IsWindow(w)) return;
  RECT r = DeviceBox(o);
  const RECT pane = PaneCells();
  r.left = std::max(r.left, pane.left);
  r.top = std::max(r.top, pane.top);
  r.right = int16_t(std::min<int>(r.right, pane.right - 1));
  r.bottom = int16_t(std::min<int>(r.bottom, pane.bottom - 1));
  if (r.right <= r.left || r.bottom <= r.top) return;
  SetWindowPos(w, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
  if (t->reformat == 0) {
    ShowWindow(w, SW_SHOWNOACTIVATE);
    t->reformat = 1;
  }
  UpdateWindow(w);
}

void TextBlockEditingSet(int on) { g_editing = on ? 1 : 0; }
