// List maintenance and export: clear, keep one extension, copy and save.
#include "app/MainFrame.h"
#include "filelist/FileExecList.h"

void vaVorUriri::OnSaveList(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::OnClearList(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::OnRemoveOtherExt(wxCommandEvent& WXUNUSED(event)) {}
void vaVorUriri::OnCopy(wxCommandEvent& WXUNUSED(event)) {}

int FileExecList::RemoveOtherExtensions(const wxString& WXUNUSED(extension)) { return 0; }
void FileExecList::CopyFilesTo(const wxString& WXUNUSED(folder)) {}
bool FileExecList::SaveList(const wxString& WXUNUSED(path)) { return false; }
