// Internal state of the window half, shared by its files. One process is one
// task; all window state belongs to the thread that runs the message loop.
// Only the desktop reader thread touches `Queue::incoming` (under its mutex).
#pragma once
#include <win/rgncore.h>
#include <win/surface.h>
#include <win/user.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace user {

// How a kept DC (a window's own or its class's) was last placed: the flags it
// was got with and, while a paint or an erase holds it, the part it draws in
// (top-level coordinates). The layer places it again whenever the windows
// around it change, as Windows does for the DCs it keeps.
struct KeptPlace {
  DWORD flags = 0;
  bool clipped = false;
  rgn::Region clip;
};

struct WndClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE inst = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  std::string menuName;  // "#n" for a numbered menu
  std::vector<BYTE> extra;
  ATOM atom = 0;
  bool system = false;
  HDC classDC = 0;
  HWND classDCWnd = 0;  // the window the class DC is placed for
  KeptPlace classPlace;
};

struct Prop {
  std::string name;  // "#n" for an atom
  HANDLE data;
};

struct Wnd {
  HWND h = 0;
  WndClass* cls = nullptr;
  HWND parent = 0;  // 0 for a top-level window
  HWND owner = 0;
  std::vector<HWND> children;  // z-order, topmost first
  DWORD style = 0, exstyle = 0;
  WNDPROC proc = nullptr;
  HINSTANCE inst = 0;
  WORD id = 0;  // child id or menu handle
  std::string text;
  RECT window{};  // in the parent's client coordinates (screen for top-level)
  RECT client{};  // same coordinates
  RECT normal{};  // restored placement
  std::vector<BYTE> extra;
  std::vector<Prop> props;
  rgn::Region update;  // window coordinates (0,0 = window's top-left)
  bool erase = false;
  bool ncpaint = false;
  bool internalPaint = false;
  bool redraw = true;
  bool destroying = false;
  bool created = false;
  HWND lastPopup = 0;
  HMENU sysmenu = 0;
  HDC ownDC = 0;
  KeptPlace ownPlace;
  WinSurface surface{};  // top-level windows only
  std::vector<uint32_t> pixels;
  bool active = false;  // caption drawn active
  bool hiddenWithOwner = false;  // hidden because its owner was minimised
  void* screen = nullptr;  // presentation window (SDL) of a top-level window
  std::function<void()> onDestroyed;
};

struct Timer {
  HWND hwnd;
  UINT id;
  UINT elapse;
  TIMERPROC fn;
  uint64_t due;
  bool system;
};

struct QMsg {
  MSG msg;
  DWORD extra = 0;
  HTASK sender = 0;
  int senderPid = 0;
  unsigned senderUid = 0;
};

// A message sent to this task by another program, waiting to be handled.
struct IncomingSend {
  uint32_t seq;
  HTASK sender;
  int pid;
  unsigned uid;
  MSG msg;
  std::string text;  // copied pointer data
  std::vector<BYTE> block;
  int blockWord = -1;  // which word of lParam carried a global handle
  bool sync = false;   // handled as a send (a reply goes back when seq != 0)
  HGLOBAL copy = 0;    // the block made here for it
  bool withObject = false;       // the block's handle-format data came with its object
  std::vector<BYTE> object;      // the object's bytes
  bool objectMade = true;        // false: the object could not be made here
};

struct Hook {
  HHOOK id;
  int kind;
  HOOKPROC fn;
  bool legacy;
};

struct Menu;

struct State {
  std::map<HWND, std::unique_ptr<Wnd>> wnds;
  std::vector<std::unique_ptr<WndClass>> classes;
  std::vector<HWND> toplevels;  // z-order, topmost first (this process's)
  std::deque<QMsg> posted;
  std::deque<QMsg> input;
  std::vector<Timer> timers;
  std::vector<Hook> hooks;
  bool quit = false;
  int quitCode = 0;
  HWND active = 0, focus = 0, capture = 0;
  HWND lockUpdate = 0;
  MSG last{};
  DWORD lastExtra = 0;
  HTASK lastSender = 0;
  int lastSenderPid = 0;
  unsigned lastSenderUid = 0;
  int inSend = 0;
  bool replied = false;
  BYTE keys[256]{};
  BYTE asyncKeys[256]{};
  POINT cursor{512, 384};
  HCURSOR cursorShape = 0;
  int cursorCount = 0;
  UINT dblClickTime = 500;
  bool swapButtons = false;
  // last button down, for double clicks
  HWND clickWnd = 0;
  UINT clickMsg = 0;
  DWORD clickTime = 0;
  POINT clickPt{};
  HHOOK nextHook = 1;
  HWND desktop = 0;
  int menuLoop = 0;
  // Alt (or F10) went down and no other key or button followed it yet, as
  // read from the queue in order: its release may enter menu mode.
  bool altAlone = false;
  // Set by WM_CANCELMODE or loss of activation: the running menu loop ends.
  bool menuCancel = false;
  HWND menuOwner = 0;  // the window whose menu loop runs
  bool appActive = false;  // one of this program's windows is the active one
  bool keptStale = false;  // windows moved, stacked, shown or went since kept DCs were placed
  // Windows being moved/sized by the window manager
};

