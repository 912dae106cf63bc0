// The fill-by-example macro command: a range argument is filled from its
// first cells; a bad argument is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cellwrite.h"
#include "error.h"
#include "exchange_fixture.h"
#include "macro.h"
#include "macro_message.h"
#include "ritext.h"

namespace {

constexpr int kKwFillByExample = 3873;

int RunMacro(const std::string& text) {
  const CellAddr at = Cell(20, 100);
  PutLabel(at, text.c_str());
  SetError(0);
  if (int e = MacroStartAt(at)) return e;
  const MacroMessageSeen seen = MacroRunAnswering();
  EXPECT_FALSE(MacroRunning());
  if (ErrorNewest() != 0) return ErrorNewest();
  return seen.number != 0 ? seen.number : MacroRunState().commandError;
}

std::string Command(const std::string& args) {
  char name[64] = "";
  EXPECT_GT(MessageText(kKwFillByExample, name, sizeof name), 0);
  return "{" + std::string(name) + (args.empty() ? "" : " " + args) + "}";
}

std::string Text(CellAddr a) {
  const char* body = CellLabelBody(a);
  return body != nullptr ? body + 1 : "";
}

class FillMacro : public ExchangeProgram {};

TEST_F(FillMacro, TheRangeArgumentIsFilledByExample) {
  PutLabel(Cell(0, 0), "Mon");
  PutLabel(Cell(0, 1), "Wed");
  ASSERT_EQ(RunMacro(Command("A1..A4")), 0);
  std::vector<std::string> got;
  for (unsigned r = 0; r < 4; ++r) got.push_back(Text(Cell(0, r)));
  EXPECT_EQ(got, (std::vector<std::string>{"Mon", "Wed", "Fri", "Sun"}));
}

TEST_F(FillMacro, AnArgumentThatIsNoRangeIsRefused) {
  PutLabel(Cell(0, 0), "Mon");
  EXPECT_NE(RunMacro(Command("\"words\"")), 0);
  EXPECT_EQ(Text(Cell(0, 1)), "");
}

}  // namespace
