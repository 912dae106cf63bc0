// Query definitions in a worksheet file's container and in the query clip
// buffer: the records as they are laid out, a round trip into a new session,
// streams longer than the staging buffer, and damaged streams refused.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dcl_compiler.h"
#include "dcl_fixture.h"

namespace {

using testcompiler::Compiler;

// The open container: values by property, one of them current.
struct Container {
  std::map<std::string, std::vector<uint8_t>> values;
  // Set by openValue() and used by writeValue() and readValue(), which need a successful open
  // first. Inserting other values does not move it, since map elements stay where they are.
  std::vector<uint8_t>* current = nullptr;
  std::vector<std::pair<uint32_t, uint32_t>> writes;   // (offset, count) of the current value
  bool open = true;
};
Container g_box;

// Mode 0 creates the value or empties an old one. Any other mode opens an existing value and
// answers 1 if there is none, which is how a container without queries looks to the reader.
uint16_t openValue(const char* type, const char* property, uint16_t mode) {
  if (!g_box.open || std::strcmp(type, "DQA_DEFAULT_TYPE") != 0) return 9236;
  if (mode == 0) {
    g_box.current = &g_box.values[property];
    // Without this, a shorter value written over a longer one would keep the old tail.
    g_box.current->clear();
    g_box.writes.clear();
    return 0;
  }
  auto it = g_box.values.find(property);
  if (it == g_box.values.end()) return 1;
  g_box.current = &it->second;
  return 0;
}
uint32_t writeValue(const void* data, uint32_t at, uint32_t n) {
  std::vector<uint8_t>& v = *g_box.current;
  // The value only grows, so writing again inside it keeps the bytes behind. Each write is also
  // logged for the test of the staging buffer.
  if (v.size() < at + n) v.resize(at + n);
  std::memcpy(v.data() + at, data, n);
  g_box.writes.emplace_back(at, n);
  return n;
}
uint32_t readValue(void* data, uint32_t at, uint32_t n) {
  const std::vector<uint8_t>& v = *g_box.current;
  // Past the end nothing is read, and the subtraction below cannot wrap around. A read that runs
  // over the end is cut: 5 bytes wanted at offset 8 of a 10-byte value give 2.
  if (at >= v.size()) return 0;
  const uint32_t got = std::min<uint32_t>(n, static_cast<uint32_t>(v.size() - at));
  std::memcpy(data, v.data() + at, got);
  return got;
}

// The exchange block of the clip buffer.
std::vector<uint8_t> g_block;
bool g_growFails = false;
// Ignores the block's number and resizes the one vector. The old bytes are kept, but growing may
// move them, so the caller must go on with the pointer returned.
uint8_t* growBlock(uint16_t, uint32_t size) {
  if (g_growFails) return nullptr;
  g_block.resize(size);
  return g_block.data();
}
void hugeMove(void* to, const void* from, uint32_t n) { std::memmove(to, from, n); }

#pragma pack(push, 1)
// Packed because the library reads it by byte offset: the data pointer follows directly after the
// first 12 bytes, with no padding even where pointers take eight.
struct Clip {
  uint32_t length;
  uint32_t capacity;
  uint8_t spare[4];
  // Points into g_block. restart() leaves that block alone, so a clip filled by one session can be
  // pasted by the next.
  uint8_t* data;
  uint16_t handle;
};
#pragma pack(pop)

struct Record {
  uint8_t type;
  std::vector<uint8_t> body;
};
// Splits a stream into its records: a type byte, a four-byte length and that many bytes of body. A
// body of 41 bytes therefore takes 46, and the next record starts there. The stream must be whole,
// since the length is not compared with what is left.
std::vector<Record> recordsOf(const std::vector<uint8_t>& v) {
  std::vector<Record> out;
  for (size_t at = 0; at + 5 <= v.size();) {
    uint32_t n = 0;
    std::memcpy(&n, v.data() + at + 1, 4);
    out.push_back({v[at], std::vector<uint8_t>(v.begin() + static_cast<long>(at + 5),
                                               v.begin() + static_cast<long>(at + 5 + n))});
    at += 5 + n;
  }
  return out;
}
// Low byte first: 0xF4 followed by 0x01 gives 500.
uint16_t word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

class QueryDefs : public DclTest {
 protected:
  void SetUp() override {
    DclTest::SetUp();
    g_box = Container{};
    g_block.clear();
    g_growFails = false;
    install();
    ASSERT_EQ(start(), 0);
  }
  // Kept apart from SetUp() because restart() has to enter the services again after HostReset(),
  // before the new session starts.
  void install() {
    testcompiler::Install();
    Host().services[hs::kBentoOpenValue] = HostService<&openValue>;
    Host().services[hs::kBentoWriteValueData] = HostService<&writeValue>;
    Host().services[hs::kBentoReadValueData] = HostService<&readValue>;
    Host().services[hs::kExchangeBlockGrow] = HostService<&growBlock>;
    Host().services[hs::kHugeMemMove] = HostService<&hugeMove>;
  }
  // A new session over the same container, as when the file is opened.
  void restart() {
    // Record pointers from the old session are of no use after this, so tests look the records up
    // again through current().
    ASSERT_EQ(DCLFINISH(&session), 0);
    HostReset();
    install();
    ASSERT_EQ(start(), 0);
  }
  // Returns a table that is in no list yet; makeSales() links it and sets the query's count to
  // match.
  DclTableRec* table(const char* name, const char* range, uint16_t kind, const char* file = "SALES.WK4") {
    auto* t = static_cast<DclTableRec*>(DclAlloc(sizeof(DclTableRec)));
    std::strcpy(t->correlation, name);
    std::strcpy(t->tableText, range);
    std::strcpy(t->fileName, file);
    t->rangeKind = kind;
    return t;
  }
  // The query "Sales": two input tables, the second an outside table, an
  // output table, four fields and a criteria grid with each kind of cell.
  void makeSales() {
    ASSERT_EQ(DCLQUERYNEW(session), 0);
    ASSERT_EQ(DCLSETACTIVEQUERYNAME(session, "Sales"), 0);
    DclQueryRec* q = current();
    DclTableRec* t = table("T", "A:A1..A:D20", 3);
    DclTableRec* x = table("", "ORDERS", kTableKindOutside, "");
    x->texts[0] = DclStrDup("ORDERS");
    x->texts[1] = DclStrDup("SQLITE");
    x->texts[2] = DclStrDup("SHOP DB");
    t->next = x;
    x->previous = t;
    q->firstTable = t;
    // Set by hand along with the links. The count goes into the query record, so it has to agree
    // with the list.
    q->tableCount = 2;
    q->outputTable = table("", "A:F1..A:H30", 4, "");
    q->options |= kQueryOptUnique;
    // The limit is switched on as well as set, and the query record then carries the 500.
    q->state |= kQueryStateLimitOn;
    q->rowLimit = 500;
    amount = field("Amount", kFormName, t);
    DclFieldRec* region = field("Region", kFormTableName, t);
    region->alias = DclStrDup("Where");
    region->status |= kFieldAliased;
    region->sortPosition = 1;
    region->sortDirection = 'D';
    region->column = 3;
    region->word42 = 0x21;   // the column's type word
    region->formatFlag = 1;
    DclFieldRec* total = field("Total", kFormName, x);
    total->aggregate = DclStrDup("@SUM(Total)");
    total->status |= kFieldAggregated;
    field("Note", kFormName, t);
    uint32_t grid = 0;
    ASSERT_EQ(DclGridCreate(2, 2, &grid), 0);   // two rows of two
    uint8_t code[kDclComputedCode] = {};
    // In and out: the size of the buffer on entry, the length of the compiled code on return,
    // which the cell needs as its second length.
    uint16_t length = sizeof code;
    ASSERT_EQ(DCLCOMPILE(session, code, &length, "Amount > 5", 0), 0);
    CritCell expr{kOperandField, 0, {}, ">", kOperandCode, length, {}};
    expr.first.field = DclFieldToken(amount);
    expr.second.data = code;
    CritCell text{kOperandField, 0, {}, "=", kOperandText, 0, {}};
    text.first.field = DclFieldToken(region);
    text.second.data = "O'Brien";
    // Seven characters and the closing zero.
    text.secondWord = 8;
    CritCell pair{kOperandField, 0, {}, "<>", kOperandField, 0, {}};
    pair.first.field = DclFieldToken(region);
    pair.second.field = DclFieldToken(total);
    ASSERT_EQ(CritCellStore(grid, 1, 1, &expr), 0);
    ASSERT_EQ(CritCellStore(grid, 2, 1, &text), 0);
    ASSERT_EQ(CritCellStore(grid, 2, 2, &pair), 0);   // (1, 2) stays empty
    ASSERT_EQ(DCLSETCRITERIA(session, grid), 0);
    // Enters the query in the list of file 0, as the test with the long stream does too before it
    // writes.
    ASSERT_EQ(DclFileQueryAdd(engine(), 0, engine()->currentIndex), 0);
  }

