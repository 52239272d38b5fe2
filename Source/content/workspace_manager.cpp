#include "content/workspace_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_choosing.h"
#include "app/dialogs/message_boxes.h"
#include "app/files/preferences.h"
#include "app/frame/menu_bars.h"
#include "app/frame/shutdown.h"
#include "app/frame/startup.h"
#include "commands/CommandBarManager.h"
#include "commands/ItemData.h"
#include "commands/document_menus.h"
#include "commands/user_files_folder.h"
#include "content/gradients/gradient_library.h"
#include "content/library_folders.h"
#include "kernel_paths.h"
#include "content/papers/paper_library.h"
#include "content/weaves/weave_library.h"
#include "Framework/CStringSubstitution.h"
#include "Framework/DataSourceSerializer.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/selector_caches.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "color/cm_settings.h"
#include "color/mixer/mixer_pad.h"
#include "plugins/plugin_host.h"
#include "scripts/script_startup.h"
#include "document/layers/layer_combine.h"
#include "files/file_paths.h"
#include "files/safe_file_write.h"
#include "scripts/script_palette.h"
#include "selection/library/library_choice.h"
#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/working_colours.h"
#include "content/contents_manager.h"
#include "content/preference_file.h"
#include "content/startup_library_steps.h"
#include "content/strokes_file.h"
#include "content/template_documents.h"
#include "effects/lighting/light_library.h"
#include "content/workspace_commands.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace/new_workspace_dialog.h"
#include "document/undo/undo_pool.h"
#include "QZFile.h"
#include "QZStringUTF8.h"
#include "tbx_resource.h"
#include "palettes/function_key_texts.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palettes_on_screen.h"
#include "palettes/palette_state.h"
#include "palettes/window_layouts.h"
#include "windows/preferences/cursor_sets.h"
#include "windows/preferences/preferences_dialog.h"
#include "windows/view_settings.h"

namespace {

// The separator after the fixed commands.
constexpr unsigned char kSeparatorItem[] = {2, '(', '-'};
constexpr size_t kLongestNameLine = 1022;
constexpr const char* kSwitchCommand = "MenuWorkspace|Default";
constexpr const char* kVersionMismatchKey = "Error Messages|Workspace Version Mismatch";
constexpr uint32_t kWorkspaceArchiveType = fourcc("BWS ");
constexpr int16_t kWorkspaceFileSetAsideMessage = 17;
constexpr int16_t kWorkspaceTexts = 1005;
constexpr int16_t kImportPrompt = 13, kExportPrompt = 14, kNotAnArchiveMessage = 16,
                  kNotExportedMessage = 17;
// The base name and then the base name with 1 to 998 after it.
constexpr int kImportCandidates = 999;

TQZStringUTF8 default_workspace_name() {
  std::wstring name;
  if (!get_indexed_wstring(name, kWorkspaceNameList, 1) || name.empty()) return TQZStringUTF8(kDefaultWorkspaceName);
  return TQZStringUTF8(name);
}

bool folder_exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

CWorkspaceManager*& instance() {
  static CWorkspaceManager* manager = nullptr;
  return manager;
}

}  // namespace

CWorkspaceManager* CWorkspaceManager::Instance() {
  if (!instance()) instance() = new CWorkspaceManager();
  return instance();
}

CWorkspaceManager::CWorkspaceManager() : current_name_(default_workspace_name()) {}

TQZStringUTF8 CWorkspaceManager::GetDefaultName() { return default_workspace_name(); }

CWorkspaceManager::~CWorkspaceManager() { delete root_; }

CWSMRootElement* CWorkspaceManager::GetRootElement() {
  if (!root_) root_ = new CWSMRootElement();
  return root_;
}

std::string CWorkspaceManager::GetWorkspaceFilePath() const {
  // Without a workspaces folder there is no file to read (nor a folder "/<name>" to look in).
  if (workspaces_folder_.empty()) return {};
  return workspaces_folder_ + TQZFile::fgSeparator + current_name_.Bytes() + TQZFile::fgSeparator + kWorkspaceFile;
}

bool CWorkspaceManager::LoadWorkspaceFile() {
  const std::string path = GetWorkspaceFilePath();
  CWSMRootElement* root = GetRootElement();
  const bool whole = root->Load(path);
  if (root->LastFileDamaged()) {
    // The next save writes the file again from what could be read: what the damaged file held
    // beyond that is kept in a copy beside it, and the user is told where.
    const std::string aside = set_aside_as_bad(path);
    const std::string kept = aside.empty() ? path : aside;
    notice_alert(filled_message(kStartupMessageList, kWorkspaceFileSetAsideMessage,
                                plat::display_text_from_utf8(kept.substr(kept.find_last_of('/') + 1)).c_str()));
  }
  return whole;
}

