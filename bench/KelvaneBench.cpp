// Kelvane's benchmark: the real main window driven through its menu commands, side by side
// with what a user would type instead (the peer) and with the least the machine needs for
// the same work (the limit). Prints one table of medians. Not a test; see bench/run.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "bench/BenchDialogs.h"
#include "core/Constants.h"
#include "filelist/FileExecList.h"

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }
}

// Runs a program and waits; gives its exit status.
int Spawn(const std::vector<std::string>& args, const char* outPath = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outPath)
    posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

double TimeSpawn(const std::vector<std::string>& args) {
  const auto t0 = Clock::now();
  Spawn(args);
  return Ms(t0);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Touch(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) ::close(fd);
}

struct Result {
  Result(std::string n, std::string s) : name(std::move(n)), size(std::move(s)) {}
  std::string name, size;
  std::vector<double> kelvane, peer, limit;
  std::string unit = "ms";
};

class Bench {
 public:
  explicit Bench(fs::path root) : m_root(std::move(root)) {}

  void RunCase();
  void CaptureCase();
  void AddCase(int n, int reps);
  void TrimCases(int n, int reps);
  void SaveCase(int n, int reps);
  void StartCase(const std::string& self, int reps);
  void MemoryCase(const std::string& self, int n);
  void ParallelCases(int reps);
  void StopCase(int reps);
  void OutputCase(const std::string& self);
  void Print() const;

 private:
  vaVorUriri* NewFrame(const fs::path& start);
  static void Close(vaVorUriri* frame);
  static void Menu(vaVorUriri* frame, int id);

  fs::path m_root;
  std::vector<Result> m_results;
};

vaVorUriri* Bench::NewFrame(const fs::path& start) {
  fs::create_directories(start);
  wxSetWorkingDirectory(start.string());
  auto* frame =
      new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570), wxDEFAULT_FRAME_STYLE);
  frame->Show(true);
  Pump();
  return frame;
}

void Bench::Close(vaVorUriri* frame) {
  delete frame;
  Pump();
}

void Bench::Menu(vaVorUriri* frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
}

// Ctrl-R over 500 rows in 10 folders, running a program that exits at once.
void Bench::RunCase() {
  const int n = 500, folders = 10, reps = 5;
  const fs::path data = m_root / "run";
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) {
    const fs::path dir = data / ("d" + std::to_string(i % folders));
    fs::create_directories(dir);
    const fs::path file = dir / ("f" + std::to_string(i) + ".dvi");
    Touch(file);
    paths.push_back(file.string());
  }
  {
    std::ofstream list(data / "list.txt");
    for (const auto& p : paths) list << p << "\n";
  }
  const std::string program = "/bin/true";
  Result r{"run", std::to_string(n) + " rows"};
  Result longLog{"run, long log", std::to_string(n) + " rows"};
  for (int rep = 0; rep < 2 * reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    // Every second time the log pane already holds 30,000 lines from earlier work.
    const bool full = rep % 2 == 1;
    if (full) {
      wxString lines;
      for (int i = 0; i < 30000; ++i) lines += wxString::Format("12:00:00: earlier line %d\n", i);
      frame->GetLogPane()->AppendText(lines);
      Pump();
    }
    frame->GetExecSettings() = ExecSettings{wxString(program), wxString(), "dvi", "", ""};
    for (const auto& p : paths) frame->GetFileList()->AppendPath(wxString(p));
    const auto t0 = Clock::now();
    Menu(frame, ID_RUN);
    (full ? longLog : r).kelvane.push_back(Ms(t0));
    Close(frame);
  }
  const std::string script = R"(log=$2; while IFS= read -r f; do d=${f%/*}; n=${f##*/}
cd "$d"; echo "$d に移動しました．" >> "$log"; echo "/bin/true  $n を実行中．．．" >> "$log"
/bin/true "$n"; echo "終了" >> "$log"; done < "$1")";
  for (int rep = 0; rep < reps; ++rep) {
    fs::remove(data / "peer.log");
    r.peer.push_back(TimeSpawn({"bash", "-c", script, "bash", (data / "list.txt").string(),
                                (data / "peer.log").string()}));
  }
  for (int rep = 0; rep < reps; ++rep) {
    const std::string logPath = (data / "limit.log").string();
    const auto t0 = Clock::now();
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    for (const auto& p : paths) {
      const size_t slash = p.rfind('/');
      const std::string dir = p.substr(0, slash), name = p.substr(slash + 1);
      if (chdir(dir.c_str()) != 0) continue;
      const std::string l1 = dir + " に移動しました．\n",
                        l2 = program + "  " + name + " を実行中．．．\n";
      (void)!::write(log, l1.data(), l1.size());
      (void)!::write(log, l2.data(), l2.size());
      Spawn({program, name});
      (void)!::write(log, "終了\n", strlen("終了\n"));
    }
    ::close(log);
    r.limit.push_back(Ms(t0));
  }
  longLog.peer = r.peer;
  longLog.limit = r.limit;
  m_results.push_back(r);
  m_results.push_back(longLog);
}

