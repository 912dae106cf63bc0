// The tool-library protocol: result codes, the instance callback and its
// storage routines, and filters.
#include "tls_fixture.h"

#include <win/dos.h>

#include <cstring>

TEST(ToolCodes, LibraryAndFilterCodesBecomeErrorNumbers) {
  struct Case {
    uint16_t code, tool, filter;
  };
  // Each row is code, tool error, filter error. Code 3 gives 2 (kObtkErrTool) from a tool but 7
  // (kObtkErrOpen) from a filter. From 12 upwards both columns are kObtkErrGeneral, and 999 checks
  // that a large code gets the same answer.
  const Case cases[] = {{0, 0, 0},   {1, 12, 3},  {2, 3, 10},   {3, 2, 7},   {4, 3, 4},    {5, 4, 7},
                        {6, 5, 5},   {7, 6, 10},  {8, 7, 12},   {9, 8, 13},  {10, 9, 12},  {11, 10, 12},
                        {12, 12, 12}, {13, 12, 12}, {14, 12, 12}, {999, 12, 12}};
  for (const Case& c : cases) {
    EXPECT_EQ(ObtkToolError(c.code), c.tool) << "tool code " << c.code;
    EXPECT_EQ(ObtkFilterError(c.code), c.filter) << "filter code " << c.code;
  }
}

TEST(ToolCodes, ActivationModesByCreationKind) {
  // Indexed by creation kind: 0 gives mode 4, 1 to 3 give 1, 4 gives 2, and 5 to 7 give 4 again.
  const uint16_t modes[] = {4, 1, 1, 1, 2, 4, 4, 4};
  for (uint16_t kind = 0; kind < 8; ++kind) EXPECT_EQ(ObtkActivationMode(kind), modes[kind]) << kind;
}

TEST_F(ToolsTest, AFailedActivationGivesTheCodesErrorAndClearsBusy) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  // Tool code 3 maps to error 2 in the table above. The instance must stay in the created state so
  // that the second activation can succeed; a busy mark left behind would refuse it.
  Tool().code[kTActivate] = 3;
  EXPECT_EQ(OBTKACTIVATE(i), 0);
  EXPECT_EQ(OBTKERROR(session_), 2);
  EXPECT_EQ(i->state, kObtkStateCreated);
  Tool().code[kTActivate] = 0;
  EXPECT_EQ(OBTKACTIVATE(i), 1) << "not refused as still busy";
  EXPECT_EQ(OBTKERROR(session_), 0);
  EXPECT_EQ(Tool().activateMode, 4) << "mode of a new object";
}

TEST_F(ToolsTest, TheInstanceCallbackAnswersStorageAndMemoryRoutines) {
  // The host offers its marker for id 1 as well, so the check on out[0] shows that the manager
  // answers the storage ids itself and does not pass the host's routine on.
  Host().routines[1] = reinterpret_cast<void*>(&HostMarker);
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  ASSERT_EQ(OBTKACTIVATE(i), 1);
  ASSERT_EQ(Tool().lastInstance, i);
  ObtkHostCallback cb = Tool().lastCallback;
  ASSERT_NE(cb, nullptr);

  // The test host answers ids of 64 and more with its marker routine.
  uint16_t ids[] = {1, 7, 99, 0};
  void* out[3] = {};
  EXPECT_EQ(cb(i, kObtkRequestRoutines, reinterpret_cast<intptr_t>(ids), reinterpret_cast<intptr_t>(out)), 1);
  EXPECT_NE(out[0], reinterpret_cast<void*>(&HostMarker)) << "id 1 is the manager's reader";
  // A new object has no storage, so the open callback answers -1. LibCreate relies on this answer
  // to fall back to the control block's initial payload.
  EXPECT_EQ(reinterpret_cast<ObtkOpenCallback>(out[0])(i), -1) << "opening a storage the instance lacks";
  EXPECT_EQ(OBTKERROR(session_), kObtkErrOpen);
  EXPECT_EQ(out[1], session_->Routine(7));
  EXPECT_EQ(out[2], reinterpret_cast<void*>(&HostMarker)) << "the host's answer for 99";

  uint16_t readIds[] = {3, 0};
  void* read[1] = {};
  cb(i, kObtkRequestRoutines, reinterpret_cast<intptr_t>(readIds), reinterpret_cast<intptr_t>(read));
  char buf[4];
  // Storage 2 is the target of a save, which can be written but not read.
  EXPECT_EQ(reinterpret_cast<ObtkReadCallback>(read[0])(i, 2, buf, sizeof buf), -1) << "read only from storage 1";
  // The pointer is made up, so the callback has to recognise instances without following it.
  EXPECT_EQ(reinterpret_cast<ObtkReadCallback>(read[0])(reinterpret_cast<void*>(0x1234), 1, buf, sizeof buf), -1)
      << "an instance we do not know";
  // Requests other than -22 go to the host unchanged.
  int16_t last = 0;
  // The lambda holds references to locals of this test, so it may only run while they exist. The
  // answer 42 must come back through the manager unaltered.
  Host().onRequest = [&](void* ctx, int16_t request, intptr_t, intptr_t) -> int32_t {
    EXPECT_EQ(ctx, i);
    last = request;
    return 42;
  };
  EXPECT_EQ(cb(i, -3, 0, 0), 42);
  EXPECT_EQ(last, -3);
}

