// Dialogs from templates: creation from resources and from memory, dialog
// units, the default dialog procedure and keyboard navigation.
#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"

namespace {

int g_lastCommand = 0;
bool g_end = true;  // whether OK and Cancel end the dialog
BOOL RecordProc(HWND dlg, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND && HIWORD(LPARAM32(lp)) == BN_CLICKED) {
    g_lastCommand = wp;
    if (g_end && (wp == IDOK || wp == IDCANCEL)) EndDialog(dlg, wp);
    return TRUE;
  }
  return m == WM_INITDIALOG;
}

std::string ClassOf(HWND h) {
  char b[64];
  GetClassName(h, b, sizeof b);
  return b;
}

// Each control of the showcase template with its class.
struct Expect {
  int id;
  const char* cls;
};
const Expect kControls[] = {{109, "static"}, {101, "edit"},     {102, "button"},   {115, "button"},
                            {111, "button"}, {103, "button"},   {104, "button"},   {105, "button"},
                            {106, "listbox"}, {107, "combobox"}, {108, "scrollbar"}, {110, "edit"},
                            {112, "static"}, {113, "static"},   {114, "button"},   {IDOK, "button"},
                            {IDCANCEL, "button"}};

TEST(Dialog, TemplateFromResourcesMakesEveryControl) {
  HWND dlg = CreateDialog(0, MAKEINTRESOURCE(100), TestOwner(), RecordProc);
  ASSERT_NE(dlg, 0);
  for (const Expect& e : kControls) {
    HWND c = GetDlgItem(dlg, e.id);
    ASSERT_NE(c, 0) << e.id;
    EXPECT_EQ(ClassOf(c), e.cls) << e.id;
  }
  char title[64];
  GetWindowText(dlg, title, sizeof title);
  EXPECT_STREQ(title, "Every Control");
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  // Dialog units follow the font: x by a quarter, y by an eighth of its units.
  RECT r{0, 0, 4, 8};
  MapDialogRect(dlg, &r);
  EXPECT_GT(r.right, 3);
  EXPECT_GT(r.bottom, 10);
  RECT cr;
  GetClientRect(dlg, &cr);
  RECT want{0, 0, 240, 170};
  MapDialogRect(dlg, &want);
  EXPECT_EQ(cr.right, want.right);
  EXPECT_EQ(cr.bottom, want.bottom);
  DestroyWindow(dlg);
}

void Put(std::vector<BYTE>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<BYTE>(x >> (8 * i)));
}
void PutStr(std::vector<BYTE>& v, const char* s) {
  while (*s) v.push_back(static_cast<BYTE>(*s++));
  v.push_back(0);
}

// A template built in memory, as run-time dialogs build them.
std::vector<BYTE> MemoryTemplate() {
  std::vector<BYTE> t;
  Put(t, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 4);
  Put(t, 6, 1);
  Put(t, 10, 2); Put(t, 10, 2); Put(t, 150, 2); Put(t, 80, 2);
  PutStr(t, ""); PutStr(t, ""); PutStr(t, "Memory");
  Put(t, 8, 2); PutStr(t, "HELV");
  struct { int x, y, cx, cy, id; DWORD style; BYTE cls; const char* text; } items[] = {
      {5, 5, 60, 10, 10, WS_CHILD | WS_VISIBLE | SS_LEFT, 0x82, "&Label"},
      {70, 5, 70, 12, 11, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0x81, "init"},
      {5, 20, 60, 30, 12, WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 0x83, ""},
      {70, 20, 70, 40, 13, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_TABSTOP, 0x85, ""},
      {5, 60, 60, 8, 14, WS_CHILD | WS_VISIBLE | SBS_HORZ, 0x84, ""},
      {70, 60, 50, 14, IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0x80, "OK"}};
  for (auto& it : items) {
    Put(t, it.x, 2); Put(t, it.y, 2); Put(t, it.cx, 2); Put(t, it.cy, 2); Put(t, it.id, 2);
    Put(t, it.style, 4);
    t.push_back(it.cls);
    PutStr(t, it.text);
    t.push_back(0);
  }
  return t;
}

TEST(Dialog, TemplateFromMemory) {
  std::vector<BYTE> t = MemoryTemplate();
  HWND dlg = CreateDialogIndirect(0, t.data(), TestOwner(), RecordProc);
  ASSERT_NE(dlg, 0);
  const char* classes[] = {"static", "edit", "listbox", "combobox", "scrollbar", "button"};
  int ids[] = {10, 11, 12, 13, 14, IDOK};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ClassOf(GetDlgItem(dlg, ids[i])), classes[i]);
  EXPECT_EQ(Text(GetDlgItem(dlg, 11)), "init");
  EXPECT_NE(SendMessage(GetDlgItem(dlg, 11), WM_GETFONT, 0, 0), 0);
  DestroyWindow(dlg);
}

