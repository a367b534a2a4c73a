// Quit requests on POSIX systems: SIGTERM, SIGINT and SIGHUP.
#include <signal.h>

#include <initializer_list>

#include "app/QuitSignals.h"

namespace {
// A handler can interrupt other code at any point; this type can be written there without tearing.
volatile sig_atomic_t g_received = 0;

void Note(int) { g_received = 1; }
}  // namespace

void InstallQuitSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  // Interrupted calls such as read() resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool QuitSignalReceived() { return g_received != 0; }

void ForgetQuitSignal() { g_received = 0; }
