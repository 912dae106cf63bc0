// Unique and grouped output and queries over several tables, end to end
// through the query commands.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "hostgate.h"
#include "numfmt.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "query_work.h"
#include "slots.h"
#include "valstack.h"

namespace {

// Reads the type by pushing the cell's value on the value stack, and drops it again so that the
// stack is left at the depth it had.
uint8_t TypeAt(CellAddr a) {
  CellPushValueAt(a);
  uint8_t t = VsTopType();
  VsDropOne();
  return t;
}

// Builds small tables from text, runs one query over them and reads the output back as text. The
// parts of a test keep apart by column: tables at 0, 3 and 6, the output from 10 on, the criterion
// at 20. A wider table or output must not run into its neighbour, because they share one sheet.
class OutputTest : public QueryProgram {
 protected:
  // Rows of (label, number or blank) under two headers at column `at`.
  RangeDesc Table(unsigned at, const char* h0, const char* h1,
                  std::vector<std::pair<std::string, std::string>> rows) {
    PutLabel(Cell(at, 0), h0);
    PutLabel(Cell(at + 1, 0), h1);
    unsigned r = 1;
    for (const auto& [a, b] : rows) {
      if (!a.empty()) {
        // The first character decides the kind: "12" becomes a number and "a" a label, while an
        // empty text leaves the cell blank. This column has no case for a minus sign, so "-2"
        // would become a label here.
        if (a[0] >= '0' && a[0] <= '9') PutNumber(Cell(at, r), std::stold(a));
        else PutLabel(Cell(at, r), a.c_str());
      }
      if (!b.empty()) {
        // The second column also takes negative numbers, and the words ERR and NA become formulas
        // that yield those error values.
        if ((b[0] >= '0' && b[0] <= '9') || b[0] == '-') PutNumber(Cell(at + 1, r), std::stold(b));
        else if (b == "ERR") PutFormula(Cell(at + 1, r), "@ERR");
        else if (b == "NA") PutFormula(Cell(at + 1, r), "@NA");
        else PutLabel(Cell(at + 1, r), b.c_str());
      }
      ++r;
    }
    // The counter has gone one past the last row, so the range ends at r - 1. Without rows that is
    // 0, and the range is the field-name row alone.
    return Range(at, 0, at + 1, r - 1);
  }
  // A criterion formula under a header at column 20.
  RangeDesc Criterion(const char* formula) {
    // The header ANY names no field of the tables used here; the condition lies wholly in the
    // formula below it, which names the fields itself.
    PutLabel(Cell(20, 0), "ANY");
    PutFormula(Cell(20, 1), formula);
    return Range(20, 0, 20, 1);
  }
  // The column's rows 1.. of the output at column `at` as text.
  std::vector<std::string> Column(unsigned at, unsigned rows) {
    // Numbers are multiplied by 100 and cut to an integer, so that two decimals can be compared as
    // text: 3 reads "300" and 1.5 would read "150". The blank and error checks come first, because
    // the last branch takes whatever is left as a number.
    std::vector<std::string> out;
    for (unsigned r = 1; r <= rows; ++r) {
      CellAddr a = Cell(at, r);
      if (Empty(a)) out.push_back("");
      else if (TypeAt(a) == kVsErr) out.push_back("ERR");
      else if (!LabelAt(a).empty()) out.push_back(LabelAt(a));
      else out.push_back(std::to_string(int(NumberAt(a) * 100)));
    }
    return out;
  }
  // What has to hold after a finished query, whatever its answer: no arena, no open cursors, and
  // no work or large buffers left over. A test that still holds a find must end it before calling
  // this.
  void Clean() {
    EXPECT_EQ(g_query.arena, kArenaNone);
    EXPECT_EQ(g_query.openCursors, nullptr);
    EXPECT_EQ(WorkBuffersLive(), 0);
    EXPECT_EQ(LargeBufferCount(), 0);
  }
};

TEST_F(OutputTest, UniqueExtractWritesEachRunOnce) {
  // The names come as b, a, b, a, a and leave as a, b: the records are brought into order and each
  // run of equal ones is written once. NUM is not an output field, so its differing values do not
  // keep the records apart.
  RangeDesc in = Table(0, "NAME", "NUM", {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}, {"a", "5"}});
  RangeDesc crit = Criterion("NUM>0");
  PutLabel(Cell(10, 0), "NAME");
  RangeDesc out = Range(10, 0, 10, 6);
  // An old value in the last row of the output range has to be cleared, although just two records
  // are written.
  PutLabel(Cell(10, 6), "old");
  SetRanges(&in, &crit, &out);
  ASSERT_EQ(QueryUniqueCommand(), 0);
  EXPECT_EQ(Column(10, 6), (std::vector<std::string>{"a", "b", "", "", "", ""}));
  EXPECT_EQ(g_query.recordsCounted, 2);
  Clean();
}

