// The position, header lookup, column letter, file and link functions.
#include <cstring>
#include <string>

#include "addinhost.h"
#include "atfunc_lookup.h"
#include "cellwrite.h"
#include "lib1_fixture.h"
#include "links.h"
#include "linksvc.h"
#include "lookup_doubles.h"
#include "refs_standin.h"
#include "valstack.h"

namespace {
// What the link layer answers in these tests.
struct LinkAnswer {
  // Handed back as the request's return code. In the tests below 0 and -1 let the value through,
  // while 5 counts as a failed request.
  int result = 1;
  // Whether the caller receives a link record at all; after a failed request this decides between
  // NA and ERR.
  bool record = false;
  // The record points straight at this text, so it must outlive the call; the string literals
  // assigned below do.
  const char* value = nullptr;
  // Copies of what the caller passed, so that a test can check them after the call has returned.
  std::string application, topic, item, format;
  // Needed because a null format is stored as empty text and could not be told from an empty one
  // otherwise.
  bool formatGiven = false;
  uint16_t position[3] = {0, 0, 0};
  bool positionGiven = false;
};
// Links a test to the double below: the test sets the answer before the call and reads the
// recorded arguments after it. SetUp resets it.
LinkAnswer g_link;
LinkRec g_linkRecord{};
}  // namespace

// Takes the place of the link layer: records its arguments in g_link and answers from it. It
// stands outside the unnamed namespace because the function under test has to link to it.
int LinkRequestValue(const char* application, const char* topic, const char* item, const char* format,
                     const uint16_t* position, LinkRec** link) {
  g_link.application = application;
  g_link.topic = topic;
  g_link.item = item;
  g_link.formatGiven = format != nullptr;
  g_link.format = format != nullptr ? format : "";
  g_link.positionGiven = position != nullptr;
  // The size is that of the array member, three 16-bit numbers, so the caller's pointer must lead
  // to at least that many.
  if (position != nullptr) std::memcpy(g_link.position, position, sizeof g_link.position);
  g_linkRecord.valueText = const_cast<char*>(g_link.value);
  *link = g_link.record ? &g_linkRecord : nullptr;
  return g_link.result;
}

namespace {

class PositionTest : public Lib1TextsTest {
 protected:
  // The base fixture comes first; then the global state that tests of this class change is put
  // back, so that no test depends on the one before it.
  void SetUp() override {
    Lib1TextsTest::SetUp();
    Doubles() = LookupDoubles{};
    AddinsEnabled = 0;
    g_link = LinkAnswer{};
  }
  void TearDown() override {
    // The table of files set by a test is a local array of that test, so it is withdrawn here
    // before the next one runs.
    StandInFilesSet(nullptr, 0);
    Lib1TextsTest::TearDown();
  }
  void PutCell(unsigned col, unsigned sheet, unsigned row, const char* label) {
    ASSERT_EQ(CellPutLabel(MakeCellAddr(col, sheet, row), label, '\''), 0);
  }
  // The number travels over the value stack: it is pushed by address and the cell write takes it
  // from there. An int converts to long double, but a literal 0 as the value would be ambiguous
  // with the label overload, where it is a null pointer.
  void PutCell(unsigned col, unsigned sheet, unsigned row, long double v) {
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackValue(MakeCellAddr(col, sheet, row)), 0);
  }
  // Range makes a descriptor from columns and rows only; its corners are then overwritten with
  // addresses that carry a sheet, so a box can span several sheets. Each corner is given as
  // column, sheet, row.
  RangeDesc* Box(unsigned c0, unsigned s0, unsigned r0, unsigned c1, unsigned s1, unsigned r1) {
    auto* d = Range(0, 0, 0, 0);
    MakeRangeDesc(d, MakeCellAddr(c0, s0, r0), MakeCellAddr(c1, s1, r1));
    return d;
  }
};