// Ctrl-J over 20 JPEG rows whose tool prints 1 MB each.
void Bench::CaptureCase() {
  const int n = 20, reps = 5;
  const fs::path data = m_root / "capture", start = m_root / "capture-start";
  fs::create_directories(data);
  fs::create_directories(start);
  std::string payload = "%!PS-Adobe-3.0 EPSF-3.0\n";
  while (payload.size() < 1000000) payload += std::string(78, 'a' + payload.size() % 26) + "\n";
  { std::ofstream(m_root / "payload.eps", std::ios::binary) << payload; }
  const fs::path tool = start / "jpeg2ps";
  {
    std::ofstream script(tool);
    script << "#!/bin/sh\nexec cat " << (m_root / "payload.eps").string() << "\n";
  }
  fs::permissions(tool, fs::perms::owner_all);
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) {
    const fs::path file = data / ("img" + std::to_string(i) + ".jpg");
    Touch(file);
    paths.push_back(file.string());
  }
  Result r{"capture", "20 × 1 MB"};
  for (int rep = 0; rep < reps; ++rep) {
    vaVorUriri* frame = NewFrame(start);
    for (const auto& p : paths) frame->GetFileList()->AppendPath(wxString(p));
    const auto t0 = Clock::now();
    Menu(frame, ID_JPEG2EPS);
    r.kelvane.push_back(Ms(t0));
    Close(frame);
    std::error_code ec;
    if (fs::file_size(data / "img0.eps", ec) != payload.size())
      std::fprintf(stderr, "capture: wrong size\n");
  }
  const std::string script =
      "cd \"$1\"; for f in *.jpg; do \"$2\" \"$f\" > \"${f%.jpg}.eps\"; done";
  for (int rep = 0; rep < reps; ++rep)
    r.peer.push_back(TimeSpawn({"bash", "-c", script, "bash", data.string(), tool.string()}));
  for (int rep = 0; rep < reps; ++rep) {
    const auto t0 = Clock::now();
    for (const auto& p : paths) {
      int fds[2];
      if (pipe(fds) != 0) break;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
      posix_spawn_file_actions_addclose(&actions, fds[0]);
      const std::string name = p.substr(p.rfind('/') + 1);
      std::string toolPath = tool.string();
      char* argv[] = {toolPath.data(), const_cast<char*>(name.c_str()), nullptr};
      pid_t pid;
      posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
      posix_spawn_file_actions_destroy(&actions);
      ::close(fds[1]);
      const std::string out = p.substr(0, p.size() - 4) + ".limit.eps";
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      char buf[65536];
      ssize_t got;
      while ((got = ::read(fds[0], buf, sizeof buf)) > 0) (void)!::write(fd, buf, got);
      ::close(fd);
      ::close(fds[0]);
      int status;
      waitpid(pid, &status, 0);
    }
    r.limit.push_back(Ms(t0));
  }
  m_results.push_back(r);
}

// A bare list control with the same three columns, filled the same way.
struct BareList {
  wxFrame* frame;
  wxListCtrl* list;
  BareList() {
    frame = new wxFrame(nullptr, wxID_ANY, "bare", wxPoint(100, 100), wxSize(480, 480));
    list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->InsertColumn(0, "a", wxLIST_FORMAT_LEFT, 380);
    list->InsertColumn(1, "b", wxLIST_FORMAT_CENTRE, 50);
    list->InsertColumn(2, "c", wxLIST_FORMAT_CENTRE, 150);
    frame->Show();
    Pump();
  }
  ~BareList() {
    delete frame;
    Pump();
  }
  void Append(const wxString& path, const wxString& ext) {
    const long row = list->InsertItem(list->GetItemCount(), path, 0);
    list->SetItemData(row, row);
    list->SetItem(row, 1, ext);
  }
};

