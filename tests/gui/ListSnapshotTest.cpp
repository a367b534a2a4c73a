// Snapshots of a list control with any number of columns, restored exactly.
#include <wx/frame.h>

#include "core/TextUtil.h"
#include "filelist/ListUndo.h"
#include "support/GuiSupport.h"

namespace {
/// Everything a row holds: every column's text, the item data and the image index.
struct Cell {
  std::vector<wxString> texts;
  wxUIntPtr data;
  int image;
  bool selected;
  // Compares all four fields, so EXPECT_EQ on two vectors of cells covers the number and order of
  // the rows as well as what they hold.
  bool operator==(const Cell& o) const {
    return texts == o.texts && data == o.data && image == o.image && selected == o.selected;
  }
};

// Reads the rows back through the control's own getters and not through ListSnapshot, so a fault
// in the snapshot cannot hide itself.
std::vector<Cell> Cells(const wxListCtrl& list) {
  std::vector<Cell> out;
  for (long row = 0; row < list.GetItemCount(); ++row) {
    wxListItem item;
    item.SetId(row);
    // GetItem fills in just what the mask asks for; without it the image index would not be
    // fetched.
    item.SetMask(wxLIST_MASK_IMAGE);
    list.GetItem(item);
    Cell c{{},
           list.GetItemData(row),
           item.GetImage(),
           list.GetItemState(row, wxLIST_STATE_SELECTED) != 0};
    for (int col = 0; col < list.GetColumnCount(); ++col)
      c.texts.push_back(list.GetItemText(row, col));
    out.push_back(c);
  }
  return out;
}

// What Fill puts into a row. It has no selection, as tests set that on the control afterwards.
struct Source {
  std::vector<wxString> texts;
  wxUIntPtr data;
  int image;
};

// Replaces the whole content. InsertItem sets column 0 and the image, so each row needs at least
// one text; the remaining columns follow one by one.
void Fill(wxListCtrl& list, const std::vector<Source>& rows) {
  list.DeleteAllItems();
  for (const Source& r : rows) {
    const long at = list.InsertItem(list.GetItemCount(), r.texts[0], r.image);
    list.SetItemData(at, r.data);
    for (size_t col = 1; col < r.texts.size(); ++col) list.SetItem(at, col, r.texts[col]);
  }
}

class ListSnapshotTest : public testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "snapshots");
    for (wxListCtrl** list : {&m_source, &m_target}) {
      *list = new wxListCtrl(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
      for (int col = 0; col < 4; ++col) (*list)->InsertColumn(col, wxString::Format("c%d", col));
    }
  }
  // Deleting the frame deletes both lists with it, as they are its children.
  void TearDown() override { delete m_frame; }

  wxFrame* m_frame = nullptr;
  wxListCtrl* m_source = nullptr;
  wxListCtrl* m_target = nullptr;
};

// Rows chosen for their extremes: a name that is not UTF-8, empty texts, item data that wraps
// around from -5, the largest 32-bit signed value, and -1 for no image.
const std::vector<Source> kRows = {
    {{L"/seq/frame00000.jpg", L"JPG", L"", L"結果 0"}, 0, 0},
    {{L"/seq/frame00001.jpg", L"JPG", L"00001", L""}, 7, 0},
    {{FromFileNameBytes("/odd/caf\xe9 \xff.dvi"), L"DVI", L"", L"失敗"}, 2, 3},
    {{L"/写真/連番００１２.jpg", L"JPG", L"/copied/連番.jpg", L""}, static_cast<wxUIntPtr>(-5), -1},
    {{L"", L"", L"", L""}, 2147483647, 0},
    {{L"/seq/frame00000.jpg", L"JPG", L"", L"結果 0"}, 0, 0},  // the first row once more
};

TEST_F(ListSnapshotTest, RestoresEveryColumnDataAndImageWhateverTheListHolds) {
  Fill(*m_source, kRows);
  m_source->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  const ListSnapshot snapshot = ListSnapshot::Of(*m_source);
  EXPECT_EQ(snapshot.RowCount(), 6);
  EXPECT_EQ(snapshot.ColumnCount(), 4);
  EXPECT_EQ(snapshot.RowTexts(2), kRows[2].texts);
  EXPECT_EQ(snapshot.RowData(3), kRows[3].data);

  std::vector<Cell> expected = Cells(*m_source);
  for (Cell& c : expected) c.selected = false;  // a restored list has nothing selected

  // Starting contents that agree with the snapshot in part, so that a restore which keeps matching
  // rows must still find a single changed item data or a change in the last column.
  std::vector<Source> longer = kRows;
  longer.push_back({{L"/extra", L"", L"", L""}, 9, 0});
  std::vector<Source> prefix(kRows.begin(), kRows.begin() + 3);
  std::vector<Source> middle = {kRows[0], kRows[2], kRows[4], kRows[5]};
  std::vector<Source> otherData = kRows;
  otherData[4].data = 3;
  std::vector<Source> otherText = kRows;
  otherText[0].texts[3] = L"結果 1";
  const struct {
    const char* what;
    std::vector<Source> before;
  } cases[] = {
      {"empty", {}},
      {"the same rows", kRows},
      {"the same rows and more", longer},
      {"the first rows only", prefix},
      {"rows taken out of the middle", middle},
      {"one item data differs", otherData},
      {"the first row's last column differs", otherText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(*m_target, c.before);
    // Row 0 is often a row that could stay as it is, so its selection has to be cleared expressly.
    if (m_target->GetItemCount() > 0)
      m_target->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    snapshot.RestoreInto(*m_target);
    EXPECT_EQ(Cells(*m_target), expected);
  }
}

// The limit of 20 bytes a row allows 100,000 bytes for 5000 rows. The paths alone, 37 characters
// each, make 185,000, so the snapshot must store what neighbouring rows share more compactly.
TEST_F(ListSnapshotTest, RowsOfOneFolderTakeAFewBytesEach) {
  const long rows = 5000;
  m_source->Hide();
  for (long i = 0; i < rows; ++i) {
    const long at =
        m_source->InsertItem(i, wxString::Format("/home/user/photos/2024/frame%05ld.jpg", i), 0);
    m_source->SetItemData(at, i);
    m_source->SetItem(at, 1, "JPG");
  }
  const ListSnapshot snapshot = ListSnapshot::Of(*m_source);
  // 40-character paths: about 8 bytes for the path, 2 per other column, 1 for the data and
  // 1 for the image.
  EXPECT_LT(snapshot.ByteSize(), static_cast<size_t>(rows) * 20);
  EXPECT_EQ(snapshot.RowTexts(rows - 1),
            (std::vector<wxString>{"/home/user/photos/2024/frame04999.jpg", "JPG", "", ""}));
  // Compact storage must lose nothing: the empty target has to end up equal to the source in all
  // 5000 rows. Nothing was selected in the source, so the cells compare directly.
  snapshot.RestoreInto(*m_target);
  EXPECT_EQ(Cells(*m_target), Cells(*m_source));
}
}  // namespace
