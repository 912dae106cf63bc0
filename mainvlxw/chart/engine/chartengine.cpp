// The chart engine's driver: set-up, the step table and its two orders, the
// retry on a plot that has become too small, the prepare and finish steps,
// and the chain of element slots with its blocks and hooks.
#include "chartengine.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "chartaxis.h"
#include "chartlayout.h"
#include "chartset.h"
#include "cmdstack.h"
#include "events.h"
#include "viewstate.h"

namespace {

// Turns a chart's settings and data into a picture: a table of fixed-size slots whose links lead
// to blocks of drawing records. A posted request becomes g_current, and ChartWindowUpdate takes it
// through set-up to ChartStepDriver, which calls the steps of one table row until the run is done,
// stopped or started again. The steps open elements with ChartElementBegin and append records at
// the shared write position, so opening one element ends writing to the last. Runs share the
// engine state, the work record and the block table, and must not be interleaved.
ChartEngineState g_engine;
ChartEngineWork g_work;
ChartDrawRequest g_viewRequest;
// ChartCurrentRequestSet turns null into the view's request and ChartDrawRequestPost ignores null,
// so this normally points at a request.
ChartDrawRequest* g_current = &g_viewRequest;
uint16_t g_running = 0;

// The blocks of the pictures, by number (number = index + 1), and the bytes
// each has beyond its size (a slot table's closing record).
// The engine owns them: the pictures of charts still shown when the program
// ends (their elements go with the format pools, not one by one) are given
// back with the table.
struct BlockTable : std::vector<uint8_t*> {
  BlockTable() = default;
  // Copying is ruled out because two tables holding the same pointers would both delete them.
  BlockTable(const BlockTable&) = delete;
  BlockTable& operator=(const BlockTable&) = delete;
  ~BlockTable() {
    for (uint8_t* b : *this) delete[] b;
  }
};
// A released block leaves a null entry instead of being erased, because links hold block numbers
// and the later numbers must not shift. Numbers start at 1 so that a reference of 0 can mean no
// target.
BlockTable g_blocks;
// Runs parallel to g_blocks: the two are always extended and refilled together at the same index.
std::vector<uint8_t> g_blockTails;

// The size of a block is kept in the four bytes ahead of its data. Block pointers passed around
// point at the data, so they must go through BlockBase before delete[].
constexpr uint32_t kSizeBytes = 4;
constexpr uint8_t kEndRecord[2] = {kPicOpEnd, 160};

uint8_t* BlockBase(const uint8_t* data) { return const_cast<uint8_t*>(data) - kSizeBytes; }

// Searches by address, so it also accepts a pointer into the middle of a block. The two bytes
// behind the size are included because the last slot's successor is the closing record there. On 0
// the offset is not written.
int BlockNumberOf(const uint8_t* at, uint32_t* offset) {
  for (size_t i = 0; i < g_blocks.size(); ++i) {
    uint8_t* base = g_blocks[i];
    if (base == nullptr) continue;
    uint32_t size;
    std::memcpy(&size, base, sizeof size);
    const uint8_t* data = base + kSizeBytes;
    if (at >= data && at <= data + size + sizeof kEndRecord) {
      *offset = uint32_t(at - data);
      return int(i + 1);
    }
  }
  return 0;
}

// Nothing here checks for the end of the block. The room has to come from ChartElementBudget, so a
// step that writes more records needs a larger budget there.
void Put8(uint8_t v) { *g_engine.write++ = v; }
void Put16(uint16_t v) {
  Put8(uint8_t(v));
  Put8(uint8_t(v >> 8));
}
// Reads byte by byte, low byte first, so records may start at odd addresses.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return uint32_t(Get16(p)) | (uint32_t(Get16(p + 2)) << 16); }

uint8_t* SlotTable() { return g_current != nullptr ? g_current->picture : nullptr; }

// The reference is stored low byte first: block 3, offset 6 is 0x00030006 and becomes 06 00 03 00.
// Other routines compare the second byte with kPicLinkActive for equality, so an active link may
// carry no further flag bits.
void LinkWrite(uint8_t* at, uint8_t flags, ChartPicRef target) {
  at[0] = kPicOpLink;
  at[1] = uint8_t(flags | kPicLinkEmpty);
  at[2] = uint8_t(target);
  at[3] = uint8_t(target >> 8);
  at[4] = uint8_t(target >> 16);
  at[5] = uint8_t(target >> 24);
}

bool IsSeriesSlot(int slot) { return slot >= 92 && slot <= 160; }
// Slots 92 to 137 come in pairs per series and 138 to 160 singly, so 97 gives 2 and 140 also gives
// 2. Valid only for a slot that passes IsSeriesSlot.
int SeriesOfAnySlot(int slot) { return slot < 138 ? (slot - 92) / 2 : slot - 138; }

bool HasPoints(int s) { return g_work.pointCount[s] != 0; }

// The settings image byte, 0 for a position outside the image.
uint8_t Setting(int n) {
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr || n < 0 || n >= kChartImageBytes) return 0;
  return c->image[n];
}

// The fourth rectangle of four 16-bit words, matching the placement byte at index 3 that
// ChartPrepareStep tests.
constexpr int kPlotFrameRect = kChartImagePlacementRects + 3 * 8;

void RectRead(int at, uint16_t r[4]) {
  const ChartSettings* c = ChartEngineSettings();
  for (int i = 0; i < 4; ++i) r[i] = c != nullptr ? ChartImageWord(*c, at + 2 * i) : 0;
}
void RectWrite(int at, const uint16_t r[4]) {
  ChartSettings* c = ChartEngineSettings();
  if (c == nullptr) return;
  for (int i = 0; i < 4; ++i) {
    c->image[at + 2 * i] = uint8_t(r[i]);
    c->image[at + 2 * i + 1] = uint8_t(r[i] >> 8);
  }
}

// Widens [lo, hi] symmetrically to at least the plot minimum within the
// picture; when one side meets the picture's edge the other takes the rest,
// so that the frame really reaches the minimum.
void Widen(uint16_t* lo, uint16_t* hi) {
  int a = *lo, b = *hi;
  // Works on copies, in int, so that the steps below may go under 0 or over 65535 before they are
  // corrected.
  if (b < a) std::swap(a, b);
  int shortfall = kChartPlotMinimum - (b - a);
  if (shortfall <= 0) return;
  // An odd shortfall is split unevenly: of 5, the low side moves by 2 and the high side by 3.
  a -= shortfall / 2;
  b += shortfall - shortfall / 2;
  // If the low side has reached -2, the high side gains those 2 and the low side stops at 0.
  if (a < 0) {
    b -= a;
    a = 0;
  }
  if (b > 65535) {
    a -= b - 65535;
    b = 65535;
  }
  *lo = uint16_t(a);
  *hi = uint16_t(b);
}

struct ChartEventArgs {
  uint16_t value;
  uint16_t zero;
};

}  // namespace

ChartEngineState& ChartEngine() { return g_engine; }
ChartDrawRequest* ChartCurrentRequest() { return g_current; }
// Null selects the view's own request, so the current request does not become null through this
// call.
void ChartCurrentRequestSet(ChartDrawRequest* request) { g_current = request != nullptr ? request : &g_viewRequest; }
ChartDrawRequest* ChartViewRequest() { return &g_viewRequest; }
ChartSettings* ChartEngineSettings() { return g_current != nullptr ? g_current->settings : nullptr; }
ChartEngineWork* ChartEngineWorkRecord() { return &g_work; }
uint16_t ChartEngineRunning() { return g_running; }
int ChartEngineBusy() { return g_running != 0 ? 1 : 0; }

// ------------------------------------------------------------ blocks

