/*
 * Sends the Run command to the real window and checks what reached the configured program, mostly
 * with a tool that records its folder and arguments in a file. A test opens the window with Start,
 * sets ExecSettings, creates a Recording, appends paths and sends ID_RUN. The Recording has to
 * exist before the run, because the program finds the file through an environment variable that it
 * inherits. Records, log, status line and result column are read straight after Menu(ID_RUN), so
 * the tests rely on it returning only when the run is over.
 */
#include <wx/filefn.h>
#include <wx/utils.h>

#include <filesystem>

#include "core/TextUtil.h"
#include "settings/ExecDialog.h"
#include "exec/Runner.h"
#include "support/GuiSupport.h"
#include "support/Platform.h"
#include "tools/RuleDvi.h"

namespace {
using RunCommand = FrameTest;
using Args = std::vector<std::string>;

struct Record {
  std::string folder;
  Args args;
  bool operator==(const Record& o) const { return folder == o.folder && args == o.args; }
};

// GoogleTest prints a failed comparison with this. The brackets make blanks inside an argument and
// empty arguments visible.
std::ostream& operator<<(std::ostream& os, const Record& r) {
  os << r.folder << ":";
  for (const std::string& a : r.args) os << " [" << a << "]";
  return os;
}

// What tests/tools/record-args wrote: per run, its folder, argument count and arguments.
std::vector<Record> ReadRecords(const wxString& path) {
  const std::vector<std::string> fields = NulFields(ReadBytes(path));
  std::vector<Record> records;
  // Each turn needs a folder and a count, so a lone field at the end is ignored. For example the
  // fields /d, 2, -v, a.dvi, /e, 0 give one record with two arguments and one with none.
  for (size_t i = 0; i + 1 < fields.size();) {
    Record r{fields[i], {}};
    const size_t count = std::stoul(fields[i + 1]);
    i += 2;
    // The second condition keeps a record that was cut short from reading past the end; it just
    // gets fewer arguments.
    for (size_t k = 0; k < count && i < fields.size(); ++k) r.args.push_back(fields[i++]);
    records.push_back(r);
  }
  return records;
}

// Resolves symbolic links, so that a scratch folder reached through one still compares equal to
// the folder the program reports. The folder must exist, or canonical throws.
std::string Real(const wxString& folder) {
  return std::filesystem::canonical(NativePath(folder)).u8string();
}

// Records of the recording tool go to a file the test names.
class Recording {
 public:
  Recording() : m_file(m_dir / "record") { wxSetEnv("KELVANE_RECORD", m_file); }
  // Without this, programs started by later tests would still be told to record into this object's
  // file.
  ~Recording() { wxUnsetEnv("KELVANE_RECORD"); }
  std::vector<Record> Records() const { return ReadRecords(m_file); }

