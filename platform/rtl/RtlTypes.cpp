/*
 * Converts and divides fixed-point money, raising EConvertError for values it cannot represent and
 * for a zero divisor.
 */
#include "platform/rtl/RtlTypes.h"

#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlMath.h"

#include <cmath>

namespace qel {

Currency Currency::FromDouble(double value) {
  const double scaled = value * static_cast<double>(Scale);
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547758e18)
    throw EConvertError(QStringLiteral("Floating point value out of Currency range"));
  return FromRaw(Round(scaled));
}

Currency Currency::DivideBy(Int64 n) const {
  if (n == 0) throw EConvertError(QStringLiteral("Division by zero"));
  Int64 q = FRaw / n;
  const Int64 r = FRaw % n;
  const Int64 twice = 2 * (r < 0 ? -r : r);
  const Int64 absn = n < 0 ? -n : n;
  // The sign comes from the operands because q may be 0: raw -3 / 4 truncates to 0, yet must round
  // to -1.
  const bool negative = (FRaw < 0) != (n < 0);
  // An exact half moves only an odd quotient: raw 5 / 2 stays 2, 7 / 2 goes from 3 to 4.
  if (twice > absn || (twice == absn && (q % 2 != 0))) q += negative ? -1 : 1;
  return FromRaw(q);
}

} // namespace qel
