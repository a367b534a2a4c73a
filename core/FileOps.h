#pragma once
// The few file-system operations that saving and copying share: which file a path finally
// names, whether it may be written, and a new file beside a target that replaces the
// target only once it is complete. Paths are the toolkit's texts; errors are the system's
// error numbers.

#include <wx/string.h>


#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

/// The system's own text for an error number: strerror; on Windows the system's message in
/// the user's language where the number has a Windows error, else the run time's.
wxString SystemReason(int error);

/// The file a path finally names: symbolic links are followed (a relative link against the
/// folder it sits in), at most 40 of them; a path that is no link is returned as it is. A
/// link to nothing gives the path it points to, so that saving creates that file.
wxString ResolveLinks(const wxString& path);

/// A symbolic link on the way ResolveLinks goes from `path` that belongs to another user
/// than the one Kelvane runs as: where such a link points is the other user's choice, so
/// nothing is written through it (a planted link in a shared folder such as /tmp would
/// otherwise have Kelvane overwrite a file of the link owner's choosing).
struct ForeignLink {
  wxString link;
  wxString owner;  ///< the user's name, or the number when it has none
};
/// The first such link, or nothing (always nothing on Windows).
std::optional<ForeignLink> ForeignLinkOn(const wxString& path);

/// The file's modification time in the finest unit the system keeps (nanoseconds on POSIX
/// systems, 100 ns on Windows); nothing when it cannot be read. Times of one system compare.
std::optional<std::int64_t> ModificationTime(const wxString& path);

/// What a path names now (links followed).
struct FileState {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  std::uint64_t size = 0;
  unsigned mode = 0;  ///< permission bits
  unsigned links = 1;
  std::uint64_t device = 0, inode = 0;  ///< together: which file it is
  int error = 0;  ///< set when the path could not be looked at for another reason than absence
};
FileState StateOf(const wxString& path);

/// True for an existing regular file that this user may not write, and for one that carries no
/// write permission for anyone: a file made read-only stays so even for the superuser.
bool IsWriteProtected(const wxString& path);

/// A new, exclusively created file in the folder of `target` under a hidden name of its own.
/// Commit() makes it the target in one rename; otherwise it is removed when the object goes.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// Creates the file with permission bits `mode` (when none, as any new file: 0666 less
  /// the umask); false with the error number on failure.
  bool Create(const wxString& target, std::optional<unsigned> mode, int* error);
  /// Gives the file the owner and group of the file it replaces; false where the system
  /// does not allow it (the caller then writes the old file in place instead).
  bool TakeOwnerOf(const FileState& old);
  /// Writes all of `size` bytes; false with the error number (a full disk).
  bool Write(const char* data, std::size_t size, int* error);
  /// Closes the file and renames it over the target; with `flush` the bytes reach the disk
  /// first (which can take long for a large file on a slow disk).
  bool Commit(int* error, bool flush = true);

 private:
  void Discard();

  int m_fd = -1;
  wxString m_target;
  wxString m_path;
};

/// Rewrites an existing file in place: room for `size` bytes is claimed first where the
/// system can (a full disk then fails before anything changed), then the bytes are written
/// from the start, the rest cut off and everything flushed to the disk.
bool RewriteInPlace(const wxString& path, const char* data, std::size_t size, int* error);

/// A file opened for reading that is known to be a regular file: opening never waits (a
/// FIFO without writer), and what turns out not to be a regular file is refused.
class RegularFileReader {
 public:
  RegularFileReader() = default;
  ~RegularFileReader();
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;

  enum class Opened { kOk, kNotRegular, kFailed };
  Opened Open(const wxString& path, int* error);
  /// Bytes read (0 at the end), or -1 with the error number.
  long Read(char* buffer, std::size_t size, int* error);

 private:
  int m_fd = -1;
};

/// The first `maxBytes` bytes of a regular file (no more are read), or nothing with the
/// error number; what is no regular file gives EINVAL.
std::optional<std::string> ReadRegularFile(const wxString& path, std::size_t maxBytes, int* error);
