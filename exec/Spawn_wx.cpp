// RunProgram where POSIX spawning is not available: the toolkit's execute call with an
// argument array, started asynchronously with both outputs redirected and drained while
// the program runs.
#include <wx/app.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/utils.h>

#include "core/TextUtil.h"
#include "exec/Spawn.h"

namespace {
class Child : public wxProcess {
 public:
  Child() : wxProcess(wxPROCESS_REDIRECT) {}
  void OnTerminate(int WXUNUSED(pid), int status) override {
    if (m_abandoned) {  // the run stopped waiting for this report
      delete this;
      return;
    }
    m_status = status;
    m_ended = true;
  }
  bool m_abandoned = false;
  bool m_ended = false;
  int m_status = 0;
};

void Drain(wxInputStream* in, std::string& into) {
  char buf[65536];
  while (in && in->CanRead()) {
    in->Read(buf, sizeof buf);
    const size_t n = in->LastRead();
    if (n == 0) break;
    into.append(buf, n);
  }
}
}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::function<void()>& turn) {
  ProgramResult result;
  if (argv.empty()) return result;
  std::vector<wxString> texts;
  for (const std::string& a : argv) texts.push_back(FromFileNameBytes(a));
  std::vector<const wchar_t*> args;
  for (const wxString& t : texts) args.push_back(t.wc_str());
  args.push_back(nullptr);

  auto* child = new Child;  // deleted below, after it ended
  const long pid = wxExecute(args.data(), wxEXEC_ASYNC, child);
  if (pid <= 0) {
    delete child;
    result.err = argv[0] + ": cannot be started\n";
    return result;
  }
  result.started = true;
  // The end of the program reaches `child` as an event. Once the process is gone, every
  // pending event is let through (the windows are disabled during a run) so that it
  // arrives; should it never come, the wait ends anyway after a few seconds.
  int goneRounds = 0;
  while (!child->m_ended) {
    Drain(child->GetInputStream(), result.out);
    Drain(child->GetErrorStream(), result.err);
    if (turn) turn();
    if (!wxProcess::Exists(static_cast<int>(pid))) {
      if (wxTheApp) wxTheApp->Yield(true);
      if (++goneRounds > 2500) break;
    }
    wxMilliSleep(2);
  }
  Drain(child->GetInputStream(), result.out);
  Drain(child->GetErrorStream(), result.err);
  if (!child->m_ended) {
    child->m_abandoned = true;  // deletes itself should the end still be reported later
    result.status = -1;
    return result;
  }
  result.status = child->m_status;
  delete child;
  return result;
}
