// Edge cases of the code format, the compiler, the printer, the evaluator,
// the extended dispatcher and the external form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "arith.h"
#include "sheetname.h"
#include "atfunc.h"
#include "cellwrite.h"
#include "entryparse.h"
#include "fcode.h"
#include "formula.h"
#include "formula_fixture.h"
#include "fprint.h"
#include "../../refs/refs_standin.h"
#include "ritext.h"
#include "valstack.h"

namespace {

std::vector<uint8_t> Code(const std::string& text, int expect = 0) {
  uint8_t code[kFormulaCodeMax];
  uint16_t length = 0;
  EXPECT_EQ(CompileText(text, code, &length), expect) << text;
  if (expect != 0) return {};
  return std::vector<uint8_t>(code, code + length);
}

long double EvalNumber(const std::vector<uint8_t>& code, uint8_t* type = nullptr) {
  FormulaEval(code.data());
  if (type) *type = VsTopType();
  long double v = 0;
  if (VsTopType() == kVsNumber) VsPopFloat10(&v); else VsDropOne();
  return v;
}

class FormulaEdges : public ::testing::Test {
 protected:
  void SetUp() override { FormulaTestStart(0); }
};

TEST_F(FormulaEdges, ElementLayouts) {
  // +A1: code 1, the address with its relative flags, the end code.
  std::vector<uint8_t> c = Code("+A1");
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0], kFcCell);
  EXPECT_EQ(CodeLong(&c[1]), MakeCellAddr(0, 0, 0) | kRefRelColumn | kRefRelRow | kRefRelSheet);
  EXPECT_EQ(c[5], kFcEnd);
  EXPECT_EQ(CodeLong(&Code("+$A$1")[1]), MakeCellAddr(0, 0, 0));
  // Two plus signs: unary plus applied to 1.
  EXPECT_EQ(Code("++1"), (std::vector<uint8_t>{kFcPacked, 2, 0, kFcPlus, kFcEnd}));
  // A doubled quote keeps one quote.
  EXPECT_EQ(Code("\"a\"\"b\""), (std::vector<uint8_t>{kFcText, 'a', '"', 'b', 0, kFcEnd}));
  // An extended call: the arguments, code 5 with the code, 166, count 3.
  EXPECT_EQ(Code("@ROUNDUP(1,2)"),
            (std::vector<uint8_t>{kFcPacked, 2, 0, kFcPacked, 4, 0, kFcPacked, 172 * 2 % 256, 172 * 2 / 256,
                                  kFcExtended, 3, kFcEnd}));
  // A number that has no packed form is a 10-byte real.
  c = Code("0.123456");
  ASSERT_EQ(c.size(), 12u);
  EXPECT_EQ(c[0], kFcNumber);
  EXPECT_EQ(CodeReal(&c[1]), 0.123456L);
  EXPECT_EQ(CodeElementSize(c.data()), 11);
}

TEST_F(FormulaEdges, RangePositionAndNpv) {
  // @COLS takes a range: a single cell there is a range operand.
  std::vector<uint8_t> c = Code("@COLS(A1)");
  EXPECT_EQ(c[0], kFcRange);
  EXPECT_EQ(c[5], 99);
  FormulaFreeOperands(0, c.data());
  // @NPV with a third argument becomes extended code 290.
  c = Code("@NPV(1,2,3)");
  EXPECT_EQ(c[9], kFcPacked);
  EXPECT_EQ(CodeWord(&c[10]) >> 1, 290);
  EXPECT_EQ(c[12], kFcExtended);
  EXPECT_EQ(c[13], 4);
}

