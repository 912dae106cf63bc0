// Named display objects: names, duplicates, undo of a creation, the name
// check of the prompt, and the drawn-object list operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogpoint.h"
#include "drawobj.h"
#include "fmtstate.h"
#include "namedobj.h"
#include "openfile.h"
#include "pathobj.h"
#include "printfmt_fixture.h"
#include "slots.h"
#include "undo.h"
#include "viewstate.h"
#include "addinhost.h"
#include "cmdstack.h"

// The host runs the prompts of these tests from a script of answers; the
// pointing dialog is set by the test. The command engine's argument release
// is seen on the command stack: the request level's argument text is gone.
namespace {
// A script is an array of answers ended by a null entry. A null pointer here, like the null entry,
// makes the host report a cancelled prompt.
const char* const* g_answers = nullptr;
int g_asked = 0;
int g_discards = 0;
// Indexed by prompt number. Entry k holds the releases counted up to and including prompt k, and
// prompts past the eighth are answered but not recorded.
int g_discardsBefore[8];

// The node pushed is a local, so the entry is looked up again after the push: callers need the
// stack's own entry, which outlives this call.
CmdStackEntry* RequestLevel() {
  if (CmdStackEntry* e = CmdStackFind(kCmdRequestNode)) return e;
  CmdNode node{};
  node.offset = kCmdRequestNode;
  node.eventNumber = 0xFFFF;
  CmdStackPush(&node);
  return CmdStackFind(kCmdRequestNode);
}
// The text is one zero byte, an empty string. Its content doesn't matter: only the change of the
// pointer from non-null to null tells CountRelease that the engine let go of it.
void ArmArgument() { CmdStackArgTextSet(RequestLevel(), new char[1]{}); }
// Arming belongs to the reset. Without it a null left from earlier would be counted as a release
// at the first prompt.
void ResetCounts() {
  g_asked = g_discards = 0;
  ArmArgument();
}
// Counts a release since the argument was last armed, and arms it again.
void CountRelease() {
  if (RequestLevel()->argText == nullptr) ++g_discards;
  ArmArgument();
}
}  // namespace

int AddinHostRequest(HostEnvRecord*, void* request, AddinModuleDesc*) {
  // Counted before the cancel test, so a cancelled prompt still adds its release to g_discards
  // although g_asked does not move. The end of the prompt test depends on this.
  CountRelease();
  if (!g_answers || !g_answers[g_asked]) return kPromptCancelled;
  auto* p = static_cast<NamedObjectPrompt*>(request);
  // Must come before the answer is copied, because that step advances g_asked to the next index.
  if (g_asked < 8) g_discardsBefore[g_asked] = g_discards;
  p->answerKind = 0;
  std::snprintf(p->answer, sizeof p->answer, "%s", g_answers[g_asked++]);
  return 0;
}

namespace {

// Each test gets its own FormatSet, reached by the module through the global CurrentFormatSet.
// Tests therefore create objects without passing the set, and a set must not stay current after
// its test.
class NamedObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UndoInit(), 0);
    FormatJournalRegister();
    FormatJournalSwitch(1);
    FormatSetInit(&set);
    CurrentFormatSet = &set;
    NamedObjectStatus = 0;
  }
  void TearDown() override {
    // Undo is turned off before the ring is emptied, and CurrentFormatSet is dropped only after
    // the loop has ended. The loop's cast from ring node to object holds only while link is at the
    // very start of NamedDisplayObject.
    UndoClear(kUndoOff);
    while (FmtSetCurrent()) NamedObjectDelete(reinterpret_cast<NamedDisplayObject*>(FmtSetCurrent()), kNamedObjectRing);
    CurrentFormatSet = nullptr;
    FormatJournalSwitch(0);
    UndoShutdown();
    CmdStackReset();
  }
  // The ring is circular with set.ring as its head, so the walk ends on coming back to the head,
  // which is not counted. An empty ring has the head pointing to itself and gives 0.
  int ringSize() const {
    int n = 0;
    for (FmtRingNode* p = set.ring.next; p != &set.ring; p = p->next) ++n;
    return n;
  }
  FormatSet set;
};

