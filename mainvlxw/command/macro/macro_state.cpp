// The macro run state: starting, reading, pausing, ending and unwinding a
// run, and the context frames that calls, loops and nested sources push.
#include <cstring>
#include <new>
#include "msgnum.h"

#include "celladdr.h"
#include "cellstore.h"
#include "command.h"
#include "commands.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "dlgmgr.h"
#include "events.h"
#include "inputrange.h"
#include "interactcmds.h"
#include "keyboard.h"
#include "macro_internal.h"
#include "menus.h"
#include "recalc.h"
#include "ritext.h"
#include "shell.h"
#include "structedit.h"
#include "redisplay.h"
#include "undo.h"
#include "valstack.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"

// Keeps the one record of the macro run and carries it from start to end. MacroRunBegin sets a
// position and marks the run as running, MacroKeyFetch then draws keys from a waiting handler, the
// reader, the prefix source or the continuation step, and MacroHalt clears the run down. Calls,
// loops and nested sources push a frame holding the current cell, position and source, which
// MacroReturn puts back. A nested start must push its frame before it moves the position, as
// MacroRunAtAddress does, or the place to come back to is lost.
MacroRunRecord16 g_macro = [] {
  MacroRunRecord16 r{};
  r.flagsA = kFlagsABreakTest;
  r.cell = r.lastCell = kMacroNoCell;
  r.optionIndex = -1;
  return r;
}();

namespace {

constexpr uint16_t kIndicatorMacro = 8;
constexpr uint16_t kRecorderHeld = 0x0002;
constexpr uint16_t kModeShowFlag = 0x40;
constexpr uint16_t kCaptionMacroEnded = 5, kCaptionSecondClear = 4;
constexpr uint16_t kMsgMacroEnded = 10011;
constexpr uint16_t kPanelClassic = 2;
constexpr int kLocationBytes = 160;

// Both bits under the mask count: a mode of 0x05 gives 4 and traces, while 0x0C gives 12 and does
// not.
bool TraceMode() { return (g_macro.mode & 0x0C) == 4; }

// What event 504 and 505 are given: the cell as a 32-bit value, the
// position and a zero word.
struct MacroEventArgs {
  uint32_t cell;
  uint32_t position;
  uint32_t zero;
};

// While a macro runs the menu bar takes no picks; it is given back when
// the run ends.
constexpr int kMenuBarDisabled = 2, kMenuBarEnabled = 0;

// Separates the outermost start from a nested or continued one, so that the opening steps in
// MacroRunBegin are taken once for a run and not again for each call or source inside it.
bool FreshStart() {
  return g_macro.top == nullptr && g_macro.keySource != MacroKeySource::kContinue && !g_macro.running &&
         (g_macro.trapFlags & kTrapStates) == 0;
}

// Undoes the opening steps of MacroRunBegin. MacroHalt resets lastCell but leaves cell and
// position alone, so the end event still carries the place where the reader stood.
void RunEndAnnounce() {
  MenuBarEnableNested(kMenuBarEnabled, 1);
  ModalSectionEnd();
  if (TraceMode()) UiService(kUiTraceEnd, g_macro.commandError, nullptr);
  const MacroEventArgs args{g_macro.cell, g_macro.position, 0};
  RaiseEvent(kEventMacroEnd, &args);
  MacroLayerFlagSet(0);
  ModeIndicatorSet(static_cast<uint16_t>(ModeIndicatorGet() | kModeShowFlag));
}

void SourceRestore(const MacroInputSource& saved) { g_macro.source = saved; }

}  // namespace

// ---- Starting.

void MacroRunBegin(CellAddr cell, uint16_t position) {
  // The test must come before the assignments below, because it reads running, keySource and
  // trapFlags, which they change.
  if (FreshStart()) {
    const MacroEventArgs args{cell, position, 0};
    RaiseEvent(kEventMacroStart, &args);
    MacroLayerFlagSet(1);
    MenuBarEnableNested(kMenuBarDisabled, 1);
    ModalSectionBegin();
    if (TraceMode()) UiService(kUiTraceOpen, 0, nullptr);
  }
  MacroPositionSet(cell, position);
  g_macro.running = 1;
  g_macro.flagsB &= static_cast<uint8_t>(~kFlagsBStopAfter);
  g_macro.trapFlags &= kTrapKeep;
  g_macro.keySource = MacroKeySource::kReader;
  g_macro.text = nullptr;
  g_macro.commandError = 0;
  g_macro.repeat = 0;
  if (!PointingDialogGet()) IndicatorFlagsSet(kIndicatorMacro);
  // A caption text the frame shows gives way to the running macro.
  if (CaptionTextDrawn()) CaptionTextSet(kCaptionSecondClear, nullptr, 1);
  ViewRedisplayNow();
  CellStoreTidyRequest();
}

// Without a cell (a run that reads from a source) lastCell keeps the previous real cell, which
// MacroLocationText can fall back on. The text pointer belongs to the old place and is dropped
// with each move.
void MacroPositionSet(CellAddr cell, uint16_t position) {
  g_macro.cell = cell;
  if (cell != kMacroNoCell) g_macro.lastCell = cell;
  g_macro.position = position;
  g_macro.text = nullptr;
}

