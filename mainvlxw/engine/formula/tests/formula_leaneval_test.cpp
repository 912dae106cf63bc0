// The lean walk of common code against the general evaluator: over a table
// of formulas and cell contents, wherever the lean walk answers, its stored
// result has the general one's bits; everywhere else it declines and the
// general one gives its value, ERR or NA.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "fcode.h"
#include "formula.h"
#include "formula_fixture.h"
#include "slots.h"
#include "valstack.h"

namespace {

// What a cell of the table holds.
enum class Put { kNone, kNumber, kPacked, kRaw, kLabel, kErr, kNa, kFormula };
struct CellInit {
  const char* name;
  Put kind;
  long double value;  // kNumber, kPacked
  uint8_t raw[10];    // kRaw: the body's bytes as they stand
  const char* text;   // kLabel, kFormula
};

// The expected outcome: the lean walk answers (kLean), or declines and the
// general walk gives a number, ERR or NA.
enum class Want { kLean, kNumber, kErr, kNa };

struct Case {
  std::string formula;  // compiled at Z1; empty: `code` holds the code
  std::vector<uint8_t> code;
  std::vector<CellInit> cells;
  Want want;
};

// 10-byte images.
std::vector<uint8_t> Image(uint64_t mantissa, uint16_t signExp) {
  std::vector<uint8_t> b(10);
  std::memcpy(b.data(), &mantissa, 8);
  std::memcpy(b.data() + 8, &signExp, 2);
  return b;
}
CellInit Raw(const char* name, uint64_t mantissa, uint16_t signExp) {
  CellInit c{name, Put::kRaw, 0, {}, nullptr};
  std::vector<uint8_t> b = Image(mantissa, signExp);
  std::memcpy(c.raw, b.data(), 10);
  return c;
}
CellInit Num(const char* name, long double v) { return {name, Put::kNumber, v, {}, nullptr}; }
CellInit Packed(const char* name, long double v) { return {name, Put::kPacked, v, {}, nullptr}; }
CellInit Of(const char* name, Put kind, const char* text = nullptr) { return {name, kind, 0, {}, text}; }

// Code of one 10-byte constant, an operator and another constant.
std::vector<uint8_t> ConstCode(const std::vector<uint8_t>& a, uint8_t op, const std::vector<uint8_t>& b) {
  std::vector<uint8_t> c{kFcNumber};
  c.insert(c.end(), a.begin(), a.end());
  c.push_back(kFcNumber);
  c.insert(c.end(), b.begin(), b.end());
  c.push_back(op);
  c.push_back(kFcEnd);
  return c;
}
// A chain of n ones added (postfix 1 1 + 1 + ...), packed.
std::vector<uint8_t> OnesAdded(int n) {
  std::vector<uint8_t> c;
  for (int i = 0; i < n; ++i) {
    c.insert(c.end(), {kFcPacked, 2, 0});
    if (i > 0) c.push_back(kFcAdd);
  }
  c.push_back(kFcEnd);
  return c;
}
// n ones, then the n - 1 additions: every operand waits on the stack.
std::vector<uint8_t> Stacked(int n) {
  std::vector<uint8_t> c;
  for (int i = 0; i < n; ++i) c.insert(c.end(), {kFcPacked, 2, 0});
  for (int i = 1; i < n; ++i) c.push_back(kFcAdd);
  c.push_back(kFcEnd);
  return c;
}

const std::vector<uint8_t> kOne = Image(0x8000000000000000ull, 0x3FFF);
const std::vector<uint8_t> kZero = Image(0, 0);
const std::vector<uint8_t> kDenormal = Image(0x0000000000000400ull, 0);
const std::vector<uint8_t> kSmallestNormal = Image(0x8000000000000000ull, 1);
const std::vector<uint8_t> kLargest = Image(0xFFFFFFFFFFFFFFFFull, 0x7FFE);
const std::vector<uint8_t> kInfinity = Image(0x8000000000000000ull, 0x7FFF);
const std::vector<uint8_t> kTwoTo8000 = Image(0x8000000000000000ull, 0x3FFF + 8000);
const std::vector<uint8_t> kTwoTo8001 = Image(0x8000000000000000ull, 0x3FFF + 8001);

std::vector<Case> Cases() {
  return {
      // The common shapes over numbers, packed numbers and blanks.
      {"+A1*2+1", {}, {Num("A1", 3.25L)}, Want::kLean},
      {"+A1*2+1", {}, {Packed("A1", 5)}, Want::kLean},
      {"+A1*2+1", {}, {Packed("A1", 0.5L)}, Want::kLean},
      {"+A1*2+1", {}, {}, Want::kLean},
      {"+C9", {}, {}, Want::kLean},
      {"-C9", {}, {}, Want::kLean},
      {"-A1", {}, {Num("A1", 7.125L)}, Want::kLean},
      {"-(A1+B1)", {}, {Num("A1", 1.5L), Num("B1", -1.5L)}, Want::kLean},
      {"(A1+B1)*(A1-B1)/(B1+3)", {}, {Num("A1", 10.1L), Num("B1", 2.7L)}, Want::kLean},
      {"A1/3", {}, {Num("A1", 1)}, Want::kLean},
      {"A1-B1-C1", {}, {Num("A1", 1e18L), Num("B1", 1), Num("C1", 0.3L)}, Want::kLean},
      {"A1*B1", {}, {Num("A1", 1e2000L), Num("B1", 1e2400L)}, Want::kLean},
      {"A1/B1", {}, {Num("A1", 1e-2400L), Num("B1", 1e2400L)}, Want::kLean},
      {"0*A1", {}, {Num("A1", -2)}, Want::kLean},
      // Constants with the 19th digit rounded by the literal reader.
      {"1.2345678901234567891*3+0.1", {}, {}, Want::kLean},
      {"0.1+0.2-0.3", {}, {}, Want::kLean},
      {"12345678901234567890123/7", {}, {}, Want::kLean},
      // A formula's numeric result as an operand.
      {"+B1+1", {}, {Num("A1", 4), Of("B1", Put::kFormula, "+A1*A1")}, Want::kLean},
      // Division by zero, 0/0, overflow and underflow: ERR.
      {"A1/B1", {}, {Num("A1", 1)}, Want::kErr},
      {"A1/0", {}, {Num("A1", 0)}, Want::kErr},
      {"A1*B1", {}, {Num("A1", 1e4000L), Num("B1", 1e4000L)}, Want::kErr},
      {"A1*B1", {}, {Num("A1", 1e-4000L), Num("B1", 1e-4000L)}, Want::kErr},
      {"", ConstCode(kLargest, kFcAdd, kLargest), {}, Want::kErr},
      {"", ConstCode(kSmallestNormal, kFcMul, kOne), {}, Want::kNumber},
      // Denormals: an operation giving one is ERR; a denormal operand
      // whose result is normal is not; a denormal alone stays as it is.
      {"", ConstCode(kDenormal, kFcAdd, kZero), {}, Want::kErr},
      {"", ConstCode(kDenormal, kFcMul, kTwoTo8000), {}, Want::kNumber},
      {"+A1", {}, {Raw("A1", 0x400, 0)}, Want::kLean},
      {"+A1*1", {}, {Raw("A1", 0x400, 0)}, Want::kErr},
      {"+A1-A1", {}, {Raw("A1", 0x400, 0x8000)}, Want::kNumber},
      // Infinities and NaNs in cells.
      {"+A1+1", {}, {Raw("A1", 0x8000000000000000ull, 0x7FFF)}, Want::kNumber},
      {"+A1-A1", {}, {Raw("A1", 0x8000000000000000ull, 0x7FFF)}, Want::kErr},
      {"+A1+1", {}, {Raw("A1", 0xC000000000000000ull, 0x7FFF)}, Want::kErr},
      {"+A1*0", {}, {Raw("A1", 0xC000000000000000ull, 0xFFFF)}, Want::kErr},
      {"", ConstCode(kInfinity, kFcDiv, kInfinity), {}, Want::kErr},
      // An encoding the coprocessor refuses (no integer bit): ERR.
      {"+A1+1", {}, {Raw("A1", 0x4000000000000000ull, 0x3FFF)}, Want::kErr},
      // The edges of the lean operands' range: the left-to-right walk
      // bounds each result by its operands' exponents, so a product of two
      // normal numbers is taken while it cannot leave the normal range.
      {"", ConstCode(kTwoTo8000, kFcMul, kTwoTo8000), {}, Want::kLean},
      {"", ConstCode(kTwoTo8001, kFcMul, kTwoTo8000), {}, Want::kLean},
      {"", ConstCode(kTwoTo8001, kFcMul, kTwoTo8001), {}, Want::kLean},
      {"", ConstCode(kTwoTo8001, kFcMul, kLargest), {}, Want::kErr},
      // 2^-8191 squared is the smallest normal number; 2^-8192 by 2^-8191 a
      // denormal; 2^8191 squared is normal but beyond the bound; 2^8192
      // squared overflows.
      {"", ConstCode(Image(0x8000000000000000ull, 0x3FFF - 8191), kFcMul, Image(0x8000000000000000ull, 0x3FFF - 8191)),
       {}, Want::kLean},
      {"", ConstCode(Image(0x8000000000000000ull, 0x3FFF - 8192), kFcMul, Image(0x8000000000000000ull, 0x3FFF - 8191)),
       {}, Want::kErr},
      {"", ConstCode(Image(0x8000000000000000ull, 0x3FFF + 8191), kFcMul, Image(0x8000000000000000ull, 0x3FFF + 8191)),
       {}, Want::kNumber},
      {"", ConstCode(Image(0x8000000000000000ull, 0x3FFF + 8192), kFcMul, Image(0x8000000000000000ull, 0x3FFF + 8192)),
       {}, Want::kErr},
      // A difference of neighbours is one unit in the last place, 2^-63 of
      // their size: taken while that stays normal by the bound.
      {"", ConstCode(Image(0x8000000000000001ull, 65), kFcSub, Image(0x8000000000000000ull, 65)), {}, Want::kLean},
      {"", ConstCode(Image(0x8000000000000001ull, 64), kFcSub, Image(0x8000000000000000ull, 64)), {}, Want::kNumber},
      {"", ConstCode(Image(0x8000000000000001ull, 63), kFcSub, Image(0x8000000000000000ull, 63)), {}, Want::kErr},
      // Division by zero of every kind: a blank, -0, a packed zero.
      {"A1/B1", {}, {Num("A1", 1), Num("B1", -0.0L)}, Want::kErr},
      {"A1/B1", {}, {Num("A1", 1), Packed("B1", 0)}, Want::kErr},
      {"A1/0", {}, {Num("A1", 2)}, Want::kErr},
      // Minus signs and parentheses on either side of an operator.
      {"-A1*-B1", {}, {Num("A1", 1.5L), Num("B1", 2)}, Want::kLean},
      {"(A1)-(-B1)+(3)", {}, {Num("A1", 1.5L), Num("B1", 2)}, Want::kLean},
      {"-(-(A1*2))/4", {}, {Num("A1", 1.5L)}, Want::kLean},
      // ERR, NA, labels and string results go the general way.
      {"+A1+1", {}, {Of("A1", Put::kErr)}, Want::kErr},
      {"+A1+1", {}, {Of("A1", Put::kNa)}, Want::kNa},
      {"+A1*B1", {}, {Of("A1", Put::kErr), Of("B1", Put::kNa)}, Want::kErr},
      {"+A1*B1", {}, {Of("A1", Put::kNa), Of("B1", Put::kErr)}, Want::kErr},
      {"+A1+1", {}, {Of("A1", Put::kLabel, "abc")}, Want::kNumber},
      {"+B1+1", {}, {Of("B1", Put::kFormula, "+\"x\"")}, Want::kNumber},
      // Code beyond the lean walk: other operators, @functions, ranges.
      {"A1^2", {}, {Num("A1", 3)}, Want::kNumber},
      {"A1>2", {}, {Num("A1", 3)}, Want::kNumber},
      {"@ABS(A1)+1", {}, {Num("A1", -3)}, Want::kNumber},
      {"@SUM(A1..B1)", {}, {Num("A1", 1), Num("B1", 2)}, Want::kNumber},
      // Deeper than the lean stack; longer than the node build takes.
      {"", Stacked(20), {}, Want::kLean},
      {"", Stacked(40), {}, Want::kNumber},
      {"", OnesAdded(100), {}, Want::kLean},
      {"", OnesAdded(300), {}, Want::kErr},
  };
}

class LeanEval : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FormulaTestTexts());
    FormulaTestStart(0);
    CellWritersInit();
  }
  void TearDown() override {
    while (VsDepth() > 0) VsDropOne();
  }
  void Place(const CellInit& c) {
    const CellAddr a = At(c.name);
    switch (c.kind) {
      case Put::kNone:
        break;
      case Put::kNumber: {
        long double v = c.value;
        VsPushFloat10(&v);
        ASSERT_EQ(CellPutNumberUnpacked(a), 0);
        break;
      }
      case Put::kPacked:
        PutNumber(a, c.value);
        ASSERT_TRUE(CellSlotIsPacked(CellFind(a))) << c.name;
        break;
      case Put::kRaw: {
        void* body = CellBodyAlloc(CellAddrSheet(a), 10, kCellNumber);
        ASSERT_NE(body, nullptr);
        std::memcpy(body, c.raw, 10);
        ASSERT_EQ(CellSlotInsert(a, CellSlotFromBody(body)), 0);
        break;
      }
      case Put::kLabel:
        ASSERT_EQ(CellPutLabel(a, c.text, '\''), 0);
        break;
      case Put::kErr:
        VsPushErr();
        ASSERT_EQ(CellPutStackValue(a), 0);
        break;
      case Put::kNa:
        VsPushNa();
        ASSERT_EQ(CellPutStackValue(a), 0);
        break;
      case Put::kFormula:
        PutFormula(a, c.text);
        break;
    }
  }
};

