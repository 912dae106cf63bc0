// The default control handling every class procedure falls back on, the
// run step with its input source, the common part of the control windows'
// procedures, and the mouse-press latch.
#include <win/user.h>

#include <cstring>

#include "addinprop.h"
#include "chain.h"
#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "gim_internal.h"
#include "keyboard.h"
#include "runloop.h"
#include "mbcs.h"
#include "neighbours.h"
#include "shell.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

// All bits are set, so every button bit counts as already taken.
constexpr uint16_t kLatchClosed = 0xFFFF;
// Bounds descriptions that refer to one another in a ring; Describe itself catches only an element
// that names itself.
constexpr int kDescribeDepth = 8;

// Borrowed from the caller of DlgReplaySet, so the record must live until its text has been played
// or the replay is replaced.
DlgReplayRecord* g_replay = nullptr;
int g_macroInDialog = 0;
// Works with g_macroInDialog: while it is 0 the next live read leaves the dialog once and sets it;
// reads after that end on the first key.
int g_oneShot = 0;
uint16_t g_latch = 0;
uint16_t g_waitWord = 0;
uint16_t g_tasksHeld = 0;
int g_describeDepth = 0;

void Fire(DlgControl* c, uint16_t event) {
  if (c->triggerCount != 0) DlgTriggerFire(c, event);
}

WindowContext* CurrentContext() { return ContextCurrentInEffect(); }

int32_t Describe(DlgControl* control, HWND owner, uint16_t extra, uint16_t wParam, LPARAM lParam, bool own) {
  if (g_describeDepth >= kDescribeDepth) return 0;
  DlgHeader* h = DlgHeaderOf(control);
  DlgControl* target = DlgElementAt(control, control->description);
  uint16_t w = own ? 1 : wParam;
  // Without a description of its own the control falls back on the dialog header's, and the
  // arguments are zeroed since they were meant for the control's own element.
  if (target == nullptr) {
    target = h != nullptr ? DlgElementAt(h, h->description) : nullptr;
    extra = 0;
    w = 0;
    lParam = 0;
  }
  if (target == nullptr || target == control) return 0;
  ++g_describeDepth;
  const int32_t r = DlgSend(target, owner, kDlgDescribe, extra, w, lParam);
  --g_describeDepth;
  return r;
}

int32_t RunStep(DlgControl* control, HWND owner) {
  // The event fires only when the request and armed flags are both set. Clearing the request
  // afterwards lets the next step go on to read input.
  if ((control->styleB & kDlgStyleBRunEvent) != 0 &&
      (control->flags & (kDlgFlagRunRequest | kDlgFlagRunArmed)) == (kDlgFlagRunRequest | kDlgFlagRunArmed)) {
    Fire(control, kDlgEventRun);
    control->flags &= static_cast<uint16_t>(~kDlgFlagRunRequest);
    return 0;
  }
  uint32_t key = 0;
  uint16_t ch = 0;
  const int16_t next = DlgNextEvent(&key, &ch);
  if (next != 0) {
    // A negative code is both recorded as the error and returned, so the caller sees it too.
    if (next < 0) SetError(next);
    if (next == kRunNothing) {
      DlgHeader* h = DlgHeaderOf(control);
      if (h != nullptr) h->flags &= static_cast<uint16_t>(~kDlgHdrInputBits);
    }
    return next;
  }
  // The control is offered the key before it can move the focus; a nonzero answer ends the step
  // with that answer.
  const int32_t offered = DlgSend(control, owner, kDlgNotify, 0, kDlgNoteKeyFirst, static_cast<LPARAM>(key));
  if (offered != 0) return offered;
  bool act = false;
  DlgControl* target = DlgKeyTarget(control, static_cast<uint16_t>(key), &act);
  // A key that leads back to the same control is no move and goes to the control as an ordinary
  // key.
  if (target == control) target = nullptr;
  if (target != nullptr) {
    WindowContext* ctx = CurrentContext();
    const int32_t r = DlgFocusMove(ctx, ctx != nullptr ? ctx->currentElement : nullptr, target, act);
    // After the move, Break is put back for the next reader and the step leaves; the result of the
    // move is given up for that.
    if (key == kKeyBreak) {
      KeyPushBack(kKeyBreak);
      return kRunLeave;
    }
    return r;
  }
  return DlgSend(control, owner, kDlgKey, 0, ch, static_cast<LPARAM>(key));
}

}  // namespace

