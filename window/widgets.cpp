#include "widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QtMath>

#include "colours.h"
#include "platform.h"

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

namespace {

// For a dark scheme: the lightest colour that the style paints on the face
// of `twin`, a button without text or picture that stands for one with them
// (its class, size, font and palette), away from the frame, at rest and
// under the mouse. Invalid where the face is light all the same (a style
// that draws its own faces), where the specified colours stand as they are:
// the scheme's text colour `text` stands out from it less than black does.
QColor DarkFace(QWidget& twin, const QColor& text) {
  QColor lightest;
  double most = 0;
  for (const bool hover : {false, true}) {
    twin.setAttribute(Qt::WA_UnderMouse, hover);
    const QPixmap grabbed = twin.grab();
    const QImage face = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    const int frame = qCeil(3 * grabbed.devicePixelRatio());
    for (int y = frame; y < face.height() - frame; ++y) {
      for (int x = frame; x < face.width() - frame; ++x) {
        const QColor c = face.pixelColor(x, y);
        const double light = Contrast(c, Qt::black);  // grows with the luminance
        if (light > most) {
          most = light;
          lightest = c;
        }
      }
    }
  }
  if (!lightest.isValid() || Contrast(text, lightest) <= Contrast(Qt::black, lightest)) return {};
  return lightest;
}

}  // namespace

BitButton::BitButton(const QImage& picture, bool readableOnDark, QWidget* parent)
    : QPushButton(parent), picture_(picture), readableOnDark_(readableOnDark) {}

const QImage& BitButton::Shown() {
  const QPalette& scheme = palette();
  if (!readableOnDark_ || !IsDark(scheme, QPalette::Button, QPalette::ButtonText)) return picture_;
  if (onDarkPalette_ == scheme.cacheKey()) return onDark_;
  QPushButton twin;
  twin.setAutoDefault(autoDefault());
  twin.setPalette(scheme);
  twin.resize(size());
  const QColor text = scheme.color(QPalette::ButtonText);
  const QColor face = DarkFace(twin, text);
  onDark_ = picture_;
  for (int y = 0; face.isValid() && y < onDark_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(onDark_.scanLine(y));
    for (int x = 0; x < onDark_.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      line[x] = ReadableOver(QColor(line[x]), face, kPictureContrast, text).rgb();
    }
  }
  onDarkPalette_ = scheme.cacheKey();
  return onDark_;
}

void BitButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButton, option);

  // Centred with whole-pixel offsets, as the picture's pixels are drawn one
  // to one: a 23-pixel picture on a 22-pixel button loses its last column.
  const QImage& picture = Shown();
  QPoint topLeft((width() - picture.width()) / 2, (height() - picture.height()) / 2);
  if (isDown()) topLeft += QPoint(1, 1);
  painter.setClipRect(rect());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(topLeft, picture.size()), picture);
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

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // A click gives it the focus, Tab never does.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ResultLabel::SelectWithKeyboard(bool on) {
  // With the keyboard flag Qt's text shows a caret while it has the focus.
  Qt::TextInteractionFlags flags = textInteractionFlags();
  flags.setFlag(Qt::TextSelectableByKeyboard, on);
  setTextInteractionFlags(flags);
}

void ResultLabel::Copy() {
  const QString copied = hasSelectedText() ? selectedText() : text();
  if (!copied.isEmpty()) QApplication::clipboard()->setText(copied);
}

void ResultLabel::ShowContextMenu(const QPoint& globalPos) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Qt's own texts, which its translations carry.
  QAction* copy =
      menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this,
                      &ResultLabel::Copy);
  copy->setShortcut(QKeySequence::Copy);
  QAction* all = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"),
                                 this, [this] { setSelection(0, static_cast<int>(text().size())); });
  all->setShortcut(QKeySequence::SelectAll);
  copy->setEnabled(!text().isEmpty());
  all->setEnabled(!text().isEmpty());
  if (!extra_.empty()) menu->addSeparator();
  for (QAction* action : extra_) menu->addAction(action);
  menu->popup(globalPos);
}

void ResultLabel::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu opens under the label, from the mouse at the
  // pointer.
  const QPoint at = event->reason() == QContextMenuEvent::Mouse
                        ? event->globalPos()
                        : mapToGlobal(QPoint(0, height()));
  ShowContextMenu(at);
  event->accept();
}

void ResultLabel::keyPressEvent(QKeyEvent* event) {
  // The Menu key reaches here where the platform makes no context menu
  // event of it; Shift+F10 everywhere but on Windows. Where the platform
  // does, its menu is open by now and has the keyboard.
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (menuKey || shiftF10) {
    ShowContextMenu(mapToGlobal(QPoint(0, height())));
    event->accept();
    return;
  }
  const bool moves = event->matches(QKeySequence::MoveToNextChar) ||
                     event->matches(QKeySequence::MoveToPreviousChar) ||
                     event->matches(QKeySequence::MoveToNextWord) ||
                     event->matches(QKeySequence::MoveToPreviousWord) ||
                     event->matches(QKeySequence::MoveToStartOfLine) ||
                     event->matches(QKeySequence::MoveToEndOfLine) ||
                     event->matches(QKeySequence::SelectNextChar) ||
                     event->matches(QKeySequence::SelectPreviousChar) ||
                     event->matches(QKeySequence::SelectNextWord) ||
                     event->matches(QKeySequence::SelectPreviousWord) ||
                     event->matches(QKeySequence::SelectStartOfLine) ||
                     event->matches(QKeySequence::SelectEndOfLine);
  if (moves) SelectWithKeyboard(true);
  QLabel::keyPressEvent(event);
}

