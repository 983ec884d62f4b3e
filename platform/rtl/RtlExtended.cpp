/*
 * Converts doubles to and from ten little-endian bytes: a 64-bit mantissa whose top bit is
 * explicit, then a word with the sign and a 15-bit exponent biased by 16383.
 */
#include "platform/rtl/RtlExtended.h"

#include "platform/rtl/RtlEndian.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace qel {

void DoubleToExtended(double value, Byte out[10]) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const unsigned sign = static_cast<unsigned>(bits >> 63);
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
  std::uint64_t mant = 0;
  int e = 0;
  // Zero keeps mant and e at 0; the sign is still written, so -0.0 survives.
  if (exp == 0 && frac == 0) {
  } else if (exp == 0) {
    // A subnormal is shifted until its top bit is set. frac is nonzero here, so the search ends;
    // frac = 1 gives shift 63 and e = 15309.
    int top = 63;
    while (!(frac >> top & 1)) --top;
    const int shift = 63 - top;
    mant = frac << shift;
    e = -1074 - shift + 16383 + 63;
  } else if (exp == 0x7FF) {
    e = 0x7FFF;
    mant = (std::uint64_t(1) << 63) | (frac << 11);
  } else {
    e = exp - 1023 + 16383;
    mant = (std::uint64_t(1) << 63) | (frac << 11);
  }
  PutLE<std::uint64_t>(out, mant);
  PutLE<std::uint16_t>(out + 8, static_cast<std::uint16_t>((sign << 15) | static_cast<unsigned>(e)));
}

bool ExtendedToDouble(const Byte in[10], double& value) {
  const std::uint64_t mant = GetLE<std::uint64_t>(in);
  const unsigned se = GetLE<std::uint16_t>(in + 8);
  const bool negative = (se >> 15) != 0;
  const int e = static_cast<int>(se & 0x7FFF);
  if (e == 0x7FFF) return false;
  // The mantissa counts as an integer, hence the extra 63: 1.0 is 2^63 scaled by 2^-63. An
  // oversized exponent yields infinity, rejected below with value untouched.
  double d = mant == 0 ? 0.0 : std::ldexp(static_cast<double>(mant), e - 16383 - 63);
  if (!std::isfinite(d)) return false;
  value = negative ? -d : d;
  return true;
}

}  // namespace qel
