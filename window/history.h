// The window "Geschiedenis": the tape, newest first, with what can be done
// with its entries: copy the chosen ones or all (tab-separated lines), save
// all as CSV, put an entry's inputs back into the fields of input A or B, and
// clear the tape after a question. It shows what it is given; the main
// window owns the tape and does what is asked.
#pragma once

#include "orbilo/tape.h"

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

class QAction;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace orbilo::window {

class History : public QWidget {
  Q_OBJECT

 public:
  // What the main window does for the history.
  struct Actions {
    std::function<void(const tape::Entry&, bool inputB)> putBack;
    std::function<void()> clear;
  };

  History(Actions actions, QWidget* parent);

  // Shows `entries` (oldest first, as the tape holds them), newest first; the
  // chosen entries stay chosen.
  void Show(const std::deque<tape::Entry>& entries);

  // The entries chosen in the list, newest first.
  std::vector<tape::Entry> Chosen() const;

  void CopyChosen() const;
  void CopyAll() const;
  // Writes the CSV to `path`; false, with the box said, when it cannot.
  bool SaveCsv(const QString& path);

  // The file name asked for by "Opslaan als CSV…"; tests answer it
  // themselves. Empty: the file dialog asks the user.
  static std::function<QString(QWidget*)>& AskFileName();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SaveCsvAsked();
  void PutBack(bool inputB);
  void ClearAsked();
  void ShowEnabled();

  Actions actions_;
  std::vector<tape::Entry> entries_;  // newest first, as the rows
  QTreeView* list_;
  QStandardItemModel* model_;
  QAction* copy_;
  QAction* copyAll_;
  QAction* save_;
  QAction* backA_;
  QAction* backB_;
  QAction* clear_;
};

}  // namespace orbilo::window
