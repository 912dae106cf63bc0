// The data parse dialog's format line (class 58) and preview (class 59).
// Both show their texts from the same horizontal offset in the stock
// fixed-pitch font, so that the format line's characters stand over the
// columns of the rows they split; the scroll bar (class 60) and the typing
// in the format line move the offset of all three together.
#include "parsecontrols.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "argref.h"
#include "cellentry.h"
#include "commands.h"
#include "dataparse.h"
#include "defblock.h"
#include "dlgmgr.h"
#include "entryparse.h"
#include "error.h"
#include "gim_internal.h"
#include "listclasses.h"
#include "macromode.h"
#include "mbcs.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "view.h"

namespace {

constexpr uint16_t kSetText = 12, kGetText = 13;
constexpr uint16_t kGetValue = 2081;
constexpr uint16_t kSubSelectionA = 2, kSubSelectionB = 4;
constexpr uint16_t kHdrTriggersSuspended = 0x0100;
constexpr uint16_t kFlagsCleared = 0x0001 | kDlgFlagUpdate;
constexpr int kStyleTableWord = 54;
constexpr uint16_t kEmptyTextBytes = 2052;
// Three bytes for each of kEditDefaultChars characters and two more, wide enough for
// ParsePreviewRefresh to take the input field whole.
constexpr uint16_t kInputTextBytes = 3 * kEditDefaultChars + 2;
constexpr uint16_t kInputValueChars = 512;
constexpr unsigned kLastRow = 8191;
constexpr uint16_t kMsgNotReference = 9323, kMsgRangeExpected = 9313;
constexpr int32_t kMessageSet = -500, kNoMemory = -1;

// Yields null for a null control. The functions here that call LineOf or PreviewOf test the result
// before using it, as messages can arrive before kDlgPrepare has set privateData or after
// kDlgFreeData has zeroed it.
FormatLineData* LineOf(const DlgControl* c) {
  return c != nullptr ? static_cast<FormatLineData*>(FarRefNear(c->privateData)) : nullptr;
}
ParsePreviewData* PreviewOf(const DlgControl* c) {
  return c != nullptr ? static_cast<ParsePreviewData*>(FarRefNear(c->privateData)) : nullptr;
}

// Calls the edit class itself. A message sent this way does not pass through FormatLineClassProc
// again, whereas DlgSend addresses the control as a whole.
int32_t Edit(DlgControl* c, HWND owner, uint16_t m, uint16_t extra, uint16_t w, LPARAM l) {
  return DlgClassCall(kClassEdit, c, owner, m, extra, w, l);
}
// The same for the list class. ParsePreviewShow depends on it to refill the list without touching
// the stored rows.
int32_t List(DlgControl* c, HWND owner, uint16_t m, uint16_t extra, uint16_t w, LPARAM l) {
  return DlgClassCall(kClassList, c, owner, m, extra, w, l);
}

// A control without a header counts as not suspended.
bool TriggersSuspended(const DlgControl* c) {
  const DlgHeader* h = DlgHeaderOf(c);
  return h != nullptr && (h->flags & kHdrTriggersSuspended) != 0;
}

bool MacroKeysOwn() { return (MacroModeGet() & 3) == 1; }

// The redisplay waits while a macro runs keys of other kinds: the user
// does not see the dialog then.
bool RedisplayWanted(const DlgControl* c) {
  return !TriggersSuspended(c) && !(InteractiveReadyTest() == 1 && !MacroKeysOwn());
}

// The lower bound is applied last, so it wins if high is below low.
int Clamp(int v, int low, int high) { return std::max(low, std::min(v, high)); }

// The range that lets the longest of `length` characters be scrolled into
// the window.
int RangeFor(int length, const FormatLineData* d) { return std::max(0, length - int(d->visible) + 1); }

HFONT FixedFont() { return static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT)); }

// Counts whole characters across the client area. An unknown font width gives 0 instead of a
// division by zero.
int WindowChars(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  const int width = FixedCharWidth(FixedFont());
  return width > 0 ? (r.right - r.left) / width : 0;
}

