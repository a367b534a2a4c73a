/*
 * Drives the frame's list commands by menu id and checks what they leave behind: the rows, the log
 * lines, the status text, the files on disk and the remembered folders. A typical test calls
 * Start(), fills the list with AppendRows, puts a canned answer into the frame's pickers, sends
 * Menu(id) and compares the outcome. The picker answers hang on the current frame, so a test that
 * starts again installs them again before the next command. LogMessages() is mostly compared as a
 * whole, so an extra or a missing line fails as well as a wrong one.
 */
#include <sys/stat.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/Settings.h"
#include "core/Constants.h"
#include "core/FileOps.h"
#include "core/TextUtil.h"
#include "support/GuiSupport.h"
#include "support/Platform.h"

namespace {
namespace fs = std::filesystem;
using ListCommands = FrameTest;

// Lets the tests hand the toolkit's strings to std::filesystem calls; every such path goes through
// NativePath.
fs::path Native(const wxString& path) { return NativePath(path); }

// An empty list is a case of its own: the command still logs and shows "Clear 0 files." instead of
// staying silent.
TEST_F(ListCommands, ClearDeletesEveryRowAndCountsThem) {
  for (size_t rows : {0, 3}) {
    SCOPED_TRACE(rows);
    Start();
    for (size_t i = 0; i < rows; ++i) List()->AppendPath(wxString::Format("/d/%zu.dvi", i));
    // One selected row out of three shows that the command ignores the selection: the count must
    // still be 3 and not 1.
    if (rows > 0) List()->SelectRow(0);
    Menu(ID_CLEAR_LIST);
    EXPECT_EQ(List()->ShownRowCount(), 0);
    const wxString message = wxString::Format("Clear %zu files.", rows);
    // The vector has one element in both rounds, so the log must also start empty after the second
    // Start().
    EXPECT_EQ(LogMessages(), std::vector<wxString>{message});
    EXPECT_EQ(Status(), message);
    Close();
  }
}

// Name order, duplicates and the order of adding from the menu, each one undo step.
TEST_F(ListCommands, NameOrderAndDuplicatesAreUndoSteps) {
  Start();
  // f10 stands before f2 and occurs twice, so numeric order, removal of the copy and order of
  // adding each give a different column.
  const std::vector<wxString> rows = {"/d/f10.dvi", "/d/f2.dvi", "/d/f10.dvi", "/d/f1.dvi"};
  AppendRows(List(), rows);
  // Digits compare as numbers: f2 comes before f10, where a plain character comparison would put
  // f10 first.
  Menu(ID_SORT_BY_NAME);
  EXPECT_EQ(Column(List(), 0),
            (std::vector<wxString>{"/d/f1.dvi", "/d/f2.dvi", "/d/f10.dvi", "/d/f10.dvi"}));
  Menu(ID_REMOVE_DUPLICATES);
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{"/d/f1.dvi", "/d/f2.dvi", "/d/f10.dvi"}));
  EXPECT_EQ(LogMessages().back(), wxString("Clear 1 files."));
  Menu(ID_SORT_BY_INSERTION);  // the order they were added, the copy gone
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{"/d/f10.dvi", "/d/f2.dvi", "/d/f1.dvi"}));
  // Three commands changed the list, so three undos walk back in reverse: to the name order with
  // three rows, then to the four rows before the copy was removed, then to the rows as first
  // added.
  Menu(ID_UNDO);
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{"/d/f1.dvi", "/d/f2.dvi", "/d/f10.dvi"}));
  Menu(ID_UNDO);
  // Just the number of rows matters here: the removed duplicate is back, making 3 rows 4 again.
  EXPECT_EQ(Column(List(), 3).size(), 4u);
  Menu(ID_UNDO);
  EXPECT_EQ(Column(List(), 0), rows);
}

