#pragma once
#include "platform/rtl/RtlTypes.h"

namespace qel {

// Banker's rounding: halves go to the even neighbour (Round(2.5) = 2, Round(3.5) = 4).
Int64 Round(double value);
// Toward zero. A value no 64-bit integer holds (NaN and infinities too) raises EConvertError
// "%s is out of the integer range" instead of wrapping.
Int64 Trunc(double value);
// a * b / c with a 64-bit product; the quotient rounds half away from zero. A zero divisor or a
// result outside 32 bits gives -1.
Integer MulDiv(Integer a, Integer b, Integer c);

} // namespace qel
