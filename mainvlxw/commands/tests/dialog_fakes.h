// What the dialog command tests share: the error layer's messages kept
// instead of shown, a row of controls of one test class, and a field class
// whose controls answer as the dialogs' fields, lists and check boxes do.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dlgmgr.h"
#include "error.h"

namespace dialogtest {

// The messages the error layer was asked to show, in order.
inline std::vector<uint16_t> shown;

inline int RecordShown(const ErrorShowRequest* request) {
  shown.push_back(request->message);
  return 0;
}
inline const ErrorUi recordingUi = {RecordShown, nullptr, nullptr, nullptr, nullptr};

// From now on the messages are kept in `shown`, which starts empty; the
// interface it replaced goes back with ErrorUiSet.
inline const ErrorUi* KeepShown() {
  shown.clear();
  return ErrorUiSet(&recordingUi);
}

// Controls 0 to count - 1 of the test class, numbered in their order.
inline void MakeControls(DlgControl* controls, int count, uint16_t classNumber) {
  for (int i = 0; i < count; ++i) {
    std::memset(&controls[i], 0, sizeof controls[i]);
    controls[i].classNumber = classNumber;
    controls[i].id = static_cast<uint16_t>(i);
  }
}

// One control of the field class: what it answers and what it was told.
struct Field {
  std::string text;
  int32_t check = 0;
  int32_t selection = -1;
  std::string set;   // the last value set (2080)
  std::vector<std::pair<uint16_t, uint16_t>> told;   // message, wParam
};
// The field class's controls by id.
inline std::map<uint16_t, Field> fields;
constexpr uint16_t kFieldClass = 76;

inline int32_t FieldProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t wParam, LPARAM lParam) {
  Field& f = fields[control->id];
  switch (message) {
    case 1024: return f.check;
    case 1031: case 1033: return f.selection;
    case kDlgGetText:
      std::snprintf(reinterpret_cast<char*>(lParam), wParam, "%s", f.text.c_str());
      return 0;
    case 2081: {
      auto* block = reinterpret_cast<DlgValueBlock*>(lParam);
      std::snprintf(block->buffer, size_t(block->length) + 1, "%s", f.text.c_str());
      return 0;
    }
    case 2080:
      f.set = reinterpret_cast<DlgValueBlock*>(lParam)->buffer;
      f.told.emplace_back(message, wParam);
      return 0;
    case kDlgClassInit: case kDlgClassExit: return 0;
    default:
      f.told.emplace_back(message, wParam);
      return 0;
  }
}

}  // namespace dialogtest
