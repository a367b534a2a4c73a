#pragma once
// The user's named commands (コマンド): one of them is the current one, which the run
// command, the settings dialog's fields and the root keys of kelvane.ini hold; the others
// wait in the list until chosen. Plain values: nothing here knows a window or a file.

#include <wx/string.h>

#include <optional>
#include <utility>
#include <vector>

#include "settings/ExecSettings.h"

/// The name of the command a settings file without `command_name` has.
wxString DefaultCommandName();

struct NamedCommand {
  wxString name;
  /// The command's keys; the fields that belong to no one command (see WithGlobalsOf) are
  /// not the command's and are ignored here.
  ExecSettings settings;
};

/// A list of commands with unique, non-empty names, never empty, one of them current.
class NamedCommands {
 public:
  /// One command, DefaultCommandName() with DefaultExecSettings().
  NamedCommands();
  /// The commands in this order, `current` the current one (the first when out of range).
  /// Names are trimmed; an empty one becomes 「コマンド N」 (N its place from 1). The
  /// current command keeps its name; another whose name the current one or a command before
  /// it has gets 「 (2)」, 「 (3)」, … as FreeName gives. An empty list gives what
  /// NamedCommands() gives.
  NamedCommands(std::vector<NamedCommand> commands, size_t current);

  size_t Count() const { return m_commands.size(); }
  const NamedCommand& At(size_t index) const { return m_commands.at(index); }
  const std::vector<NamedCommand>& All() const { return m_commands; }
  size_t CurrentIndex() const { return m_current; }
  const NamedCommand& Current() const { return m_commands[m_current]; }
  /// The commands' names in list order.
  std::vector<wxString> Names() const;
  /// The place of the command named `name` exactly.
  std::optional<size_t> Find(const wxString& name) const;

  /// Makes command `index` the current one; false (and nothing changes) when out of range.
  bool MakeCurrent(size_t index);
  /// Replaces command `index`'s settings.
  void SetSettings(size_t index, const ExecSettings& settings);

  /// Why `name` (trimmed) cannot name command `index` (nothing: a new command): empty, or
  /// another command's name. Empty text when it can.
  wxString NameProblem(const wxString& name, std::optional<size_t> index = std::nullopt) const;
  /// `base` (trimmed) when no command has it, else the first free of 「base (2)」,
  /// 「base (3)」, …; a base ending in such a number counts on from the bare name.
  wxString FreeName(const wxString& base) const;

  /// Appends a command; its place, or nothing when NameProblem refuses the name.
  std::optional<size_t> Add(const wxString& name, const ExecSettings& settings);
  /// A copy of command `index` right after it, named FreeName of its name; the copy's place.
  size_t Duplicate(size_t index);
  /// False (and nothing changes) when NameProblem refuses the name.
  bool Rename(size_t index, const wxString& name);
  /// Removes command `index`; the last command left cannot be removed (false). When the
  /// current one goes, the command that takes its place (or the one before, at the end)
  /// becomes current.
  bool Remove(size_t index);
  /// Appends `commands` after the list; a name some command already has becomes FreeName of
  /// it. Returns the (name as given, name taken) of each renamed one, in order.
  std::vector<std::pair<wxString, wxString>> Import(const std::vector<NamedCommand>& commands);

 private:
  std::vector<NamedCommand> m_commands;
  size_t m_current = 0;
};

/// The commands a first start offers beside the default (which stays the current one and
/// first): ready commands for what Debian and TeX Live ship.
std::vector<NamedCommand> ReadyCommands();

/// The command's name as the list and the menu show it: marked 「（見つかりません）」 when
/// its program was not found.
wxString CommandLabel(const NamedCommand& command, bool programFound);
