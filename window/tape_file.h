// Where the tape is kept between runs: one file in the user's data folder,
// written whole or not at all (a new file renamed over the old one), read
// and written under a lock so that two Orbilo windows open at once add to
// the same tape and lose none of each other's entries.
//
//   TapeFile file(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
//   TapeFile::Result kept = file.Add(entry);   // the tape as it is now kept
//   if (!kept.problem.isEmpty()) ...           // say it, once
#pragma once

#include "orbilo/tape.h"

#include <QString>

#include <optional>
#include <vector>

namespace orbilo::window {

class TapeFile {
 public:
  // The file's name in its folder.
  static constexpr const char* kFileName = "geschiedenis.txt";

  explicit TapeFile(QString folder);

  struct Result {
    // The entries kept, oldest first: the file's (with the other windows'
    // entries), else those given.
    std::vector<tape::Entry> entries;
    // What went wrong, in Dutch, for the user; empty when all went well.
    QString problem;
    // The file could not be written: the tape is kept in memory only.
    bool inMemory = false;
  };

  // The tape kept in the file, with `unsaved` (entries of this window not yet
  // in it) added at its end and written back. A file that cannot be read is
  // moved aside under a dated name first, and the tape goes on without it.
  Result Merge(const std::vector<tape::Entry>& unsaved);
  // Empties the kept tape.
  Result Clear();
  // The kept tape as it is, read under the lock; nothing when there is none
  // or it cannot be read.
  std::optional<std::vector<tape::Entry>> Read() const;

  QString Path() const;

 private:
  Result Write(std::vector<tape::Entry> entries, const std::vector<tape::Entry>& unsaved,
               QString problem);

  QString folder_;
};

}  // namespace orbilo::window
