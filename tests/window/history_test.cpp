// The tape in the window: the history window and its actions, and the tape
// kept in the user's data folder (read when the window shows, written after
// each command; a file that cannot be read set aside, a folder that cannot
// be written said once).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <memory>

#include "Graden.h"
#include "test_main.h"
#include "history.h"
#include "tape_file.h"
#include "text.h"

namespace {

// The longest wait for what a test awaits (a box, the keeper's answer, the
// kept file); under Wine on a loaded machine a step takes long.
constexpr int kWait = 30000;

// Answers every box that opens while it lives with `answer`, noting its text.
struct BoxWatch {
  QStringList texts;
  QMessageBox::StandardButton answer = QMessageBox::Ok;
  QTimer timer;
  BoxWatch() {
    timer.callOnTimeout([this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      texts << box->text();
      box->button(answer)->click();
    });
    timer.start(10);
  }
};

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class HistoryTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<TForm1> form_;

  QString TapePath() const { return orbilo::window::FileStore(folder_->path()).Path(); }

  std::unique_ptr<TForm1> Open() {
    auto form = std::make_unique<TForm1>();
    form->show();
    return form;
  }
  // Waits for the kept tape to hold `count` entries.
  // (read under the lock, as the programs read it: on Windows a file that
  // is open cannot be replaced).
  bool KeptHas(std::size_t count) const {
    orbilo::window::FileStore store(folder_->path());
    if (!store.Take()) return false;
    std::string text;
    const bool read = store.Read(text) == orbilo::tape::Store::Found::kText;
    store.Give();
    const auto entries = orbilo::tape::Parse(text);
    return read && entries && entries->size() == count;
  }
  static QAction* Action(TForm1& form, std::string_view text) {
    const auto actions = form.HistoryWindow()->actions();
    const auto found = std::find_if(actions.begin(), actions.end(), [&](QAction* a) {
      return a->text() == orbilo::window::FromUtf8(text);
    });
    return found == actions.end() ? nullptr : *found;
  }
  static void Type(TForm1& form, const char* name, const char* text) {
    form.findChild<QLineEdit*>(QLatin1String(name))->setText(QString::fromUtf8(text));
  }
  static void Click(TForm1& form, const char* name) {
    QTest::mouseClick(form.findChild<QAbstractButton*>(QLatin1String(name)), Qt::LeftButton);
  }
  static QString Text(TForm1& form, const char* name) {
    return form.findChild<QLabel*>(QLatin1String(name))->text();
  }
  static QString Typed(TForm1& form, const char* name) {
    return form.findChild<QLineEdit*>(QLatin1String(name))->text();
  }
  static QTreeView* List(TForm1& form) { return form.HistoryWindow()->findChild<QTreeView*>(); }
  static QString Cell(TForm1& form, int row, int column) {
    QAbstractItemModel* model = List(form)->model();
    return model->data(model->index(row, column)).toString();
  }

