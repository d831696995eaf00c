/*
 * Lists the session's tape in rows and turns what the user picks there into clipboard text, a CSV
 * file or a request to the owner. The commands are QActions shared by the buttons, the keys and
 * the context menu, so ShowEnabled switches a command in one place for them. The session is only
 * read here: changes leave through the callbacks in actions_, and the rows follow when Show is
 * called again. Until the first Show the list is empty. Between two calls of Show, shown_ is what
 * ties a row to its number in the tape.
 */
#include "history.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "text.h"

namespace orbilo::window {

namespace {

using TapeForm = session::Session::TapeForm;

void SetClipboard(const std::string& text) { QApplication::clipboard()->setText(FromUtf8(text)); }

// Written by SaveCsv once a file is in place and read by CsvStart, so both must use this one key.
const QString kCsvFolderKey = QStringLiteral("geschiedenis/csv-map");

}  // namespace

History::History(const session::Session& session, Actions actions, QString settingsPath,
                 QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      actions_(std::move(actions)),
      settingsPath_(std::move(settingsPath)) {
  setWindowTitle(FromUtf8(tape::words::kTitle));
  // Closing only hides the window, so the object with its rows and choice stays usable and can be
  // shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(780, 320);

  model_ = new QStandardItemModel(0, static_cast<int>(std::size(tape::kShownColumns)), this);
  QStringList headers;
  for (std::string_view column : tape::kShownColumns) headers << FromUtf8(column);
  model_->setHorizontalHeaderLabels(headers);
  list_ = new QTreeView(this);
  list_->setModel(model_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setAllColumnsShowFocus(true);
  list_->setAccessibleName(FromUtf8(tape::words::kTitle));
  list_->setAccessibleDescription(FromUtf8(tape::words::kDescription));
  list_->header()->setStretchLastSection(true);

  // Makes a command that answers its key only while the focus is in this window. The addAction
  // call is what makes the shortcut work, since Qt ignores the shortcut of an action that no
  // widget holds. An empty key leaves the command to the button and the menu.
  const auto action = [this](std::string_view text, const QKeySequence& key, auto slot) {
    auto* a = new QAction(FromUtf8(text), this);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
    return a;
  };
  copy_ = action(tape::words::kCopyChosen, QKeySequence::Copy, &History::CopyChosen);
  copyAll_ = action(tape::words::kCopyAll, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &History::CopyAll);
  save_ = action(tape::words::kSaveCsv, QKeySequence::Save, &History::SaveCsvAsked);
  backA_ = action(tape::words::kPutBackA, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_A),
                  [this] { PutBack(false); });
  backB_ = action(tape::words::kPutBackB, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_B),
                  [this] { PutBack(true); });
  clear_ = action(tape::words::kClear, QKeySequence(), &History::ClearAsked);
  // The click has already changed the check mark when this runs. ShowEnabled then sets it from the
  // session, so a choice the session did not take is undone on screen.
  keep_ = action(tape::words::kKeepChoice, QKeySequence(), [this](bool on) {
    if (actions_.keep) actions_.keep(on);
    ShowEnabled();
  });
  keep_->setCheckable(true);
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  // A default action gives the button its text and its enabled state. keep_ is left out because
  // keepBox_ stands for it below the row.
  for (QAction* a : {copy_, copyAll_, save_, backA_, backB_, clear_}) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(a);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::StrongFocus);
    if (!a->shortcut().isEmpty()) {
      button->setAccessibleDescription(QStringLiteral("Sneltoets ") +
                                       a->shortcut().toString(QKeySequence::NativeText));
    }
    buttons->addWidget(button);
  }
  buttons->addStretch();
  keepBox_ = new QCheckBox(keep_->text(), this);
  keepBox_->setToolTip(FromUtf8(tape::words::kKeepChoiceDescription));
  keepBox_->setAccessibleDescription(FromUtf8(tape::words::kKeepChoiceDescription));
  // The box and the menu's entry both show the session's choice (ShowEnabled);
  // a click on either asks for the other choice.
  connect(keepBox_, &QCheckBox::clicked, this, [this](bool on) {
    if (actions_.keep) actions_.keep(on);
    ShowEnabled();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  layout->addWidget(keepBox_);

  // Both signals are needed: the current row can move without a change of the selection, and the
  // session is asked about both. The selection model exists only once setModel has run, and
  // another setModel would replace it and drop these connections.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &History::ShowEnabled);
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &History::ShowEnabled);
  // The list would copy its current cell alone.
  list_->installEventFilter(this);
  ShowEnabled();
}

