/*
 * Holds the two lists' sizes as indexes in memory and moves each to and from a four-byte resource
 * of its own. Load and Save go through load_index and save_index, which make the preference file
 * current for the length of a scope; without such a file, loading yields 1 and saving does
 * nothing. The setters change only the value in memory and redraw the list concerned, so a new
 * size reaches the file only through Save.
 */
#include "palettes/CThumbListSettings.h"

#include <cstring>

#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kLayerSizeId = 1;
constexpr int16_t kMaskSizeId = 2;
const unsigned char kSizeResourceName[] = "\x04PRTS";

// Makes the preference file current for its lifetime.
class SettingsFileScope {
 public:
  // The initializer reads the old selection before the body changes it, so the destructor can put
  // it back on each way out.
  explicit SettingsFileScope(int16_t file) : previous_(tbx_selected_resource_file()) { tbx_select_resource_file(file); }
  ~SettingsFileScope() { tbx_select_resource_file(previous_); }
  SettingsFileScope(const SettingsFileScope&) = delete;
  SettingsFileScope& operator=(const SettingsFileScope&) = delete;

 private:
  int16_t previous_;
};

int32_t load_index(int16_t id) {
  int32_t index = 1;
  const int16_t file = preference_resource_file();
  if (file != -1) {
    SettingsFileScope scope(file);
    if (TbxHandle stored = tbx_find_resource_in_current_file(kThumbnailSizeType, id)) {
      tbx_load_resource_data(stored);
      // The size check keeps the copy inside the stored block; a shorter or empty one leaves index
      // at 1.
      if (*stored && tbx_resource_data_size(stored) >= 4) std::memcpy(&index, *stored, sizeof index);
      tbx_release_resource_memory(stored);
    }
  }
  return index >= 0 && index <= 3 ? index : 1;
}

void save_index(int16_t id, int32_t index) {
  const int16_t file = preference_resource_file();
  if (file == -1) return;
  SettingsFileScope scope(file);
  if (TbxHandle stored = tbx_find_resource_in_current_file(kThumbnailSizeType, id)) {
    // Detaching comes first, so that the handle no longer belongs to the resource file when it is
    // freed.
    tbx_detach_resource(stored);
    tbx_free_handle(stored);
  }
  if (TbxHandle fresh = tbx_alloc_handle(sizeof index)) {
    std::memcpy(*fresh, &index, sizeof index);
    tbx_add_resource_to_file(fresh, kThumbnailSizeType, id, kSizeResourceName);
    if (tbx_last_resource_result() == 0) {
      tbx_save_resource(fresh);
      tbx_take_over_resource(fresh);
    }
    tbx_free_handle(fresh);
  }
  tbx_flush_resource_file(file);
}

}  // namespace

int16_t CThumbListSettings::size_of(int32_t index) {
  switch (index) {
    case 1: return 32;
    case 2: return 64;
    case 3: return 96;
    default: return 14;
  }
}

void CThumbListSettings::SetLayerSizeIndex(int16_t index) {
  if (index > 3 || index == layer_index_) return;
  // Stored before the redraw, so that a list reading its size while it redraws gets the new one.
  layer_index_ = index;
  redraw_bound_controls(kLayerListControl, true);
}

void CThumbListSettings::SetMaskSizeIndex(int16_t index) {
  if (index > 3 || index == mask_index_) return;
  mask_index_ = index;
  redraw_bound_controls(kChannelListControl, true);
}

void CThumbListSettings::Load() {
  layer_index_ = load_index(kLayerSizeId);
  mask_index_ = load_index(kMaskSizeId);
}

void CThumbListSettings::Save() const {
  save_index(kLayerSizeId, layer_index_);
  save_index(kMaskSizeId, mask_index_);
}

CThumbListSettings& thumb_list_settings() {
  static CThumbListSettings settings;
  return settings;
}