uint8_t* ChartBlockAlloc(uint32_t size, int mode) {
  // The closing record is not counted in the stored size. ChartBlockReadable adds it back from
  // g_blockTails.
  const uint32_t extra = mode == kChartBlockSlotTable ? sizeof kEndRecord : 0;
  // The trailing parentheses clear the block. ElementTextsRelease depends on this, since it steps
  // over zero bytes in the unused space between the last record and the closing link.
  uint8_t* base = new (std::nothrow) uint8_t[kSizeBytes + size + extra]();
  // A block number has to fit the upper 16 bits of a reference, which is why the table's length is
  // limited.
  if (base == nullptr || g_blocks.size() >= 0xFFFE) {
    delete[] base;
    // A missing slot table is reported to ChartEngineSetup by null. For other blocks the exception
    // leaves the running step at once, and ChartStepDriver turns it into a stop.
    if (mode == kChartBlockSlotTable) return nullptr;
    throw ChartEngineExit{};
  }
  std::memcpy(base, &size, sizeof size);
  uint8_t* data = base + kSizeBytes;
  if (extra != 0) std::memcpy(data + size, kEndRecord, sizeof kEndRecord);
  size_t i = 0;
  while (i < g_blocks.size() && g_blocks[i] != nullptr) ++i;
  if (i == g_blocks.size()) {
    g_blocks.push_back(base);
    g_blockTails.push_back(uint8_t(extra));
  } else {
    g_blocks[i] = base;
    g_blockTails[i] = uint8_t(extra);
  }
  // Moves the shared write position into the new block, so a caller that wants to stand on a slot
  // must seek after allocating.
  g_engine.write = data;
  return data;
}

uint32_t ChartBlockSize(const uint8_t* block) {
  uint32_t size;
  std::memcpy(&size, BlockBase(block), sizeof size);
  return size;
}

size_t ChartBlocksLive() {
  size_t n = 0;
  for (uint8_t* b : g_blocks) n += b != nullptr;
  return n;
}

ChartPicRef ChartPicRefOf(const uint8_t* at) {
  if (at == nullptr) return 0;
  uint32_t offset = 0;
  const int n = BlockNumberOf(at, &offset);
  // The offset has only 16 bits, so an address further into a block cannot be referred to and
  // gives 0. Block 3 at offset 10 gives 0x0003000A.
  if (n == 0 || offset > 0xFFFF) return 0;
  return (uint32_t(n) << 16) | offset;
}

uint8_t* ChartPicRefTarget(ChartPicRef ref) {
  const uint32_t n = ref >> 16;
  if (n == 0 || n > g_blocks.size() || g_blocks[n - 1] == nullptr) return nullptr;
  uint8_t* data = g_blocks[n - 1] + kSizeBytes;
  const uint32_t offset = ref & 0xFFFF;
  // An offset equal to the size is allowed, because the link behind the last slot leads exactly
  // there.
  if (offset > ChartBlockSize(data)) return nullptr;
  return data + offset;
}

// Counts the bytes from the address to the end of its block, the closing record included. The
// result is 0 both at the very end and outside the blocks.
uint32_t ChartBlockReadable(const uint8_t* at) {
  if (at == nullptr) return 0;
  for (size_t i = 0; i < g_blocks.size(); ++i) {
    const uint8_t* base = g_blocks[i];
    if (base == nullptr) continue;
    uint32_t size;
    std::memcpy(&size, base, sizeof size);
    const uint8_t* data = base + kSizeBytes;
    const uint8_t* end = data + size + g_blockTails[i];
    if (at >= data && at <= end) return uint32_t(end - at);
  }
  return 0;
}

// Walks the records from one address to the other and frees the text blocks they refer to. An end
// record stops the walk, as does a record that would run past the limit.
void ElementTextsRelease(uint8_t* from, uint8_t* to) {
  uint8_t* at = from;
  while (at != nullptr && at + 2 <= to) {
    const uint8_t code = at[0];
    if (code == 0) {
      ++at;
      continue;
    }
    if ((code & 0x7F) == kPicOpEnd) return;
    uint32_t length = 0;
    // The low five bits of the second byte are the body length. A length of 0 with bit 0x80 in the
    // code means that a word with the length follows: a word of 40 gives 42, counting the word
    // itself, and so a record of 44 bytes.
    if (code & 0x80) {
      length = at[1] & 0x1F;
      if (length == 0) {
        if (at + 4 > to) return;
        length = uint32_t(Get16(at + 2)) + 2;
      }
    }
    if (at + 2 + length > to) return;
    if (code == 155 && length >= 10) {
      const ChartPicRef ref = Get32(at + 8);
      uint8_t* text = ChartPicRefTarget(ref);
      // Only a whole block of its own is a record's text.
      if (text != nullptr && (ref & 0xFFFF) == 0 && text != SlotTable()) {
        uint8_t* base = BlockBase(text);
        // The table entry is emptied before the memory goes, so the number no longer resolves and
        // can be given to a new block.
        for (auto& b : g_blocks) {
          if (b == base) b = nullptr;
        }
        delete[] base;
      }
      // Clearing the reference keeps a second walk over the same record from freeing the text
      // again.
      std::memset(at + 8, 0, 4);
    }
    at += 2 + length;
  }
}

void ChartBlockRelease(uint8_t* block) {
  if (block == nullptr) return;
  // Read first, since the size lies in the memory that is deleted below.
  const uint32_t size = ChartBlockSize(block);
  // The last bytes are the closing link and not part of the element's records, so the walk stops
  // ahead of them.
  if (size > kChartSlotBytes) ElementTextsRelease(block, block + size - kChartSlotBytes);
  // A wrapped element's block ends in a link to the element it wraps; that
  // element goes with it.
  uint8_t* follow = nullptr;
  // An ordinary element closes with a link to the slot behind its own, at a non-zero offset in the
  // table, and is not followed. Only a link to the start of another block marks a wrapped element.
  if (size >= kChartSlotBytes && block[size - 6] == kPicOpLink && block[size - 5] == kPicLinkActive) {
    uint8_t* target = ChartPicRefTarget(Get32(block + size - 4));
    if (target != nullptr && (Get32(block + size - 4) & 0xFFFF) == 0 && target != SlotTable()) follow = target;
  }
  uint8_t* base = BlockBase(block);
  for (auto& b : g_blocks) {
    if (b == base) b = nullptr;
  }
  delete[] base;
  // The wrapped block is released last and by the same routine, so an element wrapped more than
  // once is taken apart layer by layer.
  if (follow != nullptr) ChartBlockRelease(follow);
}

void ChartPictureFree(uint8_t* table) {
  if (table == nullptr) return;
  ChartDrawRequest* saved = g_current;
  // A temporary request makes SlotTable return the table being freed, so that the release routines
  // recognise it and do not treat it as an element or a text.
  ChartDrawRequest temp{};
  temp.picture = table;
  g_current = &temp;
  for (int slot = 0; slot < kChartSlotCount; ++slot) {
    uint8_t* at = table + kChartSlotBytes * slot;
    if (at[1] == kPicLinkActive) {
      uint8_t* block = ChartPicRefTarget(Get32(at + 2));
      // The block is looked up before the link is emptied, and the link is emptied before the
      // block goes, so no slot refers to a deleted block.
      LinkWrite(at, 0, 0);
      ChartBlockRelease(block);
    }
  }
  g_current = saved;
  // The table goes after its elements. Its address is then dead, so the owner must clear its
  // picture pointer, as ChartEngineSetup and ChartDrawAbandon do.
  ChartBlockRelease(table);
}

// Empties the slots but keeps the table as the request's picture, unlike ChartPictureFree.
void ChartElementsFreeAll() {
  uint8_t* table = SlotTable();
  if (table == nullptr) return;
  for (int slot = 0; slot < kChartSlotCount; ++slot) {
    uint8_t* at = table + kChartSlotBytes * slot;
    if (at[1] == kPicLinkActive) {
      uint8_t* block = ChartPicRefTarget(Get32(at + 2));
      LinkWrite(at, 0, 0);
      ChartBlockRelease(block);
    }
  }
}

