#pragma once
// The file list's columns as the view shows them: each column's header, alignment and the
// setting that keeps its width, in the order of the Column names (filelist/FileRows.h). A
// new column is a name there and a line here (and its text in FileRows::CellText).

#include <wx/defs.h>

#include <array>

#include "core/SettingKeys.h"
#include "filelist/FileRows.h"

struct ColumnFacts {
  const wchar_t* title;
  wxAlignment align;
  const Setting<int>* width;  ///< the kelvane.ini key of its width, with its default
};

inline const std::array<ColumnFacts, kColumnCount> kColumns = {{
    {L"ファイル名", wxALIGN_LEFT, &keys::kColFileWidth},
    {L"拡張子", wxALIGN_CENTER, &keys::kColExtWidth},
    {L"フィルター", wxALIGN_CENTER, &keys::kColFilterWidth},
    {L"結果", wxALIGN_LEFT, &keys::kColResultWidth},
}};

/// The order the list shows the columns in, left to right: the result right after the name,
/// so that a window of the default size shows a row's name and result side by side. (The
/// columns keep their names, their widths' keys and their order in kColumns.)
inline constexpr std::array<int, kColumnCount> kShownOrder = {
    {kColPath, kColResult, kColExtension, kColFilter}};

/// The column widths, one a column in the order of kColumns.
using ColumnWidths = std::array<int, kColumnCount>;

/// Each column's default width.
inline ColumnWidths DefaultColumnWidths() {
  ColumnWidths widths{};
  for (size_t c = 0; c < kColumns.size(); ++c) widths[c] = kColumns[c].width->def;
  return widths;
}