 private:
  // Declared before m_file, which the constructor builds from it.
  ScratchDir m_dir;
  wxString m_file;
};

TEST_F(RunCommand, EachNameReachesTheProgramExactlyInItsOwnFolder) {
  SKIP_ON_WINDOWS(
      "names hold quotes and bytes that are not UTF-8, and the log shows POSIX shell quoting; "
      "RunCommand.NamesReachTheProgramExactlyOnEveryPlatform covers Windows");
  Start();
  ScratchDir one, two;
  const wxString japanese = two / L"日本 フォルダ";
  ASSERT_TRUE(wxMkdir(japanese));
  // Neither byte sequence is valid UTF-8, so the name has to travel as raw bytes and cannot make
  // the trip through ordinary text conversion.
  const wxString raw = FromFileNameBytes("caf\xe9 \xff.dvi");
  ExecSettings& s = m_frame->GetExecSettings();
  // In order: program, options, input extension, output extension and the text between input and
  // output name. For "a b.dvi" this gives the arguments -v, "a b.dvi", -o and "a b.pdf".
  s = ExecSettings{TestTool("record-args"), "-v", "dvi", "pdf", " -o "};
  Recording recording;

  // Ten rows: the jpg is skipped for its extension, loose.dvi and /nonexistent/k.dvi fail for want
  // of a folder, and the other seven run.
  const wxString rows[] = {one / "x.jpg",        one / "a b.dvi",        one / "100%.dvi",
                           "loose.dvi",          one / "it's \"q\".dvi", one / "back\\slash.dvi",
                           "/nonexistent/k.dvi", one / "-n.dvi",         japanese + L"/日本語.dvi",
                           japanese + "/" + raw};
  for (const wxString& row : rows) List()->AppendPath(row);
  Menu(ID_RUN);

  const std::string first = Real(one.Path()), second = Real(japanese);
  // The program gets bare names because it runs in the row's folder. A name that begins with a
  // dash gets "./" in front, or the program would take -n.dvi for an option.
  const std::vector<Record> expected = {
      {first, {"-v", "a b.dvi", "-o", "a b.pdf"}},
      {first, {"-v", "100%.dvi", "-o", "100%.pdf"}},
      {first, {"-v", "it's \"q\".dvi", "-o", "it's \"q\".pdf"}},
      {first, {"-v", "back\\slash.dvi", "-o", "back\\slash.pdf"}},
      {first, {"-v", "./-n.dvi", "-o", "./-n.pdf"}},
      {second, {"-v", FileNameBytes(L"日本語.dvi"), "-o", FileNameBytes(L"日本語.pdf")}},
      {second, {"-v", "caf\xe9 \xff.dvi", "-o", "caf\xe9 \xff.pdf"}},
  };
  EXPECT_EQ(recording.Records(), expected);
  EXPECT_EQ(wxGetCwd(), japanese);  // left in the last entered row's folder
  // Two rows whose folder is missing count as failures.
  EXPECT_TRUE(Status().StartsWith(L"10 件: 成功 7，失敗 2，スキップ 1（")) << Status();

  const wxString tool = TestTool("record-args");
  const std::vector<wxString> log = LogMessages();
  const std::vector<wxString> start = {
      L"ファイルの拡張子(jpg)が異なります．スキップします．",
      one.Path() + L" に移動しました．",
      tool + L" -v 'a b.dvi' -o 'a b.pdf' を実行中．．．",
      L"終了",
      one.Path() + L" に移動しました．",
      tool + L" -v 100%.dvi -o 100%.pdf を実行中．．．",
      L"終了",
      L"loose.dvi 作業フォルダが見つかりません．スキップします．",
  };
  ASSERT_GE(log.size(), start.size());
  EXPECT_EQ(std::vector<wxString>(log.begin(), log.begin() + start.size()), start);
  EXPECT_NE(
      std::find(log.begin(), log.end(),
                wxString(L"/nonexistent/k.dvi 作業フォルダが見つかりません．スキップします．")),
      log.end());
  EXPECT_EQ(log.back(), Status());
  EXPECT_EQ(log[log.size() - 2], wxString(L"終了"));
  // Bytes that are not text are logged in the shell's $'...' form with hex escapes, so the line
  // can still be shown.
  EXPECT_EQ(log[log.size() - 3],
            tool + L" -v $'caf\\xe9 \\xff.dvi' -o $'caf\\xe9 \\xff.pdf' を実行中．．．");
}

// A settings file written by hand, as a Windows user writes it: the program's path with
// single backslashes and Japanese options in the system's code page (Notepad's "ANSI",
// CP932 here; ソ and 表 each end in the byte of a backslash). Elsewhere the file is UTF-8 and
// the backslash is in the program's name. The program runs with the arguments as written.
TEST_F(RunCommand, AHandWrittenSettingsFileReachesTheProgramAsWritten) {
  ScratchDir tools, files;
  const wxString program =
      kOnWindows ? tools.Path() + "\\rec\\recorder.exe" : tools.Path() + "/rec\\recorder";
  if (kOnWindows) {
    ASSERT_TRUE(wxMkdir(tools / "rec"));
  }
  std::filesystem::copy_file(NativePath(TestTool("record-args")), NativePath(program));
  // The Windows literal is split before the C because a hex escape takes in every hex digit that
  // follows: \x83C would be read as one number.
  const std::string option =
      kOnWindows ? std::string("-title \"\x93\xfa\x96{\x8c\xea \x83^\x83" "C\x83g\x83\x8b\" "
                               "\x83\x5c\x95\x5c")
                 : std::string(wxString(L"-title \"日本語 タイトル\" ソ表").utf8_str());
  // Has to be written before Start, which reads the settings; the single log line below comes from
  // that reading.
  ASSERT_TRUE(WriteBytes(*m_start / "kelvane.ini", "exec=" + FileNameBytes(program) +
                                                       "\r\noption=" + option + "\r\n"));
  Start();
  const std::vector<wxString> log = LogMessages();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].Find(L"書かれたとおりのパスとして読みました"), wxNOT_FOUND) << log[0];
  EXPECT_EQ(m_frame->GetExecSettings().exec, program);
  Recording recording;
  // The file is never created: the recording tool only notes the name, and only the folder has to
  // exist.
  List()->AppendPath(files / "a.dvi");
  Menu(ID_RUN);
  // The quotes in the option group words and are then dropped, so the title with its blank arrives
  // as one argument.
  const std::vector<Record> expected = {
      {Real(files.Path()), {"-title", FileNameBytes(L"日本語 タイトル"), FileNameBytes(L"ソ表"), "a.dvi"}}};
  EXPECT_EQ(recording.Records(), expected);
}

