// The field and value under the worksheet's cell pointer, for the assistant
// to take a value over into a criterion.
#include <cstring>

#include "dcl.h"

namespace {

constexpr uint8_t kHiddenFormat = 0x76;
constexpr uint8_t kTypeMask = 0x7F;   // the by-reference flag masked off
constexpr uint16_t kStripOneCell = 0;

// A cell address packs the column in bits 24 to 31, the sheet in bits 16 to 23 and the row in the
// low 16 bits: 0x02010005 is column 2, sheet 1, row 5. cellAt is the inverse.
uint16_t columnOf(uint32_t a) { return static_cast<uint16_t>(a >> 24); }
uint16_t sheetOf(uint32_t a) { return static_cast<uint16_t>((a >> 16) & 0xFF); }
uint16_t rowOf(uint32_t a) { return static_cast<uint16_t>(a & 0xFFFF); }
uint32_t cellAt(uint16_t column, uint16_t sheet, uint16_t row) {
  return uint32_t{column} << 24 | uint32_t{sheet} << 16 | row;
}

// Both corners belong to the span.
struct Span {
  uint32_t start;
  uint32_t end;
};

bool spanOf(const void* range, Span* s) {
  if (range == nullptr) return false;
  s->start = static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(range));
  s->end = static_cast<uint32_t>(DclHost<hs::kArgRangeEnd>(range));
  // 0xFFFFFFFF marks a missing address; the contents of s count only when the result is true.
  return s->start != 0xFFFFFFFFu && s->end != 0xFFFFFFFFu;
}

bool inside(uint32_t a, const Span& s) {
  // Column, row and sheet are compared one by one, because the order of packed addresses says
  // nothing about lying inside a block.
  return columnOf(a) >= columnOf(s.start) && columnOf(a) <= columnOf(s.end) && rowOf(a) >= rowOf(s.start) &&
         rowOf(a) <= rowOf(s.end) && sheetOf(a) >= sheetOf(s.start) && sheetOf(a) <= sheetOf(s.end);
}

// A label as criterion text: enclosed in quotation marks when it would
// otherwise read as something else (a number, a formula, a quoted text) or
// is empty.
void labelText(const char* label, char* out, size_t size) {
  const size_t n = strnlen(label, size);
  const char first = n > 0 ? label[0] : '\0';
  const bool quoted = n >= 2 && first == '"' && label[n - 1] == '"';
  const bool enclose = quoted || n == 0 || std::strchr("+-@(#=", first) != nullptr || (first >= '0' && first <= '9');
  size_t at = 0;
  if (enclose && at + 1 < size) out[at++] = '"';
  // Keeps space for the closing mark and the zero. With size 10 an enclosed label gets 10 - 1 - 2
  // = 7 characters, an open one 9. The label is cut, not the marks, so size must be at least 3.
  const size_t room = size - at - (enclose ? 2 : 1);
  const size_t take = n < room ? n : room;
  std::memcpy(out + at, label, take);
  at += take;
  if (enclose) out[at++] = '"';
  out[at] = '\0';
}

// The value of a cell as criterion text: labels as above (none under the
// hidden format); blanks, ERR and NA give no text.
void takeValue(uint32_t cell, char* out, size_t size) {
  out[0] = '\0';
  // The value pushed here must be dropped again on every path. The label is read from the stack
  // slot, so it is copied out before the drop.
  DclHost<hs::kCellPushValueAt>(cell);
  const auto type = static_cast<uint8_t>(DclHost<hs::kVsTopType>() & kTypeMask);
  if (type == 2 || type == 4 || type == 6) {
    uint32_t attr = 0;
    DclHost<hs::kAttrStripRead>(cell, uint16_t{1}, &attr, static_cast<int16_t>(kStripOneCell));
    const auto* label = reinterpret_cast<const char*>(static_cast<uintptr_t>(DclHost<hs::kVsPeekSlot>(uint16_t{0})));
    if ((attr & 0x7F) != kHiddenFormat && label != nullptr) labelText(label, out, size);
  }
  DclHost<hs::kVsDropOne>();
}

}  // namespace

