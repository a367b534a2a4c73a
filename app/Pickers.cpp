/*
 * Shows the wxWidgets file and folder dialogs modally and turns each answer into an optional:
 * nullopt for any result but wxID_OK, otherwise the chosen path or paths. Callers reach the three
 * choosers through the Pickers that Real() fills.
 */
#include "app/Pickers.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {
// The dialog's folder and names rather than GetPaths(): on GTK only these are filled when
// the dialog was answered by a test hook instead of a person.
wxString PathIn(const wxString& dir, const wxString& name) {
  return wxFileName(dir, name).GetFullPath();
}

std::optional<wxArrayString> ChooseFiles(wxWindow* parent, const wxString& message,
                                         const wxString& wildcard, const wxString& folder) {
  wxFileDialog dlg(parent, message, folder, wxString(), wildcard, wxFD_OPEN | wxFD_MULTIPLE);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  wxArrayString paths;
  dlg.GetPaths(paths);
  // An empty list after wxID_OK is rebuilt from the folder and names: on GTK, folder /home/a with
  // x.c and y.c gives /home/a/x.c and /home/a/y.c.
  if (paths.empty()) {
    wxArrayString names;
    dlg.GetFilenames(names);
    for (const wxString& name : names) paths.push_back(PathIn(dlg.GetDirectory(), name));
  }
  return paths;
}

std::optional<wxString> ChooseFolder(wxWindow* parent, const wxString& message,
                                     const wxString& initial) {
  wxDirDialog dlg(parent, message, initial, wxDD_DEFAULT_STYLE);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  return dlg.GetPath();
}

std::optional<wxString> ChooseSaveFile(wxWindow* parent, const wxString& message,
                                       const wxString& wildcard, const wxString& folder) {
  wxFileDialog dlg(parent, message, folder, wxString(), wildcard,
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  wxString path = dlg.GetPath();
  // Joined only when GetPath() is empty, so a path the dialog did fill is returned unchanged.
  if (path.empty()) path = PathIn(dlg.GetDirectory(), dlg.GetFilename());
  return path;
}
}  // namespace

Pickers Pickers::Real() { return Pickers{ChooseFiles, ChooseFolder, ChooseSaveFile}; }
