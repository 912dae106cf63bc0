// The dialogs a macro shows while it runs. The program keeps no dialog
// resources for them: each template is built in memory from the macro's
// texts and cells, the dialog runs modelessly in a loop of its own until it
// asks the loop to end, and the answer goes back into the sheet.
#include "rtdialog.h"

#include <win/commdlg.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "interactcmds.h"
#include "keyboard.h"
#include "macro.h"
#include "ritext.h"
#include "shell.h"
#include "tasks.h"

namespace {

// Builds and runs the choice, message and input dialogs of a macro, and opens the file chooser. A
// RunTime function first puts the keyword, cells and position argument in the g_ variables, then
// fills a Builder and calls Run. The dialog procedure reads those variables, since it gets no
// other context, stores the answer in cells or g_answer, and asks the loop to exit. Run then
// destroys the window and returns to the RunTime function. The state must therefore be set before
// Run, as WM_INITDIALOG already uses it.
constexpr uint16_t kMsgNoMemory = 9218;
constexpr uint32_t kDialogStyle = 0x90C800C0;   // popup, visible, caption, system menu, modal frame, own font
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint16_t kFontPoints = 8;
constexpr const char* kFontFace = "HELV";
constexpr uint16_t kTextOk = 12544, kTextCancel = 12545, kTextKindFirst = 12546, kTextPatternFirst = 12550,
                   kTextExtensionFirst = 12553;
constexpr int kFileKinds = 3;
constexpr int kTextMost = 512;
// The list and the first button can share 1000 because a choice dialog has either a list or
// buttons; code that handles the id checks the keyword as well.
constexpr int kIdPrompt = 3, kIdEdit = 4, kIdList = 1000, kIdFirstButton = 1000;
constexpr int kButtonsMost = 16, kMenuItemsMost = 8;
constexpr int kColumns = 256, kRows = 8192;
// The keywords work in pairs through the Is functions below. Only the two menu keywords differ
// from each other in what an answer does.
constexpr uint16_t kKwMenuBranch = 3670, kKwMenuCall = 3686, kKwList = 3784, kKwCheck = 3785, kKwRadio = 3786,
                   kKwListBox = 3788, kKwCheckBox = 3789, kKwRadioBox = 3790, kKwMessage = 3792,
                   kKwFileFirst = 3787, kKwFileSecond = 3791;
constexpr int kNameBytes = 128;

// ---- The running dialog's state.

uint16_t g_keyword;
// The first cell of the items. A menu or a button dialog runs to the right from here, with further
// rows under each item; a list runs down.
CellAddr g_range, g_result;
int g_count;                  // the buttons of a button dialog
int g_listCount;              // the items of a menu or list
int16_t g_answer;
int g_defaultId;
uint16_t g_iconKind;
// The argument after this one holds y.
int g_posArg = -1;            // the macro argument of x, -1 none
std::string g_descriptions[kMenuItemsMost];
HWND g_window;


std::string CellText(CellAddr cell) {
  char text[kTextMost + 1] = "";
  MacroCellGetText(cell, sizeof text, text);
  return text;
}


// A template of the common look: the caption, the font, and OK and Cancel
// (without Cancel when `cancel` is false) at the foot of the right edge.
struct Builder {
  // Owned by the builder and freed by its destructor, so a builder must not be copied. Add swaps
  // in the handle of the grown block.
  HGLOBAL block = 0;
  int16_t cx = 0, cy = 0;
  // Once set it stays set: later Add calls do nothing and Run reports the failure, so callers need
  // not check each item.
  bool failed = false;

