/*
 * Holds the accumulators' out-of-line parts: the error for a full count and exact currency
 * folding.
 */
#include "data/WmrCalc.h"

#include "platform/rtl/RtlExceptions.h"

namespace qel {

void wmrcalc_detail::CountFull() { throw EConvertError(QStringLiteral("Too many values for one accumulator")); }

void TWmrCurrCalc::Update() {
  Int64 sum = 0;
  // Checked before Fold, so an overflow changes no statistic.
  if (__builtin_add_overflow(FSum.Raw(), FValue.Raw(), &sum))
    throw EConvertError(QStringLiteral("Currency sum out of range"));
  Fold(Currency::FromRaw(sum));
}

Currency TWmrCurrCalc::GetAverage() const { return FCount == 0 ? Currency() : FSum.DivideBy(FCount); }

} // namespace qel
