/*
 * Runs the configured command over files, or writes it out as shell lines, taking parsed arguments
 * to an exit status. ParseHeadlessArguments turns the arguments into one value, whose mode may
 * instead carry a finished help or error text. RunWithoutWindow acts on that value and checks
 * settings and output clashes before a command runs. Gathered rows sit in parallel vectors, and a
 * row's index ties its path, extension, job number and result together. Passes drives a Runner and
 * keeps the latest result per row, so a plain run and the watch loop end in the same summary and
 * status.
 */
#include "app/HeadlessRun.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "app/QuitSignals.h"
#include "app/Settings.h"
#include "core/FileOps.h"
#include "core/SafeSave.h"
#include "core/TextUtil.h"
#include "exec/CommandLine.h"
#include "exec/JobLog.h"
#include "exec/OutputFolders.h"
#include "exec/RowPlan.h"
#include "exec/RunSession.h"
#include "exec/Runner.h"
#include "exec/UnfinishedRecord.h"
#include "exec/WatchedFiles.h"
#include "filelist/FolderListing.h"
#include "filelist/ListRules.h"
#include "filelist/PathRules.h"

wxString HeadlessUsage() {
  return wxString(
      L"使い方: kelvane --run [オプション] [ファイル|フォルダ]...\n"
      L"        kelvane --export-jobs ファイル [オプション] [ファイル|フォルダ]...\n"
      L"ウィンドウを開かずに，設定したコマンドを指定したファイル（フォルダならその直下のファイル）"
      L"に実行します．\n"
      L"設定は今のフォルダの kelvane.ini から読みます．各ファイルが終わるごとに結果とパスを 1 "
      L"行ずつ，\n"
      L"最後に集計を標準出力に書きます．\n"
      L"\n"
      L"  --command 名前     kelvane.ini の名前付きコマンドを使います（既定: 今のコマンド）．\n"
      L"  --jobs N           同時に N 個実行します（0: コアの数）．\n"
      L"  --dry-run          実行せずに，実行する内容だけを表示します．\n"
      L"  --joblog ファイル  GNU parallel の --joblog の形式で結果を書きます．\n"
      L"  --resume-failed    --joblog のファイルで成功していないファイルだけを実行します．\n"
      L"  --list ファイル    保存したファイルリストのファイルを加えます．\n"
      L"  --watch            実行のあと，ファイルの変更を監視して，変わったファイルをまた実行します．\n"
      L"                     （Ctrl-C で終わります）\n"
      L"  -v                 各ファイルの出力も表示します．\n"
      L"  --export-jobs ファイル  実行せずに，1 ファイル 1 "
      L"行のシェルのコマンドとして書き出します．\n"
      L"                     （parallel --joblog ログ --sshlogin ホスト < ファイル "
      L"で実行できます）\n"
      L"\n"
      L"終了ステータス: 0 すべて成功かスキップ，1 失敗・中止・時間切れ・未実行があった，2 "
      L"使い方の誤り．\n");
}

namespace {
// The program's prefix and the newline are added here, so RunWithoutWindow can write the text as
// it stands.
HeadlessArguments Refused(const wxString& text) {
  HeadlessArguments out;
  out.mode = HeadlessArguments::Mode::Refuse;
  out.text = wxS("kelvane: ") + text + wxS("\n");
  return out;
}

void Print(FILE* stream, const wxString& text) {
  // File names keep their bytes, as the system knows them.
  const std::string bytes = FileNameBytes(text) + "\n";
  fwrite(bytes.data(), 1, bytes.size(), stream);
  // Flushed line by line, so a reader on a pipe sees a result when it comes and not when the
  // buffer fills.
  fflush(stream);
}

// Kelvane's own warnings (an unreadable kelvane.ini, say) on standard error.
class StreamLog : public wxLog {
 public:
  explicit StreamLog(FILE* stream) : m_stream(stream) {}

