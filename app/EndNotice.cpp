#include "app/EndNotice.h"

#include "core/Constants.h"

void EndNotice::Tell(wxFrame* frame, const wxString& summary) {
  if (frame->IsActive()) return;
  m_notice = std::make_unique<wxNotificationMessage>(kAppName, summary, frame);
  m_notice->Show();
  frame->RequestUserAttention();
}
