// Fuzz target for the number texts: StrToInt, StrToFloat, IntToStr,
// FloatToStr, FormatFloat and Trunc.
//
// Input: byte 0 picks the decimal separator (byte % 5: "," "." U+066B ";" "'";
// "A".."E" in the seeds); the remaining bytes are the text. The text is read
// by StrToInt and StrToFloat, and it also supplies extended values x for the
// formatting checks:
//   - the value StrToFloat read, when it read one;
//   - with 10 or more bytes, the first 10 as an 80-bit pattern (8 bytes
//     significand, then sign and exponent, little-endian), its integer bit
//     made to agree with the exponent;
//   - with 9 or more bytes, the first 8 as a signed integer m and the 9th as
//     a power of ten k in -24..23: m * 10^k in extended, and that as a double
//     (values next to decimal fractions, where rounding decides).
#include "fuzz_support.h"
#include "orbilo/core.h"
#include "x87.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The checks compute with the x87 unit's own long double; the core's values
// cross over bit for bit.
using Real = long double;
using orbilo::FormatSettings;
using orbilo::test::FromX87;
using orbilo::test::ToX87;
using orbilo::fuzz::Fail;
using orbilo::fuzz::Require;

std::string Show(Real x) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "x = %La (%.21Lg)", x, x);
  return buf;
}

std::string Show(Real x, std::string_view text) {
  return Show(x) + " text \"" + std::string(text) + "\"";
}

// StrToInt accepts what the reference reader accepts, with the same value, and
// otherwise throws EConvertError naming the whole text.
void CheckStrToInt(std::string_view text) {
  const std::optional<std::int32_t> expected = orbilo::fuzz::ReferenceStrToInt(text);
  std::int32_t got = 0;
  try {
    got = orbilo::StrToInt(text);
  } catch (const orbilo::EConvertError& e) {
    Require(e.Message() == orbilo::fuzz::NotIntegerMessage(text),
            "StrToInt: error message must quote the whole text", e.Message());
    Require(!expected.has_value(), "StrToInt rejected a valid integer text", text);
    return;
  }
  Require(expected.has_value(), "StrToInt accepted an invalid integer text", text);
  Require(got == *expected, "StrToInt read a wrong value", text);
  const std::string printed = orbilo::IntToStr(got);
  Require(printed == std::to_string(got), "IntToStr differs from std::to_string", printed);
  Require(orbilo::StrToInt(printed) == got, "StrToInt(IntToStr(v)) != v", printed);
}

// StrToFloat accepts what the reference reader accepts, with the C library's
// correctly rounded value (sign of zero included), and otherwise throws
// EConvertError naming the whole text.
std::optional<Real> CheckStrToFloat(std::string_view text, const FormatSettings& fs) {
  const std::optional<Real> expected =
      orbilo::fuzz::ReferenceStrToFloat(text, fs.DecimalSeparator);
  Real got = 0;
  try {
    got = ToX87(orbilo::StrToFloat(text, fs));
  } catch (const orbilo::EConvertError& e) {
    Require(e.Message() == orbilo::fuzz::NotFloatMessage(text),
            "StrToFloat: error message must quote the whole text", e.Message());
    Require(!expected.has_value(), "StrToFloat rejected a valid number text", text);
    return std::nullopt;
  }
  Require(expected.has_value(), "StrToFloat accepted an invalid or out-of-range text", text);
  Require(got == *expected && std::signbit(got) == std::signbit(*expected),
          "StrToFloat is not correctly rounded",
          Show(got, text) + " expected " + Show(*expected));
  return got;
}

// The shape of a FloatToStr text: [-]digits[sep digits][E[-]digits].
struct Shape {
  bool negative = false;
  std::string whole, fraction, exponent;
  bool hasSeparator = false, hasExponent = false;
};

