// The status indicators' way to the status bar: what changed since they
// were last told is told at the next commit (the status hook), bit by bit
// as indicator codes; the clock item and the panel's own indicator group;
// and the control panel's cell line.
#include <cstring>

#include "attrstore.h"
#include "celladdr.h"
#include "cellentry.h"
#include "dispwork.h"
#include "events.h"
#include "indicators_internal.h"
#include "openfile.h"
#include "panel.h"
#include "panellines.h"
#include "redisplay.h"
#include "statusbar.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kCodeCalc = 604, kCodeCircular = 605, kCodePending = 610, kCodeMacro = 618, kCodeStep = 613,
                   kCodeRunning = 617;
constexpr uint16_t kCalcPair = kIndCalcPending | kIndCalcRunning;
constexpr uint16_t kEventCellLine = 360;

struct StatusState {
  uint8_t panelBits = 0, panelShown = 0, panelForced = 0;
  bool zoomShown = false;   // code 611 as last told
  int16_t clockKind = 0;
  bool clockChanged = false;
  bool tonePending = false;
} g_s;

struct IndicatorCode {
  uint16_t bit, code;
  int force;
  uint16_t bits;
};
constexpr IndicatorCode kCodes[] = {
    {kIndCalcManual, kCodeCalc, 1, 0}, {kIndCalcAuto, kCodeCalc, 0, 0},   {kIndCircular, kCodeCircular, 0, 0},
    {kIndCalcPending, kCodePending, 1, 4}, {kIndMacro, kCodeMacro, 0, 0x10}, {kIndStep, kCodeStep, 0, 0x20},
    {kIndCalcRunning, kCodeRunning, 0, 8},
};

const IndicatorCode* CodeOf(uint16_t bit) {
  for (const IndicatorCode& c : kCodes)
    if (c.bit == bit) return &c;
  return nullptr;
}

}  // namespace

void IndicatorsTell(uint16_t now, uint16_t old, uint16_t forced, int group, int count) {
  const bool announce = (DisplayStateBytes()[0] & kState0Announce) != 0;
  bool manualWentOn = false;
  for (int i = 0; i < count; ++i) {
    const uint16_t bit = static_cast<uint16_t>(1u << i);
    const bool inNew = (now & bit) != 0, inOld = (old & bit) != 0;
    int on;
    if (inOld && !inNew)
      on = 0;
    else if (inNew && !inOld)
      on = 1;
    else if (!inNew && !inOld && announce)
      on = 0;
    else if (inNew && inOld && (forced & bit))
      on = 1;
    else
      continue;
    if (group != 0) continue;   // the panel's own group has no status codes
    const IndicatorCode* c = CodeOf(bit);
    if (!c) continue;
    if (bit == kIndCalcAuto && manualWentOn) continue;
    if (bit == kIndCalcPending && (now & kCalcPair) == kCalcPair) continue;
    if (bit == kIndCalcManual && on) manualWentOn = true;
    StatusIndicatorChange(c->code, on, c->force, c->bits);
  }
}

void IndicatorsCommit() {
  if (g_s.panelBits != g_s.panelShown) g_ind.changed = 1;
  if (!g_ind.changed) return;
  uint8_t* state = DisplayStateBytes();
  const bool zoom = (state[0] & kState0PaneZoom) != 0;
  if (zoom && !g_s.zoomShown) {
    StatusIndicatorChange(kStatusPaneZoom, 1, 0, 64);
    g_s.zoomShown = true;
  } else if (!zoom && g_s.zoomShown) {
    StatusIndicatorChange(kStatusPaneZoom, 0, 0, 64);
    g_s.zoomShown = false;
  }
  IndicatorsTell(g_s.panelBits, g_s.panelShown, g_s.panelForced, 1, 8);
  g_s.panelShown = g_s.panelBits;
  g_s.panelForced = 0;
  if (g_ind.word != g_ind.shown || g_ind.forced != 0) {
    IndicatorsTell(g_ind.word, g_ind.shown, g_ind.forced, 0, 10);
    g_ind.shown = g_ind.word;
    g_ind.forced = 0;
  }
  state[0] = static_cast<uint8_t>(state[0] & ~kState0Announce);
  g_ind.changed = 0;
}

void IndicatorsTellCleared(uint16_t bits) {
  if (bits & (kIndCalcManual | kIndCalcAuto)) StatusIndicatorChange(kCodeCalc, 0, 1, 0);
  if (bits & kIndCircular) StatusIndicatorChange(kCodeCircular, 0, 1, 0);
  if ((bits & kCalcPair) == kCalcPair)
    StatusIndicatorChange(kCodeRunning, 0, 1, 0);
  else if (bits & kIndCalcPending)
    StatusIndicatorChange(kCodePending, 0, 1, 0);
  if (bits & kIndMacro) StatusIndicatorChange(kCodeMacro, 0, 1, 0);
  if (bits & kIndStep) StatusIndicatorChange(kCodeStep, 0, 1, 0);
}

uint32_t IndicatorRefreshAll() {
  DisplayStateBytes()[0] |= kState0Announce;
  g_s.clockChanged = true;
  g_s.panelShown = 0;
  g_s.zoomShown = false;
  if ((g_ind.shown & kCalcPair) == kCalcPair && (g_ind.word & kIndCalcPending)) {
    g_ind.forced |= kIndCalcPending;
    g_ind.shown |= kIndCalcPending;
  }
  g_ind.changed = 1;
  if (g_deferred.request != 0) {
    if (g_deferred.shown == 2) {
      g_deferred.request = 1;
      g_deferred.shown = 0;
    }
  } else {
    g_s.clockChanged = true;
  }
  return 1;
}

