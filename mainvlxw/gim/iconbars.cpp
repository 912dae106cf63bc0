// The icon palette: the bar of command icons docked along a side of the
// frame (or floating), drawn and kept by the icon-bar manager library. The
// program loads the manager, tells it which icon set belongs to the context
// in effect, places the frame's client window beside a docked palette, and
// runs what a clicked icon stands for: a built-in icon's macro text, a menu
// command of the context, or a command of the context's dispatcher.
#include <family/rodove05.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command.h"
#include "dlgmgr.h"
#include "error.h"
#include "formatcopy.h"
#include "gim_internal.h"
#include "mbcs.h"
#include "menus.h"
#include "openfile.h"
#include "panel.h"
#include "settings.h"
#include "shell.h"
#include "statusbar.h"
#include "undo.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

#include "cellentry.h"
#include "iconedit.h"

namespace {

constexpr char kSection[] = "Icon Palette";
constexpr char kLibrary[] = "RODOVE05.DLL";
constexpr char kLibrarySection[] = "Icon Palette";
constexpr char kLibraryKey[] = "Program Path";
constexpr char kIconsNormal[] = "Z5WICONV.DLL";
constexpr char kIconsLarge[] = "V5AVAVOV.DLL";
constexpr char kIconTable[] = "VARERE03.VUV";
// This one size picks the large icon library; every other size value falls back to the normal one.
constexpr int kLargeIcons = 3;
// Counts the terminating zero, so the longest path that Join will build has 159 characters.
constexpr int kPathBytes = 160;

// Manager flags.
constexpr uint32_t kFirstLoadToCome = 0x02, kEditorOpen = 0x04, kMakingPalette = 0x08;
// Palette flags.
constexpr uint16_t kEnabled = 0x01, kShown = 0x02, kLoadPending = 0x04, kHiddenByState = 0x08;
// Option flags.
constexpr uint16_t kShowAfterLoad = 0x01, kDescriptions = 0x02;

// These negative codes go through SetError, while the kMsg numbers name message texts and go
// through SetErrorMessage or ShowErrorWithText.
constexpr int16_t kErrMemory = -1, kErrIcons = -4;
constexpr uint16_t kMsgManagerMissing = 9467, kMsgManagerWindow = 9469;
constexpr uint16_t kMsgSealed = 9361, kMsgProtected = 9284;
constexpr int16_t kUndoPalette = 98;
constexpr uint16_t kCtxAsksIcons = 27, kCtxIconMacro = 28, kCtxCustomMacro = 20, kCtxIconCommand = 33;
constexpr uint16_t kKeywordSet = 3900, kTextPalette = 7037, kTextNo = 7172, kTextYes = 7173;
constexpr uint16_t kMenuFrame = 406;
constexpr uint16_t kModeReady = 0;
constexpr int kMacroBytes = 512;
constexpr int kHelpStackDepth = 8;

// The fixed defaults for one kind of context. The section is where its settings are kept; palette
// and custom are the names used when the settings have no "glx" or "custom" entry.
struct IconSet {
  uint16_t contextId;
  const char* section;
  const char* palette;
  const char* custom;
  uint16_t number;
};
// A context that says it has icons needs a row here, matched by contextId. Without one,
// IconSetContextInit reports kErrIcons and leaves the set unbuilt.
constexpr IconSet kSets[] = {
    {kContextWorksheet, "Sheet icons", "sheet", "sheetico", 1},
    {kContextChart, "Graph icons", "graph", "graphico", 100},
    {kContextDrawing, "Draw icons", "draw", "drawico", 200},
    {kContextTranscript, "Transcript icons", "trans", "transico", 300},
    {kContextDataQuery, "DQA icons", "dqa", "dqaico", 400},
};

// A context's icon set, built at its first switch.
struct ContextIcons {
  // Null marks a free slot, which SetsOf gives to the first context that asks for it.
  WindowContext* context = nullptr;
  // Turns true once both paths and the number are filled in. Until then the paths must not be
  // handed to the manager.
  bool built = false;
  char palette[kPathBytes] = "";
  char custom[kPathBytes] = "";
  uint16_t number = 0;
  uint16_t contextId = 0;
};

// Module, manager window and palette come into being in that order, and each is zero while it does
// not exist. The other routines test these zeros and kEnabled rather than keeping a separate
// state.
struct IconBarState {
  HINSTANCE module = 0;
  HWND manager = 0;
  // Two values in one: the palette's window in the high word and its id in the low word. For
  // example 0x12340005 is window 0x1234 with id 5, and 0 means there is no palette.
  uint32_t palette = 0;
  uint32_t managerFlags = 0;
  // The context whose icons were last asked of the manager. IconSetLoad compares it with the
  // context in effect to avoid loading the same set again.
  WindowContext* loaded = nullptr;
  int iconSize = 0;
  uint16_t flags = 0;
  uint16_t hideCount = 0;
  uint16_t options = 0;
  uint16_t position = kPosTop;
  // Left, top, width and height, not a RECT. IconDockArea adds the pairs up when it needs right
  // and bottom.
  int16_t floating[4] = {};
  char library[kPathBytes] = "";
  MgrCallbacks callbacks{};
  ContextIcons sets[kMainContexts];
  // May run past kHelpStackDepth, because pushes beyond the depth are counted but not stored.
  uint8_t helpCount = 0;
  uint16_t helpStack[kHelpStackDepth] = {};
};
IconBarState g;

HWND PaletteWindow() { return static_cast<HWND>(g.palette >> 16); }
WPARAM PaletteId() { return static_cast<WPARAM>(g.palette & 0xFFFF); }
// Without a palette nothing is sent and the answer is 0, so callers must be able to take 0 as a
// reply. A buffer passed in lParam then keeps what it held.
LRESULT ToPalette(UINT message, LPARAM lp = 0) {
  return PaletteWindow() != 0 ? SendMessage(PaletteWindow(), message, PaletteId(), lp) : 0;
}
LRESULT ToManager(UINT message, WPARAM wp = 0, LPARAM lp = 0) {
  return g.manager != 0 ? SendMessage(g.manager, message, wp, lp) : 0;
}
LPARAM Text(const char* text) { return reinterpret_cast<LPARAM>(text); }

HWND Frame() { return FrameRec() != nullptr ? FrameRec()->frame : 0; }
ZCO_TOOLINST* Active() { return FrameRec() != nullptr ? FrameRec()->active : nullptr; }

// DIRECTORY + "\\" + NAME, the separator only where the directory lacks
// one; empty when it would not fit.
void Join(char* out, const char* directory, const char* name) {
  const size_t n = std::strlen(directory), m = std::strlen(name);
  const bool separator = n > 0 && directory[n - 1] != '\\';
  // The sum includes the separator and the closing zero. "C:\APP" with "VARERE03.VUV" needs 6 + 1
  // + 12 + 1 = 20 bytes. A path that is too long comes out empty rather than cut, since a cut path
  // could name another file.
  if (n + (separator ? 1 : 0) + m + 1 > static_cast<size_t>(kPathBytes)) {
    out[0] = '\0';
    return;
  }
  std::memcpy(out, directory, n);
  if (separator) out[n] = '\\';
  // Copies m + 1 bytes, which brings the closing zero along with the name.
  std::memcpy(out + n + (separator ? 1 : 0), name, m + 1);
}

const char* ProgramDir() { return ProgramDirText; }

// The base of the custom-icon directories: the personal directory when
// one is set, else the program directory.
void BaseDir(char* out, int size) {
  IniGetString("directories", "personal", "", out, size);
  if (out[0] == '\0') std::snprintf(out, static_cast<size_t>(size), "%s", ProgramDir());
}

void LibraryPathSet(int size) { Join(g.library, ProgramDir(), size == kLargeIcons ? kIconsLarge : kIconsNormal); }

// The floating rectangle: "x,y,width,height", or one along the bottom of
// the screen.
void FloatingRead() {
  char text[64] = "";
  IniGetString(kSection, "floating", "", text, sizeof text);
  int v[4] = {};
  // All four numbers must be read. A missing or partial entry falls through to the default place
  // instead of mixing saved and zero values.
  if (std::sscanf(text, "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]) == 4) {
    for (int i = 0; i < 4; ++i) g.floating[i] = static_cast<int16_t>(v[i]);
    return;
  }
  // The default is measured in window border widths. With borders of 4 on a 640 by 480 screen it
  // gives x 120, y 360, width 640 and height 120.
  const int bw = GetSystemMetrics(SM_CXFRAME), bh = GetSystemMetrics(SM_CYFRAME);
  g.floating[0] = static_cast<int16_t>(30 * bw);
  g.floating[1] = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN) - 30 * bh);
  g.floating[2] = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
  g.floating[3] = static_cast<int16_t>(30 * bh);
}

