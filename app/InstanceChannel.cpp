#include "app/InstanceChannel.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "app/InstanceChannelIo.h"
#include "core/TextUtil.h"

namespace {
constexpr char kHeader[] = "kelvane-paths 1\n";
/// The listener's first byte to a later start: it is listening to this one now.
constexpr char kGreeting = 'K';
/// The listener's last byte: it has taken the paths.
constexpr char kTaken = 'A';

std::atomic<unsigned long long> lookedAt{0};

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
  channel::HandOverReader reader;
  if (reader.Add(bytes.data(), bytes.size()) != channel::HandOverReader::State::kComplete)
    return std::nullopt;
  return reader.TakePaths();
}

namespace channel {
HandOverReader::State HandOverReader::Add(const char* bytes, size_t size) {
  if (size == 0) return m_state;
  if (m_state != State::kIncomplete) return m_state = State::kInvalid;
  lookedAt.fetch_add(size, std::memory_order_relaxed);
  const size_t before = m_size;
  m_size += size;
  if (m_size > kMaxHandOverBytes) return m_state = State::kInvalid;
  const char* const end = bytes + size;
  const size_t header = sizeof kHeader - 1;
  if (before < header) {
    const size_t n = std::min(header - before, size);
    if (std::memcmp(bytes, kHeader + before, n) != 0) return m_state = State::kInvalid;
    bytes += n;
  }
  while (bytes < end) {
    const auto* nul = static_cast<const char*>(std::memchr(bytes, '\0', end - bytes));
    if (!nul) {
      m_path.append(bytes, end);
      break;
    }
    m_path.append(bytes, nul);
    bytes = nul + 1;
    // An empty path ends the message.
    if (m_path.empty()) return m_state = bytes == end ? State::kComplete : State::kInvalid;
    m_paths.push_back(FromFileNameBytes(m_path));
    m_path.clear();
  }
  return m_state;
}

unsigned long long HandOverBytesLookedAt() { return lookedAt.load(std::memory_order_relaxed); }

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool ByteBudget::Take(size_t n) {
  size_t left = m_left.load();
  do {
    if (left < n) return false;
  } while (!m_left.compare_exchange_weak(left, left - n));
  return true;
}

void TakeHandOver(Connection& laterStart, const InstanceListener::Received& received,
                  ByteBudget* budget) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kListenerWaitMs);
  // What this later start's bytes took of the budget goes back when it is done with.
  struct Held {
    ByteBudget* budget;
    size_t bytes = 0;
    ~Held() {
      if (budget) budget->Give(bytes);
    }
  } held{budget};
  if (!laterStart.Send(std::string(1, kGreeting), deadline)) return;
  HandOverReader reader;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const size_t n = laterStart.Receive(buffer.data(), buffer.size(), deadline);
    if (n == 0) return;
    if (budget) {
      if (!budget->Take(n)) return;
      held.bytes += n;
    }
    const HandOverReader::State state = reader.Add(buffer.data(), n);
    if (state == HandOverReader::State::kInvalid) return;
    if (state == HandOverReader::State::kIncomplete) continue;
    if (!received(reader.TakePaths())) return;  // not taken: no confirmation
    if (!laterStart.Send(std::string(1, kTaken), deadline)) return;
    // The later start ends the connection once it has read the confirmation: a named
    // pipe that the listener ended first would lose it.
    laterStart.Receive(buffer.data(), 1, deadline);
    return;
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

void channel::ServedLaterStarts::Admit(Client client) {
  int served = 0;
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    for (auto it = m_served.begin(); it != m_served.end();) {
      if (!it->done) {
        served += it->dropped ? 0 : 1;
        ++it;
        continue;
      }
      it->thread.join();  // it has only its end's close left to do
      it = m_served.erase(it);
    }
    if (served >= kMaxListenerClients) {
      // The one connected longest makes room: its waits end as at its end of file.
      for (Served& other : m_served) {
        if (other.done || other.dropped) continue;
        other.client.drop();
        other.dropped = true;
        break;
      }
    }
    m_served.emplace_back();
    m_served.back().client = std::move(client);
  }
  Served& added = m_served.back();  // only the serving thread adds or removes clients
  added.thread = std::thread([this, &added] {
    added.client.serve();
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      added.done = true;
    }
    added.client.release();
  });
}

void channel::ServedLaterStarts::EndAll() {
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    for (Served& served : m_served)
      if (!served.done) served.client.drop();
  }
  for (Served& served : m_served) served.thread.join();
  m_served.clear();
}
