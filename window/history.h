// The window "Geschiedenis": the session's tape, newest first, with what can
// be done with its entries: copy the chosen ones or all (tab-separated
// lines), save all as CSV, put an entry's inputs back into the fields of
// input A or B, clear the tape after a question, and keep it between runs or
// not. It shows the session's tape and asks the session which actions can be
// used and what they copy; what changes the session goes through the main
// window.
#pragma once

#include "orbilo/session.h"
#include "orbilo/tape.h"

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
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
    std::function<void(bool on)> keep;
  };

  // `settingsPath`: where the folder of the last CSV saved is remembered.
  History(const session::Session& session, Actions actions, QString settingsPath, QWidget* parent);

  // Shows the session's tape, newest first; the chosen entries stay chosen.
  void Show();

  // The entries chosen in the list, newest first, by their numbers in the
  // tape (oldest first).
  std::vector<std::size_t> Chosen() const;

  void CopyChosen() const;
  void CopyAll() const;
  // Writes the CSV to `path`; false, with the box said, when it cannot.
  bool SaveCsv(const QString& path);

  // The file name asked for by "Opslaan als CSV…", given where the dialog
  // starts; tests answer it themselves. Empty: the file dialog asks the
  // user.
  static std::function<QString(QWidget*, const QString& start)>& AskFileName();
  // Where that dialog starts: in the folder of the CSV saved last, else in
  // the documents folder, else in the home folder.
  QString CsvStart() const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SaveCsvAsked();
  void PutBack(bool inputB);
  void ClearAsked();
  void ShowEnabled();

  // The tape's number of the entry on row `row`.
  std::size_t EntryOfRow(int row) const;

  const session::Session& session_;
  Actions actions_;
  QString settingsPath_;
  std::size_t shown_ = 0;  // the rows
  QTreeView* list_;
  QStandardItemModel* model_;
  QAction* copy_;
  QAction* copyAll_;
  QAction* save_;
  QAction* backA_;
  QAction* backB_;
  QAction* clear_;
  QAction* keep_;
  QCheckBox* keepBox_;
};

}  // namespace orbilo::window
