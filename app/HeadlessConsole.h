#pragma once
// What a run without a window needs of the system before it starts, in place of what the
// toolkit's start would do: file names read as the window reads them (on POSIX systems
// UTF-8, a byte that is not UTF-8 kept), and on Windows, where Kelvane is a window program,
// the console it was started from for its standard output and error.

/// Prepares the process for a run without a window. Call it before anything reads a file
/// name or writes on the standard streams.
void PrepareConsoleRun();
