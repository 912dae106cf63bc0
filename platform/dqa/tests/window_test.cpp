// The assistant's window shows the current query and follows its changes.
#include <dqa/dqaquery.h>
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <string>
#include <vector>

namespace {

// The stubs below hand this value on and never dereference it, so an arbitrary address is enough.
DclSession* const kSession = reinterpret_cast<DclSession*>(0x5E55);
// Each Handle call gives out the next number from 0x100 up, so two fields never share a handle.
uintptr_t g_next = 0x100;
uint16_t Start(DclSession** s, HostEnvRecord*, const uint8_t*, uint32_t) {
  *s = kSession;
  return 0;
}
uint16_t Finish(DclSession** s) {
  *s = nullptr;
  return 0;
}
uint16_t Session(DclSession*) { return 0; }
uint16_t Table(DclSession*, DclTableRec*) { return 0; }
uint16_t First(DclSession*, DclTableRec*, DclTableRec**) { return 0; }
uint16_t Output(DclSession*, DclTableRec*, uint16_t) { return 0; }
uint16_t Handle(DclSession*, DclHandle, const char*, DclHandle* h) {
  *h = reinterpret_cast<DclHandle>(g_next++);
  return 0;
}
uint16_t Field2(DclSession*, DclHandle, DclHandle) { return 0; }
uint16_t Field1(DclSession*, DclHandle) { return 0; }
uint16_t Sort(DclSession*, DclHandle, uint16_t, uint16_t) { return 0; }
uint16_t Rows(DclSession*, uint16_t) { return 0; }
uint16_t Criteria(DclSession*, uint32_t) { return 0; }
uint16_t Run(DclSession*, uint16_t) { return 0; }
uint16_t Error(DclSession*, const DclErrorRecord**) { return 0; }
// The table is filled by position, so the order here must follow the members of DclEntries.
// Session, Run and Field2 each fill two slots, and every stub returns 0.
const DclEntries kEntries = {Start, Finish, Session, Table, First, Output, Handle, Field2,
                             Field1, Sort, Rows, Criteria, Session, Run, Run, Error, Field2};

class DqaWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    DqaReset();
    DqaRetrieverUse(&kEntries);
  }
  // The window outlives the fixture unless it is closed here. The close does no harm after a test
  // that closed it already, since the handle is 0 by then.
  void TearDown() override {
    DqaWindowClose();
    DqaReset();
  }
};

TEST_F(DqaWindow, ShowsTheQueryAndFollowsItsRefreshes) {
  // With no query name there is no "Name:" line, which leaves these six.
  EXPECT_EQ(DqaWindowLines(), (std::vector<std::string>{"Table: (none)", "Output: (none)", "Fields: (none)",
                                                          "Criteria: (none)", "Sort: (none)", "Records: all"}));
  HWND h = DqaWindowShow();
  ASSERT_NE(h, 0);
  EXPECT_EQ(DqaWindowShow(), h) << "one window, brought forward";
  char title[64] = {};
  GetWindowText(h, title, sizeof title);
  EXPECT_STREQ(title, "Data Query Assistant");
  ASSERT_EQ(DqaTargetSet("A:A1..C20", "A:E1..G1"), 0);
  for (const char* n : {"NAME", "CITY", "AMOUNT"}) ASSERT_EQ(DqaFieldAdd(n), 0);
  uint32_t city = 0;
  ASSERT_EQ(DqaFieldFind("CITY", &city), 0);
  // Removing CITY only takes it out of the shown fields: the expected text still lists it, without
  // a star, and still sorts by it.
  ASSERT_EQ(DqaFieldRemove(city), 0);
  ASSERT_EQ(DqaSortKeySet(city, "D", 1), 0);
  ASSERT_EQ(DqaItemSet(kDqaItemRecordLimit, "50", 0), 0);
  ASSERT_EQ(DqaRecordCriterionSet(7), 0);
  // The window repaints on the refresh that follows the changes.
  UpdateWindow(h);
  RECT r{};
  // The paint has emptied the update region, so a region found after DqaViewRefresh can only come
  // from that refresh.
  EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
  ASSERT_EQ(DqaViewRefresh(1), 0);
  EXPECT_TRUE(GetUpdateRect(h, &r, FALSE));
  UpdateWindow(h);
  EXPECT_EQ(DqaWindowLines(),
            (std::vector<std::string>{"Table: A:A1..C20", "Output: A:E1..G1", "Fields: NAME*, CITY, AMOUNT*",
                                      "Criteria: records", "Sort: CITY descending", "Records: at most 50"}));
  EXPECT_TRUE(UserCaptureWindowPng(h, (std::string(VLX_TEST_TMP) + "/dqa_window.png").c_str()));
  DqaWindowClose();
  // DestroyWindow works synchronously, so no message loop is needed before these checks.
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(DqaWindowHandle(), 0);
}

}  // namespace
