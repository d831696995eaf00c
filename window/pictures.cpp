#include "pictures.h"

#include <QPixmap>

namespace orbilo::window {
namespace {

// The XPM files are C arrays of strings.
#include "pictures/exit.xpm"
#include "pictures/icon.xpm"
#include "pictures/question.xpm"
#include "pictures/wheel.xpm"

QImage WithTransparentColour(const char* const* xpm) {
  QImage image = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

}  // namespace

const QImage& ButtonPicture(Picture picture) {
  switch (picture) {
    case Picture::Exit: {
      static const QImage image = WithTransparentColour(exit_xpm);
      return image;
    }
    case Picture::Question: {
      static const QImage image = WithTransparentColour(question_xpm);
      return image;
    }
    case Picture::Wheel:
      break;
  }
  static const QImage image = WithTransparentColour(wheel_xpm);
  return image;
}

QImage MainIconImage() { return QImage(icon_xpm); }

QIcon MainIcon() { return QIcon(QPixmap::fromImage(MainIconImage())); }

}  // namespace orbilo::window
