// A stream of commands whose tape is kept as the window keeps it (a session,
// and the kept tape merged after each command), without a window: for the
// tests of two programs at once and of a program killed at any moment.
//
//   tape_writer write <folder> <tag> <count>   runs <count> commands, each
//       entry's time "<tag> <n>"; prints "wrote <count>"
//   tape_writer check <folder> [<tag>:<count>...]   the kept tape is whole and
//       nothing was set aside; with tags, holds each tag's entries 1..count in
//       order. Prints what it found; exit code 1 when it is not so.
#include "orbilo/form.h"
#include "orbilo/session.h"
#include "orbilo/tape.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tape_file.h"

namespace {

// The session's view: the fields, and the keeper's jobs run at once over
// the window's file store (the window runs them on a thread of its own).
class Fields : public orbilo::session::View {
 public:
  explicit Fields(const QString& folder) : store(folder) {}
  orbilo::session::Session* session = nullptr;
  orbilo::window::FileStore store;
  std::array<std::string, std::size(orbilo::form::kFields)> fields{};
  std::string said;

  std::string FieldText(std::size_t field) override { return fields[field]; }
  void ShowText(std::size_t field, std::string_view text) override { fields[field] = text; }
  void ShowInstruction(std::size_t, orbilo::TColor, bool) override {}
  void ShowError(std::string_view) override {}
  void KeepTape(orbilo::tape::KeepJob job) override { session->TapeKept(orbilo::tape::Run(job, store)); }
  void ShowTapeMessage(std::string_view message) override { said = message; }
};

int Write(const QString& folder, const std::string& tag, int count) {
  Fields view(folder);
  int n = 0;
  orbilo::session::Session session(view, [&] { return tag + " " + std::to_string(n); });
  view.session = &session;
  session.OpenTape();
  for (n = 1; n <= count; ++n) {
    view.fields[orbilo::form::FieldNamed("TUur")] = std::to_string(n % 24);
    view.fields[orbilo::form::FieldNamed("TMin")] = std::to_string(n % 60);
    session.Run(n % 2 == 0 ? orbilo::form::CommandOfButton("Convert1")
                           : orbilo::form::CommandOfButton("Convert3"));
  }
  // An entry that could not be kept (the other program held the lock too
  // long) is kept with the next command; here there is none: asked again.
  for (int attempt = 0; session.Unsaved() > 0; ++attempt) {
    if (attempt == 10) {
      std::fprintf(stderr, "tape_writer: %s\n", view.said.c_str());
      return 1;
    }
    session.SetKeeping(true);
  }
  std::printf("wrote %d\n", count);
  return 0;
}

int Check(const QString& folder, int argc, char** argv) {
  const QStringList aside =
      QDir(folder).entryList({QStringLiteral("geschiedenis-onleesbaar-*")}, QDir::Files);
  if (!aside.isEmpty()) {
    std::printf("set aside: %s\n", qPrintable(aside.join(QLatin1Char(' '))));
    return 1;
  }
  QFile file(orbilo::window::FileStore(folder).Path());
  if (!file.exists()) {
    std::printf("no tape yet\n");
    return argc > 0 ? 1 : 0;
  }
  if (!file.open(QIODevice::ReadOnly)) return 1;
  const QByteArray text = file.readAll();
  const auto entries = orbilo::tape::Parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  if (!entries) {
    std::printf("unreadable tape of %lld bytes\n", static_cast<long long>(text.size()));
    return 1;
  }
  std::printf("%zu entries\n", entries->size());
  // Each tag's numbers, in the order of the tape, one after the other from
  // 1; the oldest tag's first ones may have been pushed out.
  std::map<std::string, int> last;
  for (const orbilo::tape::Entry& entry : *entries) {
    const std::size_t space = entry.time.rfind(' ');
    const std::string tag = entry.time.substr(0, space);
    const int n = std::atoi(entry.time.c_str() + space + 1);
    const bool pushedOut = &entry == &entries->front() && entries->size() == orbilo::tape::kCapacity;
    if (n != last[tag] + 1 && !pushedOut) {
      std::printf("%s: %d after %d\n", tag.c_str(), n, last[tag]);
      return 1;
    }
    last[tag] = n;
  }
  for (int i = 0; i < argc; ++i) {
    const std::string expect = argv[i];
    const std::size_t colon = expect.rfind(':');
    const std::string tag = expect.substr(0, colon);
    if (last[tag] != std::atoi(expect.c_str() + colon + 1)) {
      std::printf("%s: %d entries, expected %s\n", tag.c_str(), last[tag], expect.c_str() + colon + 1);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "write" && argc == 5) return Write(QString::fromLocal8Bit(argv[2]), argv[3], std::atoi(argv[4]));
  if (mode == "check") return Check(QString::fromLocal8Bit(argv[2]), argc - 3, argv + 3);
  std::fprintf(stderr, "usage: tape_writer write <folder> <tag> <count> | check <folder> [<tag>:<count>...]\n");
  return 2;
}
