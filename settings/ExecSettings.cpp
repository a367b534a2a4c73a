#include "settings/ExecSettings.h"

#include "core/SettingKeys.h"

ExecSettings DefaultExecSettings() {
  return ExecSettings{
      keys::kExec.def,       keys::kOption.def, keys::kExtension.def,        keys::kOutputExt.def,
      keys::kOutputPipe.def, keys::kJobs.def,   keys::kSkipUpToDate.def != 0};
}

int EffectiveJobs(int jobs, int cores) {
  if (jobs == 0) jobs = cores;
  return jobs < 1 ? 1 : (jobs > kMaxJobs ? kMaxJobs : jobs);
}
