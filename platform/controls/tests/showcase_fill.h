// The showcase dialog's contents, shared by the showcase program and the
// golden picture test so both draw the same thing.
#pragma once
#include <win/win.h>

inline BOOL ShowcaseProc(HWND dlg, UINT m, WPARAM, LPARAM) {
  if (m != WM_INITDIALOG) return FALSE;
  SetDlgItemText(dlg, 101, "Quarterly totals");
  CheckDlgButton(dlg, 102, 1);
  CheckDlgButton(dlg, 115, 2);
  CheckRadioButton(dlg, 103, 105, 104);
  const char* items[] = {"Pears", "Apples", "Quinces", "Figs", "Dates"};
  for (const char* s : items) SendDlgItemMessage(dlg, 106, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendDlgItemMessage(dlg, 106, LB_SETCURSEL, 1, 0);
  const char* kinds[] = {"Sum", "Average", "Count"};
  for (const char* s : kinds) SendDlgItemMessage(dlg, 107, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendDlgItemMessage(dlg, 107, CB_SETCURSEL, 0, 0);
  HWND sb = GetDlgItem(dlg, 108);
  SetScrollRange(sb, SB_CTL, 0, 100, FALSE);
  SetScrollPos(sb, SB_CTL, 30, TRUE);
  SetDlgItemText(dlg, 110, "Multi-line notes wrap at the edge of the field.");
  return FALSE;  // no focus: the picture shows no caret
}

inline void ShowcasePump(HWND) {
  MSG m;
  for (int i = 0; i < 5; ++i)
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  UserFlushPaint();
}
