// Position B added to position A on the 360-degree circle.
#include "conversion.h"
#include "form_state.h"

namespace orbilo {

using detail::Add32;
using detail::Sub32;

namespace {

// The 0-based sign index of a typed sign number: 1..12 -> 0..11, 0 stays 0.
std::int32_t SignIndex(std::int32_t number) { return number > 0 ? number - 1 : number; }

}  // namespace

void GradenOptellen(TFormState& st) {
  const std::int32_t a = StrToInt(st.TDecTek);
  const std::int32_t degreesA = StrToInt(st.TUur);
  const std::int32_t minutesA = StrToInt(st.TMin);
  const std::int32_t secondsA = StrToInt(st.TSec);
  const std::int32_t b = StrToInt(st.ZTeken);
  const std::int32_t degreesB = StrToInt(st.ZGraden);
  const std::int32_t minutesB = StrToInt(st.ZMin);
  const std::int32_t secondsB = StrToInt(st.ZSec);

  std::int32_t s = Add32(secondsA, secondsB);
  std::int32_t minuteCarry = 0;
  if (s >= 60) {
    s = Sub32(s, 60);
    minuteCarry = 1;
  }
  std::int32_t m = Add32(Add32(minuteCarry, minutesA), minutesB);
  std::int32_t degreeCarry = 0;
  if (m >= 60) {
    m = Sub32(m, 60);
    degreeCarry = 1;
  }
  std::int32_t d = Add32(Add32(degreeCarry, degreesA), degreesB);
  if (d >= 360) d = Sub32(d, 360);
  std::int32_t q = 0;
  if (d >= 30) {
    q = d / 30;
    d = d - 30 * q;
  }
  std::int32_t k = Add32(Add32(q, SignIndex(a)), SignIndex(b));
  if (k >= 12) k = k - 12;
  // Sums beyond two turns, negative ones and sign numbers above 12 leave
  // 0..11: the index is then taken modulo 12, so the table is never read
  // outside its entries and Label10 follows the sign shown.
  k = ((k % 12) + 12) % 12;

  st.Label8 = Sterrenbeelden[static_cast<std::size_t>(k)];
  const std::string minutesText = IntToStr(m);
  const std::string secondsText = IntToStr(s);
  st.Label9 = ArcText(IntToStr(d), minutesText, secondsText);
  st.Label10 = ArcText(IntToStr(Add32(d, 30 * k)), minutesText, secondsText);
}

void Teluit1Click(TFormState& st, const FormatSettings&) {
  st.Label7 = clBlue;
  for (std::string* field : {&st.TSec, &st.TMin, &st.TUur, &st.TDecTek, &st.ZSec, &st.ZMin,
                             &st.ZGraden, &st.ZTeken}) {
    detail::PreFill(*field);
  }
  GradenOptellen(st);
}

}  // namespace orbilo
