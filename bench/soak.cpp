// A long run through the real window, to show that it leaks nothing: Orbilo's
// TForm1 on Qt's offscreen platform takes N commands (100000) with random
// inputs from a fixed seed, and its memory and object counts after 1000
// commands are set against those at the end.
//
//   orbilo_soak [--commands N] [--first N] [--seed S] [--markdown FILE]
//
// Before every command one or two inputs go into random edits:
//   typed    key events (digits, Backspace, letters, signs, separators) sent
//            to the edit, through its key filter and validator as a keyboard
//            sends them
//   pasted   a random text, set with setText() or pasted from the clipboard,
//            so that texts such as "2x", "1e400" or "$A" reach the commands
// Then a random command button (Convert1..5, Teluit1, Wissen1, Wissen2) is
// clicked with the mouse and the event loop runs, so the window repaints. The
// error box that bad input raises is answered from a timer, as a user answers
// it.
//
// Measured after the first N commands (--first, 1000) and at the end, each
// time after the event loop and the deferred deletions have run:
//   VmRSS        resident memory, from /proc/self/status
//   heap         bytes the allocator has handed out and not had back
//                (mallinfo2: uordblks + hblkhd). glibc's per-thread cache
//                keeps freed blocks that mallinfo2 counts as in use, so the
//                soak starts itself again with that cache off
//                (GLIBC_TUNABLES=glibc.malloc.tcache_count=0)
//   widgets      QApplication::allWidgets().size()
//   QObjects     every QObject alive: Qt calls the AddQObject and
//                RemoveQObject hooks of qtHookData in every QObject's
//                constructor and destructor; they are set before the
//                application is made, and keep the set of live objects
// The run passes when VmRSS grows by less than 1% and neither count grows.
// The exit status is 0 when the run ended normally (whatever the verdict), 1
// when the window failed (a control missing, a box left open, a wrong answer
// to one known input after the run).
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtCore/private/qhooks_p.h>
#include <QtTest/QtTest>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "Graden.h"

namespace {

// ---------------------------------------------------------------------------
// Live QObjects, kept by Qt's object hooks
// ---------------------------------------------------------------------------

std::mutex liveMutex;
std::unordered_set<QObject*>* live = nullptr;  // never freed: hooks may run at exit
QHooks::AddQObjectCallback previousAdd = nullptr;
QHooks::RemoveQObjectCallback previousRemove = nullptr;

void AddObject(QObject* object) {
  {
    const std::lock_guard<std::mutex> lock(liveMutex);
    live->insert(object);
  }
  if (previousAdd != nullptr) previousAdd(object);
}

void RemoveObject(QObject* object) {
  {
    const std::lock_guard<std::mutex> lock(liveMutex);
    live->erase(object);
  }
  if (previousRemove != nullptr) previousRemove(object);
}

void InstallObjectHooks() {
  live = new std::unordered_set<QObject*>;
  live->reserve(4096);
  previousAdd = reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]);
  previousRemove =
      reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]);
  qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&AddObject);
  qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&RemoveObject);
}

// The live objects by class; called from the event loop's thread between
// commands, when every object in the set is fully constructed.
std::map<std::string, long> ObjectsByClass() {
  const std::lock_guard<std::mutex> lock(liveMutex);
  std::map<std::string, long> classes;
  for (QObject* object : *live) ++classes[object->metaObject()->className()];
  return classes;
}

// ---------------------------------------------------------------------------
// Measures
// ---------------------------------------------------------------------------

long VmRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct Sample {
  long commands = 0;
  double seconds = 0;
  long rssKiB = 0;
  long heapBytes = 0;
  long widgets = 0;
  long objects = 0;
};

// Measures once the event loop and the deferred deletions have run. The heap
// is read first, before anything here allocates.
Sample Measure(long commands, double seconds) {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  Sample s;
  const struct mallinfo2 heap = mallinfo2();
  s.heapBytes = static_cast<long>(heap.uordblks + heap.hblkhd);
  s.commands = commands;
  s.seconds = seconds;
  s.rssKiB = VmRssKiB();
  s.widgets = static_cast<long>(QApplication::allWidgets().size());
  const std::lock_guard<std::mutex> lock(liveMutex);
  s.objects = static_cast<long>(live->size());
  return s;
}

