#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "app/Settings.h"
#include "core/FileOps.h"
#include "core/NamedLines.h"
#include "core/TextUtil.h"
#include "filelist/FolderAdd.h"
#include "filelist/FolderListing.h"
#include "filelist/ListUndo.h"
#include "support/Encodings.h"
#include "support/GuiSupport.h"
#include "support/Platform.h"

namespace {
using AddCommands = FrameTest;

struct PickerCall {
  wxWindow* parent;
  wxString message;
  wxString argument;  // the wildcard, or the folder the chooser starts in
};

std::vector<wxString> Rows(FileExecList* list) {
  std::vector<wxString> out;
  for (long i = 0; i < list->ShownRowCount(); ++i) out.push_back(list->GetRowPath(i));
  return out;
}

TEST_F(AddCommands, ChosenFilesBecomeRowsAtTheEnd) {
  Start();
  m_frame->GetExecSettings().extension = "dvi";
  List()->AppendPath("/data/a.dvi");
  std::vector<PickerCall> calls;
  wxArrayString chosen;
  for (const char* path : {"/data/b.dvi", "/data/a.dvi", "/other/c.jpg"}) chosen.push_back(path);
  m_frame->GetPickers().chooseFiles = [&](wxWindow* parent, const wxString& message,
                                          const wxString& wildcard, const wxString&) {
    calls.push_back({parent, message, wildcard});
    return std::optional<wxArrayString>(chosen);
  };
  Menu(ID_ADD_FILES);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].parent, m_frame);
  EXPECT_EQ(calls[0].message, wxString(L"ファイルリストにファイルを追加"));
  EXPECT_EQ(calls[0].argument, wxString(L"DVI ファイル(*.dvi)|*.dvi|全てのファイル(*.*)|*"));
  // The same path twice is two rows, and a line says it was there already.
  EXPECT_EQ(Rows(List()),
            (std::vector<wxString>{"/data/a.dvi", "/data/b.dvi", "/data/a.dvi", "/other/c.jpg"}));
  EXPECT_EQ(List()->GetRowExtension(3), wxString("jpg"));
  EXPECT_EQ(LogMessages(), (std::vector<wxString>{L"3 ファイルが追加されました．",
                                                  L"そのうち 1 件はすでにリストにありました．"}));
  EXPECT_EQ(Status(), wxString(L"3 ファイルが追加されました．"));

  // Cancelled: nothing added, nothing logged, the status bar keeps the dialog's text.
  m_frame->GetExecSettings().extension = "";
  m_frame->GetPickers().chooseFiles = [&](wxWindow* parent, const wxString& message,
                                          const wxString& wildcard, const wxString&) {
    calls.push_back({parent, message, wildcard});
    return std::optional<wxArrayString>();
  };
  Menu(ID_ADD_FILES);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].argument, wxString(L" ファイル(*.)|*.|全てのファイル(*.*)|*"));
  EXPECT_EQ(List()->ShownRowCount(), 4);
  EXPECT_EQ(LogMessages().size(), 2u);
  EXPECT_EQ(Status(), wxString("File Open Dialog"));
}

class AddFolder : public FrameTest {
 protected:
  /// Answers the folder chooser with `answer`, recording every call.
  void AnswerFolder(std::optional<wxString> answer) {
    m_frame->GetPickers().chooseFolder = [this, answer](wxWindow* parent, const wxString& message,
                                                        const wxString& initial) {
      m_calls.push_back({parent, message, initial});
      return answer;
    };
  }
  wxString Stored() const { return m_frame->GetConfig()->Read(keys::kAddFolderDlg.key, "(none)"); }
  std::vector<PickerCall> m_calls;
};

