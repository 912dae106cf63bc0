/*
 * Gives each test a freshly reset host and fault-free criteria entries, and on the way out
 * finishes the session and checks that no criteria block or pool item is still live.
 */
#include "dcl_fixture.h"

#include <cstring>

void DclTest::SetUp() {
  HostReset();
  // Cleared before TestCritEntries runs, because that call reads one of the faults while it builds
  // the table.
  Faults() = CritFaults{};
  DclCritUse(TestCritEntries());
}

void DclTest::TearDown() {
  // Skipped when the test never started a session or has left the pointer null.
  if (session != nullptr) {
    EXPECT_EQ(DCLFINISH(&session), 0);
  }
  DclCritUse(nullptr);
  EXPECT_EQ(CritLiveBlocks(), 0u);
  EXPECT_EQ(Host().poolItems, 0);
}

uint16_t DclTest::start(uint32_t ownStack) {
  uint8_t settings[kDclSettingsSize] = {};
  std::memcpy(settings + kDclSettingsOwnStack, &ownStack, sizeof ownStack);
  return DCLSTART(&session, &Host().env, settings, 0x12345678u);
}

DclFieldRec* DclTest::field(const char* name, uint16_t form, DclTableRec* table) {
  DclFieldRec* f = nullptr;
  EXPECT_EQ(DclFieldAdd(engine(), current(), table, name, form, &f), 0);
  return f;
}

DclFieldRec* DclTest::shownField(const char* name) {
  DclFieldRec* f = field(name);
  EXPECT_EQ(DCLINSERTPREVIEWFIELD(session, f, nullptr), 0);
  return f;
}

void DclQueryTest::SetUp() {
  DclTest::SetUp();
  ASSERT_EQ(start(), 0);
  Host().fileNames[0] = "BUDGET.WK4";
  ASSERT_EQ(DCLQUERYNEW(session), 0);
}

DclTableRec DclQueryTest::named(const char* name) {
  DclTableRec t{};
  // The record starts zeroed, so copying one byte less than the size keeps the text terminated.
  std::strncpy(t.correlation, name, sizeof t.correlation - 1);
  t.fileId = -1;
  return t;
}

DclTableRec DclQueryTest::at(const char* text) {
  DclTableRec t{};
  std::strncpy(t.tableText, text, sizeof t.tableText - 1);
  t.fileId = -1;
  return t;
}
