// Shows Kelvane's real main window after a real run, for the README's screenshot
// (scripts/screenshot captures it): a folder with three DVI files and a JPEG is listed and
// the run command turns the DVI files into PDFs with dvipdfm; one of them is broken, so the
// picture shows a failed row and the run's summary. It is started in a scratch
// folder, whose kelvane.ini gives the window's geometry, and quits on Ctrl-Q as usual.
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include "app/DndApp.h"
#include "app/MainFrame.h"
#include "core/AssertLog.h"
#include "core/Constants.h"
#include "filelist/FileExecList.h"
#include "tools/RuleDvi.h"

namespace {

class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    InstallLoggingAssertHandler();
    auto* frame = new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570),
                                 wxDEFAULT_FRAME_STYLE);
    const wxString folder = wxGetCwd() + L"/論文";
    wxMkdir(folder);
    const wxString names[] = {wxS("chapter1.dvi"), wxS("chapter2.dvi"), wxS("cover.jpg"),
                              wxS("draft.dvi"), wxS("appendix.dvi")};
    const std::string dvi = RuleDvi();
    for (const wxString& name : names) {
      wxFFile file(folder + "/" + name, "wb");
      // draft.dvi is cut short, as a TeX run stopped half-way leaves it: dvipdfm fails on it.
      if (name == wxS("draft.dvi"))
        file.Write(dvi.data(), dvi.size() / 2);
      else if (name.EndsWith(wxS(".dvi")))
        file.Write(dvi.data(), dvi.size());
      file.Close();
      frame->GetFileList()->AppendPath(folder + "/" + name);
    }
    frame->Show(true);
    SetTopWindow(frame);
    CallAfter([frame] {
      wxCommandEvent run(wxEVT_MENU, ID_RUN);
      frame->ProcessWindowEvent(run);
    });
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(ScreenshotApp);
