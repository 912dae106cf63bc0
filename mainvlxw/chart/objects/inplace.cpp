// Drawn objects opened in place. A chart opens into its editing state, with
// its own chart made current and its own drawing state kept between calls;
// a map object hands the click on one of its cells to its owner; a text
// block or a button gets the layer's edit window over its box, so that what
// is typed goes into it, and closing stores the text with undo.
#include "inplace.h"
#include "objplace.h"
#include "layerwin.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chartcurrent.h"
#include "chartset.h"
#include "command.h"
#include "ctlobject.h"
#include "dlgmgr.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "mbcs.h"
#include "namedobj.h"
#include "objects_internal.h"
#include "objname.h"
#include "objpaint.h"
#include "objselect.h"
#include "openfile.h"
#include "rangedesc.h"
#include "undo.h"

namespace {

using drawobj::AreaOf;
using drawobj::ScreenDraw;

constexpr int kTextLimit = 2040;
constexpr int kLabelLimit = 255;   // a label is drawn from one line
constexpr int16_t kBoxOutline = 7;
constexpr int kLayerModeInPlace = 3;

DrawObject* g_openMap = nullptr;
DrawObject* g_openControl = nullptr;

// The layer's in-place windows: the edit host over the object's visible
// part and the edit window inside it, for buttons and text blocks alike.
struct InPlacePair {
  HWND frame = 0, edit = 0;
};
InPlacePair g_text;

// The text being edited.
HHOOK g_hook = 0;
HWND g_previousFocus = 0;
HWND g_lastPress = 0;
bool g_caretAtEnd = false;
bool g_closing = false;
HWND g_inPlace = 0;
HWND g_frameParent = 0;

int g_layerMode = 0;

// The press that opens an object, and the map column last clicked.
int16_t g_pickX = 0, g_pickY = 0;
uint8_t g_pickFlags = 0;
int g_mapColumn = 0;

// ----------------------------------------------------------------- windows

// The layer's host windows, made again when they went.
bool PairMade(InPlacePair* pair) {
  if (LayerClassesRegister() != 0) return false;
  pair->frame = LayerHosts().editBase;
  pair->edit = LayerHosts().edit;
  return pair->frame != 0 && pair->edit != 0;
}

InPlacePair* PairOf(const DrawObject*) { return &g_text; }

// ----------------------------------------------------------------- helpers

void RedrawObject(DrawObject* o) {
  if (drawobj::ObjectRotated(o)) {
    DisplayRefreshRequest();
    return;
  }
  if (SheetDisplayRec* d = SheetDisplayRecord(o->placement.sheet)) DisplayRecordInvalidate(d, 2);
  if (HWND area = AreaOf()) {
    int16_t b[4];
    std::memcpy(b, o->box, sizeof b);
    RECT r{int16_t(b[0] - 2), int16_t(b[1] - 2), int16_t(b[2] + 3), int16_t(b[3] + 3)};
    InvalidateRect(area, &r, TRUE);
  }
}

// The tabs of a text typed in (the program's group byte and 9, or a plain
// 9) become two blanks each.
std::string TabsToBlanks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kMbcsGroup && i + 1 < text.size() && text[i + 1] == '\t') {
      out += "  ";
      ++i;
    } else if (text[i] == '\t') {
      out += "  ";
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string WithoutSoftBreaks(const char* text) {
  std::vector<char> copy(text != nullptr ? std::strlen(text) + 1 : 1, 0);
  if (text != nullptr) std::memcpy(copy.data(), text, copy.size());
  return TextSoftBreaksStrip(copy.data());
}

// ----------------------------------------------------------------- controls

// The object's device box clipped to the pane: the frame window shows the
// visible part, the edit window inside it keeps the whole size.
struct Placement {
  RECT frame;
  int editX, editY, editW, editH;
};

Placement PlaceOver(DrawObject* o) {
  int left, top, right, bottom;
  ObjectScreenRect(o, &left, &top, &right, &bottom);
  const bool text = o->subKind == kSubTextBlock;
  if (text) ++left, ++top, --right, --bottom;
  const PaneMetrics& m = g_paneLayoutMetrics;
  const int cutLeft = std::max(0, m.xc - left), cutTop = std::max(0, m.yc - top);
  const int cutRight = std::max(0, right - m.x1), cutBottom = std::max(0, bottom - m.y1);
  Placement p{};
  p.frame = RECT{int16_t(left + cutLeft), int16_t(top + cutTop), int16_t(right - cutRight), int16_t(bottom - cutBottom)};
  const int w = std::max<int>(1, p.frame.right - p.frame.left), h = std::max<int>(1, p.frame.bottom - p.frame.top);
  p.editX = -cutLeft;
  p.editY = -cutTop;
  p.editW = w + cutLeft + cutRight;
  p.editH = h + cutTop + cutBottom;
  if (text) {
    p.editX -= 1, p.editY -= 1;
    p.editW += 2, p.editH += 2;
  }
  return p;
}

void ButtonBorder(const RECT& r) {
  // Four lines along the rectangle, each corner pixel left out.
  HWND area = AreaOf();
  if (area == 0) return;
  HDC dc = GetDC(area);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, r.left + 1, r.top, nullptr);
  LineTo(dc, r.right - 1, r.top);
  MoveToEx(dc, r.right - 1, r.top + 1, nullptr);
  LineTo(dc, r.right - 1, r.bottom - 1);
  MoveToEx(dc, r.right - 2, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.bottom - 1);
  MoveToEx(dc, r.left, r.bottom - 2, nullptr);
  LineTo(dc, r.left, r.top);
  SelectObject(dc, pen);
  ReleaseDC(area, dc);
}

