// The builder of the window's controls: widgets made from the control table
// (control_table.h), each under its name, for the form to bind. It knows the
// table and the kinds of widget, not the form.
#pragma once

#include <QFont>
#include <QHash>
#include <QKeySequence>
#include <QPalette>
#include <QString>

#include <vector>

class QWidget;

namespace orbilo::window {

// The window's font on a display of `scale` device pixels per pixel: a
// sans-serif face 11 pixels high, of the family that draws best at that scale
// (platform::WindowFontFamilies).
QFont WindowFont(qreal scale);

// The widgets of the table by name.
using Controls = QHash<QString, QWidget*>;

// Makes every control of the table as a child of `form`, from the top of the
// window to the bottom, each in its place with its text, settings and
// accessible name, labels sized to their text, in the table's keyboard
// order. Handlers are the form's to connect.
Controls BuildControls(QWidget* form);

// The colours the table fixes (blue texts, the red X), readable on the
// palette `scheme`; again after a change of the colour scheme.
void ShowFixedColours(const Controls& controls, const QPalette& scheme);

// The keys of the buttons that Tab passes by: F1 for the information, the
// system's Quit key for exit (Ctrl+Q where the system has none), Ctrl+Shift+A
// and Ctrl+Shift+B for the two clear buttons.
struct Shortcut {
  const char* button;
  QKeySequence key;
};
std::vector<Shortcut> Shortcuts();
// The key of "Positie plakken" in the edits of input A and B.
QKeySequence PastePositionKey();

// The text of the information message: five lines, two carriage returns
// between each two.
QString InformationText();

}  // namespace orbilo::window
