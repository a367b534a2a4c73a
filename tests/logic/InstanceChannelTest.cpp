// The channel a later start hands its paths over: in one process, a listener on a thread of
// its own and a hand-over as a later start makes it.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "app/InstanceChannel.h"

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
