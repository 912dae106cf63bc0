// Names of drawn objects: formatting and parsing through the name patterns,
// objects found by name on a sheet and inside groups, the chart a graph's
// source resolves to, and the graphs that show one chart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chartjournal.h"
#include "chartnamed.h"
#include "chartrec.h"
#include "drawobj.h"
#include "filehandle.h"
#include "fmtstate.h"
#include "namedobj.h"
#include "objname.h"
#include "openfile.h"
#include "pathobj.h"
#include "undo.h"

namespace {

// The named charts the tests' files hold: the name after an optional
// "<<file>>" in file `g_chartFile`.
ChartSettings g_chart{};
int16_t g_chartFile = 0;
std::vector<std::pair<int16_t, std::string>> g_lookups;

}  // namespace

// The named-chart lookup of the tests' files.
int NamedChartFindIn(int16_t file, const char* name, ChartSettings** out) {
  g_lookups.emplace_back(file, name);
  const char* plain = name;
  if (std::strncmp(name, "<<", 2) == 0) {
    const char* end = std::strstr(name, ">>");
    if (end != nullptr) plain = end + 2;
  }
  *out = file == g_chartFile && std::strcmp(plain, "SALES") == 0 ? &g_chart : nullptr;
  return *out != nullptr ? 0 : 9318;
}