// The part after the last dot of the file name decides, without regard to case. With "dvi" 4 of
// the 12 rows stay, so the message must read "Clear 8 files.".
TEST_F(ListCommands, RemoveOtherExtKeepsOnlyTheConfiguredExtensionInAnyCase) {
  // Near misses on purpose: "d.xdvi" merely ends in the letters, "e.dvi.gz" has them before the
  // last dot, and "/d.dvi/f" has them in the folder's name.
  const std::vector<wxString> rows = {"/d/first.jpg", "/d/readme", "/d/a.DVI", "/d/b.dvi",
                                      "/d/x.tar.gz",  "/d/c.Dvi",  "/d/name.", "/d/d.xdvi",
                                      "/d/e.dvi.gz",  "/d.dvi/f",  "/d/g.dvi", "/d/last.eps"};
  // An empty extension keeps names without a dot and names ending in one, 3 rows here. "tar.gz"
  // keeps nothing, because "x.tar.gz" counts as "gz".
  const struct {
    const char* extension;
    std::vector<wxString> kept;
  } cases[] = {
      {"dvi", {"/d/a.DVI", "/d/b.dvi", "/d/c.Dvi", "/d/g.dvi"}},
      {"DVI", {"/d/a.DVI", "/d/b.dvi", "/d/c.Dvi", "/d/g.dvi"}},
      {"", {"/d/readme", "/d/name.", "/d.dvi/f"}},
      {"tar.gz", {}},
      {"gz", {"/d/x.tar.gz", "/d/e.dvi.gz"}},
      {"png", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    Start();
    m_frame->GetExecSettings().extension = c.extension;
    AppendRows(List(), rows);
    Menu(ID_REMOVE_OTHER_EXT);
    EXPECT_EQ(Column(List(), 0), c.kept);
    const wxString message = wxString::Format("Clear %zu files.", rows.size() - c.kept.size());
    EXPECT_EQ(LogMessages(), std::vector<wxString>{message});
    EXPECT_EQ(Status(), message);
    // The command compares without case but must not rewrite the setting: "DVI" is still "DVI"
    // afterwards.
    EXPECT_EQ(m_frame->GetExecSettings().extension, wxString(c.extension));
    Close();
  }
}

// Answers the folder chooser without a dialog and records what the command asked it, so that a
// test can check the prompt after the copy.
class Copy : public FrameTest {
 protected:
  // Call it after Start() and before the command. The answer is captured by value because the
  // lambda outlives this call; std::nullopt plays a cancelled chooser.
  void AnswerFolder(std::optional<wxString> answer) {
    m_frame->GetPickers().chooseFolder = [this, answer](wxWindow*, const wxString& message,
                                                        const wxString& initial) {
      m_messages.push_back(message);
      m_initials.push_back(initial);
      return answer;
    };
  }
  std::vector<wxString> m_messages, m_initials;
};

// Both rows map to the same target, so copying the second would silently replace the first.
// "Already copied" refers to this run alone: the target left by an earlier copy is overwritten by
// the first row.
TEST_F(Copy, OfTwoRowsWithOneNameTheFirstIsCopiedAndTheSecondSkipped) {
  ScratchDir files;
  wxMkdir(files / "a");
  wxMkdir(files / "b");
  wxMkdir(files / "out");
  // Rows as the system names them: on Windows a "/" after the last "\\" is no separator.
  const wxString a = files / "a" + wxFILE_SEP_PATH + "x.jpg";
  const wxString b = files / "b" + wxFILE_SEP_PATH + "x.jpg";
  const wxString target = files / "out" + wxFILE_SEP_PATH + "x.jpg";
  ASSERT_TRUE(WriteBytes(a, "first"));
  ASSERT_TRUE(WriteBytes(b, "second"));
  // This text must be gone afterwards; if it stayed, a file that merely exists would have been
  // taken for one copied in this run.
  ASSERT_TRUE(WriteBytes(target, "from an earlier copy"));
  Start();
  AppendRows(List(), {a, b});
  AnswerFolder(files / "out");
  Menu(ID_COPY);
  EXPECT_EQ(m_messages, std::vector<wxString>{L"コピー先のフォルダ"});
  EXPECT_EQ(ReadBytes(target), "first");
  // Column 2 holds the path a row was copied to; the skipped row keeps an empty cell.
  EXPECT_EQ(Column(List(), 2), (std::vector<wxString>{target, wxString()}));
  // The log starts with the chosen folder, then has a line for the skipped row, and ends with the
  // number of real copies, 1 of 2.
  EXPECT_EQ(LogMessages(),
            (std::vector<wxString>{
                files / "out", b + L" は同じ名前のファイルを既にコピーしました．スキップします．",
                L"1 ファイルコピーしました"}));
  EXPECT_EQ(Status(), wxString());  // no line reaches the status bar
}

TEST_F(Copy, MissingFilesAreReportedAndNotCountedNamesWithoutExtensionKeepTheirName) {
  SKIP_ON_WINDOWS("a case is a name that is not UTF-8, which Windows names (UTF-16) cannot be");
  ScratchDir files;
  wxMkdir(files / "in");
  wxMkdir(files / "out");
  // A lone byte E9 is not valid UTF-8, so the name is built from raw bytes and converted with
  // FromFileNameBytes. A detour through a UTF-8 string would not give the same name back.
  const std::string odd = FileNameBytes(files / "in") + "/caf\xe9";
  ASSERT_TRUE(WriteBytes(files / "in/readme", "read me"));
  ASSERT_TRUE(WriteBytes(FromFileNameBytes(odd), "odd"));
  Start();
  // Two of the four files were not created. The "%s" in the last name must reach the log as it
  // stands, which fails if a message with the path in it is used as a format again.
  AppendRows(List(), {files / "in/gone.dvi", files / "in/readme", FromFileNameBytes(odd),
                      files / "in/100%s.dvi"});
  AnswerFolder(files / "out");
  Menu(ID_COPY);
  EXPECT_EQ(ReadBytes(files / "out/readme"), "read me");
  // The target is looked up by its raw bytes, so a copy whose odd byte was replaced or dropped on
  // the way is not found.
  EXPECT_EQ(ReadBytes(FromFileNameBytes(FileNameBytes(files / "out") + "/caf\xe9")), "odd");
  EXPECT_FALSE(wxFileExists(files / "out/gone.dvi"));
  // Only the rows that were copied show a target.
  EXPECT_EQ(Column(List(), 2),
            (std::vector<wxString>{wxString(), files / "out/readme",
                                   FromFileNameBytes(FileNameBytes(files / "out") + "/caf\xe9"),
                                   wxString()}));
  // The path is an argument here and not part of the format, so "100%s.dvi" comes out unchanged.
  const wxString missing = L"%s をコピーできませんでした．（No such file or directory）";
  EXPECT_EQ(LogMessages(),
            (std::vector<wxString>{files / "out", wxString::Format(missing, files / "in/gone.dvi"),
                                   wxString::Format(missing, files / "in/100%s.dvi"),
                                   L"2 ファイルコピーしました"}));
}

// Rows the copy must not touch or cannot copy: each is named in one line, only real copies
// count and show a target, and nothing already in the folder is lost.
// FIFOs, devices and small file systems: POSIX systems only.
#ifndef __WINDOWS__
TEST_F(Copy, RowsThatCannotBeCopiedAreSkippedWithTheirReason) {
  ScratchDir files;
  wxMkdir(files / "in");
  wxMkdir(files / "in/folder.dvi");
  wxMkdir(files / "out");
  // Opening a FIFO for reading blocks until something writes to it, so the command has to check
  // the file's type before it opens the row.
  ASSERT_EQ(mkfifo(FileNameBytes(files / "in/pipe.dvi").c_str(), 0644), 0);
  ASSERT_TRUE(WriteBytes(files / "in/b.dvi", "b"));
  // On POSIX a backslash is an ordinary character of a name. Splitting at it would turn this row
  // into a second "b.dvi" and have it skipped as a duplicate.
  ASSERT_TRUE(WriteBytes(files / "in/x\\b.dvi", "backslash"));
  ASSERT_TRUE(WriteBytes(files / "in/kept.dvi", "new"));
  ASSERT_TRUE(WriteBytes(files / "out/kept.dvi", "read-only"));
  // The folder itself stays writable, so replacing the file by a rename would succeed in spite of
  // this mode. The command must look at the permission of the target itself.
  fs::permissions(Native(files / "out/kept.dvi"), fs::perms(0444));
  Start();
  // Reading /dev/zero has no end; like the folder and the FIFO it must be turned away by its type.
  // That leaves 2 copies from 6 rows.
  AppendRows(List(), {files / "in/folder.dvi", files / "in/pipe.dvi", files / "in/b.dvi",
                      files / "in/x\\b.dvi", files / "in/kept.dvi", "/dev/zero"});
  AnswerFolder(files / "out");
  Menu(ID_COPY);  // a FIFO row would hang here

  EXPECT_EQ(ReadBytes(files / "out/b.dvi"), "b");
  EXPECT_EQ(ReadBytes(files / "out/x\\b.dvi"), "backslash");
  EXPECT_EQ(ReadBytes(files / "out/kept.dvi"), "read-only");
  EXPECT_EQ(fs::status(Native(files / "out/kept.dvi")).permissions(), fs::perms(0444));
  // The complete listing also catches leftovers that the checks by name would miss, such as a
  // temporary file or an empty "pipe.dvi".
  std::vector<wxString> names;
  for (const auto& entry : fs::directory_iterator(Native(files / "out")))
    names.push_back(FromFileNameBytes(entry.path().filename().string()));
  // The order of a directory_iterator is unspecified, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<wxString>{"b.dvi", "kept.dvi", "x\\b.dvi"}));
  EXPECT_EQ(Column(List(), 2),
            (std::vector<wxString>{wxString(), wxString(), files / "out/b.dvi",
                                   files / "out/x\\b.dvi", wxString(), wxString()}));
  const wxString notRegular = L"%s は通常のファイルではありません．スキップします．";
  EXPECT_EQ(LogMessages(),
            (std::vector<wxString>{
                files / "out", wxString::Format(notRegular, files / "in/folder.dvi"),
                wxString::Format(notRegular, files / "in/pipe.dvi"),
                files / L"out/kept.dvi は書き込み禁止です．スキップします．",
                wxString::Format(notRegular, "/dev/zero"), L"2 ファイルコピーしました"}));
}

// The sizes make the order of work visible. The old 600 KiB and the new 700 KiB need 1300 KiB
// together and do not fit into 1 MiB, but the new file alone would. Truncating or deleting the old
// target first would therefore succeed and fail this test.
TEST_F(Copy, OntoAFullDiskTheOldTargetStaysAndNoPartialFileIsLeft) {
  ScratchDir files;
  wxMkdir(files / "out");
  // The mount comes before the files are written, as it hides what the folder held. Declared after
  // `files`, it is destroyed before the folder it sits on.
  SmallTmpfs small(files / "out", "1m");
  if (!small.ok()) GTEST_SKIP() << "mounting needs root";
  const std::string good(600 * 1024, 'g');
  ASSERT_TRUE(WriteBytes(files / "out/big.bin", good));
  ASSERT_TRUE(WriteBytes(files / "big.bin", std::string(700 * 1024, 'n')));
  Start();
  AppendRows(List(), {files / "big.bin"});
  AnswerFolder(files / "out");
  Menu(ID_COPY);
  EXPECT_EQ(ReadBytes(files / "out/big.bin"), good);
  // One entry means that the old target is all there is: no partly written file remains beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Native(files / "out")), {}), 1);
  EXPECT_EQ(Column(List(), 2), std::vector<wxString>{wxString()});
  EXPECT_EQ(
      LogMessages(),
      (std::vector<wxString>{
          files / "out", files / L"big.bin をコピーできませんでした．（No space left on device）",
          L"0 ファイルコピーしました"}));
}

// Copies that would land on the listed file itself must leave it alone.
#endif

// Each case reaches the source by another route, so comparing path strings is not enough; the
// command has to recognise the file itself. The second row is an ordinary file that shows the run
// going on after the skip.
TEST_F(Copy, ATargetThatIsTheSourceItselfIsSkipped) {
  SKIP_ON_WINDOWS("the cases reach the source through symbolic and hard links made the POSIX way");
  const struct {
    const char* what;
    // Sets up the files below `root` and gives the folder to copy into.
    std::function<wxString(const ScratchDir& root)> setUp;
    const char* symlink;  // a link that must still be one afterwards, or nullptr
  } cases[] = {
      {"own folder", [](const ScratchDir& r) { return r / "in"; }, nullptr},
      {"own folder spelt another way", [](const ScratchDir& r) { return r / "in/../in/."; },
       nullptr},
      {"folder reached through a symlink",
       [](const ScratchDir& r) {
         // The target's path differs from the row's path, yet the folder behind the link is the
         // source's own.
         fs::create_directory_symlink(Native(r / "in"), Native(r / "via"));
         return r / "via";
       },
       "via"},
      {"symlink to the source in the folder",
       [](const ScratchDir& r) {
         wxMkdir(r / "out");
         // Opening this target for writing would follow the link and empty the source before it
         // was read.
         fs::create_symlink(Native(r / "in/x.dvi"), Native(r / "out/x.dvi"));
         return r / "out";
       },
       "out/x.dvi"},
      {"hard link to the source in the folder",
       [](const ScratchDir& r) {
         wxMkdir(r / "out");
         // Resolving links does not help here: both names are equally real and have different
         // paths, and just the identity of the file on disk shows that they are one.
         fs::create_hard_link(Native(r / "in/x.dvi"), Native(r / "out/x.dvi"));
         return r / "out";
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir root;
    wxMkdir(root / "in");
    wxMkdir(root / "other");
    wxMkdir(root / "witness");
    ASSERT_TRUE(WriteBytes(root / "in/x.dvi", "the only copy"));
    ASSERT_TRUE(WriteBytes(root / "other/y.dvi", "y"));
    // A second name of the source elsewhere shows whether the file itself survived.
    fs::create_hard_link(Native(root / "in/x.dvi"), Native(root / "witness/x.dvi"));
    const wxString folder = c.setUp(root);
    // Counted after setUp, because the hard link case adds a name: 3 there (in, witness, out) and
    // 2 in the other cases.
    const auto links = fs::hard_link_count(Native(root / "in/x.dvi"));

    Start();
    AppendRows(List(), {root / "in/x.dvi", root / "other/y.dvi"});
    AnswerFolder(folder);
    Menu(ID_COPY);

    EXPECT_EQ(ReadBytes(root / "in/x.dvi"), "the only copy");
    // Equal contents are not enough: a source deleted and written anew would read the same but
    // would no longer be the file the witness names.
    EXPECT_TRUE(fs::equivalent(Native(root / "in/x.dvi"), Native(root / "witness/x.dvi")));
    EXPECT_EQ(fs::hard_link_count(Native(root / "in/x.dvi")), links);
    // A copy that replaced the link with a regular file would leave the source intact, so the link
    // needs its own check.
    if (c.symlink) {
      EXPECT_TRUE(fs::is_symlink(Native(root / c.symlink)));
    }
    EXPECT_EQ(ReadBytes(folder + "/y.dvi"), "y");  // the next row is still copied
    EXPECT_EQ(Column(List(), 2), (std::vector<wxString>{wxString(), folder + "/y.dvi"}));
    EXPECT_EQ(LogMessages(),
              (std::vector<wxString>{
                  folder, root / L"in/x.dvi はコピー元と同じファイルです．スキップします．",
                  L"1 ファイルコピーしました"}));
    Close();
  }
}

// The add-folder and copy choosers open where the user confirmed last, also after a
// restart (at first: the home folder, and the copy's default); a cancelled chooser changes
// nothing.
TEST_F(ListCommands, FolderChoosersRememberTheLastConfirmedFolder) {
  // Each command has its own settings key and its own first folder; the key also labels the case
  // in a failure.
  const struct {
    int command;
    const wxString& key;
    wxString firstInitial;
  } cases[] = {
      {ID_ADD_FOLDER, keys::kAddFolderDlg.key, wxGetHomeDir()},  // never the "recent" view
      {ID_COPY, keys::kCopyFolderPath.key, wxString("selected") + wxFILE_SEP_PATH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.utf8_string());
    ScratchDir chosen;
    std::vector<wxString> initials;
    // Used anew after every Start(), since the answer belongs to that frame's pickers. `folder` is
    // copied into the inner lambda, while `initials` is shared by reference and collects the
    // folders across all three starts.
    const auto answer = [&](std::optional<wxString> folder) {
      m_frame->GetPickers().chooseFolder = [&initials, folder](wxWindow*, const wxString&,
                                                               const wxString& initial) {
        initials.push_back(initial);
        return folder;
      };
    };
    Start();
    // Cancel, confirm, then a cancel in each of two new starts. The expected folders are first,
    // first, chosen, chosen: the second shows that a cancel stores nothing, the last that a cancel
    // does not erase what was stored.
    answer(std::nullopt);
    Menu(c.command);
    answer(chosen.Path());
    Menu(c.command);
    Close();
    Start();
    answer(std::nullopt);
    Menu(c.command);
    Close();
    Start();
    answer(std::nullopt);
    Menu(c.command);
    EXPECT_EQ(initials, (std::vector<wxString>{c.firstInitial, c.firstInitial, chosen.Path(),
                                               chosen.Path()}));
    Close();
    // Starts share the settings file, so it is removed before the next command's case, which again
    // expects a first start. It goes after Close(), when the frame no longer needs it.
    wxRemoveFile(SettingsFilePath(m_start->Path()));
  }
}

// Answers the save chooser without a dialog and counts how often it was asked, so a command that
// skipped the question is noticed too.
class SaveList : public FrameTest {
 protected:
  void AnswerSave(std::optional<wxString> answer) {
    m_frame->GetPickers().chooseSaveFile = [this, answer](wxWindow* parent, const wxString& message,
                                                          const wxString& wildcard,
                                                          const wxString&) {
      // These checks run inside the command, each time it opens the chooser; a test that uses the
      // fixture need not repeat them.
      EXPECT_EQ(parent, m_frame);
      EXPECT_EQ(message, wxString(L"ファイルリストの保存"));
      EXPECT_EQ(wildcard, wxString(L"テキストファイル(*.txt)|*.txt"));
      ++m_asked;
      return answer;
    };
  }
  int m_asked = 0;
};

TEST_F(SaveList, WritesEachRowPathAndALineFeedInRowOrder) {
  ScratchDir out;
  // Neither byte is valid UTF-8 at its place, so the name survives in the list file only if the
  // path is written back byte for byte.
  const std::string odd = FileNameBytes(out.Path()) + "/caf\xe9 \xff.dvi";
  const wxString japanese = wxString(L"/データ/写真 1.jpg");
  struct Case {
    const char* what;
    std::vector<wxString> rows;
    int headerClicks;
    std::string bytes;
  };
  // The expected bytes differ by platform in code page and line ending, so each has its own table;
  // both have four cases, which the count at the end relies on.
  const std::vector<Case> cases =
      kOnWindows
          // The system's code page (CP932 under a Japanese locale) and CR LF; a character
          // outside the code page becomes "?".
          ? std::vector<Case>{{"two rows",
                               {"/d/a.dvi", japanese},
                               0,
                               "/d/a.dvi\r\n/\x83\x66\x81\x5b\x83\x5e/\x8e\xca\x90\x5e 1.jpg\r\n"},
                              {"empty list", {}, 0, ""},
                              {"a percent sign", {"/d/100%s"}, 0, "/d/100%s\r\n"},
                              {"after header clicks",
                               {"/d/1", "/d/2", "/d/3"},
                               2,
                               "/d/3\r\n/d/2\r\n/d/1\r\n"}}
          : std::vector<Case>{
                {"two rows",
                 {"/d/a.dvi", japanese},
                 0,
                 "/d/a.dvi\n" + FileNameBytes(japanese) + "\n"},
                {"empty list", {}, 0, ""},
                {"name that is not UTF-8",
                 {FromFileNameBytes(odd), "/d/100%s"},
                 0,
                 odd + "\n/d/100%s\n"},
                {"after header clicks", {"/d/1", "/d/2", "/d/3"}, 2, "/d/3\n/d/2\n/d/1\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const wxString target = out / "list.txt";
    // Longer than the first case's result and all the more so than the empty one: a save that did
    // not truncate the file would leave a tail of this text.
    ASSERT_TRUE(WriteBytes(target, "an older and longer list\nwith two lines\n"));
    Start();
    AppendRows(List(), c.rows);
    // The file follows the order shown, not the order of adding: after two clicks rows 1, 2, 3 are
    // written as 3, 2, 1.
    for (int i = 0; i < c.headerClicks; ++i) ClickHeader(List());
    AnswerSave(target);
    Menu(ID_SAVE_LIST);
    EXPECT_EQ(ReadBytes(target), c.bytes);
    EXPECT_EQ(Status(), wxString::Format("It saves as %s.", target));
    EXPECT_TRUE(LogMessages().empty());
    Close();
  }
  // One question per case. m_asked belongs to the fixture and so runs on across the four starts.
  EXPECT_EQ(m_asked, 4);
}

// Names the list's code cannot hold: on Windows (the system's code page) a character outside
// it is written as one "?" (a surrogate pair too), each such path gets a log line, up to 20,
// then a count, and the status bar gives the number. Elsewhere every name is kept.
TEST_F(SaveList, NamesTheFileCannotHoldAreNamedAndCounted) {
  ScratchDir out;
  const wxString target = out / "list.txt";
  // The first path fits the Japanese code page and must not be reported. The last two hold a
  // character beyond U+FFFF, two units in UTF-16, which must still become a single "?".
  std::vector<wxString> rows = {L"/d/日本語.dvi", L"/d/caf\u00e9.dvi", L"/d/\ud55c.dvi",
                                wxString::FromUTF8("/d/\xf0\x9f\x98\x80.dvi"),
                                wxString::FromUTF8("/d/\xf0\xa0\xae\xb7野家.dvi")};
  // With these there are 24 rows, 23 of which do not fit: enough to pass the limit of 20 log lines
  // and leave 3 for the closing count.
  for (int i = 0; i < 19; ++i) rows.push_back(wxString::Format(L"/e/\u2603%02d.dvi", i));
  Start();
  AppendRows(List(), rows);
  AnswerSave(target);
  Menu(ID_SAVE_LIST);
  if (!kOnWindows) {
    std::string bytes;
    // Off Windows the file names' own bytes are written, so nothing is replaced and nothing is
    // logged.
    for (const wxString& row : rows) bytes += FileNameBytes(row) + "\n";
    EXPECT_EQ(ReadBytes(target), bytes);
    EXPECT_EQ(Status(), wxString::Format("It saves as %s.", target));
    EXPECT_TRUE(LogMessages().empty());
    return;
  }
  std::string bytes =
      "/d/\x93\xfa\x96\x7b\x8c\xea.dvi\r\n/d/caf?.dvi\r\n/d/?.dvi\r\n/d/?.dvi\r\n"
      "/d/?\x96\xec\x89\xc6.dvi\r\n";
  for (int i = 0; i < 19; ++i) bytes += wxString::Format("/e/?%02d.dvi\r\n", i).ToStdString();
  EXPECT_EQ(ReadBytes(target), bytes);
  std::vector<wxString> lines;
  // Rows 1 to 20 get a line each: the four special names and the first 16 of the numbered ones.
  // Row 0 fits and is left out.
  for (size_t i = 1; i < 21; ++i)
    lines.push_back(rows[i] +
                    L" はファイルの文字コードにない文字を含むので，その文字を ? にして書きました．");
  lines.push_back(L"ほかに 3 個のパスも文字を ? にして書きました．");
  EXPECT_EQ(LogMessages(), lines);
  EXPECT_EQ(Status(), wxString::Format("It saves as %s.", target) +
                          L" 23 個のパスは文字を ? にして書きました．");
}

TEST_F(SaveList, AFailedSaveIsReportedAndCancelChangesNothing) {
  ScratchDir out;
  ASSERT_TRUE(WriteBytes(out / "plain", "not a folder"));
  // The parent of the target is a regular file, so the path cannot be created whatever rights the
  // user has.
  const wxString target = out / "plain/list.txt";
  Start();
  AppendRows(List(), {"/d/a.dvi"});
  AnswerSave(target);
  Menu(ID_SAVE_LIST);
  EXPECT_EQ(Status(), wxString::Format("Error, It hasn't saved as %s.", target));
  EXPECT_EQ(ReadBytes(out / "plain"), "not a folder");
  EXPECT_FALSE(LogMessages().empty());  // the toolkit says why

  // The status must change from the error to the cancel text, and the count of 2 proves that the
  // chooser was opened again after the failure.
  AnswerSave(std::nullopt);
  Menu(ID_SAVE_LIST);
  EXPECT_EQ(Status(), wxString("File Save Dialog"));
  EXPECT_EQ(m_asked, 2);
}
}  // namespace

namespace {
TEST_F(SaveList, ASymlinkedListStaysALinkAndAReadOnlyListIsNotWritten) {
  ScratchDir out;
  ASSERT_TRUE(WriteBytes(out / "locked.txt", "kept\n"));
  // The write permission is taken from the file and not from its folder, which stays writable; the
  // save must fail instead of swapping in a new file.
  fs::permissions(Native(out / "locked.txt"), fs::perms(0444));
  Start();
  AppendRows(List(), {"/d/a.dvi"});

  AnswerSave(out / "locked.txt");
  Menu(ID_SAVE_LIST);
  EXPECT_EQ(Status(), wxString::Format("Error, It hasn't saved as %s.", out / "locked.txt"));
  EXPECT_EQ(LogMessages(),
            std::vector<wxString>{wxGetTranslation("Error: ") + out / "locked.txt" +
                                  L" に書き込めませんでした．（" + SystemReason(EACCES) + L"）"});
  EXPECT_EQ(ReadBytes(out / "locked.txt"), "kept\n");
  fs::permissions(Native(out / "locked.txt"),
                  fs::perms(0644));  // Windows removes no read-only file

  SKIP_ON_WINDOWS("wine cannot make symbolic links (\"Function not implemented\")");
  wxMkdir(out / "real");
  ASSERT_TRUE(WriteBytes(out / "real/list.txt", "old\n"));
  // A relative link target is resolved from the link's own folder, so this leads to
  // out/real/list.txt and not to a path below the working directory.
  fs::create_symlink("real/list.txt", Native(out / "list.txt"));
  AnswerSave(out / "list.txt");
  Menu(ID_SAVE_LIST);
  EXPECT_EQ(Status(), wxString::Format("It saves as %s.", out / "list.txt"));
  // Writing a new file over the link's name would also report success, but would leave a regular
  // file here and the old text in real/list.txt.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Native(out / "list.txt"))));
  EXPECT_EQ(ReadBytes(out / "real/list.txt"), "/d/a.dvi\n");
  EXPECT_EQ(LogMessages().size(), 1u);  // a save that worked adds no line
}
}  // namespace

namespace {
// The save and open-list dialogs open in the folder of the list last saved or opened (kept
// in kelvane.ini across starts), else in the start folder; never in the folder of the last
// row run (the working folder), and the add-files dialog stays where it was.
TEST_F(ListCommands, TheListDialogsOpenWhereTheLastListWasSavedOrOpened) {
  ScratchDir savedIn, openedIn, elsewhere;
  std::vector<wxString> asked;  // "save <folder>" or "open <folder>", in order
  // Both choosers write into `asked`, so the folders appear in the order of the commands. The
  // paths are captured by value because the lambdas outlive this call.
  const auto answer = [&](const wxString& saveTo, const wxString& open) {
    Pickers& p = m_frame->GetPickers();
    p.chooseSaveFile = [&asked, saveTo](wxWindow*, const wxString&, const wxString&,
                                        const wxString& folder) {
      asked.push_back("save " + folder);
      return std::optional<wxString>(saveTo);
    };
    p.chooseFiles = [&asked, open](wxWindow*, const wxString& message, const wxString&,
                                   const wxString& folder) {
      // Opening a list and adding files share this chooser; the dialog's title is what tells them
      // apart.
      asked.push_back((message == L"ファイルリストを開く" ? "open " : "add ") + folder);
      wxArrayString chosen;
      chosen.push_back(open);
      return std::optional<wxArrayString>(chosen);
    };
  };
  ASSERT_TRUE(WriteBytes(openedIn / "l.txt", ""));
  Start();
  const wxString start = m_start->Path();
  answer(savedIn / "list.txt", openedIn / "l.txt");
  wxSetWorkingDirectory(elsewhere.Path());  // as a run leaves it: the last row's folder
  Menu(ID_SAVE_LIST);                       // first: the start folder
  Menu(ID_SAVE_LIST);                       // where it was saved
  Menu(ID_OPEN_LIST);                       // where it was saved
  Menu(ID_SAVE_LIST);                       // where one was opened
  Menu(ID_ADD_FILES);                       // the add dialog: the working folder, as before
  Close();
  EXPECT_EQ(asked,
            (std::vector<wxString>{"save " + start, "save " + savedIn.Path(),
                                   "open " + savedIn.Path(), "save " + openedIn.Path(), "add "}));
  // A later start remembers where the last list went; a folder that has gone gives the
  // start folder again.
  asked.clear();
  Start();
  // The last list command before Close() saved into savedIn. The add dialog came later and picked
  // a file in openedIn, yet it must not move the remembered folder.
  EXPECT_EQ(m_frame->GetConfig()->Read(keys::kListFolder.key, "(none)"), savedIn.Path());
  answer(savedIn / "list.txt", openedIn / "l.txt");
  Menu(ID_OPEN_LIST);
  // The open just before this stored openedIn; the write replaces it with a folder that was not
  // created, so the next dialog must fall back to the start folder.
  m_frame->GetConfig()->Write(keys::kListFolder.key, savedIn / "gone");
  Menu(ID_OPEN_LIST);
  EXPECT_EQ(asked, (std::vector<wxString>{"open " + savedIn.Path(), "open " + start}));
}
}  // namespace
