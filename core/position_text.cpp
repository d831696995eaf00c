// A pasted position, time or arc read into the four fields of an input row.
//
// The text is decoded strictly as UTF-8 into code points, trimmed, cut into
// tokens (numbers, marks, signs) in one pass, and the tokens are then placed
// into the fields. Nothing is converted to a number: digits are kept as
// written, so no text can overflow anything.
#include "orbilo/position_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo::position {
namespace {

// Texts longer than this are refused before they are looked into.
constexpr std::size_t kMaxBytes = 4096;
// The longest text read, in code points after trimming; a position written
// generously ("Boogschutter ♐️ 359° 59′ 59″") takes some 30.
constexpr std::size_t kMaxCodePoints = 80;
// How much of the text a message quotes, in code points.
constexpr std::size_t kQuoteCodePoints = 40;
// How much of a number or word a message quotes, in characters.
constexpr std::size_t kQuotePartLength = 16;

constexpr std::string_view kExpected =
    "Verwacht bijvoorbeeld 17\u00B0 45' 30\", Leeuw 17\u00B0 45' 30\", 17:45:30 of 2u 30' 15\".";

// The maximum lengths of a row's four fields, from the form's table.
constexpr std::array<std::size_t, 4> RowLengths(form::FieldKind row) {
  std::array<std::size_t, 4> lengths{};
  std::size_t n = 0;
  for (const form::Field& field : form::kFields) {
    if (field.kind != row) continue;
    if (n < lengths.size()) lengths[n] = field.maxLength;
    ++n;
  }
  return n == lengths.size() ? lengths : std::array<std::size_t, 4>{};
}

constexpr bool RowFits(form::FieldKind row) {
  const std::array<std::size_t, 4> lengths = RowLengths(row);
  // The first field takes a sign number up to "12".
  return lengths[0] >= 2 && lengths[1] > 0 && lengths[2] > 0 && lengths[3] > 0;
}
static_assert(RowFits(form::FieldKind::kInputA) && RowFits(form::FieldKind::kInputB),
              "each input row has four fields, the first wide enough for a sign number");

// ---------------------------------------------------------------------------
// Code points
// ---------------------------------------------------------------------------

constexpr char32_t kInvalid = 0xFFFFFFFF;  // a byte that starts no valid sequence

struct CodePoint {
  char32_t value;
  std::size_t begin, end;  // its bytes in the text
};

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF); a
// byte that does not start a valid sequence becomes one kInvalid.
std::vector<CodePoint> Decode(std::string_view s) {
  std::vector<CodePoint> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    if (c < 0x80) {
      length = 1, value = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2, value = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, value = c & 0x0Fu;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, value = c & 0x07u;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    }
    bool valid = length > 0 && i + length <= s.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned next = byte(i + k);
      const unsigned lo = k == 1 ? low : 0x80u, hi = k == 1 ? high : 0xBFu;
      if (next < lo || next > hi) valid = false;
      value = (value << 6) | (next & 0x3Fu);
    }
    if (!valid) {
      out.push_back({kInvalid, i, i + 1});
      ++i;
    } else {
      out.push_back({value, i, i + length});
      i += length;
    }
  }
  return out;
}

