// The query assistant's macro commands against a recording assistant (the
// criteria library is the real one), and the criteria library's grids read
// into criteria trees.
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "arena.h"
#include "cellwrite.h"
#include "command.h"
#include "macro.h"
#include "pool.h"
#include "query_fixture.h"
#include "queryui.h"
#include "query_internal.h"
#include "slots.h"
#include "view.h"

namespace {

// --- the recording assistant ---------------------------------------------------
std::vector<int> g_calls;
// What an ordinal answers when called. A test plants an error code here; an ordinal without an
// entry answers 0.
std::map<int, uint16_t> g_answers;
uint16_t g_options = 0;
// The grid last handed to ordinal 21. The tests own it and release it through the criteria
// library.
uint32_t g_recordGrid = 0;
std::map<std::string, uint32_t> g_fields;

// Logs the ordinal before looking up its answer, so a call that is made to fail still shows in
// g_calls.
uint16_t Answer(int n) {
  g_calls.push_back(n);
  auto it = g_answers.find(n);
  return it == g_answers.end() ? 0 : it->second;
}

// Recorders for ordinals whose arguments do not matter, one template for each argument list; the
// ordinal is the template argument, so each gets an address of its own for Resolve.
template <int N> uint16_t A0() { return Answer(N); }
template <int N> uint16_t AW(uint16_t) { return Answer(N); }
template <int N> uint16_t AG(uint32_t) { return Answer(N); }
uint16_t RecordSet(uint32_t g) {
  g_recordGrid = g;
  return Answer(21);
}
template <int N> uint16_t AGet(uint32_t* g) {
  *g = 0;
  return Answer(N);
}
uint16_t OptGet(uint16_t* w) {
  *w = g_options;
  return Answer(16);
}
// Changes the bits in the mask m and no others: options 0x05 with value 0x02 and mask 0x03 become
// 0x06.
uint16_t OptSet(uint16_t v, uint16_t m) {
  g_options = uint16_t((g_options & ~m) | (v & m));
  return Answer(17);
}
uint16_t Item(uint16_t, const char*, uint16_t) { return Answer(19); }
uint16_t List(uint16_t, uint16_t, char*** l) {
  *l = nullptr;
  return Answer(25);
}
uint16_t Name(int16_t, const char*) { return Answer(27); }
uint16_t Target(const char*, const char*) { return Answer(32); }
uint16_t Select(const char*, uint16_t) { return Answer(38); }
uint16_t State(uint16_t, uint16_t, uint16_t, uint16_t) { return Answer(69); }
// An unknown name answers 11330 unless the test planted another error. A known name yields its
// handle even when an error is planted.
uint16_t Find(const char* name, uint32_t* h) {
  uint16_t e = Answer(70);
  auto it = g_fields.find(name ? name : "");
  if (it == g_fields.end()) return e ? e : 11330;
  *h = it->second;
  return e;
}
uint16_t Add(const char* name) {
  // The size is taken before the new name goes in, so with AMOUNT and NAME present the next field
  // gets handle 102. It thus sorts behind handles 7 and 8 in the field table.
  g_fields[name] = uint32_t(100 + g_fields.size());
  return Answer(73);
}
uint16_t Use(char**) { return Answer(74); }
uint16_t Sort(uint32_t, const char*, uint16_t) { return Answer(92); }
uint16_t Grouping() { return Answer(59); }
uint16_t Describe(uint16_t, char** block, uint16_t) {
  block[0] = nullptr;
  return Answer(13);
}
uint16_t Release(char**) { return Answer(12); }
// The field table: entry 0 the table, then the fields by handle.
std::vector<uint32_t> g_fieldTable;
// A field's place in this table is its number: AMOUNT is 1, NAME 2 and a field added later 3. The
// count includes entry 0, and the pointer holds until the next call rebuilds the vector.
uint16_t FieldTable(const uint32_t** fields, uint16_t* count) {
  g_fieldTable.assign(1, 0);
  for (const auto& [name, h] : g_fields) g_fieldTable.push_back(h);
  // The map runs by name, while the table must run by handle. Entry 0 is left out of the sort so
  // that it stays in front.
  std::sort(g_fieldTable.begin() + 1, g_fieldTable.end());
  *fields = g_fieldTable.data();
  *count = uint16_t(g_fieldTable.size());
  return Answer(95);
}
// The field numbers, not the handles, that ordinal 56 was asked to take out of the query.
std::vector<uint16_t> g_dropped;
uint16_t Drop(uint16_t, uint16_t, uint16_t number) {
  g_dropped.push_back(number);
  return Answer(56);
}
uint16_t Split(const char* text, char* first, char* second, uint16_t) {
  // Cuts at the last dot: Q.TOTAL gives Q and TOTAL. Without a dot the first part is empty and the
  // whole text is the second.
  const char* dot = std::strrchr(text, '.');
  std::string head = dot ? std::string(text, dot) : "";
  std::strcpy(first, head.c_str());
  std::strcpy(second, dot ? dot + 1 : text);
  return Answer(57);
}
// The query's computed fields by name, kept apart from g_fields so that ordinal 70 does not find
// them.
std::map<std::string, uint32_t> g_computed;
uint16_t Computed(const char*, const char* name, uint32_t* h) {
  uint16_t e = Answer(55);
  auto it = g_computed.find(name);
  if (it == g_computed.end()) return e ? e : 11330;
  *h = it->second;
  return e;
}
// The group criterion in use, 0 for none. GroupGet gives it away once, and clearing it there keeps
// TearDown from releasing it a second time.
uint32_t g_groupGrid = 0;
uint16_t GroupGet(uint32_t* g) {
  *g = g_groupGrid;
  g_groupGrid = 0;   // the caller frees it
  return Answer(64);
}
// The assistant compiles a condition through the program's service, with
// its fields looked up by name.
uint16_t FieldRoutine(void*, uint16_t, uint16_t op, uintptr_t a, uintptr_t b, uintptr_t) {
  // For this request a is the name to find and b the place for its handle; an unknown name answers
  // 9257.
  if (op == kCritOpFindField) {
    auto it = g_fields.find(reinterpret_cast<const char*>(a));
    if (it == g_fields.end()) return 9257;
    *reinterpret_cast<uint32_t*>(b) = it->second;
    return 0;
  }
  // References to cells in the condition all get this one fixed name.
  if (op == kCritOpRefName) {
    std::strcpy(reinterpret_cast<char*>(a), "QREF");
    return 0;
  }
  return 0;
}
std::vector<std::string> g_compiled;
uint16_t Compile(uint8_t* out, uint16_t* length, const char* text, uint16_t) {
  // The text is logged before the planted answer is looked at, so a compile that is made to fail
  // is still recorded.
  g_compiled.push_back(text);
  uint16_t e = Answer(80);
  if (e) return e;
  return uint16_t(CriterionCompile(nullptr, out, length, text, 0, CellPointerAddress(), FieldRoutine));
}

HINSTANCE g_crit = 0;

// Stands between the program and both libraries: the criteria library's ordinals go to the real
// module, the assistant's to the recorders above. An ordinal that is not listed resolves to null,
// so a command that needs a new one needs a new case here.
void* Resolve(int library, int ordinal) {
  if (library == kLibraryCriteria) return reinterpret_cast<void*>(GetProcAddress(g_crit, MAKEINTRESOURCE(ordinal)));
  switch (ordinal) {
    case 12: return reinterpret_cast<void*>(&Release);
    case 13: return reinterpret_cast<void*>(&Describe);
    case 55: return reinterpret_cast<void*>(&Computed);
    case 56: return reinterpret_cast<void*>(&Drop);
    case 57: return reinterpret_cast<void*>(&Split);
    case 80: return reinterpret_cast<void*>(&Compile);
    case 59: return reinterpret_cast<void*>(&Grouping);
    case 95: return reinterpret_cast<void*>(&FieldTable);
    case 16: return reinterpret_cast<void*>(&OptGet);
    case 17: return reinterpret_cast<void*>(&OptSet);
    case 19: return reinterpret_cast<void*>(&Item);
    case 21: return reinterpret_cast<void*>(&RecordSet);
    case 25: return reinterpret_cast<void*>(&List);
    case 27: return reinterpret_cast<void*>(&Name);
    case 31: return reinterpret_cast<void*>(&A0<31>);
    case 32: return reinterpret_cast<void*>(&Target);
    case 35: return reinterpret_cast<void*>(&AGet<35>);
    case 37: return reinterpret_cast<void*>(&AG<37>);
    case 38: return reinterpret_cast<void*>(&Select);
    case 40: return reinterpret_cast<void*>(&AG<40>);
    case 41: return reinterpret_cast<void*>(&AW<41>);
    case 43: return reinterpret_cast<void*>(&AW<43>);
    case 44: return reinterpret_cast<void*>(&AW<44>);
    case 60: return reinterpret_cast<void*>(&A0<60>);
    case 64: return reinterpret_cast<void*>(&GroupGet);
    case 65: return reinterpret_cast<void*>(&AG<65>);
    case 69: return reinterpret_cast<void*>(&State);
    case 70: return reinterpret_cast<void*>(&Find);
    case 72: return reinterpret_cast<void*>(&AG<72>);
    case 73: return reinterpret_cast<void*>(&Add);
    case 74: return reinterpret_cast<void*>(&Use);
    case 83: return reinterpret_cast<void*>(&AG<83>);
    case 85: return reinterpret_cast<void*>(&A0<85>);
    case 86: return reinterpret_cast<void*>(&A0<86>);
    case 87: return reinterpret_cast<void*>(&A0<87>);
    case 89: return reinterpret_cast<void*>(&A0<89>);
    case 90: return reinterpret_cast<void*>(&A0<90>);
    case 92: return reinterpret_cast<void*>(&Sort);
    case 93: return reinterpret_cast<void*>(&A0<93>);
    case 111: return reinterpret_cast<void*>(&A0<111>);
    case 113: return reinterpret_cast<void*>(&A0<113>);
    case 115: return reinterpret_cast<void*>(&A0<115>);
    default: return nullptr;
  }
}

// Gives an ordinal of the real criteria library as the function type the caller names. Nothing
// checks that type, so it has to fit the ordinal. The tests use 1 to make a grid, 2 to release it,
// 3 and 5 for its columns and rows, 7 for its size, 11 to set a cell and 13 to read one.
template <typename F>
F CritFn(int ordinal) {
  return reinterpret_cast<F>(GetProcAddress(g_crit, MAKEINTRESOURCE(ordinal)));
}

#pragma pack(push, 1)
// A grid cell as the criteria library lays it out, hence the packing. The pad widens the field's
// slot to a pointer's size: with 8-byte pointers the record takes 1+2+4+4+4+1+2+8 = 26 bytes, with
// 4-byte ones 18.
struct Cell18 {
  uint8_t firstKind;
  uint16_t firstWord;
  uint32_t field;
  uint8_t pad[sizeof(void*) - 4];
  char op[4];
  // 0 is an empty cell. In these tests 1 compares with another field, 2 is a compiled formula and
  // 3 a value given as text.
  uint8_t kind;
  uint16_t length;
  const void* second;
};
#pragma pack(pop)

// Sets up a small table in A1..B8, with the numbers 1 to 7 under AMOUNT and the labels n1 to n7
// under NAME. The expected record counts of the tests follow from these rows.
class AssistTest : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    // Loaded before the resolver is set, because Resolve looks up the criteria ordinals in this
    // module.
    g_crit = LoadLibrary("Z5WDCRIT");
    ASSERT_GE(g_crit, HINSTANCE(32));
    CriteriaLibraryResolverSet(Resolve);
    g_calls.clear();
    g_answers.clear();
    g_options = 0;
    g_recordGrid = 0;
    g_groupGrid = 0;
    g_fields = {{"AMOUNT", 7}, {"NAME", 8}};
    g_computed.clear();
    g_dropped.clear();
    g_compiled.clear();
    PutLabel(Cell(0, 0), "AMOUNT");
    PutLabel(Cell(1, 0), "NAME");
    for (unsigned r = 1; r <= 7; ++r) {
      PutNumber(Cell(0, r), r);
      PutLabel(Cell(1, r), ("n" + std::to_string(r)).c_str());
    }
    table_ = Range(0, 0, 1, 7);
  }
  void TearDown() override {
    // Grids left by a test are released while the library is still loaded. The resolver is taken
    // away before the module, so the program cannot look up ordinals in a freed one.
    if (g_recordGrid) CritFn<uint16_t (*)(uint32_t*)>(2)(&g_recordGrid);
    if (g_groupGrid) CritFn<uint16_t (*)(uint32_t*)>(2)(&g_groupGrid);
    CriteriaLibraryResolverSet(nullptr);
    FreeLibrary(g_crit);
    QueryProgram::TearDown();
  }
  // The operators of the grid's cells, row by row ("|" between rows).
  std::string GridOps(uint32_t grid) {
    uint16_t cells = 0, columns = 0, rows = 0, w4 = 0, w5 = 0;
    EXPECT_EQ(CritFn<uint16_t (*)(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*)>(7)(
                  grid, &cells, &columns, &rows, &w4, &w5),
              0);
    std::string out;
    for (uint16_t r = 1; r <= rows; ++r) {
      if (r > 1) out += "|";
      // Cells count from 1, and an empty one prints nothing. A row with <> on field 7 and = on
      // field 8 reads "7<> 8= ", with a space behind each cell.
      for (uint16_t c = 1; c <= columns; ++c) {
        Cell18 cell{};
        if (CritFn<uint16_t (*)(uint32_t, uint16_t, uint16_t, Cell18*)>(13)(grid, c, r, &cell) == 0 && cell.kind)
          out += std::to_string(cell.field) + cell.op + " ";
      }
    }
    return out;
  }
  RangeDesc table_{};
};