State& S();
Wnd* W(HWND h);          // this process's window or null
WndClass* FindClass(const char* name, HINSTANCE inst);

// time
DWORD Now();
uint64_t NowMs64();

// windows (window.cpp)
HWND AllocHandle();
void FreeHandle(HWND h);
LRESULT CallProc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
POINT ClientOrigin(Wnd* w);  // screen position of the client's (0,0)
POINT WindowOrigin(Wnd* w);  // screen position of the window's (0,0)
Wnd* TopLevelOf(Wnd* w);
bool Visible(Wnd* w);        // WS_VISIBLE on it and all ancestors
void ActivateWindow(HWND h, WPARAM how);
// The program loses the activation to another program's task (0: the desktop).
void DeactivateApp(HTASK other);
void EnsureSurface(Wnd* w);
HWND HitTestWindow(POINT screen, LRESULT* hit);
std::vector<HWND> ChildrenOf(HWND parent);  // z-order, topmost first; 0 = top-levels
bool HasCaption(DWORD style);
void FrameSizes(DWORD style, DWORD exstyle, int* cx, int* cy);
void SetWindowRectRaw(Wnd* w, const RECT& r);
void WindowManagerDrag(Wnd* w, LRESULT hit, POINT start);
void SysCommand(Wnd* w, WPARAM cmd, LPARAM lp);

// queue (queue.cpp)
void PostInput(const MSG& m);
void WakeLoop();
bool ProcessIncomingSends();  // handles sends from other programs; true when any
LRESULT CallHooks(int kind, int code, WPARAM wp, LPARAM lp, bool* handled);
bool HasHook(int kind);
void KillWindowTimers(HWND h);
void RemoveWindowMessages(HWND h);
void SetTimerInternal(HWND hwnd, UINT id, UINT elapse, TIMERPROC fn, bool system);
void KillTimerInternal(HWND hwnd, UINT id, bool system);
void WaitMessageFor(int ms);  // bounded WaitMessage (see queue.cpp)
bool PumpOne(MSG* out, HWND hwnd, UINT first, UINT last, UINT flags, bool wait, bool* gotQuit);

// painting (paint.cpp)
void InvalidateWindowArea(Wnd* w, const rgn::Region& windowCoords, bool erase, bool children, bool frame);
bool NeedsPaint(Wnd* w);
HWND FindPaintWindow(HWND filter);
rgn::Region VisibleRegion(Wnd* w, bool windowArea, bool clipChildren, bool clipSiblings);
HDC MakeDC(Wnd* w, bool windowArea, const rgn::Region* clip, DWORD flags);
void ReleaseAllDCs(Wnd* w);
// A change to where windows are, their stacking or their visibility: the kept
// DCs are placed again before the next window procedure runs, or at the end
// of the call that made the change.
inline void KeptDCsStale() { S().keptStale = true; }
void PlaceKeptDCs();
void DrawNonClient(Wnd* w, HRGN clip);
UserScrollBarHooks& ScrollHooks();
HRGN RegionToHrgn(const rgn::Region& r);
rgn::Region HrgnToRegion(HRGN h);
void Present(Wnd* top);
// Drawing through a DC the program holds (got and not given back, as a
// window's own or class DC is kept for its life) shows on Windows at once;
// here a window's surface reaches the screen when a paint ends or a DC is
// given back. PresentHeldDCs shows the windows whose DCs are held, when the
// program next waits for a message.
void PresentHeldDCs();
void PaintSurfaceAfterResize(Wnd* w);
HBRUSH ColorBrush(int index);
void DrawMenuBarInto(Wnd* w, HDC dc);
int MenuBarHeight(Wnd* w, int width);

// menus (menu.cpp)
Menu* M(HMENU h);
bool MenuExists(HMENU h);
void DestroyWindowMenus(Wnd* w);
int MenuBarHitItem(Wnd* w, POINT screen);
void MenuLoopFromKey(Wnd* w, WPARAM key, bool mouse, POINT pt);
void DrawMenuBarPart(Wnd* w, HDC dc, const RECT& bar);
HMENU MakeSystemMenu(Wnd* w);
int MenuMnemonicIndex(HMENU menu, char ch);

// MDI (mdi.cpp)
void RegisterMdiClass();
LRESULT MdiClientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void MdiChildDestroyed(Wnd* child);
HWND MdiMaximizedChild(HWND client);
void MdiClickActivate(HWND target);
void MdiWindowFreed(HWND h);

