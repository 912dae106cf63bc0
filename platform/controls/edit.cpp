// The "edit" class: single- and multi-line text fields with selection,
// one level of undo, scrolling, the formatting rectangle, soft line breaks
// (EM_FMTLINES), password display and text limits.
#include <win/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace {

// Applies to inserted text until EM_LIMITTEXT changes it. SetText cuts only at kMaxLimit.
constexpr int kDefaultLimit = 30000;
constexpr int kMaxLimit = 65535;

// One display line as offsets into Edit::text. `len` leaves out the CR LF that ends a hard line; a
// soft line is followed directly by the next one.
struct Line {
  int start;
  int len;
  bool soft;  // ends in a soft (word-wrap) break
};

// The selection runs between anchor and caret in either order, so code that needs its bounds takes
// the smaller and the larger. Both must stay within 0 and the text length. `lines` is derived from
// text, font, style and fmt, and Layout has to run after a change to any of them before positions
// are mapped to lines.
struct Edit {
  std::string text;
  int anchor = 0, caret = 0;
  std::string undoText;
  int undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  // While set, further typed input keeps the existing snapshot, so one undo takes back the whole
  // run. Moving the caret or losing the focus ends the run.
  bool typing = false;  // the undo snapshot covers the current run of typing
  bool modified = false;
  int limit = kDefaultLimit;
  HFONT font = 0;
  RECT fmt{};
  // Set once a program supplies its own rectangle; DefaultRect then leaves `fmt` alone, even when
  // the control is resized.
  bool fmtSet = false;
  int firstLine = 0;
  // Horizontal scroll distance in pixels, while firstLine counts whole lines.
  int xoff = 0;
  char pwChar = '*';
  bool fmtLines = false;
  bool tracking = false;
  std::vector<Line> lines;
  int lineHeight = 16;
  bool caretMade = false;
};

ctl::StateMap<Edit> g_edits;

// Creates the state on first use, so handlers can use the result without a null check.
Edit* E(HWND h) {
  Edit* e = g_edits.Get(h);
  return e ? e : g_edits.Make(h);
}

DWORD Style(HWND h) { return ctl::StyleOf(h); }
bool Multi(HWND h) { return (Style(h) & ES_MULTILINE) != 0; }