// Answers 1 when the caller may begin at a new place, and 0 when the return frame could not be
// pushed. The error has then already been routed, so the caller must not start.
int MacroCallPrepare() {
  if (!g_macro.running && (g_macro.trapFlags & kTrapAddin) == 0) return 1;
  if (const int r = MacroFramePushReturn()) {
    MacroErrorRaiseRoute(static_cast<uint16_t>(r));
    return 0;
  }
  return 1;
}

// The result is 0 in each case, so a caller learns nothing about failure from it. The completion
// pair is stored after MacroCallPrepare because a return frame saves the old source and clears it;
// stored earlier, the pair would be filed with the caller's frame.
int MacroRunAtAddress(const MacroRunAtRecord* run) {
  if (run == nullptr) return 0;
  if (!MacroCallPrepare()) return 0;
  g_macro.source.completion = run->completion;
  g_macro.source.continuation = run->continuation;
  MacroRunBegin(run->address, 0);
  return 0;
}

void MacroErrorRaiseRoute(uint16_t message) {
  if (message == 0) return;
  // The message is shown with the stop flag: its key ends the run, unless
  // the macro's error branch takes it. Nothing may pass silently: when it
  // was not shown, the run ends as an error ends it.
  if (!MessageShow(message, 1) && (g_macro.running || g_macro.top)) MacroEndError();
}

// ---- Stopping, pausing, resuming.

int MacroStop(uint16_t flags) {
  // Stops the reading but unwinds nothing: the frames and the source stay, and the given flags are
  // added to trapFlags. The recorder bit set here stays until MacroHalt clears it.
  if (!g_macro.running) return 0;
  g_macro.running = 0;
  g_macro.trapFlags |= flags;
  CommandEngineState()->recorderFlags |= kRecorderHeld;
  EngineExitSet(1);
  return 1;
}

// Answers 1 only when this call did the suspending, so a caller can tell whether a MacroResume is
// owed. While a recalculation is held the run is left as it is.
int MacroSuspend() {
  if (!g_macro.running || (g_macro.flagsB & kFlagsBRecalcHeld)) return 0;
  g_macro.flagsA |= kFlagsAPaused;
  g_macro.running = 0;
  return 1;
}

int MacroResume() {
  if (!(g_macro.flagsA & kFlagsAPaused)) return 0;
  g_macro.flagsA &= static_cast<uint8_t>(~kFlagsAPaused);
  g_macro.running = 1;
  return 1;
}

// Unlike MacroSuspend this reports nothing, does not look at a held recalculation, and gives back
// the display hooks if the macro has them in place.
void MacroPause() {
  if (!g_macro.running) return;
  g_macro.flagsA |= kFlagsAPaused;
  g_macro.running = 0;
  if (g_macro.flagsA & kFlagsADisplayHooks) {
    RedisplayHookRestore(3);
    g_macro.trapFlags |= kTrapHookRestored;
  }
}

void MacroUnpause() {
  if (!(g_macro.flagsA & kFlagsAPaused)) return;
  g_macro.flagsA &= static_cast<uint8_t>(~kFlagsAPaused);
  g_macro.running = 1;
  g_macro.trapFlags &= static_cast<uint16_t>(~kTrapHookRestored);
}

// ---- Frames.

int MacroFramePush(uint8_t kind, uint16_t size, MacroContextFrame** out) {
  // A runaway recursion ends as an allocation failure would, long before
  // memory runs out.
  if (g_macro.depth >= kMacroFrameDepthMax) return msg::kOutOfMemory;
  // The empty braces value-initialise the frame, so the fields that a given kind does not fill are
  // not left indeterminate.
  auto* f = new (std::nothrow) MacroContextFrame{};
  if (f == nullptr) return msg::kOutOfMemory;
  f->older = g_macro.top;
  // The size is only recorded; the allocation is a whole MacroContextFrame whatever the kind.
  f->size = size;
  f->kind = kind;
  // Notes whether a completion was installed at the time of the push. MacroFramesUnwind reads this
  // flag later, when g_macro.source may hold something else.
  f->flags = g_macro.source.completion ? kFrameHasCompletion : 0;
  f->cell = g_macro.cell;
  f->position = g_macro.position;
  f->lastCell = g_macro.lastCell;
  // Trap states open at the push mark the frame as waiting for a command. Until
  // MacroCommandFinished moves these bits back, MacroReturn refuses the frame and only an error
  // end can unwind it.
  f->trapBits = static_cast<uint16_t>(g_macro.trapFlags & kTrapStates);
  f->trapKeyword = f->trapBits ? g_macro.keywordId : 0;
  g_macro.top = f;
  ++g_macro.depth;
  if (out) *out = f;
  return 0;
}

// Does not unlink the frame, so the caller must have taken it off the chain first. Only the two
// call kinds own an argument block, which was allocated as a uint8_t array and has to be deleted
// as one.
void MacroFrameFree(MacroContextFrame* f) {
  if (f->kind == kFrameCallArgs || f->kind == kFrameSourceCallArgs) {
    delete[] static_cast<uint8_t*>(f->argBlock);
    f->argBlock = nullptr;
  }
  delete f;
}

