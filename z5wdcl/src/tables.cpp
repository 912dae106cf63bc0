// The table exports that need no table layer: worksheet tables need no
// connection, and the files in memory are the program's.
#include <cstring>

#include "dcl.h"

namespace {
// Success here means only that DclEnter accepted the session. The callers leave their table
// argument unnamed, so a null table gives the same answer as a real one.
uint16_t accept(DclSession* s) { return DclEnter(s) != nullptr ? kDclOk : kDclFailed; }

// Text is terminated before the service runs, so a service that writes nothing leaves an empty
// text, and again at the last byte, which cuts a full buffer to size - 1 characters. A null buffer
// or a size of 0 returns before any write.
void fileName(int16_t fileId, char* text, uint16_t part1, uint16_t part2, uint16_t size) {
  if (text == nullptr || size == 0) return;
  text[0] = '\0';
  DclHost<hs::kFileNameText>(fileId, part1, part2, text, size);
  text[size - 1] = '\0';
}
}  // namespace

uint16_t DCLCONNECTTABLE(DclSession* s, DclTableRec*) { return accept(s); }
uint16_t DCLDISCONNECTTABLE(DclSession* s, DclTableRec*) { return accept(s); }
uint16_t DCLVERIFYTABLECONNECTED(DclSession* s, DclTableRec*) { return accept(s); }
// The refresh itself belongs to the query run.
uint16_t DCLREFRESHPREVIEW(DclSession* s) { return accept(s); }

uint16_t DCLGETNUMSELECTEDTABLES(DclSession* s, uint16_t* count) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return kDclFailed;
  DclQueryRec* q = nullptr;
  const uint16_t r = DclCurrentQuery(e, &q);
  // The count is written only when a current query was found, so on failure the caller's variable
  // keeps its old value.
  if (r == 0 && count != nullptr) *count = q->tableCount;
  return DclFinishExport(s, r);
}

uint16_t DCLGETCURRENTFILE(DclSession* s, int16_t* fileId, char* text, uint16_t size) {
  if (DclEnter(s) == nullptr) return kDclFailed;
  const auto id = static_cast<int16_t>(DclHost<hs::kCurrentFile>());
  if (fileId != nullptr) *fileId = id;
  fileName(id, text, 1, 1, size);
  return kDclOk;
}

uint16_t DCLGETFILEFROMID(DclSession* s, int16_t fileId, char* text, uint16_t part1, uint16_t part2, uint16_t size) {
  if (DclEnter(s) == nullptr) return kDclFailed;
  fileName(fileId, text, part1, part2, size);
  return kDclOk;
}

uint16_t DCLGETNUMFILESINMEMORY(DclSession* s, uint16_t* count) {
  if (DclEnter(s) == nullptr) return kDclFailed;
  if (count != nullptr) *count = static_cast<uint16_t>(DclHost<hs::kFileCount>());
  return kDclOk;
}
