// Puts its argument on the clipboard as text, as a Windows program copies
// it, and ends; the text stays there for the programs that paste it.
// Exit code 1 when the clipboard cannot be had within 10 seconds.
// Usage: put_on_clipboard <text>
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <cwchar>

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 2) return 2;
  // The clipboard takes data only from a program that opened it with a
  // window of its own.
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (owner == nullptr) return 1;
  // Another program may have the clipboard open for a moment.
  bool open = false;
  for (int tries = 0; tries < 500 && !open; ++tries) {
    open = OpenClipboard(owner) != 0;
    if (!open) Sleep(20);
  }
  if (!open) return 1;
  const size_t bytes = (std::wcslen(argv[1]) + 1) * sizeof(wchar_t);
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool put = false;
  if (text != nullptr && EmptyClipboard()) {
    std::memcpy(GlobalLock(text), argv[1], bytes);
    GlobalUnlock(text);
    put = SetClipboardData(CF_UNICODETEXT, text) != nullptr;
  }
  CloseClipboard();
  return put ? 0 : 1;
}
