// The window half (USER) of the Windows layer: window classes and windows,
// the message queue, timers, hooks, input, painting, menus, accelerators,
// MDI and the desktop shared between the programs of one user.
//
// One process is one Windows task with one message queue. Window handles
// come from the desktop service, so a handle names one window on the whole
// desktop and FindWindow, PostMessage and SendMessage reach the windows of
// other programs.
//
// Messages between programs: wParam and the 32-bit packing of lParam travel
// as they are. A message whose lParam is a native pointer can only cross when
// the layer knows what it points to: WM_SETTEXT / WM_SETTINGCHANGE texts
// (copied in, the receiver sees a pointer to its own copy) and the DDE
// messages, whose global memory handles (in the low or high word as Windows
// 3.1 packs them) are copied into new global blocks of the receiving program
// through the KERNEL's global memory when it is present. WM_GETTEXT sent to
// another program brings the text back. Other pointer messages are refused
// (PostMessage answers FALSE, SendMessage 0); texts are only sent, never
// posted. The receiver asks InSendMessage and UserMessageSender for the
// sending task. A send that gets no answer within 20 s answers 0.
//
// Another program's top-level window answers IsWindow, IsWindowVisible,
// IsIconic, IsZoomed, IsWindowEnabled, GetWindowText, GetWindowTask and
// GetWindowRect (as its program last placed it);
// ShowWindow, SetActiveWindow, SetFocus and BringWindowToTop on it are
// carried out by its own program (message 0x0119 is the layer's for that).
#pragma once
#include <win/wintypes.h>
#if __has_include(<win/gdi.h>)
#include <win/gdi.h>
#endif

// ---------------------------------------------------------------- messages
enum : UINT {
  WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
  WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A, WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011,
  WM_QUIT = 0x0012, WM_QUERYOPEN = 0x0013, WM_ERASEBKGND = 0x0014, WM_SYSCOLORCHANGE = 0x0015,
  WM_ENDSESSION = 0x0016, WM_SHOWWINDOW = 0x0018, WM_CTLCOLOR = 0x0019, WM_WININICHANGE = 0x001A,
  WM_DEVMODECHANGE = 0x001B, WM_ACTIVATEAPP = 0x001C, WM_FONTCHANGE = 0x001D, WM_TIMECHANGE = 0x001E,
  WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021, WM_CHILDACTIVATE = 0x0022,
  WM_QUEUESYNC = 0x0023, WM_GETMINMAXINFO = 0x0024, WM_PAINTICON = 0x0026, WM_ICONERASEBKGND = 0x0027,
  WM_NEXTDLGCTL = 0x0028, WM_SPOOLERSTATUS = 0x002A, WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C,
  WM_DELETEITEM = 0x002D, WM_VKEYTOITEM = 0x002E, WM_CHARTOITEM = 0x002F, WM_SETFONT = 0x0030,
  WM_GETFONT = 0x0031, WM_QUERYDRAGICON = 0x0037, WM_COMPAREITEM = 0x0039, WM_COMPACTING = 0x0041,
  WM_WINDOWPOSCHANGING = 0x0046, WM_WINDOWPOSCHANGED = 0x0047, WM_POWER = 0x0048,
  WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084,
  WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087,
  WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2, WM_NCLBUTTONDBLCLK = 0x00A3,
  WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5, WM_NCRBUTTONDBLCLK = 0x00A6,
  WM_NCMBUTTONDOWN = 0x00A7, WM_NCMBUTTONUP = 0x00A8, WM_NCMBUTTONDBLCLK = 0x00A9,
  WM_KEYFIRST = 0x0100, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_DEADCHAR = 0x0103,
  WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106, WM_SYSDEADCHAR = 0x0107,
  WM_KEYLAST = 0x0108, WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_INITMENU = 0x0116,
  WM_INITMENUPOPUP = 0x0117, WM_MENUSELECT = 0x011F, WM_MENUCHAR = 0x0120, WM_ENTERIDLE = 0x0121,
  WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSELAST = 0x0209,
  WM_PARENTNOTIFY = 0x0210, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212,
  WM_MDICREATE = 0x0220, WM_MDIDESTROY = 0x0221, WM_MDIACTIVATE = 0x0222, WM_MDIRESTORE = 0x0223,
  WM_MDINEXT = 0x0224, WM_MDIMAXIMIZE = 0x0225, WM_MDITILE = 0x0226, WM_MDICASCADE = 0x0227,
  WM_MDIICONARRANGE = 0x0228, WM_MDIGETACTIVE = 0x0229, WM_MDISETMENU = 0x0230,
  WM_DROPFILES = 0x0233, WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303,
  WM_UNDO = 0x0304, WM_RENDERFORMAT = 0x0305, WM_RENDERALLFORMATS = 0x0306, WM_DESTROYCLIPBOARD = 0x0307,
  WM_DRAWCLIPBOARD = 0x0308, WM_PAINTCLIPBOARD = 0x0309, WM_VSCROLLCLIPBOARD = 0x030A,
  WM_SIZECLIPBOARD = 0x030B, WM_ASKCBFORMATNAME = 0x030C, WM_CHANGECBCHAIN = 0x030D,
  WM_HSCROLLCLIPBOARD = 0x030E, WM_QUERYNEWPALETTE = 0x030F, WM_PALETTEISCHANGING = 0x0310,
  WM_PALETTECHANGED = 0x0311,
  WM_DDE_FIRST = 0x03E0, WM_DDE_INITIATE = 0x03E0, WM_DDE_TERMINATE = 0x03E1, WM_DDE_ADVISE = 0x03E2,
  WM_DDE_UNADVISE = 0x03E3, WM_DDE_ACK = 0x03E4, WM_DDE_DATA = 0x03E5, WM_DDE_REQUEST = 0x03E6,
  WM_DDE_POKE = 0x03E7, WM_DDE_EXECUTE = 0x03E8, WM_DDE_LAST = 0x03E8,
  WM_USER = 0x0400
};
// Internal to the layer: the system-menu and menu loops.
constexpr UINT WM_SYSTIMER = 0x0118;

