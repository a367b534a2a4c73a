// Shows Kelvane's real main window with a few rows and the log lines of a run over them,
// for the README's screenshot (scripts/screenshot captures it). It is started in a scratch
// folder, whose kelvane.ini gives the window's geometry, and quits on Ctrl-Q as usual.
#include <wx/app.h>

#include "app/Constants.h"
#include "app/DndApp.h"
#include "app/MainFrame.h"
#include "app/Messages.h"
#include "filelist/FileExecList.h"

namespace {

class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    InstallLoggingAssertHandler();
    auto* frame = new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570),
                                 wxDEFAULT_FRAME_STYLE);
    const wxString folder = wxS("/home/hanako/thesis");
    const wxString names[] = {wxS("chapter1.dvi"), wxS("chapter2.dvi"), wxS("cover.jpg"),
                              wxS("appendix.dvi")};
    for (const wxString& name : names) frame->GetFileList()->AppendPath(folder + "/" + name);

    int run = 0;
    for (const wxString& name : names) {
      if (!name.EndsWith(wxS(".dvi"))) {
        LogLine(frame, wxString::Format(L"ファイルの拡張子(%s)が異なります．スキップします．",
                                        name.AfterLast('.')));
        continue;
      }
      LogLine(frame, wxString::Format(L"%s に移動しました．", folder));
      LogLine(frame, wxString::Format(L"%s を実行中．．．", kDefaultExec + " " + name));
      LogLine(frame, L"終了");
      ++run;
    }
    ShowStatus(frame, wxString::Format(wxS("Run %d files."), static_cast<int>(run)));
    frame->Show(true);
    SetTopWindow(frame);
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(ScreenshotApp);
