// The fill-by-example macro command: a range argument is filled from its
// first cells; a bad argument is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cellwrite.h"
#include "error.h"
#include "exchange_fixture.h"
#include "macro.h"
#include "macro_cells.h"
#include "macro_message.h"
#include "ritext.h"

namespace {

constexpr int kKwFillByExample = 3873;

class FillMacro : public ExchangeProgram {};

TEST_F(FillMacro, TheRangeArgumentIsFilledByExample) {
  PutLabel(Cell(0, 0), "Mon");
  PutLabel(Cell(0, 1), "Wed");
  ASSERT_EQ(RunMacro(KeywordCommand(kKwFillByExample, "A1..A4")), 0);
  std::vector<std::string> got;
  for (unsigned r = 0; r < 4; ++r) got.push_back(LabelText(Cell(0, r)));
  EXPECT_EQ(got, (std::vector<std::string>{"Mon", "Wed", "Fri", "Sun"}));
}

TEST_F(FillMacro, AnArgumentThatIsNoRangeIsRefused) {
  PutLabel(Cell(0, 0), "Mon");
  EXPECT_NE(RunMacro(KeywordCommand(kKwFillByExample, "\"words\"")), 0);
  EXPECT_EQ(LabelText(Cell(0, 1)), "");
}

}  // namespace