// An input text read as a reference on the current sheet: 0 and its
// range, with `external` set when it points into a file that is not
// loaded; else the message.
int ReferenceRead(const char* text, RangeDesc* range, bool* external) {
  *external = false;
  if (text == nullptr || text[0] == '\0') return kMsgNotReference;
  RangeDesc d{};
  void* reference = nullptr;
  const char* cursor = text;
  int r = TextToValue(&d, &cursor, CurrentSheet(), &reference, 0);
  // The whole text must be used up: a valid reference followed by anything else is refused.
  if (r == 0 && *cursor != '\0') r = kMsgNotReference;
  if (reference != nullptr && reference != &d) {
    if (r == 0) {
      if (RefIsExternal(reference) != 0) *external = true;
      else if (ArgToRange(reference, &d, kArgLoadNames) != 0) r = kMsgNotReference;
    }
    // Done on the failing paths too, so the return for an error has to stay below this block.
    RefRetain(reference, 0);
  }
  if (r != 0) return kMsgNotReference;
  *range = d;
  return 0;
}

// The text of a preview row: the cell's contents, its label prefix left
// out (a prefix that starts a value stays).
void RowText(CellAddr cell, char* text) {
  text[0] = '\0';
  CellContentsTextMax(text, cell, kParseRowBytes);
  const auto first = static_cast<uint8_t>(text[0]);
  if (first != 0 && IsLabelPrefix(first) && !EntryStartsValue(first))
    std::memmove(text, text + 1, std::strlen(text));
}

}  // namespace

// ---------------------------------------------------------------- operations

int FixedCharWidth(HGDIOBJ font) {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  if (ic == 0) return 0;
  const HGDIOBJ old = SelectObject(ic, font);
  TEXTMETRIC tm{};
  const BOOL got = GetTextMetrics(ic, &tm);
  SelectObject(ic, old);
  DeleteDC(ic);
  return got ? tm.tmAveCharWidth : 0;
}

// Looks up just the partners still unknown, so it can be called again at no harm to those already
// found. True means that all three are there. Until then the pointers may be null, which
// ScrollTell and FormatLineApply allow for.
bool ParseControlsFind(DlgControl* c) {
  FormatLineData* d = LineOf(c);
  DlgHeader* h = DlgHeaderOf(c);
  if (d == nullptr || h == nullptr) return false;
  if (d->preview == nullptr) d->preview = DlgControlById(h, kParsePreviewId);
  if (d->scrollBar == nullptr) d->scrollBar = DlgControlById(h, kParseScrollBarId);
  if (d->input == nullptr) d->input = DlgControlById(h, kParseInputId);
  return d->preview != nullptr && d->scrollBar != nullptr && d->input != nullptr;
}

namespace {

// The range and the offset told to the format line, the preview and the
// scroll bar, in that order.
void ScrollTell(DlgControl* c, FormatLineData* d, HWND owner, int offset, int range) {
  // The scroll bar's pointer goes along as lParam with both messages, whichever control receives
  // them.
  const auto bar = reinterpret_cast<LPARAM>(d->scrollBar);
  DlgControl* three[] = {c, d->preview, d->scrollBar};
  // A range of -1 means "leave the range as it is". The low end travels in wParam as 0 and the
  // high end in the extra word.
  if (range != -1 && range != d->range)
    for (DlgControl* to : three)
      if (to != nullptr) DlgSend(to, owner, kParseScrollRange, static_cast<uint16_t>(range), 0, bar);
  // Clamped only after the range has been sent, since the format line stores the new d->range
  // while handling that message. With offset 15 and a range falling from 21 to 10, the offset
  // becomes 10 and is then sent to all three.
  offset = Clamp(offset, 0, d->range);
  if (offset != d->offset)
    for (DlgControl* to : three)
      if (to != nullptr) DlgSend(to, owner, kParseScrollOffset, 0, static_cast<uint16_t>(offset), bar);
}

}  // namespace

