/*
 * Turns list rows into shell lines and joblog text, and joblog text back into row results.
 * RowShellLine asks the recipe for a row's job and joins the folder with the lines of its steps;
 * JobsFileText writes these lines out, and JobLogResultsForRows builds them again to look up a
 * logged command by its exact text. Both directions therefore need the same recipe: a changed
 * option changes the line, and an older log no longer matches. ParseJobLog undoes what JobLogLine
 * does to newlines. The functions keep no state between calls.
 */
#include "exec/JobLog.h"

#include <cstdlib>

#include "core/TextUtil.h"
#include "exec/CommandLine.h"
#include "filelist/PathRules.h"

std::vector<long> JobNumbers(const std::vector<wxString>& extensions, const RunRecipe& recipe) {
  std::vector<long> numbers;
  numbers.reserve(extensions.size());
  // Advances on taken rows alone: for a recipe of "jpg", the extensions jpg, png, jpg give 1, 0,
  // 2.
  long next = 1;
  for (const wxString& extension : extensions)
    numbers.push_back(recipe.anyExtension || extension == recipe.extension ? next++ : 0);
  return numbers;
}

wxString JobShellLine(const wxString& folder, const std::vector<wxString>& steps) {
  wxString line = wxS("cd ") + ShellQuoted(folder);
  // Joined by "&&", so a failed cd or step ends the line and its exit value becomes the job's.
  for (const wxString& step : steps) line += wxS(" && ") + step;
  return line;
}

std::optional<wxString> RowShellLine(const wxString& path, const RunRecipe& recipe) {
  const std::optional<RowPathParts> parts = SplitRowPath(path);
  if (!parts) return std::nullopt;
  // The recipe's messages are dropped here: lines are built for whole lists, for export and for
  // matching, and a skipped row is no news then.
  const std::optional<RowJob> job =
      recipe.jobFor(parts->folder, parts->name, [](const wxString&) {});
  if (!job) return std::nullopt;
  std::vector<wxString> steps{job->cmd.shown};
  for (const CommandLine& step : job->moreSteps) steps.push_back(step.shown);
  return JobShellLine(parts->folder, steps);
}

std::string JobLogHeader() {
  return "Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n";
}

std::string JobLogLine(const JobLogEntry& e) {
  // A newline inside the command would end the joblog line early, so it travels as NUL, which no
  // file name can contain.
  std::string command = FileNameBytes(e.command);
  for (char& c : command)
    if (c == '\n') c = '\0';
  // The numbers in the C locale's form whatever the locale: wxString::Format would follow it.
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "%ld\t%s\t%.3f\t%10.3f\t0\t0\t%d\t%d\t", e.seq,
                e.host.utf8_str().data(), e.start, e.runtime, e.exitval, e.signal);
  return numbers + command + "\n";
}

namespace {
// A field as a whole number; nothing when it is not one.
std::optional<long> WholeNumber(const std::string& field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  // An empty or blank field must be caught here: strtol would return 0 for it and stop at the
  // terminating NUL, which looks like a valid number.
  if (i == field.size()) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(field.c_str() + i, &end, 10);
  // Text left after the digits rejects the field, so "12a" is no number, and neither is the
  // header's "Seq".
  if (*end != '\0') return std::nullopt;
  return value;
}
}  // namespace

std::vector<JobLogEntry> ParseJobLog(const std::string& bytes) {
  std::vector<JobLogEntry> entries;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // A last line without a newline still counts as a line.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Nine fields; the command, the last, may hold tabs of its own.
    std::vector<std::string> fields;
    size_t from = 0;
    // Stops at the eighth tab, so that the rest of the line, tabs included, stays whole as the
    // command.
    while (fields.size() < 8) {
      const size_t tab = line.find('\t', from);
      if (tab == std::string::npos) break;
      fields.push_back(line.substr(from, tab - from));
      from = tab + 1;
    }
    if (fields.size() < 8) continue;
    fields.push_back(line.substr(from));
    const std::optional<long> seq = WholeNumber(fields[0]), exitval = WholeNumber(fields[6]),
                              signal = WholeNumber(fields[7]);
    if (!seq || !exitval || !signal) continue;  // the header, or no joblog line
    JobLogEntry e;
    e.seq = *seq;
    e.host = wxString::FromUTF8(fields[1]);
    // The times are not checked: strtod gives 0 for a field it cannot read, and the line is kept,
    // since results rest on the exit value and signal.
    e.start = std::strtod(fields[2].c_str(), nullptr);
    e.runtime = std::strtod(fields[3].c_str(), nullptr);
    e.exitval = static_cast<int>(*exitval);
    e.signal = static_cast<int>(*signal);
    for (char& c : fields[8])
      if (c == '\0') c = '\n';
    e.command = FromFileNameBytes(fields[8]);
    entries.push_back(std::move(e));
  }
  return entries;
}

