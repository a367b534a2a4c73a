// Test runner for Kelvane's windows: a bare application object, the toolkit started on the
// display that xvfb-run provides, and no way for a dialog or assertion to wait for a person.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include "app/ModalDialogs.h"
#include "app/UiLocale.h"
#include "support/GuiSupport.h"

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void RecordAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func.utf8_str() << ": "
                                        << cond.utf8_str() << " " << msg.utf8_str();
}

/// Registered for the whole run, behind any wxTEST_DIALOG hook: a dialog that reaches it
/// was expected by nobody.
class CancelStrayDialogs : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dlg) override {
    if (ShowRealDialogs::Active()) return wxID_NONE;
    ADD_FAILURE() << "unexpected dialog \"" << dlg->GetTitle().utf8_str() << "\"";
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!wxEntryStart(argc, argv)) return 2;
  if (!wxTheApp->CallOnInit()) return 2;
  // As the program starts: the locale of the environment (ctest runs this binary once per
  // locale, see tests/CMakeLists.txt).
  UseDesktopLanguage();
  wxSetAssertHandler(RecordAssert);
  delete wxLog::SetActiveTarget(new wxLogStderr);
  // The program's own note of open dialogs comes after this hook, so that a dialog this
  // hook cancels never reaches it (as in the program, where no hook cancels any).
  TrackModalDialogs();
  CancelStrayDialogs stray;
  stray.Register();
  // An active loop, as the program's main loop is: wxMSW's Yield dispatches the queued
  // messages (keys among them) through it, and without one leaves them in the queue.
  wxGUIEventLoop loop;
  int rc = 0;
  {
    wxEventLoopActivator active(&loop);
    rc = RUN_ALL_TESTS();
  }
  stray.Unregister();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
