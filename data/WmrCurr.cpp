/*
 * Feeds every written amount through the accumulator FCalc and reads back the figure that
 * FTotalType selects. Writes in other types are converted first and then accumulate like any
 * amount.
 */
#include "data/WmrCurr.h"

#include "platform/rtl/RtlFormat.h"

namespace qel {

double TWmrCurrency::GetValueFloat() const {
  // The count skips the detour through Currency, which would scale it up and down again.
  if (FTotalType == ttCount) return FCalc.Count();
  return GetValueCurrency().ToDouble();
}

void TWmrCurrency::SetValueFloat(double value) { FCalc.NewVal(Currency::FromDouble(value)); }

Currency TWmrCurrency::GetValueCurrency() const {
  switch (FTotalType) {
    case ttSum: return FCalc.Sum();
    case ttCount: return Currency::FromInt(FCalc.Count());
    case ttMax: return FCalc.Max();
    case ttMin: return FCalc.Min();
    case ttAverage: return FCalc.Average();
    case ttValue: return FCalc.Value();
  }
  return Currency();
}

void TWmrCurrency::SetValueCurrency(Currency value) { FCalc.NewVal(value); }

void TWmrCurrency::SetValue(const TWmrRawValue& raw) { FCalc.NewVal(RawAs<Currency>(raw)); }

void TWmrCurrency::SetData(const TWmrData& other) {
  const auto* from = dynamic_cast<const TWmrCurrency*>(&other);
  if (!from) WrongDataClass(other);
  // FTotalType is not copied, so this value goes on reporting its own figure.
  FCalc.CopyFrom(from->FCalc);
  SetIsNull(other.IsNull());
}

void TWmrCurrency::Reset() {
  FCalc.Reset();
  TWmrData::Reset();
}

QString TWmrCurrency::GetAsString() const { return FloatToStr(GetValueFloat()); }

// Integer division of the amount truncates toward zero, as truncating the double would, but
// without its rounding of large amounts.
Int64 TWmrCurrency::GetAsInteger() const {
  if (FTotalType == ttCount) return FCalc.Count();
  // Raw 129999 gives 12, and -129999 gives -12.
  return GetValueCurrency().Raw() / Currency::Scale;
}

void TWmrCurrency::DoSetAsString(const QString& value) { SetValueFloat(StrToFloat(value)); }

} // namespace qel
