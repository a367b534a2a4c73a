// The channel a later start hands its paths over: in one process, a listener on a thread of
// its own and a hand-over as a later start makes it, and each limit and deadline of it.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/InstanceChannel.h"
#include "app/InstanceChannelIo.h"
#include "support/Platform.h"

namespace {
wxString UniqueName() {
  static int made = 0;
  return wxString::Format("kelvane-test-%lu-%d", wxGetProcessId(), ++made);
}

TEST(InstanceChannel, PathsGoOverAndASecondListenerStandsAside) {
  const wxString name = UniqueName();
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<std::vector<wxString>> received;
  InstanceListener listener(name, [&](std::vector<wxString> paths) {
    const std::lock_guard<std::mutex> hold(lock);
    received.push_back(std::move(paths));
    arrived.notify_all();
    return true;
  });
  ASSERT_TRUE(listener.Listening());
  const std::vector<wxString> paths = {L"/data/a b.dvi", L"/データ/図 1.eps", L"/x/-n.dvi"};
  EXPECT_TRUE(HandOverPaths(name, paths, 30000));
  EXPECT_TRUE(HandOverPaths(name, {}, 30000));  // a start without paths: only to the front
  {
    std::unique_lock<std::mutex> hold(lock);
    EXPECT_TRUE(arrived.wait_for(hold, std::chrono::seconds(60), [&] { return received.size() == 2; }));
  }
  EXPECT_EQ(received, (std::vector<std::vector<wxString>>{paths, {}}));

  // Another process's channel of that name is left alone; that one still takes paths.
  InstanceListener second(name, [](std::vector<wxString>) {
    ADD_FAILURE() << "took paths";
    return true;
  });
  EXPECT_FALSE(second.Listening());
  EXPECT_TRUE(HandOverPaths(name, {L"/c.dvi"}, 30000));
}

TEST(InstanceChannel, NothingListensNothingIsHandedOver) {
  const wxString name = UniqueName();
  EXPECT_FALSE(HandOverPaths(name, {L"/a.dvi"}, 30000));
  // A listener that has gone leaves the name free for the next one.
  { InstanceListener gone(name, [](std::vector<wxString>) { return true; }); }
  InstanceListener next(name, [](std::vector<wxString>) { return true; });
  EXPECT_TRUE(next.Listening());
}

using Clock = channel::Clock;
using std::chrono::milliseconds;

/// What a listener has received, for a test to wait on.
class Received {
 public:
  InstanceListener::Received Taker() {
    return [this](std::vector<wxString> paths) {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_handOvers.push_back(std::move(paths));
      return true;
    };
  }
  std::vector<std::vector<wxString>> HandOvers() {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_handOvers;
  }

 private:
  std::mutex m_lock;
  std::vector<std::vector<wxString>> m_handOvers;
};

/// Paths of a few KiB each whose message is exactly `bytes` long.
std::vector<wxString> PathsOfMessageSize(size_t bytes) {
  std::vector<wxString> paths;
  size_t size = EncodeHandOver({}).size();
  while (size < bytes) {
    const size_t left = bytes - size;  // each path takes its length and a NUL
    size_t length = std::min<size_t>(4096, left - 1);
    if (left - (length + 1) == 1) --length;  // no path fits in one byte
    paths.push_back("/" + wxString(wxS('x'), length - 1));
    size += length + 1;
  }
  return paths;
}

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

/// A later start that connects, is greeted (so the listener is busy with it) and then
/// says nothing.
std::unique_ptr<channel::Connection> SilentLaterStart(const wxString& name) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  auto silent = channel::ConnectTo(name, deadline);
  char greeting = 0;
  if (!silent || silent->Receive(&greeting, 1, deadline) != 1) return nullptr;
  return silent;
}

