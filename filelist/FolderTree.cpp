/*
 * Walks a folder tree without recursion and hands each file's path to a callback. Opening a folder
 * reads and sorts all its entries at once and pushes them on a stack; the walk takes the top
 * folder's next entry until none is left, then goes back to the parent. The identities of folders
 * already met are kept in a set, so a cycle of links ends there.
 */
#include "filelist/FolderTree.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "filelist/FolderListing.h"
#include "filelist/ListRules.h"

namespace {
struct OpenFolder {
  wxString path;
  std::vector<FolderEntry> entries;
  size_t next = 0;
};

bool Open(const wxString& path, std::vector<OpenFolder>* stack,
          const std::function<void(const wxString&, const wxString&)>& unreadable) {
  OpenFolder opened;
  opened.path = path;
  wxString reason;
  if (!ListFolderEntries(path, &opened.entries, &reason)) {
    unreadable(path, reason);
    return false;
  }
  const bool ignoreCase = !wxFileName::IsCaseSensitive();
  std::sort(opened.entries.begin(), opened.entries.end(),
            [ignoreCase](const FolderEntry& a, const FolderEntry& b) {
              return NaturalLess(a.name, b.name, ignoreCase);
            });
  stack->push_back(std::move(opened));
  return true;
}
}  // namespace

bool WalkFolderTree(const wxString& root, const std::function<bool(const wxString& path)>& file,
                    const std::function<void(const wxString& folder, const wxString& reason)>& unreadable,
                    const std::function<bool()>& stopped) {
  // The walk keeps its own stack: a tree of any depth never runs the thread out of stack.
  std::set<std::string> entered;
  entered.insert(FolderIdentity(root));
  std::vector<OpenFolder> stack;
  // A root that cannot be opened is reported and leaves the stack empty, so the walk returns true.
  Open(root, &stack, unreadable);
  while (!stack.empty()) {
    OpenFolder& top = stack.back();
    if (top.next == top.entries.size()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before a subfolder is pushed, so the parent resumes behind it. That push
    // can move the stack's elements: top and entry must not be used after Open.
    FolderEntry& entry = top.entries[top.next++];
    const wxString path = FolderEntryPath(top.path, entry.name);
    if (!entry.folder) {
      if (!file(path)) return false;
      continue;
    }
    // Without its identity a folder could be a way back up the tree: it is left out.
    if (entry.identity.empty()) {
      unreadable(path, wxString(L"フォルダを識別できません"));
      continue;
    }
    if (!entered.insert(entry.identity).second) continue;
    if (stopped && stopped()) return false;
    Open(path, &stack, unreadable);
  }
  return true;
}
