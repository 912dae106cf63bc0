// The Transcript's text: it lives in the control object; the window shows
// it and follows each change unless it is minimized or a recording group is
// open, in which case it gets the whole text once it can show it again.
#include <win/dialogs.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <utility>

#include "recorder.h"
#include "recorder_internal.h"

namespace {

// True while the record's text has changes the window was not given. Partial edits stop then,
// because their offsets would no longer match the window's text; only a full
// TranscriptWindowRefresh clears it.
bool g_windowStale = false;

bool WindowFollows(const TranscriptRecord* r) {
  HWND edit = TranscriptEditWindow();
  if (edit == 0) return false;
  HWND frame = TranscriptFrameWindow();
  if (frame != 0 && IsIconic(frame)) return false;
  return r->groupStart < 0;
}

// The offsets refer to the text before the change, so the window must still hold exactly that
// text; the caller checks the stale flag first.
void WindowReplace(int from, int to, const char* text) {
  HWND edit = TranscriptEditWindow();
  SendMessage(edit, WM_SETREDRAW, FALSE, 0);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(from, to));
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
  SendMessage(edit, WM_SETREDRAW, TRUE, 0);
}

}  // namespace

bool TranscriptWindowStale() { return g_windowStale; }

// Clamps the range, then refuses a result over the limit with nothing changed. Of the record's
// positions it moves only the selection; itemStart, end and groupStart are left to the caller, as
// in ReplaceSelection.
bool TranscriptTextReplace(TranscriptRecord* r, int from, int to, const char* text, int n) {
  if (r == nullptr) return false;
  if (from < 0) from = 0;
  if (to > r->length) to = r->length;
  if (from > to) from = to;
  const int length = r->length - (to - from) + n;
  if (length > kTranscriptLimit) return false;
  // The tail moves before the new text is copied in, or a longer text would overwrite it; its old
  // and new places can overlap, hence memmove.
  std::memmove(r->text + from + n, r->text + to, static_cast<size_t>(r->length - to));
  if (n > 0) std::memcpy(r->text + from, text, static_cast<size_t>(n));
  r->length = static_cast<uint16_t>(length);
  r->text[length] = 0;
  // With from 2, to 5 and n 1, position 2 stays, 4 goes to 3 (just after the new text) and 7 goes
  // to 5.
  auto moved = [&](uint16_t p) -> uint16_t {
    if (p <= from) return p;
    if (p < to) return static_cast<uint16_t>(from + n);
    return static_cast<uint16_t>(p - (to - from) + n);
  };
  r->selStart = moved(r->selStart);
  r->selEnd = moved(r->selEnd);
  if (WindowFollows(r) && !g_windowStale) {
    // EM_REPLACESEL reads up to a NUL, while the caller's text is given by its length.
    std::string copy(text, static_cast<size_t>(n));
    WindowReplace(from, to, copy.c_str());
  } else {
    g_windowStale = true;
  }
  return true;
}

void TranscriptWrite(const char* text, int start, int flag, int erase) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (r == nullptr || text == nullptr) return;
  // Flag 1 replaces everything from start on; any other value only scrolls the window to the last
  // line and repaints it.
  if (flag == 1) TranscriptTextReplace(r, start, r->length, text, static_cast<int>(std::strlen(text)));
  HWND edit = TranscriptEditWindow();
  if (edit != 0 && WindowFollows(r)) {
    if (g_windowStale) TranscriptWindowRefresh();
    const int line = static_cast<int>(SendMessage(edit, EM_LINEFROMCHAR, r->length, 0));
    const int at = static_cast<int>(SendMessage(edit, EM_LINEINDEX, line, 0));
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(at, at));
    InvalidateRect(edit, nullptr, erase ? TRUE : FALSE);
  }
}

void TranscriptWindowRefresh() {
  TranscriptRecord* r = TranscriptRecordIfAny();
  HWND edit = TranscriptEditWindow();
  if (r == nullptr || edit == 0) return;
  HWND frame = TranscriptFrameWindow();
  if (frame != 0 && IsIconic(frame)) {
    g_windowStale = true;
    return;
  }
  SendMessage(edit, WM_SETREDRAW, FALSE, 0);
  SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(r->text));
  // WM_SETTEXT loses the window's selection, so it is put back from the record.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(r->selStart, r->selEnd));
  SendMessage(edit, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(edit, nullptr, TRUE);
  g_windowStale = false;
}

int TranscriptLastItemText(char* buffer, int size) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (r == nullptr || buffer == nullptr || size <= 0) return 0;
  int from = r->itemStart < 0 ? 0 : r->itemStart;
  int to = r->end > r->length ? r->length : r->end;
  if (from > to) from = to;
  int n = to - from;
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, r->text + from, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

void TranscriptSelectionSet(int start, int end) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (r == nullptr) return;
  if (start > end) std::swap(start, end);
  if (start < 0) start = 0;
  if (end > r->length) end = r->length;
  // Matters when both ends lie past the text: 30 and 40 in a text of 20 become 20 and 20.
  if (start > end) start = end;
  r->selStart = static_cast<uint16_t>(start);
  r->selEnd = static_cast<uint16_t>(end);
  if (HWND edit = TranscriptEditWindow()) SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(start, end));
}

void TranscriptClearAll() { TranscriptCommand(3032); }
