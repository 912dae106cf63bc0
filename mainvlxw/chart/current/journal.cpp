// The chart journal (undo kind 2): its writers, its replay and the current
// chart re-established before Undo replays.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "changemap.h"
#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartsvc.h"
#include "msgnum.h"
#include "openfile.h"
#include "pool.h"
#include "printset.h"
#include "sheetdisp.h"
#include "slots.h"
#include "undo.h"
#include "view.h"

namespace {

// Packs what is needed to take back a chart change into undo blocks, and carries those blocks out
// when Undo hands them over. The writers put old bytes, a pointer or a list of operations behind a
// leading byte; ChartJournalReplay switches on that byte and calls the matching replay function. A
// target is given by address, which is checked against the live records, or by chart name, which
// is looked up again. The sets and the text table tie both halves together, since the replay
// refuses pointers it does not find there. ChartUndoPrepare has to run first, as several entries
// work on CurrentChartRecord.
ChartPending g_pending{};
// Set to kChartModeReplay while an entry is replayed. GraphRecordEnsure tests it and then leaves
// the sheet unmarked.
uint16_t g_mode = 0;
// Starts at 1, is held at 0 during a replay and gets its former value back afterwards.
uint16_t g_sealCheck = 1;

// Blocks allocated through the journal and not yet freed by its replay,
// detached default records, and texts whose old pointers the journal holds:
// the replay only ever frees or stores what these say it recorded.
std::set<const void*> g_allocated;
std::set<const void*> g_detached;
// The address of a removed record serves as its identity here. It is compared but not followed,
// because the record may be gone by the time of the replay.
std::set<const void*> g_removed;
// Records of removed named charts made again by name in this replay: saves
// of their old place are already put back.
std::vector<std::pair<const uint8_t*, size_t>> g_retired;
// Each text with its far form, taken while the text is alive.
std::map<const void*, FarPtr> g_texts;

// With Undo off nothing is recorded, but the chart change itself must still go ahead, so that one
// code becomes 0. Other codes pass through and stop the caller.
int Recorded(int r) { return r == msg::kUndoOff ? 0 : r; }

// Fills the field with zeros and copies at most size - 1 characters, so a terminator is present
// even after a cut. NameOf depends on that. A null name gives an empty field.
void NameCopy(char* field, int size, const char* name) {
  std::memset(field, 0, size_t(size));
  if (name != nullptr) std::strncpy(field, name, size_t(size - 1));
}

// Refuses a field without a terminator, as later string calls would run past it. The whole field
// is copied, so out needs room for size bytes.
bool NameOf(const char* field, int size, char* out) {
  const void* end = std::memchr(field, 0, size_t(size));
  if (end == nullptr) return false;
  std::memcpy(out, field, size_t(size));
  return true;
}

// ------------------------------------------------------------ addresses

struct Area {
  const uint8_t* at;
  size_t size;
};

// The test n <= a.size has to come before the subtraction, which would otherwise wrap. In an area
// of 10 bytes, 4 bytes at offset 6 fit and at offset 7 do not.
bool Inside(const Area& a, const uint8_t* p, size_t n) {
  return a.at != nullptr && p >= a.at && n <= a.size && size_t(p - a.at) <= a.size - n;
}

// Tests the record itself and the five blocks reached through its pointers. A block that is not
// allocated has a null address and fails in Inside, whatever its count says.
bool InRecord(const ChartSettings* c, const uint8_t* p, size_t n) {
  if (c == nullptr) return false;
  const Area areas[] = {
      {reinterpret_cast<const uint8_t*>(c), sizeof *c},
      {reinterpret_cast<const uint8_t*>(c->series), size_t(c->seriesCount) * sizeof(ChartSeriesEntry)},
      {reinterpret_cast<const uint8_t*>(c->fontSlots), sizeof(ChartFontSlots)},
      {reinterpret_cast<const uint8_t*>(c->partFormats), sizeof(ChartPartFormats)},
      {reinterpret_cast<const uint8_t*>(c->partValues), size_t(c->partValueCount) * sizeof(ChartPartValue)},
      {reinterpret_cast<const uint8_t*>(c->pointFormats), size_t(c->pointFormatCount) * sizeof(ChartPointFormat)},
  };
  for (const Area& a : areas)
    if (Inside(a, p, n)) return true;
  return false;
}

// Arguments and result of ProbeOne, whose signature has room for the record alone. KnownArea sets
// all three before it starts the walk, so two walks must not be nested.
const uint8_t* g_probe = nullptr;
size_t g_probeSize = 0;
ChartSettings* g_probeOwner = nullptr;
int ProbeOne(ChartSettings* c) {
  if (!InRecord(c, g_probe, g_probeSize)) return 0;
  g_probeOwner = c;
  return 1;
}

// KnownArea: the bytes lie inside a chart record of an open file, a block
// it owns, or a word of the chart state that the journal records; *owner
// is the record when the bytes are in one.
bool KnownArea(const void* address, size_t n, ChartSettings** owner) {
  const auto* p = static_cast<const uint8_t*>(address);
  *owner = nullptr;
  if (p == nullptr) return false;
  // Trying the current record first spares the walk over all files when the bytes belong to it.
  if (InRecord(CurrentChartRecord, p, n)) {
    *owner = CurrentChartRecord;
    return true;
  }
  // A match in one of these words leaves *owner null, and TextsAcceptable then has no text fields
  // to check.
  const Area state[] = {
      {reinterpret_cast<const uint8_t*>(&CurrentChartRecord), sizeof CurrentChartRecord},
      {reinterpret_cast<const uint8_t*>(&ChartWorkFile), sizeof ChartWorkFile},
      {reinterpret_cast<const uint8_t*>(CurrentSettingsFileAddress()), sizeof(int16_t)},
  };
  for (const Area& a : state)
    if (Inside(a, p, n)) return true;
  g_probe = p;
  g_probeSize = n;
  g_probeOwner = nullptr;
  if (ChartForEachInAllFiles(ProbeOne) == 0) return false;
  *owner = g_probeOwner;
  return true;
}

// Old bytes that cover a record's text fields may only put back texts the
// record or the journal holds: any other value would be taken for a text.
bool TextsAcceptable(const ChartSettings* c, const uint8_t* at, const uint8_t* bytes, size_t n) {
  if (c == nullptr) return true;
  const uint8_t* texts = c->image + kChartSetTexts;
  for (int k = 0; k < kChartTextCount; ++k) {
    const uint8_t* field = texts + 4 * k;
    // Fields that the stretch does not touch keep their value and need no check.
    if (at + n <= field || field + 4 <= at) continue;
    uint8_t value[4];
    // Builds the field as it would stand after the copy, since a stretch may begin or end inside
    // it. With at = texts + 2 and n = 4, field 0 gets its last two bytes from the entry and field
    // 1 its first two; the other bytes come from the record.
    for (int b = 0; b < 4; ++b) value[b] = field + b >= at && field + b < at + n ? bytes[field + b - at] : field[b];
    FarPtr f;
    std::memcpy(&f, value, sizeof f);
    if (f == 0 || std::memcmp(value, field, 4) == 0) continue;
    // The table is keyed by pointer while the record holds far forms, so the values are searched
    // one by one.
    bool known = false;
    for (const auto& t : g_texts)
      if (t.second == f) known = true;
    if (!known) return false;
  }
  return true;
}

// ------------------------------------------------------------ replay

// The chart that was current before an entry that works on another one.
struct CurrentKept {
  // The initialisers take the snapshot when the object is declared, so it must be declared before
  // the globals are changed. There is no destructor: the caller has to reach restore() on failure
  // too.
  ChartSettings* record = CurrentChartRecord;
  uint16_t notify = ChartNotifyOn;
  int16_t work = ChartWorkFile;
  void restore() const {
    CurrentChartRecord = record;
    ChartNotifyOn = notify;
    ChartWorkFile = work;
  }
};

// Compares addresses without reading them. The stretch must lie wholly inside one retired record.
bool Retired(const void* p, size_t n) {
  const auto* at = static_cast<const uint8_t*>(p);
  for (const auto& r : g_retired)
    if (at >= r.first && at + n <= r.first + r.second) return true;
  return false;
}

int ReplayBytes(const uint8_t* d, uint16_t size) {
  ChartJrnBytesHead h;
  if (size < sizeof h) return 1;
  std::memcpy(&h, d, sizeof h);
  // This test must precede KnownArea. The old place of a record that was made again need not
  // belong to a live chart, and a refusal there would stop the whole replay, while 0 lets the
  // older entries go on.
  if (h.length <= size - sizeof h && Retired(h.address, h.length)) return 0;
  ChartSettings* owner = nullptr;
  if (h.length > size - sizeof h || !KnownArea(h.address, h.length, &owner)) return 1;
  auto* at = static_cast<uint8_t*>(h.address);
  // Checked before the copy, so a refused entry leaves the record as it was.
  if (!TextsAcceptable(owner, at, d + sizeof h, h.length)) return 1;
  std::memcpy(at, d + sizeof h, h.length);
  return 0;
}

int ReplayAlloc(const uint8_t* d, uint16_t size) {
  ChartJrnAllocEntry e;
  if (size < sizeof e) return 1;
  std::memcpy(&e, d, sizeof e);
  void* const block = e.block;
  // A block is freed here if ChartJournalAlloc recorded it and no earlier entry has freed it.
  // Taking it out of the set makes a second entry for the same address fail instead of freeing
  // twice.
  auto it = g_allocated.find(block);
  if (it == g_allocated.end()) return 1;
  g_allocated.erase(it);
  MemFree(block, e.size);
  return 0;
}

// The named chart of a journal entry, found by name in the current file
// (made the work file) or created empty by that name.
int NamedReplayTarget(const char* field, ChartSettings** out) {
  char name[kChartNameField];
  if (!NameOf(field, kChartNameField, name)) return 1;
  ChartWorkIdReset();
  *out = nullptr;
  const int r = NamedChartGetOrCreate(name, out);
  // Success without a record is turned into 1, so callers may use *out as soon as they get 0.
  return r != 0 ? r : (*out == nullptr ? 1 : 0);
}

// Finds the record by name rather than by address, so the entry still works when the chart was
// deleted and made again at another place in between.
int ReplayField(const uint8_t* d, uint16_t size) {
  ChartJrnFieldHead h;
  if (size < sizeof h) return 1;
  std::memcpy(&h, d, sizeof h);
  // The head stores no length: whatever follows it is the saved stretch.
  const uint16_t n = uint16_t(size - sizeof h);
  // A field save covers the settings image and the chart index after it.
  if (h.position > kChartImageBytes + 1 || n > kChartImageBytes + 1 - h.position) return 1;
  ChartSettings* c = nullptr;
  if (int r = NamedReplayTarget(h.name, &c)) return r;
  auto* at = reinterpret_cast<uint8_t*>(c) + h.position;
  if (!TextsAcceptable(c, at, d + sizeof h, n)) return 1;
  CurrentChartRecord = c;
  // An entry without bytes is valid. ChartJournalOps writes one just to have the named chart made
  // current by the line above.
  if (n != 0) std::memcpy(at, d + sizeof h, n);
  return 0;
}

// Does the opposite of what was recorded: an added watch is removed and a removed one added. It
// acts on the current record, so an entry replayed earlier must have set that. Without a current
// chart there is nothing to do.
int ReplayWatch(const uint8_t* d, uint16_t size) {
  if (size < sizeof(ChartJrnWatchEntry)) return 1;
  const int slot = d[1];
  if (CurrentChartRecord == nullptr) return 0;
  return d[0] == kChartJrnWatchAdded ? ChartRangeWatchRemove(slot, CurrentChartRecord)
                                     : ChartRangeWatchAdd(slot, CurrentChartRecord);
}

int ReplayDetached(const uint8_t* d, uint16_t size) {
  ChartJrnDetachedEntry e;
  if (size < sizeof e) return 1;
  std::memcpy(&e, d, sizeof e);
  auto it = g_detached.find(e.record);
  // The record must still be waiting in the set and its file must still be open. Otherwise the
  // entry is refused before any state changes.
  if (it == g_detached.end() || FileLookup(e.file) == nullptr) return 1;
  g_detached.erase(it);
  FileSetChartList(e.file, e.record);
  if (e.file == CurrentFile()) {
    CurrentChartRecord = e.record;
    ChartOutputRequest();
  }
  return 0;
}

int ReplayRemoved(const uint8_t* d, uint16_t size) {
  ChartJrnRemovedHead h;
  // The size must match exactly, because a whole ChartSettings is copied out of the entry below.
  if (size != sizeof h + sizeof(ChartSettings)) return 1;
  std::memcpy(&h, d, sizeof h);
  auto it = g_removed.find(h.record);
  char name[kChartNameField];
  if (it == g_removed.end() || !NameOf(h.name, kChartNameField, name)) return 1;
  // Taken out before the file is tested, so the entry of a closed file is used up as well. That
  // case returns 0 and the older entries still run.
  g_removed.erase(it);
  // A file closed since takes its charts with it.
  if (FileLookup(h.file) == nullptr) return 0;
  ChartWorkIdSet(h.file);
  ChartSettings* c = nullptr;
  if (int r = NamedChartGetOrCreate(name, &c)) return r;
  if (c == nullptr) return 1;
  std::memcpy(static_cast<void*>(c), d + sizeof h, sizeof *c);
  // The watches come back one by one with their own entries.
  c->watchCount = 0;
  c->watches = nullptr;
  g_retired.emplace_back(reinterpret_cast<const uint8_t*>(h.record), sizeof(ChartSettings));
  // Watch entries replayed after this one act on the current record, so the chart just made again
  // has to be it.
  CurrentChartRecord = c;
  return 0;
}

int ReplayCreated(const uint8_t* d, uint16_t size) {
  ChartJrnCreatedEntry e;
  if (size < sizeof e) return 1;
  std::memcpy(&e, d, sizeof e);
  char name[kChartNameField];
  if (!NameOf(e.name, kChartNameField, name)) return 1;
  const int16_t work = ChartWorkFile;
  // NamedChartDelete gets just the name, so the work file is switched to the recorded one for the
  // call and put back whatever the result.
  ChartWorkFile = e.file;
  const int r = NamedChartDelete(name);
  ChartWorkFile = work;
  return r;
}

int ReplayNamedList(const uint8_t* d, uint16_t size) {
  ChartJrnListHead h;
  if (size < sizeof h) return 1;
  std::memcpy(&h, d, sizeof h);
  char name[kChartNameField];
  if (!NameOf(h.name, kChartNameField, name)) return 1;
  const CurrentKept kept;
  ChartWorkFile = h.file;
  ChartSettings* c = nullptr;
  int r = NamedChartGetOrCreate(name, &c);
  if (r == 0 && c == nullptr) r = 1;
  if (r == 0) {
    // The index is taken from the entry, because the lookup may have just created the chart empty.
    c->index = h.index;
    CurrentChartRecord = c;
    // The list works on a chart made current for this call alone, so operations that test
    // ChartNotifyOn stay quiet. kept.restore() puts the flag back.
    ChartNotifyOn = 0;
    r = ChartOpListApply(d + sizeof h, uint16_t(size - sizeof h));
  }
  kept.restore();
  return r;
}

int ReplayDefaultList(const uint8_t* d, uint16_t size) {
  ChartJrnDefaultListHead h;
  if (size < sizeof h) return 1;
  std::memcpy(&h, d, sizeof h);
  auto* c = static_cast<ChartSettings*>(FileGetChartList(h.file));
  if (c == nullptr) return 1;
  const CurrentKept kept;
  // When the list concerns the chart that is already current, its notifications stay as they were;
  // for another chart they are switched off.
  ChartNotifyOn = c == CurrentChartRecord ? kept.notify : 0;
  CurrentChartRecord = c;
  const int r = ChartOpListApply(d + sizeof h, uint16_t(size - sizeof h));
  kept.restore();
  return r;
}

int ReplayRename(const uint8_t* d, uint16_t size) {
  ChartJrnRenameEntry e;
  if (size < sizeof e) return 1;
  std::memcpy(&e, d, sizeof e);
  char former[kChartRenameField], now[kChartRenameField];
  if (!NameOf(e.former, kChartRenameField, former) || !NameOf(e.now, kChartRenameField, now)) return 1;
  // The arguments run from the present name back to the former one. Both were checked for a
  // terminator first.
  return NamedChartRename(now, former);
}

// The operations take their data from the list; none reads past its end.
int OpApply(uint8_t op, uint8_t n, const uint8_t* data, uint16_t have, uint16_t* used) {
  ChartSettings* c = CurrentChartRecord;
  ChartPending& p = ChartPendingRegisters();
  *used = 0;
  switch (op) {
    case kChartOpByte:
      if (have < 1) return 1;
      *used = 1;
      return ChartSettingSetTo(n, data[0]);
    case kChartOpWord: {
      if (have < 2) return 1;
      *used = 2;
      // ChartWordSet takes its slot and value from the shared pending registers. They are copied
      // and put back, so a value that was waiting there survives the replay.
      const ChartPending kept = p;
      p.slot = n;
      // The low byte comes first: 0x34, 0x12 gives 0x1234.
      p.word = uint16_t(data[0] | (data[1] << 8));
      const int r = ChartWordSet();
      p = kept;
      return r;
    }
    case kChartOpReal: {
      if (have < 10) return 1;
      *used = 10;
      const ChartPending kept = p;
      p.slot = n;
      std::memcpy(p.real, data, 10);
      const int r = ChartRealSet();
      p = kept;
      return r;
    }
    case kChartOpSlot:
      if (ChartNotifyOn) ChartChangedNotify();
      return 0;
    case kChartOpFormat: {
      if (have < 4) return 1;
      *used = 4;
      if (c == nullptr || n > 2) return 1;
      uint32_t v;
      std::memcpy(&v, data, 4);
      ChartFormatWordStore(c, n, v);
      ChartChangedNotify();
      return 0;
    }
    case kChartOpText: {
      if (have < sizeof(char*)) return 1;
      *used = sizeof(char*);
      if (c == nullptr || n >= kChartTextCount) return 1;
      char* text;
      std::memcpy(&text, data, sizeof text);
      // The parameter is a pointer, not characters. It is accepted if ChartJournalKeepText entered
      // it when the operation was recorded.
      if (text != nullptr && g_texts.count(text) == 0) return 1;
      if (ChartNotifyOn) ChartChangedNotify();
      char* now = ChartTextGet(c, n);
      if (text != now) {
        if (now != nullptr) MemFree(now, uint16_t(std::strlen(now) + 1));
        // The text now belongs to the record again, so the journal gives up its claim. A second
        // entry with this pointer is then refused, unless the text is already in place when the
        // pointer is tested no more.
        g_texts.erase(text);
        ChartTextStore(c, n, text);
      }
      return 0;
    }
    case kChartOpAllRanges:
      if (ChartNotifyOn)
        for (int slot = 0; slot < kGraphParamCount; ++slot) ChartChangedNotify();
      return 0;
    case kChartOpWatchRemove: return c != nullptr ? ChartRangeWatchRemove(n, c) : 0;
    case kChartOpWatchAdd: return c != nullptr ? ChartRangeWatchAdd(n, c) : 0;
    // An unknown operation counts as one without a parameter, and the list goes on with the next
    // pair.
    default: return 0;
  }
}

}  // namespace

