/*
 * Supplies default settings, merges the shared ones into a command, bounds the job count, and
 * turns further steps into text, one a line, and back. StepsText and StepsFromText must agree on
 * the line format.
 */
#include "settings/ExecSettings.h"

#include <wx/arrstr.h>

#include "core/SettingKeys.h"

ExecSettings DefaultExecSettings() {
  // Filled by position: these values must follow the field order of ExecSettings, and the fields
  // after them keep their own initializers.
  return ExecSettings{
      keys::kExec.def,       keys::kOption.def, keys::kExtension.def,        keys::kOutputExt.def,
      keys::kOutputPipe.def, keys::kJobs.def,   keys::kSkipUpToDate.def != 0};
}

ExecSettings WithGlobalsOf(ExecSettings command, const ExecSettings& globals) {
  command.jobs = globals.jobs;
  command.skip_up_to_date = globals.skip_up_to_date;
  command.notify_after = globals.notify_after;
  command.folder_own_extension = globals.folder_own_extension;
  command.watch_folders = globals.watch_folders;
  return command;
}

int EffectiveJobs(int jobs, int cores) {
  if (jobs == 0) jobs = cores;
  return jobs < 1 ? 1 : (jobs > kMaxJobs ? kMaxJobs : jobs);
}

wxString StepsText(const std::vector<ExecStep>& steps) {
  wxString text;
  for (const ExecStep& step : steps) {
    if (!text.empty()) text += wxS("\n");
    text += step.option.empty() ? step.exec : step.exec + wxS(" ") + step.option;
  }
  return text;
}

std::vector<ExecStep> StepsFromText(const wxString& text) {
  std::vector<ExecStep> steps;
  // The '\0' turns off wxSplit's backslash escape, which would join a line ending in a backslash
  // to the next.
  for (wxString line : wxSplit(text, wxS('\n'), wxS('\0'))) {
    line.Trim(true).Trim(false);
    if (line.empty()) continue;
    size_t end = 0;
    if (line[0] == wxS('"')) {
      end = line.find(wxS('"'), 1);
      // Without a closing quote the whole line is the program.
      end = end == wxString::npos ? line.length() : end + 1;
    } else {
      end = line.find_first_of(wxS(" \t"));
      if (end == wxString::npos) end = line.length();
    }
    steps.push_back(ExecStep{line.substr(0, end), wxString(line.substr(end)).Trim(false)});
  }
  return steps;
}