uint16_t DCLGETSELECTEDPREVIEWFIELD(DclSession* s, DclHandle* field) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r != 0) return DclFinishExport(s, r);
  Span out{};
  // Without a usable output range the call succeeds and leaves *field as it was.
  if (!spanOf(q->outputRange, &out)) return kDclOk;
  const auto pointer = static_cast<uint32_t>(DclHost<hs::kCellPointerAddress>());
  if (!inside(pointer, out)) return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
  // Preview positions count from 1: with an output starting in column 3, a pointer in column 5
  // gives position 3.
  const auto position = static_cast<uint16_t>(columnOf(pointer) - columnOf(out.start) + 1);
  DclFieldRec* found = nullptr;
  for (uint16_t i = 0; i < q->fieldCount; ++i)
    if (q->fieldArray[i]->previewPosition == position) found = q->fieldArray[i];
  if (found != nullptr && field != nullptr) *field = found;
  return kDclOk;
}

// Takes the value from one of three places: the output if it holds rows, the stored sample for
// outside, computed or aggregated fields, or else the input table on the sheet. The caller's text
// is emptied first, so a failure leaves it empty.
uint16_t DCLGETSELECTEDPREVIEWVALUE(DclSession* s, DclHandle field, char* value) {
  DCL_ENGINE(s);
  if (value != nullptr) value[0] = '\0';
  DclQueryRec* q = nullptr;
  DclFieldRec* f = nullptr;
  uint16_t r = DclFieldLookup(e, field, &q, &f);
  if (r != 0) return DclFinishExport(s, r);
  char text[kDclRefText] = {};
  Span out{};
  if (q->shownCount > 0 && q->rowSpan != 0 && spanOf(q->outputRange, &out)) {
    const auto pointer = static_cast<uint32_t>(DclHost<hs::kCellPointerAddress>());
    if (!inside(pointer, out)) return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
    const auto column = static_cast<uint16_t>(columnOf(out.start) + f->previewPosition - 1);
    // The default is the first row below the headings. With headings in row 9, a pointer at row 14
    // in another column yields row 10; in the field's own column it yields row 14.
    uint32_t cell = cellAt(column, sheetOf(pointer), static_cast<uint16_t>(rowOf(out.start) + 1));
    if (columnOf(pointer) == column && rowOf(pointer) != rowOf(out.start)) cell = pointer;
    takeValue(cell, text, sizeof text);
  } else if ((f->table != nullptr && f->table->rangeKind == kTableKindOutside) ||
             (f->status & (kFieldComputed | kFieldAggregated)) != 0) {
    if (f->sample != nullptr) {
      // text starts zeroed and its last byte is never written, so a long sample is still
      // terminated.
      std::strncpy(text, f->sample, sizeof text - 1);
    }
  } else {
    Span t{};
    if (f->table == nullptr || !spanOf(f->table->rangeValue, &t))
      return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
    const auto column = static_cast<uint16_t>(columnOf(t.start) + f->column);
    bool found = false;
    // Looks down the field's column for its heading and takes the cell below. The loop stops
    // before the last row, so row + 1 stays within the table.
    for (uint32_t row = rowOf(t.start); row < rowOf(t.end) && !found; ++row) {
      char heading[kDclRefText] = {};
      const uint32_t cell = cellAt(column, sheetOf(t.start), static_cast<uint16_t>(row));
      if (DclCellGetText(e, cell, heading, sizeof heading) != 0) continue;
      if (f->name != nullptr && DclSameName(heading, f->name)) {
        takeValue(cellAt(column, sheetOf(t.start), static_cast<uint16_t>(row + 1)), text, sizeof text);
        found = true;
      }
    }
    // Cells that gave no text were passed over; their errors must not outlast the search.
    DclEngineSetError(e, 0);
    if (!found) return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
  }
  // No size is passed in, so the caller's buffer must hold up to kDclRefText bytes, the zero
  // included.
  if (value != nullptr) std::memcpy(value, text, std::strlen(text) + 1);
  return kDclOk;
}