std::string CWorkspaceManager::GetNameFilePath() const {
  if (workspaces_folder_.empty()) return {};
  return workspaces_folder_ + TQZFile::fgSeparator + kWorkspaceNameFile;
}

void CWorkspaceManager::WriteCurrentNameFile() const {
  const std::string path = GetNameFilePath();
  if (path.empty()) return;
  write_stream_file_safely(path, [&](std::ostream& file) {
    file << current_name_.Bytes() << '\r';
    return true;
  });
}

bool CWorkspaceManager::SaveWorkspaceFile() { return GetRootElement()->Save(GetWorkspaceFilePath()); }

void CWorkspaceManager::SaveWorkspace() {
  save_user_state();
  SaveWorkspaceFile();
}

bool CWorkspaceManager::CreateWorkspace(const TQZStringUTF8& name, const TQZStringUTF8& based_on) {
  bool made = false;
  if (!workspaces_folder_.empty() && !name.Empty()) {
    const std::string target = workspaces_folder_ + TQZFile::fgSeparator + name.Bytes();
    std::error_code error;
    if (!based_on.Empty()) {
      // The current workspace's folder holds what was last saved; the copy is to start as the
      // user has it now.
      if (based_on.Bytes() == current_name_.Bytes() && !folder_exists(target)) SaveWorkspace();
      const std::string source = workspaces_folder_ + TQZFile::fgSeparator + based_on.Bytes();
      // The core file object's copy carries each file's type along: the libraries without a name
      // extension (the nozzles, the patterns) are known by it alone when the new workspace opens
      // them at the next start.
      if (folder_exists(source) && !folder_exists(target))
        if (std::unique_ptr<TQZFile> base{TQZFile::Create(TQZStringUTF8(source))})
          base->CopyFolderTo(TQZStringUTF8(target));
    } else if (!folder_exists(target)) {
      std::filesystem::create_directory(target, error);
    }
    made = folder_exists(target);
  }
  RebuildWorkspaceMenu();
  return made;
}

void CWorkspaceManager::DeleteWorkspace(const TQZStringUTF8& name) {
  // An empty name would name the workspaces folder itself.
  if (!workspaces_folder_.empty() && !name.Empty()) {
    std::error_code error;
    std::filesystem::remove_all(workspaces_folder_ + TQZFile::fgSeparator + name.Bytes(), error);
  }
  RebuildWorkspaceMenu();
}

bool CWorkspaceManager::SwitchWorkspace(const TQZStringUTF8& name, bool check_version) {
  // An empty name would make the workspace folder itself the workspace.
  if (name.Empty() || name.Bytes() == current_name_.Bytes()) return false;
  SaveWorkspace();
  // A recording or playback must not go on against another workspace's content; the script
  // library of the old workspace is closed with its sessions.
  end_script_sessions();
  CWSMRootElement* root = GetRootElement();
  root->DeleteChildren();
  // The renames and category names the old workspace gave are not the new one's.
  CStringSubstitution::Instance()->ClearOverrides();
  get_brush_category_lookup()->ClearOverrides();
  current_name_ = name;
  WriteCurrentNameFile();
  // The brush selectors hold the old workspace's order and names; they are made again below.
  delete_selector_cell_cache();
  destroy_brush_category_selectors();
  destroy_variant_selectors();
  // The preference documents are written to the old workspace's folder; later requests open the
  // new one's.
  Vantyr::Brisal::Framework::delete_data_source_serializers();
  // The new one's files are opened in place of the old one's from its folder below.
  ContentsManager::Instance()->CloseLibraries();
  root->PopulateChildren();
  LoadWorkspaceFile();
  reset_mixer_for_workspace();
  // Everything the workspace customises is read again from its folder; the steps' results do
  // not stop the switch (a workspace without its own copy of a library gets the shipped one).
  open_core_libraries();
  open_content_libraries();
  // A workspace of no known version cannot be trusted with its stored shortcuts and layout.
  if (workspace_version_is_empty(root)) {
    command_bar_manager().LoadFactoryShortcuts();
    take_default_palette_layout();
  }
  command_bar_manager().SelectShortcutTable("MainShortcutKeyTable");
  palette_resources_step();
  init_selectors_and_palettes_step();
  init_grid_overlays_step();
  refresh_library_selectors(true);
  reload_brushes_workspace_element();
  remember_brush_selection();
  resync_brush_selectors();
  refresh_variant_selector();
  // The background recording starts with the tool state, so it follows the brush selectors, as
  // at start-up.
  start_script_sessions();
  if (!palette_layout_was_defaulted()) apply_palette_layout();
  RebuildWorkspaceMenu();
  keep_palettes_on_screen();
  apply_cm_settings();
  if (check_version && root->Version() != CWSMRootElement::GetCurrentVersion())
    message_box_by_key(kVersionMismatchKey, 1);
  return true;
}

