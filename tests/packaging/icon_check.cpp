// Checks Orbilo's icons against the XPM pictures they are drawn from.
//
//   icon_check png <icon.xpm> <icon-16.xpm> <hicolor folder> <name>
//     <hicolor folder>/<N>x<N>/apps/<name>.png for N = 16, 32, 48: each N x N
//     with transparency; 32 the XPM picture itself; 48 its nearest-neighbour
//     1.5x (each pixel the colour of the 32x32 pixel under its centre), so
//     no blurred colour; 16 the hand-drawn 16x16 picture.
//   icon_check like <picture> <icon.xpm>
//     the picture (the scalable icon drawn at some size) looks like the XPM
//     picture: brought to 32x32, the pixels more than half opaque and those
//     of the XPM overlap by at least 80 % of their union, and every such
//     pixel is the XPM's blue.
//   icon_check ico <icon.xpm> <icon-16.xpm> <orbilo.ico>
//     the Windows icon holds the 16, 32 and 48 pixel pictures, the same, and a
//     256 pixel picture that looks like the XPM picture (as `like`).
//   icon_check ascii <picture>
//     prints a picture as text ('#' opaque, '.' transparent), to look at.
//
// Prints every difference and exits 1 when there is one.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

int failures = 0;

void Fail(const QString& what) {
  std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
  ++failures;
}

QImage Load(const QString& path) {
  QImage image(path);
  if (image.isNull()) return image;
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Equal as pictures: both fully transparent, or the same colour and alpha.
bool Same(QRgb a, QRgb b) { return (qAlpha(a) == 0 && qAlpha(b) == 0) || a == b; }

// `image` must be `size` x `size`, and each of its pixels equal to the pixel of
// `source` under its centre.
void CheckNearest(const QString& name, const QImage& image, const QImage& source, int size) {
  if (image.isNull()) {
    Fail(name + QStringLiteral(": missing or unreadable"));
    return;
  }
  if (image.width() != size || image.height() != size) {
    Fail(QStringLiteral("%1: %2x%3, expected %4x%4")
             .arg(name)
             .arg(image.width())
             .arg(image.height())
             .arg(size));
    return;
  }
  if (!image.hasAlphaChannel()) Fail(name + QStringLiteral(": no transparency"));
  int wrong = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The centre of pixel x lies at (x + 1/2) * source / size.
      const int sx = (2 * x + 1) * source.width() / (2 * size);
      const int sy = (2 * y + 1) * source.height() / (2 * size);
      if (!Same(image.pixel(x, y), source.pixel(sx, sy)) && ++wrong <= 5) {
        Fail(QStringLiteral("%1: pixel (%2,%3) is #%4, expected #%5 from (%6,%7)")
                 .arg(name)
                 .arg(x)
                 .arg(y)
                 .arg(image.pixel(x, y), 8, 16, QLatin1Char('0'))
                 .arg(source.pixel(sx, sy), 8, 16, QLatin1Char('0'))
                 .arg(sx)
                 .arg(sy));
      }
    }
  }
  if (wrong > 5) Fail(QStringLiteral("%1: %2 pixels differ in all").arg(name).arg(wrong));
}

// The pictures themselves must be what the icons are checked against: the
// bull in one opaque blue on a transparent ground.
bool CheckPicture(const QString& name, const QImage& image, int size) {
  if (image.isNull() || image.width() != size || image.height() != size) {
    Fail(QStringLiteral("%1: not a %2x%2 picture").arg(name).arg(size));
    return false;
  }
  int blue = 0;
  int clear = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) == 0) {
        ++clear;
      } else if (pixel == qRgba(0, 0, 255, 255)) {
        ++blue;
      }
    }
  }
  if (blue + clear != size * size || blue < size || clear < size) {
    Fail(QStringLiteral("%1: expected blue on transparent, %2 blue and %3 transparent pixels")
             .arg(name)
             .arg(blue)
             .arg(clear));
    return false;
  }
  return true;
}

int Png(const QString& xpm, const QString& xpm16, const QString& folder, const QString& name) {
  const QImage icon = Load(xpm);
  const QImage icon16 = Load(xpm16);
  if (!CheckPicture(xpm, icon, 32) || !CheckPicture(xpm16, icon16, 16)) return 1;
  for (const int size : {16, 32, 48}) {
    const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(name);
    CheckNearest(path, Load(path), size == 16 ? icon16 : icon, size);
  }
  return failures == 0 ? 0 : 1;
}

