// The running statistics under the numeric values: the figures after writes, the zeros of a
// reset, values that are not numbers, and the exact currency average.
#include "data/WmrCalc.h"
#include "platform/rtl/RtlExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace qel::test {
namespace {

// Table rows print as their names in test output.
template <class C> requires requires(const C& c) { c.Name; }
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of the row types. The constraint keeps it away from types that have no Name.
void PrintTo(const C& c, std::ostream* os) { *os << c.Name; }

// Raw units are ten-thousandths, so Amount(5.0) has a Raw() of 50000.
Currency Amount(double units) { return Currency::FromDouble(units); }

TEST(WmrCalc, FreshAndResetAccumulatorsReportZeros) {
  TWmrCalc calc;
  TWmrCurrCalc curr;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "fresh" : "after reset");
    EXPECT_EQ(calc.Value(), 0);
    EXPECT_EQ(calc.Sum(), 0);
    EXPECT_EQ(calc.Count(), 0);
    EXPECT_EQ(calc.Min(), 0);
    EXPECT_EQ(calc.Max(), 0);
    EXPECT_EQ(calc.Average(), 0);
    EXPECT_EQ(curr.Value().Raw(), 0);
    EXPECT_EQ(curr.Sum().Raw(), 0);
    EXPECT_EQ(curr.Count(), 0);
    EXPECT_EQ(curr.Min().Raw(), 0);
    EXPECT_EQ(curr.Max().Raw(), 0);
    EXPECT_EQ(curr.Average().Raw(), 0);
    // These writes leave each figure nonzero (sum 10, count 3, minimum -3, maximum 8, last value
    // 8), so a figure that Reset skips shows up in the second round.
    for (double v : {5.0, -3.0, 8.0}) {
      calc.SetValue(v);
      curr.SetValue(Amount(v));
    }
    calc.Reset();
    curr.Reset();
  }
}

TEST(WmrCalc, FiveMinusThreeEight) {
  TWmrCalc calc;
  TWmrCurrCalc curr;
  for (double v : {5.0, -3.0, 8.0}) {
    calc.SetValue(v);
    curr.SetValue(Amount(v));
  }
  EXPECT_EQ(calc.Sum(), 10);
  EXPECT_EQ(calc.Count(), 3);
  EXPECT_EQ(calc.Min(), -3);
  EXPECT_EQ(calc.Max(), 8);
  EXPECT_EQ(calc.Value(), 8);
  // 10/3 has no exact double, hence the comparison with a tolerance of a few units in the last
  // place.
  EXPECT_DOUBLE_EQ(calc.Average(), 10.0 / 3.0);

  EXPECT_EQ(curr.Sum().Raw(), 100000);
  EXPECT_EQ(curr.Count(), 3);
  EXPECT_EQ(curr.Min().Raw(), -30000);
  EXPECT_EQ(curr.Max().Raw(), 80000);
  EXPECT_EQ(curr.Value().Raw(), 80000);
  // A sum of 100000 units over 3 is 33333.33 units, which rounds to 33333.
  EXPECT_EQ(curr.Average().Raw(), 33333) << "3.3333";
}

// Bounds compared against a starting zero would give -4.5 a maximum of 0 and 2 a minimum of 0. The
// first write to a fresh or reset accumulator therefore has to set both bounds.
TEST(WmrCalc, OneNegativeValueIsBothBoundsNotTheResetZero) {
  TWmrCalc calc;
  calc.SetValue(-4.5);
  EXPECT_EQ(calc.Min(), -4.5);
  EXPECT_EQ(calc.Max(), -4.5);
  TWmrCurrCalc curr;
  curr.SetValue(Amount(-4.5));
  EXPECT_EQ(curr.Min().Raw(), -45000);
  EXPECT_EQ(curr.Max().Raw(), -45000);
  // And one positive value after a reset: the reset's zero is no minimum either.
  curr.Reset();
  curr.SetValue(Amount(2));
  EXPECT_EQ(curr.Min().Raw(), 20000);
}

// Ordered comparisons with NaN are false both ways, so a NaN takes over both bounds and the next
// number then takes them back. The sum has no such way back: NaN plus 2 stays NaN.
TEST(WmrCalc, ValueThatIsNotANumberBecomesBothBoundsUntilTheNext) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  {
    SCOPED_TRACE("first value");
    TWmrCalc calc;
    calc.SetValue(nan);
    EXPECT_TRUE(std::isnan(calc.Min()));
    EXPECT_TRUE(std::isnan(calc.Max()));
    EXPECT_EQ(calc.Count(), 1);
    calc.SetValue(2);
    EXPECT_EQ(calc.Min(), 2) << "an unordered minimum is replaced";
    EXPECT_EQ(calc.Max(), 2) << "an unordered maximum is replaced";
    EXPECT_TRUE(std::isnan(calc.Sum()));
  }
  {
    SCOPED_TRACE("after numbers");
    TWmrCalc calc;
    calc.SetValue(5);
    calc.SetValue(-3);
    calc.SetValue(nan);
    EXPECT_TRUE(std::isnan(calc.Min()));
    EXPECT_TRUE(std::isnan(calc.Max()));
    EXPECT_EQ(calc.Count(), 3);
    calc.SetValue(8);
    // The earlier -3 and 5 are gone: the bounds restart at 8 and do not resume from the numbers
    // seen before the NaN.
    EXPECT_EQ(calc.Min(), 8);
    EXPECT_EQ(calc.Max(), 8);
  }
}

