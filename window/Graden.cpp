#include "Graden.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <exception>

#include "accessible.h"
#include "colours.h"
#include "pictures.h"
#include "platform.h"

const char* const kApplicationTitle = "Orbilo vs 0.01";
TForm1* Form1 = nullptr;

// ---------------------------------------------------------------------------
// Application object and message boxes
// ---------------------------------------------------------------------------

namespace {

QString& TitleStorage() {
  static QString title;
  return title;
}

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  orbilo::platform::Prepare(*this);
  // Every control uses the window's font: set it for the whole application
  // first, so that no control builds the platform's default font on the way.
  // The window opens on the primary screen.
  setFont(WindowFont(primaryScreen() != nullptr ? primaryScreen()->devicePixelRatio() : 1.0));
  // What screen readers are told of the window and its results.
  orbilo::window::InstallAccessibleFactory();
}

QFont WindowFont(qreal scale) {
  // A pixel size, so that high-density scaling enlarges text and geometry
  // alike. Where none of the families exists, the nearest sans-serif face of
  // the same pixel height.
  QFont font;
  font.setFamilies(orbilo::platform::WindowFontFamilies(scale));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

void TApplication::SetTitle(const QString& title) { TitleStorage() = title; }

QString TApplication::Title() { return TitleStorage(); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // Commands report their errors themselves; this only keeps any other
  // exception out of Qt's event loop.
  try {
    return QApplication::notify(receiver, event);
  } catch (const orbilo::Exception& e) {
    ShowException(activeWindow(), FromUtf8(e.Message()));
  } catch (const std::exception& e) {
    ShowException(activeWindow(), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowException(activeWindow(), QStringLiteral("Onbekende fout"));
  }
  return false;
}

namespace {

// A modal box with one OK button, titled with the application title. The
// text is plain: a pasted text is shown as it is, never as markup. When the
// box closes, the focus returns to the control that had it.
void ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
  const QPointer<QWidget> focus = QApplication::focusWidget();
  QMessageBox box(icon, TApplication::Title(), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  if (focus) {
    focus->activateWindow();
    focus->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace

void ShowMessage(QWidget* owner, const QString& text) {
  // The text separates its lines with carriage returns; a label breaks lines
  // at line feeds.
  QString shown = text;
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  ShowBox(owner, QMessageBox::NoIcon, shown);
}

void ShowException(QWidget* owner, const QString& message) {
  QString shown = message;
  if (!shown.isEmpty() && shown.back().unicode() > u'.') shown += QLatin1Char('.');
  try {
    ShowBox(owner, QMessageBox::Critical, shown);
  } catch (...) {
    // Nothing more can be shown; the program goes on.
  }
}

// ---------------------------------------------------------------------------
// TForm1
// ---------------------------------------------------------------------------

namespace {

using orbilo::TFormState;

// Which edit shows which input text, which label which result, and which
// label which colour.
struct InputField {
  std::string TFormState::* text;
  QLineEdit* TForm1::* edit;
};
constexpr InputField kInputs[] = {
    {&TFormState::TDecTek, &TForm1::TDecTek}, {&TFormState::TUur, &TForm1::TUur},
    {&TFormState::TMin, &TForm1::TMin},       {&TFormState::TSec, &TForm1::TSec},
    {&TFormState::ZTeken, &TForm1::ZTeken},   {&TFormState::ZGraden, &TForm1::ZGraden},
    {&TFormState::ZMin, &TForm1::ZMin},       {&TFormState::ZSec, &TForm1::ZSec},
};

struct ResultField {
  std::string TFormState::* text;
  QLabel* TForm1::* label;
};
constexpr ResultField kResults[] = {
    {&TFormState::BoogTijd, &TForm1::BoogTijd}, {&TFormState::GraadDec, &TForm1::GraadDec},
    {&TFormState::SterBeeld, &TForm1::SterBeeld}, {&TFormState::Label8, &TForm1::Label8},
    {&TFormState::Label9, &TForm1::Label9},     {&TFormState::Label10, &TForm1::Label10},
};

struct ColourField {
  orbilo::TColor TFormState::* colour;
  QLabel* TForm1::* label;
};
constexpr ColourField kColours[] = {
    {&TFormState::Label1, &TForm1::Label1}, {&TFormState::Label2, &TForm1::Label2},
    {&TFormState::Label3, &TForm1::Label3}, {&TFormState::Label4, &TForm1::Label4},
    {&TFormState::Label5, &TForm1::Label5}, {&TFormState::Label7, &TForm1::Label7},
};

// The characters a key press types, as a keyboard sends them: Backspace
// U+0008, Return and Enter U+000D, Ctrl+letter its control code, and every
// other key its printable text, whatever the modifiers held with it: Windows
// sends AltGr as Ctrl+Alt with the character it types ("€", "@", "{"), X11
// sends Alt and Super chords with their letter and the level-3 shift with its
// character. Empty for keys that type no character (arrows, Home, End,
// Delete, Tab, modifiers, and chords whose text is a control code).
QString TypedText(const QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
  if (key == Qt::Key_Backspace) return QString(QChar(u'\b'));
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return QString(QChar(u'\r'));
  if (modifiers == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
    return QString(QChar(static_cast<char16_t>(key - Qt::Key_A + 1)));
  const QString text = event->text();
  for (QChar c : text) {
    if (!c.isPrint()) return {};
  }
  return text;
}

// Alt or Meta without Ctrl: a command key (Alt+letter, Super+letter, the
// digits of an Alt+numpad code), never typing, though the window system
// gives it a text. Ctrl+Alt is AltGr on Windows and types.
bool CommandChord(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  return (modifiers & (Qt::AltModifier | Qt::MetaModifier)) && !(modifiers & Qt::ControlModifier);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Orbilo vs 2.0"));
  // Fixed size: a title bar with the system menu, minimise and close only,
  // and on Windows a single border without the resizing frame.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  ShowFontForScale();
  setFixedSize(348, 369);
  setWindowIcon(orbilo::window::MainIcon());
  ReadFormatSettings();
  BuildControls();
  SetShortcuts();
  ShowFixedColours();
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                  screen()->availableGeometry()));
  TDecTek->setFocus();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

// The window's font for the scale of the screen it is on; the message boxes,
// which take the application's font, get the same.
void TForm1::ShowFontForScale() {
  const QFont font = WindowFont(devicePixelRatio());
  if (font == QApplication::font() && font == this->font()) return;
  QApplication::setFont(font);
  setFont(font);
}

bool TForm1::event(QEvent* event) {
  // Moved to a screen of another scale (each monitor may have its own).
  if (event->type() == QEvent::ScreenChangeInternal) ShowFontForScale();
  return QWidget::event(event);
}

QString TForm1::InformationText() {
  return QStringLiteral(
      "Orbilo vs 2.0\r\r"
      "Rekenhulp voor astrologen\r\r"
      "Tijd en boog, decimalen, tekens en posities\r\r"
      "Gemaakt door het Orbilo-team\r\r" ORBILO_HOMEPAGE);
}

void TForm1::RunCommand(orbilo::Command command, QLabel* instruction) {
  for (const InputField& f : kInputs) state_.*f.text = (this->*f.edit)->text().toStdString();
  const orbilo::TFormState before = state_;
  ShowLastCommand(instruction);
  try {
    command(state_, format_);
  } catch (const orbilo::Exception& e) {
    ShowState(before);  // what the command wrote stays and shows behind the box
    ShowException(this, FromUtf8(e.Message()));
    return;
  }
  ShowState(before);
}

// The blue of an instruction label does not say which command ran last:
// adding B to A leaves the command on A that ran before it blue as well, and
// a clear changes no colour. Screen readers are told it in words, as the
// description of that command's instruction label; after a clear, of none.
void TForm1::ShowLastCommand(QLabel* instruction) {
  for (const ColourField& f : kColours) {
    QLabel* label = this->*f.label;
    const QString description =
        label == instruction ? QString::fromUtf8(orbilo::window::kRanLast) : QString();
    if (label->accessibleDescription() != description) label->setAccessibleDescription(description);
  }
}

// Shows what the command changed. A widget whose text or colour the command
// did not change is left as it is: an edit keeps its text exactly as typed or
// pasted (even a broken surrogate pair that UTF-8 cannot carry), its caret and
// its selection.
void TForm1::ShowState(const orbilo::TFormState& before) {
  for (const InputField& f : kInputs) {
    if (state_.*f.text != before.*f.text) (this->*f.edit)->setText(FromUtf8(state_.*f.text));
  }
  for (const ResultField& f : kResults) {
    if (state_.*f.text != before.*f.text) {
      QLabel* label = this->*f.label;
      const QString shown = label->text();
      label->setText(FromUtf8(state_.*f.text));
      label->adjustSize();  // grows to the right from its fixed left edge
      orbilo::window::AnnounceTextChange(label, shown);
    }
  }
  ShowColours(&before);
}

// The colours of the instruction labels; all of them without `before`, as
// after a change of the colour scheme.
void TForm1::ShowColours(const orbilo::TFormState* before) {
  for (const ColourField& f : kColours) {
    if (before != nullptr && state_.*f.colour == before->*f.colour) continue;
    QColor colour = palette().color(QPalette::WindowText);
    if (state_.*f.colour == orbilo::clBlack) colour = QColor(0, 0, 0);
    if (state_.*f.colour == orbilo::clBlue) colour = QColor(0, 0, 255);
    orbilo::window::ShowTextColour(this->*f.label, palette(), QPalette::WindowText, colour);
  }
}

void TForm1::Convert1Click() { RunCommand(orbilo::Convert1Click, Label1); }
void TForm1::Convert2Click() { RunCommand(orbilo::Convert2Click, Label2); }
void TForm1::Convert3Click() { RunCommand(orbilo::Convert3Click, Label3); }
void TForm1::Convert4Click() { RunCommand(orbilo::Convert4Click, Label4); }
void TForm1::Convert5Click() { RunCommand(orbilo::Convert5Click, Label5); }
void TForm1::Teluit1Click() { RunCommand(orbilo::Teluit1Click, Label7); }
void TForm1::Wissen1Click() { RunCommand(orbilo::Wissen1Click, nullptr); }
void TForm1::Wissen2Click() { RunCommand(orbilo::Wissen2Click, nullptr); }

void TForm1::btExitClick() { close(); }

void TForm1::btVraagClick() { ShowMessage(this, InformationText()); }

void TForm1::TDecTekKeyPress(QObject*, char16_t& key) { key = orbilo::CijferFilter(key); }
void TForm1::TUurKeyPress(QObject*, char16_t& key) { key = orbilo::CijferFilter(key); }
void TForm1::TMinKeyPress(QObject*, char16_t& key) { key = orbilo::CijferFilter(key); }
void TForm1::TSecKeyPress(QObject*, char16_t& key) { key = orbilo::CijferFilter(key); }

bool TForm1::FilterKey(QLineEdit* edit, void (TForm1::*keyPress)(QObject*, char16_t&),
                       QEvent* event) {
  const auto filter = [&](const QString& typed) {
    QString kept;
    for (QChar c : typed) {
      char16_t key = c.unicode();
      (this->*keyPress)(edit, key);
      if (key != u'\0') kept += QChar(key);
    }
    return kept;
  };
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = TypedText(key);
    if (typed.isEmpty()) return false;  // types no character: the edit handles it
    if (CommandChord(key)) return true;
    const QString kept = filter(typed);
    if (kept == typed) return false;
    // A key that types several characters at once: insert the digits the
    // filter leaves, drop the key itself.
    QString digits;
    for (QChar c : kept) {
      if (c >= u'0' && c <= u'9') digits += c;
    }
    if (!digits.isEmpty()) edit->insert(digits);
    return true;
  }
  if (event->type() == QEvent::InputMethod) {  // composed text, such as dead keys
    auto* input = static_cast<QInputMethodEvent*>(event);
    const QString kept = filter(input->commitString());
    if (kept != input->commitString())
      input->setCommitString(kept, input->replacementStart(), input->replacementLength());
  }
  return false;
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadFormatSettings();
  // A new colour scheme: every specified colour again, readable on it.
  if (event->type() == QEvent::PaletteChange && Label1 != nullptr) {
    ShowFixedColours();
    ShowColours(nullptr);
  }
  QWidget::changeEvent(event);
}

void TForm1::ReadFormatSettings() {
  const QString point = orbilo::platform::DecimalSeparator();
  format_.DecimalSeparator = point.isEmpty() ? std::string(".") : point.toStdString();
}
