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
#include <algorithm>
#include <span>
#include <vector>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "orbilo/core.h"
#include "orbilo/form.h"
#include "orbilo/session.h"
#include "orbilo/tape.h"

// The page's view (web/view_library.js).
extern "C" {
// The field's text as a block from malloc: its length (4 bytes, little
// endian), then its UTF-8 bytes. The caller frees it.
std::uint8_t* orbilo_view_field_text(int field);
void orbilo_view_show_text(int field, const char* text, int length);
void orbilo_view_show_instruction(int instruction, const char* colour, int length, int ranLast);
void orbilo_view_show_error(const char* message, int length);
void orbilo_view_tape_added();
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
  void TapeAdded(const orbilo::tape::Entry&) override { orbilo_view_tape_added(); }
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

// A text typed or pasted (`source`, a TextSource) into field `field`: -1 when
// it goes in as it is, else the length of the text that goes in its place,
// which orbilo_out() then holds.
EMSCRIPTEN_KEEPALIVE int orbilo_accept(int field, int source, const char* data, int length) {
  using orbilo::session::TextSource;
  const std::optional<std::string> instead = session.Accept(
      static_cast<std::size_t>(field), Bytes(data, length),
      source == static_cast<int>(TextSource::kTyped) ? TextSource::kTyped : TextSource::kPasted);
  if (!instead) return -1;
  out = *instead;
  return Length(out);
}

// "Positie plakken": `data` read as one position into the row of field
// `field`, shown there through the view; 1 when it was read, 0 when the
// error box says why not.
EMSCRIPTEN_KEEPALIVE int orbilo_paste_position(int field, const char* data, int length) {
  return field >= 0 && session.PastePosition(static_cast<std::size_t>(field), Bytes(data, length)) ? 1 : 0;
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

// The tape (orbilo/tape.h). Entries are numbered oldest first.
EMSCRIPTEN_KEEPALIVE int orbilo_tape_size() { return static_cast<int>(session.Tape().Entries().size()); }

// Text `column` of the history's row for entry `entry` (orbilo::tape::kShownColumns),
// or with `entry` -1 the column's name; its length, the text in orbilo_out().
EMSCRIPTEN_KEEPALIVE int orbilo_tape_shown(int entry, int column) {
  const auto& entries = session.Tape().Entries();
  if (column < 0 || static_cast<std::size_t>(column) >= std::size(orbilo::tape::kShownColumns)) return -1;
  if (entry < 0) {
    out = orbilo::tape::kShownColumns[column];
  } else if (static_cast<std::size_t>(entry) < entries.size()) {
    out = orbilo::tape::Shown(entries[static_cast<std::size_t>(entry)])[static_cast<std::size_t>(column)];
  } else {
    return -1;
  }
  return Length(out);
}

// The tape's texts in orbilo_out(), their length returned: `form` 0 the
// stored form, 1 tab-separated lines of the entries whose numbers are
// listed (`count` of them at `numbers`), 2 CSV of all.
EMSCRIPTEN_KEEPALIVE int orbilo_tape_text(int form, const int* numbers, int count) {
  const auto& entries = session.Tape().Entries();
  switch (form) {
    case 0:
      out = orbilo::tape::Stored(entries);
      break;
    case 1: {
      std::vector<orbilo::tape::Entry> chosen;
      for (int i = 0; i < count; ++i) {
        if (numbers[i] >= 0 && static_cast<std::size_t>(numbers[i]) < entries.size())
          chosen.push_back(entries[static_cast<std::size_t>(numbers[i])]);
      }
      out = orbilo::tape::Tsv(std::span<const orbilo::tape::Entry>(chosen));
      break;
    }
    case 2:
      out = orbilo::tape::Csv(entries);
      break;
    default:
      return -1;
  }
  return Length(out);
}

// The tape as kept (its stored form, empty for none) with the last `unsaved`
// entries of this page's tape after it: the page's tape from now on, its
// stored form in orbilo_out() to keep. Returns the length of that, or -1
// when the kept text is not a tape (the page's tape stays as it is).
EMSCRIPTEN_KEEPALIVE int orbilo_tape_keep(const char* data, int length, int unsaved) {
  std::vector<orbilo::tape::Entry> entries;
  if (length > 0) {
    auto kept = orbilo::tape::Parse(Bytes(data, length));
    if (!kept) return -1;
    entries = std::move(*kept);
  }
  const auto& own = session.Tape().Entries();
  const std::size_t take = std::min(own.size(), static_cast<std::size_t>(std::max(unsaved, 0)));
  entries.insert(entries.end(), own.end() - static_cast<std::ptrdiff_t>(take), own.end());
  session.Tape().Replace(std::move(entries));
  out = orbilo::tape::Stored(session.Tape().Entries());
  return Length(out);
}

EMSCRIPTEN_KEEPALIVE void orbilo_tape_clear() { session.Tape().Clear(); }

// Entry `entry`'s inputs back into the fields of input A (`inputB` 0) or B.
EMSCRIPTEN_KEEPALIVE void orbilo_tape_put_back(int entry, int inputB) {
  const auto& entries = session.Tape().Entries();
  if (entry < 0 || static_cast<std::size_t>(entry) >= entries.size()) return;
  session.PutBack(entries[static_cast<std::size_t>(entry)],
                  inputB != 0 ? orbilo::form::FieldKind::kInputB : orbilo::form::FieldKind::kInputA);
}

// The text of the last answer.
EMSCRIPTEN_KEEPALIVE const char* orbilo_out() { return out.data(); }
EMSCRIPTEN_KEEPALIVE int orbilo_out_length() { return Length(out); }

}  // extern "C"
