// Charts on the sheet: chart objects (kind 5) that show a named display
// object, their creation by name or on a range, and the painting of the
// chart picture into the object's box.
#pragma once

#include <cstdint>

#include "drawobj.h"
#include "namedobj.h"
#include "rangedesc.h"

// ChartObjectCreateNamed's request: the packed range (empty: none), the
// kind (1 a named chart), whether the object is selected, its source text
// (a chart name) and the object made.
struct ChartObjectRequest {
  RangeDesc range;
  bool hasRange;
  uint16_t kind;
  bool selected;
  const char* source;
  DrawObject* result;
};
// ChartObjectCreateNamed: a named display object of the source's name (or
// the name with ".1" ... ".1023" when that is taken by a placed one), shown
// by a new chart object on the range's sheet (the current sheet without a
// range); 0, or -1 when nothing could be made.
int ChartObjectCreateNamed(ChartObjectRequest* request);
// ChartObjectCreateFor: a new chart object showing the record (which no
// object shows yet) on the range's sheet; the request's source and kind
// are not used. 0, or -1 when nothing could be made.
int ChartObjectCreateFor(NamedDisplayObject* record, ChartObjectRequest* request);

// The painter's steps: the device mapped onto the box as 4095 by 4095
// picture units, and back.
void ChartFrameDrawBegin(const int16_t box[4]);
void ChartFrameDrawEnd(int flags);
// NamedChartPaint: one element of a chart record (graph types 0 and 1)
// played into the frame, its picture built first when it has none or was
// built for another frame size.
void NamedChartPaint(NamedDisplayObject* record, GraphElement* element, int flags, int deviceWidth,
                     int deviceHeight);
// NamedObjectFrameContents: ChartFrameDrawBegin on the box (device units,
// `width` by `height`), then the record's picture file or chart picture and
// its lines and texts; the caller ends with ChartFrameDrawEnd.
// NamedObjectFramePaint does both, for a box outside any chart object.
void NamedObjectFrameContents(NamedDisplayObject* record, const int16_t box[4], int width, int height, int flags);
void NamedObjectFramePaint(NamedDisplayObject* record, const int16_t box[4], int width, int height, int flags);
// The flag bit of a named display object that hides its contents.
constexpr uint8_t kNamedFlagContentsHidden = 0x04;
// PictureFilePlay: a PIC (graph type 2) or CGM file played on the device
// into `width` by `height` of its units; PictureFilePlayInto maps those
// units onto the box first.
void PictureFilePlay(const char* file, uint16_t graphType, int16_t width, int16_t height);
void PictureFilePlayInto(const char* file, uint16_t graphType, const int16_t box[4], int16_t unitsX, int16_t unitsY);
