/*
 * Drives the real main window from tests and reads back what it shows. A FrameTest makes a scratch
 * folder, builds the window in it, sends menu commands or key presses, and deletes the window
 * before the folder goes. Waiting is done by turning the event loop in the test's own thread
 * through PumpUntil and PumpPending, since the window makes no progress while a test merely
 * sleeps.
 */
#include "support/GuiSupport.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/tokenzr.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "core/Constants.h"

int KelvaneModalHook::Enter(wxDialog* dlg) {
  const int rc = wxTestingModalHook::Enter(dlg);
  // From a modal hook wxID_NONE means that the dialog is to be shown, which would block the test.
  // Any other id is returned as the dialog's answer without showing it.
  return rc == wxID_NONE ? wxID_CANCEL : rc;
}

void KelvaneModalHook::ReportFailure(const wxString& msg) {
  ADD_FAILURE_AT(m_file, m_line) << msg.utf8_str();
}

namespace {
bool g_showRealDialogs = false;
}

// This is a flag and not a count, so these guards must not be nested: the first one destroyed
// turns it off.
ShowRealDialogs::ShowRealDialogs() { g_showRealDialogs = true; }
ShowRealDialogs::~ShowRealDialogs() { g_showRealDialogs = false; }
bool ShowRealDialogs::Active() { return g_showRealDialogs; }

bool PumpUntil(const std::function<bool()>& done, double seconds) {
  wxStopWatch watch;
  // The condition is tested before the clock, so one that already holds succeeds even with a limit
  // of 0 seconds.
  while (!done()) {
    if (watch.Time() > seconds * 1000) return false;
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    wxMilliSleep(2);
  }
  return true;
}

void PumpPending() {
  // Handling one event may queue others, hence several rounds; the fixed number ends the loop even
  // if new events keep coming.
  for (int i = 0; i < 5; ++i) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }
}

std::vector<wxString> Column(FileExecList* list, int col) {
  std::vector<wxString> out;
  for (long i = 0; i < list->ShownRowCount(); ++i) out.push_back(list->ShownText(i, col));
  return out;
}

void AppendRows(FileExecList* list, const std::vector<wxString>& paths) {
  for (const wxString& path : paths) list->AppendPath(path);
}

void FrameTest::SetUp() { m_start = std::make_unique<ScratchDir>(true); }

void FrameTest::TearDown() {
  // The window goes first because its destructor saves the settings, which needs the start-up
  // folder still in place.
  Close();
  m_start.reset();
}

vaVorUriri* FrameTest::Start() {
  wxSetWorkingDirectory(m_start->Path());
  m_frame =
      new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570), wxDEFAULT_FRAME_STYLE);
  m_frame->Show(true);
  PumpPending();
  return m_frame;
}

void FrameTest::Close() {
  if (!m_frame) return;
  delete m_frame;
  // Cleared so that TearDown does nothing more after a test that closed the window itself.
  m_frame = nullptr;
  PumpPending();
}

void FrameTest::Menu(int id) {
  // Noted before the event is sent, so a command given during a run, such as one to stop it,
  // returns without waiting for the end.
  const bool wasRunning = m_frame->IsRunning();
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(m_frame);
  m_frame->ProcessWindowEvent(event);
  // A run goes on after its command has returned: the test looks at what it left. A quit
  // meanwhile takes the window with the run.
  if (!wasRunning && m_frame->IsRunning()) {
    // Becomes null when the window is destroyed, so the wait ends without touching a deleted
    // frame.
    const wxWeakRef<vaVorUriri> frame(m_frame);
    EXPECT_TRUE(PumpUntil([&frame] { return !frame || !frame->IsRunning(); }, 300.0))
        << "the run never ended";
  }
}

bool FrameTest::Press(wxWindow* focus, int keyCode, int modifiers,
                      const std::function<bool()>& done) {
  const bool focused = PressFirst(focus, keyCode, modifiers);
  // The wait comes first in the condition so that the key is handled even when the focus did not
  // come.
  return PumpUntil(done, 10.0) && focused;
}

bool FrameTest::PressFirst(wxWindow* focus, int keyCode, int modifiers) {
  m_frame->Raise();
  focus->SetFocus();
  // The generic list takes the focus with an inner window of its own.
  const bool focused = PumpUntil(
      [focus] {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
          if (w == focus) return true;
        return false;
      },
      5.0);
  wxUIActionSimulator keys;
  // Without a window manager the X server gives the keys to the window under the pointer.
  keys.MouseMove(m_frame->GetScreenRect().GetPosition() + wxPoint(40, 40));
  keys.Char(keyCode, modifiers);
  return focused;
}

std::vector<wxString> FrameTest::LogMessages() const {
  std::vector<wxString> out;
  wxStringTokenizer lines(m_frame->GetLogPane()->GetValue(), "\n", wxTOKEN_RET_EMPTY);
  while (lines.HasMoreTokens()) {
    const wxString line = lines.GetNextToken();
    if (line.empty() && !lines.HasMoreTokens()) break;
    // Every line starts with the time of day and ": ".
    const int colon = line.Find(": ");
    // The first ": " ends the time, whose own colons have no space after them: "12:34:56: Done:
    // ok" is cut at index 8 and leaves "Done: ok".
    out.push_back(colon == wxNOT_FOUND ? line : line.substr(colon + 2));
  }
  return out;
}

wxString FrameTest::Status() const { return m_frame->GetStatusBar()->GetStatusText(0); }
