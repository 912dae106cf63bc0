// The names of macro text: keys by name and names by key, the word groups of
// keyword arguments, the property names with their references and the
// words of their values, and SET taking its value by the option it names.
#include <cstring>
#include <set>
#include <string>

#include "macro_fixture.h"
#include "macrokw.h"
#include "macronames.h"
#include "ritext.h"

namespace {

class NamesTest : public MacroTest {
 protected:
  static std::string Name(uint32_t key, int allForms) {
    const char* n = MacroKeyName(key, allForms);
    return n ? n : "(none)";
  }
};

TEST_F(NamesTest, KeysByTheirNamesAndNamesByTheirKeys) {
  struct Case {
    uint32_t key;
    int allForms;
    const char* name;
  };
  const Case cases[] = {
      {6148, 1, "UP"},   {6148, 0, "U"},           // a long form is found only with all forms
      {6163, 1, "INS"},  {6163, 0, "INSERT"},
      {6161, 0, "ESC"},  {6161, 1, "ESC"},         // entry 6 is found either way
      {6213, 0, "CE"},   {47, 0, "MENU"},
      {126, 0, "~"},     {123, 0, "{"},     {125, 0, "}"},
      {6257, 0, "CLEAR"},
      {7286, 0, "(none)"},                          // an add-in key while no add-in serves it
      {6162, 0, "(none)"},                          // Enter has no name: it is "~"
      {0x10000u | 6148, 1, "(none)"},               // a key with a high word
  };
  for (const Case& c : cases) EXPECT_EQ(Name(c.key, c.allForms), c.name) << c.key << " " << c.allForms;

  // Every name from entry 6 on stands for its key, and that key's name
  // (the first entry that has it) stands for the same key again.
  for (int k = kMacroKeyLongForms; k < kKeyNameCount; ++k) {
    if (k >= kMacroKeyAddinFirst && k <= kMacroKeyAddinLast) continue;
    const char* text = MacroKeywordText(k);
    ASSERT_NE(text, nullptr) << k;
    const int index = MacroKeywordIndex(text);
    ASSERT_EQ(index, k) << text;
    const char* back = MacroKeyName(MacroKeyTable[k], 0);
    ASSERT_NE(back, nullptr) << text;
    EXPECT_EQ(MacroKeyTable[MacroKeywordIndex(back)], MacroKeyTable[k]) << text << " " << back;
  }
}

TEST_F(NamesTest, ACtrlLetterIsABackslashAndTheLetter) {
  char text[3] = {};
  EXPECT_EQ(CtrlLetterMacroText(6184, text), 2);
  EXPECT_STREQ(text, "\\A");
  EXPECT_EQ(CtrlLetterMacroText(6209, text), 2);
  EXPECT_STREQ(text, "\\Z");
}

TEST_F(NamesTest, WordGroupsAreLookedUpWithoutRegardToCase) {
  const KeywordGroup* g = KeywordGroupEntry(16);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->first, 6941);
  EXPECT_EQ(g->count, 158);
  EXPECT_EQ(KeywordGroupEntry(82)->count, 143);
  EXPECT_EQ(KeywordGroupEntry(97)->first, 7677);
  EXPECT_EQ(KeywordGroupEntry(98), nullptr);

