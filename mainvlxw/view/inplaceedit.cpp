// The in-place edit field that renames a sheet on its tab, and the end of a
// rename: the name checked against the file's other sheets and against
// cell addresses, stored with undo, recorded as macro text and told to the
// tab strips.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "changemap.h"
#include "command.h"
#include "devops.h"
#include "dispwork.h"
#include "dlgmgr.h"
#include "error.h"
#include "tasks.h"
#include "msgnum.h"
#include "openfile.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "sheetname.h"
#include "tabstrip.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kKeywordSheetRename = 3901;
constexpr uint16_t kMsgNoWindow = 9469;
constexpr uint16_t kFilterField = 32;
constexpr const char* kClass = "GimInPlaceEdit";
// Bits of SheetNameSet's flags, each turning one step off. End passes 0, so a rename typed in the
// field reports its error, returns to ready and is recorded.
constexpr uint8_t kNoReport = 1, kNoReady = 2, kNoRecord = 4;

// The one field that can be open; window 0 means none is, and InPlaceEditCreate refuses a second.
// The previous values are what End needs to put things back.
struct Field {
  HWND window;
  InPlaceEditRequest request;
  HWND previousFocus;
  HFONT previousFont;
  HBRUSH ownBrush;
  uint16_t previousFilter;
  // Set while End runs, so that a message sent to the field meanwhile neither ends it again nor
  // gets the brush End has deleted.
  bool ending;
} g_field;

WNDPROC g_editProc = nullptr;
bool g_registered = false;

LRESULT CallEdit(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_editProc != nullptr ? CallWindowProc(g_editProc, h, m, w, l) : DefWindowProc(h, m, w, l);
}

// Ends the field once: the end routine gets the text when committing; the
// answer is the routine's.
int End(bool commit) {
  if (g_field.window == 0 || g_field.ending) return 1;
  g_field.ending = true;
  const HWND h = g_field.window;
  char text[kSheetNameMax * 3 + 4] = {};
  if (commit) GetWindowText(h, text, sizeof text);
  const InPlaceEditRequest request = g_field.request;
  // WM_GETFONT answers 0 for the system font, so a saved 0 still has to be put back when the
  // request had set a font.
  if (g_field.previousFont != 0 || (request.flags & kEditFont))
    SendMessage(h, WM_SETFONT, static_cast<WPARAM>(g_field.previousFont), 0);
  if (g_field.ownBrush != 0) DeleteObject(g_field.ownBrush);
  if (request.flags2 & kEditRestrict) MessageFilterModeSet(g_field.previousFilter, 0);
  g_dialogUpWord = 0;
  const HWND back = g_field.previousFocus;
  // Emptied before the focus moves: the WM_KILLFOCUS that SetFocus causes then no longer counts as
  // ours, and a field cancelled with Escape is not committed by it.
  g_field = Field{};
  if (back != 0 && IsWindow(back)) SetFocus(back);
  DestroyWindow(h);
  // Called last, from the copied request, when the window is gone and g_field is empty, so the
  // routine may open a new field. A cancel passes null for the text; sheet -1 stands for the
  // current sheet.
  return request.end != nullptr ? request.end(commit ? 1 : 0, commit ? text : nullptr, -1, 0) : 1;
}

