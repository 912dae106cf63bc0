// The outside-table class and the criteria translation judged against
// capabilities blocks of the tests' own: the table's capability word, the
// translation of every criterion element bit by bit, the operands and trees
// the driver is given, and the filter nodes made from compiled criteria.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fcode.h"
#include "outside_query.h"
#include "pool.h"
#include "query_fixture.h"
#include "query_work.h"

namespace {

// A capabilities block with the named bits set.
struct Caps {
  // Words are stored low byte first, so bit 15 of word 34 is the top bit of b[35]. The block
  // starts as zeros, which means nothing is supported until a test sets a bit.
  uint8_t b[kCapabilitiesSize] = {};
  // Reads the word, changes one bit and writes it back, so bits set earlier in the same word stay.
  // It returns the block itself, so calls can be chained.
  Caps& Set(int offset, int bit) { return Word(offset, uint16_t(CapabilityWordGet(b, offset) | (1u << bit))); }
  Caps& Clear(int offset, int bit) { return Word(offset, uint16_t(CapabilityWordGet(b, offset) & ~(1u << bit))); }
  // Replaces the whole word. In a chain it must therefore come before any Set on the same word, or
  // those bits are lost.
  Caps& Word(int offset, uint16_t w) {
    b[offset] = uint8_t(w);
    b[offset + 1] = uint8_t(w >> 8);
    return *this;
  }
  // Every support word valid and full, word 34 and the others as well.
  static Caps All() {
    Caps c;
    for (int offset = 0; offset < kCapabilitiesSize; offset += 2) c.Word(offset, 0xFFFF);
    return c;
  }
};

// The bit of the validity mask (word 2) that makes a support word count.
int MaskBit(int word) {
  // Word 56 and word 58 are the two halves of one double word and share validity bit 2. Words
  // outside this list, such as 34, give -1, which must not be passed on to Set as a bit number.
  switch (word) {
    case 62: return 1;
    case 56: case 58: return 2;
    case 54: return 3;
    case 50: return 4;
    case 46: return 5;
    case 42: return 6;
    case 38: return 7;
    default: return -1;
  }
}

// An outside table over a database record with the block.
struct FakeTable {
  // The records point at one another inside the object, so a FakeTable has to stay where it was
  // built; a copy would still point into the first one.
  OutsideTableId id{nullptr, "people", nullptr, 0};
  DatabaseConnectionRec db{};
  OutsideTableRec rec{};
  QueryTable table{};
  explicit FakeTable(uint8_t* caps, const char* name = "people") {
    id.table = name;
    // The block is held by pointer and not copied. A test may change its Caps after building the
    // table and the next call sees the change, but the Caps must outlive the table.
    db.capabilities = caps;
    rec.parent = &db;
    rec.name = const_cast<char*>(name);
    rec.id = &id;
    table.kind = kTableOutside;
    table.source = &rec;
  }
};

// Each case sets one word in an empty block and expects the constant 0x8000 plus at most one flag.
// For example, 0x2000 in word 26 gives 0x8000 | 0x1000 = 0x9000.
TEST(OutsideCaps, TheCapabilityWordFollowsTheDatabasesBlock) {
  struct Case {
    int offset;
    uint16_t bits;
    uint16_t flag;
  };
  // Word 82 needs both of its top bits: 0x8000 or 0x4000 alone adds nothing, and only 0xC000 gives
  // 0x0100. The last three cases set bits that must not reach the capability word at all.
  const Case cases[] = {
      {26, 0x8000, 0x0040}, {26, 0x0400, 0x2000}, {26, 0x2000, 0x1000}, {26, 0x4000, 0x0800},
      {70, 0x0020, 0x4000}, {82, 0x8000, 0x0000}, {82, 0x4000, 0x0000}, {82, 0xC000, 0x0100},
      {18, 0x8000, 0x0020}, {18, 0x4000, 0x0080}, {18, 0x2000, 0x0010}, {18, 0x0800, 0x0008},
      {18, 0x0200, 0x0000}, {34, 0xFFFF, 0x0000}, {26, 0x0300, 0x0000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.offset) + " " + std::to_string(k.bits));
    Caps c;
    c.Word(k.offset, k.bits);
    FakeTable t(c.b);
    EXPECT_EQ(OutsideTableCaps(&t.table), 0x8000 | k.flag);
  }
  Caps all = Caps::All();
  // A full block must give exactly the union of the flags above, so a stray extra flag fails here
  // as well.
  FakeTable full(all.b);
  EXPECT_EQ(OutsideTableCaps(&full.table), 0x8000 | 0x40 | 0x2000 | 0x1000 | 0x800 | 0x4000 | 0x100 | 0x20 | 0x80 |
                                               0x10 | 0x08);
  FakeTable none(nullptr);
  EXPECT_EQ(OutsideTableCaps(&none.table), 0x8000) << "a database without a block offers nothing more";
}

