// Criteria ranges into criteria trees and the plans of queries over several
// tables: which clauses a table applies alone, which become joins, and the
// records the joins give.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "argref.h"
#include "atfunc.h"
#include "fcode.h"
#include "formula.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "query_work.h"
#include "valstack.h"

namespace {


// A leaf as text: field names, literals and operators in code order.
std::string LeafText(const CriteriaNode* n) {
  std::string out;
  const uint8_t* end = n->code + n->codeLength;
  for (const uint8_t* p = n->code; p < end && *p != kFcEnd; p = CodeElementNext(p)) {
    if (!out.empty()) out += ' ';
    if (QueryField* f = CriteriaOperandField(p)) {
      out += f->name;
      continue;
    }
    char number[48];
    switch (*p) {
      case kFcNumber:
        std::snprintf(number, sizeof number, "%Lg", CodeReal(p + 1));
        out += number;
        break;
      case kFcPacked: {
        // Its value as the evaluator reads it.
        uint8_t one[4] = {p[0], p[1], p[2], kFcEnd};
        FormulaEval(one);
        long double v = 0;
        VsPopFloat10(&v);
        std::snprintf(number, sizeof number, "%Lg", v);
        out += number;
        break;
      }
      case kFcCritNumber:
        std::snprintf(number, sizeof number, "date:%Lg", CodeReal(p + 1));
        out += number;
        break;
      case kFcText: out += '\'' + std::string(reinterpret_cast<const char*>(p + 1)) + '\''; break;
      case kFcEq: out += "="; break;
      case kFcNe: out += "<>"; break;
      case kFcLe: out += "<="; break;
      case kFcGe: out += ">="; break;
      case kFcLt: out += "<"; break;
      case kFcGt: out += ">"; break;
      case 130: out += "match"; break;
      case kFcNot: out += "not"; break;
      case kFcCritPattern: out += "notmatch"; break;
      case kFcCritEq: out += "join="; break;
      case 31: out += "@NA"; break;
      case 32: out += "@ERR"; break;
      default: out += "#" + std::to_string(*p); break;
    }
  }
  return out;
}

// A tree as text: AND and OR in brackets, leaves as above.
std::string TreeText(const CriteriaNode* n) {
  if (!n) return "";
  if (CriteriaIsLeaf(n)) return LeafText(n);
  return "(" + TreeText(n->left) + (n->kind == kNodeAnd ? " AND " : " OR ") + TreeText(n->right) + ")";
}

class CriteriaRangeTest : public QueryProgram {
 protected:
  // NAME, AMOUNT, CITY, WHEN in A1:D5; the criteria range from F1.
  void SetUp() override {
    QueryProgram::SetUp();
    const char* heads[] = {"NAME", "AMOUNT", "CITY", "WHEN"};
    for (unsigned c = 0; c < 4; ++c) PutLabel(Cell(c, 0), heads[c]);
    for (unsigned r = 1; r <= 4; ++r) {
      PutLabel(Cell(0, r), "n");
      PutNumber(Cell(1, r), r);
      PutLabel(Cell(2, r), "c");
      PutNumber(Cell(3, r), 30000 + r);
    }
    input_ = Range(0, 0, 3, 4);
    const void* refs[] = {&input_, nullptr};
    ASSERT_EQ(QueryTableListBuild(refs, scope_.arena, &tables_), 0);
  }
  // The criteria range: a header row, then rows of cells (empty: no cell;
  // a leading '=' makes a formula, a leading '#' a number).
  std::string Compile(const std::vector<std::vector<std::string>>& rows, int* err) {
    unsigned width = 0;
    for (const auto& r : rows) width = std::max(width, unsigned(r.size()));
    for (unsigned r = 0; r < rows.size(); ++r)
      for (unsigned c = 0; c < rows[r].size(); ++c) {
        const std::string& t = rows[r][c];
        if (t.empty()) continue;
        if (t[0] == '=') PutFormula(Cell(5 + c, r), t.c_str() + 1);
        else if (t[0] == '#') PutNumber(Cell(5 + c, r), std::stold(t.substr(1)));
        else PutLabel(Cell(5 + c, r), t.c_str());
      }
    RangeDesc criteria = Range(5, 0, 5 + width - 1, unsigned(rows.size()) - 1);
    CriteriaNode* tree = CriteriaRangeCompileEntry(&criteria, tables_, scope_.arena, err);
    return TreeText(tree);
  }
  RangeDesc input_{};
  ArenaScope scope_;
  QueryTable* tables_ = nullptr;
};

TEST_F(CriteriaRangeTest, RangesBecomeTreesOfRowsAndColumns) {
  struct Case {
    std::vector<std::vector<std::string>> rows;
    const char* tree;
  };
  const Case cases[] = {
      // Columns of a row are ANDed, rows are ORed.
      {{{"NAME", "CITY"}, {"Smith", "York"}, {"", "Leeds"}},
       "((NAME 'Smith' match AND CITY 'York' match) OR CITY 'Leeds' match)"},
      // Wildcards stay in the text for the match.
      {{{"NAME"}, {"Sm*"}, {"J?nes"}}, "(NAME 'Sm*' match OR NAME 'J?nes' match)"},
      // Operators before texts and numbers.
      {{{"NAME", "AMOUNT"}, {"~Smith", ">=3"}}, "(NAME 'Smith' notmatch AND AMOUNT 3 >=)"},
      {{{"NAME", "AMOUNT"}, {"<>Smith", "<2.5"}}, "(NAME 'Smith' match not AND AMOUNT 2.5 <)"},
      // A text that reads as a date or a time after its operator is a date.
      {{{"WHEN"}, {">=1/2/90"}}, "WHEN date:32875 >="},
      {{{"WHEN"}, {"<12:00"}}, "WHEN date:0.5 <"},
      // Without an operator a date-like text is matched as text.
      {{{"WHEN"}, {"1/2/90"}}, "WHEN '1/2/90' match"},
      // A formula names its fields; its ANDs and ORs split into leaves.
      {{{"X"}, {"=AMOUNT>1.5#AND#CITY=\"c\""}}, "(AMOUNT 1.5 > AND CITY 'c' =)"},
      // An empty row adds nothing; a header of no field, a number or a
      // blank leaves its column out, and the row keeps its other cells.
      {{{"NAME", "COLOUR"}, {"", ""}, {"Smith", "red"}}, "NAME 'Smith' match"},
      {{{"COLOUR", "NAME", "#7", "", "CITY"}, {"red", "Smith", "x", "y", "York"}},
       "(NAME 'Smith' match AND CITY 'York' match)"},
  };
  for (const Case& c : cases) {
    int err = -1;
    std::string got = Compile(c.rows, &err);
    EXPECT_EQ(err, 0) << c.tree;
    EXPECT_EQ(got, c.tree);
    // The next case starts from a clean sheet beside the table.
    ASSERT_EQ(RangeEraseBox(Cell(5, 0), Cell(9, 3)), 0);
  }
}

// A grid value given as text compiles as the same text in a criteria cell
// does, with the value kind for what it cannot read.
TEST_F(CriteriaRangeTest, TextCriteriaCompileLikeTheirCells) {
  struct Case {
    const char* field;
    const char* text;
    uint16_t kind;
    const char* code;   // null: the same as the criteria cell
  };
  const Case cases[] = {
      {"NAME", "Smith", 0, nullptr},
      {"NAME", "~Sm*", 0, nullptr},
      {"NAME", "<>Smith", 0, nullptr},
      {"AMOUNT", ">=3", kCriteriaValueNumber, nullptr},
      {"AMOUNT", "<2.5", kCriteriaValueNumber, nullptr},
      // Only a number value is read as one.
      {"AMOUNT", ">=3", 0, "AMOUNT '3' >="},
      // A date value is a date literal.
      {"WHEN", ">=1/2/90", kCriteriaValueNumber, nullptr},
      // Without an operator the error and NA kinds compare with their value.
      {"AMOUNT", "x", kCriteriaValueNa, "AMOUNT @NA match"},
      {"AMOUNT", "x", kCriteriaValueErr, "AMOUNT @ERR match"},
      {"AMOUNT", "<x", kCriteriaValueErr, "AMOUNT 'x' <"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    uint16_t length = 0;
    const uint8_t* code = nullptr;
    try {
      code = CriteriaTextCompile(c.text, c.field, c.kind, &length, tables_, scope_.arena);
    } catch (const QueryError& e) {
      ADD_FAILURE() << e.code;
      continue;
    }
    CriteriaNode leaf{};
    leaf.code = code;
    leaf.codeLength = length;
    std::string expected = c.code ? c.code : "";
    if (!c.code) {
      int err = -1;
      expected = Compile({{c.field}, {c.text}}, &err);
      EXPECT_EQ(err, 0);
    }
    EXPECT_EQ(LeafText(&leaf), expected);
    EXPECT_EQ(code[length - 1], kFcEnd);
  }
  // A field of no table is refused, and a date value of day 60.
  uint16_t length = 0;
  int e = 0;
  try {
    CriteriaTextCompile("x", "COLOUR", 0, &length, tables_, scope_.arena);
  } catch (const QueryError& q) {
    e = q.code;
  }
  EXPECT_EQ(e, kQmFieldNotFound);
  e = 0;
  try {
    CriteriaTextCompile("=2/29/00", "WHEN", kCriteriaValueNumber, &length, tables_, scope_.arena);
  } catch (const QueryError& q) {
    e = q.code;
  }
  EXPECT_EQ(e, kQmDateSixty);
}

// A database @function in a criterion whose criteria hold that criterion
// again would evaluate itself for ever: the second entry is refused, the
// query fails and every level gives back what it took.
TEST_F(CriteriaRangeTest, ACriterionThatEvaluatesItselfIsRefused) {
  uint8_t before = DbNestingCount;
  PutLabel(Cell(5, 0), "X");
  PutFormula(Cell(5, 1), "AMOUNT>@DCOUNT(A1..D5,\"AMOUNT\",F1..F2)");
  RangeDesc criteria = Range(5, 0, 5, 1);
  int err = 0;
  EXPECT_EQ(CriteriaRangeCompileEntry(&criteria, tables_, scope_.arena, &err), nullptr);
  // The inner evaluation's refusal reaches the outer as its ERR.
  EXPECT_EQ(err, kQmNestedErr);
  EXPECT_EQ(DbNestingCount, before);
  // The same @function over other criteria is evaluated once, as a value.
  PutLabel(Cell(7, 0), "CITY");
  PutLabel(Cell(7, 1), "c");
  PutFormula(Cell(5, 1), "AMOUNT>@DCOUNT(A1..D5,\"AMOUNT\",H1..H2)");
  CriteriaNode* tree = CriteriaRangeCompileEntry(&criteria, tables_, scope_.arena, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(TreeText(tree), "AMOUNT 4 >");
}

// --- plans -------------------------------------------------------------------------------------

class PlanTest : public QueryProgram {
 protected:
  // Rows of values under headers at column `at` (a leading digit or minus
  // makes a number).
  RangeDesc Table(unsigned at, std::vector<const char*> heads, std::vector<std::vector<std::string>> rows) {
    for (unsigned c = 0; c < heads.size(); ++c) PutLabel(Cell(at + c, 0), heads[c]);
    unsigned r = 1;
    for (const auto& row : rows) {
      for (unsigned c = 0; c < row.size(); ++c) {
        const std::string& v = row[c];
        if (v.empty()) continue;
        if ((v[0] >= '0' && v[0] <= '9') || v[0] == '-') PutNumber(Cell(at + c, r), std::stold(v));
        else PutLabel(Cell(at + c, r), v.c_str());
      }
      ++r;
    }
    return Range(at, 0, at + unsigned(heads.size()) - 1, r - 1);
  }
  RangeDesc Criterion(const char* formula) {
    PutLabel(Cell(30, 0), "ANY");
    PutFormula(Cell(30, 1), formula);
    return Range(30, 0, 30, 1);
  }
  // The output's records, each its cells joined by "/", sorted.
  std::vector<std::string> Extract(const std::vector<const RangeDesc*>& inputs, const char* criterion,
                                   const std::vector<const char*>& heads) {
    RangeDesc crit = Criterion(criterion);
    for (unsigned c = 0; c < heads.size(); ++c) PutLabel(Cell(20 + c, 0), heads[c]);
    RangeDesc out = Range(20, 0, 20 + unsigned(heads.size()) - 1, 0);
    std::vector<const void*> refs(inputs.begin(), inputs.end());
    refs.push_back(nullptr);
    QueryRangesSet(refs.data(), &crit, &out);
    error_ = QueryExtractCommand();
    std::vector<std::string> rows;
    for (unsigned r = 1; r < 40; ++r) {
      std::string row;
      bool any = false;
      for (unsigned c = 0; c < heads.size(); ++c) {
        CellAddr a = Cell(20 + c, r);
        if (c) row += "/";
        if (Empty(a)) continue;
        any = true;
        std::string l = LabelAt(a);
        row += l.empty() ? std::to_string(int(NumberAt(a))) : l;
      }
      if (!any) break;
      rows.push_back(row);
    }
    EXPECT_EQ(RangeEraseBox(Cell(20, 1), Cell(20 + unsigned(heads.size()) - 1, 39)), 0);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(g_query.openCursors, nullptr);
    EXPECT_EQ(WorkBuffersLive(), 0);
    EXPECT_EQ(LargeBufferCount(), 0);
    return rows;
  }
  int error_ = 0;
};

TEST_F(PlanTest, TwoAndThreeTablesJoinAsTheirConditionsSay) {
  struct Case {
    const char* criterion;
    std::vector<std::string> rows;
  };
  RangeDesc people = Table(0, {"ID", "NAME"}, {{"1", "ann"}, {"2", "bob"}, {"3", "cy"}});
  RangeDesc orders = Table(3, {"WHO", "ITEM", "QTY"}, {{"1", "pen", "2"}, {"1", "ink", "5"}, {"3", "pad", "1"},
                                                       {"4", "cap", "9"}});
  const Case cases[] = {
      // An equality join, one side's keys unique.
      {"ID=WHO", {"ann/ink/5", "ann/pen/2", "cy/pad/1"}},
      // A local condition on each side before the join.
      {"ID=WHO#AND#NAME<>\"cy\"#AND#QTY>2", {"ann/ink/5"}},
      // A two-table condition that is no equality.
      {"ID>WHO", {"bob/ink/5", "bob/pen/2", "cy/ink/5", "cy/pen/2"}},
      // An equality and another condition over the same two tables.
      {"ID=WHO#AND#ID+QTY>3", {"ann/ink/5", "cy/pad/1"}},
      // An OR over both tables stays a clause of the join.
      {"ID=WHO#AND#(NAME=\"cy\"#OR#QTY=2)", {"ann/pen/2", "cy/pad/1"}},
      // No linking condition: the product of the matches.
      {"NAME=\"bob\"#AND#QTY<2", {"bob/pad/1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Extract({&people, &orders}, c.criterion, {"NAME", "ITEM", "QTY"}), c.rows) << c.criterion;
    EXPECT_EQ(error_, 0) << c.criterion;
  }
}

TEST_F(PlanTest, ThreeTablesJoinPairwiseAndAsAGroup) {
  RangeDesc people = Table(0, {"ID", "NAME"}, {{"1", "ann"}, {"2", "bob"}, {"3", "cy"}});
  RangeDesc orders = Table(3, {"WHO", "ITEM"}, {{"1", "pen"}, {"2", "ink"}, {"3", "pad"}, {"1", "cap"}});
  RangeDesc prices = Table(6, {"THING", "PRICE"}, {{"pen", "2"}, {"ink", "7"}, {"pad", "4"}});
  struct Case {
    const char* criterion;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      // A chain of equality joins.
      {"ID=WHO#AND#ITEM=THING", {"ann/pen/2", "bob/ink/7", "cy/pad/4"}},
      // A cycle of conditions: the third joins tables already joined.
      {"ID=WHO#AND#ITEM=THING#AND#PRICE>ID", {"ann/pen/2", "bob/ink/7", "cy/pad/4"}},
      {"ID=WHO#AND#ITEM=THING#AND#PRICE>ID+2", {"bob/ink/7"}},
      // One condition over all three waits for the last join.
      {"ID+PRICE=WHO+4#AND#ITEM=THING", {"cy/pad/4", "cy/pen/2"}},
      // Two tables linked by a condition, the third by none.
      {"ID+PRICE=5#AND#WHO=1#AND#ITEM=\"cap\"", {"ann/cap/4", "cy/cap/2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Extract({&people, &orders, &prices}, c.criterion, {"NAME", "ITEM", "PRICE"}), c.rows)
        << c.criterion;
    EXPECT_EQ(error_, 0) << c.criterion;
  }
}

// The clauses of a plan sorted by the groups of its tables: those of one
// table are its own, the others link it to the rest.
class PlanGroupTest : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    PutLabel(Cell(0, 0), "ID");
    PutLabel(Cell(1, 0), "NAME");
    PutLabel(Cell(3, 0), "WHO");
    PutLabel(Cell(4, 0), "QTY");
    PutLabel(Cell(6, 0), "THING");
    for (unsigned r = 1; r <= 2; ++r)
      for (unsigned c : {0u, 1u, 3u, 4u, 6u}) PutNumber(Cell(c, r), r);
    a_ = Range(0, 0, 1, 2);
    b_ = Range(3, 0, 4, 2);
    c_ = Range(6, 0, 6, 2);
    const void* refs[] = {&a_, &b_, &c_, nullptr};
    ASSERT_EQ(QueryTableListBuild(refs, scope_.arena, &tables_), 0);
    plan_.arena = scope_.arena;
    plan_.tables = tables_;
    plan_.clauses = ClauseListNew(scope_.arena, 4);
  }
  CriteriaNode* Clause(const char* text) {
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    EXPECT_EQ(FormulaCompile(text, Cell(20, 0), code, &read, &length, 0), 0) << text;
    int err = 0;
    CriteriaNode* tree = CriteriaFormulaCompileEntry(code, tables_, scope_.arena, &err);
    FormulaFreeOperands(0, code);
    EXPECT_EQ(err, 0) << text;
    ClauseListAdd(plan_.clauses, tree, scope_.arena);
    return tree;
  }
  static std::vector<CriteriaNode*> Items(const ClauseList* l) {
    return l ? std::vector<CriteriaNode*>(l->items, l->items + l->count) : std::vector<CriteriaNode*>{};
  }
  RangeDesc a_{}, b_{}, c_{};
  ArenaScope scope_;
  QueryTable* tables_ = nullptr;
  QueryPlan plan_;
};

TEST_F(PlanGroupTest, ClausesGoToTheGroupsOfTheirTables) {
  CriteriaNode* localA = Clause("NAME>1");
  CriteriaNode* orA = Clause("NAME=1#OR#ID=2");
  CriteriaNode* join = Clause("ID=WHO");
  CriteriaNode* less = Clause("ID<QTY");
  CriteriaNode* three = Clause("ID+QTY=THING");
  CriteriaNode* localB = Clause("QTY=2");
  EXPECT_EQ(join->kind, kLeafEquiJoin);
  EXPECT_EQ(less->kind, kLeafTwoTables);
  EXPECT_EQ(three->kind, kLeafManyTables);
  std::vector<QueryTable*> extra;
  TableGroupList* groups = PlanTableGroups(plan_, &extra);
  ASSERT_EQ(groups->count, 3);
  ASSERT_EQ(extra.size(), 3u);
  const TableGroup& a = groups->items[0];
  const TableGroup& b = groups->items[1];
  const TableGroup& c = groups->items[2];
  EXPECT_EQ(a.key, tables_);
  EXPECT_EQ(Items(a.local), (std::vector<CriteriaNode*>{localA, orA}));
  EXPECT_EQ(Items(a.linking), (std::vector<CriteriaNode*>{join, less, three}));
  EXPECT_EQ(Items(b.local), (std::vector<CriteriaNode*>{localB}));
  EXPECT_EQ(Items(b.linking), (std::vector<CriteriaNode*>{join, less, three}));
  EXPECT_TRUE(Items(c.local).empty());
  EXPECT_EQ(Items(c.linking), (std::vector<CriteriaNode*>{three}));
  // The equality joins of one pair are taken together, then the others.
  plan_.groups = groups;
  ClauseList* pair = PlanPairClauses(plan_, kLeafEquiJoin);
  EXPECT_EQ(Items(pair), (std::vector<CriteriaNode*>{join}));
  join->kind = 0;
  EXPECT_EQ(PlanPairClauses(plan_, kLeafEquiJoin), nullptr);
  EXPECT_EQ(Items(PlanPairClauses(plan_, kLeafTwoTables)), (std::vector<CriteriaNode*>{less}));
  // A three-table clause's tables, and the clauses within them.
  std::vector<QueryTable*> tables;
  PlanClauseTables(three, &tables);
  EXPECT_EQ(tables.size(), 3u);
  EXPECT_TRUE(PlanTablesWithin({tables_}, tables));
  EXPECT_FALSE(PlanTablesWithin(tables, {tables_, tables_->next}));
  // Merging moves the second group's links the first does not hold.
  TableGroup* ga = nullptr;
  TableGroup* gc = nullptr;
  // The table records are packed: their links are read by value.
  QueryTable* const third = tables_->next->next;
  PlanGroupsOf(plan_, tables_, third, &ga, &gc);
  ASSERT_EQ(ga, &groups->items[0]);
  ASSERT_EQ(gc, &groups->items[2]);
  CriteriaNode* onlyC = Clause("THING=1#OR#THING=2");
  ClauseListAdd(gc->linking, onlyC, scope_.arena);
  PlanGroupsMerge(plan_, ga, gc, third);
  EXPECT_EQ(ga->key, third);
  EXPECT_EQ(ga->local, nullptr);
  EXPECT_EQ(Items(ga->linking), (std::vector<CriteriaNode*>{join, less, three, onlyC}));
  EXPECT_EQ(gc->key, nullptr);
  EXPECT_EQ(gc->linking, nullptr);
}

// The plan's own steps over worksheet tables: what each step leaves, and
// which joins the plan chose.
class PlanRunTest : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    ASSERT_GT(LargeBuffersAdd(8), 0);
    g_query.kind = kQueryExtract;
  }
  void TearDown() override {
    QueryCursorsRelease();
    WorkBuffersReleaseIn(scope_.arena);
    LargeBuffersRelease();
    EXPECT_EQ(WorkBuffersLive(), 0);
    QueryProgram::TearDown();
  }
  // Rows of numbers or labels under headers at column `at`.
  const RangeDesc* Table(unsigned at, std::vector<const char*> heads, std::vector<std::vector<std::string>> rows) {
    for (unsigned c = 0; c < heads.size(); ++c) PutLabel(Cell(at + c, 0), heads[c]);
    unsigned r = 1;
    for (const auto& row : rows) {
      for (unsigned c = 0; c < row.size(); ++c) {
        if (row[c][0] >= '0' && row[c][0] <= '9') PutNumber(Cell(at + c, r), std::stold(row[c]));
        else PutLabel(Cell(at + c, r), row[c].c_str());
      }
      ++r;
    }
    ranges_.push_back(Range(at, 0, at + unsigned(heads.size()) - 1, r - 1));
    return &ranges_.back();
  }
  // The tables, the tree of the criterion and the output's list.
  void Prepare(const char* criterion, const std::vector<const char*>& output) {
    std::vector<const void*> refs;
    for (const RangeDesc& r : ranges_) refs.push_back(&r);
    refs.push_back(nullptr);
    ASSERT_EQ(QueryTableListBuild(refs.data(), scope_.arena, &tables_), 0);
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    ASSERT_EQ(FormulaCompile(criterion, Cell(40, 0), code, &read, &length, 0), 0) << criterion;
    int err = 0;
    tree_ = CriteriaFormulaCompileEntry(code, tables_, scope_.arena, &err);
    FormulaFreeOperands(0, code);
    ASSERT_EQ(err, 0) << criterion;
    output_ = FieldValueListNew(scope_.arena);
    for (const char* name : output) {
      QueryField* f = nullptr;
      ASSERT_EQ(QueryFieldFind(name, tables_, &f, nullptr), 0) << name;
      f->flags |= kFieldBound;
      FieldValue* v = FieldValueAppend(output_, f);
      ASSERT_NE(v, nullptr);
      v->flags = kFieldBound;
    }
    plan_.arena = scope_.arena;
  }
  static int Records(QueryCursor* c) {
    int n = 0;
    for (;;) {
      int e = c->ops->next(c);
      if (e == kQmEndOfRecords) return n;
      if (e) return -e;
      ++n;
    }
  }
  // Runs the whole plan; the number of records it gives (a failure as its
  // negated message number).
  int Run(const char* criterion, const std::vector<const char*>& output) {
    Prepare(criterion, output);
    try {
      return Records(PlanJoinRun(plan_, tables_, output_, tree_));
    } catch (const QueryError& e) {
      return -e.code;
    }
  }
  ArenaScope scope_;
  std::vector<RangeDesc> ranges_;
  QueryTable* tables_ = nullptr;
  CriteriaNode* tree_ = nullptr;
  FieldValueList* output_ = nullptr;
  QueryPlan plan_;
};

TEST_F(PlanRunTest, AnEqualityWithUniqueKeysOnOneSideMerges) {
  Table(0, {"WHO", "ITEM"}, {{"1", "pen"}, {"3", "pad"}, {"1", "ink"}, {"2", "cap"}});
  Table(3, {"ID", "NAME"}, {{"3", "cy"}, {"1", "ann"}, {"2", "bob"}});
  EXPECT_EQ(Run("WHO=ID", {"NAME", "ITEM"}), 4);
  EXPECT_EQ(plan_.joins, 1);
  EXPECT_EQ(plan_.merges, 1) << "the second side's keys are unique";
  EXPECT_EQ(plan_.clauses->items[0]->kind, 0);
}

TEST_F(PlanRunTest, AnEqualityWithoutUniqueKeysIsACrossProductAndFilter) {
  Table(0, {"WHO", "ITEM"}, {{"1", "pen"}, {"3", "pad"}, {"1", "ink"}});
  Table(3, {"ID", "NAME"}, {{"1", "ann"}, {"1", "al"}, {"2", "bob"}});
  EXPECT_EQ(Run("WHO=ID", {"NAME", "ITEM"}), 4);
  EXPECT_EQ(plan_.joins, 1);
  EXPECT_EQ(plan_.merges, 0);
}

TEST_F(PlanRunTest, OtherConditionsFollowTheEqualityJoins) {
  Table(0, {"WHO", "QTY"}, {{"1", "5"}, {"3", "1"}, {"1", "2"}});
  Table(3, {"ID", "LIMIT"}, {{"1", "3"}, {"3", "4"}});
  // The equality merges; the less-than then lies within its output.
  EXPECT_EQ(Run("QTY<LIMIT#AND#WHO=ID", {"ID", "QTY"}), 2);
  EXPECT_EQ(plan_.joins, 1);
  EXPECT_EQ(plan_.merges, 1);
  for (uint16_t i = 0; i < plan_.clauses->count; ++i) EXPECT_EQ(plan_.clauses->items[i]->kind, 0);
}

TEST_F(PlanRunTest, OneTablesClausesApplyBeforeAnyJoin) {
  Table(0, {"WHO", "ITEM"}, {{"1", "pen"}, {"3", "pad"}, {"1", "ink"}, {"2", "cap"}});
  Table(3, {"ID", "NAME"}, {{"3", "cy"}, {"1", "ann"}, {"2", "bob"}});
  Prepare("WHO=ID#AND#NAME<>\"cy\"#AND#ITEM<>\"pen\"", {"NAME", "ITEM"});
  plan_.tables = tables_;
  plan_.clauses = ClauseListNew(scope_.arena, 4);
  PlanClauseTerms(tree_, plan_.clauses, scope_.arena);
  ASSERT_EQ(plan_.clauses->count, 3);
  PlanQueryFields(plan_, output_);
  EXPECT_EQ(plan_.queryFields.size(), 2u);
  std::vector<QueryTable*> extra;
  EXPECT_EQ(PlanConnectionGroups(plan_)->count, 0) << "worksheet ranges have no outside connection";
  plan_.groups = PlanTableGroups(plan_, &extra);
  ASSERT_EQ(plan_.groups->count, 2);
  for (uint16_t i = 0; i < 2; ++i) PlanApplyLocal(plan_, &plan_.groups->items[i], true);
  // Each table is now a work table of its own matches; the join is left.
  int counts[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* t = static_cast<QueryTable*>(plan_.groups->items[i].key);
    ASSERT_EQ(t->kind, kTableWork);
    counts[i] = Records(PlanSingleTable(plan_, t, nullptr, nullptr));
  }
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[1], 2);
  EXPECT_NE(plan_.clauses->items[0]->kind, 0);
  EXPECT_EQ(plan_.clauses->items[1]->kind, 0);
  EXPECT_EQ(plan_.clauses->items[2]->kind, 0);
  // The join's clause now names the work tables.
  EXPECT_EQ(plan_.clauses->items[0]->firstTable, plan_.groups->items[0].key);
  EXPECT_EQ(plan_.clauses->items[0]->secondTable, plan_.groups->items[1].key);
  PlanJoinPairs(plan_);
  EXPECT_EQ(plan_.joins, 1);
  EXPECT_EQ(Records(PlanJoinComponents(plan_, output_)), 2) << "ann/ink and bob/cap";
}

TEST_F(PlanRunTest, AConditionOverThreeTablesIsAppliedAtTheLastJoin) {
  Table(0, {"A"}, {{"1"}, {"2"}});
  Table(2, {"B"}, {{"1"}, {"5"}});
  Table(4, {"C"}, {{"2"}, {"7"}, {"3"}});
  EXPECT_EQ(Run("A+B=C", {"A", "B", "C"}), 3) << "1+1=2, 2+5=7, 2+1=3";
  EXPECT_EQ(plan_.joins, 2);
  EXPECT_EQ(plan_.merges, 0);
  EXPECT_EQ(plan_.clauses->items[0]->kind, 0);
}

TEST_F(PlanRunTest, TablesThatNothingLinksGiveTheirProduct) {
  Table(0, {"A"}, {{"1"}, {"2"}, {"3"}});
  Table(2, {"B"}, {{"1"}, {"5"}});
  EXPECT_EQ(Run("A>1", {"A", "B"}), 4);
  EXPECT_EQ(plan_.joins, 1);
}

}  // namespace
