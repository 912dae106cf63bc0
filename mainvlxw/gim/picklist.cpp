// The pick lists of the control panel's two list buttons: the navigator's
// list of the current file's range names (mode 1) and the @function list
// (mode 2), a short list kept in the settings section "ATFUNCS" after an
// entry that opens the full @function dialog. Each is a borderless drop-down
// list box of the class "GIM_PLLIST" right below its button. Choosing a name
// goes to it at ready or inserts it into the entry being typed; choosing an
// @function inserts "@", its name and its argument template and selects the
// first argument, so that typing replaces it. While an entry is highlighted
// the frame's caption shows the name's range or the @function's description.
#include "picklist.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <new>
#include <string>
#include <vector>

#include "attrstore.h"
#include "celladdr.h"
#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "editfield.h"
#include "editline.h"
#include "error.h"
#include "mbcs.h"
#include "menus.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "panel.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "ritext.h"
#include "runloop.h"
#include "settings.h"
#include "sheetname.h"
#include "shell.h"
#include "view.h"
#include "viewstate.h"
#include "wincontext.h"

// One entry of the store: its text (the program's character set) and its
// two data words.
struct PickEntry {
  // In mode 1 this is the range name itself. In mode 2 it is the @function's name without "@",
  // except for the first two entries, which AtFunctionListBuild makes itself.
  std::string text;
  // For an @function, data[0] is the message number of the description shown in the caption and
  // data[1] that of the argument template. Range names leave both words 0.
  uint16_t data[2];
  bool Separator() const { return !text.empty() && text[0] == '-'; }
};

// The record, in the dialog heap while the panel's buttons live.
struct PickListState {
  // Zero means that no list is open. Close and PickListClose clear it before they destroy the
  // window, and handlers that run during the destruction rely on that.
  HWND list = 0;
  // The system list box's own procedure. CallBase passes on to it what PickListWndProc does not
  // handle itself.
  WNDPROC base = nullptr;
  // Owned by this record and released by EntriesFree. The entries outlive the window, so the
  // AtFuncCustom functions can still read them after the list has closed or when it was built
  // without being shown.
  std::vector<PickEntry>* entries = nullptr;
  uint16_t count = 0;
  // Set from button down to button up in the list. While it is set, a kMsgClose from the hook is
  // ignored.
  uint8_t captured = 0;
  // Set when the list closes because its own button was clicked. The open call that this click
  // causes clears it and returns without opening, so the button works as a toggle.
  uint8_t reopenSuppressed = 0;
  // In screen coordinates, taken at each WM_SIZE. Mouse positions have to be converted to screen
  // coordinates before they are compared with it.
  RECT listRect{};

  RECT itemRect{};
  uint8_t pressed = 0;
  uint8_t insideWhilePressed = 0;
  int16_t entryHeight = 0;
  // The entry whose caption text was shown last, or -1 for none. DrawEntry compares against it so
  // that repainting the same entry does not paint the caption again.
  int16_t current = -1;
  uint8_t registered = 0;
  uint8_t scrolled = 0;
  // Tells WM_DESTROY whether to run FocusRestore. It is cleared when the focus has gone to another
  // top-level window, when the full dialog takes over and when the record is being torn down.
  uint8_t giveFocusBack = 0;
  uint8_t mode = 0;
  // The control that receives the chosen text. Null while the context dialog is active means
  // ready, where a name is gone to and an @function starts a new entry.
  DlgControl* target = nullptr;
  uint8_t nameStaysSelected = 0;
  // An error found while the list is opening or choosing is held here with its number, and
  // FocusRestore reports it once the focus has been moved.
  uint8_t errorPending = 0;
  uint16_t pendingError = 0;
  uint8_t atPrefix = 1;
  // The window that FocusRestore tries first when there is no target. If it no longer exists, the
  // current context's window is used.
  HWND focus = 0;
  uint8_t shown = 0;
  HHOOK hook = 0;
};