int ControlOpen(DrawObject* o) {
  if (o->subKind == kSubWindow) return 0;
  InPlacePair* pair = PairOf(o);
  const bool text = o->subKind == kSubTextBlock;
  HWND area = AreaOf();
  if (area == 0 || !PairMade(pair)) return 0;
  g_openControl = o;
  UpdateWindow(area);
  Placement p{};
  {
    ScreenDraw screen;
    if (SheetDisplayRec* d = SheetDisplayRecord(o->placement.sheet)) DrawObjectBoundsUpdate(d, o);
    ObjectTransformSetup(1, o);
    Ops().setLine(int16_t(o->attrs[0] == 255 ? -1 : o->attrs[0]));
    Ops().setLineStyle(int16_t(o->attrs[1]));
    Ops().setLineWidth(int16_t(o->attrs[2]));
    p = PlaceOver(o);
    g_frameParent = GetParent(pair->frame);
    if (g_frameParent != area) SetParent(pair->frame, area);
    MoveWindow(pair->frame, p.frame.left, p.frame.top, p.frame.right - p.frame.left, p.frame.bottom - p.frame.top,
               FALSE);
    MoveWindow(pair->edit, p.editX, p.editY, p.editW, p.editH, FALSE);
    if (screen.drawing()) {
      if (text) {
        int16_t b[4];
        std::memcpy(b, o->objectBox, sizeof b);
        Ops().rectangle(b[0], b[1], b[2], b[3], kBoxOutline);
      } else {
        int left, top, right, bottom;
        ObjectScreenRect(o, &left, &top, &right, &bottom);
        ButtonBorder(RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)});
      }
    }
  }
  ShowWindow(pair->frame, SW_SHOWNOACTIVATE);
  HFONT font = ControlObjectFont(o);
  SendMessage(pair->edit, WM_SETFONT, WPARAM(uintptr_t(font)), 0);
  ControlTail* t = ControlTailOf(o);
  char* stored;
  std::memcpy(&stored, &t->text, sizeof stored);
  if (!text) {
    // The label is typed on the button's face, from its end.
    const std::vector<char> label = ControlTextToAnsi(stored);
    RECT format{0, 0, int16_t(p.editW), int16_t(p.editH)};
    SendMessage(pair->edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    SendMessage(pair->edit, EM_LIMITTEXT, kLabelLimit, 0);
    SendMessage(pair->edit, EM_FMTLINES, 0, 0);
    SetWindowText(pair->edit, label.data());
    const int n = GetWindowTextLength(pair->edit);
    SendMessage(pair->edit, EM_SETSEL, 0, MAKELPARAM(n, n));
  } else {
    HDC dc = GetDC(pair->edit);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(pair->edit, dc);
    const int lineWidth = o->attrs[2] == 255 ? 0 : o->attrs[2];
    const int margin = lineWidth / 2 + tm.tmHeight / 3;
    RECT format{int16_t(margin), int16_t(margin), int16_t(p.editW - margin),
                int16_t(p.editH + tm.tmHeight - margin)};
    SendMessage(pair->edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    SendMessage(pair->edit, EM_LIMITTEXT, kTextLimit, 0);
    std::vector<char> ansi = ControlTextToAnsi(WithoutSoftBreaks(stored).c_str());
    if (ansi.size() > size_t(kTextLimit) + 1) {
      ansi.resize(size_t(kTextLimit) + 1);
      ansi.back() = 0;
    }
    SendMessage(pair->edit, EM_FMTLINES, 0, 0);
    SetWindowText(pair->edit, ansi.data());
    if (g_caretAtEnd) {
      const int n = GetWindowTextLength(pair->edit);
      SendMessage(pair->edit, EM_SETSEL, 0, MAKELPARAM(n, n));
      g_caretAtEnd = false;
    } else {
      SendMessage(pair->edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    }
    TextBlockEditingSet(1);
  }
  g_hook = SetWindowsHookEx(WH_GETMESSAGE, InPlaceMouseHook, 0, 0);
  // Without a focus before, the sheet's window takes it back after.
  const HWND focus = GetFocus();
  g_previousFocus = focus != 0 ? focus : GetParent(area);
  g_inPlace = pair->edit;
  SetFocus(pair->edit);
  ModalSectionBegin();
  g_inPlace = pair->edit;
  g_layerMode = kLayerModeInPlace;
  // A button shows its label pressed in; it becomes the current button.
  if (!text) DrawSelectionEvaluate(1);
  return 1;
}

// The editing given up, whether its text is kept or not: the focus goes
// back before the windows go out of sight, and the hook and modal section
// of the typing end with it.
void EditingWindowsRelease(InPlacePair* pair, bool typed) {
  if (GetFocus() == pair->edit && g_previousFocus != 0 && IsWindow(g_previousFocus)) SetFocus(g_previousFocus);
  if (pair->frame != 0 && IsWindow(pair->frame)) ShowWindow(pair->frame, SW_HIDE);
  if (typed) {
    if (g_hook != 0) UnhookWindowsHookEx(g_hook);
    g_hook = 0;
    TextBlockEditingSet(0);
    ModalSectionEnd();
  }
  g_inPlace = 0;
  g_layerMode = 0;
  g_previousFocus = 0;
}

void ControlClose(DrawObject* o) {
  if (o == nullptr || g_closing) return;
  g_closing = true;
  InPlacePair* pair = PairOf(o);
  const bool text = o->subKind == kSubTextBlock;
  bool labelChanged = false;
  g_openControl = nullptr;
  o->flags = uint8_t(o->flags & ~kDrawSelected);
  if (text) {
    // The lines as the edit window broke them, its soft breaks kept.
    SendMessage(pair->edit, EM_FMTLINES, 1, 0);
    const int length = GetWindowTextLength(pair->edit);
    std::vector<char> typed(size_t(length) * 2 + 2, 0);
    GetWindowText(pair->edit, typed.data(), int(typed.size()));
    const std::string now = TabsToBlanks(ControlTextFromAnsi(typed.data()));
    ControlTail* t = ControlTailOf(o);
    char* stored;
    std::memcpy(&stored, &t->text, sizeof stored);
    const std::string before = WithoutSoftBreaks(stored);
    const int journal = FormatJournalSwitchGet();
    FormatJournalSwitch(1);
    UndoBeginCommand();
    // A text that cannot be copied leaves the old one in place.
    const bool kept = ControlObjectTextSet(o, now.c_str()) == 0;
    if (kept) {
      // Its lines are broken as the edit window broke them: the block needs
      // no layout before it is painted again.
      const uint8_t laidOut = 0;
      FmtSetBytesJournaled(&t->reformat, &laidOut, 1);
    }
    if (kept && WithoutSoftBreaks(now.c_str()) != before) {
      LayerChangedMark();
      WorkSheetRepaint();
    }
    FormatJournalSwitch(journal);
  } else {
    // The label as typed: one line, a command of its own for undo.
    const int length = GetWindowTextLength(pair->edit);
    std::vector<char> typed(size_t(length) + 2, 0);
    GetWindowText(pair->edit, typed.data(), int(typed.size()));
    std::string now = ControlTextFromAnsi(typed.data());
    ControlTail* t = ControlTailOf(o);
    char* stored;
    std::memcpy(&stored, &t->text, sizeof stored);
    if (now != (stored != nullptr ? stored : "")) {
      const int journal = FormatJournalSwitchGet();
      FormatJournalSwitch(1);
      UndoBeginCommand();
      if (ControlObjectTextSet(o, now.c_str()) == 0) {
        labelChanged = true;
        LayerChangedMark();
        WorkSheetRepaint();
      }
      FormatJournalSwitch(journal);
    }
  }
  EditingWindowsRelease(pair, true);
  if (text || labelChanged) UndoBeginCommand();
  SendMessage(pair->edit, WM_SETFONT, 0, 0);
  if (g_frameParent != 0 && IsWindow(g_frameParent) && GetParent(pair->frame) != g_frameParent)
    SetParent(pair->frame, g_frameParent);
  g_frameParent = 0;
  RedrawObject(o);
  g_closing = false;
}

}  // namespace

DrawObject* OpenMapObject() {
  if (g_openMap != nullptr && !drawobj::ObjectStillListed(g_openMap)) g_openMap = nullptr;
  return g_openMap;
}

DrawObject* OpenControlObject() {
  if (g_openControl != nullptr && !drawobj::ObjectStillListed(g_openControl)) InPlaceForget(g_openControl);
  return g_openControl;
}

void InPlaceForget(DrawObject* object) {
  if (object == nullptr || object != g_openControl || g_closing) return;
  // The object goes: its editing ends without storing anything in it.
  g_closing = true;
  g_openControl = nullptr;
  // The object may be gone already: its family is the window being edited.
  EditingWindowsRelease(&g_text, g_hook != 0);
  g_closing = false;
}

// ----------------------------------------------------------------- maps

int MapObjectActivate(DrawObject* map, int type) {
  if (map == nullptr || map->kind != kDrawMap) return 0;
  MapTail* t = MapTailOf(map);
  MapOwnerProc proc;
  std::memcpy(&proc, &t->proc, sizeof proc);
  uint16_t serial;
  std::memcpy(&serial, &t->serial, sizeof serial);
  if (type == kActivateClose) {
    if (g_openMap == map) g_openMap = nullptr;
    if (proc != nullptr) proc(serial, kMapCodeClose, 0, -1, -1);
    return 0;
  }
  if (type != kActivateOpen) return 0;
  if (map->flags & kMapSkipOnce) {
    map->flags = uint8_t(map->flags & ~kMapSkipOnce);
    return 0;
  }
  g_openMap = map;
  RangeBounds range{};
  ObjectCellRange(&range, map);
  int mode = 1, column, row;
  if (map->flags & kMapChanged) {
    map->flags = uint8_t(map->flags & ~kMapChanged);
    column = g_mapColumn;
    row = range.startRow;
  } else {
    CellAnchor at{};
    PointToCellAnchor(g_pickX, g_pickY, &at);
    column = at.column;
    row = at.row;
    mode = (g_pickFlags & kMouseRight) ? 2 : (g_pickFlags & kMouseShift) ? 3 : 1;
  }
  if (column < range.startColumn || column > range.endColumn || row < range.startRow || row > range.endRow) {
    column = row = -1;
  } else {
    g_mapColumn = column;
  }
  int result = 0;
  if (row != -1 && row == range.startRow && proc != nullptr) {
    std::vector<char> text(kMapColumnTextBytes, 0);
    proc(serial, kMapCodeColumnText, int16_t(column), intptr_t(column), reinterpret_cast<intptr_t>(text.data()));
    text.back() = 0;
    char name[kDrawNameBytes + 1] = {};
    if (const char* n = DrawObjectName(map)) std::strncpy(name, n, kDrawNameBytes);
    RecordMacro("{%m \"%s\";\"%s\";\"%c\"}", 0, int(kKeywordMapSelect), name, text.data(), int(kTextMapCategory));
    result = mode;
  } else if (row != -1) {
    if (SheetDisplayRec* d = SheetDisplayRecord(map->placement.sheet)) d->flags |= kSheetRedraw;
  }
  if (proc != nullptr) {
    proc(serial, kMapCodeClick, int16_t(mode), column, row);
    if (g_pickFlags & kMouseRight) DisplayRefreshRequest();
  }
  return result;
}

void MapObjectDeactivateIfOpen(DrawObject* object) {
  if (object != nullptr && object == g_openMap) MapObjectActivate(object, kActivateClose);
}

// A map object going away is closed first when open.
void MapObjectClear(DrawObject* object) { MapObjectDeactivateIfOpen(object); }

// ----------------------------------------------------------------- controls

int ControlObjectActivate(DrawObject* control, int type) {
  if (control == nullptr || control->kind != kDrawControl) return 0;
  if (type == kActivateClose) {
    if (control == g_openControl) ControlClose(control);
    return 0;
  }
  if (type != kActivateOpen || control == g_openControl) return 0;
  return ControlOpen(control);
}

LRESULT CALLBACK InPlaceMouseHook(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  if (code >= 0 && m != nullptr) {
    switch (m->message) {
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_NCMBUTTONDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        g_lastPress = m->hwnd;
        if (m->hwnd != g_text.edit && g_previousFocus != 0 && IsWindow(g_previousFocus)) SetFocus(g_previousFocus);
        break;
      default: break;
    }
  }
  return CallNextHookEx(g_hook, code, wp, lp);
}

// ----------------------------------------------------------------- the dispatcher

void OpenChartCloseOther(DrawObject* object) {
  if (object != nullptr && object->kind == kDrawControl && object->subKind == kSubButton) return;
  if (DrawObject* open = OpenChartObject(); open != nullptr && open != object)
    ChartObjectActivate(open, kActivateClose);
}

void OpenMapCloseOther(DrawObject* object) {
  if (object != nullptr && object->kind == kDrawControl && object->subKind == kSubButton) return;
  if (DrawObject* open = OpenMapObject(); open != nullptr && open != object) MapObjectActivate(open, kActivateClose);
}

void OpenControlCloseOther(DrawObject* object) {
  if (DrawObject* open = OpenControlObject(); open != nullptr && open != object)
    ControlObjectActivate(open, kActivateClose);
}

int DrawObjectActivate(DrawObject* object, int type) {
  if (object == nullptr) return 0;
  if (type == kActivateClose) {
    switch (object->kind) {
      case kDrawChart: return ChartObjectActivate(object, type);
      case kDrawMap: return MapObjectActivate(object, type);
      case kDrawControl: return ControlObjectActivate(object, type);
      default: return 0;
    }
  }
  OpenChartCloseOther(object);
  OpenMapCloseOther(object);
  OpenControlCloseOther(object);
  switch (object->kind) {
    case kDrawChart: return ChartObjectActivate(object, type);
    case kDrawMap: return MapObjectActivate(object, type) >= 0 ? 1 : 0;
    case kDrawControl:
      if (object->subKind == kSubTextBlock && (object->flags & kDrawLocked)) return 0;
      return ControlObjectActivate(object, type);
    case kDrawEmbedded: return type == kActivateOpen ? EmbedObjectOpen(object) : 0;
    default: return 0;
  }
}

void InPlacePickSet(int16_t x, int16_t y, uint8_t flags) {
  g_pickX = x;
  g_pickY = y;
  g_pickFlags = flags;
}

void InPlaceCaretAtEndSet() { g_caretAtEnd = true; }
HWND InPlaceWindow() { return g_inPlace; }
HWND InPlaceFrameWindow() {
  if (g_openControl == nullptr) return 0;
  return PairOf(g_openControl)->frame;
}
int LayerModeGet() { return g_layerMode; }

void InPlaceCloseAll() {
  if (DrawObject* o = OpenControlObject()) ControlObjectActivate(o, kActivateClose);
  if (DrawObject* o = OpenMapObject()) MapObjectActivate(o, kActivateClose);
  if (DrawObject* o = OpenChartObject()) ChartObjectActivate(o, kActivateClose);
}

// Whatever ends a drawn object (its named display object deleted, the
// object removed) ends its editing in place first.
void InPlaceEditEnd(DrawObject* object) {
  if (object == nullptr) return;
  if (object->kind == kDrawChart) ChartEditStateFree(object);
  else if (object->kind == kDrawMap) MapObjectDeactivateIfOpen(object);
  else if (object == g_openControl) ControlObjectActivate(object, kActivateClose);
}
