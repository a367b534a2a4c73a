#pragma once
// The dialog in which the user edits the configured command.
#include <wx/dialog.h>
