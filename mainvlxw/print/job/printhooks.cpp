// The print layer's routines around a sheet block's drawn objects: the
// drawing state is kept, the objects are clipped to the block they belong
// to (so that an object reaching past the block does not draw over the
// next one on the page) and the state is put back.
#include <algorithm>

#include "devops.h"
#include "printjob.h"

namespace {

int16_t Units(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); }

void Begin() { Ops().graphicsSave(); }

// The objects are drawn from the block's first cell: the clip is the
// block's size from there.
void Origin(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { Ops().rectMap(0, 0, Units(x1 - x0), Units(y1 - y0), 0); }

void End() {
  Ops().clipRestore();
  Ops().graphicsRestore();
}

PrintOutputHooks g_hooks{Begin, Origin, End};

}  // namespace

PrintOutputHooks& PrintOutputHooksGet() { return g_hooks; }
