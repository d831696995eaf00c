// The native core behind a pipe, for comparing the page's core with it: the
// web tests drive one session here and one in the WebAssembly module with the
// same requests and expect the same answers, byte for byte: every call the
// session makes of its view, in order.
//
// One request per line, fields separated by tabs; texts escape "\" "\t"
// "\n" "\r" and NUL as \\ \t \n \r \0. Answers are one line each.
//   text <field> <text>        the view's input field holds <text> -> ok
//   separator <text>           the decimal separator -> ok
//   run <command>              -> the view's calls, tab-separated:
//   restart                       text <field> <text> | instruction <n>
//                                 <colour name> <0|1 ran last> | error <message>
//                                 | tape <the tape's last entry's clipboard line
//                                 without its time>
//                                 (each call's parts joined by a space)
//   accept <field> <0 typed | 1 pasted> <text>
//                              -> "as is", or "instead <text>"
//   number <0..4 as in web/core_exports.cpp> <separator> <text>
//                              -> <0 | 1> <text or error message>
// Fields, instructions and commands are numbered as in orbilo/form.h.
#include <array>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbilo/core.h"
#include "orbilo/form.h"
#include "orbilo/session.h"
#include "orbilo/tape.h"

namespace {

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    switch (s[++i]) {
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case '0':
        out += '\0';
        break;
      default:
        out += s[i];
    }
  }
  return out;
}

std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(Unescape(std::string_view(line).substr(start, tab - start)));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

template <class F>
std::string Capture(F f) {
  try {
    return "0\t" + Escape(f());
  } catch (const orbilo::Exception& e) {
    return "1\t" + Escape(e.Message());
  }
}

// A view that holds the input fields' texts, shows the texts the session
// writes into them, and writes down every call.
class DriverView : public orbilo::session::View {
 public:
  std::array<std::string, std::size(orbilo::form::kFields)> fields{};
  std::vector<std::string> calls;
  const orbilo::session::Session* session = nullptr;

  std::string FieldText(std::size_t field) override { return fields[field]; }
  void ShowText(std::size_t field, std::string_view text) override {
    if (orbilo::form::kFields[field].kind != orbilo::form::FieldKind::kResult) fields[field] = text;
    calls.push_back("text " + std::to_string(field) + " " + Escape(text));
  }
  void ShowInstruction(std::size_t instruction, orbilo::TColor colour, bool ranLast) override {
    calls.push_back("instruction " + std::to_string(instruction) + " " +
                    std::string(orbilo::form::kColourNames[colour]) + (ranLast ? " 1" : " 0"));
  }
  void ShowError(std::string_view message) override { calls.push_back("error " + Escape(message)); }
  void TapeChanged() override {
    const orbilo::tape::Entry& entry = session->Tape().Entries().back();
    const std::string line = orbilo::tape::Tsv(std::span<const orbilo::tape::Entry>(&entry, 1));
    calls.push_back("tape " + Escape(line.substr(line.find('\t') + 1)));
  }

  std::string Calls() {
    std::string out;
    for (const std::string& call : calls) out += (out.empty() ? "" : "\t") + call;
    calls.clear();
    return out;
  }
};

std::string Number(const std::vector<std::string>& f) {
  if (f.size() != 4) return "bad request";
  const orbilo::FormatSettings fs{f[2]};
  const std::string& t = f[3];
  switch (std::stoi(f[1])) {
    case 0:
      return Capture([&] { return orbilo::IntToStr(orbilo::StrToInt(t)); });
    case 1:
      return Capture([&] { return orbilo::FloatToStr(orbilo::StrToFloat(t, fs), fs); });
    case 2:
      return Capture([&] { return orbilo::FormatFloat("#0.00", orbilo::StrToFloat(t, fs), fs); });
    case 3:
      return Capture([&] { return orbilo::FormatFloat("0", orbilo::StrToFloat(t, fs), fs); });
    case 4:
      return Capture([&] { return orbilo::IntToStr(orbilo::Trunc(orbilo::StrToFloat(t, fs))); });
    default:
      return "bad operation";
  }
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  DriverView view;
  orbilo::session::Session session(view);
  view.session = &session;
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::vector<std::string> f = Split(line);
    const auto index = [&](std::size_t i) { return static_cast<std::size_t>(std::stoul(f.at(i))); };
    if (f[0] == "text" && f.size() == 3 && index(1) < view.fields.size()) {
      view.fields[index(1)] = f[2];
      std::cout << "ok\n";
    } else if (f[0] == "separator" && f.size() == 2) {
      session.SetDecimalSeparator(f[1]);
      std::cout << "ok\n";
    } else if (f[0] == "run" && f.size() == 2) {
      session.Run(index(1));
      std::cout << view.Calls() << '\n';
    } else if (f[0] == "restart") {
      session.Restart();
      std::cout << view.Calls() << '\n';
    } else if (f[0] == "accept" && f.size() == 4) {
      const std::optional<std::string> instead = session.Accept(
          index(1), f[3],
          f[2] == "0" ? orbilo::session::TextSource::kTyped : orbilo::session::TextSource::kPasted);
      std::cout << (instead ? "instead " + Escape(*instead) : "as is") << '\n';
    } else if (f[0] == "number") {
      std::cout << Number(f) << '\n';
    } else {
      std::cout << "bad request\n";
    }
  }
  return 0;
}
