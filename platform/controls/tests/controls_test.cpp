// The standard controls: edit selection, undo and soft breaks; sorted
// owner-drawn list boxes; combo boxes opened by keys; scroll bars; caret.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// Drives edit, list box, combo box, scroll bar and button controls with messages and injected
// input, then checks their text, state and notifications; carets and icons are tried by direct
// calls. Child makes a control with id 7 under the fixture's one owner window. Tests that need to
// see what a control tells that owner swap its window procedure, pass on what they don't handle,
// and put the old procedure back at the end, since later tests share the window. SendMessage has
// its answer on return, but injected keys and mouse are checked only after Pump has run.
HWND Child(const char* cls, DWORD style, int w = 200, int h = 24, const char* text = "") {
  return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, TestOwner(), 7, 0, nullptr);
}

// Filled by NoteProc in order of arrival, duplicates included, so a test can count a code as well
// as look for it.
std::vector<WORD> g_notes;
WNDPROC g_ownerProc = nullptr;
LRESULT NoteProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The notification code travels in the high word of the 32-bit lParam here, not in wParam. The
  // message is still passed on, so the owner behaves as before.
  if (m == WM_COMMAND) g_notes.push_back(HIWORD(LPARAM32(lp)));
  return CallWindowProc(g_ownerProc, h, m, wp, lp);
}
// Records the owner's notifications for the life of the object. Two must not be alive at once: the
// second would save NoteProc itself as g_ownerProc, and NoteProc would then call itself without
// end.
struct Notes {
  Notes() {
    g_notes.clear();
    g_ownerProc = SetWindowProc(TestOwner(), NoteProc);
  }
  // Runs when the test body ends, also when an assertion leaves it early.
  ~Notes() { SetWindowProc(TestOwner(), g_ownerProc); }
  // Looks through everything since construction, not since the last step, so true means the code
  // came at some point in the test so far.
  bool Has(WORD code) const {
    for (WORD c : g_notes)
      if (c == code) return true;
    return false;
  }
};

TEST(Edit, SelectionReplaceAndUndo) {
  Notes notes;
  HWND e = Child("edit", WS_BORDER | ES_AUTOHSCROLL, 200, 24, "hello world");
  EXPECT_EQ(Text(e), "hello world");
  // The low word is the start and the high word the end, which is not included: 6 to 11 covers
  // "world". EM_GETSEL answers in the same packing.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(6, 11));
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(6, 11));
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("there"));
  EXPECT_EQ(Text(e), "hello there");
  EXPECT_TRUE(notes.Has(EN_CHANGE));
  EXPECT_TRUE(notes.Has(EN_UPDATE));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "hello world");
  SendMessage(e, EM_UNDO, 0, 0);  // an undo of the undo redoes
  EXPECT_EQ(Text(e), "hello there");
  // Typing: keys in a row make one undo step.
  SetFocus(e);
  // 11 is the length of "hello there", so this puts an empty selection at the end and the typed
  // characters are appended. The one undo below has to take both away.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(11, 11));
  Type("!!");
  Pump();
  EXPECT_EQ(Text(e), "hello there!!");
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "hello there");
  // Keys move and extend the selection.
  Press(VK_HOME);
  // From Home at 0, two steps with Shift held select 0 to 2, which is "he". Delete then leaves
  // "llo there".
  PressWith(VK_SHIFT, VK_RIGHT);
  PressWith(VK_SHIFT, VK_RIGHT);
  Pump();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(0, 2));
  Press(VK_DELETE);
  Pump();
  EXPECT_EQ(Text(e), "llo there");
  DestroyWindow(e);
}

TEST(Edit, LimitPasswordAndSingleLine) {
  Notes notes;
  HWND e = Child("edit", WS_BORDER | ES_PASSWORD);
  // With room for four characters, "secret" stops at "secr", and the refused fifth character
  // brings EN_MAXTEXT.
  SendMessage(e, EM_LIMITTEXT, 4, 0);
  SetFocus(e);
  Type("secret");
  Pump();
  EXPECT_EQ(Text(e), "secr");
  EXPECT_TRUE(notes.Has(EN_MAXTEXT));
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), '*');
  // "one" is shorter than the limit of 4, so what cuts the text here is the line break, not the
  // limit.
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\r\ntwo"));
  EXPECT_EQ(Text(e), "one");  // a single line keeps its first line
  DestroyWindow(e);
}