TEST_F(AssistTest, RunIntoCallsTheAssistantInItsOrder) {
  RangeDesc output = Range(4, 0, 5, 0);
  ASSERT_EQ(QueryAssistantDriver(3855, &table_, &output, "AMOUNT>5", nullptr, 10), 0);
  // The order is part of the check. The criterion names one field, so 70 comes once, and its
  // converted grid reaches 21 before the run.
  const std::vector<int> expected = {32, 70, 35, 21, 19, 69, 89, 113, 90, 85, 41, 43};
  EXPECT_EQ(g_calls, expected);
  EXPECT_EQ(GridOps(g_recordGrid), "7> ");
}

TEST_F(AssistTest, TableAndFieldCommandsCallTheirOrdinals) {
  ASSERT_EQ(QueryAssistantDriver(3849, &table_, nullptr, "NAME=\"n1\"", nullptr, 0), 0);
  EXPECT_EQ(g_calls, (std::vector<int>{38, 70, 37, 44}));
  g_calls.clear();
  ASSERT_EQ(QueryAssistantDriver(3850, &table_, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(g_calls, (std::vector<int>{38, 40, 44}));
  // A failing criterion step closes the table again.
  g_calls.clear();
  g_answers[40] = 11332;
  EXPECT_EQ(QueryAssistantDriver(3850, &table_, nullptr, nullptr, nullptr, 0), 11332);
  // The failed 40 is still followed by 44, and its code is what the driver answers.
  EXPECT_EQ(g_calls, (std::vector<int>{38, 40, 44}));
  // Adding a known field shows it; an unknown one is added to the query,
  // which refreshes the field list before the run.
  g_calls.clear();
  const char* names[] = {"AMOUNT", "PRICE", nullptr};
  ASSERT_EQ(QueryAssistantDriver(3851, nullptr, nullptr, nullptr, names, 0), 0);
  // 70 and 72 are AMOUNT, found and shown. The second 70 does not find PRICE, so 73 adds it, and
  // 69, 90 and 87 follow.
  EXPECT_EQ(g_calls, (std::vector<int>{16, 69, 89, 74, 70, 72, 70, 73, 69, 90, 87}));
  // Removing an unknown field stops with the assistant's answer.
  g_calls.clear();
  const char* unknown[] = {"COST", nullptr};
  EXPECT_EQ(QueryAssistantDriver(3857, nullptr, nullptr, nullptr, unknown, 0), 11330);
}

TEST_F(AssistTest, AMacroLineRunsTheCommandThroughToTheAssistant) {
  // The keyword reaches the assistant with its table and criterion: the
  // journal question, the table selected, the criterion converted and set.
  PutLabel(Cell(6, 0), "{QUERY-CHOOSE A1..B8,\"AMOUNT>5\"}");
  ASSERT_EQ(MacroStartAt(Cell(6, 0)), 0);
  // The bound of 400 keys makes a macro that does not end fail the test instead of hanging it.
  for (int n = 0; n < 400 && MacroRunning(); ++n) MacroKeyFetch(0);
  EXPECT_FALSE(MacroRunning());
  EXPECT_EQ(g_calls, (std::vector<int>{115, 38, 70, 37, 44}));
  // The second form by its own keyword: a cancelled selection calls
  // nothing further.
  g_calls.clear();
  g_answers[38] = 11354;
  PutLabel(Cell(6, 1), "{QUERY-CHOOSE-ALT A1..B8}");
  ASSERT_EQ(MacroStartAt(Cell(6, 1)), 0);
  for (int n = 0; n < 400 && MacroRunning(); ++n) MacroKeyFetch(0);
  // Unlike a failing 40, a failing 38 is not followed by 44.
  EXPECT_EQ(g_calls, (std::vector<int>{115, 38}));
}

// In a grid the cells of a row must all hold and the rows are alternatives. A negated OR therefore
// becomes one row with both operators turned, and a negated AND becomes two rows. In the last case
// the AND is spread over the OR, so AMOUNT>1 appears in both rows.
TEST_F(AssistTest, NegationsArePushedDownWithTheOperatorsSwapped) {
  struct Case {
    const char* text;
    const char* grid;
  };
  const Case cases[] = {
      {"#NOT#(AMOUNT=1#OR#NAME=\"x\")", "7<> 8<> "},
      {"#NOT#(AMOUNT<5)", "7>= "},
      {"#NOT#(AMOUNT>5)", "7<= "},
      {"#NOT#(AMOUNT=5#AND#NAME<>\"y\")", "7<> |8= "},
      {"AMOUNT>1#AND#(NAME=\"a\"#OR#NAME=\"b\")", "7> 8= |7> 8= "},
  };
  for (const Case& c : cases) {
    // The next run overwrites the handle, so the grid of the run before has to be released first.
    if (g_recordGrid) CritFn<uint16_t (*)(uint32_t*)>(2)(&g_recordGrid);
    if (g_groupGrid) CritFn<uint16_t (*)(uint32_t*)>(2)(&g_groupGrid);
    ASSERT_EQ(QueryAssistantDriver(3853, nullptr, nullptr, c.text, nullptr, 0), 0) << c.text;
    EXPECT_EQ(GridOps(g_recordGrid), c.grid) << c.text;
  }
}

TEST_F(AssistTest, AHalfSortPairIsRefused) {
  const char* fields[3] = {"AMOUNT", nullptr, nullptr};
  const int asc[3] = {1, 0, 0};
  // Each pair says whether the key's field and its order were given. The first key here has a
  // field without an order, which is refused with 9297.
  const bool half[3][2] = {{true, false}, {false, false}, {false, false}};
  EXPECT_EQ(QueryAssistantSortKeys(fields, asc, half), 9297);
  const bool whole[3][2] = {{true, true}, {false, false}, {false, false}};
  EXPECT_EQ(QueryAssistantSortKeys(fields, asc, whole), 0);
  // The list is not cleared between the two calls, so this also shows that the refused one did not
  // reach the assistant.
  const std::vector<int> expected = {16, 70, 92};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(AssistTest, LabelRunTurnsFirstRowFormulasIntoLabels) {
  PutFormula(Cell(4, 0), "1+2");
  PutLabel(Cell(5, 0), "NAME");
  char text[64] = {0};
  // Taken before the run, which replaces the formula. The label has to hold this text, not the
  // result 3.
  ASSERT_NE(CellFormulaText(Cell(4, 0), text, sizeof text), nullptr);
  RangeDesc output = Range(4, 0, 5, 0);
  ASSERT_EQ(QueryAssistantDriver(3859, &table_, &output, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LabelAt(Cell(4, 0)), text);
  const std::vector<int> expected = {32, 69, 89, 90, 85, 41, 43};
  EXPECT_EQ(g_calls, expected);
  // A first row without labels has no field.
  RangeDesc empty = Range(7, 0, 8, 0);
  EXPECT_EQ(QueryAssistantDriver(3859, &table_, &empty, nullptr, nullptr, 0), kQmNoFields);
}

// A criteria range of the labelled run: its value cells become value
// cells, a formula with an expression goes to the assistant's compiler.
TEST_F(AssistTest, ALabelRunsCriteriaRangeBecomesTheAssistantsGrid) {
  PutLabel(Cell(4, 0), "AMOUNT");
  RangeDesc output = Range(4, 0, 4, 0);
  PutLabel(Cell(7, 0), "AMOUNT");
  PutLabel(Cell(7, 1), ">2");
  RangeDesc criteria = Range(7, 0, 7, 1);
  ASSERT_EQ(QueryAssistantDriver(3859, &table_, &output, &criteria, nullptr, 0), 0);
  EXPECT_EQ(GridOps(g_recordGrid), "7> ");
  // A plain comparison such as >2 becomes a value cell without the assistant's compiler.
  EXPECT_TRUE(g_compiled.empty());
  CritFn<uint16_t (*)(uint32_t*)>(2)(&g_recordGrid);
  // The right side 1+1 is an expression, so this time the text goes to the compiler and the cell
  // comes back as kind 2.
  PutFormula(Cell(7, 1), "+AMOUNT>1+1");
  ASSERT_EQ(QueryAssistantDriver(3859, &table_, &output, &criteria, nullptr, 0), 0);
  EXPECT_EQ(g_compiled, (std::vector<std::string>{"+AMOUNT>1+1"}));
  Cell18 cell{};
  ASSERT_EQ(CritFn<uint16_t (*)(uint32_t, uint16_t, uint16_t, Cell18*)>(13)(g_recordGrid, 1, 1, &cell), 0);
  // The plus makes a plain copy of the number: a packed field cannot be bound to the reference the
  // check takes.
  EXPECT_EQ(+cell.kind, 2);
  EXPECT_EQ(+cell.field, 7u);
}

// The assistant the program attached at start-up compiles and prints its
// criterion values through the program's own services.
TEST_F(AssistTest, TheAttachedAssistantCompilesThroughTheProgram) {
  // Finds the module without loading it, so the test fails if the program has not attached the
  // assistant itself.
  HINSTANCE dqa = GetModuleHandle("Z5WDQA");
  ASSERT_GE(dqa, HINSTANCE(32));
  auto compile = reinterpret_cast<uint16_t (*)(uint8_t*, uint16_t*, const char*, uint16_t)>(
      GetProcAddress(dqa, MAKEINTRESOURCE(80)));
  auto print = reinterpret_cast<uint16_t (*)(char*, uint16_t*, uint16_t, const uint8_t*)>(
      GetProcAddress(dqa, MAKEINTRESOURCE(81)));
  auto release = reinterpret_cast<uint16_t (*)(const uint8_t*)>(GetProcAddress(dqa, MAKEINTRESOURCE(79)));
  ASSERT_TRUE(compile && print && release);
  uint8_t code[1101] = {};
  // Goes in as the room in code and comes back as the length used, which is why it is set again
  // before the second compile.
  uint16_t length = 1100;
  ASSERT_EQ(compile(code, &length, "PRICE>2*A3", 0), 0);
  EXPECT_GT(length, 0);
  EXPECT_EQ(code[length - 1], 3) << "ended by code 3";
  EXPECT_NE(std::find(code, code + length, kCritCellOperand), code + length) << "A3 is kept by a named reference";
  char text[512] = {};
  uint16_t size = sizeof text - 1;
  ASSERT_EQ(print(text, &size, 4, code), 0);
  EXPECT_STREQ(text, "+PRICE>2*A3") << "printed as the formula printer writes a formula";
  EXPECT_EQ(release(code), 0);
  length = 1100;
  EXPECT_NE(compile(code, &length, "PRICE>", 0), 0) << "a text that does not compile";
}

TEST_F(AssistTest, AppendOfBlankRecordsAddsNothing) {
  PutLabel(Cell(4, 0), "AMOUNT");
  PutLabel(Cell(5, 0), "NAME");
  // E1..F3: the labels and two rows that are still blank.
  RangeDesc source = Range(4, 0, 5, 2);
  EXPECT_EQ(QueryAssistantDriver(3848, &table_, &source, nullptr, nullptr, 0), 0);
  EXPECT_EQ(g_query.recordsCounted, 0);
  EXPECT_TRUE(Empty(Cell(0, 8)));
  // Fills the second of the two source rows. The blank one before it is passed over, so one record
  // is counted and lands in row index 8, right below the table.
  PutNumber(Cell(4, 2), 9);
  EXPECT_EQ(QueryAssistantDriver(3848, &table_, &source, nullptr, nullptr, 0), 0);
  EXPECT_EQ(g_query.recordsCounted, 1);
  EXPECT_EQ(NumberAt(Cell(0, 8)), 9);
}

// F7 in the data query context starts the assistant unless it is busy.
TEST_F(AssistTest, F7StartsTheAssistantUnlessItIsBusy) {
  // Bit 0x01 alone means busy. 0x0026 has other bits set but not that one, so the assistant is
  // still started by ordinal 41.
  const struct {
    uint16_t options;
    std::vector<int> calls;
  } cases[] = {{0, {16, 41}}, {0x0026, {16, 41}}, {0x0001, {16}}};
  for (const auto& c : cases) {
    g_options = c.options;
    g_calls.clear();
    DataQueryAssistantStart();
    EXPECT_EQ(g_calls, c.calls) << c.options;
  }
  // A failing state read starts nothing.
  g_options = 0;
  g_answers[16] = 11300;
  g_calls.clear();
  DataQueryAssistantStart();
  EXPECT_EQ(g_calls, std::vector<int>{16});
}

TEST_F(AssistTest, BusyCheckAndTheAssistantsSpecialAnswers) {
  // The busy option with a modify extract running.
  g_options = 1;
  // The refusal with 11270 takes both the busy bit and a running extract. In the next call the bit
  // is still set but no extract runs, and the command goes through.
  g_query.modifyExtractActive = 1;
  EXPECT_EQ(QueryAssistantDriver(3852, nullptr, nullptr, nullptr, nullptr, 0), 11270);
  g_query.modifyExtractActive = 0;
  // Otherwise the option is cleared and the command runs; 11351 from 89
  // is no error.
  g_answers[89] = 11351;
  g_calls.clear();
  EXPECT_EQ(QueryAssistantDriver(3852, nullptr, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(g_options, 0);
  // 17 is the call that clears the busy bit. The calls after 89 show that its 11351 did not stop
  // the run.
  const std::vector<int> expected = {16, 17, 69, 89, 113, 90, 87};
  EXPECT_EQ(g_calls, expected);
  // A cancel answers 3 at the handler.
  g_answers[31] = 11354;
  EXPECT_EQ(QueryAssistantMacro(3858), 3);
  // Other codes than the cancel pass through the handler unchanged.
  g_answers[31] = 11332;
  EXPECT_EQ(QueryAssistantMacro(3858), 11332);
  // No field names to add.
  EXPECT_EQ(QueryAssistantDriver(3851, nullptr, nullptr, nullptr, nullptr, 0), 9315);
}

TEST_F(AssistTest, AGroupCriterionReplacesTheOneInUse) {
  // Grouping not possible.
  EXPECT_EQ(QueryAssistantDriver(3854, nullptr, nullptr, "AMOUNT>1", nullptr, 0), 11343);
  // For ordinal 111 a 1 is a yes and not an error; with the default 0 the command ended in 11343
  // above.
  g_answers[111] = 1;
  g_calls.clear();
  ASSERT_EQ(QueryAssistantDriver(3854, nullptr, nullptr, "AMOUNT>1", nullptr, 0), 0);
  // 64 is asked twice and answers 0 both times, as no group criterion was in use, so no field is
  // dropped and 56 does not appear.
  const std::vector<int> expected = {16, 111, 70, 35, 59, 13, 12, 95, 64, 64, 65, 60, 90};
  EXPECT_EQ(g_calls, expected);
  // A failing set frees the converted criterion and ends with ordinal 60.
  g_answers[65] = 11332;
  g_calls.clear();
  EXPECT_EQ(QueryAssistantDriver(3854, nullptr, nullptr, "AMOUNT>1", nullptr, 0), 11332);
  EXPECT_EQ(g_calls.back(), 60);
}

TEST_F(AssistTest, OptionsMapToTheirBits) {
  struct Case {
    int option;
    uint16_t bit;
  };
  // The option numbers do not follow the order of the bits: option 2 is 0x20, while 3 and 4 are
  // 0x04 and 0x08. Each option is switched on from an empty word and off again, so a stray bit
  // would show.
  for (const Case& c : {Case{0, 0x01}, Case{1, 0x02}, Case{2, 0x20}, Case{3, 0x04}, Case{4, 0x08}}) {
    g_options = 0;
    EXPECT_EQ(QueryAssistantOption(c.option, 1, 25), 0);
    EXPECT_EQ(g_options, c.bit);
    EXPECT_EQ(QueryAssistantOption(c.option, 0, 25), 0);
    EXPECT_EQ(g_options, 0);
  }
  EXPECT_EQ(QueryAssistantOption(5, 1, 0), 9323);
}

// --- grids read into trees -----------------------------------------------------

uint16_t NameRoutine(void*, uint16_t, uint16_t op, uintptr_t a, uintptr_t b, uintptr_t c) {
  // Handle 7 is named AMOUNT and others NAME. The word set is 0 or 1, the columns these two labels
  // have in the table.
  if (op == kCritOpFullName) {
    std::strcpy(reinterpret_cast<char*>(b), a == 7 ? "AMOUNT" : "NAME");
    *reinterpret_cast<uint16_t*>(c) = a == 8 ? 1 : 0;
    return 0;
  }
  return op == kCritOpEvalCell ? 1 : 0;
}

// Adds hand-built grids to the fixture and runs an extract over them, so that a grid is judged by
// the number of records it selects.
class GridTest : public AssistTest {
 protected:
  uint32_t Grid(uint16_t columns, uint16_t rows) {
    uint32_t g = 0;
    // The library takes the rows first, the other way round from this helper. Each column and row
    // is then added by a call of its own.
    EXPECT_EQ(CritFn<uint16_t (*)(uint16_t, uint16_t, uint32_t*, uint32_t)>(1)(rows, columns, &g, 0), 0);
    for (uint16_t i = 0; i < columns; ++i) CritFn<uint16_t (*)(uint32_t, uint32_t)>(3)(g, 0);
    for (uint16_t i = 0; i < rows; ++i) CritFn<uint16_t (*)(uint32_t, uint32_t)>(5)(g, 0);
    return g;
  }
  void Value(uint32_t g, uint16_t c, uint16_t r, uint32_t field, const char* op, const char* value) {
    Cell18 cell{};
    cell.firstKind = 1;
    cell.field = field;
    // At most 3 characters are copied into the zeroed cell, so the operator always ends in a zero.
    std::strncpy(cell.op, op, 3);
    cell.kind = 3;
    cell.length = uint16_t(std::strlen(value));
    cell.second = value;
    ASSERT_EQ(CritFn<uint16_t (*)(uint32_t, uint16_t, uint16_t, const Cell18*)>(11)(g, c, r, &cell), 0);
  }
  // Extract kind 10 over the grid: the records counted.
  int Extract(uint32_t grid) {
    // The state refers to the record by a far reference into the pool, so the record is allocated
    // there and filled from the local copy.
    auto* rec = static_cast<CriterionRecordRec*>(MemAllocZero(sizeof(CriterionRecordRec)));
    CriterionRecordRec r{grid, 0, nullptr, NameRoutine};
    std::memcpy(rec, &r, sizeof r);
    auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
    state->criteriaKind = kQsCriteriaRecord;
    state->criterion = PoolFarOf(rec);
    PutLabel(Cell(4, 0), "AMOUNT");
    RangeDesc out = Range(4, 0, 4, 0);
    SetRanges(&table_, nullptr, &out);
    int e = QueryDispatch(QueryRequest(kQueryExtractRecord, kLastQueryExtract), state);
    // An error comes back negated, so it cannot pass for a count, and both blocks are freed either
    // way.
    int count = e == 0 ? int(g_query.recordsCounted) : -e;
    MemFree(state, sizeof(QueryState));
    MemFree(rec, sizeof(CriterionRecordRec));
    return count;
  }
};

TEST_F(GridTest, EmptyCellsFillFromAboveUntilTheRowHasItsOwn) {
  // Row 1: AMOUNT>2, NAME<>n7; row 2: (from above: AMOUNT>2), NAME=n3:
  // rows 3-6, and 3 again.
  uint32_t g = Grid(2, 2);
  Value(g, 1, 1, 7, ">", "2");
  Value(g, 2, 1, 8, "<>", "n7");
  Value(g, 2, 2, 8, "=", "n3");
  // Record 3 matches both rows but is counted once, which leaves 3, 4, 5 and 6.
  EXPECT_EQ(Extract(g), 4);
  CritFn<uint16_t (*)(uint32_t*)>(2)(&g);
  // Row 2 with its own first cell: its empty second cell stays empty.
  g = Grid(2, 2);
  Value(g, 1, 1, 7, ">", "5");
  Value(g, 2, 1, 8, "=", "n6");
  Value(g, 1, 2, 7, "<", "2");
  Value(g, 2, 2, 8, "=", "n9");
  // The first row selects record 6. The second asks for an amount below 2 together with n9, which
  // no record has.
  EXPECT_EQ(Extract(g), 1 + 0);
  CritFn<uint16_t (*)(uint32_t*)>(2)(&g);
  g = Grid(2, 2);
  Value(g, 1, 1, 7, ">", "5");
  Value(g, 2, 1, 8, "=", "n6");
  Value(g, 1, 2, 7, "<", "3");
  // The second row has its own first cell, so n6 is not carried down into it: AMOUNT<3 alone
  // selects records 1 and 2. With n6 filled in it would select none.
  EXPECT_EQ(Extract(g), 1 + 2);
  CritFn<uint16_t (*)(uint32_t*)>(2)(&g);
}

// A condition whose value is no constant goes to the assistant as text
// and comes back as a formula cell, which selects as the text did.
TEST_F(GridTest, AnExpressionBecomesAFormulaCellThatSelectsAsItsText) {
  struct Case {
    const char* criterion;
    const char* ops;
    int count;
  } cases[] = {{"AMOUNT>1+1", "7> ", 5}, {"#NOT#(AMOUNT>1+1)", "7<= ", 2}, {"AMOUNT<@INT(3.5)#OR#AMOUNT=7", "7< |7= ", 3}};
  // The counts follow from the amounts 1 to 7: above 2 are five, up to 2 are two, and below
  // @INT(3.5), which is 3, or equal to 7 are three.
  for (const Case& c : cases) {
    g_compiled.clear();
    ASSERT_EQ(QueryAssistantDriver(3853, nullptr, nullptr, c.criterion, nullptr, 0), 0) << c.criterion;
    ASSERT_NE(g_recordGrid, 0u);
    EXPECT_EQ(GridOps(g_recordGrid), c.ops) << c.criterion;
    Cell18 cell{};
    ASSERT_EQ(CritFn<uint16_t (*)(uint32_t, uint16_t, uint16_t, Cell18*)>(13)(g_recordGrid, 1, 1, &cell), 0);
    EXPECT_EQ(+cell.kind, 2) << c.criterion;
    EXPECT_FALSE(g_compiled.empty());
    EXPECT_EQ(Extract(g_recordGrid), c.count) << c.criterion;
    // Also clears the handle, which the check for 0 after the loop relies on.
    CritFn<uint16_t (*)(uint32_t*)>(2)(&g_recordGrid);
  }
  // The assistant failing to compile fails the conversion.
  g_answers[80] = 11300;
  EXPECT_EQ(QueryAssistantDriver(3853, nullptr, nullptr, "AMOUNT>1+1", nullptr, 0), kQmCriteriaShape);
  // The failed conversion handed no grid to ordinal 21.
  EXPECT_EQ(g_recordGrid, 0u);
}

TEST_F(GridTest, AFieldIsUsedWhenACellComparesOrNamesIt) {
  uint32_t g = Grid(2, 1);
  Value(g, 1, 1, 7, ">", "2");
  Cell18 both{};
  both.firstKind = 1;
  both.field = 8;
  std::strcpy(both.op, "=");
  both.kind = 1;
  const uint32_t other = 9;
  // For a cell that compares two fields, the second field's handle lies in the first four bytes of
  // the pointer's slot. The rest stays zero.
  std::memcpy(&both.second, &other, sizeof other);
  ASSERT_EQ(CritFn<uint16_t (*)(uint32_t, uint16_t, uint16_t, const Cell18*)>(11)(g, 2, 1, &both), 0);
  for (auto [field, used] : std::vector<std::pair<uint32_t, int>>{{7, 1}, {8, 1}, {9, 1}, {10, 0}})
    EXPECT_EQ(CriteriaFieldUse(g, field), used) << field;
  // Grid 0 stands for no criterion, and no field is used by it.
  EXPECT_EQ(CriteriaFieldUse(0, 7), 0);
  CritFn<uint16_t (*)(uint32_t*)>(2)(&g);
  // A formula cell uses the fields its code names.
  g_fields["OTHER"] = 11;
  ASSERT_EQ(QueryAssistantDriver(3853, nullptr, nullptr, "AMOUNT>OTHER+1", nullptr, 0), 0);
  // OTHER appears only inside the formula's code, so it is found by looking through the code and
  // not at the cell's field.
  EXPECT_EQ(CriteriaFieldUse(g_recordGrid, 11), 1);
  EXPECT_EQ(CriteriaFieldUse(g_recordGrid, 8), 0);
}

TEST_F(GridTest, AGroupCriterionReleasesTheFieldsOnlyTheOldOneUsed) {
  g_answers[111] = 1;
  // The old criterion uses NAME and the new one AMOUNT, so NAME is needed by neither afterwards.
  // The driver takes this grid over through ordinal 64.
  g_groupGrid = Grid(1, 1);
  Value(g_groupGrid, 1, 1, 8, "=", "n3");
  ASSERT_EQ(QueryAssistantDriver(3854, nullptr, nullptr, "AMOUNT>1", nullptr, 0), 0);
  // NAME is the table's second field.
  EXPECT_EQ(g_dropped, (std::vector<uint16_t>{2}));
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), 21), 1);
  // The old criterion using the new one's field keeps it.
  g_dropped.clear();
  g_groupGrid = Grid(1, 1);
  Value(g_groupGrid, 1, 1, 7, "<", "4");
  ASSERT_EQ(QueryAssistantDriver(3854, nullptr, nullptr, "AMOUNT>1", nullptr, 0), 0);
  EXPECT_TRUE(g_dropped.empty());
}

TEST_F(GridTest, AGroupCriterionNamesComputedFieldsOrAddsItsFields) {
  g_answers[111] = 1;
  // A computed field of the query is found by its split name: no field is
  // added.
  g_computed["TOTAL"] = 50;
  g_calls.clear();
  ASSERT_EQ(QueryAssistantDriver(3854, nullptr, nullptr, "Q.TOTAL>1", nullptr, 0), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), 73), 0);
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), 55), g_calls.end());
  // A name that cannot be split is 9258.
  g_answers[57] = 11331;
  // SUM is neither a field nor can it be split, so the command ends before anything is added.
  EXPECT_EQ(QueryAssistantDriver(3854, nullptr, nullptr, "SUM>1", nullptr, 0), kQmBadFilePart);
  g_answers.erase(57);
  // A field that is neither is added; when the command fails later, the
  // added field leaves the query again (the table's third field).
  g_answers[65] = 11332;
  g_calls.clear();
  EXPECT_EQ(QueryAssistantDriver(3854, nullptr, nullptr, "PRICE>1", nullptr, 0), 11332);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), 73), 1);
  // PRICE got handle 102 when it was added and so stands third in the field table, behind AMOUNT
  // and NAME. That number is what ordinal 56 receives when 65 fails.
  EXPECT_EQ(g_dropped, (std::vector<uint16_t>{3}));
  EXPECT_EQ(g_calls.back(), 60);
}

}  // namespace