// Every row of the translation: criterion element, driver code, support
// word (58 the high word of the double word at 56), bit.
struct Row {
  uint8_t element;
  int16_t code;
  int word;
  int bit;
};
// In words 38, 42, 58 and 62 code and bit add up to a constant (16, 34, 81 and 118), but words 50
// and 54 have exceptions, such as code 33 at bit 0 and code 61 at bit 8. A code can therefore not
// be worked out from its bit. Several elements may share one row's code and bit, as 20, 130 and
// 217 do.
const Row kRows[] = {
    {14, 24, 42, 10}, {15, 19, 42, 15}, {16, 20, 42, 14}, {17, 21, 42, 13}, {18, 22, 42, 12}, {19, 25, 42, 9},
    {29, 23, 42, 11}, {20, 4, 38, 12},  {130, 4, 38, 12}, {217, 4, 38, 12}, {21, 5, 38, 11},  {219, 5, 38, 11},
    {22, 8, 38, 8},   {23, 9, 38, 7},   {24, 6, 38, 10},  {25, 7, 38, 9},   {26, 1, 38, 15},  {27, 2, 38, 14},
    {28, 3, 38, 13},  {30, 49, 46, 15}, {59, 31, 46, 10}, {128, 112, 46, 7}, {33, 33, 50, 0}, {34, 40, 50, 9},
    {35, 47, 50, 2},  {36, 42, 50, 7},  {37, 41, 50, 8},  {38, 44, 50, 5},  {39, 46, 50, 3},  {40, 38, 50, 11},
    {41, 48, 50, 1},  {42, 37, 50, 12}, {43, 36, 50, 13}, {44, 35, 50, 14}, {45, 34, 50, 15}, {46, 39, 50, 10},
    {47, 43, 50, 6},  {63, 45, 50, 4},  {54, 66, 58, 15}, {55, 70, 58, 11}, {60, 67, 58, 14}, {61, 68, 58, 13},
    {62, 69, 58, 12}, {64, 72, 58, 9},  {65, 73, 58, 8},  {66, 74, 58, 7},  {67, 75, 58, 6},  {131, 71, 58, 10},
    {77, 84, 56, 13}, {78, 85, 56, 12}, {70, 54, 54, 11}, {71, 62, 54, 3},  {74, 65, 54, 0},  {75, 64, 54, 1},
    {101, 58, 54, 6}, {102, 56, 54, 9}, {103, 55, 54, 10}, {104, 51, 54, 14}, {105, 53, 54, 12}, {107, 61, 54, 8},
    {109, 57, 54, 7}, {113, 60, 54, 4}, {56, 105, 62, 13}, {57, 106, 62, 12}, {58, 104, 62, 14}, {116, 107, 62, 11},
    {117, 110, 62, 8}, {118, 103, 62, 15}, {119, 108, 62, 10}, {120, 109, 62, 9},
};

