// The state of the window, the sign names and the rules every command shares:
// the highlight of the command that ran, the two clear commands and the key
// filter of input A.
#include "form_state.h"

#include "conversion.h"

namespace orbilo {

const std::array<std::string_view, 12> Sterrenbeelden = {
    "Ram",  "Stier",      "Tweeling",   "Kreeft",       "Leeuw",    "Maagd",
    "Weegschaal", "Schorpioen", "Boogschutter", "Steenbok", "Waterman", "Vissen"};

std::string ArcText(std::string_view degrees, std::string_view minutes,
                    std::string_view seconds) {
  std::string s;
  s.reserve(degrees.size() + minutes.size() + seconds.size() + 7);
  s.append(degrees).append("\u00B0 ").append(minutes).append("' ").append(seconds).append("\"");
  return s;
}

namespace detail {

void Highlight(TFormState& st, int own) {
  TColor* labels[] = {&st.Label1, &st.Label2, &st.Label3, &st.Label4, &st.Label5};
  for (int i = 0; i < 5; ++i) *labels[i] = (i + 1 == own) ? clBlue : clBlack;
}

}  // namespace detail

void Wissen1Click(TFormState& st, const FormatSettings&) {
  st.TSec = "0";
  st.TMin = "0";
  st.TUur = "0";
  st.TDecTek = "0";
  st.GraadDec = "0,00";
  st.BoogTijd = "Tijd/Graden";
  st.SterBeeld = "SterrenBeeld";
}

void Wissen2Click(TFormState& st, const FormatSettings&) {
  st.ZSec = "0";
  st.ZMin = "0";
  st.ZGraden = "0";
  st.ZTeken = "0";
  st.Label7 = clBlack;
  st.Label8 = "Sterrenbeeld";
  st.Label9 = "Graden";
  st.Label10 = "Grd.Totaal";
}

char16_t CijferFilter(char16_t key) {
  if (key == u'\b' || key == u'\n' || (key >= u'0' && key <= u'9')) return key;
  return u'\0';
}

}  // namespace orbilo
