/*
 * Loads the message texts, resets the shared engine state and wraps compiling, printing and
 * storing in short helpers. FormulaTestStart has to succeed before the helpers that go through the
 * value stack or the cell store. That state is global, so cells put by one test stay until
 * FormulaTestStart or FormulaTestStoreClear empties the store.
 */
#include "formula_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "fprint.h"
#include "namedict.h"
#include "recalc.h"
#include "refrecord.h"
#include "ritext.h"
#include "valstack.h"
#include "win/dos.h"

bool FormulaTestTexts() {
  static int loaded = -1;
  // -1 means not tried yet; the outcome, 1 or 0, is kept, so a failed load is not repeated by
  // later calls in the process.
  if (loaded < 0) {
    char dos[260];
    if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    loaded = LoadMainTextFile("Z5WTXT1.RI") == 0 ? 1 : 0;
  }
  return loaded == 1;
}

void FormulaTestStart(int mode) {
  // A failed ASSERT returns from this function only: the calling test is marked failed but runs on
  // unless it checks for the fatal failure.
  ASSERT_TRUE(FormulaTestTexts());
  ASSERT_EQ(ArithModeSelect(uint16_t(mode)), 0);
  ASSERT_EQ(ValueStackInit(), 0);
  CellStoreClearAll();
  // The chain these tests link is a double the store's clear does not reach:
  // its tail would still point into the pools just destroyed, and the next
  // formula stored would be linked through it into the new pool.
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
  CellStoreInit();
  EvalResultCacheClear();
}

int CompileText(const std::string& text, uint8_t* code, uint16_t* length, CellAddr home) {
  uint16_t read = 0;
  return FormulaCompile(text.c_str(), home, code, &read, length, 0);
}

std::string PrintCode(const uint8_t* code, uint16_t length, CellAddr home) {
  char buf[1200];
  FormulaPrintState st{buf, int16_t(sizeof buf), code, length, nullptr, home};
  FormulaDecompile(&st, 0, nullptr, 0x80);
  return buf;
}

CellAddr At(const char* name) {
  // Letters are base-26 digits with A as 1: "AB7" gives 1 * 26 + 2 = 28, and less one each, column
  // 27 and row 6.
  unsigned col = 0;
  const char* p = name;
  while (*p >= 'A' && *p <= 'Z') col = col * 26 + unsigned(*p++ - 'A' + 1);
  return MakeCellAddr(col - 1, 0, unsigned(std::atoi(p)) - 1);
}

std::string Text(CellAddr a) {
  char buf[512];
  const char* t = CellFormulaText(a, buf, sizeof buf);
  return t ? t : "(none)";
}

void PutNumber(CellAddr a, long double v) {
  VsPushFloat10(&v);
  ASSERT_EQ(CellPutStackNumber(a), 0);
}

void PutFormula(CellAddr a, const char* text) {
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(a, text, &pos), 0) << text;
}

void FormulaTestStoreClear() {
  CellStoreClearAll();
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
  while (g_nameDictHead != nullptr) NameDictRelease(g_nameDictHead);
  g_rangeNameDict = nullptr;
  RefRecordsFreeAll();
}

RangeDesc Box(CellAddr s, CellAddr e) {
  RangeDesc d{};
  d.type = kRangeDescType;
  d.start = s;
  d.end = e;
  return d;
}

RangeDesc Box(const char* s, const char* e) { return Box(At(s), At(e ? e : s)); }
