// Kelvane's benchmark: the real main window driven through its menu commands, side by side
// with what a user would type instead (the peer) and with the least the machine needs for
// the same work (the limit). Prints one table of medians. Not a test; see bench/run.
//
// It reaches the window only through what every version of it offers: the menu commands,
// the file and folder pickers, the run settings, IsRunning(), and the list's row count and
// cell texts. A command may end before its handler returns or later (a run that goes on
// beside the window); every case waits, turning the window's loop, until the work is done.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "app/InstanceChannel.h"
#include "app/MainFrame.h"
#include "bench/BenchDialogs.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "filelist/FileExecList.h"
#include "filelist/FolderTree.h"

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

double Max(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
  }
}

/// Turns the window's loop until `done` holds (checked whenever the loop falls idle and
/// every 5 ms) or `timeoutMs` has passed; false on the timeout. Returns at once, without
/// turning the loop, when `done` already holds.
bool WaitUntil(const std::function<bool()>& done, double timeoutMs = 600000) {
  if (done()) return true;
  const auto t0 = Clock::now();
  bool timedOut = false;
  wxGUIEventLoop loop;
  auto check = [&] {
    if (!loop.IsRunning()) return;
    if (done()) {
      loop.Exit();
    } else if (Ms(t0) > timeoutMs) {
      timedOut = true;
      loop.Exit();
    }
  };
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { check(); });
  timer.Start(5);
  auto onIdle = [&](wxIdleEvent& event) {
    event.Skip();
    check();
  };
  wxTheApp->Bind(wxEVT_IDLE, onIdle);
  loop.Run();
  wxTheApp->Unbind(wxEVT_IDLE, onIdle);
  timer.Stop();
  return !timedOut;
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

/// "VmRSS", "VmHWM", … of /proc/self/status, in KiB.
long StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return 0;
}

/// The file names of a folder, as `ls -f` reads them (without "." and "..").
std::vector<std::string> ListFolder(const fs::path& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    closedir(d);
  }
  return names;
}

const char* const kOutputTool = "yes \"error: something is wrong here\" | head -c 500000000";

/// A 20 ms timer of a window: how late each firing came, that is the time since the
/// previous firing (or the start) less the 20 ms period.
class LatenessProbe {
 public:
  static constexpr int kPeriod = 20;

  explicit LatenessProbe(wxWindow* owner)
      : m_owner(owner), m_id(wxWindow::NewControlId()), m_timer(owner, m_id) {
    m_owner->Bind(wxEVT_TIMER, &LatenessProbe::OnTimer, this, m_id);
  }
  ~LatenessProbe() {
    m_timer.Stop();
    m_owner->Unbind(wxEVT_TIMER, &LatenessProbe::OnTimer, this, m_id);
    wxWindow::UnreserveControlId(m_id);
  }
  void Start() {
    m_late.clear();
    m_last = Clock::now();
    m_timer.Start(kPeriod);
  }
  /// Waits for the next firing, so that the wait that spans the end of the work is counted,
  /// and stops.
  void Finish() {
    const size_t seen = m_late.size();
    WaitUntil([&] { return m_late.size() > seen; }, 60000);
    m_timer.Stop();
  }
  const std::vector<double>& Late() const { return m_late; }

 private:
  void OnTimer(wxTimerEvent&) {
    m_late.push_back(std::max(0.0, Ms(m_last) - kPeriod));
    m_last = Clock::now();
  }

  wxWindow* m_owner;
  wxWindowID m_id;
  wxTimer m_timer;
  Clock::time_point m_last;
  std::vector<double> m_late;
};

struct Result {
  Result(std::string n, std::string s) : name(std::move(n)), size(std::move(s)) {}
  std::string name, size;
  std::vector<double> kelvane, peer, limit;
  std::string unit = "ms";
};

/// One line of the table: the values of each build of Kelvane, then the peer and limit.
struct Row {
  std::string name, size, unit;
  std::vector<std::vector<double>> builds;
  std::vector<double> peer, limit;
};

/// Display width of UTF-8 text (every character counts one).
size_t Width(const std::string& s) {
  size_t w = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++w;
  return w;
}

std::string PadRight(const std::string& s, size_t w) {
  return s + std::string(w > Width(s) ? w - Width(s) : 0, ' ');
}
std::string PadLeft(const std::string& s, size_t w) {
  return std::string(w > Width(s) ? w - Width(s) : 0, ' ') + s;
}

void PrintTable(const std::vector<std::string>& labels, const std::vector<Row>& rows,
                const std::string& note) {
  const size_t nameW = 22, sizeW = 16, cellW = 13, ratioW = 12;
  const std::string last = labels.back();
  std::string head = PadRight("case", nameW) + " " + PadRight("size", sizeW);
  for (const auto& l : labels) head += " " + PadLeft(l, cellW);
  head += " " + PadLeft("peer", cellW) + " " + PadLeft("limit", cellW);
  const std::string shortLast = labels.size() > 1 ? last.substr(0, 4) : std::string("K");
  if (labels.size() > 1)
    head += " " + PadLeft(shortLast + "/" + labels.front().substr(0, 7), ratioW);
  head += " " + PadLeft(shortLast + "/peer", ratioW) + " " + PadLeft(shortLast + "/limit", ratioW);
  std::printf("\n%s\n", head.c_str());
  for (const Row& r : rows) {
    auto cell = [&](const std::vector<double>& v) {
      return v.empty() ? std::string("—")
                       : wxString::Format("%.1f %s", Median(v), r.unit).ToStdString();
    };
    auto ratio = [&](const std::vector<double>& a, const std::vector<double>& b) {
      return a.empty() || b.empty() || Median(b) <= 0
                 ? std::string("—")
                 : wxString::Format("%.2f", Median(a) / Median(b)).ToStdString();
    };
    std::string line = PadRight(r.name, nameW) + " " + PadRight(r.size, sizeW);
    for (const auto& b : r.builds) line += " " + PadLeft(cell(b), cellW);
    line += " " + PadLeft(cell(r.peer), cellW) + " " + PadLeft(cell(r.limit), cellW);
    const std::vector<double>& k = r.builds.back();
    if (r.builds.size() > 1) line += " " + PadLeft(ratio(k, r.builds.front()), ratioW);
    line += " " + PadLeft(ratio(k, r.peer), ratioW) + " " + PadLeft(ratio(k, r.limit), ratioW);
    std::printf("%s\n", line.c_str());
  }
  std::printf("\nmedians of several runs each; cores: %ld%s\n", sysconf(_SC_NPROCESSORS_ONLN),
              note.c_str());
}