TEST(Edit, MultiLineLinesAndFmtLines) {
  HWND e = Child("edit", WS_BORDER | ES_MULTILINE, 90, 100);
  HFONT f = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  // The wrap depends on character widths, so the font is set before the text. The narrow width of
  // 90 is what forces soft breaks.
  SendMessage(e, WM_SETFONT, f, FALSE);
  const char* text = "alpha beta gamma delta\r\nzeta";
  SetWindowText(e, text);
  LRESULT lines = SendMessage(e, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);  // the long line wraps
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 0, 0), 0);
  LRESULT last = SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(lines - 1), 0);
  // The text is 28 characters: 22 in the first line, 2 for CR LF and 4 in "zeta". The last line
  // therefore starts at 24, however many lines the first one wraps into.
  EXPECT_EQ(last, static_cast<LRESULT>(std::strlen(text) - 4));
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(last), 0), lines - 1);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(last), 0), 4);
  char buf[64] = {};
  // EM_GETLINE reads the buffer's capacity from its first word, so it must be written there before
  // the call; the reply then overwrites it.
  WORD max = sizeof buf;
  std::memcpy(buf, &max, 2);
  EXPECT_EQ(SendMessage(e, EM_GETLINE, static_cast<WPARAM>(lines - 1), reinterpret_cast<LPARAM>(buf)), 4);
  // The line comes back by length, so exactly four bytes are compared and no terminator is relied
  // on.
  EXPECT_EQ(std::string(buf, 4), "zeta");
  // Soft breaks show as CR CR LF while EM_FMTLINES is on.
  EXPECT_EQ(Text(e), text);
  SendMessage(e, EM_FMTLINES, TRUE, 0);
  std::string soft = Text(e);
  EXPECT_NE(soft.find("\r\r\n"), std::string::npos);
  // The hard break before "zeta" stays a plain CR LF; only breaks made by wrapping get the extra
  // CR.
  EXPECT_NE(soft.find("\r\nzeta"), std::string::npos);
  // The reported length has to count the soft breaks too, or a caller sizing its buffer by it
  // would lose the end of the text.
  EXPECT_EQ(static_cast<size_t>(GetWindowTextLength(e)), soft.size());
  SendMessage(e, EM_FMTLINES, FALSE, 0);
  EXPECT_EQ(Text(e), text);
  // The formatting rectangle decides the wrap.
  RECT r{0, 0, 600, 90};
  // 600 is far wider than the 90-pixel window, so the first line no longer wraps and only the hard
  // break is left, giving two lines.
  SendMessage(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  RECT got{};
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.right, 600);
  DestroyWindow(e);
}

// An owner-drawn sorted list: the owner compares, measures and draws.
int g_draws = 0;
int g_compares = 0;
int g_deletes = 0;
// The owner's former procedure, shared by OwnerDrawProc, VkeyProc and ScrollOwner. Each test that
// uses it sets it anew and restores the owner by hand in its last lines, so only one of these
// hooks can be in place at a time.
WNDPROC g_prev = nullptr;
LRESULT OwnerDrawProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_COMPAREITEM: {
      auto* ci = reinterpret_cast<COMPAREITEMSTRUCT*>(lp);
      ++g_compares;
      // Sorts by the item values themselves: 10 against 50 gives -1, equal values give 0.
      return ci->itemData1 < ci->itemData2 ? -1 : ci->itemData1 > ci->itemData2 ? 1 : 0;
    }
    case WM_MEASUREITEM:
      // This height is what LB_GETITEMHEIGHT reports and what places the items: item 2 starts at 2
      // * 20 = 40.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
      return TRUE;
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      // Other owner-drawn controls under the same owner would send this message too, so only list
      // boxes are counted.
      if (di->CtlType == ODT_LISTBOX) ++g_draws;
      return TRUE;
    }
    case WM_DELETEITEM:
      ++g_deletes;
      return TRUE;
    default:
      return CallWindowProc(g_prev, h, m, wp, lp);
  }
}

