#include "widgets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace orbilo::window {

namespace {

// The mark of the focus on the flat edits and the picture buttons: a frame
// two pixels wide in the palette's highlight colour along the inside of the
// control's edge, where the style draws only a thin line or nothing.
void FocusRing(QPainter& painter, const QRect& r, const QPalette& palette) {
  const QColor ring = palette.color(QPalette::Highlight);
  painter.setClipping(false);
  painter.fillRect(r.left(), r.top(), r.width(), kFocusRingWidth, ring);
  painter.fillRect(r.left(), r.bottom() - kFocusRingWidth + 1, r.width(), kFocusRingWidth, ring);
  painter.fillRect(r.left(), r.top(), kFocusRingWidth, r.height(), ring);
  painter.fillRect(r.right() - kFocusRingWidth + 1, r.top(), kFocusRingWidth, r.height(), ring);
}

}  // namespace

BitButton::BitButton(const QImage& picture, QWidget* parent)
    : QPushButton(parent), picture_(picture) {}

void BitButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButton, option);

  // Centred with whole-pixel offsets, as the picture's pixels are drawn one
  // to one: a 23-pixel picture on a 22-pixel button loses its last column.
  QPoint topLeft((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
  if (isDown()) topLeft += QPoint(1, 1);
  painter.setClipRect(rect());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(topLeft, picture_.size()), picture_);
  if (hasFocus()) FocusRing(painter, rect(), palette());
}

FlatEdit::FlatEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setTextMargins(2, 0, 2, 0);
}

void FlatEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  if (hasFocus()) {
    FocusRing(painter, rect(), palette());
    return;
  }
  const QColor border = palette().color(QPalette::WindowText);
  const int w = width(), h = height();
  painter.fillRect(0, 0, w, 1, border);
  painter.fillRect(0, h - 1, w, 1, border);
  painter.fillRect(0, 0, 1, h, border);
  painter.fillRect(w - 1, 0, 1, h, border);
}

Bevel::Bevel(QWidget* parent) : QWidget(parent) {}

void Bevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(0, height() - 2, width(), 1, palette().color(QPalette::Dark));
  painter.fillRect(0, height() - 1, width(), 1, palette().color(QPalette::Light));
}

}  // namespace orbilo::window