void MacroFramePop() {
  MacroContextFrame* f = g_macro.top;
  if (f == nullptr) return;
  g_macro.top = f->older;
  --g_macro.depth;
  MacroFrameFree(f);
}

int MacroFrameActive() { return g_macro.top != nullptr; }
const MacroContextFrame* MacroFrameTop() { return g_macro.top; }

// Chooses the frame by what the caller was reading: a source text is saved whole, a completion
// without a text saves just its two pointers, and otherwise the cell and position are enough. The
// source is cleared only after the push succeeded, so a failure leaves the caller's state
// untouched.
int MacroFramePushReturn() {
  const MacroInputSource kept = g_macro.source;
  const uint8_t kind = kept.text ? kFrameSourceReturn : kept.completion ? kFrameCompletion : kFrameReturn;
  MacroContextFrame* f = nullptr;
  if (const int r = MacroFramePush(kind, kFrameSizes[kind], &f)) return r;
  if (kind == kFrameSourceReturn) {
    f->saved = kept;
  } else if (kind == kFrameCompletion) {
    f->completion = kept.completion;
    f->continuation = kept.continuation;
  }
  MacroSourceClear();
  return 0;
}

// The arguments are copied first, since the called macro may use the argument area again. Until
// the push succeeds the block belongs to this function and is deleted on failure; afterwards the
// frame owns it. A null block, also from a count out of range, is reported as out of memory.
int MacroFramePushCall(uint16_t count) {
  if (count == 0) return MacroFramePushReturn();
  void* block = MacroArgBlockBuild(count);
  if (block == nullptr) return msg::kOutOfMemory;
  const MacroInputSource kept = g_macro.source;
  const uint8_t kind = kept.text ? kFrameSourceCallArgs : kFrameCallArgs;
  MacroContextFrame* f = nullptr;
  if (const int r = MacroFramePush(kind, kFrameSizes[kind], &f)) {
    delete[] static_cast<uint8_t*>(block);
    return r;
  }
  f->argCount = count;
  f->argBlock = block;
  if (kind == kFrameSourceCallArgs) f->saved = kept;
  MacroSourceClear();
  return 0;
}

int MacroFramePushLoop(const MacroLoopRecord* loop) {
  MacroContextFrame* f = nullptr;
  if (const int r = MacroFramePush(kFrameLoop, kFrameSizes[kFrameLoop], &f)) return r;
  std::memcpy(&f->loop, loop, sizeof f->loop);
  // This has to follow the copy of the whole record, which would otherwise overwrite the saved
  // source with whatever the caller's record held there.
  std::memcpy(&f->loop.saved, &g_macro.source, sizeof f->loop.saved);
  MacroSourceClear();
  return 0;
}

// The block is a 16-bit total size, one 16-bit offset for each argument counted from the block's
// start, then the zero-terminated texts. For "ab" and "c" the header takes 2 + 4 = 6 bytes, the
// offsets are 6 and 9 and the total is 11. The caller owns the result; null means a bad count, a
// total that is too large or no memory.
void* MacroArgBlockBuild(uint16_t count) {
  MacroArgArea* a = MacroArgs();
  if (a == nullptr || count > kMacroArgsMax || count > a->count) return nullptr;
  size_t total = 2 + 2u * count;
  for (uint16_t i = 0; i < count; ++i) total += std::strlen(a->buffer + a->offsets[i]) + 1;
  // Size and offsets are stored in 16 bits, so a larger block could not describe itself.
  if (total > 0xFFFF) return nullptr;
  auto* block = new (std::nothrow) uint8_t[total];
  if (block == nullptr) return nullptr;
  const uint16_t size = static_cast<uint16_t>(total);
  std::memcpy(block, &size, 2);
  size_t at = 2 + 2u * count;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t offset = static_cast<uint16_t>(at);
    std::memcpy(block + 2 + 2 * i, &offset, 2);
    const char* t = a->buffer + a->offsets[i];
    const size_t n = std::strlen(t) + 1;
    std::memcpy(block + at, t, n);
    at += n;
  }
  return block;
}

// The number counts from 0. In the 11-byte block of "ab" and "c", n = 1 needs 2 + 4 = 6 header
// bytes, reads the offset at byte 4, which is 9, and gives "c". The pointer leads into the block
// and lives only as long as the block does.
const char* MacroArgBlockText(const void* block, uint16_t n) {
  if (block == nullptr) return nullptr;
  const auto* b = static_cast<const uint8_t*>(block);
  uint16_t size = 0, offset = 0;
  std::memcpy(&size, b, 2);
  if (2u + 2u * (n + 1u) > size) return nullptr;
  std::memcpy(&offset, b + 2 + 2 * n, 2);
  return offset < size ? reinterpret_cast<const char*>(b + offset) : nullptr;
}

