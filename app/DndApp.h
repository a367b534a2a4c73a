#pragma once
#include <wx/app.h>

/// Kelvane's application: creates and shows the main window, nothing more.
#include <string>
#include <vector>

class DndApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  /// The arguments after the program's name as the bytes the shell passed, from the
  /// program's own main; OnInit reads names from them as the toolkit reads file names
  /// (bytes that are not UTF-8 kept). Without them OnInit takes the toolkit's arguments.
  static void GiveArguments(std::vector<std::string> args);

 private:
  static std::vector<std::string> s_arguments;
  static bool s_argumentsGiven;
};
