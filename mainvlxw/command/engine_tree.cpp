// The command tree image and its decoders. Every read is checked against
// the table: a damaged node decodes as nothing instead of running off the
// end.
#include <cstring>
#include "msgnum.h"

#include "command.h"
#include "engine_internal.h"

namespace {
// Two zero bytes past the tail: the finish node at its very end reads its
// empty argument list from them.
constexpr uint32_t kTreeRoom = kCmdTreeAllocated + 2;
uint8_t g_tree[kTreeRoom];
uint16_t g_named[kCmdNamedNodes];
const CmdRoutine* g_routines = nullptr;
uint32_t g_routineCount = 0;

// A failed read sticks: `ok` goes false and `at` is parked at the end, so later reads fail too and
// give 0. Callers can therefore read several fields and test `ok` once, and loops that stop at a
// zero end on damage as well.
struct Reader {
  uint32_t at;
  bool ok = true;
  uint8_t Byte() {
    if (at + 1 > kTreeRoom) return Fail();
    return g_tree[at++];
  }
  uint16_t Word() {
    if (at + 2 > kTreeRoom) return Fail();
    const uint16_t v = static_cast<uint16_t>(g_tree[at] | g_tree[at + 1] << 8);
    at += 2;
    return v;
  }
  uint32_t Long() {
    // The low word is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    const uint32_t lo = Word();
    return lo | static_cast<uint32_t>(Word()) << 16;
  }
  uint8_t Fail() {
    ok = false;
    at = kTreeRoom;
    return 0;
  }
};

bool RoutineValid(uint32_t index) { return index < g_routineCount && g_routines && g_routines[index]; }

// One callback or key entry; false when damaged.
bool ReadSpec(Reader& r, CmdCallbackSpec* s, bool keyEntry) {
  *s = CmdCallbackSpec{};
  s->flags = r.Byte();
  // The key bit counts only in key entries; elsewhere it takes up no bytes. A key entry with key,
  // routine and node is 1 + 2 + 4 + 2 = 9 bytes long.
  if (keyEntry && (s->flags & kSpecHasKey)) s->key = r.Word();
  if (s->flags & kSpecHasRoutine) {
    s->routine = r.Long();
    if (r.ok && !RoutineValid(s->routine)) return false;
  }
  if (s->flags & kSpecHasNode) s->node = r.Word();
  return r.ok;
}

// Skips a list of key entries up to its zero byte.
bool SkipKeyList(Reader& r) {
  for (;;) {
    const uint32_t at = r.at;
    if (r.Byte() == 0) return r.ok;
    // The byte just tested is also the entry's flags byte, so the reader steps back before the
    // entry is read.
    r.at = at;
    CmdCallbackSpec e;
    if (!ReadSpec(r, &e, true)) return false;
  }
}
}  // namespace

int CmdPromptPayloadSize(uint8_t kind) {
  switch (kind) {
    case kCmdTextPrompt: return 14;
    case kCmdRangePrompt: case kCmdRangeListPrompt: return 6;
    case kCmdNumberPrompt: return 10;
    case kCmdIntegerPrompt: return 16;
    case kCmdListPrompt: return 28;
    case kCmdFilePrompt: return 4;
    case kCmdKeyPrompt: return 12;
    default: return -1;
  }
}

// Decodes into a local node and copies it out only on success; after a failure *c is blank with
// offset 0xFFFF. A nonzero promptKind replaces the kind in the flags word.
bool CmdNodeDecode(uint16_t node, uint8_t promptKind, CmdNode* c) {
  *c = CmdNode{};
  c->offset = 0xFFFF;
  // Offsets 0 and 1 hold the image's magic word.
  if (node < 2) return false;
  Reader r{node};
  CmdNode n{};
  n.offset = node;
  n.flags = r.Word();
  const uint8_t kind = promptKind ? promptKind : static_cast<uint8_t>(n.flags & kCmdKindMask);
  if (kind >= kCmdKinds) return false;
  // Optional fields take no space when their flag is clear, so the order of these reads is the
  // image's layout and must not change.
  if (n.flags & kNodeHasHelp) n.help = r.Word();
  if (n.flags & kNodeHasRoutine) {
    n.routine = r.Long();
    if (r.ok && !RoutineValid(n.routine)) return false;
  }
  if (n.flags & kNodeHasLink) n.link = r.Word();
  const bool prompt = kind >= kCmdTextPrompt && kind <= kCmdKeyPrompt;
  n.promptText = 1;
  if ((prompt || kind == kCmdMenu) && (n.flags & kNodePromptText)) n.promptText = r.Word();
  n.promptLine = 1;
  n.promptWidth = 80;
  if (prompt) {
    if (n.flags & kNodePromptLine) n.promptLine = r.Byte();
    if (n.flags & kNodePromptColumn) n.promptColumn = r.Byte();
    if (n.flags & kNodePromptWidth) n.promptWidth = r.Word();
  }
  // The defaults chain: with link 100 and fail node 200 but no alternative, altNode is 200; with
  // neither it is 100.
  n.failNode = n.link;
  n.eventNumber = 0xFFFF;
  if (kind == kCmdSequence || kind == kCmdCommand) {
    if (n.flags & kNodeHasFail) n.failNode = r.Word();
    n.altNode = n.failNode;
    if (n.flags & kNodeHasAlt) n.altNode = r.Word();
    if (n.flags & kNodeHasEvent) n.eventNumber = r.Word();
    // The argument list: up to six nodes; a seventh is kept to fail the
    // command with.
    for (;;) {
      const uint16_t a = r.Word();
      if (!r.ok) return false;
      if (a == 0) break;
      // The test passes for counts 0 to 6, so seven are stored. Further ones are read and dropped,
      // which still brings the reader past the closing zero.
      if (n.argCount <= kCmdMaxArgs) n.args[n.argCount++] = a;
    }
  } else if (kind == kCmdKeyMap) {
    n.keyList = static_cast<uint16_t>(r.at);
    if (!SkipKeyList(r)) return false;
  } else if (kind == kCmdMenu) {
    n.itemCount = r.Word();
    n.items = static_cast<uint16_t>(r.at);
    uint16_t found = 0;
    for (;;) {
      const uint32_t at = r.at;
      if (r.Byte() == 0) break;
      r.at = at;
      CmdCallbackSpec s;
      if (!ReadSpec(r, &s, false)) return false;
      ++found;
    }
    // A read past the end also looks like the closing zero, hence the test of `ok` beside the
    // count.
    if (!r.ok || found != n.itemCount) return false;
  } else if (prompt) {
    const int size = CmdPromptPayloadSize(kind);
    for (int i = 0; i < size; ++i) n.payload[i] = r.Byte();
    if (!ReadSpec(r, &n.callback, false)) return false;
    if (kind == kCmdListPrompt) {
      n.keyList = static_cast<uint16_t>(r.at);
      if (!SkipKeyList(r)) return false;
    }
  }
  if (!r.ok) return false;
  n.end = static_cast<uint16_t>(r.at);
  *c = n;
  return true;
}

