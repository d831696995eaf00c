// Number texts: parsing and formatting of integers and extended values with
// the user's decimal separator. Nothing here reads the C locale.
#include "conversion.h"
#include "extended_detail.h"
#include "orbilo/core.h"
#include "u128.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo {

EConvertError EConvertError::NotInteger(std::string_view text) {
  return EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

EConvertError EConvertError::NotFloat(std::string_view text) {
  return EConvertError("'" + std::string(text) +
                       "' is not a valid floating point value");
}

EInvalidOp::EInvalidOp() : Exception("Invalid floating point operation") {}

EOverflow::EOverflow() : Exception("Floating point overflow") {}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ---------------------------------------------------------------------------
// An unsigned big integer, just enough for exact decimal-to-binary rounding.
// Little-endian limbs of 32 bits; no leading zero limbs.
// ---------------------------------------------------------------------------
class BigNat {
 public:
  explicit BigNat(std::uint32_t v = 0) {
    if (v != 0) limbs_.push_back(v);
  }

  bool IsZero() const { return limbs_.empty(); }

  // *this = *this * m + add
  void MulAdd(std::uint32_t m, std::uint32_t add) {
    std::uint64_t carry = add;
    for (auto& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * m + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void MulPow5(std::int64_t k) {
    constexpr std::uint32_t k5to13 = 1220703125;  // 5^13, the largest in 32 bits
    for (; k >= 13; k -= 13) MulAdd(k5to13, 0);
    std::uint32_t rest = 1;
    for (; k > 0; --k) rest *= 5;
    MulAdd(rest, 0);
  }

  void ShiftLeft(std::int64_t bits) {
    if (IsZero() || bits == 0) return;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = static_cast<int>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (auto& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
  }

  std::int64_t BitLength() const {
    if (IsZero()) return 0;
    std::uint32_t top = limbs_.back();
    int bits = 0;
    while (top != 0) {
      ++bits;
      top >>= 1;
    }
    return static_cast<std::int64_t>(limbs_.size() - 1) * 32 + bits;
  }

  bool Bit(std::int64_t i) const {
    const auto limb = static_cast<std::size_t>(i / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1U) != 0;
  }

  // Whether any bit below position i is set.
  bool AnyBitBelow(std::int64_t i) const {
    const auto whole = static_cast<std::size_t>(i / 32);
    for (std::size_t k = 0; k < whole && k < limbs_.size(); ++k) {
      if (limbs_[k] != 0) return true;
    }
    const int part = static_cast<int>(i % 32);
    return part != 0 && whole < limbs_.size() &&
           (limbs_[whole] & ((std::uint32_t{1} << part) - 1)) != 0;
  }

  friend int Compare(const BigNat& a, const BigNat& b) {
    if (a.limbs_.size() != b.limbs_.size())
      return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t k = a.limbs_.size(); k-- > 0;) {
      if (a.limbs_[k] != b.limbs_[k]) return a.limbs_[k] < b.limbs_[k] ? -1 : 1;
    }
    return 0;
  }

  // *this -= b, where *this >= b.
  void Subtract(const BigNat& b) {
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < limbs_.size(); ++k) {
      std::int64_t t = std::int64_t{limbs_[k]} - borrow -
                       (k < b.limbs_.size() ? std::int64_t{b.limbs_[k]} : 0);
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      limbs_[k] = static_cast<std::uint32_t>(t);
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

using detail::U128;

// The value (q + f) * 2^exp2 with 2^65 <= q < 2^66 and 0 <= f < 1; sticky
// says whether f is not zero. Rounded to the nearest extended value, ties to
// even, with gradual underflow. Gives infinity when it exceeds the range.
Extended RoundToExtended(U128 q, bool sticky, std::int64_t exp2) {
  // The top 64 bits as the significand, the two below and the sticky bit
  // behind them; q's top bit has the value 2^(exp2 + 65).
  const std::uint64_t sig = (q >> 2).lo;
  const std::uint64_t extra = (q.lo << 62) | (sticky ? 1u : 0u);
  return detail::RoundToExtended(false, exp2 + 65 + 16383, sig, extra);
}

// digits * 10^exp10, correctly rounded to extended; +inf beyond the range.
Extended DecimalToExtended(BigNat digits, std::int64_t exp10) {
  if (digits.IsZero()) return 0;
  if (exp10 >= 0) {
    digits.MulPow5(exp10);
    const std::int64_t len = digits.BitLength();
    U128 q;
    for (std::int64_t i = len - 1, k = 65; k >= 0; --i, --k) {
      if (i >= 0 && digits.Bit(i)) q = q | (U128(1) << static_cast<int>(k));
    }
    const bool sticky = len > 66 && digits.AnyBitBelow(len - 66);
    return RoundToExtended(q, sticky, exp10 + len - 66);
  }
  // digits / (5^k * 2^k): divide bit by bit until the quotient has 66 or 67 bits.
  const std::int64_t k = -exp10;
  BigNat divisor(1);
  divisor.MulPow5(k);
  const std::int64_t shift = 67 - digits.BitLength() + divisor.BitLength();
  if (shift >= 0) {
    digits.ShiftLeft(shift);
  } else {
    divisor.ShiftLeft(-shift);
  }
  U128 q;
  for (int i = 67; i >= 0; --i) {
    BigNat step = divisor;
    step.ShiftLeft(i);
    if (Compare(digits, step) >= 0) {
      digits.Subtract(step);
      q = q | (U128(1) << i);
    }
  }
  bool sticky = !digits.IsZero();
  std::int64_t exp2 = -shift - k;
  while (q.BitWidth() > 66) {  // bring q down to 66 bits
    sticky = sticky || (q.lo & 1) != 0;
    q = q >> 1;
    ++exp2;
  }
  return RoundToExtended(q, sticky, exp2);
}

// Significant digits beyond this many cannot move the rounding of any
// extended value (its halfway points have fewer); the rest only count as
// "something non-zero follows".
constexpr std::size_t kMaxDigits = 12000;

// 10^k for 0 <= k <= 4932, the nearest extended value; exact up to 10^27
// (5^27 still fits in the 64-bit significand).
Extended Pow10(int k) {
  static const auto kExact = [] {
    std::array<Extended, 28> t{};
    std::uint64_t five = 1;
    for (std::size_t i = 0; i < t.size(); ++i) {
      t[i] = Extended(five).Scaled(static_cast<int>(i));
      five *= 5;
    }
    return t;
  }();
  if (k < static_cast<int>(kExact.size())) return kExact[static_cast<std::size_t>(k)];
  return DecimalToExtended(BigNat(1), k);
}

constexpr int kMaxPow10 = 4932;

// |x| * 10^k in extended precision: a multiplication for k > 0, a division
// for k < 0; split in two where 10^|k| itself lies beyond the range.
Extended ScaleByPow10(Extended x, int k) {
  if (k > kMaxPow10) return (x * Pow10(k - kMaxPow10)) * Pow10(kMaxPow10);
  if (k >= 0) return x * Pow10(k);
  return x / Pow10(-k);
}

// 10^k for 0 <= k <= 19.
std::uint64_t IntPow10(std::size_t k) {
  std::uint64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// Decimal digits of n, most significant first ("0" for zero).
std::string DigitsOf(U128 n) {
  char buf[40];
  char* end = buf + sizeof buf;
  char* p = end;
  while (n.hi != 0) {
    std::uint64_t digit = 0;
    const std::uint64_t high = n.hi / 10;
    const std::uint64_t low = detail::Div128(U128(n.hi % 10, n.lo), 10, digit);
    *--p = static_cast<char>('0' + static_cast<int>(digit));
    n = U128(high, low);
  }
  std::uint64_t small = n.lo;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(small % 10));
    small /= 10;
  } while (small != 0);
  return std::string(p, end);
}

// The 18 digits cut to their first `keep` (0..18), rounded up when the next
// digit is 5 or more. The result may have keep + 1 digits ("99|5" -> 100).
std::uint64_t KeepDigits(std::uint64_t digits, std::size_t keep) {
  const std::uint64_t divisor = IntPow10(18 - keep);
  std::uint64_t kept = digits / divisor;
  if (digits % divisor >= divisor / 2 && divisor > 1) ++kept;
  return kept;
}

std::string ExponentText(int e) {
  return (e < 0 ? "-" : "") + std::to_string(e < 0 ? -e : e);
}

}  // namespace

// ---------------------------------------------------------------------------

std::int32_t StrToInt(std::string_view text) {
  const auto fail = [&] { return EConvertError::NotInteger(text); };
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  bool hex = false;
  if (pos < n && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    hex = true;
    pos += 1;
  } else if (pos + 1 < n && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  if (pos == n) throw fail();
  std::uint64_t value = 0;
  for (; pos < n; ++pos) {
    if (hex) {
      const int d = HexValue(text[pos]);
      if (d < 0) throw fail();
      value = value * 16 + static_cast<std::uint64_t>(d);
      if (value > 0xFFFFFFFFu) throw fail();
    } else {
      if (!IsDigit(text[pos])) throw fail();
      value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
      if (value > 2147483648u) throw fail();
    }
  }
  if (hex) {
    // Up to 32 bits, taken as a two's-complement pattern: "$FFFFFFFF" is -1.
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  if (!negative && value > 2147483647u) throw fail();
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                            : static_cast<std::int64_t>(value));
}

Extended StrToFloat(std::string_view text, const FormatSettings& fs) {
  const auto fail = [&] { return EConvertError::NotFloat(text); };
  const std::string_view sep = fs.DecimalSeparator;
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // Significant digits, without leading zeros; exp10 counts the places the
  // decimal point lies to the right of them.
  std::string digits;
  std::int64_t exp10 = 0;
  bool sawMantissa = false;
  bool dropped = false;  // a non-zero digit beyond kMaxDigits
  const auto take = [&](char c, bool fraction) {
    sawMantissa = true;
    if (digits.size() < kMaxDigits) {
      if (!digits.empty() || c != '0') digits.push_back(c);
      if (fraction) --exp10;
    } else {
      if (!fraction) ++exp10;
      dropped = dropped || c != '0';
    }
  };
  while (pos < n && IsDigit(text[pos])) take(text[pos++], false);
  if (!sep.empty() && text.substr(pos).starts_with(sep)) {
    sawMantissa = true;
    pos += sep.size();
    while (pos < n && IsDigit(text[pos])) take(text[pos++], true);
  }
  if (!sawMantissa) throw fail();
  if (pos < n && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    bool expNegative = false;
    if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
      expNegative = text[pos] == '-';
      ++pos;
    }
    if (pos == n || !IsDigit(text[pos])) throw fail();
    std::int64_t e = 0;
    for (; pos < n && IsDigit(text[pos]); ++pos) {
      e = std::min<std::int64_t>(e * 10 + (text[pos] - '0'), 1'000'000'000);
    }
    exp10 += expNegative ? -e : e;
  }
  while (pos < n && text[pos] == ' ') ++pos;
  if (pos != n) throw fail();

  if (dropped) {  // stands for the digits cut off: strictly above what is kept
    digits.push_back('1');
    --exp10;
  }
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exp10;
  }
  Extended value = 0;
  if (!digits.empty() && digits.size() <= 19 && exp10 >= -27 && exp10 <= 27) {
    // Both operands exact (below 10^19 < 2^64, and 10^27 at most): one
    // multiplication or division rounds correctly.
    std::uint64_t whole = 0;
    for (char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    const auto w = static_cast<Extended>(whole);
    value = exp10 >= 0 ? w * Pow10(static_cast<int>(exp10)) : w / Pow10(static_cast<int>(-exp10));
  } else if (!digits.empty()) {
    const auto count = static_cast<std::int64_t>(digits.size());
    if (count + exp10 - 1 > kMaxPow10) throw fail();  // 1E4933 and up
    if (count + exp10 >= -4952) {                       // else below the range: 0
      BigNat big;
      for (std::size_t i = 0; i < digits.size(); i += 9) {
        const std::size_t len = std::min<std::size_t>(9, digits.size() - i);
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (std::size_t j = 0; j < len; ++j) {
          chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i + j] - '0');
          scale *= 10;
        }
        big.MulAdd(scale, chunk);
      }
      value = DecimalToExtended(std::move(big), exp10);
      if (value.IsInf()) throw fail();
    }
  }
  return negative ? -value : value;
}

std::string IntToStr(std::int64_t n) {
  const bool negative = n < 0;
  std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string s;
  do {
    s.push_back(static_cast<char>('0' + u % 10));
    u /= 10;
  } while (u != 0);
  if (negative) s.push_back('-');
  std::reverse(s.begin(), s.end());
  return s;
}

Decimal18 ToDecimal18(Extended x) {
  x = x.Abs();
  const int exp2 = x.BinaryExponent();  // x = f * 2^exp2, 0.5 <= f < 1
  // floor(log10(x)) or one less (78913 / 2^18 is just below log10(2)); one
  // exact comparison settles that where the power of ten is exact, and the
  // loop below settles the rest.
  int e = ((exp2 - 1) * 78913) >> 18;
  if (e + 1 >= 0 && e + 1 <= 27 && x >= Pow10(e + 1)) ++e;
  for (int attempt = 0;; ++attempt) {
    // Adding 2^63 to the scaled value (below 2^61) rounds it to a whole
    // number, ties to even; the sum's 64-bit significand is then 2^63 plus
    // that number.
    constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;
    const Extended biased = ScaleByPow10(x, 17 - e) + Extended(kTwo63);
    const std::uint64_t r = biased.Significand() - kTwo63;
    if (attempt < 4 && r >= 1'000'000'000'000'000'000u) {
      ++e;
    } else if (attempt < 4 && r < 100'000'000'000'000'000u) {
      --e;
    } else {
      return {std::clamp<std::uint64_t>(r, 100'000'000'000'000'000u, 999'999'999'999'999'999u), e};
    }
  }
}

std::string FloatToStr(Extended x, const FormatSettings& fs) {
  if (x.IsNaN()) return "NAN";
  if (x.IsInf()) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0";
  const Decimal18 d = ToDecimal18(x);
  int e = d.Exponent;
  std::string digits = DigitsOf(KeepDigits(d.Digits, 15));  // 15 or, after a carry, 16
  if (digits.size() > 15) ++e;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = x < 0 ? "-" : "";
  const auto count = static_cast<int>(digits.size());
  if (e >= -4 && e < 15) {
    if (e >= 0) {
      const auto whole = static_cast<std::size_t>(e + 1);
      if (digits.size() <= whole) {
        out += digits + std::string(whole - digits.size(), '0');
      } else {
        out += digits.substr(0, whole) + fs.DecimalSeparator + digits.substr(whole);
      }
    } else {
      out += "0" + fs.DecimalSeparator + std::string(static_cast<std::size_t>(-e - 1), '0') +
             digits;
    }
  } else {
    out += digits.substr(0, 1);
    if (count > 1) out += fs.DecimalSeparator + digits.substr(1);
    out += "E" + ExponentText(e);
  }
  return out;
}

std::string FormatFloat(std::string_view pattern, Extended x, const FormatSettings& fs) {
  // The pattern: "#...#0...0" for the whole part ('0' a digit always shown),
  // then optionally "." and "0...0#...#" for the decimals ('#' shown when not
  // zero).
  const std::size_t point = pattern.find('.');
  const std::string_view whole = pattern.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
  const auto run = [](std::string_view p, std::size_t from, char c) {
    return std::min(p.find_first_not_of(c, from), p.size());
  };
  const std::size_t hashes = run(whole, 0, '#');
  const std::size_t minWhole = run(whole, hashes, '0') - hashes;
  const std::size_t minFraction = run(fraction, 0, '0');
  const std::size_t maxFraction = fraction.size();
  if (minWhole == 0 || hashes + minWhole != whole.size() || maxFraction > 18 ||
      run(fraction, minFraction, '#') != maxFraction) {
    throw std::invalid_argument("unsupported number pattern");
  }

  if (!x.IsFinite() || x.Abs() >= Extended(IntPow10(18))) return FloatToStr(x, fs);

  // |x| rounded to maxFraction decimals, as a whole number of those units.
  U128 units;
  if (x != 0) {
    const Decimal18 d = ToDecimal18(x);
    const long keep = long{d.Exponent} + 1 + static_cast<long>(maxFraction);
    if (keep >= 18) {
      units = detail::Mul64(d.Digits, IntPow10(static_cast<std::size_t>(keep - 18)));  // < 10^20
    } else if (keep >= 0) {
      units = KeepDigits(d.Digits, static_cast<std::size_t>(keep));
    }
  }
  std::string all = DigitsOf(units);
  if (all.size() <= maxFraction) all.insert(0, maxFraction + 1 - all.size(), '0');
  std::string intDigits = all.substr(0, all.size() - maxFraction);
  std::string fracDigits = all.substr(all.size() - maxFraction);
  intDigits.erase(0, std::min(intDigits.find_first_not_of('0'), intDigits.size()));
  if (intDigits.size() < minWhole) intDigits.insert(0, minWhole - intDigits.size(), '0');
  std::size_t shown = maxFraction;
  while (shown > minFraction && fracDigits[shown - 1] == '0') --shown;
  fracDigits.resize(shown);

  std::string out = (x < 0 && !units.IsZero()) ? "-" : "";
  out += intDigits;
  if (!fracDigits.empty()) out += fs.DecimalSeparator + fracDigits;
  return out;
}

std::int64_t Trunc(Extended x) {
  // In range exactly when the cut value lies in [-2^63, 2^63): both bounds
  // below are exact extended values.
  constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;
  if (!(x > -Extended(kTwo63 + 1) && x < Extended(kTwo63))) throw EInvalidOp();
  return x.TruncatedInt64();
}

}  // namespace orbilo
