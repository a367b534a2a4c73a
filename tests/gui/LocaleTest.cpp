// The desktop's language reaches the toolkit's own texts, and nothing else moves with it:
// ctest runs this binary under C.UTF-8, ja_JP.UTF-8 and de_DE.UTF-8 (tests/CMakeLists.txt),
// naming the locale in KELVANE_EXPECT_LOCALE; each run checks the row of its locale.
#include <wx/regex.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>

#include "SettingsDialogExpectations.h"
#include "core/TextUtil.h"
#include "support/GtkMenus.h"

namespace {
using Typed = std::vector<std::optional<wxString>>;

struct LocaleCase {
  const char* name;       ///< the LANG the run was started with
  const wchar_t* ok;      ///< the stock OK button's text, mnemonic removed
  const wchar_t* cancel;  ///< the stock Cancel button's text, mnemonic removed
  const wchar_t* copy;    ///< "Copy" in the log pane's own context menu (GTK's text)
};

const LocaleCase kLocales[] = {
    {"C.UTF-8", L"OK", L"Cancel", L"_Copy"},
    {"ja_JP.UTF-8", L"OK (O)", L"キャンセル (C)", L"コピー(_C)"},
    {"de_DE.UTF-8", L"OK", L"Abbrechen", L"_Kopieren"},
};

/// The row of the locale this run is in. With KELVANE_EXPECT_LOCALE set (as ctest does) the
/// process must really run in it: a locale that is not installed fails instead of passing
/// as "C".
const LocaleCase* CurrentLocale() {
  wxString expected;
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  if (wxGetEnv("KELVANE_EXPECT_LOCALE", &expected)) {
    EXPECT_EQ(wxString(current), expected) << "the locale is not installed (scripts/deps)";
  } else {
    expected = current;
  }
  for (const LocaleCase& c : kLocales)
    if (expected == c.name) return &c;
  return nullptr;
}

class Locale : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    m_case = CurrentLocale();
    if (!m_case) GTEST_SKIP() << "no expectations for locale " << std::setlocale(LC_ALL, nullptr);
  }
  const LocaleCase* m_case = nullptr;
};

TEST_F(Locale, StockButtonsOfKelvanesDialogsFollowTheDesktopLanguage) {
  Start();
  SeenDialog seen;
  wxTEST_DIALOG(Menu(ID_FILTER), wxExpectModal<ParameterEntryDialog>(Typed{}, wxID_CANCEL, &seen));
  EXPECT_EQ(seen.okLabel, wxString(m_case->ok));
  EXPECT_EQ(seen.cancelLabel, wxString(m_case->cancel));
  // Kelvane's own texts stay as they are.
  EXPECT_EQ(seen.title, wxString("Filter"));
  EXPECT_EQ(seen.labels, std::vector<wxString>{"increment"});
}

TEST_F(Locale, LogTimeStampsAreHoursMinutesAndSeconds) {
  Start();
  Menu(ID_CLEAR_LIST);
  const wxString pane = m_frame->GetLogPane()->GetValue();
  wxRegEx line(wxS("^[0-2][0-9]:[0-5][0-9]:[0-6][0-9]: Clear 0 files\\.\n$"), wxRE_ADVANCED);
  EXPECT_TRUE(line.Matches(pane)) << pane.utf8_str();
}

TEST_F(Locale, TheFilterIncrementIsWrittenAndReadInTheCFormat) {
  const struct {
    const wchar_t* typed;
    const char* stored;  // the line kelvane.ini then holds
  } typedCases[] = {
      {L"2.5", "filter_parameter_increment=2.5"},
      {L"1234567.5", "filter_parameter_increment=1.23457e+06"},
      {L"-0.125", "filter_parameter_increment=-0.125"},
      {L"2,5", "filter_parameter_increment=0"},  // not a number in any locale
  };
  for (const auto& c : typedCases) {
    SCOPED_TRACE(wxString(c.typed).utf8_str().data());
    Start();
    wxTEST_DIALOG(Menu(ID_FILTER),
                  wxExpectModal<ParameterEntryDialog>(Typed{wxString(c.typed)}, wxID_OK));
    Close();
    const wxString ini = FromFileNameBytes(ReadBytes(*m_start / "kelvane.ini"));
    EXPECT_NE(ini.Find(wxString(c.stored) + "\n"), wxNOT_FOUND) << ini.utf8_str();
  }

  const struct {
    const char* line;   // written into kelvane.ini by hand
    const char* shown;  // what the dialog then offers
  } readCases[] = {
      {"filter_parameter_increment=2.5", "2.5"},   {"filter_parameter_increment=1.5e1", "15"},
      {"filter_parameter_increment=2,5", "8"},  // the default: not a number in the C format
      {"filter_parameter_increment=1.000,5", "8"}, {"filter_parameter_increment=1,000.5", "8"},
  };
  for (const auto& c : readCases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(WriteBytes(*m_start / "kelvane.ini", std::string(c.line) + "\n"));
    Start();
    SeenDialog seen;
    wxTEST_DIALOG(Menu(ID_FILTER),
                  wxExpectModal<ParameterEntryDialog>(Typed{}, wxID_CANCEL, &seen));
    EXPECT_EQ(seen.texts, std::vector<wxString>{c.shown});
    Close();
  }
}
// The frame takes the menus' keys before the log pane, but the Menu key there is still the
// pane's: its own context menu, with Copy, in the desktop language.
TEST_F(Locale, TheLogPanesOwnMenuKeepsCopy) {
  Start();
  wxLogMessage("%s", "a line to copy");
  int rowPopups = 0;
  List()->popupShower = [&](wxMenu&, const wxPoint&) { ++rowPopups; };
  std::vector<wxString> items;
  EXPECT_TRUE(Press(m_frame->GetLogPane(), WXK_MENU, wxMOD_NONE, [&] {
    items = VisiblePopupMenuItems();
    return !items.empty();
  }));
  EXPECT_NE(std::find(items.begin(), items.end(), wxString(m_case->copy)), items.end())
      << wxJoin(wxArrayString(items.size(), items.data()), ' ').utf8_str();
  EXPECT_EQ(rowPopups, 0);
  wxUIActionSimulator().Char(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil([] { return VisiblePopupMenuItems().empty(); }));
}
}  // namespace
