#pragma once
// The file-name conversion the windowed program has. wxGTK installs it at start-up (UTF-8,
// each byte that is not valid UTF-8 kept as a character of its own); a program built on
// the base library alone has another one. Tests of names with such bytes use this one.

#include <gtest/gtest.h>
#include <wx/strconv.h>

#ifdef __WINDOWS__
// Windows names are UTF-16 and Kelvane holds their bytes as UTF-8 (app/TextUtil.h): there
// is no byte conversion to install.
class GtkFileNames : public testing::Test {};
#else
class GtkFileNames : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = wxConvFileName;
    wxConvFileName = &m_conv;
  }
  void TearDown() override { wxConvFileName = m_previous; }

 private:
  wxConvBrokenFileNames m_conv{wxS("UTF-8")};
  wxMBConv* m_previous = nullptr;
};
#endif
