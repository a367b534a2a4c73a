/*
 * Decides when watched files are due to run, using only the times passed in. A change sets a due
 * time, TakeDue hands out the files that have reached it and marks them running, and Ended
 * releases them, scheduling another run for a file that changed meanwhile. The filter below tells
 * inputs from outputs by folder and extension.
 */
#include "exec/WatchEngine.h"

#include <wx/filename.h>

#include <algorithm>

void WatchEngine::Watch(const wxString& path) {
  if (m_files.count(path)) return;
  File file;
  file.order = m_files.size();
  m_files.emplace(path, file);
}

void WatchEngine::Changed(const wxString& path, long long now) {
  const auto found = m_files.find(path);
  if (found == m_files.end()) return;
  File& file = found->second;
  if (file.running) {
    file.changedWhileRunning = true;
    return;
  }
  file.runsInARowChanged = 0;
  if (!file.due) file.firstChange = now;
  // Each change pushes the time back, but not past the limit set by the first: with settleMs 500
  // and longestWaitMs 2000, changes every 400 from 0 give 500, 900, 1300, 1700 and then 2000.
  file.due = std::min(now + m_timing.settleMs, file.firstChange + m_timing.longestWaitMs);
}

void WatchEngine::Started(const std::vector<wxString>& paths) {
  for (const wxString& path : paths) {
    const auto found = m_files.find(path);
    // Files from TakeDue are marked running already; skipping them keeps m_running from counting
    // them twice.
    if (found == m_files.end() || found->second.running) continue;
    found->second.running = true;
    found->second.due.reset();
    ++m_running;
  }
}

std::vector<wxString> WatchEngine::Ended(const std::vector<wxString>& paths, long long now) {
  std::vector<wxString> resting;
  for (const wxString& path : paths) {
    const auto found = m_files.find(path);
    if (found == m_files.end() || !found->second.running) continue;
    File& file = found->second;
    file.running = false;
    --m_running;
    if (!file.changedWhileRunning) {
      file.runsInARowChanged = 0;
      continue;
    }
    file.changedWhileRunning = false;
    // A file that keeps changing during its own runs would run forever, so at the limit it gets no
    // due time. The next change between runs starts the count afresh.
    if (++file.runsInARowChanged >= kMaxChangedWhileRunning) {
      resting.push_back(path);
      continue;
    }
    // Changed zeroes the count, as for a change between runs, so it is put back afterwards.
    const int inARow = file.runsInARowChanged;
    Changed(path, now);
    file.runsInARowChanged = inARow;
  }
  return resting;
}

WatchEngine::Due WatchEngine::TakeDue(long long now, int slots,
                                      const std::function<bool(const wxString&)>& exists) {
  std::vector<std::pair<size_t, std::map<wxString, File>::iterator>> ready;
  for (auto it = m_files.begin(); it != m_files.end(); ++it)
    if (!it->second.running && it->second.due && *it->second.due <= now)
      ready.emplace_back(it->second.order, it);
  std::sort(ready.begin(), ready.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  Due due;
  for (auto& [order, it] : ready) {
    File& file = it->second;
    if (!exists(it->first)) {
      file.due.reset();
      if (!file.missingTold) due.missing.push_back(it->first);
      // Stays set until the file is handed out again, so one absence is told once.
      file.missingTold = true;
      continue;
    }
    // The loop goes on without slots so that missing files further down are still found.
    if (slots <= 0) continue;  // stays due until a slot is free
    --slots;
    file.due.reset();
    file.missingTold = false;
    file.running = true;
    ++m_running;
    due.run.push_back(it->first);
  }
  return due;
}

std::optional<long long> WatchEngine::NextDue() const {
  std::optional<long long> next;
  for (const auto& [path, file] : m_files)
    if (!file.running && file.due && (!next || *file.due < *next)) next = file.due;
  return next;
}

bool WatchFilter::IsOutput(const wxString& fullPath) const {
  for (const wxString& folder : outputFolders) {
    if (folder.empty()) continue;
    // With the separator added, a folder "out" does not also claim files in "out2".
    const wxString inside = folder.EndsWith(wxFILE_SEP_PATH) ? folder : folder + wxFILE_SEP_PATH;
    if (fullPath.StartsWith(inside)) return true;
  }
  const wxString ext = wxFileName(fullPath).GetExt().Lower();
  // The input extension wins even if outputExts lists it too; only the folders above can make such
  // a file an output.
  if (ext == extension) return false;
  return std::find(outputExts.begin(), outputExts.end(), ext) != outputExts.end();
}

bool WatchFilter::IsInput(const wxString& fullPath) const {
  return wxFileName(fullPath).GetExt().Lower() == extension && !IsOutput(fullPath);
}
