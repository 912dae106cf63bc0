// Stand-ins for the display layer's services until it has them: no sheet
// can be selected, there is no display to
// refresh (the working sheet's stand-in is the display layer's own), and
// nothing of a rollback is the display's to put back.
#include "dispsvc.h"
#include "drawobj.h"
#include "standin.h"
#include "viewstate.h"

#include <cstring>

VLX_STANDIN(view) int DisplayJournalReplay(uint8_t, const uint8_t*, uint16_t) { return 0; }
VLX_STANDIN(view) void DisplayDefaultsGet(uint8_t out[32]) { std::memset(out, 0, 32); }
VLX_STANDIN(view) void PageSettingsReset(int) {}
VLX_STANDIN(view) void PaneMessageShow(uint16_t) {}
VLX_STANDIN(view) int DrawObjectInView(const DrawObject*) { return 0; }
