/*
 * Posts a run's summary as a desktop notification object that lives until the next replaces it.
 */
#include "app/EndNotice.h"

#include "core/Constants.h"

bool EndNotice::Tell(wxFrame* frame, const wxString& summary) {
  if (frame->IsActive()) return false;
  m_notice = std::make_unique<wxNotificationMessage>(kAppName, summary, frame);
  m_notice->Show();
  frame->RequestUserAttention();
  return true;
}