TEST(OutsideCriteria, EveryElementTranslatesOnlyWithItsSupportBit) {
  for (const Row& r : kRows) {
    SCOPED_TRACE("element " + std::to_string(r.element));
    const uint8_t element[2] = {r.element, 0};
    // A value that no row holds, so the check below fails if the call accepts the element without
    // storing a code.
    int16_t code = -7;
    Caps c;
    // The least block that will do: the general switch, the validity bit and the one support bit.
    // For element 14 that is word 34 bit 15, word 2 bit 6 and word 42 bit 10, giving code 24.
    c.Set(34, 15).Set(2, MaskBit(r.word)).Set(r.word, r.bit);
    EXPECT_EQ(CriteriaElementDriverCode(element, c.b, &code), 1);
    EXPECT_EQ(code, r.code);
    // Every other bit of the word does not do.
    Caps others;
    // The word is valid and full except for the one bit; for bit 12 it is 0xEFFF. An
    // implementation testing a neighbouring bit would accept the element here.
    others.Set(34, 15).Set(2, MaskBit(r.word)).Word(r.word, uint16_t(~(1u << r.bit)));
    EXPECT_EQ(CriteriaElementDriverCode(element, others.b, &code), 0);
    // A support word whose validity bit is clear counts as 0.
    Caps invalid = Caps::All();
    invalid.Clear(2, MaskBit(r.word));
    EXPECT_EQ(CriteriaElementDriverCode(element, invalid.b, &code), 0);
    // Without word 34 bit 15 nothing is accepted.
    Caps closed = Caps::All();
    closed.Clear(34, 15);
    EXPECT_EQ(CriteriaElementDriverCode(element, closed.b, &code), 0);
  }
  // Operands are accepted with code 0; elements the table lacks never.
  Caps open;
  open.Set(34, 15);
  // Only word 34 bit 15 is set here, so these elements need neither a support bit nor a valid
  // mask.
  for (uint8_t e : {0, 1, 2, 5, 6, 12, 13, 218}) {
    const uint8_t element[2] = {e, 0};
    int16_t code = -7;
    EXPECT_EQ(CriteriaElementDriverCode(element, open.b, &code), 1) << int(e);
    EXPECT_EQ(code, 0);
  }
  Caps all = Caps::All();
  // The block is full, so a refusal can come only from the element having no translation, not from
  // a bit that is lacking.
  for (uint8_t e : {31, 32, 48, 68, 100, 122, 166, 215, 216}) {
    const uint8_t element[2] = {e, 0};
    int16_t code = 0;
    EXPECT_EQ(CriteriaElementDriverCode(element, all.b, &code), 0) << int(e);
  }
}

// An @function of one argument that no driver is given.
constexpr uint8_t kFcUntranslated = 49;

// Compiled criterion code, element by element.
struct Code {
  // Elements are appended in postfix order, operands before their operator: Field, Number(3),
  // Op(kFcGt) stands for field > 3.
  std::vector<uint8_t> bytes;
  Code& Number(long double v) {
    bytes.push_back(kFcNumber);
    // A number takes eleven bytes: its tag and a ten-byte real.
    uint8_t real[10];
    CodePutReal(real, v);
    bytes.insert(bytes.end(), real, real + 10);
    return *this;
  }
  Code& Date(long double v) {
    Number(v);
    // Number has just appended a tag and ten bytes, so the tag lies eleven from the end. Only the
    // tag tells a date from a plain number; the value is stored the same way.
    bytes[bytes.size() - 11] = kFcCritNumber;
    return *this;
  }
  Code& Packed(uint16_t w) {
    bytes.push_back(kFcPacked);
    bytes.push_back(uint8_t(w));
    bytes.push_back(uint8_t(w >> 8));
    return *this;
  }
  Code& Text(const char* s) {
    bytes.push_back(kFcText);
    // The terminating zero is part of the element, so "B*" takes four bytes with its tag.
    bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
    return *this;
  }
  Code& Field(const FieldValue* v) {
    bytes.push_back(kFcTyped);
    uint8_t far[4];
    // The code holds a four-byte pool reference instead of a pointer. Tests that only ask whether
    // a field can go over pass null here.
    CodePutLong(far, PoolFarOf(v));
    bytes.insert(bytes.end(), far, far + 4);
    return *this;
  }
  Code& Op(uint8_t e) {
    bytes.push_back(e);
    return *this;
  }
  Code& Fn(uint8_t e, uint8_t count) {
    bytes.push_back(e);
    // Functions with a variable number of arguments carry their count in the byte after the
    // element.
    bytes.push_back(count);
    return *this;
  }
  // Appends the end mark, so it is called once, when the code is complete. The pointer refers to
  // the vector's own storage and is good only until the vector changes or goes away.
  const uint8_t* End() {
    bytes.push_back(kFcEnd);
    return bytes.data();
  }
};

