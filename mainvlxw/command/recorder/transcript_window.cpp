// The Transcript window: an MDI window of the window services holding one
// child of the class "GimTranscript", derived from the dialog manager's edit
// class "Gimedit"; its context's commands (cut, copy, paste, clear, play
// back, attach) and the focus rule that keeps typing into it out of the
// recording.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "chartui.h"
#include "chartnamed.h"
#include "dlgmgr.h"
#include "exchange.h"
#include "error.h"
#include "macro.h"
#include "menus.h"
#include "mbcs.h"
#include "recorder.h"
#include "recorder_internal.h"
#include "ritext.h"
#include "view.h"
#include "viewrec.h"
#include "wincontext.h"

namespace {

constexpr char kEditClass[] = "Gimedit";
constexpr char kTranscriptClass[] = "GimTranscript";
constexpr uint16_t kChildId = 1;
constexpr int16_t kNoWindow = -44, kNoContext = -17;
constexpr int kPlaybackLineMax = 512;
constexpr uint16_t kModePlayback = 65, kModeMacro = 129;
constexpr uint16_t kAttachTool = 115;
constexpr uint16_t kCaptionMarkClear = 4;   // the second caption slot, cleared

// Made once by ContextMake and kept until TranscriptEnd, so it outlives each closing of the
// window; only its windowRecord comes and goes with the window.
TranscriptDescriptor* g_desc = nullptr;
WindowRec* g_window = nullptr;
// Set by CreatedRoutine and zeroed by DestroyRoutine. A window can also go without that routine
// having run, so outside callers get these through accessors that test IsWindow.
HWND g_frame = 0, g_edit = 0;
WNDPROC g_editProc = nullptr;
bool g_classes = false;
bool g_editClassOurs = false;   // the least form of "Gimedit" was registered here
HFONT g_font = 0, g_oldFont = 0;

// The lines being played back. PlayText hands out pointers into these strings, so the vector must
// not change until PlayDone clears it.
std::vector<std::string> g_play;
size_t g_playAt = 0;

uint16_t& Flags() { return CommandEngineState()->recorderFlags; }

HINSTANCE Instance() { return KernelProgramInstance(); }

// The dialog manager's edit class in its least form: the window layer's
// edit control under the dialog manager's name, until the dialog manager
// makes its own.
bool ClassesStart() {
  WNDCLASS wc{};
  const bool registered = GetClassInfo(Instance(), kTranscriptClass, &wc);
  // With the class registered but g_editProc still null, the code below runs on to fetch the base
  // procedure again without registering a second time.
  if (registered && g_editProc != nullptr) return g_classes = true;
  if (!GetClassInfo(Instance(), kEditClass, &wc)) {
    if (!GetClassInfo(0, "EDIT", &wc)) return false;
    wc.hInstance = Instance();
    wc.lpszClassName = kEditClass;
    if (!RegisterClass(&wc)) return false;
    g_editClassOurs = true;
  }
  // In both cases wc describes "Gimedit" here. Its procedure is kept as the base that
  // TranscriptWindowProcEntry passes messages on to, and the rest of wc is the pattern for the
  // derived class.
  g_editProc = wc.lpfnWndProc;
  if (registered) return g_classes = true;
  wc.style &= 0x3F;
  wc.lpfnWndProc = TranscriptWindowProcEntry;
  wc.hInstance = Instance();
  wc.lpszClassName = kTranscriptClass;
  if (!RegisterClass(&wc)) return false;
  g_classes = true;
  return true;
}

// The user's edits in the window reach the control's text before anything
// reads a position (the window shows the control's text unless it missed
// changes, in which case the control's text is the one that counts).
void ObjectFromWindow() {
  TranscriptRecord* r = TranscriptRecordIfAny();
  // A stale window holds older text, and copying it back would lose what was recorded meanwhile.
  if (r == nullptr || TranscriptEditWindow() == 0 || TranscriptWindowStale()) return;
  static char text[kTranscriptLimit + 1];
  const int n = GetWindowText(g_edit, text, sizeof text);
  if (n < 0 || (n == r->length && std::memcmp(text, r->text, static_cast<size_t>(n)) == 0)) return;
  std::memcpy(r->text, text, static_cast<size_t>(n));
  r->text[n] = 0;
  r->length = static_cast<uint16_t>(n);
  // Comparing whole texts does not tell where the user typed, so positions are only cut to the new
  // length, not shifted. A groupStart of -1 stays -1, as the clamp can only lower a value.
  auto clamp = [n](int16_t* p) {
    if (*p > n) *p = static_cast<int16_t>(n);
  };
  clamp(&r->itemStart);
  clamp(&r->end);
  clamp(&r->groupStart);
  clamp(&r->savedStart);
}

// Brings the record up to date from the window and returns the selection's length, 0 for a mere
// caret. With no window, or a stale one, the record's own selection is the answer.
int Selection(int* start, int* end) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (r == nullptr) {
    *start = *end = 0;
    return 0;
  }
  if (TranscriptEditWindow() != 0 && !TranscriptWindowStale()) {
    // The text comes first: TranscriptSelectionSet clamps to the record's length, which would cut
    // a selection in newly typed text.
    ObjectFromWindow();
    const uint32_t sel = static_cast<uint32_t>(SendMessage(g_edit, EM_GETSEL, 0, 0));
    TranscriptSelectionSet(LOWORD(sel), HIWORD(sel));
  }
  *start = r->selStart;
  *end = r->selEnd;
  return *end - *start;
}

