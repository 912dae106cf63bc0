// The compiler's number constants: whatever path reads the digits, the
// constant is the entry parser's value for the same text, in the packed
// form when one holds it exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arith.h"
#include "entryparse.h"
#include "fcode.h"
#include "formula_fixture.h"

namespace {

// The value of the first element of code (a packed or 10-byte constant).
bool ConstantOf(const uint8_t* code, long double* v) {
  if (code[0] == kFcPacked) {
    *v = DecodePackedNumber(CodeWord(code + 1));
    return true;
  }
  if (code[0] == kFcNumber) {
    *v = 0;
    std::memcpy(v, code + 1, 10);
    return true;
  }
  return false;
}

TEST(FormulaLiterals, ConstantsAreTheEntryParsersValues) {
  ASSERT_TRUE(FormulaTestTexts());
  FormulaTestStart(0);
  // Each literal, then what follows it in the formula.
  const char* literals[] = {"2", "1", "0", "007", "16383", "16384", "12345678", "99999999", "123456789",
                            "1234567890123456789", "2.5", "2.", ".5", "2e3", "2E3", "2E-3", "2%", "5%",
                            "0.1", "3.14159265358979323846", "1e99", "12345678901234567890123"};
  const char* tails[] = {"", "+1", "*2", ")", "-A1", "/3"};
  for (const char* lit : literals)
    for (const char* tail : tails) {
      std::string text = std::string(lit) + tail;
      if (tail[0] == ')') text = "(" + text;
      uint8_t code[1100];
      uint16_t length = 0;
      ASSERT_EQ(CompileText(text, code, &length), 0) << text;
      long double expected = 0, got = 0;
      const int used = ParseNumberTextTo(int(std::strlen(lit)), lit, &expected);
      ASSERT_EQ(used, int(std::strlen(lit))) << lit;
      ASSERT_TRUE(ConstantOf(code, &got)) << text;
      EXPECT_EQ(std::memcmp(&got, &expected, 10), 0) << text;
      // A whole number the packed form holds is stored packed.
      const bool packable = expected >= 1 && expected <= 16383 && expected == (long double)(int)expected;
      if (packable) {
        EXPECT_EQ(code[0], kFcPacked) << text;
      }
    }
}

}  // namespace
