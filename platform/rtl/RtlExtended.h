#pragma once
// The 80-bit extended floating-point format that stored definitions keep floats in.
#include "platform/rtl/RtlTypes.h"

namespace qel {

// Exact for every finite double; NaN and infinities keep their extended forms.
void DoubleToExtended(double value, Byte out[10]);
// False for NaN, infinities and values beyond the range of a double.
bool ExtendedToDouble(const Byte in[10], double& value);

}  // namespace qel
