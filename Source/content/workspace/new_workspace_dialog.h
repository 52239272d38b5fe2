// The New Workspace dialog: the name of the workspace to make and the workspace it starts as a
// copy of, or the program's defaults. Interface thread only.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"

struct LegacyPopup;

constexpr int16_t kNewWorkspaceDialog = 123;
constexpr int16_t kWorkspacePopupMenu = 210;
constexpr int16_t kNewWorkspaceOk = 0;
constexpr int16_t kNewWorkspaceCancelled = -128;
constexpr int16_t kNewWorkspaceNoDialog = -109;

class NewWorkspaceNames {
 public:
  // The base the pop-up starts on (the current or the selected workspace).
  explicit NewWorkspaceNames(const TQZStringUTF8& base);
  // disable_menus: the caller has not disabled the main menus itself. 0 with a name that can be
  // a new workspace's folder, -128 when cancelled, -109 when the dialog cannot be had.
  int16_t RunDialog(bool disable_menus);
  const TQZStringUTF8& Name() const { return name_; }
  // Empty when the user chose to start from the program's defaults.
  TQZStringUTF8 BaseWorkspace() const;
  // What the OK button asks of a typed name: a folder name, none of the workspaces' and not
  // the defaults' entry.
  bool AcceptsName(const TQZStringUTF8& name) const;
  void SetBase(const TQZStringUTF8& base) { base_ = base; }

 private:
  TQZStringUTF8 name_;
  TQZStringUTF8 base_;
  TQZStringUTF8 default_label_;
};

// Makes the workspace the dialog named, from its chosen base. When its folder cannot be made the
// user is told why, and false says the caller must not go on to it.
bool create_named_workspace(const NewWorkspaceNames& names);

// The defaults' entry of the pop-up (item 15 of string list 1005).
TQZStringUTF8 default_workspace_entry();
// Fills the pop-up's menu with the workspaces (after the defaults' entry when asked) and selects
// the item of the name, else the first. Returns 1.
int16_t fill_workspace_popup(LegacyPopup* popup, bool with_default_entry, const TQZStringUTF8& select);
// Frees the workspaces' pop-up menu the dialogs share; the next dialog loads it again.
void release_workspace_popup_menu();
