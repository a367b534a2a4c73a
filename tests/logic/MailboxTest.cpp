// The reports of work on a thread of its own, as the window takes them: the end travels with
// the last data, one notice waits at most, and a window that does not take holds the worker
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/Mailbox.h"

namespace {
using Clock = std::chrono::steady_clock;

template <typename Condition>
bool WaitFor(Condition condition, double seconds = 30.0) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// A window that takes at any moment, as fast as it can, gets the end only together with
// everything before it: each of many short works, taken in a tight loop, ends complete.
TEST(Mailbox, TheEndComesWithTheLastDataWhenEverItIsTaken) {
  for (int round = 0; round < 300; ++round) {
    Mailbox<std::vector<int>> box([] {});
    static constexpr int kItems = 20;
    std::thread worker([&] {
      for (int i = 0; i < kItems; ++i)
        box.Post(0, [i](std::vector<int>& items) { items.push_back(i); });
      box.Finish([](std::vector<int>& items) { items.push_back(kItems); });
    });
    std::vector<int> seen;
    for (;;) {
      auto taken = box.Take();
      seen.insert(seen.end(), taken.report.begin(), taken.report.end());
      if (taken.done) break;
    }
    worker.join();
    ASSERT_EQ(seen.size(), static_cast<size_t>(kItems + 1)) << "round " << round;
    EXPECT_EQ(seen.back(), kItems);
  }
}

// The worker posts whenever it likes; the window hears of it once until it takes.
TEST(Mailbox, OneNoticeWaitsAtMost) {
  int notices = 0;
  Mailbox<int> box([&] { ++notices; });
  for (int i = 0; i < 3; ++i) box.Post(0, [](int& n) { ++n; });
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(box.Take().report, 3);
  box.Post(0, [](int& n) { ++n; });
  box.Finish([](int&) {});
  EXPECT_EQ(notices, 2);
  const auto last = box.Take();
  EXPECT_EQ(last.report, 1);
  EXPECT_TRUE(last.done);
}

// A window that does not take holds the worker at the limit; taking lets it go on. A
// released or abandoned mailbox never holds it.
TEST(Mailbox, AWindowThatDoesNotTakeHoldsTheWorkerAtTheLimit) {
  constexpr size_t kLimit = 4;
  Mailbox<int> box([] {}, kLimit);
  std::atomic<int> posted{0};
  std::thread worker([&] {
    for (int i = 0; i < 6; ++i) {
      box.Post(1, [](int& n) { ++n; });
      ++posted;
    }
  });
  EXPECT_TRUE(WaitFor([&] { return posted >= static_cast<int>(kLimit); }));
  // For a while nothing more comes: the worker waits for room.
  size_t most = 0;
  const auto until = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < until) most = std::max(most, box.Weight());
  EXPECT_EQ(most, kLimit);
  EXPECT_EQ(posted, static_cast<int>(kLimit));
  EXPECT_EQ(box.Take().report, static_cast<int>(kLimit));
  EXPECT_TRUE(WaitFor([&] { return posted == 6; }));
  worker.join();

  Mailbox<int> released([] {}, 1);
  released.Post(1, [](int& n) { ++n; });
  std::thread stopping([&] { released.Post(1, [](int& n) { ++n; }); });
  released.Release();
  stopping.join();
  EXPECT_EQ(released.Take().report, 2);

  int notices = 0;
  Mailbox<int> abandoned([&] { ++notices; }, 1);
  abandoned.Abandon();
  EXPECT_FALSE(abandoned.Post(1, [](int& n) { ++n; }));
  EXPECT_EQ(notices, 0);
}
}  // namespace