// ---------------------------------------------------------------- the manager's memory callbacks

HGLOBAL CbAlloc(DWORD size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
HGLOBAL CbRealloc(HGLOBAL block, DWORD size) { return GlobalReAlloc(block, size, GMEM_MOVEABLE | GMEM_ZEROINIT); }
void* CbLock(HGLOBAL block) { return GlobalLock(block); }
// GlobalUnlock returns zero when the last lock goes, which is no failure, so its result is not
// passed on.
BOOL CbUnlock(HGLOBAL block) {
  GlobalUnlock(block);
  return 1;
}
DWORD CbSize(HGLOBAL block) { return GlobalSize(block); }
// GlobalFree returns null on success, the reverse of what a BOOL would say, so a plain 1 is
// returned instead.
BOOL CbFree(HGLOBAL block) {
  GlobalFree(block);
  return 1;
}
DWORD Notify(HWND owner, HWND palette, WORD id, WORD zero, WORD kind, void* p1, void* p2);

// Undoes a start in reverse: palette, manager window, then the library, whose code must stay
// loaded while windows of its class exist. Each handle is tested and then zeroed, so this also
// works after a start that got only part of the way and when it is called twice.
void Teardown() {
  if (PaletteWindow() != 0 && IsWindow(PaletteWindow())) ToPalette(kPalDestroy);
  g.palette = 0;
  if (g.manager != 0) DestroyWindow(g.manager);
  g.manager = 0;
  // Values up to 32 are load error codes, not modules, and must not be freed.
  if (static_cast<uintptr_t>(g.module) > 32) FreeLibrary(g.module);
  g.module = 0;
  g.library[0] = '\0';
}

// ---------------------------------------------------------------- layout

RECT PaletteRect() {
  // Stays all zero when there is no palette, because ToPalette then sends nothing.
  RECT r{};
  ToPalette(kPalRect, reinterpret_cast<LPARAM>(&r));
  return r;
}

bool Floating() { return g.position == kPosFloating; }

// The rectangle in which the palette may sit. Floating, the saved place {100, 50, 200, 40} becomes
// {100, 50, 300, 90}. Docked, it is the frame's client area less the panel above and the status
// bar below: with height 400, panel 30 and status bar 20 it runs from 30 to 380.
RECT IconDockArea(uint16_t position) {
  RECT r{};
  if (position == kPosFloating) {
    r = {g.floating[0], g.floating[1], static_cast<int16_t>(g.floating[0] + g.floating[2]),
         static_cast<int16_t>(g.floating[1] + g.floating[3])};
    return r;
  }
  RECT c{};
  GetClientRect(Frame(), &c);
  r = {0, static_cast<int16_t>(PanelDockedHeight()), c.right, static_cast<int16_t>(c.bottom - StatusBarHeight())};
  return r;
}

}  // namespace