TEST(Dialog, DamagedTemplatesAreRefused) {
  std::vector<BYTE> t = MemoryTemplate();
  for (size_t cut : {size_t{3}, size_t{20}, t.size() - 1}) {
    HWND dlg = CtlCreateDialogFromBytes(0, t.data(), cut, TestOwner(), RecordProc, 0);
    EXPECT_EQ(dlg, 0) << cut;
  }
  std::vector<BYTE> bad = t;
  // A predefined class byte past the six known ones.
  for (size_t i = 0; i < bad.size(); ++i)
    if (bad[i] == 0x84) bad[i] = 0x8F;
  EXPECT_EQ(CtlCreateDialogFromBytes(0, bad.data(), bad.size(), TestOwner(), RecordProc, 0), 0);
}

TEST(Dialog, ItemCalls) {
  HWND dlg = CreateDialog(0, MAKEINTRESOURCE(100), TestOwner(), RecordProc);
  ASSERT_NE(dlg, 0);
  SetDlgItemInt(dlg, 101, static_cast<UINT>(-42), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int16_t>(GetDlgItemInt(dlg, 101, &ok, TRUE)), -42);
  EXPECT_TRUE(ok);
  SetDlgItemText(dlg, 101, "12x");
  GetDlgItemInt(dlg, 101, &ok, FALSE);
  EXPECT_FALSE(ok);
  CheckRadioButton(dlg, 103, 105, 105);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 103), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 105), 1u);
  CheckDlgButton(dlg, 115, 2);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 115), 2u);
  CheckDlgButton(dlg, 102, 2);  // a two-state box takes 2 as checked
  EXPECT_EQ(IsDlgButtonChecked(dlg, 102), 1u);
  // Tab order and groups.
  HWND edit = GetDlgItem(dlg, 101);
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, FALSE), GetDlgItem(dlg, 102));
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, TRUE), GetDlgItem(dlg, IDCANCEL));
  EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 103), FALSE), GetDlgItem(dlg, 104));
  EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 105), FALSE), GetDlgItem(dlg, 103));
  EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 103), TRUE), GetDlgItem(dlg, 105));
  DestroyWindow(dlg);
}