TEST_F(OutputTest, UniqueExtractOfEqualRecordsWritesTheFirst) {
  // With nothing but equal records there is one run, which begins and ends with the input, so one
  // record must come out, neither none nor three.
  RangeDesc in = Table(0, "NAME", "NUM", {{"x", "7"}, {"x", "7"}, {"x", "7"}});
  RangeDesc crit = Criterion("NUM>0");
  PutLabel(Cell(10, 0), "NAME");
  PutLabel(Cell(11, 0), "NUM");
  RangeDesc out = Range(10, 0, 11, 0);
  SetRanges(&in, &crit, &out);
  ASSERT_EQ(QueryUniqueCommand(), 0);
  EXPECT_EQ(Column(10, 2), (std::vector<std::string>{"x", ""}));
  EXPECT_EQ(Column(11, 1), (std::vector<std::string>{"700"}));
  EXPECT_EQ(g_query.recordsCounted, 1);
  Clean();
}

TEST_F(OutputTest, AggregateColumnsSumUpEachGroup) {
  // Group g1 holds 2, a blank and 4. Blanks do not count, so the average is 6 / 2 = 3, read back
  // as "300", and the count is 2. Group g2 has nothing but blanks: its count and sum are 0, while
  // average, minimum and maximum have no value to work on and give ERR.
  RangeDesc in = Table(0, "GRP", "AMT",
                       {{"g1", "2"}, {"g2", ""}, {"g1", ""}, {"g2", ""}, {"g1", "4"}, {"g3", "5"}});
  // No group is called zz, so the condition holds for each record and nothing is filtered out.
  RangeDesc crit = Criterion("GRP<>\"zz\"");
  PutLabel(Cell(10, 0), "GRP");
  PutFormula(Cell(11, 0), "@AVG(AMT)");
  PutFormula(Cell(12, 0), "@MIN(AMT)");
  PutFormula(Cell(13, 0), "@COUNT(AMT)");
  PutFormula(Cell(14, 0), "@SUM(AMT)");
  PutFormula(Cell(15, 0), "@MAX(AMT)");
  RangeDesc out = Range(10, 0, 15, 0);
  SetRanges(&in, &crit, &out);
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(Column(10, 4), (std::vector<std::string>{"g1", "g2", "g3", ""}));
  EXPECT_EQ(Column(11, 3), (std::vector<std::string>{"300", "ERR", "500"})) << "average of 2, blank and 4";
  EXPECT_EQ(Column(12, 3), (std::vector<std::string>{"200", "ERR", "500"})) << "an all-blank group";
  EXPECT_EQ(Column(13, 3), (std::vector<std::string>{"200", "0", "100"}));
  EXPECT_EQ(Column(14, 3), (std::vector<std::string>{"600", "0", "500"}));
  EXPECT_EQ(Column(15, 3), (std::vector<std::string>{"400", "ERR", "500"}));
  EXPECT_EQ(g_query.recordsCounted, 0) << "an extract with aggregates counts no records";
  Clean();
  // A unique extract with aggregates counts none either.
  ASSERT_EQ(QueryUniqueCommand(), 0);
  EXPECT_EQ(g_query.recordsCounted, 0);
  EXPECT_EQ(Column(13, 3), (std::vector<std::string>{"200", "0", "100"}));
}