// The node borrows the bytes of the code, which must outlive it and not grow afterwards. Taking
// the length after End counts the end mark too.
CriteriaNode Leaf(Code& code) {
  CriteriaNode n{};
  n.kind = kLeafOneTable;
  n.code = code.End();
  n.codeLength = uint16_t(code.bytes.size());
  return n;
}

TEST(OutsideCriteria, OperandsNeedTheirBitsAndPatternsTheirs) {
  struct Case {
    const char* what;
    Code code;
    std::vector<std::pair<int, int>> bits;   // set in an empty block with word 34 bit 15
    int expected;
  };
  const FieldValue* none = nullptr;
  // Constants need word 34 bit 13, fields bit 14. A text is judged together with the comparison
  // after it: with wildcards under 130 it needs word 38 bit 4, under 219 also bit 13, because a
  // not-match is built as a NOT over a match. Without wildcards neither bit is asked for. The bit
  // of the comparison itself is not looked at here, which is why 130 passes without word 38 bit
  // 12.
  std::vector<Case> cases = {
      {"number", Code().Number(3), {{34, 13}}, 1},
      {"number without bit 13", Code().Number(3), {{34, 14}}, 0},
      {"packed", Code().Packed(3), {{34, 13}}, 1},
      {"date", Code().Date(3), {{34, 13}}, 1},
      {"text", Code().Text("Boston").Op(kFcEq), {{34, 13}}, 1},
      {"text without bit 13", Code().Text("Boston").Op(kFcEq), {{34, 14}}, 0},
      {"pattern without word 38 bit 4", Code().Text("B*").Op(130), {{34, 13}, {2, 7}}, 0},
      {"pattern", Code().Text("B*").Op(130), {{34, 13}, {2, 7}, {38, 4}}, 1},
      {"pattern with word 38 not valid", Code().Text("B*").Op(130), {{34, 13}, {38, 4}}, 0},
      {"not-match pattern without bit 13", Code().Text("B?").Op(219), {{34, 13}, {2, 7}, {38, 4}}, 0},
      {"not-match pattern", Code().Text("B?").Op(219), {{34, 13}, {2, 7}, {38, 4}, {38, 13}}, 1},
      {"not-match without wildcards", Code().Text("B").Op(219), {{34, 13}}, 1},
      {"field", Code().Field(none), {{34, 14}}, 1},
      {"field without bit 14", Code().Field(none), {{34, 13}}, 0},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    Caps c;
    c.Set(34, 15);
    for (auto [offset, bit] : k.bits) c.Set(offset, bit);
    EXPECT_EQ(CriteriaOperandPushable(k.code.End(), c.b), k.expected);
  }
  // A cell reference never goes over.
  const uint8_t cell[] = {kFcCell, 0, 0, 0, 0, kFcEnd};
  // With a full block the refusal must come from the kind of operand and not from a capability.
  Caps all = Caps::All();
  EXPECT_EQ(CriteriaOperandPushable(cell, all.b), 0);
}

