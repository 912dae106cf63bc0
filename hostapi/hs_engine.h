// Host-service numbers of the worksheet engine's value stack, arithmetic
// operators and cell store: the identity of each routine for add-ins and the
// data retriever (slots of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

// Value stack.
constexpr uint16_t kValueStackInit = 61;
constexpr uint16_t kVsDepth = 329;
constexpr uint16_t kVsTopType = 908;
constexpr uint16_t kVsPeekSlot = 1001;
constexpr uint16_t kVsSwap = 912;
constexpr uint16_t kVsSwapNth = 913;
constexpr uint16_t kVsDup = 914;
constexpr uint16_t kVsDupNth = 915;
constexpr uint16_t kVsDupNthKeepOrigin = 917;
constexpr uint16_t kVsPushZero = 50;
constexpr uint16_t kVsPushOne = 51;
constexpr uint16_t kVsPushPi = 52;
constexpr uint16_t kVsPushShort = 47;
constexpr uint16_t kVsPushLong = 46;
constexpr uint16_t kVsPushFloat8 = 910;
constexpr uint16_t kVsPushFloat10 = 909;
constexpr uint16_t kVsPushPacked16 = 343;
constexpr uint16_t kVsPushErr = 48;
constexpr uint16_t kVsPushNa = 49;
constexpr uint16_t kVsPushStringRef = 937;
constexpr uint16_t kVsPushStringCopy = 938;
constexpr uint16_t kVsPushRange = 707;
constexpr uint16_t kVsPopFloat10 = 45;
constexpr uint16_t kVsPopFloat8 = 907;
constexpr uint16_t kVsPopShort = 43;
constexpr uint16_t kVsPopLong = 44;
constexpr uint16_t kVsPopString = 936;
constexpr uint16_t kVsPopRange = 708;
constexpr uint16_t kVsTopPacked16 = 342;
constexpr uint16_t kVsDropOne = 41;
constexpr uint16_t kVsDropMany = 42;
constexpr uint16_t kVsCompare = 916;
constexpr uint16_t kCellPushValueAt = 853;

// Operators.
constexpr uint16_t kVsNegate = 53;
constexpr uint16_t kVsAdd = 77;
constexpr uint16_t kVsSub = 78;
constexpr uint16_t kVsMul = 79;
constexpr uint16_t kVsDiv = 80;
constexpr uint16_t kVsPow = 54;
constexpr uint16_t kVsEq = 55;
constexpr uint16_t kVsNeq = 56;
constexpr uint16_t kVsLte = 57;
constexpr uint16_t kVsGte = 58;
constexpr uint16_t kVsLt = 59;
constexpr uint16_t kVsGt = 60;

// Cell store.
constexpr uint16_t kCellFind = 880;
constexpr uint16_t kCellSlotTypeRemember = 1178;
constexpr uint16_t kCellHighestSheetWithRecord = 359;
constexpr uint16_t kCellNextSheetWithRecord = 40;
constexpr uint16_t kCellFirstUsedColumn = 1154;
constexpr uint16_t kCellNextInColumn = 852;
constexpr uint16_t kSheetCellWalk = 898;
constexpr uint16_t kRangeCellWalk = 582;

// Cell attributes and styles, protection, values for add-ins.
constexpr uint16_t kRangeChangeAttrs = 409;
constexpr uint16_t kAttrStripRead = 411;
constexpr uint16_t kRangeApplyFontChange = 424;
constexpr uint16_t kRangeApplyStyle = 425;
constexpr uint16_t kAttrMakeForStyle = 426;
constexpr uint16_t kAttrApplyForStyle = 427;
constexpr uint16_t kCellStyleAndFont = 428;
constexpr uint16_t kAttrFontGet = 429;
constexpr uint16_t kCellStyleRecordGet = 440;
constexpr uint16_t kSheetAttrRunsEnum = 450;
constexpr uint16_t kExtCellPushValue = 717;
constexpr uint16_t kExtCellPutStackValueTemp = 896;
constexpr uint16_t kCellCheckProtected = 875;

}  // namespace hs
