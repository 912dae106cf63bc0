// The key classes of the contexts: class 9, the key dispatcher of the
// worksheet, data query, drawing and chart contexts, and classes 76 and 77,
// which collect quickly typed characters and hand them to a cell entry, a
// go-to or the edit line.
#include <win/user.h>

#include <cstring>

#include "cellentry.h"
#include "commands.h"
#include "queryui.h"
#include "dlgmgr.h"
#include "editline.h"
#include "error.h"
#include "exchange.h"
#include "formatcopy.h"
#include "menus.h"
#include "keyboard.h"
#include "macromode.h"
#include "mbcs.h"
#include "runloop.h"
#include "view.h"
#include "viewstate.h"
#include "wincontext.h"
#include "undo.h"
#include "gim_internal.h"

namespace {

constexpr uint16_t kCmdDelete = 546, kCmdGoTo = 748, kCmdGoToRunning = 563, kCmdQuery = 257;
constexpr uint16_t kHelpReady = 422, kHelpThree = 424, kHelpOther = 253;
constexpr uint16_t kEditFlagBegin = 1, kEditFlagTyped = 0x80;
constexpr uint32_t kSpecialHigh = 0x18;
constexpr uint32_t kAltLettersA = 6912, kAltLettersB = 7168;
constexpr uint8_t kRedisplaySkip = 0x02;   // bit 1 of the control's byte 8
constexpr int kTypedMax = 252;
constexpr uint16_t kCmdPasteCopied = 543;   // Enter pastes a range marked by a copy
constexpr LPARAM kPasteFromEnter = 0x10000;
constexpr uint16_t kCaptionSlot2 = 4;       // the caption's second text: the copy's prompt

uint16_t g_pending = 0;   // the command id answered to 2087
bool g_queryMark = false;

struct TypeAhead {
  uint8_t classNumber;
  DlgControl* start;
  WindowContext* context;
  uint16_t count;
  char text[kTypedMax + 1];
  uint16_t table[kTypedMax];
} g_typed;
DlgReplayRecord g_replay;

constexpr uint32_t kKeySlashMenu = '/', kKeySlashMenuAlt = '<';

bool Special(uint32_t key) { return (key >> 8) == kSpecialHigh; }

bool Append(uint32_t key, uint16_t ch) {
  char bytes[8] = {};
  int n = key < kKeyCharLimit ? CharCodeWrite(bytes, key) : 0;
  if (n <= 0) {
    bytes[0] = static_cast<char>(key);
    n = 1;
  }
  if (g_typed.count + n > kTypedMax) return false;
  for (int i = 0; i < n; ++i) {
    g_typed.text[g_typed.count] = bytes[i];
    g_typed.table[g_typed.count] = i == 0 ? ch : 0;
    ++g_typed.count;
  }
  g_typed.text[g_typed.count] = 0;
  return true;
}

}  // namespace

uint16_t KeyPendingCommand() { return g_pending; }
bool QueryMarkGet() { return g_queryMark; }
void KeyNewCommandMark() { g_queryMark = true; }
const char* TypedText() { return g_typed.text; }

int32_t TypeAheadRun(uint8_t classNumber, DlgControl* start, uint32_t firstKey, uint16_t firstChar) {
  g_typed = TypeAhead{};
  g_typed.classNumber = classNumber;
  g_typed.start = start;
  g_typed.context = ContextCurrentInEffect();
  if (firstKey != 0) Append(firstKey, firstChar);
  uint32_t ending = 0;
  int16_t last = 0;
  for (;;) {
    uint32_t key = 0;
    uint16_t ch = 0;
    last = DlgNextEvent(&key, &ch);
    if (last < 0) {
      SetError(last);
      ReportError();
      return last;
    }
    if (last != 0) break;
    if (Special(key) || g_typed.count >= kTypedMax) {
      ending = key;
      break;
    }
    if (!Append(key, ch)) {
      ending = key;
      break;
    }
  }
  if (g_typed.context != nullptr) g_typed.context->currentElement = start;
  if (classNumber == kClassGoToTyped) {
    if (ending == kKeyEnter && CellAddressGoTo(g_typed.text) == 0) return 0;
    if (ending != 0) KeyPushBack(ending);
    g_pending = kCmdGoTo;
    g_replay = DlgReplayRecord{g_typed.text, g_typed.table, 0};
    DlgReplaySet(&g_replay);
    return kRunCommand;
  }
  if (ending == kKeyEnter && TypedEntryStore(g_typed.text) == 0) return 0;
  if (ending != 0) KeyPushBack(ending);
  // Without an edit line the text that could not be stored has nowhere to
  // go: the tone says it was not taken.
  if (EditLineControl() == nullptr) ErrorBeep();
  else EditLineBeginText(kEditFlagTyped, g_typed.text);
  return last > 0 ? last : 0;
}

namespace {

bool ContextTakesKeys(const WindowContext* c) {
  return c != nullptr && (c->contextId == kContextWorksheet || c->contextId == kContextDataQuery ||
                          c->contextId == kContextDrawing || c->contextId == kContextChart);
}

}  // namespace

