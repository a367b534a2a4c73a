// The command settings dialog and the main window's command that opens it.
#include "settings/ExecDialog.h"

#include "app/MainFrame.h"

void vaVorUriri::OnExecSettings(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::ReportExecSettings() {}