// Kinds 10 and 11 take their criteria from a caller's record (here none
// of either kind: every record) and count each group written.
TEST_F(OutputTest, RecordKindsCountEachGroupOfAnAggregateOutput) {
  RangeDesc in = Table(0, "GRP", "AMT", {{"g1", "2"}, {"g2", "3"}, {"g1", "4"}, {"g3", "5"}, {"g2", "1"}});
  PutLabel(Cell(10, 0), "GRP");
  PutFormula(Cell(11, 0), "@SUM(AMT)");
  RangeDesc out = Range(10, 0, 11, 0);
  SetRanges(&in, nullptr, &out);
  auto* rec = static_cast<CriterionRecordRec*>(MemAllocZero(sizeof(CriterionRecordRec)));
  auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
  for (uint16_t kind : {kQueryExtractRecord, kQueryUniqueRecord}) {
    // The record is wiped for each kind, so that a count left by the first pass cannot satisfy the
    // check of the second.
    std::memset(static_cast<void*>(state), 0, sizeof(QueryState));
    state->criteriaKind = kQsCriteriaRecord;
    state->criterion = PoolFarOf(rec);
    ASSERT_EQ(QueryDispatch(QueryRequest(kind, kLastQueryExtract), state), 0) << kind;
    // The unary plus makes a plain value of the member, so that the macro does not bind a
    // reference to a field inside the record.
    EXPECT_EQ(+state->recordCount, 3) << kind;
    EXPECT_EQ(Column(10, 4), (std::vector<std::string>{"g1", "g2", "g3", ""})) << kind;
    // The groups are scattered in the input and still come out as one row each: g1 is 2 + 4 = 6,
    // g2 is 3 + 1 = 4 and g3 is 5.
    EXPECT_EQ(Column(11, 3), (std::vector<std::string>{"600", "400", "500"})) << kind;
    Clean();
  }
  MemFree(state, sizeof(QueryState));
  MemFree(rec, sizeof(CriterionRecordRec));
}

// What the caller's routine is handed by the delivering kinds.
struct Delivered {
  // The tests expect 3 here from the kind that delivers each value and 4 from the kind that stops
  // after its first.
  uint16_t operation;
  std::string text;
  uint8_t type;
};
// The routine is a plain function without access to the fixture, so what it receives is collected
// in globals. They outlive a test, which is why SetUp resets them and a test clears the list
// between two runs.
std::vector<Delivered> g_delivered;
int g_deliverKeep = 100;   // values wanted before the routine clears the flag

uint16_t DeliverRoutine(void*, uint16_t, uint16_t operation, uintptr_t a, uintptr_t b, uintptr_t c) {
  // The three words are the address of the text, the value's type and the address of a 16-bit
  // flag. The text is copied into a string, so the list does not depend on the caller's buffer
  // after the return.
  g_delivered.push_back({operation, reinterpret_cast<const char*>(a), uint8_t(b)});
  // The flag is cleared during the call that brings the wanted number: with a limit of 2 the
  // second value is still recorded and no third one follows.
  if (int(g_delivered.size()) >= g_deliverKeep) *reinterpret_cast<int16_t*>(c) = 0;
  return 0;
}

class DeliverTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    g_delivered.clear();
    g_deliverKeep = 100;
    // The 12 in the first column is a number cell among labels. The second column has one of each
    // kind that matters: a fraction, ERR, a blank, NA and a negative number.
    in_ = Table(0, "NAME", "NUM", {{"a", "1.5"}, {"12", "ERR"}, {"c", ""}, {"d", "NA"}, {"e", "-2"}});
    SetRanges(&in_, nullptr, nullptr);
  }
  // Runs a delivering kind for the field (or formula) text.
  int Deliver(uint16_t kind, const char* what) {
    auto* rec = static_cast<CriterionRecordRec*>(MemAllocZero(sizeof(CriterionRecordRec)));
    // The record is put together as a local and then copied into pool memory, since PoolFarOf has
    // to express its address as a far pointer. The routine is its last member.
    CriterionRecordRec r{0, 0, nullptr, DeliverRoutine};
    std::memcpy(rec, &r, sizeof r);
    const size_t n = std::strlen(what) + 1;
    auto* text = static_cast<char*>(MemAllocZero(uint32_t(n)));
    std::memcpy(text, what, n);
    auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
    // For the delivering kinds the output member carries the field name or formula text instead of
    // a range.
    state->output = PoolFarOf(text);
    state->criteriaKind = kQsCriteriaRecord;
    state->criterion = PoolFarOf(rec);
    int e = QueryDispatch(QueryRequest(kind, 0), state);
    MemFree(state, sizeof(QueryState));
    MemFree(text, uint32_t(n));
    MemFree(rec, sizeof(CriterionRecordRec));
    // The leftovers are checked on each run, including those that end early or are refused, so an
    // error path that keeps a buffer shows up here.
    Clean();
    return e;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& d : g_delivered) out.push_back(d.text);
    return out;
  }
  RangeDesc in_;
};