TEST_F(RunCommand, ACommandThatArrivesDuringARunIsDroppedNotKeptForAfterIt) {
  Start();
  ScratchDir files;
  m_frame->GetExecSettings() = ExecSettings{TestTool("record-args"), "", "dvi", "", ""};
  Recording recording;
  for (const char* name : {"a.dvi", "b.dvi", "c.dvi"}) List()->AppendPath(files / name);
  // A second Ctrl-R and a Ctrl-O pressed while the first run goes on.
  for (int id : {ID_RUN, ID_CLEAR_LIST}) {
    // Queued before the run starts, so the events are handled when an event loop next turns, which
    // is the run's own.
    wxCommandEvent again(wxEVT_MENU, id);
    m_frame->GetEventHandler()->AddPendingEvent(again);
  }
  Menu(ID_RUN);
  // Lets anything that was kept for later happen now, before the checks: a second run would leave
  // more than three records, a late clear an empty list.
  PumpPending();
  const std::vector<Record> records = recording.Records();
  ASSERT_EQ(records.size(), 3u);  // the list ran once
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i].args, Args{std::string(1, static_cast<char>('a' + i)) + ".dvi"});
  EXPECT_EQ(List()->ShownRowCount(), 3);  // and was not cleared afterwards
  EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(ID_RUN));
  EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(ID_STOP));
}

TEST_F(RunCommand, AProgramPathWithBlanksRunsTypedOrAsTheBrowseButtonStoresIt) {
  ScratchDir tools, rows;
  wxMkdir(tools / "My Tools");
  const wxString program = tools / "My Tools/record args";
  ASSERT_TRUE(wxCopyFile(TestTool("record-args"), program));
  ASSERT_TRUE(WriteBytes(rows / "a.dvi", "dvi"));
  // The plain path and the text the browse button stores must start the same program, although the
  // path has blanks in both its folder and its file name.
  for (const wxString& exec : {program, ProgramFieldText(program)}) {
    SCOPED_TRACE(exec.utf8_string());
    Start();
    m_frame->GetExecSettings() = ExecSettings{exec, "-v", "dvi", "", ""};
    // Created anew in each pass, so the records of the first form cannot count for the second.
    Recording recording;
    List()->AppendPath(rows / "a.dvi");
    Menu(ID_RUN);
    EXPECT_EQ(recording.Records(), (std::vector<Record>{{Real(rows.Path()), {"-v", "a.dvi"}}}));
    Close();
  }
}

