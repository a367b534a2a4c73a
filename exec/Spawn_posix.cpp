// RunProgram on POSIX systems: posix_spawnp with two pipes, drained with poll() while the
// program runs. Cheaper than the toolkit's synchronous execute, which forks the whole
// program and closes every descriptor for each run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "exec/Spawn.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kTurnEvery = std::chrono::milliseconds(50);

struct FileDescriptor {
  explicit FileDescriptor(int d) : fd(d) {}
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int fd;
};

// A descriptor that becomes readable when the process ends; -1 where there is none.
int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

class Pipe {
 public:
  Pipe() { m_ok = pipe2(m_fd, O_CLOEXEC) == 0; }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  bool Ok() const { return m_ok; }
  int Read() const { return m_fd[0]; }
  int Write() const { return m_fd[1]; }
  void CloseRead() { CloseFd(m_fd[0]); }
  void CloseWrite() { CloseFd(m_fd[1]); }

 private:
  static void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int m_fd[2] = {-1, -1};
  bool m_ok = false;
};

// Reads what the pipe holds now. False at its end (or on an error, which ends it too).
bool ReadSome(int fd, std::string& into) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      if (static_cast<size_t>(n) < sizeof buf) return true;
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

int StatusOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return -WTERMSIG(wstatus);
  return -1;
}

struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup(int out, int err) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    // The program starts with every signal at its default and none blocked, whatever the
    // toolkit did to its own (SIGPIPE ignored, for one).
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
  }
};
}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::function<void()>& turn) {
  ProgramResult result;
  if (argv.empty()) return result;
  Pipe out, err;
  if (!out.Ok() || !err.Ok()) {
    result.err = std::string("pipe: ") + std::strerror(errno) + "\n";
    return result;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  {
    SpawnSetup setup(out.Write(), err.Write());
    const int rc = posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
    if (rc != 0) {
      result.err = argv[0] + ": " + std::strerror(rc) + "\n";
      return result;
    }
  }
  result.started = true;
  out.CloseWrite();
  err.CloseWrite();
  fcntl(out.Read(), F_SETFL, fcntl(out.Read(), F_GETFL) | O_NONBLOCK);
  fcntl(err.Read(), F_SETFL, fcntl(err.Read(), F_GETFL) | O_NONBLOCK);

  auto lastTurn = Clock::now();
  const auto maybeTurn = [&] {
    if (turn && Clock::now() - lastTurn >= kTurnEvery) {
      turn();
      lastTurn = Clock::now();
    }
  };
  int wstatus = 0;
  bool reaped = false;
  const auto tryReap = [&] {
    for (;;) {
      const pid_t r = waitpid(pid, &wstatus, WNOHANG);
      if (r == pid) return reaped = true;
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {  // someone else took it: nothing more to learn
        wstatus = 0;
        return reaped = true;
      }
      return false;
    }
  };

  // Drain both pipes while the program runs. Where the system can say when a process
  // ends (a process descriptor), the wait wakes at that moment; elsewhere it looks now
  // and then once the pipes are closed.
  FileDescriptor ended(OpenProcessDescriptor(pid));
  int idleRounds = 0;
  while (!reaped) {
    pollfd fds[3];
    nfds_t n = 0;
    for (Pipe* p : {&out, &err})
      if (p->Read() >= 0) fds[n++] = pollfd{p->Read(), POLLIN, 0};
    if (ended.fd >= 0) fds[n++] = pollfd{ended.fd, POLLIN, 0};
    if (n == 0) {  // pipes closed, nothing to wait on: the program ends at once, normally
      if (tryReap()) break;
      if (++idleRounds < 50) {
        usleep(20);
      } else {
        poll(nullptr, 0, 5);
        maybeTurn();
      }
      continue;
    }
    const int ready = poll(fds, n, 10);
    if (ready < 0 && errno != EINTR) break;
    bool exited = false;
    for (nfds_t i = 0; i < n && ready > 0; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == ended.fd) {
        exited = true;
        continue;
      }
      Pipe& p = fds[i].fd == out.Read() ? out : err;
      if (!ReadSome(p.Read(), p.Read() == out.Read() ? result.out : result.err)) p.CloseRead();
    }
    if ((exited || ready == 0) && tryReap()) {
      // What it wrote is in the pipes already; something it started may keep them open.
      if (out.Read() >= 0) ReadSome(out.Read(), result.out);
      if (err.Read() >= 0) ReadSome(err.Read(), result.err);
      break;
    }
    maybeTurn();
  }
  if (!reaped) {  // poll failed: wait as the system allows
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
  result.status = StatusOf(wstatus);
  return result;
}
