// Texts between the core, which speaks UTF-8, and Qt: the one place where
// they change form.
//   FromUtf8("37° 33' 45\"")   -> the QString "37° 33' 45\""
//   ToUtf8(QStringLiteral("é")) -> "\xC3\xA9"
// A byte that starts no UTF-8 sequence becomes U+FFFD; a lone surrogate of a
// QString, which UTF-8 cannot carry, becomes "?".
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace orbilo::window {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace orbilo::window