int MacroFramesUnwind(uint16_t flags) {
  // A top frame waiting for a command blocks every end except an error. Nothing has been changed
  // at this point, and MacroHalt takes the 0 as a sign to clear only the running word.
  if (g_macro.top && g_macro.top->trapBits && flags != kEndError) return 0;
  if (g_macro.flagsB & kFlagsBRecalcHeld) {
    if (g_macro.trapFlags & kTrapRecalc) RecalcReschedule();
    DisplayRefreshRequest();
    g_macro.flagsB &= static_cast<uint8_t>(~kFlagsBRecalcHeld);
  }
  // Frames whose completion routine was installed stay: their routine
  // still gets its call.
  MacroContextFrame* kept = nullptr;
  // Points at the link to be filled next, so the kept frames stay in their order, newest first,
  // and the first one needs no special case.
  MacroContextFrame** tail = &kept;
  int depth = 0;
  for (MacroContextFrame* f = g_macro.top; f;) {
    MacroContextFrame* older = f->older;
    if (f->flags & kFrameHasCompletion) {
      // The end code stays on the frame: MacroReturn will not go back into a marked frame, and
      // MacroFramesPopToSource drops the source text of one marked as a normal or error end.
      f->flags |= static_cast<uint8_t>(flags);
      f->older = nullptr;
      *tail = f;
      tail = &f->older;
      ++depth;
    } else {
      MacroFrameFree(f);
    }
    f = older;
  }
  g_macro.top = kept;
  g_macro.depth = depth;
  return 1;
}

// Pops frames until one restores a source that still has text, finishing each textless source on
// the way. A nonzero answer from a completion stops the walk and is returned. A 0 means either
// that a text was found or that the frames ran out, so the caller has to look at source.text.
int MacroFramesPopToSource() {
  while (MacroContextFrame* f = g_macro.top) {
    switch (f->kind) {
      case kFrameLoop:
      case kFrameSourceReturn:
      case kFrameForm:
      case kFrameSourceCallArgs: {
        // The loop record is packed: its saved source is copied out whole.
        MacroInputSource saved = f->saved;
        if (f->kind == kFrameLoop) std::memcpy(&saved, &f->loop.saved, sizeof saved);
        SourceRestore(saved);
        g_macro.cell = f->cell;
        g_macro.position = f->position;
        g_macro.text = nullptr;
        // A text whose frame was ended, or that has no completion, is not read on. Dropping it
        // keeps the walk going, while a completion left in the source is still told through
        // MacroSourceDone below.
        if (g_macro.source.text && ((f->flags & (kEndNormal | kEndError)) || !g_macro.source.completion)) {
          g_macro.source.text = nullptr;
          g_macro.source.location = nullptr;
        }
        break;
      }
      default:
        MacroSourceClear();
        if (f->kind == kFrameCompletion) {
          g_macro.source.completion = f->completion;
          g_macro.source.continuation = f->continuation;
        }
        break;
    }
    // The frame is gone after this call; whatever is needed from it has been copied into g_macro
    // above.
    MacroFramePop();
    if (g_macro.source.text) break;
    const uint16_t a = MacroSourceDone(kSourceFinished);
    if (a != 0) return a;
  }
  return 0;
}

namespace {

// One step of the counted loop: 0 it goes on, 1 it ended, else an error.
int LoopStep(MacroLoopRecord& loop) {
  // The break is used up by the innermost loop that meets it, and the counter cell keeps its
  // present value.
  if (g_macro.trapFlags & kTrapLoopBreak) {
    g_macro.trapFlags &= static_cast<uint16_t>(~kTrapLoopBreak);
    return 1;
  }
  // The step comes before the test, so the counter cell ends beyond the stop value: upward with
  // current 3, step 1 and stop 3, the cell receives 4 and the loop ends.
  loop.current += loop.step;
  const long double value = loop.current;
  VsPushFloat10(&value);
  if (const int r = MacroCellStoreTop(loop.counter)) return r;
  const bool beyond = loop.upward ? loop.current > loop.stop : loop.current < loop.stop;
  return beyond ? 1 : 0;
}

}  // namespace

// Answers 1 when the top frame was dealt with, even if that raised an error, and 0 when there is
// nothing to go back to: no frame, a frame marked by an end, or one waiting for a command.
// MacroKeyNext ends the run on 0.
int MacroReturn() {
  MacroContextFrame* f = g_macro.top;
  if (f == nullptr || (f->flags & (kEndNormal | kEndCancel | kEndError)) || f->trapBits) return 0;
  MacroInputSource restored{};
  switch (f->kind) {
    case kFrameLoop: {
      const int r = LoopStep(f->loop);
      if (r > 1) {
        MacroErrorRaiseRoute(static_cast<uint16_t>(r));
        return 1;
      }
      // The loop goes on, so its frame stays on top and only the position returns to the first
      // cell of the body. The source saved in the frame comes back when the loop ends.
      if (r == 0) {
        MacroPositionSet(f->loop.body, 0);
        return 1;
      }
      std::memcpy(&restored, &f->loop.saved, sizeof restored);
      break;
    }
    case kFrameSourceReturn:
    case kFrameSourceCallArgs:
      restored = f->saved;
      break;
    case kFrameForm: {
      if (const int r = MacroFormClose()) {
        // The frame is not popped here; only the position goes back, so that the error is raised
        // at the place where the form was started.
        MacroPositionSet(f->cell, f->position);
        MacroErrorRaiseRoute(static_cast<uint16_t>(r));
        return 1;
      }
      restored = f->saved;
      break;
    }
    case kFrameCompletion:
      restored.completion = f->completion;
      restored.continuation = f->continuation;
      break;
    default:
      break;
  }
  // This completion belongs to the source being left and must be taken out before the caller's
  // source overwrites it. It is called only after the caller's state is back and the frame is
  // gone, so it finds the run as the caller will.
  const auto keptCompletion = g_macro.source.completion;
  const auto keptContinuation = g_macro.source.continuation;
  g_macro.source = restored;
  g_macro.cell = f->cell;
  g_macro.position = f->position;
  g_macro.lastCell = f->lastCell;
  g_macro.text = nullptr;
  MacroFramePop();
  g_macro.pendingContinuation = nullptr;
  if (keptCompletion) {
    const uint16_t a = keptCompletion(kSourceAbandoned);
    if (a == kCompletionContinue || a == kCompletionContinueToo) g_macro.pendingContinuation = keptContinuation;
  }
  MacroContinuationRun(0);
  return 1;
}