// Blank: separates parts and is ignored around the text.
bool IsBlank(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Invisible marks that web pages and editors leave in copied text (zero-width
// space and joiners, left-to-right and right-to-left marks, word joiner,
// byte-order mark): ignored like blanks, and left out of a quoted text.
bool IsIgnorable(char32_t c) { return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF; }

// Characters that would be invisible or change how the message around them
// shows (controls, bidirectional overrides, variation selectors, tags):
// quoted as U+FFFD.
bool IsUnsafeToShow(char32_t c) {
  return c == kInvalid || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x34F ||
         c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
         (c >= 0x180B && c <= 0x180F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2061 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
         c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Up to `limit` characters of `part` (ASCII), "…" after a cut.
std::string Cut(std::string_view part, std::size_t limit = kQuotePartLength) {
  if (part.size() <= limit) return std::string(part);
  return std::string(part.substr(0, limit)) + "\u2026";
}

std::string CodeOf(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (char32_t v = c; v != 0 || digits.size() < 4; v >>= 4)
    digits.insert(digits.begin(), kHex[v & 0xF]);
  return "U+" + digits;
}

// ---------------------------------------------------------------------------
// Words, signs and marks
// ---------------------------------------------------------------------------

struct SignWord {
  std::string_view word;  // lower case
  int sign;               // 1..12
};
constexpr SignWord kSignWords[] = {
    {"ram", 1},          {"aries", 1},      {"ar", 1},          {"ari", 1},
    {"stier", 2},        {"taurus", 2},     {"ta", 2},          {"tau", 2},
    {"sti", 2},          {"tweeling", 3},   {"tweelingen", 3},  {"gemini", 3},
    {"ge", 3},           {"gem", 3},        {"twe", 3},         {"kreeft", 4},
    {"cancer", 4},       {"cn", 4},         {"can", 4},         {"kre", 4},
    {"leeuw", 5},        {"leo", 5},        {"le", 5},          {"lee", 5},
    {"maagd", 6},        {"virgo", 6},      {"vi", 6},          {"vir", 6},
    {"maa", 6},          {"weegschaal", 7}, {"libra", 7},       {"li", 7},
    {"lib", 7},          {"wee", 7},        {"schorpioen", 8},  {"scorpio", 8},
    {"scorpius", 8},     {"sc", 8},         {"sco", 8},         {"sch", 8},
    {"boogschutter", 9}, {"schutter", 9},   {"sagittarius", 9}, {"sg", 9},
    {"sag", 9},          {"boo", 9},        {"steenbok", 10},   {"capricorn", 10},
    {"capricornus", 10}, {"cp", 10},        {"cap", 10},        {"ste", 10},
    {"waterman", 11},    {"aquarius", 11},  {"aq", 11},         {"aqu", 11},
    {"wat", 11},         {"vissen", 12},    {"pisces", 12},     {"pi", 12},
    {"pis", 12},         {"vis", 12},
};

constexpr bool SignWordsDistinct() {
  for (std::size_t i = 0; i < std::size(kSignWords); ++i) {
    for (std::size_t j = i + 1; j < std::size(kSignWords); ++j) {
      if (kSignWords[i].word == kSignWords[j].word) return false;
    }
  }
  return true;
}
static_assert(SignWordsDistinct(), "each word names one sign");

// What a mark says besides the part it closes: u, h, m, s and ':' write a
// time, ° an arc; ' " and x go with either.
enum class Flavour { kEither, kTime, kArc };

enum class Kind { kNumber, kMark, kColon, kSign };

struct Token {
  Kind kind;
  std::string_view text;  // as written
  int part = 0;           // a mark: 0 degrees or hours, 1 minutes, 2 seconds
  Flavour flavour = Flavour::kEither;
  int sign = 0;  // a sign: 1..12
};

struct UnitLetter {
  std::string_view word;
  int part;
  Flavour flavour;
};
constexpr UnitLetter kUnitLetters[] = {
    {"u", 0, Flavour::kTime}, {"h", 0, Flavour::kTime}, {"x", 0, Flavour::kEither},
    {"m", 1, Flavour::kTime}, {"s", 2, Flavour::kTime},
};

bool IsMinuteMark(char32_t c) { return c == '\'' || c == 0x2032 || c == 0x2019; }
bool IsSecondMark(char32_t c) { return c == '"' || c == 0x2033 || c == 0x201D; }
bool IsDegreeMark(char32_t c) { return c == 0xB0 || c == 0xBA; }
bool IsSignGlyph(char32_t c) { return c >= 0x2648 && c <= 0x2653; }
bool IsMinus(char32_t c) { return c == '-' || c == 0x2212 || c == 0x2013; }

// ---------------------------------------------------------------------------
// The reader
// ---------------------------------------------------------------------------

class Reader {
 public:
  Reader(std::string_view text, form::FieldKind row) : text_(text), lengths_(RowLengths(row)) {}

  Reading Run();

 private:
  Reading Refuse(const std::string& reason) const;
  Reading RefuseEmpty() const;
  std::string Quote() const;
  std::string_view Bytes(std::size_t from, std::size_t to) const {  // code points [from, to)
    return text_.substr(cps_[from].begin, cps_[to - 1].end - cps_[from].begin);
  }
  // Cuts the trimmed text into tokens; a refusal's reason when it cannot.
  std::optional<std::string> Tokenize();
  std::optional<std::string> Place(Reading& reading);
  std::optional<std::string> Fill(Reading& reading, const Token& number, int part) const;
  std::string PartName(int part) const;

  std::string_view text_;
  std::array<std::size_t, 4> lengths_;
  std::vector<CodePoint> cps_;
  std::size_t first_ = 0, last_ = 0;  // the trimmed code points [first_, last_)
  std::vector<Token> tokens_;
  bool time_ = false, arc_ = false;
};

std::string Reader::Quote() const {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = first_; i < last_; ++i) {
    const char32_t c = cps_[i].value;
    if (IsIgnorable(c)) continue;
    if (shown == kQuoteCodePoints) {
      out += "\u2026";
      break;
    }
    ++shown;
    if (IsBlank(c)) {
      out += ' ';
    } else if (IsUnsafeToShow(c)) {
      out += "\uFFFD";
    } else {
      out.append(text_.substr(cps_[i].begin, cps_[i].end - cps_[i].begin));
    }
  }
  return out;
}

Reading Reader::Refuse(const std::string& reason) const {
  Reading reading;
  reading.refusal = "Dit is geen positie, tijd of boog: \"" + Quote() + "\".\n";
  if (!reason.empty()) reading.refusal += reason + "\n";
  reading.refusal += kExpected;
  return reading;
}

Reading Reader::RefuseEmpty() const {
  Reading reading;
  reading.refusal = "De tekst is leeg: er staat geen positie, tijd of boog in.\n";
  reading.refusal += kExpected;
  return reading;
}

std::string Reader::PartName(int part) const {
  switch (part) {
    case 0:
      return time_ ? "uren" : arc_ ? "graden" : "graden of uren";
    case 1:
      return "minuten";
    default:
      return "seconden";
  }
}

Reading Reader::Run() {
  const bool tooLong = text_.size() > kMaxBytes;
  cps_ = Decode(text_.substr(0, kMaxBytes));
  const auto skipped = [](char32_t c) { return IsBlank(c) || IsIgnorable(c); };
  first_ = 0;
  last_ = cps_.size();
  while (first_ < last_ && skipped(cps_[first_].value)) ++first_;
  if (tooLong) return Refuse("De tekst is te lang voor \u00E9\u00E9n positie, tijd of boog.");
  while (last_ > first_ && skipped(cps_[last_ - 1].value)) --last_;
  if (first_ == last_) return RefuseEmpty();
  if (last_ - first_ > kMaxCodePoints) {
    return Refuse("De tekst is te lang voor \u00E9\u00E9n positie, tijd of boog.");
  }
  for (std::size_t i = first_; i < last_; ++i) {
    if (cps_[i].value == kInvalid) {
      return Refuse("De tekst bevat ongeldige tekens (geen UTF-8).");
    }
  }
  if (std::optional<std::string> reason = Tokenize()) return Refuse(*reason);
  Reading reading;
  if (std::optional<std::string> reason = Place(reading)) return Refuse(*reason);
  return reading;
}

std::optional<std::string> Reader::Tokenize() {
  std::size_t i = first_;
  const auto at = [&](std::size_t k) { return k < last_ ? cps_[k].value : char32_t{0}; };
  while (i < last_) {
    const char32_t c = cps_[i].value;
    const std::size_t start = i;
    if (IsBlank(c) || IsIgnorable(c)) {
      ++i;
    } else if (IsDigit(c)) {
      while (IsDigit(at(i))) ++i;
      if ((at(i) == '.' || at(i) == ',') && IsDigit(at(i + 1))) {
        std::size_t end = i + 1;
        while (IsDigit(at(end))) ++end;
        return "Alleen hele getallen: " + Cut(Bytes(start, end)) + " is een decimaal getal.";
      }
      tokens_.push_back({Kind::kNumber, Bytes(start, i)});
    } else if ((c == '.' || c == ',') && IsDigit(at(i + 1))) {
      std::size_t end = i + 1;
      while (IsDigit(at(end))) ++end;
      return "Alleen hele getallen: " + Cut(Bytes(start, end)) + " is een decimaal getal.";
    } else if (IsMinus(c) && IsDigit(at(i + 1)) && !(i > first_ && IsDigit(cps_[i - 1].value))) {
      std::size_t end = i + 1;
      while (IsDigit(at(end))) ++end;
      return "Een negatief getal (" + Cut(Bytes(start, end)) + ") past in geen veld.";
    } else if (IsLetter(c)) {
      std::string word;
      while (IsLetter(at(i))) {
        word += static_cast<char>(at(i) | 0x20);  // ASCII lower case
        ++i;
      }
      const std::string_view written = Bytes(start, i);
      const auto unit = std::find_if(std::begin(kUnitLetters), std::end(kUnitLetters),
                                     [&](const UnitLetter& u) { return u.word == word; });
      const auto sign = std::find_if(std::begin(kSignWords), std::end(kSignWords),
                                     [&](const SignWord& s) { return s.word == word; });
      if (unit != std::end(kUnitLetters)) {
        tokens_.push_back({Kind::kMark, written, unit->part, unit->flavour});
      } else if (sign != std::end(kSignWords)) {
        tokens_.push_back({Kind::kSign, written, 0, Flavour::kArc, sign->sign});
      } else {
        return "Onbekend woord: \"" + Cut(written) + "\".";
      }
    } else if (IsSignGlyph(c)) {
      ++i;
      if (at(i) == 0xFE0E || at(i) == 0xFE0F) ++i;  // text or emoji presentation
      tokens_.push_back(
          {Kind::kSign, Bytes(start, i), 0, Flavour::kArc, static_cast<int>(c - 0x2648) + 1});
    } else if (IsDegreeMark(c)) {
      ++i;
      tokens_.push_back({Kind::kMark, Bytes(start, i), 0, Flavour::kArc});
    } else if (IsMinuteMark(c)) {
      ++i;
      const bool seconds = IsMinuteMark(at(i));  // '' for seconds
      if (seconds) ++i;
      tokens_.push_back({Kind::kMark, Bytes(start, i), seconds ? 2 : 1, Flavour::kEither});
    } else if (IsSecondMark(c)) {
      ++i;
      tokens_.push_back({Kind::kMark, Bytes(start, i), 2, Flavour::kEither});
    } else if (c == ':') {
      ++i;
      tokens_.push_back({Kind::kColon, Bytes(start, i), 0, Flavour::kTime});
    } else if (IsUnsafeToShow(c)) {
      return "Onbekend teken " + CodeOf(c) + ".";
    } else {
      return "Onbekend teken \"" + std::string(Bytes(start, i + 1)) + "\" (" + CodeOf(c) + ").";
    }
  }
  return std::nullopt;
}

std::optional<std::string> Reader::Fill(Reading& reading, const Token& number, int part) const {
  const std::size_t field = static_cast<std::size_t>(part) + 1;
  std::string_view digits = number.text;
  while (digits.size() > lengths_[field] && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > lengths_[field]) {
    const std::size_t length = lengths_[field];
    return "De " + PartName(part) + " (" + Cut(digits) + ") passen niet in hun veld: ten hoogste " +
           std::to_string(length) + (length == 1 ? " cijfer." : " cijfers.");
  }
  reading.fields[field] = std::string(digits);
  return std::nullopt;
}

std::optional<std::string> Reader::Place(Reading& reading) {
  // The sign: once, and not with a time.
  std::size_t signAt = tokens_.size();
  std::size_t numbers = 0;
  bool colon = false, degreeMark = false;
  for (std::size_t k = 0; k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.kind == Kind::kSign) {
      if (signAt != tokens_.size()) return std::string("Er staan twee sterrenbeelden in.");
      signAt = k;
    }
    if (t.kind == Kind::kNumber) ++numbers;
    if (t.kind == Kind::kColon) colon = true;
    if (t.kind == Kind::kMark && t.flavour == Flavour::kArc) degreeMark = true;
    if (t.flavour == Flavour::kTime) time_ = true;
    if (t.flavour == Flavour::kArc) arc_ = true;
  }
  const bool signGiven = signAt != tokens_.size();
  if (time_ && signGiven) {
    return std::string("Een tijd (met u, h, m, s of :) heeft geen sterrenbeeld.");
  }
  if (time_ && degreeMark) {
    return std::string("Tijdtekens (u, h, m, s, :) en het gradenteken \u00B0 gaan niet samen.");
  }
  if (signGiven) {
    // Before the numbers, after all of them, or right after the degrees.
    const bool afterDegrees = (signAt == 1 && tokens_[0].kind == Kind::kNumber) ||
                              (signAt == 2 && tokens_[0].kind == Kind::kNumber &&
                               tokens_[1].kind == Kind::kMark && tokens_[1].part == 0);
    if (signAt != 0 && signAt + 1 != tokens_.size() && !afterDegrees) {
      return std::string(
          "Een sterrenbeeld hoort v\u00F3\u00F3r de getallen, direct na de graden of achteraan.");
    }
    reading.fields[0] = std::to_string(tokens_[signAt].sign);
    tokens_.erase(tokens_.begin() + static_cast<std::ptrdiff_t>(signAt));
  }
  if (numbers > 3) {
    return "Ten hoogste drie getallen: " + PartName(0) + ", minuten en seconden.";
  }

  if (colon) {  // 17:45 or 17:45:30, nothing else
    bool shape = !tokens_.empty() && tokens_.size() % 2 == 1;
    for (std::size_t k = 0; shape && k < tokens_.size(); ++k) {
      shape = tokens_[k].kind == (k % 2 == 0 ? Kind::kNumber : Kind::kColon);
    }
    if (!shape) {
      return std::string(
          "Een tijd met dubbele punten schrijf je als 17:45 of 17:45:30, zonder andere tekens.");
    }
    for (std::size_t k = 0; k < tokens_.size(); k += 2) {
      if (auto reason = Fill(reading, tokens_[k], static_cast<int>(k / 2))) return reason;
    }
    return std::nullopt;
  }

  // Each number with the mark after it, if any; a number without one takes
  // the part after the one before it.
  std::array<bool, 3> given{};
  int previous = -1;
  for (std::size_t k = 0; k < tokens_.size();) {
    const Token& t = tokens_[k];
    if (t.kind != Kind::kNumber) {
      return "Het teken \"" + std::string(t.text) + "\" staat niet na een getal.";
    }
    int part = previous + 1;
    if (k + 1 < tokens_.size() && tokens_[k + 1].kind == Kind::kMark) {
      part = tokens_[k + 1].part;
      k += 2;
    } else {
      k += 1;
    }
    if (part > 2) return "Na de seconden kan geen getal meer komen (" + Cut(t.text) + ").";
    if (given[static_cast<std::size_t>(part)]) {
      return "De " + PartName(part) + " staan er twee keer in.";
    }
    if (part < previous) return "De " + PartName(part) + " staan na de " + PartName(previous) + ".";
    given[static_cast<std::size_t>(part)] = true;
    previous = part;
    if (auto reason = Fill(reading, t, part)) return reason;
  }
  return std::nullopt;
}

}  // namespace

Reading ReadPosition(std::string_view text, form::FieldKind row) {
  if (row != form::FieldKind::kInputA && row != form::FieldKind::kInputB) {
    throw std::invalid_argument("ReadPosition: not an input row");
  }
  return Reader(text, row).Run();
}

}  // namespace orbilo::position
