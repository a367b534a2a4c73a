#pragma once
// The configured outside command that the run command applies to every listed file.

#include <wx/string.h>

struct ExecSettings {
  wxString exec;         ///< the program, first on every command line
  wxString option;       ///< the options placed after the program
  wxString extension;    ///< extension (no dot) a row must have to be run
  wxString output_ext;   ///< output file's extension; empty: no output name
  wxString output_pipe;  ///< text placed between input and output name, blanks included

  bool operator==(const ExecSettings& o) const {
    return exec == o.exec && option == o.option && extension == o.extension &&
           output_ext == o.output_ext && output_pipe == o.output_pipe;
  }
};

/// The settings a first start uses.
ExecSettings DefaultExecSettings();
