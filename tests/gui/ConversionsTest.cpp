#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>

#include "core/TextUtil.h"
#include "support/GuiSupport.h"
#include "support/Platform.h"

namespace {
// Conversions with a controlled PATH: /usr/bin first, so the real ImageMagick serves (on
// Windows the PATH stays: ImageMagick is not installed in the wine prefix).
class Conversions : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    wxGetEnv("PATH", &m_path);
    if (!kOnWindows) wxSetEnv("PATH", "/usr/bin:" + m_path);
  }
  void TearDown() override {
    wxSetEnv("PATH", m_path);
    FrameTest::TearDown();
  }
  // Puts a copy of a test tool into the start-up folder under the given name (NAME.exe on
  // Windows, which is what Kelvane looks for there).
  void ToolInStartFolder(const wxString& tool, const wxString& name) {
    namespace fs = std::filesystem;
    const fs::path target = NativePath(m_start->Path() + wxFILE_SEP_PATH + Exe(name));
    fs::copy_file(NativePath(TestTool(tool)), target);
    fs::permissions(target, fs::perms::owner_all);
  }
  static wxString Exe(const wxString& name) { return kOnWindows ? name + ".exe" : name; }
  // A path in a folder, joined as the program joins it.
  static wxString In(const wxString& folder, const wxString& name) {
    return folder + wxFILE_SEP_PATH + name;
  }
  // A name with a blank as the logged command line quotes it.
  static wxString Quoted(const wxString& name) {
    return kOnWindows ? "\"" + name + "\"" : "'" + name + "'";
  }
  bool Logged(const wxString& line) const {
    const std::vector<wxString> log = LogMessages();
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  wxString m_path;
};

TEST_F(Conversions, Jpeg2psOutputBecomesTheEpsFileByteForByte) {
  ToolInStartFolder("jpeg2ps", "jpeg2ps");
  Start();
  ScratchDir files;
  const wxString tool = In(m_frame->GetStartFolder(), Exe("jpeg2ps"));
  ASSERT_TRUE(WriteBytes(files / "a.JPG", "jpeg"));
  ASSERT_TRUE(WriteBytes(files / "x y.jpg", "jpeg"));
  ASSERT_TRUE(WriteBytes(files / "empty.jpg", ""));
  ASSERT_TRUE(WriteBytes(files / "empty.eps", "older"));
  ASSERT_TRUE(WriteBytes(files / "blocked.jpg", "jpeg"));
  ASSERT_TRUE(wxMkdir(files / "blocked.eps"));
  for (const char* name : {"a.JPG", "b.jpeg", "x y.jpg", "empty.jpg", "blocked.jpg"})
    List()->AppendPath(files / name);
  Menu(ID_JPEG2EPS);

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
  ASSERT_GE(log.size(), start.size());
  EXPECT_EQ(std::vector<wxString>(log.begin(), log.begin() + start.size()), start);
  EXPECT_TRUE(Logged(In(files.Path(), L"blocked.eps を書き込めませんでした．")));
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
  List()->AppendPath(files / L"\uc5c6\uc74c.jpg");
  Menu(ID_JPEG2EPS);
  EXPECT_TRUE(Status().StartsWith(L"2 件: 成功 1，失敗 1，スキップ 0（")) << Status();
  const std::string eps = ReadBytes(files / L"\ud55c \uae00.eps");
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
  ASSERT_NE(passedShort, log.end());
  // "한 글.jpg は短い名前 X で渡します．": the program got X, an ASCII name.
  const wxString shortName =
      passedShort->AfterFirst(L'名').AfterFirst(L' ').BeforeLast(L' ');
  EXPECT_TRUE(shortName.IsAscii() && !shortName.empty()) << *passedShort;
  EXPECT_NE(eps.find("%%Title: " + std::string(shortName.utf8_str()) + "\n"), std::string::npos)
      << eps;
  EXPECT_TRUE(Logged(files / L"\uc5c6\uc74c.jpg" +
                     L" にはシステムのコードページにない文字があり，短い名前もないので，このプログラムには渡せません．"));
  EXPECT_EQ(List()->GetRowResult(1), wxString(L"起動失敗"));
}