TEST_F(PositionTest, MatchPosByKind) {
  RangeDesc* up = Column(0, {1, 3, 5, 7});
  RangeDesc* down = Column(1, {7, 5, 3, 1});
  // Kind 0 wants an equal value, kind 1 the last value not above the key in an ascending list,
  // kind 2 the last value not below it in a descending one. So 6 in 1, 3, 5, 7 stops at offset 2,
  // and 4 in 7, 5, 3, 1 at offset 1. A key before the first value gives ERR.
  struct Case {
    Arg key;
    RangeDesc* range;
    int kind;   // -1: the default
    double want;  // -1: ERR
  } cases[] = {
      {5, up, 0, 2},   {6, up, 1, 2},   {0, up, 1, -1},   {9, up, 1, 3},  {6, up, -1, 2}, {7, up, 1, 3},
      {4, up, 0, -1},  {1, up, 0, 0},   {4, down, 2, 1},  {8, down, 2, -1}, {0, down, 2, 3}, {6, up, 2, -1},
      {5, up, 3, -1},  {5, up, -1, 2},  {"x", up, 0, -1},
  };
  for (const Case& c : cases) {
    // A negative kind leaves the third argument out, which shows that the default behaves like
    // kind 1.
    Result r = c.kind < 0 ? Call(AtFnMatchPos, {c.key, c.range}) : Call(AtFnMatchPos, {c.key, c.range, c.kind});
    if (c.want < 0) EXPECT_ERR(r) << double(c.key.number) << " kind " << c.kind;
    else EXPECT_NUM(r, c.want);
  }
}

TEST_F(PositionTest, MatchPosTextsEmptyCellsAndSheets) {
  PutLabel(2, 0, "apple");
  PutLabel(2, 1, "pear");
  EXPECT_NUM(Call(AtFnMatchPos, {"pear", Range(2, 0, 2, 1), 0}), 1);
  // A number does not match labels, so the search ends without a hit.
  EXPECT_ERR(Call(AtFnMatchPos, {3, Range(2, 0, 2, 1), 0}));
  // Empty cells count as blanks: a zero key finds the gap.
  PutNumber(3, 0, 1);
  PutNumber(3, 2, 5);
  EXPECT_NUM(Call(AtFnMatchPos, {0, Range(3, 0, 3, 2), 0}), 1);
  // Rows fastest, then columns, then sheets.
  PutCell(4, 1, 0, 9);
  // The box has 2 columns, 2 rows and 2 sheets. Column E, row 1 on the second sheet comes after
  // the 4 places of the first sheet and the 2 of column D: offset 6. The empty places count.
  EXPECT_NUM(Call(AtFnMatchPos, {9, Box(3, 0, 0, 4, 1, 1), 0}), 6);
  EXPECT_ERR(Call(AtFnMatchPos, {5, 5, 0}));
  EXPECT_ERR(Call(AtFnMatchPos, {5}));
}

TEST_F(PositionTest, MaxAndMinPosAnswerReferenceText) {
  RangeDesc* a = Column(0, {3, 9, 9, 1});
  // Of the two 9s in one range the earlier cell is kept.
  EXPECT_TEXT(Call(AtFnMaxPos, {a}), "$A:$A$2");
  EXPECT_TEXT(Call(AtFnMinPos, {a}), "$A:$A$4");
  // The last argument is walked first; an equal number of a range walked
  // later wins.
  RangeDesc* c = Column(2, {9, 0});
  // Column C is walked first and offers C1; the equal 9 in A2 then replaces it, while A3, later in
  // the same range, does not. Swapping the arguments swaps the winner.
  EXPECT_TEXT(Call(AtFnMaxPos, {a, c}), "$A:$A$2");
  EXPECT_TEXT(Call(AtFnMaxPos, {c, a}), "$A:$C$1");
  EXPECT_TEXT(Call(AtFnMinPos, {a, c}), "$A:$C$2");
  // Labels and empty cells are passed; no number, or an NA, gives NA.
  PutLabel(4, 0, "x");
  PutNumber(4, 2, -2);
  EXPECT_TEXT(Call(AtFnMinPos, {Range(4, 0, 4, 3)}), "$A:$E$3");
  EXPECT_NA(Call(AtFnMaxPos, {Range(4, 0, 4, 1)}));
  PutNa(5, 1);
  PutNumber(5, 0, 1);
  EXPECT_NA(Call(AtFnMaxPos, {Range(5, 0, 5, 1)}));
  PutErr(6, 1);
  PutNumber(6, 0, 1);
  EXPECT_ERR(Call(AtFnMaxPos, {Range(6, 0, 6, 1)}));
  EXPECT_ERR(Call(AtFnMaxPos, {a, 5}));
  // Across sheets.
  PutCell(1, 3, 4, 99);
  // The text names sheet, column and row: sheet 3 is D, column 1 is B and row 4 is 5.
  EXPECT_TEXT(Call(AtFnMaxPos, {Box(1, 0, 0, 1, 3, 5)}), "$D:$B$5");
}

TEST_F(PositionTest, MaxPosNamesAnotherFile) {
  // The second file takes sheets 2 to 3, so sheet 3 is its second sheet and is reported as B, with
  // the file name in capitals.
  const StandInFile files[] = {{0, 0, 1, "FILE0001.VW5", -1}, {1, 2, 3, "budget.vw4", -1}};
  StandInFilesSet(files, 2);
  PutCell(0, 3, 1, 5);
  PutCell(0, 3, 2, 8);
  EXPECT_TEXT(Call(AtFnMaxPos, {Box(0, 3, 0, 0, 3, 5)}), "<<BUDGET.VW4>>$B:$A$3");
}

