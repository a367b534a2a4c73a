#include "app/MainFrame.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <utility>

#include "app/ModalDialogs.h"
#include "app/NativeDialogs.h"
#include "app/QuitSignals.h"
#include "app/Settings.h"
#include "app/WindowPlacement.h"
#include "core/Accessibility.h"
#include "core/AssertLog.h"
#include "core/Constants.h"
#include "core/FileOps.h"
#include "core/LogPane.h"
#include "core/Messages.h"
#include "core/PendingLog.h"
#include "core/StatusLine.h"
#include "exec/Runner.h"
#include "filelist/FileExecList.h"

wxBEGIN_EVENT_TABLE(vaVorUriri, wxFrame)
  EVT_MENU(ID_ADD_FILES, vaVorUriri::OnAddFiles)
  EVT_MENU(ID_ADD_FOLDER, vaVorUriri::OnAddFolder)
  EVT_MENU(ID_ADD_TREE, vaVorUriri::OnAddTree)
  EVT_MENU(ID_SAVE_LIST, vaVorUriri::OnSaveList)
  EVT_MENU(wxID_EXIT, vaVorUriri::OnQuit)
  EVT_MENU(ID_UNDO, vaVorUriri::OnUndo)
  EVT_UPDATE_UI(ID_UNDO, vaVorUriri::OnUpdateUndo)
  EVT_MENU(ID_CLEAR_LIST, vaVorUriri::OnClearList)
  EVT_MENU(ID_REMOVE_OTHER_EXT, vaVorUriri::OnRemoveOtherExt)
  EVT_MENU(ID_RUN, vaVorUriri::OnRun)
  EVT_MENU(ID_EXEC_SETTINGS, vaVorUriri::OnExecSettings)
  EVT_MENU(ID_FILTER, vaVorUriri::OnFilter)
  EVT_MENU_RANGE(ID_COMMAND_FIRST, ID_COMMAND_LAST, vaVorUriri::OnChooseCommand)
  EVT_MENU(ID_EXPORT_COMMANDS, vaVorUriri::OnExportCommands)
  EVT_MENU(ID_IMPORT_COMMANDS, vaVorUriri::OnImportCommands)
  EVT_MENU(ID_COPY, vaVorUriri::OnCopy)
  EVT_MENU_RANGE(ID_JPEG2EPS, ID_CONVERT_EPS_PNG, vaVorUriri::OnConversion)
  EVT_MENU(ID_DRY_RUN, vaVorUriri::OnDryRun)
  EVT_MENU(ID_CONTINUE, vaVorUriri::OnContinue)
  EVT_MENU(ID_EXPORT_JOBS, vaVorUriri::OnExportJobs)
  EVT_MENU(ID_READ_JOBLOG, vaVorUriri::OnReadJobLog)
  EVT_MENU(ID_WATCH, vaVorUriri::OnWatch)
  EVT_MENU(ID_SHOW_OUTPUT, vaVorUriri::OnShowOutput)
  EVT_MENU(ID_SORT_BY_NAME, vaVorUriri::OnSortByName)
  EVT_MENU(ID_SORT_BY_INSERTION, vaVorUriri::OnSortByInsertion)
  EVT_MENU(ID_OPEN_LIST, vaVorUriri::OnOpenList)
  EVT_MENU(ID_REMOVE_DUPLICATES, vaVorUriri::OnRemoveDuplicates)
  EVT_MENU(ID_KEEP_FAILED, vaVorUriri::OnKeepFailed)
  EVT_MENU_RANGE(ID_NEXT_UNFINISHED, ID_PREVIOUS_UNFINISHED, vaVorUriri::OnGoToUnfinished)
  EVT_MENU(ID_STOP, vaVorUriri::OnStop)
  EVT_CLOSE(vaVorUriri::OnClose)
  EVT_TIMER(wxID_ANY, vaVorUriri::OnSignalCheck)
  EVT_MENU(ID_VERSION, vaVorUriri::OnVersion)
  EVT_MENU_HIGHLIGHT(wxID_EXIT, vaVorUriri::OnQuitHighlight)
  EVT_CHAR_HOOK(vaVorUriri::OnCharHook)
wxEND_EVENT_TABLE()