// Gives the frame's inner window the room left by the panel, the status bar and a docked palette.
// A value of 1 for which means the MDI client, any other the plain client window. A null palette
// gives the window the whole width.
void IconBarLayout(const RECT* palette, uint16_t position, int which) {
  const HWND frame = Frame();
  const HWND window = which == 1 ? g_frameHandles.mdiClient : g_frameHandles.client;
  if (frame == 0 || window == 0) return;
  RECT c{};
  GetClientRect(frame, &c);
  const int top = PanelDockedHeight(), s = StatusBarHeight(), w = c.right, h = c.bottom;
  // A hidden palette takes no room, whatever position the caller names. Before the first load it
  // counts as present, since kShown is not yet set then.
  if (!(g.flags & kEnabled) || palette == nullptr || !((g.flags & kShown) || (g.managerFlags & kFirstLoadToCome)))
    position = kPosNone;
  int x = 0, y = top, cx = w, cy = h - top - s;
  const int pw = palette != nullptr ? palette->right - palette->left : 0;
  const int ph = palette != nullptr ? palette->bottom - palette->top : 0;
  // The window goes 2 pixels under the palette's edge, hence the 2 in each case. For a palette 36
  // high at the top, with height 400, panel 30 and status bar 20, y is 64 and the height 316,
  // which ends at 380, just above the status bar. Floating falls to the default and takes no room.
  switch (position) {
    case kPosLeft: x = pw - 2, cx = w - pw + 2; break;
    case kPosRight: cx = w - pw + 2; break;
    case kPosTop: y = top + ph - 2, cy = h - ph - s - top + 2; break;
    case kPosBottom: cy = h - ph - s - top + 2; break;
    default: break;
  }
  // In a very small frame the differences can turn negative, so they are held at zero.
  SetWindowPos(window, 0, x, y, cx > 0 ? cx : 0, cy > 0 ? cy : 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The palette itself is the authority on where it is docked. Its answer replaces g.position before
// the layout, so the saved setting follows a palette the user has dragged.
void LayoutFromPalette() {
  g.position = static_cast<uint16_t>(ToPalette(kPalPosition) & 0xFF);
  const RECT r = PaletteRect();
  IconBarLayout(&r, g.position, 1);
}

// ---------------------------------------------------------------- icons

bool ContextHasIcons(ZCO_TOOLINST* instance) {
  // The context is asked each time and nothing is remembered, so the answer may change during a
  // session.
  return instance != nullptr && InstanceProcCall(instance, kCtxAsksIcons, 0, 0) != 0;
}

// A lookup that also claims: an unknown context takes the first free slot, still unbuilt. Null
// comes back for a null context or when all the slots are taken, so callers must test it.
ContextIcons* SetsOf(WindowContext* context) {
  if (context == nullptr) return nullptr;
  for (ContextIcons& s : g.sets)
    if (s.context == context) return &s;
  for (ContextIcons& s : g.sets)
    if (s.context == nullptr) {
      s.context = context;
      return &s;
    }
  return nullptr;
}

void Report(int16_t code) {
  SetError(code);
  ReportError();
}

// The text of a built-in icon's macro, or of a custom icon's macro file,
// through the entry evaluator and handed to the context, which runs it.
int MacroHand(ZCO_TOOLINST* instance, const char* ansi, uint16_t message) {
  char text[kMacroBytes + 2] = "";
  // A failed conversion is passed up as a memory error, which IconCommandRun then reports.
  if (TextAnsiToMbcs(ansi, text, kMacroBytes) < 0) return kErrMemory;
  text[kMacroBytes - 1] = '\0';
  // A number, date or formula becomes its value's text; anything else
  // stays as it is.
  int length = static_cast<int>(std::strlen(text));
  int evaluated = length;
  // The evaluator works in place. Its length is taken over only on a result of 1; otherwise the
  // length measured before still holds.
  if (FormulaTextEvalToText(text, kMacroBytes, &evaluated) == 1) length = evaluated;
  // An empty macro is no error; nothing is recorded or run.
  if (length <= 0) return 0;
  // Two bytes more than the text, for the two zeros that end it. The block goes to the context by
  // address, so it cannot be the local buffer, and it is not used here after the call.
  auto* block = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(length + 2)));
  if (block == nullptr) return kErrMemory;
  std::memcpy(block, text, static_cast<size_t>(length));
  block[length] = block[length + 1] = '\0';
  // The text is recorded before the context runs it, so it comes ahead of whatever the run itself
  // records.
  TranscriptRecordText(block, 1, 0);
  UpdateTaskRequest();
  InstanceProcCall(instance, message, 0, reinterpret_cast<LPARAM>(block));
  return 0;
}

