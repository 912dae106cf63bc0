// The frequency distribution in the started program: counts per limit and
// above them, the kind order of ERR and NA, what is not counted, the room
// the counts need, the settings services and the reset.
#include <gtest/gtest.h>

#include "argref.h"
#include "attrstore.h"
#include "datacmd_fixture.h"
#include "distribution.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"

using namespace datacmd;

namespace {

// Counts values into bins and checks the counts that appear in the column to the right of the
// first limit column. With n limits there are n + 1 counts, the last one for values above the
// highest limit, so the output reaches one row below the limits. Most tests hand two hidden named
// ranges straight to DistributionRun. The add-in test stores the ranges through the host services
// and runs on them later, and the hook test uses DistributionCommand, where a hook can step in
// first.
class Distribution : public DataCommandTest {};

struct CountCase {
  const char* what;
  std::vector<std::string> values;  // column A from row 1
  // One more entry than there are limits: the fourth is the count above 30.
  std::vector<std::string> counts;  // column D, rows 1 to 4, right of the limits 10, 20, 30 in C
};

TEST_F(Distribution, EachValueCountsInTheFirstLimitAtOrAboveIt) {
  // In the first case 5 and 10 fall under limit 10, 15 under 20, nothing under 30, and 35 goes to
  // the row below the limits. ERR is counted there too, while NA lands in the first row.
  const CountCase cases[] = {
      {"limits 10, 20, 30", {"5", "10", "15", "35"}, {"2", "1", "0", "1"}},
      {"a value equal to a limit counts in its row", {"20", "30", "10"}, {"1", "1", "1", "0"}},
      {"ERR above every limit, NA below", {"ERR", "NA", "NA"}, {"2", "0", "0", "1"}},
      {"labels and empty cells are not counted", {"word", "", "25", "", "-4"}, {"1", "0", "1", "0"}},
      {"many values", {"1", "2", "3", "11", "12", "21", "31", "32", "33", "34"}, {"3", "2", "1", "4"}},
  };
  PutColumn(2, 0, {"10", "20", "30"});
  for (const CountCase& c : cases) {
    // The value range always spans ten rows, so values left from a longer case would be counted
    // again.
    for (unsigned r = 0; r < 10; ++r) CellErase(At(0, r));
    PutColumn(0, 0, c.values);
    Put(At(3, 0), "old");  // overwritten: the counts start from 0
    // The name is written as two literals because B is a hexadecimal digit: in one literal it
    // would be read as part of the \x19 escape.
    EXPECT_EQ(DistributionRun(Hidden("\x19" "V", At(0, 0), At(0, 9)), Hidden("\x19" "B", At(2, 0), At(2, 2))), 0)
        << c.what;
    // The last argument of Column is the last row and not a count: 0 to 3 reads four cells.
    EXPECT_EQ(Column(3, 0, 3), c.counts) << c.what;
  }
}

TEST_F(Distribution, OneLimitAndManyLimitsSearchAlike) {
  PutColumn(2, 0, {"0"});
  PutColumn(0, 0, {"-1", "0", "1", "2"});
  // A single limit still gives two counts: -1 and 0 are at or below 0, 1 and 2 are above it.
  EXPECT_EQ(DistributionRun(Hidden("\x19" "V", At(0, 0), At(0, 3)), Hidden("\x19" "B", At(2, 0))), 0);
  EXPECT_EQ(Column(3, 0, 1), (std::vector<std::string>{"2", "2"}));
  // Limits 1 to 9: each value lands in its own row.
  for (unsigned r = 0; r < 9; ++r) Put(At(5, r), std::to_string(r + 1));
  // Ten values against nine limits: 1 to 9 each equal a limit and 10 exceeds them all, so each of
  // the ten count cells must hold 1.
  for (unsigned r = 0; r < 10; ++r) Put(At(4, r), std::to_string(r + 1));
  EXPECT_EQ(DistributionRun(Hidden("\x19" "V", At(4, 0), At(4, 9)), Hidden("\x19" "B", At(5, 0), At(5, 8))), 0);
  EXPECT_EQ(Column(6, 0, 9), (std::vector<std::string>(10, "1")));
}

TEST_F(Distribution, AWideBinRangeReadsItsFirstColumnAndChecksTheWholeBlock) {
  PutColumn(2, 0, {"10", "20"});
  PutColumn(3, 0, {"keep", "keep"});
  PutColumn(0, 0, {"5", "15", "25"});
  EXPECT_EQ(DistributionRun(Hidden("\x19" "V", At(0, 0), At(0, 2)), Hidden("\x19" "B", At(2, 0), At(3, 1))), 0);
  EXPECT_EQ(Column(3, 0, 2), (std::vector<std::string>{"1", "1", "1"})) << "the column right of the first";
  EXPECT_EQ(Get(At(4, 0)), "");
  // The protection check covers the block one column right of the range.
  RangeDesc open{};
  // D1..D3 is just the room that two limits need. For the bins C1..D2 the checked block is columns
  // D and E, and the protected E stops the run; for C1..C2 it is column D alone.
  MakeRangeDesc(&open, At(3, 0), At(3, 2));
  ASSERT_EQ(RangeChangeAttrs(&open, kAttrProtected, 0), 0);
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(DistributionRun(Hidden("\x19" "V", At(0, 0), At(0, 2)), Hidden("\x19" "B", At(2, 0), At(3, 1))),
            kMsgCellProtected);
  EXPECT_EQ(DistributionRun(Hidden("\x19" "V", At(0, 0), At(0, 2)), Hidden("\x19" "B", At(2, 0), At(2, 1))), 0)
      << "one column wide, its count column is open";
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

TEST_F(Distribution, RefusalsAndTheirMessages) {
  PutColumn(0, 0, {"1"});
  NameItemData* values = Hidden("\x19" "V", At(0, 0), At(0, 3));
  // Two limits in the last two rows need a third row for the count above them, which the sheet
  // does not have.
  EXPECT_EQ(DistributionRun(values, Hidden("\x19" "B", At(2, 8190), At(2, 8191))), kMsgDistributionNoRoom);
  EXPECT_EQ(Get(At(3, 8190)), "") << "nothing written";
  // Column 255 is the last one, so there is no column to its right for the counts.
  EXPECT_EQ(DistributionRun(values, Hidden("\x19" "B", At(255, 0), At(255, 2))), kMsgDistributionNoRoom);
  ASSERT_EQ(SheetRunInsert(1, 1), 0);
  EXPECT_EQ(DistributionRun(values, Hidden("\x19" "B", At(2, 0, 0), At(2, 2, 1))), kMsgDistributionBinSheets);
  // A name that holds a number and not a range. The result depends on where it is passed:
  // kMsgValueName for the values, kMsgRefused for the bins.
  NameItemData* number = NameValueItemCreate("\x19" "N", 7, kFile);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(DistributionRun(number, Hidden("\x19" "B", At(2, 0), At(2, 2))), kMsgValueName);
  EXPECT_EQ(DistributionRun(values, number), kMsgRefused);
  EXPECT_EQ(DistributionCommand(nullptr, values), -1);
}

TEST_F(Distribution, AnAddinSetsReadsRunsAndResetsTheRanges) {
  PutColumn(2, 0, {"10", "20"});
  PutColumn(0, 0, {"5", "15", "50"});
  const void* values = Hidden("\x19" "V", At(0, 0), At(0, 2));
  const void* bins = Hidden("\x19" "B", At(2, 0), At(2, 1));
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDistributionSet, values, bins, uint16_t(0))), 0);
  EXPECT_EQ(Get(At(3, 0)), "") << "stored, not run";
  const void* v = nullptr;
  const void* b = nullptr;
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDistributionGet, &v, &b)), 0);
  EXPECT_EQ(Corners(v), std::make_pair(At(0, 0), At(0, 2)));
  EXPECT_EQ(Corners(b), std::make_pair(At(2, 0), At(2, 1)));
  // Null ranges keep the stored ones, so this call only runs the count: 5, 15 and 50 against the
  // limits 10 and 20 give one each.
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDistributionSet, nullptr, nullptr, uint16_t(1))), 0);
  EXPECT_EQ(Column(3, 0, 2), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDistributionReset)), 0);
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kDistributionGet, &v, &b)), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(DistributionSet(nullptr, nullptr, true), -1) << "nothing to run on";
}

