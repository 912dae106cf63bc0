// The dialog-box element of a command's script and the element that ends
// it: running a dialog pushes a modal level, fills the controls from their
// sources, chooses the variant that fits the frame's mode, puts the focus
// on the control to start with and shows the window; ending it takes the
// window down, releases what the controls loaded and decides what happens
// to the ranges pointed while it was open.
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>

#include "command.h"
#include "commands.h"
#include "defblock.h"
#include "dlgactions.h"
#include "dlgbox.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "error.h"
#include "pointermove.h"
#include "selection.h"
#include "shell.h"
#include "tasks.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

// Dialog record bits (the flags word at offset 14, its low byte first).
constexpr uint16_t kRecStayOpen = 0x0002;
// Run sets or clears this bit at each new start: set while a macro runs a dialog without
// kRecStayOpen, cleared otherwise. It therefore describes the current run and nothing left from an
// earlier one.
constexpr uint16_t kRecQuiet = 0x0004;
constexpr uint16_t kRecRunning = 0x0010;
constexpr uint16_t kRecDropPointed = 0x0020;
constexpr uint16_t kRecDefaultPressed = 0x0800;

// Byte offset of a header word that DialogPointedRangesCommitted reads. Any value but 0 makes the
// pointed ranges count as dropped, unless the dialog ends into one of the two return elements.
constexpr uint16_t kRecPointedFlags = 52;
constexpr uint16_t kMsgPrepareDone = 2089;
constexpr uint16_t kNoteShown = 13;
constexpr uint16_t kModeDialog = 3;
constexpr int32_t kNoWindowDestroyed = -11;

// A state list group's kinds.
constexpr uint8_t kStateDisable = 1, kStateEnable = 2, kStateHide = 3, kStateShow = 4;
// A variant is four words: frame mode, display mask, offset of the no-load list and offset of the
// state list. The two limits below end a walk over a table or list that lacks its closing zero.
constexpr uint16_t kVariantBytes = 8;
constexpr int kVariantsMax = 64;
constexpr int kListMax = 256;

// What must survive from Run to Close for one open dialog. An entry with a null dialog is free.
// The entry owns the range copy until it is settled or forgotten, and savedMode means something
// only while modeSaved is true.
struct Kept {
  DlgHeader* dialog = nullptr;
  RangeListCopy pointed{};
  uint16_t savedMode = 0;
  bool modeSaved = false;
};
// One entry per open modal level.
Kept g_kept[kModelessMax];

// Looks for the dialog's own entry before taking a free one, so a dialog cannot hold two. With
// make false, or with the table full, the answer may be null, and callers have to test for it.
Kept* KeptOf(DlgHeader* h, bool make) {
  for (Kept& k : g_kept)
    if (k.dialog == h) return &k;
  if (!make) return nullptr;
  for (Kept& k : g_kept)
    if (k.dialog == nullptr) {
      k = Kept{};
      k.dialog = h;
      return &k;
    }
  return nullptr;
}

// Frees the ranges before the entry is reset, because the reset overwrites the one place that
// refers to them. The reset also makes the slot free for KeptOf.
void KeptForget(Kept* k) {
  if (k == nullptr) return;
  RangeListFree(&k->pointed);
  *k = Kept{};
}

uint16_t Word(const void* base, uint16_t size, uint32_t at) { return DefWord(static_cast<const uint8_t*>(base), size, at); }

uint16_t RecordWord(const DlgHeader* h, int offset) {
  uint16_t w;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(h) + offset, 2);
  return w;
}
uint8_t RecordByte(const DlgHeader* h, int offset) { return reinterpret_cast<const uint8_t*>(h)[offset]; }

WindowContext* Current() { return ContextCurrentInEffect(); }

// The window messages are sent with: that of the context stored in the header, or of the current
// context while the header has none.
HWND Owner(DlgHeader* h) {
  auto* c = static_cast<WindowContext*>(FarRefNear(h->context));
  return ContextWindow(c != nullptr ? c : Current());
}

// Answers 0 when no instance is current. Close reads that 0 as leave to destroy the window, so a
// dialog without an instance is still taken down.
int32_t TellContext(uint16_t code, DlgHeader* h) {
  ZCO_TOOLINST* instance = ContextCurrent();
  return instance != nullptr ? InstanceProcCall(instance, code, FarRefOf(h), reinterpret_cast<LPARAM>(h)) : 0;
}

