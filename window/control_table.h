// The window as plain data: its title and size, and the table of its
// controls (names, kinds, the part of the window each belongs to, places,
// texts, settings). What a control is of the core's form (the field it
// shows, the command its button runs, the instruction label it is) is taken
// from the form's description (orbilo/form.h) by its name, never written
// here again. The builder (controls.h) makes widgets from the table, the form
// binds them by name, and the programs that build Orbilo's other faces read
// it: the page (web/) takes every place, size, text and setting from here at
// build time, and lays its touch view out in the table's order.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "orbilo/form.h"
#include "pictures.h"

namespace orbilo::window {

// The window's title, its fixed client size, and the title of every message
// box (the application title).
inline constexpr const char* kWindowTitle = "Orbilo vs 2.0";
inline constexpr int kWindowWidth = 348;
inline constexpr int kWindowHeight = 369;
inline constexpr const char* kApplicationTitle = "Orbilo vs 0.01";

// The pixel size of the clear buttons' bold red X.
inline constexpr int kRedBoldPixelSize = 13;

// One word of a caption whose blanks line its words up under a row of fields:
// where the word stands in the face the window was laid out in ("MS Sans
// Serif", 8 points at 120 pixels per inch), as its left edge and width in
// window pixels from the label's left. Whatever face draws it, the word keeps
// its centre there, left + width / 2, so that it stays over its field.
struct CaptionWord {
  int left, width;
};

enum class ControlKind { Label, Edit, BitButton, SpeedButton, Bevel };

// The parts of the window, in reading order: every control belongs to one.
enum class Group { kInputA, kCommands, kInputB, kAddition, kWindowButtons };

enum Setting : unsigned {
  kNone = 0,
  kHand = 1u << 0,        // a pointing hand over the control
  kBlue = 1u << 1,        // font colour pure blue
  kRedBold = 1u << 2,     // bold, kRedBoldPixelSize pixels, pure red
  kFlat = 1u << 4,        // plain one-pixel border, fixed height
  kClickFocus = 1u << 5,  // takes the focus on a click, never from Tab
  kVCenter = 1u << 6,     // text centred vertically
};

// One row of the table. Texts are UTF-8; nullptr where the row has none.
// The place of the entry called `name` in one of the form's tables, if any.
template <class Table>
constexpr std::optional<std::size_t> IndexIn(const Table& table, std::string_view name) {
  const std::size_t i = form::Find(table, name);
  return i < std::size(table) ? std::optional<std::size_t>(i) : std::nullopt;
}

struct ControlDescription {
  const char* name;
  ControlKind kind;
  Group group;
  int left, top, width, height;
  const char* text = nullptr;
  unsigned settings = kNone;  // Setting flags
  int maxLength = 0;          // edits: characters that can be typed or pasted
  int tab = -1;               // place in the keyboard order; -1 for none
  const char* hint = nullptr;  // tooltip
  // Edits and buttons: the accessible name; result labels: the accessible
  // description.
  const char* accessible = nullptr;
  Picture picture = Picture::Wheel;  // bit buttons
  // The window's own buttons (exit, information): the name of the form's
  // handler. A command's button runs its command (Field(), Command()).
  const char* click = nullptr;
  // Captions over fields: one place per word of `text`; empty for the rest.
  std::span<const CaptionWord> words = {};

  constexpr bool Has(Setting s) const { return (settings & s) != 0; }

