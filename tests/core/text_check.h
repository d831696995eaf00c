// Text comparison for the core tests: on a mismatch both texts are printed
// with their code points, so a wrong degree sign, quote or separator shows.
#pragma once

#include "orbilo/core.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <string>
#include <string_view>

namespace orbilo::test {

inline std::string CodePoints(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    unsigned cp = c;
    std::size_t len = 1;
    if (c >= 0xF0) {
      cp = c & 0x07u, len = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0Fu, len = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1Fu, len = 2;
    }
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X ", cp);
    out += buf;
    i += len;
  }
  return out;
}

#define EXPECT_TEXT(actual, expected)                                                  \
  EXPECT_EQ(actual, expected) << "  actual:   " << ::orbilo::test::CodePoints(actual) \
                              << "\n  expected: " << ::orbilo::test::CodePoints(expected)

// Replaces every "," of an expected text written with a comma by the
// separator under test.
inline std::string WithSeparator(std::string text, std::string_view sep) {
  std::string out;
  for (char c : text) {
    if (c == ',')
      out += sep;
    else
      out += c;
  }
  return out;
}

// Names the instances of a test run once per separator.
inline std::string SeparatorName(const ::testing::TestParamInfo<std::string>& p) {
  if (p.param == ",") return "comma";
  if (p.param == ".") return "point";
  return "sep" + std::to_string(p.index);
}

}  // namespace orbilo::test

namespace orbilo {

// Lets gtest print a whole state when two differ.
inline void PrintTo(const TFormState& st, std::ostream* os) {
  *os << "{TDecTek=" << st.TDecTek << " TUur=" << st.TUur << " TMin=" << st.TMin
      << " TSec=" << st.TSec << " ZTeken=" << st.ZTeken << " ZGraden=" << st.ZGraden
      << " ZMin=" << st.ZMin << " ZSec=" << st.ZSec << " BoogTijd=" << st.BoogTijd
      << " GraadDec=" << st.GraadDec << " SterBeeld=" << st.SterBeeld << " Label8=" << st.Label8
      << " Label9=" << st.Label9 << " Label10=" << st.Label10 << " colours=" << st.Label1
      << st.Label2 << st.Label3 << st.Label4 << st.Label5 << st.Label7 << "}";
}

}  // namespace orbilo