// WM_ACTIVATE wParam
enum : WPARAM { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_SIZE wParam
enum : WPARAM { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXSHOW = 3, SIZE_MAXHIDE = 4 };
// WM_SHOWWINDOW lParam
enum : LPARAM { SW_PARENTCLOSING = 1, SW_OTHERZOOM = 2, SW_PARENTOPENING = 3, SW_OTHERUNZOOM = 4 };
// WM_MOUSEACTIVATE answers
enum : LRESULT { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };
// WM_CTLCOLOR types (high word of lParam)
enum : WORD { CTLCOLOR_MSGBOX = 0, CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3,
              CTLCOLOR_DLG = 4, CTLCOLOR_SCROLLBAR = 5, CTLCOLOR_STATIC = 6 };

// WM_NCHITTEST codes
enum : LRESULT {
  HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
  HTGROWBOX = 4, HTSIZE = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8,
  HTREDUCE = 8, HTMAXBUTTON = 9, HTZOOM = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13,
  HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18
};

// System commands
enum : WPARAM {
  SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
  SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060, SC_VSCROLL = 0xF070,
  SC_HSCROLL = 0xF080, SC_MOUSEMENU = 0xF090, SC_KEYMENU = 0xF100, SC_ARRANGE = 0xF110,
  SC_RESTORE = 0xF120, SC_TASKLIST = 0xF130, SC_SCREENSAVE = 0xF140, SC_HOTKEY = 0xF150,
  SC_ICON = SC_MINIMIZE, SC_ZOOM = SC_MAXIMIZE
};

// Key state for mouse messages
enum : WPARAM { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };

// ---------------------------------------------------------------- classes
enum : UINT {
  CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_KEYCVTWINDOW = 0x0004, CS_DBLCLKS = 0x0008,
  CS_OWNDC = 0x0020, CS_CLASSDC = 0x0040, CS_PARENTDC = 0x0080, CS_NOKEYCVT = 0x0100,
  CS_NOCLOSE = 0x0200, CS_SAVEBITS = 0x0800, CS_BYTEALIGNCLIENT = 0x1000,
  CS_BYTEALIGNWINDOW = 0x2000, CS_GLOBALCLASS = 0x4000
};

#pragma pack(push, 1)
// The Windows 3.1 class record; pointers are native.
struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
#pragma pack(pop)
using LPWNDCLASS = WNDCLASS*;

// Class words and longs (GetClassWord / GetClassLong)
enum : int {
  GCW_HBRBACKGROUND = -10, GCW_HCURSOR = -12, GCW_HICON = -14, GCW_HMODULE = -16,
  GCW_CBWNDEXTRA = -18, GCW_CBCLSEXTRA = -20, GCL_WNDPROC = -24, GCW_STYLE = -26,
  GCL_MENUNAME = -8, GCW_ATOM = -32
};
// Window words and longs
enum : int { GWL_WNDPROC = -4, GWW_HINSTANCE = -6, GWW_HWNDPARENT = -8, GWW_ID = -12,
             GWL_STYLE = -16, GWL_EXSTYLE = -20 };

// ---------------------------------------------------------------- styles
enum : DWORD {
  WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
  WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_VISIBLE = 0x10000000,
  WS_DISABLED = 0x08000000, WS_MINIMIZE = 0x20000000, WS_MAXIMIZE = 0x01000000,
  WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
  WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000, WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
  WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
  WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
  WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU,
  WS_CHILDWINDOW = WS_CHILD, WS_TILED = WS_OVERLAPPED, WS_ICONIC = WS_MINIMIZE,
  WS_SIZEBOX = WS_THICKFRAME, WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW
};
enum : DWORD {
  WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_NOPARENTNOTIFY = 0x00000004, WS_EX_TOPMOST = 0x00000008,
  WS_EX_ACCEPTFILES = 0x00000010, WS_EX_TRANSPARENT = 0x00000020
};
// MDI child windows created with this style scroll-bar-less parent.
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

constexpr int CW_USEDEFAULT = static_cast<int16_t>(0x8000);

#pragma pack(push, 1)
// Passed by native pointer in lParam of WM_NCCREATE and WM_CREATE.
struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int16_t cy;
  int16_t cx;
  int16_t y;
  int16_t x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int16_t x;
  int16_t y;
  int16_t cx;
  int16_t cy;
  UINT flags;
};
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
#pragma pack(pop)
using LPCREATESTRUCT = CREATESTRUCT*;
using LPMINMAXINFO = MINMAXINFO*;
using LPWINDOWPOS = WINDOWPOS*;
using LPPAINTSTRUCT = PAINTSTRUCT*;

