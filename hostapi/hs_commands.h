// Host-service numbers of the sheet commands: the file commands that
// add-ins and the data retriever call.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kFileOpenCommand = 681;      // FileOpenCommand
constexpr uint16_t kFileSaveAsCommand = 682;    // FileSaveAsCommand
constexpr uint16_t kFileExtractCommand = 693;   // FileExtractCommand
constexpr uint16_t kPasteLinkService = 703;     // PasteLinkService

// The sort command's keys and data range.
constexpr uint16_t kSortKeyGet = 760;
constexpr uint16_t kSortDataRangeSet = 761;
constexpr uint16_t kSortKeySet = 786;
constexpr uint16_t kSortDataRangeGet = 787;
constexpr uint16_t kSortResetCommand = 844;
constexpr uint16_t kSortNextExtraKeyGet = 845;

// The what-if tables' settings, reset and repeat.
constexpr uint16_t kWhatIfTable1Set = 754;
constexpr uint16_t kWhatIfTable2Set = 755;
constexpr uint16_t kWhatIfTable3Set = 756;
constexpr uint16_t kWhatIfTable1Get = 757;
constexpr uint16_t kWhatIfTable2Get = 758;
constexpr uint16_t kWhatIfTable3Get = 759;
constexpr uint16_t kWhatIfReset = 576;
constexpr uint16_t kWhatIfRun = 1006;

// The range fill's settings and range.
constexpr uint16_t kFillSettingsSet = 749;
constexpr uint16_t kFillRangeGet = 783;
constexpr uint16_t kFillRangeClear = 1068;

// The frequency distribution's ranges.
constexpr uint16_t kDistributionSet = 748;
constexpr uint16_t kDistributionGet = 762;
constexpr uint16_t kDistributionReset = 1007;

// The matrix commands' settings and resets.
constexpr uint16_t kMatrixInvertSet = 750;
constexpr uint16_t kMatrixMultiplySet = 751;
constexpr uint16_t kMatrixInvertGet = 763;
constexpr uint16_t kMatrixMultiplyGet = 764;
constexpr uint16_t kMatrixInvertReset = 248;
constexpr uint16_t kMatrixMultiplyReset = 249;

// The regression's settings and reset.
constexpr uint16_t kRegressionSet = 753;
constexpr uint16_t kRegressionGet = 785;
constexpr uint16_t kRegressionReset = 247;

// The data parse's settings, format line and reset.
constexpr uint16_t kDataParseSet = 752;
constexpr uint16_t kDataParseGet = 784;
constexpr uint16_t kFormatLineCreateAt = 888;
constexpr uint16_t kDataParseReset = 1005;

}  // namespace hs
