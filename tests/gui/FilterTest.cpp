/*
 * Runs the filter command from the menu with a scripted answer to its one-field dialog, then reads
 * the list's columns back to see which rows survived and what number field each one shows. Rows
 * stay when the number read from the end of their file name is a multiple of the increment. The
 * remaining tests cover refused increments, an empty list, cancelling, and the increment being
 * remembered across a restart. Each scenario needs a started frame before rows are added, and the
 * settings file is read only after that frame is closed.
 */
#include "SettingsDialogExpectations.h"
#include "core/TextUtil.h"

namespace {
using Filter = FrameTest;
using Typed = std::vector<std::optional<wxString>>;

/// frame00000.jpg to frame000NN.jpg under /seq.
std::vector<wxString> Sequence(int count) {
  // The count is exclusive: Sequence(18) ends at frame00017.jpg.
  std::vector<wxString> out;
  for (int i = 0; i < count; ++i) out.push_back(wxString::Format("/seq/frame%05d.jpg", i));
  return out;
}

TEST_F(Filter, KeepsTheMultiplesOfTheIncrementAndShowsTheirNumberFields) {
  const struct {
    const wchar_t* typed;
    // The sign is ignored and the fraction is cut off, not rounded: 5.9 filters by 5 and " -3.2"
    // by 3. Zero is a multiple of everything, so even 2147483647 keeps frame 0.
    std::vector<int> kept;  // frame numbers left in the list
  } cases[] = {
      {L"8", {0, 8, 16}},
      {L"-8", {0, 8, 16}},
      {L"1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {L"-1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {L"5.9", {0, 5, 10, 15}},
      {L" -3.2", {0, 3, 6, 9, 12, 15}},
      {L"2147483647", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wxString(c.typed).utf8_str().data());
    Start();
    AppendRows(List(), Sequence(18));
    // A stale field on row 4. Increments 1 and -1 keep that row, so there it must be overwritten
    // with 00004.
    List()->Rows().SetRowFilter(4, "old");
    SeenDialog seen;
    wxTEST_DIALOG(Menu(ID_FILTER),
                  wxExpectModal<ParameterEntryDialog>(Typed{wxString(c.typed)}, wxID_OK, &seen));
    EXPECT_EQ(seen.title, wxString("Filter"));
    EXPECT_EQ(seen.labels, std::vector<wxString>{"increment"});
    std::vector<wxString> paths, fields, exts;
    for (int n : c.kept) {
      paths.push_back(wxString::Format("/seq/frame%05d.jpg", n));
      fields.push_back(wxString::Format("%05d", n));
      exts.push_back("JPG");
    }
    EXPECT_EQ(Column(List(), 0), paths);
    EXPECT_EQ(Column(List(), 1), exts);
    EXPECT_EQ(Column(List(), 2), fields);
    EXPECT_TRUE(LogMessages().empty());
    Close();
  }
}

TEST_F(Filter, ConsecutiveRowsToDeleteAreAllDeletedAlsoAtTheTop) {
  Start();
  // With increment 2 the rows to delete are 1 and 3 at the top, 5 and 7 in the middle, and 9 at
  // the end. A loop that deleted a row and then stepped on would skip the second of each pair.
  AppendRows(List(), {"/s/a00001.eps", "/s/a00003.eps", "/s/a00004.eps", "/s/a00005.eps",
                      "/s/a00007.eps", "/s/a00008.eps", "/s/a00009.eps"});
  wxTEST_DIALOG(Menu(ID_FILTER), wxExpectModal<ParameterEntryDialog>(Typed{L"2"}, wxID_OK));
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{"/s/a00004.eps", "/s/a00008.eps"}));
  EXPECT_EQ(Column(List(), 2), (std::vector<wxString>{"00004", "00008"}));
}

TEST_F(Filter, FieldsWithoutLeadingDigitsCountAsZeroAndSignsAreRead) {
  Start();
  // The field is the last five characters before the extension: "-0013" reads as -13 and " 21ab"
  // as 21, so both rows go. "defgh", the empty field of "a" and "番００１２" start with no ASCII digit
  // and count as 0, while "12ab3" reads as 12.
  AppendRows(List(), {L"/d/abcdefgh.eps", L"/a.eps", L"/d/shot-0012.eps", L"/d/shot-0013.eps",
                      L"/d/shot+0016.eps", L"/d/x 0020.eps", L"/d/x 21ab.eps",
                      L"/写真/連番００１２.jpg", L"/d/12ab3.png"});
  wxTEST_DIALOG(Menu(ID_FILTER), wxExpectModal<ParameterEntryDialog>(Typed{L"4"}, wxID_OK));
  EXPECT_EQ(Column(List(), 0),
            (std::vector<wxString>{L"/d/abcdefgh.eps", L"/a.eps", L"/d/shot-0012.eps",
                                   L"/d/shot+0016.eps", L"/d/x 0020.eps", L"/写真/連番００１２.jpg",
                                   L"/d/12ab3.png"}));
  EXPECT_EQ(Column(List(), 2), (std::vector<wxString>{L"defgh", L"", L"-0012", L"+0016", L" 0020",
                                                      L"番００１２", L"12ab3"}));
}