// ---------------------------------------------------------------- show and position
enum : int {
  SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
  SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
  SW_SHOWNA = 8, SW_RESTORE = 9
};
enum : UINT {
  SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_DRAWFRAME = 0x0020,
  SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100,
  SWP_NOOWNERZORDER = 0x0200, SWP_NOREPOSITION = 0x0200
};
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = 0xFFFF;
constexpr HWND HWND_NOTOPMOST = 0xFFFE;
constexpr HWND HWND_BROADCAST = 0xFFFF;
constexpr HWND HWND_DESKTOP = 0;

enum : UINT { GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5 };
enum : UINT { CWP_ALL = 0, CWP_SKIPINVISIBLE = 1, CWP_SKIPDISABLED = 2, CWP_SKIPTRANSPARENT = 4 };

// ---------------------------------------------------------------- queue
enum : UINT { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002 };
enum : UINT {
  QS_KEY = 0x0001, QS_MOUSEMOVE = 0x0002, QS_MOUSEBUTTON = 0x0004, QS_MOUSE = 0x0006,
  QS_POSTMESSAGE = 0x0008, QS_TIMER = 0x0010, QS_PAINT = 0x0020, QS_SENDMESSAGE = 0x0040,
  QS_INPUT = 0x0007, QS_ALLINPUT = 0x007F
};

// ---------------------------------------------------------------- hooks
enum : int {
  WH_MSGFILTER = -1, WH_JOURNALRECORD = 0, WH_JOURNALPLAYBACK = 1, WH_KEYBOARD = 2,
  WH_GETMESSAGE = 3, WH_CALLWNDPROC = 4, WH_CBT = 5, WH_SYSMSGFILTER = 6, WH_MOUSE = 7,
  WH_HARDWARE = 8, WH_DEBUG = 9, WH_SHELL = 10
};
enum : int { HC_ACTION = 0, HC_GETNEXT = 1, HC_SKIP = 2, HC_NOREMOVE = 3, HC_NOREM = 3 };
enum : int { MSGF_DIALOGBOX = 0, MSGF_MESSAGEBOX = 1, MSGF_MENU = 2, MSGF_MOVE = 3, MSGF_SIZE = 4,
             MSGF_SCROLLBAR = 5, MSGF_NEXTWINDOW = 6, MSGF_MAINLOOP = 8, MSGF_USER = 4096 };
enum : int { HCBT_MOVESIZE = 0, HCBT_MINMAX = 1, HCBT_QS = 2, HCBT_CREATEWND = 3, HCBT_DESTROYWND = 4,
             HCBT_ACTIVATE = 5, HCBT_CLICKSKIPPED = 6, HCBT_KEYSKIPPED = 7, HCBT_SYSCOMMAND = 8,
             HCBT_SETFOCUS = 9 };
#pragma pack(push, 1)
// WH_CALLWNDPROC's lParam points at this (the message may be rewritten).
struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
#pragma pack(pop)

// ---------------------------------------------------------------- keys
enum : BYTE {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08,
  VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B,
  VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
  VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63, VK_NUMPAD4 = 0x64,
  VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67, VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69,
  VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74,
  VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A,
  VK_F12 = 0x7B, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91
};

// ---------------------------------------------------------------- metrics and colours
enum : int {
  SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
  SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14,
  SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CYKANJIWINDOW = 18,
  SM_MOUSEPRESENT = 19, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_DEBUG = 22, SM_SWAPBUTTON = 23,
  SM_RESERVED1 = 24, SM_RESERVED2 = 25, SM_RESERVED3 = 26, SM_RESERVED4 = 27, SM_CXMIN = 28,
  SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CYFRAME = 33,
  SM_CXMINTRACK = 34, SM_CYMINTRACK = 35, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37,
  SM_CXICONSPACING = 38, SM_CYICONSPACING = 39, SM_MENUDROPALIGNMENT = 40, SM_PENWINDOWS = 41,
  SM_DBCSENABLED = 42, SM_CMETRICS = 43
};
enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
  COLOR_ENDCOLORS = 20
};