// kDlgHandled passes the first test for a failure but means that a control dealt with the message,
// so it has to be excepted before a result is taken as an error.
bool Reportable(int32_t r) { return r < 0 && r != kDlgHandled; }

int32_t ToAll(DlgHeader* h, uint16_t message, uint16_t wParam = 0, LPARAM lParam = 0) {
  int count = 0;
  DlgControl* top = DlgTopElements(h, &count);
  return top != nullptr && count > 0 ? DlgBroadcast(top, count, Owner(h), message, 0, wParam, lParam) : 0;
}

// The control of the dialog's children that names itself for 2076.
DlgControl* NamedChild(DlgControl* element) {
  if (element->children == 0) return nullptr;
  DlgControl* kids = DlgElementAt(element, element->children);
  if (kids == nullptr) return nullptr;
  LPARAM named = 0;
  DlgHeader* h = DlgHeaderOf(element);
  // The control that names itself stores its address through lParam. The stored pointer is used
  // only if the low word of the answer is kDlgSelectionAnswer; any other answer gives null.
  const int32_t r = DlgBroadcast(kids, kids->count, h != nullptr ? Owner(h) : HWND(0), kDlgWhichMember, 0, 0,
                                 reinterpret_cast<LPARAM>(&named));
  return static_cast<uint16_t>(r) == kDlgSelectionAnswer ? reinterpret_cast<DlgControl*>(named) : nullptr;
}

// The display's capability bits a variant's mask is compared with: bit 0
// a colour screen, bit 1 a screen of VGA width or more.
uint16_t DisplayCapabilityBits() {
  HDC dc = GetDC(0);
  if (dc == 0) return 0;
  // Bits per pixel and planes are multiplied because a display may spread its depth over either.
  // One plane of 1 bit gives 1, so bit 0 stays clear; four planes of 1 bit give 4 and set it. Such
  // a screen 640 wide answers 3.
  const int colours = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  const int width = GetDeviceCaps(dc, HORZRES);
  ReleaseDC(0, dc);
  return static_cast<uint16_t>((colours > 1 ? 1 : 0) | (width >= 640 ? 2 : 0));
}

// Walks groups of a kind byte, a count byte and that many element offsets, until a zero word or
// the end of the block. A group of 3 elements takes 2 + 2 * 3 = 8 bytes, so one at offset 100 is
// followed by the next at 108.
void StateListApply(DlgHeader* h, uint16_t at) {
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(h, &size);
  if (base == nullptr) return;
  const HWND owner = Owner(h);
  for (int guard = 0; at != 0 && guard < kListMax; ++guard) {
    if (at + 2u > size || Word(base, size, at) == 0) return;
    const uint8_t kind = base[at];
    const uint8_t n = base[at + 1];
    // The whole group is checked against the block before any control is touched, so a truncated
    // group is not applied in part. Groups before it stay applied.
    if (at + 2u + 2u * n > size) return;
    for (int i = 0; i < n; ++i) {
      DlgControl* c = DlgElementAt(h, Word(base, size, at + 2u + 2u * i));
      if (c == nullptr) continue;
      if (kind == kStateDisable || kind == kStateEnable) {
        c->flags |= kDlgFlagEnableChanged;
        DlgSend(c, owner, kDlgEnable, 0, kind == kStateEnable ? 1 : 0, 0);
      } else if (kind == kStateHide || kind == kStateShow) {
        c->flags |= kDlgFlagShowChanged;
        DlgSend(c, owner, kDlgShow, 0, kind == kStateShow ? 1 : 0, 0);
      }
    }
    at = static_cast<uint16_t>(at + 2u + 2u * n);
  }
}

// Marks the controls in a zero-ended list of offsets. The mark is what the item loader tests to
// pass over a control, so this has to run before DlgItemsLoad; Run does so by applying the variant
// first.
void NoLoadMark(DlgHeader* h, uint16_t at) {
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(h, &size);
  if (base == nullptr) return;
  for (int i = 0; at != 0 && i < kListMax; ++i, at = static_cast<uint16_t>(at + 2)) {
    const uint16_t offset = Word(base, size, at);
    if (offset == 0) return;
    if (DlgControl* c = DlgElementAt(h, offset)) c->flags |= kDlgFlagNoLoad;
  }
}

