// The workspace manager: the start-up reading of the preferences and the workspace, and the
// singleton that marks the workspace as loaded. The preference records belong to the shell,
// whose readers it calls. Interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palettes/CDropDownListControl.h"
#include "QZStringUTF8.h"
#include "tbx_menu.h"
#include "TbxFileLocation.h"

// The workspace a new user starts in: item 1 of string list 1006, this name without it.
constexpr int16_t kWorkspaceNameList = 1006;
constexpr const char* kDefaultWorkspaceName = "Default";
constexpr const char* kWorkspaceNameFile = "Workspace.name";
constexpr const char* kWorkspaceFile = "Workspace.xml";

class CWSMRootElement;

class CWorkspaceManager {
 public:
  // Created on first use; deleted by delete_workspace_manager.
  static CWorkspaceManager* Instance();
  // The end of the program's start-up: from here on the workspace counts as loaded.
  void FinishStartup() { loaded_ = true; }
  bool IsLoaded() const { return loaded_; }
  // The current workspace's name: the folder of the user's folders that holds its content.
  const TQZStringUTF8& GetCurrentName() const { return current_name_; }

  // The folder that holds one folder per workspace and the name file of the current one (UTF-8
  // path); the current name starts as the default and then as the name file says.
  void SetWorkspacesFolder(const std::string& path);
  const std::string& WorkspacesFolder() const { return workspaces_folder_; }
  // The names of the workspace folders, in the order the folder lists them.
  std::vector<std::string> ListWorkspaces() const;
  // True when anything in the workspaces folder, a file as well as a workspace, has this name.
  bool NameIsTaken(const std::string& name) const;
  // Item 1 of string list 1006 (the name a new user's workspace has).
  static TQZStringUTF8 GetDefaultName();
  std::string GetNameFilePath() const;
  // The name file takes the current name and one carriage return; a failure is silent.
  void WriteCurrentNameFile() const;
  // The tree into the current workspace's Workspace.xml; false when it cannot be written.
  bool SaveWorkspaceFile();
  // The user's settings, then the workspace's file.
  void SaveWorkspace();
  // A folder for the new workspace: a copy of the based-on workspace with everything in it, or
  // an empty folder when based-on is empty. An existing folder stays as it is. False when the
  // workspace has no folder afterwards (the folder could not be made or copied).
  bool CreateWorkspace(const TQZStringUTF8& name, const TQZStringUTF8& based_on);
  // The workspace's folder with everything in it; the caller decides what may go.
  void DeleteWorkspace(const TQZStringUTF8& name);
  // Leaves the current workspace for the named one: the old one is saved, everything the
  // workspace customises is read again from the new one's folder. False, and nothing done, when
  // the name is empty or the current one. With check_version a workspace of another version is told.
  bool SwitchWorkspace(const TQZStringUTF8& name, bool check_version);
  // Packs the named workspace's folder into an archive the user names (nothing is told).
  void ExportArchive(const TQZStringUTF8& name);
  // Unpacks an archive into a new workspace folder under a free name (out). Before the menu is
  // attached a given archive only waits until the end of start-up. False when no folder was
  // made: the user cancelled, the archive could not be unpacked, or every candidate name is
  // taken.
  bool ImportArchive(TQZStringUTF8& out_name, const FileLocation* archive);
  // At the end of start-up: the archive that arrived before the menus existed is imported.
  void RunPendingImport();
  bool HasPendingImport() const { return pending_ != 0; }

  // The Workspace submenu, handed over once by the menu build: a separator ends its fixed
  // commands, the workspaces follow, the current one checked.
  void SetWorkspaceMenu(TbxMenuHandle menu);
  // The workspace's element tree, made on first use with the groups the program has.
  CWSMRootElement* GetRootElement();
  // The current workspace's Workspace.xml, in its folder of the workspaces folder; empty while
  // there is no workspaces folder.
  std::string GetWorkspaceFilePath() const;
  // Applies the current workspace's file to the tree; without a file the tree keeps what the
  // program's content gave it. True when the file was taken entirely.
  bool LoadWorkspaceFile();
  void RebuildWorkspaceMenu();
  void CheckWorkspaceItem(int16_t index);
  TbxMenuHandle WorkspaceMenu() const { return menu_; }
  int16_t FixedItemCount() const { return fixed_items_; }
  int16_t CheckedItem() const { return checked_item_; }
  bool Ready() const { return ready_; }

