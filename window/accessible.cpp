#include "accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLatin1StringView>
#include <QStyle>

#include <algorithm>


namespace {

// The main window. Qt tells a top-level QWidget as a client area (AT-SPI's
// "filler"); as a window it is a frame, named after its title.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}
};

// A label of the window: static text named after its text, as Qt tells any
// label. When its text can be selected (the results), it also offers the text
// interface: the text, its characters' places, and the selection. The labels
// are one line of plain text each, left-aligned, sized to their text.
class FormLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit FormLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface && Selectable())
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && label()->accessibleName().isEmpty()) return label()->text();
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Selectable()) {
      state.readOnly = true;
      state.selectableText = true;
    }
    return state;
  }

  // The text interface.
  QString text(int startOffset, int endOffset) const override {
    const QString all = label()->text();
    const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    const int end = endOffset < 0 ? static_cast<int>(all.size())
                                  : std::clamp(endOffset, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(label()->text().size()); }

  int selectionCount() const override { return label()->hasSelectedText() ? 1 : 0; }
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !label()->hasSelectedText()) return;
    *startOffset = label()->selectionStart();
    *endOffset = *startOffset + static_cast<int>(label()->selectedText().size());
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) label()->setSelection(0, 0);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    const int count = characterCount();
    const int start = std::clamp(std::min(startOffset, endOffset), 0, count);
    const int end = std::clamp(std::max(startOffset, endOffset), 0, count);
    label()->setSelection(start, end - start);
  }
  // A label has no caret of its own: the end of the selection stands for it.
  int cursorPosition() const override {
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return end;
  }
  void setCursorPosition(int position) override {
    label()->setSelection(std::clamp(position, 0, characterCount()), 0);
  }

  QRect characterRect(int offset) const override {
    const QString all = label()->text();
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics(label()->font());
    const QRect line = TextLine(metrics);
    // From the end of the text before to the end of the text up to this
    // character, so that kerning leaves no gaps or overlaps between boxes.
    const int left = metrics.horizontalAdvance(all.left(offset));
    const int right = metrics.horizontalAdvance(all.left(offset + 1));
    const QRect character(line.left() + left, line.top(), std::max(1, right - left),
                          line.height());
    return {label()->mapToGlobal(character.topLeft()), character.size()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QFontMetrics metrics(label()->font());
    const QRect line = TextLine(metrics);
    const QPoint local = label()->mapFromGlobal(point);
    if (!line.contains(local)) return -1;
    const QString all = label()->text();
    for (int i = 0; i < all.size(); ++i) {
      if (local.x() < line.left() + metrics.horizontalAdvance(all.left(i + 1))) return i;
    }
    return -1;
  }
  void scrollToSubstring(int, int) override {}  // the whole text is always in view
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  QLabel* label() const { return static_cast<QLabel*>(widget()); }
  bool Selectable() const {
    return (label()->textInteractionFlags() & Qt::TextSelectableByMouse) != 0;
  }
  // Where the line of text lies in the label, as QLabel's alignment puts it.
  QRect TextLine(const QFontMetrics& metrics) const {
    const QRect contents = label()->contentsRect().adjusted(
        label()->margin(), label()->margin(), -label()->margin(), -label()->margin());
    const QSize size(metrics.horizontalAdvance(label()->text()), metrics.height());
    return QStyle::alignedRect(label()->layoutDirection(), label()->alignment(), size, contents);
  }
};

// Whether an object is the window (InstallAccessibleFactory).
bool (*isWindow)(const QObject*) = nullptr;

bool OnTheWindow(const QWidget* widget) {
  return widget != nullptr && widget->parentWidget() != nullptr && isWindow(widget->parentWidget());
}

// A label of the window whose text can be selected: a result.
bool IsResult(const QObject* object) {
  const auto* label = qobject_cast<const QLabel*>(object);
  return label != nullptr && OnTheWindow(label) &&
         (label->textInteractionFlags() & Qt::TextSelectableByMouse);
}

bool announcing = false;  // AnnounceTextChange is sending its event

// Every accessibility event passes here on its way to the platform: the text
// events of result labels only from AnnounceTextChange.
void UpdateHandler(QAccessibleEvent* event) {
  const QAccessible::Event type = event->type();
  const bool textChange = type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
                          type == QAccessible::TextUpdated;
  if (textChange && !announcing && IsResult(event->object())) return;
  // Qt's own way to the platform is the one taken without a handler.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(UpdateHandler);
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  // Asked first with the object's own class, then with each base class.
  if (className == QLatin1StringView(object->metaObject()->className()) && isWindow(object))
    return new FormAccessible(static_cast<QWidget*>(object));
  if (className == QLatin1StringView("QLabel")) {
    auto* label = static_cast<QLabel*>(object);
    if (OnTheWindow(label)) return new FormLabelAccessible(label);
  }
  return nullptr;
}

}  // namespace

namespace orbilo::window {

void InstallAccessibleFactory(bool (*isTheWindow)(const QObject*)) {
  isWindow = isTheWindow;
  QAccessible::installFactory(Factory);
  QAccessible::installUpdateHandler(UpdateHandler);
}

void AnnounceTextChange(QLabel* label, const QString& before) {
  if (!QAccessible::isActive()) return;
  const QString now = label->text();
  announcing = true;
  if (before.isEmpty()) {
    QAccessibleTextInsertEvent event(label, 0, now);
    QAccessible::updateAccessibility(&event);
  } else if (now.isEmpty()) {
    QAccessibleTextRemoveEvent event(label, 0, before);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(label, 0, before, now);
    QAccessible::updateAccessibility(&event);
  }
  announcing = false;
}

}  // namespace orbilo::window
