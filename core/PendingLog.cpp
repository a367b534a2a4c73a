/*
 * Queues log records until they are replayed.
 */
#include "core/PendingLog.h"

void PendingLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) {
  m_records.push_back(Record{level, msg, info});
}

void PendingLog::Replay() {
  std::vector<Record> records;
  // Emptied before the loop, so a record logged back here meanwhile cannot disturb the iteration.
  records.swap(m_records);
  for (const Record& r : records) wxLog::OnLog(r.level, r.msg, r.info);
}
