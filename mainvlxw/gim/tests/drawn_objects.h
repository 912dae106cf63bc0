// Drawn objects put on a sheet of the started program for tests: line
// shapes (lines, arrows, boxes, ellipses, arcs, polygons) and groups placed
// over a block of cells, and a look at the pixels they painted.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "drawobj.h"
#include "fmtstate.h"
#include "objlist.h"
#include "objpaint.h"
#include "objplace.h"
#include "rangedesc.h"
#include "sheetdisp.h"

namespace drawn_objects {

using Points = std::vector<std::pair<int16_t, int16_t>>;

inline RangeBounds Block(int firstColumn, int firstRow, int lastColumn, int lastRow, int sheet = 0) {
  RangeBounds b{};
  b.startColumn = uint8_t(firstColumn);
  b.startRow = uint16_t(firstRow);
  b.startSheet = uint8_t(sheet);
  b.endColumn = uint8_t(lastColumn);
  b.endRow = uint16_t(lastRow);
  b.endSheet = uint8_t(sheet);
  return b;
}

// A line shape over the block: its points in hundredths of the block's
// width and height, the end flags and smoothing, and its fill pattern
// (0 none) and colours.
inline DrawObject* LineShapeOn(const RangeBounds& block, const Points& hundredths, uint8_t ends, uint8_t smoothing,
                               uint8_t pattern, uint8_t fill = 15, uint8_t line = 255, bool linked = true) {
  SheetDisplayRec* d = SheetDisplayRecord(block.startSheet);
  if (d == nullptr) return nullptr;
  const size_t size = offsetof(DrawObject, objectBox) + 4 + 4 * hundredths.size();
  DrawObject* o = DrawObjectAlloc(uint16_t(size < sizeof(DrawObject) ? sizeof(DrawObject) : size));
  if (o == nullptr) return nullptr;
  o->kind = kDrawLineShape;
  DrawObjectPlaceOnRange(&block, o, 2);
  const int16_t w = o->placement.width, h = o->placement.height;
  const int16_t count = int16_t(hundredths.size());
  const int16_t details = int16_t(ends | (smoothing << 8));
  std::memcpy(&o->objectBox[0], &count, 2);
  std::memcpy(&o->objectBox[1], &details, 2);
  uint8_t* p = reinterpret_cast<uint8_t*>(&o->objectBox[2]);
  for (size_t i = 0; i < hundredths.size(); ++i) {
    const int16_t x = int16_t(hundredths[i].first * w / 100), y = int16_t(hundredths[i].second * h / 100);
    std::memcpy(p + 4 * i, &x, 2);
    std::memcpy(p + 4 * i + 2, &y, 2);
  }
  o->attrs[0] = line;
  o->attrs[2] = 1;
  o->attrs[4] = fill;
  o->attrs[5] = pattern;
  o->placement.sheet = block.startSheet;
  if (!linked) return o;
  LayerEnter(d, 0, 0);
  DrawObjectLink(o, 0, 0);
  DrawObjectAdd(o, 1, 0);
  LayerLeave(0, 0);
  return o;
}

// A group of the members (made unlinked) on their sheet, its record in the
// sheet's group list.
inline DrawObject* GroupOf(const std::vector<DrawObject*>& members, uint16_t id) {
  if (members.empty()) return nullptr;
  SheetDisplayRec* d = SheetDisplayRecord(members[0]->placement.sheet);
  auto* g = static_cast<DrawGroupRec*>(DispBlockAlloc(sizeof(DrawGroupRec)));
  DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + sizeof(DrawGroupTail) + 8));
  if (d == nullptr || g == nullptr || o == nullptr) return nullptr;
  for (size_t i = 0; i + 1 < members.size(); ++i) std::memcpy(&members[i]->next, &members[i + 1], sizeof(void*));
  const uint16_t useCount = 1;
  DrawGroupRec* head = d->groups;
  std::memcpy(&g->next, &head, sizeof head);
  std::memcpy(&g->id, &id, sizeof id);
  std::memcpy(&g->useCount, &useCount, sizeof useCount);
  DrawObject* first = members[0];
  std::memcpy(&g->members, &first, sizeof first);
  d->groups = g;
  o->kind = kDrawGroup;
  o->placement.sheet = members[0]->placement.sheet;
  std::memcpy(&DrawGroupTailOf(o)->groupId, &id, sizeof id);
  LayerEnter(d, 0, 0);
  DrawObjectLink(o, 0, 0);
  DrawObjectAdd(o, 1, 0);
  LayerLeave(0, 0);
  return o;
}

// The pixels of the window inside the rectangle that are neither white nor
// the grid's grey.
inline int Inked(HWND w, RECT r) {
  HDC dc = GetDC(w);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
      const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
      n += !(red == green && green == blue && (red == 255 || red == 192 || red == 0xC0)) ? 1 : 0;
    }
  ReleaseDC(w, dc);
  return n;
}

// The black pixels inside the rectangle.
inline int Black(HWND w, RECT r) {
  HDC dc = GetDC(w);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += (GetPixel(dc, x, y) & 0xFFFFFF) == 0 ? 1 : 0;
  ReleaseDC(w, dc);
  return n;
}

// The object's box on the screen as its last paint left it.
inline RECT BoxOf(const DrawObject* o) {
  int16_t b[4];
  std::memcpy(b, o->box, sizeof b);
  return RECT{b[0], b[1], int16_t(b[2] + 1), int16_t(b[3] + 1)};
}

inline void Capture(HWND w, const char* name) {
  const std::string picture = std::string(VLX_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(w, picture.c_str())) << picture;
  EXPECT_EQ(access(picture.c_str(), R_OK), 0) << picture;
  if (std::getenv("DRAW_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

}  // namespace drawn_objects
