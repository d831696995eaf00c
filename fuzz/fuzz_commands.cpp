// Fuzz target for the eight commands.
//
// Input: byte 0 picks the command (byte % 8, "0".."7" in the seeds: Convert1Click
// to Convert5Click, Teluit1Click, Wissen1Click, Wissen2Click), byte 1 the
// decimal separator (byte % 5, "A".."E"), and the rest holds the eight input
// texts separated by "\n" in the order TDecTek, TUur, TMin, TSec, ZTeken,
// ZGraden, ZMin, ZSec; the last takes whatever remains, missing ones are
// empty. The command runs on a state with the window's start values and these
// inputs. A byte 0 of 0x40 or more first runs another command on that state,
// unchecked: number (byte - 0x40) / 8 % 8 (so "H".."O" run Convert1Click
// before), and the checked command starts from what that one left.
//
// The checks compare the state afterwards with a small model of each command:
// the writes it makes before its procedure reads anything (highlight, clears,
// "0" pre-fills), and which text, read in which order, must stop it.
#include "fuzz_support.h"
#include "orbilo/core.h"
#include "orbilo/form.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The reference arithmetic: the x87 unit's own 80-bit long double.
using Real = long double;
using orbilo::FormatSettings;
using orbilo::TFormState;
using orbilo::fuzz::Fail;
using orbilo::fuzz::Require;
using Text = std::string TFormState::*;

// The commands by number, in the order of the form's table; the model below
// knows each by its number.
using orbilo::form::kCommands;
enum : int { kConvert1, kConvert2, kConvert3, kConvert4, kConvert5, kTeluit1, kWissen1, kWissen2 };
static_assert(std::size(kCommands) == 8 && kCommands[kConvert1].button == "Convert1" &&
              kCommands[kConvert5].button == "Convert5" &&
              kCommands[kTeluit1].button == "Teluit1" &&
              kCommands[kWissen2].button == "Wissen2");

// Every text of the state, with its name; the first eight are the inputs.
using orbilo::form::kFields;
constexpr std::size_t kInputCount = 8;
static_assert(kFields[kInputCount - 1].kind == orbilo::form::FieldKind::kInputB &&
              kFields[kInputCount].kind == orbilo::form::FieldKind::kResult);

const std::string kDegree = "\u00B0";

// ---------------------------------------------------------------------------
// Running a command
// ---------------------------------------------------------------------------

enum class Stop { kNone, kConvertError, kInvalidOp, kOverflow, kOtherError };

struct Outcome {
  Stop stop = Stop::kNone;
  std::string message;
};

Outcome Run(int command, TFormState& st, const FormatSettings& fs) {
  try {
    kCommands[static_cast<std::size_t>(command)].run(st, fs);
    return {};
  } catch (const orbilo::EConvertError& e) {
    return {Stop::kConvertError, e.Message()};
  } catch (const orbilo::EInvalidOp& e) {
    return {Stop::kInvalidOp, e.Message()};
  } catch (const orbilo::EOverflow& e) {
    return {Stop::kOverflow, e.Message()};
  } catch (const orbilo::Exception& e) {
    return {Stop::kOtherError, e.Message()};
  } catch (const std::exception& e) {
    Fail("a command let an exception other than orbilo::Exception escape", e.what());
  } catch (...) {
    Fail("a command let something that is not an exception escape");
  }
}

// ---------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------

