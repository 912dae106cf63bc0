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

}  // namespace hs
