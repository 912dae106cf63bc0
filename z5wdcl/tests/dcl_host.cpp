#include "dcl_host.h"

#include <cctype>
#include <cstring>

namespace {

TestHost g_host;
CritFaults g_faults;

int16_t compareNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const int x = std::toupper(static_cast<unsigned char>(*a));
    const int y = std::toupper(static_cast<unsigned char>(*b));
    if (x != y) return x < y ? -1 : 1;
  }
  return *a == *b ? 0 : (*a ? 1 : -1);
}
uint32_t readNext(const char** cursor) {
  const auto c = static_cast<unsigned char>(**cursor);
  if (c == 0) return 0;
  ++*cursor;
  return c;
}
uint32_t caseMap(uint32_t code, uint16_t mode) {
  if (mode == 1 && code < 128) return static_cast<uint32_t>(std::toupper(static_cast<int>(code)));
  return code;
}
int16_t currentFile() { return g_host.currentFile; }
void setChanged(uint16_t flag, int16_t file) { g_host.changed.emplace_back(flag, file); }
uint16_t fileNameText(int16_t file, uint16_t, uint16_t, char* buffer, uint16_t size) {
  const std::string& name = g_host.fileNames[file];
  if (size == 0) return 0;
  std::strncpy(buffer, name.c_str(), size - 1);
  buffer[size - 1] = '\0';
  return 0;
}
uint16_t undoReplaying() { return g_host.replaying; }
uint32_t rangeStart(const void* r) {
  auto it = g_host.ranges.find(r);
  return it != g_host.ranges.end() ? it->second.first : g_host.rangeStart;
}
uint32_t rangeEnd(const void* r) {
  auto it = g_host.ranges.find(r);
  return it != g_host.ranges.end() ? it->second.second : 0xFFFFFFFFu;
}
#pragma pack(push, 1)
struct Desc {
  uint8_t type, flags;
  uint32_t start, end;
};
#pragma pack(pop)
void* makeRangeDesc(void* d, uint32_t start, uint32_t end) {
  const Desc desc{15, 255, start, end};
  std::memcpy(d, &desc, sizeof desc);
  return d;
}
uint16_t rangeProtected(const void*) { return g_host.protectedAnswer; }
uint16_t columnCount(const void*) { return g_host.columns; }
uint16_t rangeMove(const void* from, const void* to) {
  Desc a{}, b{};
  std::memcpy(&a, from, sizeof a);
  std::memcpy(&b, to, sizeof b);
  g_host.moves.emplace_back(+a.start, +b.start);
  return g_host.moveAnswer;
}
void itemUpdate(uint16_t id, const void*, uint16_t, uint16_t) { g_host.itemUpdates.push_back(id); }
void refRetain(uint16_t flag, const void* ref) {
  if (flag == 0) g_host.released.push_back(ref);
}

HostResult serve(int16_t n, uint16_t count, const uint16_t* words, bool gate) {
  g_host.calls.push_back({static_cast<uint16_t>(n), gate});
  if (auto own = g_host.services.find(static_cast<uint16_t>(n)); own != g_host.services.end())
    return own->second(words, count);
  switch (n) {
    case kHsStrCompareNoCase: return HostService<&compareNoCase>(words, count);
    case kHsCharReadNext: return HostService<&readNext>(words, count);
    case kHsCharCaseMap: return HostService<&caseMap>(words, count);
    case hs::kCurrentFile: return HostService<&currentFile>(words, count);
    case hs::kFileSetChanged: return HostService<&setChanged>(words, count);
    case hs::kFileNameText: return HostService<&fileNameText>(words, count);
    case hs::kUndoReplaying: return HostService<&undoReplaying>(words, count);
    case hs::kArgRangeStart: return HostService<&rangeStart>(words, count);
    case hs::kArgRangeEnd: return HostService<&rangeEnd>(words, count);
    case hs::kMakeRangeDesc: return HostService<&makeRangeDesc>(words, count);
    case hs::kRangeCheckProtected: return HostService<&rangeProtected>(words, count);
    case hs::kRangeMove: return HostService<&rangeMove>(words, count);
    case hs::kArgColumnCount: return HostService<&columnCount>(words, count);
    case hs::kServerItemUpdate: return HostService<&itemUpdate>(words, count);
    case hs::kRefRetain: return HostService<&refRetain>(words, count);
    default: return 0;
  }
}
HostResult direct(int16_t n, uint16_t count, const uint16_t* words) { return serve(n, count, words, false); }
HostResult gate(int16_t n, uint16_t count, const uint16_t* words) { return serve(n, count, words, true); }

uint16_t heapCreate(uint16_t a, uint16_t b, uint16_t* heap) {
  if (g_faults.heapCreate) return kCritOutOfMemory;
  return CritHeapCreate(a, b, heap);
}
uint16_t critStart(HostEnvRecord* env) { return g_faults.start ? kCritOutOfMemory : CritStart(env); }
uint16_t heapAlloc(uint16_t heap, uint16_t size, void** block) {
  if (g_faults.allocsLeft == 0) {
    *block = nullptr;
    return kCritOutOfMemory;
  }
  if (g_faults.allocsLeft > 0) --g_faults.allocsLeft;
  return CritHeapAlloc(heap, size, block);
}

DclCritEntries g_entries;

}  // namespace

size_t TestHost::count(uint16_t number) const {
  size_t n = 0;
  for (const Call& c : calls) n += c.number == number ? 1 : 0;
  return n;
}

TestHost& Host() { return g_host; }

void HostReset() {
  g_host = TestHost{};
  g_host.env.entry[kEnvServiceDirect] = reinterpret_cast<const void*>(&direct);
  g_host.env.entry[kEnvServiceGate] = reinterpret_cast<const void*>(&gate);
}

CritFaults& Faults() { return g_faults; }

const DclCritEntries* TestCritEntries() {
  g_entries = DclCritEntries{CritGridCreate, CritGridDestroy, CritGridAddColumn, CritGridAddRow, CritGridSize,
                             CritCellStore,  CritCellPresent, CritCellRead,      CritCellReadSized,
                             CritCellReadStored, critStart,   CritEnd,           heapCreate,
                             CritHeapClose,  heapAlloc,       CritHeapFree};
  if (g_faults.missingOrdinal) g_entries.cellReadStored = nullptr;
  return &g_entries;
}