TEST_F(Filter, UnusableIncrementsLeaveTheListAsItWasAndSaySo) {
  // 0.5 and -0.9 cut down to zero, and -2147483649 is one past the 32-bit range. A trailing space
  // is refused although a leading one is accepted.
  const wchar_t* typed[] = {L"0",   L"0.5", L"-0.9", L"1e10", L"-2147483649",
                            L"abc", L"",    L"8 ",   L"inf",  L"1e999"};
  for (const wchar_t* t : typed) {
    SCOPED_TRACE(wxString(t).utf8_str().data());
    Start();
    AppendRows(List(), Sequence(3));
    // A marker that shows a refused increment leaves the number fields alone too, not just the
    // rows.
    List()->Rows().SetRowFilter(1, "kept");
    wxTEST_DIALOG(Menu(ID_FILTER),
                  wxExpectModal<ParameterEntryDialog>(Typed{wxString(t)}, wxID_OK));
    EXPECT_EQ(Column(List(), 0), Sequence(3));
    EXPECT_EQ(Column(List(), 2), (std::vector<wxString>{"", "kept", ""}));
    EXPECT_EQ(LogMessages(),
              std::vector<wxString>{wxString::Format(
                  L"増分 %s ではフィルタできません．リストは変更していません．", wxString(t))});
    Close();
  }
}

TEST_F(Filter, AnEmptyListStillAsksAndNothingHappens) {
  Start();
  SeenDialog seen;
  wxTEST_DIALOG(Menu(ID_FILTER), wxExpectModal<ParameterEntryDialog>(Typed{L"3"}, wxID_OK, &seen));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(List()->ShownRowCount(), 0);
  EXPECT_TRUE(LogMessages().empty());
}

TEST_F(Filter, CancelTouchesNeitherTheListNorTheStoredIncrement) {
  Start();
  AppendRows(List(), Sequence(4));
  wxTEST_DIALOG(Menu(ID_FILTER), wxExpectModal<ParameterEntryDialog>(Typed{L"2"}, wxID_CANCEL));
  EXPECT_EQ(Column(List(), 0), Sequence(4));
  EXPECT_EQ(Column(List(), 2), std::vector<wxString>(4));
  EXPECT_FALSE(m_frame->GetConfig()->HasEntry("filter_parameter_increment"));
  Close();
  // Searching for the shorter prefix also catches any other key that begins with it.
  EXPECT_EQ(FromFileNameBytes(ReadBytes(*m_start / "kelvane.ini")).Find("filter_parameter"),
            wxNOT_FOUND);
}

TEST_F(Filter, TheLastIncrementIsOfferedAgainAlsoAfterARestart) {
  Start();
  // No rows are added here, so the increment is stored even when there is nothing to filter. The
  // recorded texts are what the dialog offered before the typing: 8 with nothing stored yet, then
  // the previous answer.
  SeenDialog first, second, third;
  wxTEST_DIALOG(Menu(ID_FILTER),
                wxExpectModal<ParameterEntryDialog>(Typed{L"16"}, wxID_OK, &first));
  wxTEST_DIALOG(Menu(ID_FILTER),
                wxExpectModal<ParameterEntryDialog>(Typed{L"12"}, wxID_OK, &second));
  Close();
  // The bytes, whatever the file's encoding (on Windows the code page of the ready commands'
  // names).
  EXPECT_NE(ReadBytes(*m_start / "kelvane.ini").find("filter_parameter_increment=12"),
            std::string::npos);
  Start();
  wxTEST_DIALOG(Menu(ID_FILTER), wxExpectModal<ParameterEntryDialog>(Typed{}, wxID_CANCEL, &third));
  EXPECT_EQ(first.texts, std::vector<wxString>{"8"});
  EXPECT_EQ(second.texts, std::vector<wxString>{"16"});
  EXPECT_EQ(third.texts, std::vector<wxString>{"12"});
}
}  // namespace