// Sends what changed and then asks for a redisplay, if one is wanted now. FormatLineApply uses
// ScrollTell directly instead, as it shows the line itself.
void ParseScrollSync(DlgControl* c, HWND owner, int offset, int range) {
  FormatLineData* d = LineOf(c);
  if (d == nullptr) return;
  ScrollTell(c, d, owner, offset, range);
  if (RedisplayWanted(c)) DlgSend(c, owner, kDlgRedisplay, 0, 0, 0);
}

// Reads up to kParseRows cells downwards from the start of the input range. If the first cell
// holds a format line, its text goes to the format line control and the preview begins one row
// lower. The longest text met, the format line's included, is returned in `widest`. It stays 0 on
// each early return, and there the preview rows are not touched.
int32_t ParsePreviewFill(uint16_t* widest, const char* input, HWND owner, DlgControl* preview,
                         DlgControl* formatLine) {
  *widest = 0;
  RangeDesc range{};
  bool external = false;
  if (ReferenceRead(input, &range, &external) != 0) {
    SetErrorMessage(kMsgNotReference, nullptr);
    return kMessageSet;
  }
  // A format line that a command running the dialog gave is kept.
  if (CommandRunTarget() != 0) {
    char line[kParseRowBytes] = "";
    DlgSend(formatLine, owner, kGetText, 0, sizeof line, reinterpret_cast<LPARAM>(line));
    if (line[0] != '\0') return 0;
  }
  if (external) return 0;
  // Index -1 stands for the format line's own row. With a format line in row 4, i = -1 reads row 4
  // and i = 0 reads row 5; without one, i = 0 reads row 4.
  const int start = CellIsFormatLine(range.start) ? -1 : 0;
  DlgSend(preview, owner, LB_RESETCONTENT, 0, 0, 0);
  const unsigned column = CellAddrColumn(range.start), sheet = CellAddrSheet(range.start);
  const unsigned firstRow = CellAddrRow(range.start), lastRow = CellAddrRow(range.end);
  int most = 0;
  for (int i = start; i < kParseRows; ++i) {
    const unsigned row = firstRow + unsigned(i - start);
    char text[kParseRowBytes] = "";
    // Rows below the range or the sheet stay empty but are still inserted, so the preview always
    // gets kParseRows entries.
    if (row <= lastRow && row <= kLastRow) RowText(MakeCellAddr(column, sheet, row), text);
    most = std::max(most, int(std::strlen(text)));
    if (i < 0) {
      char shown[kParseRowBytes] = "";
      TextMbcsToAnsi(text, shown, sizeof shown);
      // Sent with DlgSend, so FormatLineClassProc sees it and may set the range from this text.
      // ParsePreviewRefresh sets the final range afterwards.
      DlgSend(formatLine, owner, kSetText, 0, 0, reinterpret_cast<LPARAM>(shown));
    } else if (DlgSend(preview, owner, LB_INSERTSTRING, 0, static_cast<uint16_t>(i),
                       reinterpret_cast<LPARAM>(text)) == -1) {
      SetError(kNoMemory);
      return kNoMemory;
    }
  }
  *widest = static_cast<uint16_t>(most);
  return 0;
}

