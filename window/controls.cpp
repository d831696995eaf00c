// The one builder that walks the window's control table (control_table.h)
// and makes its controls, with the window's keys and information text.
#include "controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "colours.h"
#include "control_table.h"
#include "pictures.h"
#include "platform.h"
#include "widgets.h"

namespace orbilo::window {

namespace {

// Settings every kind of control shares.
void Common(QWidget* widget, const ControlDescription& c) {
  widget->setObjectName(QLatin1String(c.name));
  if (c.Has(kHand)) widget->setCursor(Qt::PointingHandCursor);
  if (c.hint != nullptr) widget->setToolTip(QString::fromUtf8(c.hint));
}

QWidget* MakeLabel(QWidget* form, const ControlDescription& c) {
  // A result can be selected and copied, with the mouse, the keyboard after a
  // click into it, and its context menu.
  QLabel* label = c.Is(form::FieldKind::kResult) ? new ResultLabel(form)
                  : !c.words.empty() ? new CaptionLabel(c.words, form)
                                     : new QLabel(form);
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromUtf8(c.text));
  label->move(c.left, c.top);
  if (c.Has(kVCenter)) label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  if (c.accessible != nullptr) label->setAccessibleDescription(QString::fromUtf8(c.accessible));
  return label;
}

QWidget* MakeEdit(QWidget* form, const ControlDescription& c) {
  QLineEdit* edit = c.Has(kFlat) ? new FlatEdit(form) : new QLineEdit(form);
  edit->setMaxLength(c.maxLength);
  edit->setAccessibleName(QString::fromUtf8(c.accessible));
  return edit;
}

QWidget* MakeBitButton(QWidget* form, const ControlDescription& c) {
  // The exit and question pictures carry their meaning in black, purple,
  // dark red and dark cyan, which a dark scheme would swallow; the wheel's
  // bright disc stands out on any face and keeps its colours.
  auto* button = new BitButton(ButtonPicture(c.picture), c.picture != Picture::Wheel, form);
  // Space and Enter click a focused button; Enter in an edit clicks nothing.
  button->setAutoDefault(true);
  button->setFocusPolicy(c.Has(kClickFocus) ? Qt::ClickFocus : Qt::StrongFocus);
  button->setAccessibleName(QString::fromUtf8(c.accessible));
  return button;
}

QWidget* MakeSpeedButton(QWidget* form, const ControlDescription& c) {
  QToolButton* button = c.Has(kRedBold) ? new BoldTextButton(form) : new QToolButton(form);
  button->setText(QString::fromUtf8(c.text));
  button->setFocusPolicy(Qt::NoFocus);  // a click leaves the focus where it was
  if (c.Has(kRedBold)) {
    // Size and weight only: the family follows the window's, which depends on
    // the scale of the screen.
    QFont font;
    font.setPixelSize(kRedBoldPixelSize);
    font.setBold(true);
    button->setFont(font);
  }
  button->setAccessibleName(QString::fromUtf8(c.accessible));
  return button;
}

QWidget* Make(QWidget* form, const ControlDescription& c) {
  switch (c.kind) {
    case ControlKind::Label:
      return MakeLabel(form, c);
    case ControlKind::Edit:
      return MakeEdit(form, c);
    case ControlKind::BitButton:
      return MakeBitButton(form, c);
    case ControlKind::SpeedButton:
      return MakeSpeedButton(form, c);
    case ControlKind::Bevel:
      break;
  }
  return new Bevel(form);
}

// Sizes a label to its text, as adjustSize() does. A label of plain text on
// one line that takes no focus is measured once, with the measure its size
// hint uses; adjustSize() measures the text three times (the size hint and
// both dimensions of the minimum size hint). A caption is as large as the
// words it places, and any other label lays its text out in a document:
// adjustSize().
void FitToText(QLabel* label) {
  const bool plain = dynamic_cast<orbilo::window::CaptionLabel*>(label) == nullptr &&
                     label->textFormat() == Qt::PlainText && !label->wordWrap() &&
                     !(label->textInteractionFlags() &
                       (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
                     label->focusPolicy() == Qt::NoFocus && label->frameWidth() == 0 &&
                     label->margin() == 0 && label->indent() < 0 &&
                     label->contentsMargins().isNull() && label->minimumSize().isNull() &&
                     !label->text().isEmpty();
  if (!plain) {
    label->adjustSize();
    return;
  }
  label->ensurePolished();
  // The size hint's flags: the horizontal alignment, tabs expanded; the
  // vertical alignment does not change the size.
  Qt::Alignment horizontal = label->alignment();
  horizontal.setFlag(Qt::AlignVCenter, false);
  horizontal.setFlag(Qt::AlignHCenter, false);
  const int flags = static_cast<int>(horizontal.toInt()) | Qt::TextExpandTabs;
  label->resize(
      label->fontMetrics().boundingRect(0, 0, 2000, 2000, flags, label->text()).size());
}

}  // namespace

QFont WindowFont(qreal scale) {
  // A pixel size, so that high-density scaling enlarges text and geometry
  // alike. Where none of the families exists, the nearest sans-serif face of
  // the same pixel height.
  QFont font;
  font.setFamilies(platform::WindowFontFamilies(scale));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

std::span<const ControlDescription, kControlCount> ControlTable() { return kControls; }

Controls BuildControls(QWidget* form) {
  Controls controls;
  std::vector<std::pair<int, QWidget*>> order;
  std::vector<QLabel*> labels;
  for (const ControlDescription& c : kControls) {
    QWidget* widget = Make(form, c);
    Common(widget, c);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      labels.push_back(label);
    } else {
      widget->setGeometry(c.left, c.top, c.width, c.height);
    }
    if (c.tab >= 0) order.emplace_back(c.tab, widget);
    controls.insert(QLatin1String(c.name), widget);
  }
  // Labels size themselves to their text, growing to the right.
  for (QLabel* label : labels) FitToText(label);
  std::sort(order.begin(), order.end());
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1].second, order[i].second);
  return controls;
}

void ShowFixedColours(const Controls& controls, const QPalette& scheme) {
  for (const ControlDescription& c : kControls) {
    QWidget* widget = controls.value(QLatin1String(c.name));
    if (widget == nullptr) continue;
    if (c.Has(kBlue)) ShowTextColour(widget, scheme, QPalette::WindowText, kPureBlue);
    if (c.Has(kRedBold))
      ShowButtonTextColour(static_cast<QAbstractButton*>(widget), scheme, kPureRed);
  }
}

std::vector<Shortcut> Shortcuts() {
  // A shortcut of the window fires only while the window is active, so never
  // while a box is open, and none of these keys edits text. Escape stays
  // free: the window has no cancel button. Windows has no Quit key of its own
  // and closes with Alt+F4 as well.
  const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
  return {
      {"btVraag", QKeySequence(QKeySequence::HelpContents)},
      {"btExit", quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit.first()},
      {"Wissen1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
      {"Wissen2", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
  };
}

QKeySequence PastePositionKey() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V); }

QString InformationText() {
  return QStringLiteral(
      "Orbilo vs 2.0\r\r"
      "Rekenhulp voor astrologen\r\r"
      "Tijd en boog, decimalen, tekens en posities\r\r"
      "Gemaakt door het Orbilo-team\r\r" ORBILO_HOMEPAGE);
}

}  // namespace orbilo::window