// Gives the pair as (exit value, signal). A failure with code 0 is written as 1, because (0, 0)
// would read back as success and DoneJobs would count the job as done.
std::optional<std::pair<int, int>> JobLogStatus(const RowResult& result) {
  switch (result.outcome) {
    case RowOutcome::Success:
    case RowOutcome::Skipped:
      return std::make_pair(0, 0);
    case RowOutcome::Failed:
      return std::make_pair(result.code == 0 ? 1 : result.code, 0);
    case RowOutcome::Signalled:
      return std::make_pair(0, result.code);
    case RowOutcome::StartFailed:
      return std::make_pair(255, 0);
    case RowOutcome::Stopped:
    case RowOutcome::TimedOut:  // ended with TERM, as parallel's --timeout ends a job
      return std::make_pair(0, 15);
    case RowOutcome::None:
    case RowOutcome::NotRun:
    case RowOutcome::Running:
    case RowOutcome::Missing:
      return std::nullopt;
  }
  return std::nullopt;
}

RowResult ResultFromJobLog(const JobLogEntry& entry) {
  // The signal is looked at first: a line with both exit value 1 and signal 15 becomes Signalled
  // 15.
  if (entry.signal != 0) return RowResult{RowOutcome::Signalled, entry.signal};
  if (entry.exitval != 0) return RowResult{RowOutcome::Failed, entry.exitval};
  return RowResult{RowOutcome::Success, 0};
}

// One success is enough, whatever the order: a job logged with 0 and later with 1 stays done here,
// while ResultsByCommand reports it as failed.
std::set<long> DoneJobs(const std::vector<JobLogEntry>& entries) {
  std::set<long> done;
  for (const JobLogEntry& e : entries)
    if (e.Succeeded()) done.insert(e.seq);
  return done;
}

std::map<wxString, RowResult> ResultsByCommand(const std::vector<JobLogEntry>& entries) {
  std::map<wxString, RowResult> results;
  // Assignment lets a later line replace an earlier one, so a repeated job shows its latest
  // result.
  for (const JobLogEntry& e : entries) results[e.command] = ResultFromJobLog(e);
  return results;
}

std::string JobsFileText(const std::vector<wxString>& paths,
                         const std::vector<wxString>& extensions, const RunRecipe& recipe,
                         long* count) {
  std::string text;
  long lines = 0;
  const std::vector<long> numbers = JobNumbers(extensions, recipe);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (numbers[i] == 0) continue;
    // Every row the recipe takes has a line, so that line N stays job N.
    const std::optional<wxString> line = RowShellLine(paths[i], recipe);
    // A row can have the right extension and still get no job, for instance when its output would
    // have its own name. "false" holds its place and fails when run, so it is not logged as done.
    text += FileNameBytes(line ? *line : wxString(wxS("false"))) + "\n";
    ++lines;
  }
  if (count) *count = lines;
  return text;
}

std::vector<std::pair<long, RowResult>> JobLogResultsForRows(
    const std::vector<wxString>& paths, const RunRecipe& recipe,
    const std::vector<JobLogEntry>& entries) {
  const std::map<wxString, RowResult> byCommand = ResultsByCommand(entries);
  std::vector<std::pair<long, RowResult>> results;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::optional<wxString> line = RowShellLine(paths[i], recipe);
    if (!line) continue;
    // The whole line must be equal, folder and quoting included. Two rows with the same line get
    // the same result.
    const auto found = byCommand.find(*line);
    if (found != byCommand.end()) results.emplace_back(static_cast<long>(i), found->second);
  }
  return results;
}
