// The current chart record and a chart settings record back at its
// defaults. Apart from the other chart record services, and needing nothing
// else, so that the chart layer can use them without the rest.
#include <cstring>
#include <initializer_list>

#include "chartset.h"
#include "chartsvc.h"

ChartSettings* CurrentChartRecord = nullptr;

namespace {
void PutWord(uint8_t* image, int pos, uint16_t v) {
  image[pos] = uint8_t(v);
  image[pos + 1] = uint8_t(v >> 8);
}
void PutLong(uint8_t* image, int pos, uint32_t v) {
  PutWord(image, pos, uint16_t(v));
  PutWord(image, pos + 2, uint16_t(v >> 16));
}
}  // namespace

void GraphRecordReset(ChartSettings* c) {
  // The owner file and the record's identity stay: the chart index, the
  // chart id and what follows the index (owner, watches).
  const uint8_t index = c->index;
  const int16_t owner = c->ownerFile;
  const uint16_t watchCount = c->watchCount;
  ChartRangeWatch* watches = c->watches;
  const uint8_t id[2] = {c->image[kChartImageChartId], c->image[kChartImageChartId + 1]};
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  uint8_t* m = c->image;
  for (int pos : {263, 267, 271}) PutLong(m, pos, 113);   // the general format
  PutWord(m, 275, 1);
  for (int pos : {277, 279, 281}) PutWord(m, pos, 14);
  PutWord(m, 295, 1);
  PutWord(m, 297, 1);
  for (int b = 43; b <= 48; ++b) m[b] = 1;
  const uint8_t placement[7] = {1, 2, 4, 1, 16, 16, 16};
  std::memcpy(m + 71, placement, sizeof placement);
  m[kChartImageChartId] = id[0];
  m[kChartImageChartId + 1] = id[1];
  c->index = index;
  c->ownerFile = owner;
  c->watchCount = watchCount;
  c->watches = watches;
}
