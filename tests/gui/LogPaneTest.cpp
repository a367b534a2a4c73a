/*
 * Checks that log lines written under a ScopedLogHold stay out of the pane until a flush or the
 * end of the hold's scope, and then arrive in order.
 */
#include <wx/utils.h>

#include "core/LogPane.h"
#include "core/Messages.h"
#include "support/GuiSupport.h"

namespace {
using LogPane = FrameTest;

TEST_F(LogPane, HeldLinesReachThePaneInOrderAtEachFlushAndAtTheEnd) {
  Start();
  wxTextCtrl* pane = m_frame->GetLogPane();
  LogLine(m_frame, "before");
  {
    ScopedLogHold hold;
    LogLine(m_frame, "one");
    // Used as a format string, the percent sign would be taken for a conversion.
    LogLine(m_frame, "50% two");
    EXPECT_EQ(LogMessages(), std::vector<wxString>{"before"});
    wxLog::FlushActive();
    EXPECT_EQ(LogMessages(), (std::vector<wxString>{"before", "one", "50% two"}));
    LogLine(m_frame, "three");
    EXPECT_EQ(pane->GetNumberOfLines(), 4);  // three lines and the empty one after them
  }
  EXPECT_EQ(LogMessages(), (std::vector<wxString>{"before", "one", "50% two", "three"}));
  LogLine(m_frame, "after");
  EXPECT_EQ(LogMessages().back(), wxString("after"));
}
}  // namespace
