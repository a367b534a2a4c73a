/*
 * Opens the parameter dialog with scripted answers and checks where a number ends up: in the
 * fields, in the caller's list and in the settings store. The expectation takes one optional text
 * per parameter, the button to end with and, where wanted, a SeenDialog that holds what the fields
 * showed before the typing. On OK the texts become the list's values and, with a store, its
 * entries; on Cancel both stay as they were. Each test has its own fixture object and so begins
 * with an empty store.
 */
#include "SettingsDialogExpectations.h"
#include "app/Settings.h"

namespace {
using Typed = std::vector<std::optional<wxString>>;

/// A settings store on a scratch file that is never written to disk.
class ParameterDialog : public testing::Test {
 protected:
  // Must stay above m_store, whose initialiser uses it: members are built in the order of
  // declaration and destroyed in reverse.
  ScratchDir m_dir;
  std::unique_ptr<wxFileConfig> m_store = OpenSettingsStore(m_dir / "kelvane.ini");

  std::vector<double> Values(const NumericParameterList& params) const {
    std::vector<double> out;
    for (const auto& p : params) out.push_back(p.value);
    return out;
  }
  // Reads the entries as text, with "(none)" for a missing key, so that an entry never written
  // differs from a stored 0.
  std::vector<wxString> StoredTexts(const NumericParameterList& params) const {
    std::vector<wxString> out;
    for (const auto& p : params) out.push_back(m_store->Read(p.key, wxS("(none)")));
    return out;
  }
  // The defaults 1, 2 and 3 differ from each other and from what the tests type or store, so a
  // value tells where it came from.
  NumericParameterList ThreeParams() const {
    return {{1, "width", "p_width"}, {2, "height", "p_height"}, {3, "depth", "p_depth"}};
  }
};

TEST_F(ParameterDialog, ShowsDefaultsOrStoredNumbersAndStoresWhatIsTypedOnOk) {
  m_store->Write("p_width", wxS("2.5"));
  m_store->Write("p_height", wxS("abc"));  // edited by hand: not a number
  NumericParameterList params = ThreeParams();
  SeenDialog seen;
  bool ok = false;
  // std::nullopt leaves the second field untouched, so OK reads back the text it opened with.
  wxTEST_DIALOG(ok = ShowParameterDialog("Sizes", params, m_store.get()),
                wxExpectModal<ParameterEntryDialog>(Typed{L"  1e3", std::nullopt, L"-0.125"},
                                                    wxID_OK, &seen));
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen.title, wxString("Sizes"));
  EXPECT_EQ(seen.labels, (std::vector<wxString>{"width", "height", "depth"}));
  // The stored "abc" gives way to the record's own 2. Only text in a field at OK counts as 0 when
  // it is no number.
  EXPECT_EQ(seen.texts, (std::vector<wxString>{"2.5", "2", "3"}));
  EXPECT_FALSE(seen.busy);
  for (long style : seen.styles) EXPECT_TRUE(style & wxTE_RIGHT);
  EXPECT_EQ(Values(params), (std::vector<double>{1000, 2, -0.125}));
  EXPECT_EQ(params[0].entered, wxString("  1e3"));
  // Every OK writes every parameter, the unchanged one too.
  EXPECT_EQ(StoredTexts(params), (std::vector<wxString>{"1000", "2", "-0.125"}));
}

// Blanks before the number are accepted, anything after it is not: "   12" gives 12, but "12 " and
// "12px" give 0. Forms that strtod would take, such as inf, nan and 0x1A, give 0 too.
TEST_F(ParameterDialog, TextThatIsNotOneNumberCountsAsZero) {
  const struct {
    const wchar_t* typed;
    double value;
  } cases[] = {
      {L"12", 12}, {L"   12", 12}, {L"12 ", 0},  {L"12px", 0},    {L"", 0},
      {L"inf", 0}, {L"nan", 0},    {L"0x1A", 0}, {L"-7.5", -7.5}, {L"1E2", 100},
  };
  for (const auto& c : cases) {
    NumericParameterList params{{42, "n", "p_n"}};
    bool ok = false;
    wxTEST_DIALOG(ok = ShowParameterDialog("N", params, m_store.get()),
                  wxExpectModal<ParameterEntryDialog>(Typed{wxString(c.typed)}, wxID_OK));
    EXPECT_TRUE(ok) << wxString(c.typed).utf8_str();
    EXPECT_EQ(params[0].value, c.value) << wxString(c.typed).utf8_str();
    // Starts at a value that no case expects, so a failed read cannot pass for a stored 0.
    double stored = -1;
    EXPECT_TRUE(m_store->Read("p_n", &stored));
    EXPECT_EQ(stored, c.value) << wxString(c.typed).utf8_str();
  }
}