// `image`, named `path`, looks like the 32x32 XPM picture `icon` (see `like`).
void CheckLike(const QString& path, QImage image, const QImage& icon) {
  if (image.isNull() || image.width() != image.height() || image.width() < 32) {
    Fail(path + QStringLiteral(": not a square picture of 32 pixels or more"));
    return;
  }
  // Each 32x32 pixel is the average of the square of pixels it covers.
  image = image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int both = 0;
  int either = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QRgb pixel = image.pixel(x, y);
      const bool drawn = qAlpha(pixel) > 127;
      const bool wanted = qAlpha(icon.pixel(x, y)) != 0;
      both += drawn && wanted;
      either += drawn || wanted;
      // Premultiplied colours ignored, the colour of a mostly opaque pixel
      // stays near pure blue.
      if (drawn && (qRed(pixel) > 40 || qGreen(pixel) > 40 || qBlue(pixel) < 215)) {
        Fail(QStringLiteral("%1: pixel (%2, %3) is #%4, not blue")
                 .arg(path)
                 .arg(x)
                 .arg(y)
                 .arg(pixel & 0xffffffu, 6, 16, QLatin1Char('0')));
      }
    }
  }
  if (either == 0 || both * 5 < either * 4) {
    Fail(QStringLiteral("%1: overlaps the XPM picture in %2 of %3 pixels, less than 80 %")
             .arg(path)
             .arg(both)
             .arg(either));
  }
  std::printf("%s: %d of %d pixels shared with the XPM picture\n", qPrintable(path), both, either);
}

int Ico(const QString& xpm, const QString& xpm16, const QString& ico) {
  const QImage icon = Load(xpm);
  const QImage icon16 = Load(xpm16);
  if (!CheckPicture(xpm, icon, 32) || !CheckPicture(xpm16, icon16, 16)) return 1;
  QImageReader reader(ico, "ico");
  if (!reader.canRead()) {
    Fail(ico + QStringLiteral(": not readable as an icon: ") + reader.errorString());
    return 1;
  }
  std::map<int, QImage> found;
  const int count = reader.imageCount();
  for (int i = 0; i < count; ++i) {
    if (!reader.jumpToImage(i)) break;
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
      Fail(QStringLiteral("%1: picture %2 unreadable").arg(ico).arg(i));
      continue;
    }
    found[image.width()] = image;
  }
  if (count != 4 || found.size() != 4) {
    Fail(QStringLiteral("%1: %2 pictures, expected 16, 32, 48 and 256 pixels").arg(ico).arg(count));
  }
  for (const int size : {16, 32, 48}) {
    const QString name = QStringLiteral("%1 (%2 px)").arg(ico).arg(size);
    const auto it = found.find(size);
    if (it == found.end()) {
      Fail(name + QStringLiteral(": missing"));
      continue;
    }
    CheckNearest(name, it->second, size == 16 ? icon16 : icon, size);
  }
  const auto large = found.find(256);
  if (large == found.end()) {
    Fail(ico + QStringLiteral(": no 256 px picture"));
  } else {
    CheckLike(ico + QStringLiteral(" (256 px)"), large->second, icon);
  }
  return failures == 0 ? 0 : 1;
}

int Like(const QString& path, const QString& xpm) {
  const QImage icon = Load(xpm);
  if (!CheckPicture(xpm, icon, 32)) return 1;
  CheckLike(path, Load(path), icon);
  return failures == 0 ? 0 : 1;
}

int Ascii(const QString& path) {
  const QImage image = Load(path);
  if (image.isNull()) {
    Fail(path + QStringLiteral(": unreadable"));
    return 1;
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      std::fputc(qAlpha(image.pixel(x, y)) == 0 ? '.' : '#', stdout);
    }
    std::fputc('\n', stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The ICO reader is a plugin; the application object lets Qt find it.
  QCoreApplication application(argc, argv);
  const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
  if (argc == 6 && std::strcmp(argv[1], "png") == 0) return Png(arg(2), arg(3), arg(4), arg(5));
  if (argc == 5 && std::strcmp(argv[1], "ico") == 0) return Ico(arg(2), arg(3), arg(4));
  if (argc == 4 && std::strcmp(argv[1], "like") == 0) return Like(arg(2), arg(3));
  if (argc == 3 && std::strcmp(argv[1], "ascii") == 0) return Ascii(arg(2));
  std::fprintf(stderr,
               "usage: %s png <icon.xpm> <icon-16.xpm> <hicolor folder> <name>\n"
               "       %s ico <icon.xpm> <icon-16.xpm> <orbilo.ico>\n"
               "       %s like <picture> <icon.xpm>\n"
               "       %s ascii <picture>\n",
               argv[0], argv[0], argv[0], argv[0]);
  return 2;
}
