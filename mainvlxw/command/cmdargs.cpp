// The argument area: values that commands keep between steps, and that
// command dialogs and add-ins read and write, under the hidden range names
// of the range-prompt nodes (code 25 and three characters). Members of a
// list replace the second character with their index 1-255.
#include <cstring>
#include "msgnum.h"

#include "cmdstack.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "refrecord.h"

namespace {

constexpr int kMaxMembers = 255;

struct Area {
  CmdNode cache;
  char name[6];
  int16_t file;
  int sheet;
};
Area a;

int Define(const char* name, const CmdArgValue* v) {
  NameItemData* item = nullptr;
  // A hidden name is dropped, not deleted: the dictionary keeps its entry
  // for the next definition.
  if (RangeNameFind(name, a.file, &item)) NameItemDrop(item);
  if (v->tag == kArgTagRange || v->tag == kArgTagRef) {
    RangeDesc range{kArgTagRange, v->flags, v->start, v->end};
    return NameItemCreateRange(kRefRangeName, name, a.file, &range) ? 0 : msg::kOutOfMemory;
  }
  return NameValueItemCreate(name, v->number, a.file) ? 0 : msg::kOutOfMemory;
}

int Undefine(const char* name, bool* existed) {
  NameItemData* item = nullptr;
  *existed = RangeNameFind(name, a.file, &item) != 0;
  if (*existed) NameItemDrop(item);
  return 0;
}

}  // namespace

void CmdArgContextSet(int16_t file, int sheet) {
  a.file = file;
  a.sheet = sheet;
}

char* CmdArgBuffer(uint16_t node) {
  if (node == kCmdRequestNode) node = CmdNamed(kNodeRequestRange);
  if (node == 0 || !CmdNodeDecode(node, 0, &a.cache)) return nullptr;
  const uint8_t kind = CmdKind(a.cache);
  if (kind != kCmdRangePrompt && kind != kCmdRangeListPrompt) return nullptr;
  std::memcpy(a.name, a.cache.payload, 5);
  a.name[5] = 0;
  if (a.name[0] == 0) return nullptr;
  return a.name;
}

NameItemData* CmdArgRef(uint16_t node) {
  const char* name = CmdArgBuffer(node);
  if (name == nullptr) return nullptr;
  NameItemData* item = nullptr;
  return RefTextParse(&item, a.sheet, name) == 0 ? item : nullptr;
}

int CmdArgStore(const void* value, uint16_t node) {
  if (value == nullptr || node == 0) return kArgMissing;
  const char* name = CmdArgBuffer(node);
  if (name == nullptr) return kArgMissing;
  char copy[6];
  std::memcpy(copy, name, sizeof copy);
  return Define(copy, static_cast<const CmdArgValue*>(value));
}

int CmdArgRelease(uint16_t node) {
  const char* name = CmdArgBuffer(node);
  if (name == nullptr) return 0;
  char member[6];
  std::memcpy(member, name, sizeof member);
  int first = 0;
  for (int i = 1; i <= kMaxMembers; ++i) {
    member[1] = static_cast<char>(i);
    bool existed = false;
    const int r = Undefine(member, &existed);
    if (!existed) break;
    if (r != 0 && first == 0) first = r;
  }
  return first;
}

int CmdArgStoreList(uint16_t node, void* const* values) {
  const char* name = CmdArgBuffer(node);
  if (name == nullptr || static_cast<uint8_t>(name[0]) != kArgNameMark || values == nullptr || values[0] == nullptr)
    return -1;
  char member[6];
  std::memcpy(member, name, sizeof member);
  const int released = CmdArgRelease(node);
  if (released != 0) return released;
  for (int i = 0; values[i] != nullptr; ++i) {
    if (i >= kMaxMembers) return 9331;
    member[1] = static_cast<char>(i + 1);
    const int r = Define(member, static_cast<const CmdArgValue*>(values[i]));
    if (r != 0) return r;
  }
  return 0;
}

int CmdArgStoreMember(uint16_t node, int index, const void* value) {
  const char* name = CmdArgBuffer(node);
  if (name == nullptr || value == nullptr || index < 1 || index > kMaxMembers) return kArgMissing;
  char member[6];
  std::memcpy(member, name, sizeof member);
  member[1] = static_cast<char>(index);
  return Define(member, static_cast<const CmdArgValue*>(value));
}

int CmdArgRefList(uint16_t node, void** out, int room) {
  if (out == nullptr || room <= 0) return 0;
  int n = 0;
  if (const char* name = CmdArgBuffer(node)) {
    char member[6];
    std::memcpy(member, name, sizeof member);
    for (int i = 1; i <= kMaxMembers && n < room - 1; ++i) {
      member[1] = static_cast<char>(i);
      NameItemData* item = nullptr;
      if (!RangeNameFind(member, a.file, &item)) break;
      if (item->kind != kRefRangeName || item->record == nullptr) break;
      // A record of the range itself: the members' hidden names go when
      // their level is popped, the list must not go with them.
      RangeDesc range{};
      NameRecordRange(item->record, &range);
      void* record = RangeRecordGet(&range, a.file, a.sheet, 0);
      if (record == nullptr) break;
      out[n++] = record;
    }
  }
  out[n] = nullptr;
  return n;
}
