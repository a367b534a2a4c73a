#pragma once
#include <wx/app.h>

/// Kelvane's application: creates and shows the main window, nothing more.
class DndApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
};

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