  DclFieldRec* amount = nullptr;
};

TEST_F(QueryDefs, AQueryIsWrittenAsItsRecordsInOrderWithAnIndex) {
  makeSales();
  ASSERT_EQ(DCLWRITEFILE(session), 0);
  const std::vector<uint8_t>& index = g_box.values["DQA_DEFAULT_PROPERTY"];
  // A head of 6 bytes and one entry of 26. In the entry the value's length is at offset 2 and the
  // name at offset 6, which leaves 20 bytes for the name.
  ASSERT_EQ(index.size(), 6u + 26u);
  EXPECT_EQ(word(index, 0), 1);
  EXPECT_EQ(word(index, 2), 0);
  EXPECT_EQ(index[4], 4);
  EXPECT_EQ(index[5], 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(index.data() + 6 + 6), "Sales");
  const std::vector<uint8_t>& value = g_box.values["Sales"];
  uint32_t length = 0;
  std::memcpy(&length, index.data() + 6 + 2, 4);
  EXPECT_EQ(length, value.size());

  const std::vector<Record> records = recordsOf(value);
  std::vector<uint8_t> types;
  for (const Record& r : records) types.push_back(r.type);
  // The query, its two input tables, the outside table's texts, the output table, four fields, the
  // grid's size and four cells: 14 records.
  const std::vector<uint8_t> expected = {1, 2, 2, 3, 2, 4, 4, 4, 4, 5, 6, 6, 6, 6};
  EXPECT_EQ(types, expected);
  const std::vector<uint8_t>& query = records[0].body;
  ASSERT_EQ(query.size(), 41u);
  EXPECT_STREQ(reinterpret_cast<const char*>(query.data() + 2), "Sales");
  EXPECT_EQ(word(query, 22), 2);    // input tables
  EXPECT_EQ(word(query, 24), 4);    // fields
  EXPECT_EQ(word(query, 28), 500);  // the row limit, the limit being on
  EXPECT_EQ(word(query, 31), 1);    // criteria present
  EXPECT_EQ(query[33], current()->options);
  EXPECT_EQ(query[34], current()->state);
  EXPECT_EQ(records[1].body.size(), 159u);
  EXPECT_STREQ(reinterpret_cast<const char*>(records[1].body.data() + 5), "T");
  EXPECT_STREQ(reinterpret_cast<const char*>(records[1].body.data() + 25), "A:A1..A:D20");
  EXPECT_STREQ(reinterpret_cast<const char*>(records[1].body.data() + 78), "SALES.WK4");
  // The outside table's texts: first, third and second slot.
  const std::vector<uint8_t>& external = records[3].body;
  EXPECT_EQ(external[2], 1);
  // The length is given because the text holds zeros: 7 bytes for ORDERS, 8 for SHOP DB and 7 for
  // SQLITE make 22. The first three bytes of the body come before the texts.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(external.data() + 3), external.size() - 3),
            std::string("ORDERS\0SHOP DB\0SQLITE\0", 22));
  EXPECT_EQ(records[4].body[3], 2);   // the output table's use
  // The aliased field counts its alias.
  EXPECT_EQ(records[6].body.size(), 36u + 7u + 6u);
  // Cells: second index outer; the empty one has kinds 255 and no text.
  EXPECT_EQ(records[9].body.size(), 6u);
  EXPECT_EQ(word(records[9].body, 2), 2);
  EXPECT_EQ(word(records[9].body, 4), 2);
  const std::vector<uint8_t>& expr = records[10].body;
  EXPECT_EQ(expr[9], kOperandCode);
  // An expression is stored as text and not as code. It was compiled from "Amount > 5" and comes
  // out with the table's name in front; its 12 characters and the zero give the 13 below.
  EXPECT_STREQ(reinterpret_cast<const char*>(expr.data() + 19), "T.Amount > 5");
  EXPECT_EQ(word(expr, 10), 13);
  EXPECT_STREQ(reinterpret_cast<const char*>(records[11].body.data() + 19), "O'Brien");
  const std::vector<uint8_t>& empty = records[12].body;
  // The fixed part of a cell record alone; the text of the other cells starts at offset 19.
  EXPECT_EQ(empty.size(), 19u);
  EXPECT_EQ(empty[4], 255);
  EXPECT_EQ(empty[9], 255);
  // Fields are stored by their place in the query, counted from zero, because tokens belong to one
  // session. Amount is 0, Region 1, Total 2 and Note 3.
  EXPECT_EQ(word(records[13].body, 2), 1);   // Region's position
  EXPECT_EQ(word(records[13].body, 7), 2);   // Total's position
}

