#include "platform/rtl/RtlMath.h"

#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFormat.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace qel {

Int64 Round(double value) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even by default;
  // set it explicitly so a caller's fesetround cannot change report layout.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(saved);
  return static_cast<Int64>(r);
}

Int64 Trunc(double value) {
  const double t = std::trunc(value);
  // -2^63 is exact in a double; 2^63 is the first value above the range.
  if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
    throw EConvertError(QString::fromUtf8(RtlMsg::IntegerRange), {FloatToStr(value)});
  return static_cast<Int64>(t);
}

Integer MulDiv(Integer a, Integer b, Integer c) {
  if (c == 0) return -1;
  const Int64 product = static_cast<Int64>(a) * static_cast<Int64>(b);
  const bool negative = (product < 0) != (c < 0);
  const unsigned long long num = product < 0 ? 0ULL - static_cast<unsigned long long>(product)
                                             : static_cast<unsigned long long>(product);
  const unsigned long long den = c < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<Int64>(c))
                                       : static_cast<unsigned long long>(c);
  unsigned long long q = num / den;
  const unsigned long long r = num % den;
  if (r * 2 >= den) ++q;
  const Int64 limit = negative ? Int64(1) << 31 : (Int64(1) << 31) - 1;
  if (q > static_cast<unsigned long long>(limit)) return -1;
  const Int64 result = negative ? -static_cast<Int64>(q) : static_cast<Int64>(q);
  return static_cast<Integer>(result);
}

} // namespace qel