TEST(OutsideCriteria, ATreeGoesOverWhenEveryPartOfItCan) {
  // "field > 3", and "field = @f(3)" of an @function the table lacks.
  Code good, bad, paren;
  good.Field(nullptr).Number(3).Op(kFcGt);
  bad.Field(nullptr).Number(3).Op(kFcUntranslated).Op(kFcEq);
  paren.Field(nullptr).Number(3).Op(kFcParen).Op(kFcGt);
  CriteriaNode g = Leaf(good), b = Leaf(bad), p = Leaf(paren);
  Caps c;
  // Exactly what field > 3 needs: the general switch, fields, constants, word 38 made valid, and
  // its bit 9 for the greater-than code. AND and OR are left out so that they can be added one at
  // a time.
  c.Set(34, 15).Set(34, 14).Set(34, 13).Set(2, 7).Set(38, 9);
  // No criteria at all counts as something the driver can take.
  EXPECT_EQ(CriteriaTreePushable(nullptr, c.b), 1);
  EXPECT_EQ(CriteriaTreePushable(&g, c.b), 1);
  EXPECT_EQ(CriteriaTreePushable(&p, c.b), 1) << "parentheses are skipped";
  EXPECT_EQ(CriteriaTreePushable(&b, c.b), 0);
  CriteriaNode both{}, either{};
  both.kind = kNodeAnd;
  // The tree is only read, so one leaf can stand on both sides.
  both.left = both.right = &g;
  either.kind = kNodeOr;
  either.left = &g;
  either.right = &g;
  EXPECT_EQ(CriteriaTreePushable(&both, c.b), 0) << "AND needs word 38 bit 15";
  c.Set(38, 15);
  EXPECT_EQ(CriteriaTreePushable(&both, c.b), 1);
  EXPECT_EQ(CriteriaTreePushable(&either, c.b), 0) << "OR needs word 38 bit 14";
  c.Set(38, 14);
  EXPECT_EQ(CriteriaTreePushable(&either, c.b), 1);
  either.right = &b;
  EXPECT_EQ(CriteriaTreePushable(&either, c.b), 0) << "one leaf the driver cannot take keeps the whole tree";
  Caps unmasked = c;
  // Word 38 still holds all its bits, but without its validity bit they count as 0, so a tree
  // accepted a moment ago is refused.
  unmasked.Clear(2, 7);
  EXPECT_EQ(CriteriaTreePushable(&both, unmasked.b), 0);
  // A condition given as SQL text.
  CriteriaNode sql{};
  // The text condition has its own switch, word 78 bit 11; the bits for fields, constants and
  // operators already set do not help it.
  sql.kind = 5;
  EXPECT_EQ(CriteriaTreePushable(&sql, c.b), 0);
  c.Set(78, 11);
  EXPECT_EQ(CriteriaTreePushable(&sql, c.b), 1);
  // Through the table: only when its capability word allows criteria.
  FakeTable t(c.b);
  EXPECT_EQ(OutsideCriteriaPushable(&t.table, &g), 0);
  // Bit 13 of word 26 is the 0x1000 flag of the table's capability word. The table holds a pointer
  // to c, so the change takes effect without building it again.
  c.Set(26, 13);
  EXPECT_EQ(OutsideCriteriaPushable(&t.table, &g), 1);
  EXPECT_EQ(OutsideCriteriaPushable(&t.table, &b), 0);
  QueryTable sheet{};
  // A worksheet table is refused by its kind; it has no source record here that could be asked.
  sheet.kind = kTableWorksheet;
  EXPECT_EQ(OutsideCriteriaPushable(&sheet, &g), 0);
}

