// The modal message filter: which windows may take mouse input while a
// modal mode is on. Every window procedure passes its WM_NCHITTEST answer
// through MessageFilterCheck.
#include <win/user.h>

#include "commands.h"
#include "dlgmgr.h"
#include "gim_internal.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

// Reduces a hit-test code either to itself or to kHitRefused, according to one current mode and
// the one window that mode admits. MessageFilterModeSet changes the two together, and
// MessageFilterCheck reads them on each call, asking the current dialog element for exceptions in
// the definition modes. The remembered window is separate state that the check does not consult.
uint16_t g_filterEnabled = 1;

namespace {
uint16_t g_mode = kFilterOff;
HWND g_admitted = 0;
HWND g_remembered = 0;
constexpr uint16_t kMayScroll = 2094;
constexpr int kHitMinBox = 8, kHitMaxBox = 9, kHitClient = 1, kHitCaption = 2;

DlgControl* CurrentDefinition() {
  ZCO_TOOLINST* a = FrameRec()->active;
  return a != nullptr && a->inEffect != nullptr ? a->inEffect->currentElement : nullptr;
}
}  // namespace

uint16_t MessageFilterModeSet(uint16_t mode, HWND window) {
  const uint16_t previous = g_mode;
  if (mode == kFilterMdiChild) {
    g_admitted = FrameRec()->mdiClient != 0
                     ? static_cast<HWND>(SendMessage(FrameRec()->mdiClient, WM_MDIGETACTIVE, 0, 0))
                     : 0;
  } else if (mode == 1 || mode == 2 || mode == 4 || mode == 8 || mode == 16) {
    g_admitted = window;
  } else if (mode == kFilterOff) {
    g_admitted = 0;
  }
  if (mode == kFilterOff) {
    g_mode = kFilterOff;
  } else if (g_admitted != 0 && IsWindow(g_admitted)) {
    // A mode other than kFilterOff takes effect only with an existing window.
    g_mode = mode;
  } else {
    g_admitted = 0;
  }
  return previous;
}

uint16_t MessageFilterMode() { return g_mode; }

uint16_t MessageFilterModeGet(HWND* window) {
  if (window != nullptr) *window = g_admitted;
  return g_mode;
}

int MessageFilterCheck(int code, HWND window, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  if (g_filterEnabled == 0 || g_mode == kFilterAll) return code;
  if (MacroDrivenDialogWord() != 0 || (g_mode == kFilterOff && (DialogOpenFlag() != 0 || g_commandInProgress != 0)))
    return kHitRefused;
  // While this test answers nonzero, codes 8 and 9 alone pass, whichever window asks.
  if (ReadyOrRunningTest() != 0) return code == kHitMinBox || code == kHitMaxBox ? code : kHitRefused;
  if (g_mode == kFilterOff) return code;
  bool admitted = window == g_admitted;
  DlgControl* def = CurrentDefinition();
  const HWND owner = ContextWindow(FrameRec()->active != nullptr ? FrameRec()->active->inEffect : nullptr);
  if (!admitted && (g_mode & kFilterDefinition) && def != nullptr &&
      DlgSend(def, owner, kDlgDefAdmits, 0, window, lParam) != 0)
    admitted = true;
  // Climbs the parent chain so that a control nested at any depth in the admitted window counts as
  // admitted. Starting from 0 skips the climb when the question is already settled.
  for (HWND p = admitted ? 0 : GetParent(window); p != 0 && !admitted; p = GetParent(p))
    if (p == g_admitted) admitted = true;
  if (admitted) return code;
  if (g_mode == kFilterDialog || g_mode == kFilterMdiChild) return kHitRefused;
  // A window outside the admitted one must answer this message with nonzero, and even then keeps
  // only its client and caption hits: code 1 passes, code 8 is refused.
  if (SendMessage(window, kMayScroll, window, lParam) == 0) return kHitRefused;
  if ((g_mode & kFilterDefinition) && def != nullptr && DlgSend(def, owner, kDlgDefRefuses, 0, window, lParam) != 0)
    return kHitRefused;
  return code == kHitClient || code == kHitCaption ? code : kHitRefused;
}

void ActiveWindowRemember() {
  ZCO_TOOLINST* i = ContextCurrent();
  g_remembered = i != nullptr ? i->window : 0;
}
void ActiveWindowForget() { g_remembered = 0; }
HWND ActiveWindowRemembered() { return g_remembered; }

void MessageFilterReset() {
  g_mode = kFilterOff;
  g_admitted = 0;
  g_remembered = 0;
  g_filterEnabled = 1;
}
