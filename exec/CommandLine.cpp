#include "exec/CommandLine.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "core/Constants.h"
#include "core/TextUtil.h"
#include "exec/WindowsCommandLine.h"
#include "filelist/PathRules.h"

namespace {
// Every character escaped, so the command-line splitter hands the text back whole.
wxString Escaped(const wxString& text) {
  if (kWindowsRules) return WindowsQuoted(text.ToStdWstring());
  wxString out;
  out.reserve(text.length() * 2);
  for (wxUniChar c : text) {
    out += wxS('\\');
    out += c;
  }
  return out;
}

// A byte of a file name that is not valid text, as the file-name conversion holds it.
bool IsRawByte(wxUniChar c) { return c.GetValue() >= 0x100000 && c.GetValue() <= 0x1000FF; }

bool IsShellSafe(wxUniChar c) {
  const auto v = c.GetValue();
  if (v >= 0x80) return !IsRawByte(c);
  return (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') ||
         wxString(wxS("_-./+,:@%")).Find(c) != wxNOT_FOUND;
}

bool NeedsAnsiQuoting(wxUniChar c) {
  const auto v = c.GetValue();
  return IsRawByte(c) || v < 0x20 || v == 0x7F;
}

wxString HexByte(unsigned byte) { return wxString::Format(wxS("\\x%02x"), byte & 0xFF); }
}  // namespace

std::vector<std::string> SplitUserText(const wxString& text) {
  std::vector<std::string> out;
  if (kWindowsRules) {
    for (const std::wstring& arg : WindowsSplit(text.ToStdWstring())) {
      out.push_back(FileNameBytes(wxString(arg)));
    }
    return out;
  }
  const wxArrayString args = wxCmdLineParser::ConvertStringToArgs(text, wxCMD_LINE_SPLIT_UNIX);
  out.reserve(args.size());
  for (const wxString& arg : args) out.push_back(FileNameBytes(arg));
  return out;
}

wxString NameArgument(const wxString& name) {
  return name.StartsWith(wxS("-")) ? wxS(".") + wxString(wxFILE_SEP_PATH) + name : name;
}

wxString ShellQuoted(const wxString& name) {
  if (kWindowsRules) return WindowsQuoted(name.ToStdWstring());
  if (name.empty()) return wxS("''");
  bool safe = true, ansi = false;
  for (wxUniChar c : name) {
    safe = safe && IsShellSafe(c);
    ansi = ansi || NeedsAnsiQuoting(c);
  }
  if (safe) return name;
  if (!ansi) {
    wxString out = wxS("'");
    for (wxUniChar c : name) out += c == wxS('\'') ? wxString(wxS("'\\''")) : wxString(c);
    return out + wxS("'");
  }
  // Bytes that are no text, and control characters, as $'\xHH' (bash, ksh, zsh).
  wxString out = wxS("$'");
  for (wxUniChar c : name) {
    if (IsRawByte(c)) {
      out += HexByte(c.GetValue() - 0x100000);
    } else if (NeedsAnsiQuoting(c)) {
      out += HexByte(c.GetValue());
    } else if (c == wxS('\'') || c == wxS('\\')) {
      out += wxS('\\');
      out += c;
    } else {
      out += c;
    }
  }
  return out + wxS("'");
}

std::optional<wxString> MissingProgramMessage(const ExecSettings& settings) {
  if (!wxString(settings.exec).Trim(true).Trim(false).empty()) return std::nullopt;
  return wxString(L"実行するプログラムが設定されていません．");
}

CommandLine RunCommandFor(const ExecSettings& settings, const wxString& fileName) {
  CommandLine cmd;
  wxString program = settings.exec;
  // A program path with blanks that was typed without quotes ("/opt/My Tools/tex2pdf").
  if (wxFileName::FileExists(settings.exec)) {
    cmd.argv.push_back(FileNameBytes(settings.exec));
    const std::vector<std::string> options = SplitUserText(settings.option);
    cmd.argv.insert(cmd.argv.end(), options.begin(), options.end());
    program = ShellQuoted(settings.exec);
  } else {
    cmd.argv = SplitUserText(settings.exec + wxS(" ") + settings.option);
  }
  const wxString name = NameArgument(fileName);
  cmd.shown = program + wxS(" ") + settings.option + wxS(" ") + ShellQuoted(name);
  if (settings.output_ext.empty()) {
    cmd.argv.push_back(FileNameBytes(name));
    return cmd;
  }
  // The pipe text is split as typed; the names on either side of it stay whole, and are
  // glued to whatever of the pipe text touches them without a blank.
  wxString output = OutputNameFor(fileName, settings.output_ext);
  std::vector<std::string> tail =
      SplitUserText(Escaped(name) + settings.output_pipe + Escaped(output));
  if (output.StartsWith(wxS("-")) && tail.size() > 1 && tail.back() == FileNameBytes(output)) {
    output = NameArgument(output);  // an argument of its own: no option either
    tail.back() = FileNameBytes(output);
  }
  cmd.argv.insert(cmd.argv.end(), tail.begin(), tail.end());
  cmd.shown += settings.output_pipe + ShellQuoted(output);
  return cmd;
}

CommandLine Jpeg2psCommandFor(const wxString& tool, const wxString& fileName) {
  const wxString name = NameArgument(fileName);
  return CommandLine{{FileNameBytes(tool), FileNameBytes(name)},
                     ShellQuoted(tool) + wxS(" ") + ShellQuoted(name)};
}

CommandLine ConvertCommandFor(const wxString& tool, const wxString& options,
                              const wxString& fileName, const wxString& format,
                              const wxString& outputName) {
  const wxString name = NameArgument(fileName);
  CommandLine cmd;
  cmd.argv.push_back(FileNameBytes(tool));
  cmd.shown = ShellQuoted(tool);
  if (!options.empty()) {
    const std::vector<std::string> opts = SplitUserText(options);
    cmd.argv.insert(cmd.argv.end(), opts.begin(), opts.end());
    cmd.shown += wxS(" ") + options;
  }
  cmd.argv.push_back(FileNameBytes(name));
  cmd.argv.push_back(FileNameBytes(format + wxS(":") + outputName));
  cmd.shown +=
      wxS(" ") + ShellQuoted(name) + wxS(" ") + format + wxS(":") + ShellQuoted(outputName);
  return cmd;
}

wxString FindTool(const wxString& startFolder, const wxString& name, const wxString& searchPath) {
#ifdef __WINDOWS__
  const wxString file = name + wxS(".exe");
#else
  const wxString& file = name;
#endif
  const auto isTool = [](const wxString& path) {
    return wxFileExists(path) && wxFileName::IsFileExecutable(path);
  };
  const wxString beside = startFolder + wxFILE_SEP_PATH + file;
  if (isTool(beside)) return beside;
  wxStringTokenizer dirs(searchPath, wxPATH_SEP, wxTOKEN_STRTOK);
  while (dirs.HasMoreTokens()) {
    const wxString candidate = dirs.GetNextToken() + wxFILE_SEP_PATH + file;
    if (isTool(candidate)) return candidate;
  }
  return file;
}
