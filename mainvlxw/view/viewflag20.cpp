// The view-state flag with which hidden sheets are shown and laid out.
#include "intl.h"
#include "view.h"

int ViewFlag20Get() { return (g_viewFlags & kViewFlagHiddenShown) ? 1 : 0; }
