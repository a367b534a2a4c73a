#pragma once
// The file-name conversion the windowed program has. wxGTK installs it at start-up (UTF-8,
// each byte that is not valid UTF-8 kept as a character of its own); a program built on
// the base library alone has another one. Tests of names with such bytes use this one.

#include <gtest/gtest.h>
#include <wx/strconv.h>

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