uint16_t CmdCallbackSpecDecode(uint16_t at, CmdCallbackSpec* callback, bool keyEntry) {
  Reader r{at};
  if (!ReadSpec(r, callback, keyEntry)) return 0;
  return static_cast<uint16_t>(r.at);
}

// Returns the number of entries in the list, not the number stored: 20 entries with room for 16
// give 20, so callers must limit their loops to `room`. Damage gives -1, perhaps after some
// entries were written.
int CmdKeyListDecode(uint16_t at, CmdCallbackSpec* entries, int room) {
  Reader r{at};
  int n = 0;
  for (;;) {
    const uint32_t here = r.at;
    if (r.Byte() == 0) return r.ok ? n : -1;
    r.at = here;
    CmdCallbackSpec e;
    if (!ReadSpec(r, &e, true)) return -1;
    if (n < room) entries[n] = e;
    ++n;
  }
}

int CmdCallbackSpecRun(const CmdCallbackSpec& callback) {
  // The node is set first, so that the routine's call is built from the current node after the
  // move.
  if ((callback.flags & kSpecHasNode) && callback.node) EngineNodeSet(callback.node);
  if (callback.flags & kSpecHasRoutine) return CmdRoutineCall(callback.routine, CmdCall{EngineCurrentNode(), 0, {}});
  return 0;
}

int CmdRoutineCall(uint32_t index, const CmdCall& call) {
  return RoutineValid(index) ? g_routines[index](call) : 0;
}

int CmdTreeLoad(const CmdTreeImage* image) {
  if (!image || !image->bytes || image->size < 2 || image->size > kCmdTreeShipped || !image->named) return msg::kOutOfMemory;
  if ((image->bytes[0] | image->bytes[1] << 8) != kCmdTreeMagic) return msg::kOutOfMemory;
  // Everything is checked before this point, so a refused image leaves the loaded tree as it was.
  // Clearing first keeps the tail of a longer earlier image from showing behind a shorter one.
  std::memset(g_tree, 0, sizeof g_tree);
  std::memcpy(g_tree, image->bytes, image->size);
  std::memcpy(g_named, image->named, sizeof g_named);
  // The bytes and named nodes are copied, but the routine table is only pointed to and must
  // outlive the tree.
  g_routines = image->routines;
  g_routineCount = image->routineCount;
  return 0;
}

uint8_t* CmdTreeBytes() { return g_tree; }
uint16_t CmdNamed(int role) { return role >= 0 && role < kCmdNamedNodes ? g_named[role] : 0; }

uint16_t CmdTreeFlags(uint16_t node) {
  // The sum is formed in unsigned int, so node 0xFFFF gives 65537 and is refused instead of
  // wrapping to 1.
  if (node + 2u > kCmdTreeAllocated) return 0xFFFF;
  return static_cast<uint16_t>(g_tree[node] | g_tree[node + 1] << 8);
}
// Later decodes see the patch. Changing a bit that announces a field shifts how all bytes after it
// are read.
void CmdTreeFlagsSet(uint16_t node, uint16_t flags) {
  if (node + 2u > kCmdTreeAllocated) return;
  g_tree[node] = static_cast<uint8_t>(flags);
  g_tree[node + 1] = static_cast<uint8_t>(flags >> 8);
}

int CmdPayloadRoutineCall(const uint8_t* field, const CmdCall& call, int* result) {
  const uint32_t v = static_cast<uint32_t>(field[0] | field[1] << 8 | field[2] << 16) | static_cast<uint32_t>(field[3]) << 24;
  // Bytes 5, 0, 0, 0 call routine 4. When nothing is called, *result is left untouched.
  if (v == 0 || !RoutineValid(v - 1)) return 0;
  const int r = g_routines[v - 1](call);
  if (result) *result = r;
  return 1;
}
