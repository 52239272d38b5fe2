#include "content/workspace_commands.h"

#include <cstring>

#include "app/frame/shutdown.h"
#include "commands/CommandInvocation.h"
#include "content/workspace/customize_workspace_dialog.h"
#include "content/workspace/new_workspace_dialog.h"
#include "content/workspace_manager.h"
#include "tbx_menu.h"

void customize_workspace_command(CommandInvocation*) { run_customize_workspace_dialog(); }

void new_workspace_command(CommandInvocation*) {
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  NewWorkspaceNames names(manager->GetCurrentName());
  if (names.RunDialog(true) != kNewWorkspaceOk) return;
  if (create_named_workspace(names)) manager->SwitchWorkspace(names.Name(), true);
}

void import_workspace_command(CommandInvocation*) { import_workspace(nullptr, true); }

int16_t import_workspace(const FileLocation* archive, bool check_version) {
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  TQZStringUTF8 name;
  if (manager->ImportArchive(name, archive)) manager->SwitchWorkspace(name, check_version);
  return 0;
}

void export_workspace_command(CommandInvocation*) {
  save_user_state();
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  manager->SaveWorkspaceFile();
  manager->ExportArchive(TQZStringUTF8(manager->GetCurrentName()));
}

void switch_workspace_from_menu(CommandInvocation* invocation) {
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  TbxMenuHandle menu = manager->WorkspaceMenu();
  if (!menu || !invocation || invocation->item < 1) return;
  // The fixed command of its own ("Default Workspace") goes back to the workspace a new user
  // starts in; the items after the fixed commands name their workspaces.
  if (invocation->item <= manager->FixedItemCount()) {
    manager->SwitchWorkspace(CWorkspaceManager::GetDefaultName(), true);
    return;
  }
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, invocation->item, text);
  // The item holds the name as system text, as the menu was built; made UTF-8 once, it is the
  // name again (a further portable conversion would make an accented name twice over).
  manager->SwitchWorkspace(TQZStringUTF8(text), true);
}


