// The floor: the least a Qt Widgets program of Orbilo's size does on screen.
// An empty window of the main window's fixed size, shown, and the event loop;
// nothing else. Built with ORBILO_FLOOR_LABEL it holds one label as well
// (orbilo_floor_label): the reference startup.py compares Orbilo's start-up
// with, the empty window staying as the floor.
#include <QApplication>
#include <QWidget>
#ifdef ORBILO_FLOOR_LABEL
#include <QLabel>
#endif

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
#ifdef ORBILO_FLOOR_LABEL
  window.setWindowTitle(QStringLiteral("floor_label"));
  QLabel label(QStringLiteral("floor_label"), &window);
  label.move(8, 8);
#else
  window.setWindowTitle(QStringLiteral("floor"));
#endif
  window.setFixedSize(348, 369);
  window.show();
  return QApplication::exec();
}