TEST_F(PositionTest, HeaderLookupCrossesTheMatchedColumnAndRow) {
  PutLabel(1, 0, "q1");
  PutLabel(2, 0, "q2");
  PutNumber(3, 0, 2024);
  PutLabel(0, 1, "east");
  PutLabel(0, 2, "west");
  // Each value spells its own column and row, so a wrong crossing shows up: 32 is column 3, row 2,
  // and swapped indexes would not give it.
  for (unsigned c = 1; c <= 3; ++c)
    for (unsigned r = 1; r <= 2; ++r) PutNumber(c, r, 10 * c + r);
  RangeDesc* t = Range(0, 0, 3, 2);
  EXPECT_NUM(Call(AtFnHeaderLookup, {t, "q2", "west"}), 22);
  EXPECT_NUM(Call(AtFnHeaderLookup, {t, "q1", "east"}), 11);
  EXPECT_NUM(Call(AtFnHeaderLookup, {t, 2024, "west"}), 32);
  EXPECT_ERR(Call(AtFnHeaderLookup, {t, "q3", "west"}));
  EXPECT_ERR(Call(AtFnHeaderLookup, {t, "q1", "north"}));
  // A blank key is refused, and so are a missing key, a fifth argument and a number in place of
  // the table.
  EXPECT_ERR(Call(AtFnHeaderLookup, {t, Arg::Blank(), "west"}));
  EXPECT_ERR(Call(AtFnHeaderLookup, {t, "q1"}));
  EXPECT_ERR(Call(AtFnHeaderLookup, {t, "q1", "east", 1, 2}));
  EXPECT_ERR(Call(AtFnHeaderLookup, {5, "q1", "east"}));
}

TEST_F(PositionTest, HeaderLookupBySheetCorner) {
  // Both sheets carry the same headers and differ in the corner label and in the value, so the
  // fourth argument alone decides between 100 and 101.
  for (unsigned s = 0; s < 2; ++s) {
    PutCell(0, s, 0, s == 0 ? "2023" : "2024");
    PutCell(1, s, 0, "sales");
    PutCell(0, s, 1, "east");
    PutCell(1, s, 1, 100.0L + s);
  }
  RangeDesc* t = Box(0, 0, 0, 1, 1, 1);
  EXPECT_NUM(Call(AtFnHeaderLookup, {t, "sales", "east", "2024"}), 101);
  EXPECT_NUM(Call(AtFnHeaderLookup, {t, "sales", "east", "2023"}), 100);
  EXPECT_ERR(Call(AtFnHeaderLookup, {t, "sales", "east", "2025"}));
  // Without a sheet key the first sheet of the range answers.
  EXPECT_NUM(Call(AtFnHeaderLookup, {t, "sales", "east"}), 100);
}

TEST_F(PositionTest, ColumnLettersBothWays) {
  struct Case {
    Arg in;
    const char* letters;  // a text result
    double number;        // else a number; -1 ERR
  } cases[] = {
      {1, "A", 0},        {26, "Z", 0},        {27, "AA", 0},     {28, "AB", 0},    {256, "IV", 0},
      {257, nullptr, -1}, {0, nullptr, -1},    {-3, nullptr, -1}, {"iv", nullptr, 256}, {"A", nullptr, 1},
      {"ab", nullptr, 28}, {"IW", nullptr, -1}, {"A1", nullptr, -1}, {"", nullptr, -1}, {"AAAA", nullptr, -1},
  };
  // Letters count in base 26 without a zero: Z is 26, AA is 27, and IV is 9 * 26 + 22 = 256, the
  // last column. Numbers turn into letters and texts into numbers, in either case of letters.
  for (const Case& c : cases) {
    Result r = Call(AtFnColumnLetters, {c.in});
    // The letters are tested first, because rows that expect text carry 0 as their number and
    // would otherwise be compared with it.
    if (c.letters != nullptr) EXPECT_TEXT(r, c.letters);
    else if (c.number < 0) EXPECT_ERR(r) << c.in.text << double(c.in.number);
    else EXPECT_NUM(r, c.number);
  }
  EXPECT_ERR(Call(AtFnColumnLetters, {Arg::Blank()}));
}