// Qt's offscreen platform warns on every message box it shows; only that
// warning is dropped.
QtMessageHandler previousHandler = nullptr;
void DropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.contains(QLatin1String("propagateSizeHints"))) return;
  previousHandler(type, context, text);
}

// Starts the program again with glibc's per-thread cache off, unless it is.
void WithoutThreadCache(char** argv) {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  const std::string off = "glibc.malloc.tcache_count=0";
  if (tunables != nullptr && std::strstr(tunables, off.c_str()) != nullptr) return;
  const std::string all = tunables != nullptr && *tunables ? std::string(tunables) + ":" + off : off;
  setenv("GLIBC_TUNABLES", all.c_str(), 1);
  execv("/proc/self/exe", argv);
  std::fprintf(stderr, "soak: cannot start again without the thread cache; heap figures are rough\n");
}

double Growth(double before, double after) { return before == 0 ? 0 : (after - before) / before * 100; }

std::string Format(const char* format, double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, x);
  return buffer;
}

// ---------------------------------------------------------------------------
// Random inputs
// ---------------------------------------------------------------------------

const char* const kEdits[] = {"TDecTek", "TUur", "TMin", "TSec", "ZTeken", "ZGraden", "ZMin", "ZSec"};
const char* const kButtons[] = {"Convert1", "Convert2", "Convert3", "Convert4",
                                "Convert5", "Teluit1",  "Wissen1",  "Wissen2"};

// Pieces of pasted texts: good numbers, numbers out of range, exponents,
// hexadecimal, letters, signs, separators, blanks, control characters and
// non-ASCII text.
const QStringList kPieces = {
    "0", "1", "2", "5", "7", "9", "12", "30", "45", "59", "60", "99", "359", "360", "999",
    "2x", "1e400", "$A", "1e5000", "2147483648", "99999999999999999999", "0x1F", "-", "+",
    ",", ".", "\u066B", " ", "\t", "\r\n", QString(QChar(0x16)), "x", "e", "E", "$", "A",
    "\u00E9", "\u4E2D", "\U0001F600", "\u0663", "\uFF11", "inf", "nan", "'", "\"", "<b>",
};

// Keys typed: mostly digits, then Backspace and keys the filter refuses.
const char kTypedChars[] = "0123456789012345678901234567890123456789xeE$A-+., ";

QString RandomText(std::mt19937& rng) {
  QString text;
  const int pieces = static_cast<int>(rng() % 4);
  for (int i = 0; i < pieces; ++i)
    text += kPieces[static_cast<qsizetype>(rng() % static_cast<unsigned>(kPieces.size()))];
  if (rng() % 100 == 0) text = text.repeated(30);  // a long text
  return text;
}

struct Counts {
  long typedKeys = 0;
  long backspaces = 0;
  long setTexts = 0;
  long pastes = 0;
  long boxes = 0;
};