std::optional<Shape> ReadShape(std::string_view s, std::string_view sep) {
  Shape shape;
  std::size_t i = 0;
  const auto digits = [&](std::string& into) {
    while (i < s.size() && orbilo::fuzz::IsDigit(s[i])) into += s[i++];
  };
  if (i < s.size() && s[i] == '-') {
    shape.negative = true;
    ++i;
  }
  digits(shape.whole);
  if (s.substr(i).starts_with(sep)) {
    shape.hasSeparator = true;
    i += sep.size();
    digits(shape.fraction);
  }
  if (i < s.size() && s[i] == 'E') {
    shape.hasExponent = true;
    ++i;
    if (i < s.size() && s[i] == '-') shape.exponent += s[i++];
    digits(shape.exponent);
  }
  if (i != s.size()) return std::nullopt;
  return shape;
}

bool NoLeadingZero(std::string_view digits) {
  return !digits.empty() && (digits == "0" || digits.front() != '0');
}

// ---------------------------------------------------------------------------
// Rounding direction. Both texts round the first 18 significant digits of x
// half away from zero. Where x has a short exact decimal form those 18 digits
// are exact, so an exact half must go away from zero; elsewhere the text must
// be x rounded to nearest, unless x lies so close to a half that the 18 digits
// may have landed on it. Checked for 1E-4 <= |x| < 1E15, where printf's 80
// decimals are the whole exact expansion of x.
// ---------------------------------------------------------------------------

// Digits of a non-negative decimal with the point after `whole` of them.
struct Decimal {
  std::string digits;
  std::size_t whole;
};

Decimal ExactDecimal(Real x) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.80Lf", std::fabs(x));
  const std::string s(buf);
  const std::size_t point = s.find('.');
  return {s.substr(0, point) + s.substr(point + 1), point};
}

// "I" or "I.F": no leading zeros in I (but "0"), no trailing zeros in F.
std::string Canonical(const Decimal& d) {
  std::string i = d.digits.substr(0, std::min(d.whole, d.digits.size()));
  std::string f = d.whole < d.digits.size() ? d.digits.substr(d.whole) : "";
  if (d.whole > d.digits.size()) i.append(d.whole - d.digits.size(), '0');
  i.erase(0, std::min(i.find_first_not_of('0'), i.size()));
  if (i.empty()) i = "0";
  while (!f.empty() && f.back() == '0') f.pop_back();
  return f.empty() ? i : i + "." + f;
}

// A text of the core (sign dropped, any separator, maybe "E" notation) in
// the same canonical form.
std::string CanonicalText(std::string_view text, std::string_view sep) {
  if (text.starts_with("-")) text.remove_prefix(1);
  long exponent = 0;
  if (const std::size_t e = text.find('E'); e != std::string_view::npos) {
    exponent = std::stol(std::string(text.substr(e + 1)));
    text = text.substr(0, e);
  }
  const std::size_t point = text.find(sep);
  std::string digits(text.substr(0, point));
  const long whole = static_cast<long>(digits.size()) + exponent;
  if (point != std::string_view::npos) digits += text.substr(point + sep.size());
  if (whole < 0) return Canonical({std::string(static_cast<std::size_t>(-whole), '0') + digits, 0});
  return Canonical({digits, static_cast<std::size_t>(whole)});
}

// The exact digits of x cut after index q, and that plus one unit there.
std::string Cut(const Decimal& exact, std::size_t q, bool up) {
  Decimal kept{exact.digits.substr(0, q), exact.whole};
  if (up) {
    std::size_t i = q;
    while (i > 0 && kept.digits[i - 1] == '9') kept.digits[--i] = '0';
    if (i == 0) {
      kept.digits.insert(0, "1");
      ++kept.whole;
    } else {
      ++kept.digits[i - 1];
    }
  }
  return Canonical(kept);
}

// `text` is |x| rounded at digit index q of its exact expansion.
void CheckRounding(Real x, const Decimal& exact, std::size_t q, std::string_view text,
                   std::string_view sep, std::string_view property) {
  const std::string beyond = exact.digits.substr(q);
  const bool exactHalf =
      beyond.front() == '5' && beyond.find_first_not_of('0', 1) == std::string::npos;
  const Real fraction = std::strtold(("0." + beyond.substr(0, 30)).c_str(), nullptr);
  const Real unit = std::pow(10.0L, static_cast<Real>(static_cast<long>(exact.whole) -
                                                              static_cast<long>(q)));
  const Real slack = std::fabs(x) * 1e-17L / unit;  // the 18 digits' own rounding, in units
  const std::string got = CanonicalText(text, sep);
  const std::string down = Cut(exact, q, false), up = Cut(exact, q, true);
  const std::string what = Show(x, text) + " down " + down + " up " + up;
  if (exactHalf) {
    Require(got == up, std::string(property) + ": an exact half must round away from zero", what);
  } else if (std::fabs(fraction - 0.5L) <= slack) {
    Require(got == up || got == down, std::string(property) + ": not rounded to a neighbour",
            what);
  } else {
    Require(got == (fraction > 0.5L ? up : down),
            std::string(property) + ": not rounded to the nearest", what);
  }
}

