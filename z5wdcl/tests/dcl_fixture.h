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

// Packed fields are read by value: a reference may not bind to them.
template <class T>
T val(T v) {
  return v;
}

// A started session with one new query, the current file named BUDGET.WK4.
class DclQueryTest : public DclTest {
 protected:
  void SetUp() override;
  // A table record naming a range of the current file by its name.
  static DclTableRec named(const char* name);
  // A table record naming a range of the current file by its text.
  static DclTableRec at(const char* text);
};