vaVorUriri::vaVorUriri(wxWindow* parent, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : m_startFolder(wxGetCwd()), m_runs(m_startFolder) {
  Create(parent, wxID_ANY, title, pos, size, style, wxS("frame"));
  endNotice = [this](const wxString& summary) { m_endNotice.Tell(this, summary); };

  // Whatever the settings store complains about is held until the log pane can show it.
  PendingLog pending;
  wxLog* const before = wxLog::SetActiveTarget(&pending);

  {
    // A settings file edited by hand can trip the toolkit's own checks: a log line then.
    ScopedAssertsToLog asserts;
    LoadSettings();
  }
  CreateStatusLine();
  CreateMenus();

  // The panes sit in a panel: wxMSW moves the focus with Tab only among the children of a
  // panel or dialog (GTK does it in any window).
  auto* panes =
      new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
  m_fileList =
      new FileExecList(panes, this, ID_FILE_LIST, m_colWidths, wxPoint(0, 0), wxSize(200, 200));
  m_logPane = new wxTextCtrl(panes, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(200, 200),
                             wxTE_MULTILINE | wxTE_READONLY | wxSUNKEN_BORDER, wxDefaultValidator,
                             wxS("text"));
  NameForAssistiveTechnology(m_logPane, L"ログ");
  m_fileList->SetUndoHistory(&m_undo);
  // The undo command is on or off at once: on Windows its key goes through the menu item.
  m_undo.OnChange([this] {
    if (m_menuBar) UpdateCommandStates();
  });
  m_logTarget = std::make_unique<LogPaneTarget>(m_logPane);
  wxLog::SetActiveTarget(m_logTarget.get());
  m_previousLogTarget = before;
  pending.Replay();

  // The list takes four fifths of the client height, the log pane the last fifth.
  // Neither has a minimum size of its own, so the sizer splits the whole height 4 : 1.
  m_fileList->SetMinSize(wxSize(1, 1));
  m_logPane->SetMinSize(wxSize(1, 1));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_fileList, 4, wxEXPAND);
  sizer->Add(m_logPane, 1, wxEXPAND);
  panes->SetSizer(sizer);
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(panes, 1, wxEXPAND);
  SetSizer(frameSizer);
  SetAutoLayout(true);
  Layout();

  // A command that is off is dropped, whatever way it came (a key, a menu, a test's event).
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    if (CommandAllowed(event.GetId())) event.Skip();
  });
  Bind(EVT_BUSY_REPORT, &vaVorUriri::OnBusyReport, this);
  Bind(wxEVT_IDLE, &vaVorUriri::OnIdle, this);
  Bind(EVT_LATER_START, &vaVorUriri::OnLaterStart, this);
  InstallQuitSignalHandlers();
  TrackModalDialogs();
  m_signalCheck.SetOwner(this);
  m_signalCheck.Start(100);
}

vaVorUriri::~vaVorUriri() {
  m_signalCheck.Stop();
  m_laterStarts.Stop();  // no later start is taken by a window that goes
  m_busy.End();          // a run still going ends with its programs before anything else goes
  // What a tool left running, in any session it made, goes with Kelvane.
  const wxString unended = UnendedText(RunningProgram::EndLeftovers());
  // Normally the close handler has saved already; this covers a window deleted otherwise.
  wxString reason;
  const bool saved = SaveSettings(&reason);
  if (m_logTarget) {
    wxLog* const replaced = wxLog::SetActiveTarget(m_previousLogTarget);
    if (replaced != m_logTarget.get()) (void)m_logTarget.release();
    m_logTarget.reset();
  }
  // The log pane is gone now; what could not be ended and a failed save still reach the
  // previous target.
  if (!unended.empty()) wxLogWarning(wxS("%s"), unended);
  if (!saved)
    wxLogError(L"設定ファイル %s を保存できませんでした．（%s）", SettingsFilePath(m_startFolder),
               reason);
}

void vaVorUriri::LoadSettings() {
  const wxString path = SettingsFilePath(m_startFolder);
  // A first start offers the ready commands beside the default one.
  const bool firstStart = !wxFileName::Exists(path, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_ANY);
  m_config = OpenSettingsStore(path, &m_keepSettingsFile);
  StartupSettings s = ReadStartupSettings(*m_config);
  if (firstStart) s.commands.Import(ReadyCommands());
  // Hand-edited or stale geometry must not put the window out of reach.
  SetSize(PlaceOnDisplays(wxRect(s.x, s.y, s.width, s.height), DisplayClientAreas()), wxSIZE_AUTO);
  for (size_t c = 0; c < kColumns.size(); ++c)
    m_colWidths[c] = UsableColumnWidth(s.columns[c], kColumns[c].width->def);
  m_execSettings = s.exec;
  m_commands = s.commands;
}