TEST(ListBox, SortedOwnerDrawn) {
  g_prev = SetWindowProc(TestOwner(), OwnerDrawProc);
  g_draws = g_compares = g_deletes = 0;
  // Owner-drawn without LBS_HASSTRINGS, so the list keeps the lParam of LB_ADDSTRING as the item's
  // value instead of reading it as a string.
  HWND lb = Child("listbox", WS_BORDER | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_NOTIFY, 100, 100);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 20);
  for (DWORD v : {50u, 10u, 30u, 40u, 20u}) SendMessage(lb, LB_ADDSTRING, 0, static_cast<LPARAM>(v));
  EXPECT_GT(g_compares, 0);
  // Added as 50, 10, 30, 40, 20, the values must come back in order: index 0 holds 10 and index 4
  // holds 50.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, i, 0), 10 * (i + 1));
  InvalidateRect(lb, nullptr, TRUE);
  // Paints at once instead of waiting for the queue. The check is for at least five draws because
  // any earlier painting has been counted as well.
  UpdateWindow(lb);
  EXPECT_GE(g_draws, 5);
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.top, 40);
  // A start of -1 searches from the first item. With no strings stored, the lParam is a value to
  // match, and 30 is at index 2.
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), 30), 2);
  SendMessage(lb, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(g_deletes, 1);
  // One deletion was counted above and the four remaining items are reported as the list goes,
  // making five. The owner's procedure must stay hooked until then.
  DestroyWindow(lb);
  EXPECT_EQ(g_deletes, 5);
  SetWindowProc(TestOwner(), g_prev);
}

TEST(ListBox, DirectoryListing) {
  // The results are not looked at, so directories left by an earlier run do no harm.
  DosMakeDirectory("C:\\LBDIR");
  DosMakeDirectory("C:\\LBDIR\\SUB");
  WORD fh = 0;
  if (DosCreateFile("C:\\LBDIR\\DATA.WK4", 0, &fh) == 0) DosCloseFile(fh);
  HWND lb = Child("listbox", WS_BORDER | LBS_SORT, 100, 80);
  EXPECT_GE(SendMessage(lb, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>("C:\\LBDIR\\*.*")), 0);
  char b[32];
  std::vector<std::string> got;
  for (LRESULT i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) {
    SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b));
    got.push_back(b);
  }
  // Directories appear in brackets and the names in lower case, though they were created in
  // capitals. The bracket sorts before letters, which puts the directories first, and "." is not
  // listed.
  EXPECT_EQ(got, (std::vector<std::string>{"[..]", "[sub]", "data.wk4"}));
  DestroyWindow(lb);
}

TEST(ListBox, StringsSelectionAndKeys) {
  Notes notes;
  HWND lb = Child("listbox", WS_BORDER | LBS_SORT | LBS_NOTIFY, 100, 80);
  // Sorting ignores case, giving Apple 0, banana 1, fig 2 and pear 3. The indexes in the rest of
  // the test rest on this order.
  for (const char* s : {"pear", "Apple", "fig", "banana"})
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  char b[32];
  SendMessage(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(b));
  EXPECT_STREQ(b, "Apple");
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("FIG")), 2);
  EXPECT_EQ(SendMessage(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b")), 1);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 3, 0), 4);
  // Index 9 is past the last item, 3, and must give an error rather than text.
  EXPECT_EQ(SendMessage(lb, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(b)), LB_ERR);
  SetFocus(lb);
  Press(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(notes.Has(LBN_SELCHANGE));
  // A typed letter jumps to the item starting with it, here "pear" at 3.
  Type("p");
  Pump();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, 1, 0), LB_ERR);  // single selection
  DestroyWindow(lb);
  HWND multi = Child("listbox", WS_BORDER | LBS_EXTENDEDSEL, 100, 80);
  for (const char* s : {"a", "b", "c", "d"}) SendMessage(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // First item in the low word, last in the high word, both included: 1 and 2 are selected.
  SendMessage(multi, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2));
  EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 2);
  // The list writes 16-bit indexes, so the element type must stay two bytes wide. The 4 passed
  // below is the room in the array; the answer is how many were filled.
  int16_t items[4] = {};
  EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 2);
  DestroyWindow(multi);
}

// WM_VKEYTOITEM: the owner takes the keys of a list that asks for them.
LRESULT VkeyProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // An answer of -1 leaves the key to the list's own handling, which is why Down still moves the
  // selection; zero or more names the item to go to.
  if (m == WM_VKEYTOITEM) return wp == VK_END ? 0 : -1;  // End goes to the first item
  return CallWindowProc(g_prev, h, m, wp, lp);
}

