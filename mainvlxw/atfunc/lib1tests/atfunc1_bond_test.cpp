// Bond and coupon functions: the price, yield, accrued interest and
// durations of securities whose values are published for these day-count
// and coupon conventions (to the digits published), figures worked by hand
// from the schedule, and every refusal.
#include <cmath>
#include <vector>

#include "atfunc_lib1.h"
#include "lib1_fixture.h"

namespace {

// Serials of the dates used.
constexpr long double k15Feb2008 = 39493, k15Nov2017 = 43054, k15Nov2016 = 42689, k1Jul2018 = 43282,
                      k1Jan2048 = 54058, k1Jan2008 = 39448, k1Jan2016 = 42370, k1Mar2008 = 39508,
                      k31Aug2008 = 39691, k1May2008 = 39569, k1Aug2017 = 42948, k30May2020 = 43981,
                      k31May2021 = 44347, k15Mar2020 = 43905, k15Sep2022 = 44819, k1Jan2020 = 43831,
                      k18Jan2021 = 44214, k1Jan2025 = 45658, k1Mar2021 = 44256, k15Jun2007 = 39248,
                      k28Feb2009 = 39872;

struct Case {
  const char* what;
  AtFnBody body;
  std::vector<Arg> args;
  long double want;
  long double tol;
};

class BondTest : public Lib1Test {};

TEST_F(BondTest, PublishedFigures) {
  const Case cases[] = {
      {"price", AtFnBondPrice, {k15Feb2008, k15Nov2017, 0.0575, 0.065, 100, 2, 0}, 94.63436162L, 5e-9L},
      {"yield", AtFnBondYield, {k15Feb2008, k15Nov2016, 0.0575, 95.04287, 100, 2, 0}, 0.065L, 5e-8L},
      {"duration", AtFnDuration, {k1Jul2018, k1Jan2048, 0.08, 0.09, 2, 1}, 10.9191453L, 5e-8L},
      {"modified duration", AtFnModDuration, {k1Jan2008, k1Jan2016, 0.08, 0.09, 2, 1}, 5.73567L, 5e-6L},
      {"accrued, odd first period", AtFnAccruedInterest, {k1May2008, k1Mar2008, k31Aug2008, 0.1, 1000, 2, 0},
       16.666666666666667L, 1e-12L},
  };
  for (const Case& c : cases) {
    Result r = Call(c.body, c.args);
    ASSERT_EQ(r.type, 1) << c.what;
    EXPECT_LE(std::fabs(r.number - c.want), c.tol) << c.what << ": " << double(r.number);
  }
}

}  // namespace