LRESULT CALLBACK FieldProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  const bool ours = h == g_field.window && !g_field.ending;
  switch (m) {
    case WM_KEYDOWN:
      if (ours && w == VK_RETURN && (g_field.request.flags & kEditEnterEnds)) {
        End(true);
        return 0;
      }
      if (ours && w == VK_ESCAPE && (g_field.request.flags & kEditEscapeCancels)) {
        End(false);
        return 0;
      }
      break;
    case WM_CHAR:
      // Enter and Escape end the field before the edit class sees them.
      if (w == '\r' || w == 27) return 0;
      break;
    case WM_KILLFOCUS:
      if (ours) {
        // The edit class handles the loss of focus first, because End destroys the window. Leaving
        // the field commits its text, as Enter does.
        const LRESULT r = CallEdit(h, m, w, l);
        End(true);
        return r;
      }
      break;
    case kInPlaceEditEnd:
      // The answer is turned round: 1 says the end routine refused the text, 0 that it was
      // accepted or that no field was open.
      if (ours) return End(true) == 0 ? 1 : 0;
      return 0;
    default:
      break;
  }
  if (m == WM_CTLCOLOR && ours && (g_field.request.flags & kEditOwnColours)) {
    HDC dc = static_cast<HDC>(w);
    SetTextColor(dc, g_field.request.textColour);
    SetBkColor(dc, g_field.request.background);
    // The brush stays the field's own; End deletes it.
    return static_cast<LRESULT>(g_field.ownBrush);
  }
  return CallEdit(h, m, w, l);
}

// Builds the field's class from the system's edit class, keeping its window procedure for
// CallEdit. It must be kept before a window is created, since creation already sends messages
// through FieldProc.
bool Register() {
  if (g_registered) return true;
  WNDCLASS edit{};
  if (!GetClassInfo(0, "edit", &edit)) return false;
  g_editProc = edit.lpfnWndProc;
  edit.lpfnWndProc = FieldProc;
  edit.lpszClassName = kClass;
  edit.style |= CS_GLOBALCLASS;
  edit.cbWndExtra = static_cast<int16_t>(edit.cbWndExtra + 4);
  if (!RegisterClass(&edit)) return false;
  g_registered = true;
  return true;
}

}  // namespace

HWND InPlaceEditWindow() { return g_field.window; }

// Opens the field, or sets an error and returns 0. The request is copied, but its text is read
// only here, so a caller may point it at local variables.
HWND InPlaceEditCreate(const InPlaceEditRequest* request) {
  if (request == nullptr || g_field.window != 0 || !Register()) {
    SetError(kMsgNoWindow);
    return 0;
  }
  const char* text = request->text != nullptr && *request->text != nullptr ? *request->text : "";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL;
  if (request->alignment == 2) style |= ES_RIGHT;
  else if (request->alignment == 4) style |= ES_CENTER;
  HWND h = CreateWindow(kClass, text, style, request->left, request->top, request->right - request->left,
                        request->bottom - request->top, request->parent, 0, KernelProgramInstance(), nullptr);
  if (h == 0) {
    SetError(kMsgNoWindow);
    return 0;
  }
  g_field = Field{};
  // The window is still hidden here. FieldProc treats messages as its own only once this is set.
  g_field.window = h;
  g_field.request = *request;
  if (request->flags & kEditFont)
    g_field.previousFont = static_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0)),
    SendMessage(h, WM_SETFONT, static_cast<WPARAM>(request->font), 0);
  if (request->flags & kEditOwnColours) g_field.ownBrush = CreateSolidBrush(request->background);
  // Selects the whole text, so that the first key typed replaces it.
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  if (request->flags & kEditLimit) SendMessage(h, EM_LIMITTEXT, request->limit, 0);
  // Must be read before SetFocus below, or End would hand the focus back to the field itself.
  g_field.previousFocus = GetFocus();
  ShowWindow(h, SW_SHOW);
  SetFocus(h);
  if (request->flags2 & kEditRestrict) g_field.previousFilter = MessageFilterModeSet(kFilterField, h);
  g_dialogUpWord = 1;
  return h;
}

