// A running program's process group as Stop and quitting see it. Process groups and
// zombies: POSIX systems only (on Windows a program's job object ends with it).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

TEST(RunningProgram, AGroupLeftWithOnlyUnreapedMembersCountsAsEnded) {
  RunningProgram::EndLeftovers();  // what earlier tests left is not this test's business
  std::string out;
  const ProgramTimings timings{200ms, 120s};
  // The program's child ends once the program has become sleep, which never reaps it. (A
  // child that ended at once could be reaped by the shell before its exec on a loaded
  // machine, and no zombie was left to see.)
  RunningProgram program(
      {"/bin/sh", "-c",
       "echo $$; /bin/sh -c 'until [ \"$(cat /proc/$PPID/comm)\" = sleep ]; do :; done' & "
       "echo $!; exec sleep 120"},
      [&out](const char* data, size_t n) { out.append(data, n); }, nullptr, timings);
  const auto started = Clock::now();
  const auto lines = [&out] { return std::count(out.begin(), out.end(), '\n'); };
  while (lines() < 2 && !program.Service() && Clock::now() - started < 30s)
    RunningProgram::WaitAny({&program}, 100ms);
  ASSERT_EQ(lines(), 2) << "the program did not say its process ids";
  const pid_t group = std::stoi(out);  // the program leads its group
  const pid_t zombie = std::stoi(out.substr(out.find('\n') + 1));
  while (StateOf(zombie).state != 'Z' && Clock::now() - started < 30s) usleep(10000);
  const ProcessState before = StateOf(zombie);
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
  // The zombie came to this process when its parent ended, and was reaped with the rest.
  EXPECT_EQ(StateOf(zombie).state, 0) << "the adopted zombie was left";
}

// A descendant that left the program's group and session and ignores SIGTERM, keeping the
// program's output open, is still found and ended once the program has been stopped.
TEST(RunningProgram, ADescendantInASessionOfItsOwnEndsWithTheStop) {
  RunningProgram::EndLeftovers();
  std::string out;
  RunningProgram program(
      {"/bin/sh", "-c",
       "setsid /bin/sh -c 'trap \"\" TERM; echo $$; exec sleep 120' & exec sleep 120"},
      [&out](const char* data, size_t n) { out.append(data, n); }, nullptr,
      ProgramTimings{200ms, 300ms});
  const auto started = Clock::now();
  while (out.find('\n') == std::string::npos && !program.Service() && Clock::now() - started < 30s)
    RunningProgram::WaitAny({&program}, 100ms);
  ASSERT_NE(out.find('\n'), std::string::npos) << "the descendant did not say its process id";
  const pid_t escaped = std::stoi(out);
  ASSERT_NE(StateOf(escaped).state, 0);
  ASSERT_NE(StateOf(escaped).group, StateOf(getpid()).group);

  program.Stop();
  while (!program.Service() && Clock::now() - started < 60s) RunningProgram::WaitAny({&program}, 100ms);
  ASSERT_TRUE(program.Ended());
  RunningProgram::EndLeftovers();  // as a stopped run and quitting do
  EXPECT_EQ(StateOf(escaped).state, 0) << "the descendant survived";
  if (StateOf(escaped).state != 0) kill(escaped, SIGKILL);
}

// A program that ignores SIGTERM is killed once ProgramTimings::killDelay has passed after
// Stop: not before it, and not many times later. The delay here is 1 s, the bound 6 s, so a
// loaded machine passes and a delay ten times too long does not.
TEST(RunningProgram, AProgramIgnoringTermIsKilledAfterTheKillDelay) {
  const ProgramTimings timings{/*drainGrace=*/200ms, /*killDelay=*/1s};
  std::string out;
  RunningProgram program(
      {"/bin/sh", "-c", "trap '' TERM; echo ready; exec sleep 120"},
      [&out](const char* data, size_t n) { out.append(data, n); }, nullptr, timings);
  const auto started = Clock::now();
  while (out != "ready\n" && !program.Service() && Clock::now() - started < 30s)
    RunningProgram::WaitAny({&program}, 100ms);
  ASSERT_EQ(out, "ready\n") << "the program did not say it ignores SIGTERM";

  const auto stopped = Clock::now();  // just before Stop: the delay counts from within it
  program.Stop();
  while (!program.Service() && Clock::now() - stopped < 30s)
    RunningProgram::WaitAny({&program}, 100ms);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopped);
  ASSERT_TRUE(program.Ended()) << "still running 30 s after Stop";
  EXPECT_EQ(program.End().signal, SIGKILL);
  EXPECT_GE(took.count(), timings.killDelay.count()) << "ms to the kill: before the kill delay";
  EXPECT_LT(took.count(), 6 * timings.killDelay.count()) << "ms to the kill: long after the delay";
}

// A program has no controlling terminal, even when Kelvane has one: a tool that reads the
// terminal fails at once instead of being stopped for good.
TEST(RunningProgram, ATerminalReaderFailsInsteadOfStopping) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A session whose controlling terminal is the pseudo-terminal, as Kelvane started from
    // a terminal has.
    setsid();
    const int tty = open(slave.c_str(), O_RDWR);
    if (tty < 0) _exit(3);
    RunningProgram program({"/bin/sh", "-c", "read line < /dev/tty"}, nullptr, nullptr);
    const auto started = Clock::now();
    while (!program.Service() && Clock::now() - started < 20s)
      RunningProgram::WaitAny({&program}, 100ms);
    _exit(program.Ended() && !program.End().Succeeded() ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the tool did not end (stopped on the terminal)";
}
}  // namespace
#endif
