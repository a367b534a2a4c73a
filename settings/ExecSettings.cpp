#include "settings/ExecSettings.h"

#include "app/Constants.h"

ExecSettings DefaultExecSettings() {
  return ExecSettings{kDefaultExec, kDefaultOption, kDefaultExtension, wxString(), wxString()};
}
