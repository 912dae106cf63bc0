// Control objects' texts and host services: soft breaks taken out or made
// hard, text blocks and buttons made by the services, read, enumerated,
// changed and deleted by number, and window objects moved by serial.
#include <gtest/gtest.h>

#include "objects_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "cellmetrics.h"
#include "ctlobject.h"
#include "drawtool.h"
#include "fmtstate.h"
#include "objlist.h"
#include "objplace.h"
#include "viewrec.h"

namespace {

// The program's line breaks.
const std::string kCr = "\x01\x0d", kLf = "\x01\x0a";
// A soft break is a hard break with one more CR pair in front, so its last four bytes equal a
// whole hard break. Code that looks for breaks has to test for the six-byte form first, or it
// would find a hard break inside a soft one.
const std::string kHard = kCr + kLf, kSoft = kCr + kCr + kLf;

class ControlObjects : public ObjectPane {
 protected:
};

TEST_F(ControlObjects, SoftBreaksAreStrippedAndHardBreaksStay) {
  const struct {
    std::string in, stripped, hard;
  } cases[] = {
      {"one" + kSoft + "two", "onetwo", "one" + kHard + "two"},
      {"one " + kSoft + "two" + kHard + "three", "one two" + kHard + "three", "one " + kHard + "two" + kHard + "three"},
      {"plain", "plain", "plain"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // The strip gets a writable copy, which leaves c.in whole for ControlTextHard below and for
    // the trace text.
    std::string s = c.in;
    EXPECT_EQ(std::string(TextSoftBreaksStrip(s.data())), c.stripped);
    char out[64];
    ControlTextHard(c.in.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), c.hard);
  }
  EXPECT_STREQ(TextSoftBreaksStrip(nullptr), "");
}

TEST_F(ControlObjects, ReadingATextNeverPassesTheCallersLength) {
  // Eight characters against a length of 5 force a cut in the read below.
  const TextBlockRequest q{10, 10, 110, 60, nullptr, "abcdefgh", 15, 2, 255, 0, 255};
  const int number = TextBlockCreate(&q);
  ASSERT_GT(number, 0);
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The length counts the terminator: 5 leaves room for "abcd" and the zero, so buffer[5] is the
  // first byte that must keep its 'x'. Code 116 asks for a text block.
  ASSERT_EQ(ControlObjectTextGet(uint16_t(number), 116, buffer, 5), 0);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(buffer[5], 'x') << "nothing past the length";
  EXPECT_EQ(ControlObjectTextGet(uint16_t(number), 117, buffer, 5), -1) << "tool code 117 names no control";
  // The number exists, but it belongs to a text block. Code 115 asks for a button, so number and
  // kind must both match.
  EXPECT_EQ(ControlObjectTextGet(uint16_t(number), 115, buffer, 5), -1) << "no button of that number";
}

TEST_F(ControlObjects, TextBlocksAndButtonsMadeByTheServices) {
  const TextBlockRequest q{0, 0, 87, 174, nullptr, "note", 7, 3, 255, 1, 4};
  const int number = TextBlockCreate(&q);
  ASSERT_GT(number, 0);
  DrawObject* t = DrawObjectFindByNumber(uint16_t(number), kSubTextBlock);
  ASSERT_NE(t, nullptr);
  // The request's numbers do not land in attrs in order: 7 and 3 go to attrs[4] and attrs[5], but
  // the last two cross over, 1 to attrs[7] and 4 to attrs[6].
  EXPECT_EQ(int(t->attrs[4]), 7);
  EXPECT_EQ(int(t->attrs[5]), 3);
  EXPECT_EQ(int(t->attrs[7]), 1);
  EXPECT_EQ(int(t->attrs[6]), 4);
  EXPECT_EQ(int(ControlTailOf(t)->reformat), 1);
  EXPECT_EQ(t->flags & kDrawSelected, 0);
  EXPECT_EQ(t->placement.mode & kPlacePending, 0) << "anchored from its box";
  const ButtonRequest b{3, "Go", nullptr, 0};
  const int button = ButtonObjectCreate(&b, 0, 0, 50);
  ASSERT_GT(button, 0);
  DrawObject* o = DrawObjectFindByNumber(uint16_t(button), kSubButton);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(int(o->attrs[0]), 159);
  EXPECT_EQ(int(ControlTailOf(o)->buttonStyle), 3);
  // Buttons and text blocks must not share a serial, because WindowObjectMove is given a serial
  // without a kind.
  EXPECT_NE(int(ControlTailOf(o)->serial), int(ControlTailOf(t)->serial));
  int16_t box[4];
  std::memcpy(box, o->objectBox, sizeof box);
  EXPECT_EQ(box[2], ServiceUnitsToLayer(100)) << "a short label takes the least width";
  // Deleted by number; then it is gone.
  EXPECT_EQ(ControlObjectDelete(uint16_t(button), 115), 0);
  EXPECT_EQ(DrawObjectFindByNumber(uint16_t(button), kSubButton), nullptr);
  EXPECT_EQ(ControlObjectDelete(uint16_t(button), 115), -1);
}

TEST_F(ControlObjects, TheButtonRecordIsThePropertyOfTheSelectedButton) {
  const uint8_t data[3] = {7, 8, 9};
  const ButtonRequest b{2, "Run", data, 3};
  const int number = ButtonObjectCreate(&b, 0, 0, 40);
  ASSERT_GT(number, 0);
  DrawObject* o = DrawObjectFindByNumber(uint16_t(number), kSubButton);
  ASSERT_NE(o, nullptr);
  // The request's data lives on this test's stack, so the button must own another block; the
  // pointers are compared as well as the bytes.
  const uint8_t* kept = ControlTailOf(o)->data;
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, data) << "the button keeps a copy";
  EXPECT_EQ(ControlTailOf(o)->data[2], 9);
  // The property calls name no object and work on the selection, so the button has to be selected
  // first.
  o->flags |= kDrawSelected;
  ButtonRequest read{};
  // The property number travels in the high word here, while SelectionPropertySet below takes it
  // plain.
  ASSERT_EQ(SelectionPropertyGet(uint32_t(kPropButton) << 16, &read), 0);
  EXPECT_EQ(read.style, 2);
  EXPECT_STREQ(read.label, "Run");
  // A new label; -1 keeps the style.
  const ButtonRequest change{-1, "Stop", nullptr, 0};
  ASSERT_EQ(SelectionPropertySet(kPropButton, reinterpret_cast<uintptr_t>(&change), 0), 0);
  EXPECT_STREQ(ControlTailOf(o)->text, "Stop");
  EXPECT_EQ(int(ControlTailOf(o)->buttonStyle), 2);
  EXPECT_EQ(ControlTailOf(o)->data[0], 7) << "no data given: the block stays";
}

