#include "filelist/FolderAdd.h"

#include "core/Messages.h"
#include "core/NamedLines.h"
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
      m_listed(list->Rows()),
      m_mailbox([frame] { wxQueueEvent(frame, new wxThreadEvent(EVT_BUSY_REPORT)); }, kMaxWaiting) {
  m_list->SetLocked(true);
  m_thread = std::thread([this, folder, depth] {
    GiveWayToTheWindow();
    List(folder, depth);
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

void FolderAddSession::List(const wxString& folder, Depth depth) {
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
  NamedLines unreadable(L"ほかに %zu 個のフォルダを開けませんでした．");
  if (depth == Depth::Folder) {
    ListFolderFiles(folder, [&](const wxString& name) { return add(FolderEntryPath(folder, name)); });
  } else {
    WalkFolderTree(folder, add, [&](const wxString& path, const wxString& reason) {
      unreadable.Add(
          [&] { return wxString::Format(L"フォルダ %s を開けません．（%s）", path, reason); });
    });
  }
  batch.AppendPaths(paths);
  // The last files and the end in one report.
  m_mailbox.Finish([&](Listed& listed) {
    if (batch.Count() > 0) listed.batches.push_back(std::move(batch));
    listed.unreadable = unreadable.Lines();
    listed.cut = cut;
  });
}

bool FolderAddSession::Update() {
  if (m_finished) return true;
  Mailbox<Listed>::Taken taken = m_mailbox.Take();
  Listed& listed = taken.report;
  for (FileRows& batch : listed.batches) {
    m_added += batch.Count();
    m_alreadyListed += m_listed.CountIn(batch);
    m_list->Rows().AppendRows(std::move(batch));
  }
  if (!taken.done) {
    ShowStatus(m_frame, wxString::Format(L"%ld ファイルを追加しています．（Esc で中止）", m_added));
    return false;
  }
  m_thread.join();
  m_finished = true;
  m_step.reset();  // the add is one undo step, kept when anything was added
  m_list->SetLocked(false);
  LogLines(m_frame, listed.unreadable);
  if (listed.cut) LogLine(m_frame, L"追加を中止しました．ここまでのファイルはリストに残ります．");
  LogAndShow(m_frame, wxString::Format(L"%ld ファイルが追加されました．", m_added));
  if (m_alreadyListed > 0) LogLine(m_frame, AlreadyListedMessage(m_alreadyListed));
  return true;
}
