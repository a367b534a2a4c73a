#pragma once
// The run command's recipe from a command's settings: the window's run and the run without
// a window (kelvane --run) both take it from here, so they run exactly the same.

#include "exec/RowPlan.h"
#include "settings/ExecSettings.h"

/// The recipe of the run command for `settings` on a machine with `cores` cores.
RunRecipe RunCommandRecipeFor(const ExecSettings& settings, int cores);