TEST_F(ControlObjects, TheWaitCursorsTurnEveryFourCalls) {
  std::vector<int> seen;
  // 24 calls are six cursors, 56 to 61, at four calls each.
  for (int i = 0; i < 24; ++i) seen.push_back(DrawCursorNext());
  const int start = seen[0];
  // Wherever the turn stands, each cursor shows for four calls, 56 after 61.
  int changes = 0;
  for (int i = 1; i < 24; ++i)
    if (seen[i] != seen[i - 1]) {
      ++changes;
      EXPECT_EQ(seen[i], seen[i - 1] == 61 ? 56 : seen[i - 1] + 1);
    }
  // A start on the first call of a cursor gives changes at i = 4, 8, 12, 16 and 20, five in all; a
  // start further into its four calls gives six.
  EXPECT_GE(changes, 5);
  EXPECT_GE(start, 56);
  EXPECT_LE(start, 61);
  EXPECT_EQ(DrawCursorNext(), start) << "24 calls make the whole turn";
}

TEST_F(ControlObjects, TheEnumerationHandsOutEachTextAndTakesItsChange) {
  const std::string first = "first" + kSoft + "line";
  const TextBlockRequest a{0, 0, 50, 50, nullptr, first.c_str(), 15, 2, 255, 0, 255};
  const TextBlockRequest b{60, 0, 110, 50, nullptr, "second", 15, 2, 255, 0, 255};
  const int na = TextBlockCreate(&a), nb = TextBlockCreate(&b);
  ASSERT_GT(na, 0);
  ASSERT_GT(nb, 0);
  TextObjectCursor c{};
  c.scope = 1;
  std::memset(c.range, 0xFF, sizeof c.range);   // row field -1: no range
  const int size = TextObjectsEnum(&c);
  ASSERT_GT(size, 0);
  EXPECT_STREQ(c.buffer, "firstline") << "soft breaks taken out";
  // The copy is unchecked and fits because "changed" is shorter than the "firstline" just handed
  // out.
  std::strcpy(c.buffer, "changed");
  // The cursor still stands on the object it handed out last, so the new text goes to the first
  // block, and the next call moves on to the second.
  EXPECT_EQ(TextObjectTextSet(&c), 0);
  ASSERT_GT(TextObjectsEnum(&c), 0);
  EXPECT_STREQ(c.buffer, "second");
  EXPECT_EQ(TextObjectsEnum(&c), 0);
  TextObjectBufferFree(&c);
  char out[32];
  ASSERT_EQ(ControlObjectTextGet(uint16_t(na), 116, out, sizeof out), 0);
  EXPECT_STREQ(out, "changed");
}

TEST_F(ControlObjects, AWindowObjectIsPlacedOnItsRangeBySerial) {
  DrawObject* w = ControlObjectMake(kSubTextBlock, 40, 40, 100, 100);
  ASSERT_NE(w, nullptr);
  const uint16_t serial = ControlTailOf(w)->serial;
  RangeBounds r{};
  r.startRow = 3;
  r.endRow = 5;
  r.startColumn = 2;
  r.endColumn = 4;
  EXPECT_EQ(WindowObjectMove(serial, &r), 0);
  EXPECT_EQ(int(w->placement.startRow), 3);
  EXPECT_EQ(int(w->placement.startColumn), 2);
  // The range names its last row and column, the placement the ones after them: 5 becomes 6 and 4
  // becomes 5.
  EXPECT_EQ(int(w->placement.endRow), 6);
  EXPECT_EQ(int(w->placement.endColumn), 5);
  EXPECT_EQ(WindowObjectMove(uint16_t(serial + 100), &r), -1);
}

}  // namespace
