// Host modules: ids, the answers of their initialise entry, requests, the
// end of a module from inside its own call, loading a library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addin_fixture.h"
#include "addinmgr.h"
#include "error.h"
#include "hostgate.h"
#include "hostmodule.h"
#include "msgnum.h"

namespace {

// A module of test routines. Its record factory hands out records of its
// own; its entries note what they were called with.
struct ModuleLog {
  // Each entry logs its name and the reason of the current module at the time of the call, such as
  // "init -100", so a test can check both order and reason.
  std::vector<std::string> calls;
  // Returned by initialise as it stands, except 3, which makes it set an error text first.
  uint16_t initAnswer = 0;
  uint16_t requestCode = 0;
  bool endsItself = false;
  // Set only if the module end call comes back to request, so false after a call with endsItself
  // shows that the rest of the routine was skipped.
  bool afterEnd = false;
  HostEnvRecord* env = nullptr;
} g_log;

// Handed out in turn and reused after eight, so at most eight modules may be listed at once. The
// index runs on from test to test, and createRecord clears a slot before reuse.
HostModuleRec g_records[8];
int g_nextRecord = 0;

HostModuleRec* createRecord(HostEnvRecord* env) {
  g_log.env = env;
  HostModuleRec* r = &g_records[g_nextRecord++ % 8];
  *r = HostModuleRec{};
  r->frame.callable = -1;
  // With 1 here HostModuleLoad is expected to answer 0; the record the host makes itself gets 2.
  r->answer = 1;
  std::strcpy(r->name, "TESTMOD");
  return r;
}

// Reads the reason through the call gate, so it must run inside a gate call; called directly there
// might be no current module to read.
uint32_t initialise(const void* a, uint16_t n) {
  ModuleInitArgs args;
  EXPECT_EQ(n, sizeof args);
  std::memcpy(&args, a, sizeof args);
  g_log.env = args.env;
  g_log.calls.push_back("init " + std::to_string(CallGateCurrentModule()->reason));
  // The value that setting the text gives back becomes the answer, and HostModuleInit is then
  // expected to report kExtraText.
  if (g_log.initAnswer == 3) return hostenv::Entry<hostenv::ErrorTextSetFn>(args.env, kEnvErrorTextSet)("no licence");
  return g_log.initAnswer;
}

uint32_t request(const void* a, uint16_t) {
  ModuleRequestArgs args;
  std::memcpy(&args, a, sizeof args);
  g_log.requestCode = args.code;
  g_log.calls.push_back("request " + std::to_string(CallGateCurrentModule()->reason));
  if (g_log.endsItself) {
    hostenv::Entry<hostenv::ModuleEndFn>(HostEnv(), kEnvModuleEnd)();
    g_log.afterEnd = true;
  }
  return 0;
}

uint32_t terminate(const void*, uint16_t) {
  g_log.calls.push_back("terminate " + std::to_string(CallGateCurrentModule()->reason));
  return 0;
}

// The position is the contract: 0 initialise, 1 request, 2 terminate, 3 record factory. The casts
// drop the signatures, so the compiler will not notice swapped entries.
DllOps binding() {
  DllOps ops{};
  ops.count = kModuleEntries;
  ops.entry[0] = reinterpret_cast<FARPROC>(&initialise);
  ops.entry[1] = reinterpret_cast<FARPROC>(&request);
  ops.entry[2] = reinterpret_cast<FARPROC>(&terminate);
  ops.entry[3] = reinterpret_cast<FARPROC>(&createRecord);
  return ops;
}

// The binding is stored after the append because createRecord clears the whole record it hands
// out.
uint16_t append() {
  DllOps ops = binding();
  HostModuleRec* r = HostModuleAppend(&ops, nullptr);
  EXPECT_NE(r, nullptr);
  r->binding = ops;
  return r != nullptr ? r->id : 0;
}

class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = ModuleLog{};
    ClearError();
  }
  // Ids restart at 1 only once the list is empty, so a module left over from one test would shift
  // the ids the next one expects.
  void TearDown() override { HostModulesUnloadAll(); }
};

TEST_F(Modules, IdsCountFromOneAndRestartAfterTheLastUnload) {
  EXPECT_EQ(append(), 1);
  EXPECT_EQ(append(), 2);
  EXPECT_EQ(append(), 3);
  EXPECT_EQ(HostModuleUnload(2, 1), 0);
  EXPECT_EQ(append(), 4) << "ids are not reused while the list holds modules";
  for (uint16_t id : {1, 3, 4}) EXPECT_EQ(HostModuleUnload(id, 0), 0);
  EXPECT_EQ(HostModuleListHead(), nullptr);
  EXPECT_EQ(append(), 1);
  EXPECT_EQ(HostModuleUnload(7, 1), -1);
  EXPECT_EQ(HostModuleRequest(7, 0), -1);
  EXPECT_EQ(HostModuleInit(7), -1);
}