TEST_F(NamedObjects, NamesAreCutToFifteenAndUpperCased) {
  NamedDisplayObject* o = NamedObjectCreate("quarterly_sales_2", kNamedObjectRing);
  ASSERT_TRUE(o != nullptr);
  // The name given has 17 characters; the first fifteen are QUARTERLY_SALES, so the trailing _2 is
  // lost.
  EXPECT_STREQ(o->name, "QUARTERLY_SALES");
  EXPECT_EQ(o->creation, 1);
  EXPECT_EQ(o->flags & 0x02, 0x02);
  EXPECT_EQ(int(o->zoom[0]), 100);
  EXPECT_EQ(int(o->zoom[1]), 100);
  EXPECT_EQ(int(o->word15), 15);
  GraphElement* first = o->elements;
  ASSERT_TRUE(first != nullptr);
  EXPECT_EQ(int(o->elements->size), kGraphElementSize);
  EXPECT_EQ(int(o->elements->kind), kGraphElementKind);
  DrawObjectTransform t;
  // Copied into a local so that the fields are read from an aligned DrawObjectTransform, whatever
  // the type and alignment of the element's transform bytes.
  std::memcpy(&t, o->elements->transform, sizeof t);
  EXPECT_EQ(t.matrix[0], 0x10000);
  EXPECT_EQ(t.matrix[3], 0x10000);
  EXPECT_EQ(t.matrix[1], 0);
  EXPECT_EQ(int(t.transformClass), 0);
  // The lookup folds case and cuts its argument as creation does; a caller may pass the name as
  // the user typed it.
  EXPECT_EQ(NamedObjectFind("Quarterly_Sales"), o);
  EXPECT_EQ(NamedObjectFind("quarterly_sales_2_and_more"), o);   // cut alike
  EXPECT_TRUE(NamedObjectFind("OTHER") == nullptr);
}

TEST_F(NamedObjects, ADuplicateNameIsRefusedWithStatusOne) {
  NamedDisplayObject* a = NamedObjectCreate("sales", kNamedObjectRing);
  ASSERT_TRUE(a != nullptr);
  // Names are stored in upper case, so "sales" and "SALES" collide. The refusal gives null plus a
  // status, and the ring keeps its single object.
  EXPECT_EQ(NamedObjectCreate("SALES", kNamedObjectRing), nullptr);
  EXPECT_EQ(NamedObjectStatus, kNamedStatusDuplicate);
  EXPECT_EQ(ringSize(), 1);
  // Fifteen characters and the terminator, the longest name that the cut leaves.
  char out[16];
  // A name in use gives null. A free one comes back in its stored form, so "costs" returns as
  // "COSTS".
  EXPECT_EQ(NamedObjectNameFree("Sales", out), nullptr);
  EXPECT_STREQ(NamedObjectNameFree("costs", out), "COSTS");
  // Sequence numbers count up.
  NamedDisplayObject* b = NamedObjectCreate("costs", kNamedObjectRing);
  ASSERT_TRUE(b != nullptr);
  // The cast wraps the expected value at 16 bits: after 65535 the next number is 0.
  EXPECT_EQ(int(b->sequence), uint16_t(a->sequence + 1));
}

TEST_F(NamedObjects, UndoingTheCreatingCommandDeletesTheObject) {
  ASSERT_EQ(UndoEnable(), 0);
  // Both creations fall into this one command, so the single UndoPerform below has to remove both.
  UndoBeginCommand();
  ASSERT_NE(NamedObjectCreate("chart1", kNamedObjectRing), nullptr);
  ASSERT_NE(NamedObjectCreate("chart2", kNamedObjectRing), nullptr);
  EXPECT_EQ(ringSize(), 2);
  int entries = UndoEntryCount();
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(ringSize(), 0);
  EXPECT_TRUE(NamedObjectFind("CHART1") == nullptr);
  // The rollback's own writes and releases recorded nothing.
  EXPECT_LE(UndoEntryCount(), entries);
}

TEST_F(NamedObjects, DeletingIsUndoneAsOneCommand) {
  // Both objects are made before undo is enabled, which leaves the deletion as the only command to
  // roll back.
  NamedDisplayObject* keep = NamedObjectCreate("keep", kNamedObjectRing);
  NamedDisplayObject* o = NamedObjectCreate("gone", kNamedObjectRing);
  ASSERT_TRUE(o != nullptr);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(NamedObjectDelete(o, kNamedObjectRing), 0);
  EXPECT_EQ(ringSize(), 1);
  // With the newest object gone, the remaining one becomes current.
  EXPECT_EQ(FmtSetCurrent(), &keep->link);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(ringSize(), 2);
  // The same address comes back, not a copy, so pointers to the object taken before the deletion
  // are good again after the undo.
  EXPECT_EQ(NamedObjectFind("GONE"), o);
}

