// RunningProgram on Windows: CreateProcessW with one command line quoted by the C run time's
// rules (exec/WindowsCommandLine.h), so every argument arrives exactly; standard input
// from NUL, both outputs through pipes drained while the program runs, and the program,
// with anything it starts, in a job object: Stop ends the job at once (Windows has no
// polite request to end), and what a program left running ends with Kelvane.
// The arguments come as UTF-8 (the file-name bytes on Windows) and go out as UTF-16.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "core/SystemMessage.h"
#include "core/TextUtil.h"
#include "exec/Spawn.h"
#include "exec/WindowsCommandLine.h"

namespace {
using Clock = std::chrono::steady_clock;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : m_h(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return m_h; }
  HANDLE* Out() { return &m_h; }
  void Close() {
    if (m_h) CloseHandle(m_h);
    m_h = nullptr;
  }

 private:
  HANDLE m_h = nullptr;
};

std::wstring Wide(const std::string& utf8) { return FromFileNameBytes(utf8).ToStdWstring(); }

std::string Utf8(const std::wstring& text) { return FileNameBytes(wxString(text)); }

// The system's text for an error code, as UTF-8; a "%1" in it names `program`.
std::string ErrorText(DWORD code, const std::string& program = std::string()) {
  return Utf8(WindowsErrorText(code, {FromFileNameBytes(program)}).ToStdWstring());
}

// A program named without a folder is looked for on PATH (with ".exe" added when the name
// has no extension), not first in the current folder as CreateProcess itself would.
std::wstring FindProgram(const std::wstring& name) {
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return name;
  const DWORD pathSize = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (pathSize == 0) return std::wstring();
  std::wstring path(pathSize, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", &path[0], pathSize));
  std::wstring found(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = SearchPathW(path.c_str(), name.c_str(), L".exe",
                                static_cast<DWORD>(found.size()), &found[0], nullptr);
    if (n == 0) return std::wstring();
    if (n < found.size()) return found.substr(0, n);
    found.resize(n);
  }
}

// Reads what the pipe holds now without waiting, at most a few MiB so the window keeps its
// turn. False once the pipe has ended.
bool ReadSome(HANDLE pipe, const OutputSink& sink) {
  char buf[65536];
  for (size_t total = 0; total < (4u << 20);) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    DWORD n = 0;
    if (!ReadFile(pipe, buf, available < sizeof buf ? available : sizeof buf, &n, nullptr)) {
      return false;
    }
    total += n;
    if (sink) sink(buf, n);
  }
  return true;
}

// A pipe whose writing end the program inherits.
bool MakePipe(Handle& read, Handle& write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(read.Out(), write.Out(), &inherit, 1 << 16)) return false;
  return SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0);
}

bool JobHasProcesses(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
  return QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                   nullptr) &&
         info.ActiveProcesses > 0;
}

// Jobs whose program has ended while something it started still ran.
// Jobs whose program has ended while something else in them still ran; the runner's
// thread adds to them, and the window's thread ends them at quit.
std::mutex& LeftoversLock() {
  static std::mutex lock;
  return lock;
}
std::vector<HANDLE>& Leftovers() {
  static std::vector<HANDLE> jobs;
  return jobs;
}

bool IsRelative(const std::wstring& path) {
  if (path.empty() || path[0] == L'\\' || path[0] == L'/') return false;
  return !(path.size() >= 2 && path[1] == L':');
}
}  // namespace

struct RunningProgram::Impl {
  OutputSink sinks[2];
  ProgramTimings timings;
  Handle pipes[2];  // read ends: standard output, standard error
  Handle process;
  Handle job;
  bool started = false;
  bool exited = false;
  bool done = true;
  bool terminated = false;  // Stop ended the job
  bool missing = false;     // the program is not there
  int status = 0;
  std::string startError;
  Clock::time_point exitedAt;

  void ReadPipes() {
    for (int which = 0; which < 2; ++which)
      if (pipes[which].Get() && !ReadSome(pipes[which].Get(), sinks[which])) pipes[which].Close();
  }
};

