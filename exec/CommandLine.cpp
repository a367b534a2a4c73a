/*
 * Turns a file name and the user's settings into command lines, each in two forms: argv, the
 * file-name bytes of each argument, and shown, the same command as text with names quoted.
 * RunStepsFor works out the output path once and passes it, with name and folder, to
 * StepCommandFor for the first program and each further step. Options with place-holders are split
 * first and filled in afterwards; without them, the name, pipe text and output are appended.
 * Either way a blank or quote inside a name does not split it.
 */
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

// Whatever is true here is false in IsShellSafe, so ShellQuoted cannot return such a name bare.
bool NeedsAnsiQuoting(wxUniChar c) {
  const auto v = c.GetValue();
  return IsRawByte(c) || v < 0x20 || v == 0x7F;
}

// Two digits even for small values, so a hexadecimal digit that follows in the name is not taken
// into the escape: byte 1 before "b" gives "\x01b".
wxString HexByte(unsigned byte) { return wxString::Format(wxS("\\x%02x"), byte & 0xFF); }
}  // namespace

std::vector<wxString> SplitUserWords(const wxString& text) {
  std::vector<wxString> out;
  if (kWindowsRules) {
    for (const std::wstring& arg : WindowsSplit(text.ToStdWstring())) out.emplace_back(arg);
    return out;
  }
  const wxArrayString args = wxCmdLineParser::ConvertStringToArgs(text, wxCMD_LINE_SPLIT_UNIX);
  out.assign(args.begin(), args.end());
  return out;
}

std::vector<std::string> SplitUserText(const wxString& text) {
  std::vector<std::string> out;
  for (const wxString& word : SplitUserWords(text)) out.push_back(FileNameBytes(word));
  return out;
}

namespace {
// The place-holders, longest first where one starts another.
const wchar_t* const kPlaceHolders[] = {L"{//}", L"{/.}", L"{/}", L"{.}", L"{}", L"{o}"};

// Only the forms that stand for the name as an argument get NameArgument's guard: for "-a.jpg",
// "{}" gives "./-a.jpg" but "{/}" gives "-a.jpg". Any holder without a branch here falls through
// to the output path.
wxString PlaceHolderValue(const wxString& holder, const PlaceHolderNames& names) {
  if (holder == wxS("{}")) return NameArgument(names.name);
  if (holder == wxS("{.}")) return NameArgument(StemOf(names.name));
  if (holder == wxS("{/}")) return names.name;
  if (holder == wxS("{/.}")) return StemOf(names.name);
  if (holder == wxS("{//}")) return names.folder;
  return names.output;
}

wxString JoinPath(const wxString& folder, const wxString& name) {
  if (folder.empty()) return name;
  const wxUniChar last = folder.Last();
  if (last == wxFILE_SEP_PATH || (kWindowsRules && last == wxS('/'))) return folder + name;
  return folder + wxFILE_SEP_PATH + name;
}
}  // namespace

bool HasPlaceHolder(const wxString& options) {
  for (const wchar_t* holder : kPlaceHolders)
    if (options.find(holder) != wxString::npos) return true;
  return false;
}

// One pass from left to right. Inserted values are not scanned again, so a file name that itself
// contains "{}" stays as it is.
wxString ReplacePlaceHolders(const wxString& word, const PlaceHolderNames& names) {
  wxString out;
  size_t i = 0;
  while (i < word.length()) {
    const size_t open = word.find(wxS('{'), i);
    if (open == wxString::npos) break;
    out += word.substr(i, open - i);
    i = open;
    bool replaced = false;
    for (const wchar_t* holder : kPlaceHolders) {
      const wxString h(holder);
      if (word.compare(open, h.length(), h) != 0) continue;
      out += PlaceHolderValue(h, names);
      i = open + h.length();
      replaced = true;
      break;
    }
    // A brace that starts no holder is copied alone and the search resumes right after it: "{{}"
    // with the name a.jpg gives "{a.jpg".
    if (!replaced) out += word[i++];
  }
  return out + word.substr(i);
}

// With neither folder nor extension the path is empty, meaning no output. With a folder alone the
// file keeps its name there: "/out" and a.jpg give "/out/a.jpg".
wxString OutputPathFor(const wxString& outputDir, const wxString& fileName, const wxString& ext) {
  if (outputDir.empty()) return ext.empty() ? wxString() : OutputNameFor(fileName, ext);
  return JoinPath(outputDir, ext.empty() ? fileName : OutputNameFor(fileName, ext));
}

// A leading dash would make a program read the name as an option; "./-a.jpg" names the same file
// without it.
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
    // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped, and
    // opens them again: it's becomes 'it'\''s'.
    for (wxUniChar c : name) out += c == wxS('\'') ? wxString(wxS("'\\''")) : wxString(c);
    return out + wxS("'");
  }
  // Bytes that are no text, and control characters, as $'\xHH' (bash, ksh, zsh).
  wxString out = wxS("$'");
  for (wxUniChar c : name) {
    if (IsRawByte(c)) {
      // Takes off the offset the conversion added, which leaves the byte: U+1000E9 is written as
      // \xe9.
      out += HexByte(c.GetValue() - 0x100000);
    } else if (NeedsAnsiQuoting(c)) {
      out += HexByte(c.GetValue());
    } else if (c == wxS('\'') || c == wxS('\\')) {
      // Within $'...' a backslash starts an escape and a quote ends the text, so both need one of
      // their own.
      out += wxS('\\');
      out += c;
    } else {
      out += c;
    }
  }
  return out + wxS("'");
}