// Holds a DC with the control's font selected, so text is measured in the same font it is drawn
// in. The destructor puts the old font back before releasing the DC.
class EditDC {
 public:
  EditDC(HWND h, Edit* e) : h_(h), dc_(GetDC(h)) { old_ = SelectObject(dc_, ctl::FontOf(e->font)); }
  ~EditDC() {
    SelectObject(dc_, old_);
    ReleaseDC(h_, dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_;
};

// Masked text has one pwChar for each real character, so offsets and the widths measured from this
// string still match positions in the text. Multi-line controls are not masked.
std::string Shown(HWND h, Edit* e, int start, int len) {
  if (Style(h) & ES_PASSWORD && !Multi(h)) return std::string(static_cast<size_t>(len), e->pwChar);
  return e->text.substr(static_cast<size_t>(start), static_cast<size_t>(len));
}

int Width(HDC dc, const std::string& s) {
  if (s.empty()) return 0;
  // The low word of the extent is the width. Zero and null ask for the default tab stops.
  return LOWORD(GetTabbedTextExtent(dc, s.c_str(), static_cast<int>(s.size()), 0, nullptr));
}

void DefaultRect(HWND h, Edit* e) {
  if (e->fmtSet) return;
  RECT rc;
  GetClientRect(h, &rc);
  int pad = Multi(h) ? 1 : 1;
  e->fmt = {static_cast<int16_t>(rc.left + pad + 1), static_cast<int16_t>(rc.top + pad),
            static_cast<int16_t>(rc.right - pad - 1), static_cast<int16_t>(rc.bottom - pad)};
  if (!Multi(h)) {
    // A single line sits centred in the control's height.
    int spare = (rc.bottom - rc.top) - e->lineHeight;
    int top = spare > 0 ? spare / 2 : 0;
    e->fmt.top = static_cast<int16_t>(rc.top + top);
    e->fmt.bottom = static_cast<int16_t>(e->fmt.top + e->lineHeight);
  }
}

// Splits the text into display lines: hard breaks at CR LF (and lone LF),
// soft breaks by word wrap when the control wraps.
void Layout(HWND h, Edit* e) {
  EditDC d(h, e);
  TEXTMETRIC tm{};
  GetTextMetrics(d.dc(), &tm);
  // Must come before DefaultRect, which centres a single line by this height.
  e->lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
  DefaultRect(h, e);
  e->lines.clear();
  if (!Multi(h)) {
    // A single-line control has exactly one line, even for empty text, so code that indexes
    // `lines` finds an entry.
    e->lines.push_back({0, static_cast<int>(e->text.size()), false});
    return;
  }
  // Word wrap and horizontal scrolling exclude each other: with ES_AUTOHSCROLL lines end only at
  // hard breaks.
  bool wrap = !(Style(h) & ES_AUTOHSCROLL);
  int width = e->fmt.right - e->fmt.left;
  const std::string& t = e->text;
  int n = static_cast<int>(t.size());
  int i = 0;
  for (;;) {
    int end = i;
    while (end < n && t[static_cast<size_t>(end)] != '\r' && t[static_cast<size_t>(end)] != '\n') ++end;
    // Paragraph [i, end)
    int p = i;
    // Cuts soft lines off the paragraph until the rest fits. The rest is added below as a hard
    // line, which also covers an empty paragraph.
    while (wrap && width > 0 && p < end && Width(d.dc(), t.substr(static_cast<size_t>(p), static_cast<size_t>(end - p))) > width) {
      int fit = p;
      int lastSpace = -1;
      for (int k = p; k < end; ++k) {
        if (Width(d.dc(), t.substr(static_cast<size_t>(p), static_cast<size_t>(k - p + 1))) > width) break;
        fit = k + 1;
        if (t[static_cast<size_t>(k)] == ' ') lastSpace = k + 1;
      }
      // Breaks after the last space that fits, else after the last character that fits, else after
      // one character so the loop moves on. With room for 8 characters, "hello world" fits to 8
      // and has its space ending at 6, which gives "hello " and "world".
      int brk = lastSpace > p ? lastSpace : (fit > p ? fit : p + 1);
      e->lines.push_back({p, brk - p, true});
      p = brk;
    }
    e->lines.push_back({p, end - p, false});
    // Checked after adding the line, so text that ends in a line break gets a final empty line for
    // the caret.
    if (end >= n) break;
    if (t[static_cast<size_t>(end)] == '\r' && end + 1 < n && t[static_cast<size_t>(end) + 1] == '\n')
      i = end + 2;
    else
      i = end + 1;
  }
}

int LineOf(Edit* e, int pos) {
  for (size_t k = 0; k < e->lines.size(); ++k) {
    const Line& l = e->lines[k];
    int next = k + 1 < e->lines.size() ? e->lines[k + 1].start : INT32_MAX;
    if (pos < next || k + 1 == e->lines.size()) {
      (void)l;
      return static_cast<int>(k);
    }
  }
  return 0;
}

int VisibleLines(Edit* e) {
  // Counts whole lines only and answers at least 1, so paging moves even in a very low control.
  int n = (e->fmt.bottom - e->fmt.top) / std::max(1, e->lineHeight);
  return std::max(1, n);
}

// The pixel x of a character position within its line, before scrolling.
int XOf(HWND h, Edit* e, HDC dc, int pos) {
  const Line& l = e->lines[static_cast<size_t>(LineOf(e, pos))];
  return Width(dc, Shown(h, e, l.start, pos - l.start));
}

int LineLeft(HWND h, Edit* e, HDC dc, const Line& l) {
  DWORD align = Style(h) & 3;
  // A single line that scrolls sideways is laid out from the left whatever its alignment style
  // says.
  if (align == ES_LEFT || (!Multi(h) && (Style(h) & ES_AUTOHSCROLL))) return e->fmt.left - e->xoff;
  int w = Width(dc, Shown(h, e, l.start, l.len));
  int room = e->fmt.right - e->fmt.left;
  if (align == ES_RIGHT) return e->fmt.right - w - e->xoff;
  return e->fmt.left + (room - w) / 2 - e->xoff;
}

// Turns a client point into a text position. The line is clamped to the existing ones, so points
// above or below the text still give a valid position.
int PosFromPoint(HWND h, Edit* e, int x, int y) {
  EditDC d(h, e);
  int line = e->firstLine + (y - e->fmt.top) / std::max(1, e->lineHeight);
  if (!Multi(h)) line = 0;
  line = std::clamp(line, 0, static_cast<int>(e->lines.size()) - 1);
  const Line& l = e->lines[static_cast<size_t>(line)];
  int left = LineLeft(h, e, d.dc(), l);
  int best = l.start;
  for (int k = 0; k <= l.len; ++k) {
    int w = Width(d.dc(), Shown(h, e, l.start, k));
    int wn = k < l.len ? Width(d.dc(), Shown(h, e, l.start, k + 1)) : w;
    // The midpoint of a character decides on which side the caret lands. With characters 8 pixels
    // wide and x 11 pixels from the left edge, the midpoints are 4 and 12, so the result is the
    // position before the second character.
    if (left + (w + wn) / 2 > x && k < l.len) {
      best = l.start + k;
      return best;
    }
    best = l.start + k;
  }
  return best;
}

void PlaceCaret(HWND h, Edit* e) {
  // The system has one caret shared by all windows, so moving it without the focus would disturb
  // another control.
  if (!ctl::HasFocus(h)) return;
  EditDC d(h, e);
  int line = LineOf(e, e->caret);
  const Line& l = e->lines[static_cast<size_t>(line)];
  int x = LineLeft(h, e, d.dc(), l) + Width(d.dc(), Shown(h, e, l.start, e->caret - l.start));
  int y = e->fmt.top + (line - e->firstLine) * e->lineHeight;
  SetCaretPos(x, y);
}

// Scrolls so that the caret is in view; sends EN_HSCROLL / EN_VSCROLL.
void ScrollToCaret(HWND h, Edit* e) {
  int line = LineOf(e, e->caret);
  if (Multi(h)) {
    int vis = VisibleLines(e);
    int old = e->firstLine;
    // Scrolls by the least amount that brings the caret line into view, at the top or at the
    // bottom.
    if (line < e->firstLine) e->firstLine = line;
    if (line >= e->firstLine + vis) e->firstLine = line - vis + 1;
    if (e->firstLine != old) ctl::Notify(h, EN_VSCROLL);
  }
  if (Style(h) & ES_AUTOHSCROLL) {
    EditDC d(h, e);
    int x = XOf(h, e, d.dc(), e->caret);
    int room = e->fmt.right - e->fmt.left;
    int old = e->xoff;
    // Jumps by a part of the width, so typing does not scroll at each character. With a room of 90
    // and the caret at 100, xoff becomes 100 - 60 = 40 and the caret appears at 60. Going left, it
    // lands a third of the way in, or nearer the edge at the start of the text.
    if (x - e->xoff > room - 1) e->xoff = x - room * 2 / 3;
    if (x < e->xoff) e->xoff = std::max(0, x - room / 3);
    if (e->xoff != old) ctl::Notify(h, EN_HSCROLL);
  }
}

void Paint(HWND h, HDC dc) {
  Edit* e = E(h);
  HGDIOBJ old = SelectObject(dc, ctl::FontOf(e->font));
  HBRUSH bg = ctl::CtlColor(h, dc, CTLCOLOR_EDIT);
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, bg);
  // Read after CtlColor, so colours that were set on the DC there are the ones used for drawing.
  COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
  if (!IsWindowEnabled(h)) text = GetSysColor(COLOR_GRAYTEXT);
  int s0 = std::min(e->anchor, e->caret), s1 = std::max(e->anchor, e->caret);
  // Without the focus the selection is kept but not highlighted, unless ES_NOHIDESEL is set.
  bool showSel = s0 != s1 && (ctl::HasFocus(h) || (Style(h) & ES_NOHIDESEL));
  HRGN clip = CreateRectRgn(e->fmt.left, e->fmt.top, e->fmt.right, e->fmt.bottom);
  SelectClipRgn(dc, clip);
  // One extra line covers a last line that is only partly visible; the clip region cuts it at the
  // formatting rectangle.
  int vis = Multi(h) ? VisibleLines(e) + 1 : 1;
  for (int k = 0; k < vis; ++k) {
    int li = e->firstLine + k;
    if (!Multi(h)) li = 0;
    if (li >= static_cast<int>(e->lines.size())) break;
    const Line& l = e->lines[static_cast<size_t>(li)];
    int y = e->fmt.top + k * e->lineHeight;
    int x0 = LineLeft(h, e, dc, l);
    // Three runs: before, inside and after the selection.
    int cuts[4] = {l.start, std::clamp(s0, l.start, l.start + l.len), std::clamp(s1, l.start, l.start + l.len),
                   l.start + l.len};
    for (int r = 0; r < 3; ++r) {
      int a = cuts[r], b = cuts[r + 1];
      // The clamped cuts collapse to nothing on lines the selection does not touch, so empty runs
      // are skipped.
      if (b <= a) continue;
      bool sel = showSel && r == 1;
      std::string s = Shown(h, e, a, b - a);
      int x = x0 + Width(dc, Shown(h, e, l.start, a - l.start));
      SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
      SetBkColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHT) : back);
      SetBkMode(dc, sel ? OPAQUE : TRANSPARENT);
      TabbedTextOut(dc, x, y, s.c_str(), static_cast<int>(s.size()), 0, nullptr, x0);
    }
  }
  // SelectClipRgn works with a copy of the region, so `clip` remains ours to delete.
  SelectClipRgn(dc, 0);
  DeleteObject(clip);
  SelectObject(dc, old);
}

