// Sessions: the host's routine table, session properties, the error number
// and the error frames of nested entries.
#include "tls_fixture.h"

#include "entry_names.h"

#include <cstring>

// A null session counts as already destroyed, so a caller may pass on the result of a failed
// creation unchecked.
TEST_F(ToolsTest, DestroyingANullSessionAnswersOne) { EXPECT_EQ(OBTKREALDESTROYSESSION(nullptr), 1); }

TEST_F(ToolsTest, AHostRefusingTheRoutineRequestGetsNoSession) {
  Host().refuseRoutines = true;
  // The routine table is the first thing asked of the host, and without it creation ends with
  // null, so there is no session to destroy.
  EXPECT_EQ(OBTKREALCREATESESSION(&HostCallback, "App", "vlxw.tbl", 0), nullptr);
  ASSERT_FALSE(Host().requests.empty());
  EXPECT_EQ(Host().requests[0], kObtkRequestRoutines);
}

TEST_F(ToolsTest, PropertyListStatusesAndExtraSize) {
  Open(0);
  // A record with property 0 ends the list. Properties 1, 3 and 2 get status 2, the unknown 9 gets
  // 1, and the call as a whole still answers 1, so a caller must look at each status to notice a
  // property that was not taken.
  ObtkPropRecord list[] = {{1, 0xABCD, 0, 7}, {3, 0, 0, 0}, {2, 0, 0, 0x00010004}, {9, 0, 0, 0}, {0, 0, 0, 0}};
  EXPECT_EQ(OBTKSESSIONPROPERTYSET(session_, list), 1);
  // EXPECT_EQ takes its arguments by reference. The unary plus hands it a promoted copy, so no
  // reference binds to the record's field itself.
  EXPECT_EQ(+list[0].status, 2);
  EXPECT_EQ(+list[1].status, 2);
  EXPECT_EQ(+list[2].status, 2);
  EXPECT_EQ(+list[3].status, 1);
  EXPECT_EQ(+list[0].reserved, 0xABCD) << "the reserved word is never written";
  EXPECT_EQ(session_->extraSize, 4) << "only the low 16 bits set the extra size";
  // Setting the single property cuts the value in the same way as the list does: 0x00020008 leaves
  // 8.
  EXPECT_EQ(OBTKSETSESSIONLONGPROPERTY(session_, 2, 0x00020008), 1);
  EXPECT_EQ(session_->extraSize, 8);
}

TEST_F(ToolsTest, FileRoutinesComeFromPropertyFour) {
  Open(0);
  ObtkFileRoutines routines{};
  routines.open = [](uint16_t, void*) -> void* { return nullptr; };
  EXPECT_EQ(session_->fileRoutines.open, nullptr) << "null until property 4";
  EXPECT_EQ(OBTKSETSESSIONLONGPROPERTY(session_, 4, OBTKFARREF(&routines)), 1);
  EXPECT_EQ(session_->fileRoutines.open, routines.open);
}

struct RoutineCase {
  const char* name;
  std::vector<int> given;  // ids the host answers
  bool memoryIsHosts;
};

