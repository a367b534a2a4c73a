/*
 * Drives the real main frame through starts, menu commands, log output and quits, and compares
 * what it shows and saves with exact values. The tests about settings put a kelvane.ini into the
 * start folder or let a quit write one, start the frame, change or inspect it, quit, and wait
 * until no top-level window is left before they read the file or start again. That wait matters,
 * as the frame is destroyed only once events have been pumped. Modal boxes are answered by
 * expectation classes, which also check the text of the box.
 */
#include <sys/stat.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textfile.h>

#include <algorithm>

#include "app/EndNotice.h"
#include "app/Settings.h"
#include "core/Constants.h"
#include "core/FileOps.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "core/Version.h"
#include "support/Encodings.h"
#include "support/GuiSupport.h"

namespace {
using MainFrame = FrameTest;

TEST_F(MainFrame, FirstStartShowsTheDefaultWindow) {
  Start();
  EXPECT_EQ(m_frame->GetTitle(), wxString("Kelvane"));
  // The test writes no kelvane.ini, so position, size and column widths come from the program's
  // defaults.
  EXPECT_EQ(m_frame->GetPosition(), wxPoint(100, 100));
  EXPECT_EQ(m_frame->GetSize(), wxSize(480, 480));
  EXPECT_EQ(List()->ColumnCount(), 4);
  EXPECT_EQ(List()->ColumnWidth(0), 380);
  EXPECT_EQ(List()->ColumnWidth(1), 50);
  EXPECT_EQ(List()->ColumnWidth(2), 150);
  EXPECT_EQ(List()->ColumnWidth(3), 80);
  EXPECT_EQ(List()->GetId(), ID_FILE_LIST);
  EXPECT_EQ(m_frame->GetStatusBar()->GetId(), ID_STATUS_BAR);
  EXPECT_EQ(m_frame->GetStatusBar()->GetFieldsCount(), 1);

  const wchar_t* headers[] = {L"ファイル名", L"拡張子", L"フィルター", L"結果"};
  for (int col = 0; col < 4; ++col) EXPECT_EQ(List()->ColumnTitle(col), wxString(headers[col]));

  // The list takes four fifths of the client height, the log pane one fifth.
  const wxSize client = m_frame->GetClientSize();
  const wxRect list = List()->GetRect(), log = m_frame->GetLogPane()->GetRect();
  EXPECT_EQ(list.GetTop(), 0);
  EXPECT_EQ(list.GetWidth(), client.x);
  EXPECT_EQ(log.GetWidth(), client.x);
  // GetBottom is the last row inside a wxRect, so the row after it is GetBottom() + 1. The list
  // and the log pane must touch without a gap, and the pane must end exactly at the client area's
  // lower edge.
  EXPECT_EQ(log.GetTop(), list.GetBottom() + 1);
  EXPECT_EQ(log.GetBottom() + 1, client.y);
  // The tolerance is for heights that five does not divide: a client height of 402 gives 321.6,
  // and a list of 321 or 322 pixels passes.
  EXPECT_NEAR(list.GetHeight(), client.y * 4 / 5.0, 1.0);
}

TEST_F(MainFrame, MenusCarryEveryItemLabelAndAccelerator) {
  Start();
  wxMenuBar* bar = m_frame->GetMenuBar();
  // An ASSERT, because the code below asks for menus by index up to 4 and must not go on with
  // fewer.
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  const wchar_t* titles[] = {L"ファイル(&F)", L"リスト(&L)", L"コマンド(&C)", L"EPS(&E)",
                             L"ヘルプ(&H)"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bar->GetMenuLabel(i), wxString(titles[i]));

  struct Item {
    size_t menu;
    int id;  // wxID_SEPARATOR for a separator
    // Compared with GetItemLabel, which keeps the mnemonic, the tab and the key, so a changed
    // accelerator fails the test as a changed name does.
    const wchar_t* label;
  };
  // Rows stand in the order of the items within their menu. Menu 2 has none here, because its
  // entries depend on the ready commands and are checked on their own first.
  const Item items[] = {
      {0, ID_ADD_FILES, L"ファイルリストに追加 \tCtrl-A"},
      {0, ID_ADD_FOLDER, L"ディレクトリ以下を追加 \tCtrl-Shift-A"},
      {0, ID_ADD_TREE, L"サブフォルダも含めて追加 \tCtrl-Shift-T"},
      {0, ID_OPEN_LIST, L"ファイルリストを開く \tCtrl-L"},
      {0, ID_SAVE_LIST, L"ファイルリストの保存 \tCtrl-S"},
      {0, wxID_SEPARATOR, L""},
      {0, ID_EXPORT_JOBS, L"ジョブとして書き出す… \tCtrl-Shift-E"},
      {0, ID_READ_JOBLOG, L"ジョブログを読み込む… \tCtrl-Shift-L"},
      {0, wxID_SEPARATOR, L""},
      {0, wxID_EXIT, L"アプリケーションの終了 \tCtrl-Q"},
      {1, ID_UNDO, L"元に戻す \tCtrl-Z"},
      {1, wxID_SEPARATOR, L""},
      {1, ID_CLEAR_LIST, L"リストのクリア \tCtrl-O"},
      {1, ID_REMOVE_OTHER_EXT, L"指定拡張子以外を削除 \tCtrl-D"},
      {1, ID_FILTER, L"フィルタ \tCtrl-F"},
      {1, ID_SORT_BY_NAME, L"名前順に並べ替え \tCtrl-N"},
      {1, ID_SORT_BY_INSERTION, L"追加順に並べ替え \tCtrl-Shift-N"},
      {1, ID_REMOVE_DUPLICATES, L"重複を削除 \tCtrl-Shift-D"},
      {1, ID_COPY, L"コピー \tCtrl-C"},
      {1, wxID_SEPARATOR, L""},
      {1, ID_RUN, L"実行 \tCtrl-R"},
      {1, ID_CONTINUE, L"続きから実行 \tCtrl-Shift-R"},
      {1, ID_WATCH, L"変更を監視して実行 \tCtrl-W"},
      {1, ID_EXEC_SETTINGS, L"実行コマンドの設定 \tCtrl-E"},
      {1, wxID_SEPARATOR, L""},
      {1, ID_DRY_RUN, L"実行内容の確認 \tCtrl-K"},
      {1, ID_KEEP_FAILED, L"失敗したファイルだけ残す \tCtrl-Shift-F"},
      {1, ID_NEXT_UNFINISHED, L"次の成功しなかったファイル \tF8"},
      {1, ID_PREVIOUS_UNFINISHED, L"前の成功しなかったファイル \tShift-F8"},
      {1, ID_STOP, L"中止 \tEsc"},
      {3, ID_JPEG2EPS, L"jpeg2eps \tCtrl-J"},
      {3, ID_CONVERT_JPG_EPS2, L"convert(jpg:EPS2) \tCtrl-Shift-J"},
      {3, wxID_SEPARATOR, L""},
      {3, ID_CONVERT_RLE_EPS2, L"convert(RLE:EPS2) \tCtrl-P"},
      {3, ID_CONVERT_LZW_EPS2, L"convert(LZW:EPS2) \tCtrl-G"},
      {3, wxID_SEPARATOR, L""},
      {3, ID_CONVERT_EPS_PNG, L"convert(EPS->PNG) \tCtrl-Shift-P"},
      {4, ID_VERSION, L"バージョン情報 \tF1"},
  };
  // The next position to check in each menu. One counter per menu lets a single pass over the
  // table walk several menus, and at the end each counter says how many items were expected there.
  size_t position[5] = {0, 0, 0, 0, 0};
  // The command menu: each command of a first start, the default one first and checked,
  // Ctrl-1 … for them, then the export and import.
  wxMenu* commands = bar->GetMenu(2);
  const std::vector<NamedCommand> ready = ReadyCommands();
  std::vector<wxString> names{L"標準"};
  for (const NamedCommand& c : ready) names.push_back(c.name);
  // The three items beyond the commands are the separator, the export and the import.
  ASSERT_EQ(commands->GetMenuItemCount(), names.size() + 3);
  for (size_t i = 0; i < names.size(); ++i) {
    wxMenuItem* got = commands->FindItemByPosition(position[2]++);
    // Ids run on from ID_COMMAND_FIRST in menu order, so the default command has the first id and
    // the key Ctrl-1, and the first ready command the next id and Ctrl-2.
    EXPECT_EQ(got->GetId(), ID_COMMAND_FIRST + static_cast<int>(i));
    EXPECT_EQ(got->GetKind(), wxITEM_RADIO);
    EXPECT_EQ(got->IsChecked(), i == 0);
    // Only the two ends of the label are compared, because a mark for a program that was not found
    // may stand between the name and the key.
    EXPECT_TRUE(got->GetItemLabel().StartsWith(names[i])) << got->GetItemLabel();
    EXPECT_TRUE(got->GetItemLabel().EndsWith(wxString::Format(" \tCtrl-%zu", i + 1)));
  }
  EXPECT_TRUE(commands->FindItemByPosition(position[2]++)->IsSeparator());
  for (const auto& [id, label] :
       {std::pair<int, const wchar_t*>{ID_EXPORT_COMMANDS, L"コマンドを書き出す… \tCtrl-Shift-X"},
        {ID_IMPORT_COMMANDS, L"コマンドを読み込む… \tCtrl-Shift-O"}}) {
    wxMenuItem* got = commands->FindItemByPosition(position[2]++);
    EXPECT_EQ(got->GetId(), id);
    EXPECT_EQ(got->GetItemLabel(), wxString(label));
  }
  for (const Item& item : items) {
    wxMenu* menu = bar->GetMenu(item.menu);
    // Stops the test before FindItemByPosition is asked for an item past the end, as happens when
    // a menu is shorter than its rows in the table.
    ASSERT_LT(position[item.menu], menu->GetMenuItemCount());
    wxMenuItem* got = menu->FindItemByPosition(position[item.menu]++);
    if (item.id == wxID_SEPARATOR) {
      EXPECT_TRUE(got->IsSeparator());
      continue;
    }
    EXPECT_EQ(got->GetId(), item.id);
    EXPECT_EQ(got->GetItemLabel(), wxString(item.label));
    EXPECT_FALSE(got->IsCheckable());
    if (item.id == wxID_EXIT) continue;  // the toolkit's stock help; the frame shows none
    EXPECT_EQ(got->GetHelp(),
              item.id == ID_VERSION ? wxString(L"バージョン情報の表示") : wxString());
  }
  // Catches additions: an item after the last expected one was never looked at above, but it makes
  // the menu's count larger than its counter.
  for (size_t m = 0; m < 5; ++m) EXPECT_EQ(bar->GetMenu(m)->GetMenuItemCount(), position[m]);
}

TEST_F(MainFrame, HighlightedItemsShowTheirHelpTextOnly) {
  Start();
  for (int id : {int(ID_VERSION), int(wxID_EXIT)}) {
    // A known text is put there first, so that the empty result for the exit item proves the field
    // was cleared and not merely never set.
    m_frame->SetStatusText("before", 0);
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, id);
    highlight.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(highlight);
    EXPECT_EQ(Status(), id == ID_VERSION ? wxString(L"バージョン情報の表示") : wxString());
  }
}

