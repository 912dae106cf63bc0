// Host-service numbers of the reference layer: cell addresses and reference
// text, range descriptors, name dictionaries and items, the argument layer,
// international settings and the currency table. Each number is the
// routine's identity for add-ins and the data retriever (a slot of the
// host-service table).
#pragma once

#include <cstdint>

namespace hs {

// Cell addresses and reference text.
constexpr uint16_t kPackCellAddress = 857;
constexpr uint16_t kUnpackCellAddress = 856;
constexpr uint16_t kIsNameDelimiter = 154;
constexpr uint16_t kEmitUnsigned = 152;
constexpr uint16_t kEmitSigned = 151;
constexpr uint16_t kEmitSheetPrefix = 153;
constexpr uint16_t kRangeDescToText = 729;
constexpr uint16_t kRangeAddrsToText = 874;
constexpr uint16_t kCellAddrToText = 873;
constexpr uint16_t kRangeDescToTextShort = 811;
constexpr uint16_t kCellFindBlockEdge = 894;
constexpr uint16_t kCellHomeEndCorner = 1177;
constexpr uint16_t kChangeMapReserve = 236;
constexpr uint16_t kChangeMapRowsClear = 238;
constexpr uint16_t kChangeMapRowsTrack = 237;
constexpr uint16_t kChangeMapRowMask = 572;
constexpr uint16_t kChangeMapCellTest = 882;

// Range descriptors.
constexpr uint16_t kMakeRangeDesc = 722;
constexpr uint16_t kRangeParse = 809;

// Name dictionaries.
constexpr uint16_t kNameLookup = 829;
constexpr uint16_t kNameInsert = 828;
constexpr uint16_t kNameItemKey = 486;
constexpr uint16_t kNameItemRemove = 827;
constexpr uint16_t kNameEnumerate = 830;

// Name items and reference text.
constexpr uint16_t kTempRangeRefCreateCurrent = 796;
constexpr uint16_t kTempNameMake = 138;
constexpr uint16_t kRangeRefMake = 821;
constexpr uint16_t kRangeRefMakeAddrs = 728;
constexpr uint16_t kRangeRefMakeAddrsIn = 527;
constexpr uint16_t kRangeNameFind = 805;
constexpr uint16_t kRangeNameForRange = 810;
constexpr uint16_t kRefAttachedText = 711;
constexpr uint16_t kNameItemSetText = 526;
constexpr uint16_t kNameItemDrop = 797;
constexpr uint16_t kNameItemUndefine = 721;
constexpr uint16_t kRefTextParse = 719;

// Argument and reference layer.
constexpr uint16_t kArgRangeDescFlags = 814;
constexpr uint16_t kArgRangeDesc = 806;
constexpr uint16_t kArgRangeStart = 723;
constexpr uint16_t kArgRangeEnd = 724;
constexpr uint16_t kArgRowCount = 712;
constexpr uint16_t kArgColumnCount = 713;
constexpr uint16_t kArgSheetCount = 714;
constexpr uint16_t kArgIsNotPlainRange = 716;
constexpr uint16_t kLastRefIsNameKind = 137;
constexpr uint16_t kRefNameText = 725;
constexpr uint16_t kValueTag = 726;
constexpr uint16_t kRefDeref = 822;
constexpr uint16_t kRefInnerRange = 802;
constexpr uint16_t kRefIsExternal = 807;
constexpr uint16_t kRefIsUsable = 808;
constexpr uint16_t kRefRetain = 804;
constexpr uint16_t kArgRangeIndexPush = 727;
constexpr uint16_t kRangeErase = 715;
constexpr uint16_t kRangeWalkStoredCells = 1176;
constexpr uint16_t kRangeForEachCell = 581;

// International settings.
constexpr uint16_t kIntlSettingsGet = 408;
constexpr uint16_t kIntlSetPunctuation = 186;
constexpr uint16_t kIntlSetDateFormat = 184;
constexpr uint16_t kIntlSetTimeFormat = 185;
constexpr uint16_t kIntlSetCurrency = 183;
constexpr uint16_t kIntlSetNegativeStyle = 187;
constexpr uint16_t kClockTypeGet = 182;
constexpr uint16_t kCodeTableSet = 432;
constexpr uint16_t kFormulasRetouchFlagged = 276;
constexpr uint16_t kViewFlagSet = 354;
constexpr uint16_t kViewFlagClear = 353;
constexpr uint16_t kDefaultFileName = 145;

// Currency table.
constexpr uint16_t kCurrencyDefaultIndex = 1185;

// Moving ranges and their protection.
constexpr uint16_t kRangeMove = 731;
constexpr uint16_t kRangeCheckProtected = 738;

}  // namespace hs
