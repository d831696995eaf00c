// Prints the X primary selection, what the user last selected in any window;
// with the argument "clipboard", the clipboard, what was last copied.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool clipboard = argc > 1 && std::strcmp(argv[argc - 1], "clipboard") == 0;
  QGuiApplication application(argc, argv);
  const QByteArray text =
      QGuiApplication::clipboard()
          ->text(clipboard ? QClipboard::Clipboard : QClipboard::Selection)
          .toUtf8();
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
  return 0;
}