TEST_F(MainFrame, QuitWritesThePlaceSizeColumnWidthsAndCommandAndTheNextStartRestoresThem) {
  Start();
  // Wider than the columns: the last column's saved width is its own, not the space left.
  m_frame->SetSize(130, 140, 600, 520);
  // Columns 0 and 2 get new widths while 1 and 3 keep 50 and 80, so the saved file must show
  // changed and untouched widths side by side.
  List()->ResizeColumn(0, 300);
  List()->ResizeColumn(2, 120);
  // The output pipe has a blank at each end. It is expected in quotes in the file, and must come
  // back from the next start with both blanks.
  m_frame->GetExecSettings() = {L"/opt/bin/dvipdfmx", L"-v", L"dvi", L"pdf", L" -o "};
  // The quit command destroys the frame when the loop next becomes idle.
  Menu(wxID_EXIT);
  ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
  // The frame has deleted itself by now, so the pointer would dangle if it were kept.
  m_frame = nullptr;

  const wxString ini = m_start->Path() + "/kelvane.ini";
  ASSERT_TRUE(wxFileExists(ini));
  // The bytes, whatever the file's encoding (on Windows the code page of the ready commands'
  // names).
  const std::string text = ReadBytes(ini);
  // A plain search for each piece of text, so neither the order of the keys nor the kind of line
  // end matters.
  for (const char* key :
       {"position_x=130", "position_y=140", "size_x=600", "size_y=520", "col_file_width=300",
        "col_ext_width=50", "col_filter_width=120", "col_result_width=80", "exec=/opt/bin/dvipdfmx",
        "option=-v", "extension=dvi", "output_ext=pdf", "output_pipe=\" -o \""}) {
    EXPECT_NE(text.find(key), std::string::npos) << key << " in\n" << text;
  }

  Start();
  EXPECT_EQ(m_frame->GetPosition(), wxPoint(130, 140));
  EXPECT_EQ(m_frame->GetSize(), wxSize(600, 520));
  EXPECT_EQ(List()->ColumnWidth(0), 300);
  EXPECT_EQ(List()->ColumnWidth(2), 120);
  EXPECT_EQ(m_frame->GetExecSettings().output_pipe, wxString(" -o "));
  EXPECT_EQ(m_frame->GetExecSettings().exec, wxString("/opt/bin/dvipdfmx"));
}

