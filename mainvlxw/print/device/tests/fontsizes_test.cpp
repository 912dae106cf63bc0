// The point sizes a face offers on the screen: a raster face its own, in
// rising order without repeats; a scalable or unknown face the usual list.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/user.h>

#include <vector>

#include "printer.h"

namespace {

std::vector<int16_t> Sizes(const char* face, int max = 100) {
  std::vector<int16_t> out(static_cast<size_t>(max));
  out.resize(static_cast<size_t>(FontSizeList(face, out.data(), max)));
  return out;
}

TEST(FontSizes, ARasterFaceOffersItsHeightsInPoints) {
  const std::vector<int16_t> helv = Sizes("Helv");
  ASSERT_FALSE(helv.empty());
  EXPECT_NE(helv, Sizes("Arial")) << "its own sizes, not the usual list";
  for (size_t i = 1; i < helv.size(); ++i) EXPECT_LT(helv[i - 1], helv[i]) << i;
}

TEST(FontSizes, OtherFacesOfferTheUsualList) {
  const std::vector<int16_t> usual{6, 8, 10, 12, 14, 18, 24, 32, 48, 72};
  EXPECT_EQ(Sizes("Arial"), usual);
  EXPECT_EQ(Sizes("No Such Face"), usual);
  EXPECT_EQ(Sizes(""), usual);
  EXPECT_EQ(Sizes("Arial", 3), (std::vector<int16_t>{6, 8, 10}));
  EXPECT_EQ(FontSizeList("Arial", nullptr, 5), 0);
}

}  // namespace
