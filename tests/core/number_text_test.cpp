// Number texts: rows on both sides of every boundary, named for the fault
// they catch, and two independent oracles (the C library's correctly rounded
// conversions, used here only as a reference in the "C" locale).
#include "conversion.h"
#include "orbilo/core.h"
#include "text_check.h"
#include "x87.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orbilo {
namespace {

// Checks the conversions between texts and numbers by running tables of rows and, in two tests,
// long series of pseudo-random inputs. Expected floating-point results are compared by their bits,
// so one wrong last bit fails a row. Expected and input texts are mostly written with "," and
// rewritten for the separator under test, so one table serves several settings. Rejected inputs
// must throw, and the tables of bad texts also pin the exact message. The random series compare
// against strtold or against a digit-by-digit decimal calculation written here, which shares no
// code with the conversions.
const FormatSettings kComma{","};
const FormatSettings kPoint{"."};

// Gives an expected value directly as bits, so a row does not depend on the parser it tests. The
// value is sig / 2^63 * 2^(se - 0x3FFF): with se 0x3FFF and sig 0x8CCCCCCCCCCCCCCD that is the
// extended value nearest to 1.1.
constexpr Extended X(std::uint16_t se, std::uint64_t sig) { return Extended::FromBits(se, sig); }

// Stricter than a numeric comparison: zero and negative zero differ here, although they compare
// equal as numbers.
bool SameBits(Extended a, Extended b) {
  return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

// A value read from its decimal text (with a point): the rows of the
// formatting tests name their inputs as a person writes them.
Extended E(const char* text) { return StrToFloat(text, kPoint); }

// ---------------------------------------------------------------------------
// StrToInt
// ---------------------------------------------------------------------------

TEST(StrToInt, Accepts) {
  // A sign may stand before a hexadecimal prefix but not after it: "-$10" is -16, while "0x-1" is
  // among the rejected texts. "-$80000000" negates the smallest 32-bit value, which has no
  // positive counterpart and so stays itself.
  const std::vector<std::pair<std::string, std::int32_t>> rows = {
      {"0", 0},
      {"7", 7},
      {" 7", 7},  // leading blanks skipped
      {"   -7", -7},
      {"+5", 5},
      {"-0", 0},
      {"007", 7},  // leading zeros
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"$FFFFFFFF", -1},  // 32 bits taken as two's complement
      {"$7fffffff", 2147483647},
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$000000001", 1},  // leading zeros do not count against 32 bits
      {"x10", 16},
      {"X10", 16},
      {"0x1f", 31},
      {"0X1F", 31},
      {"-$10", -16},
      {"-$80000000", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& [text, value] : rows) EXPECT_EQ(StrToInt(text), value) << "'" << text << "'";
}

TEST(StrToInt, RejectsWithTheWholeTextInTheMessage) {
  // The row with "7\0" passes its length, since a plain literal would end at the zero byte and
  // become the valid text "7". "2147483648" and "-2147483649" are each one step outside the range,
  // and "$100000000" needs 33 bits.
  const std::vector<std::string> rows = {
      "",  " ",    "7 ",  "2147483648", "-2147483649", "$100000000", "$",
      "0x", "x",   "-",   "+",          "--5",         "+-5",        "- 5",
      "1.5", "1,5", "12a", "\t7",       "1e3",         "\u0663",     "$G",
      "99999999999999999999", std::string("7\0", 2), "0x-1", "$ 1", "٫"};
  for (const std::string& text : rows) {
    try {
      StrToInt(text);
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    }
  }
}

// ---------------------------------------------------------------------------
// StrToFloat
// ---------------------------------------------------------------------------

struct FloatRow {
  std::string text;  // written with ","; the test swaps in the separator
  // Whole numbers and fractions such as 0.5 are exact as literals. A value like 0,1 must be given
  // through X, because the double 0.1 has fewer significant bits than the nearest extended value.
  Extended value;
};

// The parameter is the decimal separator, and each test of this suite runs once per separator.
// U+066B takes two bytes in UTF-8, so code that assumes a one-byte separator fails there.
class StrToFloatBySeparator : public ::testing::TestWithParam<std::string> {};
// The last argument builds the test names, which may hold only letters, digits and underscores, so
// the separators themselves could not serve.
INSTANTIATE_TEST_SUITE_P(Core, StrToFloatBySeparator, ::testing::Values(",", ".", "\u066B"),
                         test::SeparatorName);

TEST_P(StrToFloatBySeparator, Accepts) {
  const FormatSettings fs{GetParam()};
  // The smallest subnormal is about 3,6e-4951 and half of it about 1,8e-4951. So "2e-4951" rounds
  // up to the subnormal and "1e-4951" rounds down to 0.
  const std::vector<FloatRow> rows = {
      {"7", 7},
      {"7 ", 7},  // trailing blanks allowed, unlike StrToInt
      {"  7  ", 7},
      {"-7", -7},
      {"+7", 7},
      {"5,", 5},
      {",5", 0.5},
      {",", 0},  // a lone separator reads as 0
      {"-,5", -0.5},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"2,5e1", 25},
      {"1e-3", X(0x3FF5, 0x83126E978D4FDF3B)},
      {"0,016666", X(0x3FF9, 0x8887229E90795F67)},  // the nearest extended value
      {"1,1", X(0x3FFF, 0x8CCCCCCCCCCCCCCD)},
      {"0,1", X(0x3FFB, 0xCCCCCCCCCCCCCCCD)},
      {"123456789012345678901234567890", X(0x405F, 0xC77487FB61B9F077)},
      {"0,000000000000000000000000000000123456789", X(0x3F98, 0xA0418E17E5708730)},
      {"1,18973149535723176502e4932", Extended::Max()},
      {"3,6451995318824746025e-4951", Extended::TrueMin()},  // smallest subnormal
      {"2e-4951", Extended::TrueMin()},
      {"1e-4951", 0},  // below half the smallest subnormal
      {"1e-5000", 0},  // underflow is no error
      {"1e-99999999999999999999", 0},
      {"00000000000000000000000000000000000001", 1},
      {"1" + std::string(20000, '0') + "e-20000", 1},  // beyond the kept digits
  };
  for (const FloatRow& r : rows) {
    const std::string text = test::WithSeparator(r.text, GetParam());
    const Extended v = StrToFloat(text, fs);
    // The text is cut to 60 characters in the message because the longest row has more than 20000.
    EXPECT_TRUE(SameBits(v, r.value))
        << "'" << text.substr(0, 60) << "' gave " << static_cast<double>(v);
  }
  // Checked apart from the rows because a row value written as the integer 0 carries no sign.
  EXPECT_TRUE(StrToFloat("-0", fs).SignBit());
}

TEST_P(StrToFloatBySeparator, Rejects) {
  const FormatSettings fs{GetParam()};
  // A mark that is wrong for the current setting: "," when the separator is ".", and "." for the
  // two others. With "," the row "1#5" becomes "1.5" and must be refused.
  const std::string other = GetParam() == "." ? "," : ".";
  const std::vector<std::string> rows = {
      "",     " ",    "1e5000", "1,2e4932", "inf",  "INF",   "nan", "0x1p3",
      "1,2,3", "e5",  "1e",     "1e+",      "+",    "-",     "--1", "1 2",
      "\t1",   "1e5 5", "1_0",  "$10",      "1#5",  "1#000#000",  // '#': the other separator
      "\u0661", ",e",  "1e+-5"};
  for (const std::string& raw : rows) {
    std::string text = test::WithSeparator(raw, GetParam());
    // Each pass searches again from the start and replaces one mark, so "1#000#000" takes two. The
    // loop ends because the replacement never contains '#'.
    for (std::size_t at; (at = text.find('#')) != std::string::npos;) text.replace(at, 1, other);
    try {
      StrToFloat(text, fs);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
    }
  }
}

// The decimals the conversions use are held as their nearest extended values.
TEST(StrToFloat, ReadsTheConversionConstants) {
  const std::pair<const char*, Extended> rows[] = {
      {"0,016666", detail::k0_016666}, {"0,000277", detail::k0_000277},
      {"0,004", detail::k0_004},       {"0,06", detail::k0_06},
      {"0,6", detail::k0_6}};
  // Compared by bits, so a constant that is off by one in its last place fails.
  for (const auto& [text, value] : rows) EXPECT_TRUE(SameBits(StrToFloat(text, kComma), value)) << text;
}

#ifdef ORBILO_HAVE_X87
// Random decimal texts against the C library's correctly rounded strtold,
// bit for bit, subnormals and the edges of the range included.
TEST(StrToFloat, RoundsCorrectlyLikeAnExactReference) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937_64 rng(20261216);
  for (int i = 0; i < 100000; ++i) {
    std::string digits;
    // One to 21 digits, and up to 60 in every tenth round. A 64-bit significand holds whole
    // numbers of at most 20 digits, so the longer texts must be rounded.
    const int count = 1 + static_cast<int>(rng() % (i % 10 == 0 ? 60 : 21));
    for (int k = 0; k < count; ++k) digits.push_back(static_cast<char>('0' + rng() % 10));
    // Half near the numbers people type, half over the whole range.
    const int exp = i % 2 == 0 ? static_cast<int>(rng() % 61) - 40
                               : static_cast<int>(rng() % 9900) - 4960;
    // The text is a whole number with an exponent and has no separator, so both readers take the
    // same text unchanged. The wide exponents, -4960 to 4939, reach underflow as well as overflow.
    const std::string text = digits + "e" + std::to_string(exp);
    const long double expected = std::strtold(text.c_str(), nullptr);
    // strtold reports overflow as infinity, where StrToFloat must throw. Underflow is not treated
    // apart: a reference of zero or a subnormal goes on to the bit comparison.
    if (std::isinf(expected)) {
      EXPECT_THROW(StrToFloat(text, kComma), EConvertError) << text;
      continue;
    }
    const Extended got = StrToFloat(text, kComma);
    // Stops at the first mismatch instead of reporting up to 100000 of them.
    ASSERT_TRUE(SameBits(got, test::FromX87(expected))) << text;
  }
}
#endif