// Add-folder of a folder of n files.
void Bench::AddCase(int n, int reps) {
  const fs::path dir = m_root / ("add" + std::to_string(n));
  fs::create_directories(dir);
  for (int i = 0; i < n; ++i) Touch(dir / ("frame" + std::to_string(100000 + i) + ".dvi"));
  Result r{"add", std::to_string(n) + " files"};
  for (int rep = 0; rep < reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    const wxString folder(dir.string());
    frame->GetPickers().chooseFolder = [&](wxWindow*, const wxString&, const wxString&) {
      return std::optional<wxString>(folder);
    };
    const auto t0 = Clock::now();
    Menu(frame, ID_ADD_FOLDER);
    r.kelvane.push_back(Ms(t0));
    if (frame->GetFileList()->GetItemCount() != n) std::fprintf(stderr, "add: wrong count\n");
    Close(frame);
  }
  const std::string out = (m_root / "ls.txt").string();
  for (int rep = 0; rep < reps; ++rep)
    r.peer.push_back(TimeSpawn({"bash", "-c", "ls -f \"$1\" > \"$2\"", "bash", dir.string(), out}));
  for (int rep = 0; rep < reps; ++rep) {
    BareList bare;
    const auto t0 = Clock::now();
    wxDir listing(dir.string());
    wxString name;
    const wxString prefix = wxString(dir.string()) + "/";
    for (bool more = listing.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
         more = listing.GetNext(&name))
      bare.Append(prefix + name, "DVI");
    r.limit.push_back(Ms(t0));
  }
  m_results.push_back(r);
}

wxString TrimPath(int i) {
  return wxString::Format("/data/seq/f%05d.%s", i, i % 2 ? "jpg" : "dvi");
}

// Remove-other-extensions, filter by 2 and a header-click sort on n rows.
void Bench::TrimCases(int n, int reps) {
  Result ext{"trim: other ext", std::to_string(n) + " rows"};
  Result filter{"trim: filter 2", std::to_string(n) + " rows"};
  Result sort{"trim: sort", std::to_string(n) + " rows"};
  for (int rep = 0; rep < reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    FileExecList* list = frame->GetFileList();
    for (int i = 0; i < n; ++i) list->AppendPath(TrimPath(i));
    auto t0 = Clock::now();
    Menu(frame, ID_REMOVE_OTHER_EXT);
    ext.kelvane.push_back(Ms(t0));
    if (list->GetItemCount() != n / 2) std::fprintf(stderr, "trim: wrong count\n");
    list->DeleteAllItems();
    for (int i = 0; i < n; ++i) list->AppendPath(TrimPath(i));
    t0 = Clock::now();
    AnswerFilterDialog(2, [&] { Menu(frame, ID_FILTER); });
    filter.kelvane.push_back(Ms(t0));
    if (list->GetItemCount() != n / 2) std::fprintf(stderr, "filter: wrong count\n");
    t0 = Clock::now();
    wxListEvent click(wxEVT_LIST_COL_CLICK, ID_FILE_LIST);
    click.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(click);
    sort.kelvane.push_back(Ms(t0));
    Close(frame);
  }
  for (int rep = 0; rep < reps; ++rep) {
    BareList bare;
    for (int i = 0; i < n; ++i) bare.Append(TrimPath(i), i % 2 ? "JPG" : "DVI");
    auto t0 = Clock::now();
    for (long row = bare.list->GetNextItem(-1); row != -1; row = bare.list->GetNextItem(row)) {
      if (bare.list->GetItemText(row, 1) != "DVI") bare.list->DeleteItem(row--);
    }
    ext.limit.push_back(Ms(t0));
    bare.list->DeleteAllItems();
    for (int i = 0; i < n; ++i) bare.Append(TrimPath(i), i % 2 ? "JPG" : "DVI");
    t0 = Clock::now();
    for (long row = bare.list->GetNextItem(-1); row != -1; row = bare.list->GetNextItem(row)) {
      const wxString path = bare.list->GetItemText(row, 0);
      const wxString field = path.Mid(path.length() - 9, 5);
      bare.list->SetItem(row, 2, field);
      if (wxAtoi(field) % 2 != 0) bare.list->DeleteItem(row--);
    }
    filter.limit.push_back(Ms(t0));
    t0 = Clock::now();
    bare.list->SortItems(
        [](wxIntPtr a, wxIntPtr b, wxIntPtr) { return a < b ? -1 : (a > b ? 1 : 0); }, 0);
    sort.limit.push_back(Ms(t0));
  }
  m_results.push_back(ext);
  m_results.push_back(filter);
  m_results.push_back(sort);
}

