// The cycle of the form, once for every front end: what goes into a field,
// a command from the inputs' texts to what the view shows, and the message
// of an error.
#include "orbilo/session.h"

#include "orbilo/position_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace orbilo::session {

namespace {

using form::FieldKind;
using form::kInstructions;
using form::kCommands;
using form::kFields;

// The code points of a UTF-8 text; a byte that starts no valid sequence
// counts as one character of its own (it passes no filter).
template <class F>
void ForEachCharacter(std::string_view text, F f) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::uint32_t code = lead;
    if (length > 1 && i + length <= text.size()) {
      code = lead & (0xFFu >> (length + 1));
      for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    f(code, text.substr(i, std::min(length, text.size() - i)));
    i += std::min(length, text.size() - i);
  }
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Session::Session(View& view, std::function<std::string()> clock)
    : view_(view), clock_(std::move(clock)) {}

void Session::SetDecimalSeparator(std::string separator) {
  format_.DecimalSeparator = std::move(separator);
}

std::optional<std::string> Session::Accept(std::size_t field, std::string_view text,
                                           TextSource source) const {
  if (field >= std::size(kFields)) return std::string();
  switch (kFields[field].kind) {
    case FieldKind::kInputA: {
      if (source == TextSource::kPasted) return std::nullopt;
      // Every character through the key filter of input A (the key-press
      // handlers of its edits); what it refuses is dropped.
      std::string kept;
      bool whole = true;
      ForEachCharacter(text, [&](std::uint32_t code, std::string_view bytes) {
        const char16_t key = code <= 0xFFFF ? CijferFilter(static_cast<char16_t>(code)) : u'\0';
        if (key == u'\0') {
          whole = false;
        } else {
          kept.append(bytes);
        }
      });
      if (whole) return std::nullopt;
      // A text of several characters at once keeps only its digits.
      std::string digits;
      std::copy_if(kept.begin(), kept.end(), std::back_inserter(digits), Digit);
      return digits;
    }
    case FieldKind::kInputB:
      if (std::all_of(text.begin(), text.end(), Digit)) return std::nullopt;
      return std::string();
    case FieldKind::kResult:
      break;
  }
  return std::string();
}

void Session::Run(std::size_t command) {
  if (command >= std::size(kCommands)) return;
  const form::CommandEntry& c = kCommands[command];
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    if (kFields[i].kind != FieldKind::kResult) state_.*kFields[i].member = view_.FieldText(i);
  }
  const TFormState before = state_;
  const std::optional<std::size_t> ranBefore = ranLast_;
  ranLast_.reset();
  if (!c.instruction.empty()) ranLast_ = form::Find(kInstructions, c.instruction);
  std::optional<std::string> error;
  try {
    c.run(state_, format_);
  } catch (const Exception& e) {
    // What the command wrote before it stopped stays, and shows behind the
    // box.
    error = BoxMessage(e.Message());
  }
  Show(before, ranBefore, false);
  if (ranLast_) {
    tape::Entry entry;
    entry.time = clock_();
    entry.command = kInstructions[*ranLast_].text;
    std::size_t input = 0;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
      if (kFields[i].kind != FieldKind::kResult) entry.inputs.at(input++) = before.*kFields[i].member;
    }
    for (std::size_t r = 0; r < c.results->size(); ++r)
      entry.results.at(r) = state_.*kFields[form::Find(kFields, (*c.results)[r])].member;
    if (error) entry.error = *error;
    tape_.Add(entry);
    unsaved_.push_back(std::move(entry));
    if (unsaved_.size() > tape::kCapacity) unsaved_.pop_front();
    view_.TapeChanged();
    waitForCommand_ = false;
    KeepNext();
  }
  if (error) view_.ShowError(*error);
}

void Session::OpenTape() {
  opened_ = true;
  KeepNext();
}

void Session::SetKeeping(bool on) {
  keeping_ = on;
  waitForCommand_ = false;
  KeepNext();
}

void Session::KeepNext() {
  if (!opened_ || !keeping_ || jobsOut_ > 0 || waitForCommand_) return;
  if (read_ && unsaved_.empty()) return;
  Ask(tape::KeepJob::Kind::kMerge);
}

void Session::Ask(tape::KeepJob::Kind kind) {
  tape::KeepJob job;
  job.number = ++jobs_;
  job.kind = kind;
  if (kind == tape::KeepJob::Kind::kMerge) job.unsaved.assign(unsaved_.begin(), unsaved_.end());
  job.stamp = tape::Stamp();
  ++jobsOut_;
  view_.KeepTape(std::move(job));
}

