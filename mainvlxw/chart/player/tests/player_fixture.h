// What the player's tests share: a painter that logs every call it is given
// as text, and pictures built byte by byte in the chart engine's blocks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chartplay.h"
#include "devops.h"
#include "namedobj.h"

namespace playtest {

// The calls the logging painter was given, one text each ("moveTo 1 2").
extern std::vector<std::string> g_log;

// LoggedPainter: while it lives the table in place logs instead of drawing;
// slots 12 and 40 still run the chart layer's marker and frame entries when
// asked, so that their own calls are logged too.
class LoggedPainter {
 public:
  explicit LoggedPainter(bool runEntries = false);
  ~LoggedPainter();
  // The calls so far, a line each.
  std::string Text() const;

 private:
  DeviceOps saved_;
};

// Picture bytes and the words of an element.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  // An acting element with data of its words.
  Bytes& op(uint8_t op, std::initializer_list<uint16_t> words, uint8_t extra = 0);
  // An acting element without data.
  Bytes& shortOp(uint8_t op, uint8_t param) { return u8(op).u8(uint8_t(kPicActs | param)); }
  Bytes& byteOp(uint8_t op, uint8_t v) { return u8(uint8_t(op | kPicWithData)).u8(kPicActs | 1).u8(v); }
  Bytes& end() { return u8(kPicStreamEnd).u8(kPicActs); }
};
// A picture coordinate word of x (0-4095) and one of y (y upward).
inline uint16_t Px(int x) { return uint16_t(x << 4); }
inline uint16_t Py(int y) { return uint16_t((4095 - y) << 4); }

// PictureBlock: the bytes copied into a block of the chart engine, which
// the test gives back with ChartBlockRelease.
uint8_t* PictureBlock(const Bytes& bytes);
// A graph element showing the block, 4096 device units each way.
GraphElement GraphOf(uint8_t* picture);

}  // namespace playtest