// The pointed ranges are kept (made the selection) or dropped.
void PointedRangesSettle(DlgHeader* h, Kept* k, DlgControl* next) {
  const bool feedback = CommandRunStateTest() == 0 && InteractiveReadyTest() == 0 &&
                        (FrameModeWord() == 0 || FrameModeWord() == 3);
  if (k != nullptr && k->pointed.first != nullptr) {
    if (DialogPointedRangesCommitted(h, next)) {
      SelectionRestore(&k->pointed);
      // The entry is emptied without a free, so the later KeptForget works on an empty copy and
      // not on the ranges just given to SelectionRestore.
      k->pointed = RangeListCopy{};
      if (feedback) ScheduleTask(kTaskRedisplay);
    } else {
      h->flags = static_cast<uint16_t>(h->flags & ~kRecDropPointed);
      RangeListFree(&k->pointed);
    }
  }
  PointerPlaceEnd(0);
}

// Leaves a dialog that could not start through its own cancel control: the mode indicator is put
// back, the control answering the break key becomes current, and the task loop is asked to go on.
// The modal level and the Kept entry stay as they are, since taking them down is Close's work. The
// answer is 0 because the error has been recorded by then.
int32_t CancelPath(DlgHeader* h, Kept* k) {
  if (k != nullptr && k->modeSaved) {
    ModeIndicatorSet(k->savedMode);
    ModeIndicatorShow();
    // Cleared so that Close, which tests the same field, does not restore the mode a second time.
    k->modeSaved = false;
  }
  WindowContext* c = Current();
  DlgControl* cancel = DlgMnemonicFind(h, kKeyBreak, nullptr);
  if (cancel != nullptr && c != nullptr) {
    DlgSetCurrent(c, cancel);
    UpdateTaskRequest();
  }
  return 0;
}

int32_t Run(DlgControl* element) {
  DlgHeader* h = DlgHeaderOf(element);
  WindowContext* c = Current();
  if (h == nullptr || c == nullptr) return 0;
  // Coming back to a dialog that is open only gives its focus control the
  // focus again; a second modal level would stand for the same window.
  if ((h->flags & kRecRunning) != 0 && KeptOf(h, false) != nullptr) {
    DlgControl* focus = DlgElementAt(h, h->focused);
    DlgControl* to = focus != nullptr ? focus : NamedChild(element);
    if (to != nullptr) return DlgFocusMove(c, c->currentElement, to, false);
    return 0;
  }
  // Bits left by an earlier run are dropped before the level is pushed. kRecRunning is set again
  // further down, once the controls are filled.
  h->flags = static_cast<uint16_t>(h->flags & ~(kRecRunning | kRecDefaultPressed));
  if (const int16_t r = ModelessPush(h); r != 0) {
    SetError(r);
    return r;
  }
  Kept* k = KeptOf(h, true);
  DlgControl* below = ActionStackPeek(2);
  h->invoker = below != nullptr && below->classNumber == kActionCommand ? FarRefOf(below) : 0;
  h->result = 0;
  h->flagWord = 0;
  // From here to the matching call with 0 the dialog counts as starting. Both the failure path
  // after loading and the normal path end that state, and a new early return in between has to do
  // the same.
  DialogStartingSet(h, 1);
  h->context = FarRefOf(c);
  h->instance = c->currentModule;
  const bool macro = CommandRunStateTest() != 0;
  if (macro && (h->flags & kRecStayOpen) == 0) h->flags |= kRecQuiet;
  else h->flags = static_cast<uint16_t>(h->flags & ~kRecQuiet);
  const bool byUser = !macro && InteractiveReadyTest() == 0;
  if (byUser && k != nullptr) k->pointed = RangeListCopy{};

  // The extra classes the dialog's controls need started first.
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(h, &size);
  const uint8_t extra = RecordByte(h, 27);
  const uint16_t extraList = RecordWord(h, 28);
  // Byte 27 of the record is the number of classes and word 28 the offset of their list, one class
  // number per byte. The test against size stops the walk at the end of the block.
  for (int i = 0; base != nullptr && i < extra && extraList + i < size; ++i)
    DlgClassCall(base[extraList + i], nullptr, Owner(h), kDlgInitOnly, 0, 0, 0);

  if (byUser && k != nullptr) {
    // The mode is read before kModeDialog replaces it below. A run by a macro saves nothing, so
    // Close then leaves the indicator alone.
    k->savedMode = ModeIndicatorGet();
    k->modeSaved = true;
  }
  // The variant comes before the load because it marks the controls the loader must skip.
  DialogVariantApply(h);

  // Prepare, load and prepare-done run in this order, and a reportable failure in one keeps the
  // later ones from running. The first failure thus stays in r and is the one recorded.
  int32_t r = ToAll(h, kDlgPrepare);
  uint16_t initialKey = 0;
  if (!Reportable(r)) r = DlgItemsLoad(h, &initialKey);
  if (!Reportable(r)) r = ToAll(h, kMsgPrepareDone);
  if (Reportable(r)) {
    SetError(static_cast<int16_t>(r));
    DialogStartingSet(h, 0);
    return CancelPath(h, k);
  }
  if (h->dialogNumber != kErrorDialog) {
    ModeIndicatorSet(kModeDialog);
    ModeIndicatorShow();
  }

  DlgControl* start = NamedChild(element);
  if (start == nullptr) {
    DlgControl* kids = element->children != 0 ? DlgElementAt(element, element->children) : nullptr;
    start = kids;
  }
  if (start != nullptr) {
    DlgSetCurrent(c, start);
    // Only a control whose state takes the focus is remembered. Close sends its focus-out to the
    // remembered one, and returning to an open dialog starts from it.
    if ((start->state & kDlgStateTakesFocus) != 0) h->focused = DlgOffsetOf(start);
    DlgSend(start, Owner(h), kDlgFocusIn, 0, 0, reinterpret_cast<LPARAM>(start));
  }
  ToAll(h, kDlgNotify, kNoteShown);
  TellContext(kCtxDialogShown, h);
  DialogStartingSet(h, 0);
  // The key goes out after the starting state has ended and a control has become current, as
  // DialogKeySend moves the focus away from the current element.
  if (initialKey != 0) DialogKeySend(start != nullptr ? start : element, 0, initialKey);
  if (ModelessCount() > 1) {
    DlgHeader* previous = ModelessNth(2);
    // The dialog below is disabled so it takes no input while this one is open, which is what
    // makes the new level modal.
    if (previous != nullptr && previous->window != 0) EnableWindow(previous->window, FALSE);
  }
  // Set before the window is made and taken back if that fails. A second Run of an open dialog
  // relies on this bit to give the focus back and not push another level.
  h->flags |= kRecRunning;
  // The window: made from the dialog's template and shown (out of sight
  // while a macro feeds the dialog).
  if (const int16_t shown = ModelessShowOne(ModelessCount() - 1); shown != 0) {
    h->flags = static_cast<uint16_t>(h->flags & ~kRecRunning);
    return CancelPath(h, k);
  }
  if (h->window != 0 && !macro && EngineDialogsOutOfSight() == 0) {
    ShowWindow(h->window, SW_SHOW);
    UpdateWindow(h->window);
  }
  UpdateTaskRequest();
  return 0;
}