namespace {

constexpr const char* kClass = "GIM_PLLIST";
constexpr const char* kSection = "ATFUNCS";
constexpr const char* kKeyStem = "Atfunc";
// Returned by the functions that need the record when PickListInit has not run or has failed.
constexpr int16_t kNoRecord = -4;
constexpr int32_t kFailed = -500;
constexpr uint16_t kMsgNoNames = 9603;
constexpr uint16_t kMsgProtected = 9284;
constexpr uint16_t kTextListAll = 328, kTextListAllHelp = 329;
constexpr uint16_t kTopicNames = 1021, kTopicListAll = 1020;
constexpr uint16_t kCommandFullList = 815;
constexpr uint16_t kKeywordGoto = 3802;
constexpr uint16_t kMsgClose = 2155;
constexpr uint16_t kDlgInsertText = 2088, kDlgSelectBack = 2163, kDlgShowAgain = 2031, kDlgListOverLine = 2167;
constexpr UINT kGetDlgCode = 143;
constexpr int kTemplateMax = 255;
constexpr uint16_t kBeginEdit = 0x0002;   // 2059's flag: the entry begins in edit mode



// The @function text that waits for the edit line to begin editing.
struct PendingAtInsert {
  char* text;
  uint16_t distance;
  uint16_t length;
};

PickListState* g_state = nullptr;
PendingAtInsert* g_pending = nullptr;

HWND Frame() { return g_frameHandles.frame; }

// The program's command dialogs run modal loops of their own with the frame
// disabled: no button of the panel is pressed while one runs, and no
// insertion has to wait for one to end.
bool CommandDialogRunning() { return false; }

// GetParent also returns the owner of a popup, so a popup owned by the frame counts as part of the
// frame here.
HWND TopLevel(HWND w) {
  while (w != 0 && GetParent(w) != 0) w = GetParent(w);
  return w;
}

// The main context in effect: the frame's, else that of the context whose
// window runs (before any context switch the frame has none).
int MainIndex() {
  FrameRecord* f = FrameRec();
  if (f != nullptr && f->mainIndex != kMainNone) return f->mainIndex;
  const WindowContext* c = ContextCurrentInEffect();
  if (c == nullptr) return kMainNone;
  switch (c->contextId) {
    case kContextWorksheet: return kMainWorksheet;
    case kContextChart: return kMainChart;
    case kContextDrawing: return kMainDrawing;
    case kContextDataQuery: return kMainDataQuery;
    case kContextTranscript: return kMainTranscript;
    default: return kMainNone;
  }
}

void Fail(int16_t code) {
  SetError(code);
  ReportError();
}

// Returns the record to the start of an opening. The entries stay allocated, but with count 0 no
// index passes the range checks until a new list is built. reopenSuppressed is left alone, because
// it must carry over from the closing of the previous list to the next open call.
void Reset(PickListState* p) {
  p->listRect.right = 0;
  p->count = 0;
  p->insideWhilePressed = 1;
  p->current = -1;
  p->giveFocusBack = 1;
  p->nameStaysSelected = 1;
  p->errorPending = 0;
  p->pressed = 0;
  p->atPrefix = 1;
  p->focus = 0;
}

// The edit line is in edit mode: an entry is open in it.
bool Editing() { return EditLineControl() != nullptr && EditLineWord() != 0; }

// An open entry takes priority over a dialog's current element. With neither, the target stays
// null, which the other functions read as ready.
void TargetChoose(PickListState* p, bool namesList) {
  p->target = nullptr;
  if (Editing()) {
    p->target = EditLineControl();
    if (namesList) DlgSend(p->target, 0, kDlgListOverLine, 0, 0, 0);
    return;
  }
  if (DialogOpenFlag() != 0) {
    const WindowContext* c = ContextCurrentInEffect();
    p->target = c != nullptr ? c->currentElement : nullptr;
  }
}

// For the edit line the window of its current view is preferred, since that is where the entry is
// being typed. The control's own window is the fallback.
HWND TargetWindow(const PickListState* p) {
  if (p->target == nullptr) return 0;
  if (p->target == EditLineControl()) {
    const EditLineState* s = EditLineStateOf(p->target);
    if (s != nullptr && s->currentView != nullptr && s->currentView->window != 0) return s->currentView->window;
  }
  return static_cast<HWND>(p->target->window);
}

// The frame's client rectangle and where the panel's buttons lie in it.
POINT Origin() {
  // With the strip hidden or gone the offset stays 0,0, and the button positions then count from
  // the frame's client corner.
  POINT o{0, 0};
  const HWND strip = PanelStripWindow();
  if (ControlPanelIsShown() && strip != 0 && IsWindow(strip)) {
    RECT r{};
    GetWindowRect(strip, &r);
    o = POINT{r.left, r.top};
    ScreenToClient(Frame(), &o);
  }
  return o;
}

// The result can be zero or negative when the frame is very low. Both open functions clamp the
// list height to it and beep instead of creating a window with no height.
int SpaceBelow(int top) {
  RECT client{};
  GetClientRect(Frame(), &client);
  return client.bottom - top;
}

// Derives the class from the system list box by copying its whole class record, so the extra
// window bytes that the base procedure needs are kept. The class is registered on the first
// opening and stays until PickListEnd.
bool Register(PickListState* p) {
  if (p->registered) return true;
  WNDCLASS lb{};
  if (!GetClassInfo(0, "listbox", &lb)) return false;
  // Must be set before the first window is created, because the creation messages already go
  // through CallBase.
  p->base = lb.lpfnWndProc;
  WNDCLASS wc = lb;
  wc.lpfnWndProc = PickListWndProc;
  wc.hInstance = KernelProgramInstance();
  wc.lpszClassName = kClass;
  // Without this the copy would inherit the system class's global flag. The class is meant to
  // belong to this program's instance alone.
  wc.style = lb.style & ~static_cast<UINT>(CS_GLOBALCLASS);
  if (!RegisterClass(&wc)) return false;
  p->registered = 1;
  return true;
}

int16_t EntryHeight() {
  HDC dc = GetDC(0);
  int height = 16;
  if (dc != 0) {
    const HFONT font = TabFontGet();
    const HGDIOBJ old = SelectObject(dc, font != 0 ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm)) height = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(0, dc);
  }
  // A quarter of the font height is added as spacing: a height of 16 gives 20, and 13 gives 16.
  // Without a device context the height is taken as 16.
  return static_cast<int16_t>(height + height / 4);
}

std::string ToAnsi(const std::string& text) {
  // Room for 255 characters of up to three bytes each and the terminator. If the conversion fails,
  // the text is returned unconverted rather than empty.
  char out[kTemplateMax * 3 + 1] = {};
  if (!TextMbcsToAnsi(text.c_str(), out, sizeof out)) return text;
  return out;
}
std::string ToProgram(const char* text) {
  char out[kTemplateMax * 3 + 1] = {};
  if (!TextAnsiToMbcs(text, out, sizeof out)) return text;
  return out;
}

std::string Message(uint16_t n) {
  char buffer[kTemplateMax + 1] = {};
  // Number 0 stands for no message, and a message without text also gives an empty string. Callers
  // therefore need no check for an @function that has no description or template.
  if (n == 0 || MessageText(n, buffer, sizeof buffer) <= 0) return std::string();
  return buffer;
}

void EntriesFree(PickListState* p) {
  delete p->entries;
  p->entries = nullptr;
  p->count = 0;
}

// ---------------------------------------------------------------- names

std::vector<PickEntry>* g_building = nullptr;

// Called back by NameEnumerate for each item. It collects into g_building, so it may run only
// while RangeNameListOpen has that pointer set. Names with the temporary mark and items of a kind
// other than a range name are left out.
int NameAdd(void* data) {
  const auto* item = static_cast<const NameItemData*>(data);
  const char* name = NameItemText(data);
  const uint8_t kind = static_cast<uint8_t>(item->kind & kRefKindMask);
  if (name == nullptr || static_cast<uint8_t>(name[0]) == kTempNameMark || kind != kRefRangeName) return 0;
  PickEntry e;
  e.text = name;
  e.data[0] = e.data[1] = 0;
  g_building->push_back(e);
  return 0;
}

// With no current file the index is negative, and file 0 is used instead.
int16_t NamesFile() { return CurrentFile() >= 0 ? CurrentFile() : 0; }

NameItemData* NameItemOf(const std::string& name) {
  void* item = g_rangeNameDict != nullptr ? NameFirstItem(g_rangeNameDict, name.c_str(), 0) : nullptr;
  return static_cast<NameItemData*>(item);
}

std::string NameRangeText(const std::string& name) {
  const NameItemData* item = NameItemOf(name);
  if (item == nullptr || item->record == nullptr) return std::string();
  const CellAddr start = item->record->start, end = item->record->end;
  char text[64] = {};
  char* cur = text;
  // One byte is kept back for the terminator that is written after the last corner.
  const char* limit = text + sizeof text - 1;
  constexpr uint8_t kPlain = kRelColumn | kRelRow | kRelSheet;
  CornerWriteText(kPlain, 0, kRefWriteSheet, &cur, limit, start);
  // A single cell is written as one address. For a larger range both corners are written with ".."
  // between them, provided the two dots still fit.
  if (end != start && cur + 2 < limit) {
    *cur++ = '.';
    *cur++ = '.';
    CornerWriteText(kPlain, 0, kRefWriteSheet, &cur, limit, end);
  }
  *cur = 0;
  return text;
}

// ---------------------------------------------------------------- @functions

