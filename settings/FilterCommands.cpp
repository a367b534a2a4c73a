// The filter command: keep every n-th file of a numbered sequence.
#include "app/MainFrame.h"
#include "core/Messages.h"
#include "core/SettingKeys.h"
#include "filelist/FileExecList.h"
#include "filelist/FilterRules.h"
#include "settings/ParameterEntryDialog.h"

void vaVorUriri::OnFilter(wxCommandEvent& WXUNUSED(event)) {
  NumericParameterList params;
  params.emplace_back(keys::kFilterIncrement.def, wxS("increment"), keys::kFilterIncrement.key);
  if (!ShowParameterDialog(wxS("Filter"), params, m_config.get(), nullptr, wxDefaultPosition))
    return;
  const std::optional<int> increment = IncrementFrom(params.front().value);
  if (!increment) {
    // Shows the text as entered, since no usable number came out of it.
    LogLine(this, wxString::Format(L"増分 %s ではフィルタできません．リストは変更していません．",
                                   params.front().entered));
    return;
  }
  // Made only once the increment is accepted, so a cancelled dialog or a refused value never gets
  // here. The object lives until the function returns, after the filtering.
  const UndoStep step = ListChange();
  m_fileList->FilterByNumber(*increment);
}
