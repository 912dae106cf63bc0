// The status bar and the icon palettes, as the indicator layer and the mode
// indicator tell them what changed.
#pragma once

#include <cstdint>

// StatusIndicatorChange: an indicator item goes on or off (codes 604-618).
void StatusIndicatorChange(uint16_t code, int on, int force, uint16_t bits);
// StatusModeItemShow: with a non-zero flag the mode item's text is set at once.
void StatusModeItemShow(int flag);
// StatusBarUpdate: the selection-dependent items brought up to date.
void StatusBarUpdate(int force);
// IconPaletteBusy: the program's busy state told to the icon palettes.
void IconPaletteBusy(int state);
// StatusBarCacheRenew: the status bar's cached data, when it has any, built
// again (a new default printer changes what it shows).
void StatusBarCacheRenew();
// StatusBarIntlReset: the status bar's international state cleared after a
// change of WIN.INI's "intl" section.
void StatusBarIntlReset();
// StatusBarStateGet: 1 while the status bar is shown.
int StatusBarStateGet();
// StatusBarShow: the bar shown (non-zero) or hidden; with `remember` the
// change can be undone and the state is kept in the settings.
void StatusBarShow(int show, int remember);
