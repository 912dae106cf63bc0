// Field value records, work tables with their pages and spill files, and
// the sort of work tables, driven through their own routines in the
// started program.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../../file/tests/fs_fault_shim.h"
#include "arena.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "query_work.h"
#include "valstack.h"

namespace {

// Builds field value records by hand and runs the list routines, the work table cursors and the
// work table sort on them. The table fixtures share one record list: Set puts a value into it,
// append stores the list as a record, and after close each successful next call writes a stored
// record back into the same list, where ReadAll turns it into text. Page and spill state is
// checked directly through Buffer. A record that does not fit pushes the current page out to the
// spill file, so the text lengths decide when that happens.
FieldValue Number(long double x, uint8_t flags = kFieldBound) {
  FieldValue v{};
  v.type = kVsNumber;
  std::memcpy(v.value, &x, 10);
  v.flags = flags;
  return v;
}
// Stores the address of the text, not its characters, so the string given must outlive every use
// of the record.
FieldValue Text(uint8_t type, const char* s, uint8_t flags = kFieldBound) {
  FieldValue v{};
  v.type = type;
  std::memcpy(v.value, &s, sizeof s);
  v.flags = flags;
  return v;
}
// A label's text follows its prefix character.
FieldValue Label(const char* withPrefix) { return Text(kVsLabel, withPrefix + 1); }
FieldValue Kind(uint8_t type, uint8_t flags = kFieldBound) {
  FieldValue v{};
  v.type = type;
  v.flags = flags;
  return v;
}

class FieldValues : public QueryProgram {
 protected:
  FieldValueList* ListOf(std::initializer_list<FieldValue> values) {
    FieldValueList* l = FieldValueListNew(scope_.arena);
    for (const FieldValue& v : values) {
      FieldValue* e = FieldValueAppend(l, nullptr);
      *e = v;
    }
    return l;
  }
  ArenaScope scope_;
};

TEST_F(FieldValues, EqualityByTypeThenValue) {
  struct Case {
    FieldValue a, b;
    int equal;
  };
  // Equality needs the same type and then the same value: a label and a string reference with the
  // same characters differ. With flags 0x21 on both sides the numbers 1 and 7 still count as
  // equal, while 0x21 against 0x41 is unequal although both numbers are 1.
  const Case cases[] = {
      {Number(1), Number(1.0L), 1},
      {Number(1), Number(2), 0},
      {Label("'abc"), Text(kVsStringRef, "abc"), 0},
      {Label("'abc"), Label("'abc"), 1},
      {Kind(kVsNa), Kind(kVsNa), 1},
      {Kind(kVsNa), Kind(kVsErr), 0},
      {Kind(kVsBlank), Kind(kVsBlank), 1},
      {Number(1, 0x21), Number(7, 0x21), 1},
      {Number(1, 0x21), Number(1, 0x41), 0},
  };
  for (const Case& c : cases) {
    FieldValueList* a = ListOf({c.a});
    FieldValueList* b = ListOf({c.b});
    EXPECT_EQ(FieldValuesEqualAt(a, 0, b), c.equal);
    EXPECT_EQ(FieldValueListsEqual(a, b), c.equal);
  }
  EXPECT_EQ(FieldValueListsEqual(ListOf({}), ListOf({})), 1);
}

TEST_F(FieldValues, FirstDiffFollowsTheKeyOrder) {
  // The lists agree in field 0 and differ in fields 1 and 2, so with no keys, or with a key on
  // field 0 alone, the result is -1.
  FieldValueList* a = ListOf({Number(1), Number(2), Number(3)});
  FieldValueList* b = ListOf({Number(1), Number(5), Number(6)});
  QueryKeyList* keys = QueryKeyListNew(scope_.arena);
  EXPECT_EQ(FieldValueListsFirstDiff(a, b, keys), -1);
  QueryKeyAdd(keys, 0, 0, nullptr, scope_.arena);
  EXPECT_EQ(FieldValueListsFirstDiff(a, b, keys), -1);
  // Field 2 becomes a key ahead of field 1. The result is therefore 2, the field index of the
  // first key that differs; that key's place in the key list would be 1.
  QueryKeyAdd(keys, 0, 2, nullptr, scope_.arena);
  QueryKeyAdd(keys, 0, 1, nullptr, scope_.arena);
  EXPECT_EQ(FieldValueListsFirstDiff(a, b, keys), 2);
}

TEST_F(FieldValues, CopiesOwnTheirTexts) {
  char text[] = "York";
  FieldValueList* a = ListOf({Text(kVsStringRef, text), Number(4)});
  FieldValueList* copy = nullptr;
  ASSERT_EQ(FieldValueListCopy(scope_.arena, &copy, a), 0);
  // Changing the source buffer proves that the copy has its own characters; with a shared address
  // it would now read Qork.
  text[0] = 'Q';
  const char* s = nullptr;
  std::memcpy(&s, copy->first->v.value, sizeof s);
  EXPECT_STREQ(s, "York");
  EXPECT_EQ(+copy->first->v.ownedText, 1);
  FieldValueList* b = ListOf({Text(kVsStringRef, "Leeds"), Number(9)});
  ASSERT_EQ(FieldValueListAssign(copy, b), 0);
  std::memcpy(&s, copy->first->v.value, sizeof s);
  EXPECT_STREQ(s, "Leeds");
  EXPECT_EQ(FieldValueListsEqual(copy, b), 1);
  FieldValueListFree(copy);
  EXPECT_EQ(copy->count, 0);
}

// A work table of one text or number field per record.
class WorkTables : public QueryProgram {
 protected:
  void SetUp() override {
    QueryProgram::SetUp();
    arena_ = ArenaOpen();
    ASSERT_NE(arena_, kArenaNone);
    g_query.arena = arena_;
  }
  void TearDown() override {
    // Buffers and cursors are released while their arena is still open, and g_query gives up the
    // handle before ArenaClose ends it.
    WorkBuffersReleaseIn(arena_);
    QueryCursorsRelease();
    g_query.arena = kArenaNone;
    ArenaClose(arena_);
    QueryProgram::TearDown();
  }
  // A table over `fields` fields, a cursor on it begun for writing.
  QueryCursor* Table(int fields = 1) {
    // Each call replaces list_ and table_, so Set, Buffer and ReadAll work on the newest table
    // from here on.
    table_ = nullptr;
    list_ = FieldValueListNew(arena_);
    for (int i = 0; i < fields; ++i) {
      auto* f = static_cast<QueryField*>(QueryAlloc(arena_, sizeof(QueryField)));
      f->id = QueryFieldIdNext();
      f->flags = kFieldBound;
      FieldValue* v = FieldValueAppend(list_, f);
      v->type = kVsBlank;
    }
    table_ = WorkTableCreate(list_, arena_);
    EXPECT_NE(table_, nullptr);
    QueryCursor* c = nullptr;
    EXPECT_EQ(QueryCursorOpen(table_, list_, nullptr, 0, &c), 0);
    EXPECT_EQ(c->ops->begin(c), 0);
    return c;
  }
  // Assigning the record whole would replace its field links with the zeros of a hand-built one,
  // so both are saved and restored. The flags become bound whatever the given value carries.
  void Set(int i, const FieldValue& v) {
    FieldValue* e = FieldValueAt(list_, i);
    FarPtr field = e->field, bound = e->boundField;
    *e = v;
    e->field = field;
    e->boundField = bound;
    e->flags = kFieldBound;
  }
  WorkBuffer* Buffer() { return WorkTableBuffer(table_); }
  // Every record's values read back, as text.
  std::vector<std::string> ReadAll(QueryCursor* c) {
    std::vector<std::string> out;
    EXPECT_EQ(c->ops->position(c, 0), 0);
    for (;;) {
      int e = c->ops->next(c);
      if (e == kQmEndOfRecords) break;
      EXPECT_EQ(e, 0);
      if (e) break;
      std::string row;
      for (FieldValueNode* n = list_->first; n; n = n->next) row += Show(n->v) + ";";
      out.push_back(row);
    }
    return out;
  }
  // The prefixes L: and T: keep a label apart from a string reference with the same characters.
  // Numbers get six decimals, so 7 becomes 7.000000.
  static std::string Show(const FieldValue& v) {
    switch (v.type) {
      case kVsNumber: {
        long double x = 0;
        std::memcpy(&x, v.value, 10);
        return std::to_string(double(x));
      }
      case kVsLabel:
      case kVsStringRef: {
        const char* s = nullptr;
        std::memcpy(&s, v.value, sizeof s);
        return std::string(v.type == kVsLabel ? "L:" : "T:") + s;
      }
      case kVsErr: return "ERR";
      case kVsNa: return "NA";
      default: return "_";
    }
  }
  uint16_t arena_ = kArenaNone;
  FieldValueList* list_ = nullptr;
  QueryTable* table_ = nullptr;
};

TEST_F(WorkTables, OnePageNeedsNoSpillFile) {
  QueryCursor* c = Table(2);
  for (int r = 0; r < 50; ++r) {
    Set(0, Number(r));
    Set(1, Label("'name"));
    ASSERT_EQ(c->ops->append(c), 0);
  }
  EXPECT_EQ(Buffer()->spill.exists, 0);
  ASSERT_EQ(c->ops->close(c), 0);
  std::vector<std::string> rows = ReadAll(c);
  ASSERT_EQ(rows.size(), 50u);
  EXPECT_EQ(rows[7], "7.000000;L:name;");
  EXPECT_EQ(Buffer()->spill.exists, 0) << "a rewind of one page only resets the positions";
}

TEST_F(WorkTables, TheFirstRecordThatDoesNotFitWritesThePage) {
  QueryCursor* c = Table(1);
  std::string big(5000, 'x');
  int appended = 0;
  // Each text takes 5,001 bytes with its terminator. Three make 15,003; a fourth would make
  // 20,004, more than a page holds, so the fourth append writes the page out and starts the next
  // one with its record.
  while (Buffer()->pagesWritten == 0) {
    Set(0, Text(kVsStringRef, big.c_str()));
    ASSERT_EQ(c->ops->append(c), 0);
    ++appended;
  }
  EXPECT_EQ(appended, 4) << "three 5,001-byte values fit a page, the fourth starts the next";
  EXPECT_EQ(Buffer()->spill.exists, 1);
  EXPECT_EQ(PgRd16(Buffer()->page + kTrailerCount), 1);
  EXPECT_EQ(PgRd32(Buffer()->page + kTrailerFirst), 3u);
  ASSERT_EQ(c->ops->close(c), 0);
  EXPECT_EQ(ReadAll(c).size(), 4u);
}

TEST_F(WorkTables, ARecordTooBigForAnEmptyPageIsRefused) {
  struct Case {
    size_t length;
    int result;
  };
  // With its terminator the longest accepted text takes 15,836 bytes. One character more is
  // refused, and spilling could not help, since the page is still empty.
  for (const Case& k : {Case{15835, 0}, Case{15836, kQmRecordTooBig}}) {
    QueryCursor* c = Table(1);
    std::string text(k.length, 'y');
    Set(0, Text(kVsStringRef, text.c_str()));
    EXPECT_EQ(c->ops->append(c), k.result) << k.length;
    c->ops->destroy(c);
  }
}

TEST_F(WorkTables, ATextReadBackPointsIntoThePage) {
  QueryCursor* c = Table(1);
  std::string a(6000, 'a'), b(6000, 'b'), d(6000, 'd');
  for (const std::string* s : {&a, &b, &d}) {
    Set(0, Text(kVsStringRef, s->c_str()));
    ASSERT_EQ(c->ops->append(c), 0);
  }
  ASSERT_EQ(c->ops->close(c), 0);
  ASSERT_EQ(c->ops->next(c), 0);
  const char* first = nullptr;
  // Two texts of 6,001 bytes share the first page. Reading the third brings the second page into
  // the same memory, so this address then shows the d text. A caller that needs a text for longer
  // must copy it before the next read.
  std::memcpy(&first, list_->first->v.value, sizeof first);
  EXPECT_EQ(first[0], 'a');
  ASSERT_EQ(c->ops->next(c), 0);
  ASSERT_EQ(c->ops->next(c), 0) << "the third record lies in the second page";
  EXPECT_EQ(first[0], 'd') << "the next page replaced the text";
  EXPECT_EQ(c->ops->next(c), kQmEndOfRecords);
}

TEST_F(WorkTables, OwnedTextsAreFreedOnceStored) {
  QueryCursor* c = Table(1);
  FieldValue src = Text(kVsStringRef, "Halifax");
  FieldValue owned{};
  ASSERT_EQ(FieldValueCopy(&owned, &src), 0);
  ASSERT_EQ(+owned.ownedText, 1);
  Set(0, owned);
  // The record in list_ and the variable owned hold the same address. Append frees that text,
  // clears the mark and points the record at the page's copy, so owned must not be read or freed
  // afterwards.
  list_->first->v.ownedText = 1;
  ASSERT_EQ(c->ops->append(c), 0);
  EXPECT_EQ(+list_->first->v.ownedText, 0);
  const char* now = nullptr;
  std::memcpy(&now, list_->first->v.value, sizeof now);
  EXPECT_STREQ(now, "Halifax");
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(now) >= Buffer()->page &&
                reinterpret_cast<const uint8_t*>(now) < Buffer()->page + kWorkPageSize,
            true);
}

