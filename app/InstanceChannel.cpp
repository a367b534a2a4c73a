#include "app/InstanceChannel.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdint>

#include "core/TextUtil.h"

namespace {
constexpr char kHeader[] = "kelvane-paths 1\n";
}

wxString InstanceChannelName(const wxString& startFolder) {
  // FNV-1a of the folder's path: short enough for a socket's or a pipe's name.
  wxString folder = startFolder;
  if (!wxFileName::IsCaseSensitive()) folder.MakeLower();
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char byte : FileNameBytes(folder)) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return wxString::Format("kelvane-%s-%016llx", wxGetUserId(),
                          static_cast<unsigned long long>(hash));
}

std::string EncodeHandOver(const std::vector<wxString>& paths) {
  std::string message = kHeader;
  for (const wxString& path : paths) {
    const std::string bytes = FileNameBytes(path);
    if (bytes.empty() || bytes.find('\0') != std::string::npos) continue;  // no such path
    message += bytes;
    message += '\0';
  }
  message += '\0';
  return message;
}

std::optional<std::vector<wxString>> DecodeHandOver(const std::string& bytes) {
  const size_t header = sizeof kHeader - 1;
  if (bytes.compare(0, header, kHeader) != 0) return std::nullopt;
  std::vector<wxString> paths;
  size_t at = header;
  while (at < bytes.size()) {
    const size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    if (end == at) return end + 1 == bytes.size() ? std::make_optional(paths) : std::nullopt;
    paths.push_back(FromFileNameBytes(bytes.substr(at, end - at)));
    at = end + 1;
  }
  return std::nullopt;
}
