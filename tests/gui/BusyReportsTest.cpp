// The reports of work that goes on beside the window (a run, a copy, a folder's add), as the
// main window takes them: each is shown, and the window turns between them.
#include <wx/timer.h>

#include <algorithm>
#include <memory>
#include <string>

#include "support/GuiSupport.h"

namespace {
using BusyReports = FrameTest;

// Work that has more to show whenever it shows something, and takes a while each time (a
// flood of a program's output, a large folder's add): the window still turns between its
// turns, so its timer fires and input and drawing are not kept waiting.
TEST_F(BusyReports, WorkThatAlwaysHasMoreToShowLeavesTheWindowTurnsBetween) {
  Start();
  std::string seen;  // 'w' a turn of the work, 't' a tick of the window's timer
  class Flood : public BusyWork {
   public:
    Flood(wxFrame* frame, std::string& seen) : m_frame(frame), m_seen(seen) {}
    void RequestStop() override {}
    bool Update() override {
      m_seen += 'w';
      wxMilliSleep(20);  // longer than a tick of the timer on any system
      if (++m_turns == 20) return true;
      wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
      return false;
    }

   private:
    wxFrame* m_frame;
    std::string& m_seen;
    int m_turns = 0;
  };
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { seen += 't'; });
  timer.Start(1);
  m_frame->StartBusy(std::make_unique<Flood>(m_frame, seen));
  wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  timer.Stop();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 'w'), 20) << seen;
  EXPECT_EQ(seen.find("ww"), std::string::npos) << "turns of the work back to back: " << seen;
}

// Reports that come together are each shown: the work may tell something new only once its
// last report was taken, so a report folded into another would leave the run hanging.
TEST_F(BusyReports, EveryReportOfTheWorkIsShownEvenWhenTheyComeTogether) {
  Start();
  class Counted : public BusyWork {
   public:
    explicit Counted(int& updates) : m_updates(updates) {}
    void RequestStop() override {}
    bool Update() override { return ++m_updates == 3; }

   private:
    int& m_updates;
  };
  int updates = 0;
  m_frame->StartBusy(std::make_unique<Counted>(updates));
  for (int i = 0; i < 3; ++i) wxQueueEvent(m_frame, new wxThreadEvent(EVT_BUSY_REPORT));
  EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 30.0)) << updates << " updates";
  EXPECT_EQ(updates, 3);
}
}  // namespace