// Reads the input field again and rebuilds preview, format line and scroll range from it. d->input
// is used without a test: kDlgStart comes here only after ParseControlsFind has found all the
// partners.
int32_t ParsePreviewRefresh(DlgControl* c, HWND owner) {
  FormatLineData* d = LineOf(c);
  DlgHeader* h = DlgHeaderOf(c);
  if (d == nullptr) return 0;
  // While the user is in the field the style table names (the format line
  // itself), what is typed there is not taken away.
  if (const uint16_t table = DlgElementWord(c, kStyleTableWord); table != 0 && h != nullptr) {
    uint16_t size = 0;
    const uint8_t* base = DefinitionBlockOf(c, &size);
    // The table's first word is compared with the focused control's id. It is read only if both of
    // its bytes lie inside the definition block.
    if (base != nullptr && table + 2u <= size && h->focused != 0 && h->focused == DefWord(base, size, table))
      return 0;
  }
  // Must come before the fill, which may put the sheet's own format line here. While a command
  // runs the dialog the text is left alone, because ParsePreviewFill tests it to decide whether to
  // keep it.
  if (CommandRunTarget() == 0) DlgSend(c, owner, kSetText, 0, 0, reinterpret_cast<LPARAM>(""));
  // Read with its size given: a field filled automatically may hold more
  // than its typed limit.
  char input[kInputTextBytes] = "";
  DlgValueBlock value = {nullptr, 0, input, sizeof input};
  DlgSend(d->input, owner, kGetValue, 0, 0, reinterpret_cast<LPARAM>(&value));
  if (input[0] != '\0') {
    // Allocated before the fill, so that a lack of memory shows before any preview row is
    // replaced. It is freed whether or not the fill succeeds.
    void* empty = DlgBlockAlloc(kEmptyTextBytes);
    if (empty == nullptr) {
      SetError(kNoMemory);
      return kNoMemory;
    }
    uint16_t widest = 0;
    const int32_t r = ParsePreviewFill(&widest, input, owner, d->preview, c);
    if (r == 0) {
      d->widest = widest;
      DlgSend(d->preview, owner, kSetText, 0, 0, reinterpret_cast<LPARAM>(empty));
    }
    DlgBlockFree(empty);
    if (r != 0) return r;
  } else {
    DlgSend(d->preview, owner, LB_RESETCONTENT, 0, 0, 0);
    d->widest = 0;
  }
  // The kSetText messages above were handled while d->widest still had its earlier value. This
  // call sets the range that fits the new one and brings all three controls back to the left edge.
  ParseScrollSync(c, owner, 0, RangeFor(d->widest, d));
  return 0;
}

// The guess must be made from data, not from an existing format line: with one in row 4, row 5 is
// used. In the last row there is no row below, so the cell itself is taken.
int FormatLineCreateChecked(CellAddr cell, char* line) {
  if (CellIsFormatLine(cell) && CellAddrRow(cell) < kLastRow)
    cell = MakeCellAddr(CellAddrColumn(cell), CellAddrSheet(cell), CellAddrRow(cell) + 1);
  return FormatLineGuessAt(cell, line);
}

// Builds a format line from the first cell of the input range and puts it in the control. Any
// failure sets a message and returns kMessageSet with the present text unchanged.
int32_t FormatLineFromInput(DlgControl* c, HWND owner) {
  FormatLineData* d = LineOf(c);
  if (d == nullptr) return 0;
  char input[kInputValueChars + 1] = "";
  DlgValueBlock value = {nullptr, 0, input, kInputValueChars};
  if (d->input != nullptr) DlgSend(d->input, owner, kGetValue, 0, 0, reinterpret_cast<LPARAM>(&value));
  RangeDesc range{};
  bool external = false;
  if (ReferenceRead(input, &range, &external) != 0) {
    SetErrorMessage(kMsgNotReference, nullptr);
    return kMessageSet;
  }
  // A file that is not loaded has no cells to guess from, and `range` was not resolved for it.
  if (external) {
    SetErrorMessage(kMsgRangeExpected, nullptr);
    return kMessageSet;
  }
  char line[kParseLineMax + 1] = "";
  if (const int e = FormatLineCreateChecked(range.start, line)) {
    SetErrorMessage(static_cast<uint16_t>(e), nullptr);
    return kMessageSet;
  }
  char shown[kParseLineMax + 1] = "";
  TextMbcsToAnsi(line, shown, sizeof shown);
  DlgSend(c, owner, kSetText, 0, 0, reinterpret_cast<LPARAM>(shown));
  if (RedisplayWanted(c) && CommandRunStateTest() == 0) DlgSend(c, owner, kDlgRedisplay, 0, 0, 0);
  return 0;
}

