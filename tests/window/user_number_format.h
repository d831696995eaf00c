// Switches the user's number format the way the system does it, so that a
// test sees the window follow a change of the regional settings while it
// runs: on Windows the regional settings and the notice Windows sends every
// window; elsewhere the locale of the environment and QEvent::LocaleChange.
// Restores the format it found when it goes.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

class UserNumberFormat {
 public:
  explicit UserNumberFormat(QWidget* window);
  ~UserNumberFormat();
  UserNumberFormat(const UserNumberFormat&) = delete;
  UserNumberFormat& operator=(const UserNumberFormat&) = delete;

  // The number format of the locale `name`, such as "nl_NL".
  void Switch(const QString& name);

 private:
  QWidget* window_;
  QByteArray saved_;
};
