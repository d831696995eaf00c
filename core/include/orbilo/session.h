// A session of the form: what the user does, taken in once, here, for every
// front end, and what the front end must show, told back through a small
// contract. The window and the page each implement View and forward what the
// user does to a Session; neither keeps a cycle, a key filter or a message
// text of its own.
//
// One cycle, one way: a command reads the inputs' texts from the view, runs
// in the core, and tells the view each text and colour that changed, and the
// error's message when it stopped; what it wrote before the error stays.
//
//   class Window : public orbilo::session::View { ... };
//   orbilo::session::Session session(window);
//   session.Run(orbilo::form::CommandOfButton("Convert1"));
#pragma once

#include "orbilo/core.h"
#include "orbilo/form.h"
#include "orbilo/tape.h"
#include "orbilo/tape_keeping.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orbilo::session {

// What a session needs of a front end. Fields are numbered as in
// form::kFields, instruction labels as in form::kInstructions; texts are UTF-8.
class View {
 public:
  virtual ~View() = default;
  // The text the user left in the input field `field` (input A or B), read
  // when a command runs.
  virtual std::string FieldText(std::size_t field) = 0;
  // A field (input or result) now shows `text`.
  virtual void ShowText(std::size_t field, std::string_view text) = 0;
  // An instruction label now has `colour`; `ranLast`: its command is the one
  // that ran last (said to screen readers in words).
  virtual void ShowInstruction(std::size_t instruction, TColor colour, bool ranLast) = 0;
  // A command stopped: the error box with `message`, full stop included.
  virtual void ShowError(std::string_view message) = 0;
  // The tape changed: a command gave its results or stopped (told before the
  // error's box), the kept tape was read or merged in, or it was cleared.
  // Session::Tape() is what to show now.
  virtual void TapeChanged() {}
  // Keeping the tape: run `job` over the front end's store
  // (tape::Run(job, store)), now or on a thread of the front end's, one job
  // after the other in the order asked, and hand the answer to
  // Session::TapeKept on the session's thread.
  virtual void KeepTape(tape::KeepJob job) { static_cast<void>(job); }
  // What the user is told about keeping the tape (Dutch), in a box.
  virtual void ShowTapeMessage(std::string_view message) { static_cast<void>(message); }
};

// How a text comes into a field: typed (a key, or what an input method
// commits) or pasted (also dropped, or set by a program).
// (The page passes the numbers as they stand.)
enum class TextSource { kTyped = 0, kPasted = 1 };

class Session {
 public:
  // `clock` gives each entry of the tape its time.
  explicit Session(View& view, std::function<std::string()> clock = tape::LocalTime);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The user's decimal separator, one character (UTF-8): counts from the
  // next command.
  void SetDecimalSeparator(std::string separator);
  const FormatSettings& Format() const { return format_; }

  // What goes into the field `field` of `text` (UTF-8), typed or pasted
  // there: nothing to change (std::nullopt: the text goes in as it is), or
  // the text to put in its place, maybe empty. Input A filters what is typed
  // through its key filter (CijferFilter): a text of several characters at
  // once keeps the digits the filter leaves; a paste goes in as it is, for
  // the command to read. Input B takes digits only, typed or pasted, and
  // refuses any other text whole. Results take nothing.
  std::optional<std::string> Accept(std::size_t field, std::string_view text,
                                    TextSource source) const;

  // "Positie plakken": `text` (UTF-8, the clipboard's) as one position, time
  // or arc for the row of the input field `field` (input A or B), read by
  // position::ReadPosition. Read: the row's four fields show its texts, as
  // if typed. Not read: the fields stay as they are and the error box says
  // what was expected. A result field takes nothing. True when read.
  //   PastePosition(TUur, "Leeuw 17° 45'") -> TDecTek "5", TUur "17", TMin "45", TSec ""
  bool PastePosition(std::size_t field, std::string_view text);
  // The action's name, as every front end shows it.
  static constexpr std::string_view kPastePositionName = "Positie plakken";

  // Runs the command `command` (form::kCommands): the clear buttons too.
  void Run(std::size_t command);

  // A new start: every text and colour back to its start value, and shown.
  void Restart();