// The order matters: ScrollToCaret needs fresh lines, painting needs the final scroll position,
// and the caret is placed last.
void Refresh(HWND h, Edit* e) {
  Layout(h, e);
  ScrollToCaret(h, e);
  if (IsWindowVisible(h)) {
    ctl::CaretHideForPaint(h);
    HDC dc = GetDC(h);
    // Draws at once and does not wait for WM_PAINT. The caret is hidden first, because drawing
    // over it would leave marks, and ValidateRect cancels the paint that is now unnecessary.
    Paint(h, dc);
    ReleaseDC(h, dc);
    ValidateRect(h, nullptr);
    ctl::CaretShowAfterPaint(h);
  }
  PlaceCaret(h, e);
}

// Copies the whole text and selection over the previous snapshot, which is why there is only one
// level of undo.
void Snapshot(Edit* e) {
  e->undoText = e->text;
  e->undoAnchor = e->anchor;
  e->undoCaret = e->caret;
  e->canUndo = true;
}

// Replaces the selection with `ins` (filtered as the style asks). Answers
// false when the text limit refused all of it.
bool ReplaceSel(HWND h, Edit* e, std::string ins, bool typed) {
  DWORD st = Style(h);
  if (st & ES_UPPERCASE) AnsiUpperBuff(ins.data(), static_cast<UINT>(ins.size()));
  if (st & ES_LOWERCASE) AnsiLowerBuff(ins.data(), static_cast<UINT>(ins.size()));
  if (!Multi(h)) {
    // A single line keeps its text up to the first line break.
    size_t cut = ins.find_first_of("\r\n");
    if (cut != std::string::npos) ins.resize(cut);
  }
  int s0 = std::min(e->anchor, e->caret), s1 = std::max(e->anchor, e->caret);
  // The limit applies to the text as it will be after the selection is gone. With a limit of 10, 8
  // characters and 3 of them selected, 5 remain, so a 7 character insert is cut to 5 and
  // EN_MAXTEXT follows.
  int after = static_cast<int>(e->text.size()) - (s1 - s0);
  bool maxed = false;
  if (after + static_cast<int>(ins.size()) > e->limit) {
    int room = std::max(0, e->limit - after);
    ins.resize(static_cast<size_t>(room));
    maxed = true;
  }
  // Leaves before the snapshot, so a refused keystroke does not replace the undo text. If a
  // selection exists it is still deleted, even when nothing can be inserted.
  if (maxed && ins.empty() && s0 == s1) {
    ctl::Notify(h, EN_MAXTEXT);
    return false;
  }
  if (!(typed && e->typing)) Snapshot(e);
  e->typing = typed;
  e->text.replace(static_cast<size_t>(s0), static_cast<size_t>(s1 - s0), ins);
  e->anchor = e->caret = s0 + static_cast<int>(ins.size());
  e->modified = true;
  // Lines are rebuilt before EN_UPDATE so a parent that queries the control gets current answers.
  // EN_UPDATE comes before the drawing in Refresh and EN_CHANGE after it.
  Layout(h, e);
  ctl::Notify(h, EN_UPDATE);
  Refresh(h, e);
  ctl::Notify(h, EN_CHANGE);
  if (maxed) ctl::Notify(h, EN_MAXTEXT);
  return true;
}

