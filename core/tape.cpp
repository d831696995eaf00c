// The tape and its text forms.
#include "orbilo/tape.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <iterator>
#include <utility>

namespace orbilo::tape {

namespace {

// Turns tape entries into text: tab-separated lines, semicolon CSV, the cells of a view, and a
// stored form that Parse reads back. The three line forms take their cells from Columns, so its
// order is the order of them all. TSV and CSV only go out, and TSV loses tabs and line breaks;
// Stored escapes them instead, so Parse gets the same texts back. Tape itself holds the entries
// oldest first and drops from the front beyond kCapacity.
constexpr std::string_view kMagic = "Orbilo-tape";
constexpr std::string_view kVersion = "1";
// Parse refuses a line with any other number of parts, so kColumns, Columns and the indexes in
// Parse must change together.
constexpr std::size_t kFields = std::size(kColumns);

// Each tab, CR or LF inside a text becomes one space, so a text can't add a cell or a row; a CR LF
// pair gives two spaces. There is no header row, unlike CSV.
template <class Entries>
std::string TsvOf(const Entries& entries) {
  std::string out;
  for (const Entry& entry : entries) {
    bool first = true;
    for (std::string_view text : Columns(entry)) {
      if (!first) out += '\t';
      first = false;
      for (char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
    out += '\n';
  }
  return out;
}

// Quotes a text only if it holds a semicolon, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". A decimal comma needs no quotes.
void CsvText(std::string& out, std::string_view text) {
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

template <class Entries>
std::string CsvOf(const Entries& entries) {
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
  std::string out = "\xEF\xBB\xBF";
  const auto line = [&out](const auto& texts) {
    bool first = true;
    for (std::string_view text : texts) {
      if (!first) out += ';';
      first = false;
      CsvText(out, text);
    }
    out += "\r\n";
  };
  line(kColumns);
  for (const Entry& entry : entries) line(Columns(entry));
  return out;
}

// Leaves no raw tab or newline in the text, so Parse can split first and unescape after. The
// backslash is doubled too, or a typed \t would come back as a tab.
void Escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
}

// Undoes Escaped. A backslash at the end or before an unknown letter gives nullopt, since Escaped
// writes neither.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The texts of one line between tabs.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  // Empty parts are kept: n separators give n + 1 parts, and an empty line gives one empty part,
  // so the result is never empty. The parts point into the caller's text.
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = line.find(separator);
    parts.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return parts;
    line.remove_prefix(at + 1);
  }
}

}  // namespace

void Tape::Add(Entry entry) {
  entries_.push_back(std::move(entry));
  while (entries_.size() > kCapacity) entries_.pop_front();
}

void Tape::Replace(std::vector<Entry> entries) {
  // Entries over the limit are skipped at the front, so the newest stay: with kCapacity + 3
  // entries the first 3 go.
  const std::size_t skip = entries.size() > kCapacity ? entries.size() - kCapacity : 0;
  entries_.assign(std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(skip)),
                  std::make_move_iterator(entries.end()));
}

// The views point into the entry, which must outlive them; don't pass a temporary and keep the
// result.
std::vector<std::string_view> Columns(const Entry& entry) {
  std::vector<std::string_view> texts{entry.time, entry.command};
  texts.insert(texts.end(), entry.inputs.begin(), entry.inputs.end());
  texts.insert(texts.end(), entry.results.begin(), entry.results.end());
  texts.push_back(entry.error);
  return texts;
}

// The inputs fill two cells, the first four and the rest. An error takes the place of the results
// in the last cell, even when results were recorded.
std::array<std::string, std::size(kShownColumns)> Shown(const Entry& entry) {
  const auto joined = [](auto first, auto last, std::string_view between) {
    std::string text;
    for (auto it = first; it != last; ++it) {
      if (it != first) text += between;
      text += *it;
    }
    return text;
  };
  return {entry.time, entry.command, joined(entry.inputs.begin(), entry.inputs.begin() + 4, "  "),
          joined(entry.inputs.begin() + 4, entry.inputs.end(), "  "),
          entry.error.empty() ? joined(entry.results.begin(), entry.results.end(), "   ")
                              : "Fout: " + entry.error};
}

std::string Tsv(std::span<const Entry> entries) { return TsvOf(entries); }
std::string Tsv(const std::deque<Entry>& entries) { return TsvOf(entries); }
std::string Csv(std::span<const Entry> entries) { return CsvOf(entries); }
std::string Csv(const std::deque<Entry>& entries) { return CsvOf(entries); }

// The count in the first line lets Parse notice missing lines. An empty tape is that line alone,
// with count 0.
std::string Stored(const std::deque<Entry>& entries) {
  std::string out(kMagic);
  out += '\t';
  out += kVersion;
  out += '\t';
  out += std::to_string(entries.size());
  out += '\n';
  for (const Entry& entry : entries) {
    bool first = true;
    for (std::string_view text : Columns(entry)) {
      if (!first) out += '\t';
      first = false;
      Escaped(out, text);
    }
    out += '\n';
  }
  return out;
}

// All or nothing: one bad line refuses the whole text. An empty vector means a valid empty tape,
// nullopt an unreadable one.
std::optional<std::vector<Entry>> Parse(std::string_view stored) {
  // Every line, the last one too, ends with a newline: a text cut off
  // anywhere lacks one or lacks lines.
  if (stored.empty() || stored.back() != '\n') return std::nullopt;
  // Otherwise Split would give an empty last line and the count would be one off.
  stored.remove_suffix(1);
  const std::vector<std::string_view> lines = Split(stored, '\n');
  const std::vector<std::string_view> head = Split(lines.front(), '\t');
  if (head.size() != 3 || head[0] != kMagic || head[1] != kVersion) return std::nullopt;
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(head[2].data(), head[2].data() + head[2].size(), count);
  // The number must fill its whole part: for "2x" from_chars succeeds but stops before the x.
  if (error != std::errc() || end != head[2].data() + head[2].size() || head[2].empty() ||
      count != lines.size() - 1 || count > kCapacity)
    return std::nullopt;
  std::vector<Entry> entries;
  entries.reserve(count);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string_view> parts = Split(lines[l], '\t');
    if (parts.size() != kFields) return std::nullopt;
    std::vector<std::string> texts;
    for (std::string_view part : parts) {
      std::optional<std::string> text = Unescaped(part);
      if (!text) return std::nullopt;
      texts.push_back(std::move(*text));
    }
    Entry entry;
    entry.time = std::move(texts[0]);
    entry.command = std::move(texts[1]);
    // The order of Columns: 0 time, 1 command, 2 to 9 inputs, 10 to 12 results, 13 error.
    std::move(texts.begin() + 2, texts.begin() + 10, entry.inputs.begin());
    std::move(texts.begin() + 10, texts.begin() + 13, entry.results.begin());
    entry.error = std::move(texts[13]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  // One thread asks (the front end's); localtime's static result is read at
  // once.
  const std::tm* local = std::localtime(&now);  // NOLINT(concurrency-mt-unsafe)
  char text[32] = {};
  // strftime returns 0 when the text doesn't fit, and the buffer can't be used then; the time is
  // left empty instead.
  if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local) == 0)
    return {};
  return text;
}

}  // namespace orbilo::tape