int32_t KeyDispatchStep(DlgControl* control) {
  // What the previous step left: a finished interactive command state, and
  // after a query (or a command step) the undo journal's next command.
  CommandRunFinish();
  if (g_queryMark && g_commandInProgress == 0) {
    UndoBeginCommand();
    g_queryMark = false;
  }
  uint32_t key = 0;
  uint16_t ch = 0;
  const int16_t next = DlgNextEvent(&key, &ch);
  if (next != 0) {
    if (next < 0) {
      SetError(next);
      ReportError();
    }
    return next;
  }
  LayerPendingOpFlush();
  // Whole rows or columns being picked: any key but the pick's own (F4,
  // Enter and the keys that point) leaves the mode.
  if (FormatCopyModeWord() != 0 && key != key::kF4 && key != key::kEnter && PointTriggerKey(static_cast<uint16_t>(key)) == 0)
    SelectModeCancel();
  WindowContext* c = ContextCurrentInEffect();
  if (ContextTakesKeys(c)) {
    switch (key) {
      case key::kDel:
        ContextCommandRun(ContextCurrent(), static_cast<int16_t>(kCmdDelete), 0, 0);
        return 0;
      case key::kF5:
        if (!InteractiveReadyTest()) {
          g_pending = kCmdGoToRunning;
          return kRunCommand;
        }
        if ((MacroModeGet() & 3) == 1) {
          g_pending = kCmdGoTo;
          return kRunCommand;
        }
        return TypeAheadRun(kClassGoToTyped, control, 0, 0);
      case key::kF7:
        if (c->contextId == kContextWorksheet) {
          const int answer = QueryDispatch();
          if (answer == 6 || answer == 7) {
            g_pending = kCmdQuery;
            g_queryMark = true;
            return kRunCommand;
          }
          return 0;
        }
        if (c->contextId == kContextDataQuery) {
          DataQueryAssistantStart();
          g_queryMark = true;
          return 0;
        }
        break;
      case key::kSingleStep:
      case key::kAltF6:
      case key::kAltF10:
        KeyPushBack(key);
        return kRunLeave;
      default:
        if ((key >= kAltLettersA && key < kAltLettersA + 256) || (key >= kAltLettersB && key < kAltLettersB + 256))
          return 0;
        break;
    }
  }
  if (key == key::kEnter) {
    // Enter pastes the range a copy marked into the active document.
    if (ClipMarkActive() != 0) {
      const HWND document = static_cast<HWND>(LOWORD(MdiActiveWindow()));
      if (document != 0) SendMessage(document, WM_COMMAND, kCmdPasteCopied, kPasteFromEnter);
      ClipMarkSet(0);
      CaptionTextSet(kCaptionSlot2, nullptr, 1);
      return 0;
    }
    if (FormatCopyModeWord() != 0) return SelectModeEnter();
  }
  // The keys that open the classic menus at ready are the engine's: its
  // ready key map shows the slash menu for them; typed ahead they would
  // only begin a label.
  if ((key == kKeySlashMenu || key == kKeySlashMenuAlt) && ModeIsReady() && (MacroModeGet() & 3) != 1) {
    KeyPushBack(key);
    KeyHandedOnNote(key);
    return kRunLeave;
  }
  // No control of the context takes the key: a character starts typing
  // ahead, anything else opens the edit line with the key handed back.
  if (ReadyOrRunningTest() && (MacroModeGet() & 3) != 1 && !Special(key) && key < kKeyCharLimit)
    return TypeAheadRun(kClassEntryTyped, control, key, ch);
  // A copy mark stays: every key the context's controls do not take comes
  // here, the pointer's movement keys too, and the mark must outlive them
  // for the Enter that pastes.
  KeyPushBack(key);
  // A key no entry begins with (the pointer's movement keys, the engine's
  // own keys) goes to the engine as it is: the edit line would only hand it
  // back, and on a protected cell refuse it with the protection message
  // first, so the pointer could never leave such a cell.
  if (key != key::kF2 && key != key::kF4 && key != key::kAnchor && !KeyStartsEntry(key)) {
    KeyHandedOnNote(key);
    return kRunLeave;
  }
  if (EditLineControl() == nullptr) {
    // No edit line to open: the key goes to the engine as it is, else it
    // would come round to this step again and again.
    KeyHandedOnNote(key);
    return kRunLeave;
  }
  // The edit line leaves the step when it hands the key on to the engine.
  const int32_t begun = EditLineBegin(static_cast<uint32_t>(kEditFlagBegin) << 16, 0);
  return begun < 0 || begun == kRunLeave ? begun : 0;
}

int32_t KeyDispatcherClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t, LPARAM) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(control);
  switch (message) {
    case kDlgRunStep:
      if (!ModeIsReadyTest()) {
        // The context stands at its own dialog again while the engine goes
        // on with a prompt of its own (a command left it there): the
        // command is over, and the next may come.
        g_commandInProgress = 0;
        return kRunLeave;
      }
      AtFunctionSelectorClose();
      return KeyDispatchStep(control);
    case kDlgRedisplay:
      if (bytes[8] & kRedisplaySkip) {
        bytes[8] = static_cast<uint8_t>(bytes[8] & ~kRedisplaySkip);
        return 0;
      }
      return 1;
    case kDlgRedisplayMoved:
      bytes[8] = static_cast<uint8_t>(bytes[8] & ~kRedisplaySkip);
      return 0;
    case kDlgHelp: {
      const uint16_t mode = ModeIndicatorGet();
      return mode == 1 ? kHelpReady : mode == 3 ? kHelpThree : kHelpOther;
    }
    case kDlgCommandId:
      return g_pending;
    default:
      return 0;
  }
}