// The window holds only the part of the text from the offset on, while d->edit keeps the whole
// text and counts its positions from the start. Does nothing unless kDlgFlagUpdate is set, so
// whoever changes text or offset must set that flag.
int32_t FormatLineShow(DlgControl* c) {
  FormatLineData* d = LineOf(c);
  if (d == nullptr || (c->flags & kDlgFlagUpdate) == 0) return 0;
  if (c->window != 0) {
    const int length = d->edit.shown != nullptr ? d->edit.shownLength : 0;
    const char* part = d->offset < length ? d->edit.shown + d->offset : "";
    SetWindowText(c->window, part);
    const int partLength = int(std::strlen(part));
    if ((c->flags & kDlgFlagFocus) != 0 && partLength > 0) {
      // Positions in the full text become positions in the shown part. With offset 10, caret 14
      // and anchor 8 the window selects 0 to 4, as the anchor lies left of the part.
      const int caret = Clamp(int(d->edit.caret) - d->offset, 0, partLength);
      const int anchor = Clamp(int(d->edit.anchor) - d->offset, 0, partLength);
      SendMessage(c->window, EM_SETSEL, 0, MAKELPARAM(std::min(caret, anchor), std::max(caret, anchor)));
    }
  }
  // Cleared even when there is no window; FormatLineApply sets the flag again once one exists.
  c->flags = static_cast<uint16_t>(c->flags & ~kDlgFlagUpdate);
  return 0;
}

// Rebuilds the list from the stored rows when the offset differs from the one last shown, then
// lets the list class update itself.
int32_t ParsePreviewShow(DlgControl* c, HWND owner) {
  ParsePreviewData* p = PreviewOf(c);
  if (p == nullptr || (c->flags & kDlgFlagUpdate) == 0) return 0;
  if (p->offset != p->shownOffset) {
    // Goes to the list class directly. Through DlgSend, ParsePreviewClassProc would empty p->rows
    // here, and the insertions below would overwrite the full rows with their cut parts.
    List(c, owner, LB_RESETCONTENT, 0, 0, 0);
    for (int i = 0; i < kParseRows; ++i) {
      char* row = p->rows[i];
      if (row == nullptr) continue;
      const int length = int(std::strlen(row));
      // A row shorter than the offset gives an empty string and keeps its place in the list. With
      // offset 10 and fit 40, a row of 72 characters shows characters 10 to 49.
      char* part = p->offset < length ? row + p->offset : row + length;
      // The row is cut where the window ends and mended after the insertion.
      char* cut = p->fit > 0 && int(std::strlen(part)) > p->fit ? part + p->fit : nullptr;
      const char kept = cut != nullptr ? *cut : '\0';
      if (cut != nullptr) *cut = '\0';
      const int32_t r = List(c, owner, LB_INSERTSTRING, 0, static_cast<uint16_t>(i), reinterpret_cast<LPARAM>(part));
      if (cut != nullptr) *cut = kept;
      // shownOffset is not yet updated, so the next update builds the list anew.
      if (r == -1) return 0;
    }
    p->shownOffset = p->offset;
  }
  return List(c, owner, kDlgUpdate, 0, 0, 0);
}

// ---------------------------------------------------------------- class 58