TEST_F(QueryDefs, TheQueriesComeBackInANewSession) {
  makeSales();
  ASSERT_EQ(DCLWRITEFILE(session), 0);
  restart();
  // With a query already at place 0, the one read has to be added behind it and become current at
  // place 1.
  ASSERT_EQ(DCLQUERYNEW(session), 0);   // one query already there
  // Forgets the compilation done by makeSales(), so the count of 1 checked below is the reader's
  // own work.
  Compiler().compiled.clear();
  ASSERT_EQ(DCLREADFILE(session), 0);
  ASSERT_EQ(+engine()->queryCount, 2);
  EXPECT_EQ(+engine()->currentIndex, 1);
  DclQueryRec* q = current();
  EXPECT_STREQ(q->name, "Sales");
  EXPECT_EQ(+q->rowLimit, 500);
  EXPECT_NE(q->options & kQueryOptUnique, 0);
  ASSERT_EQ(+q->tableCount, 2);
  EXPECT_STREQ(q->firstTable->correlation, "T");
  EXPECT_STREQ(q->firstTable->tableText, "A:A1..A:D20");
  const DclTableRec* x = q->firstTable->next;
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(+x->rangeKind, kTableKindOutside);
  EXPECT_STREQ(x->texts[0], "ORDERS");
  EXPECT_STREQ(x->texts[1], "SQLITE");
  EXPECT_STREQ(x->texts[2], "SHOP DB");
  ASSERT_NE(+q->outputTable, nullptr);
  EXPECT_STREQ(q->outputTable->tableText, "A:F1..A:H30");
  ASSERT_EQ(+q->fieldCount, 4);
  DclFieldRec* region = q->fieldArray[1];
  EXPECT_STREQ(region->name, "Region");
  EXPECT_STREQ(region->alias, "Where");
  EXPECT_EQ(+region->sortDirection, 'D');
  EXPECT_EQ(+region->column, 3);
  EXPECT_EQ(+region->word42, 0x21);
  EXPECT_EQ(+region->formatFlag, 1);
  // The link to the table is made anew and leads to the record of this session.
  EXPECT_EQ(+region->table, +q->firstTable);
  EXPECT_STREQ(q->fieldArray[2]->aggregate, "@SUM(Total)");
  EXPECT_EQ(+q->fieldArray[2]->table, x);
  // The grid: the expression compiled again, the text and the field pair
  // as they were, the empty cell empty.
  ASSERT_NE(+q->criteria, 0u);
  ASSERT_EQ(Compiler().compiled.size(), 1u);
  EXPECT_EQ(Compiler().compiled[0].first, "T.Amount > 5");
  uint8_t buffer[kDclComputedCode] = {};
  CritCellStored c{};
  // The caller lends the buffer into which the cell's code or text is copied.
  c.cell.second.data = buffer;
  ASSERT_EQ(CritCellReadStored(q->criteria, 1, 1, &c), 0);
  // The handle inside the compiled code is that of the new session's Amount field.
  EXPECT_EQ(testcompiler::handlesOf(buffer), std::vector<uint32_t>{DclFieldToken(q->fieldArray[0])});
  // Clears the code of the cell read before, so that no byte of it can pass for part of the text.
  std::memset(buffer, 0, sizeof buffer);
  c = CritCellStored{};
  c.cell.second.data = buffer;
  ASSERT_EQ(CritCellReadStored(q->criteria, 2, 1, &c), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "O'Brien");
  EXPECT_EQ(+c.cell.first.field, DclFieldToken(region));
  CritCell pair{};
  ASSERT_EQ(CritCellRead(q->criteria, 2, 2, &pair), 0);
  EXPECT_EQ(+pair.second.field, DclFieldToken(q->fieldArray[2]));
  EXPECT_STREQ(pair.op, "<>");
  // Starts at 1, so that the 0 for the empty cell must come from the call.
  uint16_t word = 0, present = 1;
  ASSERT_EQ(CritCellPresent(q->criteria, 1, 2, &word, &present), 0);
  EXPECT_EQ(present, 0);
}