// ---------------------------------------------------------------------------
// IntToStr and Trunc
// ---------------------------------------------------------------------------

TEST(IntToStr, Writes) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(2147483647), "2147483647");
  // The smallest value has no positive counterpart in 64 bits, so code that negates first and then
  // writes the digits would overflow here.
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

TEST(Trunc, CutsTowardZeroWithinTheSignedRange) {
  // Both limits are exact in a 64-bit significand. A double would round this one up to 2^63, which
  // is already out of range.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(Trunc(1.9), 1);
  EXPECT_EQ(Trunc(-1.9), -1);
  EXPECT_EQ(Trunc(-0.5), 0);
  EXPECT_EQ(Trunc(kMax), kMax);
  EXPECT_EQ(Trunc(kMin), kMin);
  EXPECT_EQ(Trunc(Extended(kMin) - 0.5), kMin);  // cut toward zero: still in range
  // The first two values are the nearest whole numbers outside the range, 2^63 and -2^63 - 1. The
  // subtraction must be done in Extended: in double it would round back to -2^63, which is valid.
  for (Extended bad : {Extended(std::uint64_t{1} << 63), Extended(kMin) - 1, Extended(1e300),
                       Extended::Infinity(), Extended::NaN()}) {
    try {
      Trunc(bad);
      ADD_FAILURE() << static_cast<double>(bad);
    } catch (const EInvalidOp& e) {
      // Wrapped in a string so that the characters are compared and not the pointers.
      EXPECT_EQ(std::string(e.what()), "Invalid floating point operation");
    }
  }
}

