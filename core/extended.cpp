// The extended arithmetic in software. Each operation forms its exact result
// as a 64-bit significand with 64 further bits (the round bit first, the
// rest sticky) and rounds it once, as an x87 unit rounds at 64-bit precision
// with its exceptions masked: ties to even, gradual underflow, infinity on
// overflow, and its rules for NaN operands and invalid operations.
#include "orbilo/extended.h"

#include "extended_detail.h"
#include "u128.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace orbilo {

namespace {

using detail::U128;

constexpr int kMaxExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // the round bit of `extra`

struct Unpacked {
  bool negative;
  int exponent;  // biased; 0 for zeros and subnormals
  std::uint64_t sig;
};

// The fields of x. A pseudo-denormal (exponent 0 with the integer bit set)
// is the normal number with exponent 1 and the same significand, as an x87
// unit reads it: every operation sees it in that form.
Unpacked Unpack(Extended x) {
  const int exponent = x.SignExponent() & 0x7FFF;
  const std::uint64_t sig = x.Significand();
  return {x.SignBit(), exponent == 0 && (sig & kIntegerBit) != 0 ? 1 : exponent, sig};
}

Extended Pack(bool negative, int exponent, std::uint64_t sig) {
  return Extended::FromBits(
      static_cast<std::uint16_t>((negative ? 0x8000 : 0) | static_cast<unsigned>(exponent)), sig);
}

Extended Zero(bool negative) { return Pack(negative, 0, 0); }
Extended Infinity(bool negative) { return Pack(negative, kMaxExponent, kIntegerBit); }

// Shifts sig:extra right by `n` bits; every bit shifted out of extra is kept
// as a 1 in its lowest bit (only "something was there" matters below the
// round bit).
void ShiftRightJam(std::uint64_t& sig, std::uint64_t& extra, std::int64_t n) {
  if (n <= 0) return;
  if (n < 64) {
    const int k = static_cast<int>(n);
    extra = (sig << (64 - k)) | (extra >> k) | ((extra << (64 - k)) != 0 ? 1u : 0u);
    sig >>= k;
  } else if (n < 128) {
    const int k = static_cast<int>(n - 64);
    const bool lost = extra != 0 || (k > 0 && (sig << (64 - k)) != 0);
    extra = (k == 0 ? sig : sig >> k) | (lost ? 1u : 0u);
    sig = 0;
  } else {
    extra = (sig | extra) != 0 ? 1u : 0u;
    sig = 0;
  }
}

// (sig + extra / 2^64) * 2^(exponent - 16383 - 63), rounded to the nearest
// extended value. `sig` has its top bit set unless the value is below the
// normal range; exponent may lie outside 1..0x7FFE.
Extended RoundPack(bool negative, std::int64_t exponent, std::uint64_t sig, std::uint64_t extra) {
  if (exponent >= kMaxExponent) return Infinity(negative);
  if (exponent <= 0) {  // a subnormal result: round at the subnormal's last place
    ShiftRightJam(sig, extra, 1 - exponent);
    exponent = 0;
    if (extra >= kHalf) {
      ++sig;
      if (extra == kHalf) sig &= ~std::uint64_t{1};  // a tie: back to even
      if ((sig & kIntegerBit) != 0) exponent = 1;    // rounded up to the smallest normal
    }
    return Pack(negative, static_cast<int>(exponent), sig);
  }
  if (extra >= kHalf) {
    ++sig;
    if (sig == 0) {  // carried out of the significand: the next binade
      ++exponent;
      sig = kIntegerBit;
      if (exponent == kMaxExponent) return Infinity(negative);
    } else if (extra == kHalf) {
      sig &= ~std::uint64_t{1};
    }
  }
  return Pack(negative, static_cast<int>(exponent), sig);
}

// As RoundPack, for a significand whose top bit may be clear (or which may
// be zero, the value then lying in extra).
Extended NormRoundPack(bool negative, std::int64_t exponent, std::uint64_t sig,
                       std::uint64_t extra) {
  if (sig == 0) {
    exponent -= 64;
    sig = extra;
    extra = 0;
  }
  const int shift = std::countl_zero(sig);
  if (shift > 0) {
    const U128 v = U128(sig, extra) << shift;
    sig = v.hi;
    extra = v.lo;
    exponent -= shift;
  }
  return RoundPack(negative, exponent, sig, extra);
}

// A zero or subnormal significand brought to a set top bit, its exponent
// lowered to match (exponent 0 counts as 1).
void Normalise(int& exponent, std::uint64_t& sig) {
  if (exponent == 0) exponent = 1;
  const int shift = std::countl_zero(sig);
  sig <<= shift;
  exponent -= shift;
}

bool IsSignalling(Unpacked u) {
  return u.exponent == kMaxExponent && (u.sig & kQuietBit) == 0 && (u.sig << 1) != 0;
}

bool IsInvalidEncoding(Unpacked u) { return u.exponent != 0 && (u.sig & kIntegerBit) == 0; }

// The NaN an operation with a NaN operand gives: the NaN quieted, and of two
// NaNs the one with the larger significand (an x87 unit's choice).
Extended PropagateNaN(Extended a, Extended b) {
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  const auto quiet = [](Unpacked u) { return Pack(u.negative, u.exponent, u.sig | kQuietBit); };
  if (!b.IsNaN()) return quiet(ua);
  if (!a.IsNaN()) return quiet(ub);
  const bool signallingA = IsSignalling(ua), signallingB = IsSignalling(ub);
  if (signallingA != signallingB) return quiet(signallingA ? ub : ua);
  const std::uint64_t magA = ua.sig & ~kIntegerBit, magB = ub.sig & ~kIntegerBit;
  if (magA != magB) return quiet(magA < magB ? ub : ua);
  return quiet(a.SignExponent() < b.SignExponent() ? ua : ub);
}

// An operand an x87 unit rejects (an unnormal or a pseudo-infinity or -NaN)
// makes the operation invalid; a NaN operand passes through.
bool SpecialOperands(Extended a, Extended b, Extended& result) {
  if (IsInvalidEncoding(Unpack(a)) || IsInvalidEncoding(Unpack(b))) {
    result = Extended::NaN();
    return true;
  }
  if (a.IsNaN() || b.IsNaN()) {
    result = PropagateNaN(a, b);
    return true;
  }
  return false;
}

Extended AddMagnitudes(Unpacked a, Unpacked b, bool negative) {
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.sig < b.sig)) std::swap(a, b);
  if (a.exponent == kMaxExponent) return Infinity(negative);  // inf + finite, inf + inf
  std::uint64_t extra = 0;
  std::int64_t exponent = a.exponent;
  if (a.exponent == 0) {  // both zero or subnormal: exact
    const std::uint64_t sum = a.sig + b.sig;  // each below 2^63
    return Pack(negative, (sum & kIntegerBit) != 0 ? 1 : 0, sum);
  }
  const std::int64_t distance = a.exponent - (b.exponent == 0 ? 1 : b.exponent);
  ShiftRightJam(b.sig, extra, distance);
  const std::uint64_t sum = a.sig + b.sig;
  if (sum < a.sig) {  // carry: one place to the right
    extra = (sum << 63) | (extra >> 1) | (extra & 1);
    return RoundPack(negative, exponent + 1, kIntegerBit | (sum >> 1), extra);
  }
  return RoundPack(negative, exponent, sum, extra);
}

