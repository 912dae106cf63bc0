// Tables, fields and cursors: field lookup, the condition table and the
// criteria test.
#include <cstring>
#include <vector>

#include "fcode.h"
#include "query_fixture.h"
#include "query_internal.h"

namespace {

// Builds two small worksheet tables side by side and runs the field lookup, the compiled condition
// table and the open-cursor list against them. SetUp turns two ranges into a linked QueryTable
// list, and tests that need a single table cut it by clearing next. Constant and Join build
// criteria trees by hand in the test's arena; QueryCursorOpen flattens such a tree into conditions
// and QueryCriteriaTest evaluates them. Open cursors hang on g_query.openCursors, so the tests
// that open them finish with QueryCursorsRelease.
class TableTest : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    PutLabel(Cell(0, 0), "NAME");
    PutLabel(Cell(1, 0), "A.B");
    PutLabel(Cell(0, 1), "x");
    PutLabel(Cell(3, 0), "NAME");
    PutLabel(Cell(4, 0), "TOWN");
    PutLabel(Cell(3, 1), "y");
    first_ = Range(0, 0, 1, 1);
    second_ = Range(3, 0, 4, 1);
    const void* refs[] = {&first_, &second_, nullptr};
    ASSERT_EQ(QueryTableListBuild(refs, scope_.arena, &tables_), 0);
    // The second table is called A on purpose: the first table's header A.B can then be read as a
    // table and a field, or as one whole name.
    tables_->name = "T1";
    tables_->next->name = "A";
  }
  RangeDesc first_{}, second_{};
  ArenaScope scope_;
  QueryTable* tables_ = nullptr;
};

TEST_F(TableTest, FieldLookupPlainAndQualified) {
  struct Case {
    const char* name;
    int result;
    int table;   // 0 first, 1 second
  };
  const Case cases[] = {
      {"NAME", kQmAmbiguousField, 0},
      {"name", kQmAmbiguousField, 0},
      {"T1.NAME", 0, 0},
      {"a.name", 0, 1},
      {"TOWN", 0, 1},
      {"T1,NAME", 0, 0},
      {"COLOUR", kQmFieldNotFound, 0},
      {"T1.TOWN", kQmFieldNotFound, 0},   // T1 has no TOWN, nor any table "T1.TOWN"
      {"A.B", 0, 0},       // table A has no B: the whole name is T1's field
      {"B", 0, 0},         // a qualified header answers to its last part
  };
  for (const Case& c : cases) {
    QueryField* f = nullptr;
    EXPECT_EQ(QueryFieldFind(c.name, tables_, &f, nullptr), c.result) << c.name;
    if (c.result == 0) {
      ASSERT_NE(f, nullptr) << c.name;
      EXPECT_TRUE(f->table == (c.table ? tables_->next : tables_)) << c.name;
    }
  }
}

TEST_F(TableTest, FieldsFoundAreKnownToTheAskingTableById) {
  QueryTable* asking = tables_->next;
  QueryField* f = nullptr;
  ASSERT_EQ(QueryFieldFind("T1.NAME", tables_, &f, asking), 0);
  bool known = false;
  // The field found belongs to T1. The asking table must now hold a record of its own with the
  // same id, hence the g != f.
  for (QueryField* g = asking->fields; g; g = g->next) known = known || (g->id == f->id && g != f);
  EXPECT_TRUE(known);
  EXPECT_EQ(QueryTableCapabilities(tables_), kCapWorksheet);
}

// A leaf whose code pushes a constant: 1, 0, NA or ERR.
CriteriaNode* Constant(int v, uint16_t arena) {
  // Twelve bytes hold the longest form: the opcode at 0, the real from 1 to 10 and the end code at
  // 11. The two short forms end at byte 1.
  auto* code = static_cast<uint8_t*>(QueryAlloc(arena, 12));
  if (v == 2) {
    code[0] = 31;   // @NA
    code[1] = kFcEnd;
  } else if (v == 3) {
    code[0] = 32;   // @ERR
    code[1] = kFcEnd;
  } else {
    code[0] = kFcNumber;
    CodePutReal(code + 1, v);
    code[11] = kFcEnd;
  }
  auto* n = static_cast<CriteriaNode*>(QueryAlloc(arena, sizeof(CriteriaNode)));
  n->kind = kLeafOneTable;
  n->code = code;
  n->codeLength = 12;
  return n;
}

// Makes an inner node. The left child's conditions come first in the cursor's table, so A, B and C
// below become conditions 0, 1 and 2.
CriteriaNode* Join(uint8_t kind, CriteriaNode* a, CriteriaNode* b, uint16_t arena) {
  auto* n = static_cast<CriteriaNode*>(QueryAlloc(arena, sizeof(CriteriaNode)));
  n->kind = kind;
  n->left = a;
  n->right = b;
  return n;
}