// The writes each command makes before its procedure reads a text.
TFormState BeforeProcedure(int command, TFormState st) {
  const auto prefill = [](std::string& field) {
    if (field.empty()) field = "0";
  };
  const auto highlight = [&st](int own) {
    int i = 1;
    for (orbilo::TColor* label : {&st.Label1, &st.Label2, &st.Label3, &st.Label4, &st.Label5}) {
      *label = (i++ == own) ? orbilo::clBlue : orbilo::clBlack;
    }
  };
  switch (command) {
    case kConvert1:
    case kConvert2:
      highlight(command == kConvert1 ? 1 : 2);
      st.SterBeeld = "";
      prefill(st.TSec);
      prefill(st.TMin);
      prefill(st.TUur);
      st.TDecTek = "";
      break;
    case kConvert3:
      highlight(3);
      st.TDecTek = "";
      st.SterBeeld = "";
      prefill(st.TSec);
      prefill(st.TMin);
      prefill(st.TUur);
      break;
    case kConvert4:
      highlight(4);
      st.TSec = st.TMin = st.TUur = "0";
      st.GraadDec = "0,00";
      st.BoogTijd = "Tijd/Graden";
      st.SterBeeld = "";
      prefill(st.TDecTek);
      break;
    case kConvert5:
      highlight(5);
      st.GraadDec = "0,00";
      st.BoogTijd = "Tijd/Graden";
      st.SterBeeld = "";
      prefill(st.TSec);
      prefill(st.TMin);
      prefill(st.TUur);
      prefill(st.TDecTek);
      break;
    case kTeluit1:
      st.Label7 = orbilo::clBlue;
      for (std::size_t i = 0; i < kInputCount; ++i) prefill(st.*kFields[i].member);
      break;
    case kWissen1:
      st.TSec = st.TMin = st.TUur = st.TDecTek = "0";
      st.GraadDec = "0,00";
      st.BoogTijd = "Tijd/Graden";
      st.SterBeeld = "SterrenBeeld";
      break;
    case kWissen2:
      st.ZSec = st.ZMin = st.ZGraden = st.ZTeken = "0";
      st.Label7 = orbilo::clBlack;
      st.Label8 = "Sterrenbeeld";
      st.Label9 = "Graden";
      st.Label10 = "Grd.Totaal";
      break;
    default:
      break;
  }
  return st;
}

// The texts the procedure itself may write when it completes.
std::vector<Text> ResultTexts(int command) {
  switch (command) {
    case kConvert1:
    case kConvert2:
    case kConvert3:
    case kConvert4:
      return {&TFormState::BoogTijd, &TFormState::GraadDec};
    case kConvert5:
      return {&TFormState::TDecTek, &TFormState::BoogTijd, &TFormState::SterBeeld,
              &TFormState::GraadDec};
    case kTeluit1:
      return {&TFormState::Label8, &TFormState::Label9, &TFormState::Label10};
    default:
      return {};
  }
}

// How the procedure must end, from the pre-filled texts it reads in order.
struct Expectation {
  bool known = true;                   // false once a huge value may overflow
  std::optional<std::string> message;  // the error that must stop it; none: completes
  bool boogTijdWritten = false;        // the error comes after BoogTijd was written
};

Expectation Expect(int command, const TFormState& in, const TFormState& p, std::string_view sep) {
  Expectation e;
  const auto badInt = [&e](const std::string& t) {
    if (orbilo::fuzz::ReferenceStrToInt(t)) return false;
    e.message = orbilo::fuzz::NotIntegerMessage(t);
    return true;
  };
  const auto badFloat = [&e, sep](const std::string& t) {
    const std::optional<Real> v = orbilo::fuzz::ReferenceStrToFloat(t, sep);
    if (!v) {
      e.message = orbilo::fuzz::NotFloatMessage(t);
      return true;
    }
    if (std::fabs(*v) >= 1e15L) e.known = false;
    return false;
  };
  // Whole numbers read one after the other: the first bad one stops it.
  const auto badInts = [&badInt](std::initializer_list<const std::string*> texts) {
    for (const std::string* t : texts) {
      if (badInt(*t)) return;
    }
  };
  switch (command) {
    case kConvert1:  // a field left empty reads "0", which always parses
      if (!in.TSec.empty() && badInt(p.TSec)) return e;
      if (!in.TMin.empty() && badFloat(p.TMin)) return e;
      if (!e.known || (!in.TUur.empty() && badInt(p.TUur))) return e;
      e.boogTijdWritten = true;
      if (badFloat(p.TUur) || badFloat(p.TMin) || badFloat(p.TSec)) return e;
      e.boogTijdWritten = false;
      return e;
    case kConvert2:  // seconds given make minutes given
      if (!in.TSec.empty() && badInt(p.TSec)) return e;
      if ((!in.TSec.empty() || !in.TMin.empty()) && badFloat(p.TMin)) return e;
      if (e.known && !in.TUur.empty()) badInt(p.TUur);
      return e;
    case kConvert3:
      badInts({&p.TSec, &p.TMin, &p.TUur});
      return e;
    case kConvert4:
      badFloat(p.TDecTek);
      return e;
    case kConvert5:
      badInts({&p.TSec, &p.TMin, &p.TUur, &p.TDecTek});
      return e;
    case kTeluit1:
      badInts({&p.TDecTek, &p.TUur, &p.TMin, &p.TSec, &p.ZTeken, &p.ZGraden, &p.ZMin, &p.ZSec});
      return e;
    default:
      return e;
  }
}