TEST(ListBox, VKeyToItem) {
  g_prev = SetWindowProc(TestOwner(), VkeyProc);
  HWND lb = Child("listbox", WS_BORDER | LBS_WANTKEYBOARDINPUT, 100, 80);
  for (const char* s : {"a", "b", "c"}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Starting in the middle tells the outcomes apart: the list's own End would go to 2, the owner's
  // answer goes to 0, and an ignored key stays at 1.
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  SetFocus(lb);
  Press(VK_END);
  Pump();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
  Press(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  DestroyWindow(lb);
  SetWindowProc(TestOwner(), g_prev);
}

TEST(ComboBox, DropDownOpenedByKeys) {
  Notes notes;
  // Without CBS_SORT the items keep the order they were added in: one 0, two 1, three 2.
  HWND cb = Child("combobox", CBS_DROPDOWN | WS_VSCROLL, 120, 100);
  for (const char* s : {"one", "two", "three"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 3);
  RECT wr;
  GetWindowRect(cb, &wr);
  EXPECT_LT(wr.bottom - wr.top, 100);  // the list hangs below, not inside
  SetFocus(cb);
  // The combo box hands the focus to the edit field inside it, so the keys that follow reach the
  // combo box through that child.
  HWND edit = GetFocus();
  EXPECT_NE(edit, cb);
  EXPECT_TRUE(IsChild(cb, edit));
  Press(VK_F4);
  Pump();
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(notes.Has(CBN_DROPDOWN));
  // Nothing is selected yet, so the first Down goes to item 0 and the second to item 1, "two".
  Press(VK_DOWN);
  Press(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(cb), "two");
  Press(VK_RETURN);
  Pump();
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(notes.Has(CBN_SELENDOK));
  EXPECT_TRUE(notes.Has(CBN_CLOSEUP));
  // Alt+Down opens it, Escape closes it and restores the selection.
  PressWith(VK_MENU, VK_DOWN);
  Pump();
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  // Up moves the selection off item 1 first; otherwise Escape would have nothing to restore and
  // the check for 1 would prove little.
  Press(VK_UP);
  Press(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(notes.Has(CBN_SELENDCANCEL));
  // Typing in the field.
  Type("x");
  Pump();
  EXPECT_TRUE(notes.Has(CBN_EDITCHANGE));
  EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("TWO")), 1);
  DestroyWindow(cb);
}

TEST(ComboBox, DropDownListArrowsWhileClosed) {
  Notes notes;
  HWND cb = Child("combobox", CBS_DROPDOWNLIST | CBS_SORT, 120, 100);
  for (const char* s : {"b", "c", "a"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Sorting has put "a" at 0 although it was added last. Down then steps to "b" without opening
  // the list.
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(cb), "a");
  SetFocus(cb);
  Press(VK_DOWN);
  Pump();
  EXPECT_EQ(Text(cb), "b");
  EXPECT_TRUE(notes.Has(CBN_SELCHANGE));
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
  char b[8];
  // The answer is the length of the text without its terminator, 1 for "c".
  EXPECT_EQ(SendMessage(cb, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(b)), 1);
  EXPECT_STREQ(b, "c");
  DestroyWindow(cb);
}

// Each entry is a scroll code with the position sent along; only the thumb checks look at the
// position.
std::vector<std::pair<WORD, int>> g_scrolls;
LRESULT ScrollOwner(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The code is all of wParam's low word and the position is the low word of lParam, read as
  // signed.
  if (m == WM_HSCROLL) g_scrolls.push_back({static_cast<WORD>(wp), static_cast<int16_t>(LOWORD(LPARAM32(lp)))});
  return CallWindowProc(g_prev, h, m, wp, lp);
}

TEST(ScrollBar, RangePositionAndCodes) {
  g_prev = SetWindowProc(TestOwner(), ScrollOwner);
  g_scrolls.clear();
  HWND sb = Child("scrollbar", SBS_HORZ, 200, 17);
  SetScrollRange(sb, SB_CTL, 0, 50, FALSE);
  // Returns the position before the call, 0, not the one that results.
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 80, TRUE), 0);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 50);  // kept inside the range
  int mn, mx;
  GetScrollRange(sb, SB_CTL, &mn, &mx);
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 50);
  // The hook only records codes and never sets a new position, so the thumb computation further
  // down can count on 10.
  SetScrollPos(sb, SB_CTL, 10, TRUE);
  SetFocus(sb);
  Press(VK_RIGHT);
  Press(VK_NEXT);
  Press(VK_HOME);
  Pump();
  std::vector<WORD> codes;
  for (auto& s : g_scrolls) codes.push_back(s.first);
  // Every key press brings its own code followed by SB_ENDSCROLL, so three keys make six entries.
  std::vector<WORD> want{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL, SB_TOP, SB_ENDSCROLL};
  EXPECT_EQ(codes, want);
  // A click on the thumb and a drag: thumb tracking, then the position.
  g_scrolls.clear();
  POINT o{0, 0};
  ClientToScreen(sb, &o);
  RECT rc;
  GetClientRect(sb, &rc);
  // Arrows and thumb are taken as 17 pixels each, leaving 149 for travel. Position 10 of 50 gives
  // 1490 / 50 = 29, so x is 17 + 29 + 8 = 54, near the middle of the thumb.
  int thumbX = 17 + (10 * (200 - 2 * 17 - 17)) / 50 + 8;
  UserInjectMouse(o.x + thumbX, o.y + 8, WM_LBUTTONDOWN);
  // 40 pixels of the 149 are about 13 steps of the range, enough for the final position to end
  // above 10.
  UserInjectMouse(o.x + thumbX + 40, o.y + 8, WM_MOUSEMOVE);
  UserInjectMouse(o.x + thumbX + 40, o.y + 8, WM_LBUTTONUP);
  Pump();
  bool track = false, position = false;
  for (auto& s : g_scrolls) {
    if (s.first == SB_THUMBTRACK) track = true;
    if (s.first == SB_THUMBPOSITION && s.second > 10) position = true;
  }
  EXPECT_TRUE(track);
  EXPECT_TRUE(position);
  EXPECT_TRUE(EnableScrollBar(sb, SB_CTL, ESB_DISABLE_BOTH));
  EXPECT_FALSE(IsWindowEnabled(sb));
  DestroyWindow(sb);
  // A window's own bars keep their state; an empty range hides them.
  HWND w = Child("static", WS_VSCROLL, 100, 100);
  SetScrollRange(w, SB_VERT, 0, 9, FALSE);
  SetScrollPos(w, SB_VERT, 4, FALSE);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 4);
  SetScrollRange(w, SB_VERT, 0, 0, FALSE);
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  // The range is still empty here, so showing the bar must bring the style bit back without help
  // from the range.
  ShowScrollBar(w, SB_VERT, TRUE);
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  DestroyWindow(w);
  SetWindowProc(TestOwner(), g_prev);
}

