#pragma once
// The one command-line string a Windows program is started with. Windows hands a program
// a single string, and the program's C run time (or CommandLineToArgvW) splits it into
// arguments again; this builds the string that splits back into exactly the given
// arguments. No shell (cmd.exe) reads it, so "%", "^", "&", "|", "<" and ">" are plain
// characters and need nothing.

#include <string>
#include <vector>

/// One argument quoted by the C run time's splitting rules: unchanged when it is not
/// empty and holds no blank, tab, line end or double quote; otherwise in double quotes,
/// where each `"` becomes `\"` and backslashes are doubled only where they come right
/// before a `"` (inside or the closing one). Backslashes anywhere else stay single, so
/// `C:\ptex\bin` stays as it is.
std::wstring WindowsQuoted(const std::wstring& arg);

/// The program name as the run time reads the first argument: up to the next double
/// quote when it starts with one, else up to the first blank, without any backslash
/// rule. It is put in double quotes when it is empty or holds a blank or a tab; a
/// Windows file name cannot hold a double quote.
std::wstring WindowsQuotedProgram(const std::wstring& program);

/// Splits a text into arguments as the C run time splits the arguments after the program
/// name: blanks and tabs separate; double quotes group and are dropped; 2n backslashes
/// before a `"` give n backslashes and the quote groups, 2n+1 give n and a literal `"`;
/// `""` inside quotes is a literal `"`; any other backslash is a plain character. What a
/// user types as options on Windows is split this way.
std::vector<std::wstring> WindowsSplit(const std::wstring& text);

/// The whole command line: the quoted program name, then every further argument quoted
/// by WindowsQuoted, separated by one blank.
std::wstring WindowsCommandLine(const std::vector<std::wstring>& argv);