std::optional<wxString> MissingProgramMessage(const ExecSettings& settings) {
  if (wxString(settings.exec).Trim(true).Trim(false).empty())
    return wxString(L"実行するプログラムが設定されていません．");
  if (settings.output_ext.empty() && settings.output_dir.empty()) {
    // Without extension and folder OutputPathFor gives an empty path, which "{o}" would put into
    // the command. Every step counts, since all share that one output.
    bool usesOutput = settings.option.find(wxS("{o}")) != wxString::npos;
    for (const ExecStep& step : settings.more_steps)
      usesOutput = usesOutput || step.option.find(wxS("{o}")) != wxString::npos;
    if (usesOutput)
      return wxString(L"出力拡張子も出力フォルダも設定されていないので，{o} は使えません．");
  }
  return std::nullopt;
}

CommandLine StepCommandFor(const wxString& exec, const wxString& option,
                           const ExecSettings& settings, const PlaceHolderNames& names) {
  CommandLine cmd;
  wxString program = exec;
  const bool holders = HasPlaceHolder(option);
  // A program path with blanks that was typed without quotes ("/opt/My Tools/tex2pdf").
  if (wxFileName::FileExists(exec)) {
    // An existing file is one argument, blanks included. Otherwise exec is split like the options,
    // so it may carry arguments of its own.
    cmd.argv.push_back(FileNameBytes(exec));
    program = ShellQuoted(exec);
  } else if (holders) {
    cmd.argv = SplitUserText(exec);
  } else {
    cmd.argv = SplitUserText(exec + wxS(" ") + option);
  }
  if (holders) {
    cmd.shown = program;
    // Splitting comes before replacing: "-i {}" with the name "a b.jpg" stays two arguments, "-i"
    // and "a b.jpg".
    for (const wxString& word : SplitUserWords(option)) {
      const wxString arg = ReplacePlaceHolders(word, names);
      cmd.argv.push_back(FileNameBytes(arg));
      cmd.shown += wxS(" ") + ShellQuoted(arg);
    }
    // The pipe text is not used on this path; the output appears only where "{o}" asks for it.
    return cmd;
  }
  // If exec is no existing file, the options are already in argv, split together with it above;
  // adding them again would double them.
  if (wxFileName::FileExists(exec)) {
    const std::vector<std::string> options = SplitUserText(option);
    cmd.argv.insert(cmd.argv.end(), options.begin(), options.end());
  }
  const wxString& fileName = names.name;
  const wxString name = NameArgument(fileName);
  cmd.shown = program + wxS(" ") + option + wxS(" ") + ShellQuoted(name);
  if (settings.output_ext.empty()) {
    cmd.argv.push_back(FileNameBytes(name));
    return cmd;
  }
  // The pipe text is split as typed; the names on either side of it stay whole, and are
  // glued to whatever of the pipe text touches them without a blank.
  wxString output = names.output;
  // With the name a.jpg and the output a.eps, the pipe text " -o " gives three arguments, while "
  // -o" gives two, "a.jpg" and "-oa.eps".
  std::vector<std::string> tail =
      SplitUserText(Escaped(name) + settings.output_pipe + Escaped(output));
  // The last word equals the output only when a blank set it apart. "-a.eps" then becomes
  // "./-a.eps", but in "-o-a.eps" it is left alone, as a prefix would change the joined word.
  if (output.StartsWith(wxS("-")) && tail.size() > 1 && tail.back() == FileNameBytes(output)) {
    output = NameArgument(output);  // an argument of its own: no option either
    tail.back() = FileNameBytes(output);
  }
  cmd.argv.insert(cmd.argv.end(), tail.begin(), tail.end());
  cmd.shown += settings.output_pipe + ShellQuoted(output);
  return cmd;
}

std::vector<CommandLine> RunStepsFor(const ExecSettings& settings, const wxString& fileName,
                                     const wxString& folder) {
  const PlaceHolderNames names{fileName, folder,
                               OutputPathFor(settings.output_dir, fileName, settings.output_ext)};
  std::vector<CommandLine> steps{StepCommandFor(settings.exec, settings.option, settings, names)};
  for (const ExecStep& step : settings.more_steps)
    steps.push_back(StepCommandFor(step.exec, step.option, settings, names));
  return steps;
}

CommandLine RunCommandFor(const ExecSettings& settings, const wxString& fileName,
                          const wxString& folder) {
  // The list always holds the first program's command, so front() is valid; further steps are
  // dropped.
  return RunStepsFor(settings, fileName, folder).front();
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
  // Format and output form one argument, "eps:a.eps" for eps and a.eps. The shown text quotes just
  // the name part, which a shell still joins to the prefix.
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
  // A tool in the start folder wins over one on the search path.
  if (isTool(beside)) return beside;
  // This mode skips empty entries; one of them would otherwise make a candidate in the root
  // folder.
  wxStringTokenizer dirs(searchPath, wxPATH_SEP, wxTOKEN_STRTOK);
  while (dirs.HasMoreTokens()) {
    const wxString candidate = dirs.GetNextToken() + wxFILE_SEP_PATH + file;
    if (isTool(candidate)) return candidate;
  }
  // Not found still gives a bare file name, not an empty string, so a caller cannot detect failure
  // by emptiness.
  return file;
}
