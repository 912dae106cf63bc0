// Samples for dialog controls, drawn by the drawing layer's painters into a
// control's rectangle: a temporary line object (placed nowhere, so its
// points are the device's own) and a chart marker.
#include "fmtsample.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "chartplay.h"
#include "devops.h"
#include "drawobj.h"
#include "objpaint.h"
#include "objplace.h"

namespace {

constexpr uint8_t kKindLine = 2;
constexpr int kInset = 5, kInsetArrows = 15;
constexpr int kSampleResolution = 87;   // percent of the screen's
constexpr int kAttrLine = 0, kAttrLineStyle = 1, kAttrLineWidth = 2, kAttrBackground = 3, kAttrFill = 4,
              kAttrPattern = 5;
constexpr uint8_t kNoColour = 255;

// One sample runs at a time. The saved selection and printer form mean something only while
// `active` is true, and `rect` is a copy, so the caller's rectangle may go after SampleDrawBegin.
struct SampleState {
  bool active = false;
  RECT rect{};
  DeviceSaveRec saved{};
  int printerForm = 0;
};
SampleState g_sample;

// A line object of two points in the record the painter reads: the count
// and the end flags lead the object's box words, the points follow.
struct SampleLine {
  static constexpr size_t kPoints = 2;
  // The record ends 12 bytes past the start of objectBox: two words for count and flags, then two
  // points of two words each. The buffer is never smaller than a DrawObject, so its fields can be
  // written through object().
  static constexpr size_t kSize = offsetof(DrawObject, objectBox) + 2 * sizeof(int16_t) + kPoints * 2 * sizeof(int16_t);
  alignas(DrawObject) uint8_t bytes[kSize > sizeof(DrawObject) ? kSize : sizeof(DrawObject)] = {};
  DrawObject* object() { return reinterpret_cast<DrawObject*>(bytes); }
};

}  // namespace

int SampleDrawBegin(HDC dc, const RECT* rect) {
  // A sample still running is ended first; otherwise its own selection would be saved over the one
  // to be restored.
  if (g_sample.active) SampleDrawEnd();
  // Returns 0 with no sample active, so the draw routines then return 1 and paint nothing.
  if (dc == 0 || rect == nullptr) return 0;
  DeviceSelectionSave(&g_sample.saved);
  if (DeviceSelect(dc, kModeWindowA) != 0) {
    DeviceSelectionRestore(&g_sample.saved);
    return kErrNoMemory;
  }
  g_sample.active = true;
  g_sample.rect = *rect;
  g_sample.printerForm = AnchorPrinterForm();
  AnchorPrinterFormSet(1);
  DeviceState& d = Device();
  // Falls back to 96 when the screen's resolution is not known; 96 * 87 / 100 then gives 83, the
  // fraction dropped.
  const int16_t screenX = d.screenDpiX > 0 ? d.screenDpiX : 96, screenY = d.screenDpiY > 0 ? d.screenDpiY : 96;
  d.dpiX = int16_t(screenX * kSampleResolution / 100);
  d.dpiY = int16_t(screenY * kSampleResolution / 100);
  // The far corner is passed, not width and height, as points are in the control's own device
  // coordinates: a rectangle from 10,10 to 110,50 gives 110 by 50.
  WindowSizeSet(int16_t(rect->right), int16_t(rect->bottom));
  DeviceOpsInstall(false, false);
  DeviceOps& ops = Ops();
  ops.graphicsInit(int16_t(rect->right), int16_t(rect->bottom), 0);
  ops.lineUnit();
  ops.clipSet(int16_t(rect->left), int16_t(rect->top), int16_t(rect->right), int16_t(rect->bottom));
  return 0;
}

// Does nothing without an active sample. The clip is restored while the sample's device is still
// selected, and the earlier selection comes back last.
void SampleDrawEnd() {
  if (!g_sample.active) return;
  Ops().clipRestore();
  AnchorPrinterFormSet(g_sample.printerForm);
  g_sample.active = false;
  DeviceSelectionRestore(&g_sample.saved);
}

int SampleLineDraw(int arrows, int lineColour, int lineStyle, int lineWidth, int fillColour) {
  if (!g_sample.active) return 1;
  const RECT& r = g_sample.rect;
  const int inset = arrows != kSampleArrowNone ? kInsetArrows : kInset;
  const int16_t y = int16_t((r.top + r.bottom) / 2);
  // For a rectangle from 0 to 100 the line runs from 5 to 95, or 15 to 85 with arrows. If it is
  // too narrow, x1 is held at x0 and the line has no length: a right edge of 20 with arrows gives
  // 15 and 15.
  const int16_t x0 = int16_t(r.left + inset), x1 = int16_t(std::max<int>(x0, r.right - inset));
  SampleLine line;
  DrawObject* o = line.object();
  const uint16_t size = uint16_t(SampleLine::kSize);
  // The size stored is that of the line record, not of the buffer, which may be longer.
  std::memcpy(&o->recordSize, &size, sizeof size);
  o->kind = kKindLine;
  o->placement.mode = kPlacePending;
  o->attrs[kAttrLine] = uint8_t(lineColour);
  o->attrs[kAttrLineStyle] = uint8_t(lineStyle);
  o->attrs[kAttrLineWidth] = uint8_t(lineWidth);
  o->attrs[kAttrBackground] = kNoColour;
  o->attrs[kAttrFill] = uint8_t(fillColour);
  o->attrs[kAttrPattern] = 0;
  uint8_t ends = 0;
  if (arrows & kSampleArrowStart) ends |= kLineArrowFirst;
  if (arrows & kSampleArrowEnd) ends |= kLineArrowLast;
  // These six words must fill exactly the 12 bytes that kSize reserves from objectBox on.
  const int16_t words[2 + 2 * SampleLine::kPoints] = {int16_t(SampleLine::kPoints), int16_t(ends), x0, y, x1, y};
  std::memcpy(reinterpret_cast<uint8_t*>(o) + offsetof(DrawObject, objectBox), words, sizeof words);
  DrawObjectPaint(0, o);
  return 0;
}

int SampleMarkerDraw(int symbol, int colour, int withLine) {
  if (!g_sample.active) return 1;
  const RECT& r = g_sample.rect;
  // The line is painted first so that the marker lies over it.
  if (withLine) SampleLineDraw(kSampleArrowNone, colour, 1, 0, colour);
  const int16_t cx = int16_t((r.left + r.right) / 2), cy = int16_t((r.top + r.bottom) / 2);
  // A quarter of the shorter side, but at least 2: 40 by 20 gives 5, while 16 by 6 would give 1
  // and is raised to 2.
  const int16_t half = int16_t(std::max<long>(2, std::min(r.right - r.left, r.bottom - r.top) / 4));
  DeviceOps& ops = Ops();
  ops.setLine(int16_t(colour));
  ops.setFill(int16_t(colour));
  ops.setLineStyle(1);
  ops.setLineWidth(0);
  MarkerDraw(int16_t(symbol), half, cx, cy);
  return 0;
}
