// Keeps a file open as a running program's file is kept, so that nobody can
// remove it, until a second file appears; then lets it go and ends.
// Writes "holding" once the file is held. Exit code 1 when the file cannot
// be opened. Usage: hold_file <file> <release file> (Windows paths)
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // Read sharing only, as Windows shares the file of a program that runs.
  HANDLE held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  while (GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES) Sleep(20);
  CloseHandle(held);
  return 0;
}