 protected:
  // wxLog hands over text it has already formatted, time stamp included, which is why
  // RunWithoutWindow empties the time stamp format.
  void DoLogTextAtLevel(wxLogLevel, const wxString& text) override {
    Print(m_stream, wxS("kelvane: ") + text);
  }

 private:
  // Borrowed from the caller and not closed here.
  FILE* m_stream;
};

// paths[i] and extensions[i] describe the same row, so the two grow together. A file given twice
// makes two rows.
struct GatheredRows {
  std::vector<wxString> paths, extensions;
  bool missing = false;  // a path could not be added
};

// Takes the list file's entries first, then the arguments in their order. A path that cannot be
// added is reported and sets `missing`, but gathering goes on: the other files still run, and the
// exit status becomes 1.
GatheredRows GatherRows(const HeadlessArguments& args, const wxString& folder,
                        const wxString& onlyExtension, FILE* err) {
  GatheredRows rows;
  const auto cannot = [&](const wxString& given, const wxString& why) {
    Print(err, wxString::Format(L"kelvane: %s を追加できません．（%s）", given, why));
    rows.missing = true;
  };
  const auto add = [&](const wxString& path) {
    rows.paths.push_back(path);
    rows.extensions.push_back(AsciiLower(RowExtensionOf(path)));
  };
  if (!args.list.empty()) {
    const wxString list = AbsoluteAsGiven(args.list, folder);
    int error = 0;
    const std::optional<std::string> bytes = ReadRegularFile(list, 64 * 1024 * 1024, &error);
    if (!bytes) cannot(args.list, SystemReason(error));
    for (const wxString& line : bytes ? ListFileLines(*bytes) : std::vector<wxString>()) {
      // A folder named inside a list file is turned down, while a folder given as an argument is
      // opened up below.
      const FileState state = StateOf(line);
      if (state.exists && !state.directory)
        add(line);
      else
        cannot(line, state.directory ? wxString(L"フォルダです")
                                     : SystemReason(state.error ? state.error : ENOENT));
    }
  }
  // As the window takes the paths it is started with: a file as it is, a folder's own
  // files in natural name order.
  for (const wxString& given : args.paths) {
    const wxString path = AbsoluteAsGiven(given, folder);
    const FileState state = StateOf(path);
    if (!state.exists) {
      // An absent path may come with no error number; ENOENT then supplies the reason.
      cannot(given, SystemReason(state.error ? state.error : ENOENT));
    } else if (!state.directory) {
      add(path);
    } else {
      std::vector<wxString> files;
      // If the listing breaks off, the failure is reported, yet the files collected until then are
      // still sorted and added.
      if (!ListFolderFiles(path, [&](const wxString& entry) {
            const wxString file = FolderEntryPath(path, entry);
            if (TakesFolderFile(file, onlyExtension)) files.push_back(file);
            return true;
          }))
        cannot(given, SystemReason(errno));
      SortFolderFiles(files);
      for (const wxString& file : files) add(file);
    }
  }
  return rows;
}

// Appends joblog lines; the file is started with the header unless a joblog is resumed.
class JobLogWriter {
 public:
  bool Open(const wxString& path, bool append, wxString* reason) {
    // Even when resuming, a joblog that is absent or empty is started afresh, so it still gets its
    // header.
    const bool fresh = !append || !wxFileExists(path) || StateOf(path).size == 0;
    // Cleared first, so that a failed open which sets no errno is reported as EACCES and not with
    // the reason of some earlier failure.
    errno = 0;
    if (!m_file.Open(path, fresh ? wxS("wb") : wxS("ab"))) {
      *reason = SystemReason(errno ? errno : EACCES);
      return false;
    }
    if (fresh) Write(JobLogHeader());
    return true;
  }
  bool IsOpened() const { return m_file.IsOpened(); }
  void Write(const std::string& bytes) {
    // Without --joblog no file is open, and writing quietly does nothing.
    if (!m_file.IsOpened()) return;
    m_file.Write(bytes.data(), bytes.size());
    // Flushed per entry, so jobs already logged are there for --resume-failed if this process is
    // killed.
    m_file.Flush();
  }

