// The dialog manager's error dialog, laid out as the error service lays out
// its own: the text around which it is sized, the help button (102) in a
// normal-weight font that goes when the dialog closes.
#include "error.h"
#include "error_layout.h"

namespace {
constexpr int kHelpId = 102;
}

void ErrorDialogLayout(HWND dialog, const char* text) {
  if (dialog == 0) return;
  ErrorLayoutHelpFont(dialog, kHelpId);
  ErrorLayoutArrange(dialog, text, kHelpId);
}

void ErrorDialogFontRelease(HWND dialog) { ErrorLayoutFontDrop(dialog, kHelpId); }
