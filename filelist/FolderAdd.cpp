#include "filelist/FolderAdd.h"

#include <wx/filename.h>

#include <cerrno>
#include <chrono>

#include "core/FileOps.h"
#include "core/Messages.h"
#include "core/NamedLines.h"
#include "core/ThreadPriority.h"
#include "filelist/FileExecList.h"
#include "filelist/FolderListing.h"
#include "filelist/FolderTree.h"
#include "filelist/ListRules.h"
#include "filelist/PathRules.h"

FolderAddSession::FolderAddSession(wxFrame* frame, FileExecList* list, UndoHistory& undo,
                                   const wxString& folder, Depth depth,
                                   const wxString& onlyExtension)
    : m_frame(frame),
      m_list(list),
      m_step(std::make_unique<UndoStep>(undo, list->Rows())),
      m_listed(list->Rows()),
      m_mailbox([frame] { wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT)); }, kMaxWaiting) {
  Start([this, folder, depth, onlyExtension] {
    Collect(
        [&](const std::function<bool(const wxString&)>& addAny, NamedLines& unreadable) {
          const auto add = [&](const wxString& path) {
            return TakesFolderFile(path, onlyExtension) ? addAny(path) : !m_stop.load();
          };
          if (depth == Depth::Folder) {
            ListFolderFiles(folder, [&](const wxString& name) { return add(FolderEntryPath(folder, name)); });
            return;
          }
          const bool walked = WalkFolderTree(
              folder, add,
              [&](const wxString& path, const wxString& reason) {
                unreadable.Add([&] { return wxString::Format(L"フォルダ %s を開けません．（%s）", path, reason); });
              },
              [this] { return m_stop.load(); });
          if (!walked) m_cutWalk = true;
        },
        L"ほかに %zu 個のフォルダを開けませんでした．");
  });
}

FolderAddSession::FolderAddSession(wxFrame* frame, FileExecList* list, UndoHistory& undo,
                                   std::vector<wxString> paths, const wxString& base,
                                   const wxString& onlyExtension)
    : m_frame(frame),
      m_list(list),
      m_step(std::make_unique<UndoStep>(undo, list->Rows())),
      m_listed(list->Rows()),
      m_quietWhenEmpty(true),
      m_mailbox([frame] { wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT)); }, kMaxWaiting) {
  Start([this, paths = std::move(paths), base, onlyExtension] {
    Collect(
        [&](const std::function<bool(const wxString&)>& add, NamedLines& cannot) {
          for (const wxString& given : paths) {
            const wxString path = AbsoluteAsGiven(given, base);
            const FileState state = StateOf(path);
            if (!state.exists) {
              const int error = state.error ? state.error : ENOENT;
              cannot.Add([&] { return wxString::Format(L"%s を追加できません．（%s）", given, SystemReason(error)); });
            } else if (!state.directory) {
              if (!add(path)) return;
            } else {
              // A folder gives the files directly inside it, as "ディレクトリ以下を追加" does,
              // in the order "名前順に並べ替え" puts them.
              std::vector<wxString> files;
              const bool listed = ListFolderFiles(path, [&](const wxString& entry) {
                const wxString file = FolderEntryPath(path, entry);
                if (TakesFolderFile(file, onlyExtension)) files.push_back(file);
                return !m_stop.load();
              });
              if (!listed) {
                const int error = errno;
                cannot.Add([&] { return wxString::Format(L"%s を追加できません．（%s）", given, SystemReason(error)); });
              }
              SortFolderFiles(files);
              for (const wxString& file : files)
                if (!add(file)) return;
            }
          }
        },
        L"ほかに %zu 個のパスを追加できませんでした．");
  });
}

void FolderAddSession::Start(std::function<void()> work) {
  m_list->SetLocked(true);
  m_thread = std::thread([work = std::move(work)] {
    GiveWayToTheWindow();
    work();
  });
}

