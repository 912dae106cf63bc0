#include <dqa/dqaquery.h>
#include <dqa/z5wdcrit.h>
#include <gtest/gtest.h>
#include <hostenv.h>
#include <hs_query.h>
#include <win/kernel.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The recording double of the data retriever: every call is written down
// with what it was given; answers can be set per entry.
std::vector<std::string> g_calls;
// Keyed by the entry's name alone, without the arguments; an entry that is not listed answers 0.
std::map<std::string, uint16_t> g_answers;
// Just a recognisable non-null pointer: the double's entries ignore the session they are given, so
// nothing reads through it.
DclSession* const kSession = reinterpret_cast<DclSession*>(0x5E55);
// Handles by field name, numbered from 0x100 in the order the names are first asked for. The
// fixture clears the map, so the first field of a test is 256, the second 257.
std::map<std::string, uintptr_t> g_handles;
std::string text(DclHandle h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

// Records the whole call but looks the answer up by the part before the first blank:
// "DCLINSERTPREVIEWFIELD 256" is found under "DCLINSERTPREVIEWFIELD". Without a blank, find gives
// npos and substr keeps the whole text.
uint16_t answer(const std::string& call) {
  const std::string name = call.substr(0, call.find(' '));
  g_calls.push_back(call);
  auto it = g_answers.find(name);
  return it == g_answers.end() ? 0 : it->second;
}
// The session is stored before the answer is looked up, so the caller gets a non-null pointer even
// when a test sets a failure for this entry.
uint16_t DCLSTART(DclSession** s, HostEnvRecord*, const uint8_t*, uint32_t) {
  *s = kSession;
  return answer("DCLSTART");
}
uint16_t DCLFINISH(DclSession** s) {
  *s = nullptr;
  return answer("DCLFINISH");
}
uint16_t DCLQUERYNEW(DclSession*) { return answer("DCLQUERYNEW"); }
// The table text is copied into the recorded string during the call, so the caller's record need
// not outlive it.
uint16_t DCLCONNECTTABLE(DclSession*, DclTableRec* t) { return answer(std::string("DCLCONNECTTABLE ") + t->tableText); }
uint16_t DCLSETFIRSTSELECTEDINPUTTABLE(DclSession*, DclTableRec* t, DclTableRec**) {
  return answer(std::string("DCLSETFIRSTSELECTEDINPUTTABLE ") + t->tableText);
}
uint16_t DCLSETSELECTEDOUTPUTTABLE(DclSession*, DclTableRec* t, uint16_t) {
  return answer(std::string("DCLSETSELECTEDOUTPUTTABLE ") + t->tableText);
}
// The handle proposed to emplace is worked out before the insertion and is dropped if the name is
// known, so asking again for a field yields its first number.
uint16_t DCLGETFIELDHANDLE(DclSession*, DclHandle, const char* name, DclHandle* h) {
  *h = reinterpret_cast<DclHandle>(g_handles.emplace(name, 0x100 + g_handles.size()).first->second);
  return answer(std::string("DCLGETFIELDHANDLE ") + name);
}
uint16_t DCLINSERTPREVIEWFIELD(DclSession*, DclHandle f, DclHandle) { return answer("DCLINSERTPREVIEWFIELD " + text(f)); }
uint16_t DCLDELETEPREVIEWFIELD(DclSession*, DclHandle f) { return answer("DCLDELETEPREVIEWFIELD " + text(f)); }
uint16_t DCLSETFIELDSORTINFO(DclSession*, DclHandle f, uint16_t d, uint16_t p) {
  return answer("DCLSETFIELDSORTINFO " + text(f) + " " + std::to_string(d) + " " + std::to_string(p));
}
uint16_t DCLSETMAXOUTPUTROWS(DclSession*, uint16_t n) { return answer("DCLSETMAXOUTPUTROWS " + std::to_string(n)); }
uint16_t DCLSETCRITERIA(DclSession*, uint32_t g) { return answer("DCLSETCRITERIA " + std::to_string(g)); }
uint16_t DCLREFRESHPREVIEW(DclSession*) { return answer("DCLREFRESHPREVIEW"); }
uint16_t DCLDOEXTRACT(DclSession*, uint16_t) { return answer("DCLDOEXTRACT"); }
uint16_t DCLDOFIND(DclSession*, uint16_t) { return answer("DCLDOFIND"); }
// The reason behind an answer 1.
DclErrorRecord g_error{};
// Does not go through answer(), so asking for a reason leaves no trace in g_calls. The caller gets
// the address of g_error itself, and a test changes the reason by writing to that variable.
uint16_t DCLGETLASTERROR(DclSession*, const DclErrorRecord** e) {
  *e = &g_error;
  return 0;
}
uint16_t DCLREORDERTWOFIELDS(DclSession*, DclHandle a, DclHandle b) {
  return answer("DCLREORDERTWOFIELDS " + text(a) + " " + text(b));
}

// Filled by position, so the order must follow the members of DclEntries. DCLDOEXTRACT and
// DCLDOFIND have the same signature, and swapping them would still compile.
const DclEntries kDouble = {DCLSTART,          DCLFINISH,           DCLQUERYNEW,
                            DCLCONNECTTABLE,   DCLSETFIRSTSELECTEDINPUTTABLE, DCLSETSELECTEDOUTPUTTABLE,
                            DCLGETFIELDHANDLE, DCLINSERTPREVIEWFIELD, DCLDELETEPREVIEWFIELD,
                            DCLSETFIELDSORTINFO, DCLSETMAXOUTPUTROWS, DCLSETCRITERIA,
                            DCLREFRESHPREVIEW, DCLDOEXTRACT,        DCLDOFIND,
                            DCLGETLASTERROR,   DCLREORDERTWOFIELDS};

// Gives a test an empty recording, a reset query and the double in place of the library. The
// double has to be set after DqaReset and before the first query call, which is what opens the
// session.
class Query : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_answers.clear();
    g_handles.clear();
    DqaReset();
    DqaRetrieverUse(&kDouble);
  }
  void TearDown() override {
    DqaReset();
    // Checked after the reset: a grid made by a test and not destroyed there fails that test here,
    // instead of disturbing a later one.
    EXPECT_EQ(CritLiveGrids(), 0u);
  }
  // Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failed
  // lookup the test therefore goes on with whatever handle came back.
  uint32_t field(const char* name) {
    uint32_t h = 0;
    EXPECT_EQ(DqaFieldFind(name, &h), 0) << name;
    return h;
  }
  // A grid of one cell: the field compared with a value.
  uint32_t criterion(uint32_t f, const char* op, const char* value) {
    uint32_t grid = 0;
    EXPECT_EQ(CritGridCreate(1, 1, &grid, 0), 0);
    // A new grid has no columns or rows, so one of each is added before the cell can be stored.
    // Cells are counted from 1, which makes this one 1, 1.
    EXPECT_EQ(CritGridAddColumn(grid, 0), 0);
    EXPECT_EQ(CritGridAddRow(grid, 0), 0);
    CritCell c{};
    c.firstKind = kOperandField;
    c.first.field = f;
    // The cell starts zeroed and at most size - 1 characters are copied, so the operator stays
    // terminated even if it is cut.
    std::strncpy(c.op, op, sizeof c.op - 1);
    c.secondKind = kOperandText;
    c.second.data = value;
    EXPECT_EQ(CritCellStore(grid, 1, 1, &c), 0);
    return grid;
  }
};

