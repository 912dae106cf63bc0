// The records of a pasted chart: worksheet-file records (16-bit type,
// 16-bit length, data) read one by one from the chart sub-block and handed
// to the chart layer, each named chart renamed when the target file
// already has a chart of its name, with the source's chart ids mapped to
// the target's through the chart-name map that lives for one sub-block.
//
// The sub-block may come from another program: a record is read only when
// all of its bytes are there.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "chartpaste.h"
#include "exchange.h"
#include "xchg_internal.h"

namespace {

// The records a chart sub-block holds.
constexpr uint16_t kRecChartSettings = 10, kRecNamedChart = 17, kRecChartSeries = 18, kRecChartStyles = 27;
constexpr uint16_t kRecChartNames = 183;
constexpr uint16_t kSkipped[] = {191, 192, 194, 201, 202, 203, 204, 209};
constexpr uint32_t kRecordHead = 4;
// A named chart's record: its name (16 bytes, NUL-padded), then its id.
constexpr uint32_t kNameBytes = 16;
constexpr uint32_t kNamedChartMin = kNameBytes + 1;

ChartNameMapItem* g_map = nullptr;

uint16_t get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

bool asciiEqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x = uint8_t(x - 32);
    if (y >= 'a' && y <= 'z') y = uint8_t(y - 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

bool skipped(uint16_t type) {
  for (uint16_t t : kSkipped)
    if (t == type) return true;
  return false;
}

bool nameTaken(const char* name, int16_t file) {
  for (const ChartNameMapItem* i = g_map; i; i = i->next)
    if (asciiEqualNoCase(i->targetName, name)) return true;
  return ChartFindByName(name, file, nullptr, nullptr) != 0;
}

bool idTaken(uint8_t id) {
  for (const ChartNameMapItem* i = g_map; i; i = i->next)
    if (i->targetId == id) return true;
  return false;
}

// The name itself when the target file has no chart of it, else the name
// cut to leave room for a number and the first number that makes it free.
bool uniqueName(const char* name, int16_t file, char out[kNameBytes]) {
  const size_t whole = strnlen(name, kNameBytes - 1);
  std::memcpy(out, name, whole);
  out[whole] = 0;
  if (!nameTaken(out, file)) return true;
  for (unsigned n = 1; n < 10000; ++n) {
    char digits[8];
    const int d = std::snprintf(digits, sizeof digits, "%u", n);
    const size_t keep = std::min(std::strlen(name), kNameBytes - 1 - size_t(d));
    std::memcpy(out, name, keep);
    std::memcpy(out + keep, digits, size_t(d) + 1);
    if (!nameTaken(out, file)) return true;
  }
  return false;
}

uint8_t mappedId(uint8_t sourceId) {
  for (const ChartNameMapItem* i = g_map; i; i = i->next)
    if (i->sourceId == sourceId) return i->targetId;
  return sourceId;
}

int namedChart(const uint8_t* d, uint16_t n, int16_t file) {
  if (n < kNamedChartMin) return kXmsgDamaged;
  char source[kNameBytes + 1] = {};
  std::memcpy(source, d, kNameBytes);
  auto* item = new (std::nothrow) ChartNameMapItem{};
  if (item == nullptr) return kXmsgNoMemory;
  std::memcpy(item->sourceName, source, kNameBytes);
  item->sourceId = d[kNameBytes];
  if (!uniqueName(source, file, item->targetName)) {
    delete item;
    return kXmsgNoMemory;
  }
  uint8_t id = item->sourceId;
  for (unsigned tries = 0; idTaken(id) && tries < 256; ++tries) id = uint8_t(id + 1);
  item->targetId = id;
  item->next = g_map;
  g_map = item;
  auto* copy = new (std::nothrow) uint8_t[n];
  if (copy == nullptr) return kXmsgNoMemory;
  std::memcpy(copy, d, n);
  std::memset(copy, 0, kNameBytes);
  std::memcpy(copy, item->targetName, std::strlen(item->targetName));
  copy[kNameBytes] = item->targetId;
  const int r = ChartPasteRecordStore(kRecNamedChart, copy, n);
  delete[] copy;
  return r;
}

// A settings record names its chart by id in its first byte; the target's
// id takes its place.
int settingsRecord(uint16_t type, const uint8_t* d, uint16_t n) {
  if (n == 0) return ChartPasteRecordStore(type, d, n);
  auto* copy = new (std::nothrow) uint8_t[n];
  if (copy == nullptr) return kXmsgNoMemory;
  std::memcpy(copy, d, n);
  if (type != kRecChartNames) copy[0] = mappedId(copy[0]);
  const int r = ChartPasteRecordStore(type, copy, n);
  delete[] copy;
  return r;
}

}  // namespace

ChartNameMapItem* ChartNameMapHead() { return g_map; }

int ChartNameMapOpen() {
  ChartNameMapClose();
  return 0;
}

void ChartNameMapClose() {
  while (g_map) {
    ChartNameMapItem* next = g_map->next;
    delete g_map;
    g_map = next;
  }
}

int ChartRecordsPaste(const uint8_t* data, uint32_t size, int16_t targetFile, int) {
  if (data == nullptr && size) return kXmsgDamaged;
  for (uint32_t at = 0; at < size;) {
    if (size - at < kRecordHead) return kXmsgDamaged;
    const uint16_t type = get16(data + at), n = get16(data + at + 2);
    if (n > size - at - kRecordHead) return kXmsgDamaged;
    const uint8_t* d = data + at + kRecordHead;
    int r = 0;
    if (type == kRecNamedChart) {
      r = namedChart(d, n, targetFile);
    } else if (type == kRecChartSettings || type == kRecChartSeries || type == kRecChartStyles ||
               type == kRecChartNames) {
      r = settingsRecord(type, d, n);
    } else if (!skipped(type)) {
      r = kXmsgNoMemory;  // no other record belongs in a chart's data
    }
    if (r) return r;
    at += kRecordHead + n;
  }
  return 0;
}
