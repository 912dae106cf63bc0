// Host-service numbers of the clipboard format registry, the exchange
// block, the link tables, the DDE server and the beep.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kClipFormatRegister = 344;
constexpr uint16_t kClipFormatUnregister = 345;
constexpr uint16_t kClipFormatListHead = 346;
constexpr uint16_t kExchangeCacheHandle = 347;
constexpr uint16_t kExchangeBlockBegin = 615;
constexpr uint16_t kExchangeBlockGrow = 616;
constexpr uint16_t kExchangeBlockEnd = 617;
constexpr uint16_t kExchangeBlockFind = 618;
constexpr uint16_t kExchangeLinksWalk = 674;
constexpr uint16_t kHostBeep = 16;
constexpr uint16_t kHugeMemMove = 1096;
constexpr uint16_t kServerItemUpdate = 1188;
constexpr uint16_t kLinkStateBit32Set = 1201;

}  // namespace hs
