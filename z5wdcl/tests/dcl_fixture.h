// A started session over the test host.
#pragma once

#include <gtest/gtest.h>

#include "dcl_host.h"

// A started session with the test host; finished at the end.
class DclTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts with the settings word at 16 set or not.
  uint16_t start(uint32_t ownStack = 0);
  DclEngine* engine() const { return session->engine; }
  DclQueryRec* current() const { return engine()->current; }
  // A field of the current query, of a table or none, not yet shown.
  DclFieldRec* field(const char* name, uint16_t form = kFormName, DclTableRec* table = nullptr);
  // A field shown at the end of the preview.
  DclFieldRec* shownField(const char* name);
  const DclErrorRecord& error() const { return session->error; }
  uint32_t lastCode() const { return session->error.code; }

  DclSession* session = nullptr;
};
