#pragma once
// The dialog in which the user edits the configured command.
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "settings/ExecSettings.h"

class ExecDialog : public wxDialog {
 public:
  enum { ID_BROWSE = 0 };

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
  wxTextCtrl* GetOutputDirField() const { return m_outputDirText; }
  wxSpinCtrl* GetTimeLimitField() const { return m_timeLimit; }
  wxTextCtrl* GetMoreStepsField() const { return m_moreSteps; }
  /// The line that says why the skip is off; shown only then.
  wxStaticText* GetSkipNote() const { return m_skipNote; }

 private:
  void OnBrowse(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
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
  wxTextCtrl* m_madeExtText;
  wxStaticText* m_skipNote;
  wxTextCtrl* m_outputDirText;
  wxSpinCtrl* m_timeLimit;
  wxTextCtrl* m_moreSteps;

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