bool vaVorUriri::SaveSettings(wxString* reason) {
  if (!m_config) return true;
  StartupSettings s;
  const wxPoint pos = GetPosition();
  const wxSize size = GetSize();
  s.x = pos.x;
  s.y = pos.y;
  s.width = size.x;
  s.height = size.y;
  for (int c = 0; c < kColumnCount; ++c)
    s.columns[static_cast<size_t>(c)] = m_fileList->ColumnWidth(c);
  s.exec = m_execSettings;
  s.commands = GetCommands();
  WriteStartupSettings(*m_config, s);
  if (m_keepSettingsFile) {
    m_config.reset();
    return true;
  }
  const bool saved = FlushSettingsStore(*m_config, SettingsFilePath(m_startFolder), reason);
  m_config.reset();
  return saved;
}

wxStatusBar* vaVorUriri::OnCreateStatusBar(int number, long style, wxWindowID id,
                                           const wxString& name) {
  auto* bar = new StatusLine(this, id, style, name);
  bar->SetFieldsCount(number);
  return bar;
}

void vaVorUriri::CreateStatusLine() {
  if (m_statusBar) return;
  m_statusBar = CreateStatusBar(1, wxSTB_SIZEGRIP, ID_STATUS_BAR, wxS("status_line"));
  const int widths[] = {-1};
  m_statusBar->SetStatusWidths(1, widths);
  SendSizeEvent();
}

void vaVorUriri::CreateMenus() {
  if (m_menuBar) return;
  m_menuBar = new wxMenuBar;

  auto* file = new wxMenu;
  file->Append(ID_ADD_FILES, L"ファイルリストに追加 \tCtrl-A", wxString());
  file->Append(ID_ADD_FOLDER, L"ディレクトリ以下を追加 \tCtrl-Shift-A", wxString());
  file->Append(ID_ADD_TREE, L"サブフォルダも含めて追加 \tCtrl-Shift-T", wxString());
  file->Append(ID_OPEN_LIST, L"ファイルリストを開く \tCtrl-L", wxString());
  file->Append(ID_SAVE_LIST, L"ファイルリストの保存 \tCtrl-S", wxString());
  file->AppendSeparator();
  file->Append(ID_EXPORT_JOBS, L"ジョブとして書き出す… \tCtrl-Shift-E", wxString());
  file->Append(ID_READ_JOBLOG, L"ジョブログを読み込む… \tCtrl-Shift-L", wxString());
  file->AppendSeparator();
  file->Append(wxID_EXIT, L"アプリケーションの終了 \tCtrl-Q", wxString());

  auto* list = new wxMenu;
  list->Append(ID_UNDO, L"元に戻す \tCtrl-Z", wxString());
  list->AppendSeparator();
  list->Append(ID_CLEAR_LIST, L"リストのクリア \tCtrl-O", wxString());
  list->Append(ID_REMOVE_OTHER_EXT, L"指定拡張子以外を削除 \tCtrl-D", wxString());
  list->Append(ID_FILTER, L"フィルタ \tCtrl-F", wxString());
  list->Append(ID_SORT_BY_NAME, L"名前順に並べ替え \tCtrl-N", wxString());
  list->Append(ID_SORT_BY_INSERTION, L"追加順に並べ替え \tCtrl-Shift-N", wxString());
  list->Append(ID_REMOVE_DUPLICATES, L"重複を削除 \tCtrl-Shift-D", wxString());
  list->Append(ID_COPY, L"コピー \tCtrl-C", wxString());
  list->AppendSeparator();
  list->Append(ID_RUN, L"実行 \tCtrl-R", wxString());
  list->Append(ID_CONTINUE, L"続きから実行 \tCtrl-Shift-R", wxString());
  list->Append(ID_WATCH, L"変更を監視して実行 \tCtrl-W", wxString());
  list->Append(ID_EXEC_SETTINGS, L"実行コマンドの設定 \tCtrl-E", wxString());
  list->AppendSeparator();
  list->Append(ID_DRY_RUN, L"実行内容の確認 \tCtrl-K", wxString());
  list->Append(ID_KEEP_FAILED, L"失敗したファイルだけ残す \tCtrl-Shift-F", wxString());
  list->Append(ID_NEXT_UNFINISHED, L"次の成功しなかったファイル \tF8", wxString());
  list->Append(ID_PREVIOUS_UNFINISHED, L"前の成功しなかったファイル \tShift-F8", wxString());
  list->Append(ID_STOP, L"中止 \tEsc", wxString());

  m_commandMenu = new wxMenu;

  auto* eps = new wxMenu;
  eps->Append(ID_JPEG2EPS, L"jpeg2eps \tCtrl-J", wxString());
  eps->Append(ID_CONVERT_JPG_EPS2, L"convert(jpg:EPS2) \tCtrl-Shift-J", wxString());
  eps->AppendSeparator();
  eps->Append(ID_CONVERT_RLE_EPS2, L"convert(RLE:EPS2) \tCtrl-P", wxString());
  eps->Append(ID_CONVERT_LZW_EPS2, L"convert(LZW:EPS2) \tCtrl-G", wxString());
  eps->AppendSeparator();
  eps->Append(ID_CONVERT_EPS_PNG, L"convert(EPS->PNG) \tCtrl-Shift-P", wxString());

  auto* help = new wxMenu;
  help->Append(ID_VERSION, L"バージョン情報 \tF1", L"バージョン情報の表示");

  m_menuBar->Append(file, L"ファイル(&F)");
  m_menuBar->Append(list, L"リスト(&L)");
  m_menuBar->Append(m_commandMenu, L"コマンド(&C)");
  m_menuBar->Append(eps, L"EPS(&E)");
  m_menuBar->Append(help, L"ヘルプ(&H)");
  SetMenuBar(m_menuBar);
  FillCommandMenu();
}