FormulaCellHeader EmptyResult() {
  FormulaCellHeader h{};
  FormulaResultSetSpecial(h.result, kResultKindNone);
  return h;
}

void RunCase(const Case& c, const std::vector<uint8_t>& code, const std::string& label) {
  FormulaCellHeader general = EmptyResult(), lean = EmptyResult();
  g_evalHome = At("Z1");
  FormulaEval(code.data());
  ASSERT_EQ(VsDepth(), 1) << label;
  const uint8_t type = VsTopType();
  FormulaResultStore(&general);
  ASSERT_EQ(VsDepth(), 0) << label;

  long double v = -1;
  const bool took = FormulaEvalNumber(code.data(), &v);
  EXPECT_EQ(VsDepth(), 0) << label;
  EXPECT_EQ(took, c.want == Want::kLean) << label;
  if (took) {
    FormulaResultStoreNumber(&lean, v);
    EXPECT_EQ(std::memcmp(lean.result.bytes, general.result.bytes, 10), 0) << label;
    EXPECT_TRUE(type == kVsNumber || type == kVsBlank) << label;
    return;
  }
  switch (c.want) {
    case Want::kErr:
      EXPECT_EQ(type, kVsErr) << label;
      break;
    case Want::kNa:
      EXPECT_EQ(type, kVsNa) << label;
      break;
    case Want::kNumber:
      EXPECT_TRUE(type == kVsNumber || type == kVsBlank) << label << " type " << int(type);
      break;
    case Want::kLean:
      break;
  }
}

