// Compiled code held to the byte: every formula of the formula table and of
// the entry table below is compiled and its answer, cursor, flags and code
// bytes compared with formula_codes.tsv. A faster compiler must write the
// same code, fail with the same message and stop at the same character.
// Range operands hold record addresses, so they are written as the corners
// and flags of their record, other records (names) by their kind.
//
// VLX_FORMULA_CODES_WRITE=path writes the table anew from this compiler.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cellstore.h"
#include "cellwrite.h"
#include "fcode.h"
#include "formula.h"
#include "formula_fixture.h"
#include "formula_neighbours.h"
#include "intl.h"
#include "rangedesc.h"
#include "valstack.h"

namespace {

// Short formulas as they are typed, and the faults of typing them.
const char* const kEntryTexts[] = {
    "+A1*2+1", "A1", "+A1", "=A1", "$A$1", "+$A1+B$2", "+A$1*$B2", "+IV8192", "+IW1", "+A8193", "+A0",
    "+AA10-Z9", "+a1*b2", "+A1 * 2 + 1", " +A1", "+A1 ", "1", "0", "16383", "16384", "-1", "+-1", "1.5",
    ".5", "1e5", "1E+5", "1e-5", "1e300", "1e5000", "123456789", "1234567890", "12345678901234567890",
    "99999999999999999999", "0.1", "2.675", "1%", "50%", "1.", "007", "+A1..B2", "+A1.B2", "+A1...B2",
    "@SUM(A1..A3)", "@SUM(A1)", "@SUM(A1,B2,3)", "@ROUND(A1*2,1)", "@IF(A1>1,2,3)", "+A1#AND#B1",
    "+A1#OR#B1", "#NOT#A1", "+A1<>B1", "+A1<=B1", "+A1>=B1", "+A1<B1", "+A1>B1", "+A1=B1", "+A1&\"x\"",
    "+A1^2", "+A1/0", "(A1+1)*2", "((A1))", "+A1;note", "+A1+", "+A1*", "+*1", "+A1)", "(A1", "+A1 B1",
    "+A1,B1", "A:A1", "$A:A1", "B:C3", "+A:A1..B:B2", "+1A", "+A1A", "+A", "+$", "+$A", "+A$", "+A1$",
    "+A1!", "!A1", "+!A1", "+A1.", "+A1..", "+A1<<x>>", "<<x>>A1", "+A1\x80", "+\x80", "\"abc\"",
    "\"a\"\"b\"", "\"abc", "@PI", "@NOSUCH(1)", "@sum(a1..a2)", "+A1*2+1*3+4*5", "+A1-B1-C1-D1",
    "-A1", "--A1", "+A1*-2", "2^-A1", "+A1+1e", "+A1+1e+", "1..2", "+Z99*3.25", "+HZ7000/7", "",
    " ", "+", "=", "+ ", "()", "(1)", "(1,2)", "@SUM()", "@SUM(,)", "@SUM(A1,)", "+A1;", ";",
    "+A1^2^3", "+A1-B1*C1/D1^2+E1", "+1+2*3^4-5", "+A1*16383", "+A1*16384", "+A1*0", "+A1*00000001",
    "+A1*000000001", "+A1*12345678", "+A1*123456789", "+$IV$8192*2", "+iv8192/3", "+A1*2+1,", "+A1*2+1.",
    "+A1*2+1.5", "+A1*2,5", "+A1*2;5", "+A1*2:", "+A1*2e", "+A1*2%", "+A1**2", "+A1*+2", "+A1*(2)",
    "+A1*2+1 ", "+A1 *2", "+A1* 2", "+A1\x01", "+A1*2\x01", "+A1+B:B1", "+AB12*2", "+$A$1+$B$2-A$3*$A4",
};

// Punctuation of the entries' runs: the eight settings, then settings whose
// argument separator or decimal point is a character of a formula.
struct Punctuation {
  uint8_t separator, point;
};
const Punctuation kOddPunctuation[] = {{'+', '.'}, {'*', ','}, {';', 'A'}, {',', '1'}, {'$', '.'}, {',', 0}};

struct Case {
  int line;
  std::string formula;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  int n = 0;
  std::ifstream in(std::string(VLX_TEST_DATA) + "/tests/formula_table.tsv");
  std::string line;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    cases.push_back({n, line.substr(0, line.find('\t'))});
  }
  return cases;
}

