// RunProgram on Windows: CreateProcessW with one command line quoted by the C run time's
// rules (exec/WindowsCommandLine.h), so every argument arrives exactly; standard input
// from NUL, both outputs through pipes drained while the program runs, and the program,
// with anything it starts, in a job object that ends them all when Kelvane ends.
// The arguments come as UTF-8 (the file-name bytes on Windows) and go out as UTF-16.
#include <windows.h>

#include <chrono>

#include "core/TextUtil.h"
#include "exec/Spawn.h"
#include "exec/WindowsCommandLine.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kTurnEvery = std::chrono::milliseconds(50);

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

// The system's text for an error code, as UTF-8, ending with a line end.
std::string ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) {
    message.pop_back();
  }
  return Utf8(message) + "\n";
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

// Reads what the pipe holds now without waiting. False once the pipe has ended.
bool ReadSome(HANDLE pipe, std::string& into) {
  char buf[65536];
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    DWORD n = 0;
    if (!ReadFile(pipe, buf, available < sizeof buf ? available : sizeof buf, &n, nullptr)) {
      return false;
    }
    into.append(buf, n);
  }
}

// A pipe whose writing end the program inherits.
bool MakePipe(Handle& read, Handle& write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(read.Out(), write.Out(), &inherit, 1 << 16)) return false;
  return SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0);
}
}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::function<void()>& turn) {
  ProgramResult result;
  if (argv.empty()) return result;
  const std::wstring program = FindProgram(Wide(argv[0]));
  if (program.empty()) {
    result.err = argv[0] + ": " + ErrorText(ERROR_FILE_NOT_FOUND);
    return result;
  }
  std::vector<std::wstring> args;
  for (const std::string& a : argv) args.push_back(Wide(a));
  std::wstring commandLine = WindowsCommandLine(args);

  Handle outRead, outWrite, errRead, errWrite;
  if (!MakePipe(outRead, outWrite) || !MakePipe(errRead, errWrite)) {
    result.err = "CreatePipe: " + ErrorText(GetLastError());
    return result;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr));

  // Everything the program starts stays in its job, and the job ends with its last handle:
  // when this run is over, or when Kelvane itself ends.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.Get()) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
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
                      nullptr, &startup, &info)) {
    result.err = argv[0] + ": " + ErrorText(GetLastError());
    return result;
  }
  Handle process(info.hProcess), thread(info.hThread);
  if (job.Get()) AssignProcessToJobObject(job.Get(), process.Get());
  ResumeThread(thread.Get());
  thread.Close();
  result.started = true;
  outWrite.Close();  // the pipes end once the program (and what it started) closed them
  errWrite.Close();
  input.Close();

  auto lastTurn = Clock::now();
  bool outOpen = true, errOpen = true;
  for (;;) {
    const bool ended = WaitForSingleObject(process.Get(), 2) == WAIT_OBJECT_0;
    if (outOpen) outOpen = ReadSome(outRead.Get(), result.out);
    if (errOpen) errOpen = ReadSome(errRead.Get(), result.err);
    if (ended) break;
    if (turn && Clock::now() - lastTurn >= kTurnEvery) {
      turn();
      lastTurn = Clock::now();
    }
  }
  // What the program wrote before it ended; a child it left running may keep the pipes
  // open, but its later output is not this program's.
  if (outOpen) ReadSome(outRead.Get(), result.out);
  if (errOpen) ReadSome(errRead.Get(), result.err);
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  result.status = static_cast<int>(code);
  return result;
}
