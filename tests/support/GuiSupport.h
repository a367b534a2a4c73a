#pragma once
// Support for tests of the real frame and dialogs: a modal hook that turns a dialog
// nobody expected into a test failure (and cancels it), frames in scratch folders, menu
// commands sent as the menu events they are, and reading the log pane.

#include <gtest/gtest.h>
// wxTEST_DIALOG expands this name where it is used, after the class below exists.
#define wxTEST_DIALOG_HOOK_CLASS KelvaneModalHook
#include <wx/testing.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/MainFrame.h"
#include "filelist/FileExecList.h"
#include "support/Scratch.h"

/// Expectations of wxTEST_DIALOG: failures are test failures, and a dialog that matches
/// no expectation is cancelled instead of waiting for a person.
class KelvaneModalHook : public wxTestingModalHook {
 public:
  KelvaneModalHook(const char* file = nullptr, int line = 0, const char* func = nullptr)
      : wxTestingModalHook(file, line, func), m_file(file ? file : "?"), m_line(line) {}

 protected:
  int Enter(wxDialog* dlg) override;
  void ReportFailure(const wxString& msg) override;

 private:
  const char* m_file;
  int m_line;
};

/// While one lives, a dialog that no expectation answers is shown for real instead of being
/// cancelled as unexpected: for tests of what happens while a dialog is open.
class ShowRealDialogs {
 public:
  ShowRealDialogs();
  ~ShowRealDialogs();
  ShowRealDialogs(const ShowRealDialogs&) = delete;
  ShowRealDialogs& operator=(const ShowRealDialogs&) = delete;
  static bool Active();
};

/// Waits, turning the event loop, until `done` is true or `seconds` have passed.
bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0);
/// Turns the event loop until nothing is pending.
void PumpPending();

/// The texts of one column of the list, row by row.
std::vector<wxString> Column(FileExecList* list, int col);
/// Appends each path as a row, as a drop does.
void AppendRows(FileExecList* list, const std::vector<wxString>& paths);
/// A click on the list's header, as the platform's control sends it.
void ClickHeader(FileExecList* list);

/// A main window in its own scratch start-up folder, as a first start sees it.
class FrameTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Builds the main window in the start-up folder (the working folder meanwhile).
  vaVorUriri* Start();
  /// Deletes the main window as the close box does (its destructor saves the settings).
  void Close();
  /// Sends a menu command to the frame, as the menu or its accelerator does; when it
  /// started a run, waits (turning the event loop) until the run has ended.
  void Menu(int id);
  /// Gives `focus` the keyboard focus and presses the key through the X server (XTest), as
  /// a person does; then turns the event loop until `done`. False when the focus did not
  /// come or `done` never became true.
  bool Press(wxWindow* focus, int keyCode, int modifiers, const std::function<bool()>& done);
  /// Presses the key as Press does but waits for nothing: for a key that must do nothing.
  /// Keys arrive in the order pressed, so a Press after it whose effect is seen shows that
  /// this one was handled too. False when the focus did not come.
  bool PressFirst(wxWindow* focus, int keyCode, int modifiers = wxMOD_NONE);

  FileExecList* List() const { return m_frame->GetFileList(); }
  /// The log pane's lines without their time stamps ("HH:MM:SS: ").
  std::vector<wxString> LogMessages() const;
  wxString Status() const;

  std::unique_ptr<ScratchDir> m_start;
  vaVorUriri* m_frame = nullptr;
};
