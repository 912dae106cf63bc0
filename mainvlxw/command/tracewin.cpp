// The macro trace window: while a macro runs in trace mode a small popup at
// the bottom right of the frame shows where the reader is, the location in
// one field and the macro text in the other with the element being read
// selected. It never takes the activation from the worksheet.
#include "tracewin.h"

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/resource.h>

#include <cstring>

#include "command.h"
#include "dlgmgr.h"
#include "error.h"
#include "mbcs.h"
#include "msgnum.h"
#include "shell.h"
#include "startup_internal.h"
#include "view.h"
#include "wincontext.h"

namespace {

// TraceShow splits the reader's location text into a file name for the title and a cell location,
// then sends the location, the macro line and the selection to the window as private messages.
// MacroTraceWndProc passes them on to two edit fields it made in WM_CREATE. The window handle in
// g_frameHandles.trace and the block in g_fields are set in WM_CREATE and cleared in WM_DESTROY,
// so TraceShow does nothing unless TraceWindowCreate has succeeded first. TraceElementBytes works
// on the unconverted line and finds how much of it to select.
constexpr char kTraceClass[] = "VLXWMacroTraceClass";
// The program's strings: the title, the two fields' first texts and the
// location shown when none is given.
constexpr UINT kStrTitle = 1, kStrLocationFirst = 2, kStrLineFirst = 3, kStrNoLocation = 4;
constexpr int kIdLocation = 1, kIdLine = 2;
constexpr int kTitleMax = 47, kLocationMax = 12, kLocationCompare = 20, kLineMax = 513;
constexpr char kTitleSeparator[] = " - ";

// The window's data block: the two fields.
struct TraceFields {
  HWND location, line;
};
TraceFields* g_fields = nullptr;
// True from a press on the caption until DragEnd; meanwhile WM_SETFOCUS lets the popup keep the
// focus.
bool g_captionDrag = false;

HINSTANCE Instance() { return g_startup.instance ? g_startup.instance : KernelProgramInstance(); }

int StringLoad(UINT id, char* buffer, int size) {
  // The buffer is ended first, so a caller that ignores the result still gets an empty string when
  // there is no resource module.
  buffer[0] = 0;
  const HINSTANCE module = ResourceModule();
  return module ? LoadString(module, id, buffer, size) : 0;
}

// The field's text is set only when it changed: an edit control repaints
// (and flickers) on every set, and the reader asks once a key.
void FieldTextSet(HWND field, const char* text, int compare) {
  if (field == 0) return;
  char now[kLineMax + 1];
  GetWindowText(field, now, sizeof now);
  if (std::strncmp(now, text, static_cast<size_t>(compare)) != 0) SetWindowText(field, text);
}

// The drag had to activate the popup, so the focus goes back to the active document window here,
// if there is one.
void DragEnd() {
  g_captionDrag = false;
  if (g_frameHandles.mdiClient == 0) return;
  const HWND child = static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0));
  if (child) SetFocus(child);
}

struct CharCell {
  int w, h;
};

CharCell FrameCharCell() {
  // These sizes stand when the frame has no device context or its metrics are not positive.
  CharCell c{8, 16};
  const HDC dc = GetDC(g_frameHandles.frame);
  if (dc == 0) return c;
  TEXTMETRIC tm{};
  if (GetTextMetrics(dc, &tm)) {
    if (tm.tmAveCharWidth > 0) c.w = tm.tmAveCharWidth;
    if (tm.tmHeight > 0) c.h = tm.tmHeight;
  }
  ReleaseDC(g_frameHandles.frame, dc);
  return c;
}

LRESULT OnCreate(HWND hwnd) {
  // The handle is stored here, before CreateWindow returns; TraceWindowCreate does not store it
  // itself.
  g_frameHandles.trace = hwnd;
  g_fields = static_cast<TraceFields*>(DlgBlockAlloc(sizeof(TraceFields)));
  if (g_fields == nullptr) return -1;
  *g_fields = TraceFields{};
  const CharCell c = FrameCharCell();
  // With an 8 by 16 cell, x is 4, y is 24 / 6 = 4 and the height is 24. The location field then
  // spans 4 to 100 and the line field 100 to 380. TraceWindowCreate repeats these sums for the
  // outer size, so both must change together.
  const int x = c.w / 2, y = (3 * c.h / 2) / 6, height = 3 * c.h / 2;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_DISABLED | ES_AUTOHSCROLL;
  g_fields->location = CreateWindow("edit", nullptr, style, x, y, 12 * c.w, height, hwnd,
                                    static_cast<HMENU>(kIdLocation), Instance(), nullptr);
  // The field is disabled and never holds the focus; without ES_NOHIDESEL its selection would not
  // show.
  g_fields->line = CreateWindow("edit", nullptr, style | ES_NOHIDESEL, x + 12 * c.w, y, 35 * c.w, height, hwnd,
                                static_cast<HMENU>(kIdLine), Instance(), nullptr);
  char text[kLineMax + 1];
  if (g_fields->location == 0 || g_fields->line == 0 || StringLoad(kStrTitle, text, kTitleMax + 1) <= 0) {
    if (g_fields->location) DestroyWindow(g_fields->location);
    if (g_fields->line) DestroyWindow(g_fields->line);
    DlgBlockFree(g_fields);
    g_fields = nullptr;
    // Answering -1 makes CreateWindow fail, and TraceWindowCreate then reports the error. The
    // block is freed and g_fields nulled before this, so WM_DESTROY cannot free it twice.
    return -1;
  }
  SetWindowText(hwnd, text);
  StringLoad(kStrLocationFirst, text, sizeof text);
  SetWindowText(g_fields->location, text);
  StringLoad(kStrLineFirst, text, sizeof text);
  SetWindowText(g_fields->line, text);
  return 0;
}

