#include "Graden.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "accessible.h"
#include "colours.h"
#include "history.h"
#include "pictures.h"
#include "platform.h"
#include "tape_file.h"
#include "text.h"
#include "widgets.h"

TForm1* Form1 = nullptr;

// ---------------------------------------------------------------------------
// Application object and message boxes
// ---------------------------------------------------------------------------

using orbilo::window::FromUtf8;
using orbilo::window::ToUtf8;

namespace {

QString& TitleStorage() {
  static QString title;
  return title;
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
  ShowErrorBox(owner, FromUtf8(orbilo::session::BoxMessage(ToUtf8(message))));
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
constexpr std::pair<std::string_view, Member> kMembers[] = {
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

// The handlers by their names: a command button's is named after the button
// ("Convert1Click"), a key-press handler after its edit ("TUurKeyPress"), the
// window's own buttons' as the control table says.
constexpr std::pair<std::string_view, void (F::*)()> kClickHandlers[] = {
    {"Convert1Click", &F::Convert1Click}, {"Convert2Click", &F::Convert2Click},
    {"Convert3Click", &F::Convert3Click}, {"Convert4Click", &F::Convert4Click},
    {"Convert5Click", &F::Convert5Click}, {"Teluit1Click", &F::Teluit1Click},
    {"Wissen1Click", &F::Wissen1Click},   {"Wissen2Click", &F::Wissen2Click},
    {"btExitClick", &F::btExitClick},     {"btVraagClick", &F::btVraagClick},
};
constexpr std::pair<std::string_view, void (F::*)(QObject*, char16_t&)> kKeyPressHandlers[] = {
    {"TDecTekKeyPress", &F::TDecTekKeyPress},
    {"TUurKeyPress", &F::TUurKeyPress},
    {"TMinKeyPress", &F::TMinKeyPress},
    {"TSecKeyPress", &F::TSecKeyPress},
};

// The number of the handler named `control` followed by `event` ("Convert1"
// and "Click"); std::size(handlers) for none.
template <class Handlers>
constexpr std::size_t HandlerOf(const Handlers& handlers, std::string_view control,
                                std::string_view event) {
  std::size_t i = 0;
  for (const auto& [name, handler] : handlers) {
    if (name.size() == control.size() + event.size() && name.starts_with(control) &&
        name.ends_with(event))
      return i;
    ++i;
  }
  return std::size(handlers);
}

// The kind of control each kind of member holds.
template <class Widget>
constexpr orbilo::window::ControlKind KindOf() {
  using orbilo::window::ControlKind;
  if constexpr (std::is_same_v<Widget, QLabel>) return ControlKind::Label;
  if constexpr (std::is_same_v<Widget, QLineEdit>) return ControlKind::Edit;
  if constexpr (std::is_same_v<Widget, QPushButton>) return ControlKind::BitButton;
  if constexpr (std::is_same_v<Widget, QToolButton>) return ControlKind::SpeedButton;
  return ControlKind::Bevel;
}

// While compiling: each member has the control of its name and kind, once;
// every command button, every edit of input A and every button the table
// gives a handler has its handler.
constexpr bool Bindable() {
  using orbilo::window::kControls;
  if (std::size(kMembers) != std::size(kControls)) return false;
  for (const auto& entry : kMembers) {
    const std::string_view name = entry.first;
    const auto& member = entry.second;
    const auto fits = [&](const orbilo::window::ControlDescription& c) {
      return std::visit(
          [&](auto m) {
            using Widget = std::remove_pointer_t<
                std::remove_reference_t<decltype(std::declval<F&>().*m)>>;
            return name == std::string_view(c.name) && c.kind == KindOf<Widget>();
          },
          member);
    };
    if (std::count_if(std::begin(kControls), std::end(kControls), fits) != 1) return false;
  }
  for (const orbilo::window::ControlDescription& c : kControls) {
    if (c.Command() && HandlerOf(kClickHandlers, c.name, "Click") == std::size(kClickHandlers))
      return false;
    if (c.click != nullptr && HandlerOf(kClickHandlers, c.click, "") == std::size(kClickHandlers))
      return false;
    if (c.Is(orbilo::form::FieldKind::kInputA) &&
        HandlerOf(kKeyPressHandlers, c.name, "KeyPress") == std::size(kKeyPressHandlers))
      return false;
  }
  return true;
}
static_assert(Bindable(), "TForm1 and the control table disagree");

// Input B: the edit takes a text when the session does (digits only).
class SessionValidator : public QValidator {
 public:
  SessionValidator(const orbilo::session::Session& session, std::size_t field, QObject* parent)
      : QValidator(parent), session_(session), field_(field) {}
  State validate(QString& input, int&) const override {
    return session_.Accept(field_, ToUtf8(input), orbilo::session::TextSource::kPasted)
               ? Invalid
               : Acceptable;
  }

 private:
  const orbilo::session::Session& session_;
  std::size_t field_;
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
  historyAction_ = new QAction(QStringLiteral("&Geschiedenis…"), this);
  historyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  historyAction_->setShortcutContext(Qt::WindowShortcut);
  connect(historyAction_, &QAction::triggered, this, &TForm1::ShowHistory);
  addAction(historyAction_);
  setAccessibleDescription(QStringLiteral("Geschiedenis: sneltoets ") +
                           historyAction_->shortcut().toString(QKeySequence::NativeText));
  BindControls();
  SetShortcuts();
  ShowFixedColours();
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                  screen()->availableGeometry()));
  TDecTek->setFocus();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
  // The job on its way ends first: the kept tape stays whole.
  keeper_.quit();
  keeper_.wait();
  delete keeperContext_;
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
    QWidget* widget = controls_.value(FromUtf8(name));
    std::visit(
        [&](auto m) {
          using Widget = std::remove_reference_t<decltype(*(this->*m))>;
          this->*m = static_cast<Widget*>(widget);
        },
        member);
  }
  for (const orbilo::window::ControlDescription& c : orbilo::window::ControlTable()) {
    QWidget* widget = controls_.value(QLatin1String(c.name));
    if (c.Command() || c.click != nullptr) {
      const std::size_t handler = c.click != nullptr ? HandlerOf(kClickHandlers, c.click, "")
                                                     : HandlerOf(kClickHandlers, c.name, "Click");
      connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
              kClickHandlers[handler].second);
    }
    if (const std::optional<std::size_t> field = c.Field()) texts_[*field] = widget;
    if (const std::optional<std::size_t> i = c.Instruction())
      colours_[*i] = static_cast<QLabel*>(widget);
    if (c.Is(orbilo::form::FieldKind::kInputA)) {
      keyPress_.insert(widget,
                       kKeyPressHandlers[HandlerOf(kKeyPressHandlers, c.name, "KeyPress")].second);
      widget->installEventFilter(this);
    }
    if (c.Is(orbilo::form::FieldKind::kInputB)) {
      auto* edit = static_cast<QLineEdit*>(widget);
      edit->setValidator(new SessionValidator(session_, *c.Field(), edit));
      edit->installEventFilter(this);
    }
    if (c.Is(orbilo::form::FieldKind::kInputA) || c.Is(orbilo::form::FieldKind::kInputB)) {
      widget->setAccessibleDescription(FromUtf8(orbilo::session::Session::kPastePositionName) +
                                       QStringLiteral(": sneltoets ") +
                                       PastePositionKey().toString(QKeySequence::NativeText));
    }
    if (auto* result = dynamic_cast<orbilo::window::ResultLabel*>(widget))
      result->AddMenuAction(historyAction_);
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
  return ToUtf8(static_cast<QLineEdit*>(texts_[field])->text());
}

