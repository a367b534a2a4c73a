#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/TextUtil.h"
#include "exec/PostScriptInput.h"
#include "support/GuiSupport.h"
#include "support/Platform.h"

namespace {
// Conversions with a controlled PATH: /usr/bin first, so the real ImageMagick serves (on
// Windows the PATH stays: ImageMagick is not installed in the wine prefix).
class Conversions : public FrameTest {
 protected:
  // Keeps the old PATH before changing it: TearDown restores from m_path, which is why a test may
  // replace PATH outright without putting it back.
  void SetUp() override {
    FrameTest::SetUp();
    wxGetEnv("PATH", &m_path);
    if (!kOnWindows) wxSetEnv("PATH", "/usr/bin:" + m_path);
  }
  // The environment outlives the test, so a PATH left pointing at a deleted scratch folder would
  // reach the tests that run after it in the same process.
  void TearDown() override {
    wxSetEnv("PATH", m_path);
    FrameTest::TearDown();
  }
  // Puts a copy of a test tool into the start-up folder under the given name (NAME.exe on
  // Windows, which is what Kelvane looks for there).
  void ToolInStartFolder(const wxString& tool, const wxString& name) {
    namespace fs = std::filesystem;
    // For example, tool "record-args" under the name "convert" lands as START/convert, or
    // START\convert.exe on Windows. The folder exists before Start(), so a tool can be in place
    // when the window opens.
    const fs::path target = NativePath(m_start->Path() + wxFILE_SEP_PATH + Exe(name));
    // Without copy options copy_file throws when the target exists, so a test can place one tool
    // under a given name, not two.
    fs::copy_file(NativePath(TestTool(tool)), target);
    // Replaces the whole mode with read, write and execute for the owner, so the copy can be
    // started whatever mode the test tool had.
    fs::permissions(target, fs::perms::owner_all);
  }
  static wxString Exe(const wxString& name) { return kOnWindows ? name + ".exe" : name; }
  // A path in a folder, joined as the program joins it.
  static wxString In(const wxString& folder, const wxString& name) {
    // The separator is added without looking at the folder's end, so pass the folder without a
    // trailing one; otherwise the expected text holds two and matches no logged line.
    return folder + wxFILE_SEP_PATH + name;
  }
  // A name with a blank as the logged command line quotes it.
  static wxString Quoted(const wxString& name) {
    // Adds the quotes whatever the name is and escapes nothing inside. Use it just for names with
    // a blank: a plain name such as a.JPG is logged bare.
    return kOnWindows ? "\"" + name + "\"" : "'" + name + "'";
  }
  // Matches a whole line exactly, not a part of one, so the expected text needs its full stop and
  // its path as logged.
  bool Logged(const wxString& line) const {
    const std::vector<wxString> log = LogMessages();
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  // PATH as it was before SetUp changed it.
  wxString m_path;
};

// Five rows take five ways through the command: a.JPG and "x y.jpg" convert, b.jpeg is skipped for
// its extension, empty.jpg makes the tool fail, and blocked.jpg converts but its EPS file cannot
// be written. The status counts blocked.jpg among the 3 successes, beside 1 failure and 1 skip.
TEST_F(Conversions, Jpeg2psOutputBecomesTheEpsFileByteForByte) {
  ToolInStartFolder("jpeg2ps", "jpeg2ps");
  Start();
  ScratchDir files;
  const wxString tool = In(m_frame->GetStartFolder(), Exe("jpeg2ps"));
  ASSERT_TRUE(WriteBytes(files / "a.JPG", "jpeg"));
  ASSERT_TRUE(WriteBytes(files / "x y.jpg", "jpeg"));
  ASSERT_TRUE(WriteBytes(files / "empty.jpg", ""));
  // An EPS file from before, to show that a run without output leaves it as it was.
  ASSERT_TRUE(WriteBytes(files / "empty.eps", "older"));
  ASSERT_TRUE(WriteBytes(files / "blocked.jpg", "jpeg"));
  // A folder that has the output's name: no file can be written there, whatever rights the user
  // running the tests has.
  ASSERT_TRUE(wxMkdir(files / "blocked.eps"));
  // b.jpeg is never created on disk. Its extension alone decides the skip.
  for (const char* name : {"a.JPG", "b.jpeg", "x y.jpg", "empty.jpg", "blocked.jpg"})
    List()->AppendPath(files / name);
  Menu(ID_JPEG2EPS);

  // What the test tool prints for a given input name. The empty line, the lone CR and the bytes ff
  // fe, which are not valid UTF-8, would change if the output were taken as text or line by line
  // on its way to the file.
  const auto document = [](const std::string& name) {
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: " + name +
           "\nraw \xff\xfe bytes\n\nlone\rcarriage\n%%EOF\n";
  };
  EXPECT_EQ(ReadBytes(files / "a.eps"), document("a.JPG"));
  EXPECT_EQ(ReadBytes(files / "x y.eps"), document("x y.jpg"));
  EXPECT_FALSE(wxFileExists(files / "b.eps"));
  EXPECT_EQ(ReadBytes(files / "empty.eps"), "older");  // no output: no file written
  EXPECT_TRUE(wxDirExists(files / "blocked.eps"));
  // empty.jpg made jpeg2ps fail.
  EXPECT_TRUE(Status().StartsWith(L"5 件: 成功 3，失敗 1，スキップ 1（")) << Status();

  const std::vector<wxString> log = LogMessages();
  // The log from its first line: four lines for a.JPG, one for the skipped b.jpeg, four for "x
  // y.jpg" and five for empty.jpg, 14 in all. A skipped row gets no line about moving to the
  // folder, and a run without output gets none about writing a file.
  const std::vector<wxString> start = {
      files.Path() + L" に移動しました．",
      tool + L" a.JPG を実行中．．．",
      In(files.Path(), L"a.eps を出力中．．．"),
      L"終了",
      L"ファイルの拡張子(jpeg)が異なります．スキップします．",
      files.Path() + L" に移動しました．",
      tool + L" " + Quoted("x y.jpg") + L" を実行中．．．",
      In(files.Path(), L"x y.eps を出力中．．．"),
      L"終了",
      files.Path() + L" に移動しました．",
      tool + L" empty.jpg を実行中．．．",
      "jpeg2ps: empty.jpg is empty",
      L"終了",
      L"終了コード 1 でエラー終了しました．",
  };
  // Stops the test here when the log is short: begin() + start.size() below would otherwise run
  // past its end.
  ASSERT_GE(log.size(), start.size());
  EXPECT_EQ(std::vector<wxString>(log.begin(), log.begin() + start.size()), start);
  EXPECT_TRUE(Logged(In(files.Path(), L"blocked.eps を書き込めませんでした．")));
  // The row whose file could not be written still closes with its end line, and the summary comes
  // after it. Since a row failed, the status bar shows the bare summary, with no count of
  // processed files before it.
  EXPECT_EQ(log[log.size() - 2], wxString(L"終了"));
  EXPECT_EQ(log.back(), Status());
}

// jpeg2ps reads its command line in the system's code page. On Windows a name the code page
// cannot hold (Korean under CP932) reaches it as its short name, and the EPS file still gets
// the long name; a name with no short name (here: no file) fails with a line saying why.
// Elsewhere names pass as they are.
TEST_F(Conversions, Jpeg2psGetsANameOutsideTheCodePageAsItsShortName) {
  ToolInStartFolder("jpeg2ps", "jpeg2ps");
  Start();
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / L"\ud55c \uae00.jpg", "jpeg"));
  List()->AppendPath(files / L"\ud55c \uae00.jpg");
  // This name is never created on disk, so there is no short name to pass on Windows, and
  // elsewhere the tool itself finds no file. Either way it is the 1 failure.
  List()->AppendPath(files / L"\uc5c6\uc74c.jpg");
  Menu(ID_JPEG2EPS);
  EXPECT_TRUE(Status().StartsWith(L"2 件: 成功 1，失敗 1，スキップ 0（")) << Status();
  const std::string eps = ReadBytes(files / L"\ud55c \uae00.eps");
  // Held in a local because passedShort is an iterator into it; each call to LogMessages() may
  // return another vector.
  const std::vector<wxString> log = LogMessages();
  const auto passedShort = std::find_if(log.begin(), log.end(), [](const wxString& line) {
    return line.StartsWith(L"\ud55c \uae00.jpg は短い名前 ");
  });
  if (!kOnWindows) {
    EXPECT_NE(eps.find(std::string("%%Title: ") + FileNameBytes(L"\ud55c \uae00.jpg")),
              std::string::npos)
        << eps;
    EXPECT_EQ(passedShort, log.end());
    return;
  }
  // Must be an ASSERT, since passedShort is dereferenced from here on.
  ASSERT_NE(passedShort, log.end());
  // "한 글.jpg は短い名前 X で渡します．": the program got X, an ASCII name.
  const wxString shortName =
      passedShort->AfterFirst(L'名').AfterFirst(L' ').BeforeLast(L' ');
  // The cuts above, step by step: after the first 名 there is "前 X で渡します．", after the first blank
  // "X で渡します．", and before the last blank X alone. This relies on X having no blank in it.
  EXPECT_TRUE(shortName.IsAscii() && !shortName.empty()) << *passedShort;
  // The line end in the search text makes it the whole title, not just the beginning of a longer
  // name.
  EXPECT_NE(eps.find("%%Title: " + std::string(shortName.utf8_str()) + "\n"), std::string::npos)
      << eps;
  EXPECT_TRUE(Logged(files / L"\uc5c6\uc74c.jpg" +
                     L" にはシステムのコードページにない文字があり，短い名前もないので，このプログラムには渡せません．"));
  // Row 1 says the program was not started, which is different from one that ran and returned an
  // error.
  EXPECT_EQ(List()->GetRowResult(1), wxString(L"起動失敗"));
}

