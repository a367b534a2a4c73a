#pragma once
// The end of a long run, told while the user looks elsewhere: a desktop notice and the
// taskbar's attention hint.

#include <wx/frame.h>
#include <wx/notifmsg.h>

#include <memory>

class EndNotice {
 public:
  /// Tells `summary` unless `frame` is the active window (it shows the end already);
  /// returns whether it told.
  bool Tell(wxFrame* frame, const wxString& summary);

 private:
  std::unique_ptr<wxNotificationMessage> m_notice;  // the last one
};
