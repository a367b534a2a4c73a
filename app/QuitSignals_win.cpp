// Quit requests on Windows: the console's close, Ctrl-C, Ctrl-Break, logoff and shutdown.
#include <windows.h>

#include <atomic>

#include "app/QuitSignals.h"

namespace {
std::atomic<bool> g_received{false};

BOOL WINAPI Note(DWORD) {
  g_received = true;
  return TRUE;
}
}  // namespace

void InstallQuitSignalHandlers() { SetConsoleCtrlHandler(Note, TRUE); }

bool QuitSignalReceived() { return g_received; }

void ForgetQuitSignal() { g_received = false; }
