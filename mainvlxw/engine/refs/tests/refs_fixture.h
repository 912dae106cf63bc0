// The common fixture of the reference layer's tests: memory, the journal,
// the stand-ins of the neighbouring layers and the name layer set up, all
// of it released afterwards.
#pragma once

#include <gtest/gtest.h>

class RefsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts a command with undo on.
  void BeginUndoCommand();
};