// ---------------------------------------------------------------------------
// FloatToStr and FormatFloat
// ---------------------------------------------------------------------------

struct FormatRow {
  const char* name;
  Extended x;
  std::string text;  // with ","
};

TEST(FloatToStr, Rows) {
  // The choice between plain and scientific form follows the rounding to 15 digits:
  // 999999999999999.5 has 15 whole digits, but rounds to 10^15 and so prints as "1E15". Likewise
  // 0.1 + 0.2 in double differs from 0.3 only around the 17th digit, which is rounded off.
  const std::vector<FormatRow> rows = {
      {"zero", 0, "0"},
      {"negative zero prints 0", -0.0, "0"},
      {"whole number plain", 45, "45"},
      {"fraction", 0.5, "0,5"},
      {"15 digits plain", 999999999999999, "999999999999999"},
      {"rounds to 15 digits", E("123456789012345.6"), "123456789012346"},
      {"rounded value reaches 1E15", 999999999999999.5, "1E15"},
      {"1E15 scientific", 1e15, "1E15"},
      {"0.0001 stays plain", E("0.0001"), "0,0001"},
      {"below 0.0001 scientific", E("0.00001"), "1E-5"},
      {"0.00012345", E("0.00012345"), "0,00012345"},
      {"negative scientific", -1.5e20, "-1,5E20"},
      {"double sum 0.1+0.2", 0.1 + 0.2, "0,3"},
      {"a third", Extended(1) / 3, "0,333333333333333"},
      {"two thirds round up", Extended(2) / 3, "0,666666666666667"},
      {"1E100", E("1e100"), "1E100"},
      {"1E-100", E("1e-100"), "1E-100"},
      {"largest extended", Extended::Max(), "1,18973149535723E4932"},
      {"smallest subnormal", Extended::TrueMin(), "3,64519953188247E-4951"},
      {"negative", -59.54, "-59,54"},
      {"not a number", Extended::NaN(), "NAN"},
      {"infinity", -Extended::Infinity(), "-INF"},
  };
  for (const FormatRow& r : rows) {
    EXPECT_TEXT(FloatToStr(r.x, kComma), r.text) << r.name;
    EXPECT_TEXT(FloatToStr(r.x, FormatSettings{"\u066B"}), test::WithSeparator(r.text, "\u066B"))
        << r.name;
  }
}

