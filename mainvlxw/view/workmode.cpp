// The display layer's small state: the mode code and the mode indicator
// set from it, the status-indicator word and its texts, the tones, the
// deferred message shown from the idle routine, range-bounds operations
// and the request that the display be painted whole.
#include <win/user.h>

#include <cstring>

#include "celltypes.h"
#include "dispwork.h"
#include "indicators_internal.h"
#include "error.h"
#include "openfile.h"
#include "redisplay.h"
#include "dispsvc.h"
#include "shell.h"
#include "ritext.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

// Holds the indicator word, the tone switch and one waiting message, and turns the engine's mode
// into a mode code. An indicator change edits word, may pick a text, and raises changed when word
// differs from shown or forced is set; setting then calls IndicatorsCommit, clearing does not. A
// message request is only stored: DeferredMessageShow puts it up later and empties the slot, so a
// newer request replaces one still waiting. The range tests keep no state.
Indicators g_ind;
Deferred g_deferred;

namespace {

// The command engine's modes as mode codes: each is its own.
constexpr uint8_t kModeTable[kModeCodes] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr uint16_t kCalcPair = kIndCalcPending | kIndCalcRunning;
// A request of 1 means the stored text; other nonzero requests are passed on as message numbers.
constexpr uint16_t kDeferredNone = 0, kDeferredText = 1, kDeferredTextShown = 2;
constexpr uint16_t kMessageExtra = 8453;
constexpr uint16_t kRowEmpty = 0xFFFF;

uint16_t g_toneSwitch = 1;

// Only raises the mark: bringing word back to equal shown does not take an earlier one back.
void MarkChanged() {
  if (g_ind.word != g_ind.shown || g_ind.forced != 0) g_ind.changed = 1;
}

}  // namespace

// ---------------------------------------------------------------- mode codes

int16_t ModeCodeGet() {
  // The order decides: an active edit line hides the map view, and both hide the engine's mode.
  if (EditLineWord() != 0) return kModeCodeEntry;
  if (MapViewActive()) return kModeCodeMapView;
  const uint16_t mode = ModeIndicatorGet();
  return mode < kModeCodes ? kModeTable[mode] : kModeCodeNone;
}

// Answers the code in force before the change. A code not in the table changes nothing and still
// gets that answer.
int16_t ModeIndicatorByCode(int16_t code) {
  const int16_t previous = ModeCodeGet();
  for (int i = 0; i < kModeCodes; ++i) {
    if (kModeTable[i] == code) {
      ModeIndicatorSet(static_cast<uint16_t>(i));
      ModeIndicatorShow();
      break;
    }
  }
  return previous;
}

// ---------------------------------------------------------------- indicators

void IndicatorFlagsSet(uint16_t bits) {
  // These tests need word as it was before the call, so the new bits are merged in only further
  // down.
  if ((bits & kCalcPair) == kCalcPair) {
    g_ind.text = (g_ind.word & kIndCalcPending) ? kIndTextBoth : kIndTextPending;
    // From word 0, setting both bits drops pending from shown while word gains it; the difference
    // makes MarkChanged raise changed.
    g_ind.shown = static_cast<uint16_t>((g_ind.shown & ~kIndCalcPending) | (g_ind.word & kIndCalcPending));
  } else if (bits & kIndCalcPending) {
    if ((g_ind.word & kCalcPair) == kCalcPair) {
      g_ind.text = kIndTextBoth;
      g_ind.shown |= kIndCalcPending;
    } else {
      g_ind.text = kIndTextRunning;
    }
  }
  // Manual and automatic exclude each other. Pass only one of them: the merge below puts back
  // whatever bits holds.
  if (bits & kIndCalcManual) {
    g_ind.word = static_cast<uint16_t>(g_ind.word & ~kIndCalcAuto);
    g_ind.text = kIndTextCalc;
  }
  if (bits & kIndCalcAuto) g_ind.word = static_cast<uint16_t>(g_ind.word & ~kIndCalcManual);
  g_ind.word |= bits;
  MarkChanged();
  IndicatorsCommit();
}

void IndicatorFlagsClear(uint16_t bits) {
  const bool now = (bits & kIndTellNow) != 0;
  bits = static_cast<uint16_t>(bits & ~kIndTellNow);
  // Kept before the mask is widened or narrowed, so that IndicatorsTellCleared gets the bits the
  // caller named.
  const uint16_t asked = bits;
  if (bits & (kIndCalcManual | kIndCalcAuto)) {
    // Clearing either one clears both.
    bits |= kIndCalcManual | kIndCalcAuto;
    if (g_ind.shown & kIndCalcManual) {
      g_ind.text = kIndTextCalc;
      if (now) g_ind.shown = static_cast<uint16_t>(g_ind.shown & ~kIndCalcManual);
    }
  }
  if ((bits & kIndCalcPending) && (g_ind.word & kCalcPair) == kCalcPair) {
    // The pending mark stays while the calculation runs: only the text says so.
    bits = static_cast<uint16_t>(bits & ~kIndCalcPending);
    // With word left as it was, it may still equal shown; the nonzero forced is what makes
    // MarkChanged raise changed.
    g_ind.forced = static_cast<uint16_t>((g_ind.forced & ~kIndCalcPending) | kCalcPair);
    g_ind.text = kIndTextPending;
  }
  g_ind.word = static_cast<uint16_t>(g_ind.word & ~bits);
  MarkChanged();
  if (now) {
    IndicatorsTellCleared(asked);
  }
}