// Returns the one shared function by reference, so assigning to the result changes it for the
// whole program.
std::function<QString(QWidget*, const QString&)>& History::AskFileName() {
  static std::function<QString(QWidget*, const QString&)> ask;
  return ask;
}

// Counts back from the newest entry: with shown_ at 5, row 0 is entry 4 and row 4 is entry 0. It
// uses the size at the last Show, not the present one, so rows keep their numbers when entries are
// added at the end. If the tape has shrunk, the number may lie past its end, which callers that
// index the tape must check.
std::size_t History::EntryOfRow(int row) const {
  return shown_ - 1 - static_cast<std::size_t>(row);
}

void History::Show() {
  // The chosen entries by what they are, to choose them again.
  const auto& entries = session_.Tape().Entries();
  // Copies, because removing the rows below clears both the selection and the current index. This
  // must also come before shown_ changes, since the old rows are numbered by the old size.
  std::vector<tape::Entry> chosen;
  for (std::size_t i : Chosen()) {
    if (i < entries.size()) chosen.push_back(entries[i]);
  }
  std::optional<tape::Entry> current;
  if (list_->currentIndex().isValid() && EntryOfRow(list_->currentIndex().row()) < entries.size())
    current = entries[EntryOfRow(list_->currentIndex().row())];

  // From here EntryOfRow counts by the new tape, which the loop over the new rows relies on.
  shown_ = entries.size();
  model_->setRowCount(0);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    QList<QStandardItem*> row;
    for (const std::string& text : tape::Shown(*it)) row << new QStandardItem(FromUtf8(text));
    model_->appendRow(row);
  }
  for (int column = 0; column < 4; ++column) list_->resizeColumnToContents(column);

  // Gathered first and applied in one call. The ranges span all columns because Chosen counts a
  // row only when the whole of it is selected.
  QItemSelection selection;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const tape::Entry& entry = entries[EntryOfRow(row)];
    if (std::find(chosen.begin(), chosen.end(), entry) != chosen.end())
      selection.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
    if (current && entry == *current)
      list_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
  }
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // At first the newest entry is the chosen one.
  if (!list_->currentIndex().isValid() && model_->rowCount() > 0)
    list_->selectionModel()->setCurrentIndex(
        model_->index(0, 0), chosen.empty() ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                            : QItemSelectionModel::NoUpdate);
  // Called outright because the tape or the session's choice may have changed without any signal
  // from the selection, as when an empty list stays empty.
  ShowEnabled();
}

// Walks the rows downwards, so the numbers descend: with five entries and rows 0 and 2 selected
// the result is 4, 2.
std::vector<std::size_t> History::Chosen() const {
  std::vector<std::size_t> chosen;
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (list_->selectionModel()->isRowSelected(row, {})) chosen.push_back(EntryOfRow(row));
  }
  return chosen;
}

// With nothing chosen the clipboard keeps what it had.
void History::CopyChosen() const {
  const std::vector<std::size_t> chosen = Chosen();
  if (!chosen.empty()) SetClipboard(session_.TapeText(TapeForm::kLines, chosen));
}

void History::CopyAll() const {
  if (shown_ > 0) SetClipboard(session_.TapeText(TapeForm::kLines));
}

