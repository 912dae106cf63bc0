// Tests that click the started program's status bar: an item by its kind,
// and a click in the middle of its cell.
#pragma once

#include <family/zkvsb03.h>
#include <win/user.h>

#include <initializer_list>

#include "program_keys.h"
#include "statusbar.h"

namespace status_clicks {

inline int Item(uint16_t kind) { return StatusItemFind(kind, true); }

// A click in the middle of an item's cell; the keys given first wait in the
// queue for the list the click opens. The program then runs until it rests.
inline void ClickWithKeys(int item, std::initializer_list<BYTE> keys) {
  for (BYTE k : keys) Press(k);
  int x = kSbCellFirst;
  for (int i = 0; i < item; ++i) x += StatusItemWidth(i) + 2 * kSbCellPad + kSbCellGap;
  x += (StatusItemWidth(item) + 2 * kSbCellPad) / 2;
  RECT r{};
  GetClientRect(StatusBarWindow(), &r);
  SendMessage(StatusBarWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(x, r.bottom / 2));
  Settle();
}

}  // namespace status_clicks