// The macro front end's order for running a query into an output range:
// target, field list, fields, criterion, field check, run, extract.
TEST_F(Query, AScriptedSessionRunsIntoItsOutputInTheRetrieversOrder) {
  // As the first query call this also opens the session: DCLSTART and DCLQUERYNEW lead the
  // recorded list although the script never asks for a new query itself.
  ASSERT_EQ(DqaTargetSet("A:A1..C20", "A:E1..G1"), 0);
  ASSERT_EQ(DqaFieldListState(0, 0, 1, 0), 0);
  ASSERT_EQ(DqaFieldListUse(nullptr), 0);
  for (const char* name : {"NAME", "CITY", "SALES"}) {
    uint32_t h = 0;
    // A name is unknown until it has been added, and this lookup is settled without the retriever:
    // DCLGETFIELDHANDLE is recorded once per field, by the add.
    ASSERT_EQ(DqaFieldFind(name, &h), kDqaNoSuchField);
    ASSERT_EQ(DqaFieldAdd(name), 0);
  }
  uint32_t old = 7;
  // With no criterion set the call succeeds and overwrites the 7 with 0.
  ASSERT_EQ(DqaRecordCriterionGet(&old), 0);
  EXPECT_EQ(old, 0u);
  const uint32_t grid = criterion(field("CITY"), "=", "\"Oslo\"");
  ASSERT_EQ(DqaRecordCriterionSet(grid), 0);
  ASSERT_EQ(DqaSortKeySet(field("SALES"), "D", 1), 0);
  // The rebuild answer is given once per change: the first check reports it and takes it back, so
  // the second answers 0.
  EXPECT_EQ(DqaFieldsCheck(), kDqaRebuildFields) << "the fields changed: rebuilt, no error";
  EXPECT_EQ(DqaFieldsCheck(), 0);
  ASSERT_EQ(DqaQueryRun(), 0);
  ASSERT_EQ(DqaExtract(), 0);
  ASSERT_EQ(DqaOutputShow(1), 0);
  // Compared as a whole, so an extra or misplaced call fails as well as a lacking one. NAME, CITY
  // and SALES were added in that order and hold 256, 257 and 258, hence the sort call on 258.
  // DqaFieldsCheck and DqaOutputShow add nothing to the list.
  const std::vector<std::string> want = {
      "DCLSTART",
      "DCLQUERYNEW",
      "DCLCONNECTTABLE A:A1..C20",
      "DCLSETFIRSTSELECTEDINPUTTABLE A:A1..C20",
      "DCLSETSELECTEDOUTPUTTABLE A:E1..G1",
      "DCLGETFIELDHANDLE NAME",
      "DCLINSERTPREVIEWFIELD 256",
      "DCLGETFIELDHANDLE CITY",
      "DCLINSERTPREVIEWFIELD 257",
      "DCLGETFIELDHANDLE SALES",
      "DCLINSERTPREVIEWFIELD 258",
      "DCLSETCRITERIA " + std::to_string(grid),
      "DCLSETFIELDSORTINFO 258 17408 1",
      "DCLREFRESHPREVIEW",
      "DCLDOEXTRACT",
  };
  EXPECT_EQ(g_calls, want);
  const DqaQueryView v = DqaQueryNow();
  EXPECT_STREQ(v.table, "A:A1..C20");
  EXPECT_STREQ(v.output, "A:E1..G1");
  EXPECT_EQ(v.fields, 3u);
  EXPECT_EQ(v.recordCriterion, grid);
  EXPECT_EQ(v.sortDirection[0], 'D');
  // The criterion grid is the caller's: it frees it (ordinal 2) and stores 0.
  uint32_t held = 0;
  ASSERT_EQ(DqaRecordCriterionGet(&held), 0);
  EXPECT_EQ(CritGridDestroy(&held), 0);
  EXPECT_EQ(held, 0u);
  DqaReset();
  // The reset ends the retriever's session, and does so as its last call.
  EXPECT_EQ(g_calls.back(), "DCLFINISH");
}

TEST_F(Query, RetrieverAnswersPassThroughAndACancelIsLeftToTheCaller) {
  ASSERT_EQ(DqaTableSelect("A:A1..B9", 1), 0);
  // DqaExtract refuses a query without an output range, so one is set first; otherwise its cases
  // would not reach the double. The null table keeps the one selected above.
  ASSERT_EQ(DqaTargetSet(nullptr, "A:D1"), 0);
  struct Case {
    const char* entry;
    uint16_t (*call)();
    uint16_t answer;
  } cases[] = {{"DCLDOEXTRACT", DqaExtract, kDqaCancelled},
               {"DCLDOEXTRACT", DqaExtract, 11313},
               {"DCLDOFIND", DqaFind, 57648},
               {"DCLREFRESHPREVIEW", DqaQueryRun, 11332}};
  for (const Case& k : cases) {
    // Assigning the map drops the answer of the case before, leaving a single entry to fail at a
    // time.
    g_answers = {{k.entry, k.answer}};
    EXPECT_EQ(k.call(), k.answer) << k.entry;
  }
  g_answers.clear();
  // A failed run leaves nothing behind: once the entry answers 0 again, so does the same query.
  EXPECT_EQ(DqaFind(), 0);
}

