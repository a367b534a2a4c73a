// Windows: ImageMagick converts PostScript as it is installed; its policy is not asked.
#include "exec/PostScriptInput.h"

std::string ConvertPolicyListing(const wxString&) { return std::string(); }