// desktop service (desktop.cpp)
bool DeskUp();
HWND DeskAllocWindow();
void DeskFreeWindow(HWND h);
void DeskAnnounceWindow(Wnd* w);  // class, title and visibility of a top-level window
void DeskForgetWindow(HWND h);
// Tells the desktop this program took the activation (answers the task that
// had it, 0 when none) or gave it up to the desktop window.
HTASK DeskActivateApp(bool active);
HTASK DeskTask();
// The task of another program's top-level window (0 when not known) and
// the style it last announced.
HTASK DeskWindowTask(HWND h, DWORD* style = nullptr);
// The screen rectangle another program's top-level window last announced
// (false, `r` untouched, when not known).
bool DeskWindowRect(HWND h, RECT* r);
// Asks the program that owns a top-level window to act on it (ShowWindow,
// activation, focus, z-order) as Windows lets any task do.
constexpr UINT kRemoteOp = 0x0119;
// kOpAppInactive (to the program, hwnd 0): another program, task in lParam,
// took the activation.
enum : WPARAM { kOpShow = 1, kOpActivate = 2, kOpTop = 3, kOpAppInactive = 4 };
bool RemoteOp(HWND h, WPARAM op, LPARAM arg);
bool DeskPost(HWND h, UINT msg, WPARAM wp, LPARAM lp, HTASK task);
bool DeskSend(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
void DeskReply(uint32_t seq, HTASK to, LRESULT result);
void DeskBroadcast(UINT msg, WPARAM wp, LPARAM lp, bool send);
HWND DeskFindWindow(const char* cls, const char* title, HTASK skipTask);
std::vector<HWND> DeskTopLevels(HTASK task);
UINT DeskRegisterMessage(const char* name);
void ReplyEarly(LRESULT result);
bool DeskTakeIncoming(std::vector<QMsg>* posted, std::vector<IncomingSend>* sends);
void DeskWaitIncoming(int ms);

// DDE blocks between programs (dde.cpp): which messages carry one, whether a
// block holds what its message needs, and the bookkeeping that frees each
// copy once. DdePosted follows a post of a block to another program;
// DdeReceived takes a copy that came (false: refused with a negative ACK and
// freed); DdeAckLeaving and DdeAckArrived follow acknowledgements out and in
// (the first answers the lParam to send); DdeConversationEnded frees what is
// left when this side posts its WM_DDE_TERMINATE.
bool DdeBlockMessage(UINT msg);
bool DdeBlockWellFormed(UINT msg, const BYTE* p, size_t n);
// `whole`: the block crossed with everything it names (the object of a
// handle format).
void DdePosted(HWND to, UINT msg, WPARAM from, LPARAM lp, const std::vector<BYTE>& block, bool whole);
bool DdeReceived(HWND self, UINT msg, WPARAM partner, uint32_t sentLParam, HGLOBAL copy, const std::vector<BYTE>& block,
                 bool whole);
// Frees a block of a DDE message with the object its handle-format data names.
void DdeFreeBlock(UINT msg, HGLOBAL h);
// A data or poke block of a handle format: the bytes of the object it names
// go out with it (true; empty when the handle names nothing), and a copy of
// them made here is named in the receiver's block (its handle, 0 when the
// bytes make nothing).
bool DdeObjectOut(UINT msg, const std::vector<BYTE>& block, std::vector<BYTE>* object);
WORD DdeObjectIn(UINT msg, std::vector<BYTE>* block, const std::vector<BYTE>& object);
LPARAM DdeAckLeaving(HWND to, WPARAM self, LPARAM lp);
void DdeAckArrived(const MSG& m);
void DdeConversationEnded(HWND self, HWND partner);
// The partner's WM_DDE_TERMINATE arrived (taken from the desktop); a DDE
// message is taken from the queue, then handled (DispatchMessage); a window
// goes with what it still had of conversations.
void DdePartnerEnded(HWND self, HWND partner);
void DdeTaken(const MSG& m);
void DdeHandled(const MSG& m);
void DdeWindowGone(HWND h);

// screen (screen.cpp)
bool ScreenOn();
void ScreenShow(Wnd* w, bool show);
void ScreenPlace(Wnd* w);
void ScreenPresent(Wnd* w);
void ScreenTitle(Wnd* w);
void ScreenDestroy(Wnd* w);
void ScreenPump(int wait_ms);
void ScreenCursor(HCURSOR c);

// dropped files (drop.cpp): posts WM_DROPFILES to the window at the screen
// point that accepts files; answers it, or 0 when none took the drop.
HWND DropHostFiles(POINT screen, const std::vector<std::string>& hostPaths);
HWND DropDosFiles(POINT screen, const std::vector<std::string>& dosPaths);

// strings
std::string Lower(const std::string& s);
bool IEquals(const std::string& a, const std::string& b);
rgn::Box ToBox(const RECT& r);
RECT ToRect(const rgn::Box& b);

}  // namespace user
