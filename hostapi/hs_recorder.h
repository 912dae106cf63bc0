// Host-service numbers of the macro recorder: the identity of each routine
// for add-ins (slots of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kTranscriptTextInsert = 679;   // TranscriptTextInsert
constexpr uint16_t kRecordKeywordText = 686;      // RecordKeywordText
constexpr uint16_t kRecordingHold = 1196;         // RecordingHold
constexpr uint16_t kRecordingRelease = 1197;      // RecordingRelease

}  // namespace hs