// The display position of a byte offset: characters of the multi-byte set
// count once.
int CharsBefore(const char* s, int bytes) {
  int chars = 0;
  for (int i = 0; i < bytes && s[i] != 0;) {
    const int n = CharByteLen(static_cast<uint8_t>(s[i]));
    // A length of zero still moves on one byte, so the loop ends. A two-byte character followed by
    // one letter, 3 bytes in all, counts as 2.
    i += n > 0 ? n : 1;
    ++chars;
  }
  return chars;
}

}  // namespace

LRESULT MacroTraceWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_DESTROY:
      if (g_fields) DlgBlockFree(g_fields);
      g_fields = nullptr;
      if (g_frameHandles.trace == hwnd) g_frameHandles.trace = 0;
      g_captionDrag = false;
      return 0;
    case WM_SETFOCUS:
      // The trace only watches: the keys stay with the window that had them.
      if (!g_captionDrag && wp != 0) SetFocus(static_cast<HWND>(wp));
      return 0;
    case WM_MOUSEACTIVATE:
      // The low word is the hit-test code and the high word the mouse message. Only a left press
      // on the caption may activate the popup, so that it can be dragged.
      if (LOWORD(LPARAM32(lp)) == HTCAPTION && HIWORD(LPARAM32(lp)) == WM_LBUTTONDOWN) {
        g_captionDrag = true;
        return MA_ACTIVATE;
      }
      return MA_NOACTIVATE;
    case WM_NCMOUSEMOVE:
      // The system's move loop takes the button release itself, so the end of a drag is noticed at
      // the next caption mouse move with the button up.
      if (g_captionDrag && !(GetKeyState(VK_LBUTTON) & 0x8000)) DragEnd();
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_NCLBUTTONDBLCLK:
      DragEnd();
      return 0;
    case kTraceSetLocation:
      if (g_fields) FieldTextSet(g_fields->location, reinterpret_cast<const char*>(lp), kLocationCompare);
      return 0;
    case kTraceSetLine:
      if (g_fields) FieldTextSet(g_fields->line, reinterpret_cast<const char*>(lp), kLineMax);
      return 0;
    case kTraceSelect:
      if (g_fields) SendMessage(g_fields->line, EM_SETSEL, 0, lp);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

HWND TraceWindowGet() { return g_frameHandles.trace; }

HWND TraceWindowCreate() {
  if (g_frameHandles.trace) return g_frameHandles.trace;
  char title[kTitleMax + 1];
  HWND made = 0;
  if (g_frameHandles.frame != 0 && StringLoad(kStrTitle, title, sizeof title) > 0) {
    const CharCell c = FrameCharCell();
    const int border = GetSystemMetrics(SM_CXBORDER);
    // With the 8 by 16 cell this is 384 plus two borders: 96 and 280 for the fields and a margin
    // of 4 on each side.
    const int width = 2 * (border + c.w / 2) + 12 * c.w + 35 * c.w;
    const int height = 2 * ((3 * c.h / 2) / 6) + GetSystemMetrics(SM_CYCAPTION) + 3 * c.h / 2;
    RECT client{};
    GetClientRect(g_frameHandles.frame, &client);
    POINT corner{client.right, client.bottom};
    ClientToScreen(g_frameHandles.frame, &corner);
    int x = corner.x - width, y = corner.y - height;
    // A popup larger than the space up to the frame's corner keeps its top left on the screen.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    made = CreateWindow(kTraceClass, title, WS_POPUP | WS_CAPTION | WS_BORDER, x, y, width, height,
                        g_frameHandles.frame, 0, Instance(), nullptr);
  }
  if (made == 0) {
    SetErrorMessage(msg::kPlainNotice, nullptr);
    ReportError();
    return 0;
  }
  ShowWindow(made, SW_SHOWNOACTIVATE);
  return made;
}

