// OLE2DRAG: drags between the documents of a program, run with the mouse
// captured. The pointer's target is the registered window (or tab strip,
// or tab-strip scroll area) under it; entering a target calls the
// program's feedback with "enter", moves with "move", leaving with
// "leave", and a pointer resting over a target has its move repeated on a
// timer, so that the program scrolls at the pane's edges. A target of
// another document first sets up its own outline (the SETUP entries).
//
// At the drop the source renders its data through its format entries into
// a DDE-shared block, which the target's OLEPASTEDRAGOBJ takes; the block
// is freed once, here, after it.
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/ole2drag.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

enum class Kind { Window, Tab, TabScroll };

struct Registration {
  Kind kind;
  HWND window;
  void* document;
  HMODULE module;  // the program whose entries serve it
};

std::vector<std::unique_ptr<Registration>>& Regs() {
  static auto* v = new std::vector<std::unique_ptr<Registration>>();
  return *v;
}

int Register(Kind kind, HWND w, void* doc, void** place) {
  if (place) *place = nullptr;
  if (!place || !IsWindow(w)) return 0;
  auto r = std::make_unique<Registration>(Registration{kind, w, doc, GetModuleHandle(nullptr)});
  *place = r.get();
  Regs().push_back(std::move(r));
  return 1;
}

int Revoke(Kind kind, void* reg) {
  auto& v = Regs();
  auto it = std::find_if(v.begin(), v.end(), [&](auto& r) { return r.get() == reg && r->kind == kind; });
  if (it == v.end()) return 0;
  v.erase(it);
  return 1;
}

template <class F>
F Entry(HMODULE m, const char* name) {
  return m ? reinterpret_cast<F>(GetProcAddress(m, name)) : nullptr;
}

// The registration of the window under the screen point (or of one of its
// parents); tab strips and their scroll areas before document windows.
Registration* TargetAt(POINT screen) {
  for (HWND w = WindowFromPoint(screen); w; w = GetParent(w))
    for (auto& r : Regs())
      if (r->window == w && IsWindowVisible(w)) return r.get();
  return nullptr;
}

constexpr char kLoopClass[] = "Ole2DragLoop";
constexpr UINT kRepeatTimer = 1;

struct Drag {
  Ole2DragRecord* rec;
  bool right;
  Registration* target = nullptr;
  POINT last{-32768, -32768};  // screen
  HWND loop = 0;
  bool activated = false;
};

uint16_t Keys() {
  uint16_t k = 0;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  return k;
}

POINT ClientPoint(HWND w, POINT screen) {
  ScreenToClient(w, &screen);
  return screen;
}

void Feedback(Drag& d, Registration* t, POINT screen, uint16_t type) {
  if (t->kind != Kind::Window) return;
  if (auto fb = Entry<OleDragFeedbackProc>(t->module, "OLEQSPDRAGFEEDBACK")) {
    POINT p = ClientPoint(t->window, screen);
    fb(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), Keys(), d.rec, type);
  }
}

// Entering a target from elsewhere: a document other than the drag's own
// sets up its outline first.
void Enter(Drag& d, Registration* t, POINT screen) {
  POINT p = ClientPoint(t->window, screen);
  int16_t x = static_cast<int16_t>(p.x), y = static_cast<int16_t>(p.y);
  d.activated = false;
  if (t->kind == Kind::Tab) {
    if (auto init = Entry<OleInitTabScrollProc>(t->module, "OLE2INITIALIZETABSCROLL")) init(t->window, 1, t->document);
    return;
  }
  if (t->kind == Kind::TabScroll) return;
  if (auto init = Entry<OleDragScrollInitProc>(t->module, "OLEDRAGSCROLLINIT")) init();
  if (t->document != d.rec->document) {
    Ole2DragRecord* r = d.rec;
    if (r->kind == kOleDragRange || r->kind == kOleDragObjectRange) {
      uint8_t b[8] = {};
      if (r->bounds) std::memcpy(b, r->bounds, sizeof b);
      uint16_t cols = static_cast<uint16_t>(b[4] >= b[0] ? b[4] - b[0] : 0);
      uint16_t rows = static_cast<uint16_t>(((b[6] | (b[7] << 8)) - (b[2] | (b[3] << 8))) & 0xFFFF);
      if (auto setup = Entry<OleSetupRangeProc>(t->module, "OLEQSPSETUPRANGEFEEDBACK"))
        r->feedback = setup(r->sheet, x, y, cols, rows);
    } else if (r->kind == kOleDragObjects || r->kind == kOleDragChart) {
      if (auto setup = Entry<OleSetupBoxProc>(t->module, "OLEQSPSETUPBOXFEEDBACK"))
        r->feedback = setup(r->sheet, x, y, r->outlineWidth, r->outlineHeight);
    } else if (auto setup = Entry<OleSetupSelProc>(t->module, "OLEQSPSETUPSELFEEDBACK")) {
      setup(r->sheet, x, y);
    }
  }
  Feedback(d, t, screen, kOleFeedbackEnter);
}

