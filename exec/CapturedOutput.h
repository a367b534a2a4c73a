#pragma once
// What becomes of a program's captured output: lines for the log, and the bytes of the
// output file that jpeg2ps's standard output turns into.

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

/// A program's output cut into lines, each one as the bytes it wrote.
using OutputLines = std::vector<std::string>;

/// What a conversion does with its tool's standard output: the lines and the output name.
using OutputHandler = std::function<void(const OutputLines& lines, const wxString& outputName)>;

/// Cuts output at every line feed; a carriage return just before it is dropped, and a last
/// line without a line feed is a line too. No output gives no lines.
OutputLines SplitOutputLines(const std::string& bytes);

/// Every line followed by one line feed.
std::string OutputFileBytes(const OutputLines& lines);

/// A line for the log: UTF-8 as text; bytes that are not valid UTF-8 stay visible one by
/// one, and never take the rest of the line with them.
wxString DisplayLine(const std::string& line);