// Compiles the formula at Z1 and evaluates it through the general walk and
// the lean one; where the lean walk answers (counted in `taken`) it answers
// a number with the general walk's bits.
void CompareWalks(const char* f, const std::string& label, int* taken) {
  std::vector<uint8_t> code(1100);
  uint16_t length = 0;
  ASSERT_EQ(CompileText(f, code.data(), &length, At("Z1")), 0) << f;
  code.resize(length);
  FormulaCellHeader general = EmptyResult(), lean = EmptyResult();
  FormulaEval(code.data());
  const uint8_t type = VsTopType();
  FormulaResultStore(&general);
  long double v = 0;
  if (FormulaEvalNumber(code.data(), &v)) {
    ++*taken;
    FormulaResultStoreNumber(&lean, v);
    EXPECT_EQ(type, kVsNumber) << label;
    EXPECT_EQ(std::memcmp(lean.result.bytes, general.result.bytes, 10), 0) << label;
  }
}

TEST_F(LeanEval, AnswersWithTheGeneralBitsOrDeclines) {
  int index = 0;
  for (const Case& c : Cases()) {
    SetUp();
    for (const CellInit& init : c.cells) Place(init);
    std::vector<uint8_t> code = c.code;
    std::string label = "case " + std::to_string(index++);
    if (!c.formula.empty()) {
      label += " " + c.formula;
      code.assign(1100, 0);
      uint16_t length = 0;
      ASSERT_EQ(CompileText(c.formula, code.data(), &length, At("Z1")), 0) << label;
      code.resize(length);
    }
    ASSERT_FALSE(code.empty()) << label;
    RunCase(c, code, label);
  }
}

