// Starts like the program (or like the floor), and quits as soon as the
// window's first paint has ended. Just before quitting it prints the moment
// that paint ended on the monotonic clock:
//   painted_ns <nanoseconds>
// startup.py subtracts the moment of the exec call; profilers (perf, callgrind,
// strace, LD_DEBUG) get one whole start-up and nothing after it.
//
//   orbilo_first_paint [--no-teardown]
//   orbilo_floor_first_paint [--label | --plain] [--no-teardown]
//
// Built with ORBILO_FIRST_PAINT_PROGRAM it starts Orbilo's window, as
// app/main.cpp does; without, the floor's empty 348x369 window, with one label
// when given --label, or with the same 37 controls as Orbilo's window built
// the plainest way when given --plain. --no-teardown ends the process right after printing,
// without destroying the window and the application, so that a profile holds
// the start-up alone (Qt's clean-up at exit can cost as much as a start-up).
#include <QTemporaryDir>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#ifdef ORBILO_FIRST_PAINT_PROGRAM
#include "Graden.h"
#else
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#endif

namespace {

// Quits the application once the first paint event of the watched window has
// been handled, children and flush included.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(bool teardown) : teardown_(teardown) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, [teardown = teardown_] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("painted_ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        if (!teardown) std::_Exit(0);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool teardown_;
  bool seen_ = false;
};

#ifndef ORBILO_FIRST_PAINT_PROGRAM
// The same 37 controls as Orbilo's window, of the same kinds, places, texts
// and fonts, built the plainest way: no pictures, colours, tooltips,
// pointers, names for screen readers, key filters, shortcuts or selectable
// results. What Orbilo costs beyond this is what its own way of building
// the window costs.
enum Kind { kLabel, kEdit, kButton, kCross, kLine };
struct Plain {
  Kind kind;
  int left, top, width, height;
  const char* text;
};
const Plain kPlain[] = {
    {kLabel, 8, 3, 49, 16, "Invoer A"},
    {kCross, 22, 32, 17, 17, "X"},
    {kEdit, 52, 29, 25, 24, ""},
    {kEdit, 115, 29, 30, 24, ""},
    {kEdit, 154, 29, 25, 24, ""},
    {kEdit, 185, 29, 25, 24, ""},
    {kLabel, 34, 56, 177, 16, "Dec/Teken  Gr/Uur  Min   Sec"},
    {kLabel, 234, 14, 78, 16, "Sterrenbeeld"},
    {kLabel, 234, 34, 74, 16, "Tijd/Graden"},
    {kLabel, 234, 52, 28, 16, "Dec:"},
    {kLabel, 268, 52, 3, 16, ""},
    {kLine, 11, 77, 325, 4, nullptr},
    {kButton, 62, 89, 22, 22, nullptr},
    {kLabel, 91, 95, 134, 16, "Tijd naar BoogGraden"},
    {kButton, 62, 116, 22, 22, nullptr},
    {kLabel, 91, 120, 134, 16, "BoogGraden naar Tijd"},
    {kButton, 62, 141, 22, 22, nullptr},
    {kLabel, 91, 146, 167, 16, "Tijd of Graden als Decimaal"},
    {kButton, 62, 167, 22, 22, nullptr},
    {kLabel, 91, 172, 145, 16, "Decimaal naar  Min/Sec"},
    {kButton, 62, 194, 22, 22, nullptr},
    {kLabel, 91, 198, 177, 16, "Teken e/o Graden als Positie"},
    {kLine, 11, 229, 325, 4, nullptr},
    {kLabel, 8, 240, 135, 16, "Invoer B optelllen bij A "},
    {kCross, 22, 266, 17, 17, "X"},
    {kEdit, 52, 263, 25, 24, ""},
    {kEdit, 95, 263, 30, 24, ""},
    {kEdit, 138, 263, 25, 24, ""},
    {kEdit, 176, 263, 25, 24, ""},
    {kLabel, 42, 290, 157, 16, "Teken     Grd       Min     Sec"},
    {kLabel, 220, 255, 78, 16, "Sterrenbeeld"},
    {kLabel, 220, 272, 45, 16, "Graden"},
    {kLabel, 220, 290, 64, 16, "Grd.Totaal"},
    {kButton, 79, 317, 22, 22, nullptr},
    {kLabel, 108, 319, 116, 16, "Als graden optellen"},
    {kButton, 8, 336, 24, 24, nullptr},
    {kButton, 315, 336, 24, 24, nullptr},
};

void BuildPlain(QWidget& window) {
  QFont font;
  font.setFamily(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  QApplication::setFont(font);
  window.setFont(font);
  for (const Plain& p : kPlain) {
    QWidget* w = nullptr;
    switch (p.kind) {
      case kLabel:
        w = new QLabel(QString::fromUtf8(p.text), &window);
        break;
      case kEdit:
        w = new QLineEdit(&window);
        break;
      case kButton:
        w = new QPushButton(&window);
        break;
      case kCross: {
        auto* cross = new QToolButton(&window);
        cross->setText(QString::fromUtf8(p.text));
        QFont bold = font;
        bold.setPixelSize(13);
        bold.setBold(true);
        cross->setFont(bold);
        w = cross;
        break;
      }
      case kLine: {
        auto* line = new QFrame(&window);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        w = line;
        break;
      }
    }
    w->setGeometry(p.left, p.top, p.width, p.height);
  }
}
#endif

bool HasArgument(int argc, char** argv, const char* wanted) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], wanted) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool teardown = !HasArgument(argc, argv, "--no-teardown");
#ifdef ORBILO_FIRST_PAINT_PROGRAM
  TApplication application(argc, argv);
  // The tape is kept in a folder of the run's own.
  QTemporaryDir tapeFolder;
  TForm1::SetTapeFolder(tapeFolder.path());
  TApplication::SetTitle(QString::fromUtf8(kApplicationTitle));
  TForm1 window;
  Form1 = &window;
#else
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("floor"));
  window.setFixedSize(348, 369);
  if (HasArgument(argc, argv, "--label")) {
    auto* label = new QLabel(QStringLiteral("floor_label"), &window);
    label->move(8, 8);
  }
  if (HasArgument(argc, argv, "--plain")) BuildPlain(window);
#endif
  FirstPaint firstPaint(teardown);
  window.installEventFilter(&firstPaint);
  window.show();
  return QApplication::exec();
}