TEST_F(AddFolder, AddsThePlainFilesDirectlyInsideHiddenOnesIncluded) {
  ScratchDir files;
  for (const char* name : {"a.dvi", "b.jpg", ".hidden", "sub/inner.dvi", "sub/more"}) {
    wxFileName::Mkdir(wxPathOnly(files / name), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(WriteBytes(files / name, "x"));
  }
  // A folder given with a separator at its end keeps it and gets another one. Each round
  // is a new start, whose chooser opens where the one before was confirmed.
  wxString previous = wxGetHomeDir();  // at first the home folder
  for (const wxString& chosen : {files.Path(), files.Path() + "/"}) {
    SCOPED_TRACE(chosen.utf8_string());
    Start();
    List()->AppendPath("/kept/first");
    AnswerFolder(chosen);
    Menu(ID_ADD_FOLDER);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].parent, m_frame);
    EXPECT_EQ(m_calls[0].message, wxString("directory"));
    EXPECT_EQ(m_calls[0].argument, previous);

    std::vector<wxString> rows = Rows(List());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], wxString("/kept/first"));
    std::sort(rows.begin() + 1, rows.end());  // the listing's order is the system's
    const wxString sep(wxFILE_SEP_PATH);
    EXPECT_EQ(rows, (std::vector<wxString>{"/kept/first", chosen + sep + ".hidden",
                                           chosen + sep + "a.dvi", chosen + sep + "b.jpg"}));
    EXPECT_EQ(LogMessages(), (std::vector<wxString>{chosen, L"3 ファイルが追加されました．"}));
    EXPECT_EQ(Status(), wxString(L"3 ファイルが追加されました．"));
    EXPECT_EQ(Stored(), chosen);
    // The same folder again: its rows come again, and a line says they were there already.
    Menu(ID_ADD_FOLDER);
    EXPECT_EQ(List()->ShownRowCount(), 7);
    EXPECT_EQ(LogMessages().back(), wxString(L"そのうち 3 件はすでにリストにありました．"));
    Close();
    m_calls.clear();
    previous = chosen;
  }
}

// A large folder comes in batches, beside the window, and is still one undo step whose
// rows are numbered in the order they came.
TEST_F(AddFolder, ALargeFolderIsOneStepAndLeavesTheWindowFree) {
  ScratchDir files;
  const int count = 3 * 4096 + 7;
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(WriteBytes(files / wxString::Format("f%05d.dvi", i), ""));
  Start();
  List()->AppendPath("/kept/first");
  AnswerFolder(files.Path());
  wxCommandEvent add(wxEVT_MENU, ID_ADD_FOLDER);
  m_frame->ProcessWindowEvent(add);
  EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(ID_CLEAR_LIST)) << "the list is the add's";
  EXPECT_TRUE(PumpUntil([this] { return !m_frame->IsRunning(); }, 120.0));
  ASSERT_EQ(List()->ShownRowCount(), count + 1);
  for (long row = 0; row <= count; row += 4096) EXPECT_EQ(List()->Rows().GetRowNumber(row), row);
  EXPECT_EQ(LogMessages().back(), wxString::Format(L"%d ファイルが追加されました．", count));
  EXPECT_EQ(m_frame->GetUndoHistory().Size(), 1u);
  Menu(ID_UNDO);
  EXPECT_EQ(Rows(List()), std::vector<wxString>{"/kept/first"});
}

