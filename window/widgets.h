// The kinds of control the window needs beyond Qt's own: a push button that
// shows a pixel picture, an edit with a plain one-pixel border, a bevel, a
// result label whose text can be selected and copied, and a caption whose
// words stand over their fields.
#pragma once

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <span>
#include <vector>

#include "control_table.h"

namespace orbilo::window {

// The width, in pixels of a 96-dpi display, of the frame that marks the focus
// on a flat edit or a picture button.
inline constexpr int kFocusRingWidth = 2;

// A push button showing a picture and no caption. The picture is painted
// centred on the face and cut off at the button's edges, pixel for pixel at
// every scale (no smoothing), shifted by a pixel while the button is down.
// With the focus, a frame in the highlight colour runs along its edge.
// A picture drawn to be `readableOnDark` keeps its design on a dark scheme,
// its colours made readable on the face as the style draws it: black takes
// the scheme's text colour, any other colour is lightened, keeping its hue,
// to stand out from the face by 3 to 1 (kPictureContrast). On a light scheme,
// and on a face that the style draws light whatever the scheme, every
// picture shows its own colours.
class BitButton : public QPushButton {
 public:
  BitButton(const QImage& picture, bool readableOnDark, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& Shown();

  const QImage& picture_;
  const bool readableOnDark_;
  QImage onDark_;                // the picture recoloured for the palette below
  qint64 onDarkPalette_ = -1;  // that palette's cache key
};

// Gives the button's text (ButtonText) the colour `specified` on a light
// `scheme`; on a dark one `specified` lightened, keeping its hue, until it
// stands out by 4.5 to 1 from the lightest colour the style paints on such a
// button's face, at rest or under the mouse (unless the style draws that
// face light all the same).
void ShowButtonTextColour(QAbstractButton* button, const QPalette& scheme,
                          const QColor& specified);

// A flat edit: a plain one-pixel border in the window-text colour instead of
// the sunken frame of the style; with the focus, a frame two pixels wide in
// the highlight colour.
class FlatEdit : public QLineEdit {
 public:
  explicit FlatEdit(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A result: a label of plain text that can be selected and copied. The mouse
// selects in it as in any text; after a click into it Ctrl+A selects all and
// Ctrl+C copies, and the arrow keys, Home and End (with Shift to select) move
// a caret, which shows only from such a key on, until the mouse is pressed
// in it again or the focus leaves. Its context menu, from the right mouse
// button, the Menu key or Shift+F10, holds Copy and Select all in Qt's own
// words for them, in the user's language; Copy takes the selection, or the
// whole result when nothing is selected.
class ResultLabel : public QLabel {
 public:
  explicit ResultLabel(QWidget* parent);

  // Opens the context menu at `globalPos`; it deletes itself when it closes.
  void ShowContextMenu(const QPoint& globalPos);
  // Copies the selection, or the whole text when nothing is selected.
  void Copy();
  // An action of the window's, listed in the context menu after Qt's own.
  void AddMenuAction(QAction* action) { extra_.push_back(action); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SelectWithKeyboard(bool on);

  std::vector<QAction*> extra_;
};

// A tool button whose text is bold at every size and in every face. Where
// the system may give a bold in name only (platform::BoldMayBeRegular) and
// the face's bold indeed draws the same outlines as its regular, the
// outlines are widened by a twelfth of the pixel size, as a system makes the
// bold of a face that has none; faces with a bold of their own, and bitmap
// faces, are drawn as the style draws any button's text.
class BoldTextButton : public QToolButton {
 public:
  explicit BoldTextButton(QWidget* parent);

  // Whether the text is widened in the font the button has now.
  bool Emboldens() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable QString checkedFont_;  // the font key Emboldens() answered for
  mutable bool emboldens_ = false;
};

// A caption over a row of fields: one label, whose text (what screen readers
// read) keeps the blanks that line its words up in the face the window was
// laid out in, drawn word by word, each word centred where that face puts
// the word's centre. In that face every word stands where its blanks put it;
// in any other face, and at any scale, each stays over its field. It is as
// large as the words it draws.
class CaptionLabel : public QLabel {
 public:
  CaptionLabel(std::span<const CaptionWord> words, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // Each word of the text and the left edge where it is drawn, in pixels
  // from the label's left; empty when the text's words are not the
  // caption's (the label then draws its text as any label does).
  struct Placed {
    QString word;
    qreal left, width;
  };
  std::vector<Placed> PlacedWords() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::span<const CaptionWord> words_;
};

// Shows the edit's own context menu at `globalPos` without the keys beside
// its entries, for an edit whose key filter drops those keys (every
// Ctrl+letter): the entries work from the menu, their keys do not.
// The edit's context menu at `globalPos`, with `extra` (actions of the
// window's, each with its key) after Qt's own; without the keys of Qt's own
// entries when `withoutKeys` (the key filter of input A drops them).
void ShowEditContextMenu(QLineEdit* edit, const QPoint& globalPos, bool withoutKeys,
                         const std::vector<QAction*>& extra);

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
