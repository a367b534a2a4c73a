/*
 * Opens the settings dialog from the menu as a user would, types into it, closes it with OK or
 * Cancel, and checks the window's ExecSettings, the log report and the settings file.
 * wxTEST_DIALOG answers the modal dialogs in the order its expectations are listed, and a
 * SeenDialog keeps what the dialog showed before the typing. A restart is played by Close(), which
 * leaves kelvane.ini written, and a second Start(), which reads it. One test builds the dialog
 * directly to watch its fields react.
 */
#include <wx/textfile.h>
#include <wx/uilocale.h>

#include "SettingsDialogExpectations.h"
#include "core/TextUtil.h"
#include "support/Platform.h"

namespace {
using ExecSettingsDialog = FrameTest;

// In order: program, options, input extension, output extension and output pipe. The last two are
// empty, so a report of these settings ends after its third line.
const ExecSettings kStart{L"/opt/tex/bin/dvipdfmx", L"-V 4", L"dvi", L"", L""};

TEST_F(ExecSettingsDialog, OkStoresTheFieldsAndReportsThem) {
  // Each case gives what is typed, what must be stored and what must be logged. The two extensions
  // and the pipe are lower-cased, in ASCII letters only: DVI becomes dvi, but the full-width ＤＶＩ
  // and Ä stay. Blanks in the pipe are kept, so " -O " becomes " -o ". An ExecFields without
  // values leaves the fields alone, while one of empty strings empties them.
  const struct {
    const char* what;
    ExecFields typed;
    ExecSettings stored;
    std::vector<wxString> report;
  } cases[] = {
      {"capitals in the lower-cased fields only",
       {L"/Opt/Bin/DviPdfMx", L"-Q -O", L"DVI", L"PDF", L" -O "},
       {L"/Opt/Bin/DviPdfMx", L"-Q -O", L"dvi", L"pdf", L" -o "},
       {L"", L"実行コマンド : /Opt/Bin/DviPdfMx", L"オプション   : -Q -O", L"実行拡張子   : dvi",
        L"出力拡張子   : pdf", L"出力パイプ   :  -o "}},
      {"no output extension: three lines, the pipe not reported",
       {L"dvips", L"", L"Dvi", L"", L" > OUT "},
       {L"dvips", L"", L"dvi", L"", L" > out "},
       {L"", L"実行コマンド : dvips", L"オプション   : ", L"実行拡張子   : dvi"}},
      {"percent signs, Japanese, digits and signs stay as typed",
       {L"/変換/%s %d 100%", L"--x=%1$s", L"ＤＶＩ拡張Ä-9", L"Ps2", L"%S"},
       {L"/変換/%s %d 100%", L"--x=%1$s", L"ＤＶＩ拡張Ä-9", L"ps2", L"%s"},
       {L"", L"実行コマンド : /変換/%s %d 100%", L"オプション   : --x=%1$s",
        L"実行拡張子   : ＤＶＩ拡張Ä-9", L"出力拡張子   : ps2", L"出力パイプ   : %s"}},
      {"fields left alone are assigned again and reported again",
       {},
       kStart,
       {L"", L"実行コマンド : /opt/tex/bin/dvipdfmx", L"オプション   : -V 4",
        L"実行拡張子   : dvi"}},
      {"every field emptied",
       {L"", L"", L"", L"", L""},
       {L"", L"", L"", L"", L""},
       {L"", L"実行コマンド : ", L"オプション   : ", L"実行拡張子   : "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    // Set after Start(), so that what was read from the settings file is replaced.
    m_frame->GetExecSettings() = kStart;
    SeenDialog seen;
    wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>(c.typed, wxID_OK, &seen));
    EXPECT_EQ(seen.title, wxString(L"実行コマンドの設定"));
    // The stored settings, not the typed ones: the texts are taken before the typing.
    EXPECT_EQ(seen.texts, (std::vector<wxString>{kStart.exec, kStart.option, kStart.extension,
                                                 kStart.output_ext, kStart.output_pipe}));
    EXPECT_FALSE(seen.busy);
    // Compares the whole, but says nothing about the difference on a failure. The two checks after
    // it repeat the fields that change most, and these print their values.
    EXPECT_TRUE(m_frame->GetExecSettings() == c.stored);
    EXPECT_EQ(m_frame->GetExecSettings().extension, c.stored.extension);
    EXPECT_EQ(m_frame->GetExecSettings().output_pipe, c.stored.output_pipe);
    // The window is new, so the report must be the whole log.
    EXPECT_EQ(LogMessages(), c.report);
    EXPECT_EQ(Status(), wxString("File Save Dialog"));
    Close();
  }
}

TEST_F(ExecSettingsDialog, CancelKeepsTheSettingsAndLogsNothing) {
  Start();
  m_frame->GetExecSettings() = kStart;
  // Every field differs from kStart, so one that was stored in spite of Cancel would show.
  wxTEST_DIALOG(
      Menu(ID_EXEC_SETTINGS),
      wxExpectModal<ExecDialog>({L"/bin/other", L"-x", L"PS", L"PDF", L" "}, wxID_CANCEL));
  EXPECT_TRUE(m_frame->GetExecSettings() == kStart);
  EXPECT_TRUE(LogMessages().empty());
  EXPECT_EQ(Status(), wxString("File Save Dialog"));
}

TEST_F(ExecSettingsDialog, BrowseReplacesOnlyTheProgramField) {
  ScratchDir tools;
  const wxString program = tools / L"変換 ツール";
  ASSERT_TRUE(WriteBytes(program, "#!/bin/sh\n"));
  const struct {
    const char* what;
    int fileDialogAnswer;
    wxString exec;
  } cases[] = {
      // The path has a blank: it is stored in quotes, so that it stays one program.
      {"a chosen file replaces the whole program text", wxID_OK, L"\"" + program + L"\""},
      {"a cancelled chooser leaves the typed program", wxID_CANCEL, L"typed/prog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    m_frame->GetExecSettings() = kStart;
    // The file chooser opens while the settings dialog is still up, so its expectation comes
    // second. Cancel in the chooser gives back typed/prog and not the stored program, and the
    // other fields keep what was typed in both cases.
    wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS),
                  wxExpectModal<ExecDialog>({L"typed/prog", L"-A", L"EPS", L"PNG", L" -O "},
                                            wxID_OK, nullptr, true),
                  wxExpectModal<wxFileDialog>(program, c.fileDialogAnswer));
    EXPECT_EQ(m_frame->GetExecSettings().exec, c.exec);
    EXPECT_TRUE(m_frame->GetExecSettings() ==
                (ExecSettings{c.exec, L"-A", L"eps", L"png", L" -o "}));
    Close();
  }
}

TEST_F(ExecSettingsDialog, StoredCapitalsAreShownAsStoredAndKeptUntilOk) {
  // Written before Start(), which reads it. The quotes keep the blanks around -O, which must reach
  // the dialog unchanged.
  ASSERT_TRUE(WriteBytes(*m_start / "kelvane.ini",
                         FileNameBytes(L"extension=DVI\noutput_ext=PDF\noutput_pipe=\" -O \"\n")));
  Start();
  EXPECT_EQ(m_frame->GetExecSettings().extension, wxString("DVI"));
  SeenDialog seen;
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>({}, wxID_CANCEL, &seen));
  // Stops before the indexes below if a field is lacking; 2, 3 and 4 are the extension, the output
  // extension and the pipe.
  ASSERT_EQ(seen.texts.size(), 5u);
  EXPECT_EQ(seen.texts[2], wxString("DVI"));
  EXPECT_EQ(seen.texts[3], wxString("PDF"));
  EXPECT_EQ(seen.texts[4], wxString(" -O "));
  // Opening the dialog and cancelling changes no capitals; the lower-casing belongs to OK.
  EXPECT_EQ(m_frame->GetExecSettings().output_ext, wxString("PDF"));