void CWorkspaceManager::ExportArchive(const TQZStringUTF8& name) {
  unsigned char prompt[256] = {}, default_name[256] = {};
  get_indexed_pstring(prompt, kWorkspaceTexts, kExportPrompt);
  name.ToPPtr(default_name);
  FileLocation chosen{};
  // An archive is one of the person's own files: it goes where they keep theirs, never into the
  // program's folders.
  FolderRef remembered = user_files_folder();
  if (!choose_save_file_spec(&chosen, prompt, default_name, kWorkspaceArchiveType, &remembered)) return;
  remember_user_files_folder(remembered);
  TQZStringUTF8 archive;
  // The archive does not exist yet: its name comes from the dialog in the code page, and taken
  // byte for byte it would name another file on the disk and read as other letters in the notice.
  if (!path_from_file_spec_converted(archive, chosen) || workspaces_folder_.empty()) return;
  const std::string folder = workspaces_folder_ + TQZFile::fgSeparator + name.Bytes();
  // The user would otherwise go away believing the workspace was kept in the archive.
  if (zip_folder_to_archive(folder.c_str(), archive.Bytes().c_str(), nullptr) != 0)
    notice_alert(filled_message(kWorkspaceTexts, kNotExportedMessage,
                                plat::display_text_from_utf8(std::filesystem::path(archive.Bytes()).filename().string()).c_str()));
}

bool CWorkspaceManager::ImportArchive(TQZStringUTF8& out_name, const FileLocation* archive) {
  if (!ready_) {
    if (archive) {
      pending_archive_ = *archive;
      pending_ = 1;
    }
    return false;
  }
  FileLocation chosen{};
  if (archive) {
    chosen = *archive;
  } else {
    unsigned char prompt[256] = {};
    get_indexed_pstring(prompt, kWorkspaceTexts, kImportPrompt);
    uint32_t type = 0;
    FolderRef remembered = user_files_folder();
    if (!choose_open_file_spec(&chosen, &type, prompt, 1, &kWorkspaceArchiveType, &remembered)) return false;
    remember_user_files_folder(remembered);
  }
  TQZStringUTF8 path;
  if (!path_from_folder_and_name(path, chosen.volume, chosen.parentId, chosen.name) || workspaces_folder_.empty())
    return false;
  const std::string base = std::filesystem::path(path.Bytes()).stem().string();
  if (base.empty()) return false;
  std::string candidate;
  for (int n = 0; n < kImportCandidates && candidate.empty(); ++n) {
    const std::string name = n == 0 ? base : base + std::to_string(n);
    // What a failed unpacking leaves is removed again, so a file there must not count as free.
    if (!NameIsTaken(name)) candidate = name;
  }
  // Every candidate taken: the archive is refused rather than unpacked over a workspace.
  if (candidate.empty()) return false;
  const std::string folder = workspaces_folder_ + TQZFile::fgSeparator + candidate;
  // An archive without a workspace file at its top is some other program's: switching to it
  // would give a workspace of nothing but defaults under a name the user never chose.
  if (unzip_archive_to_folder(path.Bytes().c_str(), nullptr, folder.c_str()) != 0 ||
      !std::filesystem::is_regular_file(folder + TQZFile::fgSeparator + kWorkspaceFile)) {
    // What a failed unpacking left is no workspace.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    notice_alert(filled_message(kWorkspaceTexts, kNotAnArchiveMessage,
                                plat::display_text_from_utf8(std::filesystem::path(path.Bytes()).filename().string()).c_str()));
    return false;
  }
  out_name = TQZStringUTF8(candidate);
  RebuildWorkspaceMenu();
  return true;
}

void CWorkspaceManager::RunPendingImport() {
  if (!ready_) return;
  if (pending_) {
    const FileLocation archive = pending_archive_;
    pending_ = 0;
    import_workspace(&archive, true);
  }
  pending_ = 0;
}

