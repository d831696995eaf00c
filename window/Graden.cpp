#include "Graden.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <cstddef>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "accessible.h"
#include "colours.h"
#include "pictures.h"
#include "platform.h"
#include "widgets.h"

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
  setFont(orbilo::window::WindowFont(primaryScreen() != nullptr ? primaryScreen()->devicePixelRatio()
                                                                : 1.0));
  // What screen readers are told of the window and its results.
  orbilo::window::InstallAccessibleFactory(
      [](const QObject* object) { return qobject_cast<const TForm1*>(object) != nullptr; });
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

// The error box with a message as it is.
void ShowErrorBox(QWidget* owner, const QString& message) {
  try {
    ShowBox(owner, QMessageBox::Critical, message);
  } catch (...) {
    // Nothing more can be shown; the program goes on.
  }
}

void ShowException(QWidget* owner, const QString& message) {
  const QByteArray utf8 = message.toUtf8();
  ShowErrorBox(owner, FromUtf8(orbilo::session::BoxMessage(
                          std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))));
}

// ---------------------------------------------------------------------------
// TForm1
// ---------------------------------------------------------------------------

namespace {

using orbilo::window::Bevel;
using F = TForm1;

// The form's members, each bound to the control of the table with its name.
using Member = std::variant<QLabel* F::*, QLineEdit* F::*, QPushButton* F::*, QToolButton* F::*,
                            Bevel* F::*>;
const std::pair<const char*, Member> kMembers[] = {
    {"TUur", &F::TUur},         {"TMin", &F::TMin},         {"TSec", &F::TSec},
    {"BoogTijd", &F::BoogTijd}, {"GraadDec", &F::GraadDec}, {"Label1", &F::Label1},
    {"Label0", &F::Label0},     {"Wissen1", &F::Wissen1},   {"Label00", &F::Label00},
    {"btExit", &F::btExit},     {"Label2", &F::Label2},     {"Label3", &F::Label3},
    {"Label4", &F::Label4},     {"TDecTek", &F::TDecTek},   {"SterBeeld", &F::SterBeeld},
    {"Bevel1", &F::Bevel1},     {"Convert1", &F::Convert1}, {"Convert2", &F::Convert2},
    {"Convert3", &F::Convert3}, {"Convert4", &F::Convert4}, {"Convert5", &F::Convert5},
    {"Label5", &F::Label5},     {"btVraag", &F::btVraag},   {"ZTeken", &F::ZTeken},
    {"ZGraden", &F::ZGraden},   {"ZMin", &F::ZMin},         {"ZSec", &F::ZSec},
    {"Bevel2", &F::Bevel2},     {"Label6", &F::Label6},     {"Wissen2", &F::Wissen2},
    {"Teluit1", &F::Teluit1},   {"Label7", &F::Label7},     {"Label8", &F::Label8},
    {"Label9", &F::Label9},     {"Label11", &F::Label11},   {"Label12", &F::Label12},
    {"Label10", &F::Label10},
};

// The handlers by the names the control table gives them.
const std::pair<const char*, void (F::*)()> kClickHandlers[] = {
    {"Convert1Click", &F::Convert1Click}, {"Convert2Click", &F::Convert2Click},
    {"Convert3Click", &F::Convert3Click}, {"Convert4Click", &F::Convert4Click},
    {"Convert5Click", &F::Convert5Click}, {"Teluit1Click", &F::Teluit1Click},
    {"Wissen1Click", &F::Wissen1Click},   {"Wissen2Click", &F::Wissen2Click},
    {"btExitClick", &F::btExitClick},     {"btVraagClick", &F::btVraagClick},
};
const std::pair<const char*, void (F::*)(QObject*, char16_t&)> kKeyPressHandlers[] = {
    {"TDecTekKeyPress", &F::TDecTekKeyPress},
    {"TUurKeyPress", &F::TUurKeyPress},
    {"TMinKeyPress", &F::TMinKeyPress},
    {"TSecKeyPress", &F::TSecKeyPress},
};

// The handler named `name`; the program stops at once on a name that the
// form does not have (a control table that does not fit the form).
template <class Handler, std::size_t N>
Handler Find(const std::pair<const char*, Handler> (&handlers)[N], const char* name) {
  for (const auto& [handlerName, handler] : handlers) {
    if (std::strcmp(handlerName, name) == 0) return handler;
  }
  qFatal("TForm1 has no handler %s", name);
}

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
  setWindowTitle(QString::fromUtf8(orbilo::window::kWindowTitle));
  // Fixed size: a title bar with the system menu, minimise and close only,
  // and on Windows a single border without the resizing frame.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  ShowFontForScale();
  setFixedSize(orbilo::window::kWindowWidth, orbilo::window::kWindowHeight);
  setWindowIcon(orbilo::window::MainIcon());
  ReadFormatSettings();
  BindControls();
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
  const QFont font = orbilo::window::WindowFont(devicePixelRatio());
  if (font == QApplication::font() && font == this->font()) return;
  QApplication::setFont(font);
  setFont(font);
}

