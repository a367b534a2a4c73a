#pragma once
// A log target for tests: collects the messages logged while it is the active target.

#include <wx/log.h>

class CapturingLog : public wxLog {
 public:
  CapturingLog() : m_before(wxLog::SetActiveTarget(this)) {}
  ~CapturingLog() override { wxLog::SetActiveTarget(m_before); }
  wxString All() const { return m_text; }

 protected:
  void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override {
    m_text += msg + "\n";
  }

 private:
  wxLog* m_before;
  wxString m_text;
};