TEST_F(DeliverTest, EveryNonBlankValueIsHandedOverAsText) {
  // Only the cell holding 1.5 gets the format with two decimals, so it is handed over as "1.50",
  // while -2 in its unformatted cell stays "-2".
  FormatCell(Cell(1, 1), kNumFmtFixed | 2);
  ASSERT_EQ(Deliver(kQueryDeliverValues, "NUM"), 0);
  // In the order the source is sorted for repeats (NA, numbers, ERR):
  // numbers in their cell's format, errors as "@" and their word, blanks
  // not at all.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"@NA", "-2", "1.50", "@ERR"}));
  const std::vector<uint8_t> types{kVsNa, kVsNumber, kVsNumber, kVsErr};
  // The loop stops at the shorter of the two lists, so a wrong number of values fails in the
  // comparison above and does not read past the end here.
  for (size_t i = 0; i < g_delivered.size() && i < types.size(); ++i) {
    EXPECT_EQ(g_delivered[i].operation, 3) << i;
    EXPECT_EQ(g_delivered[i].type, types[i]) << i;
  }
  // A label that reads as a number is quoted; one quoted already is not.
  PutLabel(Cell(0, 2), "12");
  PutLabel(Cell(0, 3), "\"7\"");
  g_delivered.clear();
  ASSERT_EQ(Deliver(kQueryDeliverValues, "NAME"), 0);
  // This part is about the quoting, so the texts are sorted and their order of delivery does not
  // matter.
  std::vector<std::string> texts = Texts();
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"\"12\"", "\"7\"", "a", "d", "e"}));
}

// The routine clearing its flag, or kind 18 after its first text, ends the
// walk with 9226.
TEST_F(DeliverTest, TheRoutineOrTheFirstKindEndsTheWalk) {
  // NAME has five values, and the routine clears its flag on the second, so exactly two arrive.
  g_deliverKeep = 2;
  EXPECT_EQ(Deliver(kQueryDeliverValues, "NAME"), kQmOutputFull);
  EXPECT_EQ(g_delivered.size(), 2u);
  g_delivered.clear();
  g_deliverKeep = 100;
  // A text naming no field is a formula over the record.
  EXPECT_EQ(Deliver(kQueryDeliverFirst, "NUM*2"), kQmOutputFull);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].operation, 4);
  EXPECT_EQ(g_delivered[0].text, "3");
  // Kind 17 needs a field.
  g_delivered.clear();
  EXPECT_EQ(Deliver(kQueryDeliverValues, "NUM*2"), 9402);
  EXPECT_TRUE(g_delivered.empty());
}

TEST_F(OutputTest, EquiJoinWithUniqueKeysMerges) {
  // The ID values are all different, while REF has 1 three times. So ann meets York, Leeds and
  // Ely, cy meets Hull, and bob finds no partner. The blank ID and the blank REF do not count as
  // equal, so nob and Nowhere stay out.
  RangeDesc a = Table(0, "ID", "NAME", {{"1", "ann"}, {"2", "bob"}, {"3", "cy"}, {"", "nob"}});
  RangeDesc b = Table(3, "REF", "CITY",
                      {{"1", "York"}, {"3", "Hull"}, {"1", "Leeds"}, {"1", "Ely"}, {"", "Nowhere"}});
  RangeDesc crit = Criterion("ID=REF");
  PutLabel(Cell(10, 0), "NAME");
  PutLabel(Cell(11, 0), "CITY");
  RangeDesc out = Range(10, 0, 11, 0);
  // The list of input ranges has no count; the null entry ends it.
  const void* inputs[] = {&a, &b, nullptr};
  QueryRangesSet(inputs, &crit, &out);
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(g_query.recordsCounted, 4) << "three equal second keys give three records; blanks never match";
  std::vector<std::string> names = Column(10, 5), cities = Column(11, 5);
  std::vector<std::string> pairs;
  for (int i = 0; i < 4; ++i) pairs.push_back(names[i] + "/" + cities[i]);
  // The pairs are sorted so that the check depends on which records were joined and not on the
  // order the join wrote them in.
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::string>{"ann/Ely", "ann/Leeds", "ann/York", "cy/Hull"}));
  EXPECT_EQ(names[4], "");
  Clean();
}