  // Every instruction's colour shown again, as after a change of the colour
  // scheme.
  void ShowInstructions();

  // What the last command read and left: the inputs as it read them, every
  // result and colour as it wrote them. Typing, pasting and PutBack show
  // texts in the fields without changing it; the next command reads them.
  const TFormState& State() const { return state_; }

  // Every command but the two clears, with what it read and what it showed:
  // this session's, and once the kept tape is read, what was kept before and
  // by other programs or tabs.
  const tape::Tape& Tape() const { return tape_; }

  // The texts `entry` read into the fields of input A (`which` kInputA) or
  // input B (kInputB), shown there for the next command to read.
  void PutBack(const tape::Entry& entry, form::FieldKind which);

  // --- Keeping the tape between runs (orbilo/tape_keeping.h) -------------
  //
  // The session asks its view to run jobs over the front end's store: the
  // first when the front end says its store can be used (the kept tape read
  // and this session's entries merged in), then one after each command that
  // adds an entry (the next waits for the answer of the one before), and one
  // for a clear. A store that cannot be used keeps the tape in memory, said
  // once a run, and the next command tries again.

  // The front end's store can be used: the kept tape is read, unless keeping
  // is off.
  void OpenTape();
  // The user's choice: keep the tape between runs (on, the start) or in
  // memory only. Off: no job is asked, nothing is read or written. On
  // again: the kept tape is read if it was not, and what the session holds
  // that is not kept is kept.
  void SetKeeping(bool on);
  bool Keeping() const { return keeping_; }
  // The answer of a job asked for with View::KeepTape.
  void TapeKept(tape::Kept kept);
  // A job's answer is awaited (tests wait for none).
  bool KeepingTape() const { return jobsOut_ > 0; }
  // This session's entries not yet kept.
  std::size_t Unsaved() const { return unsaved_.size(); }
  // Empties the tape, and the kept tape when keeping is on. (Asked after a
  // question by the front end.)
  void ClearTape();

  // --- The history's actions, the same in every front end -----------------

  // Which can be used, with `chosen` entries chosen and (`current`) an entry
  // the current one.
  struct TapeActions {
    bool copyChosen, copyAll, saveCsv, putBack, clear;
  };
  TapeActions TapeActionsEnabled(std::size_t chosen, bool current) const;
  // The texts of the entries numbered `entries` (oldest first, as Tape()
  // holds them), in the order given: tab-separated lines for the clipboard
  // (what Ctrl+C and "Gekozen kopiëren" copy), or CSV.
  enum class TapeForm { kLines = 0, kCsv = 1 };  // (the page passes the numbers)
  std::string TapeText(TapeForm form, std::span<const std::size_t> entries) const;
  // All of them: the lines newest first, as the history shows them; the CSV
  // oldest first, as the tape runs.
  std::string TapeText(TapeForm form) const;

 private:
  void Show(const TFormState& before, std::optional<std::size_t> ranBefore, bool all);
  // Asks for the next merge when one is due and none is on its way.
  void KeepNext();
  void Ask(tape::KeepJob::Kind kind);

  View& view_;
  TFormState state_;
  FormatSettings format_;
  // The instruction of the command that ran last, if any (form::kInstructions).
  std::optional<std::size_t> ranLast_;
  std::function<std::string()> clock_;
  tape::Tape tape_;

  // Keeping: this session's entries not yet kept, oldest first.
  std::deque<tape::Entry> unsaved_;
  bool opened_ = false;        // the front end's store can be used
  bool keeping_ = true;        // the user's choice
  bool read_ = false;          // the kept tape was read (a job answered)
  bool waitForCommand_ = false;  // the store failed: the next command tries again
  bool toldInMemory_ = false;  // said once a run
  std::uint64_t jobs_ = 0;     // jobs asked for
  std::uint64_t clearedAt_ = 0;  // the answers of jobs asked before it are past
  std::size_t jobsOut_ = 0;    // jobs not yet answered
};

// An error's message as its box shows it: a full stop after it when the code
// of its last character lies above that of the full stop.
//   "'x' is not a valid integer value" -> "'x' is not a valid integer value."
std::string BoxMessage(std::string_view message);

}  // namespace orbilo::session
