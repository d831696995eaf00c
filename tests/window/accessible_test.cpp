// The window as Qt's accessibility layer gives it to screen readers, on the
// offscreen platform: the window's role and name, the roles of its controls,
// and the text interface of the result labels.
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

#include <memory>

#include "Graden.h"
#include "test_main.h"
#include "history.h"

namespace {

const char* const kResults[] = {"SterBeeld", "BoogTijd", "GraadDec", "Label8", "Label9", "Label10"};

}  // namespace

class AccessibleTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;

  template <typename T = QWidget>
  T* Get(const char* name) const {
    T* widget = form_->findChild<T*>(QLatin1String(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }
  static QAccessibleInterface* Accessible(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    if (accessible == nullptr) qFatal("no accessible object for %s", qPrintable(object->objectName()));
    return accessible;
  }
  QAccessibleTextInterface* Text(const char* label) const {
    QAccessibleTextInterface* text = Accessible(Get<QLabel>(label))->textInterface();
    if (text == nullptr) qFatal("no text interface for %s", label);
    return text;
  }
  static void Press(QWidget* button) {
    QAccessibleActionInterface* action = Accessible(button)->actionInterface();
    QVERIFY(action != nullptr);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
  }

 private Q_SLOTS:
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() { form_.reset(); }

  void windowIsAFrameNamedAfterItsTitle() {
    QAccessibleInterface* window = Accessible(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Orbilo vs 2.0"));
    QCOMPARE(window->childCount(),
             static_cast<int>(form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()));
    QCOMPARE(window->rect(), QRect(form_->mapToGlobal(QPoint()), form_->size()));
    // The application's window among its children.
    QAccessibleInterface* application = Accessible(qApp);
    bool found = false;
    for (int i = 0; i < application->childCount(); ++i)
      found = found || application->child(i)->object() == form_.get();
    QVERIFY(found);
  }

  void controlsKeepTheirRoles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("text");
    const auto row = [](const char* name, QAccessible::Role role, bool text) {
      QTest::newRow(name) << QString::fromLatin1(name) << int(role) << text;
    };
    row("Convert1", QAccessible::Button, false);
    row("btExit", QAccessible::Button, false);
    row("Wissen1", QAccessible::Button, false);
    row("TUur", QAccessible::EditableText, true);
    row("ZSec", QAccessible::EditableText, true);
    row("Label1", QAccessible::StaticText, false);
    row("Label11", QAccessible::StaticText, false);
    for (const char* result : kResults) row(result, QAccessible::StaticText, true);
  }
  void controlsKeepTheirRoles() {
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(bool, text);
    QAccessibleInterface* control = Accessible(Get(name.toLatin1().constData()));
    QCOMPARE(int(control->role()), role);
    QCOMPARE(control->textInterface() != nullptr, text);
    if (auto* label = qobject_cast<QLabel*>(control->object())) {
      QCOMPARE(control->text(QAccessible::Name), label->text());
      QCOMPARE(control->state().readOnly, text);
    }
  }

  // Another top-level widget keeps what Qt gives it.
  void otherWindowsAreQtsOwn() {
    QWidget other;
    QCOMPARE(Accessible(&other)->role(), QAccessible::Client);
  }

  // Input A through the edits' editable text, Convert1 pressed through its
  // action, the results read through the text interface.
  void resultsThroughTheTextInterface() {
    const char* edits[] = {"TUur", "TMin", "TSec"};
    const char* values[] = {"2", "30", "15"};
    for (int i = 0; i < 3; ++i) {
      QAccessibleInterface* edit = Accessible(Get(edits[i]));
      QAccessibleEditableTextInterface* editable = edit->editableTextInterface();
      QVERIFY(editable != nullptr);
      editable->insertText(0, QString::fromLatin1(values[i]));
      QCOMPARE(Get<QLineEdit>(edits[i])->text(), QString::fromLatin1(values[i]));
    }
    Press(Get("Convert1"));
    const QString arc = QStringLiteral("37\u00B0 33' 45\"");
    // The action clicks as a user does: the button shows itself pressed first.
    QTRY_COMPARE(Text("BoogTijd")->text(0, Text("BoogTijd")->characterCount()), arc);
    QCOMPARE(Text("GraadDec")->text(0, -1), QStringLiteral("37.56\u00B0"));
    QCOMPARE(Accessible(Get("BoogTijd"))->text(QAccessible::Name), arc);
    for (const char* result : kResults) {
      QCOMPARE(Text(result)->text(0, -1), Get<QLabel>(result)->text());
      QCOMPARE(Text(result)->characterCount(), static_cast<int>(Get<QLabel>(result)->text().size()));
    }
    // Word by word, as a screen reader reads.
    int start = -1;
    int end = -1;
    QCOMPARE(Text("BoogTijd")->textAtOffset(4, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("33"));
    QCOMPARE(start, 4);
    QCOMPARE(end, 6);
  }

  void textRanges_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::newRow("all") << 0 << -1 << QStringLiteral("Tijd/Graden");
    QTest::newRow("middle") << 4 << 7 << QStringLiteral("/Gr");
    QTest::newRow("before the start") << -3 << 4 << QStringLiteral("Tijd");
    QTest::newRow("past the end") << 5 << 99 << QStringLiteral("Graden");
    QTest::newRow("reversed") << 7 << 4 << QString();
    QTest::newRow("after the end") << 20 << 30 << QString();
  }
  void textRanges() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QCOMPARE(Text("BoogTijd")->text(start, end), text);
  }

  // Selecting through the interface selects in the label, and back.
  void selection() {
    QAccessibleTextInterface* text = Text("BoogTijd");
    QCOMPARE(text->selectionCount(), 0);
    text->setSelection(0, 5, 11);
    QCOMPARE(Get<QLabel>("BoogTijd")->selectedText(), QStringLiteral("Graden"));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 5);
    QCOMPARE(end, 11);
    QCOMPARE(text->cursorPosition(), 11);
    Get<QLabel>("BoogTijd")->setSelection(0, 4);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(end, 4);
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    QVERIFY(!Get<QLabel>("BoogTijd")->hasSelectedText());
  }

  // Which command ran last is told in words, as the description of its
  // instruction label, where the blue does not tell it: adding B to A leaves
  // the command on A before it blue, and a clear changes no colour.
  void lastCommandInWords() {
    const char* instructions[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label7"};
    const std::pair<const char*, const char*> rows[] = {
        {"Convert2", "Label2"}, {"Convert5", "Label5"}, {"Teluit1", "Label7"},
        {"Convert1", "Label1"}, {"Wissen1", nullptr},   {"Convert4", "Label4"},
        {"Wissen2", nullptr},
    };
    for (const auto& [button, ranLast] : rows) {
      static_cast<QAbstractButton*>(Get(button))->click();
      for (const char* name : instructions) {
        const bool last = ranLast != nullptr && qstrcmp(name, ranLast) == 0;
        QVERIFY2(Accessible(Get(name))->text(QAccessible::Description) ==
                     (last ? QStringLiteral("Laatst uitgevoerd") : QString()),
                 qPrintable(QStringLiteral("%1 after %2").arg(QLatin1String(name), QLatin1String(button))));
      }
      if (qstrcmp(button, "Teluit1") == 0)  // still blue, no longer the last
        QCOMPARE(Get<QLabel>("Label5")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
  }

  // Every character's box lies in the label, right after the one before, and
  // the middle of each box gives its offset back.
  void characterPlaces() {
    for (const char* name : {"BoogTijd", "SterBeeld", "Label10"}) {
      QLabel* label = Get<QLabel>(name);
      const QRect area(label->mapToGlobal(QPoint()), label->size());
      QAccessibleTextInterface* text = Text(name);
      int right = area.left();
      for (int i = 0; i < text->characterCount(); ++i) {
        const QRect box = text->characterRect(i);
        QVERIFY2(area.contains(box) && box.width() > 0 && box.left() == right,
                 qPrintable(QStringLiteral("%1, character %2: %3,%4 %5x%6 in %7,%8 %9x%10 after %11")
                                .arg(QLatin1String(name)).arg(i).arg(box.left()).arg(box.top())
                                .arg(box.width()).arg(box.height()).arg(area.left()).arg(area.top())
                                .arg(area.width()).arg(area.height()).arg(right)));
        QCOMPARE(text->offsetAtPoint(box.center()), i);
        right = box.right() + 1;
      }
      QVERIFY(text->characterRect(text->characterCount()).isNull());
      QCOMPARE(text->offsetAtPoint(area.topRight() + QPoint(5, 0)), -1);
    }
  }

  // The window says the history's key; the history is a window with a
  // table named "Geschiedenis", its columns named, its cells the entries'
  // texts, buttons that name their keys, and a check box for keeping it,
  // described.
  void history() {
    QVERIFY(Accessible(form_.get())->text(QAccessible::Description).contains(QStringLiteral("Ctrl+H")));
    Get<QLineEdit>("TUur")->setText(QStringLiteral("2"));
    QTest::mouseClick(Get<QAbstractButton>("Convert1"), Qt::LeftButton);
    form_->ShowHistory();
    auto* list = form_->HistoryWindow()->findChild<QAbstractItemView*>();
    QAccessibleInterface* table = Accessible(list);
    QVERIFY2(table->role() == QAccessible::Tree || table->role() == QAccessible::Table,
             qPrintable(QString::number(table->role())));
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Geschiedenis"));
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QCOMPARE(cells->rowCount(), static_cast<int>(form_->Tape().Entries().size()));
    QCOMPARE(cells->columnCount(), 5);
    QAccessibleInterface* command = cells->cellAt(0, 1);
    QVERIFY(command != nullptr);
    QCOMPARE(command->text(QAccessible::Name), QStringLiteral("Tijd naar BoogGraden"));
    // Qt makes the header's cell anew for each caller, who disposes of it.
    QAccessibleTableCellInterface* commandCell = command->tableCellInterface();
    QVERIFY(commandCell != nullptr);
    QAccessibleInterface* header = commandCell->columnHeaderCells().value(0);
    QVERIFY(header != nullptr);
    const QAccessible::Id headerId = QAccessible::registerAccessibleInterface(header);
    const QString headerName = header->text(QAccessible::Name);
    QAccessible::deleteAccessibleInterface(headerId);
    QCOMPARE(headerName, QStringLiteral("Opdracht"));
    QStringList keys;
    for (auto* button : form_->HistoryWindow()->findChildren<QAbstractButton*>()) {
      if (Accessible(button)->role() == QAccessible::CheckBox) {
        QVERIFY(Accessible(button)->text(QAccessible::Name).startsWith(QStringLiteral("Geschiedenis")));
        QVERIFY(Accessible(button)->state().checked);
        QVERIFY(!Accessible(button)->text(QAccessible::Description).isEmpty());
        continue;
      }
      QCOMPARE(Accessible(button)->role(), QAccessible::Button);
      keys << Accessible(button)->text(QAccessible::Description);
    }
    QVERIFY2(keys.contains(QStringLiteral("Sneltoets Ctrl+C")), qPrintable(keys.join(QLatin1Char('|'))));
  }
};

ORBILO_WINDOW_TEST_MAIN(AccessibleTest)

#include "accessible_test.moc"