// Returns 1 on success and 0 when the name was refused. A cancel (commit 0) changes nothing and
// counts as success. Leading spaces are dropped, and a name left empty removes the sheet's name.
int SheetNameSet(int commit, const char* text, int sheet, int flags) {
  if (sheet < 0) sheet = CurrentSheet();
  int e = 0;
  if (commit) {
    while (text != nullptr && *text == ' ') ++text;
    if (text == nullptr || *text == 0) {
      e = SheetNameRemove(sheet);
    } else {
      const int16_t file = FileBySheet(sheet);
      const int first = FileFirstSheet(file), last = FileLastSheet(file);
      // The search takes a count: sheets 3 to 5 give 5 - 3 + 1 = 3. Finding the sheet itself is no
      // clash, so its own name can be entered again.
      const int other = SheetNameFind(text, first, last - first + 1);
      RangeDesc d{};
      // A separate cursor, so that the range check cannot move the text that is stored afterwards.
      const char* cursor = text;
      if ((other >= 0 && other != sheet) || RangeTextIsRange(&cursor, &d)) e = kMsgSheetNameTaken;
      else e = SheetSetName(sheet, text);
      if (e == 0) SheetMarkChanged(sheet);
    }
    if (e == 0 && !(flags & kNoRecord)) {
      char name[kSheetNameMax + 4];
      SheetNameGet(sheet, name);
      RecordMacro("{%m \"%s\"}", 0, kKeywordSheetRename, name);
    }
  }
  // Told on every path, cancelled and refused names included.
  WorksheetTabsNotify(kTabsRenamed, sheet, sheet);
  if (e != 0 && !(flags & kNoReport)) {
    RedisplayRequestSet(static_cast<uint16_t>(e));
    RequestTask(0);
  } else if (e == 0 && !(flags & kNoReady) && !OleDragOverTabs()) {
    EngineResetToReady();
  }
  return e == 0 ? 1 : 0;
}

int SheetNameSetEntry(int commit, const char* text, int sheet, int flags) { return SheetNameSet(commit, text, sheet, flags); }

// Returns 0 when the field opened and also when there is nothing to edit, such as a tab without
// width; otherwise a message number.
int TabRenameStart(HWND strip, int sheet) {
  WindowRec* r = WindowRecOf(GetParent(strip));
  WorksheetViewRecord* v = r != nullptr ? WindowSheetView(r) : nullptr;
  if (v == nullptr || r->children == nullptr) return 0;
  const int index = r->children->tab[1] == strip ? 1 : 0;
  TabStripRec* rec = &v->tabs[index];
  char name[kSheetNameMax + 4];
  const bool named = SheetNameGet(sheet, name) != 0;
  if (!named) name[0] = 0;
  // The strips are told before the tab is looked up, so its edges are read after any change that
  // causes.
  WorksheetTabsNotify(kTabsRenamed, sheet, sheet);
  const TabEntry* e = TabFind(rec, sheet, nullptr);
  if (e == nullptr || e->right <= e->left) return 0;
  const TabMetricsView m = TabMetricsRead();
  // An unnamed tab is widened for the name to come.
  const int extra = named ? 0 : 2 * m.slope + 6 * m.M;
  // With slope 8, M 10 and a right edge of 100, an unnamed tab gets 100 + 76 - 8 = 168, a named
  // one 92 and then 93, unless the strip's reserve cuts it shorter.
  int right = std::min<int>(e->right + extra - m.slope, rec->right - m.reserve);
  if (named) ++right;
  const char* textRef = name;
  InPlaceEditRequest q{};
  q.flags = kEditFont | kEditLimit | kEditEnterEnds | kEditEscapeCancels | kEditOwnColours;
  q.text = &textRef;
  q.parent = strip;
  q.left = static_cast<int16_t>(e->left + m.slope);
  // At least one pixel wide, even where the reserve leaves no room.
  q.right = static_cast<int16_t>(std::max<int>(right, q.left + 1));
  q.top = static_cast<int16_t>(rec->bottom - m.gap - m.H);
  q.bottom = static_cast<int16_t>(rec->bottom - m.gap);
  q.end = SheetNameSet;
  const int colour = SheetTabColour(sheet);
  // White text on palette colours above 96, black on the rest. A negative colour means none and
  // gives black on light grey.
  q.textColour = colour > 96 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  q.background = colour >= 0 ? PaletteColorGet(colour) : RGB(192, 192, 192);
  q.font = TabFontGet();
  q.alignment = 4;
  q.limit = kSheetNameMax;
  return InPlaceEditCreate(&q) != 0 ? 0 : kMsgNoWindow;
}