void CWorkspaceManager::SetWorkspacesFolder(const std::string& path) {
  workspaces_folder_ = path;
  current_name_ = default_workspace_name();
  ReadCurrentNameFile();
}

// The name file holds the name and one carriage return; a longer line is cut.
void CWorkspaceManager::ReadCurrentNameFile() {
  if (workspaces_folder_.empty()) return;
  std::ifstream file(workspaces_folder_ + TQZFile::fgSeparator + kWorkspaceNameFile, std::ios::binary);
  if (!file) return;
  std::string name;
  char c = 0;
  while (name.size() < kLongestNameLine && file.get(c) && c != '\r') name += c;
  // An empty file (a write that never finished) or a name that leads out of the workspaces
  // folder would make that folder itself, or one outside it, the workspace, which a reset of
  // the current workspace deletes whole.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return;
  current_name_ = TQZStringUTF8(name);
}

std::vector<std::string> CWorkspaceManager::ListWorkspaces() const {
  std::vector<std::string> names;
  if (workspaces_folder_.empty()) return names;
  // The plug-in folder shares the workspaces' folder but is none of them.
  const std::string plugins = plugin_folder_name();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(workspaces_folder_, error)) {
    if (!entry.is_directory(error)) continue;
    std::string name = entry.path().filename().string();
    if (name != plugins) names.push_back(std::move(name));
  }
  return names;
}

bool CWorkspaceManager::NameIsTaken(const std::string& name) const {
  if (workspaces_folder_.empty()) return false;
  // The settings file and the name file lie beside the workspaces.
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(workspaces_folder_ + TQZFile::fgSeparator + name, error));
}

void CWorkspaceManager::SetWorkspaceMenu(TbxMenuHandle menu) {
  menu_ = menu;
  if (!menu) return;
  // The separator stays between the fixed commands and the workspace names.
  tbx_append_menu_item(menu, kSeparatorItem);
  fixed_items_ = tbx_count_menu_items(menu);
  RebuildWorkspaceMenu();
  // The workspace's file is read for the first time with its menu in place.
  if (!workspaces_folder_.empty()) LoadWorkspaceFile();
  ready_ = true;
}

void CWorkspaceManager::RebuildWorkspaceMenu() {
  if (!menu_) return;
  for (int16_t item = tbx_count_menu_items(menu_); item > fixed_items_; --item) tbx_delete_menu_item(menu_, item);
  // The current item is gone with the others.
  checked_item_ = 0;
  int16_t checked = 0;
  int16_t n = fixed_items_;
  const ItemData* command = find_item_data_by_name(kSwitchCommand);
  for (const std::string& name : ListWorkspaces()) {
    unsigned char text[256];
    TQZStringUTF8(name).ToPPtr(text);
    // The literal form shows characters that mean something in menu texts as they are.
    tbx_append_literal_menu_item(menu_, text);
    ++n;
    // Every workspace item runs the one switching command.
    if (command) {
      const uint32_t tag = item_data_tag(command);
      tbx_attach_menu_item_data(menu_, n, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag);
    }
    if (name == current_name_.Bytes()) checked = static_cast<int16_t>(n - fixed_items_);
  }
  CheckWorkspaceItem(checked);
}

void CWorkspaceManager::CheckWorkspaceItem(int16_t index) {
  if (!menu_) return;
  tbx_check_menu_item(menu_, static_cast<int16_t>(fixed_items_ + checked_item_), false);
  checked_item_ = index;
  tbx_check_menu_item(menu_, static_cast<int16_t>(fixed_items_ + index), true);
}

void delete_workspace_manager() {
  delete instance();
  instance() = nullptr;
}

void reload_workspace_element(const std::string& key) {
  CWorkspaceManager* workspace = CWorkspaceManager::Instance();
  CWSMRootElement* root = workspace->GetRootElement();
  CWSMElement* element = root->Find(key, "");
  if (!element) element = root;
  // The file is read over the children as they stand, so they are made at once, not on demand.
  element->DeleteChildren();
  element->PopulateChildren();
  element->SetBuilt(true);
  workspace->LoadWorkspaceFile();
}

void refresh_library_group(CDropDownListControl* catalog, CDropDownListControl* main, void (*refresh_main)(),
                           bool renew_workspace) {
  // The catalogue's selection resolves against the main list: applying it would make the main
  // list's item at the catalogue's place current. Applying the main list's old index to its cells
  // read anew, before the workspace orders them, would make yet another current and leave the
  // list's selection on a cell other than the item in force once they are ordered.
  if (catalog) catalog->ReadCells();
  if (!main) return;
  if (renew_workspace) reload_workspace_element(main->GetWorkspaceKey());
  refresh_main();
}

