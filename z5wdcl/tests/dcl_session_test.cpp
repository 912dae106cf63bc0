// The session: start and finish, the last-error record and the export
// pattern, the host binding and the criteria library's binding.
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "dcl_fixture.h"

namespace {

using Session = DclTest;

// Both refusals come before anything is allocated, as the count of live blocks shows.
TEST_F(Session, StartRefusesAMissingAddressAndASetPointer) {
  uint8_t settings[kDclSettingsSize] = {};
  EXPECT_EQ(DCLSTART(nullptr, &Host().env, settings, 0), kDclNoSessionAddress);
  // Any value but null will do, since the start must refuse the pointer without following it and
  // leave it as it was.
  auto* placed = reinterpret_cast<DclSession*>(0x1234);
  DclSession* set = placed;
  EXPECT_EQ(DCLSTART(&set, &Host().env, settings, 0), kDclStarted);
  EXPECT_EQ(set, placed);
  EXPECT_EQ(CritLiveBlocks(), 0u);
}

TEST_F(Session, ANewSessionCarriesItsMarksVersionAndAZeroError) {
  ASSERT_EQ(start(), 0);
  ASSERT_NE(session, nullptr);
  // The unary plus hands gtest a copy of the member instead of a reference to it, which matters
  // for members of packed records.
  EXPECT_EQ(+session->mark1, 0x1989);
  EXPECT_EQ(+session->mark2, 0x1108);
  EXPECT_EQ(+session->version, 10u);
  EXPECT_EQ(+engine()->callerValue, 0x12345678u);
  EXPECT_EQ(+engine()->env, &Host().env);
  uint32_t version = 0;
  EXPECT_EQ(DCLGETVERSION(&version), 0);
  EXPECT_EQ(version, 10u);
  const DclErrorRecord* record = nullptr;
  ASSERT_EQ(DCLGETLASTERROR(session, &record), 0);
  // The caller gets a pointer into the session and not a copy, so what it reads there changes with
  // later errors and ends with the session.
  ASSERT_EQ(static_cast<const void*>(record), reinterpret_cast<const uint8_t*>(session) + offsetof(DclSession, error));
  uint8_t zeros[29] = {};
  EXPECT_EQ(std::memcmp(record, zeros, sizeof zeros), 0);
}

// One session may live at a time. The caller's second pointer is null and so valid in itself; the
// living session alone is the reason for the refusal.
TEST_F(Session, ASecondStartIsRefusedWhileASessionLives) {
  ASSERT_EQ(start(), 0);
  DclSession* second = nullptr;
  uint8_t settings[kDclSettingsSize] = {};
  EXPECT_EQ(DCLSTART(&second, &Host().env, settings, 0), kDclStarted);
  EXPECT_EQ(second, nullptr);
  // The first goes on working.
  EXPECT_EQ(DCLQUERYNEW(session), 0);
}

TEST_F(Session, FinishNullsThePointerAndFreesEverything) {
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(DCLQUERYNEW(session), 0);
  field("A");
  // Finishing nulls the variable it is given, so a copy is needed to try the old address
  // afterwards.
  DclSession* kept = session;
  EXPECT_EQ(DCLFINISH(&session), 0);
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(CritLiveBlocks(), 0u);
  // The finished session is never read again.
  EXPECT_EQ(DCLQUERYNEW(kept), kDclFailed);
  EXPECT_EQ(DCLFINISH(&kept), kDclNotReleased);
  // And a new one may start.
  EXPECT_EQ(start(), 0);
}

// One way for a start to fail. The setter is a plain function pointer, which works because the
// lambdas in the table capture nothing.
struct StartFault {
  const char* what;
  void (*set)(CritFaults&);
};
// allocsLeft is the number of allocations that still succeed. With 0 the first one fails, the
// engine block; with 1 that one passes and the session block fails. The two cases rest on this
// order of allocation.
const StartFault kStartFaults[] = {
    {"criteria library start", [](CritFaults& f) { f.start = true; }},
    {"heap creation", [](CritFaults& f) { f.heapCreate = true; }},
    {"engine block", [](CritFaults& f) { f.allocsLeft = 0; }},
    {"session block", [](CritFaults& f) { f.allocsLeft = 1; }},
    {"an ordinal missing", [](CritFaults& f) { f.missingOrdinal = true; }},
};

TEST_F(Session, AFailingStartAnswers11313WithNothingLeft) {
  for (const StartFault& c : kStartFaults) {
    SCOPED_TRACE(c.what);
    Faults() = CritFaults{};
    c.set(Faults());
    // The entries are handed over again after each change of the faults, before the start that is
    // to meet them.
    DclCritUse(TestCritEntries());
    // The code comes back as the answer itself, because without a session there is no error record
    // to read it from.
    EXPECT_EQ(start(), 11313);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(CritLiveBlocks(), 0u);
    // Nothing is left bound: the next start succeeds.
    Faults() = CritFaults{};
    DclCritUse(TestCritEntries());
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(DCLFINISH(&session), 0);
  }
}

// The kind says how to read a code: 0 for a message number, 1 for an engine code without one, 2
// for a notice of the interface. Of the two copies, the one for the side that did not raise the
// code is 0.
TEST_F(Session, TheLastErrorRecordTellsEngineCodesFromInterfaceCodes) {
  ASSERT_EQ(start(), 0);
  // 11332 from the engine: a message number, kind 0, with the engine copies.
  DclHandle h = nullptr;
  EXPECT_EQ(DCLGETCURRENTQUERYHANDLE(session, &h), kDclFailed);
  EXPECT_EQ(+error().kind, 0);
  EXPECT_EQ(+error().code, 11332u);
  EXPECT_EQ(+error().engineCode, 11332u);
  EXPECT_EQ(+error().interfaceCode, 0u);
  // 57666 from the engine: a code of its own, kind 1.
  ASSERT_EQ(DCLQUERYNEW(session), 0);
  DclHandle q = current();
  // The handle is kept on purpose beyond its query's deletion, to be refused by the next call.
  ASSERT_EQ(DCLDELETEQUERY(session, q, 1), 0);
  const char* name = nullptr;
  EXPECT_EQ(DCLGETQUERYNAME(session, q, &name), kDclFailed);
  EXPECT_EQ(+error().kind, 1);
  EXPECT_EQ(+error().code, 57666u);
  EXPECT_EQ(+error().engineCode, 57666u);
  // A notice from an iterator: kind 2, the interface copies.
  DclEntry entry = nullptr;
  // The iterator's answer for a last entry is no failure, yet it is written to the record as one
  // would be.
  EXPECT_EQ(DCLGETFIRSTQUERY(session, &entry), kDclLastEntry);
  EXPECT_EQ(+error().kind, 2);
  EXPECT_EQ(+error().code, 53250u);
  EXPECT_EQ(+error().interfaceCode, 53250u);
  EXPECT_EQ(+error().engineCode, 0u);
  // A successful export leaves the older error.
  uint16_t rows = 0;
  ASSERT_EQ(DCLGETMAXOUTPUTROWS(session, &rows), 0);
  EXPECT_EQ(+error().code, 53250u);
}

// Codes must not leak from one failure to the next: the second code belongs to the failure that
// set it and has to be cleared by a later one that has none.
TEST_F(Session, AFailureRecordsOnlyItsOwnError) {
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(DCLQUERYNEW(session), 0);
  DclFieldRec* f = field("A");
  EXPECT_EQ(DCLSETACTIVEQUERYNAME(session, "Q"), 0);
  // Out of memory while renaming: 11313 with 9218 behind it.
  Faults().allocsLeft = 0;
  EXPECT_EQ(DCLSETACTIVEQUERYNAME(session, "R"), kDclFailed);
  EXPECT_EQ(+error().code, 11313u);
  EXPECT_EQ(+error().secondCode, 9218u);
  // A count of -1 lifts the limit, so the calls that follow can allocate again.
  Faults().allocsLeft = -1;
  // The old name is kept.
  const char* name = nullptr;
  ASSERT_EQ(DCLGETACTIVEQUERYNAME(session, &name), 0);
  EXPECT_STREQ(name, "Q");
  // A later failure shows its own code, not 9218.
  uint8_t dir = 0;
  uint16_t pos = 0;
  // The field was given no sort key, so there is nothing to report.
  EXPECT_EQ(DCLGETFIELDSORTINFO(session, f, &dir, &pos), kDclFailed);
  EXPECT_EQ(+error().code, 11334u);
  EXPECT_EQ(+error().secondCode, 0u);
}

// Two fields are needed: with one, the next call would have nothing more to hand out anyway. The
// iteration is opened anew before the second call, so each of the two exports is seen to end it.
TEST_F(Session, InitAndDeinitEndEveryIteration) {
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(DCLQUERYNEW(session), 0);
  field("A");
  field("B");
  DclEntry entry = nullptr;
  ASSERT_EQ(DCLGETFIRSTFIELD(session, nullptr, &entry), 0);
  EXPECT_EQ(DCLINIT(session), 0);
  EXPECT_EQ(DCLGETNEXTFIELD(session, nullptr, &entry), kDclNoIteration);
  ASSERT_EQ(DCLGETFIRSTFIELD(session, nullptr, &entry), 0);
  EXPECT_EQ(DCLDEINIT(session), 0);
  EXPECT_EQ(DCLGETNEXTFIELD(session, nullptr, &entry), kDclNoIteration);
}

TEST_F(Session, ServicesTakeTheGateOnlyWhenTheCallerHasItsOwnStack) {
  for (uint32_t own : {0u, 1u}) {
    SCOPED_TRACE(own);
    HostReset();
    ASSERT_EQ(start(own), 0);
    ASSERT_EQ(DCLQUERYNEW(session), 0);
    ASSERT_EQ(DCLSETACTIVEQUERYNAME(session, "Sales"), 0);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(Host().calls.empty());
    for (const TestHost::Call& c : Host().calls) EXPECT_EQ(c.gate, own != 0) << c.number;
    ASSERT_EQ(DCLFINISH(&session), 0);
  }
}

// The stubs' table against the numbers hostapi/ declares.
TEST(DclHostTable, EveryServiceIsTheConstantHostapiDeclares) {
  std::map<std::string, int> declared;
  // Matches constants written in just this form with a decimal number. A service declared in
  // another way is not collected and fails as undeclared below.
  const std::regex line(R"(constexpr uint16_t (\w+) = (\d+);)");
  for (const char* name : {"hs_calc.h", "hs_commands.h", "hs_core.h", "hs_display.h", "hs_engine.h", "hs_exchange.h", "hs_file.h",
                           "hs_formula.h", "hs_interface.h", "hs_macro.h", "hs_mbcs.h", "hs_mem.h", "hs_query.h",
                           "hs_refs.h", "hs_view.h"}) {
    std::ifstream in(std::string(HOSTAPI_DIR) + "/" + name);
    ASSERT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), line), end; it != end; ++it)
      declared[(*it)[1]] = std::stoi((*it)[2]);
  }
  std::set<uint16_t> numbers;
  for (const DclHostService& row : kDclHostServices) {
    std::string name = row.name;
    // The table writes its names with the four characters of the namespace in front; the headers
    // declare them without.
    if (name.rfind("hs::", 0) == 0) name = name.substr(4);
    ASSERT_TRUE(declared.count(name)) << name;
    EXPECT_EQ(declared[name], row.number) << name;
    // insert() reports false for a number already there, which catches two rows with the same
    // service.
    EXPECT_TRUE(numbers.insert(row.number).second) << "listed twice: " << row.number;
    EXPECT_LE(row.words, 17) << name;
  }
  // A fixed count, so adding or removing a row has to be matched here.
  EXPECT_EQ(kDclHostServiceCount, 115u);
}

TEST(DclHostTable, ArgumentWordsAsTheServicesTake) {
  struct Case {
    uint16_t number;
    uint16_t words;
  };
  const Case cases[] = {{34, 4},  {929, 2},  {954, 3},  {919, 3},  {920, 3},  {923, 3}, {924, 1},
                        {501, 6}, {503, 0},  {518, 2},  {804, 3},  {1188, 5}, {587, 12}, {449, 17},
                        {386, 0}, {723, 2},  {713, 2},  {738, 2},  {428, 13}, {578, 13}};
  for (const Case& c : cases) EXPECT_EQ(DclHostWords(c.number), c.words) << c.number;
  // A number not in the table answers 0xFFFF and not 0, because 0 is a real count: service 503
  // takes no words.
  EXPECT_EQ(DclHostWords(1), 0xFFFF);
}

}  // namespace
