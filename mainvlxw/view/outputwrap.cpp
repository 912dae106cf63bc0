// The output record of a print or preview job: its routine runs wrapped so
// that the layer knows its output went out, and the layer can wait on it.
#include "displayer.h"

namespace {

void* g_output = nullptr;
// The output record's own routine, kept while the wrapper stands in its place.
OutputRecord* g_wrapped = nullptr;
int (*g_inner)(OutputRecord*, uint16_t) = nullptr;
bool g_outputPending = false;

int OutputWrapper(OutputRecord* record, uint16_t value) {
  g_outputPending = false;
  return g_inner != nullptr ? g_inner(record, value) : 0;
}

OutputRecord* CurrentOutput() { return static_cast<OutputRecord*>(g_output); }

}  // namespace

void* DisplayOutputRecord() { return g_output; }
void DisplayOutputRecordSet(void* record) {
  g_output = record;
  OutputRoutineWrap();
}

void OutputRoutineWrap() {
  OutputRecord* r = CurrentOutput();
  if (r == nullptr) return;
  if (r == g_wrapped && r->routine == OutputWrapper) return;
  g_wrapped = r;
  g_inner = r->routine == OutputWrapper ? g_inner : r->routine;
  r->routine = OutputWrapper;
}

void OutputBusyWait(uint16_t value) {
  OutputRecord* r = CurrentOutput();
  while (r != nullptr && r->busy != 0 && r->routine != nullptr)
    if (r->routine(r, value) != 0) break;
}

void OutputPendingSet(int on) { g_outputPending = on != 0; }
int OutputPending() { return g_outputPending ? 1 : 0; }
