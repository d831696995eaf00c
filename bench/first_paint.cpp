// Starts like the program (or like the floor), and quits as soon as the
// window's first paint has ended. Just before quitting it prints the moment
// that paint ended on the monotonic clock:
//   painted_ns <nanoseconds>
// startup.py subtracts the moment of the exec call; profilers (perf, callgrind,
// strace, LD_DEBUG) get one whole start-up and nothing after it.
//
//   orbilo_first_paint [--no-teardown]
//   orbilo_floor_first_paint [--label] [--no-teardown]
//
// Built with ORBILO_FIRST_PAINT_PROGRAM it starts Orbilo's window, as
// app/main.cpp does; without, the floor's empty 348x369 window, with one label
// when given --label. --no-teardown ends the process right after printing,
// without destroying the window and the application, so that a profile holds
// the start-up alone (Qt's clean-up at exit can cost as much as a start-up).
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
#include <QLabel>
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
#endif
  FirstPaint firstPaint(teardown);
  window.installEventFilter(&firstPaint);
  window.show();
  return QApplication::exec();
}