TEST_F(Conversions, AMissingToolIsReportedAndNothingIsWritten) {
  Start();
  ScratchDir files, emptyPath;
  // PATH is replaced after Start(), so the tool must be looked up when the command runs. The
  // folder is empty, so neither program is found even where the system has ImageMagick.
  wxSetEnv("PATH", emptyPath.Path());
  ASSERT_TRUE(WriteBytes(files / "a.jpg", "jpeg"));
  List()->AppendPath(files / "a.jpg");
  // No PNG is created here. The row gives convert a second file to fail on, while the jpeg2ps
  // command skips it.
  List()->AppendPath(files / "b.png");
  struct Case {
    int command;
    wxString tool;
  };
  for (const Case& c : {Case{ID_JPEG2EPS, "jpeg2ps"}, Case{ID_CONVERT_LZW_EPS2, "convert"}}) {
    // Each command starts with an empty log; lines left by the first would satisfy the checks of
    // the second.
    m_frame->GetLogPane()->Clear();
    Menu(c.command);
    if (kOnWindows) {  // the system's own text follows, in the system's language
      const std::vector<wxString> log = LogMessages();
      EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const wxString& line) {
        return line.StartsWith(Exe(c.tool) + ": ");
      }));
    } else {
      EXPECT_TRUE(Logged(c.tool + ": No such file or directory"));
    }
    EXPECT_TRUE(Logged(L"プログラムを起動できませんでした．"));
    EXPECT_FALSE(wxFileExists(files / "a.eps"));
    // The number of failures is left open because it differs: the PNG row is a skip for jpeg2ps
    // and a failure for convert.
    EXPECT_TRUE(Status().StartsWith(L"2 件: 成功 0，失敗 ")) << Status();
  }
}

