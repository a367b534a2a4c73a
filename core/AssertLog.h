#pragma once
// Toolkit assertions as warning lines of the log rather than dialogs.

#include <wx/debug.h>

/// Makes a toolkit assertion a warning line in the log instead of a dialog that stops
/// the program.
void InstallLoggingAssertHandler();

/// InstallLoggingAssertHandler for one scope; the previous handler comes back after it.
class ScopedAssertsToLog {
 public:
  ScopedAssertsToLog();
  ~ScopedAssertsToLog();
  ScopedAssertsToLog(const ScopedAssertsToLog&) = delete;
  ScopedAssertsToLog& operator=(const ScopedAssertsToLog&) = delete;

 private:
  wxAssertHandler_t m_previous;
};