// True while TranscriptFocusSet moves the focus itself, so that the focus messages this causes do
// not run FocusLost and end the hold on recording.
bool g_focusing = false;

// Focus leaves the Transcript: recording goes on at the end of its text.
void FocusLost() {
  TranscriptRecord* r = TranscriptRecordIfAny();
  // Must come before end is set below, so that the length includes what the user typed.
  ObjectFromWindow();
  RecordMergeReset();
  if (r != nullptr) r->end = static_cast<int16_t>(r->length);
  Flags() &= static_cast<uint16_t>(~kRecHeld);
}

// Returns 0, -1 when there is no memory, or -18 when the clipboard cannot be opened or does not
// take the text. After a successful SetClipboardData the block belongs to the system and must not
// be freed here.
int ClipboardPut(const char* text, int n) {
  if (!OpenClipboard(g_frame)) return -18;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(n + 1));
  if (mem == 0) {
    CloseClipboard();
    return -1;
  }
  char* p = static_cast<char*>(GlobalLock(mem));
  std::memcpy(p, text, static_cast<size_t>(n));
  p[n] = 0;
  GlobalUnlock(mem);
  const bool put = SetClipboardData(CF_TEXT, mem) != 0;
  CloseClipboard();
  return put ? 0 : -18;
}

// The clipboard's text, taken within its block and the Transcript's limit.
bool ClipboardText(std::string* out) {
  if (!OpenClipboard(g_frame)) return false;
  HGLOBAL mem = GetClipboardData(CF_TEXT);
  bool got = false;
  if (mem != 0) {
    const char* p = static_cast<const char*>(GlobalLock(mem));
    if (p != nullptr) {
      // The block's size bounds the scan because the text of another program may lack its closing
      // NUL.
      const DWORD size = GlobalSize(mem);
      size_t n = 0;
      while (n < size && n < kTranscriptLimit && p[n] != 0) ++n;
      out->assign(p, n);
      got = true;
      GlobalUnlock(mem);
    }
  }
  CloseClipboard();
  return got;
}

// The one way in for typed Enter, paste, cut and clear. It replaces the selection in text and
// window together, then corrects itemStart and end and leaves the caret after the new text.
void ReplaceSelection(const char* text, int n) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  int start = 0, end = 0;
  Selection(&start, &end);
  // Recorded positions inside the replaced text go to its start; those
  // after it move with the change.
  const bool itemInside = r->itemStart > start && r->itemStart < end;
  // Both flags are taken while itemStart and end still refer to the old text, before
  // TranscriptShift.
  const bool endInside = r->end > start && r->end < end;
  if (!TranscriptTextReplace(r, start, end, text, n)) return;
  TranscriptShift(r, end, n - (end - start));
  if (itemInside) r->itemStart = static_cast<int16_t>(start);
  // Unlike itemStart, an end inside the range goes behind the new text. If 10 to 20 is replaced by
  // two characters, an itemStart of 15 becomes 10 and an end of 15 becomes 12.
  if (endInside) r->end = static_cast<int16_t>(start + n);
  TranscriptSelectionSet(start + n, start + n);
  RecordMergeReset();
}

