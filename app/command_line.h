// The command line, read before the application object exists: --help,
// --version and a wrong option are answered on the terminal, also where
// there is no display, and the window is not shown.
#pragma once

#include <QStringList>

#include <optional>

namespace orbilo::app {

struct CommandLine {
  // Set when the program ends at once with this exit code: 0 after --help or
  // --version, 2 after an unknown option or a stray argument.
  std::optional<int> exitCode;
  // Qt's -platform or X11's -display was given with a value: the command
  // line says where the window is shown.
  bool displayGiven = false;
  // Those options as given, each with its value ("-platform xcb").
  QStringList displayOptions;
};

// Reads argv without changing it. Qt's own options (-platform, -style,
// -reverse, -qwindowgeometry, X11's -display and -name...) are accepted and
// left for the application object, which reads them from argv afterwards.
//   orbilo                         -> window shown
//   orbilo -platform offscreen     -> window shown, displayGiven, displayOptions
//                                     {"-platform offscreen"}
//   orbilo --version               -> "orbilo 2.0" on stdout, exit code 0
//   orbilo --help                  -> the options on stdout, exit code 0
//   orbilo --frobnicate            -> a short message on stderr, exit code 2
//   orbilo file.txt                -> a short message on stderr, exit code 2
CommandLine ReadCommandLine(int argc, char** argv);

}  // namespace orbilo::app