// Save-list of n rows.
void Bench::SaveCase(int n, int reps) {
  Result r{"save", std::to_string(n) + " rows"};
  const fs::path out = m_root / "saved.txt", list = m_root / "paths.txt";
  std::string text;
  for (int i = 0; i < n; ++i) text += TrimPath(i).ToStdString() + "\n";
  { std::ofstream(list, std::ios::binary) << text; }
  for (int rep = 0; rep < reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    for (int i = 0; i < n; ++i) frame->GetFileList()->AppendPath(TrimPath(i));
    frame->GetPickers().chooseSaveFile = [&](wxWindow*, const wxString&, const wxString&) {
      return std::optional<wxString>(wxString(out.string()));
    };
    const auto t0 = Clock::now();
    Menu(frame, ID_SAVE_LIST);
    r.kelvane.push_back(Ms(t0));
    if (ReadAll(out.string()) != text) std::fprintf(stderr, "save: wrong text\n");
    Close(frame);
  }
  for (int rep = 0; rep < reps; ++rep) {
    // Reading the names into bash is the user's set-up, not the printf: it is timed apart
    // and taken off.
    const double setup = TimeSpawn({"bash", "-c", "mapfile -t a < \"$1\"", "bash", list.string()});
    const double all =
        TimeSpawn({"bash", "-c", "mapfile -t a < \"$1\"; printf '%s\\n' \"${a[@]}\" > \"$2\"",
                   "bash", list.string(), (m_root / "printf.txt").string()});
    r.peer.push_back(std::max(0.0, all - setup));
  }
  for (int rep = 0; rep < reps; ++rep) {
    const auto t0 = Clock::now();
    const int fd = ::open((m_root / "write.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
    r.limit.push_back(Ms(t0));
  }
  m_results.push_back(r);
}

void Bench::StartCase(const std::string& self, int reps) {
  Result r{"start", "to idle, quit"};
  const fs::path dir = m_root / "start-case";
  fs::create_directories(dir);
  wxSetWorkingDirectory(dir.string());
  for (int rep = 0; rep < reps; ++rep) {
    fs::remove(dir / "kelvane.ini");
    r.kelvane.push_back(TimeSpawn({self, "start-kelvane"}));
    r.limit.push_back(TimeSpawn({self, "start-minimal"}));
  }
  m_results.push_back(r);
}

// Rows of one folder each, for the cases below.
std::vector<std::string> MakeRows(const fs::path& data, int n) {
  std::vector<std::string> paths;
  fs::create_directories(data);
  for (int i = 0; i < n; ++i) {
    const fs::path file = data / ("f" + std::to_string(i) + ".dvi");
    Touch(file);
    paths.push_back(file.string());
  }
  std::ofstream list(data / "list.txt");
  for (const auto& p : paths) list << p << "\n";
  return paths;
}

// Ctrl-R with two jobs: 30 rows of a tool that takes 0.3 s (beside one job and xargs -P2),
// and 500 rows of a tool that ends at once (beside one job).
void Bench::ParallelCases(int reps) {
  const struct {
    const char* name;
    int rows;
    const char* tool;
  } cases[] = {{"jobs=2, 0.3 s tool", 30, "sleep 0.3"}, {"jobs=2, /bin/true", 500, "true"}};
  for (const auto& c : cases) {
    const fs::path data = m_root / ("parallel" + std::to_string(c.rows));
    const std::vector<std::string> paths = MakeRows(data, c.rows);
    Result r{c.name, std::to_string(c.rows) + " rows"};
    for (int rep = 0; rep < reps; ++rep) {
      for (int jobs : {2, 1}) {
        vaVorUriri* frame = NewFrame(m_root / "start");
        frame->GetExecSettings() =
            ExecSettings{wxS("/bin/sh"), wxString("-c '") + c.tool + "' sh", "dvi", "", ""};
        frame->GetExecSettings().jobs = jobs;
        for (const auto& p : paths) frame->GetFileList()->AppendPath(wxString(p));
        const auto t0 = Clock::now();
        Menu(frame, ID_RUN);
        (jobs == 2 ? r.kelvane : r.limit).push_back(Ms(t0));
        Close(frame);
      }
      if (c.rows == 30)
        r.peer.push_back(TimeSpawn(
            {"bash", "-c",
             std::string("xargs -P2 -I{} sh -c 'cd \"${1%/*}\" && ") + c.tool + "' sh {} < \"$1\"",
             "bash", (data / "list.txt").string()}));
    }
    m_results.push_back(r);
  }
}

// Escape pressed during a run, until the last process of the tool's group is gone: a tool
// that ends on SIGTERM, and one that ignores it (killed after the 3 s delay).
void Bench::StopCase(int reps) {
  const fs::path data = m_root / "stop";
  const std::vector<std::string> paths = MakeRows(data, 3);
  const struct {
    const char* name;
    const char* script;
  } cases[] = {{"stop, obeys TERM", "sleep 60 & wait"},
               {"stop, ignores TERM", "trap \"\" TERM; (trap \"\" TERM; sleep 60) & wait"}};
  for (const auto& c : cases) {
    Result r{c.name, "1 running"};
    for (int rep = 0; rep < reps; ++rep) {
      vaVorUriri* frame = NewFrame(m_root / "start");
      frame->GetExecSettings() =
          ExecSettings{wxS("/bin/sh"), wxString("-c '") + c.script + "' sh", "dvi", "", ""};
      for (const auto& p : paths) frame->GetFileList()->AppendPath(wxString(p));
      Clock::time_point pressed;
      wxTimer timer;
      timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        pressed = Clock::now();
        Menu(frame, ID_STOP);
      });
      timer.StartOnce(500);
      Menu(frame, ID_RUN);
      r.kelvane.push_back(Ms(pressed));
      Close(frame);
    }
    m_results.push_back(r);
  }
}

