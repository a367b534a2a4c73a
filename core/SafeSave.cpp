#include "core/SafeSave.h"

#include <wx/log.h>

#include <cerrno>

#include "core/FileOps.h"

namespace {
// The new bytes beside the target, renamed over it. Gives false with `fallBack` set where
// only an in-place write keeps the file what it is.
bool SaveBeside(const wxString& target, const FileState& old, const std::string& bytes,
                bool* fallBack, int* error) {
  ReplacementFile file;
  if (!file.Create(target, old.exists ? std::optional<unsigned>(old.mode) : std::nullopt, error)) {
    // A folder the user may not write, holding a file the user may.
    *fallBack = old.exists && (*error == EACCES || *error == EPERM || *error == EROFS);
    return false;
  }
  if (old.exists && !file.TakeOwnerOf(old)) {
    *fallBack = true;
    return false;
  }
  return file.Write(bytes.data(), bytes.size(), error) && file.Commit(error);
}
}  // namespace

std::optional<wxString> SaveFileSafely(const wxString& path, const std::string& bytes) {
  if (const std::optional<ForeignLink> foreign = ForeignLinkOn(path))
    return wxString::Format(
        L"%s は別のユーザー %s のシンボリックリンクなので，その先には書き込みません", foreign->link,
        foreign->owner);
  const wxString target = ResolveLinks(path);
  const FileState old = StateOf(target);
  if (old.error != 0) return SystemReason(old.error);
  if (old.directory) return SystemReason(EISDIR);
  if (old.exists && !old.regular) return wxString(L"通常のファイルではありません");
  if (IsWriteProtected(target)) return SystemReason(EACCES);

  int error = 0;
  bool inPlace = old.exists && old.links > 1;
  if (!inPlace) {
    if (SaveBeside(target, old, bytes, &inPlace, &error)) return std::nullopt;
    if (!inPlace) return SystemReason(error);
  }
  if (RewriteInPlace(target, bytes.data(), bytes.size(), &error)) return std::nullopt;
  return SystemReason(error);
}

bool ReplaceFileContents(const wxString& path, const std::string& bytes) {
  const std::optional<wxString> reason = SaveFileSafely(path, bytes);
  if (!reason) return true;
  wxLogError(L"%s に書き込めませんでした．（%s）", path, *reason);
  return false;
}