// ---------------------------------------------------------------- painting
enum : UINT {
  RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004, RDW_VALIDATE = 0x0008,
  RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020, RDW_NOCHILDREN = 0x0040,
  RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100, RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400,
  RDW_NOFRAME = 0x0800
};
enum : DWORD {
  DCX_WINDOW = 0x00000001, DCX_CACHE = 0x00000002, DCX_CLIPCHILDREN = 0x00000008,
  DCX_CLIPSIBLINGS = 0x00000010, DCX_PARENTCLIP = 0x00000020, DCX_EXCLUDERGN = 0x00000040,
  DCX_INTERSECTRGN = 0x00000080, DCX_LOCKWINDOWUPDATE = 0x00000400, DCX_USESTYLE = 0x00010000
};
enum : UINT { SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004 };
// Region kinds answered by GetUpdateRgn and ScrollWindowEx.
#if !__has_include(<win/gdi.h>)
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
#endif

// ---------------------------------------------------------------- menus
enum : UINT {
  MF_INSERT = 0x0000, MF_CHANGE = 0x0080, MF_APPEND = 0x0100, MF_DELETE = 0x0200, MF_REMOVE = 0x1000,
  MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_SEPARATOR = 0x0800, MF_ENABLED = 0x0000,
  MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008,
  MF_USECHECKBITMAPS = 0x0200, MF_STRING = 0x0000, MF_BITMAP = 0x0004, MF_OWNERDRAW = 0x0100,
  MF_POPUP = 0x0010, MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040, MF_UNHILITE = 0x0000,
  MF_HILITE = 0x0080, MF_SYSMENU = 0x2000, MF_HELP = 0x4000, MF_MOUSESELECT = 0x8000,
  MF_END = 0x0080
};
enum : UINT { TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000,
              TPM_CENTERALIGN = 0x0004, TPM_RIGHTALIGN = 0x0008 };
enum : WORD { MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2, MNC_SELECT = 3 };

#pragma pack(push, 1)
// Windows 3.1 menu template (LoadMenuIndirect).
struct MENUITEMTEMPLATEHEADER {
  UINT versionNumber;
  UINT offset;
};
#pragma pack(pop)

// ---------------------------------------------------------------- accelerators
enum : BYTE { FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
#pragma pack(push, 1)
// One 5-byte entry of an accelerator table; the last has 0x80 in fFlags.
struct ACCEL {
  BYTE fFlags;
  WORD wEvent;
  WORD wId;
};
#pragma pack(pop)
static_assert(sizeof(ACCEL) == 5, "accelerator entries are 5 bytes");

// ---------------------------------------------------------------- MDI
enum : WPARAM { MDITILE_VERTICAL = 0x0000, MDITILE_HORIZONTAL = 0x0001, MDITILE_SKIPDISABLED = 0x0002 };
#pragma pack(push, 1)
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild;
};
struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HINSTANCE hOwner;
  int16_t x;
  int16_t y;
  int16_t cx;
  int16_t cy;
  LONG style;
  LPARAM lParam;
};
#pragma pack(pop)
using LPMDICREATESTRUCT = MDICREATESTRUCT*;

// System resources (LoadCursor / LoadIcon with a null instance).
enum : WORD {
  IDC_ARROW_ID = 32512, IDC_IBEAM_ID = 32513, IDC_WAIT_ID = 32514, IDC_CROSS_ID = 32515,
  IDC_UPARROW_ID = 32516, IDC_SIZE_ID = 32640, IDC_ICON_ID = 32641, IDC_SIZENWSE_ID = 32642,
  IDC_SIZENESW_ID = 32643, IDC_SIZEWE_ID = 32644, IDC_SIZENS_ID = 32645,
  IDI_APPLICATION_ID = 32512, IDI_HAND_ID = 32513, IDI_QUESTION_ID = 32514,
  IDI_EXCLAMATION_ID = 32515, IDI_ASTERISK_ID = 32516
};
#define IDC_ARROW MAKEINTRESOURCE(IDC_ARROW_ID)
#define IDC_IBEAM MAKEINTRESOURCE(IDC_IBEAM_ID)
#define IDC_WAIT MAKEINTRESOURCE(IDC_WAIT_ID)
#define IDC_CROSS MAKEINTRESOURCE(IDC_CROSS_ID)
#define IDC_UPARROW MAKEINTRESOURCE(IDC_UPARROW_ID)
#define IDC_SIZE MAKEINTRESOURCE(IDC_SIZE_ID)
#define IDC_ICON MAKEINTRESOURCE(IDC_ICON_ID)
#define IDC_SIZENWSE MAKEINTRESOURCE(IDC_SIZENWSE_ID)
#define IDC_SIZENESW MAKEINTRESOURCE(IDC_SIZENESW_ID)
#define IDC_SIZEWE MAKEINTRESOURCE(IDC_SIZEWE_ID)
#define IDC_SIZENS MAKEINTRESOURCE(IDC_SIZENS_ID)
#define IDI_APPLICATION MAKEINTRESOURCE(IDI_APPLICATION_ID)
#define IDI_HAND MAKEINTRESOURCE(IDI_HAND_ID)
#define IDI_QUESTION MAKEINTRESOURCE(IDI_QUESTION_ID)
#define IDI_EXCLAMATION MAKEINTRESOURCE(IDI_EXCLAMATION_ID)
#define IDI_ASTERISK MAKEINTRESOURCE(IDI_ASTERISK_ID)

