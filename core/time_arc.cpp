// Time to arc at 15 degrees per hour, and arc back to time.
#include "conversion.h"
#include "form_state.h"

namespace orbilo {

using detail::Ext;
using detail::PreFill;
using detail::StoreDouble;

namespace {

// The steps both handlers share; `own` is the instruction label to colour.
template <typename Procedure>
void TimeArcClick(TFormState& st, const FormatSettings& fs, int own, Procedure procedure) {
  // These writes come before any text is parsed, so they stand even when the procedure stops on a
  // bad number.
  detail::Highlight(st, own);
  st.SterBeeld.clear();
  // The results are kept because a blank field holds "0" from here on, and the procedures could
  // not tell it from a typed zero.
  const bool secondsGiven = PreFill(st.TSec);
  const bool minutesGiven = PreFill(st.TMin);
  const bool hoursGiven = PreFill(st.TUur);
  if (!st.TDecTek.empty()) st.TDecTek.clear();
  procedure(st.TUur, st.TMin, st.TSec, secondsGiven, minutesGiven, hoursGiven, st, fs);
}

}  // namespace

// Works from seconds up to hours, passing each carry on. For 1 h 10 min 90 s: 1350 arc seconds
// leave 30 and carry 22, 150 + 22 = 172 minutes leave 52 and carry 2, and 15 + 2 gives 17 degrees.
void TijdNaarBoog(std::string hours, std::string minutes, std::string seconds,
                  bool secondsGiven, bool minutesGiven, bool hoursGiven, TFormState& st,
                  const FormatSettings& fs) {
  std::string degreesText = "0", minutesText = "0", secondsText = "0";
  double c1 = 0, c2 = 0;
  if (secondsGiven) {
    double s = detail::Mul32(StrToInt(seconds), 15);
    if (s > 59) {
      c1 = detail::StoreWhole(Trunc(Ext(s) / 60));
      s = StoreDouble(Ext(s) - Ext(c1) * 60);
      // Without this a carry out of the seconds would be lost when the minutes were left blank.
      minutesGiven = true;
    }
    secondsText = FloatToStr(Ext(s), fs);
  }
  if (minutesGiven) {
    const double parsed = StoreDouble(StrToFloat(minutes, fs));
    double m = StoreDouble(Ext(parsed) * 15 + Ext(c1));
    // Minutes may have decimals, so 59.7 also enters here; its carry is then 0 and m stays as it
    // is.
    if (m > 59) {
      c2 = detail::StoreWhole(Trunc(Ext(m) / 60));
      m = StoreDouble(Ext(m) - Ext(c2) * 60);
      hoursGiven = true;
    }
    minutesText = FloatToStr(Ext(m), fs);
  }
  double d = 0;
  if (hoursGiven) {
    d = StoreDouble(Ext(detail::Mul32(StrToInt(hours), 15)) + Ext(c2));
    degreesText = FloatToStr(Ext(d), fs);
  }
  // Pasted minutes with many decimals can leave arc minutes just under 60
  // that print as "60": show them as a degree more.
  if (minutesText == "60") {
    minutesText = "0";
    degreesText = FloatToStr(Ext(d) + 1, fs);
  }
  st.BoogTijd = ArcText(degreesText, minutesText, secondsText);

  // BoogTijd is already stored, so a text that StrToInt accepts but StrToFloat refuses stops here
  // with the new arc shown and GraadDec unchanged.
  const Extended h = StrToFloat(hours, fs);
  const Extended m = StrToFloat(minutes, fs);
  const Extended s = StrToFloat(seconds, fs);
  const double x = StoreDouble((h * 15 + m * 0.25) + s * detail::k0_004);
  st.GraadDec = FormatFloat("#0.00", Ext(x), fs) + "\u00B0";
}

void BoogNaarTijd(std::string degrees, std::string minutes, std::string seconds,
                  bool secondsGiven, bool minutesGiven, bool degreesGiven, TFormState& st,
                  const FormatSettings& fs) {
  std::string hoursText = "0", minutesText = "0", secondsText = "0";
  double t = 0, c = 0, n = 0, h = 0;
  if (secondsGiven) {
    t = StoreDouble(Ext(StrToInt(seconds)) * detail::k0_06);
    // The seconds text is only made in the next block, so seconds typed alone must enter it too.
    minutesGiven = true;
  }
  if (minutesGiven) {
    const double parsed = StoreDouble(StrToFloat(minutes, fs));
    t = StoreDouble(Ext(parsed) * 4 + Ext(t));
    if (t > 59) {
      c = detail::StoreWhole(Trunc(Ext(t) / 60));
      t = StoreDouble(Ext(t) - Ext(c) * 60);
      degreesGiven = true;
    }
    secondsText = FormatFloat("0", Ext(t), fs);
  }
  if (degreesGiven) {
    n = StoreDouble(Ext(detail::Mul32(StrToInt(degrees), 4)) + Ext(c));
    h = detail::StoreWhole(Trunc(Ext(n) / 60));
    n = StoreDouble(Ext(n) - Ext(h) * 60);
    minutesText = FormatFloat("0", Ext(n), fs);
    hoursText = FloatToStr(Ext(h), fs);
  }
  // Seconds just under a whole minute round to "60": show them as a minute
  // more, and 60 minutes as an hour more. The decimal hours keep t unrounded.
  if (secondsText == "60") {
    // A text of "60" needs t above 59, so the degrees block has run and n and h are set. For 14'
    // 59", t is 59.54 and the result reads 0u 1' 0".
    secondsText = "0";
    minutesText = FormatFloat("0", Ext(n) + 1, fs);
    if (minutesText == "60") {
      minutesText = "0";
      hoursText = FloatToStr(Ext(h) + 1, fs);
    }
  }
  st.BoogTijd = hoursText + "u " + minutesText + "' " + secondsText + "\"";

  // Built from the values already split above, so no text is parsed again once BoogTijd is stored.
  const double y = StoreDouble((detail::k0_016666 * Ext(n) + Ext(h)) + detail::k0_000277 * Ext(t));
  st.GraadDec = FormatFloat("#0.00", Ext(y), fs) + " u.";
}

void Convert1Click(TFormState& st, const FormatSettings& fs) {
  TimeArcClick(st, fs, 1, TijdNaarBoog);
}

// The same three fields serve both directions: TUur is read as degrees here.
void Convert2Click(TFormState& st, const FormatSettings& fs) {
  TimeArcClick(st, fs, 2, BoogNaarTijd);
}

}  // namespace orbilo
