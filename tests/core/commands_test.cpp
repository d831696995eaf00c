// The eight commands and the key filter: the worked examples, the order of
// the writes, and what an error leaves behind.
#include "orbilo/core.h"
#include "text_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbilo {
namespace {

using test::WithSeparator;

// The tables of this file leave the closing quote off their expected texts and the loops append it
// before comparing. The error rows further down compare whole states, so they spell it out
// themselves.
const std::string Q = "\"";  // closes every arc text

// Each table runs with these separators; expected texts are written with ",".
class Separator : public ::testing::TestWithParam<std::string> {
 protected:
  // GoogleTest builds a new fixture for each test and parameter, so every run of a table gets
  // settings that hold just its own decimal separator.
  FormatSettings fs{GetParam()};
  // Also used on pasted inputs, not only on expected texts: the row "3,5" must reach the command
  // with the separator under test, or parsing would fail for the other two.
  std::string Sep(const std::string& text) const { return WithSeparator(text, GetParam()); }
};
// The third separator, the Arabic decimal separator, takes two bytes in UTF-8. It fails code that
// treats the separator as a single char, which the comma and the full stop would let through.
INSTANTIATE_TEST_SUITE_P(Core, Separator, ::testing::Values(",", ".", "\u066B"),
                         test::SeparatorName);

// Later tests lean on these values: a label still at clWindowText, or a caption equal to a fresh
// state's, is how they tell that a command did not touch the field.
TEST(FormState, StartValues) {
  const TFormState st;
  for (const std::string* input : {&st.TDecTek, &st.TUur, &st.TMin, &st.TSec, &st.ZTeken,
                                   &st.ZGraden, &st.ZMin, &st.ZSec, &st.GraadDec}) {
    EXPECT_TRUE(input->empty());
  }
  EXPECT_EQ(st.BoogTijd, "Tijd/Graden");
  EXPECT_EQ(st.SterBeeld, "Sterrenbeeld");
  EXPECT_EQ(st.Label8, "Sterrenbeeld");
  EXPECT_EQ(st.Label9, "Graden");
  EXPECT_EQ(st.Label10, "Grd.Totaal");
  for (TColor c : {st.Label1, st.Label2, st.Label3, st.Label4, st.Label5, st.Label7})
    EXPECT_EQ(c, clWindowText);
  // The list counts from 0 while sign numbers typed by the user count from 1, so index 6 is sign
  // 7. The position table agrees: 190 degrees / 30 gives index 6, Weegschaal.
  EXPECT_EQ(Sterrenbeelden.front(), "Ram");
  EXPECT_EQ(Sterrenbeelden[6], "Weegschaal");
  EXPECT_EQ(Sterrenbeelden.back(), "Vissen");
  EXPECT_TEXT(ArcText("37", "33", "45"), "37\u00B0 33' 45\"");
}

// The conversion runs first because a fresh state has clWindowText everywhere; only after it do
// blue and black show that clearing leaves the colours alone. ZGraden is filled to show that input
// B is not cleared along with A.
TEST_P(Separator, ClearInputAKeepsColoursAndWritesCommaLiteral) {
  TFormState st;
  st.TUur = "12";
  Convert1Click(st, fs);  // colours Label1..5
  st.ZGraden = "5";
  Wissen1Click(st, fs);
  EXPECT_EQ(st.TSec, "0");
  EXPECT_EQ(st.TMin, "0");
  EXPECT_EQ(st.TUur, "0");
  EXPECT_EQ(st.TDecTek, "0");
  EXPECT_EQ(st.GraadDec, "0,00");  // a literal comma whatever the separator
  EXPECT_EQ(st.BoogTijd, "Tijd/Graden");
  // The capital B is part of the expected text: clearing writes a spelling that differs from the
  // start value, and the comparison is case sensitive.
  EXPECT_EQ(st.SterBeeld, "SterrenBeeld");
  EXPECT_EQ(st.Label1, clBlue);
  EXPECT_EQ(st.Label2, clBlack);
  EXPECT_EQ(st.ZGraden, "5");
}

// TUur is filled so that a clear reaching into input A would be noticed. The three addition
// results are compared with a fresh state, which shows that this command does not write them.
TEST_P(Separator, ClearInputBTurnsLabel7Black) {
  TFormState st;
  st.TUur = "7";
  Wissen2Click(st, fs);
  const TFormState start;
  EXPECT_EQ(st.ZSec, "0");
  EXPECT_EQ(st.ZMin, "0");
  EXPECT_EQ(st.ZGraden, "0");
  EXPECT_EQ(st.ZTeken, "0");
  EXPECT_EQ(st.Label7, clBlack);  // even though no addition ran
  EXPECT_EQ(st.Label8, start.Label8);
  EXPECT_EQ(st.Label9, start.Label9);
  EXPECT_EQ(st.Label10, start.Label10);
  EXPECT_EQ(st.TUur, "7");
}

// The filter returns the key itself when it may pass and the null character when it is swallowed,
// so both outcomes can be checked on the return value alone.
TEST(KeyFilter, PassesDigitsBackspaceAndLineFeedOnly) {
  for (char16_t c = u'0'; c <= u'9'; ++c) EXPECT_EQ(CijferFilter(c), c);
  EXPECT_EQ(CijferFilter(u'\b'), u'\b');
  EXPECT_EQ(CijferFilter(u'\n'), u'\n');
  // '/' and ':' are the direct neighbours of '0' and '9' in the character table and catch a range
  // check that is off by one. \x16 and \x03 are what Ctrl+V and Ctrl+C send as keys. The last two
  // are digits to Unicode but not to this filter.
  for (char16_t c : {u'a', u'-', u'.', u',', u' ', u'\r', u'\x16', u'\x03', u'\t', u'/', u':',
                     u'\u0660' /* Arabic-Indic zero */, u'\uFF10' /* full-width zero */}) {
    // The cast makes a failure print the character's code, since several of these keys have no
    // visible form.
    EXPECT_EQ(CijferFilter(c), u'\0') << static_cast<int>(c);
  }
}

// ---------------------------------------------------------------------------
// Input A commands: rows of inputs ("" is an empty field) and result texts.
// ---------------------------------------------------------------------------

struct RowA {
  // The fields follow the input boxes, not the unit: in the arc tables `uur` holds degrees, and in
  // the position table `dec` holds a sign number.
  std::string dec, uur, min, sec;  // inputs
  // `graad` is the complete text with its unit, such as "2,50 u.", so unlike `boog` nothing is
  // appended to it.
  std::string boog, graad;         // BoogTijd without its closing quote, GraadDec
};

// Copies the four inputs only; the results and colours keep their start values, and each test sets
// further fields itself when it needs them.
TFormState StateA(const RowA& r) {
  TFormState st;
  st.TDecTek = r.dec;
  st.TUur = r.uur;
  st.TMin = r.min;
  st.TSec = r.sec;
  return st;
}

// What an input box must hold after a command that fills in blanks: an empty one becomes "0",
// anything else stays as typed, so "007" is expected back as "007" and not as "7".
std::string OrZero(const std::string& s) { return s.empty() ? "0" : s; }

// Example, 2 h 30 min 15 s: 2 * 15 = 30 degrees, 30 / 4 = 7.5 degrees and 15 * 15 = 225 arc
// seconds, or 3' 45", together 37 degrees 33' 45". The decimal text is worked out separately, with
// 0.004 degree a second: 30 + 7.5 + 0.06 = 37.56.
TEST_P(Separator, TimeToArc) {
  const std::vector<RowA> rows = {
      {"", "", "", "", "0\u00B0 0' 0", "0,00\u00B0"},
      {"", "2", "30", "15", "37\u00B0 33' 45", "37,56\u00B0"},
      {"", "1", "", "", "15\u00B0 0' 0", "15,00\u00B0"},
      {"", "", "4", "", "1\u00B0 0' 0", "1,00\u00B0"},
      {"", "", "", "1", "0\u00B0 0' 15", "0,00\u00B0"},
      {"", "", "", "4", "0\u00B0 1' 0", "0,02\u00B0"},
      {"", "", "", "60", "0\u00B0 15' 0", "0,24\u00B0"},  // 0.004, not 1/240
      {"", "", "", "99", "0\u00B0 24' 45", "0,40\u00B0"},
      {"", "", "99", "", "24\u00B0 45' 0", "24,75\u00B0"},
      {"", "23", "59", "59", "359\u00B0 59' 45", "359,99\u00B0"},
      {"", "25", "", "", "375\u00B0 0' 0", "375,00\u00B0"},  // hours never reduced
      {"", "007", "", "", "105\u00B0 0' 0", "105,00\u00B0"},
      {"", "999", "99", "99", "15010\u00B0 9' 45", "15010,15\u00B0"},
      {"12", "1", "", "", "15\u00B0 0' 0", "15,00\u00B0"},  // TDecTek emptied
      // Pasted minutes: arc minutes that would print as "60" show as a
      // degree more; a fraction of a minute stays.
      {"", "30", "3,99999999999999673449320", "", "451\u00B0 0' 0", "451,00\u00B0"},
      {"", "", "3,999999999999999", "", "1\u00B0 0' 0", "1,00\u00B0"},
      {"", "", "3,5", "", "0\u00B0 52,5' 0", "0,88\u00B0"},
  };
  for (const RowA& r : rows) {
    TFormState st = StateA(r);
    // Only the minutes can hold a fraction in this table, so they alone are rewritten for the
    // separator; the expected text left in TMin below needs the same treatment.
    st.TMin = Sep(r.min);
    st.SterBeeld = "Stier";
    Convert1Click(st, fs);
    SCOPED_TRACE(r.uur + "|" + r.min + "|" + r.sec);
    EXPECT_TEXT(st.BoogTijd, Sep(r.boog) + Q);
    EXPECT_TEXT(st.GraadDec, Sep(r.graad));
    EXPECT_EQ(st.TUur, OrZero(r.uur));
    EXPECT_EQ(st.TMin, OrZero(Sep(r.min)));
    EXPECT_EQ(st.TSec, OrZero(r.sec));
    EXPECT_EQ(st.TDecTek, "");
    EXPECT_EQ(st.SterBeeld, "");
    EXPECT_EQ(st.Label1, clBlue);
    for (TColor c : {st.Label2, st.Label3, st.Label4, st.Label5}) EXPECT_EQ(c, clBlack);
    // Label7 belongs to the addition, so a conversion must leave it at its start colour.
    EXPECT_EQ(st.Label7, clWindowText);
  }
}

// Example, 37 degrees 33' 45": 37 / 15 is 2 hours, the 7 degrees left are 28 minutes, 33' is 2
// minutes 12 seconds, and 45 * 0.06 = 2.7 seconds. The 14.7 seconds round to 15, giving 2u 30' 15.
// Rounding comes before the carry: 14' 59" is 56 + 3.54 = 59.54 seconds, which becomes 60 and so a
// full minute.
TEST_P(Separator, ArcToTime) {
  const std::vector<RowA> rows = {
      {"", "", "", "", "0u 0' 0", "0,00 u."},
      {"", "15", "", "", "1u 0' 0", "1,00 u."},
      {"", "90", "", "", "6u 0' 0", "6,00 u."},
      {"", "360", "", "", "24u 0' 0", "24,00 u."},  // never reduced below 24
      {"", "", "15", "", "0u 1' 0", "0,02 u."},
      {"", "", "60", "", "0u 4' 0", "0,07 u."},
      {"", "", "", "1", "0u 0' 0", "0,00 u."},
      {"", "", "", "9", "0u 0' 1", "0,00 u."},
      {"", "", "", "25", "0u 0' 2", "0,00 u."},  // 1.5 rounds half up
      {"", "", "", "45", "0u 0' 3", "0,00 u."},  // 2.7 s: 0.06 per arc second
      {"", "", "", "75", "0u 0' 5", "0,00 u."},  // 4.5 -> 5, where printf gives 4
      {"", "", "1", "75", "0u 0' 9", "0,00 u."},  // 8.5 -> 9
      {"", "", "", "99", "0u 0' 6", "0,00 u."},
      {"", "1", "1", "1", "0u 4' 4", "0,07 u."},
      {"", "37", "33", "45", "2u 30' 15", "2,50 u."},
      {"", "", "14", "58", "0u 0' 59", "0,02 u."},
      // Seconds that round to 60 show as one minute more, and 60 minutes as
      // one hour more; the decimal hours are those of the unrounded value.
      {"", "", "14", "59", "0u 1' 0", "0,02 u."},
      {"", "", "29", "66", "0u 2' 0", "0,03 u."},
      {"", "", "89", "59", "0u 6' 0", "0,10 u."},
      {"", "359", "59", "59", "24u 0' 0", "24,00 u."},
      {"", "14", "59", "59", "1u 0' 0", "1,00 u."},
      {"", "999", "99", "99", "66u 42' 42", "66,71 u."},
  };
  for (const RowA& r : rows) {
    TFormState st = StateA(r);
    Convert2Click(st, fs);
    SCOPED_TRACE(r.uur + "|" + r.min + "|" + r.sec);
    EXPECT_TEXT(st.BoogTijd, r.boog + Q);
    EXPECT_TEXT(st.GraadDec, Sep(r.graad));
    EXPECT_EQ(st.Label2, clBlue);
    for (TColor c : {st.Label1, st.Label3, st.Label4, st.Label5}) EXPECT_EQ(c, clBlack);
  }
}

// The text repeats the inputs unreduced, while the decimal is hours + minutes / 60 + seconds *
// 0.000277. That factor decides two rows: 18 seconds give 0.004986 and show as 0,00, where 18 /
// 3600 would be exactly 0.005; 54 seconds give 0.014958 and show as 0,01, where 54 / 3600 would be
// exactly 0.015.
TEST_P(Separator, TimeOrArcAsDecimal) {
  const std::vector<RowA> rows = {
      {"3", "", "", "", "0x 0' 0", "0,00"},
      {"", "2", "30", "15", "2x 30' 15", "2,50"},
      {"", "1", "45", "", "1x 45' 0", "1,75"},
      {"", "0", "0", "18", "0x 0' 18", "0,00"},  // 0.000277, not 1/3600
      {"", "0", "0", "54", "0x 0' 54", "0,01"},
      {"", "0", "1", "30", "0x 1' 30", "0,02"},
      {"", "", "90", "", "0x 90' 0", "1,50"},
      {"", "12", "59", "59", "12x 59' 59", "13,00"},
      {"", "012", "5", "", "012x 5' 0", "12,08"},  // texts as typed
      {"", " 7", "", "", " 7x 0' 0", "7,00"},       // a blank StrToInt skips
      {"", "999", "99", "99", "999x 99' 99", "1000,68"},
  };
  for (const RowA& r : rows) {
    TFormState st = StateA(r);
    st.SterBeeld = "Ram";
    Convert3Click(st, fs);
    SCOPED_TRACE(r.uur + "|" + r.min + "|" + r.sec);
    EXPECT_TEXT(st.BoogTijd, r.boog + Q);
    EXPECT_TEXT(st.GraadDec, Sep(r.graad));
    EXPECT_EQ(st.TDecTek, "");
    EXPECT_EQ(st.SterBeeld, "");
    EXPECT_EQ(st.Label3, clBlue);
    for (TColor c : {st.Label1, st.Label2, st.Label4, st.Label5}) EXPECT_EQ(c, clBlack);
  }
}

// The input is the part after the decimal separator, in hundredths, so "5" and "05" mean the same.
// Example, "12": 0.12 * 60 = 7.2, so 7 minutes, and 0.2 * 60 = 12 seconds. A negative input puts
// its sign on both parts: -0.09 * 60 = -5.4 gives -5' -24.
TEST_P(Separator, DecimalToMinutesAndSeconds) {
  const std::vector<RowA> rows = {
      {"25", "", "", "", "0x 15' 0", "0,25"},
      {"5", "1", "2", "3", "0x 3' 0", "0,05"},
      {"05", "", "", "", "0x 3' 0", "0,05"},
      {"1", "", "", "", "0x 0' 36", "0,01"},
      {"12", "", "", "", "0x 7' 12", "0,12"},
      {"99", "", "", "", "0x 59' 24", "0,99"},
      {"", "", "", "", "0x 0' 0", "0,00"},
      // Pasted texts; the quotient by 100 stays extended ("1,5" -> 0,02).
      {",5", "", "", "", "0x 0' 18", "0,01"},
      {"-9", "", "", "", "0x -5' -24", "-0,09"},
      {"1,5", "", "", "", "0x 0' 54", "0,02"},
      {"1,66", "", "", "", "0x 1' 0", "0,02"},  // seconds never read 60
      {"100", "", "", "", "0x 60' 0", "1,00"},
  };
  for (const RowA& r : rows) {
    TFormState st = StateA(r);
    st.TDecTek = Sep(r.dec);
    Convert4Click(st, fs);
    SCOPED_TRACE(r.dec);
    EXPECT_TEXT(st.BoogTijd, r.boog + Q);
    EXPECT_TEXT(st.GraadDec, Sep(r.graad));
    // The other three inputs are overwritten, not merely filled in when blank: the second row
    // starts with 1, 2 and 3 and must end with zeros too.
    EXPECT_EQ(st.TUur, "0");
    EXPECT_EQ(st.TMin, "0");
    EXPECT_EQ(st.TSec, "0");
    EXPECT_EQ(st.TDecTek, Sep(OrZero(r.dec)));
    EXPECT_EQ(st.SterBeeld, "");
    EXPECT_EQ(st.Label4, clBlue);
    for (TColor c : {st.Label1, st.Label2, st.Label3, st.Label5}) EXPECT_EQ(c, clBlack);
  }
}

// Reuses RowA for inputs and angle texts. `sign` is the expected SterBeeld, which also carries the
// refusal message, and `decAfter` is what must remain in TDecTek.
struct PositionRow {
  RowA in;
  std::string sign, decAfter;
};

// Without a sign number the degrees are a total: 45 gives index 1, Stier, and 15 inside it. With a
// sign number and less than 30 degrees the total is shown instead: sign 2 with 15 degrees is 30 +
// 15 = 45. From 30 degrees on the sign number is dropped and TDecTek becomes "0", as in the row
// with 5 and 45. The limits apply after carrying, so 29 59' 60" already counts as 30.
TEST_P(Separator, SignAndDegreesToPosition) {
  const std::string T = "Tijd/Graden";
  const std::vector<PositionRow> rows = {
      {{"", "45", "30", "15", "15\u00B0 30' 15", "15,50"}, "Stier", "0"},
      {{"2", "15", "30", "15", "45\u00B0 30' 15", "45,50"}, "Stier", "2"},
      {{"1", "15", "30", "15", "15\u00B0 30' 15", "15,50"}, "Ram", "1"},
      {{"", "15", "30", "15", "15\u00B0 30' 15", "15,50"}, "Ram", "0"},
      {{"", "190", "20", "30", "10\u00B0 20' 30", "10,34"}, "Weegschaal", "0"},
      {{"7", "10", "20", "30", "190\u00B0 20' 30", "190,34"}, "Weegschaal", "7"},
      {{"5", "45", "0", "0", "15\u00B0 0' 0", "15,00"}, "Stier", "0"},
      {{"12", "29", "59", "59", "359\u00B0 59' 59", "360,00"}, "Vissen", "12"},
      {{"", "", "", "", "0\u00B0 0' 0", "0,00"}, "Ram", "0"},
      {{"", "30", "", "", "0\u00B0 0' 0", "0,00"}, "Stier", "0"},
      {{"2", "29", "", "", "59\u00B0 0' 0", "59,00"}, "Stier", "2"},
      {{"", "359", "", "", "29\u00B0 0' 0", "29,00"}, "Vissen", "0"},
      {{"", "360", "", "", T, "0,00"}, "Teveel Grd/Uur!", "0"},
      {{"13", "0", "", "", T, "0,00"}, "Teveel Grd/Uur!", "13"},
      {{"", "29", "59", "60", "0\u00B0 0' 0", "0,00"}, "Stier", "0"},  // carries into 30
      {{"", "359", "59", "60", T, "0,00"}, "Teveel Grd/Uur!", "0"},
      {{"", "99", "99", "99", "10\u00B0 40' 39", "10,68"}, "Kreeft", "0"},
      // Pasted negatives.
      {{"", "-15", "", "", "-15\u00B0 0' 0", "-15,00"}, "Ram", "0"},
      {{"", "-45", "", "", T, "0,00"}, "", "0"},
  };
  for (const PositionRow& row : rows) {
    const RowA& r = row.in;
    TFormState st = StateA(r);
    Convert5Click(st, fs);
    SCOPED_TRACE(r.dec + "|" + r.uur + "|" + r.min + "|" + r.sec);
    // A refused position leaves the plain caption, which has no closing quote; only real angles
    // get one.
    EXPECT_TEXT(st.BoogTijd, r.boog == T ? T : r.boog + Q);
    EXPECT_TEXT(st.GraadDec, Sep(r.graad));
    EXPECT_EQ(st.SterBeeld, row.sign);
    EXPECT_EQ(st.TDecTek, row.decAfter);
    EXPECT_EQ(st.TUur, OrZero(r.uur));
    EXPECT_EQ(st.TMin, OrZero(r.min));
    EXPECT_EQ(st.TSec, OrZero(r.sec));
    EXPECT_EQ(st.Label5, clBlue);
    for (TColor c : {st.Label1, st.Label2, st.Label3, st.Label4}) EXPECT_EQ(c, clBlack);
  }
}

// Both vectors must hold exactly four texts, since the loop indexes them from 0 to 3 without a
// check.
struct AddRow {
  std::vector<std::string> a, b;  // sign number, degrees, minutes, seconds
  std::string sign, inside, total;
};

// Example, sign 12 with 20 30' 40" plus 15 45' 30": 330 + 20 degrees make 350 30' 40", the sum is
// 366 16' 10", and a full circle less leaves 6 16' 10", Ram. At most one 60 is carried per unit:
// 99 + 99 seconds stay 138 and the minutes 139. For 700 + 700 degrees, 1400 / 30 is index 46 with
// 20 left, and 46 modulo 12 is 10, Waterman, at 320 degrees.
TEST_P(Separator, AddBToA) {
  const std::vector<AddRow> rows = {
      {{"", "", "", ""}, {"", "", "", ""}, "Ram", "0\u00B0 0' 0", "0\u00B0 0' 0"},
      {{"1", "15", "20", "30"}, {"", "", "", ""}, "Ram", "15\u00B0 20' 30", "15\u00B0 20' 30"},
      {{"11", "10", "", ""}, {"", "", "", ""}, "Waterman", "10\u00B0 0' 0", "310\u00B0 0' 0"},
      {{"12", "10", "", ""}, {"", "", "", ""}, "Vissen", "10\u00B0 0' 0", "340\u00B0 0' 0"},
      {{"", "200", "", ""}, {"", "150", "", ""}, "Vissen", "20\u00B0 0' 0", "350\u00B0 0' 0"},
      {{"", "300", "", ""}, {"", "100", "", ""}, "Stier", "10\u00B0 0' 0", "40\u00B0 0' 0"},
      {{"", "29", "59", "59"}, {"", "", "", "1"}, "Stier", "0\u00B0 0' 0", "30\u00B0 0' 0"},
      {{"", "359", "59", "59"}, {"", "", "", "1"}, "Ram", "0\u00B0 0' 0", "0\u00B0 0' 0"},
      {{"12", "20", "30", "40"}, {"", "15", "45", "30"}, "Ram", "6\u00B0 16' 10", "6\u00B0 16' 10"},
      {{"5", "10", "", ""}, {"3", "25", "", ""}, "Schorpioen", "5\u00B0 0' 0", "215\u00B0 0' 0"},
      {{"6", "10", "", ""}, {"6", "10", "", ""}, "Waterman", "20\u00B0 0' 0", "320\u00B0 0' 0"},
      {{"12", "29", "59", "59"},
       {"12", "29", "59", "59"},
       "Vissen",
       "29\u00B0 59' 58",
       "359\u00B0 59' 58"},
      {{"", "", "", ""}, {"7", "12", "13", "14"}, "Weegschaal", "12\u00B0 13' 14", "192\u00B0 13' 14"},
      {{"", "", "99", "99"}, {"", "", "99", "99"}, "Ram", "1\u00B0 139' 138", "1\u00B0 139' 138"},
      // Beyond the covered range the sign index is taken modulo 12.
      {{"99", "", "", ""}, {"99", "", "", ""}, "Leeuw", "0\u00B0 0' 0", "120\u00B0 0' 0"},
      {{"-5", "", "", ""}, {"", "", "", ""}, "Schorpioen", "0\u00B0 0' 0", "210\u00B0 0' 0"},
      {{"", "700", "", ""}, {"", "700", "", ""}, "Waterman", "20\u00B0 0' 0", "320\u00B0 0' 0"},
  };
  for (const AddRow& r : rows) {
    TFormState st;
    st.TDecTek = r.a[0], st.TUur = r.a[1], st.TMin = r.a[2], st.TSec = r.a[3];
    st.ZTeken = r.b[0], st.ZGraden = r.b[1], st.ZMin = r.b[2], st.ZSec = r.b[3];
    // A marker in a result of input A: the addition reads A's inputs but must not write its
    // results.
    st.BoogTijd = "kept";
    Teluit1Click(st, fs);
    SCOPED_TRACE(r.a[0] + "," + r.a[1] + "," + r.a[2] + "," + r.a[3] + " + " + r.b[0] + "," +
                 r.b[1] + "," + r.b[2] + "," + r.b[3]);
    EXPECT_EQ(st.Label8, r.sign);
    EXPECT_TEXT(st.Label9, r.inside + Q);
    EXPECT_TEXT(st.Label10, r.total + Q);
    const std::vector<std::string> after = {st.TDecTek, st.TUur, st.TMin, st.TSec};
    const std::vector<std::string> afterB = {st.ZTeken, st.ZGraden, st.ZMin, st.ZSec};
    // Blanks become "0" on both sides of the addition, while filled boxes keep their text.
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(after[i], OrZero(r.a[i]));
      EXPECT_EQ(afterB[i], OrZero(r.b[i]));
    }
    EXPECT_EQ(st.Label7, clBlue);
    EXPECT_EQ(st.Label1, clWindowText);  // the other colours stay
    EXPECT_EQ(st.BoogTijd, "kept");
  }
}