TEST_F(Query, CallsNeedATableAndWellFormedArguments) {
  uint32_t h = 0;
  EXPECT_EQ(DqaFieldAdd("NAME"), kDqaNoTable);
  EXPECT_EQ(DqaQueryRun(), kDqaNoTable);
  EXPECT_EQ(DqaExtract(), kDqaNoTable);
  EXPECT_EQ(DqaTargetSet(nullptr, "A:D1"), kDqaNoTable);
  std::string longText(400, 'A');
  EXPECT_EQ(DqaTableSelect(longText.c_str(), 1), kDqaBadArgument) << "a table text longer than the record's";
  // Refused calls stop inside the assistant. Not even DCLSTART has been recorded after the five
  // above.
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(DqaTableSelect("A:A1..B9", 1), 0);
  EXPECT_EQ(DqaExtract(), kDqaBadArgument) << "no output range";
  // As many letters as the name block has bytes, which leaves no place for the terminator.
  std::string longName(kDqaNameSize, 'N');
  EXPECT_EQ(DqaFieldAdd(longName.c_str()), kDqaBadArgument);
  EXPECT_EQ(DqaFieldAdd(""), kDqaBadArgument);
  ASSERT_EQ(DqaFieldAdd("NAME"), 0);
  // Field names are matched without regard to case, so "name" is the NAME already in the output.
  EXPECT_EQ(DqaFieldAdd("name"), kDqaAlreadyShown);
  ASSERT_EQ(DqaFieldFind("Name", &h), 0);
  EXPECT_EQ(DqaFieldToOutput(h), kDqaAlreadyShown);
  // A direction is a single letter and a level runs from 1 to 3: "AD", 0 and 4 are refused here,
  // while "a" at level 3 is taken further down.
  struct Sort {
    const char* dir;
    uint16_t level;
  } bad[] = {{"X", 1}, {"AD", 1}, {"A", 0}, {"A", 4}, {nullptr, 1}};
  for (const Sort& s : bad) EXPECT_EQ(DqaSortKeySet(h, s.dir, s.level), kDqaBadArgument);
  // One field exists, so the next number is a handle that was never given out.
  EXPECT_EQ(DqaSortKeySet(h + 1, "A", 1), kDqaNoSuchField);
  ASSERT_EQ(DqaSortKeySet(h, "a", 3), 0);
  g_calls.clear();
  ASSERT_EQ(DqaSortKeysClear(), 0);
  // The retriever is given its own handle of the field, not the assistant's.
  EXPECT_EQ(g_calls, std::vector<std::string>{"DCLSETFIELDSORTINFO " + std::to_string(g_handles["NAME"]) + " 0 0"});
  // Removing a field takes it out of the output but keeps it in the query, so the same handle can
  // put it back.
  ASSERT_EQ(DqaFieldRemove(h), 0);
  ASSERT_EQ(DqaFieldToOutput(h), 0);
}

TEST_F(Query, OptionsUnderAMaskAndTheRecordLimit) {
  uint16_t w = 0;
  ASSERT_EQ(DqaOptionsSet(0x0027, 0xFFFF), 0);
  // Bits outside the mask keep their value. Writing 0 under the busy mask turns 0x0027 into
  // 0x0026, so that mask takes in bit 0x0001 and none of the others set here.
  ASSERT_EQ(DqaOptionsSet(0x0000, kDqaOptionBusy), 0);
  ASSERT_EQ(DqaOptionsGet(&w), 0);
  EXPECT_EQ(w, 0x0026);
  // The cases build on each other: a refused text leaves the limit of the case before, so 65535
  // stays from the third case to the end. The whole text must be a number from 0 to 65535.
  struct Case {
    const char* text;
    uint16_t result;
    uint16_t limit;
  } cases[] = {{"250", 0, 250}, {"0", 0, 0}, {"65535", 0, 65535}, {"65536", kDqaBadArgument, 65535},
               {"12x", kDqaBadArgument, 65535}, {"", kDqaBadArgument, 65535}, {"-1", kDqaBadArgument, 65535}};
  for (const Case& k : cases) {
    EXPECT_EQ(DqaItemSet(kDqaItemRecordLimit, k.text, 0), k.result) << k.text;
    EXPECT_EQ(DqaQueryNow().recordLimit, k.limit) << k.text;
  }
  // The last recorded call is still that of the accepted 65535, so the four refused texts never
  // reached the retriever.
  EXPECT_EQ(g_calls.back(), "DCLSETMAXOUTPUTROWS 65535");
  ASSERT_EQ(DqaTableSelect("A:A1..B9", 1), 0);
  EXPECT_EQ(DqaQueryNow().options, 0x0026) << "a new query keeps the assistant's options";
  EXPECT_EQ(DqaItemSet(99, "x", 0), kDqaBadArgument);
}