// The macro reader's view of g_play: kSourceTextNext steps on before reading, any other operation
// reads the current line again, and null means the lines are used up. The first line is therefore
// got without a step.
const char* PlayText(uint16_t operation) {
  if (operation == kSourceTextNext) ++g_playAt;
  return g_playAt < g_play.size() ? g_play[g_playAt].c_str() : nullptr;
}

uint16_t PlayDone(uint16_t) {
  g_play.clear();
  g_playAt = 0;
  RecordingPlaybackRelease();
  return 0;
}

// Plays the selected lines as a macro. The lines are copied out first, since minimizing and
// activating the worksheet below move the focus, and losing it changes the record.
int PlayBack() {
  int start = 0, end = 0;
  if (Selection(&start, &end) == 0) return 0;
  static char lines[64][513];
  const int n = TranscriptPlaybackLines(start, end, lines, 64);
  if (n == 0) return 0;
  g_play.assign(lines, lines + n);
  g_playAt = 0;
  if (g_desc != nullptr && g_desc->minimizeOnRun && g_frame != 0) ShowWindow(g_frame, SW_MINIMIZE);
  if (HWND sheet = ContextWindow(FrameRec()->main[kMainWorksheet])) MdiActivate(sheet);
  UpdateTaskRequest();
  // Static because the macro reader goes on using the source after this function has returned.
  static const MacroInputSource source{PlayText, PlayDone, nullptr, nullptr};
  RecordingPlaybackHold();
  ModeIndicatorSet(kModePlayback);
  const int rc = MacroSourceInstall(&source);
  // A source that was not installed will not call its completion, so PlayDone is run here to drop
  // the lines and release the hold.
  if (rc != 0) {
    PlayDone(0);
    return rc;
  }
  ModeIndicatorSet(kModeMacro);
  return 0;
}

int Attach() {
  int start = 0, end = 0;
  Selection(&start, &end);
  RecordingPlaybackHold();
  if (g_desc != nullptr) {
    // Only the range is stored. The lines are read when message 36 reaches the context handler,
    // and the hold taken above lasts until then.
    g_desc->attachPending = 1;
    g_desc->attachStart = static_cast<uint16_t>(start);
    g_desc->attachEnd = static_cast<uint16_t>(end);
  }
  if (HWND sheet = ContextWindow(FrameRec()->main[kMainWorksheet])) MdiActivate(sheet);
  UpdateTaskRequest();
  DrawToolCommand(kAttachTool);
  return 0;
}

void FontMake() {
  if (g_edit == 0) return;
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (g_font == 0) {
    HDC dc = GetDC(g_edit);
    // Ten points in pixels, negative to ask for character height: at 96 dots per inch this is -13.
    const int height = -MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(g_edit, dc);
    g_font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
  }
  if (g_font != 0 && !(r != nullptr && r->fontGiven)) {
    // Kept so that DestroyRoutine can put it back before it deletes g_font. A font already given
    // in the record is left in place.
    g_oldFont = static_cast<HFONT>(SendMessage(g_edit, WM_GETFONT, 0, 0));
    SendMessage(g_edit, WM_SETFONT, g_font, 0);
  }
  if (r != nullptr) {
    r->font = g_font;
    r->oldFont = g_oldFont;
  }
}

