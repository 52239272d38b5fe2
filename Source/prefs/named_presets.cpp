/*
 * Keeps named records as resources and mirrors them in pop-up menus. Both ways of saving end in
 * one store routine, which swaps the old record for the new one and flushes the file and its
 * volume. Filling a menu also refills the type's reverse lookup, and saving, loading and deleting
 * use that lookup to get from a shown text to the stored name. A menu should therefore be filled
 * before a shown name is translated, and refilled after the presets change.
 */
#include "prefs/named_presets.h"

#include <cstring>
#include <map>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/files/resource_file_scopes.h"
#include "app/files/volumes.h"
#include "app/text/pstring_helpers.h"
#include "app/text/reverse_lookup.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "content/contents_manager.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/popup_object.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_resource.h"

namespace {

std::map<int16_t, int32_t>& preset_menu_modes() {
  static std::map<int16_t, int32_t> modes;
  return modes;
}

void flush_volume_of_resource_file(int16_t file) {
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (tbx_get_open_file_location(file, &volume, &folder_id) == 0) flush_volume(volume);
}

// The record of that name in the file, looked up with the file current.
TbxHandle find_in_file(int16_t file, uint32_t type, const unsigned char* name) {
  CurrentResourceFile current(file);
  return tbx_find_named_resource_in_current_file(type, name);
}

// For a handle that still belongs to an open resource file: it is separated first, so that freeing
// the memory leaves the file's record in place.
void free_resource_handle(TbxHandle resource) {
  tbx_take_over_resource(resource);
  tbx_free_handle(resource);
}

// The store shared by both saves: the name is the stored one. The record of that name is
// replaced only after the alert (when there is one) answers other than 2, and it is put back
// when its replacement cannot be added or written, so a failed save never loses a preset.
bool store_named_record(uint32_t type, const unsigned char* name, int16_t file, int32_t size, PresetFillProc fill,
                        PresetIdProc id_proc, int16_t alert_id) {
  if (file == -1 || size < 0) return false;
  TbxHandle old = find_in_file(file, type, name);
  // No question is asked when the name is new or the alert id is 0. Answer 2 leaves before
  // anything in the file has changed.
  if (old && alert_id != 0 && show_alert_style2(alert_id) == 2) {
    free_resource_handle(old);
    return false;
  }
  // The new block is allocated before the old record is taken out, so running out of memory costs
  // nothing but this save.
  TbxHandle record = tbx_alloc_handle(size);
  if (!record) {
    if (old) free_resource_handle(old);
    return false;
  }
  // Zeroed first, so bytes the fill procedure skips, or the whole record when there is no
  // procedure, are stored as zero.
  std::memset(*record, 0, static_cast<size_t>(size));
  if (fill) fill(record);
  // Made current only now, after the alert and the fill procedure have run, because adding a
  // resource works on the current file.
  CurrentResourceFile current(file);
  int16_t old_id = 0;
  if (old) {
    // Data and id are fetched while the record is still in the file; both are needed to put it
    // back unchanged after a failed write.
    tbx_load_resource_data(old);
    tbx_read_resource_info(old, &old_id, nullptr, nullptr);
    tbx_detach_resource(old);  // ours now, until the replacement is in the file
  }
  // The id is chosen anew even for a replacement, so a preset keeps its name but not necessarily
  // its resource id.
  const int16_t id = id_proc ? id_proc() : tbx_unused_resource_id(type);
  tbx_add_resource_to_file(record, type, id, name);
  bool stored = tbx_last_resource_result() == 0;
  if (stored) {
    tbx_save_resource(record);
    stored = tbx_last_resource_result() == 0;
    // Separating keeps the written record in the file, while detaching removes the entry that
    // failed; either way the block is then ours to free.
    if (stored) tbx_take_over_resource(record);
    else tbx_detach_resource(record);
  }
  tbx_free_handle(record);
  if (old) {
    if (stored) {
      tbx_free_handle(old);
    } else {
      tbx_add_resource_to_file(old, type, old_id, name);
      // When the old record is back in the file its handle must be separated before it is freed;
      // when adding failed it is still a plain handle.
      if (tbx_last_resource_result() == 0) free_resource_handle(old);
      else tbx_free_handle(old);
    }
  }
  if (!stored) return false;
  tbx_flush_resource_file(file);
  flush_volume_of_resource_file(file);
  return true;
}

}  // namespace

