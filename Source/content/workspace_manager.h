// The workspace manager: the start-up reading of the preferences and the workspace, and the
// singleton that marks the workspace as loaded. The preference records belong to the shell,
// which hands their readers in before the start-up runs. Interface thread only.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"

constexpr uint32_t kUndoLevelsResourceType = 0x554E5052;  // 'UNPR'
constexpr int16_t kUndoLevelsResourceId = 0;
// The workspace a new user starts in.
constexpr const char* kDefaultWorkspaceName = "Default";

// The shell's preference readers; unset entries are passed over.
struct WorkspaceServices {
  void (*load_preference_record)() = nullptr;
  void (*load_shape_preferences)() = nullptr;
  void (*load_library_preference_record)() = nullptr;
};
WorkspaceServices& workspace_services();

class CWorkspaceManager {
 public:
  // Created on first use; deleted by delete_workspace_manager.
  static CWorkspaceManager* Instance();
  // The end of the program's start-up: from here on the workspace counts as loaded.
  void FinishStartup() { loaded_ = true; }
  bool IsLoaded() const { return loaded_; }
  // The current workspace's name: the folder of the user's folders that holds its content.
  const TQZStringUTF8& GetCurrentName() const { return current_name_; }

 private:
  CWorkspaceManager() = default;
  friend void delete_workspace_manager();
  bool loaded_ = false;
  TQZStringUTF8 current_name_{kDefaultWorkspaceName};
};

// Before the tile engine starts: the library preference record. False when the contents
// manager has no preference file to read it from.
bool init_workspace();
// The preference record, the shape preferences, the stored undo levels and the colours the
// preferences hold. False when the contents manager has no preference file.
bool load_preferences_and_workspace();
// The undo levels as stored in 'UNPR' 0 of the preference file: its first signed byte, or
// none (false) when the resource is missing or empty.
bool read_stored_undo_levels(int16_t* out);
void delete_workspace_manager();