/// Results written by one build (see Bench::Save): each line "name\tsize\tunit\tcolumn\tv v …".
std::vector<std::vector<std::string>> ReadResults(const std::string& path) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(ReadAll(path));
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    std::string f;
    while (std::getline(parts, f, '\t')) fields.push_back(f);
    if (fields.size() == 5) lines.push_back(fields);
  }
  return lines;
}

/// `merge LABEL=FILE …`: one table with a column per build; the peer and limit columns come
/// from whichever file holds them (the last one that does).
int Merge(int argc, char** argv) {
  std::vector<std::string> labels;
  std::vector<Row> rows;
  const int builds = argc - 2;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "merge: expected LABEL=FILE, got %s\n", arg.c_str());
      return 2;
    }
    labels.push_back(arg.substr(0, eq));
    for (const auto& f : ReadResults(arg.substr(eq + 1))) {
      auto it = std::find_if(rows.begin(), rows.end(),
                             [&](const Row& r) { return r.name == f[0] && r.size == f[1]; });
      if (it == rows.end()) {
        rows.push_back(Row{f[0], f[1], f[2], std::vector<std::vector<double>>(builds), {}, {}});
        it = rows.end() - 1;
      }
      std::vector<double> values;
      std::istringstream in(f[4]);
      for (double v; in >> v;) values.push_back(v);
      if (f[3] == "kelvane")
        it->builds[i - 2] = values;
      else if (f[3] == "peer" && !values.empty())
        it->peer = values;
      else if (f[3] == "limit" && !values.empty())
        it->limit = values;
    }
  }
  if (labels.empty()) return 2;
  PrintTable(labels, rows, std::getenv("KELVANE_BENCH_QUICK") ? "; quick: large cases once" : "");
  return 0;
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

vaVorUriri* NewFrame(const fs::path& start) {
  fs::create_directories(start);
  wxSetWorkingDirectory(start.string());
  auto* frame =
      new vaVorUriri(nullptr, kAppName, wxPoint(150, 150), wxSize(488, 570), wxDEFAULT_FRAME_STYLE);
  frame->Show(true);
  Pump();
  return frame;
}

void CloseFrame(vaVorUriri* frame) {
  WaitUntil([frame] { return !frame->IsRunning(); });
  delete frame;
  Pump();
}

void Menu(vaVorUriri* frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
}

// The list's interface as of the platform row views, and before them: the bench also builds
// against earlier revisions (bench/run --against).
template <typename List>
auto ShownRows(List* list, int) -> decltype(list->ShownRowCount()) {
  return list->ShownRowCount();
}
template <typename List>
long ShownRows(List* list, long) {
  return list->GetItemCount();
}
template <typename List>
auto ShownCell(List* list, long row, int col, int) -> decltype(list->ShownText(row, col)) {
  return list->ShownText(row, col);
}
template <typename List>
wxString ShownCell(List* list, long row, int col, long) {
  return list->GetItemText(row, col);
}

long Rows(vaVorUriri* frame) { return ShownRows(frame->GetFileList(), 0); }

/// Waits until no run goes on and the list holds `rows` rows; complains on stderr when
/// that did not come within two minutes.
void Settle(vaVorUriri* frame, long rows, const char* what) {
  if (!WaitUntil([&] { return !frame->IsRunning() && Rows(frame) == rows; }, 120000))
    std::fprintf(stderr, "%s: %ld rows, expected %ld\n", what, Rows(frame), rows);
}

/// Waits until the run that the last command started has ended.
void WaitForRun(vaVorUriri* frame) {
  if (!WaitUntil([frame] { return !frame->IsRunning(); }))
    std::fprintf(stderr, "run: still going after 10 minutes\n");
}

/// Sets the program of the run command; every other setting as a first start has it.
void SetProgram(vaVorUriri* frame, const wxString& exec, const wxString& option, int jobs = 1) {
  ExecSettings& s = frame->GetExecSettings();
  s.exec = exec;
  s.option = option;
  s.extension = "dvi";
  s.output_ext.clear();
  s.output_pipe.clear();
  s.jobs = jobs;
  s.skip_up_to_date = false;
}

/// "ファイルの追加" answered with `paths`; waits until they are rows.
void AddRows(vaVorUriri* frame, const wxArrayString& paths) {
  const long before = Rows(frame);
  // Any arguments: the pickers of earlier revisions take one fewer (bench/run --against).
  frame->GetPickers().chooseFiles = [&paths](auto&&...) {
    return std::optional<wxArrayString>(paths);
  };
  Menu(frame, ID_ADD_FILES);
  Settle(frame, before + static_cast<long>(paths.size()), "add files");
}

wxArrayString ToArray(const std::vector<std::string>& paths) {
  wxArrayString array;
  array.reserve(paths.size());
  for (const auto& p : paths) array.push_back(wxString(p));
  return array;
}

/// A click on the list's first column header, as its control sends it.
template <typename List>
void ClickListHeader(List* list) {
  if constexpr (std::is_base_of_v<wxDataViewCtrl, List>) {
    wxDataViewEvent click(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, list, list->GetColumn(0));
    list->GetEventHandler()->ProcessEvent(click);
  } else {
    wxListEvent click(wxEVT_LIST_COL_CLICK, ID_FILE_LIST);
    click.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(click);
  }
}

