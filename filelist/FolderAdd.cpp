#include "filelist/FolderAdd.h"

#include "core/Messages.h"
#include "core/ThreadPriority.h"
#include "filelist/FileExecList.h"
#include "filelist/FolderListing.h"
#include "filelist/FolderTree.h"
#include "filelist/ListRules.h"

FolderAddSession::FolderAddSession(wxFrame* frame, FileExecList* list, UndoHistory& undo,
                                   const wxString& folder, Depth depth)
    : m_frame(frame),
      m_list(list),
      m_step(std::make_unique<UndoStep>(undo, list->Rows())),
      m_listed(list->Rows()) {
  m_list->SetLocked(true);
  m_thread = std::thread([this, folder, depth] {
    GiveWayToTheWindow();
    List(folder, depth);
  });
}

FolderAddSession::~FolderAddSession() {
  RequestStop();
  if (m_thread.joinable()) m_thread.join();
  if (!m_finished) m_list->SetLocked(false);
}

void FolderAddSession::RequestStop() {
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
  }
  m_taken.notify_all();
}

void FolderAddSession::List(const wxString& folder, Depth depth) {
  const auto handOver = [this](FileRows& batch, bool last) {
    std::unique_lock<std::mutex> hold(m_lock);
    // A window that is slow to take them holds the listing back: memory stays bounded.
    m_taken.wait(hold, [this] { return m_waiting.size() < kMaxWaiting || m_stop; });
    if (batch.Count() > 0) m_waiting.push_back(std::move(batch));
    batch = FileRows();
    if (last) m_done = true;
    if (m_notified) return;
    m_notified = true;
    hold.unlock();
    wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
  };
  FileRows batch;
  std::vector<wxString> paths;
  const auto add = [&](const wxString& path) {
    paths.push_back(path);
    if (paths.size() == kBatch) {
      batch.AppendPaths(paths);
      paths.clear();
      handOver(batch, false);
    }
    if (m_stop) m_cut = true;
    return !m_stop;
  };
  if (depth == Depth::Folder) {
    ListFolderFiles(folder, [&](const wxString& name) { return add(FolderEntryPath(folder, name)); });
  } else {
    // Only this thread touches the lines until the window has joined it.
    WalkFolderTree(folder, add, [this](const wxString& path, const wxString& reason) {
      if (m_unreadableCount++ < kMaxNamedUnreadable)
        m_unreadable.push_back(wxString::Format(L"フォルダ %s を開けません．（%s）", path, reason));
    });
  }
  batch.AppendPaths(paths);
  handOver(batch, true);
}

bool FolderAddSession::Update() {
  if (m_finished) return true;
  std::vector<FileRows> batches;
  bool done = false;
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    batches.swap(m_waiting);
    done = m_done;
    m_notified = false;
  }
  m_taken.notify_all();
  for (FileRows& batch : batches) {
    m_added += batch.Count();
    m_alreadyListed += m_listed.CountIn(batch);
    m_list->Rows().AppendRows(std::move(batch));
  }
  if (!batches.empty()) m_list->RowsChanged();
  if (!done) {
    ShowStatus(m_frame, wxString::Format(L"%ld ファイルを追加しています．（Esc で中止）", m_added));
    return false;
  }
  m_thread.join();
  m_finished = true;
  m_step.reset();  // the add is one undo step, kept when anything was added
  m_list->SetLocked(false);
  for (const wxString& line : m_unreadable) LogLine(m_frame, line);
  if (m_unreadableCount > m_unreadable.size())
    LogLine(m_frame, wxString::Format(L"ほかに %zu 個のフォルダを開けませんでした．",
                                      m_unreadableCount - m_unreadable.size()));
  if (m_cut) LogLine(m_frame, L"追加を中止しました．ここまでのファイルはリストに残ります．");
  LogAndShow(m_frame, wxString::Format(L"%ld ファイルが追加されました．", m_added));
  if (m_alreadyListed > 0) LogLine(m_frame, AlreadyListedMessage(m_alreadyListed));
  return true;
}