TEST_F(NamedObjects, TheNameListKeepsWithinItsSize) {
  NamedObjectCreate("one", kNamedObjectRing);
  NamedDisplayObject* two = NamedObjectCreate("two", kNamedObjectRing);
  two->exclusion = 1;
  char list[16];
  int used = 0;
  ASSERT_EQ(NamedObjectNamesList(0, list, sizeof list, &used), 0);
  // The count includes each name's terminator: 3 + 1 for ONE and 3 + 1 for TWO.
  EXPECT_EQ(used, 8);
  // The explicit length makes the comparison run past the embedded zeros; a plain C string would
  // stop after ONE.
  EXPECT_EQ(std::string(list, 8), std::string("ONE\0TWO\0", 8));
  ASSERT_EQ(NamedObjectNamesList(kChooseNoExclusion, list, sizeof list, &used), 0);
  EXPECT_EQ(used, 4);
  // ONE and its terminator take four of the six bytes, and the two left cannot hold TWO, so the
  // call answers with an error code.
  EXPECT_EQ(NamedObjectNamesList(0, list, 6, &used), 9218);
  // No drawing object shows either name, so nothing qualifies. An empty list is a success with a
  // length of 0.
  EXPECT_EQ(NamedObjectNamesList(kChoosePlaced, list, sizeof list, &used), 0);
  EXPECT_EQ(used, 0);
}

TEST_F(NamedObjects, TheNameCheckTakesOnlyTheCurrentFile) {
  ASSERT_EQ(fmttest::LoadFormatTexts(), 1);
  FileListReset(0);
  PathObj p;
  ASSERT_EQ(PathFromText(&p, "C:\\DATA\\SALES.WK4"), 0);
  ASSERT_EQ(FileSetPath(0, &p), 0);
  NamedDisplayObject* o = NamedObjectCreate("q1", kNamedObjectRing);
  NamedDisplayObject* found = nullptr;
  // The file part between the double angle brackets may be the bare file name or the full path,
  // and may be absent. An unclosed bracket is refused, and so is an unknown object in the right
  // file.
  const struct {
    const char* text;
    int refused;
  } cases[] = {{"<<SALES.WK4>>Q1", 0},      {"<<C:\\DATA\\SALES.WK4>>q1", 0}, {"<<other file>>Q1", 1},
               {"<<COSTS.WK4>>Q1", 1},      {"Q1", 0},                        {"<<SALES.WK4>>Q2", 1},
               {"<<SALES.WK4", 1}};
  for (const auto& k : cases) {
    // Cleared for each case so that a hit from the case before cannot pass for this one's result.
    found = nullptr;
    EXPECT_EQ(NamedObjectNameCheck(k.text, 0, &found) != 0, k.refused != 0) << k.text;
    EXPECT_EQ(found, k.refused ? nullptr : o) << k.text;
  }
  // The same text was accepted above with flags of 0; the object's exclusion counts only when the
  // caller asks for it.
  o->exclusion = 1;
  EXPECT_NE(NamedObjectNameCheck("Q1", kChooseNoExclusion, &found), 0);
  FormatTextsFree();
}

// A small drawing layer: a sheet's lists with group records.
DrawObject* NewObject(uint8_t kind, size_t tail = 8) {
  // The tail is the room behind the common header for the record that belongs to the kind, such as
  // the one DrawGroupTailOf reaches. The default must be enlarged for a kind whose tail needs more
  // than 8 bytes.
  auto* o = static_cast<DrawObject*>(DispBlockAlloc(uint32_t(sizeof(DrawObject) + tail)));
  o->kind = kind;
  return o;
}
DrawGroupRec* NewGroup(SheetDisplayRec* d, uint16_t id) {
  auto* g = static_cast<DrawGroupRec*>(DispBlockAlloc(sizeof(DrawGroupRec)));
  g->id = id;
  g->useCount = 1;
  // Records are appended at the end. The next and members fields are not set here, so the walk
  // counts on zeroed blocks from the allocator. Ids are not checked for duplicates; the caller
  // picks them.
  if (!d->groups) {
    d->groups = g;
  } else {
    DrawGroupRec* t = d->groups;
    while (t->next) t = t->next;
    t->next = g;
  }
  return g;
}

