// Charts on the sheet: the chart objects that show a named display object,
// made by name over a range or on the current sheet, and the chart picture
// painted into the object's box.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chartframe.h"
#include "inplace.h"
#include "chartplay.h"
#include "chartset.h"
#include "devops.h"
#include "frameedit.h"
#include "objname.h"
#include "objpaint.h"
#include "objplace.h"
#include "picfile.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

constexpr uint16_t kChartObjectSize = uint16_t(sizeof(DrawObject) + sizeof(DrawChartTail));
constexpr uint8_t kSubKindChart = 9;
constexpr int kNameSuffixMax = 1023;
constexpr int kPictureUnits = 4095;

NamedDisplayObject* Shows(DrawObject* o) {
  NamedDisplayObject* shows;
  std::memcpy(&shows, &DrawChartTailOf(o)->shows, sizeof shows);
  return shows;
}

// The display name of a source: a chart name without its "<<" file ">>"
// part, a picture file's name without its directory, upper-cased to the
// record's length.
void DisplayName(const char* source, uint16_t kind, char* out) {
  const char* at = source;
  if (kind == kGraphPictureFile || kind == kGraphMetafile) {
    for (const char* p = source; *p; ++p)
      if (*p == '\\' || *p == '/' || *p == ':') at = p + 1;
  } else if (std::strncmp(at, "<<", 2) == 0) {
    const char* end = std::strstr(at, ">>");
    if (end != nullptr) at = end + 2;
  }
  size_t n = 0;
  for (; at[n] != '\0' && n < size_t(kNamedObjectNameMax); ++n) out[n] = at[n];
  out[n] = '\0';
}

// The record of that name: one of the same graph type that no object shows
// yet is used again; otherwise the first free candidate is made.
NamedDisplayObject* RecordFor(const char* base, uint16_t type) {
  char candidate[kNamedObjectNameMax + 8];
  for (int k = 0; k <= kNameSuffixMax; ++k) {
    if (k == 0) std::snprintf(candidate, sizeof candidate, "%s", base);
    else std::snprintf(candidate, sizeof candidate, "%.*s.%d", kNamedObjectNameMax - 5, base, k);
    NamedDisplayObject* found = NamedObjectFind(candidate);
    if (found != nullptr) {
      if (found->graphType == type && found->shownBy == nullptr) return found;
      continue;
    }
    NamedDisplayObject* made = NamedObjectCreate(candidate, kNamedObjectRing);
    if (made != nullptr) return made;
    return nullptr;
  }
  return nullptr;
}

// The object's box in device units, through the mapping the painter set.
void DeviceBox(const int16_t box[4], int* width, int* height) {
  int32_t x0, y0, x1, y1;
  ObjectPointMap(box[0], box[1], &x0, &y0);
  ObjectPointMap(box[2], box[3], &x1, &y1);
  *width = std::max(1, int(x1 > x0 ? x1 - x0 : x0 - x1));
  *height = std::max(1, int(y1 > y0 ? y1 - y0 : y0 - y1));
}

// The device colours of the 16 colour codes of picture files: black, dark
// blue, green, cyan, dark red, dark magenta, yellow, grey, dark yellow,
// blue, dark green, dark cyan, red, magenta, light grey and white.
constexpr COLORREF kPictureCodeRgb[16] = {
    RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 255, 0),   RGB(0, 255, 255), RGB(128, 0, 0),   RGB(128, 0, 128),
    RGB(255, 255, 0),   RGB(128, 128, 128), RGB(128, 128, 0), RGB(0, 0, 255),  RGB(0, 128, 0),   RGB(0, 128, 128),
    RGB(255, 0, 0),     RGB(255, 0, 255), RGB(192, 192, 192), RGB(255, 255, 255)};

// A picture file played into the frame, which ChartFrameDrawBegin has
// scaled onto 4096 units each way; the file's own mapping ends with it.
void PictureFilePaint(const NamedDisplayObject* record) {
  char file[kNamedObjectSourceMax + 1];
  std::memcpy(file, record->source, kNamedObjectSourceMax);
  file[kNamedObjectSourceMax] = '\0';
  PictureFilePlay(file, record->graphType, kPictureUnits + 1, kPictureUnits + 1);
}

}  // namespace

