// The kinds of control the window needs beyond Qt's own: a push button that
// shows a pixel picture, an edit with a plain one-pixel border, and a bevel.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace orbilo::window {

// The width, in pixels of a 96-dpi display, of the frame that marks the focus
// on a flat edit or a picture button.
inline constexpr int kFocusRingWidth = 2;

// A push button showing a picture and no caption. The picture is painted
// centred on the face and cut off at the button's edges, pixel for pixel at
// every scale (no smoothing), shifted by a pixel while the button is down.
// With the focus, a frame in the highlight colour runs along its edge.
class BitButton : public QPushButton {
 public:
  BitButton(const QImage& picture, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& picture_;
};

// A flat edit: a plain one-pixel border in the window-text colour instead of
// the sunken frame of the style; with the focus, a frame two pixels wide in
// the highlight colour.
class FlatEdit : public QLineEdit {
 public:
  explicit FlatEdit(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// An etched horizontal line along the bottom of the rectangle: the
// button-shadow colour in the second row from the bottom, the
// button-highlight colour in the bottom row, over the full width.
class Bevel : public QWidget {
 public:
  explicit Bevel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orbilo::window
