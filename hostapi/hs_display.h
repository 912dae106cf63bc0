// Host-service numbers of the display's output device and font table: the
// palette and basic colours, and the fonts of the current format set. Each
// number is the routine's identity for add-ins and the data retriever (a
// slot of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kNearestPaletteIndex = 433;
constexpr uint16_t kBasicColorNearest = 434;
constexpr uint16_t kLineColorRgb = 1181;
constexpr uint16_t kPaletteColorGet = 1182;
constexpr uint16_t kFontFindOrAdd = 435;
constexpr uint16_t kFontRecordById = 436;
constexpr uint16_t kFontServiceNothing = 1151;
constexpr uint16_t kFontSetAt = 1157;

}  // namespace hs
