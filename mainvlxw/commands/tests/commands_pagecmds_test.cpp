// The page set-up, print option and display dialogs' commands, reached as
// the dialogs reach them (context message 3 with the command id), over
// controls that answer as the dialogs' fields, lists and check boxes do:
// the options they set in the current format set and the display layer,
// and the SET commands they record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "commands_fakes.h"
#include "dialog_fakes.h"
#include "dlgmgr.h"
#include "error.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "view.h"

namespace {

using dialogtest::FieldProc;
using dialogtest::kFieldClass;

FormatSet g_set{};
FontTableEntry g_font{};

// Fixture that swaps two globals, the current format set and the class procedure of kFieldClass.
// Both old values are kept and put back in TearDown, since a later test would otherwise still
// reach g_set and FieldProc.
class PageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    FakesReset();
    dialogtest::fields.clear();
    g_set = FormatSet{};
    g_set.fontTable = &g_font;
    kept_ = CurrentFormatSet;
    CurrentFormatSet = &g_set;
    previous_ = DlgClassProcSet(kFieldClass, FieldProc);
    dialogtest::MakeControls(controls_, kControls, kFieldClass);
  }
  void TearDown() override {
    DlgClassProcSet(kFieldClass, previous_);
    CurrentFormatSet = kept_;
  }
  // Runs the dialog command over the entries: a control number, or a
  // literal given as -1 - value.
  int32_t Run(uint16_t id, const std::vector<int>& entries) {
    std::vector<DlgControl*> list;
    // A literal travels in the pointer slot itself. Literal(3) is -4, and -1 - (-4) gives 3 back;
    // literal 0 becomes -1, so it cannot be taken for control 0.
    for (int e : entries)
      list.push_back(e >= 0 ? &controls_[e] : reinterpret_cast<DlgControl*>(uintptr_t(-1 - e)));
    // args only points into list, so list has to live until the handler returns.
    DlgCommandArgs args{nullptr, static_cast<uint16_t>(list.size()), list.data()};
    return SheetContextHandler(nullptr, 3, id, reinterpret_cast<LPARAM>(&args));
  }
  static int Literal(int value) { return -1 - value; }
  static constexpr int kControls = 12;
  DlgControl controls_[kControls];
  FormatSet* kept_ = nullptr;
  DlgClassProc previous_ = nullptr;
};

