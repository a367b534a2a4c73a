#pragma once
// Keeping the outputs of listed files fresh: which watched file is due to run again and
// when. It knows nothing of windows, watchers or programs: it is fed what the watcher saw
// and the time, and hands out the files to run (at most as many as the free slots) and
// the files found gone. A file changed while its row runs runs once more after; a burst of
// changes gives one run once the file has been quiet for the settling time (or, for a file
// that never stops changing, once the longest wait has passed since the first change).

#include <wx/string.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

/// How long a changed file must stay quiet before its row runs, and the longest it waits
/// while changes keep coming (milliseconds).
struct WatchTiming {
  long long settleMs = 400;
  long long longestWaitMs = 4000;
};

class WatchEngine {
 public:
  explicit WatchEngine(WatchTiming timing = WatchTiming{}) : m_timing(timing) {}

  /// Watches `path` (a full path) from now on; nothing is due for it yet.
  void Watch(const wxString& path);
  bool Watches(const wxString& path) const { return m_files.count(path) > 0; }
  size_t Count() const { return m_files.size(); }

  /// The file was written, replaced or made at `now` (ms, any steady clock). Ignored for a
  /// file not watched.
  void Changed(const wxString& path, long long now);
  /// The file went away at `now`: it is checked once it has settled (it may come back, as
  /// with an editor's save by rename).
  void Gone(const wxString& path, long long now) { Changed(path, now); }

  /// The files were handed to a run (not by TakeDue: the first run over the list).
  void Started(const std::vector<wxString>& paths);
  /// The run of these files ended at `now`; a file changed meanwhile becomes due again,
  /// unless it did so after each of its last kMaxChangedWhileRunning runs with no change
  /// between them: then it is the command that writes it, and it rests until it changes
  /// while no run has it. Gives the files that rest so.
  std::vector<wxString> Ended(const std::vector<wxString>& paths, long long now);
  static constexpr int kMaxChangedWhileRunning = 3;

  struct Due {
    std::vector<wxString> run;      ///< to run now; they count as running until Ended
    std::vector<wxString> missing;  ///< gone when due; each told once until it comes back
  };
  /// What is due at `now`, in the order the files were watched: at most `slots` files to
  /// run (`exists` says whether a file is there; a due file that is not is missing).
  Due TakeDue(long long now, int slots, const std::function<bool(const wxString&)>& exists);
  /// When the next file falls due, if any does and is not running.
  std::optional<long long> NextDue() const;
  /// Files handed out and not ended.
  int Running() const { return m_running; }

 private:
  struct File {
    size_t order = 0;
    bool running = false;
    bool changedWhileRunning = false;
    int runsInARowChanged = 0;  ///< runs in a row during which the file changed
    bool missingTold = false;
    std::optional<long long> due;
    long long firstChange = 0;
  };
  WatchTiming m_timing;
  std::map<wxString, File> m_files;
  int m_running = 0;
};

/// Which files a watch runs: the command's inputs, never what the command makes. A file is
/// an output when it has the extension of the command's output (output_ext or made_ext,
/// unless that is the input's own) or lies in an output folder; it is an input when it has
/// the command's extension and is no output.
struct WatchFilter {
  wxString extension;                   ///< the command's, small letters
  std::vector<wxString> outputExts;     ///< small letters
  std::vector<wxString> outputFolders;  ///< full paths
  bool IsOutput(const wxString& fullPath) const;
  bool IsInput(const wxString& fullPath) const;
};