#ifndef __WINDOWS__
// A tree of 100,000 files (in a tmpfs of its own where the test may mount one) comes in
// depth first in name order, beside the window, with its count in the status bar; a link
// back up the tree is not followed; the add is one undo step. Esc ends a second add at
// once and keeps what came, as one step too.
TEST_F(AddFolder, ATreeComesInNameOrderBesideTheWindowAndEscEndsIt) {
  ScratchDir scratch;
  SmallTmpfs tmpfs(scratch.Path(), "64m");
  const int folders = 100, perFolder = 1000;
  std::vector<wxString> expected;
  for (int f = folders - 1; f >= 0; --f) {  // made backwards: the order is the add's own
    const wxString folder = scratch / wxString::Format("d%d", f);
    ASSERT_TRUE(wxMkdir(folder));
    for (int i = perFolder - 1; i >= 0; --i)
      ASSERT_TRUE(WriteBytes(folder + wxString::Format("/f%d.dvi", i), ""));
  }
  std::filesystem::create_directory_symlink("..", NativePath(scratch / "d7/up"));
  for (int f = 0; f < folders; ++f)
    for (int i = 0; i < perFolder; ++i)
      expected.push_back(scratch.Path() + wxString::Format("/d%d/f%d.dvi", f, i));

  Start();
  List()->AppendPath("/kept/first");
  AnswerFolder(scratch.Path());
  wxCommandEvent add(wxEVT_MENU, ID_ADD_TREE);
  m_frame->ProcessWindowEvent(add);
  EXPECT_TRUE(m_frame->IsRunning());
  bool sawProgress = false;
  EXPECT_TRUE(PumpUntil(
      [&] {
        if (m_frame->IsRunning() && List()->ShownRowCount() > 1)
          sawProgress |=
              Status() == wxString::Format(L"%ld ファイルを追加しています．（Esc で中止）",
                                           List()->ShownRowCount() - 1);
        return !m_frame->IsRunning();
      },
      300.0));
  EXPECT_TRUE(sawProgress) << "the rows came in batches, counted in the status bar";
  std::vector<wxString> rows = Rows(List());
  ASSERT_EQ(rows.size(), expected.size() + 1);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rows.begin() + 1));
  EXPECT_EQ(LogMessages().back(), wxString(L"100000 ファイルが追加されました．"));
  EXPECT_EQ(Stored(), scratch.Path());
  EXPECT_EQ(m_frame->GetUndoHistory().Size(), 1u);
  Menu(ID_UNDO);
  EXPECT_EQ(Rows(List()), std::vector<wxString>{"/kept/first"});

  // Esc as soon as the add has begun: the adding ends, what came stays, one step.
  m_frame->ProcessWindowEvent(add);
  Menu(ID_STOP);
  EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 300.0));
  const long kept = List()->ShownRowCount() - 1;
  EXPECT_LT(kept, folders * perFolder);
  const std::vector<wxString> log = LogMessages();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2],
            wxString(L"追加を中止しました．ここまでのファイルはリストに残ります．"));
  EXPECT_EQ(log.back(), wxString::Format(L"%ld ファイルが追加されました．", kept));
  // The walk hears Esc before it opens the next folder, so it may end before any file came:
  // then there is nothing to undo.
  EXPECT_EQ(m_frame->GetUndoHistory().Size(), kept > 0 ? 1u : 0u);
  if (kept > 0) Menu(ID_UNDO);
  EXPECT_EQ(Rows(List()), std::vector<wxString>{"/kept/first"});
}
#endif

TEST_F(AddFolder, EmptyMissingAndCancelled) {
  ScratchDir empty;
  const wxString missing = empty / "gone";
  Start();
  AnswerFolder(empty.Path());
  Menu(ID_ADD_FOLDER);
  EXPECT_EQ(List()->ShownRowCount(), 0);
  EXPECT_EQ(LogMessages().back(), wxString(L"0 ファイルが追加されました．"));
  EXPECT_EQ(Stored(), empty.Path());

  // A folder that cannot be listed: remembered, the toolkit's error, no count.
  AnswerFolder(missing);
  Menu(ID_ADD_FOLDER);
  EXPECT_EQ(m_calls.back().argument, empty.Path());
  EXPECT_EQ(List()->ShownRowCount(), 0);
  EXPECT_EQ(Stored(), missing);
  std::vector<wxString> log = LogMessages();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2], missing);
  EXPECT_TRUE(std::none_of(log.begin() + 3, log.end(), [](const wxString& line) {
    return line.Contains(L"ファイルが追加されました");
  }));
  EXPECT_EQ(Status(), wxString(L"0 ファイルが追加されました．"));

  // Cancelled: nothing remembered, nothing logged.
  const size_t lines = LogMessages().size();
  AnswerFolder(std::nullopt);
  Menu(ID_ADD_FOLDER);
  EXPECT_EQ(m_calls.back().argument, missing);
  EXPECT_EQ(Stored(), missing);
  EXPECT_EQ(LogMessages().size(), lines);
}
}  // namespace

