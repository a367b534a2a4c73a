// Running the configured command over the list.
#include "app/MainFrame.h"

void vaVorUriri::OnRun(wxCommandEvent& WXUNUSED(event)) {}
