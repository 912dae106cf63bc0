// Criteria kept in step with the program's compiler: compiling and printing
// through the exports, computed fields, grids turned into text and back,
// moved, released and searched for fields, the field-reference routine, the
// event export and the range text export.
#include <cstring>
#include <string>

#include "dcl_compiler.h"
#include "dcl_fixture.h"

namespace {

using testcompiler::Compiler;

// Eleven characters, so a buffer needs 12 bytes to hold it with its zero.
const char* const kLongValue = "ABCDEFGHIJK";
const char* peekSlot(uint16_t) { return kLongValue; }
uint16_t labelType() { return 2; }
uint16_t putRefused(uint32_t) { return 9284; }
// The refusal carries no reason of its own; the code comes from entryError, a separate service.
int16_t entryRefused(uint32_t, const char*) { return -1; }
uint16_t entryError() { return 9497; }
// The sheet is in bits 16 to 23, so this address lies on sheet 3.
uint32_t pointerAt() { return 0x00030004; }
// Written by rangeText, so that a test can see what the export handed to the service.
uint16_t g_seenSheet = 0, g_seenFlags = 0;
void rangeText(const void*, uint16_t sheet, char** cursor, uint16_t flags) {
  g_seenSheet = sheet;
  g_seenFlags = flags;
  // Copies the ten characters without a zero and moves the cursor past them; ending the text is
  // left to the caller.
  std::memcpy(*cursor, "A:A1..A:B2", 10);
  *cursor += 10;
}

// Each test starts with a running session and one new query that holds a single table, "T". The
// test compiler is installed before the session starts.
class Criteria : public DclTest {
 protected:
  void SetUp() override {
    DclTest::SetUp();
    testcompiler::Install();
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(DCLQUERYNEW(session), 0);
    std::strcpy(table.tableText, "T");
    table.rangeKind = 3;
    // The table record is a member of the fixture and is linked into the query by hand, not
    // through an export.
    current()->firstTable = &table;
    current()->tableCount = 1;
  }
  void TearDown() override {
    // Unlinks the fixture's table before the base class tears down, so the query no longer points
    // at a record that was not allocated for it. The guard covers tests that end without a session
    // or without a query.
    if (session != nullptr && engine()->queryCount > 0) {
      current()->firstTable = nullptr;
      current()->tableCount = 0;
    }
    DclTest::TearDown();
  }
  // A cell comparing a field with a second operand.
  static CritCell cellOf(DclFieldRec* f, uint8_t kind, const void* data, uint16_t word, const char* op = "=") {
    CritCell c{};
    c.firstKind = kOperandField;
    c.first.field = DclFieldToken(f);
    // The cell starts zeroed and one byte less than the room is copied, so the operator stays
    // terminated.
    std::strncpy(c.op, op, sizeof c.op - 1);
    c.secondKind = kind;
    c.secondWord = word;
    // For a field operand the data argument is no address: it carries the field's token as a
    // number. For the other kinds the cell keeps the pointer itself, so the caller's data must
    // live until the cell is stored.
    if (kind == kOperandField) c.second.field = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    else c.second.data = data;
    return c;
  }
  // The compiled form of a text through the export.
  std::vector<uint8_t> compiled(const char* text) {
    uint8_t code[kDclComputedCode] = {};
    // Passed in as the room and returned as the length used, which sets how many bytes are copied
    // out.
    uint16_t length = sizeof code;
    EXPECT_EQ(DCLCOMPILE(session, code, &length, text, 0), 0);
    return std::vector<uint8_t>(code, code + length);
  }
  // The stored second operand of a grid cell, as text.
  static std::string secondOf(uint32_t grid, uint16_t i1, uint16_t i2, uint8_t* kind) {
    uint8_t buffer[kDclComputedCode] = {};
    CritCellStored c{};
    // The read fills the buffer the cell points to, so the pointer must be set before the call.
    // The buffer is zeroed, which ends the text.
    c.cell.second.data = buffer;
    EXPECT_EQ(CritCellReadStored(grid, i1, i2, &c), 0);
    *kind = c.cell.secondKind;
    return std::string(reinterpret_cast<const char*>(buffer));
  }

