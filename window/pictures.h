// The pictures of the bit buttons and the program's icon, drawn as XPM text in
// the standard 16-colour palette.
#pragma once

#include <QIcon>
#include <QImage>

namespace orbilo::window {

enum class Picture { Wheel, Exit, Question };

// The picture with its transparent colour (that of its bottom-left pixel)
// made transparent. Built on first use and kept.
const QImage& ButtonPicture(Picture picture);

// The 32x32 icon of the bull, for the title bar and the taskbar.
QIcon MainIcon();

// The icon's picture itself, for drawing it at other sizes.
QImage MainIconImage();

}  // namespace orbilo::window