  // Nothing is typed here, yet OK stores the fields again and so lower-cases them.
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>({}, wxID_OK));
  EXPECT_EQ(m_frame->GetExecSettings().extension, wxString("dvi"));
  EXPECT_EQ(m_frame->GetExecSettings().output_ext, wxString("pdf"));
  EXPECT_EQ(m_frame->GetExecSettings().output_pipe, wxString(" -o "));
}

// Windows under a Japanese desktop (wine in the Japanese locale here): the toolkit's
// Japanese catalog, shipped beside the program, names the dialog's buttons. On Linux the
// Locale tests check the buttons in each desktop language.
TEST_F(ExecSettingsDialog, OnJapaneseWindowsTheButtonsAreJapanese) {
  if (!kOnWindows) GTEST_SKIP() << "GTK names its stock buttons itself (Locale.*)";
  // The beginning is enough: it covers ja alone as well as ja with a region after it.
  if (!wxUILocale::GetCurrent().GetName().StartsWith("ja"))
    GTEST_SKIP() << "the desktop is not Japanese: " << wxUILocale::GetCurrent().GetName();
  Start();
  SeenDialog seen;
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>({}, wxID_CANCEL, &seen));
  EXPECT_EQ(seen.okLabel, wxString(L"OK"));
  EXPECT_EQ(seen.cancelLabel, wxString(L"キャンセル"));
}

