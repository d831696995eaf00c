// Renders the main window to a PNG file, as it looks right after start.
// Usage: orbilo_screenshot <file.png>; QT_SCALE_FACTOR sets the scale.
#include <QPixmap>

#include <cstdio>

#include "Graden.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
    return 2;
  }
  TApplication application(argc, argv);
  TApplication::SetTitle(QString::fromUtf8(kApplicationTitle));
  TForm1 form;
  form.show();
  TApplication::processEvents();
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
