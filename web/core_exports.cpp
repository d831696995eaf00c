// The core for the page: the eight commands, the key filter and the number
// texts as plain exported functions. The module keeps one TFormState; the
// page's module (orbilo.js) writes the inputs into it, runs a command and
// reads every text and colour back, also after an error.
//
// Texts travel as UTF-8 bytes with their length (a pasted text may hold a
// NUL). Fields, colours and commands are numbered in the order of the form's
// tables (orbilo/form.h); the page asks for the names.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "orbilo/core.h"
#include "orbilo/form.h"

namespace {

using orbilo::TFormState;
using orbilo::form::kColours;
using orbilo::form::kCommands;
using orbilo::form::kTexts;

constexpr int kTextCount = static_cast<int>(std::size(kTexts));
constexpr int kColourCount = static_cast<int>(std::size(kColours));
constexpr int kCommandCount = static_cast<int>(std::size(kCommands));

TFormState state;
orbilo::FormatSettings format;
std::string out;  // the last error message or number text

std::string_view Bytes(const char* data, int length) {
  return {data, length > 0 ? static_cast<std::size_t>(length) : 0};
}

// Runs `f`, leaving its text or the error's message in `out`. Returns 0, or
// 1 after an error of the core.
template <class F>
int Capture(F f) {
  try {
    out = f();
    return 0;
  } catch (const orbilo::Exception& e) {
    out = e.Message();
    return 1;
  }
}

}  // namespace

extern "C" {

// Names: the field, colour or command of number `i`; an empty text past the
// last one.
EMSCRIPTEN_KEEPALIVE const char* orbilo_text_name(int i) {
  return i >= 0 && i < kTextCount ? kTexts[i].name.data() : "";
}
EMSCRIPTEN_KEEPALIVE const char* orbilo_colour_name(int i) {
  return i >= 0 && i < kColourCount ? kColours[i].name.data() : "";
}
EMSCRIPTEN_KEEPALIVE const char* orbilo_command_name(int i) {
  return i >= 0 && i < kCommandCount ? kCommands[i].name.data() : "";
}

// The state: back to its start values; one text written; one text read (its
// bytes and their count); one colour read or written (0 window text, 1
// black, 2 blue).
EMSCRIPTEN_KEEPALIVE void orbilo_reset() { state = TFormState{}; }
EMSCRIPTEN_KEEPALIVE void orbilo_set_text(int i, const char* data, int length) {
  if (i >= 0 && i < kTextCount) state.*kTexts[i].member = Bytes(data, length);
}
EMSCRIPTEN_KEEPALIVE const char* orbilo_text(int i) {
  return i >= 0 && i < kTextCount ? (state.*kTexts[i].member).data() : "";
}
EMSCRIPTEN_KEEPALIVE int orbilo_text_length(int i) {
  return i >= 0 && i < kTextCount ? static_cast<int>((state.*kTexts[i].member).size()) : 0;
}
EMSCRIPTEN_KEEPALIVE int orbilo_colour(int i) {
  return i >= 0 && i < kColourCount ? static_cast<int>(state.*kColours[i].member) : 0;
}
EMSCRIPTEN_KEEPALIVE void orbilo_set_colour(int i, int colour) {
  if (i >= 0 && i < kColourCount && colour >= orbilo::clWindowText && colour <= orbilo::clBlue)
    state.*kColours[i].member = static_cast<orbilo::TColor>(colour);
}

// The user's decimal separator, one character.
EMSCRIPTEN_KEEPALIVE void orbilo_set_separator(const char* data, int length) {
  format.DecimalSeparator = Bytes(data, length);
}

// Runs command number `i` on the state. Returns 0, or 1 when it stopped with
// an error, whose message orbilo_out() then holds; what the command wrote
// before stays in the state.
EMSCRIPTEN_KEEPALIVE int orbilo_run(int i) {
  if (i < 0 || i >= kCommandCount) return 2;
  return Capture([&] {
    kCommands[i].run(state, format);
    return std::string();
  });
}

// The key filter of input A on one UTF-16 code unit.
EMSCRIPTEN_KEEPALIVE int orbilo_key_filter(int key) {
  return orbilo::CijferFilter(static_cast<char16_t>(key));
}

// The number texts, text to text with the state's separator, for whoever
// wants the core's reading and writing of numbers:
//   0 IntToStr(StrToInt(t))       1 FloatToStr(StrToFloat(t))
//   2 FormatFloat("#0.00", StrToFloat(t))
//   3 FormatFloat("0", StrToFloat(t))
//   4 IntToStr(Trunc(StrToFloat(t)))
// Returns 0 with the text in orbilo_out(), 1 with an error message there, 2
// for an unknown operation.
EMSCRIPTEN_KEEPALIVE int orbilo_number_text(int op, const char* data, int length) {
  const std::string_view text = Bytes(data, length);
  switch (op) {
    case 0:
      return Capture([&] { return orbilo::IntToStr(orbilo::StrToInt(text)); });
    case 1:
      return Capture([&] { return orbilo::FloatToStr(orbilo::StrToFloat(text, format), format); });
    case 2:
      return Capture(
          [&] { return orbilo::FormatFloat("#0.00", orbilo::StrToFloat(text, format), format); });
    case 3:
      return Capture(
          [&] { return orbilo::FormatFloat("0", orbilo::StrToFloat(text, format), format); });
    case 4:
      return Capture(
          [&] { return orbilo::IntToStr(orbilo::Trunc(orbilo::StrToFloat(text, format))); });
    default:
      return 2;
  }
}

// The message of the last error, or the last number text.
EMSCRIPTEN_KEEPALIVE const char* orbilo_out() { return out.data(); }
EMSCRIPTEN_KEEPALIVE int orbilo_out_length() { return static_cast<int>(out.size()); }

}  // extern "C"