void ClickHeader(vaVorUriri* frame) { ClickListHeader(frame->GetFileList()); }

wxString TrimPath(int i) {
  return wxString::Format("/data/seq/f%05d.%s", i, i % 2 ? "jpg" : "dvi");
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

/// A folder of n empty .dvi files under `data`, made once and kept for later cases (and
/// later runs of this program that share `data`).
fs::path NumberedFolder(const fs::path& data, int n) {
  const fs::path dir = data / ("add" + std::to_string(n));
  const fs::path made = data / ("add" + std::to_string(n) + ".made");
  if (fs::exists(made)) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int i = 0; i < n; ++i) Touch(dir / ("frame" + std::to_string(100000 + i) + ".dvi"));
  Touch(made);
  return dir;
}

/// A tree of n empty .dvi files under `data`: 10 folders of 10 subfolders, n / 100 files in
/// each subfolder; made once and kept, as NumberedFolder.
fs::path NumberedTree(const fs::path& data, int n) {
  const fs::path dir = data / ("tree" + std::to_string(n));
  const fs::path made = data / ("tree" + std::to_string(n) + ".made");
  if (fs::exists(made)) return dir;
  fs::remove_all(dir);
  for (int i = 0; i < n; ++i) {
    const fs::path sub = dir / ("part" + std::to_string(i / (n / 10))) /
                         ("fig" + std::to_string(i / (n / 100) % 10));
    if (i % (n / 100) == 0) fs::create_directories(sub);
    Touch(sub / ("f" + std::to_string(i % (n / 100)) + ".dvi"));
  }
  Touch(made);
  return dir;
}

class Bench {
 public:
  Bench(fs::path root, fs::path data, bool sideBySide)
      : m_root(std::move(root)), m_data(std::move(data)), m_sideBySide(sideBySide) {}

  void RunCase();
  void HeadlessCase(int reps);
  void CaptureCase();
  void AddCase(int n, int reps, bool lateness);
  void TreeCase(int n, int reps);
  void HandOverCase(const std::string& self, int reps);
  void TrimCases(int n, int reps);
  void SaveCase(int n, int reps);
  void StartCase(const std::string& self, int reps);
  void MemoryCase(const std::string& self, int n);
  void ParallelCases(int reps);
  void StopCase(int reps);
  void OutputCase(const std::string& self, int reps);
  void Print() const;
  /// Appends every result to `path`, one line a column (see ReadResults).
  void Save(const std::string& path) const;

 private:
  fs::path m_root;
  fs::path m_data;
  bool m_sideBySide;  ///< also the peer and limit columns
  std::vector<Result> m_results;
};

// Ctrl-R over 500 rows in 10 folders, running a program that exits at once.
void Bench::RunCase() {
  const int n = 500, folders = 10, reps = 3;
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
  const wxArrayString rows = ToArray(paths);
  const std::string program = "/bin/true";
  Result r{"run", std::to_string(n) + " rows"};
  Result longLog{"run, long log", std::to_string(n) + " rows"};
  for (int rep = 0; rep < 2 * reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    // Every second time the log pane already holds 30,000 lines from earlier work.
    const bool full = rep % 2 == 1;
    if (full) {
      wxString lines;
      for (int i = 0; i < 30000; ++i) lines += wxString::Format("earlier line %d\n", i);
      lines.RemoveLast();
      wxLogMessage("%s", lines);
      wxLog::FlushActive();
      Pump();
    }
    SetProgram(frame, wxString(program), wxString());
    AddRows(frame, rows);
    const auto t0 = Clock::now();
    Menu(frame, ID_RUN);
    WaitForRun(frame);
    (full ? longLog : r).kelvane.push_back(Ms(t0));
    CloseFrame(frame);
  }
  const std::string script = R"(log=$2; while IFS= read -r f; do d=${f%/*}; n=${f##*/}
cd "$d"; echo "$d に移動しました．" >> "$log"; echo "/bin/true  $n を実行中．．．" >> "$log"
/bin/true "$n"; echo "終了" >> "$log"; done < "$1")";
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
    fs::remove(data / "peer.log");
    r.peer.push_back(TimeSpawn({"bash", "-c", script, "bash", (data / "list.txt").string(),
                                (data / "peer.log").string()}));
  }
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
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

// dvipdfm over 200 DVIs in 4 folders: `kelvane --run` without a display, the window's Ctrl-R
// over the same rows, and a bash loop (the peer column of both).
void Bench::HeadlessCase(int reps) {
  const int n = 200, folders = 4;
  const fs::path data = m_root / "headless", start = m_root / "headless-start";
  fs::create_directories(data);
  fs::create_directories(start);
  // One DVI holding a rule (initex: no format or fonts needed), copied for every row.
  Spawn({"tex", "-ini", "-interaction=batchmode", "-output-directory=" + data.string(),
         "-jobname=rule", "\\shipout\\hbox{\\vrule height2pt width1in}\\end"},
        "/dev/null");
  if (!fs::exists(data / "rule.dvi")) {
    std::fprintf(stderr, "headless: tex made no DVI; the case is left out\n");
    return;
  }
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) {
    const fs::path dir = data / ("d" + std::to_string(i % folders));
    fs::create_directories(dir);
    const fs::path file = dir / ("f" + std::to_string(i) + ".dvi");
    fs::copy_file(data / "rule.dvi", file, fs::copy_options::overwrite_existing);
    paths.push_back(file.string());
  }
  const std::string list = (start / "list.txt").string();
  {
    std::ofstream out(list);
    for (const auto& p : paths) out << p << "\n";
  }
  Result headless{"headless run, dvipdfm", std::to_string(n) + " files"};
  Result window{"window run, dvipdfm", std::to_string(n) + " files"};
  bool hasRun = true;  // an earlier revision (bench/run --against) refuses --run
  for (int rep = 0; rep < reps; ++rep) {
    std::ofstream(start / "kelvane.ini") << "exec=dvipdfm\nextension=dvi\n";
    wxSetWorkingDirectory(start.string());
    const auto t0 = Clock::now();
    const int status = Spawn(
        {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", KELVANE_PROGRAM, "--run", "--list", list},
        "/dev/null");
    const double ms = Ms(t0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) hasRun = false;
    if (hasRun) headless.kelvane.push_back(ms);

    vaVorUriri* frame = NewFrame(start);
    SetProgram(frame, wxS("dvipdfm"), wxString());
    AddRows(frame, ToArray(paths));
    const auto t1 = Clock::now();
    Menu(frame, ID_RUN);
    WaitForRun(frame);
    window.kelvane.push_back(Ms(t1));
    CloseFrame(frame);
  }
  const std::string script =
      R"(while IFS= read -r f; do cd "${f%/*}" && dvipdfm "${f##*/}" >/dev/null 2>&1; done < "$1")";
  for (int rep = 0; m_sideBySide && rep < reps; ++rep)
    window.peer.push_back(TimeSpawn({"bash", "-c", script, "bash", list}));
  headless.peer = window.peer;
  m_results.push_back(headless);
  m_results.push_back(window);
}