// Runs inside the MdiWindowService call of WindowMake, which is why WindowMake can test g_edit
// right after it. Each new window starts with minimize-on-run off and no attach pending.
int CreatedRoutine(WindowRec* w) {
  g_frame = w->window;
  g_window = w;
  if (g_desc != nullptr) {
    g_desc->windowRecord = w;
    g_desc->minimizeOnRun = 0;
    g_desc->attachPending = 0;
  }
  RECT rc{};
  GetClientRect(g_frame, &rc);
  g_edit = CreateWindow(kTranscriptClass, "",
                        WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0,
                        rc.right, rc.bottom, g_frame, static_cast<HMENU>(kChildId), Instance(), nullptr);
  if (g_edit == 0) return kNoWindow;
  FontMake();
  // Keeps typed text within the limit that the record's buffer and the copy in ObjectFromWindow
  // are sized for.
  SendMessage(g_edit, EM_LIMITTEXT, kTranscriptLimit, 0);
  // Placed in the lower left of the frame's client area when there is room.
  RECT parent{};
  GetClientRect(GetParent(g_frame), &parent);
  TEXTMETRIC tm{};
  HDC dc = GetDC(g_edit);
  HGDIOBJ old = SelectObject(dc, g_font);
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(g_edit, dc);
  RECT at{};
  if (TranscriptPlace(parent.right, parent.bottom, tm.tmAveCharWidth, tm.tmHeight + tm.tmExternalLeading, &at))
    MoveWindow(g_frame, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
  return 0;
}

int SizeRoutine(WindowRec* w) {
  // Width goes in the low word and height in the high word.
  if (g_desc != nullptr) g_desc->windowSize = static_cast<uint32_t>(uint16_t(w->width) | (uint32_t(uint16_t(w->height)) << 16));
  if (g_edit != 0) MoveWindow(g_edit, 0, 0, w->width, w->height, TRUE);
  // This is where a restored window catches up; while it was minimized, a refresh could only mark
  // it stale.
  if (!IsIconic(w->window)) TranscriptWindowRefresh();
  return 0;
}

// The order matters: the control gets its old font back and is destroyed before g_font is deleted,
// so no window is left using a deleted font. The zeroed handles make the next TranscriptShow build
// a new window; the text stays in the record.
int DestroyRoutine(WindowRec*) {
  if (g_edit != 0 && IsWindow(g_edit)) {
    if (g_oldFont != 0) SendMessage(g_edit, WM_SETFONT, g_oldFont, 0);
    DestroyWindow(g_edit);
  }
  if (g_font != 0) DeleteObject(g_font);
  g_font = g_oldFont = 0;
  g_edit = 0;
  g_frame = 0;
  g_window = nullptr;
  if (g_desc != nullptr) g_desc->windowRecord = nullptr;
  return 0;
}

int32_t TranscriptContextHandler(ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam, LPARAM lParam) {
  const uint16_t command = static_cast<uint16_t>(wParam);
  switch (message) {
    case 36: {   // the drawing layer asks for the attached macro
      if (g_desc == nullptr || !g_desc->attachPending) return 0;
      // Cleared before answering, so one Attach is answered once; a second request gets 0. The
      // answer is the number of lines.
      g_desc->attachPending = 0;
      static char lines[64][513];
      const int n = TranscriptPlaybackLines(g_desc->attachStart, g_desc->attachEnd, lines, 64);
      RecordingPlaybackRelease();
      return n;
    }
    case 1:
      if (command == 1629) {
        TranscriptShow(0);
        return 0;
      }
      break;
    case 11: {
      // Menu command numbers and the TranscriptCommand messages they run; 760, for instance,
      // becomes 3033, which toggles minimize-on-run. A number not listed falls through to the
      // default handler.
      static const struct {
        uint16_t command, message;
      } table[] = {{539, 3028}, {542, 3029}, {544, 3030}, {547, 3031}, {549, 3032}, {760, 3033}, {675, 3037}, {676, 3038}};
      for (const auto& e : table)
        if (e.command == command) return TranscriptCommand(e.message);
      break;
    }
    case 9:
      if (command == 500 || command == 502) break;
      return 1;
    case 21:
      if (ContextCurrent() != instance && instance != nullptr) ContextInstanceActivateNow(instance);
      return ContextCommandRun(instance, 535, 0, 0);
    case 22:
      return ContextCommandRun(instance, 524, 0, 0);
    case 27:
      return 1;
    case 30:
      return 0;
    default:
      break;
  }
  return DefaultContextCall(instance, message, wParam, lParam);
}

int ContextMake() {
  if (g_desc != nullptr) return 0;
  // The resource module goes in the high word, the context's number in the low word.
  const uint32_t definition = (static_cast<uint32_t>(static_cast<uint16_t>(ResourceModule())) << 16) | kContextTranscript;
  if (ContextById(kContextTranscript) == nullptr && ResourceModule() != 0)
    ContextCreate(definition, TranscriptContextHandler);
  auto* d = static_cast<TranscriptDescriptor*>(DlgBlockAlloc(sizeof(TranscriptDescriptor)));
  if (d == nullptr) {
    SetError(-1);
    ReportError();
    return -1;
  }
  d->object = TranscriptRecordGet();
  g_desc = d;
  return 0;
}

int WindowMake() {
  if (!ClassesStart()) {
    SetErrorMessage(kMsgClassRegister, nullptr);
    return -500;
  }
  WindowCreateRequest rq{};
  rq.kind = kWindowTranscript;
  rq.activate = 1;
  rq.title = TextById(kTextTranscriptCaption);
  rq.create = CreatedRoutine;
  rq.size = SizeRoutine;
  rq.destroy = DestroyRoutine;
  auto* w = reinterpret_cast<WindowRec*>(MdiWindowService(500, 0, &rq));
  // A frame window alone is not enough: CreatedRoutine may have failed to make the edit child.
  return w != nullptr && g_edit != 0 ? 0 : kNoWindow;
}

}  // namespace

