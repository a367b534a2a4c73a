/*
 * Decides what is to happen to a row before any program starts, and builds the recipe for the run
 * command. PlanRow passes a row through its checks in a fixed order and returns at the first that
 * rules it out; the plan then holds the reason as its kind, together with the log lines so far.
 * Only a plan that passes them all carries a job. The same path serves real and dry runs, which
 * differ only in wording and in the steps announced.
 */
#include "exec/RowPlan.h"

#include <wx/filename.h>
#include <wx/thread.h>

#include "core/FileOps.h"
#include "core/TextUtil.h"
#include "exec/CodePageName.h"
#include "exec/Spawn.h"
#include "filelist/PathRules.h"

namespace {
// The output is up to date when it exists and is not older than the input, by the file
// times as finely as the system keeps them (nanoseconds on Linux, 100 ns on Windows).
bool IsUpToDate(const wxString& input, const wxString& output) {
  if (!wxFileName::FileExists(output) || !wxFileName::FileExists(input)) return false;
  const std::optional<std::int64_t> in = ModificationTime(input), out = ModificationTime(output);
  return in && out && *out >= *in;
}

// The system's reason as text: UTF-8 where it is valid, else the system's own encoding.
wxString DisplayReason(const std::string& reason) {
  const wxString text = wxString::FromUTF8(reason.data(), reason.size());
  return text.empty() ? wxString(reason.data(), wxConvLibc, reason.size()) : text;
}
}  // namespace

wxString InFolder(const wxString& folder, const wxString& name) {
  return folder.EndsWith(wxFILE_SEP_PATH) ? folder + name : folder + wxFILE_SEP_PATH + name;
}

// Run gives None because the result is known only once the program has ended. Kinds not named here
// count as skipped, so a new kind that means failure needs its own case.
RowOutcome RowPlan::Outcome() const {
  switch (kind) {
    case Kind::NoFolder:
    case Kind::NoNameToPass:
      return RowOutcome::StartFailed;
    case Kind::Run:
      return RowOutcome::None;
    default:
      return RowOutcome::Skipped;
  }
}

