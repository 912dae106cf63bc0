// What the stream tests share: an exchange block that grows up to a limit,
// and a small drawing target with the recording table in place.
#pragma once
#include <win/gdi.h>

#include <cstdint>
#include <vector>

#include "exchange.h"

namespace streamtest {

// The exchange block the tests' ExchangeBlockGrow resizes; it refuses to
// grow past g_growLimit bytes.
extern uint32_t g_growLimit;

struct MemorySink {
  ExchangeSinkRecord rec{};
  explicit MemorySink(uint16_t state = 2);
  ~MemorySink();
  std::vector<uint8_t> bytes() const { return {rec.data, rec.data + rec.used}; }
};

// A white 64 x 64 bitmap context selected as the output device.
struct Target {
  HDC dc = 0;
  HBITMAP bmp = 0;
  HGDIOBJ old = 0;
  explicit Target(bool recording);
  ~Target();
};

}  // namespace streamtest
