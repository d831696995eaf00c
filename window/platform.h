// What differs between the systems Orbilo runs on, kept in one place: the
// font families of the window, where the user's decimal separator comes from
// and how a change of it reaches the window, where Qt's translations of its
// own texts are found, and whether there is a display to open the window on.
// One source file per system implements it (platform_unix.cpp,
// platform_windows.cpp); the window and the core are the same everywhere.
#pragma once

#include <QString>
#include <QStringList>

class QApplication;
class QTranslator;

namespace orbilo::platform {

// The families of the window's font on a display of `scale` device pixels per
// pixel (1 at 96 dots per inch, 1.5 at 144), the first one installed taken.
// On Windows "MS Sans Serif" at 100 %, where its bitmap strike draws the
// window as it has always looked; that face has no strikes of the scaled
// sizes, so at any other scale the outline face Windows has in its place,
// "Microsoft Sans Serif" (drawn to the same measures), or Tahoma, the face of
// Windows' dialogs, where that is missing (as under Wine). Elsewhere the desktop's
// sans-serif face at every scale, since those faces are Windows ones.
QStringList WindowFontFamilies(qreal scale);

// Whether a bold text of the window's faces at `scale` may come out in the
// regular outlines, because the face installed as the bold is one in name
// only (Wine's Tahoma Bold, taken where the outline faces stand in for "MS
// Sans Serif"), so that the text must compare its outlines to know. Not on
// Linux, where fontconfig's faces have a bold or Qt makes one.
bool BoldMayBeRegular(qreal scale);

// The user's decimal separator, read afresh from the system's settings:
// Windows' regional settings, or the locale of the environment (LC_ALL, then
// LC_NUMERIC, then LANG). Qt keeps what it read at start-up; after a change
// this reads the new value. Empty when the system names none.
QString DecimalSeparator();

// Prepares the application once, before any window exists: installs Qt's
// translation of its own texts (the edit's context menu, the buttons of the
// boxes) for the user's language when one exists, and makes a change of the
// regional settings arrive at every top-level widget as QEvent::LocaleChange.
void Prepare(QApplication& application);

// Why the window could not be shown, asked before the application object
// exists (Qt ends the program when it finds no display): a line for the
// terminal when neither the environment (DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM) nor the command line (displayGiven: Qt's -platform or
// X11's -display) names a display; empty when there may be one. Always
// empty on Windows, which has its desktop.
QString NoDisplay(bool displayGiven);

// Watches the making of the application object, while it lives, for a
// display that is named but cannot be opened (DISPLAY=:77 with no X server
// behind it, a WAYLAND_DISPLAY whose socket is not there). Qt then aborts,
// blaming the installation; instead the program ends with exit code 1 and
// one line on stderr naming what it tried, such as
//   orbilo: no display could be opened with DISPLAY=:77
// `options` are the command line's display options as given ("-platform xcb").
// Qt's messages of that time are held back and printed when it ends, so
// that a display that opens changes nothing. Does nothing on Windows.
class DisplayWatch {
 public:
  explicit DisplayWatch(const QStringList& options);
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;
};

}  // namespace orbilo::platform
