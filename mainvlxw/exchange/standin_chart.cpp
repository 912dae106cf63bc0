// The drawing layer's answers while it is not built: no sheet has a
// drawing layer, no file has a named chart, a
// pasted chart's records and picture go nowhere and no object takes a
// link's or server's attributes.
#include "chartpaste.h"
#include "drawobj.h"
#include "standin.h"

VLX_STANDIN(chart) uint32_t DrawLayerEditState(int) { return 0; }
VLX_STANDIN(chart) int ChartFindByName(const char*, int16_t, RangeDesc*, uint8_t*) { return 0; }
VLX_STANDIN(chart) uint16_t ChartServeFlags(const char*, int16_t) { return kChartNotServed; }
VLX_STANDIN(chart) int ChartPasteBegin(int16_t) { return 0; }
VLX_STANDIN(chart) int ChartPasteRecordStore(uint16_t, const uint8_t*, uint16_t) { return 0; }
VLX_STANDIN(chart) int ChartPicturePlace(const RangeDesc*) { return 0; }
VLX_STANDIN(chart) void ChartPasteEnd() {}
VLX_STANDIN(chart) int FileObjectAttrSet(int16_t, const char*, uint16_t, uint16_t) { return 1; }