TEST(OutsideCriteria, WildcardsBecomeTheDriversInPlace) {
  struct Case {
    const char* text;
    int has;
    const char* converted;
  };
  // One character replaces one character, so the length stays and the work can be done in place. A
  // percent sign already in the text is left alone and does not count as a wildcard; escaping it
  // is part of building the filter.
  const Case cases[] = {
      {"a*b?c", 1, "a%b_c"}, {"plain", 0, "plain"}, {"*", 1, "%"}, {"??", 1, "__"}, {"", 0, ""}, {"50%", 0, "50%"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(TextHasWildcard(k.text), k.has) << k.text;
    std::string s = k.text;
    // The same answer as TextHasWildcard is expected, so a caller can convert and test in a single
    // call.
    EXPECT_EQ(WildcardsToDriver(s.data()), k.has) << k.text;
    EXPECT_EQ(s, k.converted);
  }
}

// The filter as text: operators with their three operand places, fields,
// texts, numbers and dates in the order made.
std::string Nodes(const OutsideCursorRec* c) {
  std::string s;
  for (const DriverValue& n : c->filter) {
    if (!s.empty()) s += " ";
    if (n.cls == kValueClassOperator) {
      s += "op" + std::to_string(n.data.op.code) + "(" + std::to_string(n.data.op.operand[0]) + "," +
           std::to_string(n.data.op.operand[1]) + "," + std::to_string(n.data.op.operand[2]) + ")";
    } else if (n.cls == kValueClassField) {
      // The number is an index into the select's field entries; -1 marks a field of a table the
      // select does not read.
      s += "f" + std::to_string(n.data.field);
    } else if (n.dataType == kTypeText) {
      // The text is taken by its length and not up to a terminating zero, and the second stored
      // length must agree with it.
      s += "'" + std::string(n.data.t.text, n.data.t.length) + "'";
      EXPECT_EQ(n.data.t.lengthPlus1, n.data.t.length + 1);
    } else {
      char b[40];
      std::snprintf(b, sizeof b, "%s%g", n.dataType == kTypeDate ? "d" : "", n.data.number);
      s += b;
    }
  }
  return s;
}

// A cursor over "people" (output field "name") for the translation, with
// "city" of the same table and "no" of another table beside it.
class OutsideFilter : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    arena_ = std::make_unique<ArenaScope>();
    caps_ = Caps::All();
    people_ = std::make_unique<FakeTable>(caps_.b);
    orders_ = std::make_unique<FakeTable>(caps_.b, "orders");
    // One database holds both tables.
    orders_->rec.parent = &people_->db;
    people_->table.arena = orders_->table.arena = arena_->arena;
    list_ = FieldValueListNew(arena_->arena);
    ASSERT_NE(list_, nullptr);
    const struct {
      QueryTable* table;
      const char* name;
      uint16_t column;
    } fields[] = {{&people_->table, "name", 0}, {&people_->table, "city", 1}, {&orders_->table, "no", 1}};
    // "city" and "no" both have column number 1, so a lookup by column alone would mix them up;
    // the table has to match too.
    for (const auto& f : fields) {
      QueryField* q = nullptr;
      ASSERT_EQ(QueryFieldNew(f.table, QueryFieldIdNext(), f.name, f.column, 0, &q), 0);
      FieldValue* v = FieldValueAppend(list_, q);
      ASSERT_NE(v, nullptr);
      values_.push_back(v);
    }
  }
  void TearDown() override {
    // The cursor refers to list entries made in the arena, so it goes before the arena does.
    Drop();
    arena_.reset();
    QueryProgram::TearDown();
  }
  void Drop() {
    if (!c_) return;
    // The filter's texts are separate allocations held by the cursor as plain pointers; deleting
    // the cursor does not free them.
    for (char* t : c_->filterTexts) std::free(t);
    delete c_;
    c_ = nullptr;
  }
  // The filter of the tree over a fresh cursor; the build's result.
  int Build(CriteriaNode* tree) {
    // Each build starts from a new cursor, so entries and nodes added by an earlier build cannot
    // show up in this one.
    Drop();
    c_ = new OutsideCursorRec{};
    c_->database = &people_->db;
    c_->tables = &people_->table;
    c_->tree = tree;
    OutsideTableId id{};
    OutsideTableIdCopy(&id, &people_->rec);
    c_->tableIds.push_back(id);
    // Only "name" is read by the select, as entry 0. The read list, the entry fields and the
    // driver's entries run in parallel and must each get one item.
    c_->read.push_back(list_->first);
    c_->entryFields.push_back(FieldValueField(&list_->first->v));
    c_->fieldEntries.push_back(DriverFieldEntry{0, 1, "name"});
    c_->desc = &desc_;
    desc_ = OutsideSelectDesc{};
    // The description borrows the vectors' storage, so these pointers are taken after the vectors
    // are filled.
    desc_.tables = c_->tableIds.data();
    desc_.tableCount = 1;
    desc_.fields = c_->fieldEntries.data();
    desc_.fieldCount = 1;
    return OutsideFilterBuild(c_);
  }
  // The code is taken by value because Leaf appends an end mark; the caller's copy stays open. The
  // cursor's tree points at the local leaf and is not to be read after the return.
  std::string Filter(Code code) {
    CriteriaNode leaf = Leaf(code);
    EXPECT_EQ(Build(&leaf), 0);
    return Nodes(c_);
  }
  FieldValue* Name() { return values_[0]; }
  FieldValue* City() { return values_[1]; }
  FieldValue* OrderNo() { return values_[2]; }

  std::unique_ptr<ArenaScope> arena_;
  Caps caps_;
  std::unique_ptr<FakeTable> people_, orders_;
  FieldValueList* list_ = nullptr;
  std::vector<FieldValue*> values_;
  OutsideCursorRec* c_ = nullptr;
  OutsideSelectDesc desc_{};
};

