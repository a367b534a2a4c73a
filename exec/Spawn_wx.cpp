// RunProgram where POSIX spawning is not available: the toolkit's execute call with an
// argument array, started asynchronously with both outputs redirected and drained while
// the program runs.
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/utils.h>

#include "app/TextUtil.h"
#include "exec/Spawn.h"

namespace {
class Child : public wxProcess {
 public:
  Child() : wxProcess(wxPROCESS_REDIRECT) {}
  void OnTerminate(int WXUNUSED(pid), int status) override {
    m_status = status;
    m_ended = true;
  }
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
  while (!child->m_ended) {
    Drain(child->GetInputStream(), result.out);
    Drain(child->GetErrorStream(), result.err);
    if (turn) turn();
    wxMilliSleep(2);
  }
  Drain(child->GetInputStream(), result.out);
  Drain(child->GetErrorStream(), result.err);
  result.status = child->m_status;
  delete child;
  return result;
}