TEST_F(Conversions, ConvertInTheStartFolderComesFirstAndGetsEachNameWhole) {
  // The tool takes convert's name, so the record shows what the real program would have been
  // given. KELVANE_RECORD tells it where to write.
  ToolInStartFolder("record-args", "convert");
  ScratchDir recordDir;
  wxSetEnv("KELVANE_RECORD", recordDir / "record");
  Start();
  ScratchDir files;
  List()->AppendPath(files / "my photo.tiff");
  List()->AppendPath(files / "-dash.png");
  Menu(ID_CONVERT_LZW_EPS2);
  wxUnsetEnv("KELVANE_RECORD");
  // The recorded folder is the one the tool ran in, with symbolic links resolved, so the expected
  // path must be resolved too. Otherwise a temporary folder reached through a link would not
  // match.
  const std::string folder = std::filesystem::canonical(NativePath(files.Path())).u8string();
  // A name with a leading dash would be read as an option by convert, so it is passed with its
  // folder. The output needs no such help: it already begins with EPS2:.
  const std::string dashed = kOnWindows ? ".\\-dash.png" : "./-dash.png";
  using namespace std::string_literals;
  // Two runs, each recorded as the folder, the number of arguments and the arguments, all ended by
  // NUL. The 4 are -compress, LZW, the input and the output; "my photo.tiff" is one of them, not
  // two. "\0" and "4\0" are separate literals because "\04" would be read as a single octal
  // escape, and the s suffix keeps the text from ending at its first NUL.
  EXPECT_EQ(ReadBytes(recordDir / "record"),
            folder +
                "\0"
                "4\0"
                "-compress\0LZW\0my photo.tiff\0EPS2:my photo.eps\0"s +
                folder +
                "\0"
                "4\0"
                "-compress\0LZW\0"s +
                dashed + "\0EPS2:-dash.eps\0"s);
  // The log quotes names with a blank for the reader; the quotes were not part of the arguments
  // recorded above.
  EXPECT_TRUE(Logged(In(m_frame->GetStartFolder(), Exe("convert")) + L" -compress LZW " +
                     Quoted("my photo.tiff") + L" EPS2:" + Quoted("my photo.eps") +
                     L" を実行中．．．"));
}

