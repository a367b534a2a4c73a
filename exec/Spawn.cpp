// RunProgram, on top of RunningProgram: the same on every system.
#include "exec/Spawn.h"

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::function<void()>& turn,
                         ProgramTimings timings) {
  ProgramResult result;
  RunningProgram program(
      argv, [&](const char* data, size_t n) { result.out.append(data, n); },
      [&](const char* data, size_t n) { result.err.append(data, n); }, timings);
  auto lastTurn = std::chrono::steady_clock::now();
  // Service() turns true only after the remaining output is read, so `result` is complete when the
  // loop ends.
  while (!program.Service()) {
    RunningProgram::WaitAny({&program}, std::chrono::milliseconds(10));
    // The wait above returns after 10 ms at the latest, but `turn` is called at least 50 ms apart;
    // a program that ends sooner may never cause a call.
    if (turn && std::chrono::steady_clock::now() - lastTurn >= std::chrono::milliseconds(50)) {
      turn();
      lastTurn = std::chrono::steady_clock::now();
    }
  }
  const ProgramEnd end = program.End();
  result.started = end.started;
  result.status = end.status;
  if (!end.started) result.err = program.StartError() + "\n";
  return result;
}