std::string Hex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

// The code as text: bytes in hex, range operands as [start end flags].
std::string CodeText(const uint8_t* code, uint16_t length) {
  std::string s;
  const uint8_t* p = code;
  const uint8_t* end = code + length;
  while (p < end) {
    uint16_t size = CodeElementSizeIn(p, end);
    if (size == 0) return s + "|bad" + Hex(p, size_t(end - p));
    if (p[0] == kFcRange && size == 5) {
      RangeDesc d{};
      char buf[64];
      if (RefRecordCorners(CodeRecord(p), &d))
        std::snprintf(buf, sizeof buf, "02[%08x %08x %02x]", unsigned(d.start), unsigned(d.end), unsigned(d.flags));
      else
        std::snprintf(buf, sizeof buf, "02[kind %02x]", unsigned(*static_cast<const uint8_t*>(CodeRecord(p))));
      s += buf;
    } else {
      s += Hex(p, size);
    }
    if (p[0] == kFcEnd) {
      // A note follows the end code.
      s += Hex(p + size, size_t(end - p - size));
      break;
    }
    p += size;
    s += ' ';
  }
  return s;
}

std::string Escaped(const std::string& t) {
  std::string s;
  for (unsigned char c : t) {
    if (c == '\\' || c == '\t' || c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      s += buf;
    } else {
      s += char(c);
    }
  }
  return s;
}

std::string Compiled(const std::string& text) {
  uint8_t code[kFormulaCodeMax];
  uint16_t read = 0xFFFF, length = 0xFFFF;
  g_formulaCompileFlags = 0xEE;
  int answer = FormulaCompile(text.c_str(), MakeCellAddr(2, 0, 9), code, &read, &length, 0);
  std::ostringstream o;
  o << Escaped(text) << '\t' << answer << '\t' << read << '\t';
  if (answer == 0) {
    o << int(g_formulaCompileFlags) << '\t' << length << '\t' << CodeText(code, length);
    FormulaFreeOperands(0, code);
  } else {
    o << "-\t" << length << "\t-";
  }
  return o.str();
}

TEST(FormulaCodes, EveryTextCompilesToTheSameBytes) {
  FormulaTestStart(0);
  long double v = 7;
  VsPushFloat10(&v);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 0)), 0);
  std::vector<std::string> got;
  for (const Case& c : Cases()) got.push_back(Compiled(c.formula));
  for (uint16_t type = 0; type < 8; ++type) {
    IntlPunctuationApply(type);
    for (const char* t : kEntryTexts) got.push_back(std::to_string(type) + '\t' + Compiled(t));
  }
  const IntlSettings saved = g_intl;
  for (const Punctuation& odd : kOddPunctuation) {
    g_intl.argSeparator = odd.separator;
    g_intl.decimalPoint = odd.point;
    for (const char* t : kEntryTexts)
      got.push_back(std::string(1, char(odd.separator)) + std::to_string(int(odd.point)) + '\t' + Compiled(t));
  }
  g_intl = saved;
  IntlPunctuationApply(0);
  ASSERT_GE(got.size(), 2000u);

  if (const char* out = std::getenv("VLX_FORMULA_CODES_WRITE")) {
    std::ofstream w(out);
    w << "# formula\tanswer\tcursor\tflags\tlength\tcode (range operands as [start end flags])\n";
    for (const std::string& g : got) w << g << '\n';
    return;
  }
  std::ifstream in(std::string(VLX_TEST_DATA) + "/tests/formula_codes.tsv");
  ASSERT_TRUE(in.good());
  std::vector<std::string> want;
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) want.push_back(line);
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "case " << i;
}

}  // namespace