// AtFuncEntryRead: the name, and the first two runs of digits after it.
bool EntryRead(int i, PickEntry* e) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%d", kKeyStem, i);
  char value[256] = {};
  // A missing key or an empty value ends the list. The loop in AtFunctionListBuild stops at the
  // first gap in the numbering, and keys beyond the gap are not read.
  if (IniGetString(kSection, key, "", value, sizeof value) <= 0 || value[0] == 0) return false;
  const char* p = value;
  std::string name;
  while (*p != 0 && *p != ',' && *p != ' ' && *p != '\t') name.push_back(*p++);
  uint16_t numbers[2] = {0, 0};
  // Whatever is not a digit is skipped before each number, so the separators may vary. From "SUM,
  // 12, 34" the name is "SUM" and the numbers are 12 and 34; from "SUM, 12" the second stays 0.
  for (uint16_t& n : numbers) {
    while (*p != 0 && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
    unsigned v = 0;
    bool any = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      v = v * 10 + static_cast<unsigned>(*p++ - '0');
      any = true;
      // Clamping after every digit keeps the value within 16 bits and the sum from overflowing
      // however many digits follow: 70000 is read as 65535.
      if (v > 0xFFFF) v = 0xFFFF;
    }
    if (any) n = static_cast<uint16_t>(v);
  }
  // A value without a name keeps the entry before it.
  if (!name.empty()) {
    e->text = ToProgram(name.c_str());
    e->data[0] = numbers[0];
    e->data[1] = numbers[1];
  }
  return true;
}

int AtFunctionListBuild(PickListState* p) {
  auto* entries = new (std::nothrow) std::vector<PickEntry>();
  if (entries == nullptr) return -1;
  // The first two entries are fixed: index 0 opens the full dialog and index 1 is a separator.
  // PickListChoose and Help test for index 0, and the AtFuncCustom functions add 2 to step over
  // both, so this order must not change.
  entries->push_back(PickEntry{ToProgram(Message(kTextListAll).c_str()), {kTextListAllHelp, 0}});
  entries->push_back(PickEntry{"-", {kTextListAllHelp, 0}});
  // Declared outside the loop on purpose, because EntryRead leaves it unchanged for a value
  // without a name and the previous entry is then added again.
  PickEntry e{std::string(), {0, 0}};
  for (int i = 0; EntryRead(i, &e); ++i) entries->push_back(e);
  p->entries = entries;
  p->count = static_cast<uint16_t>(entries->size());
  return 0;
}

// ---------------------------------------------------------------- showing

void FocusRestore(PickListState* p);

void ListCreate(PickListState* p, int left, int top, int width, int height, uint32_t kindStyle, uint16_t id) {
  // The list is a child of the frame and not of the panel strip, so it can extend down over the
  // work area. Its position is therefore in the frame's client coordinates.
  p->list = CreateWindow(kClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | kindStyle | LBS_HASSTRINGS,
                         left, top, width, height, Frame(), id, KernelProgramInstance(), nullptr);
}

