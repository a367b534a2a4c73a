// The channel on POSIX systems: a Unix domain socket in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a folder of the user's own under /tmp), served by a thread that
// waits on the socket and on a pipe that ends it.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/InstanceChannel.h"
#include "core/TextUtil.h"

namespace {
constexpr char kGreeting = 'K';
constexpr char kTaken = 'A';
/// How long the listener waits for the rest of a message that has begun.
constexpr int kListenerWaitMs = 5000;

using Clock = std::chrono::steady_clock;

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

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

/// Waits until `fd` can be read (POLLIN) or written (POLLOUT), or the deadline passes.
bool WaitFor(int fd, short what, Clock::time_point deadline) {
  pollfd one{fd, what, 0};
  for (;;) {
    const int ready = poll(&one, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool SendAll(int fd, const std::string& bytes, Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveByte(int fd, char expected, Clock::time_point deadline) {
  char byte = 0;
  for (;;) {
    if (!WaitFor(fd, POLLIN, deadline)) return false;
    const ssize_t n = recv(fd, &byte, 1, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return n == 1 && byte == expected;
  }
}
}  // namespace

class InstanceListener::Impl {
 public:
  Impl(const wxString& name, Received received) : m_received(std::move(received)) {
    m_path = SocketPath(name);
    if (m_path.empty() || pipe2(m_wake, O_CLOEXEC) != 0) return;
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return;
    const sockaddr_un address = AddressOf(m_path);
    const auto* any = reinterpret_cast<const sockaddr*>(&address);
    if (bind(m_socket, any, sizeof address) != 0) {
      // A socket left by a Kelvane that ended without removing it refuses connections: it
      // is taken over. One that a running Kelvane holds stays its own.
      const bool inUse = errno == EADDRINUSE;
      const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const bool stale = inUse && probe >= 0 && connect(probe, any, sizeof address) != 0 &&
                         errno == ECONNREFUSED;
      if (probe >= 0) close(probe);
      if (!stale || unlink(m_path.c_str()) != 0 || bind(m_socket, any, sizeof address) != 0)
        return;
    }
    if (listen(m_socket, 8) != 0) {
      unlink(m_path.c_str());
      return;
    }
    m_listening = true;
    m_thread = std::thread([this] { Serve(); });
  }

  ~Impl() {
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

  bool Listening() const { return m_listening; }

 private:
  void Serve() {
    for (;;) {
      pollfd waits[2] = {{m_socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
      if (poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (waits[1].revents != 0) return;
      const int client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) continue;
      Take(client);
      close(client);
    }
  }

  /// One second start: greet it, read its paths, hand them on, confirm.
  void Take(int client) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kListenerWaitMs);
    if (!SendAll(client, std::string(1, kGreeting), deadline)) return;
    std::string message;
    char buffer[65536];
    for (;;) {
      if (!WaitFor(client, POLLIN, deadline)) return;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return;
      message.append(buffer, static_cast<size_t>(n));
      if (message.size() > kMaxHandOverBytes) return;
      if (message.back() != '\0') continue;
      if (auto paths = DecodeHandOver(message)) {
        m_received(std::move(*paths));
        SendAll(client, std::string(1, kTaken), deadline);
        return;
      }
    }
  }

  Received m_received;
  std::string m_path;
  int m_socket = -1;
  int m_wake[2] = {-1, -1};
  bool m_listening = false;
  std::thread m_thread;
};

InstanceListener::InstanceListener(const wxString& name, Received received)
    : m_impl(std::make_unique<Impl>(name, std::move(received))) {}
InstanceListener::~InstanceListener() = default;
bool InstanceListener::Listening() const { return m_impl->Listening(); }

bool HandOverPaths(const wxString& name, const std::vector<wxString>& paths, int timeoutMs) {
  const std::string path = SocketPath(name);
  if (path.empty()) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const sockaddr_un address = AddressOf(path);
  const auto wait = std::chrono::milliseconds(timeoutMs);
  // A listener whose queue is full makes the connect wait: that wait has its deadline too.
  bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
            (errno == EAGAIN || errno == EINPROGRESS ? WaitFor(fd, POLLOUT, Clock::now() + wait)
                                                     : false);
  if (ok) {
    int error = 0;
    socklen_t size = sizeof error;
    ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  ok = ok && ReceiveByte(fd, kGreeting, Clock::now() + wait) &&
       SendAll(fd, EncodeHandOver(paths), Clock::now() + wait) &&
       ReceiveByte(fd, kTaken, Clock::now() + wait);
  close(fd);
  return ok;
}
