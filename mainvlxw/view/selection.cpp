// The ranges selected in each worksheet window besides its cell pointer:
// a list with one active range, the one the highlight shows and that
// commands take as their argument.
#include <algorithm>
#include <map>
#include <vector>

#include "cellpaint.h"
#include "rangedesc.h"
#include "view.h"

namespace {

struct Entry {
  CellAddr start, end;   // corners in any order
};
struct Selection {
  std::vector<Entry> entries;
  int active = -1;
};
std::map<const WindowRec*, Selection> g_selections;

Selection& Current() { return g_selections[CurrentWorksheetWindow()]; }

unsigned Lo(unsigned a, unsigned b) { return std::min(a, b); }
unsigned Hi(unsigned a, unsigned b) { return std::max(a, b); }

void Normalised(const Entry& e, RangeDesc* out) {
  MakeRangeDesc(out,
                MakeCellAddr(Lo(CellAddrColumn(e.start), CellAddrColumn(e.end)),
                             Lo(CellAddrSheet(e.start), CellAddrSheet(e.end)), Lo(CellAddrRow(e.start), CellAddrRow(e.end))),
                MakeCellAddr(Hi(CellAddrColumn(e.start), CellAddrColumn(e.end)),
                             Hi(CellAddrSheet(e.start), CellAddrSheet(e.end)), Hi(CellAddrRow(e.start), CellAddrRow(e.end))));
}

}  // namespace

void SelectionListClear() {
  Selection& s = Current();
  s.entries.clear();
  s.active = -1;
}

void MultiRangeSelectionClear() { SelectionListClear(); }

int SelectionRangeAdd(const RangeDesc* range) {
  if (!range) return 0;
  Selection& s = Current();
  s.entries.push_back(Entry{range->start, range->end});
  s.active = static_cast<int>(s.entries.size()) - 1;
  return 1;
}

void SelectionActiveReplace(const RangeDesc* range) {
  Selection& s = Current();
  if (s.active < 0 || s.active >= static_cast<int>(s.entries.size())) {
    SelectionRangeAdd(range);
    return;
  }
  s.entries[static_cast<size_t>(s.active)] = Entry{range->start, range->end};
}

int SelectionCount() { return static_cast<int>(Current().entries.size()); }

int SelectionFirstRange(RangeDesc* out) {
  const Selection& s = Current();
  if (s.active < 0 || s.active >= static_cast<int>(s.entries.size())) return 0;
  if (out) Normalised(s.entries[static_cast<size_t>(s.active)], out);
  return 1;
}

int SelectionRangeNext(int start, uint16_t* cursor, RangeDesc* out) {
  const Selection& s = Current();
  uint16_t at = start || !cursor ? 0 : *cursor;
  if (at >= s.entries.size()) return 0;
  if (out) Normalised(s.entries[at], out);
  if (cursor) *cursor = static_cast<uint16_t>(at + 1);
  return 1;
}

int SelectionActiveRange(RangeBounds* out) {
  RangeDesc d{};
  if (!SelectionFirstRange(&d)) return 0;
  if (out) {
    out->startColumn = static_cast<uint8_t>(CellAddrColumn(d.start));
    out->startSheet = static_cast<uint8_t>(CellAddrSheet(d.start));
    out->startRow = static_cast<uint16_t>(CellAddrRow(d.start));
    out->endColumn = static_cast<uint8_t>(CellAddrColumn(d.end));
    out->endSheet = static_cast<uint8_t>(CellAddrSheet(d.end));
    out->endRow = static_cast<uint16_t>(CellAddrRow(d.end));
  }
  return 1;
}

int SelectionContains(CellAddr cell) {
  for (const Entry& e : Current().entries) {
    RangeDesc d{};
    Normalised(e, &d);
    if (CellAddrColumn(cell) >= CellAddrColumn(d.start) && CellAddrColumn(cell) <= CellAddrColumn(d.end) &&
        CellAddrRow(cell) >= CellAddrRow(d.start) && CellAddrRow(cell) <= CellAddrRow(d.end) &&
        CellAddrSheet(cell) >= CellAddrSheet(d.start) && CellAddrSheet(cell) <= CellAddrSheet(d.end))
      return 1;
  }
  return 0;
}

void SelectionWindowForget(const WindowRec* window) { g_selections.erase(window); }
