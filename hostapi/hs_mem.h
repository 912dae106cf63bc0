// Host-service numbers of the memory services (pools, slots, lists).
#pragma once

#include <cstdint>

// Plain 16-bit constants at global scope, each value different, that give names to the numbers of
// the pool, block, slot and list routines.
constexpr uint16_t kHsFreeSpace = 140;
constexpr uint16_t kHsGlobalMemAlloc = 141;
constexpr uint16_t kHsGlobalMemFree = 142;
constexpr uint16_t kHsSlotTableAddress = 230;
constexpr uint16_t kHsPoolCreate = 662;
constexpr uint16_t kHsPoolDestroy = 663;
constexpr uint16_t kHsBlockAlloc = 664;
constexpr uint16_t kHsBlockFree = 665;
constexpr uint16_t kHsBlockInfo = 666;
constexpr uint16_t kHsGlobalMemAllocFlags = 667;
constexpr uint16_t kHsGlobalMemRelease = 668;
constexpr uint16_t kHsBlockResize = 669;
constexpr uint16_t kHsBlockSize = 670;
constexpr uint16_t kHsBlockSizeMax = 671;
constexpr uint16_t kHsPoolOfBlock = 672;
constexpr uint16_t kHsChainCreate = 831;
constexpr uint16_t kHsChainDestroy = 848;
constexpr uint16_t kHsSlotAlloc = 919;
constexpr uint16_t kHsMemFree = 920;
constexpr uint16_t kHsMemAlloc = 921;
constexpr uint16_t kHsMemFreeOk = 922;
constexpr uint16_t kHsListUnlink = 945;
constexpr uint16_t kHsListInsert = 946;
constexpr uint16_t kHsSlotDupBlock = 949;
constexpr uint16_t kHsStrFree = 950;
constexpr uint16_t kHsMakeLong = 951;
// The last three stand out of numeric order: 923 to 925 continue the run 919 to 922 above, so look
// through the whole list before adding a number.
constexpr uint16_t kHsSlotPtrSet = 923;
constexpr uint16_t kHsSlotPtrRead = 924;
constexpr uint16_t kHsSlotPtrGet = 925;
