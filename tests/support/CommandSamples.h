#pragma once
// Commands for the tests of named commands: the default settings with a program, its
// options and the extension it takes.

#include "settings/ExecSettings.h"

inline ExecSettings Command(const wchar_t* exec, const wchar_t* option, const wchar_t* extension) {
  ExecSettings s = DefaultExecSettings();
  s.exec = exec;
  s.option = option;
  s.extension = extension;
  return s;
}