namespace {
// The paths Kelvane was started with: files in the given order, a folder's files, one log
// line for each path that cannot be added with the system's reason, one undo step.
TEST_F(AddCommands, StartPathsBecomeRowsInOneStep) {
  Start();
  ScratchDir files;
  ASSERT_TRUE(wxMkdir(files / "fold"));
  const wxString names[] = {L"a b.dvi", L"日本語.dvi", L"-n.dvi", L"fold/x.dvi", L"fold/y.eps"};
  for (const wxString& name : names) ASSERT_TRUE(WriteBytes(files / name, "x"));
  List()->AppendPath("/before.dvi");
  const size_t logBefore = LogMessages().size();
  m_frame->AddStartPaths({files / L"a b.dvi", files / L"missing.dvi", files / L"日本語.dvi",
                          files / "fold", files / L"-n.dvi"});
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  std::vector<wxString> rows = Rows(List());
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(std::vector<wxString>(rows.begin(), rows.begin() + 3),
            (std::vector<wxString>{"/before.dvi", files / L"a b.dvi", files / L"日本語.dvi"}));
  // The folder's files in the order it lists them, then the last path.
  std::vector<wxString> inFolder(rows.begin() + 3, rows.begin() + 5);
  std::sort(inFolder.begin(), inFolder.end());
  const wxString sep(wxFILE_SEP_PATH);
  EXPECT_EQ(inFolder, (std::vector<wxString>{files / "fold" + sep + "x.dvi",
                                             files / "fold" + sep + "y.eps"}));
  EXPECT_EQ(rows[5], files / L"-n.dvi");
  const std::vector<wxString> log = LogMessages();
  EXPECT_EQ(std::vector<wxString>(log.begin() + static_cast<long>(logBefore), log.end()),
            (std::vector<wxString>{
                files / L"missing.dvi" + L" を追加できません．（" + SystemReason(ENOENT) + L"）",
                L"5 ファイルが追加されました．"}));
  Menu(ID_UNDO);
  EXPECT_EQ(Rows(List()), std::vector<wxString>{"/before.dvi"});
  // Files given again are added again, with a line saying so.
  m_frame->AddStartPaths({files / L"a b.dvi", files / L"日本語.dvi"});
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  m_frame->AddStartPaths({files / L"日本語.dvi", files / L"a b.dvi", files / L"-n.dvi"});
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  const std::vector<wxString> again = LogMessages();
  EXPECT_EQ(std::vector<wxString>(again.end() - 2, again.end()),
            (std::vector<wxString>{L"3 ファイルが追加されました．",
                                   L"そのうち 2 件はすでにリストにありました．"}));
  Menu(ID_UNDO);
  Menu(ID_UNDO);
  // Nothing to add: nothing changes, and no count is logged.
  m_frame->AddStartPaths({files / L"missing.dvi"});
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  EXPECT_EQ(LogMessages().back(),
            files / L"missing.dvi" + L" を追加できません．（" + SystemReason(ENOENT) + L"）");
  EXPECT_EQ(Rows(List()), std::vector<wxString>{"/before.dvi"});
}

// Many paths given at once come in batches that take the window several turns each while
// the listing reports more: every row arrives and the add ends (a turn that put the last
// rows of one take in must still come back for what the listing told meanwhile).
TEST_F(AddCommands, ManyStartPathsAllArrive) {
  Start();
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "a.dvi", "x"));
  const size_t count = 8 * FolderAddSession::kBatch + 5;
  m_frame->AddStartPaths(std::vector<wxString>(count, files / "a.dvi"));
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 120.0)) << List()->ShownRowCount();
  EXPECT_EQ(List()->ShownRowCount(), static_cast<long>(count));
  EXPECT_EQ(LogMessages().back(), wxString::Format(L"%zu ファイルが追加されました．", count));
}