void DlgReplaySet(DlgReplayRecord* record) { g_replay = record; }
DlgReplayRecord* DlgReplayGet() { return g_replay; }

void DlgMacroInDialogSet(int on) {
  g_macroInDialog = on;
  g_oneShot = 0;
}

int32_t DlgDefaultFinal(DlgControl*, HWND, uint16_t message, uint16_t, uint16_t, LPARAM) {
  return message == kDlgAsk3 ? 3 : 0;
}

int32_t DlgDefaultProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                       LPARAM lParam) {
  if (control == nullptr) return DlgDefaultFinal(control, owner, message, extra, wParam, lParam);
  DlgHeader* h = DlgHeaderOf(control);
  const HWND window = control->window;
  // Joins extra as the high and wParam as the low word, so either can switch on: extra 1 with
  // wParam 0 gives 0x10000.
  const bool on = ((static_cast<uint32_t>(extra) << 16) | wParam) != 0;
  switch (message) {
    case kDlgRunStep:
      return RunStep(control, owner);
    case kDlgRedisplay:
    case kDlgRedisplayMoved: {
      const int16_t r = ModelessDialogsRefresh();
      if (r != 0) SetError(r);
      return r;
    }
    case kDlgPrepare:
      // The initial state is restored only where nothing was changed at run time. A control that
      // starts hidden but was shown by kDlgShow has kDlgFlagShowChanged set and stays visible.
      if ((control->flags & kDlgFlagShowChanged) == 0)
        control->flags = static_cast<uint16_t>((control->flags & ~kDlgFlagHidden) |
                                               ((control->flags & kDlgFlagInitHidden) ? kDlgFlagHidden : 0));
      if ((control->flags & kDlgFlagEnableChanged) == 0)
        control->flags = static_cast<uint16_t>((control->flags & ~kDlgFlagDisabled) |
                                               ((control->flags & kDlgFlagInitDisabled) ? kDlgFlagDisabled : 0));
      control->flags |= kDlgFlagUpdate;
      return 0;
    case kDlgFreeData:
      if (control->privateData != 0) DlgBlockFree(FarRefNear(control->privateData));
      // Cleared so that a repeated message does not free the block a second time.
      control->privateData = 0;
      control->flags &= static_cast<uint16_t>(~(kDlgFlagFreeData | kDlgFlagUpdate | kDlgFlagExcluded));
      return 0;
    case kDlgFocusIn:
      if ((control->flags & kDlgFlagFocus) == 0) {
        // Set before the calls below, so that a focus message coming back through them finds the
        // flag and does not repeat the work. The description is sent even when the focus was
        // already here.
        control->flags |= kDlgFlagFocus;
        if (window != 0) SetFocus(window);
        WindowContext* ctx = DlgContextOf(control);
        if (ctx != nullptr) DlgFocusMove(ctx, ctx->currentElement, control);
        if ((control->styleB & kDlgStyleBFocusEvents) != 0) Fire(control, kDlgEventFocusIn);
      }
      Describe(control, owner, 0, 1, 0, true);
      return 0;
    case kDlgFocusOut:
      if ((control->flags & kDlgFlagFocus) != 0) {
        // The event fires while the focus flag is still set; a trigger that looks at the flag
        // finds the control focused.
        if ((control->styleB & kDlgStyleBFocusEvents) != 0) Fire(control, kDlgEventFocusOut);
        control->flags &= static_cast<uint16_t>(~kDlgFlagFocus);
      }
      return 0;
    case kDlgApply:
      if (window != 0) {
        if (control->flags & kDlgFlagHidden) ShowWindow(window, SW_HIDE);
        else if (control->flags & kDlgFlagShowChanged) ShowWindow(window, SW_SHOW);
        if (control->flags & kDlgFlagDisabled) EnableWindow(window, FALSE);
        else if (control->flags & kDlgFlagEnableChanged) EnableWindow(window, TRUE);
      }
      // Once applied, the changes no longer count as pending, so a later kDlgPrepare goes back to
      // the initial state.
      control->flags &= static_cast<uint16_t>(~(kDlgFlagShowChanged | kDlgFlagEnableChanged));
      Fire(control, kDlgEventApplied);
      return 0;
    case kDlgForgetWindow:
      control->window = 0;
      return 0;
    case kDlgHelp:
      if (h == nullptr) return 0;
      return h->dialogNumber == kErrorDialog ? ErrorHelpTopic() : h->dialogNumber;
    case kDlgBecameCurrent:
      control->flags |= kDlgFlagUpdate;
      return 0;
    case kDlgNotify:
      if (wParam == kDlgNotePage && h != nullptr) {
        DlgControl* cur = DlgElementAt(h, h->currentPage);
        DlgControl* page = DlgElementAt(control, control->page);
        const HWND curWin = cur != nullptr ? cur->window : 0;
        const HWND pageWin = page != nullptr ? page->window : 0;
        // Pages are compared by window: when both share one, or neither has one, currentPage stays
        // as it was. Otherwise the new page is told first, then the old one.
        if (curWin != pageWin) {
          if (pageWin != 0) SendMessage(pageWin, WM_USER + 4, 1, 1);
          if (curWin != 0) SendMessage(curWin, WM_USER + 4, 0, 1);
          h->currentPage = control->page;
        }
        // A nonzero lParam switches the page without moving the focus.
        if ((control->flags & kDlgFlagFocus) == 0 && lParam == 0) {
          WindowContext* ctx = DlgContextOf(control);
          if (ctx != nullptr) DlgFocusMove(ctx, ctx->currentElement, control);
        }
      } else if (wParam == kDlgNote13) {
        Fire(control, kDlgEventNotify13);
      }
      return 0;
    case kDlgShow:
      // Marked as changed at run time, so that a later 2028 keeps it.
      if (on) control->flags &= static_cast<uint16_t>(~kDlgFlagHidden);
      else control->flags |= kDlgFlagHidden;
      control->flags |= kDlgFlagShowChanged;
      if (window != 0) ShowWindow(window, on ? SW_SHOW : SW_HIDE);
      return 0;
    case kDlgEnable:
      if (on) control->flags &= static_cast<uint16_t>(~kDlgFlagDisabled);
      else control->flags |= kDlgFlagDisabled;
      control->flags |= kDlgFlagEnableChanged;
      if (window != 0) EnableWindow(window, on ? TRUE : FALSE);
      return 0;
    case kDlgHiddenDisabled:
      return control->flags & (kDlgFlagHidden | kDlgFlagDisabled);
    case kDlgDescribe:
      return Describe(control, owner, extra, wParam, lParam, false);
    case kDlgWhichMember:
      return 0;
    case kDlgFindById:
      if (control->id == wParam) {
        if (lParam != 0) *reinterpret_cast<DlgControl**>(lParam) = control;
        return kDlgHandled;
      }
      return 0;
    case kDlgPushBreak:
      KeyPushBack(kKeyBreak);
      return 0;
    case kDlgToEnter: {
      WindowContext* ctx = DlgContextOf(control);
      return DlgFocusMove(ctx, ctx != nullptr ? ctx->currentElement : nullptr,
                          DlgElementAt(control, control->enter), (control->enter & kDlgLinkActivate) != 0);
    }
    case kDlgSetPage:
      control->page = wParam;
      // Entering follows the page: a later kDlgToEnter moves to the same element with activation.
      control->enter = static_cast<uint16_t>(wParam | kDlgLinkActivate);
      return 0;
    case kDlgSetClass:
      control->classNumber = static_cast<uint8_t>(wParam & 0xFF);
      return 0;
    case kDlgMarkData:
      control->flags |= kDlgFlagFreeData;
      return 0;
    default:
      return DlgDefaultFinal(control, owner, message, extra, wParam, lParam);
  }
}

