// The frame windows: the program's classes, the MDI frame with its client
// windows, and their procedures. The frame's procedure is the program's
// central message switch.
#include "shell.h"

#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>
#if __has_include(<win/dialogs.h>)
#include <win/dialogs.h>
#endif

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bento.h"
#include "charscreen.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange.h"
#include "ifstart.h"
#include "msgnum.h"
#include "keyboard.h"
#include "mbcs.h"
#include "neighbours.h"
#include "toolsbind.h"
#include "statusbar.h"
#include "panel.h"
#include "picklist.h"
#include "printer.h"
#include "ritext.h"
#include "settings.h"
#include "startup_internal.h"
#include "tracewin.h"
#include "view.h"
#include "wincontext.h"

using namespace msg;

// Registers the window classes, builds the frame with its children and routes their messages to
// the rest of the program. The resource module has to be loaded first, since icons, menus,
// accelerators and the WIN.INI strings come from it; then the classes are registered and the
// windows created. The child procedures offer keys to the same translator as the frame and pass
// what they do not handle to the default procedures. The window handles are shared through one
// record, in which 0 means that the window or resource is not there. At the end the windows go
// before their classes.
FrameHandles g_frameHandles;

namespace {
// Bit i belongs to entry i of kClassNames, which UnregisterAppClasses relies on; a new class needs
// its bit and its name at the same position.
enum ClassBit : uint16_t {
  kClsParent = 1 << 0, kClsClient = 1 << 1, kClsClassic = 1 << 2, kClsSheet = 1 << 3,
  kClsDdeClient = 1 << 4, kClsDdeServer = 1 << 5, kClsSheetArea = 1 << 6, kClsSplit = 1 << 7,
  kClsTab = 1 << 8, kClsScrollBar = 1 << 9, kClsMdiClient = 1 << 10,
};
uint16_t g_classFlags = 0;
WNDPROC g_sysScrollProc = nullptr;
WNDPROC g_sysMdiProc = nullptr;

// Position and size are recorded only while the frame is not an icon, so they keep the values of
// the open window.
struct FrameState {
  HDC infoDc, memDc;
  HCURSOR arrow;
  int minimisedAtStart;
  int recordMove, recordSize;
  int active;
  POINT pos;
  SIZE size;
  // The accelerator command table (RCDATA 1134): count, then pairs.
  const BYTE* accelTable;
  DWORD accelSize;
  // Set at the first attempt, even a failed one, so that the error is not raised again by each
  // accelerator. Freeing the resource module clears it.
  int accelLoaded;
} g_frame;

const char* const kClassNames[] = {"VLXWParent", "VLXWClient", "VLXWDCP", "VLXWSheet", "VLXWDDEClient",
                                   "VLXWDDEServer", "VLXWSheetArea", "VLXWSplit", "VLXWTab", "VLXWScrollBar",
                                   "VLXWMDIClient"};

HINSTANCE ProgramInstance() { return g_startup.instance ? g_startup.instance : KernelProgramInstance(); }

// The bit is set only on success; after a failure halfway through, it tells which classes still
// have to be unregistered.
bool Register(ClassBit bit, UINT style, WNDPROC proc, int clsExtra, int wndExtra, HICON icon, HCURSOR cursor,
              HBRUSH brush, const char* name) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbClsExtra = clsExtra;
  wc.cbWndExtra = wndExtra;
  wc.hInstance = ProgramInstance();
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = brush;
  wc.lpszClassName = name;
  if (!RegisterClass(&wc)) return false;
  g_classFlags = static_cast<uint16_t>(g_classFlags | bit);
  return true;
}

// Copies a system class under a name of ours, keeping its procedure for
// chaining.
bool RegisterCopy(ClassBit bit, const char* system, const char* name, WNDPROC proc, WNDPROC* keep) {
  WNDCLASS wc{};
  if (!GetClassInfo(0, system, &wc)) return false;
  *keep = wc.lpfnWndProc;
  // The extra bytes are taken over unchanged, because the system procedure that we chain to keeps
  // its own data in them.
  return Register(bit, wc.style, proc, wc.cbClsExtra, wc.cbWndExtra, wc.hIcon, wc.hCursor, wc.hbrBackground, name);
}

bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

LRESULT MdiClientProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Keys are offered to the translator before the system's MDI procedure; a nonzero answer means
  // the key was used up.
  if (IsKeyMessage(m) && KeyMessageTranslate(m, w, 1, 1)) return 0;
  return g_sysMdiProc ? CallWindowProc(g_sysMdiProc, h, m, w, l) : DefWindowProc(h, m, w, l);
}

