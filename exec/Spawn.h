#pragma once
// Starting one outside program and waiting for it: the only place where Kelvane starts
// processes. No shell is involved; the arguments reach the program as the given bytes.

#include <functional>
#include <string>
#include <vector>

struct ProgramResult {
  bool started = false;  ///< false when the program could not be started at all
  int status = 0;        ///< exit status; minus the signal number when a signal ended it
  std::string out;       ///< everything it wrote on standard output, as bytes
  std::string err;       ///< everything it wrote on standard error (or why it did not start)
};

/// Runs argv[0] (looked for on PATH when it names no folder) with the arguments argv[1…],
/// in the current working folder, and waits for it to end. Its standard output and error
/// are captured; `turn` is called every few milliseconds while it runs, so the window can
/// keep painting.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::function<void()>& turn);
