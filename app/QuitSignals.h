#pragma once
// The requests to end that come from outside the window: SIGTERM, SIGINT and SIGHUP (a
// logout, `kill`, Ctrl-C in the terminal), or on Windows the console being closed. The
// handler only notes the request; the main window looks for it from its event loop and
// quits as its close box would.

/// Installs the handlers (once).
void InstallQuitSignalHandlers();
/// True once such a request has come; it stays true.
bool QuitSignalReceived();
/// Forgets a request that has been carried out (a test's window quit on it).
void ForgetQuitSignal();
