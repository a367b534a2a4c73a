#pragma once
#include <wx/app.h>

/// Kelvane's application: creates and shows the main window, nothing more.
class DndApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
};