void ListShow(PickListState* p) {
  ShowWindow(p->list, SW_SHOW);
  // The list needs the focus for its keys and also for its closing, since losing the focus is one
  // of the events that close it.
  SetFocus(p->list);
  // The list and the frame's other children are siblings that clip one another, so it has to be on
  // top to cover them.
  SetWindowPos(p->list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void PanelRepaintUnder(const PickListState* p) {
  const HWND strip = PanelStripWindow();
  if (strip != 0 && IsWindow(strip)) InvalidateRect(strip, nullptr, TRUE);
  (void)p;
}

void Caption(PickListState* p, int i) {
  if (p->entries == nullptr || i < 0 || i >= p->count) return;
  const PickEntry& e = (*p->entries)[static_cast<size_t>(i)];
  std::string text;
  if (p->mode == 1) text = e.text + " [" + NameRangeText(e.text) + "]";
  else text = Message(e.data[0]);
  // The caption keeps the text it drew: it lives here until the next one.
  static char shown[257];
  text = ToAnsi(text);
  // 256 characters and the terminator fill the buffer exactly. A name of the longest size with its
  // range could otherwise run past it.
  if (text.size() > 256) text.resize(256);
  std::memcpy(shown, text.c_str(), text.size() + 1);
  CaptionTextPaint(shown);
}

void Close(PickListState* p) {
  const HWND w = p->list;
  if (w == 0) return;
  // Cleared first because destroying the focused window sends WM_KILLFOCUS, whose handler calls
  // Close again as long as p->list still is that window.
  p->list = 0;
  DestroyWindow(w);
}

bool IsSeparator(const PickListState* p, int i) {
  // The mode is tested as well, so a range name that happens to begin with "-" remains an ordinary
  // entry.
  return p->mode == 2 && p->entries != nullptr && i >= 0 && i < p->count && (*p->entries)[static_cast<size_t>(i)].Separator();
}

void Select(PickListState* p, int i) {
  // The check also keeps -1 from reaching LB_SETCURSEL, which would remove the selection.
  if (i < 0 || i >= p->count) return;
  SendMessage(p->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

// The type-ahead search from the entry after the current one.
void TypeAhead(PickListState* p, char typed) {
  if (p->entries == nullptr || p->count == 0) return;
  const char wanted[2] = {typed, 0};
  const std::string w = ToProgram(wanted);
  const int current = static_cast<int>(SendMessage(p->list, LB_GETCURSEL, 0, 0));
  for (int step = 1; step <= p->count; ++step) {
    // With five entries and the current one at 3 the order is 4, 0, 1, 2, 3, so repeated typing
    // cycles through the matches. With nothing selected LB_GETCURSEL gives -1 and the search
    // starts at 0.
    const int i = (current + step) % p->count;
    if (IsSeparator(p, i)) continue;
    const std::string& t = (*p->entries)[static_cast<size_t>(i)].text;
    // Only the first byte is compared, without regard to case. The length test covers a typed
    // character that converts to more than one byte.
    if (!w.empty() && t.size() >= w.size() &&
        std::tolower(static_cast<unsigned char>(t[0])) == std::tolower(static_cast<unsigned char>(w[0]))) {
      if (i != current) Select(p, i);
      return;
    }
  }
}

// Keys that move over separators and wrap at both ends; false: the base
// procedure moves.
bool KeyMove(PickListState* p, WPARAM key) {
  const int current = static_cast<int>(SendMessage(p->list, LB_GETCURSEL, 0, 0));
  const int last = p->count - 1;
  switch (key) {
    case VK_UP: case VK_LEFT: case VK_PRIOR:
      // Zero or less covers both the first entry and the case of no selection. From either the
      // move wraps to the end, stopping one short if a separator stands there.
      if (current <= 0) {
        Select(p, IsSeparator(p, last) ? last - 1 : last);
        return true;
      }
      // The selection jumps over the separator: from entry 2 with a separator at 1 it lands on 0.
      // The step of two counts on separators not standing next to each other.
      if (IsSeparator(p, current - 1)) {
        Select(p, current - 2);
        return true;
      }
      return false;
    case VK_DOWN: case VK_RIGHT: case VK_NEXT:
      if (current >= last) {
        Select(p, 0);
        return true;
      }
      if (IsSeparator(p, current + 1)) {
        // If the separator is the last entry, the move wraps to the top: with last 4 and current
        // 3, 5 lies beyond the end and gives 0.
        Select(p, current + 2 > last ? 0 : current + 2);
        return true;
      }
      return false;
    case VK_END:
      if (IsSeparator(p, last)) {
        Select(p, last - 1);
        return true;
      }
      return false;
    // Home also ends here. The base procedure may handle it, because entry 0 of the @function list
    // is the full dialog's entry and not a separator.
    default:
      return false;
  }
}

void Help(PickListState* p) {
  if (p->mode == 1) {
    ContextHelp(kTopicNames);
    return;
  }
  const int current = static_cast<int>(SendMessage(p->list, LB_GETCURSEL, 0, 0));
  if (current == 0) {
    ContextHelp(kTopicListAll);
    return;
  }
  if (IsSeparator(p, current) || p->entries == nullptr || current < 0 || current >= p->count) return;
  // The help index is searched with the prefix, so the entry "SUM" is looked up as "@SUM".
  const std::string keyword = "@" + (*p->entries)[static_cast<size_t>(current)].text;
  ContextHelp(KeywordHelpTopic(keyword.c_str(), static_cast<int>(keyword.size()), 0));
}

void DrawEntry(PickListState* p, const DRAWITEMSTRUCT* di) {
  p->itemRect = di->rcItem;
  const int i = static_cast<int>(di->itemID);
  // A list box can ask for drawing with item number -1 when it is empty. The range check catches
  // that as well as a row without an entry.
  if (p->entries == nullptr || i < 0 || i >= p->count) return;
  // The highlight disappears while the button is held and the pointer is outside the list, which
  // shows that releasing there chooses nothing.
  const bool selected = (di->itemState & ODS_SELECTED) != 0 && !(p->pressed && !p->insideWhilePressed);
  // A newly selected entry shows its caption text (not while the button is
  // held outside the list).
  if ((di->itemState & ODS_SELECTED) && i != p->current && (p->insideWhilePressed || !p->pressed)) {
    p->current = static_cast<int16_t>(i);
    Caption(p, i);
  }
  const PickEntry& e = (*p->entries)[static_cast<size_t>(i)];
  RECT r = di->rcItem;
  HDC dc = di->hDC;
  if (p->mode == 2 && e.Separator()) {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The separator is a line through the middle of its row, two pixels short of either edge. The
    // row is half as high as the others, see PickListMeasureItem.
    const int y = (r.top + r.bottom) / 2;
    const HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveTo(dc, r.left + 2, y);
    LineTo(dc, r.right - 2, y);
    SelectObject(dc, old);
    return;
  }
  const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255);
  const COLORREF fore = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  const HFONT font = TabFontGet();
  const HGDIOBJ old = SelectObject(dc, font != 0 ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, fore);
  const std::string shown = ToAnsi(e.text);
  TextOut(dc, r.left + 3, r.top + 1, shown.c_str(), static_cast<int>(shown.size()));
  SelectObject(dc, old);
}

void Choose(PickListState* p) { PickListChoose(p); }

// Before the base procedure is known or after the record has gone, messages fall back to the
// default procedure.
LRESULT CallBase(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return g_state != nullptr && g_state->base != nullptr ? CallWindowProc(g_state->base, w, m, wp, lp)
                                                        : DefWindowProc(w, m, wp, lp);
}

// The button that opened the current list, chosen by mode. Clicks on it are treated as closing the
// list, while the other button's clicks are not.
HWND ModeButton(const PickListState* p) {
  const HWND strip = PanelStripWindow();
  if (strip == 0) return 0;
  return GetDlgItem(strip, p->mode == 1 ? kPanelButtonNames : kPanelButtonFunctions);
}

// Watches the messages taken from the queue while a list is open. A mouse button event for another
// window closes the list even if that window does not take the focus.
LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
  PickListState* p = g_state;
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  if (code >= 0 && p != nullptr && p->list != 0 && m != nullptr && m->hwnd != p->list) {
    const bool mouse = (m->message >= 513 && m->message <= 521) || (m->message >= 161 && m->message <= 169);
    const bool press = m->message == 513 || m->message == 515 || m->message == 161 || m->message == 163;
    const HWND names = PanelStripWindow() != 0 ? GetDlgItem(PanelStripWindow(), kPanelButtonNames) : 0;
    const HWND functions = PanelStripWindow() != 0 ? GetDlgItem(PanelStripWindow(), kPanelButtonFunctions) : 0;
    const bool button = m->hwnd == names || m->hwnd == functions;
    // Over the two panel buttons only a press counts. A release there is let through without
    // closing, so a list opened from a button survives the end of the same click.
    if (mouse && (!button || press)) SendMessage(p->list, kMsgClose, m->hwnd, 0);
  }
  return CallNextHookEx(p != nullptr ? p->hook : 0, code, wp, lp);
}

}  // namespace

// ---------------------------------------------------------------- the window

LRESULT CALLBACK PickListWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  PickListState* p = g_state;
  if (p == nullptr) return DefWindowProc(w, m, wp, lp);
  switch (m) {
    case WM_CREATE:
      // Set here and not just on the return of CreateWindow, so that the hook and the focus
      // handler recognise the window from its creation on.
      p->list = w;
      p->hook = SetWindowsHookEx(WH_GETMESSAGE, Hook, 0, 0);
      break;
    case WM_DESTROY: {
      // The base procedure cleans up first, then the hook goes, and the focus is restored last.
      // FocusRestore may report an error, and by then the list must be out of the way.
      const LRESULT r = CallBase(w, m, wp, lp);
      if (p->hook != 0) UnhookWindowsHookEx(p->hook);
      p->hook = 0;
      if (p->list == w) p->list = 0;
      if (p->giveFocusBack) FocusRestore(p);
      return r;
    }
    case WM_SIZE: {
      const LRESULT r = CallBase(w, m, wp, lp);
      GetWindowRect(w, &p->listRect);
      return r;
    }
    case WM_KILLFOCUS: {
      CaptionTextPaint(nullptr);
      const HWND to = static_cast<HWND>(wp);
      // The focus has gone to the button that opened this list, so its click is about to ask for
      // the list again. The flag turns that request into a plain close.
      if (to != 0 && to == ModeButton(p)) {
        p->reopenSuppressed = 1;
      } else if (to != 0 && TopLevel(to) == Frame()) {
        // Another window of the frame took the focus and is remembered as the place to return to.
        p->focus = to;
      } else {
        // The focus went to another top-level window or to none. Restoring it would pull the user
        // back, so it is given up.
        p->giveFocusBack = 0;
      }
      const LRESULT r = CallBase(w, m, wp, lp);
      // When the focus is lost because the list is already being destroyed, p->list is 0 and a
      // second DestroyWindow is avoided.
      if (p->list == w) Close(p);
      return r;
    }
    case WM_DRAWITEM:
      DrawEntry(p, reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return 1;
    case WM_GETDLGCODE:
      return kGetDlgCode;
    case WM_KEYDOWN:
      if (wp == VK_F1) {
        Help(p);
        return 0;
      }
      // After a move of its own the key must not reach the base procedure, which would move the
      // selection once more.
      if (KeyMove(p, wp)) return 0;
      break;
    case WM_CHAR:
      if (wp == VK_RETURN || wp == ' ') {
        // Choosing comes before closing, since PickListChoose needs the open window to read the
        // selection. An error it leaves pending is reported by FocusRestore during the close.
        Choose(p);
        Close(p);
        return 0;
      }
      if (wp == VK_ESCAPE) {
        Close(p);
        return 0;
      }
      if (!(p->mode == 2 && wp == '-')) TypeAhead(p, static_cast<char>(wp));
      // No character goes on to the base procedure. Its own search would look at the row strings,
      // which are all empty here.
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Alt+F4 closes the list and stops here. Passed on, it would reach the default handling,
      // which turns it into a close command.
      if (wp == VK_F4) {
        Close(p);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (p->pressed) {
        // The coordinates are signed 16-bit values. With the mouse captured the pointer may be
        // left of or above the window, and 0xFFFB then has to be read as -5 and not as 65531.
        POINT pt{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lp))), static_cast<int16_t>(HIWORD(static_cast<DWORD>(lp)))};
        ClientToScreen(w, &pt);
        const uint8_t inside = pt.x >= p->listRect.left && pt.x < p->listRect.right && pt.y >= p->listRect.top &&
                                       pt.y < p->listRect.bottom - 1
                                   ? 1
                                   : 0;
        // The list is repainted only when the pointer crosses its edge, not on every move.
        // DrawEntry then removes the highlight or puts it back.
        if (inside != p->insideWhilePressed) {
          p->insideWhilePressed = inside;
          InvalidateRect(w, nullptr, FALSE);
        }
      }
      break;
    case WM_LBUTTONDOWN:
      p->pressed = 1;
      p->captured = 1;
      // pressed is already set when the base procedure selects the entry. The capture is taken
      // afterwards, so that the release reaches this window even outside the list.
      CallBase(w, m, wp, lp);
      SetCapture(w);
      return 0;
    case WM_LBUTTONUP: {
      CallBase(w, m, wp, lp);
      p->pressed = 0;
      // Cleared before choosing and closing, so that from here on a close message is obeyed again.
      p->captured = 0;
      ReleaseCapture();
      POINT pt{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lp))), static_cast<int16_t>(HIWORD(static_cast<DWORD>(lp)))};
      ClientToScreen(w, &pt);
      // A release outside the list closes it without a choice.
      if (pt.x >= p->listRect.left && pt.x < p->listRect.right && pt.y >= p->listRect.top && pt.y < p->listRect.bottom)
        Choose(p);
      Close(p);
      return 0;
    }
    default:
      if (m == kMsgClose) {
        if (!p->captured) {
          const HWND clicked = static_cast<HWND>(wp);
          if (clicked != 0 && clicked == ModeButton(p)) p->reopenSuppressed = 1;
          // Recorded before Close, because WM_DESTROY may run FocusRestore from within it and that
          // reads p->focus.
          p->focus = clicked;
          Close(p);
          PanelRepaintUnder(p);
        }
        return 0;
      }
      break;
  }
  return CallBase(w, m, wp, lp);
}