TEST_F(FormulaEdges, FailuresTellWhereAndLeaveAnEndCode) {
  uint8_t code[kFormulaCodeMax];
  uint16_t read = 0, length = 0;
  EXPECT_EQ(FormulaCompile("1+@NOSUCH(2)", 0, code, &read, &length, 0), -1);
  EXPECT_EQ(read, 3);  // after the '@'
  EXPECT_EQ(code[3], kFcEnd);
  EXPECT_EQ(FormulaCompile("@SUM(A1..B2,", 0, code, &read, &length, 0), -1);
  // The range operand written before the failure is released.
  EXPECT_EQ(code[0], kFcRange);
  EXPECT_EQ(CodeLong(&code[1]), 0u);
  // Too long: 1,090 bytes used.
  std::string longText = "\"" + std::string(1100, 'x') + "\"";
  EXPECT_EQ(FormulaCompile(longText.c_str(), 0, code, &read, &length, 0), 9497);
  std::string fits = "\"" + std::string(1086, 'x') + "\"";  // 1,088 bytes of text element and end
  EXPECT_EQ(FormulaCompile(fits.c_str(), 0, code, &read, &length, 0), 0);
  EXPECT_EQ(length, 1089);
  // Nested parentheses run out of parse stack.
  // (the closing parenthesis is pushed before the group is reduced).
  EXPECT_EQ(FormulaCompile((std::string(47, '(') + "1" + std::string(47, ')')).c_str(), 0, code, &read, &length, 0),
            9497);
  EXPECT_EQ(FormulaCompile((std::string(46, '(') + "1" + std::string(46, ')')).c_str(), 0, code, &read, &length, 0), 0);
  // The range-check flag: a range typed without a sign must be a range.
  EXPECT_EQ(FormulaCompile("A1..B2", 0, code, &read, &length, 1), 0);
  FormulaFreeOperands(0, code);
}

TEST_F(FormulaEdges, PrinterRules) {
  std::vector<uint8_t> c = Code("1+2;the note");
  EXPECT_EQ(PrintCode(c.data(), uint16_t(c.size())), "1+2;the note");
  // With the caller asking for the note's address, no note is printed.
  char buf[64];
  const uint8_t* after = nullptr;
  FormulaPrintState st{buf, 64, c.data(), uint16_t(c.size()), &after, 0};
  FormulaDecompile(&st, 0, nullptr, 0x80);
  EXPECT_STREQ(buf, "1+2");
  EXPECT_EQ(after, c.data() + 8);
  EXPECT_STREQ(reinterpret_cast<const char*>(after), "the note");
  // A deleted reference prints as message 1804.
  uint8_t bad[] = {kFcBadCell, 0, 0, 0, 0, kFcAdd - 15 + kFcPacked, 2, 0, kFcAdd, kFcEnd};
  EXPECT_EQ(PrintCode(bad, sizeof bad), "+" + std::string(TextById(1804)).substr(0, 8) + "+1");
  // The room runs out: the text ends at a whole character, terminated.
  c = Code("\"abc\x01\x41z\"");
  char small[8];
  std::memset(small, '#', sizeof small);
  FormulaPrintState s2{small, 7, c.data(), uint16_t(c.size()), nullptr, 0};
  int n = FormulaDecompile(&s2, 0, nullptr, 0x80);
  EXPECT_EQ(std::string(small), "+\"abc");
  EXPECT_EQ(n, 6);
}

