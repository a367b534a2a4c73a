/*
 * Keeps the paths of unfinished runs in two maps that mirror each other, path to number and number
 * to path, so both must change together. Load feeds the decoded file through Note, later results
 * go the same way, and Save writes the paths oldest first, so their order survives a restart. A
 * flag spares Save the write when nothing changed.
 */
#include "exec/UnfinishedRecord.h"

#include <wx/filefn.h>

#include <cerrno>

#include "core/FileOps.h"
#include "core/SafeSave.h"
#include "core/TextUtil.h"

std::string UnfinishedRecord::Encode(const std::vector<wxString>& paths) {
  std::string out;
  for (const wxString& path : paths) {
    for (char c : FileNameBytes(path)) {
      if (c == '\\')
        out += "\\\\";
      else if (c == '\n')
        out += "\\n";
      else if (c == '\r')
        out += "\\r";
      else
        out += c;
    }
    out += '\n';
  }
  return out;
}

std::vector<wxString> UnfinishedRecord::Decode(const std::string& bytes) {
  std::vector<wxString> paths;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n') {
      if (!line.empty()) paths.push_back(FromFileNameBytes(line));
      line.clear();
    } else if (c == '\\' && i + 1 < bytes.size()) {
      // Taking both characters at once keeps an escaped backslash from joining what follows: two
      // backslashes and an n give a backslash and an n, not a line break.
      const char next = bytes[++i];
      line += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else if (c != '\r') {  // a line ending from a Windows editor
      line += c;
    }
  }
  if (!line.empty()) paths.push_back(FromFileNameBytes(line));
  return paths;
}

std::set<wxString> UnfinishedRecord::Paths() const {
  std::set<wxString> paths;
  for (const auto& [path, noted] : m_noted) paths.insert(path);
  return paths;
}

void UnfinishedRecord::Load() {
  m_noted.clear();
  m_order.clear();
  m_changed = false;
  // Bounded: a record is a line per path, at most kMaxPaths of them.
  int error = 0;
  const std::optional<std::string> bytes = ReadRegularFile(m_file, kMaxPaths * 1024, &error);
  if (!bytes) return;  // none yet, or unreadable: nothing is known undone
  // Going through Note keeps both maps in step, drops repeated lines and applies kMaxPaths.
  for (const wxString& path : Decode(*bytes)) Note(path, RowResult{RowOutcome::Failed, 1});
  m_changed = false;
}

void UnfinishedRecord::Note(const wxString& path, const RowResult& result) {
  const auto at = m_noted.find(path);
  if (result.outcome == RowOutcome::Success) {
    if (at == m_noted.end()) return;
    m_order.erase(at->second);
    m_noted.erase(at);
    m_changed = true;
  } else if (IsFailure(result) || result.outcome == RowOutcome::Stopped) {
    // A path that fails again keeps its first number, so it ages from its first failure, not its
    // latest.
    if (at != m_noted.end()) return;
    m_noted.emplace(path, m_next);
    m_order.emplace(m_next++, path);
    if (m_noted.size() > kMaxPaths) {
      // The lowest number is the oldest. Its path is read from m_order, so that entry must go
      // second.
      m_noted.erase(m_order.begin()->second);
      m_order.erase(m_order.begin());
    }
    m_changed = true;
  }
}

std::optional<wxString> UnfinishedRecord::Save() {
  if (!m_changed) return std::nullopt;
  m_changed = false;
  if (m_noted.empty()) {
    if (!wxFileExists(m_file) || wxRemoveFile(m_file)) return std::nullopt;
    return SystemReason(errno);
  }
  std::vector<wxString> paths;
  paths.reserve(m_order.size());
  for (const auto& [noted, path] : m_order) paths.push_back(path);
  return SaveFileSafely(m_file, Encode(paths));
}
