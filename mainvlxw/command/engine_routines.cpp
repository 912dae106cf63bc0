// The routines that the program's command tree names: the ready key map's
// and the small commands of the engine itself.
#include <win/user.h>

#include "command.h"
#include "editfield.h"
#include "engine_internal.h"
#include "events.h"
#include "keyboard.h"
#include "openfile.h"
#include "query.h"
#include "recalc.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {
constexpr uint16_t kEventReadyKey = 345, kEventPointingEnd = 576;
constexpr uint16_t kSheetNextKey = 6265, kSheetPreviousKey = 6266, kShiftEnter = 6296, kCtrlShiftEnter = 6295;
bool Printable(uint32_t k) { return (k >= 32 && k < key::kFirstSpecial && k != 127) || k == key::kPrintable; }
// The walk over the open files stops at the first one with unsaved changes.
int GoOnWhileSaved(int16_t id) { return FileIsChanged(id) ? 0 : 1; }
constexpr int kResultConfirm = 2;
}  // namespace

int EngineNoop(const CmdCall&) { return 0; }
int ReadyKeysEnd(const CmdCall&) {
  ViewPointingEnd();
  return 0;
}
// A key entry's routine result goes nowhere, so the refusal and the
// message of a move are given here.
int ReadyPointerMove(const CmdCall&) {
  const int r = PointerMoveKey();
  if (r < 0) MessageBeep(0);
  else if (r > 0) EngineErrorFor(static_cast<uint16_t>(r), CmdNamed(kNodeReadyRoot));
  return 0;
}

// The movement keys of the ready key map and of pointing go to the view's
// movers with the repeat count, which is 1 again after every key; a move
// refused at an edge answers -1, so the key is refused with the tone.
int PointerMoveKey() {
  uint16_t k = static_cast<uint16_t>(EngineLastKey());
  const int n = PointRepeat();
  PointRepeatSet(1);
  switch (k) {
    case 6269: case key::kShiftTab: case key::kCtrlLeft: case key::kCtrlShiftLeft: k = key::kPageLeft; break;
    case 6270: case key::kCtrlRight: case key::kCtrlShiftRight: k = key::kPageRight; break;
    case kSheetNextKey: k = key::kCtrlPgUp; break;
    case kSheetPreviousKey: k = key::kCtrlPgDn; break;
    default: break;
  }
  const bool enter = k == key::kEnter || k == key::kCtrlEnter || k == kShiftEnter || k == kCtrlShiftEnter;
  if (PointingDialogGet() == nullptr && k != key::kEnd && !enter) {
    // Any other key ends the view's pointing display first.
    if (EventPreHooked(kEventPointingEnd)) RaiseEvent(kEventPointingEnd);
    ViewPointingEnd();
  }
  switch (k) {
    case ',': case ';': return 0;
    case '.': case key::kAnchor: return PointedRangeAnchor();
    case ':': return PointedRangeSecondAnchor();
    case key::kBackspace: return PointedRangeCollapse();
    case key::kF4: return PointerExtend();
    default: return PointerKeyMove(k, n);
  }
}

// The interface's keys: the key goes back as the pending key, and the
// interface takes over at ready.
int ReadyHandToInterface(const CmdCall&) {
  const uint32_t k = EngineLastKey();
  EngineResetToReady();
  KeyPushBack(k);
  return 0;
}
int ReadySlashShow(const CmdCall&) {
  ClassicWindowShow(1);
  return 0;
}
int ReadyClassicShow(const CmdCall&) {
  ClassicWindowShow(1);
  return 0;
}
int ReadyViewAltKey(const CmdCall&) { return ViewAltKey(); }

// The ready-key node: an add-in hook or the view may take the key; a
// printable key starts cell entry with it.
int ReadyKeyRoutine(const CmdCall& call) {
  uint32_t k = EngineLastKey();
  EngineNodeSet(CmdNamed(kNodeReadyRoot));
  if (RaiseEvent(kEventReadyKey, &k) == 1 || ViewKeyHook(k)) return 0;
  EngineNodeSet(call.node);
  if (!Printable(k)) return -1;
  ClassicWindowShow(1);
  KeyPushBack(k);
  return 0;
}

int RecalcNowCommand(const CmdCall&) { return RecalcNow(1); }
int AddinKey1Command(const CmdCall&) { return AddinKeyRoutine1(); }
int AddinKey2Command(const CmdCall&) { return AddinKeyRoutine2(); }
int AddinKey3Command(const CmdCall&) { return AddinKeyRoutine3(); }
int WhatIfRepeatCommand(const CmdCall&) { return WhatIfRun(0); }
int QueryRepeatCommand(const CmdCall&) { return QueryRepeatLast(); }
int ChartShowCommand(const CmdCall&) { return ChartKey(); }

// Before work is thrown away: the confirmation path when something would be
// lost. A dialog pointing at cells has the user's attention, so it is not
// asked then.
int DiscardWorkConfirm(const CmdCall&) {
  if (PointingDialogGet() != nullptr) return 0;
  return FileForEach(GoOnWhileSaved) == 0 ? kResultConfirm : 0;
}