 private:
  wxFFile m_file;
};

// Missing paths count as failure even if the rows that ran succeeded. No results and nothing
// missing gives 0, as when --resume-failed finds every job done.
int StatusOf(const std::vector<RowResult>& results, bool missing) {
  for (const RowResult& result : results)
    if (result.outcome != RowOutcome::Success && result.outcome != RowOutcome::Skipped) return 1;
  return missing ? 1 : 0;
}

// Runs rows of the gathered list and tells each result as it comes: its line on standard
// output and in the joblog. The last result of each row is kept.
class Passes {
 public:
  // Keeps references to the rows, numbers and joblog, which must therefore outlive this object.
  // The watch loop lengthens the vectors meanwhile, so rows are looked up by index each time and
  // no reference to an element is held.
  Passes(const GatheredRows& rows, const std::vector<long>& numbers, JobLogWriter& joblog,
         bool verbose, FILE* out)
      : m_rows(rows), m_numbers(numbers), m_joblog(joblog), m_verbose(verbose), m_out(out) {}

  /// Runs the gathered rows `which` under `recipe`, calling `between` at every turn (at
  /// least every 100 ms). False when a stop request stopped the run.
  bool Run(const std::vector<size_t>& which, const RunRecipe& recipe,
           const std::function<void()>& between) {
    std::vector<RunnerRow> runnerRows;
    for (size_t i : which) runnerRows.push_back(RunnerRow{m_rows.paths[i], m_rows.extensions[i]});
    // Lives across the turns, so a result can still find a time that arrived in an earlier report.
    std::map<long, RowTime> times;
    Runner runner(std::move(runnerRows), recipe, ProgramTimings{}, [this] { Wake(); });
    bool stopAsked = false;
    for (;;) {
      Wait(100);
      // The stop is requested once, but the loop goes on until the runner reports that it has
      // finished, so the results of the rows being stopped are still collected.
      if (QuitSignalReceived() && !stopAsked) {
        stopAsked = true;
        runner.RequestStop();
      }
      if (between) between();
      RunReport report = runner.Take();
      if (m_verbose)
        for (const wxString& line : report.lines) Print(m_out, line);
      // Times are stored before the results are read, because a result's joblog line looks its
      // time up at once.
      for (const RowTime& time : report.times) times[time.row] = time;
      for (const auto& [row, result] : report.results) {
        // The runner counts its own rows from 0. With `which` = {2, 5}, runner row 1 is gathered
        // row 5.
        const size_t i = which[static_cast<size_t>(row)];
        Note(i, result);
        const auto time = times.find(row);
        WriteJobLog(i, result, recipe, time == times.end() ? nullptr : &time->second);
      }
      // Looked at after the results are handled, so those that come with the final report are not
      // lost.
      if (report.finished) return !report.stopped;
    }
  }
  /// The row `i` ended with `result`.
  void Note(size_t i, const RowResult& result) {
    // The watch loop also calls this directly for files that have vanished; those rows get a
    // printed line but no joblog entry.
    m_latest[i] = result;
    Print(m_out, ResultText(result) + wxS("\t") + m_rows.paths[i]);
  }
  const std::map<size_t, RowResult>& Latest() const { return m_latest; }

