#include "history.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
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

void SetClipboard(const std::string& text) { QApplication::clipboard()->setText(FromUtf8(text)); }

}  // namespace

History::History(Actions actions, QWidget* parent)
    : QWidget(parent, Qt::Window), actions_(std::move(actions)) {
  setWindowTitle(QStringLiteral("Geschiedenis"));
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
  list_->setAccessibleName(QStringLiteral("Geschiedenis"));
  list_->setAccessibleDescription(QStringLiteral("De uitkomsten, de nieuwste bovenaan"));
  list_->header()->setStretchLastSection(true);

  const auto action = [this](const QString& text, const QKeySequence& key, auto slot) {
    auto* a = new QAction(text, this);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
    return a;
  };
  copy_ = action(QStringLiteral("&Kopiëren"), QKeySequence::Copy, &History::CopyChosen);
  copyAll_ = action(QStringLiteral("&Alles kopiëren"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                    &History::CopyAll);
  save_ = action(QStringLiteral("&Opslaan als CSV…"), QKeySequence::Save, &History::SaveCsvAsked);
  backA_ = action(QStringLiteral("Terug naar invoer &A"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_A),
                  [this] { PutBack(false); });
  backB_ = action(QStringLiteral("Terug naar invoer &B"), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_B),
                  [this] { PutBack(true); });
  clear_ = action(QStringLiteral("&Wissen…"), QKeySequence(), &History::ClearAsked);
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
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
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &History::ShowEnabled);
  // The list would copy its current cell alone.
  list_->installEventFilter(this);
  ShowEnabled();
}

std::function<QString(QWidget*)>& History::AskFileName() {
  static std::function<QString(QWidget*)> ask;
  return ask;
}

void History::Show(const std::deque<tape::Entry>& entries) {
  // The chosen entries by what they are, to choose them again.
  const std::vector<tape::Entry> chosen = Chosen();
  const QModelIndex current = list_->currentIndex();
  const tape::Entry* currentEntry =
      current.isValid() ? &entries_[static_cast<std::size_t>(current.row())] : nullptr;
  const std::optional<tape::Entry> keepCurrent =
      currentEntry != nullptr ? std::optional<tape::Entry>(*currentEntry) : std::nullopt;

  entries_.assign(entries.rbegin(), entries.rend());
  model_->setRowCount(0);
  for (const tape::Entry& entry : entries_) {
    QList<QStandardItem*> row;
    for (const std::string& text : tape::Shown(entry)) row << new QStandardItem(FromUtf8(text));
    model_->appendRow(row);
  }
  for (int column = 0; column < 4; ++column) list_->resizeColumnToContents(column);

  QItemSelection selection;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int row = static_cast<int>(i);
    if (std::find(chosen.begin(), chosen.end(), entries_[i]) != chosen.end())
      selection.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
    if (keepCurrent && entries_[i] == *keepCurrent)
      list_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
  }
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // At first the newest entry is the chosen one.
  if (!list_->currentIndex().isValid() && !entries_.empty())
    list_->selectionModel()->setCurrentIndex(model_->index(0, 0), chosen.empty()
                                                                      ? QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows
                                                                      : QItemSelectionModel::NoUpdate);
  ShowEnabled();
}

std::vector<tape::Entry> History::Chosen() const {
  std::vector<tape::Entry> chosen;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (list_->selectionModel()->isRowSelected(static_cast<int>(i), {})) chosen.push_back(entries_[i]);
  }
  return chosen;
}

void History::CopyChosen() const {
  const std::vector<tape::Entry> chosen = Chosen();
  if (!chosen.empty()) SetClipboard(tape::Tsv(std::span<const tape::Entry>(chosen)));
}

void History::CopyAll() const {
  if (!entries_.empty()) SetClipboard(tape::Tsv(std::span<const tape::Entry>(entries_)));
}

bool History::SaveCsv(const QString& path) {
  // Oldest first, as the tape runs.
  const std::vector<tape::Entry> oldestFirst(entries_.rbegin(), entries_.rend());
  const std::string csv = tape::Csv(std::span<const tape::Entry>(oldestFirst));
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) &&
      file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
      file.commit())
    return true;
  QMessageBox box(QMessageBox::Critical, windowTitle(),
                  QStringLiteral("%1 kan niet worden opgeslagen: %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString()),
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return false;
}

void History::SaveCsvAsked() {
  QString path;
  if (AskFileName()) {
    path = AskFileName()(this);
  } else {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    path = QFileDialog::getSaveFileName(this, QStringLiteral("Geschiedenis opslaan als CSV"),
                                        QDir(folder).filePath(QStringLiteral("orbilo-geschiedenis.csv")),
                                        QStringLiteral("CSV (*.csv)"));
  }
  if (!path.isEmpty()) SaveCsv(path);
}

void History::PutBack(bool inputB) {
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid() || static_cast<std::size_t>(current.row()) >= entries_.size()) return;
  if (actions_.putBack) actions_.putBack(entries_[static_cast<std::size_t>(current.row())], inputB);
}

void History::ClearAsked() {
  QMessageBox box(QMessageBox::Question, windowTitle(),
                  QStringLiteral("De hele geschiedenis wissen?"),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  if (box.exec() == QMessageBox::Yes && actions_.clear) actions_.clear();
}

void History::ShowEnabled() {
  const bool any = !entries_.empty();
  const bool chosen = any && list_->selectionModel()->hasSelection();
  copy_->setEnabled(chosen);
  copyAll_->setEnabled(any);
  save_->setEnabled(any);
  backA_->setEnabled(any && list_->currentIndex().isValid());
  backB_->setEnabled(any && list_->currentIndex().isValid());
  clear_->setEnabled(any);
}

bool History::eventFilter(QObject* watched, QEvent* event) {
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
  menu.exec(event->reason() == QContextMenuEvent::Mouse
                ? event->globalPos()
                : list_->viewport()->mapToGlobal(list_->visualRect(list_->currentIndex()).bottomLeft()));
  event->accept();
}

}  // namespace orbilo::window
