#include "exec/UnfinishedRecord.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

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
      const char next = bytes[++i];
      line += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else if (c != '\r') {  // a line ending from a Windows editor
      line += c;
    }
  }
  if (!line.empty()) paths.push_back(FromFileNameBytes(line));
  return paths;
}

void UnfinishedRecord::Load() {
  m_paths.clear();
  m_changed = false;
  std::ifstream in(FileNameBytes(m_file), std::ios::binary);
  if (!in) return;
  // Bounded: a record is a line per path, at most kMaxPaths of them.
  std::string bytes;
  bytes.resize(kMaxPaths * 1024);
  in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  for (const wxString& path : Decode(bytes)) Note(path, RowResult{RowOutcome::Failed, 1});
  m_changed = false;
}

void UnfinishedRecord::Note(const wxString& path, const RowResult& result) {
  const auto at = std::find(m_paths.begin(), m_paths.end(), path);
  if (result.outcome == RowOutcome::Success) {
    if (at == m_paths.end()) return;
    m_paths.erase(at);
    m_changed = true;
  } else if (IsFailure(result) || result.outcome == RowOutcome::Stopped) {
    if (at != m_paths.end()) return;
    m_paths.push_back(path);
    if (m_paths.size() > kMaxPaths) m_paths.erase(m_paths.begin());
    m_changed = true;
  }
}

std::optional<wxString> UnfinishedRecord::Save() {
  if (!m_changed) return std::nullopt;
  m_changed = false;
  if (m_paths.empty()) {
    if (!wxFileExists(m_file) || wxRemoveFile(m_file)) return std::nullopt;
    return wxString::FromUTF8(std::strerror(errno));
  }
  return SaveFileSafely(m_file, Encode(m_paths));
}
