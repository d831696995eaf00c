// Renders the main window to a PNG file, as it looks right after start, and
// with a second file name the history window after a few commands.
// Usage: orbilo_screenshot <file.png> [<history.png>]; QT_SCALE_FACTOR sets
// the scale.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

#include "Graden.h"
#include "history.h"

namespace {

bool Save(QWidget& widget, const char* path) {
  if (widget.grab().save(QString::fromLocal8Bit(path), "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <file.png> [<history.png>]\n", argv[0]);
    return 2;
  }
  TApplication application(argc, argv);
  TApplication::SetTitle(QString::fromUtf8(kApplicationTitle));
  // A tape of its own, not the user's.
  QTemporaryDir tapeFolder;
  TForm1::SetTapeFolder(tapeFolder.path());
  TForm1 form;
  form.show();
  TApplication::processEvents();
  if (!Save(form, argv[1])) return 1;
  if (argc == 3) {
    const auto type = [&form](const char* name, const char* text) {
      form.findChild<QLineEdit*>(QLatin1String(name))->setText(QString::fromLatin1(text));
    };
    const auto click = [&form](const char* name) {
      form.findChild<QAbstractButton*>(QLatin1String(name))->click();
    };
    type("TUur", "2");
    type("TMin", "30");
    type("TSec", "15");
    click("Convert1");
    type("TDecTek", "5");
    type("TUur", "17");
    type("TMin", "45");
    type("TSec", "30");
    click("Convert5");
    type("ZTeken", "2");
    type("ZGraden", "29");
    type("ZMin", "59");
    type("ZSec", "59");
    click("Teluit1");
    form.ShowHistory();
    TApplication::processEvents();
    if (!Save(*form.HistoryWindow(), argv[2])) return 1;
  }
  return 0;
}
