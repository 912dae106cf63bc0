// Test doubles of the services above the drawing layer that its own tests
// link without: the macro recorder records nothing, the frame's caption
// shows no prompt, and the named charts make no chart for the chart tool.
// The program links the owners.
#include <cstdint>

#include "chartui.h"
#include "command.h"
#include "menus.h"
#include "standin.h"

VLX_TEST_DOUBLE void RecordMacro(const char*, int, ...) {}
VLX_TEST_DOUBLE void CaptionTextSet(uint16_t, const char*, int) {}
VLX_TEST_DOUBLE int ChartToolPlace() { return 9218; }
// No modal section is kept without the dialog manager.
#include "dlgmgr.h"
VLX_TEST_DOUBLE void ModalSectionBegin() {}
VLX_TEST_DOUBLE void ModalSectionEnd() {}
// Without the tools manager no embedded object takes a rectangle, paints,
// opens or has a size.
#include "toolsbind.h"
VLX_TEST_DOUBLE int ToolsObjectSetRect(const ToolsRectRecord*) { return 0; }
VLX_TEST_DOUBLE int ToolsObjectPaint(const ToolsPaintRecord*) { return 0; }
VLX_TEST_DOUBLE int ToolsObjectOpen(uint16_t, uint32_t) { return 0; }
VLX_TEST_DOUBLE int ToolsObjectDestroy(uint32_t) { return 0; }
VLX_TEST_DOUBLE int ToolsObjectGetSize(uint32_t, ToolsSizeRecord* size) {
  if (size != nullptr) size->width = size->height = 0;
  return 0;
}
VLX_TEST_DOUBLE ToolsHostView ToolsHostState() { return ToolsHostView{}; }
// Without the frame the status bar and the control panel show nothing.
#include "panel.h"
#include "statusbar.h"
VLX_TEST_DOUBLE int StatusBarUpdate(int) { return 0; }
VLX_TEST_DOUBLE void PanelTextSet(const char*) {}
VLX_TEST_DOUBLE void PanelContentsSet(const char*) {}
