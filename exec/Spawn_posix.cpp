// RunningProgram on POSIX systems: posix_spawnp with two pipes read while the program
// runs, the program leading a process group of its own, its standard input /dev/null.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "exec/Spawn.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
// How long the processes left behind have to go after KILL before they are named as
// processes that could not be ended (one in uninterruptible sleep, say).
constexpr std::chrono::milliseconds kKillGrace{2000};

// A descriptor that becomes readable when the process ends; -1 where there is none.
int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

struct ProcessInfo {
  pid_t pid;
  char state;  // 'Z' for a zombie, 'X' for one being removed
  long parent;
  long group;
  std::string name;  // the program's name as the system keeps it (at most 15 bytes)
};

// Calls `visit` for each process /proc tells of until it returns false; false when /proc
// cannot be read.
template <typename Visit>
bool ForEachProcess(Visit visit) {
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + entry->d_name + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[512];
    const ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) continue;
    buf[n] = '\0';
    // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
    const char* begin = std::strchr(buf, '(');
    const char* end = std::strrchr(buf, ')');
    ProcessInfo info{static_cast<pid_t>(std::atol(entry->d_name)), 0, 0, 0, std::string()};
    if (!begin || !end || end < begin ||
        std::sscanf(end + 1, " %c %ld %ld", &info.state, &info.parent, &info.group) != 3)
      continue;
    info.name.assign(begin + 1, end);
    if (!visit(info)) break;
  }
  closedir(proc);
  return true;
}

// Whether anything of the process group still runs. A member that has ended but not yet
// been reaped by its new parent (a zombie) no longer runs: where /proc tells the state of
// each process, such members do not count.
bool GroupAlive(pid_t group) {
  if (group <= 0 || kill(-group, 0) != 0) return false;
  bool alive = false;
  const bool looked = ForEachProcess([&](const ProcessInfo& p) {
    alive = p.group == group && p.state != 'Z' && p.state != 'X';
    return !alive;
  });
  return alive || !looked;
}

// Groups whose leader has ended while something else of them still ran; the runner's
// thread adds to them, and the window's thread ends them at quit.
std::mutex& LeftoversLock() {
  static std::mutex lock;
  return lock;
}
std::vector<pid_t>& Leftovers() {
  static std::vector<pid_t> groups;
  return groups;
}
// The programs started and not yet reaped, under the same lock: what EndLeftovers must not
// touch among Kelvane's children.
std::set<pid_t>& Running() {
  static std::set<pid_t> pids;
  return pids;
}

// What a program's descendants leave behind when they leave its group (setsid) and it ends
// comes to Kelvane instead of to init, so that Stop and quit can still find it.
void BecomeSubreaper() {
  static std::once_flag once;
  std::call_once(once, [] {
#ifdef PR_SET_CHILD_SUBREAPER
    prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
  });
}

bool IsEnded(char state) { return state == 'Z' || state == 'X'; }

// Every process below Kelvane that no running program holds: what the tools left behind,
// in whatever group or session they went. A process whose parent ended came to Kelvane
// (the subreaper), so it is found through the chain of parents like the rest. Each is
// listed before its descendants. Empty when /proc cannot be read.
std::vector<ProcessInfo> LeftBehind() {
  std::vector<ProcessInfo> all;
  // Under the lock: a program started meanwhile is in Running() before it is in /proc.
  const std::lock_guard<std::mutex> hold(LeftoversLock());
  ForEachProcess([&](const ProcessInfo& p) {
    all.push_back(p);
    return true;
  });
  std::vector<ProcessInfo> below;
  std::vector<long> parents = {getpid()};
  while (!parents.empty()) {
    std::vector<long> next;
    for (const ProcessInfo& p : all) {
      if (std::find(parents.begin(), parents.end(), p.parent) == parents.end()) continue;
      if (p.parent == getpid() && Running().count(p.pid) != 0) continue;  // its program's own
      below.push_back(p);
      next.push_back(p.pid);
    }
    parents.swap(next);
  }
  return below;
}

// Reaps whatever of Kelvane's own children (not its running programs) has ended.
void ReapLeftBehind(const std::vector<ProcessInfo>& left) {
  const pid_t self = getpid();
  for (const ProcessInfo& p : left) {
    if (p.parent != self || !IsEnded(p.state)) continue;
    while (waitpid(p.pid, nullptr, WNOHANG) < 0 && errno == EINTR) {
    }
  }
}

struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup(int out, int err, const std::string& folder) {
    posix_spawn_file_actions_init(&actions);
    // The program's own working folder; Kelvane's stays where it is.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    // The program starts with every signal at its default and none blocked, whatever the
    // toolkit did to its own (SIGPIPE ignored, for one), in a process group of its own.
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A session of its own: the program leads its process group, and has no controlling
    // terminal, so a tool that opens /dev/tty fails at once instead of stopping for good.
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
  }
};
}  // namespace

