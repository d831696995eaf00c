// Orbilo's conversion core: the texts and colours of the window, the number
// texts, and the eight commands. Standard C++ only; the window mirrors
// TFormState and calls the commands below.
//
// Every command follows one error rule: it writes the state in a fixed order,
// and the first number text that does not parse stops it with an
// orbilo::Exception. Whatever the command wrote before that stays in the state.
#pragma once

#include "orbilo/extended.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orbilo {

// All intermediates are 80-bit extended values (orbilo/extended.h), the same
// bits on every processor; a value the conversions keep between their steps
// is narrowed to double explicitly.

// ---------------------------------------------------------------------------
// State of the window
// ---------------------------------------------------------------------------

// Font colour of an instruction label. clWindowText is the platform's own
// window-text colour; clBlack is 0,0,0; clBlue is 0,0,255.
enum TColor { clWindowText, clBlack, clBlue };

// The user's number format. DecimalSeparator holds exactly one character,
// UTF-8 encoded ("," , "." or a multi-byte one such as U+066B).
struct FormatSettings {
  std::string DecimalSeparator = ".";
};

// Every text and colour the commands read or write, each named after the
// control that shows it. UTF-8 texts; members start with the window's start
// values.
struct TFormState {
  std::string TDecTek, TUur, TMin, TSec, ZTeken, ZGraden, ZMin, ZSec;
  std::string BoogTijd = "Tijd/Graden", GraadDec, SterBeeld = "Sterrenbeeld";
  std::string Label8 = "Sterrenbeeld", Label9 = "Graden", Label10 = "Grd.Totaal";
  TColor Label1 = clWindowText, Label2 = clWindowText, Label3 = clWindowText,
         Label4 = clWindowText, Label5 = clWindowText, Label7 = clWindowText;

  bool operator==(const TFormState&) const = default;
};

// The twelve zodiac sign names, index 0 ("Ram") to 11 ("Vissen").
extern const std::array<std::string_view, 12> Sterrenbeelden;

// The shared form of a written angle or position:
//   ArcText("37", "33", "45") -> "37° 33' 45\""
std::string ArcText(std::string_view degrees, std::string_view minutes,
                    std::string_view seconds);

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

// Every error a command can stop with. The window shows what() in its error
// box; nothing else ever escapes a command.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message)
      : std::runtime_error(message), message_(message) {}
  // The whole message; what() ends at a NUL that a pasted text may hold.
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A text that is not a number:
//   "'12a' is not a valid integer value"
//   "'1.2.3' is not a valid floating point value"
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  static EConvertError NotInteger(std::string_view text);
  static EConvertError NotFloat(std::string_view text);
};

// A value that has no 64-bit integer part, or is not a number:
// "Invalid floating point operation".
class EInvalidOp : public Exception {
 public:
  EInvalidOp();
};

// A result beyond the range of its type: "Floating point overflow".
class EOverflow : public Exception {
 public:
  EOverflow();
};

// ---------------------------------------------------------------------------
// Number texts. None of these reads the C locale; the decimal separator comes
// from FormatSettings only.
// ---------------------------------------------------------------------------

// Signed 32-bit integer. Leading blanks (U+0020), an optional sign, then
// decimal digits, or up to 32 bits of hexadecimal digits after "$", "x", "X",
// "0x" or "0X". Nothing may follow. Throws EConvertError::NotInteger.
//   " 7" -> 7        "7 " -> error     "" -> error      "007" -> 7
//   "-2147483648" -> INT32_MIN         "2147483648" -> error
//   "$FFFFFFFF" -> -1                  "$100000000" -> error
//   "-$10" -> -16    "0x1f" -> 31      "+5" -> 5        "--5" -> error
std::int32_t StrToInt(std::string_view text);

// Extended value, correctly rounded. Leading and trailing blanks, an optional
// sign, digits with at most one decimal separator (a lone separator reads as
// 0), an optional exponent "E"/"e" with optional sign and digits. No group
// separators. A value beyond the extended range throws; one below it reads as
// 0. Throws EConvertError::NotFloat.   (separator ",")
//   "7 " -> 7   "5," -> 5   ",5" -> 0.5   "," -> 0   "1e-5000" -> 0
//   "1.5" -> error   "1e5000" -> error   "inf", "nan", "0x1p3" -> error
Extended StrToFloat(std::string_view text, const FormatSettings& fs);

// Decimal digits, "-" before negatives.
std::string IntToStr(std::int64_t n);

// At most 15 significant digits, trailing zeros and a bare separator dropped.
// Plain notation when the rounded value lies in 0.0001 <= |x| < 1E15, else
// scientific. Zero prints "0", never "-0". Non-finite: "NAN", "INF", "-INF".
// (separator ",")
//   45 -> "45"   0.5 -> "0,5"   1E15 -> "1E15"   0.00001 -> "1E-5"
//   -1.5E20 -> "-1,5E20"   0.1 + 0.2 (double) -> "0,3"
std::string FloatToStr(Extended x, const FormatSettings& fs);

// x with the pattern "#0.00" (two decimals) or "0" (whole number); '0' is a
// digit always shown, '#' one shown only when needed. Rounded half away from
// zero; "-" only if the rounded value is not zero; no grouping. |x| >= 1E18
// and non-finite values print as FloatToStr. Other patterns throw
// std::invalid_argument.   (separator ",")
//   ("#0.00", 0.125) -> "0,13"    ("0", 4.5) -> "5"    ("0", -0.4) -> "0"
//   ("#0.00", 2.675 as a double, just below) -> "2,67"
std::string FormatFloat(std::string_view pattern, Extended x,
                        const FormatSettings& fs);