// A turn of the window that took everything the listing had, while the listing goes on,
// waits for the listing's next report instead of coming again at once (where it would find
// nothing and keep the window turning for nothing). Here the listing gives one batch, then
// says nothing through a long stretch of missing paths, then ends: the turn after the batch
// is the one the end brings.
TEST_F(AddCommands, ATurnThatTookEverythingWaitsForTheListingsNextReport) {
  Start();
  ScratchDir files;
  for (size_t i = 0; i < FolderAddSession::kBatch; ++i)
    ASSERT_TRUE(WriteBytes(files / wxString::Format("%05zu.dvi", i), ""));
  std::vector<wxString> paths{files.Path()};
  for (int i = 0; i < 300000; ++i) paths.push_back(wxString::Format("/kelvane-missing/%d", i));
  auto reports = std::make_shared<int>(0);
  m_frame->Bind(EVT_BUSY_REPORT, [reports](wxThreadEvent& event) {
    ++*reports;
    event.Skip();
  });
  UndoHistory undo;
  FolderAddSession add(m_frame, List(), undo, std::move(paths), m_start->Path());
  ASSERT_TRUE(PumpUntil([&] { return *reports > 0; }, 60.0));
  // The batch goes in over a few turns, each but the last asking for the next one.
  int turns = 0;
  while (List()->ShownRowCount() < static_cast<long>(FolderAddSession::kBatch) && turns < 1000) {
    ASSERT_FALSE(add.Update()) << "the listing was over before the window took its batch";
    ++turns;
  }
  EXPECT_EQ(List()->ShownRowCount(), static_cast<long>(FolderAddSession::kBatch));
  *reports = -(turns - 1);  // the turns asked for, still queued
  ASSERT_TRUE(PumpUntil([&] { return *reports > 0; }, 120.0));
  EXPECT_TRUE(add.Update()) << "a turn came before the listing's end";
  EXPECT_EQ(List()->ShownRowCount(), static_cast<long>(FolderAddSession::kBatch));
}

// A flood of paths that cannot be added (a later start's, say) names the first ones only,
// then their count: the log gets NamedLines::kMaxNamed + 1 lines, however many there are.
TEST_F(AddCommands, StartPathsThatCannotBeAddedAreNamedUpToALimit) {
  Start();
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "real.dvi", "x"));
  std::vector<wxString> given;
  const size_t missing = 5000;
  for (size_t i = 0; i < missing; ++i) given.push_back(files / wxString::Format("gone%zu.dvi", i));
  given.push_back(files / "real.dvi");
  const size_t logBefore = LogMessages().size();
  m_frame->AddStartPaths(given);
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
  const std::vector<wxString> log = LogMessages();
  const std::vector<wxString> added(log.begin() + static_cast<long>(logBefore), log.end());
  ASSERT_EQ(added.size(), NamedLines::kMaxNamed + 2) << added.back();
  EXPECT_EQ(added.front(), given.front() + L" を追加できません．（" + SystemReason(ENOENT) + L"）");
  EXPECT_EQ(added[NamedLines::kMaxNamed],
            wxString::Format(L"ほかに %zu 個のパスを追加できませんでした．",
                             missing - NamedLines::kMaxNamed));
  EXPECT_EQ(added.back(), L"1 ファイルが追加されました．");
  EXPECT_EQ(Rows(List()), std::vector<wxString>{files / "real.dvi"});
}
}  // namespace