 private Q_SLOTS:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    TForm1::SetTapeFolder(folder_->path());
  }
  void cleanup() {
    form_.reset();
    folder_.reset();
  }

  void historyListsNewestFirstFollowsCopiesAndPutsBack() {
    form_ = Open();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    Type(*form_, "TUur", "2");
    Type(*form_, "TMin", "30");
    Type(*form_, "TSec", "15");
    Click(*form_, "Convert1");
    // Ctrl+H opens it, from the window's fields too.
    form_->findChild<QLineEdit*>(QStringLiteral("TUur"))->setFocus();
    QTest::keyClick(form_->findChild<QLineEdit*>(QStringLiteral("TUur")), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(form_->HistoryWindow() != nullptr && form_->HistoryWindow()->isVisible());
    QCOMPARE(form_->findChild<QLineEdit*>(QStringLiteral("TUur"))->text(), QStringLiteral("2"));
    QCOMPARE(List(*form_)->model()->rowCount(), 1);
    QCOMPARE(Cell(*form_, 0, 1), QStringLiteral("Tijd naar BoogGraden"));
    QCOMPARE(Cell(*form_, 0, 2), QStringList({Typed(*form_, "TDecTek"), QStringLiteral("2"),
                                              QStringLiteral("30"), QStringLiteral("15")})
                                     .join(QStringLiteral("  ")));
    QCOMPARE(Cell(*form_, 0, 4), Text(*form_, "BoogTijd") + "   " + Text(*form_, "GraadDec") + "   ");

    // It follows each new command while open, the newest on top.
    Type(*form_, "ZTeken", "1");
    Click(*form_, "Teluit1");
    Type(*form_, "TUur", "2x");
    BoxWatch boxes;
    Click(*form_, "Convert2");
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("'2x' is not a valid integer value.")});
    QCOMPARE(List(*form_)->model()->rowCount(), 3);
    QCOMPARE(Cell(*form_, 0, 4), QStringLiteral("Fout: '2x' is not a valid integer value."));
    QCOMPARE(Cell(*form_, 1, 1), QStringLiteral("Als graden optellen"));

    // Copy: the chosen entries, then all, as tab-separated lines.
    List(*form_)->selectionModel()->select(
        List(*form_)->model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    List(*form_)->setFocus();
    QTest::keyClick(List(*form_), Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\t'));
    QCOMPARE(copied.size(), 14);
    QCOMPARE(copied.mid(1, 5), (QStringList{QStringLiteral("Tijd naar BoogGraden"), Typed(*form_, "TDecTek"),
                                            QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("15")}));
    QCOMPARE(copied.at(10), Text(*form_, "BoogTijd"));
    form_->HistoryWindow()->CopyAll();
    QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 3);

    // Back into input A, and run again: the same results.
    const QString arc = Text(*form_, "BoogTijd");
    Click(*form_, "Wissen1");
    List(*form_)->setCurrentIndex(List(*form_)->model()->index(2, 0));
    QAction* back = Action(*form_, "Terug naar invoer &A");
    QVERIFY(back != nullptr && back->isEnabled());
    back->trigger();
    QCOMPARE(form_->findChild<QLineEdit*>(QStringLiteral("TUur"))->text(), QStringLiteral("2"));
    QVERIFY(Text(*form_, "BoogTijd") != arc);
    Click(*form_, "Convert1");
    QCOMPARE(Text(*form_, "BoogTijd"), arc);

    // Cleared after the question: the window's tape and the kept one.
    QAction* clear = Action(*form_, "&Wissen…");
    boxes.answer = QMessageBox::No;
    clear->trigger();
    QCOMPARE(form_->Tape().Entries().size(), 4u);
    boxes.answer = QMessageBox::Yes;
    clear->trigger();
    QCOMPARE(boxes.texts.last(), QStringLiteral("De hele geschiedenis wissen?"));
    QVERIFY(form_->Tape().Entries().empty());
    QCOMPARE(List(*form_)->model()->rowCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(KeptHas(0), kWait);  // awaited: the kept tape emptied
  }

  void csvReadsBackInPythonAsShown() {
#ifdef ORBILO_NO_PYTHON
    QSKIP("Python runs beside the native build");
#else
    form_ = Open();
    Type(*form_, "TDecTek", "5");
    Type(*form_, "TUur", "17");
    Type(*form_, "TMin", "45");
    Type(*form_, "TSec", "30");
    Click(*form_, "Convert5");
    const QStringList shown{Text(*form_, "BoogTijd"), Text(*form_, "GraadDec"), Text(*form_, "SterBeeld")};
    Type(*form_, "TUur", "\";1");  // as long as the field takes
    BoxWatch boxes;
    Click(*form_, "Convert3");
    QCOMPARE(boxes.texts.size(), 1);
    form_->ShowHistory();
    const QString csv = folder_->filePath(QStringLiteral("uit.csv"));
    orbilo::window::History::AskFileName() = [csv](QWidget*, const QString&) { return csv; };
    Action(*form_, "&Opslaan als CSV…")->trigger();
    orbilo::window::History::AskFileName() = nullptr;

    // Python's csv module, with ';': the texts as the window showed them.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,json,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),delimiter=';'))\n"
                                 "print(json.dumps(rows))"),
                  csv});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].toArray()[0].toString(), QStringLiteral("Tijd"));
    const QJsonArray first = rows[1].toArray(), second = rows[2].toArray();
    QCOMPARE(first.size(), 14);
    QCOMPARE(first[1].toString(), QStringLiteral("Teken e/o Graden als Positie"));
    QCOMPARE((QStringList{first[10].toString(), first[11].toString(), first[12].toString()}), shown);
    QCOMPARE(second[3].toString(), QStringLiteral("\";1"));
    QCOMPARE(second[13].toString(), boxes.texts.first());
