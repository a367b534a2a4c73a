#include "app/HeadlessRun.h"

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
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
#include "exec/RowPlan.h"
#include "exec/RunSession.h"
#include "exec/Runner.h"
#include "exec/UnfinishedRecord.h"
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
  fflush(stream);
}

// Kelvane's own warnings (an unreadable kelvane.ini, say) on standard error.
class StreamLog : public wxLog {
 public:
  explicit StreamLog(FILE* stream) : m_stream(stream) {}

 protected:
  void DoLogTextAtLevel(wxLogLevel, const wxString& text) override {
    Print(m_stream, wxS("kelvane: ") + text);
  }

 private:
  FILE* m_stream;
};

struct GatheredRows {
  std::vector<wxString> paths, extensions;
  bool missing = false;  // a path could not be added
};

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
      cannot(given, SystemReason(state.error ? state.error : ENOENT));
    } else if (!state.directory) {
      add(path);
    } else {
      std::vector<wxString> files;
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
    const bool fresh = !append || !wxFileExists(path) || StateOf(path).size == 0;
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
    if (!m_file.IsOpened()) return;
    m_file.Write(bytes.data(), bytes.size());
    m_file.Flush();
  }

 private:
  wxFFile m_file;
};

int StatusOf(const std::vector<RowResult>& results, bool missing) {
  for (const RowResult& result : results)
    if (result.outcome != RowOutcome::Success && result.outcome != RowOutcome::Skipped) return 1;
  return missing ? 1 : 0;
}
}  // namespace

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
    if (arg.StartsWith(wxS("--")) && arg.Find(wxS('=')) != wxNOT_FOUND) {
      inlineValue = arg.AfterFirst(wxS('='));
      arg = arg.BeforeFirst(wxS('='));
    }
    const auto value = [&]() -> std::optional<wxString> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    const auto needsValue = [&] {
      return Refused(
          wxString::Format(L"%s には値が要ります．（--help で使い方を表示します）", arg));
    };
    if (arg == wxS("--help") || arg == wxS("-h")) {
      HeadlessArguments help;
      help.mode = HeadlessArguments::Mode::Help;
      help.text = HeadlessUsage();
      return help;
    } else if (arg == wxS("--run") && !inlineValue) {
      run = true;
    } else if (arg == wxS("--dry-run") && !inlineValue) {
      out.dryRun = true;
    } else if (arg == wxS("--resume-failed") && !inlineValue) {
      out.resumeFailed = true;
    } else if ((arg == wxS("-v") || arg == wxS("--verbose")) && !inlineValue) {
      out.verbose = true;
    } else if (arg == wxS("--export-jobs") || arg == wxS("--command") || arg == wxS("--joblog") ||
               arg == wxS("--list") || arg == wxS("--jobs")) {
      const std::optional<wxString> v = value();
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
        if (!v->ToLong(&jobs) || jobs < 0 || jobs > kMaxJobs)
          return Refused(wxString::Format(L"--jobs の値 %s は 0 から %d までの整数ではありません．",
                                          *v, kMaxJobs));
        out.jobs = static_cast<int>(jobs);
      }
    } else {
      return Refused(wxString::Format(
          L"%s というオプションはありません．（--help で使い方を表示します）", args[i]));
    }
  }
  if (run && exportJobs)
    return Refused(wxString(L"--run と --export-jobs は一緒に指定できません．"));
  if (out.resumeFailed && out.joblog.empty())
    return Refused(wxString(L"--resume-failed は --joblog と一緒に指定します．"));
  out.mode = exportJobs ? HeadlessArguments::Mode::Export : HeadlessArguments::Mode::Run;
  return out;
}

std::optional<ExecSettings> CommandSettingsNamed(wxConfigBase& config, const wxString& name) {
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
  wxLog::FlushActive();
  std::optional<ExecSettings> settings = CommandSettingsNamed(*config, args.command);
  if (!settings) {
    Print(err, wxString::Format(L"kelvane: %s という名前のコマンドは kelvane.ini にありません．",
                                args.command));
    return 2;
  }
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
    return rows.missing ? 1 : 0;
  }

  UnfinishedRecord record(folder + wxFILE_SEP_PATH + UnfinishedRecord::kFileName);
  record.Load();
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
    return rows.missing ? 1 : 0;
  }

  // The joblog: with --resume-failed the jobs that are done there are left out.
  const std::vector<long> numbers = JobNumbers(rows.extensions, recipe);
  JobLogWriter joblog;
  std::vector<RunnerRow> runnerRows;
  std::vector<size_t> taken;  // the gathered row of each row run
  std::set<long> done;
  if (!args.joblog.empty()) {
    const wxString file = AbsoluteAsGiven(args.joblog, folder);
    if (args.resumeFailed) {
      int error = 0;
      const std::optional<std::string> bytes = ReadRegularFile(file, 256 * 1024 * 1024, &error);
      if (!bytes && error != ENOENT) {
        Print(err, wxString::Format(L"kelvane: %s を読めませんでした．（%s）", file,
                                    SystemReason(error)));
        return 2;
      }
      if (bytes) done = DoneJobs(ParseJobLog(*bytes));
    }
    wxString reason;
    if (!joblog.Open(file, args.resumeFailed, &reason)) {
      Print(err, wxString::Format(L"kelvane: %s に書き込めません．（%s）", file, reason));
      return 2;
    }
  }
  for (size_t i = 0; i < rows.paths.size(); ++i) {
    if (numbers[i] != 0 && done.count(numbers[i])) continue;
    taken.push_back(i);
    runnerRows.push_back(RunnerRow{rows.paths[i], rows.extensions[i]});
  }

  InstallQuitSignalHandlers();
  const auto began = std::chrono::steady_clock::now();
  std::mutex mutex;
  std::condition_variable wake;
  bool waiting = false;
  std::vector<RowResult> results(taken.size());
  std::map<long, RowTime> times;
  bool stopped = false;
  {
    Runner runner(std::move(runnerRows), recipe, ProgramTimings{}, [&] {
      std::lock_guard<std::mutex> lock(mutex);
      waiting = true;
      wake.notify_one();
    });
    bool stopAsked = false;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return waiting; });
        waiting = false;
      }
      if (QuitSignalReceived() && !stopAsked) {
        stopAsked = true;
        runner.RequestStop();
      }
      RunReport report = runner.Take();
      if (args.verbose)
        for (const wxString& line : report.lines) Print(out, line);
      for (const RowTime& time : report.times) times[time.row] = time;
      for (const auto& [row, result] : report.results) {
        const size_t i = taken[static_cast<size_t>(row)];
        results[static_cast<size_t>(row)] = result;
        Print(out, ResultText(result) + wxS("\t") + rows.paths[i]);
        const std::optional<std::pair<int, int>> status = JobLogStatus(result);
        if (!joblog.IsOpened() || numbers[i] == 0 || !status) continue;
        JobLogEntry entry;
        entry.seq = numbers[i];
        const auto time = times.find(row);
        if (time != times.end()) {
          entry.start = time->second.start;
          entry.runtime = time->second.seconds;
        }
        entry.exitval = status->first;
        entry.signal = status->second;
        entry.command = RowShellLine(rows.paths[i], recipe).value_or(wxString(wxS("false")));
        joblog.Write(JobLogLine(entry));
      }
      if (report.finished) {
        stopped = report.stopped;
        break;
      }
    }
  }
  for (size_t r = 0; r < taken.size(); ++r) record.Note(rows.paths[taken[r]], results[r]);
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
  return StatusOf(results, rows.missing);
}
