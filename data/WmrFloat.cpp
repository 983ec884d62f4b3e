/*
 * Backs a number with an accumulator: each write, whether a number, text or a raw value, goes into
 * FCalc, and each read returns the figure FTotalType selects at that moment.
 */
#include "data/WmrFloat.h"

#include "platform/rtl/RtlFormat.h"
#include "platform/rtl/RtlMath.h"

namespace qel {

double TWmrFloat::GetValueFloat() const {
  switch (FTotalType) {
    case ttSum: return FCalc.Sum();
    case ttCount: return FCalc.Count();
    case ttMax: return FCalc.Max();
    case ttMin: return FCalc.Min();
    case ttAverage: return FCalc.Average();
    case ttValue: return FCalc.Value();
  }
  return 0;
}

void TWmrFloat::SetValueFloat(double value) { FCalc.NewVal(value); }

void TWmrFloat::SetValue(const TWmrRawValue& raw) { FCalc.NewVal(RawAs<double>(raw)); }

// FTotalType is not copied, so the same accumulator may report its sum here while the source, set
// to ttCount, reports its count.
void TWmrFloat::SetData(const TWmrData& other) {
  const auto* from = dynamic_cast<const TWmrFloat*>(&other);
  if (!from) WrongDataClass(other);
  FCalc.CopyFrom(from->FCalc);
  SetIsNull(other.IsNull());
}

void TWmrFloat::Reset() {
  FCalc.Reset();
  TWmrData::Reset();
}

QString TWmrFloat::GetAsString() const { return FloatToStr(GetValueFloat()); }
Int64 TWmrFloat::GetAsInteger() const { return Trunc(GetValueFloat()); }
void TWmrFloat::DoSetAsString(const QString& value) { SetValueFloat(StrToFloat(value)); }

} // namespace qel
