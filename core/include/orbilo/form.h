// The form, described once for every front end: its fields (each text of
// TFormState, with the control that shows it), its instructions (each colour
// of TFormState, an instruction label) and its commands (each with the
// button that runs it). The session (orbilo/session.h) and its front ends
// number fields, instructions and commands as these tables do, and the
// session's view speaks of them in the same words; the
// window binds its widgets from them, the page takes them at build time, the
// fuzz targets draw from them. A field of TFormState that is not listed here
// stops the build.
#pragma once

#include "orbilo/core.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace orbilo::form {

// What a field is: an edit of input A (its characters pass the key filter),
// an edit of input B (digits only), or a result label.
enum class FieldKind { kInputA, kInputB, kResult };

struct Field {
  std::string_view name;  // the control that shows it, and the member's name
  std::string TFormState::* member;
  FieldKind kind;
  // An input's longest text, in characters, as the user can type it; 0 for
  // a result.
  std::size_t maxLength = 0;
};

// The inputs in the order of the window, input A then input B, then the
// results.
inline constexpr Field kFields[] = {
    {"TDecTek", &TFormState::TDecTek, FieldKind::kInputA, 2},
    {"TUur", &TFormState::TUur, FieldKind::kInputA, 3},
    {"TMin", &TFormState::TMin, FieldKind::kInputA, 2},
    {"TSec", &TFormState::TSec, FieldKind::kInputA, 2},
    {"ZTeken", &TFormState::ZTeken, FieldKind::kInputB, 2},
    {"ZGraden", &TFormState::ZGraden, FieldKind::kInputB, 3},
    {"ZMin", &TFormState::ZMin, FieldKind::kInputB, 2},
    {"ZSec", &TFormState::ZSec, FieldKind::kInputB, 2},
    {"BoogTijd", &TFormState::BoogTijd, FieldKind::kResult},
    {"GraadDec", &TFormState::GraadDec, FieldKind::kResult},
    {"SterBeeld", &TFormState::SterBeeld, FieldKind::kResult},
    {"Label8", &TFormState::Label8, FieldKind::kResult},
    {"Label9", &TFormState::Label9, FieldKind::kResult},
    {"Label10", &TFormState::Label10, FieldKind::kResult},
};

// The instruction labels, whose font colour says which command ran, with
// their texts (the tape names a command by its instruction).
struct Instruction {
  std::string_view name;
  TColor TFormState::* member;
  std::string_view text;
};
inline constexpr Instruction kInstructions[] = {
    {"Label1", &TFormState::Label1, "Tijd naar BoogGraden"},
    {"Label2", &TFormState::Label2, "BoogGraden naar Tijd"},
    {"Label3", &TFormState::Label3, "Tijd of Graden als Decimaal"},
    {"Label4", &TFormState::Label4, "Decimaal naar  Min/Sec"},
    {"Label5", &TFormState::Label5, "Teken e/o Graden als Positie"},
    {"Label7", &TFormState::Label7, "Als graden optellen"},
};

// A command: the button that runs it (the command is named after it, with
// "Click": Convert1Click), the function, the instruction label it turns blue
// and the row of three results it shows (neither for the two clear buttons,
// which the tape leaves out).
struct CommandEntry {
  std::string_view button;
  Command run;
  std::string_view instruction;
  const std::array<std::string_view, 3>* results;
};
inline constexpr std::array<std::string_view, 3> kResultsA = {"BoogTijd", "GraadDec", "SterBeeld"};
inline constexpr std::array<std::string_view, 3> kResultsB = {"Label8", "Label9", "Label10"};
inline constexpr CommandEntry kCommands[] = {
    {"Convert1", Convert1Click, "Label1", &kResultsA},
    {"Convert2", Convert2Click, "Label2", &kResultsA},
    {"Convert3", Convert3Click, "Label3", &kResultsA},
    {"Convert4", Convert4Click, "Label4", &kResultsA},
    {"Convert5", Convert5Click, "Label5", &kResultsA},
    {"Teluit1", Teluit1Click, "Label7", &kResultsB},
    {"Wissen1", Wissen1Click, "", nullptr},
    {"Wissen2", Wissen2Click, "", nullptr},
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
  const std::size_t i = Find(kFields, name);
  if (i == std::size(kFields)) throw "no such field";  // not a constant expression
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

static_assert(detail::DistinctMembers(kFields) && detail::DistinctMembers(kInstructions),
              "each field of TFormState once");
static_assert(std::size(kColourNames) == clBlue + 1, "a name for every colour");
// Each command's instruction is an instruction label of kInstructions.
static_assert([] {
  for (const CommandEntry& c : kCommands) {
    if (!c.instruction.empty() && Find(kInstructions, c.instruction) == std::size(kInstructions)) return false;
    // and each of its results a result field.
    if (c.instruction.empty() != (c.results == nullptr)) return false;
    if (c.results == nullptr) continue;
    for (std::string_view result : *c.results) {
      if (Find(kFields, result) == std::size(kFields) ||
          kFields[Find(kFields, result)].kind != FieldKind::kResult)
        return false;
    }
  }
  return true;
}());
static_assert(detail::FieldCount<TFormState>() == std::size(kFields) + std::size(kInstructions),
              "every field of TFormState belongs in kFields or kInstructions");

}  // namespace orbilo::form