  Builder(int16_t x, int16_t y, int16_t width, int16_t height, const char* caption) : cx(width), cy(height) {
    const DlgTemplateHeader header{kDialogStyle, x, y, width, height, caption};
    const DlgTemplateFont font{kFontPoints, kFontFace};
    block = DlgTemplateStart(&header, &font);
    failed = block == 0;
  }
  ~Builder() {
    if (block != 0) GlobalFree(block);
  }
  void Add(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t id, uint32_t style, const char* cls, const char* text) {
    if (failed) return;
    const DlgTemplateItem item{x, y, w, h, id, style, cls, text};
    const HGLOBAL grown = DlgTemplateAddItem(block, &item);
    // The old handle is kept here, so the destructor still frees it.
    if (grown == 0) failed = true;
    else block = grown;
  }
  void Buttons(int16_t okX, int16_t cancelX, int16_t y, bool cancel, int defaultId) {
    const uint32_t style = kChild | WS_GROUP | WS_TABSTOP;
    const char* ok = TextById(kTextOk);
    const char* no = TextById(kTextCancel);
    Add(okX, y, 40, 14, IDOK, style | (defaultId == IDOK ? static_cast<uint32_t>(BS_DEFPUSHBUTTON) : 0u), "button", ok ? ok : "");
    if (cancel)
      Add(cancelX, y, 40, 14, IDCANCEL, style | (defaultId == IDCANCEL ? static_cast<uint32_t>(BS_DEFPUSHBUTTON) : 0u), "button",
          no ? no : "");
  }
  // In a dialog 136 wide and 133 high, OK starts at x 48 and Cancel at 91, both at y 114. Each is
  // 40 by 14, which leaves 5 units to the right edge and to the foot.
  void ButtonsRight(bool cancel, int defaultId) {
    Buttons(static_cast<int16_t>(cx - 88), static_cast<int16_t>(cx - 45), static_cast<int16_t>(cy - 19), cancel,
            defaultId);
  }
  // Shows the dialog and runs it until it ends: 0, or 9218 when the
  // template could not be had.
  int Run(DLGPROC procedure) {
    if (failed) return kMsgNoMemory;
    uint16_t count = 0;
    DlgTemplateFinish(block, &count);
    KeyFlush();
    const void* tmpl = GlobalLock(block);
    // Remembered so that a dialog run from within another gives the outer window back when it
    // ends.
    const HWND previous = g_window;
    // WM_INITDIALOG arrives before this call returns, while g_window still holds the previous
    // value, so the procedures use the handle passed to them.
    g_window = CreateDialogIndirect(0, tmpl, g_frameHandles.frame, procedure);
    if (g_window != 0) {
      ModelessDialogLoop(g_window);
      // The procedures only ask the loop to exit; the window lives until here, so they can still
      // read its controls.
      DestroyWindow(g_window);
    }
    g_window = previous;
    GlobalUnlock(block);
    return 0;
  }
};

// Centred on the screen, unless the macro gave the position.
void Place(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  // Both coordinates must be present; with just one of them the dialog stays centred.
  if (g_posArg >= 0 && MacroArgPresent(g_posArg) && MacroArgPresent(g_posArg + 1)) {
    x = MacroArgInteger(g_posArg);
    y = MacroArgInteger(g_posArg + 1);
  }
  // The zero width and height are ignored because of SWP_NOSIZE.
  SetWindowPos(dialog, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Gives the index of the macro argument that holds x, for Place to read along with the next one.
int PositionArgument(uint16_t keyword) {
  switch (keyword) {
    case kKwMenuBranch:
    case kKwMenuCall: return 1;
    case kKwFileFirst:
    case kKwFileSecond: return 3;
    default: return 4;
  }
}

bool IsMenuKw(uint16_t k) { return k == kKwMenuBranch || k == kKwMenuCall; }
bool IsListKw(uint16_t k) { return k == kKwList || k == kKwListBox; }
bool IsCheck(uint16_t k) { return k == kKwCheck || k == kKwCheckBox; }
bool IsRadio(uint16_t k) { return k == kKwRadio || k == kKwRadioBox; }

// The item's macro, the cell two rows below it, called as a subroutine, or
// for the branching menu read in place of the macro's next cell.
void MacroOfItem(int n, bool call) {
  // The offset is columns first, then rows: for a range starting at A10, item 2 has its macro in
  // C12.
  const CellAddr at = CellAddrOffset(g_range, n, 2);
  if (call) {
    // The return frame has to be pushed before the position moves; if the push fails, the macro
    // stays where it is.
    if (MacroFramePushReturn() != 0) return;
  } else {
    MacroSourceDone(0);
  }
  MacroPositionSet(at, 0);
}

// Stores the outcome of a choice dialog and ends its loop. Every way of closing it comes through
// here, with IDOK or IDCANCEL in `how`.
void ChoiceEnd(HWND dialog, int how) {
  const bool ok = how == IDOK;
  if (IsMenuKw(g_keyword)) {
    // The list box is not sorted, so the index of the selection is the number of the item. With no
    // selection it is -1, which the test below turns away.
    const int chosen = static_cast<int>(SendDlgItemMessage(dialog, kIdList, LB_GETCURSEL, 0, 0));
    if (ok && chosen >= 0 && chosen < g_listCount) MacroOfItem(chosen, g_keyword == kKwMenuCall);
    for (std::string& d : g_descriptions) d.clear();
  } else if (IsListKw(g_keyword)) {
    // The stored index counts from 0. OK on an empty list stores -1, the list box's answer for no
    // selection, while Cancel leaves the cell blank.
    if (ok) MacroCellSetLong(g_result, static_cast<int32_t>(SendDlgItemMessage(dialog, kIdList, LB_GETCURSEL, 0, 0)));
    else MacroCellSetBlank(g_result);
  } else {
    // On Cancel this 0 is the only thing written, and the cells below the items keep what they
    // had.
    MacroCellSetLong(g_result, ok ? 1 : 0);
    for (int n = 0; ok && n < g_count; ++n) {
      const bool on = IsDlgButtonChecked(dialog, kIdFirstButton + n) != 0;
      // Each box's state goes two rows below its text, so the starting states one row below stay
      // untouched.
      if (IsCheck(g_keyword)) MacroCellSetLong(CellAddrOffset(g_range, n, 2), on ? 1 : 0);
      else if (on) {
        // Only one radio button can be on, so the search ends with it; its macro is called as a
        // subroutine.
        MacroOfItem(n, true);
        break;
      }
    }
  }
  LoopExitRequest();
}

// Shows the long text of the selected menu item in the prompt line, or nothing when no item is
// selected.
void DescriptionShow(HWND dialog) {
  const int n = static_cast<int>(SendDlgItemMessage(dialog, kIdList, LB_GETCURSEL, 0, 0));
  const int item = n >= 0 ? static_cast<int>(SendDlgItemMessage(dialog, kIdList, LB_GETITEMDATA, n, 0)) : -1;
  SetDlgItemText(dialog, kIdPrompt, item >= 0 && item < kMenuItemsMost ? g_descriptions[item].c_str() : "");
}

void ChoiceFill(HWND dialog) {
  const HWND list = GetDlgItem(dialog, kIdList);
  if (IsMenuKw(g_keyword)) {
    for (int n = 0; n < g_listCount; ++n) {
      const std::string name = CellText(CellAddrOffset(g_range, n, 0));
      // RunTimeChoiceDialog caps g_listCount at kMenuItemsMost, which keeps n inside this array.
      g_descriptions[n] = CellText(CellAddrOffset(g_range, n, 1));
      const auto at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      // The item number travels with the list entry, and DescriptionShow finds the text by it.
      SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), n);
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // Setting the selection by message sends no notification, so the description has to be shown
    // by hand.
    DescriptionShow(dialog);
    SetFocus(list);
    return;
  }
  if (IsListKw(g_keyword)) {
    for (int n = 0; n < g_listCount; ++n) {
      const std::string text = CellText(CellAddrOffset(g_range, 0, n));
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SetFocus(list);
    return;
  }
  int focused = -1;
  for (int n = 0; n < g_count; ++n) {
    int32_t state = 0;
    // The starting state is the number one row below the text; a cell that gives no number counts
    // as off.
    const bool on = MacroCellGetLong(CellAddrOffset(g_range, n, 1), &state) && state != 0;
    if (!on) continue;
    if (IsCheck(g_keyword)) {
      CheckDlgButton(dialog, kIdFirstButton + n, 1);
    } else if (focused < 0) {
      // Only the first radio button marked on is checked: states 0, 1, 1 check the second and pass
      // over the third.
      CheckDlgButton(dialog, kIdFirstButton + n, 1);
      focused = n;
    }
  }
  // With no state set, the first enabled radio button is taken. Buttons are disabled when their
  // state cell holds NA.
  if (IsRadio(g_keyword) && focused < 0) {
    for (int n = 0; n < g_count && focused < 0; ++n)
      if (IsWindowEnabled(GetDlgItem(dialog, kIdFirstButton + n))) {
        CheckDlgButton(dialog, kIdFirstButton + n, 1);
        focused = n;
      }
  }
  // For check boxes `focused` stays -1, so the focus goes to the first box.
  SetFocus(GetDlgItem(dialog, focused >= 0 ? kIdFirstButton + focused : kIdFirstButton));
}

BOOL CALLBACK ChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Place(dialog);
      ChoiceFill(dialog);
      // FALSE tells Windows that the focus has been set already; TRUE would move it to the first
      // control.
      return FALSE;
    // Comes only from the menu's list, which alone has LBS_WANTKEYBOARDINPUT. Left and Right wrap
    // at the ends: with five items, Left on item 0 goes to item 4.
    case WM_VKEYTOITEM: {
      const HWND list = GetDlgItem(dialog, kIdList);
      const int current = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
      const int last = g_listCount - 1;
      int to = -1;
      if (wParam == VK_LEFT && current == 0) to = last;
      else if (wParam == VK_RIGHT && current == last) to = 0;
      // -1 lets the list box handle the key as usual; the -2 below says it is fully dealt with.
      if (to < 0) return -1;
      SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
      DescriptionShow(dialog);
      return -2;
    }
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        ChoiceEnd(dialog, static_cast<int>(wParam));
        return TRUE;
      }
      // The notification code is in the high word of lParam. A double click answers as OK, and any
      // other notice from the list refreshes the description.
      if (wParam == kIdList && IsMenuKw(g_keyword)) {
        if (HIWORD(lParam) == LBN_DBLCLK) ChoiceEnd(dialog, IDOK);
        else DescriptionShow(dialog);
        return TRUE;
      }
      if (wParam == kIdList && IsListKw(g_keyword) && HIWORD(lParam) == LBN_DBLCLK) {
        ChoiceEnd(dialog, IDOK);
        return TRUE;
      }
      return FALSE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, so they are masked off before comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        ChoiceEnd(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// ---- The message box.

BOOL CALLBACK MessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Place(dialog);
      // Enter answers the default button too.
      SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(g_defaultId), 0);
      SetFocus(GetDlgItem(dialog, g_defaultId));
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(dialog, &ps);
      // 2 gives the exclamation mark, 3 the hand, and any other value the asterisk.
      const LPCSTR which = g_iconKind == 2 ? IDI_EXCLAMATION : g_iconKind == 3 ? IDI_HAND : IDI_ASTERISK;
      if (const HICON icon = LoadIcon(0, which)) {
        // The icon's place is given in dialog units and turned into pixels, so it keeps its
        // position relative to the controls whatever the font's size.
        RECT at{16, 16, 0, 0};
        MapDialogRect(dialog, &at);
        DrawIcon(dc, at.left, at.top, icon);
        DestroyIcon(icon);
      }
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam != IDOK && wParam != IDCANCEL) return FALSE;
      g_answer = wParam == IDOK ? 1 : 0;
      LoopExitRequest();
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
      // Closing from the system menu counts as Cancel, even in a box that shows only OK.
      g_answer = 0;
      LoopExitRequest();
      return TRUE;
    default: return FALSE;
  }
}

