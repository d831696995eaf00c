// The window, driven as a user drives it: real clicks, key events shaped as a
// keyboard sends them, boxes answered from a timer. Runs on the offscreen
// platform; QT_SCALE_FACTOR=1.5 runs the geometry checks at 144 dots per inch.
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest/QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "Graden.h"
#include "test_main.h"
#include "colours.h"
#include "pictures.h"
#include "user_number_format.h"

namespace {

// The pictures' XPM text, to read it with Qt's own XPM reader.
#include "pictures/exit.xpm"
#include "pictures/icon.xpm"
#include "pictures/question.xpm"
#include "pictures/wheel.xpm"

const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

struct Place {
  const char* name;
  int left, top, width, height;  // width and height 0: a label, sized by its text
};

// Every control's place in pixels of a 96-dpi display.
const Place kPlaces[] = {
    {"Label11", 8, 3, 0, 0},      {"Wissen1", 22, 32, 17, 17},   {"TDecTek", 52, 29, 25, 24},
    {"TUur", 115, 29, 30, 24},    {"TMin", 154, 29, 25, 24},     {"TSec", 185, 29, 25, 24},
    {"Label0", 34, 56, 0, 0},     {"SterBeeld", 234, 14, 0, 0},  {"BoogTijd", 234, 34, 0, 0},
    {"Label00", 234, 52, 0, 0},   {"GraadDec", 268, 52, 0, 0},   {"Bevel1", 11, 77, 325, 4},
    {"Convert1", 62, 89, 22, 22}, {"Label1", 91, 95, 0, 0},      {"Convert2", 62, 116, 22, 22},
    {"Label2", 91, 120, 0, 0},    {"Convert3", 62, 141, 22, 22}, {"Label3", 91, 146, 0, 0},
    {"Convert4", 62, 167, 22, 22}, {"Label4", 91, 172, 0, 0},    {"Convert5", 62, 194, 22, 22},
    {"Label5", 91, 198, 0, 0},    {"Bevel2", 11, 229, 325, 4},   {"Label12", 8, 240, 0, 0},
    {"Wissen2", 22, 266, 17, 17}, {"ZTeken", 52, 263, 25, 24},   {"ZGraden", 95, 263, 30, 24},
    {"ZMin", 138, 263, 25, 24},   {"ZSec", 176, 263, 25, 24},    {"Label6", 42, 290, 0, 0},
    {"Label8", 220, 255, 0, 0},   {"Label9", 220, 272, 0, 0},    {"Label10", 220, 290, 0, 0},
    {"Teluit1", 79, 317, 22, 22}, {"Label7", 108, 319, 0, 0},    {"btExit", 8, 336, 24, 24},
    {"btVraag", 315, 336, 24, 24},
};

// Every label's rectangle in the window's design, at 96 dpi: its text must fit
// inside it at every scale, the rectangle scaled with the display.
const Place kLabelRooms[] = {
    {"Label11", 8, 3, 49, 16},    {"Label0", 34, 56, 177, 16},  {"SterBeeld", 234, 14, 78, 16},
    {"BoogTijd", 234, 34, 74, 16}, {"Label00", 234, 52, 28, 16}, {"GraadDec", 268, 52, 3, 16},
    {"Label1", 91, 95, 134, 16},  {"Label2", 91, 120, 134, 16}, {"Label3", 91, 146, 167, 16},
    {"Label4", 91, 172, 145, 16}, {"Label5", 91, 198, 177, 16}, {"Label12", 8, 240, 135, 16},
    {"Label6", 42, 290, 157, 16}, {"Label8", 220, 255, 78, 16}, {"Label9", 220, 272, 45, 16},
    {"Label10", 220, 290, 64, 16}, {"Label7", 108, 319, 116, 16},
};

// The columns of `image` where it differs from `blank` (or, without `blank`,
// is not white): the first and the last, or (-1, -1).
std::pair<int, int> InkColumns(const QImage& image, const QImage* blank) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const QRgb pixel = image.pixel(x, y);
      if (blank != nullptr ? pixel != blank->pixel(x, y) : (pixel & 0xFFFFFFu) != 0xFFFFFFu) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// What a modal box showed when the timer found it.
struct BoxSeen {
  bool found = false;
  bool lineBroken = false;  // a line of the text did not fit the box's width
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QString okText;
  std::function<void()> whileOpen;  // runs while the box is open
};

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  QPalette scheme_;  // the application's palette at the start

  // A new application palette, as a change of the desktop's colour scheme
  // brings it: the widgets hear of it from the event loop.
  static void SetScheme(const QPalette& scheme) {
    QApplication::setPalette(scheme);
    QCoreApplication::processEvents();
  }