void PictureFilePlay(const char* file, uint16_t graphType, int16_t width, int16_t height) {
  for (int i = 0; i < 16; ++i) PicColourTable[i] = int16_t(NearestPaletteIndex(kPictureCodeRgb[i]));
  OutputArgs args{};
  args.file = file;
  args.width = width;
  args.height = height;
  DeviceOps& d = Ops();
  d.graphicsSave();
  OutputDispatch(graphType == kGraphPictureFile ? kOutputPic : kOutputCgm, &args);
  d.graphicsRestore();
}

void PictureFilePlayInto(const char* file, uint16_t graphType, const int16_t box[4], int16_t unitsX, int16_t unitsY) {
  DeviceOps& d = Ops();
  d.graphicsSave();
  d.rectMap(box[0], box[1], box[2], box[3], 0);
  const int16_t w = int16_t(box[2] - box[0] > 0 ? box[2] - box[0] : 1);
  const int16_t h = int16_t(box[3] - box[1] > 0 ? box[3] - box[1] : 1);
  d.scale(w, h, unitsX, unitsY);
  PictureFilePlay(file, graphType, unitsX, unitsY);
  d.graphicsRestore();
  d.clipRestore();
}

void ChartFrameDrawBegin(const int16_t box[4]) {
  DeviceOps& d = Ops();
  d.graphicsSave();
  d.rectMap(box[0], box[1], box[2], box[3], 0);
  const int16_t w = int16_t(box[2] - box[0] > 0 ? box[2] - box[0] : 1);
  const int16_t h = int16_t(box[3] - box[1] > 0 ? box[3] - box[1] : 1);
  d.scale(w, h, kPictureUnits + 1, kPictureUnits + 1);
}

void ChartFrameDrawEnd(int flags) {
  if (flags & 4) return;
  DeviceOps& d = Ops();
  d.graphicsRestore();
  d.clipRestore();
}

void NamedChartPaint(NamedDisplayObject* record, GraphElement* element, int flags, int deviceWidth,
                     int deviceHeight) {
  if (record == nullptr || element == nullptr) return;
  if (record->graphType != kGraphCurrentChart && record->graphType != kGraphNamedChart) return;
  // A picture laid out for another frame size is laid out again, so that
  // its texts keep their size on the device.
  if (element->pictureBuilt != 0 && (element->deviceWidth != deviceWidth || element->deviceHeight != deviceHeight)) {
    ChartElementCacheFree(element);
  }
  element->deviceWidth = int16_t(deviceWidth);
  element->deviceHeight = int16_t(deviceHeight);
  element->aspectNum = uint16_t(std::clamp(deviceHeight * 256 / std::max(deviceWidth, 1), 1, 0x7FFF));
  element->aspectDen = 256;
  if (element->pictureBuilt == 0) ChartPictureBuild(record, element);
  if (element->picture != nullptr) ChartPicturePlay(element, uint16_t(flags & kPlayNoOutline));
}

void ChartFramePaint(DrawObject* chart, int flags) {
  if (chart == nullptr || chart->kind != kDrawChart) return;
  NamedDisplayObject* record = Shows(chart);
  if (record == nullptr) return;
  int16_t box[4];
  std::memcpy(box, chart->objectBox, sizeof box);
  if (box[0] > box[2]) std::swap(box[0], box[2]);
  if (box[1] > box[3]) std::swap(box[1], box[3]);
  int width = 0, height = 0;
  DeviceBox(box, &width, &height);
  NamedObjectFrameContents(record, box, width, height, flags);
  // The frame open for editing shows what is selected in it.
  if (chart == FrameChartObject()) GraphElementsHandlesDraw(record);
  ChartFrameDrawEnd(flags);
}