// ---- The input box.

BOOL CALLBACK InputProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      Place(dialog);
      const HWND edit = GetDlgItem(dialog, kIdEdit);
      // Matches the buffer read on OK, which has one byte more for the closing zero.
      SendMessage(edit, EM_LIMITTEXT, kTextMost, 0);
      // Selects the whole default text, so that typing replaces it.
      SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      SetFocus(edit);
      return FALSE;
    }
    case WM_COMMAND:
      if (wParam == IDOK) {
        char text[kTextMost + 1] = "";
        GetDlgItemText(dialog, kIdEdit, text, sizeof text);
        g_answer = 1;
        // Only OK writes the cell. On Cancel it stays blank, as RunTimeInputBox left it before the
        // dialog.
        MacroCellSetText(g_result, text);
      } else if (wParam == IDCANCEL) {
        g_answer = 0;
      } else {
        return FALSE;
      }
      LoopExitRequest();
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
      g_answer = 0;
      LoopExitRequest();
      return TRUE;
    default: return FALSE;
  }
}

// Centres the common file dialog. Place would otherwise take its position from the macro's
// arguments, so g_posArg is set aside for the call and then put back.
UINT CALLBACK CentreHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    const int keep = g_posArg;
    g_posArg = -1;
    Place(dialog);
    g_posArg = keep;
    return TRUE;
  }
  return FALSE;
}

