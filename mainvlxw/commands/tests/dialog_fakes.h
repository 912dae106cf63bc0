// What the dialog command tests share: the error layer's messages kept
// instead of shown, and a row of controls of one test class.
#pragma once

#include <cstdint>
#include <cstring>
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

}  // namespace dialogtest
