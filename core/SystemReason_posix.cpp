/*
 * Gives strerror's text for an errno value, decoded by the C library's locale.
 */
#include <wx/strconv.h>

#include <cstring>

#include "core/FileOps.h"

wxString SystemReason(int error) { return wxString(std::strerror(error), wxConvLibc); }
