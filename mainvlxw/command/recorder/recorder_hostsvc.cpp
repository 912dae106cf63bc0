// The recorder's routines that add-ins reach by number.
#include "hostgate.h"
#include "hs_recorder.h"
#include "recorder.h"

void RecorderServicesRegister() {
  const struct {
    uint16_t number;
    HostServiceRoutine routine;
  } services[] = {
      {hs::kTranscriptTextInsert, HostService<&TranscriptTextInsert>},
      {hs::kRecordKeywordText, HostService<&RecordKeywordText>},
      {hs::kRecordingHold, HostService<&RecordingHold>},
      {hs::kRecordingRelease, HostService<&RecordingRelease>},
  };
  for (const auto& s : services) HostServiceRegister(s.number, s.routine);
}