TEST_F(ParameterDialog, FullNumberIsUsedNowAndSixDigitsAreShownNextTime) {
  NumericParameterList params{{8, "increment", "p_increment"}};
  wxTEST_DIALOG(ShowParameterDialog("F", params, m_store.get()),
                wxExpectModal<ParameterEntryDialog>(Typed{L"0.1234567890123"}, wxID_OK));
  EXPECT_EQ(params[0].value, 0.1234567890123);

  // A new list with the default 8 stands for the next opening: the field must come from the store,
  // while the record keeps its 8 because the dialog is cancelled.
  NumericParameterList again{{8, "increment", "p_increment"}};
  SeenDialog seen;
  wxTEST_DIALOG(ShowParameterDialog("F", again, m_store.get()),
                wxExpectModal<ParameterEntryDialog>(Typed{}, wxID_CANCEL, &seen));
  EXPECT_EQ(seen.texts, std::vector<wxString>{"0.123457"});
  EXPECT_EQ(again[0].value, 8);
}

TEST_F(ParameterDialog, CancelKeepsTheCallersValuesAndWritesNothing) {
  m_store->Write("p_depth", 9.0);
  NumericParameterList params = ThreeParams();
  // Starts as the opposite of the expected result, so the call itself must have set it.
  bool ok = true;
  wxTEST_DIALOG(ok = ShowParameterDialog("Sizes", params, m_store.get()),
                wxExpectModal<ParameterEntryDialog>(Typed{L"5", L"6", L"7"}, wxID_CANCEL));
  EXPECT_FALSE(ok);
  // The third value is 3 and not the stored 9: a stored number fills the field but reaches the
  // record only through OK.
  EXPECT_EQ(Values(params), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(StoredTexts(params), (std::vector<wxString>{"(none)", "(none)", "9"}));
}

TEST_F(ParameterDialog, AnEmptyListGivesOnlyTheButtonsAndOkWritesNothing) {
  NumericParameterList params;
  SeenDialog seen;
  bool ok = false;
  wxTEST_DIALOG(ok = ShowParameterDialog("Nothing", params, m_store.get()),
                wxExpectModal<ParameterEntryDialog>(Typed{}, wxID_OK, &seen));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.labels.empty());
  EXPECT_EQ(m_store->GetNumberOfEntries(), 0u);
}

TEST_F(ParameterDialog, WithoutTheStoreFieldsShowTheRecordsAndNothingIsWritten) {
  // An entry that must be neither shown nor overwritten: the field shows the record's 1, and 50 is
  // still there after OK has set the value to 4.
  m_store->Write("p_width", 50.0);
  const struct {
    const char* what;
    bool persistent;
    bool withStore;
  } cases[] = {
      {"persistence off", false, true},
      {"no store", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NumericParameterList params = ThreeParams();
    SeenDialog seen;
    int rc = 0;
    // The dialog is built directly because persistence is an argument of its constructor. Either
    // condition alone, persistence off or a null store, must keep the store out of it.
    wxTEST_DIALOG(
        {
          ParameterEntryDialog dialog(nullptr, "Sizes", params, wxDefaultPosition, c.persistent,
                                      c.withStore ? m_store.get() : nullptr);
          rc = dialog.ShowModal();
        },
        wxExpectModal<ParameterEntryDialog>(Typed{L"4", L"x", std::nullopt}, wxID_OK, &seen));
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(seen.texts, (std::vector<wxString>{"1", "2", "3"}));
    EXPECT_EQ(Values(params), (std::vector<double>{4, 0, 3}));
    EXPECT_EQ(StoredTexts(params), (std::vector<wxString>{"50", "(none)", "(none)"}));
  }
}

TEST_F(ParameterDialog, WithoutAParentTheDialogIsCentredOnTheScreen) {
  NumericParameterList params{{8, "increment", "p_increment"}};
  SeenDialog seen;
  wxTEST_DIALOG(ShowParameterDialog("F", params, nullptr),
                wxExpectModal<ParameterEntryDialog>(Typed{}, wxID_CANCEL, &seen));
  const wxRect screen = wxDisplay(0u).GetClientArea();
  const wxPoint centre = seen.rect.GetPosition() + seen.rect.GetSize() / 2;
  const wxPoint screenCentre = screen.GetPosition() + screen.GetSize() / 2;
  // Halving whole pixel sizes rounds, so the centres may differ by one pixel.
  EXPECT_LE(std::abs(centre.x - screenCentre.x), 1) << seen.rect.x << "," << seen.rect.y;
  EXPECT_LE(std::abs(centre.y - screenCentre.y), 1) << seen.rect.width << "x" << seen.rect.height;
}
}  // namespace