// Ctrl-J over 20 JPEG rows whose tool prints 1 MB each.
void Bench::CaptureCase() {
  const int n = 20, reps = 3;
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
  const wxArrayString rows = ToArray(paths);
  Result r{"capture", "20 × 1 MB"};
  for (int rep = 0; rep < reps; ++rep) {
    fs::remove(data / "img0.eps");
    vaVorUriri* frame = NewFrame(start);
    AddRows(frame, rows);
    const auto t0 = Clock::now();
    Menu(frame, ID_JPEG2EPS);
    WaitForRun(frame);
    r.kelvane.push_back(Ms(t0));
    CloseFrame(frame);
    std::error_code ec;
    if (fs::file_size(data / "img0.eps", ec) != payload.size())
      std::fprintf(stderr, "capture: wrong size\n");
  }
  const std::string script =
      "cd \"$1\"; for f in *.jpg; do \"$2\" \"$f\" > \"${f%.jpg}.eps\"; done";
  for (int rep = 0; m_sideBySide && rep < reps; ++rep)
    r.peer.push_back(TimeSpawn({"bash", "-c", script, "bash", data.string(), tool.string()}));
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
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

// Add-folder of a folder of n files, beside `ls -f` of it. With `lateness`, also how late a
// 20 ms timer of the window came meanwhile; its limit is an idle window's timer while a
// thread lists the folder.
void Bench::AddCase(int n, int reps, bool lateness) {
  const fs::path dir = NumberedFolder(m_data, n);
  const std::string size = std::to_string(n) + " files";
  Result r{"add folder", size}, lateMax{"add: late max", size}, lateMedian{"add: late med", size};
  for (int rep = 0; rep < reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    const wxString folder(dir.string());
    frame->GetPickers().chooseFolder = [&](wxWindow*, const wxString&, const wxString&) {
      return std::optional<wxString>(folder);
    };
    {
      std::optional<LatenessProbe> probe;
      if (lateness) probe.emplace(frame).Start();
      const auto t0 = Clock::now();
      Menu(frame, ID_ADD_FOLDER);
      Settle(frame, n, "add folder");
      r.kelvane.push_back(Ms(t0));
      if (probe) {
        probe->Finish();
        lateMax.kelvane.push_back(Max(probe->Late()));
        lateMedian.kelvane.push_back(Median(probe->Late()));
      }
    }
    CloseFrame(frame);
  }
  const std::string out = (m_root / "ls.txt").string();
  for (int rep = 0; m_sideBySide && rep < reps; ++rep)
    r.peer.push_back(TimeSpawn({"bash", "-c", "ls -f \"$1\" > \"$2\"", "bash", dir.string(), out}));
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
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
  for (int rep = 0; lateness && m_sideBySide && rep < reps; ++rep) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "idle", wxPoint(100, 100), wxSize(480, 480));
    frame->Show();
    Pump();
    {
      LatenessProbe probe(frame);
      std::atomic<bool> listed{false};
      size_t count = 0;
      probe.Start();
      std::thread lister([&] {
        count = ListFolder(dir).size();
        listed = true;
      });
      WaitUntil([&] { return listed.load(); });
      lister.join();
      probe.Finish();
      if (count != static_cast<size_t>(n)) std::fprintf(stderr, "add: listed %zu\n", count);
      lateMax.limit.push_back(Max(probe.Late()));
      lateMedian.limit.push_back(Median(probe.Late()));
    }
    delete frame;
    Pump();
  }
  m_results.push_back(r);
  if (lateness) {
    m_results.push_back(lateMax);
    m_results.push_back(lateMedian);
  }
}

// "サブフォルダも含めて追加" of a tree of n files, beside `find | sort -V` into a file (the
// shell's way to such a list) and the walk alone on a thread (the limit), with the
// window's lateness meanwhile.
void Bench::TreeCase(int n, int reps) {
  const fs::path dir = NumberedTree(m_data, n);
  const std::string size = std::to_string(n) + " files";
  Result r{"add tree", size}, lateMax{"tree: late max", size};
  for (int rep = 0; rep < reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    const wxString folder(dir.string());
    frame->GetPickers().chooseFolder = [&](wxWindow*, const wxString&, const wxString&) {
      return std::optional<wxString>(folder);
    };
    {
      LatenessProbe probe(frame);
      probe.Start();
      const auto t0 = Clock::now();
      Menu(frame, ID_ADD_TREE);
      Settle(frame, n, "add tree");
      r.kelvane.push_back(Ms(t0));
      probe.Finish();
      lateMax.kelvane.push_back(Max(probe.Late()));
    }
    CloseFrame(frame);
  }
  const std::string out = (m_root / "find.txt").string();
  for (int rep = 0; m_sideBySide && rep < reps; ++rep)
    r.peer.push_back(TimeSpawn(
        {"bash", "-c", "find \"$1\" -type f | sort -V > \"$2\"", "bash", dir.string(), out}));
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
    size_t count = 0;
    const auto t0 = Clock::now();
    std::thread walker([&] {
      WalkFolderTree(
          wxString(dir.string()), [&](const wxString&) { return ++count, true; },
          [](const wxString&, const wxString&) {});
    });
    walker.join();
    r.limit.push_back(Ms(t0));
    if (count != static_cast<size_t>(n)) std::fprintf(stderr, "tree: walked %zu\n", count);
  }
  m_results.push_back(r);
  m_results.push_back(lateMax);
}