TEST_F(QueryDefs, ANameTakenInTheFileLeavesTheReadQueryWithoutIt) {
  makeSales();
  ASSERT_EQ(DCLWRITEFILE(session), 0);
  ASSERT_EQ(DCLREADFILE(session), 0);
  ASSERT_EQ(+engine()->queryCount, 2);
  EXPECT_EQ(+current()->name, nullptr);
  // The read itself succeeds, but the clash stays in the engine's error code. Pasting the same
  // query from the clip buffer fails outright instead.
  EXPECT_EQ(+engine()->errorCode, 11336);
}

TEST_F(QueryDefs, AContainerWithoutQueriesOrWithAnEmptyIndexReadsAsNone) {
  ASSERT_EQ(DCLREADFILE(session), 0);
  EXPECT_EQ(+engine()->queryCount, 0);
  // A query count of 0, followed by the same 4 and 2 that a written index has in these places.
  g_box.values["DQA_DEFAULT_PROPERTY"] = {0, 0, 0, 0, 4, 2};
  ASSERT_EQ(DCLREADFILE(session), 0);
  EXPECT_EQ(+engine()->queryCount, 0);
}

TEST_F(QueryDefs, ADamagedStreamIsRefusedWith11325) {
  makeSales();
  ASSERT_EQ(DCLWRITEFILE(session), 0);
  // A copy, because each case damages its own. In this stream the query record takes bytes 0 to
  // 45, so 5 + 41 is the type byte of the first table record and the four bytes after it are its
  // length.
  const std::vector<uint8_t> good = g_box.values["Sales"];
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"a record of another type", [](std::vector<uint8_t>& v) { v[5 + 41] = 4; }},
      {"a query body of another length", [](std::vector<uint8_t>& v) { v[1] = 40; }},
      {"a body longer than the value", [](std::vector<uint8_t>& v) { v[5 + 41 + 1] = 0xFF; }},
      {"the value cut short", [](std::vector<uint8_t>& v) { v.erase(v.end() - 3, v.end()); }},
      {"a body past the record buffer", [](std::vector<uint8_t>& v) { v[5 + 41 + 3] = 0x10; }},
  };
  for (const Case& c : cases) {
    restart();
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    // The index value is left as written, so it still gives the undamaged length, also for the
    // value that was cut short.
    g_box.values["Sales"] = bad;
    EXPECT_EQ(DCLREADFILE(session), kDclFailed) << c.what;
    EXPECT_EQ(lastCode(), 11325u) << c.what;
  }
  // A value named by the index but missing.
  restart();
  g_box.values.erase("Sales");
  EXPECT_EQ(DCLREADFILE(session), kDclFailed);
  EXPECT_EQ(lastCode(), 11325u);
}

