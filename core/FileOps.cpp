/*
 * Examines, reads and overwrites files through descriptor calls, with one set of small helpers for
 * Windows and one for POSIX, so the code below them is mostly shared. A ReplacementFile is filled
 * under a temporary name beside its target: Create comes first, then TakeOwnerOf and Write, and
 * Commit renames it over the target. Until that rename succeeds the target is untouched, and
 * Discard or the destructor removes the temporary file. RewriteInPlace instead writes into the
 * existing file. Failures come back as errno values through the error pointers.
 */
#include "core/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core/TextUtil.h"

#ifdef __WINDOWS__
#include <io.h>
#include <wx/msw/wrapwin.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {
#ifdef __WINDOWS__
// Windows has no links to follow here, no owners to keep and no non-blocking opens; a
// rename must be told to replace the target.
constexpr int kBinary = O_BINARY;
constexpr int kNeverWait = 0;
int SyncFile(int fd) { return _commit(fd); }
int SetMode(int, unsigned) { return 0; }
// wxRenameFile tells only success or failure, so one fixed code stands for whatever went wrong.
bool RenameOver(const wxString& from, const wxString& to, int* error) {
  if (wxRenameFile(from, to, true)) return true;
  *error = EACCES;
  return false;
}
bool IsRegularMode(unsigned mode) { return (mode & S_IFMT) == S_IFREG; }
bool IsDirectoryMode(unsigned mode) { return (mode & S_IFMT) == S_IFDIR; }
// The narrow calls take the ANSI code page, which loses every name outside it (and the
// UTF-8 bytes of FileNameBytes are not it): the wide ones take the name as it is.
int StatPath(const wxString& path, struct stat* st) { return _wstat64(path.wc_str(), st); }
int OpenPath(const wxString& path, int flags, int mode = 0) {
  return _wopen(path.wc_str(), flags, mode);
}
#else
std::string Bytes(const wxString& path) { return FileNameBytes(path); }
constexpr int kBinary = 0;
// Opening a FIFO without writer, or a terminal, must not wait or take it over.
constexpr int kNeverWait = O_NONBLOCK | O_NOCTTY;
int SyncFile(int fd) { return fsync(fd); }
int SetMode(int fd, unsigned mode) { return fchmod(fd, mode); }
bool RenameOver(const wxString& from, const wxString& to, int* error) {
  if (std::rename(Bytes(from).c_str(), Bytes(to).c_str()) == 0) return true;
  *error = errno;
  return false;
}
bool IsRegularMode(unsigned mode) { return S_ISREG(mode); }
bool IsDirectoryMode(unsigned mode) { return S_ISDIR(mode); }
int StatPath(const wxString& path, struct stat* st) { return ::stat(Bytes(path).c_str(), st); }
int OpenPath(const wxString& path, int flags, int mode = 0) {
  return ::open(Bytes(path).c_str(), flags, mode);
}
#endif