TEST_F(WorkTables, AFailingSpillWriteLeavesNoFile) {
  QueryCursor* c = Table(1);
  std::string big(7000, 'z');
  Set(0, Text(kVsStringRef, big.c_str()));
  ASSERT_EQ(c->ops->append(c), 0);
  ASSERT_EQ(c->ops->append(c), 0);
  // Two texts of 7,001 bytes share the page, so the third append is the one that has to write to
  // the file. The fault is disarmed right after it, so the clean-up runs without it.
  fsfault::Arm(1, fsfault::Mode::kFail);
  int e = c->ops->append(c);
  fsfault::Disarm();
  EXPECT_EQ(e, kQmSpillFailed);
  // The path is copied before the release because it is needed afterwards: deleting a file that is
  // already gone must fail.
  PathObj path = Buffer()->spill.path;
  bool made = Buffer()->spill.exists != 0;
  WorkTablesRelease();
  EXPECT_EQ(Buffer()->spill.exists, 0);
  if (made) {
    EXPECT_NE(FileDelete(&path), 0) << "the spill file was deleted";
  }
  EXPECT_EQ(WorkBuffersLive(), 0);
}

TEST_F(WorkTables, DamagedPagesReadFromTheFileAreRefused) {
  QueryCursor* c = Table(1);
  std::string big(7000, 'q');
  Set(0, Text(kVsStringRef, big.c_str()));
  for (int i = 0; i < 5; ++i) ASSERT_EQ(c->ops->append(c), 0);
  ASSERT_EQ(c->ops->close(c), 0);
  // The second page's first slot now claims a value outside the page.
  uint8_t page[kWorkBlockBytes];
  ASSERT_EQ(SpillReadPage(&Buffer()->spill, 1, page, Buffer()->recordSize), 0);
  PgWr16(page + kSlotOffset, 15860);
  ASSERT_EQ(SpillWritePage(&Buffer()->spill, 1, page, page[kTrailerFlag]), 0);
  // At two records to a page, the third record is the first of the damaged second page. Two reads
  // therefore succeed, and the third returns an error in place of a text address outside the page.
  ASSERT_EQ(c->ops->position(c, 0), 0);
  ASSERT_EQ(c->ops->next(c), 0);
  ASSERT_EQ(c->ops->next(c), 0);
  EXPECT_EQ(c->ops->next(c), kQmSpillFailed);
}

