// A run without a window on Windows: kelvane.exe is a window program, which has no console
// of its own; its standard output and error go to the console it was started from
// (AttachConsole), unless they were redirected to a file or a pipe. Text is written as
// UTF-8, so the console is told to show UTF-8.
#include <windows.h>

#include <cstdio>

#include "app/HeadlessConsole.h"

namespace {
bool Redirected(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}
}  // namespace

void PrepareConsoleRun() {
  const bool out = Redirected(STD_OUTPUT_HANDLE), err = Redirected(STD_ERROR_HANDLE);
  if ((!out || !err) && (GetConsoleWindow() != nullptr || AttachConsole(ATTACH_PARENT_PROCESS))) {
    if (!out) freopen("CONOUT$", "w", stdout);
    if (!err) freopen("CONOUT$", "w", stderr);
  }
  SetConsoleOutputCP(CP_UTF8);
}
