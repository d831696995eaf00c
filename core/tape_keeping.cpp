// Keeping the tape between runs: what a job does with the front end's store.
#include "orbilo/tape_keeping.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

namespace orbilo::tape {

namespace {

std::string InMemory(const Store& store) {
  return "De geschiedenis kan " + store.Place() +
         " niet worden bewaard. Ze blijft bewaard zolang Orbilo open is.";
}

// Gives the store back at the end of a job, however it ends.
class Taken {
 public:
  explicit Taken(Store& store) : store_(store) {}
  Taken(const Taken&) = delete;
  Taken& operator=(const Taken&) = delete;
  ~Taken() { store_.Give(); }

 private:
  Store& store_;
};

}  // namespace

Kept Run(const KeepJob& job, Store& store) {
  Kept kept;
  kept.job = job.number;
  kept.sent = job.unsaved.size();
  const auto inMemory = [&kept](std::string message) {
    kept.inMemory = true;
    kept.message = std::move(message);
    return kept;
  };
  if (!store.Take()) return inMemory(InMemory(store));
  const Taken taken(store);

  std::vector<Entry> entries;
  std::string said;
  if (job.kind == KeepJob::Kind::kMerge) {
    std::string text;
    switch (store.Read(text)) {
      case Store::Found::kRefused:
        return inMemory(InMemory(store));
      case Store::Found::kNothing:
        break;
      case Store::Found::kText:
        if (std::optional<std::vector<Entry>> parsed = Parse(text)) {
          entries = std::move(*parsed);
        } else {
          // Kept aside under a dated name, never removed; the tape goes on
          // without it.
          const std::string aside = AsideName(store.Name(), job.stamp);
          if (!store.SetAside(aside)) {
            return inMemory("De bewaarde geschiedenis kon niet worden gelezen en niet opzij worden gezet (" +
                            store.Place() +
                            "). Ze blijft zoals ze is; de geschiedenis blijft bewaard zolang Orbilo "
                            "open is.");
          }
          said = "De bewaarde geschiedenis kon niet worden gelezen. Ze is " + store.Place() +
                 " opzijgezet als " + aside + "; de geschiedenis begint leeg.";
        }
        break;
    }
    entries.insert(entries.end(), job.unsaved.begin(), job.unsaved.end());
  }
  Tape tape;
  tape.Replace(std::move(entries));
  if (!store.Write(Stored(tape.Entries()))) {
    return inMemory(said.empty() ? InMemory(store) : said + " " + InMemory(store));
  }
  kept.written = true;
  kept.entries.assign(tape.Entries().begin(), tape.Entries().end());
  kept.message = std::move(said);
  return kept;
}

std::string AsideName(std::string_view name, std::string_view stamp) {
  // The extension of a file name stays at its end.
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string_view extension = stem.size() == name.size() ? std::string_view() : name.substr(dot);
  std::string aside(stem);
  aside += "-onleesbaar-";
  aside += stamp;
  aside += extension;
  return aside;
}

std::string Stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // One thread asks (the front end's); localtime's static result is read at
  // once.
  const std::tm* local = std::localtime(&seconds);  // NOLINT(concurrency-mt-unsafe)
  char text[32] = {};
  if (local == nullptr || std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local) == 0) return "0";
  char millis[8] = {};
  std::snprintf(millis, sizeof millis, "-%03d", static_cast<int>(milliseconds));
  return std::string(text) + millis;
}

}  // namespace orbilo::tape