void Leave(Drag& d, Registration* t, POINT screen) {
  if (t->kind == Kind::Tab) {
    if (auto init = Entry<OleInitTabScrollProc>(t->module, "OLE2INITIALIZETABSCROLL")) init(t->window, 0, t->document);
    return;
  }
  Feedback(d, t, screen, kOleFeedbackLeave);
}

uint16_t KeyDropType(const Drag& d, Registration* t) {
  if (d.rec->kind == kOleDragObjects || d.rec->kind == kOleDragChart) return kOleDropObject;
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if (ctrl && shift) return t && t->module == GetModuleHandle(nullptr) ? kOleDropLinkInside : kOleDropLink;
  return ctrl ? kOleDropCopy : kOleDropMove;
}

// One move of the pointer (or its repeat on the timer while it rests).
void Move(Drag& d, POINT screen, bool repeat) {
  Registration* t = TargetAt(screen);
  if (t != d.target) {
    if (d.target) Leave(d, d.target, d.last);
    d.target = t;
    if (t) Enter(d, t, screen);
    d.last = screen;
    return;
  }
  d.last = screen;
  if (!t) return;
  POINT p = ClientPoint(t->window, screen);
  int16_t x = static_cast<int16_t>(p.x), y = static_cast<int16_t>(p.y);
  switch (t->kind) {
    case Kind::Tab:
      if (auto fwd = Entry<OleTabForwardProc>(t->module, "OLETABFORWARD")) {
        uint32_t out = 0;
        fwd(t->window, x, y, &out);
      }
      return;
    case Kind::TabScroll:
      if (auto scroll = Entry<OleTabScrollProc>(t->module, "OLE2TABSCROLL")) scroll(t->window, x, y);
      return;
    case Kind::Window:
      break;
  }
  if (!repeat && !d.activated)
    if (auto need = Entry<OleNeedSwitchProc>(t->module, "OLENEEDTOSWITCHWINDOWS"); need && need(x, y)) {
      d.activated = true;
      if (auto act = Entry<OleActivateWindowProc>(t->module, "OLEACTIVATEWINDOW")) act(t->document, 0);
    }
  Feedback(d, t, screen, kOleFeedbackMove);
  if (auto cur = Entry<OleSetCursorProc>(t->module, "OLESETCURSOR"))
    cur(x, y, KeyDropType(d, t) == kOleDropCopy ? kOleCursorCopy : kOleCursorMove, 0, 0);
}

// The source's first format (its link format for a link drop) rendered
// into a block; 0 when it gives none.
HANDLE Render(Registration* src, const Ole2DragRecord* rec, uint16_t type, UINT* format) {
  *format = 0;
  auto next = Entry<OleEnumFormatsProc>(src->module, "OLECOREENUMFORMATS");
  auto render = Entry<OleRenderProc>(src->module, "OLECORERENDEROBJ");
  if (!next || !render) return 0;
  UINT objectLink = RegisterClipboardFormat("ObjectLink");
  UINT chosen = 0;
  int guard = 0;
  for (UINT f = next(0, 0); f && guard < 256; f = next(f, 0), ++guard) {
    if (type == kOleDropLink ? f == objectLink : true) {
      chosen = f;
      break;
    }
  }
  if (!chosen) return 0;
  HANDLE h = 0;
  if (render(&h, rec->reference, chosen, static_cast<int16_t>(rec->fileId), nullptr) != 0) {
    if (h) GlobalFree(h);
    return 0;
  }
  *format = chosen;
  return h;
}

Registration* SourceOf(const Ole2DragRecord* rec) {
  for (auto& r : Regs())
    if (r->kind == Kind::Window && r->document == rec->document) return r.get();
  return nullptr;
}