// Shared by reference. Code that borrows a register for a call, as OpApply does, must put the old
// value back.
ChartPending& ChartPendingRegisters() { return g_pending; }
uint16_t& ChartStateMode() { return g_mode; }
uint16_t& ChartSealCheck() { return g_sealCheck; }

// Marks the first sheet of the current file as changed; no record is created. In a replay, or when
// the file is not open, it does nothing.
void GraphRecordEnsure() {
  if (g_mode == kChartModeReplay) return;
  const int16_t file = CurrentFile();
  if (FileLookup(file) != nullptr) SheetMarkChangedFar(FileFirstSheet(file));
}

// ------------------------------------------------------------ writers

int ChartJournalSaveBytes(void* address, uint16_t length) {
  auto* p = static_cast<uint8_t*>(address);
  uint8_t entry[kChartJournalEntryMax];
  constexpr uint16_t kRoom = kChartJournalEntryMax - sizeof(ChartJrnBytesHead);
  // A longer stretch goes in several entries, each at most what one holds.
  uint16_t done = 0;
  // The loop body runs at least once, so length 0 still writes an entry. If one entry holds R
  // bytes, a stretch of 2R + 5 goes out as R, R and 5, each with its own address.
  do {
    const uint16_t n = std::min<uint16_t>(kRoom, uint16_t(length - done));
    const ChartJrnBytesHead h{kChartJrnBytes, 0, n, p + done};
    std::memcpy(entry, &h, sizeof h);
    std::memcpy(entry + sizeof h, p + done, n);
    if (int r = Recorded(UndoSaveBlock(kUndoKindChartSettings, entry, uint16_t(sizeof h + n)))) return r;
    done = uint16_t(done + n);
  } while (done < length);
  return 0;
}