namespace {
// A saved list opens again as the rows it was saved from; lines that name no file are
// named in the log, twenty at most, and left out.
TEST_F(AddCommands, ASavedListOpensAgain) {
  Start();
  ScratchDir files;
  const std::vector<wxString> names = {L"a b.dvi", L"日本語 図.eps", L"-n.dvi"};
  std::vector<wxString> saved;
  for (const wxString& name : names) {
    ASSERT_TRUE(WriteBytes(files / name, "x"));
    saved.push_back(files / name);
  }
  AppendRows(List(), saved);
  const wxString listFile = files / "list.txt";
  m_frame->GetPickers().chooseSaveFile = [&](wxWindow*, const wxString&, const wxString&,
                                             const wxString&) {
    return std::optional<wxString>(listFile);
  };
  Menu(ID_SAVE_LIST);
  Menu(ID_CLEAR_LIST);
  wxArrayString chosen;
  chosen.push_back(listFile);
  m_frame->GetPickers().chooseFiles = [&](wxWindow*, const wxString& message, const wxString&,
                                          const wxString&) {
    EXPECT_EQ(message, wxString(L"ファイルリストを開く"));
    return std::optional<wxArrayString>(chosen);
  };
  const size_t before = LogMessages().size();
  Menu(ID_OPEN_LIST);
  EXPECT_EQ(Rows(List()), saved);
  const std::vector<wxString> opened = LogMessages();
  EXPECT_EQ(std::vector<wxString>(opened.begin() + static_cast<long>(before), opened.end()),
            (std::vector<wxString>{listFile, L"3 ファイルが追加されました．"}));

  // Written by hand: CR LF ends, a blank line, a folder and 22 paths that do not exist.
  std::string bytes = FileNameBytes(saved[0]) + "\r\n\r\n" + FileNameBytes(files.Path()) + "\r\n";
  for (int i = 0; i < 22; ++i)
    bytes += FileNameBytes(files / wxString::Format("gone%d.dvi", i)) + "\n";
  ASSERT_TRUE(WriteBytes(listFile, bytes));
  Menu(ID_CLEAR_LIST);
  const size_t start = LogMessages().size();
  Menu(ID_OPEN_LIST);
  EXPECT_EQ(Rows(List()), std::vector<wxString>{saved[0]});
  const std::vector<wxString> all = LogMessages();
  const std::vector<wxString> log(all.begin() + static_cast<long>(start), all.end());
  ASSERT_EQ(log.size(), 1u + 20u + 2u);
  EXPECT_EQ(log[1], files.Path() + L" を追加できません．（フォルダです）");
  EXPECT_EQ(log[2], files / "gone0.dvi" + L" を追加できません．（" + SystemReason(ENOENT) + L"）");
  EXPECT_EQ(log[21], wxString(L"ほかに 3 行を追加しませんでした．"));
  EXPECT_EQ(log[22], wxString(L"1 ファイルが追加されました．"));
  Menu(ID_UNDO);
  EXPECT_TRUE(Rows(List()).empty());
}

// A list another program wrote, in each encoding Notepad saves: every line is added or named
// in the log with its reason; Japanese, Korean, a character beyond the BMP and half-width
// kana all arrive. On Windows also the code page (CP932), its ﾏｷ (CF B7, UTF-8 too) included.
TEST_F(AddCommands, AListInEveryEncodingNotepadWritesOpensWhole) {
  Start();
  ScratchDir files;
  std::vector<wxString> names = {L"日本語 図.dvi",
                                 wxString::FromUTF8("\xED\x95\x9C\xF0\x9F\x98\x80.dvi"), L"ﾏｷ.dvi"};
  std::vector<wxString> paths;
  for (const wxString& name : names) {
    ASSERT_TRUE(WriteBytes(files / name, "x"));
    paths.push_back(files / name);
  }
  const wxString gone = files / L"ない.dvi";
  wxString text;
  for (const wxString& path : paths) text += path + L"\r\n";
  text += gone + L"\r\n";
  std::vector<std::pair<const char*, std::string>> lists = {
      {"UTF-8", Utf8Of(text)},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Utf8Of(text)},
      {"UTF-16 LE", Utf16Of(text, false)},
      {"UTF-16 BE", Utf16Of(text, true)},
  };
  if (kOnWindows) {
    // What CP932 holds: the Japanese name and the kana, whose bytes are UTF-8 too.
    std::string cp932;
    for (const wxString& path : {paths[0], paths[2], gone})
      cp932 += std::string(path.mb_str(wxConvLocal)) + "\r\n";
    lists.emplace_back("CP932", cp932);
  }
  const wxString listFile = files / "list.txt";
  wxArrayString chosen;
  chosen.push_back(listFile);
  m_frame->GetPickers().chooseFiles = [&](wxWindow*, const wxString&, const wxString&,
                                          const wxString&) {
    return std::optional<wxArrayString>(chosen);
  };
  for (const auto& [what, bytes] : lists) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WriteBytes(listFile, bytes));
    Menu(ID_CLEAR_LIST);
    const size_t start = LogMessages().size();
    Menu(ID_OPEN_LIST);
    const std::vector<wxString> expected =
        std::string(what) == "CP932" ? std::vector<wxString>{paths[0], paths[2]} : paths;
    EXPECT_EQ(Rows(List()), expected);
    const std::vector<wxString> all = LogMessages();
    EXPECT_EQ(std::vector<wxString>(all.begin() + static_cast<long>(start), all.end()),
              (std::vector<wxString>{
                  listFile, gone + L" を追加できません．（" + SystemReason(ENOENT) + L"）",
                  wxString::Format(L"%zu ファイルが追加されました．", expected.size())}));
  }
}

