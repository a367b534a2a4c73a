// The files of a folder as "ディレクトリ以下を追加" takes them, and of a tree as
// "サブフォルダも含めて追加" does.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "filelist/FolderListing.h"
#include "filelist/FolderTree.h"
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

struct Walked {
  std::vector<wxString> files;
  std::vector<std::pair<wxString, wxString>> unreadable;
  bool complete = false;
};

Walked Walk(const wxString& root, size_t stopAfter = SIZE_MAX) {
  Walked walked;
  walked.complete = WalkFolderTree(
      root,
      [&](const wxString& path) {
        walked.files.push_back(path);
        return walked.files.size() < stopAfter;
      },
      [&](const wxString& folder, const wxString& reason) {
        walked.unreadable.emplace_back(folder, reason);
      });
  return walked;
}

// Depth first, each folder in natural name order; links back up the tree and second links
// to a folder are not entered again; an empty or closed folder gives nothing.
TEST(FolderTree, DepthFirstInNameOrderEachFolderOnce) {
  ScratchDir tree;
  for (const char* name : {"b10.dvi", "b2.dvi", "a.dvi", "sub1/x.dvi", "sub1/deeper/y.dvi",
                           "sub10/z.dvi", "sub2/w.dvi", ".hidden/h.dvi"}) {
    wxFileName::Mkdir(wxPathOnly(tree / name), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(WriteBytes(tree / name, "x"));
  }
  ASSERT_TRUE(wxMkdir(tree / "empty"));
  ASSERT_TRUE(wxMkdir(tree / "closed", 0700));
  ASSERT_TRUE(WriteBytes(tree / "closed/secret.dvi", "x"));
  const wxString sep(wxFILE_SEP_PATH);
  const auto under = [&](const char* relative) {
    wxString path = tree.Path() + sep + relative;
    path.Replace("/", sep);
    return path;
  };
  std::vector<wxString> expected = {under(".hidden/h.dvi"), under("a.dvi"), under("b2.dvi"),
                                    under("b10.dvi"), under("closed/secret.dvi")};
  if (!kOnWindows) {
    namespace fs = std::filesystem;
    fs::create_directory_symlink("..", NativePath(tree / "sub1/deeper/up"));  // a loop
    fs::create_directory_symlink("sub2", NativePath(tree / "link2"));  // sub2 by another name
    fs::create_symlink("nowhere", NativePath(tree / "dangling"));
    expected.push_back(under("dangling"));
    expected.push_back(under("link2/w.dvi"));  // reached first by its link
  }
  for (const char* path : {"sub1/deeper/y.dvi", "sub1/x.dvi"}) expected.push_back(under(path));
  if (kOnWindows) expected.push_back(under("sub2/w.dvi"));
  expected.push_back(under("sub10/z.dvi"));

  const Walked walked = Walk(tree.Path());
  EXPECT_TRUE(walked.complete);
  EXPECT_EQ(walked.files, expected);
  EXPECT_TRUE(walked.unreadable.empty());

  // Stopped: no further file, and the walk says so.
  const Walked stopped = Walk(tree.Path(), 3);
  EXPECT_FALSE(stopped.complete);
  EXPECT_EQ(stopped.files, std::vector<wxString>(expected.begin(), expected.begin() + 3));

  // A tree of empty folders only: a stop is heard before the next folder is opened, not
  // only at a file (a tree of 600,000 empty folders went on to its end after Esc).
  ScratchDir empties;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(wxMkdir(empties / wxString::Format("d%02d", i)));
  int asked = 0;
  const bool walkedAll = WalkFolderTree(
      empties.Path(), [](const wxString&) { return true; }, [](const wxString&, const wxString&) {},
      [&] { return ++asked > 5; });
  EXPECT_FALSE(walkedAll);
  EXPECT_EQ(asked, 6);

  // A root that is not there is the one folder that cannot be opened.
  const Walked missing = Walk(tree / "gone");
  ASSERT_EQ(missing.unreadable.size(), 1u);
  EXPECT_EQ(missing.unreadable[0].first, tree / "gone");
  EXPECT_FALSE(missing.unreadable[0].second.empty());
  EXPECT_TRUE(missing.files.empty());

#ifndef __WINDOWS__
  // A folder its reader may not open is named with the reason, and the walk goes on.
  std::vector<wxString> open = expected;
  open.erase(std::find(open.begin(), open.end(), under("closed/secret.dvi")));
  const std::optional<bool> told = AsUnprivilegedUser([&] {
    const Walked asNobody = Walk(tree.Path());
    return asNobody.complete && asNobody.files == open && asNobody.unreadable.size() == 1 &&
           asNobody.unreadable[0] ==
               std::make_pair(under("closed"), wxString("Permission denied"));
  });
  if (!told) GTEST_SKIP() << "needs root to become an unprivileged user";
  EXPECT_TRUE(*told);
#endif
}
}  // namespace
