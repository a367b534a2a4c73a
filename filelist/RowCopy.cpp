#include "filelist/RowCopy.h"

#include <cstdint>
#include <set>
#include <utility>

#include "core/FileOps.h"
#include "core/SafeCopy.h"
#include "filelist/ListRules.h"

int CopyRowsTo(FileRows& rows, const wxString& folder,
               const std::function<void(const wxString&)>& log) {
  int count = 0;
  // The files this batch has written, by identity: a second row of the same name is skipped
  // instead of overwriting the first one's copy.
  std::set<std::pair<std::uint64_t, std::uint64_t>> copied;
  for (long row = 0; row < rows.Count(); ++row) {
    const wxString source = rows.GetRowPath(row);
    const wxString target = CopyTargetFor(folder, source);
    const FileState existing = StateOf(target);
    if (existing.exists && copied.count({existing.device, existing.inode}) != 0) {
      log(wxString::Format(L"%s は同じ名前のファイルを既にコピーしました．スキップします．",
                           source));
      continue;
    }
    const CopyResult result = CopyFileSafely(source, target, nullptr);
    switch (result.outcome) {
      case CopyOutcome::kCopied: {
        ++count;
        rows.SetRowFilter(row, target);
        const FileState made = StateOf(target);
        copied.insert({made.device, made.inode});
        break;
      }
      case CopyOutcome::kNotRegular:
        log(wxString::Format(L"%s は通常のファイルではありません．スキップします．", source));
        break;
      case CopyOutcome::kSameFile:
        // Copying a file onto itself would only put it at risk.
        log(wxString::Format(L"%s はコピー元と同じファイルです．スキップします．", source));
        break;
      case CopyOutcome::kWriteProtected:
        log(wxString::Format(L"%s は書き込み禁止です．スキップします．", target));
        break;
      case CopyOutcome::kFailed:
        log(wxString::Format(L"%s をコピーできませんでした．（%s）", source, result.reason));
        break;
    }
  }
  return count;
}