TEST_F(WorkTables, ReleaseListsRunLastToFirstAndAnItemThatCannotBeAddedRunsAtOnce) {
  // A static needs no capture, so the lambda can serve as a plain function pointer. It keeps its
  // contents between runs, hence the clear.
  static std::vector<intptr_t> order;
  order.clear();
  auto note = [](void* a, uint16_t) { order.push_back(reinterpret_cast<intptr_t>(a)); };
  ReleaseList* l = ReleaseListCreate();
  for (intptr_t i = 1; i <= 10; ++i) ASSERT_EQ(ReleaseListAdd(l, note, reinterpret_cast<void*>(i), 0), 0);
  ReleaseListRun(l, 0);
  std::vector<intptr_t> expected;
  for (intptr_t i = 10; i >= 1; --i) expected.push_back(i);
  EXPECT_EQ(order, expected);
  order.clear();
  // With no list to hold it, the item is released within the call, so a caller that gets this
  // error must not release it again.
  EXPECT_EQ(ReleaseListAdd(nullptr, note, reinterpret_cast<void*>(7), 0), kQmNoMemory);
  EXPECT_EQ(order, std::vector<intptr_t>{7});
}

// The modify record set's table stays alive while it is off the live list:
// the query's clean-up does not free it, and it goes with the others once
// put back.
TEST_F(WorkTables, AnUnlinkedBufferOutlivesTheCleanUp) {
  QueryCursor* c = Table(1);
  Set(0, Label("'kept"));
  ASSERT_EQ(c->ops->append(c), 0);
  ASSERT_EQ(c->ops->close(c), 0);
  WorkBufferUnlink(c);
  EXPECT_EQ(WorkBuffersLive(), 0);
  WorkTablesRelease();
  LargeBuffersRelease();
  ASSERT_NE(Buffer()->page, nullptr);
  EXPECT_EQ(ReadAll(c), std::vector<std::string>{"L:kept;"}) << "the page survived the chain";
  WorkBufferRelink(c);
  EXPECT_EQ(WorkBuffersLive(), 1);
  WorkTablesRelease();
  EXPECT_EQ(Buffer()->page, nullptr);
  EXPECT_EQ(WorkBuffersLive(), 0);
}

