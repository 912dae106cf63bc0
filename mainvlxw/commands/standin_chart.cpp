// Least forms of the drawing layer: no selection command, no pictures.
#include "chartui.h"
#include "formatcmds.h"
#include "rangeframe.h"
#include "stylecmds.h"
#include "standin.h"

VLX_STANDIN(chart) void DrawLayerOption(uint16_t) {}
VLX_STANDIN(chart) int DrawPictureImport(const char*, const void*, uint16_t, uint16_t) { return 9236; }
// Without chart axes no axis takes a format.
VLX_STANDIN(chart) int ChartAxisFormatApply(int, uint8_t) { return 0; }
// Without the drawing layer's attribute change its selection keeps its
// attributes.
VLX_STANDIN(chart) int DrawSelectionPairApply(uint16_t, const uint8_t*, const uint8_t*, unsigned) { return 0; }
