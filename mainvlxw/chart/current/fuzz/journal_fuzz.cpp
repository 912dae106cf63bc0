// Undo replays chart journal entries by their own lengths: any bytes given
// as an entry of kind 2 must be refused or applied without reading past the
// entry or writing outside the chart records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartsvc.h"
#include "namedict.h"
#include "openfile.h"
#include "undo.h"

namespace {
ChartSettings* Chart() {
  static bool ready = false;
  if (!ready) {
    ready = true;
    UndoInit();
    NameDictInit();
    FileListReset(0);
    if (FileGetChartList(CurrentFile()) == nullptr) GraphRecordCreate(CurrentFile());
  }
  return static_cast<ChartSettings*>(FileGetChartList(CurrentFile()));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  ChartSettings* c = Chart();
  if (c == nullptr) return 0;
  CurrentChartRecord = c;
  ChartCurrentForget();
  // Exactly the entry's bytes, in a block of their own.
  std::vector<uint8_t> entry(data, data + size);
  ChartJournalReplay(entry.empty() ? nullptr : entry.data(), uint16_t(size));
  UndoSetStopMark(0);
  return 0;
}
