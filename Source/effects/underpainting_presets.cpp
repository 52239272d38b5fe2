/*
 * Moves the six tonal settings between the shared underpainting state and 48-byte preset records.
 * The named preset helpers get the fill and read functions as callbacks when a preset is saved or
 * loaded. Selecting a preset changes the state first and then, on request, brings the controls
 * into line and runs the effect.
 */
#include "effects/underpainting_presets.h"

#include <cmath>
#include <cstring>

#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "effects/underpainting.h"
#include "effects/underpainting_commands.h"
#include "prefs/named_presets.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

long hundredths(double v) { return std::lrint(v * 100.0); }

bool shows_what_was_applied(const UnderpaintingState& s) {
  return hundredths(s.brightness) == hundredths(s.applied_brightness) &&
         hundredths(s.contrast) == hundredths(s.applied_contrast) && hundredths(s.hue) == hundredths(s.applied_hue) &&
         hundredths(s.saturation) == hundredths(s.applied_saturation) &&
         hundredths(s.value) == hundredths(s.applied_value) &&
         hundredths(s.smart_blur) == hundredths(s.applied_smart_blur);
}

}  // namespace

void fill_underpainting_preset(TbxHandle record) {
  const UnderpaintingState& s = underpainting_state();
  const UnderpaintingPreset p{s.brightness, s.contrast, s.hue, s.saturation, s.value, s.smart_blur};
  // The record must already hold 48 bytes, since nothing here sizes it.
  std::memcpy(*record, &p, sizeof p);
}

void read_underpainting_preset(TbxHandle record) {
  tbx_load_resource_data(record);
  // A record that did not load, or is too short, leaves the state as it was; a longer one is read
  // by its first 48 bytes.
  if (!*record || tbx_get_handle_size(record) < static_cast<int32_t>(sizeof(UnderpaintingPreset))) return;
  UnderpaintingPreset p;
  std::memcpy(&p, *record, sizeof p);
  UnderpaintingState& s = underpainting_state();
  s.brightness = p.brightness;
  s.contrast = p.contrast;
  s.hue = p.hue;
  s.saturation = p.saturation;
  s.value = p.value;
  s.smart_blur = p.smart_blur;
}

int16_t underpainting_preset_id() { return tbx_unique_resource_id(kUnderpaintingPresetType); }

void up_select_preset(int16_t choice, const unsigned char* name, bool apply) {
  UnderpaintingState& s = underpainting_state();
  underpainting_commands_state().underpainting_style = choice;
  if (choice != 0) {
    load_named_preset(kUnderpaintingPresetType, name, preset_resource_file(), read_underpainting_preset, true);
  } else {
    s.brightness = s.contrast = 50.0;
    s.hue = s.saturation = s.value = s.smart_blur = 0.0;
  }
  // Without apply the function stops at the state: it neither refreshes the controls nor runs the
  // effect.
  if (!apply) return;
  enable_bound_controls(choice != 0, kDeletePresetControl, true);
  underpainting_refresh_controls(s, false);
  if (!shows_what_was_applied(s)) underpainting_apply();
}

void up_add_preset() {
  UnderpaintingState& s = underpainting_state();
  // The name dialog changes what the menus allow; the panel must not commit meanwhile.
  s.busy = 1;
  // When the save reports false, the style that was chosen before stays.
  if (save_preset_as(kStyleControl, kUnderpaintingPresetType, sizeof(UnderpaintingPreset), fill_underpainting_preset,
                     underpainting_preset_id, nullptr))
    underpainting_commands_state().underpainting_style = get_preset_menu_value(kStyleControl);
  enable_bound_controls(true, kDeletePresetControl, true);
  s.busy = 0;
}

void up_delete_preset() {
  delete_selected_preset(kStyleControl, kUnderpaintingPresetType);
  underpainting_commands_state().underpainting_style = 0;
  enable_bound_controls(false, kDeletePresetControl, true);
}

void load_underpainting_presets() {
  set_preset_menu_mode(kStyleControl, 1);
  fill_preset_menu(kStyleControl, kUnderpaintingPresetType, nullptr);
  underpainting_refresh_controls(underpainting_state(), false);
}