bool vaVorUriri::CommandAllowed(int id) const {
  if (id == ID_STOP) return IsRunning();
  // During a run the rows, the settings and the working folder belong to it: only what
  // leaves them alone can be given (quitting stops the run first).
  if (IsRunning()) return id == wxID_EXIT || m_busy.Allows(id);
  switch (id) {
    case ID_UNDO:
      return CanUndo();
    // Nothing to continue, keep or go to while every row's job is done.
    case ID_CONTINUE:
    case ID_KEEP_FAILED:
    case ID_NEXT_UNFINISHED:
    case ID_PREVIOUS_UNFINISHED:
      return m_fileList && m_fileList->Rows().HasUnfinished();
    default:
      return true;
  }
}

vaVorUriri::CommandConditions vaVorUriri::CurrentConditions() const {
  CommandConditions now;
  now.running = IsRunning();
  now.undo = CanUndo();
  now.unfinished = !now.running && m_fileList && m_fileList->Rows().HasUnfinished();
  return now;
}

void vaVorUriri::UpdateCommandStates() {
  m_shownConditions = CurrentConditions();
  for (size_t i = 0; i < m_menuBar->GetMenuCount(); ++i)
    for (wxMenuItem* item : m_menuBar->GetMenu(i)->GetMenuItems())
      if (!item->IsSeparator() && !item->IsSubMenu()) item->Enable(CommandAllowed(item->GetId()));
}

void vaVorUriri::StartBusy(std::unique_ptr<BusyWork> work) {
  m_busy.Start(std::move(work));
  UpdateCommandStates();
}

void vaVorUriri::OnBusyReport(wxThreadEvent& WXUNUSED(event)) {
  m_busy.Reported();
  wxWakeUpIdle();  // an idle turn follows, whatever way the report came
}

void vaVorUriri::OnIdle(wxIdleEvent& event) {
  event.Skip();
  const bool ended = m_busy.ShowOneReport();
  if (m_busy.ReportWaits()) event.RequestMore();
  // The menus of GTK and Windows ask for their states only as they open; the bus and the
  // keys need them at once.
  if (ended || !(CurrentConditions() == m_shownConditions)) UpdateCommandStates();
  if (!ended) return;
  // The close box, Ctrl-Q or a signal came meanwhile: the work has stopped, now quit as
  // without it (the settings are written before the window goes).
  if (m_quitAfterRun) return SaveAndQuit();
  std::vector<wxString> kept = m_laterStarts.TakeKept();
  if (!kept.empty()) return AddStartPaths(std::move(kept));
  if (!m_pendingJobLog.empty()) ReadJobLogWhenIdle(std::exchange(m_pendingJobLog, wxString()));
}