Extended SubtractMagnitudes(Unpacked a, Unpacked b, bool negative) {
  // |a| - |b| with the sign of a; the larger magnitude first.
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.sig < b.sig)) {
    std::swap(a, b);
    negative = !negative;
  }
  if (a.exponent == kMaxExponent) {
    if (b.exponent == kMaxExponent) return Extended::NaN();  // inf - inf
    return Infinity(negative);
  }
  if (a.exponent == b.exponent && a.sig == b.sig) return Zero(false);  // x - x is +0
  std::uint64_t extra = 0;
  const int aExp = a.exponent == 0 ? 1 : a.exponent;
  const int bExp = b.exponent == 0 ? 1 : b.exponent;
  ShiftRightJam(b.sig, extra, aExp - bExp);
  const U128 difference = U128(a.sig, 0) - U128(b.sig, extra);
  return NormRoundPack(negative, aExp, difference.hi, difference.lo);
}

}  // namespace

namespace detail {

Extended RoundToExtended(bool negative, std::int64_t exponent, std::uint64_t sig,
                         std::uint64_t extra) {
  return NormRoundPack(negative, exponent, sig, extra);
}

}  // namespace detail

Extended operator+(Extended a, Extended b) {
  Extended special;
  if (SpecialOperands(a, b, special)) return special;
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.negative == ub.negative) return AddMagnitudes(ua, ub, ua.negative);
  return SubtractMagnitudes(ua, ub, ua.negative);
}

Extended operator-(Extended a, Extended b) {
  Extended special;
  if (SpecialOperands(a, b, special)) return special;
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.negative != ub.negative) return AddMagnitudes(ua, ub, ua.negative);
  return SubtractMagnitudes(ua, ub, ua.negative);
}

Extended operator*(Extended a, Extended b) {
  Extended special;
  if (SpecialOperands(a, b, special)) return special;
  Unpacked ua = Unpack(a), ub = Unpack(b);
  const bool negative = ua.negative != ub.negative;
  if (ua.exponent == kMaxExponent || ub.exponent == kMaxExponent) {
    if (a.IsZero() || b.IsZero()) return Extended::NaN();  // 0 * inf
    return Infinity(negative);
  }
  if (ua.sig == 0 || ub.sig == 0) return Zero(negative);
  Normalise(ua.exponent, ua.sig);
  Normalise(ub.exponent, ub.sig);
  std::int64_t exponent = std::int64_t{ua.exponent} + ub.exponent - 0x3FFE;
  U128 product = detail::Mul64(ua.sig, ub.sig);
  if ((product.hi & kIntegerBit) == 0) {
    product = product << 1;
    --exponent;
  }
  return RoundPack(negative, exponent, product.hi, product.lo);
}

