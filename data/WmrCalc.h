#pragma once
// Running statistics under every numeric value: the last value written, and the sum, count,
// minimum and maximum of all values written since the last reset, with the average on demand.
#include "platform/rtl/RtlTypes.h"

namespace qel {

// The figure a numeric value reports out of its accumulator.
enum TWmrTotalType { ttSum, ttCount, ttMax, ttMin, ttAverage, ttValue };

// Doubles.
class TWmrCalc {
public:
  TWmrCalc() { Reset(); }
  virtual ~TWmrCalc() = default;
  TWmrCalc(const TWmrCalc&) = delete;
  TWmrCalc& operator=(const TWmrCalc&) = delete;

  void Reset();
  // Folds the current Value into the statistics. A value that is not a number becomes both the
  // minimum and the maximum; the next value then replaces both.
  virtual void Update();

  double Value() const { return FValue; }
  // Stores the value and folds it in: every write accumulates, the same value written twice too.
  void NewVal(double value);
  void SetValue(double value) { NewVal(value); }
  // Plain stores that fold nothing in (copying a whole accumulator).
  double Sum() const { return FSum; }
  void SetSum(double v) { FSum = v; }
  double Min() const { return FMin; }
  void SetMin(double v) { FMin = v; }
  double Max() const { return FMax; }
  void SetMax(double v) { FMax = v; }
  Integer Count() const { return FCount; }
  void SetCount(Integer v) { FCount = v; }
  // 0 without values, else Sum / Count.
  double Average() const { return GetAverage(); }
  double GetAverage() const;

protected:
  double FValue = 0;
  double FSum = 0;
  double FMin = 0;
  double FMax = 0;
  Integer FCount = 0;
};

// Currency amounts, summed exactly in 1/10 000 units. A value whose sum would leave the currency
// range raises EConvertError and is not kept: value and statistics stay as they were.
class TWmrCurrCalc {
public:
  TWmrCurrCalc() { Reset(); }
  virtual ~TWmrCurrCalc() = default;
  TWmrCurrCalc(const TWmrCurrCalc&) = delete;
  TWmrCurrCalc& operator=(const TWmrCurrCalc&) = delete;

  void Reset();
  virtual void Update();

  Currency Value() const { return FValue; }
  void NewVal(Currency value);
  void SetValue(Currency value) { NewVal(value); }
  Currency Sum() const { return FSum; }
  void SetSum(Currency v) { FSum = v; }
  Currency Min() const { return FMin; }
  void SetMin(Currency v) { FMin = v; }
  Currency Max() const { return FMax; }
  void SetMax(Currency v) { FMax = v; }
  Integer Count() const { return FCount; }
  void SetCount(Integer v) { FCount = v; }
  // 0 without values, else the sum over the count rounded to 1/10 000, halves to even.
  Currency Average() const { return GetAverage(); }
  Currency GetAverage() const;

protected:
  Currency FValue;
  Currency FSum;
  Currency FMin;
  Currency FMax;
  Integer FCount = 0;
};

} // namespace qel