LRESULT TranscriptWindowProcEntry(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    // Alt keys bypass the edit control and get the system's default handling.
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return DefWindowProc(h, m, w, l);
    case WM_SYSCOMMAND:
      // The system uses the low four bits of this parameter itself, so they are masked off before
      // comparing.
      if ((w & 0xFFF0) == SC_CLOSE) {
        TranscriptShow(0);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      // Only a plain Enter is taken over; with Shift or Ctrl the key goes on to the edit class.
      if (w == VK_RETURN && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000)) {
        // Enter typed by hand: recorded positions after the caret move by the line break.
        ReplaceSelection("\r\n", 2);
        return 0;
      }
      if (w == VK_F9) return 0;
      break;
    case WM_CHAR:
      // The key-down above already put in the line break; letting its character through would add
      // a second one.
      if (w == '\r' || w == '\n') return 0;
      break;
    case WM_SETFOCUS:
      Flags() |= kRecHeld;
      break;
    case WM_KILLFOCUS: {
      const HWND to = static_cast<HWND>(w);
      // Focus passing to the frame or staying in the control does not count as leaving.
      if (!g_focusing && to != g_frame && to != g_edit) FocusLost();
      break;
    }
    case WM_LBUTTONUP: {
      // The edit class goes first, so the selection read next is the finished one.
      const LRESULT rc = CallWindowProc(g_editProc, h, m, w, l);
      const uint32_t sel = static_cast<uint32_t>(SendMessage(h, EM_GETSEL, 0, 0));
      TranscriptSelectionSet(LOWORD(sel), HIWORD(sel));
      return rc;
    }
    case WM_RBUTTONDOWN: {
      if (g_frame != 0 && (MdiActiveWindow() & 0xFFFF) != g_frame) MdiActivate(g_frame);
      // The casts through int16_t keep the sign of coordinates left of or above the client area.
      POINT at{static_cast<int16_t>(LOWORD(LPARAM32(l))), static_cast<int16_t>(HIWORD(LPARAM32(l)))};
      ClientToScreen(h, &at);
      QuickMenuShow(static_cast<uint32_t>(MAKELONG(at.y, at.x)));   // x in the high word, screen units
      return 0;
    }
    default:
      break;
  }
  return g_editProc != nullptr ? CallWindowProc(g_editProc, h, m, w, l) : DefWindowProc(h, m, w, l);
}

// Two fifths of the width and one third of the height, at the lower left. With characters of 8 by
// 16, a 300 by 300 area gives 120 by 100 at top 200 and just passes; a width of 299 gives 119 and
// is refused, leaving out untouched.
bool TranscriptPlace(int clientWidth, int clientHeight, int charWidth, int lineHeight, RECT* out) {
  const int width = clientWidth * 2 / 5, height = clientHeight / 3;
  if (width < 15 * charWidth || height < 5 * lineHeight) return false;
  out->left = 0;
  out->top = static_cast<int16_t>(clientHeight * 2 / 3);
  out->right = static_cast<int16_t>(width);
  out->bottom = static_cast<int16_t>(out->top + height);
  return true;
}

