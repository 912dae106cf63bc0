// Test double of the display layer's changed-view mark: this library's own
// tests link without the display layer, which has no view to lay out here.
#include "standin.h"
#include "view.h"

VLX_TEST_DOUBLE void ViewChangedMark() {}
