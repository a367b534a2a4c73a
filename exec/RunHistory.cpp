/*
 * Starts runs and keeps what outlasts them. Each session gets pointers to the record and the row
 * outputs held here and writes into them when it ends, so this object must outlive the sessions it
 * returns.
 */
#include "exec/RunHistory.h"

#include <wx/filename.h>

RunHistory::RunHistory(const wxString& startFolder)
    : m_unfinished(startFolder + wxFILE_SEP_PATH + UnfinishedRecord::kFileName) {
  m_unfinished.Load();
}

std::unique_ptr<RunSession> RunHistory::StartRun(wxFrame* frame, FileExecList* list, int command,
                                                 RunRecipe recipe, ProgramTimings timings,
                                                 const std::vector<long>* rows) {
  // The recipe is copied here before the move below empties it, which lets a continued run repeat
  // it.
  m_last = LastRun{command, recipe};
  auto session =
      std::make_unique<RunSession>(frame, list, std::move(recipe), timings, rows, &m_unfinished);
  session->KeepRowOutputs(&m_rowOutputs);
  return session;
}

std::optional<int> RunHistory::LastCommand() const {
  if (!m_last) return std::nullopt;
  return m_last->command;
}

void RunHistory::ShowOutput(wxWindow* parent, const wxString& path) {
  if (!m_outputView) m_outputView = new RowOutputView(parent);
  const auto found = m_rowOutputs.find(path);
  m_outputView->ShowRow(path,
                        found != m_rowOutputs.end() ? found->second : std::vector<wxString>());
}