// A tool that writes 500 MB of short lines: Kelvane's peak memory above its idle size, and
// the longest the window waited for its turn meanwhile (a child process measures both).
void Bench::OutputCase(const std::string& self) {
  Result memory{"output: memory", "500 MB"};
  memory.unit = "MiB";
  Result gap{"output: answer", "500 MB"};
  const std::string out = (m_root / "output.txt").string();
  Spawn({self, "mem-output"}, out.c_str());
  std::istringstream in(ReadAll(out));
  double grownMiB = 0, gapMs = 0;
  in >> grownMiB >> gapMs;
  memory.kelvane.push_back(grownMiB);
  gap.kelvane.push_back(gapMs);
  m_results.push_back(memory);
  m_results.push_back(gap);
}

void Bench::MemoryCase(const std::string& self, int n) {
  Result r{"peak memory", std::to_string(n) + " rows"};
  r.unit = "MiB";
  const std::string out = (m_root / "rss.txt").string();
  for (const char* mode : {"mem-kelvane", "mem-bare"}) {
    Spawn({self, mode, std::to_string(n)}, out.c_str());
    const double kib = std::atof(ReadAll(out).c_str());
    (std::string(mode) == "mem-kelvane" ? r.kelvane : r.limit).push_back(kib / 1024.0);
  }
  m_results.push_back(r);
}

