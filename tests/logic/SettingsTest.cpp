#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "core/AssertLog.h"
#include "core/FileOps.h"
#include "core/TextUtil.h"
#include "support/CapturingLog.h"
#include "support/Encodings.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
StartupSettings ReadFile(const wxString& path) {
  auto config = OpenSettingsStore(path);
  return ReadStartupSettings(*config);
}

TEST(Settings, MissingFileGivesEveryDefaultAndWritesNothing) {
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  EXPECT_EQ(path, dir.Path() + wxFILE_SEP_PATH + "kelvane.ini");
  {
    const StartupSettings s = ReadFile(path);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 100);
    EXPECT_EQ(s.width, 480);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.columns[kColPath], 380);
    EXPECT_EQ(s.columns[kColExtension], 50);
    EXPECT_EQ(s.columns[kColFilter], 150);
    EXPECT_EQ(s.columns[kColResult], 80);
#ifdef __WINDOWS__
    EXPECT_EQ(s.exec.exec, wxString("C:\\ptex\\bin\\dvipdfm.exe"));
#else
    EXPECT_EQ(s.exec.exec, wxString("dvipdfm"));
#endif
    EXPECT_EQ(s.exec.option, wxString());
    EXPECT_EQ(s.exec.extension, wxString("dvi"));
    EXPECT_EQ(s.exec.output_ext, wxString());
    EXPECT_EQ(s.exec.output_pipe, wxString());
    EXPECT_EQ(s.exec.jobs, 1);
    EXPECT_FALSE(s.exec.skip_up_to_date);
  }
  EXPECT_FALSE(wxFileExists(path));
}

TEST(Settings, WrittenValuesReadBackExactly) {
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  StartupSettings s;
  s.x = -1;
  s.y = 20;
  s.width = 640;
  s.height = 500;
  s.columns[kColPath] = 200;
  s.columns[kColExtension] = 40;
  s.columns[kColFilter] = 90;
  s.columns[kColResult] = 120;
  s.exec = {L"C:\\ptex\\bin\\dvipdfmx.exe", L"-p a4 %d \"q\"", L"DVI", L"pdf", L" -o ", 0, true};
  {
    auto config = OpenSettingsStore(path);
    WriteStartupSettings(*config, s);
    ASSERT_TRUE(FlushSettingsStore(*config, path));
  }
  const wxString text = FromFileNameBytes(ReadBytes(path));
  for (const char* key : {"position_x", "position_y", "size_x", "size_y", "col_file_width",
                          "col_ext_width", "col_filter_width", "col_result_width", "exec", "option",
                          "extension", "output_ext", "output_pipe", "jobs", "skip_up_to_date"}) {
    EXPECT_NE(text.Find(wxString(key) + "="), wxNOT_FOUND) << key;
  }
  const StartupSettings back = ReadFile(path);
  EXPECT_EQ(back.x, -1);
  EXPECT_EQ(back.y, 20);
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 500);
  EXPECT_EQ(back.columns[kColPath], 200);
  EXPECT_EQ(back.columns[kColExtension], 40);
  EXPECT_EQ(back.columns[kColFilter], 90);
  EXPECT_EQ(back.columns[kColResult], 120);
  EXPECT_TRUE(back.exec == s.exec)
      << back.exec.exec << "|" << back.exec.option << "|" << back.exec.output_pipe << "|"
      << back.exec.jobs << "|" << back.exec.skip_up_to_date;
}

TEST(Settings, MalformedFileKeepsWhatItCanAndReportsTheRest) {
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  ASSERT_TRUE(WriteBytes(path,
                         "position_x=abc\n"
                         "position_y=77\n"
                         "size_x=99999999999\n"
                         "[broken\n"
                         "no equals sign\n"
                         "=value without key\n"
                         "extension=tex\n"));
  // Kelvane's own handler turns the toolkit's assertion on "=value" into a log line.
  CapturingLog log;
  StartupSettings s;
  {
    ScopedAssertsToLog asserts;
    s = ReadFile(path);
  }
  EXPECT_EQ(s.x, 100);
  EXPECT_EQ(s.y, 77);
  EXPECT_EQ(s.width, 480);
  EXPECT_EQ(s.exec.extension, wxString("tex"));
  EXPECT_FALSE(log.All().empty());
}