namespace {

TEST(NamePatterns, FormatFillsThePlaceholdersInOrder) {
  char out[kDrawNameBytes];
  EXPECT_EQ(NameFormat(out, sizeof out, "%s %u", "Chart", 12u), 8);
  EXPECT_STREQ(out, "Chart 12");
  NameFormat(out, sizeof out, "%S-%U-%C", "Box", 65535u, 25);
  EXPECT_STREQ(out, "Box-65535-Z") << "placeholders are case-blind";
  NameFormat(out, sizeof out, "100% sure%");
  EXPECT_STREQ(out, "100 sure") << "a lone % is never copied";
  std::string longName(80, 'x');
  EXPECT_EQ(NameFormat(out, sizeof out, "%s", longName.c_str()), kDrawNameMax);
  EXPECT_EQ(std::strlen(out), size_t(kDrawNameMax)) << "cut at the buffer's size";
}

TEST(NamePatterns, ParseMatchesTheWholeText) {
  struct Case {
    const char* text;
    const char* pattern;
    int result;
    uint16_t number;
  };
  const Case cases[] = {
      {"Chart 12", "Chart %U", 0, 12},  {"Chart", "Chart %U", 1, 0},       {"chart 7", "Chart %u", 0, 7},
      {"Chart 12x", "Chart %U", 1, 0},  {"Chart 99999", "Chart %U", 1, 0}, {"Column C", "Column %C", 0, 2},
      {"Column 3", "Column %C", 1, 0},  {"", "%U", 1, 0},                  {"Box 0", "BOX %U", 0, 0},
      // Two- and three-byte characters are compared whole: their trail
      // bytes are neither letters to case-map nor a '%' of the pattern.
      {"\x01" "Box 3", "\x01" "BOX %U", 0, 3},
      {"Chart \x01" "a", "Chart \x01" "A", 1, 0},
      {"\x10" "AB 4", "\x10" "Ab %U", 1, 0},
      {"\x10" "AB 4", "\x10" "AB %u", 0, 4},
      {"Box\x01" "%U", "Box\x01" "%U", 0, 0},
      {"Box\x01" "%u", "BOX\x01" "%U", 0, 0},
      {"Box\x01" "%9", "Box\x01" "%U", 1, 0},
      {"Column \x01" "C", "Column %C", 1, 0},
      {"Column \x01" "C", "Column \x01" "%C", 1, 0},
      {"Column \x01" "CD", "Column \x01" "C%C", 0, 3},
      {"Chart \x01", "Chart \x01" "A", 1, 0},
  };
  for (const Case& c : cases) {
    uint16_t n = 0;
    EXPECT_EQ(NameParse(c.text, c.pattern, &n), c.result) << c.text << " / " << c.pattern;
    if (c.result == 0) {
      EXPECT_EQ(n, c.number) << c.text;
    }
  }
}

// Drawn objects with their tails, made by hand.
struct Obj {
  std::vector<uint8_t> bytes;
  DrawObject* o() { return reinterpret_cast<DrawObject*>(bytes.data()); }
};
Obj MakeObject(uint8_t kind, uint8_t subKind, uint16_t number) {
  Obj x;
  x.bytes.assign(sizeof(DrawObject) + 64, 0);
  DrawObject* o = x.o();
  o->kind = kind;
  o->subKind = subKind;
  std::memcpy(&o->number, &number, sizeof number);
  const uint16_t size = uint16_t(x.bytes.size());
  std::memcpy(&o->recordSize, &size, sizeof size);
  return x;
}

TEST(ObjectNames, KindWordsNumbersAndEmptyNames) {
  // Without the formatting texts the kind words are empty, so every name
  // is made of the number alone or nothing; the pattern is what is tested.
  for (uint8_t sub : {uint8_t(12), uint8_t(15), uint8_t(16)}) {
    Obj x = MakeObject(2, sub, 3);
    EXPECT_STREQ(DrawObjectName(x.o()), "") << "sub-kind " << int(sub) << " has no kind word";
  }
  EXPECT_EQ(kDrawKindText[0], 3915);
  EXPECT_EQ(kDrawKindText[11], 3926);
  EXPECT_EQ(kDrawKindText[13], 3927);
  EXPECT_EQ(kDrawKindText[17], 3929);
  // A map object with a name of its own is called by it.
  Obj map = MakeObject(kDrawMap, 11, 1);
  std::memcpy(map.bytes.data() + sizeof(DrawObject) + 3, "Regions", 8);
  EXPECT_STREQ(DrawObjectName(map.o()), "Regions");
  // A chart is called by its named display object.
  NamedDisplayObject shows{};
  std::strcpy(shows.name, "CHART 4");
  Obj chart = MakeObject(kDrawChart, 9, 4);
  NamedDisplayObject* p = &shows;
  std::memcpy(chart.bytes.data() + sizeof(DrawObject), &p, sizeof p);
  EXPECT_STREQ(DrawObjectName(chart.o()), "CHART 4");
}

TEST(ObjectNames, FoundOnTheSheetAndInsideGroups) {
  NamedDisplayObject a{}, b{}, c{};
  std::strcpy(a.name, "SALES");
  std::strcpy(b.name, "COSTS");
  std::strcpy(c.name, "NESTED");
  Obj ca = MakeObject(kDrawChart, 9, 1), cb = MakeObject(kDrawChart, 9, 2), cc = MakeObject(kDrawChart, 9, 3);
  NamedDisplayObject* pa = &a;
  NamedDisplayObject* pb = &b;
  NamedDisplayObject* pc = &c;
  std::memcpy(ca.bytes.data() + sizeof(DrawObject), &pa, sizeof pa);
  std::memcpy(cb.bytes.data() + sizeof(DrawObject), &pb, sizeof pb);
  std::memcpy(cc.bytes.data() + sizeof(DrawObject), &pc, sizeof pc);
  Obj group = MakeObject(kDrawGroup, 0, 1), inner = MakeObject(kDrawGroup, 0, 2), blank = MakeObject(2, 12, 1);
  DrawGroupTailOf(group.o())->groupId = 7;
  DrawGroupTailOf(inner.o())->groupId = 8;
  DrawGroupRec g8{nullptr, 8, 1, cc.o()};
  DrawGroupRec g7{&g8, 7, 1, cb.o()};
  cb.o()->next = inner.o();
  SheetDisplayRec record{0, blank.o(), &g7, 0};
  blank.o()->next = ca.o();
  ca.o()->next = group.o();
  EXPECT_EQ(DrawObjectFindByName("SALES", &record, false, false), ca.o());
  EXPECT_EQ(DrawObjectFindByName("COSTS", &record, false, false), nullptr) << "members only with search groups";
  EXPECT_EQ(DrawObjectFindByName("COSTS", &record, true, false), cb.o());
  EXPECT_EQ(DrawObjectFindByName("COSTS", &record, true, true), group.o()) << "the top-level group for want top";
  EXPECT_EQ(DrawObjectFindByName("NESTED", &record, true, false), cc.o()) << "nested groups are searched too";
  EXPECT_EQ(DrawObjectFindByName("", &record, true, false), nullptr) << "an empty name is never found";
  // A group that contains itself (a damaged list) ends the search.
  g8.members = inner.o();
  inner.o()->next = nullptr;
  EXPECT_EQ(DrawObjectFindByName("NESTED", &record, true, false), nullptr);
  EXPECT_EQ(ObjectMacroCategory(ca.o()), kMacroCategoryObject) << "SALES of no file resolves to nothing";
}

TEST(ChartSources, TheFilePartOfASourceText) {
  struct Case {
    const char* source;
    size_t size;
    int found;
    const char* file;
  };
  const Case cases[] = {
      {"<<PLAN>>SALES", 13, 1, "PLAN"},
      {"<<ABC>SALES", 11, 0, ""},
      {"SALES", 5, 0, ""},
      {"<<PLAN", 6, 0, ""},
      {"<<>>X", 5, 1, ""},
      {"<<PLAN>>", 7, 0, ""},   // the second '>' lies beyond the text's size
  };
  for (const Case& c : cases) {
    char file[16];
    EXPECT_EQ(ChartSourceFilePart(c.source, c.size, file, sizeof file), c.found) << c.source;
    if (c.found) {
      EXPECT_STREQ(file, c.file) << c.source;
    }
  }
  char small[3];
  EXPECT_EQ(ChartSourceFilePart("<<PLAN>>X", 9, small, sizeof small), 0) << "a file name longer than its buffer";
}

class Sources : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UndoInit(), 0);
    FileListReset(0);
    g_lookups.clear();
    g_chartFile = 0;
  }
  void TearDown() override { UndoShutdown(); }
  NamedDisplayObject Object(uint16_t type, const char* source, int16_t file) {
    NamedDisplayObject o{};
    o.graphType = type;
    std::strncpy(o.source, source, sizeof o.source);
    o.ownerFile = file;
    return o;
  }
};