// ------------------------------------------------------------ record writers

void PicLink(uint8_t flags, ChartPicRef target) {
  LinkWrite(g_engine.write, flags, target);
  g_engine.write += kChartSlotBytes;
}
// The parameter shares the second byte with the flags and is cut to five bits. The record writers
// below put their body length in the same place: 1, 2, 4 or 8.
void PicShort(uint8_t op, uint8_t param, uint8_t flags) {
  Put8(op);
  Put8(uint8_t(flags | (param & 0x1F)));
}
void PicByteRecord(uint8_t op, uint8_t byte, uint8_t flags) {
  Put8(op);
  Put8(uint8_t(flags | 1));
  Put8(byte);
}
void PicWordRecord(uint8_t op, uint16_t word, uint8_t flags) {
  Put8(op);
  Put8(uint8_t(flags | 2));
  Put16(word);
}
void PicTwoWords(uint8_t op, uint16_t w1, uint16_t w2, uint8_t flags) {
  Put8(op);
  Put8(uint8_t(flags | 4));
  Put16(w1);
  Put16(w2);
}
void PicFourWords(uint8_t op, uint16_t w1, uint16_t w2, uint16_t w3, uint16_t w4, uint8_t flags) {
  Put8(op);
  Put8(uint8_t(flags | 8));
  Put16(w1);
  Put16(w2);
  Put16(w3);
  Put16(w4);
}
void PicElementRecord(uint16_t id, uint8_t flags) { PicWordRecord(kPicOpPartCode, id, flags); }

// ------------------------------------------------------------ slots

int ChartSlotEntry(int slot) {
  if (slot >= 92 && slot <= 137) {
    const int s = (slot - 92) / 2;
    return 93 + 2 * (g_engine.order[s] % kChartSeriesCount);
  }
  if (slot >= 23 && slot <= 91) {
    const int s = (slot - 23) / 3, k = (slot - 23) % 3;
    // With order[1] equal to 4, slot 27 is part 1 of series 1 and lands on 23 + 12 + 1 = 36.
    return 23 + 3 * (g_engine.order[s] % kChartSeriesCount) + k;
  }
  return slot;
}

void ChartSlotSeek(int slot) {
  uint8_t* table = SlotTable();
  // A slot out of range leaves the write position unmoved.
  if (table == nullptr || slot < 0 || slot >= kChartSlotCount) return;
  g_engine.write = table + kChartSlotBytes * ChartSlotEntry(slot);
}

// For series 3 the roles 0, 1 and 2 give slots 99, 164 and 141, and any other role gives 98.
int ChartSeriesElementSlot(int series, int role) {
  switch (role) {
    case 0: return 93 + 2 * series;
    case 1: return 161 + series;
    case 2: return 138 + series;
    default: return 92 + 2 * series;
  }
}
int ChartSeriesOfSlot(int slot) { return (slot - 92) / 2; }

ChartItem ChartElementItem(int n) {
  // This bit and the numbers from 256 up are answered before the slot ranges. The comparisons
  // further down rely on running in ascending order, since each tests only its upper bound.
  if (n & 0x8000) return {6, uint16_t(n & 0x7FFF)};
  if (n >= 256 && n <= 258) return {35, uint16_t(n - 256)};
  if (n >= 259 && n <= 261) return {10, uint16_t(n - 259)};
  if (n >= 262 && n <= 307) return {uint8_t((n & 1) ? 33 : 0), uint16_t((n - 262) / 2)};
  // The fallback {0, 0} is also the real answer for slot 92, so it cannot be told from the first
  // series' data.
  if (n < 0 || n >= kChartSlotCount) return {0, 0};
  if (n == 0) return {32, 0};
  if (n == 1) return {40, 0};
  if (n <= 3) return {10, 0};
  if (n == 4) return {37, 0};
  if (n <= 7) return {3, uint16_t(n - 5)};
  if (n <= 10) return {41, uint16_t(n - 8)};
  if (n <= 13) return {42, uint16_t(n - 11)};
  if (n <= 16) return {4, uint16_t(n - 14)};
  if (n <= 19) return {36, uint16_t(n - 17)};
  if (n <= 22) return {11, uint16_t(n - 20)};
  if (n <= 91) {
    // Three parts repeat per series: slot 27 has remainder 1 and quotient 1 and gives {33, 1}.
    static constexpr uint8_t kArea[3] = {40, 33, 0};
    return {kArea[(n - 23) % 3], uint16_t((n - 23) / 3)};
  }
  if (n <= 137) return {0, uint16_t((n - 92) / 2)};
  if (n <= 160) return {0, uint16_t(n - 138)};
  if (n <= 183) return {1, uint16_t(n - 161)};
  if (n <= 186) return {7, uint16_t(n - 184)};
  if (n == 187) return {35, 1};
  if (n == 188) return {3, 1};
  if (n <= 191) return {31, uint16_t(n - 189)};
  if (n <= 194) return {30, uint16_t(n - 192)};
  if (n == 195) return {9, 0};
  if (n == 196) return {27, 0};
  if (n <= 219) return {29, uint16_t(n - 197)};
  if (n <= 242) return {28, uint16_t(n - 220)};
  if (n == 243) return {23, 0};
  if (n <= 245) return {24, uint16_t(n - 244)};
  if (n == 246) return {25, 0};
  if (n <= 248) return {26, uint16_t(n - 247)};
  return {0, 0};
}

namespace {
constexpr uint32_t kPointBytes = 42, kPointBytes3D = kBoxGroupBytes, kPieSliceBytes3D = 294,
                   kTableCellBytes = kBoxGroupTableBytes - kBoxGroupBytes;
}  // namespace

// Returns the bytes to allocate for an element's records. It has to be an upper bound, because the
// record writers do not check the block's end.
uint32_t ChartElementBudget(int slot, int kind) {
  const int s = IsSeriesSlot(slot) ? SeriesOfAnySlot(slot)
                : (slot >= 23 && slot <= 91) ? (slot - 23) / 3
                : (slot >= 161 && slot <= 183) ? slot - 161 : -1;
  // Slots that belong to no series are measured by the longest series.
  const uint32_t points = s >= 0 && s < kChartSeriesCount ? g_work.pointCount[s] : g_work.largestPointCount;
  // Slots 5 to 22 hold groups of three axes, so slot 9 is axis 1.
  const int axis = slot >= 5 && slot <= 22 ? (slot - 5) % 3 : 0;
  const uint32_t labels = g_work.numberLabels[axis] + 2u;
  const uint32_t style = 16;   // the six style records of an element
  switch (kind) {
    case 0: {
      // A point's largest element: a 3-D box with its style (one stack
      // group), else a line or box with the style that per-point colours
      // write again; with the data table its cell's text too.
      uint32_t each = g_engine.effect3d ? kPointBytes3D : kPointBytes;
      // A 3-D pie slice keeps its side band, edges, walls and top together.
      if (g_engine.engineType == 4 && g_engine.effect3d) each = kPieSliceBytes3D;
      if (g_engine.dataTable) each += kTableCellBytes;
      uint32_t items = points + 1;
      // 3-D stacks are written into one block per value axis.
      if (g_engine.effect3d && g_engine.stacked && s >= 0 && s < kChartSeriesCount) {
        // Counts the points of all series on the same value axis: three series of 4 points give 13
        // items with the spare one.
        items = 1;
        for (int t = 0; t < kChartSeriesCount; ++t)
          if (g_engine.axis[t] == g_engine.axis[s]) items += g_work.pointCount[t];
      }
      return style + each * items + 64;
    }
    // A pie's labels carry up to three parts each.
    case 1: return style + (g_engine.engineType == 4 ? 64 : 22) * uint32_t(s >= 0 && s < kChartSeriesCount ? g_work.dataLabels[s] : 0) + 16;
    case 2: return style + 16 * (points + 1);
    case 3: return style + 22 * labels;
    case 4: case 36: case 41: case 42: return style + 10 * (labels + g_work.largestPointCount + 2);
    case 7: case 11: return style + 40;
    case 8: return style + 64;
    case kChartKindCategoryLabels: return style + 22 * (g_work.categoryLabels + 2u);
    // The walls: 2-D a background box and four edges; 3-D two polygons, the
    // back box and six edges, each edge with its part code and line style.
    case 10: return 3 * style + 96 + 6 * 24;
    case 13: case 14: case 15: return style + 32;
    // A radar segment carries its part code and style; an area segment its
    // polygon and two edges too.
    case kChartKindRadarSeries: return style + 80 * (points + 2);
    case 20: case 21: case 38: case 39: return style + 20 * (points + 2);
    // Exactly what PlaceholderMake writes after the part code: gap, slot mark, gap and gap, 6 + 4
    // + 6 + 6 bytes. ElementWrap fills the same amount, so a record added to either needs a change
    // here.
    case kChartKindPlaceholder: return 22;
    case 19: return style + 10 * (g_work.largestPointCount + kChartSeriesCount + 4u);
    case kChartKindBox: return style + 32;
    case kChartKindPlotFrame: return style + 16;
    case 37: return style + 48 * (points + 1);
    default: return style + 64;
  }
}

