// The routines that the program's command tree names: the ready key map's
// and the small commands of the engine itself.
#include "command.h"
#include "engine_internal.h"
#include "events.h"
#include "keyboard.h"
#include "openfile.h"
#include "recalc.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {
constexpr uint16_t kEventReadyKey = 345;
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
int ReadyPointerMove(const CmdCall&) { return PointerMoveKey(); }

// The ready key map's movement keys go to the view's mover; a move refused
// at an edge answers -1, so the key is refused with the tone.
int PointerMoveKey() { return PointerKeyMove(static_cast<uint16_t>(EngineLastKey()), 1); }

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
int QueryRepeatCommand(const CmdCall&) { return QueryRepeat(); }
int ChartShowCommand(const CmdCall&) { return ChartKey(); }

// Before work is thrown away: the confirmation path when something would be
// lost. A dialog pointing at cells has the user's attention, so it is not
// asked then.
int DiscardWorkConfirm(const CmdCall&) {
  if (PointingDialogGet() != nullptr) return 0;
  return FileForEach(GoOnWhileSaved) == 0 ? kResultConfirm : 0;
}
