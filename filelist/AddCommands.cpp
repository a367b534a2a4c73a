// Adding files: the file dialog, the folder listing and the paths Kelvane was started with.
#include <wx/dir.h>
#include <wx/filename.h>

#include <cerrno>
#include <optional>
#include <string>

#include <algorithm>

#include "app/MainFrame.h"
#include "app/Settings.h"
#include "core/FileOps.h"
#include "core/Messages.h"
#include "core/NamedLines.h"
#include "core/TextEncoding.h"
#include "core/TextUtil.h"
#include "filelist/FileExecList.h"
#include "filelist/FolderAdd.h"
#include "filelist/FolderListing.h"
#include "filelist/ListRules.h"

namespace {
wxString AddedMessage(int count) {
  return wxString::Format(L"%d ファイルが追加されました．", count);
}

wxString CannotAddMessage(const wxString& path, const wxString& reason) {
  return wxString::Format(L"%s を追加できません．（%s）", path, reason);
}
}  // namespace

// Shared end of the file dialog and the list files. An empty `paths` makes no undo step but still
// reports 0 files; paths already listed are appended again and noted in the log.
void vaVorUriri::AppendAddedRows(const std::vector<wxString>& paths) {
  // Counted before the append, after which every new path would be found in the list.
  const long listed = ListedPaths(m_fileList->Rows()).CountIn(paths);
  if (!paths.empty()) {
    {
      // The inner scope ends the step right after the rows are added, before the messages.
      const UndoStep step = ListChange();
      m_fileList->Rows().AppendPaths(paths);
    }
  }
  LogAndShow(this, AddedMessage(static_cast<int>(paths.size())));
  if (listed > 0) LogLine(this, AlreadyListedMessage(listed));
}

void vaVorUriri::OnAddFiles(wxCommandEvent& WXUNUSED(event)) {
  ShowStatus(this, wxS("File Open Dialog"));
  const auto paths = m_pickers.chooseFiles(this, L"ファイルリストにファイルを追加",
                                           AddFilesWildcard(m_execSettings.extension), wxString());
  if (!paths) return;
  AppendAddedRows(std::vector<wxString>(paths->begin(), paths->end()));
}

void vaVorUriri::OnAddFolder(wxCommandEvent& WXUNUSED(event)) {
  AddChosenFolder(FolderAddSession::Depth::Folder);
}

void vaVorUriri::OnAddTree(wxCommandEvent& WXUNUSED(event)) {
  AddChosenFolder(FolderAddSession::Depth::Tree);
}

// Shared by both folder commands, which differ in depth alone. The chosen folder is stored for the
// next dialog before it is opened, so one that cannot be opened is remembered too.
void vaVorUriri::AddChosenFolder(FolderAddSession::Depth depth) {
  wxString initial = Read(*m_config, keys::kAddFolderDlg);
  // Never the chooser's own "recent" view, which takes no typed path.
  if (initial.empty()) initial = wxGetHomeDir();
  const auto folder = m_pickers.chooseFolder(this, wxS("directory"), initial);
  if (!folder) return;
  LogLine(this, *folder);
  Write(*m_config, keys::kAddFolderDlg, *folder);

  // A folder that cannot be opened is reported by the toolkit, and nothing changes.
  if (!wxDir(*folder).IsOpened()) return;
  StartBusy(std::make_unique<FolderAddSession>(this, m_fileList, m_undo, *folder, depth,
                                               m_execSettings.FolderExtension()));
  // Path and depth are compared together: a folder added alone and then as a tree gives two
  // entries, the same choice repeated gives one.
  const WatchedFolder added{*folder, depth == FolderAddSession::Depth::Tree};
  if (std::find(m_addedFolders.begin(), m_addedFolders.end(), added) == m_addedFolders.end())
    m_addedFolders.push_back(added);
}

void vaVorUriri::AddStartPaths(std::vector<wxString> paths) {
  if (paths.empty()) return;
  // Paths that arrive while other work runs are kept in m_laterStarts instead of starting a second
  // session.
  if (IsRunning()) return m_laterStarts.Keep(paths);
  // Relative paths are taken in the start folder (the working folder may be the last row's).
  StartBusy(std::make_unique<FolderAddSession>(this, m_fileList, m_undo, std::move(paths),
                                               m_startFolder, m_execSettings.FolderExtension()));
}

namespace {
/// The most bytes of a list file read: far more than any list of paths a person keeps.
constexpr size_t kMaxListBytes = 64 * 1024 * 1024;

}  // namespace

// Reads the chosen list files into one set of rows, added at the end in a single undo step. A list
// that cannot be read is logged and the others still count.
void vaVorUriri::OnOpenList(wxCommandEvent& WXUNUSED(event)) {
  ShowStatus(this, wxS("File Open Dialog"));
  const auto lists = m_pickers.chooseFiles(
      this, L"ファイルリストを開く", L"テキストファイル(*.txt)|*.txt|全てのファイル(*.*)|*",
      ListDialogFolder(Read(*m_config, keys::kListFolder), m_startFolder));
  if (!lists) return;
  // Several lists may be chosen; the folder of the last is stored for the next dialog.
  if (!lists->empty()) Write(*m_config, keys::kListFolder, wxFileName(lists->back()).GetPath());
  std::vector<wxString> rows;
  NamedLines skipped(L"ほかに %zu 行を追加しませんでした．");
  for (const wxString& list : *lists) {
    LogLine(this, list);
    int error = 0;
    const std::optional<std::string> bytes = ReadRegularFile(list, kMaxListBytes, &error);
    if (!bytes) {
      LogLine(this, wxString::Format(L"%s を読めませんでした．（%s）", list, SystemReason(error)));
      continue;
    }
    for (const ListLine& line : ReadListLines(*bytes, SystemCodePage())) {
      // An empty path marks a line whose bytes could not be decoded; `unreadable` holds what is
      // shown of it.
      if (line.path.empty()) {
        skipped.Add([&] {
          return CannotAddMessage(line.unreadable,
                                  L"文字として読めないバイトを含む行です");
        });
        continue;
      }
      const FileState state = StateOf(line.path);
      if (state.exists && !state.directory) {
        rows.push_back(line.path);
        continue;
      }
      skipped.Add([&] {
        // A folder has its own text; a missing path with error 0 is explained as ENOENT, and any
        // other error keeps its own reason.
        const wxString why = state.directory ? wxString(L"フォルダです")
                                             : SystemReason(state.error ? state.error : ENOENT);
        return CannotAddMessage(line.path, why);
      });
    }
  }
  // Logged before the append, so the reasons for skipped lines stand above the count of added
  // files.
  LogLines(this, skipped.Lines());
  AppendAddedRows(rows);
}