std::vector<WORD> g_vcodes;
LRESULT BarWindowProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_VSCROLL) g_vcodes.push_back(static_cast<WORD>(wp));
  return DefWindowProc(h, m, wp, lp);
}

TEST(ScrollBar, WindowBarClickedByMouse) {
  WNDCLASS wc{};
  wc.lpfnWndProc = BarWindowProc;
  wc.lpszClassName = "BarWindow";
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  HWND w = CreateWindow("BarWindow", "bars", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 50, 50, 200, 200, 0, 0, 0,
                        nullptr);
  SetScrollRange(w, SB_VERT, 0, 10, TRUE);
  UpdateWindow(w);
  RECT cr;
  GetClientRect(w, &cr);
  POINT o{0, 0};
  ClientToScreen(w, &o);
  // The down arrow sits at the bottom of the bar, right of the client area.
  int x = o.x + cr.right + 8, y = o.y + cr.bottom - 6;
  g_vcodes.clear();
  UserInjectMouse(x, y, WM_LBUTTONDOWN);
  UserInjectMouse(x, y, WM_LBUTTONUP);
  Pump();
  EXPECT_EQ(g_vcodes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
  DestroyWindow(w);
  // Both start at -1, so a 0 afterwards shows that the call wrote it. The handle of the destroyed
  // window is used on purpose.
  int mn = -1, mx = -1;
  GetScrollRange(w, SB_VERT, &mn, &mx);  // a destroyed window keeps no bar
  EXPECT_EQ(mx, 0);
}

TEST(Caret, CreateShowMoveDestroy) {
  HWND w = Child("static", 0, 100, 40);
  CreateCaret(w, 0, 2, 14);
  SetCaretPos(5, 6);
  POINT p{};
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  // Hiding is counted, so each HideCaret needs a ShowCaret to match it.
  ShowCaret(w);
  HideCaret(w);
  ShowCaret(w);
  SetCaretBlinkTime(300);
  EXPECT_EQ(GetCaretBlinkTime(), 300u);
  DestroyCaret();
  SetCaretPos(9, 9);  // no caret: nothing moves
  GetCaretPos(&p);
  // The position was 5 before DestroyCaret, so 0 rules out both the old place and the 9 just asked
  // for.
  EXPECT_EQ(p.x, 0);
  DestroyWindow(w);
}

TEST(Icons, ResourceIconsDrawWithTheirMask) {
  HICON ic = CtlLoadIconResource(0, MAKEINTRESOURCE(300), FALSE);
  ASSERT_NE(ic, 0);
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory DC, whose initial bitmap is monochrome
  // and could not give a red pixel.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT r{0, 0, 32, 32};
  // The white ground is what shows through where the mask keeps the icon from drawing.
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(DrawIcon(dc, 0, 0, ic));
  EXPECT_EQ(GetPixel(dc, 3, 3) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 20, 20) & 0xFFFFFF, RGB(255, 255, 255));  // the mask keeps the screen
  // The bitmap has to leave the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(0, screen);
  EXPECT_TRUE(DestroyIcon(ic));
  // The first call ended the handle, so a second one must fail.
  EXPECT_FALSE(DestroyIcon(ic));
  EXPECT_EQ(CtlLoadIconResource(0, MAKEINTRESOURCE(301), FALSE), 0);
  // Icons made from bits.
  BYTE andBits[4 * 2] = {0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF};
  // One bit per pixel: a row of 16 takes 2 bytes, and 4 rows make 8. Both arrays need that size.
  BYTE xorBits[4 * 2] = {};
  HICON made = CreateIcon(0, 16, 4, 1, 1, andBits, xorBits);
  EXPECT_NE(made, 0);
  EXPECT_TRUE(DestroyIcon(made));
}