TEST(InstanceChannel, AMessageOverTheLimitIsDroppedOneAtTheLimitArrives) {
  const struct {
    size_t bytes;
    bool arrives;
  } cases[] = {{kMaxHandOverBytes, true}, {kMaxHandOverBytes + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::vector<wxString> paths = PathsOfMessageSize(c.bytes);
    ASSERT_EQ(EncodeHandOver(paths).size(), c.bytes);
    const wxString name = UniqueName();
    Received received;
    InstanceListener listener(name, received.Taker());
    ASSERT_TRUE(listener.Listening());
    EXPECT_EQ(HandOverPaths(name, paths, 60000), c.arrives);
    // The listener serves one later start after the other: the next one's paths come
    // after whatever the first one left.
    EXPECT_TRUE(HandOverPaths(name, {L"/next.dvi"}, 60000));
    std::vector<std::vector<wxString>> expected = {{L"/next.dvi"}};
    if (c.arrives) expected.insert(expected.begin(), paths);
    EXPECT_TRUE(received.HandOvers() == expected) << received.HandOvers().size() << " hand-overs";
  }
}

TEST(InstanceChannel, ASilentLaterStartIsDroppedAfterTheListenersWaitAndHoldsNoOther) {
  const wxString name = UniqueName();
  Received received;
  InstanceListener listener(name, received.Taker());
  ASSERT_TRUE(listener.Listening());
  const auto silent = SilentLaterStart(name);
  ASSERT_TRUE(silent);
  // Served beside the silent one, which the listener drops after kListenerWaitMs.
  EXPECT_TRUE(HandOverPaths(name, {L"/a.dvi"}, 4 * kListenerWaitMs));
  EXPECT_EQ(received.HandOvers(), (std::vector<std::vector<wxString>>{{L"/a.dvi"}}));
  char byte = 0;
  EXPECT_EQ(silent->Receive(&byte, 1, Clock::now() + milliseconds(4 * kListenerWaitMs)), 0u)
      << "the silent later start is still connected";
}

// Silent later starts, many more than the listener serves at once, hold no real one: it
// hands over within a deadline shorter than the listener's wait for any one of them, and
// those connected longest are dropped to make room for it.
TEST(InstanceChannel, ManySilentLaterStartsHoldNoOther) {
  const wxString name = UniqueName();
  Received received;
  InstanceListener listener(name, received.Taker());
  ASSERT_TRUE(listener.Listening());
  constexpr int kSilent = 4 * kMaxListenerClients;
  std::vector<std::unique_ptr<channel::Connection>> silent;
  for (int i = 0; i < kSilent; ++i) {
    silent.push_back(SilentLaterStart(name));
    ASSERT_TRUE(silent.back()) << "silent later start " << i << " was not greeted";
  }
  const auto start = Clock::now();
  EXPECT_TRUE(HandOverPaths(name, {L"/a.dvi"}, kListenerWaitMs / 2));
  EXPECT_LT(MillisecondsSince(start), kListenerWaitMs / 2);
  EXPECT_EQ(received.HandOvers(), (std::vector<std::vector<wxString>>{{L"/a.dvi"}}));
  // The first one was dropped long ago (when the 17th came), not at its own deadline: its
  // end is there at once.
  char byte = 0;
  EXPECT_EQ(silent.front()->Receive(&byte, 1, Clock::now() + milliseconds(4 * kListenerWaitMs)),
            0u);
  EXPECT_LT(MillisecondsSince(start), kListenerWaitMs / 2) << "ms until the first one's end";
}

// Later starts that send big messages slowly hold no more than kMaxListenerBytes together:
// one whose bytes would go past it is dropped; once they have gone, the next one gets in.
TEST(InstanceChannel, TheBytesOfUnfinishedMessagesAreBounded) {
  const wxString name = UniqueName();
  Received received;
  InstanceListener listener(name, received.Taker());
  ASSERT_TRUE(listener.Listening());
  // A message's header and one long path, never ended.
  const std::string big =
      std::string("kelvane-paths 1\n/") + std::string(kMaxHandOverBytes - 20, 'x');
  const auto deadline = [] { return Clock::now() + std::chrono::seconds(60); };
  std::vector<std::unique_ptr<channel::Connection>> slow;
  constexpr size_t kFit = kMaxListenerBytes / kMaxHandOverBytes;
  for (size_t i = 0; i < kFit; ++i) {
    slow.push_back(SilentLaterStart(name));
    ASSERT_TRUE(slow.back());
    EXPECT_TRUE(slow.back()->Send(big, deadline())) << "slow later start " << i;
  }
  auto over = SilentLaterStart(name);
  ASSERT_TRUE(over);
  const auto start = Clock::now();
  // Dropped at the budget, not at the listener's wait: its socket ends before it has sent all.
  const bool sent = over->Send(big, deadline());
  char byte = 0;
  EXPECT_TRUE(!sent || over->Receive(&byte, 1, deadline()) == 0);
  EXPECT_LT(MillisecondsSince(start), kListenerWaitMs / 2) << "ms until the one over was dropped";
  slow.clear();
  over.reset();
  // Their bytes are given back as they go: a later start gets in within its deadline.
  const auto again = Clock::now();
  bool handed = false;
  while (!handed && MillisecondsSince(again) < 60000)
    handed = HandOverPaths(name, {L"/b.dvi"}, 3000);
  EXPECT_TRUE(handed);
  EXPECT_EQ(received.HandOvers(), (std::vector<std::vector<wxString>>{{L"/b.dvi"}}));
}

TEST(InstanceChannel, ALaterStartWaitsForTheListenerNoLongerThanItsDeadline) {
  constexpr int kDeadlineMs = 2000;
  // A listener held by a silent later start, and one that takes the paths but does not
  // confirm (its window is busy).
  for (const bool silentFirst : {true, false}) {
    SCOPED_TRACE(silentFirst ? "held by a silent later start" : "no confirmation");
    const wxString name = UniqueName();
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    InstanceListener listener(name, [&](std::vector<wxString>) {
      std::unique_lock<std::mutex> hold(lock);
      released.wait_for(hold, std::chrono::seconds(60), [&] { return release; });
      return true;
    });
    ASSERT_TRUE(listener.Listening());
    const auto silent = silentFirst ? SilentLaterStart(name) : nullptr;
    ASSERT_EQ(silent != nullptr, silentFirst);
    const auto start = Clock::now();
    EXPECT_FALSE(HandOverPaths(name, {L"/a.dvi"}, kDeadlineMs));
    // Generous for a loaded machine, and still shorter than five times the deadline.
    EXPECT_LT(MillisecondsSince(start), 4 * kDeadlineMs);
    {
      const std::lock_guard<std::mutex> hold(lock);
      release = true;
    }
    released.notify_all();
  }
}

TEST(InstanceChannel, AListenerStopsAtOnceWhileALaterStartIsSilent) {
  const wxString name = UniqueName();
  auto listener = std::make_unique<InstanceListener>(name, [](std::vector<wxString>) { return true; });
  ASSERT_TRUE(listener->Listening());
  const auto silent = SilentLaterStart(name);
  ASSERT_TRUE(silent);
  const auto start = Clock::now();
  listener.reset();
  // A stop ends the wait for the silent one: it does not last kListenerWaitMs.
  EXPECT_LT(MillisecondsSince(start), kListenerWaitMs / 2);
}

TEST(InstanceChannel, ASecondListenerStandsAsideAtOnceWhileLaterStartsFillTheQueue) {
  const wxString name = UniqueName();
  InstanceListener first(name, [](std::vector<wxString>) { return true; });
  ASSERT_TRUE(first.Listening());
  const auto silent = SilentLaterStart(name);
  ASSERT_TRUE(silent);
  // More than the queue holds; each is dropped only after kListenerWaitMs.
  std::vector<std::unique_ptr<channel::Connection>> queued;
  for (int i = 0; i < 32; ++i) queued.push_back(channel::ConnectTo(name, Clock::now()));
  const auto start = Clock::now();
  InstanceListener second(name, [](std::vector<wxString>) { return true; });
  EXPECT_FALSE(second.Listening());
  EXPECT_LT(MillisecondsSince(start), kListenerWaitMs / 2);
}

/// A later start as the listener sees it, whose message arrives in pieces of `piece` bytes
/// (0: each path with its NUL, so that every piece ends where a path ends). It stops
/// sending (as if it had gone) once the listener has looked at more than `budget` bytes.
class PiecewiseLaterStart : public channel::Connection {
 public:
  PiecewiseLaterStart(std::string message, size_t piece, unsigned long long budget)
      : m_message(std::move(message)),
        m_piece(piece),
        m_budget(budget),
        m_lookedAtBefore(channel::HandOverBytesLookedAt()) {}

  bool Send(const std::string& bytes, Clock::time_point) override {
    m_received += bytes;
    return true;
  }
  size_t Receive(char* buffer, size_t size, Clock::time_point) override {
    if (m_sent == m_message.size() || LookedAt() > m_budget) return 0;
    size_t n = m_piece;
    if (n == 0) n = m_message.find('\0', m_sent) + 1 - m_sent;
    n = std::min({n, size, m_message.size() - m_sent});
    m_message.copy(buffer, n, m_sent);
    m_sent += n;
    return n;
  }
  unsigned long long LookedAt() const {
    return channel::HandOverBytesLookedAt() - m_lookedAtBefore;
  }
  /// What the listener sent: its greeting, and its confirmation once it took the paths.
  const std::string& Answers() const { return m_received; }

 private:
  std::string m_message;
  size_t m_piece;
  unsigned long long m_budget;
  unsigned long long m_lookedAtBefore;
  size_t m_sent = 0;
  std::string m_received;
};

// 100,000 paths of a usual length handed over by a later start once took minutes: the
// listener read the whole message again after each piece that ended a path.
TEST(InstanceChannel, AMessageInManySmallPiecesIsReadInWorkLinearInItsSize) {
  std::vector<wxString> paths;
  size_t size = EncodeHandOver({}).size();
  for (int i = 0; size + 200 < kMaxHandOverBytes; ++i) {
    paths.push_back(wxString::Format(L"/home/user/論文/chapter-%06d/", i) + wxString('f', 110) +
                    ".dvi");
    size += paths.back().utf8_str().length() + 1;
  }
  const std::string message = EncodeHandOver(paths);
  ASSERT_GT(message.size(), kMaxHandOverBytes - 256);
  for (const size_t piece : {size_t{0}, size_t{7}, size_t{64 * 1024}}) {
    SCOPED_TRACE(piece == 0 ? std::string("a path a piece") : std::to_string(piece) + " bytes");
    // Each byte once; a listener that reads the message again after some pieces looks at
    // many times more and is cut off early.
    PiecewiseLaterStart laterStart(message, piece, 4ull * message.size());
    std::vector<std::vector<wxString>> received;
    channel::TakeHandOver(laterStart, [&](std::vector<wxString> p) {
      received.push_back(std::move(p));
      return true;
    });
    EXPECT_LE(laterStart.LookedAt(), message.size());
    EXPECT_EQ(laterStart.Answers(), "KA");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0] == paths) << received[0].size() << " of " << paths.size() << " paths";
  }
  // A window that does not take them (it is quitting) does not confirm: the later start
  // keeps its paths and opens its own window.
  PiecewiseLaterStart refused(message, 64 * 1024, 4ull * message.size());
  channel::TakeHandOver(refused, [](std::vector<wxString>) { return false; });
  EXPECT_EQ(refused.Answers(), "K");
}

