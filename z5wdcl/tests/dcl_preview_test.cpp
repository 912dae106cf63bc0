// The field and the value under the cell pointer: inside and outside the
// output, on its heading row, labels taken as criterion texts, and values
// read under a table's heading.
#include <cstring>
#include <map>
#include <string>

#include "dcl_fixture.h"

namespace {

// The worksheet's cells as the value stack sees them.
struct Cell {
  uint8_t type;        // 2 a label, 1 a number, 0x20 blank
  std::string text;
  // The "Secret" case below sets this to 0x76, and the value then reads as empty text while the
  // call still answers 0.
  uint32_t attr = 0;
};
// Keyed by addr(). An address with no entry counts as a blank cell in topType() and as no text in
// peek().
std::map<uint32_t, Cell> g_cells;
uint32_t g_pushed = 0;
uint32_t g_pointer = 0;

// Packs the column into the top byte, the sheet into the next and the row into the low word, so
// addr(6, 0, 12) is 0x0600000C. Column and sheet must each fit in a byte.
uint32_t addr(uint16_t column, uint16_t sheet, uint16_t row) {
  return uint32_t{column} << 24 | uint32_t{sheet} << 16 | row;
}
void push(uint32_t cell) { g_pushed = cell; }
uint16_t topType() {
  auto it = g_cells.find(g_pushed);
  return it != g_cells.end() ? it->second.type : 0x20;
}
// A number or a missing cell gives null. The pointer leads into the map's own string and goes
// stale once that cell is replaced.
const char* peek(uint16_t) {
  auto it = g_cells.find(g_pushed);
  return it != g_cells.end() && it->second.type != 1 ? it->second.text.c_str() : nullptr;
}
int16_t attrRead(uint32_t cell, uint16_t, uint32_t* out, int16_t) {
  auto it = g_cells.find(cell);
  *out = it != g_cells.end() ? it->second.attr : 0;
  return 0;
}
uint32_t pointer() { return g_pointer; }

class Preview : public DclTest {
 protected:
  void SetUp() override {
    DclTest::SetUp();
    g_cells.clear();
    Host().services[hs::kCellPushValueAt] = HostService<&push>;
    Host().services[hs::kVsTopType] = HostService<&topType>;
    Host().services[hs::kVsPeekSlot] = HostService<&peek>;
    Host().services[hs::kAttrStripRead] = HostService<&attrRead>;
    Host().services[hs::kCellPointerAddress] = HostService<&pointer>;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(DCLQUERYNEW(session), 0);
    // The output: columns 5 to 7 of sheet 0, rows 10 to 20.
    Host().ranges[&output] = {addr(5, 0, 10), addr(7, 0, 20)};
    current()->outputRange = &output;
    // Rows 10 to 20 are the heading row and ten rows below it, hence 10.
    current()->rowSpan = 10;
    // The order of these two calls gives the columns: Name is shown in column 5 and City in column
    // 6. Column 7 belongs to the output but has no field.
    name = shownField("Name");
    city = shownField("City");
  }
  void TearDown() override {
    // The range is a member of this fixture and not an allocation of the library, so the query
    // must let go of it before the session is closed.
    if (session != nullptr) current()->outputRange = nullptr;
    DclTest::TearDown();
  }
  std::string value(DclFieldRec* f) {
    // Starting from "junk" shows that an empty result was really written by the call and not just
    // left there.
    char text[512] = "junk";
    answer = DCLGETSELECTEDPREVIEWVALUE(session, f, text);
    return text;
  }