RunningProgram::RunningProgram(const std::vector<std::string>& argv, OutputSink out, OutputSink err,
                               ProgramTimings timings, const std::string& folder)
    : m_impl(std::make_unique<Impl>()) {
  Impl& p = *m_impl;
  p.sinks[0] = std::move(out);
  p.sinks[1] = std::move(err);
  p.timings = timings;
  if (argv.empty()) {
    p.startError = "no program";
    return;
  }
  const std::wstring where = Wide(folder);
  std::wstring program = FindProgram(Wide(argv[0]));
  // A relative path names a program in the folder the program starts in, as it did when
  // Kelvane itself moved there.
  if (!program.empty() && !where.empty() && IsRelative(program)) program = where + L"\\" + program;
  if (program.empty()) {
    p.missing = true;
    p.startError = argv[0] + ": " + ErrorText(ERROR_FILE_NOT_FOUND, argv[0]);
    return;
  }
  std::vector<std::wstring> args;
  for (const std::string& a : argv) args.push_back(Wide(a));
  std::wstring commandLine = WindowsCommandLine(args);

  Handle outWrite, errWrite;
  if (!MakePipe(p.pipes[0], outWrite) || !MakePipe(p.pipes[1], errWrite)) {
    p.startError = "CreatePipe: " + ErrorText(GetLastError());
    return;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr));

  // Everything the program starts stays in its job, and the job ends with its last handle,
  // at the latest when Kelvane itself ends.
  *p.job.Out() = CreateJobObjectW(nullptr, nullptr);
  if (p.job.Get()) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(p.job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.Get();
  startup.hStdOutput = outWrite.Get();
  startup.hStdError = errWrite.Get();
  PROCESS_INFORMATION info{};
  // No console window for console programs; suspended until it is in the job.
  if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr,
                      where.empty() ? nullptr : where.c_str(), &startup, &info)) {
    const DWORD error = GetLastError();
    p.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    p.startError = argv[0] + ": " + ErrorText(error, argv[0]);
    return;
  }
  *p.process.Out() = info.hProcess;
  Handle thread(info.hThread);
  if (p.job.Get()) AssignProcessToJobObject(p.job.Get(), p.process.Get());
  ResumeThread(thread.Get());
  p.started = true;
  p.done = false;
}

RunningProgram::~RunningProgram() {
  Impl& p = *m_impl;
  if (!p.started || p.exited) return;
  Stop();
  WaitForSingleObject(p.process.Get(), 5000);
}

bool RunningProgram::Service() {
  Impl& p = *m_impl;
  if (p.done) return true;
  p.ReadPipes();
  if (!p.exited && WaitForSingleObject(p.process.Get(), 0) == WAIT_OBJECT_0) {
    p.exited = true;
    p.exitedAt = Clock::now();
    DWORD code = 0;
    GetExitCodeProcess(p.process.Get(), &code);
    p.status = static_cast<int>(code);
  }
  if (!p.exited) return false;
  const bool pipesOpen = p.pipes[0].Get() || p.pipes[1].Get();
  if (pipesOpen && Clock::now() - p.exitedAt < p.timings.drainGrace) return false;
  p.ReadPipes();  // what it wrote before it ended is in the pipes already
  for (Handle& pipe : p.pipes) pipe.Close();
  if (p.job.Get() && JobHasProcesses(p.job.Get())) {
    {
      const std::lock_guard<std::mutex> hold(LeftoversLock());
      Leftovers().push_back(p.job.Get());
    }
    *p.job.Out() = nullptr;  // kept open: closing it would end what the program left running
  }
  p.done = true;
  return true;
}

bool RunningProgram::Ended() const { return m_impl->done; }

ProgramEnd RunningProgram::End() const {
  ProgramEnd end;
  end.started = m_impl->started;
  end.status = m_impl->status;
  end.endedByStop = m_impl->terminated;
  end.programMissing = m_impl->missing;
  return end;
}

const std::string& RunningProgram::StartError() const { return m_impl->startError; }

void RunningProgram::Stop() {
  Impl& p = *m_impl;
  if (!p.started || p.exited) return;
  if (p.job.Get())
    p.terminated = TerminateJobObject(p.job.Get(), 1);
  else
    p.terminated = TerminateProcess(p.process.Get(), 1);
}

void RunningProgram::WaitAny(const std::vector<RunningProgram*>& programs,
                             std::chrono::milliseconds timeout) {
  std::vector<HANDLE> handles;
  bool reading = false;  // anonymous pipes cannot be waited on: look at them now and then
  for (RunningProgram* program : programs) {
    Impl& p = *program->m_impl;
    if (p.done) return;
    if (!p.exited && handles.size() < MAXIMUM_WAIT_OBJECTS) handles.push_back(p.process.Get());
    reading = reading || p.pipes[0].Get() || p.pipes[1].Get() || p.exited;
  }
  DWORD ms = static_cast<DWORD>(timeout.count());
  if (reading) ms = std::min<DWORD>(ms, 2);
  if (handles.empty()) {
    Sleep(ms);
    return;
  }
  WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, ms);
}

std::vector<UnendedProcess> RunningProgram::EndLeftovers(std::chrono::milliseconds) {
  std::vector<HANDLE> jobs;
  {
    const std::lock_guard<std::mutex> hold(LeftoversLock());
    jobs.swap(Leftovers());
  }
  for (HANDLE job : jobs) {
    TerminateJobObject(job, 1);
    CloseHandle(job);
  }
  return {};
}

std::optional<std::string> EnterableFolder(const std::string& folder, std::string* reason) {
  const auto fail = [reason](DWORD error) -> std::optional<std::string> {
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (reason) *reason = missing ? std::string() : ErrorText(error);
    return std::nullopt;
  };
  if (folder.empty()) return fail(ERROR_PATH_NOT_FOUND);
  const std::wstring wide = Wide(folder);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return fail(GetLastError());
  std::wstring full(size, L'\0');
  const DWORD n = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
  if (n == 0 || n >= size) return fail(GetLastError());
  full.resize(n);
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return fail(GetLastError());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return fail(ERROR_DIRECTORY);
  return Utf8(full);
}
