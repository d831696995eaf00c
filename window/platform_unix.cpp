// Linux and other Unix desktops.
#include <QApplication>
#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform.h"

namespace orbilo::platform {

QStringList WindowFontFamilies(qreal) { return {QStringLiteral("Sans Serif")}; }

bool BoldMayBeRegular(qreal) { return false; }

QString DecimalSeparator() {
  // The environment is read as the C library reads it at start-up. A desktop
  // that changes the locale sends QEvent::LocaleChange after changing it.
  QByteArray name = qgetenv("LC_ALL");
  if (name.isEmpty()) name = qgetenv("LC_NUMERIC");
  if (name.isEmpty()) name = qgetenv("LANG");
  const QLocale locale = name.isEmpty() ? QLocale::system() : QLocale(QString::fromLocal8Bit(name));
  return locale.decimalPoint();
}

void Prepare(QApplication& application) {
  // Qt's translations come with the system's Qt (Debian: qt6-translations-l10n).
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
    QApplication::installTranslator(translator);
  else
    delete translator;
  // Qt itself passes QEvent::LocaleChange on to every top-level widget here.
}

QString NoDisplay(bool displayGiven) {
  if (displayGiven) return {};
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!qEnvironmentVariableIsEmpty(name)) return {};
  }
  return QStringLiteral("no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set");
}

namespace {

// One message of Qt's, held back with its context while the watch lives.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};

struct Watch {
  std::mutex mutex;
  QtMessageHandler previous = nullptr;
  std::vector<HeldMessage> held;
  QString tried;  // "DISPLAY=:77 and WAYLAND_DISPLAY=wayland-1"
};
Watch* watch = nullptr;

void Pass(QtMessageHandler handler, const HeldMessage& m) {
  const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                   m.category.constData());
  handler(m.type, context, m.text);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::lock_guard lock(watch->mutex);
  if (type == QtFatalMsg) {
    // Qt found no platform that it could start: none of the displays named
    // opened. Any other fatal error keeps Qt's message and its abort.
    if (text.contains(QLatin1String("platform plugin"))) {
      std::fprintf(stderr, "%s: no display could be opened with %s\n",
                   QCoreApplication::applicationName().toLocal8Bit().constData(),
                   watch->tried.toLocal8Bit().constData());
      std::fflush(stderr);
      std::_Exit(1);  // the application object is half made: run no destructor
    }
    for (const HeldMessage& m : watch->held) Pass(watch->previous, m);
    watch->held.clear();
    watch->previous(type, context, text);
    return;
  }
  watch->held.push_back({type, QByteArray(context.file), QByteArray(context.function),
                         QByteArray(context.category), context.line, text});
}

}  // namespace

DisplayWatch::DisplayWatch(const QStringList& options) {
  static Watch instance;
  watch = &instance;
  QStringList tried;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!qEnvironmentVariableIsEmpty(name))
      tried << QLatin1String(name) + QLatin1Char('=') + qEnvironmentVariable(name);
  }
  tried << options;
  const std::lock_guard lock(watch->mutex);
  watch->tried = tried.join(QLatin1String(" and "));
  watch->held.clear();
  watch->previous = qInstallMessageHandler(HoldMessage);
}

DisplayWatch::~DisplayWatch() {
  std::vector<HeldMessage> held;
  QtMessageHandler previous = nullptr;
  {
    const std::lock_guard lock(watch->mutex);
    previous = watch->previous;
    qInstallMessageHandler(previous);
    held.swap(watch->held);
  }
  for (const HeldMessage& m : held) Pass(previous, m);
}

}  // namespace orbilo::platform
