// Key sequences from outside bytes through the edit line's key step in the
// started program: an entry begins with a typed character, each byte pair is
// a key (a character, or one of the editing, leaving and function keys), and
// the finished text reaches the cell through the worksheet context. Nothing
// may break the entry, and a final Ctrl+Break always closes it.
#include <win/user.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cellentry.h"
#include "command.h"
#include "dlgmgr.h"
#include "editline.h"
#include "error.h"
#include "keyboard.h"
#include "runloop.h"
#include "shell.h"
#include "view_fixture.h"
#include "wincontext.h"

namespace {

// Plays a fuzz input into a single long-lived program as queued keys, running the edit line after
// each key and aborting when its state breaks a bound. Started builds the program once, so the
// target clears the key queue and the command words at the start of each run. Steps then
// alternates pending tasks with run steps until the keys are used up or the edit line loses the
// focus. Text that leaves the entry arrives in SheetProc.
constexpr uint32_t kKeys[] = {6145, 6146, 6147, 6148, 6149, 6150, 6151, 6152, 6153, 6156, 6157, 6161,
                              6162, 6163, 6164, 6165, 6166, 6167, 6168, 6169, 6170, 6171, 6178, 6213,
                              6221, 6273, 6274, 6279, 6287, 6288, 6289, 6290, 6291, 6294, 6295, 6296};

int Quiet(const ErrorShowRequest*) { return 0; }
const ErrorUi kQuietUi = {Quiet, nullptr, nullptr, nullptr, nullptr};

// A store error takes precedence over one CellEntryTakeError holds, and the offset goes back
// through the block in either case.
int32_t SheetProc(ZCO_TOOLINST*, uint16_t message, uint32_t, LPARAM lParam) {
  if (message != kContextMsgEntry) return 0;
  auto* block = reinterpret_cast<EditLineEntryBlock*>(lParam);
  uint16_t offset = 0;
  const int rc = CellEntryStoreWithOffset(block->text, CellPointerAddress(), &offset);
  block->result = static_cast<int16_t>(offset);
  return rc != 0 ? rc : CellEntryTakeError();
}

struct Program {
  DlgControl* line = nullptr;
  WindowContext* context = nullptr;
  Program() {
    ViewProgramStart();
    ViewTestFile();
    ErrorUiSet(&kQuietUi);
    line = EditLineControl();
    if (line == nullptr || FrameRecordInit(g_frameHandles.frame, g_frameHandles.mdiClient) != 0) std::abort();
    context = ContextCreate((static_cast<uint32_t>(g_frameHandles.resources) << 16) | kContextWorksheet, SheetProc);
    if (context == nullptr) std::abort();
    ContextInstanceActivateNow(ContextInstanceCreate(context));
    context->currentElement = nullptr;
  }
};

Program& Started() {
  static Program program;
  return program;
}

// Both loops are capped, so a key that is never consumed or a task that stays pending ends the
// call instead of hanging the run.
void Steps(Program& p) {
  for (int i = 0; i < 600 && KeySourceCount() + (PendingKey() != 0 ? 1 : 0) > 0; ++i) {
    for (int t = 0; t < 20 && TasksPending(); ++t) {
      UrgentTaskRun();
      IdleTaskRun();
    }
    if (p.context->currentElement != p.line) break;
    DlgSend(p.line, 0, kDlgRunStep, 0, 0, 0);
  }
}

}  // namespace

// An entry gets at most 200 keys, since i takes the odd values from 1 to 399. With the high bit of
// the first byte clear, a second byte of 200 gives 32 + 200 % 95 = 42, so typed characters stay
// within 32 to 126.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Program& p = Started();
  KeyboardTestReset();
  CommandStateWords* w = CommandEngineState();
  w->ready = 0;
  w->commandFlags = 0;
  KeyQueuePut(size > 0 && data[0] >= 32 && data[0] < 127 ? data[0] : 'x', 1, 0);
  if (EditLineBegin(static_cast<uint32_t>(1) << 16, 0) < 0 && EditLineWord() != 0) std::abort();
  for (size_t i = 1; i + 1 < size && i < 400; i += 2) {
    const uint32_t key = data[i] & 0x80 ? kKeys[data[i + 1] % (sizeof kKeys / sizeof kKeys[0])]
                                        : static_cast<uint32_t>(32 + data[i + 1] % 95);
    KeyQueuePut(key, 1, 0);
    Steps(p);
    // The entry may end on any key; the remaining bytes are then ignored.
    if (EditLineWord() == 0) break;
    const EditLineState* s = EditLineStateOf(p.line);
    if (s == nullptr || s->data.caret > s->data.shownLength || s->data.anchor > s->data.shownLength ||
        s->data.shownLength > kEditLineLimit)
      std::abort();
  }
  if (EditLineWord() != 0) {
    // Leftover keys are dropped first, so the break is the next key the entry sees.
    KeyboardTestReset();
    KeyQueuePut(key::kBreak, 1, 0);
    Steps(p);
  }
  if (EditLineWord() != 0 || p.context->currentElement == p.line) std::abort();
  KeyboardTestReset();
  return 0;
}
