#pragma once
// What bash makes of a logged command line: the tests paste the shown line into a real
// shell and compare the arguments it gets with those Kelvane passes.

#include <gtest/gtest.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "exec/Spawn.h"

/// The arguments a shell gives a command line that starts with a program name (the
/// program itself left out).
inline std::vector<std::string> ShellArgs(const wxString& shown) {
  const std::string script = "f() { for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }; f " +
                             FileNameBytes(shown).substr(shown.find(' ') + 1);
  const ProgramResult r = RunProgram({"/bin/bash", "-c", script}, nullptr);
  EXPECT_TRUE(r.started);
  std::vector<std::string> args;
  for (size_t start = 0; start < r.out.size();) {
    const size_t end = r.out.find('\0', start);
    args.push_back(r.out.substr(start, end - start));
    start = end + 1;
  }
  return args;
}