void Bench::Print() const {
  std::printf("\n%-18s %-15s %12s %12s %12s %10s %10s\n", "case", "size", "Kelvane", "peer",
              "limit", "K/peer", "K/limit");
  for (const Result& r : m_results) {
    const double k = Median(r.kelvane), p = Median(r.peer), l = Median(r.limit);
    auto cell = [&](double v, bool has) {
      return has ? wxString::Format("%.1f %s", v, r.unit).ToStdString() : std::string("—");
    };
    auto ratio = [&](double a, double b, bool has) {
      return has && b > 0 ? wxString::Format("%.2f", a / b).ToStdString() : std::string("—");
    };
    std::printf("%-18s %-15s %12s %12s %12s %10s %10s\n", r.name.c_str(), r.size.c_str(),
                cell(k, !r.kelvane.empty()).c_str(), cell(p, !r.peer.empty()).c_str(),
                cell(l, !r.limit.empty()).c_str(), ratio(k, p, !r.peer.empty()).c_str(),
                ratio(k, l, !r.limit.empty()).c_str());
  }
  std::printf("\nmedians of several runs each; cores: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
}

// Peak resident memory of this program's own image. (getrusage's maximum would carry over
// the benchmark's own peak, since the child is spawned from its memory before exec.)
long MaxRssKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The start case's two programs: build the window, show it, quit at the first idle moment.
class StartApp : public wxApp {
 public:
  explicit StartApp(bool kelvane) : m_kelvane(kelvane) {}
  bool OnInit() override {
    wxFrame* frame;
    if (m_kelvane) {
      frame = new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570),
                             wxDEFAULT_FRAME_STYLE);
    } else {
      frame = new wxFrame(nullptr, wxID_ANY, "minimal", wxPoint(100, 100), wxSize(480, 480));
      auto* bar = new wxMenuBar;
      auto* menu = new wxMenu;
      menu->Append(wxID_EXIT, "Quit\tCtrl-Q");
      bar->Append(menu, "File");
      frame->SetMenuBar(bar);
      frame->CreateStatusBar();
      auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
      list->InsertColumn(0, "a");
      new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    }
    frame->Show();
    SetTopWindow(frame);
    Bind(wxEVT_IDLE, [frame](wxIdleEvent&) {
      if (frame->IsShownOnScreen()) frame->Destroy();
    });
    return true;
  }

 private:
  bool m_kelvane;
};

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "table";
  if (mode == "start-kelvane" || mode == "start-minimal") {
    wxApp::SetInstance(new StartApp(mode == "start-kelvane"));
    return wxEntry(argc, argv);
  }
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  delete wxLog::SetActiveTarget(new wxLogStderr);
  int rc = 0;
  if (mode == "mem-output") {
    char tmpl[] = "/tmp/kelvane-out-XXXXXX";
    const fs::path start = mkdtemp(tmpl);
    wxSetWorkingDirectory(start.string());
    auto* frame = new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570),
                                 wxDEFAULT_FRAME_STYLE);
    frame->Show();
    Touch(start / "a.dvi");
    frame->GetFileList()->AppendPath(wxString((start / "a.dvi").string()));
    frame->GetExecSettings() = ExecSettings{
        wxS("/bin/sh"), wxS("-c 'yes \"error: something is wrong here\" | head -c 500000000' sh"),
        "dvi", "", ""};
    Pump();
    const long idle = MaxRssKib();
    double longest = 0;
    auto last = Clock::now();
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      longest = std::max(longest, Ms(last));
      last = Clock::now();
    });
    timer.Start(20);
    wxCommandEvent run(wxEVT_MENU, ID_RUN);
    frame->ProcessWindowEvent(run);
    timer.Stop();
    std::printf("%.1f %.1f\n", (MaxRssKib() - idle) / 1024.0, longest);
    delete frame;
    fs::remove_all(start);
  } else if (mode == "mem-kelvane" || mode == "mem-bare") {
    const int n = argc > 2 ? std::atoi(argv[2]) : 100000;
    char tmpl[] = "/tmp/kelvane-mem-XXXXXX";
    const fs::path start = mkdtemp(tmpl);
    wxSetWorkingDirectory(start.string());
    if (mode == "mem-kelvane") {
      auto* frame = new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570),
                                   wxDEFAULT_FRAME_STYLE);
      frame->Show();
      for (int i = 0; i < n; ++i) frame->GetFileList()->AppendPath(TrimPath(i));
      Pump();
      std::printf("%ld\n", MaxRssKib());
      delete frame;
    } else {
      BareList bare;
      for (int i = 0; i < n; ++i) bare.Append(TrimPath(i), i % 2 ? "JPG" : "DVI");
      Pump();
      std::printf("%ld\n", MaxRssKib());
    }
    fs::remove_all(start);
  } else {
    char tmpl[] = "/tmp/kelvane-bench-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    const std::string self = fs::canonical("/proc/self/exe").string();
    Bench bench(root);
    const bool quick = std::getenv("KELVANE_BENCH_QUICK") != nullptr;
    // KELVANE_BENCH_CASES="run,add" runs only the cases named.
    const char* only = std::getenv("KELVANE_BENCH_CASES");
    auto want = [&](const char* name) {
      if (!only) return true;
      const std::string list = std::string(",") + only + ",";
      return list.find(std::string(",") + name + ",") != std::string::npos;
    };
    if (want("run")) bench.RunCase();
    if (want("capture")) bench.CaptureCase();
    if (want("add")) {
      bench.AddCase(10000, quick ? 1 : 5);
      bench.AddCase(100000, quick ? 1 : 3);
    }
    if (want("trim")) {
      bench.TrimCases(10000, quick ? 1 : 5);
      bench.TrimCases(100000, quick ? 1 : 3);
    }
    if (want("save")) bench.SaveCase(100000, quick ? 1 : 5);
    if (want("start")) bench.StartCase(self, quick ? 2 : 7);
    if (want("memory")) bench.MemoryCase(self, 100000);
    if (want("parallel")) bench.ParallelCases(quick ? 1 : 3);
    if (want("stop")) bench.StopCase(quick ? 1 : 3);
    if (want("output")) bench.OutputCase(self);
    bench.Print();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
