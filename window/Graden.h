// The module Graden: Orbilo's one window, TForm1, and the application object.
//
// The window is a view of the core's session (orbilo/session.h): it forwards
// what the user does (a click, a key typed or a text pasted into an edit) and
// shows what the session tells it (a field's text, an instruction's colour
// and whether its command ran last, an error box). The cycle of a command,
// the key filter and the error messages are the session's; no command reads
// a widget.
#pragma once

#include "orbilo/core.h"
#include "orbilo/form.h"
#include "orbilo/session.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QThread>
#include <QWidget>

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <vector>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "control_table.h"
#include "controls.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orbilo::window {
class Bevel;
class History;
}

// The application object. It carries the application title, the title of
// every message box; its notify() is a safety net that turns an exception
// escaping an event handler into the error box instead of ending the program.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  static void SetTitle(const QString& title);
  static QString Title();
};

// "Orbilo vs 0.01", the application title.
using orbilo::window::kApplicationTitle;

// The modal boxes of the program, titled with the application title. The
// message of an error gets a full stop when its last character's code lies
// above that of the full stop ("... value" -> "... value.").
void ShowMessage(QWidget* owner, const QString& text);
void ShowException(QWidget* owner, const QString& message);

class TForm1 : public QWidget, private orbilo::session::View {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls of the control table, each bound by its name.
  QLineEdit* TUur{};
  QLineEdit* TMin{};
  QLineEdit* TSec{};
  QLabel* BoogTijd{};
  QLabel* GraadDec{};
  QLabel* Label1{};
  QLabel* Label0{};
  QToolButton* Wissen1{};
  QLabel* Label00{};
  QPushButton* btExit{};
  QLabel* Label2{};
  QLabel* Label3{};
  QLabel* Label4{};
  QLineEdit* TDecTek{};
  QLabel* SterBeeld{};
  orbilo::window::Bevel* Bevel1{};
  QPushButton* Convert1{};
  QPushButton* Convert2{};
  QPushButton* Convert3{};
  QPushButton* Convert4{};
  QPushButton* Convert5{};
  QLabel* Label5{};
  QPushButton* btVraag{};
  QLineEdit* ZTeken{};
  QLineEdit* ZGraden{};
  QLineEdit* ZMin{};
  QLineEdit* ZSec{};
  orbilo::window::Bevel* Bevel2{};
  QLabel* Label6{};
  QToolButton* Wissen2{};
  QPushButton* Teluit1{};
  QLabel* Label7{};
  QLabel* Label8{};
  QLabel* Label9{};
  QLabel* Label11{};
  QLabel* Label12{};
  QLabel* Label10{};

  // Event handlers, one per bound event: a command button's runs its command
  // in the session; a key press in input A gets the character the session's
  // key filter leaves of it.
  void Convert1Click();
  void Convert2Click();
  void Convert3Click();
  void Convert4Click();
  void Convert5Click();
  void Teluit1Click();
  void Wissen1Click();
  void Wissen2Click();
  void btExitClick();
  void btVraagClick();
  void TDecTekKeyPress(QObject* sender, char16_t& key);
  void TUurKeyPress(QObject* sender, char16_t& key);
  void TMinKeyPress(QObject* sender, char16_t& key);
  void TSecKeyPress(QObject* sender, char16_t& key);

  const orbilo::TFormState& State() const { return session_.State(); }
  const orbilo::FormatSettings& Format() const { return session_.Format(); }

  // The text of the information message: five lines, two carriage returns
  // between each two.
  static QString InformationText();

  // The tape of every command with a result, kept (unless the user turned
  // keeping off) in the user's data folder, QStandardPaths::AppDataLocation,
  // unless a folder is set before the window is made: the session reads it
  // once the window shows and has it written after each command
  // (orbilo/tape_keeping.h). The user's choices (keeping, the folder of the
  // last CSV) are kept in the settings file, in the configuration folder or
  // in the folder set.
  static void SetTapeFolder(const QString& folder);
  static QString SettingsPath();
  const orbilo::tape::Tape& Tape() const { return session_.Tape(); }
  orbilo::session::Session& Session() { return session_; }
  // The window "Geschiedenis" (Ctrl+H, and the results' context menu), made
  // when first opened.
  void ShowHistory();
  orbilo::window::History* HistoryWindow() const { return history_; }
  QAction* HistoryAction() const { return historyAction_; }
  // "Positie plakken": its key (Ctrl+Shift+V), in any edit of input A or B
  // and in their context menus.
  static QKeySequence PastePositionKey();
  void PastePosition(QLineEdit* edit);
  // A job of the tape's keeper is on its way (tests wait for its end).
  bool KeepingTape() const { return session_.KeepingTape(); }
  // The user's choice to keep the tape between runs, remembered.
  void SetKeepingTape(bool on);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  using KeyPress = void (TForm1::*)(QObject*, char16_t&);

  // The session's view.
  std::string FieldText(std::size_t field) override;
  void ShowText(std::size_t field, std::string_view text) override;
  void ShowInstruction(std::size_t instruction, orbilo::TColor colour, bool ranLast) override;
  void ShowError(std::string_view message) override;
  void TapeChanged() override;
  void KeepTape(orbilo::tape::KeepJob job) override;
  void ShowTapeMessage(std::string_view message) override;

  static QString TapeFolder();
  void OnKeeper(std::function<void()> job);

  void ShowFontForScale();
  void BindControls();
  void SetShortcuts();
  void ShowFixedColours();
  void ReadFormatSettings();
  bool FilterKey(QLineEdit* edit, KeyPress keyPress, QEvent* event);
  char16_t AcceptedKey(const QObject* edit, char16_t key) const;
  std::optional<QString> TypedInstead(const QObject* edit, const QString& typed) const;
  // The field (orbilo::form::kFields) of an edit.
  std::size_t FieldOf(const QObject* edit) const;

  orbilo::session::Session session_{*this};
  orbilo::window::Controls controls_;
  // The widgets that show the session's fields and instructions, in the
  // order of the form's tables: the edits of the inputs and the labels of
  // the results, and the instruction labels.
  std::array<QWidget*, std::size(orbilo::form::kFields)> texts_{};
  std::array<QLabel*, std::size(orbilo::form::kInstructions)> colours_{};
  // The edits of input A and their key-press handlers.
  QHash<const QObject*, KeyPress> keyPress_;

  QAction* historyAction_{};
  orbilo::window::History* history_{};
  bool tapeOpened_ = false;  // the session was told that the tape can be kept
  QThread keeper_;
  QObject* keeperContext_{};
};

// The main window, created at start-up.
extern TForm1* Form1;