// Message 0 closes the latch and 1 opens it. While open, each kind of left-button message is
// accepted once: the first WM_LBUTTONDOWN sets bit 1 and returns 1, a second finds the bit and
// returns 0.
int DlgMouseLatch(uint16_t message) {
  if (message == 0) {
    g_latch = kLatchClosed;
    return 0;
  }
  if (message == 1) {
    g_latch = 0;
    return 1;
  }
  uint16_t bit = 0;
  if (message == WM_LBUTTONDOWN) bit = 1;
  else if (message == WM_LBUTTONUP) bit = 2;
  else if (message == WM_LBUTTONDBLCLK) bit = 4;
  const int accepted = bit != 0 && (g_latch & bit) == 0;
  g_latch |= bit;
  UpdateTaskRequest();
  return accepted;
}

// Tries replay text, deferred context operations, the macro's leave, pending tasks and then the
// keyboard. An answer of 0 means a key to handle; any other is a run code or an error.
int16_t DlgNextEvent(uint32_t* keyOut, uint16_t* charOut) {
  *keyOut = 0;
  *charOut = 0;
  if (g_replay != nullptr) {
    const uint8_t c = g_replay->text != nullptr ? static_cast<uint8_t>(g_replay->text[g_replay->counter]) : 0;
    if (c != 0) {
      *keyOut = c;
      *charOut = g_replay->table != nullptr ? g_replay->table[g_replay->counter] : c;
      ++g_replay->counter;
      return 0;
    }
    // The zero that ends the text drops the record, and the same call goes on to live input.
    g_replay = nullptr;
  }
  g_waitWord = 0;
  g_commandInProgress = 0;
  // Opened for the wait and closed again below once a key is taken with answer 0, so that button
  // messages are turned away while that key is handled.
  DlgMouseLatch(1);
  // The frame keeps deferred context operations instead of a stack of
  // contexts: they are run once the context stands at its own dialog.
  if (ContextOpQueuePending() && ContextDialogActive()) return kRunDialogOpen;
  if (g_macroInDialog && !g_oneShot) {
    g_oneShot = 1;
    return kRunLeave;
  }
  if (g_tasksHeld == 0 && TasksPending()) return kRunTasks;
  const bool cancel = EngineCancelRequested() != 0;
  // A cancel stands in for Escape and leaves the input field unread, so typed keys stay where they
  // are.
  const uint32_t key = cancel ? static_cast<uint32_t>(kKeyEscape) : EditFieldKeyStep(DialogInputField(), 0);
  uint16_t ch = static_cast<uint16_t>(key);
  if (key < kKeyCharLimit) {
    char bytes[8] = {};
    // Below the limit the first byte written for the character replaces the cut-down key code,
    // unless nothing was written.
    if (CharCodeWrite(bytes, key) > 0) ch = static_cast<uint8_t>(bytes[0]);
  }
  int16_t answer = 0;
  // Any key leaves, but only a colon or slash is pushed back for the next reader. A cancel skips
  // this branch, so Escape takes the ordinary path.
  if (g_macroInDialog && g_oneShot && !cancel) {
    if (key == ':' || key == '/') KeyPushBack(key);
    answer = key == 0 ? kRunNothing : kRunLeave;
  } else if (key == kKeyF1) {
    ContextHelp(0);
    answer = kRunNothing;
    ch = 0;
  } else if (key == kKeyErrorTone) {
    ErrorBeep();
    answer = kRunNothing;
    ch = 0;
  } else if (key == 0) {
    answer = kRunNothing;
  } else if (key >= kKeyCtrlA && key <= kKeyCtrlZ) {
    // Pushed back because the dialog does not use Ctrl+letter itself; whoever reads next after the
    // leave gets it.
    KeyPushBack(key);
    answer = kRunLeave;
  }
  if (answer == kRunNothing && (key == kKeyF1 || key == kKeyErrorTone)) {
    *keyOut = 0;
    *charOut = 0;
    return answer;
  }
  *keyOut = key;
  *charOut = ch;
  if (answer == 0) DlgMouseLatch(0);
  return answer;
}

