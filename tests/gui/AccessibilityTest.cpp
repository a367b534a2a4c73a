// What a screen reader gets of the toolkit's own controls on GTK, read from GTK's
// accessibility objects, which the accessibility bus passes on (tests/a11y reads the bus).
#include <wx/button.h>

#include <algorithm>

#include "core/Ids.h"
#include "exec/RowOutputView.h"
#include "settings/ExecDialog.h"
#include "settings/ParameterEntryDialog.h"
#include "filelist/Columns.h"
#include "support/GtkAccessible.h"
#include "support/GuiSupport.h"

namespace {
using Accessibility = FrameTest;

/// The controls under `parent` that Tab stops at, in the order it goes (a box holding
/// controls passes the focus on to them).
void TabStops(wxWindow* parent, std::vector<wxWindow*>& out) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->AcceptsFocusFromKeyboard() && child->GetChildren().empty()) out.push_back(child);
    TabStops(child, out);
  }
}

TEST_F(Accessibility, SettingsFieldsAreNamedByTheirLabelsAndTabFollowsThem) {
  Start();
  ExecDialog dialog(m_frame, "/bin/x", "-a", "dvi", "pdf", " -o ", wxDefaultPosition);
  EXPECT_EQ(AccessibleRole(&dialog), static_cast<int>(AtkRole::Dialog));
  auto* browse = dynamic_cast<wxButton*>(dialog.FindWindow(ExecDialog::ID_BROWSE));
  ASSERT_TRUE(browse);
  const struct {
    wxWindow* field;
    const wchar_t* name;
    bool labelled;  // by a label of its own (a check box carries its text itself)
  } fields[] = {
      // The list of named commands and its buttons on the left come first.
      {dialog.GetCommandList(), L"コマンド", false},
      {dialog.FindWindow(ExecDialog::ID_ADD_COMMAND), L"追加", false},
      {dialog.FindWindow(ExecDialog::ID_DUPLICATE_COMMAND), L"複製", false},
      {dialog.FindWindow(ExecDialog::ID_RENAME_COMMAND), L"名前の変更", false},
      {dialog.FindWindow(ExecDialog::ID_DELETE_COMMAND), L"削除", false},
      {dialog.GetExecField(), L"実行コマンド", true},
      {browse, L"...", false},
      {dialog.GetOptionField(), L"パラメータ", true},
      {dialog.GetExtensionField(), L"拡張子", true},
      {dialog.GetOutputExtField(), L"出力拡張子", true},
      {dialog.GetOutputPipeField(), L"出力パイプ", true},
      {dialog.GetFolderOwnExtensionField(), L"フォルダからは実行拡張子のファイルだけ追加", false},
      {dialog.GetJobsField(), L"同時実行数", true},
      {dialog.GetSkipUpToDateField(), L"出力が新しければスキップ", false},
      {dialog.GetMadeExtField(), L"作成される出力の拡張子", true},
  };
  std::vector<wxWindow*> stops;
  TabStops(&dialog, stops);
  ASSERT_GE(stops.size(), std::size(fields));
  for (size_t i = 0; i < std::size(fields); ++i) {
    SCOPED_TRACE(fields[i].name);
    // The command list is read by the table inside it, which takes the focus.
    const bool list = fields[i].field == dialog.GetCommandList();
    EXPECT_EQ(list ? InnerAccessibleName(fields[i].field) : AccessibleName(fields[i].field),
              wxString(fields[i].name));
    if (fields[i].labelled) {
      EXPECT_EQ(LabelledBy(fields[i].field), wxString(fields[i].name));
    }
    EXPECT_EQ(stops[i], fields[i].field) << "tab stop " << i;
  }
}

TEST_F(Accessibility, ParameterFieldsAreNamedAndEveryDialogIsADialog) {
  Start();
  NumericParameterList params = {{1, L"幅", "p_width"}, {2, L"高さ", "p_height"}};
  ParameterEntryDialog dialog(m_frame, L"Filter", params, wxDefaultPosition, false, nullptr);
  EXPECT_EQ(AccessibleRole(&dialog), static_cast<int>(AtkRole::Dialog));
  std::vector<wxString> names;
  std::vector<wxWindow*> stops;
  TabStops(&dialog, stops);
  for (wxWindow* w : stops)
    if (dynamic_cast<wxTextCtrl*>(w)) names.push_back(AccessibleName(w));
  EXPECT_EQ(names, (std::vector<wxString>{L"幅", L"高さ"}));

  auto* output = new RowOutputView(m_frame);
  EXPECT_EQ(AccessibleRole(output), static_cast<int>(AtkRole::Dialog));
  output->Destroy();
  // The main window stays what it is.
  EXPECT_EQ(AccessibleRole(m_frame), static_cast<int>(AtkRole::Frame));
}

TEST_F(Accessibility, TheStatusBarSaysWhatItShows) {
  Start();
  wxStatusBar* bar = m_frame->GetStatusBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(AccessibleRole(bar), static_cast<int>(AtkRole::StatusBar));
  AppendRows(List(), {"/r/a", "/r/b", "/r/c"});
  Menu(ID_CLEAR_LIST);
  EXPECT_EQ(AccessibleName(bar), wxString("Clear 3 files."));
  // A second field (a run's time left) is read after the first.
  bar->SetFieldsCount(2);
  bar->SetStatusText(L"残り約 4秒", 1);
  EXPECT_EQ(AccessibleName(bar), wxString(L"Clear 3 files.\u3000残り約 4秒"));
  bar->SetStatusText(wxString(), 0);
  EXPECT_EQ(AccessibleName(bar), wxString(L"残り約 4秒"));
}
// A change of every row's texts at once (the filter keeping every row writes their number
// fields) reaches the cells a screen reader has already read.
TEST_F(Accessibility, CellsSayTheirNewTextsAfterAChangeOfEveryRow) {
  Start();
  AppendRows(List(), {"/seq/frame00001.dvi", "/seq/frame00002.dvi"});
  // The table's columns are in the order shown on screen.
  const int filter = static_cast<int>(
      std::find(kShownOrder.begin(), kShownOrder.end(), kColFilter) - kShownOrder.begin());
  for (long row = 0; row < 2; ++row) EXPECT_EQ(AccessibleCellName(List(), row, filter), "");
  List()->FilterByNumber(1);
  for (long row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    ASSERT_NE(List()->ShownText(row, kColFilter), "");
    EXPECT_EQ(AccessibleCellName(List(), row, filter), List()->ShownText(row, kColFilter));
  }
}
}  // namespace