// The macro front end and the naming dialog name the query once it runs.
TEST_F(Query, AQueryIsNamedWithinItsBlock) {
  EXPECT_EQ(DqaQueryNameSet(kDqaCurrentQuery, "SALES"), kDqaNoTable);
  ASSERT_EQ(DqaTableSelect("A:A1..B9", 1), 0);
  EXPECT_STREQ(DqaQueryNow().name, "");
  // Fifteen letters fit the name block and sixteen do not. The cases run in order, and kept is the
  // name after each one, so a refusal must leave the fifteen-letter name standing. Query 0 and
  // kDqaCurrentQuery name the same query; 3 names none.
  struct Case {
    int16_t query;
    const char* name;
    uint16_t result;
    const char* kept;
  } cases[] = {
      {kDqaCurrentQuery, "SALES", 0, "SALES"},
      {0, "Q2", 0, "Q2"},
      {kDqaCurrentQuery, "ABCDEFGHIJKLMNO", 0, "ABCDEFGHIJKLMNO"},
      {kDqaCurrentQuery, "ABCDEFGHIJKLMNOP", kDqaBadArgument, "ABCDEFGHIJKLMNO"},
      {kDqaCurrentQuery, "", kDqaBadArgument, "ABCDEFGHIJKLMNO"},
      {kDqaCurrentQuery, nullptr, kDqaBadArgument, "ABCDEFGHIJKLMNO"},
      {3, "OTHER", kDqaBadArgument, "ABCDEFGHIJKLMNO"},
  };
  for (const Case& c : cases) {
    // The null name is replaced for the message because streaming a null char pointer is
    // undefined.
    EXPECT_EQ(DqaQueryNameSet(c.query, c.name), c.result) << (c.name ? c.name : "(null)");
    EXPECT_STREQ(DqaQueryNow().name, c.kept);
  }
  EXPECT_EQ(DqaWindowLines().front(), "Name: ABCDEFGHIJKLMNO");
  ASSERT_EQ(DqaTableSelect("A:C1..D9", 1), 0);
  EXPECT_STREQ(DqaQueryNow().name, "") << "a new query has no name";
}

// The property service's state 1073 says whether the query has a table.
TEST_F(Query, ThePropertyStateSaysWhetherAQueryIsDefined) {
  uint16_t state = 9;
  EXPECT_EQ(DqaStateGet(kDqaStateQueryDefined, &state), 0);
  EXPECT_EQ(state, 0);
  ASSERT_EQ(DqaTableSelect("A:A1..B9", 1), 0);
  EXPECT_EQ(DqaStateGet(kDqaStateQueryDefined, &state), 0);
  EXPECT_EQ(state, 1);
  // Set to 9 again to show that an unknown state number is refused and still has its result
  // written as 0.
  state = 9;
  EXPECT_EQ(DqaStateGet(1072, &state), kDqaBadArgument) << "no state of the assistant's";
  EXPECT_EQ(state, 0);
  EXPECT_EQ(DqaStateGet(kDqaStateQueryDefined, nullptr), kDqaBadArgument);
  // Closing the table takes the query back to undefined, the same state as before the first
  // selection.
  ASSERT_EQ(DqaTableClose(0), 0);
  EXPECT_EQ(DqaStateGet(kDqaStateQueryDefined, &state), 0);
  EXPECT_EQ(state, 0);
}

// The caller's routine answers the program's questions about the query's
// fields; a criterion kept in a grid comes back through it unchanged.
TEST_F(Query, ACriterionInAGridComesBackThroughTheCallersRoutine) {
  ASSERT_EQ(DqaTableSelect("A:A1..C20", 1), 0);
  ASSERT_EQ(DqaFieldAdd("CITY"), 0);
  void* ctx = DqaCallerContext();
  uint32_t h = 0;
  // The routine takes its arguments as plain integers, so texts and result addresses are cast to
  // uintptr_t. Here the first is the name to look for, matched without regard to case, and the
  // second is where the handle goes.
  ASSERT_EQ(DqaCallerRoutine(ctx, 0, kRoutineFindField, reinterpret_cast<uintptr_t>("city"),
                             reinterpret_cast<uintptr_t>(&h), 0),
            0);
  EXPECT_EQ(h, field("CITY"));
  // An unknown name gets kDqaNotAField from the routine, where DqaFieldFind answers
  // kDqaNoSuchField.
  EXPECT_EQ(DqaCallerRoutine(ctx, 0, kRoutineFindField, reinterpret_cast<uintptr_t>("TOWN"),
                             reinterpret_cast<uintptr_t>(&h), 0),
            kDqaNotAField);
  const uint32_t grid = criterion(h, "<>", "\"Bergen\"");
  CritCell back{};
  ASSERT_EQ(CritCellRead(grid, 1, 1, &back), 0);
  // The unary plus makes a temporary of the value, so EXPECT_EQ does not bind a reference to the
  // record's own member.
  EXPECT_EQ(+back.first.field, h);
  EXPECT_STREQ(back.op, "<>");
  EXPECT_STREQ(static_cast<const char*>(back.second.data), "\"Bergen\"");
  char full[kDqaFullNameSize];
  uint16_t texts = 9;
  ASSERT_EQ(DqaCallerRoutine(ctx, 0, kRoutineFullName, back.first.field, reinterpret_cast<uintptr_t>(full),
                             reinterpret_cast<uintptr_t>(&texts)),
            0);
  EXPECT_STREQ(full, "CITY");
  char printed[kDqaNameSize];
  ASSERT_EQ(DqaCallerRoutine(ctx, 0, kRoutinePrintField, h, reinterpret_cast<uintptr_t>(printed), 0), 0);
  EXPECT_STREQ(printed, "CITY");
  // Names for cell references fit 16 bytes and differ.
  char a[16], b[16];
  ASSERT_EQ(DqaCallerRoutine(ctx, 0, kRoutineRefName, reinterpret_cast<uintptr_t>(a), 16, 0), 0);
  ASSERT_EQ(DqaCallerRoutine(ctx, 0, kRoutineRefName, reinterpret_cast<uintptr_t>(b), 16, 0), 0);
  EXPECT_LT(std::strlen(a), 16u);
  EXPECT_STRNE(a, b);
  uint16_t stop = 0;
  ASSERT_EQ(DqaCallerRoutine(ctx, 0, kRoutineEnumType1, h, h, reinterpret_cast<uintptr_t>(&stop)), 0);
  EXPECT_EQ(stop, 1);
  uint32_t cell = 5;
  ASSERT_EQ(DqaCallerRoutine(ctx, 0, kRoutineEvalCell, reinterpret_cast<uintptr_t>(&cell), 0, 0), 0);
  EXPECT_EQ(cell, 0u);
  // Number 3 is not a request the routine serves, and the next line shows that a null context is
  // refused even for one it does serve.
  EXPECT_EQ(DqaCallerRoutine(ctx, 0, 3, 0, 0, 0), kDqaBadArgument);
  EXPECT_EQ(DqaCallerRoutine(nullptr, 0, kRoutineFindField, 0, 0, 0), kDqaBadArgument);
  // Destroying writes 0 through its pointer, and grid is const, so a copy is handed over.
  uint32_t g = grid;
  EXPECT_EQ(CritGridDestroy(&g), 0);
}