LRESULT DlgControlWindowProc(DlgControl* control, WNDPROC previous, HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam, int translateOnly) {
  switch (message) {
    case WM_NCHITTEST: {
      const LRESULT code = previous != nullptr ? CallWindowProc(previous, window, message, wParam, lParam)
                                               : DefWindowProc(window, message, wParam, lParam);
      return MessageFilterCheck(static_cast<int>(code), window, wParam, lParam);
    }
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR: {
      const int produced = KeyTranslate(window, message, wParam, lParam);
      WindowContext* ctx = CurrentContext();
      // Steps run here only when the window's control is the current element and the message
      // produced a key. In the other cases a produced key merely requests the task. Either way the
      // previous procedure does not see the keyboard message.
      if (ReadyOrRunningTest() == 0 && ctx != nullptr && ctx->currentElement == control && !translateOnly &&
          produced && control != nullptr) {
        int32_t r = 0;
        // One message may carry several steps. The loop ends on a nonzero answer, such as
        // kRunNothing when no key is left, or when the control stops being current; the count
        // bounds it otherwise.
        for (int step = 0; step < 4096; ++step) {
          r = DlgSend(control, ContextWindow(ctx), kDlgRunStep, 0, 0, reinterpret_cast<LPARAM>(control));
          DlgHeader* h = DlgHeaderOf(control);
          // Run before the answer is tested, so that triggers queued by the last step are not left
          // behind.
          if (h != nullptr && h->queuedTriggers != 0) TriggerQueueRun();
          if (r != 0 || ctx->currentElement != control) break;
        }
        return r;
      }
      if (produced) UpdateTaskRequest();
      return 0;
    }
    default:
      return previous != nullptr ? CallWindowProc(previous, window, message, wParam, lParam)
                                 : DefWindowProc(window, message, wParam, lParam);
  }
}