// x cut toward zero. Throws EInvalidOp outside the signed 64-bit range and
// for NaN.
std::int64_t Trunc(Extended x);

// Both texts above start from the first 18 significant digits of |x|: |x|
// scaled by a power of ten in extended precision and rounded to a whole
// number, ties to even. Digits holds them (1E17 <= Digits < 1E18); the value
// is about Digits * 10^(Exponent - 17). x must be finite and not zero.
struct Decimal18 {
  std::uint64_t Digits;
  int Exponent;
};
Decimal18 ToDecimal18(Extended x);

// ---------------------------------------------------------------------------
// Commands. One signature, so the window binds them from one table. Each says
// what it writes, in order, and where it can stop.
// ---------------------------------------------------------------------------

// Time to arc. Label1 blue, Label2..5 black; SterBeeld ""; pre-fills TSec,
// TMin, TUur with "0" when empty; TDecTek ""; then TijdNaarBoog.
void Convert1Click(TFormState& st, const FormatSettings& fs);
// Arc to time: as Convert1Click with Label2, then BoogNaarTijd.
void Convert2Click(TFormState& st, const FormatSettings& fs);
// Time or arc as a decimal. Label3 blue; TDecTek "", SterBeeld ""; pre-fills
// TSec, TMin, TUur; then AlsDecimaal.
void Convert3Click(TFormState& st, const FormatSettings& fs);
// Decimal fraction to minutes and seconds. Label4 blue; "0" into TSec, TMin,
// TUur; GraadDec "0,00", BoogTijd "Tijd/Graden", SterBeeld ""; pre-fills
// TDecTek; then DecimaalNaarMinSec.
void Convert4Click(TFormState& st, const FormatSettings& fs);
// Sign and degrees to a position and back. Label5 blue; GraadDec "0,00",
// BoogTijd "Tijd/Graden", SterBeeld ""; pre-fills TSec, TMin, TUur, TDecTek;
// then TekenPositie.
void Convert5Click(TFormState& st, const FormatSettings& fs);
// Input B added to input A. Label7 blue; pre-fills the eight inputs; then
// GradenOptellen.
void Teluit1Click(TFormState& st, const FormatSettings& fs);
// Clears input A: "0" into TSec, TMin, TUur, TDecTek; GraadDec "0,00";
// BoogTijd "Tijd/Graden"; SterBeeld "SterrenBeeld". Cannot fail.
void Wissen1Click(TFormState& st, const FormatSettings& fs);
// Clears input B: "0" into ZSec, ZMin, ZGraden, ZTeken; Label7 black; Label8,
// Label9, Label10 back to their start texts. Cannot fail.
void Wissen2Click(TFormState& st, const FormatSettings& fs);

using Command = void (*)(TFormState&, const FormatSettings&);

// Key filter of input A: backspace (U+0008), line feed (U+000A) and the digits
// pass unchanged; every other character becomes U+0000 (drop the key).
char16_t CijferFilter(char16_t key);

// ---------------------------------------------------------------------------
// The procedures behind the commands. Each parses its texts in the order given
// and writes only the fields named.
// ---------------------------------------------------------------------------

// Writes BoogTijd (arc text), then GraadDec ("37,56°"). The flags are true
// for a field the user filled; a carry sets the next one.
//   "2", "30", "15" -> 37° 33' 45"  and 37,56°
// Throws EConvertError naming the first text that does not parse.
void TijdNaarBoog(std::string hours, std::string minutes, std::string seconds,
                  bool secondsGiven, bool minutesGiven, bool hoursGiven,
                  TFormState& st, const FormatSettings& fs);

// Writes BoogTijd ("2u 30' 15\""), then GraadDec ("2,50 u."). Seconds that
// round to 60 show as one minute more (and 60 minutes as one hour more).
//   "37", "33", "45" -> 2u 30' 15"  and 2,50 u.
//   "359", "59", "59" -> 24u 0' 0"  and 24,00 u.
void BoogNaarTijd(std::string degrees, std::string minutes,
                  std::string seconds, bool secondsGiven, bool minutesGiven,
                  bool degreesGiven, TFormState& st, const FormatSettings& fs);

// Writes BoogTijd (the texts as given: "012x 5' 0\""), then GraadDec
// ("12,08").
void AlsDecimaal(std::string hours, std::string minutes, std::string seconds,
                 TFormState& st, const FormatSettings& fs);

// Writes BoogTijd ("0x 15' 0\"" for "25"), then GraadDec ("0,25").
void DecimaalNaarMinSec(std::string fraction, TFormState& st,
                        const FormatSettings& fs);

// Writes TDecTek ("0", only for degrees 30 to 359), BoogTijd, SterBeeld and
// GraadDec. A position of 360 or more shows "Teveel Grd/Uur!".
//   "", "45", "30", "15" -> 15° 30' 15", "Stier", 15,50
void TekenPositie(std::string sign, std::string degrees, std::string minutes,
                  std::string seconds, TFormState& st,
                  const FormatSettings& fs);

// Reads the eight inputs of st itself; writes Label8 (sign name), Label9 (the
// sum inside its sign) and Label10 (the sum in total degrees).
void GradenOptellen(TFormState& st);

}  // namespace orbilo
