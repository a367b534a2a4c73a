#include "app/InstanceChannel.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdint>

#include "app/InstanceChannelIo.h"
#include "core/TextUtil.h"

namespace {
constexpr char kHeader[] = "kelvane-paths 1\n";
/// The listener's first byte to a later start: it is listening to this one now.
constexpr char kGreeting = 'K';
/// The listener's last byte: it has taken the paths.
constexpr char kTaken = 'A';

/// True when the next byte from `from`, by `deadline`, is `expected`.
bool ReceiveByte(channel::Connection& from, char expected, channel::Clock::time_point deadline) {
  char byte = 0;
  return from.Receive(&byte, 1, deadline) == 1 && byte == expected;
}
}  // namespace

wxString InstanceChannelName(const wxString& startFolder) {
  // FNV-1a of the folder's path: short enough for a socket's or a pipe's name.
  wxString folder = startFolder;
  if (!wxFileName::IsCaseSensitive()) folder.MakeLower();
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char byte : FileNameBytes(folder)) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return wxString::Format("kelvane-%s-%016llx", wxGetUserId(),
                          static_cast<unsigned long long>(hash));
}

std::string EncodeHandOver(const std::vector<wxString>& paths) {
  std::string message = kHeader;
  for (const wxString& path : paths) {
    const std::string bytes = FileNameBytes(path);
    if (bytes.empty() || bytes.find('\0') != std::string::npos) continue;  // no such path
    message += bytes;
    message += '\0';
  }
  message += '\0';
  return message;
}

std::optional<std::vector<wxString>> DecodeHandOver(const std::string& bytes) {
  const size_t header = sizeof kHeader - 1;
  if (bytes.compare(0, header, kHeader) != 0) return std::nullopt;
  std::vector<wxString> paths;
  size_t at = header;
  while (at < bytes.size()) {
    const size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    if (end == at) return end + 1 == bytes.size() ? std::make_optional(paths) : std::nullopt;
    paths.push_back(FromFileNameBytes(bytes.substr(at, end - at)));
    at = end + 1;
  }
  return std::nullopt;
}

namespace channel {
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void TakeHandOver(Connection& laterStart, const InstanceListener::Received& received) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kListenerWaitMs);
  if (!laterStart.Send(std::string(1, kGreeting), deadline)) return;
  std::string message;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const size_t n = laterStart.Receive(buffer.data(), buffer.size(), deadline);
    if (n == 0) return;
    message.append(buffer.data(), n);
    if (message.size() > kMaxHandOverBytes) return;
    if (message.back() != '\0') continue;
    if (auto paths = DecodeHandOver(message)) {
      received(std::move(*paths));
      if (!laterStart.Send(std::string(1, kTaken), deadline)) return;
      // The later start ends the connection once it has read the confirmation: a named
      // pipe that the listener ended first would lose it.
      laterStart.Receive(buffer.data(), 1, deadline);
      return;
    }
  }
}
}  // namespace channel

InstanceListener::InstanceListener(const wxString& name, Received received)
    : m_impl(channel::Listen(name, std::move(received))) {}
InstanceListener::~InstanceListener() = default;
bool InstanceListener::Listening() const { return m_impl->Listening(); }

bool HandOverPaths(const wxString& name, const std::vector<wxString>& paths, int timeoutMs) {
  // One deadline for every step: a listener held by another later start, or something
  // that is not a Kelvane listening in its place, keeps this start no longer.
  const auto deadline = channel::Clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::unique_ptr<channel::Connection> listener = channel::ConnectTo(name, deadline);
  return listener && ReceiveByte(*listener, kGreeting, deadline) &&
         listener->Send(EncodeHandOver(paths), deadline) &&
         ReceiveByte(*listener, kTaken, deadline);
}