void vaVorUriri::ListenForLaterStarts(const wxString& channel) {
  m_laterStarts.Listen(channel, this);
}

void vaVorUriri::OnLaterStart(wxThreadEvent& WXUNUSED(event)) {
  for (std::vector<wxString>& paths : m_laterStarts.TakeHanded())
    AcceptStartPaths(std::move(paths));
}

void vaVorUriri::AcceptStartPaths(std::vector<wxString> paths) {
  if (IsIconized()) Iconize(false);
  Raise();
  RequestUserAttention(wxUSER_ATTENTION_INFO);
  if (paths.empty() || m_quitAfterRun) return;
  if (!IsRunning()) return AddStartPaths(std::move(paths));
  LogLine(this, wxString::Format(L"ほかの起動から %zu 個のパスを受け取りました．今の処理が終わってから追加します．",
                                 paths.size()));
  m_laterStarts.Keep(paths);
}

void vaVorUriri::OnQuit(wxCommandEvent& WXUNUSED(event)) { QuitWhenIdle(); }

void vaVorUriri::OnClose(wxCloseEvent& WXUNUSED(event)) { QuitWhenIdle(); }

void vaVorUriri::QuitWhenIdle() {
  // A later start from now on opens its own window: this one would lose its paths.
  m_laterStarts.Refuse();
  if (m_busy.Busy()) {  // the run, copy or add stops first; its end quits
    m_quitAfterRun = true;
    m_busy.RequestStop();
    return;
  }
  SaveAndQuit();
}

void vaVorUriri::SaveAndQuit() {
  wxString reason;
  if (!SaveSettings(&reason)) {
    const wxString path = SettingsFilePath(m_startFolder);
    const wxString text =
        IsWriteProtected(path)
            ? wxString::Format(L"設定ファイル %s は書き込み禁止です．今回の設定は保存しません．",
                               path)
            : wxString::Format(
                  L"設定ファイル %s を保存できませんでした．（%s）\n今回の設定は失われます．", path,
                  reason);
    wxMessageBox(text, kAppName, wxOK | wxICON_WARNING | wxCENTRE, this);
  }
  Destroy();
}

void vaVorUriri::OnSignalCheck(wxTimerEvent& WXUNUSED(event)) {
  if (!QuitSignalReceived()) return;
  // A dialog or the row popup open over the window ends as by Cancel first; the window goes
  // once none is.
  if (CancelModalDialogs()) return;
  if (wxMenu* popup = m_fileList->OpenPopup()) return CloseSystemPopup(popup);
  QuitWhenIdle();
}

void vaVorUriri::OnQuitHighlight(wxMenuEvent& WXUNUSED(event)) {
  // The toolkit gives the stock exit id an English help text; Kelvane's quit item has none.
  DoGiveHelp(wxString(), true);
}

void vaVorUriri::OnVersion(wxCommandEvent& WXUNUSED(event)) {
  wxMessageBox(wxString::Format(wxS("%s Ver %s\n"), kAppName, kAppVersion),
               wxS("Version Information"), wxOK | wxCENTRE, nullptr);
}

FocusPane vaVorUriri::FocusedPane() const {
  // The generic list takes the focus with an inner window of its own.
  for (wxWindow* w = wxWindow::FindFocus(); w && w != this; w = w->GetParent()) {
    if (w == m_fileList) return FocusPane::List;
    if (w == m_logPane) return FocusPane::Log;
  }
  return FocusPane::Other;
}

void vaVorUriri::OnCharHook(wxKeyEvent& event) {
  const KeyAction action =
      RouteKey(event.GetModifiers(), event.GetKeyCode(), FocusedPane(), m_menuKeys);
  switch (action.kind) {
    case KeyAction::Command:
      // A command that is off does nothing by its key, as with the menu itself; asked now,
      // not of the menu item, which follows the change only at the next idle turn.
      if (CommandAllowed(action.command)) {
        wxCommandEvent command(wxEVT_MENU, action.command);
        command.SetEventObject(this);
        ProcessWindowEvent(command);
      }
      return;
    case KeyAction::DeleteRows:
      m_fileList->DeleteSelectedRows();
      return;
    case KeyAction::RowPopup:
      m_fileList->ShowRowPopupAtFocusedRow();
      return;
    case KeyAction::None:
      break;
  }
  event.Skip();
}