int ChartJournalAlloc(uint16_t size, void** out) {
  void* block = SlotAlloc(kTagMemAlloc, size, kSlotChartState);
  if (block == nullptr) return msg::kOutOfMemory;
  std::memset(block, 0, size);
  const ChartJrnAllocEntry e{kChartJrnAlloc, 0, size, block};
  const int r = UndoSaveBlock(kUndoKindChartSettings, &e, sizeof e);
  if (r == 0) {
    // The block is listed once its entry is stored. With Undo off the caller still gets it, but no
    // replay will free it.
    g_allocated.insert(block);
  } else if (r != msg::kUndoOff) {
    // No entry will free this block later, so it is released here; *out is left unset and the code
    // goes to the caller.
    MemFree(block, size);
    return r;
  }
  *out = block;
  return 0;
}

int ChartJournalSaveField(ChartSettings* c, int position, uint16_t length) {
  if (c == nullptr || position < 0 || position + length > kChartImageBytes + 1) return 0;
  // The default chart is saved by address, a named chart by its name, which ReplayField looks up
  // again.
  if (c->index == kChartIndexDefault) {
    // Undo makes this record current again: its pointer is recorded as if
    // it were the current one.
    ChartSettings* current = CurrentChartRecord;
    CurrentChartRecord = c;
    const int r = Recorded(UndoSaveFar(&CurrentChartRecord, sizeof CurrentChartRecord));
    CurrentChartRecord = current;
    if (r != 0) return r;
    if (length == 0) return 0;
    return ChartJournalSaveBytes(reinterpret_cast<uint8_t*>(c) + position, length);
  }
  // Length 0 still writes one entry, which carries the name alone. Longer stretches are split,
  // with the position moved on by the bytes already done.
  uint8_t entry[kChartJournalEntryMax];
  constexpr uint16_t kRoom = kChartJournalEntryMax - sizeof(ChartJrnFieldHead);
  uint16_t done = 0;
  do {
    const uint16_t n = std::min<uint16_t>(kRoom, uint16_t(length - done));
    ChartJrnFieldHead h{};
    h.kind = kChartJrnField;
    NameCopy(h.name, kChartNameField, NamedChartName(c));
    h.position = uint16_t(position + done);
    std::memcpy(entry, &h, sizeof h);
    std::memcpy(entry + sizeof h, reinterpret_cast<uint8_t*>(c) + position + done, n);
    if (int r = Recorded(UndoSaveBlock(kUndoKindChartSettings, entry, uint16_t(sizeof h + n)))) return r;
    done = uint16_t(done + n);
  } while (done < length);
  return UndoSaveCurrentFile();
}

