// A 128-bit unsigned integer for the extended arithmetic and the number
// texts. Two primitives need more than 64 bits at once, the full product of
// two 64-bit numbers and the quotient of a 128-bit number by a 64-bit one;
// they use the compiler's unsigned __int128 where it has one and 32-bit
// halves where it does not (ORBILO_PORTABLE_U128 forces the halves, for the
// tests). Everything else is the same code on every compiler.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(ORBILO_PORTABLE_U128)
#define ORBILO_NATIVE_U128 1
#endif

namespace orbilo::detail {

struct U128 {
  std::uint64_t hi = 0, lo = 0;

  constexpr U128() = default;
  constexpr U128(std::uint64_t low) : lo(low) {}  // NOLINT(google-explicit-constructor)
  constexpr U128(std::uint64_t high, std::uint64_t low) : hi(high), lo(low) {}

  friend constexpr bool operator==(U128 a, U128 b) { return a.hi == b.hi && a.lo == b.lo; }
  friend constexpr bool operator!=(U128 a, U128 b) { return !(a == b); }
  friend constexpr bool operator<(U128 a, U128 b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
  }
  friend constexpr bool operator>(U128 a, U128 b) { return b < a; }
  friend constexpr bool operator>=(U128 a, U128 b) { return !(a < b); }
  friend constexpr bool operator<=(U128 a, U128 b) { return !(b < a); }

  friend constexpr U128 operator+(U128 a, U128 b) {
    const std::uint64_t low = a.lo + b.lo;
    return {a.hi + b.hi + (low < a.lo ? 1u : 0u), low};
  }
  friend constexpr U128 operator-(U128 a, U128 b) {
    return {a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo};
  }
  friend constexpr U128 operator&(U128 a, U128 b) { return {a.hi & b.hi, a.lo & b.lo}; }
  friend constexpr U128 operator|(U128 a, U128 b) { return {a.hi | b.hi, a.lo | b.lo}; }
  // Shifts by 0 to 127 bits.
  friend constexpr U128 operator<<(U128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {a.lo << (n - 64), 0};
    return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
  }
  friend constexpr U128 operator>>(U128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {0, a.hi >> (n - 64)};
    return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
  }
  constexpr bool IsZero() const { return (hi | lo) == 0; }
  // Number of significant bits, 0 for zero.
  constexpr int BitWidth() const {
    return static_cast<int>(hi != 0 ? 64 + std::bit_width(hi) : std::bit_width(lo));
  }
};

// The whole product a * b.
inline U128 Mul64(std::uint64_t a, std::uint64_t b) {
#ifdef ORBILO_NATIVE_U128
  __extension__ using Native = unsigned __int128;
  const Native p = Native{a} * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

// The low 128 bits of a * m.
inline U128 MulLow(U128 a, std::uint64_t m) {
  U128 p = Mul64(a.lo, m);
  p.hi += a.hi * m;
  return p;
}

// n / d, with the remainder in `remainder`. The quotient must fit in 64 bits:
// n.hi < d.
inline std::uint64_t Div128(U128 n, std::uint64_t d, std::uint64_t& remainder) {
#ifdef ORBILO_NATIVE_U128
  __extension__ using Native = unsigned __int128;
  const Native whole = (Native{n.hi} << 64) | n.lo;
  remainder = static_cast<std::uint64_t>(whole % d);
  return static_cast<std::uint64_t>(whole / d);
#else
  // Long division in two 32-bit digits with a normalised divisor (Knuth's
  // algorithm D for a two-digit divisor).
  const int shift = std::countl_zero(d);
  d <<= shift;
  n = n << shift;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t n1 = n.lo >> 32, n0 = n.lo & 0xFFFFFFFFu;
  const auto digit = [&](std::uint64_t high, std::uint64_t next) {
    std::uint64_t q = high / d1;
    std::uint64_t r = high - q * d1;
    while (q >> 32 != 0 || q * d0 > ((r << 32) | next)) {
      --q;
      r += d1;
      if (r >> 32 != 0) break;
    }
    return q;
  };
  const std::uint64_t q1 = digit(n.hi, n1);
  const std::uint64_t rest = ((n.hi << 32) | n1) - q1 * d;
  const std::uint64_t q0 = digit(rest, n0);
  remainder = (((rest << 32) | n0) - q0 * d) >> shift;
  return (q1 << 32) | q0;
#endif
}

}  // namespace orbilo::detail
