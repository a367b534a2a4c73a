#pragma once
// One window for a start folder: a Kelvane that starts while another of the same user runs
// from the same start folder (so with the same kelvane.ini) hands its paths to that one and
// ends. The running one listens on a channel of its own: a Unix domain socket in the
// user's runtime folder, a named pipe on Windows. One implementation per system.
//
// A hand-over is: the second start connects; the listener greets it; the paths go over;
// the listener confirms once it has taken them. A second start that is not greeted in time
// (the first one is stopped or hung) hands nothing over and starts as usual.

#include <wx/string.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The channel's name for a start folder: the same for every start of one user in that
/// folder, different for another folder.
wxString InstanceChannelName(const wxString& startFolder);

/// The paths as they travel: a header line, then each path's bytes and a NUL, then a NUL.
std::string EncodeHandOver(const std::vector<wxString>& paths);
/// The paths of a complete message; nothing while `bytes` is not (yet) one.
std::optional<std::vector<wxString>> DecodeHandOver(const std::string& bytes);

/// The most bytes a hand-over may have: a message that grows past it is dropped.
constexpr size_t kMaxHandOverBytes = 16 * 1024 * 1024;
/// How long the listener gives a later start that has connected to send its whole
/// message: one that stays silent or slow is dropped then. Each later start has its own
/// wait: the listener serves several at once, so none waits behind another.
constexpr int kListenerWaitMs = 5000;
/// The most later starts the listener serves at once: one that connects while as many are
/// served takes the place of the one connected longest (a real later start's hand-over
/// takes milliseconds, so that one is silent or slow).
constexpr int kMaxListenerClients = 16;
/// The most bytes of messages the listener holds for all the later starts it serves
/// together: a later start whose bytes would go past it is dropped.
constexpr size_t kMaxListenerBytes = 2 * kMaxHandOverBytes;

class InstanceListener {
 public:
  /// Takes a later start's paths: true when they are taken; false leaves them to the later
  /// start, which gets no confirmation (a window that is quitting, say).
  using Received = std::function<bool(std::vector<wxString> paths)>;
  /// Listens on `name` on threads of its own and calls `received` there with each second
  /// start's paths (from several threads at once when several later starts send at once).
  /// Listening() is false when another process already listens on it.
  InstanceListener(const wxString& name, Received received);
  /// Stops listening; a hand-over under way is dropped.
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;
  bool Listening() const;

  class Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

/// Hands `paths` to the Kelvane listening on `name`: true once it confirmed that it took
/// them; false when nothing listens, or when connecting, the greeting, sending and the
/// confirmation together took longer than `timeoutMs`, whatever holds the listener.
bool HandOverPaths(const wxString& name, const std::vector<wxString>& paths, int timeoutMs);