TEST_F(RunCommand, AnEmptyOrBlankProgramRunsNothingAndSaysSo) {
  ScratchDir rows;
  // Once the listed file itself was run: here it would leave a record.
  ASSERT_TRUE(wxCopyFile(TestTool("record-args"), rows / "a.dvi"));
  for (const char* exec : {"", "   "}) {
    SCOPED_TRACE(exec);
    Start();
    m_frame->GetExecSettings() = ExecSettings{exec, "", "dvi", "", ""};
    Recording recording;
    List()->AppendPath(rows / "a.dvi");
    Menu(ID_RUN);
    // Compares the whole log: the message stands alone, with no line for a folder or a command.
    EXPECT_EQ(LogMessages(), std::vector<wxString>{L"実行するプログラムが設定されていません．"});
    EXPECT_TRUE(recording.Records().empty());
    Close();
  }
}

TEST_F(RunCommand, AnEmptyListRunsNothing) {
  Start();
  Menu(ID_RUN);
  EXPECT_TRUE(LogMessages().empty());
  // An empty list still gets its closing text in the status line, but nothing is logged.
  EXPECT_EQ(Status(), wxString("Run 0 files."));
}

// The percent signs in the file name and in the tool's output must come through unchanged, which
// they would not if such text were used as a format string.
TEST_F(RunCommand, AProgramThatFailsOrIsMissingIsReportedAndTheRunGoesOn) {
  struct Case {
    wxString exec;
    std::vector<wxString> afterCommand;  // the log after "… を実行中．．．" of the first row
  };
  const Case cases[] = {
      {"kelvane-no-such-program",
       {"kelvane-no-such-program: No such file or directory", L"終了",
        // The first row of the run says, once, that the program is missing and where it is set.
        L"プログラムを起動できませんでした．" + MissingProgramHint("kelvane-no-such-program")}},
      {TestTool("fail-loudly"),
       {"made 50% of 50%.dvi", "cannot finish 50%.dvi: 100% broken", L"終了",
        L"終了コード 3 でエラー終了しました．"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec.utf8_str());
    Start();
    ScratchDir files;
    m_frame->GetExecSettings() = ExecSettings{c.exec, "", "dvi", "", ""};
    List()->AppendPath(files / "50%.dvi");
    List()->AppendPath(files / "second.dvi");
    Menu(ID_RUN);
    std::vector<wxString> log = LogMessages();
    ASSERT_GE(log.size(), 2 + c.afterCommand.size());
    // Windows says why a program did not start in its own words, in the system's language.
    if (kOnWindows && log[2].StartsWith(c.exec + ": ")) log[2] = c.afterCommand[0];
    // The empty option leaves two blanks between the program and the file name.
    EXPECT_EQ(log[1], c.exec + L"  50%.dvi を実行中．．．");
    EXPECT_EQ(std::vector<wxString>(log.begin() + 2, log.begin() + 2 + c.afterCommand.size()),
              c.afterCommand);
    // The second row still ran.
    EXPECT_EQ(log[2 + c.afterCommand.size() + 1], c.exec + L"  second.dvi を実行中．．．");
    EXPECT_TRUE(Status().StartsWith(L"2 件: 成功 0，失敗 2，スキップ 0（")) << Status();
    Close();
  }
}

TEST_F(RunCommand, DefaultSettingsTurnARealDviFileIntoAPdfBesideIt) {
  if (kOnWindows) {
    if (!wxFileExists("C:\\ptex\\bin\\dvipdfm.exe")) GTEST_SKIP() << "no TeX in C:\\ptex";
  } else if (!wxFileExists("/usr/bin/dvipdfm")) {
    GTEST_SKIP() << "texlive-binaries is not installed";
  }
  Start();
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "rule.dvi", RuleDvi()));
  List()->AppendPath(files / "rule.dvi");
  Menu(ID_RUN);
  const std::vector<wxString> log = LogMessages();
  ASSERT_FALSE(log.empty());
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], wxString(L"終了"));
  EXPECT_TRUE(log.back().StartsWith(L"1 件: 成功 1，失敗 0，スキップ 0（")) << log.back();
  // Only the signature that opens a PDF file is checked, since the rest depends on the installed
  // TeX.
  EXPECT_EQ(ReadBytes(files / "rule.pdf").substr(0, 5), "%PDF-");

  // Skipping asks for the extension of what dvipdfm makes beside its input: without it no
  // row is skipped and no line claims so; with it the second run skips the row.
  m_frame->GetExecSettings().skip_up_to_date = true;
  for (const wxString made : {"", "pdf"}) {
    m_frame->GetExecSettings().made_ext = made;
    // The log grows from run to run, so only lines after this point belong to the run that
    // follows.
    const size_t before = LogMessages().size();
    Menu(ID_RUN);
    // The PDF from the run before is there in both passes. With no extension set nothing is looked
    // for and the row runs again; with "pdf" the file is found and the row is skipped.
    EXPECT_EQ(Column(List(), 3), std::vector<wxString>{made.empty() ? L"成功" : L"スキップ"});
    const std::vector<wxString> log = LogMessages();
    EXPECT_EQ(std::count(log.begin() + static_cast<long>(before), log.end(),
                         wxString(L"rule.pdf は最新です．スキップします．")),
              made.empty() ? 0 : 1);
  }
}
// Names that both Windows and POSIX allow, with what is special to a shell or to cmd.exe.
TEST_F(RunCommand, NamesReachTheProgramExactlyOnEveryPlatform) {
  Start();
  ScratchDir one;
  const wxString japanese = one / L"日本 フォルダ";
  ASSERT_TRUE(wxMkdir(japanese));
  m_frame->GetExecSettings() = ExecSettings{TestTool("record-args"), "-v", "dvi", "pdf", " -o "};
  Recording recording;
  // Paths are joined with the platform's own separator, and the prefix expected before -n.dvi uses
  // it too: "./" on POSIX, ".\" on Windows.
  const wxString sep(wxFILE_SEP_PATH);
  // Among these, %PATH% would be expanded and ^ and & would be interpreted if the command line
  // went through cmd.exe.
  const wxString names[] = {L"a b.dvi", L"100% %PATH%.dvi", L"^&!;'()=.dvi",
                            L"-n.dvi",  L"日本語.dvi",      L"\u00e9\u2603 \u4e02.dvi"};
  for (const wxString& name : names) List()->AppendPath(one.Path() + sep + name);
  // A row in another folder at the end, so the run also has to change folders between rows.
  List()->AppendPath(japanese + sep + L"写真.dvi");
  Menu(ID_RUN);

  // Builds the expected arguments in file name bytes, the form in which the records hold them.
  const auto args = [](const wxString& in, const wxString& out) {
    return Args{"-v", FileNameBytes(in), "-o", FileNameBytes(out)};
  };
  const std::string first = Real(one.Path());
  const std::vector<Record> expected = {
      {first, args(L"a b.dvi", L"a b.pdf")},
      {first, args(L"100% %PATH%.dvi", L"100% %PATH%.pdf")},
      {first, args(L"^&!;'()=.dvi", L"^&!;'()=.pdf")},
      {first, args(L"." + sep + L"-n.dvi", L"." + sep + L"-n.pdf")},
      {first, args(L"日本語.dvi", L"日本語.pdf")},
      {first, args(L"\u00e9\u2603 \u4e02.dvi", L"\u00e9\u2603 \u4e02.pdf")},
      {Real(japanese), args(L"写真.dvi", L"写真.pdf")},
  };
  EXPECT_EQ(recording.Records(), expected);
  // With no failure the status line has the closing text before the counts, while the last log
  // line checked below has the counts alone.
  EXPECT_TRUE(Status().StartsWith(L"Run 7 files.  7 件: 成功 7，失敗 0，スキップ 0（")) << Status();
  const std::vector<wxString> log = LogMessages();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], wxString(L"終了"));
  EXPECT_TRUE(log.back().StartsWith(L"7 件: 成功 7，失敗 0，スキップ 0（")) << log.back();
}
}  // namespace
