// Host-service numbers of the display's output device and font table (the
// palette and basic colours, the fonts of the current format set) and of
// the display layer's switches. Each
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
// The display layer's switches of the window layer.
constexpr uint16_t kViewFlagsSetA = 92;
constexpr uint16_t kViewFlagsSetB = 93;
constexpr uint16_t kPanelDisplayOn = 96;
constexpr uint16_t kPanelDisplayOff = 97;
constexpr uint16_t kDisplayFrozenGet = 98;
constexpr uint16_t kPanelDisplayOffGet = 99;
constexpr uint16_t kViewFlagTakeBits = 135;

}  // namespace hs
