#pragma once
// Holds the log records made while the main window is built (a malformed settings file
// is reported then), so that the log pane can show them once it exists.

#include <wx/log.h>

#include <vector>

class PendingLog : public wxLog {
 public:
  /// Sends every held record to the active log target, in order, with its own time.
  void Replay();

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

 private:
  struct Record {
    wxLogLevel level;
    wxString msg;
    wxLogRecordInfo info;
  };
  std::vector<Record> m_records;
};
