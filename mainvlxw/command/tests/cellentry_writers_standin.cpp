// The cell writers and readers that cell entry uses, in their least form for
// the tests until the formula layer is in the tree: bodies stored through
// the cell store, formulas compiled by the tests' small compiler, every
// change reported to recalculation.
#include <cmath>
#include <cstring>
#include <string>

#include "calc_fixture.h"
#include "cellentry_deps.h"
#include "cellstore.h"
#include "recalc.h"
#include "valstack.h"

namespace {
void Replace(CellAddr a, CellSlot s) {
  const CellSlot old = CellSlotRemove(a, 0);
  if (old && !CellSlotIsPacked(old)) {
    if (CellSlotType(old) == kCellFormula) FormulaChainUnlink(static_cast<FormulaCellHeader*>(CellSlotBody(old)));
    CellBodyFree(CellSlotBody(old));
  }
  if (s) CellSlotInsert(a, s);
  CellNoteChanged(a);
}
}  // namespace

int CellPutLabel(CellAddr a, const char* text, char prefix) {
  const size_t n = std::strlen(text);
  auto* body = static_cast<char*>(CellBodyAlloc(CellAddrSheet(a), uint16_t(n + 2), kCellLabel));
  if (!body) return 9218;
  body[0] = prefix;
  std::memcpy(body + 1, text, n + 1);
  Replace(a, CellSlotFromBody(body));
  return 0;
}

int CellPutStackNumber(CellAddr a) {
  long double v = 0;
  VsPopFloat10(&v);
  void* body = CellBodyAlloc(CellAddrSheet(a), 10, kCellNumber);
  if (!body) return 9218;
  std::memcpy(body, &v, 10);
  Replace(a, CellSlotFromBody(body));
  return 0;
}

int CellPutFormulaText(CellAddr a, const char* text, uint16_t* errorPosition) {
  uint8_t code[1100];
  const char* t = text[0] == '+' || text[0] == '=' ? text + 1 : text;
  if (CompileExpr(t, code) < 0) {
    if (errorPosition) *errorPosition = 1;
    return -1;
  }
  PutFormula(a, t);
  return 0;
}

int CellContentClass(CellAddr a) {
  const CellSlot s = CellFind(a);
  switch (CellSlotType(s)) {
    case kCellLabel:
      return 1;
    case kCellNumber:
    case kCellPacked:
      return 2;
    case kCellFormula:
      return 3;
    default:
      return 0;
  }
}

const char* CellLabelBody(CellAddr a) {
  const CellSlot s = CellFind(a);
  return CellSlotType(s) == kCellLabel ? static_cast<const char*>(CellSlotBody(s)) : nullptr;
}

char* CellFormulaTextEx(CellAddr, char* buffer, int size, uint16_t) {
  std::strncpy(buffer, "+formula", size_t(size));
  buffer[size - 1] = 0;
  return buffer;
}
