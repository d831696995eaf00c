/*
 * Writes the decimal separator into the user's Windows settings and broadcasts the change; the
 * destructor does the same with the separator read at construction.
 */
#include <windows.h>

#include <QCoreApplication>
#include <QLocale>
#include <QWidget>

#include "user_number_format.h"

namespace {

QByteArray Separator() {
  wchar_t buffer[16]{};
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16);
  // The length counts the closing null: "," gives 2, so one character is kept. A failed call gives
  // 0 and an empty array, which the destructor does not write back.
  return length > 1 ? QString::fromWCharArray(buffer, length - 1).toUtf8() : QByteArray();
}

// As the Regional settings do: change the value, then tell every window.
void SetSeparator(const QString& separator) {
  if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL,
                      reinterpret_cast<const wchar_t*>(separator.utf16())))
    qFatal("SetLocaleInfoW failed: %lu", GetLastError());
  DWORD_PTR result = 0;
  // The timeout applies to each window in turn, so a hung one delays the broadcast without
  // blocking it for good.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                      SMTO_NORMAL, 5000, &result);
  QCoreApplication::processEvents();
}

}  // namespace

UserNumberFormat::UserNumberFormat(QWidget* window) : window_(window), saved_(Separator()) {}

UserNumberFormat::~UserNumberFormat() {
  if (!saved_.isEmpty()) SetSeparator(QString::fromUtf8(saved_));
}

void UserNumberFormat::Switch(const QString& name) { SetSeparator(QLocale(name).decimalPoint()); }