// A later start in the window's start folder: from its spawn until its path is a row of the
// running window, beside starting a second window (what a later start did before).
void Bench::HandOverCase(const std::string& self, int reps) {
  Result r{"hand over", "1 path"};
  const fs::path dir = m_root / "handover";
  fs::create_directories(dir);
  const fs::path file = dir / "a.dvi";
  Touch(file);
  wxSetWorkingDirectory(dir.string());
  vaVorUriri* frame = NewFrame(dir);
  frame->ListenForLaterStarts(InstanceChannelName(wxString(dir.string())));
  for (int rep = 0; rep < reps; ++rep) {
    const long before = Rows(frame);
    const auto t0 = Clock::now();
    pid_t pid = -1;
    std::string mode = "hand-over", folder = dir.string(), path = file.string();
    char* argv[] = {const_cast<char*>(self.c_str()), mode.data(), folder.data(), path.data(),
                    nullptr};
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) break;
    Settle(frame, before + 1, "hand over");
    r.kelvane.push_back(Ms(t0));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::fprintf(stderr, "hand over: the later start ended with %d\n", status);
  }
  // The files of a 100,000-file tree handed over by one later start, beside adding the same
  // tree with "サブフォルダも含めて追加" (the "add tree" row), with the window's lateness.
  const int n = 100000;
  const fs::path tree = NumberedTree(m_data, n);
  const fs::path list = m_root / "handover-list.txt";
  {
    std::string text;
    WalkFolderTree(
        wxString(tree.string()),
        [&](const wxString& path) { return text += path.ToStdString() + "\n", true; },
        [](const wxString&, const wxString&) {});
    std::ofstream(list) << text;
  }
  const std::string size = std::to_string(n) + " paths";
  Result many{"hand over", size}, lateMax{"hand over: late max", size},
      lateMedian{"hand over: late med", size};
  for (int rep = 0; rep < std::max(1, reps / 3); ++rep) {
    const long before = Rows(frame);
    LatenessProbe probe(frame);
    probe.Start();
    const auto t0 = Clock::now();
    pid_t pid = -1;
    std::string mode = "hand-over", folder = dir.string(), path = "@" + list.string();
    char* argv[] = {const_cast<char*>(self.c_str()), mode.data(), folder.data(), path.data(),
                    nullptr};
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) break;
    Settle(frame, before + n, "hand over 100,000");
    many.kelvane.push_back(Ms(t0));
    probe.Finish();
    lateMax.kelvane.push_back(Max(probe.Late()));
    lateMedian.kelvane.push_back(Median(probe.Late()));
    int status = 0;
    waitpid(pid, &status, 0);
  }
  CloseFrame(frame);
  const fs::path other = m_root / "handover-peer";
  fs::create_directories(other);
  wxSetWorkingDirectory(other.string());
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
    fs::remove(other / "kelvane.ini");
    r.peer.push_back(TimeSpawn({self, "start-kelvane"}));
  }
  m_results.push_back(r);
  m_results.push_back(many);
  m_results.push_back(lateMax);
  m_results.push_back(lateMedian);
}

// The list commands on n rows, every second one a .dvi: remove other extensions, filter by
// 2, keep failed (no row has run, so every row goes), two header clicks (ascending, then
// descending), clear and undo of the clear.
void Bench::TrimCases(int n, int reps) {
  const std::string size = std::to_string(n) + " rows";
  Result ext{"other ext", size}, filter{"filter 2", size}, failed{"keep failed", size},
      sort{"sort, 2 clicks", size}, clear{"clear", size}, undo{"undo clear", size};
  wxArrayString rows;
  std::string text;
  for (int i = 0; i < n; ++i) {
    rows.push_back(TrimPath(i));
    text += TrimPath(i).ToStdString() + "\n";
  }
  const fs::path listFile = m_root / "trim.txt";
  { std::ofstream(listFile, std::ios::binary) << text; }
  for (int rep = 0; rep < reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    SetProgram(frame, "/bin/true", "");
    auto refill = [&] {
      Menu(frame, ID_CLEAR_LIST);
      Settle(frame, 0, "clear");
      AddRows(frame, rows);
    };
    AddRows(frame, rows);
    auto t0 = Clock::now();
    Menu(frame, ID_REMOVE_OTHER_EXT);
    Settle(frame, n / 2, "other ext");
    ext.kelvane.push_back(Ms(t0));

    refill();
    t0 = Clock::now();
    if (AnswerFilterDialog(2, [&] { Menu(frame, ID_FILTER); }) != 1)
      std::fprintf(stderr, "filter: the parameter dialog was not answered\n");
    Settle(frame, n / 2, "filter");
    filter.kelvane.push_back(Ms(t0));

    refill();
    t0 = Clock::now();
    Menu(frame, ID_KEEP_FAILED);
    Settle(frame, 0, "keep failed");
    failed.kelvane.push_back(Ms(t0));

    refill();
    t0 = Clock::now();
    ClickHeader(frame);
    ClickHeader(frame);
    Settle(frame, n, "sort");
    sort.kelvane.push_back(Ms(t0));
    if (ShownCell(frame->GetFileList(), 0, 0, 0) != TrimPath(n - 1))
      std::fprintf(stderr, "sort: the first row is not the last added after two clicks\n");

    t0 = Clock::now();
    Menu(frame, ID_CLEAR_LIST);
    Settle(frame, 0, "clear");
    clear.kelvane.push_back(Ms(t0));
    t0 = Clock::now();
    Menu(frame, ID_UNDO);
    Settle(frame, n, "undo clear");
    undo.kelvane.push_back(Ms(t0));
    CloseFrame(frame);
  }
  const std::string in = listFile.string(), out = (m_root / "trim-out.txt").string(),
                    out2 = (m_root / "trim-out2.txt").string(),
                    saved = (m_root / "trim-saved.txt").string();
  fs::copy_file(listFile, saved, fs::copy_options::overwrite_existing);
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
    ext.peer.push_back(
        TimeSpawn({"bash", "-c", "grep -i '\\.dvi$' \"$1\" > \"$2\"", "bash", in, out}));
    filter.peer.push_back(
        TimeSpawn({"bash", "-c",
                   "awk '{ if (substr($0, length($0) - 8, 5) % 2 == 0) print }' \"$1\" > \"$2\"",
                   "bash", in, out}));
    sort.peer.push_back(TimeSpawn(
        {"bash", "-c", "sort \"$1\" > \"$2\"; sort -r \"$2\" > \"$3\"", "bash", in, out, out2}));
    clear.peer.push_back(TimeSpawn({"bash", "-c", ": > \"$1\"", "bash", out}));
    undo.peer.push_back(TimeSpawn({"bash", "-c", "cp \"$1\" \"$2\"", "bash", saved, out}));
  }
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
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
    bare.list->SortItems(
        [](wxIntPtr a, wxIntPtr b, wxIntPtr) { return a > b ? -1 : (a < b ? 1 : 0); }, 0);
    sort.limit.push_back(Ms(t0));
    t0 = Clock::now();
    bare.list->DeleteAllItems();
    clear.limit.push_back(Ms(t0));
  }
  for (Result* r : {&ext, &filter, &failed, &sort, &clear, &undo}) m_results.push_back(*r);
}

