// Helpers shared by the conversions: the decimal constants held as their
// nearest extended values, storing an extended intermediate as a double,
// 32-bit integer arithmetic that wraps like the hardware, and the pre-fill
// rule.
#pragma once

#include "orbilo/core.h"

#include <cstdint>
#include <string>

namespace orbilo::detail {

// The decimals as written, each the nearest extended value (never 1/60 and
// the like). The number text tests read each decimal and compare.
inline constexpr Extended k0_016666 = Extended::FromBits(0x3FF9, 0x8887229E90795F67);  // hours per minute of time
inline constexpr Extended k0_000277 = Extended::FromBits(0x3FF3, 0x913A4F8726D04E62);  // hours per second of time
inline constexpr Extended k0_004 = Extended::FromBits(0x3FF7, 0x83126E978D4FDF3B);     // degrees per second of time
inline constexpr Extended k0_06 = Extended::FromBits(0x3FFA, 0xF5C28F5C28F5C28F);      // seconds of time per arc second
inline constexpr Extended k0_6 = Extended::FromBits(0x3FFE, 0x999999999999999A);       // minutes per hundredth

// A stored double or integer taken back into an extended intermediate (exact).
constexpr Extended Ext(double d) { return Extended(d); }
constexpr Extended Ext(std::int32_t n) { return Extended(n); }

// From 2^1024 - 2^970 on (the largest double plus half its last place), the
// nearest double is infinity.
inline constexpr Extended kDoubleOverflow = Extended::FromBits(0x43FE, 0xFFFFFFFFFFFFFC00);

// An intermediate that is not a number is an invalid operation; one that left
// the extended or the double range an overflow.
inline double StoreDouble(Extended x) {
  if (x.IsNaN()) throw EInvalidOp();
  if (x.Abs() >= kDoubleOverflow) throw EOverflow();
  return static_cast<double>(x);
}

// A whole number from Trunc, stored as a double (rounded where it has more
// than 53 bits).
inline double StoreWhole(std::int64_t n) { return static_cast<double>(Extended(n)); }

// 32-bit integer arithmetic that wraps like two's-complement hardware.
inline std::int32_t Wrap(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
inline std::int32_t Add32(std::int32_t a, std::int32_t b) {
  return Wrap(std::int64_t{a} + b);
}
inline std::int32_t Sub32(std::int32_t a, std::int32_t b) {
  return Wrap(std::int64_t{a} - b);
}
inline std::int32_t Mul32(std::int32_t a, std::int32_t b) {
  return Wrap(std::int64_t{a} * b);
}

// The pre-fill rule: an empty field becomes "0". Returns whether the user
// gave the field (its text was not empty).
inline bool PreFill(std::string& field) {
  if (!field.empty()) return true;
  field = "0";
  return false;
}

}  // namespace orbilo::detail
