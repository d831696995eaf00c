// The form, described once for every front end: each text and colour of
// TFormState with the control that shows it, and each command with the
// button that runs it. The window binds its widgets from these tables, the
// page's module exports them by number and name, the fuzz targets draw from
// them. A field of TFormState that is not listed here stops the build.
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

// A command: its name, the function, the button that runs it and the
// instruction label it turns blue (none for the two clear buttons).
struct CommandEntry {
  std::string_view name;
  Command run;
  std::string_view button;
  std::string_view instruction;
};
inline constexpr CommandEntry kCommands[] = {
    {"Convert1Click", Convert1Click, "Convert1", "Label1"},
    {"Convert2Click", Convert2Click, "Convert2", "Label2"},
    {"Convert3Click", Convert3Click, "Convert3", "Label3"},
    {"Convert4Click", Convert4Click, "Convert4", "Label4"},
    {"Convert5Click", Convert5Click, "Convert5", "Label5"},
    {"Teluit1Click", Teluit1Click, "Teluit1", "Label7"},
    {"Wissen1Click", Wissen1Click, "Wissen1", ""},
    {"Wissen2Click", Wissen2Click, "Wissen2", ""},
};

// The command named `name` ("Convert1Click"), found while compiling: a name
// not in the table does not compile.
consteval const CommandEntry& CommandNamed(std::string_view name) {
  for (const CommandEntry& c : kCommands) {
    if (c.name == name) return c;
  }
  throw "no such command";  // not a constant expression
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
static_assert(detail::FieldCount<TFormState>() == std::size(kTexts) + std::size(kColours),
              "every field of TFormState belongs in kTexts or kColours");

}  // namespace orbilo::form