bool TForm1::event(QEvent* event) {
  // Moved to a screen of another scale (each monitor may have its own).
  if (event->type() == QEvent::ScreenChangeInternal) ShowFontForScale();
  return QWidget::event(event);
}

QString TForm1::InformationText() { return orbilo::window::InformationText(); }

// Makes the controls of the table, binds each to the member of its name and
// its events to the handlers the table names, and takes the widgets that
// show the state in the order of the form's tables.
void TForm1::BindControls() {
  controls_ = orbilo::window::BuildControls(this);
  for (const auto& [name, member] : kMembers) {
    QWidget* widget = controls_.value(QLatin1String(name));
    const bool bound = std::visit(
        [&](auto m) {
          using Widget = std::remove_reference_t<decltype(*(this->*m))>;
          this->*m = dynamic_cast<Widget*>(widget);
          return this->*m != nullptr;
        },
        member);
    if (!bound) qFatal("the control table has no %s of its kind", name);
  }
  for (const orbilo::window::ControlDescription& c : orbilo::window::ControlTable()) {
    QWidget* widget = controls_.value(QLatin1String(c.name));
    if (c.click != nullptr) {
      connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
              Find(kClickHandlers, c.click));
    }
    if (c.keyPress != nullptr) {
      keyPress_.insert(widget, Find(kKeyPressHandlers, c.keyPress));
      widget->installEventFilter(this);
    }
  }
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    const orbilo::form::TextField& f = orbilo::form::kTexts[i];
    QWidget* widget = controls_.value(QString::fromUtf8(f.name.data(), qsizetype(f.name.size())));
    const bool fits = f.kind == orbilo::form::FieldKind::kResult
                          ? qobject_cast<QLabel*>(widget) != nullptr
                          : qobject_cast<QLineEdit*>(widget) != nullptr;
    if (!fits) qFatal("no control of its kind shows the field %s", f.name.data());
    texts_[i] = widget;
  }
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    const std::string_view name = orbilo::form::kColours[i].name;
    colours_[i] = qobject_cast<QLabel*>(
        controls_.value(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    if (colours_[i] == nullptr) qFatal("no label shows the colour %s", name.data());
  }
}

void TForm1::SetShortcuts() {
  // The buttons that Tab passes by get a key each, named in their accessible
  // description.
  for (const orbilo::window::Shortcut& s : orbilo::window::Shortcuts()) {
    auto* button = static_cast<QAbstractButton*>(controls_.value(QLatin1String(s.button)));
    button->setShortcut(s.key);
    button->setAccessibleDescription(QStringLiteral("Sneltoets ") +
                                     s.key.toString(QKeySequence::NativeText));
  }
}

void TForm1::ShowFixedColours() { orbilo::window::ShowFixedColours(controls_, palette()); }

std::size_t TForm1::FieldOf(const QObject* edit) const {
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    if (texts_[i] == edit) return i;
  }
  return texts_.size();
}

// ---------------------------------------------------------------------------
// The session's view
// ---------------------------------------------------------------------------

std::string TForm1::FieldText(std::size_t field) {
  return static_cast<QLineEdit*>(texts_[field])->text().toStdString();
}

// A field the session did not name is left as it is: an edit keeps its text
// exactly as typed or pasted (even a broken surrogate pair that UTF-8 cannot
// carry), its caret and its selection.
void TForm1::ShowText(std::size_t field, std::string_view text) {
  const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (auto* edit = qobject_cast<QLineEdit*>(texts_[field])) {
    edit->setText(shown);
    return;
  }
  auto* label = static_cast<QLabel*>(texts_[field]);
  const QString before = label->text();
  label->setText(shown);
  label->adjustSize();  // grows to the right from its fixed left edge
  orbilo::window::AnnounceTextChange(label, before);
}

// The blue of an instruction label does not say which command ran last:
// adding B to A leaves the command on A that ran before it blue as well, and
// a clear changes no colour. Screen readers are told it in words, as the
// description of that command's instruction label.
void TForm1::ShowInstruction(std::size_t instruction, orbilo::TColor colour, bool ranLast) {
  QLabel* label = colours_[instruction];
  const QString description = ranLast ? QString::fromUtf8(orbilo::window::kRanLast) : QString();
  if (label->accessibleDescription() != description) label->setAccessibleDescription(description);
  QColor shown = palette().color(QPalette::WindowText);
  if (colour == orbilo::clBlack) shown = orbilo::window::kPureBlack;
  if (colour == orbilo::clBlue) shown = orbilo::window::kPureBlue;
  orbilo::window::ShowTextColour(label, palette(), QPalette::WindowText, shown);
}