TEST(Settings, AWholeNumberBeyond32BitsTakesTheDefault) {
  // position_x, whose default is 100. Cut to 32 bits, 2147483648 would become INT_MIN,
  // -2147483649 INT_MAX, 4294967297 and -4294967295 1, and 9223372036854775807 -1.
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"2147483647", INT_MAX},       {"2147483648", 100},
      {"-2147483648", INT_MIN},      {"-2147483649", 100},
      {"4294967297", 100},           {"-4294967295", 100},
      {"9223372036854775807", 100},  {"9223372036854775808", 100},
      {"-9223372036854775809", 100}, {"99999999999999999999999999", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchDir dir;
    const wxString path = SettingsFilePath(dir.Path());
    ASSERT_TRUE(WriteBytes(path, std::string("position_x=") + c.text + "\n"));
    EXPECT_EQ(Read(*OpenSettingsStore(path), keys::kPositionX), c.value);
  }
}

TEST(Settings, ExpandsEnvironmentReferences) {
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  wxSetEnv("KELVANE_TEST_BIN", "/opt/tex/bin");
  ASSERT_TRUE(WriteBytes(path, "exec=${KELVANE_TEST_BIN}/dvipdfmx\n"));
  EXPECT_EQ(ReadFile(path).exec.exec, wxString("/opt/tex/bin/dvipdfmx"));
}

TEST(Settings, UnwritableFolderIsReportedNotFatal) {
  // Tests run as root too, who may write anywhere: a folder that does not exist fails for
  // everyone.
  ScratchDir dir;
  const wxString path = dir.Path() + "/missing-folder/kelvane.ini";
  CapturingLog log;
  auto config = OpenSettingsStore(path);
  config->Write("exec", "x");
  EXPECT_FALSE(FlushSettingsStore(*config, path));
  const wxString reported = log.All();
  config.reset();  // must not try (and complain) again
  EXPECT_EQ(log.All(), reported);
  EXPECT_FALSE(wxFileExists(path));
}

TEST(Settings, TheStoreNeverSavesItselfOnlyFlushWrites) {
  // A store that goes away unflushed (a window deleted by other means than quitting) leaves
  // the file as it was: only the safe save writes it.
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  auto config = OpenSettingsStore(path);
  config->Write("exec", "changed");
  config.reset();
  EXPECT_FALSE(wxFileExists(path));
}
}  // namespace

namespace {
TEST(Settings, ByteThatIsNotUtf8KeepsTheFileAndLaterJapaneseValuesSave) {
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  // A value edited by hand in another encoding (Latin-1 "é").
  ASSERT_TRUE(WriteBytes(path, "option=caf\xe9\nextension=dvi\n"));
  {
    auto config = OpenSettingsStore(path);
    StartupSettings s = ReadStartupSettings(*config);
    s.exec.exec = L"/opt/日本/dvipdfmx";
    WriteStartupSettings(*config, s);
    ASSERT_TRUE(FlushSettingsStore(*config, path));
  }
  const std::string bytes = ReadBytes(path);
  const std::string eol(wxString(wxTextFile::GetEOL()).utf8_str());  // CR LF on Windows
  EXPECT_NE(bytes.find("option=caf\xe9" + eol), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("exec=/opt/\xe6\x97\xa5\xe6\x9c\xac/dvipdfmx" + eol), std::string::npos)
      << bytes;
  EXPECT_EQ(ReadStartupSettings(*OpenSettingsStore(path)).exec.exec,
            wxString(L"/opt/日本/dvipdfmx"));

  // A byte-order mark that an editor put in front does not hide the first key.
  ASSERT_TRUE(WriteBytes(path, "\xef\xbb\xbfposition_y=77\nextension=tex\n"));
  const StartupSettings s = ReadStartupSettings(*OpenSettingsStore(path));
  EXPECT_EQ(s.y, 77);
  EXPECT_EQ(s.exec.extension, wxString("tex"));
}
}  // namespace