// ---------------------------------------------------------------- public

int PickListInit() {
  // A second call keeps the existing record and reports success.
  if (g_state != nullptr) return 0;
  void* block = DlgBlockAlloc(sizeof(PickListState));
  if (block == nullptr) return msg::kOutOfMemory;
  // The dialog heap returns raw memory, so the record is constructed in place. PickListEnd has to
  // call the destructor itself before it frees the block.
  g_state = new (block) PickListState{};
  return 0;
}

void PickListEnd() {
  PickListState* p = g_state;
  if (p == nullptr) return;
  // The order matters: no focus is handed back during teardown, the window goes before its class
  // because a class in use cannot be unregistered, and g_state stays set until then since the
  // window procedure needs it.
  p->giveFocusBack = 0;
  Close(p);
  if (p->registered) UnregisterClass(kClass, KernelProgramInstance());
  EntriesFree(p);
  if (g_pending != nullptr) {
    DlgBlockFree(g_pending->text);
    DlgBlockFree(g_pending);
    g_pending = nullptr;
  }
  g_state = nullptr;
  p->~PickListState();
  DlgBlockFree(p);
}

// Returns 1 if an open list was destroyed and 0 if there was none. As in Close, p->list is cleared
// before the window goes.
int PickListClose() {
  PickListState* p = g_state;
  if (p == nullptr || p->list == 0) return 0;
  const HWND w = p->list;
  p->list = 0;
  return DestroyWindow(w) ? 1 : 0;
}

void AtFunctionSelectorClose() {
  if (g_state != nullptr && g_state->mode == 2) PickListClose();
}

HWND PickListWindow() { return g_state != nullptr ? g_state->list : 0; }