// The list is stored without a head, so its first operation code is the byte ChartJournalReplay
// switches on. Operation codes must therefore differ from the kChartJrn values.
int ChartJournalOps(uint16_t length, const uint8_t* ops) {
  int r = Recorded(UndoSaveBlock(kUndoKindChartSettings, ops, length));
  // Written after the list, so that a replay from the newest entry back makes the right chart
  // current before the operations reach it.
  if (r == 0) r = ChartJournalSaveField(CurrentChartRecord, 0, 0);
  if (r == 0) r = UndoSaveCurrentFile();
  return r;
}

int ChartJournalOp(uint8_t op, uint8_t n, const void* data, uint16_t dataBytes) {
  uint8_t list[2 + 16];
  if (dataBytes > sizeof list - 2) return 0;
  list[0] = op;
  list[1] = n;
  if (dataBytes != 0) std::memcpy(list + 2, data, dataBytes);
  // A text must be in the table before its entry can be replayed, as OpApply refuses unknown
  // pointers.
  if (op == kChartOpText && dataBytes == sizeof(char*)) {
    char* text;
    std::memcpy(&text, data, sizeof text);
    ChartJournalKeepText(text);
  }
  return ChartJournalOps(uint16_t(2 + dataBytes), list);
}

void ChartJournalKeepText(const char* text) {
  if (text != nullptr && UndoRecording()) g_texts[text] = PoolFarOf(text);
}

