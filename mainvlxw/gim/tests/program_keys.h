// What the started-program tests do as a user would: keys and characters
// injected into the window system's queue, the File menu by its mnemonic,
// the program let run until it waits, and a cell read back.
#pragma once

#include <gtest/gtest.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "cellentry.h"
#include "cellstore.h"
#include "formula.h"
#include "runloop.h"
#include "shell.h"

// Lets the program run until nothing is left to do (the bound keeps a
// program that never rests from hanging the test).
inline void Settle() {
  for (int i = 0; i < 60 && YieldLoop(0, 1) != 0; ++i) {
  }
  YieldLoop(0, 1);
}

inline void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}

inline void Type(const char* text) {
  for (const char* p = text; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
}

// An item of the File menu by its mnemonic: Alt and F open the pop-up, the
// item's letter chooses it. The keys wait in the queue until the menu loop
// (and the dialog, menu or prompt the command opens) reads them.
inline void FileMenu(BYTE item) {
  UserInjectKey(VK_MENU, TRUE);
  Press('F');
  UserInjectKey(VK_MENU, FALSE);
  Press(item);
}

inline std::string Contents(CellAddr a) {
  char buffer[600] = {};
  CellContentsText(buffer, a);
  return buffer;
}

// The value of a formula cell, or a text saying why there is none.
inline ::testing::AssertionResult FormulaValue(CellAddr a, long double want) {
  const CellSlot slot = CellFind(a);
  if (CellSlotType(slot) != kCellFormula) return ::testing::AssertionFailure() << "not a formula cell";
  const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(slot));
  if (FormulaResultIsSpecial(h->result)) return ::testing::AssertionFailure() << "no numeric result";
  long double value = 0;
  std::memcpy(&value, h->result.bytes, 10);
  if (value != want) return ::testing::AssertionFailure() << "value " << static_cast<double>(value);
  return ::testing::AssertionSuccess();
}

inline HWND ActiveSheet() { return static_cast<HWND>(SendMessage(Frame.mdiClient, WM_MDIGETACTIVE, 0, 0)); }
