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
      L"  --help     この説明を表示して終了します．\n"
      L"  --version  バージョンを表示して終了します．\n"
      L"  --         これより後はすべてファイル名です（- で始まる名前に）．\n");
}
}  // namespace

StartArguments ParseStartArguments(const std::vector<wxString>& args) {
  StartArguments out;
  bool options = true;
  for (const wxString& arg : args) {
    if (options && arg == wxS("--")) {
      options = false;
    } else if (options && (arg == wxS("--help") || arg == wxS("-h"))) {
      return StartArguments{StartArguments::Action::Help, {}, Usage()};
    } else if (options && arg == wxS("--version")) {
      return StartArguments{StartArguments::Action::Version, {},
                            wxString::Format(wxS("%s %s\n"), kAppName, kAppVersion)};
    } else if (options && arg.length() > 1 && arg[0] == wxS('-')) {
      return StartArguments{
          StartArguments::Action::Refuse, {},
          wxString::Format(L"kelvane: %s というオプションはありません．（--help で使い方を表示します）\n",
                           arg)};
    } else {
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
