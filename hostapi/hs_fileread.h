// Host-service numbers of the worksheet reader and the file's character
// set: the slots of the host-service table through which add-ins, the
// translator library and the data retriever reach them.
#pragma once

#include <cstdint>

namespace hs {

// Reading worksheet files.
constexpr uint16_t kFileIoStateReset = 159;
constexpr uint16_t kWksReadStop = 558;
constexpr uint16_t kWksReadFirstSheet = 560;
constexpr uint16_t kWksReadSheetsInserted = 1116;

// Character set of the file and numbers read from it.
constexpr uint16_t kFileCharsetSelect = 529;
constexpr uint16_t kFileTextTranslate = 561;
constexpr uint16_t kVsRoundSignificant = 213;

// The file option dialogs.
constexpr uint16_t kFilePasswordDialog = 1192;   // FilePasswordDialog
constexpr uint16_t kQuestionDialog = 692;        // QuestionDialog

}  // namespace hs