void ChartElementFree(int slot) {
  uint8_t* table = SlotTable();
  if (table == nullptr || slot < 0 || slot >= kChartSlotCount) return;
  uint8_t* at = table + kChartSlotBytes * ChartSlotEntry(slot);
  if (at[1] != kPicLinkActive) return;
  uint8_t* block = ChartPicRefTarget(Get32(at + 2));
  LinkWrite(at, 0, 0);
  ChartBlockRelease(block);
}

// Returns the records behind the four-byte part code, or null when nothing is drawn in the slot.
uint8_t* ChartElementData(int slot) {
  uint8_t* table = SlotTable();
  if (table == nullptr || slot < 0 || slot >= kChartSlotCount) return nullptr;
  uint8_t* at = table + kChartSlotBytes * ChartSlotEntry(slot);
  // ChartElementBegin moves area series to slots 23 to 91, so an empty series slot is looked up
  // there. Slot 97, for instance, leads to 25 + 3 * 2 = 31.
  if (at[1] != kPicLinkActive && IsSeriesSlot(slot)) {
    int area;
    if (slot >= 138) area = 24 + 3 * (slot - 138);
    else if (slot & 1) area = 25 + 3 * ((slot - 92) / 2);
    else area = 23 + 3 * ((slot - 92) / 2);
    at = table + kChartSlotBytes * ChartSlotEntry(area);
  }
  if (at[1] != kPicLinkActive) return nullptr;
  uint8_t* block = ChartPicRefTarget(Get32(at + 2));
  return block != nullptr ? block + 4 : nullptr;
}

namespace {

// Links the block into the slot the write position stands on, and closes
// the block with a link back to the slot that follows.
void ChartLinkElement(uint8_t* block) {
  uint8_t* at = g_engine.write;
  // The write position must stand on the slot, so ChartSlotSeek has to come first. For the last
  // slot the link back reaches the table's closing record.
  LinkWrite(at, kPicLinkActive, ChartPicRefOf(block));
  const uint32_t size = ChartBlockSize(block);
  LinkWrite(block + size - kChartSlotBytes, kPicLinkActive, ChartPicRefOf(at + kChartSlotBytes));
}

// Allocates and links an element block; the write position is left after
// its chart-part code record.
uint8_t* ElementBlockMake(int slot, int kind, uint16_t number) {
  // The 10 extra bytes are the part code record of 4 and the closing link of 6.
  const uint32_t budget = ChartElementBudget(slot, kind) + 10;
  uint8_t* block = ChartBlockAlloc(budget, kind);
  // Seeking has to follow the allocation, which moved the write position into the new block.
  ChartSlotSeek(slot);
  ChartLinkElement(block);
  g_engine.write = block;
  Put8(kPicOpPartCode);
  Put8(kPicPartCodeFlags);
  Put16(number);
  g_engine.elementStart = g_engine.write;
  return g_engine.write;
}

}  // namespace

// Raises the element event, chooses the slot and opens a fresh block there. Null means that the
// element is not to be written, and the caller must skip its records.
uint8_t* ChartElementBegin(int slot, int kind) {
  if (slot < 0 || slot >= kChartSlotCount || SlotTable() == nullptr) return nullptr;
  if (!g_engine.hooksApplying) {
    const ChartEventArgs args{uint16_t(slot), 0};
    const int answer = RaiseEvent(kEventChartElement, &args);
    if (g_engine.hookArmed) {
      g_engine.hookPending = true;
      // An answer of 1 marks the slot for a placeholder in row 0; any other answer marks it for
      // wrapping in row 1. Slot 37 is word 2, bit 5. The marks are only applied after the step,
      // when the element's records are complete.
      g_engine.hookBits[answer == 1 ? 0 : 1][slot / 16] |= uint16_t(1u << (slot % 16));
    }
  }
  g_engine.hookArmed = false;
  if (IsSeriesSlot(slot)) {
    const int s = SeriesOfAnySlot(slot);
    // Area series go to their own slots, with the kind choosing the part. The part for kind 2
    // exists only in 3-D.
    if (g_engine.style[s] == kSeriesStyleArea) {
      if (kind == 0) slot = 25 + 3 * s;
      else if (kind == 2) {
        if (!g_engine.effect3d) return nullptr;
        slot = 24 + 3 * s;
      } else slot = 23 + 3 * s;
    }
  }
  // An element begun again replaces its old block; only the kinds placed
  // twice in a run are expected here, but no block may be lost either way.
  ChartElementFree(slot);
  uint16_t number = uint16_t(slot);
  if (g_engine.dataTable && ((slot >= 195 && slot <= 242) || slot == 192)) number = 1;
  if (kind == kChartKindZeroPlane && g_engine.effect3d) number = 1;
  return ElementBlockMake(slot, kind, number);
}

// The flag lasts until ChartElementBegin next reads it and clears it, so one call covers one
// element.
void ChartElementHookArm() { g_engine.hookArmed = true; }

namespace {

// Recognises the opening of both a placeholder and a wrapper: a gap record of 6 bytes, then a slot
// mark.
bool ElementWrapped(int slot) {
  const uint8_t* data = ChartElementData(slot);
  return data != nullptr && data[0] == kPicOpGap && data[6] == kPicOpSlotMark;
}

// Replaces whatever the slot holds with gaps and a slot mark; the old element is freed.
void PlaceholderMake(int slot) {
  ChartElementFree(slot);
  uint8_t* block = ElementBlockMake(slot, kChartKindPlaceholder, uint16_t(slot));
  (void)block;
  PicTwoWords(kPicOpGap, 0, 0, 0);
  // The bit taken out here is put back by PicWordRecord as the body length.
  PicWordRecord(kPicOpSlotMark, uint16_t(slot), kPicSlotMarkFlags & ~2);
  PicTwoWords(kPicOpGap, 0, 0, 0);
  PicTwoWords(kPicOpGap, 0, 0, 0);
}

void ElementWrap(int slot) {
  uint8_t* table = SlotTable();
  uint8_t* at = table + kChartSlotBytes * ChartSlotEntry(slot);
  // The old reference is saved before the slot is relinked. The old block is not freed but hangs
  // on the new one, and ChartBlockRelease later frees both.
  const ChartPicRef old = Get32(at + 2);
  const uint32_t budget = ChartElementBudget(slot, kChartKindPlaceholder) + 10;
  uint8_t* block = ChartBlockAlloc(budget, kChartKindPlaceholder);
  LinkWrite(at, kPicLinkActive, ChartPicRefOf(block));
  g_engine.write = block;
  Put8(kPicOpPartCode);
  Put8(kPicPartCodeFlags);
  Put16(uint16_t(slot));
  PicTwoWords(kPicOpGap, 0, 0, 0);
  PicWordRecord(kPicOpSlotMark, uint16_t(slot), kPicSlotMarkFlags & ~2);
  PicLink(0, 0);
  PicTwoWords(kPicOpGap, 0, 0, kPicLinkActive & ~4);
  // These six bytes fall exactly on the end of the block, where ChartBlockRelease looks for the
  // link to follow: 4 + 6 + 4 + 6 + 6 + 6 = 32, which is the budget of 22 and the 10 added.
  PicLink(kPicLinkActive, old);
}

}  // namespace