void TForm1::ShowError(std::string_view message) {
  ShowErrorBox(this, QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------

void TForm1::Convert1Click() { session_.Run(orbilo::form::CommandOfButton("Convert1")); }
void TForm1::Convert2Click() { session_.Run(orbilo::form::CommandOfButton("Convert2")); }
void TForm1::Convert3Click() { session_.Run(orbilo::form::CommandOfButton("Convert3")); }
void TForm1::Convert4Click() { session_.Run(orbilo::form::CommandOfButton("Convert4")); }
void TForm1::Convert5Click() { session_.Run(orbilo::form::CommandOfButton("Convert5")); }
void TForm1::Teluit1Click() { session_.Run(orbilo::form::CommandOfButton("Teluit1")); }
void TForm1::Wissen1Click() { session_.Run(orbilo::form::CommandOfButton("Wissen1")); }
void TForm1::Wissen2Click() { session_.Run(orbilo::form::CommandOfButton("Wissen2")); }

void TForm1::btExitClick() { close(); }

void TForm1::btVraagClick() { ShowMessage(this, InformationText()); }

// The key-press handlers of input A: the character that the session's key
// filter leaves of the key, U+0000 to drop it.
void TForm1::TDecTekKeyPress(QObject* sender, char16_t& key) { key = AcceptedKey(sender, key); }
void TForm1::TUurKeyPress(QObject* sender, char16_t& key) { key = AcceptedKey(sender, key); }
void TForm1::TMinKeyPress(QObject* sender, char16_t& key) { key = AcceptedKey(sender, key); }
void TForm1::TSecKeyPress(QObject* sender, char16_t& key) { key = AcceptedKey(sender, key); }

char16_t TForm1::AcceptedKey(const QObject* edit, char16_t key) const {
  const QByteArray typed = QString(QChar(key)).toUtf8();
  const bool passes = !session_.Accept(FieldOf(edit), std::string_view(typed.constData(),
                                                                       static_cast<std::size_t>(typed.size())),
                                       orbilo::session::Entry::kTyped);
  return passes ? key : u'\0';
}

// What the session makes of a text typed into `edit` that is not one key:
// nullptr to let it in as it is, else the text to put in its place.
std::optional<QString> TForm1::TypedInstead(const QObject* edit, const QString& typed) const {
  const QByteArray utf8 = typed.toUtf8();
  const std::optional<std::string> instead = session_.Accept(
      FieldOf(edit), std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
      orbilo::session::Entry::kTyped);
  if (!instead) return std::nullopt;
  return QString::fromStdString(*instead);
}

bool TForm1::FilterKey(QLineEdit* edit, KeyPress keyPress, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = TypedText(key);
    if (typed.isEmpty()) return false;  // types no character: the edit handles it
    if (CommandChord(key)) return true;
    if (typed.size() == 1) {  // one character: the edit's key-press handler
      char16_t kept = typed.front().unicode();
      (this->*keyPress)(edit, kept);
      return kept != typed.front().unicode();
    }
    // A key that types several characters at once: what the session leaves
    // of them goes in, the key itself does not.
    const std::optional<QString> instead = TypedInstead(edit, typed);
    if (!instead) return false;
    if (!instead->isEmpty()) edit->insert(*instead);
    return true;
  }
  if (event->type() == QEvent::InputMethod) {  // composed text, such as dead keys
    auto* input = static_cast<QInputMethodEvent*>(event);
    if (const std::optional<QString> instead = TypedInstead(edit, input->commitString()))
      input->setCommitString(*instead, input->replacementStart(), input->replacementLength());
  }
  return false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const KeyPress keyPress = keyPress_.value(watched);
  if (keyPress == nullptr) return QWidget::eventFilter(watched, event);
  auto* edit = static_cast<QLineEdit*>(watched);
  // The key filter drops every Ctrl+letter here: the context menu does not
  // name keys that do nothing.
  if (event->type() == QEvent::ContextMenu) {
    orbilo::window::ShowContextMenuWithoutKeys(edit,
                                               static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return FilterKey(edit, keyPress, event);
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadFormatSettings();
  // A new colour scheme: every specified colour again, readable on it.
  if (event->type() == QEvent::PaletteChange && Label1 != nullptr) {
    ShowFixedColours();
    session_.ShowInstructions();
  }
  QWidget::changeEvent(event);
}

void TForm1::ReadFormatSettings() {
  const QString point = orbilo::platform::DecimalSeparator();
  session_.SetDecimalSeparator(point.isEmpty() ? std::string(".") : point.toStdString());
}
