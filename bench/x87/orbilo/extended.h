// The benchmarks' reference: the extended type of core/include/orbilo/
// extended.h with the same interface, computed by the x87 unit's own long
// double. The benchmark builds the core a second time with this folder ahead
// of core/include (orbilo_core_x87), to time each command both ways. x86 only.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>

// Wraps the x87 long double in a value type, so that each arithmetic operator is one hardware
// operation on the single field v_, rounded to a 64-bit significand. Results return through Of,
// which stores them at full width. FromBits, SignExponent and Significand go round the arithmetic
// and view the same value as raw bits through Layout. The assertion stops the build where long
// double has another precision, since those bit patterns would then mean something else.
static_assert(LDBL_MANT_DIG == 64, "the x87 reference needs the x87 long double");

namespace orbilo {

class Extended {
 public:
  constexpr Extended() noexcept = default;
  // Exact for integers up to 64 bits, since the significand holds 64; bool is refused.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  constexpr Extended(T value) noexcept : v_(static_cast<long double>(value)) {}  // NOLINT
  constexpr Extended(double value) noexcept : v_(value) {}  // NOLINT

  // The significand includes its leading integer bit, unlike a double's: 1.0 is 0x3FFF with 1 <<
  // 63. Nothing is normalised or checked here.
  static constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    Extended x;
    x.v_ = std::bit_cast<long double>(Layout{significand, signExponent, {}});
    return x;
  }
  constexpr std::uint16_t SignExponent() const noexcept {
    return std::bit_cast<Layout>(v_).signExponent;
  }
  constexpr std::uint64_t Significand() const noexcept {
    return std::bit_cast<Layout>(v_).significand;
  }

  static constexpr Extended Infinity() { return FromBits(0x7FFF, std::uint64_t{1} << 63); }
  static constexpr Extended NaN() { return FromBits(0xFFFF, std::uint64_t{3} << 62); }
  static constexpr Extended Max() { return FromBits(0x7FFE, ~std::uint64_t{0}); }
  static constexpr Extended TrueMin() { return FromBits(0, 1); }

  bool SignBit() const noexcept { return std::signbit(v_); }
  bool IsNaN() const noexcept { return std::isnan(v_); }
  bool IsInf() const noexcept { return std::isinf(v_); }
  bool IsFinite() const noexcept { return std::isfinite(v_); }
  bool IsZero() const noexcept { return v_ == 0; }
  Extended Abs() const noexcept { return Of(std::fabs(v_)); }
  explicit operator double() const noexcept { return static_cast<double>(v_); }

  friend Extended operator+(Extended a, Extended b) { return Of(a.v_ + b.v_); }
  friend Extended operator-(Extended a, Extended b) { return Of(a.v_ - b.v_); }
  friend Extended operator*(Extended a, Extended b) { return Of(a.v_ * b.v_); }
  friend Extended operator/(Extended a, Extended b) { return Of(a.v_ / b.v_); }
  friend Extended operator-(Extended a) { return Of(-a.v_); }
  Extended& operator+=(Extended b) { return *this = *this + b; }
  Extended& operator-=(Extended b) { return *this = *this - b; }
  Extended& operator*=(Extended b) { return *this = *this * b; }
  Extended& operator/=(Extended b) { return *this = *this / b; }
  // NaN compares unequal even to itself, and -0 equals +0.
  friend bool operator==(Extended a, Extended b) { return a.v_ == b.v_; }
  friend bool operator!=(Extended a, Extended b) { return a.v_ != b.v_; }
  friend bool operator<(Extended a, Extended b) { return a.v_ < b.v_; }
  friend bool operator>(Extended a, Extended b) { return a.v_ > b.v_; }
  friend bool operator<=(Extended a, Extended b) { return a.v_ <= b.v_; }
  friend bool operator>=(Extended a, Extended b) { return a.v_ >= b.v_; }

  Extended Scaled(int n) const { return Of(std::ldexp(v_, n)); }
  // frexp scales the fraction to [0.5, 1), so 1.0 gives 1, 8.0 gives 4 and zero gives 0.
  int BinaryExponent() const {
    int e = 0;
    std::frexp(v_, &e);
    return e;
  }
  // Drops the fraction towards zero, so -2.7 gives -2. The value must be finite and fit in 64
  // bits, or the cast is undefined.
  std::int64_t TruncatedInt64() const { return static_cast<std::int64_t>(v_); }

  static Extended FromX87(long double v) { return Of(v); }

 private:
  // The padding brings the 10 value bytes to 16, because bit_cast needs both sizes equal.
  struct Layout {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::uint16_t padding[3];
  };
  // Assigns v_ directly: passing a long double to the constructor would pick the double overload
  // and lose 11 bits.
  static Extended Of(long double v) {
    Extended x;
    x.v_ = v;
    return x;
  }

  long double v_ = 0;
};

}  // namespace orbilo