// write() until everything is out; a write cut short is retried for the rest.
bool WriteAll(int fd, const char* data, std::size_t size, int* error) {
  while (size > 0) {
    // The cap keeps the cast to unsigned from losing high bits: 2.5 GiB goes out as requests of 1,
    // 1 and 0.5 GiB when no write is cut short.
    const auto n = ::write(fd, data, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno and would loop forever, so it counts as a full
    // disk.
    if (n <= 0) {
      *error = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

// The unit depends on the platform: 100-nanosecond ticks since 1601 on Windows, nanoseconds since
// 1970 elsewhere. Values are fit for comparing with each other, not for mixing between systems.
std::optional<std::int64_t> ModificationTime(const wxString& path) {
#ifdef __WINDOWS__
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.wc_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime)
                                    << 32) |
                                   data.ftLastWriteTime.dwLowDateTime);
#else
  struct stat st;
  if (::stat(Bytes(path).c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
}

// Follows links in the last component only, and the file at the end need not exist. A relative
// target counts from the link's own directory: /a/x pointing to ../b/y gives /a/../b/y, with the
// dots left in. The hop limit ends a circle of links.
wxString ResolveLinks(const wxString& path) {
#ifdef __WINDOWS__
  return path;
#else
  namespace fs = std::filesystem;
  fs::path current(Bytes(path));
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) break;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec) break;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return FromFileNameBytes(current.string());
#endif
}

// Walks the same chain as ResolveLinks but stops at the first link whose owner is not the
// effective user, so a foreign link behind one's own is found too.
std::optional<ForeignLink> ForeignLinkOn(const wxString& path) {
#ifdef __WINDOWS__
  (void)path;
  return std::nullopt;
#else
  namespace fs = std::filesystem;
  fs::path current(Bytes(path));
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (st.st_uid != geteuid()) {
      wxString owner = wxString::Format("%lu", static_cast<unsigned long>(st.st_uid));
      struct passwd entry;
      struct passwd* found = nullptr;
      char buffer[4096];
      // An unknown user id is no error to getpwuid_r: it returns 0 and leaves found null. The
      // owner then stays the number.
      if (getpwuid_r(st.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        owner = FromFileNameBytes(found->pw_name);
      return ForeignLink{FromFileNameBytes(current.string()), owner};
    }
    std::error_code ec;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec) break;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return std::nullopt;
#endif
}

// Describes what a link points to, not the link. A missing file is not an error: exists and error
// together tell "not there" from "could not look".
FileState StateOf(const wxString& path) {
  FileState state;
  struct stat st;
  if (StatPath(path, &st) != 0) {
    if (errno != ENOENT) state.error = errno;
    return state;
  }
  state.exists = true;
  state.regular = IsRegularMode(st.st_mode);
  state.directory = IsDirectoryMode(st.st_mode);
  state.size = static_cast<std::uint64_t>(st.st_size);
  // Keeps the permission, set-id and sticky bits and drops the file type.
  state.mode = st.st_mode & 07777;
  state.links = static_cast<unsigned>(st.st_nlink);
#ifdef __WINDOWS__
  // Windows gives no file numbers here: the file's full path, in any case, stands for it.
  wxFileName name(path);
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_CASE);
  state.inode = std::hash<std::wstring>()(name.GetFullPath().ToStdWstring());
#else
  state.device = static_cast<std::uint64_t>(st.st_dev);
  state.inode = static_cast<std::uint64_t>(st.st_ino);
#endif
  return state;
}

bool IsWriteProtected(const wxString& path) {
  const FileState state = StateOf(path);
  if (!state.exists || !state.regular) return false;
  // The mode is tested by itself because root may write even to a 0444 file; such a file still
  // counts as protected.
  return (state.mode & 0222) == 0 || !wxFileName::IsFileWritable(path);
}

ReplacementFile::~ReplacementFile() { Discard(); }

// Closes before removing, since Windows normally refuses to delete an open file. With both members
// reset a second call does nothing, as after a successful Commit.
void ReplacementFile::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_path.empty()) wxRemoveFile(m_path);
  m_path.clear();
}

bool ReplacementFile::Create(const wxString& target, std::optional<unsigned> mode, int* error) {
  Discard();
  m_target = target;
  wxFileName name(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The name changes only in its last part, so the file lies in the target's directory and the
    // rename stays within one file system.
    name.SetFullName(wxString::Format(wxS(".kelvane-%lu-%d.tmp"), wxGetProcessId(), attempt));
    // O_EXCL refuses a name already in use, and the next attempt number is tried. With a mode to
    // set, the file starts as 0600 so that others cannot open it meanwhile; otherwise 0666 is
    // narrowed by the umask.
    m_fd = OpenPath(name.GetFullPath(), O_WRONLY | O_CREAT | O_EXCL | kBinary, mode ? 0600 : 0666);
    if (m_fd >= 0) {
      m_path = name.GetFullPath();
      // Setting the mode on the descriptor gives it exactly, as the umask applies only at
      // creation.
      if (mode && SetMode(m_fd, *mode) != 0) {
        *error = errno;
        Discard();
        return false;
      }
      return true;
    }
    if (errno != EEXIST) break;
  }
  *error = errno;
  return false;
}

bool ReplacementFile::TakeOwnerOf(const FileState& old) {
#ifdef __WINDOWS__
  (void)old;
  return true;
#else
  struct stat mine;
  if (fstat(m_fd, &mine) != 0) return false;
  struct stat theirs;
  if (StatPath(m_target, &theirs) != 0) return true;  // nothing to keep
  // Usually the end of it for one's own files; giving a file to another user takes privileges, and
  // a refusal is returned as false.
  if (mine.st_uid == theirs.st_uid && mine.st_gid == theirs.st_gid) return true;
  if (fchown(m_fd, theirs.st_uid, theirs.st_gid) != 0) return false;
  // A change of owner may clear the set-id bits: give the mode again.
  return SetMode(m_fd, old.mode) == 0;
#endif
}

bool ReplacementFile::Write(const char* data, std::size_t size, int* error) {
  return WriteAll(m_fd, data, size, error);
}