// Save-list of n rows.
void Bench::SaveCase(int n, int reps) {
  Result r{"save", std::to_string(n) + " rows"};
  const fs::path out = m_root / "saved.txt", list = m_root / "paths.txt";
  std::string text;
  wxArrayString rows;
  for (int i = 0; i < n; ++i) {
    text += TrimPath(i).ToStdString() + "\n";
    rows.push_back(TrimPath(i));
  }
  { std::ofstream(list, std::ios::binary) << text; }
  for (int rep = 0; rep < reps; ++rep) {
    vaVorUriri* frame = NewFrame(m_root / "start");
    AddRows(frame, rows);
    frame->GetPickers().chooseSaveFile = [&](auto&&...) {  // any arguments, as in AddRows
      return std::optional<wxString>(wxString(out.string()));
    };
    fs::remove(out);
    const auto t0 = Clock::now();
    Menu(frame, ID_SAVE_LIST);
    WaitForRun(frame);
    r.kelvane.push_back(Ms(t0));
    if (ReadAll(out.string()) != text) std::fprintf(stderr, "save: wrong text\n");
    CloseFrame(frame);
  }
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
    // Reading the names into bash is the user's set-up, not the printf: it is timed apart
    // and taken off.
    const double setup = TimeSpawn({"bash", "-c", "mapfile -t a < \"$1\"", "bash", list.string()});
    const double all =
        TimeSpawn({"bash", "-c", "mapfile -t a < \"$1\"; printf '%s\\n' \"${a[@]}\" > \"$2\"",
                   "bash", list.string(), (m_root / "printf.txt").string()});
    r.peer.push_back(std::max(0.0, all - setup));
  }
  for (int rep = 0; m_sideBySide && rep < reps; ++rep) {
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
    if (m_sideBySide) r.limit.push_back(TimeSpawn({self, "start-minimal"}));
  }
  m_results.push_back(r);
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
    const wxArrayString rows = ToArray(MakeRows(data, c.rows));
    Result r{c.name, std::to_string(c.rows) + " rows"};
    for (int rep = 0; rep < reps; ++rep) {
      for (int jobs : {2, 1}) {
        if (jobs == 1 && !m_sideBySide) continue;
        vaVorUriri* frame = NewFrame(m_root / "start");
        SetProgram(frame, wxS("/bin/sh"), wxString("-c '") + c.tool + "' sh", jobs);
        AddRows(frame, rows);
        const auto t0 = Clock::now();
        Menu(frame, ID_RUN);
        WaitForRun(frame);
        (jobs == 2 ? r.kelvane : r.limit).push_back(Ms(t0));
        CloseFrame(frame);
      }
      if (c.rows == 30 && m_sideBySide)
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
  const wxArrayString rows = ToArray(MakeRows(data, 3));
  const struct {
    const char* name;
    const char* script;
  } cases[] = {{"stop, obeys TERM", "sleep 60 & wait"},
               {"stop, ignores TERM", "trap \"\" TERM; (trap \"\" TERM; sleep 60) & wait"}};
  for (const auto& c : cases) {
    Result r{c.name, "1 running"};
    for (int rep = 0; rep < reps; ++rep) {
      vaVorUriri* frame = NewFrame(m_root / "start");
      SetProgram(frame, wxS("/bin/sh"), wxString("-c '") + c.script + "' sh");
      AddRows(frame, rows);
      Clock::time_point pressed;
      wxTimer timer;
      timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        pressed = Clock::now();
        Menu(frame, ID_STOP);
      });
      timer.StartOnce(500);
      Menu(frame, ID_RUN);
      WaitForRun(frame);
      r.kelvane.push_back(Ms(pressed));
      CloseFrame(frame);
    }
    m_results.push_back(r);
  }
}