void Input(QLineEdit* edit, std::mt19937& rng, Counts& counts) {
  switch (rng() % 4) {
    case 0:
    case 1: {  // typed
      const int keys = 1 + static_cast<int>(rng() % 5);
      for (int k = 0; k < keys; ++k) {
        if (rng() % 6 == 0) {
          QTest::keyClick(edit, Qt::Key_Backspace);
          ++counts.backspaces;
        } else {
          QTest::keyClick(edit, kTypedChars[rng() % (sizeof kTypedChars - 1)]);
          ++counts.typedKeys;
        }
      }
      break;
    }
    case 2:  // set, as a program or an accessibility tool sets it
      edit->setText(RandomText(rng));
      ++counts.setTexts;
      break;
    default:  // pasted from the clipboard over the selection or at the caret
      QApplication::clipboard()->setText(RandomText(rng));
      if (rng() % 2 == 0) edit->selectAll();
      edit->paste();
      ++counts.pastes;
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  long commands = 100000;
  long first = 1000;
  unsigned long seed = 20261216;
  std::string markdown;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--commands" && i + 1 < argc) {
      commands = std::max(1L, std::atol(argv[++i]));
    } else if (arg == "--first" && i + 1 < argc) {
      first = std::max(1L, std::atol(argv[++i]));
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--markdown" && i + 1 < argc) {
      markdown = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--commands N] [--first N] [--seed S] [--markdown FILE]\n",
                   argv[0]);
      return 2;
    }
  }
  first = std::min(first, commands);
  WithoutThreadCache(argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  InstallObjectHooks();
  previousHandler = qInstallMessageHandler(DropSizeHintWarnings);
  int appArgc = 1;
  TApplication application(appArgc, argv);
  // The tape is kept in a folder of the run's own.
  QTemporaryDir tapeFolder;
  TForm1::SetTapeFolder(tapeFolder.path());
  TApplication::SetTitle(QString::fromUtf8(kApplicationTitle));
  TForm1 form;
  Form1 = &form;
  form.show();
  QApplication::processEvents();

  std::vector<QLineEdit*> edits;
  for (const char* name : kEdits) edits.push_back(form.findChild<QLineEdit*>(QLatin1String(name)));
  std::vector<QAbstractButton*> buttons;
  for (const char* name : kButtons)
    buttons.push_back(form.findChild<QAbstractButton*>(QLatin1String(name)));
  if (std::count(edits.begin(), edits.end(), nullptr) ||
      std::count(buttons.begin(), buttons.end(), nullptr)) {
    std::fprintf(stderr, "soak: a control of TForm1 is missing\n");
    return 1;
  }

  // Answers every error box with OK as soon as its event loop runs.
  Counts counts;
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, &form, [&counts] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++counts.boxes;
      box->button(QMessageBox::Ok)->click();
    }
  });
  answer.start();

  std::printf("soak: seed %lu, %ld commands, first measure after %ld\n", seed, commands, first);
  std::fflush(stdout);
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  std::vector<long> clicks(std::size(kButtons));
  std::vector<Sample> samples;
  samples.reserve(16);
  std::map<std::string, long> firstClasses;
  const long every = std::max(1L, commands / 10);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (long command = 1; command <= commands; ++command) {
    const int inputs = 1 + static_cast<int>(rng() % 2);
    for (int i = 0; i < inputs; ++i) Input(edits[rng() % edits.size()], rng, counts);
    const std::size_t b = rng() % buttons.size();
    QTest::mouseClick(buttons[b], Qt::LeftButton);
    ++clicks[b];
    QApplication::processEvents();
    if (QApplication::activeModalWidget() != nullptr) {
      std::fprintf(stderr, "soak: a box stayed open after command %ld\n", command);
      return 1;
    }
    if (command == first || command % every == 0 || command == commands) {
      if (samples.empty() || samples.back().commands != command) {
        samples.push_back(Measure(command, elapsed()));
        const Sample& s = samples.back();
        if (command == first) firstClasses = ObjectsByClass();
        std::printf("soak: %6ld commands %7.1f s  VmRSS %ld KiB  heap %ld B  widgets %ld  "
                    "QObjects %ld  boxes %ld\n",
                    s.commands, s.seconds, s.rssKiB, s.heapBytes, s.widgets, s.objects,
                    counts.boxes);
        std::fflush(stdout);
      }
    }
  }
  const double seconds = elapsed();
  answer.stop();

  // The window still answers, and answers correctly: 2 h 30' 15" is 37° 33' 45".
  for (QLineEdit* edit : edits) edit->clear();
  QTest::keyClicks(edits[1], QStringLiteral("2"));
  QTest::keyClicks(edits[2], QStringLiteral("30"));
  QTest::keyClicks(edits[3], QStringLiteral("15"));
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  const QString answered = form.BoogTijd->text();
  if (answered != QStringLiteral("37\u00B0 33' 45\"")) {
    std::fprintf(stderr, "soak: after the run 2h 30' 15\" became '%s'\n", qPrintable(answered));
    return 1;
  }

  const Sample& a = *std::find_if(samples.begin(), samples.end(),
                                  [first](const Sample& s) { return s.commands == first; });
  const Sample& z = samples.back();
  // Classes whose number of live objects changed between the two measures.
  const std::map<std::string, long> lastClasses = ObjectsByClass();
  std::vector<std::string> changed;
  std::map<std::string, long> all = firstClasses;
  for (const auto& [name, count] : lastClasses) all[name];
  for (const auto& [name, unused] : all) {
    const long before = firstClasses.count(name) ? firstClasses.at(name) : 0;
    const long after = lastClasses.count(name) ? lastClasses.at(name) : 0;
    if (before != after)
      changed.push_back(name + " " + std::to_string(before) + " -> " + std::to_string(after));
  }
  const double rssGrowth = Growth(static_cast<double>(a.rssKiB), static_cast<double>(z.rssKiB));
  const bool passes = rssGrowth < 1.0 && z.widgets <= a.widgets && z.objects <= a.objects;

  std::printf("soak: %ld commands in %.1f s (%.0f µs a command); %ld keys typed, %ld Backspace, "
              "%ld texts set, %ld pasted, %ld error boxes answered\n",
              commands, seconds, seconds / static_cast<double>(commands) * 1e6, counts.typedKeys,
              counts.backspaces, counts.setTexts, counts.pastes, counts.boxes);
  for (const std::string& c : changed) std::printf("soak: live objects changed: %s\n", c.c_str());
  std::printf("soak: VmRSS %+.2f%%, heap %+.2f%%, widgets %ld -> %ld, QObjects %ld -> %ld: %s\n",
              rssGrowth, Growth(static_cast<double>(a.heapBytes), static_cast<double>(z.heapBytes)),
              a.widgets, z.widgets, a.objects, z.objects, passes ? "no growth" : "GROWS");

  if (!markdown.empty()) {
    std::ofstream md(markdown);
    const auto row = [&md](const std::string& measure, double before, double after,
                           const char* format) {
      md << "| " << measure << " | " << Format(format, before) << " | " << Format(format, after)
         << " | " << Format("%+.2f", Growth(before, after)) << " |\n";
    };
    md << "| measure | after " << a.commands << " commands | after " << z.commands
       << " commands | growth % |\n|---|---:|---:|---:|\n";
    row("resident memory, VmRSS (KiB)", static_cast<double>(a.rssKiB),
        static_cast<double>(z.rssKiB), "%.0f");
    row("heap in use, mallinfo2 (KiB)", static_cast<double>(a.heapBytes) / 1024,
        static_cast<double>(z.heapBytes) / 1024, "%.1f");
    row("live widgets, QApplication::allWidgets()", static_cast<double>(a.widgets),
        static_cast<double>(z.widgets), "%.0f");
    row("live QObjects (qtHookData AddQObject/RemoveQObject)", static_cast<double>(a.objects),
        static_cast<double>(z.objects), "%.0f");
    md << "\nVerdict: " << (passes ? "no growth" : "**grows**")
       << " (VmRSS under 1% and no count that grows: " << (passes ? "yes" : "no") << ").";
    if (!changed.empty()) {
      md << " Live objects that changed:";
      for (const std::string& c : changed) md << " " << c << ";";
    }
    md << "\n\nSeed " << seed << "; " << commands << " commands in " << Format("%.1f", seconds)
       << " s (" << Format("%.0f", seconds / static_cast<double>(commands) * 1e6)
       << " µs a command, the measures included) on Qt " << qVersion()
       << ", offscreen platform. Before each command 1 or 2 inputs: " << counts.typedKeys
       << " keys typed and " << counts.backspaces << " Backspace, " << counts.setTexts
       << " texts set with setText(), " << counts.pastes << " pasted from the clipboard; "
       << counts.boxes << " error boxes answered. Clicks:";
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
      md << " " << kButtons[i] << " " << clicks[i] << (i + 1 < std::size(kButtons) ? "," : ".");
    md << "\n\nVmRSS (KiB) every " << every << " commands:";
    for (const Sample& s : samples) {
      if (s.commands % every == 0) md << " " << s.rssKiB;
    }
    md << "; heap (KiB):";
    for (const Sample& s : samples) {
      if (s.commands % every == 0) md << " " << Format("%.1f", static_cast<double>(s.heapBytes) / 1024);
    }
    md << "; live widgets:";
    for (const Sample& s : samples) {
      if (s.commands % every == 0) md << " " << s.widgets;
    }
    md << "; live QObjects:";
    for (const Sample& s : samples) {
      if (s.commands % every == 0) md << " " << s.objects;
    }
    md << ".\n";
  }
  return 0;
}