TEST_F(WorkTables, ClausesAreReadyUnlessOneSpansThreeTables) {
  CriteriaNode two{};
  two.kind = kLeafTwoTables;
  two.firstTable = reinterpret_cast<QueryTable*>(&two);
  CriteriaNode three{};
  three.kind = kLeafManyTables;
  CriteriaNode* items[2] = {&two, &three};
  // The second member is the count in use: the empty list below has the same items with a count of
  // 0. A null list and an empty one both give 0.
  ClauseList list{items, 2, 2};
  EXPECT_EQ(JoinClausesReady(nullptr), 0);
  ClauseList empty{items, 0, 2};
  EXPECT_EQ(JoinClausesReady(&empty), 0);
  EXPECT_EQ(JoinClausesReady(&list), 0);
  three.kind = 0;   // applied: it no longer counts
  EXPECT_EQ(JoinClausesReady(&list), 1);
}

// --- the sort ---------------------------------------------------------------------------

class Sorting : public WorkTables {
 protected:
  // Key i sorts by field i in the given direction, 0 being ascending. It uses list_ and cursor_,
  // so a table must have been made first; each call replaces the earlier keys.
  void Keys(std::initializer_list<uint16_t> directions) {
    QueryKeyList* keys = QueryKeyListNew(arena_);
    uint16_t i = 0;
    for (uint16_t d : directions) QueryKeyAdd(keys, d, i, FieldValueAt(list_, i), arena_), ++i;
    cursor_->uniqueKeys = keys;
  }
  QueryCursor* cursor_ = nullptr;
};

