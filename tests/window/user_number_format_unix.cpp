/*
 * Changes LC_ALL and delivers a LocaleChange event to the window before returning; the destructor
 * puts only the variable back.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "user_number_format.h"

UserNumberFormat::UserNumberFormat(QWidget* window) : window_(window), saved_(qgetenv("LC_ALL")) {}

UserNumberFormat::~UserNumberFormat() {
  // Null means LC_ALL was unset; an empty value is not null and is put back as empty.
  if (saved_.isNull())
    qunsetenv("LC_ALL");
  else
    qputenv("LC_ALL", saved_);
}

void UserNumberFormat::Switch(const QString& name) {
  qputenv("LC_ALL", (name + QStringLiteral(".UTF-8")).toLocal8Bit());
  QCoreApplication::postEvent(window_, new QEvent(QEvent::LocaleChange));
  QCoreApplication::processEvents();
}