TEST(Button, ClicksChecksAndStates) {
  Notes notes;
  HWND b = Child("button", BS_AUTOCHECKBOX, 100, 20, "&Check");
  SetFocus(b);
  Press(VK_SPACE);
  Pump();
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
  EXPECT_TRUE(notes.Has(BN_CLICKED));
  POINT o{0, 0};
  ClientToScreen(b, &o);
  // The space bar set the check, so this click must clear it again.
  UserInjectMouse(o.x + 5, o.y + 5, WM_LBUTTONDOWN);
  UserInjectMouse(o.x + 5, o.y + 5, WM_LBUTTONUP);
  Pump();
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  SendMessage(b, BM_SETSTATE, TRUE, 0);
  // Bit 4 is the pressed state that BM_SETSTATE has just turned on, kept apart from the check
  // state.
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & 4);
  DestroyWindow(b);
  HWND p = Child("button", BS_PUSHBUTTON, 80, 24, "Push");
  EXPECT_EQ(SendMessage(p, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  SendMessage(p, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // The dialog code follows the style, so changing the style at run time must change which button
  // claims to be the default.
  EXPECT_EQ(SendMessage(p, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessage(p, BM_GETCHECK, 0, 0), 0);
  DestroyWindow(p);
}

// A superclass of "button" that hands every message on to the system
// button, as the program's owner-drawn buttons do: a click of the mouse
// notifies once, and does not click it again through its keys.
WNDPROC g_systemButton = nullptr;
LRESULT ForwardingButtonProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return CallWindowProc(g_systemButton, h, m, wp, lp); }

TEST(Button, ASuperclassThatForwardsItsKeysIsClickedOnce) {
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(0, "button", &wc));
  // The system procedure must be saved before the next line replaces it in the same structure.
  g_systemButton = wc.lpfnWndProc;
  wc.lpfnWndProc = ForwardingButtonProc;
  wc.lpszClassName = "ForwardingButton";
  ASSERT_TRUE(RegisterClass(&wc));
  Notes notes;
  HWND b = Child("ForwardingButton", BS_PUSHBUTTON, 80, 24, "Push");
  SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  // Lets anything the click left in the queue arrive before counting, so a late second click would
  // be seen.
  Pump();
  int clicks = 0;
  // Notes::Has could not tell one click from two, so the codes are counted.
  for (WORD c : g_notes) clicks += c == BN_CLICKED ? 1 : 0;
  EXPECT_EQ(clicks, 1);
  // The window goes first, as a class with a live window cannot be unregistered.
  DestroyWindow(b);
  UnregisterClass("ForwardingButton", 0);
}

}  // namespace
