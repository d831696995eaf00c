// Properties that hold for every input a user can type (digits only: hours or
// degrees 0 to 999, minutes and seconds 0 to 99), checked against exact
// integer arithmetic over the whole domain.
//
// ORBILO_DOMAIN_STRIDE=n checks every n-th hours value only (the sanitizer
// run uses it; the ordinary run checks all).
#include "orbilo/core.h"
#include "text_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace orbilo {
namespace {

int Stride() {
  const char* s = std::getenv("ORBILO_DOMAIN_STRIDE");
  const int n = s != nullptr ? std::atoi(s) : 1;
  return n > 0 ? n : 1;
}

const FormatSettings kComma{","};
const std::string kDeg = "\u00B0";

std::string Num(std::int64_t n) { return std::to_string(n); }

// value / 10^places, both non-negative, rounded half up to two decimals.
std::string Hundredths(std::int64_t value, std::int64_t unit) {
  const std::int64_t h = (value * 100 + unit / 2) / unit;  // unit is 10^k >= 100
  const std::int64_t frac = h % 100;
  return Num(h / 100) + "," + (frac < 10 ? "0" : "") + Num(frac);
}

TEST(TypedDomain, TimeToArcIsExact) {
  TFormState st;
  for (int h = 0; h <= 999; h += Stride()) {
    for (int m = 0; m <= 99; ++m) {
      for (int s = 0; s <= 99; ++s) {
        st.TUur = Num(h), st.TMin = Num(m), st.TSec = Num(s);
        Convert1Click(st, kComma);
        // Arc seconds, minutes and degrees with one carry each.
        const int arcSec = 15 * s;
        const int arcMin = 15 * m + arcSec / 60;
        const int deg = 15 * h + arcMin / 60;
        const std::string boog = ArcText(Num(deg), Num(arcMin % 60), Num(arcSec % 60));
        // Thousandths: 15 h + 0.25 m + 0.004 s, never a tie.
        const std::string graad = Hundredths(15000 * h + 250 * m + 4 * s, 1000) + kDeg;
        if (st.BoogTijd != boog || st.GraadDec != graad) {
          FAIL() << h << " " << m << " " << s << ": " << st.BoogTijd << " " << st.GraadDec
                 << " expected " << boog << " " << graad;
        }
      }
    }
  }
}

TEST(TypedDomain, ArcToTimeIsExact) {
  TFormState st;
  for (int d = 0; d <= 999; d += Stride()) {
    for (int m = 0; m <= 99; ++m) {
      for (int s = 0; s <= 99; ++s) {
        st.TUur = Num(d), st.TMin = Num(m), st.TSec = Num(s);
        Convert2Click(st, kComma);
        // Seconds of time in hundredths: 4 per arc minute, 0.06 per arc second.
        std::int64_t t = 400 * m + 6 * s;
        const std::int64_t c = t > 5900 ? t / 6000 : 0;
        t -= 6000 * c;
        std::int64_t n = 4 * d + c;
        const std::int64_t hours = n / 60;
        n -= 60 * hours;
        // Decimal hours in units of 1E-8: 0.016666 N + H + 0.000277 T.
        const std::int64_t y = 1666600 * n + 100000000 * hours + 277 * t;
        ASSERT_NE(y % 1000000, 500000) << "a tie the rounding would have to settle";
        // Seconds shown rounded half up; 60 of them show as a minute more.
        std::int64_t secShown = (t + 50) / 100, minShown = n, hoursShown = hours;
        if (secShown == 60) {
          secShown = 0;
          if (++minShown == 60) minShown = 0, ++hoursShown;
        }
        const std::string boog =
            Num(hoursShown) + "u " + Num(minShown) + "' " + Num(secShown) + "\"";
        const std::string graad = Hundredths(y, 100000000) + " u.";
        if (st.BoogTijd != boog || st.GraadDec != graad) {
          FAIL() << d << " " << m << " " << s << ": " << st.BoogTijd << " " << st.GraadDec
                 << " expected " << boog << " " << graad;
        }
      }
    }
  }
}

TEST(TypedDomain, TimeOrArcAsDecimalIsExact) {
  TFormState st;
  for (int h = 0; h <= 999; h += Stride()) {
    for (int m = 0; m <= 99; ++m) {
      for (int s = 0; s <= 99; ++s) {
        st.TUur = Num(h), st.TMin = Num(m), st.TSec = Num(s);
        Convert3Click(st, kComma);
        // Millionths: H + 0.016666 M + 0.000277 S, never a tie.
        const std::int64_t v = 1000000 * h + 16666 * m + 277 * s;
        ASSERT_NE(v % 10000, 5000);
        const std::string graad = Hundredths(v, 1000000);
        if (st.GraadDec != graad) {
          FAIL() << h << " " << m << " " << s << ": " << st.GraadDec << " expected " << graad;
        }
      }
    }
  }
}

TEST(TypedDomain, DecimalFractionGivesWholeMinutesAndSeconds) {
  TFormState st;
  for (int d = 0; d <= 99; ++d) {
    for (const std::string& text : {Num(d), (d < 10 ? "0" : "") + Num(d)}) {
      st.TDecTek = text;
      Convert4Click(st, kComma);
      // 0.6 d minutes exactly: the seconds are 0, 12, 24, 36 or 48.
      const std::string boog = "0x " + Num(6 * d / 10) + "' " + Num(6 * (6 * d % 10)) + "\"";
      EXPECT_EQ(st.BoogTijd, boog) << text;
      EXPECT_EQ(st.GraadDec, Hundredths(d, 100)) << text;
    }
  }
}

// Every position of the circle added to every other, each written in a
// random one of its typed forms (a sign number with 0..29 degrees, or
// absolute degrees with no, empty or zero sign), with minutes and seconds
// below 60: Label10 is the sum brought into 0..359, Label9 the same inside its
// sign, Label8 that sign.
TEST(TypedDomain, AdditionShowsTheSumOnTheCircle) {
  std::mt19937 rng(1216);
  const auto write = [&](int position, std::string& sign, std::string& degrees) {
    switch (rng() % 3) {
      case 0:
        sign = Num(position / 30 + 1), degrees = Num(position % 30);
        break;
      case 1:
        sign = "", degrees = Num(position);
        break;
      default:
        sign = "0", degrees = Num(position);
    }
  };
  TFormState st;
  for (int a = 0; a < 360; a += Stride()) {
    for (int b = 0; b < 360; ++b) {
      write(a, st.TDecTek, st.TUur);
      write(b, st.ZTeken, st.ZGraden);
      const int ma = static_cast<int>(rng() % 60), sa = static_cast<int>(rng() % 60);
      const int mb = static_cast<int>(rng() % 60), sb = static_cast<int>(rng() % 60);
      st.TMin = Num(ma), st.TSec = Num(sa), st.ZMin = Num(mb), st.ZSec = Num(sb);
      Teluit1Click(st, kComma);
      const int total = ((a + b) * 3600 + (ma + mb) * 60 + sa + sb) % (360 * 3600);
      const int deg = total / 3600, min = total / 60 % 60, sec = total % 60;
      ASSERT_EQ(st.Label8, Sterrenbeelden[static_cast<std::size_t>(deg / 30)]);
      ASSERT_EQ(st.Label9, ArcText(Num(deg % 30), Num(min), Num(sec)));
      ASSERT_EQ(st.Label10, ArcText(Num(deg), Num(min), Num(sec)));
    }
  }
}

// Every sign number the field can hold (0 to 99, or empty) with every typed
// degree: the sign table is read inside its entries, and a position is
// written only below 360.
TEST(TypedDomain, PositionNamesASignOrTooMuch) {
  TFormState st;
  for (int sign = -1; sign <= 99; ++sign) {
    for (int d = 0; d <= 999; d += Stride()) {
      st.TDecTek = sign < 0 ? "" : Num(sign);
      st.TUur = Num(d), st.TMin = "59", st.TSec = "60";
      Convert5Click(st, kComma);
      const int degrees = d + 1;  // the carries add one degree
      const int index = sign > 0 ? sign - 1 : 0;
      const bool absolute = degrees >= 30 && degrees <= 359;
      const int p = absolute ? degrees : index * 30 + degrees;
      if (p >= 360) {
        ASSERT_EQ(st.SterBeeld, "Teveel Grd/Uur!") << sign << " " << d;
        ASSERT_EQ(st.BoogTijd, "Tijd/Graden");
      } else {
        ASSERT_EQ(st.SterBeeld, Sterrenbeelden[static_cast<std::size_t>(p / 30)]);
        ASSERT_EQ(st.BoogTijd,
                  ArcText(Num(absolute || p < 30 ? p % 30 : p), "0", "0"));
      }
    }
  }
}

}  // namespace
}  // namespace orbilo