// ---------------------------------------------------------------------------
// Errors: the message, and exactly what the command wrote before it stopped.
// ---------------------------------------------------------------------------

struct ErrorRow {
  // Shown through SCOPED_TRACE, as the rows share one loop and a failure would otherwise not say
  // which one it came from.
  const char* name;
  Command command;
  TFormState before;
  std::string message;
  // Compared as a whole, so a write the row does not list fails the test just as a missing one
  // does.
  TFormState after;  // the whole state expected after the throw
};

// Builds a state from a base and a list of fields to replace, named by pointers to members. The
// base is taken by value and stays unchanged; a field listed twice keeps the last text.
TFormState With(std::initializer_list<std::pair<std::string TFormState::*, std::string>> texts,
                TFormState st = {}) {
  for (const auto& [field, text] : texts) st.*field = text;
  return st;
}

// The colours a conversion leaves: label `own`, counted from 1, is blue and the other four are
// black. Label7 is not touched. The pointers refer to the local copy, which is then returned.
TFormState Colours(TFormState st, int own) {
  TColor* labels[] = {&st.Label1, &st.Label2, &st.Label3, &st.Label4, &st.Label5};
  for (int i = 0; i < 5; ++i) *labels[i] = (i + 1 == own) ? clBlue : clBlack;
  return st;
}