DWORD Drop(Drag& d, POINT screen) {
  Registration* t = TargetAt(screen);
  if (!t || t->kind != Kind::Window) return 0;
  auto paste = Entry<OlePasteDragProc>(t->module, "OLEPASTEDRAGOBJ");
  if (!paste) return 0;
  POINT p = ClientPoint(t->window, screen);
  int16_t x = static_cast<int16_t>(p.x), y = static_cast<int16_t>(p.y);
  uint16_t type = KeyDropType(d, t);
  if (d.right) {
    auto menu = Entry<OleDropMenuProc>(t->module, "OLEGETDROPTYPEFROMMENU");
    if (!menu) return 0;
    uint16_t flags = d.rec->kind == kOleDragObjects || d.rec->kind == kOleDragChart ? kOleMenuObjects : kOleMenuLinkable;
    type = menu(0, 0, y, x, t->window, flags);
    if (type == 0 || type == 0xFFFF) return 0;
  }
  Registration* src = SourceOf(d.rec);
  HANDLE data = 0;
  UINT format = 0;
  char name[260] = {};
  if (src) {
    if (auto docName = Entry<OleGetDocNameProc>(src->module, "OLEGETDOCNAME")) {
      uint16_t size = sizeof name;
      docName(src->document, name, &size);
      name[sizeof name - 1] = 0;
    }
    if (type != kOleDropLinkInside && type != kOleDropObject) {
      data = Render(src, d.rec, type, &format);
      if (!data) return 0;
    }
  } else if (type != kOleDropObject) {
    return 0;  // nothing renders the data
  }
  DWORD size = data ? GlobalSize(data) : 0;
  DWORD point = MAKELONG(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
  int ok = paste(type, t->document, data, format, size, d.rec->bounds, d.rec->kind, point, 0xFFFFFFFFu, name);
  if (data) GlobalFree(data);
  return ok ? type : 0;
}

LRESULT LoopProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

}  // namespace

WINLAYER_API int OLE2REGISTERDRAGDROP(void* document, HWND window, void** place) {
  return Register(Kind::Window, window, document, place);
}
WINLAYER_API int OLE2REGISTERTABWINDOW(HWND tabWindow, void** place, void* document) {
  return Register(Kind::Tab, tabWindow, document, place);
}
WINLAYER_API int OLE2REGTABSCRLWINDOW(HWND tabScrollWindow, void** place, void* document) {
  return Register(Kind::TabScroll, tabScrollWindow, document, place);
}
WINLAYER_API int OLE2REVOKEDRAGDROP(void* reg) { return Revoke(Kind::Window, reg); }
WINLAYER_API int OLE2REVOKETABDROP(void* reg) { return Revoke(Kind::Tab, reg); }
WINLAYER_API int OLE2REVOKETABSCRLDROP(void* reg) { return Revoke(Kind::TabScroll, reg); }
WINLAYER_API UINT Ole2DragTestRegistrations(void) { return static_cast<UINT>(Regs().size()); }

WINLAYER_API void OLE2DRAGDROP(Ole2DragRecord* record, DWORD* result) {
  if (result) *result = 0;
  if (!record || !result) return;
  WNDCLASS wc{};
  if (!GetClassInfo(0, kLoopClass, &wc)) {
    wc.lpfnWndProc = LoopProc;
    wc.lpszClassName = kLoopClass;
    RegisterClass(&wc);
  }
  // A drag started by the right button ends with its release (and asks
  // the target's drop menu); the record's key word says which button.
  Drag d{record, (record->keys & MK_RBUTTON) != 0 || GetKeyState(VK_RBUTTON) < 0};
  d.loop = CreateWindow(kLoopClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (!d.loop) return;
  HWND before = GetCapture();
  SetCapture(d.loop);
  SetTimer(d.loop, kRepeatTimer, kOleDragRepeatMs, nullptr);
  POINT start;
  GetCursorPos(&start);
  Move(d, start, false);
  DWORD dropped = 0;
  MSG m;
  bool done = false;
  while (!done && GetMessage(&m, 0, 0, 0)) {
    POINT pt;
    switch (m.message) {
      case WM_MOUSEMOVE:
        Move(d, m.pt, false);
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        if ((m.message == WM_RBUTTONUP) != d.right) break;
        pt = m.pt;
        Move(d, pt, false);
        if (d.target) Leave(d, d.target, pt);
        d.target = nullptr;
        dropped = Drop(d, pt);
        done = true;
        break;
      case WM_KEYDOWN:
        if (m.wParam == VK_ESCAPE) {
          done = true;
          break;
        }
        [[fallthrough]];
      case WM_KEYUP:
        // Ctrl and Shift change the drop: the target shows it.
        if (d.target) Move(d, d.last, true);
        break;
      case WM_TIMER:
        if (m.hwnd == d.loop && m.wParam == kRepeatTimer) {
          if (d.target) Move(d, d.last, true);
          break;
        }
        DispatchMessage(&m);
        break;
      default:
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
  }
  if (d.target) Leave(d, d.target, d.last);
  KillTimer(d.loop, kRepeatTimer);
  ReleaseCapture();
  if (before && IsWindow(before)) SetCapture(before);
  DestroyWindow(d.loop);
  *result = dropped;
}