  // Applies the order, visibility and display names the workspace keeps for the selector
  // element of that kind and key to a selector's cells; cells the workspace hides are deleted
  // (but for the first of them when it hides them all).
  // An element the workspace does not hold leaves the cells as they are.
  void OrderSelectorCells(const std::string& kind, const std::string& key,
                          std::vector<CDropDownListControl::CellInfo*>& cells);
  // The same for the items of a list palette, which take their display names through
  // ApplyWorkspaceName.
  void OrderListItems(const std::string& kind, const std::string& key, std::vector<CListItem*>& items);
  // The arrangement of one selector element: the cell names in the user's order, those hidden,
  // and display names by cell name.
  struct SelectorArrangement {
    std::vector<std::string> order;
    std::vector<std::string> hidden;
    std::vector<std::pair<std::string, std::string>> names;
  };
  void SetSelectorArrangement(const std::string& kind, const std::string& key, SelectorArrangement arrangement);
  void ClearSelectorArrangements() { arrangements_.clear(); }

 private:
  const SelectorArrangement* FindArrangement(const std::string& kind, const std::string& key) const;
  // The arrangement given for the selector, else the one its element in the tree holds (made
  // into from_tree); null when the workspace holds neither.
  const SelectorArrangement* ArrangementFor(const std::string& kind, const std::string& key,
                                            SelectorArrangement& from_tree);
  CWorkspaceManager();
  ~CWorkspaceManager();
  friend void delete_workspace_manager();
  void ReadCurrentNameFile();
  bool loaded_ = false;
  bool ready_ = false;
  TbxMenuHandle menu_ = nullptr;
  int16_t fixed_items_ = 0;
  int16_t checked_item_ = 0;
  std::string workspaces_folder_;
  TQZStringUTF8 current_name_;
  std::vector<std::pair<std::string, SelectorArrangement>> arrangements_;  // by kind + '\n' + key
  CWSMRootElement* root_ = nullptr;
  FileLocation pending_archive_{};
  uint8_t pending_ = 0;
};

// After a library changed behind the workspace's back (a mover, another open library): the
// element of the tree with that tag, or the whole tree when there is none, is made again from
// the program's content and the workspace file read over it.
void reload_workspace_element(const std::string& key);
// After the open library of a kind changed (opened, or items moved by a mover): its catalogue
// reads its cells again without applying its selection; with renew_workspace the kind's group of
// the tree is made again from them and the workspace file read over it (the group then follows the
// library's order with the file's flags and names); last refresh_main fills the main selector
// again in the workspace's arrangement, keeping the current item where the library still has it
// and selecting the cell of the item in force.
void refresh_library_group(CDropDownListControl* catalog, CDropDownListControl* main, void (*refresh_main)(),
                           bool renew_workspace);
// After the open library of brushes changed: the brushes' subtree (or the whole tree when there
// is none) is made again and the workspace file read over it.
void reload_brushes_workspace_element();
// The tag of the element that stands for the brush libraries.
const std::string& brushes_element_key();
// Every library selector refills its cells from its open library in the workspace's order; with
// catalogues an open selector pop-up is closed first. The portfolio lists follow.
void refresh_library_selectors(bool with_catalogues);
// Every library selector and its catalogue made and filled where they are not yet: papers,
// looks, gradients, patterns, nozzles and weaves, each main selector before its catalogue.
void create_library_selectors();
// True when the workspace file read last carried no version: a workspace of no known version.
bool workspace_version_is_empty(const CWSMRootElement* root);

void delete_workspace_manager();