TEST_F(Conversions, WhatConvertPrintsIsLoggedOutputFirstThenErrors) {
  ToolInStartFolder("fail-loudly", "convert");
  Start();
  ScratchDir files;
  // The percent signs in the name go through the log and the output name. Were a line used as a
  // format string, "50%." would come out garbled.
  List()->AppendPath(files / "50%.eps");
  Menu(ID_CONVERT_EPS_PNG);
  const std::vector<wxString> log = LogMessages();
  const std::vector<wxString> expected = {
      files.Path() + L" に移動しました．",
      In(m_frame->GetStartFolder(), Exe("convert")) + L" 50%.eps PNG:50%.png を実行中．．．",
      "made 50% of 50%.eps",
      "cannot finish 50%.eps: 100% broken",
      L"終了",
      L"終了コード 3 でエラー終了しました．",
  };
  // One more than expected, for the summary, whose end varies and is checked by its beginning. The
  // ASSERT also makes end() - 1 valid.
  ASSERT_EQ(log.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<wxString>(log.begin(), log.end() - 1), expected);
  EXPECT_TRUE(log.back().StartsWith(L"1 件: 成功 0，失敗 1，スキップ 0（")) << log.back();
}

// A 2×2 colour image in the plain PPM format.
std::string SmallPpm() { return std::string("P6\n2 2\n255\n") + std::string(12, '\x80'); }

TEST_F(Conversions, RealConvertWritesLevelTwoEpsBesideEachImage) {
  SKIP_ON_WINDOWS("ImageMagick for Windows is not installed in the wine prefix");
  if (!wxFileExists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
  struct Case {
    int command;
    const char* options;
  };
  const Case cases[] = {{ID_CONVERT_JPG_EPS2, "-compress jpeg"},
                        {ID_CONVERT_RLE_EPS2, "-compress RLE"},
                        {ID_CONVERT_LZW_EPS2, "-compress LZW"}};
  // Each option gets its own window, scratch folder and log, closed at the end of the turn, so no
  // line or file of one conversion can pass for another's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Start();
    ScratchDir files;
    ASSERT_TRUE(WriteBytes(files / "b.ppm", SmallPpm()));
    // Just the last extension is replaced: "photo 1.tiff.ppm" gives "photo 1.tiff.eps", not "photo
    // 1.eps".
    ASSERT_TRUE(WriteBytes(files / "photo 1.tiff.ppm", SmallPpm()));
    // Its output would be d.eps itself. The row must be skipped, or the conversion would overwrite
    // its own input.
    ASSERT_TRUE(WriteBytes(files / "d.eps", "%!PS-Adobe-3.0 EPSF-3.0\noriginal\n"));
    for (const char* name : {"b.ppm", "photo 1.tiff.ppm", "d.eps"})
      List()->AppendPath(files / name);
    Menu(c.command);
    EXPECT_EQ(ReadBytes(files / "b.eps").substr(0, 10), "%!PS-Adobe");
    EXPECT_EQ(ReadBytes(files / "photo 1.tiff.eps").substr(0, 10), "%!PS-Adobe");
    EXPECT_EQ(ReadBytes(files / "d.eps"), "%!PS-Adobe-3.0 EPSF-3.0\noriginal\n");
    EXPECT_TRUE(Logged(wxString("/usr/bin/convert ") + c.options + " b.ppm EPS2:b.eps" +
                       L" を実行中．．．"));
    EXPECT_TRUE(Logged(L"d.eps は入力ファイルと同じ名前になります．スキップします．"));
    EXPECT_FALSE(Logged(L"終了コード 1 でエラー終了しました．"));
    // d.eps was skipped: two files processed, then the counts.
    EXPECT_TRUE(Status().StartsWith(L"2ファイル処理しました．  3 件: 成功 2，失敗 0，スキップ 1（"))
        << Status();
    Close();
  }
}

