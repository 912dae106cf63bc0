// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "standin.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"

VLX_TEST_DOUBLE void ClassicWindowShow(int) {}
VLX_TEST_DOUBLE void ViewUpdateLevelReset() {}

VLX_TEST_DOUBLE void IndicatorFlagsChange(int, uint16_t) {}

VLX_TEST_DOUBLE uint16_t ModeIndicatorGet() { return 0; }

// Without the view no key moves a cell pointer.
VLX_TEST_DOUBLE int PointerKeyMove(uint16_t, int) { return -1; }

VLX_TEST_DOUBLE int ViewKeyFilter(uint32_t*, int) { return 0; }
VLX_TEST_DOUBLE uint32_t ViewKeyAdjust(uint32_t key) { return key; }
VLX_TEST_DOUBLE void LockIndicatorsUpdate(uint16_t) {}
// Without the list display nothing is shown and it has no rows to move by.
VLX_TEST_DOUBLE void ListShow(uint16_t, const ChainList*, uint16_t) {}
VLX_TEST_DOUBLE int ListKeyMove(uint16_t) { return -1; }

// Without the panel no menu is shown, and no letter names an item.
VLX_TEST_DOUBLE void MenuShow(uint16_t, const char* const*, uint16_t, uint16_t, const char* const*) {}
VLX_TEST_DOUBLE int MenuItemByLetter(uint16_t, uint16_t, char) { return -1; }

// Without the panel no prompt line is kept, and no wrapped line moved to.
VLX_TEST_DOUBLE void PanelLinePush(uint8_t, uint16_t, const char*, uint16_t, uint16_t, uint16_t, int, uint8_t) {}
VLX_TEST_DOUBLE void PanelLinePop() {}
VLX_TEST_DOUBLE void PanelLineRecordSet(const char*, uint16_t, int16_t) {}
VLX_TEST_DOUBLE int EditLineMove(int) { return -1; }

// Without the view no snapshot is kept and no POINT mode shows on a sheet.
VLX_TEST_DOUBLE void ViewPositionSnapshot() {}
VLX_TEST_DOUBLE void PointModeBegin() {}