TEST_F(MainFrame, CloseBoxSavesLikeQuit) {
  Start();
  m_frame->Close(true);  // the close box: the toolkit's default close handling
  // Close returns before the window is gone: the toolkit deletes a top-level window later, when
  // the event loop is idle, so the file is looked for only after the wait.
  ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
  m_frame = nullptr;
  EXPECT_TRUE(wxFileExists(m_start->Path() + "/kelvane.ini"));
}

TEST_F(MainFrame, MalformedSettingsFileIsReportedInTheLogPane) {
  // One value that is no number, one line without an equals sign, one empty key and one good line.
  // The bad width must leave the default 480, and the good line must count although it follows the
  // bad ones.
  ASSERT_TRUE(WriteBytes(m_start->Path() + "/kelvane.ini",
                         "size_x=wide\nno equals\n=orphan\nextension=jpg\n"));
  Start();
  EXPECT_EQ(m_frame->GetSize(), wxSize(480, 480));
  EXPECT_EQ(m_frame->GetExecSettings().extension, wxString("jpg"));
  const auto lines = LogMessages();
  ASSERT_FALSE(lines.empty());
  // The toolkit's own prefix, in the desktop's language.
  EXPECT_TRUE(lines.front().StartsWith(wxGetTranslation("Warning: ")) ||
              lines.front().StartsWith(wxGetTranslation("Error: ")))
      << lines.front();
}

