// The folder watch on Windows: each folder is read with ReadDirectoryChangesW on a thread
// of its own, which an event ends when the watcher goes. (The toolkit's own watcher is left
// out of the Windows build of wxWidgets that Kelvane uses.)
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
}  // namespace

struct FolderWatcher::Impl {
  explicit Impl(std::function<void()> notify)
      : queue(std::move(notify)), stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Impl() {
    if (stop) SetEvent(stop);
    for (std::thread& thread : threads) thread.join();
    for (HANDLE folder : handles) CloseHandle(folder);
    if (stop) CloseHandle(stop);
  }

  void Read(HANDLE dir, const wxString& folder) {
    using Kind = FolderEvent::Kind;
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!overlapped.hEvent) return queue.Push({Kind::Lost, folder});
    // Network folders refuse buffers above 64 KB; the records are DWORD-aligned.
    std::vector<DWORD> words(8 * 1024);
    BYTE* const buffer = reinterpret_cast<BYTE*>(words.data());
    const DWORD size = static_cast<DWORD>(words.size() * sizeof(DWORD));
    const DWORD filter =
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
    for (;;) {
      ResetEvent(overlapped.hEvent);
      if (!ReadDirectoryChangesW(dir, buffer, size, FALSE, filter, nullptr, &overlapped, nullptr)) {
        queue.Push({Kind::Lost, folder});
        break;
      }
      HANDLE waits[2] = {stop, overlapped.hEvent};
      const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      DWORD bytes = 0;
      if (woken != WAIT_OBJECT_0 + 1) {
        CancelIo(dir);
        GetOverlappedResult(dir, &overlapped, &bytes, TRUE);
        break;
      }
      if (!GetOverlappedResult(dir, &overlapped, &bytes, FALSE)) {
        queue.Push({Kind::Lost, folder});  // the folder went, or the share did
        break;
      }
      if (bytes == 0) {  // more changes than the buffer holds
        queue.Push({Kind::Lost, folder});
        continue;
      }
      for (DWORD at = 0;;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
        const wxString name(info->FileName, info->FileNameLength / sizeof(WCHAR));
        const wxString path = folder + wxS("\\") + name;
        queue.Push({KindOf(info->Action, path), path});
        if (info->NextEntryOffset == 0) break;
        at += info->NextEntryOffset;
      }
    }
    CloseHandle(overlapped.hEvent);
  }

  FolderEventQueue queue;
  HANDLE stop;
  std::vector<HANDLE> handles;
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
  if (!m_impl->stop) {
    if (reason) *reason = wxSysErrorMsgStr(GetLastError());
    return false;
  }
  const HANDLE dir = CreateFileW(
      folder.wc_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (dir == INVALID_HANDLE_VALUE) {
    if (reason) *reason = wxSysErrorMsgStr(GetLastError());
    return false;
  }
  m_impl->handles.push_back(dir);
  Impl* impl = m_impl.get();
  m_impl->threads.emplace_back([impl, dir, folder] { impl->Read(dir, folder); });
  return true;
}

std::vector<FolderEvent> FolderWatcher::Take() { return m_impl->queue.Take(); }
