// What screen readers are told of the window beyond what Qt's own widgets tell:
// the window itself is a frame (a top-level QWidget is otherwise a plain
// pane), and a label whose text can be selected offers that text through the
// text interface, so that it can be read word by word and copied.
#pragma once

class QLabel;
class QObject;
class QString;

namespace orbilo::window {

// Installs the factory of these accessible objects for the window that
// `isTheWindow` recognises, and for the labels on it. Call it after the
// application object is made (the factory installed last is asked first, so
// it must come after Qt's own) and before the window is.
void InstallAccessibleFactory(bool (*isTheWindow)(const QObject*));

// Tells screen readers once that the text of a result label changed from
// `before` to what it shows now: the old text removed, the new one inserted.
// Qt's own reports of a selectable label's text (each change of its text
// document, with blanks for the removed text, and again at each layout) are
// kept from them, so that each result is announced once.
void AnnounceTextChange(QLabel* label, const QString& before);

// What screen readers are told of the instruction label of the command that
// ran last: its accessible description.
inline constexpr const char* kRanLast = "Laatst uitgevoerd";

}  // namespace orbilo::window