// The bytes come from before, while record supplies the address that ReplayRemoved later looks
// for. A null argument, or Undo not recording, leaves nothing written.
int ChartJournalNamedRemoved(const ChartSettings* before, const ChartSettings* record, const char* name, int16_t file) {
  if (before == nullptr || record == nullptr || !UndoRecording()) return 0;
  std::vector<uint8_t> entry(sizeof(ChartJrnRemovedHead) + sizeof(ChartSettings));
  ChartJrnRemovedHead h{};
  h.kind = kChartJrnRemoved;
  NameCopy(h.name, kChartNameField, name);
  h.file = file;
  h.record = record;
  std::memcpy(entry.data(), &h, sizeof h);
  std::memcpy(entry.data() + sizeof h, static_cast<const void*>(before), sizeof(ChartSettings));
  const int r = UndoSaveBlock(kUndoKindChartSettings, entry.data(), uint16_t(entry.size()));
  if (r == 0) g_removed.insert(record);
  return Recorded(r);
}

int ChartJournalDetached(int16_t file, ChartSettings* record) {
  const ChartJrnDetachedEntry e{kChartJrnDetached, file, record};
  const int r = UndoSaveBlock(kUndoKindChartSettings, &e, sizeof e);
  // Listed only when the entry was stored; with Undo off the record stays out of the set although
  // the caller gets 0.
  if (r == 0) g_detached.insert(record);
  return Recorded(r);
}

