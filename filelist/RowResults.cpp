/*
 * Turns a row's result into the text of the result column and sorts outcomes into groups. The
 * groups nest: every failure is unfinished, and every unfinished row needs a run. A row with
 * outcome None needs a run too, but does not count as unfinished.
 */
#include "filelist/RowResults.h"

namespace {
wxString OutcomeText(const RowResult& r) {
  switch (r.outcome) {
    case RowOutcome::None:
      return wxString();
    case RowOutcome::Success:
      return L"成功";
    case RowOutcome::Failed:
      return wxString::Format(L"失敗 %d", r.code);
    case RowOutcome::Signalled:
      return wxString::Format(L"シグナル %d", r.code);
    case RowOutcome::StartFailed:
      return L"起動失敗";
    case RowOutcome::Skipped:
      return L"スキップ";
    case RowOutcome::Stopped:
      return L"中止";
    case RowOutcome::NotRun:
      return L"未実行";
    case RowOutcome::Running:
      return L"実行中";
    case RowOutcome::TimedOut:
      return L"時間切れ";
    case RowOutcome::Missing:
      return L"見つからない";
  }
  return wxString();
}
}  // namespace

wxString ResultText(const RowResult& r) {
  const wxString text = OutcomeText(r);
  // The empty check keeps a None row blank instead of showing a bare step count.
  if (r.steps <= 1 || text.empty()) return text;
  return text + wxString::Format(L"（%d/%d）", r.step, r.steps);
}

// Compares only the beginnings, so "時間切れ（1/3）" is recognised with its step count. The prefixes
// must stay in line with OutcomeText.
bool IsFailureText(const wxString& text) {
  return text.StartsWith(L"失敗 ") || text.StartsWith(L"シグナル ") ||
         text.StartsWith(L"起動失敗") || text.StartsWith(L"時間切れ");
}

bool IsFailure(const RowResult& r) {
  return r.outcome == RowOutcome::Failed || r.outcome == RowOutcome::Signalled ||
         r.outcome == RowOutcome::StartFailed || r.outcome == RowOutcome::TimedOut;
}

bool IsUnfinished(const RowResult& r) {
  return IsFailure(r) || r.outcome == RowOutcome::Stopped || r.outcome == RowOutcome::NotRun ||
         r.outcome == RowOutcome::Running || r.outcome == RowOutcome::Missing;
}

bool NeedsRun(const RowResult& r) {
  return r.outcome != RowOutcome::Success && r.outcome != RowOutcome::Skipped;
}
