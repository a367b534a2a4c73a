// The folder watch on Windows: each folder is read with ReadDirectoryChangesW on a thread
// of its own, which an event ends when the watcher goes. The first read is asked for before
// AddFolder returns: the system keeps a folder's changes only from then on. (The toolkit's
// own watcher is left out of the Windows build of wxWidgets that Kelvane uses.)
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msw/wrapwin.h>

#include <thread>
#include <vector>

#include "core/FolderWatcher.h"

namespace {
/// A folder on another machine: its changes made there are not reliably told.
bool OnNetworkShare(const wxString& folder) {
  if (folder.StartsWith(wxS("\\\\")) && !folder.StartsWith(wxS("\\\\?\\"))) return true;
  if (folder.length() < 2 || folder[1] != wxS(':')) return false;
  const wxString root = folder.Left(2) + wxS("\\");
  return GetDriveTypeW(root.wc_str()) == DRIVE_REMOTE;
}

FolderEvent::Kind KindOf(DWORD action, const wxString& path) {
  using Kind = FolderEvent::Kind;
  switch (action) {
    case FILE_ACTION_REMOVED:
    case FILE_ACTION_RENAMED_OLD_NAME:
      return Kind::Gone;
    default:  // added, modified, renamed to this name
      return wxDirExists(path) ? Kind::FolderMade : Kind::Written;
  }
}

/// One watched folder and its read waiting for changes.
struct Folder {
  HANDLE dir = INVALID_HANDLE_VALUE;
  wxString path;
  OVERLAPPED overlapped{};
  // Network folders refuse buffers above 64 KB; the records are DWORD-aligned.
  std::vector<DWORD> words = std::vector<DWORD>(8 * 1024);

  ~Folder() {
    if (dir != INVALID_HANDLE_VALUE) CloseHandle(dir);
    if (overlapped.hEvent) CloseHandle(overlapped.hEvent);
  }
  /// Asks for the next changes; false (GetLastError says why) when the system refuses.
  bool Ask() {
    ResetEvent(overlapped.hEvent);
    const DWORD filter =
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
    return ReadDirectoryChangesW(dir, words.data(), static_cast<DWORD>(words.size() * sizeof(DWORD)),
                                 FALSE, filter, nullptr, &overlapped, nullptr) != 0;
  }
};
}  // namespace

struct FolderWatcher::Impl {
  explicit Impl(std::function<void()> notify)
      : queue(std::move(notify)), stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Impl() {
    if (stop) SetEvent(stop);
    for (std::thread& thread : threads) thread.join();
    folders.clear();
    if (stop) CloseHandle(stop);
  }

  /// The folder's thread: its read was asked for by AddFolder.
  void Read(Folder& folder) {
    using Kind = FolderEvent::Kind;
    const auto* buffer = reinterpret_cast<const BYTE*>(folder.words.data());
    for (;;) {
      HANDLE waits[2] = {stop, folder.overlapped.hEvent};
      const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      DWORD bytes = 0;
      if (woken != WAIT_OBJECT_0 + 1) {
        // The read was asked for on another thread: CancelIo would not reach it.
        CancelIoEx(folder.dir, &folder.overlapped);
        GetOverlappedResult(folder.dir, &folder.overlapped, &bytes, TRUE);
        return;
      }
      if (!GetOverlappedResult(folder.dir, &folder.overlapped, &bytes, FALSE)) {
        queue.Push({Kind::Lost, folder.path});  // the folder went, or the share did
        return;
      }
      if (bytes == 0) {  // more changes than the buffer holds
        queue.Push({Kind::Lost, folder.path});
      } else {
        for (DWORD at = 0;;) {
          const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
          const wxString name(info->FileName, info->FileNameLength / sizeof(WCHAR));
          const wxString path = folder.path + wxS("\\") + name;
          queue.Push({KindOf(info->Action, path), path});
          if (info->NextEntryOffset == 0) break;
          at += info->NextEntryOffset;
        }
      }
      if (!folder.Ask()) {
        queue.Push({Kind::Lost, folder.path});
        return;
      }
    }
  }

  FolderEventQueue queue;
  HANDLE stop;
  std::vector<std::unique_ptr<Folder>> folders;
  std::vector<std::thread> threads;
};

FolderWatcher::FolderWatcher(std::function<void()> notify)
    : m_impl(std::make_unique<Impl>(std::move(notify))) {}

FolderWatcher::~FolderWatcher() = default;

bool FolderWatcher::AddFolder(const wxString& folder, wxString* reason) {
  if (OnNetworkShare(folder)) {
    if (reason) *reason = L"ネットワーク上のフォルダです";
    return false;
  }
  auto watched = std::make_unique<Folder>();
  watched->path = folder;
  watched->overlapped.hEvent = m_impl->stop ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
  if (watched->overlapped.hEvent) {
    watched->dir = CreateFileW(folder.wc_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                               nullptr);
  }
  if (watched->dir == INVALID_HANDLE_VALUE || !watched->Ask()) {
    if (reason) *reason = wxSysErrorMsgStr(GetLastError());
    return false;
  }
  Folder* read = watched.get();
  m_impl->folders.push_back(std::move(watched));
  Impl* impl = m_impl.get();
  m_impl->threads.emplace_back([impl, read] { impl->Read(*read); });
  return true;
}

std::vector<FolderEvent> FolderWatcher::Take() { return m_impl->queue.Take(); }
