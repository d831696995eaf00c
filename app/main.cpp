// Start-up: the command line, the program's names, the application object
// and its title, the main window, and the event loop until the window closes.
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <optional>

#include "Graden.h"
#include "command_line.h"
#include "platform.h"

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("orbilo"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ORBILO_VERSION));
  // The menu entry's name: Wayland's app_id, by which docks match the window
  // to its entry.
  QGuiApplication::setDesktopFileName(QStringLiteral(ORBILO_APP_ID));

  const orbilo::app::CommandLine commandLine = orbilo::app::ReadCommandLine(argc, argv);
  if (commandLine.exitCode) return *commandLine.exitCode;
  if (const QString reason = orbilo::platform::NoDisplay(commandLine.displayGiven);
      !reason.isEmpty()) {
    std::fprintf(stderr, "orbilo: %s\n", reason.toLocal8Bit().constData());
    return 1;
  }

  // A display that is named but cannot be opened ends the program here with
  // one line and exit code 1.
  std::optional<orbilo::platform::DisplayWatch> watch(std::in_place, commandLine.displayOptions);
  TApplication application(argc, argv);
  watch.reset();
  TApplication::SetTitle(QString::fromUtf8(kApplicationTitle));
  TForm1 form;
  Form1 = &form;
  form.show();
  return TApplication::exec();
}
