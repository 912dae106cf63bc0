// The window commands of the sheet windows; without them a property that
// asks for a split is refused as unavailable rather than reported done.
// Asking for one pane is what a window without splits already shows.
#include "standin.h"
#include "view.h"

namespace {
constexpr int kMsgUnavailable = 9222;
}

VLX_STANDIN(view) int WindowSplitHorizontal() { return kMsgUnavailable; }
VLX_STANDIN(view) int WindowSplitVertical() { return kMsgUnavailable; }
VLX_STANDIN(view) int WindowPerspective() { return kMsgUnavailable; }
VLX_STANDIN(view) int WindowSplitClear() { return 0; }