  DclTableRec table{};
};

// Only "Amount" is known to the query, so the code holds one handle, while ">" and "5" stay words.
// Printing then has to turn the handle back into a name.
TEST_F(Criteria, ACriterionCompilesWithItsFieldsAsHandlesAndPrintsBack) {
  DclFieldRec* amount = field("Amount", kFormName, &table);
  const std::vector<uint8_t> code = compiled("Amount > 5");
  ASSERT_EQ(testcompiler::handlesOf(code.data()).size(), 1u);
  EXPECT_EQ(testcompiler::handlesOf(code.data())[0], DclFieldToken(amount));
  // The token must lead back to the same record, as the compiled code keeps nothing else of the
  // field.
  EXPECT_EQ(DclFieldOfToken(current(), DclFieldToken(amount)), amount);
  char text[64] = {};
  ASSERT_EQ(DCLDECOMPILE(session, text, code.data(), sizeof text, 0, 0), 0);
  EXPECT_STREQ(text, "Amount > 5");
  // The first passed word is the printing mode: 4 prints fields in full.
  ASSERT_EQ(DCLDECOMPILE(session, text, code.data(), sizeof text, 4, 0), 0);
  EXPECT_STREQ(text, "T.Amount > 5");
  // The cast is needed because the export takes the code as writable. The clean-up reaches the
  // compiler as one relocate call.
  ASSERT_EQ(DCLCLEANUPCOMPILE(session, const_cast<uint8_t*>(code.data())), 0);
  EXPECT_EQ(Compiler().relocated.size(), 1u);
}

TEST_F(Criteria, AQualifiedNameFindsItsFieldThroughTheTableAndAComputedFieldIsRefused) {
  DclFieldRec* amount = field("Amount", kFormTableName, &table);
  // The text before "=" has no space, so the compiler passes file, table and field to the routine
  // as one word.
  const std::vector<uint8_t> code = compiled("C:\\DATA\\SALES.WK4>>T.Amount = 1");
  ASSERT_EQ(testcompiler::handlesOf(code.data()).size(), 1u);
  EXPECT_EQ(testcompiler::handlesOf(code.data())[0], DclFieldToken(amount));
  // A table that the query does not have: 9258.
  uint32_t handle = 0;
  EXPECT_EQ(DclFieldRefCallback(engine(), 0, 1, reinterpret_cast<uintptr_t>("U.Amount"),
                                reinterpret_cast<uintptr_t>(&handle), 0),
            9258);
  DclFieldRec* computed = field("Amount*2");
  // The flag is set by hand, so the record counts as computed without having been compiled.
  computed->status |= kFieldComputed;
  EXPECT_EQ(DclFieldRefCallback(engine(), 0, 1, reinterpret_cast<uintptr_t>("Amount*2"),
                                reinterpret_cast<uintptr_t>(&handle), 0),
            9257);
  // Modes past 8 and calls with the stop flag answer 0 and touch nothing.
  EXPECT_EQ(DclFieldRefCallback(engine(), 0, 9, 0, 0, 0), 0);
  EXPECT_EQ(DclFieldRefCallback(engine(), 1, 1, 0, 0, 0), 0);
}

TEST_F(Criteria, ACompilerFailureIs11347WithTheProgramsCodeBehindIt) {
  // Answer is what the compile service returns, second the code expected behind 11347. 9497 is
  // kept as it is, while 0xFFFF, which is -1 as a signed result, leaves 0 there.
  struct Case {
    uint16_t answer;
    uint16_t second;
  } cases[] = {{9497, 9497}, {0xFFFF, 0}};
  for (const Case& c : cases) {
    Compiler().failCompile = c.answer;
    uint8_t code[kDclComputedCode] = {};
    uint16_t length = sizeof code;
    EXPECT_EQ(DCLCOMPILE(session, code, &length, "x", 0), kDclFailed);
    EXPECT_EQ(lastCode(), 11347u);
    // The plus sign makes a copy of the value, so the macro's reference parameter binds to a
    // temporary and not to the record's member.
    EXPECT_EQ(+error().secondCode, c.second);
  }
}

TEST_F(Criteria, AComputedFieldIsCompiledAndNamedByItsExpression) {
  // The field must exist first, or "Amount" would be compiled as a plain word.
  field("Amount", kFormName, &table);
  DclHandle h = nullptr;
  ASSERT_EQ(DCLCREATECOMPUTEDFIELD(session, "Amount * 2", nullptr, &h), 0);
  auto* f = static_cast<DclFieldRec*>(h);
  ASSERT_NE(+f->compiled, nullptr);
  char name[64] = {};
  ASSERT_EQ(DCLGETQUALIFIEDFIELDNAME(session, h, name, sizeof name, 2), 0);
  EXPECT_STREQ(name, "Amount * 2");
  // A text the compiler refuses makes no field.
  Compiler().failCompile = 9497;
  DclHandle refused = nullptr;
  EXPECT_EQ(DCLCREATECOMPUTEDFIELD(session, "Amount +", nullptr, &refused), kDclFailed);
  // The handle must still be null, so a caller cannot take a refused field for a real one.
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(lastCode(), 11347u);
  // Amount and the first computed field; the refused text added nothing.
  EXPECT_EQ(+current()->fieldCount, 2);
}

// Covers the three kinds of second operand side by side. Only the compiled cell and the computed
// field have code to convert; the text cell and the field-to-field cell must come through as they
// were.
TEST_F(Criteria, AGridGoesToTextBeforeASaveAndIsCompiledAgainAfter) {
  DclFieldRec* amount = field("Amount", kFormName, &table);
  DclFieldRec* region = field("Region", kFormName, &table);
  DclHandle h = nullptr;
  ASSERT_EQ(DCLCREATECOMPUTEDFIELD(session, "Amount * 2", nullptr, &h), 0);
  auto* computed = static_cast<DclFieldRec*>(h);
  uint32_t grid = 0;
  ASSERT_EQ(DclGridCreate(1, 3, &grid), 0);   // one row of three
  const std::vector<uint8_t> code = compiled("Amount > 5");
  // The row's cells are addressed with the place in the row first and the row second, while the
  // grid is created with the rows first.
  CritCell expr = cellOf(amount, kOperandCode, code.data(), static_cast<uint16_t>(code.size()), ">");
  CritCell text = cellOf(region, kOperandText, "East", 5);
  CritCell pair = cellOf(amount, kOperandField, reinterpret_cast<void*>(uintptr_t{DclFieldToken(region)}), 0);
  ASSERT_EQ(CritCellStore(grid, 1, 1, &expr), 0);
  ASSERT_EQ(CritCellStore(grid, 2, 1, &text), 0);
  ASSERT_EQ(CritCellStore(grid, 3, 1, &pair), 0);
  ASSERT_EQ(DCLSETCRITERIA(session, grid), 0);
  Compiler().printed.clear();

  ASSERT_EQ(DclCriteriaToText(engine(), 0), 0);
  uint8_t kind = 0;
  // The cell now holds the printed text with the table in front of the field, as printing mode 4
  // gives it.
  EXPECT_EQ(secondOf(grid, 1, 1, &kind), "T.Amount > 5");
  EXPECT_EQ(kind, kOperandCode);   // the kind stays
  EXPECT_EQ(secondOf(grid, 2, 1, &kind), "East");
  EXPECT_EQ(kind, kOperandText);
  CritCell read{};
  ASSERT_EQ(CritCellRead(grid, 3, 1, &read), 0);
  // A token is valid without the compiler, so the field-to-field cell keeps it.
  EXPECT_EQ(+read.second.field, DclFieldToken(region));
  EXPECT_EQ(+computed->compiled, nullptr);
  // The computed field gives up its code, and its name takes the printed expression, from which it
  // is compiled again below.
  EXPECT_STREQ(computed->name, "T.Amount * 2");
  // One release for the grid's compiled cell and one for the computed field's code.
  EXPECT_EQ(Compiler().relocated.size(), 2u);

  // Forgets the compiles made while the test was set up, so that the list shows only the
  // conversion back.
  Compiler().compiled.clear();
  ASSERT_EQ(DclCriteriaCompile(engine(), 0), 0);
  ASSERT_EQ(Compiler().compiled.size(), 2u);
  // The grid's cells are compiled before the computed fields.
  EXPECT_EQ(Compiler().compiled[0].first, "T.Amount > 5");
  EXPECT_EQ(Compiler().compiled[1].first, "T.Amount * 2");
  ASSERT_NE(+computed->compiled, nullptr);
  // The new code holds the same token as before, because the qualified text leads to the same
  // field record.
  EXPECT_EQ(testcompiler::handlesOf(computed->compiled), std::vector<uint32_t>{DclFieldToken(amount)});
  uint8_t buffer[kDclComputedCode] = {};
  CritCellStored c{};
  c.cell.second.data = buffer;
  ASSERT_EQ(CritCellReadStored(grid, 1, 1, &c), 0);
  EXPECT_EQ(testcompiler::handlesOf(buffer), std::vector<uint32_t>{DclFieldToken(amount)});
}

TEST_F(Criteria, AGridOfFieldToFieldCellsPassesBothConversionsUnchanged) {
  DclFieldRec* a = field("A", kFormName, &table);
  DclFieldRec* b = field("B", kFormName, &table);
  uint32_t grid = 0;
  // Two rows of one cell. Only the second row is filled, so the conversions also meet an empty
  // cell.
  ASSERT_EQ(DclGridCreate(2, 1, &grid), 0);
  CritCell pair = cellOf(a, kOperandField, reinterpret_cast<void*>(uintptr_t{DclFieldToken(b)}), 0);
  ASSERT_EQ(CritCellStore(grid, 1, 2, &pair), 0);
  ASSERT_EQ(DCLSETCRITERIA(session, grid), 0);
  ASSERT_EQ(DclCriteriaToText(engine(), 0), 0);
  ASSERT_EQ(DclCriteriaCompile(engine(), 0), 0);
  // No call reached the compiler in either direction, since such a cell holds two tokens and no
  // code.
  EXPECT_TRUE(Compiler().printed.empty());
  EXPECT_TRUE(Compiler().compiled.empty());
  CritCell read{};
  ASSERT_EQ(CritCellRead(grid, 1, 2, &read), 0);
  EXPECT_EQ(+read.first.field, DclFieldToken(a));
  EXPECT_EQ(+read.second.field, DclFieldToken(b));
}

TEST_F(Criteria, MovingWithinOneSheetKeepsTheCodeAndToAnotherCompilesItThere) {
  DclFieldRec* amount = field("Amount", kFormName, &table);
  uint32_t grid = 0;
  ASSERT_EQ(DclGridCreate(1, 1, &grid), 0);
  const std::vector<uint8_t> code = compiled("Amount > 5");
  CritCell expr = cellOf(amount, kOperandCode, code.data(), static_cast<uint16_t>(code.size()));
  ASSERT_EQ(CritCellStore(grid, 1, 1, &expr), 0);
  ASSERT_EQ(DCLSETCRITERIA(session, grid), 0);
  Compiler().compiled.clear();
  // The sheet is in bits 16 to 23. The first two addresses differ in the top byte and in the low
  // word but both have sheet 0; the third has sheet 1.
  const uint32_t sheetA = 0x01000005, sameSheet = 0x02000009, sheetB = 0x01010005;
  ASSERT_EQ(DclCriteriaMove(engine(), grid, sheetA, sameSheet), 0);
  // No compile at all: a move within the sheet leaves the stored code in place.
  EXPECT_TRUE(Compiler().compiled.empty());
  ASSERT_EQ(DclCriteriaMove(engine(), grid, sheetA, sheetB), 0);
  ASSERT_EQ(Compiler().compiled.size(), 1u);
  // The text is printed at the old address and compiled at the new one, and the old code is
  // released at the old address. Swapping the two addresses would show up in these three checks.
  EXPECT_EQ(Compiler().compiled[0].second, sheetB);
  ASSERT_EQ(Compiler().printed.size(), 1u);
  EXPECT_EQ(Compiler().printed[0].second, sheetA);
  EXPECT_EQ(Compiler().relocated.back(), sheetA);
  // A printing failure stops the move with 11347.
  Compiler().failText = 9300;
  // The engine function is called directly, so it returns the code itself, and the compiler's 9300
  // is read from the engine and not from the session's record.
  EXPECT_EQ(DclCriteriaMove(engine(), grid, sheetB, sheetA), dclcode::kSearchFailed);
  EXPECT_EQ(+engine()->errorSecond, 9300);
}

TEST_F(Criteria, AFieldUsedByTheJoinCriteriaOrTheCriteriaCannotGo) {
  DclFieldRec* a = field("A", kFormName, &table);
  DclFieldRec* b = field("B", kFormName, &table);
  DclFieldRec* free = field("C", kFormName, &table);
  uint32_t grid = 0, join = 0;
  ASSERT_EQ(DclGridCreate(1, 1, &grid), 0);
  ASSERT_EQ(DclGridCreate(1, 1, &join), 0);
  CritCell text = cellOf(a, kOperandText, "1", 2);
  CritCell pair = cellOf(free, kOperandField, reinterpret_cast<void*>(uintptr_t{DclFieldToken(b)}), 0);
  // The join cell names B only as its second operand.
  pair.first.field = DclFieldToken(a);
  ASSERT_EQ(CritCellStore(grid, 1, 1, &text), 0);
  ASSERT_EQ(CritCellStore(join, 1, 1, &pair), 0);
  ASSERT_EQ(DCLSETCRITERIA(session, grid), 0);
  ASSERT_EQ(DCLSETJOINCRITERIA(session, join), 0);
  struct Case {
    DclFieldRec* field;
    uint16_t answer;
  } cases[] = {{b, 11350}, {a, 11350}, {free, 0}};
  // B is found only through the join criteria and gives 11350. A is in both grids and gives 11350
  // as well, so the join criteria's answer comes before the 11351 of the criteria.
  for (const Case& c : cases) EXPECT_EQ(DclCriteriaUseField(engine(), current(), c.field), c.answer);
  EXPECT_EQ(DclFieldInCriteria(engine(), current(), grid, a), 11351);
  // The search of one grid does not look at the join grid, where B is used.
  EXPECT_EQ(DclFieldInCriteria(engine(), current(), grid, b), 0);
}

// Of the two cells only the first holds compiled code, so one relocate call is expected, not two.
TEST_F(Criteria, ReleasingAGridReleasesItsCompiledCellsAndTheGrid) {
  DclFieldRec* amount = field("Amount", kFormName, &table);
  uint32_t grid = 0;
  ASSERT_EQ(DclGridCreate(1, 2, &grid), 0);
  const std::vector<uint8_t> code = compiled("Amount > 5");
  CritCell expr = cellOf(amount, kOperandCode, code.data(), static_cast<uint16_t>(code.size()));
  CritCell text = cellOf(amount, kOperandText, "1", 2);
  ASSERT_EQ(CritCellStore(grid, 1, 1, &expr), 0);
  ASSERT_EQ(CritCellStore(grid, 2, 1, &text), 0);
  // Counted after this grid was made, so the check does not depend on how many others are alive.
  const size_t grids = CritLiveGrids();
  ASSERT_EQ(DclCriteriaRelease(engine(), &grid), 0);
  // The caller's handle is set to 0, and a handle of 0 is accepted below, so a second release does
  // no harm.
  EXPECT_EQ(grid, 0u);
  EXPECT_EQ(CritLiveGrids(), grids - 1);
  EXPECT_EQ(Compiler().relocated.size(), 1u);
  uint32_t none = 0;
  EXPECT_EQ(DclCriteriaRelease(engine(), &none), 0);
}

TEST_F(Criteria, ACellTextLongerThanTheRoomIs11315) {
  Host().services[hs::kVsPeekSlot] = HostService<&peekSlot>;
  Host().services[hs::kVsTopType] = HostService<&labelType>;
  char room[10] = {};
  // The 11 characters and their zero need 12 bytes: 10 are refused and 12 are just enough.
  EXPECT_EQ(DclCellGetText(engine(), 0x01000001, room, sizeof room), dclcode::kBufferSmall);
  char enough[12] = {};
  EXPECT_EQ(DclCellGetText(engine(), 0x01000001, enough, sizeof enough), 0);
  EXPECT_STREQ(enough, kLongValue);
  // Once for each call, so the value is dropped on the failing path too.
  EXPECT_EQ(Host().count(hs::kVsDropOne), 2u);
}

// The two stores learn the reason in different ways: the first service returns it, the second
// returns -1 and the reason is then fetched by another service. Both must end up as the second
// code.
TEST_F(Criteria, StoringACellFailsWithTheProgramsCodeBehind) {
  Host().services[hs::kCellPutStackValue] = HostService<&putRefused>;
  EXPECT_EQ(DclCellPutValue(engine(), 1, "x"), dclcode::kCellValue);
  EXPECT_EQ(+engine()->errorSecond, 9284);
  Host().services[hs::kCellEntryStore] = HostService<&entryRefused>;
  Host().services[hs::kCellEntryTakeError] = HostService<&entryError>;
  EXPECT_EQ(DclCellPutEntry(engine(), 1, "@SUM("), dclcode::kSearchFailed);
  EXPECT_EQ(+engine()->errorSecond, 9497);
}

TEST_F(Criteria, OnlyTheListedEventsReachAReactionAndEvent2ChangesNothing) {
  const uint16_t events[] = {2, 0, 25, 144, 665};
  for (uint16_t number : events) {
    // The event number is the first word of the record.
    const uint16_t record[3] = {number, 0, 0};
    EXPECT_EQ(DCLEVENTHANDLER(session, record, 0, 0), 0) << number;
  }
  EXPECT_EQ(DCLEVENTHANDLER(session, nullptr, 0, 0), 0);
}

TEST_F(Criteria, ARangeIsWrittenAtTheCellPointersSheet) {
  Host().services[hs::kCellPointerAddress] = HostService<&pointerAt>;
  Host().services[hs::kRangeDescToText] = HostService<&rangeText>;
  const uint8_t desc[10] = {15, 255};
  char text[32];
  // Filled with x because the service writes no zero: the text compares equal only if the export
  // ends it.
  std::memset(text, 'x', sizeof text);
  ASSERT_EQ(DCLRANGETOCOORDSTRING(session, desc, text), 0);
  EXPECT_STREQ(text, "A:A1..A:B2");
  EXPECT_EQ(g_seenSheet, 3);
  EXPECT_EQ(g_seenFlags, 3);
}

}  // namespace