TEST_F(Sorting, KeysUniqueFlag) {
  struct Case {
    std::vector<int> values;
    uint16_t unique;
  };
  for (const Case& k : {Case{{3, 1, 2}, 1}, Case{{3, 1, 3}, 0}}) {
    cursor_ = Table(1);
    for (int v : k.values) {
      Set(0, Number(v));
      ASSERT_EQ(cursor_->ops->append(cursor_), 0);
    }
    Keys({0});
    ASSERT_EQ(WorkTableSort(cursor_), 0);
    EXPECT_EQ(Buffer()->keysUnique, k.unique);
    EXPECT_EQ(Buffer()->spill.exists, 0) << "one page is sorted in memory";
  }
}

TEST_F(Sorting, DescendingReversesTheOrderOfKinds) {
  cursor_ = Table(1);
  for (const FieldValue& v : {Number(2), Kind(kVsBlank), Kind(kVsErr), Label("'m"), Kind(kVsNa)}) {
    Set(0, v);
    ASSERT_EQ(cursor_->ops->append(cursor_), 0);
  }
  Keys({kKeyDescending});
  ASSERT_EQ(WorkTableSort(cursor_), 0);
  std::vector<std::string> expected = {"ERR;", "2.000000;", "NA;", "L:m;", "_;"};
  EXPECT_EQ(ReadAll(cursor_), expected);
  // The second sort runs on a table already sorted and read to its end. Ascending order is blank,
  // label, NA, number, ERR.
  Keys({0});
  ASSERT_EQ(WorkTableSort(cursor_), 0);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(ReadAll(cursor_), expected);
}