// Never gives null, so the result can go straight into a std::string.
const char* Text(uint16_t id) {
  const char* t = TextById(id);
  return t != nullptr ? t : "";
}

}  // namespace

// 0 when no dialog runs.
HWND RunTimeDialogWindow() { return g_window; }

int RunTimeChoiceDialog(uint16_t keyword, const char* caption, const char* prompt, CellAddr range, CellAddr result) {
  if (g_frameHandles.frame == 0) return 0;
  g_keyword = keyword;
  g_range = range;
  g_result = result;
  g_count = g_listCount = 0;
  g_posArg = PositionArgument(keyword);
  constexpr int16_t kWidth = 136;
  const bool menu = IsMenuKw(keyword), list = IsListKw(keyword);
  // A menu always has a prompt line, since the descriptions appear there; the others have one only
  // when a prompt is given.
  const int16_t promptHeight = menu ? 27 : prompt != nullptr ? 18 : 0;
  // For a menu this is 4 + 27 + 8 = 39. The list, 72 high, ends at 111, just above the buttons at
  // 114.
  const int16_t top = promptHeight > 0 ? static_cast<int16_t>(4 + promptHeight + 8) : 8;
  int16_t height = 0;
  if (menu) {
    // Keeps the scan on the sheet: column 254 leaves room for 2 items, however many a menu may
    // hold. The items end at the first blank cell.
    const int room = kColumns - static_cast<int>(CellAddrColumn(range));
    const int most = room < kMenuItemsMost ? room : kMenuItemsMost;
    while (g_listCount < most && !MacroCellIsBlankish(CellAddrOffset(range, g_listCount, 0))) ++g_listCount;
    height = 133;
  } else if (list) {
    const int most = kRows - static_cast<int>(CellAddrRow(range));
    while (g_listCount < most && !MacroCellIsBlankish(CellAddrOffset(range, 0, g_listCount))) ++g_listCount;
    height = static_cast<int16_t>(promptHeight + 106);
  } else {
    const int most = kColumns - static_cast<int>(CellAddrColumn(range));
    while (g_count < most && !MacroCellIsBlankish(CellAddrOffset(range, g_count, 0))) ++g_count;
    // With no items there is no dialog, and the result cell is left as it was.
    if (g_count == 0) return 0;
    if (g_count > kButtonsMost) g_count = kButtonsMost;
    // Each button takes 12 units, the same step as in the loop that adds them; change both
    // together.
    height = static_cast<int16_t>(12 * g_count + promptHeight + 34);
  }
  Builder b(14, 14, kWidth, height, caption);
  if (promptHeight > 0)
    b.Add(8, 4, 120, promptHeight, kIdPrompt, kChild | WS_GROUP | SS_CENTER, "static", menu ? "" : prompt);
  if (menu || list) {
    // Without LBS_NOTIFY the list would send no double clicks or selection changes to ChoiceProc.
    const uint32_t style = kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
                           (menu ? static_cast<uint32_t>(LBS_WANTKEYBOARDINPUT) : 0u);
    b.Add(8, top, 120, 72, kIdList, style, "listbox", "");
  } else {
    // The automatic styles let Windows switch the marks itself, so ChoiceProc has no code for
    // clicks on these buttons.
    const uint32_t kind = IsCheck(keyword) ? static_cast<uint32_t>(BS_AUTOCHECKBOX) : static_cast<uint32_t>(BS_AUTORADIOBUTTON);
    for (int n = 0; n < g_count; ++n) {
      const std::string text = CellText(CellAddrOffset(range, n, 0));
      // NA in the state cell greys the button out.
      const uint32_t disabled = MacroCellIsNa(CellAddrOffset(range, n, 1)) ? static_cast<uint32_t>(WS_DISABLED) : 0u;
      b.Add(8, static_cast<int16_t>(top + 12 * n), 120, 9, static_cast<uint16_t>(kIdFirstButton + n),
            kChild | WS_TABSTOP | kind | disabled, "button", text.c_str());
    }
  }
  // OK carries WS_GROUP, which also closes the group of the radio buttons before it.
  b.ButtonsRight(true, IDOK);
  const int r = b.Run(ChoiceProc);
  g_posArg = -1;
  return r;
}

