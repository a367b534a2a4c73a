// A quit request from outside (a logout, `kill`) while a dialog is open over the window: the
// dialog ends as by Cancel, then the window saves and goes as it does otherwise.
#include <signal.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

#include "app/QuitSignals.h"
#include "core/Ids.h"
#include "settings/ExecDialog.h"
#include "support/GuiSupport.h"

namespace {
// Notes the dialogs shown, innermost last, without answering any.
class OpenDialogs : public wxModalDialogHook {
 public:
  OpenDialogs() { Register(); }
  ~OpenDialogs() override { Unregister(); }
  wxDialog* Innermost() const { return m_open.empty() ? nullptr : m_open.back(); }
  size_t Depth() const { return m_open.size(); }
  size_t deepest = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    // A file dialog passes the hooks twice, once per ShowModal it goes through.
    if (m_open.empty() || m_open.back() != dialog) m_open.push_back(dialog);
    deepest = std::max(deepest, m_open.size());
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (!m_open.empty() && m_open.back() == dialog) m_open.pop_back();
  }

 private:
  std::vector<wxDialog*> m_open;
};

struct DialogCase {
  const char* what;
  int command;
  // Done once to the outer dialog when it is up; may open an inner one.
  std::function<void(wxDialog*)> meanwhile;
  size_t depth;  // how many dialogs are open when the signal comes
};

const wxString kTyped = "typed-but-never-confirmed";

void TypeProgram(wxDialog* dialog) {
  auto* settings = dynamic_cast<ExecDialog*>(dialog);
  ASSERT_NE(settings, nullptr);
  settings->GetExecField()->SetValue(kTyped);
}

const DialogCase kCases[] = {
    {"the settings dialog", ID_EXEC_SETTINGS, TypeProgram, 1},
    {"the settings dialog's program chooser", ID_EXEC_SETTINGS,
     [](wxDialog* dialog) {
       TypeProgram(dialog);
       wxCommandEvent click(wxEVT_BUTTON, ExecDialog::ID_BROWSE);
       click.SetEventObject(dialog);
       // Later, from the dialog's own loop, as a click comes.
       dialog->GetEventHandler()->AddPendingEvent(click);
     },
     2},
    {"the filter's parameter dialog", ID_FILTER, nullptr, 1},
    {"the file dialog", ID_ADD_FILES, nullptr, 1},
    {"the folder dialog", ID_ADD_FOLDER, nullptr, 1},
    {"the save dialog", ID_SAVE_LIST, nullptr, 1},
    {"a message box", ID_VERSION, nullptr, 1},
};

class QuitSignal : public FrameTest {};

TEST_F(QuitSignal, EndsTheOpenDialogsAsCancelThenSavesAndQuits) {
  for (const DialogCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Start();
    AppendRows(List(), {"/tmp/row.dvi"});
    const wxString exec = m_frame->GetExecSettings().exec;
    ShowRealDialogs real;
    OpenDialogs open;
    bool prepared = false;
    bool signalled = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (!open.Innermost() || signalled) return;
      if (!prepared) {
        prepared = true;
        if (c.meanwhile) c.meanwhile(open.Innermost());
      }
      if (open.Depth() < c.depth) return;
      signalled = true;
      raise(SIGTERM);
    });
    timer.Start(50);
    Menu(c.command);  // returns once the dialogs have ended
    const bool closed = PumpUntil([] { return wxTopLevelWindows.empty(); }, 20.0);
    timer.Stop();
    ForgetQuitSignal();  // even when the window stayed, so that later windows do not quit
    EXPECT_TRUE(signalled) << "the dialog never came up";
    EXPECT_EQ(open.deepest, c.depth);
    EXPECT_EQ(open.Depth(), 0u) << "a dialog is still open";
    ASSERT_TRUE(closed);
    m_frame = nullptr;
    // Saved as at any quit, with nothing the dialog held unconfirmed.
    const std::string ini = ReadBytes(*m_start / "kelvane.ini");
    EXPECT_NE(ini.find(std::string(exec.utf8_str())), std::string::npos) << ini;
    EXPECT_EQ(ini.find(std::string(kTyped.utf8_str())), std::string::npos) << ini;
  }
}
}  // namespace

namespace {
TEST_F(QuitSignal, EndsTheRowPopupThenQuits) {
  Start();
  AppendRows(List(), {"/tmp/row.dvi"});
  List()->SelectRow(0);
  List()->FocusRow(0);
  // Left open, the menu's loop outlives the window and turns for good: a fault here shows as
  // this test never ending (ctest's time limit), as Kelvane never ended.
  bool signalled = false;
  wxMenu* popup = nullptr;  // while the popup's loop turns
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!popup || signalled) return;
    signalled = true;
    raise(SIGTERM);
  });
  timer.Start(50);
  wxTheApp->CallAfter([&] {
    FileExecList* list = List();
    auto real = list->popupShower;
    list->popupShower = [&popup, real](wxMenu& menu, const wxPoint& point) {
      popup = &menu;
      real(menu, point);
      popup = nullptr;
    };
    list->ShowRowPopupAtFocusedRow();
  });
  const bool closed = PumpUntil([] { return wxTopLevelWindows.empty(); }, 20.0);
  timer.Stop();
  ForgetQuitSignal();
  EXPECT_TRUE(signalled) << "the popup never came up";
  ASSERT_TRUE(closed);
  m_frame = nullptr;
}
}  // namespace