TEST_F(Query, ListsOfFieldNamesAreReleasedByTheAssistant) {
  ASSERT_EQ(DqaTableSelect("A:A1..C20", 1), 0);
  ASSERT_EQ(DqaFieldAdd("NAME"), 0);
  ASSERT_EQ(DqaFieldAdd("CITY"), 0);
  // NAME leaves the output but not the query, which is what makes the two lists below differ.
  ASSERT_EQ(DqaFieldRemove(field("NAME")), 0);
  char** all = nullptr;
  char** shown = nullptr;
  // The second argument selects the fields: 0 lists all of them, 1 those in the output. Both lists
  // end with a null pointer.
  ASSERT_EQ(DqaFieldList(0, 0, &all), 0);
  ASSERT_EQ(DqaFieldList(0, 1, &shown), 0);
  ASSERT_NE(all, nullptr);
  EXPECT_STREQ(all[0], "NAME");
  EXPECT_STREQ(all[1], "CITY");
  EXPECT_EQ(all[2], nullptr);
  EXPECT_STREQ(shown[0], "CITY");
  EXPECT_EQ(shown[1], nullptr);
  EXPECT_EQ(DqaListRelease(all), 0);
  // Handing the list to DqaFieldListUse also gives it up, so shown is not passed to DqaListRelease
  // as well.
  EXPECT_EQ(DqaFieldListUse(shown), 0);
  // A field's handle handed in place of a list is no list to release.
  EXPECT_EQ(DqaFieldListUse(reinterpret_cast<char**>(static_cast<uintptr_t>(field("CITY")))), 0);
  char* own[2] = {const_cast<char*>("kept"), nullptr};
  EXPECT_EQ(DqaFieldListUse(own), 0);
  EXPECT_STREQ(own[0], "kept") << "a caller's own block is left alone";
}

TEST_F(Query, AFieldIsNamedByItsHandle) {
  ASSERT_EQ(DqaTableSelect("A:A1..C20", 1), 0);
  ASSERT_EQ(DqaFieldAdd("CITY"), 0);
  char text[8] = {};
  EXPECT_EQ(DqaFieldNameGet(field("CITY"), text, sizeof text, 1), 0);
  EXPECT_STREQ(text, "CITY");
  // CITY takes five bytes with its terminator, so a room of four is refused and the name is not
  // cut to fit.
  EXPECT_EQ(DqaFieldNameGet(field("CITY"), text, 4, 1), kDqaBadArgument) << "the name does not fit";
  EXPECT_EQ(DqaFieldNameGet(999, text, sizeof text, 1), kDqaNoSuchField);
}

// Lists into a caller's block lose their texts on release; the block is
// the caller's.
TEST_F(Query, TheQuerysTablesFillTheCallersList) {
  char* block[4] = {};
  EXPECT_EQ(DqaItemList(kDqaListTables, block, sizeof block), 0);
  EXPECT_EQ(block[0], nullptr);
  ASSERT_EQ(DqaTableSelect("A:A1..C20", 1), 0);
  ASSERT_EQ(DqaItemList(kDqaListTables, block, sizeof block), 0);
  EXPECT_STREQ(block[0], "A:A1..C20");
  EXPECT_EQ(block[1], nullptr);
  // The block lives on this test's stack. The release clears its entries and does not free the
  // block itself.
  EXPECT_EQ(DqaListRelease(block), 0);
  EXPECT_EQ(block[0], nullptr);
  EXPECT_EQ(DqaItemList(7, block, sizeof block), kDqaBadArgument);
  // One byte cannot hold even the null pointer that ends a list. Room for a single pointer, tried
  // below, is the smallest accepted.
  EXPECT_EQ(DqaItemList(kDqaListTables, block, 1), kDqaBadArgument);
  // Room for the end only: an empty list.
  block[0] = reinterpret_cast<char*>(1);
  EXPECT_EQ(DqaItemList(kDqaListTables, block, sizeof(char*)), 0);
  EXPECT_EQ(block[0], nullptr);
  // Its tables have no names a database @function could give.
  const void* ref = block;
  // ref starts out non-null to show that a failed lookup clears it.
  EXPECT_EQ(DqaTableByName("A:A1..C20", 0, &ref), kDqaNoTable);
  EXPECT_EQ(ref, nullptr);
}

TEST_F(Query, FieldsAreDroppedByTheirNumberInTheFieldTable) {
  ASSERT_EQ(DqaTableSelect("A:A1..C20", 1), 0);
  for (const char* n : {"NAME", "CITY", "+TOTAL"}) ASSERT_EQ(DqaFieldAdd(n), 0);
  const uint32_t city = field("CITY");
  ASSERT_EQ(DqaSortKeySet(city, "D", 1), 0);
  const uint32_t* table = nullptr;
  uint16_t count = 0;
  ASSERT_EQ(DqaFieldTable(&table, &count), 0);
  // Three fields make four entries because entry 0 is an unused 0. Field numbers are thus indexes
  // from 1, and CITY, added second, is at table[2].
  ASSERT_EQ(count, 4);
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(table[2], city);
  g_calls.clear();
  ASSERT_EQ(DqaFieldDrop(0, 0, 2), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"DCLDELETEPREVIEWFIELD " + text(reinterpret_cast<DclHandle>(g_handles["CITY"]))}));
  uint32_t h = 0;
  // Unlike DqaFieldRemove, a drop takes the field out of the query altogether, along with the sort
  // key that used it. The retriever is told of this by the one delete call.
  EXPECT_EQ(DqaFieldFind("CITY", &h), kDqaNoSuchField);
  EXPECT_EQ(DqaQueryNow().sortField[0], 0u);
  EXPECT_EQ(DqaFieldsCheck(), kDqaRebuildFields);
  // The table is asked for again after the drop, since the pointer and count from before describe
  // the old fields.
  ASSERT_EQ(DqaFieldTable(&table, &count), 0);
  EXPECT_EQ(count, 3);
  // Two fields are left, so 1 and 2 are the valid numbers: 0 is the unused entry and 3 is one past
  // the end.
  for (uint16_t bad : {0, 3}) EXPECT_EQ(DqaFieldDrop(0, 0, bad), kDqaNoSuchField) << bad;
  EXPECT_EQ(DqaFieldTable(nullptr, &count), kDqaBadArgument);
}