void NamedObjectFrameContents(NamedDisplayObject* record, const int16_t box[4], int width, int height, int flags) {
  ChartFrameDrawBegin(box);
  // A graph whose display is switched off shows its frame only.
  if (record->flags & kNamedFlagContentsHidden) return;
  // A picture file stands in for the chart picture; the lines and texts
  // added to the frame are drawn over it either way.
  const bool pictureFile = record->graphType == kGraphPictureFile || record->graphType == kGraphMetafile;
  if (pictureFile) PictureFilePaint(record);
  int guard = 0;
  for (GraphElement* e = record->elements; e != nullptr && guard < 0x10000; e = e->next, ++guard) {
    if (e->flags & kElementRemoved) continue;
    if (e->kind == kElementLine || e->kind == kElementText) GraphElementPaint(e);
    else if (!pictureFile) NamedChartPaint(record, e, flags, width, height);
  }
}

void NamedObjectFramePaint(NamedDisplayObject* record, const int16_t box[4], int width, int height, int flags) {
  if (record == nullptr) return;
  NamedObjectFrameContents(record, box, width, height, flags);
  ChartFrameDrawEnd(flags);
}

int ChartObjectCreateNamed(ChartObjectRequest* request) {
  if (request == nullptr || request->source == nullptr) return -1;
  request->result = nullptr;
  const int sheet = request->hasRange ? int(CellAddrSheet(request->range.start)) : CurrentSheet();
  if (SheetDisplayRecord(sheet) == nullptr) return -1;
  char name[kNamedObjectNameMax + 1];
  DisplayName(request->source, request->kind, name);
  if (name[0] == '\0') return -1;
  NamedDisplayObject* record = RecordFor(name, request->kind);
  if (record == nullptr) return -1;
  record->graphType = request->kind;
  std::memset(record->source, 0, sizeof record->source);
  std::memcpy(record->source, request->source,
              std::min(std::strlen(request->source), sizeof record->source - 1));
  return ChartObjectCreateFor(record, request);
}

int ChartObjectCreateFor(NamedDisplayObject* record, ChartObjectRequest* request) {
  if (record == nullptr || request == nullptr) return -1;
  request->result = nullptr;
  const int sheet = request->hasRange ? int(CellAddrSheet(request->range.start)) : CurrentSheet();
  SheetDisplayRec* display = SheetDisplayRecord(sheet);
  if (display == nullptr || record->shownBy != nullptr) return -1;
  record->state = uint8_t(record->state & ~kNamedStateStale);
  SheetDisplayRec* kept = CurrentDisplayRecord();
  CurrentDisplayRecordSet(display);
  if (request->selected)
    for (DrawObject* o = display->objects; o != nullptr; o = o->next) o->flags &= uint8_t(~kDrawSelected);
  DrawObject* object = DrawObjectAlloc(kChartObjectSize);
  if (object == nullptr) {
    CurrentDisplayRecordSet(kept);
    return -1;
  }
  object->kind = kDrawChart;
  // Without room for its edit state the chart object is not made.
  if (ChartEditStateAlloc(object) != 0) {
    FmtBlockRelease(object);
    CurrentDisplayRecordSet(kept);
    return -1;
  }
  std::memcpy(&DrawChartTailOf(object)->shows, &record, sizeof record);
  record->shownBy = object;
  if (request->hasRange) {
    RangeBounds b{};
    b.startColumn = uint8_t(CellAddrColumn(request->range.start));
    b.startSheet = uint8_t(CellAddrSheet(request->range.start));
    b.startRow = uint16_t(CellAddrRow(request->range.start));
    b.endColumn = uint8_t(CellAddrColumn(request->range.end));
    b.endSheet = uint8_t(CellAddrSheet(request->range.end));
    b.endRow = uint16_t(CellAddrRow(request->range.end));
    object->placement.sheet = uint8_t(sheet);
    DrawObjectPlaceOnRange(&b, object, 0);
  }
  DrawObjectLink(object, request->selected ? kDrawSelected : 0, 0);
  DrawObjectAdd(object, kSubKindChart, request->hasRange ? 0 : 2);
  CurrentDisplayRecordSet(kept);
  request->result = object;
  ChartObjectRefresh(record, 1);
  return 0;
}
