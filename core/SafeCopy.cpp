/*
 * Copies a regular file by streaming it in chunks into a replacement file, which takes the
 * target's place at the commit. The states of source and target are checked first, so most
 * refusals come before anything is opened. Every exit ahead of the commit leaves an existing
 * target as it was.
 */
#include "core/SafeCopy.h"

#include <cerrno>
#include <memory>

#include "core/FileOps.h"

namespace {
constexpr std::size_t kChunk = 256 * 1024;

CopyResult Failed(int error) { return {CopyOutcome::kFailed, SystemReason(error)}; }
}  // namespace

CopyResult CopyFileSafely(const wxString& source, const wxString& target,
                          const std::function<bool()>& stop) {
  const FileState from = StateOf(source);
  if (from.error != 0) return Failed(from.error);
  // A missing source arrives here with no error set, so the reason is supplied.
  if (!from.exists) return Failed(ENOENT);
  if (!from.regular) return {CopyOutcome::kNotRegular, wxString()};

  // Resolved first, so that the replacement goes over the file a link points to and not over the
  // link.
  const wxString destination = ResolveLinks(target);
  const FileState to = StateOf(destination);
  if (to.error != 0) return Failed(to.error);
  if (to.exists) {
    // Comparing device and inode also catches a hard link or another spelling of the same path.
    if (to.device == from.device && to.inode == from.inode) return {CopyOutcome::kSameFile, {}};
    if (to.directory) return Failed(EISDIR);
    if (!to.regular) return Failed(EEXIST);
    if (IsWriteProtected(destination)) return {CopyOutcome::kWriteProtected, {}};
  }

  int error = 0;
  RegularFileReader reader;
  // The source may have changed since its state was taken, so the kind is reported again by the
  // open itself.
  switch (reader.Open(source, &error)) {
    case RegularFileReader::Opened::kNotRegular:
      return {CopyOutcome::kNotRegular, wxString()};
    case RegularFileReader::Opened::kFailed:
      return Failed(error);
    case RegularFileReader::Opened::kOk:
      break;
  }
  ReplacementFile file;
  // The mask keeps only the rwx bits: a source of mode 04755 gives 0755.
  if (!file.Create(destination, from.mode & 0777, &error)) return Failed(error);

  const auto buffer = std::make_unique<char[]>(kChunk);
  for (;;) {
    if (stop && stop()) return {CopyOutcome::kStopped, wxString()};
    const long n = reader.Read(buffer.get(), kChunk, &error);
    if (n < 0) return Failed(error);
    // End of file; an empty source gets here on the first read and is committed as an empty
    // target.
    if (n == 0) break;
    if (!file.Write(buffer.get(), static_cast<std::size_t>(n), &error)) return Failed(error);
  }
  // Not flushed to the disk first, as cp does not: waiting for a large file to reach a slow
  // disk would hold the window far longer than the copy's own steps.
  if (!file.Commit(&error, false)) return Failed(error);
  return {CopyOutcome::kCopied, wxString()};
}
