// Keeping the tape between runs, as the session decides it for every front
// end: what it reads and writes, merges with another program's or tab's
// entries, sets aside and says, and what it leaves alone when keeping is off,
// over a store in memory that can be made to fail as a disk or a browser's
// storage does.
#include "orbilo/tape_keeping.h"

#include "orbilo/session.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orbilo::tape {
namespace {

using form::CommandOfButton;
using form::FieldNamed;

// One place of keeping (a folder, an origin's storage), shared by the
// sessions that keep their tapes there. Each switch makes one of its
// operations fail.
struct Shelf {
  std::map<std::string, std::string> texts;  // by name
  bool refuseTake = false, refuseRead = false, refuseWrite = false, refuseAside = false;
  int writes = 0;
};

class MemoryStore : public Store {
 public:
  MemoryStore(Shelf& place, std::string name) : place_(place), name_(std::move(name)) {}
  bool Take() override { return !place_.refuseTake; }
  Found Read(std::string& text) override {
    if (place_.refuseRead) return Found::kRefused;
    const auto it = place_.texts.find(name_);
    if (it == place_.texts.end()) return Found::kNothing;
    text = it->second;
    return Found::kText;
  }
  bool Write(std::string_view text) override {
    if (place_.refuseWrite) return false;
    ++place_.writes;
    place_.texts[name_] = std::string(text);
    return true;
  }
  bool SetAside(std::string_view name) override {
    if (place_.refuseAside) return false;
    place_.texts[std::string(name)] = place_.texts[name_];
    place_.texts.erase(name_);
    return true;
  }
  std::string Name() const override { return name_; }
  std::string Place() const override { return "in de map /test"; }

 private:
  struct Shelf& place_;
  std::string name_;
};

// A front end: it runs each job the session asks for over its store, at
// once or when told (as the desktop's thread does, later).
class Front : public session::View {
 public:
  Front(Shelf& place, std::string tag) : store_(place, "geschiedenis.txt"), tag_(std::move(tag)) {}

  session::Session session{*this, [this] { return tag_ + " " + std::to_string(++count_); }};
  std::vector<std::string> messages;
  std::deque<KeepJob> waiting;  // jobs not yet run, when `later`
  bool later = false;

  std::string FieldText(std::size_t field) override { return field == FieldNamed("TUur") ? "2" : ""; }
  void ShowText(std::size_t, std::string_view) override {}
  void ShowInstruction(std::size_t, TColor, bool) override {}
  void ShowError(std::string_view) override {}
  void ShowTapeMessage(std::string_view message) override { messages.emplace_back(message); }
  void KeepTape(KeepJob job) override {
    waiting.push_back(std::move(job));
    if (!later) RunWaiting();
  }
  void RunWaiting() {
    while (!waiting.empty()) {
      KeepJob job = std::move(waiting.front());
      waiting.pop_front();
      session.TapeKept(Run(job, store_));
    }
  }

  void Command() { session.Run(CommandOfButton("Convert1")); }
  // The times of the tape's entries, oldest first.
  std::vector<std::string> Times() const {
    std::vector<std::string> times;
    for (const Entry& entry : session.Tape().Entries()) times.push_back(entry.time);
    return times;
  }