// Ids 7 to 12 are taken from the host only when all six are there. A handle from one set means
// nothing to the other, so a mixture could lock or free memory it never allocated. One missing id,
// as in "five of six", therefore brings in the library's own routines for all six.
TEST_F(ToolsTest, TheMemoryRoutinesAreAllTheHostsOrAllOurs) {
  const RoutineCase cases[] = {
      {"all six", {7, 8, 9, 10, 11, 12}, true},
      {"only 7", {7}, false},
      {"five of six", {7, 8, 9, 10, 11}, false},
      {"none", {}, false},
  };
  for (const RoutineCase& c : cases) {
    HostReset();
    void* table[64] = {};
    // The host's full set is copied aside and its table cleared, then only the ids of the case are
    // put back. The saved table also supplies the addresses to compare with below.
    HostGiveMemoryRoutines();
    std::memcpy(table, Host().routines, sizeof table);
    std::memset(Host().routines, 0, sizeof Host().routines);
    for (int id : c.given) Host().routines[id] = table[id];
    Host().routines[14] = reinterpret_cast<void*>(&HostMarker);
    OBTKSESSION s = OBTKREALCREATESESSION(&HostCallback, "App", "vlxw.tbl", 0);
    ASSERT_NE(s, nullptr) << c.name;
    for (uint16_t id = 7; id <= 12; ++id) {
      if (c.memoryIsHosts)
        EXPECT_EQ(s->Routine(id), table[id]) << c.name << " id " << id;
      else
        EXPECT_NE(s->Routine(id), table[id]) << c.name << " id " << id;
    }
    if (!c.memoryIsHosts) {
      EXPECT_EQ(s->Routine(7), reinterpret_cast<void*>(&ObtkOwnAlloc)) << c.name;
    }
    EXPECT_EQ(s->Routine(13), reinterpret_cast<void*>(&ObtkOwnIdle)) << c.name << ": own idle routine";
    // Id 14 is kept even where the host's memory routines are turned down: the all or nothing rule
    // covers 7 to 12 only.
    EXPECT_EQ(s->Routine(14), reinterpret_cast<void*>(&HostMarker)) << c.name;
    // The host gave nothing for id 1 and there is no routine of the library's own to stand in, so
    // callers must expect null.
    EXPECT_EQ(s->Routine(1), nullptr);
    EXPECT_EQ(s->callbackCopy, &HostCallback);
    // This session is not kept in session_, so each round has to destroy its own.
    OBTKREALDESTROYSESSION(s);
  }
}

TEST_F(ToolsTest, TheOwnMemorySetRefusesSizesFrom65532) {
  EXPECT_EQ(ObtkOwnAlloc(nullptr, 65532), 0u);
  // Cut to 16 bits, 0x10010 would be 0x10, and the caller would get 16 bytes in place of the 65552
  // it asked for.
  EXPECT_EQ(ObtkOwnAlloc(nullptr, 0x10010), 0u) << "refused before the size is cut to 16 bits";
  ObtkHandle h = ObtkOwnAlloc(nullptr, 65531);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(h % alignof(void*), 0u) << "libraries keep pointers in their data";
  EXPECT_EQ(ObtkOwnSize(nullptr, h), 65531u);
  // In the library's own set the handle is the address itself, so locking only converts it. A
  // host's handles need not work that way.
  EXPECT_EQ(ObtkOwnLock(nullptr, h), reinterpret_cast<void*>(h));
  EXPECT_EQ(ObtkOwnUnlock(nullptr, h, 0), 1);
  EXPECT_EQ(ObtkOwnFree(nullptr, h), 1);

  h = ObtkOwnAlloc(nullptr, 4);
  std::memcpy(reinterpret_cast<void*>(h), "abcd", 4);
  // After a successful realloc only g may be used. The old handle is given up, which is why g
  // alone is freed.
  ObtkHandle g = ObtkOwnRealloc(nullptr, h, 8);
  ASSERT_NE(g, 0u);
  EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(g), "abcd", 4), 0);
  EXPECT_EQ(ObtkOwnSize(nullptr, g), 8u);
  ObtkOwnFree(nullptr, g);
}

TEST_F(ToolsTest, ErrorNumberOfTheLastGuardedEntry) {
  Open(kObtkLoadOle1Servers);
  char buffer[80];
  EXPECT_EQ(OBTKFILEFORMATDESCRIPTION(session_, ".nothing", buffer), 0);
  EXPECT_EQ(OBTKERROR(session_), 12);
  EXPECT_EQ(OBTKERROR(session_), 12) << "reading the number does not clear it";
  // An entry that succeeds sets the number back to 0, so it must be read before the next guarded
  // call.
  EXPECT_EQ(OBTKFILEFORMATDESCRIPTION(session_, ".ole", buffer), 1);
  EXPECT_EQ(OBTKERROR(session_), 0);
}