bool History::SaveCsv(const QString& path) {
  const std::string csv = session_.TapeText(TapeForm::kCsv);
  QSaveFile file(path);
  // QSaveFile writes to a temporary file that commit puts in place, so a failure leaves an
  // existing file at the path as it was. A short write counts as a failure too.
  if (file.open(QIODevice::WriteOnly) &&
      file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
      file.commit()) {
    QSettings(settingsPath_, QSettings::IniFormat).setValue(kCsvFolderKey, QFileInfo(path).absolutePath());
    return true;
  }
  QMessageBox box(QMessageBox::Critical, windowTitle(),
                  QStringLiteral("%1 kan niet worden opgeslagen: %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString()),
                  QMessageBox::Ok, this);
  // Otherwise Qt guesses the format, and a path with characters such as < could be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return false;
}

QString History::CsvStart() const {
  QString folder = QSettings(settingsPath_, QSettings::IniFormat).value(kCsvFolderKey).toString();
  // The empty name is tested apart because QDir takes it for the current folder, which exists.
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QDir(folder).filePath(FromUtf8(tape::words::kCsvFileName));
}

void History::SaveCsvAsked() {
  const QString start = CsvStart();
  const QString path =
      AskFileName() ? AskFileName()(this, start)
                    : QFileDialog::getSaveFileName(this, QStringLiteral("Geschiedenis opslaan als CSV"),
                                                   start, QStringLiteral("CSV (*.csv)"));
  // An empty path means the user cancelled. The result can be ignored, since SaveCsv reports its
  // own failure.
  if (!path.isEmpty()) SaveCsv(path);
}

// Works on the current row, not the selection, so with several rows chosen one entry goes back.
// The size check covers a tape that was shortened after the last Show: row 0 of five is entry 4,
// which an emptied tape no longer has.
void History::PutBack(bool inputB) {
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid() || EntryOfRow(current.row()) >= session_.Tape().Entries().size()) return;
  if (actions_.putBack) actions_.putBack(session_.Tape().Entries()[EntryOfRow(current.row())], inputB);
}

void History::ClearAsked() {
  QMessageBox box(QMessageBox::Question, windowTitle(), FromUtf8(tape::words::kClearQuestion),
                  QMessageBox::Yes | QMessageBox::No, this);
  // Enter pressed at once answers No, and so the tape stays.
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  if (box.exec() == QMessageBox::Yes && actions_.clear) actions_.clear();
}

void History::ShowEnabled() {
  const session::Session::TapeActions enabled = session_.TapeActionsEnabled(
      static_cast<std::size_t>(list_->selectionModel()->selectedRows().size()),
      list_->currentIndex().isValid());
  copy_->setEnabled(enabled.copyChosen);
  copyAll_->setEnabled(enabled.copyAll);
  save_->setEnabled(enabled.saveCsv);
  backA_->setEnabled(enabled.putBack);
  backB_->setEnabled(enabled.putBack);
  clear_->setEnabled(enabled.clear);
  // setChecked emits neither triggered nor clicked, the signals connected in the constructor, so
  // showing the state does not ask for a change again.
  keep_->setChecked(session_.Keeping());
  keepBox_->setChecked(session_.Keeping());
}

bool History::eventFilter(QObject* watched, QEvent* event) {
  // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
  // firing the shortcut of copy_. The copy is made on that KeyPress alone, thus once, and
  // returning true keeps the list from handling the key itself.
  if (watched == list_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    if (event->type() == QEvent::KeyPress) CopyChosen();
    event->accept();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void History::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addActions({copy_, copyAll_, save_});
  menu.addSeparator();
  menu.addActions({backA_, backB_});
  menu.addSeparator();
  menu.addAction(clear_);
  menu.addAction(keep_);
  // Opened from the keyboard, the menu appears under the current row instead of at the mouse.
  // visualRect is in the viewport's coordinates, so the viewport must do the mapping.
  menu.exec(event->reason() == QContextMenuEvent::Mouse
                ? event->globalPos()
                : list_->viewport()->mapToGlobal(list_->visualRect(list_->currentIndex()).bottomLeft()));
  event->accept();
}

}  // namespace orbilo::window
