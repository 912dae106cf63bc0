// Geometry of an instance: the rectangle and point records, scaling,
// sizing through the server, and the cropping flag.
#include "tls.h"

#include <cstdlib>

int16_t OBTKGETRECTANGLE(const ObtkRect16* rect, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
  if (rect == nullptr) return 0;
  if (left != nullptr) *left = rect->left;
  if (top != nullptr) *top = rect->top;
  if (right != nullptr) *right = rect->right;
  if (bottom != nullptr) *bottom = rect->bottom;
  return rect->bottom;
}

int16_t OBTKSETRECTANGLE(ObtkRect16* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (rect != nullptr) *rect = {left, top, right, bottom};
  return bottom;
}

int16_t OBTKGETPOINT(const ObtkPoint16* point, int16_t* x, int16_t* y) {
  if (point == nullptr) return 0;
  if (x != nullptr) *x = point->x;
  if (y != nullptr) *y = point->y;
  return point->y;
}

int16_t OBTKSETPOINT(ObtkPoint16* point, int16_t x, int16_t y) {
  if (point != nullptr) *point = {x, y};
  return y;
}

uint16_t OBTKSETSCALING(OBTKINSTANCE instance, int16_t horizontal, int16_t vertical) {
  ObtkRect16 rect = {0, 0, horizontal, vertical};
  return OBTKSETINSTANCELONGPROPERTY(instance, kObtkPropScaling, OBTKFARREF(&rect));
}

uint16_t OBTKSIZE(OBTKINSTANCE instance, int16_t* width, int16_t* height) {
  // An object that cannot tell its size is taken as three inches square.
  constexpr int16_t kUnknownSize = 4320;
  ObtkRect16 extent{};
  uint16_t ok = ObtkGuard<uint16_t>(ObtkSessionOf(instance), 0, [&]() -> uint16_t {
    ObtkActivate(instance);
    extent = instance->Server().Size();
    return 1;
  });
  int16_t w = ok ? static_cast<int16_t>(std::abs(extent.right - extent.left)) : kUnknownSize;
  int16_t h = ok ? static_cast<int16_t>(std::abs(extent.bottom - extent.top)) : kUnknownSize;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  return ok;
}

uint16_t OBTKSTARTCROPPING(OBTKINSTANCE instance) {
  return ObtkGuard<uint16_t>(ObtkSessionOf(instance), 0, [&]() -> uint16_t {
    instance->cropping = 1;
    return 1;
  });
}

uint16_t OBTKSTOPCROPPING(OBTKINSTANCE instance) {
  return ObtkGuard<uint16_t>(ObtkSessionOf(instance), 0, [&]() -> uint16_t {
    instance->cropping = 0;
    return 1;
  });
}
