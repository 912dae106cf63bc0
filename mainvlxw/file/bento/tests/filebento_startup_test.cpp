// The start-up step that starts the container session: a session that will
// not start fails start-up with 9240. The session here is the test's own,
// in place of the file layer's, so that both answers can be given.
#include <gtest/gtest.h>

#include "shell.h"

namespace {
int g_answer = 1;
int g_calls = 0;
}  // namespace

int BentoSessionStart() {
  ++g_calls;
  return g_answer;
}

namespace {

TEST(BentoStartStep, FailsStartUpWhenTheSessionWillNotStart) {
  const StartupStep* step = StartupStepAt(kStepBentoStart);
  ASSERT_NE(step, nullptr);
  EXPECT_STREQ(step->name, "bento start");
  struct Case {
    int answer;
    int want;
  } cases[] = {{1, 0}, {0, 9240}};
  for (const Case& c : cases) {
    g_answer = c.answer;
    g_calls = 0;
    EXPECT_EQ(step->run(), c.want) << c.answer;
    EXPECT_EQ(g_calls, 1);
  }
  // It runs in the last group of steps, after the frame is shown and
  // before the automatic add-ins.
  EXPECT_GT(int(kStepBentoStart), int(kStepShowFrame));
  EXPECT_LT(int(kStepBentoStart), int(kStepAutoloadAddins));
}

}  // namespace
