// What the player's drawers share about the painter: the picture's figure
// and box flags (2 no outline, 4 fill) turned into the device's own (paths:
// 2 no fill, 4 stroke; boxes: 1 inclusive, 2 no fill, 4 outline), and the
// switch to device coordinates with its way back.
#pragma once

#include <cstdint>

#include "devops.h"
#include "drawxform.h"

inline int16_t PainterFigureFlags(int16_t f) {
  return int16_t(((f & 4) ? 0 : kPathNoFill) | ((f & 2) ? 0 : kPathStroke));
}
inline int16_t PainterBoxFlags(int16_t f) {
  return int16_t(kRectInclusive | ((f & 4) ? 0 : kRectNoFill) | ((f & 2) ? 0 : kRectOutline));
}

// DeviceCoordinates: while it lives the painter draws in device units (the
// transform is the identity); the previous transform and attributes come
// back when it goes.
class DeviceCoordinates {
 public:
  DeviceCoordinates() {
    Ops().graphicsSave();
    TransformReset();
  }
  ~DeviceCoordinates() { Ops().graphicsRestore(); }
  DeviceCoordinates(const DeviceCoordinates&) = delete;
  DeviceCoordinates& operator=(const DeviceCoordinates&) = delete;
};

// PointToDevice converts a point in place; SizeToDevice a length along x.
inline void PointToDevice(int16_t* x, int16_t* y) { PointTransform(*x, *y, x, y); }
inline int16_t SizeToDevice(int16_t s) {
  int16_t x = s, y = 0;
  const int32_t length = PointTransformDelta(&x, &y);
  if (length > 32767) return 32767;
  return int16_t(length < 0 ? -length : length);
}
