// A storm of pasted texts through the real window: random texts (fixed seed)
// pasted into random fields, random command buttons clicked, every error box
// answered from a timer. Afterwards every edit holds what was pasted or what
// a command wrote, every result label shows a text some command writes, and
// the window still answers correctly. ORBILO_STORM_STEPS sets the number of
// steps (2500 unless set).
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QtTest>

#include <random>

#include "Graden.h"
#include "test_main.h"

namespace {

const char* const kEdits[] = {"TDecTek", "TUur", "TMin", "TSec", "ZTeken", "ZGraden", "ZMin", "ZSec"};
const char* const kButtons[] = {"Convert1", "Convert2", "Convert3", "Convert4",
                                "Convert5", "Teluit1",  "Wissen1",  "Wissen2"};

// Pieces the texts are made of: digits, letters, signs, separators, blanks,
// control characters, hexadecimal and exponent marks, and non-ASCII text.
const QStringList kPieces = {
    "0", "1", "2", "5", "7", "9", "12", "30", "59", "60", "99", "359", "999",
    "2147483647", "2147483648", "99999999999999999999", "a", "x", "$", "0x", "E", "e",
    "+", "-", ",", ".", "\u066B", " ", "\t", "\r", "\n", QString(QChar(0x16)), QString(QChar(1)),
    "\u00E9", "\u4E2D", "\U0001F600", "\u0663", "\uFF11", "inf", "nan", "1e5000", "'", "\"", "<b>",
};

QString RandomText(std::mt19937& rng) {
  QString text;
  const int pieces = static_cast<int>(rng() % 6);
  for (int i = 0; i < pieces; ++i) text += kPieces[static_cast<qsizetype>(rng() % static_cast<unsigned>(kPieces.size()))];
  if (rng() % 50 == 0) text = text.repeated(40);  // a long text
  return text;
}

// Texts the commands write into result labels: number texts with any of the
// separators, arc texts, times, decimals, the start texts and the messages.
const QString kNumber = QStringLiteral("-?[0-9]+(?:[.,\u066B][0-9]+)?(?:E-?[0-9]+)?");
const QString kSigns =
    QStringLiteral("Ram|Stier|Tweeling|Kreeft|Leeuw|Maagd|Weegschaal|Schorpioen|Boogschutter|"
                   "Steenbok|Waterman|Vissen");

QRegularExpression Whole(const QString& pattern) {
  return QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"));
}

}  // namespace

class PasteStormTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void storm() {
    TForm1 form;
    Form1 = &form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    int boxes = 0;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, &form, [&boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++boxes;
        box->button(QMessageBox::Ok)->click();
      }
    });
    answer.start();

    const QString arc = kNumber + "\u00B0 " + kNumber + "' " + kNumber + "\"";
    const QMap<QString, QRegularExpression> allowed = {
        {"BoogTijd", Whole("Tijd/Graden|" + arc + "|" + kNumber + "u " + kNumber + "' " + kNumber +
                           "\"|0x " + kNumber + "' " + kNumber + "\"|[^\\n]*x [^\\n]*' [^\\n]*\"")},
        {"GraadDec", Whole("|0,00|" + kNumber + "(?:\u00B0| u\\.)?")},
        {"SterBeeld", Whole("|Sterrenbeeld|SterrenBeeld|Teveel Grd/Uur!|" + kSigns)},
        {"Label8", Whole("Sterrenbeeld|" + kSigns)},
        {"Label9", Whole("Graden|" + arc)},
        {"Label10", Whole("Grd.Totaal|" + arc)},
    };

    std::mt19937 rng(4242);
    QMap<QString, QString> expected;  // what each edit must hold
    for (const char* name : kEdits) expected[QLatin1String(name)] = QString();
    const int steps = qEnvironmentVariableIsSet("ORBILO_STORM_STEPS")
                          ? qEnvironmentVariableIntValue("ORBILO_STORM_STEPS")
                          : 2500;
    QVERIFY(steps > 0);
    for (int step = 0; step < steps; ++step) {
      // Paste a text into a field, as from the context menu.
      const char* target = kEdits[rng() % std::size(kEdits)];
      auto* edit = form.findChild<QLineEdit*>(QLatin1String(target));
      QApplication::clipboard()->setText(RandomText(rng));
      if (rng() % 2 == 0) edit->selectAll();
      edit->paste();
      expected[QLatin1String(target)] = edit->text();

      // Click a command button.
      const char* button = kButtons[rng() % std::size(kButtons)];
      QTest::mouseClick(form.findChild<QWidget*>(QLatin1String(button)), Qt::LeftButton);

      const QString clicked = QLatin1String(button);
      for (const char* name : kEdits) {
        const QString now = form.findChild<QLineEdit*>(QLatin1String(name))->text();
        const QString before = expected[QLatin1String(name)];
        // A command keeps a text or pre-fills an empty one with "0"; only the
        // clears, decimal-to-minutes (hours, minutes, seconds) and position
        // (sign number) write "0" over a text; time, arc and decimal commands
        // empty the sign number.
        const QString field = QLatin1String(name);
        const bool inputA = !field.startsWith(QLatin1Char('Z'));
        const bool overwrites =
            (clicked == QLatin1String("Wissen1") && inputA) ||
            (clicked == QLatin1String("Wissen2") && !inputA) ||
            (clicked == QLatin1String("Convert4") && inputA && field != QLatin1String("TDecTek")) ||
            (clicked == QLatin1String("Convert5") && field == QLatin1String("TDecTek"));
        const bool empties = field == QLatin1String("TDecTek") &&
                             (clicked == QLatin1String("Convert1") ||
                              clicked == QLatin1String("Convert2") ||
                              clicked == QLatin1String("Convert3"));
        const bool written = (now == QLatin1String("0") && (before.isEmpty() || overwrites)) ||
                             (now.isEmpty() && empties);
        QVERIFY2(now == before || written,
                 qPrintable(QStringLiteral("step %1 %2: '%3' became '%4'")
                                .arg(step).arg(QLatin1String(name), before, now)));
        expected[QLatin1String(name)] = now;
      }
      for (auto it = allowed.cbegin(); it != allowed.cend(); ++it) {
        const QString text = form.findChild<QLabel*>(it.key())->text();
        QVERIFY2(it.value().match(text).hasMatch(),
                 qPrintable(QStringLiteral("step %1 %2 shows '%3'").arg(step).arg(it.key(), text)));
      }
    }
    answer.stop();
    QVERIFY2(boxes > steps / 25, "the storm raised hardly any errors");

    // The window still answers, and answers correctly.
    for (const char* name : kEdits) form.findChild<QLineEdit*>(QLatin1String(name))->clear();
    QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("TUur")), QStringLiteral("2"));
    QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("TMin")), QStringLiteral("30"));
    QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("TSec")), QStringLiteral("15"));
    QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Convert1")), Qt::LeftButton);
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("BoogTijd"))->text(),
             QStringLiteral("37\u00B0 33' 45\""));
    QVERIFY(form.isVisible());
  }
};

ORBILO_WINDOW_TEST_MAIN(PasteStormTest)

#include "paste_storm_test.moc"
