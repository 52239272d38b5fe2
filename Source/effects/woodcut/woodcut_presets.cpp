// Woodcut presets: 'WCPS' resources of the user's preset file, each the 24 bytes of the settings
// under the preset's name. Stored names may carry string-substitution markers; the pop-up shows
// the substituted names and the type's reverse lookup maps them back.
#include <cstring>

#include "app/files/resource_file_scopes.h"
#include "app/text/reverse_lookup.h"
#include "app/text/string_lists.h"
#include "content/contents_manager.h"
#include "effects/woodcut/woodcut.h"
#include "Framework/CStringSubstitution.h"
#include "prefs/name_dialog.h"
#include "prefs/named_presets.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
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

void build_woodcut_preset_menu(bool create) {
  TbxMenuHandle menu = create ? tbx_create_menu(kWoodcutPresetMenu, reinterpret_cast<const unsigned char*>("\x07" "Presets"))
                              : tbx_find_menu(kWoodcutPresetMenu);
  if (!menu) return;
  CReverseLookup& lookup = preset_reverse_lookup(kWoodcutPresetType);
  lookup.Clear();
  if (const int16_t file = preset_resource_file(); file != -1) {
    CurrentResourceFile current(file);
    const int16_t count = tbx_count_current_file_resources(kWoodcutPresetType);
    ResourceLoadingOff loading_off;
    for (int16_t i = 1; i <= count; ++i) {
      TbxHandle preset = tbx_find_resource_by_index_in_current_file(kWoodcutPresetType, i);
      if (!preset) break;
      unsigned char name[256] = {};
      tbx_read_resource_info(preset, nullptr, nullptr, name);
      // A plain text first, then the name: the menu layer never reads its characters as item marks.
      tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x02" "XX"));
      unsigned char shown[256] = {};
      CStringSubstitution::Instance()->SubstituteAndRemember(name, shown, lookup);
      tbx_set_menu_item_text(menu, tbx_count_menu_items(menu), shown);
      tbx_release_resource_memory(preset);
    }
  }
  if (create) tbx_install_menu(menu, -1);
}

void apply_woodcut_preset(const unsigned char* stored_name) {
  load_named_preset(kWoodcutPresetType, stored_name, preset_resource_file(), take_record, false);
}

bool save_woodcut_preset() {
  unsigned char name[256] = {};
  get_indexed_pstring(name, kProposedPresetNameList, kProposedPresetNameItem);
  if (!ask_preset_name(kPresetNameDialog, name)) return false;
  // Typing the shown name of a preset addresses the preset itself.
  preset_reverse_lookup(kWoodcutPresetType).TranslateInPlace(name);
  return save_named_preset(kWoodcutPresetType, name, preset_resource_file(), sizeof(WoodcutSettings), fill_record,
                           nullptr, kReplacePresetAlert);
}