TEST_F(Modules, TheListIsInIdOrderAndTheRecordCarriesTheHead) {
  const uint16_t a = append(), b = append();
  HostModuleRec* head = HostModuleListHead();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->id, a);
  EXPECT_EQ(head->next->id, b);
  EXPECT_EQ(HostModuleFind(b), head->next);
  EXPECT_EQ(HostEnv()->moduleListHead, head);
  EXPECT_EQ(g_log.env, HostEnv()) << "the record factory gets the environment";
}

// A result of 0 does not mean the module is still there: answers 2 and 9739 give 0 and yet unload
// it. 9222 is passed on unchanged, and only answer 0 keeps the module.
TEST_F(Modules, InitialiseAnswers) {
  struct Case {
    uint16_t answer;
    int result;
    bool kept;
  } cases[] = {{0, 0, true}, {2, 0, false}, {9739, 0, false}, {9222, 9222, false}, {3, msg::kExtraText, false}};
  for (const Case& c : cases) {
    // A fresh log for each case, which also drops the terminate call logged when the kept module
    // of the case before was unloaded.
    g_log = ModuleLog{};
    g_log.initAnswer = c.answer;
    const uint16_t id = append();
    EXPECT_EQ(HostModuleInit(id), c.result) << c.answer;
    EXPECT_EQ(HostModuleFind(id) != nullptr, c.kept) << c.answer;
    ASSERT_FALSE(g_log.calls.empty());
    EXPECT_EQ(g_log.calls[0], "init -100");
    // A module that does not start is unloaded without its terminate call.
    EXPECT_EQ(g_log.calls.size(), 1u) << c.answer;
    HostModulesUnloadAll();
  }
}

TEST_F(Modules, AnOwnTextBecomesThePendingText) {
  g_log.initAnswer = 3;
  const uint16_t id = append();
  EXPECT_EQ(HostModuleInit(id), msg::kExtraText);
  EXPECT_STREQ(HostModuleErrorText(), "no licence");
}

TEST_F(Modules, RequestsCarryTheirCodeAndRestoreTheReason) {
  const uint16_t id = append();
  // A known value, so the check after the request shows that -101 held only during the call.
  HostModuleFind(id)->frame.reason = 0;
  EXPECT_EQ(HostModuleRequest(id, 6), 0);
  EXPECT_EQ(g_log.requestCode, 6);
  EXPECT_EQ(g_log.calls.back(), "request -101");
  EXPECT_EQ(HostModuleFind(id)->frame.reason, 0);
  EXPECT_EQ(HostModuleNotify(id), 0);
  EXPECT_EQ(HostModuleUnload(id, 1), 0);
  EXPECT_EQ(g_log.calls.back(), "terminate -102");
}

// The request enters the gate at depth one and the routine ends its own module. Terminate runs,
// the record leaves the list, and control goes straight back to HostModuleRequest's caller with 0,
// never returning into request. The gate must then be at depth 0 with no current module.
TEST_F(Modules, ModuleEndAtDepthOneReturnsFromTheCallThatEnteredIt) {
  const uint16_t id = append();
  g_log.endsItself = true;
  EXPECT_EQ(HostModuleRequest(id, 0), 0);
  EXPECT_FALSE(g_log.afterEnd);
  EXPECT_EQ(HostModuleFind(id), nullptr);
  EXPECT_EQ(g_log.calls.back(), "terminate -102");
  EXPECT_EQ(CallGateDepth(), 0);
  EXPECT_EQ(CallGateCurrentModule(), nullptr);
}

uint32_t endsDeeper(const void*, uint16_t) {
  return hostenv::Entry<hostenv::ModuleEndFn>(HostEnv(), kEnvModuleEnd)();
}
// Adding 100 shows that outer was resumed after the inner call and did not just hand on its
// answer.
uint32_t outer(const void*, uint16_t) {
  AddinModuleRecord* m = CallGateCurrentModule();
  return 100 + CallFarEntry(m, endsDeeper, 0, nullptr);
}

TEST_F(Modules, ModuleEndDeeperAnswersTheDepthLessOne) {
  const uint16_t id = append();
  HostModuleRec* r = HostModuleFind(id);
  r->frame.reason = -3;
  // Outer runs at depth one and endsDeeper at depth two, so the end answers 2 - 1 = 1 and outer
  // returns 100 + 1 = 101. The module stays listed.
  EXPECT_EQ(CallFarEntry(&r->frame, outer, 0, nullptr), 101u);
  EXPECT_NE(HostModuleFind(id), nullptr);
}

