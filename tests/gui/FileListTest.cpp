#include <wx/dir.h>

#include "core/TextUtil.h"
#include "support/GuiSupport.h"
#include "support/Platform.h"

namespace {
using FileList = FrameTest;

void Drop(FileExecList* list, const wxArrayString& paths) {
  auto* target = dynamic_cast<wxFileDropTarget*>(list->GetDropTarget());
  ASSERT_NE(target, nullptr);
  // OnDropFiles is the drop target's public entry for the paths the file manager hands over.
  wxFileDropTarget& dropTarget = *target;
  EXPECT_TRUE(static_cast<DndFile&>(dropTarget).OnDropFiles(0, 0, paths));
}

TEST_F(FileList, DroppedFilesAndFoldersBecomeRowsInOrderWithoutMessages) {
  Start();
  wxArrayString paths;
  for (const char* p : {"/data/a.Jpg", "/data/archive.tar.gz", "/data/readme", "/data/a.b/readme",
                        "/data/name.", "/data/.profile", "/data"})
    paths.push_back(p);
  Drop(List(), paths);
  ASSERT_EQ(List()->ShownRowCount(), 7);
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>(paths.begin(), paths.end())));
  EXPECT_EQ(Column(List(), 1), (std::vector<wxString>{"JPG", "GZ", "", "", "", "PROFILE", ""}));
  EXPECT_EQ(Column(List(), 2), std::vector<wxString>(7));
  EXPECT_EQ(List()->GetRowExtension(0), wxString("jpg"));
  EXPECT_EQ(List()->GetRowPath(6), wxString("/data"));
  EXPECT_EQ(List()->GetRowPath(7), wxString());
  EXPECT_EQ(List()->GetRowExtension(-1), wxString());
  EXPECT_TRUE(LogMessages().empty());
}

TEST_F(FileList, HeaderClickSortsByOrderOfAdditionThenReverses) {
  Start();
  for (const char* p : {"/x/0", "/x/1", "/x/2"}) List()->AppendPath(p);
  List()->Rows().DeleteRows({0});  // rows hold 1, 2
  List()->AppendPath("/x/3");     // appended at count 2: holds 2 as well
  List()->InsertPath(0, "/x/4");  // inserted at the top: holds 0
  ClickHeader(List());
  auto rows = Column(List(), 0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], wxString("/x/4"));
  EXPECT_EQ(rows[1], wxString("/x/1"));
  EXPECT_TRUE((rows[2] == "/x/2" && rows[3] == "/x/3") || (rows[2] == "/x/3" && rows[3] == "/x/2"));
  ClickHeader(List());
  rows = Column(List(), 0);
  EXPECT_EQ(rows[3], wxString("/x/4"));
  EXPECT_EQ(rows[2], wxString("/x/1"));
}

TEST_F(FileList, HeaderClickOnAnEmptyListStillFlipsTheDirection) {
  Start();
  ClickHeader(List());  // ascending, on nothing
  for (const char* p : {"/x/a", "/x/b"}) List()->AppendPath(p);
  ClickHeader(List());  // so this one is descending
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{"/x/b", "/x/a"}));
}

TEST_F(FileList, DeleteSelectedRemovesEverySelectedRowAndCounts) {
  Start();
  for (const char* p : {"/r/0", "/r/1", "/r/2", "/r/3", "/r/4"}) List()->AppendPath(p);
  for (long row : {0, 1, 3})
    List()->SelectRow(row);
  wxCommandEvent del(wxEVT_MENU, ID_LIST_CLEAR);
  List()->GetEventHandler()->ProcessEvent(del);
  EXPECT_EQ(Column(List(), 0), (std::vector<wxString>{"/r/2", "/r/4"}));
  EXPECT_EQ(LogMessages().back(), wxString("Clear 3 files."));
  EXPECT_EQ(Status(), wxString("Clear 3 files."));

  List()->GetEventHandler()->ProcessEvent(del);  // nothing selected
  EXPECT_EQ(List()->ShownRowCount(), 2);
  EXPECT_EQ(Status(), wxString("Clear 0 files."));
}

// Rows an add puts after the last one are shown as they come, in batches of any size (a few
// told one by one, many at once), and the rows already there keep their selection and the
// keyboard's cursor: the view is not rebuilt for them.
TEST_F(FileList, RowsAddedAfterTheLastAreShownAndTheSelectionStays) {
  Start();
  const auto paths = [](int from, int count) {
    std::vector<wxString> out;
    for (int i = from; i < from + count; ++i) out.push_back(wxString::Format("/add/%06d.dvi", i));
    return out;
  };
  List()->Rows().AppendPaths(paths(0, 3000));
  List()->SelectRow(1);
  List()->FocusRow(2);
  struct Step {
    const char* what;
    int count;
    bool batch;  // as a folder add hands its rows over, else as paths
  };
  int total = 3000;
  for (const Step& step : {Step{"a few paths", 5, false}, Step{"a batch", 2500, true},
                           Step{"a batch larger than the list", 20000, true}}) {
    SCOPED_TRACE(step.what);
    if (step.batch) {
      FileRows batch;
      batch.AppendPaths(paths(total, step.count));
      List()->Rows().AppendRows(std::move(batch));
    } else {
      List()->Rows().AppendPaths(paths(total, step.count));
    }
    total += step.count;
    ASSERT_EQ(List()->ShownRowCount(), total);
    EXPECT_EQ(List()->ShownText(total - 1, kColPath), paths(total - 1, 1)[0]);
    EXPECT_EQ(List()->ShownText(3000, kColPath), paths(3000, 1)[0]);
    if (step.count <= total - step.count) {
      EXPECT_EQ(List()->SelectedRows(), std::vector<long>{1});
      EXPECT_EQ(List()->FocusedRow(), 2);
    }
  }
}

TEST_F(FileList, NamesThatAreNotUtf8KeepTheirBytes) {
  SKIP_ON_WINDOWS("Windows names are UTF-16; there are no names that are not valid text");
  Start();
  ScratchDir files;
  const std::string raw = FileNameBytes(files.Path()) + "/caf\xe9 \xff.dvi";
  ASSERT_TRUE(WriteBytes(FromFileNameBytes(raw), "x"));
  // The name as the toolkit hands it over from a listing (or a drop).
  wxDir dir(files.Path());
  wxString name;
  ASSERT_TRUE(dir.GetFirst(&name));
  wxArrayString paths;
  paths.push_back(files.Path() + "/" + name);
  Drop(List(), paths);
  EXPECT_EQ(FileNameBytes(List()->GetRowPath(0)), raw);
  EXPECT_EQ(List()->GetRowExtension(0), wxString("dvi"));
  EXPECT_TRUE(wxFileExists(List()->GetRowPath(0)));
}
}  // namespace
