// The 80-bit extended type of Orbilo's arithmetic, computed in software: a
// sign, a 15-bit exponent and a 64-bit significand with an explicit integer
// bit, every operation rounded to nearest, ties to even, at 64-bit precision,
// as an x87 unit rounds. Integer arithmetic only, independent of byte order:
// every processor gives the same bits.
//
// Conversions from the integer types and from double are exact and implicit;
// narrowing to double rounds and is explicit:
//   Extended(15) * 4 -> 60             static_cast<double>(Extended(1) / 3) -> 0.333...
//   Extended(1) / 0 -> infinity        Extended(0) / 0 -> NaN (the x87 "indefinite")
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace orbilo {

namespace detail {
// std::bit_cast; the libc++ of emscripten 3.1.6 (the page's build) predates
// it, and its clang has the builtin that std::bit_cast is made of.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}
}  // namespace detail

class Extended {
 public:
  // +0.
  constexpr Extended() noexcept = default;

  // Every integer of up to 64 bits, exactly.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  constexpr Extended(T value) noexcept {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>) {
      const auto v = static_cast<std::int64_t>(value);
      *this = FromMagnitude(v < 0, v < 0 ? 0 - static_cast<std::uint64_t>(v)
                                         : static_cast<std::uint64_t>(v));
    } else {
      *this = FromMagnitude(false, static_cast<std::uint64_t>(value));
    }
  }

  // Every double, exactly (a signalling NaN comes back quiet).
  constexpr Extended(double value) noexcept {  // NOLINT(google-explicit-constructor)
    const auto bits = detail::BitCast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFFu;
    if (exponent == 0x7FF) {
      sig_ = kIntegerBit | (fraction << 11) | (fraction != 0 ? kQuietBit : 0);
      se_ = Pack(negative, kMaxExponent);
    } else if (exponent == 0) {  // zero or subnormal: normal in extended
      *this = FromMagnitude(negative, fraction);  // fraction * 2^-1074
      if (fraction != 0) se_ = static_cast<std::uint16_t>(se_ - 1074);
    } else {
      sig_ = kIntegerBit | (fraction << 11);
      se_ = Pack(negative, exponent - 1023 + kBias);
    }
  }

  // The value from its fields: bit 15 of signExponent is the sign, bits 0 to
  // 14 the biased exponent (bias 16383); significand holds the integer bit in
  // bit 63. Encodings an x87 unit calls invalid (an exponent other than 0
  // with the integer bit clear) act as NaN.
  static constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    Extended x;
    x.se_ = signExponent;
    x.sig_ = significand;
    return x;
  }
  constexpr std::uint16_t SignExponent() const noexcept { return se_; }
  constexpr std::uint64_t Significand() const noexcept { return sig_; }

  static constexpr Extended Infinity() { return FromBits(kMaxExponent, kIntegerBit); }
  // The x87 "indefinite": the NaN an invalid operation gives.
  static constexpr Extended NaN() { return FromBits(0xFFFF, kIntegerBit | kQuietBit); }
  static constexpr Extended Max() { return FromBits(kMaxExponent - 1, ~std::uint64_t{0}); }
  // The smallest subnormal, 2^-16445.
  static constexpr Extended TrueMin() { return FromBits(0, 1); }

  constexpr bool SignBit() const noexcept { return (se_ >> 15) != 0; }
  constexpr bool IsNaN() const noexcept {
    return (Exponent15() == kMaxExponent && (sig_ << 1) != 0) || IsInvalidEncoding();
  }
  constexpr bool IsInf() const noexcept {
    return Exponent15() == kMaxExponent && sig_ == kIntegerBit;
  }
  constexpr bool IsFinite() const noexcept { return Exponent15() != kMaxExponent && !IsNaN(); }
  constexpr bool IsZero() const noexcept { return sig_ == 0 && Exponent15() == 0; }
  constexpr Extended Abs() const noexcept { return FromBits(se_ & 0x7FFF, sig_); }

  // The value rounded to the nearest double, ties to even; beyond the
  // double's range it gives infinity, below it zero (with the sign).
  explicit operator double() const noexcept;

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  friend constexpr Extended operator-(Extended a) { return FromBits(a.se_ ^ 0x8000, a.sig_); }
  Extended& operator+=(Extended b) { return *this = *this + b; }
  Extended& operator-=(Extended b) { return *this = *this - b; }
  Extended& operator*=(Extended b) { return *this = *this * b; }
  Extended& operator/=(Extended b) { return *this = *this / b; }

  // IEEE comparisons: -0 equals +0, NaN is unordered (only != holds).
  friend bool operator==(Extended a, Extended b) { return Compare(a, b) == 0; }
  friend bool operator!=(Extended a, Extended b) { return Compare(a, b) != 0; }
  friend bool operator<(Extended a, Extended b) { return Compare(a, b) == -1; }
  friend bool operator>(Extended a, Extended b) { return Compare(a, b) == 1; }
  friend bool operator<=(Extended a, Extended b) {
    const int c = Compare(a, b);
    return c == -1 || c == 0;
  }
  friend bool operator>=(Extended a, Extended b) {
    const int c = Compare(a, b);
    return c == 1 || c == 0;
  }

  // x * 2^n, rounded as one operation (exact unless it leaves the range).
  Extended Scaled(int n) const;
  // The e of frexp: x = f * 2^e with 0.5 <= |f| < 1. x must be finite and
  // not zero.
  int BinaryExponent() const;
  // The whole part of x, cut toward zero; |x| must be below 2^63 or exactly
  // -2^63.
  std::int64_t TruncatedInt64() const;

 private:
  static constexpr std::uint16_t kMaxExponent = 0x7FFF;
  static constexpr int kBias = 16383;
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

  static constexpr std::uint16_t Pack(bool negative, int exponent) {
    return static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent);
  }
  constexpr int Exponent15() const noexcept { return se_ & 0x7FFF; }
  constexpr bool IsInvalidEncoding() const noexcept {
    return Exponent15() != 0 && (sig_ & kIntegerBit) == 0;
  }
  static constexpr Extended FromMagnitude(bool negative, std::uint64_t m) {
    Extended x;
    if (m == 0) {
      x.se_ = Pack(negative, 0);
      return x;
    }
    const int shift = std::countl_zero(m);
    x.sig_ = m << shift;
    x.se_ = Pack(negative, kBias + 63 - shift);
    return x;
  }
  // -1, 0, 1, or 2 when unordered.
  static int Compare(Extended a, Extended b);

  std::uint64_t sig_ = 0;
  std::uint16_t se_ = 0;
};

}  // namespace orbilo