// The status bar takes the bottom of the frame, the MDI client the rest.
void FrameLayout() {
  // The handle is stored only when CreateWindowEx has returned, so a WM_SIZE sent during creation
  // does nothing here. CreateMainWindows therefore lays the frame out itself at its end.
  if (!g_frameHandles.frame) return;
  RECT rc;
  GetClientRect(g_frameHandles.frame, &rc);
  int bottom = rc.bottom;
  if (StatusBarStateGet()) {
    StatusBarPlace();
    bottom -= StatusBarHeight();
  }
  // The docked control panel takes the top of the client area.
  PanelSize();
  const int top = PanelDockedHeight();
  // With a client area 400 high, a status bar of 20 and a panel of 60, the MDI client gets 380 -
  // 60 = 320. A frame too low for both bars gives height 0, not a negative one.
  if (g_frameHandles.mdiClient) MoveWindow(g_frameHandles.mdiClient, 0, top, rc.right, bottom - top > 0 ? bottom - top : 0, TRUE);
  if (g_frameHandles.client) MoveWindow(g_frameHandles.client, 0, 0, rc.right, rc.bottom, TRUE);
  // A docked icon palette takes its side of what is left.
  IconBarsPlace();
}

// A result of 0 makes WM_CREATE answer -1, which cancels the window. The memory DC is derived from
// the information context, so without the first there is no second.
int FrameCreate(HWND h) {
  g_frame.infoDc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  g_frame.memDc = g_frame.infoDc ? CreateCompatibleDC(g_frame.infoDc) : 0;
  g_frame.arrow = LoadCursor(0, IDC_ARROW);
  if (!g_frame.infoDc || !g_frame.memDc) return 0;
  ProgramPaletteCreate();
  if (!SetTimer(h, kTimerClock, 1000, nullptr) || !SetTimer(h, kTimerAddins, 110, nullptr)) return 0;
  return 1;
}

void FrameDestroyCleanup(HWND h) {
  if (g_frame.memDc) DeleteDC(g_frame.memDc);
  if (g_frame.infoDc) DeleteDC(g_frame.infoDc);
  // Cleared because the cleanup can run twice, at the end of the session and again when the window
  // is destroyed.
  g_frame.memDc = g_frame.infoDc = 0;
  ProgramPaletteDelete();
  KillTimer(h, kTimerAddins);
  KillTimer(h, kTimerClock);
}

bool AccelTableLoad() {
  if (g_frame.accelLoaded) return g_frame.accelTable != nullptr;
  g_frame.accelLoaded = 1;
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!g_frameHandles.resources || !ResourceBytes(g_frameHandles.resources, RT_RCDATA, MAKEINTRESOURCE(1134), &data, &size) ||
      size < 2) {
    SetError(255);
    return false;
  }
  // The count is stored low byte first. A table of 3 entries needs 2 + 4 * 3 = 14 bytes, and a
  // smaller resource is refused.
  const WORD count = static_cast<WORD>(data[0] | (data[1] << 8));
  // The count is not trusted beyond the resource's size.
  if (2u + 4u * count > size) {
    SetError(252);
    return false;
  }
  g_frame.accelTable = data;
  g_frame.accelSize = size;
  return true;
}

void FrameCommand(HWND h, WPARAM id, LPARAM l) {
  // The high word of lParam is 1 when the command comes from an accelerator and 0 when it comes
  // from a menu.
  const WORD notify = HIWORD(LPARAM32(l));
  // These two commands go to the window with the focus, whose answer is recorded as the error.
  // Without a focus window they do nothing.
  if (id == 806 || id == 807) {
    HWND focus = GetFocus();
    if (focus) SetError(static_cast<int16_t>(SendMessage(focus, 2108, id, l)));
    return;
  }
  // Identifiers from 0xF000 up are system commands, which the default frame procedure passes on,
  // for instance to a maximised MDI child.
  if (id >= 0xF000) {
    DefFrameProc(h, g_frameHandles.mdiClient, WM_COMMAND, id, l);
    return;
  }
  uint16_t command = id;
  // An accelerator identifier from 775 up is an index into the table and not a command. If its
  // entry has a key that the engine will take now, the engine gets the key; otherwise the entry's
  // command runs.
  if (notify == 1 && id >= 775) {
    uint16_t cmd = 0, key = 0;
    if (!AccelCommandLookup(id, &cmd, &key)) return;
    if (key && EngineTakesKey(key)) {
      EngineKeyPut(key);
      RequestTask(kTaskEngine);
      return;
    }
    command = cmd;
    if (command == 525 && FileIsEmbeddedDoc(-1) != 0) command = 526;
  }
  // The active worksheet window handles the command for its own context; with no child window
  // active, the active context runs it directly.
  HWND child = g_frameHandles.mdiClient ? static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0)) : 0;
  if (child)
    SendMessage(child, WM_COMMAND, command, l);
  else
    ActiveContextCommandRun(static_cast<int16_t>(command));
}

