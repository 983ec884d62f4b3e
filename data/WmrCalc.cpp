#include "data/WmrCalc.h"

#include "platform/rtl/RtlExceptions.h"

#include <cmath>
#include <limits>

namespace qel {

namespace {
// The count is 32 bits wide; one more value past its end would wrap it.
void CheckCountRoom(Integer count) {
  if (count == std::numeric_limits<Integer>::max())
    throw EConvertError(QStringLiteral("Too many values for one accumulator"));
}
} // namespace

// ---- TWmrCalc --------------------------------------------------------------------------------

void TWmrCalc::Reset() {
  FValue = 0;
  FSum = 0;
  FMin = 0;
  FMax = 0;
  FCount = 0;
}

void TWmrCalc::NewVal(double value) {
  // A value that cannot be folded in is not kept either.
  const double previous = FValue;
  FValue = value;
  try {
    Update();
  } catch (...) {
    FValue = previous;
    throw;
  }
}

void TWmrCalc::Update() {
  CheckCountRoom(FCount);
  FSum += FValue;
  // The zeros of a reset never take part: the first value is both bounds.
  if (FCount == 0) {
    FMin = FValue;
    FMax = FValue;
  }
  if (!(FMax >= FValue)) FMax = FValue;
  if (FMin > FValue || std::isunordered(FMin, FValue)) FMin = FValue;
  ++FCount;
}

double TWmrCalc::GetAverage() const { return FCount == 0 ? 0.0 : FSum / static_cast<double>(FCount); }

// ---- TWmrCurrCalc ----------------------------------------------------------------------------

void TWmrCurrCalc::Reset() {
  FValue = Currency();
  FSum = Currency();
  FMin = Currency();
  FMax = Currency();
  FCount = 0;
}

void TWmrCurrCalc::NewVal(Currency value) {
  // A value that cannot be folded in is not kept either.
  const Currency previous = FValue;
  FValue = value;
  try {
    Update();
  } catch (...) {
    FValue = previous;
    throw;
  }
}

void TWmrCurrCalc::Update() {
  CheckCountRoom(FCount);
  Int64 sum = 0;
  if (__builtin_add_overflow(FSum.Raw(), FValue.Raw(), &sum))
    throw EConvertError(QStringLiteral("Currency sum out of range"));
  FSum = Currency::FromRaw(sum);
  if (FCount == 0) {
    FMin = FValue;
    FMax = FValue;
  }
  if (!(FMax >= FValue)) FMax = FValue;
  if (FMin > FValue) FMin = FValue;
  ++FCount;
}

Currency TWmrCurrCalc::GetAverage() const { return FCount == 0 ? Currency() : FSum.DivideBy(FCount); }

} // namespace qel