TEST(FormatFloat, Rows) {
  struct Row {
    const char* name;
    const char* pattern;
    Extended x;
    std::string text;
  };
  // Rounding takes two steps, first to 18 significant digits and then half away from zero to the
  // pattern. The double 2.675 is really 2.67499999999999982..., which 18 digits still show, giving
  // "2,67". The extended 2.675 becomes 2.67500000000000000 in the first step and gives "2,68".
  // From 1E18 on the pattern is ignored.
  const std::vector<Row> rows = {
      {"tie rounds away from zero", "#0.00", 0.125, "0,13"},
      {"4.5 gives 5", "0", 4.5, "5"},
      {"2.5 gives 3, not 2", "0", 2.5, "3"},
      {"-0.4 has no sign", "0", E("-0.4"), "0"},
      {"-0.5 gives -1", "0", -0.5, "-1"},
      {"double below 2.675", "#0.00", 2.675, "2,67"},
      {"extended 2.675", "#0.00", E("2.675"), "2,68"},
      {"double 0.015 below the tie", "#0.00", 0.015, "0,01"},
      {"extended 0.015", "#0.00", E("0.015"), "0,02"},
      {"the 18-digit step comes first", "#0.00", E("0.12499999999999999999"), "0,13"},
      {"zero", "#0.00", 0, "0,00"},
      {"negative zero", "#0.00", -0.0, "0,00"},
      {"rounds to zero: no sign", "#0.00", E("-0.001"), "0,00"},
      {"rounds away from zero: sign", "#0.00", E("-0.005"), "-0,01"},
      {"carry into a new digit", "#0.00", E("999.995"), "1000,00"},
      {"carry from nothing", "#0.00", E("0.006"), "0,01"},
      {"tiny", "#0.00", E("1e-30"), "0,00"},
      {"37.5625", "#0.00", 37.5625, "37,56"},
      {"below 1E18 plain", "0", 1e17, "100000000000000000"},
      {"largest below 1E18", "#0.00", 999999999999999999, "999999999999999999,00"},
      {"1E18 as FloatToStr", "#0.00", 1000000000000000000, "1E18"},
      {"-1E20 as FloatToStr", "0", -1e20, "-1E20"},
      {"infinity as FloatToStr", "0", Extended::Infinity(), "INF"},
  };
  for (const Row& r : rows) {
    EXPECT_TEXT(FormatFloat(r.pattern, r.x, kComma), r.text) << r.name;
    EXPECT_TEXT(FormatFloat(r.pattern, r.x, kPoint), test::WithSeparator(r.text, "."))
        << r.name;
  }
}

