// Fuzz target for the software extended type: every operation against the
// x87 unit's own long double, bit for bit.
//
// Input: two 80-bit operands a and b (10 bytes each: 8 bytes significand,
// then sign and exponent, little-endian, every encoding as it comes), then a
// 16-bit power of two n, then 8 bytes read both as a double and as a 64-bit
// integer. Missing bytes are zeros.
#include "fuzz_support.h"
#include "orbilo/extended.h"
#include "x87.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using orbilo::Extended;
using orbilo::fuzz::ExtendedFromBytes;
using orbilo::fuzz::Require;
using orbilo::test::FromX87;
using orbilo::test::ToX87;

std::string Hex(Extended x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04X:%016" PRIX64, x.SignExponent(), x.Significand());
  return buf;
}

void Same(const char* op, Extended a, Extended b, Extended got, long double want) {
  const Extended w = FromX87(want);
  Require(got.SignExponent() == w.SignExponent() && got.Significand() == w.Significand(),
          std::string(op) + ": the software type differs from the x87 unit",
          Hex(a) + " " + Hex(b) + " -> " + Hex(got) + ", x87 " + Hex(w));
}

void Same(const char* op, Extended a, std::uint64_t got, std::uint64_t want) {
  Require(got == want, std::string(op) + ": the software type differs from the x87 unit",
          Hex(a) + " -> " + std::to_string(got) + ", x87 " + std::to_string(want));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[38] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const Extended a = ExtendedFromBytes(bytes), b = ExtendedFromBytes(bytes + 10);
  std::int16_t n = 0;
  std::memcpy(&n, bytes + 20, sizeof n);
  std::uint64_t word = 0;
  std::memcpy(&word, bytes + 22, sizeof word);
  const long double x = ToX87(a), y = ToX87(b);

  Same("add", a, b, a + b, x + y);
  Same("subtract", a, b, a - b, x - y);
  Same("multiply", a, b, a * b, x * y);
  Same("divide", a, b, a / b, x / y);
  const auto compare = [](auto p, auto q) {
    return static_cast<std::uint64_t>((p < q) | (p == q) << 1 | (p <= q) << 2 | (p > q) << 3 |
                                      (p >= q) << 4 | (p != q) << 5);
  };
  Same("compare", a, compare(a, b), compare(x, y));
  Same("to double", a, std::bit_cast<std::uint64_t>(static_cast<double>(a)),
       std::bit_cast<std::uint64_t>(static_cast<double>(x)));
  const double d = std::bit_cast<double>(word);
  Same("from double", a, b, Extended(d), static_cast<long double>(d));
  const auto i = static_cast<std::int64_t>(word);
  Same("from int64", a, b, Extended(i), static_cast<long double>(i));
  Same("from uint64", a, b, Extended(word), static_cast<long double>(word));
  Same("scaled", a, b, a.Scaled(n), orbilo::test::Fscale(x, n));
  if (a.IsFinite() && !a.IsZero()) {
    int e = 0;
    std::frexp(x, &e);
    Same("binary exponent", a, static_cast<std::uint64_t>(a.BinaryExponent()),
         static_cast<std::uint64_t>(e));
  }
  constexpr std::uint64_t two63 = std::uint64_t{1} << 63;
  if (a > -Extended(two63 + 1) && a < Extended(two63)) {
    Same("truncated", a, static_cast<std::uint64_t>(a.TruncatedInt64()),
         static_cast<std::uint64_t>(static_cast<std::int64_t>(x)));
  }
  return 0;
}