// Puts the caret at `c`. With `extend` the old anchor stays and `a` is ignored, which is how Shift
// and mouse dragging grow a selection. Both values are clamped, so callers may pass positions
// outside the text.
void SetSel(HWND h, Edit* e, int a, int c, bool extend) {
  int n = static_cast<int>(e->text.size());
  c = std::clamp(c, 0, n);
  a = std::clamp(a, 0, n);
  if (!extend) e->anchor = a;
  e->caret = c;
  // Ends the typing run, so the next typed character starts a new undo step.
  e->typing = false;
  Refresh(h, e);
}

std::string GetFullText(HWND h, Edit* e) {
  // The stored text never holds soft breaks; they are added only to this copy. "hello world"
  // wrapped after the space comes out as "hello " CR CR LF "world".
  if (!e->fmtLines || !Multi(h)) return e->text;
  // Soft breaks appear as CR CR LF while EM_FMTLINES is on.
  std::string out;
  for (size_t k = 0; k < e->lines.size(); ++k) {
    const Line& l = e->lines[k];
    out.append(e->text, static_cast<size_t>(l.start), static_cast<size_t>(l.len));
    if (l.soft) {
      out += "\r\r\n";
    } else if (k + 1 < e->lines.size()) {
      // Hard breaks are copied from the text as they stand, so a lone LF stays a lone LF.
      size_t brk = static_cast<size_t>(l.start + l.len);
      size_t next = static_cast<size_t>(e->lines[k + 1].start);
      out.append(e->text, brk, next - brk);
    }
  }
  return out;
}

void CopySel(Edit* e, HWND h) {
  int s0 = std::min(e->anchor, e->caret), s1 = std::max(e->anchor, e->caret);
  // A password field gives nothing to the clipboard.
  if (s0 == s1 || (Style(h) & ES_PASSWORD)) return;
  std::string s = e->text.substr(static_cast<size_t>(s0), static_cast<size_t>(s1 - s0));
  if (!OpenClipboard(h)) return;
  EmptyClipboard();
  // The extra byte is for the terminating zero that CF_TEXT requires.
  HGLOBAL g = GlobalAlloc(0x0002, static_cast<DWORD>(s.size() + 1));  // GMEM_MOVEABLE
  if (char* p = static_cast<char*>(GlobalLock(g))) {
    std::memcpy(p, s.c_str(), s.size() + 1);
    GlobalUnlock(g);
    // From here on the clipboard owns the memory, so it is unlocked first and not freed.
    SetClipboardData(CF_TEXT, g);
  }
  CloseClipboard();
}

