// The fixture of the calculation tests.
#include "calc_fixture.h"

#include <win/dos.h>
#include <win/kernel.h>

#include <cmath>
#include <cstring>

#include "arith.h"
#include "calc_deps.h"
#include "cellstore.h"
#include "entryparse.h"
#include "nflist.h"
#include "numfmt.h"
#include "recalc.h"
#include "ritext.h"
#include "valstack.h"

namespace {
// Stays 0 until CalcTestLoadResources has loaded the library, so ResourceModuleHandle hands out 0
// before that.
uint16_t g_module = 0;
}

uintptr_t ResourceModuleHandle() { return g_module; }

bool CalcTestLoadResources() {
  if (!g_module) {
    char dos[300];
    if (DosPathFromHost(VLX_BIN_DIR "/Z5WHEAP.DLL", dos, sizeof dos) != 0) return false;
    const HINSTANCE h = LoadLibrary(dos);
    // LoadLibrary reports failure as a value below 32. Such a value is not stored, so g_module
    // stays 0 and the next call tries again.
    if (h >= 32) g_module = h;
  }
  return g_module != 0;
}

// The display layer's indicator bits as the calculation layer sets them.
extern uint16_t g_indicatorFlags;

// The message texts load once per process, while all other state is set up anew on each call. The
// ASSERT macros return from this function only, so a caller runs on after a failed reset.
void CalcTestReset() {
  static bool texts = false;
  if (!texts) {
    char dos[260];
    ASSERT_EQ(DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos), 0);
    TextFileProgramDirSet(dos);
    texts = LoadMainTextFile("Z5WTXT1.RI") == kRiLoaded;
  }
  ASSERT_TRUE(texts);
  ASSERT_EQ(ArithModeSelect(kArithModeCoprocessor), 0);
  ASSERT_EQ(ValueStackInit(), 0);
  CellStoreClearAll();
  CellStoreInit();
  // The chain runs through headers inside the cell bodies, so its ends and count are cleared
  // together once the store has been emptied.
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
  RecalcStateReset();
  CellMarksClearAll();
  g_entryDateTarget = kNoDateTarget;
  g_recalcEvaluations = 0;
  g_indicatorFlags = 0;
}

// Reads the letters as base 26 with A as 1, then shifts column and row to count from 0: B7 gives
// column 1, row 6, and AA1 gives 1 * 26 + 1 - 1 = 26. The name needs a capital letter first and a
// row of at least 1, or the unsigned subtraction wraps.
CellAddr Cell(const char* name, unsigned sheet) {
  unsigned col = 0;
  const char* p = name;
  while (*p >= 'A' && *p <= 'Z') col = col * 26 + unsigned(*p++ - 'A' + 1);
  const unsigned row = unsigned(std::atoi(p));
  return MakeCellAddr(col - 1, sheet, row - 1);
}

void PutNumber(CellAddr a, long double v) {
  void* body = CellBodyAlloc(CellAddrSheet(a), 10, kCellNumber);
  ASSERT_NE(body, nullptr);
  // Only the 10 bytes of the extended format are stored; the padding of a long double stays out of
  // the body.
  std::memcpy(body, &v, 10);
  const CellSlot old = CellSlotRemove(a, 0);
  if (old && !CellSlotIsPacked(old)) {
    // An old formula must leave the chain before its body is freed, or the chain would keep a
    // pointer into freed memory.
    if (CellSlotType(old) == kCellFormula) FormulaChainUnlink(static_cast<FormulaCellHeader*>(CellSlotBody(old)));
    CellBodyFree(CellSlotBody(old));
  }
  ASSERT_EQ(CellSlotInsert(a, CellSlotFromBody(body)), 0);
  CellNoteChanged(a);
}

FormulaCellHeader* PutFormula(CellAddr a, const std::string& expr) {
  uint8_t code[1100];
  const int len = CompileExpr(expr, code);
  EXPECT_GT(len, 0) << expr;
  return PutFormulaCode(a, code, uint16_t(len), kFormulaNeedsEval);
}

// Header and code share one allocation, with the code directly behind the header, which is why it
// is reached as h + 1.
FormulaCellHeader* PutFormulaCode(CellAddr a, const uint8_t* code, uint16_t len, uint8_t flags) {
  auto* h = static_cast<FormulaCellHeader*>(
      CellBodyAlloc(CellAddrSheet(a), uint16_t(sizeof(FormulaCellHeader) + len), kCellFormula));
  EXPECT_NE(h, nullptr);
  if (h == nullptr) return nullptr;
  std::memset(h, 0, sizeof *h);
  std::memcpy(h + 1, code, len);
  h->codeLengthState = len;
  h->addr = a;
  h->flags = flags;
  // With no result yet, ValueOf returns NaN for this cell until a recalculation has stored one.
  FormulaResultSetSpecial(h->result, kResultKindNone);
  const CellSlot old = CellSlotRemove(a, 0);
  if (old && !CellSlotIsPacked(old)) {
    if (CellSlotType(old) == kCellFormula) FormulaChainUnlink(static_cast<FormulaCellHeader*>(CellSlotBody(old)));
    CellBodyFree(CellSlotBody(old));
  }
  EXPECT_EQ(CellSlotInsert(a, CellSlotFromBody(h)), 0);
  FormulaChainAppend(h);
  RecalcOrderRebuildRequest(1);
  CellNoteChanged(a);
  return h;
}

// A formula's cached result is read without evaluating it; other cells go over the value stack and
// are popped again.
long double ValueOf(CellAddr a) {
  const CellSlot s = CellFind(a);
  if (CellSlotType(s) == kCellFormula) {
    const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(s));
    if (FormulaResultIsSpecial(h->result)) return NAN;
    long double v;
    std::memcpy(&v, h->result.bytes, 10);
    return v;
  }
  CellPushValueAt(a);
  long double v = 0;
  VsPopFloat10(&v);
  return v;
}

std::string Formatted(long double v, uint16_t format, int width, int currency, int trim) {
  char buf[kFormatBufferMax];
  int16_t off = 0;
  VsPushFloat10(&v);
  const int n = NumberFormatText(&off, width, buf, trim, currency, format);
  return std::string(buf, size_t(n));
}

