// Least forms of the worksheet-window services of this subsystem that are
// not built yet: each answers as its absence would.
#include <win/user.h>

#include "standin.h"
#include "dispwork.h"
#include "view.h"
#include "panellines.h"
#include "pointermove.h"

VLX_STANDIN(view) void ModeCursorShow() {}
VLX_STANDIN(view) HCURSOR* ModeCursorTable() { return nullptr; }
VLX_STANDIN(view) int PaletteCustomTest() { return 0; }
VLX_STANDIN(view) void ViewScrollSettle() {}
VLX_STANDIN(view) void PainterDefaultsInstall() {}
VLX_STANDIN(view) int32_t WindowFileViewService(uint16_t, uint16_t, void*) { return 0; }
VLX_STANDIN(view) void SheetMouseShiftEnd() {}
VLX_STANDIN(view) void ZeroDisplayTextFetch(int) {}
VLX_STANDIN(view) int DisplaySuspended() { return 0; }
VLX_STANDIN(view) HFONT CellAreaFont() { return 0; }

// No pointer boxes are drawn yet, so none is erased or shown again.
VLX_STANDIN(view) void PointerBoxesErase() {}
VLX_STANDIN(view) void PointerDisplayRestore() {}
VLX_STANDIN(view) void PaneRepaintNow() {}

#include "cellpaint.h"
// The multi-range selection keeps no marks apart from its ranges, which
// their own routines clear: there are none to clear here.
VLX_STANDIN(view) void SelectionMarksClear() {}
// Not built yet: no pending painter, no redisplay.
VLX_STANDIN(view) void DisplayPendingPaint() {}