namespace {

int32_t FormatLinePrepare(DlgControl* c, HWND owner, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  auto* d = static_cast<FormatLineData*>(DlgBlockAlloc(sizeof(FormatLineData)));
  if (d == nullptr) {
    SetError(kNoMemory);
    return kNoMemory;
  }
  c->privateData = FarRefOf(d);
  if (const int32_t r = Edit(c, owner, kDlgSetupIn, kFormatLineInitial, kFormatLineLimit, reinterpret_cast<LPARAM>(&d->edit));
      r != 0) {
    // The pointer is cleared with the block, so later messages find no data and go to the edit
    // class.
    c->privateData = 0;
    DlgBlockFree(d);
    SetError(static_cast<int16_t>(r));
    return r;
  }
  // The edit data takes the larger of limit and initial size as its limit;
  // the format line keeps to its own.
  d->edit.maxChars = kFormatLineLimit;
  d->edit.maxBytes = static_cast<uint16_t>(3 * kFormatLineLimit + 1);
  DlgDefaultProc(c, owner, kDlgPrepare, extra, wParam, lParam);
  c->flags |= kDlgFlagUpdate;
  return 0;
}

// Lets the edit class change the text, then scrolls all three controls if the caret has left the
// visible part.
int32_t FormatLineKey(DlgControl* c, FormatLineData* d, HWND owner, uint16_t wParam, LPARAM lParam) {
  const int saved = d->edit.shownLength;
  const uint16_t focus = static_cast<uint16_t>(c->flags & kDlgFlagFocus);
  // The edit class handles the key as if the control had no focus. The flag is put back before the
  // result is tested, so a failing key does not lose it.
  c->flags = static_cast<uint16_t>(c->flags & ~kDlgFlagFocus);
  const int32_t r = Edit(c, owner, kDlgKey, 0, wParam, lParam);
  c->flags |= focus;
  if (r != 0) return r;
  c->flags |= kDlgFlagUpdate;
  const int length = d->edit.shownLength;
  // The range is computed anew only if the key changed the length and the line is now longer than
  // the widest row; otherwise -1 keeps it.
  const int range = length > d->widest && length != saved ? RangeFor(length, d) : -1;
  const int distance = int(d->edit.caret) - d->offset;
  int step = 0;
  // A caret left of the window pulls the offset back to it: offset 10 and caret 7 give step -3. On
  // the right, with 40 visible and offset 0, caret 50 gives step 50 - 40 - 1 = 9.
  if (distance < 0) step = distance;
  else if (distance > d->visible + 1) step = std::max(1, distance - d->visible - 1);
  if (step != 0 || range != -1) ParseScrollSync(c, owner, d->offset + step, range);
  if (c->window != 0) {
    // Uses d->offset as it stands after the scroll above, so this must follow ParseScrollSync.
    const int anchor = std::max(0, int(d->edit.anchor) - d->offset), caret = std::max(0, int(d->edit.caret) - d->offset);
    SendMessage(c->window, EM_SETSEL, 0, MAKELPARAM(anchor, caret));
  }
  if (!TriggersSuspended(c)) {
    // If the update is not sent now, kDlgFlagUpdate stays set and a later kDlgUpdate shows the
    // text.
    const int ready = InteractiveReadyTest();
    if (ready == 0 || (ready == 1 && MacroKeysOwn())) DlgSend(c, owner, kDlgUpdate, 0, 0, 0);
  }
  return 0;
}

int32_t FormatLineApply(DlgControl* c, FormatLineData* d, HWND owner, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  if (const int32_t r = Edit(c, owner, kDlgApply, extra, wParam, lParam); r != 0) return r;
  if (c->window == 0) return 0;
  RECT r{};
  GetClientRect(c->window, &r);
  const int width = FixedCharWidth(FixedFont());
  // One column fewer than fit: a client area of 410 pixels with 8-pixel characters gives 51 - 1 =
  // 50.
  d->visible = static_cast<uint16_t>(width > 0 ? std::max(0, (r.right - r.left) / width - 1) : 0);
  if (d->scrollBar != nullptr)
    DlgSend(d->scrollBar, owner, kParseScrollPage, 0, d->visible, reinterpret_cast<LPARAM>(d->scrollBar));
  // The rows were first shown before the window could be measured: their
  // range follows the width found now.
  ScrollTell(c, d, owner, d->offset, RangeFor(std::max<int>(d->widest, d->edit.shownLength), d));
  SendMessage(c->window, WM_SETFONT, static_cast<WPARAM>(FixedFont()), TRUE);
  c->flags |= kDlgFlagUpdate;
  return FormatLineShow(c);
}

}  // namespace

