// The channel on Windows: a named pipe of the user's, local clients only, served by a
// thread that waits on the pipe and on an event that ends it.
#include <windows.h>

#include <string>
#include <thread>

#include "app/InstanceChannel.h"
#include "app/InstanceChannelIo.h"

namespace {
using channel::Clock;

std::wstring PipeName(const wxString& name) { return L"\\\\.\\pipe\\" + name.ToStdWstring(); }

DWORD MillisecondsLeft(Clock::time_point deadline) {
  return static_cast<DWORD>(channel::MillisecondsLeft(deadline));
}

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

/// One end of a connected pipe; the later start's end is closed with the object, the
/// listener's stays open for the next one. `stop`, if given, ends its waits too.
class PipeConnection : public channel::Connection {
 public:
  PipeConnection(HANDLE pipe, bool owned, HANDLE stop = nullptr)
      : m_pipe(pipe), m_owned(owned), m_stop(stop) {}
  ~PipeConnection() override {
    if (m_owned) CloseHandle(m_pipe);
  }
  PipeConnection(const PipeConnection&) = delete;
  PipeConnection& operator=(const PipeConnection&) = delete;

  bool Send(const std::string& bytes, Clock::time_point deadline) override {
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD moved = 0;
    const BOOL started =
        WriteFile(m_pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped);
    const bool ok =
        Finish(m_pipe, &overlapped, started, MillisecondsLeft(deadline), &moved, m_stop) &&
        moved == bytes.size();
    CloseHandle(overlapped.hEvent);
    return ok;
  }

  size_t Receive(char* buffer, size_t size, Clock::time_point deadline) override {
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD moved = 0;
    const BOOL started = ReadFile(m_pipe, buffer, static_cast<DWORD>(size), nullptr, &overlapped);
    const bool ok =
        Finish(m_pipe, &overlapped, started, MillisecondsLeft(deadline), &moved, m_stop);
    CloseHandle(overlapped.hEvent);
    return ok ? moved : 0;
  }

 private:
  HANDLE m_pipe;
  bool m_owned;
  HANDLE m_stop;
};

class PipeListener : public InstanceListener::Impl {
 public:
  PipeListener(const wxString& name, InstanceListener::Received received)
      : m_received(std::move(received)), m_name(PipeName(name)) {
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The first instance decides: a pipe of that name held by another Kelvane is its own.
    m_pipe = Create(FILE_FLAG_FIRST_PIPE_INSTANCE);
    if (!m_stop || m_pipe == INVALID_HANDLE_VALUE) return;
    m_listening = true;
    m_thread = std::thread([this] { Serve(); });
  }

  ~PipeListener() override {
    if (m_thread.joinable()) {
      SetEvent(m_stop);
      m_thread.join();
    }
    if (m_pipe != INVALID_HANDLE_VALUE) CloseHandle(m_pipe);
    if (m_stop) CloseHandle(m_stop);
  }

  bool Listening() const override { return m_listening; }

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
      if (connected) {
        PipeConnection laterStart(m_pipe, false, m_stop);
        channel::TakeHandOver(laterStart, m_received);
      }
      DisconnectNamedPipe(m_pipe);
    }
  }

  InstanceListener::Received m_received;
  std::wstring m_name;
  HANDLE m_stop = nullptr;
  HANDLE m_pipe = INVALID_HANDLE_VALUE;
  bool m_listening = false;
  std::thread m_thread;
};

}  // namespace

std::unique_ptr<InstanceListener::Impl> channel::Listen(const wxString& name,
                                                        InstanceListener::Received received) {
  return std::make_unique<PipeListener>(name, std::move(received));
}

std::unique_ptr<channel::Connection> channel::ConnectTo(const wxString& name,
                                                        Clock::time_point deadline) {
  const std::wstring pipeName = PipeName(name);
  for (;;) {
    const HANDLE pipe = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) return std::make_unique<PipeConnection>(pipe, true);
    // The one instance is busy with another later start: wait for it, by the deadline.
    const bool busy = GetLastError() == ERROR_PIPE_BUSY;
    const DWORD left = MillisecondsLeft(deadline);
    if (!busy || left == 0 || !WaitNamedPipeW(pipeName.c_str(), left)) return nullptr;
  }
}
