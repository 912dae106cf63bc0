// Values of cells pushed onto the value stack, by reference (flag 0x10).
#include <cstring>

#include "arith.h"
#include "cellstore.h"
#include "valstack.h"
#include "valstack_internal.h"

// Pushes a cell's value in two halves: a typed entry on the value stack and a number on the
// arithmetic side. CellPushValue picks the type from the slot, and the other entry points find,
// build or loop over slots and call it. Text and blanks bring a zero, ERR and NA an error value,
// so an entry that was taken has its number.
uint32_t g_cellsPushedCount = 0;
void (*g_cellPushPerValue)() = nullptr;

namespace {
void PushWithZero(uint8_t type, void* slot) {
  // On a full stack PushEntry answers false, and a number pushed anyway would put the two sides
  // out of step.
  if (vs_detail::PushEntry(type, slot)) ArithPushZero();
}
void PushNumberImage(const void* image) {
  if (vs_detail::PushEntry(kVsNumber | kVsFromCell, nullptr)) ArithCall(kArithPushFloat10, const_cast<void*>(image));
}
}  // namespace

void CellPushValue(CellSlot slot) {
  if (slot == 0) {
    PushWithZero(kVsBlank | kVsFromCell, nullptr);
    return;
  }
  if (CellSlotIsPacked(slot)) {
    if (vs_detail::PushEntry(kVsNumber | kVsFromCell, nullptr)) ArithPushPacked(CellSlotPackedWord(slot));
    return;
  }
  uint8_t* body = static_cast<uint8_t*>(CellSlotBody(slot));
  switch (CellSlotType(slot)) {
    case kCellLabel:
    case kCellLabelAlt:
      PushWithZero(kVsLabel | kVsFromCell, body + 1);
      return;
    case kCellFormula: {
      auto* h = reinterpret_cast<FormulaCellHeader*>(body);
      // A formula's result is an ordinary number unless marked special; only then does its kind
      // choose between ERR, NA, text and blank.
      if (!FormulaResultIsSpecial(h->result)) {
        PushNumberImage(h->result.bytes);
        return;
      }
      switch (FormulaResultKind(h->result)) {
        case kResultKindErr:
          if (vs_detail::PushEntry(kVsErr | kVsFromCell, nullptr)) ArithCall(kArithPushErrValue);
          return;
        case kResultKindNa:
          if (vs_detail::PushEntry(kVsNa | kVsFromCell, nullptr)) ArithCall(kArithPushErrValue);
          return;
        case kResultKindString:
          PushWithZero(kVsStringRef | kVsFromCell, FormulaResultTextOf(h));
          return;
        default:
          PushWithZero(kVsBlank | kVsFromCell, nullptr);
          return;
      }
    }
    case kCellErrNa: {
      uint16_t code;
      std::memcpy(&code, body, 2);
      uint8_t t = code == kCellCodeNa ? kVsNa : kVsErr;
      if (vs_detail::PushEntry(uint8_t(t | kVsFromCell), nullptr)) ArithCall(kArithPushErrValue);
      return;
    }
    default:  // number bodies (4, and 7 read as a number)
      PushNumberImage(body);
      return;
  }
}

void CellPushValueAt(CellAddr addr) {
  CellPushValue(CellFind(addr));
  // Written after the push, because only then does g_vsTop point at the new entry.
  if (g_vsTop < kVsCapacity) g_vsOrigins[g_vsTop] = addr;
}

void CellPushValueBody(const void* body) { CellPushValue(CellSlotFromBody(body)); }

void CellPushValuesCounted(int n, const CellSlot* slots) {
  for (int i = 0; i < n; ++i) {
    CellPushValue(slots[i]);
    // Raised before the hook runs, so the hook finds the current value already counted.
    ++g_cellsPushedCount;
    if (g_cellPushPerValue) g_cellPushPerValue();
  }
}