int BuiltInMacroRun(ZCO_TOOLINST* instance, uint16_t id) {
  // The macro of a built-in icon is a string resource in the manager's icon module, stored under
  // the icon's own id.
  const auto module = static_cast<HINSTANCE>(ToManager(kMgrIconModule));
  char ansi[kMacroBytes] = "";
  if (module == 0 || LoadString(module, id, ansi, sizeof ansi) <= 0) {
    SetErrorMessage(kMsgManagerWindow, nullptr);
    ReportError();
    // The error has already been reported here, so 0 keeps IconCommandRun from reporting it a
    // second time.
    return 0;
  }
  return MacroHand(instance, ansi, kCtxIconMacro);
}

// A custom icon's macro file: the current icon's bitmap file with ".MAC",
// read past the description its header keyword leads.
int CustomMacroRun(ZCO_TOOLINST* instance) {
  char* macro = nullptr;
  if (const int e = IconMacroFileRead(g.manager, &macro, nullptr, true, true)) return e;
  if (macro == nullptr) return 0;
  char text[kMacroBytes + 1] = "";
  // The text is cut at 512 bytes and always ends in a zero. The file's buffer belongs to this
  // routine and is released straight after the copy.
  std::snprintf(text, sizeof text, "%s", macro);
  delete[] macro;
  // Lines: runs of tab, CR and LF go; a run holding a LF ends a line.
  char lines[kMacroBytes + 2] = "";
  size_t n = 0;
  const char* p = text;
  while (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t') ++p;
  for (; *p != '\0' && n + 2 < sizeof lines; ++p) {
    if (*p == '\t' || *p == '\r' || *p == '\n') {
      bool lf = false;
      while (*p == '\t' || *p == '\r' || *p == '\n') lf |= *p++ == '\n';
      // The inner loop stops on the first character after the run, and the outer loop will step
      // forward again. Without this step back that character would be lost.
      --p;
      // A run without a LF simply vanishes, so "A", tab, "B" becomes "AB". With a LF, the blanks
      // before it are dropped too.
      if (lf) {
        while (n > 0 && lines[n - 1] == ' ') --n;
        lines[n++] = '\0';
      }
      continue;
    }
    lines[n++] = *p;
  }
  lines[n] = '\0';
  if (lines[0] == '\0') return 0;
  return MacroHand(instance, lines, kCtxCustomMacro);
}

// The menu item's state decides whether the icon may act, so an icon cannot do what the menu
// refuses at that moment. GetMenuState gives -1 for an item that is not in the menu, and that
// counts as refused.
void IconMenuCommandRun(ZCO_TOOLINST* instance, uint16_t id) {
  const HWND frame = Frame();
  const HMENU menu = frame != 0 ? GetMenu(frame) : 0;
  const UINT state = menu != 0 ? GetMenuState(menu, id, MF_BYCOMMAND) : static_cast<UINT>(-1);
  if (state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED))) {
    ContextCommandRun(instance, static_cast<int16_t>(id), 0, 0);
    return;
  }
  // Explains the refusal with the first reason that applies: a sealed file before a protected
  // cell. A beep is left for everything else.
  if (CurrentFileSealed()) ShowErrorWithText(kMsgSealed, nullptr, 0);
  else if (CellPointerProtected() != 0) ShowErrorWithText(kMsgProtected, nullptr, 0);
  else ErrorBeep();
}

void IconCommandRun(HWND palette) {
  ZCO_TOOLINST* instance = Active();
  if (instance == nullptr) {
    Report(kErrIcons);
    return;
  }
  // Pending layer work is finished before the icon acts, so the command does not start on a
  // half-done operation.
  LayerPendingOpFlush();
  const uint16_t id = static_cast<uint16_t>(SendMessage(palette, kMgrIconId, 0, 0));
  // Icon 1510 is the one that leaves the selection mode running.
  if (id != 1510) SelectModeCancel();
  // Tested ahead of the id ranges, because a custom icon runs its own macro file whatever its id
  // is.
  if (SendMessage(palette, kMgrIconFlags, 0, 0) & kIconFlagCustom) {
    if (const int e = CustomMacroRun(instance)) Report(static_cast<int16_t>(e));
    return;
  }
  // The id picks the route: 9000 to 10000 is macro text, 500 to 1500 a menu command, and 1501 to
  // 2500 a command of the context's dispatcher. So 1500 still goes by the menu and 1501 does not.
  // Any other id does nothing.
  if (id >= 9000 && id <= 10000) {
    if (const int e = BuiltInMacroRun(instance, id)) Report(static_cast<int16_t>(e));
  } else if (id >= 500 && id <= 1500) {
    IconMenuCommandRun(instance, id);
  } else if (id >= 1501 && id <= 2500) {
    // These two leave the mode indicator alone. For the others it shows ready while the command
    // runs, and the earlier mode is put back afterwards.
    const bool keys = id == 1513 || id == 1514;
    const uint16_t before = keys ? 0 : ModeIndicatorSet(kModeReady);
    InstanceProcCall(instance, kCtxIconCommand, id, 0);
    if (!keys) ModeIndicatorSet(before);
  }
}

