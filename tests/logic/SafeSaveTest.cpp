/*
 * Checks the two ways of saving a file whole: ReplaceFileContents, which returns a bool and logs
 * its failure, and SaveFileSafely, which returns nothing on success and the reason otherwise. Each
 * test prepares a target in a ScratchDir, saves over it, then compares bytes, mode, owner or
 * links, and often the folder's entries, where a new name would be a leftover temporary file.
 * Failures are provoked for real, with a file size limit or a tiny tmpfs, and a case is left out
 * where the machine cannot provide them. The last test covers the wording of SystemReason on
 * Windows.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/uilocale.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>

#include "core/FileOps.h"
#include "core/SafeSave.h"
#include "core/TextUtil.h"
#include "support/CapturingLog.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
namespace fs = std::filesystem;

fs::path Native(const wxString& path) { return NativePath(path); }

#ifdef _WIN32
// Windows has no file modes beyond read-only, no file size limit and no tmpfs: the mode
// checks and the cases that need a limit or a small file system are left out there.
constexpr bool kFileModes = false;
// Not compared with anything, as kFileModes is false here; it lets the shared test compile.
fs::perms DefaultMode() { return fs::perms::none; }
#else
constexpr bool kFileModes = true;
// The mode a new file gets: 0666 less the umask, so 0644 for a umask of 022. umask() can only be
// read by setting it, hence the second call that puts the old mask back; a file created between
// the two would get no mask.
fs::perms DefaultMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<fs::perms>(0666 & ~mask);
}
#endif

TEST(ReplaceFileContents, WritesExactlyTheBytesAndKeepsTheMode) {
  const std::string many(300000, 'x');
  const struct {
    const char* what;
    bool oldFile;
    fs::perms oldMode;
    std::string bytes;
  } cases[] = {
      {"new file", false, fs::perms::none, "a\nb\n"},
      {"new empty file", false, fs::perms::none, ""},
      {"longer old file", true, fs::perms(0640), "short\n"},
      {"emptied", true, fs::perms(0604), ""},
      {"large", true, fs::perms(0600), many},
      {"odd bytes", true, fs::perms(0644), "caf\xe9\r\n\0x\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const wxString target = dir / "list.txt";
    if (c.oldFile) {
      // At 47 bytes this is longer than "short\n" with its 6, so a save that wrote over the old
      // bytes without cutting the file would leave a tail and fail the comparison.
      ASSERT_TRUE(WriteBytes(target, "old contents that are longer than the new ones\n"));
      if (kFileModes) fs::permissions(Native(target), c.oldMode);
    }
    EXPECT_TRUE(ReplaceFileContents(target, c.bytes));
    EXPECT_EQ(ReadBytes(target), c.bytes);
    if (kFileModes) {
      EXPECT_EQ(fs::status(Native(target)).permissions(), c.oldFile ? c.oldMode : DefaultMode());
    }
    EXPECT_EQ(Entries(dir.Path()), std::set<wxString>{"list.txt"});  // no temporary left
  }
}

#ifdef _WIN32
// Has the interface of the POSIX class so that the table of cases compiles on Windows too; ok()
// being false makes the case that needs it return nullopt and be left out.
struct FileSizeLimit {
  explicit FileSizeLimit(long long) {}
  bool ok() const { return false; }
};
struct SmallTmpfs {
  explicit SmallTmpfs(const wxString&) {}
  bool ok() const { return false; }
};
#else
// Ignores SIGXFSZ and limits the size of any file this process writes, for its lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
    // limit fails with an error instead, which is what the code under test has to handle.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    // The limit goes back first: while it is still in force, the signal must stay ignored.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  bool ok() const { return m_ok; }

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = nullptr;
  bool m_ok = false;
};
#endif

// What a failing case keeps in force until it has been checked.
struct Conditions {
  // Both are empty unless a case sets them. They are held by pointer so that the limit can be
  // lifted on its own while the tmpfs stays mounted.
  std::unique_ptr<SmallTmpfs> tmpfs;
  std::unique_ptr<FileSizeLimit> limit;
};

TEST(ReplaceFileContents, AFailureKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string old = "the old list\n";
  // Each case sets up its target (nothing when this machine cannot); the target's folder is
  // then checked for leftovers.
  const struct {
    const char* what;
    // Returns the path to save to, or nullopt when the condition cannot be produced here.
    std::function<std::optional<wxString>(ScratchDir&, Conditions&)> setUp;
  } cases[] = {
      {"folder missing", [](ScratchDir& d, Conditions&) { return d / "missing/list.txt"; }},
      {"folder is a file",
       [](ScratchDir& d, Conditions&) {
         WriteBytes(d / "plain", "x");
         return d / "plain/list.txt";
       }},
      {"a folder in the way",
       [](ScratchDir& d, Conditions&) {
         wxMkdir(d / "list.txt");
         return d / "list.txt";
       }},
      {"file size limit hit half-way",
       [&](ScratchDir& d, Conditions& in) -> std::optional<wxString> {
         // Written before the limit is set, so that only the save under test runs into it.
         WriteBytes(d / "list.txt", old);
         in.limit = std::make_unique<FileSizeLimit>(64 * 1024);
         if (!in.limit->ok()) return std::nullopt;
         return d / "list.txt";
       }},
      {"full file system",
       [&](ScratchDir& d, Conditions& in) -> std::optional<wxString> {
         wxMkdir(d / "small");
         in.tmpfs = std::make_unique<SmallTmpfs>(d / "small");
         if (!in.tmpfs->ok()) return std::nullopt;  // mounting needs root
         // Written after the mount, or the mount would hide it.
         WriteBytes(d / "small/list.txt", old);
         return d / "small/list.txt";
       }},
  };
  // 1 MiB, that is 1048576 bytes: 16 times the 65536 of the file size limit, so the write breaks
  // off part of the way through.
  const std::string big(1 << 20, 'y');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // Declared after dir and so destroyed before it: the conditions end before the scratch folder
    // does.
    Conditions conditions;
    const std::optional<wxString> target = c.setUp(dir, conditions);
    if (!target) {
      // A note and continue, since GTEST_SKIP would leave the whole test and drop the remaining
      // cases.
      std::cerr << "[   NOTE   ] cannot set up \"" << c.what << "\" here; case left out\n";
      continue;
    }
    // Two of the targets have no file behind them and one is a folder. What matters is that the
    // same reading gives the same result before and after the save.
    const std::string before = ReadBytes(*target);
    const std::set<wxString> entriesBefore = Entries(wxPathOnly(*target));
    EXPECT_FALSE(ReplaceFileContents(*target, big));
    // The limit holds for the whole process, including test output that goes to a file, so it is
    // lifted before the checks. The tmpfs has to stay, because the target lies in it.
    conditions.limit.reset();
    EXPECT_EQ(ReadBytes(*target), before);
    EXPECT_EQ(Entries(wxPathOnly(*target)), entriesBefore);
  }
}

// Links, owners, modes and small file systems: POSIX systems only.
#ifndef _WIN32
struct stat StatOf(const wxString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(FileNameBytes(path).c_str(), &st), 0) << path;
  return st;
}

TEST(SaveFileSafely, ALinkStaysAndTheFileItNamesGetsTheBytes) {
  const struct {
    const char* what;
    const char* linkText;  // as stored in the link
  } cases[] = {
      {"relative link", "real/list.txt"},
      {"absolute link", nullptr},  // the real file's full path
      {"link to a link", "second-link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    wxMkdir(dir / "real");
    const wxString real = dir / "real/list.txt";
    ASSERT_TRUE(WriteBytes(real, "old\n"));
    fs::permissions(Native(real), fs::perms(0640));
    // Made in every case, but used only by "link to a link", where list.txt leads to second-link
    // and that to real/list.txt.
    fs::create_symlink("real/list.txt", Native(dir / "second-link"));
    const std::string text = c.linkText ? c.linkText : FileNameBytes(real);
    fs::create_symlink(text, Native(dir / "list.txt"));

    EXPECT_EQ(SaveFileSafely(dir / "list.txt", "new\n"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Native(dir / "list.txt"))));
    // read_symlink gives the stored text unresolved, so a relative link that had been rewritten as
    // an absolute one would show.
    EXPECT_EQ(fs::read_symlink(Native(dir / "list.txt")).string(), text);
    EXPECT_EQ(ReadBytes(real), "new\n");
    EXPECT_EQ(fs::status(Native(real)).permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(dir / "real"), std::set<wxString>{"list.txt"});
  }
}

TEST(SaveFileSafely, AHardLinkedFileIsRewrittenInPlaceAndStaysOneFile) {
  ScratchDir dir;
  const wxString a = dir / "a.txt", b = dir / "b.txt";
  ASSERT_TRUE(WriteBytes(a, "a much longer old text than the new one\n"));
  fs::create_hard_link(Native(a), Native(b));
  // Renaming a new file over a.txt would give it another inode and leave b.txt with the old text.
  // The same inode and a link count of 2 show that the bytes went into the existing file.
  const ino_t inode = StatOf(a).st_ino;
  EXPECT_EQ(SaveFileSafely(a, "new\n"), std::nullopt);
  EXPECT_EQ(ReadBytes(b), "new\n");
  EXPECT_EQ(StatOf(a).st_ino, inode);
  EXPECT_EQ(StatOf(a).st_nlink, 2u);
  EXPECT_EQ((std::set<wxString>{"a.txt", "b.txt"}), Entries(dir.Path()));
}

TEST(SaveFileSafely, KeepsTheOwnerOfTheReplacedFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  ScratchDir dir;
  const wxString path = dir / "list.txt";
  ASSERT_TRUE(WriteBytes(path, "old\n"));
  // A file newly made by root would belong to id 0, so finding 65534 after the save shows that the
  // owner and group were carried over.
  ASSERT_EQ(chown(FileNameBytes(path).c_str(), 65534, 65534), 0);
  EXPECT_EQ(SaveFileSafely(path, "new\n"), std::nullopt);
  EXPECT_EQ(ReadBytes(path), "new\n");
  EXPECT_EQ(StatOf(path).st_uid, 65534u);
  EXPECT_EQ(StatOf(path).st_gid, 65534u);
}

TEST(SaveFileSafely, AReadOnlyFileIsLeftAsItIsEvenForTheSuperuser) {
  ScratchDir dir;
  const wxString path = dir / "list.txt";
  ASSERT_TRUE(WriteBytes(path, "old\n"));
  fs::permissions(Native(path), fs::perms(0444));
  // Root could write this file despite its mode, so the reason has to be EACCES by the mode alone.
  const std::optional<wxString> reason = SaveFileSafely(path, "new\n");
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(*reason, SystemReason(EACCES));
  EXPECT_EQ(ReadBytes(path), "old\n");
  EXPECT_EQ(fs::status(Native(path)).permissions(), fs::perms(0444));
}

TEST(SaveFileSafely, AWritableFileInAFolderTheUserMayNotWriteIsSavedInPlace) {
  ScratchDir dir;
  wxMkdir(dir / "locked");
  const wxString path = dir / "locked/list.txt";
  ASSERT_TRUE(WriteBytes(path, "old contents\n"));
  chown(FileNameBytes(path).c_str(), 65534, 65534);
  fs::permissions(Native(path), fs::perms(0604));
  // With 0755 only the folder's owner may create or rename entries in it, so a temporary file
  // beside the target is impossible and the file's own bytes must be rewritten.
  fs::permissions(Native(dir / "locked"), fs::perms(0755));  // root's folder: not nobody's
  // Two answers in one: empty when the change of user failed, otherwise whether the save
  // succeeded. The first has to be checked before the value is read.
  const std::optional<bool> saved =
      AsUnprivilegedUser([&] { return !SaveFileSafely(path, "new\n").has_value(); });
  if (!saved) GTEST_SKIP() << "cannot become an ordinary user here";
  EXPECT_TRUE(*saved);
  EXPECT_EQ(ReadBytes(path), "new\n");
  EXPECT_EQ(fs::status(Native(path)).permissions(), fs::perms(0604));
  EXPECT_EQ(Entries(dir / "locked"), std::set<wxString>{"list.txt"});
}

TEST(SaveFileSafely, AHardLinkedFileOnAFullDiskKeepsItsOldBytes) {
  ScratchDir dir;
  wxMkdir(dir / "small");
  SmallTmpfs tmpfs(dir / "small");
  if (!tmpfs.ok()) GTEST_SKIP() << "mounting needs root";
  const wxString a = dir / "small/a.txt";
  ASSERT_TRUE(WriteBytes(a, "old\n"));
  // The second name calls for writing in place, where no untouched old file remains to fall back
  // on. Lack of space must therefore be noticed before the old bytes are lost.
  fs::create_hard_link(Native(a), Native(dir / "small/b.txt"));
  const std::optional<wxString> reason = SaveFileSafely(a, std::string(1 << 20, 'y'));
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(*reason, SystemReason(ENOSPC));
  EXPECT_EQ(ReadBytes(a), "old\n");
}

TEST(ReplaceFileContents, AFailureNamesTheUsersFileAndTheSystemsReasonOnly) {
  ScratchDir dir;
  wxMkdir(dir / "small");
  SmallTmpfs tmpfs(dir / "small");
  if (!tmpfs.ok()) GTEST_SKIP() << "mounting needs root";
  const wxString path = dir / "small/list.txt";
  // Catches the messages from here on. The whole text is compared, so a second message or the name
  // of a temporary file would fail the test.
  CapturingLog log;
  EXPECT_FALSE(ReplaceFileContents(path, std::string(1 << 20, 'y')));
  EXPECT_EQ(log.All(),
            wxString::Format(L"%s に書き込めませんでした．（%s）\n", path, SystemReason(ENOSPC)));
}
#endif
}  // namespace

namespace {
// Windows: the reasons are the system's own words in the user's language (the C run time's
// are English only), as a sentence Kelvane can put in brackets.
TEST(SystemReason, OnWindowsIsTheSystemsMessageInTheUsersLanguage) {
  // Decided at run time, so the test is compiled on every platform.
  if (!kOnWindows) GTEST_SKIP() << "strerror speaks the C library's language";
  if (!wxUILocale::GetLanguageCanonicalName(wxUILocale::GetSystemLanguage()).StartsWith("ja"))
    GTEST_SKIP() << "the desktop is not Japanese";
  for (int error : {EACCES, ENOENT, ENOSPC, EEXIST}) {
    const wxString reason = SystemReason(error);
    SCOPED_TRACE(std::string(reason.utf8_str()));
    EXPECT_NE(reason, wxString(std::strerror(error)));
    // At least one character from U+3000 to U+9FFF, the range that holds kana and the common
    // kanji; an English message has none.
    EXPECT_TRUE(std::any_of(reason.begin(), reason.end(),
                            [](wxUniChar c) { return c >= 0x3000 && c < 0xA000; }));
    // The reason is put inside brackets in a longer sentence, where a full stop or line break of
    // its own would be out of place.
    EXPECT_FALSE(reason.EndsWith(L"。") || reason.EndsWith("\n"));
  }
}
}  // namespace