#endif
  }

  void keptAcrossRunsAndTwoWindowsAtOnce() {
    auto first = Open();
    auto second = Open();
    for (int i = 1; i <= 3; ++i) {
      Type(*first, "TUur", "1");
      Click(*first, "Convert1");
      Type(*second, "TUur", "2");
      Click(*second, "Convert1");
    }
    QTRY_VERIFY_WITH_TIMEOUT(KeptHas(6), kWait);  // awaited: both windows' entries in the kept tape
    first.reset();
    second.reset();
    // A new run reads them once it shows.
    form_ = Open();
    QTRY_COMPARE_WITH_TIMEOUT(form_->Tape().Entries().size(), std::size_t{6}, kWait);
    // Each window's three, in whichever order the two wrote them.
    std::map<std::string, int> hours;
    for (const orbilo::tape::Entry& entry : form_->Tape().Entries()) ++hours[entry.inputs[1]];
    QCOMPARE(hours, (std::map<std::string, int>{{"1", 3}, {"2", 3}}));
  }

  void anUnreadableTapeIsSetAsideAndTheTapeGoesOn() {
    // Cut off in the middle of an entry.
    orbilo::tape::Tape tape;
    orbilo::tape::Entry entry;
    entry.command = "Tijd naar BoogGraden";
    tape.Add(entry);
    tape.Add(entry);
    const std::string whole = orbilo::tape::Stored(tape.Entries());
    const QByteArray cut = QByteArray::fromStdString(whole.substr(0, whole.size() - 5));
    {
      QFile file(TapePath());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(cut);
    }
    BoxWatch boxes;
    form_ = Open();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, kWait);  // awaited: the message
    QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("De bewaarde geschiedenis kon niet worden gelezen.")),
             qPrintable(boxes.texts.first()));
    const QStringList aside =
        QDir(folder_->path()).entryList({QStringLiteral("geschiedenis-onleesbaar-*.txt")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY(boxes.texts.first().contains(aside.first()));
    QCOMPARE(ReadAll(folder_->filePath(aside.first())), cut);
    QVERIFY(form_->Tape().Entries().empty());
    Type(*form_, "TUur", "3");
    Click(*form_, "Convert1");
    QTRY_VERIFY_WITH_TIMEOUT(KeptHas(1), kWait);  // awaited: the new tape written
    QCOMPARE(boxes.texts.size(), 1);
  }

  void aFolderThatCannotBeWrittenKeepsTheTapeInMemory() {
    // A folder inside a file: no one can make it, whatever their rights.
    QFile blocker(folder_->filePath(QStringLiteral("een-bestand")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TForm1::SetTapeFolder(blocker.fileName() + QStringLiteral("/orbilo"));
    BoxWatch boxes;
    form_ = Open();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, kWait);  // awaited: the message
    QVERIFY2(boxes.texts.first().contains(QStringLiteral("Ze blijft bewaard zolang Orbilo open is.")),
             qPrintable(boxes.texts.first()));
    for (const char* hours : {"1", "2"}) {
      Type(*form_, "TUur", hours);
      Click(*form_, "Convert1");
      QTRY_VERIFY_WITH_TIMEOUT(!form_->KeepingTape(), kWait);  // awaited: the keeper's answer
    }
    QCOMPARE(form_->Tape().Entries().size(), 2u);
    QCOMPARE(Text(*form_, "BoogTijd"), QStringLiteral("30\u00B0 0' 0\""));
    QCOMPARE(boxes.texts.size(), 1);  // said once
  }

  // Kept in memory only, by the user's choice (a shared computer): nothing
  // is written into the data folder, and the choice holds for the next run;
  // on again, what the window holds is kept.
  void keepingTurnedOffWritesNothingAndOnAgainKeepsWhatTheWindowHolds() {
    form_ = Open();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->ShowHistory();
    QAction* keep = Action(*form_, orbilo::tape::words::kKeepChoice);
    QVERIFY(keep != nullptr && keep->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->KeepingTape(), kWait);  // awaited: the first read
    keep->trigger();
    QVERIFY(!form_->Session().Keeping());
    QFile::remove(TapePath());
    Type(*form_, "TUur", "1");
    Click(*form_, "Convert1");
    form_.reset();
    form_ = Open();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QVERIFY(!form_->Session().Keeping());  // the choice remembered
    Type(*form_, "TUur", "2");
    Click(*form_, "Convert1");
    QVERIFY(!form_->KeepingTape());
    QVERIFY(!QFile::exists(TapePath()));
    form_->ShowHistory();
    Action(*form_, orbilo::tape::words::kKeepChoice)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(KeptHas(1), kWait);  // awaited: the window's entry kept
    QCOMPARE(form_->Tape().Entries().size(), 1u);
  }

  // "Opslaan als CSV…" starts in the folder saved into last, else in the
  // documents folder, else in the home folder.
  void theCsvDialogStartsInTheLastFolderElseDocumentsElseHome() {
    form_ = Open();
    Type(*form_, "TUur", "1");
    Click(*form_, "Convert1");
    form_->ShowHistory();
    QStringList starts;
    orbilo::window::History::AskFileName() = [&starts](QWidget*, const QString& start) {
      starts << start;
      return QString();
    };
    QAction* save = Action(*form_, orbilo::tape::words::kSaveCsv);
#ifndef Q_OS_WIN
    // A home without a documents folder.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    save->trigger();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(starts.value(0), QDir(home.path()).filePath(QStringLiteral("orbilo-geschiedenis.csv")));
#endif
    QTemporaryDir elsewhere;
    QVERIFY(form_->HistoryWindow()->SaveCsv(QDir(elsewhere.path()).filePath(QStringLiteral("x.csv"))));
    starts.clear();
    save->trigger();
    QCOMPARE(starts.value(0), QDir(elsewhere.path()).filePath(QStringLiteral("orbilo-geschiedenis.csv")));
    orbilo::window::History::AskFileName() = nullptr;
  }
};

ORBILO_WINDOW_TEST_MAIN(HistoryTest)

#include "history_test.moc"