void ChartElementHooksApply() {
  // Suppresses element events while marks are applied. An allocation failure leaves this routine
  // by exception, so the driver resets the flag as well.
  g_engine.hooksApplying = true;
  for (int w = 0; w < kChartHookWords; ++w) {
    bool ended = false;
    for (int b = 0; b < 2 && !ended; ++b) {
      for (int bit = 0; bit < 16 && !ended; ++bit) {
        const uint16_t mask = uint16_t(1u << bit);
        if (!(g_engine.hookBits[b][w] & mask)) continue;
        // The mark is cleared before it is acted on, so it is not applied a second time.
        g_engine.hookBits[b][w] &= uint16_t(~mask);
        const int slot = w * 16 + bit;
        if (slot >= kChartSlotCount) continue;
        if (ElementWrapped(slot)) {
          ended = true;
          break;
        }
        // An element that has no data has nothing to wrap, so it gets a placeholder in either row.
        if (b == 0 || ChartElementData(slot) == nullptr) PlaceholderMake(slot);
        else ElementWrap(slot);
      }
    }
    // Marks left behind a wrapped element would be applied to whatever is
    // drawn there next.
    if (ended) g_engine.hookBits[0][w] = g_engine.hookBits[1][w] = 0;
  }
  g_engine.hooksApplying = false;
}

// ------------------------------------------------------------ type and series

int ChartTypeResolve(uint16_t* flagsOut) {
  ChartEngineState& e = g_engine;
  const uint8_t t = Setting(kChartImageType);
  const uint8_t orientation = Setting(kChartSetOrientation);
  const uint8_t flags = Setting(kChartSetChartFlags);
  // Cleared first because the branches below only ever switch most of them on, and the routine
  // runs again for each retry.
  e.horizontal = e.dataTable = e.stacked = e.effect3d = e.rows3d = false;
  e.joiningLines = e.openCloseBoxes = false;
  if (flagsOut != nullptr) *flagsOut = 0;
  // The type comes from the settings image and indexes the table below, so it is checked first.
  // ChartPrepareStep stops on the value returned here.
  if (t > kChartEngineTypeMax) return kChartNotDrawn;
  if (t != 4 && t != 8) {
    // A horizontal chart gets no data table, whatever its flags say.
    if (orientation & 1) e.horizontal = true;
    else e.dataTable = (flags & 4) != 0;
  }
  if (t == 2 || t == 5 || t == 10) e.dataTable = false;
  static constexpr uint8_t kEngineType[12] = {0, 1, 2, 1, 4, 5, 1, 7, 8, 9, 5, 11};
  const uint8_t engine = kEngineType[t];
  if (engine != 5 && engine != 8) {
    // Types 3 and 6 are stacked regardless of the setting.
    e.stacked = Setting(kChartSetStacked) != 0 || t == 3 || t == 6;
    if (t != 6) {
      e.effect3d = (flags & 1) != 0;
      e.rows3d = (flags & 2) != 0;
    }
  }
  if (t == 6) e.joiningLines = true;
  if (t == 10) e.openCloseBoxes = true;
  // This has to precede the next test: a stacked chart with the rows flag loses its rows but stays
  // 3-D.
  if (e.rows3d) e.effect3d = true;
  if (e.stacked) e.rows3d = false;
  if (t == 4) e.pieOption = Setting(kChartSetOptions) & 4;
  if (flagsOut != nullptr) *flagsOut = uint16_t((e.horizontal ? kChartOrderHorizontal : 0) | (e.stacked ? kChartOrderStacked : 0));
  return engine;
}

int ChartPixelScale() {
  const ChartOutputArea* out = g_current != nullptr ? g_current->output : nullptr;
  if (out == nullptr) return 0;
  const int dx = out->x1 - out->x0, dy = out->y1 - out->y0;
  if (dx <= 0 || dy <= 0) return 0;
  // The scale falls as the area grows, within 1280 and 65535: 400 pixels give 1310, while 800 give
  // 655, which is raised to 1280.
  auto size = [](int n) {
    long v = 524280L / n;
    if (v < 1280) v = 1280;
    if (v > 65535) v = 65535;
    return uint16_t(v);
  };
  // A horizontal chart has its axes exchanged, so the two extents are exchanged with them.
  g_engine.pixelScale[0] = size(g_engine.horizontal ? dy : dx);
  g_engine.pixelScale[1] = size(g_engine.horizontal ? dx : dy);
  return 1;
}

void ChartPlotMetrics() {
  ChartEngineState& e = g_engine;
  // The derived values are not updated by themselves, so this must run again after the plot's
  // edges have moved. Top is the larger coordinate.
  e.plotWidth = uint16_t(e.plotRight - e.plotLeft);
  e.plotHeight = uint16_t(e.plotTop - e.plotBottom);
  e.centreX = uint16_t(e.plotLeft + e.plotWidth / 2);
  e.centreY = uint16_t(e.plotBottom + e.plotHeight / 2);
  e.plotBottomReal = e.plotBottom;
  e.plotTopReal = e.plotTop;
  if (e.axisLayout == 2) {
    e.plotLeftReal = e.plotLeft;
    e.plotRightReal = e.plotRight;
  }
}

int ChartRangePresent(int item) {
  const ChartSettings* c = ChartEngineSettings();
  if (c == nullptr || item < 0 || item > kGraphSeriesX) return 0;
  return GraphNameLookup(ChartItemSlot(item, kGraphSubData), c->ownerFile, c) != nullptr ? 1 : 0;
}

namespace {

uint8_t SeriesSettingByte(int s, int n) {
  // The first series keep their choices in the settings image and later ones only in their entry.
  // Without an entry the series is on axis 1 and its other choices are 0.
  if (s < kGraphSeriesFirstWide) return Setting(n + s);
  const ChartSeriesEntry* e = ChartFindEntry(ChartEngineSettings(), s);
  if (e == nullptr) return n == kChartSetValueAxis ? 1 : 0;
  switch (n) {
    case kChartSetColour: return e->colourChoice;
    case kChartSetHatch: return e->hatchChoice;
    case kChartSetSixth: return e->sixth;
    case kChartSetValueAxis: return e->valueAxis;
    case kChartSetKind: return e->kind;
    default: return e->labelPosition;
  }
}

}  // namespace

uint8_t SeriesAxisOf(int s) {
  // Type 5 fixes the axes by position: series 4 alone is on the second.
  if (g_engine.engineType == 5) return s == 4 ? 2 : 1;
  if (g_engine.engineType == 8) return 1;
  // The record comes from a file: anything but the second axis is the first.
  return SeriesSettingByte(s, kChartSetValueAxis) == 2 ? 2 : 1;
}

