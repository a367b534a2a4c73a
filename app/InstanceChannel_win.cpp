// The channel on Windows: a named pipe of the user's, local clients only, served by a
// thread that waits on the pipe and on an event that ends it.
#include <windows.h>

#include <string>
#include <thread>

#include "app/InstanceChannel.h"

namespace {
constexpr char kGreeting = 'K';
constexpr char kTaken = 'A';
/// How long the listener waits for the rest of a message that has begun.
constexpr DWORD kListenerWaitMs = 5000;

std::wstring PipeName(const wxString& name) { return L"\\\\.\\pipe\\" + name.ToStdWstring(); }

/// Ends an overlapped operation on `handle`: true once it completed within `waitMs`, with
/// the bytes it moved; a late one is cancelled. `stop`, if given, ends the wait too.
bool Finish(HANDLE handle, OVERLAPPED* overlapped, BOOL started, DWORD waitMs, DWORD* moved,
            HANDLE stop = nullptr) {
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  const HANDLE waits[2] = {overlapped->hEvent, stop};
  const DWORD woke = WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, waitMs);
  if (woke != WAIT_OBJECT_0) {
    CancelIo(handle);
    GetOverlappedResult(handle, overlapped, moved, TRUE);
    return false;
  }
  return GetOverlappedResult(handle, overlapped, moved, FALSE) != 0;
}

bool Write(HANDLE pipe, const std::string& bytes, DWORD waitMs, HANDLE stop = nullptr) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD moved = 0;
  const BOOL started =
      WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped);
  const bool ok = Finish(pipe, &overlapped, started, waitMs, &moved, stop) && moved == bytes.size();
  CloseHandle(overlapped.hEvent);
  return ok;
}

/// Reads what is there, up to `size` bytes; 0 at the end, at a stop or after `waitMs`.
DWORD Read(HANDLE pipe, char* buffer, DWORD size, DWORD waitMs, HANDLE stop = nullptr) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD moved = 0;
  const BOOL started = ReadFile(pipe, buffer, size, nullptr, &overlapped);
  const bool ok = Finish(pipe, &overlapped, started, waitMs, &moved, stop);
  CloseHandle(overlapped.hEvent);
  return ok ? moved : 0;
}
}  // namespace

class InstanceListener::Impl {
 public:
  Impl(const wxString& name, Received received)
      : m_received(std::move(received)), m_name(PipeName(name)) {
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The first instance decides: a pipe of that name held by another Kelvane is its own.
    m_pipe = Create(FILE_FLAG_FIRST_PIPE_INSTANCE);
    if (!m_stop || m_pipe == INVALID_HANDLE_VALUE) return;
    m_listening = true;
    m_thread = std::thread([this] { Serve(); });
  }

  ~Impl() {
    if (m_thread.joinable()) {
      SetEvent(m_stop);
      m_thread.join();
    }
    if (m_pipe != INVALID_HANDLE_VALUE) CloseHandle(m_pipe);
    if (m_stop) CloseHandle(m_stop);
  }

  bool Listening() const { return m_listening; }

 private:
  HANDLE Create(DWORD first) {
    return CreateNamedPipeW(m_name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | first,
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                PIPE_REJECT_REMOTE_CLIENTS,
                            1, 65536, 65536, 0, nullptr);
  }

  void Serve() {
    while (WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      DWORD moved = 0;
      const BOOL started = ConnectNamedPipe(m_pipe, &overlapped);
      const bool connected = GetLastError() == ERROR_PIPE_CONNECTED ||
                             Finish(m_pipe, &overlapped, started, INFINITE, &moved, m_stop);
      CloseHandle(overlapped.hEvent);
      if (connected) Take();
      DisconnectNamedPipe(m_pipe);
    }
  }

  /// One second start: greet it, read its paths, hand them on, confirm.
  void Take() {
    if (!Write(m_pipe, std::string(1, kGreeting), kListenerWaitMs, m_stop)) return;
    std::string message;
    char buffer[65536];
    for (;;) {
      const DWORD n = Read(m_pipe, buffer, sizeof buffer, kListenerWaitMs, m_stop);
      if (n == 0) return;
      message.append(buffer, n);
      if (message.size() > kMaxHandOverBytes) return;
      if (message.back() != '\0') continue;
      if (auto paths = DecodeHandOver(message)) {
        m_received(std::move(*paths));
        if (!Write(m_pipe, std::string(1, kTaken), kListenerWaitMs, m_stop)) return;
        // The second start reads the confirmation before the pipe is disconnected.
        Read(m_pipe, buffer, 1, kListenerWaitMs, m_stop);
        return;
      }
    }
  }

  Received m_received;
  std::wstring m_name;
  HANDLE m_stop = nullptr;
  HANDLE m_pipe = INVALID_HANDLE_VALUE;
  bool m_listening = false;
  std::thread m_thread;
};

InstanceListener::InstanceListener(const wxString& name, Received received)
    : m_impl(std::make_unique<Impl>(name, std::move(received))) {}
InstanceListener::~InstanceListener() = default;
bool InstanceListener::Listening() const { return m_impl->Listening(); }

bool HandOverPaths(const wxString& name, const std::vector<wxString>& paths, int timeoutMs) {
  const std::wstring pipeName = PipeName(name);
  HANDLE pipe = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  // The one instance is busy with another start: wait for it once.
  if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY &&
      WaitNamedPipeW(pipeName.c_str(), static_cast<DWORD>(timeoutMs)))
    pipe = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return false;
  const DWORD wait = static_cast<DWORD>(timeoutMs);
  char byte = 0;
  const bool ok = Read(pipe, &byte, 1, wait) == 1 && byte == kGreeting &&
                  Write(pipe, EncodeHandOver(paths), wait) && Read(pipe, &byte, 1, wait) == 1 &&
                  byte == kTaken;
  CloseHandle(pipe);
  return ok;
}
