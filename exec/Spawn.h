#pragma once
// Starting outside programs and following them while they run: the only place where
// Kelvane starts processes. No shell is involved; the arguments reach the program as the
// given bytes. Each program starts in the folder it is given (Kelvane's own working folder
// stays as it is), with its standard input empty (the null device) and in a process group
// of its own, so that stopping it also ends whatever it started. A RunningProgram belongs
// to one thread at a time.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// How a program ended.
struct ProgramEnd {
  bool started = false;  ///< false when the program could not be started at all
  int status = 0;        ///< exit status; minus the signal number when a signal ended it; -1 when
                         ///< how it ended could not be learnt
  int signal = 0;        ///< the signal that ended it, or 0
  /// Stop ended it and chose `status` itself (Windows ends the program's job with status 1);
  /// the status then says nothing of the program.
  bool endedByStop = false;
  /// It could not be started because the program does not exist (no such file, nor on PATH).
  bool programMissing = false;
  bool Succeeded() const { return started && signal == 0 && status == 0; }
};

/// Receives a program's output piece by piece, as it arrives.
using OutputSink = std::function<void(const char* data, size_t size)>;

/// Timings of a running program; tests shorten them.
struct ProgramTimings {
  /// After the program itself has ended, how long its output pipes may stay open (held by
  /// something it left running) before the row is taken as ended.
  std::chrono::milliseconds drainGrace{200};
  /// After a stop request, how long the group has to end before it is killed.
  std::chrono::milliseconds killDelay{3000};
};

/// A process that a tool started and that Stop or quitting could not end.
struct UnendedProcess {
  long pid = 0;
  std::string name;  ///< the program's name as the system keeps it
  int error = 0;     ///< why it could not be signalled (errno); 0 when it outlived SIGKILL
};

/// One outside program, started at construction and followed until it has ended.
class RunningProgram {
 public:
  /// Starts argv[0] (looked for on PATH when it names no folder) in `folder` (the file-name
  /// bytes; empty: the current working folder). `out` and `err` get what it writes on its
  /// standard output and error. When it cannot start, Ended() is true at once,
  /// End().started false and StartError() says why.
  RunningProgram(const std::vector<std::string>& argv, OutputSink out, OutputSink err,
                 ProgramTimings timings = {}, const std::string& folder = std::string());
  /// A program still running is stopped (its group killed) without waiting.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  /// Reads what has arrived, notices the end, and carries out a pending stop. Returns
  /// true once the program has ended and its output is read.
  bool Service();
  bool Ended() const;
  ProgramEnd End() const;
  const std::string& StartError() const;

  /// Asks the program and everything in its group to end (SIGTERM; on Windows the
  /// process and its job end at once); after the kill delay whatever is left is killed.
  void Stop();

  /// Waits until one of the programs has something to read or has ended, or until
  /// `timeout` has passed.
  static void WaitAny(const std::vector<RunningProgram*>& programs,
                      std::chrono::milliseconds timeout);

  /// Ends every process that the programs which have ended left running, in whatever
  /// process group or session they went (a tool's background child, a daemon it started
  /// with setsid, and what that one started in turn); called when a run is stopped and
  /// when Kelvane quits. SIGTERM first, SIGKILL after `killDelay`. Returns what could not
  /// be ended (on Windows, where each program's job object ends with it, nothing). Any
  /// thread; it waits until all is ended or given up.
  static std::vector<UnendedProcess> EndLeftovers(
      std::chrono::milliseconds killDelay = ProgramTimings{}.killDelay);

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

/// The folder a program started in `folder` (file-name bytes) finds itself in, as the
/// system names it (absolute; on POSIX systems with links resolved, as getcwd gives it);
/// nothing when `folder` is no folder that can be entered. Then `reason` (when given) gets
/// the system's reason, or stays empty when there is no such folder at all.
std::optional<std::string> EnterableFolder(const std::string& folder,
                                           std::string* reason = nullptr);

/// The result of RunProgram: how it ended and all that it wrote.
struct ProgramResult {
  bool started = false;
  int status = 0;
  std::string out;  ///< everything it wrote on standard output, as bytes
  std::string err;  ///< everything it wrote on standard error (or why it did not start)
};

/// Runs the program to its end, keeping all its output; `turn` is called every few
/// milliseconds while it runs, so a window can keep painting.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::function<void()>& turn,
                         ProgramTimings timings = {});
