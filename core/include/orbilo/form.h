// The form, described once for every front end: each text and colour of
// TFormState with the control that shows it, and each command with the
// button that runs it. The session (orbilo/session.h) and its front ends
// number fields, instruction labels and commands as these tables do; the
// window binds its widgets from them, the page takes them at build time, the
// fuzz targets draw from them. A field of TFormState that is not listed here
// stops the build.
#pragma once

#include "orbilo/core.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace orbilo::form {

// What a text of the state is: an edit of input A (its characters pass the
// key filter), an edit of input B (digits only), or a result label.
enum class FieldKind { kInputA, kInputB, kResult };

struct TextField {
  std::string_view name;  // the control that shows it, and the member's name
  std::string TFormState::* member;
  FieldKind kind;
};

// The inputs in the order of the window, input A then input B, then the
// results.
inline constexpr TextField kTexts[] = {
    {"TDecTek", &TFormState::TDecTek, FieldKind::kInputA},
    {"TUur", &TFormState::TUur, FieldKind::kInputA},
    {"TMin", &TFormState::TMin, FieldKind::kInputA},
    {"TSec", &TFormState::TSec, FieldKind::kInputA},
    {"ZTeken", &TFormState::ZTeken, FieldKind::kInputB},
    {"ZGraden", &TFormState::ZGraden, FieldKind::kInputB},
    {"ZMin", &TFormState::ZMin, FieldKind::kInputB},
    {"ZSec", &TFormState::ZSec, FieldKind::kInputB},
    {"BoogTijd", &TFormState::BoogTijd, FieldKind::kResult},
    {"GraadDec", &TFormState::GraadDec, FieldKind::kResult},
    {"SterBeeld", &TFormState::SterBeeld, FieldKind::kResult},
    {"Label8", &TFormState::Label8, FieldKind::kResult},
    {"Label9", &TFormState::Label9, FieldKind::kResult},
    {"Label10", &TFormState::Label10, FieldKind::kResult},
};

// The instruction labels, whose font colour says which command ran.
struct ColourField {
  std::string_view name;
  TColor TFormState::* member;
};
inline constexpr ColourField kColours[] = {
    {"Label1", &TFormState::Label1}, {"Label2", &TFormState::Label2},
    {"Label3", &TFormState::Label3}, {"Label4", &TFormState::Label4},
    {"Label5", &TFormState::Label5}, {"Label7", &TFormState::Label7},
};

// A command: the button that runs it (the command is named after it, with
// "Click": Convert1Click), the function, and the instruction label it turns
// blue (none for the two clear buttons).
struct CommandEntry {
  std::string_view button;
  Command run;
  std::string_view instruction;
};
inline constexpr CommandEntry kCommands[] = {
    {"Convert1", Convert1Click, "Label1"}, {"Convert2", Convert2Click, "Label2"},
    {"Convert3", Convert3Click, "Label3"}, {"Convert4", Convert4Click, "Label4"},
    {"Convert5", Convert5Click, "Label5"}, {"Teluit1", Teluit1Click, "Label7"},
    {"Wissen1", Wissen1Click, ""},         {"Wissen2", Wissen2Click, ""},
};

// The names of TColor's values, in its order, as the page's style sheet
// names its colours.
inline constexpr std::string_view kColourNames[] = {"windowText", "black", "blue"};

// The number of an entry of one of the tables above by its name (a field's,
// an instruction label's or a command's button); std::size(table) for none.
template <class Table>
constexpr std::size_t Find(const Table& table, std::string_view name) {
  std::size_t i = 0;
  for (const auto& entry : table) {
    if constexpr (requires { entry.button; }) {
      if (entry.button == name) return i;
    } else {
      if (entry.name == name) return i;
    }
    ++i;
  }
  return std::size(table);
}

// The same, while compiling: a name not in the table does not compile.
consteval std::size_t FieldNamed(std::string_view name) {
  const std::size_t i = Find(kTexts, name);
  if (i == std::size(kTexts)) throw "no such field";  // not a constant expression
  return i;
}
consteval std::size_t CommandOfButton(std::string_view button) {
  const std::size_t i = Find(kCommands, button);
  if (i == std::size(kCommands)) throw "no such command";  // not a constant expression
  return i;
}

namespace detail {

// Converts to any member's type: brace-initialising T with N of these
// succeeds for N up to T's number of fields.
struct AnyField {
  template <class T>
  constexpr operator T() const noexcept;  // NOLINT(google-explicit-constructor)
};

template <class T, class... Fields>
constexpr std::size_t FieldCount() {
  if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
    return FieldCount<T, Fields..., AnyField>();
  } else {
    return sizeof...(Fields);
  }
}

template <class Table>
constexpr bool DistinctMembers(const Table& table) {
  for (std::size_t i = 0; i < std::size(table); ++i) {
    for (std::size_t j = i + 1; j < std::size(table); ++j) {
      if (table[i].member == table[j].member || table[i].name == table[j].name) return false;
    }
  }
  return true;
}

}  // namespace detail

static_assert(detail::DistinctMembers(kTexts) && detail::DistinctMembers(kColours),
              "each field of TFormState once");
static_assert(std::size(kColourNames) == clBlue + 1, "a name for every colour");
// Each command's instruction is an instruction label of kColours.
static_assert([] {
  for (const CommandEntry& c : kCommands) {
    if (!c.instruction.empty() && Find(kColours, c.instruction) == std::size(kColours)) return false;
  }
  return true;
}());
static_assert(detail::FieldCount<TFormState>() == std::size(kTexts) + std::size(kColours),
              "every field of TFormState belongs in kTexts or kColours");

}  // namespace orbilo::form
