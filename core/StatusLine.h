#pragma once
// The main window's status bar: the toolkit's, telling assistive technology what it shows.

#include <wx/statusbr.h>

class StatusLine : public wxStatusBar {
 public:
  StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);

  /// The texts of its fields that are not empty, as a screen reader gets them.
  wxString SpokenText() const;

 protected:
  void DoUpdateStatusText(int field) override;
};
