/*
 * Turns the command line into a StartArguments value and carries out the outcomes that need no
 * window. ParseStartArguments goes through the arguments once, from left to right, gathering paths
 * and the joblog; help, version or a refusal returns at once with text to print.
 * AnswerWithoutWindow then prints that text and gives an exit status, or gives nothing so that the
 * caller goes on to start.
 */
#include "app/StartArguments.h"

#include <cstdio>

#include "core/Constants.h"

namespace {
wxString Usage() {
  return wxString::Format(
      L"使い方: kelvane [ファイル|フォルダ]...\n"
      L"指定したファイル（フォルダならその直下のファイル）をリストに加えて起動します．\n"
      L"設定は今のフォルダの kelvane.ini から読みます．\n"
      L"\n"
      L"  --joblog ファイル  ジョブログ（GNU parallel の --joblog）の結果を結果の列に入れます．\n"
      L"  --run      ウィンドウを開かずに実行します（kelvane --run --help で説明を表示します）．\n"
      L"  --export-jobs ファイル  ジョブとして書き出します（kelvane --run --help を参照）．\n"
      L"  --help     この説明を表示して終了します．\n"
      L"  --version  バージョンを表示して終了します．\n"
      L"  --         これより後はすべてファイル名です（- で始まる名前に）．\n");
}
}  // namespace

StartArguments ParseStartArguments(const std::vector<wxString>& args) {
  StartArguments out;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const wxString& arg = args[i];
    if (options && (arg == wxS("--joblog") || arg.StartsWith(wxS("--joblog=")))) {
      const bool inlineValue = arg != wxS("--joblog");
      // Only the separate form can lack its value: "--joblog=" passes with an empty one.
      if (!inlineValue && i + 1 >= args.size())
        return StartArguments{
            StartArguments::Action::Refuse,
            {},
            {},
            wxString(L"kelvane: --joblog には値が要ります．（--help で使い方を表示します）\n")};
      // The next argument is taken whatever it looks like, so "--joblog --help" names a file
      // "--help". AfterFirst cuts at the first "=" only: "--joblog=a=b" gives "a=b". A repeated
      // option replaces the earlier value.
      out.joblog = inlineValue ? arg.AfterFirst(wxS('=')) : args[++i];
    } else if (options && arg == wxS("--")) {
      options = false;
    } else if (options && (arg == wxS("--help") || arg == wxS("-h"))) {
      return StartArguments{StartArguments::Action::Help, {}, {}, Usage()};
    } else if (options && arg == wxS("--version")) {
      return StartArguments{StartArguments::Action::Version,
                            {},
                            {},
                            wxString::Format(wxS("%s %s\n"), kAppName, kAppVersion)};
    } else if (options && arg.length() > 1 && arg[0] == wxS('-')) {
      // Paths gathered so far are dropped, so one unknown option keeps the whole start from
      // happening.
      return StartArguments{
          StartArguments::Action::Refuse,
          {},
          {},
          wxString::Format(
              L"kelvane: %s というオプションはありません．（--help で使い方を表示します）\n", arg)};
    } else {
      // An empty argument lands here too, as does "--help" once "--" has been seen.
      out.paths.push_back(arg);
    }
  }
  return out;
}

std::optional<int> AnswerWithoutWindow(const StartArguments& start) {
  if (start.action == StartArguments::Action::Start) return std::nullopt;
  const bool refused = start.action == StartArguments::Action::Refuse;
  FILE* stream = refused ? stderr : stdout;
  const wxScopedCharBuffer bytes = start.text.utf8_str();
  fwrite(bytes.data(), 1, bytes.length(), stream);
  fflush(stream);
  return refused ? 2 : 0;
}
