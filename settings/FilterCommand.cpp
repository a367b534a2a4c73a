// The filter command: keep every n-th file of a numbered sequence.
#include "app/MainFrame.h"
#include "filelist/FileExecList.h"

void vaVorUriri::OnFilter(wxCommandEvent& WXUNUSED(event)) {}
void FileExecList::FilterByNumber(int WXUNUSED(increment)) {}
