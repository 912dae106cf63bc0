// Financial and extended annuity functions: the annuity formulas and their
// singular points, depreciation tables, NPV and IRR over ranges, the rate
// search, the cumulative sums and the modified rate of return.
#include "atfunc_lib1.h"
#include "lib1_fixture.h"

namespace {
using FinTest = Lib1Test;

// One table row: the function body, its arguments and either an expected ERR or an expected
// number. When err is set, value is not read, so the error rows simply carry 0 there.
struct Case {
  const char* name;
  AtFnBody body;
  std::vector<Arg> args;
  bool err;
  long double value;
};

void RunTable(Lib1Test* t, AtFnBody call, const std::vector<Case>& cases) {
  (void)call;
  for (const Case& c : cases) {
    // The two checks below serve all the rows, so without the row's name in the trace a failure
    // would not tell which case broke.
    SCOPED_TRACE(c.name);
    Result r = static_cast<FinTest*>(t)->Call(c.body, c.args);
    if (c.err) {
      EXPECT_ERR(r);
    } else {
      EXPECT_NUM(r, c.value);
    }
  }
}

TEST_F(FinTest, AnnuitiesAndDepreciation) {
  // The level payment that pays off 1000 in two periods at 10%: 100 / (1 - 1/1.21) = 576.19.
  // PmtDue divides it by 1.1, as a payment made at the start of the period needs one period less
  // interest. The first InterestPart is pmt2 - pmt2/1.21 = 100, which is 10% of 1000.
  const long double pmt2 = 1000 * 0.1L / (1 - 1 / (1.1L * 1.1L));
  // DDB with life 5 writes off 400, 240, 144 and 86.4, leaving 129.6; the fifth period stops at
  // the salvage of 100 and so gives 29.6, not 51.84. SYD for year 1 is 900 * 5/15 = 300.
  // EvenPrincipal is 10% of the 750 left after one of four equal repayments, hence 75.
  std::vector<Case> cases = {
      {"PMT r=0", PMT, {1000, 0, 4}, false, 250},
      {"PMT 1+r<0", PMT, {1000, -1.5, 4}, true, 0},
      {"PMT", PMT, {1000, 0.1, 2}, false, pmt2},
      {"PV r=0", PV, {100, 0, 3}, false, 300},
      {"PV r<-1", PV, {100, -2, 3}, true, 0},
      {"PV", PV, {100, 0.1, 2}, false, 100 / 1.1L + 100 / 1.21L},
      {"FV r=0", FV, {100, 0, 3}, false, 300},
      {"FV", FV, {100, 0.1, 2}, false, 210},
      {"RATE", RATE, {121, 100, 2}, false, 0.1},
      {"RATE n=0", RATE, {121, 100, 0}, true, 0},
      {"TERM", TERM, {100, 0.1, 210}, false, 2},
      {"TERM r=0", TERM, {100, 0, 210}, true, 0},
      {"CTERM", CTERM, {0.1, 121, 100}, false, 2},
      {"CTERM negative ratio", CTERM, {0.1, -121, 100}, true, 0},
      {"SLN", SLN, {1000, 100, 5}, false, 180},
      {"SLN life 0", SLN, {1000, 100, 0}, true, 0},
      {"SYD period 0", SYD, {1000, 100, 5, 0}, true, 0},
      {"SYD", SYD, {1000, 100, 5, 1}, false, 300},
      {"SYD beyond life", SYD, {1000, 100, 5, 6}, true, 0},
      {"DDB life 2", DDB, {1000, 100, 2, 1}, true, 0},
      {"DDB first", DDB, {1000, 100, 5, 1}, false, 400},
      {"DDB last", DDB, {1000, 100, 5, 5}, false, 29.6},
      {"DDB salvage>cost", DDB, {100, 1000, 5, 1}, true, 0},
      {"DDB cost<0", DDB, {-1, -5, 5, 1}, true, 0},
      {"PmtDue", AtFnPmtDue, {1000, 0.1, 2}, false, pmt2 / 1.1L},
      {"PvDue", AtFnPvDue, {100, 0.1, 2}, false, 110 / 1.1L + 110 / 1.21L},
      {"FvDue", AtFnFvDue, {100, 0.1, 2}, false, 231},
      {"TermDue", AtFnTermDue, {100, 0.1, 231}, false, 2},
      {"FDB period 1", AtFnFixedDecliningDep, {1000, 100, 1, 1}, false, 900},
      {"FDB", AtFnFixedDecliningDep, {1000, 0, 4, 2}, false, 1000 * 0.25L * 0.75L},
      {"FDB period 0", AtFnFixedDecliningDep, {1000, 0, 4, 0}, true, 0},
      {"FDB cost 0", AtFnFixedDecliningDep, {0, 0, 4, 1}, false, 0},
      {"InterestPart", AtFnInterestPart, {1000, 0.1, 2, 1}, false, pmt2 - pmt2 / 1.21L},
      {"EvenPrincipal", AtFnEvenPrincipalInterest, {1000, 0.1, 4, 1}, false, 75},
      {"PMT text counts 0", PMT, {"a", 0, 4}, false, 0},
  };
  RunTable(this, nullptr, cases);
  EXPECT_NA(Call(PMT, {Arg::Na(), 0.1, 4}));
  // ERR outranks NA even when NA is the earlier argument, so the order of the arguments does not
  // decide the result.
  EXPECT_ERR(Call(PMT, {Arg::Na(), Arg::Err(), 4}));
}

TEST_F(FinTest, VariableDecliningBalance) {
  // Without a factor the rate is 2/10, so the periods take 480 and then 384. The span 0.5 to 1.5
  // is half of each, 240 + 192 = 432. In the 237.5 case the first period is charged at half, 250,
  // and then half of 10% of 4750 is taken; a full first period would give 225. With the switch
  // off, four periods of life 5 sum to 870.4, yet a span reaching the end of life takes the whole
  // 1000 and not 922.24.
  std::vector<Case> cases = {
      {"0-1", VDB, {2400, 300, 10, 0, 1}, false, 480},
      {"1-2", VDB, {2400, 300, 10, 1, 2}, false, 384},
      {"0-10", VDB, {2400, 300, 10, 0, 10}, false, 2100},
      {"0-0.5", VDB, {2400, 300, 10, 0, 0.5}, false, 240},
      {"0.5-1.5", VDB, {2400, 300, 10, 0.5, 1.5}, false, 432},
      {"end beyond life", VDB, {2400, 300, 10, 0, 12}, false, 2100},
      {"half first period", VDB, {5000, 500, 10, 1, 1.5, 1}, false, 237.5},
      {"no switch 0-4", VDB, {1000, 0, 5, 0, 4, 2, 1}, false, 870.4},
      {"no switch 0-5", VDB, {1000, 0, 5, 0, 5, 2, 1}, false, 1000},
      {"start>end", VDB, {2400, 300, 10, 2, 1}, true, 0},
      {"start<0", VDB, {2400, 300, 10, -1, 1}, true, 0},
      {"factor<0", VDB, {2400, 300, 10, 0, 1, -1}, true, 0},
      {"switch 2", VDB, {2400, 300, 10, 0, 1, 2, 2}, true, 0},
      {"life<=start", VDB, {2400, 300, 10, 10, 10}, true, 0},
      {"salvage>cost", VDB, {300, 2400, 10, 0, 1}, true, 0},
      {"four arguments", VDB, {2400, 300, 10, 0}, true, 0},
      {"absurd life", VDB, {1000, 0, 1e12, 0, 1e12, 0, 1}, true, 0},
  };
  RunTable(this, nullptr, cases);
}

TEST_F(FinTest, NetPresentValueAndIrr) {
  RangeDesc* flows = Column(0, {100, 100});
  EXPECT_NUM(Call(NPV, {0.1, flows}), 100 / 1.1L + 100 / 1.21L);
  PutNumber(1, 0, 100);
  PutNumber(1, 2, 100);
  // Row 1 of the column was never written, but it still uses up a period: the second 100 is
  // discounted three times, by 1.331, not twice.
  RangeDesc* gap = Range(1, 0, 1, 2);
  EXPECT_NUM(Call(NPV, {0.1, gap}), 100 / 1.1L + 100 / 1.331L);
  // A rate of -1 makes the discount factor 1 + r zero, so there is nothing to divide by.
  EXPECT_ERR(Call(NPV, {-1, flows}));
  EXPECT_ERR(Call(NPV, {0.1, 5}));
  // Timing 1 puts the first flow at time zero, undiscounted: 100 + 90.91. The next line shows that
  // a timing of 2 is refused.
  EXPECT_NUM(Call(AtFnNpvTimed, {0.1, flows, 1}), 100 + 100 / 1.1L);
  EXPECT_ERR(Call(AtFnNpvTimed, {0.1, flows, 2}));

  RangeDesc* irr = Column(2, {-100, 110});
  EXPECT_NUM(Call(IRR, {0.1, irr}), 0.1);
  // A guess of -1 would make 1 + r zero, yet the root is still found; a useless guess does not
  // turn into ERR.
  EXPECT_NUM(Call(IRR, {-1, irr}), 0.1);
  EXPECT_ERR(Call(IRR, {0.1, Column(3, {-100})}));
  EXPECT_ERR(Call(IRR, {0.1, 5}));
  EXPECT_NA(Call(IRR, {Arg::Na(), irr}));
  PutNumber(4, 0, -100);
  PutNa(4, 1);
  // NA in a flow cell passes through to the result, just as an NA guess does above.
  EXPECT_NA(Call(IRR, {0.1, Range(4, 0, 4, 1)}));
  // No sign change: Newton's method does not converge, ERR and no hang.
  EXPECT_ERR(Call(IRR, {0.1, Column(5, {100, 100})}));
  // More than 100 flows are read again on every iteration.
  for (unsigned i = 0; i < 150; ++i) PutNumber(6, i, i == 0 ? -1000 : 0);
  // One payment after 150 periods that is exactly 1000 grown at 5%, so the root is known in closed
  // form whatever the number of flows.
  PutNumber(6, 150, 1000 * std::pow(1.05L, 150));
  Result r = Call(IRR, {0.05, Range(6, 0, 6, 150)});
  EXPECT_NUM(r, 0.05);
}

TEST_F(FinTest, ExtendedAnnuities) {
  // FvExt takes payment, rate, periods, timing and present value: timing 1 turns 210 into 231, and
  // 1000 grown over two periods adds 1210. RateExt wants its flows signed: -100 against 144 gives
  // 1.2 squared and so 0.2, while -100 against -144 has no real root. With timing 1 the first
  // payment falls before any interest has accrued, so its CumInterest is 0.
  std::vector<Case> cases = {
      {"FvExt", AtFnFvExt, {100, 0.1, 2}, false, 210},
      {"FvExt due pv", AtFnFvExt, {100, 0.1, 2, 1, 1000}, false, 231 + 1210},
      {"FvExt n 0", AtFnFvExt, {100, 0.1, 0}, true, 0},
      {"FvExt type 2", AtFnFvExt, {100, 0.1, 2, 2}, true, 0},
      {"PvExt fv", AtFnPvExt, {0, 0.1, 2, 0, 121}, false, 100},
      {"PvExt 1+r<=0", AtFnPvExt, {0, -1, 2, 0, 121}, true, 0},
      {"PmtExt", AtFnPmtExt, {1000, 0, 4}, false, 250},
      {"PmtExt fv r 0", AtFnPmtExt, {1000, 0, 4, 0, 400}, false, 350},
      {"PmtExt fv", AtFnPmtExt, {0, 0.1, 2, 0, 210}, false, 100},
      {"NperExt r 0", AtFnNperExt, {100, 0, 1000}, false, 10},
      {"NperExt both 0", AtFnNperExt, {0, 0, 1000}, true, 0},
      {"NperExt pmt 0", AtFnNperExt, {0, 0.1, 121, 0, 100}, false, 2},
      {"NperExt", AtFnNperExt, {100, 0.1, 210}, false, 2},
      {"RateExt at guess", AtFnRateExt, {2, 0, -100, 0, 121, 0.1}, false, 0.1},
      {"RateExt solve", AtFnRateExt, {2, 0, -100, 0, 144}, false, 0.2},
      {"RateExt no root", AtFnRateExt, {2, 0, -100, 0, -144}, true, 0},
      {"RateExt n 0", AtFnRateExt, {0, 0, -100, 0, 144}, true, 0},
      {"CumInterest 1", AtFnCumInterest, {100000, 0.01, 360, 1, 1}, false, 1000},
      {"CumInterest due", AtFnCumInterest, {100000, 0.01, 360, 1, 1, 1}, false, 0},
      {"CumInterest r 0", AtFnCumInterest, {100000, 0, 360, 1, 12}, false, 0},
      {"CumPrincipal r 0", AtFnCumPrincipal, {100000, 0, 360, 1, 12}, false, 0},
      {"CumPrincipal all", AtFnCumPrincipal, {100000, 0.01, 360, 1, 360}, false, 100000},
      {"CumInterest end<start", AtFnCumInterest, {100000, 0.01, 360, 5, 4}, true, 0},
      {"CumInterest start 0", AtFnCumInterest, {100000, 0.01, 360, 0, 4}, true, 0},
      {"CumInterest n<end", AtFnCumInterest, {100000, 0.01, 10, 1, 12}, true, 0},
      {"CumInterest rate -1", AtFnCumInterest, {100000, -1, 360, 1, 12}, true, 0},
      {"Mortgage r 0", AtFnMortgagePmt, {100000, 0, 120}, false, 833.3333333333},
      {"Mortgage n 0", AtFnMortgagePmt, {100000, 0.1, 0}, true, 0},
  };
  RunTable(this, nullptr, cases);
  // The first year's interest, to six places.
  Result year = Call(AtFnCumInterest, {100000, 0.01, 360, 1, 12});
  // The constant is written to six places, so the tolerance is half a unit of the last one.
  EXPECT_NEAR(double(year.number), 11980.471816, 5e-7);
  // Interest and principal of a span add up to the payments.
  Result i = Call(AtFnCumInterest, {100000, 0.01, 360, 13, 24});
  Result p = Call(AtFnCumPrincipal, {100000, 0.01, 360, 13, 24});
  // The level payment for the whole loan, about 1028.61. It is worked out apart from the functions
  // under test, so an error that both sums shared would still show.
  long double s = 100000 * 0.01L / (1 - std::pow(1.01L, -360));
  EXPECT_NEAR(double(i.number + p.number), double(12 * s), 1e-6);
  // The yearly rate is compounded twice a year: 6% gives 3% a half-year, and the sixth root turns
  // that into about 0.49386% a month. Plain division by 12 would give 0.5% and a different
  // payment.
  long double rate = 0.06L / 2;
  long double m = std::pow(1 + rate, 1.0L / 6) - 1;
  EXPECT_NUM(Call(AtFnMortgagePmt, {100000, 0.06, 120}), 100000 * m / (1 - std::pow(1 + m, -120)));
}

TEST_F(FinTest, ModifiedRateOfReturn) {
  RangeDesc* flows = Column(0, {-100, 50, 60});
  // The inflows are carried to the last period at 12%, 56 + 60 = 116, and the outflow is
  // discounted one period at 10%, 90.91.
  long double tv = 50 * 1.12L + 60, pv = 100 / 1.1L;
  // Three flows count as three periods here, so the cube root of 1.276 gives about 8.47%.
  EXPECT_NUM(Call(AtFnMirr, {flows, 0.1, 0.12}), std::pow(tv / pv, 1.0L / 3) - 1);
  // Timing 1 puts the outflow at time zero: it stays at 100 and two periods remain, so the result
  // is the square root of 1.16 less 1, about 7.7%.
  EXPECT_NUM(Call(AtFnMirrTimed, {flows, 0.1, 0.12, 1}), std::pow(tv / 100, 1.0L / 2) - 1);
  // With no negative flow there is no outlay to measure a return against.
  EXPECT_ERR(Call(AtFnMirr, {Column(1, {100, 50}), 0.1, 0.12}));
  EXPECT_ERR(Call(AtFnMirr, {flows, -1, 0.12}));
  EXPECT_ERR(Call(AtFnMirr, {5, 0.1, 0.12}));
  EXPECT_ERR(Call(AtFnMirrTimed, {flows, 0.1, 0.12, 3}));
}
}  // namespace
