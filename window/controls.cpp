// The 37 controls of TForm1 as one table, and the one builder that walks it.
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "Graden.h"
#include "colours.h"
#include "control_table.h"
#include "pictures.h"
#include "widgets.h"

using orbilo::window::Bevel;
using orbilo::window::Picture;

namespace {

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

// In the order of orbilo::window::ControlKind.
using Member = std::variant<QLabel* TForm1::*, QLineEdit* TForm1::*, QPushButton* TForm1::*,
                            QToolButton* TForm1::*, Bevel* TForm1::*>;

enum Setting : unsigned {
  kNone = 0,
  kHand = 1u << 0,        // a pointing hand over the control
  kBlue = 1u << 1,        // font colour pure blue
  kRedBold = 1u << 2,     // 13-pixel bold, pure red
  kDigitsOnly = 1u << 3,  // the edit refuses non-digits
  kFlat = 1u << 4,        // plain one-pixel border, fixed height
  kClickFocus = 1u << 5,  // takes the focus on a click, never from Tab
  kVCenter = 1u << 6,     // text centred vertically
  kResult = 1u << 7,      // a result: its text can be selected and copied
};

struct Control {
  Member member;
  const char* name;
  int left, top, width, height;
  const char* text;
  unsigned settings;
  int maxLength;  // edits: characters that can be typed or pasted
  int tab;        // place in the keyboard order; -1 for none
  const char* hint;
  // Edits and buttons: the accessible name; result labels: the accessible
  // description (their name stays their text).
  const char* accessible;
  Picture picture;
  void (TForm1::*click)() = nullptr;
  void (TForm1::*keyPress)(QObject*, char16_t&) = nullptr;
  std::span<const orbilo::window::CaptionWord> words = {};
};

using F = TForm1;
// "Dec/Teken  Gr/Uur  Min   Sec" and "Teken     Grd       Min     Sec".
constexpr orbilo::window::CaptionWord kInputACaption[] = {{0, 70}, {76, 41}, {123, 21}, {153, 24}};
constexpr orbilo::window::CaptionWord kInputBCaption[] = {{0, 39}, {54, 22}, {97, 21}, {133, 24}};
constexpr Picture W = Picture::Wheel;

// From the top of the window to the bottom, group by group.
const Control kControls[] = {
    // Input A
    {&F::Label11, "Label11", 8, 3, 49, 16, "Invoer A", kBlue, 0, -1, nullptr, nullptr, W},
    {&F::Wissen1, "Wissen1", 22, 32, 17, 17, "X", kRedBold | kHand, 0, -1, "Wissen",
     "Invoer A wissen", W, &F::Wissen1Click},
    {&F::TDecTek, "TDecTek", 52, 29, 25, 24, "", kNone, 2, 0, "Heel Getal of Tekennummer",
     "Invoer A, Dec/Teken", W, nullptr, &F::TDecTekKeyPress},
    {&F::TUur, "TUur", 115, 29, 30, 24, "", kNone, 3, 1, nullptr, "Invoer A, Gr/Uur", W,
     nullptr, &F::TUurKeyPress},
    {&F::TMin, "TMin", 154, 29, 25, 24, "", kNone, 2, 2, nullptr, "Invoer A, Min", W, nullptr,
     &F::TMinKeyPress},
    {&F::TSec, "TSec", 185, 29, 25, 24, "", kNone, 2, 3, nullptr, "Invoer A, Sec", W, nullptr,
     &F::TSecKeyPress},
    {&F::Label0, "Label0", 34, 56, 177, 16, "Dec/Teken  Gr/Uur  Min   Sec", kNone, 0, -1, nullptr,
     nullptr, W, nullptr, nullptr, kInputACaption},
    // Results of A
    {&F::SterBeeld, "SterBeeld", 234, 14, 78, 16, "Sterrenbeeld", kResult, 0, -1, nullptr,
     "Resultaat A: sterrenbeeld", W},
    {&F::BoogTijd, "BoogTijd", 234, 34, 74, 16, "Tijd/Graden", kVCenter | kResult, 0, -1, nullptr,
     "Resultaat A: tijd of graden", W},
    {&F::Label00, "Label00", 234, 52, 28, 16, "Dec:", kNone, 0, -1, nullptr, nullptr, W},
    {&F::GraadDec, "GraadDec", 268, 52, 3, 16, "", kResult, 0, -1, nullptr,
     "Resultaat A: decimaal", W},
    {&F::Bevel1, "Bevel1", 11, 77, 325, 4, nullptr, kNone, 0, -1, nullptr, nullptr, W},
    // Commands on A
    {&F::Convert1, "Convert1", 62, 89, 22, 22, nullptr, kHand, 0, 4, "Doe het",
     "Tijd naar BoogGraden", W, &F::Convert1Click},
    {&F::Label1, "Label1", 91, 95, 134, 16, "Tijd naar BoogGraden", kVCenter, 0, -1, nullptr,
     nullptr, W},
    {&F::Convert2, "Convert2", 62, 116, 22, 22, nullptr, kHand, 0, 5, nullptr,
     "BoogGraden naar Tijd", W, &F::Convert2Click},
    {&F::Label2, "Label2", 91, 120, 134, 16, "BoogGraden naar Tijd", kNone, 0, -1, nullptr,
     nullptr, W},
    {&F::Convert3, "Convert3", 62, 141, 22, 22, nullptr, kHand, 0, 6, nullptr,
     "Tijd of Graden als Decimaal", W, &F::Convert3Click},
    {&F::Label3, "Label3", 91, 146, 167, 16, "Tijd of Graden als Decimaal", kNone, 0, -1,
     nullptr, nullptr, W},
    {&F::Convert4, "Convert4", 62, 167, 22, 22, nullptr, kHand, 0, 7, nullptr,
     "Decimaal naar  Min/Sec", W, &F::Convert4Click},
    {&F::Label4, "Label4", 91, 172, 145, 16, "Decimaal naar  Min/Sec", kNone, 0, -1, nullptr,
     nullptr, W},
    {&F::Convert5, "Convert5", 62, 194, 22, 22, nullptr, kHand, 0, 8, nullptr,
     "Teken e/o Graden als Positie", W, &F::Convert5Click},
    {&F::Label5, "Label5", 91, 198, 177, 16, "Teken e/o Graden als Positie", kNone, 0, -1,
     nullptr, nullptr, W},
    {&F::Bevel2, "Bevel2", 11, 229, 325, 4, nullptr, kNone, 0, -1, nullptr, nullptr, W},
    // Input B
    {&F::Label12, "Label12", 8, 240, 135, 16, "Invoer B optelllen bij A ", kBlue, 0, -1,
     nullptr, nullptr, W},
    {&F::Wissen2, "Wissen2", 22, 266, 17, 17, "X", kRedBold | kHand, 0, -1, nullptr,
     "Invoer B wissen", W, &F::Wissen2Click},
    {&F::ZTeken, "ZTeken", 52, 263, 25, 24, "", kDigitsOnly | kFlat, 2, 11, nullptr,
     "Invoer B, Teken", W},
    {&F::ZGraden, "ZGraden", 95, 263, 30, 24, "", kDigitsOnly | kFlat, 3, 12, nullptr,
     "Invoer B, Grd", W},
    {&F::ZMin, "ZMin", 138, 263, 25, 24, "", kDigitsOnly | kFlat, 2, 13, nullptr,
     "Invoer B, Min", W},
    {&F::ZSec, "ZSec", 176, 263, 25, 24, "", kDigitsOnly | kFlat, 2, 14, nullptr,
     "Invoer B, Sec", W},
    {&F::Label6, "Label6", 42, 290, 157, 16, "Teken     Grd       Min     Sec", kNone, 0, -1,
     nullptr, nullptr, W, nullptr, nullptr, kInputBCaption},
    // Results of B
    {&F::Label8, "Label8", 220, 255, 78, 16, "Sterrenbeeld", kResult, 0, -1, nullptr,
     "Resultaat B: sterrenbeeld", W},
    {&F::Label9, "Label9", 220, 272, 45, 16, "Graden", kResult, 0, -1, nullptr,
     "Resultaat B: graden binnen het teken", W},
    {&F::Label10, "Label10", 220, 290, 64, 16, "Grd.Totaal", kResult, 0, -1, nullptr,
     "Resultaat B: graden totaal", W},
    // Add B to A
    {&F::Teluit1, "Teluit1", 79, 317, 22, 22, nullptr, kNone, 0, 15, nullptr,
     "Als graden optellen", W, &F::Teluit1Click},
    {&F::Label7, "Label7", 108, 319, 116, 16, "Als graden optellen", kNone, 0, -1, nullptr,
     nullptr, W},
    // Window buttons
    {&F::btExit, "btExit", 8, 336, 24, 24, nullptr, kHand | kClickFocus, 0, 9, "Stoppen",
     "Stoppen", Picture::Exit, &F::btExitClick},
    {&F::btVraag, "btVraag", 315, 336, 24, 24, nullptr, kHand | kClickFocus, 0, 10, "InFo",
     "InFo", Picture::Question, &F::btVraagClick},
};

// Settings every kind of control shares.
void Common(QWidget* widget, const Control& c) {
  widget->setObjectName(QLatin1String(c.name));
  if (c.settings & kHand) widget->setCursor(Qt::PointingHandCursor);
  if (c.hint != nullptr) widget->setToolTip(QString::fromUtf8(c.hint));
}

QWidget* Make(TForm1* form, const Control& c, QLabel* TForm1::* member) {
  // A result can be selected and copied, with the mouse, the keyboard after a
  // click into it, and its context menu.
  QLabel* label = (c.settings & kResult) ? new orbilo::window::ResultLabel(form)
                  : !c.words.empty()      ? new orbilo::window::CaptionLabel(c.words, form)
                                          : new QLabel(form);
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromUtf8(c.text));
  label->move(c.left, c.top);
  if (c.settings & kVCenter) label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  if (c.accessible != nullptr) label->setAccessibleDescription(QString::fromUtf8(c.accessible));
  form->*member = label;
  return label;
}

