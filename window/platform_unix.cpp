// Linux and other Unix desktops.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform.h"

namespace orbilo::platform {

QStringList WindowFontFamilies(qreal) { return {QStringLiteral("Sans Serif")}; }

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

}  // namespace orbilo::platform