TEST_F(QueryDefs, ACellNamingAFieldPastTheFieldsIsRefusedWith11326) {
  makeSales();
  ASSERT_EQ(DCLWRITEFILE(session), 0);
  std::vector<uint8_t>& v = g_box.values["Sales"];
  // The first cell record lies after the grid size: find it and point its
  // field past the four.
  size_t at = 0;
  for (const Record& r : recordsOf(v)) {
    if (r.type == 6) break;
    at += 5 + r.body.size();
  }
  // Past the five bytes of the record's head, offset 2 holds the place of the first operand's
  // field. Four fields have the places 0 to 3, so 9 names none. The change goes straight into the
  // container, since v is a reference.
  v[at + 5 + 2] = 9;
  restart();
  EXPECT_EQ(DCLREADFILE(session), kDclFailed);
  EXPECT_EQ(lastCode(), 11326u);
}

TEST_F(QueryDefs, AStreamLongerThanTheStagingBufferGoesInWholeRecordPieces) {
  ASSERT_EQ(DCLQUERYNEW(session), 0);
  ASSERT_EQ(DCLSETACTIVEQUERYNAME(session, "Wide"), 0);
  // Each field takes about 70 bytes in the stream, so sixty come to roughly 4,200, more than one
  // buffer of 2048 holds.
  for (int i = 0; i < 60; ++i) field(("Column" + std::to_string(i) + std::string(20, 'x')).c_str());
  ASSERT_EQ(DclFileQueryAdd(engine(), 0, 0), 0);
  ASSERT_EQ(DCLWRITEFILE(session), 0);
  const std::vector<uint8_t>& value = g_box.values["Wide"];
  ASSERT_GT(value.size(), 2048u);
  ASSERT_EQ(recordsOf(value).size(), 1u + 1u + 60u);
  // The writes of the value (the index came after and has its own).
  std::vector<uint8_t> copy = value;
  g_box.writes.clear();
  uint32_t length = 0;
  ASSERT_EQ(openValue("DQA_DEFAULT_TYPE", "Again", 0), 0);
  // Writes the value alone, without the index, so that the log holds nothing but the pieces of
  // this one stream.
  ASSERT_EQ(DclWriteQueryValue(engine(), 0, &length, nullptr), 0);
  ASSERT_GE(g_box.writes.size(), 2u);
  EXPECT_EQ(g_box.writes[0].first, 0u);
  uint32_t at = 0;
  for (const auto& w : g_box.writes) {
    // Each piece starts where the one before ended, with no gap and no overlap.
    EXPECT_EQ(w.first, at);
    EXPECT_LE(w.second, 2048u);
    at += w.second;
    // Each piece ends on a record boundary.
    size_t walk = 0;
    while (walk < at) {
      uint32_t n = 0;
      std::memcpy(&n, copy.data() + walk + 1, 4);
      walk += 5 + n;
    }
    EXPECT_EQ(walk, at);
  }
  EXPECT_EQ(at, length);
}