void IndicatorFlagsChange(int set, uint16_t bits) {
  if (set) {
    IndicatorFlagsSet(bits);
  } else {
    IndicatorFlagsClear(bits);
  }
}

uint16_t IndicatorWordGet() { return g_ind.word; }
uint16_t IndicatorTextSelection() { return g_ind.text; }
uint16_t IndicatorChangedGet() { return g_ind.changed; }
uint16_t IndicatorShownGet() { return g_ind.shown; }
uint16_t IndicatorForcedGet() { return g_ind.forced; }

// ---------------------------------------------------------------- tones

void ToneSound(int) {
  if (g_toneSwitch != 0) MessageBeep(0);
}
void ErrorBeep() { ToneSound(kToneError); }
void ToneSwitchOff() { g_toneSwitch = 0; }
void ToneSwitchSet(uint16_t on) { g_toneSwitch = on; }
uint16_t ToneSwitchGet() { return g_toneSwitch; }

// ---------------------------------------------------------------- the deferred message

int RedisplayRequestSet(uint16_t request) {
  if (g_deferred.request == kDeferredTextShown) g_deferred.request = kDeferredNone;
  g_deferred.request = request;
  // A nonzero request leaves shown alone, so repeating the number shown last stays silent. Request
  // 0 forgets it, and the same number can be shown again.
  if (request != 0) return request;
  g_deferred.shown = kDeferredNone;
  g_deferred.text = nullptr;
  g_ind.refresh = 1;
  MarkChanged();
  return 0;
}

// Only the pointer is kept: the text must stay valid until DeferredMessageShow has run. It is used
// with request 1 and dropped by request 0.
int RedisplayRequestText(const char* text, uint16_t request) {
  g_deferred.text = text;
  return RedisplayRequestSet(request);
}

uint16_t RedisplayRequestGet() { return g_deferred.request; }
void DeferredExtraTextFlag(int on) { g_deferred.extra = on != 0; }

void DeferredMessageShow() {
  // shown is set only after the error call returns, so a nested call would put the same message up
  // again.
  if (g_deferred.inside) return;
  g_deferred.inside = true;
  const uint16_t r = g_deferred.request;
  if (r != kDeferredNone && r != g_deferred.shown) {
    if (r == kDeferredText) {
      const char* t = g_deferred.text != nullptr ? g_deferred.text : "";
      ShowErrorWithHelp(0, t, static_cast<uint16_t>(std::strlen(t)), ErrorHelpTopic());
      // Stored as 2, not 1, so the next text request still differs from shown and is displayed.
      g_deferred.shown = kDeferredTextShown;
    } else {
      if (g_deferred.extra) {
        char extra[256];
        if (MessageText(kMessageExtra, extra, sizeof extra) > 0) ErrorExtraTextSet(extra);
      }
      ShowErrorWithHelp(r, nullptr, 0, ErrorHelpTopic());
      g_deferred.shown = r;
    }
  }
  // Emptied even when nothing was shown, so a repeated number does not stay waiting; the extra
  // text likewise serves one pass.
  g_deferred.request = kDeferredNone;
  g_deferred.extra = false;
  g_deferred.inside = false;
}

// ---------------------------------------------------------------- range bounds

int RangeBoundsIsEmpty(const RangeBounds* b) {
  return b == nullptr || b->startRow == kRowEmpty || b->endRow == kRowEmpty;
}

int RangeBoundsInFile(const RangeBounds* b) {
  if (RangeBoundsIsEmpty(b)) return 0;
  const int16_t file = CurrentFile();
  if (file < 0) return 0;
  // Only the end sheet is compared; the start sheet is not looked at.
  return b->endSheet <= FileLastSheet(file) ? 1 : 0;
}

int RangeBoundsIntersect(const RangeBounds* a, const RangeBounds* b) {
  // Without this, rows 0 to 0xFFFF, which count as empty, would overlap every row.
  if (RangeBoundsIsEmpty(a) || RangeBoundsIsEmpty(b)) return 0;
  // Both ends belong to the range, so rows 3 to 5 and 5 to 9 meet in row 5, provided columns and
  // sheets overlap too.
  return a->startRow <= b->endRow && b->startRow <= a->endRow && a->startColumn <= b->endColumn &&
         b->startColumn <= a->endColumn && a->startSheet <= b->endSheet && b->startSheet <= a->endSheet;
}

// Needs a real record: unlike the tests above, it checks neither for null nor for empty rows.
void RangeBoundsToDesc(RangeDesc* out, const RangeBounds* b) {
  std::memset(out, 0, sizeof *out);
  out->type = 15;
  out->start = MakeCellAddr(b->startColumn, b->startSheet, b->startRow);
  out->end = MakeCellAddr(b->endColumn, b->endSheet, b->endRow);
}

// The low bound is tested first and wins if the bounds are crossed.
int16_t ClampShort(int16_t value, int16_t low, int16_t high) {
  return value < low ? low : value > high ? high : value;
}

int DisplayServiceNothing() { return 0; }

// ------------------------------------------------------------- refresh

void DisplayRefreshRequest() {
  // The next pass of the redisplay task paints every pane whole.
  DisplayStateBytes()[1] = static_cast<uint8_t>(DisplayStateBytes()[1] | kState1Redraw);
  // Asked for after the bit is set, so the task finds it whenever it runs.
  RequestTask(0);
}
