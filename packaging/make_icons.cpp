// Draws Orbilo's icons at build time from the XPM pictures, so that no binary
// picture is kept in the sources:
//
//   orbilo_make_icons <icon.xpm> <icon-16.xpm> <icon-256.png> <folder>
//
// writes into <folder> the PNG files 16.png, 32.png and 48.png for the
// desktop's icon theme, and orbilo.ico for the Windows program: the same
// three sizes, and 256 pixels for Windows' large views. The 32x32 picture is
// enlarged by nearest neighbour, never blurred: 48 doubles every second pixel.
// 16 is drawn by hand in its own XPM (packaging/), since keeping every second
// pixel breaks the picture's thin lines. Larger sizes come from the scalable
// drawing of the same design (packaging/icons/): <icon-256.png> is that
// drawing rendered at 256 pixels, kept in the .ico file as a PNG picture, as
// Windows keeps its large icons.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

QImage Load(const QString& path) {
  QImage image(path, "XPM");
  if (image.isNull()) return image;
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Nearest neighbour: the picture at `size` x `size`, each new pixel taking the
// colour of the old pixel under its centre. (QImage::scaled with
// Qt::FastTransformation takes the pixel under the new pixel's corner instead,
// which shifts a 1.5x picture to one side.)
QImage Scaled(const QImage& image, int size) {
  QImage scaled(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y) {
    const int sy = (2 * y + 1) * image.height() / (2 * size);
    for (int x = 0; x < size; ++x) {
      const int sx = (2 * x + 1) * image.width() / (2 * size);
      scaled.setPixel(x, y, image.pixel(sx, sy));
    }
  }
  return scaled;
}

void Put16(QByteArray& out, unsigned value) {
  const auto v = qToLittleEndian(static_cast<std::uint16_t>(value));
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void Put32(QByteArray& out, unsigned value) {
  const auto v = qToLittleEndian(static_cast<std::uint32_t>(value));
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// One icon image as Windows keeps it: a BITMAPINFOHEADER of twice the height,
// the colours as 32-bit BGRA rows from the bottom up, then the 1-bit mask
// (1 = transparent) with each row padded to 32 bits.
QByteArray IconBitmap(const QImage& image) {
  const int size = image.width();
  const int maskRow = ((size + 31) / 32) * 4;
  const auto pixelBytes = static_cast<unsigned>(size * size * 4);
  const auto maskBytes = static_cast<unsigned>(maskRow * size);
  QByteArray out;
  Put32(out, 40);
  Put32(out, static_cast<unsigned>(size));
  Put32(out, static_cast<unsigned>(2 * size));
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // BI_RGB
  Put32(out, pixelBytes + maskBytes);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const QRgb pixel = image.pixel(x, y);
      const bool clear = qAlpha(pixel) == 0;
      out.append(static_cast<char>(clear ? 0 : qBlue(pixel)));
      out.append(static_cast<char>(clear ? 0 : qGreen(pixel)));
      out.append(static_cast<char>(clear ? 0 : qRed(pixel)));
      out.append(static_cast<char>(qAlpha(pixel)));
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    QByteArray row(maskRow, '\0');
    for (int x = 0; x < size; ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) {
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    out.append(row);
  }
  return out;
}

// A picture of 256 pixels as an .ico file holds it: a PNG file.
QByteArray IconPng(const QImage& image) {
  QByteArray out;
  {
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  }
  return out;
}

// An .ico file: its directory, then each picture, as a bitmap or, at 256
// pixels, as a PNG file.
QByteArray IconFile(const std::vector<QImage>& images) {
  std::vector<QByteArray> bitmaps;
  for (const QImage& image : images)
    bitmaps.push_back(image.width() >= 256 ? IconPng(image) : IconBitmap(image));
  for (const QByteArray& bitmap : bitmaps) {
    if (bitmap.isEmpty()) return {};
  }
  QByteArray out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<unsigned>(images.size()));
  auto offset = static_cast<unsigned>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = images[i].width();
    out.append(static_cast<char>(size >= 256 ? 0 : size));
    out.append(static_cast<char>(size >= 256 ? 0 : size));
    out.append('\0');  // no palette
    out.append('\0');  // reserved
    Put16(out, 1);     // planes
    Put16(out, 32);    // bits per pixel
    Put32(out, static_cast<unsigned>(bitmaps[i].size()));
    Put32(out, offset);
    offset += static_cast<unsigned>(bitmaps[i].size());
  }
  for (const QByteArray& bitmap : bitmaps) out.append(bitmap);
  return out;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <icon.xpm> <icon-16.xpm> <icon-256.png> <folder>\n",
                 argv[0]);
    return 2;
  }
  const QImage icon = Load(QString::fromLocal8Bit(argv[1]));
  const QImage small = Load(QString::fromLocal8Bit(argv[2]));
  if (icon.isNull() || icon.size() != QSize(32, 32)) {
    std::fprintf(stderr, "%s: not a 32x32 XPM picture\n", argv[1]);
    return 1;
  }
  if (small.isNull() || small.size() != QSize(16, 16)) {
    std::fprintf(stderr, "%s: not a 16x16 XPM picture\n", argv[2]);
    return 1;
  }
  QImage large(QString::fromLocal8Bit(argv[3]), "PNG");
  if (large.isNull() || large.size() != QSize(256, 256) || !large.hasAlphaChannel()) {
    std::fprintf(stderr, "%s: not a 256x256 PNG picture with transparency\n", argv[3]);
    return 1;
  }
  large = large.convertToFormat(QImage::Format_ARGB32);
  const QDir folder(QString::fromLocal8Bit(argv[4]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "%s: cannot make the folder\n", argv[4]);
    return 1;
  }

  const std::vector<std::pair<int, QImage>> pictures = {
      {16, small},
      {32, icon},
      {48, Scaled(icon, 48)},
  };
  for (const auto& [size, picture] : pictures) {
    const QString path = folder.filePath(QString::number(size) + QStringLiteral(".png"));
    if (!picture.save(path, "PNG")) {
      std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
      return 1;
    }
  }
  const QString ico = folder.filePath(QStringLiteral("orbilo.ico"));
  const QByteArray iconFile =
      IconFile({pictures[0].second, pictures[1].second, pictures[2].second, large});
  if (iconFile.isEmpty() || !Write(ico, iconFile)) {
    std::fprintf(stderr, "%s: cannot write\n", qPrintable(ico));
    return 1;
  }
  return 0;
}