namespace {
namespace fs = std::filesystem;

TEST(Settings, ASymlinkedFileIsSavedWhereItPointsAndStaysALink) {
  SKIP_ON_WINDOWS("wine cannot make symbolic links (\"Function not implemented\")");
  ScratchDir dir;
  wxMkdir(dir / "shared");
  const wxString real = dir / "shared/kelvane.ini";
  ASSERT_TRUE(WriteBytes(real, "exec=old\n"));
  const wxString path = SettingsFilePath(dir.Path());
  fs::create_symlink("shared/kelvane.ini", FileNameBytes(path));
  auto config = OpenSettingsStore(path);
  Write(*config, keys::kExec, wxS("dvipdfmx"));
  wxString reason;
  EXPECT_TRUE(FlushSettingsStore(*config, path, &reason)) << reason;
  config.reset();
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(FileNameBytes(path))));
  EXPECT_EQ(ReadBytes(real), "exec=dvipdfmx\n");
}

TEST(Settings, AFileThatCannotBeWrittenStaysAsItIsAndTheReasonIsGiven) {
  const struct {
    const char* what;
    bool folder;  // kelvane.ini is a folder
    unsigned mode;
    wxString reason;
  } cases[] = {
      {"read-only file", false, 0444, SystemReason(EACCES)},
      {"a folder named kelvane.ini", true, 0755, SystemReason(EISDIR)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const wxString path = SettingsFilePath(dir.Path());
    if (c.folder)
      ASSERT_TRUE(wxMkdir(path));
    else
      ASSERT_TRUE(WriteBytes(path, "exec=mine\n"));
    chmod(FileNameBytes(path).c_str(), c.mode);
    const std::string before = ReadBytes(path);
    auto config = OpenSettingsStore(path);
    Write(*config, keys::kExec, wxS("other"));
    wxString reason;
    EXPECT_FALSE(FlushSettingsStore(*config, path, &reason));
    EXPECT_EQ(reason, c.reason);
    config.reset();  // the store does not save on its own either
    EXPECT_EQ(ReadBytes(path), before);
    // Windows has no modes: its C run time shows a read-only file as r--r--r-- and a
    // folder as rwxrwxrwx.
    const unsigned mode = !kOnWindows ? c.mode : c.folder ? 0777 : 0444;
    EXPECT_EQ(fs::status(FileNameBytes(path)).permissions(), fs::perms(mode));
  }
}
}  // namespace