// The exact decimal expansion of a double (glibc prints it exactly), cut to
// 18 significant digits with ties to even, then rounded half up to two
// decimals: what FormatFloat("#0.00") must show.
std::string ReferenceTwoDecimals(double x) {
  // Room for any finite double: at most 309 digits before the point, the point and 80 after it.
  char buf[512];
  // The sign is put back at the end. Eighty places are enough for the inputs of the test below:
  // the scaled integers need at most 59 binary places, and the thousandths at most 62.
  std::snprintf(buf, sizeof buf, "%.80f", std::fabs(x));
  std::string s = buf;
  const std::size_t point = s.find('.');
  std::string digits = s.substr(0, point) + s.substr(point + 1);
  const auto fracCount = static_cast<long>(s.size() - point - 1);
  const std::size_t first = digits.find_first_not_of('0');
  // Only zero has no significant digit. Returning here also keeps negative zero without a sign.
  if (first == std::string::npos) return "0,00";
  // 18 significant digits, ties to even on the exact rest.
  std::string kept = digits.substr(0, first + 18);
  const std::string rest = digits.substr(first + 18);
  // True when the cut-off digits are more than half a unit: "6..." or "50...01". Exactly "5"
  // followed by zeros is the tie below.
  const bool above = !rest.empty() && (rest[0] > '5' || (rest[0] == '5' &&
                                                         rest.find_first_not_of('0', 1) !=
                                                             std::string::npos));
  const bool tie = !rest.empty() && rest[0] == '5' && !above;
  // Adds one to the last of the first len digits and carries leftward. All nines grow by a digit
  // at the front, "999" to "1000", so the number of digits after the point does not change.
  auto increment = [](std::string& d, std::size_t len) {
    for (std::size_t i = len; i-- > 0;) {
      if (d[i] != '9') {
        ++d[i];
        return;
      }
      d[i] = '0';
    }
    d.insert(d.begin(), '1');
  };
  // Digits after the point that remain in kept. For 37.5625 there are 82 digits, 18 are kept, and
  // 80 - 64 leaves 16.
  long frac = fracCount - static_cast<long>(digits.size() - kept.size());
  if (above || (tie && (kept.back() - '0') % 2 == 1)) increment(kept, kept.size());
  // Now round half up to two decimals.
  while (frac < 3) {
    // A number with 16 whole digits keeps only two decimals. The added zero supplies the third
    // one, which the rounding below reads.
    kept.push_back('0');
    ++frac;
  }
  // Index of the third decimal. For 37.5625 it is 18 - 14 = 4, the digit there is '2', and "3756"
  // stays as it is.
  const std::size_t keep = kept.size() - static_cast<std::size_t>(frac - 2);
  const bool up = kept[keep] >= '5';
  kept.resize(keep);
  if (up) increment(kept, kept.size());
  std::string whole = kept.substr(0, kept.size() - 2);
  // For a value below 1 the whole part is all zeros and the search finds nothing. The minimum then
  // erases the full text, and the next line puts back a single "0".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.empty()) whole = "0";
  const std::string text = whole + "," + kept.substr(kept.size() - 2);
  // The sign depends on the rounded text, so -0.001 gives "0,00" while -0.005 gives "-0,01".
  return (x < 0 && text != "0,00" ? "-" : "") + text;
}

TEST(FormatFloat, TwoDecimalsMatchAnExactReference) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 300000; ++i) {
    // Decimals with three places (ties in the reference) and random doubles.
    const double x = i % 2 == 0 ? static_cast<double>(static_cast<std::int64_t>(rng() % 2000000) -
                                                      1000000) /
                                      1000.0
                                : std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 60));
    ASSERT_EQ(FormatFloat("#0.00", x, kComma), ReferenceTwoDecimals(x)) << x;
  }
}

TEST(ToDecimal18, EighteenDigitsWithTiesToEven) {
  const Decimal18 third = ToDecimal18(Extended(1) / 3);
  // Digits is a whole number of 18 digits, and Exponent is the power of ten of its first digit:
  // 0.333... is 3.33... * 10^-1.
  EXPECT_EQ(third.Digits, 333333333333333333u);
  EXPECT_EQ(third.Exponent, -1);
  const Decimal18 max = ToDecimal18(Extended::Max());
  // The exact value goes on 118973149535723176|502..., so the rest is just over half and the last
  // digit rounds up to 7.
  EXPECT_EQ(max.Digits, 118973149535723177u);
  EXPECT_EQ(max.Exponent, 4932);
  const Decimal18 tiny = ToDecimal18(Extended::TrueMin());
  EXPECT_EQ(tiny.Exponent, -4951);
  // Either of two neighbouring last digits is accepted for the smallest subnormal.
  EXPECT_GE(tiny.Digits, 364519953188247460u);
  EXPECT_LE(tiny.Digits, 364519953188247461u);
  // A 19th digit of exactly 5 rounds to even.
  EXPECT_EQ(ToDecimal18(1000000000000000025).Digits, 100000000000000002u);
  EXPECT_EQ(ToDecimal18(1000000000000000035).Digits, 100000000000000004u);
}

}  // namespace
}  // namespace orbilo
