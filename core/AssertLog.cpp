/*
 * Routes wxWidgets assertions to one logging handler; wxSetAssertHandler returns the handler it
 * displaces, which the scoped form keeps and restores, so scopes can nest.
 */
#include "core/AssertLog.h"

#include <wx/log.h>

namespace {
void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg) {
  wxLogWarning(L"内部エラー: %s (%s, %s:%d %s)", msg, cond, file, line, func);
}
}  // namespace

void InstallLoggingAssertHandler() { wxSetAssertHandler(LogAssert); }

ScopedAssertsToLog::ScopedAssertsToLog() : m_previous(wxSetAssertHandler(LogAssert)) {}
ScopedAssertsToLog::~ScopedAssertsToLog() { wxSetAssertHandler(m_previous); }
