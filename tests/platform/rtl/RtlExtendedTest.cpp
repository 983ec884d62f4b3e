// The 80-bit extended format of stored floats.
#include "platform/rtl/RtlExtended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace qel {
namespace {

TEST(ExtendedFloat, RoundTripsDoublesAndRefusesNonFinite) {
  for (double v : {0.0, -0.0, 1.0, -2.5, 0.1, 1e300, -1e-300, 4.9406564584124654e-324,
                   std::numeric_limits<double>::max(), std::numeric_limits<double>::min()}) {
    Byte b[10];
    DoubleToExtended(v, b);
    double back = 12345;
    ASSERT_TRUE(ExtendedToDouble(b, back)) << v;
    EXPECT_EQ(back, v);
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  // 1.0 is stored as the framework stores it.
  Byte one[10];
  DoubleToExtended(1.0, one);
  const Byte expected[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(0, std::memcmp(one, expected, 10));
  Byte inf[10];
  DoubleToExtended(std::numeric_limits<double>::infinity(), inf);
  double d;
  EXPECT_FALSE(ExtendedToDouble(inf, d));
  // Beyond the range of a double.
  const Byte big[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F};
  EXPECT_FALSE(ExtendedToDouble(big, d));
}

} // namespace
} // namespace qel