void Paste(HWND h, Edit* e) {
  if (!OpenClipboard(h)) return;
  HANDLE g = GetClipboardData(CF_TEXT);
  std::string s;
  if (g) {
    const char* p = static_cast<const char*>(GlobalLock(g));
    DWORD n = GlobalSize(g);
    // The search for the terminating zero is bounded by the block size, in case the data has none.
    if (p) s.assign(p, strnlen(p, n));
    GlobalUnlock(g);
  }
  // The clipboard is closed before the text goes in, because ReplaceSel notifies the parent, which
  // may want to open it.
  CloseClipboard();
  if (!s.empty()) ReplaceSel(h, e, s, false);
}

// Goes back over blanks first and then over the word: in "foo bar" position 7 gives 4, and
// position 4 gives 0.
int WordStart(const std::string& t, int p) {
  while (p > 0 && std::isspace(static_cast<unsigned char>(t[static_cast<size_t>(p) - 1]))) --p;
  while (p > 0 && !std::isspace(static_cast<unsigned char>(t[static_cast<size_t>(p) - 1]))) --p;
  return p;
}
// Goes to the end of the word and over the blanks behind it, so in "foo bar" position 0 gives 4. A
// CR stops it, so blanks are not followed into the next line.
int WordEnd(const std::string& t, int p) {
  int n = static_cast<int>(t.size());
  while (p < n && !std::isspace(static_cast<unsigned char>(t[static_cast<size_t>(p)]))) ++p;
  while (p < n && std::isspace(static_cast<unsigned char>(t[static_cast<size_t>(p)])) && t[static_cast<size_t>(p)] != '\r') ++p;
  return p;
}

void KeyDown(HWND h, Edit* e, WPARAM vk) {
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  int c = e->caret;
  int line = LineOf(e, c);
  const Line& l = e->lines[static_cast<size_t>(line)];
  int n = static_cast<int>(e->text.size());
  // Every cursor key ends here. Shift keeps the anchor; without it anchor and caret land together
  // and the selection is gone.
  auto move = [&](int to) { SetSel(h, e, to, to, shift); };
  switch (vk) {
    case VK_LEFT:
      // An arrow without Shift first collapses the selection to the edge on that side, and moves
      // no further.
      if (!shift && e->anchor != e->caret) return move(std::min(e->anchor, e->caret));
      if (ctrl) return move(WordStart(e->text, c));
      // CR LF is crossed in one step, so the caret does not stop between the two characters.
      if (c > 0 && c >= 2 && e->text.compare(static_cast<size_t>(c) - 2, 2, "\r\n") == 0) return move(c - 2);
      return move(std::max(0, c - 1));
    case VK_RIGHT:
      if (!shift && e->anchor != e->caret) return move(std::max(e->anchor, e->caret));
      if (ctrl) return move(WordEnd(e->text, c));
      if (c + 1 < n && e->text.compare(static_cast<size_t>(c), 2, "\r\n") == 0) return move(c + 2);
      return move(std::min(n, c + 1));
    case VK_HOME: return move(ctrl ? 0 : l.start);
    case VK_END: return move(ctrl ? n : l.start + l.len);
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multi(h)) {
        // In a single line, Up and Down act like Left and Right, while the page keys do nothing.
        if (vk == VK_UP) return move(std::max(0, c - 1));
        if (vk == VK_DOWN) return move(std::min(n, c + 1));
        return;
      }
      int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : VisibleLines(e);
      int to = vk == VK_UP || vk == VK_PRIOR ? line - step : line + step;
      to = std::clamp(to, 0, static_cast<int>(e->lines.size()) - 1);
      EditDC d(h, e);
      // Vertical movement keeps the pixel column, not the character index, because character
      // widths differ. The point is built on the target line and PosFromPoint turns it back into a
      // position.
      int x = LineLeft(h, e, d.dc(), l) + Width(d.dc(), Shown(h, e, l.start, c - l.start));
      int y = e->fmt.top + (to - e->firstLine) * e->lineHeight;
      (void)d;
      int pos = PosFromPoint(h, e, x, y);
      const Line& tl = e->lines[static_cast<size_t>(to)];
      pos = std::clamp(pos, tl.start, tl.start + tl.len);
      return move(pos);
    }
    case VK_DELETE: {
      if (Style(h) & ES_READONLY) return;
      if (shift) {  // cut
        CopySel(e, h);
        ReplaceSel(h, e, "", false);
        return;
      }
      if (e->anchor == e->caret) {
        if (c >= n) return;
        int len = (c + 1 < n && e->text.compare(static_cast<size_t>(c), 2, "\r\n") == 0) ? 2 : 1;
        // With no selection, the next character, or a whole CR LF, is selected so that ReplaceSel
        // has something to remove.
        e->anchor = c;
        e->caret = c + len;
      }
      ReplaceSel(h, e, "", false);
      return;
    }
    case VK_INSERT:
      if (ctrl) CopySel(e, h);
      else if (shift && !(Style(h) & ES_READONLY)) Paste(h, e);
      return;
    default:
      return;
  }
}

