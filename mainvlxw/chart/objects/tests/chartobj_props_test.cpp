// The properties of the selection: the property and command bits objects
// and selections offer, whether the selected objects share a value (over a
// mixed selection, objects without the property passed over), and changes
// applied only where the object has the property, group members included.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <cstring>
#include <vector>

#include "ctlobject.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "objpaint.h"
#include "objprops.h"
#include "objselect.h"
#include "undo.h"

namespace {

// Builds objects of chosen kinds on the current sheet, selects them by flag and checks which
// properties they offer, whether they share a value and where a change lands. All of this passes
// through the one record PropertyEdit returns: PropertyUniform writes what it finds there, and
// PropertyApplySelection reads from it what to keep and what to set. The record outlives a test,
// so it is reset before and after each one. Tests with groups call Group for each one and then
// LinkGroups, before any capability or change is asked for.
class Properties : public ObjectSheets {
 protected:
  void SetUp() override {
    ObjectSheets::SetUp();
    DrawShowAllSet(1);
    PropertyEditReset();
  }
  // Undoes SetUp in reverse, so the base fixture takes its sheets down last.
  void TearDown() override {
    PropertyEditReset();
    DrawShowAllSet(0);
    ObjectSheets::TearDown();
  }
  // A line shape of n points (closed when asked), in its own sub-kind.
  DrawObject* Shape(int points, bool closed, uint8_t subKind = 2) {
    // Room is made for 4 bytes per point, but only the count and the closed flag are written here;
    // the tests using it depend on those, not on coordinates.
    DrawObject* o = Make(kDrawLineShape, subKind, uint16_t(4 * points));
    const int16_t count = int16_t(points), details = closed ? kLineClosed : 0;
    std::memcpy(&o->objectBox[0], &count, sizeof count);
    std::memcpy(&o->objectBox[1], &details, sizeof details);
    return o;
  }
  DrawObject* Control(uint8_t subKind, uint8_t flags = 0) {
    DrawObject* o = Make(kDrawControl, subKind, uint16_t(sizeof(ControlTail)));
    o->flags |= flags;
    return o;
  }
  // A group (kind 4) on the current sheet holding the members, which leave
  // the sheet's list.
  DrawObject* Group(uint16_t id, std::initializer_list<DrawObject*> members) {
    SheetDisplayRec* d = CurrentDisplayRecord();
    // The record lives in the fixture's vector, and LinkGroups later hands out its address. No
    // group may be added beyond the reserved room after that, or the stored addresses would
    // dangle.
    groups_.push_back(DrawGroupRec{});
    DrawGroupRec& g = groups_.back();
    g.id = id;
    DrawObject* next = nullptr;
    std::vector<DrawObject*> list(members);
    // Going backwards means each member's successor is already known: for {text, line}, line gets
    // null and then text gets line.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      DrawObject** link = DrawObjectLinkFind(d, *it);
      // The link that led to the member now leads past it. This must happen before the member's
      // own next is overwritten, or the rest of the sheet's list would be lost.
      if (link != nullptr) std::memcpy(link, &(*it)->next, sizeof(DrawObject*));
      (*it)->next = next;
      next = *it;
    }
    g.members = next;
    DrawObject* group = Make(kDrawGroup, 10, uint16_t(sizeof(DrawGroupTail)));
    // The group object carries only the id; its members are reached through the record with the
    // same id.
    DrawGroupTailOf(group)->groupId = id;
    return group;
  }
  // Chains the records in the order they were made and replaces the sheet's list of groups with
  // that chain. It has to follow the last Group call, since records added later are not in it.
  void LinkGroups() {
    SheetDisplayRec* d = CurrentDisplayRecord();
    for (size_t i = 0; i + 1 < groups_.size(); ++i) groups_[i].next = &groups_[i + 1];
    d->groups = groups_.empty() ? nullptr : &groups_[0];
    groupsMade_.push_back(d);
  }
  // Returns the property bits alone, which occupy the low 16 bits; command bits sit in the high
  // 16.
  static uint16_t Caps(DrawObject* o) { return uint16_t(ObjectCapabilities(o, kCapsProperties)); }
  // Only adds the flag: earlier selections stay, so calling it twice selects both sets. Tests that
  // need a smaller selection clear the flag themselves.
  static void Select(std::initializer_list<DrawObject*> objects) {
    for (DrawObject* o : objects) o->flags |= kDrawSelected;
  }
  // The end flags are the low byte of the second objectBox word: arrowheads in its two lowest
  // bits, along with kLineClosed.
  static uint8_t Ends(const DrawObject* o) {
    int16_t d;
    std::memcpy(&d, &o->objectBox[1], sizeof d);
    return uint8_t(d & 0xFF);
  }
  std::vector<DrawGroupRec> groups_ = std::vector<DrawGroupRec>();
  // Keeps the records in place while up to eight groups are added.
  void Reserve() { groups_.reserve(8); }
};