TEST_F(NamedObjects, AMovedGroupTakesOneMoreThanTheTargetsHighestId) {
  SheetDisplayRec source{0, nullptr, nullptr, 0}, target{1, nullptr, nullptr, 0};
  NewGroup(&target, 3);
  NewGroup(&target, 7);
  DrawGroupRec* g = NewGroup(&source, 2);
  DrawObject* group = NewObject(kDrawGroup);
  // An object names its group by id, not by pointer. A move that renumbers must therefore change
  // the record and the object's tail together, or the lookup would lose the group.
  DrawGroupTailOf(group)->groupId = 2;
  DrawObject* member = NewObject(kDrawGroup);   // an inner group
  DrawGroupRec* inner = NewGroup(&source, 1);
  DrawGroupTailOf(member)->groupId = 1;
  g->members = member;
  source.objects = group;
  ASSERT_EQ(DrawObjectMoveToSheet(&target, &source.objects, 1, &source), 0);
  EXPECT_TRUE(source.objects == nullptr);
  ASSERT_TRUE(target.objects == group);
  // The target already holds 3 and 7, so the moved group becomes 7 + 1 = 8.
  EXPECT_EQ(int(DrawGroupTailOf(group)->groupId), 8);
  EXPECT_EQ(int(g->id), 8);
  EXPECT_EQ(int(group->placement.sheet), 1);
  // The inner group follows with the next id; no live id is given twice.
  EXPECT_EQ(int(inner->id), 9);
  EXPECT_EQ(int(DrawGroupTailOf(member)->groupId), 9);
  // The old id is gone from the source, and the target finds the very same record: it was
  // relinked, not copied.
  EXPECT_EQ(DrawObjectFindById(&source, 2), nullptr);
  EXPECT_EQ(DrawObjectFindById(&target, 8), g);
  DrawListRecordFree(&target);
  DrawListRecordFree(&source);
  EXPECT_TRUE(target.objects == nullptr);
  EXPECT_TRUE(target.groups == nullptr);
}

TEST_F(NamedObjects, ObjectsGoToTheirKindsPlaceInTheList) {
  SheetDisplayRec d{0, nullptr, nullptr, 0};
  DrawObject* frame = NewObject(kDrawRangeFrame);
  DrawObject* map = NewObject(kDrawMap);
  DrawObject* line = NewObject(1);
  d.objects = line;
  // The answer is the address of the link to write, not an object, so inserting at the head needs
  // no special case.
  EXPECT_EQ(DrawObjectInsertPoint(&d, frame), &d.objects);   // range frames lead
  // The insert point only reports a place. The test links the objects by hand to build the list
  // frame, map, line step by step.
  frame->next = line;
  d.objects = frame;
  EXPECT_EQ(DrawObjectInsertPoint(&d, map), &frame->next);   // map objects after them
  map->next = line;
  frame->next = map;
  DrawObject* frame2 = NewObject(kDrawRangeFrame);
  // A second frame goes behind the first one but still ahead of the map.
  EXPECT_EQ(DrawObjectInsertPoint(&d, frame2), &frame->next);
  // It was never linked, so freeing the list would not reach it.
  DispBlockFree(frame2);
  DrawObject* last = NewObject(1);
  EXPECT_EQ(DrawObjectInsertPoint(&d, last), &line->next);   // any other at the end
  DispBlockFree(last);
  EXPECT_EQ(DrawObjectLinkFind(&d, line), &map->next);
  ASSERT_EQ(DrawObjectUnlinkFree(&map->next, &d), 0);
  EXPECT_TRUE(map->next == nullptr);
  DrawListRecordFree(&d);
}