TEST_F(QueryDefs, TheClipBufferTakesTheQueryAndGivesItBack) {
  makeSales();
  Clip clip{};
  clip.handle = 7;
  ASSERT_EQ(DCLCOPYQUERYTOCLIPBUFFER(session, &clip), 0);
  EXPECT_GE(clip.capacity, 2048u);
  ASSERT_GT(clip.length, 0u);
  const std::vector<Record> records = recordsOf(std::vector<uint8_t>(clip.data, clip.data + clip.length));
  // The same 14 records that go into a file.
  EXPECT_EQ(records.size(), 14u);
  // Pasted into the same file the name is taken: the query is made without
  // it and the paste answers 11336.
  EXPECT_EQ(DCLPASTEQUERYFROMCLIPBUFFER(session, &clip, 0x00000005), kDclFailed);
  EXPECT_EQ(lastCode(), 11336u);
  ASSERT_EQ(+engine()->queryCount, 2);
  DclQueryRec* q = current();
  EXPECT_EQ(+q->name, nullptr);
  EXPECT_EQ(+q->fieldCount, 4);
  // The pasted query does not take over these two options.
  EXPECT_EQ(q->options & (kQueryOptTableAdded | kQueryOptUpdateSource), 0);
  // Another session pastes it with its name.
  restart();
  // The clash was with the query of the old session. This one starts with none, so the name is
  // free.
  ASSERT_EQ(DCLPASTEQUERYFROMCLIPBUFFER(session, &clip, 0x00000005), 0);
  EXPECT_STREQ(current()->name, "Sales");
  ASSERT_NE(+current()->criteria, 0u);
}

TEST_F(QueryDefs, ClipDataShorterThanTheNextGroupIs11323) {
  makeSales();
  Clip clip{};
  ASSERT_EQ(DCLCOPYQUERYTOCLIPBUFFER(session, &clip), 0);
  const uint32_t whole = clip.length;
  // The first cut falls inside the query record, which takes 46 bytes, the second inside the first
  // table record (46 to 209), and the third among the four cells at the end, which take at least
  // 24 bytes each.
  const uint32_t cuts[] = {10, 46 + 100, whole - 30};
  for (uint32_t cut : cuts) {
    restart();
    // The block itself stays whole and just the length is lowered, so the paste must go by the
    // length and not by what lies behind it.
    clip.length = cut;
    EXPECT_EQ(DCLPASTEQUERYFROMCLIPBUFFER(session, &clip, 0), kDclFailed) << cut;
    EXPECT_EQ(lastCode(), 11323u) << cut;
  }
}

TEST_F(QueryDefs, AClipBlockThatCannotGrowIs11324) {
  makeSales();
  // Set after the query is built. The clip starts empty, so the copy has to ask for a block and
  // gets null.
  g_growFails = true;
  Clip clip{};
  EXPECT_EQ(DCLCOPYQUERYTOCLIPBUFFER(session, &clip), kDclFailed);
  EXPECT_EQ(lastCode(), 11324u);
}

}  // namespace