  // What the control is of the core's form, by its name: the field it shows
  // (orbilo::form::kFields), the command its button runs (kCommands), the
  // instruction label it is (kInstructions).
  constexpr std::optional<std::size_t> Field() const { return IndexIn(form::kFields, name); }
  constexpr std::optional<std::size_t> Command() const { return IndexIn(form::kCommands, name); }
  constexpr std::optional<std::size_t> Instruction() const { return IndexIn(form::kInstructions, name); }
  constexpr bool Is(form::FieldKind fieldKind) const {
    return Field() && form::kFields[*Field()].kind == fieldKind;
  }
};

// The number of controls of the window.
inline constexpr std::size_t kControlCount = 37;

namespace detail {
constexpr ControlKind kLabel = ControlKind::Label, kEdit = ControlKind::Edit,
                      kBitButton = ControlKind::BitButton, kSpeedButton = ControlKind::SpeedButton,
                      kBevel = ControlKind::Bevel;
}  // namespace detail
using detail::kBevel, detail::kBitButton, detail::kEdit, detail::kLabel, detail::kSpeedButton;

// "Dec/Teken  Gr/Uur  Min   Sec" and "Teken     Grd       Min     Sec".
inline constexpr CaptionWord kInputACaption[] = {{0, 70}, {76, 41}, {123, 21}, {153, 24}};
inline constexpr CaptionWord kInputBCaption[] = {{0, 39}, {54, 22}, {97, 21}, {133, 24}};

// From the top of the window to the bottom, part by part.
inline constexpr ControlDescription kControls[] = {
    // Input A, its results
    {.name = "Label11", .kind = kLabel, .group = Group::kInputA, .left = 8, .top = 3, .width = 49, .height = 16, .text = "Invoer A", .settings = kBlue},
    {.name = "Wissen1", .kind = kSpeedButton, .group = Group::kInputA, .left = 22, .top = 32, .width = 17, .height = 17, .text = "X", .settings = kHand | kRedBold, .hint = "Wissen", .accessible = "Invoer A wissen"},
    {.name = "TDecTek", .kind = kEdit, .group = Group::kInputA, .left = 52, .top = 29, .width = 25, .height = 24, .text = "", .maxLength = 2, .tab = 0, .hint = "Heel Getal of Tekennummer", .accessible = "Invoer A, Dec/Teken"},
    {.name = "TUur", .kind = kEdit, .group = Group::kInputA, .left = 115, .top = 29, .width = 30, .height = 24, .text = "", .maxLength = 3, .tab = 1, .accessible = "Invoer A, Gr/Uur"},
    {.name = "TMin", .kind = kEdit, .group = Group::kInputA, .left = 154, .top = 29, .width = 25, .height = 24, .text = "", .maxLength = 2, .tab = 2, .accessible = "Invoer A, Min"},
    {.name = "TSec", .kind = kEdit, .group = Group::kInputA, .left = 185, .top = 29, .width = 25, .height = 24, .text = "", .maxLength = 2, .tab = 3, .accessible = "Invoer A, Sec"},
    {.name = "Label0", .kind = kLabel, .group = Group::kInputA, .left = 34, .top = 56, .width = 177, .height = 16, .text = "Dec/Teken  Gr/Uur  Min   Sec", .words = kInputACaption},
    {.name = "SterBeeld", .kind = kLabel, .group = Group::kInputA, .left = 234, .top = 14, .width = 78, .height = 16, .text = "Sterrenbeeld", .accessible = "Resultaat A: sterrenbeeld"},
    {.name = "BoogTijd", .kind = kLabel, .group = Group::kInputA, .left = 234, .top = 34, .width = 74, .height = 16, .text = "Tijd/Graden", .settings = kVCenter, .accessible = "Resultaat A: tijd of graden"},
    {.name = "Label00", .kind = kLabel, .group = Group::kInputA, .left = 234, .top = 52, .width = 28, .height = 16, .text = "Dec:"},
    {.name = "GraadDec", .kind = kLabel, .group = Group::kInputA, .left = 268, .top = 52, .width = 3, .height = 16, .text = "", .accessible = "Resultaat A: decimaal"},
    {.name = "Bevel1", .kind = kBevel, .group = Group::kInputA, .left = 11, .top = 77, .width = 325, .height = 4},
    // The commands on input A, each with its instruction
    {.name = "Convert1", .kind = kBitButton, .group = Group::kCommands, .left = 62, .top = 89, .width = 22, .height = 22, .settings = kHand, .tab = 4, .hint = "Doe het", .accessible = "Tijd naar BoogGraden"},
    {.name = "Label1", .kind = kLabel, .group = Group::kCommands, .left = 91, .top = 95, .width = 134, .height = 16, .text = "Tijd naar BoogGraden", .settings = kVCenter},
    {.name = "Convert2", .kind = kBitButton, .group = Group::kCommands, .left = 62, .top = 116, .width = 22, .height = 22, .settings = kHand, .tab = 5, .accessible = "BoogGraden naar Tijd"},
    {.name = "Label2", .kind = kLabel, .group = Group::kCommands, .left = 91, .top = 120, .width = 134, .height = 16, .text = "BoogGraden naar Tijd"},
    {.name = "Convert3", .kind = kBitButton, .group = Group::kCommands, .left = 62, .top = 141, .width = 22, .height = 22, .settings = kHand, .tab = 6, .accessible = "Tijd of Graden als Decimaal"},
    {.name = "Label3", .kind = kLabel, .group = Group::kCommands, .left = 91, .top = 146, .width = 167, .height = 16, .text = "Tijd of Graden als Decimaal"},
    {.name = "Convert4", .kind = kBitButton, .group = Group::kCommands, .left = 62, .top = 167, .width = 22, .height = 22, .settings = kHand, .tab = 7, .accessible = "Decimaal naar  Min/Sec"},
    {.name = "Label4", .kind = kLabel, .group = Group::kCommands, .left = 91, .top = 172, .width = 145, .height = 16, .text = "Decimaal naar  Min/Sec"},
    {.name = "Convert5", .kind = kBitButton, .group = Group::kCommands, .left = 62, .top = 194, .width = 22, .height = 22, .settings = kHand, .tab = 8, .accessible = "Teken e/o Graden als Positie"},
    {.name = "Label5", .kind = kLabel, .group = Group::kCommands, .left = 91, .top = 198, .width = 177, .height = 16, .text = "Teken e/o Graden als Positie"},
    {.name = "Bevel2", .kind = kBevel, .group = Group::kCommands, .left = 11, .top = 229, .width = 325, .height = 4},
    // Input B, its results
    {.name = "Label12", .kind = kLabel, .group = Group::kInputB, .left = 8, .top = 240, .width = 135, .height = 16, .text = "Invoer B optelllen bij A ", .settings = kBlue},
    {.name = "Wissen2", .kind = kSpeedButton, .group = Group::kInputB, .left = 22, .top = 266, .width = 17, .height = 17, .text = "X", .settings = kHand | kRedBold, .accessible = "Invoer B wissen"},
    {.name = "ZTeken", .kind = kEdit, .group = Group::kInputB, .left = 52, .top = 263, .width = 25, .height = 24, .text = "", .settings = kFlat, .maxLength = 2, .tab = 11, .accessible = "Invoer B, Teken"},
    {.name = "ZGraden", .kind = kEdit, .group = Group::kInputB, .left = 95, .top = 263, .width = 30, .height = 24, .text = "", .settings = kFlat, .maxLength = 3, .tab = 12, .accessible = "Invoer B, Grd"},
    {.name = "ZMin", .kind = kEdit, .group = Group::kInputB, .left = 138, .top = 263, .width = 25, .height = 24, .text = "", .settings = kFlat, .maxLength = 2, .tab = 13, .accessible = "Invoer B, Min"},
    {.name = "ZSec", .kind = kEdit, .group = Group::kInputB, .left = 176, .top = 263, .width = 25, .height = 24, .text = "", .settings = kFlat, .maxLength = 2, .tab = 14, .accessible = "Invoer B, Sec"},
    {.name = "Label6", .kind = kLabel, .group = Group::kInputB, .left = 42, .top = 290, .width = 157, .height = 16, .text = "Teken     Grd       Min     Sec", .words = kInputBCaption},
    {.name = "Label8", .kind = kLabel, .group = Group::kInputB, .left = 220, .top = 255, .width = 78, .height = 16, .text = "Sterrenbeeld", .accessible = "Resultaat B: sterrenbeeld"},
    {.name = "Label9", .kind = kLabel, .group = Group::kInputB, .left = 220, .top = 272, .width = 45, .height = 16, .text = "Graden", .accessible = "Resultaat B: graden binnen het teken"},
    {.name = "Label10", .kind = kLabel, .group = Group::kInputB, .left = 220, .top = 290, .width = 64, .height = 16, .text = "Grd.Totaal", .accessible = "Resultaat B: graden totaal"},
    // Adding input B to input A
    {.name = "Teluit1", .kind = kBitButton, .group = Group::kAddition, .left = 79, .top = 317, .width = 22, .height = 22, .tab = 15, .accessible = "Als graden optellen"},
    {.name = "Label7", .kind = kLabel, .group = Group::kAddition, .left = 108, .top = 319, .width = 116, .height = 16, .text = "Als graden optellen"},
    // The window's own buttons
    {.name = "btExit", .kind = kBitButton, .group = Group::kWindowButtons, .left = 8, .top = 336, .width = 24, .height = 24, .settings = kHand | kClickFocus, .tab = 9, .hint = "Stoppen", .accessible = "Stoppen", .picture = Picture::Exit, .click = "btExitClick"},
    {.name = "btVraag", .kind = kBitButton, .group = Group::kWindowButtons, .left = 315, .top = 336, .width = 24, .height = 24, .settings = kHand | kClickFocus, .tab = 10, .hint = "InFo", .accessible = "InFo", .picture = Picture::Question, .click = "btVraagClick"},
};
static_assert(std::size(kControls) == kControlCount);

// What the table and the form's description both name agrees while
// compiling: every field of the form has a control of its kind (an edit for
// an input, a label for a result), every instruction a label with the
// instruction's text, every command a button; no name twice.
namespace detail {
constexpr bool FitsTheForm() {
  const auto kind = [](std::string_view name) {
    for (const ControlDescription& c : kControls) {
      if (name == c.name) return std::optional<ControlKind>(c.kind);
    }
    return std::optional<ControlKind>();
  };
  for (const form::Field& f : form::kFields) {
    if (kind(f.name) != (f.kind == form::FieldKind::kResult ? kLabel : kEdit)) return false;
    for (const ControlDescription& c : kControls) {
      if (f.name == c.name && static_cast<std::size_t>(c.maxLength) != f.maxLength) return false;
    }
  }
  for (const form::Instruction& c : form::kInstructions) {
    if (kind(c.name) != kLabel) return false;
  }
  for (const ControlDescription& c : kControls) {
    if (c.Instruction() && std::string_view(c.text) != form::kInstructions[*c.Instruction()].text)
      return false;
  }
  for (const form::CommandEntry& c : form::kCommands) {
    if (kind(c.button) != kBitButton && kind(c.button) != kSpeedButton) return false;
  }
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    for (std::size_t j = i + 1; j < std::size(kControls); ++j) {
      if (std::string_view(kControls[i].name) == kControls[j].name) return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::FitsTheForm(), "the control table and orbilo/form.h disagree");

// The rows, as the builder walks them.
std::span<const ControlDescription, kControlCount> ControlTable();

}  // namespace orbilo::window
