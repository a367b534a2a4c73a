#pragma once
// The files whose last run failed, was stopped or was killed, kept across starts until a
// run of them succeeds: a program that failed may have left a newer but broken output, so
// such a file is never skipped as up to date. The record is a small text file beside the
// settings file, one path a line (UTF-8; "\\", "\n" and "\r" stand for a backslash, a line
// break and a carriage return in a name).

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "filelist/RowResults.h"

class UnfinishedRecord {
 public:
  /// The file name of the record in the start-up folder.
  static constexpr const char* kFileName = "kelvane-unfinished.txt";
  /// The most paths kept; the oldest go first.
  static constexpr size_t kMaxPaths = 10000;

  /// A record kept in `file` (nothing is read yet).
  explicit UnfinishedRecord(wxString file = wxString()) : m_file(std::move(file)) {}

  /// Reads the file; a missing or unreadable file gives an empty record.
  void Load();
  /// Notes how a run of `path` ended: success takes it out; a failure, a stop or a kill
  /// puts it in; anything else leaves it as it was.
  void Note(const wxString& path, const RowResult& result);
  /// The paths in the record.
  std::set<wxString> Paths() const;
  /// Writes the file when the record changed (an empty record removes it); the system's
  /// reason when it could not.
  std::optional<wxString> Save();
  const wxString& File() const { return m_file; }

  /// The file's bytes for `paths` and back.
  static std::string Encode(const std::vector<wxString>& paths);
  static std::vector<wxString> Decode(const std::string& bytes);

 private:
  wxString m_file;
  // Each path with the number of its noting, and the other way round (oldest first), so
  // that a run of many rows notes each in logarithmic time.
  std::map<wxString, std::uint64_t> m_noted;
  std::map<std::uint64_t, wxString> m_order;
  std::uint64_t m_next = 0;
  bool m_changed = false;
};