void TraceWindowDestroy() {
  if (g_frameHandles.trace) DestroyWindow(g_frameHandles.trace);
}

// The trace mode's window is this one.
void MacroModeWindowOpen() { TraceWindowCreate(); }
void MacroModeWindowClose() { TraceWindowDestroy(); }

bool TraceClassesUnregister() {
  // A window class cannot be unregistered while a window of it exists, so the popup goes first.
  TraceWindowDestroy();
  return SheetClassesUnregister();
}

// Returns the length in bytes of the element at position, or 0 for a null line or a position
// outside it. In {GOTO}A1~ position 0 gives 6 and position 6 gives 1.
int TraceElementBytes(const char* line, int position) {
  if (line == nullptr || position < 0) return 0;
  const int length = static_cast<int>(std::strlen(line));
  if (position >= length) return 0;
  const char* at = line + position;
  if (*at != '{') {
    const int n = CharByteLen(static_cast<uint8_t>(*at));
    return n > 0 ? n : 1;
  }
  // An escaped brace ({{} or {}}) is one element.
  if ((at[1] == '{' || at[1] == '}') && at[2] == '}') return 3;
  // The opening brace itself raises the depth to 1, so nested braces must close before the element
  // ends. Braces in quotes do not count: {LET A,"}"} is one element of 11 bytes.
  int depth = 0;
  bool quoted = false;
  for (int i = 0; position + i < length;) {
    const char ch = at[i];
    if (quoted) {
      // A doubled quote stays inside the string.
      if (ch == '"') {
        if (at[i + 1] == '"') {
          i += 2;
          continue;
        }
        quoted = false;
      }
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == '{') {
      ++depth;
    } else if (ch == '}') {
      if (--depth == 0) return i + 1;
    }
    // Stepping by whole characters keeps a second byte that equals a brace from being taken for
    // one.
    const int n = CharByteLen(static_cast<uint8_t>(ch));
    i += n > 0 ? n : 1;
  }
  return length - position;   // no closing brace: the rest of the line
}

void TraceShow(const char* text, uint16_t position, const char* line) {
  const HWND w = g_frameHandles.trace;
  if (w == 0) return;
  if (text == nullptr) text = "";
  char title[kTitleMax + 1 + sizeof kTitleSeparator + kLineMax];
  StringLoad(kStrTitle, title, kTitleMax + 1);
  const char* rest = text;
  if (text[0] == '<' && text[1] == '<') {
    if (const char* close = std::strstr(text + 2, ">>")) {
      const char* name = text + 2;
      // The name starts after the last drive or folder separator: <<C:\MAC\BOOK.WK4>>A:B5 puts
      // BOOK.WK4 in the title and leaves A:B5 as the location.
      for (const char* p = name; p < close; ++p)
        if (*p == ':' || *p == '/' || *p == '\\') name = p + 1;
      const size_t used = std::strlen(title);
      const size_t room = sizeof title - used - 1;
      const size_t nameLength = static_cast<size_t>(close - name);
      // The 4 is for the two pairs of angle brackets. A name that does not fit is left out whole,
      // while the location after it is still used.
      if (nameLength + 4 + std::strlen(kTitleSeparator) <= room) {
        std::strcat(title, kTitleSeparator);
        std::strcat(title, "<<");
        std::strncat(title, name, nameLength);
        std::strcat(title, ">>");
      }
      rest = close + 2;
    }
  }
  char now[sizeof title];
  GetWindowText(w, now, sizeof now);
  if (std::strcmp(now, title) != 0) SetWindowText(w, title);

  char location[kLineMax + 1];
  const size_t restLength = std::strlen(rest);
  // An empty location, or one longer than 12 bytes, is replaced by the stock text.
  if (restLength >= 1 && restLength <= static_cast<size_t>(kLocationMax)) std::strcpy(location, rest);
  else StringLoad(kStrNoLocation, location, sizeof location);
  SendMessage(w, kTraceSetLocation, 0, reinterpret_cast<LPARAM>(location));

  char shown[kLineMax + 1];
  TextMbcsToAnsi(line ? line : "", shown, sizeof shown);
  // The text goes in before the selection, because setting an edit control's text resets its
  // selection.
  SendMessage(w, kTraceSetLine, 0, reinterpret_cast<LPARAM>(shown));
  const int bytes = TraceElementBytes(line, position);
  if (bytes > 0) {
    // Bytes become characters here: with one two-byte character before {R}, position 2 gives start
    // 1 and end 4.
    const int start = CharsBefore(line, position);
    const int end = start + CharsBefore(line + position, bytes);
    SendMessage(w, kTraceSelect, 0, MAKELONG(start, end));
  }
}