Extended operator/(Extended a, Extended b) {
  Extended special;
  if (SpecialOperands(a, b, special)) return special;
  Unpacked ua = Unpack(a), ub = Unpack(b);
  const bool negative = ua.negative != ub.negative;
  if (ua.exponent == kMaxExponent) {
    if (ub.exponent == kMaxExponent) return Extended::NaN();  // inf / inf
    return Infinity(negative);
  }
  if (ub.exponent == kMaxExponent) return Zero(negative);
  if (ub.sig == 0) {
    if (ua.sig == 0) return Extended::NaN();  // 0 / 0
    return Infinity(negative);                 // division by zero
  }
  if (ua.sig == 0) return Zero(negative);
  Normalise(ua.exponent, ua.sig);
  Normalise(ub.exponent, ub.sig);
  std::int64_t exponent = std::int64_t{ua.exponent} - ub.exponent + 0x3FFF;
  // A quotient of 64 bits with its top bit set, then 64 bits more.
  U128 numerator;
  if (ua.sig >= ub.sig) {
    numerator = U128(ua.sig >> 1, ua.sig << 63);
  } else {
    numerator = U128(ua.sig, 0);
    --exponent;
  }
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = detail::Div128(numerator, ub.sig, remainder);
  std::uint64_t rest = 0;
  std::uint64_t extra = detail::Div128(U128(remainder, 0), ub.sig, rest);
  if (rest != 0) extra |= 1;
  return RoundPack(negative, exponent, quotient, extra);
}

int Extended::Compare(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return 2;
  if (a.IsZero() && b.IsZero()) return 0;
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.negative != ub.negative) return ua.negative ? -1 : 1;
  int magnitude = 0;
  if (ua.exponent != ub.exponent) {
    magnitude = ua.exponent < ub.exponent ? -1 : 1;
  } else if (ua.sig != ub.sig) {
    magnitude = ua.sig < ub.sig ? -1 : 1;
  }
  return ua.negative ? -magnitude : magnitude;
}

Extended::operator double() const noexcept {
  const Unpacked u = Unpack(*this);
  const std::uint64_t sign = u.negative ? std::uint64_t{1} << 63 : 0;
  if (IsNaN()) {
    if (orbilo::IsInvalidEncoding(u)) return detail::BitCast<double>(0xFFF8000000000000u);
    return detail::BitCast<double>(sign | 0x7FF8000000000000u | ((u.sig << 1) >> 12));
  }
  if (u.exponent == kMaxExponent) return detail::BitCast<double>(sign | 0x7FF0000000000000u);
  if (u.sig == 0) return detail::BitCast<double>(sign);
  int exponent = u.exponent;
  std::uint64_t sig = u.sig;
  Normalise(exponent, sig);
  // The double's biased exponent; at 0 or below the value is subnormal there
  // and keeps fewer bits.
  const std::int64_t e = std::int64_t{exponent} - 16383 + 1023;
  std::uint64_t extra = 0;
  ShiftRightJam(sig, extra, 11 + (e <= 0 ? 1 - e : 0));
  if (extra > kHalf || (extra == kHalf && (sig & 1) != 0)) ++sig;
  // sig now holds the integer bit in bit 52 (or less, subnormal); adding the
  // exponent lets a carry of the rounding run into it, up to infinity.
  const std::uint64_t field = e <= 0 ? 0 : static_cast<std::uint64_t>(e - 1);
  if (e >= 0x7FF) return detail::BitCast<double>(sign | 0x7FF0000000000000u);
  return detail::BitCast<double>(sign | ((field << 52) + sig));
}

Extended Extended::Scaled(int n) const {
  const Unpacked u = Unpack(*this);
  if (orbilo::IsInvalidEncoding(u)) return NaN();
  if (IsNaN()) return PropagateNaN(*this, *this);
  if (u.exponent == kMaxExponent || u.sig == 0) return *this;
  int exponent = u.exponent;
  std::uint64_t sig = u.sig;
  Normalise(exponent, sig);
  return RoundPack(u.negative, std::int64_t{exponent} + n, sig, 0);
}

int Extended::BinaryExponent() const {
  Unpacked u = Unpack(*this);
  Normalise(u.exponent, u.sig);
  return u.exponent - 16382;
}

std::int64_t Extended::TruncatedInt64() const {
  Unpacked u = Unpack(*this);
  if (u.sig == 0) return 0;
  Normalise(u.exponent, u.sig);
  const int shift = 16383 + 63 - u.exponent;  // bits below the units place
  if (shift >= 64) return 0;
  const std::uint64_t magnitude = shift <= 0 ? u.sig : u.sig >> shift;
  return u.negative ? static_cast<std::int64_t>(0 - magnitude)
                    : static_cast<std::int64_t>(magnitude);
}

}  // namespace orbilo
