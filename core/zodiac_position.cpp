// A sign with degrees inside it to a position on the 360-degree circle, and a
// position back to the degrees inside its sign.
#include "conversion.h"
#include "form_state.h"

namespace orbilo {

using detail::Add32;
using detail::Mul32;

void TekenPositie(std::string sign, std::string degrees, std::string minutes,
                  std::string seconds, TFormState& st, const FormatSettings& fs) {
  std::int32_t s = StrToInt(seconds);
  std::int32_t m = StrToInt(minutes);
  std::int32_t d = StrToInt(degrees);
  std::int32_t n = StrToInt(sign);
  // One carry each, no second pass.
  if (s >= 60) {
    s = detail::Sub32(s, 60);
    m = Add32(m, 1);
  }
  if (m >= 60) {
    m = detail::Sub32(m, 60);
    d = Add32(d, 1);
  }
  if (n > 0) n = n - 1;  // sign number 1..12 -> index 0..11
  const bool absolute = d >= 30 && d <= 359;
  if (absolute) {  // the degrees alone decide; a typed sign number is dropped
    st.TDecTek = "0";
    n = 0;
  }
  const std::int32_t p = Add32(Mul32(n, 30), d);
  const std::int64_t k = Trunc(detail::Ext(p) / 30);
  const double r = detail::StoreWhole(p - 30 * k);  // whole, 0..29 for p >= 0

  const std::string minutesText = IntToStr(m);
  const std::string secondsText = IntToStr(s);
  double v = 0;
  if (p >= -29 && p <= 359) {
    // Here 0 <= k <= 11: the sign table is never read outside its entries.
    const std::string degreesText =
        (absolute || p < 30) ? FloatToStr(detail::Ext(r), fs) : IntToStr(p);
    st.BoogTijd = ArcText(degreesText, minutesText, secondsText);
    st.SterBeeld = Sterrenbeelden[static_cast<std::size_t>(k)];
    const Extended whole = absolute ? detail::Ext(r) : detail::Ext(p);
    v = detail::StoreDouble((detail::Ext(m) * detail::k0_016666 + whole) +
                            detail::Ext(s) * detail::k0_000277);
  }
  st.GraadDec = FormatFloat("#0.00", detail::Ext(v), fs);
  if (p >= 360) st.SterBeeld = "Teveel Grd/Uur!";
}

void Convert5Click(TFormState& st, const FormatSettings& fs) {
  detail::Highlight(st, 5);
  st.GraadDec = "0,00";
  st.BoogTijd = "Tijd/Graden";
  st.SterBeeld.clear();
  detail::PreFill(st.TSec);
  detail::PreFill(st.TMin);
  detail::PreFill(st.TUur);
  detail::PreFill(st.TDecTek);
  TekenPositie(st.TDecTek, st.TUur, st.TMin, st.TSec, st, fs);
}

}  // namespace orbilo
