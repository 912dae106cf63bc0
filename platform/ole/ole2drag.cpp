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
//
// Targets of our other programs: every program with registrations keeps a
// hidden peer window ("OLE2DRAG <task>"). Over another program's window the
// drag hands the pointer to that program's peer (sent messages, answered
// at once), which runs the same enter, move and leave steps on its own
// targets with a copy of the drag record; at the drop the rendered data go
// over as a block of the desktop and the peer calls its program's
// OLEPASTEDRAGOBJ.
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/ole2drag.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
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

void PeerUp();
void PeerDown();

int Register(Kind kind, HWND w, void* doc, void** place) {
  if (place) *place = nullptr;
  if (!place || !IsWindow(w)) return 0;
  PeerUp();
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
  if (v.empty()) PeerDown();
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
  // The drag of another program, run here by the peer: its keys come with
  // its messages.
  bool remote = false;
  uint16_t keys = 0;
  HWND peer = 0;        // the other program's peer the pointer is over
  bool shared = false;  // the record's copy is on the desktop
  std::vector<HWND> touched{};  // the peers told of this drag
};

uint16_t Keys(const Drag& d) {
  if (d.remote) return d.keys;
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
    fb(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), Keys(d), d.rec, type);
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
  uint16_t k = Keys(d);
  bool ctrl = k & MK_CONTROL, shift = k & MK_SHIFT;
  if (ctrl && shift) return t && !d.remote ? kOleDropLinkInside : kOleDropLink;
  return ctrl ? kOleDropCopy : kOleDropMove;
}

// One move of the pointer (or its repeat on the timer while it rests).
bool MoveRemote(Drag& d, POINT screen, bool repeat);
void LeavePeer(Drag& d);

void Move(Drag& d, POINT screen, bool repeat) {
  Registration* t = TargetAt(screen);
  if (!t && !d.remote && MoveRemote(d, screen, repeat)) {
    if (d.target) Leave(d, d.target, d.last);
    d.target = nullptr;
    d.last = screen;
    return;
  }
  if (!d.remote) LeavePeer(d);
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

// The drop's type at the point: the target's drop menu for a drag of the
// right button, else the keys; 0 when the target takes none.
uint16_t DropType(Drag& d, Registration* t, POINT screen) {
  if (!t || t->kind != Kind::Window || !Entry<OlePasteDragProc>(t->module, "OLEPASTEDRAGOBJ")) return 0;
  if (!d.right) return KeyDropType(d, t);
  auto menu = Entry<OleDropMenuProc>(t->module, "OLEGETDROPTYPEFROMMENU");
  if (!menu) return 0;
  POINT p = ClientPoint(t->window, screen);
  uint16_t flags = d.rec->kind == kOleDragObjects || d.rec->kind == kOleDragChart ? kOleMenuObjects : kOleMenuLinkable;
  uint16_t type = menu(0, 0, static_cast<int16_t>(p.y), static_cast<int16_t>(p.x), t->window, flags);
  return type == 0xFFFF ? 0 : type;
}

bool NeedsData(uint16_t type) { return type != kOleDropLinkInside && type != kOleDropObject; }

DWORD Paste(Drag& d, Registration* t, POINT screen, uint16_t type, HANDLE data, UINT format, const char* name) {
  auto paste = Entry<OlePasteDragProc>(t->module, "OLEPASTEDRAGOBJ");
  if (!paste) return 0;
  POINT p = ClientPoint(t->window, screen);
  DWORD size = data ? GlobalSize(data) : 0;
  DWORD point = MAKELONG(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y));
  int ok = paste(type, t->document, data, format, size, d.rec->bounds, d.rec->kind, point, 0xFFFFFFFFu, name);
  return ok ? type : 0;
}

// The source document's name, through its program's entry.
std::string SourceName(Registration* src) {
  char name[260] = {};
  if (src)
    if (auto docName = Entry<OleGetDocNameProc>(src->module, "OLEGETDOCNAME")) {
      uint16_t size = sizeof name;
      docName(src->document, name, &size);
      name[sizeof name - 1] = 0;
    }
  return name;
}

DWORD Drop(Drag& d, POINT screen) {
  Registration* t = TargetAt(screen);
  uint16_t type = DropType(d, t, screen);
  if (!type) return 0;
  Registration* src = SourceOf(d.rec);
  HANDLE data = 0;
  UINT format = 0;
  if (NeedsData(type)) {
    if (!src) return 0;  // nothing renders the data
    data = Render(src, d.rec, type, &format);
    if (!data) return 0;
  }
  std::string name = SourceName(src);
  DWORD r = Paste(d, t, screen, type, data, format, name.c_str());
  if (data) GlobalFree(data);
  return r;
}

// ----------------------------------------------------------------- other programs

constexpr char kPeerClass[] = "Ole2DragPeer";
constexpr char kRecordBlob[] = "OLE2DRAG record";
constexpr char kDataBlob[] = "OLE2DRAG data";
enum PeerOp : WPARAM { kPeerMove = 1, kPeerRepeat = 2, kPeerLeave = 3, kPeerDropType = 4, kPeerDrop = 5, kPeerEnd = 6 };

