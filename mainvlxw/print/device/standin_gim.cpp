// The status bar keeps no cached data yet: nothing to build again or clear.
#include "standin.h"
#include "statusbar.h"

VLX_STANDIN(gim) void StatusBarCacheRenew() {}
VLX_STANDIN(gim) void StatusBarIntlReset() {}
