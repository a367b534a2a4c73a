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
  InstanceListener second(name, [](std::vector<wxString>) { ADD_FAILURE() << "took paths"; });
  EXPECT_FALSE(second.Listening());
  EXPECT_TRUE(HandOverPaths(name, {L"/c.dvi"}, 30000));
}

TEST(InstanceChannel, NothingListensNothingIsHandedOver) {
  const wxString name = UniqueName();
  EXPECT_FALSE(HandOverPaths(name, {L"/a.dvi"}, 30000));
  // A listener that has gone leaves the name free for the next one.
  { InstanceListener gone(name, [](std::vector<wxString>) {}); }
  InstanceListener next(name, [](std::vector<wxString>) {});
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

TEST(InstanceChannel, ASilentLaterStartHoldsTheNextOneOnlyForTheListenersWait) {
  const wxString name = UniqueName();
  Received received;
  InstanceListener listener(name, received.Taker());
  ASSERT_TRUE(listener.Listening());
  const auto silent = SilentLaterStart(name);
  ASSERT_TRUE(silent);
  // Queued behind the silent one, which the listener drops after kListenerWaitMs.
  EXPECT_TRUE(HandOverPaths(name, {L"/a.dvi"}, 4 * kListenerWaitMs));
  EXPECT_EQ(received.HandOvers(), (std::vector<std::vector<wxString>>{{L"/a.dvi"}}));
  char byte = 0;
  EXPECT_EQ(silent->Receive(&byte, 1, Clock::now() + milliseconds(4 * kListenerWaitMs)), 0u)
      << "the silent later start is still connected";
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
  auto listener = std::make_unique<InstanceListener>(name, [](std::vector<wxString>) {});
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
  InstanceListener first(name, [](std::vector<wxString>) {});
  ASSERT_TRUE(first.Listening());
  const auto silent = SilentLaterStart(name);
  ASSERT_TRUE(silent);
  // More than the queue holds; each is dropped only after kListenerWaitMs.
  std::vector<std::unique_ptr<channel::Connection>> queued;
  for (int i = 0; i < 32; ++i) queued.push_back(channel::ConnectTo(name, Clock::now()));
  const auto start = Clock::now();
  InstanceListener second(name, [](std::vector<wxString>) {});
  EXPECT_FALSE(second.Listening());
  EXPECT_LT(MillisecondsSince(start), kListenerWaitMs / 2);
}

TEST(InstanceChannel, OnlyACompleteMessageIsRead) {
  const std::vector<wxString> paths = {L"/a.dvi", L"/日本語 名/b.dvi"};
  const std::string message = EncodeHandOver(paths);
  EXPECT_EQ(DecodeHandOver(message), std::make_optional(paths));
  for (size_t cut : {size_t{0}, size_t{5}, message.size() - 1})
    EXPECT_FALSE(DecodeHandOver(message.substr(0, cut))) << cut;
  EXPECT_FALSE(DecodeHandOver("not kelvane\n/a.dvi\0\0"));
  EXPECT_FALSE(DecodeHandOver(message + "x"));
}
}  // namespace