void Char(HWND h, Edit* e, WPARAM ch) {
  if (Style(h) & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  if (ch == 8) {
    // With no selection, Backspace selects the character before the caret, or a whole CR LF, and
    // lets ReplaceSel delete it. It counts as typing, so it joins the current undo step.
    if (e->anchor == e->caret) {
      int c = e->caret;
      if (c == 0) return;
      int len = (c >= 2 && e->text.compare(static_cast<size_t>(c) - 2, 2, "\r\n") == 0) ? 2 : 1;
      e->anchor = c - len;
    }
    ReplaceSel(h, e, "", true);
    return;
  }
  if (ch == '\r' || ch == '\n') {
    // Enter is stored as CR LF. A single-line control ignores it.
    if (Multi(h)) ReplaceSel(h, e, "\r\n", true);
    return;
  }
  if (ch == '\t') {
    if (Multi(h)) ReplaceSel(h, e, "\t", true);
    return;
  }
  // Other control characters, such as those produced by Ctrl with a letter, are not inserted.
  if (ch < ' ') return;
  ReplaceSel(h, e, std::string(1, static_cast<char>(ch)), true);
}

// Replaces everything and resets caret, scrolling, undo and the modified flag. `limit` is not
// applied here, so a program can set more text than the user could type. The parent still receives
// EN_UPDATE and EN_CHANGE.
void SetText(HWND h, Edit* e, const char* s) {
  e->text = s ? s : "";
  if (static_cast<int>(e->text.size()) > kMaxLimit) e->text.resize(kMaxLimit);
  if (!Multi(h)) {
    size_t cut = e->text.find_first_of("\r\n");
    if (cut != std::string::npos) e->text.resize(cut);
  }
  e->anchor = e->caret = 0;
  e->firstLine = 0;
  e->xoff = 0;
  e->canUndo = false;
  e->typing = false;
  e->modified = false;
  Layout(h, e);
  ctl::Notify(h, EN_UPDATE);
  Refresh(h, e);
  ctl::Notify(h, EN_CHANGE);
}

}  // namespace

