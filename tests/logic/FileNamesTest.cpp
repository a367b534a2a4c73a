// Files whose names are Japanese or outside the Windows ANSI code page (CP932 on Japanese
// Windows): looked at, copied and replaced under their own names on every platform.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "core/FileOps.h"
#include "core/SafeCopy.h"
#include "core/SafeSave.h"
#include "support/Scratch.h"

namespace {
TEST(FileNames, JapaneseNamesAndNamesOutsideTheCodePageAreFoundCopiedAndReplaced) {
  for (const wchar_t* name : {L"写真 1.jpg", L"caf\u00e9 \u0444.dvi", L"\U0001F600.eps"}) {
    SCOPED_TRACE(wxString(name).utf8_string());
    ScratchDir dir;
    ASSERT_TRUE(wxMkdir(dir / L"出力"));
    const wxString source = dir / name;
    const wxString target = dir / L"出力" + wxFILE_SEP_PATH + name;
    ASSERT_TRUE(WriteBytes(source, "bytes of the file"));

    const FileState state = StateOf(source);
    EXPECT_TRUE(state.exists);
    EXPECT_TRUE(state.regular);
    EXPECT_EQ(state.size, 17u);

    const CopyResult copied = CopyFileSafely(source, target, {});
    EXPECT_EQ(copied.outcome, CopyOutcome::kCopied) << copied.reason.utf8_string();
    EXPECT_EQ(ReadBytes(target), "bytes of the file");
    // A second copy replaces the first.
    ASSERT_TRUE(WriteBytes(source, "newer"));
    EXPECT_EQ(CopyFileSafely(source, target, {}).outcome, CopyOutcome::kCopied);
    EXPECT_EQ(ReadBytes(target), "newer");

    EXPECT_TRUE(ReplaceFileContents(source, "replaced"));
    EXPECT_EQ(ReadBytes(source), "replaced");
    const wxString fresh = dir / L"新しい " + name;
    EXPECT_TRUE(ReplaceFileContents(fresh, "made"));
    EXPECT_EQ(ReadBytes(fresh), "made");
  }
}
}  // namespace