// The same over every cell in the recalculation: the stored results of a
// sheet recalculated through the lean walk are those the general walk
// stores when each cell is evaluated through it alone.
TEST_F(LeanEval, PlainNumbersAndBlanksAcrossManyValues) {
  const long double values[] = {0.0L, -0.0L, 1.0L, -1.0L, 0.1L, 1e-300L, 1e300L, 3.0L / 7.0L, 123456789.123456789L,
                                0x1p-8000L, 0x1p8000L, -0x1p8000L, 0x1p-7999L};
  const char* formulas[] = {"+A1*2+1", "A1/B1", "A1-B1*A1", "-A1/(B1+1)", "(A1+B1)/(A1-B1)", "A1*B1*B1"};
  int index = 0, taken = 0;
  for (long double a : values)
    for (long double b : values)
      for (const char* f : formulas) {
        SetUp();
        for (const CellInit& init : {Num("A1", a), Num("B1", b)}) Place(init);
        const std::string label = std::string(f) + " value pair " + std::to_string(index++);
        ASSERT_NO_FATAL_FAILURE(CompareWalks(f, label, &taken));
      }
  // Most pairs are plain numbers the lean walk takes.
  EXPECT_GT(taken, index / 2);
}

// Formulas written left to right over 10-byte cells of every encoding (and
// packed ones): wherever the lean walk answers, the general walk gives a
// number with the same bits; where the general walk gives ERR the lean walk
// has declined.
TEST_F(LeanEval, LeftToRightFormulasOverEveryEncoding) {
  const std::vector<std::vector<uint8_t>> images = {
      kZero, Image(0, 0x8000), kOne, Image(0xC000000000000000ull, 0xBFFF), kDenormal, Image(0x400, 0x8000),
      kSmallestNormal, Image(0x8000000000000000ull, 0), kLargest, Image(0xFFFFFFFFFFFFFFFFull, 0xFFFE), kInfinity,
      Image(0x8000000000000000ull, 0xFFFF), Image(0xC000000000000000ull, 0x7FFF), Image(0x4000000000000000ull, 0x3FFF),
      kTwoTo8000, kTwoTo8001, Image(0x8000000000000000ull, 0x3FFF - 8191), Image(0x8000000000000000ull, 0x3FFF + 8191),
      Image(0x8000000000000001ull, 0x3FFF - 16000), Image(0xAAAAAAAAAAAAAAABull, 0x3FFD)};
  const char* formulas[] = {"+A1*2+1", "A1+B1", "A1-B1", "A1*B1", "A1/B1", "A1*B1*B1*B1", "A1/B1/B1-A1",
                            "-A1*-B1+0.5", "(A1+1)*3/(7)", "A1*1E99*1E99*1E99*1E-99"};
  int index = 0, taken = 0;
  for (const auto& a : images)
    for (const auto& b : images)
      for (const char* f : formulas) {
        SetUp();
        CellInit ca = Raw("A1", 0, 0), cb = Raw("B1", 0, 0);
        std::memcpy(ca.raw, a.data(), 10);
        std::memcpy(cb.raw, b.data(), 10);
        Place(ca);
        Place(cb);
        const std::string label = std::string(f) + " image pair " + std::to_string(index++);
        ASSERT_NO_FATAL_FAILURE(CompareWalks(f, label, &taken));
      }
  EXPECT_GT(taken, index / 4);
}

