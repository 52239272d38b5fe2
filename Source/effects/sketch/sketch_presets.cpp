// Sketch presets: 'SKPS' resources of the user's preset file, each the 20 bytes of the settings
// under the preset's name, listed in the dialog's pop-up under their substituted names.
#include <cstring>

#include "content/contents_manager.h"
#include "effects/sketch/sketch.h"
#include "prefs/named_presets.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

void fill_record(TbxHandle record) { std::memcpy(*record, &sketch_settings(), sizeof(SketchSettings)); }

void take_record(TbxHandle record) {
  tbx_load_resource_data(record);
  if (!*record || tbx_get_handle_size(record) < static_cast<int32_t>(sizeof(SketchSettings))) return;
  std::memcpy(&sketch_settings(), *record, sizeof(SketchSettings));
  show_sketch_settings_in_dialog();
}

}  // namespace

void fill_sketch_preset_menu(bool create) { fill_dialog_preset_menu(kSketchPresetMenu, kSketchPresetType, create); }

void apply_sketch_preset(const unsigned char* stored_name) {
  load_named_preset(kSketchPresetType, stored_name, preset_resource_file(), take_record, false);
}

bool save_sketch_preset() { return ask_and_save_dialog_preset(kSketchPresetType, sizeof(SketchSettings), fill_record); }
