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

#include "argref.h"
#include "cell_typed.h"
#include "dlgmgr.h"
#include "nameitem.h"
#include "openfile.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "wincontext.h"

#include <gtest/gtest.h>

namespace dialog_driving {

inline CellAddr At(unsigned column, unsigned row) { return MakeCellAddr(column, 0, row); }

inline DlgHeader* OpenDialog() { return ModelessCount() == 1 ? ModelessNth(1) : nullptr; }

// The menu command run and the dialog it opened, or nullptr.
inline DlgHeader* MenuDialog(WPARAM id) {
  Menu(id);
  return OpenDialog();
}

inline std::string FieldText(DlgHeader* h, int id) {
  char text[256] = "";
  GetWindowText(GetDlgItem(h->window, id), text, sizeof text);
  return text;
}

inline void FocusField(DlgHeader* h, int id) {
  SetFocus(GetDlgItem(h->window, id));
  Settle();
}

// The user clicks into a field and types: the typed text replaces the
// field's whole text.
inline void TypeInto(DlgHeader* h, int id, const char* text) {
  FocusField(h, id);
  Chars(text);
}

// The button pressed and released, the program not yet let run: what the
// click shows may wait for a key queued first.
inline void PressButton(DlgHeader* h, int id) {
  const HWND button = GetDlgItem(h->window, id);
  SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

inline void Click(DlgHeader* h, int id) {
  PressButton(h, id);
  Settle();
}

// A message the click shows waits for a key: the key goes after the click.
inline void ClickThenKey(DlgHeader* h, int id, BYTE key) {
  PressButton(h, id);
  Press(key);
  Settle();
}

inline bool Checked(DlgHeader* h, int id) { return SendMessage(GetDlgItem(h->window, id), BM_GETCHECK, 0, 0) != 0; }

inline void CaptureWindow(HWND w, const char* name) {
  const std::string picture = std::string(VLX_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(w, picture.c_str())) << picture;
  EXPECT_EQ(access(picture.c_str(), R_OK), 0) << picture;
  if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

inline void Capture(DlgHeader* h, const char* name) { CaptureWindow(h->window, name); }

inline std::string Cell(unsigned column, unsigned row) { return CellTyped(At(column, row)); }

// The name's range in the current file as "column,row..column,row", or ""
// when the file has no such defined name.
inline std::string NamedRange(const char* name) {
  NameItemData* item = nullptr;
  if (RangeNameFind(name, CurrentFile(), &item) != 1 || item == nullptr || item->kind != kRefRangeName) return "";
  RangeDesc d{};
  if (ArgToRange(item, &d, 0) != 0) return "";
  return std::to_string(CellAddrColumn(d.start)) + "," + std::to_string(CellAddrRow(d.start)) + ".." +
         std::to_string(CellAddrColumn(d.end)) + "," + std::to_string(CellAddrRow(d.end));
}

}  // namespace dialog_driving