int32_t FormatLineClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                            LPARAM lParam) {
  // The base class starts itself on its first message; its start and end
  // are not this class's to pass on.
  if (message == kDlgClassInit || message == kDlgClassExit) return 0;
  // Without a control or its data there is nothing to add here, and the edit class gets the
  // message as it came.
  if (c == nullptr) return Edit(c, owner, message, extra, wParam, lParam);
  if (message == kDlgPrepare) return FormatLinePrepare(c, owner, extra, wParam, lParam);
  FormatLineData* d = LineOf(c);
  if (d == nullptr) return Edit(c, owner, message, extra, wParam, lParam);
  switch (message) {
    case kSetText: {
      const char* text = reinterpret_cast<const char*>(lParam);
      const int length = text != nullptr ? int(std::strlen(text)) : 0;
      // The second test catches a range left by a longer line. With 40 visible and widest 30, a
      // line of 80 set the range to 41; a new text of 50 sets it to 11 and the offset to 0.
      if (length > d->widest || d->widest < d->range) ParseScrollSync(c, owner, 0, RangeFor(length, d));
      const int32_t r = Edit(c, owner, message, extra, wParam, lParam);
      c->flags |= kDlgFlagUpdate;
      return r;
    }
    case kDlgFreeData:
      // d->edit lies inside the block d, so the edit class must release it before the block is
      // freed.
      Edit(c, owner, kDlgReleaseIn, 0, 0, reinterpret_cast<LPARAM>(&d->edit));
      c->privateData = 0;
      DlgBlockFree(d);
      c->flags = static_cast<uint16_t>(c->flags & ~kFlagsCleared);
      return 0;
    case kDlgUpdate:
      return FormatLineShow(c);
    case kDlgApply:
      return FormatLineApply(c, d, owner, extra, wParam, lParam);
    case kDlgNotify: {
      if (wParam != kSubSelectionA && wParam != kSubSelectionB) return Edit(c, owner, message, extra, wParam, lParam);
      const int32_t r = Edit(c, owner, message, extra, wParam, lParam);
      // The window counts from the shown part, so the offset is added: a selection of 2 to 5 at
      // offset 10 is 12 to 15 in the full text. This follows the base call so that these values
      // are the ones that stay.
      if (c->window != 0) {
        const auto sel = static_cast<uint32_t>(SendMessage(c->window, EM_GETSEL, 0, 0));
        const int length = d->edit.shownLength;
        d->edit.anchor = static_cast<uint16_t>(Clamp(int(sel & 0xFFFF) + d->offset, 0, length));
        d->edit.caret = static_cast<uint16_t>(Clamp(int(sel >> 16) + d->offset, 0, length));
      }
      return r;
    }
    case kDlgKey:
      return FormatLineKey(c, d, owner, wParam, lParam);
    case kDlgStart:
      // The partners must be found before the refresh, which sends to them.
      if (!ParseControlsFind(c)) {
        SetError(static_cast<int16_t>(kParsePartnerMissing));
        return kParsePartnerMissing;
      }
      return ParsePreviewRefresh(c, owner);
    case kParseScrollOffset:
      // Only stored here; the text moves at the next kDlgUpdate.
      d->offset = wParam;
      c->flags |= kDlgFlagUpdate;
      return 0;
    case kParseScrollRange:
      // The high end arrives in the extra word and the low end in wParam. Only their distance is
      // kept, and never less than 0.
      d->range = static_cast<uint16_t>(std::max(0, int(extra) - int(wParam)));
      c->flags |= kDlgFlagUpdate;
      return 0;
    case kParseRefresh:
      return ParsePreviewRefresh(c, owner);
    case kParseFromInput:
      return FormatLineFromInput(c, owner);
    default:
      return Edit(c, owner, message, extra, wParam, lParam);
  }
}

// ---------------------------------------------------------------- class 59