  /// Wakes the turn that waits, from any thread.
  void Wake() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag stays set until a Wait clears it, so a wake that comes while nobody waits is not
    // lost.
    m_woken = true;
    m_wake.notify_one();
  }
  /// Waits until woken, `ms` at most.
  void Wait(long long ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition lets a wake given earlier return at once and ignores spurious wake-ups.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_woken; });
    // Several wakes before this point merge into one turn, which takes whatever has gathered.
    m_woken = false;
  }

 private:
  void WriteJobLog(size_t i, const RowResult& result, const RunRecipe& recipe,
                   const RowTime* time) {
    const std::optional<std::pair<int, int>> status = JobLogStatus(result);
    // Nothing is logged for a row with job number 0 or for a result that has no joblog status.
    if (!m_joblog.IsOpened() || m_numbers[i] == 0 || !status) return;
    JobLogEntry entry;
    entry.seq = m_numbers[i];
    if (time) {
      entry.start = time->start;
      entry.runtime = time->seconds;
    }
    entry.exitval = status->first;
    entry.signal = status->second;
    // A row with no shell line is logged as `false`, the shell command that does nothing but fail.
    entry.command = RowShellLine(m_rows.paths[i], recipe).value_or(wxString(wxS("false")));
    m_joblog.Write(JobLogLine(entry));
  }

  const GatheredRows& m_rows;
  const std::vector<long>& m_numbers;
  JobLogWriter& m_joblog;
  bool m_verbose;
  FILE* m_out;
  std::map<size_t, RowResult> m_latest;
  // Guards m_woken alone. The results are touched just by the thread that calls Run and Note,
  // while Wake may come from another.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_woken = false;
};

/// `kelvane --run --watch`: runs the rows `first` as the window's watch begins (only what
/// is not up to date where the command names its output), then watches the rows' files and
/// runs each again as it changes, until a stop request. False when one stopped a run.
bool WatchWithoutWindow(Passes& passes, GatheredRows& rows, std::vector<long>& numbers,
                        const std::vector<size_t>& first, const RunRecipe& recipe,
                        const ExecSettings& settings, const HeadlessArguments& args,
                        const wxString& folder, FILE* out) {
  RunRecipe firstRecipe = recipe;
  // Replaces the recipe's own setting for the first run: skipping is on exactly when the command
  // names an output extension.
  firstRecipe.skipUpToDate = !settings.SkipOutputExt().empty();
  RunRecipe again = recipe;
  again.skipUpToDate = false;  // a changed file runs, whatever its output's time stamp says

  std::vector<wxString> keys;  // each gathered row's path as the watch names it
  for (const wxString& path : rows.paths) keys.push_back(WatchPathOf(path, folder));
  WatchedFiles files(
      WatchFilterFor(settings, keys), WatchTiming{}, [&passes] { passes.Wake(); },
      [out](const wxString& line) { Print(out, line); });
  std::map<wxString, std::vector<size_t>> rowsOf;
  // One path may stand for several rows, and a change then runs each of them. A file that cannot
  // be watched gets no entry here: it takes part in the first run but is not run again.
  for (size_t i = 0; i < keys.size(); ++i)
    if (files.Watch(keys[i])) rowsOf[keys[i]].push_back(i);
  if (settings.watch_folders) {
    for (const wxString& given : args.paths) {
      const wxString path = AbsoluteAsGiven(given, folder);
      // Building the path as a folder and reading it back drops a trailing separator: "/a/b/"
      // becomes "/a/b".
      if (StateOf(path).directory)
        files.WatchNewFilesIn(wxFileName::DirName(path).GetPath(), false);
    }
  }
  // Adds a file found in a watched folder. Paths, extensions, numbers and rowsOf must grow
  // together, since Passes reads them by the same index.
  const auto take = [&](const wxString& path) {
    rows.paths.push_back(path);
    rows.extensions.push_back(AsciiLower(RowExtensionOf(path)));
    long number = 0;
    // One above the highest number in use, so no earlier job's number is repeated: {1, 0, 2} gives
    // the new row 3.
    for (long n : numbers) number = std::max(number, n);
    numbers.push_back(number + 1);
    rowsOf[path].push_back(rows.paths.size() - 1);
    Print(out, wxString::Format(L"%s をリストに追加しました．", path));
    return true;
  };
  // Called in the idle loop and, through Passes::Run, between the turns of a run, so changes are
  // noticed while commands are still working.
  const auto update = [&] { files.Update(take); };
  // Tells the engine that the runs of `paths` are over. The paths it returns are reported as
  // rewritten by their own run; they wait for a later change, as otherwise each run would set off
  // the next.
  const auto ended = [&](const std::vector<wxString>& paths) {
    for (const wxString& path : files.Engine().Ended(paths, WatchedFiles::Now()))
      Print(out, wxString::Format(
                     L"%s は実行のたびに書き換えられます．次に変更されるまで実行しません．", path));
  };

  // Every watched file counts as running meanwhile: one changed during the first run runs
  // again after it.
  std::vector<wxString> all;
  for (const auto& [path, of] : rowsOf) all.push_back(path);
  files.Engine().Started(all);
  const bool firstDone = passes.Run(first, firstRecipe, update);
  ended(all);
  if (!firstDone) return false;

  Print(out, wxString::Format(L"%zu 件のファイルを監視します．（Ctrl-C で終わります）",
                              files.Engine().Count()));
  const int jobs = std::max(1, recipe.jobs);
  while (!QuitSignalReceived()) {
    update();
    const WatchEngine::Due due = files.Engine().TakeDue(
        WatchedFiles::Now(), jobs, [](const wxString& path) { return wxFileExists(path); });
    // A vanished file runs nothing but has its rows marked Missing, which makes the exit status 1
    // unless a later run of the file succeeds.
    for (const wxString& path : due.missing)
      for (size_t i : rowsOf[path]) passes.Note(i, RowResult{RowOutcome::Missing, 0});
    if (due.run.empty()) {
      // A stop request is only noted by its handler: it is looked for every 100 ms.
      const std::optional<long long> next = files.NextWake(false);
      const long long wait = next ? *next - WatchedFiles::Now() : 100;
      // Kept between 1 and 100 ms: a file due in 30 ms waits 30, one due in 5 s waits 100 and
      // looks again, and one overdue waits 1 instead of a negative time.
      passes.Wait(std::max(1LL, std::min(wait, 100LL)));
      continue;
    }
    std::vector<size_t> changedRows;
    for (const wxString& path : due.run) {
      if (args.verbose) Print(out, wxString::Format(L"%s が変更されました．", path));
      changedRows.insert(changedRows.end(), rowsOf[path].begin(), rowsOf[path].end());
    }
    // Puts the rows back in list order, whatever order the changed files came in.
    std::sort(changedRows.begin(), changedRows.end());
    const bool done = passes.Run(changedRows, again, update);
    ended(due.run);
    if (!done) return false;
  }
  // Reached when the stop request comes between runs. Ending an idle watch is thus not reported as
  // a stopped run.
  Print(out, wxString(L"監視を終わりました．"));
  return true;
}
}  // namespace