namespace {

constexpr long double k1Mar2020 = 43891, k1Jul2020 = 44013, k30Nov2008 = 39782, k1Jan2010 = 40179;

TEST_F(BondTest, FiguresWorkedFromTheSchedule) {
  const Case cases[] = {
      // One coupon left: the closed form (PCD 15 May, A = 76, DSC = 104 of 180).
      {"price, one coupon left", AtFnBondPrice, {k1Aug2017, k15Nov2017, 0.0575, 0.065}, 99.764952860483998013L, 1e-12L},
      // A month-end maturity on 31 May: under basis 0 the schedule falls on
      // 30 November and 30 May (settlement on a coupon date, price at par);
      // under basis 1 on 30 November and 31 May (one day before a coupon).
      {"month end, basis 0", AtFnBondPrice, {k30May2020, k31May2021, 0.06, 0.06, 100, 2, 0}, 100, 1e-12L},
      {"month end, basis 1", AtFnBondPrice, {k30May2020, k31May2021, 0.06, 0.06, 100, 2, 1}, 99.999757864697370295L,
       1e-12L},
      // Odd first period over three quasi-periods: 61 + 179 + 75 days of 180
      // (30 August 2007 to 29 February 2008 is 179 days on DAYS360).
      {"accrued over quasi-periods", AtFnAccruedInterest, {k1May2008, k15Jun2007, k31Aug2008, 0.1, 1000, 2, 0},
       315.0L / 180 * 0.05L * 1000, 1e-12L},
      {"accrued on a later coupon date", AtFnAccruedInterest, {k28Feb2009, k1Mar2008, k31Aug2008, 0.1, 1000, 2, 0}, 0, 0},
      {"accrued at issue", AtFnAccruedInterest, {k1Mar2008, k1Mar2008, k31Aug2008, 0.1}, 0, 0},
      // After the first coupon: 31 August 2008 to 30 November is 90 days of
      // 180, the next coupon on 28 February 2009 (a month end).
      {"accrued after the first coupon", AtFnAccruedInterest, {k30Nov2008, k1Mar2008, k31Aug2008, 0.1, 1000, 2, 0},
       25, 1e-12L},
      // On a coupon date the Macaulay duration of the four remaining flows.
      {"duration on a coupon date", AtFnDuration, {k1Jan2008, k1Jan2010, 0.08, 0.09, 2, 0}, 1.8863907208850833677L,
       1e-15L},
      // 365-day accrued interest: 200 days of a first period capped at 182.5,
      // half a year's coupon of units on top.
      {"365 capped", AtFnAccrued365, {k18Jan2021, k1Jan2025, 0.06, 1000, 2, k1Jan2020}, 60, 0},
      // 61 days with both ends counted, 60 with end rule 1, truncated.
      {"365 both ends", AtFnAccrued365, {k1Mar2020, k1Jan2025, 0.06, 1000, 2, k1Jan2020, k1Jul2020}, 10, 0},
      {"365 end rule 1", AtFnAccrued365, {k1Mar2020, k1Jan2025, 0.06, 1000, 2, k1Jan2020, k1Jul2020, 1}, 9, 0},
      // Regular: 59 days since the coupon of 1 January.
      {"365 regular", AtFnAccrued365, {k1Mar2021, k1Jan2025, 0.06, 1000}, 9, 0},
      {"365 regular from a first coupon", AtFnAccrued365, {k1Mar2021, k1Jan2025, 0.06, 1000, 2, k1Jan2020, k1Jul2020},
       9, 0},
      // Simple interest: T = 2 + (321 - 137) / 365 years from March.
      {"simple price", AtFnSimplePrice, {k15Mar2020, k15Sep2022, 0.05, 0.06}, 97.822980182926829268L, 1e-12L},
      {"simple yield", AtFnSimpleYield, {k15Mar2020, k15Sep2022, 0.05, 97.822980182926829268L}, 0.06L, 1e-15L},
  };
  for (const Case& c : cases) {
    Result r = Call(c.body, c.args);
    ASSERT_EQ(r.type, 1) << c.what;
    EXPECT_LE(std::fabs(r.number - c.want), c.tol) << c.what << ": " << double(r.number);
  }
}

TEST_F(BondTest, TheYieldGivesThePriceBack) {
  struct Row {
    long double settlement, maturity, rate, yield, frequency, basis;
  } rows[] = {
      {k15Feb2008, k15Nov2017, 0.0575, 0.065, 2, 0}, {k15Feb2008, k15Nov2017, 0.0575, 0.02, 1, 1},
      {k1Jan2008, k1Jan2016, 0.08, 0.09, 4, 2},      {k1Jul2018, k1Jan2048, 0.03, 0.045, 12, 3},
      {k1Aug2017, k15Nov2017, 0.0575, 0.065, 2, 0},  {k30May2020, k31May2021, 0.06, 0.01, 2, 1},
  };
  for (const Row& r : rows) {
    Result p = Call(AtFnBondPrice, {r.settlement, r.maturity, r.rate, r.yield, 100, r.frequency, r.basis});
    ASSERT_EQ(p.type, 1);
    Result y = Call(AtFnBondYield, {r.settlement, r.maturity, r.rate, p.number, 100, r.frequency, r.basis});
    ASSERT_EQ(y.type, 1);
    EXPECT_NEAR(double(y.number), double(r.yield), 1e-10) << double(r.settlement) << " basis " << double(r.basis);
  }
  // With a basis the simple-interest pair is the bond pair at two coupons a year.
  Result a = Call(AtFnSimplePrice, {k15Feb2008, k15Nov2017, 0.0575, 0.065, 100, 2});
  Result b = Call(AtFnBondPrice, {k15Feb2008, k15Nov2017, 0.0575, 0.065, 100, 2, 2});
  ASSERT_EQ(a.type, 1);
  EXPECT_EQ(a.number, b.number);
  Result ya = Call(AtFnSimpleYield, {k15Feb2008, k15Nov2017, 0.0575, a.number, 100, 2});
  ASSERT_EQ(ya.type, 1);
  EXPECT_NEAR(double(ya.number), 0.065, 1e-10);
  // The modified duration is the duration over 1 + yield / f; any yield.
  Result d = Call(AtFnDuration, {k1Jan2008, k1Jan2016, 0.08, -0.01, 2, 1});
  Result md = Call(AtFnModDuration, {k1Jan2008, k1Jan2016, 0.08, -0.01, 2, 1});
  ASSERT_EQ(d.type, 1);
  ASSERT_EQ(md.type, 1);
  EXPECT_NEAR(double(md.number), double(d.number / (1 - 0.01L / 2)), 1e-15);
}

TEST_F(BondTest, Refusals) {
  const std::vector<std::pair<const char*, std::pair<AtFnBody, std::vector<Arg>>>> cases = {
      {"settlement at maturity", {AtFnBondPrice, {k1Jan2016, k1Jan2016, 0.05, 0.05}}},
      {"settlement after maturity", {AtFnBondPrice, {k1Jan2016, k1Jan2008, 0.05, 0.05}}},
      {"frequency 3", {AtFnBondPrice, {k1Jan2008, k1Jan2016, 0.05, 0.05, 100, 3}}},
      {"frequency -2", {AtFnBondPrice, {k1Jan2008, k1Jan2016, 0.05, 0.05, 100, -2}}},
      {"basis 4", {AtFnBondPrice, {k1Jan2008, k1Jan2016, 0.05, 0.05, 100, 2, 4}}},
      {"negative rate", {AtFnBondPrice, {k1Jan2008, k1Jan2016, -0.05, 0.05}}},
      {"negative yield", {AtFnBondPrice, {k1Jan2008, k1Jan2016, 0.05, -0.05}}},
      {"negative redemption", {AtFnBondPrice, {k1Jan2008, k1Jan2016, 0.05, 0.05, -1}}},
      {"date 0", {AtFnBondPrice, {0, k1Jan2016, 0.05, 0.05}}},
      {"date past 2099", {AtFnBondPrice, {k1Jan2008, 73051, 0.05, 0.05}}},
      {"three arguments", {AtFnBondPrice, {k1Jan2008, k1Jan2016, 0.05}}},
      {"eight arguments", {AtFnBondPrice, {k1Jan2008, k1Jan2016, 0.05, 0.05, 100, 2, 0, 0}}},
      {"negative price", {AtFnBondYield, {k1Jan2008, k1Jan2016, 0.05, -1}}},
      {"yield at maturity", {AtFnBondYield, {k1Jan2016, k1Jan2016, 0.05, 100}}},
      {"issue after first coupon", {AtFnAccruedInterest, {k1May2008, k31Aug2008, k1Mar2008, 0.1}}},
      {"settlement before issue", {AtFnAccruedInterest, {k1Jan2008, k1Mar2008, k31Aug2008, 0.1}}},
      {"accrued basis 4", {AtFnAccruedInterest, {k1May2008, k1Mar2008, k31Aug2008, 0.1, 1000, 2, 4}}},
      {"accrued negative par", {AtFnAccruedInterest, {k1May2008, k1Mar2008, k31Aug2008, 0.1, -1}}},
      {"duration frequency 3", {AtFnDuration, {k1Jan2008, k1Jan2016, 0.08, 0.09, 3}}},
      {"duration at maturity", {AtFnModDuration, {k1Jan2016, k1Jan2016, 0.08, 0.09}}},
      {"365 par 0", {AtFnAccrued365, {k1Mar2021, k1Jan2025, 0.06, 0}}},
      {"365 frequency 4", {AtFnAccrued365, {k1Mar2021, k1Jan2025, 0.06, 1000, 4}}},
      {"365 end rule 2", {AtFnAccrued365, {k1Mar2020, k1Jan2025, 0.06, 1000, 2, k1Jan2020, k1Jul2020, 2}}},
      {"365 issue 0", {AtFnAccrued365, {k1Mar2021, k1Jan2025, 0.06, 1000, 2, 0}}},
      {"365 issue after settlement", {AtFnAccrued365, {k1Mar2020, k1Jan2025, 0.06, 1000, 2, k1Jul2020}}},
      {"365 first after maturity", {AtFnAccrued365, {k1Mar2020, k1Jul2020, 0.06, 1000, 2, k1Jan2020, k1Jan2025}}},
      {"365 first not before two periods", {AtFnAccrued365, {k1Mar2020, k1Jan2025, 0.06, 1000, 2, k1Jan2020, k1Mar2021}}},
      {"simple basis 4", {AtFnSimplePrice, {k15Mar2020, k15Sep2022, 0.05, 0.06, 100, 4}}},
      {"simple at maturity", {AtFnSimplePrice, {k15Mar2020, k15Mar2020, 0.05, 0.06}}},
      {"simple yield of a negative price", {AtFnSimpleYield, {k15Mar2020, k15Sep2022, 0.05, -1}}},
  };
  for (const auto& c : cases) EXPECT_ERR(Call(c.second.first, c.second.second)) << c.first;
}

}  // namespace
