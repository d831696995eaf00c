// Reading a pasted position, time or arc into an input row: one table of
// texts with what each gives or why it is refused, Orbilo's own results read
// back, and random bytes that must neither crash nor give a field that could
// not have been typed.
#include "orbilo/position_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "orbilo/core.h"
#include "orbilo/form.h"
#include "text_check.h"

namespace orbilo::position {
namespace {

using form::FieldKind;
// Row arguments for the tables and loops below. The same text can be read for either row, and
// ReadPosition takes the row as its second argument.
constexpr FieldKind A = FieldKind::kInputA;
constexpr FieldKind B = FieldKind::kInputB;

// Closing line expected of a refusal, whatever its reason. ExpectRefusal tests it with ends_with,
// so even a line break added after it fails the tests.
constexpr std::string_view kExpectedLine =
    "Verwacht bijvoorbeeld 17\u00B0 45' 30\", Leeuw 17\u00B0 45' 30\", 17:45:30 of 2u 30' 15\".";

// The four field lengths of a row, from the form's table.
std::array<std::size_t, 4> Lengths(FieldKind row) {
  // Lengths are stored in the order in which the form's table lists the row's fields, and that
  // order has to match Reading::fields: sign, degrees or hours, minutes, seconds. A slot without a
  // field stays 0, which makes the random test demand an empty text there; a fifth field of the
  // row is ignored.
  std::array<std::size_t, 4> lengths{};
  std::size_t n = 0;
  for (const form::Field& field : form::kFields) {
    if (field.kind == row && n < 4) lengths[n++] = field.maxLength;
  }
  return lengths;
}

// Strict UTF-8, and none of the characters a message must not show: controls
// other than its line breaks, bidirectional overrides, invisible selectors.
bool SafeMessage(std::string_view s) {
  // The header has no increment: i moves at the end of the body by the length of the whole
  // sequence, so each pass starts on a lead byte.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Length of the sequence, told from its lead byte. Continuation bytes (0x80 to 0xBF), 0xC0 and
    // 0xC1, which could only begin overlong forms, and bytes above 0xF4 get 0 and are rejected
    // below, as is a sequence that runs past the end of the text.
    std::size_t length = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    if (length == 0 || i + length > s.size()) return false;
    // The shifted mask keeps only the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. The degree sign C2 B0 gives 0xC2 & 0x1F = 2, and the loop then makes
    // (2 << 6) | 0x30 = 0xB0.
    char32_t cp = length == 1 ? c : c & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    // Smallest code point that needs each length, indexed by the length itself; entry 0 is a
    // filler, since length 0 has already returned. E0 82 B0 decodes to 0xB0, below 0x800, and is
    // rejected as overlong; F4 90 80 80 decodes to 0x110000 and is past the end of Unicode.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // Only the line feed is allowed among the controls, so a tab or carriage return copied
    // unchanged from the pasted text into the message fails here too.
    if ((cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F)) return false;
    // Covers the bidirectional embeddings and overrides (U+202A to U+202E) and the isolates
    // (U+2066 to U+2069), which could reorder the text shown around them.
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return false;
    if (cp >= 0xFE00 && cp <= 0xFE0F) return false;
    i += length;
  }
  return true;
}

// What a refusal must be, whatever the text: fields empty, a safe message
// that ends with the examples.
void ExpectRefusal(const Reading& r) {
  for (const std::string& field : r.fields) EXPECT_EQ(field, "");
  EXPECT_TRUE(SafeMessage(r.refusal)) << test::CodePoints(r.refusal);
  EXPECT_TRUE(r.refusal.ends_with(kExpectedLine)) << r.refusal;
  // The limit is in bytes and holds for megabyte texts as well, so a refusal can quote only a
  // shortened piece of what was pasted.
  EXPECT_LT(r.refusal.size(), 600u);
}

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

struct Case {
  // Also becomes the test's name through the generator at INSTANTIATE_TEST_SUITE_P, so it must be
  // unique in the table and consist of letters and digits, without spaces or dashes.
  std::string name;  // the fault the row catches
  std::string text;
  FieldKind row;
  // Expected texts in the order sign number, degrees or hours, minutes, seconds, with "" for a
  // part that was not given. The views own nothing: the rows pass string literals, which outlive
  // the static table and the copies GoogleTest makes, whereas a view of a temporary string would
  // dangle.
  std::optional<std::array<std::string_view, 4>> fields;  // none: refused
  // Compared as a substring. If left empty it matches any refusal, so such a row checks only that
  // the text is refused in the proper form.
  std::string_view message = {};                          // part of the refusal
};

// Failures name the row only (some texts are a megabyte long).
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Builds a row that must be read. The message keeps its default, as the test looks at it only for
// refused rows.
Case Reads(std::string name, std::string text, FieldKind row,
           std::array<std::string_view, 4> fields) {
  return {std::move(name), std::move(text), row, fields};
}
// Builds a row that must be refused; the nullopt in place of the fields is what sends the test
// into its refusal branch.
Case Refuses(std::string name, std::string text, FieldKind row, std::string_view message = {}) {
  return {std::move(name), std::move(text), row, std::nullopt, message};
}

const std::vector<Case>& Cases() {
  // Rows next to each other often mark both sides of a rule. Leading zeros go only as far as the
  // field needs: "00012°" becomes "012", but "0123'" still has three digits without its zero and
  // is refused. Eighty-one digits are too long, while 4000 blanks before "17°" are not, so outer
  // blanks do not count. The text with a NUL passes its length, 5 bytes (two digits, the NUL, two
  // for the degree sign), because a plain literal would end at the NUL.
  static const std::vector<Case> cases = {
      // Orbilo's own results.
      Reads("OwnArc", "37\u00B0 33' 45\"", A, {"", "37", "33", "45"}),
      Reads("OwnTime", "2u 30' 3\"", A, {"", "2", "30", "3"}),
      Reads("OwnDecimalX", "317x 40' 35\"", A, {"", "317", "40", "35"}),
      Reads("OwnDecimalXZeroHours", "0x 15' 0\"", A, {"", "0", "15", "0"}),
      Reads("OwnSignBeforeArc", "Stier 15\u00B0 30' 15\"", B, {"2", "15", "30", "15"}),
      Reads("OwnSignAfterArc", "15\u00B0 30' 15\" Stier", B, {"2", "15", "30", "15"}),
      // Degree, minute and second marks.
      Reads("MarksWithoutSpaces", "17\u00B045'30\"", A, {"", "17", "45", "30"}),
      Reads("TypographicPrimes", "17\u00B0 45\u2032 30\u2033", A, {"", "17", "45", "30"}),
      Reads("CurlyQuotes", "17\u00B0 45\u2019 30\u201D", A, {"", "17", "45", "30"}),
      Reads("TwoApostrophesAreSeconds", "17\u00B0 45' 30''", A, {"", "17", "45", "30"}),
      Reads("TwoPrimesAreSeconds", "17\u00B045\u203230\u2032\u2032", B, {"", "17", "45", "30"}),
      Reads("OrdinalIndicatorAsDegree", "17\u00BA 45'", A, {"", "17", "45", ""}),
      Reads("BlanksBeforeMarks", "17 \u00B0 45 ' 30 \"", A, {"", "17", "45", "30"}),
      Reads("LastMarkLeftOut", "17\u00B0 45' 30", A, {"", "17", "45", "30"}),
      Reads("BareAfterMarkTakesNextPart", "17 45' 30\"", A, {"", "17", "45", "30"}),
      // Time notations.
      Reads("ColonThree", "17:45:30", A, {"", "17", "45", "30"}),
      Reads("ColonTwo", "17:45", A, {"", "17", "45", ""}),
      Reads("LettersH", "2h30m15s", A, {"", "2", "30", "15"}),
      Reads("LettersU", "2u30m15s", A, {"", "2", "30", "15"}),
      Reads("LettersUpperCase", "2H 30M 15S", A, {"", "2", "30", "15"}),
      Reads("HoursMinutesSpaced", "2h 30m", A, {"", "2", "30", ""}),
      Reads("HoursWithArcMinuteMarks", "2h 30' 15\"", A, {"", "2", "30", "15"}),
      Reads("TimeIntoRowB", "2u30m15s", B, {"", "2", "30", "15"}),
      // Bare numbers.
      Reads("BareThree", "17 45 30", A, {"", "17", "45", "30"}),
      Reads("BareTabs", "17\t45\t30", B, {"", "17", "45", "30"}),
      Reads("BareOne", "17", A, {"", "17", "", ""}),
      // Signs: where they stand and how they are written.
      Reads("SignAbbreviationBetween", "17 Le 45 30", B, {"5", "17", "45", "30"}),
      Reads("SignAbbreviationBetweenMarks", "17\u00B0Le45'30\"", B, {"5", "17", "45", "30"}),
      Reads("SignAfterXDegrees", "17x Le 45'", B, {"5", "17", "45", ""}),
      Reads("GlyphBefore", "\u264C 17\u00B045'30\"", A, {"5", "17", "45", "30"}),
      Reads("GlyphEmojiSelector", "\u264C\uFE0F17\u00B0 45'", A, {"5", "17", "45", ""}),
      Reads("GlyphTextSelector", "\u264C\uFE0E 17\u00B0", B, {"5", "17", "", ""}),
      Reads("GlyphAfter", "17\u00B0 45' \u264C", B, {"5", "17", "45", ""}),
      Reads("DutchNameNoSeconds", "Leeuw 17\u00B0 45'", A, {"5", "17", "45", ""}),
      Reads("EnglishName", "Leo 17\u00B0 45\u2032 30\u2033", A, {"5", "17", "45", "30"}),
      Reads("EnglishNameLowerCase", "pisces 3\u00B0 0' 0\"", B, {"12", "3", "0", "0"}),
      Reads("DutchNameUpperCase", "SCHORPIOEN 1\u00B0 2' 3\"", B, {"8", "1", "2", "3"}),
      Reads("ThreeLettersEnglish", "Sag 29\u00B059'", B, {"9", "29", "59", ""}),
      Reads("ThreeLettersDutch", "Wee 10\u00B0", B, {"7", "10", "", ""}),
      Reads("TwoLettersCapricorn", "10 Cp 05", B, {"10", "10", "05", ""}),
      Reads("SignAfterBareNumbers", "17 45 30 Aq", B, {"11", "17", "45", "30"}),
      Reads("DutchPluralGemini", "Tweelingen 2\u00B0", A, {"3", "2", "", ""}),
      Reads("SignOnLineAbove", "Leeuw\n17\u00B0 45'", A, {"5", "17", "45", ""}),
      Reads("SignAloneName", "Vissen", A, {"12", "", "", ""}),
      Reads("SignAloneFirstGlyph", "\u2648", B, {"1", "", "", ""}),
      Reads("SignAloneLastGlyph", "\u2653\uFE0F", B, {"12", "", "", ""}),
      // Parts left out.
      Reads("MinutesOnly", "45'", A, {"", "", "45", ""}),
      Reads("SecondsOnly", "30\"", B, {"", "", "", "30"}),
      Reads("DegreesAndSecondsOnly", "17\u00B0 30\"", A, {"", "17", "", "30"}),
      // Digits as given.
      Reads("LeadingZerosKept", "007\u00B0 05' 09\"", A, {"", "007", "05", "09"}),
      Reads("LeadingZerosBeyondFieldDropped", "00012\u00B0 0005'", B, {"", "012", "05", ""}),
      Reads("AllZerosCutToField", "0000 000 000", A, {"", "000", "00", "00"}),
      Reads("WidestNumbers", "999x 99' 99\"", A, {"", "999", "99", "99"}),
      // Blanks.
      Reads("OuterBlanksAndNewline", "\u00A0 17\u00B0 45'\r\n", A, {"", "17", "45", ""}),
      Reads("InnerNonBreakingSpaces", "17\u00B0\u00A045'\u202F30\"", A, {"", "17", "45", "30"}),
      Reads("InvisibleMarksIgnored", "\uFEFF17\u00B0\u200B45'\u200E", A, {"", "17", "45", ""}),
      Reads("LongPaddingUnderLimit", std::string(4000, ' ') + "17\u00B0", A, {"", "17", "", ""}),

      // Refused: nothing there.
      Refuses("Empty", "", A, "leeg"),
      Refuses("OnlyBlanks", " \t\n\u00A0\r\n", B, "leeg"),
      Refuses("OnlyInvisible", "\uFEFF\u200B", A, "leeg"),
      // Not whole numbers.
      Refuses("DecimalPoint", "17.5\u00B0", A, "17.5 is een decimaal getal"),
      Refuses("DecimalComma", "17,5", B, "17,5 is een decimaal getal"),
      Refuses("DecimalWithoutWholePart", "17\u00B0 ,5'", A, ",5 is een decimaal getal"),
      Refuses("Negative", "-17\u00B0", A, "negatief getal (-17)"),
      Refuses("NegativeUnicodeMinus", "17\u00B0 \u221245'", A, "negatief"),
      Refuses("DashBetweenNumbers", "17-45", A, "Onbekend teken \"-\""),
      // Numbers that do not fit their fields.
      Refuses("DegreesTooWide", "1234\u00B0", A,
              "De graden (1234) passen niet in hun veld: ten hoogste 3"),
      Refuses("MinutesTooWide", "17\u00B0 123'", B, "De minuten (123) passen niet"),
      Refuses("SecondsTooWide", "1 2 345", B,
              "De seconden (345) passen niet in hun veld: ten hoogste 2"),
      Refuses("HoursTooWide", "1000h", A, "De uren (1000)"),
      Refuses("BareTooWide", "1000", A, "De graden of uren (1000)"),
      Refuses("ZerosDroppedStillTooWide", "0123'", A, "De minuten (123)"),
      Refuses("HugeNumberCut", "1" + std::string(60, '2'), A,
              "(1222222222222222\u2026) passen niet"),
      // Words and characters.
      Refuses("UnknownWord", "17\u00B0 Foo", A, "Onbekend woord: \"Foo\""),
      Refuses("NameWithSuffix", "Leeuwen 17\u00B0", A, "Onbekend woord: \"Leeuwen\""),
      Refuses("LongWordCut", std::string(30, 'q'), A, "\"qqqqqqqqqqqqqqqq\u2026\""),
      Refuses("UnknownCharacter", "17\u00B0 \u20AC", A, "Onbekend teken \"\u20AC\" (U+20AC)"),
      Refuses("FullWidthDigits", "\uFF11\uFF17\u00B0", A, "(U+FF11)"),
      Refuses("TrailingFullStop", "17\u00B0 45'.", A, "Onbekend teken \".\""),
      Refuses("ResultMessage", "Teveel Grd/Uur!", A, "Onbekend woord: \"Teveel\""),
      Refuses("ResultDecimal", "37,56\u00B0", A, "37,56 is een decimaal"),
      Refuses("StraySelector", "17\uFE0F\u00B0", A, "Onbekend teken U+FE0F."),
      // Quoted safely.
      Refuses("ControlCharacterQuotedAsReplacement", "\x1B[31m17", A,
              "\"\uFFFD[31m17\".\nOnbekend teken U+001B."),
      Refuses("NulQuotedAsReplacement", std::string("17\0\u00B0", 5), A,
              "\"17\uFFFD\u00B0\".\nOnbekend teken U+0000."),
      Refuses("BidiOverrideQuotedAsReplacement", "17\u202E\u00B0", A, "\"17\uFFFD\u00B0\""),
      Refuses("QuoteCutAfterFortyCharacters", "Leeuw " + std::string(36, '1') + "99999", A,
              "\"Leeuw 1111111111111111111111111111111111\u2026\""),
      // Invalid UTF-8.
      Refuses("InvalidByte", "17\xFF\u00B0", A, "ongeldige tekens"),
      Refuses("OverlongDegreeSign", "17\xC0\xB0", A, "\"17\uFFFD\uFFFD\""),
      Refuses("OverlongThreeBytes", "17\xE0\x82\xB0", A, "ongeldige tekens"),
      Refuses("OverlongFourBytes", "17\xF0\x80\x82\xB0", B, "ongeldige tekens"),
      Refuses("EncodedSurrogate", "17\xED\xA0\x80", B, "ongeldige tekens"),
      Refuses("TruncatedSequence", "17\xE2\x80", A, "ongeldige tekens"),
      Refuses("BeyondUnicode", "17\xF4\x90\x80\x80", A, "ongeldige tekens"),
      Refuses("LoneContinuationByte", "\x80", A, "ongeldige tekens"),
      // Too long.
      Refuses("MoreThanEightyCharacters", std::string(81, '1'), A, "te lang"),
      Refuses("HugeText", std::string(1 << 20, '1'), B, "te lang"),
      // Signs twice or misplaced.
      Refuses("SignTwice", "Leeuw Stier 17\u00B0", A, "twee sterrenbeelden"),
      Refuses("GlyphAndNameOfSameSign", "\u264C Leo 17\u00B0", A, "twee sterrenbeelden"),
      Refuses("TwoPositionsWithSigns", "Leeuw 17\u00B0 Stier 18\u00B0", B, "twee sterrenbeelden"),
      Refuses("SignAfterMinutes", "17\u00B0 45' Leeuw 30\"", A, "hoort v\u00F3\u00F3r de getallen"),
      // Marks twice or out of order.
      Refuses("DegreesTwice", "17\u00B0 18\u00B0", A, "De graden staan er twee keer in."),
      Refuses("TwoPositions", "17\u00B0 45' 18\u00B0 30'", B, "Ten hoogste drie getallen"),
      Refuses("TwoPositionsOneNumberEach", "17\u00B0, 18\u00B0", A, "Onbekend teken \",\""),
      Refuses("SecondPositionStarted", "17\u00B0 45' 18\u00B0", A,
              "De graden staan er twee keer in."),
      Refuses("MinutesBeforeDegrees", "30' 17\u00B0", A, "De graden staan na de minuten."),
      Refuses("SecondsBeforeMinutes", "30\" 45'", A, "De minuten staan na de seconden."),
      Refuses("HoursTwice", "2h 3h", A, "De uren staan er twee keer in."),
      Refuses("BareNumberAfterSeconds", "30\" 17", A, "Na de seconden"),
      Refuses("MarkWithoutNumber", "\u00B0", A, "\"\u00B0\" staat niet na een getal"),
      Refuses("TwoMarksOnOneNumber", "17\u00B0'", A, "\"'\" staat niet na een getal"),
      Refuses("SignWithLoneMark", "Leeuw '", B, "staat niet na een getal"),
      Refuses("SecondsAfterSpacedApostrophes", "17' '", A, "staat niet na een getal"),
      // Time mixed with a sign or with degrees.
      Refuses("TimeWithSign", "Leeuw 2u 30'", B, "Een tijd (met u, h, m, s of :) heeft geen"),
      Refuses("ColonTimeWithSign", "17:45 Le", A, "geen sterrenbeeld"),
      Refuses("DegreesWithTimeMinutes", "17\u00B0 30m", A, "gradenteken"),
      Refuses("HoursWithDegrees", "2h 17\u00B0", B, "gradenteken"),
      // Too many numbers, colons misused.
      Refuses("FourBareNumbers", "17 45 30 12", A, "Ten hoogste drie getallen"),
      Refuses("FourColonNumbers", "1:2:3:4", A, "Ten hoogste drie getallen"),
      Refuses("ColonWithMarks", "17:45'", A, "dubbele punten"),
      Refuses("ColonDangling", "17:", A, "dubbele punten"),
      Refuses("ColonLeading", ":45", B, "dubbele punten"),
      Refuses("ColonWithBareNumber", "17:45 30", A, "dubbele punten"),
  };
  return cases;
}

// Empty fixture that only carries the parameter type; each row of Cases() becomes a test of its
// own, so one failing row does not hide the others.
class Table : public ::testing::TestWithParam<Case> {};

TEST_P(Table, ReadsOrRefuses) {
  const Case& c = GetParam();
  const Reading r = ReadPosition(c.text, c.row);
  // The presence of expected fields decides which outcome is demanded. The ASSERTs stop the row at
  // the wrong outcome, where comparing fields or message would only add noise.
  if (c.fields) {
    ASSERT_TRUE(r.Read()) << r.refusal;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TEXT(r.fields[i], std::string((*c.fields)[i]));
  } else {
    // A text that was read by mistake has no refusal to show, so the failure prints the four
    // fields it was read into.
    ASSERT_FALSE(r.Read()) << r.fields[0] << "|" << r.fields[1] << "|" << r.fields[2] << "|"
                           << r.fields[3];
    ExpectRefusal(r);
    EXPECT_NE(r.refusal.find(c.message), std::string::npos) << r.refusal;
  }
}

INSTANTIATE_TEST_SUITE_P(PositionText, Table, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

// The general form of a refusal: what was pasted, why, and what is expected.
TEST(PositionText, RefusalNamesTextReasonAndExample) {
  // Compares the whole message, where the table looks only for a part of it, and so pins the order
  // of the three lines and the breaks between them. The view is turned into a std::string because
  // the two cannot be joined with + directly.
  EXPECT_EQ(ReadPosition("17\u00B0 Foo", A).refusal,
            "Dit is geen positie, tijd of boog: \"17\u00B0 Foo\".\n"
            "Onbekend woord: \"Foo\".\n" +
                std::string(kExpectedLine));
  // With nothing to quote, the line that repeats the pasted text is absent and the reason comes
  // first, leaving two lines instead of three.
  EXPECT_EQ(
      ReadPosition(" \n", B).refusal,
      "De tekst is leeg: er staat geen positie, tijd of boog in.\n" + std::string(kExpectedLine));
}

TEST(PositionText, ResultRowIsNoInput) {
  // A wrong row is an error of the caller and not of the pasted text, so it is reported by an
  // exception and not as a refusal.
  EXPECT_THROW(ReadPosition("17", FieldKind::kResult), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Orbilo's results read back
// ---------------------------------------------------------------------------

// How each kind of result is written, from the four fields it reads as.
std::string Arc(const RowTexts& f) { return ArcText(f[1], f[2], f[3]); }
// This and the other writers share one signature, so that ExpectReadsBack can take any of them as
// a function pointer. The sign field f[0] is left out here; ExpectReadsBack checks separately that
// it is empty.
std::string Time(const RowTexts& f) { return f[1] + "u " + f[2] + "' " + f[3] + "\""; }
std::string Either(const RowTexts& f) { return f[1] + "x " + f[2] + "' " + f[3] + "\""; }
std::string SignArc(const RowTexts& f) {
  // An empty sign is mapped to 0 first, because std::stoul throws on an empty string.
  const std::size_t sign = f[0].empty() ? 0 : std::stoul(f[0]);
  // Keeps a missing or impossible sign from indexing outside the array. The text returned instead
  // cannot equal a result, so the comparison fails with a readable message.
  if (sign < 1 || sign > 12) return "(no sign: " + f[0] + ")";
  // Sign numbers start at 1 and the array at 0: field "2" takes element 1, Stier.
  return std::string(Sterrenbeelden[sign - 1]) + " " + Arc(f);
}

// A result reads back into fields that write the same text again, in both
// rows; one too wide for its field is refused naming that field.
void ExpectReadsBack(const std::string& result, std::string (*write)(const RowTexts&),
                     const std::string& context) {
  // Adds the input, the command and the result to each failure below; without it a failure would
  // not tell which of the many calls it came from.
  SCOPED_TRACE(context + " -> " + result);
  for (FieldKind row : {A, B}) {
    const Reading r = ReadPosition(result, row);
    if (r.Read()) {
      // Exact equality means that reading may not lose or alter anything the writer needs, such as
      // a zero part or the number of digits.
      EXPECT_TEXT(write(r.fields), result);
      // Only SignArc writes a sign; for the other three a filled sign field would go unnoticed in
      // the rewritten text, as they skip f[0].
      if (write != SignArc) {
        EXPECT_EQ(r.fields[0], "");
      }
    } else {
      // Width is the only accepted reason. A result refused as an unknown word or a misplaced mark
      // fails the test.
      EXPECT_NE(r.refusal.find("passen niet in hun veld"), std::string::npos) << r.refusal;
    }
  }
}

TEST(PositionText, EveryResultReadsBack) {
  const FormatSettings fs{","};
  struct Input {
    std::string sign, degrees, minutes, seconds;
  };
  // Each entry fills both input rows. Besides ordinary values there are blanks, leading zeros,
  // parts at 59 and parts beyond their usual range, such as 66 minutes, 999 degrees and sign
  // number 25, which help to produce results too wide to paste back.
  const Input inputs[] = {
      {"", "2", "30", "15"},  {"", "", "", ""},         {"", "23", "59", "59"},
      {"", "", "45", ""},     {"", "007", "05", "9"},   {"3", "10", "0", "0"},
      {"", "45", "30", "15"}, {"12", "29", "59", "59"}, {"", "359", "0", "1"},
      {"", "66", "66", "66"}, {"1", "999", "99", "99"}, {"25", "5", "5", "5"},
  };
  std::size_t readBack = 0, tooWide = 0;
  // The conditional yields one of the two counters itself, not a copy, so the ++ after the
  // parentheses raises the chosen one. Only row A is counted, though ExpectReadsBack tries both
  // rows.
  const auto count = [&](const std::string& result) {
    (ReadPosition(result, A).Read() ? readBack : tooWide)++;
  };
  for (const Input& in : inputs) {
    const std::string context =
        "input " + in.sign + "|" + in.degrees + "|" + in.minutes + "|" + in.seconds;
    TFormState st;
    // Called before each command, since all six share one state: it undoes whatever a previous
    // step left in the eight input fields, including the fraction put in TDecTek for Convert4.
    const auto fill = [&] {
      st.TDecTek = in.sign, st.TUur = in.degrees, st.TMin = in.minutes, st.TSec = in.seconds;
      st.ZTeken = in.sign, st.ZGraden = in.degrees, st.ZMin = in.minutes, st.ZSec = in.seconds;
    };
    fill();
    Convert1Click(st, fs);
    ExpectReadsBack(st.BoogTijd, Arc, context + " Convert1");
    count(st.BoogTijd);
    fill();
    Convert2Click(st, fs);
    ExpectReadsBack(st.BoogTijd, Time, context + " Convert2");
    count(st.BoogTijd);
    fill();
    Convert3Click(st, fs);
    ExpectReadsBack(st.BoogTijd, Either, context + " Convert3");
    count(st.BoogTijd);
    fill();
    // Replaces the sign text that fill has just put there, and must therefore come after it. The
    // other fields keep their values.
    st.TDecTek = in.minutes;  // the decimal fraction
    Convert4Click(st, fs);
    ExpectReadsBack(st.BoogTijd, Either, context + " Convert4");
    count(st.BoogTijd);
    fill();
    Convert5Click(st, fs);
    // Convert5 can leave its error text where the sign name goes. That text must be refused when
    // pasted, not taken for a position. An empty SterBeeld leaves nothing to check, and otherwise
    // the sign and arc are read back both together and with the arc alone.
    if (st.SterBeeld == "Teveel Grd/Uur!") {
      EXPECT_FALSE(ReadPosition(st.SterBeeld + " " + st.BoogTijd, A).Read());
    } else if (!st.SterBeeld.empty()) {
      ExpectReadsBack(st.SterBeeld + " " + st.BoogTijd, SignArc, context + " Convert5");
      ExpectReadsBack(st.BoogTijd, Arc, context + " Convert5 arc");
      count(st.BoogTijd);
    }
    fill();
    Teluit1Click(st, fs);
    // Label8 holds the sign name and Label9 the arc within it, so they are joined to form a
    // position; Label9 and Label10 are also read as plain arcs.
    ExpectReadsBack(st.Label8 + " " + st.Label9, SignArc, context + " Teluit1");
    ExpectReadsBack(st.Label9, Arc, context + " Teluit1 Label9");
    ExpectReadsBack(st.Label10, Arc, context + " Teluit1 Label10");
    count(st.Label10);
  }
  // Both branches of ExpectReadsBack ran.
  EXPECT_GT(readBack, 20u);
  // Guards against a hollow pass: a reader that refused each result as too wide would satisfy
  // ExpectReadsBack. Twelve inputs with five counts each, plus one for each sign found by
  // Convert5, give at least 60 results to divide over the two counters.
  EXPECT_GT(tooWide, 2u);
}

// Pasting a result where its inverse command reads it gives the start again.
TEST(PositionText, ResultPastedIntoInverseCommand) {
  const FormatSettings fs{","};
  const auto paste = [](TFormState& st, const std::string& text) {
    const Reading r = ReadPosition(text, A);
    // In a lambda a failed ASSERT leaves only the lambda. The test goes on with the old input
    // fields, and the comparisons after the paste then run on those.
    ASSERT_TRUE(r.Read()) << r.refusal;
    st.TDecTek = r.fields[0], st.TUur = r.fields[1], st.TMin = r.fields[2], st.TSec = r.fields[3];
  };
  TFormState st;
  // One hour is 15 degrees: 2 hours give 30°, 30 minutes give 7° 30' and 15 seconds give 3' 45",
  // together 37° 33' 45". Convert2 divides by 15 again, so the pasted text has to lead back to 2u
  // 30' 15".
  st.TUur = "2", st.TMin = "30", st.TSec = "15";
  Convert1Click(st, fs);
  EXPECT_TEXT(st.BoogTijd, "37\u00B0 33' 45\"");
  paste(st, st.BoogTijd);
  Convert2Click(st, fs);
  EXPECT_TEXT(st.BoogTijd, "2u 30' 15\"");
  paste(st, st.BoogTijd);
  Convert1Click(st, fs);
  EXPECT_TEXT(st.BoogTijd, "37\u00B0 33' 45\"");

  // Label10, the total in degrees, pasted into input A and added to nothing.
  TFormState sum;
  // Sign numbers count from 1 and add 30 degrees for each sign before them. Row A is 30 + 15 = 45°
  // 30' 15", row B is 60 + 20 = 80° 40' 50"; the sum 125° 70' 65" carries over to 126° 11' 5".
  sum.TDecTek = "2", sum.TUur = "15", sum.TMin = "30", sum.TSec = "15";
  sum.ZTeken = "3", sum.ZGraden = "20", sum.ZMin = "40", sum.ZSec = "50";
  Teluit1Click(sum, fs);
  // Copied out of the state first, because the clearing commands and the second addition work on
  // the same object.
  const std::string total = sum.Label10;
  EXPECT_TEXT(total, "126\u00B0 11' 5\"");
  // Both rows have to be emptied: a value left in row B would be added to the pasted total, and
  // the last comparison would fail.
  Wissen1Click(sum, fs);
  Wissen2Click(sum, fs);
  paste(sum, total);
  Teluit1Click(sum, fs);
  EXPECT_TEXT(sum.Label10, total);
}

// ---------------------------------------------------------------------------
// Random texts
// ---------------------------------------------------------------------------

// Texts from a fixed seed: half of them pieces of positions with stray bytes
// among them, half raw bytes. None crashes; each either reads into digits
// within the field lengths (a sign number 1..12 first) or is refused safely.
TEST(PositionText, RandomTextsReadIntoTypableFieldsOrAreRefused) {
  // Pieces that are valid by themselves stand beside broken ones, such as a lone lead byte, a lone
  // continuation byte and an encoded surrogate, so that joined pieces can form or spoil a sequence
  // across their border.
  static constexpr std::string_view kPieces[] = {
      "0",      "1",      "7",      "12",
      "45",     "007",    "359",    "1234",
      " ",      "  ",     "\t",     "\n",
      "\u00A0", "\u00B0", "'",      "\"",
      "\u2032", "\u2033", "\u2019", "\u201D",
      ":",      "u",      "h",      "m",
      "s",      "x",      "Le",     "Leeuw",
      "Sco",    "Vissen", "\u264C", "\u2653",
      "\uFE0F", ".",      ",",      "-",
      "\uFEFF", "\u202E", "\x1B",   "\xFF",
      "\xE2",   "\x80",   "\xC0",   "\xED\xA0\x80",
  };
  std::mt19937 random(20240611);  // its sequence is the same everywhere
  // Takes a plain remainder because the standard distributions may give different numbers in
  // different libraries, which would undo the fixed sequence. The slight bias does not matter
  // here; n must not be 0.
  const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  std::size_t read = 0, refused = 0;
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    // Gives 0 to 11 parts, so the empty text occurs as well.
    const std::uint32_t parts = below(12);
    for (std::uint32_t k = 0; k < parts; ++k) {
      // For even n, seven parts in eight are pieces and the rest raw bytes; for odd n each part is
      // a raw byte. The test on n comes first and skips the draw for odd n, so swapping the two
      // conditions would change the texts that follow.
      if (n % 2 == 0 && below(8) != 0) {
        text += kPieces[below(std::size(kPieces))];
      } else {
        text += static_cast<char>(below(256));
      }
    }
    for (FieldKind row : {A, B}) {
      const Reading r = ReadPosition(text, row);
      const std::array<std::size_t, 4> lengths = Lengths(row);
      if (!r.Read()) {
        ++refused;
        ExpectRefusal(r);
        continue;
      }
      ++read;
      bool anything = false;
      for (std::size_t i = 0; i < 4; ++i) {
        const std::string& field = r.fields[i];
        // A reading with four empty fields would count as success without having read anything, so
        // at least one must be filled.
        anything = anything || !field.empty();
        EXPECT_LE(field.size(), lengths[i]) << test::CodePoints(text);
        for (char c : field) EXPECT_TRUE(c >= '0' && c <= '9') << test::CodePoints(text);
      }
      EXPECT_TRUE(anything) << test::CodePoints(text);
      if (!r.fields[0].empty()) {
        const int sign = std::stoi(r.fields[0]);
        // Length and digits are not enough for the sign: 0 and 13 would pass both, yet name no
        // sign.
        EXPECT_TRUE(sign >= 1 && sign <= 12) << test::CodePoints(text);
      }
      if (::testing::Test::HasFailure()) return;  // one text's report is enough
    }
  }
  // The sample reaches both outcomes.
  EXPECT_GT(read, 100u);
  // Without these lower bounds a reader that refused each text, or accepted each one, could leave
  // one of the two branches above untested.
  EXPECT_GT(refused, 100u);
}

}  // namespace
}  // namespace orbilo::position