// The reason here is -103, where unloading a single module gives -102.
TEST_F(Modules, UnloadAllCallsEveryTerminateAtExit) {
  append();
  append();
  HostModulesUnloadAll();
  EXPECT_EQ(HostModuleListHead(), nullptr);
  ASSERT_EQ(g_log.calls.size(), 2u);
  EXPECT_EQ(g_log.calls[0], "terminate -103");
}

TEST_F(Modules, LoadBindsByPathAndAnswersTwoWhileTheAnswerWordIsZero) {
  std::vector<SuppliedLibrary> libs(1);
  // This also matches the TESTMOD2 path below, so both loads bind to the one supplied library and
  // two unbinds are expected at the end.
  libs[0].match = "TESTMOD";
  DllOps ops = binding();
  libs[0].entries.assign(ops.entry, ops.entry + kModuleEntries);
  SupplyLibraries(&libs);
  uint16_t id = 0;
  EXPECT_EQ(HostModuleLoad("C:\\ADDINS\\TESTMOD.DLL", &id, 0), 0);
  EXPECT_EQ(id, 1);
  ASSERT_EQ(libs[0].names.size(), 1u);
  EXPECT_EQ(libs[0].names[0], "C:\\ADDINS\\TESTMOD.DLL");
  HostModuleRec* r = HostModuleFind(id);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->fileName, "C:\\ADDINS\\TESTMOD.DLL");
  EXPECT_EQ(r->binding.entry[0], ops.entry[0]);
  // A record the host makes itself: the library's entries are never called.
  uint16_t own = 0;
  // With 1 as the last argument createRecord is not used. The record has no entries, so
  // HostModuleInit answers 0 without calling anything.
  EXPECT_EQ(HostModuleLoad("C:\\ADDINS\\TESTMOD2.DLL", &own, 1), 2);
  HostModuleRec* h = HostModuleFind(own);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->blockSize, kHostRecordSize);
  EXPECT_STREQ(h->name, "TESTMOD2");
  EXPECT_EQ(h->binding.entry[0], nullptr);
  EXPECT_EQ(HostModuleInit(own), 0);
  EXPECT_TRUE(g_log.calls.empty());
  // Unloading has to happen here and not be left to TearDown: libs is local to the test body and
  // is gone by then, while the unbinds are counted in it.
  HostModulesUnloadAll();
  EXPECT_EQ(libs[0].unbinds, 2);
  SupplyLibrariesEnd();
}

// The global lists opened after they were filled: their host modules in
// use are started, and the last one marked open is told so (request 4).
TEST_F(Modules, OpeningTheGlobalListsStartsTheirHostModules) {
  const uint16_t a = append(), b = append(), c = append();
  AddinRecord* ra = AddinRecordNewHostModule("C:\\ADDINS\\HOSTA.DLL", a, 1);
  AddinRecord* rb = AddinRecordNewHostModule("C:\\ADDINS\\HOSTB.DLL", b, 1);
  AddinRecord* rc = AddinRecordNewHostModule("C:\\ADDINS\\HOSTC.DLL", c, 1);
  ASSERT_EQ(AddinListAdd(ra, 1), 0);
  AddinListOpenSet(1, 1);
  ASSERT_EQ(AddinListAdd(rb, 1), 0);
  AddinListOpenSet(1, 1);
  ASSERT_EQ(AddinListAdd(rc, 1), 0);
  // Set after the records were added and still seen by the open, so the lists hold the records
  // themselves and not copies.
  ra->flags |= kAddinInUse;
  rb->flags |= kAddinInUse;
  EXPECT_EQ(AddinListsOpen(0), 0);
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"init -100", "init -100", "request -101"}))
      << "the module not in use is not started";
  EXPECT_EQ(g_log.requestCode, 4);
  EXPECT_EQ(HostModuleFind(b)->frame.reason, 0);
  // The current document has no lists: nothing is started for them.
  g_log.calls.clear();
  EXPECT_EQ(AddinListsOpen(1), 0);
  EXPECT_TRUE(g_log.calls.empty());
  // The lists point at these records, so they are released before the records are freed.
  AddinListsRelease();
  for (AddinRecord* r : {ra, rb, rc}) AddinRecordFree(r);
}

TEST_F(Modules, ALibraryThatIsNotThereFailsTheLoad) {
  // Starts at a value other than 0, so the check below proves that a failed load clears the id.
  uint16_t id = 9;
  EXPECT_EQ(HostModuleLoad("C:\\NOWHERE\\NOTHERE.DLL", &id, 0), msg::kLibraryMissing);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(HostModuleListHead(), nullptr);
}

}  // namespace
