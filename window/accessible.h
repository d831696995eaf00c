// What screen readers are told of TForm1 beyond what Qt's own widgets tell:
// the window itself is a frame (a top-level QWidget is otherwise a plain
// pane), and a label whose text can be selected offers that text through the
// text interface, so that it can be read word by word and copied.
#pragma once

namespace orbilo::window {

// Installs the factory of these accessible objects. Call it after the
// application object is made (the factory installed last is asked first, so
// it must come after Qt's own) and before the window is.
void InstallAccessibleFactory();

}  // namespace orbilo::window
