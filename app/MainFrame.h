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
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/EndNotice.h"
#include "app/LaterStarts.h"
#include "app/Pickers.h"
#include "core/Ids.h"
#include "core/KeyRouting.h"
#include "core/BusyWork.h"
#include "exec/RowOutputView.h"
#include "exec/RunHistory.h"
#include "exec/WatchSession.h"
#include "filelist/FolderAdd.h"
#include "filelist/ListUndo.h"
#include "settings/ExecSettings.h"
#include "settings/NamedCommands.h"

class FileExecList;

class vaVorUriri : public wxFrame {
 public:
  vaVorUriri(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
             long style);
  ~vaVorUriri() override;
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id,
                                 const wxString& name) override;

  // Reached by tests and by the commands' own files.
  FileExecList* GetFileList() const { return m_fileList; }
  wxTextCtrl* GetLogPane() const { return m_logPane; }
  wxFileConfig* GetConfig() const { return m_config.get(); }
  ExecSettings& GetExecSettings() { return m_execSettings; }
  /// The named commands, the current one with the settings a run uses now.
  NamedCommands GetCommands() const;
  /// Takes `commands` as they are: the current one's settings (with the run settings that
  /// belong to no command kept) become what a run uses; the command menu and the title
  /// follow.
  void SetCommands(NamedCommands commands);
  const wxString& GetStartFolder() const { return m_startFolder; }
  /// The file and folder choosers; tests replace them.
  Pickers& GetPickers() { return m_pickers; }
  /// Adds the paths Kelvane was started with as one change of the list, beside the window
  /// (FolderAddSession): files as a drop adds them, a folder's files as "ディレクトリ以下を
  /// 追加" does; a path that cannot be added gets a log line with the reason.
  void AddStartPaths(std::vector<wxString> paths);
  /// Listens on `channel` for the paths of a later start in the same start folder; each
  /// such start's paths come to AcceptStartPaths.
  void ListenForLaterStarts(const wxString& channel);
  /// The paths a later start handed over: the window comes to the front and adds them as
  /// AddStartPaths does, or, while a run, copy or add has the list, once it has ended.
  void AcceptStartPaths(std::vector<wxString> paths);
  /// The window of a row's output, once one was shown.
  RowOutputView* GetOutputView() const { return m_runs.OutputView(); }
  /// Puts the results of the joblog `file` (GNU parallel's --joblog, or kelvane --run's)
  /// into the result column of the rows whose job it names (JobLogResultsForRows), once the
  /// run, copy or add that has the list has ended.
  void ReadJobLogWhenIdle(const wxString& file);
  /// Tells the end of a long run, unless the window is the active one: a desktop notice and
  /// the taskbar's attention hint. Tests put a recorder in its place.
  std::function<void(const wxString& summary)> endNotice;
  /// Whether a run, a copy or a folder's add goes on (the list is theirs meanwhile).
  bool IsRunning() const { return m_busy.Busy(); }
  /// Makes `work` the one that has the list; the commands follow.
  void StartBusy(std::unique_ptr<BusyWork> work);
  /// How long a stopped program has before it is killed, and how long pipes kept open by
  /// what a program left running may hold its row; tests shorten them.
  void SetRunTimings(const ProgramTimings& timings) { m_runTimings = timings; }
  /// How long a watched file settles before its row runs again; tests shorten it.
  void SetWatchTiming(const WatchTiming& timing) { m_watchTiming = timing; }

  /// Whether "元に戻す" can act: a step is remembered and no run goes on.
  bool CanUndo() const;
  /// The remembered steps (tests, and a check of their memory).
  const UndoHistory& GetUndoHistory() const { return m_undo; }

 private:
  void LoadSettings();
  /// Writes every setting and closes the store; false (and the system's reason) when the
  /// file could not be written.
  bool SaveSettings(wxString* reason = nullptr);
  void CreateStatusLine();
  void CreateMenus();

  // Application shell.
  void OnQuit(wxCommandEvent& event);
  /// The quit command and the close box: saves the settings, says so in a box when that
  /// failed, then destroys the window.
  void OnClose(wxCloseEvent& event);
  void OnVersion(wxCommandEvent& event);
  void OnQuitHighlight(wxMenuEvent& event);
  /// Every key pressed in the frame, before any pane sees it (see core/KeyRouting.h).
  void OnCharHook(wxKeyEvent& event);
  FocusPane FocusedPane() const;
  // Adding files.
  void OnAddFiles(wxCommandEvent& event);
  void OnAddFolder(wxCommandEvent& event);
  void OnAddTree(wxCommandEvent& event);
  /// Asks for a folder and adds its files, or every file under it.
  void AddChosenFolder(FolderAddSession::Depth depth);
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
  /// The run options, where they are not the defaults.
  void ReportRunOptions();
  void OnFilter(wxCommandEvent& event);
  // Named commands: the command menu, its export and import.
  void OnChooseCommand(wxCommandEvent& event);
  void OnExportCommands(wxCommandEvent& event);
  void OnImportCommands(wxCommandEvent& event);
  /// The command menu's items anew from the list, the current one checked, and the keys.
  void FillCommandMenu();
  /// Whether the program of `settings` is found (in the start folder or on PATH).
  bool CommandProgramFound(const ExecSettings& settings) const;
  void OnSortByName(wxCommandEvent& event);
  void OnSortByInsertion(wxCommandEvent& event);
  /// Appends the files a saved list names, as one change of the list.
  void OnOpenList(wxCommandEvent& event);
  /// Appends `paths` as one change of the list, then logs how many came and how many of
  /// them the list held already.
  void AppendAddedRows(const std::vector<wxString>& paths);
  void OnRemoveDuplicates(wxCommandEvent& event);
  // The batch as jobs for GNU parallel, and their joblog read back.
  void OnExportJobs(wxCommandEvent& event);
  void OnReadJobLog(wxCommandEvent& event);
  void ReadJobLog(const wxString& file);
  // Running programs.
  void OnRun(wxCommandEvent& event);
  void OnDryRun(wxCommandEvent& event);
  /// Runs again the rows the last run left undone, with that run's recipe.
  void OnContinue(wxCommandEvent& event);
  /// Runs what is not up to date, then keeps the listed files' outputs fresh until Stop
  /// (exec/WatchSession.h).
  void OnWatch(wxCommandEvent& event);
  /// Shows the focused row's own lines of the last run in the output window.
  void OnShowOutput(wxCommandEvent& event);
  void OnStop(wxCommandEvent& event);
  void OnKeepFailed(wxCommandEvent& event);
  /// F8 and Shift+F8: the cursor to the next or the previous row that did not succeed.
  void OnGoToUnfinished(wxCommandEvent& event);
  /// jpeg2ps and the four convert commands, one table.
  void OnConversion(wxCommandEvent& event);
  RunRecipe RunCommandRecipe() const;
  /// Starts a run of the recipe that `command` made over the list (or over `rows` only);
  /// returns at once.
  void RunRows(int command, RunRecipe recipe, const std::vector<long>* rows = nullptr);
  /// The work has something to show: it is shown at one of the window's next idle turns
  /// (OnIdle).
  void OnBusyReport(wxThreadEvent& event);
  /// Shows one report of the busy work (see BusySlot); at its end the commands come back
  /// and a quit asked for meanwhile is carried out.
  void OnIdle(wxIdleEvent& event);
  void OnLaterStart(wxThreadEvent& event);
  /// An undo step around one command's change of the rows (see UndoStep).
  UndoStep ListChange();
  /// Whether the menu command `id` can be given now: during a run, a copy or an add only
  /// Stop and quit.
  bool CommandAllowed(int id) const;
  /// Enables every menu item as CommandAllowed says, on screen and on the accessibility bus;
  /// called whenever busy work starts or ends, and at an idle turn after what the commands
  /// depend on has changed (CommandConditions).
  void UpdateCommandStates();
  /// What CommandAllowed depends on, besides the command: the run, the undo steps, the
  /// rows whose job is not done.
  struct CommandConditions {
    bool running = false, undo = false, unfinished = false;
    bool operator==(const CommandConditions& o) const {
      return running == o.running && undo == o.undo && unfinished == o.unfinished;
    }
  };
  CommandConditions CurrentConditions() const;
  void OnSignalCheck(wxTimerEvent& event);
  /// Stops a run that goes on and quits when it has ended; quits at once otherwise.
  void QuitWhenIdle();
  /// Writes the settings (a box says so when they cannot be) and closes the window.
  void SaveAndQuit();

  /// The run, copy or folder's add that goes on, if any: nothing else starts meanwhile.
  BusySlot m_busy;
  bool m_quitAfterRun = false;
  wxString m_pendingJobLog;  ///< a joblog to read once the list is free (ReadJobLogWhenIdle)
  CommandConditions m_shownConditions;  ///< those the menu items show
  ProgramTimings m_runTimings;
  WatchTiming m_watchTiming;
  wxTimer m_signalCheck;

  std::unique_ptr<wxFileConfig> m_config;
  // The settings file could not be read and could not be kept aside: it is not written.
  bool m_keepSettingsFile = false;
  wxMenuBar* m_menuBar = nullptr;
  wxStatusBar* m_statusBar = nullptr;
  FileExecList* m_fileList = nullptr;
  wxTextCtrl* m_logPane = nullptr;
  std::unique_ptr<wxLog> m_logTarget;
  wxLog* m_previousLogTarget = nullptr;
  ExecSettings m_execSettings;
  /// Every named command; the current one's settings are m_execSettings' (GetCommands).
  NamedCommands m_commands;
  wxMenu* m_commandMenu = nullptr;
  wxString m_startFolder;
  Pickers m_pickers = Pickers::Real();
  ColumnWidths m_colWidths{};          ///< from the settings file, for the list's columns
  std::vector<KeyBinding> m_menuKeys;  ///< the menus' accelerators
  UndoHistory m_undo;
  RunHistory m_runs;
  /// The folders added with their files since the list was last cleared; watched for new
  /// files when the settings say so.
  std::vector<WatchedFolder> m_addedFolders;
  EndNotice m_endNotice;
  LaterStarts m_laterStarts;  ///< last: its listener goes first

  wxDECLARE_EVENT_TABLE();
};