// Goes over the arguments twice: first just to decide whether a run without a window is asked for,
// then to read them. Without --run or --export-jobs even --help returns nothing here.
std::optional<HeadlessArguments> ParseHeadlessArguments(const std::vector<wxString>& args) {
  bool headless = false;
  for (const wxString& arg : args) {
    if (arg == wxS("--")) break;
    if (arg == wxS("--run") || arg == wxS("--export-jobs") || arg.StartsWith(wxS("--export-jobs=")))
      headless = true;
  }
  if (!headless) return std::nullopt;
  HeadlessArguments out;
  bool run = false, exportJobs = false, options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    wxString arg = args[i];
    // Paths may stand between options. A lone "-" is a path, and after "--" so is anything else,
    // "-x" included.
    if (!options || arg == wxS("-") || !arg.StartsWith(wxS("-"))) {
      out.paths.push_back(arg);
      continue;
    }
    if (arg == wxS("--")) {
      options = false;
      continue;
    }
    // "--name=value" and "--name value" alike.
    std::optional<wxString> inlineValue;
    // Split at the first "=", so "--joblog=a=b" gives the value "a=b". Single-dash options are not
    // split, and "-v=1" ends as an unknown option.
    if (arg.StartsWith(wxS("--")) && arg.Find(wxS('=')) != wxNOT_FOUND) {
      inlineValue = arg.AfterFirst(wxS('='));
      arg = arg.BeforeFirst(wxS('='));
    }
    const auto value = [&]() -> std::optional<wxString> {
      if (inlineValue) return inlineValue;
      // Moves `i` past the value, so it may be called once per option. The next argument is taken
      // whatever it looks like: "--list -x" names the file "-x".
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    const auto needsValue = [&] {
      return Refused(
          wxString::Format(L"%s には値が要ります．（--help で使い方を表示します）", arg));
    };
    // Answers at once, so mistakes after it go unreported, while a mistake before it has already
    // been refused.
    if (arg == wxS("--help") || arg == wxS("-h")) {
      HeadlessArguments help;
      help.mode = HeadlessArguments::Mode::Help;
      help.text = HeadlessUsage();
      // Flags are matched without an inline value, so "--dry-run=1" falls through to the unknown
      // option message.
      return help;
    } else if (arg == wxS("--run") && !inlineValue) {
      run = true;
    } else if (arg == wxS("--dry-run") && !inlineValue) {
      out.dryRun = true;
    } else if (arg == wxS("--watch") && !inlineValue) {
      out.watch = true;
    } else if (arg == wxS("--resume-failed") && !inlineValue) {
      out.resumeFailed = true;
    } else if ((arg == wxS("-v") || arg == wxS("--verbose")) && !inlineValue) {
      out.verbose = true;
    } else if (arg == wxS("--export-jobs") || arg == wxS("--command") || arg == wxS("--joblog") ||
               arg == wxS("--list") || arg == wxS("--jobs")) {
      const std::optional<wxString> v = value();
      // An empty value is refused like a missing one, which lets the later code read an empty
      // joblog, list or command as not given.
      if (!v || v->empty()) return needsValue();
      if (arg == wxS("--export-jobs")) {
        exportJobs = true;
        out.exportFile = *v;
      } else if (arg == wxS("--command")) {
        out.command = *v;
      } else if (arg == wxS("--joblog")) {
        out.joblog = *v;
      } else if (arg == wxS("--list")) {
        out.list = *v;
      } else {
        long jobs = -1;
        // The whole text must be a number, so "4x" is refused; 0 is allowed. The upper limit also
        // keeps the cast to int below exact.
        if (!v->ToLong(&jobs) || jobs < 0 || jobs > kMaxJobs)
          return Refused(wxString::Format(L"--jobs の値 %s は 0 から %d までの整数ではありません．",
                                          *v, kMaxJobs));
        out.jobs = static_cast<int>(jobs);
      }
    } else {
      // Quotes args[i] because `arg` may have lost its "=value" part by now.
      return Refused(wxString::Format(
          L"%s というオプションはありません．（--help で使い方を表示します）", args[i]));
    }
  }
  // Combinations are checked after the loop, so the order in which the options were given does not
  // matter.
  if (run && exportJobs)
    return Refused(wxString(L"--run と --export-jobs は一緒に指定できません．"));
  if (out.watch && (exportJobs || out.dryRun))
    return Refused(wxString::Format(L"--watch と %s は一緒に指定できません．",
                                    exportJobs ? wxS("--export-jobs") : wxS("--dry-run")));
  if (out.resumeFailed && out.joblog.empty())
    return Refused(wxString(L"--resume-failed は --joblog と一緒に指定します．"));
  out.mode = exportJobs ? HeadlessArguments::Mode::Export : HeadlessArguments::Mode::Run;
  return out;
}