QWidget* Make(TForm1* form, const Control& c, QLineEdit* TForm1::* member) {
  QLineEdit* edit =
      (c.settings & kFlat) ? new orbilo::window::FlatEdit(form) : new QLineEdit(form);
  edit->setMaxLength(c.maxLength);
  if (c.settings & kDigitsOnly) edit->setValidator(new DigitsValidator(edit));
  if (c.keyPress != nullptr) edit->installEventFilter(form);
  edit->setAccessibleName(QString::fromUtf8(c.accessible));
  form->*member = edit;
  return edit;
}

QWidget* Make(TForm1* form, const Control& c, QPushButton* TForm1::* member) {
  // The exit and question pictures carry their meaning in black, purple,
  // dark red and dark cyan, which a dark scheme would swallow; the wheel's
  // bright disc stands out on any face and keeps its colours.
  auto* button = new orbilo::window::BitButton(orbilo::window::ButtonPicture(c.picture),
                                               c.picture != Picture::Wheel, form);
  // Space and Enter click a focused button; Enter in an edit clicks nothing.
  button->setAutoDefault(true);
  button->setFocusPolicy((c.settings & kClickFocus) ? Qt::ClickFocus : Qt::StrongFocus);
  button->setAccessibleName(QString::fromUtf8(c.accessible));
  form->*member = button;
  return button;
}