// `answer` works both ways: on entry a nonzero value makes OK the default button, and on return it
// holds 1 for OK or 0 for Cancel.
int RunTimeMessageBox(const char* text, uint32_t kind, int16_t* answer) {
  if (g_frameHandles.frame == 0) return 0;
  g_posArg = PositionArgument(kKwMessage);
  // The low word picks the icon and a high word of 1 leaves out Cancel: 0x00010002 shows the
  // exclamation mark with OK alone.
  g_iconKind = LOWORD(kind);
  const bool alone = HIWORD(kind) == 1;
  g_defaultId = alone || (answer != nullptr && *answer != 0) ? IDOK : IDCANCEL;
  // Stands as the answer if the window cannot be created.
  g_answer = 0;
  Builder b(0, 0, 145, 73, "");
  b.Add(30, 4, 100, 39, kIdPrompt, kChild | WS_GROUP | SS_CENTER, "static", text != nullptr ? text : "");
  b.Buttons(57, 100, 54, !alone, g_defaultId);
  const int r = b.Run(MessageProc);
  g_posArg = -1;
  if (r == 0 && answer != nullptr) *answer = g_answer;
  return r;
}

int RunTimeInputBox(CellAddr result, const char* caption, const char* prompt, const char* defaultText,
                    int16_t* answer) {
  // Blanked first, so the cell is empty after Cancel or when there is no frame window. An error
  // here ends the call before any dialog.
  if (const int r = MacroCellSetBlank(result)) return r;
  if (g_frameHandles.frame == 0) return 0;
  g_result = result;
  g_posArg = PositionArgument(3668);
  g_answer = 0;
  Builder b(13, 13, 145, 71, caption);
  b.Add(15, 28, 115, 13, kIdEdit, kChild | WS_BORDER | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL, "edit",
        defaultText != nullptr ? defaultText : "");
  b.Add(15, 4, 115, 24, kIdPrompt, kChild | WS_GROUP | SS_CENTER, "static", prompt != nullptr ? prompt : "");
  b.ButtonsRight(true, IDOK);
  const int r = b.Run(InputProc);
  g_posArg = -1;
  if (answer != nullptr) *answer = g_answer;
  return r;
}

