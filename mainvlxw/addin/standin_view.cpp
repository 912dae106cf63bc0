// The perspective window command of the sheet windows; without it a
// property that asks for perspective is refused as unavailable rather than
// reported done.
#include "standin.h"
#include "view.h"

namespace {
constexpr int kMsgUnavailable = 9222;
}

VLX_STANDIN(view) int WindowPerspective() { return kMsgUnavailable; }