// ================================================================ entries
// Classes
WINLAYER_API ATOM RegisterClass(const WNDCLASS* wc);
WINLAYER_API BOOL UnregisterClass(LPCSTR name, HINSTANCE inst);
WINLAYER_API BOOL GetClassInfo(HINSTANCE inst, LPCSTR name, WNDCLASS* out);
WINLAYER_API int GetClassName(HWND hwnd, LPSTR buf, int max);
WINLAYER_API WORD GetClassWord(HWND hwnd, int index);
WINLAYER_API WORD SetClassWord(HWND hwnd, int index, WORD value);
WINLAYER_API LONG GetClassLong(HWND hwnd, int index);
WINLAYER_API LONG SetClassLong(HWND hwnd, int index, LONG value);
// A procedure does not fit a LONG on a 64-bit host, so GWL_WNDPROC and
// GCL_WNDPROC deal in procedure tokens: GetWindowLong answers a token
// (0x8000xxxx) that SetWindowLong and CallWindowProc (cast to WNDPROC)
// accept; UserWndProcToken makes one for a procedure of the caller's.
// SetWindowLong also takes a native address that fits 32 bits.
WINLAYER_API LONG UserWndProcToken(WNDPROC proc);
WINLAYER_API WNDPROC UserWndProcFromToken(LONG token);
WINLAYER_API WORD GetWindowWord(HWND hwnd, int index);
WINLAYER_API WORD SetWindowWord(HWND hwnd, int index, WORD value);
WINLAYER_API LONG GetWindowLong(HWND hwnd, int index);
WINLAYER_API LONG SetWindowLong(HWND hwnd, int index, LONG value);
// The procedure of a window / a class as a full native pointer; Set answers
// the previous procedure (subclassing chains to it with CallWindowProc).
WINLAYER_API WNDPROC GetWindowProc(HWND hwnd);
WINLAYER_API WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
WINLAYER_API WNDPROC GetClassProc(HWND hwnd);
WINLAYER_API LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WINLAYER_API LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Windows
WINLAYER_API HWND CreateWindow(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                               HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
WINLAYER_API HWND CreateWindowEx(DWORD exstyle, LPCSTR cls, LPCSTR title, DWORD style, int x, int y,
                                 int cx, int cy, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
WINLAYER_API BOOL DestroyWindow(HWND hwnd);
WINLAYER_API BOOL IsWindow(HWND hwnd);
WINLAYER_API BOOL IsWindowVisible(HWND hwnd);
WINLAYER_API BOOL IsWindowEnabled(HWND hwnd);
WINLAYER_API BOOL EnableWindow(HWND hwnd, BOOL enable);
WINLAYER_API BOOL IsChild(HWND parent, HWND hwnd);
WINLAYER_API BOOL IsIconic(HWND hwnd);
WINLAYER_API BOOL IsZoomed(HWND hwnd);
WINLAYER_API HWND GetParent(HWND hwnd);
WINLAYER_API HWND SetParent(HWND hwnd, HWND parent);
WINLAYER_API HWND GetWindow(HWND hwnd, UINT cmd);
WINLAYER_API HWND GetTopWindow(HWND hwnd);
WINLAYER_API HWND GetNextWindow(HWND hwnd, UINT cmd);
WINLAYER_API HWND GetLastActivePopup(HWND hwnd);
WINLAYER_API HWND GetDesktopWindow();
WINLAYER_API BOOL ShowWindow(HWND hwnd, int cmd);
WINLAYER_API BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
WINLAYER_API BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
WINLAYER_API void BringWindowToTop(HWND hwnd);
WINLAYER_API BOOL OpenIcon(HWND hwnd);
WINLAYER_API void CloseWindow(HWND hwnd);
WINLAYER_API BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);
WINLAYER_API void SetWindowText(HWND hwnd, LPCSTR text);
WINLAYER_API int GetWindowText(HWND hwnd, LPSTR buf, int max);
WINLAYER_API int GetWindowTextLength(HWND hwnd);
WINLAYER_API void GetWindowRect(HWND hwnd, RECT* r);
WINLAYER_API void GetClientRect(HWND hwnd, RECT* r);
WINLAYER_API void AdjustWindowRect(RECT* r, DWORD style, BOOL menu);
WINLAYER_API void AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exstyle);
WINLAYER_API void ClientToScreen(HWND hwnd, POINT* pt);
WINLAYER_API void ScreenToClient(HWND hwnd, POINT* pt);
WINLAYER_API void MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count);
WINLAYER_API HWND WindowFromPoint(POINT pt);
WINLAYER_API HWND ChildWindowFromPoint(HWND parent, POINT pt);
// Searches every program on the desktop; null class or title matches any.
WINLAYER_API HWND FindWindow(LPCSTR cls, LPCSTR title);
WINLAYER_API BOOL EnumWindows(WNDENUMPROC fn, LPARAM lp);
WINLAYER_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lp);
WINLAYER_API BOOL EnumTaskWindows(HTASK task, WNDENUMPROC fn, LPARAM lp);
WINLAYER_API HTASK GetWindowTask(HWND hwnd);
// The task of this process on the desktop.
WINLAYER_API HTASK UserCurrentTask();
WINLAYER_API HWND GetActiveWindow();
WINLAYER_API HWND SetActiveWindow(HWND hwnd);
WINLAYER_API HWND GetFocus();
WINLAYER_API HWND SetFocus(HWND hwnd);
WINLAYER_API HWND GetCapture();
WINLAYER_API HWND SetCapture(HWND hwnd);
WINLAYER_API void ReleaseCapture();
WINLAYER_API HWND GetDlgItem(HWND dlg, int id);
WINLAYER_API int GetDlgCtrlID(HWND hwnd);
WINLAYER_API BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data);
WINLAYER_API HANDLE GetProp(HWND hwnd, LPCSTR name);
WINLAYER_API HANDLE RemoveProp(HWND hwnd, LPCSTR name);
using PROPENUMPROC = int (*)(HWND, LPCSTR, HANDLE);
WINLAYER_API int EnumProps(HWND hwnd, PROPENUMPROC fn);

