#include "tape_file.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orbilo::window {

namespace {

// Long enough for any write of a tape; a lock left by a program that was
// killed is taken over at once (QLockFile sees its process gone).
constexpr int kLockWaitMs = 10000;

// Takes the lock, asking again every few milliseconds: QLockFile's own wait
// sleeps longer and longer and may keep missing a lock that another program
// takes again and again.
bool Take(QLockFile& lock) {
  const QDeadlineTimer deadline(kLockWaitMs);
  for (int attempt = 0;; ++attempt) {
    if (lock.tryLock(0)) return true;
    if (lock.error() == QLockFile::PermissionError || lock.error() == QLockFile::UnknownError ||
        deadline.hasExpired())
      return false;
    QThread::msleep(static_cast<unsigned long>(2 + attempt % 7));
  }
}

}  // namespace

TapeFile::TapeFile(QString folder) : folder_(std::move(folder)) {}

QString TapeFile::Path() const { return QDir(folder_).filePath(QString::fromLatin1(kFileName)); }

TapeFile::Result TapeFile::Merge(const std::vector<tape::Entry>& unsaved) {
  if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
    return {unsaved,
            QStringLiteral("De geschiedenis kan niet worden bewaard: de map %1 kan niet worden "
                           "gemaakt. Ze blijft bewaard zolang Orbilo open is.")
                .arg(QDir::toNativeSeparators(folder_)),
            true};
  }
  QLockFile lock(Path() + QStringLiteral(".lock"));
  if (!Take(lock)) {
    return {unsaved,
            QStringLiteral("De geschiedenis kan niet worden bewaard in de map %1. Ze blijft "
                           "bewaard zolang Orbilo open is.")
                .arg(QDir::toNativeSeparators(folder_)),
            true};
  }
  QFile file(Path());
  if (!file.exists()) return Write({}, unsaved, {});
  QByteArray text;
  if (file.open(QIODevice::ReadOnly)) text = file.readAll();
  const bool read = file.error() == QFileDevice::NoError;
  file.close();
  std::optional<std::vector<tape::Entry>> kept;
  if (read) kept = tape::Parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  if (kept) return Write(std::move(*kept), unsaved, {});

  // Kept aside under a dated name, never removed.
  const QString aside = QDir(folder_).filePath(
      QStringLiteral("geschiedenis-onleesbaar-%1.txt")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
  if (!QFile::rename(Path(), aside)) {
    return {unsaved,
            QStringLiteral("De bewaarde geschiedenis (%1) kan niet worden gelezen en niet "
                           "opzij worden gezet. Ze blijft zoals ze is; de geschiedenis blijft "
                           "bewaard zolang Orbilo open is.")
                .arg(QDir::toNativeSeparators(Path())),
            true};
  }
  return Write({}, unsaved,
               QStringLiteral("De bewaarde geschiedenis kon niet worden gelezen. Het bestand is "
                              "bewaard als %1; de geschiedenis begint leeg.")
                   .arg(QDir::toNativeSeparators(aside)));
}

std::optional<std::vector<tape::Entry>> TapeFile::Read() const {
  QLockFile lock(Path() + QStringLiteral(".lock"));
  if (!Take(lock)) return std::nullopt;
  QFile file(Path());
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray text = file.readAll();
  return tape::Parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

TapeFile::Result TapeFile::Clear() {
  if (folder_.isEmpty() || !QDir().mkpath(folder_)) return {{}, {}, true};
  QLockFile lock(Path() + QStringLiteral(".lock"));
  if (!Take(lock)) return {{}, {}, true};
  return Write({}, {}, {});
}

// Writes `entries` and `unsaved` after them, whole or not at all; the lock is
// held.
TapeFile::Result TapeFile::Write(std::vector<tape::Entry> entries,
                                 const std::vector<tape::Entry>& unsaved, QString problem) {
  entries.insert(entries.end(), unsaved.begin(), unsaved.end());
  tape::Tape kept;
  kept.Replace(std::move(entries));
  const std::string text = tape::Stored(kept.Entries());
  // On Windows a program that has the file open for a moment (a search
  // indexer, a virus scanner) makes the rename fail: tried a few times.
  bool written = false;
  for (int attempt = 0; attempt < 5 && !written; ++attempt) {
    if (attempt > 0) QThread::msleep(50);
    QSaveFile file(Path());
    written = file.open(QIODevice::WriteOnly) &&
              file.write(text.data(), static_cast<qint64>(text.size())) ==
                  static_cast<qint64>(text.size()) &&
              file.commit();
  }
  Result result{{kept.Entries().begin(), kept.Entries().end()}, std::move(problem), false};
  if (!written) {
    result.inMemory = true;
    if (!result.problem.isEmpty()) result.problem += QLatin1Char(' ');
    result.problem += QStringLiteral("De geschiedenis kan niet worden bewaard in %1. Ze blijft "
                                     "bewaard zolang Orbilo open is.")
                          .arg(QDir::toNativeSeparators(Path()));
  }
  return result;
}

}  // namespace orbilo::window