TEST_F(PageCommands, HeaderAndFooterPartsAreJoinedKeepingTheCentresPlace) {
  struct Case {
    const char *left, *centre, *right, *joined;
  };
  // Empty parts at the end drop their bars, while empty parts before a filled one keep them: a
  // right part alone gives "||R", a left part alone just "L".
  const Case cases[] = {
      {"L", "C", "R", "L|C|R"}, {"L", "", "R", "L||R"}, {"", "C", "", "|C"},
      {"L", "", "", "L"},       {"", "", "R", "||R"},   {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    FakesReset();
    dialogtest::fields[1].text = c.left;
    dialogtest::fields[0].text = c.centre;
    dialogtest::fields[2].text = c.right;
    dialogtest::fields[3].text = c.right;   // the footer the other way round
    dialogtest::fields[4].text = c.centre;
    dialogtest::fields[5].text = c.left;
    dialogtest::fields[6].selection = 1;
    EXPECT_EQ(Run(1744, {0, 1, 2, 3, 4, 5, 6, 7}), 0);
    EXPECT_STREQ(g_set.header, c.joined);
    // With the parts swapped, the footer reads right, centre, left. The centre's bar is needed as
    // soon as the centre or the last part is filled: for "L" alone the centre adds a bare "|" and
    // the last part "|L", which gives "||L".
    std::string footer = std::string(c.right);
    if (c.centre[0] != 0 || c.left[0] != 0) footer += std::string("|") + c.centre;
    if (c.left[0] != 0) footer += std::string("|") + c.left;
    EXPECT_EQ(std::string(g_set.footer), footer);
    // Each part is recorded as a command of its own, empty or not: left, centre and right of the
    // header, then the same for the footer, and the print size last. The whole list is compared,
    // so a change of order fails too.
    const std::vector<std::string> recorded = {
        std::string("{<3900> \"#6996\";\"") + c.left + "\"}",   std::string("{<3900> \"#6995\";\"") + c.centre + "\"}",
        std::string("{<3900> \"#6997\";\"") + c.right + "\"}",  std::string("{<3900> \"#6992\";\"") + c.right + "\"}",
        std::string("{<3900> \"#6991\";\"") + c.centre + "\"}", std::string("{<3900> \"#6993\";\"") + c.left + "\"}",
        "{<3900> \"#6985\";\"#7455\"}"};
    EXPECT_EQ(Fakes.recorded, recorded);
  }
}

// Selection 4 makes the command read control 7 and record its number in place of a text id. With
// selection 0 the 75 still in control 7 is not used, as the last record shows.
TEST_F(PageCommands, TheLastPrintSizeTakesTheTypedCompression) {
  dialogtest::fields[6].selection = 4;
  dialogtest::fields[7].text = "75";
  EXPECT_EQ(Run(1744, {0, 1, 2, 3, 4, 5, 6, 7}), 0);
  const int16_t compression = g_set.page.compression;
  EXPECT_EQ(compression, 75);
  ASSERT_FALSE(Fakes.recorded.empty());
  EXPECT_EQ(Fakes.recorded.back(), "{<3900> \"#6986\";75}");
  // A quote typed in a part is doubled in the recorded text.
  FakesReset();
  dialogtest::fields[1].text = "say \"hi\"";
  dialogtest::fields[6].selection = 0;
  EXPECT_EQ(Run(1744, {0, 1, 2, 3, 4, 5, 6, 7}), 0);
  ASSERT_FALSE(Fakes.recorded.empty());
  EXPECT_EQ(Fakes.recorded[0], "{<3900> \"#6996\";\"say \"\"hi\"\"\"}");
  EXPECT_EQ(Fakes.recorded.back(), "{<3900> \"#6985\";\"#7454\"}");
}

TEST_F(PageCommands, TheLiteralPicksTheMargin) {
  struct Case {
    int literal;
    int16_t PageSettings::*field;
    const char* text;
  };
  const Case cases[] = {
      {0, &PageSettings::top, "#7001"},
      {1, &PageSettings::bottom, "#6998"},
      {2, &PageSettings::left, "#6999"},
      {3, &PageSettings::right, "#7000"},
  };
  dialogtest::fields[0].text = "1.5in";
  const int16_t wanted = MeasureFromText("1.5in");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    FakesReset();
    g_set.page = PageSettings{};
    EXPECT_EQ(Run(1769, {0, Literal(c.literal)}), 0);
    // The unary plus turns the member into a temporary int, which EXPECT_EQ can bind to without
    // touching the struct.
    EXPECT_EQ(+(g_set.page.*c.field), wanted);
    EXPECT_EQ(Fakes.recorded, std::vector<std::string>{std::string("{<3900> \"") + c.text + "\";\"1.5in\"}"});
  }
  // Another literal, or a measurement in no unit the program knows,
  // changes nothing.
  for (const auto& [literal, text] : {std::pair{4, "1.5in"}, std::pair{0, "3 furlongs"}}) {
    FakesReset();
    g_set.page = PageSettings{};
    dialogtest::fields[0].text = text;
    EXPECT_EQ(Run(1769, {0, Literal(literal)}), 0);
    EXPECT_EQ(+g_set.page.top, 0);
    EXPECT_TRUE(Fakes.recorded.empty());
  }
  EXPECT_EQ(Fakes.shown.size(), 1u) << "the unknown unit is shown";
}

TEST_F(PageCommands, PrintChecksAndOrderRecordWhatTheBoxesSay) {
  dialogtest::fields[0].check = 1;
  dialogtest::fields[2].check = 1;
  EXPECT_EQ(Run(1770, {0, 1, 2}), 0);
  // Each box gives one command with its own first text; the second text is #7173 for a checked box
  // and #7172 for a clear one, as box 1 is here.
  EXPECT_EQ(Fakes.recorded, (std::vector<std::string>{"{<3900> \"#6987\";\"#7173\"}", "{<3900> \"#6994\";\"#7172\"}",
                                                      "{<3900> \"#6989\";\"#7173\"}"}));
  struct Case {
    int a, b;
    const char* text;
  };
  const Case cases[] = {{1, 1, "#7656"}, {0, 1, "#7655"}, {1, 0, "#7654"}, {0, 0, "#7657"}};
  for (const Case& c : cases) {
    FakesReset();
    dialogtest::fields[0].check = c.a;
    dialogtest::fields[1].check = c.b;
    EXPECT_EQ(Run(1788, {0, 1}), 0);
    EXPECT_EQ(Fakes.recorded, std::vector<std::string>{std::string("{<3900> \"#7074\";\"") + c.text + "\"}"});
  }
}

TEST_F(PageCommands, EmptyTitlesClearTheirSide) {
  EXPECT_EQ(Run(1787, {0, 1}), 0);
  EXPECT_EQ(Fakes.recorded, (std::vector<std::string>{"{<3900> \"#7064\";\"#7272\"}", "{<3900> \"#7064\";\"#7271\"}"}));
}

uint16_t DisplayWord(uint16_t property) {
  // If the getter writes nothing, the test sees 0xFFFF rather than a believable 0.
  uint16_t v = 0xFFFF;
  DisplayOptionGet(&v, uint32_t(property) << 16, 0);
  return v;
}