QWidget* Make(TForm1* form, const Control& c, QToolButton* TForm1::* member) {
  auto* button = new QToolButton(form);
  button->setText(QString::fromUtf8(c.text));
  button->setFocusPolicy(Qt::NoFocus);  // a click leaves the focus where it was
  if (c.settings & kRedBold) {
    // Size and weight only: the family follows the window's, which depends on
    // the scale of the screen.
    QFont font;
    font.setPixelSize(13);
    font.setBold(true);
    button->setFont(font);
  }
  button->setAccessibleName(QString::fromUtf8(c.accessible));
  form->*member = button;
  return button;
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

QWidget* Make(TForm1* form, const Control&, Bevel* TForm1::* member) {
  auto* bevel = new Bevel(form);
  form->*member = bevel;
  return bevel;
}

// The handlers by name, for the description of the table.
constexpr std::pair<void (TForm1::*)(), const char*> kClickHandlers[] = {
    {&F::Convert1Click, "Convert1Click"}, {&F::Convert2Click, "Convert2Click"},
    {&F::Convert3Click, "Convert3Click"}, {&F::Convert4Click, "Convert4Click"},
    {&F::Convert5Click, "Convert5Click"}, {&F::Teluit1Click, "Teluit1Click"},
    {&F::Wissen1Click, "Wissen1Click"},   {&F::Wissen2Click, "Wissen2Click"},
    {&F::btExitClick, "btExitClick"},     {&F::btVraagClick, "btVraagClick"},
};
constexpr std::pair<void (TForm1::*)(QObject*, char16_t&), const char*> kKeyPressHandlers[] = {
    {&F::TDecTekKeyPress, "TDecTekKeyPress"},
    {&F::TUurKeyPress, "TUurKeyPress"},
    {&F::TMinKeyPress, "TMinKeyPress"},
    {&F::TSecKeyPress, "TSecKeyPress"},
};

template <class Handler, std::size_t N>
const char* HandlerName(Handler handler, const std::pair<Handler, const char*> (&names)[N]) {
  if (handler == nullptr) return nullptr;
  for (const auto& [member, name] : names) {
    if (member == handler) return name;
  }
  return "?";  // a handler missing above: the programs reading the table refuse it
}

}  // namespace