// Messages
WINLAYER_API BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WINLAYER_API LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WINLAYER_API BOOL PostAppMessage(HTASK task, UINT msg, WPARAM wp, LPARAM lp);
WINLAYER_API void PostQuitMessage(int code);
WINLAYER_API BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
WINLAYER_API BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
WINLAYER_API void WaitMessage();
WINLAYER_API LRESULT DispatchMessage(const MSG* msg);
WINLAYER_API BOOL TranslateMessage(const MSG* msg);
WINLAYER_API DWORD GetMessagePos();
WINLAYER_API LONG GetMessageTime();
WINLAYER_API LONG GetMessageExtraInfo();
WINLAYER_API BOOL InSendMessage();
WINLAYER_API void ReplyMessage(LRESULT result);
WINLAYER_API DWORD GetQueueStatus(UINT flags);
WINLAYER_API BOOL GetInputState();
// Same number for the same name (case-insensitive) in every program.
WINLAYER_API UINT RegisterWindowMessage(LPCSTR name);
// The task that sent (or posted) the message being handled now, 0 when it
// came from this program; the peer's process id and user id are those the
// desktop service saw on its socket (SO_PEERCRED).
WINLAYER_API HTASK UserMessageSender(int* pid, unsigned* uid);

// Timers
WINLAYER_API UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC fn);
WINLAYER_API BOOL KillTimer(HWND hwnd, UINT id);

// Hooks
WINLAYER_API HHOOK SetWindowsHookEx(int kind, HOOKPROC fn, HINSTANCE inst, HTASK task);
WINLAYER_API BOOL UnhookWindowsHookEx(HHOOK hook);
WINLAYER_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp);
// Windows 3.0 forms: SetWindowsHook answers the previous hook procedure,
// DefHookProc passes the call on along the chain.
WINLAYER_API HOOKPROC SetWindowsHook(int kind, HOOKPROC fn);
WINLAYER_API BOOL UnhookWindowsHook(int kind, HOOKPROC fn);
WINLAYER_API LRESULT DefHookProc(int code, WPARAM wp, LPARAM lp, HOOKPROC* next);
WINLAYER_API BOOL CallMsgFilter(MSG* msg, int code);