// Random mixed-kind records over several pages, sorted, against a plain
// sort of the same values by the same comparison.
TEST_F(Sorting, SpilledTablesMatchAPlainSort) {
  for (unsigned seed : {1u, 7u, 42u}) {
    std::mt19937 rng(seed);
    cursor_ = Table(2);
    std::vector<std::string> texts;
    // All texts are made before a row takes an address from one, since a growing vector moves its
    // strings.
    for (int i = 0; i < 60; ++i) texts.push_back(std::string(1 + rng() % 300, char('a' + rng() % 26)));
    std::vector<std::pair<FieldValue, FieldValue>> rows;
    for (int i = 0; i < 2000; ++i) {
      auto pick = [&]() {
        switch (rng() % 6) {
          case 0: return Kind(kVsBlank);
          case 1: return Kind(kVsErr);
          case 2: return Kind(kVsNa);
          case 3: return Text(kVsStringRef, texts[rng() % texts.size()].c_str());
          default: return Number(int(rng() % 40));
        }
      };
      rows.push_back({pick(), pick()});
      Set(0, rows.back().first);
      Set(1, rows.back().second);
      ASSERT_EQ(cursor_->ops->append(cursor_), 0);
    }
    ASSERT_GE(Buffer()->pagesWritten, 4u) << "the table spans several pages";
    ASSERT_EQ(cursor_->ops->close(cursor_), 0);
    Keys({0, kKeyDescending});
    ASSERT_EQ(WorkTableSort(cursor_), 0);
    auto cmp1 = [](const FieldValue& a, const FieldValue& b) {
      // The second operand is pushed first, leaving a on top, and a negative result means that a
      // sorts before b. Both entries are dropped afterwards; without that the stack would grow
      // with each comparison.
      VsPushTyped(b.type == kVsBlank ? 0 : b.type, b.value);
      VsPushTyped(a.type == kVsBlank ? 0 : a.type, a.value);
      int c = VsCompare(1);
      VsDropTwo();
      return c;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& x, const auto& y) {
      int c = cmp1(x.first, y.first);
      if (c) return c < 0;
      // The second key is descending, so the sign test is turned round. Equal rows give false both
      // ways, as a strict ordering needs.
      return cmp1(x.second, y.second) > 0;
    });
    std::vector<std::string> expected;
    for (const auto& r : rows) expected.push_back(Show(r.first) + ";" + Show(r.second) + ";");
    std::vector<std::string> got = ReadAll(cursor_);
    // Records equal on both keys may come in any order; their shown forms
    // are equal too, so the sequences must agree.
    EXPECT_EQ(got, expected) << "seed " << seed;
    EXPECT_EQ(Buffer()->keysUnique, 0);
    cursor_->ops->destroy(cursor_);
  }
  EXPECT_EQ(WorkBuffersLive(), 0) << "the sort's own buffers are given back";
}

}  // namespace