std::vector<orbilo::window::ControlDescription> orbilo::window::ControlTable() {
  std::vector<ControlDescription> rows;
  for (const Control& c : kControls) {
    const auto kind = static_cast<ControlKind>(c.member.index());
    rows.push_back({c.name, kind, c.left, c.top, c.width, c.height, c.text,
                    (c.settings & kHand) != 0, (c.settings & kBlue) != 0,
                    (c.settings & kRedBold) != 0, (c.settings & kDigitsOnly) != 0,
                    (c.settings & kFlat) != 0, (c.settings & kClickFocus) != 0,
                    (c.settings & kVCenter) != 0, (c.settings & kResult) != 0, c.maxLength,
                    c.tab, c.hint, c.accessible, c.picture, HandlerName(c.click, kClickHandlers),
                    HandlerName(c.keyPress, kKeyPressHandlers), c.words});
  }
  return rows;
}

void TForm1::BuildControls() {
  std::vector<std::pair<int, QWidget*>> order;
  for (const Control& c : kControls) {
    QWidget* widget = std::visit([&](auto member) { return Make(this, c, member); }, c.member);
    Common(widget, c);
    if (!qobject_cast<QLabel*>(widget)) widget->setGeometry(c.left, c.top, c.width, c.height);
    if (c.tab >= 0) order.emplace_back(c.tab, widget);
    if (c.click != nullptr) {
      connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this, c.click);
    }
  }
  // Labels size themselves to their text, growing to the right.
  for (QLabel* label : findChildren<QLabel*>()) FitToText(label);
  std::sort(order.begin(), order.end());
  for (std::size_t i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1].second, order[i].second);
}

void TForm1::SetShortcuts() {
  // The buttons that Tab passes by get a key each: F1 for the information,
  // the system's Quit key for exit (Ctrl+Q; Windows has none of its own and
  // closes with Alt+F4 as well), and Ctrl+Shift+A and Ctrl+Shift+B for the
  // two clear buttons. Escape stays free: the window has no cancel button.
  // A shortcut of the window fires only while the window is active, so never
  // while a box is open, and none of these keys edits text.
  const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
  const std::pair<QAbstractButton*, QKeySequence> keys[] = {
      {btVraag, QKeySequence(QKeySequence::HelpContents)},
      {btExit, quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit.first()},
      {Wissen1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
      {Wissen2, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
  };
  for (const auto& [button, key] : keys) {
    button->setShortcut(key);
    button->setAccessibleDescription(QStringLiteral("Sneltoets ") +
                                     key.toString(QKeySequence::NativeText));
  }
}

void TForm1::ShowFixedColours() {
  for (const Control& c : kControls) {
    QWidget* widget = std::visit([this](auto member) -> QWidget* { return this->*member; },
                                 c.member);
    if (c.settings & kBlue)
      orbilo::window::ShowTextColour(widget, palette(), QPalette::WindowText, QColor(0, 0, 255));
    if (c.settings & kRedBold)
      orbilo::window::ShowButtonTextColour(static_cast<QAbstractButton*>(widget), palette(),
                                           QColor(255, 0, 0));
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  for (const Control& c : kControls) {
    const auto* member = std::get_if<QLineEdit* TForm1::*>(&c.member);
    if (member != nullptr && c.keyPress != nullptr && this->**member == watched) {
      // The key filter drops every Ctrl+letter here: the context menu does
      // not name keys that do nothing.
      if (event->type() == QEvent::ContextMenu) {
        orbilo::window::ShowContextMenuWithoutKeys(
            this->**member, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
      return FilterKey(this->**member, c.keyPress, event);
    }
  }
  return QWidget::eventFilter(watched, event);
}
