#pragma once
// The file and folder choosers Kelvane's commands ask. Each is a thin function over the
// toolkit's dialog; tests put their own answers in their place.

#include <wx/arrstr.h>
#include <wx/window.h>

#include <functional>
#include <optional>

struct Pickers {
  /// Files to open (several at once), starting in `folder` (empty: the working folder);
  /// nothing when cancelled.
  std::function<std::optional<wxArrayString>(wxWindow* parent, const wxString& message,
                                             const wxString& wildcard, const wxString& folder)>
      chooseFiles;
  /// A folder, starting in `initial`; nothing when cancelled.
  std::function<std::optional<wxString>(wxWindow* parent, const wxString& message,
                                        const wxString& initial)>
      chooseFolder;
  /// A file name to save to (the dialog asks before replacing), starting in `folder`
  /// (empty: the working folder); nothing when cancelled.
  std::function<std::optional<wxString>(wxWindow* parent, const wxString& message,
                                        const wxString& wildcard, const wxString& folder)>
      chooseSaveFile;

  /// The toolkit's own dialogs.
  static Pickers Real();
};
