// The native core behind a pipe, for comparing the page's core with it: the
// web tests send the same requests to this program and to the WebAssembly
// module and expect the same answers, byte for byte.
//
// One request per line, fields separated by tabs; texts escape "\" "\t"
// "\n" "\r" and NUL as \\ \t \n \r \0. Answers are one line each.
//   run <command> <separator> <14 texts> <6 colours 0..2>
//     -> <0 | 1 when stopped> <14 texts> <6 colours> <error message>
//   number <0..4 as in web/core_exports.cpp> <separator> <text>
//     -> <0 | 1> <text or error message>
//   key <code unit> -> <what CijferFilter leaves>
// Texts and colours in the order of TFormState's members.
#include <array>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "orbilo/core.h"
#include "orbilo/form.h"

namespace {

using orbilo::TFormState;

constexpr std::array<std::string TFormState::*, 14> kTexts = {
    &TFormState::TDecTek,  &TFormState::TUur,     &TFormState::TMin,      &TFormState::TSec,
    &TFormState::ZTeken,   &TFormState::ZGraden,  &TFormState::ZMin,      &TFormState::ZSec,
    &TFormState::BoogTijd, &TFormState::GraadDec, &TFormState::SterBeeld, &TFormState::Label8,
    &TFormState::Label9,   &TFormState::Label10,
};
constexpr std::array<orbilo::TColor TFormState::*, 6> kColours = {
    &TFormState::Label1, &TFormState::Label2, &TFormState::Label3,
    &TFormState::Label4, &TFormState::Label5, &TFormState::Label7,
};

struct NamedCommand {
  std::string_view name;
  orbilo::Command command;
};
constexpr NamedCommand kCommands[] = {
    {"Convert1Click", orbilo::Convert1Click}, {"Convert2Click", orbilo::Convert2Click},
    {"Convert3Click", orbilo::Convert3Click}, {"Convert4Click", orbilo::Convert4Click},
    {"Convert5Click", orbilo::Convert5Click}, {"Teluit1Click", orbilo::Teluit1Click},
    {"Wissen1Click", orbilo::Wissen1Click},   {"Wissen2Click", orbilo::Wissen2Click},
};

// The lists above are this program's own, written apart from the core's
// description of the form (orbilo/form.h) that the page's module exports,
// so that the comparison of the two modules checks that description too.
// They must agree with it, field for field and command for command: a field
// added to one and not the other stops the build here.
constexpr bool SameAsTheForm() {
  namespace form = orbilo::form;
  if (std::size(form::kTexts) != kTexts.size() || std::size(form::kColours) != kColours.size() ||
      std::size(form::kCommands) != std::size(kCommands))
    return false;
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (form::kTexts[i].member != kTexts[i]) return false;
  }
  for (std::size_t i = 0; i < kColours.size(); ++i) {
    if (form::kColours[i].member != kColours[i]) return false;
  }
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    if (form::kCommands[i].name != kCommands[i].name || form::kCommands[i].run != kCommands[i].command)
      return false;
  }
  return true;
}
static_assert(SameAsTheForm(), "the driver's fields and commands differ from orbilo/form.h");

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

std::string Run(const std::vector<std::string>& f) {
  if (f.size() != 3 + kTexts.size() + kColours.size()) return "bad request";
  orbilo::Command command = nullptr;
  for (const NamedCommand& c : kCommands) {
    if (c.name == f[1]) command = c.command;
  }
  if (command == nullptr) return "bad command";
  const orbilo::FormatSettings fs{f[2]};
  TFormState st;
  for (std::size_t i = 0; i < kTexts.size(); ++i) st.*kTexts[i] = f[3 + i];
  for (std::size_t i = 0; i < kColours.size(); ++i)
    st.*kColours[i] = static_cast<orbilo::TColor>(std::stoi(f[3 + kTexts.size() + i]));
  std::string error;
  bool stopped = false;
  try {
    command(st, fs);
  } catch (const orbilo::Exception& e) {
    stopped = true;
    error = e.Message();
  }
  std::string out = stopped ? "1" : "0";
  for (auto text : kTexts) out += "\t" + Escape(st.*text);
  for (auto colour : kColours) out += "\t" + std::to_string(static_cast<int>(st.*colour));
  return out + "\t" + Escape(error);
}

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
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::vector<std::string> f = Split(line);
    if (f[0] == "run") {
      std::cout << Run(f) << '\n';
    } else if (f[0] == "number") {
      std::cout << Number(f) << '\n';
    } else if (f[0] == "key" && f.size() == 2) {
      std::cout << static_cast<int>(orbilo::CijferFilter(static_cast<char16_t>(std::stoi(f[1]))))
                << '\n';
    } else {
      std::cout << "bad request\n";
    }
  }
  return 0;
}