bool RoundingChecked(Real x) { return std::fabs(x) >= 1e-4L && std::fabs(x) < 1e15L; }

void CheckFloatToStr(Real x, const FormatSettings& fs, const std::string& s) {
  const std::string_view sep = fs.DecimalSeparator;
  if (x == 0) {
    Require(s == "0", "FloatToStr of zero must be \"0\"", Show(x, s));
    return;
  }
  const std::optional<Shape> shape = ReadShape(s, sep);
  Require(shape.has_value(), "FloatToStr: malformed number text", Show(x, s));
  Require(shape->negative == (x < 0), "FloatToStr: wrong sign", Show(x, s));
  Require(NoLeadingZero(shape->whole), "FloatToStr: leading zeros", Show(x, s));
  Require(!shape->hasSeparator || (!shape->fraction.empty() && shape->fraction.back() != '0'),
          "FloatToStr: bare separator or trailing zero in the fraction", Show(x, s));
  if (shape->hasExponent) {
    Require(shape->whole.size() == 1 && shape->whole != "0",
            "FloatToStr: scientific form needs one leading digit", Show(x, s));
    const std::string_view e = std::string_view(shape->exponent).substr(
        !shape->exponent.empty() && shape->exponent.front() == '-' ? 1 : 0);
    Require(NoLeadingZero(e) && e != "0", "FloatToStr: malformed exponent", Show(x, s));
  }
  std::string significant = shape->whole + shape->fraction;
  significant.erase(0, std::min(significant.find_first_not_of('0'), significant.size()));
  Require(significant.size() <= 15, "FloatToStr: more than 15 significant digits", Show(x, s));

  Real y = 0;
  try {
    y = ToX87(orbilo::StrToFloat(s, fs));
  } catch (const orbilo::Exception&) {
    Fail("FloatToStr text does not read back", Show(x, s));
  }
  // 15 significant digits: at most half a unit in the 15th digit, relative to
  // a leading digit of at least 1, so 5E-15 of |x|; a hair more for the 18
  // digits it starts from, and the spacing of subnormals when reading back.
  const Real error = std::fabs(y - x);
  Require(error <= 5.01e-15L * std::fabs(x) + std::numeric_limits<Real>::denorm_min(),
          "FloatToStr does not keep 15 significant digits",
          Show(x, s) + " reads back as " + Show(y));
  if (RoundingChecked(x)) {
    const Decimal exact = ExactDecimal(x);
    const std::size_t first = exact.digits.find_first_not_of('0');
    CheckRounding(x, exact, first + 15, s, sep, "FloatToStr");
  }
  const bool plain = std::fabs(y) >= 0.0001L && std::fabs(y) < 1e15L;
  Require(shape->hasExponent != plain,
          "FloatToStr: plain notation exactly for 0.0001 <= |rounded x| < 1E15", Show(x, s));
}

