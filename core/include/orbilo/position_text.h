// A position, time or arc pasted as one text, read into the four fields of an
// input row: what users copy out of chart programs, ephemeris listings, web
// pages and Orbilo's own results.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "orbilo/form.h"

namespace orbilo::position {

// The four texts of an input row: sign number, degrees or hours, minutes, seconds.
using RowTexts = std::array<std::string, 4>;

struct Reading {
  RowTexts fields;      // when read: the texts to put into the row's four fields
  std::string refusal;  // empty when read; else the message for the user's box (Dutch, UTF-8)
  bool Read() const { return refusal.empty(); }
};

// Reads `text` (UTF-8, as taken from the clipboard) as one position, time or arc for the row `row`
// (form::FieldKind::kInputA or kInputB), each number within its field's maxLength from
// form::kFields. Throws std::invalid_argument for form::FieldKind::kResult.
//
// Blanks (also tabs, line breaks, non-breaking and thin spaces, and invisible marks such as a
// byte-order mark) around the text and between its parts are ignored; letters in any case.
// Fields as {sign, degrees or hours, minutes, seconds}; a part not given stays empty:
//   "37° 33' 45\""              -> {"", "37", "33", "45"}    arc, as Orbilo writes it
//   "2u 30' 3\""                -> {"", "2", "30", "3"}      time, as Orbilo writes it
//   "317x 40' 35\""             -> {"", "317", "40", "35"}   "x": hours or degrees
//   "Stier 15° 30' 15\""        -> {"2", "15", "30", "15"}   also "15° 30' 15\" Stier"
//   "17°45'30\""  "17° 45′ 30″"  "17º 45’ 30”"  "17° 45' 30''"  -> {"", "17", "45", "30"}
//   "17:45:30"  "17 45 30"      -> {"", "17", "45", "30"}    "17:45" -> {"", "17", "45", ""}
//   "2h30m15s"  "2u30m15s"      -> {"", "2", "30", "15"}     "2h 30m" -> {"", "2", "30", ""}
//   "17 Le 45 30"  "17°Le45'30\""  "♌ 17°45'30\""  "Leo 17° 45′ 30″"  -> {"5", "17", "45", "30"}
//   "Leeuw 17° 45'"             -> {"5", "17", "45", ""}
//   "45'"                       -> {"", "", "45", ""}        "17° 30\"" -> {"", "17", "", "30"}
//   "17° 45' 30"                -> {"", "17", "45", "30"}    a number without its mark takes the
//                                                            part after the one before it
//   "Vissen"  "Pisces"  "♓️"    -> {"12", "", "", ""}       a sign alone
//   "007° 05'"                  -> {"", "007", "05", ""}     digits as given
//   "00012°"                    -> {"", "012", "", ""}       leading zeros beyond the field dropped
// A sign: its Dutch name ("Ram" to "Vissen"; also "Tweelingen", "Schutter"), its English name
// ("Aries" to "Pisces"; also "Scorpius", "Capricornus"), two letters ("Ar" "Ta" "Ge" "Cn" "Le" "Vi"
// "Li" "Sc" "Sg" "Cp" "Aq" "Pi"), three English letters ("Ari" ... "Pis") or three Dutch ones
// ("Ram" "Sti" "Twe" "Kre" "Lee" "Maa" "Wee" "Sch" "Boo" "Ste" "Wat" "Vis"), or its glyph U+2648
// to U+2653 with or without U+FE0E or U+FE0F; before the numbers, after the degrees or after all.
//
// Refused, with a message that quotes the text (cut, control characters and invalid bytes shown
// as U+FFFD) and says why:
//   ""  "  \n"                  -> empty
//   "17.5°"  "17,5"             -> a decimal number          "-17°" -> a negative number
//   "1234°"  "17° 123'"         -> a number longer than its field
//   "17° Foo"  "17° €"          -> a word or character it does not know
//   "Leeuw Stier 17°"           -> a sign twice              "17° 45' Leeuw 30\"" -> sign misplaced
//   "17° 18°"  "30' 17°"        -> a mark twice, or out of order (also two positions)
//   "2u Leeuw"  "17° 30m"  "17:45 Le" -> time marks (u h m s :) with a sign or with °
//   "17 45 30 12"  "1:2:3:4"    -> more than three numbers   "17:45'" -> ':' with other marks
//   "°"  "Leeuw '"              -> a mark without its number
//   invalid UTF-8, or more than 80 characters (texts over 4096 bytes are not looked into)
Reading ReadPosition(std::string_view text, form::FieldKind row);

}  // namespace orbilo::position