// Splits a range at line breaks and tabs, drops trailing blanks and skips empty lines, stopping
// when room lines are filled. In "abc  ", CR, LF, "~ " the CR closes "abc", the LF closes an empty
// piece that is dropped, and the range's end closes "~".
int TranscriptPlaybackLines(int start, int end, char lines[][513], int room) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (r == nullptr) return 0;
  if (start < 0) start = 0;
  if (end > r->length) end = r->length;
  int n = 0;
  int from = start;
  // Runs up to and including end, so that a last line without a break is closed too.
  for (int i = start; i <= end && n < room; ++i) {
    const bool stop = i == end || r->text[i] == '\r' || r->text[i] == '\n' || r->text[i] == '\t';
    if (!stop) continue;
    int to = i;
    while (to > from && r->text[to - 1] == ' ') --to;
    if (to > from) {
      std::string line(r->text + from, static_cast<size_t>(to - from));
      // A line that cannot be converted is emptied and then not counted; a converted line holds at
      // most 512 bytes.
      if (TextAnsiToMbcs(line.c_str(), lines[n], kPlaybackLineMax + 1) < 0) lines[n][0] = 0;
      lines[n][kPlaybackLineMax] = 0;
      if (lines[n][0] != 0) ++n;
    }
    from = i + 1;
  }
  return n;
}

int TranscriptCommand(uint16_t message) {
  TranscriptRecord* r = TranscriptRecordGet();
  if (r == nullptr) return 0;
  int start = 0, end = 0;
  switch (message) {
    case 3026:
      TranscriptShow(0);
      return 0;
    case 3028:
    case 3029: {
      // Selection also brings typed text into the record, so it has to run before r->text is read.
      const int n = Selection(&start, &end);
      if (n == 0) return 0;
      const int rc = ClipboardPut(r->text + start, n);
      if (rc != 0) {
        SetError(static_cast<int16_t>(rc));
        return rc;
      }
      // A cut removes the text only once the clipboard has it; a failed copy has returned above
      // with the text unchanged.
      if (message == 3028) ReplaceSelection("", 0);
      RecordMergeReset();
      return 0;
    }
    case 3030: {
      std::string text;
      if (!ClipboardText(&text)) {
        SetError(-18);
        return -18;
      }
      Selection(&start, &end);
      // Older text is trimmed only if the paste would not fit. Trimming moves the text, so the
      // selection is read again, and whatever still exceeds the room is cut from the end of the
      // pasted text.
      if (r->length - (end - start) + static_cast<int>(text.size()) > kTranscriptLimit) {
        TranscriptTrim(r);
        Selection(&start, &end);
      }
      const int room = kTranscriptLimit - (r->length - (end - start));
      if (static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room < 0 ? 0 : room));
      ReplaceSelection(text.data(), static_cast<int>(text.size()));
      return 0;
    }
    case 3031:
      ReplaceSelection("", 0);
      return 0;
    case 3032:
      TranscriptTextReplace(r, 0, r->length, "", 0);
      r->selStart = r->selEnd = 0;
      r->itemStart = r->end = 0;
      r->groupStart = -1;
      RecordMergeReset();
      // With a group open, the replace above only marked the window stale; now that groupStart is
      // -1 the window gets the empty text.
      TranscriptWindowRefresh();
      return 0;
    case 3033:
      if (g_desc != nullptr) g_desc->minimizeOnRun = g_desc->minimizeOnRun ? 0 : 1;
      return 0;
    case 3037:
      return PlayBack();
    case 3038:
      return Attach();
    default:
      return 0;
  }
}

