#include "pictures.h"

#include <QPixmap>
#include <QtGlobal>

#include <cstdio>

namespace orbilo::window {
namespace {

// The XPM files are C arrays of strings.
#include "pictures/exit.xpm"
#include "pictures/icon.xpm"
#include "pictures/question.xpm"
#include "pictures/wheel.xpm"

// The hexadecimal digit's value, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One colour line of an XPM with one character per pixel: the colour of
// "<char> c #RRGGBB" (opaque) or "<char> c None" (transparent), into
// colours[<char>]. False for any other form.
bool ReadColour(const char* line, QRgb (&colours)[256], bool (&known)[256]) {
  const auto key = static_cast<unsigned char>(line[0]);
  if (key == 0 || line[1] != ' ' || line[2] != 'c' || line[3] != ' ') return false;
  const char* value = line + 4;
  if (qstrcmp(value, "None") == 0) {
    colours[key] = qRgba(0, 0, 0, 0);
  } else {
    if (value[0] != '#' || qstrlen(value) != 7) return false;
    QRgb rgb = 0;
    for (int i = 1; i <= 6; ++i) {
      const int digit = HexDigit(value[i]);
      if (digit < 0) return false;
      rgb = (rgb << 4) | static_cast<QRgb>(digit);
    }
    colours[key] = 0xFF000000u | rgb;
  }
  known[key] = true;
  return true;
}

// The picture as 32-bit ARGB. The pictures here use one character per pixel
// and colours as "#RRGGBB" or "None", which this reads directly: Qt's general
// XPM reader costs some ten times as much at every start. Any other form goes
// to Qt's reader.
QImage Decode(const char* const* xpm) {
  int width = 0, height = 0, count = 0, perPixel = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &count, &perPixel) == 4 &&
      perPixel == 1 && width > 0 && height > 0 && count > 0 && count <= 256) {
    QRgb colours[256] = {};
    bool known[256] = {};
    bool ok = true;
    for (int i = 1; ok && i <= count; ++i) ok = ReadColour(xpm[i], colours, known);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; ok && y < height; ++y) {
      const char* row = xpm[1 + count + y];
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; ok && x < width; ++x) {
        const auto key = static_cast<unsigned char>(row[x]);
        ok = known[key];  // also stops at a row that ends early
        line[x] = colours[key];
      }
    }
    if (ok) return image;
  }
  return QImage(xpm).convertToFormat(QImage::Format_ARGB32);
}

QImage WithTransparentColour(const char* const* xpm) {
  QImage image = Decode(xpm);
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

QImage MainIconImage() { return Decode(icon_xpm); }

QIcon MainIcon() { return QIcon(QPixmap::fromImage(MainIconImage())); }

}  // namespace orbilo::window
