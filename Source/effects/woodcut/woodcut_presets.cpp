// Woodcut presets: 'WCPS' resources of the user's preset file, each the 24 bytes of the settings
// under the preset's name, listed in the dialog's pop-up under their substituted names.
#include <cstring>

#include "content/contents_manager.h"
#include "effects/woodcut/woodcut.h"
#include "prefs/named_presets.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

void fill_record(TbxHandle record) { std::memcpy(*record, &woodcut_settings(), sizeof(WoodcutSettings)); }

void take_record(TbxHandle record) {
  tbx_load_resource_data(record);
  if (!*record || tbx_get_handle_size(record) < static_cast<int32_t>(sizeof(WoodcutSettings))) return;
  std::memcpy(&woodcut_settings(), *record, sizeof(WoodcutSettings));
  show_woodcut_settings_in_dialog();
}

}  // namespace

void build_woodcut_preset_menu(bool create) { fill_dialog_preset_menu(kWoodcutPresetMenu, kWoodcutPresetType, create); }

void apply_woodcut_preset(const unsigned char* stored_name) {
  load_named_preset(kWoodcutPresetType, stored_name, preset_resource_file(), take_record, false);
}

bool save_woodcut_preset() { return ask_and_save_dialog_preset(kWoodcutPresetType, sizeof(WoodcutSettings), fill_record); }