// Returning 0 stops the session from ending. With unsaved changes, only an answer of 1 to the
// question lets it end.
LRESULT QueryEndSession(HWND h) {
  if (!ContextDialogActive()) {
    char text[256];
    MessageText(9602, text, sizeof text);
    ShellMessageBox(h, text, nullptr, 0x0030);
    return 0;
  }
  if (FilesHaveUnsavedChanges()) {
    char text[256], title[129];
    MessageText(11521, text, sizeof text);
    MessageText(kProgramTitle, title, sizeof title);
    return ShellMessageBox(h, text, title, 0x0001 | 0x0030 | 0x0100) == 1;
  }
  return 1;
}

struct WinIniState {
  int state;
  char block[209];
} g_winIni;
}  // namespace

// The WIN.INI state: entries named by strings 271-285 of the resource
// module. A module without those strings leaves the state 0.
void WinIniStateRead() {
  // Cleared first, so that a second read cannot keep the state or text of an earlier one.
  g_winIni = {};
  if (!g_frameHandles.resources) return;
  auto str = [](UINT id, char* buf, int size) { return LoadString(g_frameHandles.resources, id, buf, size); };
  char section[64], key[64], value[22], key2[64], text[157];
  // LoadString returns 0 for a missing string; without the section or the key there is nothing to
  // look up.
  if (str(271, section, sizeof section) <= 0 || str(272, key, sizeof key) <= 0) return;
  GetProfileString(section, key, "", value, sizeof value);
  if (value[0] && str(273, key2, sizeof key2) > 0 && GetProfileString(section, key2, "", text, sizeof text) > 0) {
    char s275[64] = "", s283[64] = "", s285[64] = "";
    str(275, s275, sizeof s275);
    lstrcpyn(g_winIni.block, value, sizeof g_winIni.block);
    // Each append gets only the room that is left. The three parts can reach 21 + 63 + 156 = 240
    // characters, so the block is cut at 208.
    lstrcpyn(g_winIni.block + lstrlen(g_winIni.block), s275, static_cast<int>(sizeof g_winIni.block) - lstrlen(g_winIni.block));
    lstrcpyn(g_winIni.block + lstrlen(g_winIni.block), text, static_cast<int>(sizeof g_winIni.block) - lstrlen(g_winIni.block));
    // The comparison ignores case. A value that matches neither string leaves the state 0, though
    // the block is already filled.
    if (str(283, s283, sizeof s283) > 0 && lstrcmpi(value, s283) == 0) g_winIni.state = 1;
    else if (str(285, s285, sizeof s285) > 0 && lstrcmpi(value, s285) == 0) g_winIni.state = 2;
  } else {
    // Reached when the first value is empty or its companion text is missing; two integer entries
    // of another section then choose between states 3 and 4.
    char sec2[64], k277[64], k280[64];
    if (str(279, sec2, sizeof sec2) > 0) {
      if (str(277, k277, sizeof k277) > 0 && GetProfileInt(sec2, k277, 0) == 1) g_winIni.state = 3;
      else if (str(280, k280, sizeof k280) > 0 && GetProfileInt(sec2, k280, 0) == 1) g_winIni.state = 4;
    }
  }
  if (g_winIni.state) InterfaceOptionByte() |= 1;
}

// Returned by reference: a caller that assigns to the result changes the one byte shared by the
// whole program.
uint8_t& InterfaceOptionByte() {
  static uint8_t options = 0;
  return options;
}

bool AccelCommandLookup(UINT id, uint16_t* command, uint16_t* key) {
  if (id < 775 || !AccelTableLoad()) return false;
  const WORD count = static_cast<WORD>(g_frame.accelTable[0] | (g_frame.accelTable[1] << 8));
  // Identifier 775 is entry 0. For 777 the index is 2, so the entry starts at byte 2 + 4 * 2 = 10,
  // with the command word first and the key word after it. On failure neither output is written.
  const unsigned i = id - 775u;
  if (i >= count) {
    SetError(-1);
    return false;
  }
  const BYTE* e = g_frame.accelTable + 2 + 4 * i;
  *command = static_cast<uint16_t>(e[0] | (e[1] << 8));
  *key = static_cast<uint16_t>(e[2] | (e[3] << 8));
  return true;
}