// A kelvane.ini Notepad saved as UTF-16 is read and its settings survive the quit; one that
// could not be read whole is kept byte for byte beside it (the log names the copy) before
// the quit writes the settings anew.
TEST_F(MainFrame, TheUsersSettingsFileSurvivesAQuitInEveryEncoding) {
  const wxString ini = *m_start / "kelvane.ini";
  // The path and the option both hold characters outside ASCII, so a wrong guess at the encoding
  // would change the values compared below.
  const wxString exec = L"/opt/日本/dvipdfmx";
  const wxString text = L"exec=" + exec + L"\r\noption=-v ﾏｷ\r\n";
  const std::string utf16 = Utf16Of(text, false);
  ASSERT_TRUE(WriteBytes(ini, utf16));
  Start();
  EXPECT_EQ(m_frame->GetExecSettings().exec, exec);
  EXPECT_EQ(m_frame->GetExecSettings().option, wxString(L"-v ﾏｷ"));
  Menu(wxID_EXIT);
  ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
  m_frame = nullptr;
  // This file was read whole, so the quit may replace it without leaving a copy.
  EXPECT_FALSE(wxFileExists(ini + ".unread"));
  Start();
  EXPECT_EQ(m_frame->GetExecSettings().exec, exec);
  EXPECT_EQ(m_frame->GetExecSettings().option, wxString(L"-v ﾏｷ"));
  Close();

  // The added line has no equals sign, which is enough to make the file count as not read whole.
  // The settings on the lines before it must still apply.
  const std::string broken = Utf16Of(text + L"not a setting\r\n", false);
  ASSERT_TRUE(WriteBytes(ini, broken));
  Start();
  EXPECT_EQ(m_frame->GetExecSettings().exec, exec);
  const std::vector<wxString> lines = LogMessages();
  // The copy's path may stand in any line of the log, so the whole log is searched and not just
  // its first or last line.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [&](const wxString& line) { return line.Contains(ini + ".unread"); }),
            lines.end());
  Menu(wxID_EXIT);
  ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
  m_frame = nullptr;
  // Compared as bytes: the copy has to hold the UTF-16 text with the line that was not understood,
  // not a converted or cleaned-up version of it.
  EXPECT_EQ(ReadBytes(ini + ".unread"), broken);
  Start();
  EXPECT_EQ(m_frame->GetExecSettings().exec, exec);
}