// ---------------------------------------------------------------------------
// Reading results back
// ---------------------------------------------------------------------------

std::string Describe(const TFormState& st) {
  std::string out;
  for (const orbilo::form::Field& t : kFields) {
    out += std::string(t.name) + "=\"" + st.*t.member + "\" ";
  }
  return out;
}

void RequireSameExcept(const TFormState& got, const TFormState& expected,
                       const std::vector<Text>& free, std::string_view property) {
  for (const orbilo::form::Field& t : kFields) {
    const Text field = t.member;
    bool isFree = false;
    for (const Text f : free) isFree = isFree || f == field;
    if (!isFree && got.*field != expected.*field) {
      Fail(property, std::string(t.name) + " is \"" + got.*field + "\", expected \"" +
                         expected.*field + "\"; state: " + Describe(got));
    }
  }
  Require(got.Label1 == expected.Label1 && got.Label2 == expected.Label2 &&
              got.Label3 == expected.Label3 && got.Label4 == expected.Label4 &&
              got.Label5 == expected.Label5 && got.Label7 == expected.Label7,
          "label colours differ from the command's own writes", Describe(got));
}

// "D° M' S\"" as its three parts.
std::optional<std::array<std::string, 3>> ReadArc(std::string_view s) {
  const std::size_t degree = s.find(kDegree + " ");
  if (degree == std::string_view::npos || !s.ends_with("\"")) return std::nullopt;
  const std::size_t minute = s.find("' ", degree);
  if (minute == std::string_view::npos) return std::nullopt;
  const std::size_t afterDegree = degree + kDegree.size() + 1;
  return std::array<std::string, 3>{std::string(s.substr(0, degree)),
                                    std::string(s.substr(afterDegree, minute - afterDegree)),
                                    std::string(s.substr(minute + 2, s.size() - minute - 3))};
}

Real ReadNumber(std::string_view t, std::string_view sep, std::string_view where) {
  const std::optional<Real> v = orbilo::fuzz::ReferenceStrToFloat(t, sep);
  if (!v) Fail("a result holds a text that is not a number", std::string(where) + ": " + std::string(t));
  return *v;
}

// A shown number of minutes or seconds lies in [0, 60).
bool Below60(std::string_view t, std::string_view sep) {
  const std::optional<Real> v = orbilo::fuzz::ReferenceStrToFloat(t, sep);
  return v && *v >= 0 && *v < 60;
}

// A whole number in [lo, hi], or nothing.
std::optional<std::int64_t> Small(const std::string& t, std::int64_t lo, std::int64_t hi) {
  const std::optional<std::int32_t> v = orbilo::fuzz::ReferenceStrToInt(t);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return *v;
}