// The manager calls this for everything it reports or asks, and the meaning of the result depends
// on the kind. Several answers come straight from g, so g must be up to date before any message
// that can make the manager call back.
DWORD Notify(HWND owner, HWND palette, WORD, WORD, WORD kind, void* p1, void* p2) {
  switch (kind) {
    case kNoteClick:
      IconCommandRun(palette);
      return 1;
    case kNoteHover:
      LayerPendingOpFlush();
      // An icon without a description leaves the caption as it is.
      if (p2 != nullptr && static_cast<const char*>(p2)[0] != '\0') CaptionTextPaint(static_cast<const char*>(p2));
      return 1;
    case kNoteMoved:
      // While the palette is being made its rectangle is not final, so layouts are held back until
      // kMakingPalette is cleared.
      if (!(g.managerFlags & kMakingPalette)) LayoutFromPalette();
      return 1;
    case kNoteDockArea:
      if (g.palette != 0) {
        const uint16_t before = g.position;
        g.position = static_cast<uint16_t>(ToPalette(kPalPosition) & 0xFF);
        // A palette that was floating until now has its rectangle read back first, so that a later
        // return to floating finds the last place.
        if (before == kPosFloating) ToPalette(kPalFloatingRect, reinterpret_cast<LPARAM>(g.floating));
      }
      if (p2 != nullptr) *static_cast<RECT*>(p2) = IconDockArea(g.position);
      return 1;
    case kNoteHoverEnd:
      CaptionTextPaint(nullptr);
      // Makes the frame draw its title bar as active again after the description is taken away.
      if (Frame() != 0) SendMessage(Frame(), WM_NCACTIVATE, TRUE, 0);
      return 1;
    case kNoteIconSize:
    case kNoteIconSize2:
      return static_cast<DWORD>(g.iconSize);
    case kNoteIconSizeChange: {
      const int size = static_cast<int>(reinterpret_cast<uintptr_t>(p1));
      // The same size needs no reload, except before the first load, when no library has been
      // taken yet.
      if (size == g.iconSize && !(g.managerFlags & kFirstLoadToCome)) return 1;
      ContextIcons* s = Active() != nullptr ? SetsOf(Active()->inEffect) : nullptr;
      if (s == nullptr || !s->built) return 0;
      char path[kPathBytes];
      Join(path, ProgramDir(), size == kLargeIcons ? kIconsLarge : kIconsNormal);
      // The new size is set before the load, because kNoteIconSize answers from g.iconSize and the
      // manager may ask while loading. If the load fails, the old size returns and g.library still
      // names the old file.
      const int before = g.iconSize;
      g.iconSize = size;
      if (ToManager(kMgrLoadIconLibrary, s->number, Text(path)) == 0) {
        g.iconSize = before;
        return 0;
      }
      std::memcpy(g.library, path, sizeof path);
      return 1;
    }
    case kNoteEditor:
      return IconEditorRun(owner, reinterpret_cast<LPARAM>(p1));
    case kNoteEditorSave:
      IconEditorSave();
      return 1;
    case kNoteEditorChosen:
      IconEditorIconChosen();
      return 1;
    case kNoteFocusBack: {
      ZCO_TOOLINST* a = Active();
      if (a == nullptr || a->window == 0) return 0;
      SetFocus(a->window);
      return 1;
    }
    case kNoteFloatingRect:
      // The saved rectangle is of use only for making the palette. Once it exists the palette
      // knows its own place, and the answer is 0.
      if (g.palette != 0) return 0;
      if (p1 != nullptr) std::memcpy(p1, g.floating, sizeof g.floating);
      return 1;
    case kNotePosition:
      return g.palette != 0 ? static_cast<DWORD>(kPosFloating) : g.position;
    case kNoteFilter:
      // The editor's own dialog takes what comes while it is open.
      if (g.managerFlags & kEditorOpen) return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p1));
      return 0;
    case kNoteState:
      // Takes the visible state from the palette itself, so kShown stays right when the palette
      // was shown or hidden without IconPaletteShow.
      g.flags = static_cast<uint16_t>((g.flags & ~kShown) | ((ToPalette(kPalState) & kPalStateVisible) ? kShown : 0));
      return 1;
    case kNoteDefault:
      if (p1 == nullptr) return 0;
      *static_cast<WORD*>(p1) = kPosNone;
      return 1;
    case kNoteCursor:
    case kNoteColours:
    case 24:
      return 0;
    default:
      return 1;
  }
}

int PaletteReplay(void* data, uint16_t size);

}  // namespace

// ---------------------------------------------------------------- the operations

int IconBarsInit() {
  const MgrCallbacks none{};
  // Every set is forgotten, because IconPaletteToggle runs this routine again in mid-session. The
  // active context's set must then be built anew before a load.
  for (ContextIcons& s : g.sets) s = ContextIcons{};
  g.module = 0;
  g.manager = 0;
  g.palette = 0;
  g.loaded = nullptr;
  g.hideCount = 0;
  g.callbacks = none;
  // With "visible" at 0 the library is not even loaded. The palette then stays off until
  // IconPaletteToggle writes a 1 and comes back here.
  g.flags = IniGetInt(kSection, "visible", 1) != 0 ? kEnabled : 0;
  g.position = static_cast<uint16_t>(IniGetInt(kSection, "position", kPosTop));
  // A position outside the known range becomes the top, so a damaged setting cannot reach the
  // layout.
  if (g.position < kPosLeft || g.position > kPosFloating) g.position = kPosTop;
  g.iconSize = IniGetInt(kSection, "IconSize", 2);
  g.options = IniGetInt(kSection, "icon_desc", 1) != 0 ? kDescriptions : 0;
  FloatingRead();
  // A plain assignment, which also clears the editor and palette-making flags of an earlier run.
  g.managerFlags = kFirstLoadToCome;
  if (!(g.flags & kEnabled)) {
    g.library[0] = '\0';
    return 0;
  }
  const HINSTANCE module = SharedLibraryLoad(kLibrary, kLibrarySection, kLibraryKey);
  const auto code = static_cast<uintptr_t>(module);
  int16_t failure = 0;
  uint16_t message = 0;
  if (code <= 32) {
    // Codes 0 and 8 mean that memory ran out. Any other code up to 32 is reported as a missing
    // manager.
    if (code == 0 || code == 8) failure = kErrMemory;
    else message = kMsgManagerMissing;
  } else {
    g.module = module;
    // A popup of no size that is not made visible; it serves to take the messages sent by
    // ToManager.
    g.manager = CreateWindow(RODOVE05_MANAGER_CLASS, "", WS_POPUP, 0, 0, 0, 0, Frame(), 0, KernelProgramInstance(),
                             nullptr);
    if (g.manager == 0) message = kMsgManagerWindow;
  }
  if (failure == 0 && message == 0) {
    LibraryPathSet(g.iconSize);
    // Makes the first load bring the palette up by itself.
    g.options |= kShowAfterLoad;
    g.callbacks = {&CbAlloc, &CbRealloc, &CbLock, &CbUnlock, &CbSize, &CbFree, &Notify};
    // The manager gets its memory and notification routines before any other message, since later
    // requests depend on them.
    ToManager(kMgrCallbacks, 0, reinterpret_cast<LPARAM>(&g.callbacks));
    UndoTypeHandlerSet(kUndoPalette, &PaletteReplay);
    return 1;
  }
  Teardown();
  // With kEnabled gone, loading and showing turn back at their first test, and the program runs on
  // without a palette.
  g.flags = static_cast<uint16_t>(g.flags & ~kEnabled);
  if (message != 0) SetErrorMessage(message, nullptr);
  else SetError(failure);
  // Without an active context the error is set but not reported.
  if (Active() != nullptr) ReportError();
  return 0;
}