RowPlan PlanRow(const wxString& path, const wxString& extension, const RunRecipe& recipe,
                PlanWording wording) {
  RowPlan plan;
  const auto log = [&plan](const wxString& text) { plan.lines.push_back(text); };
  if (!recipe.anyExtension && extension != recipe.extension) {
    plan.kind = RowPlan::Kind::OtherExtension;
    log(wxString::Format(L"ファイルの拡張子(%s)が異なります．スキップします．", extension));
    return plan;
  }
  const std::optional<RowPathParts> parts = SplitRowPath(path);
  // Stays empty when the path cannot be split, which leads to the "not found" wording below.
  std::string reason;
  const std::optional<std::string> folder =
      parts ? EnterableFolder(FileNameBytes(parts->folder), &reason) : std::nullopt;
  if (!folder) {
    plan.kind = RowPlan::Kind::NoFolder;
    // A folder that is there but cannot be entered says why.
    if (reason.empty())
      log(wxString::Format(L"%s 作業フォルダが見つかりません．スキップします．", path));
    else
      log(wxString::Format(L"%s 作業フォルダに移動できません．（%s）スキップします．", path,
                           DisplayReason(reason)));
    return plan;
  }
  plan.folder = FromFileNameBytes(*folder);
  log(wxString::Format(wording == PlanWording::Run ? L"%s に移動しました．" : L"%s に移動します．",
                       plan.folder));
  std::optional<RowJob> job = recipe.jobFor(plan.folder, parts->name, log);
  if (!job) {
    plan.kind = RowPlan::Kind::Declined;
    return plan;
  }
  // Tells whether an earlier run left this row unfinished. The path is tried first, then device
  // and inode, which recognise the same file under another path, such as a hard link.
  const auto unfinished = [&] {
    if (recipe.unfinished.count(path)) return true;
    const FileState file = StateOf(InFolder(plan.folder, parts->name));
    return file.exists && recipe.unfinishedFiles.count({file.device, file.inode}) != 0;
  };
  // An unfinished row runs again even if its output looks new enough. Testing this after the two
  // cheaper conditions avoids reading the file's state when skipping is off.
  if (recipe.skipUpToDate && !job->upToDateOutput.empty() && !unfinished() &&
      IsUpToDate(InFolder(plan.folder, parts->name),
                 AbsoluteAsGiven(job->upToDateOutput, plan.folder))) {
    plan.kind = RowPlan::Kind::UpToDate;
    log(wxString::Format(L"%s は最新です．スキップします．", job->upToDateOutput));
    return plan;
  }
  if (job->codePageArguments) {
    const std::optional<wxString> passed = NameInCodePage(plan.folder, parts->name);
    if (!passed) {
      plan.kind = RowPlan::Kind::NoNameToPass;
      log(wxString::Format(L"%s にはシステムのコードページにない文字があり，短い名前もないので，このプログラムには渡せません．",
                           path));
      return plan;
    }
    // The job is built again for the short name with a log that drops its lines, since the first
    // call has already logged them. Only the commands are taken over; the output paths keep coming
    // from the full name.
    if (*passed != parts->name) {
      log(wxString::Format(L"%s は短い名前 %s で渡します．", parts->name, *passed));
      const std::optional<RowJob> shortJob =
          recipe.jobFor(plan.folder, *passed, [](const wxString&) {});
      if (shortJob) {
        job->cmd = shortJob->cmd;
        job->moreSteps = shortJob->moreSteps;
      }
    }
  }
  if (wording == PlanWording::DryRun && !job->outputFolder.empty()) {
    const wxString out = AbsoluteAsGiven(job->outputFolder, plan.folder);
    if (!wxFileName::DirExists(out)) log(wxString::Format(L"出力フォルダ %s を作ります．", out));
  }
  if (wording == PlanWording::Run) {
    log(wxString::Format(L"%s を実行中．．．", job->cmd.shown));
  } else {
    log(wxString::Format(L"%s を実行します．", job->cmd.shown));
    // Only a dry run announces the further steps here; a real run's plan names just the first.
    for (const CommandLine& step : job->moreSteps)
      log(wxString::Format(L"続いて %s を実行します．", step.shown));
  }
  plan.kind = RowPlan::Kind::Run;
  plan.job = std::move(job);
  return plan;
}

// Turns paths into device and inode pairs for PlanRow's comparison. Paths that no longer exist are
// left out, and two paths to one file give one entry.
std::set<std::pair<std::uint64_t, std::uint64_t>> UnfinishedFiles(const std::set<wxString>& paths) {
  std::set<std::pair<std::uint64_t, std::uint64_t>> files;
  for (const wxString& path : paths) {
    const FileState state = StateOf(path);
    if (state.exists) files.insert({state.device, state.inode});
  }
  return files;
}

RunRecipe RunCommandRecipe(const ExecSettings& settings) {
  RunRecipe recipe;
  recipe.extension = settings.extension;
  // The settings are captured by copy, so the recipe stays usable after the caller's object has
  // changed or gone.
  recipe.jobFor = [settings](const wxString& folder, const wxString& name,
                             const auto&) -> std::optional<RowJob> {
    RowJob job;
    std::vector<CommandLine> steps = RunStepsFor(settings, name, folder);
    // Needs at least one step from RunStepsFor; the first becomes the main command, and the others
    // follow it in order.
    job.cmd = std::move(steps.front());
    job.moreSteps.assign(steps.begin() + 1, steps.end());
    job.outputFolder = settings.output_dir;
    const wxString skipOutput = OutputPathFor(settings.output_dir, name, settings.SkipOutputExt());
    // Without an output extension there is nothing to compare, and the empty path keeps PlanRow
    // from ever skipping the row as up to date.
    if (!settings.SkipOutputExt().empty()) job.upToDateOutput = skipOutput;
    return job;
  };
  recipe.timeLimit = settings.time_limit;
  recipe.configuredProgram = true;
  recipe.closingStatus = [](int rows, int) { return wxString::Format(wxS("Run %d files."), rows); };
  recipe.jobs = EffectiveJobs(settings.jobs, wxThread::GetCPUCount());
  recipe.skipUpToDate = settings.SkipsUpToDate();
  return recipe;
}