// Input
WINLAYER_API int GetKeyState(int vk);
WINLAYER_API int GetAsyncKeyState(int vk);
WINLAYER_API void GetKeyboardState(BYTE* state);
WINLAYER_API void SetKeyboardState(const BYTE* state);
WINLAYER_API void GetCursorPos(POINT* pt);
WINLAYER_API void SetCursorPos(int x, int y);
WINLAYER_API HCURSOR SetCursor(HCURSOR cursor);
WINLAYER_API HCURSOR GetCursor();
WINLAYER_API int ShowCursor(BOOL show);
WINLAYER_API void ClipCursor(const RECT* r);
WINLAYER_API HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);
WINLAYER_API HICON LoadIcon(HINSTANCE inst, LPCSTR name);
// LoadIcon / LoadCursor with a null instance answer the system shapes (IDI_*,
// IDC_*; 0 for any other name). With a module they ask the loader the
// controls half installs when it loads, which reads the module's
// RT_GROUP_ICON / RT_GROUP_CURSOR resource into a handle DrawIcon draws (0:
// no such resource); one resource answers the same handle every time.
// Without a loader they answer the resource id.
using UserIconLoader = HICON (*)(HINSTANCE inst, LPCSTR name, BOOL cursor);
WINLAYER_API void UserSetIconLoader(UserIconLoader loader);
WINLAYER_API UINT GetDoubleClickTime();
WINLAYER_API void SetDoubleClickTime(UINT ms);
WINLAYER_API BOOL SwapMouseButton(BOOL swap);
WINLAYER_API int GetSystemMetrics(int index);
WINLAYER_API COLORREF GetSysColor(int index);
WINLAYER_API void SetSysColors(int count, const int* indexes, const COLORREF* colors);
WINLAYER_API void MessageBeep(UINT kind);

// Input injection, as if the screen had produced it (tests and scripted
// drives). Keys: virtual-key code, down or up; characters are made by
// TranslateMessage. Mouse: screen position and a button message
// (WM_MOUSEMOVE, WM_LBUTTONDOWN ... WM_MBUTTONUP); the layer hit-tests and
// turns it into client or non-client messages of the window under it.
WINLAYER_API void UserInjectKey(BYTE vk, BOOL down);
WINLAYER_API void UserInjectChar(BYTE ch);
WINLAYER_API void UserInjectMouse(int x, int y, UINT button_msg);
// A drop of host files at (x, y) of the window's client area, as the
// desktop delivers one (see DragQueryFile); answers the window that took it.
WINLAYER_API HWND WinLayerTestDropFiles(HWND window, int x, int y, const char* const* hostPaths, int count);

// Painting
WINLAYER_API BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase);
WINLAYER_API void InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
WINLAYER_API void ValidateRect(HWND hwnd, const RECT* r);
WINLAYER_API void ValidateRgn(HWND hwnd, HRGN rgn);
WINLAYER_API BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL erase);
WINLAYER_API int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
WINLAYER_API HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
WINLAYER_API void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
WINLAYER_API HDC GetDC(HWND hwnd);
WINLAYER_API HDC GetWindowDC(HWND hwnd);
WINLAYER_API HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
WINLAYER_API int ReleaseDC(HWND hwnd, HDC dc);
WINLAYER_API HWND WindowFromDC(HDC dc);
WINLAYER_API void UpdateWindow(HWND hwnd);
WINLAYER_API BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags);
WINLAYER_API void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
WINLAYER_API int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip,
                                HRGN update, RECT* update_rect, UINT flags);
WINLAYER_API BOOL LockWindowUpdate(HWND hwnd);
// Fills with the colour of COLOR_* index `color` (Windows' "(HBRUSH)(color+1)"
// class brushes are understood too).
WINLAYER_API HBRUSH UserSysColorBrush(int color);
// Writes the pixels of a window (a top-level window with its frame, or the
// part of a child) as a PNG file at a host path. FALSE when there is nothing
// to capture or the file cannot be written.
WINLAYER_API BOOL UserCaptureWindowPng(HWND hwnd, const char* host_path);
// Paints every window that needs it (as a loop of WM_PAINT would).
WINLAYER_API void UserFlushPaint();

// Menus
WINLAYER_API HMENU CreateMenu();
WINLAYER_API HMENU CreatePopupMenu();
WINLAYER_API BOOL DestroyMenu(HMENU menu);
WINLAYER_API BOOL IsMenu(HMENU menu);
WINLAYER_API BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR item);
WINLAYER_API BOOL InsertMenu(HMENU menu, UINT pos, UINT flags, UINT id, LPCSTR item);
WINLAYER_API BOOL ModifyMenu(HMENU menu, UINT pos, UINT flags, UINT id, LPCSTR item);
WINLAYER_API BOOL DeleteMenu(HMENU menu, UINT pos, UINT flags);
WINLAYER_API BOOL RemoveMenu(HMENU menu, UINT pos, UINT flags);
WINLAYER_API BOOL ChangeMenu(HMENU menu, UINT cmd, LPCSTR item, UINT id, UINT flags);
WINLAYER_API BOOL CheckMenuItem(HMENU menu, UINT id, UINT flags);
WINLAYER_API BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);
WINLAYER_API BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT id, UINT flags);
WINLAYER_API HMENU GetMenu(HWND hwnd);
WINLAYER_API BOOL SetMenu(HWND hwnd, HMENU menu);
WINLAYER_API HMENU GetSubMenu(HMENU menu, int pos);
WINLAYER_API int GetMenuItemCount(HMENU menu);
WINLAYER_API UINT GetMenuItemID(HMENU menu, int pos);
WINLAYER_API UINT GetMenuState(HMENU menu, UINT id, UINT flags);
WINLAYER_API int GetMenuString(HMENU menu, UINT id, LPSTR buf, int max, UINT flags);
WINLAYER_API HMENU GetSystemMenu(HWND hwnd, BOOL revert);
WINLAYER_API BOOL SetMenuItemBitmaps(HMENU menu, UINT id, UINT flags, HBITMAP unchecked, HBITMAP checked);
WINLAYER_API DWORD GetMenuCheckMarkDimensions();
WINLAYER_API void DrawMenuBar(HWND hwnd);
WINLAYER_API HMENU LoadMenu(HINSTANCE inst, LPCSTR name);
WINLAYER_API HMENU LoadMenuIndirect(const void* tmpl);
// LoadMenuIndirect with the template's size known: the parse stays inside it.
WINLAYER_API HMENU UserLoadMenuTemplate(const void* tmpl, size_t size);
WINLAYER_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* r);

