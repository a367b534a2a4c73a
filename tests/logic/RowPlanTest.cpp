// What becomes of one row under a recipe: the one decision the run and the dry run share.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>
#include <iostream>
#include <filesystem>

#include "core/FileOps.h"
#include "core/TextUtil.h"
#include "exec/RowPlan.h"
#include "exec/Spawn.h"
#include "support/Platform.h"
#include "support/Scratch.h"

namespace {
// A recipe for dvi rows whose job writes `name`.pdf; "declined.dvi" it declines.
RunRecipe PdfRecipe(bool skipUpToDate) {
  RunRecipe recipe;
  recipe.extension = "dvi";
  recipe.skipUpToDate = skipUpToDate;
  recipe.jobFor = [](const wxString& /*folder*/, const wxString& name,
                     const std::function<void(const wxString&)>& log) -> std::optional<RowJob> {
    if (name == "declined.dvi") {
      log("declined " + name);
      return std::nullopt;
    }
    RowJob job;
    job.cmd.argv = {"tool", FileNameBytes(name)};
    job.cmd.shown = "tool " + name;
    job.upToDateOutput = name.BeforeLast('.') + ".pdf";
    return job;
  };
  return recipe;
}

// Sets a file's modification time to `seconds` after a whole second some days ago.
void SetTime(const wxString& path, double seconds) {
  using namespace std::chrono;
  using FileTime = std::filesystem::file_time_type;
  static const FileTime base =
      floor<std::chrono::seconds>(FileTime::clock::now()) - std::chrono::hours(24 * 30);
  std::error_code error;
  std::filesystem::last_write_time(
      NativePath(path), base + duration_cast<FileTime::duration>(duration<double>(seconds)),
      error);
  ASSERT_FALSE(error) << error.message();
}

TEST(RowPlan, EachRowGetsOneDecisionWordedForTheRunOrTheDryRun) {
  ScratchDir files;
  const wxString folder = FromFileNameBytes(*EnterableFolder(FileNameBytes(files.Path())));
  for (const char* name : {"new.dvi", "new.pdf", "old.dvi", "old.pdf", "half.dvi", "half.pdf",
                           "same.dvi", "same.pdf", "declined.dvi"})
    ASSERT_TRUE(WriteBytes(files / name, name));
  SetTime(files / "new.dvi", 2000);  // newer than its output
  SetTime(files / "new.pdf", 1000);
  SetTime(files / "old.dvi", 1000);  // its output is newer: up to date
  SetTime(files / "old.pdf", 2000);
  SetTime(files / "half.dvi", 10.5);  // newer by half a second, within the same second
  SetTime(files / "half.pdf", 10.0);
  SetTime(files / "same.dvi", 20.25);  // the same time: up to date
  SetTime(files / "same.pdf", 20.25);
  // Where setting a file's time keeps whole seconds only, the half-second case cannot be made.
  const bool halfSeconds = ModificationTime(files / "half.dvi") != ModificationTime(files / "half.pdf");
  const wxString missing = kOnWindows ? "Z:\\nonexistent\\x.dvi" : "/nonexistent/x.dvi";
  const wxString goTo = folder + L" に移動しました．", goingTo = folder + L" に移動します．";

  const struct {
    const char* what;
    wxString path;
    wxString extension;
    bool skip;
    RowPlan::Kind kind;
    RowOutcome outcome;
    std::vector<wxString> runLines;  // the dry run's differ in the two marked words only
  } cases[] = {
      {"other extension", files / "new.pdf", "pdf", true, RowPlan::Kind::OtherExtension,
       RowOutcome::Skipped, {L"ファイルの拡張子(pdf)が異なります．スキップします．"}},
      {"no folder", missing, "dvi", false, RowPlan::Kind::NoFolder, RowOutcome::StartFailed,
       {missing + L" 作業フォルダが見つかりません．スキップします．"}},
      {"declined by the recipe", files / "declined.dvi", "dvi", false, RowPlan::Kind::Declined,
       RowOutcome::Skipped, {goTo, "declined declined.dvi"}},
      {"up to date, skipping on", files / "old.dvi", "dvi", true, RowPlan::Kind::UpToDate,
       RowOutcome::Skipped, {goTo, L"old.pdf は最新です．スキップします．"}},
      {"up to date, skipping off", files / "old.dvi", "dvi", false, RowPlan::Kind::Run,
       RowOutcome::None, {goTo, L"tool old.dvi を実行中．．．"}},
      {"out of date, skipping on", files / "new.dvi", "dvi", true, RowPlan::Kind::Run,
       RowOutcome::None, {goTo, L"tool new.dvi を実行中．．．"}},
      {"newer by half a second, skipping on", files / "half.dvi", "dvi", true,
       RowPlan::Kind::Run, RowOutcome::None, {goTo, L"tool half.dvi を実行中．．．"}},
      {"the same time, skipping on", files / "same.dvi", "dvi", true, RowPlan::Kind::UpToDate,
       RowOutcome::Skipped, {goTo, L"same.pdf は最新です．スキップします．"}},
      {"no output yet, skipping on", files / "gone.dvi", "dvi", true, RowPlan::Kind::Run,
       RowOutcome::None, {goTo, L"tool gone.dvi を実行中．．．"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!halfSeconds && c.path == files / "half.dvi") {
      std::cerr << "[   NOTE   ] file times are set in whole seconds here; half-second case left out\n";
      continue;
    }
    const RowPlan run = PlanRow(c.path, c.extension, PdfRecipe(c.skip), PlanWording::Run);
    EXPECT_EQ(run.kind, c.kind);
    EXPECT_EQ(run.Outcome(), c.outcome);
    EXPECT_EQ(run.lines, c.runLines);
    EXPECT_EQ(run.job.has_value(), c.kind == RowPlan::Kind::Run);
    if (c.kind != RowPlan::Kind::OtherExtension && c.kind != RowPlan::Kind::NoFolder) {
      EXPECT_EQ(run.folder, folder);
    }

    const RowPlan dry = PlanRow(c.path, c.extension, PdfRecipe(c.skip), PlanWording::DryRun);
    std::vector<wxString> dryLines = c.runLines;
    for (wxString& line : dryLines) {
      if (line == goTo) line = goingTo;
      line.Replace(L"を実行中．．．", L"を実行します．");
    }
    EXPECT_EQ(dry.kind, c.kind);
    EXPECT_EQ(dry.lines, dryLines);
  }
}

// A folder that is there but cannot be entered is not called missing: the line gives the
// system's reason.
// A row whose last run failed is never up to date, whichever spelling of its path lists it
// now: through a linked folder, or with "./" (a failed run's broken output is not trusted).
TEST(RowPlan, AnUnfinishedFileIsNeverUpToDateUnderAnyOfItsNames) {
  ScratchDir files;
  ASSERT_TRUE(wxMkdir(files / "real"));
  ASSERT_TRUE(WriteBytes(files / "real/a.dvi", "dvi"));
  ASSERT_TRUE(WriteBytes(files / "real/a.pdf", "broken"));
  SetTime(files / "real/a.dvi", 1000);
  SetTime(files / "real/a.pdf", 2000);  // newer: up to date by its time
  RunRecipe recipe = PdfRecipe(true);
  recipe.unfinished = {files / "real/a.dvi"};  // as the failed run listed it
  recipe.unfinishedFiles = UnfinishedFiles(recipe.unfinished);
  std::vector<wxString> spellings = {files / "real/a.dvi", files / "real/./a.dvi"};
  if (!kOnWindows) {
    std::filesystem::create_directory_symlink("real", NativePath(files / "link"));
    spellings.push_back(files / "link/a.dvi");
  }
  for (const wxString& path : spellings) {
    const RowPlan plan = PlanRow(path, "dvi", recipe, PlanWording::Run);
    EXPECT_EQ(plan.kind, RowPlan::Kind::Run) << path;
  }
  // Not in the record: up to date.
  recipe.unfinished.clear();
  recipe.unfinishedFiles.clear();
  EXPECT_EQ(PlanRow(files / "real/a.dvi", "dvi", recipe, PlanWording::Run).kind,
            RowPlan::Kind::UpToDate);
}

TEST(RowPlan, AFolderThatCannotBeEnteredSaysWhy) {
  ScratchDir files;
  ASSERT_TRUE(WriteBytes(files / "file", "not a folder"));
  const wxString row = files / "file" + wxFILE_SEP_PATH + "x.dvi";
  const RowPlan plan = PlanRow(row, "dvi", PdfRecipe(false), PlanWording::Run);
  EXPECT_EQ(plan.kind, RowPlan::Kind::NoFolder);
  ASSERT_EQ(plan.lines.size(), 1u);
  const wxString& line = plan.lines[0];
  EXPECT_TRUE(line.StartsWith(row + L" 作業フォルダに移動できません．（")) << line.utf8_str();
  EXPECT_TRUE(line.EndsWith(L"）スキップします．")) << line.utf8_str();
  EXPECT_GT(line.length(), row.length() + 25) << "no reason given";
}

#ifndef __WINDOWS__
TEST(RowPlan, AFolderWithoutPermissionSaysSo) {
  ScratchDir files;
  ASSERT_TRUE(wxMkdir(files / "closed", 0700));  // root's, closed to others
  const wxString row = files / "closed/x.dvi";
  const std::optional<bool> told = AsUnprivilegedUser([&] {
    const RowPlan plan = PlanRow(row, "dvi", PdfRecipe(false), PlanWording::Run);
    return plan.kind == RowPlan::Kind::NoFolder && plan.lines.size() == 1 &&
           plan.lines[0] == row + L" 作業フォルダに移動できません．（Permission denied）スキップします．";
  });
  if (!told) GTEST_SKIP() << "needs root to become an unprivileged user";
  EXPECT_TRUE(*told);
}
#endif

TEST(RowPlan, AnyExtensionTakesEveryRowAndTheWorkingFolderStays) {
  ScratchDir files;
  const wxString before = wxGetCwd();
  RunRecipe recipe = PdfRecipe(false);
  recipe.anyExtension = true;
  const RowPlan plan = PlanRow(files / "picture.JPG", "jpg", recipe, PlanWording::Run);
  EXPECT_EQ(plan.kind, RowPlan::Kind::Run);
  EXPECT_EQ(wxGetCwd(), before);
}
}  // namespace