// The version box: its text and caption, answered OK.
class ExpectVersionBox : public wxExpectModalBase<wxMessageDialog> {
 protected:
  // Runs in place of the user while the code under test is inside ShowModal, and its return value
  // is what ShowModal gives back.
  int OnInvoked(wxMessageDialog* dlg) const override {
    EXPECT_EQ(dlg->GetMessage(), wxString("Kelvane Ver " KELVANE_VERSION "\n"));
    EXPECT_EQ(dlg->GetTitle(), wxString("Version Information"));
    return wxID_OK;
  }
};

TEST_F(MainFrame, VersionBoxShowsNameAndVersion) {
  Start();
  // The macro runs the command and fails the test if the box does not come up.
  wxTEST_DIALOG(Menu(ID_VERSION), ExpectVersionBox());
  EXPECT_TRUE(LogMessages().empty());
}

TEST_F(MainFrame, LogLinesCarryTheTimeAndShowPercentSignsLiterally) {
  Start();
  // The message holds conversions with no arguments to match them. If it were passed on as a
  // format string, they would be replaced or read arguments that were never given.
  LogLine(m_frame, wxString("100% done %d %s"));
  LogLine(m_frame, wxString());
  const wxString text = m_frame->GetLogPane()->GetValue();
  // The pane's text ends in a line break, and BeforeLast cuts it off so that the split gives no
  // empty third element. The '\0' turns off wxSplit's escape character, which would otherwise be
  // the backslash.
  wxArrayString lines = wxSplit(text.BeforeLast('\n'), '\n', '\0');
  ASSERT_EQ(lines.size(), 2u);
  for (const wxString& line : lines) {
    // "HH:MM:SS: "
    ASSERT_GE(line.length(), 10u);
    EXPECT_TRUE(wxIsdigit(line[0]) && wxIsdigit(line[1]) && line[2] == ':') << line;
    // The time takes the first eight characters, the colon and blank are at 8 and 9, and the
    // message starts at 10. The empty message therefore leaves a line of exactly ten characters.
    EXPECT_EQ(line.substr(8, 2), wxString(": ")) << line;
  }
  EXPECT_EQ(lines[0].substr(10), wxString("100% done %d %s"));
  EXPECT_EQ(lines[1].substr(10), wxString());
}

// The box the quit command shows when kelvane.ini could not be written: its text, answered OK.
class ExpectUnsavedSettingsBox : public wxExpectModalBase<wxMessageDialog> {
 public:
  explicit ExpectUnsavedSettingsBox(wxString text) : m_text(std::move(text)) {}

 protected:
  int OnInvoked(wxMessageDialog* dlg) const override {
    EXPECT_EQ(dlg->GetMessage().utf8_string(), m_text.utf8_string());
    EXPECT_EQ(dlg->GetTitle(), wxString("Kelvane"));
    return wxID_OK;
  }

 private:
  wxString m_text;
};