// State 5 opens the window or brings it to the front; any other value closes it. Failures to make
// the window are left in SetError, as nothing is returned.
void TranscriptShow(int state) {
  if (state != 5) {
    // The focus leaves with the window: recording is no longer held by it.
    if (g_window != nullptr) {
      // Must run while the edit control exists, since it reads the user's last typing from it.
      FocusLost();
      MdiWindowService(501, 0, g_window);
    }
    return;
  }
  if (TranscriptRecordGet() == nullptr) return;
  DrawObjectsDeselect();
  // Comes before the window is made, because CreatedRoutine stores the window's record in g_desc.
  if (ContextMake() != 0) return;
  // A window that went with an earlier frame is not there any more.
  if (g_frame != 0 && !IsWindow(g_frame)) {
    g_frame = g_edit = 0;
    g_window = nullptr;
    g_font = g_oldFont = 0;
    g_desc->windowRecord = nullptr;
  }
  if (g_frame == 0) {
    const int rc = WindowMake();
    if (rc != 0) {
      SetError(static_cast<int16_t>(rc == -500 ? -500 : kNoWindow));
      return;
    }
  }
  // For a minimized window this only marks the text stale; the restore below then fills it through
  // SizeRoutine.
  TranscriptWindowRefresh();
  TranscriptRecord* r = TranscriptRecordIfAny();
  const int line = static_cast<int>(SendMessage(g_edit, EM_LINEFROMCHAR, r->length, 0));
  const int at = static_cast<int>(SendMessage(g_edit, EM_LINEINDEX, line, 0));
  SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(at, at));
  if (IsIconic(g_frame)) MdiRestore(g_frame);
  MdiActivate(g_frame);
  InvalidateRect(g_edit, nullptr, TRUE);
}

// 1 only while the Transcript is the active MDI window; open behind another window counts as 0.
int TranscriptShown() { return g_frame != 0 && (MdiActiveWindow() & 0xFFFF) == g_frame ? 1 : 0; }

HWND TranscriptEditWindow() { return g_edit != 0 && IsWindow(g_edit) ? g_edit : 0; }
HWND TranscriptFrameWindow() { return g_frame != 0 && IsWindow(g_frame) ? g_frame : 0; }
TranscriptDescriptor* TranscriptDescriptorGet() { return g_desc; }

void TranscriptFocusSet(int focused) {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (focused) {
    Flags() |= kRecHeld;   // nothing typed into the Transcript is recorded
    if (g_edit != 0) {
      g_focusing = true;
      SetFocus(g_edit);
      g_focusing = false;
      if (r != nullptr) SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(r->length, r->length));
    }
    // A copy marked on the worksheet ends: its Enter would paste into the
    // worksheet while the user types here.
    if (ClipMarkActive() != 0) {
      ClipMarkSet(0);
      CaptionTextSet(kCaptionMarkClear, nullptr, 1);
    }
    return;
  }
  // A report of lost focus is ignored while the control in fact has it or is just being given it.
  if (g_focusing || (g_edit != 0 && GetFocus() == g_edit)) return;
  FocusLost();
}

// Menu queries: the minimize-on-run word (the check mark of its command),
// whether the text is empty, and whether the selection is.
uint16_t TranscriptStateWord() { return g_desc != nullptr ? g_desc->minimizeOnRun : 0; }
int TranscriptTest() {
  TranscriptRecord* r = TranscriptRecordIfAny();
  return r == nullptr || r->length == 0 ? 1 : 0;
}
int TranscriptNoSelection() {
  int start = 0, end = 0;
  return Selection(&start, &end) == 0 ? 1 : 0;
}

// The window goes first: a class cannot be unregistered while a window of it exists, and
// DestroyRoutine still writes to g_desc, which is freed further down.
void TranscriptEnd() {
  if (g_window != nullptr) MdiWindowService(501, 0, g_window);
  if (g_classes) {
    UnregisterClass(kTranscriptClass, Instance());
    g_classes = false;
  }
  if (g_editClassOurs) {
    UnregisterClass(kEditClass, Instance());
    g_editClassOurs = false;
  }
  g_editProc = nullptr;
  // Marks the Transcript as gone for good, so that later recording does not make a new record.
  Flags() |= kRecTranscriptGone;
  if (g_desc != nullptr) DlgBlockFree(g_desc);
  g_desc = nullptr;
  TranscriptRecordFree();
}