const std::string& brushes_element_key() {
  static const std::string key = "brushes";
  return key;
}

void reload_brushes_workspace_element() { reload_workspace_element(brushes_element_key()); }

bool workspace_version_is_empty(const CWSMRootElement* root) { return root && root->Version().empty(); }

namespace {

std::string arrangement_key(const std::string& kind, const std::string& key) { return kind + '\n' + key; }

std::string cell_name(const CListItem* cell) {
  return std::string(reinterpret_cast<const char*>(cell->name + 1), cell->name[0]);
}

// One order for selector cells and list items: the hidden go, the named take their names, the
// ordered come first in the workspace's order and the others keep theirs after them.
template <typename Item, typename Rename>
void order_items(const CWorkspaceManager::SelectorArrangement& a, std::vector<Item*>& items, Rename rename) {
  std::vector<Item*> kept;
  // The first hidden one is kept aside: when the workspace hides every item, it stays, so that
  // a selector never comes up empty.
  Item* aside = nullptr;
  for (Item* item : items) {
    if (!item) continue;
    const std::string n = cell_name(item);
    if (std::find(a.hidden.begin(), a.hidden.end(), n) != a.hidden.end()) {
      if (!aside) aside = item;
      else delete item;
      continue;
    }
    for (const auto& [named, label] : a.names)
      if (named == n) rename(item, label.c_str());
    kept.push_back(item);
  }
  if (kept.empty() && aside) kept.push_back(aside);
  else delete aside;
  std::stable_sort(kept.begin(), kept.end(), [&](const Item* x, const Item* y) {
    auto rank = [&](const Item* c) {
      const auto at = std::find(a.order.begin(), a.order.end(), cell_name(c));
      return static_cast<size_t>(at - a.order.begin());
    };
    return rank(x) < rank(y);
  });
  items = std::move(kept);
}

}  // namespace

void CWorkspaceManager::SetSelectorArrangement(const std::string& kind, const std::string& key,
                                               SelectorArrangement arrangement) {
  const std::string k = arrangement_key(kind, key);
  for (auto& [name, held] : arrangements_) {
    if (name != k) continue;
    held = std::move(arrangement);
    return;
  }
  arrangements_.emplace_back(k, std::move(arrangement));
}

void CWorkspaceManager::OrderSelectorCells(const std::string& kind, const std::string& key,
                                           std::vector<CDropDownListControl::CellInfo*>& cells) {
  SelectorArrangement from_tree;
  if (const SelectorArrangement* a = ArrangementFor(kind, key, from_tree))
    order_items(*a, cells, [](CDropDownListControl::CellInfo* cell, const char* label) { cell->SetLabel(label); });
}

void CWorkspaceManager::OrderListItems(const std::string& kind, const std::string& key, std::vector<CListItem*>& items) {
  SelectorArrangement from_tree;
  if (const SelectorArrangement* a = ArrangementFor(kind, key, from_tree))
    order_items(*a, items, [](CListItem* item, const char* name) { item->ApplyWorkspaceName(name); });
}

const CWorkspaceManager::SelectorArrangement* CWorkspaceManager::ArrangementFor(const std::string& kind,
                                                                                const std::string& key,
                                                                                SelectorArrangement& from_tree) {
  if (const SelectorArrangement* given = FindArrangement(kind, key)) return given;
  if (!root_ || kind.empty()) return nullptr;
  // The element as it stands: what the file named for a list never shown yet lives in its stubs,
  // and a selector's filling must not scan every library's folders.
  const CWSMElement* element = root_->Find(kind, key);
  if (!element || element->GetChildCountRaw() == 0) return nullptr;
  for (uint32_t i = 0; i < element->GetChildCountRaw(); ++i) {
    const CWSMElement* child = element->GetChildRaw(i);
    const std::string name = child->GetKey();
    from_tree.order.push_back(name);
    if (!child->IsVisible()) from_tree.hidden.push_back(name);
    if (!child->UserName().empty()) from_tree.names.emplace_back(name, child->GetDisplayName());
  }
  return &from_tree;
}

const CWorkspaceManager::SelectorArrangement* CWorkspaceManager::FindArrangement(const std::string& kind,
                                                                                 const std::string& key) const {
  const std::string k = arrangement_key(kind, key);
  for (const auto& [name, held] : arrangements_)
    if (name == k) return &held;
  return nullptr;
}