// Accelerators
WINLAYER_API HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name);
// An accelerator table from the 5-byte entries of a resource (last flagged 0x80).
WINLAYER_API HACCEL UserCreateAcceleratorTable(const void* entries, size_t bytes);
WINLAYER_API BOOL DestroyAcceleratorTable(HACCEL accel);
WINLAYER_API int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg);

// MDI
WINLAYER_API LRESULT DefFrameProc(HWND hwnd, HWND client, UINT msg, WPARAM wp, LPARAM lp);
WINLAYER_API LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WINLAYER_API BOOL TranslateMDISysAccel(HWND client, MSG* msg);
WINLAYER_API void ArrangeIconicWindows(HWND hwnd);

// The desktop shared by the programs of one user.
// Global atoms of the desktop (the KERNEL's global atom calls go here).
WINLAYER_API ATOM DesktopAddAtom(LPCSTR name);
WINLAYER_API ATOM DesktopFindAtom(LPCSTR name);
WINLAYER_API ATOM DesktopDeleteAtom(ATOM atom);
WINLAYER_API UINT DesktopGetAtomName(ATOM atom, LPSTR buf, int max);
// Whether a program on the desktop has announced a module of this name
// (without extension, case-insensitive); its module file name goes to
// `path` (host form) when given. Modules announce themselves with
// DesktopAnnounceModule.
WINLAYER_API BOOL DesktopFindModule(LPCSTR name, LPSTR path, int max);
WINLAYER_API void DesktopAnnounceModule(LPCSTR name, LPCSTR path);
// Named blocks of bytes kept by the desktop service for every program (room
// for the clipboard and DDE). Put replaces an existing block and answers
// FALSE when the desktop is not reached or holds too many; Get copies at most
// `max` bytes and answers the block's full size (-1: none), with the task
// that wrote it; blocks outlive the program that wrote them.
WINLAYER_API BOOL DesktopPutBlob(LPCSTR name, const void* data, DWORD size);
WINLAYER_API LONG DesktopGetBlob(LPCSTR name, void* buf, DWORD max, HTASK* writer);
WINLAYER_API BOOL DesktopDeleteBlob(LPCSTR name);
// The fuzz targets' entries: bytes as the desktop service reads them from
// two programs (the first byte splits them), and as a program reads them
// from the service. Neither touches the user's desktop.
WINLAYER_API void DesktopFuzzServiceInput(const BYTE* data, size_t size);
WINLAYER_API void DesktopFuzzProgramInput(const BYTE* data, size_t size);
// Whether a block received with a DDE message (WM_DDE_ADVISE, _DATA, _POKE,
// _EXECUTE) holds what the message needs; one that does not is refused.
WINLAYER_API BOOL DesktopFuzzDdeBlock(UINT msg, const BYTE* data, size_t size);
// TRUE when this program reaches a desktop service (FALSE: it runs alone).
WINLAYER_API BOOL DesktopConnected();

// Hooks for the dialog and controls half. A message loop filter is asked by
// the layer's own modal loops (menus) before they dispatch.
// Fills the procedure of a placeholder system class ("button", "edit",
// "static", "listbox", "combobox", "scrollbar") with the real control.
WINLAYER_API BOOL UserSetSystemClassProc(LPCSTR cls, WNDPROC proc, int cbWndExtra);
// The window scroll bars (WS_HSCROLL / WS_VSCROLL) belong to the controls
// half: `paint` draws bar 0 (horizontal) or 1 (vertical) into the window's
// DC at `r` (window coordinates) during WM_NCPAINT; `track` runs the bar's
// mouse loop after a press on it (screen point). Null entries, or no hooks,
// leave the bar's place plainly filled and clicks ignored.
struct UserScrollBarHooks {
  void (*paint)(HWND hwnd, HDC window_dc, int bar, const RECT* r);
  void (*track)(HWND hwnd, int bar, POINT screen);
};
WINLAYER_API void UserSetScrollBarHooks(const UserScrollBarHooks* hooks);