int MacroContinuationRun(uint16_t code) {
  auto c = g_macro.pendingContinuation;
  if (c == nullptr) return 0;
  // Cleared before the call, so a continuation runs once and may leave a new one behind without
  // losing it.
  g_macro.pendingContinuation = nullptr;
  if (const uint16_t r = c(code)) {
    // MacroContinue may already have cleared the running word in this state. The paused flag lets
    // MacroAbortIfActive and CommandCancel still recognise the run while the error is handled.
    if (g_macro.keySource == MacroKeySource::kContinue) g_macro.flagsA |= kFlagsAPaused;
    MacroErrorRaiseRoute(r);
  }
  return 1;
}

// ---- Halting and ending.

void MacroHalt(uint16_t flags, int keepWindow) {
  // Comes first because it can refuse. The display, the saved arguments and the error branch then
  // stay in place for the command that is still under way.
  if (!MacroFramesUnwind(flags)) {
    g_macro.running = 0;
    return;
  }
  // An input-range run, a menu or a prompt waiting in the macro ends with
  // it.
  InputRangeAbandon();
  MacroInteractionAbandon();
  IndicatorFlagsClear(kIndicatorMacro);
  MacroFreezeClear(0x200, 0);
  // The display bits must be acted on here, before flagsA is cut down to 0x06 and the break test
  // below.
  if (g_macro.flagsA & 0xB0) WindowsDisplayThaw();
  if (g_macro.flagsA & kFlagsADisplayHooks) RedisplayHookRestore(3);
  g_macro.running = 0;
  g_macro.keyHandler = nullptr;
  g_macro.flagsA = static_cast<uint8_t>((g_macro.flagsA & 0x06) | kFlagsABreakTest);
  g_macro.flagsB = 0;
  g_macro.trapFlags &= kTrapKeep;
  g_macroErrors.errorBranch = kNoAddress;
  g_macroErrors.errorCell = kNoAddress;
  g_macro.lastCell = kMacroNoCell;
  CommandEngineState()->recorderFlags &= static_cast<uint16_t>(~kRecorderHeld);
  MacroSavedArgsFree();
  delete[] g_macro.formulaCopy;
  // Set to null because the record lives on: a second halt or MacroRunStateReset deletes this
  // pointer again.
  g_macro.formulaCopy = nullptr;
  g_macro.repeat = 0;
  g_macro.pendingKey = 0;
  EnginePendingReset();
  if (keepWindow != 1) TraceWindowDestroy();
}

namespace {

// The engine's mode after a macro: a pointing dialog gets its display
// refreshed; otherwise the next command gets its undo, or the classic
// window comes back in the classic interface.
void MacroEndRestoreMode(uint16_t flags) {
  if (PointingDialogGet()) {
    if (!SavedCommandContextTop() && !ModeIsReady()) DisplayRefreshRequest();
  } else if (flags != kEndCancel && !ModeIsReady()) {
    UndoBeginCommand();
  } else if (g_viewFixed.panelStyle == kPanelClassic) {
    ClassicWindowShow(1);
  }
}

}  // namespace

// Halts, restores the engine's mode, then tells the source it was abandoned, except after a
// cancel. If a frame or completion is still left the run is not over: it is marked running with
// the continue source, so the next MacroKeyFetch goes to MacroContinue. The end is announced only
// when nothing is left.
void MacroEnd(uint16_t flags) {
  MacroHalt(flags, 0);
  MacroEndRestoreMode(flags);
  if (flags == kEndNormal || flags == kEndError) MacroSourceDone(kSourceAbandoned);
  if (g_macro.top || g_macro.source.completion) {
    // The halt above has cleared the running word, so the macro rests here while a saved command
    // context is open; an error end does not wait for it.
    if (SavedCommandContextTop() && flags != kEndError) return;
    g_macro.running = 1;
    g_macro.keySource = MacroKeySource::kContinue;
  }
  if (!g_macro.running) {
    g_macro.keySource = MacroKeySource::kReader;
    RunEndAnnounce();
  }
}

