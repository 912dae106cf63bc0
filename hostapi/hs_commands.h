// Host-service numbers of the sheet commands: the file commands that
// add-ins and the data retriever call.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kFileOpenCommand = 681;      // FileOpenCommand
constexpr uint16_t kFileSaveAsCommand = 682;    // FileSaveAsCommand
constexpr uint16_t kFileExtractCommand = 693;   // FileExtractCommand

}  // namespace hs