// A field the session did not name is left as it is: an edit keeps its text
// exactly as typed or pasted (even a broken surrogate pair that UTF-8 cannot
// carry), its caret and its selection.
void TForm1::ShowText(std::size_t field, std::string_view text) {
  const QString shown = FromUtf8(text);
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
  ShowErrorBox(this, FromUtf8(message));
}

// ---------------------------------------------------------------------------
// The tape: kept between runs, shown in the history
// ---------------------------------------------------------------------------

namespace {

QString& TapeFolderStorage() {
  static QString folder;
  return folder;
}

}  // namespace

void TForm1::SetTapeFolder(const QString& folder) { TapeFolderStorage() = folder; }

QString TForm1::TapeFolder() {
  return TapeFolderStorage().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       : TapeFolderStorage();
}

QString TForm1::SettingsPath() {
  const QString folder = TapeFolderStorage().isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                             : TapeFolderStorage();
  return QDir(folder).filePath(QStringLiteral("orbilo.conf"));
}

void TForm1::SetKeepingTape(bool on) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(QStringLiteral("geschiedenis/bewaren"), on);
  session_.SetKeeping(on);
}

void TForm1::TapeChanged() {
  if (history_ != nullptr) history_->Show();
}

void TForm1::ShowTapeMessage(std::string_view message) { ShowMessage(this, FromUtf8(message)); }

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The kept tape is read once the window is on the screen.
  if (!tapeOpened_) {
    tapeOpened_ = true;
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    session_.SetKeeping(settings.value(QStringLiteral("geschiedenis/bewaren"), true).toBool());
    session_.OpenTape();
  }
}