// FormatFloat with "#0.00" or "0": [-](0|[1-9]digits)[sep dd], reading back to
// within half a unit of the last place shown (and the 18 digits it works
// from); |x| >= 1E18 prints as FloatToStr.
void CheckFormatFloat(Real x, const FormatSettings& fs, const std::string& floatText) {
  struct Pattern {
    std::string_view text;
    std::size_t decimals;
    Real halfUnit;
  };
  for (const Pattern p : {Pattern{"#0.00", 2, 0.005L}, Pattern{"0", 0, 0.5L}}) {
    const std::string s = orbilo::FormatFloat(p.text, FromX87(x), fs);
    const std::string what = Show(x, s) + " pattern " + std::string(p.text);
    if (std::fabs(x) >= 1e18L) {
      Require(s == floatText, "FormatFloat of |x| >= 1E18 must equal FloatToStr", what);
      continue;
    }
    const std::optional<Shape> shape = ReadShape(s, fs.DecimalSeparator);
    Require(shape.has_value() && !shape->hasExponent && NoLeadingZero(shape->whole) &&
                shape->hasSeparator == (p.decimals > 0) &&
                shape->fraction.size() == p.decimals,
            "FormatFloat: malformed text", what);
    Real y = 0;
    try {
      y = ToX87(orbilo::StrToFloat(s, fs));
    } catch (const orbilo::Exception&) {
      Fail("FormatFloat text does not read back", what);
    }
    const Real limit = (p.halfUnit + std::fabs(x) * 1e-17L) * (1 + 1e-15L);
    Require(std::fabs(y - x) <= limit, "FormatFloat is further than half a unit from x", what);
    if (RoundingChecked(x)) {
      const Decimal exact = ExactDecimal(x);
      CheckRounding(x, exact, exact.whole + p.decimals, s, fs.DecimalSeparator, "FormatFloat");
    }
    if (shape->negative) Require(x < 0 && y != 0, "FormatFloat: \"-\" on a zero or positive", what);
    if (x < 0 && y != 0) Require(shape->negative, "FormatFloat: lost the \"-\"", what);
  }
}

// Trunc throws EInvalidOp exactly for NaN and values whose whole part lies
// outside [-2^63, 2^63); otherwise it cuts toward zero.
void CheckTrunc(Real x) {
  const Real cut = std::trunc(x);
  const bool inRange = cut >= -0x1p63L && cut < 0x1p63L;  // false for NaN
  try {
    const std::int64_t got = orbilo::Trunc(FromX87(x));
    Require(inRange, "Trunc returned for a value outside the 64-bit range", Show(x));
    Require(got == static_cast<std::int64_t>(cut), "Trunc did not cut toward zero", Show(x));
  } catch (const orbilo::EInvalidOp&) {
    Require(!inRange, "Trunc threw for a value inside the 64-bit range", Show(x));
  }
}

void CheckValue(Real x, const FormatSettings& fs) {
  const std::string s = orbilo::FloatToStr(FromX87(x), fs);
  if (std::isnan(x)) {
    Require(s == "NAN", "FloatToStr of NaN must be \"NAN\"", s);
  } else if (std::isinf(x)) {
    Require(s == (x < 0 ? "-INF" : "INF"), "FloatToStr of an infinity", s);
  } else {
    CheckFloatToStr(x, fs, s);
  }
  if (!std::isfinite(x)) {
    for (const std::string_view pattern : {"#0.00", "0"}) {
      Require(orbilo::FormatFloat(pattern, FromX87(x), fs) == s,
              "FormatFloat of a non-finite value must equal FloatToStr", s);
    }
  } else {
    CheckFormatFloat(x, fs, s);
  }
  CheckTrunc(x);
}

Real ScaledByPowerOfTen(std::int64_t m, int k) {
  Real p = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) p *= 10;
  return k < 0 ? static_cast<Real>(m) / p : static_cast<Real>(m) * p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const FormatSettings fs = orbilo::fuzz::SeparatorFromByte(data[0]);
  const std::uint8_t* bytes = data + 1;
  const std::size_t count = size - 1;
  const std::string_view text(reinterpret_cast<const char*>(bytes), count);

  CheckStrToInt(text);
  if (const std::optional<Real> parsed = CheckStrToFloat(text, fs)) CheckValue(*parsed, fs);

  if (count >= 10) CheckValue(ToX87(orbilo::fuzz::ExtendedFromBytes(bytes)), fs);
  if (count >= 8) {
    std::int64_t m = 0;
    std::memcpy(&m, bytes, sizeof m);
    Require(orbilo::IntToStr(m) == std::to_string(m), "IntToStr differs from std::to_string",
            std::to_string(m));
    if (count >= 9) {
      const Real x = ScaledByPowerOfTen(m, bytes[8] % 48 - 24);
      CheckValue(x, fs);
      CheckValue(static_cast<Real>(static_cast<double>(x)), fs);
    }
  }
  return 0;
}