void MacroEndNormal() { MacroEnd(kEndNormal); }
void MacroEndCancel() { MacroEnd(kEndCancel); }
void MacroEndError() { MacroEnd(kEndError); }

int MacroAbortIfActive() {
  if (!g_macro.running && !(g_macro.flagsA & kFlagsAPaused)) return 0;
  MacroEndError();
  return 1;
}

// The engine's cancel: a running or paused macro ends with the code (8 when
// a structural edit or a closing file took what it stands on, 16 for an
// error nobody traps); without a macro only the command's run ends.
void CommandCancel(uint16_t code) {
  if (g_macro.running || (g_macro.flagsA & kFlagsAPaused)) {
    MacroEnd(code);
    return;
  }
  CommandRunFinish();
}

// A command a macro started has finished: the macro goes on behind it.
void CommandContextComplete(SavedCommandContext*) { MacroCommandFinished(); }

// A run already in its continue state has been ended once and is not ended again, yet the answer
// is still 1 because a macro was active.
int MacroCancelIfActive() {
  if (!g_macro.running && !(g_macro.flagsA & kFlagsAPaused)) return 0;
  if (g_macro.keySource != MacroKeySource::kContinue) MacroEndCancel();
  return 1;
}

// Finishes an ended run one stage at a time: read on in a source that has text and a completion,
// tell the completion, run its continuation, then pop frames until a text turns up. The result is
// 0 throughout, meaning no key yet. The end is announced only when each stage finds nothing to do.
uint32_t MacroContinue() {
  if (g_macro.source.text && g_macro.source.completion) {
    MacroRunBegin(g_macro.cell, g_macro.position);
    return 0;
  }
  g_macro.running = 0;
  // The completion has taken over, so the menu bar and modal section are given back here without
  // the end event that RunEndAnnounce would raise.
  if (MacroSourceDone(kSourceFinished) == kCompletionTakenOver) {
    g_macro.keySource = MacroKeySource::kReader;
    MenuBarEnableNested(kMenuBarEnabled, 1);
    ModalSectionEnd();
    return 0;
  }
  if (MacroContinuationRun(0)) return 0;
  MacroFramesPopToSource();
  if (g_macro.source.text) {
    // Without a cell the reader takes the restored source text. When reached from MacroKeyFetch,
    // keySource is still kContinue, so FreshStart fails and the opening steps are not repeated.
    MacroRunBegin(kMacroNoCell, g_macro.position);
    return 0;
  }
  if (MacroContinuationRun(0)) return 0;
  g_macro.keySource = MacroKeySource::kReader;
  RunEndAnnounce();
  return 0;
}

// ---- Reading.

uint32_t MacroKeyNext() {
  g_macro.flagsA &= static_cast<uint8_t>(~kFlagsAPaused);
  // A repeated key is served from here without reading on. If an element leaves repeat at 3, the
  // end of this function returns the key once and the next two calls return it from here.
  if (g_macro.repeat > 0) {
    --g_macro.repeat;
    return g_macro.pendingKey;
  }
  // Each pass either reads an element or moves one line on; the column has
  // 8,192 rows and a source ends with a null piece.
  for (int lines = 0; lines <= kRowCount + 1; ++lines) {
    const char* t = MacroTextFetch();
    if (t == nullptr) {
      if (MacroEndedCaptionFlag() && !CaptionTextShown()) {
        char ended[81] = {};
        if (MessageText(kMsgMacroEnded, ended, sizeof ended) > 0) CaptionTextSet(kCaptionMacroEnded, ended, 1);
      }
      // The piece is used up: a source is finished (its completion is told
      // once, with 1), then the reader returns to the caller's frame or the
      // run ends.
      if (g_macro.cell == kMacroNoCell || g_macro.source.completion) {
        // The pair is copied out because the source is cleared before the completion is called.
        // MacroReturn then finds no completion to tell a second time.
        const auto completion = g_macro.source.completion;
        const auto continuation = g_macro.source.continuation;
        MacroSourceClear();
        g_macro.pendingContinuation = nullptr;
        if (completion) {
          const uint16_t a = completion(kSourceFinished);
          if (a == kCompletionContinue || a == kCompletionContinueToo) g_macro.pendingContinuation = continuation;
        }
      }
      // Set aside because MacroReturn empties this field and runs a continuation of its own. The
      // one kept here runs afterwards, unless the return left a newer one waiting.
      const auto pending = g_macro.pendingContinuation;
      g_macro.pendingContinuation = nullptr;
      if (!MacroReturn()) MacroEndNormal();
      if (pending && !g_macro.pendingContinuation) {
        g_macro.pendingContinuation = pending;
        MacroContinuationRun(0);
      }
      return 0;
    }
    // An empty text also lands here, since position 0 is not below length 0, and costs just one
    // pass of the loop.
    if (g_macro.position >= std::strlen(t)) {
      MacroLineNext();
      continue;
    }
    MacroEndedCaptionFlagSet(0);
    if (TraceMode()) {
      char location[kLocationBytes];
      MacroLocationText(location, sizeof location);
      TraceShowRequest show{location, t};
      UiService(kUiTraceShow, g_macro.position, &show);
    }
    // Only the value 1 in the two low bits asks for a step; 3 does not. A refused step returns
    // before the element is read, and a grant is withdrawn right after one element.
    if ((MacroModeGet() & 3) == 1 && !g_macro.stepGranted && !PointingDialogGet()) {
      if (!MacroStepGate()) return 0;
      g_macro.stepGranted = true;
    }
    MacroElementRead();
    g_macro.stepGranted = false;
    // Returns ahead of the repeat test, so a key the element produced stays pending for the next
    // call.
    if (g_macro.flagsB & kFlagsBStopAfter) return 0;
    if (g_macro.repeat > 0) {
      --g_macro.repeat;
      return g_macro.pendingKey;
    }
    return 0;
  }
  MacroEndNormal();
  return 0;
}