namespace {
// A value typed with single backslashes, the Windows way: a program path that names a file
// only as typed is taken as typed (and saved with its backslashes doubled); any other value
// with a lone backslash gets one line saying how to write it; doubled backslashes and quoted
// values are read by the usual rules without a word.
TEST(Settings, LoneBackslashesAreTakenAsTypedForAProgramAndReportedElsewhere) {
  ScratchDir dir;
  // Windows's own separators; elsewhere a backslash in the program's name.
  const wxString program =
      kOnWindows ? dir.Path() + "\\rec\\recorder.exe" : dir.Path() + "/rec\\recorder";
  if (kOnWindows) {
    ASSERT_TRUE(wxMkdir(dir / "rec"));
  }
  ASSERT_TRUE(WriteBytes(program, "#!/bin/sh\n"));
  const wxString missing = dir.Path() + "\\new\\tool";
  // A folder as Windows writes it; elsewhere a backslash in the folder's name.
  const wxString folder = kOnWindows ? dir.Path() + "\\kt\\names" : dir.Path() + "/kt\\names";
  ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  const struct {
    const char* what;
    wxString line;
    const Setting<wxString>& key;
    std::optional<wxString> value;  // nothing: the value as the toolkit reads it
    const wchar_t* warning;         // what the one log line says, or nothing
  } cases[] = {
      {"a program found only as typed", "exec=" + program, keys::kExec, program,
       L"書かれたとおりのパスとして読みました"},
      {"a program found neither way", "exec=" + missing, keys::kExec, std::nullopt,
       L"1 つだけの \\ があり"},
      {"an option", "option=-x C:\\temp\\new", keys::kOption, "-x C:\temp\new",
       L"1 つだけの \\ があり"},
      {"doubled backslashes", "exec=C:\\\\tools\\\\a.exe", keys::kExec, "C:\\tools\\a.exe",
       nullptr},
      {"a quoted value", "option=\"a\\tb \\\"c\\\"\"", keys::kOption, "a\tb \"c\"", nullptr},
      // \" is a quote the toolkit reads as such, not a lone backslash.
      {"escaped quotes in a value without quotes", "option=-title \\\"a b\\\"", keys::kOption,
       "-title \"a b\"", nullptr},
      // Every path key, as exec: a folder found only as typed is taken as typed.
      {"a folder found only as typed", "add_folder_dlg=" + folder, keys::kAddFolderDlg, folder,
       L"書かれたとおりのパスとして読みました"},
      {"the list folder found only as typed", "list_folder=" + folder, keys::kListFolder, folder,
       L"書かれたとおりのパスとして読みました"},
      {"the copy folder found neither way", "copy_folder_path=C:\\kt\\none", keys::kCopyFolderPath,
       std::nullopt, L"1 つだけの \\ があり"},
      // Blanks around a piece of the command line are kept as typed.
      {"blanks around output_pipe", "output_pipe= -o ", keys::kOutputPipe, " -o ", nullptr},
      {"blanks around output_pipe, CR LF", "output_pipe=\t-o  \r", keys::kOutputPipe, "\t-o  ",
       nullptr},
      {"blanks around an option", "option=  -v -x ", keys::kOption, "  -v -x ", nullptr},
      {"a quoted output_pipe", "output_pipe= \" -o \"", keys::kOutputPipe, " -o ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const wxString path = SettingsFilePath(dir.Path());
    ASSERT_TRUE(WriteBytes(path, FileNameBytes(c.line) + "\n"));
    CapturingLog log;
    auto config = OpenSettingsStore(path);
    if (c.value)
      EXPECT_EQ(Read(*config, c.key), *c.value);
    else
      EXPECT_NE(Read(*config, c.key), c.line.AfterFirst('='));
    if (c.warning) {
      EXPECT_NE(log.All().Find(c.warning), wxNOT_FOUND) << log.All();
      EXPECT_NE(log.All().Find(c.key.key), wxNOT_FOUND) << log.All();
    } else {
      EXPECT_EQ(log.All(), wxString());
    }
  }
  // The program taken as typed is saved so that it reads back the same without a word.
  const wxString path = SettingsFilePath(dir.Path());
  ASSERT_TRUE(WriteBytes(path, FileNameBytes("exec=" + program) + "\n"));
  {
    CapturingLog quiet;
    auto config = OpenSettingsStore(path);
    ASSERT_TRUE(FlushSettingsStore(*config, path));
  }
  CapturingLog log;
  EXPECT_EQ(Read(*OpenSettingsStore(path), keys::kExec), program);
  EXPECT_EQ(log.All(), wxString());
}

// Windows: a file Notepad saved as "ANSI" is read in the system's code page (CP932 here), one
// with a byte-order mark or in UTF-8 (as earlier versions wrote it) as UTF-8. It is saved in
// the code page while that holds every value, else as UTF-8 behind a byte-order mark.
TEST(Settings, OnWindowsTheCodePageOrUtf8IsReadAndWhatBothReadIsSaved) {
  if (!kOnWindows) GTEST_SKIP() << "the settings file is UTF-8 on Linux";
  const wxString option = L"-title \"日本語 タイトル\" ソ表";
  // CP932: ソ and 表 each end in the byte of a backslash.
  const std::string cp932 = "-title \"\x93\xfa\x96{\x8c\xea \x83^\x83" "C\x83g\x83\x8b\" "
                            "\x83\x5c\x95\x5c";
  const std::string utf8(option.utf8_str());
  const struct {
    const char* what;
    std::string bytes;
  } files[] = {{"the code page", "option=" + cp932 + "\r\n"},
               {"UTF-8 behind a byte-order mark", "\xEF\xBB\xBFoption=" + utf8 + "\r\n"},
               {"UTF-8", "option=" + utf8 + "\r\n"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    ScratchDir dir;
    const wxString path = SettingsFilePath(dir.Path());
    ASSERT_TRUE(WriteBytes(path, f.bytes));
    CapturingLog log;
    auto config = OpenSettingsStore(path);
    EXPECT_EQ(Read(*config, keys::kOption), option);
    EXPECT_EQ(log.All(), wxString());
    // Saved in the code page.
    ASSERT_TRUE(FlushSettingsStore(*config, path));
    EXPECT_NE(ReadBytes(path).find("option=-title \"\x93\xfa\x96{\x8c\xea "), std::string::npos)
        << ReadBytes(path);
    EXPECT_EQ(Read(*OpenSettingsStore(path), keys::kOption), option);
  }
  // A value the code page cannot hold.
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  const wxString korean = L"C:\\\ud55c\\\u00e9.exe";
  {
    auto config = OpenSettingsStore(path);
    Write(*config, keys::kExec, korean);
    Write(*config, keys::kOption, option);
    ASSERT_TRUE(FlushSettingsStore(*config, path));
  }
  const std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(bytes.find(std::string(wxString(L"exec=C:\\\\\ud55c").utf8_str())), std::string::npos)
      << bytes;
  const StartupSettings back = ReadStartupSettings(*OpenSettingsStore(path));
  EXPECT_EQ(back.exec.exec, korean);
  EXPECT_EQ(back.exec.option, option);
}
}  // namespace

#ifndef _WIN32  // Windows has no FIFOs
namespace {
// What is no regular file is not read, nor waited on: one line with the reason, and the
// defaults.
TEST(Settings, AFifoNamedLikeTheFileIsNotWaitedOn) {
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  ASSERT_EQ(mkfifo(FileNameBytes(path).c_str(), 0600), 0);
  CapturingLog log;
  const StartupSettings s = ReadFile(path);
  EXPECT_EQ(s.exec.extension, wxString("dvi"));
  EXPECT_NE(log.All().Find(path + L" を読めません．（" + SystemReason(EINVAL) + L"）"), wxNOT_FOUND)
      << log.All();
}
}  // namespace
#endif

namespace {
// kelvane.ini in each encoding Notepad writes, with CR LF or LF: Japanese, Korean, a
// character beyond the BMP and half-width kana all arrive, without a word and without a kept
// copy; saved and read again, the same. On Windows also the code page (CP932), and CP932
// whose bytes happen to be UTF-8 too (ﾏｷ), which stays CP932 and is saved so.
TEST(Settings, AFileInEveryEncodingNotepadWritesIsRead) {
  const wxString exec = wxString::FromUTF8("/opt/\xE6\x97\xA5\xED\x95\x9C/\xF0\x9F\x98\x80x");
  const wxString option = L"-t ﾏｷ 表";
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string end : {"\r\n", "\n"}) {
    const wxString text = "exec=" + exec + end + "option=" + option + end + "extension=tex" + end;
    const std::string how = end.size() == 2 ? ", CR LF" : ", LF";
    files.emplace_back("UTF-16 LE" + how, Utf16Of(text, false));
    files.emplace_back("UTF-16 BE" + how, Utf16Of(text, true));
    files.emplace_back("UTF-8 with a byte-order mark" + how, "\xEF\xBB\xBF" + Utf8Of(text));
    files.emplace_back("UTF-8" + how, Utf8Of(text));
  }
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    ScratchDir dir;
    const wxString path = SettingsFilePath(dir.Path());
    ASSERT_TRUE(WriteBytes(path, bytes));
    CapturingLog log;
    {
      auto config = OpenSettingsStore(path);
      const StartupSettings s = ReadStartupSettings(*config);
      EXPECT_EQ(Utf8Of(s.exec.exec), Utf8Of(exec));
      EXPECT_EQ(Utf8Of(s.exec.option), Utf8Of(option));
      EXPECT_EQ(s.exec.extension, wxString("tex"));
      WriteStartupSettings(*config, s);
      ASSERT_TRUE(FlushSettingsStore(*config, path));
    }
    EXPECT_EQ(log.All(), wxString());
    EXPECT_FALSE(wxFileExists(path + ".unread"));
    const StartupSettings again = ReadFile(path);
    EXPECT_EQ(Utf8Of(again.exec.exec), Utf8Of(exec));
    EXPECT_EQ(Utf8Of(again.exec.option), Utf8Of(option));
  }
  if (!kOnWindows) return;
  for (const std::string end : {"\r\n", "\n"}) {
    ScratchDir dir;
    const wxString path = SettingsFilePath(dir.Path());
    // ﾏｷ is CF B7 in CP932, which is UTF-8 for "Ϸ" too.
    ASSERT_TRUE(WriteBytes(path, "option=\xCF\xB7" + end + "made_ext=\x95\x5C" + end));
    CapturingLog log;
    {
      auto config = OpenSettingsStore(path);
      EXPECT_EQ(Utf8Of(Read(*config, keys::kOption)), Utf8Of(L"ﾏｷ"));
      EXPECT_EQ(Utf8Of(Read(*config, keys::kMadeExt)), Utf8Of(L"表"));
      ASSERT_TRUE(FlushSettingsStore(*config, path));
    }
    EXPECT_EQ(log.All(), wxString());
    EXPECT_NE(ReadBytes(path).find("option=\xCF\xB7"), std::string::npos) << ReadBytes(path);
    EXPECT_NE(ReadBytes(path).substr(0, 3), "\xEF\xBB\xBF");
  }
}

// A settings file Kelvane could not read whole is never lost: its bytes are kept beside it
// as kelvane.ini.unread (one log line naming that file) before anything is written, the same
// bytes again use the same copy, other bytes the next free name; a file too large to read is
// not written at all.
TEST(Settings, AFileNotReadWholeIsKeptBesideBeforeItIsWritten) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a line without \"=\"", "exec=/opt/a\nnot a setting\noption=-v\n"},
      {"a stray \"[\"", "exec=/opt/a\n[broken\noption=-v\n"},
      {"UTF-16 with a surrogate without its pair", Utf16Of(L"exec=/opt/a\n", false) + "\x3D\xD8"},
      {"UTF-16 with an odd last byte", Utf16Of(L"exec=/opt/a\n", true) + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const wxString path = SettingsFilePath(dir.Path());
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    for (int start = 0; start < 2; ++start) {
      CapturingLog log;
      bool keep = true;
      auto config = OpenSettingsStore(path, &keep);
      EXPECT_FALSE(keep);
      EXPECT_NE(log.All().Find(path + ".unread"), wxNOT_FOUND) << log.All();
      EXPECT_EQ(ReadBytes(path + ".unread"), c.bytes);
      ASSERT_TRUE(FlushSettingsStore(*config, path));
      // The next start reads the file written anew without a word; the user's bytes put
      // back, the same copy serves.
      EXPECT_FALSE(wxFileExists(path + ".unread2"));
      ASSERT_TRUE(WriteBytes(path, c.bytes));
    }
  }
  // Other bytes that cannot be read go to the next name.
  ScratchDir dir;
  const wxString path = SettingsFilePath(dir.Path());
  ASSERT_TRUE(WriteBytes(path + ".unread", "someone's own notes\n"));
  ASSERT_TRUE(WriteBytes(path, "exec=/opt/b\nnot a setting\n"));
  {
    CapturingLog log;
    OpenSettingsStore(path);
    EXPECT_NE(log.All().Find(path + ".unread2"), wxNOT_FOUND) << log.All();
  }
  EXPECT_EQ(ReadBytes(path + ".unread"), "someone's own notes\n");
  EXPECT_EQ(ReadBytes(path + ".unread2"), "exec=/opt/b\nnot a setting\n");
  // A file read whole keeps no copy, and says nothing.
  ASSERT_TRUE(WriteBytes(path, "exec=/opt/c\n"));
  {
    CapturingLog log;
    bool keep = true;
    OpenSettingsStore(path, &keep);
    EXPECT_FALSE(keep);
    EXPECT_EQ(log.All(), wxString());
  }
  EXPECT_FALSE(wxFileExists(path + ".unread3"));
  // Too large to read: not written at the end.
  ASSERT_TRUE(WriteBytes(path, std::string(16 * 1024 * 1024 + 1, '\n')));
  {
    CapturingLog log;
    bool keep = false;
    OpenSettingsStore(path, &keep);
    EXPECT_TRUE(keep);
  }
}
}  // namespace
