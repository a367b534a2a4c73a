#pragma once
// A window beside the main one that shows one row's own lines of the last run that took
// it: its folder, its command line, the program's output and its end. The text can be
// selected and copied but not changed.

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <vector>

class RowOutputView : public wxDialog {
 public:
  explicit RowOutputView(wxWindow* parent);
  /// Shows the lines of `path`; empty lines: a line saying the file has not been run.
  void ShowRow(const wxString& path, const std::vector<wxString>& lines);
  wxTextCtrl* Text() const { return m_text; }

 private:
  wxTextCtrl* m_text;
};