FolderAddSession::~FolderAddSession() {
  m_stop = true;
  m_mailbox.Abandon();
  if (m_thread.joinable()) m_thread.join();
  if (!m_finished) m_list->SetLocked(false);
}

void FolderAddSession::RequestStop() {
  m_stop = true;
  // A listing that waits for the window to take its batches waits no more.
  m_mailbox.Release();
}

void FolderAddSession::Collect(
    const std::function<void(const std::function<bool(const wxString&)>& add, NamedLines& unreadable)>& each,
    const wchar_t* unreadableFormat) {
  // A window that is slow to take them holds the listing back: memory stays bounded.
  const auto handOver = [this](FileRows& batch) {
    if (batch.Count() > 0)
      m_mailbox.Post(1, [&batch](Listed& listed) { listed.batches.push_back(std::move(batch)); });
    batch = FileRows();
  };
  FileRows batch;
  std::vector<wxString> paths;
  bool cut = false;
  const auto add = [&](const wxString& path) {
    paths.push_back(path);
    if (paths.size() == kBatch) {
      batch.AppendPaths(paths);
      paths.clear();
      handOver(batch);
    }
    if (m_stop) cut = true;
    return !m_stop;
  };
  NamedLines unreadable(unreadableFormat);
  each(add, unreadable);
  if (m_cutWalk) cut = true;
  batch.AppendPaths(paths);
  // The last files and the end in one report.
  m_mailbox.Finish([&](Listed& listed) {
    if (batch.Count() > 0) listed.batches.push_back(std::move(batch));
    listed.unreadable = unreadable.Lines();
    listed.cut = cut;
  });
}

void FolderAddSession::TakeListed() {
  Mailbox<Listed>::Taken taken = m_mailbox.Take();
  for (FileRows& batch : taken.report.batches) m_pending.push_back(std::move(batch));
  taken.report.batches.clear();
  if (taken.done) m_end = std::move(taken.report);
}

bool FolderAddSession::Update() {
  if (m_finished) return true;
  // What the listing has is taken once the rows taken before are in the list, so that a
  // window slow to take holds the listing back; a turn puts rows in for no more than kTurn,
  // as many slices as fit, each one change of the list.
  if (m_pending.empty() && !m_end) TakeListed();
  const auto began = std::chrono::steady_clock::now();
  while (!m_pending.empty() && std::chrono::steady_clock::now() - began < kTurn) {
    FileRows slice = m_pending.front().TakeFront(kRowsPerChange);
    if (m_pending.front().Count() == 0) m_pending.pop_front();
    m_added += slice.Count();
    m_alreadyListed += m_listed.CountIn(slice);
    m_list->Rows().AppendRows(std::move(slice));
  }
  // All that was taken is in: what the listing told since is taken now (its notice may have
  // come while rows still waited here), and its next report comes with a notice of its own.
  if (m_pending.empty() && !m_end) TakeListed();
  if (!m_pending.empty() || !m_end) {
    // The count a few times a second: each new text is laid out and told to a screen reader.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_statusShown >= std::chrono::milliseconds(250)) {
      m_statusShown = now;
      ShowStatus(m_frame, wxString::Format(L"%ld ファイルを追加しています．（Esc で中止）", m_added));
    }
    if (!m_pending.empty()) wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
    return false;
  }
  const Listed& listed = *m_end;
  m_thread.join();
  m_finished = true;
  m_step.reset();  // the add is one undo step, kept when anything was added
  m_list->SetLocked(false);
  LogLines(m_frame, listed.unreadable);
  if (listed.cut) LogLine(m_frame, L"追加を中止しました．ここまでのファイルはリストに残ります．");
  if (m_added > 0 || !m_quietWhenEmpty) {
    const wxString added = wxString::Format(L"%ld ファイルが追加されました．", m_added);
    LogAndShow(m_frame, added);
    Announce(m_frame, added);
  }
  if (m_alreadyListed > 0) LogLine(m_frame, AlreadyListedMessage(m_alreadyListed));
  return true;
}
