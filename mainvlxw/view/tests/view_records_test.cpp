// The record layouts other subsystems and the worksheet files bind to.
#include <gtest/gtest.h>

#include <cstddef>

#include "viewrec.h"

// Pins byte positions as literal numbers, so a field added, resized or moved in one of these
// records fails here before stored or shared data is misread.
TEST(ViewRecords, FieldOffsetsKeepTheRecordOrder) {
  EXPECT_EQ(offsetof(PaneRec, sheet), 16u);
  EXPECT_EQ(offsetof(PaneRec, frameTop), 28u);
  EXPECT_EQ(offsetof(PaneRec, flags), 36u);
  EXPECT_EQ(offsetof(PaneRec, cornerTop), 54u);
  EXPECT_EQ(offsetof(WindowViewRec, flags), 194u);
  EXPECT_EQ(offsetof(WindowViewRec, fileId), 199u);
  EXPECT_EQ(offsetof(SheetViewPos, widths), 12u);
  EXPECT_EQ(offsetof(SheetViewPos, explicitWidths), 270u);
  EXPECT_EQ(offsetof(SheetViewPos, savedWidths), 304u);
  EXPECT_EQ(offsetof(SheetViewPos, lastPaintLeft), 562u);
  EXPECT_EQ(offsetof(WorksheetViewRecord, selection), 217u);
  // The selection head's four links are native pointers.
  constexpr size_t kLinksWider = 4 * (sizeof(void*) - 4);
  // With 8-byte pointers kLinksWider is 16 and options sits at 321; with 4-byte pointers it is 0
  // and options sits at 305.
  EXPECT_EQ(offsetof(WorksheetViewRecord, options), 305u + kLinksWider);
  EXPECT_EQ(offsetof(WorksheetViewRecord, tabs), 327u + kLinksWider);
  // Two links come before lastUsed, so it shifts by two pointer widenings where state shifts by
  // four.
  EXPECT_EQ(offsetof(MultiRangeSel, lastUsed), 72u + 2 * (sizeof(void*) - 4));
  EXPECT_EQ(offsetof(MultiRangeSel, state), 80u + kLinksWider);
  EXPECT_EQ(offsetof(SelectionHead, highlight), 82u + kLinksWider);
}

TEST(ViewRecords, ColumnSetBitsRunFromTheHighBitOfEachWord) {
  ColumnSet s{};
  ColumnSetPut(s, 0, true);
  ColumnSetPut(s, 17, true);
  // Column c is bit 0x8000 >> (c % 16) of word c / 16, so column 17 is 0x4000 in word 1.
  EXPECT_EQ(s.words[0], 0x8000);
  EXPECT_EQ(s.words[1], 0x4000);
  EXPECT_TRUE(ColumnSetTest(s, 17));
  EXPECT_FALSE(ColumnSetTest(s, 16));
  EXPECT_FALSE(ColumnSetTest(s, 256));
  ColumnSetPut(s, 17, false);
  EXPECT_EQ(s.words[1], 0);
}