CReverseLookup& preset_reverse_lookup(uint32_t type) {
  static auto* lookups = new std::map<uint32_t, CReverseLookup>();  // lives until the process ends
  // The first request for a type creates an empty lookup. References stay valid when other types
  // are added, since map elements do not move.
  return (*lookups)[type];
}

void set_preset_menu_mode(int16_t control_id, int32_t mode) { preset_menu_modes()[control_id] = mode; }

namespace {

// One pop-up's menu rebuilt from the presets; the item of the name to select, or 0.
int16_t fill_one_preset_menu(TbxMenuHandle menu, int16_t control_id, uint32_t type, const unsigned char* select_name) {
  // Deletes from the last item to the first, because each deletion moves the later items up by one
  // number.
  for (int16_t i = tbx_count_menu_items(menu); i >= 1; --i) tbx_delete_menu_item(menu, i);
  int16_t next = 1;
  const auto mode = preset_menu_modes().find(control_id);
  if (mode != preset_menu_modes().end() && (mode->second == 1 || mode->second == 2)) {
    // The item is appended with a placeholder and then given its real text, the same two steps as
    // for the preset names below.
    tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x03" "AAA"));
    unsigned char text[256] = {};
    get_indexed_pstring(text, kPresetMenuTextList, static_cast<int16_t>(mode->second == 1 ? 4 : 5));
    tbx_set_menu_item_text(menu, 1, text);
    next = 2;
  }
  int16_t selected = 0;
  if (const int16_t file = preset_resource_file(); file != -1) {
    CurrentResourceFile current(file);
    const int16_t count = tbx_count_current_file_resources(type);
    // Only names are needed here, so the records are listed without reading their data.
    ResourceLoadingOff loading_off;
    CReverseLookup& lookup = preset_reverse_lookup(type);
    // Emptied before the refill, so texts of deleted or renamed presets no longer translate to a
    // stored name.
    lookup.Clear();
    for (int16_t i = 1; i <= count; ++i) {
      TbxHandle preset = tbx_find_resource_by_index_in_current_file(type, i);
      if (!preset) break;
      unsigned char name[256] = {};
      tbx_read_resource_info(preset, nullptr, nullptr, name);
      // A plain text first, then the name: the menu layer never reads its characters as item marks.
      tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x02" "XX"));
      unsigned char shown[256] = {};
      CStringSubstitution::Instance()->SubstituteAndRemember(name, shown, lookup);
      // Menu items count from 1 but the control's value from 0: with an extra first item, the
      // first preset is item 2 and gives 1. If two presets show the same text, the later one wins.
      if (select_name && pstring_equal(select_name, shown)) selected = static_cast<int16_t>(next - 1);
      tbx_set_menu_item_text(menu, next, shown);
      tbx_release_resource_memory(preset);
      ++next;
    }
  }
  return selected;
}

}  // namespace

int16_t fill_preset_menu(int16_t control_id, uint32_t type, const unsigned char* select_name) {
  if (!find_bound_popup(control_id)) return 0;
  // Every pop-up that shows the presets (a palette's and a custom palette's) lists them all.
  int16_t selected = 0;
  for (palette_obj* o = next_bound_control(nullptr, control_id); o; o = next_bound_control(o, control_id))
    if (auto* popup = dynamic_cast<popup_object*>(o); popup && popup->popup.menu)
      selected = fill_one_preset_menu(popup->popup.menu, control_id, type, select_name);
  // All the menus were built from the same file and mode, so the index from the last one filled
  // fits every pop-up of this control.
  set_bound_controls_short(control_id, selected, false);
  return 1;
}

bool save_preset_as(int16_t control_id, uint32_t type, int32_t size, PresetFillProc fill, PresetIdProc id_proc,
                    unsigned char* saved_name) {
  unsigned char name[256] = {};
  get_indexed_pstring(name, kProposedPresetNameList, kProposedPresetNameItem);
  if (!ask_preset_name(kPresetNameDialog, name)) return false;
  // Translated before the store, so that the search for a record to replace compares stored names
  // with stored names.
  preset_reverse_lookup(type).TranslateInPlace(name);
  if (!store_named_record(type, name, preset_resource_file(), size, fill, id_proc, kReplacePresetAlert)) return false;
  fill_preset_menu(control_id, type, name);
  if (saved_name) pstring_copy(saved_name, name);
  return true;
}