  // A dark colour scheme as desktops set it: light text on a dark grey.
  static QPalette DarkScheme() {
    QPalette p(QColor(53, 53, 53));
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, QColor(255, 255, 255));
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::Text, QColor(255, 255, 255));
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, QColor(255, 255, 255));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return p;
  }

  template <typename T = QWidget>
  T* Get(const char* name) const {
    T* w = form_->findChild<T*>(QLatin1String(name));
    if (w == nullptr) qFatal("no control %s", name);
    return w;
  }
  QLabel* Label(const char* name) const { return Get<QLabel>(name); }
  QLineEdit* Edit(const char* name) const { return Get<QLineEdit>(name); }
  QString Text(const char* name) const { return Label(name)->text(); }
  QColor Colour(const char* name) const {
    return Label(name)->palette().color(QPalette::WindowText);
  }
  void Click(const char* name) const { QTest::mouseClick(Get(name), Qt::LeftButton); }

  // Arms a timer that finds the modal box, records it, runs whileOpen, and
  // answers it with OK.
  static void AnswerBox(BoxSeen& seen) {
    QTimer::singleShot(0, [&seen] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen.found = true;
      seen.title = box->windowTitle();
      seen.text = box->text();
      seen.icon = box->icon();
      seen.buttons = static_cast<int>(box->buttons().size());
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) seen.okText = ok->text();
      if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        seen.lineBroken = label->wordWrap() &&
                          label->heightForWidth(label->width()) > label->heightForWidth(100000);
      if (seen.whileOpen) seen.whileOpen();
      box->button(QMessageBox::Ok)->click();
    });
  }

  // Answers every box that opens while it lives, from a timer that looks
  // every few milliseconds: for boxes that open later than the next turn of
  // the event loop, such as those of a shortcut's animated click.
  struct BoxWatch {
    int count = 0;
    QString lastText;
    std::function<void()> whileOpen;
    QTimer timer;
    BoxWatch() {
      timer.callOnTimeout([this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        ++count;
        lastText = box->text();
        if (whileOpen) whileOpen();
        box->button(QMessageBox::Ok)->click();
      });
      timer.start(10);
    }
  };

  // The scale the test runs at: ORBILO_EXPECT_SCALE where the display's
  // density sets it (Windows' LogPixels), else QT_SCALE_FACTOR, else 1.
  static qreal ExpectedScale() {
    for (const char* name : {"ORBILO_EXPECT_SCALE", "QT_SCALE_FACTOR"}) {
      if (qEnvironmentVariableIsSet(name)) return qEnvironmentVariable(name).toDouble();
    }
    return 1.0;
  }

  // A key combination as the window system delivers it to the window.
  void Press(const QKeySequence& key, QWindow* to = nullptr) const {
    const QKeyCombination k = key[0];
    QTest::keyClick(to != nullptr ? to : form_->windowHandle(), k.key(), k.keyboardModifiers());
  }

  // The pixels of a control's edge, `width` pixels of a 96-dpi display deep,
  // that have the colour `colour`, as a share of all of them.
  static double EdgeShare(QWidget* w, int width, const QColor& colour) {
    const QPixmap grabbed = w->grab();
    const QImage image = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    const int depth = qRound(width * grabbed.devicePixelRatio());
    int edge = 0, coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (x >= depth && y >= depth && x < image.width() - depth && y < image.height() - depth)
          continue;
        ++edge;
        if (image.pixel(x, y) == colour.rgb()) ++coloured;
      }
    }
    return static_cast<double>(coloured) / edge;
  }

  // Sends a key press (and release) shaped as a keyboard sends it.
  static void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
  }

  // Fills all six results: a position for A, then B added to it.
  void FillResults() const {
    Edit("TDecTek")->setText(QStringLiteral("2"));
    Edit("TUur")->setText(QStringLiteral("15"));
    Edit("TMin")->setText(QStringLiteral("30"));
    Click("Convert5");  // sign and degrees to a position: all three results of A
    for (const auto& [name, text] : {std::pair{"ZTeken", "1"}, {"ZGraden", "10"}, {"ZMin", "40"},
                                     {"ZSec", "50"}})
      Edit(name)->setText(QLatin1String(text));
    Click("Teluit1");
  }

  // The context menu that is open, or null.
  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

  // A right click as the window system delivers it, which makes the context
  // menu event.
  void RightClick(QWidget* w, QPoint at) const {
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, w->mapTo(form_.get(), at));
  }

 private Q_SLOTS:
  void init() {
    form_ = std::make_unique<TForm1>();
    Form1 = form_.get();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void initTestCase() { scheme_ = QApplication::palette(); }
  void cleanup() {
    form_.reset();
    QApplication::setPalette(scheme_);
  }

  void startState() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Orbilo vs 2.0"));
    QCOMPARE(QApplication::focusWidget(), Get("TDecTek"));
    QCOMPARE(std::size_t(form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size()),
             orbilo::window::kControlCount);
    for (const char* edit : {"TDecTek", "TUur", "TMin", "TSec", "ZTeken", "ZGraden", "ZMin", "ZSec"})
      QVERIFY(Edit(edit)->text().isEmpty());
    const std::pair<const char*, const char*> texts[] = {
        {"Label11", "Invoer A"},
        {"Label0", "Dec/Teken  Gr/Uur  Min   Sec"},
        {"SterBeeld", "Sterrenbeeld"},
        {"BoogTijd", "Tijd/Graden"},
        {"Label00", "Dec:"},
        {"GraadDec", ""},
        {"Label1", "Tijd naar BoogGraden"},
        {"Label2", "BoogGraden naar Tijd"},
        {"Label3", "Tijd of Graden als Decimaal"},
        {"Label4", "Decimaal naar  Min/Sec"},
        {"Label5", "Teken e/o Graden als Positie"},
        {"Label12", "Invoer B optelllen bij A "},
        {"Label6", "Teken     Grd       Min     Sec"},
        {"Label8", "Sterrenbeeld"},
        {"Label9", "Graden"},
        {"Label10", "Grd.Totaal"},
        {"Label7", "Als graden optellen"},
    };
    for (const auto& [name, text] : texts) QCOMPARE(Text(name), QString::fromUtf8(text));
    const QColor windowText = form_->palette().color(QPalette::WindowText);
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label7"})
      QCOMPARE(Colour(name), windowText);
    QCOMPARE(Colour("Label11"), kBlue);
    QCOMPARE(Colour("Label12"), kBlue);
    QCOMPARE(Get<QToolButton>("Wissen1")->text(), QStringLiteral("X"));
    QCOMPARE(Get<QToolButton>("Wissen1")->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    QVERIFY(Get<QToolButton>("Wissen2")->font().bold());
    QCOMPARE(Get<QToolButton>("Wissen2")->font().pixelSize(), 13);
    QCOMPARE(form_->font().pixelSize(), 11);
    const std::pair<const char*, int> lengths[] = {{"TDecTek", 2}, {"TUur", 3}, {"TMin", 2},
                                                   {"TSec", 2},    {"ZTeken", 2}, {"ZGraden", 3},
                                                   {"ZMin", 2},    {"ZSec", 2}};
    for (const auto& [name, length] : lengths) QCOMPARE(Edit(name)->maxLength(), length);
    QVERIFY(!form_->windowIcon().isNull());
    QCOMPARE(TApplication::Title(), QStringLiteral("Orbilo vs 0.01"));
    QVERIFY(QApplication::applicationDisplayName() != TApplication::Title());
  }

  void geometry() {
    // Client area fixed at 348 x 369, no maximise button; at 144 dpi every
    // logical pixel is 1.5 device pixels.
    QCOMPARE(form_->size(), QSize(348, 369));
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
    const qreal scale = ExpectedScale();
    QCOMPARE(form_->windowHandle()->devicePixelRatio(), scale);
    QCOMPARE(qRound(form_->width() * form_->windowHandle()->devicePixelRatio()),
             qRound(348 * scale));
    QCOMPARE(form_->grab().width(), qRound(348 * scale));
    QCOMPARE(form_->font().pixelSize() * scale, 11 * scale);
    for (const Place& p : kPlaces) {
      const QWidget* w = Get(p.name);
      QCOMPARE(w->pos(), QPoint(p.left, p.top));
      if (p.width != 0) QCOMPARE(w->size(), QSize(p.width, p.height));
    }
    // Every label is exactly as large as its text: the size Qt's own size
    // hint gives it, plain labels (measured once by the window) and selectable
    // results alike.
    for (const QLabel* label : form_->findChildren<QLabel*>()) {
      QVERIFY2(label->size() == label->sizeHint(), qPrintable(label->objectName()));
      if (!label->text().isEmpty()) QVERIFY(label->width() > 10);
    }
    // A label grows to the right from its fixed left edge.
    QLabel* graad = Label("GraadDec");
    const int before = graad->width();
    QVERIFY(before < 10);  // empty at start: almost no width
    Click("Convert1");
    QCOMPARE(graad->text(), QStringLiteral("0.00\u00B0"));
    QVERIFY(graad->width() > before + 10);
    QCOMPARE(graad->pos(), QPoint(268, 52));
  }

  void textsFitTheirPlaces() {
    // At every scale (run also at 120 and 144 dpi and with QT_SCALE_FACTOR):
    // each label's text inside its rectangle of the design, each edit's
    // longest text whole and unscrolled inside the edit, and no two controls
    // on each other.
    for (const Place& p : kLabelRooms) {
      const QLabel* label = Label(p.name);
      // An empty result has almost no width; its place is where its text
      // starts.
      QVERIFY2(label->geometry().topLeft() == QPoint(p.left, p.top) &&
                   (label->width() <= p.width || label->text().isEmpty()) &&
                   label->height() <= p.height,
               qPrintable(QStringLiteral("%1 is %2x%3, its place %4x%5 (scale %6, %7)")
                              .arg(QLatin1String(p.name))
                              .arg(label->width())
                              .arg(label->height())
                              .arg(p.width)
                              .arg(p.height)
                              .arg(form_->devicePixelRatio())
                              .arg(QFontInfo(label->font()).family())));
    }
    Get("Convert1")->setFocus();  // no caret in an edit
    for (QLineEdit* edit : form_->findChildren<QLineEdit*>()) {
      const QFontMetrics metrics = edit->fontMetrics();
      QChar widest = u'0';
      for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
          widest = QChar(digit);
      }
      const QString text(edit->maxLength(), widest);
      edit->setText(QString());
      const QImage blank = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
      edit->setText(text);
      const QImage shown = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
      edit->setText(QString());
      // The same text drawn on its own, nothing cut off.
      QImage alone(blank.width() * 2, blank.height(), QImage::Format_RGB32);
      alone.setDevicePixelRatio(shown.devicePixelRatio());
      alone.fill(Qt::white);
      {
        QPainter painter(&alone);
        painter.setFont(edit->font());
        painter.setPen(Qt::black);
        painter.drawText(QPointF(4, metrics.ascent() + 2), text);
      }
      const auto [first, last] = InkColumns(shown, &blank);
      const auto [aloneFirst, aloneLast] = InkColumns(alone, nullptr);
      QVERIFY2(first > 0 && last < shown.width() - 1 &&
                   last - first >= aloneLast - aloneFirst - 1,
               qPrintable(QStringLiteral("%1 shows \"%2\" in columns %3 to %4 of %5; the text "
                                         "alone is %6 columns wide")
                              .arg(edit->objectName(), text)
                              .arg(first)
                              .arg(last)
                              .arg(shown.width())
                              .arg(aloneLast - aloneFirst + 1)));
    }
    const QList<QWidget*> controls =
        form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < controls.size(); ++i) {
      for (int j = i + 1; j < controls.size(); ++j) {
        const QWidget* a = controls[i];
        const QWidget* b = controls[j];
        // The bevels are lines across the window, between the groups.
        if (a->objectName().startsWith(u"Bevel") || b->objectName().startsWith(u"Bevel")) continue;
        QVERIFY2(!a->geometry().intersects(b->geometry()),
                 qPrintable(a->objectName() + QStringLiteral(" lies on ") + b->objectName()));
      }
    }
  }

  void captionWordsOverTheirFields() {
    // Each word of the two captions, in whatever face the window has and at
    // every scale (run also with QT_SCALE_FACTOR and under Wine at 96 to 192
    // dpi), has its ink centred within 3 scaled pixels of where "MS Sans
    // Serif" centres it in the window's layout: over its field. The centres,
    // in window pixels, from that face's widths of the words and blanks.
    const std::pair<const char*, std::array<double, 4>> captions[] = {
        {"Label0", {69, 130.5, 167.5, 199}},   // Dec/Teken  Gr/Uur  Min   Sec
        {"Label6", {61.5, 107, 149.5, 187}},  // Teken     Grd       Min     Sec
    };
    for (const auto& [name, centres] : captions) {
      QLabel* label = Label(name);
      const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const qreal scale = image.devicePixelRatio();
      const QRgb background = label->palette().color(QPalette::Window).rgb();
      // Runs of columns with ink; a gap of 5 scaled pixels or more parts two
      // words (the letters of a word stand closer).
      std::vector<std::pair<int, int>> words;
      int blank = 0;
      for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y) ink = image.pixel(x, y) != background;
        if (!ink) {
          ++blank;
          continue;
        }
        if (words.empty() || blank >= 5 * scale) words.push_back({x, x});
        words.back().second = x;
        blank = 0;
      }
      QCOMPARE(words.size(), centres.size());
      for (std::size_t i = 0; i < words.size(); ++i) {
        const double centre = label->x() + (words[i].first + words[i].second + 1) / 2.0 / scale;
        QVERIFY2(std::abs(centre - centres[i]) <= 3,
                 qPrintable(QStringLiteral("%1, word %2: ink centred at %3, expected %4 (%5, scale %6)")
                                .arg(QLatin1String(name))
                                .arg(i + 1)
                                .arg(centre)
                                .arg(centres[i])
                                .arg(QFontInfo(label->font()).family())
                                .arg(scale)));
      }
    }
    // The clear buttons' X is bold: its strokes, measured across each row of
    // its red ink, are at least 2 scaled pixels wide.
    for (const char* name : {"Wissen1", "Wissen2"}) {
      const QImage image = Get(name)->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const qreal scale = image.devicePixelRatio();
      std::vector<int> runs;
      for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x <= image.width(); ++x) {
          const QColor c = x < image.width() ? QColor(image.pixel(x, y)) : QColor(Qt::white);
          if (c.red() >= 160 && c.red() - std::max(c.green(), c.blue()) >= 120) {
            ++run;
          } else if (run > 0) {
            runs.push_back(run);
            run = 0;
          }
        }
      }
      QVERIFY2(runs.size() >= 8, name);
      std::sort(runs.begin(), runs.end());
      const int median = runs[runs.size() / 2];
      QVERIFY2(median >= 2 * scale,
               qPrintable(QStringLiteral("%1: strokes %2 pixels wide at scale %3 (%4)")
                              .arg(QLatin1String(name))
                              .arg(median)
                              .arg(scale)
                              .arg(QFontInfo(Get(name)->font()).family())));
    }
  }

  void pictures() {
    // The wheel is drawn pixel for pixel (no smoothing at any scale) and its
    // blue background is not drawn.
    QWidget* button = Get("Convert1");
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.width() / 22.0;
    const QSet<QRgb> wheel = {qRgb(0, 0, 0), qRgb(255, 255, 0), qRgb(128, 0, 128),
                              qRgb(255, 0, 0), qRgb(0, 255, 255)};
    const int from = qRound(6 * scale), to = qRound(16 * scale);  // inside the disc
    for (int y = from; y < to; ++y)
      for (int x = from; x < to; ++x)
        QVERIFY2(wheel.contains(image.pixel(x, y) | 0xFF000000u), "a blended pixel");
    for (const QPoint corner : {QPoint(2, 2), QPoint(19, 2), QPoint(2, 19)}) {
      const QRgb c = image.pixel(qRound(corner.x() * scale), qRound(corner.y() * scale));
      QVERIFY2(c != qRgb(0, 0, 255), "the transparent blue shows");
    }
    QCOMPARE(form_->windowIcon().availableSizes().value(0), QSize(32, 32));
  }

  void picturesAsQtReadsThem() {
    // The window decodes its pictures itself: pixel for pixel and format for
    // format what Qt's XPM reader makes of them, with the bit buttons'
    // transparent colour (the bottom-left pixel's) transparent.
    using orbilo::window::Picture;
    const auto read = [](const char* const* xpm, bool keyed) {
      QImage image = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
      const QRgb key = image.pixel(0, image.height() - 1);
      for (int y = 0; keyed && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixel(x, y) == key) image.setPixel(x, y, qRgba(0, 0, 0, 0));
      return image;
    };
    const struct {
      Picture picture;
      const char* const* xpm;
    } buttons[] = {{Picture::Wheel, wheel_xpm}, {Picture::Exit, exit_xpm},
                   {Picture::Question, question_xpm}};
    for (const auto& b : buttons) {
      const QImage expected = read(b.xpm, true);
      QVERIFY(!expected.isNull());
      QCOMPARE(orbilo::window::ButtonPicture(b.picture), expected);
    }
    const QImage icon = read(icon_xpm, false);
    QCOMPARE(orbilo::window::MainIconImage(), icon);
    QVERIFY(icon.pixel(0, 0) == qRgba(0, 0, 0, 0));  // "None" stays transparent
  }

  void tabOrder() {
    const char* order[] = {"TDecTek",  "TUur",    "TMin",   "TSec", "Convert1",
                           "Convert2", "Convert3", "Convert4", "Convert5", "ZTeken",
                           "ZGraden",  "ZMin",    "ZSec",   "Teluit1", "TDecTek"};
    Get("TDecTek")->setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]));
    }
    for (std::size_t i = std::size(order) - 1; i-- > 0;) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]));
    }
    // btExit and btVraag take the focus from a click only; speed buttons never.
    BoxSeen info;
    AnswerBox(info);
    Click("btVraag");
    QVERIFY(info.found);
    QTRY_COMPARE(QApplication::focusWidget(), Get("btVraag"));
    QCOMPARE(Get("btExit")->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(Get("Wissen1")->focusPolicy(), Qt::NoFocus);
    Get("TUur")->setFocus();
    Click("Wissen1");
    QCOMPARE(QApplication::focusWidget(), Get("TUur"));  // the clear leaves the caret
    QCOMPARE(Edit("TUur")->text(), QStringLiteral("0"));
  }

  void tooltipsPointersAndNames() {
    const QMap<QString, QString> tips = {{"Wissen1", "Wissen"},
                                         {"TDecTek", "Heel Getal of Tekennummer"},
                                         {"Convert1", "Doe het"},
                                         {"btExit", "Stoppen"},
                                         {"btVraag", "InFo"}};
    const QSet<QString> hands = {"Wissen1", "Wissen2", "Convert1", "Convert2", "Convert3",
                                 "Convert4", "Convert5", "btExit", "btVraag"};
    for (const Place& p : kPlaces) {
      const QWidget* w = Get(p.name);
      QCOMPARE(w->toolTip(), tips.value(QString::fromLatin1(p.name)));
      QCOMPARE(w->cursor().shape() == Qt::PointingHandCursor,
               hands.contains(QString::fromLatin1(p.name)));
    }
    const QMap<QString, QString> names = {
        {"TDecTek", "Invoer A, Dec/Teken"},   {"TUur", "Invoer A, Gr/Uur"},
        {"TMin", "Invoer A, Min"},            {"TSec", "Invoer A, Sec"},
        {"ZTeken", "Invoer B, Teken"},        {"ZGraden", "Invoer B, Grd"},
        {"ZMin", "Invoer B, Min"},            {"ZSec", "Invoer B, Sec"},
        {"Convert1", "Tijd naar BoogGraden"}, {"Convert2", "BoogGraden naar Tijd"},
        {"Convert3", "Tijd of Graden als Decimaal"}, {"Convert4", "Decimaal naar  Min/Sec"},
        {"Convert5", "Teken e/o Graden als Positie"}, {"Teluit1", "Als graden optellen"},
        {"btExit", "Stoppen"},                {"btVraag", "InFo"},
        {"Wissen1", "Invoer A wissen"},       {"Wissen2", "Invoer B wissen"}};
    for (auto it = names.cbegin(); it != names.cend(); ++it)
      QCOMPARE(Get(it.key().toLatin1().constData())->accessibleName(), it.value());
    // Result labels expose their text as their name and say what they hold.
    for (const char* result : {"BoogTijd", "GraadDec", "SterBeeld", "Label8", "Label9", "Label10"}) {
      QVERIFY(Label(result)->accessibleName().isEmpty());
      QVERIFY(!Label(result)->accessibleDescription().isEmpty());
    }
  }

  void commandsThroughClicks_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("inputs");  // TDecTek TUur TMin TSec ZTeken ZGraden ZMin ZSec
    QTest::addColumn<QStringList>("results");  // BoogTijd GraadDec SterBeeld Label8 Label9 Label10
    QTest::addColumn<QString>("blue");
    const QString T = QStringLiteral("Tijd/Graden"), S = QStringLiteral("Sterrenbeeld");
    QTest::newRow("time to arc") << "Convert1" << QStringList{"", "2", "30", "15", "", "", "", ""}
                                 << QStringList{"37\u00B0 33' 45\"", "37.56\u00B0", "", S, "Graden", "Grd.Totaal"}
                                 << "Label1";
    QTest::newRow("arc to time") << "Convert2" << QStringList{"", "359", "59", "59", "", "", "", ""}
                                 << QStringList{"24u 0' 0\"", "24.00 u.", "", S, "Graden", "Grd.Totaal"}
                                 << "Label2";
    QTest::newRow("as decimal") << "Convert3" << QStringList{"", "012", "5", "", "", "", "", ""}
                                << QStringList{"012x 5' 0\"", "12.08", "", S, "Graden", "Grd.Totaal"}
                                << "Label3";
    QTest::newRow("decimal to minutes") << "Convert4" << QStringList{"99", "1", "2", "3", "", "", "", ""}
                                        << QStringList{"0x 59' 24\"", "0.99", "", S, "Graden", "Grd.Totaal"}
                                        << "Label4";
    QTest::newRow("position") << "Convert5" << QStringList{"7", "10", "20", "30", "", "", "", ""}
                              << QStringList{"190\u00B0 20' 30\"", "190.34", "Weegschaal", S, "Graden", "Grd.Totaal"}
                              << "Label5";
    QTest::newRow("add") << "Teluit1" << QStringList{"5", "10", "", "", "3", "25", "", ""}
                         << QStringList{T, "", S, "Schorpioen", "5\u00B0 0' 0\"", "215\u00B0 0' 0\""}
                         << "Label7";
    QTest::newRow("clear A") << "Wissen1" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}
                             << QStringList{T, "0,00", "SterrenBeeld", S, "Graden", "Grd.Totaal"}
                             << "";
    QTest::newRow("clear B") << "Wissen2" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}
                             << QStringList{T, "", S, S, "Graden", "Grd.Totaal"}
                             << "";
  }

  void commandsThroughClicks() {
    QFETCH(QString, button);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, results);
    QFETCH(QString, blue);
    // The test runs in the C locale: the separator is ".".
    QCOMPARE(QString::fromStdString(form_->Format().DecimalSeparator), QStringLiteral("."));
    const char* edits[] = {"TDecTek", "TUur", "TMin", "TSec", "ZTeken", "ZGraden", "ZMin", "ZSec"};
    for (int i = 0; i < 8; ++i) {
      Edit(edits[i])->clear();
      QTest::keyClicks(Edit(edits[i]), inputs[i]);
    }
    Click(button.toLatin1().constData());
    const char* labels[] = {"BoogTijd", "GraadDec", "SterBeeld", "Label8", "Label9", "Label10"};
    for (int i = 0; i < 6; ++i) QCOMPARE(Text(labels[i]), results[i]);
    if (!blue.isEmpty()) QCOMPARE(Colour(blue.toLatin1().constData()), kBlue);
    if (blue.startsWith(QLatin1String("Label")) && blue != QLatin1String("Label7")) {
      for (const char* other : {"Label1", "Label2", "Label3", "Label4", "Label5"})
        if (blue != QLatin1String(other)) QCOMPARE(Colour(other), kBlack);
    }
    if (button == QLatin1String("Wissen2")) QCOMPARE(Colour("Label7"), kBlack);
    // What the state holds is what the window shows.
    QCOMPARE(QString::fromStdString(form_->State().TUur), Edit("TUur")->text());
    QCOMPARE(QString::fromStdString(form_->State().BoogTijd), Text("BoogTijd"));
  }

  void keyFilterOfInputA() {
    QLineEdit* sec = Edit("TSec");
    sec->setFocus();
    QTest::keyClicks(sec, QStringLiteral("a-., "));
    SendKey(sec, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    SendKey(sec, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    QCOMPARE(sec->text(), QString());
    QTest::keyClicks(sec, QStringLiteral("5"));
    SendKey(sec, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
    SendKey(sec, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));  // beyond the length
    QCOMPARE(sec->text(), QStringLiteral("57"));
    // Keys that type no character pass untouched.
    SendKey(sec, Qt::Key_Left, Qt::NoModifier, QString());
    SendKey(sec, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    QCOMPARE(sec->text(), QStringLiteral("5"));
    SendKey(sec, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCOMPARE(sec->text(), QString());
    // Ctrl+V as a keyboard sends it (U+0016) and as QTest sends it ("v"):
    // both are dropped, so nothing is pasted from the keyboard.
    QApplication::clipboard()->setText(QStringLiteral("12"));
    SendKey(sec, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    SendKey(sec, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QCOMPARE(sec->text(), QString());
    // A dead key composes through the input method: the commit is filtered.
    QInputMethodEvent accent(QString(), {});
    accent.setCommitString(QStringLiteral("\u00E9"));
    QApplication::sendEvent(sec, &accent);
    QInputMethodEvent digit(QString(), {});
    digit.setCommitString(QStringLiteral("3"));
    QApplication::sendEvent(sec, &digit);
    QCOMPARE(sec->text(), QStringLiteral("3"));
    // Leading zeros stay; pasting from the context menu still works.
    QLineEdit* uur = Edit("TUur");
    QTest::keyClicks(uur, QStringLiteral("007"));
    QCOMPARE(uur->text(), QStringLiteral("007"));
    QApplication::clipboard()->setText(QStringLiteral("x"));
    sec->clear();
    sec->paste();
    QCOMPARE(sec->text(), QStringLiteral("x"));
    // Input B refuses non-digits through the edit itself, typed or pasted.
    QLineEdit* zsec = Edit("ZSec");
    QTest::keyClicks(zsec, QStringLiteral("a1b2"));
    QCOMPARE(zsec->text(), QStringLiteral("12"));
    zsec->clear();
    zsec->paste();
    QCOMPARE(zsec->text(), QString());
  }

  // Chords with their texts as the window systems send them, into an edit of
  // input A that holds "1": only digits that are typed, not commanded, go in.
  void chordsIntoInputA_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const int alt = Qt::AltModifier, meta = Qt::MetaModifier, ctrl = Qt::ControlModifier,
              shift = Qt::ShiftModifier, keypad = Qt::KeypadModifier,
              group = Qt::GroupSwitchModifier;
    // X11: Alt and Super chords carry their letter; the level-3 shift (AltGr)
    // and Mode_switch carry the character of the third level.
    QTest::newRow("Alt+A") << int(Qt::Key_A) << alt << "a" << "1";
    QTest::newRow("Alt+Shift+A") << int(Qt::Key_A) << (alt | shift) << "A" << "1";
    QTest::newRow("Super+B") << int(Qt::Key_B) << meta << "b" << "1";
    QTest::newRow("Alt+5") << int(Qt::Key_5) << alt << "5" << "1";
    QTest::newRow("level 3: euro") << 0x20AC << 0 << "\u20AC" << "1";
    QTest::newRow("level 3: at") << int(Qt::Key_At) << 0 << "@" << "1";
    QTest::newRow("Mode_switch+E") << 0x20AC << group << "\u20AC" << "1";
    // Windows: AltGr is Ctrl+Alt; the digits of an Alt+numpad code come with
    // Alt and the keypad, the character they make on its own.
    QTest::newRow("AltGr+E (US-Intl)") << int(Qt::Key_E) << (ctrl | alt) << "\u20AC" << "1";
    QTest::newRow("AltGr+Q (German)") << int(Qt::Key_Q) << (ctrl | alt) << "@" << "1";
    QTest::newRow("AltGr+2 (Dutch)") << int(Qt::Key_2) << (ctrl | alt) << "\u00B2" << "1";
    QTest::newRow("AltGr+7 (German)") << int(Qt::Key_7) << (ctrl | alt) << "{" << "1";
    QTest::newRow("AltGr+Shift+S") << int(Qt::Key_S) << (ctrl | alt | shift) << "\u00A7" << "1";
    QTest::newRow("Alt+numpad 6") << int(Qt::Key_6) << (alt | keypad) << "6" << "1";
    QTest::newRow("Alt+0233 made") << int(Qt::Key_Eacute) << 0 << "\u00E9" << "1";
    QTest::newRow("Ctrl+Shift+1") << int(Qt::Key_Exclam) << (ctrl | shift) << "!" << "1";
    // What a keyboard types as a digit still goes in.
    QTest::newRow("keypad 4") << int(Qt::Key_4) << keypad << "4" << "14";
    QTest::newRow("Shift+& (AZERTY)") << int(Qt::Key_1) << shift << "1" << "11";
    QTest::newRow("AltGr+4 typing 4") << int(Qt::Key_4) << (ctrl | alt) << "4" << "14";
  }

  void chordsIntoInputA() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, after);
    for (const char* name : {"TDecTek", "TUur", "TMin", "TSec"}) {
      QLineEdit* edit = Edit(name);
      edit->setText(QStringLiteral("1"));
      edit->setFocus();
      QTest::keyClick(form_->windowHandle(), Qt::Key_End);
      SendKey(edit, key, Qt::KeyboardModifiers(modifiers), text);
      QCOMPARE(edit->text(), after);
      QCOMPARE(edit->cursorPosition(), int(after.size()));
    }
  }

  void errorBox() {
    Edit("TDecTek")->setText(QStringLiteral("4"));
    Edit("TSec")->setText(QStringLiteral("x"));
    Label("BoogTijd")->setText(QStringLiteral("Tijd/Graden"));
    BoxSeen seen;
    QString shownBehind, focusBehind;
    seen.whileOpen = [&] {
      shownBehind = Edit("TUur")->text() + "|" + Edit("TDecTek")->text() + "|" +
                    (Colour("Label3") == kBlue ? "blue" : "not blue");
    };
    AnswerBox(seen);
    Click("Convert3");
    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Orbilo vs 0.01"));
    QCOMPARE(seen.text, QStringLiteral("'x' is not a valid integer value."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(shownBehind, QStringLiteral("0||blue"));  // the writes before the error
    QCOMPARE(Edit("TSec")->text(), QStringLiteral("x"));  // nothing typed is lost
    QTRY_COMPARE(QApplication::focusWidget(), Get("Convert3"));
    // The program goes on.
    Edit("TSec")->setText(QStringLiteral("15"));
    Click("Convert3");
    QCOMPARE(Text("BoogTijd"), QStringLiteral("0x 0' 15\""));
    // A message ending in "." gets no second full stop; markup stays text.
    Edit("TDecTek")->setText(QStringLiteral("<b"));
    BoxSeen markup;
    AnswerBox(markup);
    Click("Convert4");
    QCOMPARE(markup.text, QStringLiteral("'<b' is not a valid floating point value."));
  }

  void informationBox() {
    BoxSeen seen;
    AnswerBox(seen);
    Click("btVraag");
    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Orbilo vs 0.01"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, 1);
    const QStringList lines = seen.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.first(), QStringLiteral("Orbilo vs 2.0"));
    QCOMPARE(lines.last(), QStringLiteral(ORBILO_HOMEPAGE));
    QVERIFY2(!seen.lineBroken, "a line of the information is broken in two");
    // Kept with carriage returns only, two between each two lines.
    const QString kept = TForm1::InformationText();
    QVERIFY(!kept.contains(QLatin1Char('\n')));
    QCOMPARE(kept.count(QStringLiteral("\r\r")), 4);
    QCOMPARE(kept.count(QLatin1Char('\r')), 8);
  }

  void noCommandWhileABoxIsOpen() {
    BoxSeen seen;
    seen.whileOpen = [this] {
      // A click through the window system reaches no control of the window.
      QWidget* button = Get("Convert1");
      const QPoint at = button->mapTo(form_.get(), button->rect().center());
      QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, at);
      QTest::keyClick(form_->windowHandle(), Qt::Key_Space);
    };
    AnswerBox(seen);
    Click("btVraag");
    QVERIFY(seen.found);
    QCOMPARE(Text("BoogTijd"), QStringLiteral("Tijd/Graden"));
    QCOMPARE(Colour("Label1"), form_->palette().color(QPalette::WindowText));
    // With the box closed, the same click runs the command.
    QWidget* button = Get("Convert1");
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(form_.get(), button->rect().center()));
    QCOMPARE(Text("BoogTijd"), QStringLiteral("0\u00B0 0' 0\""));
  }

  void keyboardOnButtonsAndEdits() {
    // Enter in an edit and Escape anywhere run nothing: no default button.
    QLineEdit* uur = Edit("TUur");
    uur->setFocus();
    QTest::keyClick(uur, Qt::Key_Return);
    QTest::keyClick(uur, Qt::Key_Escape);
    QCOMPARE(Text("BoogTijd"), QStringLiteral("Tijd/Graden"));
    QVERIFY(form_->isVisible());
    // Space and Enter on a focused bit button click it.
    QWidget* convert2 = Get("Convert2");
    convert2->setFocus();
    QTest::keyClick(convert2, Qt::Key_Space);
    QCOMPARE(Text("BoogTijd"), QStringLiteral("0u 0' 0\""));
    Edit("TUur")->setText(QStringLiteral("15"));
    QTest::keyClick(convert2, Qt::Key_Return);
    QCOMPARE(Text("BoogTijd"), QStringLiteral("1u 0' 0\""));
  }

  void shortcuts() {
    // The buttons that Tab passes by each have a key, named in their
    // accessible description; it works from any edit, as the window system
    // delivers it, and types nothing into the edit.
    const QKeySequence help(QKeySequence::HelpContents);
    const QKeySequence quit = QKeySequence::keyBindings(QKeySequence::Quit)
                                  .value(0, QKeySequence(Qt::CTRL | Qt::Key_Q));
    const QKeySequence clearA(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
    const QKeySequence clearB(Qt::CTRL | Qt::SHIFT | Qt::Key_B);
    const std::pair<const char*, QKeySequence> keys[] = {
        {"btVraag", help}, {"btExit", quit}, {"Wissen1", clearA}, {"Wissen2", clearB}};
    for (const auto& [name, key] : keys) {
      QVERIFY2(Get(name)->accessibleDescription().endsWith(key.toString(QKeySequence::NativeText)),
               name);
    }
    Edit("TUur")->setText(QStringLiteral("12"));
    Edit("ZMin")->setText(QStringLiteral("5"));
    Edit("ZMin")->setFocus();
    Press(clearA);
    QTRY_COMPARE(Edit("TUur")->text(), QStringLiteral("0"));
    QCOMPARE(Text("BoogTijd"), QStringLiteral("Tijd/Graden"));
    QCOMPARE(Edit("ZMin")->text(), QStringLiteral("5"));
    QCOMPARE(QApplication::focusWidget(), Get("ZMin"));
    Edit("TUur")->setFocus();
    Press(clearB);
    QTRY_COMPARE(Edit("ZMin")->text(), QStringLiteral("0"));
    QCOMPARE(Edit("TUur")->text(), QStringLiteral("0"));
    QCOMPARE(QApplication::focusWidget(), Get("TUur"));

    BoxWatch watch;
    Press(help);
    QTRY_COMPARE(watch.count, 1);
    QVERIFY(watch.lastText.startsWith(QStringLiteral("Orbilo vs 2.0\n")));

    // While a box is open, none of the keys does anything: neither on the
    // box, where the keyboard then is, nor on the window behind it.
    Edit("TUur")->setText(QStringLiteral("12"));
    Edit("ZMin")->setText(QStringLiteral("5"));
    watch.whileOpen = [&] {
      QWindow* box = QApplication::activeModalWidget()->windowHandle();
      for (const auto& [name, key] : keys) {
        Press(key, box);
        Press(key);
      }
    };
    Click("btVraag");
    // A key that got through would have clicked its button as a shortcut
    // does (QAbstractButton::animateClick): down at once, clicked and
    // released on a timer. The event loop has not run since the box closed:
    // such a click has either run, and opened a box, or is still to come,
    // with its button down.
    const QList<QAbstractButton*> buttons = form_->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) QVERIFY2(!b->isDown(), qPrintable(b->objectName()));
    QCOMPARE(watch.count, 2);
    QVERIFY(form_->isVisible());
    QCOMPARE(Edit("TUur")->text(), QStringLiteral("12"));
    QCOMPARE(Edit("ZMin")->text(), QStringLiteral("5"));

    // A window manager gives the activation back to the window when the box
    // closes; the offscreen platform now and then loses it between the box's
    // closing and the window's request for it.
    if (!form_->isActiveWindow()) {
      form_->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    Press(quit);
    QTRY_VERIFY(!form_->isVisible());
  }

  void focusIndicators() {
    // The flat edits and the picture buttons show the focus with a frame in
    // the highlight colour along their edge, on a light and on a dark scheme
    // (run also with QT_SCALE_FACTOR=2); the edits of input A show it as the
    // style draws it.
    const char* framed[] = {"ZTeken", "ZGraden", "ZMin", "ZSec", "Convert1", "Convert2",
                            "Convert3", "Convert4", "Convert5", "Teluit1", "btExit", "btVraag"};
    for (const QPalette& scheme : {QApplication::palette(), DarkScheme()}) {
      SetScheme(scheme);
      const QColor highlight = scheme.color(QPalette::Highlight);
      for (const char* name : framed) {
        QWidget* w = Get(name);
        // The focus on another field, away from this one.
        Get(name == QLatin1String("ZMin") ? "ZSec" : "ZMin")->setFocus();
        const double without = EdgeShare(w, 2, highlight);
        w->setFocus();
        QVERIFY(w->hasFocus());
        const double with = EdgeShare(w, 2, highlight);
        QVERIFY2(with == 1.0 && without < 0.5,
                 qPrintable(QStringLiteral("%1: %2 of the edge highlighted with the focus, %3 "
                                           "without")
                                .arg(QLatin1String(name))
                                .arg(with)
                                .arg(without)));
      }
      for (const char* name : {"TDecTek", "TUur", "TMin", "TSec"}) {
        QWidget* w = Get(name);
        Get("Convert1")->setFocus();
        const QImage without = w->grab().toImage();
        w->setFocus();
        QVERIFY2(w->grab().toImage() != without, name);
      }
    }
  }

  void resultsCanBeCopied() {
    // Each result label's text, selected with the mouse or the keyboard, is
    // copied exactly; a screen reader reads it through the text interface.
    FillResults();
    for (const char* name : {"BoogTijd", "GraadDec", "SterBeeld", "Label8", "Label9", "Label10"}) {
      QLabel* label = Label(name);
      const QString text = label->text();
      QVERIFY2(!text.isEmpty(), name);
      // The keyboard: a click gives the label the focus; select all, copy.
      QApplication::clipboard()->clear();
      QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(1, label->height() / 2));
      QCOMPARE(QApplication::focusWidget(), label);
      QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
      QCOMPARE(QApplication::clipboard()->text(), text);
      // The mouse: a drag over the whole text selects it.
      label->setSelection(0, 0);
      QWindow* window = form_->windowHandle();
      const QPoint from = label->mapTo(form_.get(), QPoint(0, label->height() / 2));
      QTest::mousePress(window, Qt::LeftButton, {}, from);
      QTest::mouseMove(window, from + QPoint(label->width() - 1, 0));
      QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(label->width() - 1, 0));
      QCOMPARE(label->selectedText(), text);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
      QAccessibleTextInterface* read = accessible ? accessible->textInterface() : nullptr;
      if (read == nullptr) QFAIL(qPrintable(QStringLiteral("%1 has no text interface").arg(name)));
      QCOMPARE(read->text(0, read->characterCount()), text);
    }
    // Instruction labels stay plain text.
    QVERIFY(!(Label("Label1")->textInteractionFlags() & Qt::TextSelectableByMouse));
    QCOMPARE(QAccessible::queryAccessibleInterface(Label("Label1"))->textInterface(), nullptr);
  }

  void resultContextMenu() {
    // The right mouse button, the Menu key and Shift+F10 open a menu with
    // Copy and Select all, in Qt's own words (translated with Qt); Copy
    // takes the whole result when nothing is selected, else the selection.
    // No caret shows from a click, only once the arrow keys are used.
    FillResults();
    const QString copy = QCoreApplication::translate("QWidgetTextControl", "&Copy");
    const QString all = QCoreApplication::translate("QWidgetTextControl", "Select All");
    for (const char* name : {"BoogTijd", "GraadDec", "SterBeeld", "Label8", "Label9", "Label10"}) {
      QLabel* label = Label(name);
      const QString text = label->text();
      const QPoint inside(2, label->height() / 2);
      Edit("TUur")->setFocus();
      const QImage unfocused = label->grab().toImage();

      RightClick(label, inside);
      QMenu* menu = OpenMenu();
      QVERIFY2(menu != nullptr, name);
      // Copy, Select all, and after a separator the history.
      QCOMPARE(menu->actions().size(), 4);
      QVERIFY(menu->actions().at(2)->isSeparator());
      QCOMPARE(menu->actions().at(3)->text(), QStringLiteral("&Geschiedenis…"));
      QCOMPARE(menu->actions().at(3)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
      QCOMPARE(menu->actions().at(0)->text(), copy);
      QCOMPARE(menu->actions().at(0)->shortcut(), QKeySequence(QKeySequence::Copy));
      QCOMPARE(menu->actions().at(1)->text(), all);
      QVERIFY(menu->isVisible() && menu->geometry().contains(label->mapToGlobal(inside) +
                                                             QPoint(1, 1)));
      QApplication::clipboard()->clear();
      menu->actions().at(0)->trigger();
      menu->close();
      QCOMPARE(QApplication::clipboard()->text(), text);
      // The click gave the label the focus, without a caret.
      QTRY_COMPARE(QApplication::focusWidget(), label);
      QVERIFY2(label->grab().toImage() == unfocused, name);

      // From the keyboard, with the focus in the label.
      for (const QKeySequence& key : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        Press(key);
        menu = OpenMenu();
        QVERIFY2(menu != nullptr, qPrintable(key.toString()));
        QCOMPARE(menu->actions().at(1)->text(), all);
        menu->actions().at(1)->trigger();  // Select all
        menu->close();
        QCOMPARE(label->selectedText(), text);
        label->setSelection(0, 0);
      }
      // Copy takes the selection.
      label->setSelection(1, 2);
      RightClick(label, inside);
      QVERIFY(OpenMenu() != nullptr);
      OpenMenu()->actions().at(0)->trigger();
      OpenMenu()->close();
      QCOMPARE(QApplication::clipboard()->text(), text.mid(1, 2));
      label->setSelection(0, 0);
      // A left click gives the focus without a caret; an arrow key shows it.
      Edit("TUur")->setFocus();
      QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                        label->mapTo(form_.get(), QPoint(label->width() / 2, label->height() / 2)));
      QCOMPARE(QApplication::focusWidget(), label);
      QVERIFY2(label->grab().toImage() == unfocused, name);
      QTest::keyClick(label, Qt::Key_Left);
      QVERIFY2(label->grab().toImage() != unfocused, name);
      QTest::keyClick(label, Qt::Key_Left, Qt::ShiftModifier);
      QCOMPARE(label->selectedText().size(), 1);
    }
    // The results are all there is a menu for among the labels.
    RightClick(Label("Label1"), QPoint(2, 2));
    QCOMPARE(OpenMenu(), nullptr);
  }

  void inputAMenuNamesNoDroppedKeys() {
    // The key filter of input A drops every Ctrl+letter, so the context menu
    // of its edits names no keys; its entries still work. Input B's menu,
    // where the keys work, names them.
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (const char* name : {"TDecTek", "TUur", "TMin", "TSec", "ZSec"}) {
      QLineEdit* edit = Edit(name);
      edit->clear();
      QApplication::clipboard()->setText(QStringLiteral("12"));
      RightClick(edit, edit->rect().center());
      QMenu* menu = OpenMenu();
      QVERIFY2(menu != nullptr, name);
      QStringList texts;
      QAction* pasteAction = nullptr;
      for (QAction* action : menu->actions()) {
        texts << action->text();
        if (action->text().section(QLatin1Char('\t'), 0, 0) == paste) pasteAction = action;
      }
      const bool inputA = name[0] == 'T';
      const QString keys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(
                                                     QKeySequence::NativeText);
      QVERIFY2(pasteAction != nullptr, qPrintable(texts.join(QLatin1Char('|'))));
      QCOMPARE(pasteAction->text(), inputA ? paste : paste + keys);
      if (inputA) {
        QVERIFY2(!texts.join(QString()).contains(QLatin1Char('\t')),
                 qPrintable(texts.join(QLatin1Char('|'))));
      }
      pasteAction->trigger();
      menu->close();
      QCOMPARE(edit->text(), QStringLiteral("12"));
    }
  }

  // "Positie plakken" (Ctrl+Shift+V in an edit of input A or B): each of
  // the window's own result texts, copied and pasted into input A, goes back
  // through the command that takes it back to where it came from.
  void pastePositionRoundTrips_data() {
    QTest::addColumn<QStringList>("start");  // TDecTek TUur TMin TSec
    QTest::addColumn<QString>("there");      // the command that gives the result
    QTest::addColumn<QStringList>("copied");  // the results copied, joined by a blank
    QTest::addColumn<QString>("back");       // the command that takes it back
    QTest::addColumn<QStringList>("fields");  // input A after the paste
    QTest::addColumn<QString>("result");     // BoogTijd after the command back
    QTest::newRow("time to arc, and back") << QStringList{"", "2", "30", "15"} << "Convert1"
                                           << QStringList{"BoogTijd"} << "Convert2"
                                           << QStringList{"", "37", "33", "45"}
                                           << "2u 30' 15\"";
    QTest::newRow("arc to time, and back") << QStringList{"", "37", "33", "45"} << "Convert2"
                                           << QStringList{"BoogTijd"} << "Convert1"
                                           << QStringList{"", "2", "30", "15"}
                                           << "37° 33' 45\"";
    QTest::newRow("position to sign, and back")
        << QStringList{"", "190", "20", "30"} << "Convert5"
        << QStringList{"SterBeeld", "BoogTijd"} << "Convert5"
        << QStringList{"7", "10", "20", "30"} << "190° 20' 30\"";
    QTest::newRow("as decimal, the same again")
        << QStringList{"", "317", "40", "35"} << "Convert3" << QStringList{"BoogTijd"}
        << "Convert3" << QStringList{"", "317", "40", "35"} << "317x 40' 35\"";
  }
  void pastePositionRoundTrips() {
    QFETCH(QStringList, start);
    QFETCH(QString, there);
    QFETCH(QStringList, copied);
    QFETCH(QString, back);
    QFETCH(QStringList, fields);
    QFETCH(QString, result);
    const char* row[] = {"TDecTek", "TUur", "TMin", "TSec"};
    for (int i = 0; i < 4; ++i) Edit(row[i])->setText(start[i]);
    Click(qPrintable(there));
    QStringList texts;
    for (const QString& name : copied) texts << Text(qPrintable(name));
    QApplication::clipboard()->setText(texts.join(QLatin1Char(' ')));
    Click("Wissen1");
    Edit("TMin")->setFocus();
    Press(TForm1::PastePositionKey());
    QStringList shown;
    for (const char* name : row) shown << Edit(name)->text();
    QCOMPARE(shown, fields);
    Click(qPrintable(back));
    QCOMPARE(Text("BoogTijd"), result);
  }

  // Input B takes it too, by the key and from the context menu of any of its
  // edits; a text that is no position leaves the fields as they were and
  // says what was expected.
  void pastePositionIntoInputBAndRefused() {
    const char* rowB[] = {"ZTeken", "ZGraden", "ZMin", "ZSec"};
    const auto shownB = [&] {
      QStringList shown;
      for (const char* name : rowB) shown << Edit(name)->text();
      return shown;
    };
    QApplication::clipboard()->setText(QStringLiteral("♌ 17°45′30″"));
    Edit("ZSec")->setFocus();
    Press(TForm1::PastePositionKey());
    QCOMPARE(shownB(), (QStringList{"5", "17", "45", "30"}));
    QApplication::clipboard()->setText(QStringLiteral("Vissen 2° 3'"));
    QLineEdit* zmin = Edit("ZMin");
    RightClick(zmin, zmin->rect().center());
    QMenu* menu = OpenMenu();
    QVERIFY(menu != nullptr);
    QAction* pastePosition = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("&Positie plakken")) pastePosition = action;
    }
    QVERIFY(pastePosition != nullptr);
    QCOMPARE(pastePosition->shortcut(), TForm1::PastePositionKey());
    pastePosition->trigger();
    menu->close();
    QCOMPARE(shownB(), (QStringList{"12", "2", "3", ""}));

    Edit("TUur")->setText(QStringLiteral("9"));
    QApplication::clipboard()->setText(QStringLiteral("17.5°"));
    Edit("TUur")->setFocus();
    {
      // A key's box may open after the next turn of the event loop.
      BoxWatch watch;
      Press(TForm1::PastePositionKey());
      QTRY_COMPARE(watch.count, 1);
      QVERIFY2(watch.lastText.startsWith(
                   QStringLiteral("Dit is geen positie, tijd of boog: \"17.5°\".")),
               qPrintable(watch.lastText));
      QVERIFY2(watch.lastText.contains(QStringLiteral("Verwacht bijvoorbeeld")),
               qPrintable(watch.lastText));
    }
    QCOMPARE(Edit("TUur")->text(), QStringLiteral("9"));
    QCOMPARE(shownB(), (QStringList{"12", "2", "3", ""}));
  }

  void readableColours() {
    // On the light scheme the colours are exactly the window's own; on a dark
    // one every label keeps 4.5:1 against the window and the highlighted
    // instruction stays apart from the others, also after a command and in a
    // window opened on the dark scheme. (The clear buttons' X is measured on
    // its drawn pixels in buttonPicturesOnADarkScheme.)
    const auto check = [this](const QPalette& scheme) {
      const bool dark = scheme.color(QPalette::Window).lightness() < 128;
      const QColor window = scheme.color(QPalette::Window);
      for (const QLabel* label : form_->findChildren<QLabel*>()) {
        const double contrast =
            orbilo::window::Contrast(label->palette().color(QPalette::WindowText), window);
        QVERIFY2(contrast >= 4.5,
                 qPrintable(label->objectName() + QStringLiteral(": %1").arg(contrast)));
      }
      const QColor highlighted = Colour("Label2"), plain = Colour("Label1");
      if (dark) {
        QCOMPARE(plain, scheme.color(QPalette::WindowText));
        QCOMPARE(highlighted.hsvHue(), 240);  // still blue
        QVERIFY(orbilo::window::Contrast(highlighted, plain) >= 1.5);
      } else {
        QCOMPARE(highlighted, kBlue);
        QCOMPARE(plain, kBlack);
        QCOMPARE(Colour("Label11"), kBlue);
        QCOMPARE(Colour("Label12"), kBlue);
      }
    };
    const QPalette light = QApplication::palette();
    Click("Convert2");
    check(light);
    SetScheme(DarkScheme());
    check(DarkScheme());
    Click("Convert1");
    Click("Convert2");
    check(DarkScheme());
    init();  // a new window on the dark scheme
    Click("Convert2");
    check(DarkScheme());
    SetScheme(light);
    check(light);
  }

  void buttonPicturesOnADarkScheme() {
    // Measured on the drawn pixels, each against the face that the style
    // draws at the same place (a plain button of the same kind and size):
    // on a dark scheme every colour of the exit and question pictures stands
    // out 3:1 and keeps its hue, the red X of the clear buttons 4.5:1; on the
    // light scheme, and on a face that the style draws light whatever the
    // scheme, each shows exactly its own colours.
    using orbilo::window::Contrast;
    // Qt's Fusion style draws the faces in the scheme's colours.
    const bool fusion =
        QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    for (const QPalette& scheme : {QApplication::palette(), DarkScheme()}) {
      SetScheme(scheme);
      const bool darkScheme = scheme.color(QPalette::Button).lightness() < 128;
      // Dark where the scheme's text stands out from the drawn face more
      // than black does.
      const auto darkFace = [&scheme](const QImage& face) {
        const QColor middle = face.pixelColor(face.width() / 2, face.height() / 2);
        return Contrast(scheme.color(QPalette::ButtonText), middle) >
               Contrast(QColor(0, 0, 0), middle);
      };
      Get("TUur")->setFocus();
      const std::pair<const char*, orbilo::window::Picture> pictures[] = {
          {"btExit", orbilo::window::Picture::Exit},
          {"btVraag", orbilo::window::Picture::Question}};
      for (const auto& [name, which] : pictures) {
        auto* button = Get<QPushButton>(name);
        QPushButton plain;
        plain.setAutoDefault(true);
        plain.setPalette(button->palette());
        plain.resize(button->size());
        const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage face = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const bool dark = darkFace(face);
        if (fusion) QCOMPARE(dark, darkScheme);
        const QImage& picture = orbilo::window::ButtonPicture(which);
        const QPoint at((button->width() - picture.width()) / 2,
                        (button->height() - picture.height()) / 2);
        QMap<QRgb, double> least;  // per colour of the picture, its lowest contrast
        for (int y = 0; y < picture.height(); ++y) {
          for (int x = 0; x < picture.width(); ++x) {
            const QRgb own = picture.pixel(x, y);
            if (qAlpha(own) == 0) continue;
            const QColor shown = drawn.pixelColor(at + QPoint(x, y));
            if (!dark) {
              QVERIFY2(shown == QColor(own), name);
              continue;
            }
            const double contrast = Contrast(shown, face.pixelColor(at + QPoint(x, y)));
            least[own] = least.contains(own) ? std::min(least[own], contrast) : contrast;
            if (QColor(own).hsvHue() >= 0)
              QVERIFY2(qAbs(shown.hsvHue() - QColor(own).hsvHue()) <= 2, name);
          }
        }
        for (auto it = least.cbegin(); it != least.cend(); ++it) {
          QVERIFY2(it.value() >= 3.0, qPrintable(QStringLiteral("%1: %2 at %3:1").arg(
                                          QLatin1String(name), QColor(it.key()).name())
                                          .arg(it.value())));
        }
        if (dark) QVERIFY(least.size() >= 2);  // black and purple at least
      }
      for (const char* name : {"Wissen1", "Wissen2"}) {
        auto* button = Get<QToolButton>(name);
        QToolButton plain;
        plain.setPalette(button->palette());
        plain.setFont(button->font());
        plain.resize(button->size());
        const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage face = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const bool dark = darkFace(face);
        if (fusion) QCOMPARE(dark, darkScheme);
        // The X's pixels are those that differ from the plain face; where the
        // glyph covers a pixel fully it has the text colour itself.
        double most = 0;
        QColor core;
        for (int y = 0; y < drawn.height(); ++y) {
          for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == face.pixel(x, y)) continue;
            const double contrast = Contrast(drawn.pixelColor(x, y), face.pixelColor(x, y));
            if (contrast > most) {
              most = contrast;
              core = drawn.pixelColor(x, y);
            }
          }
        }
        if (dark) {
          QVERIFY2(most >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(QLatin1String(name)).arg(most)));
          QVERIFY2(core.hsvHue() == 0 || core.hsvHue() == 359, name);  // still red
        } else {
          QCOMPARE(core, QColor(255, 0, 0));
        }
      }
    }
  }

  void unchangedEditKeepsCaretAndSelection() {
    QLineEdit* uur = Edit("TUur");
    uur->setText(QStringLiteral("123"));
    uur->setFocus();
    uur->setSelection(1, 2);
    Click("Wissen2");  // writes input B only
    QCOMPARE(uur->selectedText(), QStringLiteral("23"));
    QCOMPARE(QApplication::focusWidget(), uur);
    // A paste cut by the length in the middle of a surrogate pair leaves half
    // a character, which UTF-8 cannot carry: the edit keeps it as it is.
    uur->clear();
    QApplication::clipboard()->setText(QStringLiteral("12\U0001F600"));
    uur->paste();
    const QString cut = uur->text();
    QCOMPARE(cut.size(), 3);
    Click("Wissen2");
    QCOMPARE(uur->text(), cut);
    BoxSeen seen;
    AnswerBox(seen);
    Click("Convert1");
    QCOMPARE(uur->text(), cut);
    QCOMPARE(seen.text, QStringLiteral("'12?' is not a valid integer value."));  // as UTF-8 carries it
  }

  void decimalSeparator() {
    // Run with ORBILO_EXPECT_SEPARATOR and a locale in LC_ALL.
    if (!qEnvironmentVariableIsSet("ORBILO_EXPECT_SEPARATOR"))
      QSKIP("set LC_ALL and ORBILO_EXPECT_SEPARATOR to run");
    const QString expected = qEnvironmentVariable("ORBILO_EXPECT_SEPARATOR");
    QCOMPARE(QString::fromStdString(form_->Format().DecimalSeparator), expected);
    Edit("TUur")->setText(QStringLiteral("2"));
    Edit("TMin")->setText(QStringLiteral("30"));
    Edit("TSec")->setText(QStringLiteral("15"));
    Click("Convert1");
    QCOMPARE(Text("GraadDec"), "37" + expected + "56\u00B0");
  }

  void windowFont() {
    // Run with ORBILO_EXPECT_FONT: the family the window's font resolves to
    // where that face is installed (its size is checked with the geometry);
    // every text fits its control.
    if (!qEnvironmentVariableIsSet("ORBILO_EXPECT_FONT")) QSKIP("set ORBILO_EXPECT_FONT to run");
    QCOMPARE(QFontInfo(form_->font()).family(), qEnvironmentVariable("ORBILO_EXPECT_FONT"));
    for (const QLabel* label : form_->findChildren<QLabel*>()) {
      const int needed = label->fontMetrics().horizontalAdvance(label->text());
      QVERIFY2(label->width() >= needed, qPrintable(label->objectName()));
    }
    for (const char* name : {"Wissen1", "Wissen2"}) {
      const QWidget* button = Get(name);
      const QRect text = button->fontMetrics().tightBoundingRect(QStringLiteral("X"));
      QVERIFY2(text.width() < button->width() && text.height() < button->height(), name);
    }
  }

  void qtTextsInTheUsersLanguage() {
    // Run with ORBILO_EXPECT_DUTCH_QT in a Dutch locale: Qt's own texts, such
    // as the edit's context menu, are Dutch. Built into the Windows program;
    // elsewhere they come with the system's Qt translations.
    if (!qEnvironmentVariableIsSet("ORBILO_EXPECT_DUTCH_QT"))
      QSKIP("set ORBILO_EXPECT_DUTCH_QT and a Dutch locale to run");
    if (QCoreApplication::translate("QLineEdit", "&Copy") == QLatin1String("&Copy") &&
        qEnvironmentVariable("ORBILO_EXPECT_DUTCH_QT") == QLatin1String("if-installed"))
      QSKIP("Qt's Dutch translation is not installed (Debian: qt6-translations-l10n)");
    std::unique_ptr<QMenu> menu(Edit("TUur")->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
      texts << action->text().section(QLatin1Char('\t'), 0, 0);  // without its shortcut
    const QStringList dutch = {QStringLiteral("&Ongedaan maken"), QStringLiteral("Kni&ppen"),
                               QStringLiteral("&Kopi\u00EBren"), QStringLiteral("P&lakken")};
    for (const QString& text : dutch)
      QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char('|'))));
  }

  void separatorFollowsALocaleChange() {
    UserNumberFormat format(form_.get());
    format.Switch(QStringLiteral("nl_NL"));
    QCOMPARE(QString::fromStdString(form_->Format().DecimalSeparator), QStringLiteral(","));
    Edit("TDecTek")->setText(QStringLiteral("25"));
    Click("Convert4");
    QCOMPARE(Text("GraadDec"), QStringLiteral("0,25"));
    format.Switch(QStringLiteral("en_US"));
    QCOMPARE(QString::fromStdString(form_->Format().DecimalSeparator), QStringLiteral("."));
    Click("Convert4");
    QCOMPARE(Text("GraadDec"), QStringLiteral("0.25"));
  }

  void exitClosesTheWindow() {
    Edit("TUur")->setText(QStringLiteral("12"));
    Click("btExit");
    QVERIFY(!form_->isVisible());
  }
};

ORBILO_WINDOW_TEST_MAIN(FormTest)

#include "form_test.moc"
