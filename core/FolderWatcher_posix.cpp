// The folder watch on Linux: one inotify descriptor read on a thread of its own, which a
// pipe wakes when the watcher goes.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <wx/strconv.h>

#include <cerrno>
#include <map>
#include <thread>

#include "core/FileOps.h"
#include "core/FolderWatcher.h"

namespace {
/// File systems whose files other machines change: inotify sees only the changes made
/// through this machine.
bool OnNetworkFileSystem(const wxString& folder) {
  struct statfs fs {};
  // A folder that cannot be looked at counts as local, which leaves it to inotify_add_watch in
  // AddFolder to give the reason.
  if (statfs(folder.fn_str(), &fs) != 0) return false;
  // f_type can be a signed word; as unsigned long, a value with the top bit set such as 0xFF534D42
  // also matches where that word has 32 bits.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x564CUL:      // NCP
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
      return true;
    default:
      return false;
  }
}
}  // namespace

struct FolderWatcher::Impl {
  explicit Impl(std::function<void()> notify) : queue(std::move(notify)) {
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    // Runs only when both the inotify descriptor and the pipe exist, so AddFolder can take a
    // joinable thread as the sign that watching works.
    if (fd >= 0 && wake[0] >= 0) thread = std::thread([this] { Main(); });
  }
  ~Impl() {
    if (thread.joinable()) {
      const char byte = 0;
      while (write(wake[1], &byte, 1) < 0 && errno == EINTR) {
      }
      // The thread polls and reads these descriptors, so it must have ended before they are
      // closed.
      thread.join();
    }
    if (fd >= 0) close(fd);
    for (int end : wake)
      if (end >= 0) close(end);
  }

  void Main() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Anything on the pipe ends the thread, an error too. It is tested before the inotify
      // descriptor, so changes still unread then are dropped.
      if (fds[1].revents) return;
      const ssize_t got = read(fd, buffer, sizeof buffer);
      // The descriptor does not block: a read that finds nothing or is interrupted goes back to
      // poll.
      if (got <= 0) continue;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Records vary in length: the 16-byte header is followed by len bytes of name with
        // padding, so a record with len 16 moves `at` on by 32.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        Report(*event);
      }
    }
  }

  void Report(const inotify_event& event) {
    using Kind = FolderEvent::Kind;
    if (event.mask & IN_Q_OVERFLOW) return queue.Push({Kind::Lost, wxString()});
    wxString folder;
    {
      // Guards the map, which AddFolder fills on another thread; it is released before the path is
      // queued.
      std::lock_guard<std::mutex> hold(lock);
      const auto found = folders.find(event.wd);
      if (found == folders.end()) return;
      folder = found->second;
      // IN_IGNORED is the last event of a watch, so its descriptor's entry can go; the name copied
      // above still serves the Lost event.
      if (event.mask & IN_IGNORED) folders.erase(found);
    }
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
      return queue.Push({Kind::Lost, folder});
    // Without a name the event concerns the watched folder itself, not a file in it.
    if (event.len == 0) return;
    // The name's bytes as the toolkit's own folder listing gives them.
    const wxString path = folder + wxS("/") + wxString(event.name, *wxConvFileName);
    if (event.mask & IN_ISDIR) {
      if (event.mask & (IN_CREATE | IN_MOVED_TO)) queue.Push({Kind::FolderMade, path});
      return;
    }
    // The creation of a plain file queues nothing by itself; the file is told once its writer
    // closes it.
    if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) queue.Push({Kind::Written, path});
    if (event.mask & (IN_DELETE | IN_MOVED_FROM)) queue.Push({Kind::Gone, path});
  }

  FolderEventQueue queue;
  int fd = -1;
  int wake[2] = {-1, -1};
  std::mutex lock;
  std::map<int, wxString> folders;  // by watch descriptor
  std::thread thread;
};

FolderWatcher::FolderWatcher(std::function<void()> notify)
    : m_impl(std::make_unique<Impl>(std::move(notify))) {}

FolderWatcher::~FolderWatcher() = default;

bool FolderWatcher::AddFolder(const wxString& folder, wxString* reason) {
  if (!m_impl->thread.joinable()) {
    if (reason) *reason = SystemReason(errno ? errno : EMFILE);
    return false;
  }
  if (OnNetworkFileSystem(folder)) {
    if (reason) *reason = L"ネットワーク上のフォルダです";
    return false;
  }
  // Held across the watch's start, so that its first events find the folder's name.
  std::lock_guard<std::mutex> hold(m_impl->lock);
  const int wd = inotify_add_watch(m_impl->fd, folder.fn_str(),
                                   IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                       IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
  if (wd < 0) {
    if (reason) *reason = SystemReason(errno);
    return false;
  }
  // A folder already watched gives the same descriptor again, so its entry is replaced, not
  // doubled, and events carry the path given last.
  m_impl->folders[wd] = folder;
  return true;
}

std::vector<FolderEvent> FolderWatcher::Take() { return m_impl->queue.Take(); }