// Two jobs over two rows whose tool writes 500 MB of short lines each: the run's time,
// Kelvane's peak memory above its idle size, and how late a 20 ms timer of the window came
// meanwhile (a child process measures each run). The limit: the same two tools, their
// output drained by two threads while an idle window's timer runs.
void Bench::OutputCase(const std::string& self, int reps) {
  const std::string size = "2 rows, jobs=2";
  Result time{"500 MB×2: run", size}, memory{"500 MB×2: memory", size},
      lateMax{"500 MB×2: late max", size}, lateMedian{"500 MB×2: late med", size};
  memory.unit = "MiB";
  const std::string out = (m_root / "output.txt").string();
  for (const char* mode : {"output-kelvane", "output-limit"}) {
    const bool kelvane = std::strcmp(mode, "output-kelvane") == 0;
    if (!kelvane && !m_sideBySide) continue;
    for (int rep = 0; rep < reps; ++rep) {
      Spawn({self, mode}, out.c_str());
      std::istringstream in(ReadAll(out));
      double ms = 0, grownMiB = 0, max = 0, median = 0;
      if (!(in >> ms >> grownMiB >> max >> median)) {
        std::fprintf(stderr, "%s: no result\n", mode);
        continue;
      }
      (kelvane ? time.kelvane : time.limit).push_back(ms);
      if (kelvane) memory.kelvane.push_back(grownMiB);
      (kelvane ? lateMax.kelvane : lateMax.limit).push_back(max);
      (kelvane ? lateMedian.kelvane : lateMedian.limit).push_back(median);
    }
  }
  for (Result* r : {&time, &memory, &lateMax, &lateMedian}) m_results.push_back(*r);
}

void Bench::MemoryCase(const std::string& self, int n) {
  const fs::path dir = NumberedFolder(m_data, n);
  const std::string size = std::to_string(n) + " rows";
  Result rss{"memory", size}, peak{"peak memory", size};
  rss.unit = peak.unit = "MiB";
  const std::string out = (m_root / "rss.txt").string();
  for (const char* mode : {"mem-kelvane", "mem-bare"}) {
    const bool kelvane = std::strcmp(mode, "mem-kelvane") == 0;
    if (!kelvane && !m_sideBySide) continue;
    Spawn({self, mode, dir.string(), std::to_string(n)}, out.c_str());
    std::istringstream in(ReadAll(out));
    double rssKib = 0, hwmKib = 0;
    if (!(in >> rssKib >> hwmKib)) {
      std::fprintf(stderr, "%s: no result\n", mode);
      continue;
    }
    (kelvane ? rss.kelvane : rss.limit).push_back(rssKib / 1024.0);
    (kelvane ? peak.kelvane : peak.limit).push_back(hwmKib / 1024.0);
  }
  m_results.push_back(rss);
  m_results.push_back(peak);
}

void Bench::Print() const {
  std::vector<Row> rows;
  for (const Result& r : m_results)
    rows.push_back(Row{r.name, r.size, r.unit, {r.kelvane}, r.peer, r.limit});
  PrintTable({"Kelvane"}, rows,
             std::getenv("KELVANE_BENCH_QUICK") ? "; quick: large cases once" : "");
}

void Bench::Save(const std::string& path) const {
  std::ofstream file(path, std::ios::app);
  for (const Result& r : m_results) {
    const std::pair<const char*, const std::vector<double>*> columns[] = {
        {"kelvane", &r.kelvane}, {"peer", &r.peer}, {"limit", &r.limit}};
    for (const auto& [column, values] : columns) {
      file << r.name << '\t' << r.size << '\t' << r.unit << '\t' << column << '\t';
      for (size_t i = 0; i < values->size(); ++i)
        file << (i ? " " : "") << wxString::Format("%.3f", (*values)[i]).ToStdString();
      file << '\n';
    }
  }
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

// The groups of cases, in the order they run; KELVANE_BENCH_CASES="run,add" picks some.
const char* const kCaseNames[] = {"run",      "headless", "capture", "add",       "tree",
                                  "trim",     "save",     "start",   "hand-over", "memory",
                                  "parallel", "stop",     "output"};

bool Wanted(const char* name) {
  const char* only = std::getenv("KELVANE_BENCH_CASES");
  if (!only || !*only) return true;
  const std::string list = std::string(",") + only + ",";
  return list.find(std::string(",") + name + ",") != std::string::npos;
}

/// `output-kelvane` and `output-limit`: prints "run-ms grown-MiB late-max late-median".
void OutputChild(const std::string& mode) {
  const int rows = 2, jobs = 2;
  char tmpl[] = "/tmp/kelvane-out-XXXXXX";
  const fs::path start = mkdtemp(tmpl);
  wxSetWorkingDirectory(start.string());
  double ms = 0, grown = 0;
  std::vector<double> late;
  if (mode == "output-kelvane") {
    vaVorUriri* frame = NewFrame(start);
    wxArrayString paths;
    for (int i = 0; i < rows; ++i) {
      Touch(start / ("a" + std::to_string(i) + ".dvi"));
      paths.push_back(wxString((start / ("a" + std::to_string(i) + ".dvi")).string()));
    }
    SetProgram(frame, wxS("/bin/sh"), wxString("-c '") + kOutputTool + "' sh", jobs);
    AddRows(frame, paths);
    Pump();
    const long idle = StatusKib("VmHWM");
    {
      LatenessProbe probe(frame);
      probe.Start();
      const auto t0 = Clock::now();
      Menu(frame, ID_RUN);
      WaitForRun(frame);
      ms = Ms(t0);
      probe.Finish();
      late = probe.Late();
    }
    grown = (StatusKib("VmHWM") - idle) / 1024.0;
    CloseFrame(frame);
  } else {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "idle", wxPoint(100, 100), wxSize(480, 480));
    frame->Show();
    Pump();
    {
      LatenessProbe probe(frame);
      std::atomic<int> done{0};
      std::vector<std::thread> drains;
      probe.Start();
      const auto t0 = Clock::now();
      for (int i = 0; i < rows; ++i) {
        int fds[2];
        if (pipe(fds) != 0) break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The toolkit ignores SIGPIPE; the tool gets it back, as a shell would give it.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &pipeSignal);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        char sh[] = "/bin/sh", c[] = "-c";
        std::string tool = kOutputTool;
        char* argv[] = {sh, c, tool.data(), nullptr};
        pid_t pid = -1;
        posix_spawn(&pid, argv[0], &actions, &attr, argv, environ);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        drains.emplace_back([fd = fds[0], pid, &done] {
          static thread_local char buf[65536];
          while (::read(fd, buf, sizeof buf) > 0) {
          }
          ::close(fd);
          int status;
          waitpid(pid, &status, 0);
          ++done;
        });
      }
      WaitUntil([&] { return done.load() == static_cast<int>(drains.size()); });
      ms = Ms(t0);
      for (auto& t : drains) t.join();
      probe.Finish();
      late = probe.Late();
    }
    delete frame;
    Pump();
  }
  std::printf("%.1f %.1f %.1f %.1f\n", ms, grown, Max(late), Median(late));
  fs::remove_all(start);
}