namespace ctl {

LRESULT EditProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: {
      Edit* e = E(h);
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // The initial text is stored directly, so unlike SetText no notification reaches the parent
      // during creation.
      e->text = cs && cs->lpszName ? cs->lpszName : "";
      if (!Multi(h)) {
        size_t cut = e->text.find_first_of("\r\n");
        if (cut != std::string::npos) e->text.resize(cut);
      }
      // Gives `lines` its first entry, which painting and caret code index without checking.
      Layout(h, e);
      return 0;
    }
    case WM_NCDESTROY:
      g_edits.Drop(h);
      return DefWindowProc(h, m, wp, lp);
    case WM_SIZE: {
      Edit* e = E(h);
      if (!e->fmtSet) {
        e->fmt = {};
        DefaultRect(h, e);
      }
      Layout(h, e);
      return 0;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* msg = reinterpret_cast<MSG*>(lp);
      // All keys are claimed only for an Enter press, so Enter makes a new line here while Tab and
      // Escape still work for the dialog.
      if (Multi(h) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
          (StyleOf(h) & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFONT: {
      Edit* e = E(h);
      e->font = wp;
      if (!e->fmtSet) e->fmt = {};
      Layout(h, e);
      if (e->caretMade && HasFocus(h)) {
        // The caret's height is fixed when it is created, so a new font needs a new caret, which
        // starts hidden.
        DestroyCaret();
        CreateCaret(h, 0, 1, e->lineHeight);
        ShowCaret(h);
      }
      if (LOWORD(LPARAM32(lp))) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT:
      return E(h)->font;
    case WM_SETTEXT:
      DefWindowProc(h, m, wp, lp);
      SetText(h, E(h), reinterpret_cast<const char*>(lp));
      return TRUE;
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      std::string t = GetFullText(h, E(h));
      // wp counts the terminating zero: with wp = 5, "abcdefg" is returned as "abcd" and the
      // result is 4.
      size_t n = std::min(t.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(buf, t.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      // Uses the same expanded text as WM_GETTEXT, so a buffer sized from this answer also holds
      // the soft breaks.
      return static_cast<LRESULT>(GetFullText(h, E(h)).size());
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only cause flicker.
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      CaretHideForPaint(h);
      Paint(h, dc);
      CaretShowAfterPaint(h);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS: {
      Edit* e = E(h);
      // The caret has to exist before PlaceCaret can position it, and it is shown once it is in
      // place.
      CreateCaret(h, 0, 1, e->lineHeight);
      e->caretMade = true;
      PlaceCaret(h, e);
      ShowCaret(h);
      Refresh(h, e);
      Notify(h, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      Edit* e = E(h);
      e->caretMade = false;
      DestroyCaret();
      e->typing = false;
      // Repaints without the focus, which removes the highlight unless ES_NOHIDESEL is set.
      Refresh(h, e);
      Notify(h, EN_KILLFOCUS);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      Edit* e = E(h);
      if (!HasFocus(h)) SetFocus(h);
      // The casts keep the sign: while the mouse is captured, coordinates left of or above the
      // control are negative.
      int x = static_cast<int16_t>(LOWORD(LPARAM32(lp))), y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      int p = PosFromPoint(h, e, x, y);
      SetSel(h, e, p, p, (wp & MK_SHIFT) != 0);
      e->tracking = true;
      // Capture keeps mouse moves and the button release coming when the pointer leaves the
      // control, so a drag ends properly.
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE: {
      Edit* e = E(h);
      if (!e->tracking) return 0;
      int x = static_cast<int16_t>(LOWORD(LPARAM32(lp))), y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      int p = PosFromPoint(h, e, x, y);
      // Skipping moves within the same character avoids a full repaint for each mouse message.
      if (p != e->caret) SetSel(h, e, e->anchor, p, true);
      return 0;
    }
    case WM_LBUTTONUP: {
      Edit* e = E(h);
      if (e->tracking) {
        e->tracking = false;
        ReleaseCapture();
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      Edit* e = E(h);
      // Starts from the caret that the first click of the double click has set.
      int a = WordStart(e->text, e->caret), b = WordEnd(e->text, e->caret);
      SetSel(h, e, a, b, false);
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(h, E(h), wp);
      return 0;
    case WM_CHAR:
      Char(h, E(h), wp);
      return 0;
    case WM_CUT: {
      Edit* e = E(h);
      CopySel(e, h);
      if (!(StyleOf(h) & ES_READONLY)) ReplaceSel(h, e, "", false);
      return 0;
    }
    case WM_COPY:
      CopySel(E(h), h);
      return 0;
    case WM_PASTE:
      if (!(StyleOf(h) & ES_READONLY)) Paste(h, E(h));
      return 0;
    case WM_CLEAR:
      if (!(StyleOf(h) & ES_READONLY)) ReplaceSel(h, E(h), "", false);
      return 0;
    case WM_UNDO:
    case EM_UNDO: {
      Edit* e = E(h);
      if (!e->canUndo) return FALSE;
      // Undoing swaps the texts, so a second undo redoes.
      std::swap(e->text, e->undoText);
      std::swap(e->anchor, e->undoAnchor);
      std::swap(e->caret, e->undoCaret);
      e->typing = false;
      e->modified = true;
      Layout(h, e);
      Notify(h, EN_UPDATE);
      Refresh(h, e);
      Notify(h, EN_CHANGE);
      return TRUE;
    }
    case EM_CANUNDO:
      return E(h)->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: {
      Edit* e = E(h);
      e->canUndo = false;
      e->undoText.clear();
      return 0;
    }
    case EM_GETSEL: {
      Edit* e = E(h);
      // The smaller position is in the low word and the larger in the high word, so the caller
      // cannot tell at which end the caret is.
      return MAKELRESULT(static_cast<WORD>(std::min(e->anchor, e->caret)), static_cast<WORD>(std::max(e->anchor, e->caret)));
    }
    case EM_SETSEL: {
      Edit* e = E(h);
      int a = static_cast<int16_t>(LOWORD(LPARAM32(lp)));
      int b = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      int n = static_cast<int>(e->text.size());
      if (a < 0) {  // -1 removes the selection
        SetSel(h, e, e->caret, e->caret, false);
        return TRUE;
      }
      // A negative or too large end means the end of the text. That is how the dialog code's 0 to
      // 0x7FFF selects a whole short field.
      if (b < 0 || b > n) b = n;
      SetSel(h, e, a, b, false);
      return TRUE;
    }
    case EM_REPLACESEL:
      ReplaceSel(h, E(h), lp ? reinterpret_cast<const char*>(lp) : "", false);
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(E(h)->lines.size());
    case EM_LINEINDEX: {
      Edit* e = E(h);
      int line = static_cast<int16_t>(wp);
      if (line < 0) line = LineOf(e, e->caret);
      if (line >= static_cast<int>(e->lines.size())) return -1;
      return e->lines[static_cast<size_t>(line)].start;
    }
    case EM_LINELENGTH: {
      Edit* e = E(h);
      int pos = static_cast<int16_t>(wp);
      if (pos < 0) {
        int s0 = std::min(e->anchor, e->caret), s1 = std::max(e->anchor, e->caret);
        const Line& a = e->lines[static_cast<size_t>(LineOf(e, s0))];
        const Line& b = e->lines[static_cast<size_t>(LineOf(e, s1))];
        // For a negative position the answer is the number of unselected characters on the lines
        // the selection touches. In "hello world" with 2 to 5 selected this is 2 + (11 - 5) = 8.
        return (s0 - a.start) + (b.start + b.len - s1);
      }
      if (pos > static_cast<int>(e->text.size())) pos = static_cast<int>(e->text.size());
      return e->lines[static_cast<size_t>(LineOf(e, pos))].len;
    }
    case EM_LINEFROMCHAR: {
      Edit* e = E(h);
      int pos = static_cast<int16_t>(wp);
      if (pos < 0) pos = std::min(e->anchor, e->caret);
      if (pos > static_cast<int>(e->text.size())) pos = static_cast<int>(e->text.size());
      return LineOf(e, pos);
    }
    case EM_GETLINE: {
      Edit* e = E(h);
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf) return 0;
      WORD max;
      // The caller stores the buffer size in its first two bytes, so it must be read before the
      // text overwrites it. The copied line gets no terminating zero; the return value is its
      // length.
      std::memcpy(&max, buf, 2);
      size_t line = wp;
      if (!Multi(h)) line = 0;
      if (line >= e->lines.size()) return 0;
      const Line& l = e->lines[line];
      size_t n = std::min(static_cast<size_t>(l.len), static_cast<size_t>(max));
      std::memcpy(buf, e->text.data() + l.start, n);
      return static_cast<LRESULT>(n);
    }
    case EM_LIMITTEXT: {
      int v = wp;
      // Zero asks for the largest limit. Text that is already longer stays as it is.
      E(h)->limit = v == 0 ? kMaxLimit : v;
      return 0;
    }
    case EM_GETMODIFY:
      return E(h)->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      E(h)->modified = wp != 0;
      return 0;
    case EM_GETRECT: {
      if (RECT* r = reinterpret_cast<RECT*>(lp)) *r = E(h)->fmt;
      return 0;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
      Edit* e = E(h);
      const RECT* r = reinterpret_cast<const RECT*>(lp);
      if (!r) return 0;
      e->fmt = *r;
      e->fmtSet = true;
      Layout(h, e);
      // EM_SETRECTNP differs only in leaving the screen as it is; the lines are rebuilt in both
      // cases.
      if (m == EM_SETRECT) Refresh(h, e);
      return 0;
    }
    case EM_FMTLINES: {
      Edit* e = E(h);
      // Changes only what GetFullText returns; the stored text and the display are unaffected.
      e->fmtLines = wp != 0;
      return e->fmtLines ? TRUE : FALSE;
    }
    case EM_GETFIRSTVISIBLELINE:
      return E(h)->firstLine;
    case EM_LINESCROLL: {
      Edit* e = E(h);
      if (!Multi(h)) return FALSE;
      int dy = static_cast<int16_t>(LOWORD(LPARAM32(lp)));
      int dx = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      // Scrolls the view without moving the caret's text position, so the caret may end up out of
      // sight. The last line can become the first visible one.
      e->firstLine = std::clamp(e->firstLine + dy, 0, std::max(0, static_cast<int>(e->lines.size()) - 1));
      EditDC d(h, e);
      TEXTMETRIC tm{};
      GetTextMetrics(d.dc(), &tm);
      // The horizontal amount is given in characters and converted with the font's average width.
      e->xoff = std::max(0, e->xoff + dx * tm.tmAveCharWidth);
      InvalidateRect(h, nullptr, TRUE);
      PlaceCaret(h, e);
      return TRUE;
    }
    case EM_SCROLL: {
      Edit* e = E(h);
      int d = 0;
      switch (wp) {
        case SB_LINEUP: d = -1; break;
        case SB_LINEDOWN: d = 1; break;
        case SB_PAGEUP: d = -VisibleLines(e); break;
        case SB_PAGEDOWN: d = VisibleLines(e); break;
        default: return 0;
      }
      // Casting to WORD keeps a negative step intact: -1 travels as 0xFFFF and EM_LINESCROLL reads
      // it back as a signed -1.
      return SendMessage(h, EM_LINESCROLL, 0, MAKELPARAM(static_cast<WORD>(d), 0));
    }
    case EM_SETPASSWORDCHAR: {
      Edit* e = E(h);
      e->pwChar = static_cast<char>(wp);
      DWORD st = StyleOf(h);
      // The style bit decides whether Shown masks the text, so a zero character switches masking
      // off by clearing it.
      SetWindowLong(h, GWL_STYLE, static_cast<LONG>(wp ? (st | ES_PASSWORD) : (st & ~static_cast<DWORD>(ES_PASSWORD))));
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return static_cast<BYTE>(E(h)->pwChar);
    case EM_SETREADONLY: {
      DWORD st = StyleOf(h);
      // Only the style bit is kept; the key, character and clipboard handlers read it each time,
      // so the change takes effect at the next input. Setting text from the program still works.
      SetWindowLong(h, GWL_STYLE, static_cast<LONG>(wp ? (st | ES_READONLY) : (st & ~static_cast<DWORD>(ES_READONLY))));
      return TRUE;
    }
    case EM_SETTABSTOPS:
      return TRUE;
    case EM_GETHANDLE:
    case EM_SETHANDLE:
    case EM_GETTHUMB:
      return 0;
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

}  // namespace ctl