// The shortest common code, a cell, a packed word and an operator, is read
// in one piece: over cells of every encoding and constants of each kind
// (zero, whole numbers to the packed word's ends, an odd word and a number
// too large for a word, which the element loop reads), with each operator,
// wherever the lean walk answers the general walk gives a number of the
// same bits, and where the general walk gives ERR it has declined.
TEST_F(LeanEval, ACellAndAConstantOverEveryEncoding) {
  const std::vector<std::vector<uint8_t>> images = {
      kZero, Image(0, 0x8000), kOne, Image(0xC000000000000000ull, 0xBFFF), kDenormal, kSmallestNormal,
      Image(0x8000000000000000ull, 0), kLargest, Image(0xFFFFFFFFFFFFFFFFull, 0xFFFE), kInfinity,
      Image(0xC000000000000000ull, 0x7FFF), Image(0x4000000000000000ull, 0x3FFF),
      Image(0x8000000000000000ull, 0x3FFF + 16382), Image(0x8000000000000000ull, 0x3FFF - 16300),
      Image(0xAAAAAAAAAAAAAAABull, 0x3FFD), Image(0x8000000000000001ull, 0x3FFF + 62)};
  const char* constants[] = {"0", "1", "2", "7", "16383", "16384", "0.5", "100000"};
  const char* ops[] = {"+", "-", "*", "/"};
  int index = 0, taken = 0, short_ = 0;
  for (const auto& a : images)
    for (const char* k : constants)
      for (const char* op : ops) {
        SetUp();
        CellInit ca = Raw("A1", 0, 0);
        std::memcpy(ca.raw, a.data(), 10);
        Place(ca);
        const std::string f = std::string("+A1") + op + k;
        std::vector<uint8_t> code(1100);
        uint16_t length = 0;
        ASSERT_EQ(CompileText(f, code.data(), &length, At("Z1")), 0) << f;
        if (length == 10 && code[5] == kFcPacked && !(code[6] & 1)) ++short_;
        const std::string label = f + " image " + std::to_string(index++);
        ASSERT_NO_FATAL_FAILURE(CompareWalks(f.c_str(), label, &taken));
      }
  // Half the constants are small whole numbers the compiler packs, and most
  // values are taken.
  EXPECT_GE(short_, index / 2);
  EXPECT_GT(taken, index / 3);
}

}  // namespace