TEST(WmrCalc, OnlyTheValueWriterAccumulates) {
  TWmrCalc calc;
  calc.SetValue(3);
  calc.SetValue(3);
  EXPECT_EQ(calc.Count(), 2) << "the same value written twice counts twice";
  EXPECT_EQ(calc.Sum(), 6);
  // Each setter replaces its one figure and accumulates nothing. The average follows from the sum
  // and count in force when it is read: 100 / 4 = 25.
  calc.SetSum(100);
  calc.SetCount(4);
  calc.SetMin(-1);
  calc.SetMax(50);
  EXPECT_EQ(calc.Value(), 3);
  EXPECT_EQ(calc.Sum(), 100);
  EXPECT_EQ(calc.Count(), 4);
  EXPECT_EQ(calc.Min(), -1);
  EXPECT_EQ(calc.Max(), 50);
  EXPECT_EQ(calc.Average(), 25);
  calc.Update();
  EXPECT_EQ(calc.Count(), 5) << "Update folds the current value in again";
  EXPECT_EQ(calc.Sum(), 103);

  TWmrCurrCalc curr;
  curr.SetValue(Amount(1));
  curr.SetSum(Amount(9));
  curr.SetCount(3);
  // 90000 units over 3 is 30000, while the last written value stays at 10000 units.
  EXPECT_EQ(curr.Average().Raw(), 30000);
  EXPECT_EQ(curr.Value().Raw(), 10000);
}

// Each 0.1 becomes 1000 raw units, and three of them add to exactly 3000. The same three additions
// in doubles give 0.30000000000000004.
TEST(WmrCalc, CurrencySumsAreExact) {
  TWmrCurrCalc curr;
  for (int i = 0; i < 3; ++i) curr.SetValue(Amount(0.1));
  EXPECT_EQ(curr.Sum().Raw(), 3000);
  TWmrCalc calc;
  for (int i = 0; i < 3; ++i) calc.SetValue(0.1);
  EXPECT_NE(calc.Sum(), 0.3) << "doubles do not add exactly (why the currency kind exists)";
}

struct AverageCase {
  const char* Name;
  Int64 SumUnits;
  Integer Count;
  Int64 AverageUnits;
};

class WmrCurrCalcAverage : public ::testing::TestWithParam<AverageCase> {};

TEST_P(WmrCurrCalcAverage, RoundsHalvesToEven) {
  const AverageCase& c = GetParam();
  TWmrCurrCalc curr;
  // SetValue accumulates, so it has to come before SetSum and SetCount. Called after them it would
  // add to the very figures the row sets up.
  curr.SetValue(Currency::FromRaw(c.SumUnits));
  curr.SetSum(Currency::FromRaw(c.SumUnits));
  curr.SetCount(c.Count);
  EXPECT_EQ(curr.Average().Raw(), c.AverageUnits);
}

// A half goes to the even neighbour: 1.5 and 2.5 both give 2, 3.5 gives 4, -1.5 gives -2. The
// largest sum halves to 4611686018427387903.5, whose even neighbour is 4611686018427387904; adding
// half the divisor before dividing would overflow Int64 there.
INSTANTIATE_TEST_SUITE_P(
    Halves, WmrCurrCalcAverage,
    ::testing::Values(AverageCase{"OneUnitOverTwoIsEvenZero", 1, 2, 0},
                      AverageCase{"ThreeUnitsOverTwoIsEvenTwo", 3, 2, 2},
                      AverageCase{"FiveUnitsOverTwoIsEvenTwo", 5, 2, 2},
                      AverageCase{"SevenUnitsOverTwoIsEvenFour", 7, 2, 4},
                      AverageCase{"MinusThreeOverTwoIsEvenMinusTwo", -3, 2, -2},
                      AverageCase{"MinusOneOverTwoIsZero", -1, 2, 0},
                      AverageCase{"TwoOverThreeRoundsUp", 2, 3, 1},
                      AverageCase{"OneOverThreeRoundsDown", 1, 3, 0},
                      AverageCase{"LargestSumOverTwo", std::numeric_limits<Int64>::max(), 2,
                                  std::numeric_limits<Int64>::max() / 2 + 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WmrCalc, CurrencySumBeyondTheRangeRaisesAndKeepsTheFigures) {
  TWmrCurrCalc curr;
  curr.SetValue(Currency::FromRaw(std::numeric_limits<Int64>::max() - 5));
  // Adding 10 to the largest Int64 less 5 passes the range by 5. The refusal has to leave the
  // figures as the first write set them, which the checks below confirm.
  EXPECT_THROW(curr.SetValue(Currency::FromRaw(10)), EConvertError);
  EXPECT_EQ(curr.Sum().Raw(), std::numeric_limits<Int64>::max() - 5);
  EXPECT_EQ(curr.Count(), 1);
  EXPECT_EQ(curr.Max().Raw(), std::numeric_limits<Int64>::max() - 5);
  EXPECT_EQ(curr.Value().Raw(), std::numeric_limits<Int64>::max() - 5) << "the refused value is not kept";
}

TEST(WmrCalc, CountNeverWraps) {
  TWmrCalc calc;
  // With the count already at the largest Integer, one more write has to raise, because a signed
  // increment there would overflow.
  calc.SetCount(std::numeric_limits<Integer>::max());
  EXPECT_THROW(calc.SetValue(1), EConvertError);
  EXPECT_EQ(calc.Count(), std::numeric_limits<Integer>::max());
  TWmrCurrCalc curr;
  curr.SetCount(std::numeric_limits<Integer>::max());
  EXPECT_THROW(curr.SetValue(Amount(1)), EConvertError);
}

} // namespace
} // namespace qel::test
