// An embedded object's tail as the rest of the program reads it: its own
// name, and its instance, which goes with the object.
#include <cstring>

#include "drawobj.h"
#include "objects_internal.h"
#include "objname.h"
#include "toolsbind.h"

const char* EmbeddedObjectOwnName(const DrawObject* object) {
  if (object == nullptr || object->kind != kDrawEmbedded || object->recordSize < drawobj::kEmbedRecordSize)
    return nullptr;
  return drawobj::EmbedTailOf(const_cast<DrawObject*>(object))->name;
}

void EmbeddedObjectRelease(DrawObject* object) {
  if (object == nullptr || object->kind != kDrawEmbedded) return;
  uint32_t handle;
  std::memcpy(&handle, object + 1, sizeof handle);
  if (handle == 0) return;
  const uint32_t none = 0;
  std::memcpy(object + 1, &none, sizeof none);
  ToolsObjectDestroy(handle);
}
