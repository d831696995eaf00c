// The x87 unit's own 80-bit long double, the reference the software extended
// type is checked against where it exists (x86 with GCC or Clang).
#pragma once

#include "orbilo/extended.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define ORBILO_HAVE_X87 1

namespace orbilo::test {

// The same bits, little-endian: the significand, then sign and exponent.
inline long double ToX87(Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t sig = x.Significand();
  const std::uint16_t se = x.SignExponent();
  std::memcpy(bytes, &sig, 8);
  std::memcpy(bytes + 8, &se, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

inline Extended FromX87(long double v) {
  std::uint64_t sig = 0;
  std::uint16_t se = 0;
  std::memcpy(&sig, &v, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return Extended::FromBits(se, sig);
}

// a * 2^n as the unit's FSCALE gives it: an invalid encoding gives the
// indefinite NaN, a signalling NaN comes back quiet. (The C libraries'
// ldexpl works on the bits in software and does neither.)
inline long double Fscale(long double a, int n) {
  long double result;
  const long double power = n;
  __asm__("fscale" : "=t"(result) : "0"(a), "u"(power));
  return result;
}

}  // namespace orbilo::test

#endif