std::optional<std::size_t> SignIndex(std::string_view name) {
  for (std::size_t k = 0; k < orbilo::Sterrenbeelden.size(); ++k) {
    if (orbilo::Sterrenbeelden[k] == name) return k;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// What a completed command must have written
// ---------------------------------------------------------------------------

void CheckCompleted(int command, const TFormState& p, const TFormState& st,
                    const FormatSettings& fs) {
  const std::string_view sep = fs.DecimalSeparator;
  const std::string state = Describe(st);
  switch (command) {
    case kConvert1: {
      // GraadDec: 15 degrees an hour, a quarter a minute, 0,004 a second.
      Require(st.GraadDec.ends_with(kDegree), "Convert1Click: GraadDec lacks the degree sign", state);
      const Real h = ReadNumber(p.TUur, sep, "TUur") * 15;
      const Real m = ReadNumber(p.TMin, sep, "TMin") * 0.25L;
      const Real s = ReadNumber(p.TSec, sep, "TSec") * 0.004L;
      const Real g = ReadNumber(
          std::string_view(st.GraadDec).substr(0, st.GraadDec.size() - kDegree.size()), sep,
          "GraadDec");
      Require(std::fabs(g - (h + m + s)) <= 0.005L + (std::fabs(h) + std::fabs(m) + std::fabs(s)) * 1e-14L,
              "Convert1Click: GraadDec is not hours * 15 + minutes / 4 + seconds * 0,004", state);
      // BoogTijd: the same time in arc, carried into minutes and degrees.
      const auto arc = ReadArc(st.BoogTijd);
      Require(arc.has_value(), "Convert1Click: BoogTijd is not an arc text", state);
      const auto hours = Small(p.TUur, -1000000, 1000000);
      const auto seconds = Small(p.TSec, -1000000, 1000000);
      const std::optional<Real> minutes = orbilo::fuzz::ReferenceStrToFloat(p.TMin, sep);
      if (hours && seconds && minutes && std::fabs(*minutes) <= 1000000) {
        const Real shown = ReadNumber((*arc)[0], sep, "degrees") +
                               ReadNumber((*arc)[1], sep, "minutes") / 60 +
                               ReadNumber((*arc)[2], sep, "seconds") / 3600;
        const Real expected =
            static_cast<Real>(*hours) * 15 + *minutes / 4 + static_cast<Real>(*seconds) / 240;
        Require(std::fabs(shown - expected) <= 1e-9L,
                "Convert1Click: BoogTijd is not the time at 15 degrees an hour", state);
        if (*hours >= 0 && *seconds >= 0 && *minutes >= 0) {
          Require(Below60((*arc)[1], sep) && Below60((*arc)[2], sep),
                  "Convert1Click: a carry left 60 or more minutes or seconds", state);
        }
      }
      break;
    }
    case kConvert2: {
      Require(st.GraadDec.ends_with(" u."), "Convert2Click: GraadDec lacks \" u.\"", state);
      ReadNumber(std::string_view(st.GraadDec).substr(0, st.GraadDec.size() - 3), sep, "GraadDec");
      // BoogTijd "Hu M' S\"": the arc in time, 4 minutes a degree, 4 seconds a
      // minute of arc, 0,06 second a second of arc; never "60" shown.
      const std::string& b = st.BoogTijd;
      const std::size_t u = b.find("u "), q = b.find("' ");
      Require(u != std::string::npos && q != std::string::npos && u < q && b.ends_with("\""),
              "Convert2Click: BoogTijd is not a time text", state);
      const std::string mText = b.substr(u + 2, q - u - 2), sText = b.substr(q + 2, b.size() - q - 3);
      Require(mText != "60" && sText != "60", "Convert2Click: shows 60 minutes or seconds", state);
      const Real shown = ReadNumber(b.substr(0, u), sep, "hours") * 3600 +
                             ReadNumber(mText, sep, "minutes") * 60 + ReadNumber(sText, sep, "seconds");
      const auto degrees = Small(p.TUur, -1000000, 1000000);
      const auto seconds = Small(p.TSec, -1000000, 1000000);
      const std::optional<Real> minutes = orbilo::fuzz::ReferenceStrToFloat(p.TMin, sep);
      if (degrees && seconds && minutes && std::fabs(*minutes) <= 1000000) {
        const Real expected = static_cast<Real>(*degrees) * 240 + *minutes * 4 +
                                  static_cast<Real>(*seconds) * 0.06L;
        Require(std::fabs(shown - expected) <= 0.5L + 1e-9L,
                "Convert2Click: BoogTijd is not the arc as time", state);
        if (*degrees >= 0 && *seconds >= 0 && *minutes >= 0) {
          Require(Below60(mText, sep) && Below60(sText, sep),
                  "Convert2Click: a carry left 60 or more minutes or seconds", state);
        }
      }
      break;
    }
    case kConvert3: {
      Require(st.BoogTijd == p.TUur + "x " + p.TMin + "' " + p.TSec + "\"",
              "Convert3Click: BoogTijd must show the texts as typed", state);
      const auto h = static_cast<Real>(*orbilo::fuzz::ReferenceStrToInt(p.TUur));
      const Real m = *orbilo::fuzz::ReferenceStrToInt(p.TMin) * 0.016666L;
      const Real s = *orbilo::fuzz::ReferenceStrToInt(p.TSec) * 0.000277L;
      Require(std::fabs(ReadNumber(st.GraadDec, sep, "GraadDec") - (h + m + s)) <=
                  0.005L + (std::fabs(h) + std::fabs(m) + std::fabs(s)) * 1e-14L,
              "Convert3Click: GraadDec is not hours + minutes * 0,016666 + seconds * 0,000277", state);
      break;
    }
    case kConvert4: {
      // The fraction d as hundredths: minutes d * 0,6 cut, then seconds.
      // (kept as a double between the steps)
      const auto d = static_cast<Real>(static_cast<double>(ReadNumber(p.TDecTek, sep, "TDecTek")));
      Require(std::fabs(ReadNumber(st.GraadDec, sep, "GraadDec") - d / 100.0L) <=
                  0.005L + std::fabs(d / 100.0L) * 1e-14L,
              "Convert4Click: GraadDec is not the fraction / 100", state);
      const std::string& b = st.BoogTijd;
      const std::size_t q = b.find("' ");
      Require(b.starts_with("0x ") && q != std::string::npos && b.ends_with("\""),
              "Convert4Click: BoogTijd is not a minutes text", state);
      const std::string sText = b.substr(q + 2, b.size() - q - 3);
      Require(sText != "60", "Convert4Click: shows 60 seconds", state);
      const Real shown = ReadNumber(b.substr(3, q - 3), sep, "minutes") +
                             ReadNumber(sText, sep, "seconds") / 60;
      Require(std::fabs(shown - d * 0.6L) <= 0.5L / 60 + std::fabs(d) * 1e-14L,
              "Convert4Click: BoogTijd is not the fraction * 0,6 minutes", state);
      break;
    }
    case kConvert5: {
      Require(st.TDecTek == p.TDecTek || st.TDecTek == "0",
              "Convert5Click: TDecTek may only become \"0\"", state);
      const std::optional<std::size_t> k = SignIndex(st.SterBeeld);
      Require(k || st.SterBeeld.empty() || st.SterBeeld == "Teveel Grd/Uur!",
              "Convert5Click: SterBeeld is no sign name", state);
      if (k) Require(ReadArc(st.BoogTijd).has_value(), "Convert5Click: BoogTijd is not an arc text", state);
      // A sign 0..12 with 0..359 degrees, 0..59 minutes and 0..119 seconds:
      // one carry each, then 30..359 degrees stand alone and fewer count from
      // the start of the sign. BoogTijd shows the degrees inside the sign for
      // the former and the whole position for the latter; GraadDec the same
      // degrees with minutes * 0,016666 and seconds * 0,000277.
      const auto sign = Small(p.TDecTek, 0, 12), degrees = Small(p.TUur, 0, 359);
      const auto minutes = Small(p.TMin, 0, 59), seconds = Small(p.TSec, 0, 119);
      if (sign && degrees && minutes && seconds) {
        std::int64_t d = *degrees, m = *minutes, sec = *seconds;
        if (sec >= 60) {
          sec -= 60;
          ++m;
        }
        if (m >= 60) {
          m -= 60;
          ++d;
        }
        const bool alone = d >= 30 && d <= 359;
        const std::int64_t position = alone ? d : (*sign > 0 ? *sign - 1 : 0) * 30 + d;
        if (position >= 360) {
          Require(st.SterBeeld == "Teveel Grd/Uur!", "Convert5Click: 360 or more not refused", state);
        } else {
          Require(k == static_cast<std::size_t>(position / 30),
                  "Convert5Click: SterBeeld is not the sign of the position", state);
          const std::int64_t shown = alone ? d % 30 : position;
          Require(st.BoogTijd == orbilo::ArcText(std::to_string(shown), std::to_string(m),
                                                 std::to_string(sec)),
                  "Convert5Click: BoogTijd is not the position", state);
          const Real expected = static_cast<Real>(shown) +
                                    static_cast<Real>(m) * 0.016666L +
                                    static_cast<Real>(sec) * 0.000277L;
          Require(std::fabs(ReadNumber(st.GraadDec, sep, "GraadDec") - expected) <= 0.005L + 1e-12L,
                  "Convert5Click: GraadDec is not the position in degrees", state);
        }
      }
      break;
    }
    case kTeluit1: {
      // Label10 is Label9 moved by 30 degrees per sign of Label8.
      const std::optional<std::size_t> k = SignIndex(st.Label8);
      Require(k.has_value(), "Teluit1Click: Label8 is no sign name", state);
      const auto inSign = ReadArc(st.Label9), total = ReadArc(st.Label10);
      Require(inSign && total && (*inSign)[1] == (*total)[1] && (*inSign)[2] == (*total)[2],
              "Teluit1Click: Label9 and Label10 must be arc texts with the same minutes and seconds",
              state);
      const auto d = orbilo::fuzz::ReferenceStrToInt((*inSign)[0]);
      const auto dTotal = orbilo::fuzz::ReferenceStrToInt((*total)[0]);
      const auto m = orbilo::fuzz::ReferenceStrToInt((*inSign)[1]);
      const auto s = orbilo::fuzz::ReferenceStrToInt((*inSign)[2]);
      Require(d && dTotal && m && s, "Teluit1Click: Label9/Label10 hold no whole numbers", state);
      const auto moved = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(*d) + 30u * static_cast<std::uint32_t>(*k));
      Require(*dTotal == moved, "Teluit1Click: Label10 does not follow the sign shown", state);
      // Two ordinary positions: the sum on the circle, modulo 360 degrees.
      std::int64_t sum = 0;
      bool ordinary = true;
      for (const bool b : {false, true}) {
        const auto sign = Small(b ? p.ZTeken : p.TDecTek, 0, 12);
        const auto deg = Small(b ? p.ZGraden : p.TUur, 0, 359);
        const auto min = Small(b ? p.ZMin : p.TMin, 0, 59);
        const auto sec = Small(b ? p.ZSec : p.TSec, 0, 59);
        ordinary = ordinary && sign && deg && min && sec;
        if (ordinary) sum += ((*sign > 0 ? *sign - 1 : 0) * 30 + *deg) * 3600 + *min * 60 + *sec;
      }
      if (ordinary) {
        Require(std::int64_t{*dTotal} * 3600 + *m * 60 + *s == sum % (360 * 3600),
                "Teluit1Click: Label10 is not the sum of the two positions", state);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int command = data[0] % 8;
  const int previous = data[0] >= 0x40 ? (data[0] - 0x40) / 8 % 8 : -1;
  const FormatSettings fs = orbilo::fuzz::SeparatorFromByte(data[1]);
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  TFormState original;
  bool inputsUtf8 = true;
  for (std::size_t i = 0; i < kInputCount; ++i) {
    const std::size_t end = i + 1 < kInputCount ? rest.find('\n') : std::string_view::npos;
    original.*kFields[i].member = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    inputsUtf8 = inputsUtf8 && orbilo::fuzz::IsValidUtf8(original.*kFields[i].member);
  }

  if (previous >= 0) Run(previous, original, fs);  // the results of an earlier click

  const TFormState pre = BeforeProcedure(command, original);
  const Expectation expected = Expect(command, original, pre, fs.DecimalSeparator);
  TFormState st = original;
  const Outcome outcome = Run(command, st, fs);

  if (outcome.stop != Stop::kNone) {
    // Stopped: the state holds exactly the writes made before the error. Only
    // Convert1Click writes a result (BoogTijd) before its last texts are read.
    RequireSameExcept(st, pre, {&TFormState::BoogTijd}, "a stopped command changed the state");
    const bool boogTijdWritten = st.BoogTijd != pre.BoogTijd;
    if (boogTijdWritten) {
      Require(command == kConvert1 && ReadArc(st.BoogTijd).has_value(),
              "a stopped command wrote BoogTijd", Describe(st));
      std::optional<std::string> finalError;  // Convert1Click's last reads: hours, minutes, seconds
      for (const std::string* t : {&pre.TUur, &pre.TMin, &pre.TSec}) {
        if (!finalError && !orbilo::fuzz::ReferenceStrToFloat(*t, fs.DecimalSeparator))
          finalError = orbilo::fuzz::NotFloatMessage(*t);
      }
      Require(outcome.stop == Stop::kConvertError && finalError == outcome.message,
              "Convert1Click wrote BoogTijd, then stopped on something but the final reads",
              outcome.message);
    }
    if (expected.known) {
      Require(expected.message.has_value(), "a command stopped where it must complete",
              outcome.message + "; inputs: " + Describe(original));
      Require(outcome.stop == Stop::kConvertError && outcome.message == *expected.message,
              "a command stopped with the wrong error",
              outcome.message + " instead of " + *expected.message);
      // (An earlier click may have left the very same arc text.)
      Require(expected.boogTijdWritten ? ReadArc(st.BoogTijd).has_value() : !boogTijdWritten,
              "Convert1Click: BoogTijd written or not written against the order of its reads",
              Describe(st));
    }
  } else {
    if (expected.known && expected.message) {
      Fail("a command completed where it must stop", *expected.message + "; " + Describe(st));
    }
    RequireSameExcept(st, pre, ResultTexts(command), "a command wrote a text it does not own");
    CheckCompleted(command, pre, st, fs);
    if (command == kConvert5) {  // a second run finds nothing left to change
      TFormState again = st;
      const Outcome second = Run(command, again, fs);
      Require(second.stop == Stop::kNone, "Convert5Click failed on its own result", second.message);
      Require(again == st, "Convert5Click gives a different result the second time", Describe(again));
    }
  }

  // The sign name fields only ever hold a name, their start text, or one of
  // the few literals the commands write.
  for (const auto& [now, before] : {std::pair{&st.SterBeeld, &original.SterBeeld},
                                    std::pair{&st.Label8, &original.Label8}}) {
    Require(*now == *before || SignIndex(*now) || *now == "" || *now == "Teveel Grd/Uur!" ||
                *now == "Sterrenbeeld" || *now == "SterrenBeeld",
            "a sign name field holds something else", *now);
  }

  if (inputsUtf8) {
    for (const orbilo::form::Field& t : kFields) {
      Require(orbilo::fuzz::IsValidUtf8(st.*t.member), "a result is not valid UTF-8",
              std::string(t.name) + ": " + st.*t.member);
    }
  }
  return 0;
}
