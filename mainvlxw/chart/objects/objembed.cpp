// What the drawing layer tells the tools manager of an embedded object's
// place: whenever the cells under it move, the object's rectangle on the
// device is sent again so that the manager paints and opens it there.
#include <algorithm>
#include <cstring>

#include "addinhost.h"
#include "devops.h"
#include "drawobj.h"
#include "objplace.h"
#include "toolsbind.h"

uint32_t EmbedObjectHandle(const DrawObject* o) {
  if (o == nullptr || o->kind != kDrawEmbedded) return 0;
  uint32_t handle;
  std::memcpy(&handle, o + 1, sizeof handle);
  return handle;
}

int EmbedObjectRectSend(DrawObject* o) {
  const uint32_t handle = EmbedObjectHandle(o);
  if (handle == 0) return 0;
  int16_t b[4];
  ObjectBoxCorners(o, b);
  ObjectTransformSetup(0, o);
  int32_t x0, y0, x1, y1;
  ObjectPointMap(b[0], b[1], &x0, &y0);
  ObjectPointMap(b[2], b[3], &x1, &y1);
  auto clamp = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); };
  const ToolsRectRecord record{clamp(std::min(x0, x1)), clamp(std::min(y0, y1)), clamp(std::max(x0, x1)),
                               clamp(std::max(y0, y1)), Device().dc, handle};
  return ToolsObjectSetRect(&record);
}

void EmbeddedObjectRelayout(DrawObject* o) { EmbedObjectRectSend(o); }