TEST_F(OutputTest, JoinsMatchANestedLoop) {
  struct Case {
    const char* criterion;
    std::vector<std::string> expected;
  };
  // Both records named a have ID 1, and REF 1 occurs twice, so ID=REF gives four a pairs before
  // b/r and c/s; the unique extract reduces them to a/p and a/q. For ID<REF, 1 lies below 2 and 3
  // and 2 lies below 3, which gives a/r, a/s and b/s.
  const Case cases[] = {
      // Equal keys on both sides: a cross product and filter.
      {"ID=REF", {"a/p", "a/q", "b/r", "c/s"}},
      // A two-table condition that is no equality.
      {"ID<REF", {"a/r", "a/s", "b/s"}},
      // One-table clauses before the join.
      {"ID=REF#AND#NAME=\"a\"", {"a/p", "a/q"}},
      // No linking condition at all: the cross product.
      {"NAME=\"c\"", {"c/p", "c/q", "c/r", "c/s"}},
      // A side without records: no product.
      {"NAME=\"zz\"", {}},
  };
  for (const Case& k : cases) {
    RangeDesc a = Table(0, "ID", "NAME", {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"1", "a"}});
    RangeDesc b = Table(3, "REF", "CITY", {{"1", "p"}, {"1", "q"}, {"2", "r"}, {"3", "s"}});
    // The second a duplicates the first; the unique extract writes each
    // combination once, in order.
    RangeDesc crit = Criterion(k.criterion);
    PutLabel(Cell(10, 0), "NAME");
    PutLabel(Cell(11, 0), "CITY");
    RangeDesc out = Range(10, 0, 11, 0);
    const void* inputs[] = {&a, &b, nullptr};
    QueryRangesSet(inputs, &crit, &out);
    ASSERT_EQ(QueryUniqueCommand(), 0) << k.criterion;
    std::vector<std::string> got;
    // Twelve rows are read, more than the longest expected list, so surplus records would be seen.
    // The cases share one output area: the last one expects nothing right after a case with four
    // rows, so it also needs those old rows to be cleared.
    std::vector<std::string> names = Column(10, 12), cities = Column(11, 12);
    for (size_t i = 0; i < names.size() && !names[i].empty(); ++i) got.push_back(names[i] + "/" + cities[i]);
    EXPECT_EQ(got, k.expected) << k.criterion;
    Clean();
  }
}

TEST_F(OutputTest, AggregatesOverAJoin) {
  // Group x consists of ID 1 and ID 3 and collects 5 + 6 + 1 = 12 from three joined records; y
  // gets 7 from one. REF 4 has no partner, so its 100 must appear in no sum.
  RangeDesc a = Table(0, "ID", "GRP", {{"1", "x"}, {"2", "y"}, {"3", "x"}});
  RangeDesc b = Table(3, "REF", "AMT", {{"1", "5"}, {"1", "6"}, {"2", "7"}, {"3", "1"}, {"4", "100"}});
  RangeDesc crit = Criterion("ID=REF");
  PutLabel(Cell(10, 0), "GRP");
  PutFormula(Cell(11, 0), "@SUM(AMT)");
  PutFormula(Cell(12, 0), "@COUNT(AMT)");
  RangeDesc out = Range(10, 0, 12, 0);
  const void* inputs[] = {&a, &b, nullptr};
  QueryRangesSet(inputs, &crit, &out);
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(Column(10, 3), (std::vector<std::string>{"x", "y", ""}));
  EXPECT_EQ(Column(11, 2), (std::vector<std::string>{"1200", "700"}));
  EXPECT_EQ(Column(12, 2), (std::vector<std::string>{"300", "100"}));
  Clean();
}

TEST_F(OutputTest, AnEmptyTableJoinsNothing) {
  RangeDesc a = Table(0, "ID", "NAME", {{"1", "a"}});
  PutLabel(Cell(3, 0), "REF");
  PutLabel(Cell(4, 0), "CITY");
  // The second table is its field-name row alone. REF and CITY can still be resolved, so the query
  // is valid and answers 0 with no records, not an error.
  RangeDesc b = Range(3, 0, 4, 0);
  RangeDesc crit = Criterion("ID=REF");
  PutLabel(Cell(10, 0), "NAME");
  PutLabel(Cell(11, 0), "CITY");
  RangeDesc out = Range(10, 0, 11, 0);
  const void* inputs[] = {&a, &b, nullptr};
  QueryRangesSet(inputs, &crit, &out);
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(g_query.recordsCounted, 0);
  EXPECT_TRUE(Empty(Cell(10, 1)));
  Clean();
}