int32_t RangeNameListOpen(HWND parent) {
  (void)parent;
  PickListState* p = g_state;
  if (p == nullptr) {
    SetError(kNoRecord);
    return kNoRecord;
  }
  if (MainIndex() == kMainTranscript) {
    ErrorBeep();
    FocusRestore(p);
    return 0;
  }
  if (!Register(p)) {
    Fail(static_cast<int16_t>(kMsgPanelWindow));
    return kFailed;
  }
  // Consumed by one call: the click that closed the list ends here, and the next click opens it
  // again.
  if (p->reopenSuppressed) {
    p->reopenSuppressed = 0;
    FocusRestore(p);
    return 0;
  }
  Reset(p);
  p->mode = 1;
  TargetChoose(p, true);
  // Reset has only zeroed the count, so the vector of the previous list is still allocated and
  // must go before p->entries is replaced.
  EntriesFree(p);
  auto* entries = new (std::nothrow) std::vector<PickEntry>();
  if (entries == nullptr) {
    Fail(static_cast<int16_t>(msg::kOutOfMemory));
    return msg::kOutOfMemory;
  }
  // NameAdd receives nothing but the item, so the vector is handed to it through this pointer for
  // the duration of the enumeration.
  g_building = entries;
  if (g_rangeNameDict != nullptr) NameEnumerate(g_rangeNameDict, NamesFile(), NameAdd);
  g_building = nullptr;
  // Sorted without regard to case. Names that differ only in case keep the order in which they
  // were enumerated.
  std::stable_sort(entries->begin(), entries->end(), [](const PickEntry& a, const PickEntry& b) {
    return ::strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
  });
  p->entries = entries;
  p->count = static_cast<uint16_t>(entries->size());
  if (p->count == 0) {
    // At ready an empty list only beeps. With an entry or a dialog open the message is held back
    // and appears from FocusRestore, after the focus has returned to the target.
    if (ContextDialogActive() && p->target == nullptr) {
      ErrorBeep();
    } else {
      p->errorPending = 1;
      p->pendingError = kMsgNoNames;
    }
    EntriesFree(p);
    FocusRestore(p);
    return 0;
  }
  p->entryHeight = EntryHeight();
  const PanelGeometry& q = PanelGeometryGet();
  const POINT o = Origin();
  const int left = o.x + 1;
  // The list reaches 60 pixels past the button's right edge, which itself counts as at least 40: a
  // button at 50 with size 24 gives 134, one at 4 gives 100.
  const int width = std::max(q.buttonX[0] + q.buttonSize + 2 - 2, 40) + 60;
  const int top = o.y + q.buttonY[0] + q.buttonSize + 2 + 1;
  // Ten entries of height 20 need 202 pixels, the 2 being for the border. If that exceeds the
  // space down to the frame's edge, the list is cut to fit and scrolls.
  int height = p->count * p->entryHeight + 2;
  const int space = SpaceBelow(top);
  p->scrolled = height > space ? 1 : 0;
  height = std::min(height, space);
  if (height <= 0) {
    ErrorBeep();
    EntriesFree(p);
    FocusRestore(p);
    return 0;
  }
  ListCreate(p, left, top, width, height, LBS_OWNERDRAWFIXED, kPickListNamesId);
  if (p->list == 0) {
    SetErrorMessage(kMsgPanelWindow, nullptr);
    ReportError();
    return kFailed;
  }
  // The rows are empty strings that give the list box its count. Row i is drawn from entry i of
  // p->entries, so both must have the same length and order.
  for (int i = 0; i < p->count; ++i) SendMessage(p->list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(""));
  // The name of the selection (or of the cell pointer's cell) is selected.
  RangeDesc range{};
  // Without a selected range the cell pointer's cell is looked up as a range of one cell.
  if (!SelectionFirstRange(&range)) {
    const CellAddr a = CellPointerAddress();
    range.start = range.end = a;
  }
  if (const NameItemData* item = RangeNameForRange(-1, range.start, range.end)) {
    const char* name = NameItemText(item);
    // If no entry matches, nothing is selected, and Enter then closes the list without an effect.
    // Of several entries that differ only in case the last one ends up selected.
    for (int i = 0; name != nullptr && i < p->count; ++i)
      if (::strcasecmp((*p->entries)[static_cast<size_t>(i)].text.c_str(), name) == 0) Select(p, i);
  }
  ListShow(p);
  return 0;
}

int32_t AtFunctionListOpen(HWND parent, int show) {
  (void)parent;
  PickListState* p = g_state;
  if (p == nullptr) {
    SetError(kNoRecord);
    return kNoRecord;
  }
  // Done before the checks, because each of them leaves through FocusRestore, which reads the
  // target, the mode and the pending error set for this opening.
  Reset(p);
  p->mode = 2;
  TargetChoose(p, false);
  const int index = MainIndex();
  // @functions can be entered only in the worksheet and data query contexts. Elsewhere the call
  // beeps and gives the focus back.
  if ((index != kMainWorksheet && index != kMainDataQuery) || CommandDialogRunning()) {
    ErrorBeep();
    FocusRestore(p);
    return 0;
  }
  // Choosing at ready would begin an entry in the cell at the pointer, so a protected cell is
  // refused before the list appears. An entry that is already open is not checked again.
  if (!Editing() && CellCheckProtected(CellPointerAddress()) != 0) {
    p->errorPending = 1;
    p->pendingError = kMsgProtected;
    FocusRestore(p);
    return 0;
  }
  if (!Register(p)) {
    Fail(-1);
    return -1;
  }
  if (p->reopenSuppressed) {
    p->reopenSuppressed = 0;
    FocusRestore(p);
    return 0;
  }
  EntriesFree(p);
  if (const int rc = AtFunctionListBuild(p); rc != 0) {
    Fail(static_cast<int16_t>(rc));
    return rc;
  }
  p->shown = static_cast<uint8_t>(show != 0 ? 1 : 0);
  // With show 0 the entries are only loaded for the AtFuncCustom functions. No window is created
  // and the focus is left where it is.
  if (!show) {
    p->giveFocusBack = 0;
    return 0;
  }
  p->entryHeight = EntryHeight();
  // As wide as the widest entry.
  int width = 0;
  HDC dc = GetDC(0);
  const HFONT font = TabFontGet();
  const HGDIOBJ old = dc != 0 ? SelectObject(dc, font != 0 ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT)) : 0;
  int separators = 0;
  for (const PickEntry& e : *p->entries) {
    if (e.Separator()) ++separators;
    const std::string shown = ToAnsi(e.text);
    if (dc != 0) width = std::max<int>(width, LOWORD(GetTextExtent(dc, shown.c_str(), static_cast<int>(shown.size()))));
  }
  if (dc != 0) {
    SelectObject(dc, old);
    ReleaseDC(0, dc);
  }
  // Room beside the text, which DrawEntry starts 3 pixels from the left: a widest entry of 90
  // pixels gives a list of 101.
  width += 3 + 6 + 2;
  const PanelGeometry& q = PanelGeometryGet();
  const POINT o = Origin();
  RECT client{};
  GetClientRect(Frame(), &client);
  int left = o.x + q.buttonX[1];
  // A list that would reach the frame's right edge is aligned with the button's right side
  // instead, though not further left than the strip. With a client width of 640, a button at 600
  // of size 24 and a list width of 101, left becomes 624 - 101 = 523.
  if (left + width >= client.right) {
    const int right = o.x + q.buttonX[1] + q.buttonSize + 2 - 2;
    left = std::max<int>(right - width, o.x + 1);
  }
  const int top = o.y + q.buttonY[1] + q.buttonSize + 2 + 1;
  const int half = p->entryHeight / 2;
  int height = p->entryHeight * p->count - half * separators;
  // A separator's row is the entry height halved and rounded down, so an odd height loses one more
  // pixel for each. Ten entries of 21 with two separators: 210 - 20 - 2 = 188, the same as 8 x 21
  // + 2 x 10.
  if (p->entryHeight & 1) height -= separators;
  height += 2;
  const int space = SpaceBelow(top);
  p->scrolled = height > space ? 1 : 0;
  if (height > space) {
    height = space;
    // A cut list needs a scroll bar, and the extra width keeps it from covering the text.
    width += GetSystemMetrics(SM_CXHTHUMB);
  }
  if (height <= 0) {
    ErrorBeep();
    FocusRestore(p);
    return 0;
  }
  // Variable row heights are needed for the half-height separators, whereas the name list uses
  // fixed ones.
  ListCreate(p, left, top, width, height, LBS_OWNERDRAWVARIABLE, kPickListFunctionsId);
  if (p->list == 0) {
    Fail(static_cast<int16_t>(kMsgPanelWindow));
    return kFailed;
  }
  for (int i = 0; i < p->count; ++i) SendMessage(p->list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(""));
  SendMessage(p->list, LB_SETCURSEL, 0, 0);
  ListShow(p);
  return 0;
}

