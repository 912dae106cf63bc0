// The macro text a selection of drawn objects records, and the walks and
// tests over the objects of the current layer.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "objects_fixture.h"
#include "objname.h"
#include "objselect.h"

namespace {

// One call of the recorder. The texts are copies, so they stay valid after the call, and category
// stays 0 when the format has no place for it.
struct Recorded {
  std::string format;
  int keyword;
  std::string name;
  int category;
};
// Shared by all tests of the file. SetUp empties it, and a test that records several times clears
// it between the steps.
std::vector<Recorded> g_recorded;

}  // namespace

// The recorder of these tests: every record with its keyword, the object's
// name and (for the first of a selection) its category text.
void RecordMacro(const char* format, int merge, ...) {
  va_list a;
  va_start(a, merge);
  // The arguments must be read in the order they were passed. Braces guarantee evaluation from
  // left to right, which a call in parentheses would not.
  Recorded r{format, va_arg(a, int), va_arg(a, const char*), 0};
  // Only a format with %c comes with a third argument, and reading one that was not passed is
  // undefined behaviour.
  if (std::strstr(format, "%c") != nullptr) r.category = va_arg(a, int);
  va_end(a);
  g_recorded.push_back(r);
}

namespace {

// The first three are the keywords expected for a new selection, an object added and an object
// taken away. The last two are the categories expected for a first object that is a chart or
// another drawn object.
constexpr int kSelect = 3797, kAdd = 3798, kRemove = 3799, kChart = 7446, kDraw = 7447;

class SelectionRecord : public ObjectSheets {
 protected:
  void SetUp() override {
    ObjectSheets::SetUp();
    g_recorded.clear();
  }
  std::string Name(DrawObject* o) {
    // A std::string must not be built from a null pointer, so an object without a name gives an
    // empty text.
    const char* n = DrawObjectName(o);
    return n != nullptr ? n : "";
  }
};

TEST_F(SelectionRecord, EverySelectedObjectIsRecordedTheFirstWithItsCategory) {
  DrawObject* a = Make(kDrawControl, kSubButton);
  // Stays unselected between the two selected objects, so the test also shows that the walk passes
  // over it.
  DrawObject* b = Make(kDrawLineShape);
  DrawObject* c = Make(kDrawControl, kSubTextBlock);
  a->flags |= kDrawSelected;
  c->flags |= kDrawSelected;
  c->flags |= kDrawLocked;   // hidden objects are recorded too
  // With no object and kind 0 the whole selection is recorded, in list order: a with kSelect and
  // its category, then c with kAdd and none.
  DrawSelectionRecord(nullptr, 0);
  ASSERT_EQ(g_recorded.size(), 2u);
  EXPECT_EQ(g_recorded[0].format, "{%m \"%s\";;\"%c\"}");
  EXPECT_EQ(g_recorded[0].keyword, kSelect);
  EXPECT_EQ(g_recorded[0].name, Name(a));
  EXPECT_EQ(g_recorded[0].category, kDraw);
  EXPECT_EQ(g_recorded[1].format, "{%m \"%s\"}");
  EXPECT_EQ(g_recorded[1].keyword, kAdd);
  EXPECT_EQ(g_recorded[1].name, Name(c));
  (void)b;
}

TEST_F(SelectionRecord, AClickRecordsByTheToggleAndNothingForADoubleClick) {
  DrawObject* a = Make(kDrawControl, kSubButton);
  DrawObject* b = Make(kDrawControl, kSubTextBlock);
  a->flags |= kDrawSelected;
  b->flags |= kDrawSelected;
  const struct {
    const char* what;
    DrawObject* object;
    int kind;
    bool bSelected;
    std::vector<int> keywords;
  } cases[] = {
      {"a plain click records the whole selection", a, kRecordClick, true, {kSelect, kAdd}},
      {"a toggle adding to several records the one added", b, kRecordClick | kRecordToggle, true, {kAdd}},
      {"a toggle taking away records the one taken", b, kRecordClick | kRecordToggle, false, {kSelect}},
      {"a double click records nothing", a, kRecordClick | kRecordDouble, true, {}},
      {"a click without an object records nothing", nullptr, kRecordClick, true, {}},
      {"kinds above 2 record nothing", a, 3, true, {}},
  };
  for (const auto& c : cases) {
    g_recorded.clear();
    // The selection is put in the state after the click, since DrawSelectionRecord is told of a
    // click already carried out. Object a stays selected throughout, so b decides whether one or
    // two are selected.
    b->flags = uint8_t(c.bSelected ? b->flags | kDrawSelected : b->flags & ~kDrawSelected);
    DrawSelectionRecord(c.object, c.kind);
    std::vector<int> got;
    for (const Recorded& r : g_recorded) got.push_back(r.keyword);
    EXPECT_EQ(got, c.keywords) << c.what;
  }
  // Taking one away from two leaves one: that is no toggle among several,
  // so the selection is recorded whole.
  g_recorded.clear();
  b->flags = uint8_t(b->flags & ~kDrawSelected);
  DrawSelectionRecord(b, kRecordClick | kRecordToggle);
  ASSERT_EQ(g_recorded.size(), 1u);
  EXPECT_EQ(g_recorded[0].keyword, kSelect);
  EXPECT_EQ(g_recorded[0].name, Name(a));
  // With three selected, taking one away records 3799.
  DrawObject* c = Make(kDrawControl, kSubButton);
  b->flags |= kDrawSelected;
  c->flags |= kDrawSelected;
  g_recorded.clear();
  // Objects a and b are still selected, so this toggle does leave several and the removed object
  // itself is recorded, unlike the step above that left only one.
  c->flags = uint8_t(c->flags & ~kDrawSelected);
  DrawSelectionRecord(c, kRecordClick | kRecordToggle);
  ASSERT_EQ(g_recorded.size(), 1u);
  EXPECT_EQ(g_recorded[0].keyword, kRemove);
  EXPECT_EQ(g_recorded[0].name, Name(c));
}

TEST_F(SelectionRecord, SelectingEveryObjectRecordsThemAndAChartAsAChart) {
  // The chart is made first because only the first recorded object carries a category. The line
  // shape after it is recorded without one.
  DrawObject* chart = Make(kDrawChart, 1, 16);
  DrawObject* box = Make(kDrawLineShape);
  DrawSelectionSetAll(kSelectSet);
  ASSERT_EQ(g_recorded.size(), 2u);
  EXPECT_EQ(g_recorded[0].category, kChart);
  EXPECT_EQ(g_recorded[0].name, Name(chart));
  EXPECT_EQ(g_recorded[1].name, Name(box));
  g_recorded.clear();
  DrawSelectionSetAll(0);
  EXPECT_TRUE(g_recorded.empty()) << "nothing selected, nothing recorded";
}

TEST_F(SelectionRecord, TheWalksAndTheSelectionTest) {
  DrawObject* a = Make(kDrawLineShape);
  DrawObject* b = Make(kDrawLineShape);
  EXPECT_EQ(DrawObjectNextAny(nullptr), a);
  EXPECT_EQ(DrawObjectNextAny(a), b) << "selected or not";
  EXPECT_EQ(DrawObjectNextAny(b), nullptr);
  EXPECT_EQ(SelectedObjectTest(0), 0);
  // Object a is never selected here, so the results below depend on b alone, which is both
  // selected and hidden.
  b->flags |= kDrawSelected | kDrawLocked;
  EXPECT_EQ(SelectedObjectTest(0), 0) << "a hidden selected object is skipped";
  EXPECT_EQ(SelectedObjectTest(kWalkLocked), 1) << "unless the walk includes hidden objects";
  EXPECT_EQ(LayerWalkFlags(), 0) << "the flags are the test's for its duration only";
  // The last check repeats the walk that gave 1 above, so its 0 comes from the missing display
  // record alone.
  CurrentDisplayRecordSet(nullptr);
  EXPECT_EQ(DrawObjectNextAny(nullptr), nullptr) << "no layer, no objects";
  EXPECT_EQ(SelectedObjectTest(kWalkLocked), 0);
}

// The flags are written straight into the objects, so DrawSelectionEvaluate is called after each
// change, before the kind shown is read. One selected line shape gives 2, and a second, hidden one
// leaves it at 2.
TEST_F(SelectionRecord, TheKindFollowsWhatIsSelected) {
  DrawObject* a = Make(kDrawLineShape);
  DrawObject* b = Make(kDrawLineShape);
  SheetDisplayRec* d = SheetDisplayRecord(0);
  EXPECT_EQ(DrawSelectionEvaluate(1), 0);
  EXPECT_NE(d->flags & kDisplayNoSelection, 0) << "the record tells that nothing is selected";
  a->flags |= kDrawSelected;
  EXPECT_EQ(DrawSelectionEvaluate(1), 2);
  EXPECT_EQ(d->flags & kDisplayNoSelection, 0);
  EXPECT_EQ(DrawSelectionKindShown(), 2);
  b->flags |= kDrawSelected | kDrawLocked;
  EXPECT_EQ(DrawSelectionEvaluate(1), 2) << "several, hidden ones counted";
  a->flags = b->flags = 0;
  EXPECT_EQ(DrawSelectionEvaluate(1), 0);
  EXPECT_EQ(DrawSelectionKindShown(), 0);
}

}  // namespace