void PanelIndicatorsSet(uint8_t bits, uint8_t forced) {
  g_s.panelBits = bits;
  g_s.panelForced = forced;
}

void FileIndicatorsUpdate(int file) {
  auto follow = [](uint16_t bit, bool on) {
    g_ind.word = static_cast<uint16_t>(on ? g_ind.word | bit : g_ind.word & ~bit);
  };
  follow(kIndStep, file >= 0 && FileGetGroupFlag(static_cast<int16_t>(file)) != 0);
  follow(kIndMacro, (g_currentView.flags[0] & kView1PaneZoom) != 0);
  if (g_s.clockKind == 1) g_s.clockChanged = true;
  if (g_ind.word != g_ind.shown || g_ind.forced != 0) g_ind.changed = 1;
}

void ClockDisplayKindSet(int16_t kind) {
  g_s.clockKind = kind;
  g_s.clockChanged = true;
}

int16_t ClockDisplayKindGet() { return g_s.clockKind; }

void ClockAreaChangedMark() { g_s.clockChanged = true; }

int16_t ClockTick() {
  const int16_t k = g_s.clockKind;
  int16_t answer = 0;
  if (k < 0) return 0;
  if (k == 0 || k == 1) {
    StatusIndicatorChange(kStatusClockTick, 1, 0, 0);
  } else if (k == 2) {
    if (g_s.clockChanged) StatusIndicatorChange(kStatusClockTick, 1, 0, 0);
  } else {
    answer = static_cast<int16_t>(k - 2);
  }
  g_s.clockChanged = false;
  return answer;
}

uint32_t StatusRefreshRun() {
  IndicatorRefreshAll();
  StatusHookRun();
  return 1;
}

void TonePendingSet() { g_s.tonePending = true; }
int TonePendingTake() {
  const bool t = g_s.tonePending;
  g_s.tonePending = false;
  return t ? 1 : 0;
}

// ------------------------------------------------------------ the cell line

namespace {
// A cell's contents text: at most 512 characters of three bytes each.
constexpr int kCellContentsMax = 512 * 3 + 1;
}  // namespace

namespace {
// What the cell line and the status bar show of a cell besides its
// contents: its attribute word (format, places, parentheses, protection,
// style) and the style record behind it (font, size, colours).
struct CellLook {
  uint32_t word = 0;
  StyleRecord style{};
  bool operator==(const CellLook& o) const { return word == o.word && std::memcmp(style.b, o.style.b, sizeof style.b) == 0; }
};

CellLook CellLookOf(CellAddr a) {
  CellLook l;
  l.word = CellAttrWordResolved(a);
  CellStyleRecordGet(static_cast<int>(CellAddrSheet(a)), CellAddrRow(a), CellAddrColumn(a), &l.style);
  return l;
}

// The address as the user reads it in the address box: "A:B1", no '$'.
void PanelAddressWrite(CellAddr a) {
  char text[32] = {};
  char* p = text;
  const char* end = text + sizeof text - 1;
  EmitSheetPrefix(&p, end, static_cast<uint16_t>(CellAddrSheet(a)), 1);
  EmitColumnLetters(&p, end, static_cast<uint16_t>(CellAddrColumn(a)));
  EmitUnsigned(&p, end, static_cast<uint16_t>(CellAddrRow(a) + 1));
  *p = 0;
  PanelTextSet(text);
}
}  // namespace

void PanelCellLineWrite(uint16_t) {
  const uint16_t style = g_viewFixed.panelStyle;
  if (style != 1 && style != 2) {
    if (style == 0) StatusBarUpdate(0);
    return;
  }
  const CellAddr a = CellPointerAddress();
  struct {
    CellAddr cell;
    uint16_t width;
  } args{a, 80};
  if (RaiseEvent(kEventCellLine, &args) != 0) return;
  // Written already for this cell: a move of the pointer writes it again,
  // and so does a command that changed the cell under it, which leaves the
  // pointer where it was: its contents (a paste, an undo) or its look (a
  // number format, a font, a named style), which the status bar shows.
  static CellAddr written = 0xFFFFFFFFu;
  static char writtenContents[kCellContentsMax] = {};
  static CellLook writtenLook{};
  char contents[kCellContentsMax] = {};
  CellContentsTextMax(contents, a, static_cast<int>(sizeof contents));
  const CellLook look = CellLookOf(a);
  if ((g_currentView.flags[0] & kView1PanelCellLine) && written == a && std::strcmp(contents, writtenContents) == 0 &&
      look == writtenLook)
    return;
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] | kView1PanelCellLine);
  written = a;
  std::memcpy(writtenContents, contents, sizeof contents);
  writtenLook = look;
  if (style == 2) {
    ClassicCellLineWrite(a);
    // The address box stays in sight beside the classic window: it follows
    // a pointer that moves meanwhile (an input-range run, pointing).
    if (ScrollEndedFlag()) PanelAddressWrite(a);
    return;
  }
  if (!ScrollEndedFlag()) return;
  PanelAddressWrite(a);
  // The docked panel's contents line shows what the cell holds.
  if (ControlPanelIsShown()) PanelContentsSet(contents);
  if (ModeIndicatorGet() != kModePoint) StatusBarUpdate(0);
}
