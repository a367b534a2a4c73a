/*
 * Checks the disk for a command's program without starting it, trying the whole text as a file
 * name first, so an unquoted path containing spaces counts, and then its first word.
 */
#include "exec/ProgramLookup.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/TextUtil.h"
#include "exec/CommandLine.h"

bool ProgramFound(const ExecSettings& settings, const wxString& startFolder,
                  const wxString& searchPath) {
  if (wxFileName::FileExists(settings.exec)) return true;
  const std::vector<std::string> words = SplitUserText(settings.exec);
  if (words.empty()) return false;
  wxString program = FromFileNameBytes(words.front());
  // A separator makes the word a path rather than a name to search for: `bin/conv` with start
  // folder `/work` is tested as `/work/bin/conv`.
  if (program.find_first_of(wxFileName::GetPathSeparators()) != wxString::npos) {
    wxFileName file(program);
    if (!file.IsAbsolute()) file.MakeAbsolute(startFolder);
    return file.FileExists() && wxFileName::IsFileExecutable(file.GetFullPath());
  }
  // FindTool adds ".exe" on Windows itself, and gives a path only when it found the tool.
  if (kWindowsRules && program.Lower().EndsWith(wxS(".exe"))) program.RemoveLast(4);
  return FindTool(startFolder, program, searchPath)
             .find_first_of(wxFileName::GetPathSeparators()) != wxString::npos;
}