struct RunningProgram::Impl {
  OutputSink sinks[2];
  ProgramTimings timings;
  int pipes[2] = {-1, -1};  // read ends: standard output, standard error
  int ended = -1;           // process descriptor
  pid_t pid = -1;
  bool started = false;
  bool reaped = false;
  bool done = false;
  int status = 0;
  int signal = 0;
  std::string startError;
  bool missing = false;  // the program is not there
  Clock::time_point reapedAt;
  bool stopping = false;
  bool killed = false;
  Clock::time_point stopAt;

  ~Impl() {
    for (int& fd : pipes) CloseFd(fd);
    CloseFd(ended);
  }

  // Reads what one pipe holds now, at most a few MiB so the window keeps its turn. False at
  // its end or on an error.
  bool ReadSome(int which) {
    char buf[65536];
    for (size_t total = 0; total < (4u << 20);) {
      const ssize_t n = read(pipes[which], buf, sizeof buf);
      if (n > 0) {
        total += static_cast<size_t>(n);
        if (sinks[which]) sinks[which](buf, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) return false;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
  }

  void ReadPipes() {
    for (int which = 0; which < 2; ++which)
      if (pipes[which] >= 0 && !ReadSome(which)) CloseFd(pipes[which]);
  }

  void TryReap() {
    for (;;) {
      int wstatus = 0;
      const pid_t r = waitpid(pid, &wstatus, WNOHANG);
      if (r == 0) return;
      if (r < 0 && errno == EINTR) continue;
      reaped = true;
      reapedAt = Clock::now();
      {
        const std::lock_guard<std::mutex> hold(LeftoversLock());
        Running().erase(pid);
      }
      CloseFd(ended);
      if (r < 0) {  // someone else took it: how it ended is unknown, so it did not succeed
        status = -1;
      } else if (WIFEXITED(wstatus)) {
        status = WEXITSTATUS(wstatus);
      } else if (WIFSIGNALED(wstatus)) {
        signal = WTERMSIG(wstatus);
        status = -signal;
      } else {
        status = -1;
      }
      if (GroupAlive(pid)) {
        const std::lock_guard<std::mutex> hold(LeftoversLock());
        Leftovers().push_back(pid);
      }
      return;
    }
  }
};

RunningProgram::RunningProgram(const std::vector<std::string>& argv, OutputSink out, OutputSink err,
                               ProgramTimings timings, const std::string& folder)
    : m_impl(std::make_unique<Impl>()) {
  Impl& p = *m_impl;
  p.sinks[0] = std::move(out);
  p.sinks[1] = std::move(err);
  p.timings = timings;
  p.done = true;
  if (argv.empty()) {
    p.startError = "no program";
    return;
  }
  int fds[2][2] = {{-1, -1}, {-1, -1}};
  const auto fail = [&](const std::string& what, int error) {
    p.startError = what + ": " + std::strerror(error);
    for (auto& pair : fds)
      for (int& fd : pair) CloseFd(fd);
  };
  for (auto& pair : fds) {
    if (pipe2(pair, O_CLOEXEC) != 0) {
      fail("pipe", errno);
      return;
    }
    const int flags = fcntl(pair[0], F_GETFL);
    if (flags < 0 || fcntl(pair[0], F_SETFL, flags | O_NONBLOCK) < 0) {
      fail("fcntl", errno);
      return;
    }
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  BecomeSubreaper();
  {
    SpawnSetup setup(fds[0][1], fds[1][1], folder);
    // Under the lock, so that EndLeftovers never takes the new program for an adopted one.
    const std::lock_guard<std::mutex> hold(LeftoversLock());
    const int rc = posix_spawnp(&p.pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
    if (rc != 0) {
      p.missing = rc == ENOENT;
      fail(argv[0], rc);
      return;
    }
    Running().insert(p.pid);
  }
  CloseFd(fds[0][1]);
  CloseFd(fds[1][1]);
  p.pipes[0] = fds[0][0];
  p.pipes[1] = fds[1][0];
  p.ended = OpenProcessDescriptor(p.pid);
  p.started = true;
  p.done = false;
}

RunningProgram::~RunningProgram() {
  Impl& p = *m_impl;
  if (!p.started || p.reaped) return;
  kill(-p.pid, SIGKILL);
  while (waitpid(p.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  const std::lock_guard<std::mutex> hold(LeftoversLock());
  Running().erase(p.pid);
}

bool RunningProgram::Service() {
  Impl& p = *m_impl;
  if (p.done) return true;
  p.ReadPipes();
  if (!p.reaped) p.TryReap();
  const auto now = Clock::now();
  if (p.stopping && !p.killed && now - p.stopAt >= p.timings.killDelay) {
    p.killed = true;
    if (GroupAlive(p.pid)) kill(-p.pid, SIGKILL);
  }
  if (!p.reaped) return false;
  const bool pipesOpen = p.pipes[0] >= 0 || p.pipes[1] >= 0;
  if (pipesOpen && now - p.reapedAt < p.timings.drainGrace) return false;
  p.ReadPipes();  // what it wrote before it ended is in the pipes already
  for (int& fd : p.pipes) CloseFd(fd);
  p.done = true;
  return true;
}

bool RunningProgram::Ended() const { return m_impl->done; }

ProgramEnd RunningProgram::End() const {
  ProgramEnd end;
  end.started = m_impl->started;
  end.status = m_impl->status;
  end.signal = m_impl->signal;
  end.programMissing = m_impl->missing;
  return end;
}

const std::string& RunningProgram::StartError() const { return m_impl->startError; }

void RunningProgram::Stop() {
  Impl& p = *m_impl;
  if (!p.started || p.stopping) return;
  p.stopping = true;
  p.stopAt = Clock::now();
  if (GroupAlive(p.pid)) kill(-p.pid, SIGTERM);
}

void RunningProgram::WaitAny(const std::vector<RunningProgram*>& programs,
                             std::chrono::milliseconds timeout) {
  std::vector<pollfd> fds;
  bool polling = false;  // some program has ended but its pipes are not yet read to their end
  for (RunningProgram* program : programs) {
    Impl& p = *program->m_impl;
    if (p.done) return;  // something to pick up at once
    for (int fd : p.pipes)
      if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
    if (p.ended >= 0) fds.push_back(pollfd{p.ended, POLLIN, 0});
    if (!p.reaped && p.ended < 0) polling = true;  // no process descriptor: look now and then
    if (p.reaped || p.stopping) polling = true;    // a grace or a kill delay runs out
  }
  int ms = static_cast<int>(timeout.count());
  if (polling) ms = std::min(ms, 5);
  if (fds.empty()) {
    if (ms > 0) poll(nullptr, 0, ms);
    return;
  }
  // An error other than an interruption (it should not happen) is no reason to stop
  // draining: the next round reads again.
  if (poll(fds.data(), fds.size(), ms) < 0 && errno != EINTR) poll(nullptr, 0, 1);
}

std::vector<UnendedProcess> RunningProgram::EndLeftovers(std::chrono::milliseconds killDelay) {
  std::vector<pid_t> groups;
  {
    const std::lock_guard<std::mutex> hold(LeftoversLock());
    groups.swap(Leftovers());
  }
  // The groups that lost their leader first (a member may have gone where the chain of
  // parents no longer leads), then everything below Kelvane, again and again: a process
  // that ends hands its children to Kelvane, and one that forks while it is ended is
  // found at the next look. TERM first; what is still there after the kill delay gets KILL.
  for (pid_t g : groups)
    if (GroupAlive(g)) kill(-g, SIGTERM);
  const auto start = Clock::now();
  // Signalled with TERM, and with KILL; the reason a signal could not be sent.
  std::set<pid_t> termed, killed;
  std::map<pid_t, int> refused;
  std::vector<ProcessInfo> running;
  for (;;) {
    const std::vector<ProcessInfo> left = LeftBehind();
    ReapLeftBehind(left);
    running.clear();
    for (const ProcessInfo& p : left)
      if (!IsEnded(p.state)) running.push_back(p);
    const auto now = Clock::now();
    const bool killing = now - start >= killDelay;
    if (running.empty()) break;
    // KILL has had its time too: what is left cannot be ended.
    if (now - start >= killDelay + kKillGrace) break;
    bool signallable = false;
    for (const ProcessInfo& p : running) {
      std::set<pid_t>& sent = killing ? killed : termed;
      if (sent.insert(p.pid).second && kill(p.pid, killing ? SIGKILL : SIGTERM) != 0 &&
          errno != ESRCH)
        refused[p.pid] = errno;
      if (refused.count(p.pid) == 0) signallable = true;
    }
    if (!signallable) break;  // nothing left that a signal can reach: no use waiting
    poll(nullptr, 0, 10);
  }
  for (pid_t g : groups)
    if (GroupAlive(g)) kill(-g, SIGKILL);
  std::vector<UnendedProcess> unended;
  for (const ProcessInfo& p : running) {
    const auto why = refused.find(p.pid);
    unended.push_back(UnendedProcess{p.pid, p.name, why == refused.end() ? 0 : why->second});
  }
  return unended;
}

std::optional<std::string> EnterableFolder(const std::string& folder, std::string* reason) {
  const auto fail = [reason](int error) -> std::optional<std::string> {
    if (reason) *reason = error == ENOENT ? std::string() : std::strerror(error);
    return std::nullopt;
  };
  if (folder.empty()) return fail(ENOENT);
  char* real = realpath(folder.c_str(), nullptr);
  if (!real) return fail(errno);
  std::string path(real);
  std::free(real);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return fail(errno);
  if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
  if (access(path.c_str(), X_OK) != 0) return fail(errno);
  return path;
}