int g_answer = 0;
// In phase 0, before the count, the hook gives the chosen answer: 0 goes on, 1 means already done,
// another number is the refusal the command returns. Afterwards it passes the result through
// unchanged.
int Dispatch(EventRecord* record) { return record->block->phase == 0 ? g_answer : int(record->block->value); }

TEST_F(Distribution, ABeforeHookMayDoTheCountOrRefuseIt) {
  PutColumn(2, 0, {"10"});
  PutColumn(0, 0, {"5"});
  const HookDispatcher previous = HookDispatcherSet(&Dispatch);
  ASSERT_EQ(HookBitsOr(kEventDistribution, 3), 1);
  const void* values = Hidden("\x19" "V", At(0, 0));
  const void* bins = Hidden("\x19" "B", At(2, 0));
  g_answer = 1;
  EXPECT_EQ(DistributionCommand(values, bins), 0);
  EXPECT_EQ(Get(At(3, 0)), "") << "the hook did it";
  g_answer = 9342;
  EXPECT_EQ(DistributionCommand(values, bins), 9342);
  g_answer = 0;
  EXPECT_EQ(DistributionCommand(values, bins), 0);
  EXPECT_EQ(Get(At(3, 0)), "1");
  HookBitsClear(kEventDistribution, 3);
  HookDispatcherSet(previous);
}

}  // namespace
