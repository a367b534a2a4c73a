/*
 * Decides whether ImageMagick's policy lets convert read a PostScript file, and builds the
 * Ghostscript commands that take over when it does not. PostScriptCoder maps an extension to the
 * coder name the policy uses, and PolicyLetsRead looks for that name in the policy listing. The
 * two public command functions differ in their switches and share GhostscriptCommand, which fills
 * the argument list and the log line side by side; a change to one must be made to the other.
 */
#include "exec/PostScriptInput.h"

#include <wx/filefn.h>
#include <wx/tokenzr.h>

#include <sstream>
#include <vector>

#include "core/TextUtil.h"

namespace {
// "{PS,EPS}X" as the patterns it stands for ("PSX", "EPSX"); one pair of braces.
std::vector<wxString> Alternatives(const wxString& pattern) {
  const size_t open = pattern.find(wxS('{'));
  const size_t close = open == wxString::npos ? wxString::npos : pattern.find(wxS('}'), open);
  // Without a complete pair of braces the pattern stands for itself.
  if (close == wxString::npos) return {pattern};
  std::vector<wxString> out;
  // Empty parts count: "{,E}PS" gives "PS" and "EPS".
  wxStringTokenizer parts(pattern.substr(open + 1, close - open - 1), wxS(","),
                          wxTOKEN_RET_EMPTY_ALL);
  while (parts.HasMoreTokens())
    out.push_back(pattern.substr(0, open) + parts.GetNextToken() + pattern.substr(close + 1));
  return out;
}

bool PatternMatches(const wxString& pattern, const wxString& coder) {
  // Both sides are put in capitals, so case does not matter. "*" matches any coder.
  for (const wxString& one : Alternatives(pattern.Upper()))
    if (wxMatchWild(one, coder.Upper(), false)) return true;
  return false;
}

wxString Trimmed(const std::string& text) {
  return wxString::FromUTF8(text.data(), text.size()).Trim(true).Trim(false);
}

// A file name Ghostscript takes as a file: never a switch ("-"), never a file of
// arguments ("@").
wxString GhostscriptInput(const wxString& name) {
  if (name.StartsWith(wxS("-")) || name.StartsWith(wxS("@"))) return wxS("./") + name;
  return name;
}

CommandLine GhostscriptCommand(const wxString& tool, const std::vector<wxString>& switches,
                               const wxString& fileName, const wxString& outputName) {
  wxString output = outputName;
  // Ghostscript reads "%" in an output name as the start of a page number format, so "50%.png" is
  // passed as "50%%.png". The input name needs no such change.
  output.Replace(wxS("%"), wxS("%%"));
  const wxString input = GhostscriptInput(fileName);
  CommandLine cmd;
  cmd.argv.push_back(FileNameBytes(tool));
  cmd.shown = ShellQuoted(tool);
  // With -dNOPAUSE and -dBATCH Ghostscript neither waits between pages nor stays at its prompt
  // after the file; without them the job would hang. These switches and the callers' hold nothing
  // special to a shell, so the log shows them unquoted.
  std::vector<wxString> args = {wxS("-q"), wxS("-dSAFER"), wxS("-dBATCH"), wxS("-dNOPAUSE")};
  args.insert(args.end(), switches.begin(), switches.end());
  for (const wxString& arg : args) {
    cmd.argv.push_back(FileNameBytes(arg));
    cmd.shown += wxS(" ") + arg;
  }
  cmd.argv.push_back(FileNameBytes(wxS("-sOutputFile=") + output));
  cmd.shown += wxS(" ") + ShellQuoted(wxS("-sOutputFile=") + output);
  cmd.argv.push_back("-f");
  cmd.argv.push_back(FileNameBytes(input));
  cmd.shown += wxS(" -f ") + ShellQuoted(input);
  return cmd;
}
}  // namespace

// An empty result means the file is not PostScript input, and RoutePostScript then leaves
// convert's command as it is.
wxString PostScriptCoder(const wxString& extension) {
  const wxString ext = extension.Lower();
  if (ext == wxS("ps") || ext == wxS("ps2") || ext == wxS("ps3")) return wxS("PS");
  if (ext == wxS("eps") || ext == wxS("epsf") || ext == wxS("epsi") || ext == wxS("ept"))
    return wxS("EPS");
  if (ext == wxS("pdf")) return wxS("PDF");
  return wxString();
}

bool PolicyLetsRead(const std::string& listed, const wxString& coder) {
  // Blocks of "  Policy: Coder", "    rights: None", "    pattern: PS".
  std::istringstream lines(listed);
  std::string line;
  bool inCoder = false;
  wxString rights;
  // Reading is allowed until a matching pattern says otherwise, so an empty listing lets
  // everything through.
  bool readsCoder = true, readsPs = true;
  const auto decide = [&](const wxString& pattern) {
    // Uses the rights line seen last in the block, so rights must come before the pattern. "Read
    // Write" allows reading; "None" does not.
    const bool read = rights.Upper().Contains(wxS("READ"));
    // A later match replaces an earlier one: "None" for "*" followed by "Read" for "EPS" leaves
    // EPS readable but PS not.
    if (PatternMatches(pattern, coder)) readsCoder = read;
    if (PatternMatches(pattern, wxS("PS"))) readsPs = read;
  };
  while (std::getline(lines, line)) {
    const wxString text = Trimmed(line);
    if (text.StartsWith(wxS("Policy:"))) {
      inCoder = text.AfterFirst(wxS(':')).Trim(false) == wxS("Coder");
      // Cleared so that a block without a rights line cannot take over those of the block before
      // it.
      rights.clear();
    } else if (text.StartsWith(wxS("Path:"))) {
      // A path line closes the open block; what follows counts again after the next "Policy:
      // Coder".
      inCoder = false;
    } else if (inCoder && text.StartsWith(wxS("rights:"))) {
      rights = text.AfterFirst(wxS(':'));
    } else if (inCoder && text.StartsWith(wxS("pattern:"))) {
      decide(text.AfterFirst(wxS(':')).Trim(false));
    }
  }
  // EPS needs PS to be readable as well. With "None" for the pattern "PS" alone, EPS and PS are
  // refused and PDF is allowed.
  return readsCoder && (coder.Upper() != wxS("EPS") || readsPs);
}

// -dEPSCrop makes the image the size of the EPS bounding box instead of a page. PostScript has 72
// points to the inch, so at a `dpi` of 72 a box of 200 by 100 points gives 200 by 100 pixels.
CommandLine GhostscriptPngCommandFor(const wxString& tool, const wxString& fileName,
                                     const wxString& outputName, int dpi) {
  return GhostscriptCommand(tool,
                            {wxS("-sDEVICE=png16m"), wxS("-dEPSCrop"), wxS("-dTextAlphaBits=4"),
                             wxS("-dGraphicsAlphaBits=4"), wxString::Format(wxS("-r%d"), dpi)},
                            fileName, outputName);
}

CommandLine GhostscriptEpsCommandFor(const wxString& tool, const wxString& fileName,
                                     const wxString& outputName) {
  return GhostscriptCommand(tool, {wxS("-sDEVICE=eps2write")}, fileName, outputName);
}

wxString PostScriptRefusedMessage() {
  return wxString(
      L"ImageMagick のセキュリティポリシー（policy.xml）が PostScript（EPS，PS，PDF）の読み込みを"
      L"禁じていて，Ghostscript（gs）も見つかりません．ghostscript パッケージを入れると，"
      L"Kelvane は gs で変換します．");
}
