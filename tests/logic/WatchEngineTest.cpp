// Watching listed files: when a changed file runs again (one run for a burst, once more
// after a change during its run, never more than the free slots), which files are the
// command's outputs, and a gone file told once. A fake clock drives the engine; the real
// system watcher is tested on real files in FolderWatcherTest.cpp.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <set>
#include <vector>

#include "exec/WatchEngine.h"
#include "exec/WatchedFiles.h"
#include "support/Platform.h"

namespace {
constexpr WatchTiming kTiming{100, 1000};

struct Files {
  std::set<wxString> gone;
  std::function<bool(const wxString&)> Exists() const {
    return [this](const wxString& path) { return !gone.count(path); };
  }
};

WatchEngine EngineOf(const std::vector<wxString>& paths) {
  WatchEngine engine(kTiming);
  for (const wxString& path : paths) engine.Watch(path);
  return engine;
}

// A burst of writes gives one run once the file has been quiet for the settling time; a
// file that never stops changing still runs once the longest wait has passed; a file that
// is not watched (an output, say) is never due.
TEST(WatchEngine, ABurstOfChangesRunsOnceAfterItSettles) {
  Files files;
  WatchEngine engine = EngineOf({"/w/a.dvi", "/w/b.dvi"});
  for (long long t = 0; t < 100; ++t) engine.Changed("/w/a.dvi", t);  // 100 writes, 1 ms apart
  engine.Changed("/w/a.pdf", 50);
  EXPECT_TRUE(engine.TakeDue(150, 4, files.Exists()).run.empty()) << "before it settled";
  ASSERT_TRUE(engine.NextDue().has_value());
  EXPECT_EQ(*engine.NextDue(), 199);
  const WatchEngine::Due due = engine.TakeDue(199, 4, files.Exists());
  EXPECT_EQ(due.run, std::vector<wxString>{"/w/a.dvi"});
  EXPECT_TRUE(engine.TakeDue(10000, 4, files.Exists()).run.empty()) << "one run per burst";
  engine.Ended(due.run, 300);
  EXPECT_FALSE(engine.NextDue().has_value());

  // Changes every 50 ms for ever: due 1000 ms after the first.
  for (long long t = 2000; t < 3500; t += 50) {
    engine.Changed("/w/b.dvi", t);
    const auto run = engine.TakeDue(t, 4, files.Exists()).run;
    if (!run.empty()) {
      EXPECT_EQ(t, 3000);
      EXPECT_EQ(run, std::vector<wxString>{"/w/b.dvi"});
      engine.Ended(run, t);
    }
  }
}

// A change while its row runs gives one more run after, however many changes came; a file
// written during each of its runs (the command writes it) rests after a few, until it
// changes while no run has it.
TEST(WatchEngine, AChangeDuringItsRunRunsOnceMoreAfterButNeverForEver) {
  Files files;
  WatchEngine engine = EngineOf({"/w/a.dvi"});
  engine.Started({"/w/a.dvi"});  // the first run over the list
  EXPECT_EQ(engine.Running(), 1);
  for (long long t = 0; t < 20; ++t) engine.Changed("/w/a.dvi", t);
  EXPECT_FALSE(engine.NextDue().has_value()) << "nothing is due while it runs";
  long long now = 500;
  int runs = 0;
  for (int round = 0; round < 10; ++round) {
    const std::vector<wxString> resting = engine.Ended({"/w/a.dvi"}, now);
    if (!resting.empty()) {
      EXPECT_EQ(resting, std::vector<wxString>{"/w/a.dvi"});
      break;
    }
    now += 200;
    const auto run = engine.TakeDue(now, 1, files.Exists()).run;
    ASSERT_EQ(run.size(), 1u) << "round " << round;
    ++runs;
    engine.Changed("/w/a.dvi", now + 1);  // written during the run
  }
  EXPECT_EQ(runs, WatchEngine::kMaxChangedWhileRunning - 1);
  EXPECT_FALSE(engine.NextDue().has_value()) << "it rests";
  engine.Changed("/w/a.dvi", now + 1000);  // a change of its own
  EXPECT_EQ(engine.TakeDue(now + 2000, 1, files.Exists()).run.size(), 1u);
  // A run without a change during it ends quietly.
  EXPECT_TRUE(engine.Ended({"/w/a.dvi"}, now + 2100).empty());
  EXPECT_FALSE(engine.NextDue().has_value());
}

// At most as many files run as there are slots, in the order they were watched; the rest
// stay due for the next free slot.
TEST(WatchEngine, NoMoreRunThanTheFreeSlotsInListOrder) {
  Files files;
  WatchEngine engine = EngineOf({"/w/1.dvi", "/w/2.dvi", "/w/3.dvi", "/w/4.dvi", "/w/5.dvi"});
  for (const char* p : {"/w/5.dvi", "/w/3.dvi", "/w/1.dvi", "/w/4.dvi", "/w/2.dvi"})
    engine.Changed(p, 0);
  auto first = engine.TakeDue(200, 2, files.Exists()).run;
  EXPECT_EQ(first, (std::vector<wxString>{"/w/1.dvi", "/w/2.dvi"}));
  EXPECT_EQ(engine.Running(), 2);
  EXPECT_TRUE(engine.TakeDue(200, 0, files.Exists()).run.empty());
  engine.Ended(first, 300);
  EXPECT_EQ(engine.TakeDue(300, 2, files.Exists()).run,
            (std::vector<wxString>{"/w/3.dvi", "/w/4.dvi"}));
  EXPECT_EQ(engine.TakeDue(300, 2, files.Exists()).run, (std::vector<wxString>{"/w/5.dvi"}));
}

// A file gone when due is told once, however often it is touched while gone; an editor's
// save by rename (gone, then back within the settling time) is one run and no "missing";
// a file that comes back runs.
TEST(WatchEngine, AGoneFileIsToldOnceAndRunsWhenItComesBack) {
  Files files;
  WatchEngine engine = EngineOf({"/w/a.dvi", "/w/b.dvi"});
  engine.Gone("/w/a.dvi", 0);
  engine.Changed("/w/a.dvi", 10);  // renamed over
  WatchEngine::Due due = engine.TakeDue(200, 4, files.Exists());
  EXPECT_EQ(due.run, std::vector<wxString>{"/w/a.dvi"});
  EXPECT_TRUE(due.missing.empty());
  engine.Ended(due.run, 250);

  files.gone.insert("/w/b.dvi");
  engine.Gone("/w/b.dvi", 300);
  due = engine.TakeDue(500, 4, files.Exists());
  EXPECT_TRUE(due.run.empty());
  EXPECT_EQ(due.missing, std::vector<wxString>{"/w/b.dvi"});
  engine.Gone("/w/b.dvi", 600);
  EXPECT_TRUE(engine.TakeDue(800, 4, files.Exists()).missing.empty()) << "told once";
  files.gone.clear();
  engine.Changed("/w/b.dvi", 900);
  due = engine.TakeDue(1100, 4, files.Exists());
  EXPECT_EQ(due.run, std::vector<wxString>{"/w/b.dvi"});
  engine.Ended(due.run, 1200);
  // Gone again later: told again.
  files.gone.insert("/w/b.dvi");
  engine.Gone("/w/b.dvi", 1300);
  EXPECT_EQ(engine.TakeDue(1500, 4, files.Exists()).missing, std::vector<wxString>{"/w/b.dvi"});
}

/// `path` ("/w/a.dvi") as a full path of this system (C:\w\a.dvi on Windows).
wxString Native(const char* path) {
  wxString native(path);
  native.Replace(wxS("/"), wxString(wxFILE_SEP_PATH));
  return kOnWindows ? wxS("C:") + native : native;
}

// What is an input and what is the command's output.
TEST(WatchFilter, OutputsNeverCountAsInputs) {
  WatchFilter filter;
  filter.extension = "dvi";
  filter.outputExts = {"pdf", "dvi"};  // an output of the input's own extension is its input
  filter.outputFolders = {Native("/w/out")};
  struct Case {
    const char* path;
    bool output, input;
  };
  const Case cases[] = {
      {"/w/a.dvi", false, true},       {"/w/a.DVI", false, true},
      {"/w/a.pdf", true, false},       {"/w/a.PDF", true, false},
      {"/w/a.tex", false, false},      {"/w/out/a.dvi", true, false},
      {"/w/out/x/a.dvi", true, false}, {"/w/outer/a.dvi", false, true},
      {"/w/out", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filter.IsOutput(Native(c.path)), c.output) << c.path;
    EXPECT_EQ(filter.IsInput(Native(c.path)), c.input) << c.path;
  }
}

// The filter a command's settings give: its extension and output extensions in small
// letters, and a relative output folder in every folder of the list.
TEST(WatchFilter, TheSettingsGiveItsExtensionsAndOutputFolders) {
  ExecSettings settings;
  settings.extension = "DVI";
  settings.output_ext = "PDF";
  settings.made_ext = "log";
  settings.output_dir = "out";
  const std::vector<wxString> paths = {Native("/w/a.dvi"), Native("/v/b.dvi"), Native("/w/c.dvi")};
  WatchFilter filter = WatchFilterFor(settings, paths);
  EXPECT_EQ(filter.extension, wxString("dvi"));
  EXPECT_EQ(filter.outputExts, (std::vector<wxString>{"pdf", "log"}));
  EXPECT_EQ(filter.outputFolders, (std::vector<wxString>{Native("/v/out"), Native("/w/out")}));
  EXPECT_TRUE(filter.IsOutput(Native("/v/out/b.dvi")));

  settings.output_dir = Native("/all/pdf");
  settings.output_ext.clear();
  settings.made_ext.clear();
  filter = WatchFilterFor(settings, paths);
  EXPECT_TRUE(filter.outputExts.empty());
  EXPECT_EQ(filter.outputFolders, std::vector<wxString>{Native("/all/pdf")});
}
}  // namespace