int32_t AtFunctionListOpenBare(HWND parent) {
  const int32_t rc = AtFunctionListOpen(parent, 1);
  // Cleared after the opening because Reset has just set it to 1. It stays 0 until the next Reset,
  // so the choice made from this list is inserted without "@".
  if (g_state != nullptr && g_state->list != 0) g_state->atPrefix = 0;
  return rc;
}

int PickListMeasureItem(MEASUREITEMSTRUCT* mi) {
  PickListState* p = g_state;
  if (p == nullptr || mi == nullptr) return 0;
  // The list box asks for heights while it is being created or filled, which is why the open
  // functions set entryHeight before ListCreate.
  mi->itemHeight = static_cast<UINT>(p->entryHeight > 0 ? p->entryHeight : EntryHeight());
  const int i = static_cast<int>(mi->itemID);
  if (p->mode == 2 && IsSeparator(p, i)) mi->itemHeight >>= 1;
  return 1;
}

namespace {

void FocusRestore(PickListState* p) {
  // There are three cases: at ready the focus returns to the remembered or current window, with a
  // target it goes to the target's window, and otherwise an @function list only repaints the
  // strip.
  if (ContextDialogActive() && p->target == nullptr) {
    HWND to = p->focus;
    if (to == 0 || !IsWindow(to)) {
      const ZCO_TOOLINST* current = ContextCurrent();
      to = current != nullptr ? current->window : 0;
    }
    if (to != 0 && IsWindow(to)) SetFocus(to);
  } else if (p->target != nullptr) {
    const HWND to = TargetWindow(p);
    if (to != 0 && IsWindow(to)) SetFocus(to);
    // Sent only if the list closed without a name having been put into the open entry, since
    // PickListChoose clears nameStaysSelected when it inserts one.
    if (p->mode == 1 && Editing() && p->nameStaysSelected) DlgSend(p->target, 0, kDlgInsertText, 0, 1, 0);
  } else if (p->mode == 2) {
    PanelRepaintUnder(p);
  }
  // Reported last, after the focus has been moved. The flag is then cleared so that the error
  // appears once.
  if (p->errorPending) {
    SetErrorMessage(p->pendingError, nullptr);
    ReportError();
    p->errorPending = 0;
  }
}

}  // namespace

void PickListFocusRestore(PickListState* p) {
  if (p != nullptr) FocusRestore(p);
}

PickListState* PickListRecord() { return g_state; }

int AtFunctionInsert(const char* name, const uint16_t* data) {
  PickListState* p = g_state;
  if (p == nullptr || name == nullptr) return kNoRecord;
  const uint16_t m = data != nullptr ? data[1] : 0;
  std::string templ = Message(m);
  if (templ.size() > static_cast<size_t>(kTemplateMax)) templ.resize(kTemplateMax);
  std::string windows = (p->atPrefix ? std::string("@") : std::string()) + ToAnsi(name) + templ;
  const std::string text = ToProgram(windows.c_str());
  // The first argument: from the template's second character to the first
  // ';' or ')'.
  uint16_t j = 0;
  // For "(list)" the count starts after the parenthesis and stops at ")", giving j = 4. For
  // "(x;y)" it stops at ";" and gives 1, and for "()" it is 0, so nothing is selected.
  for (size_t i = 1; i < templ.size() && templ[i] != ';' && templ[i] != ')'; ++i) ++j;
  // The way back from the end of the inserted text to the first argument. "(list)" has 6
  // characters, so the selection starts 5 back and covers the 4 of "list".
  const uint16_t distance = static_cast<uint16_t>(templ.empty() ? 0 : templ.size() - 1);
  DlgControl* target = p->target;
  if (ContextDialogActive() && target == nullptr) {
    // At ready the @function begins an entry.
    const std::string shown = ToAnsi(text);
    const int32_t rc = EditLineBeginText(kEditBeginText | kBeginEdit, shown.c_str());
    if (rc < 0) return rc;
    // Beginning the entry may have changed the current element, so the target is looked up again
    // before anything more is sent to it.
    const WindowContext* c = ContextCurrentInEffect();
    target = c != nullptr ? c->currentElement : EditLineControl();
    p->target = target;
    if (p->atPrefix && target != nullptr) DlgSend(target, 0, kDlgShowAgain, 0, 0, 0);
  } else {
    if (CommandDialogRunning() && target == nullptr) {
      // A command dialog runs: the text waits for the edit line.
      if (g_pending != nullptr) {
        DlgBlockFree(g_pending->text);
        DlgBlockFree(g_pending);
        g_pending = nullptr;
      }
      auto* pending = static_cast<PendingAtInsert*>(DlgBlockAlloc(sizeof(PendingAtInsert)));
      char* copy = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(text.size() + 1)));
      if (pending == nullptr || copy == nullptr) {
        if (pending != nullptr) DlgBlockFree(pending);
        if (copy != nullptr) DlgBlockFree(copy);
        return msg::kOutOfMemory;
      }
      std::memcpy(copy, text.c_str(), text.size() + 1);
      *pending = PendingAtInsert{copy, distance, j};
      g_pending = pending;
      return 0;
    }
    if (target != nullptr) {
      const std::string shown = ToAnsi(text);
      DlgSend(target, 0, kDlgInsertText, 0, 0, reinterpret_cast<LPARAM>(shown.c_str()));
      if (p->atPrefix) DlgSend(target, 0, kDlgShowAgain, 0, 0, 0);
    }
  }
  // Both numbers count from the end of the text just inserted, so the selection has to follow the
  // insertion directly.
  if (j > 0) {
    DlgControl* to = target;
    if (to == nullptr) {
      const WindowContext* c = ContextCurrentInEffect();
      to = c != nullptr ? c->currentElement : nullptr;
    }
    if (to != nullptr) DlgSend(to, 0, kDlgSelectBack, 0, distance, j);
  }
  return 0;
}