TEST_F(Properties, EachKindOffersItsPropertyBits) {
  DrawObject* embedded = Make(kDrawEmbedded, 0x91, 16);
  // Fill needs more than two points, arrowheads need an open line, and the frame bit comes only
  // with the box sub-kind. Locking a button takes away kCapButtonFree but leaves its other bits.
  const struct {
    const char* what;
    DrawObject* object;
    uint16_t bits;
  } cases[] = {
      {"a line of two points", Shape(2, false), kCapOutline | kCapArrowheads},
      {"an open polyline", Shape(4, false), kCapOutline | kCapFill | kCapArrowheads},
      {"a closed polygon", Shape(5, true), kCapOutline | kCapFill},
      {"a rectangle", Shape(5, true, kLineSubKindBox), kCapOutline | kCapFill | kCapFrame},
      {"a shape of sub-kind 13", Shape(5, true, 13), 0},
      {"a button", Control(kSubButton), kCapTextFont | kCapButton | kCapButtonFree},
      {"a locked button", Control(kSubButton, kDrawLocked), kCapTextFont | kCapButton},
      {"a text block", Control(kSubTextBlock),
       kCapOutline | kCapFill | kCapFrame | kCapTextFont | kCapTextBlock},
      {"a window object", Control(kSubWindow), kCapOutline | kCapFill | kCapFrame},
      {"a chart", Make(kDrawChart, 9, 16), kCapOutline | kCapFill | kCapFrame},
      {"a map object", Make(kDrawMap, 11, 40), 0},
      {"a range frame", Make(kDrawRangeFrame, 16, 8), 0},
      {"an embedded object (bit 7 of its sub-kind ignored)", embedded,
       kCapOutline | kCapFill | kCapFrame | kCapEmbedded | kCapEmbeddedFree},
  };
  for (const auto& c : cases) EXPECT_EQ(Caps(c.object), c.bits) << c.what;
}

TEST_F(Properties, CommandBitsOfLockedAndUnlockedObjects) {
  DrawObject* text = Control(kSubTextBlock);
  DrawObject* locked = Shape(2, false);
  locked->flags |= kDrawLocked;
  const uint16_t textCommands = uint16_t(ObjectCapabilities(text, kCapsBoth) >> 16);
  EXPECT_EQ(textCommands & kCmdUnlocked, kCmdUnlocked);
  EXPECT_EQ(textCommands & (kCmdTextFont | kCmdAttributes), kCmdTextFont | kCmdAttributes);
  EXPECT_EQ(textCommands & kCmdRotate, kCmdRotate) << "a text block turns";
  EXPECT_EQ(textCommands & kCmdFlip, 0) << "but does not flip";
  // Compared as a whole, not by mask: a locked object offers this command bit and no other.
  EXPECT_EQ(ObjectCapabilities(locked, kCapsBoth) >> 16, uint32_t(kCmdLocked));
  EXPECT_EQ(ObjectCapabilities(text, kCapsProperties) >> 16, 0u) << "mode 2 gives the property bits alone";
}