// A small EPS picture, `width` by `height` points, black.
std::string SmallEps(int width, int height) {
  // The bounding box and the filled rectangle have the same size: SmallEps(20, 10) has "0 0 20 10"
  // in both. Cropped to the box at 72 dots per inch, the picture is therefore exactly 20 × 10
  // pixels.
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + std::to_string(width) + " " +
         std::to_string(height) + "\n0 0 " + std::to_string(width) + " " + std::to_string(height) +
         " rectfill\nshowpage\n%%EOF\n";
}

// A PNG file's width and height (its IHDR chunk), or nothing for anything else.
std::optional<std::pair<int, int>> PngSize(const std::string& bytes) {
  // 24 bytes are the 8 of the signature, 4 of the chunk's length, 4 of its type, and 4 each for
  // width and height. Anything shorter is turned away before the reads at 16 and 20.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  // Reads four bytes, highest first: 00 00 00 14 gives 20. The cast matters where char is signed,
  // since a byte from 80 up would otherwise be subtracted.
  const auto number = [&](size_t at) {
    int n = 0;
    for (size_t i = at; i < at + 4; ++i) n = n * 256 + static_cast<unsigned char>(bytes[i]);
    return n;
  };
  return std::make_pair(number(16), number(20));
}

// Where the system's ImageMagick may not read PostScript (Debian's policy.xml, left as it
// is), EPS → PNG and PostScript → EPS2 go through Ghostscript; other input stays convert's.
TEST_F(Conversions, PostScriptInputGoesThroughGhostscriptWhereThePolicyForbidsIt) {
  SKIP_ON_WINDOWS("ImageMagick for Windows is not installed in the wine prefix");
  if (!wxFileExists("/usr/bin/convert") || !wxFileExists("/usr/bin/gs"))
    GTEST_SKIP() << "ImageMagick or Ghostscript is not installed";
  // The way through Ghostscript is taken just where convert is forbidden to read EPS, so on other
  // systems there is nothing to check here.
  if (PolicyLetsRead(ConvertPolicyListing("/usr/bin/convert"), "EPS"))
    GTEST_SKIP() << "this system's ImageMagick may read PostScript: convert converts it itself";
  struct Case {
    int command;
    std::vector<std::pair<const char*, std::string>> files;  // name, bytes
    const wchar_t* ghostscriptRun;  // the logged line of the first Ghostscript row
    const wchar_t* status;
  };
  // In each case two rows are converted and one is skipped: b.png is no EPS input, and e.eps would
  // be its own output. In the output name 50% becomes 50%%, because Ghostscript reads a percent
  // sign there as the start of a page number format; the input name after -f stays as it is.
  const Case cases[] = {
      {ID_CONVERT_EPS_PNG,
       {{"fig 50%.eps", SmallEps(20, 10)}, {"-c.eps", SmallEps(20, 10)}, {"b.png", "png"}},
       L"/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop -dTextAlphaBits=4 "
       L"-dGraphicsAlphaBits=4 -r72 '-sOutputFile=fig 50%%.png' -f 'fig 50%.eps' を実行中．．．",
       L"2ファイル処理しました．  3 件: 成功 2，失敗 0，スキップ 1（"},
      {ID_CONVERT_RLE_EPS2,
       {{"doc.ps", SmallEps(20, 10)}, {"e.eps", SmallEps(20, 10)}, {"p.ppm", SmallPpm()}},
       L"/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=eps2write '-sOutputFile=doc.eps' -f "
       L"doc.ps を実行中．．．",
       L"2ファイル処理しました．  3 件: 成功 2，失敗 0，スキップ 1（"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Start();
    ScratchDir files;
    for (const auto& [name, bytes] : c.files) {
      ASSERT_TRUE(WriteBytes(files / name, bytes));
      List()->AppendPath(files / name);
    }
    Menu(c.command);
    EXPECT_TRUE(Logged(c.ghostscriptRun));
    EXPECT_TRUE(Status().StartsWith(c.status)) << Status();
    // A refusal in the log would mean the file had been tried with convert first, or that
    // Ghostscript was not found.
    for (const wxString& line : LogMessages()) {
      EXPECT_FALSE(line.Contains("security policy")) << line;
      EXPECT_NE(line, PostScriptRefusedMessage());
    }
    if (c.command == ID_CONVERT_EPS_PNG) {
      // 20 × 10 points at 72 dots per inch: 20 × 10 pixels.
      for (const char* png : {"fig 50%.png", "-c.png"})
        EXPECT_EQ(PngSize(ReadBytes(files / png)), std::make_pair(20, 10)) << png;
      // The input gets ./ so that its dash is not read as an option. The output is joined to
      // -sOutputFile= and needs none.
      EXPECT_TRUE(
          Logged(L"/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop "
                 L"-dTextAlphaBits=4 -dGraphicsAlphaBits=4 -r72 '-sOutputFile=-c.png' -f "
                 L"./-c.eps を実行中．．．"));
    } else {
      EXPECT_EQ(ReadBytes(files / "doc.eps").substr(0, 23), "%!PS-Adobe-3.0 EPSF-3.0");
      EXPECT_EQ(ReadBytes(files / "p.eps").substr(0, 10), "%!PS-Adobe");  // convert's
      EXPECT_TRUE(Logged(L"/usr/bin/convert -compress RLE p.ppm EPS2:p.eps を実行中．．．"));
      EXPECT_EQ(ReadBytes(files / "e.eps"), SmallEps(20, 10));  // its own name: skipped
    }
    Close();
  }
}

// Without Ghostscript the rows fail with convert's own refusal, and each run says once, in
// Japanese, why and what to do.
TEST_F(Conversions, WithoutGhostscriptEachRunSaysOnceWhatToDo) {
  SKIP_ON_WINDOWS("ImageMagick for Windows is not installed in the wine prefix");
  if (!wxFileExists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
  if (PolicyLetsRead(ConvertPolicyListing("/usr/bin/convert"), "EPS"))
    GTEST_SKIP() << "this system's ImageMagick may read PostScript: nothing to say";
  ScratchDir onlyConvert;
  // The folder holds a link to convert and nothing else. With it as the whole PATH, convert is
  // found and gs is not, even where Ghostscript is installed.
  std::filesystem::create_symlink("/usr/bin/convert", NativePath(onlyConvert / "convert"));
  wxSetEnv("PATH", onlyConvert.Path());
  Start();
  ScratchDir files;
  for (const char* name : {"c.eps", "d.eps"}) {
    ASSERT_TRUE(WriteBytes(files / name, SmallEps(10, 10)));
    List()->AppendPath(files / name);
  }
  List()->AppendPath(files / "b.png");
  // The first turn runs the conversion and the second continues it. The hint must come in both, so
  // it is counted per run and not once for the life of the window.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    m_frame->GetLogPane()->Clear();
    Menu(run == 0 ? ID_CONVERT_EPS_PNG : ID_CONTINUE);
    const std::vector<wxString> log = LogMessages();
    // Two rows are refused in each run, yet the explanation appears once.
    EXPECT_EQ(std::count(log.begin(), log.end(), PostScriptRefusedMessage()), 1);
    EXPECT_TRUE(Logged(onlyConvert / L"convert c.eps PNG:c.png を実行中．．．"));
    // Debian's policy forbids reading EPS: convert says so on its standard error.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const wxString& line) { return line.Contains("security policy"); }));
    EXPECT_TRUE(Logged(L"終了コード 1 でエラー終了しました．"));
    EXPECT_FALSE(wxFileExists(files / "c.png"));
  }
  // The counts of the second run: continuing took up the two failed rows again and left out b.png,
  // which the first run had skipped.
  EXPECT_TRUE(Status().StartsWith(L"2 件: 成功 0，失敗 2，スキップ 0（")) << Status();
}

// The status bar at the end of every clean run: the command's own text (a conversion counts
// the files it processed, not those it skipped), then the run's counts.
TEST_F(Conversions, EveryCleanRunEndsWithItsCountsInTheStatusBar) {
  SKIP_ON_WINDOWS("the run's program is /bin/sh; RunTexts covers the status text everywhere");
  ToolInStartFolder("record-args", "convert");
  ScratchDir recordDir;
  wxSetEnv("KELVANE_RECORD", recordDir / "record");
  Start();
  struct Case {
    int command;
    std::vector<const char*> rows;
    const wchar_t* status;
  };
  // The run command's own text counts the skipped row too ("Run 3 files." with 2 successes), while
  // a conversion counts just what it processed: ten rows, five of them PNG, give 5. The PNG files
  // already there do not keep the EPS files from being converted.
  const Case cases[] = {
      {ID_RUN, {"a.dvi", "b.dvi", "c.tex"}, L"Run 3 files.  3 件: 成功 2，失敗 0，スキップ 1（"},
      {ID_CONVERT_EPS_PNG,
       {"1.eps", "1.png", "2.eps", "2.png", "3.eps", "3.png", "4.eps", "4.png", "5.eps", "5.png"},
       L"5ファイル処理しました．  10 件: 成功 5，失敗 0，スキップ 5（"},
      {ID_CONVERT_LZW_EPS2,
       {"a.ppm", "b.eps"},
       L"1ファイル処理しました．  2 件: 成功 1，失敗 0，スキップ 1（"},
      {ID_JPEG2EPS, {"a.png"}, L"0ファイル処理しました．  1 件: 成功 0，失敗 0，スキップ 1（"},
  };
  // The last sh becomes $0 of the -c command and the file name $1, so the shell ignores the name
  // and exits with 0. Rows that are not dvi are skipped, which is why c.tex is the 1 skip.
  m_frame->GetExecSettings() = ExecSettings{"/bin/sh", "-c 'exit 0' sh", "dvi", "", ""};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ScratchDir files;
    // One window serves all the cases, so the rows of the case before must go, or they would be
    // counted again.
    Menu(ID_CLEAR_LIST);
    for (const char* row : c.rows) {
      ASSERT_TRUE(WriteBytes(files / row, "x"));
      List()->AppendPath(files / row);
    }
    Menu(c.command);
    EXPECT_TRUE(Status().StartsWith(c.status)) << Status();
    // The status is the command's text, two blanks, then the very line logged last.
    EXPECT_TRUE(Status().EndsWith(wxS("  ") + LogMessages().back()))
        << "the counts are the summary logged: " << LogMessages().back();
  }
  wxUnsetEnv("KELVANE_RECORD");
}

TEST_F(Conversions, AnEmptyListCountsNoFiles) {
  Start();
  for (int command : {ID_JPEG2EPS, ID_CONVERT_JPG_EPS2, ID_CONVERT_RLE_EPS2, ID_CONVERT_LZW_EPS2,
                      ID_CONVERT_EPS_PNG}) {
    // Emptied before each command, so that the text checked is this command's and not the one left
    // by the last.
    m_frame->SetStatusText(wxString(), 0);
    Menu(command);
    EXPECT_EQ(Status(), wxString(L"0ファイル処理しました．")) << command;
  }
  // An empty list logs nothing at all, not even a summary.
  EXPECT_TRUE(LogMessages().empty());
}
}  // namespace