void AtFunctionInsertPending() {
  PendingAtInsert* pending = g_pending;
  if (pending == nullptr) return;
  g_pending = nullptr;
  const std::string shown = ToAnsi(pending->text);
  EditLineBeginText(kEditBeginText | kBeginEdit, shown.c_str());
  if (pending->length > 0 && EditLineControl() != nullptr)
    DlgSend(EditLineControl(), 0, kDlgSelectBack, 0, pending->distance, pending->length);
  DlgBlockFree(pending->text);
  DlgBlockFree(pending);
}

int PickListChoose(PickListState* p) {
  if (p == nullptr || p->list == 0 || p->entries == nullptr) return 0;
  const int i = static_cast<int>(SendMessage(p->list, LB_GETCURSEL, 0, 0));
  if (i < 0 || i >= p->count) return 0;
  // A copy, so the name and its data words do not depend on p->entries outliving the calls below.
  const PickEntry e = (*p->entries)[static_cast<size_t>(i)];
  if (p->mode == 1) {
    if (ContextDialogActive() && p->target == nullptr) {
      // At ready the name is gone to, and the Transcript gets the macro
      // command that does the same.
      const std::string keyword = Message(kKeywordGoto);
      const std::string macro = "{" + keyword + " " + e.text + "}";
      TranscriptRecordText(macro.c_str(), 1, 1);
      const NameItemData* item = NameItemOf(e.text);
      if (item == nullptr || item->record == nullptr) return 0;
      const RangeDesc range{kRangeDescType, 0, item->record->start, item->record->end};
      const int rc = GoToRange(&range, 0);
      // The list is still open at this point, so the error is left for FocusRestore, which runs
      // when the caller closes it.
      if (rc != 0) {
        p->errorPending = 1;
        p->pendingError = static_cast<uint16_t>(rc);
      }
      UpdateTaskRequest();
      return 0;
    }
    if (p->target != nullptr) {
      const std::string shown = ToAnsi(e.text);
      DlgSend(p->target, 0, kDlgInsertText, 0, 0, reinterpret_cast<LPARAM>(shown.c_str()));
      // Tells FocusRestore that a name was inserted, so that it does not send its own insert
      // message to the entry afterwards.
      if (Editing()) p->nameStaysSelected = 0;
      else DlgSend(p->target, 0, kDlgSelectBack, 0, static_cast<uint16_t>(shown.size()), static_cast<LPARAM>(shown.size()));
      DlgSend(p->target, 0, kDlgShowAgain, 0, 0, 0);
    }
    return 0;
  }
  if (i == 0) {
    // The full dialog takes the focus itself, and closing this list must not take it back.
    p->giveFocusBack = 0;
    return CurrentContextCommand(static_cast<int16_t>(kCommandFullList));
  }
  if (e.Separator()) return 0;
  return AtFunctionInsert(e.text.c_str(), e.data);
}

// For a list box that holds real strings, unlike the drop-down's. Each row's item data packs the
// two words of a PickEntry, with the description number low and the template number high. A
// nonzero flag inserts the bare name into the edit line.
int AtFunctionChooseFromList(HWND list, int flag) {
  PickListState* p = g_state;
  if (p == nullptr || list == 0) return kNoRecord;
  const int i = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
  // No selection is passed on to the caller as the list box's negative error value.
  if (i < 0) return i;
  char text[256] = {};
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  const DWORD data = static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  const uint16_t words[2] = {LOWORD(data), HIWORD(data)};
  if (flag) {
    p->atPrefix = 0;
    p->target = EditLineControl();
  }
  return AtFunctionInsert(ToProgram(text).c_str(), words);
}

int AtFuncListSave(HWND list) {
  if (list == 0) return 0;
  // The keys below are numbered from 0 and EntryRead reads on until one is missing, so no key of a
  // longer earlier list may remain behind the new ones.
  IniPutString(kSection, nullptr, nullptr);
  const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  int k = 0;
  bool lastSeparator = false;
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    const bool separator = text[0] == '-';
    // A run of separators is saved as one. k advances only for entries that are written, so the
    // numbering has no gap that would end the list early when it is read.
    if (separator && lastSeparator) continue;
    lastSeparator = separator;
    const DWORD data = static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    // With the name cut to 80 characters, the two numbers and their commas add at most 16 more,
    // which fits the 160 bytes of value.
    const std::string name = ToAnsi(text).substr(0, 80);
    char key[32], value[160];
    std::snprintf(key, sizeof key, "%s%d", kKeyStem, k++);
    std::snprintf(value, sizeof value, "%s, %d, %d", name.c_str(), static_cast<int16_t>(LOWORD(data)),
                  static_cast<int16_t>(HIWORD(data)));
    IniPutString(kSection, key, value);
  }
  return 0;
}

int AtFuncCustomCount() {
  const PickListState* p = g_state;
  // The full dialog's entry and the separator below it are not counted. Without a record or a
  // built list the result is 0.
  return p != nullptr && p->count > 2 ? p->count - 2 : 0;
}

int AtFuncCustomText(char* buffer, int i) {
  const PickListState* p = g_state;
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  // i counts from the first entry after the two fixed ones: with a count of 5, the values 0 to 2
  // are valid. Any other index leaves an empty string and returns 0.
  if (p == nullptr || p->entries == nullptr || i < 0 || i + 2 >= p->count) return 0;
  const std::string& t = (*p->entries)[static_cast<size_t>(i + 2)].text;
  // No size is passed in, so the caller's buffer must have room for the whole text and its
  // terminator.
  std::memcpy(buffer, t.c_str(), t.size() + 1);
  return static_cast<int>(t.size());
}

const uint16_t* AtFuncCustomData(int i, int* size) {
  const PickListState* p = g_state;
  // The size in bytes of the two 16-bit words. It is set even when the index is out of range and
  // null is returned.
  if (size != nullptr) *size = 4;
  if (p == nullptr || p->entries == nullptr || i < 0 || i + 2 >= p->count) return nullptr;
  // Points into the record's own entries. The pointer is valid until EntriesFree runs, which
  // happens when either list is next rebuilt or in PickListEnd.
  return (*p->entries)[static_cast<size_t>(i + 2)].data;
}

int AtFunctionListNoPrefix() { return g_state != nullptr && !g_state->atPrefix ? 1 : 0; }