// ------------------------------------------------------------ replay

int ChartOpListApply(const uint8_t* ops, uint16_t length) {
  uint16_t at = 0;
  // An operation is two bytes, op and n, followed by its parameter. A byte operation and a slot
  // operation take 5 bytes: the position goes 2, 3, 5 and the result is 0. Cut to 4 bytes, one is
  // left over and the result is 1.
  while (length - at >= 2) {
    const uint8_t op = ops[at], n = ops[at + 1];
    at = uint16_t(at + 2);
    uint16_t used = 0;
    if (int r = OpApply(op, n, ops + at, uint16_t(length - at), &used)) return r;
    at = uint16_t(at + used);
  }
  // A list whose last operation lacks its parameter is cut short.
  return at == length ? 0 : 1;
}

int ChartJournalReplay(void* data, uint16_t size) {
  const auto* d = static_cast<const uint8_t*>(data);
  if (d == nullptr || size == 0) {
    UndoSetStopMark(1);
    return 1;
  }
  // Both are put back below on success and failure alike, so no return may be added between here
  // and there.
  const uint16_t mode = g_mode, seal = g_sealCheck;
  g_mode = kChartModeReplay;
  g_sealCheck = 0;
  int r;
  switch (d[0]) {
    case kChartJrnBytes: r = ReplayBytes(d, size); break;
    case kChartJrnAlloc: r = ReplayAlloc(d, size); break;
    case kChartJrnField: r = ReplayField(d, size); break;
    case kChartJrnWatchAdded:
    case kChartJrnWatchRemoved: r = ReplayWatch(d, size); break;
    case kChartJrnDetached: r = ReplayDetached(d, size); break;
    case kChartJrnRemoved: r = ReplayRemoved(d, size); break;
    case kChartJrnCreated: r = ReplayCreated(d, size); break;
    case kChartJrnList: r = ReplayNamedList(d, size); break;
    case kChartJrnDefaultList: r = ReplayDefaultList(d, size); break;
    case kChartJrnRename: r = ReplayRename(d, size); break;
    default: r = ChartOpListApply(d, size); break;
  }
  g_mode = mode;
  g_sealCheck = seal;
  // A step that fails, or an entry too short or not understood, ends the
  // replay here: the older entries would work on a state it did not reach.
  if (r != 0) UndoSetStopMark(uint16_t(r));
  return r;
}

void ChartUndoPrepare() {
  // The retired addresses hold for one replay; afterwards the same memory may serve another chart.
  g_retired.clear();
  const char* name = ChartContextName();
  if (name != nullptr && name[0] != 0) {
    ChartSettings* c = nullptr;
    // A chart name in the context wins, provided the selection is of kind 1 and the lookup
    // succeeds. Otherwise the pointer is cleared, so that the last line falls back to the file's
    // own chart.
    if (DrawSelectionKind(CurrentSheet()) == 1 && NamedChartGetOrCreate(name, &c) == 0) CurrentChartRecord = c;
    else CurrentChartRecord = nullptr;
  } else if (ChartSettings* c = ChartContextRecord()) {
    CurrentChartRecord = c;
  }
  if (CurrentChartRecord == nullptr) CurrentChartRecord = static_cast<ChartSettings*>(FileGetChartList(CurrentFile()));
}