// The rows pin down the order of work. Blanks are filled and colours set before any parsing, and
// with both "x" and "y" wrong the message names the seconds. The first three conversions keep old
// results until each new one is ready: "$A" is 10 hours, so BoogTijd already reads 150 degrees
// when GraadDec fails. The fourth and fifth reset both results before they parse.
TEST(Errors, StopWithEverythingWrittenSoFar) {
  using S = TFormState;
  // Every field set here differs from its start value, so a result left alone, one emptied and one
  // reset to its caption can all be told apart after the error.
  const S prev = With({{&S::BoogTijd, "prev boog"}, {&S::GraadDec, "prev graad"},
                       {&S::SterBeeld, "Stier"}, {&S::TDecTek, "4"}});
  const std::vector<ErrorRow> rows = {
      {"time to arc: seconds, before BoogTijd",
       Convert1Click,
       With({{&S::TSec, "12a"}}, prev),
       "'12a' is not a valid integer value",
       Colours(With({{&S::TSec, "12a"}, {&S::TMin, "0"}, {&S::TUur, "0"},
                     {&S::SterBeeld, ""}, {&S::TDecTek, ""}},
                    prev),
               1)},
      {"time to arc: hexadecimal hours pass StrToInt, then fail StrToFloat",
       Convert1Click,
       With({{&S::TUur, "$A"}}, prev),
       "'$A' is not a valid floating point value",
       Colours(With({{&S::TUur, "$A"}, {&S::TMin, "0"}, {&S::TSec, "0"}, {&S::SterBeeld, ""},
                     {&S::TDecTek, ""}, {&S::BoogTijd, "150\u00B0 0' 0\""}},
                    prev),
               1)},
      {"arc to time: minutes",
       Convert2Click,
       With({{&S::TMin, "1.2.3"}, {&S::TSec, "5"}}, prev),
       "'1.2.3' is not a valid floating point value",
       Colours(With({{&S::TMin, "1.2.3"}, {&S::TSec, "5"}, {&S::TUur, "0"}, {&S::SterBeeld, ""},
                     {&S::TDecTek, ""}},
                    prev),
               2)},
      {"decimal: seconds first",
       Convert3Click,
       With({{&S::TSec, "x"}, {&S::TMin, "y"}}, prev),
       "'x' is not a valid integer value",
       Colours(With({{&S::TSec, "x"}, {&S::TMin, "y"}, {&S::TUur, "0"}, {&S::SterBeeld, ""},
                     {&S::TDecTek, ""}},
                    prev),
               3)},
      {"decimal to minutes: handler writes stay",
       Convert4Click,
       With({{&S::TDecTek, "1e"}, {&S::TUur, "5"}}, prev),
       "'1e' is not a valid floating point value",
       Colours(With({{&S::TDecTek, "1e"}, {&S::TUur, "0"}, {&S::TMin, "0"}, {&S::TSec, "0"},
                     {&S::GraadDec, "0,00"}, {&S::BoogTijd, "Tijd/Graden"}, {&S::SterBeeld, ""}},
                    prev),
               4)},
      {"decimal to minutes: too large for Trunc",
       Convert4Click,
       With({{&S::TDecTek, "1e20"}}, prev),
       "Invalid floating point operation",
       Colours(With({{&S::TDecTek, "1e20"}, {&S::TUur, "0"}, {&S::TMin, "0"}, {&S::TSec, "0"},
                     {&S::GraadDec, "0,00"}, {&S::BoogTijd, "Tijd/Graden"}, {&S::SterBeeld, ""}},
                    prev),
               4)},
      {"decimal to minutes: beyond the double range",
       Convert4Click,
       With({{&S::TDecTek, "1e400"}}, prev),
       "Floating point overflow",
       Colours(With({{&S::TDecTek, "1e400"}, {&S::TUur, "0"}, {&S::TMin, "0"}, {&S::TSec, "0"},
                     {&S::GraadDec, "0,00"}, {&S::BoogTijd, "Tijd/Graden"}, {&S::SterBeeld, ""}},
                    prev),
               4)},
      {"position: sign number parsed last, TDecTek keeps it",
       Convert5Click,
       With({{&S::TDecTek, "x"}, {&S::TUur, "45"}}, prev),
       "'x' is not a valid integer value",
       Colours(With({{&S::TDecTek, "x"}, {&S::TUur, "45"}, {&S::TMin, "0"}, {&S::TSec, "0"},
                     {&S::GraadDec, "0,00"}, {&S::BoogTijd, "Tijd/Graden"}, {&S::SterBeeld, ""}},
                    prev),
               5)},
      {"addition: results of B untouched",
       Teluit1Click,
       With({{&S::ZSec, "9 "}, {&S::Label9, "prev"}}, prev),
       "'9 ' is not a valid integer value",
       With({{&S::ZSec, "9 "}, {&S::Label9, "prev"}, {&S::TUur, "0"}, {&S::TMin, "0"},
             {&S::TSec, "0"}, {&S::ZTeken, "0"}, {&S::ZGraden, "0"}, {&S::ZMin, "0"}},
            [&] {
              // The addition colours only Label7, so this state is made by hand and not with
              // Colours, which would also paint the five conversion labels.
              S s = prev;
              s.Label7 = clBlue;
              return s;
            }())},
  };
  const FormatSettings fs{","};
  for (const ErrorRow& r : rows) {
    SCOPED_TRACE(r.name);
    // Commands change the state in place, so each works on a copy of the row's constant input.
    TFormState st = r.before;
    try {
      r.command(st, fs);
      // Reached only when the command returns normally. It records a failure without leaving the
      // test, so the state is still compared and the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
    // Placed after the try block so that the state is checked whether or not the command threw.
    EXPECT_EQ(st, r.after);
  }
}

}  // namespace
}  // namespace orbilo
