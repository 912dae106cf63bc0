// The recorder's routines that add-ins reach by number.
#include "hostgate.h"
#include "hs_recorder.h"
#include "recorder.h"

// Registers the four recorder routines with the host, pairing each service number with a
// HostService wrapper built for that routine at compile time.
void RecorderServicesRegister() {
  const HostServiceRow services[] = {
      {hs::kTranscriptTextInsert, HostService<&TranscriptTextInsert>},
      {hs::kRecordKeywordText, HostService<&RecordKeywordText>},
      {hs::kRecordingHold, HostService<&RecordingHold>},
      {hs::kRecordingRelease, HostService<&RecordingRelease>},
  };
  HostServicesRegister(services);
}