// Hands out prefixKey before each prefixed key. With prefixNext true and prefixCount 2 the calls
// give prefixKey, prefixed, prefixKey, prefixed, and the next one goes back to the reader. The
// count falls with the prefixed key, so a pair is not cut short.
uint32_t MacroKeyPrefixNext() {
  if (g_macro.prefixCount == 0) {
    g_macro.keySource = MacroKeySource::kReader;
    return MacroKeyNext();
  }
  if (g_macro.prefixNext) {
    g_macro.prefixNext = false;
    return g_macro.prefixKey;
  }
  g_macro.prefixNext = true;
  --g_macro.prefixCount;
  if (g_macro.prefixed == 6263) MacroStop(512);
  return g_macro.prefixed;
}

// The flags are tested first, so a break typed while the test is off is not flushed. Once a break
// is reported the waiting keys are discarded, and the caller has to act on it.
int MacroBreakCheck() {
  if (!(g_macro.flagsA & kFlagsABreakTest) || (g_macro.flagsB & kFlagsBBreakOff)) return 0;
  if (!KeyBreakPending()) return 0;
  KeyFlush();
  return 1;
}

void MacroKeyHandlerSet(MacroKeyHandler handler) { g_macro.keyHandler = handler; }
MacroKeyHandler MacroKeyHandlerGet() { return g_macro.keyHandler; }

uint32_t MacroKeyFetch(uint32_t) {
  // Tested ahead of the handler, so a break also reaches a macro whose command is waiting for
  // keys.
  if (MacroBreakCheck()) {
    MacroErrorRaiseRoute(9317);
    return 0;
  }
  // A waiting command reads the keys itself; a key it handed on that the
  // engine gave back for the interface to read comes first.
  if (g_macro.keyHandler) {
    if (g_macro.repeat > 0 && g_macro.pendingKey != 0) {
      --g_macro.repeat;
      return g_macro.pendingKey;
    }
    return g_macro.keyHandler(0);
  }
  switch (g_macro.keySource) {
    case MacroKeySource::kContinue: return MacroContinue();
    case MacroKeySource::kPrefix: return MacroKeyPrefixNext();
    default: return MacroKeyNext();
  }
}

// Takes keys from the macro only when it runs, the read mode is normal and the flag is 0;
// otherwise the call goes straight to NextKeyTake. A 0 from the macro is no key, not an end.
uint32_t MacroReaderKeyTake(int flag) {
  if (!g_macro.running || KeyReadMode() != kKeyReadNormal || flag != 0) return NextKeyTake();
  const uint32_t k = MacroKeyFetch(0);
  // The engine keeps stepping while the reader owns the key stream; a
  // command that waits for the user lets it rest until a key comes.
  EngineRunningSet(k != 0 || (g_macro.running && g_macro.keyHandler == nullptr));
  return k;
}

// False means the key was not taken and stays with the caller. On true the next MacroKeyFetch
// returns it ahead of new text, unless a break comes first.
bool MacroPushBack(uint32_t key) {
  if (!g_macro.running || KeyReadMode() != kKeyReadNormal || key == 0) return false;
  g_macro.pendingKey = key;
  ++g_macro.repeat;
  return true;
}

// Gives the waiting states back to trapFlags and clears them on the frame; without that
// MacroReturn would refuse the frame.
void MacroCommandFinished() {
  MacroContextFrame* f = g_macro.top;
  if (f == nullptr || f->trapBits == 0) return;
  g_macro.trapFlags |= f->trapBits;
  f->trapBits = 0;
  MacroReturn();
}

// The bit addresses flagsA and flagsB as one word with flagsB on top: 0x0200 sets 0x02 in flagsB,
// while 0x0010 sets 0x10 in flagsA.
void MacroFreezeSet(uint16_t bit) {
  const uint16_t word = static_cast<uint16_t>(g_macro.flagsA | (g_macro.flagsB << 8));
  const uint16_t now = static_cast<uint16_t>(word | bit);
  g_macro.flagsA = static_cast<uint8_t>(now);
  g_macro.flagsB = static_cast<uint8_t>(now >> 8);
}

void MacroFreezeClear(uint16_t bit, int) {
  const uint16_t word = static_cast<uint16_t>(g_macro.flagsA | (g_macro.flagsB << 8));
  const uint16_t now = static_cast<uint16_t>(word & ~bit);
  g_macro.flagsA = static_cast<uint8_t>(now);
  g_macro.flagsB = static_cast<uint8_t>(now >> 8);
}

