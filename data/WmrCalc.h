#pragma once
// Running statistics under every numeric value: the last value written, and the sum, count,
// minimum and maximum of all values written since the last reset, with the average on demand.
#include "platform/rtl/RtlTypes.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace qel {

// The figure a numeric value reports out of its accumulator.
enum TWmrTotalType { ttSum, ttCount, ttMax, ttMin, ttAverage, ttValue };

namespace wmrcalc_detail {
// Raises EConvertError: one more value would wrap the 32-bit count.
[[noreturn]] void CountFull();
} // namespace wmrcalc_detail

// What both accumulators share; T is double or Currency.
template <class T>
class TWmrAccumulator {
public:
  TWmrAccumulator() = default;
  virtual ~TWmrAccumulator() = default;
  TWmrAccumulator(const TWmrAccumulator&) = delete;
  TWmrAccumulator& operator=(const TWmrAccumulator&) = delete;

  void Reset() {
    FValue = T();
    FSum = T();
    FMin = T();
    FMax = T();
    FCount = 0;
  }
  // Folds the current Value into the statistics; may be called again to fold it twice.
  virtual void Update() = 0;

  T Value() const { return FValue; }
  // Stores the value and folds it in: every write accumulates, the same value written twice too.
  // A value that cannot be folded in (Update raises) is not kept either.
  void NewVal(T value) {
    const T previous = FValue;
    FValue = value;
    try {
      Update();
    } catch (...) {
      FValue = previous;
      throw;
    }
  }
  void SetValue(T value) { NewVal(value); }
  // Plain stores that fold nothing in (copying a whole accumulator).
  T Sum() const { return FSum; }
  void SetSum(T v) { FSum = v; }
  T Min() const { return FMin; }
  void SetMin(T v) { FMin = v; }
  T Max() const { return FMax; }
  void SetMax(T v) { FMax = v; }
  Integer Count() const { return FCount; }
  void SetCount(Integer v) { FCount = v; }
  // Every figure of other, the value included, without folding anything in.
  void CopyFrom(const TWmrAccumulator& other) {
    FValue = other.FValue;
    FSum = other.FSum;
    FMin = other.FMin;
    FMax = other.FMax;
    FCount = other.FCount;
  }

protected:
  // The rules of Update, given the new sum.
  void Fold(T newSum) {
    if (FCount == std::numeric_limits<Integer>::max()) wmrcalc_detail::CountFull();
    FSum = newSum;
    // The zeros of a reset never take part: the first value is both bounds.
    if (FCount == 0) {
      FMin = FValue;
      FMax = FValue;
    }
    // A value that is not a number becomes both bounds; the next value then replaces both.
    if (!(FMax >= FValue)) FMax = FValue;
    if (FMin > FValue || Unordered(FMin, FValue)) FMin = FValue;
    ++FCount;
  }

  T FValue{};
  T FSum{};
  T FMin{};
  T FMax{};
  Integer FCount = 0;

private:
  static bool Unordered(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) return std::isunordered(a, b);
    else return false;
  }
};

// Doubles.
class TWmrCalc : public TWmrAccumulator<double> {
public:
  TWmrCalc() { Reset(); }
  void Update() override { Fold(FSum + FValue); }
  // 0 without values, else Sum / Count.
  double Average() const { return GetAverage(); }
  double GetAverage() const { return FCount == 0 ? 0.0 : FSum / static_cast<double>(FCount); }
};

// Currency amounts, summed exactly in 1/10 000 units. A value whose sum would leave the currency
// range raises EConvertError and is not kept: value and statistics stay as they were.
class TWmrCurrCalc : public TWmrAccumulator<Currency> {
public:
  TWmrCurrCalc() { Reset(); }
  void Update() override;
  // 0 without values, else the sum over the count rounded to 1/10 000, halves to even.
  Currency Average() const { return GetAverage(); }
  Currency GetAverage() const;
};

} // namespace qel
