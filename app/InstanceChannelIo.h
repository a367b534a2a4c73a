#pragma once
// Between the channel's protocol (InstanceChannel.cpp, one for every system) and each
// system's file (InstanceChannel_posix.cpp, InstanceChannel_win.cpp): the system's file
// connects, accepts and moves bytes; what goes over and how long each side waits for it is
// decided once, in the protocol.

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/InstanceChannel.h"

namespace channel {
using Clock = std::chrono::steady_clock;

/// One end of a connection between a listener and a later start. Each call ends by its
/// deadline; on the listener's side, also as soon as the listener stops.
class Connection {
 public:
  virtual ~Connection() = default;
  /// Sends every byte of `bytes`: false on an error, or when the deadline came first.
  virtual bool Send(const std::string& bytes, Clock::time_point deadline) = 0;
  /// Reads what has come, up to `size` bytes: 0 when the other end has gone, on an error,
  /// or when the deadline came first.
  virtual size_t Receive(char* buffer, size_t size, Clock::time_point deadline) = 0;
};

}  // namespace channel

/// A listener as one system makes it.
class InstanceListener::Impl {
 public:
  virtual ~Impl() = default;
  virtual bool Listening() const = 0;
};

namespace channel {
/// Listens on `name` (see InstanceListener). One implementation per system.
std::unique_ptr<InstanceListener::Impl> Listen(const wxString& name,
                                               InstanceListener::Received received);

/// Connects to the listener on `name`; null when nothing listens there, or when the
/// deadline came first. One implementation per system.
std::unique_ptr<Connection> ConnectTo(const wxString& name, Clock::time_point deadline);

/// Bytes that the messages read at the same time may hold together.
class ByteBudget {
 public:
  explicit ByteBudget(size_t bytes) : m_left(bytes) {}
  /// Takes `n` bytes of it: false (and nothing taken) when fewer are left.
  bool Take(size_t n);
  void Give(size_t n) { m_left.fetch_add(n); }

 private:
  std::atomic<size_t> m_left;
};

/// The listener's side of one later start that has just connected: greets it, reads its
/// paths (one message of kMaxHandOverBytes at most, by kListenerWaitMs from now), hands
/// them to `received` and confirms. A later start that says too much or too little, or
/// says it too late, is dropped; so is one whose bytes `budget` (when given) cannot hold
/// while others hold theirs.
void TakeHandOver(Connection& laterStart, const InstanceListener::Received& received,
                  ByteBudget* budget = nullptr);

/// The later starts a listener serves at the same time, each on a thread of its own: at
/// most kMaxListenerClients, one more drops the one connected longest, so that later starts
/// that stay silent hold no other. Only the listener's serving thread calls Admit and EndAll.
class ServedLaterStarts {
 public:
  struct Client {
    std::function<void()> serve;    ///< on the client's thread: the whole hand-over
    std::function<void()> drop;     ///< on the serving thread: ends the client's waits now
    std::function<void()> release;  ///< on the client's thread after serve: closes its end
  };
  ~ServedLaterStarts() { EndAll(); }
  /// Serves `client` on a thread of its own, dropping the longest served when there are
  /// kMaxListenerClients; the threads that have ended are joined first.
  void Admit(Client client);
  /// Drops every client still served and waits for their threads.
  void EndAll();

 private:
  struct Served {
    Client client;
    bool done = false;     ///< serve has returned: its end is no longer dropped (under m_lock)
    bool dropped = false;  ///< dropped to make room for another
    std::thread thread;
  };
  std::mutex m_lock;
  std::list<Served> m_served;  ///< the serving thread's own; `done` under m_lock
};

/// The milliseconds until `deadline`; 0 once it has passed.
int MillisecondsLeft(Clock::time_point deadline);

/// Reads one hand-over message as its bytes arrive, in pieces of any size: each byte is
/// looked at once and each path converted once, so a message of kMaxHandOverBytes that
/// comes a few bytes at a time costs no more than one that comes at once.
class HandOverReader {
 public:
  enum class State { kIncomplete, kComplete, kInvalid };
  /// Takes the message's next `size` bytes: kComplete once it has ended with them, kInvalid
  /// from the first byte that cannot belong to it (another header, a byte after its end,
  /// one past kMaxHandOverBytes) on.
  State Add(const char* bytes, size_t size);
  /// The paths of a complete message.
  std::vector<wxString> TakePaths() { return std::move(m_paths); }

 private:
  State m_state = State::kIncomplete;
  size_t m_size = 0;   // the bytes added
  std::string m_path;  // the bytes of the path that has not ended yet
  std::vector<wxString> m_paths;
};

/// The bytes every HandOverReader of this process has looked at: a test bounds the
/// listener's work for a message with it.
unsigned long long HandOverBytesLookedAt();
}  // namespace channel