namespace {
// The open request's choices: the reservation asked, the sheets after the
// current file's, a worksheet file, the normal open.
constexpr uint16_t kReservationAsk = 9;
constexpr uint16_t kVariantAfter = 1;
constexpr uint16_t kTypeWorksheetFile = 9;
constexpr uint16_t kOpenKindNormal = 0;
// The atom's name converted: a character may grow to three bytes.
constexpr int kOpenRequestNameBytes = 3 * 128 + 1;
}  // namespace

bool OpenRequestTrusted(HTASK sender, unsigned uid) {
  return sender == 0 || uid == static_cast<unsigned>(getuid());
}

LRESULT FrameOpenRequest(ATOM atom) {
  if (atom == 0) return 0;
  // Any program on the desktop can post this message; only one of this
  // user's may make us open a file.
  int pid = 0;
  unsigned uid = 0;
  const HTASK sender = UserMessageSender(&pid, &uid);
  LRESULT answer = 0;
  if (OpenRequestTrusted(sender, uid) && ContextDialogActive()) {
    char name[129];
    if (GlobalGetAtomName(atom, name, sizeof name) > 0) {
      // The preloader names the file in the Windows set; the file command
      // asks for its password and reservation as an interactive open does.
      char program[kOpenRequestNameBytes];
      // If the conversion fails, the name is used as it came, cut to the buffer.
      if (!TextAnsiToMbcs(name, program, sizeof program)) lstrcpyn(program, name, sizeof program);
      FileOpenCommand(program, nullptr, kReservationAsk, kVariantAfter, kTypeWorksheetFile, kOpenKindNormal,
                      kFileCmdInteractive);
      answer = 1;
    }
  }
  // The atom came with the message, so it is deleted on refusal too; otherwise its name would stay
  // in the global atom table.
  GlobalDeleteAtom(atom);
  return answer;
}

