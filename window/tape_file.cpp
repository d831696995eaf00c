#include "tape_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <utility>

#include "text.h"

namespace orbilo::window {

namespace {

// Long enough for any write of a tape.
constexpr int kLockWaitMs = 10000;

}  // namespace

FileStore::FileStore(QString folder) : folder_(std::move(folder)) {}

FileStore::~FileStore() = default;

QString FileStore::Path() const { return QDir(folder_).filePath(QString::fromLatin1(kFileName)); }

std::string FileStore::Place() const {
  return "in de map " + ToUtf8(QDir::toNativeSeparators(folder_));
}

// Takes the lock, asking again every few milliseconds: QLockFile's own wait
// sleeps longer and longer and may keep missing a lock that another program
// takes again and again.
bool FileStore::Take() {
  if (folder_.isEmpty() || !QDir().mkpath(folder_)) return false;
  lock_ = std::make_unique<QLockFile>(Path() + QStringLiteral(".lock"));
  const QDeadlineTimer deadline(kLockWaitMs);
  for (int attempt = 0;; ++attempt) {
    if (lock_->tryLock(0)) return true;
    if (lock_->error() == QLockFile::PermissionError || lock_->error() == QLockFile::UnknownError ||
        deadline.hasExpired()) {
      lock_.reset();
      return false;
    }
    QThread::msleep(static_cast<unsigned long>(2 + attempt % 7));
  }
}

void FileStore::Give() { lock_.reset(); }

tape::Store::Found FileStore::Read(std::string& text) {
  QFile file(Path());
  if (!file.exists()) return Found::kNothing;
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  // What could not be read whole is no tape: it is set aside.
  if (file.error() != QFileDevice::NoError) bytes.clear();
  text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return Found::kText;
}

bool FileStore::Write(std::string_view text) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) QThread::msleep(50);
    QSaveFile file(Path());
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
        file.commit())
      return true;
  }
  return false;
}

bool FileStore::SetAside(std::string_view name) {
  return QFile::rename(Path(), QDir(folder_).filePath(FromUtf8(name)));
}

}  // namespace orbilo::window
