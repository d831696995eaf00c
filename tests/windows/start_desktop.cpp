// Starts Wine's desktop (its explorer.exe) for the Windows tests, under the
// session's own regional settings, and ends at once. Under Wine, the program
// whose first window starts the desktop can read the regional settings as
// they were before its own: started first, a test under another setting
// than the session's would read the wrong one.
#include <windows.h>

int main() {
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 1;
  DestroyWindow(window);
  return 0;
}
