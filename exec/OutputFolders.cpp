/*
 * Makes output folders and finds, before a run, the outputs that would land on a listed file or on
 * each other. OutputKeyFor turns a row into its absolute output path, and OutputClashes compares
 * these keys with the listed paths put in the same form by ComparedPath. The comparison is between
 * texts, while MakeOutputFolder alone changes the disk.
 */
#include "exec/OutputFolders.h"

#include <wx/filename.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/Constants.h"
#include "core/FileOps.h"
#include "core/TextUtil.h"
#include "exec/CommandLine.h"
#include "filelist/PathRules.h"

namespace {
// Outside Windows the path goes over as its file-name bytes, so that a name that is not valid text
// still reaches the same folder.
std::filesystem::path NativePath(const wxString& path) {
  if constexpr (kWindowsRules) return std::filesystem::path(path.ToStdWstring());
  return std::filesystem::path(FileNameBytes(path));
}

// Works on the text alone: "/a/b/../c.eps" becomes "/a/c.eps" whether or not "/a/b" exists. Both
// sides of a comparison must pass through here.
wxString ComparedPath(const wxString& path) {
  wxFileName name(path);
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  const wxString full = name.GetFullPath();
  return kWindowsRules ? full.Lower() : full;
}
}  // namespace

std::optional<wxString> MakeOutputFolder(const wxString& path, bool* made) {
  std::error_code error;
  *made = std::filesystem::create_directories(NativePath(path), error);
  // An existing folder is no error: create_directories returns false with `error` clear, so `made`
  // is false and the call succeeds.
  if (error) return SystemReason(error.value());
  if (!std::filesystem::is_directory(NativePath(path), error))
    return SystemReason(error ? error.value() : ENOTDIR);
  return std::nullopt;
}

wxString OutputKeyFor(const ExecSettings& settings, const wxString& path) {
  const std::optional<RowPathParts> parts = SplitRowPath(path);
  if (!parts) return wxString();
  const wxString output = OutputPathFor(settings.output_dir, parts->name, settings.output_ext);
  if (output.empty()) return wxString();
  return ComparedPath(AbsoluteAsGiven(output, parts->folder));
}

std::vector<wxString> OutputClashes(const std::vector<ListedFile>& listed,
                                    const std::vector<long>* run, const ExecSettings& settings) {
  std::vector<wxString> lines;
  if (settings.output_ext.empty() && settings.output_dir.empty()) return lines;
  std::map<wxString, long> inputs;
  // Takes in the whole list, not just the rows of the run, because a file that is not being
  // processed can be overwritten too. For a path listed twice the first row's number is kept.
  for (size_t i = 0; i < listed.size(); ++i)
    inputs.emplace(ComparedPath(listed[i].path), static_cast<long>(i));
  std::vector<long> all;
  if (!run) {
    for (size_t i = 0; i < listed.size(); ++i) all.push_back(static_cast<long>(i));
    run = &all;
  }
  const wxString extension = AsciiLower(settings.extension);
  std::map<wxString, long> outputs;
  for (long row : *run) {
    const ListedFile& file = listed[static_cast<size_t>(row)];
    if (file.extension != extension) continue;
    const wxString key = OutputKeyFor(settings, file.path);
    if (key.empty()) continue;
    const auto input = inputs.find(key);
    // This also catches a row whose output is its own input; both numbers in the message are then
    // the same.
    if (input != inputs.end()) {
      lines.push_back(wxString::Format(
          L"%ld 行目 %s の出力 %s は，%ld 行目のファイル %s を上書きします．", row + 1, file.path,
          key, input->second + 1, listed[static_cast<size_t>(input->second)].path));
      // The row has its line already, so its output is not recorded for the comparison between
      // rows.
      continue;
    }
    // A failed emplace leaves the first row in place: when rows 1, 2 and 3 share an output, the
    // lines name 1 with 2 and 1 with 3.
    const auto [earlier, added] = outputs.emplace(key, row);
    if (!added)
      lines.push_back(wxString::Format(
          L"%ld 行目 %s と %ld 行目 %s の出力は，どちらも %s です．", earlier->second + 1,
          listed[static_cast<size_t>(earlier->second)].path, row + 1, file.path, key));
  }
  return lines;
}