UINT PeerMessage() {
  static const UINT m = RegisterWindowMessage("OLE2DRAGPEER");
  return m;
}

HWND& PeerWindow() {
  static HWND w = 0;
  return w;
}

std::string PeerTitle(HTASK task) { return "OLE2DRAG " + std::to_string(task); }

// What the peer keeps of another program's drag.
struct PeerDrag {
  Ole2DragRecord rec{};
  uint8_t bounds[8] = {};
  std::string name;
  Drag drag{nullptr, false};
};
std::unique_ptr<PeerDrag>& PeerState() {
  static auto* p = new std::unique_ptr<PeerDrag>();
  return *p;
}

void PutU16(std::string& b, size_t n) {
  b.push_back(static_cast<char>(n & 0xFF));
  b.push_back(static_cast<char>((n >> 8) & 0xFF));
}

// The record's copy for the peer: the record, the dragged range's bounds,
// the source document's name. Pointers are the source's own: the peer
// keeps none of them.
void ShareRecord(Drag& d) {
  if (d.shared) return;
  std::string b(reinterpret_cast<const char*>(d.rec), sizeof *d.rec);
  uint8_t bounds[8] = {};
  if (d.rec->bounds) std::memcpy(bounds, d.rec->bounds, sizeof bounds);
  b.append(reinterpret_cast<const char*>(bounds), sizeof bounds);
  std::string name = SourceName(SourceOf(d.rec));
  PutU16(b, name.size());
  b += name;
  d.shared = DesktopPutBlob(kRecordBlob, b.data(), static_cast<DWORD>(b.size())) != 0;
}

// The peer of the other program whose visible window lies under the point.
HWND RemotePeerAt(HWND self, POINT screen) {
  struct Find {
    POINT pt;
    HTASK me;
    HWND found = 0;
  } f{screen, GetWindowTask(self)};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        RECT r;
        GetWindowRect(h, &r);
        if (GetWindowTask(h) == f->me || !IsWindowVisible(h)) return TRUE;
        if (f->pt.x < r.left || f->pt.x >= r.right || f->pt.y < r.top || f->pt.y >= r.bottom) return TRUE;
        f->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  if (!f.found) return 0;
  return FindWindow(kPeerClass, PeerTitle(GetWindowTask(f.found)).c_str());
}

LRESULT SendPeer(HWND peer, PeerOp op, POINT screen, uint16_t extra) {
  return SendMessage(peer, PeerMessage(), static_cast<WPARAM>(op | (extra << 8)),
                     MAKELONG(static_cast<uint16_t>(screen.x), static_cast<uint16_t>(screen.y)));
}

void LeavePeer(Drag& d) {
  if (!d.peer) return;
  SendPeer(d.peer, kPeerLeave, d.last, 0);
  d.peer = 0;
}

// The pointer over another program: its peer runs the step.
bool MoveRemote(Drag& d, POINT screen, bool repeat) {
  HWND peer = RemotePeerAt(d.loop, screen);
  if (peer != d.peer) LeavePeer(d);
  if (!peer) return false;
  ShareRecord(d);
  if (std::find(d.touched.begin(), d.touched.end(), peer) == d.touched.end()) d.touched.push_back(peer);
  d.peer = peer;
  d.last = screen;
  SendPeer(peer, repeat ? kPeerRepeat : kPeerMove, screen, Keys(d) | (d.right ? MK_RBUTTON : 0));
  return true;
}

DWORD DropRemote(Drag& d, POINT screen) {
  HWND peer = d.peer;
  if (!peer) return 0;
  uint16_t keys = Keys(d) | (d.right ? MK_RBUTTON : 0);
  SendPeer(peer, kPeerLeave, screen, 0);
  d.peer = 0;
  uint16_t type = static_cast<uint16_t>(SendPeer(peer, kPeerDropType, screen, keys));
  if (!type) return 0;
  if (NeedsData(type)) {
    Registration* src = SourceOf(d.rec);
    UINT format = 0;
    HANDLE data = src ? Render(src, d.rec, type, &format) : 0;
    if (!data) return 0;
    std::string b;
    char fname[128] = {};
    GetClipboardFormatName(format, fname, sizeof fname);
    std::string f = format < 0xC000 ? "#" + std::to_string(format) : fname;
    PutU16(b, f.size());
    b += f;
    const char* p = static_cast<const char*>(GlobalLock(data));
    if (p) b.append(p, GlobalSize(data));
    GlobalUnlock(data);
    GlobalFree(data);
    if (!DesktopPutBlob(kDataBlob, b.data(), static_cast<DWORD>(b.size()))) return 0;
  }
  DWORD r = static_cast<DWORD>(SendPeer(peer, kPeerDrop, screen, type));
  DesktopDeleteBlob(kDataBlob);
  return r;
}

// The drag is over: every peer told of it forgets it.
void EndRemote(Drag& d) {
  LeavePeer(d);
  for (HWND p : d.touched) SendPeer(p, kPeerEnd, POINT{0, 0}, 0);
  d.touched.clear();
  if (d.shared) DesktopDeleteBlob(kRecordBlob);
  d.shared = false;
}

