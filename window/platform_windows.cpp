// Windows.
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include "platform.h"

namespace orbilo::platform {

QStringList WindowFontFamilies(qreal scale) {
  if (scale == 1.0) return {QStringLiteral("MS Sans Serif")};
  return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")};
}

bool BoldMayBeRegular(qreal scale) { return scale != 1.0; }

QString DecimalSeparator() {
  // The user's regional settings as they are now, with the user's own
  // changes (Qt keeps the locale it found at start-up).
  wchar_t buffer[LOCALE_NAME_MAX_LENGTH]{};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer,
                                     LOCALE_NAME_MAX_LENGTH);
  if (length <= 1) return {};
  return QString::fromWCharArray(buffer, length - 1);
}

namespace {

// Windows tells every top-level window of a change of the regional settings
// with WM_SETTINGCHANGE naming "intl"; Qt 6 does not pass that on, so this
// sends QEvent::LocaleChange to every top-level widget, as Qt does elsewhere.
class SettingsChangeFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SETTINGCHANGE || msg->lParam == 0) return false;
    if (lstrcmpiW(reinterpret_cast<LPCWSTR>(msg->lParam), L"intl") != 0) return false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      QEvent change(QEvent::LocaleChange);
      QApplication::sendEvent(widget, &change);
    }
    return false;
  }
};

}  // namespace

void Prepare(QApplication& application) {
  // Qt's Dutch translation is built into the program (resource
  // "translations"): there is no Qt installation beside it to take it from.
  const QString folder = QStringLiteral(":/orbilo/translations");
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
    QApplication::installTranslator(translator);
  else
    delete translator;
  static SettingsChangeFilter filter;
  application.installNativeEventFilter(&filter);
}

QString NoDisplay(bool) { return {}; }

DisplayWatch::DisplayWatch(const QStringList&) {}
DisplayWatch::~DisplayWatch() = default;

}  // namespace orbilo::platform
