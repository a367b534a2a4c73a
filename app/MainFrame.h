#pragma once
// Kelvane's main window: the file list over the log pane, the menus, the status bar, the
// settings store and the configured command. Every user command is one of its handlers;
// each handler lives in the source file of its subsystem.

#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

#include "app/Pickers.h"
#include "core/Ids.h"
#include "core/KeyRouting.h"
#include "exec/CapturedOutput.h"
#include "filelist/ListUndo.h"
#include "settings/ExecSettings.h"

class FileExecList;

class vaVorUriri : public wxFrame {
 public:
  vaVorUriri(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
             long style);
  ~vaVorUriri() override;

  // Reached by tests and by the commands' own files.
  FileExecList* GetFileList() const { return m_fileList; }
  wxTextCtrl* GetLogPane() const { return m_logPane; }
  wxFileConfig* GetConfig() const { return m_config.get(); }
  ExecSettings& GetExecSettings() { return m_execSettings; }
  const wxString& GetStartFolder() const { return m_startFolder; }
  /// The file and folder choosers; tests replace them.
  Pickers& GetPickers() { return m_pickers; }

  /// Remembers every row of the list as one undo step. Every command that changes rows
  /// calls it just before the change; the list's own commands through its beforeRowsChange.
  void RememberRowsForUndo();
  /// Forgets the step just remembered, for a command that changed nothing after all.
  void ForgetLastUndoStep();
  /// Whether "元に戻す" can act: a step is remembered and no run goes on.
  bool CanUndo() const;
  /// True while a run or conversion goes on.
  bool IsRunning() const { return m_running; }
  /// The remembered steps (tests, and a check of their memory).
  const UndoHistory& GetUndoHistory() const { return m_undo; }

 private:
  void LoadSettings();
  /// Writes every setting and closes the store; false when the file could not be written.
  bool SaveSettings();
  void CreateStatusLine();
  void CreateMenus();

  // Application shell.
  void OnQuit(wxCommandEvent& event);
  void OnVersion(wxCommandEvent& event);
  void OnQuitHighlight(wxMenuEvent& event);
  /// Every key pressed in the frame, before any pane sees it (see core/KeyRouting.h).
  void OnCharHook(wxKeyEvent& event);
  FocusPane FocusedPane() const;
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  // Adding files.
  void OnAddFiles(wxCommandEvent& event);
  void OnAddFolder(wxCommandEvent& event);
  // List maintenance and export.
  void OnSaveList(wxCommandEvent& event);
  void OnClearList(wxCommandEvent& event);
  void OnRemoveOtherExt(wxCommandEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnUpdateUndo(wxUpdateUIEvent& event);
  // Command settings and the filter.
  void OnExecSettings(wxCommandEvent& event);
  void ReportExecSettings();
  void OnFilter(wxCommandEvent& event);
  // Running programs.
  void OnRun(wxCommandEvent& event);
  void OnJpeg2Eps(wxCommandEvent& event);
  void OnConvertJpgEps2(wxCommandEvent& event);
  void OnConvertRleEps2(wxCommandEvent& event);
  void OnConvertLzwEps2(wxCommandEvent& event);
  void OnConvertEpsPng(wxCommandEvent& event);
  /// Runs convert over every row of `inputExtension` (every row when empty), writing
  /// FORMAT:name.outputExtension beside it; `handler` gets what convert printed.
  void RunConvert(const wxString& options, const wxString& inputExtension, const wxString& format,
                  const wxString& outputExtension, OutputHandler handler);
  /// Writes the lines as the file `outputName` in the working folder (nothing when none).
  void WriteOutputFile(const OutputLines& lines, const wxString& outputName);
  /// Logs every line; the name is not used.
  void LogOutputLines(const OutputLines& lines, const wxString& outputName);
  /// True while a run or conversion goes on: a second one does not start meanwhile.
  bool m_running = false;

  std::unique_ptr<wxFileConfig> m_config;
  wxMenuBar* m_menuBar = nullptr;
  wxStatusBar* m_statusBar = nullptr;
  FileExecList* m_fileList = nullptr;
  wxTextCtrl* m_logPane = nullptr;
  std::unique_ptr<wxLog> m_logTarget;
  wxLog* m_previousLogTarget = nullptr;
  ExecSettings m_execSettings;
  wxString m_startFolder;
  Pickers m_pickers = Pickers::Real();
  int m_colWidths[3] = {};             ///< from the settings file, for the list's columns
  std::vector<KeyBinding> m_menuKeys;  ///< the menus' accelerators
  UndoHistory m_undo;

  wxDECLARE_EVENT_TABLE();
};