// A case that returns has dealt with the message completely, while one that breaks goes on to
// DefFrameProc. That call must stay for the rest, because MDI frames depend on it for activation
// and the window menu.
LRESULT FrameWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CREATE:
      if (!FrameCreate(h)) return -1;
      return 0;
    case WM_ENDSESSION:
      // A zero wParam means that the session goes on after all, so nothing may be torn down.
      if (!w) return 0;
      OrderlyExitEntry();
      [[fallthrough]];
    case WM_DESTROY:
      ToolsShutdown();
      BentoSessionEnd();
      FrameDestroyCleanup(h);
      // Cleared so that later calls such as FrameLayout do not use a dead window.
      if (g_frameHandles.frame == h) g_frameHandles.frame = 0;
      return 0;
    case WM_MOVE:
      if (!IsIconic(h)) {
        g_frame.minimisedAtStart = 0;
        g_frame.pos = {static_cast<int16_t>(LOWORD(LPARAM32(l))), static_cast<int16_t>(HIWORD(LPARAM32(l)))};
      }
      break;
    case WM_SIZE:
      if (!IsIconic(h)) {
        g_frame.size = {static_cast<int16_t>(LOWORD(LPARAM32(l))), static_cast<int16_t>(HIWORD(LPARAM32(l)))};
        FrameLayout();
        // DefFrameProc must not see this message: it would stretch the MDI client over the whole
        // client area, covering the status bar and the panel.
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing takes the same way as the system menu, through the filter and the orderly exit
      // below.
      SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_QUERYENDSESSION:
      return QueryEndSession(h);
    case WM_PALETTECHANGED:
      // Our own realization also sends this message; answering it would set off an endless round
      // of palette changes.
      if (static_cast<HWND>(w) == h) return 0;
      [[fallthrough]];
    case WM_QUERYNEWPALETTE: {
      if (IsIconic(h)) return 0;
      int changed = 0;
      if (const HDC dc = GetDC(h)) {
        PaletteSelectRealize(dc, 0, &changed);
        ReleaseDC(h, dc);
      }
      // Only a changed mapping of colours needs a repaint. The return value tells the system
      // whether anything changed.
      if (changed > 0) InvalidateRect(h, nullptr, TRUE);
      return changed > 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, which avoids flicker; the client window covers the whole
      // area.
      return 1;
    case WM_WININICHANGE:
      // The printers or the default printer may have changed: the printer
      // layer looks again at its next operation.
      PrinterIniChanged(reinterpret_cast<const char*>(l));
      return 0;
    case WM_FONTCHANGE:
      // The faces the status bar offers are those of the fonts there are now.
      StatusFontListRebuild();
      return 0;
    case WM_ACTIVATEAPP:
      g_frame.active = w != 0;
      if (!w) SetCursor(g_frame.arrow);
      return 0;
    case WM_MOUSEACTIVATE:
      if (!g_frame.active && !IsIconic(h)) {
        SetActiveWindow(h);
        // The click that brings the program to the front is swallowed, so that it does not also
        // act on whatever lies under the pointer.
        return MA_ACTIVATEANDEAT;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      if (KeyMessageTranslate(m, w, 1, 1)) return 0;
      break;
    case WM_COMMAND:
      FrameCommand(h, w, l);
      return 0;
    case WM_MEASUREITEM: {
      // The pick lists of the panel are the frame's children.
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      if (mi != nullptr && (mi->CtlID == kPickListNamesId || mi->CtlID == kPickListFunctionsId))
        return PickListMeasureItem(mi);
      break;
    }
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      if (di != nullptr && (di->CtlID == kPickListNamesId || di->CtlID == kPickListFunctionsId) && di->hwndItem != 0)
        return SendMessage(di->hwndItem, WM_DRAWITEM, w, l);
      break;
    }
    case WM_RENDERFORMAT:
      ClipRenderFormat(static_cast<uint16_t>(w));
      return 0;
    case WM_DROPFILES:
      DroppedFilesOpen(static_cast<uint16_t>(w));
      return 0;
    case WM_DDE_INITIATE:
      DdeServerInitiate(static_cast<uint16_t>(w), LOWORD(LPARAM32(l)), HIWORD(LPARAM32(l)));
      return 0;
    // The low word of lParam is the window that asks for its colours. Other windows, and the
    // contents window while no entry is open, get the default ones.
    case WM_CTLCOLOR:
      // While an entry is open the edit line's windows choose their colours.
      if (EditLineWord() != 0 && LOWORD(LPARAM32(l)) != 0 &&
          static_cast<HWND>(LOWORD(LPARAM32(l))) == PanelContentsWindow())
        return SendMessage(PanelContentsWindow(), WM_CTLCOLOR, w, l);
      break;
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      // The menu states are decided as each pop-up opens; the system's own
      // handling still follows.
      FrameMenuMessage(m, w, l);
      break;
    case WM_NCPAINT:
    case WM_NCACTIVATE: {
      // A prompt or a kept text over the caption outlives the caption's
      // own repaint.
      const LRESULT r = DefFrameProc(h, g_frameHandles.mdiClient, m, w, l);
      if (CaptionTextShown()) CaptionTextPaint(CaptionTextDrawn());
      return r;
    }
    case WM_SYSCOMMAND:
      // A dialog up, a command being taken or a modal mode swallows it.
      if (SystemCommandFilter(nullptr, w)) return 0;
      if (w == SC_CLOSE) {
        // The orderly exit: event 5 may refuse it; otherwise it does not
        // come back.
        OrderlyExit();
        return 0;
      }
      // Notes that the user began sizing or moving the frame; the default procedure then carries
      // it out.
      if (w == SC_SIZE) g_frame.recordSize = 1;
      if (w == SC_MOVE && !IsIconic(h)) g_frame.recordMove = 1;
      break;
    case WM_TIMER:
      if (w == kTimerClock) RunTask(kTaskClock);
      else if (w == kTimerAddins) RunTask(kTaskAddinTimer);
      else if (w == kMouseCaptureTimer || w == kMouseAnimationTimer) MouseTimerTick(static_cast<uint16_t>(w));
      return 0;
    case kPreloaderOpenFile:
      return FrameOpenRequest(w);
    case kTaskMessage:
      // A task number out of range is ignored, but the message still counts as handled.
      if (w < kTaskSlots) RunTask(w);
      return 0;
    default:
      break;
  }
  return DefFrameProc(h, g_frameHandles.mdiClient, m, w, l);
}

namespace {
LRESULT ClientWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (IsKeyMessage(m) && KeyMessageTranslate(m, w, 1, 1)) return 0;
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty BeginPaint and EndPaint pair validates the window. Without it WM_PAINT would
      // keep coming, since the repaint that follows does not use this DC.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      FullScreenRepaint();
      return 0;
    }
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      // Commands that reach the client window are handled as if sent to the frame, with the
      // frame's handle.
      return FrameWndProc(g_frameHandles.frame, m, w, l);
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_LBUTTONDOWN:
      if (FullScreenMessage(h, m, w, l)) return 0;
      return DefWindowProc(h, m, w, l);
    case WM_SETCURSOR:
      // The state's own cursor over the client; TRUE stops the parents'.
      if (FullScreenMessage(h, m, w, l)) return TRUE;
      return DefWindowProc(h, m, w, l);
    default:
      return DefWindowProc(h, m, w, l);
  }
}

ClassicTextArea g_classicArea;
ClassicScreenRec g_classic;

