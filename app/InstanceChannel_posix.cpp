// The channel on POSIX systems: a Unix domain socket in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a folder of the user's own under /tmp). A thread accepts the
// later starts and serves each on a thread of its own, so that one that stays silent holds
// no other; every wait also ends on a pipe that stops them all.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "app/InstanceChannel.h"
#include "app/InstanceChannelIo.h"
#include "core/TextUtil.h"

namespace {
using channel::Clock;

/// A folder only this user can enter, or nothing.
bool OwnPrivateFolder(const std::string& folder) {
  struct stat st;
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

/// Where the socket for `name` lives; empty when no safe folder is found.
std::string SocketPath(const wxString& name) {
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime &&
                                                             OwnPrivateFolder(runtime)) {
    folder = runtime;
  } else {
    folder = "/tmp/kelvane-" + std::to_string(geteuid());
    mkdir(folder.c_str(), 0700);
    if (!OwnPrivateFolder(folder)) return std::string();
  }
  const std::string path = folder + "/" + FileNameBytes(name) + ".sock";
  return path.size() < sizeof(sockaddr_un{}.sun_path) ? path : std::string();
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

/// Waits until `fd` can be read (POLLIN) or written (POLLOUT): false when the deadline
/// passes first, or when `stop` (if not -1) can be read first.
bool WaitFor(int fd, short what, Clock::time_point deadline, int stop = -1) {
  pollfd waits[2] = {{fd, what, 0}, {stop, POLLIN, 0}};
  for (;;) {
    const int ready = poll(waits, stop >= 0 ? 2 : 1, channel::MillisecondsLeft(deadline));
    if (ready > 0) return waits[1].revents == 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

/// A connected socket, closed with the object; `stop` ends its waits too.
class SocketConnection : public channel::Connection {
 public:
  explicit SocketConnection(int fd, int stop = -1, bool owned = true)
      : m_fd(fd), m_stop(stop), m_owned(owned) {}
  ~SocketConnection() override {
    if (m_owned) close(m_fd);
  }
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  bool Send(const std::string& bytes, Clock::time_point deadline) override {
    size_t sent = 0;
    while (sent < bytes.size()) {
      if (!WaitFor(m_fd, POLLOUT, deadline, m_stop)) return false;
      const ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  size_t Receive(char* buffer, size_t size, Clock::time_point deadline) override {
    for (;;) {
      if (!WaitFor(m_fd, POLLIN, deadline, m_stop)) return 0;
      const ssize_t n = recv(m_fd, buffer, size, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return n > 0 ? static_cast<size_t>(n) : 0;
    }
  }

 private:
  int m_fd;
  int m_stop;
  bool m_owned;
};

class SocketListener : public InstanceListener::Impl {
 public:
  SocketListener(const wxString& name, InstanceListener::Received received)
      : m_received(std::move(received)) {
    m_path = SocketPath(name);
    if (m_path.empty() || pipe2(m_wake, O_CLOEXEC) != 0) return;
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return;
    const sockaddr_un address = AddressOf(m_path);
    const auto* any = reinterpret_cast<const sockaddr*>(&address);
    if (bind(m_socket, any, sizeof address) != 0) {
      // A socket left by a Kelvane that ended without removing it refuses connections: it
      // is taken over. One that a running Kelvane holds stays its own, even while later
      // starts fill its queue (the probe does not wait for room in it).
      const bool inUse = errno == EADDRINUSE;
      const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      const bool stale = inUse && probe >= 0 && connect(probe, any, sizeof address) != 0 &&
                         errno == ECONNREFUSED;
      if (probe >= 0) close(probe);
      if (!stale || unlink(m_path.c_str()) != 0 || bind(m_socket, any, sizeof address) != 0)
        return;
    }
    if (listen(m_socket, 64) != 0) {
      unlink(m_path.c_str());
      return;
    }
    m_listening = true;
    m_thread = std::thread([this] { Serve(); });
  }

  ~SocketListener() override {
    if (m_thread.joinable()) {
      const char stop = 0;
      while (write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
      }
      m_thread.join();
    }
    if (m_listening) unlink(m_path.c_str());
    for (const int fd : {m_socket, m_wake[0], m_wake[1]})
      if (fd >= 0) close(fd);
  }

  bool Listening() const override { return m_listening; }

 private:
  void Serve() {
    for (;;) {
      pollfd waits[2] = {{m_socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
      if (poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (waits[1].revents != 0) break;
      const int fd = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) Admit(fd);
    }
    // The stop pipe ends every client's wait at once.
    m_clients.EndAll();
  }

  // Serves the later start on `fd` on a thread of its own, within kMaxListenerClients.
  void Admit(int fd) {
    channel::ServedLaterStarts::Client client;
    client.serve = [this, fd] {
      SocketConnection laterStart(fd, m_wake[0], /*owned=*/false);
      channel::TakeHandOver(laterStart, m_received, &m_budget);
    };
    client.drop = [fd] { shutdown(fd, SHUT_RDWR); };
    client.release = [fd] { close(fd); };
    m_clients.Admit(std::move(client));
  }

  InstanceListener::Received m_received;
  channel::ByteBudget m_budget{kMaxListenerBytes};
  channel::ServedLaterStarts m_clients;
  std::string m_path;
  int m_socket = -1;
  int m_wake[2] = {-1, -1};
  bool m_listening = false;
  std::thread m_thread;
};
}  // namespace

std::unique_ptr<InstanceListener::Impl> channel::Listen(const wxString& name,
                                                        InstanceListener::Received received) {
  return std::make_unique<SocketListener>(name, std::move(received));
}

std::unique_ptr<channel::Connection> channel::ConnectTo(const wxString& name,
                                                        Clock::time_point deadline) {
  const std::string path = SocketPath(name);
  if (path.empty()) return nullptr;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  auto connection = std::make_unique<SocketConnection>(fd);
  const sockaddr_un address = AddressOf(path);
  // A connect that does not complete at once has the deadline too. (Linux refuses at once
  // when the listener's queue is full; the socket then reads as ended.)
  bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
            ((errno == EAGAIN || errno == EINPROGRESS) && WaitFor(fd, POLLOUT, deadline));
  if (ok) {
    int error = 0;
    socklen_t size = sizeof error;
    ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  if (!ok) return nullptr;
  return connection;
}
