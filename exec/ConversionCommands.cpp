// The built-in conversions through jpeg2ps and convert (PostScript input, where convert may
// not read it, through Ghostscript).
#include <wx/filename.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <memory>
#include <optional>
#include <string>

#include "app/MainFrame.h"
#include "core/Messages.h"
#include "exec/PostScriptInput.h"
#include "exec/RunSession.h"
#include "filelist/PathRules.h"

namespace {
wxString SearchPath() {
  wxString path;
  wxGetEnv(wxS("PATH"), &path);
  return path;
}

// One conversion: its tool, the rows it takes and what it writes. jpeg2ps writes the EPS
// document on its standard output, which becomes the file; convert writes its file itself.
struct Conversion {
  int id;
  const wchar_t* tool;
  const wchar_t* options;
  const wchar_t* inputExtension;  // empty: every row
  const wchar_t* format;          // empty: the tool's output is the file (jpeg2ps)
  const wchar_t* outputExtension;
};

const Conversion kConversions[] = {
    {ID_JPEG2EPS, L"jpeg2ps", L"", L"jpg", L"", L"eps"},
    {ID_CONVERT_JPG_EPS2, L"convert", L"-compress jpeg", L"", L"EPS2", L"eps"},
    {ID_CONVERT_RLE_EPS2, L"convert", L"-compress RLE", L"", L"EPS2", L"eps"},
    {ID_CONVERT_LZW_EPS2, L"convert", L"-compress LZW", L"", L"EPS2", L"eps"},
    {ID_CONVERT_EPS_PNG, L"convert", L"", L"eps", L"PNG", L"png"},
};

// The resolution of a PNG made from EPS: ImageMagick's own for PostScript.
constexpr int kPngDpi = 72;

// What one run of a convert conversion learns of PostScript input: convert's policy, asked
// at the first PostScript row, and whether the run has said that nothing can read it.
struct PostScriptRun {
  std::optional<std::string> policy;
  bool told = false;
};

// The job for a PostScript row that convert may not read: Ghostscript's, when there is one;
// otherwise convert's own (it fails saying why), told once a run what to do.
void RoutePostScript(RowJob& job, const Conversion& c, const wxString& convert, const wxString& gs,
                     const wxString& name, const wxString& output, PostScriptRun& run,
                     const std::function<void(const wxString&)>& log) {
  const wxString coder = PostScriptCoder(wxFileName(name).GetExt());
  if (coder.empty()) return;
  if (!run.policy) run.policy = ConvertPolicyListing(convert);
  if (PolicyLetsRead(*run.policy, coder)) return;
  if (!gs.empty()) {
    job.cmd = wxString(c.format) == wxS("PNG") ? GhostscriptPngCommandFor(gs, name, output, kPngDpi)
                                               : GhostscriptEpsCommandFor(gs, name, output);
  } else if (!run.told) {
    run.told = true;
    log(PostScriptRefusedMessage());
  }
}

RunRecipe RecipeFor(const Conversion& c, const wxString& startFolder,
                    const ExecSettings& settings) {
  RunRecipe recipe;
  recipe.extension = c.inputExtension;
  recipe.anyExtension = recipe.extension.empty();
  const wxString tool = FindTool(startFolder, c.tool, SearchPath());
  // Ghostscript where it is found (FindTool gives the bare name otherwise).
  wxString gs = FindTool(startFolder, wxS("gs"), SearchPath());
  if (gs.Find(wxFILE_SEP_PATH) == wxNOT_FOUND) gs.clear();
  // The run's own: a continued run starts afresh too.
  auto postScript = std::make_shared<PostScriptRun>();
  recipe.beginRun = [postScript] { *postScript = PostScriptRun{}; };
  recipe.jobFor = [c, tool, gs, postScript](
                      const wxString& /*folder*/, const wxString& name,
                      const std::function<void(const wxString&)>& log) -> std::optional<RowJob> {
    const wxString output = OutputNameFor(name, c.outputExtension);
    // A conversion must never write over the file it reads.
    if (output == name) {
      log(wxString::Format(L"%s は入力ファイルと同じ名前になります．スキップします．", name));
      return std::nullopt;
    }
    RowJob job;
    job.upToDateOutput = output;
    if (wxString(c.format).empty()) {
      job.cmd = Jpeg2psCommandFor(tool, name);
      job.outputFile = output;
      job.logOutput = false;
      job.codePageArguments = true;  // jpeg2ps is a program of the system's code page
    } else {
      job.cmd = ConvertCommandFor(tool, c.options, name, c.format, output);
      RoutePostScript(job, c, tool, gs, name, output, *postScript, log);
    }
    return job;
  };
  // The rows skipped (another extension, an output of the input's own name, up to date)
  // were not processed.
  recipe.closingStatus = [](int rows, int skipped) {
    return wxString::Format(L"%dファイル処理しました．", rows - skipped);
  };
  recipe.jobs = EffectiveJobs(settings.jobs, wxThread::GetCPUCount());
  recipe.skipUpToDate = settings.skip_up_to_date;
  return recipe;
}
}  // namespace

void vaVorUriri::OnConversion(wxCommandEvent& event) {
  for (const Conversion& c : kConversions)
    if (c.id == event.GetId()) return RunRows(c.id, RecipeFor(c, m_startFolder, m_execSettings));
}
