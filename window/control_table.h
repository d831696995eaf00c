// The window's control table as plain data, for the programs that build
// Orbilo's other faces from it: the page (web/) takes every place, size,
// text and setting from here at build time.
#pragma once

#include <span>
#include <vector>

#include "pictures.h"

namespace orbilo::window {

// One word of a caption whose blanks line its words up under a row of fields:
// where the word stands in the face the window was laid out in ("MS Sans
// Serif", 8 points at 120 pixels per inch), as its left edge and width in
// window pixels from the label's left. Whatever face draws it, the word keeps
// its centre there, left + width / 2, so that it stays over its field.
struct CaptionWord {
  int left, width;
};

enum class ControlKind { Label, Edit, BitButton, SpeedButton, Bevel };

// One row of the table. Texts are UTF-8; nullptr where the row has none.
struct ControlDescription {
  const char* name;
  ControlKind kind;
  int left, top, width, height;
  const char* text;
  bool hand;         // a pointing hand over the control
  bool blue;         // font colour pure blue
  bool redBold;      // 13-pixel bold, pure red
  bool digitsOnly;   // the edit refuses non-digits, typed or pasted
  bool flat;         // plain one-pixel border, fixed height
  bool clickFocus;   // takes the focus on a click, never from Tab
  bool vCenter;      // text centred vertically
  bool result;       // a result: its text can be selected and copied
  int maxLength;     // edits: characters that can be typed or pasted
  int tab;           // place in the keyboard order; -1 for none
  const char* hint;  // tooltip
  // Edits and buttons: the accessible name; result labels: the accessible
  // description.
  const char* accessible;
  Picture picture;       // bit buttons
  const char* click;     // name of the click handler of TForm1
  const char* keyPress;  // name of the key-press handler of TForm1
  // Captions over fields: one place per word of `text`; empty for the rest.
  std::span<const CaptionWord> words;
};

// The 37 rows, from the top of the window to the bottom, as the window's
// builder walks them.
std::vector<ControlDescription> ControlTable();

}  // namespace orbilo::window
