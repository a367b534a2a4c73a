#pragma once
// A batch as GNU parallel knows it: each row that a recipe takes is a job, numbered from 1
// in list order (its Seq), written as one shell line (cd into its folder, then its command
// line as the log shows it), and logged in parallel's --joblog format, so that parallel can
// run the lines (on other machines too), resume a joblog that Kelvane wrote, and Kelvane
// can read back a joblog that parallel wrote.

#include <wx/string.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "exec/RowPlan.h"
#include "filelist/RowResults.h"

/// The job number (Seq, from 1) of each of `extensions` (each row's extension, small
/// letters, in list order): the rows the recipe takes count, the others get 0.
std::vector<long> JobNumbers(const std::vector<wxString>& extensions, const RunRecipe& recipe);

/// One line for sh: "cd FOLDER && STEP && STEP ...", the folder quoted for sh.
wxString JobShellLine(const wxString& folder, const std::vector<wxString>& steps);

/// The shell line of the row `path` under `recipe`: its folder as listed and the command
/// line the recipe makes for its name; nothing when the recipe gives it no job or the path
/// has no folder.
std::optional<wxString> RowShellLine(const wxString& path, const RunRecipe& recipe);

/// One line of a joblog.
struct JobLogEntry {
  long seq = 0;
  wxString host = wxS(":");  ///< ":" for this machine, as parallel writes it
  double start = 0;          ///< seconds since 1970
  double runtime = 0;        ///< seconds
  int exitval = 0;
  int signal = 0;
  wxString command;
  bool Succeeded() const { return exitval == 0 && signal == 0; }
};

/// The joblog's first line, as parallel writes it when it starts a joblog.
std::string JobLogHeader();
/// One joblog line (tab-separated, the runtime "%10.3f" as parallel writes it, a newline in
/// the command as NUL), UTF-8 (on POSIX systems the file-name bytes), ended by "\n".
std::string JobLogLine(const JobLogEntry& entry);
/// The lines of a joblog's bytes; the header and lines that are not joblog lines are left
/// out.
std::vector<JobLogEntry> ParseJobLog(const std::string& bytes);

/// What a row's result becomes in the joblog: exit value and signal (a skipped row counts
/// as done, 0 0; a row that could not start 255, as parallel's shell gives; a stopped row
/// signal 15). Nothing for a row that never started.
std::optional<std::pair<int, int>> JobLogStatus(const RowResult& result);
/// The result column's value for a joblog line: 成功, シグナル N or 失敗 N.
RowResult ResultFromJobLog(const JobLogEntry& entry);

/// The job numbers that are done, as `parallel --resume-failed` reads a joblog: those with
/// any line that ended with exit value 0 and no signal.
std::set<long> DoneJobs(const std::vector<JobLogEntry>& entries);
/// The result of the last line of each command.
std::map<wxString, RowResult> ResultsByCommand(const std::vector<JobLogEntry>& entries);

/// The jobs file of rows `paths` (each row's extension in `extensions`): the shell line of
/// each row the recipe takes, one a line, in list order (line N is job N); `count` gets the
/// number of lines.
std::string JobsFileText(const std::vector<wxString>& paths,
                         const std::vector<wxString>& extensions, const RunRecipe& recipe,
                         long* count = nullptr);

/// The results a joblog gives the rows `paths`: each row whose shell line under `recipe` is
/// a command of the joblog gets the result of its last line; the others get none.
std::vector<std::pair<long, RowResult>> JobLogResultsForRows(
    const std::vector<wxString>& paths, const RunRecipe& recipe,
    const std::vector<JobLogEntry>& entries);