// Names with a line end go through save and open as they are, each said once at the save;
// plain names, marker-like text in them included, are written as lines of their own as
// before. POSIX systems: Windows names hold no line ends.
#ifndef _WIN32
TEST_F(AddCommands, NamesWithLineEndsSurviveASavedList) {
  Start();
  ScratchDir files;
  const struct {
    const char* name;
    bool escaped;
  } cases[] = {
      {"new\nline.dvi", true}, {"plain.dvi", false}, {"end\r.dvi", true},
      {"100%0A.dvi", false},   {"*star.dvi", false}, {"two\n\nends%25.dvi", true},
      {"caf\xe9\n.dvi", true},  // bytes that are not UTF-8
  };
  std::vector<wxString> saved;
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(files / FromFileNameBytes(c.name), "x")) << c.name;
    saved.push_back(files / FromFileNameBytes(c.name));
  }
  AppendRows(List(), saved);
  const wxString listFile = files / "list.txt";
  m_frame->GetPickers().chooseSaveFile = [&](wxWindow*, const wxString&, const wxString&,
                                             const wxString&) {
    return std::optional<wxString>(listFile);
  };
  const size_t before = LogMessages().size();
  Menu(ID_SAVE_LIST);
  const std::vector<wxString> all = LogMessages();
  const std::vector<wxString> log(all.begin() + static_cast<long>(before), all.end());
  const std::string bytes = ReadBytes(listFile);
  size_t named = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string plain = FileNameBytes(saved[i]) + "\n";
    // A plain name is its own line, as earlier versions wrote it.
    EXPECT_EQ(bytes.find(plain) != std::string::npos, !cases[i].escaped);
    if (!cases[i].escaped) continue;
    ++named;
    const std::string line = ListFileLine(saved[i]);
    EXPECT_EQ(line[0], kEscapedListLine);
    EXPECT_NE(bytes.find(line), std::string::npos);
    const wxString written = FromFileNameBytes(line.substr(0, line.size() - 1));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const wxString& l) { return l.Contains(L" " + written + L" "); }),
              1);
  }
  EXPECT_EQ(log.size(), named) << "one line for each name written escaped, nothing else";
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(std::size(cases)));

  Menu(ID_CLEAR_LIST);
  wxArrayString chosen;
  chosen.push_back(listFile);
  m_frame->GetPickers().chooseFiles = [&](wxWindow*, const wxString&, const wxString&,
                                          const wxString&) {
    return std::optional<wxArrayString>(chosen);
  };
  const size_t opening = LogMessages().size();
  Menu(ID_OPEN_LIST);
  EXPECT_EQ(Rows(List()), saved);
  const std::vector<wxString> after = LogMessages();
  for (size_t i = opening; i < after.size(); ++i)
    EXPECT_EQ(after[i].Find(L"を追加できません"), wxNOT_FOUND) << after[i];
}
#endif
}  // namespace

