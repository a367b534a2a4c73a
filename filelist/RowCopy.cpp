/*
 * Copies the listed files into one folder on a worker thread and brings the results back to the
 * window. The constructor locks the list and takes the paths out of it, so the worker never
 * touches the list; it posts log lines and targets to the mailbox, and Update empties that on the
 * window's side. The list is unlocked once, by the Update that sees the end or else by the
 * destructor.
 */
#include "filelist/RowCopy.h"

#include <wx/log.h>

#include <cstdint>
#include <set>

#include "core/FileOps.h"
#include "core/Messages.h"
#include "core/ThreadPriority.h"
#include "core/SafeCopy.h"
#include "filelist/FileExecList.h"
#include "filelist/ListRules.h"

int CopyFilesTo(const std::vector<wxString>& sources, const wxString& folder,
                const std::function<void(const wxString&)>& log,
                const std::function<void(size_t index, const wxString& target)>& copied,
                const std::function<bool()>& stop) {
  using Identity = std::pair<std::uint64_t, std::uint64_t>;
  // The listed files themselves are never written over, whatever name they are reached by.
  std::set<Identity> listed;
  // Files are told apart by device and inode, so a link or another spelling of a path still counts
  // as the same file. Sources that do not exist are left out and fail later, at their own turn.
  for (const wxString& source : sources) {
    const FileState state = StateOf(source);
    if (state.exists) listed.insert({state.device, state.inode});
  }
  int count = 0;
  // The files this batch has written, by identity, and the names earlier rows skipped: a
  // later row of the same name is skipped instead of taking their place.
  std::set<Identity> written;
  std::set<wxString> skippedNames;
  // A stop between two files ends the loop quietly: the remaining rows get neither a log line nor
  // a target.
  for (size_t index = 0; index < sources.size() && !stop(); ++index) {
    const wxString& source = sources[index];
    const wxString target = CopyTargetFor(folder, source);
    const FileState existing = StateOf(target);
    const FileState own = StateOf(source);
    // A row whose target is its own file is also in `listed`; this lets it past that check, so
    // that CopyFileSafely decides about it.
    const bool ownFile = existing.exists && own.exists && existing.device == own.device &&
                         existing.inode == own.inode;
    if (existing.exists && written.count({existing.device, existing.inode}) != 0) {
      log(wxString::Format(L"%s は同じ名前のファイルを既にコピーしました．スキップします．",
                           source));
      continue;
    }
    if (existing.exists && !ownFile && listed.count({existing.device, existing.inode}) != 0) {
      log(wxString::Format(L"%s はリストにあるファイルです．上書きせずにスキップします．", target));
      skippedNames.insert(target);
      continue;
    }
    // Compared by name, since a skipped or failed copy may have left no file to identify.
    if (skippedNames.count(target) != 0) {
      log(wxString::Format(L"%s は同じ名前のファイルが前の行にあります．スキップします．", source));
      continue;
    }
    const CopyResult result = CopyFileSafely(source, target, stop);
    // If "/a/x.dvi" fails, a later "/b/x.dvi" must not take its place in the folder unnoticed, so
    // the name is reserved.
    if (result.outcome != CopyOutcome::kCopied) skippedNames.insert(target);
    switch (result.outcome) {
      case CopyOutcome::kCopied: {
        ++count;
        copied(index, target);
        // Looked up again after the copy, because the target may not have existed when `existing`
        // was read.
        const FileState made = StateOf(target);
        written.insert({made.device, made.inode});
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
      case CopyOutcome::kStopped:
        log(wxString::Format(L"%s のコピーを中止しました．", source));
        break;
    }
  }
  return count;
}

CopySession::CopySession(wxFrame* frame, FileExecList* list, const wxString& folder)
    : m_frame(frame),
      m_list(list),
      m_mailbox([frame] { wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT)); }) {
  // Locked before the paths are read: a target comes back with the index of its source, which must
  // still be the number of its row.
  m_list->SetLocked(true);
  std::vector<wxString> sources;
  const FileRows& rows = m_list->Rows();
  sources.reserve(static_cast<size_t>(rows.Count()));
  for (long row = 0; row < rows.Count(); ++row) sources.push_back(rows.GetRowPath(row));
  m_thread = std::thread([this, sources = std::move(sources), folder] {
    GiveWayToTheWindow();
    const int count = CopyFilesTo(
        sources, folder,
        [this](const wxString& line) {
          m_mailbox.Post(0, [&](Copied& copied) { copied.lines.push_back(line); });
        },
        [this](size_t index, const wxString& target) {
          m_mailbox.Post(0, [&](Copied& copied) { copied.targets.emplace_back(index, target); });
        },
        [this] { return m_stop.load(); });
    // The count travels with the end mark, so Update uses it only once `done` is set.
    m_mailbox.Finish([count](Copied& copied) { copied.count = count; });
  });
}

CopySession::~CopySession() {
  // The stop flag must be set before the join, or the join would wait for all remaining files. The
  // join itself is needed because the thread uses this object's members and a joinable std::thread
  // may not be destroyed.
  m_stop = true;
  m_mailbox.Abandon();
  if (m_thread.joinable()) m_thread.join();
  if (!m_finished) m_list->SetLocked(false);
}

bool CopySession::Update() {
  // Later calls end here; joining the thread a second time would throw.
  if (m_finished) return true;
  Mailbox<Copied>::Taken taken = m_mailbox.Take();
  const Copied& copied = taken.report;
  for (const wxString& line : copied.lines) LogLine(m_frame, line);
  std::vector<std::pair<long, wxString>> targets;
  for (const auto& [row, target] : copied.targets)
    targets.emplace_back(static_cast<long>(row), target);
  m_list->Rows().SetRowFilters(targets);
  // Lines and targets taken so far are already shown at this point, also those that arrive
  // together with the end.
  if (!taken.done) return false;
  m_thread.join();
  m_finished = true;
  m_list->SetLocked(false);
  const wxString summary = wxString::Format(L"%d ファイルコピーしました", copied.count);
  wxLogMessage("%s", summary);
  Announce(m_frame, summary);
  return true;
}