TEST_F(PositionTest, FileExistsAmongOpenFilesOrOnDisk) {
  Doubles().openPaths = {"BUDGET.VW4"};
  Doubles().diskPaths = {"DATA.VW4", "NOTES.TXT"};
  // A name without an extension is completed before the search, as the parsed path below shows.
  // The second argument picks the place: 0, the default, the open files and 1 the disk.
  EXPECT_NUM(Call(AtFnFileExists, {"budget"}), 1);
  EXPECT_EQ(Doubles().lastParsed, "BUDGET.VW4");
  EXPECT_NUM(Call(AtFnFileExists, {"budget", 0}), 1);
  EXPECT_NUM(Call(AtFnFileExists, {"budget", 1}), 0);
  EXPECT_NUM(Call(AtFnFileExists, {"data", 1}), 1);
  EXPECT_NUM(Call(AtFnFileExists, {"data"}), 0);
  // An extension that is given is kept, so this finds NOTES.TXT; the bare name in the next line
  // does not.
  EXPECT_NUM(Call(AtFnFileExists, {"notes.txt", 1}), 1);
  EXPECT_NUM(Call(AtFnFileExists, {"notes", 1}), 0);
  EXPECT_ERR(Call(AtFnFileExists, {"bad*name", 1}));
  EXPECT_ERR(Call(AtFnFileExists, {""}));
  EXPECT_ERR(Call(AtFnFileExists, {"data", 2}));
  EXPECT_ERR(Call(AtFnFileExists, {5}));
  EXPECT_ERR(Call(AtFnFileExists, {"data", 1, 1}));
}

TEST_F(PositionTest, AddinCommandsAndCalls) {
  Doubles().commands = {"MYCMD"};
  // While add-ins are switched off the answer is 0, even for a command the double knows.
  EXPECT_NUM(Call(AtFnIsAddinCommand, {"mycmd"}), 0);
  AddinsEnabled = 1;
  EXPECT_NUM(Call(AtFnIsAddinCommand, {"mycmd"}), 1);
  EXPECT_NUM(Call(AtFnIsAddinCommand, {"other"}), 0);
  EXPECT_ERR(Call(AtFnIsAddinCommand, {3}));
  // The call is the host's: its answer (NA) is the result, the arguments gone.
  EXPECT_NA(Call(AtFnAddinCall279, {1, 2}));
}

TEST_F(PositionTest, LinkValueOutcomes) {
  g_link.result = 0;
  g_link.record = true;
  g_link.value = "12.5";
  EXPECT_NUM(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM"}), 12.5);
  EXPECT_EQ(g_link.application, "APP");
  EXPECT_EQ(g_link.topic, "TOPIC");
  EXPECT_EQ(g_link.item, "ITEM");
  EXPECT_FALSE(g_link.formatGiven);
  EXPECT_FALSE(g_link.positionGiven);
  g_link.value = "north";
  // A code of -1 still delivers the value, and text that does not read as a number stays text.
  g_link.result = -1;
  EXPECT_TEXT(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM", "Text", 2, 3, 4}), "north");
  EXPECT_TRUE(g_link.formatGiven);
  EXPECT_EQ(g_link.format, "Text");
  ASSERT_TRUE(g_link.positionGiven);
  EXPECT_EQ(g_link.position[0], 2);
  EXPECT_EQ(g_link.position[1], 3);
  EXPECT_EQ(g_link.position[2], 4);
  // A number as fourth argument is taken as the first position and the format counts as not given;
  // a text there is the format and shifts the positions by one.
  EXPECT_TEXT(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM", 1}), "north");
  EXPECT_FALSE(g_link.formatGiven);
  EXPECT_EQ(g_link.position[0], 1);
  g_link.value = "";
  EXPECT_NA(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM"}));
  // A failed request: NA while a record waits for the value, else ERR.
  g_link.result = 5;
  EXPECT_NA(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM"}));
  g_link.record = false;
  EXPECT_ERR(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM"}));
  // Argument checks.
  g_link.result = 0;
  // The link answers with success from here on, so each ERR below comes from the argument checks
  // and not from the request.
  g_link.record = true;
  g_link.value = "1";
  EXPECT_ERR(Call(AtFnLinkValue, {"APP", "TOPIC"}));
  EXPECT_ERR(Call(AtFnLinkValue, {"APP", "TOPIC", 3}));
  // Positions start at 1 and must be numbers, and at most three of them may follow the format.
  EXPECT_ERR(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM", 0}));
  EXPECT_ERR(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM", 1, "x"}));
  EXPECT_ERR(Call(AtFnLinkValue, {"APP", "TOPIC", "ITEM", "F", 1, 2, 3, 4}));
}

}  // namespace
