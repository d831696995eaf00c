// Microseconds from a click on Convert1 to the updated labels, in-process on
// Qt's offscreen platform.
//
//   orbilo_click_bench [--iterations N] [--markdown FILE]
//
// The window is Orbilo's own TForm1. Between clicks the inputs alternate
// between two times, so BoogTijd and GraadDec change on every click. Each
// measure runs N clicks (10000) after a short warm-up and reports the median
// and the mean:
//   handler            button->click(): the edits copied into the state, the
//                      command, the state shown (labels set, sized, marked dirty)
//   + event loop       click() and then processEvents(): what an ordinary click
//                      costs, the dirty parts painted as the event loop does
//   + full repaint     click() and then form.repaint(): the whole window painted
//   core alone         the state copy and orbilo::Convert1Click, no window
// Each is set against a reference measured in the same run on windows with
// nothing of Orbilo in them: one label changing its text and size as ShowState
// changes a result label, the same followed by processEvents(), and repaint()
// of an empty 348x369 window. Only ratios and medians are meant to be compared.
#include <QTemporaryDir>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "Graden.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double median = 0;
  double mean = 0;
};

Figures Summarise(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  const std::size_t n = us.size();
  Figures f;
  f.median = n % 2 ? us[n / 2] : (us[n / 2 - 1] + us[n / 2]) / 2;
  f.mean = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(n);
  return f;
}

