// The fixture of the tests that run one session over in-memory streams.
#pragma once

#include <gtest/gtest.h>

#include "memstream.h"

namespace bentotest {

// A test with the counters reset and a session started (the test fails
// when it will not start); the session, unless the test ended it and set
// it to null, is ended after the test, which then fails if the library
// kept any memory.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCounters();
    gLiveBlocks = 0;
    session = StartSession();
    ASSERT_NE(session, nullptr);
  }
  void TearDown() override {
    if (session) CMENDSESSION(session, 0);
    EXPECT_EQ(gLiveBlocks, 0) << "the library kept memory after its session ended";
  }

  CMSession session = nullptr;
};

}  // namespace bentotest
