// The fonts that drawn objects use, marked for the writers: text blocks on
// the sheets asked, groups walked by the drawing layer, only the selected
// objects while the print engine renders those alone.
#include <cstring>
#include <vector>

#include "drawobj.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "objfonts.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "view_fixture.h"

// The drawing layer and the print engine as the tests want them: a text
// block's font is its number field, a group's state its first attribute.
namespace {
uint16_t g_pass = 0;
std::vector<uint16_t> g_groupsWalked;
int g_groupAnswer = 1;
}  // namespace
int DrawTextBlockFont(const DrawObject* o) { return o->number == 0xFFFF ? -1 : o->number; }
uint8_t DrawGroupStateGet(const DrawObject* o) { return o->attrs[0]; }
int DrawGroupFontsMark(SheetDisplayRec*, DrawGroupRec* group) {
  g_groupsWalked.push_back(group->id);
  return g_groupAnswer;
}
uint16_t PrintPassWordGet() { return g_pass; }

namespace {

#pragma pack(push, 1)
struct GroupObject {
  DrawObject object;
  DrawGroupTail tail;
};
#pragma pack(pop)

class ObjectFonts : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    if (HasFatalFailure()) return;
    ViewTestFile();
    if (SheetDisplayRecord(0) == nullptr) {
      ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
    }
    for (int s = 0; s < 1; ++s) {
      records[s] = SheetDisplayRecord(s);
      ASSERT_NE(records[s], nullptr);
      keptObjects[s] = records[s]->objects;
      keptGroups[s] = records[s]->groups;
      records[s]->objects = nullptr;
      records[s]->groups = nullptr;
    }
    FormatSetInit(&set);
    for (auto& e : fonts) e = FontTableEntry{&desc, 0};
    set.fontTable = fonts;
    set.fontCapacity = set.fontCount = 4;
    keptSet = CurrentFormatSet;
    CurrentFormatSet = &set;
    g_pass = 0;
    g_groupsWalked.clear();
    g_groupAnswer = 1;
  }
  void TearDown() override {
    for (int s = 0; s < 1; ++s) {
      if (records[s] == nullptr) continue;
      records[s]->objects = keptObjects[s];
      records[s]->groups = keptGroups[s];
    }
    CurrentFormatSet = keptSet;
    g_pass = 0;
    ViewProgram::TearDown();
  }
  DrawObject* Object(uint8_t kind, uint16_t number, uint8_t flags = 0) {
    DrawObject& o = pool[used++];
    std::memset(&o, 0, sizeof o);
    o.kind = kind;
    o.number = number;
    o.flags = flags;
    return &o;
  }
  // The records are packed: their links are set as fields, never through
  // a pointer to them.
  static void Link(SheetDisplayRec* r, std::initializer_list<DrawObject*> objects) {
    std::vector<DrawObject*> list(objects);
    DrawObject* next = nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      (*it)->next = next;
      next = *it;
    }
    r->objects = next;
  }
  std::vector<int> Marked() const {
    std::vector<int> out;
    for (int i = 0; i < 4; ++i)
      if (fonts[i].flags & kFontEntryUsed) out.push_back(i);
    return out;
  }
  SheetDisplayRec* records[1] = {};
  DrawObject* keptObjects[1] = {};
  DrawGroupRec* keptGroups[1] = {};
  FormatSet set{};
  FormatSet* keptSet = nullptr;
  FontDescription desc{};
  FontTableEntry fonts[4] = {};
  DrawObject pool[8] = {};
  int used = 0;
};

TEST_F(ObjectFonts, TextBlocksOfTheSheetsAskedMarkTheirFonts) {
  Link(records[0], {Object(kDrawChart, 3), Object(kDrawTextBlock, 2), Object(kDrawTextBlock, 1)});
  EXPECT_EQ(DrawObjectFontsMark(1, 1), 0);
  EXPECT_TRUE(Marked().empty());
  // Sheets without a display record are passed over.
  EXPECT_EQ(DrawObjectFontsMark(0, 5), 1);
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2}));
}

TEST_F(ObjectFonts, NoSheetsOrNoFontsMarkNothing) {
  Link(records[0], {Object(kDrawTextBlock, 2), Object(kDrawTextBlock, 0xFFFF)});
  EXPECT_EQ(DrawObjectFontsMark(1, 0), 0);
  Link(records[0], {Object(kDrawTextBlock, 0xFFFF), Object(kDrawChart, 1)});
  EXPECT_EQ(DrawObjectFontsMark(0, 1), 0);
  EXPECT_TRUE(Marked().empty());
}

TEST_F(ObjectFonts, WhileOnlySelectedObjectsPrintOnlyTheyCount) {
  Link(records[0], {Object(kDrawTextBlock, 0), Object(kDrawTextBlock, 3, kDrawSelected)});
  g_pass = 1;
  EXPECT_EQ(DrawObjectFontsMark(0, 0), 1);
  EXPECT_EQ(Marked(), (std::vector<int>{3}));
}

TEST_F(ObjectFonts, AGroupIsWalkedByItsIdUnlessItsStateSaysNot) {
  GroupObject open{}, closed{}, lost{};
  open.object.kind = closed.object.kind = lost.object.kind = kDrawGroup;
  open.tail.groupId = 7;
  closed.tail.groupId = 7;
  closed.object.attrs[0] = 1;
  lost.tail.groupId = 9;   // no such group
  DrawGroupRec group{};
  group.id = 7;
  records[0]->groups = &group;
  Link(records[0], {&closed.object, &lost.object, &open.object});
  EXPECT_EQ(DrawObjectFontsMark(0, 0), 1);
  EXPECT_EQ(g_groupsWalked, (std::vector<uint16_t>{7}));
  // The walk's answer is the group's part of the result.
  g_groupAnswer = 0;
  g_groupsWalked.clear();
  EXPECT_EQ(DrawObjectFontsMark(0, 0), 0);
  EXPECT_EQ(g_groupsWalked.size(), 1u);
  records[0]->groups = nullptr;
}

}  // namespace