// Moving a field of the output list down or up swaps two fields; the
// retriever swaps their output places only when both are shown.
TEST_F(Query, TwoFieldsChangePlacesAndTheRetrieverFollowsTheShownOnes) {
  ASSERT_EQ(DqaTableSelect("A:A1..C20", 1), 0);
  for (const char* n : {"NAME", "CITY", "SALES"}) ASSERT_EQ(DqaFieldAdd(n), 0);
  const uint32_t name = field("NAME"), city = field("CITY"), sales = field("SALES");
  ASSERT_EQ(DqaFieldRemove(sales), 0);
  // Takes up the rebuild answer left by adding and removing fields, so that the check after the
  // loop can report nothing but the reordering.
  EXPECT_EQ(DqaFieldsCheck(), kDqaRebuildFields);
  auto handle = [](const char* n) { return text(reinterpret_cast<DclHandle>(g_handles[n])); };
  // Each case starts from the order the one before left: NAME, CITY, SALES becomes CITY, NAME,
  // SALES, then CITY, SALES, NAME. Swapping a field with itself succeeds without a call, and an
  // unknown handle changes nothing.
  struct Case {
    uint32_t upper, lower;
    uint16_t answer;
    std::vector<std::string> calls;
    std::vector<uint32_t> order;  // the field table after it
  } cases[] = {
      {name, city, 0, {"DCLREORDERTWOFIELDS " + handle("NAME") + " " + handle("CITY")}, {city, name, sales}},
      {name, sales, 0, {}, {city, sales, name}},  // a hidden field: the retriever's output stays
      {city, city, 0, {}, {city, sales, name}},
      {city, 999, kDqaNoSuchField, {}, {city, sales, name}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    EXPECT_EQ(DqaFieldsReorder(c.upper, c.lower), c.answer) << c.upper << " " << c.lower;
    EXPECT_EQ(g_calls, c.calls);
    const uint32_t* table = nullptr;
    uint16_t count = 0;
    ASSERT_EQ(DqaFieldTable(&table, &count), 0);
    // Entry 0 of the table is not a field, so the comparison starts at the second entry.
    EXPECT_EQ(std::vector<uint32_t>(table + 1, table + count), c.order);
  }
  EXPECT_EQ(DqaFieldsCheck(), kDqaRebuildFields) << "the program's field numbers changed";
  // A refusal of the retriever leaves the query as it was.
  g_answers["DCLREORDERTWOFIELDS"] = 11316;
  EXPECT_EQ(DqaFieldsReorder(city, name), 11316);
  const uint32_t* table = nullptr;
  uint16_t count = 0;
  ASSERT_EQ(DqaFieldTable(&table, &count), 0);
  EXPECT_EQ(std::vector<uint32_t>(table + 1, table + count), (std::vector<uint32_t>{city, sales, name}));
}

// The query as it was before a change is kept and given back; without a
// kept one the query's own comes back.
TEST_F(Query, TheQueryBeforeAChangeIsKeptAndGivenBack) {
  ASSERT_EQ(DqaOptionsSet(0x28, 0xFFFF), 0);
  ASSERT_EQ(DqaItemSet(kDqaItemRecordLimit, "250", 5), 0);
  uint32_t criterion = 7;
  uint16_t options = 0;
  char limit[kDqaLimitTextSize + 1];
  // A marker one byte past the block, checked later to show that the text and its terminator were
  // written inside it.
  limit[kDqaLimitTextSize] = '#';
  EXPECT_EQ(DqaQueryKept(&criterion, &options, limit), 0);
  EXPECT_EQ(criterion, 0u);
  EXPECT_EQ(options, 0x28);
  EXPECT_STREQ(limit, "250");

  // The 41 is kept as a bare number and no grid stands behind it, so there is nothing to destroy
  // at the end.
  EXPECT_EQ(DqaQueryKeep(41, 0x10, "9999"), 0);
  // Changing the live options after the keep tells the two apart: the 0x10 read below can come
  // from the kept query alone.
  EXPECT_EQ(DqaOptionsSet(0, 0xFFFF), 0);
  EXPECT_EQ(DqaQueryKept(&criterion, &options, limit), 0);
  EXPECT_EQ(criterion, 41u);
  EXPECT_EQ(options, 0x10);
  EXPECT_STREQ(limit, "9999");
  EXPECT_EQ(limit[kDqaLimitTextSize], '#') << "the limit text stays within its block";

  EXPECT_EQ(DqaQueryKeep(42, 0, "12345"), kDqaBadArgument) << "a limit text longer than its block";
  EXPECT_EQ(DqaQueryKept(&criterion, &options, limit), 0);
  EXPECT_EQ(criterion, 41u) << "a refused keep changes nothing";
  EXPECT_EQ(DqaQueryKept(nullptr, &options, limit), kDqaBadArgument);
  DqaReset();
  EXPECT_EQ(DqaQueryKept(&criterion, &options, limit), 0);
  EXPECT_EQ(criterion, 0u) << "a new start keeps nothing";
  EXPECT_STREQ(limit, "");
}

TEST_F(Query, QualifiedAndComputedNamesAreSplitAndFound) {
  // The split is at the last dot. A range text has dots of its own, so "A:A1..C20.CITY" must give
  // "A:A1..C20" and "CITY"; without a dot the first part is empty.
  struct Case {
    const char* text;
    const char* first;
    const char* second;
  } cases[] = {{"AMOUNT", "", "AMOUNT"}, {"T.AMOUNT", "T", "AMOUNT"}, {"A:A1..C20.CITY", "A:A1..C20", "CITY"}};
  for (const Case& c : cases) {
    char a[16], b[16];
    ASSERT_EQ(DqaNameSplit(c.text, a, b, sizeof a), 0) << c.text;
    EXPECT_STREQ(a, c.first) << c.text;
    EXPECT_STREQ(b, c.second) << c.text;
  }
  char a[4], b[4];
  // The size holds for each part by itself. TABLE is too long for four bytes here, and in the next
  // call T fits but FIELD does not.
  EXPECT_EQ(DqaNameSplit("TABLE.F", a, b, sizeof a), kDqaBadArgument);
  EXPECT_EQ(DqaNameSplit("T.FIELD", a, b, sizeof a), kDqaBadArgument);

  ASSERT_EQ(DqaTableSelect("A:A1..C20", 1), 0);
  ASSERT_EQ(DqaFieldAdd("CITY"), 0);
  ASSERT_EQ(DqaFieldAdd("+TOTAL"), 0);
  uint32_t h = 0;
  // A computed field is stored with its leading plus and belongs to no table, so it is found under
  // an empty table name and without the plus. CITY belongs to the table, and the same empty name
  // does not find it.
  EXPECT_EQ(DqaQueryFieldFind("", "TOTAL", &h), 0);
  EXPECT_EQ(h, field("+TOTAL"));
  EXPECT_EQ(DqaQueryFieldFind("a:a1..c20", "CITY", &h), 0);
  EXPECT_EQ(h, field("CITY"));
  EXPECT_EQ(DqaQueryFieldFind("OTHER", "CITY", &h), kDqaNoSuchField);
  EXPECT_EQ(DqaQueryFieldFind("", "CITY", &h), kDqaNoSuchField);
  // h held CITY's handle from the lookup before, so a failed one clears it.
  EXPECT_EQ(h, 0u);
}

TEST_F(Query, ItemsCountsAndUsesAreAnsweredWithinTheirRoom) {
  ASSERT_EQ(DqaTableSelect("A:A1..C20", 1), 0);
  ASSERT_EQ(DqaItemSet(kDqaItemRecordLimit, "250", 0), 0);
  ASSERT_EQ(DqaItemSet(kDqaItemQueryText, "CITY=\"Oslo\"", 0), 0);
  char text[16] = {};
  ASSERT_EQ(DqaItemGet(kDqaItemRecordLimit, -1, text, 5), 0);
  EXPECT_STREQ(text, "250");
  EXPECT_EQ(DqaItemGet(kDqaItemRecordLimit, -1, text, 3), kDqaBadArgument) << "no room for 250 and its end";
  ASSERT_EQ(DqaItemGet(kDqaItemQueryText, -1, text, sizeof text), 0);
  EXPECT_STREQ(text, "CITY=\"Oslo\"");
  EXPECT_EQ(DqaItemGet(7, -1, text, sizeof text), kDqaBadArgument);
  for (const char* n : {"NAME", "CITY"}) ASSERT_EQ(DqaFieldAdd(n), 0);
  uint16_t count = 0;
  uint8_t all = 9;
  ASSERT_EQ(DqaFieldCount(&count), 0);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(DqaAllFieldsShown(&all), 0);
  EXPECT_EQ(all, 1);
  ASSERT_EQ(DqaFieldRemove(field("NAME")), 0);
  ASSERT_EQ(DqaAllFieldsShown(&all), 0);
  EXPECT_EQ(all, 0);
  struct Case {
    // A side uses the field when it names it bare, in any case, or qualified by the query's own
    // table. Another table, another field or a null side answers 0 in used, and the call itself
    // still succeeds.
    const char* side;
    uint16_t used;
  } cases[] = {{"city", 1}, {"A:A1..C20.CITY", 1}, {"OTHER.CITY", 0}, {"NAME", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    uint16_t used = 9;
    ASSERT_EQ(DqaFieldUsed(field("CITY"), c.side, &used), 0) << (c.side ? c.side : "null");
    EXPECT_EQ(used, c.used) << (c.side ? c.side : "null");
  }
  uint16_t used = 0;
  EXPECT_EQ(DqaFieldUsed(999, "CITY", &used), kDqaNoSuchField);
}

// The program's criteria services as the gate double sees them.
struct GateCall {
  // One record serves three services. text holds the text to compile, the first code byte or the
  // print mode, and cell holds the option when the call is a relocation. routine says whether the
  // assistant passed its own routine together with its own context.
  int16_t number;
  std::string text;
  uint32_t cell;
  bool routine;
};
std::vector<GateCall> g_gate;
uint16_t g_gateAnswer = 0;

// Stands for the compiler with a value of one byte, 3, and reports its length as 1. It writes both
// even when g_gateAnswer makes it fail.
int FakeCompile(void* context, uint8_t* out, uint16_t* length, const char* text, uint16_t, uint32_t cell,
                uint16_t (*routine)(void*, uint16_t, uint16_t, uintptr_t, uintptr_t, uintptr_t)) {
  g_gate.push_back({hs::kCriterionCompile, text, cell, routine == &DqaCallerRoutine && context == DqaCallerContext()});
  out[0] = 3;
  *length = 1;
  return g_gateAnswer;
}
int FakeRelocate(const uint8_t* code, uint32_t option) {
  g_gate.push_back({hs::kCriterionRelocate, std::to_string(code[0]), option, false});
  return 0;
}
int FakeToText(void* context, char* out, uint16_t* size, const uint8_t*, uint32_t cell,
               uint16_t (*routine)(void*, uint16_t, uint16_t, uintptr_t, uintptr_t, uintptr_t)) {
  // The print mode arrives in the first two bytes of the output buffer, so it has to be read
  // before the text overwrites it. memcpy avoids assuming that the buffer is aligned for a
  // uint16_t.
  uint16_t mode = 0;
  std::memcpy(&mode, out, sizeof mode);
  g_gate.push_back({hs::kCriterionToText, std::to_string(mode), cell,
                    routine == &DqaCallerRoutine && context == DqaCallerContext()});
  // The text has eleven characters, and the size reported leaves out the terminator.
  std::strcpy(out, "CITY=\"Oslo\"");
  *size = 11;
  return 0;
}
// Picks the fake by service number. A number not expected here answers 9999 and so cannot pass for
// a success.
HostResult Gate(int16_t n, uint16_t count, const uint16_t* words) {
  switch (n) {
    case hs::kCriterionCompile: return HostService<&FakeCompile>(words, count);
    case hs::kCriterionRelocate: return HostService<&FakeRelocate>(words, count);
    case hs::kCriterionToText: return HostService<&FakeToText>(words, count);
    default: return 9999;
  }
}

TEST_F(Query, ValuesAreCompiledAndPrintedByTheHostsServices) {
  uint8_t code[kDqaCodeMax + 1] = {};
  // The length goes in as the room and comes back as the size used, 1 after the first compile.
  // That is why it is set again before each later call.
  uint16_t length = kDqaCodeMax;
  char printed[512] = {};
  uint16_t size = sizeof printed - 1;
  // Without the host's record there is nothing to compile with.
  EXPECT_EQ(DqaValueCompile(code, &length, "CITY=\"Oslo\"", 0), kDqaRetrieverMissing);
  HostEnvRecord env{};
  env.entry[kEnvServiceGate] = reinterpret_cast<const void*>(&Gate);
  DqaHostEnvSet(&env);
  g_gate.clear();
  ASSERT_EQ(DqaValueCompile(code, &length, "CITY=\"Oslo\"", 0), 0);
  EXPECT_EQ(length, 1);
  ASSERT_EQ(DqaValueText(printed, &size, 4, code), 0);
  EXPECT_STREQ(printed, "CITY=\"Oslo\"");
  // Releasing a value goes through the host as well, as the relocation that is third in g_gate.
  EXPECT_EQ(DqaValueRelease(code), 0);
  ASSERT_EQ(g_gate.size(), 3u);
  EXPECT_EQ(g_gate[0].number, hs::kCriterionCompile);
  EXPECT_EQ(g_gate[0].text, "CITY=\"Oslo\"");
  EXPECT_TRUE(g_gate[0].routine);
  EXPECT_EQ(g_gate[1].number, hs::kCriterionToText);
  EXPECT_EQ(g_gate[1].text, "4");
  EXPECT_TRUE(g_gate[1].routine);
  EXPECT_EQ(g_gate[2].number, hs::kCriterionRelocate);
  // The host's answer passes; a buffer short of the largest value is refused.
  g_gateAnswer = 9300;
  length = kDqaCodeMax;
  EXPECT_EQ(DqaValueCompile(code, &length, "X>", 0), 9300);
  g_gateAnswer = 0;
  // One byte short of the largest value is refused before the gate is called: the count stays at
  // four, three calls from the first part and the one that answered 9300.
  length = kDqaCodeMax - 1;
  EXPECT_EQ(DqaValueCompile(code, &length, "X>1", 0), kDqaBadArgument);
  EXPECT_EQ(g_gate.size(), 4u);
  // Takes the record away before env goes out of scope, so later tests start without a host, as
  // this one did.
  DqaHostEnvSet(nullptr);
}

// These tests do without the fixture, so they reset the query themselves at both ends.
TEST(QueryRetriever, WithoutTheLibraryBindingByNameFailsCleanly) {
  DqaReset();
  EXPECT_EQ(DqaRetrieverBind("C:\\NOWHERE\\Z5WDCL.DLL"), kDqaRetrieverMissing);
  // A library that lacks the entries: nothing stays loaded.
  EXPECT_EQ(DqaRetrieverBind("Z5WDCRIT"), kDqaRetrieverMissing);
  EXPECT_EQ(GetModuleHandle("Z5WDCRIT"), 0);
  DqaReset();
}

// The program directory's retriever: its answer 1 reaches the caller as the
// reason in its last-error record.
TEST(QueryRetriever, TheRetrieversFailuresArePassedOnAsTheirReason) {
  DqaReset();
  ASSERT_EQ(DqaRetrieverBind("Z5WDCL"), 0);
  EXPECT_EQ(DqaRecordCriterionSet(7), kDqaNoTable);   // no query yet: 11332
  // A query without a table is enough for a record limit and for clearing the criterion with 0,
  // both accepted below.
  EXPECT_EQ(DqaQueryNew(), 0);
  EXPECT_EQ(DqaItemSet(kDqaItemRecordLimit, "100", 0), 0);
  EXPECT_EQ(DqaRecordCriterionSet(0), 0);
  // A table the host cannot read does not resolve.
  EXPECT_EQ(DqaTableSelect("A:A1..B2", 1), 11317);
  // The refused selection leaves no table behind, not even its text.
  EXPECT_EQ(DqaQueryNow().table, nullptr);
  DqaReset();
  // The reset also lets go of the library bound by name, so no module handle is left.
  EXPECT_EQ(GetModuleHandle("Z5WDCL"), 0);
}

TEST(QueryRetriever, AFailureOfTheDoubleIsItsReason) {
  DqaReset();
  DqaRetrieverUse(&kDouble);
  g_answers.clear();
  g_answers["DCLQUERYNEW"] = kDclFailed;
  // The fixture does not touch g_error, so the record is emptied here before its code is set.
  g_error = DclErrorRecord{};
  g_error.code = 11313;
  EXPECT_EQ(DqaQueryNew(), 11313);
  // With no reason on record the retriever's own answer is passed on, so the caller sees
  // kDclFailed and not a 0 that would look like success.
  g_error.code = 0;
  EXPECT_EQ(DqaQueryNew(), kDclFailed);
  g_answers.clear();
  DqaReset();
}

}  // namespace