// Undoes Run in a fixed order: the focus leaves, the window goes, the controls free their data,
// the ranges and the mode are settled, the level is popped, and only then does the next element
// get the focus.
int32_t Close(DlgControl* element) {
  DlgHeader* h = DlgHeaderOf(element);
  WindowContext* c = Current();
  if (h == nullptr) return 0;
  ActionStackPopPairs(h->queuedTriggers);
  h->queuedTriggers = 0;
  if (DlgControl* focus = DlgElementAt(h, h->focused); focus != nullptr && (focus->flags & kDlgFlagFocus) != 0)
    DlgSend(focus, Owner(h), kDlgFocusOut, 0, 0, reinterpret_cast<LPARAM>(focus));
  h->focused = 0;
  const int32_t keep = TellContext(kCtxDialogClosing, h);
  int32_t result = 0;
  if (h->window != 0) {
    const HWND window = h->window;
    const HWND parent = GetParent(window);
    // The parent must be enabled before the window is destroyed. Windows activates another window
    // when the active one goes, and a parent still disabled would be passed over, perhaps in
    // favour of another program.
    if (parent != 0) EnableWindow(parent, TRUE);
    // The controls drop their window handles while the window still exists, so none of them goes
    // on using a handle that has been destroyed.
    ToAll(h, kDlgForgetWindow);
    if (keep == 0) {
      if (!DestroyWindow(window)) result = kNoWindowDestroyed;
      // The sheets under the dialog are drawn again.
      const FrameRecord* f = FrameRec();
      if (f != nullptr && f->mdiClient != 0)
        RedrawWindow(f->mdiClient, nullptr, 0, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    h->window = 0;
  }
  ToAll(h, kDlgFreeData);
  DlgItemsRelease(h);
  h->flags = static_cast<uint16_t>(h->flags & ~kRecRunning);

  Kept* k = KeptOf(h, false);
  DlgControl* next = DlgElementAt(element, DialogEndNext(element));
  // Settling has to come before KeptForget, which frees whatever ranges the entry still holds.
  PointedRangesSettle(h, k, next);
  if (k != nullptr && k->modeSaved) {
    ModeIndicatorSet(k->savedMode);
    ModeIndicatorShow();
  }
  KeptForget(k);
  ModelessPop(nullptr);
  if (next != nullptr && c != nullptr) {
    const int32_t m = DlgFocusMove(c, c->currentElement, next, false);
    if (Reportable(m)) result = m;
  }
  if (result != 0) SetError(static_cast<int16_t>(result));
  UpdateTaskRequest();
  return result;
}

}  // namespace

uint16_t DialogEndNext(const DlgControl* end) {
  uint16_t w;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(end) + 4, 2);
  return w;
}