TEST_F(OutsideFilter, OperatorsAndFunctionsBecomeNodesBeforeTheirOperands) {
  struct Case {
    const char* what;
    Code code;
    const char* nodes;
  };
  // Postfix code turns into nodes that refer to each other by place. In the arithmetic case, (name
  // + 1) = 2, node 0 is the comparison of nodes 1 and 4, and node 1 adds nodes 2 and 3. A node has
  // three operand places, so longer lists chain through op12: in op109(1,2,5) the third place
  // leads to op12(3,4,-1), which holds the last two values. The not-match with wildcards is the
  // one case starting op3(2,-1,-1), where the field comes before the op14 that uses it.
  std::vector<Case> cases = {
      {"each comparison", Code().Field(Name()).Number(2).Op(kFcLe), "op8(1,2,-1) f0 2"},
      {">=", Code().Field(Name()).Number(2).Op(kFcGe), "op9(1,2,-1) f0 2"},
      {"<", Code().Field(Name()).Number(2).Op(kFcLt), "op6(1,2,-1) f0 2"},
      {">", Code().Field(Name()).Number(2).Op(kFcGt), "op7(1,2,-1) f0 2"},
      {"<>", Code().Field(Name()).Number(2).Op(kFcNe), "op5(1,2,-1) f0 2"},
      {"=", Code().Field(Name()).Number(2).Op(kFcEq), "op4(1,2,-1) f0 2"},
      {"arithmetic", Code().Field(Name()).Number(1).Op(kFcAdd).Number(2).Op(kFcEq),
       "op4(1,4,-1) op19(2,3,-1) f0 1 2"},
      {"parentheses", Code().Field(Name()).Number(1).Op(kFcSub).Op(kFcParen).Number(2).Op(kFcMul).Number(3).Op(kFcEq),
       "op4(1,6,-1) op21(2,5,-1) op20(3,4,-1) f0 1 2 3"},
      {"unary plus dropped", Code().Field(Name()).Op(kFcPlus).Number(1).Op(kFcGt), "op7(1,2,-1) f0 1"},
      {"negation and NOT", Code().Field(Name()).Op(kFcNegate).Number(1).Op(kFcGt).Op(kFcNot),
       "op3(1,-1,-1) op7(2,4,-1) op24(3,-1,-1) f0 1"},
      {"@IF", Code().Field(Name()).Number(1).Op(kFcGt).Number(2).Number(3).Op(kFcIf),
       "op31(1,4,5) op7(2,3,-1) f0 1 2 3"},
      {"a list past three operands", Code().Number(1).Number(2).Number(3).Number(4).Number(5).Fn(128, 5),
       "op112(1,5,3) 1 2 3 4 op12(2,4,6) 5"},
      {"a fourth operand in the third place", Code().Number(1).Number(2).Number(3).Number(4).Op(120),
       "op109(1,2,5) 1 2 3 4 op12(3,4,-1)"},
      {"a packed number", Code().Field(Name()).Packed(14).Op(kFcEq), "op4(1,2,-1) f0 7"},
      {"dates in the drivers' days", Code().Field(Name()).Date(59).Op(kFcEq), "op4(1,2,-1) f0 d60"},
      {"a date from 61 on", Code().Field(Name()).Date(61).Op(kFcEq), "op4(1,2,-1) f0 d61"},
      {"an early date", Code().Field(Name()).Date(1).Op(kFcEq), "op4(1,2,-1) f0 d2"},
      {"a text as it is", Code().Field(Name()).Text("O'Brien").Op(kFcEq), "op4(1,2,-1) f0 'O'Brien'"},
      {"a match without wildcards", Code().Field(Name()).Text("B").Op(130), "op4(1,2,-1) f0 'B'"},
      {"a match with wildcards", Code().Field(Name()).Text("B*").Op(130), "op14(1,2,-1) f0 'B%'"},
      {"a pattern's own percent sign", Code().Field(Name()).Text("5%*").Op(130), "op14(1,2,-1) f0 '5\\%%'"},
      {"a not-match with wildcards", Code().Field(Name()).Text("B?").Op(219),
       "op3(2,-1,-1) f0 op14(1,3,-1) 'B_'"},
      {"a not-match without", Code().Field(Name()).Text("B").Op(219), "op5(1,2,-1) f0 'B'"},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Filter(k.code), k.nodes);
    // The driver is given the cursor's own node array, so the filter lives only as long as the
    // cursor.
    EXPECT_EQ(desc_.filter, c_->filter.data());
    // The name field is already entry 0 of the select and is reused, so no entry is added.
    EXPECT_EQ(desc_.fieldCount, 1);
  }
}