uint8_t SeriesStyleOf(int s) {
  uint8_t style;
  if (g_engine.engineType == 1 || g_engine.engineType == 4) style = 8;
  else if (g_engine.engineType == 5 && s <= 4) style = 1;
  else style = SeriesSettingByte(s, kChartSetKind);
  // Depends on effect3d, so ChartTypeResolve has to run first. Style 0 does not occur in 3-D and
  // becomes 1.
  if (g_engine.effect3d && style == 0) style = 1;
  return style;
}

namespace {

constexpr uint8_t kPointColours[15] = {0, 255, 129, 68, 168, 50, 124, 118, 157, 0, 65, 132, 178, 98, 64};
constexpr uint8_t kPointHatches[15] = {2, 1, 17, 3, 4, 18, 5, 6, 2, 25, 26, 27, 28, 30, 31};

}  // namespace

uint8_t SeriesPointColour(bool isNumber, long double value, uint8_t entry, uint8_t deflt, bool hatch) {
  if (!isNumber || std::isnan(value)) return entry;
  long double whole = value < 0 ? 0 : std::floor(value);
  // The remainder is taken in floating point because a cell may hold a value too large for an int.
  // 17.8 becomes 17 and then 2, which gives colour 129 or hatch 17.
  const int n = int(std::fmod(whole, 15.0L));
  // Values below 1 and multiples of 15 end here: the colour falls back to the given default, the
  // hatch to the first in the table.
  if (n == 0) return hatch ? kPointHatches[0] : deflt;
  return hatch ? kPointHatches[n] : kPointColours[n];
}

// Reports a value of 100 or more and takes 100 off it in place: 103 becomes 3. It is taken off
// once only, so 250 becomes 150.
bool SeriesPointExploded(long double* value) {
  if (*value < 100) return false;
  *value -= 100;
  return true;
}

void SeriesColours(int s) {
  if (s < 0 || s >= kChartSeriesCount) return;
  const ChartSeriesEntry* e = ChartFindEntry(ChartEngineSettings(), s);
  const uint8_t style = g_engine.style[s];
  // Uses the style, which must be stored before this is called. Flat styles up to 3 take the
  // entry's line values, the rest its fill values.
  const bool lines = !g_engine.effect3d && style <= 3;
  if (e == nullptr) {
    // A series without an entry of its own is drawn in the colour and
    // hatch a new entry would take from its choices.
    const uint8_t colourChoice = s < kGraphSeriesFirstWide ? Setting(kChartSetColour + s) : 0;
    const uint8_t hatchChoice = s < kGraphSeriesFirstWide ? Setting(kChartSetHatch + s) : 0;
    g_engine.colour[s] = ChartSeriesColour(colourChoice, s);
    g_engine.hatch[s] = lines ? 1 : ChartSeriesHatch(hatchChoice);
    return;
  }
  g_engine.colour[s] = lines ? e->line[0] : e->fill[4];
  g_engine.hatch[s] = lines ? e->line[1] : e->fill[5];
}

// Changes the drawing order by exchanges between positions that both have the area style; other
// positions keep their place. It needs the styles, axes and point counts to be ready.
void SeriesOrderSort() {
  ChartEngineState& e = g_engine;
  if (e.rows3d) return;
  auto area = [&](int a, int b) { return e.style[a] == kSeriesStyleArea && e.style[b] == kSeriesStyleArea; };
  auto count = [&](int s) { return g_work.pointCount[s]; };
  const int end = e.endSeries > kChartSeriesCount ? kChartSeriesCount : e.endSeries;
  for (int n = 22; n >= 1; --n) {
    for (int i = n - 1; i >= e.firstSeries; --i) {
      if (area(i, n) && e.axis[i] == e.axis[n] && count(i) < count(n)) std::swap(e.order[i], e.order[n]);
    }
  }
  for (int i = 0; i < kChartSeriesCount; ++i) {
    for (int k = i + 1; k < end; ++k) {
      const int oi = e.order[i] % kChartSeriesCount, ok = e.order[k] % kChartSeriesCount;
      // Brings series of the second axis ahead of those of the first.
      if (area(i, k) && e.axis[ok] > e.axis[oi]) std::swap(e.order[i], e.order[k]);
    }
  }
  for (int i = 0; i < kChartSeriesCount; ++i) {
    for (int k = i + 1; k < end; ++k) {
      // Within one axis, lower series numbers end up first.
      if (area(i, k) && e.axis[i] == e.axis[k] && e.order[k] < e.order[i]) std::swap(e.order[i], e.order[k]);
    }
  }
}

int HlcoVolumePresent() {
  if (g_engine.engineType != 5 || !HasPoints(4)) return 0;
  // Series 4 gets a share of the plot only if something else is drawn above it, either the pair 0
  // and 1 or a series from 5 up. Alone it has the whole height.
  if (HasPoints(0) && HasPoints(1)) return 1;
  for (int s = 5; s < kChartSeriesCount; ++s) {
    if (HasPoints(s)) return 1;
  }
  return 0;
}

// ------------------------------------------------------------ the step table

int ChartNopStep() { return kChartStepNext; }
int ChartBeepStep() {
  ErrorBeep();
  return kChartStepDone;
}

// The entries are indexes into a row of the step table. The second order is for horizontal charts
// and takes the category axis before the value axes.
const uint8_t kChartStepOrders[2][kChartStepPositions] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
    {0, 10, 11, 4, 5, 1, 6, 7, 8, 2, 3, 3, 10, 11, 15, 16, 17, 17},
};

// The arguments fill positions 9, 11 and 16, where these chart types differ. The titles and the
// value axes appear twice in a row, before and after the category labels.
#define AXES_ROW(p9, p11, p16)                                                                      \
  {ChartPrepareStep, ValueAxisTitlesStep, SecondAxisTitlesStep, ValueAxesStep, TitleStep,           \
   SubtitleStep, SecondCaptionStep, CaptionStep, LegendStep, p9, CategoryAxisTitlesStep, p11,       \
   ValueAxisTitlesStep, SecondAxisTitlesStep, ValueAxesStep, PlotAreaStep, p16, ChartFinishStep}
// The argument is the plot step at position 6. The finish step returns done, so the empty steps
// behind it only fill the row up.
#define ROUND_ROW(p6)                                                                               \
  {ChartPrepareStep, TitleStep, SubtitleStep, SecondCaptionStep, CaptionStep, LegendStep, p6,       \
   TitleStep, SubtitleStep, SecondCaptionStep, CaptionStep, LegendStep, ChartFinishStep,            \
   ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep}

const ChartStep kChartStepTable[kChartStepRows][kChartStepPositions] = {
    AXES_ROW(ChartNopStep, CategoryLabelsStep, CategoryPlotStep),
    AXES_ROW(ChartNopStep, CategoryLabelsStep, CategoryPlotStep),
    AXES_ROW(XValueAxisStep, XValueAxisStep, CategoryPlotStep),
    AXES_ROW(ChartNopStep, CategoryLabelsStep, CategoryPlotStep),
    ROUND_ROW(PieChartStep),
    AXES_ROW(ChartNopStep, CategoryLabelsStep, HlcoPlotStep),
    AXES_ROW(ChartNopStep, CategoryLabelsStep, CategoryPlotStep),
    AXES_ROW(ChartNopStep, CategoryLabelsStep, MixedPlotStep),
    ROUND_ROW(RadarChartStep),
    {ChartBeepStep, ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep,
     ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep,
     ChartNopStep, ChartNopStep, ChartNopStep, ChartNopStep},
    {ChartPrepareStep, TitleStep, SubtitleStep, SecondCaptionStep, CaptionStep, LegendStep,
     PlotEdgesKeepStep, TitleStep, SubtitleStep, SecondCaptionStep, CaptionStep, PlotEdgesKeepStep,
     LegendSecondPassStep, PlotAreaStep, ChartFinishStep, ChartNopStep, ChartNopStep, ChartNopStep},
};

