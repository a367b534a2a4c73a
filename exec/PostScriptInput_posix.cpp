// POSIX systems: ImageMagick's policy, as the convert that would run tells it.
#include "core/TextUtil.h"
#include "exec/PostScriptInput.h"
#include "exec/Spawn.h"

std::string ConvertPolicyListing(const wxString& tool) {
  const ProgramResult listed = RunProgram({FileNameBytes(tool), "-list", "policy"}, nullptr);
  return listed.started ? listed.out : std::string();
}
