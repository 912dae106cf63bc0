// Criteria ranges and criterion formulas into criteria trees.
#include <cstring>
#include <vector>

#include "arena.h"
#include "fcode.h"
#include "formula.h"
#include "query_fixture.h"
#include "query_internal.h"

namespace {

constexpr uint8_t kField = kFcTyped;   // a field operand before binding

class CriteriaTest : public QueryProgram {
 protected:
  // A table A1:C5 with fields NAME, AMOUNT and CITY, criteria from E1.
  void SetUp() override {
    QueryProgram::SetUp();
    PutLabel(Cell(0, 0), "NAME");
    PutLabel(Cell(1, 0), "AMOUNT");
    PutLabel(Cell(2, 0), "CITY");
    const char* names[] = {"Smith", "Jones", "Smithers", "Brown"};
    for (unsigned r = 0; r < 4; ++r) {
      PutLabel(Cell(0, r + 1), names[r]);
      PutNumber(Cell(1, r + 1), (r + 1) * 3);
      PutLabel(Cell(2, r + 1), r % 2 ? "Leeds" : "York");
    }
    input_ = Range(0, 0, 2, 4);
    const void* refs[] = {&input_, nullptr};
    ASSERT_EQ(QueryTableListBuild(refs, scope_.arena, &tables_), 0);
  }
  CriteriaNode* Compile(const RangeDesc& criteria, int* err) {
    return CriteriaRangeCompileEntry(&criteria, tables_, scope_.arena, err);
  }
  RangeDesc input_{};
  ArenaScope scope_;
  QueryTable* tables_ = nullptr;
};

TEST_F(CriteriaTest, LabelRulesCompileToTheirOperators) {
  struct Case {
    const char* text;
    std::vector<uint8_t> ops;   // after the field operand
    const char* literal;        // the text literal, or null for a number
    long double number;
  };
  const Case cases[] = {
      {"Smith", {kFcText, 130}, "Smith", 0},
      {"~Smith", {kFcText, kFcCritPattern}, "Smith", 0},
      {"<>Smith", {kFcText, 130, kFcNot}, "Smith", 0},
      {"<5", {kFcNumber, kFcLt}, nullptr, 5},
      {">=7", {kFcNumber, kFcGe}, nullptr, 7},
      {"<=2", {kFcNumber, kFcLe}, nullptr, 2},
      {">1", {kFcNumber, kFcGt}, nullptr, 1},
      {"=6", {kFcNumber, 130}, nullptr, 6},
      {"<", {kFcText, 130}, "<", 0},
      {"~", {kFcText, kFcCritPattern}, "", 0},
      {"<x", {kFcText, kFcLt}, "x", 0},
  };
  for (const Case& c : cases) {
    PutLabel(Cell(4, 0), "NAME");
    PutLabel(Cell(4, 1), c.text);
    int err = -1;
    CriteriaNode* tree = Compile(Range(4, 0, 4, 1), &err);
    ASSERT_EQ(err, 0) << c.text;
    ASSERT_TRUE(tree && CriteriaIsLeaf(tree)) << c.text;
    std::vector<uint8_t> ops = CodeOps(tree->code);
    ASSERT_GE(ops.size(), 1u) << c.text;
    EXPECT_EQ(ops[0], kField) << c.text;
    EXPECT_EQ(std::vector<uint8_t>(ops.begin() + 1, ops.end()), c.ops) << c.text;
    const uint8_t* literal = CodeElementNext(tree->code);
    if (c.literal) {
      EXPECT_STREQ(reinterpret_cast<const char*>(literal + 1), c.literal) << c.text;
    } else {
      EXPECT_EQ(CodeReal(literal + 1), c.number) << c.text;
    }
    EXPECT_EQ(tree->kind, kLeafOneTable);
    EXPECT_EQ(tree->firstTable, tables_);
  }
}

TEST_F(CriteriaTest, ShapeOfTheRangeIsChecked) {
  PutLabel(Cell(4, 0), "NAME");
  int err = 0;
  EXPECT_EQ(Compile(Range(4, 0, 4, 0), &err), nullptr);
  EXPECT_EQ(err, kQmCriteriaShape);
  RangeDesc twoSheets;
  MakeRangeDesc(&twoSheets, Cell(4, 0, 0), Cell(4, 1, 1));
  EXPECT_EQ(Compile(twoSheets, &err), nullptr);
  EXPECT_EQ(err, kQmCriteriaShape);
}

TEST_F(CriteriaTest, EmptyRowsAndForeignHeadersAddNothing) {
  // Headers: a field, a number, a blank, a name of no field.
  PutLabel(Cell(4, 0), "CITY");
  PutNumber(Cell(5, 0), 12);
  PutLabel(Cell(7, 0), "COLOUR");
  // Row 1 empty; row 2 conditions only under the ignored headers.
  PutLabel(Cell(5, 2), "x");
  PutLabel(Cell(6, 2), "y");
  PutLabel(Cell(7, 2), "red");
  int err = -1;
  EXPECT_EQ(Compile(Range(4, 0, 7, 2), &err), nullptr);
  EXPECT_EQ(err, 0);
  // One real condition on row 3: the tree is that leaf alone.
  PutLabel(Cell(4, 3), "York");
  CriteriaNode* tree = Compile(Range(4, 0, 7, 3), &err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(tree && CriteriaIsLeaf(tree));
  EXPECT_EQ(CriteriaLeafCount(tree), 1);
}

TEST_F(CriteriaTest, RowsJoinByOrAndCellsByAnd) {
  PutLabel(Cell(4, 0), "NAME");
  PutLabel(Cell(5, 0), "CITY");
  PutLabel(Cell(4, 1), "Smith");
  PutLabel(Cell(5, 1), "York");
  PutLabel(Cell(5, 2), "Leeds");
  int err = -1;
  CriteriaNode* tree = Compile(Range(4, 0, 5, 2), &err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->kind, kNodeOr);
  EXPECT_EQ(tree->left->kind, kNodeAnd);
  EXPECT_TRUE(CriteriaIsLeaf(tree->right));
  EXPECT_EQ(CriteriaLeafCount(tree), 3);
}

TEST_F(CriteriaTest, DateSixtyIsRefusedOnlyInADateCell) {
  PutLabel(Cell(4, 0), "AMOUNT");
  PutNumber(Cell(4, 1), 60);
  int err = -1;
  EXPECT_NE(Compile(Range(4, 0, 4, 1), &err), nullptr);
  EXPECT_EQ(err, 0);
  FormatCell(Cell(4, 1), 0x72);
  EXPECT_EQ(Compile(Range(4, 0, 4, 1), &err), nullptr);
  EXPECT_EQ(err, kQmDateSixty);
  PutNumber(Cell(4, 1), 61);
  CriteriaNode* tree = Compile(Range(4, 0, 4, 1), &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(CodeElementNext(tree->code)[0], kFcCritNumber);
}

TEST_F(CriteriaTest, FormulaCriteriaNameTheirFields) {
  PutLabel(Cell(4, 0), "ANY");
  PutFormula(Cell(4, 1), "AMOUNT>4#AND#CITY=\"York\"");
  int err = -1;
  CriteriaNode* tree = Compile(Range(4, 0, 4, 1), &err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->kind, kNodeAnd);
  EXPECT_EQ(CriteriaLeafCount(tree), 2);
  EXPECT_EQ(CodeOps(tree->left->code)[0], kField);
  // A name that is no field fails the compilation.
  PutFormula(Cell(4, 1), "COLOUR=1");
  EXPECT_EQ(Compile(Range(4, 0, 4, 1), &err), nullptr);
  EXPECT_EQ(err, kQmFieldNotFound);
  // A cell reference into the data rows is a field operand of its column.
  PutFormula(Cell(4, 1), "B2>4");
  tree = Compile(Range(4, 0, 4, 1), &err);
  ASSERT_EQ(err, 0);
  QueryField* f = CriteriaOperandField(tree->code);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->name, "AMOUNT");
  EXPECT_EQ(+f->column, 1);
}

// Twelve open compilations are the most; the thirteenth is refused and
// every level gives its place back.
int OpenNested(int depth) {
  CriteriaLevel level(true);
  if (depth == 1) return 0;
  return OpenNested(depth - 1);
}

TEST_F(CriteriaTest, ThirteenNestedCompilationsFail) {
  uint8_t before = DbNestingCount;
  int twelve = -1;
  try {
    twelve = OpenNested(12);
  } catch (const QueryError& e) {
    twelve = e.code;
  }
  EXPECT_EQ(twelve, 0);
  int thirteen = 0;
  try {
    thirteen = OpenNested(13);
  } catch (const QueryError& e) {
    thirteen = e.code;
  }
  EXPECT_EQ(thirteen, kQmNestingDeep);
  EXPECT_EQ(DbNestingCount, before);
  // A criterion compiled with twelve levels open is refused the same way.
  DbNestingCount = 12;
  PutLabel(Cell(4, 0), "ANY");
  PutFormula(Cell(4, 1), "AMOUNT>4");
  int err = 0;
  EXPECT_EQ(Compile(Range(4, 0, 4, 1), &err), nullptr);
  EXPECT_EQ(err, kQmNestingDeep);
  EXPECT_EQ(DbNestingCount, 12);
  DbNestingCount = before;
}

TEST_F(CriteriaTest, DeepCriterionEndsInTooDeep) {
  // A comparison wrapped in a thousand parentheses.
  QueryField* f = nullptr;
  ASSERT_EQ(QueryFieldFind("AMOUNT", tables_, &f, nullptr), 0);
  auto* operand = static_cast<FieldValue*>(QueryAlloc(scope_.arena, sizeof(FieldValue)));
  operand->field = PoolFarOf(f);
  std::vector<uint8_t> code(5);
  code[0] = kField;
  CodePutLong(code.data() + 1, PoolFarOf(operand));
  code.push_back(kFcNumber);
  code.resize(code.size() + 10);
  CodePutReal(code.data() + 6, 1);
  code.push_back(kFcEq);
  for (int i = 0; i < 1000; ++i) code.push_back(kFcParen);
  code.push_back(kFcEnd);
  int err = 0;
  EXPECT_EQ(CriteriaFormulaCompileEntry(code.data(), tables_, scope_.arena, &err), nullptr);
  EXPECT_EQ(err, kQmTooDeep);
  // The same with two parentheses compiles.
  code.resize(code.size() - 1001);
  code.push_back(kFcParen);
  code.push_back(kFcParen);
  code.push_back(kFcEnd);
  EXPECT_NE(CriteriaFormulaCompileEntry(code.data(), tables_, scope_.arena, &err), nullptr);
  EXPECT_EQ(err, 0);
}

// Two tables: leaves over one table each, and one comparing the two.
class TwoTableTest : public CriteriaTest {
 protected:
  void SetUp() override {
    CriteriaTest::SetUp();
    PutLabel(Cell(10, 0), "KEY");
    PutLabel(Cell(11, 0), "TOWN");
    PutLabel(Cell(10, 1), "Smith");
    PutLabel(Cell(11, 1), "York");
    second_ = Range(10, 0, 11, 1);
    const void* refs[] = {&input_, &second_, nullptr};
    ASSERT_EQ(QueryTableListBuild(refs, scope_.arena, &tables_), 0);
  }
  CriteriaNode* Formula(const char* text, int* err) {
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    EXPECT_EQ(FormulaCompile(text, Cell(20, 0), code, &read, &length, 0), 0) << text;
    CriteriaNode* tree = CriteriaFormulaCompileEntry(code, tables_, scope_.arena, err);
    FormulaFreeOperands(0, code);
    return tree;
  }
  RangeDesc second_{};
};

TEST_F(TwoTableTest, FieldToFieldEqualityIsAnEquiJoin) {
  int err = -1;
  CriteriaNode* eq = Formula("NAME=KEY", &err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(eq && CriteriaIsLeaf(eq));
  EXPECT_EQ(eq->kind, kLeafEquiJoin);
  EXPECT_EQ(CodeOps(eq->code).back(), kFcCritEq);
  EXPECT_NE(eq->firstTable, nullptr);
  EXPECT_NE(eq->secondTable, nullptr);
  CriteriaNode* gt = Formula("NAME>KEY", &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(gt->kind, kLeafTwoTables);
  EXPECT_EQ(CodeOps(gt->code).back(), kFcGt);
}

TEST_F(TwoTableTest, OrOverAndIsDistributed) {
  // (x AND y) OR z over two tables becomes (x OR z) AND (y OR z).
  int err = -1;
  CriteriaNode* tree = Formula("(AMOUNT>1#AND#CITY=\"York\")#OR#TOWN=\"Leeds\"", &err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->kind, kNodeAnd);
  ASSERT_TRUE(tree->left && tree->right);
  EXPECT_EQ(tree->left->kind, kNodeOr);
  EXPECT_EQ(tree->right->kind, kNodeOr);
  EXPECT_EQ(CriteriaLeafCount(tree), 4);
  // Both clauses end in a copy of z.
  QueryField* z1 = CriteriaOperandField(tree->left->right->code);
  QueryField* z2 = CriteriaOperandField(tree->right->right->code);
  ASSERT_TRUE(z1 && z2);
  EXPECT_STREQ(z1->name, "TOWN");
  EXPECT_STREQ(z2->name, "TOWN");
  EXPECT_NE(tree->left->right, tree->right->right);
}

TEST_F(TwoTableTest, ExplodingNormalFormIsBounded) {
  // (a1 AND b1) OR (a2 AND b2) OR ... doubles per term; twenty terms pass
  // the rewrite's node bound long before memory runs out.
  std::string text;
  for (int i = 0; i < 20; ++i) {
    if (i) text += "#OR#";
    text += "(AMOUNT>" + std::to_string(i) + "#AND#TOWN=\"t" + std::to_string(i) + "\")";
  }
  int err = 0;
  EXPECT_EQ(Formula(text.c_str(), &err), nullptr);
  EXPECT_EQ(err, kQmTooDeep);
}

}  // namespace
