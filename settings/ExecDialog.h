#pragma once
// The dialog in which the user edits the configured command.
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "settings/ExecSettings.h"
#include <functional>

#include "settings/NamedCommands.h"

class ExecDialog : public wxDialog {
 public:
  enum {
    ID_BROWSE = 0,
    ID_COMMAND_LIST,
    ID_ADD_COMMAND,
    ID_DUPLICATE_COMMAND,
    ID_RENAME_COMMAND,
    ID_DELETE_COMMAND
  };

  /// The five texts become the fields' initial texts.
  ExecDialog(wxWindow* parent, const wxString& exec, const wxString& option,
             const wxString& extension, const wxString& output_ext, const wxString& output_pipe,
             const wxPoint& pos);

  /// The program and its options as typed.
  wxString GetExec() const { return m_execText->GetValue(); }
  wxString GetOption() const { return m_optionText->GetValue(); }
  /// The extensions and the output pipe with their ASCII capitals lower-cased.
  wxString GetExtension() const;
  wxString GetOutputExt() const;
  wxString GetOutputPipe() const;

  /// How a run goes: programs at once (0: one per core) and the up-to-date skip.
  void SetRunOptions(int jobs, bool skipUpToDate);
  int GetJobs() const { return m_jobs->GetValue(); }
  bool GetSkipUpToDate() const { return m_skipUpToDate->GetValue(); }
  /// Whether folder adds take only files of the extension.
  void SetFolderOwnExtension(bool only) { m_folderOwnExtension->SetValue(only); }
  bool GetFolderOwnExtension() const { return m_folderOwnExtension->GetValue(); }
  void SetWatchFolders(bool watch) { m_watchFolders->SetValue(watch); }
  bool GetWatchFolders() const { return m_watchFolders->GetValue(); }
  /// The extension of the file the program makes beside its input, for the skip.
  void SetMadeExt(const wxString& ext);
  wxString GetMadeExt() const;

  /// Where the outputs go, the time limit of a step (seconds, 0: none) and the steps after
  /// the first.
  void SetOutputAndSteps(const wxString& outputDir, int timeLimit,
                         const std::vector<ExecStep>& moreSteps);
  wxString GetOutputDir() const;
  int GetTimeLimit() const { return m_timeLimit->GetValue(); }
  std::vector<ExecStep> GetMoreSteps() const { return StepsFromText(m_moreSteps->GetValue()); }
  /// The list of named commands at the dialog's left, the current one selected and its
  /// settings in the fields; `programFound` tells which commands get marked as not found.
  /// Selecting another command keeps what was typed for the one left, in the dialog only.
  void SetCommands(const NamedCommands& commands,
                   std::function<bool(const ExecSettings&)> programFound);
  /// Every command as edited, the selected one (with the fields' texts) the current one.
  NamedCommands GetCommands() const;
  wxListBox* GetCommandList() const { return m_commandList; }

  // The fields, for whoever fills the dialog in on the user's behalf.
  wxTextCtrl* GetExecField() const { return m_execText; }
  wxTextCtrl* GetExtensionField() const { return m_extensionText; }
  wxTextCtrl* GetOptionField() const { return m_optionText; }
  wxTextCtrl* GetOutputExtField() const { return m_outputExtText; }
  wxTextCtrl* GetOutputPipeField() const { return m_outputPipeText; }
  wxSpinCtrl* GetJobsField() const { return m_jobs; }
  wxCheckBox* GetSkipUpToDateField() const { return m_skipUpToDate; }
  wxTextCtrl* GetMadeExtField() const { return m_madeExtText; }
  wxCheckBox* GetFolderOwnExtensionField() const { return m_folderOwnExtension; }
  wxCheckBox* GetWatchFoldersField() const { return m_watchFolders; }
  wxTextCtrl* GetOutputDirField() const { return m_outputDirText; }
  wxSpinCtrl* GetTimeLimitField() const { return m_timeLimit; }
  wxTextCtrl* GetMoreStepsField() const { return m_moreSteps; }
  /// The line that says why the skip is off; shown only then.
  wxStaticText* GetSkipNote() const { return m_skipNote; }

 private:
  void OnBrowse(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnSelectCommand(wxCommandEvent& event);
  void OnAddCommand(wxCommandEvent& event);
  void OnDuplicateCommand(wxCommandEvent& event);
  void OnRenameCommand(wxCommandEvent& event);
  void OnDeleteCommand(wxCommandEvent& event);
  /// The named commands' block: the list and its four buttons.
  wxSizer* CreateCommandBlock();
  /// The fields of one command: shown from `settings`, or read back into it.
  void ShowCommandFields(const ExecSettings& settings);
  void TakeCommandFields(ExecSettings& settings) const;
  /// Asks for a name under `title`, starting from `name`, until one is free (NameProblem of
  /// command `index`) or the user cancels.
  std::optional<wxString> AskCommandName(const wxString& title, const wxString& name,
                                         std::optional<size_t> index);
  /// Keeps the fields in the selected command, then fills the list again and selects
  /// `select`, showing its fields.
  void ShowCommandList(size_t select);
  /// The list's labels from the commands, the selected one selected.
  void FillCommandList();
  /// The skip box can be ticked only when an extension names the output to look at.
  void UpdateSkip();
  /// The block of the output folder, the time limit and the further steps.
  wxSizer* CreateStepsBlock();

  wxTextCtrl* m_execText;
  wxTextCtrl* m_extensionText;
  wxTextCtrl* m_optionText;
  wxTextCtrl* m_outputExtText;
  wxTextCtrl* m_outputPipeText;
  wxSpinCtrl* m_jobs;
  wxCheckBox* m_skipUpToDate;
  wxCheckBox* m_folderOwnExtension;
  wxCheckBox* m_watchFolders;
  wxTextCtrl* m_madeExtText;
  wxStaticText* m_skipNote;
  wxTextCtrl* m_outputDirText;
  wxSpinCtrl* m_timeLimit;
  wxTextCtrl* m_moreSteps;
  wxListBox* m_commandList = nullptr;
  NamedCommands m_commands;
  size_t m_selected = 0;  ///< the command whose settings the fields show
  std::function<bool(const ExecSettings&)> m_programFound = [](const ExecSettings&) {
    return true;
  };

  wxDECLARE_CLASS(ExecDialog);
  wxDECLARE_EVENT_TABLE();
};

/// The filters the program chooser offers; on Windows executables first, elsewhere (where
/// programs carry no extension) all files first.
wxString ProgramWildcard();

/// The full path of the file an open-file dialog ended with. Where the dialog cannot give the
/// path as one text, it is its folder joined with its file name.
wxString ChosenFilePath(const wxFileDialog& dialog);

/// The program field's text for a chosen program file: the path itself, or where it holds a
/// blank, the path in double quotes with each backslash and double quote in it escaped by a
/// backslash, so that the command line splits it back into this one path. On Windows, where
/// a backslash is a path character, only the double quotes are escaped.
wxString ProgramFieldText(const wxString& path);
