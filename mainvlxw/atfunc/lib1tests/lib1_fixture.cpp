/*
 * Sets up the memory, cell store and value stack for each test, fills cells, and runs @function
 * bodies directly or through compiled formulas. Cell values and arguments travel over the one
 * value stack, so a call is judged by its depth: one entry more than before. Results are copied
 * into a Result, and the stack's own text is freed. The derived fixtures build on the base set-up,
 * first adding the resource texts and then the function table.
 */
#include "lib1_fixture.h"

#include <cstring>

#include "arith.h"
#include "atfunc_lib1.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "pool.h"
#include "ritext.h"
#include "slots.h"
#include "valstack.h"
#include "win/dos.h"

void Lib1Test::SetUp() {
  ASSERT_EQ(MemoryInit(), 0);
  ASSERT_EQ(ArithModeSelect(0), 0);
  CellStoreInit();
  ASSERT_EQ(ValueStackInit(), 0);
}

void Lib1TextsTest::SetUp() {
  Lib1Test::SetUp();
  // -1 means not tried yet. The texts are loaded once per process, and a failed load is
  // remembered, so later tests fail at the assertion below without trying again.
  static int loaded = -1;
  if (loaded < 0) {
    char dos[260];
    if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    loaded = LoadMainTextFile("Z5WTXT1.RI") == 0 ? 1 : 0;
  }
  ASSERT_EQ(loaded, 1);
}

void Lib1Test::TearDown() {
  CellStoreClearAll();
  // The fixture owns the descriptors that Range hands out; they stay valid until the test ends,
  // and tests must not delete them.
  for (RangeDesc* r : ranges_) delete r;
  ranges_.clear();
}

void Lib1Test::PutNumber(unsigned col, unsigned row, long double v) {
  VsPushFloat10(&v);
  ASSERT_EQ(CellPutStackValue(MakeCellAddr(col, 0, row)), 0);
}

void Lib1Test::PutLabel(unsigned col, unsigned row, const char* text) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(col, 0, row), text, '\''), 0);
}

void Lib1Test::PutErr(unsigned col, unsigned row) {
  VsPushErr();
  ASSERT_EQ(CellPutStackValue(MakeCellAddr(col, 0, row)), 0);
}

void Lib1Test::PutNa(unsigned col, unsigned row) {
  VsPushNa();
  ASSERT_EQ(CellPutStackValue(MakeCellAddr(col, 0, row)), 0);
}

RangeDesc* Lib1Test::Range(unsigned c0, unsigned r0, unsigned c1, unsigned r1) {
  auto* d = new RangeDesc;
  MakeRangeDesc(d, MakeCellAddr(c0, 0, r0), MakeCellAddr(c1, 0, r1));
  ranges_.push_back(d);
  return d;
}

RangeDesc* Lib1Test::Column(unsigned col, std::initializer_list<long double> values) {
  unsigned row = 0;
  for (long double v : values) PutNumber(col, row++, v);
  // Both corners belong to the range, hence size - 1. An empty list writes nothing and gives the
  // single cell in row 0.
  return Range(col, 0, col, values.size() == 0 ? 0 : unsigned(values.size() - 1));
}

Result Lib1Test::Call(AtFnBody body, const std::vector<Arg>& args) {
  int before = VsDepth();
  for (const Arg& a : args) {
    switch (a.kind) {
      case Arg::kNumber: VsPushFloat10(&a.number); break;
      case Arg::kText: VsPushStringCopy(a.text.c_str()); break;
      case Arg::kRange: VsPushRange(a.range); break;
      case Arg::kErr: VsPushErr(); break;
      case Arg::kNa: VsPushNa(); break;
      case Arg::kBlank: VsPushBlank(); break;
    }
  }
  // The body finds its first argument at this stack index: with 5 entries before and 3 arguments
  // pushed it is 8 - 3 = 5.
  AtFnArgBase = uint16_t(VsDepth() - int(args.size()));
  body(int(args.size()));
  Result r;
  EXPECT_EQ(VsDepth(), before + 1) << "the body must leave exactly one result";
  if (VsDepth() <= before) return r;
  r.type = VsTopType();
  if (r.type == 1) {
    VsPopFloat10(&r.number);
  } else if (r.type == 2 || r.type == 4 || r.type == 6) {
    char* s = VsPopString();
    if (s != nullptr) {
      r.text = s;
      // The block is freed by its size, the text plus its closing zero, so the length is taken
      // from the copy made just before.
      MemFree(s, uint16_t(r.text.size() + 1));
    }
  } else {
    VsDropOne();
  }
  while (VsDepth() > before) VsDropOne();
  return r;
}

void Lib1FormulaTest::SetUp() {
  Lib1TextsTest::SetUp();
  // Evaluated formulas reach the functions through this global table, so it must be filled before
  // Eval runs.
  AtFnBindLibrary1(AtFunctionTable);
}

Result Lib1FormulaTest::Eval(const std::string& text) {
  uint8_t code[1200];
  uint16_t read = 0, length = 0;
  Result r;
  int e = FormulaCompile(text.c_str(), 0, code, &read, &length, 0);
  EXPECT_EQ(e, 0) << text;
  // Without compiled code there is nothing to run, so the caller gets the untouched Result along
  // with the failure noted above.
  if (e != 0) return r;
  int before = VsDepth();
  FormulaEval(code);
  EXPECT_EQ(VsDepth(), before + 1) << text;
  r.type = VsTopType();
  if (r.type == kVsNumber) {
    VsPopFloat10(&r.number);
  } else if (r.type & kVsMaskText) {
    char* s = VsPopString();
    if (s != nullptr) {
      r.text = s;
      MemFree(s, uint16_t(r.text.size() + 1));
    }
  } else {
    VsDropOne();
  }
  return r;
}