// Number literals are read as cell entry reads numbers: 18 digits rounded
// on the 19th, a percent sign, an exponent of one or two digits. What the
// reader leaves is syntax, so no constant is ever infinite or denormal.
TEST_F(FormulaEdges, NumberLiteralsReadAsCellEntryReadsThem) {
  struct Case {
    const char* text;
    long double value;  // exactly
    const char* printed;
  } cases[] = {
      {"0.99999999999999999995=1", 1, "1=1"},
      {"0.99999999999999999995", 1, "+1"},
      {"5%", 0.05L, "+0.05"},
      {"50%+1", 1.5L, "0.5+1"},
      {"1.5E3", 1500, "+1500"},
      {"1e16", 1e16L, "+10000000000000000"},
      {"123456789012345678901", 123456789012345679000.0L, "+1.23456789012345679E+20"},
      {"2E99", 2e99L, "+2E+99"},
      {"25E99", 2.5e100L, "+25E+99"},
      {"1500000000000000000000E+99", 1.5e120L, "+1500000000000000000000E+99"},
      {"1E-99", 1e-99L, "+1E-99"},
      {"0.15E-99", 1.5e-100L, "+0.15E-99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> code = Code(c.text);
    ASSERT_FALSE(code.empty());
    if (code[0] == kFcNumber) {
      const long double k = CodeReal(&code[1]);
      EXPECT_TRUE(std::isnormal(k));
    }
    // The decimal reading, converted once: the same long double as the
    // entry parser's.
    const long double v = EvalNumber(code);
    if (std::strchr(c.text, '=') == nullptr) {
      EXPECT_EQ(double(v), double(c.value));
      EXPECT_LE(std::fabs(v - c.value), std::fabs(c.value) * 1e-18L);
    } else {
      EXPECT_EQ(v, c.value);
    }
    const std::string printed = PrintCode(code.data(), uint16_t(code.size()));
    EXPECT_EQ(printed, c.printed);
    // The printed text compiles back to the very same code.
    EXPECT_EQ(Code(printed), code) << printed;
  }
}

// A number the reader cannot take whole fails as syntax: the digits it
// leaves are a second operand, reported where they end.
TEST_F(FormulaEdges, LiteralsBeyondTheReaderFailAtTheirOffset) {
  struct Case {
    const char* text;
    uint16_t offset;
  } cases[] = {
      {"1e5000", 6},    // two exponent digits read: "00" is left
      {"1e118", 5},     // 1E11, then "8"
      {"1e-101", 6},    // 1E-10, then "1"
      {"2+1e-118", 8},  // the same after an operator
      {"1E-118", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    EXPECT_EQ(FormulaCompile(c.text, 0, code, &read, &length, 0), -1);
    EXPECT_EQ(read, c.offset);
  }
}

// A digit starts a reference only through a sheet name; every other digit
// run is a constant. Names that start with digits still read as sheets, and
// the constants and failures around them stay as they were.
TEST_F(FormulaEdges, DigitsReadAsSheetNamesOrConstants) {
  StandInReset();
  ASSERT_EQ(SheetSetName(1, "2024"), 0);
  ASSERT_EQ(SheetSetName(2, "7X"), 0);
  const uint32_t rel = kRefRelColumn | kRefRelRow | kRefRelSheet;
  struct Case {
    const char* text;
    std::vector<uint8_t> code;
  };
  auto cell = [](CellAddr a, uint8_t op) {
    std::vector<uint8_t> c{kFcCell, 0, 0, 0, 0};
    std::memcpy(&c[1], &a, 4);
    c.push_back(op);
    return c;
  };
  std::vector<uint8_t> sheet1 = cell(MakeCellAddr(0, 1, 0) | rel, kFcEnd);
  std::vector<uint8_t> sheet2 = cell(MakeCellAddr(1, 2, 1) | rel, kFcEnd);
  const Case cases[] = {
      {"+2024:A1", sheet1},
      {"+7x:B2", sheet2},
      {"+2*3", {kFcPacked, 4, 0, kFcPacked, 6, 0, kFcMul, kFcEnd}},
      {"+2024*1", {kFcPacked, 2024 * 2 % 256, 2024 * 2 / 256, kFcPacked, 2, 0, kFcMul, kFcEnd}},
      {"+007", {kFcPacked, 14, 0, kFcEnd}},
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.text), c.code) << c.text;
  // A name that is no sheet fails at the end of the text it left, as two
  // constants without an operator do.
  struct Bad {
    const char* text;
    uint16_t offset;
  } bad[] = {{"+2025:A1", 8}, {"+12 3", 5}};
  for (const Bad& b : bad) {
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    EXPECT_NE(FormulaCompile(b.text, 0, code, &read, &length, 0), 0) << b.text;
    EXPECT_EQ(read, b.offset) << b.text;
  }
  StandInReset();
}

// Whole constants take the packed integer form without the general encoder;
// every constant must come out as the encoder and its round trip decide.
TEST_F(FormulaEdges, ConstantsTakeTheEncodersForm) {
  const char* texts[] = {"1",   "2",    "7",   "16383", "16384", "0",       "00",   "0.5",     "2.5",
                         "1E3", "1E4",  "1.0", "20000", "65535", "1000000", "1E-3", "3.14159", "123456789012345678"};
  for (const char* t : texts) {
    ASSERT_GT(ParseNumberText(int(std::strlen(t)), t), 0) << t;
    long double v = 0;
    VsPopFloat10(&v);
    std::vector<uint8_t> want;
    const uint16_t w = EncodePackedNumber(v);
    if (w != 0 && DecodePackedNumber(w) == v) {
      want = {kFcPacked, uint8_t(w), uint8_t(w >> 8)};
    } else {
      want.assign(11, kFcNumber);
      std::memcpy(&want[1], &v, 10);
    }
    want.push_back(kFcEnd);
    EXPECT_EQ(Code(std::string("+") + t), want) << t;
  }
}

// A constant outside what the general format shows (from a file, say)
// prints in a form that reads back: the same code when the reader can hold
// it, else asterisks, so that an edit fails instead of changing it.
TEST_F(FormulaEdges, WideExponentConstantsPrintBackToTheirCode) {
  struct Case {
    long double value;
    const char* printed;
    bool roundTrip;
  } cases[] = {
      {1e100L, "+10E+99", true},
      {-3.25e110L, "+-325000000000E+99", false},  // a negative constant is no typed form
      {1.5e-100L, "+0.15E-99", true},
      {1e134L, "+100000000000000000000000000000000000E+99", true},
      {1e200L, "********", false},
      {1e-120L, "********", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    uint8_t code[12] = {kFcNumber};
    CodePutReal(code + 1, c.value);
    code[11] = kFcEnd;
    const std::string printed = PrintCode(code, sizeof code);
    EXPECT_EQ(printed, c.printed);
    if (!c.roundTrip) continue;
    std::vector<uint8_t> again = Code(printed);
    ASSERT_EQ(again.size(), sizeof code);
    EXPECT_EQ(CodeReal(&again[1]), c.value);
  }
}

TEST_F(FormulaEdges, ConditionalRunsOnlyItsBranch) {
  RandSeed = 1;
  g_randSeeded = 1;
  EXPECT_EQ(EvalNumber(Code("@IF(1,5,@RAND)")), 5);
  EXPECT_EQ(RandSeed, 1u);  // the other branch's volatile function did not run
  EXPECT_EQ(EvalNumber(Code("@IF(0,5,@RAND)")), 16807.0L / 2147483647.0L);
  EXPECT_EQ(RandSeed, 16807u);
  uint8_t t = 0;
  EvalNumber(Code("@IF(1/0,1,2)"), &t);
  EXPECT_EQ(t, kVsErr);
  EXPECT_EQ(VsDepth(), 0);
}

TEST_F(FormulaEdges, RandStaysInsideTheInterval) {
  g_randSeeded = 0;
  for (int i = 0; i < 1000; ++i) {
    long double v = EvalNumber(Code("@RAND"));
    ASSERT_GT(v, 0);
    ASSERT_LT(v, 1);
  }
  // The minimal standard generator: seed 1 gives 16807, then 282475249.
  RandSeed = 16807;
  g_randSeeded = 1;
  EvalNumber(Code("@RAND"));
  EXPECT_EQ(RandSeed, 282475249u);
}

TEST_F(FormulaEdges, ExtendedDispatcherRules) {
  auto Run = [](std::vector<long double> args, int types, uint16_t code) {
    // types: per argument 0 number, 1 ERR, 2 NA.
    for (size_t i = 0; i < args.size(); ++i) {
      int k = (types >> (2 * i)) & 3;
      if (k == 1) VsPushErr(); else if (k == 2) VsPushNa(); else VsPushFloat10(&args[i]);
    }
    VsPushShort(int16_t(code));
    AtFnExtendedDispatch(int(args.size()) + 1);
    uint8_t t = VsTopType();
    VsDropOne();
    return t;
  };
  EXPECT_EQ(Run({1, 2}, 1 | (2 << 2), 174), kVsErr);  // ERR and NA: ERR
  EXPECT_EQ(Run({1, 2}, 2 | (1 << 2), 174), kVsErr);  // whatever the order
  EXPECT_EQ(Run({1, 2}, 2 << 2, 174), kVsNa);
  EXPECT_EQ(Run({1}, 0, 293), kVsNa);  // beyond the table
  EXPECT_EQ(Run({1}, 0, 166), kVsNa);  // 166 behind 166
  EXPECT_EQ(Run({7, 2}, 0, 174), kVsNumber);
  EXPECT_EQ(VsDepth(), 0);
}

TEST_F(FormulaEdges, AddinCallWithAddinsOffGivesErr) {
  // 1, 2, add-in call with two arguments and its opening text.
  uint8_t code[] = {kFcPacked, 2, 0, kFcPacked, 4, 0, kFcAddin, 2, 5, 0, '@', 'X', 'Y', '(', 0, kFcEnd};
  FormulaEval(code);
  EXPECT_EQ(VsDepth(), 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
  EXPECT_EQ(PrintCode(code, sizeof code), "@XY(1,2)");
}

TEST_F(FormulaEdges, DamagedCodeGivesErrWithoutRunning) {
  // An operator without operands, and a node list past its buffer.
  uint8_t lonely[] = {kFcAdd, kFcEnd};
  FormulaEval(lonely);
  EXPECT_EQ(VsDepth(), 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
  std::vector<uint8_t> many;
  for (int i = 0; i < 600; ++i) {
    many.insert(many.end(), {kFcPacked, 2, 0});
    if (i) many.push_back(kFcAdd);
  }
  many.push_back(kFcEnd);
  FormulaEval(many.data());
  EXPECT_EQ(VsDepth(), 1);
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropOne();
}

TEST_F(FormulaEdges, ResultCacheNeverServesAStaleValue) {
  CellAddr b1 = MakeCellAddr(1, 0, 0), c1 = MakeCellAddr(2, 0, 0);
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(b1, "1+1", &pos), 0);
  // The evaluation of a stored formula leaves its result in the cache.
  FormulaEval(CellFormulaCode(b1));
  long double two = 0;
  VsPopFloat10(&two);
  EvalResultCacheSet(b1, two);
  long double cached = 0;
  ASSERT_TRUE(EvalResultCacheGet(b1, &cached));
  EXPECT_EQ(cached, 2);
  EXPECT_EQ(EvalNumber(Code("+B1*10")), 20);
  // A number written over the formula: the cache must not answer 2.
  long double ten = 10;
  VsPushFloat10(&ten);
  ASSERT_EQ(CellPutStackNumber(b1), 0);
  EXPECT_FALSE(EvalResultCacheGet(b1, nullptr));
  EXPECT_EQ(EvalNumber(Code("+B1*10")), 100);
  ASSERT_EQ(CellPutFormulaText(b1, "3", &pos), 0);
  ASSERT_EQ(CellErase(b1), 0);
  EXPECT_EQ(EvalNumber(Code("+B1+1")), 1);
  ASSERT_EQ(CellPutFormulaText(b1, "4", &pos), 0);
  ASSERT_EQ(CellPutLabel(b1, "x", '\''), 0);
  EXPECT_EQ(EvalNumber(Code("+B1+1")), 1);
  // A formula that uses the one stored just before it.
  ASSERT_EQ(CellPutFormulaText(b1, "21*2", &pos), 0);
  ASSERT_EQ(CellPutFormulaText(c1, "B1+1", &pos), 0);
  char text[64];
  EXPECT_STREQ(CellFormulaText(c1, text, sizeof text), "+B1+1");
  FormulaEval(CellFormulaCode(c1));
  long double v = 0;
  VsPopFloat10(&v);
  EXPECT_EQ(v, 43);
}

TEST_F(FormulaEdges, ExternalFormRoundTrips) {
  CellAddr at = MakeCellAddr(3, 0, 7);
  for (const char* text : {"@SINH(1)+@ROUNDUP(A1,2)*$B$2", "@NPV(1,2,3)-@MODFLOOR(-7,3)", "@EVEN(2.5)&\"x\";note",
                           "@PI+@ROUNDM(7,2)", "A1..B3"}) {
    uint8_t code[kFormulaCodeMax];
    uint16_t length = 0, read = 0;
    ASSERT_EQ(FormulaCompile(text, at, code, &read, &length, 0), 0) << text;
    for (uint16_t mode : {kExportFile, kExportFileRelative, kExportUndo}) {
      uint8_t ext[kExternalCodeMax];
      uint16_t size = sizeof ext;
      ASSERT_EQ(FormulaCodeExportCode(code, length, ext, &size, at, mode), 0);
      uint8_t back[kFormulaCodeMax];
      uint16_t backLength = 0;
      uint8_t flags = 0;
      ASSERT_EQ(FormulaCodeImport(ext, size, back, &backLength, at, mode, &flags), 0) << text;
      EXPECT_EQ(PrintCode(back, backLength, at), PrintCode(code, length, at)) << text << " mode " << mode;
      FormulaFreeOperands(0, back);
    }
    FormulaFreeOperands(0, code);
  }
  // An extended function travels by name.
  uint8_t code[kFormulaCodeMax];
  uint16_t length = 0, read = 0;
  ASSERT_EQ(FormulaCompile("@SINH(1)", at, code, &read, &length, 0), 0);
  uint8_t ext[kExternalCodeMax];
  uint16_t size = sizeof ext;
  ASSERT_EQ(FormulaCodeExportCode(code, length, ext, &size, at, kExportFile), 0);
  EXPECT_EQ(ext[3], kFcAddin);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ext + 9)), "@<<@VLX>>SINH(");
  uint8_t back[kFormulaCodeMax];
  uint16_t backLength = 0;
  ASSERT_EQ(FormulaCodeImport(ext, size, back, &backLength, at, kExportFile, nullptr), 0);
  EXPECT_EQ(std::vector<uint8_t>(back, back + backLength), std::vector<uint8_t>(code, code + length));
  // Too small a buffer.
  size = 4;
  EXPECT_EQ(FormulaCodeExportCode(code, length, ext, &size, at, kExportFile), 9279);
  // Relative references follow the formula to its new cell.
  ASSERT_EQ(FormulaCompile("D9+$D$9", at, code, &read, &length, 0), 0);
  size = sizeof ext;
  ASSERT_EQ(FormulaCodeExportCode(code, length, ext, &size, at, kExportFileRelative), 0);
  ASSERT_EQ(FormulaCodeImport(ext, size, back, &backLength, MakeCellAddr(4, 0, 8), kExportFileRelative, nullptr), 0);
  EXPECT_EQ(PrintCode(back, backLength, 0), "+E10+$D$9");
  // Depth 50 is refused.
  std::vector<uint8_t> deep;
  for (int i = 0; i < 50; ++i) deep.insert(deep.end(), {kFcPacked, 2, 0});
  deep.insert(deep.end(), {80, 50, kFcEnd});
  EXPECT_EQ(FormulaCodeCheck(deep.data(), nullptr), 9535);
  EXPECT_EQ(FormulaCodeImport(deep.data(), uint16_t(deep.size()), back, &backLength, at, kExportFile, nullptr), 9535);
  deep.erase(deep.begin(), deep.begin() + 3);
  deep[deep.size() - 2] = 49;
  EXPECT_EQ(FormulaCodeCheck(deep.data(), nullptr), 0);
}

}  // namespace

namespace {

TEST_F(FormulaEdges, OperandLocation) {
  // 1+2*3 : 5(1) 5(2) 5(3) * +
  std::vector<uint8_t> c = Code("1+2*3");
  const uint8_t* base = c.data();
  const uint8_t* mul = base + 9;
  const uint8_t* add = base + 10;
  ASSERT_EQ(*mul, kFcMul);
  EXPECT_EQ(CodeOperatorArgsStart(mul, base), base + 3);
  EXPECT_EQ(CodeOperatorArgsStart(add, base), base);
  const uint8_t* scan = base;
  EXPECT_EQ(CodeSecondArgStart(add, &scan), base + 3);
  EXPECT_EQ(scan, base);
  EXPECT_EQ(CodeOperandEnd(base), base + 3);  // the operand after 1 is 2
  EXPECT_EQ(CodeArgsStart(3, add, base), add);  // not so many
  uint8_t walked = 0;
  EXPECT_EQ(*CodeOperandNext(base, &walked), kFcEnd);
  EXPECT_EQ(walked, kFcEnd);
}

}  // namespace
