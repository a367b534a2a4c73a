// The built-in conversions through jpeg2ps and convert.
#include <wx/filefn.h>
#include <wx/utils.h>

#include "app/MainFrame.h"
#include "core/Messages.h"
#include "core/SafeSave.h"
#include "exec/RowRun.h"
#include "filelist/FileExecList.h"
#include "filelist/PathRules.h"

namespace {
wxString SearchPath() {
  wxString path;
  wxGetEnv(wxS("PATH"), &path);
  return path;
}

void LogOtherExtension(wxFrame* frame, const wxString& extension) {
  LogLine(frame,
          wxString::Format(L"ファイルの拡張子(%s)が異なります．スキップします．", extension));
}

// A conversion must never write over the file it reads.
bool IsOwnInput(wxFrame* frame, const wxString& name, const wxString& output) {
  if (output != name) return false;
  LogLine(frame,
          wxString::Format(L"%s は入力ファイルと同じ名前になります．スキップします．", name));
  return true;
}

void ShowProcessed(wxFrame* frame, int rows) {
  ShowStatus(frame, wxString::Format(L"%dファイル処理しました．", rows));
}
}  // namespace

void vaVorUriri::OnJpeg2Eps(wxCommandEvent& WXUNUSED(event)) {
  if (m_running) return;
  RunGuard guard(m_running);
  const wxString tool = FindTool(m_startFolder, wxS("jpeg2ps"), SearchPath());
  for (long row = 0; row < m_fileList->GetItemCount(); ++row) {
    const wxString path = m_fileList->GetRowPath(row);
    const wxString extension = m_fileList->GetRowExtension(row);
    if (extension != wxS("jpg")) {
      LogOtherExtension(this, extension);
      continue;
    }
    const std::optional<wxString> name = EnterRowFolder(this, path);
    if (!name) continue;
    const wxString output = OutputNameFor(*name, wxS("eps"));
    if (IsOwnInput(this, *name, output)) continue;
    RunAndLog(this, guard, Jpeg2psCommandFor(tool, *name), [&](const ProgramResult& result) {
      WriteOutputFile(SplitOutputLines(result.out), output);
    });
  }
  ShowProcessed(this, m_fileList->GetItemCount());
}

void vaVorUriri::RunConvert(const wxString& options, const wxString& inputExtension,
                            const wxString& format, const wxString& outputExtension,
                            OutputHandler handler) {
  if (m_running) return;
  RunGuard guard(m_running);
  const wxString tool = FindTool(m_startFolder, wxS("convert"), SearchPath());
  for (long row = 0; row < m_fileList->GetItemCount(); ++row) {
    const wxString path = m_fileList->GetRowPath(row);
    const wxString extension = m_fileList->GetRowExtension(row);
    if (!inputExtension.empty() && extension != inputExtension) {
      LogOtherExtension(this, extension);
      continue;
    }
    const std::optional<wxString> name = EnterRowFolder(this, path);
    if (!name) continue;
    const wxString output = OutputNameFor(*name, outputExtension);
    if (IsOwnInput(this, *name, output)) continue;
    RunAndLog(this, guard, ConvertCommandFor(tool, options, *name, format, output),
              [&](const ProgramResult& result) {
                if (handler) handler(SplitOutputLines(result.out), output);
              });
  }
  ShowProcessed(this, m_fileList->GetItemCount());
}

void vaVorUriri::WriteOutputFile(const OutputLines& lines, const wxString& outputName) {
  if (lines.empty()) return;
  const wxString path = wxGetCwd() + wxFILE_SEP_PATH + outputName;
  LogLine(this, wxString::Format(L"%s を出力中．．．", path));
  if (!ReplaceFileContents(path, OutputFileBytes(lines)))
    LogLine(this, wxString::Format(L"%s を書き込めませんでした．", path));
}

void vaVorUriri::LogOutputLines(const OutputLines& lines, const wxString& WXUNUSED(outputName)) {
  for (const std::string& line : lines) LogLine(this, DisplayLine(line));
}

void vaVorUriri::OnConvertJpgEps2(wxCommandEvent& WXUNUSED(event)) {
  using namespace std::placeholders;
  RunConvert(wxS("-compress jpeg"), wxString(), wxS("EPS2"), wxS("eps"),
             std::bind(&vaVorUriri::LogOutputLines, this, _1, _2));
}

void vaVorUriri::OnConvertRleEps2(wxCommandEvent& WXUNUSED(event)) {
  using namespace std::placeholders;
  RunConvert(wxS("-compress RLE"), wxString(), wxS("EPS2"), wxS("eps"),
             std::bind(&vaVorUriri::LogOutputLines, this, _1, _2));
}

void vaVorUriri::OnConvertLzwEps2(wxCommandEvent& WXUNUSED(event)) {
  using namespace std::placeholders;
  RunConvert(wxS("-compress LZW"), wxString(), wxS("EPS2"), wxS("eps"),
             std::bind(&vaVorUriri::LogOutputLines, this, _1, _2));
}

void vaVorUriri::OnConvertEpsPng(wxCommandEvent& WXUNUSED(event)) {
  using namespace std::placeholders;
  RunConvert(wxString(), wxS("eps"), wxS("PNG"), wxS("png"),
             std::bind(&vaVorUriri::LogOutputLines, this, _1, _2));
}