void MacroLocationText(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  CellAddr at = g_macro.cell;
  if (at == kMacroNoCell && g_macro.source.location) {
    const char* where = nullptr;
    g_macro.source.location(&where);
    if (where) {
      std::strncpy(buffer, where, static_cast<size_t>(size - 1));
      // strncpy writes no terminator when the text fills the space it is given.
      buffer[size - 1] = 0;
    }
    return;
  }
  // While a recalculation is held and no cell is set, the last cell read stands in for the
  // location.
  if (at == kMacroNoCell && (g_macro.flagsB & kFlagsBRecalcHeld)) at = g_macro.lastCell;
  if (at == kMacroNoCell) return;
  char text[64] = {};
  char* cursor = text;
  // The cell as the user names it: sheet and cell, no file part, no '$'.
  const RangeDesc cellRange{kRangeDescType, 0x3F, at, at};
  // The limit leaves one byte of the array free for the terminator written at the cursor below.
  if (RangeDescToTextShort(&cellRange, &cursor, text + sizeof text - 1, kRefWriteSheet) < 0) return;
  *cursor = 0;
  std::strncpy(buffer, text, static_cast<size_t>(size - 1));
  buffer[size - 1] = 0;
}

uint16_t MacroModeGet() { return g_macro.mode; }

// The indicator is touched only when the lowest bit changes, so setting the other mode bits again
// does not disturb it.
void MacroModeSet(uint16_t word) {
  const bool was = g_macro.mode & 1;
  g_macro.mode = word;
  if ((word & 1) != was) {
    if (word & 1) IndicatorFlagsSet(264);
    else IndicatorFlagsClear(264);
  }
}

// A copy taken at the time of the call; a caller that keeps it does not see later changes.
MacroRunView MacroRunState() {
  return MacroRunView{g_macro.running, g_macro.flagsA, g_macro.flagsB, g_macro.trapFlags, g_macro.cell,
                      g_macro.lastCell, g_macro.position, g_macro.commandError, g_macro.keywordId,
                      g_macro.depth, g_macro.keySource == MacroKeySource::kContinue};
}

void MacroRunningWordSet(uint16_t word) { g_macro.running = word; }
void MacroKeywordIdSet(uint16_t id) { g_macro.keywordId = id; }

void MacroRunStateReset() {
  while (g_macro.top) MacroFramePop();
  // What the record owns has to be freed before the record is overwritten, or the pointers are
  // lost. No end event is raised and no completion is told.
  delete[] g_macro.formulaCopy;
  MacroSavedArgsFree();
  g_macro = MacroRunRecord16{};
  g_macro.flagsA = kFlagsABreakTest;
  g_macro.cell = g_macro.lastCell = kMacroNoCell;
  g_macro.optionIndex = -1;
}

// Turns the result round: 1 means the address is still good, 0 that the edit took it. A missing
// cell counts as good, so a run reading from a source is not ended by an edit.
int MacroAddrAdjust(CellAddr* cell) {
  if (cell == nullptr || *cell == kMacroNoCell) return 1;
  return AddrAdjustStructEdit(cell) == 0;
}

namespace {

// A cell the run comes back to: it follows the edit, and is lost when the
// edit removed it (then it is left as it was).
bool MacroCellKeep(CellAddr* cell) {
  CellAddr copy = *cell;
  if (!MacroAddrAdjust(&copy)) return false;
  *cell = copy;
  return true;
}

bool MacroFrameCellsAdjust(MacroContextFrame* f) {
  // The last cell only tells where the reader was: it may go.
  MacroAddrAdjust(&f->lastCell);
  if (!MacroCellKeep(&f->cell)) return false;
  switch (f->kind) {
    case kFrameLoop: {
      // The loop record is packed: its cells go through copies.
      CellAddr counter = f->loop.counter, body = f->loop.body;
      if (!MacroCellKeep(&counter) || !MacroCellKeep(&body)) return false;
      f->loop.counter = counter;
      f->loop.body = body;
      return true;
    }
    case kFrameForm:
      // The outer run's ranges and cells, taken back when the frame returns.
      for (RangeDesc& r : f->formRanges)
        if (RangeDescAdjust(&r) != 0) return false;
      MacroAddrAdjust(&f->formReturn);
      return MacroCellKeep(&f->formPending);
    default:
      return true;
  }
}

}  // namespace

// Moves the run's cells and those in its frames after a structural edit. The walk stops at the
// first lost cell, leaving older frames unadjusted, and an active macro is then ended as an error.
// Answers 0 when all cells were kept and 1 when one was lost.
int MacroRunCellsAdjust() {
  bool kept = MacroCellKeep(&g_macro.cell);
  MacroAddrAdjust(&g_macro.lastCell);
  for (MacroContextFrame* f = g_macro.top; f && kept; f = f->older) kept = MacroFrameCellsAdjust(f);
  if (kept) return 0;
  // The macro would read on in whatever took its cell's place.
  MacroAbortIfActive();
  return 1;
}
