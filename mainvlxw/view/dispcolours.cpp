// The display colours: one record, so that the painter, the frame and the
// grid agree on what the sheet background and text are.
#include "displayer.h"

namespace {
constexpr DisplayColours kBuiltIn{15, 255, 95, 255, 255, 255, 255, 168, 15};
DisplayColours g_colours = kBuiltIn;
}  // namespace

DisplayColours& DisplayColoursGet() { return g_colours; }
void DisplayColoursReset() { g_colours = kBuiltIn; }
