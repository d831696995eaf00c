// Walks a setup program's pages as a user does, pressing the default button
// (Next, Install, Finish) on each, and writes what every page shows into a
// folder, one file per page: a line "[class id state] text" for each visible
// control, in the order Windows lists them (text over several lines as it is).
// The state is "-" for an enabled control, "disabled", and for a check box
// "checked" or "unchecked". A page is written once it has stood still for a
// moment with its default button enabled.
//
//   setup_pages <setup.exe> <folder>
//
// Exits with the setup program's exit code; 2 when it found no page, 3 when
// the setup took longer than two minutes (it is then ended).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
  DWORD process;
  HWND found;
};

// The visible dialog window of the setup process, or null.
HWND SetupWindow(DWORD process) {
  Search search{process, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t kind[16]{};
        GetClassNameW(window, kind, 16);
        if (owner != s->process || !IsWindowVisible(window) || lstrcmpW(kind, L"#32770") != 0)
          return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND control) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return L"(no answer)";
  std::vector<wchar_t> text(length + 1);
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  return std::wstring(text.data(), copied);
}

// Every visible control of the window, one line each (see the top).
std::wstring Snapshot(HWND window) {
  std::wstring lines;
  EnumChildWindows(
      window,
      [](HWND control, LPARAM data) -> BOOL {
        if (!IsWindowVisible(control)) return TRUE;
        auto* out = reinterpret_cast<std::wstring*>(data);
        wchar_t kind[64]{};
        GetClassNameW(control, kind, 64);
        std::wstring state = IsWindowEnabled(control) ? L"-" : L"disabled";
        const LONG style = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
        if (lstrcmpiW(kind, L"Button") == 0 && (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX)) {
          DWORD_PTR check = 0;
          SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &check);
          state = check == BST_CHECKED ? L"checked" : L"unchecked";
        }
        *out += L"[" + std::wstring(kind) + L" " + std::to_wstring(GetDlgCtrlID(control)) + L" " +
                state + L"] " + TextOf(control) + L"\n";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&lines));
  return lines;
}

bool Write(const std::wstring& path, const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) {
    std::fprintf(stderr, "usage: setup_pages <setup.exe> <folder>\n");
    return 2;
  }
  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  const std::wstring folder = argv[2];
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION setup{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &setup)) {
    std::fprintf(stderr, "cannot start the setup program (error %lu)\n", GetLastError());
    return 2;
  }

  std::wstring written, last;
  int pages = 0, still = 0;
  const ULONGLONG deadline = GetTickCount64() + 120000;
  while (WaitForSingleObject(setup.hProcess, 100) == WAIT_TIMEOUT) {
    if (GetTickCount64() > deadline) {
      std::fprintf(stderr, "the setup is still running after two minutes\n");
      TerminateProcess(setup.hProcess, 3);
      return 3;
    }
    const HWND window = SetupWindow(setup.dwProcessId);
    if (window == nullptr) continue;
    const std::wstring now = Snapshot(window);
    still = now == last ? still + 1 : 0;
    last = now;
    const HWND next = GetDlgItem(window, IDOK);
    if (still < 3 || now == written || next == nullptr || !IsWindowEnabled(next)) continue;
    ++pages;
    if (!Write(folder + L"\\page" + std::to_wstring(pages) + L".txt", now)) {
      std::fprintf(stderr, "cannot write into the folder\n");
      TerminateProcess(setup.hProcess, 2);
      return 2;
    }
    written = now;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(next));
  }
  DWORD code = 2;
  GetExitCodeProcess(setup.hProcess, &code);
  return pages == 0 ? 2 : static_cast<int>(code);
}
