// Export sequences as the assistant might send them, with handles that are
// live, stale (records freed earlier), forged (bytes of the input) or null.
// The heap may run short at any step. Every answer must be one of the
// exports' own codes, every recorded code one of the codes the exports
// raise, and the session must finish with nothing left on the heap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "dcl_host.h"

namespace {

// Hands out the input byte by byte and gives zeros once it is used up, so a step begun on the last
// byte still completes with defined arguments.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

// Codes that the session's error record may hold after an answer other than 0. 53505 is an allowed
// answer but not a recorded code, so it must come with another one in the record.
const std::set<uint32_t> kRecorded = {0,     9222,  9446,  11269, 11306, 11313, 11315, 11316, 11317,
                                      11332, 11334, 11335, 11336, 11340, 11343, 11347, 11352, 53250,
                                      53506, 57655, 57656, 57666};
const std::set<uint16_t> kAnswers = {0, 1, 53250, 53505};

// Addresses of records noted before a deletion. Some are freed later, so they may only be passed
// to exports and never dereferenced here.
std::vector<void*> g_seen;
uint8_t g_forged[256];

// A trap stops the process, which the fuzzer reports together with the input that led to it.
void check(DclSession* s, uint16_t r) {
  if (kAnswers.count(r) == 0) __builtin_trap();
  // The unary plus makes a copy of the code. The record is packed, and the reference that count
  // takes must not bind to a misaligned member.
  if (r != 0 && kRecorded.count(+s->error.code) == 0) __builtin_trap();
}

// The low two bits of one byte choose the kind of handle and the other six the index: 9 gives kind
// 1, a live handle, and index 2. With query set, a live handle is a query, otherwise a field of
// the current query. Empty tables give null, which also avoids a remainder by zero.
void* pick(DclEngine* e, Input& in, bool query) {
  const uint8_t b = in.byte();
  switch (b % 4) {
    case 0:
      return nullptr;
    case 1: {
      if (query) return e->queryCount > 0 ? e->queryTable[(b / 4) % e->queryCount] : nullptr;
      DclQueryRec* q = e->queryCount > 0 ? e->current : nullptr;
      return q != nullptr && q->fieldCount > 0 ? q->fieldArray[(b / 4) % q->fieldCount] : nullptr;
    }
    case 2:
      return g_seen.empty() ? nullptr : g_seen[(b / 4) % g_seen.size()];
    default:
      // Points at most 63 bytes into the 256, so at least 193 bytes behind the address belong to
      // the array when an export reads it as a record.
      return g_forged + (b / 4) % 64;
  }
}

// Notes all queries and their fields, because the caller cannot tell beforehand which ones the
// deletion will free.
void remember(DclEngine* e) {
  for (uint16_t i = 0; i < e->queryCount; ++i) {
    DclQueryRec* q = e->queryTable[i];
    g_seen.push_back(q);
    for (uint16_t k = 0; k < q->fieldCount; ++k) g_seen.push_back(q->fieldArray[k]);
  }
}

const char* const kNames[] = {"A", "a", "Amount", "AMOUNT", "Region", ""};

// Runs one operation chosen by a byte and checks its answer. Where an operation has no answer of
// this kind, r stays 0 and passes the check; entry stays null unless an iterator sets it.
// Remainder 23 has no case of its own and takes the default.
void step(DclSession* s, Input& in) {
  DclEngine* e = s->engine;
  DclEntry entry = nullptr;
  const uint8_t op = in.byte();
  uint16_t r = 0;
  switch (op % 25) {
    case 0: r = DCLQUERYNEW(s); break;
    // The handles have to be noted before the call, as the records cannot be walked once they are
    // freed.
    case 1: remember(e); r = DCLDELETEQUERY(s, pick(e, in, true), static_cast<uint8_t>(in.byte() % 6)); break;
    case 2: r = DCLSETQUERYASCURRENT(s, pick(e, in, true)); break;
    case 3: {
      const char* text = nullptr;
      r = DCLGETQUERYNAME(s, pick(e, in, true), &text);
      if (r == 0 && text == nullptr) __builtin_trap();
      break;
    }
    case 4:
      if (e->queryCount > 0 && e->current != nullptr) {
        // Static, so its address stays valid if a field keeps it after this step.
        static DclTableRec table{};
        const uint8_t b = in.byte();
        DclFieldAdd(e, e->current, (b & 1) ? &table : nullptr, kNames[b % 6], (b & 2) ? kFormTableName : kFormName,
                    nullptr);
      }
      break;
    case 5: r = DCLINSERTPREVIEWFIELD(s, pick(e, in, false), pick(e, in, false)); break;
    case 6: r = DCLDELETEPREVIEWFIELD(s, pick(e, in, false)); break;
    case 7: r = DCLSETFIELDSORTINFO(s, pick(e, in, false), in.word(), in.word() % 300); break;
    case 8: {
      uint8_t d = 0;
      uint16_t p = 0;
      r = DCLGETFIELDSORTINFO(s, pick(e, in, false), &d, &p);
      break;
    }
    // The next entry may be asked for without a first one, which exercises the answer for no
    // iteration under way.
    case 9: r = (in.byte() & 1) ? DCLGETFIRSTFIELD(s, nullptr, &entry) : DCLGETNEXTFIELD(s, nullptr, &entry); break;
    case 10: r = (in.byte() & 1) ? DCLGETFIRSTQUERY(s, &entry) : DCLGETNEXTQUERY(s, &entry); break;
    case 11: r = DCLSETACTIVEQUERYNAME(s, kNames[in.byte() % 6]); break;
    case 12: {
      DclHandle h = nullptr;
      r = DCLGETFIELDHANDLE(s, pick(e, in, false), kNames[in.byte() % 6], &h);
      break;
    }
    case 13: {
      char buffer[64];
      // Ranges from 0 to 64, so it never exceeds the buffer but includes the empty one.
      const uint16_t size = in.byte() % 65;
      const uint16_t q = DCLGETQUALIFIEDFIELDNAME(s, pick(e, in, false), buffer, size, in.byte() % 6);
      // This export answers with its own codes, which kAnswers does not hold, so q is checked here
      // and not handed to check.
      if (q != 0 && q != 11306 && q != 11315 && q != 9222) __builtin_trap();
      // Success promises a terminated text within size. With size 0 there is no room for the null,
      // so success would trap.
      if (q == 0 && std::memchr(buffer, 0, size) == nullptr) __builtin_trap();
      break;
    }
    case 14: r = DCLSETFIELDALIAS(s, pick(e, in, false), kNames[in.byte() % 6], in.byte() & 1); break;
    case 15:
      r = (in.byte() & 1) ? DCLSETFIELDDELETELATER(s, pick(e, in, false)) : DCLCLRFIELDDELETELATER(s, pick(e, in, false));
      break;
    case 16: r = DCLREORDERTWOFIELDS(s, pick(e, in, false), pick(e, in, false)); break;
    case 17:
      r = (in.byte() & 1) ? DCLQUERYREGISTERLINK(s, pick(e, in, true), in.word(), in.word(), 1)
                          : DCLQUERYUNREGISTERLINK(s, in.word());
      break;
    case 18: r = DCLPURGECOMPUTEDCOLUMNS(s); break;
    case 19: r = DCLSETUNIQUEFLAG(s, in.byte()); break;
    case 20: r = DCLINIT(s); break;
    case 21: r = (in.byte() & 1) ? DCLGETFIRSTPREVIEWFIELD(s, &entry) : DCLGETNEXTPREVIEWFIELD(s, &entry); break;
    case 22: r = DCLSETFIELDPREVIEWNUM(s, pick(e, in, false), in.word()); break;
    case 24: {
      // The heap runs short after a few more blocks, or no longer.
      const uint8_t b = in.byte();
      // For example, 6 allows two more blocks and 0x80 lifts the limit.
      Faults().allocsLeft = (b & 0x80) != 0 ? -1 : b % 4;
      break;
    }
    default: r = DCLSETFIELDAGGREGATE(s, pick(e, in, false), kNames[in.byte() % 6]); break;
  }
  check(s, r);
  // Both 0 and 53250 come with an entry, and the handle stored there must not be null.
  if (entry != nullptr && (r == 0 || r == kDclLastEntry) && *entry == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HostReset();
  Faults() = CritFaults{};
  DclCritUse(TestCritEntries());
  // Addresses from an earlier input mean nothing in this run and would make a result depend on the
  // inputs before it.
  g_seen.clear();
  std::memset(g_forged, 0, sizeof g_forged);
  // The same bytes serve as forged records and as the steps' input. The rest stays zero when the
  // input is shorter than 256 bytes.
  std::memcpy(g_forged, data, size < sizeof g_forged ? size : sizeof g_forged);
  DclSession* s = nullptr;
  uint8_t settings[kDclSettingsSize] = {};
  if (DCLSTART(&s, &Host().env, settings, 0) != 0) __builtin_trap();
  Input in{data, size};
  // The cap bounds the time one long input can take.
  for (int steps = 0; in.more() && steps < 400; ++steps) step(s, in);
  // The shortage is lifted first, so that DCLFINISH is judged with a working heap.
  Faults().allocsLeft = -1;
  // Ending must succeed whatever the steps did, and must also clear the caller's pointer.
  if (DCLFINISH(&s) != 0 || s != nullptr) __builtin_trap();
  DclCritUse(nullptr);
  if (CritLiveBlocks() != 0) __builtin_trap();
  return 0;
}