// The run options: programs at once, the up-to-date skip and the watch of added folders,
// kept across a restart.
TEST_F(ExecSettingsDialog, RunOptionsAreSetInTheDialogAndKept) {
  Start();
  ExecFields typed;
  typed.jobs = 3;
  typed.skipUpToDate = true;
  typed.made_ext = L"PDF";
  typed.watchFolders = true;
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>(typed, wxID_OK));
  EXPECT_EQ(m_frame->GetExecSettings().jobs, 3);
  EXPECT_TRUE(m_frame->GetExecSettings().skip_up_to_date);
  EXPECT_EQ(m_frame->GetExecSettings().made_ext, wxString("pdf"));
  const std::vector<wxString> log = LogMessages();
  // Must hold before end() - 4 is taken. The lines for the program and its extensions come first
  // in the report, so just the last four are compared.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(std::vector<wxString>(log.end() - 4, log.end()),
            (std::vector<wxString>{L"同時実行数   : 3", L"作成拡張子   : pdf",
                                   L"出力が新しければスキップします．",
                                   L"監視のとき，追加したフォルダの新しいファイルも実行します．"}));
  // The file is read after the window has closed, for closing is what leaves the settings in it.
  Close();
  const std::string ini = ReadBytes(*m_start / "kelvane.ini");
  // Searching with the line end makes the value complete: "jobs=3" alone would also be found in
  // "jobs=30".
  const std::string eol(wxString(wxTextFile::GetEOL()).utf8_str());  // CR LF on Windows
  for (const char* line : {"jobs=3", "skip_up_to_date=1", "made_ext=pdf", "watch_folders=1"})
    EXPECT_NE(ini.find(line + eol), std::string::npos) << line << "\n" << ini;
  Start();  // read back at the next start
  EXPECT_EQ(m_frame->GetExecSettings().jobs, 3);
  EXPECT_TRUE(m_frame->GetExecSettings().skip_up_to_date);
  EXPECT_EQ(m_frame->GetExecSettings().made_ext, wxString("pdf"));
  EXPECT_TRUE(m_frame->GetExecSettings().watch_folders);
  // The dialog shows what is kept: OK with nothing typed changes none of it.
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>(ExecFields{}, wxID_OK));
  EXPECT_TRUE(m_frame->GetExecSettings().skip_up_to_date);
  EXPECT_TRUE(m_frame->GetExecSettings().watch_folders);
}

