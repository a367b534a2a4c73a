#pragma once
// Between the channel's protocol (InstanceChannel.cpp, one for every system) and each
// system's file (InstanceChannel_posix.cpp, InstanceChannel_win.cpp): the system's file
// connects, accepts and moves bytes; what goes over and how long each side waits for it is
// decided once, in the protocol.

#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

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

/// The listener's side of one later start that has just connected: greets it, reads its
/// paths (one message of kMaxHandOverBytes at most, by kListenerWaitMs from now), hands
/// them to `received` and confirms. A later start that says too much or too little, or
/// says it too late, is dropped.
void TakeHandOver(Connection& laterStart, const InstanceListener::Received& received);

/// The milliseconds until `deadline`; 0 once it has passed.
int MillisecondsLeft(Clock::time_point deadline);
}  // namespace channel