// Runs prepare(i) untimed, then timed(i), then after(i) untimed, for a warm-up
// and then `iterations` times; returns microseconds of timed() per iteration.
Figures Measure(int iterations, const std::function<void(int)>& prepare,
                const std::function<void(int)>& timed, const std::function<void(int)>& after) {
  const int warmUp = std::max(1, iterations / 20);
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(iterations));
  for (int i = 0; i < warmUp + iterations; ++i) {
    prepare(i);
    const auto start = Clock::now();
    timed(i);
    const auto end = Clock::now();
    after(i);
    if (i >= warmUp) us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  return Summarise(std::move(us));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  long paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

struct Row {
  std::string measure;
  Figures figures;
  std::string reference;  // empty for a reference itself
  Figures referenceFigures;
};

std::string Number(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, x < 10 ? "%.2f" : "%.1f", x);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  int iterations = 10000;
  std::string markdown;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--iterations" && i + 1 < argc) {
      iterations = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--markdown" && i + 1 < argc) {
      markdown = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--iterations N] [--markdown FILE]\n", argv[0]);
      return 2;
    }
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  int appArgc = 1;
  TApplication application(appArgc, argv);
  // The tape is kept in a folder of the run's own.
  QTemporaryDir tapeFolder;
  TForm1::SetTapeFolder(tapeFolder.path());
  TApplication::SetTitle(QString::fromUtf8(kApplicationTitle));
  TForm1 form;
  Form1 = &form;
  form.show();

  // The references: windows with nothing of Orbilo in them.
  QWidget floor;
  floor.setWindowTitle(QStringLiteral("floor"));
  floor.setFixedSize(348, 369);
  floor.show();
  QWidget floorLabel;
  floorLabel.setWindowTitle(QStringLiteral("floor_label"));
  floorLabel.setFixedSize(348, 369);
  QLabel label(QStringLiteral("floor_label"), &floorLabel);
  label.move(8, 8);
  floorLabel.show();
  QApplication::processEvents();

  auto* convert1 = form.findChild<QPushButton*>(QStringLiteral("Convert1"));
  auto* hours = form.findChild<QLineEdit*>(QStringLiteral("TUur"));
  auto* minutes = form.findChild<QLineEdit*>(QStringLiteral("TMin"));
  auto* seconds = form.findChild<QLineEdit*>(QStringLiteral("TSec"));
  auto* boogTijd = form.findChild<QLabel*>(QStringLiteral("BoogTijd"));
  auto* graadDec = form.findChild<QLabel*>(QStringLiteral("GraadDec"));
  if (!convert1 || !hours || !minutes || !seconds || !boogTijd || !graadDec) {
    std::fprintf(stderr, "click_bench: a control of TForm1 is missing\n");
    return 1;
  }
  PaintCounter labelPaints;
  boogTijd->installEventFilter(&labelPaints);

  // Two times that give different labels: 2u 30' 15" and 3u 45' 30".
  const char* const kInputs[2][3] = {{"2", "30", "15"}, {"3", "45", "30"}};
  const QString kExpected[2] = {QString::fromUtf8("37° 33' 45\""),
                                QString::fromUtf8("56° 22' 30\"")};
  const auto typeInputs = [&](int i) {
    const auto& in = kInputs[i % 2];
    hours->setText(QString::fromLatin1(in[0]));
    minutes->setText(QString::fromLatin1(in[1]));
    seconds->setText(QString::fromLatin1(in[2]));
    QApplication::processEvents();  // the typing is painted before the click
  };
  bool labelsFollow = true;
  const auto checkLabels = [&](int i) {
    if (boogTijd->text() != kExpected[i % 2]) labelsFollow = false;
  };
  const auto click = [&](int) { convert1->click(); };
  const auto clickAndLoop = [&](int) {
    convert1->click();
    QApplication::processEvents();
  };
  const auto clickAndRepaint = [&](int) {
    convert1->click();
    form.repaint();
  };
  const auto settle = [&](int i) {
    checkLabels(i);
    QApplication::processEvents();
  };
  const auto nothing = [](int) {};

  std::vector<Row> rows;

  // References.
  const QString kLabelTexts[2] = {QStringLiteral("12,34"), QStringLiteral("56,78")};
  const Figures labelText = Measure(
      iterations, nothing,
      [&](int i) {
        label.setText(kLabelTexts[i % 2]);
        label.adjustSize();
      },
      [](int) { QApplication::processEvents(); });
  const Figures labelLoop = Measure(
      iterations, nothing,
      [&](int i) {
        label.setText(kLabelTexts[i % 2]);
        label.adjustSize();
        QApplication::processEvents();
      },
      nothing);
  const Figures floorRepaint = Measure(iterations, nothing, [&](int) { floor.repaint(); }, nothing);

  // Orbilo.
  const Figures handler = Measure(iterations, typeInputs, click, settle);
  const long paintsBefore = labelPaints.paints;
  const Figures loop = Measure(iterations, typeInputs, clickAndLoop, settle);
  const long loopClicks = iterations + std::max(1, iterations / 20);  // with the warm-up
  const double paintsPerClick =
      static_cast<double>(labelPaints.paints - paintsBefore) / static_cast<double>(loopClicks);
  const Figures repaint = Measure(iterations, typeInputs, clickAndRepaint, settle);

  orbilo::TFormState prepared[2];
  for (int i = 0; i < 2; ++i) {
    prepared[i].TUur = kInputs[i][0];
    prepared[i].TMin = kInputs[i][1];
    prepared[i].TSec = kInputs[i][2];
  }
  orbilo::TFormState state;
  const orbilo::FormatSettings format = form.Format();
  const Figures core = Measure(
      iterations, nothing,
      [&](int i) {
        state = prepared[i % 2];
        orbilo::Convert1Click(state, format);
      },
      nothing);

  rows.push_back({"reference: one label's new text (setText, adjustSize)", labelText, "", {}});
  rows.push_back({"reference: one label's new text + processEvents()", labelLoop, "", {}});
  rows.push_back({"reference: repaint() of the empty 348x369 window", floorRepaint, "", {}});
  rows.push_back({"Convert1 handler: click()", handler, "one label's new text", labelText});
  rows.push_back({"Convert1 click() + processEvents()", loop, "one label + processEvents()",
                  labelLoop});
  rows.push_back({"Convert1 click() + form.repaint()", repaint, "empty window repaint()",
                  floorRepaint});
  rows.push_back({"core alone: state copy + orbilo::Convert1Click", core, "", {}});

  std::string table =
      "| measure | median µs | mean µs | reference | × reference (median) |\n"
      "|---|---:|---:|---|---:|\n";
  for (const Row& r : rows) {
    table += "| " + r.measure + " | " + Number(r.figures.median) + " | " + Number(r.figures.mean) +
             " | " + r.reference + " | " +
             (r.reference.empty() ? std::string()
                                  : Number(r.figures.median / r.referenceFigures.median)) +
             " |\n";
  }
  const QString platform = QGuiApplication::platformName();
  char notes[512];
  std::snprintf(notes, sizeof notes,
                "\n%d clicks per measure on Qt %s, %s platform; BoogTijd painted %.2f times per "
                "click with processEvents(); the labels followed every click: %s.\n",
                iterations, qVersion(), platform.toUtf8().constData(), paintsPerClick,
                labelsFollow ? "yes" : "NO");
  std::fputs(table.c_str(), stdout);
  std::fputs(notes, stdout);
  if (!markdown.empty()) {
    std::ofstream out(markdown);
    out << table << notes;
  }
  return labelsFollow ? 0 : 1;
}