// The peer's side: another program's drag over this program's targets.
PeerDrag* PeerDragFor() {
  auto& st = PeerState();
  if (st) return st.get();
  std::vector<char> b(4096);
  LONG n = DesktopGetBlob(kRecordBlob, b.data(), static_cast<DWORD>(b.size()), nullptr);
  if (n < static_cast<LONG>(sizeof(Ole2DragRecord) + 8 + 2) || n > static_cast<LONG>(b.size())) return nullptr;
  auto p = std::make_unique<PeerDrag>();
  std::memcpy(&p->rec, b.data(), sizeof p->rec);
  std::memcpy(p->bounds, b.data() + sizeof p->rec, sizeof p->bounds);
  size_t at = sizeof p->rec + sizeof p->bounds;
  size_t len = static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
  if (at + 2 + len > static_cast<size_t>(n)) return nullptr;
  p->name.assign(b.data() + at + 2, len);
  // None of the source's pointers mean anything here.
  p->rec.document = nullptr;
  p->rec.reference = nullptr;
  p->rec.selectionText = nullptr;
  p->rec.feedback = nullptr;
  p->rec.bounds = p->bounds;
  p->drag.rec = &p->rec;
  p->drag.remote = true;
  st = std::move(p);
  return st.get();
}

LRESULT PeerStep(WPARAM wp, LPARAM lp) {
  auto op = static_cast<PeerOp>(wp & 0xFF);
  uint16_t extra = static_cast<uint16_t>(wp >> 8);
  uint32_t l = static_cast<uint32_t>(lp);
  POINT screen{static_cast<int16_t>(LOWORD(l)), static_cast<int16_t>(HIWORD(l))};
  if (op == kPeerEnd) {
    PeerState().reset();
    return 0;
  }
  PeerDrag* p = PeerDragFor();
  if (!p) return 0;
  Drag& d = p->drag;
  switch (op) {
    case kPeerMove:
    case kPeerRepeat:
      d.keys = extra;
      d.right = extra & MK_RBUTTON;
      Move(d, screen, op == kPeerRepeat);
      return 1;
    case kPeerLeave:
      if (d.target) Leave(d, d.target, d.last);
      d.target = nullptr;
      return 1;
    case kPeerDropType:
      d.keys = extra;
      d.right = extra & MK_RBUTTON;
      return DropType(d, TargetAt(screen), screen);
    case kPeerDrop: {
      Registration* t = TargetAt(screen);
      uint16_t type = extra;
      HANDLE data = 0;
      UINT format = 0;
      if (NeedsData(type)) {
        std::vector<char> b(1u << 20);
        LONG n = DesktopGetBlob(kDataBlob, b.data(), static_cast<DWORD>(b.size()), nullptr);
        if (n < 2 || n > static_cast<LONG>(b.size())) return 0;
        size_t len = static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8);
        if (2 + len > static_cast<size_t>(n)) return 0;
        std::string f(b.data() + 2, len);
        format = f.size() > 1 && f[0] == '#' ? static_cast<UINT>(std::atoi(f.c_str() + 1))
                                             : RegisterClipboardFormat(f.c_str());
        size_t size = static_cast<size_t>(n) - 2 - len;
        data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(size ? size : 1));
        if (!data) return 0;
        if (size) {
          std::memcpy(GlobalLock(data), b.data() + 2 + len, size);
          GlobalUnlock(data);
        }
      }
      DWORD r = t ? Paste(d, t, screen, type, data, format, p->name.c_str()) : 0;
      if (data) GlobalFree(data);
      return static_cast<LRESULT>(r);
    }
    default:
      return 0;
  }
}

LRESULT PeerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == PeerMessage() && m) return PeerStep(w, l);
  return DefWindowProc(h, m, w, l);
}

void PeerUp() {
  if (PeerWindow() || !DesktopConnected()) return;
  WNDCLASS wc{};
  if (!GetClassInfo(0, kPeerClass, &wc)) {
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = kPeerClass;
    RegisterClass(&wc);
  }
  // Named by its task as other programs see it.
  HWND w = CreateWindow(kPeerClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (w) SetWindowText(w, PeerTitle(GetWindowTask(w)).c_str());
  PeerWindow() = w;
}

void PeerDown() {
  if (!PeerWindow()) return;
  DestroyWindow(PeerWindow());
  PeerWindow() = 0;
  PeerState().reset();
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
        if (d.peer) {
          dropped = DropRemote(d, pt);
        } else {
          if (d.target) Leave(d, d.target, pt);
          d.target = nullptr;
          dropped = Drop(d, pt);
        }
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
        if (d.target || d.peer) Move(d, d.last, true);
        break;
      case WM_TIMER:
        if (m.hwnd == d.loop && m.wParam == kRepeatTimer) {
          if (d.target || d.peer) Move(d, d.last, true);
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
  EndRemote(d);
  KillTimer(d.loop, kRepeatTimer);
  ReleaseCapture();
  if (before && IsWindow(before)) SetCapture(before);
  DestroyWindow(d.loop);
  *result = dropped;
}