/// `mem-kelvane FOLDER N` and `mem-bare FOLDER N`: prints VmRSS and VmHWM in KiB with the
/// folder's N files as rows.
void MemoryChild(const std::string& mode, const fs::path& dir, int n) {
  char tmpl[] = "/tmp/kelvane-mem-XXXXXX";
  const fs::path start = mkdtemp(tmpl);
  wxSetWorkingDirectory(start.string());
  if (mode == "mem-kelvane") {
    vaVorUriri* frame = NewFrame(start);
    const wxString folder(dir.string());
    frame->GetPickers().chooseFolder = [&](wxWindow*, const wxString&, const wxString&) {
      return std::optional<wxString>(folder);
    };
    Menu(frame, ID_ADD_FOLDER);
    Settle(frame, n, "memory");
    Pump();
    std::printf("%ld %ld\n", StatusKib("VmRSS"), StatusKib("VmHWM"));
    CloseFrame(frame);
  } else {
    BareList bare;
    wxDir listing(dir.string());
    wxString name;
    const wxString prefix = wxString(dir.string()) + "/";
    for (bool more = listing.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more;
         more = listing.GetNext(&name))
      bare.Append(prefix + name, "DVI");
    Pump();
    std::printf("%ld %ld\n", StatusKib("VmRSS"), StatusKib("VmHWM"));
  }
  fs::remove_all(start);
}
}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "table";
  if (mode == "cases") {
    for (const char* name : kCaseNames)
      if (Wanted(name)) std::printf("%s\n", name);
    return 0;
  }
  if (mode == "merge") return Merge(argc, argv);
  if (mode == "start-kelvane" || mode == "start-minimal") {
    wxApp::SetInstance(new StartApp(mode == "start-kelvane"));
    return wxEntry(argc, argv);
  }
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  delete wxLog::SetActiveTarget(new wxLogStderr);
  int rc = 0;
  if (mode == "hand-over" && argc == 4) {
    // `hand-over FOLDER PATH`: a later start (past the toolkit's start, as the program's)
    // hands PATH to the window listening for FOLDER.
    // PATH "@FILE": the paths that FILE holds, one a line.
    std::vector<wxString> paths;
    if (argv[3][0] == '@') {
      std::ifstream in(argv[3] + 1);
      for (std::string line; std::getline(in, line);) paths.push_back(wxString::FromUTF8(line));
    } else {
      paths.push_back(wxString::FromUTF8(argv[3]));
    }
    rc = HandOverPaths(InstanceChannelName(wxString::FromUTF8(argv[2])), paths, 600000) ? 0 : 1;
  } else if (mode == "output-kelvane" || mode == "output-limit") {
    OutputChild(mode);
  } else if (mode == "mem-kelvane" || mode == "mem-bare") {
    MemoryChild(mode, argc > 2 ? argv[2] : "", argc > 3 ? std::atoi(argv[3]) : 100000);
  } else {
    char tmpl[] = "/tmp/kelvane-bench-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    // KELVANE_BENCH_DATA: a folder for the large file sets that several runs share.
    const char* shared = std::getenv("KELVANE_BENCH_DATA");
    const fs::path data = shared && *shared ? fs::path(shared) : root / "data";
    fs::create_directories(data);
    const std::string self = fs::canonical("/proc/self/exe").string();
    // KELVANE_BENCH_KELVANE_ONLY=1: Kelvane's column only (another build gives the rest).
    const char* only = std::getenv("KELVANE_BENCH_KELVANE_ONLY");
    Bench bench(root, data, !(only && *only && std::string(only) != "0"));
    const bool quick = std::getenv("KELVANE_BENCH_QUICK") != nullptr;
    if (Wanted("run")) bench.RunCase();
    if (Wanted("headless")) bench.HeadlessCase(3);
    if (Wanted("capture")) bench.CaptureCase();
    if (Wanted("add")) {
      bench.AddCase(10000, 3, false);
      bench.AddCase(100000, quick ? 1 : 3, true);
    }
    if (Wanted("tree")) bench.TreeCase(100000, quick ? 1 : 3);
    if (Wanted("trim")) {
      bench.TrimCases(10000, 3);
      bench.TrimCases(100000, quick ? 1 : 2);
    }
    if (Wanted("save")) bench.SaveCase(100000, quick ? 1 : 3);
    if (Wanted("start")) bench.StartCase(self, quick ? 2 : 7);
    if (Wanted("hand-over")) bench.HandOverCase(self, quick ? 2 : 7);
    if (Wanted("memory")) bench.MemoryCase(self, 100000);
    if (Wanted("parallel")) bench.ParallelCases(quick ? 1 : 2);
    if (Wanted("stop")) bench.StopCase(quick ? 1 : 3);
    if (Wanted("output")) bench.OutputCase(self, quick ? 1 : 3);
    // KELVANE_BENCH_RESULTS: append the results to this file instead of printing the table.
    const char* results = std::getenv("KELVANE_BENCH_RESULTS");
    if (results && *results)
      bench.Save(results);
    else
      bench.Print();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
