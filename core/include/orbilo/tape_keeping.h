// Keeping the tape between runs, decided here once for every front end, as a
// calculator's core asks its shell to read and write its saved state: the
// session makes jobs (read the kept tape and merge this session's entries
// into it, or empty it), the front end runs each over its store where it
// likes (the desktop on a thread of its own, one job after the other) and
// hands the answer back. A store only moves bytes: the rules (what is kept,
// merging with what another program or tab kept meanwhile, what an
// unreadable text means and the name it is set aside under, what the user is
// told) are these.
//
//   class FileStore : public orbilo::tape::Store { ... };       // the front end's
//   void Window::KeepTape(orbilo::tape::KeepJob job) override { // the session asks
//     FileStore store(folder);
//     session.TapeKept(orbilo::tape::Run(job, store));          // on any thread, then back
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orbilo/tape.h"

namespace orbilo::tape {

// Where a front end keeps one text, read and replaced whole: a file under a
// lock on the desktop, the page's storage in the browser.
class Store {
 public:
  virtual ~Store() = default;

  // Takes the store for one job: the lock that lets two programs at once
  // keep each other's entries. False: the store cannot be used now (its
  // folder cannot be made, the lock not had).
  virtual bool Take() { return true; }
  // Gives it back, after a job that took it.
  virtual void Give() {}

  enum class Found {
    kNothing,  // nothing kept yet
    kText,     // the kept text, whatever it holds
    kRefused,  // the store cannot be read (storage refused)
  };
  // The kept text, into `text`. A text that could be read only in part is
  // kText with what was read.
  virtual Found Read(std::string& text) = 0;
  // Replaces the kept text with `text`, whole or not at all; false when it
  // could not.
  virtual bool Write(std::string_view text) = 0;
  // Keeps the kept text, as it is, under the name `name` beside it, so that
  // the kept text's own place is free; false when it could not.
  virtual bool SetAside(std::string_view name) = 0;

  // The kept text's own name, from which set-aside names are made:
  // "geschiedenis.txt", "orbilo-geschiedenis".
  virtual std::string Name() const = 0;
  // Where it is kept, as a message says it: "in de map /home/ada/.local/
  // share/orbilo", "in deze browser".
  virtual std::string Place() const = 0;
};

// A job of keeping, as the session makes it.
struct KeepJob {
  enum class Kind {
    kMerge,  // the kept tape read, `unsaved` added after it, written back
    kClear,  // the kept tape emptied
  };
  std::uint64_t number = 0;     // the session's count, handed back in Kept
  Kind kind = Kind::kMerge;
  std::vector<Entry> unsaved;   // this session's entries not yet kept, oldest first
  std::string stamp;            // now, for the name of a set-aside text: "20261218-140509-123"
};

// The answer of a job.
struct Kept {
  std::uint64_t job = 0;
  std::size_t sent = 0;         // how many of the session's entries the job took
  // The store holds `entries` now (oldest first: what was kept, this
  // session's entries after it, the newest kCapacity of them). Not written:
  // `entries` is empty and the session keeps its own tape in memory.
  bool written = false;
  std::vector<Entry> entries;
  // What the user is told, in Dutch, or empty. `inMemory`: the store could
  // not be used (said once a run); else it is said each time (a text set
  // aside).
  std::string message;
  bool inMemory = false;
};

// Runs `job` over `store`. Callable on any thread; the store is taken for
// the whole job and given back.
//   merge, nothing kept            -> written: the job's entries
//   merge, a tape kept             -> written: the kept entries, then the job's
//   merge, a text that is no tape  -> the text set aside as
//       "<name>-onleesbaar-<stamp><extension>", written: the job's entries,
//       message "De bewaarde geschiedenis kon niet worden gelezen. Ze is
//       <place> opzijgezet als <aside name>; de geschiedenis begint leeg."
//   the store not taken, not read or not written
//                                  -> not written, inMemory, message "De
//       geschiedenis kan <place> niet worden bewaard. Ze blijft bewaard
//       zolang Orbilo open is."
Kept Run(const KeepJob& job, Store& store);

// The name an unreadable kept text is set aside under:
//   AsideName("geschiedenis.txt", "20261218-140509-123")
//     -> "geschiedenis-onleesbaar-20261218-140509-123.txt"
//   AsideName("orbilo-geschiedenis", "20261218-140509-123")
//     -> "orbilo-geschiedenis-onleesbaar-20261218-140509-123"
std::string AsideName(std::string_view name, std::string_view stamp);

// Now, in local time to the millisecond, as a job's stamp:
// "20261218-140509-123".
std::string Stamp();

}  // namespace orbilo::tape
