#include "filelist/ListRules.h"

#include <wx/filefn.h>

#include "core/TextUtil.h"
#include "filelist/PathRules.h"

wxString AddFilesWildcard(const wxString& extension) {
  // The second filter's pattern is "*": GTK's file chooser takes "*.*" literally and would
  // hide every name without a dot.
  return wxString::Format(L"%s ファイル(*.%s)|*.%s", AsciiUpper(extension), extension, extension) +
         L"|全てのファイル(*.*)|*";
}

wxString FolderEntryPath(const wxString& folder, const wxString& name) {
  return folder + wxFILE_SEP_PATH + name;
}

wxString CopyTargetFor(const wxString& folder, const wxString& source, wxPathFormat format) {
  const std::optional<RowPathParts> parts = SplitRowPath(source, format);
  return FolderEntryPath(folder, parts ? parts->name : source);
}
