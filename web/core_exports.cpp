// The core for the page: one session of the form (orbilo/session.h) whose
// view is the page. The page forwards what the user does through the
// exported functions below, one per action; the session calls the page's
// view back through the four functions of web/view_library.js, one per call
// of the contract. Fields, instructions and commands are numbered as in the
// form's tables (orbilo/form.h); the page has those numbers from its build.
//
// Texts travel as UTF-8 bytes with their length (a pasted text may hold a
// NUL).
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "orbilo/core.h"
#include "orbilo/form.h"
#include "orbilo/session.h"

// The page's view (web/view_library.js).
extern "C" {
// The field's text as a block from malloc: its length (4 bytes, little
// endian), then its UTF-8 bytes. The caller frees it.
std::uint8_t* orbilo_view_field_text(int field);
void orbilo_view_show_text(int field, const char* text, int length);
void orbilo_view_show_instruction(int instruction, const char* colour, int length, int ranLast);
void orbilo_view_show_error(const char* message, int length);
}

namespace {

int Length(std::string_view s) { return static_cast<int>(s.size()); }

class PageView : public orbilo::session::View {
 public:
  std::string FieldText(std::size_t field) override {
    std::uint8_t* block = orbilo_view_field_text(static_cast<int>(field));
    std::uint32_t length = 0;
    std::memcpy(&length, block, sizeof length);
    std::string text(reinterpret_cast<const char*>(block + sizeof length), length);
    std::free(block);
    return text;
  }
  void ShowText(std::size_t field, std::string_view text) override {
    orbilo_view_show_text(static_cast<int>(field), text.data(), Length(text));
  }
  void ShowInstruction(std::size_t instruction, orbilo::TColor colour, bool ranLast) override {
    const std::string_view name = orbilo::form::kColourNames[colour];
    orbilo_view_show_instruction(static_cast<int>(instruction), name.data(), Length(name), ranLast);
  }
  void ShowError(std::string_view message) override {
    orbilo_view_show_error(message.data(), Length(message));
  }
};

PageView view;
orbilo::session::Session session(view);
std::string out;  // the text of the last answer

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

// The user's decimal separator, one character.
EMSCRIPTEN_KEEPALIVE void orbilo_set_separator(const char* data, int length) {
  session.SetDecimalSeparator(std::string(Bytes(data, length)));
}

// A text typed (entry 0) or pasted (1) into field `field`: -1 when it goes in
// as it is, else the length of the text that goes in its place, which
// orbilo_out() then holds.
EMSCRIPTEN_KEEPALIVE int orbilo_accept(int field, int entry, const char* data, int length) {
  const std::optional<std::string> instead =
      session.Accept(static_cast<std::size_t>(field), Bytes(data, length),
                     entry == 0 ? orbilo::session::Entry::kTyped : orbilo::session::Entry::kPasted);
  if (!instead) return -1;
  out = *instead;
  return Length(out);
}

// A click on the button of command `command`.
EMSCRIPTEN_KEEPALIVE void orbilo_run(int command) {
  if (command >= 0) session.Run(static_cast<std::size_t>(command));
}

// A new start, every text and colour shown.
EMSCRIPTEN_KEEPALIVE void orbilo_restart() { session.Restart(); }

// The number texts, text to text with the session's separator, for whoever
// wants the core's reading and writing of numbers:
//   0 IntToStr(StrToInt(t))       1 FloatToStr(StrToFloat(t))
//   2 FormatFloat("#0.00", StrToFloat(t))
//   3 FormatFloat("0", StrToFloat(t))
//   4 IntToStr(Trunc(StrToFloat(t)))
// Returns 0 with the text in orbilo_out(), 1 with an error message there, 2
// for an unknown operation.
EMSCRIPTEN_KEEPALIVE int orbilo_number_text(int op, const char* data, int length) {
  const std::string_view text = Bytes(data, length);
  const orbilo::FormatSettings& format = session.Format();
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

// The text of the last answer.
EMSCRIPTEN_KEEPALIVE const char* orbilo_out() { return out.data(); }
EMSCRIPTEN_KEEPALIVE int orbilo_out_length() { return Length(out); }

}  // extern "C"
