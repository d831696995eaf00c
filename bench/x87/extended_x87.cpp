// What the number texts need of the x87 reference (bench/x87/orbilo/
// extended.h): one correctly rounded value from a significand with further
// bits, rounded in integers first where the result is subnormal, so that the
// hardware's scaling is exact.
#include "extended_detail.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace orbilo::detail {

Extended RoundToExtended(bool negative, std::int64_t exponent, std::uint64_t sig,
                         std::uint64_t extra) {
  const Extended zero = negative ? -Extended(0.0) : Extended(0.0);
  if (sig == 0 && extra == 0) return zero;
  // Bring the top bit of sig:extra to bit 63 of sig.
  while ((sig >> 63) == 0) {
    sig = (sig << 1) | (extra >> 63);
    extra <<= 1;
    --exponent;
  }
  // Keep 64 bits, fewer below the normal range; round half to even.
  const std::int64_t drop = exponent >= 1 ? 0 : 1 - exponent;
  if (drop >= 65) return zero;  // below half the smallest subnormal
  __extension__ using U128 = unsigned __int128;
  const U128 whole = (static_cast<U128>(sig) << 64) | extra;
  const int cut = static_cast<int>(64 + drop);  // 64..128
  U128 kept = cut < 128 ? whole >> cut : 0;
  const U128 rest = cut < 128 ? whole - (kept << cut) : whole;
  const U128 half = static_cast<U128>(1) << (cut - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // kept <= 2^64 is exact in long double, and so is the scaling.
  long double v = static_cast<long double>(kept);
  v = std::ldexp(v, static_cast<int>(exponent - 16383 - 63 + drop));
  const Extended x = Extended::FromX87(v);
  return negative ? -x : x;
}

}  // namespace orbilo::detail