TEST(InstanceChannel, OnlyACompleteMessageIsRead) {
  const std::vector<wxString> paths = {L"/a.dvi", L"/日本語 名/b.dvi"};
  const std::string message = EncodeHandOver(paths);
  EXPECT_EQ(DecodeHandOver(message), std::make_optional(paths));
  for (size_t cut : {size_t{0}, size_t{5}, message.size() - 1})
    EXPECT_FALSE(DecodeHandOver(message.substr(0, cut))) << cut;
  EXPECT_FALSE(DecodeHandOver(std::string("not kelvane\n/a.dvi\0\0", 20)));
  EXPECT_FALSE(DecodeHandOver(message + "x"));

  // The same, byte by byte: complete with the last byte and not before; another header or a
  // byte after the end is refused at once.
  using State = channel::HandOverReader::State;
  channel::HandOverReader reader;
  for (size_t i = 0; i + 1 < message.size(); ++i)
    ASSERT_EQ(reader.Add(&message[i], 1), State::kIncomplete) << i;
  EXPECT_EQ(reader.Add(&message.back(), 1), State::kComplete);
  EXPECT_EQ(reader.TakePaths(), paths);
  EXPECT_EQ(reader.Add("x", 1), State::kInvalid);
  channel::HandOverReader other;
  EXPECT_EQ(other.Add("kelvane-paths 2", 15), State::kInvalid);
}
}  // namespace