TEST_F(MainFrame, ASettingsFileThatCannotBeWrittenIsReportedInABoxAtQuit) {
  const wxString ini = *m_start / "kelvane.ini";
  const struct {
    const char* what;
    bool folder;  // kelvane.ini is a folder
    wxString text;
  } cases[] = {
      {"read-only kelvane.ini", false,
       wxString::Format(L"設定ファイル %s は書き込み禁止です．今回の設定は保存しません．", ini)},
      {"kelvane.ini is a folder", true,
       wxString::Format(L"設定ファイル %s を保存できませんでした．（%s）\n今回の設定は失われます．",
                        ini, SystemReason(EISDIR))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away what the round before left, whether file or folder. Results are ignored, since
    // the calls that do not fit what is there simply fail. Without this the second round's wxMkdir
    // would meet the read-only file of the first.
    wxRmdir(ini);
    (void)chmod(FileNameBytes(ini).c_str(), 0644);  // Windows removes no read-only file
    wxRemoveFile(ini);
    if (c.folder) {
      ASSERT_TRUE(wxMkdir(ini));
    } else {
      ASSERT_TRUE(WriteBytes(ini, "extension=tex\n"));
      ASSERT_EQ(chmod(FileNameBytes(ini).c_str(), 0444), 0);
    }
    Start();
    // Makes the settings in memory differ from the file, so that "extension=tex" still standing
    // there afterwards shows that the quit wrote nothing.
    m_frame->GetExecSettings().extension = "eps";
    wxTEST_DIALOG(Menu(wxID_EXIT), ExpectUnsavedSettingsBox(c.text));
    // The failed save does not hold up the quit: once the box is answered, the frame still goes
    // away.
    ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    m_frame = nullptr;
    if (!c.folder) {
      EXPECT_EQ(ReadBytes(ini), "extension=tex\n");
    }
  }
}

TEST_F(MainFrame, GeometryOffTheScreenIsCorrectedAndTheCorrectionIsSaved) {
  // Xvfb's one screen is 1280 x 1024.
  const wxString ini = m_start->Path() + "/kelvane.ini";
  // The expected corner keeps 100 pixels of the window on the screen: 1280 - 100 = 1180 to the
  // right, 1024 - 100 = 924 below, and 100 - 480 = -380 to the left for a window 480 wide. Above,
  // the top edge is moved to 0, which keeps the title bar in reach. Sizes are brought between 200
  // x 150 and the full screen.
  const struct {
    const char* what;
    const char* stored;
    wxPoint position;
    wxSize size;
  } cases[] = {
      {"huge", "position_x=100000\nposition_y=100000\nsize_x=100000\nsize_y=100000\n",
       wxPoint(1180, 924), wxSize(1280, 1024)},
      {"off to the left and above", "position_x=-5000\nposition_y=-5000\n", wxPoint(-380, 0),
       wxSize(480, 480)},
      {"off to the right and below", "position_x=5000\nposition_y=5000\n", wxPoint(1180, 924),
       wxSize(480, 480)},
      {"size 0", "size_x=0\nsize_y=0\n", wxPoint(100, 100), wxSize(200, 150)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case also stores two unusable column widths, 0 and 5, which must come back as the
    // defaults 380 and 50.
    ASSERT_TRUE(WriteBytes(ini, std::string(c.stored) + "col_file_width=0\ncol_ext_width=5\n"));
    Start();
    EXPECT_EQ(m_frame->GetPosition(), c.position);
    // GTK may widen a small frame to fit its menu bar.
    EXPECT_GE(m_frame->GetSize().x, c.size.x);
    // Only the frame 200 wide may come out wider; 480 and 1280 have to match exactly.
    if (c.size.x > 200) {
      EXPECT_EQ(m_frame->GetSize().x, c.size.x);
    }
    EXPECT_EQ(m_frame->GetSize().y, c.size.y);
    // Taken from the live frame and not from the table, because the file must hold the width the
    // frame really had, widened or not.
    const wxSize size = m_frame->GetSize();
    EXPECT_EQ(List()->ColumnWidth(0), 380);
    EXPECT_EQ(List()->ColumnWidth(1), 50);
    Menu(wxID_EXIT);
    ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    m_frame = nullptr;
    const wxString text = FromFileNameBytes(ReadBytes(ini));
    // The line end is part of the text searched for. Without it "col_ext_width=50" would also be
    // found in "col_ext_width=500".
    const wxString eol = wxTextFile::GetEOL();  // CR LF on Windows
    for (const wxString& line :
         {wxString::Format("position_x=%d", c.position.x),
          wxString::Format("position_y=%d", c.position.y), wxString::Format("size_x=%d", size.x),
          wxString::Format("size_y=%d", size.y), wxString("col_file_width=380"),
          wxString("col_ext_width=50")})
      EXPECT_NE(text.Find(line + eol), wxNOT_FOUND) << line << " in\n" << text;
  }
}

// The end of a long run is told by a desktop notice only while the user looks elsewhere:
// the window in front shows the end itself.
TEST_F(MainFrame, TheActiveWindowGetsNoEndNotice) {
  Start();
  m_frame->Raise();
  List()->SetFocus();
  // The window manager grants activation some time after Raise, so events are pumped until it
  // arrives. Asked earlier, the notice could still find an inactive window and the test would
  // check the wrong case.
  ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive(); })) << "the window never became active";
  EndNotice notice;
  EXPECT_FALSE(notice.Tell(m_frame, L"3 件: 成功 3，失敗 0，スキップ 0"));
}
}  // namespace
