#include "settings/ExecSettings.h"

#include "core/SettingKeys.h"

ExecSettings DefaultExecSettings() {
  return ExecSettings{keys::kExec.def, keys::kOption.def, keys::kExtension.def,
                      keys::kOutputExt.def, keys::kOutputPipe.def};
}
