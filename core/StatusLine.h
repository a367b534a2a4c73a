#pragma once
// The main window's status bar: the toolkit's, telling assistive technology what it shows,
// with a progress bar while work goes on and a way to say a text once to a screen reader.

#include <wx/gauge.h>
#include <wx/statusbr.h>

#include <vector>

class StatusLine : public wxStatusBar {
 public:
  StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);

  /// The texts of its fields that are not empty, as a screen reader gets them. A screen
  /// reader hears of a change of it once, however many fields changed.
  wxString SpokenText() const;
  /// Sets the texts of the first fields together: a screen reader hears one change.
  void SetStatusTexts(const std::vector<wxString>& texts);

  /// A progress bar (named 「進行状況」 to assistive technology) over the last field, at
  /// `done` of `total`; made at the first call.
  void ShowProgress(int done, int total);
  /// The progress bar goes.
  void HideProgress();
  /// The progress bar while it is shown, else null.
  wxGauge* Progress() const { return m_progress; }
  /// Says `text` once to a screen reader, as a notification it speaks without a key; the
  /// fields stay as they are.
  void Announce(const wxString& text);
  /// The window that carries the notices (tests).
  wxWindow* Notice() const { return m_notice; }

 protected:
  void DoUpdateStatusText(int field) override;

 private:
  void PlaceProgress();
  /// Tells assistive technology the spoken text, when it is not what it was told last.
  void TellSpoken();

  wxGauge* m_progress = nullptr;
  wxWindow* m_notice = nullptr;
  wxString m_spoken;
  bool m_holdSpoken = false;
};