// Ending into a return element, whether OK or cancel, commits the ranges whatever the flags say.
// Otherwise both the drop bit and the word at kRecPointedFlags must be 0.
bool DialogPointedRangesCommitted(const DlgHeader* h, const DlgControl* next) {
  if (next != nullptr && (next->classNumber == kActionReturnOk || next->classNumber == kActionReturnCancel))
    return true;
  return (h->flags & kRecDropPointed) == 0 && RecordWord(h, kRecPointedFlags) == 0;
}

// The pointer leads into the shared table, so it is good only until Close forgets the entry. A
// dialog with no entry gives null.
RangeListCopy* DialogPointedRanges(DlgHeader* h) {
  Kept* k = KeptOf(h, false);
  return k != nullptr ? &k->pointed : nullptr;
}

// Enter and Tab are resolved from the element the key was sent to, other keys by searching the
// dialog for a mnemonic. A nonzero flag, no target, or a target equal to the element moves nothing
// and answers 0.
int32_t DialogKeySend(DlgControl* element, int flag, uint16_t key) {
  if (element == nullptr || flag != 0) return 0;
  DlgHeader* h = DlgHeaderOf(element);
  WindowContext* c = Current();
  if (h == nullptr || c == nullptr) return 0;
  bool activate = false;
  DlgControl* target = key == kKeyEnter || key == kKeyTab ? DlgKeyTarget(element, key, &activate)
                                                          : DlgMnemonicFind(h, key, &activate);
  if (target == nullptr || target == element) return 0;
  const int32_t r = DlgFocusMove(c, c->currentElement, target, activate);
  return Reportable(r) ? r : 0;
}

// Takes the first entry that fits and answers 1, or 0 if none does. Order in the table therefore
// matters: an entry with mask 0 fits any display and hides later entries of the same mode.
int DialogVariantApply(DlgHeader* h) {
  const uint16_t table = h->variantTable;
  if (table == 0) return 0;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(h, &size);
  if (base == nullptr) return 0;
  const uint16_t mode = FrameModeWord();
  const uint16_t capabilities = DisplayCapabilityBits();
  for (int i = 0; i < kVariantsMax; ++i) {
    // With a table at 200, entry 2 starts at 216 and is read only if the block holds at least 224
    // bytes.
    const uint32_t at = table + static_cast<uint32_t>(i) * kVariantBytes;
    if (at + kVariantBytes > size) return 0;
    const uint16_t entryMode = Word(base, size, at), mask = Word(base, size, at + 2);
    const uint16_t noLoad = Word(base, size, at + 4), states = Word(base, size, at + 6);
    // An entry with neither a no-load list nor a filled state list ends the table. It has no
    // effect of its own even if its mode matches.
    if (noLoad == 0 && (states == 0 || Word(base, size, states) == 0)) return 0;
    // One shared bit is enough. Mask 2 fits capabilities 3 (colour and wide), while mask 1 does
    // not fit capabilities 2 (wide, no colour).
    if (entryMode != mode || (mask != 0 && (mask & capabilities) == 0)) continue;
    h->extraRecord = static_cast<uint16_t>(at);
    StateListApply(h, states);
    NoLoadMark(h, noLoad);
    return 1;
  }
  return 0;
}

// The run step goes to Run, class start and end need no work, and the rest falls to the default
// procedure. A null control is kept from Run, which needs the element to find its dialog.
int32_t DialogBoxClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam) {
  if (control != nullptr && message == kDlgRunStep) return Run(control);
  if (message == kDlgClassInit || message == kDlgClassExit) return 0;
  return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
}

int32_t DialogEndClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam) {
  if (control != nullptr && message == kDlgRunStep) return Close(control);
  if (message == kDlgClassInit || message == kDlgClassExit) return 0;
  return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
}
