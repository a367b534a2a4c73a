#include "settings/ExecSettings.h"

#include "core/SettingKeys.h"

ExecSettings DefaultExecSettings() {
  return ExecSettings{
      keys::kExec.def,       keys::kOption.def, keys::kExtension.def,        keys::kOutputExt.def,
      keys::kOutputPipe.def, keys::kJobs.def,   keys::kSkipUpToDate.def != 0};
}

ExecSettings WithGlobalsOf(ExecSettings command, const ExecSettings& globals) {
  command.jobs = globals.jobs;
  command.skip_up_to_date = globals.skip_up_to_date;
  command.notify_after = globals.notify_after;
  command.folder_own_extension = globals.folder_own_extension;
  return command;
}

int EffectiveJobs(int jobs, int cores) {
  if (jobs == 0) jobs = cores;
  return jobs < 1 ? 1 : (jobs > kMaxJobs ? kMaxJobs : jobs);
}
