// Tests that drive the started program's menus and dialogs as the user
// does: a menu command as the frame hears it, typing into a field, clicking
// a button, and a picture of the dialog kept for a look
// (DIALOG_CAPTURE_KEEP=1).
#pragma once

#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cstdlib>
#include <string>

#include "cell_typed.h"
#include "dlgmgr.h"
#include "program_keys.h"
#include "wincontext.h"

#include <gtest/gtest.h>

namespace dialog_driving {

inline CellAddr At(unsigned column, unsigned row) { return MakeCellAddr(column, 0, row); }

inline DlgHeader* OpenDialog() { return ModelessCount() == 1 ? ModelessNth(1) : nullptr; }

inline std::string FieldText(DlgHeader* h, int id) {
  char text[256] = "";
  GetWindowText(GetDlgItem(h->window, id), text, sizeof text);
  return text;
}

// The user clicks into a field and types: the typed text replaces the
// field's whole text.
inline void TypeInto(DlgHeader* h, int id, const char* text) {
  SetFocus(GetDlgItem(h->window, id));
  Settle();
  Chars(text);
}

inline void Click(DlgHeader* h, int id) {
  const HWND button = GetDlgItem(h->window, id);
  SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  Settle();
}

inline bool Checked(DlgHeader* h, int id) { return SendMessage(GetDlgItem(h->window, id), BM_GETCHECK, 0, 0) != 0; }

inline void Capture(DlgHeader* h, const char* name) {
  const std::string picture = std::string(VLX_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(h->window, picture.c_str())) << picture;
  EXPECT_EQ(access(picture.c_str(), R_OK), 0) << picture;
  if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

inline std::string Cell(unsigned column, unsigned row) { return CellTyped(At(column, row)); }

}  // namespace dialog_driving