HWND IconBarManagerWindow() { return g.manager; }
int IconBarManagerEnabled() { return (g.flags & kEnabled) != 0 ? 1 : 0; }
HWND IconPaletteWindow() { return PaletteWindow(); }
void IconBarManagerFlagSet(uint16_t bits, int on) {
  g.managerFlags = on ? (g.managerFlags | bits) : (g.managerFlags & ~static_cast<uint32_t>(bits));
}

// Keeps the packed window and id that the manager returns. A 0 from the manager is failure and
// leaves the program without a palette.
int IconPaletteCreate(HWND parent) {
  if (g.manager == 0) return 0;
  g.palette = static_cast<uint32_t>(SendMessage(g.manager, kMgrCreatePalette, 0, static_cast<LPARAM>(parent)));
  return g.palette != 0 ? 1 : 0;
}

// At shutdown: each main context's palette file name (the part after the
// last backslash) and the palette's own settings.
void PaletteSettingsSave() {
  for (const ContextIcons& s : g.sets) {
    // A context that never had its set built keeps the palette name already in its settings.
    if (!s.built) continue;
    for (const IconSet& k : kSets)
      if (k.contextId == s.contextId) {
        // The directory is dropped because IconSetContextInit puts the program directory in front
        // again: "C:\APP\sheet" is saved as "sheet". A path without a backslash is saved whole.
        const char* name = std::strrchr(s.palette, '\\');
        IniPutString(k.section, "glx", name != nullptr ? name + 1 : s.palette);
      }
  }
  // Without a manager the settings below are left as they are.
  if (g.manager == 0) return;
  IniPutInt(kSection, "visible", (g.flags & kShown) != 0 ? 1 : 0);
  IniPutInt(kSection, "position", g.position);
  IniPutInt(kSection, "IconSize", static_cast<uint16_t>(g.iconSize));
  IniPutInt(kSection, "icon_desc", ToManager(kMgrDescriptionsState) != 0 ? 1 : 0);
  if (g.position == kPosFloating) {
    // Reads the last floating place while the palette still exists. That is one reason to save
    // before PaletteClose.
    if (g.palette != 0) ToPalette(kPalFloatingRect, reinterpret_cast<LPARAM>(g.floating));
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", g.floating[0], g.floating[1], g.floating[2], g.floating[3]);
    IniPutString(kSection, "floating", text);
  }
}

// Clears the flags and the sets that PaletteSettingsSave reads, so the saving has to come first.
void PaletteClose() {
  Teardown();
  g.flags = 0;
  for (ContextIcons& s : g.sets) s = ContextIcons{};
}

void IconPaletteShow(int show, int relayout, int enableIfNeeded, int remember);

void IconSetContextInit(ZCO_TOOLINST* instance) {
  if (instance == nullptr) return;
  ContextIcons* s = SetsOf(instance->inEffect);
  if (s == nullptr) return;
  // The set stays unbuilt for now. The two flags make sure that a later show loads and displays
  // the icons once the context has some.
  if (!ContextHasIcons(instance)) {
    if (g.flags & kShown) IconPaletteShow(0, 1, 0, 0);
    g.flags |= kLoadPending;
    g.options |= kShowAfterLoad;
    return;
  }
  const IconSet* set = nullptr;
  for (const IconSet& k : kSets)
    if (k.contextId == instance->inEffect->contextId) set = &k;
  if (set == nullptr) {
    Report(kErrIcons);
    return;
  }
  char base[kPathBytes] = "";
  BaseDir(base, sizeof base);
  char name[kPathBytes] = "";
  IniGetString(set->section, "glx", set->palette, name, sizeof name);
  // An empty name stays an empty path; joined, it would have become the bare program directory.
  if (name[0] != '\0') Join(s->palette, ProgramDir(), name);
  else s->palette[0] = '\0';
  IniGetString(set->section, "custom", set->custom, name, sizeof name);
  // The custom directory hangs under the personal directory where one is set, while the palette
  // file is looked for beside the program.
  Join(s->custom, base, name);
  s->number = set->number;
  s->contextId = set->contextId;
  s->built = true;
  instance->inEffect->iconSet = set->number;
}

