// Helpers shared by the conversions: storing an extended intermediate as a
// double, 32-bit integer arithmetic that wraps like the hardware, and the
// decimal constants held as their nearest extended values.
#pragma once

#include "orbilo/core.h"

#include <cmath>
#include <cstdint>

namespace orbilo::detail {

// The decimals as written, each the nearest 80-bit value (never 1/60 and the
// like): the compiler rounds the literals correctly.
inline constexpr Extended k0_016666 = 0.016666L;  // hours per minute of time
inline constexpr Extended k0_000277 = 0.000277L;  // hours per second of time
inline constexpr Extended k0_004 = 0.004L;        // degrees per second of time
inline constexpr Extended k0_06 = 0.06L;          // seconds of time per arc second
inline constexpr Extended k0_6 = 0.6L;            // minutes per hundredth

// A stored double taken back into an extended intermediate (exact).
constexpr Extended Ext(double d) { return static_cast<Extended>(d); }
constexpr Extended Ext(std::int32_t n) { return static_cast<Extended>(n); }

// From 2^1024 - 2^970 on (the largest double plus half its last place), the
// nearest double is infinity.
inline constexpr Extended kDoubleOverflow = 0x1.fffffffffffff8p1023L;

// An intermediate that is not a number is an invalid operation; one that left
// the extended or the double range an overflow.
inline double StoreDouble(Extended x) {
  if (std::isnan(x)) throw EInvalidOp();
  if (std::fabs(x) >= kDoubleOverflow) throw EOverflow();
  return static_cast<double>(x);
}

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