TEST_F(Properties, AGroupOffersWhatItsMembersOffer) {
  Reserve();
  DrawObject* text = Control(kSubTextBlock);
  DrawObject* line = Shape(2, false);
  DrawObject* mixed = Group(1, {text, line});
  DrawObject* b1 = Control(kSubButton);
  DrawObject* b2 = Control(kSubButton);
  DrawObject* buttons = Group(2, {b1, b2});
  DrawObject* b3 = Control(kSubButton);
  DrawObject* one = Group(3, {b3});
  LinkGroups();
  // The bits of the members are joined: the font comes from the text block and the outline from
  // the line as well.
  EXPECT_EQ(Caps(mixed) & (kCapTextFont | kCapOutline), kCapTextFont | kCapOutline);
  // kCapButtonFree stands for exactly one unlocked button, so a second one in the group removes
  // it, while the group of one below keeps it.
  EXPECT_EQ(Caps(buttons) & kCapButtonFree, 0) << "two free buttons in a group";
  EXPECT_EQ(Caps(one) & kCapButtonFree, kCapButtonFree);
}

TEST_F(Properties, TheSelectionKeepsTheOneObjectBitsOnlyForOne) {
  DrawObject* b1 = Control(kSubButton);
  DrawObject* b2 = Control(kSubButton);
  Select({b1});
  EXPECT_EQ(SelectionCapabilities(kCapsProperties) & kCapButtonFree, kCapButtonFree);
  // b1 is still selected, so the selection now holds two buttons.
  Select({b2});
  EXPECT_EQ(SelectionCapabilities(kCapsProperties) & kCapButtonFree, 0u);
  // Both buttons are dropped so that the embedded object starts out as the only selected one.
  b1->flags = uint8_t(b1->flags & ~kDrawSelected);
  b2->flags = uint8_t(b2->flags & ~kDrawSelected);
  DrawObject* embedded = Make(kDrawEmbedded, 0x11, 16);
  Select({embedded});
  EXPECT_EQ(SelectionCapabilities(kCapsProperties) & kCapEmbeddedFree, kCapEmbeddedFree);
  Select({b1});
  EXPECT_EQ(SelectionCapabilities(kCapsProperties) & kCapEmbeddedFree, 0u);
  EXPECT_EQ((SelectionCapabilities(kCapsBoth) >> 16) & kCmdNotEmbedded, 0u)
      << "an embedded object among several takes no object commands";
}

TEST_F(Properties, SelectionCommandBitsCountLockedVisibleAndGroups) {
  Reserve();
  DrawObject* a = Shape(2, false);
  DrawObject* b = Shape(2, false);
  a->flags |= kDrawLocked;
  Select({a});
  uint16_t c = uint16_t(SelectionCapabilities(kCapsBoth) >> 16);
  // Holds only while every selected object is locked; adding the unlocked b below takes it away
  // and brings kCmdSeveral.
  EXPECT_EQ(c & kCmdAllLocked, kCmdAllLocked);
  EXPECT_EQ(c & kCmdSeveral, 0);
  Select({b});
  c = uint16_t(SelectionCapabilities(kCapsBoth) >> 16);
  EXPECT_EQ(c & kCmdAllLocked, 0);
  EXPECT_EQ(c & kCmdSeveral, kCmdSeveral);
  // Clears the lock and the selection together, leaving the group as the only selected object.
  a->flags = b->flags = 0;
  DrawObject* group = Group(5, {Shape(2, false), Shape(3, false)});
  LinkGroups();
  Select({group});
  c = uint16_t(SelectionCapabilities(kCapsBoth) >> 16);
  EXPECT_EQ(c & kCmdGroups, kCmdGroups) << "the selection is one group";
}

