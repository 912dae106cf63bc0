// The fonts that drawn objects use, marked for the writers: text blocks on
// the sheets asked, groups walked by the drawing layer, only the selected
// objects while the print engine renders those alone.
#include <cstring>
#include <vector>

#include "ctlobject.h"
#include "drawobj.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "objfonts.h"
#include "objplace.h"
#include "printjob.h"
#include "sheetdisp.h"
#include "view_fixture.h"

// The print engine as the tests want it; the drawing layer's own walks
// read the objects' tails.
namespace {
uint16_t g_pass = 0;
}  // namespace
uint16_t PrintPassWordGet() { return g_pass; }

namespace {

#pragma pack(push, 1)
struct GroupObject {
  DrawObject object;
  DrawGroupTail tail;
};
struct ControlObject {
  DrawObject object;
  ControlTail tail;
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
  // A control object (kind 10) with its font, or an object of another
  // kind.
  DrawObject* Object(uint8_t kind, uint16_t font, uint8_t flags = 0) {
    ControlObject& c = pool[used++];
    std::memset(&c, 0, sizeof c);
    c.object.kind = kind;
    c.object.subKind = kSubTextBlock;
    c.object.flags = flags;
    c.tail.font = font;
    return &c.object;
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
  ControlObject pool[8] = {};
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
  Link(records[0], {Object(kDrawTextBlock, 2), Object(kDrawChart, 3)});
  EXPECT_EQ(DrawObjectFontsMark(1, 0), 0);
  Link(records[0], {Object(kDrawChart, 1), Object(kDrawGroup, 0)});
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
  GroupObject open{}, closed{}, lost{}, inner{};
  open.object.kind = closed.object.kind = lost.object.kind = inner.object.kind = kDrawGroup;
  open.tail.groupId = 7;
  closed.tail.groupId = 8;
  closed.tail.keepNumbers = 1;
  lost.tail.groupId = 9;   // no such group
  inner.tail.groupId = 10;
  // Group 7 holds a chart and group 10, which holds the text block of
  // font 3; group 8 is not walked.
  DrawObject* chart = Object(kDrawChart, 0);
  DrawObject* text = Object(kDrawTextBlock, 3);
  DrawObject* skipped = Object(kDrawTextBlock, 2);
  chart->next = &inner.object;
  DrawGroupRec seven{}, eight{}, ten{};
  seven.id = 7;
  seven.members = chart;
  eight.id = 8;
  eight.members = skipped;
  ten.id = 10;
  ten.members = text;
  seven.next = &eight;
  eight.next = &ten;
  records[0]->groups = &seven;
  Link(records[0], {&closed.object, &lost.object, &open.object});
  EXPECT_EQ(DrawObjectFontsMark(0, 0), 1);
  EXPECT_EQ(Marked(), (std::vector<int>{3}));
  // A group with no control objects marks nothing.
  ten.members = nullptr;
  fonts[3].flags = 0;
  EXPECT_EQ(DrawObjectFontsMark(0, 0), 0);
  EXPECT_TRUE(Marked().empty());
  records[0]->groups = nullptr;
}

}  // namespace