namespace {

// A formula cell's header with its code behind it, as the store lays them.
struct CellImage {
  std::vector<uint8_t> bytes;
  FormulaCellHeader* header() { return reinterpret_cast<FormulaCellHeader*>(bytes.data()); }
};
CellImage ImageOf(const std::vector<uint8_t>& code, const FormulaCachedResult& old) {
  CellImage c;
  c.bytes.assign(sizeof(FormulaCellHeader) + code.size(), 0);
  std::memcpy(c.bytes.data() + sizeof(FormulaCellHeader), code.data(), code.size());
  FormulaCellHeader h{};
  h.result = old;
  h.codeLengthState = uint16_t(code.size());
  std::memcpy(c.bytes.data(), &h, sizeof h);
  return c;
}

// The cached result before the store: special kinds, a string, numbers in
// every encoding the comparison must tell apart.
struct OldResult {
  const char* what;
  int special;  // -1 a number of `image`, else the special kind
  std::vector<uint8_t> image;
};

FormulaCachedResult Make(const OldResult& o) {
  FormulaCachedResult r{};
  if (o.special >= 0) {
    FormulaResultSetSpecial(r, uint8_t(o.special));
    if (o.special == kResultKindString) CodePutWord(r.bytes + 4, 4);
    return r;
  }
  std::memcpy(r.bytes, o.image.data(), 10);
  return r;
}

// The owned text of a string result made by Make, given to the image's body.
void GiveText(CellImage& c, const OldResult& o) {
  if (o.special != kResultKindString) return;
  char* text = static_cast<char*>(MemAlloc(4));
  std::memcpy(text, "abc", 4);
  FormulaResultTextKeep(c.header(), text);
}

// A pass hands the lean walk the formula it evaluated last: for an operand
// at that formula's address its result is taken as it stands (no lookup);
// with a special result, or for any other address, the cell is looked up.
TEST_F(LeanEval, TheFormulaEvaluatedLastGivesItsResult) {
  Place(Num("A1", 4));
  Place(Of("B1", Put::kFormula, "+A1*A1"));
  Place(Of("C1", Put::kFormula, "+A1"));
  auto* b1 = static_cast<FormulaCellHeader*>(CellSlotBody(CellFind(At("B1"))));
  auto* c1 = static_cast<FormulaCellHeader*>(CellSlotBody(CellFind(At("C1"))));
  std::vector<uint8_t> code(1100);
  uint16_t length = 0;
  ASSERT_EQ(CompileText("+B1+1", code.data(), &length, At("Z1")), 0);
  code.resize(length);
  const FormulaCachedResult none = EmptyResult().result;
  CellImage general = ImageOf(code, none);
  FormulaEval(FormulaCode(general.header()));
  FormulaResultStore(general.header());
  ASSERT_TRUE(FormulaLeanReady());
  for (const FormulaCellHeader* near : {static_cast<const FormulaCellHeader*>(nullptr),
                                        static_cast<const FormulaCellHeader*>(b1),
                                        static_cast<const FormulaCellHeader*>(c1)}) {
    CellImage lean = ImageOf(code, none);
    EXPECT_EQ(FormulaEvalStoreReady(lean.header(), near), 1);
    EXPECT_EQ(std::memcmp(lean.header()->result.bytes, general.header()->result.bytes, 10), 0);
  }
  // A stand-in at B1's address with a result of its own: that result is used.
  FormulaCellHeader other = *b1;
  const long double ten = 10;
  std::memcpy(other.result.bytes, &ten, 10);
  CellImage lean = ImageOf(code, none);
  ASSERT_EQ(FormulaEvalStoreReady(lean.header(), &other), 1);
  long double v;
  std::memcpy(&v, lean.header()->result.bytes, 10);
  EXPECT_EQ(double(v), 11.0);
  // One with a special result is left alone: the cell itself is read.
  FormulaResultSetSpecial(other.result, kResultKindErr);
  CellImage looked = ImageOf(code, none);
  ASSERT_EQ(FormulaEvalStoreReady(looked.header(), &other), 1);
  EXPECT_EQ(std::memcmp(looked.header()->result.bytes, general.header()->result.bytes, 10), 0);
  EXPECT_EQ(VsDepth(), 0);
}

TEST_F(LeanEval, StoresAndReportsChangesAsTheGeneralStore) {
  const long double one = 1, three = 3;
  std::vector<uint8_t> oneImage(10), threeImage(10);
  std::memcpy(oneImage.data(), &one, 10);
  std::memcpy(threeImage.data(), &three, 10);
  const std::vector<OldResult> olds = {
      {"none", kResultKindNone, {}},
      {"ERR", kResultKindErr, {}},
      {"NA", kResultKindNa, {}},
      {"string", kResultKindString, {}},
      {"one", -1, oneImage},
      {"three", -1, threeImage},
      {"+0", -1, Image(0, 0)},
      {"-0", -1, Image(0, 0x8000)},
      {"denormal", -1, Image(0x400, 0)},
      {"pseudo-denormal one", -1, Image(0x8000000000000000ull, 0)},
      {"unnormal one", -1, Image(0x4000000000000000ull, 0x4000)},
      {"NaN", -1, Image(0xC000000000000000ull, 0x7FFF)},
      {"infinity", -1, Image(0x8000000000000000ull, 0x7FFF)},
  };
  // Computed and bare values: one, three, +0, -0, and A1's bytes.
  const char* formulas[] = {"A1*1", "+A1", "A1*3", "A1-A1", "0*-1", "-A1", "+A1/A1"};
  int taken = 0;
  for (const char* f : formulas)
    for (const OldResult& o : olds) {
      SetUp();
      Place(Num("A1", 1));
      std::vector<uint8_t> code(1100);
      uint16_t length = 0;
      ASSERT_EQ(CompileText(f, code.data(), &length, At("Z1")), 0) << f;
      code.resize(length);
      CellImage general = ImageOf(code, Make(o)), lean = ImageOf(code, Make(o));
      GiveText(general, o);
      GiveText(lean, o);
      FormulaEval(FormulaCode(general.header()));
      const int changedGeneral = FormulaResultStore(general.header());
      const int changedLean = FormulaEvalStore(lean.header());
      const std::string label = std::string(f) + " over " + o.what;
      ASSERT_GE(changedLean, 0) << label;
      ++taken;
      EXPECT_EQ(changedLean, changedGeneral) << label;
      EXPECT_EQ(std::memcmp(lean.header()->result.bytes, general.header()->result.bytes, 10), 0) << label;
      EXPECT_EQ(FormulaResultTextOf(lean.header()), nullptr) << label;
    }
  EXPECT_EQ(taken, int(std::size(formulas) * olds.size()));
}

}  // namespace