TEST_F(PageCommands, DisplayListsGiveTheirColoursInTheirOwnOrder) {
  // Control 6 is the line colour, control 3 the second line's.
  const uint8_t colours[9] = {0, 7, 4, 2, 1, 3, 6, 5, 16};
  for (int p = 0; p < 9; ++p) {
    SCOPED_TRACE(p);
    // 99 is not in the colour table, so finding it afterwards shows that the list without a
    // selection left the property alone.
    const uint8_t kept = 99;
    DisplayOptionSet(&kept, 0, 898);
    dialogtest::fields[6].selection = p;
    dialogtest::fields[3].selection = -1;   // no selection: left as it is
    EXPECT_EQ(Run(1624, {0, 1, 2, 3, 4, 5, 6, 7, 8}), 0);
    // Position and colour number agree only at 0 and 6; selection 2, for one, has to store 4.
    EXPECT_EQ(DisplayWord(897), colours[p]);
    EXPECT_EQ(DisplayWord(898), 99);
  }
}

TEST_F(PageCommands, EditLimitsAndEnablingTellTheControls) {
  EXPECT_EQ(Run(1747, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0);
  // Entry i is the limit for control i. Each control's list of messages is compared whole, so a
  // second message or a missing one fails.
  const uint16_t limits[11] = {31, 31, 31, 31, 240, 240, 240, 240, 240, 240, 4};
  for (uint16_t i = 0; i < 11; ++i)
    EXPECT_EQ(dialogtest::fields[i].told, (std::vector<std::pair<uint16_t, uint16_t>>{{1045, limits[i]}})) << i;

  // Without a focused control that asks otherwise the literal enables or
  // disables controls 0-4.
  for (int literal : {0, 1}) {
    dialogtest::fields.clear();
    EXPECT_EQ(Run(1746, {0, 1, 2, 3, 4, Literal(literal)}), 0);
    for (uint16_t i = 0; i < 5; ++i)
      EXPECT_EQ(dialogtest::fields[i].told, (std::vector<std::pair<uint16_t, uint16_t>>{{2071, uint16_t(literal)}})) << i;
  }
}

TEST_F(PageCommands, TheLinkDialogRefusesEachMissingOrWrongField) {
  TextsLoad();
  struct Case {
    const char *application, *topic, *item, *format;
    int32_t answer;
    uint16_t message;
  };
  // Each row spoils one field and leaves the others good. The first three fail on the application:
  // empty, or one of two names that are refused. Answers -47 and -48 share a message, so only the
  // answer tells them apart.
  const Case cases[] = {
      {"", "T", "I", "Text", -47, 9557},       {"vlxw", "T", "I", "Text", -47, 9557},
      {"VLXWorksheet", "T", "I", "Text", -47, 9557}, {"Other", "", "I", "Text", -48, 9557},
      {"Other", "T", "", "Text", -49, 9558},   {"Other", "T", "I", "No such format", -50, 9548},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.application) + "/" + c.topic + "/" + c.item + "/" + c.format);
    dialogtest::fields[0].text = c.application;
    dialogtest::fields[1].text = c.topic;
    dialogtest::fields[2].text = c.item;
    dialogtest::fields[3].text = c.format;
    // Cleared before each case, since neighbouring cases expect the same message and a leftover
    // would pass for a new one.
    SetErrorMessage(0, nullptr);
    EXPECT_EQ(Run(1767, {0, 1, 2, 3}), c.answer);
    EXPECT_EQ(ErrorRecord()->message, c.message);
  }
}

TEST(ItemLines, LineEndsSplitTheTextIntoItems) {
  // The program's carriage return and line feed are two bytes each.
  const std::string cr = "\x01\x0D", lf = "\x01\x0A";
  struct Case {
    std::string text, lines;
  };
  // The result is a run of NUL-ended items closed by one more NUL, so explicit lengths are needed
  // to keep the NULs: "One" and "Two" take 4 + 4 + 1 = 9 bytes. Empty text gives the bare two
  // NULs. In the last row 0x01 0x0D are the tail of a three-byte character and must not split the
  // line.
  const Case cases[] = {
      {"One" + cr + lf + "Two", std::string("One\0Two\0\0", 9)},
      {cr + lf + cr + lf + "One", std::string("One\0\0", 5)},            // leading ends start nothing
      {"One" + cr + lf + cr + lf + "Two", std::string("One\0Two\0\0", 9)},  // a run gives one end
      {"One" + lf + "Two", std::string("OneTwo\0\0", 8)},                  // feeds alone join the lines
      {"One" + cr + lf, std::string("One\0\0", 5)},                      // a run at the end is dropped
      {"", std::string("\0\0", 2)},
      {"A\x11\x01\x0D" + cr + "B", std::string("A\x11\x01\x0D\0B\0\0", 8)},  // a character's own bytes
  };
  for (const Case& c : cases) {
    char out[64];
    const int n = ItemLinesBuild(c.text.c_str(), out, sizeof out);
    ASSERT_GT(n, 0) << c.text;
    EXPECT_EQ(std::string(out, size_t(n)), c.lines) << c.text;
  }
  char small[4];
  // "Longer" would need 8 bytes with its two ends; a buffer too small gives -1 instead of a cut
  // list.
  EXPECT_EQ(ItemLinesBuild("Longer", small, sizeof small), -1);
}

}  // namespace
