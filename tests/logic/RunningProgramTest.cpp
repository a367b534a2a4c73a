// A running program's process group as Stop and quitting see it. Process groups and
// zombies: POSIX systems only (on Windows a program's job object ends with it).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "exec/Spawn.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A process's state letter and process group as /proc tells them; state 0 when it is gone.
struct ProcessState {
  char state = 0;
  long group = 0;
};

ProcessState StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
  const size_t name = text.rfind(')');
  ProcessState s;
  long parent = 0;
  if (name == std::string::npos ||
      std::sscanf(text.c_str() + name + 1, " %c %ld %ld", &s.state, &parent, &s.group) != 3)
    return {};
  return s;
}

// A process of this test's that has ended in another program's process group and is not
// reaped until the end of the test: a zombie whose parent is outside that group.
class Zombie {
 public:
  explicit Zombie(pid_t group) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, group);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    char sh[] = "/bin/sh", c[] = "-c", nothing[] = ":";
    char* argv[] = {sh, c, nothing, nullptr};
    if (posix_spawn(&m_pid, sh, nullptr, &attr, argv, environ) != 0) m_pid = -1;
    posix_spawnattr_destroy(&attr);
    siginfo_t info{};
    // Waits for its end and leaves it unreaped (WNOWAIT).
    while (m_pid > 0 && waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
  }
  ~Zombie() {
    while (m_pid > 0 && waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  Zombie(const Zombie&) = delete;
  Zombie& operator=(const Zombie&) = delete;
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
};

TEST(RunningProgram, AGroupLeftWithOnlyUnreapedMembersCountsAsEnded) {
  RunningProgram::EndLeftovers();  // what earlier tests left is not this test's business
  std::string out;
  const ProgramTimings timings{200ms, 120s};
  RunningProgram program(
      {"/bin/sh", "-c", "echo $$; exec sleep 120"},
      [&out](const char* data, size_t n) { out.append(data, n); }, nullptr, timings);
  const auto started = Clock::now();
  while (out.find('\n') == std::string::npos && !program.Service() && Clock::now() - started < 30s)
    RunningProgram::WaitAny({&program}, 100ms);
  ASSERT_NE(out.find('\n'), std::string::npos) << "the program did not say its process id";
  const pid_t group = std::stoi(out);  // the program leads its group

  const Zombie zombie(group);
  ASSERT_GT(zombie.Pid(), 0);
  const ProcessState before = StateOf(zombie.Pid());
  ASSERT_EQ(before.state, 'Z');
  ASSERT_EQ(before.group, group);

  // Stop ends the program; its group then holds the zombie only.
  program.Stop();
  const auto stopped = Clock::now();
  while (!program.Service() && Clock::now() - stopped < 30s)
    RunningProgram::WaitAny({&program}, 100ms);
  ASSERT_TRUE(program.Ended()) << "still running 30 s after Stop; the kill delay is 120 s";
  EXPECT_EQ(program.End().signal, SIGTERM);

  // Nothing of the group runs, so nothing is left over: ending the leftovers, as a stopped
  // run and quitting do, must not wait out the kill delay (3 s) for the zombie.
  const auto ending = Clock::now();
  RunningProgram::EndLeftovers();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ending);
  EXPECT_LT(took.count(), ProgramTimings{}.killDelay.count()) << "ms spent ending the leftovers";
  EXPECT_EQ(StateOf(zombie.Pid()).state, 'Z') << "the group did not hold the zombie throughout";
}
}  // namespace
#endif
