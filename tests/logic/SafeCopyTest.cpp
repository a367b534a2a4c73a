/*
 * Runs CopyFileSafely on real files in a ScratchDir and judges it twice: by the CopyOutcome and
 * reason it returns, and by what the disk holds afterwards. Listing the target's folder is part of
 * that, because an extra name there would be a leftover partial file. A SmallTmpfs has to be
 * mounted before the files that belong in it are written, as a mount hides what the folder held.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "core/FileOps.h"
#include "core/SafeCopy.h"
#include "core/TextUtil.h"
#include "support/Scratch.h"

namespace {
namespace fs = std::filesystem;

fs::path Native(const wxString& path) { return fs::path(FileNameBytes(path)); }

// Kills the test program when a copy hangs (a FIFO opened for reading waits for a writer).
class Watchdog {
 public:
  // alarm() sends SIGALRM after that many seconds, and its default action ends the process. A
  // process has one alarm, so a second Watchdog would replace the first one's time.
  explicit Watchdog(unsigned seconds) { alarm(seconds); }
  // Cancels the alarm, which would otherwise kill a later test.
  ~Watchdog() { alarm(0); }
};

const auto kNoStop = [] { return false; };

TEST(CopyFileSafely, CopiesARegularFileWithItsBytesAndMode) {
  const struct {
    const char* what;
    const char* oldTarget;  // nullptr: none
  } cases[] = {{"new target", nullptr}, {"older target replaced", "older and longer target"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // The length is given because of the zero byte: without it the string would end after the a
    // instead of holding all 5 bytes.
    const std::string bytes("a\0b\xff\n", 5);
    ASSERT_TRUE(WriteBytes(dir / "a.dvi", bytes));
    // With the common umask 022 a new file would get 0644, so 0640 at the target shows that the
    // mode came from the source.
    fs::permissions(Native(dir / "a.dvi"), fs::perms(0640));
    wxMkdir(dir / "out");
    if (c.oldTarget) {
      ASSERT_TRUE(WriteBytes(dir / "out/a.dvi", c.oldTarget));
    }
    const CopyResult result = CopyFileSafely(dir / "a.dvi", dir / "out/a.dvi", kNoStop);
    EXPECT_EQ(result.outcome, CopyOutcome::kCopied) << result.reason;
    EXPECT_EQ(ReadBytes(dir / "out/a.dvi"), bytes);
    EXPECT_EQ(fs::status(Native(dir / "out/a.dvi")).permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(dir / "out"), std::set<wxString>{"a.dvi"});
  }
}

TEST(CopyFileSafely, WhatIsNoRegularFileIsNeitherOpenedNorCopied) {
  ScratchDir dir;
  wxMkdir(dir / "out");
  // Where it can, the target is a small file system: a copy of /dev/zero that went wrong
  // then stops at a full disk of 64 KiB instead of filling the machine's.
  SmallTmpfs small(dir / "out");
  wxMkdir(dir / "folder.dvi");
  ASSERT_EQ(mkfifo(FileNameBytes(dir / "pipe.dvi").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = FileNameBytes(dir / "socket.dvi");
  // strcpy also writes the ending zero, so the path must be shorter than sun_path, not just as
  // long.
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  fs::create_symlink("pipe.dvi", Native(dir / "link-to-pipe.dvi"));
  Watchdog watchdog(20);
  for (const wxString& source : {dir / "folder.dvi", dir / "pipe.dvi", dir / "socket.dvi",
                                 dir / "link-to-pipe.dvi", wxString("/dev/zero")}) {
    SCOPED_TRACE(source.utf8_string());
    EXPECT_EQ(CopyFileSafely(source, dir / "out/x.dvi", kNoStop).outcome, CopyOutcome::kNotRegular);
    EXPECT_TRUE(Entries(dir / "out").empty());
  }
  close(sock);
}

// Root may open a 0444 file for writing all the same, so the refusal has to come from looking at
// the mode, not from a failed open.
TEST(CopyFileSafely, AReadOnlyTargetStaysEvenForTheSuperuser) {
  ScratchDir dir;
  ASSERT_TRUE(WriteBytes(dir / "a.dvi", "new"));
  ASSERT_TRUE(WriteBytes(dir / "kept.dvi", "old"));
  fs::permissions(Native(dir / "kept.dvi"), fs::perms(0444));
  EXPECT_EQ(CopyFileSafely(dir / "a.dvi", dir / "kept.dvi", kNoStop).outcome,
            CopyOutcome::kWriteProtected);
  EXPECT_EQ(ReadBytes(dir / "kept.dvi"), "old");
  EXPECT_EQ(fs::status(Native(dir / "kept.dvi")).permissions(), fs::perms(0444));
}

TEST(CopyFileSafely, AFailureKeepsTheOldTargetAndLeavesNoPartialFile) {
  ScratchDir dir;
  wxMkdir(dir / "small");
  SmallTmpfs tmpfs(dir / "small", "1m");
  if (!tmpfs.ok()) GTEST_SKIP() << "mounting needs root";
  // The old 600 KiB and the new 700 KiB make 1300 KiB, more than the 1024 KiB mounted, yet 700 KiB
  // alone would fit. A copy that emptied the target first would therefore succeed and be caught
  // here.
  const std::string good(600 * 1024, 'g');
  ASSERT_TRUE(WriteBytes(dir / "small/big.bin", good));
  ASSERT_TRUE(WriteBytes(dir / "big.bin", std::string(700 * 1024, 'n')));
  const CopyResult result = CopyFileSafely(dir / "big.bin", dir / "small/big.bin", kNoStop);
  EXPECT_EQ(result.outcome, CopyOutcome::kFailed);
  EXPECT_EQ(result.reason, SystemReason(ENOSPC));
  EXPECT_EQ(ReadBytes(dir / "small/big.bin"), good);
  EXPECT_EQ(Entries(dir / "small"), std::set<wxString>{"big.bin"});

  const CopyResult missing = CopyFileSafely(dir / "big.bin", dir / "nowhere/big.bin", kNoStop);
  EXPECT_EQ(missing.outcome, CopyOutcome::kFailed);
  EXPECT_EQ(missing.reason, SystemReason(ENOENT));
}

TEST(CopyFileSafely, ASymlinkAtTheTargetStaysALink) {
  ScratchDir dir;
  wxMkdir(dir / "real");
  ASSERT_TRUE(WriteBytes(dir / "a.dvi", "new"));
  ASSERT_TRUE(WriteBytes(dir / "real/a.dvi", "old"));
  wxMkdir(dir / "out");
  // The link's text is resolved from the link's own folder, out, so ../real is its sibling.
  fs::create_symlink("../real/a.dvi", Native(dir / "out/a.dvi"));
  EXPECT_EQ(CopyFileSafely(dir / "a.dvi", dir / "out/a.dvi", kNoStop).outcome,
            CopyOutcome::kCopied);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Native(dir / "out/a.dvi"))));
  EXPECT_EQ(ReadBytes(dir / "real/a.dvi"), "new");
}

// Stop during a large copy: it ends within a piece, nothing written and the old file kept.
TEST(CopyFileSafely, AStopEndsALargeCopyAndKeepsTheOldTarget) {
  ScratchDir dir;
  // In memory where it can be; the source is sparse.
  SmallTmpfs memory(dir.Path(), "200m");
  const wxString source = dir / "large.bin";
  ASSERT_TRUE(WriteBytes(source, "start"));
  fs::resize_file(Native(source), 128u << 20);
  ASSERT_TRUE(WriteBytes(dir / "copy.bin", "old"));
  int asked = 0;
  // Answers no three times and yes the fourth time: asked ends at 4 only if the copy goes on
  // asking while it runs and asks no more after the yes.
  const CopyResult result = CopyFileSafely(source, dir / "copy.bin", [&] { return ++asked > 3; });
  EXPECT_EQ(result.outcome, CopyOutcome::kStopped);
  EXPECT_EQ(asked, 4) << "the stop was not asked between pieces";
  EXPECT_EQ(ReadBytes(dir / "copy.bin"), "old");
  EXPECT_EQ(Entries(dir.Path()), (std::set<wxString>{"copy.bin", "large.bin"}));
}
}  // namespace
