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
#include <deque>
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
#include "orbilo/tape_keeping.h"

// The page's view (web/view_library.js).
extern "C" {
// The field's text as a block from malloc: its length (4 bytes, little
// endian), then its UTF-8 bytes. The caller frees it.
std::uint8_t* orbilo_view_field_text(int field);
void orbilo_view_show_text(int field, const char* text, int length);
void orbilo_view_show_instruction(int instruction, const char* colour, int length, int ranLast);
void orbilo_view_show_error(const char* message, int length);
void orbilo_view_tape_changed();
void orbilo_view_keep_tape();
void orbilo_view_show_tape_message(const char* message, int length);
// The page's storage: the text kept under `key` as a block from malloc: its
// Store::Found (4 bytes, little endian), its length (4 bytes), then its
// UTF-8 bytes. The caller frees it.
std::uint8_t* orbilo_store_read(const char* key, int keyLength);
// 1 when written (set aside), 0 when the storage refused.
int orbilo_store_write(const char* key, int keyLength, const char* text, int length);
int orbilo_store_set_aside(const char* key, int keyLength, const char* aside, int asideLength);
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
  void TapeChanged() override { orbilo_view_tape_changed(); }
  // The page runs the jobs in a task of their own (orbilo_keep_run), so that
  // a command's results are shown before the storage is.
  void KeepTape(orbilo::tape::KeepJob job) override {
    jobs.push_back(std::move(job));
    orbilo_view_keep_tape();
  }
  void ShowTapeMessage(std::string_view message) override {
    orbilo_view_show_tape_message(message.data(), Length(message));
  }

  std::deque<orbilo::tape::KeepJob> jobs;
};

// The page's storage for its origin, by key.
class PageStore : public orbilo::tape::Store {
 public:
  Found Read(std::string& text) override {
    std::uint8_t* block = orbilo_store_read(kKey.data(), Length(kKey));
    std::uint32_t found = 0, length = 0;
    std::memcpy(&found, block, sizeof found);
    std::memcpy(&length, block + sizeof found, sizeof length);
    text.assign(reinterpret_cast<const char*>(block + sizeof found + sizeof length), length);
    std::free(block);
    return found == 1 ? Found::kText : found == 2 ? Found::kRefused : Found::kNothing;
  }
  bool Write(std::string_view text) override {
    return orbilo_store_write(kKey.data(), Length(kKey), text.data(), Length(text)) == 1;
  }
  bool SetAside(std::string_view name) override {
    return orbilo_store_set_aside(kKey.data(), Length(kKey), name.data(), Length(name)) == 1;
  }
  std::string Name() const override { return std::string(kKey); }
  std::string Place() const override { return "in deze browser"; }

 private:
  static constexpr std::string_view kKey = "orbilo-geschiedenis";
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

// The tape's texts in orbilo_out(), their length returned: `form` a
// Session::TapeForm, of the entries whose numbers are listed (`count` of
// them at `numbers`), or with `count` -1 of all.
EMSCRIPTEN_KEEPALIVE int orbilo_tape_text(int form, const int* numbers, int count) {
  using TapeForm = orbilo::session::Session::TapeForm;
  const TapeForm shape = form == static_cast<int>(TapeForm::kCsv) ? TapeForm::kCsv : TapeForm::kLines;
  if (count < 0) {
    out = session.TapeText(shape);
  } else {
    std::vector<std::size_t> chosen;
    for (int i = 0; i < count; ++i) {
      if (numbers[i] >= 0) chosen.push_back(static_cast<std::size_t>(numbers[i]));
    }
    out = session.TapeText(shape, chosen);
  }
  return Length(out);
}

// Whether the history's action `action` can be used (in the order of
// Session::TapeActions: 0 copy the chosen, 1 copy all, 2 save as CSV, 3 put
// back, 4 clear), with `chosen` entries chosen and `current` one current.
EMSCRIPTEN_KEEPALIVE int orbilo_tape_action_enabled(int action, int chosen, int current) {
  const auto enabled =
      session.TapeActionsEnabled(static_cast<std::size_t>(std::max(chosen, 0)), current != 0);
  const bool all[] = {enabled.copyChosen, enabled.copyAll, enabled.saveCsv, enabled.putBack,
                      enabled.clear};
  return action >= 0 && static_cast<std::size_t>(action) < std::size(all) && all[action] ? 1 : 0;
}

// Keeping the tape in the page's storage (orbilo/tape_keeping.h): the
// storage can be used; the user's choice; the jobs the session asked for,
// run; the tape cleared (after the question).
EMSCRIPTEN_KEEPALIVE void orbilo_open_tape() { session.OpenTape(); }
EMSCRIPTEN_KEEPALIVE void orbilo_set_keeping(int on) { session.SetKeeping(on != 0); }
EMSCRIPTEN_KEEPALIVE int orbilo_keeping() { return session.Keeping() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void orbilo_keep_run() {
  PageStore store;
  while (!view.jobs.empty()) {
    orbilo::tape::KeepJob job = std::move(view.jobs.front());
    view.jobs.pop_front();
    session.TapeKept(orbilo::tape::Run(job, store));
  }
}
EMSCRIPTEN_KEEPALIVE void orbilo_clear_tape() { session.ClearTape(); }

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
