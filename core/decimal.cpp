// A time or an arc as one decimal number, and a two-digit decimal fraction as
// minutes and seconds.
#include "conversion.h"
#include "form_state.h"

namespace orbilo {

using detail::Ext;
using detail::StoreDouble;

void AlsDecimaal(std::string hours, std::string minutes, std::string seconds, TFormState& st,
                 const FormatSettings& fs) {
  const std::int32_t s = StrToInt(seconds);
  const std::int32_t m = StrToInt(minutes);
  const std::int32_t h = StrToInt(hours);
  // The texts as they stand, leading zeros and blanks included.
  st.BoogTijd = hours + "x " + minutes + "' " + seconds + "\"";
  const double v = StoreDouble((Ext(m) * detail::k0_016666 + Ext(h)) + Ext(s) * detail::k0_000277);
  st.GraadDec = FormatFloat("#0.00", Ext(v), fs);
}

void DecimaalNaarMinSec(std::string fraction, TFormState& st, const FormatSettings& fs) {
  const double d = StoreDouble(StrToFloat(fraction, fs));
  const double m = detail::StoreWhole(Trunc(Ext(d) * detail::k0_6));
  const double s = StoreDouble((Ext(d) * detail::k0_6 - Ext(m)) * 60);
  std::string minutesText = FloatToStr(Ext(m), fs);
  std::string secondsText = FormatFloat("0", Ext(s), fs);
  if (secondsText == "60") {  // shown as one minute more, never as "60"
    secondsText = "0";
    minutesText = FloatToStr(Ext(m) + 1, fs);
  }
  st.BoogTijd = "0x " + minutesText + "' " + secondsText + "\"";
  // The quotient stays extended: "1,5" shows 0,02, not the double's 0,01.
  st.GraadDec = FormatFloat("#0.00", Ext(d) / 100, fs);
}

void Convert3Click(TFormState& st, const FormatSettings& fs) {
  detail::Highlight(st, 3);
  st.TDecTek.clear();
  st.SterBeeld.clear();
  detail::PreFill(st.TSec);
  detail::PreFill(st.TMin);
  detail::PreFill(st.TUur);
  AlsDecimaal(st.TUur, st.TMin, st.TSec, st, fs);
}

void Convert4Click(TFormState& st, const FormatSettings& fs) {
  detail::Highlight(st, 4);
  st.TSec = "0";
  st.TMin = "0";
  st.TUur = "0";
  st.GraadDec = "0,00";
  st.BoogTijd = "Tijd/Graden";
  st.SterBeeld.clear();
  detail::PreFill(st.TDecTek);
  DecimaalNaarMinSec(st.TDecTek, st, fs);
}

}  // namespace orbilo