// The output folder, the time limit and the steps after the first: set in the dialog,
// written as output_dir, time_limit and exec_N/option_N, shown again at the next start.
TEST_F(ExecSettingsDialog, OutputFolderTimeLimitAndStepsAreSetAndKept) {
  Start();
  ExecFields typed;
  typed.output_dir = L" pdf/出力 ";
  typed.time_limit = 45;
  // One step per line: the empty line is dropped, and so are the blanks before a step and between
  // its program and options. A quoted program keeps its quotes and its inner blank, so "/opt/My
  // Tools/check" stays one program.
  typed.more_steps = L"dvipdfmx -o {o} {.}.dvi\n\n  \"/opt/My Tools/check\"  -q {o}";
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>(typed, wxID_OK));
  // A reference into the window's settings, so it must not be used after Close() below.
  const ExecSettings& s = m_frame->GetExecSettings();
  EXPECT_EQ(s.output_dir, wxString(L"pdf/出力"));
  EXPECT_EQ(s.time_limit, 45);
  ASSERT_EQ(s.more_steps.size(), 2u);
  EXPECT_TRUE((s.more_steps[0] == ExecStep{"dvipdfmx", "-o {o} {.}.dvi"}));
  EXPECT_TRUE((s.more_steps[1] == ExecStep{"\"/opt/My Tools/check\"", "-q {o}"}));
  Close();
  const std::string ini = ReadBytes(*m_start / "kelvane.ini");
  // Numbering starts at 2 because the first step is the main program and its options. The program
  // of step 3 is left out of the search text and is checked through the dialog after the restart.
  for (const char* line : {"time_limit=45", "exec_2=dvipdfmx", "option_2=-o {o} {.}.dvi",
                           "exec_3=", "option_3=-q {o}"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
  Start();
  SeenDialog seen;
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>({}, wxID_CANCEL, &seen));
  // The dialog shows the steps rebuilt from their parts, so the empty line and the doubled blanks
  // as typed do not come back.
  EXPECT_EQ(seen.stepTexts,
            (std::vector<wxString>{L"pdf/出力", "45",
                                   "dvipdfmx -o {o} {.}.dvi\n\"/opt/My Tools/check\" -q {o}"}));
}

// With no extension naming an output there is nothing to compare: the skip box is off, a
// line says why, and a ticked box claims nothing in the log.
TEST_F(ExecSettingsDialog, SkipNeedsAnOutputExtension) {
  Start();
  // Built directly and never shown, so the fields can be changed one at a time. IsShown() on the
  // note still works, since it tells the note's own state and not whether its parent is on the
  // screen.
  ExecDialog dialog(m_frame, "dvipdfm", "", "dvi", "", "", wxDefaultPosition);
  dialog.SetRunOptions(1, true);
  dialog.SetMadeExt("");
  // The box and its note must change together: a disabled box without the note would leave the
  // user without a reason.
  const auto offWithNote = [&] {
    return !dialog.GetSkipUpToDateField()->IsEnabled() && dialog.GetSkipNote()->IsShown();
  };
  EXPECT_TRUE(offWithNote());
  EXPECT_EQ(dialog.GetSkipNote()->GetLabel(), wxString(L"出力の拡張子がないので，スキップできません．"));
  // Either field is enough to name an output. Each is filled and emptied alone, so both directions
  // are checked, and the second starts from the same state as the first.
  for (wxTextCtrl* field : {dialog.GetMadeExtField(), dialog.GetOutputExtField()}) {
    // SetValue sends the text event that typing sends; ChangeValue would not, and the box would
    // stay as it was.
    field->SetValue("pdf");  // as typed
    EXPECT_FALSE(offWithNote());
    EXPECT_TRUE(dialog.GetSkipUpToDateField()->IsEnabled());
    field->SetValue("");
    EXPECT_TRUE(offWithNote());
  }
  ExecFields typed;
  // Ticked without an extension being typed, and the new window has none of its own, so the wish
  // is stored but must not be reported.
  typed.skipUpToDate = true;
  wxTEST_DIALOG(Menu(ID_EXEC_SETTINGS), wxExpectModal<ExecDialog>(typed, wxID_OK));
  EXPECT_TRUE(m_frame->GetExecSettings().skip_up_to_date);  // kept for when an output is named
  for (const wxString& line : LogMessages())
    EXPECT_NE(line, wxString(L"出力が新しければスキップします．"));
}
}  // namespace