  int output = 0;
  DclFieldRec* name = nullptr;
  DclFieldRec* city = nullptr;
  uint16_t answer = 0;
};

TEST_F(Preview, TheFieldUnderThePointerIsTheOneShownInItsColumn) {
  DclHandle h = nullptr;
  g_pointer = addr(6, 0, 12);
  ASSERT_EQ(DCLGETSELECTEDPREVIEWFIELD(session, &h), 0);
  EXPECT_EQ(h, city);
  g_pointer = addr(4, 0, 12);
  EXPECT_EQ(DCLGETSELECTEDPREVIEWFIELD(session, &h), kDclFailed);
  EXPECT_EQ(lastCode(), 11317u);
  // Without an output range nothing is chosen.
  current()->outputRange = nullptr;
  h = nullptr;
  EXPECT_EQ(DCLGETSELECTEDPREVIEWFIELD(session, &h), 0);
  EXPECT_EQ(h, nullptr);
}

// Labels starting with a digit, a sign or a quotation mark, and the empty label, get quotes around
// them. Marks inside are not doubled.
TEST_F(Preview, LabelsBecomeCriterionTextsQuotedWhereTheyWouldReadOtherwise) {
  struct Case {
    Cell cell;
    const char* expected;
  } cases[] = {
      {{2, "Boston"}, "Boston"},
      {{2, "12 Main St"}, "\"12 Main St\""},
      {{2, ""}, "\"\""},
      {{2, "+1"}, "\"+1\""},
      {{2, "=A"}, "\"=A\""},
      {{2, "\"said\""}, "\"\"said\"\""},
      // A quotation mark inside a label is kept as it is.
      {{2, "O\"Brien"}, "O\"Brien"},
      {{2, "5\" pipe"}, "\"5\" pipe\""},
      {{2, "Secret", 0x76}, ""},
      {{0x20, ""}, ""},
      {{0x40, ""}, ""},
  };
  g_pointer = addr(6, 0, 12);
  for (const Case& c : cases) {
    g_cells[addr(6, 0, 12)] = c.cell;
    EXPECT_EQ(value(city), c.expected) << c.cell.text;
    EXPECT_EQ(answer, 0);
  }
}

// Name sits in column 5. Row 10 is the heading, so row 11 answers; row 13 answers for itself;
// column 7 is inside the output but not Name's, so row 11 answers again; column 9 is outside and
// fails.
TEST_F(Preview, OnTheHeadingRowOrInAnotherColumnTheFirstDataRowIsTaken) {
  g_cells[addr(5, 0, 11)] = {2, "Ann"};
  g_cells[addr(5, 0, 13)] = {2, "Bob"};
  g_pointer = addr(5, 0, 10);
  EXPECT_EQ(value(name), "Ann");
  g_pointer = addr(5, 0, 13);
  EXPECT_EQ(value(name), "Bob");
  g_pointer = addr(7, 0, 13);
  EXPECT_EQ(value(name), "Ann");
  g_pointer = addr(9, 0, 13);
  EXPECT_EQ(value(name), "");
  EXPECT_EQ(answer, kDclFailed);
  EXPECT_EQ(lastCode(), 11317u);
}

TEST_F(Preview, WithoutARunTheValueUnderTheTablesHeadingIsTaken) {
  current()->rowSpan = 0;
  int range = 0;
  DclTableRec t{};
  t.rangeValue = &range;
  Host().ranges[&range] = {addr(1, 0, 1), addr(3, 0, 9)};
  DclFieldRec* f = field("Region", kFormName, &t);
  // Columns count from zero within the table, whose range starts at column 1, so 1 + 2 gives sheet
  // column 3. Row 1 is the heading and row 2 the first data row.
  f->column = 2;   // the table's third column
  g_cells[addr(3, 0, 1)] = {2, "REGION"};
  g_cells[addr(3, 0, 2)] = {2, "East"};
  EXPECT_EQ(value(f), "East");
  // The heading must match the field's name, letter case aside: "REGION" was accepted for Region,
  // "Area" is not.
  g_cells[addr(3, 0, 1)] = {2, "Area"};
  EXPECT_EQ(value(f), "");
  EXPECT_EQ(lastCode(), 11317u);
  // A computed field gives its sample text.
  DclFieldRec* c = field("Amount*2");
  c->status |= kFieldComputed;
  // No cell holds 42, so the answer can come from the sample text alone.
  c->sample = DclStrDup("42");
  EXPECT_EQ(value(c), "42");
}

}  // namespace
