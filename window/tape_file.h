// Where the desktop keeps the tape between runs: one file in the user's data
// folder, written whole or not at all (QSaveFile: a new file renamed over the
// old one), read and written under a lock so that two Orbilo windows open at
// once add to the same tape and lose none of each other's entries. Only the
// bytes: what is kept and what the user is told is the core's
// (orbilo/tape_keeping.h).
//
//   FileStore store(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
//   orbilo::tape::Kept kept = orbilo::tape::Run(job, store);  // any thread
#pragma once

#include "orbilo/tape_keeping.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace orbilo::window {

class FileStore : public tape::Store {
 public:
  // The file's name in its folder.
  static constexpr const char* kFileName = "geschiedenis.txt";

  explicit FileStore(QString folder);
  ~FileStore() override;

  // The folder made when missing, and the lock taken: asked for again every
  // few milliseconds for up to ten seconds (a lock left by a program that was
  // killed is taken over at once).
  bool Take() override;
  void Give() override;
  Found Read(std::string& text) override;
  // On Windows a program that has the file open for a moment (a search
  // indexer, a virus scanner) makes the rename fail: tried a few times.
  bool Write(std::string_view text) override;
  bool SetAside(std::string_view name) override;
  std::string Name() const override { return kFileName; }
  std::string Place() const override;

  QString Path() const;

 private:
  QString folder_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace orbilo::window
