// The files of a folder as "ディレクトリ以下を追加" takes them.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "filelist/FolderListing.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
std::vector<wxString> Listed(const wxString& folder) {
  std::vector<wxString> names;
  EXPECT_TRUE(ListFolderFiles(folder, [&](const wxString& name) {
    names.push_back(name);
    return true;
  }));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderListing, EverythingButFoldersHiddenNamesIncluded) {
  ScratchDir files;
  for (const wchar_t* name : {L"a.dvi", L".hidden", L"日本語 名.dvi"})
    ASSERT_TRUE(WriteBytes(files / name, "x"));
  ASSERT_TRUE(wxMkdir(files / "sub"));
  ASSERT_TRUE(WriteBytes(files / "sub/inner.dvi", "x"));
  std::vector<wxString> expected = {".hidden", "a.dvi", L"日本語 名.dvi"};
  if (!kOnWindows) {
    namespace fs = std::filesystem;
    fs::create_symlink("a.dvi", NativePath(files / "to-file"));
    fs::create_directory_symlink("sub", NativePath(files / "to-folder"));
    fs::create_symlink("nowhere", NativePath(files / "dangling"));
    expected = {".hidden", "a.dvi", "dangling", "to-file", L"日本語 名.dvi"};
  }
  EXPECT_EQ(Listed(files.Path()), expected);
  EXPECT_FALSE(ListFolderFiles(files / "missing", [](const wxString&) { return true; }));
}
}  // namespace
