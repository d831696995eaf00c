// The software extended type. On x86 every operation is checked against the
// x87 unit bit for bit, over a large fixed-seed sample of operands (ordinary
// values, both ends of the double and the extended range, subnormals, exact
// ties, carries into the next binade, zeros, infinities, NaNs and signs, and
// the encodings the type never makes itself: pseudo-denormals, unnormals,
// pseudo-infinities and pseudo-NaNs) and a grid of every exponent class with
// every significand pattern.
// On every processor the same sample must give the same bits: a digest of
// each operation's results over it, taken from an x86 run that matched the
// x87 unit, and a table of named cases.
#include "orbilo/extended.h"
#include "x87.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orbilo {
namespace {

constexpr Extended X(std::uint16_t se, std::uint64_t sig) { return Extended::FromBits(se, sig); }

std::string Hex(Extended x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04X:%016" PRIX64, x.SignExponent(), x.Significand());
  return buf;
}

bool SameBits(Extended a, Extended b) {
  return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

// ---------------------------------------------------------------------------
// The sample
// ---------------------------------------------------------------------------

constexpr int kBias = 16383;

class Sample {
 public:
  explicit Sample(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Bits() { return rng_(); }

  // A significand: random, or a pattern that makes ties and carries likely.
  std::uint64_t Significand() {
    const std::uint64_t r = rng_();
    switch (rng_() % 8) {
      case 0: return ~std::uint64_t{0} << (r % 4);                     // ones: carries
      case 1: return (std::uint64_t{1} << 63) | (r % 4);                // just above a power of two
      case 2: return r & (~std::uint64_t{0} << (40 + rng_() % 24));     // few bits: exact products
      case 3: return (std::uint64_t{1} << 63) | (std::uint64_t{1} << (r % 63));
      default: return r;
    }
  }

  Extended Operand() {
    const bool negative = (rng_() & 1) != 0;
    const std::uint64_t sig = Significand();
    int exponent = 0;
    switch (rng_() % 16) {
      case 6: exponent = static_cast<int>(rng_() % 70); break;             // bottom, subnormals
      case 7: exponent = 0x7FFE - static_cast<int>(rng_() % 70); break;    // top of the range
      case 8: exponent = kBias + 1023 - 35 + static_cast<int>(rng_() % 70); break;  // double's top
      case 9: exponent = kBias - 1022 - 70 + static_cast<int>(rng_() % 100); break;  // double's bottom
      case 10: return X(negative ? 0x8000 : 0, 0);                          // zeros
      case 11: return negative ? -Extended::Infinity() : Extended::Infinity();
      case 12: {  // NaNs, quiet or signalling, with a payload
        const std::uint64_t payload = (rng_() >> 2) | 1;
        const std::uint64_t quiet = (rng_() & 1) != 0 ? std::uint64_t{1} << 62 : 0;
        return X(negative ? 0xFFFF : 0x7FFF, (std::uint64_t{1} << 63) | quiet | payload);
      }
      case 13: return Extended(static_cast<std::int64_t>(rng_() % 2001) - 1000);
      case 14: return Extended(detail::BitCast<double>(rng_()));
      case 15: exponent = 1 + static_cast<int>(rng_() % 0x7FFE); break;
      default: exponent = kBias - 70 + static_cast<int>(rng_() % 140); break;  // ordinary
    }
    return Make(negative, exponent, sig);
  }

  // A second operand: unrelated, or near the first, where additions cancel,
  // tie and carry.
  Extended Partner(Extended a) {
    const int aExponent = a.SignExponent() & 0x7FFF;
    switch (rng_() % 6) {
      case 0:
      case 1: {  // one draw a statement: the order of arguments is not fixed
        const int exponent = aExponent - 70 + static_cast<int>(rng_() % 141);
        const bool negative = (rng_() & 1) != 0;
        return Make(negative, std::clamp(exponent, 0, 0x7FFE), Significand());
      }
      case 2: {
        const auto se = static_cast<std::uint16_t>(a.SignExponent() ^ (rng_() & 0x8000));
        return X(se, a.Significand() + (rng_() % 3) - 1);
      }
      default: return Operand();
    }
  }

 private:
  // Mostly the encoding the type itself makes (the integer bit set exactly
  // when the exponent is not 0); one in eight keeps the pattern's own
  // integer bit: pseudo-denormals, unnormals, pseudo-infinities and -NaNs.
  Extended Make(bool negative, int exponent, std::uint64_t sig) {
    constexpr std::uint64_t top = std::uint64_t{1} << 63;
    if (rng_() % 8 != 0) sig = exponent == 0 ? sig & ~top : sig | top;
    return X(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent), sig);
  }

  std::mt19937_64 rng_;
};

constexpr int kPairs = 1'000'000;

// FNV-1a over the results of each operation.
class Digest {
 public:
  void Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3u;
    }
  }
  void Add(Extended x) {
    Add(x.Significand());
    Add(x.SignExponent());
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325u;
};

enum Operation { kAdd, kSub, kMul, kDiv, kCompare, kToDouble, kFromDouble, kFromInteger,
                 kScaled, kBinaryExponent, kTruncated, kOperationCount };

const char* const kNames[kOperationCount] = {
    "add", "subtract", "multiply", "divide", "compare", "to double", "from double",
    "from integers", "scaled", "binary exponent", "truncated"};

struct Case {
  Extended a, b;
  double d;
  std::int64_t i;
  int n;
};

Case NextCase(Sample& sample) {
  Case c;
  c.a = sample.Operand();
  c.b = sample.Partner(c.a);
  c.d = detail::BitCast<double>(sample.Bits());
  const std::uint64_t r = sample.Bits();
  c.i = r % 3 == 0 ? static_cast<std::int64_t>(r) : static_cast<std::int64_t>(r >> (r % 64)) - 1000;
  const std::uint64_t s = sample.Bits();
  c.n = s % 4 == 0 ? static_cast<int>(s % 70000) - 35000 : static_cast<int>(s % 200) - 100;
  return c;
}

// Operands as TestFloat makes them: every exponent class (zero and
// subnormal, the smallest normals, around 1 and 2^-64 below it, where sums
// keep only a round or a sticky bit, the largest, infinity and NaN) with
// every significand pattern (zero, one bit low and high, all ones, ones
// without the integer bit, alternating bits, a double's round bit set or
// clear with and without sticky bits), both signs. The integer bit is as the
// pattern has it, so every encoding of the 80 bits appears.
std::vector<Extended> Grid() {
  constexpr std::uint64_t top = std::uint64_t{1} << 63, ones = ~std::uint64_t{0};
  constexpr int kExponents[] = {0, 1, 2, 0x3FBE, 0x3FBF, 0x3FC0, 0x3FFE, 0x3FFF, 0x4000,
                                0x7FFD, 0x7FFE, 0x7FFF};
  constexpr std::uint64_t kSignificands[] = {
      0, 1, 3, top >> 1, (top >> 1) | 1, top, top | 1, top | (top >> 1), top | (top >> 2),
      ones, ones >> 1, ones << 1, ones << 11, 0xAAAAAAAAAAAAAAAA, 0x5555555555555555,
      top | 0x5555555555555555, top | 0x400, top | 0x401, top | 0xC00, top | 0x3FF};
  std::vector<Extended> grid;
  for (const int exponent : kExponents) {
    for (const std::uint64_t sig : kSignificands) {
      for (const int sign : {0, 0x8000})
        grid.push_back(X(static_cast<std::uint16_t>(sign | exponent), sig));
    }
  }
  return grid;
}

// The sample's cases, then every ordered pair of the grid's operands (the
// other operands of those cases from the sample's generator, their powers of
// two from a list of range edges).
template <class F>
void ForEachCase(F&& f) {
  Sample sample(20261216);
  for (int k = 0; k < kPairs; ++k) f(NextCase(sample));
  constexpr int kPowers[] = {0, 1, -1, 63, -64, 16382, -16382, -16445, 32767, -32768};
  const std::vector<Extended> grid = Grid();
  std::size_t k = 0;
  for (const Extended a : grid) {
    for (const Extended b : grid) {
      Case c = NextCase(sample);
      c.a = a;
      c.b = b;
      c.n = kPowers[k++ % std::size(kPowers)];
      f(c);
    }
  }
}

int CompareBits(Extended a, Extended b) {
  return (a < b) | (a == b) << 1 | (a <= b) << 2 | (a > b) << 3 | (a >= b) << 4 | (a != b) << 5;
}

// TruncatedInt64 is defined for values whose whole part fits in 64 bits.
bool Truncatable(Extended x) {
  constexpr std::uint64_t two63 = std::uint64_t{1} << 63;
  return x > -Extended(two63 + 1) && x < Extended(two63);
}

// The software results of one case, as digest words per operation.
void Digests(const Case& c, Digest (&d)[kOperationCount]) {
  d[kAdd].Add(c.a + c.b);
  d[kSub].Add(c.a - c.b);
  d[kMul].Add(c.a * c.b);
  d[kDiv].Add(c.a / c.b);
  d[kCompare].Add(static_cast<std::uint64_t>(CompareBits(c.a, c.b)));
  d[kToDouble].Add(detail::BitCast<std::uint64_t>(static_cast<double>(c.a)));
  d[kFromDouble].Add(Extended(c.d));
  d[kFromInteger].Add(Extended(c.i));
  d[kFromInteger].Add(Extended(static_cast<std::uint64_t>(c.i)));
  d[kFromInteger].Add(Extended(static_cast<std::int32_t>(c.i)));
  d[kScaled].Add(c.a.Scaled(c.n));
  if (c.a.IsFinite() && !c.a.IsZero())
    d[kBinaryExponent].Add(static_cast<std::uint64_t>(c.a.BinaryExponent()));
  if (Truncatable(c.a)) d[kTruncated].Add(static_cast<std::uint64_t>(c.a.TruncatedInt64()));
}

// The digests of an x86-64 run whose every result matched the x87 unit
// (MatchesTheX87UnitBitForBit below). A change of the sample changes them:
// take the new ones from an x86 run where that test passes.
constexpr std::uint64_t kExpectedDigests[kOperationCount] = {
    0x2609a51307f77e38, 0x9c6dcf7ede636551, 0x6c66f04ca757c08a, 0x59bbad02da86662c,
    0x8df088814572a380, 0x92f834b077ef63fc, 0xa038b276c7200858, 0x644bd69ccd99b03f,
    0xa3b65cf2fc250a8e, 0xbbd8c11fbfab2ae0, 0x38b4ec95e5f15525,
};

TEST(Extended, SameBitsOnEveryProcessor) {
  Digest digests[kOperationCount];
  ForEachCase([&](const Case& c) { Digests(c, digests); });
  for (int op = 0; op < kOperationCount; ++op) {
    EXPECT_EQ(digests[op].Value(), kExpectedDigests[op])
        << kNames[op] << ": 0x" << std::hex << digests[op].Value();
  }
}

#ifdef ORBILO_HAVE_X87
using test::FromX87;
using test::ToX87;

// Reports the first few differences; the operands are spelled out only then.
class Mismatches {
 public:
  template <typename Operands>
  void Check(const char* op, Operands operands, std::uint64_t got, std::uint64_t want) {
    if (got != want && ++count_ <= 10) {
      ADD_FAILURE() << op << "(" << operands() << "): software 0x" << std::hex << got
                    << ", x87 0x" << want;
    }
  }
  template <typename Operands>
  void Check(const char* op, Operands operands, Extended got, Extended want) {
    if (!SameBits(got, want) && ++count_ <= 10) {
      ADD_FAILURE() << op << "(" << operands() << "): software " << Hex(got) << ", x87 "
                    << Hex(want);
    }
  }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

std::uint64_t DoubleBits(double d) { return detail::BitCast<std::uint64_t>(d); }

TEST(Extended, MatchesTheX87UnitBitForBit) {
  Mismatches m;
  ForEachCase([&](const Case& c) {
    const long double a = ToX87(c.a), b = ToX87(c.b);
    const auto ab = [&] { return Hex(c.a) + ", " + Hex(c.b); };
    const auto justA = [&] { return Hex(c.a); };
    m.Check("add", ab, c.a + c.b, FromX87(a + b));
    m.Check("subtract", ab, c.a - c.b, FromX87(a - b));
    m.Check("multiply", ab, c.a * c.b, FromX87(a * b));
    m.Check("divide", ab, c.a / c.b, FromX87(a / b));
    const int hardware = (a < b) | (a == b) << 1 | (a <= b) << 2 | (a > b) << 3 |
                         (a >= b) << 4 | (a != b) << 5;
    m.Check("compare", ab, static_cast<std::uint64_t>(CompareBits(c.a, c.b)),
            static_cast<std::uint64_t>(hardware));
    m.Check("to double", justA, DoubleBits(static_cast<double>(c.a)),
            DoubleBits(static_cast<double>(a)));
    m.Check("from double", [&] { return std::to_string(DoubleBits(c.d)); }, Extended(c.d),
            FromX87(static_cast<long double>(c.d)));
    const auto u = static_cast<std::uint64_t>(c.i);
    const auto i32 = static_cast<std::int32_t>(c.i);
    const auto integer = [&] { return std::to_string(c.i); };
    m.Check("from int64", integer, Extended(c.i), FromX87(static_cast<long double>(c.i)));
    m.Check("from uint64", integer, Extended(u), FromX87(static_cast<long double>(u)));
    m.Check("from int32", integer, Extended(i32), FromX87(static_cast<long double>(i32)));
    m.Check("scaled", [&] { return Hex(c.a) + ", " + std::to_string(c.n); }, c.a.Scaled(c.n),
            FromX87(test::Fscale(a, c.n)));
    if (c.a.IsFinite() && !c.a.IsZero()) {
      int e = 0;
      std::frexp(a, &e);
      m.Check("binary exponent", justA, static_cast<std::uint64_t>(c.a.BinaryExponent()),
              static_cast<std::uint64_t>(e));
    }
    if (Truncatable(c.a)) {
      m.Check("truncated", justA, static_cast<std::uint64_t>(c.a.TruncatedInt64()),
              static_cast<std::uint64_t>(static_cast<std::int64_t>(a)));
    }
  });
  EXPECT_EQ(m.Count(), 0);
}
#endif

// ---------------------------------------------------------------------------
// Named cases, each the x87 unit's answer
// ---------------------------------------------------------------------------

enum class Op { kAdd, kSub, kMul, kDiv };

struct Row {
  const char* name;
  Op op;
  Extended a, b, want;
};

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr Extended kTwo63 = X(0x403E, kTop);          // 2^63
constexpr Extended kHalf = X(0x3FFE, kTop);           // 0.5
constexpr Extended kMinNormal = X(0x0001, kTop);      // 2^-16382
constexpr Extended kOnePlusUlp = X(0x3FFF, kTop | 1);  // 1 + 2^-63

const Row kRows[] = {
    {"a tie rounds down to even", Op::kAdd, kTwo63, kHalf, kTwo63},
    {"a tie rounds up to even", Op::kAdd, X(0x403E, kTop | 1), kHalf, X(0x403E, kTop | 2)},
    {"above the tie rounds up", Op::kAdd, kTwo63, X(0x3FFE, kTop | 1), X(0x403E, kTop | 1)},
    {"rounds up into the next binade", Op::kAdd, X(0x403E, ~std::uint64_t{0}), kHalf,
     X(0x403F, kTop)},
    {"a far smaller addend only sets the sticky bit", Op::kAdd, X(0x3FFF, kTop),
     X(0x3F00, kTop), X(0x3FFF, kTop)},
    {"cancellation is exact", Op::kSub, X(0x3FFF, kTop | 1), X(0x3FFF, kTop), X(0x3FC0, kTop)},
    {"x - x is +0", Op::kSub, kTwo63, kTwo63, X(0x0000, 0)},
    {"-0 + -0 is -0", Op::kAdd, X(0x8000, 0), X(0x8000, 0), X(0x8000, 0)},
    {"-0 + +0 is +0", Op::kAdd, X(0x8000, 0), X(0x0000, 0), X(0x0000, 0)},
    {"1/3 rounds up", Op::kDiv, 1, 3, X(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
    {"2/3 rounds up", Op::kDiv, 2, 3, X(0x3FFE, 0xAAAAAAAAAAAAAAAB)},
    {"1/10", Op::kDiv, 1, 10, X(0x3FFB, 0xCCCCCCCCCCCCCCCD)},
    {"the largest finite doubled overflows", Op::kMul, Extended::Max(), 2, Extended::Infinity()},
    {"half an ulp above the largest finite overflows", Op::kAdd, Extended::Max(),
     X(0x7FBE, kTop), Extended::Infinity()},
    {"the smallest normal halved is subnormal", Op::kMul, kMinNormal, kHalf,
     X(0x0000, std::uint64_t{1} << 62)},
    {"half the smallest subnormal ties to 0", Op::kMul, Extended::TrueMin(), kHalf, 0},
    {"1.5 smallest subnormals tie to 2", Op::kMul, Extended::TrueMin(), 1.5, X(0x0000, 2)},
    {"the largest subnormal rounds up to the smallest normal", Op::kMul,
     X(0x0000, kTop - 1), kOnePlusUlp, kMinNormal},
    {"a pseudo-denormal is the smallest normal's value", Op::kAdd, X(0x0000, kTop),
     X(0x0000, kTop), X(0x0002, kTop)},
    {"a pseudo-denormal less the smallest normal is +0", Op::kSub, X(0x0000, kTop), kMinNormal,
     X(0x0000, 0)},
    {"an unnormal is an invalid operand", Op::kMul, X(0x3FFF, 1), 1, Extended::NaN()},
    {"subnormals add exactly into the normal range", Op::kAdd, X(0x0000, kTop - 1),
     Extended::TrueMin(), kMinNormal},
    {"1/0 is infinity", Op::kDiv, 1, 0, Extended::Infinity()},
    {"-1/0 is minus infinity", Op::kDiv, -1, 0, -Extended::Infinity()},
    {"0/0 is the indefinite NaN", Op::kDiv, 0, 0, Extended::NaN()},
    {"0 * infinity is the indefinite NaN", Op::kMul, 0, Extended::Infinity(), Extended::NaN()},
    {"infinity - infinity is the indefinite NaN", Op::kSub, Extended::Infinity(),
     Extended::Infinity(), Extended::NaN()},
    {"a signalling NaN comes back quiet", Op::kAdd, X(0x7FFF, kTop | 5), 1,
     X(0x7FFF, kTop | (kTop >> 1) | 5)},
    {"of two NaNs the larger significand", Op::kMul, X(0x7FFF, kTop | (kTop >> 1) | 5),
     X(0xFFFF, kTop | (kTop >> 1) | 9), X(0xFFFF, kTop | (kTop >> 1) | 9)},
};

Extended Apply(Op op, Extended a, Extended b) {
  switch (op) {
    case Op::kAdd: return a + b;
    case Op::kSub: return a - b;
    case Op::kMul: return a * b;
    case Op::kDiv: return a / b;
  }
  return Extended::NaN();
}

TEST(Extended, NamedCases) {
  for (const Row& r : kRows) {
    EXPECT_PRED2(SameBits, Apply(r.op, r.a, r.b), r.want)
        << r.name << ": got " << Hex(Apply(r.op, r.a, r.b)) << ", want " << Hex(r.want);
#ifdef ORBILO_HAVE_X87
    const long double a = ToX87(r.a), b = ToX87(r.b);
    const long double x87 = r.op == Op::kAdd   ? a + b
                            : r.op == Op::kSub ? a - b
                            : r.op == Op::kMul ? a * b
                                               : a / b;
    EXPECT_PRED2(SameBits, FromX87(x87), r.want) << r.name << ": the x87 unit gives "
                                                 << Hex(FromX87(x87));
#endif
  }
}

TEST(Extended, ConversionsAndComparisons) {
  // Narrowing to double: ties to even, overflow to infinity, gradual underflow.
  EXPECT_EQ(static_cast<double>(X(0x3FFF, kTop | 0x400)), 1.0);  // tie, even below
  EXPECT_EQ(static_cast<double>(X(0x3FFF, kTop | 0xC00)), 1.0 + 0x1p-51);  // tie, even above
  EXPECT_EQ(static_cast<double>(X(0x43FE, ~std::uint64_t{0})), HUGE_VAL);
  EXPECT_EQ(static_cast<double>(X(0x43FE, 0xFFFFFFFFFFFFFBFF)), std::numeric_limits<double>::max());
  EXPECT_EQ(static_cast<double>(X(0x3BCD, kTop)), 0x1p-1074);  // the smallest double
  EXPECT_EQ(static_cast<double>(X(0x3BCC, kTop)), 0.0);        // 2^-1075 ties to 0
  EXPECT_EQ(static_cast<double>(X(0x3BCC, kTop | kTop >> 1)), 0x1p-1074);
  EXPECT_TRUE(std::signbit(static_cast<double>(-Extended::TrueMin())));
  // Widening is exact, subnormal doubles included.
  EXPECT_PRED2(SameBits, Extended(0x1p-1074), X(0x3BCD, kTop));
  EXPECT_PRED2(SameBits, Extended(-0.0), X(0x8000, 0));
  EXPECT_PRED2(SameBits, Extended(std::numeric_limits<std::int64_t>::min()), X(0xC03E, kTop));
  EXPECT_PRED2(SameBits, Extended(~std::uint64_t{0}), X(0x403E, ~std::uint64_t{0}));
  // NaN is unordered; the zeros are equal.
  EXPECT_FALSE(Extended::NaN() == Extended::NaN());
  EXPECT_TRUE(Extended::NaN() != Extended::NaN());
  EXPECT_FALSE(Extended::NaN() < 1 || Extended::NaN() >= 1);
  EXPECT_TRUE(Extended(0.0) == Extended(-0.0));
  EXPECT_TRUE(-Extended::Infinity() < -Extended::Max());
  EXPECT_TRUE(Extended::TrueMin() > 0 && -Extended::TrueMin() < 0);
  EXPECT_TRUE(X(0x0000, kTop) == kMinNormal && X(0x8000, kTop) < -X(0x0000, kTop - 1));
  EXPECT_PRED2(SameBits, X(0x3FFF, 1).Scaled(3), Extended::NaN());  // an unnormal
  EXPECT_EQ(Extended(-2.75).TruncatedInt64(), -2);
  EXPECT_EQ(Extended(0.0).Scaled(5000).IsZero(), true);
  EXPECT_EQ(Extended(1).Scaled(20000), Extended::Infinity());
}

}  // namespace
}  // namespace orbilo