LRESULT ClassicWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (IsKeyMessage(m) && KeyMessageTranslate(m, w, 1, 1)) return 0;
  switch (m) {
    case WM_CREATE: {
      // This DC is kept for the life of the window and released in WM_DESTROY; the selected font
      // and background mode stay in it between drawings.
      g_classic.dc = GetDC(h);
      g_classic.window = h;
      g_classic.area = &g_classicArea;
      TEXTMETRIC tm{};
      if (g_classic.dc) {
        SetBkMode(g_classic.dc, OPAQUE);
        int changed = 0;
        PaletteSelectRealize(g_classic.dc, 1, &changed);
        // The classic fonts are made with the window, but the grid is drawn
        // in the system's fixed font: the base library's faces here are
        // proportional, and a grid needs every cell as wide as every
        // character.
        ClassicFontsCreate();
        SelectObject(g_classic.dc, GetStockObject(SYSTEM_FIXED_FONT));
        GetTextMetrics(g_classic.dc, &tm);
      }
      // If the metrics could not be read, a cell of 8 by 16 is assumed. Neither value may be 0,
      // because WM_SIZE divides by both.
      g_classic.cellWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
      g_classic.cellHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
      g_classic.memDc = g_classic.dc ? CreateCompatibleDC(g_classic.dc) : 0;
      // The character screen chooses its colours for this display now.
      ScreenOpen();
      return 0;
    }
    case WM_SIZE: {
      // The grid is rebuilt at each size and its contents are not carried over. On the first size
      // both pointers are still null, which delete[] accepts.
      delete[] g_classic.cells;
      delete[] g_classic.attrs;
      // Only whole cells count: a width of 650 with cells of 8 gives 81 columns.
      g_classic.columns = static_cast<int16_t>(LOWORD(LPARAM32(l)) / g_classic.cellWidth);
      g_classic.lines = static_cast<int16_t>(HIWORD(LPARAM32(l)) / g_classic.cellHeight);
      const size_t n = static_cast<size_t>(g_classic.columns) * static_cast<size_t>(g_classic.lines);
      g_classic.cells = new char[n + 1]();
      // Every cell starts black on the white background.
      g_classic.attrs = new uint8_t[n + 1]();
      g_classicArea = ClassicTextArea{0, g_classic.columns, g_classic.lines};
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      g_classic.paintDc = BeginPaint(h, &ps);
      EndPaint(h, &ps);
      g_classic.paintDc = 0;
      // Nothing is drawn here; the redisplay task does it later, and only for a window of more
      // than 3 lines.
      if (g_classic.lines > 3) RequestTask(kTaskRedisplay);
      return 0;
    }
    case WM_DESTROY:
      ScreenClose();
      if (g_classic.memDc) DeleteDC(g_classic.memDc);
      g_classic.memDc = 0;
      if (g_classic.dc) {
        // The stock font goes back in before ClassicFontsDelete, since a font must not be deleted
        // while it is selected into a DC.
        SelectObject(g_classic.dc, GetStockObject(SYSTEM_FIXED_FONT));
        ReleaseDC(h, g_classic.dc);
      }
      g_classic.dc = 0;
      ClassicFontsDelete();
      delete[] g_classic.cells;
      g_classic.cells = nullptr;
      delete[] g_classic.attrs;
      g_classic.attrs = nullptr;
      g_classicArea = ClassicTextArea{};
      return 0;
    default:
      return DefWindowProc(h, m, w, l);
  }
}
}  // namespace

