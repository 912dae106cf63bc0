// The map view: every column laid out two text cells wide and shown by its
// content symbol, hidden sheets shown (host service 119 asks it).
#include "dispwork.h"
#include "view.h"

int MapViewActive() { return (g_currentView.flags[1] & kView2MapView) ? 1 : 0; }

int ViewFlag20Get() { return MapViewActive(); }