TEST_F(OutputTest, AConditionOverThreeTablesWaitsForTheLastJoin) {
  // Of the eight combinations two fit: 1 + 1 = 2 gives x, u, k and 2 + 5 = 7 gives y, v, m. The
  // sums 1 + 5 = 6 and 2 + 1 = 3 have no match in C. No two tables can decide the condition alone,
  // so nothing may be dropped before the third is joined.
  RangeDesc a = Table(0, "A", "AN", {{"1", "x"}, {"2", "y"}});
  RangeDesc b = Table(3, "B", "BN", {{"1", "u"}, {"5", "v"}});
  RangeDesc c = Table(6, "C", "CN", {{"2", "k"}, {"7", "m"}});
  RangeDesc crit = Criterion("A+B=C");
  PutLabel(Cell(10, 0), "AN");
  PutLabel(Cell(11, 0), "BN");
  PutLabel(Cell(12, 0), "CN");
  RangeDesc out = Range(10, 0, 12, 0);
  const void* inputs[] = {&a, &b, &c, nullptr};
  QueryRangesSet(inputs, &crit, &out);
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(g_query.recordsCounted, 2);
  std::vector<std::string> an = Column(10, 2), bn = Column(11, 2), cn = Column(12, 2);
  std::vector<std::string> rows;
  for (int i = 0; i < 2; ++i) rows.push_back(an[i] + bn[i] + cn[i]);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"xuk", "yvm"}));
  Clean();
}

// A find over a range given by the caller's record tells which range it
// walks; find mode itself is not there, so the find that found a record
// is refused.
TEST_F(OutputTest, AFindRangeNamesTheRangeItWalks) {
  RangeDesc in = Table(0, "NAME", "NUM", {{"b", "1"}, {"a", "2"}});
  RangeDesc crit = Criterion("NUM>1");
  SetRanges(&in, &crit, nullptr);
  auto* ref = static_cast<RangeDesc*>(MemAllocZero(sizeof(RangeDesc)));
  *ref = in;
  // The caller's inputs are a list of far pointers with room for two: the first names the range
  // and the second stays zero.
  auto* inputs = static_cast<FarPtr*>(MemAllocZero(2 * sizeof(FarPtr)));
  const FarPtr first = PoolFarOf(ref);  // pool blocks are 2-byte aligned
  std::memcpy(inputs, &first, sizeof first);
  auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
  state->inputs = PoolFarOf(inputs);
  // The find finds a record and stays in find mode (without the display).
  EXPECT_EQ(QueryDispatch(QueryRequest(kQueryFindRange, kLastQueryFind), state), 0);
  FarPtr found = 0;
  // The member is copied out by its byte offset, so its alignment inside the record does not
  // matter. The address must be that of the caller's own descriptor, not of an equal one.
  std::memcpy(&found, reinterpret_cast<const uint8_t*>(state) + offsetof(QueryState, foundRange), sizeof found);
  EXPECT_EQ(PoolNear(found), ref);
  EXPECT_NE(g_query.savedFind, nullptr);
  // The find still holds its cursors at this point, so it is ended by hand before the check for
  // leftovers.
  QueryFindModeLeave();
  EXPECT_EQ(g_query.savedFind, nullptr);
  Clean();
}

// The query services are reached through the gate: the ranges set by
// service 765 serve the unique command of service 1009.
TEST_F(OutputTest, HostServicesRunTheQueryCommands) {
  RangeDesc in = Table(0, "NAME", "NUM", {{"b", "1"}, {"a", "2"}, {"b", "3"}});
  RangeDesc crit = Criterion("NUM>1");
  PutLabel(Cell(10, 0), "NAME");
  RangeDesc out = Range(10, 0, 10, 0);
  // The ranges are cleared first, so that those the later services use can only be the ones set
  // through service 765.
  QueryRangesClear();
  const void* inputs[] = {&in, nullptr};
  // Each argument is put in a variable of the pointer type it is to be passed as, since the
  // services take their words as they come.
  const void* const* list = inputs;
  const void* c = &crit;
  const void* o = &out;
  EXPECT_EQ(HostCall(&HostServiceDirect, 765, list, c, o), 0u);
  const void* got[4] = {};
  const void* gotCriteria = nullptr;
  const void* gotOutput = nullptr;
  const void** gotList = got;
  const void** gc = &gotCriteria;
  const void** go = &gotOutput;
  EXPECT_EQ(HostCall(&HostServiceDirect, 795, gotList, gc, go), 0u);
  EXPECT_NE(got[0], nullptr);
  EXPECT_EQ(got[1], nullptr);
  EXPECT_NE(gotOutput, nullptr);
  EXPECT_EQ(HostCall(&HostServiceDirect, 589, gotOutput, got[0]), 0u);
  EXPECT_EQ(HostCall(&HostServiceDirect, 1009), 0u);
  // The record b with NUM 1 is filtered out; a with 2 and b with 3 remain.
  EXPECT_EQ(Column(10, 3), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(HostCall(&HostServiceDirect, 1011), 0u);
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryNone);
  EXPECT_EQ(HostCall(&HostServiceDirect, 333), 0u);
  EXPECT_EQ(HostCall(&HostServiceDirect, 1081), 0u);
}

