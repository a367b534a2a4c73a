#pragma once
// What the tests need to know about the platform they run on: Windows (cross-built and
// run under wine by scripts/windows) or a POSIX system.

#include <gtest/gtest.h>
#include <wx/string.h>

#include <filesystem>
#include <string>

#ifdef __WINDOWS__
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif

/// The standard library's name for a file: the UTF-16 name on Windows (a narrow name is in
/// the ANSI code page there), the file-name bytes elsewhere.
std::filesystem::path NativePath(const wxString& path);

/// Leaves out the rest of a test that needs what only POSIX systems have (a shell and its
/// tools, file modes, names as bytes, shell quoting); the reason says what Windows lacks.
#define SKIP_ON_WINDOWS(reason)               \
  do {                                        \
    if (kOnWindows) GTEST_SKIP() << (reason); \
  } while (false)