TEST_F(Properties, UniformityOverAMixedSelection) {
  DrawObject* l1 = Shape(2, false);
  DrawObject* l2 = Shape(2, false);
  DrawObject* button = Control(kSubButton);
  DrawObject* box = Shape(5, true, kLineSubKindBox);
  // A result of 0 means one shared value and -1 means different ones; either way firstValue comes
  // from the first object that has the property. In the last row 4, 4 and 7 count as the same
  // because the button's 7 is never compared.
  const struct {
    const char* what;
    uint8_t colour1, colour2, buttonColour;
    uint16_t type;
    int want;
    int16_t first;
  } cases[] = {
      {"line colours 3 and 5 differ", 3, 5, 3, 0, -1, 3},
      {"both 3 are the same", 3, 3, 9, 0, 0, 3},
      {"a button has no outline: its colour is passed over", 4, 4, 7, 0, 0, 4},
  };
  Select({l1, l2, button});
  for (const auto& c : cases) {
    l1->attrs[0] = c.colour1;
    l2->attrs[0] = c.colour2;
    button->attrs[0] = c.buttonColour;
    // Without the reset, a value left by the previous case could pass for this one's result.
    PropertyEditReset();
    EXPECT_EQ(PropertyUniform(kPropertyAttrs, c.type), c.want) << c.what;
    EXPECT_EQ(int(PropertyEdit().firstValue), int(c.first)) << c.what;
    EXPECT_EQ(int(PropertyEdit().attrSet.bytes[0]), int(c.first)) << c.what << ": the dialog opens with it";
  }
  // Fill is asked of the box only; the two lines have none.
  box->attrs[4] = 6;
  // The lines and the button stay selected; the type 4 picks attribute byte 4, as 0 picked byte 0
  // above.
  Select({box});
  EXPECT_EQ(PropertyUniform(kPropertyAttrs, 4), 0);
  EXPECT_EQ(int(PropertyEdit().firstValue), 6);
  // Placement is every object's.
  l1->placement.mode = kPlaceHang;
  EXPECT_EQ(PropertyUniform(kPropertyPlacement, 0), -1);
}

TEST_F(Properties, ButtonTextsThatDifferEmptyTheRecord) {
  DrawObject* b1 = Control(kSubButton);
  DrawObject* b2 = Control(kSubButton);
  ASSERT_EQ(ControlObjectTextSet(b1, "Run"), 0);
  ASSERT_EQ(ControlObjectTextSet(b2, "Stop"), 0);
  Select({b1, b2});
  ButtonRequest& r = PropertyEdit().button;
  // The label and style are seeded with values no button has, so that the checks show which of
  // them PropertyUniform overwrites.
  r.label = "kept";
  r.style = 2;
  EXPECT_EQ(PropertyUniform(kPropertyButton, kButtonTypeText), -1);
  EXPECT_TRUE(r.label == nullptr);
  EXPECT_EQ(PropertyUniform(kPropertyButton, kButtonTypeStyle), 0) << "both styles are 0";
  // Agreement leaves the record's style alone: both buttons have 0, yet the seeded 2 remains. Only
  // a difference changes it, to -1 below.
  EXPECT_EQ(int(r.style), 2);
  ControlTailOf(b2)->buttonStyle = 1;
  EXPECT_EQ(PropertyUniform(kPropertyButton, kButtonTypeStyle), -1);
  EXPECT_EQ(int(r.style), -1);
}

TEST_F(Properties, FillAppliesOnlyWhereThereIsFill) {
  DrawObject* line = Shape(2, false);
  DrawObject* box = Shape(5, true, kLineSubKindBox);
  // Remembered from the fresh line, so the check does not depend on which default it was given.
  const uint8_t lineFill = line->attrs[4];
  Select({line, box});
  PropertyEditState& e = PropertyEdit();
  // A keep byte of 0 gives up the old value and the set byte supplies the new one, here for
  // attribute 4 alone.
  e.attrKeep.bytes[4] = 0;
  e.attrSet.bytes[4] = 12;
  EXPECT_EQ(PropertyApplySelection(kPropertyAttrs, kApplyRedraw), 1);
  EXPECT_EQ(int(line->attrs[4]), int(lineFill));
  EXPECT_EQ(int(box->attrs[4]), 12);
  EXPECT_EQ(box->flags & kDrawRedraw, kDrawRedraw);
  // The redraw flag goes only to objects that changed, although both were selected and
  // kApplyRedraw was asked for.
  EXPECT_EQ(line->flags & kDrawRedraw, 0);
}

TEST_F(Properties, ArrowheadsGoOnOpenLinesOnly) {
  DrawObject* line = Shape(2, false);
  DrawObject* closed = Shape(5, true);
  Select({line, closed});
  PropertyEditState& e = PropertyEdit();
  // Unlike the attribute bytes this is a switch: 0 replaces the arrowheads and 1 leaves them.
  e.attrKeep.arrowheads = 0;   // the arrowheads change
  e.attrSet.arrowheads = 3;
  PropertyApplySelection(kPropertyAttrs, 0);
  EXPECT_EQ(Ends(line) & 0x03, 3);
  EXPECT_EQ(Ends(closed), kLineClosed) << "a closed shape's end flags stay";
  e.attrKeep.arrowheads = 1;   // unchanged: they stay as they are
  // Would remove both arrowheads if the keep switch were ignored; the line's 3 shows that it is
  // not.
  e.attrSet.arrowheads = 0;
  PropertyApplySelection(kPropertyAttrs, 0);
  EXPECT_EQ(Ends(line) & 0x03, 3);
}

