// Adding files: the file dialog and the folder listing.
#include "app/MainFrame.h"
#include "filelist/FileExecList.h"

void vaVorUriri::OnAddFiles(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::OnAddFolder(wxCommandEvent& WXUNUSED(event)) {}
