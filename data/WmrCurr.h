#pragma once
// The currency value: amounts accumulate exactly in 1/10 000 units, and it reports the figure its
// TotalType selects, as an amount or as a double.
#include "data/WmrCalc.h"
#include "data/WmrData.h"

namespace qel {

class TWmrCurrency : public TWmrData {
public:
  TWmrCurrency() : TWmrData(dtypeCurrency) {}

  TWmrCurrCalc& Calc() { return FCalc; }
  const TWmrCurrCalc& Calc() const { return FCalc; }
  TWmrTotalType TotalType() const { return FTotalType; }
  void SetTotalType(TWmrTotalType value) { FTotalType = value; }

  // The selected figure as a double: amounts divided by 10 000, the count as it is.
  virtual double GetValueFloat() const;
  // The number times 10 000, rounded halves to even, accumulated; one outside the currency range
  // raises EConvertError.
  virtual void SetValueFloat(double value);
  // The selected figure as an amount; the count as count times 10 000 units.
  virtual Currency GetValueCurrency() const;
  // Accumulates the amount as it is.
  virtual void SetValueCurrency(Currency value);
  double ValueFloat() const { return GetValueFloat(); }
  Currency ValueCurrency() const { return GetValueCurrency(); }

  void SetValue(const TWmrRawValue& raw) override;
  // Copies the other currency value's whole accumulator.
  void SetData(const TWmrData& other) override;
  void Reset() override;

protected:
  QString GetAsString() const override;
  // Truncated toward zero.
  Int64 GetAsInteger() const override;
  double GetAsFloat() const override { return GetValueFloat(); }
  // The selected figure as an amount, exactly.
  Currency GetAsCurrency() const override { return GetValueCurrency(); }
  bool GetAsBoolean() const override { return GetValueFloat() != 0; }
  void DoSetAsString(const QString& value) override;
  void DoSetAsInteger(Int64 value) override { SetValueFloat(static_cast<double>(value)); }
  void DoSetAsFloat(double value) override { SetValueFloat(value); }
  // The amount as it is (no detour through a double, which would round large amounts).
  void DoSetAsCurrency(Currency value) override { SetValueCurrency(value); }
  void DoSetAsBoolean(bool value) override { SetValueFloat(value ? 1.0 : 0.0); }
  const char* KindName() const override { return "TWmrCurrency"; }

private:
  TWmrCurrCalc FCalc;
  TWmrTotalType FTotalType = ttValue;
};

} // namespace qel