TEST_F(ToolsTest, OpeningAnOpenInstanceDoesNotOpenItAgain) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  EXPECT_EQ(OBTKOPEN(i, 1, 2), 1);
  EXPECT_EQ(OBTKOPEN(i, 1, 2), 1);
  // Both calls answer 1, yet LibOpen was entered once: the second is answered from the instance's
  // state.
  EXPECT_EQ(Tool().calls[kTOpen], 1);
  EXPECT_EQ(i->state, kObtkStateOpen);
}

class FilterTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    Setting("Servers", "Tool", "TTOOL.DLL,Test tool,.tt1");
    Setting("Filters", "Flt", "TTOOL.DLL,Test filter,.flt");
    Open(kObtkReadSettings);
    // This has to follow ToolsTest::SetUp, which zeroes the control block.
    std::strcpy(Tool().mainContent, "converted");
  }
};

TEST_F(FilterTest, AFilterConvertsAFileForTheClassItsOutputNames) {
  std::string input = TempFile("in.flt", "raw bytes");
  // The extension steers the search: .flt selects the filter, and the .tt1 in the name it hands
  // back selects the class Tool, whose LibCreate then reads the converted bytes from storage.
  std::strcpy(Tool().mainOutputName, "result.tt1");
  OBTKINSTANCE i = OBTKCREATEFROMFILE(session_, input.c_str(), nullptr);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(OBTKACTIVATE(i), 1) << OBTKERROR(session_);
  EXPECT_EQ(Tool().calls[kTMain], 1);
  EXPECT_STREQ(Tool().mainInput, input.c_str());
  EXPECT_EQ(i->fileName, "result.tt1");
  EXPECT_EQ(i->storage->Temporary(), 1);
  EXPECT_STREQ(Tool().loaded, "converted") << "the class read the filter's output";
  // An object made from a file is activated with mode 1, where a new one gets 4.
  EXPECT_EQ(Tool().activateMode, 1);
}

TEST_F(FilterTest, FilterCodesFailTheSearch) {
  std::string input = TempFile("in.flt", "raw");
  // These pairs follow the filter column, not the tool column: code 9 is error 13 here but would
  // be 8 from a tool. MainRoutine has already written its output when it returns the code, so the
  // code alone fails the search.
  for (auto [code, error] : {std::pair<uint16_t, uint16_t>{9, 13}, {14, 12}, {2, 10}}) {
    Tool().code[kTMain] = code;
    OBTKINSTANCE i = OBTKCREATEFROMFILE(session_, input.c_str(), nullptr);
    EXPECT_EQ(OBTKACTIVATE(i), 0);
    EXPECT_EQ(OBTKERROR(session_), error) << "code " << code;
    OBTKDESTROYINSTANCE(i);
  }
}

TEST_F(FilterTest, AFilterRunsOnceInASearch) {
  std::string input = TempFile("in.flt", "raw");
  // The output carries the filter's own extension, so without the once-only rule the search would
  // select the same filter again.
  std::strcpy(Tool().mainOutputName, "again.flt");
  OBTKINSTANCE i = OBTKCREATEFROMFILE(session_, input.c_str(), nullptr);
  EXPECT_EQ(OBTKACTIVATE(i), 0);
  EXPECT_EQ(OBTKERROR(session_), 15);
  EXPECT_EQ(Tool().calls[kTMain], 1);
  EXPECT_EQ(i->fileName, "again.flt") << "the instance keeps the filter's output";
}

TEST_F(FilterTest, AFilterOutputNoClassReadsIsKept) {
  std::string input = TempFile("in.flt", "raw");
  std::strcpy(Tool().mainOutputName, "out.none");
  OBTKINSTANCE i = OBTKCREATEFROMFILE(session_, input.c_str(), nullptr);
  EXPECT_EQ(OBTKACTIVATE(i), 0);
  EXPECT_EQ(OBTKERROR(session_), 15);
  EXPECT_EQ(i->fileName, "out.none");
  ASSERT_NE(i->storage, nullptr);
  EXPECT_EQ(i->storage->Temporary(), 1) << "the filter's output became the storage";
  // The first attempt replaced the file name and storage, so this one starts from the filter's
  // output and must end in the same error.
  EXPECT_EQ(OBTKACTIVATE(i), 0) << "tried again, still no class";
  EXPECT_EQ(OBTKERROR(session_), 15);
}

TEST_F(FilterTest, TheFiltersNameIsReadWithinItsBuffer) {
  std::string input = TempFile("in.flt", "raw");
  std::memset(Tool().mainOutputName, 'a', sizeof Tool().mainOutputName);  // no terminator
  OBTKINSTANCE i = OBTKCREATEFROMFILE(session_, input.c_str(), nullptr);
  EXPECT_EQ(OBTKACTIVATE(i), 0);
  EXPECT_EQ(OBTKERROR(session_), 15);
  // MainRoutine copies all 80 bytes without a terminator; the manager keeps 79, the most that fit
  // in such a buffer with a closing zero.
  EXPECT_EQ(i->fileName, std::string(79, 'a'));
}