bool ReplacementFile::Commit(int* error, bool flush) {
  // Flushing has to precede the rename, or a crash could leave the target's name on data that
  // never reached the disk.
  if (flush && SyncFile(m_fd) != 0) {
    *error = errno;
    return false;
  }
  const int fd = m_fd;
  // Cleared before closing so that Discard cannot close the same number again, even when close
  // reports an error.
  m_fd = -1;
  if (::close(fd) != 0) {
    *error = errno;
    return false;
  }
  if (!RenameOver(m_path, m_target, error)) return false;
  // The temporary name is gone now; forgetting it keeps Discard from removing anything under it.
  m_path.clear();
  return true;
}

// Keeps the same file, so its hard links, owner and mode stay. It must exist already, as nothing
// here creates it, and old bytes once overwritten cannot be brought back.
bool RewriteInPlace(const wxString& path, const char* data, std::size_t size, int* error) {
  const int fd = OpenPath(path, O_WRONLY | kBinary | kNeverWait);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  bool ok = true;
#ifndef __WINDOWS__
  // Claim the room first: a full disk fails here, before a single old byte is gone.
  if (size > 0) {
    const int rc = posix_fallocate(fd, 0, static_cast<off_t>(size));
    // posix_fallocate returns its error instead of setting errno. The two codes let through come
    // from file systems that cannot reserve room; writing then goes ahead without it.
    if (rc != 0 && rc != EINVAL && rc != EOPNOTSUPP) {
      *error = rc;
      ok = false;
    }
  }
  ok = ok && WriteAll(fd, data, size, error);
  // The old tail goes last: with 60 new bytes over 100 old ones, bytes 60 to 99 are cut only after
  // the new ones are written.
  if (ok && ftruncate(fd, static_cast<off_t>(size)) != 0) {
    *error = errno;
    ok = false;
  }
#else
  ok = _chsize(fd, 0) == 0 && WriteAll(fd, data, size, error);
  if (!ok && *error == 0) *error = errno;
#endif
  if (ok && SyncFile(fd) != 0) {
    *error = errno;
    ok = false;
  }
  // The descriptor is closed in every case, but a close error is reported only if no earlier one
  // would be hidden by it.
  if (::close(fd) != 0 && ok) {
    *error = errno;
    ok = false;
  }
  return ok;
}

RegularFileReader::~RegularFileReader() {
  if (m_fd >= 0) ::close(m_fd);
}

RegularFileReader::Opened RegularFileReader::Open(const wxString& path, int* error) {
  // Look before opening: opening a device can itself do something (rewind a tape).
  const FileState before = StateOf(path);
  if (before.error != 0) {
    *error = before.error;
    return Opened::kFailed;
  }
  // A missing file passes this test, so that the open below fails and supplies the error code.
  if (before.exists && !before.regular) return Opened::kNotRegular;
  m_fd = OpenPath(path, O_RDONLY | kBinary | kNeverWait);
  if (m_fd < 0) {
    *error = errno;
    return Opened::kFailed;
  }
  struct stat st;
  if (fstat(m_fd, &st) != 0) {
    *error = errno;
    return Opened::kFailed;
  }
  // Asked again of the descriptor, because the name may have come to mean another file since the
  // first look.
  if (!IsRegularMode(st.st_mode)) return Opened::kNotRegular;
#ifndef __WINDOWS__
  const int flags = fcntl(m_fd, F_GETFL);
  // Non-blocking mode was wanted only for the open; reads go back to the ordinary kind.
  if (flags != -1) fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
#endif
  return Opened::kOk;
}

// Returns the count read, 0 at the end of the file and -1 on failure; fewer bytes than asked for
// is no error.
long RegularFileReader::Read(char* buffer, std::size_t size, int* error) {
  for (;;) {
    const auto n = ::read(m_fd, buffer, static_cast<unsigned>(size));
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    *error = errno;
    return -1;
  }
}

std::optional<std::string> ReadRegularFile(const wxString& path, std::size_t maxBytes,
                                           int* error) {
  RegularFileReader reader;
  switch (reader.Open(path, error)) {
    case RegularFileReader::Opened::kNotRegular:
      *error = EINVAL;
      return std::nullopt;
    case RegularFileReader::Opened::kFailed:
      return std::nullopt;
    case RegularFileReader::Opened::kOk:
      break;
  }
  std::string bytes;
  char chunk[64 * 1024];
  while (bytes.size() < maxBytes) {
    // Never asks beyond the limit: with maxBytes 100000 and full reads, 65536 bytes are followed
    // by 34464. A longer file comes back cut at the limit, with no sign of it.
    const long n = reader.Read(chunk, std::min(sizeof chunk, maxBytes - bytes.size()), error);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}
