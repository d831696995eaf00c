// What the fuzz targets share: the separators they choose from, an 80-bit
// value read from input bytes, a readable report of a broken property, a
// UTF-8 check, and small reference readers of
// the two number grammars written straight from core.h, so the core's
// parsers are compared against something that is not themselves.
#pragma once

#include "orbilo/core.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace orbilo::fuzz {

// The first byte of an input picks the decimal separator: byte % 5.
// ("A" to "E" in the seed files.)
inline constexpr std::array<std::string_view, 5> kSeparators = {",", ".", "\u066B", ";", "'"};

inline FormatSettings SeparatorFromByte(std::uint8_t b) {
  return FormatSettings{std::string(kSeparators[b % kSeparators.size()])};
}

// An 80-bit value from 10 input bytes: 8 bytes significand, then sign and
// exponent, in the byte order of the machine the fuzzers run on. Any 80
// bits: pseudo-denormals, unnormals, pseudo-infinities and -NaNs included.
inline Extended ExtendedFromBytes(const std::uint8_t* p) {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&significand, p, sizeof significand);
  std::memcpy(&signExponent, p + 8, sizeof signExponent);
  return Extended::FromBits(signExponent, significand);
}

// Bytes as a C string literal body, so a report can be pasted back.
inline std::string Escaped(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(u));
      out += buf;
    }
  }
  return out;
}

// A broken property: say which, show the texts involved, and stop the run so
// libFuzzer keeps the input.
[[noreturn]] inline void Fail(std::string_view property, std::string_view detail = {}) {
  std::fprintf(stderr, "\n*** property violated: %.*s\n", static_cast<int>(property.size()),
               property.data());
  if (!detail.empty()) {
    const std::string shown = Escaped(detail);
    std::fprintf(stderr, "    %s\n", shown.c_str());
  }
  std::abort();
}

inline void Require(bool holds, std::string_view property, std::string_view detail = {}) {
  if (!holds) Fail(property, detail);
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
inline bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07u;
    } else {
      return false;
    }
    if (s.size() - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (t & 0x3Fu);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reference readers. They follow the grammar in core.h word for word and
// nothing else.
// ---------------------------------------------------------------------------

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// StrToInt's grammar: blanks, a sign, then decimal digits, or after "$", "x",
// "X", "0x", "0X" hexadecimal digits worth at most 32 bits (a two's-complement
// pattern, negated by "-").
inline std::optional<std::int32_t> ReferenceStrToInt(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::string_view rest = t.substr(i);
  bool hex = false;
  for (const std::string_view prefix : {"$", "x", "X", "0x", "0X"}) {
    if (rest.starts_with(prefix)) {
      rest.remove_prefix(prefix.size());
      hex = true;
      break;
    }
  }
  if (rest.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : rest) {
    const int d = hex ? HexDigit(c) : (IsDigit(c) ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16u : 10u) + static_cast<std::uint64_t>(d);
    if (value > 0xFFFFFFFFu) return std::nullopt;  // already too wide for either form
  }
  if (hex) {
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  if (value > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
  const auto v = static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(negative ? -v : v);
}

// StrToFloat's grammar, rewritten as a plain C number ("-012.50e+7"), or
// nothing when the text is not one: blanks, a sign, digits with at most one
// separator (at least a digit or the separator), an exponent with at least
// one digit, blanks.
inline std::optional<std::string> CanonicalFloatText(std::string_view t, std::string_view sep) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  while (i < n && t[i] == ' ') ++i;
  std::string out;
  if (i < n && (t[i] == '+' || t[i] == '-')) out += t[i++];
  out += '0';  // so that "," and ",5" become "0.0" and "0.5"
  bool mantissa = false;
  while (i < n && IsDigit(t[i])) {
    out += t[i++];
    mantissa = true;
  }
  out += '.';
  if (t.substr(i).starts_with(sep)) {
    i += sep.size();
    mantissa = true;
    while (i < n && IsDigit(t[i])) out += t[i++];
  }
  out += '0';
  if (!mantissa) return std::nullopt;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) out += t[i++];
    if (i == n || !IsDigit(t[i])) return std::nullopt;
    while (i < n && IsDigit(t[i])) out += t[i++];
  }
  while (i < n && t[i] == ' ') ++i;
  if (i != n) return std::nullopt;
  return out;
}

// The value StrToFloat must give: the C library's correctly rounded reading
// of the same number (the process never leaves the "C" locale), and nothing
// where that is beyond the extended range.
inline std::optional<long double> ReferenceStrToFloat(std::string_view t, std::string_view sep) {
  const std::optional<std::string> c = CanonicalFloatText(t, sep);
  if (!c) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long double v = std::strtold(c->c_str(), &end);
  if (end != c->c_str() + c->size()) Fail("reference reader: strtold stopped early", *c);
  if (std::isinf(v)) return std::nullopt;
  return v;
}

inline std::string NotIntegerMessage(std::string_view t) {
  return "'" + std::string(t) + "' is not a valid integer value";
}

inline std::string NotFloatMessage(std::string_view t) {
  return "'" + std::string(t) + "' is not a valid floating point value";
}

}  // namespace orbilo::fuzz
