// Files dropped on the frame window. Their names come from another
// program, so each goes through the file-open command and its checks like a
// name typed into the open dialog; nothing else is done with it.
#include <win/shellapi.h>
#include <win/user.h>

#include <string>
#include <vector>

#include "commands.h"
#include "error.h"
#include "exchange.h"
#include "filedlg.h"
#include "filesave.h"
#include "mbcs.h"
#include "tasks.h"
#include "wincontext.h"

namespace {

constexpr UINT kDropFileCount = 0xFFFF;
// The open as the open dialog hands it on: a new file after the current
// one's sheets, a worksheet, its reservation taken when it is free.
constexpr uint16_t kReservationTake = 1;
constexpr uint16_t kVariantAfter = 1;
constexpr uint16_t kTypeWorksheetFile = 9;
constexpr uint16_t kOpenKindNormal = 0;

// The name of file i, whole, in the program's set ("" when there is none).
std::string droppedName(HDROP drop, UINT i) {
  const UINT length = DragQueryFile(drop, i, nullptr, 0);
  if (length == 0) return std::string();
  std::vector<char> windows(length + 1);
  DragQueryFile(drop, i, windows.data(), length + 1);
  // A character may grow to three bytes.
  std::vector<char> program(3 * size_t(length) + 1);
  TextAnsiToMbcs(windows.data(), program.data(), uint16_t(program.size() > 0xFFFF ? 0xFFFF : program.size()));
  return program.data();
}

bool isOpen(const std::string& name) { return FileOpenNameCheck(name.c_str(), 0, 1) == kMsgFileOpenHere; }

}  // namespace

int DroppedFilesOpen(uint16_t drop) {
  // While a command or a dialog has the program, the drop is let go.
  if (!ContextDialogActive()) {
    DragFinish(drop);
    return 0;
  }
  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  int opened = 0;
  for (UINT i = DragQueryFile(drop, kDropFileCount, nullptr, 0); i-- > 0;) {
    const std::string name = droppedName(drop, i);
    if (name.empty()) continue;
    // The checks the open dialog makes before it hands a name on: a name
    // the program cannot hold, or a file open already, is reported and
    // not opened again. A name is never cut to fit: that would open
    // another file.
    const int refused = FileOpenNameCheck(name.c_str(), 0, 0);
    if (refused != 0) {
      if (refused != kMsgFileOpenHere) ShowErrorWithText(uint16_t(refused), nullptr, 0);
    } else {
      FileOpenCommand(name.c_str(), nullptr, kReservationTake, kVariantAfter, kTypeWorksheetFile, kOpenKindNormal,
                      kFileCmdAfterDialog);
      if (isOpen(name)) opened = 1;
    }
    RequestTask(kTaskRedisplay);
  }
  SetCursor(previous);
  DragFinish(drop);
  return opened;
}