void ResultLabel::mousePressEvent(QMouseEvent* event) {
  SelectWithKeyboard(false);
  QLabel::mousePressEvent(event);
}

void ResultLabel::focusOutEvent(QFocusEvent* event) {
  // The menu takes the focus for a moment; the caret stays for it.
  if (event->reason() != Qt::PopupFocusReason) SelectWithKeyboard(false);
  QLabel::focusOutEvent(event);
}

void ShowButtonTextColour(QAbstractButton* button, const QPalette& scheme,
                          const QColor& specified) {
  QColor shown = specified;
  if (IsDark(scheme, QPalette::Button, QPalette::ButtonText)) {
    QToolButton twin;
    twin.setPalette(scheme);
    twin.setFont(button->font());
    twin.resize(button->size());
    const QColor text = scheme.color(QPalette::ButtonText);
    const QColor face = DarkFace(twin, text);
    if (face.isValid()) shown = ReadableOver(specified, face, kReadableContrast, text);
  }
  QPalette own = button->palette();
  own.setColor(QPalette::ButtonText, shown);
  button->setPalette(own);
}

void ShowEditContextMenu(QLineEdit* edit, const QPoint& globalPos, bool withoutKeys,
                         const std::vector<QAction*>& extra) {
  QMenu* menu = edit->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Qt writes an entry's key after a tab, as "&Copy\tCtrl+C".
  if (withoutKeys) {
    for (QAction* action : menu->actions()) action->setText(action->text().section(u'\t', 0, 0));
  }
  if (!extra.empty()) menu->addSeparator();
  for (QAction* action : extra) {
    action->setParent(menu);
    menu->addAction(action);
  }
  menu->popup(globalPos);
}

Bevel::Bevel(QWidget* parent) : QWidget(parent) {}

void Bevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(0, height() - 2, width(), 1, palette().color(QPalette::Dark));
  painter.fillRect(0, height() - 1, width(), 1, palette().color(QPalette::Light));
}

CaptionLabel::CaptionLabel(std::span<const CaptionWord> words, QWidget* parent)
    : QLabel(parent), words_(words) {}

std::vector<CaptionLabel::Placed> CaptionLabel::PlacedWords() const {
  const QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() != static_cast<qsizetype>(words_.size())) return {};
  const QFontMetricsF metrics(font());
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const QString& word = words[static_cast<qsizetype>(i)];
    const qreal width = metrics.horizontalAdvance(word);
    // Where the layout face draws the word, this face's advance equals the
    // word's width there and the word starts at its own left edge exactly.
    const qreal left = words_[i].left + (words_[i].width - width) / 2;
    placed.push_back({word, left, width});
  }
  return placed;
}

QSize CaptionLabel::sizeHint() const {
  const QSize text = QLabel::sizeHint();
  const std::vector<Placed> placed = PlacedWords();
  if (placed.empty()) return text;
  return {qCeil(placed.back().left + placed.back().width), text.height()};
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
  const std::vector<Placed> placed = PlacedWords();
  if (placed.empty()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 foregroundRole()));
  painter.setFont(font());
  const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
  const QRect room = contentsRect();
  for (const Placed& p : placed) {
    painter.drawText(QRectF(p.left, room.top(), p.width, room.height()),
                     static_cast<int>((Qt::AlignLeft | vertical).toInt()) | Qt::TextSingleLine,
                     p.word);
  }
}

BoldTextButton::BoldTextButton(QWidget* parent) : QToolButton(parent) {}

bool BoldTextButton::Emboldens() const {
  if (!platform::BoldMayBeRegular(devicePixelRatio())) return false;
  const QFont bold = font();
  if (bold.key() == checkedFont_) return emboldens_;
  QFont regular = bold;
  regular.setBold(false);
  const QRawFont boldFace = QRawFont::fromFont(bold), regularFace = QRawFont::fromFont(regular);
  emboldens_ = bold.bold() && !text().isEmpty();
  for (QChar c : text()) {
    const QPainterPath b = boldFace.pathForGlyph(boldFace.glyphIndexesForString(c).value(0));
    const QPainterPath r =
        regularFace.pathForGlyph(regularFace.glyphIndexesForString(c).value(0));
    if (b.isEmpty() || b != r) emboldens_ = false;
  }
  checkedFont_ = bold.key();
  return emboldens_;
}

void BoldTextButton::paintEvent(QPaintEvent* event) {
  if (!Emboldens()) {
    QToolButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const QString text = option.text;
  option.text.clear();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  // Centred as the style centres a button's text, shifted while pressed.
  const QFontMetricsF metrics(font());
  QPointF origin((width() - metrics.horizontalAdvance(text)) / 2,
                 (height() - metrics.height()) / 2 + metrics.ascent());
  if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
    origin += QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                      style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  QPainterPath path;
  path.addText(origin, font(), text);
  const QColor colour = palette().color(QPalette::ButtonText);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path, colour);
  painter.strokePath(path, QPen(colour, font().pixelSize() / 12.0, Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
}

}  // namespace orbilo::window