TEST_F(ToolsTest, AFailureInANestedEntryIsCaughtThereOnly) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  ASSERT_NE(i, nullptr);
  // The library calls back while it activates; the host answers by calling
  // an entry that fails.
  Tool().activateRequest = 500;
  // Starts at 99, which the entry does not answer, so a 0 afterwards proves that the callback ran
  // and the inner call failed.
  uint16_t inner = 99;
  Host().onRequest = [&](void*, int16_t request, intptr_t, intptr_t) -> int32_t {
    if (request != 500) return 0;
    char buffer[80];
    inner = OBTKFILEFORMATDESCRIPTION(session_, ".none", buffer);
    return 1;
  };
  EXPECT_EQ(OBTKACTIVATE(i), 1) << "the outer entry goes on";
  EXPECT_EQ(inner, 0);
  // The outer entry succeeded and the number is still 12. An entry therefore clears it before its
  // work and not on the way out, and a failure inside a callback stays visible after an outer
  // success.
  EXPECT_EQ(OBTKERROR(session_), 12) << "the number of the most recent failure";
  EXPECT_EQ(i->state, kObtkStateActive);
}

TEST_F(ToolsTest, AReentrantActivationIsRefusedAsBusy) {
  OpenWithTool();
  OBTKINSTANCE i = NewTool();
  Tool().activateRequest = 501;
  uint16_t inner = 99, innerError = 0;
  Host().onRequest = [&](void*, int16_t request, intptr_t, intptr_t) -> int32_t {
    if (request != 501) return 0;
    inner = OBTKACTIVATE(i);
    // Read inside the callback, straight after the refusal, while the outer activation is still
    // running.
    innerError = OBTKERROR(session_);
    return 1;
  };
  EXPECT_EQ(OBTKACTIVATE(i), 1);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(innerError, 14);
  // The refused call must not leave the instance marked: once the outer activation is over it can
  // be activated again.
  EXPECT_EQ(i->busy, 0);
}

TEST_F(ToolsTest, TheModuleExportsItsEntriesByName) {
  HINSTANCE m = LoadLibrary("Z5WTLS02");
  // LoadLibrary in 16-bit Windows reports failure as a value below 32, not as null.
  ASSERT_GE(m, 32);
  int n = 0;
  for (const char* name : kEntryNames) {
    EXPECT_NE(GetProcAddress(m, name), nullptr) << name;
    ++n;
  }
  // The fixed count catches a name that was dropped from kEntryNames, which the loop alone would
  // not notice.
  EXPECT_EQ(n, 80);
  FreeLibrary(m);
}

TEST_F(ToolsTest, TheClientDocumentIsRegisteredRenamedAndRevoked) {
  Open(kObtkLoadOle1Servers);
  const uint32_t doc = OBTKDOCOPEN(session_, "Tarso Velox", "Untitled");
  ASSERT_NE(doc, 0u);
  EXPECT_EQ(OBTKERROR(session_), 0);
  EXPECT_EQ(OBTKDOCRENAME(session_, doc, "BUDGET.WK4"), 1);
  EXPECT_EQ(OBTKDOCSAVE(session_, doc), 1);
  EXPECT_EQ(OBTKDOCREVERT(session_, doc), 1);
  EXPECT_EQ(OBTKDOCCLOSE(session_, doc), 1);
  // The document is gone: every call on it now fails with the general error.
  struct Case {
    const char* what;
    uint16_t answer;
  } cases[] = {{"rename", OBTKDOCRENAME(session_, doc, "X")},
               {"save", OBTKDOCSAVE(session_, doc)},
               {"revert", OBTKDOCREVERT(session_, doc)},
               {"close", OBTKDOCCLOSE(session_, doc)}};
  for (const Case& c : cases) EXPECT_EQ(c.answer, 0) << c.what;
  EXPECT_EQ(OBTKERROR(session_), kObtkErrGeneral);
  EXPECT_EQ(OBTKDOCOPEN(session_, nullptr, "Untitled"), 0u) << "no application name";
  EXPECT_EQ(OBTKERROR(session_), kObtkErrGeneral);
  EXPECT_EQ(OBTKDOCOPEN(nullptr, "Tarso Velox", "Untitled"), 0u);
}
