#pragma once
// Answers for the command settings dialog and the parameter dialog in wxTEST_DIALOG: each
// expectation types into the fields as a user would, then ends the dialog as its button
// does, and records what the dialog showed on arrival.

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include <optional>
#include <vector>

#include "settings/ExecDialog.h"
#include "settings/ParameterEntryDialog.h"
#include "support/GuiSupport.h"

/// What a dialog looked like when it appeared.
struct SeenDialog {
  bool shown = false;
  wxString title;
  std::vector<wxString> labels;   ///< parameter dialog: the label of each row
  std::vector<wxString> texts;    ///< the fields' texts, in the dialog's order
  /// Command dialog: the output folder, the time limit and the further steps as shown.
  std::vector<wxString> stepTexts;
  std::vector<long> styles;       ///< the fields' window styles
  wxRect rect;                    ///< where the dialog was placed
  bool busy = false;              ///< the busy cursor was still on
  wxString okLabel, cancelLabel;  ///< the buttons' texts without mnemonics
};

/// The command settings dialog: fields in the order program, options, extension, output
/// extension, output pipe; nothing in a slot leaves that field as it was.
struct ExecFields {
  std::optional<wxString> exec, option, extension, output_ext, output_pipe;
  std::optional<int> jobs = std::nullopt;
  std::optional<bool> skipUpToDate = std::nullopt;
  std::optional<wxString> made_ext = std::nullopt;
  std::optional<bool> watchFolders = std::nullopt;
  /// The output folder, the time limit and the further steps' text (one step a line).
  std::optional<wxString> output_dir = std::nullopt;
  std::optional<int> time_limit = std::nullopt;
  std::optional<wxString> more_steps = std::nullopt;
};

template <>
class wxExpectModal<ExecDialog> : public wxExpectModalBase<ExecDialog> {
 public:
  wxExpectModal(ExecFields typed, int id, SeenDialog* seen = nullptr, bool browse = false)
      : m_typed(std::move(typed)), m_id(id), m_seen(seen), m_browse(browse) {}

 protected:
  int OnInvoked(ExecDialog* dlg) const override {
    wxTextCtrl* fields[] = {dlg->GetExecField(), dlg->GetOptionField(), dlg->GetExtensionField(),
                            dlg->GetOutputExtField(), dlg->GetOutputPipeField()};
    if (m_seen) {
      m_seen->shown = true;
      m_seen->title = dlg->GetTitle();
      m_seen->busy = wxIsBusy();
      for (wxTextCtrl* f : fields) m_seen->texts.push_back(f->GetValue());
      if (wxWindow* ok = dlg->FindWindow(wxID_OK))
        m_seen->okLabel = wxControl::RemoveMnemonics(ok->GetLabel());
      if (wxWindow* cancel = dlg->FindWindow(wxID_CANCEL))
        m_seen->cancelLabel = wxControl::RemoveMnemonics(cancel->GetLabel());
    }
    const std::optional<wxString>* typed[] = {&m_typed.exec, &m_typed.option, &m_typed.extension,
                                              &m_typed.output_ext, &m_typed.output_pipe};
    for (size_t i = 0; i < 5; ++i)
      if (*typed[i]) fields[i]->SetValue(**typed[i]);
    if (m_typed.jobs) dlg->GetJobsField()->SetValue(*m_typed.jobs);
    if (m_typed.skipUpToDate) dlg->GetSkipUpToDateField()->SetValue(*m_typed.skipUpToDate);
    if (m_typed.made_ext) dlg->GetMadeExtField()->SetValue(*m_typed.made_ext);
    if (m_typed.watchFolders) dlg->GetWatchFoldersField()->SetValue(*m_typed.watchFolders);
    if (m_seen) {
      m_seen->stepTexts.push_back(dlg->GetOutputDirField()->GetValue());
      m_seen->stepTexts.push_back(wxString::Format("%d", dlg->GetTimeLimitField()->GetValue()));
      m_seen->stepTexts.push_back(dlg->GetMoreStepsField()->GetValue());
    }
    if (m_typed.output_dir) dlg->GetOutputDirField()->SetValue(*m_typed.output_dir);
    if (m_typed.time_limit) dlg->GetTimeLimitField()->SetValue(*m_typed.time_limit);
    if (m_typed.more_steps) dlg->GetMoreStepsField()->SetValue(*m_typed.more_steps);
    if (m_browse) {
      wxCommandEvent click(wxEVT_BUTTON, ExecDialog::ID_BROWSE);
      click.SetEventObject(dlg);
      dlg->ProcessWindowEvent(click);
    }
    return m_id;
  }

 private:
  ExecFields m_typed;
  int m_id;
  SeenDialog* m_seen;
  bool m_browse;
};

template <>
class wxExpectModal<ParameterEntryDialog> : public wxExpectModalBase<ParameterEntryDialog> {
 public:
  /// `typed[i]` replaces field i's text; wxID_OK reads the fields back as the OK button does.
  wxExpectModal(std::vector<std::optional<wxString>> typed, int id, SeenDialog* seen = nullptr)
      : m_typed(std::move(typed)), m_id(id), m_seen(seen) {}

 protected:
  int OnInvoked(ParameterEntryDialog* dlg) const override {
    if (m_seen) {
      m_seen->shown = true;
      m_seen->title = dlg->GetTitle();
      m_seen->rect = dlg->GetScreenRect();
      m_seen->busy = wxIsBusy();
      if (wxWindow* ok = dlg->FindWindow(wxID_OK))
        m_seen->okLabel = wxControl::RemoveMnemonics(ok->GetLabel());
      if (wxWindow* cancel = dlg->FindWindow(wxID_CANCEL))
        m_seen->cancelLabel = wxControl::RemoveMnemonics(cancel->GetLabel());
      wxWindowList children = dlg->GetChildren();
      for (wxWindow* child : children)
        if (auto* label = dynamic_cast<wxStaticText*>(child))
          m_seen->labels.push_back(label->GetLabel());
      for (size_t i = 0; i < m_seen->labels.size(); ++i) {
        m_seen->texts.push_back(dlg->GetField(i)->GetValue());
        m_seen->styles.push_back(dlg->GetField(i)->GetWindowStyleFlag());
      }
    }
    for (size_t i = 0; i < m_typed.size(); ++i)
      if (m_typed[i]) dlg->GetField(i)->SetValue(*m_typed[i]);
    if (m_id == wxID_OK) dlg->TransferDataFromWindow();
    return m_id;
  }

 private:
  std::vector<std::optional<wxString>> m_typed;
  int m_id;
  SeenDialog* m_seen;
};