std::optional<ExecSettings> CommandSettingsNamed(wxConfigBase& config, const wxString& name) {
  // Keys are read relative to the current path, which a caller may have left inside a group.
  config.SetPath(wxS("/"));
  // The commands as the window has them: every command key of its own, the rest global.
  const StartupSettings settings = ReadStartupSettings(config);
  if (name.empty()) return settings.exec;
  const std::optional<size_t> found = settings.commands.Find(name);
  if (!found) return std::nullopt;
  return WithGlobalsOf(settings.commands.At(*found).settings, settings.exec);
}

int RunWithoutWindow(const HeadlessArguments& args, const wxString& folder, FILE* out, FILE* err) {
  if (args.mode == HeadlessArguments::Mode::Help) {
    // Help and refusals are written before the log or settings are touched, so they do not depend
    // on a readable kelvane.ini. Their text already ends in a newline.
    const std::string bytes(args.text.utf8_str());
    fwrite(bytes.data(), 1, bytes.size(), out);
    return 0;
  }
  if (args.mode == HeadlessArguments::Mode::Refuse) {
    const std::string bytes(args.text.utf8_str());
    fwrite(bytes.data(), 1, bytes.size(), err);
    return 2;
  }
  // Kelvane's own warnings go to `err` as they come, without the log's time stamp.
  StreamLog log(err);
  // Puts the log back on every return path. Declared after `log`, it is destroyed first, so wxLog
  // no longer points at `log` when that goes; `config`, declared later still, goes earlier, while
  // its messages still reach `err`.
  struct RestoreLog {
    wxLog* previous;
    wxString timestamp = wxLog::GetTimestamp();
    ~RestoreLog() {
      wxLog::FlushActive();
      wxLog::SetActiveTarget(previous);
      wxLog::SetTimestamp(timestamp);
    }
  } restoreLog{wxLog::SetActiveTarget(&log)};
  wxLog::SetTimestamp(wxString());

  std::unique_ptr<wxFileConfig> config = OpenSettingsStore(SettingsFilePath(folder));
  // Brings out warnings about reading kelvane.ini before the messages that follow.
  wxLog::FlushActive();
  std::optional<ExecSettings> settings = CommandSettingsNamed(*config, args.command);
  if (!settings) {
    Print(err, wxString::Format(L"kelvane: %s という名前のコマンドは kelvane.ini にありません．",
                                args.command));
    return 2;
  }
  // Must come before the recipe is built from the settings. The optional tells "--jobs 0" from no
  // option at all.
  if (args.jobs) settings->jobs = *args.jobs;
  if (const std::optional<wxString> missing = MissingProgramMessage(*settings)) {
    Print(err, wxS("kelvane: ") + *missing);
    return 2;
  }
  RunRecipe recipe = RunCommandRecipe(*settings);
  GatheredRows rows = GatherRows(args, folder, settings->FolderExtension(), err);

  if (args.mode == HeadlessArguments::Mode::Export) {
    long count = 0;
    const std::string text = JobsFileText(rows.paths, rows.extensions, recipe, &count);
    const wxString file = AbsoluteAsGiven(args.exportFile, folder);
    if (const std::optional<wxString> reason = SaveFileSafely(file, text)) {
      Print(err, wxString::Format(L"kelvane: %s に書き込めませんでした．（%s）", file, *reason));
      return 1;
    }
    Print(out, wxString::Format(L"%ld 件のジョブを %s に書き出しました．", count, file));
    // The file has been written even when the status is 1 for a path that could not be added.
    return rows.missing ? 1 : 0;
  }

  // As the window refuses to run: nothing may overwrite a listed file or another's output.
  std::vector<ListedFile> listed;
  for (size_t i = 0; i < rows.paths.size(); ++i)
    listed.push_back(ListedFile{rows.paths[i], rows.extensions[i]});
  // Checks the whole list, including rows that --resume-failed leaves out later, and applies to
  // --dry-run too.
  const std::vector<wxString> clashes = OutputClashes(listed, nullptr, *settings);
  if (!clashes.empty()) {
    for (const wxString& line : clashes) Print(err, wxS("kelvane: ") + line);
    Print(err, wxString(L"kelvane: 出力がリストのファイルか他の行の出力を上書きするので，実行しません．"));
    return 1;
  }

  UnfinishedRecord record(folder + wxFILE_SEP_PATH + UnfinishedRecord::kFileName);
  record.Load();
  // Loaded into the recipe before rows are planned or run, so --dry-run plans with the same record
  // as a real run.
  recipe.unfinished = record.Paths();
  recipe.unfinishedFiles = UnfinishedFiles(recipe.unfinished);

  if (args.dryRun) {
    int runs = 0;
    for (size_t i = 0; i < rows.paths.size(); ++i) {
      const RowPlan plan = PlanRow(rows.paths[i], rows.extensions[i], recipe, PlanWording::DryRun);
      for (const wxString& line : plan.lines) Print(out, line);
      if (plan.kind == RowPlan::Kind::Run) ++runs;
    }
    Print(out, wxString::Format(L"%d 件を実行します．（確認のみ）", runs));
    // Returns before the joblog is opened, so --dry-run does not empty an existing one.
    return rows.missing ? 1 : 0;
  }

  // The joblog: with --resume-failed the jobs that are done there are left out.
  std::vector<long> numbers = JobNumbers(rows.extensions, recipe);
  JobLogWriter joblog;
  std::vector<size_t> taken;  // the gathered rows to run
  std::set<long> done;
  if (!args.joblog.empty()) {
    const wxString file = AbsoluteAsGiven(args.joblog, folder);
    if (args.resumeFailed) {
      int error = 0;
      const std::optional<std::string> bytes = ReadRegularFile(file, 256 * 1024 * 1024, &error);
      // A joblog that does not exist yet just means that nothing is done. Another read failure
      // ends here, since otherwise finished jobs would run again.
      if (!bytes && error != ENOENT) {
        Print(err, wxString::Format(L"kelvane: %s を読めませんでした．（%s）", file,
                                    SystemReason(error)));
        return 2;
      }
      if (bytes) done = DoneJobs(ParseJobLog(*bytes));
    }
    wxString reason;
    // Without --resume-failed an existing joblog is overwritten.
    if (!joblog.Open(file, args.resumeFailed, &reason)) {
      Print(err, wxString::Format(L"kelvane: %s に書き込めません．（%s）", file, reason));
      return 2;
    }
  }
  for (size_t i = 0; i < rows.paths.size(); ++i) {
    // Rows numbered 0 are always taken. With numbers {1, 0, 2} and job 1 done, indexes 1 and 2
    // remain.
    if (numbers[i] != 0 && done.count(numbers[i])) continue;
    taken.push_back(i);
  }

  // In place before the runner starts, so a stop request still lets the results, the unfinished
  // record and the summary be written.
  InstallQuitSignalHandlers();
  const auto began = std::chrono::steady_clock::now();
  Passes passes(rows, numbers, joblog, args.verbose, out);
  bool stopped = false;
  if (!args.watch) {
    stopped = !passes.Run(taken, recipe, {});
  } else {
    stopped = !WatchWithoutWindow(passes, rows, numbers, taken, recipe, *settings, args, folder,
                                  out);
  }
  std::vector<RowResult> results;
  // One result per row, in list order. Rows left out by --resume-failed are absent and do not
  // affect the summary or status.
  for (const auto& [row, result] : passes.Latest()) {
    results.push_back(result);
    record.Note(rows.paths[row], result);
  }
  // A failed save is reported but does not change the exit status.
  if (const std::optional<wxString> reason = record.Save())
    Print(err,
          wxString::Format(L"kelvane: %s を保存できませんでした．（%s）", record.File(), *reason));
  RunSummary summary = SummarizeResults(results);
  summary.stopped = stopped;
  summary.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - began)
                          .count();
  if (stopped) Print(out, wxString(L"中止しました．"));
  Print(out, SummaryText(summary));
  // Follows the rows' outcomes and not `stopped`, so a watch ended by Ctrl-C returns 0 if each
  // row's last result was good and no path was missing.
  return StatusOf(results, rows.missing);
}
