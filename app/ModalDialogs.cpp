#include "app/ModalDialogs.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

#include "app/NativeDialogs.h"

namespace {
class Tracker : public wxModalDialogHook {
 public:
  bool CancelInnermost() {
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                [](const Open& open) { return !open.dialog; }),
                 m_open.end());
    if (m_open.empty()) return false;
    wxDialog* const innermost = m_open.back().dialog;
    // The system's dialogs are asked on every turn: asking twice is harmless, and one that
    // was not up yet the first time is caught on a later one.
    if (EndSystemDialog(innermost)) return true;
    // A file dialog passes the hook twice (its own ShowModal and wxDialog's): one request.
    bool asked = false;
    for (Open& open : m_open) {
      if (open.dialog != innermost) continue;
      asked = asked || open.asked;
      open.asked = true;
    }
    if (!asked && innermost->IsModal()) innermost->EndModal(wxID_CANCEL);
    return true;
  }

 protected:
  int Enter(wxDialog* dialog) override {
    m_open.push_back(Open{dialog, false});
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
      if (it->dialog.get() != dialog) continue;
      m_open.erase(std::next(it).base());
      return;
    }
  }

 private:
  struct Open {
    // A hook after this one may answer the dialog without showing it, and then Exit never
    // comes; the weak reference forgets it when it is deleted.
    wxWeakRef<wxDialog> dialog;
    bool asked;
  };
  std::vector<Open> m_open;
};

Tracker& TheTracker() {
  static Tracker tracker;
  return tracker;
}
}  // namespace

void TrackModalDialogs() {
  static const bool registered = [] {
    TheTracker().Register();
    return true;
  }();
  (void)registered;
}

bool CancelModalDialogs() { return TheTracker().CancelInnermost(); }
