#include "accessible_results.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace orbilo::window {

namespace {

// A label: a static text with its text as its name (as Qt's own) and, where
// the text can be selected, the text interface over the label's one line.
class AccessibleResult : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleResult(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      if (!(label()->textInteractionFlags() & Qt::TextSelectableByKeyboard)) return nullptr;
      return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && label()->accessibleName().isEmpty()) return label()->text();
    return QAccessibleWidget::text(t);
  }

  // Selection: the label has at most one.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !label()->hasSelectedText()) return;
    *startOffset = label()->selectionStart();
    *endOffset = *startOffset + static_cast<int>(label()->selectedText().size());
  }
  int selectionCount() const override { return label()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int) override { label()->setSelection(0, 0); }
  void setSelection(int, int startOffset, int endOffset) override {
    const int start = Clamped(startOffset), end = Clamped(endOffset);
    label()->setSelection(std::min(start, end), std::abs(end - start));
  }

  // A label has no caret of its own; reading starts at its beginning.
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}

  QString text(int startOffset, int endOffset) const override {
    const int start = Clamped(startOffset), end = Clamped(endOffset);
    return end > start ? label()->text().mid(start, end - start) : QString();
  }
  int characterCount() const override { return static_cast<int>(label()->text().size()); }

  QRect characterRect(int offset) const override {
    const QString t = label()->text();
    if (offset < 0 || offset >= t.size()) return {};
    const QFontMetrics metrics(label()->font());
    const QRect inside = label()->contentsRect();
    const int left = inside.left() + metrics.horizontalAdvance(t.left(offset));
    const QRect local(left, inside.top(), metrics.horizontalAdvance(t.at(offset)),
                      inside.height());
    return QRect(label()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QString t = label()->text();
    const QPoint local = label()->mapFromGlobal(point) - label()->contentsRect().topLeft();
    if (local.x() < 0 || local.y() < 0 || local.y() >= label()->contentsRect().height()) return -1;
    const QFontMetrics metrics(label()->font());
    for (int i = 0; i < t.size(); ++i) {
      if (local.x() < metrics.horizontalAdvance(t.left(i + 1))) return i;
    }
    return -1;
  }
  void scrollToSubstring(int, int) override {}  // always wholly shown
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = Clamped(offset);
    return {};
  }

 private:
  QLabel* label() const { return static_cast<QLabel*>(widget()); }
  int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface* ResultFactory(const QString& className, QObject* object) {
  // Qt asks as soon as a label is made, before its settings: every label gets
  // this interface, and only a selectable one shows its text interface.
  if (className != QLatin1String("QLabel") || !object->isWidgetType()) return nullptr;
  return new AccessibleResult(static_cast<QLabel*>(object));
}

}  // namespace

void InstallAccessibleResults() {
  static const bool installed = [] {
    QAccessible::installFactory(ResultFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace orbilo::window