TEST_F(Sources, NamedChartsInTheOwnFileOrTheNamedOne) {
  NamedDisplayObject own = Object(kGraphNamedChart, "SALES", 0);
  EXPECT_EQ(ObjectLinkTarget(&own), &g_chart);
  EXPECT_EQ(ChartSourceIsForeign(&own), 0);
  // No open file is PLAN: the object's own file is asked.
  NamedDisplayObject plan = Object(kGraphNamedChart, "<<PLAN>>SALES", 0);
  EXPECT_EQ(ObjectLinkTarget(&plan), &g_chart);
  ASSERT_FALSE(g_lookups.empty());
  EXPECT_EQ(g_lookups.back().first, 0);
  EXPECT_EQ(g_lookups.back().second, "<<PLAN>>SALES") << "the lookup gets the whole text";
  // A single '>' is a plain name of the own file.
  NamedDisplayObject single = Object(kGraphNamedChart, "<<ABC>SALES", 0);
  ObjectLinkTarget(&single);
  EXPECT_EQ(g_lookups.back().first, 0);
  EXPECT_EQ(ChartSourceIsForeign(&single), 0);
  // Other graph types show no chart.
  NamedDisplayObject blank = Object(kGraphBlank, "SALES", 0);
  EXPECT_EQ(ObjectLinkTarget(&blank), nullptr);
  // A source filling its whole field without a zero is read within it.
  NamedDisplayObject full = Object(kGraphNamedChart, "", 0);
  std::memset(full.source, 'S', sizeof full.source);
  EXPECT_EQ(ObjectLinkTarget(&full), nullptr);
  EXPECT_EQ(g_lookups.back().second.size(), sizeof full.source);
}

TEST_F(Sources, TwoFilesShowingOneChartBothCount) {
  PathObj path{};
  ASSERT_EQ(PathFromText(&path, "PLAN.VW3"), 0);
  FileOpenDesc d{};
  FileHandleSetClosed(&d.reserveHandle);
  d.path = path;
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  const int16_t plan = FileNextId(0);
  ASSERT_GE(plan, 0);
  g_chartFile = plan;
  // One graph in PLAN itself, one in file 0 naming PLAN's chart.
  NamedDisplayObject inPlan = Object(kGraphNamedChart, "SALES", plan);
  NamedDisplayObject inOther = Object(kGraphNamedChart, "<<PLAN.VW3>>SALES", 0);
  NamedDisplayObject notIt = Object(kGraphNamedChart, "COSTS", plan);
  EXPECT_EQ(ChartSourceIsForeign(&inOther), 1);
  EXPECT_EQ(ChartSourceFirstSheet(&inOther), FileFirstSheet(plan));
  FormatSet a{}, b{};
  FormatSetInit(&a);
  FormatSetInit(&b);
  auto link = [](FormatSet& set, NamedDisplayObject& o) {
    o.link.next = set.ring.next;
    o.link.prev = &set.ring;
    set.ring.next->prev = &o.link;
    set.ring.next = &o.link;
  };
  link(a, inOther);
  link(b, inPlan);
  link(b, notIt);
  const FormatSet* sets[2] = {&a, &b};
  EXPECT_EQ(ChartUseCountIn(&g_chart, sets, 2), 2);
  EXPECT_EQ(ChartUseCountIn(nullptr, sets, 2), 0);
}

TEST_F(Sources, TheSideFilesChartListKeepsItsOrder) {
  ChartSourceListClear();
  g_chart.index = 7;
  NamedDisplayObject named = Object(kGraphNamedChart, "SALES", 0);
  NamedDisplayObject current = Object(kGraphCurrentChart, "", 0);
  NamedDisplayObject lost = Object(kGraphNamedChart, "NONE", 0);
  EXPECT_EQ(ChartSourceLevelAdd(&named), 0);
  EXPECT_EQ(ChartSourceLevelAdd(&named), 0) << "each index once";
  EXPECT_EQ(ChartSourceLevelAdd(&current), 0);
  EXPECT_EQ(ChartSourceLevelAdd(&lost), 1) << "a chart that does not resolve";
  ChartSourceNode* head = ChartSourceListHead();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->index, kChartIndexDefault);
  ASSERT_NE(head->next, nullptr);
  EXPECT_EQ(head->next->index, 7);
  EXPECT_EQ(head->next->next, nullptr);
  ChartSourceListClear();
  EXPECT_EQ(ChartSourceListHead(), nullptr);
}

}  // namespace