// Brings the manager to the icons of the context in effect. With force it loads even if nothing
// seems to have changed; quiet lets the palette's move notices lay out the frame while its icons
// are shown. Returns 0 also when there is nothing to do, and kErrIcons after an error it has
// reported.
int IconSetLoad(ZCO_TOOLINST* instance, int load, int force, int quiet) {
  if (!(g.flags & kEnabled) || instance == nullptr) return 0;
  ContextIcons* s = SetsOf(instance->inEffect);
  if (s == nullptr || !s->built) return 0;
  const bool first = (g.managerFlags & kFirstLoadToCome) != 0;
  if (load) {
    const bool shownOrFirst = (g.flags & kShown) || first;
    const bool other = g.loaded != instance->inEffect || (first && !(g.flags & kShown));
    // A load is put off when the palette is hidden or already holds this context's icons, unless
    // it is forced or a show is waiting. Switching contexts with the palette hidden thus costs
    // nothing; IconPaletteShow makes up for it through kLoadPending.
    if (!(shownOrFirst && other) && !force && !(g.options & kShowAfterLoad)) {
      g.flags |= kLoadPending;
      return 0;
    }
    char table[kPathBytes];
    Join(table, ProgramDir(), kIconTable);
    // The first load has its own sequence: the directories and the icon table must be known before
    // kMgrFirstLoad. Descriptions can be switched off after it.
    if (first) {
      ToManager(kMgrCustomDir, 0, Text(s->custom));
      ToManager(kMgrIconTable, 0, Text(table));
      ToManager(kMgrCustomDirForSet, 12, Text(s->custom));
      ToManager(kMgrFirstLoad);
      if (!(g.options & kDescriptions)) ToManager(kMgrDescriptionsOff);
    } else {
      // The old set is dropped and the new custom directories named before the library is loaded
      // under this set's number.
      ToManager(kMgrDropSet);
      ToManager(kMgrCustomDirForSet, 12, Text(s->custom));
      ToManager(kMgrCustomDir, 0, Text(s->custom));
      if (ToManager(kMgrLoadIconLibrary, s->number, Text(g.library)) == 0) {
        Report(kErrIcons);
        return kErrIcons;
      }
    }
    // The palette window is made at the first load that needs it and kept for the later ones.
    if (g.palette == 0 && (Frame() == 0 || !IconPaletteCreate(Frame()))) {
      Report(kErrIcons);
      return kErrIcons;
    }
    g.loaded = instance->inEffect;
    if (ToManager(kMgrLoadPalette, 0, Text(s->palette)) == 0) return 0;
    if (!quiet) {
      // Showing the icons can move the palette, and the flag keeps each such notice from laying
      // out the frame.
      g.managerFlags |= kMakingPalette;
      ToPalette(kPalShowIcons);
      g.managerFlags &= ~kMakingPalette;
    } else {
      ToPalette(kPalShowIcons);
    }
  }
  if (first) {
    // Runs while kFirstLoadToCome is still set, which is why both flags are cleared after it and
    // not before.
    if ((g.options & kShowAfterLoad) && (quiet || !load)) IconPaletteShow(load, 0, 0, 0);
    g.managerFlags &= ~kFirstLoadToCome;
    g.options &= ~kShowAfterLoad;
  } else if (g.options & kShowAfterLoad) {
    // The request counts once, so it is cleared before the show, which can itself come back into
    // this routine for a pending load.
    g.options &= ~kShowAfterLoad;
    IconPaletteShow(1, 0, 0, 0);
  }
  return 0;
}

void IconPaletteToggle(int thenShow);

// Shows or hides the palette and gives the room to or takes it from the frame's inner window. With
// remember the change can be undone and is written to the settings; internal callers pass 0 for
// it.
void IconPaletteShow(int show, int relayout, int enableIfNeeded, int remember) {
  const bool shown = (g.flags & kShown) != 0;
  // Nothing happens when the state is already right. This also ends the mutual calls with
  // IconSetLoad, since kShown is set before the load below.
  if ((show != 0) == shown) return;
  if (!(g.flags & kEnabled)) {
    // The palette was switched off at start-up, so the toggle has to start the manager first.
    if (show && enableIfNeeded) IconPaletteToggle(1);
    return;
  }
  if (remember) {
    void* data = nullptr;
    // The 4 bytes hold the flags from before the change, and PaletteReplay reads them back. If no
    // record can be made, the palette is still shown or hidden.
    if (UndoRecord(4, kUndoPalette, &data) == 0 && data != nullptr) {
      const uint32_t before = g.flags;
      std::memcpy(data, &before, sizeof before);
    }
    IniPutInt(kSection, "visible", show ? 1 : 0);
  }
  if (show) {
    // Set before the messages and the load, because IconBarLayout and IconSetLoad both read it.
    g.flags |= kShown;
    ToManager(kMgrRelayout);
    // The load put off earlier is made up now, forced, because the manager may still hold another
    // context's icons.
    if (g.flags & kLoadPending) {
      g.options &= ~kShowAfterLoad;
      IconSetLoad(Active(), 1, 1, 1);
      g.flags &= ~kLoadPending;
    }
    ToPalette(kPalPrepare);
    ToPalette(kPalShow);
    // Comes last, since the rectangle is asked of the palette and must be the one it has when
    // shown.
    LayoutFromPalette();
    return;
  }
  g.flags &= ~kShown;
  ToPalette(kPalHide);
  // A floating palette took no room, so the inner window can stay as it is.
  if (!Floating()) IconBarLayout(nullptr, kPosNone, 1);
  (void)relayout;
}