#undef AXES_ROW
#undef ROUND_ROW

int ChartStepRow(int engineType) {
  if (engineType < 0 || engineType > kChartEngineTypeMax) return -1;
  // The highest engine type shares the last row, because the table has no row 11.
  return engineType == kChartEngineTypeMax ? 10 : engineType;
}

// ------------------------------------------------------------ steps

int ChartPrepareStep() {
  ChartEngineState& e = g_engine;
  ChartEngineWork& w = g_work;
  e.firstSeries = 0;
  e.endSeries = kChartSeriesCount;
  uint16_t flags = 0;
  const int type = ChartTypeResolve(&flags);
  if (type > kChartEngineTypeMax) return kChartStepStop;
  e.engineType = e.plotType = e.axisLayout = e.seriesStyleType = e.spacingType = uint16_t(type);
  // Type 2 cannot be drawn without an X range. It is plotted as type 0 but keeps its own axis
  // layout.
  if (type == 2) {
    if (!ChartRangePresent(kGraphSeriesX)) return kChartStepStop;
    e.plotType = 0;
    e.axisLayout = 2;
  }
  for (int s = 0; s < kChartSeriesCount; ++s) {
    // Series are reversed for 3-D rows and 3-D plots of type 0, so that series 22 comes first.
    e.order[s] = uint8_t(e.rows3d || (e.plotType == 0 && e.effect3d) ? 22 - s : s);
    e.axis[s] = SeriesAxisOf(s);
    // The order in this loop matters: the style needs the engine type stored above, and the
    // colours need the style.
    e.style[s] = SeriesStyleOf(s);
    SeriesColours(s);
  }
  if (e.spacingType != 5 && e.stacked) e.spacingType = 3;
  if (ChartDataScan() != 0) return kChartStepStop;
  if (type == 4 && !HasPoints(0)) return kChartStepStop;
  for (int a = 0; a < 3; ++a) {
    e.scaleCode[a] = -1;
    ChartAxisScale(a);
  }
  if (type == 5) {
    e.spacingType = 7;
    e.axisLayout = 1;
    const bool a = HasPoints(0), b = HasPoints(1), ee = HasPoints(4), f = HasPoints(5);
    // Type 5 needs series 5, series 4, or the pair 0 and 1; one of the pair alone is not enough.
    if (!f && !ee && !(a && b)) return kChartStepStop;
    // Only the series from 5 up can be drawn here. The counts of the first five are cleared so
    // that, say, a lone series 0 is neither counted nor drawn.
    if (f && !(a && b) && !ee) {
      e.axisLayout = 0;
      e.firstSeries = 5;
      for (int s = 0; s < 5; ++s) w.pointCount[s] = 0;
    }
    // Only series 4 is left to draw, and it uses the second axis, so the first axis loses its
    // labels and scale.
    if (!f && (!a || !b)) {
      w.numberLabels[1] = 0;
      w.scaleMin[1] = w.scaleMax[1] = 0;
    }
  }
  // Counted after the clearing above, so a chart whose remaining series are all empty stops.
  w.seriesWithPoints = 0;
  for (int s = 0; s < kChartSeriesCount; ++s) w.seriesWithPoints += HasPoints(s);
  if (w.seriesWithPoints == 0) return kChartStepStop;
  if (!ChartPixelScale()) return kChartStepStop;
  e.plotFrameByUser = (Setting(kChartSetPlacement + 3) & kChartPlacedByUser) != 0;
  if (e.plotFrameByUser) {
    uint16_t r[4];   // left, top, right, bottom
    RectRead(kPlotFrameRect, r);
    Widen(&r[0], &r[2]);
    // Bottom is passed first because vertical coordinates grow upwards. The widened frame is
    // written back, so the settings hold what is really used.
    Widen(&r[3], &r[1]);
    RectWrite(kPlotFrameRect, r);
    w.plotLeft = r[0];
    w.plotTop = r[1];
    w.plotRight = r[2];
    w.plotBottom = r[3];
  }
  e.plotTop = kChartFrameTop;
  e.plotBottom = kChartFrameBottom;
  e.plotLeft = kChartFrameLeft;
  e.plotRight = kChartFrameRight;
  e.axesPresent = type != 4 && type != 8 && type != 11;
  e.seriesKinds = uint8_t(e.plotType == 0 || e.plotType == 7 || e.plotType == 8 ? 3 : 2);
  ChartPlotMetrics();
  SeriesOrderSort();
  e.depthX = e.depthY = e.rowX = e.rowY = 0;
  e.table = ChartTableState{};
  e.legendRight = (Setting(kChartSetPlacement + 2) & kChartAlignEnd) != 0 && !e.dataTable;
  ChartLayoutReset();
  return kChartStepNext;
}

// Runs as the last step and again from ChartStepDriver after the loop, so it must bear repeating:
// ChartElementBegin replaces the block of slot 0, and the same rectangle is stored again.
int ChartFinishStep() {
  ChartEngineState& e = g_engine;
  ChartEngineWork& w = g_work;
  // Until the plot area has been laid out the frame is the plot rectangle.
  if (!e.plotFrameByUser && w.plotLeft == 0 && w.plotTop == 0 && w.plotRight == 0 && w.plotBottom == 0) {
    w.plotLeft = e.plotLeft;
    w.plotTop = e.plotTop;
    w.plotRight = e.plotRight;
    w.plotBottom = e.plotBottom;
  }
  if (ChartElementBegin(0, kChartKindPlotFrame) != nullptr)
    PicFourWords(kPicOpRect, w.plotLeft, w.plotBottom, w.plotRight, w.plotTop, kPicDrawn);
  // A frame placed by the user is left as it is; only a computed one is stored in the settings.
  if (!e.plotFrameByUser) {
    const uint16_t r[4] = {w.plotLeft, w.plotTop, w.plotRight, w.plotBottom};
    RectWrite(kPlotFrameRect, r);
  }
  return kChartStepDone;
}

int HlcoPlotStep() {
  ChartEngineState& e = g_engine;
  ChartPlotMetrics();
  e.seriesKinds = 3;
  const uint8_t xflags = Setting(kChartSetAxisFlags);
  // With neither of these flag bits set and points in series 4, the category axis is not drawn
  // here.
  if ((xflags & 0xC0) != 0 || !HasPoints(4)) {
    const uint16_t keep = e.seriesStyleType;
    e.seriesStyleType = e.axisLayout;
    ChartCategoryAxisDraw();
    e.seriesStyleType = keep;
  }
  e.seriesStyleType = 5;
  const uint16_t top = e.plotTop, bottom = e.plotBottom;
  const bool volume = HlcoVolumePresent() != 0;
  // Prices keep the upper two thirds and series 4 takes the lower third. With bottom 9000 and top
  // 36000 both parts meet at 18000.
  if (volume) e.plotBottom = uint16_t(bottom + (top - bottom) / 3);
  // Kept aside because the passes overwrite the axis layout, and the pass for series 5 and up
  // still has to know whether it was 0.
  const uint16_t layout = e.axisLayout;
  // Draws the series from first up to but not including end with its own plot, axis, style and
  // spacing types.
  auto pass = [&](int first, int end, uint16_t plot, uint16_t axis, uint16_t style, uint16_t spacing) {
    e.firstSeries = uint8_t(first);
    e.endSeries = uint8_t(end);
    e.plotType = plot;
    e.axisLayout = axis;
    e.seriesStyleType = style;
    e.spacingType = spacing;
    return CategoryPlotStep();
  };
  pass(0, 2, 0, 7, 5, 7);
  // Both series need points for the boxes; otherwise they are drawn in two separate passes.
  if (e.openCloseBoxes && HasPoints(2) && HasPoints(3)) {
    pass(2, 4, 5, 1, 3, 1);
  } else {
    pass(2, 3, 0, 7, 5, 7);
    pass(3, 4, 0, 7, 5, 7);
  }
  pass(5, kChartSeriesCount, 0, layout == 0 ? 0 : 7, 5, 7);
  if (volume) {
    e.plotBottom = bottom;
    e.plotTop = uint16_t(top - 2 * (top - bottom) / 3);
    pass(4, 5, 1, 1, 1, 1);
  }
  // The plot edges and the series range are restored, since the steps that follow work on the
  // whole chart.
  e.plotTop = top;
  e.plotBottom = bottom;
  e.firstSeries = 0;
  e.endSeries = kChartSeriesCount;
  return kChartStepNext;
}