  struct Case {
    const char* text;
    uint16_t group;
    int position;
  };
  const Case cases[] = {
      {"yes", 0, 5},           {"OFF", 0, 2},          {"Reserve", 0, 1},
      {"maybe", 0, -1},        {"", 0, -1},            {"print.size", 82, 44},
      {"PRINT.SIZE", 16, 44},  {"Info.Created", 16, 150},
      {"Info.Created", 82, -1},  // SET's options are the first 143 names
      {"window.split", 82, 100}, {"Vertical", 31, 2},  {"vertical", 30, 5},
      {"Stop", 18, 2},         {"gbp", 88, 5},         {"Yes", 98, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(TextGroupFind(c.text, c.group), c.position) << c.text << " " << c.group;
  EXPECT_EQ(TextGroupFind(nullptr, 0), -1);
}

TEST_F(NamesTest, EveryPropertyHasOneNameAndItsReference) {
  std::set<std::string> seen;
  for (int i = 0; i < kPropertyNameCount; ++i) {
    char text[64];
    ASSERT_GT(MessageText(kTextPropertyNameFirst + i, text, sizeof text), 0) << i;
    EXPECT_TRUE(seen.insert(text).second) << text;
    EXPECT_EQ(TextGroupFind(text, kGroupPropertyNames), i) << text;
  }
  struct Case {
    int index;
    uint16_t number, designator, flags;
  };
  const Case cases[] = {
      {0, 450, 0x3002, 2}, {2, 817, 0x6000, 5}, {44, 908, 0x6800, 0}, {57, 328, 0xA810, 0},
      {61, 1601, 0x7900, 0}, {100, 780, 0x600C, 0}, {157, 59, 0x2000, 0},
  };
  for (const Case& c : cases) {
    const PropertyRef* r = PropertyNameEntry(c.index);
    ASSERT_NE(r, nullptr) << c.index;
    EXPECT_EQ(PropertyRefNumber(*r), c.number) << c.index;
    EXPECT_EQ(PropertyRefDesignator(*r), c.designator) << c.index;
    EXPECT_EQ(PropertyRefFlags(*r), c.flags) << c.index;
  }
  EXPECT_EQ(PropertyNameEntry(-1), nullptr);
  EXPECT_EQ(PropertyNameEntry(kPropertyNameCount), nullptr);
}

TEST_F(NamesTest, EnumeratedPropertiesNameTheirValuesByGroup) {
  struct Case {
    PropertyRef reference;
    int group;
  };
  const Case cases[] = {
      {PropertyRefMake(780, 0x600C), 31},
      {PropertyRefMake(4 << 12 | 770, 0x6002), 10},
      {PropertyRefMake(770, 0x6002), -1},    // the flags are part of the reference
      {PropertyRefMake(1035, 0x6002), 0},
      {PropertyRefMake(841, 0x6000), 97},
      {PropertyRefMake(450, 0x3002), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PropertyValueGroupOf(c.reference), c.group) << std::hex << c.reference;
  // Every value group is a group of the table.
  for (const PropertyValueGroup& v : PropertyValueGroups) EXPECT_NE(KeywordGroupEntry(v.group), nullptr);
}

TEST_F(NamesTest, APropertyValueTakesTheTypeOfItsFamily) {
  struct Case {
    int index;
    uint16_t type;
  };
  const Case cases[] = {
      {0, 16},                  // a range
      {61, 16},                 // a range list
      {4, 4},                   // a real
      {45, 132},                // a 16-bit number
      {100, 264 + 512 * 31},    // a word of the split's group
      {41, 264},                // a state named by the pair words
      {57, 12},                 // a number or a text
      {37, 8},                  // a text
      {-1, 8},                  // no entry
  };
  for (const Case& c : cases) EXPECT_EQ(PropertyArgTypeOf(c.index), c.type) << c.index;
}

TEST_F(NamesTest, SetTakesItsValueAsTheOptionNamesIt) {
  EXPECT_EQ(RunLine("{SET \"Window.Split\";\"vertical\"}"), 0);
  const MacroKeywordCall& call = MacroKeywordLastCall();
  EXPECT_EQ(call.keywordId, 3900);
  ASSERT_EQ(call.count, 2);
  EXPECT_EQ(call.types[0], 0x108 | 82 << 9);
  EXPECT_EQ(call.types[1], 0x108 | 31 << 9) << "a word of the split's own group";
  // A word its group lacks, an option past SET's names, an unknown option.
  EXPECT_EQ(RunLine("{SET \"Window.Split\";\"Sideways\"}"), 9324);
  EXPECT_EQ(RunLine("{SET \"Info.Created\";\"x\"}"), 9324);
  EXPECT_EQ(RunLine("{SET \"NO-SUCH-OPTION\";\"x\"}"), 9324);
  // A sort key's order names its key in brackets.
  EXPECT_EQ(RunLine("{SET \"Sort.Order[2]\";\"ascending\"}"), 0);
  EXPECT_EQ(MacroKeywordLastCall().types[1], 0x108 | 95 << 9);
  // A text option takes any text.
  EXPECT_EQ(RunLine("{SET \"Print.Header.Left\";\"Budget\"}"), 0);
  EXPECT_EQ(std::string(MacroKeywordLastCall().texts[1]), "Budget");
}

}  // namespace
