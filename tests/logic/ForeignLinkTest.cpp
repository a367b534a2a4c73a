// Kelvane never writes through a symbolic link another user planted: in a shared folder
// (world-writable and sticky, as /tmp) such a link would have it overwrite a file of the
// link owner's choosing. Its own links are followed as before. POSIX systems only.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#include <wx/filefn.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/Settings.h"
#include "core/FileOps.h"
#include "core/TextUtil.h"
#include "exec/UnfinishedRecord.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
namespace fs = std::filesystem;

// The two files Kelvane writes in its start folder, each saved as the program saves it.
struct Saver {
  const char* name;
  std::function<std::optional<wxString>(const wxString& path)> save;
};
const Saver kSavers[] = {
    {"kelvane.ini",
     [](const wxString& path) -> std::optional<wxString> {
       auto config = OpenSettingsStore(path);
       config->Write("exec", "dvipdfmx");
       wxString reason;
       if (FlushSettingsStore(*config, path, &reason)) return std::nullopt;
       return reason;
     }},
    {"kelvane-unfinished.txt",
     [](const wxString& path) {
       UnfinishedRecord record(path);
       record.Note("/tmp/a.dvi", RowResult{RowOutcome::Failed, 1});
       return record.Save();
     }},
};

TEST(ForeignLink, ALinkOfAnotherUserInASharedFolderIsNotWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can plant a link as another user";
  for (const Saver& saver : kSavers) {
    SCOPED_TRACE(saver.name);
    ScratchDir dir;
    wxMkdir(dir / "shared");
    wxMkdir(dir / "victim");
    fs::permissions(NativePath(dir / "shared"), fs::perms(01777));
    const wxString target = dir / "victim/precious.txt";
    ASSERT_TRUE(WriteBytes(target, "precious\n"));
    const wxString link = dir / (wxString("shared/") + saver.name);
    // Straight to the target, and through a link of the user's own to the planted one.
    for (const bool chained : {false, true}) {
      fs::create_symlink(NativePath(target), NativePath(link));
      ASSERT_EQ(lchown(FileNameBytes(link).c_str(), 65534, 65534), 0);
      wxString saved = link;
      if (chained) {
        saved = dir / "own-link";
        fs::create_symlink(NativePath(link), NativePath(saved));
      }
      const std::optional<wxString> reason = saver.save(saved);
      ASSERT_TRUE(reason.has_value()) << "chained " << chained;
      EXPECT_NE(reason->Find(link), wxNOT_FOUND) << *reason;
      EXPECT_NE(reason->Find(L"別のユーザー"), wxNOT_FOUND) << *reason;
      EXPECT_EQ(ReadBytes(target), "precious\n");
      EXPECT_EQ(Entries(dir / "victim"), std::set<wxString>{"precious.txt"});
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(NativePath(link))));
      fs::remove(NativePath(link));
      if (chained) fs::remove(NativePath(saved));
    }
    // The user's own link in the same folder is followed: the file it names is saved.
    fs::create_symlink(NativePath(target), NativePath(link));
    EXPECT_EQ(saver.save(link), std::nullopt);
    EXPECT_NE(ReadBytes(target), "precious\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(NativePath(link))));
  }
}
}  // namespace
#endif