TEST_F(TableTest, OrThenAndTakesItsSuccessors) {
  // (A OR B) AND C: A true goes to C, A false to B; B true to C.
  QueryTable* one = tables_->next;   // a single table, no other
  tables_->next = nullptr;
  (void)one;
  const int kNa = 2, kErr = 3;
  struct Case {
    int a, b, c;
    int expected;
  };
  // NA counts as true and ERR as false. With ERR, NA, 1 the first condition fails over to B, B
  // passes to C, and C gives 1.
  const Case cases[] = {
      {1, 0, 1, 1}, {1, 0, 0, 0}, {0, 1, 1, 1}, {0, 0, 1, 0}, {0, 1, 0, 0},
      {kNa, 0, 1, 1}, {kErr, 0, 1, 0}, {kErr, kNa, 1, 1}, {1, 0, kNa, 1}, {1, 0, kErr, 0},
  };
  for (const Case& k : cases) {
    CriteriaNode* tree = Join(kNodeAnd, Join(kNodeOr, Constant(k.a, scope_.arena), Constant(k.b, scope_.arena),
                                             scope_.arena),
                              Constant(k.c, scope_.arena), scope_.arena);
    QueryCursor* c = nullptr;
    ASSERT_EQ(QueryCursorOpen(tables_, nullptr, tree, 0, &c), 0);
    // Three conditions of 12 bytes each.
    ASSERT_EQ(c->conditionBytes, 36);
    // A successor is the index of the next condition and 0 ends the test, which is free for that
    // use because no condition leads back to the first.
    EXPECT_EQ(+c->conditions[0].onTrue, 2);
    EXPECT_EQ(+c->conditions[0].onFalse, 1);
    EXPECT_EQ(+c->conditions[1].onTrue, 2);
    EXPECT_EQ(+c->conditions[1].onFalse, 0);
    EXPECT_EQ(+c->conditions[2].onTrue, 0);
    EXPECT_EQ(+c->conditions[2].onFalse, 0);
    EXPECT_EQ(QueryCriteriaTest(c), k.expected) << k.a << " " << k.b << " " << k.c;
    c->ops->destroy(c);
  }
  EXPECT_EQ(QueryCursorsRelease(), 0);
}

TEST_F(TableTest, TooManyConditionsForOneBlock) {
  tables_->next = nullptr;
  // 15,872 / 12 = 1,322 conditions fit; one more does not.
  auto balanced = [&](int leaves) {
    // Joining neighbours level by level keeps the tree shallow: 1,323 and 1,322 leaves both need
    // 11 levels, so only the number of conditions can separate the two results.
    std::vector<CriteriaNode*> level;
    for (int i = 0; i < leaves; ++i) level.push_back(Constant(1, scope_.arena));
    while (level.size() > 1) {
      std::vector<CriteriaNode*> up;
      for (size_t i = 0; i + 1 < level.size(); i += 2) up.push_back(Join(kNodeAnd, level[i], level[i + 1], scope_.arena));
      // An odd node moves up unjoined: 1,323 leaves give 661 joins and one leaf.
      if (level.size() % 2) up.push_back(level.back());
      level.swap(up);
    }
    return level[0];
  };
  QueryCursor* c = nullptr;
  // 1,323 conditions take 15,876 bytes, 4 more than the block; 1,322 take 15,864.
  EXPECT_EQ(QueryCursorOpen(tables_, nullptr, balanced(1323), 0, &c), kQmTooDeep);
  EXPECT_EQ(c, nullptr);
  ASSERT_EQ(QueryCursorOpen(tables_, nullptr, balanced(1322), 0, &c), 0);
  EXPECT_EQ(QueryCriteriaTest(c), 1);
  EXPECT_EQ(QueryCursorsRelease(), 0);
}

TEST_F(TableTest, OpenCursorsAreReleasedTogether) {
  tables_->next = nullptr;
  QueryCursor* a = nullptr;
  QueryCursor* b = nullptr;
  ASSERT_EQ(QueryCursorOpen(tables_, nullptr, nullptr, 0, &a), 0);
  ASSERT_EQ(QueryCursorOpen(tables_, nullptr, nullptr, 0, &b), 0);
  // The newest cursor heads the list, so b points to a until a is unlinked.
  EXPECT_EQ(g_query.openCursors, b);
  QueryCursorUnlink(a);
  EXPECT_EQ(b->nextOpen, nullptr);
  QueryCursorRelink(a);
  // On this second call a is already the head and must not be linked in again.
  QueryCursorRelink(a);
  EXPECT_EQ(g_query.openCursors, a);
  EXPECT_EQ(QueryCursorsRelease(), 0);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

}  // namespace