// Three ways in: a shown palette is hidden; one that was never started gets its manager, window
// and icons; one that is merely hidden gets its pending load. Each completed way is recorded as a
// macro command and saved as the "visible" setting.
void IconPaletteToggle(int thenShow) {
  if (g.flags & kShown) {
    RecordMacro("{%m \"%i\";\"%i\"}", 0, kKeywordSet, kTextPalette, kTextNo);
    IconPaletteShow(0, 1, 0, 0);
    IniPutInt(kSection, "visible", 0);
    return;
  }
  ZCO_TOOLINST* a = Active();
  if (!(g.flags & kEnabled) && ContextHasIcons(a)) {
    // Must be written before IconBarsInit, which reads this very setting to decide whether to load
    // the library.
    IniPutInt(kSection, "visible", 1);
    IconBarsInit();
    if (g.manager != 0) {
      g.managerFlags |= kMakingPalette;
      const int made = IconPaletteCreate(Frame());
      g.managerFlags &= ~kMakingPalette;
      if (!made) return;
      // IconBarsInit has just cleared all the sets, so the active context's is built again here;
      // IconSetLoad does nothing with an unbuilt one.
      if (SetsOf(a->inEffect) != nullptr && !SetsOf(a->inEffect)->built) IconSetContextInit(a);
      IconSetLoad(a, 1, 1, thenShow);
    }
  } else if ((g.flags & kEnabled) && (g.flags & kLoadPending)) {
    IconSetLoad(a, 1, 1, 1);
    g.flags &= ~kLoadPending;
  }
  RecordMacro("{%m \"%i\";\"%i\"}", 0, kKeywordSet, kTextPalette, kTextYes);
  // If the load has already shown the palette, this call finds nothing to change.
  if (thenShow) IconPaletteShow(1, 0, 0, 0);
  IniPutInt(kSection, "visible", 1);
}

namespace {
int PaletteReplay(void* data, uint16_t size) {
  // A record too short to hold the flags is ignored.
  if (data == nullptr || size < 4) return 0;
  uint32_t before = 0;
  std::memcpy(&before, data, sizeof before);
  // Only the shown bit is replayed, not the other flags. The last 0 keeps the replay from making
  // an undo record of its own, and the 1 before it lets it start a manager that is not running.
  IconPaletteShow((before & kShown) != 0 ? 1 : 0, 1, 1, 0);
  return 0;
}
}  // namespace

// The context switch's part: a context without icons hides the palette,
// one with icons has its set built once and loaded.
void IconBarsHide(ZCO_TOOLINST* instance) {
  if (instance != nullptr && (g.flags & kShown) && !ContextHasIcons(instance)) IconPaletteShow(0, 1, 0, 0);
}

void IconBarsShow(uint16_t, ZCO_TOOLINST* instance) {
  if (instance == nullptr || !(g.flags & kEnabled)) return;
  ContextIcons* s = SetsOf(instance->inEffect);
  if (s == nullptr) return;
  if (!s->built) IconSetContextInit(instance);
  // Quietly: the first load then shows the palette the settings ask for.
  if (s->built) IconSetLoad(instance, 1, 0, 1);
}

void IconBarsPlace() {
  // Without a usable palette the inner window still has to be fitted between panel and status bar,
  // so the layout is run with no palette.
  if (!(g.flags & kEnabled) || g.palette == 0 || Active() == nullptr) {
    IconBarLayout(nullptr, kPosNone, 1);
    return;
  }
  if ((g.flags & kShown) && !Floating()) {
    // The manager arranges the palette for the frame's present size first; the rectangle read
    // after that is the one to lay out around.
    ToManager(kMgrRelayout);
    LayoutFromPalette();
    return;
  }
  IconBarLayout(nullptr, kPosNone, 1);
}

LRESULT IconPaletteSend(UINT message, LPARAM lParam) { return ToPalette(message, lParam); }

void IconPaletteCommand() { IconPaletteToggle(1); }

void IconPaletteSwitch() {
  if (!(g.flags & kEnabled) || Active() == nullptr || ToPalette(kPalChanged) == 0) return;
  if (ToManager(kMgrNextPalette) == 0) ToManager(kMgrNextPalette);
  ToPalette(kPalShowIcons);
}

// The pointer leads into the program's own table, so it holds until IconBarsInit or PaletteClose
// clears the sets. An unknown context or an unbuilt set gives an empty text.
const char* IconSetCustomDir(const WindowContext* context) {
  for (const ContextIcons& s : g.sets)
    if (s.context == context && s.built) return s.custom;
  return "";
}

// The palette's dialogs that are open, the newest on top; the frame's help
// asks for the top one.
void IconHelpPush(uint16_t dialogId) {
  // A ninth dialog is counted but not stored, so pushes and pops stay paired. After ten pushes and
  // two pops the count is 8 and the eighth id is on top again.
  if (g.helpCount < kHelpStackDepth) g.helpStack[g.helpCount] = dialogId;
  ++g.helpCount;
}
void IconHelpPop() {
  // A pop without a push is ignored, which keeps the unsigned count from wrapping round to 255.
  if (g.helpCount > 0) --g.helpCount;
}
uint16_t IconHelpTop() {
  if (g.helpCount == 0) return 0;
  // Past the depth the last stored id stands in: a count of 10 is held to 8 and reads entry 7.
  return g.helpStack[(g.helpCount <= kHelpStackDepth ? g.helpCount : kHelpStackDepth) - 1];
}
