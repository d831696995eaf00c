// The window as plain data: its title and size, and the table of its 37
// controls (names, kinds, places, texts, settings, the names of the form's
// handlers). The builder (controls.h) makes widgets from it, the form binds
// them by name, and the programs that build Orbilo's other faces read it:
// the page (web/) takes every place, size, text and setting from here at
// build time.
#pragma once

#include <span>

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

enum Setting : unsigned {
  kNone = 0,
  kHand = 1u << 0,        // a pointing hand over the control
  kBlue = 1u << 1,        // font colour pure blue
  kRedBold = 1u << 2,     // bold, kRedBoldPixelSize pixels, pure red
  kDigitsOnly = 1u << 3,  // the edit refuses non-digits, typed or pasted
  kFlat = 1u << 4,        // plain one-pixel border, fixed height
  kClickFocus = 1u << 5,  // takes the focus on a click, never from Tab
  kVCenter = 1u << 6,     // text centred vertically
  kResult = 1u << 7,      // a result: its text can be selected and copied
};

// One row of the table. Texts are UTF-8; nullptr where the row has none.
struct ControlDescription {
  const char* name;
  ControlKind kind;
  int left, top, width, height;
  const char* text;
  unsigned settings;  // Setting flags
  int maxLength;      // edits: characters that can be typed or pasted
  int tab;            // place in the keyboard order; -1 for none
  const char* hint;   // tooltip
  // Edits and buttons: the accessible name; result labels: the accessible
  // description.
  const char* accessible;
  Picture picture;                  // bit buttons
  const char* click = nullptr;      // name of the form's click handler
  const char* keyPress = nullptr;   // name of the form's key-press handler
  // Captions over fields: one place per word of `text`; empty for the rest.
  std::span<const CaptionWord> words = {};

  constexpr bool Has(Setting s) const { return (settings & s) != 0; }
};

// The 37 rows, from the top of the window to the bottom, as the builder walks
// them.
std::span<const ControlDescription> ControlTable();

}  // namespace orbilo::window
