#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace orbilo::app {

namespace {

// Qt's own options. The application object takes them out of argv itself;
// the parser only has to know them, and whether each takes a value, so that
// they are no unknown options. They are left out of the help text.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    // QGuiApplication and QApplication.
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true}, {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true}, {"reverse", false}, {"session", true}, {"style", true},
    {"stylesheet", true}, {"widgetcount", false}, {"qmljsdebugger", true},
    {"nograb", false}, {"dograb", false}, {"testability", false},
    // The X11 platform.
    {"display", true}, {"geometry", true}, {"title", true}, {"icon", true},
    {"name", true}, {"sync", false},
};

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));

  QCommandLineParser parser;
  // Qt's options are single words after one dash (-platform, -style).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Orbilo, a calculator for astrological reckoning with a Dutch interface.\n"
      "Qt's own options, such as -platform, -style and -reverse, are accepted too."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the name and version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  for (const QtOption& qt : kQtOptions) {
    QCommandLineOption option(QString::fromLatin1(qt.name));
    if (qt.takesValue) option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  CommandLine result;
  const QString name = QCoreApplication::applicationName();
  QString error;
  if (!parser.parse(arguments)) {
    error = parser.errorText();
  } else if (!parser.positionalArguments().isEmpty()) {
    // Worded and capitalised as the parser's own errors ("Unknown option 'x'.").
    error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  }
  if (!error.isEmpty()) {
    Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                      .arg(name, error));
    result.exitCode = 2;
  } else if (parser.isSet(help)) {
    // The help text names the program as it was called; that needs an
    // application object, and one without a display serves.
    int count = argc;
    const QCoreApplication core(count, argv);
    Print(stdout, parser.helpText());
    result.exitCode = 0;
  } else if (parser.isSet(version)) {
    Print(stdout, name + QLatin1Char(' ') + QCoreApplication::applicationVersion() +
                      QLatin1Char('\n'));
    result.exitCode = 0;
  }
  // Qt reads -platform and X11's -display only as a word followed by its
  // value ("-platform offscreen", not "-platform=offscreen").
  for (int i = 1; i + 1 < argc; ++i) {
    for (const char* option : {"-platform", "--platform", "-display", "--display"}) {
      if (arguments.at(i) == QLatin1String(option)) {
        result.displayGiven = true;
        result.displayOptions << arguments.at(i) + QLatin1Char(' ') + arguments.at(i + 1);
      }
    }
  }
  return result;
}

}  // namespace orbilo::app