// The kept tape is read and written on a thread of its own, one job after
// the other, so that a command's results never wait for the disk; each
// job's answer comes back to the session on the window's thread.
void TForm1::KeepTape(orbilo::tape::KeepJob job) {
  OnKeeper([this, folder = TapeFolder(), job = std::move(job)] {
    orbilo::window::FileStore store(folder);
    orbilo::tape::Kept kept = orbilo::tape::Run(job, store);
    QMetaObject::invokeMethod(
        this, [this, kept = std::move(kept)]() mutable { session_.TapeKept(std::move(kept)); },
        Qt::QueuedConnection);
  });
}

// Runs `job` on the keeper's thread after the jobs before it.
void TForm1::OnKeeper(std::function<void()> job) {
  if (!keeper_.isRunning()) {
    keeperContext_ = new QObject;
    keeperContext_->moveToThread(&keeper_);
    keeper_.start();
  }
  QMetaObject::invokeMethod(keeperContext_, std::move(job), Qt::QueuedConnection);
}

void TForm1::ShowHistory() {
  if (history_ == nullptr) {
    orbilo::window::History::Actions actions;
    actions.putBack = [this](const orbilo::tape::Entry& entry, bool inputB) {
      session_.PutBack(entry, inputB ? orbilo::form::FieldKind::kInputB
                                     : orbilo::form::FieldKind::kInputA);
    };
    actions.clear = [this] { session_.ClearTape(); };
    actions.keep = [this](bool on) { SetKeepingTape(on); };
    history_ = new orbilo::window::History(session_, std::move(actions), SettingsPath(), this);
  }
  history_->Show();
  history_->show();
  history_->raise();
  history_->activateWindow();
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
  const bool passes = !session_.Accept(FieldOf(edit), ToUtf8(QString(QChar(key))),
                                       orbilo::session::TextSource::kTyped);
  return passes ? key : u'\0';
}

// What the session makes of a text typed into `edit` that is not one key:
// nullptr to let it in as it is, else the text to put in its place.
std::optional<QString> TForm1::TypedInstead(const QObject* edit, const QString& typed) const {
  const std::optional<std::string> instead =
      session_.Accept(FieldOf(edit), ToUtf8(typed), orbilo::session::TextSource::kTyped);
  if (!instead) return std::nullopt;
  return FromUtf8(*instead);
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

QKeySequence TForm1::PastePositionKey() { return orbilo::window::PastePositionKey(); }

// "Positie plakken" in the edit `edit`: the clipboard's text, read by the
// session as one position into the edit's row.
void TForm1::PastePosition(QLineEdit* edit) {
  session_.PastePosition(FieldOf(edit), ToUtf8(QGuiApplication::clipboard()->text()));
}

// The edits of input A and B: "Positie plakken" by its key and in the context
// menu; then, in input A, the key filter.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const std::size_t field = FieldOf(watched);
  if (field >= texts_.size() ||
      orbilo::form::kFields[field].kind == orbilo::form::FieldKind::kResult)
    return QWidget::eventFilter(watched, event);
  auto* edit = static_cast<QLineEdit*>(watched);
  // Its key comes before the edit's own keys and the key filter, which drops
  // every Ctrl+letter.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (QKeySequence(key->keyCombination()) == PastePositionKey()) {
      if (event->type() == QEvent::KeyPress) PastePosition(edit);
      event->accept();
      return true;
    }
  }
  const KeyPress keyPress = keyPress_.value(watched);
  if (event->type() == QEvent::ContextMenu) {
    auto* pastePosition =
        new QAction(QLatin1Char('&') + FromUtf8(orbilo::session::Session::kPastePositionName));
    pastePosition->setShortcut(PastePositionKey());
    pastePosition->setShortcutContext(Qt::WidgetShortcut);  // its key is the filter's
    connect(pastePosition, &QAction::triggered, this, [this, edit] { PastePosition(edit); });
    pastePosition->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    // In input A the key filter drops every Ctrl+letter: the menu does not
    // name keys that do nothing there.
    orbilo::window::ShowEditContextMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos(),
                                        keyPress != nullptr, {pastePosition});
    return true;
  }
  if (keyPress == nullptr) return QWidget::eventFilter(watched, event);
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
  session_.SetDecimalSeparator(point.isEmpty() ? std::string(".") : ToUtf8(point));
}