void* ClassicScreenRecord() { return &g_classic; }
void ClassicScreenBlank() {
  if (!g_classic.window || !g_classic.dc) return;
  RECT r{};
  GetClientRect(g_classic.window, &r);
  FillRect(g_classic.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The characters are blanked along with the pixels, so that the grid agrees with the screen; the
  // attributes stay as they are.
  if (g_classic.cells && g_classic.columns > 0 && g_classic.lines > 0)
    std::memset(g_classic.cells, ' ', static_cast<size_t>(g_classic.columns) * static_cast<size_t>(g_classic.lines));
}
// Gives the same 8 by 16 as WM_CREATE assumes while no window has set the sizes yet.
void ClassicCellSize(int* width, int* height) {
  *width = g_classic.cellWidth > 0 ? g_classic.cellWidth : 8;
  *height = g_classic.cellHeight > 0 ? g_classic.cellHeight : 16;
}

// Stops at the first failure and returns 0, leaving the classes registered so far to
// UnregisterAppClasses. A missing resource module costs only the icons.
int RegisterAppClasses() {
  const HINSTANCE res = g_frameHandles.resources;
  const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  if (!Register(kClsParent, 0, FrameWndProc, 0, 4, res ? LoadIcon(res, MAKEINTRESOURCE(202)) : 0, arrow, 0,
                "VLXWParent"))
    return 0;
  if (!Register(kClsClient, 0x4B, ClientWndProc, 0, 0, 0, 0, 0, "VLXWClient")) return 0;
  if (!Register(kClsClassic, 0x248, ClassicWndProc, 0, 0, 0, arrow, 0, "VLXWDCP")) return 0;
  if (!ControlPanelClassesRegister(ProgramInstance())) return 0;
  if (!DialogClassesRegister(ProgramInstance())) return 0;
  if (!Register(kClsSheet, 0x2000, SheetWndProc, 0, 8, res ? LoadIcon(res, MAKEINTRESOURCE(203)) : 0, 0, 0,
                "VLXWSheet"))
    return 0;
  if (!Register(kClsDdeClient, 0, DdeClientWndProc, 0, 4, 0, arrow, 0, "VLXWDDEClient")) return 0;
  if (!Register(kClsDdeServer, 0, DdeServerWndProc, 0, 4, 0, arrow, 0, "VLXWDDEServer")) return 0;
  if (!Register(kClsSheetArea, 0x2048, SheetAreaWndProc, 0, 0, 0, arrow, 0, "VLXWSheetArea")) return 0;
  if (!Register(kClsSplit, 0, SplitWndProc, 0, 2, 0, arrow, 0, "VLXWSplit")) return 0;
  if (!Register(kClsTab, 0x2008, TabWndProc, 2, 2, 0, arrow, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
                "VLXWTab"))
    return 0;
  if (!RegisterCopy(kClsScrollBar, "SCROLLBAR", "VLXWScrollBar", SheetScrollBarWndProc, &g_sysScrollProc)) return 0;
  // The sheets' scroll bar procedure needs the system one for chaining, so it is handed over
  // before a window of the class can exist.
  SheetScrollBarSystemProcSet(g_sysScrollProc);
  if (!RegisterCopy(kClsMdiClient, "MDIClient", "VLXWMDIClient", MdiClientProc, &g_sysMdiProc)) return 0;
  WinIniStateRead();
  return 1;
}

void UnregisterAppClasses() {
  // A class cannot be unregistered while one of its windows exists, so the frame must already be
  // destroyed. Classes whose bit is not set are skipped.
  for (size_t i = 0; i < sizeof kClassNames / sizeof kClassNames[0]; ++i)
    if (g_classFlags & (1u << i)) UnregisterClass(kClassNames[i], ProgramInstance());
  g_classFlags = 0;
  TraceClassesUnregister();
  SheetScrollBarSystemProcSet(nullptr);
  MailLayerEnd();
}

int CreateMainWindows() {
  SystemMetricsRead();
  char title[160];
  char ansi[129];
  MessageText(kProgramTitle, ansi, sizeof ansi);
  lstrcpyn(title, ansi, sizeof title);
  if (IniGetInt("Build String", "Show", 0) != 0) lstrcat(title, " [OPT Build 18.4C - 10/05/95]");
  g_frameHandles.menu = g_frameHandles.resources ? LoadMenu(g_frameHandles.resources, MAKEINTRESOURCE(406)) : 0;
  g_frameHandles.accel = g_frameHandles.resources ? LoadAccelerators(g_frameHandles.resources, MAKEINTRESOURCE(407)) : 0;
  // Position 9 is the tenth pop-up, counted from 0; the MDI client adds its list of open windows
  // there.
  const HMENU windowMenu = g_frameHandles.menu ? GetSubMenu(g_frameHandles.menu, 9) : 0;
  g_frameHandles.frame = CreateWindowEx(WS_EX_ACCEPTFILES, "VLXWParent", title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, g_frameHandles.menu,
                               ProgramInstance(), nullptr);
  if (!g_frameHandles.frame) return 0;
  // The scheduler learns of the frame before the other windows are made, as their messages may
  // already request tasks.
  SchedulerWindowSet(g_frameHandles.frame);
  g_frameHandles.client = CreateWindow("VLXWClient", nullptr, WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, g_frameHandles.frame, 0,
                              ProgramInstance(), nullptr);
  // Has to come before the classic window, whose WM_CREATE makes the fonts.
  ClassicFontsInit();
  g_frameHandles.classic = CreateWindow("VLXWDCP", ClassicTitle(), WS_CHILD | WS_CAPTION | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                               g_frameHandles.frame, 0, ProgramInstance(), nullptr);
  // The MDI client numbers its child windows from kFirstMdiChild upwards.
  CLIENTCREATESTRUCT ccs{windowMenu, kFirstMdiChild};
  // The classic window is shown over the MDI client: what the worksheet
  // windows draw stays out of it.
  g_frameHandles.mdiClient = CreateWindow("VLXWMDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                 0, 0, 0, 0, g_frameHandles.frame, 0, ProgramInstance(), &ccs);
  if (!g_frameHandles.client || !g_frameHandles.classic || !g_frameHandles.mdiClient) return 0;
  // The window contexts get the frame and its menu; a context that cannot
  // be made is recorded for the report.
  const int16_t contexts = FrameRecordInit(g_frameHandles.frame, g_frameHandles.mdiClient);
  // The menu is set up only when the contexts were made; otherwise their error code is carried on
  // and reported below.
  const int16_t menus = contexts == 0 ? FrameMenuSetup(g_frameHandles.menu, g_frameHandles.accel) : contexts;
  if (menus != 0) {
    SetError(menus);
    return 0;
  }
  // Room for 80 columns and 3 lines of the character cell, not activated.
  RECT r{0, 0, static_cast<int16_t>(80 * g_classic.cellWidth), static_cast<int16_t>(3 * g_classic.cellHeight)};
  // Adds the caption to the client size: cells of 8 by 16 need 640 by 48 inside. The resize that
  // follows sends the WM_SIZE that allocates the grid.
  AdjustWindowRect(&r, WS_CHILD | WS_CAPTION, FALSE);
  SetWindowPos(g_frameHandles.classic, 0, 30, 30, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
  FrameLayout();
  return 1;
}

void FrameWindowsEnd() {
  // Destroying the frame takes its child windows along and runs the WM_DESTROY cleanup, so the
  // handles are cleared only afterwards.
  if (g_frameHandles.frame) DestroyWindow(g_frameHandles.frame);
  g_frameHandles.frame = g_frameHandles.mdiClient = g_frameHandles.client = g_frameHandles.classic = g_frameHandles.status = 0;
  g_frameHandles.trace = 0;
  SchedulerWindowSet(0);
  // Unlike the menu, the accelerator table does not belong to a window and has to be destroyed
  // explicitly.
  if (g_frameHandles.accel) DestroyAcceleratorTable(g_frameHandles.accel);
  g_frameHandles.accel = 0;
  g_frameHandles.menu = 0;   // destroyed with the frame
}

int ResourceModuleLoad() {
  char path[kDirText + 16];
  std::snprintf(path, sizeof path, "%sz5wheap.dll", ProgramDirText);
  // Keeps the system from putting up its own box when the file is missing; the previous mode is
  // restored right after the load.
  const UINT old = SetErrorMode(0x8000);
  const HINSTANCE h = LoadLibrary(path);
  SetErrorMode(old);
  // A value below 32 is an error code of LoadLibrary and not a module handle, so it is not stored.
  if (h < 32) return kResourceModule;
  g_frameHandles.resources = h;
  return 0;
}

void ResourceModuleFree() {
  if (g_frameHandles.resources) FreeLibrary(g_frameHandles.resources);
  g_frameHandles.resources = 0;
  // The table came from the module just freed. Resetting both fields makes the next lookup read it
  // again from a newly loaded module.
  g_frame.accelTable = nullptr;
  g_frame.accelLoaded = 0;
}

// Writes the directory with its closing backslash, cut to size, and returns the length written, so
// a file name can be appended directly.
int ModulePathDir(char* buffer, int size) {
  char path[kCmdLineBuffer];
  // The layer's program directory may be set apart from the executable's
  // folder ($WINLAYER_PROGRAM_DIR); modules and texts are looked for there.
  const char* dir = std::getenv("WINLAYER_PROGRAM_DIR");
  // One byte less is offered for the conversion, so that a missing backslash still fits before the
  // terminator.
  if (dir && *dir && DosPathFromHost(dir, path, sizeof path - 1) == 0) {
    const size_t n = std::strlen(path);
    if (n && path[n - 1] != '\\') {
      path[n] = '\\';
      path[n + 1] = 0;
    }
    lstrcpyn(buffer, path, size);
    return lstrlen(buffer);
  }
  GetModuleFileName(0, path, sizeof path);
  char* slash = std::strrchr(path, '\\');
  // Cuts behind the last backslash, so that "C:\APP\PROG.EXE" becomes "C:\APP\".
  if (slash) slash[1] = 0;
  lstrcpyn(buffer, path, size);
  return lstrlen(buffer);
}

void FrameRelayout() { FrameLayout(); }
// Stays set until the frame gets a WM_MOVE while it is not an icon, which clears it.
int FrameMinimisedAtStart() { return g_frame.minimisedAtStart; }
void FrameMinimisedAtStartSet(int v) { g_frame.minimisedAtStart = v; }

uintptr_t ResourceModuleHandle() { return g_frameHandles.resources; }