TEST_F(Properties, ChangesReachGroupMembersAndAreUndone) {
  Reserve();
  DrawObject* box = Shape(5, true, kLineSubKindBox);
  DrawObject* group = Group(4, {box});
  LinkGroups();
  // Only the group is selected, so the box can be reached through the group's record alone.
  Select({group});
  PropertyEditState& e = PropertyEdit();
  e.attrKeep.bytes[0] = 0;
  e.attrSet.bytes[0] = 44;
  // The journal has to be registered and switched on, undo enabled and a command opened before the
  // change is applied; otherwise there would be nothing for UndoPerform to take back.
  ASSERT_EQ(UndoInit(), 0);
  FormatJournalRegister();
  FormatJournalSwitch(1);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  EXPECT_EQ(PropertyApplySelection(kPropertyAttrs, 0), 1);
  EXPECT_EQ(int(box->attrs[0]), 44);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(int(box->attrs[0]), 255) << "undo puts the line colour back";
  // Undo is shared by the program, so it is emptied and shut down again and later tests start
  // without it.
  UndoClear(kUndoOff);
  FormatJournalSwitch(0);
  UndoShutdown();
}

TEST_F(Properties, PlacementMovesTheObjectToItsStartCell) {
  DrawObject* box = Shape(5, true, kLineSubKindBox);
  box->placement.mode = kPlaceStretch;
  Select({box});
  // 1 is the value for kPlaceHang, 0 the one for kPlaceStretch. The result of applying tells
  // whether anything changed, so the same request gives 1 first and 0 the second time.
  PropertyEdit().placement = 1;
  EXPECT_EQ(PropertyApplySelection(kPropertyPlacement, 0), 1);
  EXPECT_EQ(box->placement.mode & kPlaceModeMask, kPlaceHang);
  EXPECT_EQ(PropertyApplySelection(kPropertyPlacement, 0), 0) << "already hanging: nothing changes";
}

}  // namespace

namespace {

TEST_F(Properties, AFontChangeFindsOrAddsTheDescription) {
  FormatSet formats;
  FormatSetInit(&formats);
  ASSERT_EQ(FontTableCreate(&formats), 1);
  // The local set becomes current so that added fonts go into its own table. The earlier set is
  // put back before that table is freed, so the current pointer never leads to freed records.
  FormatSet* kept = CurrentFormatSet;
  CurrentFormatSet = &formats;
  DrawObject* text = Control(kSubTextBlock);
  DrawObject* line = Shape(2, false);
  Select({text, line});
  PropertyEditState& e = PropertyEdit();
  // The size (the description's first word) becomes 20 points.
  e.fontKeep[0] = e.fontKeep[1] = 0;
  e.fontSet[0] = 20;
  e.fontSet[1] = 0;
  EXPECT_EQ(PropertyApplySelection(kPropertyFont, 0), 1) << "the line has no font";
  const int n = DrawTextBlockFont(text);
  // The new size gets a record in the range for added fonts, at kFontFirstFree or above.
  EXPECT_GE(n, kFontFirstFree);
  ASSERT_NE(FontRecordById(n), nullptr);
  EXPECT_EQ(int(FontRecordById(n)->size), 20);
  // The selected line has no font and is passed over, so the text block alone settles the answer.
  EXPECT_EQ(PropertyUniform(kPropertyFont, kFontTypeSize), 0);
  EXPECT_EQ(int(PropertyEdit().firstValue), 20);
  // The search now finds the record added before, so the block keeps its font number and the
  // result is 0.
  EXPECT_EQ(PropertyApplySelection(kPropertyFont, 0), 0) << "the same description: the same font";
  CurrentFormatSet = kept;
  FontTableFree(&formats);
}

}  // namespace