namespace {
// A folder given from outside (the command line, a later start, Open With: all reach
// AddStartPaths) comes in the order "名前順に並べ替え" gives, the given paths in their own
// order; with folder_own_extension only the files of the command's extension come from it,
// and from the folder adds too, while a file given by name always comes.
class FolderOrder : public AddFolder {
 protected:
  // More names than a system could list in this order by chance.
  void MakeFiles() {
    for (int i = 1; i <= 12; ++i)
      for (const char* ext : {"dvi", "tex"})
        ASSERT_TRUE(WriteBytes(m_files / wxString::Format("f%d.%s", i, ext), "x"));
    ASSERT_TRUE(WriteBytes(m_files / "g.DVI", "x"));
    ASSERT_TRUE(WriteBytes(m_other / "z.log", "x"));
  }
  // The folder's files (of `ext`, or all) in natural order.
  std::vector<wxString> Sorted(const wxString& ext) const {
    std::vector<wxString> out;
    for (int i = 1; i <= 12; ++i)
      for (const char* e : {"dvi", "tex"})
        if (ext.empty() || ext == e) out.push_back(m_files / wxString::Format("f%d.%s", i, e));
    out.push_back(m_files / "g.DVI");
    return out;
  }
  ScratchDir m_files, m_other;
};

TEST_F(FolderOrder, FoldersFromOutsideComeInNameOrderTrimmedWhenAsked) {
  MakeFiles();
  // The fixture shows the fault: the system lists the folder in another order.
  std::vector<wxString> listed;
  ListFolderFiles(m_files.Path(), [&](const wxString& name) {
    listed.push_back(m_files / name);
    return true;
  });
  std::vector<wxString> naturalAll = Sorted("");
  ASSERT_NE(listed, naturalAll);
  std::sort(listed.begin(), listed.end());
  std::vector<wxString> sortedAll = naturalAll;
  std::sort(sortedAll.begin(), sortedAll.end());
  ASSERT_EQ(listed, sortedAll);

  const struct {
    bool ownExtension;
    std::vector<wxString> folderRows;
  } cases[] = {{false, naturalAll}, {true, Sorted("dvi")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ownExtension);
    Start();
    m_frame->GetExecSettings().folder_own_extension = c.ownExtension;
    // A file given by name comes whatever its extension, before and after the folder.
    m_frame->AddStartPaths({m_other / "z.log", m_files.Path(), m_files / "f3.tex"});
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsRunning(); }, 60.0));
    std::vector<wxString> expected = {m_other / "z.log"};
    expected.insert(expected.end(), c.folderRows.begin(), c.folderRows.end());
    expected.push_back(m_files / "f3.tex");
    EXPECT_EQ(Rows(List()), expected);

    // The folder adds keep to the extension as well (in the system's order).
    for (int command : {ID_ADD_FOLDER, ID_ADD_TREE}) {
      Menu(ID_CLEAR_LIST);
      AnswerFolder(m_files.Path());
      Menu(command);
      std::vector<wxString> rows = Rows(List());
      std::sort(rows.begin(), rows.end());
      std::vector<wxString> want = c.folderRows;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(rows, want) << command;
    }
    Close();
  }
  // The setting lives in kelvane.ini, off unless set.
  ASSERT_TRUE(wxRemoveFile(*m_start / "kelvane.ini"));
  Start();
  EXPECT_FALSE(m_frame->GetExecSettings().folder_own_extension);
  m_frame->GetExecSettings().folder_own_extension = true;
  Close();
  Start();
  EXPECT_TRUE(m_frame->GetExecSettings().folder_own_extension);
  EXPECT_EQ(m_frame->GetConfig()->Read(keys::kFolderOwnExtension.key, -1L), 1L);
}
}  // namespace
