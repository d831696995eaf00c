// The 37 controls of the window as one table, and the one builder that walks
// it.
#include "controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "colours.h"
#include "control_table.h"
#include "pictures.h"
#include "platform.h"
#include "widgets.h"

namespace orbilo::window {

namespace {

constexpr ControlKind kLabel = ControlKind::Label, kEdit = ControlKind::Edit,
                      kBitButton = ControlKind::BitButton, kSpeedButton = ControlKind::SpeedButton,
                      kBevel = ControlKind::Bevel;

// Refuses every character but the digits 0 to 9, typed or pasted.
class DigitsValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    const bool digits = std::all_of(input.cbegin(), input.cend(),
                                    [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits ? Acceptable : Invalid;
  }
};

// "Dec/Teken  Gr/Uur  Min   Sec" and "Teken     Grd       Min     Sec".
constexpr CaptionWord kInputACaption[] = {{0, 70}, {76, 41}, {123, 21}, {153, 24}};
constexpr CaptionWord kInputBCaption[] = {{0, 39}, {54, 22}, {97, 21}, {133, 24}};
constexpr Picture W = Picture::Wheel;

// From the top of the window to the bottom, group by group.
constexpr ControlDescription kControls[] = {
    // Input A
    {"Label11", kLabel, 8, 3, 49, 16, "Invoer A", kBlue, 0, -1, nullptr, nullptr, W},
    {"Wissen1", kSpeedButton, 22, 32, 17, 17, "X", kRedBold | kHand, 0, -1, "Wissen",
     "Invoer A wissen", W, "Wissen1Click"},
    {"TDecTek", kEdit, 52, 29, 25, 24, "", kNone, 2, 0, "Heel Getal of Tekennummer",
     "Invoer A, Dec/Teken", W, nullptr, "TDecTekKeyPress"},
    {"TUur", kEdit, 115, 29, 30, 24, "", kNone, 3, 1, nullptr, "Invoer A, Gr/Uur", W,
     nullptr, "TUurKeyPress"},
    {"TMin", kEdit, 154, 29, 25, 24, "", kNone, 2, 2, nullptr, "Invoer A, Min", W, nullptr,
     "TMinKeyPress"},
    {"TSec", kEdit, 185, 29, 25, 24, "", kNone, 2, 3, nullptr, "Invoer A, Sec", W, nullptr,
     "TSecKeyPress"},
    {"Label0", kLabel, 34, 56, 177, 16, "Dec/Teken  Gr/Uur  Min   Sec", kNone, 0, -1, nullptr,
     nullptr, W, nullptr, nullptr, kInputACaption},
    // Results of A
    {"SterBeeld", kLabel, 234, 14, 78, 16, "Sterrenbeeld", kResult, 0, -1, nullptr,
     "Resultaat A: sterrenbeeld", W},
    {"BoogTijd", kLabel, 234, 34, 74, 16, "Tijd/Graden", kVCenter | kResult, 0, -1, nullptr,
     "Resultaat A: tijd of graden", W},
    {"Label00", kLabel, 234, 52, 28, 16, "Dec:", kNone, 0, -1, nullptr, nullptr, W},
    {"GraadDec", kLabel, 268, 52, 3, 16, "", kResult, 0, -1, nullptr,
     "Resultaat A: decimaal", W},
    {"Bevel1", kBevel, 11, 77, 325, 4, nullptr, kNone, 0, -1, nullptr, nullptr, W},
    // Commands on A
    {"Convert1", kBitButton, 62, 89, 22, 22, nullptr, kHand, 0, 4, "Doe het",
     "Tijd naar BoogGraden", W, "Convert1Click"},
    {"Label1", kLabel, 91, 95, 134, 16, "Tijd naar BoogGraden", kVCenter, 0, -1, nullptr,
     nullptr, W},
    {"Convert2", kBitButton, 62, 116, 22, 22, nullptr, kHand, 0, 5, nullptr,
     "BoogGraden naar Tijd", W, "Convert2Click"},
    {"Label2", kLabel, 91, 120, 134, 16, "BoogGraden naar Tijd", kNone, 0, -1, nullptr,
     nullptr, W},
    {"Convert3", kBitButton, 62, 141, 22, 22, nullptr, kHand, 0, 6, nullptr,
     "Tijd of Graden als Decimaal", W, "Convert3Click"},
    {"Label3", kLabel, 91, 146, 167, 16, "Tijd of Graden als Decimaal", kNone, 0, -1,
     nullptr, nullptr, W},
    {"Convert4", kBitButton, 62, 167, 22, 22, nullptr, kHand, 0, 7, nullptr,
     "Decimaal naar  Min/Sec", W, "Convert4Click"},
    {"Label4", kLabel, 91, 172, 145, 16, "Decimaal naar  Min/Sec", kNone, 0, -1, nullptr,
     nullptr, W},
    {"Convert5", kBitButton, 62, 194, 22, 22, nullptr, kHand, 0, 8, nullptr,
     "Teken e/o Graden als Positie", W, "Convert5Click"},
    {"Label5", kLabel, 91, 198, 177, 16, "Teken e/o Graden als Positie", kNone, 0, -1,
     nullptr, nullptr, W},
    {"Bevel2", kBevel, 11, 229, 325, 4, nullptr, kNone, 0, -1, nullptr, nullptr, W},
    // Input B
    {"Label12", kLabel, 8, 240, 135, 16, "Invoer B optelllen bij A ", kBlue, 0, -1,
     nullptr, nullptr, W},
    {"Wissen2", kSpeedButton, 22, 266, 17, 17, "X", kRedBold | kHand, 0, -1, nullptr,
     "Invoer B wissen", W, "Wissen2Click"},
    {"ZTeken", kEdit, 52, 263, 25, 24, "", kDigitsOnly | kFlat, 2, 11, nullptr,
     "Invoer B, Teken", W},
    {"ZGraden", kEdit, 95, 263, 30, 24, "", kDigitsOnly | kFlat, 3, 12, nullptr,
     "Invoer B, Grd", W},
    {"ZMin", kEdit, 138, 263, 25, 24, "", kDigitsOnly | kFlat, 2, 13, nullptr,
     "Invoer B, Min", W},
    {"ZSec", kEdit, 176, 263, 25, 24, "", kDigitsOnly | kFlat, 2, 14, nullptr,
     "Invoer B, Sec", W},
    {"Label6", kLabel, 42, 290, 157, 16, "Teken     Grd       Min     Sec", kNone, 0, -1,
     nullptr, nullptr, W, nullptr, nullptr, kInputBCaption},
    // Results of B
    {"Label8", kLabel, 220, 255, 78, 16, "Sterrenbeeld", kResult, 0, -1, nullptr,
     "Resultaat B: sterrenbeeld", W},
    {"Label9", kLabel, 220, 272, 45, 16, "Graden", kResult, 0, -1, nullptr,
     "Resultaat B: graden binnen het teken", W},
    {"Label10", kLabel, 220, 290, 64, 16, "Grd.Totaal", kResult, 0, -1, nullptr,
     "Resultaat B: graden totaal", W},
    // Add B to A
    {"Teluit1", kBitButton, 79, 317, 22, 22, nullptr, kNone, 0, 15, nullptr,
     "Als graden optellen", W, "Teluit1Click"},
    {"Label7", kLabel, 108, 319, 116, 16, "Als graden optellen", kNone, 0, -1, nullptr,
     nullptr, W},
    // Window buttons
    {"btExit", kBitButton, 8, 336, 24, 24, nullptr, kHand | kClickFocus, 0, 9, "Stoppen",
     "Stoppen", Picture::Exit, "btExitClick"},
    {"btVraag", kBitButton, 315, 336, 24, 24, nullptr, kHand | kClickFocus, 0, 10, "InFo",
     "InFo", Picture::Question, "btVraagClick"},
};

// Settings every kind of control shares.
void Common(QWidget* widget, const ControlDescription& c) {
  widget->setObjectName(QLatin1String(c.name));
  if (c.Has(kHand)) widget->setCursor(Qt::PointingHandCursor);
  if (c.hint != nullptr) widget->setToolTip(QString::fromUtf8(c.hint));
}

QWidget* MakeLabel(QWidget* form, const ControlDescription& c) {
  // A result can be selected and copied, with the mouse, the keyboard after a
  // click into it, and its context menu.
  QLabel* label = c.Has(kResult)    ? new ResultLabel(form)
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
  if (c.Has(kDigitsOnly)) edit->setValidator(new DigitsValidator(edit));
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

std::span<const ControlDescription> ControlTable() { return kControls; }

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

QString InformationText() {
  return QStringLiteral(
      "Orbilo vs 2.0\r\r"
      "Rekenhulp voor astrologen\r\r"
      "Tijd en boog, decimalen, tekens en posities\r\r"
      "Gemaakt door het Orbilo-team\r\r" ORBILO_HOMEPAGE);
}

}  // namespace orbilo::window