// Builds the filter as pairs of description and pattern, each closed by a zero byte, with one more
// zero at the end: a single pair "A", "B" takes 5 bytes. Returns the size needed and copies only
// when the buffer is large enough, so a caller can tell from the result whether it was filled.
int RunTimeFileFilter(const char* extension, char* buffer, int size) {
  std::string filter;
  auto entry = [&filter](const std::string& description, const std::string& pattern) {
    filter += description;
    filter += '\0';
    filter += pattern;
    filter += '\0';
  };
  // Stays -1 when the extension is none of the known kinds; the given one then gets an entry of
  // its own and all three kinds follow it.
  int first = -1;
  const std::string given = extension != nullptr ? extension : "";
  // The comparison ignores case.
  for (int i = 0; i < kFileKinds && first < 0; ++i)
    if (lstrcmpi(given.c_str(), Text(static_cast<uint16_t>(kTextExtensionFirst + i))) == 0) first = i;
  // The matching kind goes first because the chooser starts on filter 1.
  if (first >= 0) entry(Text(static_cast<uint16_t>(kTextKindFirst + first)), Text(static_cast<uint16_t>(kTextPatternFirst + first)));
  else entry(std::string(Text(kTextKindFirst + 2)) + given + ")", given);
  for (int i = 0; i < kFileKinds; ++i)
    if (i != first) entry(Text(static_cast<uint16_t>(kTextKindFirst + i)), Text(static_cast<uint16_t>(kTextPatternFirst + i)));
  filter += '\0';
  const int n = static_cast<int>(filter.size());
  if (buffer != nullptr && size >= n) std::memcpy(buffer, filter.data(), static_cast<size_t>(n));
  return n;
}

int RunTimeFileChooser(CellAddr result, const char* extension, const char* directory) {
  char filter[kTextMost] = "";
  // A filter of exactly 512 bytes still fits; a longer one ends here, before the dialog opens and
  // with the result cell untouched.
  if (RunTimeFileFilter(extension, filter, sizeof filter) > static_cast<int>(sizeof filter)) return kMsgNoMemory;
  char name[kNameBytes] = "", title[kNameBytes] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = g_frameHandles.frame;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrInitialDir = directory;
  ofn.Flags = OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  ofn.lpfnHook = CentreHook;
  KeyFlush();
  // The full path goes into the cell. Cancel and a failure of the dialog both blank it.
  if (GetOpenFileName(&ofn)) return MacroCellSetText(result, name);
  return MacroCellSetBlank(result);
}