// The group step and flush as the record loop of the data retriever's
// kinds runs them: each group written counts once, also when count-only.
TEST_F(OutputTest, GroupsAreWrittenAndCountedOnceEach) {
  uint16_t arena = ArenaOpen();
  g_query.arena = arena;
  // The parts a query would set up are built by hand: one key field, an input and an output work
  // table over the same field list, and a cursor on each. The group step finds them through
  // g_query, so input, output and the group keys must be in place before the first step.
  FieldValueList* list = FieldValueListNew(arena);
  auto* f = static_cast<QueryField*>(QueryAlloc(arena, sizeof(QueryField)));
  f->id = QueryFieldIdNext();
  f->flags = kFieldBound;
  FieldValue* key = FieldValueAppend(list, f);
  QueryTable* in = WorkTableCreate(list, arena);
  QueryTable* out = WorkTableCreate(list, arena);
  QueryCursor* ci = nullptr;
  QueryCursor* co = nullptr;
  ASSERT_EQ(QueryCursorOpen(in, list, nullptr, 0, &ci), 0);
  ASSERT_EQ(QueryCursorOpen(out, list, nullptr, 0, &co), 0);
  ASSERT_EQ(co->ops->begin(co), 0);
  ci->groupKeys = QueryGroupKeysBuild(list, arena);
  g_query.input = ci;
  g_query.output = co;
  g_query.aggregateFlags = 4;
  for (uint16_t kind : {kQueryExtractRecord, kQueryUniqueRecord}) {
    int counted = 0;
    for (const char* g : {"g1", "g1", "g2", "g3", "g3"}) {
      key->type = kVsStringRef;
      // The value holds the pointer to the text, not the text itself, so the strings have to
      // outlive the group; literals do.
      std::memcpy(key->value, &g, sizeof g);
      uint16_t write = 1;
      ASSERT_EQ(QueryGroupStep(arena, kind, &write), 0);
      // The step answers 0 in write, telling the record loop not to write this record itself; a
      // finished group is written by the step or the flush.
      EXPECT_EQ(write, 0);
      // A group is finished when the next key arrives: g2 brings out g1, and g3 brings out g2. The
      // mark is cleared after each count, so that it is not counted again on the next step.
      if (g_query.groupWritten) ++counted, g_query.groupWritten = 0;
    }
    g_query.aggregateFlags = 4;
    // The last group has no successor to bring it out. The flush at the end of the records writes
    // g3 and makes the count 2 + 1 = 3.
    ASSERT_EQ(QueryGroupFlush(kQmEndOfRecords), 0);
    if (g_query.groupWritten) ++counted, g_query.groupWritten = 0;
    EXPECT_EQ(counted, 3) << kind;
    EXPECT_EQ(g_query.groupBuffer, nullptr);
    EXPECT_EQ(g_query.aggregateFlags, 0);
    // The flush has set the flags to 0, so they are set again for the second kind.
    g_query.aggregateFlags = 4;
  }
  // Both passes append to the same output table, three groups each.
  EXPECT_EQ(PgRd16(WorkTableBuffer(out)->page + kTrailerCount), 6);
  g_query.aggregateFlags = 0;
  // The order matters: g_query lets go of the cursors first, then the cursors and work tables are
  // released, and last the arena closes from which the lists and tables were made.
  g_query.input = g_query.output = nullptr;
  QueryCursorsRelease();
  WorkTablesRelease();
  g_query.arena = kArenaNone;
  ArenaClose(arena);
  EXPECT_EQ(WorkBuffersLive(), 0);
}

}  // namespace
