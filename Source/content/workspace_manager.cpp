#include "content/workspace_manager.h"

#include "color/current_colours.h"
#include "content/contents_manager.h"
#include "document/undo/undo_pool.h"
#include "tbx_resource.h"

namespace {

CWorkspaceManager*& instance() {
  static CWorkspaceManager* manager = nullptr;
  return manager;
}

void call(void (*procedure)()) {
  if (procedure) procedure();
}

}  // namespace

WorkspaceServices& workspace_services() {
  static WorkspaceServices services;
  return services;
}

CWorkspaceManager* CWorkspaceManager::Instance() {
  if (!instance()) instance() = new CWorkspaceManager();
  return instance();
}

void delete_workspace_manager() {
  delete instance();
  instance() = nullptr;
}

bool init_workspace() {
  if (preference_resource_file() == -1) return false;
  call(workspace_services().load_library_preference_record);
  return true;
}

bool read_stored_undo_levels(int16_t* out) {
  int16_t file = preference_resource_file();
  if (file == -1) return false;
  int16_t previous = tbx_selected_resource_file();
  tbx_select_resource_file(file);
  TbxHandle resource =
      tbx_find_resource_in_current_file(kUndoLevelsResourceType, kUndoLevelsResourceId);
  bool found = false;
  if (resource) {
    tbx_load_resource_data(resource);
    if (*resource && tbx_resource_data_size(resource) >= 1) {
      *out = static_cast<int8_t>(**resource);
      found = true;
    }
    tbx_release_resource_memory(resource);
  }
  tbx_select_resource_file(previous);
  return found;
}

bool load_preferences_and_workspace() {
  if (preference_resource_file() == -1) return false;
  const WorkspaceServices& services = workspace_services();
  call(services.load_preference_record);
  call(services.load_shape_preferences);
  int16_t stored = 0;
  start_undo_levels(read_stored_undo_levels(&stored) ? &stored : nullptr);
  load_colours_from_preferences();
  return true;
}
