// What a screen reader gets from the result labels: beside their text as
// their name (Qt's own), the text interface, through which it reads, selects
// and spells out a result as it does in any text.
#pragma once

namespace orbilo::window {

// Installs, once, the accessibility factory for the window's labels; those
// whose text can be selected with the keyboard (the results) get the text
// interface.
void InstallAccessibleResults();

}  // namespace orbilo::window
