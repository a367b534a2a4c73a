#pragma once
// Every entry of kelvane.ini, each with the value it has when the file has none: one
// declaration per setting, so that no key stands apart from its default.

#include <wx/filefn.h>
#include <wx/string.h>

/// One entry of the settings file: its key and its default.
template <typename T>
struct Setting {
  wxString key;
  T def;
};

namespace keys {
// Window geometry.
inline const Setting<int> kPositionX{wxS("position_x"), 100};
inline const Setting<int> kPositionY{wxS("position_y"), 100};
inline const Setting<int> kSizeX{wxS("size_x"), 480};
inline const Setting<int> kSizeY{wxS("size_y"), 480};
// The list's column widths.
inline const Setting<int> kColFileWidth{wxS("col_file_width"), 380};
inline const Setting<int> kColExtWidth{wxS("col_ext_width"), 50};
inline const Setting<int> kColFilterWidth{wxS("col_filter_width"), 150};
inline const Setting<int> kColResultWidth{wxS("col_result_width"), 80};
// The configured command.
#ifdef __WINDOWS__
inline const Setting<wxString> kExec{wxS("exec"), wxS("C:\\ptex\\bin\\dvipdfm.exe")};
#else
// TeX distributions ship dvipdfm on PATH (Debian: texlive-binaries).
inline const Setting<wxString> kExec{wxS("exec"), wxS("dvipdfm")};
#endif
inline const Setting<wxString> kOption{wxS("option"), wxString()};
inline const Setting<wxString> kExtension{wxS("extension"), wxS("dvi")};
inline const Setting<wxString> kOutputExt{wxS("output_ext"), wxString()};
inline const Setting<wxString> kOutputPipe{wxS("output_pipe"), wxString()};
// The current command's name; the other named commands are groups [command_N], each with
// its name (kCommandGroupName) and the command keys above.
inline const Setting<wxString> kCommandName{wxS("command_name"), wxString(L"標準")};
inline const Setting<wxString> kCommandGroupName{wxS("name"), wxString()};
inline const wxString kCommandGroupPrefix = wxS("command_");
// How a run goes: programs at once (0: one per core), and skipping rows whose output is
// already newer than the file.
inline const Setting<int> kJobs{wxS("jobs"), 1};
inline const Setting<int> kSkipUpToDate{wxS("skip_up_to_date"), 0};
// The extension of what the program makes beside its input, for the skip (empty: output_ext).
inline const Setting<wxString> kMadeExt{wxS("made_ext"), wxString()};
// Where the outputs go (relative to each input's folder, or absolute; empty: beside it).
inline const Setting<wxString> kOutputDir{wxS("output_dir"), wxString()};
// Seconds one step of the command may run (0: no limit).
inline const Setting<int> kTimeLimit{wxS("time_limit"), 0};
// The steps after the first are exec_2/option_2, exec_3/option_3, ... (kStepExecPrefix N).
inline const wxString kStepExecPrefix = wxS("exec_");
inline const wxString kStepOptionPrefix = wxS("option_");
// Folder adds and the folders Kelvane is given (command line, later start, Open With) take
// only the files of the command's extension (1), or every file (0).
inline const Setting<int> kFolderOwnExtension{wxS("folder_own_extension"), 0};
// While watching, the folders added with their files are watched for new files too (1).
inline const Setting<int> kWatchFolders{wxS("watch_folders"), 0};
// The folder of the list last saved or opened (empty: the start-up folder).
inline const Setting<wxString> kListFolder{wxS("list_folder"), wxString()};
// A run this many seconds long or longer ends with a desktop notice (negative: never).
inline const Setting<int> kNotifyAfter{wxS("notify_after"), 10};
// Folders the add and copy commands remember.
inline const Setting<wxString> kAddFolderDlg{wxS("add_folder_dlg"), wxString()};
inline const Setting<wxString> kCopyFolderPath{wxS("copy_folder_path"),
                                               wxString(wxS("selected")) + wxFILE_SEP_PATH};
// The filter's increment, as the parameter dialog stores it (its prefix, then the name).
inline const Setting<double> kFilterIncrement{wxS("filter_parameter_increment"), 8.0};
}  // namespace keys