bool save_named_preset(uint32_t type, const unsigned char* name, int16_t resource_file, int32_t size,
                       PresetFillProc fill, PresetIdProc id_proc, int16_t alert_id) {
  return name && store_named_record(type, name, resource_file, size, fill, id_proc, alert_id);
}

void load_named_preset(uint32_t type, const unsigned char* name, int16_t resource_file, PresetApplyProc apply,
                       bool translate) {
  if (!name || resource_file == -1) return;
  unsigned char stored[256] = {};
  if (translate) preset_reverse_lookup(type).Translate(name, stored);
  else pstring_copy(stored, name);
  // The lookup's own scope has ended when the procedure runs, so a procedure that needs this file
  // current must make it so itself.
  TbxHandle record = find_in_file(resource_file, type, stored);
  if (!record) return;
  if (apply) apply(record);
  tbx_release_resource_memory(record);
}

void delete_selected_preset(int16_t control_id, uint32_t type) {
  popup_object* popup = find_bound_popup(control_id);
  if (!popup) return;
  unsigned char shown[256] = {};
  popup->GetText(shown);
  unsigned char stored[256] = {};
  preset_reverse_lookup(type).Translate(shown, stored);
  const int16_t file = preset_resource_file();
  if (file == -1) return;
  // Outlives the block below only as a sign that a record was found; the handle itself has been
  // freed by then and must not be used.
  TbxHandle preset = nullptr;
  {
    CurrentResourceFile current(file);
    preset = tbx_find_named_resource_in_current_file(type, stored);
    if (preset) {
      detach_and_free_resource(preset);
      tbx_flush_resource_file(file);
      flush_volume_of_resource_file(file);
    }
  }
  if (!preset) return;
  fill_preset_menu(control_id, type, nullptr);
  set_bound_controls_short(control_id, 0, false);
}

int16_t get_preset_menu_value(int16_t control_id) {
  popup_object* popup = find_bound_popup(control_id);
  return popup ? popup->GetShortValue() : int16_t{-1};
}

void fill_dialog_preset_menu(int16_t menu_id, uint32_t type, bool create) {
  TbxMenuHandle menu = create ? tbx_create_menu(menu_id, reinterpret_cast<const unsigned char*>("\x07" "Presets"))
                              : tbx_find_menu(menu_id);
  if (!menu) return;
  CReverseLookup& lookup = preset_reverse_lookup(type);
  // Emptied even when there is no preset file, unlike in the palette pop-ups' fill, which leaves
  // the lookup alone in that case.
  lookup.Clear();
  if (const int16_t file = preset_resource_file(); file != -1) {
    CurrentResourceFile current(file);
    const int16_t count = tbx_count_current_file_resources(type);
    ResourceLoadingOff loading_off;
    for (int16_t i = 1; i <= count; ++i) {
      TbxHandle preset = tbx_find_resource_by_index_in_current_file(type, i);
      if (!preset) break;
      unsigned char name[256] = {};
      tbx_read_resource_info(preset, nullptr, nullptr, name);
      // A plain text first, then the name: the menu layer never reads its characters as item marks.
      tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x02" "XX"));
      unsigned char shown[256] = {};
      CStringSubstitution::Instance()->SubstituteAndRemember(name, shown, lookup);
      // The item just appended is the last one, so the count is its number. In a menu that already
      // held 3 items, the first preset becomes item 4.
      tbx_set_menu_item_text(menu, tbx_count_menu_items(menu), shown);
      tbx_release_resource_memory(preset);
    }
  }
  if (create) tbx_install_menu(menu, -1);
}

bool ask_and_save_dialog_preset(uint32_t type, int32_t size, PresetFillProc fill) {
  unsigned char name[256] = {};
  get_indexed_pstring(name, kProposedPresetNameList, kProposedPresetNameItem);
  if (!ask_preset_name(kPresetNameDialog, name)) return false;
  // Typing the shown name of a preset addresses the preset itself.
  preset_reverse_lookup(type).TranslateInPlace(name);
  // With no id procedure, the store takes an unused resource id of the type.
  return save_named_preset(type, name, preset_resource_file(), size, fill, nullptr, kReplacePresetAlert);
}