void UpdateTaskRequest() { RequestTask4(); }

int DlgMacroInDialogGet() { return g_macroInDialog; }

int ModeIsReadyTest() { return ModeIsReady() ? 1 : 0; }

void InputDrain() {
  // The count ends the drain even if keys keep arriving.
  for (int n = 0; n < 4096 && EditFieldKeyStep(DialogInputField(), 0) != 0; ++n) {
  }
}

int KeyTranslate(HWND, UINT message, WPARAM wParam, LPARAM) { return KeyMessageTranslate(message, wParam, 1, 1); }

int KeyPass(uint32_t key, int flag) { return KeyQueuePut(key, 1, flag); }

namespace {
TaskTableState* g_scheduler = nullptr;
}  // namespace

void SchedulerStateSave() { g_scheduler = SchedulerState(); }
TaskTableState* DlgSchedulerState() { return g_scheduler; }

int DlgKeyState(char* buffer, uint16_t flags) {
  if (buffer == nullptr) return 0;
  uint16_t mode = ModeIndicatorGet();
  const int size = (flags & kKeyStateWide) != 0 ? kKeyStateBytes : 0;
  const int answer = PropertyDispatch(kKeyStateProperty, kKeyStateKind, buffer, &mode, kPropContextNone, size_t(size));
  if ((answer & kKeyStateAnswered) != 0) return 1;
  // An unanswered request leaves an empty string, so the caller does not read old contents.
  buffer[0] = '\0';
  return 0;
}

uint16_t ChainCountOf(const ChainList* list) { return list != nullptr ? ChainCount(list, 0) : 0; }

void ChainFree(ChainList* list) { ChainDestroy(list, 0); }

int ChainItemCopy(ChainList* list, uint16_t index, void* destination, uint16_t count) {
  if (list == nullptr || destination == nullptr || index >= ChainCount(list, 0)) return 0;
  ChainIter it;
  ChainIterInit(0, &it, list);
  ChainSeek(&it, index);
  // Never copies more than one item: a count of 12 with items of 8 bytes copies 8 and leaves the
  // rest of the destination untouched.
  const uint16_t n = count < list->itemSize ? count : list->itemSize;
  std::memcpy(destination, ChainCurrent(&it), n);
  return 1;
}