namespace {

// Each pointer is set to null after its block is freed, and the other methods skip null rows.
void RowsFree(ParsePreviewData* p) {
  for (char*& row : p->rows) {
    DlgBlockFree(row);
    row = nullptr;
  }
}

// The list data is set up first, and if that fails the block is freed with privateData still
// unset. Once privateData is set, rows already allocated stay reachable through it even if a later
// one fails.
int32_t PreviewPrepare(DlgControl* c, HWND owner, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  auto* p = static_cast<ParsePreviewData*>(DlgBlockAlloc(sizeof(ParsePreviewData)));
  if (p == nullptr) {
    SetError(kNoMemory);
    return kNoMemory;
  }
  if (List(c, owner, kDlgSetupIn, 0, 0, reinterpret_cast<LPARAM>(&p->list)) != 0) {
    DlgBlockFree(p);
    SetError(kNoMemory);
    return kNoMemory;
  }
  c->privateData = FarRefOf(p);
  for (char*& row : p->rows) {
    row = static_cast<char*>(DlgBlockAlloc(kParseRowBytes));
    if (row == nullptr) {
      SetError(kNoMemory);
      return kNoMemory;
    }
  }
  return DlgDefaultProc(c, owner, kDlgPrepare, extra, wParam, lParam);
}

}  // namespace

int32_t ParsePreviewClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                              LPARAM lParam) {
  // The base class starts itself on its first message; its start and end
  // are not this class's to pass on.
  if (message == kDlgClassInit || message == kDlgClassExit) return 0;
  if (c == nullptr) return List(c, owner, message, extra, wParam, lParam);
  if (message == kDlgPrepare) return PreviewPrepare(c, owner, extra, wParam, lParam);
  ParsePreviewData* p = PreviewOf(c);
  if (p == nullptr) return List(c, owner, message, extra, wParam, lParam);
  switch (message) {
    case LB_INSERTSTRING:
      // Keeps the full text, since the list may hold only a cut part and ParsePreviewShow needs
      // the rest to scroll. An index beyond kParseRows is passed on without a copy.
      if (wParam < kParseRows && p->rows[wParam] != nullptr) {
        const char* text = reinterpret_cast<const char*>(lParam);
        std::strncpy(p->rows[wParam], text != nullptr ? text : "", kParseRowBytes - 1);
        // strncpy writes no terminator when the text fills the count, so it is set here; longer
        // texts are cut to kParseRowBytes - 1 bytes.
        p->rows[wParam][kParseRowBytes - 1] = '\0';
      }
      return List(c, owner, message, extra, wParam, lParam);
    case LB_RESETCONTENT:
      // Rows emptied with the list, so that a later scroll cannot bring
      // back what the list no longer holds.
      for (char* row : p->rows)
        if (row != nullptr) row[0] = '\0';
      return List(c, owner, message, extra, wParam, lParam);
    case kDlgFreeData:
      // Rows and list data go before the block that holds them.
      RowsFree(p);
      List(c, owner, kDlgReleaseIn, 0, 0, reinterpret_cast<LPARAM>(&p->list));
      c->privateData = 0;
      DlgBlockFree(p);
      c->flags = static_cast<uint16_t>(c->flags & ~kFlagsCleared);
      return 0;
    case kDlgUpdate:
      return ParsePreviewShow(c, owner);
    case kDlgApply: {
      const int32_t r = List(c, owner, message, extra, wParam, lParam);
      if (r != 0 || c->window == 0) return r;
      // Until the window has been measured fit is 0, which ParsePreviewShow takes as "do not cut".
      p->fit = static_cast<uint16_t>(WindowChars(c->window));
      SendMessage(c->window, WM_SETFONT, static_cast<WPARAM>(FixedFont()), TRUE);
      // Disabled, the list takes no mouse or keyboard input and serves for display only.
      EnableWindow(c->window, FALSE);
      return 0;
    }
    case kParseScrollOffset:
      // Differs now from shownOffset, which makes the next kDlgUpdate rebuild the list.
      p->offset = wParam;
      c->flags |= kDlgFlagUpdate;
      return 0;
    default:
      return List(c, owner, message, extra, wParam, lParam);
  }
}
