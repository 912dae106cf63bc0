// The drawing layer's answers while it is not built: no sheet has a
// drawing layer, nothing is selected on one.
#include "drawobj.h"
#include "standin.h"

VLX_STANDIN(chart) const char* DrawSelectedName() { return nullptr; }
VLX_STANDIN(chart) uint32_t DrawLayerEditState(int) { return 0; }
VLX_STANDIN(chart) int DrawSelectionCount() { return 0; }
