// The tape: what the session writes down after each command, and the tape's
// text forms (clipboard lines, CSV, the stored form read back).
#include "orbilo/tape.h"

#include "orbilo/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace orbilo::tape {
namespace {

using form::FieldNamed;

// A view that keeps every field's text in one array, indexed as form::kFields. Results the session
// shows and zeros it writes land where it later reads its input, so a test sees the fields carry
// over from one command to the next.
class FieldsView : public session::View {
 public:
  std::array<std::string, std::size(form::kFields)> fields{};
  // Filled in by the fixture's SetUp, because the session needs the view to be built first. It
  // must be set before any command runs, since TapeChanged reads the tape through it.
  const session::Session* session = nullptr;
  std::vector<Entry> added;  // the tape's last entry each time it changed
  std::vector<std::string> errors;

  std::string FieldText(std::size_t field) override { return fields[field]; }
  void ShowText(std::size_t field, std::string_view text) override { fields[field] = text; }
  void ShowInstruction(std::size_t, TColor, bool) override {}
  void ShowError(std::string_view message) override {
    // The tape has the entry by the time its box shows.
    EXPECT_TRUE(!added.empty() && added.back().error == message);
    errors.emplace_back(message);
  }
  // back() needs an entry, so this view suits only tests in which the tape is not empty when it
  // changes.
  void TapeChanged() override { added.push_back(session->Tape().Entries().back()); }
  std::string& operator[](std::string_view name) { return fields[form::Find(form::kFields, name)]; }
};

// The session holds the view, and its clock counts in ticks, so both are declared before it and
// outlive it.
class TapeTest : public ::testing::Test {
 protected:
  FieldsView view;
  int ticks = 0;
  // A counting clock in place of the real one: the first call gives "t1", the next "t2". An
  // entry's time thus also tells how often the session has asked for it.
  session::Session session{view, [this] { return "t" + std::to_string(++ticks); }};
  void SetUp() override { view.session = &session; }