TEST_F(Conversions, AMissingToolIsReportedAndNothingIsWritten) {
  Start();
  ScratchDir files, emptyPath;
  wxSetEnv("PATH", emptyPath.Path());
  ASSERT_TRUE(WriteBytes(files / "a.jpg", "jpeg"));
  List()->AppendPath(files / "a.jpg");
  List()->AppendPath(files / "b.png");
  struct Case {
    int command;
    wxString tool;
  };
  for (const Case& c : {Case{ID_JPEG2EPS, "jpeg2ps"}, Case{ID_CONVERT_LZW_EPS2, "convert"}}) {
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
    EXPECT_TRUE(Status().StartsWith(L"2 件: 成功 0，失敗 ")) << Status();
  }
}

TEST_F(Conversions, ConvertInTheStartFolderComesFirstAndGetsEachNameWhole) {
  ToolInStartFolder("record-args", "convert");
  ScratchDir recordDir;
  wxSetEnv("KELVANE_RECORD", recordDir / "record");
  Start();
  ScratchDir files;
  List()->AppendPath(files / "my photo.tiff");
  List()->AppendPath(files / "-dash.png");
  Menu(ID_CONVERT_LZW_EPS2);
  wxUnsetEnv("KELVANE_RECORD");
  const std::string folder = std::filesystem::canonical(NativePath(files.Path())).u8string();
  const std::string dashed = kOnWindows ? ".\\-dash.png" : "./-dash.png";
  using namespace std::string_literals;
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
  EXPECT_TRUE(Logged(In(m_frame->GetStartFolder(), Exe("convert")) + L" -compress LZW " +
                     Quoted("my photo.tiff") + L" EPS2:" + Quoted("my photo.eps") +
                     L" を実行中．．．"));
}

TEST_F(Conversions, WhatConvertPrintsIsLoggedOutputFirstThenErrors) {
  ToolInStartFolder("fail-loudly", "convert");
  Start();
  ScratchDir files;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Start();
    ScratchDir files;
    ASSERT_TRUE(WriteBytes(files / "b.ppm", SmallPpm()));
    ASSERT_TRUE(WriteBytes(files / "photo 1.tiff.ppm", SmallPpm()));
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
    EXPECT_EQ(Status(), wxString(L"3ファイル処理しました．"));
    Close();
  }
}

TEST_F(Conversions, EpsToPngShowsConvertsOwnRefusal) {
  SKIP_ON_WINDOWS("ImageMagick for Windows is not installed in the wine prefix");
  if (!wxFileExists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
  Start();
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "c.eps",
                         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                         "0 0 10 10 rectfill\nshowpage\n"));
  List()->AppendPath(files / "c.eps");
  List()->AppendPath(files / "b.png");
  Menu(ID_CONVERT_EPS_PNG);
  const std::vector<wxString> log = LogMessages();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], wxString(L"/usr/bin/convert c.eps PNG:c.png を実行中．．．"));
  // Debian's policy forbids reading EPS: convert says so on its standard error.
  bool refusal = false;
  for (const wxString& line : log) refusal = refusal || line.Contains("security policy");
  EXPECT_TRUE(refusal);
  EXPECT_TRUE(Logged(L"終了コード 1 でエラー終了しました．"));
  EXPECT_EQ(log[log.size() - 2], wxString(L"ファイルの拡張子(png)が異なります．スキップします．"));
  EXPECT_TRUE(Status().StartsWith(L"2 件: 成功 0，失敗 1，スキップ 1（")) << Status();
  EXPECT_FALSE(wxFileExists(files / "c.png"));
}

TEST_F(Conversions, AnEmptyListCountsNoFiles) {
  Start();
  for (int command : {ID_JPEG2EPS, ID_CONVERT_JPG_EPS2, ID_CONVERT_RLE_EPS2, ID_CONVERT_LZW_EPS2,
                      ID_CONVERT_EPS_PNG}) {
    m_frame->SetStatusText(wxString(), 0);
    Menu(command);
    EXPECT_EQ(Status(), wxString(L"0ファイル処理しました．")) << command;
  }
  EXPECT_TRUE(LogMessages().empty());
}
}  // namespace