// Keyboard navigation of a modeless dialog through IsDialogMessage.
void RunKeys(HWND dlg) {
  MSG m;
  for (int i = 0; i < 4; ++i)
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
      if (!IsDialogMessage(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
}

TEST(Dialog, TabArrowsMnemonicsEnterEscape) {
  g_lastCommand = 0;
  g_end = false;
  HWND dlg = CreateDialog(0, MAKEINTRESOURCE(200), TestOwner(), RecordProc);
  ASSERT_NE(dlg, 0);
  ShowWindow(dlg, SW_SHOW);
  SetActiveWindow(dlg);
  SetFocus(GetDlgItem(dlg, 11));
  Press(VK_TAB);
  RunKeys(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 12));
  Press(VK_DOWN);
  RunKeys(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 13));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 13), 1u);  // arrows check auto radio buttons
  Press(VK_UP);
  Press(VK_UP);
  RunKeys(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 14));  // wraps inside the group
  EXPECT_EQ(IsDlgButtonChecked(dlg, 13), 0u);
  PressWith(VK_SHIFT, VK_TAB);
  RunKeys(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 11));
  // A label's mnemonic hands the focus on; Alt + letter works from an edit.
  UserInjectKey(VK_MENU, TRUE);
  UserInjectKey('B', TRUE);
  UserInjectKey('B', FALSE);
  UserInjectKey(VK_MENU, FALSE);
  RunKeys(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 13));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 13), 1u);
  // A mnemonic typed on a button presses the matching button.
  Type("g");
  RunKeys(dlg);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 14), 1u);
  // Focus on a push button makes it the default for Enter.
  SetFocus(GetDlgItem(dlg, 15));
  EXPECT_TRUE(SendMessage(GetDlgItem(dlg, 15), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  EXPECT_FALSE(SendMessage(GetDlgItem(dlg, IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  Press(VK_RETURN);
  RunKeys(dlg);
  EXPECT_EQ(g_lastCommand, 15);
  // Back in the edit, Enter is the default button's; Escape is Cancel.
  SetFocus(GetDlgItem(dlg, 11));
  EXPECT_TRUE(SendMessage(GetDlgItem(dlg, IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  Press(VK_RETURN);
  RunKeys(dlg);
  EXPECT_EQ(g_lastCommand, IDOK);
  Press(VK_ESCAPE);
  RunKeys(dlg);
  EXPECT_EQ(g_lastCommand, IDCANCEL);
  g_end = true;
  DestroyWindow(dlg);
}

TEST(Dialog, DefIdAndNextDlgCtl) {
  HWND dlg = CreateDialog(0, MAKEINTRESOURCE(200), TestOwner(), RecordProc);
  ASSERT_NE(dlg, 0);
  SendMessage(dlg, DM_SETDEFID, 15, 0);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(dlg, DM_GETDEFID, 0, 0))), 15);
  EXPECT_TRUE(SendMessage(GetDlgItem(dlg, 15), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  EXPECT_FALSE(SendMessage(GetDlgItem(dlg, IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, 11), TRUE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 11));
  SendMessage(dlg, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 12));
  SendMessage(dlg, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 11));
  DestroyWindow(dlg);
}

// The modal loop: input queued before DialogBox answers it.
int g_idle = 0;
bool g_escapeWhenIdle = false;
LRESULT IdleOwnerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ENTERIDLE && wp == MSGF_DIALOGBOX) {
    ++g_idle;
    // The loop said it has nothing to do: only now is Escape typed.
    if (g_escapeWhenIdle) {
      g_escapeWhenIdle = false;
      Press(VK_ESCAPE);
    }
  }
  return DefWindowProc(h, m, wp, lp);
}
int g_filterCalls = 0;
LRESULT FilterHook(int code, WPARAM wp, LPARAM lp) {
  if (code == MSGF_DIALOGBOX) ++g_filterCalls;
  return CallNextHookEx(0, code, wp, lp);
}

BOOL TypeProc(HWND dlg, UINT m, WPARAM wp, LPARAM) {
  if (m == WM_INITDIALOG) {
    // Typed after the dialog is up: the value, then Enter.
    Type("42");
    Press(VK_RETURN);
    return TRUE;
  }
  if (m == WM_COMMAND && wp == IDOK) {
    BOOL ok;
    EndDialog(dlg, static_cast<int>(GetDlgItemInt(dlg, 11, &ok, FALSE)));
    return TRUE;
  }
  if (m == WM_COMMAND && wp == IDCANCEL) {
    EndDialog(dlg, -5);
    return TRUE;
  }
  return FALSE;
}

TEST(Dialog, ModalLoopAnsweredByInjectedInput) {
  WNDCLASS wc{};
  wc.lpfnWndProc = IdleOwnerProc;
  wc.lpszClassName = "IdleOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("IdleOwner", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
  HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, FilterHook, 0, UserCurrentTask());
  g_idle = g_filterCalls = 0;
  int r = DialogBox(0, MAKEINTRESOURCE(200), owner, TypeProc);
  EXPECT_EQ(r, 42);
  EXPECT_GT(g_filterCalls, 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  UnhookWindowsHookEx(hook);
  // Escape ends it with Cancel.
  Press(VK_ESCAPE);
  EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(200), owner, RecordProc), IDCANCEL);
  // With nothing to do the loop tells its owner it is idle.
  g_idle = 0;
  g_escapeWhenIdle = true;
  EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(200), owner, RecordProc), IDCANCEL);
  EXPECT_FALSE(g_escapeWhenIdle);
  EXPECT_GT(g_idle, 0);
  EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(999), owner, RecordProc), -1);
  DestroyWindow(owner);
}

// A dialog resource handler installed by the program sees the template.
int g_handlerCalls = 0;
RSRCHDLRPROC g_prevHandler = nullptr;
HGLOBAL CountingHandler(HGLOBAL mem, HINSTANCE module, HRSRC res) {
  ++g_handlerCalls;
  return g_prevHandler(mem, module, res);
}

TEST(Dialog, ResourceHandlerSeesTemplates) {
  g_prevHandler = SetResourceHandler(0, RT_DIALOG, CountingHandler);
  ASSERT_NE(g_prevHandler, nullptr);
  HWND dlg = CreateDialog(0, MAKEINTRESOURCE(200), TestOwner(), RecordProc);
  EXPECT_NE(dlg, 0);
  EXPECT_EQ(g_handlerCalls, 1);
  DestroyWindow(dlg);
  SetResourceHandler(0, RT_DIALOG, nullptr);
}

}  // namespace