void Session::TapeKept(tape::Kept kept) {
  if (jobsOut_ > 0) --jobsOut_;
  // A job asked before a clear: what it kept went with the clear.
  if (kept.job > clearedAt_) {
    read_ = true;
    if (kept.written) {
      // The kept tape, with what came in while it was written after it.
      unsaved_.erase(unsaved_.begin(),
                     unsaved_.begin() + static_cast<std::ptrdiff_t>(std::min(kept.sent, unsaved_.size())));
      kept.entries.insert(kept.entries.end(), unsaved_.begin(), unsaved_.end());
      tape_.Replace(std::move(kept.entries));
      view_.TapeChanged();
    } else {
      waitForCommand_ = true;
    }
    // A text set aside is said each time; a tape kept in memory only once a
    // run.
    if (!kept.message.empty() && !(kept.inMemory && toldInMemory_)) {
      toldInMemory_ = toldInMemory_ || kept.inMemory;
      view_.ShowTapeMessage(kept.message);
    }
  }
  KeepNext();
}

void Session::ClearTape() {
  tape_.Clear();
  unsaved_.clear();
  clearedAt_ = jobs_;
  view_.TapeChanged();
  // Jobs run in the order asked: the clear comes after any on its way.
  if (opened_ && keeping_) Ask(tape::KeepJob::Kind::kClear);
}

Session::TapeActions Session::TapeActionsEnabled(std::size_t chosen, bool current) const {
  const bool any = !tape_.Entries().empty();
  return {.copyChosen = any && chosen > 0,
          .copyAll = any,
          .saveCsv = any,
          .putBack = any && current,
          .clear = any};
}

std::string Session::TapeText(TapeForm form, std::span<const std::size_t> entries) const {
  std::vector<tape::Entry> chosen;
  for (std::size_t i : entries) {
    if (i < tape_.Entries().size()) chosen.push_back(tape_.Entries()[i]);
  }
  const std::span<const tape::Entry> all(chosen);
  return form == TapeForm::kCsv ? tape::Csv(all) : tape::Tsv(all);
}

std::string Session::TapeText(TapeForm form) const {
  if (form == TapeForm::kCsv) return tape::Csv(tape_.Entries());
  const std::vector<tape::Entry> newestFirst(tape_.Entries().rbegin(), tape_.Entries().rend());
  return tape::Tsv(std::span<const tape::Entry>(newestFirst));
}

bool Session::PastePosition(std::size_t field, std::string_view text) {
  if (field >= std::size(kFields) || kFields[field].kind == FieldKind::kResult) return false;
  const FieldKind row = kFields[field].kind;
  const position::Reading reading = position::ReadPosition(text, row);
  if (!reading.Read()) {
    view_.ShowError(reading.refusal);
    return false;
  }
  std::size_t part = 0;
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    if (kFields[i].kind == row) view_.ShowText(i, reading.fields.at(part++));
  }
  return true;
}

void Session::PutBack(const tape::Entry& entry, FieldKind which) {
  std::size_t input = 0;
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    if (kFields[i].kind == FieldKind::kResult) continue;
    if (kFields[i].kind == which) view_.ShowText(i, entry.inputs.at(input));
    ++input;
  }
}

void Session::Restart() {
  const std::optional<std::size_t> ranBefore = ranLast_;
  state_ = TFormState{};
  ranLast_.reset();
  Show(state_, ranBefore, true);
}

void Session::ShowInstructions() {
  for (std::size_t i = 0; i < std::size(kInstructions); ++i)
    view_.ShowInstruction(i, state_.*kInstructions[i].member, ranLast_ == i);
}

// Shows what changed since `before`, when the instruction `ranBefore` was the
// one that ran last (everything with `all`): a field whose text the command
// did not change keeps what it holds, exactly as typed or pasted, with its
// caret and selection.
void Session::Show(const TFormState& before, std::optional<std::size_t> ranBefore, bool all) {
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const std::string& text = state_.*kFields[i].member;
    if (all || text != before.*kFields[i].member) view_.ShowText(i, text);
  }
  for (std::size_t i = 0; i < std::size(kInstructions); ++i) {
    const TColor colour = state_.*kInstructions[i].member;
    const bool ran = ranLast_ == i;
    if (all || colour != before.*kInstructions[i].member || ran != (ranBefore == i))
      view_.ShowInstruction(i, colour, ran);
  }
}

std::string BoxMessage(std::string_view message) {
  std::string shown(message);
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) > static_cast<unsigned char>('.'))
    shown += '.';
  return shown;
}

}  // namespace orbilo::session