  void Run(std::string_view button) { session.Run(form::Find(form::kCommands, button)); }
};

TEST_F(TapeTest, EachCommandWithAResultOrAnErrorIsWrittenDownAsShown) {
  session.SetDecimalSeparator(",");
  view["TDecTek"] = "3";
  view["TUur"] = "2";
  view["TMin"] = "30";
  view["TSec"] = "15";
  view["ZTeken"] = "4";
  view["ZGraden"] = "12";
  view["ZMin"] = "5";
  view["ZSec"] = "9";
  for (const form::CommandEntry& command : form::kCommands) {
    // Copied before the command runs, because the command may overwrite the fields, while the
    // entry must hold what was read. The comparison below relies on the input fields standing
    // first in kFields, in the order of Entry::inputs.
    const std::array<std::string, std::size(form::kFields)> before = view.fields;
    const std::size_t had = session.Tape().Entries().size();
    Run(command.button);
    // An empty instruction marks a command that only clears fields.
    if (command.instruction.empty()) {
      EXPECT_EQ(session.Tape().Entries().size(), had) << command.button << ": a clear is left out";
      continue;
    }
    ASSERT_EQ(session.Tape().Entries().size(), had + 1) << command.button;
    const Entry& entry = session.Tape().Entries().back();
    EXPECT_EQ(entry, view.added.back());
    // Holds only if the clock is asked once per entry and not at all for a clear.
    EXPECT_EQ(entry.time, "t" + std::to_string(had + 1));
    EXPECT_EQ(entry.command, form::kInstructions[form::Find(form::kInstructions, command.instruction)].text);
    for (std::size_t i = 0; i < entry.inputs.size(); ++i) EXPECT_EQ(entry.inputs[i], before[i]);
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(entry.results[r], view[(*command.results)[r]]);
    EXPECT_EQ(entry.error, "");
  }
  EXPECT_EQ(session.Tape().Entries().front().command, "Tijd naar BoogGraden");
  // 2h 30m 15s times 15 is 30° + 450' + 225", carried to 37° 33' 45"; as a decimal 37.5625, shown
  // as 37,56.
  EXPECT_EQ(session.Tape().Entries().front().results,
            (std::array<std::string, 3>{"37° 33' 45\"", "37,56°", ""}));
  EXPECT_EQ(session.Tape().Entries().back().command, "Als graden optellen");

  // An error: what was read, what showed, and the box's message.
  view["TUur"] = "2x";
  Run("Convert1");
  const Entry& failed = session.Tape().Entries().back();
  EXPECT_EQ(failed.inputs[1], "2x");
  EXPECT_EQ(failed.error, "'2x' is not a valid integer value.");
  EXPECT_EQ(view.errors, std::vector<std::string>{failed.error});
  // Six entries from the loop and the failed one: an error takes a place on the tape like a
  // result.
  EXPECT_EQ(session.Tape().Entries().size(), 7u);
}

TEST_F(TapeTest, AnEntryPutBackGivesTheSameResultsAgain) {
  view["TDecTek"] = "5";
  view["TUur"] = "17";
  view["TMin"] = "45";
  view["TSec"] = "30";
  Run("Convert5");
  view["ZTeken"] = "2";
  view["ZGraden"] = "29";
  view["ZMin"] = "59";
  view["ZSec"] = "59";
  Run("Teluit1");
  // Copies, so that what is put back does not depend on what the tape does during the commands
  // below.
  const Entry position = session.Tape().Entries()[0], sum = session.Tape().Entries()[1];
  // Both inputs are cleared and another conversion is run, so equal results further on cannot be
  // leftovers of the first run.
  Run("Wissen1");
  Run("Wissen2");
  view["TUur"] = "1";
  Run("Convert2");

  session.PutBack(position, form::FieldKind::kInputA);
  EXPECT_EQ(view["TUur"], "17");
  EXPECT_EQ(view["ZTeken"], "0") << "input B stays";
  Run("Convert5");
  EXPECT_EQ(session.Tape().Entries().back().results, position.results);

  // Only input B comes from this entry. Input A still holds the position's texts, which were also
  // in place when the sum was first made, so all eight inputs match.
  session.PutBack(sum, form::FieldKind::kInputB);
  Run("Teluit1");
  EXPECT_EQ(session.Tape().Entries().back().inputs, sum.inputs);
  EXPECT_EQ(session.Tape().Entries().back().results, sum.results);
}

TEST(Tape, TheEntryPastTheCapacityPushesOutTheOldest) {
  Tape tape;
  // One more than fits: times 0 to 1000 are 1001 entries, and "0" has to go.
  for (std::size_t i = 0; i <= kCapacity; ++i) {
    Entry entry;
    entry.time = std::to_string(i);
    tape.Add(entry);
  }
  ASSERT_EQ(tape.Entries().size(), kCapacity);
  EXPECT_EQ(tape.Entries().front().time, "1");
  EXPECT_EQ(tape.Entries().back().time, "1000");
  tape.Clear();
  EXPECT_TRUE(tape.Entries().empty());

  // Of 1005 entries the five oldest, indexes 0 to 4, are dropped, so index 5 becomes the front.
  std::vector<Entry> many(kCapacity + 5);
  many.back().time = "last";
  many[5].time = "first kept";
  tape.Replace(many);
  EXPECT_EQ(tape.Entries().size(), kCapacity);
  EXPECT_EQ(tape.Entries().front().time, "first kept");
  EXPECT_EQ(tape.Entries().back().time, "last");
}

// Texts with everything the forms must carry: separators, quotes, line
// breaks, backslashes, a byte order mark's bytes, non-ASCII.
std::deque<Entry> Awkward() {
  std::deque<Entry> entries(2);
  entries[0] = {.time = "2026-12-18 14:05:09",
                .command = "Tijd naar BoogGraden",
                .inputs = {"0", "2", "30", "15", "0", "0", "0", "0"},
                .results = {"37° 33' 45\"", "37,56°", ""},
                .error = ""};
  // "\\t" is a backslash and a letter t, next to a real tab in "x\ty": a form that escapes tabs
  // but not backslashes would mix them up.
  entries[1] = {.time = "2026-12-18 14:06:00",
                .command = "Teken e/o Graden als Positie",
                .inputs = {"a;b", "\"q\"", "x\ty", "l1\nl2\r\n", "\\t", "\\", "\xEF\xBB\xBF", ""},
                .results = {"", "0,00", "Teveel Grd/Uur!"},
                .error = "'a;b' is not a valid integer value."};
  return entries;
}

TEST(Tape, StoredFormRoundTripsAndRefusesWhatIsNotAWholeTape) {
  const std::deque<Entry> entries = Awkward();
  const std::string stored = Stored(entries);
  const auto back = Parse(stored);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(std::deque<Entry>(back->begin(), back->end()), entries);
  // An empty tape is a valid one: a value with no entries, not nullopt.
  EXPECT_EQ(Parse(Stored({}))->size(), 0u);

  // Cut off at any byte: never read as a tape.
  for (std::size_t length = 0; length < stored.size(); ++length)
    EXPECT_FALSE(Parse(stored.substr(0, length)).has_value()) << length;
  std::string otherVersion = stored;
  // The first '1' in the text is the version in the header, as the count after it is 2.
  otherVersion.replace(stored.find('1'), 1, "2");
  // An entry is 14 texts, so 13 tabs. The unknown escape stands in a line with the right number of
  // tabs, so that nothing but the escape can cause the refusal.
  const std::string refused[] = {
      "garbage\n",
      otherVersion,
      "Orbilo-tape\t1\t1\n" + stored.substr(stored.find('\n') + 1),  // count disagrees
      "Orbilo-tape\t1\t1\n" + std::string(13, '\t') + "\\x\n",        // unknown escape
      "Orbilo-tape\t1\t1\n" + std::string(12, '\t') + "\n",           // a text short
      "Orbilo-tape\t1\t-1\n",
  };
  for (const std::string& text : refused) EXPECT_FALSE(Parse(text).has_value()) << text;
}

TEST(Tape, ClipboardLinesAndCsv) {
  const std::deque<Entry> entries = Awkward();
  // The empty third result and the empty error keep their columns, hence the two tabs at the end.
  EXPECT_EQ(Tsv(std::span(&entries[0], 1)),
            "2026-12-18 14:05:09\tTijd naar BoogGraden\t0\t2\t30\t15\t0\t0\t0\t0\t"
            "37° 33' 45\"\t37,56°\t\t\n");
  // No tab or line break of a text breaks a line into more columns or rows.
  const std::string lines = Tsv(entries);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\t'), 2 * 13);

  const std::string csv = Csv(entries);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  // The header row starts after the three bytes of the mark, which the length must leave out too.
  EXPECT_EQ(csv.substr(3, csv.find("\r\n") - 3),
            "Tijd;Opdracht;A Dec/Teken;A Gr/Uur;A Min;A Sec;B Teken;B Grd;B Min;B Sec;"
            "Uitkomst 1;Uitkomst 2;Uitkomst 3;Fout");
  // The seconds sign is a quote, so that text is enclosed and its quote doubled. The decimal comma
  // needs no quotes, because semicolons separate the columns.
  EXPECT_NE(csv.find("\r\n2026-12-18 14:05:09;Tijd naar BoogGraden;0;2;30;15;0;0;0;0;"
                     "\"37° 33' 45\"\"\";37,56°;;\r\n"),
            std::string::npos);
  // Unlike the clipboard lines, CSV keeps line breaks as they are, inside quotes; a tab does not
  // call for quotes.
  EXPECT_NE(csv.find(";\"a;b\";\"\"\"q\"\"\";x\ty;\"l1\nl2\r\n\";"), std::string::npos);
}

TEST(Tape, TheHistoryShowsInputsAndResultsSideBySideOrTheError) {
  const std::deque<Entry> entries = Awkward();
  // The empty third result still gets its separator, which leaves three spaces at the end.
  EXPECT_EQ(Shown(entries[0]),
            (std::array<std::string, 5>{"2026-12-18 14:05:09", "Tijd naar BoogGraden", "0  2  30  15",
                                        "0  0  0  0", "37° 33' 45\"   37,56°   "}));
  // The error takes the place of the results, although this entry has some.
  EXPECT_EQ(Shown(entries[1])[4], "Fout: 'a;b' is not a valid integer value.");
}

}  // namespace
}  // namespace orbilo::tape
