#include <wx/msw/wrapwin.h>
#include <wx/strconv.h>

#include <cerrno>
#include <cstring>

#include "core/FileOps.h"
#include "core/SystemMessage.h"

namespace {
// The Windows error behind an error number of the C run time, for the system's own words
// in the user's language (the run time's strerror is English only); 0 when there is none.
DWORD WindowsError(int error) {
  switch (error) {
    case EPERM:
    case EACCES: return ERROR_ACCESS_DENIED;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EIO: return ERROR_GEN_FAILURE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY: return ERROR_BUSY;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTDIR: return ERROR_DIRECTORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    default: return 0;
  }
}

// The system's message as it stands, inserts and all; empty when it has none.
wxString SystemMessageText(DWORD code) {
  wchar_t* text = nullptr;
  // The inserts are filled by FillMessageInserts: the system's own filling reads as many
  // arguments as the message names, whatever was given.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
      0, nullptr);
  wxString message;
  if (length > 0 && text) message = wxString(text, length);
  if (text) LocalFree(text);
  return message;
}
}  // namespace

wxString WindowsErrorText(unsigned long code, const std::vector<wxString>& inserts) {
  wxString text = FillMessageInserts(SystemMessageText(code), inserts);
  text.Trim();
  if (text.empty()) return wxString::Format(wxS("error %lu"), code);
  return text;
}

wxString SystemReason(int error) {
  if (const DWORD code = WindowsError(error)) {
    wxString reason = FillMessageInserts(SystemMessageText(code), {});
    // The system ends its sentences with a full stop and a line end; Kelvane puts the
    // reason in brackets.
    reason.Trim();
    if (reason.EndsWith(L"。") || reason.EndsWith(L".")) reason.RemoveLast();
    if (!reason.empty()) return reason;
  }
  return wxString(std::strerror(error), wxConvLibc);
}