TEST_F(NamedObjects, RemovingAChartObjectDeletesItsNamedObject) {
  SheetDisplayRec d{0, nullptr, nullptr, 0};
  NamedDisplayObject* o = NamedObjectCreate("pie", kNamedObjectRing);
  DrawObject* chart = NewObject(kDrawChart);
  // Chart and named object point at each other. Removing the chart follows this link to delete the
  // object, which must then be out of the ring as well.
  DrawChartTailOf(chart)->shows = o;
  o->shownBy = chart;
  d.objects = chart;
  ASSERT_EQ(DrawObjectUnlinkFree(&d.objects, &d), 0);
  EXPECT_TRUE(d.objects == nullptr);
  EXPECT_TRUE(NamedObjectFind("PIE") == nullptr);
  EXPECT_EQ(ringSize(), 0);
}

TEST_F(NamedObjects, AGroupsMembersLiveWhileAnotherGroupObjectUsesThem) {
  SheetDisplayRec d{0, nullptr, nullptr, 0};
  DrawGroupRec* g = NewGroup(&d, 4);
  // Two group objects share the record, so the count starts at 2. Each removal takes one off, and
  // the members are freed when it reaches 0. The record itself stays in the sheet's list until
  // DrawListRecordFree, which is why g can still be read.
  g->useCount = 2;
  g->members = NewObject(1);
  DrawObject* a = NewObject(kDrawGroup);
  DrawObject* b = NewObject(kDrawGroup);
  DrawGroupTailOf(a)->groupId = DrawGroupTailOf(b)->groupId = 4;
  a->next = b;
  d.objects = a;
  ASSERT_EQ(DrawObjectUnlinkFree(&d.objects, &d), 0);
  EXPECT_EQ(int(g->useCount), 1);
  EXPECT_TRUE(g->members != nullptr);
  // After the first removal the head of the list is b, so the same call now removes the second
  // object.
  ASSERT_EQ(DrawObjectUnlinkFree(&d.objects, &d), 0);
  EXPECT_EQ(int(g->useCount), 0);
  EXPECT_TRUE(g->members == nullptr);
  DrawListRecordFree(&d);
}

// A command's second and later prompts let go of the previous prompt's
// argument first, unless a pointing dialog holds it; a new command starts
// the count again.
TEST_F(NamedObjects, LaterPromptsOfACommandReleaseThePreviousArgument) {
  NamedDisplayObject* sales = NamedObjectCreate("sales", kNamedObjectRing);
  ASSERT_TRUE(sales != nullptr);
  struct Case {
    bool pointing;
    const char* answers[4];
    int chooses;             // prompts asked by this many choices in one command
    int discards[3];         // released before each prompt
  };
  const Case cases[] = {
      {false, {"SALES"}, 1, {0}},
      {false, {"SALES", "sales"}, 2, {0, 1}},
      {false, {"NOPE", "SALES"}, 1, {0, 1}},          // asked again: a later prompt
      {false, {"NOPE", "NOPE", "SALES"}, 1, {0, 1, 2}},
      {true, {"SALES", "SALES"}, 2, {0, 0}},
      {true, {"NOPE", "SALES"}, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    FormatModuleEvent(0);   // a new command
    g_answers = c.answers;
    ResetCounts();
    // The set is no dialog; its address merely serves as a non-null pointer.
    PointingDialogSet(c.pointing ? reinterpret_cast<DlgHeader*>(&set) : nullptr, nullptr);
    // A refused name makes one choice prompt again. With NOPE then SALES a single call asks twice,
    // and the second prompt sees one release.
    for (int i = 0; i < c.chooses; ++i) EXPECT_EQ(NamedObjectChoose("Name:", 0, 0), sales) << c.answers[0];
    for (int k = 0; k < g_asked; ++k) EXPECT_EQ(g_discardsBefore[k], c.discards[k]) << c.answers[0] << " prompt " << k;
  }
  // Cancelled: no object, and the prompt still counts.
  FormatModuleEvent(1);
  const char* none[] = {nullptr};
  g_answers = none;
  ResetCounts();
  PointingDialogSet(nullptr, nullptr);
  // Cancelling returns a marker value in place of an object pointer, so a caller has to compare
  // the result before using it as an object.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(NamedObjectChoose("Name:", 0, 0)), uintptr_t(kNamedChooseCancelled));
  EXPECT_EQ(g_discards, 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(NamedObjectChoose("Name:", 0, 0)), uintptr_t(kNamedChooseCancelled));
  // The cancelled prompt counted as the command's first, so the second one released the argument.
  EXPECT_EQ(g_discards, 1);
  // The array is a local of this test, so the global must not keep pointing at it.
  g_answers = nullptr;
}

}  // namespace
