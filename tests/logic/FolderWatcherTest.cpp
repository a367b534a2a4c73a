// The system's folder watch on real files: a file written and closed, an editor's save by
// rename, a delete, a new folder, each reported with its full path, and nothing from a
// folder not watched.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/FolderWatcher.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
using Clock = std::chrono::steady_clock;
using Kind = FolderEvent::Kind;

class Watched {
 public:
  explicit Watched(const wxString& folder) : m_watcher([this] { ++m_notices; }) {
    wxString reason;
    m_added = m_watcher.AddFolder(folder, &reason);
    EXPECT_TRUE(m_added) << reason;
  }
  /// Takes events until one of `kind` for `path` came (30 s at most); every event taken
  /// stays in Seen().
  bool WaitFor(Kind kind, const wxString& path) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      for (FolderEvent& event : m_watcher.Take()) m_seen.push_back(event);
      for (const FolderEvent& event : m_seen)
        if (event.kind == kind && event.path == path) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  int Count(Kind kind, const wxString& path) const {
    int n = 0;
    for (const FolderEvent& event : m_seen) n += event.kind == kind && event.path == path;
    return n;
  }
  const std::vector<FolderEvent>& Seen() const { return m_seen; }
  int Notices() const { return m_notices; }

 private:
  std::atomic<int> m_notices{0};
  FolderWatcher m_watcher;
  bool m_added = false;
  std::vector<FolderEvent> m_seen;
};

TEST(FolderWatcher, WritesRenamesDeletesAndNewFoldersComeWithTheirFullPaths) {
  ScratchDir dir, other;
  const wxString a = dir / "a.dvi", b = dir / "b.dvi", tmp = dir / ".b.dvi.swp";
  ASSERT_TRUE(WriteBytes(b, "old"));
  Watched watched(dir.Path());

  ASSERT_TRUE(WriteBytes(a, "one"));
  EXPECT_TRUE(watched.WaitFor(Kind::Written, a));
  EXPECT_GE(watched.Notices(), 1);

  // An editor's save: a temporary file, renamed over the old one.
  ASSERT_TRUE(WriteBytes(tmp, "new"));
  ASSERT_TRUE(wxRenameFile(tmp, b, true));
  EXPECT_TRUE(watched.WaitFor(Kind::Written, b));
  // inotify tells the rename alone; Windows may tell the old target's removal first (the
  // engine takes both as one change).
  if (!kOnWindows) {
    EXPECT_EQ(watched.Count(Kind::Gone, b), 0) << "a rename over is no delete of the target";
  }

  ASSERT_TRUE(wxRemoveFile(a));
  EXPECT_TRUE(watched.WaitFor(Kind::Gone, a));

  ASSERT_TRUE(wxMkdir(dir / "sub"));
  EXPECT_TRUE(watched.WaitFor(Kind::FolderMade, dir / "sub"));

  // Another folder is not watched: its file never shows, while a later one here does.
  ASSERT_TRUE(WriteBytes(other / "c.dvi", "x"));
  ASSERT_TRUE(WriteBytes(dir / "d.dvi", "x"));
  EXPECT_TRUE(watched.WaitFor(Kind::Written, dir / "d.dvi"));
  for (const FolderEvent& event : watched.Seen())
    EXPECT_TRUE(event.path.StartsWith(dir.Path())) << event.path;
}

// A folder that cannot be watched says why; the watcher goes without waiting for events.
TEST(FolderWatcher, AFolderThatIsNotThereIsRefusedWithAReason) {
  ScratchDir dir;
  FolderWatcher watcher([] {});
  wxString reason;
  EXPECT_FALSE(watcher.AddFolder(dir / "missing", &reason));
  EXPECT_FALSE(reason.empty());
}
}  // namespace
