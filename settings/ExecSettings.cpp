#include "settings/ExecSettings.h"

#include "core/Constants.h"

ExecSettings DefaultExecSettings() {
  return ExecSettings{kDefaultExec, kDefaultOption, kDefaultExtension, wxString(), wxString()};
}
