#pragma once
// The floating-number value: every number written into it is accumulated, and it reports the
// figure its TotalType selects.
#include "data/WmrCalc.h"
#include "data/WmrData.h"

namespace qel {

class TWmrFloat : public TWmrData {
public:
  TWmrFloat() : TWmrData(dtypeFloat) {}

  TWmrCalc& Calc() { return FCalc; }
  const TWmrCalc& Calc() const { return FCalc; }
  TWmrTotalType TotalType() const { return FTotalType; }
  void SetTotalType(TWmrTotalType value) { FTotalType = value; }

  // The figure TotalType selects.
  virtual double GetValueFloat() const;
  // Accumulates value.
  virtual void SetValueFloat(double value);
  double ValueFloat() const { return GetValueFloat(); }

  void SetValue(const TWmrRawValue& raw) override;
  // Copies the other float value's whole accumulator.
  void SetData(const TWmrData& other) override;
  void Reset() override;

protected:
  QString GetAsString() const override;
  // Truncated toward zero; a figure no 64-bit integer holds raises EConvertError.
  Int64 GetAsInteger() const override;
  double GetAsFloat() const override { return GetValueFloat(); }
  bool GetAsBoolean() const override { return GetValueFloat() != 0; }
  void DoSetAsString(const QString& value) override;
  void DoSetAsInteger(Int64 value) override { SetValueFloat(static_cast<double>(value)); }
  void DoSetAsFloat(double value) override { SetValueFloat(value); }
  void DoSetAsBoolean(bool value) override { SetValueFloat(value ? 1.0 : 0.0); }
  const char* KindName() const override { return "TWmrFloat"; }

private:
  TWmrCalc FCalc;
  TWmrTotalType FTotalType = ttValue;
};

} // namespace qel