 private:
  MemoryStore store_;
  std::string tag_;
  int count_ = 0;
};

// The times of the entries the place keeps, oldest first; nullopt when it
// keeps no tape.
std::optional<std::vector<std::string>> KeptTimes(const Shelf& place) {
  const auto it = place.texts.find("geschiedenis.txt");
  if (it == place.texts.end()) return std::nullopt;
  const auto entries = Parse(it->second);
  if (!entries) return std::nullopt;
  std::vector<std::string> times;
  for (const Entry& entry : *entries) times.push_back(entry.time);
  return times;
}

using Times = std::vector<std::string>;

TEST(TapeKeeping, ReadAtTheStartMergedAfterEachCommandWithWhatAnotherProgramKept) {
  Shelf place;
  Front first(place, "a");
  first.session.OpenTape();
  EXPECT_EQ(KeptTimes(place), Times{}) << "the first read writes an empty tape";
  first.Command();
  Front second(place, "b");
  second.Command();  // before its store is open: kept in memory until then
  EXPECT_EQ(KeptTimes(place), (Times{"a 1"}));
  second.session.OpenTape();
  EXPECT_EQ(second.Times(), (Times{"a 1", "b 1"}));
  first.Command();
  EXPECT_EQ(first.Times(), (Times{"a 1", "b 1", "a 2"}));
  EXPECT_EQ(KeptTimes(place), (Times{"a 1", "b 1", "a 2"}));
  EXPECT_TRUE(first.messages.empty() && second.messages.empty());
}

TEST(TapeKeeping, CommandsWhileAJobIsOnItsWayGoWithTheNextJobAndShowAtOnce) {
  Shelf place;
  Front front(place, "a");
  front.later = true;
  front.session.OpenTape();
  front.Command();
  front.Command();
  EXPECT_EQ(front.Times(), (Times{"a 1", "a 2"}));
  EXPECT_EQ(front.waiting.size(), 1u) << "one job at a time";
  EXPECT_TRUE(front.session.KeepingTape());
  front.RunWaiting();
  EXPECT_FALSE(front.session.KeepingTape());
  EXPECT_EQ(KeptTimes(place), (Times{"a 1", "a 2"}));
  EXPECT_EQ(front.Times(), (Times{"a 1", "a 2"}));
}

TEST(TapeKeeping, AnUnreadableTextIsSetAsideUnderADatedNameAndSaidEachTime) {
  for (const std::string cut : {"Orbilo-tape\t1\t2\nafgebroken", "\x89PNG", "Orbilo-tape\t2\t0\n"}) {
    Shelf place;
    place.texts["geschiedenis.txt"] = cut;
    Front front(place, "a");
    front.Command();
    front.session.OpenTape();
    ASSERT_EQ(front.messages.size(), 1u);
    std::string aside;
    for (const auto& [name, text] : place.texts) {
      if (name.starts_with("geschiedenis-onleesbaar-") && name.ends_with(".txt")) aside = name;
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(place.texts[aside], cut) << "kept as it was";
    EXPECT_EQ(front.messages[0], "De bewaarde geschiedenis kon niet worden gelezen. Ze is in de map /test "
                                 "opzijgezet als " + aside + "; de geschiedenis begint leeg.");
    EXPECT_EQ(KeptTimes(place), (Times{"a 1"})) << "the tape starts empty and goes on";
    place.texts["geschiedenis.txt"] = cut;
    front.Command();
    EXPECT_EQ(front.messages.size(), 2u) << "said again";
  }
}

TEST(TapeKeeping, AStoreThatCannotBeUsedKeepsTheTapeInMemorySaidOnceAndTriedAgain) {
  for (const auto fault : {&Shelf::refuseTake, &Shelf::refuseRead, &Shelf::refuseWrite}) {
    Shelf place;
    place.*fault = true;
    Front front(place, "a");
    front.session.OpenTape();
    front.Command();
    front.Command();
    EXPECT_EQ(front.messages, (std::vector<std::string>{"De geschiedenis kan in de map /test niet worden "
                                                        "bewaard. Ze blijft bewaard zolang Orbilo open is."}));
    EXPECT_EQ(front.Times(), (Times{"a 1", "a 2"}));
    EXPECT_FALSE(front.session.KeepingTape()) << "no job asked again and again";
    place.*fault = false;
    front.Command();  // the next command tries again, with all it holds
    EXPECT_EQ(KeptTimes(place), (Times{"a 1", "a 2", "a 3"}));
    EXPECT_EQ(front.messages.size(), 1u);
  }
  // A text that can be neither read nor set aside stays as it is.
  Shelf place;
  place.texts["geschiedenis.txt"] = "kapot";
  place.refuseAside = true;
  Front front(place, "a");
  front.session.OpenTape();
  ASSERT_EQ(front.messages.size(), 1u);
  EXPECT_TRUE(front.messages[0].starts_with("De bewaarde geschiedenis kon niet worden gelezen en niet opzij worden gezet"));
  EXPECT_EQ(place.texts["geschiedenis.txt"], "kapot");
}

TEST(TapeKeeping, ClearEmptiesTheKeptTapeAndAJobOfBeforeItKeepsNothing) {
  Shelf place;
  Front front(place, "a");
  front.session.OpenTape();
  front.Command();
  front.later = true;
  front.Command();  // its job waits
  front.session.ClearTape();
  EXPECT_TRUE(front.Times().empty());
  front.Command();
  front.RunWaiting();
  EXPECT_EQ(front.Times(), (Times{"a 3"}));
  EXPECT_EQ(KeptTimes(place), (Times{"a 3"}));
}

TEST(TapeKeeping, OffNothingIsReadOrWrittenOnAgainWhatTheSessionHoldsIsKept) {
  Shelf place;
  Front before(place, "x");
  before.session.OpenTape();
  before.Command();
  const int writes = place.writes;
  Front front(place, "a");
  front.session.SetKeeping(false);
  front.session.OpenTape();
  front.Command();
  front.Command();
  front.session.ClearTape();
  front.Command();
  EXPECT_EQ(place.writes, writes);
  EXPECT_EQ(KeptTimes(place), (Times{"x 1"}));
  EXPECT_EQ(front.Times(), (Times{"a 3"})) << "nothing of the kept tape read";
  front.session.SetKeeping(true);
  EXPECT_EQ(KeptTimes(place), (Times{"x 1", "a 3"}));
  EXPECT_EQ(front.Times(), (Times{"x 1", "a 3"}));
}

TEST(TapeKeeping, TheNewestThousandAreKept) {
  Shelf place;
  Front front(place, "a");
  front.session.SetKeeping(false);
  for (std::size_t i = 0; i < kCapacity + 3; ++i) front.Command();
  front.session.OpenTape();
  front.session.SetKeeping(true);
  const auto kept = KeptTimes(place);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), kCapacity);
  EXPECT_EQ(kept->front(), "a 4");
  EXPECT_EQ(kept->back(), "a 1003");
}

TEST(TapeKeeping, AsideNamesKeepTheExtension) {
  EXPECT_EQ(AsideName("geschiedenis.txt", "20261218-140509-123"), "geschiedenis-onleesbaar-20261218-140509-123.txt");
  EXPECT_EQ(AsideName("orbilo-geschiedenis", "20261218-140509-123"), "orbilo-geschiedenis-onleesbaar-20261218-140509-123");
  EXPECT_EQ(Stamp().size(), std::string("20261218-140509-123").size());
}

}  // namespace
}  // namespace orbilo::tape