TEST_F(OutsideFilter, FieldsOnlyTheFilterReadsGetEntriesOfTheirOwn) {
  // name = city AND city = no: city (people) gets entry 1, each time it is
  // named; "no" is of a table the select does not read.
  Code first, second;
  first.Field(Name()).Field(City()).Op(kFcEq);
  second.Field(City()).Field(OrderNo()).Op(kFcEq);
  CriteriaNode a = Leaf(first), b = Leaf(second), both{};
  both.kind = kNodeAnd;
  both.left = &a;
  both.right = &b;
  ASSERT_EQ(Build(&both), 0);
  // Each mention of city makes its own entry, f1 and then f2, while name reuses entry 0. The
  // unknown "no" becomes f-1 and does not make the build fail.
  EXPECT_EQ(Nodes(c_), "op1(1,4,-1) op4(2,3,-1) f0 f1 op4(5,6,-1) f2 f-1");
  ASSERT_EQ(desc_.fieldCount, 3);
  // Adding entries may move the vector's storage, so the description must point at the array as it
  // is after the build.
  EXPECT_EQ(desc_.fields, c_->fieldEntries.data());
  EXPECT_STREQ(desc_.fields[0].column, "name");
  for (int i : {1, 2}) {
    EXPECT_EQ(desc_.fields[i].table, 0);
    EXPECT_EQ(desc_.fields[i].one, 1);
    EXPECT_STREQ(desc_.fields[i].column, "city");
  }
  // An absent child leaves its place empty; kind 0 makes nothing.
  both.left = nullptr;
  ASSERT_EQ(Build(&both), 0);
  // The right side now starts at place 1, and city is f1 again because the cursor is new.
  EXPECT_EQ(Nodes(c_), "op1(-1,1,-1) op4(2,3,-1) f1 f-1");
  CriteriaNode empty{};
  ASSERT_EQ(Build(&empty), 0);
  // An empty filter must be a null pointer, not the address of an empty array.
  EXPECT_EQ(desc_.filter, nullptr);
  ASSERT_EQ(Build(nullptr), 0);
  EXPECT_EQ(desc_.filter, nullptr);
}

TEST_F(OutsideFilter, ABuildThatCannotFinishLeavesNoFilter) {
  struct Case {
    const char* what;
    Code code;
    int result;
  };
  // 1e400 fits the ten-byte real of the code but lies beyond the largest double, about 1.8e308,
  // and gets an error of its own. The cell reference is written as its tag and four zero bytes. It
  // and the untranslated function both end in kQmTooDeep.
  std::vector<Case> cases = {
      {"a number no double holds", Code().Field(Name()).Number(1e400L).Op(kFcEq), 9495},
      {"a cell reference", Code().Field(Name()).Op(kFcCell).Op(0).Op(0).Op(0).Op(0).Op(kFcEq), kQmTooDeep},
      {"an @function outside the table", Code().Field(Name()).Number(1).Op(kFcUntranslated).Op(kFcEq), kQmTooDeep},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    CriteriaNode leaf = Leaf(k.code);
    EXPECT_EQ(Build(&leaf), k.result);
    EXPECT_EQ(desc_.filter, nullptr);
    // By the time the build fails the name field has been passed, so the check shows that no
    // half-made nodes are left behind.
    EXPECT_TRUE(c_->filter.empty());
    EXPECT_EQ(desc_.fieldCount, 1);
  }
  // A support bit the database lacks.
  caps_.Clear(42, 15);
  Code sum;
  sum.Field(Name()).Number(1).Op(kFcAdd).Number(2).Op(kFcEq);
  CriteriaNode leaf = Leaf(sum);
  EXPECT_EQ(Build(&leaf), kQmTooDeep);
  EXPECT_EQ(desc_.filter, nullptr);
}

}  // namespace
