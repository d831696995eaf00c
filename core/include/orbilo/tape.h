// The tape: every command that gave a result (or an error), newest last, as
// the session writes it down. Its text forms are made here once for every
// front end: tab-separated lines for the clipboard (a spreadsheet puts them
// in columns), CSV for a spreadsheet set to Dutch (semicolons, the texts as
// shown, UTF-8 with a byte order mark so that it is read as such), and the
// stored form that a front end keeps between runs.
//
//   orbilo::tape::Tape tape;
//   tape.Add(entry);                        // the oldest goes past 1000
//   std::string csv = orbilo::tape::Csv(tape.Entries());
//   auto back = orbilo::tape::Parse(orbilo::tape::Stored(tape.Entries()));
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo::tape {

// The most entries a tape keeps.
inline constexpr std::size_t kCapacity = 1000;

struct Entry {
  std::string time;     // local time, "2026-12-18 14:05:09"
  std::string command;  // the command's instruction, "Tijd naar BoogGraden"
  // The texts of the fields of input A and then input B as the command read
  // them (form::kFields' order).
  std::array<std::string, 8> inputs{};
  // The three results of the command's row (form::CommandEntry::results) as
  // they showed after it.
  std::array<std::string, 3> results{};
  // The error's message as its box showed it; empty when there was none.
  std::string error;

  bool operator==(const Entry&) const = default;
};

class Tape {
 public:
  // Adds an entry; past kCapacity the oldest goes.
  void Add(Entry entry);
  // Takes the entries of another tape (read from where it is kept) in place
  // of its own, the newest kCapacity of them.
  void Replace(std::vector<Entry> entries);
  void Clear() { entries_.clear(); }
  // Oldest first.
  const std::deque<Entry>& Entries() const { return entries_; }

 private:
  std::deque<Entry> entries_;
};

// The columns' names, as the CSV's first line and the history's headers.
inline constexpr std::string_view kColumns[] = {
    "Tijd",   "Opdracht", "A Dec/Teken", "A Gr/Uur",  "A Min",     "A Sec",     "B Teken",
    "B Grd",  "B Min",    "B Sec",       "Uitkomst 1", "Uitkomst 2", "Uitkomst 3", "Fout"};

// The history's words, the same in every front end. '&' stands before the
// letter a desktop's menu underlines; a page leaves it out.
namespace words {
inline constexpr std::string_view kTitle = "Geschiedenis";
inline constexpr std::string_view kDescription = "De uitkomsten, de nieuwste bovenaan";
inline constexpr std::string_view kCopyChosen = "&Gekozen kopiëren";
inline constexpr std::string_view kCopyAll = "&Alles kopiëren";
inline constexpr std::string_view kSaveCsv = "&Opslaan als CSV…";
inline constexpr std::string_view kPutBackA = "Terug naar invoer &A";
inline constexpr std::string_view kPutBackB = "Terug naar invoer &B";
inline constexpr std::string_view kClear = "&Wissen…";
inline constexpr std::string_view kClearQuestion = "De hele geschiedenis wissen?";
// The choice to keep the tape between runs (on at the start); off, it is
// kept in memory only, for as long as Orbilo is open.
inline constexpr std::string_view kKeepChoice = "Geschiedenis &ook na afsluiten bewaren";
inline constexpr std::string_view kKeepChoiceDescription =
    "Uit: de geschiedenis blijft alleen bewaard zolang Orbilo open is, bijvoorbeeld op een gedeelde computer.";
// The name the CSV of the tape is saved or shared under.
inline constexpr std::string_view kCsvFileName = "orbilo-geschiedenis.csv";
}  // namespace words

// An entry's texts in the order of kColumns.
std::vector<std::string_view> Columns(const Entry& entry);

// The history's columns, as the window and the page show an entry: its
// time, its command, the texts of input A and of input B side by side, and
// its results side by side or "Fout: " and the error's message.
inline constexpr std::string_view kShownColumns[] = {"Tijd", "Opdracht", "Invoer A", "Invoer B",
                                                     "Uitkomst"};
std::array<std::string, std::size(kShownColumns)> Shown(const Entry& entry);

// The entries as tab-separated lines, one an entry, each ended by a newline;
// a tab or line break inside a text becomes a space.
std::string Tsv(std::span<const Entry> entries);
std::string Tsv(const std::deque<Entry>& entries);

// The entries as CSV: a byte order mark, the columns' names, then one line an
// entry, ';' between texts, lines ended by CR LF; a text with ';', '"' or a
// line break is quoted, its quotes doubled.
std::string Csv(std::span<const Entry> entries);
std::string Csv(const std::deque<Entry>& entries);

// The stored form: a first line naming the format, its version and the number
// of entries, then one line an entry of tab-separated texts in which '\\',
// tab, CR and LF are written as \\, \t, \r and \n. Parse gives the entries
// back, or nothing when the text is not a whole tape of this version (cut
// off, changed, another program's).
std::string Stored(const std::deque<Entry>& entries);
std::optional<std::vector<Entry>> Parse(std::string_view stored);

// Now, in local time, as an entry's time.
std::string LocalTime();

}  // namespace orbilo::tape