// ------------------------------------------------------------ driver

int ChartEngineSetup() {
  ChartDrawRequest* r = g_current;
  uint16_t flags = 0;
  // Resolved here as well as in the prepare step, because the driver chooses its row and order
  // before any step has run.
  r->engineType = uint16_t(ChartTypeResolve(&flags));
  if (r->picture != nullptr) {
    ChartPictureFree(r->picture);
    r->picture = nullptr;
    r->pictureWord = 0;
  }
  // Clearing the work record also zeroes the plot frame, by which ChartFinishStep knows that
  // nothing has been laid out.
  g_work = ChartEngineWork{};
  uint8_t* table = ChartBlockAlloc(kChartSlotTableBytes, kChartBlockSlotTable);
  if (table == nullptr) return 0;
  for (int slot = 0; slot < kChartSlotCount; ++slot) LinkWrite(table + kChartSlotBytes * slot, 0, 0);
  r->picture = table;
  return 1;
}

namespace {

// Lowers one band limit after a plot-size check failed; false when the
// limit is used up.
bool BandLower(uint16_t* limit, uint16_t pixelScale, int* divisor) {
  // The divisor belongs to the caller and stays doubled. With a scale of 1280, a limit of 600 and
  // a divisor of 3 the limits go 200, 33, 2 and 0, so the retries come to an end.
  if (pixelScale / 4 > *limit) *divisor *= 2;
  *limit = uint16_t(*limit / *divisor);
  return *limit != 0;
}

}  // namespace

int ChartStepDriver() {
  ChartEngineState& e = g_engine;
  ChartDrawRequest* r = g_current;
  int divisor = 3;
  int position = 0;
  const int order = e.horizontal ? 1 : 0;
  const ChartEventArgs args{r->engineType, 0};
  // An answer of 1 ends the run before any step is called.
  if (RaiseEvent(kEventChartDraw, &args) == 1) return 1;
  // Set once per run and not on a retry, so that each retry starts with the smaller limits left by
  // the last.
  e.bandHorizontal = e.bandVertical = kChartBandLimitStart;
  e.plotTop = kChartFrameTop;
  e.plotBottom = kChartFrameBottom;
  e.plotLeft = kChartFrameLeft;
  e.plotRight = kChartFrameRight;
  const int row = ChartStepRow(r->engineType);
  int result = row < 0 ? kChartStepStop : kChartStepNext;
  bool stopped = false;
  while (result != kChartStepStop) {
    const ChartStep step = kChartStepTable[row][kChartStepOrders[order][position]];
    try {
      result = step();
    } catch (const ChartEngineExit&) {
      result = kChartStepStop;
    }
    // Marks are applied between steps, when no element is still being written.
    if (e.hookPending) {
      try {
        ChartElementHooksApply();
      } catch (const ChartEngineExit&) {
        result = kChartStepStop;
      }
      e.hooksApplying = false;
      e.hookPending = false;
    }
    if (result != kChartStepStop) {
      // Checked after each step that did not stop, since a step may move the edges. Testing the
      // top against the minimum first keeps the subtraction from going below zero.
      if (e.plotTop < kChartPlotMinimum || e.plotTop - kChartPlotMinimum < e.plotBottom) {
        result = kChartStepRetry;
        if (!BandLower(&e.bandVertical, e.pixelScale[0], &divisor)) result = kChartStepStop;
      }
      // Both directions may fail after the same step; each lowers its own limit, but they share
      // the divisor.
      if (result != kChartStepStop &&
          (e.plotRight < kChartPlotMinimum || e.plotRight - kChartPlotMinimum < e.plotLeft)) {
        result = kChartStepRetry;
        if (!BandLower(&e.bandHorizontal, e.pixelScale[1], &divisor)) result = kChartStepStop;
      }
    }
    if (result == kChartStepNext) {
      if (++position < kChartStepPositions) continue;
      result = kChartStepDone;
    }
    if (result == kChartStepRetry) {
      position = 0;
      // A retry discards everything drawn so far and starts from an empty slot table.
      if (!ChartEngineSetup()) {
        ChartDrawAbandonNoMemory(0);
        return 0;
      }
      result = kChartStepNext;
      continue;
    }
    break;
  }
  if (result == kChartStepStop) {
    stopped = true;
    // The view gives up its whole picture, while another request keeps its table with the slots
    // emptied.
    if (r->flags & kChartRequestView) ChartDrawAbandon(0, 0);
    else ChartElementsFreeAll();
  }
  // A row without a finish step (the error-tone row) leaves the picture
  // empty.
  if (!stopped) {
    // Row 9 only sounds the tone. For the others this also covers rows that ended without reaching
    // their finish step.
    if (row != 9) {
      try {
        ChartFinishStep();
      } catch (const ChartEngineExit&) {
        ChartElementsFreeAll();
      }
    }
    RaiseEventAfter(kEventChartDraw, r->engineType, &args);
  }
  // Without this ChartWindowUpdate would draw the same request again.
  r->flags &= uint8_t(~kChartRequestPending);
  if (r->flags & kChartRequestView) {
    MessageSlotClear(2);
  } else {
    // A request that is not the view's is current for one run only, and its output area is not
    // kept.
    g_current = &g_viewRequest;
    r->output = nullptr;
  }
  return 1;
}

int ChartEngineRun() {
  ChartDrawRequest* r = g_current;
  if (r == nullptr) return 0;
  r->work = &g_work;
  if (!ChartEngineSetup()) return 0;
  ChartStepDriver();
  return 1;
}

int ChartWindowUpdate() {
  ChartDrawRequest* r = g_current;
  if (r == nullptr || !(r->flags & kChartRequestPending)) return 0;
  // The old value is restored instead of 0, so a nested call does not mark the outer run as
  // finished.
  const uint16_t saved = g_running;
  g_running = 1;
  if (!ChartEngineRun()) {
    ChartDrawAbandonNoMemory(0);
    g_current = &g_viewRequest;
  }
  g_running = saved;
  return 0;
}

// Only makes the request current and marks it; the drawing happens when ChartWindowUpdate next
// runs.
int ChartDrawRequestPost(ChartDrawRequest* request) {
  if (request == nullptr) return 0;
  g_current = request;
  request->flags |= kChartRequestPending;
  return 0;
}

int ChartDrawAbandon(int code, int outOfMemory) {
  (void)code;
  ChartDrawRequest* r = g_current;
  // Lack of memory is shown as a message for either kind of request. Other failures sound a tone,
  // and only for the view.
  if (outOfMemory) {
    MessageSlotClear(2);
    MessageSlotSetId(kMsgChartNoMemory, 2);
  } else if (r == &g_viewRequest) {
    ErrorBeep();
  }
  if (r == nullptr) return 0;
  ChartPictureFree(r->picture);
  // Must follow the release at once, because the table's address is no longer valid.
  r->picture = nullptr;
  r->pictureWord = 0;
  r->flags &= uint8_t(~kChartRequestPending);
  r->completion |= kChartCompletionAbandoned;
  return 0;
}

int ChartDrawAbandonNoMemory(int code) { return ChartDrawAbandon(code, 1); }
