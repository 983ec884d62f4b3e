#pragma once
// Fixed-width names for the value types the report writer's interfaces use.
#include <cstdint>
#include <QString>

namespace qel {

using Integer = std::int32_t;
using LongInt = std::int32_t;
using Cardinal = std::uint32_t;
using SmallInt = std::int16_t;
using ShortInt = std::int8_t;
using Word = std::uint16_t;
using LongWord = std::uint32_t;
using DWORD = std::uint32_t;
using Byte = std::uint8_t;
using Int64 = std::int64_t;
using Single = float;
using Double = double;
using Extended = double;
using Boolean = bool;
using WideChar = char16_t;

// Days since 1899-12-30; the fraction is the time of day (for negative values, the absolute fraction).
using TDateTime = double;

// Fixed-point money: an int64 count of 1/10000 units, so sums are exact.
class Currency {
public:
  static constexpr Int64 Scale = 10000;
  constexpr Currency() = default;
  static constexpr Currency FromRaw(Int64 raw) { Currency c; c.FRaw = raw; return c; }
  static constexpr Currency FromInt(Int64 units) { return FromRaw(units * Scale); }
  // Rounds to the nearest 1/10000, halves to even, as the framework converts a Double.
  static Currency FromDouble(double value);
  constexpr Int64 Raw() const { return FRaw; }
  double ToDouble() const { return static_cast<double>(FRaw) / Scale; }

  constexpr Currency operator+(Currency o) const { return FromRaw(FRaw + o.FRaw); }
  constexpr Currency operator-(Currency o) const { return FromRaw(FRaw - o.FRaw); }
  constexpr Currency operator-() const { return FromRaw(-FRaw); }
  constexpr Currency& operator+=(Currency o) { FRaw += o.FRaw; return *this; }
  constexpr Currency& operator-=(Currency o) { FRaw -= o.FRaw; return *this; }
  constexpr Currency operator*(Int64 n) const { return FromRaw(FRaw * n); }
  // Division by a count (averages): rounds half to even at the fourth decimal.
  Currency DivideBy(Int64 n) const;
  constexpr auto operator<=>(const Currency&) const = default;

private:
  Int64 FRaw = 0;
};

// Pointer-sized opaque value carried by some list entries and handles.
using Pointer = void*;

} // namespace qel
