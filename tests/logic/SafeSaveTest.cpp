#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif
#include <wx/dir.h>
#include <wx/filefn.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>

#include "app/SafeSave.h"
#include "app/TextUtil.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
namespace fs = std::filesystem;

fs::path Native(const wxString& path) { return NativePath(path); }

std::set<wxString> Entries(const wxString& folder) {
  std::set<wxString> names;
  if (!wxDir::Exists(folder)) return names;
  wxDir dir(folder);
  wxString name;
  for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
    names.insert(name);
  return names;
}

#ifdef _WIN32
// Windows has no file modes beyond read-only, no file size limit and no tmpfs: the mode
// checks and the cases that need a limit or a small file system are left out there.
constexpr bool kFileModes = false;
fs::perms DefaultMode() { return fs::perms::none; }
#else
constexpr bool kFileModes = true;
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
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  bool ok() const { return m_ok; }

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = nullptr;
  bool m_ok = false;
};

// A small tmpfs mounted on a folder, unmounted when the object goes away.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(const wxString& folder) : m_folder(FileNameBytes(folder)) {
    m_ok = mount("kelvane-test", m_folder.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallTmpfs() {
    if (m_ok) umount2(m_folder.c_str(), MNT_DETACH);
  }
  bool ok() const { return m_ok; }

 private:
  std::string m_folder;
  bool m_ok = false;
};
#endif

// What a failing case keeps in force until it has been checked.
struct Conditions {
  std::unique_ptr<SmallTmpfs> tmpfs;
  std::unique_ptr<FileSizeLimit> limit;
};

TEST(ReplaceFileContents, AFailureKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string old = "the old list\n";
  // Each case sets up its target (nothing when this machine cannot); the target's folder is
  // then checked for leftovers.
  const struct {
    const char* what;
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
         WriteBytes(d / "small/list.txt", old);
         return d / "small/list.txt";
       }},
  };
  const std::string big(1 << 20, 'y');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    Conditions conditions;
    const std::optional<wxString> target = c.setUp(dir, conditions);
    if (!target) {
      std::cerr << "[   NOTE   ] cannot set up \"" << c.what << "\" here; case left out\n";
      continue;
    }
    const std::string before = ReadBytes(*target);
    const std::set<wxString> entriesBefore = Entries(wxPathOnly(*target));
    EXPECT_FALSE(ReplaceFileContents(*target, big));
    conditions.limit.reset();
    EXPECT_EQ(ReadBytes(*target), before);
    EXPECT_EQ(Entries(wxPathOnly(*target)), entriesBefore);
  }
}
}  // namespace
